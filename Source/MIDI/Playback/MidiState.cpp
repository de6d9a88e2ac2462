/*
 * Follows one model through playback on two clocks: the play time, which runs along the playback
 * order with its repeats, and a score time for each part, which is a place in the written music.
 * The engine reports through OnPeriod, OnEventPlayed and OnBufferEmpty, and these move the clocks,
 * the current system and the tempo shown, then tell the listeners, the consoles and the views.
 * Reset loads the range to play and rewinds to its start. OnStart sets up the engine and keeps the
 * position it finds, so a jump has to place the clocks after Reset and before the start. While
 * recording or shuttling both clocks are the same.
 */
#include "Source/MIDI/Playback/MidiState.h"

#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/MidiPlayState.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiRecState.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Score/Measure.h"
#include "Source/Score/PlaybackOrder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace nv {

namespace {

constexpr unsigned kEngineResetChannelFlags = 0x98;
constexpr unsigned kEngineTickRate = 0x88;
constexpr unsigned kEngineTempoCommand = 0x89;
constexpr unsigned kEngineTranspose = 0x82;
constexpr unsigned kAllDevicesAndChannels = 0xFFF;
constexpr int kHintEverything = 0;
constexpr int kHintPlayState = 13;

// The part's playback order, owned by the caller; null without one.
std::unique_ptr<CPlaybackOrder> OrderOfPart(CMidi* midi, int part) {
    if (!midi || part < 0 || part >= midi->GetNumParts())
        return nullptr;
    std::unique_ptr<CPlaybackOrder> order(midi->GetPart(part)->GetPlaybackOrder());
    // An order without entries counts as none, so the callers fall back to a play time equal to
    // the score time.
    if (order && order->IsEmpty())
        order.reset();
    return order;
}

CMidiSystem* FirstSystemOfModel(CMidi* midi) {
    for (int i = 0; i < midi->GetNumParts(); ++i)
        if (CMidiSystem* system = midi->GetPart(i)->GetSystem(0))
            return system;
    return nullptr;
}

// The value of the model's last tempo event at or before t, or of its default tempo.
long TempoOfModelAt(CMidi* midi, long t) {
    long tempo = midi->GetDefaultTempoEvent() ? midi->GetDefaultTempoEvent()->GetTempo() : CMidiTempo::kDefaultTempo;
    long best = LONG_MIN;
    // The whole track is searched and the latest time wins, so the order of events within a
    // measure does not matter. With changes at 0, 960 and 1920 and t = 1000, the one at 960 is
    // taken. Of two at the same time, the later one in the track wins.
    CMidiTrack* track = midi->GetTempoTrack();
    if (!track)
        return tempo;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = track->GetNextMeasure(measure)) {
        for (CMidiTrackEvent* event : measure->GetEvents()) {
            auto* change = dynamic_cast<CMidiTempo*>(event);
            if (!change)
                continue;
            const long at = change->GetAbsTime();
            if (at <= t && at >= best) {
                best = at;
                tempo = change->GetTempo();
            }
        }
    }
    return tempo;
}

// One set for all states. As a local static it is made at the first use, whatever the order in
// which the program's globals are built.
CMidiStateListeners& Listeners() {
    static CMidiStateListeners listeners;
    return listeners;
}

// The consoles' code for a change of the tempo in force.
constexpr long long kConsoleTempoHint = 14;

// Null when there is no model or when its document is not a CDocument. The result goes to the
// consoles unchecked.
CDocument* DocumentOfModel(CMidi* midi) {
    return midi ? dynamic_cast<CDocument*>(midi->GetDocument()) : nullptr;
}

} // namespace

void CMidiState::SetListeners(CMidiStateListeners listeners) {
    Listeners() = std::move(listeners);
}

long CMidiState::GetModelTempoAt(CMidi* midi, long t) {
    return midi ? TempoOfModelAt(midi, t) : CMidiTempo::kDefaultTempo;
}

// A tempo set by the user stays until ResetCurrentTempo clears the flag. This is called on every
// period, so an unchanged value returns early and the consoles hear of real changes only. No
// message goes to the engine from here.
void CMidiState::FollowModelTempo() {
    if (!m_pMidi || m_bTempoSetByUser)
        return;
    const long tempo = TempoOfModelAt(m_pMidi, std::max(0L, m_nCurrentScoreTime));
    if (tempo == m_Tempo.GetTempo())
        return;
    m_Tempo.SetTempo(tempo);
    CMidiConsole::UpdateData(DocumentOfModel(m_pMidi), kConsoleTempoHint, nullptr);
}

