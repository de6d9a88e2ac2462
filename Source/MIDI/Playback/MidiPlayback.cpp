/*
 * Runs the playback engine for one attached CMidiState and sounds single events as previews. Start
 * lets the state fill its buffer before the engine's timer is set going; from then on the engine's
 * messages come in through PreTranslateMessage and are passed to the state, which refills the
 * buffer and follows the position. m_bPlaying ties the parts together: stopping, jumping and
 * changing devices reach a running engine only while it is set. Listeners are told of starts and
 * stops through posted tasks, not from within the call.
 */
#include "Source/MIDI/Playback/MidiPlayback.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDev.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/MIDI/Playback/MidiPlayState.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace nv {

namespace {

constexpr unsigned kEngineReopenDevices = 0x99;
constexpr unsigned kTimerPeriod = 1;
constexpr unsigned kNoClock = 0xFFFFFFFFu;
// A preview without a model to time it plays at 120 ticks a quarter note and 120 beats a minute.
constexpr long kPreviewDivision = 120;
constexpr long kPreviewBPM = 120;

const char kDivisionTooLarge[] =
    "This score cannot be played: its MIDI division is too large for the playback engine (at most 16383 ticks per "
    "quarter note).";

} // namespace

CMidiPlayback* CMidiPlayback::m_pInstance = nullptr;

// The receiver of engine notices that was there before is remembered, so that the destructor can
// put it back.
CMidiPlayback::CMidiPlayback() {
    m_pPreviousNotices = GetMidiEngineNotices();
    SetMidiEngineNotices(this);
    m_pInstance = this;
}

CMidiPlayback::~CMidiPlayback() {
    if (m_bPlaying) {
        SendStop();
        if (m_pState)
            m_pState->OnStop();
    }
    EndPlayedEvent();
    // Ending the preview calls out to CMidiNotePlayer, so the flag is tested again and a run begun
    // meanwhile is stopped too.
    if (m_bPlaying) {
        SendStop();
        if (m_pState)
            m_pState->OnStop();
    }
    CMidiState* state = m_pState;
    // Cleared before Detach, so a call back from the state finds none attached.
    m_pState = nullptr;
    if (state)
        state->Detach(this);
    m_aListeners.clear();
    // If another receiver has taken over since, it is left in place.
    if (GetMidiEngineNotices() == this)
        SetMidiEngineNotices(m_pPreviousNotices);
    m_pInstance = nullptr;
}

// The instance is returned whether or not the engine could be loaded.
CMidiPlayback* CMidiPlayback::GetInstance() {
    if (!m_pInstance)
        (new CMidiPlayback())->LoadDLL(); // lives until shut-down, reached through m_pInstance
    return m_pInstance;
}

bool CMidiPlayback::LoadDLL() {
    // The port manager comes up with the engine; one that is there already (made earlier, or a test's) is kept.
    if (GetMidiDeviceManager())
        return CMidiTimerDll::LoadDLL(nullptr, nullptr);
    return CMidiTimerDll::LoadTimerLibrary(nullptr);
}

bool CMidiPlayback::IsDLLLoaded() const {
    return GetMidiDeviceManager() != nullptr;
}

void CMidiPlayback::UnloadDll() {
    CMidiTimerDll::UnloadDLL(nullptr);
}

// A running state is stopped while it is still attached, so that OnStop reaches the old one and
// not its successor. Null leaves nothing attached; setting the same state again only initialises
// it anew.
void CMidiPlayback::SetState(CMidiState* state) {
    if (m_bPlaying) {
        SendStop();
        if (m_pState)
            m_pState->OnStop();
    }
    CMidiState* old = m_pState;
    m_pState = state;
    if (old && old != state)
        old->Detach(this);
    if (m_pState)
        m_pState->InitMidiState();
}

