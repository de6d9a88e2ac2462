/*
 * Makes audio files from a document's song by two routes. The SoundFont route saves a temporary
 * MIDI file, renders it into an intermediate file of blocks while tracking the peak, then scales
 * those blocks into the target in a second pass, since the gain is known only at the end. The
 * Audio Units route plays the document while a render callback converts and appends each buffer
 * and a worker thread follows the playback. OnStart comes before ThreadProc, and a SoundFont
 * render that fails reports it by cancelling the progress task. Both routes reach the document
 * through the installed hooks.
 */
#include "Source/MIDI/AudioFileWriter.h"

#include "Source/MIDI/NativeSounds/FluidSynthDevice.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "base/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

namespace nv {

namespace {

AudioWriterDocumentHooks& Hooks() {
    // Built on first use with empty hooks, so callers test a hook before calling it: calling an
    // empty std::function throws.
    static AudioWriterDocumentHooks hooks;
    return hooks;
}

// How often the render looks at the cancel flag and reports how far it has come.
constexpr std::chrono::milliseconds kReportInterval{201};
// The loudest sample a file gets, 1 dB below full scale: no sample clips, in the file nor in an MP3 made of it.
constexpr double kPeakCeiling = 0.891;

// The SoundFont a renderer plays with: the list's first, else the default one.
std::string SoundfontPathFor(const CFluidSynthSoundfontsManager& soundfonts) {
    // The player and the failure text both take their path from here, so the path reported is the
    // one that was tried.
    return soundfonts.Count() > 0
               ? soundfonts.GetSoundfont(0)
               : std::string(CFluidSynthDevice::GetDefaultSoundfontPath(CFluidSynthSoundfontsManager::kDefaultSoundfont)
                                 .GetString());
}

} // namespace

void SetAudioWriterDocumentHooks(AudioWriterDocumentHooks hooks) {
    Hooks() = std::move(hooks);
}

const AudioWriterDocumentHooks& GetAudioWriterDocumentHooks() {
    return Hooks();
}

bool CAudioFileWriter::OnStart(CNotavia4Doc* doc) {
    if (!doc || !Hooks().playOnOff)
        return false;
    // The hook is a toggle, so this presumes that the document is not already playing.
    Hooks().playOnOff(doc);
    return true;
}

bool CAudioFileWriter::OnEnd(CNotavia4Doc* doc) {
    // A missing document or hook counts as nothing to stop, not as a failure.
    if (doc && Hooks().stop)
        Hooks().stop(doc);
    return true;
}

const char* CFluidSynthFileWriter::FileTypeFor(const CString& path) {
    // Lower-casing makes the test ignore case: "Song.AIF" gives "aiff", and "song.mp3" gives
    // "raw".
    const QString name = QString::fromUtf8(path.GetString()).toLower();
    return name.endsWith(".aiff") || name.endsWith(".aif") ? "aiff" : "raw";
}

CFluidSynthFileWriter::CFluidSynthFileWriter(unsigned settingsPropertyId, unsigned soundfontsPropertyId,
                                             const CString& rawPath)
    : m_nSettingsPropertyId(settingsPropertyId), m_nSoundfontsPropertyId(soundfontsPropertyId), m_strRawPath(rawPath) {}

CFluidSynthFileWriter::~CFluidSynthFileWriter() {
    // A path given through SetMidFilePath alone leaves the flag false, and that file stays on
    // disk.
    if (m_bOwnsMidFile && !m_strMidPath.IsEmpty())
        QFile::remove(QString::fromUtf8(m_strMidPath.GetString()));
}

bool CFluidSynthFileWriter::OnStart(CNotavia4Doc* doc) {
    const QString folder = AppPaths::TempDir();
    if (folder.isEmpty() || !doc || !Hooks().saveMidiFile)
        return false;
    // Made with exclusive creation in the private folder: no other user can have put a file or a link there.
    QTemporaryFile file(folder + "/midXXXXXX.mid");
    // The render reads the file after this function has returned, so it must outlive this object;
    // the destructor of the writer removes it instead.
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    const CString path(file.fileName());
    // Closed before the hook writes to it by path; from here on just the name is used.
    file.close();
    m_strMidPath = path;
    // Set before the save, so that a file left by a failed save is still removed by the
    // destructor.
    m_bOwnsMidFile = true;
    // The size is read from disk, so an empty file is refused even when the hook reports success.
    if (!Hooks().saveMidiFile(doc, path) || QFileInfo(file.fileName()).size() == 0)
        return false;
    return PrepareMidiPlayer();
}

bool CFluidSynthFileWriter::PrepareMidiPlayer() {
    m_player = CreateMidiPlayer();
    if (m_player->HasSoundFont())
        return true;
    // Dropped so that a non-null m_player means one with a SoundFont; ConvertMidToRawFile relies
    // on that test.
    m_player.reset();
    CFluidSynthSoundfontsManager soundfonts(m_nSoundfontsPropertyId);
    soundfonts.Load();
    unsigned kind = 0;
    // Finds the position of the property id, which serves as the device number, so kSoundfontIds
    // and the Device values must keep the same order. The search stops at the last entry: with
    // three ids and no match, kind ends at 2 and stays within the table.
    while (kind + 1 < std::size(CFluidSynthSoundfontsManager::kSoundfontIds) &&
           CFluidSynthSoundfontsManager::kSoundfontIds[kind] != m_nSoundfontsPropertyId)
        ++kind;
    m_strFailure = CFluidSynthDevice::NoSoundFontText(static_cast<CNativeSoundsDevice::Device>(kind),
                                                      {SoundfontPathFor(soundfonts)});
    LOG(ERROR) << "audio export refused: " << m_strFailure.GetString();
    return false;
}

bool CFluidSynthFileWriter::OnEnd(CNotavia4Doc*) {
    return true;
}

void CFluidSynthFileWriter::ThreadProc(CProgressInterface* progress) {
    if (!m_strRawPath.IsEmpty() && !m_strMidPath.IsEmpty())
        ConvertMidToRawFile(progress);
}

// Returns a player whether or not its SoundFont loaded; PrepareMidiPlayer makes that check.
std::unique_ptr<fluid::MidiPlayer> CFluidSynthFileWriter::CreateMidiPlayer() const {
    CFluidSynthSoundfontsManager soundfonts(m_nSoundfontsPropertyId);
    soundfonts.Load();
    const std::string soundfont = SoundfontPathFor(soundfonts);
    auto player = std::make_unique<fluid::MidiPlayer>(m_strMidPath.GetString(), soundfont.c_str());
    CFluidSynthSettingsManager settings(m_nSettingsPropertyId);
    settings.Load();
    for (const auto& [name, value] : settings.Values()) {
        // Settings are stored as text, and the type the player reports for a name picks the
        // parser: 0 a double, 1 an integer, 2 the text itself. The parser matters: "0.8" read as
        // an integer would stop at the point and give 0. Names of another type are skipped.
        switch (player->GetType(name.c_str())) {
        case 0:
            player->Set(name.c_str(), std::strtod(value.c_str(), nullptr));
            break;
        case 1:
            player->Set(name.c_str(), static_cast<int>(std::strtol(value.c_str(), nullptr, 10)));
            break;
        case 2:
            player->Set(name.c_str(), value);
            break;
        default:
            break;
        }
    }
    return player;
}

namespace {

// Stereo frames the synthesiser renders at a time, and the block of the intermediate file: its peak as a float,
// then its samples as 16-bit fractions of that peak. Relative to its block's loudest sample each keeps 16 bits,
// more than the file it becomes, at the size of that file.
constexpr int kRenderFrames = 4096;
// 4 + 2 * 4096 * 2 = 16388 bytes. The size is fixed, so the second pass finds the number of blocks
// by division.
constexpr qint64 kBlockBytes = static_cast<qint64>(sizeof(float) + 2 * kRenderFrames * sizeof(std::int16_t));

void PutAiff32(char* at, std::uint32_t value) {
    // Most significant byte first, whatever the host's order: 18 becomes 00 00 00 12 in
    // hexadecimal.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>(value >> (24 - 8 * i));
}

// The sample rate as the 80-bit extended number an AIFF header keeps it in.
void PutAiffRate(char* at, double value) {
    // Ten zero bytes are the extended format's zero, which is what a rate of 0 or less leaves.
    std::memset(at, 0, 10);
    if (value <= 0)
        return;
    int exponent = 0;
    // frexp gives a mantissa from 0.5 up to 1, while the extended format wants one from 1 up to 2,
    // hence the exponent less one, plus the bias 16383. 44100 is about 0.673 * 2^16, so the
    // exponent field is 15 + 16383 = 16398, or 40 0E.
    const double mantissa = std::frexp(value, &exponent);
    const auto biased = static_cast<std::uint16_t>(exponent - 1 + 16383);
    at[0] = static_cast<char>(biased >> 8);
    at[1] = static_cast<char>(biased);
    // The format stores its leading 1 bit explicitly, so all 64 mantissa bits are written: 44100
    // gives AC 44 and then six zero bytes.
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
    for (int i = 0; i < 8; ++i)
        at[2 + i] = static_cast<char>(bits >> (56 - 8 * i));
}

// The header of a 16-bit stereo AIFF file of the given sample bytes.
QByteArray AiffHeader(std::uint32_t dataBytes, double rate) {
    // 12 bytes of FORM, 26 of COMM and 16 of SSND make 54. The zero fill also supplies the fields
    // that are not set below.
    QByteArray header(54, '\0');
    char* h = header.data();
    std::memcpy(h, "FORM", 4);
    // A chunk's size leaves out its own 8-byte name and size, so FORM counts 54 - 8 = 46 bytes of
    // header and the samples.
    PutAiff32(h + 4, 46 + dataBytes);
    std::memcpy(h + 8, "AIFFCOMM", 8);
    PutAiff32(h + 16, 18);
    // The low byte of a big-endian 16-bit field: two channels. The 16 at offset 27 is likewise the
    // bits per sample.
    h[21] = 2;
    // A stereo frame of 16-bit samples takes 4 bytes, so 16384 bytes are 4096 frames.
    PutAiff32(h + 22, dataBytes / 4);
    h[27] = 16;
    PutAiffRate(h + 28, rate);
    std::memcpy(h + 38, "SSND", 4);
    // The 8 extra bytes are the SSND offset and block size fields, both left zero.
    PutAiff32(h + 42, 8 + dataBytes);
    return header;
}

// One rendered block into the intermediate file's form.
void PackBlock(const std::vector<float>& samples, std::vector<char>& block, float& peak) {
    float loudest = 0;
    for (float sample : samples)
        loudest = std::max(loudest, std::fabs(sample));
    // Carried over from block to block, so the caller starts it at 0 and ends with the peak of the
    // whole render.
    peak = std::max(peak, loudest);
    // The level of one integer step. With a loudest sample of 0.5, a sample of -0.5 is stored as
    // -32767 and one of 0.1 as 6553. A silent block takes 1, which avoids dividing by zero.
    const float unit = loudest > 0 ? loudest / 32767.0f : 1.0f;
    std::memcpy(block.data(), &unit, sizeof unit);
    auto* out = reinterpret_cast<std::int16_t*>(block.data() + sizeof unit);
    // The clamp catches a quotient that float rounding puts just past 32767, which would not be a
    // valid step.
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(samples[i] / unit, -32767.0f, 32767.0f)));
}

} // namespace

