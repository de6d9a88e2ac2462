// The built-in sound device "Audio Units": the MIDI engine's messages played through the Audio Units host's chain.
#pragma once

#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitWnd.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsHost.h"
#include "Source/MIDI/NativeSounds/NativeSoundsDevice.h"

#include <memory>

namespace nv {

class CAiffFileWriter;

class CAudioUnitsDevice : public CNativeSoundsDevice, public CAudioUnitWndListener {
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
    // The editor of the unit at that chain position, made hidden under the main window; none without one.
    std::unique_ptr<CWnd> CreateEditor(unsigned index) override;
    bool OpenAUEditor(const CAudioUnit& unit, CAudioUnitWnd& window, CWnd* parent);
    void OnWindowHidden() override;

    CAudioUnitsHost& GetHost() { return m_host; }

private:
    CAudioUnitsHost m_host;
};

} // namespace nv
