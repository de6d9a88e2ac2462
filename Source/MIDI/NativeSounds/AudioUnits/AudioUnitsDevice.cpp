#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsDevice.h"

#include "Source/MIDI/AudioFileWriter.h"

namespace nv {

CAudioUnitsDevice::CAudioUnitsDevice() : CNativeSoundsDevice(AudioUnits) {}

CAudioUnitsDevice::~CAudioUnitsDevice() {
    ClearEditors();
    DeletePlaybackWriter();
}

bool CAudioUnitsDevice::Initialize() {
    return m_host.Initialize() && m_host.StartEngine();
}

bool CAudioUnitsDevice::Finalize() {
    ClearEditors();
    return m_host.StopEngine() && m_host.Finalize();
}

bool CAudioUnitsDevice::Reset() {
    return m_host.StopEngine() && m_host.StartEngine();
}

std::pair<bool, unsigned> CAudioUnitsDevice::GetVolume() const {
    return {false, 0xFFFFFFFFu};
}

bool CAudioUnitsDevice::SetVolume(unsigned) {
    return false;
}

void CAudioUnitsDevice::CreatePlaybackWriter(const CString& path) {
    DeletePlaybackWriter();
    auto* writer = new CAiffFileWriter(path);
    m_host.SetPlaybackWriter(writer);
    // With no chain the host keeps no writer: nothing would record into it.
    if (m_host.GetPlaybackWriter() != writer)
        delete writer;
}

void CAudioUnitsDevice::DeletePlaybackWriter() {
    CAiffFileWriter* writer = m_host.GetPlaybackWriter();
    if (!writer)
        return;
    // The render notification goes before the writer closes its file.
    m_host.SetPlaybackWriter(nullptr);
    delete writer;
}

CAudioFileWriter* CAudioUnitsDevice::GetPlaybackWriter() {
    return m_host.GetPlaybackWriter();
}

bool CAudioUnitsDevice::OnMidiMessage(unsigned message) {
    return m_host.OnMidiMessage(message);
}

} // namespace nv
