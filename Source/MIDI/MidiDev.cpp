/*
 * Builds output and input entries by asking for each id's capabilities, and turns an output
 * entry's stored volume into engine messages. EnumerateDevices runs the constructor once per id;
 * the output list begins with the placeholder -1, so an entry's position there is its id plus one,
 * the same as its internal device number.
 */
#include "Source/MIDI/MidiDev.h"

#include "Source/MIDI/Timer/MidiTimerDll.h"

#include <cstring>

namespace nv {

CMidiInpDev::CMidiInpDev(int id) : CMidiDev(id) {
    std::memset(&m_caps, 0, sizeof(m_caps));
    if (midiInGetDevCaps(static_cast<unsigned>(id), &m_caps, sizeof(m_caps)) != MMSYSERR_NOERROR)
        std::memset(&m_caps, 0, sizeof(m_caps));
}

std::vector<CMidiInpDev> CMidiInpDev::EnumerateDevices() {
    std::vector<CMidiInpDev> devices;
    const unsigned count = midiInGetNumDevs();
    for (unsigned i = 0; i < count; ++i)
        devices.emplace_back(static_cast<int>(i));
    return devices;
}

CMidiOutDev::CMidiOutDev(int id) : CMidiDev(id) {
    std::memset(&m_caps, 0, sizeof(m_caps));
    if (id < 0) {
        std::strcpy(m_caps.szPname, "Internal Playback");
    } else if (CMidiTimerDll::MidiOutGetDevCapsA(static_cast<unsigned>(id), &m_caps, sizeof(m_caps)) !=
               MMSYSERR_NOERROR) {
        std::memset(&m_caps, 0, sizeof(m_caps));
    }
    // Channels start with wInstrumentSet 0, so this one set serves all sixteen. Its default mask
    // 0x200 has only bit 9 set, which makes channel 9, counted from 0, the percussion channel.
    CMidiInstrumentSetRec set;
    set.dwKind = id < 0 ? 0 : m_caps.wDeviceKind;
    m_aInstrumentSets.push_back(set);
}

std::vector<CMidiOutDev> CMidiOutDev::EnumerateDevices() {
    std::vector<CMidiOutDev> devices;
    devices.emplace_back(-1);
    const unsigned count = CMidiTimerDll::MidiOutGetNumDevs();
    for (unsigned i = 0; i < count; ++i)
        devices.emplace_back(static_cast<int>(i));
    return devices;
}

void CMidiOutDev::SendSoundChange() const {
    const unsigned device = static_cast<unsigned>(GetInternalDeviceNumber());
    const unsigned left = static_cast<unsigned>(m_nLeftVolume) & 0xFFFF;
    const unsigned right = static_cast<unsigned>(m_nRightVolume) & 0xFFFF;
    // Both sides are cut to 16 bits first, so larger * 100 stays far inside an unsigned. Full
    // volume gives 100; 0x8000 gives 3276800 / 65535 = 50.
    const unsigned larger = left > right ? left : right;
    CMidiTimerDll::MidiMessage(FormatMidiDeviceMessage(0x83, device, left), 0);
    CMidiTimerDll::MidiMessage(FormatMidiDeviceMessage(0x84, device, right), 0);
    CMidiTimerDll::MidiMessage(FormatMidiDeviceMessage(0x85, device, larger * 100 / 0xFFFF), 0);
}

bool CMidiOutDev::IsPercussionChannel(int channel) const {
    if (channel < 0 || channel >= 16)
        return false;
    const unsigned set = m_aChannels[channel].wInstrumentSet;
    if (set >= m_aInstrumentSets.size())
        return false;
    return (m_aInstrumentSets[set].wPercussionChannels >> channel) & 1u;
}

} // namespace nv