void CMidiState::OnModelTempoPlayed(long microsecondsPerQuarter) {
    // The same tempo comes again after every jump back to the start (D.C., a repeat): it changes the tempo shown
    // only when it differs from the one in force.
    if (m_bTempoSetByUser || microsecondsPerQuarter == m_Tempo.GetTempo())
        return;
    m_Tempo.SetTempo(microsecondsPerQuarter);
    CMidiConsole::UpdateData(DocumentOfModel(m_pMidi), kConsoleTempoHint, nullptr);
}

void CMidiState::NotifyPlayState() {
    if (Listeners().playState)
        Listeners().playState(m_pMidi);
    CMidiConsole::UpdateData(DocumentOfModel(m_pMidi), kHintPlayState, nullptr);
}

// Reset already runs here, before a play or recording state exists, so the listeners and consoles
// are notified once while the state is being built.
CMidiState::CMidiState(CMidi* midi) : m_pMidi(midi) {
    Reset();
    if (m_pMidi)
        m_pMidi->UpdateInstrumentAssignment();
}

// Defined here, where the types of the owned play and recording states are complete.
CMidiState::~CMidiState() = default;

void CMidiState::CreatePlayState() {
    if (!m_pPlayState)
        m_pPlayState = std::make_unique<CMidiPlayState>(this);
}

// Recording is not offered: the state made here is let go at once, so nothing reaches it.
void CMidiState::CreateRecState() {
    if (!m_pRecState)
        CMidiRecState discarded(this);
}

// Takes ownership. A recording state attached earlier is destroyed, and null removes it.
void CMidiState::AttachRecState(std::unique_ptr<CMidiRecState> recState) {
    m_pRecState = std::move(recState);
}

// Needs an attached recording state and does nothing without one. Recording starts at the edit
// mark, or where the recording state says when the mark gives a play time of 0.
void CMidiState::OnStartRec(int type) {
    if (!m_pRecState || !m_pMidi)
        return;
    Reset();
    m_nPlayTimeOffset = GetFirstPlayTimeForScoreTime(0, m_pMidi->GetEditMarkTime());
    if (m_nPlayTimeOffset <= 0)
        m_nPlayTimeOffset = m_pRecState->GetRecordStartTime(static_cast<RecordingType>(type));
    UpdateTimesFromPlayTime(m_nPlayTimeOffset, false);
    // The offset now holds the start, and OnPeriod adds it to the engine time. The play time
    // therefore begins at 0, and the first period carries the clocks to the start.
    m_nCurrentPlayTime = 0;
    m_aPartEndTimes.assign(static_cast<size_t>(m_pMidi->GetNumParts()), -1);
    // Has to be set before OnStart, which would otherwise clear the offset worked out above. Step
    // recording skips OnStart and with it the engine setup.
    m_bRecording = true;
    if (type != kRecordStep)
        OnStart();
    // Comes after OnStart, which loads the loop setting from the model.
    m_bLoop = false;
    m_pRecState->OnStart(static_cast<RecordingType>(type));
}

void CMidiState::OnInputEvent() {
    if (m_pRecState && IsStarted())
        m_pRecState->OnInputEvent();
}

// True only while the playback exists, holds this very state and is playing. Another model's
// playback does not count.
bool CMidiState::IsStarted() const {
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    return playback && playback->GetState() == this && playback->IsPlaying();
}

// -1 stands for a part that is not there, -2 for one that has played past its end.
long CMidiState::GetCurrentScoreTime(int part) const {
    if (part < 0 || part >= static_cast<int>(m_aPartScoreTimes.size()))
        return -1;
    return m_aPartScoreTimes[static_cast<size_t>(part)];
}

void CMidiState::SetPartScoreTime(int part, long t) {
    if (part < 0 || part >= static_cast<int>(m_aPartScoreTimes.size()))
        return;
    m_aPartScoreTimes[static_cast<size_t>(part)] = t;
    // Part 0 leads the state's score time. Another part takes the lead only once the time of part
    // 0 is negative, as it is after its end.
    if (part == 0 || m_aPartScoreTimes[0] < 0)
        m_nCurrentScoreTime = t;
}

