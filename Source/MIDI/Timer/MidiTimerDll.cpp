/*
 * Brings the MIDI engine up and down, guards it with one critical section, and passes the
 * program's calls on to the engine functions ending in 16. Loading publishes the section first,
 * then copies the built-in devices' procedures into the global slots under the engine lock, and
 * initialises the engine's tables last. Most facade methods forward their arguments unchanged and
 * keep no state of their own. The packing functions at the end build 32-bit command words with the
 * opcode in the top byte, which travel through MidiMessage16.
 */
#include "Source/MIDI/Timer/MidiTimerDll.h"

#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/Mac/MacMFC/Sync.h"
#include "Source/Mac/MacOthers/System/MacMIDIMgr.h"

#include <atomic>

namespace nv {

CUSTOMMIDIOUTGETNUMDEVS CustomMidiOutGetNumDevs = nullptr;
CUSTOMMIDIOUTGETDEVCAPSA CustomMidiOutGetDevCapsA = nullptr;
CUSTOMMIDIOUTOPEN CustomMidiOutOpen = nullptr;
CUSTOMMIDIOUTCLOSE CustomMidiOutClose = nullptr;
CUSTOMMIDIOUTRESET CustomMidiOutReset = nullptr;
CUSTOMMIDIOUTSHORTMSG CustomMidiOutShortMsg = nullptr;
CUSTOMMIDIOUTGETVOLUME CustomMidiOutGetVolume = nullptr;
CUSTOMMIDIOUTSETVOLUME CustomMidiOutSetVolume = nullptr;

// Owns the section. g_engineSection holds the same pointer for the lock functions, so loading and
// unloading must change both.
CCriticalSection* CMidiTimerDll::sm_section = nullptr;
CMidiTimerDll MidiDLL;

namespace {

// The section as the lock functions see it: the timer's thread reads it while the user-interface thread may load
// or unload the engine.
std::atomic<CCriticalSection*> g_engineSection{nullptr};

// The registry is read by the engine under its lock: registering takes it too.
template <class TProc> void StoreProc(TProc& slot, TProc proc) {
    CEngineLock lock;
    slot = proc;
}

// Built on first use, so a replacement set may arrive before any load. The reference lets
// SetBuiltInDeviceProcs overwrite the set in place.
BuiltInDeviceProcs& BuiltInProcs() {
    static BuiltInDeviceProcs procs = CMidiTimerDll::ProgramBuiltInDeviceProcs();
    return procs;
}

} // namespace

BuiltInDeviceProcs CMidiTimerDll::ProgramBuiltInDeviceProcs() {
    // The order must follow the fields of BuiltInDeviceProcs. Close and reset have the same
    // signature, so the compiler would accept them swapped.
    return {&CNativeSoundsPlayer::MidiOutGetNumDevs, &CNativeSoundsPlayer::MidiOutGetDevCaps,
            &CNativeSoundsPlayer::MidiOutOpen,       &CNativeSoundsPlayer::MidiOutClose,
            &CNativeSoundsPlayer::MidiOutReset,      &CNativeSoundsPlayer::MidiOutShortMsg,
            &CNativeSoundsPlayer::MidiOutGetVolume,  &CNativeSoundsPlayer::MidiOutSetVolume};
}

// Replaces only the set that the next LoadDLL copies; the global slots keep their present
// procedures until then or until a Register call.
void CMidiTimerDll::SetBuiltInDeviceProcs(const BuiltInDeviceProcs& procs) {
    CEngineLock lock;
    BuiltInProcs() = procs;
}

CMidiTimerDll::~CMidiTimerDll() {
    delete CMacMIDIMgr::sm_manager;
}

// The manager must initialise before the engine is loaded; if it fails, LoadDLL is not run. When
// LoadDLL itself fails, the section and the registered procedures stay, and a later attempt reuses
// the section.
bool CMidiTimerDll::LoadTimerLibrary(QWidget* notify) {
    auto* manager = new CMacMIDIMgr;
    if (manager->Initialize() && LoadDLL(nullptr, notify))
        return true;
    delete manager;
    return false;
}

bool CMidiTimerDll::LoadDLL(void*, QWidget* notify) {
    // Once: a second load keeps the section that other threads may hold.
    if (!sm_section) {
        sm_section = new CCriticalSection;
        // Published only once it is fully constructed, and before the StoreProc calls below, so
        // that the section already exists when they take the engine lock.
        g_engineSection.store(sm_section);
    }
    // The built-in sound devices come before the MIDI ports, driven through the same eight calls.
    const BuiltInDeviceProcs& procs = BuiltInProcs();
    StoreProc(CustomMidiOutGetNumDevs, procs.getNumDevs);
    StoreProc(CustomMidiOutGetDevCapsA, procs.getDevCaps);
    StoreProc(CustomMidiOutOpen, procs.open);
    StoreProc(CustomMidiOutClose, procs.close);
    StoreProc(CustomMidiOutReset, procs.reset);
    StoreProc(CustomMidiOutShortMsg, procs.shortMsg);
    StoreProc(CustomMidiOutGetVolume, procs.getVolume);
    StoreProc(CustomMidiOutSetVolume, procs.setVolume);
    return InitializeDll(notify) == 1;
}

int CMidiTimerDll::InitializeDll(QWidget* notify) {
    return InitializeDll16(notify);
}

bool CMidiTimerDll::UnloadDLL(void*) {
    // Withdrawn before the delete, so a lock call that starts afterwards sees null and answers 0.
    // The registered procedures are left in their slots.
    g_engineSection.store(nullptr);
    delete sm_section;
    sm_section = nullptr;
    return BeforeFreeDll16() == 1;
}

int CMidiTimerDll::BeforeFreeDll() {
    return BeforeFreeDll16();
}

int CMidiTimerDll::EnterCriticalSection() {
    return MidiTimerDllEnterCriticalSection();
}

int CMidiTimerDll::ExitCriticalSection() {
    return MidiTimerDllExitCriticalSection();
}

int CMidiTimerDll::TryEnterCriticalSection() {
    return MidiTimerDllTryEnterCriticalSection();
}

// Takes the same nine arguments in the same order as StartTimer. The first four are all unsigned,
// so a swapped pair compiles without complaint.
unsigned CMidiTimerDll::SetTimerData(unsigned period, unsigned msPerStave, unsigned msPerBeat, unsigned msPerClock,
                                     long long startTime, QWidget* notify, unsigned long long playBuffer,
                                     unsigned short timerFlags, unsigned deviceMask) {
    return SetTimerData16(period, msPerStave, msPerBeat, msPerClock, startTime, notify, playBuffer, timerFlags,
                          deviceMask);
}

unsigned CMidiTimerDll::StartTimer(unsigned period, unsigned msPerStave, unsigned msPerBeat, unsigned msPerClock,
                                   long long startTime, QWidget* notify, unsigned long long playBuffer,
                                   unsigned short timerFlags, unsigned deviceMask) {
    return StartTimer16(period, msPerStave, msPerBeat, msPerClock, startTime, notify, playBuffer, timerFlags,
                        deviceMask);
}

void CMidiTimerDll::StopTimer() {
    StopTimer16();
}

void CMidiTimerDll::EnableSound(unsigned deviceMask) {
    EnableSound16(deviceMask);
}

void CMidiTimerDll::DisableSound() {
    DisableSound16();
}

void CMidiTimerDll::StartNote(unsigned pitch, unsigned velocity, unsigned channel, unsigned device) {
    StartNote16(pitch, velocity, channel, device);
}

// The channel is the second argument here but the third in StartNote, where the velocity comes
// before it.
void CMidiTimerDll::StopNote(unsigned pitch, unsigned channel, unsigned device) {
    StopNote16(pitch, channel, device);
}

void CMidiTimerDll::AllNotesOff() {
    AllNotesOff16();
}

void CMidiTimerDll::MidiMessage(unsigned message, unsigned value) {
    MidiMessage16(message, value);
}

void CMidiTimerDll::GoToTime(long long time, QWidget* notify, unsigned long long buffer, int reset) {
    GoToTime16(time, notify, buffer, reset);
}

// The buffer to play from comes before the buffer to record into; both are plain numbers of one
// type, so the order is the only distinction.
int CMidiTimerDll::StartRecord(unsigned period, QWidget* notify, unsigned long long playBuffer,
                               unsigned long long recordBuffer, unsigned startTime, unsigned endTime, int waitForFirst,
                               unsigned inputMask) {
    return StartRecord16(period, notify, playBuffer, recordBuffer, startTime, endTime, waitForFirst, inputMask);
}

void CMidiTimerDll::StopRecord() {
    StopRecord16();
}

// Only an answer of exactly 1 counts as success; any other value gives false.
bool CMidiTimerDll::StartEcho(unsigned inputMask, unsigned outputMask) {
    return StartEcho16(inputMask, outputMask) == 1;
}

bool CMidiTimerDll::StopEcho() {
    return StopEcho16() == 1;
}

// The returned number is the handle that the buffer calls below take, up to FreeCircularBuffer.
unsigned long long CMidiTimerDll::AllocCircularBuffer(unsigned size) {
    return AllocCircularBuffer16(size);
}

void CMidiTimerDll::ClearCircularBuffer(unsigned long long buffer) {
    ClearCircularBuffer16(buffer);
}

void CMidiTimerDll::FreeCircularBuffer(unsigned long long buffer) {
    FreeCircularBuffer16(buffer);
}

int CMidiTimerDll::IsBufFull(unsigned long long buffer) {
    return IsBufFull16(buffer);
}

int CMidiTimerDll::IsBufEmpty(unsigned long long buffer) {
    return IsBufEmpty16(buffer);
}

void CMidiTimerDll::PutEvent(unsigned long long buffer, const TIMEDEVENT* event) {
    PutEvent16(buffer, event);
}

int CMidiTimerDll::GetEvent(unsigned long long buffer, TIMEDEVENT* event) {
    return GetEvent16(buffer, event);
}

unsigned CMidiTimerDll::GetNextTime(unsigned long long buffer, TIMEDEVENT* event) {
    return GetNextTime16(buffer, event);
}

unsigned CMidiTimerDll::GetLastPutTime(unsigned long long buffer) {
    return GetLastPutTime16(buffer);
}

TIMEDEVENT* CMidiTimerDll::GetLastPutEvent(unsigned long long buffer, TIMEDEVENT* event) {
    return GetLastPutEvent16(buffer, event);
}

void CMidiTimerDll::ChangeDir(unsigned long long buffer) {
    ChangeDir16(buffer);
}

long long CMidiTimerDll::CBufGetDir(unsigned long long buffer) {
    return CBufGetDir16(buffer);
}

void CMidiTimerDll::CBufSetDir(unsigned long long buffer, long long direction) {
    CBufSetDir16(buffer, direction);
}

int CMidiTimerDll::IsPending_WM_BUFFEREMPTY(unsigned long long buffer) {
    return IsPending_WM_BUFFEREMPTY16(buffer);
}

int CMidiTimerDll::IsPending_WM_PERIOD(unsigned long long buffer) {
    return IsPending_WM_PERIOD16(buffer);
}

int CMidiTimerDll::IsPending_WM_TAKENEVENT(unsigned long long buffer) {
    return IsPending_WM_TAKENEVENT16(buffer);
}

int CMidiTimerDll::IsPending_WM_INPUTEVENT(unsigned long long buffer) {
    return IsPending_WM_INPUTEVENT16(buffer);
}

void CMidiTimerDll::SetPending_WM_BUFFEREMPTY(unsigned long long buffer, int value) {
    SetPending_WM_BUFFEREMPTY16(buffer, value);
}

void CMidiTimerDll::SetPending_WM_PERIOD(unsigned long long buffer, int value) {
    SetPending_WM_PERIOD16(buffer, value);
}

void CMidiTimerDll::SetPending_WM_TAKENEVENT(unsigned long long buffer, int on) {
    SetPending_WM_TAKENEVENT16(buffer, on);
}

void CMidiTimerDll::SetPending_WM_INPUTEVENT(unsigned long long buffer, int value) {
    SetPending_WM_INPUTEVENT16(buffer, value);
}

// This group works on the engine's OUTDEVREC records, whereas the registered procedures take
// CNativeSoundsDevice pointers. The two kinds of handle are not interchangeable.
unsigned CMidiTimerDll::MidiOutGetNumDevs() {
    return MidiOutGetNumDevs16();
}

unsigned CMidiTimerDll::MidiOutGetDevCapsA(unsigned index, tagMIDIOUTCAPSA* caps, unsigned size) {
    return MidiOutGetDevCapsA16(index, caps, size);
}

unsigned CMidiTimerDll::MidiOutOpen(OUTDEVREC** out, unsigned index, unsigned long long callback,
                                    unsigned long long instance, unsigned flags) {
    return MidiOutOpen16(out, index, callback, instance, flags);
}

unsigned CMidiTimerDll::MidiOutClose(OUTDEVREC* device) {
    return MidiOutClose16(device);
}

unsigned CMidiTimerDll::MidiOutReset(OUTDEVREC* device) {
    return MidiOutReset16(device);
}

unsigned CMidiTimerDll::MidiOutShortMsg(OUTDEVREC* device, unsigned message) {
    return MidiOutShortMsg16(device, message);
}

unsigned CMidiTimerDll::MidiOutGetVolume(OUTDEVREC* device, unsigned* volume) {
    return MidiOutGetVolume16(device, volume);
}

unsigned CMidiTimerDll::MidiOutSetVolume(OUTDEVREC* device, unsigned volume) {
    return MidiOutSetVolume16(device, volume);
}

// Changes one slot at once, but not the built-in set, so a later LoadDLL puts that set's procedure
// back. The other Register functions behave the same way.
void CMidiTimerDll::RegisterCustomMidiOutGetNumDevsProc(CUSTOMMIDIOUTGETNUMDEVS proc) {
    StoreProc(CustomMidiOutGetNumDevs, proc);
}

void CMidiTimerDll::RegisterCustomMidiOutGetDevCapsAProc(CUSTOMMIDIOUTGETDEVCAPSA proc) {
    StoreProc(CustomMidiOutGetDevCapsA, proc);
}

void CMidiTimerDll::RegisterCustomMidiOutOpenProc(CUSTOMMIDIOUTOPEN proc) {
    StoreProc(CustomMidiOutOpen, proc);
}

void CMidiTimerDll::RegisterCustomMidiOutCloseProc(CUSTOMMIDIOUTCLOSE proc) {
    StoreProc(CustomMidiOutClose, proc);
}

void CMidiTimerDll::RegisterCustomMidiOutResetProc(CUSTOMMIDIOUTRESET proc) {
    StoreProc(CustomMidiOutReset, proc);
}

void CMidiTimerDll::RegisterCustomMidiOutShortMsgProc(CUSTOMMIDIOUTSHORTMSG proc) {
    StoreProc(CustomMidiOutShortMsg, proc);
}

void CMidiTimerDll::RegisterCustomMidiOutGetVolumeProc(CUSTOMMIDIOUTGETVOLUME proc) {
    StoreProc(CustomMidiOutGetVolume, proc);
}

void CMidiTimerDll::RegisterCustomMidiOutSetVolumeProc(CUSTOMMIDIOUTSETVOLUME proc) {
    StoreProc(CustomMidiOutSetVolume, proc);
}

// The mask goes out first, then the values. With mask 0x0005 and flags 0x0001 the words are
// 0x91000500 and 0x92000100: the masked flag 1 is set and the masked flag 4 cleared.
void CMidiTimerDll::ChangeTimerFlags(unsigned mask, unsigned flags) {
    MidiMessage16(FormatFlagsMessage(0x91, mask), 0);
    MidiMessage16(FormatFlagsMessage(0x92, flags), 0);
}

void CMidiTimerDll::ChangeEchoDevChan(unsigned device, unsigned channel) {
    // Device 2 and channel 3 give slot 0x23 and the word 0x97023000; the low 12 bits stay zero.
    MidiMessage16(FormatMidiDevChanMessage(0x97, FormatDevChan(device, channel), 0), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Message packing

unsigned FormatDevChan(unsigned device, unsigned channel) {
    // Sixteen channel slots per device: device 3, channel 9 gives 0x39. Values out of range wrap,
    // so channel 16 becomes 0 and device 128 becomes 0; the result never exceeds 0x7FF.
    return ((device & 0x7F) << 4) + (channel & 0xF);
}

// Opcode in bits 24 to 31, slot in 12 to 23, value in 0 to 11. The mask after the shift keeps an
// oversized slot out of the opcode. Opcode 0x97, slot 0x39 and value 0x64 give 0x97039064.
unsigned FormatMidiDevChanMessage(unsigned cmd, unsigned devchan, unsigned value) {
    return ((cmd << 24) + ((devchan << 12) & 0xFFF000)) | (value & 0xFFF);
}

// The same layout as FormatMidiDevChanMessage, with the slot built here. It needs no mask, since
// FormatDevChan yields at most 11 bits. Opcode 0x81, device 1, channel 2 and value 100 give
// 0x81012064.
unsigned FormatMidiMessage(unsigned cmd, unsigned device, unsigned channel, unsigned value) {
    return (cmd << 24) | (FormatDevChan(device, channel) << 12) | (value & 0xFFF);
}

// Addresses a whole device, which leaves 16 bits for the value. The device fills bits 16 to 22 and
// bit 23 stays zero: opcode 0x85, device 3 and value 0x1FF give 0x850301FF.
unsigned FormatMidiDeviceMessage(unsigned cmd, unsigned device, unsigned value) {
    return ((cmd << 24) + ((device & 0x7F) << 16)) | (value & 0xFFFF);
}

// No device field: the value has all 24 bits below the opcode, and higher bits are dropped.
unsigned FormatMidiGeneralMessage(unsigned cmd, unsigned value) {
    return (cmd << 24) + (value & 0xFFFFFF);
}

// Carries two slots in the form FormatDevChan returns, the old one above the new. From 0x12 to
// 0x23 gives 0x9C012023.
unsigned FromatChangeDevChanMessage(unsigned from, unsigned to) {
    return 0x9C000000u + ((from << 12) & 0xFFF000) + (to & 0xFFF);
}

// The 16 flag bits sit in bits 8 to 23 and the lowest byte stays zero, unlike the other layouts,
// whose values start at bit 0.
unsigned FormatFlagsMessage(unsigned cmd, unsigned flags) {
    return (cmd << 24) | ((flags & 0xFFFF) << 8);
}

} // namespace nv

extern "C" {

int MidiTimerDllEnterCriticalSection() {
    // Loaded once into a local, so the null test and the Lock call use the same pointer even if
    // the global changes in between. After an answer of 0 the caller holds nothing.
    nv::CCriticalSection* section = nv::g_engineSection.load();
    if (!section)
        return 0;
    return section->Lock();
}

// Each successful entry needs its own exit on the same thread, because the section is recursive
// and is released only by the last one.
int MidiTimerDllExitCriticalSection() {
    nv::CCriticalSection* section = nv::g_engineSection.load();
    if (!section)
        return 0;
    return section->Unlock();
}

int MidiTimerDllTryEnterCriticalSection() {
    nv::CCriticalSection* section = nv::g_engineSection.load();
    if (!section)
        return 0;
    // Goes to the mutex directly so as not to wait. A thread already inside gets 1 as well and
    // then owes one more exit; after 0 it must not call the exit.
    return section->m_pMutex->try_lock() ? 1 : 0;
}
}