void CFluidSynthFileWriter::ConvertMidToRawFile(CProgressInterface* progress) {
    // OnStart normally leaves a player ready; one is made here when the MIDI path was set without
    // it, or on a second run. ThreadProc returns nothing, so cancelling the task is how a failure
    // reaches the caller.
    if (!m_player && !PrepareMidiPlayer()) {
        if (progress)
            progress->Cancel();
        return;
    }
    // One render per player: a second run loads its own.
    std::unique_ptr<fluid::MidiPlayer> player = std::move(m_player);
    // The synthesiser's floating-point samples do not clip: the file is made from them once their peak is known.
    const QString folder = AppPaths::TempDir();
    // Removed automatically when it goes out of scope, on every way out of this function.
    QTemporaryFile blocks((folder.isEmpty() ? QDir::tempPath() : folder) + "/renderXXXXXX.blk");
    if (!blocks.open() || !player->StartOfflineRender()) {
        if (progress)
            progress->Cancel();
        return;
    }
    std::vector<float> samples(2 * kRenderFrames);
    std::vector<char> block(static_cast<size_t>(kBlockBytes));
    float peak = 0;
    bool written = true;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    bool begun = false;
    while (player->IsPlaying()) {
        // Cancelling is looked at once per interval, not per block. A render shorter than one
        // interval reports nothing, so begun records whether there is a subprocess to end.
        if (progress && Clock::now() - last >= kReportInterval) {
            if (progress->WasCancel())
                break;
            const auto [tick, total] = player->GetTicks();
            if (!begun) {
                progress->BeginSubproces(total);
                begun = true;
            }
            progress->SetSubprogressPos(tick);
            last = Clock::now();
        }
        if (!player->RenderFloat(samples.data(), kRenderFrames))
            break;
        PackBlock(samples, block, peak);
        // A short write, such as on a full disk, marks the render as failed, so that no target is
        // made from part of it.
        if (blocks.write(block.data(), kBlockBytes) != kBlockBytes) {
            written = false;
            break;
        }
    }
    player->Stop();
    player->Join();
    if (begun)
        progress->EndSubproces();
    // The target has not been opened yet, so a cancelled render leaves an existing file there as
    // it was.
    if (progress && progress->WasCancel())
        return;
    // Read while the player still exists; it is then released before the second pass, which needs
    // only the blocks.
    const double rate = player->GetSampleRate();
    player.reset();
    const QString target = QString::fromUtf8(m_strRawPath.GetString());
    // A failed first pass skips the second. The std::string makes this a comparison of text, not
    // of pointers.
    if ((!written ||
         !WriteScaledRender(blocks, peak, target, std::string(FileTypeFor(m_strRawPath)) == "aiff", rate)) &&
        progress)
        progress->Cancel();
}