// Finds the system at t, then its entry in the playback order, and keeps the distance from the
// system's start. If a system starts at 3840 in the score and its entry at 7680 in play time, t =
// 4000 gives 7680 + 160 = 7840. A negative t, or a time that leads to no entry, gives 0.
long CMidiState::GetFirstPlayTimeForScoreTime(int part, long t) const {
    if (t < 0)
        return 0;
    if (m_bRecording || m_bShuttle)
        return t;
    std::unique_ptr<CPlaybackOrder> order = OrderOfPart(m_pMidi, part);
    if (!order)
        return t;
    CMidiSystem* system = m_pMidi->GetPart(part)->GetSystemForTime(t, false);
    if (!system || !system->GetCorrespondingScoreSystem())
        return 0;
    const int index = order->FindNearestSystem(system->GetCorrespondingScoreSystem(), true, true);
    if (index < 0)
        return 0;
    return order->GetTimeForSystem(index) + (t - system->GetStartTime());
}

// The reverse way, and not one to one: a repeated system has several play times for one score
// time. If the second pass of a system starting at 0 begins at 3840, a play time of 4000 gives
// 160.
long CMidiState::GetScoreTimeForPlayTime(int part, long t) const {
    if (m_bRecording || m_bShuttle)
        return t;
    std::unique_ptr<CPlaybackOrder> order = OrderOfPart(m_pMidi, part);
    if (!order)
        return t;
    const int index = order->FindSystemForTime(t);
    CMidiSystem* system = order->GetMidiSystem(index);
    if (index < 0 || !system)
        return 0;
    return t + system->GetStartTime() - order->GetTimeForSystem(index);
}

// With an order the end includes the repeats. While recording or shuttling it is the plain length
// of the part.
long CMidiState::GetPlayEndTime(int part) const {
    if (!m_pMidi || part < 0 || part >= m_pMidi->GetNumParts())
        return 0;
    std::unique_ptr<CPlaybackOrder> order = m_bRecording || m_bShuttle ? nullptr : OrderOfPart(m_pMidi, part);
    return order ? order->GetTotalTime() : m_pMidi->GetPart(part)->GetTotalTicks();
}

// Sets all clocks from one play time. With ends false the end times stay as they are, which suits
// callers that have just had them set by Reset or set them themselves.
void CMidiState::UpdateTimesFromPlayTime(long t, bool ends) {
    const int n = m_pMidi ? m_pMidi->GetNumParts() : 0;
    if (ends) {
        m_aPartEndTimes.assign(static_cast<size_t>(n), 0);
        // One tick past the end, and OnPeriodInternal also compares strictly: a part of 3840 ticks
        // gets 3841 and is taken as finished from 3842 on.
        for (int i = 0; i < n; ++i)
            m_aPartEndTimes[static_cast<size_t>(i)] = GetPlayEndTime(i) + 1;
    }
    m_nCurrentScoreTime = t;
    if (n == 0) {
        m_nCurrentPlayTime = t;
        return;
    }
    m_aPartScoreTimes.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        m_aPartScoreTimes[static_cast<size_t>(i)] = GetScoreTimeForPlayTime(i, t);
    m_nCurrentScoreTime = m_aPartScoreTimes[0];
    m_nCurrentPlayTime = t;
}

void CMidiState::UpdateTimesFromScoreTime(long t, bool ends) {
    UpdateTimesFromPlayTime(GetFirstPlayTimeForScoreTime(0, t), ends);
}

// The earliest start of a selected measure in the tracks that have a staff, or -1 when nothing is
// selected.
long CMidiState::GetSelectionStart() const {
    if (!m_pMidi || !m_pMidi->GetCorrespondingScore())
        return -1;
    long best = -1;
    for (int p = 0; p < m_pMidi->GetNumParts(); ++p) {
        CMidiPart* part = m_pMidi->GetPart(p);
        if (!part->GetCorrespondingPart())
            continue;
        for (int k = 0; k < part->GetNumTracks(false); ++k) {
            CMidiTrack* track = part->GetTrack(static_cast<unsigned>(k));
            if (!track->GetCorrespondingStaff())
                continue;
            for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = track->GetNextMeasure(measure)) {
                CMeasure* score = measure->GetCorrespondingScoreMeasure();
                if (score && score->IsMeasureSelected()) {
                    const long start = measure->GetSystem() ? measure->GetSystem()->GetStartTime() : 0;
                    if (best < 0 || start < best)
                        best = start;
                    // Measures come in time order, so the first selected one of a track is its
                    // earliest.
                    break;
                }
            }
        }
    }
    return best;
}

