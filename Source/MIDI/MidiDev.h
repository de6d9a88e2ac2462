// The entries of the output and input device lists: an entry's index maps to the engine's device number (index + 1)
// and device-mask bit. Output entry -1 is "Internal Playback", the engine's placeholder device 0; the built-in
// sound devices follow, then the MIDI output ports.
#pragma once

#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"

#include <vector>

namespace nv {

class CMidiDev {
public:
    explicit CMidiDev(int id) : m_nID(id) {}

    static int GetInternalDeviceNumber(int id) { return id + 1; }
    static unsigned GetInternalDeviceMask(int id) { return 1u << (static_cast<unsigned>(id + 1) % 32); }
    static bool IsInInternalDeviceMask(int id, unsigned mask) { return (mask & GetInternalDeviceMask(id)) != 0; }

    int GetID() const { return m_nID; }
    int GetInternalDeviceNumber() const { return GetInternalDeviceNumber(m_nID); }
    unsigned GetInternalDeviceMask() const { return GetInternalDeviceMask(m_nID); }
    bool IsInInternalDeviceMask(unsigned mask) const { return IsInInternalDeviceMask(m_nID, mask); }

    int m_nID;
};

class CMidiInpDev : public CMidiDev {
public:
    // Asks the framework for the input device's capabilities; all zero when that fails.
    explicit CMidiInpDev(int id);

    // One entry per input device (none: input ports are not offered).
    static std::vector<CMidiInpDev> EnumerateDevices();

    tagMIDIINCAPSA m_caps;
};

// An instrument set of an output device: its kind, a second value, and the channels that play percussion (bit c).
struct CMidiInstrumentSetRec {
    unsigned dwKind = 0;
    unsigned dwValue = 7;
    unsigned short wPercussionChannels = 0x200;
};

// The defaults of one channel of an output device, kept for the instrument manager.
struct CMidiChannelRec {
    unsigned short wInstrumentSet = 0;
    unsigned char bValue1 = 0xFF;
    int nValue2 = 100;
    int nValue3 = 64;
    unsigned char bValue4 = 0;
};

class CMidiOutDev : public CMidiDev {
public:
    // The entry of output list index id (-1 for "Internal Playback"), with its capabilities from the engine.
    explicit CMidiOutDev(int id);

    // "Internal Playback", then one entry per engine output device.
    static std::vector<CMidiOutDev> EnumerateDevices();

    // Sends the entry's volume to the engine: left (0x83), right (0x84), and the velocity percentage of the larger
    // (0x85), so that a device that does not take volumes plays its notes scaled.
    void SendSoundChange() const;
    // Whether the channel plays percussion in its instrument set.
    bool IsPercussionChannel(int channel) const;

    tagMIDIOUTCAPSA m_caps;
    int m_nLeftVolume = 0xFFFF;
    int m_nRightVolume = 0xFFFF;
    std::vector<CMidiInstrumentSetRec> m_aInstrumentSets;
    CMidiChannelRec m_aChannels[16];
};

} // namespace nv
