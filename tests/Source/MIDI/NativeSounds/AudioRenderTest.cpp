// Rendering to audio files: the SoundFont renderer's temporary MIDI file and its offline render into raw and
// AIFF files, and the MP3 encoder's chunks, byte order, parameters and failures.
#include "Source/MIDI/AudioFileWriter.h"
#include "Source/MIDI/MP3Encoder.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SettingsSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace audio_render_test {

using namespace nv;

using Bytes = std::vector<unsigned char>;

// One second of a flute's A4 at 120 beats a minute (division 480), then the end of the track.
Bytes OneNoteFile() {
    // The delta 0x87 0x40 is 7 * 128 + 64 = 960 ticks, two beats of 480. No tempo event is
    // written, so the standard's default of 120 beats a minute makes that one second.
    const Bytes track = {0x00, 0xC0, 73, 0x00, 0x90, 69, 100, 0x87, 0x40, 0x80, 69, 0, 0x00, 0xFF, 0x2F, 0x00};
    // Format 0, one track, division 0x01E0 = 480. Only the last of the four length bytes is filled
    // in, so the track must stay under 256 bytes; here it has 16.
    Bytes file = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                  1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// A short write counts as a failure. The file is closed when the local QFile goes out of scope, so
// its content is complete on disk before a writer opens it.
bool WriteFile(const QString& path, const Bytes& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// A file that cannot be opened gives the same empty array as an empty file, so callers check the
// size or the first bytes before relying on the content.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs work on the calling thread without a window, as the tests need.
class CSyncProgress {
public:
    // The flag is static and shared by the whole process, so its earlier value is kept and put
    // back by the destructor; later tests then see what they would have seen without this object.
    CSyncProgress() : m_old(CProgressInterface::sWorkSyncAndDontShowProgress) {
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
    }
    ~CSyncProgress() { CProgressInterface::sWorkSyncAndDontShowProgress = m_old; }

private:
    bool m_old;
};

// Each test gets its own settings owner, resource folder and work folder. The process-wide pieces,
// which are the settings instance, the document hooks and the synchronous progress flag, are
// replaced for the test and put back afterwards.
class AudioRenderTest : public ::testing::Test {
protected:
    // The order matters: the application object comes first, then this fixture's owner becomes the
    // current instance, and only then are the settings declared on it.
    void SetUp() override {
        nvtest::EnsureApplication();
        m_oldOwner = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
        // The link gives a small SoundFont the file name FluidR3_GM.sf2 inside the resource
        // folder. If the system font is not installed the link still succeeds, because a symbolic
        // link may point at nothing, and the rendering tests are the ones that fail.
        ASSERT_TRUE(QFile::link("/usr/share/sounds/sf2/TimGM6mb.sf2", m_resources.filePath("FluidR3_GM.sf2")));
        m_owner.InitializeHiddenProperties(false);
        for (unsigned id : CFluidSynthSettingsManager::kSettingsIds)
            CFluidSynthSettingsManager::InitializeHiddenProperties(&m_owner, id);
        CFluidSynthSoundfontsManager::InitializeHiddenProperties(&m_owner);
    }
    void TearDown() override {
        // The owner is a member and dies with the fixture, so the shared pointer must stop
        // referring to it here.
        CGProperties::getInstance() = m_oldOwner;
        // The hooks installed by a test capture its local variables by reference and must not
        // outlive it.
        SetAudioWriterDocumentHooks({});
    }

    nvtest::CSettingsSandbox m_sandbox;
    // Declared before m_resourceDir, whose initialiser reads its path. Destruction runs the other
    // way round, so the environment variable is put back before the folder is removed.
    QTemporaryDir m_resources;
    nvtest::CScopedEnv m_resourceDir{"NV_RESOURCE_DIR", m_resources.path().toUtf8().constData()};
    QTemporaryDir m_work;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_oldOwner = nullptr;
    CSyncProgress m_sync;
};

TEST_F(AudioRenderTest, ASongRendersOfflineIntoRawAndAiffFiles) {
    const QString midi = m_work.filePath("song.mid");
    ASSERT_TRUE(WriteFile(midi, OneNoteFile()));
    struct Row {
        const char* name;
        bool aiff;
    };
    // The same song goes through both formats; only the extension of the output name differs
    // between the two runs.
    for (const Row row : {Row{"song.raw", false}, Row{"song.aiff", true}}) {
        const QString out = m_work.filePath(row.name);
        CFluidSynthFileWriter writer(8364, 8363, CString(out));
        writer.SetMidFilePath(CString(midi));
        // The task returns false when the render cancelled itself, so a failure inside ThreadProc
        // reaches the test through the progress object.
        CProgressInterface progress(
            [&](CProgressInterface* p) {
                writer.ThreadProc(p);
                return !p->WasCancel();
            },
            true);
        EXPECT_EQ(progress.Run(), 1) << row.name;
        EXPECT_FALSE(progress.WasCancel()) << row.name;
        const QByteArray bytes = ReadFile(out);
        // Stereo 16-bit samples at 44,100 Hz: the second of the note and the synthesiser's release after it.
        const double seconds = (bytes.size() - (row.aiff ? 54 : 0)) / (44100.0 * 4);
        // One second is 44,100 frames of 4 bytes, or 176,400 bytes. The upper bound leaves room
        // for the release but catches a render that runs on after the end of the track.
        EXPECT_GE(seconds, 1.0) << row.name;
        EXPECT_LT(seconds, 4.0) << row.name;
        if (row.aiff) {
            EXPECT_EQ(bytes.left(4), "FORM");
            // In an IFF file the four bytes after FORM hold the size, so the form type stands at
            // offset 8.
            EXPECT_EQ(bytes.mid(8, 4), "AIFF");
        }
    }
}

// The strength of one frequency in the left channel's samples from first to last (Goertzel).
double Strength(const std::vector<double>& samples, size_t first, size_t last, double hertz) {
    // This is the factor 2 cos(w) of the recurrence s0 = x + k * s1 - s2, where w is the angle the
    // frequency advances in one sample at 44,100 Hz.
    const double k = 2 * std::cos(2 * M_PI * hertz / 44100);
    double s1 = 0, s2 = 0;
    for (size_t i = first; i < last; ++i) {
        const double s0 = samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // This is the squared magnitude and is not divided by the number of samples, so results can be
    // compared only between windows of the same length.
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The root of the mean square over the half-open range from first to last. The range must not be
// empty, since its length is the divisor.
double Rms(const std::vector<double>& samples, size_t first, size_t last) {
    double sum = 0;
    for (size_t i = first; i < last; ++i)
        sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(last - first));
}

TEST_F(AudioRenderTest, AHeldFluteA4SoundsAt440HertzAndARestIsSilent) {
    // A flute A4 for a second, two seconds of rest, and the end of the track.
    const Bytes track = {0x00, 0xC0, 73,   0x00, 0x90, 69,  100,  0x87, 0x40, 0x80, 69,
                         0,    0x8F, 0x00, 0xB0, 7,    100, 0x00, 0xFF, 0x2F, 0x00};
    // The same header as in OneNoteFile. In the track above, 0x8F 0x00 is 15 * 128 = 1,920 ticks,
    // four beats or two seconds; the volume event that carries this delta keeps the track going
    // through the rest.
    Bytes file = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                  1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    // The program's own General MIDI SoundFont: the small one's flute is tuned a few cents sharp.
    QFile::remove(m_resources.filePath("FluidR3_GM.sf2"));
    // QFile::link does not replace an existing name, so the link made by SetUp has to be removed
    // first.
    ASSERT_TRUE(QFile::link("/usr/share/sounds/sf2/FluidR3_GM.sf2", m_resources.filePath("FluidR3_GM.sf2")));
    const QString midi = m_work.filePath("flute.mid");
    const QString out = m_work.filePath("flute.raw");
    ASSERT_TRUE(WriteFile(midi, file));
    CFluidSynthFileWriter writer(8364, 8363, CString(out));
    writer.SetMidFilePath(CString(midi));
    // Without a progress object the render runs straight through on this thread, and the file can
    // be read as soon as the call returns.
    writer.ThreadProc(nullptr);
    const QByteArray bytes = ReadFile(out);
    std::vector<double> left;
    // Each frame is 4 bytes with the left sample first and its low byte first: 0x34 0x12 gives
    // 0x1234. The cast to 16 bits restores the sign, and the i + 3 test drops an incomplete last
    // frame.
    for (qsizetype i = 0; i + 3 < bytes.size(); i += 4)
        left.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    // 110,250 samples are two and a half seconds, exactly the end of the last window below, so the
    // indexing stays inside the vector.
    ASSERT_GT(left.size(), 44100u * 5 / 2);
    // The strongest frequency of the held part, searched in steps of half a hertz around the note.
    double best = 0, bestHertz = 0;
    // The window starts a quarter of a second in, past the attack, and ends at sample 43,793, just
    // before the note is released at 44,100. Its 32,768 samples resolve about 1.35 Hz, fine enough
    // for the tolerance below.
    for (double hertz = 400; hertz <= 480; hertz += 0.5) {
        const double strength = Strength(left, 11025, 11025 + 32768, hertz);
        if (strength > best) {
            best = strength;
            bestHertz = hertz;
        }
    }
    // Two hertz at 440 are about 8 cents, which is why the tuning of the SoundFont matters here.
    EXPECT_NEAR(bestHertz, 440, 2);
    EXPECT_GT(Rms(left, 22050, 33075), 100);
    // From 2.0 to 2.5 seconds: the note ended at 1.0, so its release has had a whole second to die
    // away.
    EXPECT_LT(Rms(left, 44100 * 2, 44100 * 5 / 2), 5) << "the rest after the note's release";
}

// A standard MIDI file of one track: a program on each of the channels, then chords of the keys at the velocity
// held for two seconds on every channel at once (120 beats a minute, division 480).
Bytes ChordsFile(int channels, const std::vector<unsigned char>& keys, unsigned char velocity) {
    // The keys must not be empty, because the first one carries the two-second delta.
    Bytes track;
    // The programs are 8 apart, so 12 channels use 0, 8 and so on up to 88, and 16 channels would
    // still stay within 127. Controller 7 at 127 sets each channel to full volume.
    for (int c = 0; c < channels; ++c)
        track.insert(track.end(), {0x00, static_cast<unsigned char>(0xC0 | c), static_cast<unsigned char>(c * 8), 0x00,
                                   static_cast<unsigned char>(0xB0 | c), 7, 127});
    // All the deltas are zero, so every note of every channel starts on the same tick and the
    // voices add up.
    for (int c = 0; c < channels; ++c)
        for (unsigned char key : keys)
            track.insert(track.end(), {0x00, static_cast<unsigned char>(0x90 | c), key, velocity});
    // Two seconds: 1,920 ticks as a variable-length quantity.
    track.insert(track.end(), {0x8F, 0x00, static_cast<unsigned char>(0x80), keys[0], 0});
    // These releases have zero deltas and fall on the tick of the one above. The first key of
    // channel 0 is released a second time, which changes nothing.
    for (int c = 0; c < channels; ++c)
        for (unsigned char key : keys)
            track.insert(track.end(), {0x00, static_cast<unsigned char>(0x80 | c), key, 0});
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    // The length needs more than one byte here: the dense case has 861 bytes of track, written as
    // 0, 0, 3, 0x5D, the high byte first as the format demands.
    for (int shift : {24, 16, 8, 0})
        file.push_back(static_cast<unsigned char>(track.size() >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// The largest magnitude of the 16-bit samples of an AIFF file and how many stand at full scale.
std::pair<int, int> AiffPeak(const QByteArray& bytes) {
    int peak = 0, full = 0;
    // The samples start after the 54 header bytes: 12 for FORM, 26 for the COMM chunk and 16 for
    // the start of SSND.
    for (qsizetype i = 54; i + 1 < bytes.size(); i += 2) {
        // AIFF keeps the high byte first, unlike the raw file read above. The sample is held as an
        // int, so the magnitude of -32,768 does not overflow.
        const int sample = static_cast<std::int16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                                     static_cast<unsigned char>(bytes[i + 1]));
        peak = std::max(peak, std::abs(sample));
        // The comparison adds 1 or 0. Both -32,767 and -32,768 count as full scale, since a
        // symmetric limiter would stop at the former.
        full += sample >= 32767 || sample <= -32767;
    }
    return {peak, full};
}

// However dense the piece, no sample of the file reaches full scale; a quiet one keeps its own level.
TEST_F(AudioRenderTest, NoSampleOfADensePieceClipsAndAQuietOneKeepsItsLevel) {
    // The peak of the dense case must lie close under 0.891 * 32,767, about 29,195, so 28,000 to
    // 29,300 shows that it was scaled down to that level and no further. The quiet case has a wide
    // range, as it only must not be raised to it.
    const struct {
        const char* name;
        Bytes file;
        int atLeast;
        int atMost;
    } cases[] = {
        {"dense", ChordsFile(12, {36, 43, 48, 55, 60, 64, 67, 72}, 127), 28000, 29300},
        {"quiet", ChordsFile(1, {60}, 50), 300, 20000},
    };
    for (const auto& c : cases) {
        const QString midi = m_work.filePath(QString(c.name) + ".mid");
        const QString out = m_work.filePath(QString(c.name) + ".aiff");
        ASSERT_TRUE(WriteFile(midi, c.file));
        CFluidSynthFileWriter writer(8364, 8363, CString(out));
        writer.SetMidFilePath(CString(midi));
        writer.ThreadProc(nullptr);
        const QByteArray bytes = ReadFile(out);
        // More than one second of frames after the header, so a file that holds nothing but a
        // header cannot pass the clipping check.
        ASSERT_GT(bytes.size(), 54 + 44100 * 4) << c.name;
        EXPECT_EQ(bytes.left(4), "FORM");
        const auto [peak, full] = AiffPeak(bytes);
        EXPECT_EQ(full, 0) << c.name;
        EXPECT_GE(peak, c.atLeast) << c.name;
        EXPECT_LE(peak, c.atMost) << c.name;
    }
    // The gain is 1 up to and including a peak of 0.891 and never raises a quiet piece. Above that
    // it is 0.891 divided by the peak: a peak of 3.0 gives 0.297.
    EXPECT_DOUBLE_EQ(CFluidSynthFileWriter::GainForPeak(0.5), 1.0);
    EXPECT_DOUBLE_EQ(CFluidSynthFileWriter::GainForPeak(0.891), 1.0);
    EXPECT_NEAR(CFluidSynthFileWriter::GainForPeak(3.0) * 3.0, 0.891, 1e-12);
}

TEST_F(AudioRenderTest, ARenderThatCannotStartCancelsTheTask) {
    // Two things stop this render: the output folder does not exist, and neither does the MIDI
    // file.
    CFluidSynthFileWriter writer(8364, 8363, CString(m_work.filePath("nowhere/out.raw")));
    writer.SetMidFilePath(CString(m_work.filePath("missing.mid")));
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            writer.ThreadProc(p);
            return !p->WasCancel();
        },
        true);
    progress.Run();
    // ThreadProc is called for its effect only, so the cancelled state is the sign of failure that
    // the caller gets.
    EXPECT_TRUE(progress.WasCancel());
}

TEST_F(AudioRenderTest, TheTemporaryMidiFileIsPrivateAndAnExportWithoutInputFails) {
    auto* doc = reinterpret_cast<CNotavia4Doc*>(this); // only handed through to the hooks
    {
        CFluidSynthFileWriter writer(8364, 8363, CString(m_work.filePath("out.raw")));
        // The hooks are still empty here, so OnStart has nothing that could write the document.
        EXPECT_FALSE(writer.OnStart(doc)) << "no way to save the document";
    }
    QString saved;
    AudioWriterDocumentHooks hooks;
    // The hook notes the path it was offered and then reports failure without creating a file.
    hooks.saveMidiFile = [&](CNotavia4Doc*, const CString& path) {
        saved = QString::fromUtf8(path.GetString());
        return false;
    };
    SetAudioWriterDocumentHooks(hooks);
    {
        CFluidSynthFileWriter writer(8364, 8363, CString(m_work.filePath("out.raw")));
        EXPECT_FALSE(writer.OnStart(doc)) << "nothing was saved: nothing to render";
        EXPECT_FALSE(writer.OnStart(nullptr));
    }
    // Checked after the writer's scope has closed, so a file left behind by the failed start would
    // show.
    EXPECT_FALSE(QFileInfo::exists(saved));

    hooks.saveMidiFile = [&](CNotavia4Doc*, const CString& path) {
        saved = QString::fromUtf8(path.GetString());
        return WriteFile(saved, OneNoteFile());
    };
    SetAudioWriterDocumentHooks(hooks);
    {
        CFluidSynthFileWriter writer(8364, 8363, CString(m_work.filePath("out.raw")));
        ASSERT_TRUE(writer.OnStart(doc));
        // Both sides are made absolute, so a trailing slash or a relative form of the temporary
        // folder makes no difference.
        EXPECT_EQ(QFileInfo(saved).absolutePath(), QDir(AppPaths::TempDir()).absolutePath());
        EXPECT_TRUE(QFileInfo(saved).fileName().startsWith("mid"));
        EXPECT_TRUE(saved.endsWith(".mid"));
        // The mask picks out reading and writing by others and reading by the group; none of these
        // bits may be set on the saved document.
        EXPECT_EQ(QFile::permissions(saved) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
        EXPECT_TRUE(writer.OnEnd(doc));
        // OnEnd leaves the file in place. It goes when the writer is destroyed, which is why the
        // next check stands outside the scope.
        EXPECT_TRUE(QFileInfo::exists(saved));
    }
    EXPECT_FALSE(QFileInfo::exists(saved)) << "removed after use";
}

TEST(MP3EncoderTest, ChunksAreSplitIntoChannelsAndSwappedForTheOppositeOrder) {
    // Two stereo frames, interleaved as left, right, left, right.
    const short frames[] = {0x1234, 0x0102, -2, 7};
    struct Row {
        MP3BitOrder order;
        int channels;
        std::vector<short> left, right;
    };
    // Swapping turns -2, which is 0xFFFE, into 0xFEFF, and 7 into 0x0700. With one channel the
    // first two samples are consecutive frames and both go to the left, while the right buffer
    // stays at zero.
    const Row rows[] = {
        {MP3HostOrder, 2, {0x1234, -2}, {0x0102, 7}},
        {MP3OppositeOrder, 2, {0x3412, static_cast<short>(0xFEFF)}, {0x0201, 0x0700}},
        {MP3HostOrder, 1, {0x1234, 0x0102}, {0, 0}},
    };
    for (const Row& row : rows) {
        MP3Encoder encoder(row.order);
        // Mode 3 is LAME's mono and mode 0 its plain stereo, so the mode is chosen to agree with
        // the channel count.
        ASSERT_TRUE(encoder.SetParameters({row.channels, 44100, 128, row.channels == 1 ? 3 : 0, 5}));
        std::vector<short> left(2), right(2);
        encoder.PrepareChannelsSamples(frames, 2, left.data(), right.data());
        EXPECT_EQ(left, row.left) << row.channels << " " << row.order;
        EXPECT_EQ(right, row.right) << row.channels << " " << row.order;
    }
}

TEST(MP3EncoderTest, TheSettingsGiveModeBitrateAndQuality) {
    struct Row {
        int channeling, bitrate, quality;
        int mode, kbits, lameQuality;
    };
    // The first three rows are valid choices for each setting. The last two lie outside the lists
    // and show the fallbacks: mode 0, 64 kbit/s and quality 5. The input is described as two
    // channels even when mode 3 asks for mono output.
    const Row rows[] = {
        {0, 0, 0, 3, 192, 7}, {1, 1, 1, 0, 224, 5}, {2, 2, 2, 1, 256, 2}, {9, 5, 7, 0, 64, 5}, {-1, -1, -1, 0, 64, 5},
    };
    for (const Row& row : rows) {
        const MP3Encoder::Parameters p = MP3Encoder::ParametersFromSettings(row.channeling, row.bitrate, row.quality);
        EXPECT_EQ(p.channels, 2);
        EXPECT_EQ(p.samplerate, 44100);
        EXPECT_EQ(p.mode, row.mode) << row.channeling;
        EXPECT_EQ(p.bitrate, row.kbits) << row.bitrate;
        EXPECT_EQ(p.quality, row.lameQuality) << row.quality;
    }
}

TEST(MP3EncoderTest, ARawFileEncodesFromItsOffsetAndFailuresAreReported) {
    nvtest::EnsureApplication();
    CSyncProgress sync;
    QTemporaryDir dir;
    // 44 header bytes, then 8,193 stereo frames and one odd byte, which counts but is not encoded.
    Bytes raw(44, 0xAB);
    // The frame count is odd, so it is no multiple of any even chunk size and the last chunk is a
    // partial one. The samples are a 440 Hz sine written low byte first.
    for (int i = 0; i < 8193; ++i) {
        const auto sample = static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
        for (int channel = 0; channel < 2; ++channel) {
            raw.push_back(static_cast<unsigned char>(sample & 0xFF));
            raw.push_back(static_cast<unsigned char>((sample >> 8) & 0xFF));
        }
    }
    raw.push_back(1);
    const QString rawPath = dir.filePath("in.raw");
    const QString mp3Path = dir.filePath("out.mp3");
    ASSERT_TRUE(WriteFile(rawPath, raw));

    MP3Encoder encoder(MP3HostOrder);
    ASSERT_TRUE(encoder.SetParameters(MP3Encoder::ParametersFromSettings(1, 0, 1)));
    bool encoded = false;
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            // The offset 44 skips the filler bytes, which would otherwise be encoded as sound. The
            // result is kept in a local as well as returned, so the test can check it apart from
            // the progress state.
            encoded = encoder.Encode(p, CString(rawPath), CString(mp3Path), 44);
            return encoded;
        },
        true);
    progress.Run();
    EXPECT_TRUE(encoded);
    const QByteArray mp3 = ReadFile(mp3Path);
    ASSERT_GT(mp3.size(), 1000);
    // The stream starts with the encoder's own frame, in place of its placeholder: a frame sync.
    EXPECT_EQ(static_cast<unsigned char>(mp3[0]), 0xFF);
    // A frame sync is eleven set bits: all of the first byte and the top three of the second.
    EXPECT_EQ(static_cast<unsigned char>(mp3[1]) & 0xE0, 0xE0);
    // LAME tags this frame Info for a constant bitrate and Xing for a variable one.
    EXPECT_TRUE(mp3.contains("Info") || mp3.contains("Xing"));

    // Decoded without the encoder's delay and padding, the stream holds the 8,193 whole frames.
    if (!QStandardPaths::findExecutable("mpg123").isEmpty()) {
        QProcess decoder;
        decoder.start("mpg123", {"-q", "-s", mp3Path});
        ASSERT_TRUE(decoder.waitForFinished(30000));
        // Each decoded frame is two 16-bit samples, so 32,772 bytes are expected. One frame more
        // or fewer would mean that the partial chunk or the flush at the end was mishandled.
        EXPECT_EQ(decoder.readAllStandardOutput().size(), 8193 * 4);
    }

    EXPECT_FALSE(encoder.Encode(nullptr, CString(dir.filePath("missing.raw")), CString(mp3Path), 0));
    MP3Encoder unset(MP3HostOrder);
    // The input exists this time, so the refusal comes from the missing parameters and not from
    // the file.
    EXPECT_FALSE(unset.Encode(nullptr, CString(rawPath), CString(dir.filePath("unset.mp3")), 0))
        << "parameters were never accepted";
}

} // namespace audio_render_test