// Loads the play range from the model and rewinds to its start. It does not stop the playback, so
// callers stop it first. A tempo set by the user and the recording and shuttle flags are kept.
void CMidiState::Reset() {
    if (!m_pMidi)
        return;
    m_nPlayStartTime = m_pMidi->GetPlayStartTime();
    // -1 means from the very beginning and converts to a play time of 0.
    if (m_nPlayStartTime < 1)
        m_nPlayStartTime = -1;
    m_nPlayEndTime = m_pMidi->GetPlayEndTime();
    if (m_pMidi->GetPlayAll()) {
        // A negative end switches off the end test in OnPeriodInternal.
        m_nPlayEndTime = -1;
        m_nPlayEndPlayTime = -1;
    } else {
        m_nPlayEndPlayTime = GetFirstPlayTimeForScoreTime(0, m_nPlayEndTime);
    }
    const long selection = GetSelectionStart();
    // A selection can only move the start later. Without one the value is -1, which is never
    // greater than the start.
    if (selection > m_nPlayStartTime)
        m_nPlayStartTime = selection;
    UpdateTimesFromPlayTime(GetFirstPlayTimeForScoreTime(0, m_nPlayStartTime), true);
    if (m_pPlayState)
        m_pPlayState->Reset();
    if (m_pRecState)
        m_pRecState->Reset();
    // The search in OnPeriodInternal goes on from the current system, so it has to go back
    // together with the clocks.
    m_pCurrentSystem = FirstSystemOfModel(m_pMidi);
    m_nMeasureInSystem = 0;
    m_bStopped = true;
    FollowModelTempo();
    UpdateAllViewsOfModel(m_pMidi, kHintPlayState, nullptr);
    NotifyPlayState();
}

void CMidiState::TrackInserted(CMidiTrack* track) {
    if (m_pMidi && m_pPlayState)
        m_pPlayState->TrackInserted(track);
}

void CMidiState::TrackRemoved(CMidiTrack* track) {
    if (m_pMidi && m_pPlayState)
        m_pPlayState->TrackRemoved(track);
    if (m_pMidi && m_pRecState)
        m_pRecState->TrackRemoved(track);
}

bool CMidiState::EventRemoved(CMidiTrackEvent* event) {
    return m_pMidi && m_pPlayState && m_pPlayState->EventRemoved(event);
}

// Ends with this state deleted in both branches, so the caller must not use it afterwards.
void CMidiState::Detach(CMidi* midi) {
    if (!midi || midi != m_pMidi)
        return;
    if (m_pPlayState)
        m_pPlayState->Detach(midi);
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    if (playback && playback->GetState() == this) {
        playback->Stop();
        m_pMidi->RemoveState();
        // Has to be null before SetState, because Detach(CMidiPlayback*) deletes the state only
        // when it has no model left.
        m_pMidi = nullptr;
        playback->SetState(nullptr); // deletes this state through Detach(playback)
        return;
    }
    m_pMidi->RemoveState();
    m_pMidi = nullptr;
    delete this;
}

// Whichever of the model and the playback lets go last deletes the state. While the model is still
// attached, the state lives on.
void CMidiState::Detach(CMidiPlayback*) {
    if (!m_pMidi)
        delete this;
}

void CMidiState::SendEngineSetup() {
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    CMidiTimerDll::MidiMessage(FormatMidiGeneralMessage(kEngineResetChannelFlags, 0), 0);
    // A division the tick-rate command cannot carry is refused by the playback before it starts; here it would
    // run into the opcode.
    const long division = std::clamp(m_pMidi->GetDivision(), 1L, kMaxDivision);
    playback->ShortMessage(FormatMidiGeneralMessage(kEngineTickRate, static_cast<unsigned>(division) << 10));
    // ResetCurrentTempo sends the tempo only while playing, so the message after it is needed for
    // a setup made before the start.
    if (!m_bTempoSetByUser)
        ResetCurrentTempo();
    SendTempoMsg();
    const int transposition = m_pMidi->GetTransposition();
    CMidiTimerDll::MidiMessage(
        FormatMidiDevChanMessage(kEngineTranspose, kAllDevicesAndChannels, static_cast<unsigned>(transposition)), 0);
}

