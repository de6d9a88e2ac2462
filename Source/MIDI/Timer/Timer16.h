// The MIDI engine: timed events in bidirectional circular buffers, a periodic timer step that sends the events due
// to up to 32 output devices, the engine commands that move its tempo map and set its tables, and the notices it
// posts to the user-interface thread.
//
// The engine has no object of its own: its state is the process-wide variables below, guarded by the one recursive
// critical section of the facade (CMidiTimerDll). Every function takes that section (recursively) for its whole
// run; the timer step only tries it and skips a tick when another thread holds it. The rest of the system reaches
// the engine through the facade.
//
// A message word with bit 31 clear is a MIDI short message for the engine device in bits 24-30 (status in bits 0-7,
// data in 8-15 and 16-23); with bit 31 set it is an engine command with its opcode in bits 24-31. Engine device 0
// is a placeholder that sends nothing, devices 1 to C the C built-in sound devices of the custom procedures, and
// the devices after them the MIDI output ports, up to device 31.
#pragma once

#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"

class QWidget;

namespace nv {

class CNativeSoundsDevice;

// ---------------------------------------------------------------------------------------------------------------
// Timed events and their buffers

// One event of a buffer: its time in ticks, the message played forward and the one played backward, and for each
// direction a value handed back with the taken-event notice.
struct TIMEDEVENT {
    long long liTime;
    unsigned dwMsg[2];
    unsigned long long dwData[2];
};
static_assert(sizeof(TIMEDEVENT) == 32, "a timed event is 32 bytes");

// The time-base marker: taking it makes the play time its time, runs the buffer forward and clears the tempo map.
constexpr unsigned kTimeBaseMarker = 0x80000000u;

struct CIRCBUFHDR {
    unsigned short wFull;  // 1 when the last put was refused
    unsigned dwSize;       // capacity in events
    unsigned dwCount;      // slots counted as used (the first event of an empty buffer counts twice)
    TIMEDEVENT* lpFirst;   // the event array
    TIMEDEVENT* lpLimit;   // one past its end
    TIMEDEVENT* lpHead;    // slot of the next forward put
    TIMEDEVENT* lpTail;    // slot of the next backward put
    TIMEDEVENT* lpCurrent; // slot of the last taken event, null before the first take
    unsigned dwAheadMax;   // most events waiting ahead of the read position: size / 4
    unsigned dwBehindMax;  // most events kept behind it: size / 3
    unsigned dwBefore;     // events from the tail up to and including the read position
    unsigned dwAfter;      // events after the read position up to the head
    long long lDir;        // > 0 forward, < 0 backward, 0 halted
    int bPendBufferEmpty;
    int bPendPeriod;
    int bPendTakenEvent;
    int bPendInputEvent;
    long long lTakenCount; // taken-event notices outstanding
    void* hHdrMem;
    void* hEvtMem;
};

// A buffer is named by the address of its header; 0 is no buffer.
unsigned long long AllocCircularBuffer16(unsigned size);
void ClearCircularBuffer16(unsigned long long buffer);
void FreeCircularBuffer16(unsigned long long buffer);
void PutEvent16(unsigned long long buffer, const TIMEDEVENT* event);
// 1 when an event was taken into *event, 0 otherwise.
int GetEvent16(unsigned long long buffer, TIMEDEVENT* event);
// The next event's time in milliseconds (copied out when event is given); 0xFFFFFFFF when none waits.
unsigned GetNextTime16(unsigned long long buffer, TIMEDEVENT* event);
unsigned GetLastPutTime16(unsigned long long buffer);
TIMEDEVENT* GetLastPutEvent16(unsigned long long buffer, TIMEDEVENT* event);
int IsBufFull16(unsigned long long buffer);
int IsBufEmpty16(unsigned long long buffer);
void ChangeDir16(unsigned long long buffer);
long long CBufGetDir16(unsigned long long buffer);
void CBufSetDir16(unsigned long long buffer, long long direction);
int IsPending_WM_BUFFEREMPTY16(unsigned long long buffer);
int IsPending_WM_PERIOD16(unsigned long long buffer);
int IsPending_WM_TAKENEVENT16(unsigned long long buffer);
int IsPending_WM_INPUTEVENT16(unsigned long long buffer);
void SetPending_WM_BUFFEREMPTY16(unsigned long long buffer, int value);
void SetPending_WM_PERIOD16(unsigned long long buffer, int value);
void SetPending_WM_INPUTEVENT16(unsigned long long buffer, int value);
// Counts one taken-event notice in (on) or out (off).
void SetPending_WM_TAKENEVENT16(unsigned long long buffer, int on);

// ---------------------------------------------------------------------------------------------------------------
// The timer

unsigned StartTimer16(unsigned period, unsigned msPerStave, unsigned msPerBeat, unsigned msPerClock,
                      long long startTime, QWidget* notify, unsigned long long playBuffer, unsigned short timerFlags,
                      unsigned deviceMask);
unsigned SetTimerData16(unsigned period, unsigned msPerStave, unsigned msPerBeat, unsigned msPerClock,
                        long long startTime, QWidget* notify, unsigned long long playBuffer, unsigned short timerFlags,
                        unsigned deviceMask);
void StopTimer16();
// One timer step. The platform timer passes itself as timer and 0x7FFFFFFF as time (the play time then comes from
// the clock); any other time is the play time in milliseconds. Without a timer object every event ahead is sent.
void TimerProc16(unsigned long timer, unsigned message, unsigned time, unsigned reserved1, unsigned reserved2);
// Sends every event ahead in the buffer at once at the given tick time.
void GoToTime16(long long time, QWidget* notify, unsigned long long buffer, int reset);

// The milliseconds of a tick time and the ticks of a play time, by the engine's tempo map.
long long TicksToMs16(long long ticks);
long long MsToTicks16(long long ms);

// ---------------------------------------------------------------------------------------------------------------
// Output devices

// A device of the table: a placeholder (0), a MIDI output port (1) or a built-in sound device (2).
struct OUTDEVREC {
    int nType;
    void* hDev; // the port's output client (RtMidiOut) or the built-in device (CNativeSoundsDevice)
};

struct DEVVOLREC {
    unsigned dwOrigVolume; // the device's own volume as read when it was opened
    unsigned short wLeft;  // the volume asked for, 0xFFFF full
    unsigned short wRight;
    int nVelPercent; // -1 no scaling, -2 the device applies the volume, 0 to 100 velocities scaled
};

constexpr int kEngineDevices = 32;
constexpr int kEngineChannelSlots = kEngineDevices * 16;

void EnableSound16(unsigned deviceMask);
void DisableSound16();
void AllNotesOff16();
void StartNote16(unsigned pitch, unsigned velocity, unsigned channel, unsigned device);
void StopNote16(unsigned pitch, unsigned channel, unsigned device);

// Output devices by list index: the built-in devices first, then the ports (at most up to engine device 31).
unsigned MidiOutGetNumDevs16();
unsigned MidiOutGetDevCapsA16(unsigned index, tagMIDIOUTCAPSA* caps, unsigned size);
unsigned MidiOutOpen16(OUTDEVREC** out, unsigned index, unsigned long long callback, unsigned long long instance,
                       unsigned flags);
unsigned MidiOutClose16(OUTDEVREC* device);
unsigned MidiOutReset16(OUTDEVREC* device);
unsigned MidiOutShortMsg16(OUTDEVREC* device, unsigned message);
unsigned MidiOutGetVolume16(OUTDEVREC* device, unsigned* volume);
unsigned MidiOutSetVolume16(OUTDEVREC* device, unsigned volume);

// ---------------------------------------------------------------------------------------------------------------
// Engine commands and direct messages

// A short message goes at once to its device (value: a device mask to enable); a command word runs the command
// (value: its time for tempo commands, a device mask for 0x99 and 0x9A).
void MidiMessage16(unsigned message, unsigned value);

// Kinds of the OnEventData notice.
constexpr unsigned long long kEventDataTempo = 0x100;
constexpr unsigned long long kEventDataTimeSignature = 0x200;

// ---------------------------------------------------------------------------------------------------------------
// Input, echo and recording

// Opens the input ports of the mask for recording (none with mask 0, which still starts, times and stops a
// recording: input then comes only through engine command 0x9E). Times in ticks, 0xFFFFFFFF for none. With
// waitForFirst 0 the timer starts at once; otherwise the first channel message starts it. 1 when a recording is
// open.
int StartRecord16(unsigned period, QWidget* notify, unsigned long long playBuffer, unsigned long long recordBuffer,
                  unsigned startTime, unsigned endTime, int waitForFirst, unsigned inputMask);
// Closes the input ports, ends the recording and brings back the echo that ran before it.
void StopRecord16();
// Opens the input ports of the mask (bit j + 1 for input j) for echo and the output devices of the mask; 1, or 0
// when an output device does not open.
int StartEcho16(unsigned inputMask, unsigned outputMask);
int StopEcho16();
// The input procedures, in the shape the port manager calls: (client, kind MIM_OPEN or MIM_DATA, instance = input
// device index, packed short message, time stamp in milliseconds). A null client records nothing.
void midiInputHandler(RtMidiIn* client, unsigned kind, unsigned long long instance, unsigned long long message,
                      unsigned long long time);
void midiInputEchoHandler(RtMidiIn* client, unsigned kind, unsigned long long instance, unsigned long long message,
                          unsigned long long time);
// The client that injected input (engine command 0x9E) comes from: no port, but recorded like one.
RtMidiIn* InjectedInputClient16();
// The timer step's part of recording: past the recording end, the end is fed to the input handler once.
void CheckRecordEnd16(long long playTime);

// ---------------------------------------------------------------------------------------------------------------
// Notices

// Receives the engine's notices on the user-interface thread. The playback window installs itself here. A notice
// crosses as a posted task that looks the receiver up when it runs, so one that arrives after the receiver has gone
// does nothing.
class IMidiEngineNotices {
public:
    virtual ~IMidiEngineNotices() = default;
    virtual long long OnPeriod(unsigned long long unused, long long ticks) = 0;
    virtual long long OnTakenEvent(unsigned long long ticks, long long data) = 0;
    virtual long long OnBufferEmpty(unsigned long long unused, long long unused2) = 0;
    virtual long long OnInputEvent(unsigned long long unused, long long unused2) = 0;
    virtual long long OnEventTime(unsigned long long unused, long long ticks) = 0;
    virtual long long OnEventData(unsigned long long kind, long long value) = 0;
};

// On the user-interface thread: the receiver of the notices, or null.
void SetMidiEngineNotices(IMidiEngineNotices* receiver);
IMidiEngineNotices* GetMidiEngineNotices();

// ---------------------------------------------------------------------------------------------------------------
// Life cycle

int InitializeDll16(QWidget* notify);
int DllEntryPoint();
int _WEP(int code);
int BeforeFreeDll16();

// ---------------------------------------------------------------------------------------------------------------
// Engine variables (under the engine's critical section)

extern int timerstatus16;
extern unsigned uTimerPeriod;
extern unsigned long hTimer;
extern unsigned dwMsPerStave;
extern unsigned dwMsPerBeat;
extern unsigned dwMsPerClock;
extern long long liStartTime;
extern unsigned short wTimerFlags;
extern unsigned short wTimerFlagsToBeChanged;
extern QWidget* pNotifyWidget;
extern unsigned long long hPlayBuffer;
extern long long liTimePlayOffset;
extern long long liTimePrev;
extern unsigned long long dwNumPeriods;
extern long long liTimeOfNextStave;
extern long long liTimeOfNextBeat;
extern long long liTimeOfLastMetro;
extern int bExternClock;
extern int bMetrOn;
extern int bMetrHiPlaying;
extern int bMetrLoPlaying;
extern unsigned nMetrDevice;
extern unsigned char bMetrChannel;
extern unsigned char bMetrPriPitch;
extern unsigned char bMetrSecPitch;
extern unsigned char bMetrPriVol;
extern unsigned char bMetrSecVol;
extern unsigned char bMetrLeadIn;
extern unsigned dwHiHat;
extern unsigned dwLoHat;
extern unsigned dwHiOff;
extern unsigned dwLoOff;
extern long long LTS_Stamp0;
extern long long LTS_Log0;
extern long long STL_Stamp0;
extern long long STL_Log0;
extern unsigned short wTicksPerSecond;
extern unsigned short wTicksPerNote;
extern unsigned dwMicrosPerNote;
extern unsigned dwFermata;
extern unsigned dwTempoMul;
extern unsigned dwTempoDiv;
extern unsigned short wTimeSignNumer;
extern unsigned short wTimeSignDenom;
extern unsigned short wTicksPerStave;
extern int isSMPTE;
extern int bSkipTempo;
extern int bEchoInput;
extern unsigned char bEchoDev;
extern unsigned char bEchoChan;
extern unsigned short wNumInDevs;
extern long long liExternClockTime;
extern int bRecording;
extern RtMidiIn* ahInDevs[32];
extern unsigned dwInDeviceMask;
extern unsigned long long hRecBuffer;
extern long long liRecStartTime;
extern long long liRecEndTime;
extern int bWaitFirstEvent;
extern long long liTimeRecOffset;
extern long long liTimePlayDiffRec;
extern int bExternClockOn;
extern unsigned echoOutputDevices;
extern unsigned echoStoredOutputDevices;
extern unsigned echoStoredInputDevices;

extern unsigned dwDeviceMask;
extern unsigned short wNumDevs;
extern int bSoundOn;
extern OUTDEVREC* aDevices[kEngineDevices];
extern DEVVOLREC DevVol[kEngineDevices];
extern unsigned ChanNotesOn[kEngineChannelSlots][4];
extern unsigned char ChanNumOn[kEngineChannelSlots];
extern unsigned char ChanFlags[kEngineChannelSlots];
extern signed char ChanTrans[kEngineChannelSlots];
extern signed char GlobTrans;

// ---------------------------------------------------------------------------------------------------------------
// Shared by the engine's files

// Holds the engine's critical section for a scope (nothing before the engine is loaded).
class CEngineLock {
public:
    CEngineLock();
    ~CEngineLock();
    CEngineLock(const CEngineLock&) = delete;
    CEngineLock& operator=(const CEngineLock&) = delete;

private:
    int m_locked;
};

// The clock of the engine in milliseconds: the external clock's time when it drives the engine, otherwise the
// platform's monotonic clock.
long long EngineNow16();
// Rebuilds the four click messages from the click channel, pitches and velocities.
void RebuildClicks16();
// Sounds every note off and clears the channels' notes, flags and transpositions, the devices' volumes, the
// global transposition and the tempo skip: what a reset command and loading the engine both start from.
void ResetEngineState16();
// Sends the note-off of the click that sounds on the click device, and clears both click flags.
void StopClick16();
// Sets the left or right volume of engine device slot (below 32); a device that does not take it gets its
// velocities scaled instead.
void SetDeviceVolume16(int slot, bool left, unsigned short value);
// Opens (or closes) one engine device slot as enabling does: 0 the placeholder, then the built-in devices and the
// ports. Slots outside the table are ignored.
void OpenEngineDeviceSlot16(int slot);
void CloseEngineDeviceSlot16(int slot);
// The engine device slots that exist: the placeholder, the built-in devices and the ports, at most the table.
int EngineDeviceSlotCount16();
// Sends a message word to a device record (nothing for a placeholder or an empty record).
void SendToDevice16(OUTDEVREC* device, unsigned message);
// Posts a notice to the receiver on the user-interface thread.
void PostEngineNotice16(long long (IMidiEngineNotices::*handler)(unsigned long long, long long), unsigned long long a,
                        long long b);
// Copies out the event GetEvent16 would take next; false when there is none.
bool PeekNextEvent16(unsigned long long buffer, TIMEDEVENT* event);
// The header of a buffer handle.
inline CIRCBUFHDR* BufferHeader16(unsigned long long buffer) {
    return reinterpret_cast<CIRCBUFHDR*>(buffer);
}

} // namespace nv
