/*
 * Reads 16-bit samples from a raw file chunk by chunk, splits them into left and right arrays and
 * feeds these to one LAME encoder, whose output goes to the MP3 file. SetParameters, directly or
 * through LoadParametersFromProperties, has to succeed before Encode does any work. After the last
 * chunk the encoder is flushed, and the start of the file is written a second time with the
 * finished header frame. The LAME handle lives as long as the object and is shared by all these
 * steps.
 */
#include "Source/MIDI/MP3Encoder.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "base/logging.h"

#include <lame/lame.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace nv {

namespace {

constexpr unsigned kChannelingSetting = 8368;
constexpr unsigned kBitrateSetting = 8369;
constexpr unsigned kQualitySetting = 8370;
// These are cast straight to LAME's MPEG_mode, so they have to keep its numbering; the value 2
// there is dual channel, which has no use here.
constexpr int kStereo = 0;
constexpr int kJointStereo = 1;
constexpr int kMono = 3;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The work is done on unsigned bits, so the right shift brings in zeros and not the sign: 0x80FF
// becomes 0xFF80.
short Swapped(short value) {
    const auto bits = static_cast<unsigned short>(value);
    return static_cast<short>(static_cast<unsigned short>((bits >> 8) | (bits << 8)));
}

// Nothing to write counts as success, because LAME may keep samples back and return 0 bytes for a
// chunk.
bool WriteAll(std::FILE* file, const unsigned char* bytes, size_t size) {
    return size == 0 || std::fwrite(bytes, 1, size, file) == size;
}

} // namespace

MP3Encoder::MP3Encoder(MP3BitOrder order) : m_lame(lame_init()), m_order(order) {}

MP3Encoder::~MP3Encoder() {
    if (m_lame)
        lame_close(m_lame);
}

// A value outside the known choices, such as the -1 of an absent settings owner, keeps the middle
// course: stereo, 64 kbit/s, quality 5. Bitrate choices 0, 1 and 2 give 192, 224 and 256. Mono
// changes only the mode: the input still has two channels, which LAME mixes down.
MP3Encoder::Parameters MP3Encoder::ParametersFromSettings(int channeling, int bitrate, int quality) {
    Parameters parameters{2, 44100, 64, kStereo, 5};
    parameters.mode = channeling == 0 ? kMono : channeling == 2 ? kJointStereo : kStereo;
    if (bitrate >= 0 && bitrate <= 2)
        parameters.bitrate = 192 + 32 * bitrate;
    // LAME counts quality downwards, so the lowest choice becomes 7 and the highest 2.
    parameters.quality = quality == 0 ? 7 : quality == 2 ? 2 : 5;
    return parameters;
}

bool MP3Encoder::LoadParametersFromProperties() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    const auto read = [owner](unsigned id) { return owner ? owner->GetPropertyValue_int(id) : -1; };
    return SetParameters(
        ParametersFromSettings(read(kChannelingSetting), read(kBitrateSetting), read(kQualitySetting)));
}

bool MP3Encoder::SetParameters(const Parameters& p) {
    if (VLOG_IS_ON(1)) {
        VLOG(1) << "MP3Encoder parameters:\n"
                << "    number of channels: " << p.channels << "\n"
                << "    samplerate: " << p.samplerate << "\n"
                << "    bitrate: " << p.bitrate << "\n"
                << "    mode: "
                << (p.mode == kMono     ? "Mono"
                    : p.mode == kStereo ? "Stereo"
                                        : "JStereo")
                << "\n"
                << "    quality: " << p.quality;
    }
    // lame_init returns null when it fails; refusing here also makes Encode return before it
    // touches the handle.
    if (!m_lame)
        return m_parametersAccepted = false;
    lame_set_num_channels(m_lame, p.channels);
    lame_set_in_samplerate(m_lame, p.samplerate);
    lame_set_brate(m_lame, p.bitrate);
    lame_set_mode(m_lame, static_cast<MPEG_mode>(p.mode));
    lame_set_quality(m_lame, p.quality);
    // The setters only store values; this call checks them together and readies the encoder, so it
    // has to come after them.
    m_parametersAccepted = lame_init_params(m_lame) >= 0;
    return m_parametersAccepted;
}