// Instruments are let go before they are realized, so each start assigns them anew, after the
// engine has its tick rate and tempo.
void CMidiState::InitMidiState() {
    if (!m_pMidi)
        return;
    SendEngineSetup();
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    manager->UnrealizeMidiInstruments(m_pMidi);
    manager->RealizeMidiInstruments(m_pMidi);
}

void CMidiState::ResetMidiState() {
    if (!m_pMidi)
        return;
    // Also ends a tempo set by the user, so the engine setup below goes out with the model's
    // tempo.
    ResetCurrentTempo();
    CInstrumentList* instruments = m_pMidi->GetInstrumentList();
    if (instruments)
        instruments->ResetInstrumentStates(m_nCurrentScoreTime);
    SendEngineSetup();
    if (instruments)
        instruments->InitInstrumentStates();
    CMidiInstrumentManager::GetInstance()->SendSoundChange();
}

CMidiTimeSignatureData CMidiState::GetCurrentTimeSignature() const {
    return m_pCurrentSystem ? m_pCurrentSystem->GetSignature() : CMidiTimeSignatureData{};
}

// The last system also stands for the measures after it. If it has position 12, start 46080 and
// measures of 3840 ticks, a score time of 54760 lies two measures in: the measure is 14, and the
// beat comes from the remaining 1000 ticks.
void CMidiState::GetCurrentMeasureBeatTime(int& measure, int& beat) const {
    measure = m_nMeasureInSystem;
    beat = 0;
    if (!m_pCurrentSystem)
        return;
    measure += m_pCurrentSystem->GetPosition();
    const long measureStart =
        m_pCurrentSystem->GetStartTime() + m_nMeasureInSystem * m_pCurrentSystem->GetMeasureDuration();
    beat = m_pCurrentSystem->GetBeatForTime(m_nCurrentScoreTime - measureStart, nullptr);
}

void CMidiState::SendTempoMsg() {
    // A user's tempo carries no position: -1 becomes the largest unsigned value. The model's tempo
    // carries the play time, never below 0.
    const long time = m_bTempoSetByUser ? -1 : std::max(0L, m_nCurrentPlayTime);
    CMidiTimerDll::MidiMessage(m_Tempo.GetShortMessage(1), static_cast<unsigned>(time));
}

void CMidiState::ResetCurrentTempo() {
    if (m_pMidi)
        m_Tempo.SetTempo(TempoOfModelAt(m_pMidi, m_nCurrentScoreTime));
    // Cleared before sending, since SendTempoMsg chooses the time of its message by this flag.
    m_bTempoSetByUser = false;
    if (IsStarted())
        SendTempoMsg();
}

void CMidiState::SetCurrentTempo(long microsecondsPerQuarter) {
    m_Tempo.SetTempo(microsecondsPerQuarter);
    m_bTempoSetByUser = true;
    if (IsStarted())
        SendTempoMsg();
}

void CMidiState::SetCurrentTempoBPM(long bpm) {
    m_Tempo.SetBPM(bpm);
    m_bTempoSetByUser = true;
    if (IsStarted())
        SendTempoMsg();
}

void CMidiState::OnStart() {
    InitMidiState();
    m_bStopped = false;
    if (m_pMidi)
        m_bLoop = m_pMidi->GetLoop();
    // When recording, OnStartRec has already put the start position in the offset.
    if (!m_bRecording)
        m_nPlayTimeOffset = 0;
    UpdateTimesFromPlayTime(m_nCurrentPlayTime, true);
    if (m_pPlayState)
        m_pPlayState->OnStart();
    FollowModelTempo();
    UpdateAllViewsOfModel(m_pMidi, kHintEverything, nullptr);
    NotifyPlayState();
}

// Leaves the clocks where they stopped, since the views need the last position. Rewinding is left
// to Reset.
void CMidiState::OnStop() {
    if (!m_pMidi)
        return;
    if (m_pPlayState)
        m_pPlayState->OnStop();
    if (IsRecording())
        m_pRecState->OnStop();
    // Cleared only after the recording state has stopped, so times converted during its stop still
    // map one to one.
    m_bRecording = false;
    CMidiInstrumentManager::GetInstance()->UnrealizeMidiInstruments(m_pMidi);
    // The final position: the views that follow the play mark take it down.
    CPlayTimeHint hint(m_pMidi, m_aPartScoreTimes, m_nCurrentPlayTime, false);
    hint.m_bShuttle = m_bShuttle;
    hint.m_bForward = m_pPlayState ? m_pPlayState->IsShuttleForward() : true;
    UpdateAllViewsOfModel(m_pMidi, CPlayTimeHint::kHint, &hint);
    NotifyPlayState();
}