double CFluidSynthFileWriter::GainForPeak(double peak) {
    // A peak of 1.782 gives 0.891 / 1.782 = 0.5; a peak of 0.5 gives 1.
    return peak > kPeakCeiling ? kPeakCeiling / peak : 1.0;
}

bool CFluidSynthFileWriter::WriteScaledRender(QFile& blocks, double peak, const QString& target, bool aiff,
                                              double rate) {
    // The first pass left the position at the end of the file.
    if (!blocks.seek(0))
        return false;
    const qint64 count = blocks.size() / kBlockBytes;
    const qint64 frames = count * kRenderFrames;
    // A header counts its bytes in 32 bits.
    if (aiff && frames > (std::numeric_limits<std::uint32_t>::max() - 54) / 4)
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so each early return
    // below leaves an existing target unchanged.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (aiff && out.write(AiffHeader(static_cast<std::uint32_t>(frames * 4), rate)) != 54)
        return false;
    // Joins the gain and the 16-bit range in one number. With a peak of 1.782 it is 16383.5; in a
    // block whose loudest sample is 1.0, unit is 1 / 32767, factor is about 0.5, and a packed
    // 10000 becomes 5000.
    const auto gain = static_cast<float>(GainForPeak(peak) * 32767.0);
    std::vector<char> block(static_cast<size_t>(kBlockBytes));
    std::vector<std::int16_t> samples(2 * kRenderFrames);
    for (qint64 b = 0; b < count; ++b) {
        if (blocks.read(block.data(), kBlockBytes) != kBlockBytes)
            return false;
        float unit = 0;
        std::memcpy(&unit, block.data(), sizeof unit);
        const float factor = unit * gain;
        const auto* packed = reinterpret_cast<const std::int16_t*>(block.data() + sizeof unit);
        for (size_t i = 0; i < samples.size(); ++i) {
            const float scaled = std::clamp(packed[i] * factor, -32767.0f, 32767.0f);
            // Taken as an unsigned bit pattern so that the bytes can be swapped without touching
            // the sign: -2 is FFFE and lies in an AIFF file as FF FE.
            auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(scaled)));
            // AIFF keeps its samples big-endian; the raw file for the encoder is in the host's order.
            if (aiff)
                value = qToBigEndian(value);
            samples[i] = static_cast<std::int16_t>(value);
        }
        const auto bytes = static_cast<qint64>(samples.size() * sizeof(std::int16_t));
        if (out.write(reinterpret_cast<const char*>(samples.data()), bytes) != bytes)
            return false;
    }
    return out.commit();
}

