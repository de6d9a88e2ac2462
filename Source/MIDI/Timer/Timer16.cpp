// The engine's timer: the play time, the metronome, the events due, and the notices to the user-interface thread.
#include "Source/MIDI/Timer/Timer16.h"

#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WinApi/MultimediaTimers.h"

#include <atomic>

namespace nv {

// 1 while the engine counts as running, 0 when stopped. With the external clock it is 1 although
// hTimer stays 0, so test this variable and not hTimer to learn whether play is on.
int timerstatus16 = 0;
unsigned uTimerPeriod = 0;
unsigned long hTimer = 0;
unsigned dwMsPerStave = 0;
unsigned dwMsPerBeat = 0;
unsigned dwMsPerClock = 0;
long long liStartTime = 0;
// Bits read here: 1 selects the external clock, 2 the accented click on each stave, 4 the beat
// click, and 0x40 the input echo, which only SetTimerData16 evaluates.
unsigned short wTimerFlags = 0;
unsigned short wTimerFlagsToBeChanged = 0;
QWidget* pNotifyWidget = nullptr;
unsigned long long hPlayBuffer = 0;
// The play time is EngineNow16() minus this offset; moving the play position means changing the
// offset, not the clock.
long long liTimePlayOffset = 0;
long long liTimePrev = 0;
unsigned long long dwNumPeriods = 0;
long long liTimeOfNextStave = 0;
long long liTimeOfNextBeat = 0;
// Starts well below 0 so that a first click near play time 0 passes the minimum-distance test in
// StepMetronome.
long long liTimeOfLastMetro = -1000;
int bExternClock = 0;
int bMetrOn = 0;
int bMetrHiPlaying = 0;
int bMetrLoPlaying = 0;
unsigned nMetrDevice = 0;
unsigned char bMetrChannel = 9;
unsigned char bMetrPriPitch = 42;
unsigned char bMetrSecPitch = 42;
unsigned char bMetrPriVol = 120;
unsigned char bMetrSecVol = 90;
unsigned char bMetrLeadIn = 2;
unsigned dwHiHat = 0;
unsigned dwLoHat = 0;
unsigned dwHiOff = 0;
unsigned dwLoOff = 0;
// Anchor of the ticks-to-milliseconds map: tick LTS_Log0 falls on millisecond LTS_Stamp0. The STL
// pair anchors the opposite direction, and the timer code clears all four together so that the two
// maps agree.
long long LTS_Stamp0 = 0;
long long LTS_Log0 = 0;
long long STL_Stamp0 = 0;
long long STL_Log0 = 0;
unsigned short wTicksPerSecond = 96;
unsigned short wTicksPerNote = 96;
unsigned dwMicrosPerNote = 1000;
unsigned dwFermata = 1;
unsigned dwTempoMul = 1;
unsigned dwTempoDiv = 1;
unsigned short wTimeSignNumer = 4;
unsigned short wTimeSignDenom = 4;
unsigned short wTicksPerStave = 96;
int isSMPTE = 0;
int bSkipTempo = 0;
int bEchoInput = 0;
unsigned char bEchoDev = 255;
unsigned char bEchoChan = 255;
unsigned short wNumInDevs = 0;
long long liExternClockTime = 0;

namespace {

// Set while a step runs: with the lock held, only a call from inside a step can find it set.
bool g_inTimerStep = false;
// The ticks of the last period notice.
long long g_lastPeriodTicks = 0;

// Atomic because it is set and read without the engine's lock.
std::atomic<IMidiEngineNotices*> g_notices{nullptr};

unsigned ClampedTimerPeriod(unsigned period) {
    // The platform's range is asked for once: it does not change while the program runs.
    static const timecaps_tag caps = [] {
        // These limits stay in force if the query does not fill the structure.
        timecaps_tag c{10, 0xFFFFFFFFu};
        timeGetDevCaps(&c, sizeof(c));
        return c;
    }();
    if (period < caps.wPeriodMin)
        return caps.wPeriodMin;
    if (period > caps.wPeriodMax)
        return caps.wPeriodMax;
    return period;
}

// The caller holds the engine's lock. timeEndPeriod must get the same period that timeBeginPeriod
// got, so StartTimer16 calls this before it stores a new uTimerPeriod.
void KillPlatformTimer() {
    if (hTimer)
        timeKillEvent(hTimer);
    timeEndPeriod(uTimerPeriod);
    timerstatus16 = 0;
    hTimer = 0;
}

// The start values that StartTimer16 and SetTimerData16 share.
void StoreTimerData(unsigned period, unsigned msPerStave, unsigned msPerBeat, unsigned msPerClock, long long startTime,
                    QWidget* notify, unsigned long long playBuffer, unsigned short timerFlags) {
    dwMsPerClock = msPerClock;
    wTimerFlags = timerFlags;
    bExternClock = (timerFlags & 1) ? 1 : 0;
    bMetrOn = (timerFlags & 6) ? 1 : 0;
    bMetrHiPlaying = 0;
    bMetrLoPlaying = 0;
    RebuildClicks16();
    hPlayBuffer = playBuffer;
    uTimerPeriod = period;
    dwMsPerStave = msPerStave;
    dwMsPerBeat = msPerBeat;
    liStartTime = startTime;
    pNotifyWidget = notify;
}

// Moves a pending click to lie at or after t, by whole lengths, and no more than one length after it.
long long AlignClick(long long next, long long t, long long length) {
    if (length <= 0)
        return next;
    if (next < t)
        return next + (t - next + length - 1) / length * length;
    if (next - t > length)
        return t + (next - t) % length;
    return next;
}

// The index is checked before the table is read, because nMetrDevice is a free number and not
// bound to the table's size.
bool ClickDeviceOpen() {
    return nMetrDevice < static_cast<unsigned>(kEngineDevices) && aDevices[nMetrDevice];
}

// The metronome of one step: a click is due when its time lies before the directed play time.
void StepMetronome(long long T, long long S, long long dir) {
    // Clicks are at least 5 ms apart.
    const long long sinceLast = T - liTimeOfLastMetro;
    // Both sides carry the direction's sign; with direction 0 this compares 0 < 0, so a halted
    // buffer gives no clicks.
    if (!(dir * liTimeOfNextBeat < S) || (sinceLast <= 4 && sinceLast >= -4))
        return;
    if (dir * liTimeOfNextStave < S) {
        // The beat is set from the stave and not from the previous beat, so rounding in the beat
        // length cannot build up across staves. With 500 ms beats and 2000 ms staves, a stave at
        // 4000 puts the next beat at 4500 and the next stave at 6000. The beat must be computed
        // before the stave time moves on.
        liTimeOfNextBeat = liTimeOfNextStave + dwMsPerBeat;
        liTimeOfNextStave += dwMsPerStave;
        if (bSoundOn && bMetrOn && ClickDeviceOpen()) {
            StopClick16();
            // Without flag 2 only flag 4 can have set bMetrOn, so the stave then gets the plain
            // beat click.
            if (wTimerFlags & 2) {
                SendToDevice16(aDevices[nMetrDevice], dwHiHat);
                bMetrHiPlaying = 1;
            } else {
                SendToDevice16(aDevices[nMetrDevice], dwLoHat);
                bMetrLoPlaying = 1;
            }
            liTimeOfLastMetro = T;
        }
    } else {
        // The beat moves on even when no click sounds, so that muting does not disturb the grid.
        // One step advances by one beat at most.
        liTimeOfNextBeat += dwMsPerBeat;
        if (bSoundOn && (wTimerFlags & 4) && ClickDeviceOpen()) {
            StopClick16();
            SendToDevice16(aDevices[nMetrDevice], dwLoHat);
            bMetrLoPlaying = 1;
            liTimeOfLastMetro = T;
        }
    }
}

// Plays a MIDI message of a taken event: transposed, velocity-scaled, entered in the note table, filtered.
void PlayTakenMessage(unsigned m) {
    const unsigned device = (m >> 24) & 0x7F;
    // The tables hold 32 devices: a message for a higher number has nowhere to go.
    if (device >= static_cast<unsigned>(kEngineDevices))
        return;
    // Sixteen channels per device: device 3, channel 9 is slot 57. The channel tables all use this
    // index.
    const unsigned slot = device * 16 + (m & 0x0F);
    const unsigned status = m & 0xF0;
    if (status == 0x80 || status == 0x90) {
        int pitch = static_cast<int>((m >> 8) & 0xFF);
        if (pitch == 0)
            return;
        const int transposition = ChanTrans[slot] + GlobTrans;
        pitch += transposition;
        // The note table covers pitches 0 to 127: a note transposed (or given) outside them is not played.
        if (pitch < 0 || pitch > 127)
            return;
        m = (m & ~0xFF00u) | (static_cast<unsigned>(pitch) << 8);
        // Negative values mean that velocities stay as they are. Otherwise the product is cut to a
        // whole number: 50 percent of 101 gives 50.
        if (DevVol[device].nVelPercent >= 0) {
            unsigned velocity = (m >> 16) & 0xFF;
            velocity = static_cast<unsigned>(DevVol[device].nVelPercent) * velocity / 100;
            if (velocity > 127)
                velocity = 127;
            m = (m & ~0xFF0000u) | (velocity << 16);
        }
        // Four words of 32 bits hold one channel's pitches: pitch 60 is bit 28 of word 1. The
        // transposed pitch is recorded, which is the one the device hears.
        unsigned& word = ChanNotesOn[slot][pitch / 32];
        const unsigned bit = 1u << (pitch % 32);
        if (status == 0x90) {
            // The count changes only when the bit changes, so a repeated note-on or a stray
            // note-off leaves ChanNumOn equal to the number of set bits.
            if (!(word & bit)) {
                word |= bit;
                ++ChanNumOn[slot];
            }
        } else if (word & bit) {
            word &= ~bit;
            --ChanNumOn[slot];
        }
    }
    // The note table is already updated here, so it also covers notes that an empty device slot or
    // a channel filter holds back.
    OUTDEVREC* target = aDevices[device];
    if (!target)
        return;
    const unsigned flags = ChanFlags[slot];
    const unsigned controller = (m >> 8) & 0xFF;
    // Flag 0x80 mutes the whole channel, 1 holds back program changes, 2 volume (controller 7) and
    // 4 pan (controller 10).
    if ((flags & 0x80) || ((flags & 1) && status == 0xC0) || ((flags & 2) && status == 0xB0 && controller == 7) ||
        ((flags & 4) && status == 0xB0 && controller == 10))
        return;
    SendToDevice16(target, m);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Shared helpers

CEngineLock::CEngineLock() : m_locked(MidiTimerDllEnterCriticalSection()) {}

CEngineLock::~CEngineLock() {
    // Leaves only what the constructor entered, which keeps the recursive section's count
    // balanced.
    if (m_locked)
        MidiTimerDllExitCriticalSection();
}

long long EngineNow16() {
    return bExternClock ? liExternClockTime : static_cast<long long>(timeGetTime());
}

// At 96 ticks per second and cleared anchors, tick 48 gives 48 * 1000 / 96 = 500 ms. A rate of 0
// is taken as 1 to avoid dividing by zero.
long long TicksToMs16(long long ticks) {
    const long long rate = wTicksPerSecond ? wTicksPerSecond : 1;
    return LTS_Stamp0 + (ticks - LTS_Log0) * 1000 / rate;
}

// The added 500 rounds to the nearest tick for times from the anchor on: at 96 ticks per second 5
// ms gives 980 / 1000 = 0 and 6 ms gives 1076 / 1000 = 1.
long long MsToTicks16(long long ms) {
    return ((ms - STL_Stamp0) * wTicksPerSecond + 500) / 1000 + STL_Log0;
}

// Packs status and channel, pitch and velocity into one word: channel 9, pitch 42 and velocity 120
// give 0x782A99, with 0x2A89 as its note-off. Call it after changing any of these settings, since
// the clicks are sent from the stored words.
void RebuildClicks16() {
    dwHiHat =
        bMetrChannel | 0x90u | (static_cast<unsigned>(bMetrPriPitch) << 8) | (static_cast<unsigned>(bMetrPriVol) << 16);
    dwLoHat =
        bMetrChannel | 0x90u | (static_cast<unsigned>(bMetrSecPitch) << 8) | (static_cast<unsigned>(bMetrSecVol) << 16);
    dwHiOff = bMetrChannel | 0x80u | (static_cast<unsigned>(bMetrPriPitch) << 8);
    dwLoOff = bMetrChannel | 0x80u | (static_cast<unsigned>(bMetrSecPitch) << 8);
}

void StopClick16() {
    if (ClickDeviceOpen()) {
        // At most one flag is set, because StepMetronome stops the old click before it starts
        // another.
        if (bMetrLoPlaying)
            SendToDevice16(aDevices[nMetrDevice], dwLoOff);
        else if (bMetrHiPlaying)
            SendToDevice16(aDevices[nMetrDevice], dwHiOff);
    }
    bMetrHiPlaying = 0;
    bMetrLoPlaying = 0;
}

void PostEngineNotice16(long long (IMidiEngineNotices::*handler)(unsigned long long, long long), unsigned long long a,
                        long long b) {
    NVQtPostTask([handler, a, b] {
        // One load serves both the test and the call, so the pointer cannot become null between
        // them.
        if (IMidiEngineNotices* receiver = g_notices.load())
            (receiver->*handler)(a, b);
    });
}

void SetMidiEngineNotices(IMidiEngineNotices* receiver) {
    g_notices.store(receiver);
}

IMidiEngineNotices* GetMidiEngineNotices() {
    return g_notices.load();
}

// ---------------------------------------------------------------------------------------------------------------
// The timer

unsigned StartTimer16(unsigned period, unsigned msPerStave, unsigned msPerBeat, unsigned msPerClock,
                      long long startTime, QWidget* notify, unsigned long long playBuffer, unsigned short timerFlags,
                      unsigned deviceMask) {
    CEngineLock lock;
    if (timerstatus16)
        KillPlatformTimer();
    // Period 0 only stops: the status was cleared above, so this returns 0.
    if (period == 0)
        return static_cast<unsigned>(timerstatus16);
    period = ClampedTimerPeriod(period);

    dwNumPeriods = 0;
    // The map is cleared before any TicksToMs16 call below, so the start time and first event are
    // converted with fresh anchors.
    LTS_Stamp0 = LTS_Log0 = STL_Stamp0 = STL_Log0 = 0;
    EnableSound16(deviceMask);
    StoreTimerData(period, msPerStave, msPerBeat, msPerClock, startTime, notify, playBuffer, timerFlags);

    CIRCBUFHDR* h = BufferHeader16(playBuffer);
    if (h) {
        // A buffer running backward is turned forward, while a halted one stays halted.
        if (h->lDir != 0)
            h->lDir = 1;
        h->bPendPeriod = 0;
        SetPending_WM_TAKENEVENT16(playBuffer, 0);
    }
    liTimeOfNextStave = liTimeOfNextBeat = TicksToMs16(startTime);

    // The play time starts at the first event; with nothing buffered yet, at the start time.
    TIMEDEVENT first{};
    const long long firstMs = PeekNextEvent16(playBuffer, &first) ? TicksToMs16(first.liTime) : TicksToMs16(startTime);
    // StoreTimerData has already chosen the clock that EngineNow16 reads. With the clock at 10000
    // and the first event at 500 ms the offset is 9500, so play begins at 500.
    liTimePlayOffset = EngineNow16() - firstMs;
    liTimePrev = 0;
    // Without a lead-in the clicks start no earlier than the first event; otherwise they keep the
    // start time set above.
    if (bMetrLeadIn == 0) {
        liTimeOfNextStave = AlignClick(liTimeOfNextStave, firstMs, dwMsPerStave);
        liTimeOfNextBeat = AlignClick(liTimeOfNextBeat, firstMs, dwMsPerBeat);
    }

    // With the external clock no platform timer is made, yet the start still succeeds.
    if (!bExternClock) {
        timeBeginPeriod(period);
        // The timer's thread runs steps at once: it must not be made while this thread holds the lock it tries.
        const int held = MidiTimerDllExitCriticalSection();
        // The value 0x7FFFFFFF arrives in TimerProc16 as its time argument and tells it to take
        // the play time from the clock.
        const unsigned long timer = timeSetEvent(period, 0, TimerProc16, 0x7FFFFFFF, TIME_PERIODIC);
        if (held)
            MidiTimerDllEnterCriticalSection();
        if (!timer) {
            timeEndPeriod(period);
            timerstatus16 = 0;
            return 0;
        }
        // A start from another thread while the lock was free: its timer gives way to this one.
        if (hTimer && hTimer != timer)
            timeKillEvent(hTimer);
        hTimer = timer;
    }
    timerstatus16 = 1;
    return 1;
}

// Stores the same values as StartTimer16 but leaves the platform timer, the tempo map, the
// buffer's flags and the play offset as they are.
unsigned SetTimerData16(unsigned period, unsigned msPerStave, unsigned msPerBeat, unsigned msPerClock,
                        long long startTime, QWidget* notify, unsigned long long playBuffer, unsigned short timerFlags,
                        unsigned deviceMask) {
    CEngineLock lock;
    EnableSound16(deviceMask);
    StoreTimerData(period, msPerStave, msPerBeat, msPerClock, startTime, notify, playBuffer, timerFlags);
    bEchoInput = (timerFlags & 0x40) ? 1 : 0;
    liTimePrev = startTime;
    return 1;
}

void StopTimer16() {
    CEngineLock lock;
    if (timerstatus16)
        KillPlatformTimer();
    timerstatus16 = 0;
    hTimer = 0;
}

void TimerProc16(unsigned long timer, unsigned, unsigned time, unsigned, unsigned) {
    if (!MidiTimerDllTryEnterCriticalSection())
        return;
    // The section is recursive, so a nested call on the owning thread gets in; it is turned back
    // here and gives up its extra hold.
    if (g_inTimerStep) {
        MidiTimerDllExitCriticalSection();
        return;
    }
    g_inTimerStep = true;

    const long long now = EngineNow16();
    long long T = 0;
    if (time == 0x7FFFFFFFu) {
        T = now - liTimePlayOffset;
    } else {
        T = time;
        // Shifts the offset so that later steps, which use the clock, carry on from the given
        // time.
        liTimePlayOffset = now - T;
    }
    ++dwNumPeriods;
    const long long L = MsToTicks16(T);

    CIRCBUFHDR* h = BufferHeader16(hPlayBuffer);
    // A period notice needs a move of at least 2 ticks or 2 ms in either direction, and none is
    // posted while bPendPeriod is set, which keeps a slow receiver from being flooded.
    if (h && !h->bPendPeriod &&
        (L - g_lastPeriodTicks >= 2 || g_lastPeriodTicks - L >= 2 || T - liTimePrev >= 2 || liTimePrev - T >= 2)) {
        g_lastPeriodTicks = L;
        h->bPendPeriod = 1;
        PostEngineNotice16(&IMidiEngineNotices::OnPeriod, 0, L);
    }
    liTimePrev = T;
    // Multiplying by the direction lets one comparison serve both ways. Backward at 1000 ms S is
    // -1000: an event at 1200 is due, as -1200 is not above -1000, while one at 900 waits.
    long long S = (h ? h->lDir : 1) * T;
    CheckRecordEnd16(T);

    if (timer)
        StepMetronome(T, S, h ? h->lDir : 1);

    if (h && h->lDir != 0) {
        for (;;) {
            // Fetched again on each pass, because handling a message may have changed hPlayBuffer.
            h = BufferHeader16(hPlayBuffer);
            if (!h)
                break;
            TIMEDEVENT next{};
            if (!PeekNextEvent16(hPlayBuffer, &next)) {
                // Posted once; the flag holds back further notices on later steps until it is
                // cleared.
                if (!h->bPendBufferEmpty) {
                    h->bPendBufferEmpty = 1;
                    PostEngineNotice16(&IMidiEngineNotices::OnBufferEmpty, 0, 0);
                }
                break;
            }
            const long long dir = h->lDir;
            // Index 0 picks the forward message and data, index 1 the backward ones.
            const int d = dir < 0 ? 1 : 0;
            const long long N = TicksToMs16(next.liTime);
            if (next.dwMsg[d] == kTimeBaseMarker) {
                GetEvent16(hPlayBuffer, &next);
                // With clock 10000, offset 9000 and T 1000, a marker at 0 makes the offset 10000,
                // so the play time becomes 0, the marker's own. N was computed before the map is
                // cleared below.
                liTimePlayOffset += T - N;
                T = N;
                liTimePrev = 0;
                h->lDir = 1;
                LTS_Stamp0 = LTS_Log0 = STL_Stamp0 = STL_Log0 = 0;
                continue;
            }
            // Without a timer this test is skipped and the loop runs until the buffer has nothing
            // more to give.
            if (timer && (dir < 0 ? -N : N) > S)
                break;
            TIMEDEVENT event{};
            if (!GetEvent16(hPlayBuffer, &event))
                break;
            // Counted in before the notice is posted, so the count already covers it when the
            // receiver runs.
            SetPending_WM_TAKENEVENT16(hPlayBuffer, 1);
            PostEngineNotice16(&IMidiEngineNotices::OnTakenEvent, static_cast<unsigned long long>(event.liTime),
                               static_cast<long long>(event.dwData[d]));
            event.dwData[d] = 0;
            const unsigned m = event.dwMsg[d];
            if (m & 0x80000000u) {
                // A command may move the play time. A changed offset shows that, and T and S are
                // then recomputed so that the remaining events are judged by the new time.
                const long long offset = liTimePlayOffset;
                MidiMessage16(m, static_cast<unsigned>(event.liTime & 0xFFFFFFFF));
                if (liTimePlayOffset != offset) {
                    T = EngineNow16() - liTimePlayOffset;
                    liTimePrev = T;
                    S = (hPlayBuffer ? BufferHeader16(hPlayBuffer)->lDir : 1) * T;
                }
            } else if (bSoundOn) {
                PlayTakenMessage(m);
            }
        }
    }

    // Cleared while the lock is still held, so the next thread to get in cannot find it set.
    g_inTimerStep = false;
    MidiTimerDllExitCriticalSection();
}

void GoToTime16(long long time, QWidget* notify, unsigned long long buffer, int reset) {
    CEngineLock lock;
    // The reset must precede the conversion below, which uses the anchors. At 96 ticks per second
    // tick 192 then becomes 2000 ms.
    if (reset) {
        liTimePrev = 0;
        LTS_Stamp0 = LTS_Log0 = STL_Stamp0 = STL_Log0 = 0;
    }
    pNotifyWidget = notify;
    hPlayBuffer = buffer;
    const long long ms = TicksToMs16(time);
    // The step's try succeeds although the lock is held, since the section is recursive. Timer 0
    // means no clicks and no waiting for due times.
    TimerProc16(0, 0, static_cast<unsigned>(ms), 0, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Life cycle

int InitializeDll16(QWidget* notify) {
    CEngineLock lock;
    DisableSound16();
    ResetEngineState16();
    const unsigned inputs = midiInGetNumDevs();
    // Capped at 32, the size of the input table ahInDevs.
    wNumInDevs = static_cast<unsigned short>(inputs < 32 ? inputs : 32);
    pNotifyWidget = notify;
    return 1;
}

int DllEntryPoint() {
    return InitializeDll16(nullptr);
}

int _WEP(int) {
    // Held throughout, so a step on the timer's thread skips its tick and cannot send to devices
    // while they are being closed.
    CEngineLock lock;
    DisableSound16();
    if (timerstatus16)
        KillPlatformTimer();
    StopRecord16();
    return 1;
}

int BeforeFreeDll16() {
    return 0;
}

} // namespace nv