void CMidiPlayback::Start() {
    if (!m_pState || !m_pState->GetPlayState() || !m_pState->GetMidi())
        return;
    // The tick-rate command carries four times the division in 16 bits: a larger division would run into the
    // opcode and reach the engine as another command.
    const long division = m_pState->GetMidi()->GetDivision();
    // At 16383 the fourfold value is 65532 and fits in 16 bits; 16384 would give 65536 and does
    // not.
    if (division < 1 || division > CMidiState::kMaxDivision) {
        AfxMessageBox(kDivisionTooLarge);
        return;
    }
    EndPlayedEvent();
    // Set before the state starts, because the first fill may already end the run and clear it;
    // the test below depends on that.
    m_bPlaying = true;
    m_pState->OnStart();
    // A run with nothing to play has ended already in its first fill: the engine is not started for it.
    if (!m_pState || !m_bPlaying)
        return;
    // The engine starts one tick early, so events queued at the current time lie ahead of it: 960
    // starts at 959, and 0 stays 0.
    const long long start = std::max(0L, m_pState->GetCurrentPlayTime() - 1);
    const bool started = m_pState->IsShuttle() ? SendStartShuttle(start) : SendStart(start);
    // The engine has already been stopped by the failed call; what remains is to clear what the
    // state queued.
    if (!started && m_pState) {
        m_pState->OnStop();
        m_pState->Reset();
    }
}

void CMidiPlayback::Stop() {
    if (m_bPlaying) {
        SendStop();
        if (m_pState)
            m_pState->OnStop();
    }
}

// Needs an attached state with a play state, which Start has checked. Without a model or current
// system, the measure and beat lengths keep their defaults.
CMidiPlayback::EngineTiming CMidiPlayback::PrepareEngineStart() const {
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    EngineTiming timing;
    timing.mask = manager->GetDeviceMask();
    CMidiTimerDll::EnableSound(timing.mask);
    for (const CMidiOutDev& device : manager->GetDevices())
        device.SendSoundChange();
    CMidi* midi = GetMidi();
    if (midi && m_pState->GetCurrentSystem()) {
        timing.measureMs = midi->GetMSTime(m_pState->GetCurrentSystem()->GetMeasureDuration());
        timing.beatMs = midi->GetMSTime(m_pState->GetCurrentSystem()->GetBeatDuration());
    }
    timing.buffer = m_pState->GetPlayState()->GetBuffer();
    return timing;
}

// A failed start posts two tasks to each listener: a start with false, and the stop that SendStop
// adds.
bool CMidiPlayback::SendStart(long long start) {
    const EngineTiming t = PrepareEngineStart();
    m_bPlaying = CMidiTimerDll::StartTimer(kTimerPeriod, t.measureMs, t.beatMs, kNoClock, start, nullptr, t.buffer, 0,
                                           t.mask) != 0;
    PostToListeners(m_bPlaying, false);
    if (!m_bPlaying)
        SendStop();
    return m_bPlaying;
}

bool CMidiPlayback::SendStartShuttle(long long start) {
    // The timer runs on: only its data change, and no listener is told.
    const EngineTiming t = PrepareEngineStart();
    m_bPlaying = CMidiTimerDll::SetTimerData(kTimerPeriod, t.measureMs, t.beatMs, kNoClock, start, nullptr, t.buffer, 0,
                                             t.mask) != 0;
    // Unlike a successful start, a failure here does reach the listeners, through SendStop.
    if (!m_bPlaying)
        SendStop();
    return m_bPlaying;
}

// The timer stops before the notes are silenced; in the other order it could still sound a note
// afterwards. The state is not told, so callers do that themselves.
void CMidiPlayback::SendStop() {
    CMidiTimerDll::StopTimer();
    CMidiTimerDll::AllNotesOff();
    m_bPlaying = false;
    PostToListeners(false, true);
}

// A stop takes precedence over the value of started. Because the calls are posted, a listener may
// unregister or start playback from within its own call without disturbing this loop.
void CMidiPlayback::PostToListeners(bool started, bool stopped) {
    for (const std::shared_ptr<ListenerEntry>& entry : m_aListeners) {
        const std::weak_ptr<ListenerEntry> weak = entry;
        NVQtPostTask([weak, started, stopped] {
            // Unregistering destroys the entry, so a task still waiting for that listener finds
            // nothing and does not call it.
            const std::shared_ptr<ListenerEntry> alive = weak.lock();
            if (!alive)
                return;
            if (stopped)
                alive->listener->OnMidiPlaybackStopped();
            else
                alive->listener->OnMidiPlaybackStarted(started);
        });
    }
}