// ---- CMacAudioConverter

CMacAudioConverter::CMacAudioConverter(const au::AudioStreamBasicDescription* from,
                                       const au::AudioStreamBasicDescription* to)
    : m_buffer(2048) {
    // Without both formats the converter stays null: IsValid is false, and the list form of
    // ConvertBuffer hands its input back.
    if (!from || !to)
        return;
    // Frame sizes are kept in 8 bits, enough for the 8 and 4 bytes of the formats used below.
    m_nSourceBytesPerFrame = static_cast<std::uint8_t>(from->mBytesPerFrame);
    m_nDestinationBytesPerFrame = static_cast<std::uint8_t>(to->mBytesPerFrame);
    m_nDestinationChannels = static_cast<std::uint8_t>(to->mChannelsPerFrame);
    if (au::AudioConverterNew(from, to, &m_converter) != au::noErr)
        m_converter = nullptr;
    m_output.mNumberBuffers = 1;
    m_output.mBuffers[0].mNumberChannels = m_nDestinationChannels;
    m_output.mBuffers[0].mDataByteSize = 0;
    // m_output points into m_buffer, whose starting size must agree with the initial m_nCapacity
    // of 2048.
    m_output.mBuffers[0].mData = m_buffer.data();
}

CMacAudioConverter::~CMacAudioConverter() {
    if (m_converter)
        au::AudioConverterDispose(m_converter);
}

