/*
 * Puts the MIDI port calls behind one process-wide pointer to a device manager. Each MIDI function
 * hands a shared template three things: the answer for a null pointer, the member function to call
 * and its own arguments. The pointer is not owned and calls in progress are not counted, so a
 * manager must be cleared here, and other threads must have left it, before it is destroyed.
 */
#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"

#include <atomic>

namespace nv {

namespace {

// Loads and stores are atomic, so a call that races with an install sees either the old pointer or
// the new one.
std::atomic<IMidiDeviceManager*> g_manager{nullptr};

// The capability queries check their record before they look for the manager.
unsigned CapsWithoutManager(const void* caps, unsigned size, unsigned recordSize) {
    // Null is tested first, so a null record of size 0 gives 11, not 0. For the 44-byte output
    // record, size 45 gives 11, while 44 or 20 falls through to 1.
    if (!caps || size > recordSize)
        return MMSYSERR_INVALPARAM;
    if (size == 0)
        return MMSYSERR_NOERROR;
    return MMSYSERR_ERROR;
}

// Asks the installed manager, or answers what a missing manager answers.
template <class... TParams, class... TArgs>
unsigned AskDeviceManager(unsigned withoutManager, unsigned (IMidiDeviceManager::*call)(TParams...), TArgs... args) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // changes it in between.
    IMidiDeviceManager* m = g_manager.load();
    return m ? (m->*call)(args...) : withoutManager;
}

} // namespace

void SetMidiDeviceManager(IMidiDeviceManager* manager) {
    g_manager.store(manager);
}

IMidiDeviceManager* GetMidiDeviceManager() {
    return g_manager.load();
}

unsigned midiOutGetNumDevs() {
    // The result is a count, not a result code, so 0 here means no ports.
    return AskDeviceManager(0, &IMidiDeviceManager::OutGetNumDevs);
}

unsigned midiOutGetDevCapsA(unsigned port, tagMIDIOUTCAPSA* caps, unsigned size) {
    // The fallback is computed even when a manager is installed, but then it is dropped and the
    // manager alone judges the record and size.
    return AskDeviceManager(CapsWithoutManager(caps, size, sizeof(tagMIDIOUTCAPSA)), &IMidiDeviceManager::OutGetDevCaps,
                            port, caps, size);
}

unsigned midiOutGetVolume(RtMidiOut* out, unsigned* volume) {
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::OutGetVolume, out, volume);
}

unsigned midiOutSetVolume(RtMidiOut* out, unsigned volume) {
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::OutSetVolume, out, volume);
}

unsigned midiOutOpen(RtMidiOut** out, unsigned port, unsigned long long callback, unsigned long long instance,
                     unsigned flags) {
    // Without a manager *out is not written, so callers must go by the result, not the handle.
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::OutOpen, out, port, callback, instance, flags);
}

unsigned midiOutClose(RtMidiOut* out) {
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::OutClose, out);
}

unsigned midiOutShortMsg(RtMidiOut* out, unsigned message) {
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::OutShortMsg, out, message);
}

unsigned midiOutReset(RtMidiOut* out) {
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::OutReset, out);
}

unsigned midiInGetNumDevs() {
    return AskDeviceManager(0, &IMidiDeviceManager::InGetNumDevs);
}

unsigned midiInGetDevCaps(unsigned port, tagMIDIINCAPSA* caps, unsigned size) {
    return AskDeviceManager(CapsWithoutManager(caps, size, sizeof(tagMIDIINCAPSA)), &IMidiDeviceManager::InGetDevCaps,
                            port, caps, size);
}

unsigned midiInOpen(RtMidiIn** in, unsigned port, unsigned long long callback, unsigned long long instance,
                    unsigned flags) {
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::InOpen, in, port, callback, instance, flags);
}

unsigned midiInClose(RtMidiIn* in) {
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::InClose, in);
}

unsigned midiInStart(RtMidiIn* in) {
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::InStart, in);
}

unsigned midiInStop(RtMidiIn* in) {
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::InStop, in);
}

unsigned midiInReset(RtMidiIn* in) {
    return AskDeviceManager(MMSYSERR_ERROR, &IMidiDeviceManager::InReset, in);
}

} // namespace nv