// Turns the engine's time into play time. With an offset of 1920 and engine time 480, t is 2400;
// if the last play time was 2304, every running part moves on by 96.
void CMidiState::OnPeriod(long engineTime) {
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    if (playback && playback->GetState() == this && IsStarted()) {
        const long t = engineTime + m_nPlayTimeOffset;
        long modelTime = t;
        if (m_bShuttle) {
            for (long& partTime : m_aPartScoreTimes)
                if (partTime >= -1)
                    partTime = t;
        } else {
            // The score times move by the elapsed step and are not looked up in the order, so the
            // leap of a repeat is not made here. Finished parts, at -2, stay put except while
            // recording.
            const long d = t - m_nCurrentPlayTime;
            for (long& partTime : m_aPartScoreTimes)
                if (partTime >= -1 || m_bRecording)
                    partTime += d;
            modelTime = m_nCurrentScoreTime + d;
        }
        m_nCurrentPlayTime = t;
        OnPeriodInternal(modelTime);
    }
    // Outside the test above, so the pending mark is also reset for a period that arrives after
    // the playback has stopped.
    if (m_pPlayState)
        CMidiTimerDll::SetPending_WM_PERIOD(m_pPlayState->GetBuffer(), 0);
}

// Shared by the engine's periods and by jumps, which call it to show a new position even when
// nothing plays.
void CMidiState::OnPeriodInternal(long modelTime) {
    if (!m_pMidi)
        return;
    m_nCurrentScoreTime = modelTime;
    m_nMeasureInSystem = 0;
    if (m_pMidi->GetNumParts() > 0) {
        CMidiPart* part = m_pMidi->GetPart(0);
        if (CMidiSystem* system = part->GetSystemForTimeProgressive(m_pCurrentSystem, modelTime, false)) {
            const long measure = system->GetMeasureDuration();
            // Time beyond the last system counts as further measures of it. If it starts at 7680
            // with measures of 1920, a time of 11600 gives 3920 / 1920 = 2. The test for a
            // positive length also guards the division.
            if (!system->GetNextSystem() && measure > 0 && modelTime >= system->GetStartTime() + measure)
                m_nMeasureInSystem = static_cast<int>((modelTime - system->GetStartTime()) / measure);
            m_pCurrentSystem = system;
        }
    }
    if (!m_bShuttle && !m_bRecording) {
        // Marks the finished parts with -2, which OnPeriod then leaves alone. End times of -1
        // never finish a part.
        for (size_t i = 0; i < m_aPartEndTimes.size() && i < m_aPartScoreTimes.size(); ++i)
            if (m_aPartEndTimes[i] >= 0 && m_aPartEndTimes[i] < m_nCurrentPlayTime)
                m_aPartScoreTimes[i] = -2;
    }
    FollowModelTempo();
    if (Listeners().period)
        Listeners().period(m_pMidi);
    CMidiConsole::OnPeriod(m_pMidi);
    if (IMidiDocument* doc = m_pMidi->GetDocument()) {
        CPlayTimeHint hint(m_pMidi, m_aPartScoreTimes, m_nCurrentPlayTime, true);
        hint.m_bShuttle = m_bShuttle;
        hint.m_bForward = m_pPlayState ? m_pPlayState->IsShuttleForward() : true;
        doc->UpdateMidiViews(nullptr, CPlayTimeHint::kHint, &hint);
    }
    // The end is a score time and is itself still played, since only a later time stops. Stop
    // comes before Reset, so the views first get the final position and then the rewound one.
    if (m_nPlayEndTime >= 0 && m_nPlayEndTime < modelTime) {
        m_bStopped = true;
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
            playback->Stop();
        Reset();
    }
}

