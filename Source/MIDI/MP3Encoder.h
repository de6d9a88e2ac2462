// Turns a file of raw 16-bit PCM samples (the SoundFont renderer's raw output) into an MP3 file with the LAME
// library, under a progress task. The parameters come from the MP3 export settings of the preferences.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <cstddef>

typedef struct lame_global_struct lame_global_flags;

namespace nv {

class CProgressInterface;

// 0: the samples have the byte order opposite to the host's and are swapped; anything else: host order.
enum MP3BitOrder : int { MP3OppositeOrder = 0, MP3HostOrder = 1 };

class MP3Encoder {
public:
    struct Parameters {
        int channels;
        int samplerate;
        int bitrate;
        // LAME's stereo mode: 0 stereo, 1 joint stereo, 3 mono.
        int mode;
        // 0 best to 9 fastest.
        int quality;
    };

    // Frames per chunk read from the raw file.
    static constexpr size_t kFramesPerChunk = 8192;
    // LAME's own bound on what one call may write for a chunk: 1.25 bytes a frame and 7,200 bytes.
    static constexpr size_t kOutputBufferSize = kFramesPerChunk + kFramesPerChunk / 4 + 7200;

    explicit MP3Encoder(MP3BitOrder order);
    ~MP3Encoder();
    MP3Encoder(const MP3Encoder&) = delete;
    MP3Encoder& operator=(const MP3Encoder&) = delete;

    // False when LAME refuses the parameters.
    bool SetParameters(const Parameters& parameters);
    // From settings 8368 (channeling), 8369 (bitrate) and 8370 (quality); always two channels at 44,100 Hz.
    bool LoadParametersFromProperties();
    static Parameters ParametersFromSettings(int channeling, int bitrate, int quality);

    // Encodes the raw file from byte dataOffset to its end into the MP3 file. False when a file cannot be opened,
    // when the parameters were refused, or when LAME fails on a chunk; a cancelled run leaves the partial file.
    bool Encode(CProgressInterface* progress, const CString& rawPath, const CString& mp3Path, int dataOffset);
    // Splits one chunk of interleaved frames into the two channel arrays, swapping bytes for the opposite order.
    void PrepareChannelsSamples(const short* samples, size_t frames, short* left, short* right) const;

private:
    lame_global_flags* m_lame;
    MP3BitOrder m_order;
    bool m_parametersAccepted = false;
};

} // namespace nv
