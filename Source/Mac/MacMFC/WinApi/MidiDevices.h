// Win32 MIDI port functions. The ports themselves belong to the MIDI device manager of the MIDI library, which
// sits above the framework; it installs itself here at start-up through IMidiDeviceManager, and every function
// forwards its arguments unchanged to it and answers its result. Until a manager is installed the functions
// answer as the manager does in its absence: 0 ports, 1 (general error) for everything else.
#pragma once

class RtMidiOut;
class RtMidiIn;

namespace nv {

// Result codes of the MIDI functions.
constexpr unsigned MMSYSERR_NOERROR = 0;
constexpr unsigned MMSYSERR_ERROR = 1;
constexpr unsigned MMSYSERR_BADDEVICEID = 2;
constexpr unsigned MMSYSERR_INVALHANDLE = 5;
constexpr unsigned MMSYSERR_NOMEM = 7;
constexpr unsigned MMSYSERR_NOTSUPPORTED = 8;
constexpr unsigned MMSYSERR_INVALPARAM = 11;
// A message the port cannot carry (a running-status data byte, 0xF0, 0xF4, 0xF5).
constexpr unsigned MIDIERR_INVALIDDATA = 70;

// Flag of midiInOpen: the callback is a function.
constexpr unsigned CALLBACK_FUNCTION = 0x30000;
// Kinds of the calls an input procedure receives: the port opened, a message arrived.
constexpr unsigned MIM_OPEN = 0x3C1;
constexpr unsigned MIM_DATA = 0x3C3;

struct tagMIDIOUTCAPSA {
    char szPname[32]; // port name, at most 31 characters and a zero
    unsigned short wTechnology;
    unsigned dwSupport;
    unsigned short wDeviceKind;
};
static_assert(sizeof(tagMIDIOUTCAPSA) == 44, "the output capabilities record is 44 bytes");

struct tagMIDIINCAPSA {
    char szPname[32];
    unsigned dwSupport;
};
static_assert(sizeof(tagMIDIINCAPSA) == 36, "the input capabilities record is 36 bytes");

// The operations of the MIDI device manager that the MIDI functions forward to.
class IMidiDeviceManager {
public:
    virtual ~IMidiDeviceManager() = default;

    virtual unsigned OutGetNumDevs() = 0;
    virtual unsigned OutGetDevCaps(unsigned port, tagMIDIOUTCAPSA* caps, unsigned size) = 0;
    virtual unsigned OutGetVolume(RtMidiOut* out, unsigned* volume) = 0;
    virtual unsigned OutSetVolume(RtMidiOut* out, unsigned volume) = 0;
    virtual unsigned OutOpen(RtMidiOut** out, unsigned port, unsigned long long callback, unsigned long long instance,
                             unsigned flags) = 0;
    virtual unsigned OutClose(RtMidiOut* out) = 0;
    virtual unsigned OutShortMsg(RtMidiOut* out, unsigned message) = 0;
    virtual unsigned OutReset(RtMidiOut* out) = 0;

    virtual unsigned InGetNumDevs() = 0;
    virtual unsigned InGetDevCaps(unsigned port, tagMIDIINCAPSA* caps, unsigned size) = 0;
    virtual unsigned InOpen(RtMidiIn** in, unsigned port, unsigned long long callback, unsigned long long instance,
                            unsigned flags) = 0;
    virtual unsigned InClose(RtMidiIn* in) = 0;
    virtual unsigned InStart(RtMidiIn* in) = 0;
    virtual unsigned InStop(RtMidiIn* in) = 0;
    virtual unsigned InReset(RtMidiIn* in) = 0;
};

// The process-wide manager: installed by the MIDI library when its manager is made, null again when it goes
// (not owned here).
void SetMidiDeviceManager(IMidiDeviceManager* manager);
IMidiDeviceManager* GetMidiDeviceManager();

unsigned midiOutGetNumDevs();
// Without a manager: 11 for a null record or a size above the record, 0 for size 0, else 1.
unsigned midiOutGetDevCapsA(unsigned port, tagMIDIOUTCAPSA* caps, unsigned size);
unsigned midiOutGetVolume(RtMidiOut* out, unsigned* volume);
unsigned midiOutSetVolume(RtMidiOut* out, unsigned volume);
unsigned midiOutOpen(RtMidiOut** out, unsigned port, unsigned long long callback, unsigned long long instance,
                     unsigned flags);
unsigned midiOutClose(RtMidiOut* out);
unsigned midiOutShortMsg(RtMidiOut* out, unsigned message);
unsigned midiOutReset(RtMidiOut* out);

unsigned midiInGetNumDevs();
unsigned midiInGetDevCaps(unsigned port, tagMIDIINCAPSA* caps, unsigned size);
unsigned midiInOpen(RtMidiIn** in, unsigned port, unsigned long long callback, unsigned long long instance,
                    unsigned flags);
unsigned midiInClose(RtMidiIn* in);
unsigned midiInStart(RtMidiIn* in);
unsigned midiInStop(RtMidiIn* in);
unsigned midiInReset(RtMidiIn* in);

} // namespace nv
