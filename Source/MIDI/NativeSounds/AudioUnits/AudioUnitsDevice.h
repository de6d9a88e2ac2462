// The built-in sound device "Audio Units": the MIDI engine's messages played through the Audio Units host's chain.
#pragma once

#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsHost.h"
#include "Source/MIDI/NativeSounds/NativeSoundsDevice.h"

#include <memory>

namespace nv {

class CAiffFileWriter;

class CAudioUnitsDevice : public CNativeSoundsDevice {
public:
    CAudioUnitsDevice();
    ~CAudioUnitsDevice() override;

    // The chain built and started.
    bool Initialize() override;
    bool Finalize() override;
    bool Reset() override;
    std::pair<bool, unsigned> GetVolume() const override;
    bool SetVolume(unsigned volume) override;
    // An AIFF writer that records what the chain renders, attached to the output unit.
    void CreatePlaybackWriter(const CString& path) override;
    void DeletePlaybackWriter() override;
    CAudioFileWriter* GetPlaybackWriter() override;
    bool OnMidiMessage(unsigned message) override;

    CAudioUnitsHost& GetHost() { return m_host; }

private:
    CAudioUnitsHost m_host;
};

} // namespace nv
