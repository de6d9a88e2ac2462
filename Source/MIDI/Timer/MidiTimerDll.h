// The MIDI engine's facade: the one way the rest of the program reaches the engine. It brings the engine up (the
// port manager, the engine's recursive critical section, the tables), forwards each engine operation, keeps the
// registry of the built-in sound devices' output procedures, and packs engine command words.
//
// The names keep the form of a loadable timer library, although everything lives in the program.
#pragma once

#include "Source/MIDI/Timer/Timer16.h"

class QWidget;

namespace nv {

class CCriticalSection;
class CNativeSoundsDevice;

// The output procedures of the built-in sound devices, in the shape of the multimedia MIDI-out calls.
typedef unsigned (*CUSTOMMIDIOUTGETNUMDEVS)();
typedef unsigned (*CUSTOMMIDIOUTGETDEVCAPSA)(unsigned index, tagMIDIOUTCAPSA* caps, unsigned size);
typedef unsigned (*CUSTOMMIDIOUTOPEN)(CNativeSoundsDevice** device, unsigned index, unsigned long long callback,
                                      unsigned long long instance, unsigned flags);
typedef unsigned (*CUSTOMMIDIOUTCLOSE)(CNativeSoundsDevice* device);
typedef unsigned (*CUSTOMMIDIOUTRESET)(CNativeSoundsDevice* device);
typedef unsigned (*CUSTOMMIDIOUTSHORTMSG)(CNativeSoundsDevice* device, unsigned message);
typedef unsigned (*CUSTOMMIDIOUTGETVOLUME)(CNativeSoundsDevice* device, unsigned* volume);
typedef unsigned (*CUSTOMMIDIOUTSETVOLUME)(CNativeSoundsDevice* device, unsigned volume);

// The registry: null until registered.
extern CUSTOMMIDIOUTGETNUMDEVS CustomMidiOutGetNumDevs;
extern CUSTOMMIDIOUTGETDEVCAPSA CustomMidiOutGetDevCapsA;
extern CUSTOMMIDIOUTOPEN CustomMidiOutOpen;
extern CUSTOMMIDIOUTCLOSE CustomMidiOutClose;
extern CUSTOMMIDIOUTRESET CustomMidiOutReset;
extern CUSTOMMIDIOUTSHORTMSG CustomMidiOutShortMsg;
extern CUSTOMMIDIOUTGETVOLUME CustomMidiOutGetVolume;
extern CUSTOMMIDIOUTSETVOLUME CustomMidiOutSetVolume;

// The eight procedures of one set of built-in sound devices.
struct BuiltInDeviceProcs {
    CUSTOMMIDIOUTGETNUMDEVS getNumDevs = nullptr;
    CUSTOMMIDIOUTGETDEVCAPSA getDevCaps = nullptr;
    CUSTOMMIDIOUTOPEN open = nullptr;
    CUSTOMMIDIOUTCLOSE close = nullptr;
    CUSTOMMIDIOUTRESET reset = nullptr;
    CUSTOMMIDIOUTSHORTMSG shortMsg = nullptr;
    CUSTOMMIDIOUTGETVOLUME getVolume = nullptr;
    CUSTOMMIDIOUTSETVOLUME setVolume = nullptr;
};

class CMidiTimerDll {
public:
    // The devices loading registers: the program's own built-in sound devices, unless a test double has put its
    // own in their place (and registered them).
    static void SetBuiltInDeviceProcs(const BuiltInDeviceProcs& procs);
    static BuiltInDeviceProcs ProgramBuiltInDeviceProcs();

    CMidiTimerDll() = default;
    // At the end of the process: deletes the port manager when there is one.
    ~CMidiTimerDll();
    CMidiTimerDll(const CMidiTimerDll&) = delete;
    CMidiTimerDll& operator=(const CMidiTimerDll&) = delete;

    // Makes the port manager and loads the engine; false (the manager deleted again) when either fails.
    static bool LoadTimerLibrary(QWidget* notify);
    // Makes the critical section (once) and initialises the engine's tables; true when that succeeded.
    static bool LoadDLL(void* ignored, QWidget* notify);
    // Initialises the engine's tables and keeps the notify widget; 1.
    static int InitializeDll(QWidget* notify);
    // Deletes the critical section; answers whether the engine's own unloading succeeded, which it never does.
    static bool UnloadDLL(void* ignored);
    static int BeforeFreeDll();

    static int EnterCriticalSection();
    static int ExitCriticalSection();
    static int TryEnterCriticalSection();

    static unsigned SetTimerData(unsigned period, unsigned msPerStave, unsigned msPerBeat, unsigned msPerClock,
                                 long long startTime, QWidget* notify, unsigned long long playBuffer,
                                 unsigned short timerFlags, unsigned deviceMask);
    static unsigned StartTimer(unsigned period, unsigned msPerStave, unsigned msPerBeat, unsigned msPerClock,
                               long long startTime, QWidget* notify, unsigned long long playBuffer,
                               unsigned short timerFlags, unsigned deviceMask);
    static void StopTimer();
    static void EnableSound(unsigned deviceMask);
    static void DisableSound();
    static void StartNote(unsigned pitch, unsigned velocity, unsigned channel, unsigned device);
    static void StopNote(unsigned pitch, unsigned channel, unsigned device);
    static void AllNotesOff();
    static void MidiMessage(unsigned message, unsigned value);
    static void GoToTime(long long time, QWidget* notify, unsigned long long buffer, int reset);
    static int StartRecord(unsigned period, QWidget* notify, unsigned long long playBuffer,
                           unsigned long long recordBuffer, unsigned startTime, unsigned endTime, int waitForFirst,
                           unsigned inputMask);
    static void StopRecord();
    // Whether the engine answered 1.
    static bool StartEcho(unsigned inputMask, unsigned outputMask);
    static bool StopEcho();