bool CMacAudioConverter::GetProperty(std::uint32_t id, std::uint32_t* size, void* data) const {
    return m_converter && au::AudioConverterGetProperty(m_converter, id, size, data) == au::noErr;
}

bool CMacAudioConverter::ConvertBuffer(std::uint32_t inSize, const void* in, std::uint32_t* outSize, void* out) const {
    return m_converter && au::AudioConverterConvertBuffer(m_converter, inSize, in, outSize, out) == au::noErr;
}

// The converted list belongs to this object, and the next call overwrites it.
const au::AudioBufferList& CMacAudioConverter::ConvertBuffer(const au::AudioBufferList& in) {
    if (in.mNumberBuffers != 1 || m_nSourceBytesPerFrame == 0)
        return in;
    // Dividing first counts whole frames: 4096 bytes of stereo floats are 512 frames of 8 bytes,
    // and need 512 * 4 = 2048 bytes.
    const std::uint32_t needed = in.mBuffers[0].mDataByteSize / m_nSourceBytesPerFrame * m_nDestinationBytesPerFrame;
    if (m_nCapacity < needed) {
        // Once per larger buffer size; later buffers of that size reuse it.
        m_buffer.assign(needed, 0);
        m_nCapacity = needed;
        // Growing the vector may move its storage, so the pointer has to be taken again.
        m_output.mBuffers[0].mData = m_buffer.data();
    }
    m_output.mBuffers[0].mNumberChannels = m_nDestinationChannels;
    // Goes in as the room available and comes back as the bytes produced, so it is set anew for
    // each buffer.
    m_output.mBuffers[0].mDataByteSize = needed;
    ConvertBuffer(in.mBuffers[0].mDataByteSize, in.mBuffers[0].mData, &m_output.mBuffers[0].mDataByteSize,
                  m_output.mBuffers[0].mData);
    return m_output;
}

// ---- CAiffFileWriter