void CMidiState::OnEventPlayed(long engineTime, unsigned long long key) {
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    if (!playback || playback->GetState() != this || !IsStarted() || !m_pPlayState)
        return;
    // A negative engine time leaves the play time alone. OnPeriod counts its next step from the
    // value set here.
    if (engineTime >= 0)
        m_nCurrentPlayTime = engineTime + m_nPlayTimeOffset;
    m_pPlayState->OnEventPlayed(key);
}

void CMidiState::ShuttleTo(long t) {
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    if (!playback || playback->GetState() != this || !IsStarted() || !m_bShuttle || !m_pPlayState)
        return;
    t = std::max(t, 0L);
    // The play state moves first, then the playback's clock goes to the same time.
    m_pPlayState->ShuttleTo(t);
    playback->GoToTime(t);
}

void CMidiState::OnBufferEmpty() {
    if (!m_pPlayState)
        return;
    // False means there is nothing left to play. Outside shuttling that ends the playback and
    // rewinds it; while shuttling it changes nothing.
    const bool more = m_pPlayState->OnBufferEmpty();
    if (more && m_bShuttle) {
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
            playback->GoToTime(m_pPlayState->GetShuttlePos());
    }
    if (!more && !m_bShuttle) {
        m_bStopped = true;
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
            playback->Stop();
        Reset();
    }
    // Reset last, after the refill or the stop. The play state object outlives Reset, so its
    // buffer can still be named.
    CMidiTimerDll::SetPending_WM_BUFFEREMPTY(m_pPlayState->GetBuffer(), 0);
}

void CMidiState::JumpMeasures(int n) {
    if (!m_pMidi || m_pMidi->GetNumParts() == 0 || n == 0)
        return;
    // With an order, a step is one entry of it, so repeats count as often as they are played. The
    // target is held within the order: from entry 8 of 10, five steps forward lead to entry 9.
    if (std::unique_ptr<CPlaybackOrder> order = OrderOfPart(m_pMidi, 0)) {
        const int from = order->FindSystemForTime(m_nCurrentPlayTime);
        if (from < 0)
            return;
        const int to = std::clamp(from + n, 0, order->GetSize() - 1);
        if (to != from)
            JumpToPlayTime(order->GetTimeForSystem(to));
        return;
    }
    CMidiSystem* system = m_pCurrentSystem;
    if (!system)
        return;
    int measure = m_nMeasureInSystem;
    bool moved = false;
    // Without an order the systems are walked one by one. Going back three from measure 2 of the
    // last system passes measures 1 and 0, then reaches the system before it.
    for (int step = 0; step < std::abs(n); ++step) {
        if (n > 0) {
            // Past the last bar every step is one more measure of it.
            if (system->GetNextSystem())
                system = system->GetNextSystem();
            else
                ++measure;
        } else if (measure > 0) {
            --measure;
        } else if (system->GetPrevSystem()) {
            system = system->GetPrevSystem();
        } else {
            break;
        }
        moved = true;
    }
    // Not reached with a move when going back from the very first measure, so playback is not
    // restarted for nothing. Score time serves as play time here, as there is no order.
    if (moved)
        JumpToPlayTime(system->GetStartTime() + measure * system->GetMeasureDuration());
}

void CMidiState::JumpToScoreTime(long t) {
    // Does not go before the start of the range that Reset loaded.
    JumpToPlayTime(GetFirstPlayTimeForScoreTime(0, std::max(t, m_nPlayStartTime)));
}

void CMidiState::JumpToPlayTime(long t) {
    if (!m_pMidi)
        return;
    t = std::max(t, 0L);
    // When nothing plays, placing the clocks and showing them is enough. A running playback is
    // stopped, placed and started again.
    if (!IsStarted()) {
        UpdateTimesFromPlayTime(t, false);
        OnPeriodInternal(m_nCurrentScoreTime);
        return;
    }
    const long tempo = m_Tempo.GetTempo();
    const bool byUser = m_bTempoSetByUser;
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    playback->Stop();
    Reset();
    // After Reset, which would rewind the position, and before Start, since OnStart plays from the
    // current play time. The end times just computed by Reset are kept.
    UpdateTimesFromPlayTime(t, false);
    OnPeriodInternal(m_nCurrentScoreTime);
    if (byUser)
        m_Tempo.SetTempo(tempo);
    // Restored before Start, because the engine setup reads this flag to choose between the user's
    // tempo and the model's.
    m_bTempoSetByUser = byUser;
    playback->Start();
}

} // namespace nv