bool CMidiPlayback::StartEcho() {
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    return SendStartEcho(manager ? manager->GetDeviceMask() : 0);
}

bool CMidiPlayback::SendStartEcho(unsigned mask) {
    return CMidiTimerDll::StartEcho(0, mask);
}

bool CMidiPlayback::StopEcho() {
    return SendStopEcho();
}

bool CMidiPlayback::SendStopEcho() {
    return CMidiTimerDll::StopEcho();
}

// Does nothing unless a run is active, so a shuttle can call it at each turn without checking
// first.
void CMidiPlayback::GoToTime(long long ticks) {
    if (m_bPlaying && m_pState && m_pState->GetPlayState())
        CMidiTimerDll::GoToTime(ticks, nullptr, m_pState->GetPlayState()->GetBuffer(), 0);
}

void CMidiPlayback::SetupMetronome() const {
    constexpr unsigned kMetronomeFlags = 6;
    CMidiTimerDll::ChangeTimerFlags(kMetronomeFlags, 0);
}

void CMidiPlayback::SetDeviceMask(unsigned mask) {
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    manager->SetDeviceMask(mask);
    // The mask is read back from the manager, so the engine gets the one actually in force. When
    // nothing is playing, the next start picks it up.
    if (m_bPlaying)
        CMidiTimerDll::MidiMessage(FormatMidiGeneralMessage(kEngineReopenDevices, manager->GetDeviceMask()),
                                   manager->GetDeviceMask());
}

unsigned CMidiPlayback::GetDeviceMask() const {
    return CMidiInstrumentManager::GetInstance()->GetDeviceMask();
}

void CMidiPlayback::ShortMessage(unsigned message) const {
    CMidiTimerDll::MidiMessage(message, GetDeviceMask());
}

// Positive indices send the event's forward messages and negative ones its backward messages. A
// count of 0 or less means all of them, and a first of 0 means start at the step. With step -1,
// first -1 and count 3 it sends -1, -2 and -3; with step 1, first 2 and count 3 it sends 2 and 3.
void CMidiPlayback::ShortMessage(const CMidiTrackEvent* event, int step, int first, int count) const {
    if (!event || step == 0)
        return;
    if (count <= 0)
        count = event->GetNumMessages();
    if (first == 0)
        first = step;
    if (std::abs(first) > count)
        return;
    const unsigned mask = GetDeviceMask();
    int index = first;
    for (int sent = 0; sent < count - std::abs(first) + 1; ++sent, index += step)
        CMidiTimerDll::MidiMessage(event->GetShortMessage(index), mask);
}

// Only one preview sounds at a time, so the previous one is ended first, and a null event does no
// more than that. With hold set no timer runs, and the event sounds until EndPlayedEvent.
void CMidiPlayback::PlayDurationEvent(CMidiDurationEvent* event, bool hold) {
    EndPlayedEvent();
    m_pPlayedEvent = event;
    if (!event)
        return;
    if (!hold) {
        const long ticks = event->GetDuration();
        CMidi* midi = GetMidi();
        // Without a model, 120 ticks are one quarter note and last 500 ms.
        const unsigned ms = midi ? midi->GetMSTime(ticks)
                                 : CMidi::GetMSTime(kPreviewDivision, ticks, CMidiTempo::BPMToMidiTempo(kPreviewBPM));
        if (!m_pPreviewTimer) {
            m_pPreviewTimer = std::make_unique<QTimer>();
            m_pPreviewTimer->setSingleShot(true);
            QObject::connect(m_pPreviewTimer.get(), &QTimer::timeout, [this] { OnTimer(kPreviewTimer); });
        }
        // The timer takes an int, so a longer duration is capped instead of turning negative.
        m_pPreviewTimer->start(static_cast<int>(std::min<unsigned>(ms, INT_MAX)));
    }
    ShortMessage(event, 1, 1, event->GetNumMessages());
}

