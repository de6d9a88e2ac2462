// The engine's input side: recording into the record buffer, echo of recorded input, MIDI thru, the external
// clock and the synchro start of the timer with the first note played.
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/MIDI/Timer/Timer16.h"
#include "Source/Mac/MacMFC/WinApi/MultimediaTimers.h"

#include <cstdint>

namespace nv {

// Set by StartRecord16 once an input has opened, or at once when no input was asked for;
// StartEcho16 and StopEcho16 leave the input ports alone while it is set.
int bRecording = 0;
// One table serves both recording and plain echo, so StartRecord16 stops a running echo before it
// opens its own ports here.
RtMidiIn* ahInDevs[32] = {};
unsigned dwInDeviceMask = 0;
unsigned long long hRecBuffer = 0;
long long liRecStartTime = 0;
long long liRecEndTime = 0x7FFFFFFF;
// While set, the next data message switches the sound on, starts the timer and fixes
// liTimeRecOffset; the handler then clears it.
int bWaitFirstEvent = 1;
// Subtracted from an input stamp to give its time in the recording: a first stamp of 1200 ms with
// a recording start of 2000 ms gives -800, so that event lands at 2000.
long long liTimeRecOffset = 0;
long long liTimePlayDiffRec = 0;
int bExternClockOn = 0;
unsigned echoOutputDevices = 0;
// The stored masks outlast a recording so that StopRecord16 can bring back the same echo.
unsigned echoStoredOutputDevices = 0;
unsigned echoStoredInputDevices = 0;

namespace {

// The timer period of the last recording start; 0 when none was given (the timer is then not started by input).
unsigned g_recTimerPeriod = 0;
// Set once the end of the current recording has been fed to the input handler.
bool g_recEndFed = false;

int InputDeviceCount() {
    return wNumInDevs < 32 ? wNumInDevs : 32;
}

// MIDI thru: a channel or system message goes to every open engine device of the echo mask. The loop stops at the
// table's end, whatever number of ports and built-in devices is reported.
void SendThru(unsigned long long message) {
    // The status is the low byte; a word without bit 7 there, such as the zero message
    // StartRecord16 feeds in, is not sent on.
    if (echoOutputDevices == 0 || (message & 0x80) == 0)
        return;
    const int slotCount = EngineDeviceSlotCount16();
    for (int slot = 0; slot < slotCount; ++slot) {
        if ((echoOutputDevices >> slot) & 1u)
            SendToDevice16(aDevices[slot], static_cast<unsigned>(message & 0xFFFFFF));
    }
}

void CloseInputPorts() {
    // Iterating by reference lets a closed entry become null in the table itself; StartEcho16
    // skips any input whose entry is still set.
    for (RtMidiIn*& port : ahInDevs) {
        if (!port)
            continue;
        midiInStop(port);
        midiInReset(port);
        midiInClose(port);
        port = nullptr;
    }
}

// Echo of recorded input to the echo device (255: every device of the last enable) on the echo channel (255: the
// message's own).
void EchoRecorded(unsigned message) {
    if (!bSoundOn || !bEchoInput)
        return;
    unsigned out = message & 0xFFFFFF;
    const unsigned status = out & 0xFF;
    // Only channel messages move to the echo channel: 0x93 with bEchoChan 2 goes out as 0x92. In a
    // system message the low four bits belong to the status and must stay.
    if (bEchoChan != 255 && status >= 0x80 && status < 0xF0)
        out = (out & ~0x0Fu) | (bEchoChan & 0x0Fu);
    if (bEchoDev != 255) {
        if (bEchoDev < kEngineDevices)
            SendToDevice16(aDevices[bEchoDev], out);
        return;
    }
    // wNumDevs is 0 when no enable has visited a device: then there is nothing to echo to.
    const int count = wNumDevs < kEngineDevices ? wNumDevs : kEngineDevices;
    for (int slot = 0; slot < count; ++slot)
        SendToDevice16(aDevices[slot], out);
}

} // namespace

RtMidiIn* InjectedInputClient16() {
    // A handle that no port has: it is compared, never followed.
    return reinterpret_cast<RtMidiIn*>(static_cast<std::uintptr_t>(0xFFFF));
}

void midiInputHandler(RtMidiIn* client, unsigned kind, unsigned long long instance, unsigned long long message,
                      unsigned long long time) {
    // StartRecord16 calls this handler with its own lock held, so the lock has to allow nesting on
    // one thread.
    CEngineLock lock;
    const long long now = bExternClock ? liExternClockTime : static_cast<long long>(timeGetTime());
    if (kind == MIM_DATA)
        SendThru(message);
    if (kind == MIM_OPEN) {
        // Input stamps count from the start of the port; this opening time is the base that turns
        // them into engine time when liTimePlayOffset is formed below.
        liTimePlayDiffRec = now;
        return;
    }
    if (kind != MIM_DATA)
        return;

    unsigned m = static_cast<unsigned>(message & 0xFFFFFF);
    const unsigned status = m & 0xFF;
    // System messages steer the engine only under the external clock: 0xF8 runs a timer step and
    // then advances the time, 0xFA restarts from zero, 0xFB resumes where the time stood. All but
    // 0xFC end here.
    if (status >= 0xF0) {
        if (bExternClock) {
            if (status == 0xF8) {
                if (bExternClockOn) {
                    TimerProc16(0, 0, 0x7FFFFFFF, 0, 0);
                    liExternClockTime += dwMsPerClock;
                }
            } else if (status == 0xFA) {
                bExternClockOn = 1;
                liExternClockTime = 0;
                liTimePlayDiffRec = 0;
            } else if (status == 0xFB) {
                bExternClockOn = 1;
            } else if (status == 0xFC) {
                bExternClockOn = 0;
            }
        }
        if (status != 0xFC)
            return;
    }

    const long long stamp = static_cast<long long>(time);
    if (bWaitFirstEvent) {
        EnableSound16(dwDeviceMask);
        if (g_recTimerPeriod)
            StartTimer16(g_recTimerPeriod, dwMsPerStave, dwMsPerBeat, dwMsPerClock, liStartTime, pNotifyWidget,
                         hPlayBuffer, wTimerFlags, dwDeviceMask);
        liTimeRecOffset = bExternClock ? liExternClockTime : stamp - liRecStartTime;
        bWaitFirstEvent = 0;
    }
    liTimePlayOffset = liTimePlayDiffRec + liTimeRecOffset;
    if (!client)
        return;

    // The top byte of a stored word names the input: a note-on 0x645090 from input 2 becomes
    // 0x02645090.
    const unsigned device = static_cast<unsigned>(instance & 0x7F) << 24;
    long long t = (bExternClock ? liExternClockTime : stamp) - liTimeRecOffset;
    // Input past the end is replaced by 0xFC at the end time: with an end of 10000 ms, a note at
    // 10250 is stored as 0xFC at 10000.
    if (t > liRecEndTime) {
        m = 0xFC;
        t = liRecEndTime;
    }
    // The echo comes before the buffer test, so input is heard even when there is no buffer to
    // record into.
    EchoRecorded(m);
    if (!hRecBuffer)
        return;
    const unsigned word = device | m;
    const TIMEDEVENT event{MsToTicks16(t), {word, word}, {0, 0}};
    PutEvent16(hRecBuffer, &event);
    // While the flag is set, further events join the buffer without posting another notice.
    if (!IsPending_WM_INPUTEVENT16(hRecBuffer)) {
        SetPending_WM_INPUTEVENT16(hRecBuffer, 1);
        PostEngineNotice16(&IMidiEngineNotices::OnInputEvent, 0, 0);
    }
}

void midiInputEchoHandler(RtMidiIn*, unsigned kind, unsigned long long, unsigned long long message,
                          unsigned long long) {
    CEngineLock lock;
    // Only data carries a message; the open call's parameter is no MIDI word.
    if (kind == MIM_DATA)
        SendThru(message);
}

int StartRecord16(unsigned period, QWidget* notify, unsigned long long playBuffer, unsigned long long recordBuffer,
                  unsigned startTime, unsigned endTime, int waitForFirst, unsigned inputMask) {
    CEngineLock lock;
    if (bRecording)
        StopRecord16();
    if (echoOutputDevices != 0) {
        const unsigned outputs = echoStoredOutputDevices;
        const unsigned inputs = echoStoredInputDevices;
        // Stopping the echo frees the input ports but clears the output mask; the saved masks are
        // put back so that SendThru keeps its targets and StopRecord16 can restart the echo.
        StopEcho16();
        echoStoredOutputDevices = outputs;
        echoStoredInputDevices = inputs;
        echoOutputDevices = outputs;
    } else {
        echoStoredOutputDevices = 0;
        echoStoredInputDevices = 0;
    }

    liRecStartTime = startTime == 0xFFFFFFFFu ? 0 : TicksToMs16(static_cast<int>(startTime));
    // 0xFFFFFFFF means no end. Other values from 0x7FFFFFFF up are taken as they stand; only
    // smaller ones are converted from ticks.
    if (endTime == 0xFFFFFFFFu)
        liRecEndTime = 0x7FFFFFFF;
    else if (endTime >= 0x7FFFFFFFu)
        liRecEndTime = endTime;
    else
        liRecEndTime = TicksToMs16(endTime);
    g_recEndFed = false;

    bWaitFirstEvent = waitForFirst ? 1 : 0;
    dwInDeviceMask = inputMask;
    g_recTimerPeriod = period;
    pNotifyWidget = notify;
    hPlayBuffer = playBuffer;
    hRecBuffer = recordBuffer;
    liTimePrev = 0;
    LTS_Stamp0 = LTS_Log0 = STL_Stamp0 = STL_Log0 = 0;

    if (CIRCBUFHDR* h = BufferHeader16(recordBuffer)) {
        h->bPendPeriod = 0;
        SetPending_WM_TAKENEVENT16(recordBuffer, 0);
    }

    liTimePlayOffset = -liRecStartTime;
    liTimePlayDiffRec = 0;
    // A first event normally replaces this offset. With the external clock and no waiting it
    // stays, so clock time 0 is recorded at the start time.
    liTimeRecOffset = liTimePlayOffset;

    // Without input ports the recording still counts as begun; the open call is made by hand so
    // that the time base is set.
    if (inputMask == 0) {
        midiInputHandler(nullptr, MIM_OPEN, 0, 0, static_cast<unsigned long long>(timeGetTime()));
        bRecording = 1;
    } else {
        const int inputs = InputDeviceCount();
        for (int j = 0; j < inputs; ++j) {
            // Bit j selects input j here, whereas StartEcho16 reads input j from bit j + 1.
            if (!((inputMask >> j) & 1u))
                continue;
            RtMidiIn* port = nullptr;
            if (midiInOpen(&port, static_cast<unsigned>(j), reinterpret_cast<unsigned long long>(&midiInputHandler),
                           static_cast<unsigned long long>(j), CALLBACK_FUNCTION) == MMSYSERR_NOERROR &&
                port) {
                ahInDevs[j] = port;
                bRecording = 1;
                midiInStart(port);
            }
        }
    }

    if (bRecording && !waitForFirst && !bExternClock) {
        // Not waiting is treated as an immediate first event: a zero message at time 0 runs the
        // start branch and gives an offset of minus the start time. The null client keeps it out
        // of the buffer.
        bWaitFirstEvent = 1;
        midiInputHandler(nullptr, MIM_DATA, 0, 0, 0);
    }
    return bRecording;
}

void StopRecord16() {
    CEngineLock lock;
    if (bRecording) {
        CloseInputPorts();
        // Must be cleared before StartEcho16 is called, which opens no inputs while a recording
        // runs.
        bRecording = 0;
    }
    bExternClockOn = 0;
    if (echoOutputDevices != 0)
        StartEcho16(echoStoredInputDevices, echoStoredOutputDevices);
}

int StartEcho16(unsigned inputMask, unsigned outputMask) {
    CEngineLock lock;
    if (!bRecording && midiInGetNumDevs() > 0) {
        const int inputs = InputDeviceCount();
        // Input j is tested at bit j + 1, so stopping at 31 keeps the shift inside the 32-bit
        // mask.
        for (int j = 0; j < inputs && j < 31; ++j) {
            if (!((inputMask >> (j + 1)) & 1u) || ahInDevs[j])
                continue;
            RtMidiIn* port = nullptr;
            if (midiInOpen(&port, static_cast<unsigned>(j), reinterpret_cast<unsigned long long>(&midiInputEchoHandler),
                           static_cast<unsigned long long>(j), CALLBACK_FUNCTION) == MMSYSERR_NOERROR &&
                port) {
                ahInDevs[j] = port;
                midiInStart(port);
            }
        }
    }
    const int slotCount = EngineDeviceSlotCount16();
    for (int slot = 0; slot < slotCount; ++slot) {
        if (!((outputMask >> slot) & 1u) || aDevices[slot])
            continue;
        OpenEngineDeviceSlot16(slot);
        if (!aDevices[slot])
            return 0;
    }
    echoOutputDevices = outputMask;
    echoStoredOutputDevices = outputMask;
    echoStoredInputDevices = inputMask;
    return 1;
}

int StopEcho16() {
    CEngineLock lock;
    // The open ports belong to the recording, so only the masks are cleared; StopRecord16 then
    // finds no echo to restart.
    if (bRecording) {
        echoOutputDevices = 0;
        echoStoredInputDevices = 0;
        echoStoredOutputDevices = 0;
        return 1;
    }
    CloseInputPorts();
    const int slotCount = EngineDeviceSlotCount16();
    for (int slot = 0; slot < slotCount; ++slot)
        CloseEngineDeviceSlot16(slot);
    echoOutputDevices = 0;
    return 1;
}

void CheckRecordEnd16(long long playTime) {
    if (!bRecording || g_recEndFed || liRecEndTime >= playTime)
        return;
    g_recEndFed = true;
    midiInputHandler(nullptr, MIM_DATA, 0, 0xFC, static_cast<unsigned long long>(liRecEndTime + liTimeRecOffset));
}

} // namespace nv