// Both arrays need room for the given frames. With one input channel the right array is filled
// with zeros.
void MP3Encoder::PrepareChannelsSamples(const short* samples, size_t frames, short* left, short* right) const {
    if (lame_get_num_channels(m_lame) == 2) {
        for (size_t i = 0; i < frames; ++i) {
            left[i] = samples[2 * i];
            right[i] = samples[2 * i + 1];
        }
    } else {
        for (size_t i = 0; i < frames; ++i) {
            left[i] = samples[i];
            right[i] = 0;
        }
    }
    if (m_order == MP3OppositeOrder) {
        for (size_t i = 0; i < frames; ++i) {
            left[i] = Swapped(left[i]);
            right[i] = Swapped(right[i]);
        }
    }
}

bool MP3Encoder::Encode(CProgressInterface* progress, const CString& rawPath, const CString& mp3Path, int dataOffset) {
    // Encoding with refused parameters would write a stream no player reads.
    if (!m_parametersAccepted)
        return false;
    // The input is opened before the output, so a missing raw file doesn't truncate an MP3 that is
    // already there.
    File in(std::fopen(rawPath.GetString(), "rb"));
    if (!in || std::fseek(in.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(in.get());
    File out(std::fopen(mp3Path.GetString(), "wb"));
    if (!out || size < 0 || std::fseek(in.get(), dataOffset < 0 ? 0 : dataOffset, SEEK_SET) != 0)
        return false;

    const size_t channels = lame_get_num_channels(m_lame) == 2 ? 2 : 1;
    const size_t chunkBytes = channels * kFramesPerChunk * sizeof(short);
    std::vector<short> chunk(channels * kFramesPerChunk);
    std::vector<short> left(kFramesPerChunk), right(kFramesPerChunk);
    std::vector<unsigned char> encoded(kOutputBufferSize);

    if (progress)
        progress->BeginSubproces(static_cast<int>(std::min<long>(size, 0x7FFFFFFF)));
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    bool ok = true;
    bool cancelled = false;
    for (size_t n = std::fread(chunk.data(), 1, chunkBytes, in.get()); n > 0;
         n = std::fread(chunk.data(), 1, chunkBytes, in.get())) {
        // Bytes at the end that make no whole frame are dropped: 10 bytes of stereo give 2 frames
        // of 4 bytes.
        const size_t frames = n / (channels * sizeof(short));
        PrepareChannelsSamples(chunk.data(), frames, left.data(), right.data());
        const int written = lame_encode_buffer(m_lame, left.data(), right.data(), static_cast<int>(frames),
                                               encoded.data(), static_cast<int>(encoded.size()));
        if (written < 0 || !WriteAll(out.get(), encoded.data(), static_cast<size_t>(written))) {
            ok = false;
            break;
        }
        if (progress)
            progress->Step(static_cast<int>(n));
        // The progress object is asked about cancelling at most once in 201 milliseconds, not for
        // each chunk.
        if (progress && Clock::now() - last >= std::chrono::milliseconds(201)) {
            if (progress->WasCancel()) {
                cancelled = true;
                break;
            }
            last = Clock::now();
        }
    }
    if (ok && !cancelled) {
        const int flushed = lame_encode_flush(m_lame, encoded.data(), static_cast<int>(encoded.size()));
        ok = flushed >= 0 && WriteAll(out.get(), encoded.data(), static_cast<size_t>(flushed));
        // LAME's tag functions return the size they need and write nothing when the buffer is too
        // small, hence the comparison before each write.
        const size_t id3v1 = lame_get_id3v1_tag(m_lame, encoded.data(), encoded.size());
        if (ok && id3v1 <= encoded.size())
            ok = WriteAll(out.get(), encoded.data(), id3v1);
        // The stream began with a placeholder frame that the encoder's own frame now replaces.
        if (ok && std::fseek(out.get(), 0, SEEK_SET) == 0) {
            // The ID3v2 tag comes first, so that the header frame written next lands behind it,
            // where the placeholder stands. That frame describes the whole stream and is complete
            // only after the flush.
            const size_t id3v2 = lame_get_id3v2_tag(m_lame, encoded.data(), encoded.size());
            if (id3v2 <= encoded.size())
                ok = WriteAll(out.get(), encoded.data(), id3v2);
            const size_t tag = lame_get_lametag_frame(m_lame, encoded.data(), encoded.size());
            if (ok && tag <= encoded.size())
                ok = WriteAll(out.get(), encoded.data(), tag);
        }
    }
    if (progress)
        progress->EndSubproces();
    return ok && !cancelled;
}

} // namespace nv