// The timer is stopped even for a null event. The sound is ended by the event's end event if it
// has one, otherwise by its own backward messages.
void CMidiPlayback::EndDurationEvent(CMidiDurationEvent* event) {
    if (m_pPreviewTimer)
        m_pPreviewTimer->stop();
    if (!event)
        return;
    if (CMidiDurationEndEvent* end = event->GetEnd())
        ShortMessage(end, 1, 1, end->GetNumMessages());
    else
        ShortMessage(event, -1, -1, event->GetNumMessages());
    if (event->GetEventType() == CMidiTrackEvent::MidiNote)
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            CMidiNotePlayer::OnStopNote(note);
}

void CMidiPlayback::OnTimer(unsigned id) {
    if (id == kPreviewTimer)
        EndPlayedEvent();
}

void CMidiPlayback::EndPlayedEvent() {
    CMidiDurationEvent* sounding = m_pPlayedEvent;
    // Cleared before the note-off is sent, so that a nested call finds nothing to end and does not
    // send it twice.
    m_pPlayedEvent = nullptr;
    if (sounding)
        EndDurationEvent(sounding);
}

// Gives -1 when no preview is waiting to end.
int CMidiPlayback::GetPreviewTimerInterval() const {
    return m_pPreviewTimer && m_pPreviewTimer->isActive() ? m_pPreviewTimer->interval() : -1;
}

CMidi* CMidiPlayback::GetMidi() const {
    return m_pState ? m_pState->GetMidi() : nullptr;
}

// A listener registered twice is told twice; a single unregister removes both entries.
void CMidiPlayback::RegisterPlaybackListener(CMidiPlaybackListener* listener) {
    m_aListeners.push_back(std::make_shared<ListenerEntry>(ListenerEntry{listener}));
}

void CMidiPlayback::UnregisterPlaybackListener(CMidiPlaybackListener* listener) {
    std::erase_if(m_aListeners,
                  [listener](const std::shared_ptr<ListenerEntry>& entry) { return entry->listener == listener; });
}

// The range test depends on the message numbers from kMsgPeriod to kMsgInputEvent being
// consecutive; kMsgEventData is tested by itself.
bool CMidiPlayback::IsEngineMessage(unsigned message) {
    return (message >= kMsgPeriod && message <= kMsgInputEvent) || message == kMsgEventData;
}

// True means that the message was meant for the engine's receiver and is used up, even when no
// state is attached to act on it.
bool CMidiPlayback::PreTranslateMessage(tagMSG* msg) {
    if (!msg || !IsEngineMessage(msg->message))
        return false;
    switch (msg->message) {
    case kMsgPeriod:
        OnPeriod(msg->wParam, msg->lParam);
        break;
    case kMsgTakenEvent:
        OnTakenEvent(msg->wParam, msg->lParam);
        break;
    case kMsgBufferEmpty:
        OnBufferEmpty(msg->wParam, msg->lParam);
        break;
    case kMsgInputEvent:
        OnInputEvent(msg->wParam, msg->lParam);
        break;
    // Takes kMsgEventData and any other number that IsEngineMessage lets through.
    default:
        OnEventData(msg->wParam, msg->lParam);
        break;
    }
    return true;
}

long long CMidiPlayback::OnPeriod(unsigned long long, long long ticks) {
    if (m_pState)
        m_pState->OnPeriod(static_cast<long>(ticks));
    return 1;
}

// The data value is the key stored with the queued event, not a pointer, so a late notice can be
// passed on without harm.
long long CMidiPlayback::OnTakenEvent(unsigned long long ticks, long long data) {
    if (m_pState)
        m_pState->OnEventPlayed(static_cast<long>(ticks), static_cast<unsigned long long>(data));
    return 1;
}

long long CMidiPlayback::OnBufferEmpty(unsigned long long, long long) {
    if (m_pState)
        m_pState->OnBufferEmpty();
    else if (m_bPlaying)
        SendStop();
    return 1;
}

long long CMidiPlayback::OnInputEvent(unsigned long long, long long) {
    if (m_pState)
        m_pState->OnInputEvent();
    return 1;
}

} // namespace nv
