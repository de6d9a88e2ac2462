/*
 * Takes the place of the process-wide MIDI device manager, logging calls and opening no device.
 * Each operation hands its name and arguments to Record, which stores them and picks the answer,
 * so a test sets the answers first and reads the log afterwards. Each fake puts back the manager
 * it found, so nested fakes must be destroyed in reverse order.
 */
#include "tests/support/FakeMidiDeviceManager.h"

namespace nvtest {

namespace {
// Turns a pointer into a number that fits the numeric fields of Call, so a test can compare it
// with the address it passed.
unsigned long long Address(const void* p) {
    return reinterpret_cast<unsigned long long>(p);
}
} // namespace

FakeMidiDeviceManager::FakeMidiDeviceManager() : m_previous(nv::GetMidiDeviceManager()) {
    nv::SetMidiDeviceManager(this);
}

FakeMidiDeviceManager::~FakeMidiDeviceManager() {
    nv::SetMidiDeviceManager(m_previous);
}

// An entry for the operation wins over the general answer: with result 0 and results["OutOpen"] =
// 4, OutOpen answers 4 and OutClose answers 0.
unsigned FakeMidiDeviceManager::Record(const char* op, const void* port, unsigned long long a, unsigned long long b,
                                       unsigned long long c, unsigned long long d) {
    calls.push_back(Call{op, port, a, b, c, d});
    const auto it = results.find(op);
    return it != results.end() ? it->second : result;
}

unsigned FakeMidiDeviceManager::OutGetNumDevs() {
    return Record("OutGetNumDevs", nullptr);
}

unsigned FakeMidiDeviceManager::OutGetDevCaps(unsigned port, nv::tagMIDIOUTCAPSA* caps, unsigned size) {
    // The structure is left unfilled. The port number is logged in a, the address in b and the
    // size in c.
    return Record("OutGetDevCaps", nullptr, port, Address(caps), size);
}

unsigned FakeMidiDeviceManager::OutGetVolume(RtMidiOut* out, unsigned* volume) {
    // Nothing is written to *volume, so the caller's variable keeps its value.
    return Record("OutGetVolume", out, Address(volume));
}

unsigned FakeMidiDeviceManager::OutSetVolume(RtMidiOut* out, unsigned volume) {
    return Record("OutSetVolume", out, volume);
}

unsigned FakeMidiDeviceManager::OutOpen(RtMidiOut** out, unsigned port, unsigned long long callback,
                                        unsigned long long instance, unsigned flags) {
    // The handle is stored whatever the answer will be, even when results makes the open fail.
    if (out)
        *out = outPort ? outPort : PortHandle(port);
    // Logs the address of the caller's handle variable, not the handle stored in it, so this
    // entry's port differs from the one logged by a later OutClose.
    return Record("OutOpen", out, port, callback, instance, flags);
}

// Points into m_portHandles, so a port gets the same handle each time. The modulo keeps the index
// inside the array: port 33 shares the handle of port 1.
RtMidiOut* FakeMidiDeviceManager::PortHandle(unsigned port) {
    // Never dereferenced: the handles are opaque to everyone but the manager that made them.
    return reinterpret_cast<RtMidiOut*>(&m_portHandles[port % 32]);
}

unsigned FakeMidiDeviceManager::OutClose(RtMidiOut* out) {
    return Record("OutClose", out);
}

unsigned FakeMidiDeviceManager::OutShortMsg(RtMidiOut* out, unsigned message) {
    return Record("OutShortMsg", out, message);
}

unsigned FakeMidiDeviceManager::OutReset(RtMidiOut* out) {
    return Record("OutReset", out);
}

unsigned FakeMidiDeviceManager::InGetNumDevs() {
    return Record("InGetNumDevs", nullptr);
}

unsigned FakeMidiDeviceManager::InGetDevCaps(unsigned port, nv::tagMIDIINCAPSA* caps, unsigned size) {
    return Record("InGetDevCaps", nullptr, port, Address(caps), size);
}

unsigned FakeMidiDeviceManager::InOpen(RtMidiIn** in, unsigned port, unsigned long long callback,
                                       unsigned long long instance, unsigned flags) {
    // Unlike OutOpen, there is no handle per port to fall back on: without an inPort the caller
    // gets null.
    if (in)
        *in = inPort;
    return Record("InOpen", in, port, callback, instance, flags);
}

unsigned FakeMidiDeviceManager::InClose(RtMidiIn* in) {
    return Record("InClose", in);
}

unsigned FakeMidiDeviceManager::InStart(RtMidiIn* in) {
    return Record("InStart", in);
}

unsigned FakeMidiDeviceManager::InStop(RtMidiIn* in) {
    return Record("InStop", in);
}

unsigned FakeMidiDeviceManager::InReset(RtMidiIn* in) {
    return Record("InReset", in);
}

} // namespace nvtest
