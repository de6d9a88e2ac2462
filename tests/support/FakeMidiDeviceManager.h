// A MIDI device manager that records every call it receives and answers from settable values, installed as the
// process-wide manager for its lifetime (the previous one comes back afterwards).
#pragma once

#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"

#include <map>
#include <string>
#include <vector>

namespace nvtest {

class FakeMidiDeviceManager : public nv::IMidiDeviceManager {
public:
    struct Call {
        std::string op;
        const void* port = nullptr; // the port object passed, or null
        unsigned long long a = 0;   // further arguments in order of the signature
        unsigned long long b = 0;
        unsigned long long c = 0;
        unsigned long long d = 0;
    };

    FakeMidiDeviceManager();
    ~FakeMidiDeviceManager() override;
    FakeMidiDeviceManager(const FakeMidiDeviceManager&) = delete;
    FakeMidiDeviceManager& operator=(const FakeMidiDeviceManager&) = delete;

    unsigned OutGetNumDevs() override;
    unsigned OutGetDevCaps(unsigned port, nv::tagMIDIOUTCAPSA* caps, unsigned size) override;
    unsigned OutGetVolume(RtMidiOut* out, unsigned* volume) override;
    unsigned OutSetVolume(RtMidiOut* out, unsigned volume) override;
    unsigned OutOpen(RtMidiOut** out, unsigned port, unsigned long long callback, unsigned long long instance,
                     unsigned flags) override;
    unsigned OutClose(RtMidiOut* out) override;
    unsigned OutShortMsg(RtMidiOut* out, unsigned message) override;
    unsigned OutReset(RtMidiOut* out) override;
    unsigned InGetNumDevs() override;
    unsigned InGetDevCaps(unsigned port, nv::tagMIDIINCAPSA* caps, unsigned size) override;
    unsigned InOpen(RtMidiIn** in, unsigned port, unsigned long long callback, unsigned long long instance,
                    unsigned flags) override;
    unsigned InClose(RtMidiIn* in) override;
    unsigned InStart(RtMidiIn* in) override;
    unsigned InStop(RtMidiIn* in) override;
    unsigned InReset(RtMidiIn* in) override;

    // Every call so far, oldest first.
    std::vector<Call> calls;
    // What every operation answers (device counts included), unless results names the operation.
    unsigned result = 0;
    std::map<std::string, unsigned> results;
    // What the open operations store in the caller's handle. Without an outPort, OutOpen hands out a handle of
    // the port's own (PortHandle).
    RtMidiOut* outPort = nullptr;
    RtMidiIn* inPort = nullptr;

    // The handle OutOpen hands out for a port when outPort is not set: a distinct opaque value per port (below 32).
    RtMidiOut* PortHandle(unsigned port);

private:
    unsigned Record(const char* op, const void* port, unsigned long long a = 0, unsigned long long b = 0,
                    unsigned long long c = 0, unsigned long long d = 0);

    nv::IMidiDeviceManager* m_previous;
    char m_portHandles[32] = {};
};

} // namespace nvtest