    static unsigned long long AllocCircularBuffer(unsigned size);
    static void ClearCircularBuffer(unsigned long long buffer);
    static void FreeCircularBuffer(unsigned long long buffer);
    static int IsBufFull(unsigned long long buffer);
    static int IsBufEmpty(unsigned long long buffer);
    static void PutEvent(unsigned long long buffer, const TIMEDEVENT* event);
    static int GetEvent(unsigned long long buffer, TIMEDEVENT* event);
    static unsigned GetNextTime(unsigned long long buffer, TIMEDEVENT* event);
    static unsigned GetLastPutTime(unsigned long long buffer);
    static TIMEDEVENT* GetLastPutEvent(unsigned long long buffer, TIMEDEVENT* event);
    static void ChangeDir(unsigned long long buffer);
    static long long CBufGetDir(unsigned long long buffer);
    static void CBufSetDir(unsigned long long buffer, long long direction);
    static int IsPending_WM_BUFFEREMPTY(unsigned long long buffer);
    static int IsPending_WM_PERIOD(unsigned long long buffer);
    static int IsPending_WM_TAKENEVENT(unsigned long long buffer);
    static int IsPending_WM_INPUTEVENT(unsigned long long buffer);
    static void SetPending_WM_BUFFEREMPTY(unsigned long long buffer, int value);
    static void SetPending_WM_PERIOD(unsigned long long buffer, int value);
    static void SetPending_WM_TAKENEVENT(unsigned long long buffer, int on);
    static void SetPending_WM_INPUTEVENT(unsigned long long buffer, int value);

    static unsigned MidiOutGetNumDevs();
    static unsigned MidiOutGetDevCapsA(unsigned index, tagMIDIOUTCAPSA* caps, unsigned size);
    static unsigned MidiOutOpen(OUTDEVREC** out, unsigned index, unsigned long long callback,
                                unsigned long long instance, unsigned flags);
    static unsigned MidiOutClose(OUTDEVREC* device);
    static unsigned MidiOutReset(OUTDEVREC* device);
    static unsigned MidiOutShortMsg(OUTDEVREC* device, unsigned message);
    static unsigned MidiOutGetVolume(OUTDEVREC* device, unsigned* volume);
    static unsigned MidiOutSetVolume(OUTDEVREC* device, unsigned volume);

    static void RegisterCustomMidiOutGetNumDevsProc(CUSTOMMIDIOUTGETNUMDEVS proc);
    static void RegisterCustomMidiOutGetDevCapsAProc(CUSTOMMIDIOUTGETDEVCAPSA proc);
    static void RegisterCustomMidiOutOpenProc(CUSTOMMIDIOUTOPEN proc);
    static void RegisterCustomMidiOutCloseProc(CUSTOMMIDIOUTCLOSE proc);
    static void RegisterCustomMidiOutResetProc(CUSTOMMIDIOUTRESET proc);
    static void RegisterCustomMidiOutShortMsgProc(CUSTOMMIDIOUTSHORTMSG proc);
    static void RegisterCustomMidiOutGetVolumeProc(CUSTOMMIDIOUTGETVOLUME proc);
    static void RegisterCustomMidiOutSetVolumeProc(CUSTOMMIDIOUTSETVOLUME proc);

    // Sends 0x91 with the mask and 0x92 with the flags: the timer flags of the mask take the given values.
    static void ChangeTimerFlags(unsigned mask, unsigned flags);
    // Sends 0x97 with the channel slot of the device and channel: the echo target of recorded input.
    static void ChangeEchoDevChan(unsigned device, unsigned channel);

    // The engine's critical section; null until the engine is loaded.
    static CCriticalSection* sm_section;
};

// The one facade object: its destructor, at the end of the process, deletes the port manager.
extern CMidiTimerDll MidiDLL;

// Message packing. "cmd" is an engine opcode (0x81 to 0x9E).
unsigned FormatDevChan(unsigned device, unsigned channel);
unsigned FormatMidiDevChanMessage(unsigned cmd, unsigned devchan, unsigned value);
unsigned FormatMidiMessage(unsigned cmd, unsigned device, unsigned channel, unsigned value);
unsigned FormatMidiDeviceMessage(unsigned cmd, unsigned device, unsigned value);
unsigned FormatMidiGeneralMessage(unsigned cmd, unsigned value);
unsigned FromatChangeDevChanMessage(unsigned from, unsigned to);
unsigned FormatFlagsMessage(unsigned cmd, unsigned flags);

} // namespace nv

// The engine's lock, for code outside the engine that makes several engine calls as one: 1 when entered (or left),
// 0 without a loaded engine or, for the try, while another thread holds it.
extern "C" {
int MidiTimerDllEnterCriticalSection();
int MidiTimerDllExitCriticalSection();
int MidiTimerDllTryEnterCriticalSection();
}