namespace {

constexpr unsigned kAiffProgressMessage = 63068;
constexpr std::chrono::milliseconds kProgressInterval{200};

// Interleaved stereo linear PCM at 44.1 kHz, one frame per packet, of the given sample flags and width.
au::AudioStreamBasicDescription StereoLinearPcm(std::uint32_t flags, std::uint32_t bitsPerChannel) {
    au::AudioStreamBasicDescription format;
    format.mSampleRate = 44100;
    format.mFormatID = au::kAudioFormatLinearPCM;
    format.mFormatFlags = flags;
    format.mChannelsPerFrame = 2;
    format.mBitsPerChannel = bitsPerChannel;
    // Two channels of 32 bits make 8 bytes a frame, two of 16 bits make 4.
    format.mBytesPerFrame = format.mChannelsPerFrame * bitsPerChannel / 8;
    format.mFramesPerPacket = 1;
    format.mBytesPerPacket = format.mBytesPerFrame;
    return format;
}

au::AudioStreamBasicDescription RenderedFormat() {
    return StereoLinearPcm(au::kAudioFormatFlagIsFloat | au::kAudioFormatFlagIsPacked, 32);
}

au::AudioStreamBasicDescription FileFormat() {
    return StereoLinearPcm(
        au::kAudioFormatFlagIsBigEndian | au::kAudioFormatFlagIsSignedInteger | au::kAudioFormatFlagIsPacked, 16);
}

} // namespace

CAiffFileWriter::CAiffFileWriter(const CString& path) : m_strPath(path) {
    const QString whole = QString::fromUtf8(path.GetString());
    QFile::remove(whole);
    const int slash = whole.lastIndexOf('/');
    // A path without a folder names the folder and the file alike, which is no folder.
    const QString folder = slash >= 0 ? whole.left(slash) : whole;
    const QString name = slash >= 0 ? whole.mid(slash + 1) : whole;
    // "/song.aiff" leaves an empty folder, which stands for the root. A bare "song.aiff" returns
    // here with no file, and OnStart then refuses.
    if (slash < 0 || !QFileInfo(folder.isEmpty() ? QStringLiteral("/") : folder).isDir())
        return;
    const au::AudioStreamBasicDescription source = RenderedFormat();
    const au::AudioStreamBasicDescription file = FileFormat();
    m_pConverter = std::make_unique<CMacAudioConverter>(&source, &file);
    if (au::ExtAudioFileCreateNew((folder.isEmpty() ? QStringLiteral("") : folder).toStdString(), name.toStdString(),
                                  au::kAudioFileAIFFType, &file, nullptr, 0, &m_audioFile) != au::noErr) {
        m_audioFile = nullptr;
        return;
    }
    // A call with no frames sets up the asynchronous queue now, so that its memory is not
    // allocated on the render thread.
    au::ExtAudioFileWriteAsync(m_audioFile, 0, nullptr);
}

CAiffFileWriter::~CAiffFileWriter() {
    {
        // Released before the wait below: the progress thread takes the same mutex to see this
        // flag and to clear its own, and holding it would block both.
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        m_bFinished = true;
    }
    while (isProgressThreadRunning())
        std::this_thread::sleep_for(kProgressInterval);
    // Keeps the recording. After a cancel m_audioFile is already null, and this does nothing.
    DisposeFile(false);
    m_pConverter.reset();
}

void CAiffFileWriter::DisposeFile(bool remove) {
    // Waits for a buffer that is being written. The pointer is cleared under the same lock, so
    // OnAUPostRender sees either an open file or none.
    std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_audioFile)
        au::ExtAudioFileDispose(m_audioFile);
    m_audioFile = nullptr;
    if (remove)
        QFile::remove(QString::fromUtf8(m_strPath.GetString()));
}

bool CAiffFileWriter::OnStart(CNotavia4Doc* doc) {
    // Playing with nothing to record into would report an export that wrote no file.
    return m_audioFile && CAudioFileWriter::OnStart(doc);
}

bool CAiffFileWriter::isFinished() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_bFinished;
}

