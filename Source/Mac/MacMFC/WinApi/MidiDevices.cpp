#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"

#include <atomic>

namespace nv {

namespace {

std::atomic<IMidiDeviceManager*> g_manager{nullptr};

// The capability queries check their record before they look for the manager.
unsigned CapsWithoutManager(const void* caps, unsigned size, unsigned recordSize) {
    if (!caps || size > recordSize)
        return MMSYSERR_INVALPARAM;
    if (size == 0)
        return MMSYSERR_NOERROR;
    return MMSYSERR_ERROR;
}

} // namespace

void SetMidiDeviceManager(IMidiDeviceManager* manager) {
    g_manager.store(manager);
}

IMidiDeviceManager* GetMidiDeviceManager() {
    return g_manager.load();
}

unsigned midiOutGetNumDevs() {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->OutGetNumDevs() : 0;
}

unsigned midiOutGetDevCapsA(unsigned port, tagMIDIOUTCAPSA* caps, unsigned size) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->OutGetDevCaps(port, caps, size) : CapsWithoutManager(caps, size, sizeof(tagMIDIOUTCAPSA));
}

unsigned midiOutGetVolume(RtMidiOut* out, unsigned* volume) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->OutGetVolume(out, volume) : MMSYSERR_ERROR;
}

unsigned midiOutSetVolume(RtMidiOut* out, unsigned volume) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->OutSetVolume(out, volume) : MMSYSERR_ERROR;
}

unsigned midiOutOpen(RtMidiOut** out, unsigned port, unsigned long long callback, unsigned long long instance,
                     unsigned flags) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->OutOpen(out, port, callback, instance, flags) : MMSYSERR_ERROR;
}

unsigned midiOutClose(RtMidiOut* out) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->OutClose(out) : MMSYSERR_ERROR;
}

unsigned midiOutShortMsg(RtMidiOut* out, unsigned message) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->OutShortMsg(out, message) : MMSYSERR_ERROR;
}

unsigned midiOutReset(RtMidiOut* out) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->OutReset(out) : MMSYSERR_ERROR;
}

unsigned midiInGetNumDevs() {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->InGetNumDevs() : 0;
}

unsigned midiInGetDevCaps(unsigned port, tagMIDIINCAPSA* caps, unsigned size) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->InGetDevCaps(port, caps, size) : CapsWithoutManager(caps, size, sizeof(tagMIDIINCAPSA));
}

unsigned midiInOpen(RtMidiIn** in, unsigned port, unsigned long long callback, unsigned long long instance,
                    unsigned flags) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->InOpen(in, port, callback, instance, flags) : MMSYSERR_ERROR;
}

unsigned midiInClose(RtMidiIn* in) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->InClose(in) : MMSYSERR_ERROR;
}

unsigned midiInStart(RtMidiIn* in) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->InStart(in) : MMSYSERR_ERROR;
}

unsigned midiInStop(RtMidiIn* in) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->InStop(in) : MMSYSERR_ERROR;
}

unsigned midiInReset(RtMidiIn* in) {
    IMidiDeviceManager* m = GetMidiDeviceManager();
    return m ? m->InReset(in) : MMSYSERR_ERROR;
}

} // namespace nv