bool CAiffFileWriter::isProgressThreadRunning() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_bProgressThreadRunning;
}

std::uint64_t CAiffFileWriter::QueuedFrames() const {
    return au::ExtAudioFileQueuedFrames(m_audioFile);
}

std::uint64_t CAiffFileWriter::DroppedBuffers() const {
    return au::ExtAudioFileDroppedBuffers(m_audioFile);
}

void CAiffFileWriter::ThreadProc(CProgressInterface* progress) {
    if (!m_audioFile || !progress)
        return;
    {
        // From here until the flag is cleared, the destructor waits for this thread.
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        m_bProgressThreadRunning = true;
    }
    m_pProgress = progress;
    progress->SetMessage(kAiffProgressMessage);
    progress->BeginSubproces(1000);
    m_nLastProgressPos = 0;
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    // Stays 1 when there is no playback or no positive end time, so the division below never has a
    // zero divisor.
    m_nPlayEndTime = 1;
    if (playback && playback->GetState() && playback->GetState()->GetPlayEndTime() > 0)
        m_nPlayEndTime = playback->GetState()->GetPlayEndTime();
    while (!progress->WasCancel()) {
        if (isFinished() || !playback || !playback->IsPlaying() || !playback->GetState())
            break;
        // Thousandths of the song, to match the 1000 steps begun above: time 30 of 120 gives 250.
        const int position = static_cast<int>(
            std::trunc(playback->GetState()->GetCurrentPlayTime() * 1000.0 / static_cast<double>(m_nPlayEndTime)));
        if (position != m_nLastProgressPos) {
            progress->SetSubprogressPos(position);
            m_nLastProgressPos = position;
        }
        std::this_thread::sleep_for(kProgressInterval);
    }
    progress->EndSubproces();
    if (progress->WasCancel())
        DisposeFile(true);
    // Cleared last: once it is false the destructor goes on to close the file, so the steps above
    // must be finished by then.
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_bProgressThreadRunning = false;
}

au::OSStatus CAiffFileWriter::AURenderProc(void* refCon, au::AudioUnitRenderActionFlags* actionFlags,
                                           const au::AudioTimeStamp* timeStamp, std::uint32_t bus, std::uint32_t frames,
                                           au::AudioBufferList* data) {
    auto* writer = static_cast<CAiffFileWriter*>(refCon);
    // The notification comes before and after each render, and only the second has samples to
    // record. The result is noErr throughout, so the recording does not disturb the audio chain.
    if (!actionFlags || !(*actionFlags & au::kAudioUnitRenderAction_PostRender) || !writer)
        return au::noErr;
    // The file starts at the first sound: silent buffers before it are skipped, every buffer after it is kept.
    if (!writer->m_bSoundStarted.load()) {
        if (*actionFlags & au::kAudioUnitRenderAction_OutputIsSilence)
            return au::noErr;
        writer->m_bSoundStarted.store(true);
    }
    writer->OnAUPostRender(timeStamp, bus, frames, data);
    return au::noErr;
}

void CAiffFileWriter::OnAUPostRender(const au::AudioTimeStamp*, std::uint32_t, std::uint32_t frames,
                                     const au::AudioBufferList* data) {
    // A list of several buffers, such as one per channel, does not fit the interleaved source
    // format and is dropped.
    if (!data || !m_pConverter || frames == 0 || data->mNumberBuffers != 1)
        return;
    // A file being closed by a cancel is left alone; the buffer is dropped.
    std::unique_lock<std::mutex> guard(m_fileLock, std::try_to_lock);
    // Trying the lock instead of waiting keeps the render thread from stalling while the file
    // closes. The file is tested under the lock because DisposeFile clears it there.
    if (!guard.owns_lock() || !m_audioFile)
        return;
    const au::AudioBufferList& converted = m_pConverter->ConvertBuffer(*data);
    // Both formats run at 44.1 kHz, so the frame count is the same after conversion.
    au::ExtAudioFileWriteAsync(m_audioFile, frames, &converted);
}

} // namespace nv
