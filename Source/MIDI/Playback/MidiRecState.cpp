/*
 * Turns timed MIDI input into notes and events of the model, inserted through an operator. OnStart
 * chooses the operator and empties the tables. OnInputEvent then drains the circular buffer and
 * hands messages to ProcessEvent, which picks a track, works out the score time and inserts; a key
 * press waits in m_aPendingNotes until its release gives the length. Step recording takes its time
 * from the play state's position, which releases and commands move, and opens an operation for
 * each note, while the other types keep one open for the whole run. OnStop closes the run and
 * drops what belongs to it.
 */
#include "Source/MIDI/Playback/MidiRecState.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Staff.h"

#include <algorithm>

namespace nv {

namespace {

// Null until a factory is set, and not owned here. Without one, step recording runs with no
// window.
IStepRecWindowFactory* g_stepWindowFactory = nullptr;

// Each id is shared by one getter and one setter below. Changing a number cuts the pair off from
// the value already stored under the old one.
constexpr unsigned kSettingEcho = 1429;
constexpr unsigned kSettingExternalTimer = 1430;
constexpr unsigned kSettingMetronome = 1431;
constexpr unsigned kSettingMetronomePrimary = 1432;
constexpr unsigned kSettingMetronomeSecondary = 1433;
constexpr unsigned kSettingPrimaryPitch = 1434;
constexpr unsigned kSettingSecondaryPitch = 1435;
constexpr unsigned kSettingPrimaryVolume = 1436;
constexpr unsigned kSettingSecondaryVolume = 1437;
constexpr unsigned kSettingMetronomeDevice = 1438;
constexpr unsigned kSettingMetronomeChannel = 1439;
constexpr unsigned kSettingSynchroStart = 1440;
constexpr unsigned kSettingLeadIn = 1441;

// Without the application's settings (a tool, a test) the getters answer the settings' defaults and the setters
// keep nothing.
bool GetBool(unsigned id, bool fallback) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner ? owner->GetHiddenPropertyValue_bool(id) : fallback;
}

void SetBool(unsigned id, bool value) {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_bool(id, value);
}

int GetInt(unsigned id, int fallback) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner ? owner->GetHiddenPropertyValue_int(id) : fallback;
}

void SetInt(unsigned id, int value) {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(id, value);
}

// The staff a track mirrors, or null.
CStaff* StaffOf(CMidiTrack* track) {
    return track ? track->GetCorrespondingStaff() : nullptr;
}

} // namespace

// ---- settings

bool CMidiRecState::IsEcho() {
    return GetBool(kSettingEcho, true);
}
void CMidiRecState::SetEcho(bool on) {
    SetBool(kSettingEcho, on);
}
bool CMidiRecState::IsExternalTimer() {
    return GetBool(kSettingExternalTimer, false);
}
void CMidiRecState::SetExternalTimer(bool on) {
    SetBool(kSettingExternalTimer, on);
}
bool CMidiRecState::IsMetronome() {
    return GetBool(kSettingMetronome, true);
}
void CMidiRecState::SetMetronome(bool on) {
    SetBool(kSettingMetronome, on);
}
bool CMidiRecState::IsMetronomePrimary() {
    return GetBool(kSettingMetronomePrimary, true);
}
void CMidiRecState::SetMetronomePrimary(bool on) {
    SetBool(kSettingMetronomePrimary, on);
}
bool CMidiRecState::IsMetronomeSecondary() {
    return GetBool(kSettingMetronomeSecondary, true);
}
void CMidiRecState::SetMetronomeSecondary(bool on) {
    SetBool(kSettingMetronomeSecondary, on);
}
// Both pitches default to 42, so with default settings the two kinds of beat differ only in
// volume, 120 against 90.
int CMidiRecState::GetMetronomePrimaryPitch() {
    return GetInt(kSettingPrimaryPitch, 42);
}
void CMidiRecState::SetMetronomePrimaryPitch(int pitch) {
    SetInt(kSettingPrimaryPitch, pitch);
}
int CMidiRecState::GetMetronomeSecondaryPitch() {
    return GetInt(kSettingSecondaryPitch, 42);
}
void CMidiRecState::SetMetronomeSecondaryPitch(int pitch) {
    SetInt(kSettingSecondaryPitch, pitch);
}
int CMidiRecState::GetMetronomePrimaryVolume() {
    return GetInt(kSettingPrimaryVolume, 120);
}
void CMidiRecState::SetMetronomePrimaryVolume(int volume) {
    SetInt(kSettingPrimaryVolume, volume);
}
int CMidiRecState::GetMetronomeSecondaryVolume() {
    return GetInt(kSettingSecondaryVolume, 90);
}
void CMidiRecState::SetMetronomeSecondaryVolume(int volume) {
    SetInt(kSettingSecondaryVolume, volume);
}
int CMidiRecState::GetMetronomeDevice() {
    return GetInt(kSettingMetronomeDevice, 0);
}
void CMidiRecState::SetMetronomeDevice(int device) {
    SetInt(kSettingMetronomeDevice, device);
}
// Channels count from 0, so 9 is the General MIDI percussion channel; GetRecordingChannel leaves
// it out for the same reason.
int CMidiRecState::GetMetronomeChannel() {
    return GetInt(kSettingMetronomeChannel, 9);
}
void CMidiRecState::SetMetronomeChannel(int channel) {
    SetInt(kSettingMetronomeChannel, channel);
}
bool CMidiRecState::IsSynchroStart() {
    return GetBool(kSettingSynchroStart, false);
}
void CMidiRecState::SetSynchroStart(bool on) {
    SetBool(kSettingSynchroStart, on);
}
// Step recording follows no clock and a synchro start has no lead-in, so both give 0 whatever
// number is stored.
int CMidiRecState::GetLeadInMeasures(RecordingType type) {
    if (type == kRecordStep || IsSynchroStart())
        return 0;
    return GetInt(kSettingLeadIn, 2);
}
void CMidiRecState::SetLeadInMeasures(int measures) {
    SetInt(kSettingLeadIn, measures);
}

void CMidiRecState::SetStepRecWindowFactory(IStepRecWindowFactory* factory) {
    g_stepWindowFactory = factory;
}

// ---- life cycle

CMidiRecState::CMidiRecState(CMidiState* state)
    : m_pState(state), m_hBuffer(CMidiTimerDll::AllocCircularBuffer(4096)),
      m_aInstrumentCache(static_cast<size_t>(kChannels * kDevices), nullptr),
      m_aPendingNotes(static_cast<size_t>(kChannels * kPitches)),
      m_aLastControllers(static_cast<size_t>(kChannels * kPitches)) {}

// The window goes first, through the factory that made it; the buffer is freed only if its
// allocation succeeded.
CMidiRecState::~CMidiRecState() {
    HideStepRecWindow();
    if (m_hBuffer)
        CMidiTimerDll::FreeCircularBuffer(m_hBuffer);
}

// A buffer that could not be allocated earlier is tried again here; an existing one is emptied and
// kept.
void CMidiRecState::Reset() {
    if (!m_hBuffer)
        m_hBuffer = CMidiTimerDll::AllocCircularBuffer(4096);
    else
        CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
}

CMidi* CMidiRecState::GetMidi() const {
    return m_pState ? m_pState->GetMidi() : nullptr;
}

// ---- tracks

void CMidiRecState::SetRecordingTrack(CMidiTrack* track) {
    // The three vectors are parallel: entry i of each describes the same track, so they must be
    // changed together. The split of 128 lies above the highest MIDI key, 127, so this one track
    // takes every key.
    m_aTracks.assign(1, track);
    m_aSplitPitches.assign(1, 128);
    m_aVoices.assign(1, GetRecordingVoiceForTrack(track));
}

void CMidiRecState::SetRecordingTracks(const std::vector<CMidiTrack*>& tracks, const std::vector<int>& splitPitches) {
    // Surplus entries of the longer list are dropped, so that each track kept has a split pitch.
    const size_t n = std::min(tracks.size(), splitPitches.size());
    m_aTracks.assign(tracks.begin(), tracks.begin() + static_cast<long>(n));
    m_aSplitPitches.assign(splitPitches.begin(), splitPitches.begin() + static_cast<long>(n));
    m_aVoices.clear();
    // The entry means a voice for a track with a staff and a channel for one without.
    for (CMidiTrack* track : m_aTracks)
        m_aVoices.push_back(StaffOf(track) ? GetRecordingVoiceForTrack(track) : GetRecordingChannel());
}

int CMidiRecState::GetRecordingVoiceOrChannel(CMidiTrack* track) const {
    for (size_t i = 0; i < m_aTracks.size(); ++i)
        if (m_aTracks[i] == track)
            return m_aVoices[i];
    // With -1 a caller can tell a track that is not being recorded from voice or channel 0.
    return -1;
}

void CMidiRecState::SetRecordingVoiceOrChannel(CMidiTrack* track, int voice) {
    for (size_t i = 0; i < m_aTracks.size(); ++i)
        if (m_aTracks[i] == track)
            m_aVoices[i] = voice;
}

// Takes the first of the four voices that has no instrument or whose instrument has no notes, so
// new notes stay apart from written ones. With voices 0 and 1 in use the answer is 2; with all
// four in use, or without a staff, it is 0.
int CMidiRecState::GetRecordingVoiceForTrack(CMidiTrack* track) const {
    CStaff* staff = StaffOf(track);
    if (!staff)
        return 0;
    for (int voice = 0; voice < 4; ++voice) {
        CMidiInstrument* instrument = staff->GetInstrumentSlot(voice);
        if (!instrument || instrument->GetNoteCount() == 0)
            return voice;
    }
    return 0;
}

// Finds the lowest channel that no instrument of a model without a score uses, passing over 9.
// With 0, 1 and 3 taken the answer is 2; if none is free it falls back to 0.
int CMidiRecState::GetRecordingChannel() const {
    CMidi* midi = GetMidi();
    if (!midi || midi->GetCorrespondingScore())
        return 0;
    bool used[kChannels] = {};
    if (CInstrumentList* list = midi->GetInstrumentList())
        for (CMidiInstrument* instrument : list->GetInstruments())
            if (instrument && instrument->GetChannel() < kChannels)
                used[instrument->GetChannel()] = true;
    for (int channel = 0; channel < kChannels; ++channel)
        if (channel != 9 && !used[channel])
            return channel;
    return 0;
}

// The lead-in lies before time zero, so the start is negative: two measures of 1920 ticks give
// -3840. The length comes from the first system of the first recorded track's part, and 0 is
// returned when that can't be found.
long CMidiRecState::GetRecordStartTime(RecordingType type) const {
    const int leadIn = GetLeadInMeasures(type);
    CMidi* midi = GetMidi();
    if (type == kRecordStep || leadIn <= 0 || !midi || m_aTracks.empty() || !m_aTracks[0])
        return 0;
    CMidiPart* part = m_aTracks[0]->GetPart();
    CMidiSystem* first = part ? part->GetSystem(0) : nullptr;
    return first ? -(static_cast<long>(leadIn) * first->GetMeasureDuration()) : 0;
}

void CMidiRecState::TrackRemoved(CMidiTrack* track) {
    // Running backwards keeps the indices still to be visited valid after an erase, and the same
    // index is erased from all three vectors.
    for (size_t i = m_aTracks.size(); i-- > 0;) {
        if (m_aTracks[i] != track)
            continue;
        m_aTracks.erase(m_aTracks.begin() + static_cast<long>(i));
        m_aSplitPitches.erase(m_aSplitPitches.begin() + static_cast<long>(i));
        m_aVoices.erase(m_aVoices.begin() + static_cast<long>(i));
    }
    // With no track left there is nowhere to record to, so the run is stopped. The singleton is
    // used only if it exists, so removing a track never creates it.
    if (m_aTracks.empty() && m_pState && m_pState->IsRecording())
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
            playback->Stop();
}

// ---- a run

void CMidiRecState::ClearTables() {
    // The cache and the controller table hold plain pointers into the model. Emptying them at both
    // ends of a run keeps a pointer from one run out of the next.
    std::fill(m_aInstrumentCache.begin(), m_aInstrumentCache.end(), nullptr);
    for (std::vector<PendingNote>& stack : m_aPendingNotes)
        stack.clear();
    // This is the total size of all pending stacks, so it must be zeroed whenever they are
    // cleared.
    m_nPendingCount = 0;
    std::fill(m_aLastControllers.begin(), m_aLastControllers.end(), LastController{});
}

void CMidiRecState::OnStart(RecordingType type) {
    CMidiTimerDll::SetPending_WM_INPUTEVENT(m_hBuffer, 0);
    m_nType = type;
    if (type == kRecordStep) {
        // A step starts out as one division, and the first note is placed at the current position.
        m_nStepNumerator = m_nStepDenominator = 1;
        m_bStepAtNote = true;
        m_bOperationOpen = false;
        if (m_pState)
            m_pState->SetPlayEndTime(-1);
        ShowStepRecWindow();
    }
    m_nFinishedSteps = 0;
    ClearTables();

    // The operator goes before the undo manager because it was given a plain pointer to it.
    m_pOwnOperator.reset();
    m_pUndoManager.reset();
    m_pOperator = nullptr;
    CMidi* midi = GetMidi();
    // A model with a score gets an operator made for this run, and step recording adds a private
    // undo manager so that single steps can be taken back. A model without a score uses its own
    // operator, which m_pOperator only borrows.
    if (midi && midi->GetCorrespondingScore()) {
        if (type == kRecordStep)
            m_pUndoManager = std::make_unique<CUndoManager>();
        auto* document = dynamic_cast<IOperationDocument*>(midi->GetDocument());
        m_pOwnOperator = std::make_unique<CScoreOperator>(document, m_pUndoManager.get(), midi->GetIDGen());
        m_pOperator = m_pOwnOperator.get();
    } else if (midi) {
        m_pOperator = midi->GetOperator();
    }
    // The whole run becomes one operation, finished in OnStop. Step recording opens its operations
    // later, when there is something to insert.
    if (type != kRecordStep && m_pOperator)
        m_pOperator->BeginOperation(kTextRecordMidi);
}

void CMidiRecState::OnStop() {
    CMidi* midi = GetMidi();
    // This comes before FinishOperation so that in a continuous run the removal of unused
    // instruments belongs to the same operation as the recorded notes.
    if (midi && m_pOperator)
        if (CInstrumentList* list = midi->GetInstrumentList())
            list->OpClearUnusedInstruments(m_pOperator);
    if (m_nType != kRecordStep) {
        if (m_pOperator)
            m_pOperator->FinishOperation();
        ++m_nFinishedSteps;
        m_bOperationOpen = false;
    } else {
        FinishOpenOperation();
        HideStepRecWindow();
    }
    ClearTables();
    // The borrowed pointer is cleared before the operator it may point to is destroyed, and the
    // operator before its undo manager.
    m_pOperator = nullptr;
    m_pOwnOperator.reset();
    m_pUndoManager.reset();
    if (m_hBuffer)
        CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
    if (midi)
        if (IMidiDocument* document = midi->GetDocument())
            document->OnStopRecord();
}

void CMidiRecState::OnInputEvent() {
    if (!m_pState || !m_pState->IsRecording())
        return;
    TIMEDEVENT event{};
    // One call takes everything that is waiting, so a single notice may cover many events.
    while (m_hBuffer && CMidiTimerDll::GetEvent(m_hBuffer, &event)) {
        const unsigned message = event.dwMsg[0];
        // 0xFC is the MIDI real-time Stop message: the sending device ends the recording, and
        // events behind it are not handled.
        if ((message & 0xFF) == 0xFC) {
            if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
                playback->Stop();
            break;
        }
        // Event times are relative to the start of the run, so the offset turns them into play
        // times. With an offset of -3840, an event at 3000 falls at -840, inside the lead-in, and
        // is dropped; one at 4000 falls at 160 and is recorded.
        const long long time = static_cast<long long>(m_pState->GetPlayTimeOffset()) + event.liTime;
        if (time >= 0)
            ProcessEvent(static_cast<long>(time), message);
        // A stop inside the handling (the last track went) ends the run: the rest is not recorded.
        if (!m_pState->IsRecording())
            break;
    }
    if (CMidi* midi = GetMidi())
        if (IMidiDocument* document = midi->GetDocument())
            document->UpdateMidiViews(nullptr, 0, nullptr);
    if (m_hBuffer)
        CMidiTimerDll::SetPending_WM_INPUTEVENT(m_hBuffer, 0);
}

// May be called again while a step is open: inserting an instrument and then its note both ask for
// an operation and share one.
void CMidiRecState::BeginStepOperation() {
    if (m_bOperationOpen || !m_pOperator)
        return;
    m_pOperator->BeginOperation(kTextRecordStep);
    m_bOperationOpen = true;
}

void CMidiRecState::FinishOpenOperation() {
    if (!m_bOperationOpen)
        return;
    if (m_pOperator)
        m_pOperator->FinishOperation();
    // Counts the steps that the back command may undo.
    ++m_nFinishedSteps;
    m_bOperationOpen = false;
}

// Gives the step length in ticks, multiplying in 64 bits before dividing so that precision is lost
// only once. With a division of 480, a step of 2/3 gives 320 and 1/4 gives 120. A step that is not
// positive gives 0.
long CMidiRecState::StepTicks() const {
    CMidi* midi = GetMidi();
    if (!midi || m_nStepNumerator <= 0 || m_nStepDenominator <= 0)
        return 0;
    return static_cast<long>(static_cast<long long>(m_nStepNumerator) * midi->GetDivision() / m_nStepDenominator);
}

CMidiInstrument* CMidiRecState::InstrumentFor(CMidiTrack* track, int trackIndex, long s, int channel, int device) {
    // One slot for each pair of channel and device, so the search below is made once per pair in a
    // run. A null result is stored too, but reads as an empty slot and is searched for again.
    const size_t slot = static_cast<size_t>(channel * kDevices + (device & 0xFF));
    if (m_aInstrumentCache[slot])
        return m_aInstrumentCache[slot];
    CMidi* midi = GetMidi();
    CMidiInstrument* instrument = nullptr;
    // On a staff the recording voice decides the instrument and the channel of the message plays
    // no part. Without a staff, the channel and the time pick one already in use on the track, and
    // a new one is inserted only if there is none.
    if (CStaff* staff = StaffOf(track)) {
        CDocument* document = midi ? dynamic_cast<CDocument*>(midi->GetDocument()) : nullptr;
        instrument = staff->GetInstrument(m_aVoices[static_cast<size_t>(trackIndex)], document);
    } else if (midi) {
        CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
        const int defaultDevice = manager ? manager->GetDefaultDevice() : 0;
        instrument = track->GetLastInstrumentForTime(s, channel, defaultDevice);
        if (!instrument && m_pOperator) {
            // An insertion has to lie inside an operation. The other recording types have had one
            // open since OnStart.
            if (m_nType == kRecordStep)
                BeginStepOperation();
            instrument = CMidiInstrument::OpInsert(m_pOperator, midi, 0, defaultDevice, channel, false, true);
            if (instrument)
                instrument->SetTransposition(0);
        }
    }
    m_aInstrumentCache[slot] = instrument;
    return instrument;
}

void CMidiRecState::ProcessEvent(long playTime, unsigned message) {
    CMidi* midi = GetMidi();
    if (!midi || !m_pState || m_aTracks.empty() || !m_pOperator)
        return;
    // The message is packed with the status in the lowest byte, then two data bytes, and the
    // device on top. For example, 0x02643C91 is a note-on (0x90) on channel 1 with key 60 and
    // velocity 100 from device 2.
    const unsigned status = message & 0xF0;
    const int channel = static_cast<int>(message & 0x0F);
    const int device = static_cast<int>((message >> 24) & 0xFF);
    const int data1 = static_cast<int>((message >> 8) & 0xFF);
    const int data2 = static_cast<int>((message >> 16) & 0xFF);
    const int k = CMidiNote::ClampPitch(data1);
    // Only kRecordAll keeps controllers, program changes, pressure and bends; the other types let
    // only note messages through.
    if (m_nType != kRecordAll && status != 0x80 && status != 0x90)
        return;
    if (status == 0xF0 || status < 0x80)
        return;

    // The first track whose split pitch reaches the key takes it, so the splits must ascend. With
    // splits 59 and 127, key 59 goes to the first track and key 60 to the second. A key above
    // every split goes to the last track.
    size_t index = m_aTracks.size() - 1;
    for (size_t i = 0; i < m_aTracks.size(); ++i) {
        if (m_aSplitPitches[i] >= k) {
            index = i;
            break;
        }
    }
    CMidiTrack* track = m_aTracks[index];
    if (!track)
        return;
    const int partIndex = track->GetPart() ? midi->FindPart(track->GetPart()) : 0;
    // In step recording the clock says nothing about the music, so the current position is used
    // and playTime is ignored.
    const long s = m_nType == kRecordStep ? m_pState->GetCurrentScoreTime()
                                          : m_pState->GetScoreTimeForPlayTime(partIndex, playTime);
    CMidiMeasure* measure = track->OpCreateMeasureForTime(m_pOperator, s, false);
    if (!measure || !measure->GetSystem())
        return;
    // Insertions want the time within the system: score time 5000 in a system that starts at 3840
    // becomes 1160.
    const long offset = s - measure->GetSystem()->GetStartTime();
    CMidiInstrument* instrument = InstrumentFor(track, static_cast<int>(index), s, channel, device);
    if (!instrument)
        return;

    const size_t key = static_cast<size_t>(channel * kPitches + k);
    switch (status) {
    case 0xA0:
        CMidiKeyPressure::OpInsert(m_pOperator, measure, instrument, offset, data2, k);
        break;
    case 0xB0: {
        const int c = k;
        LastController& partner = m_aLastControllers[static_cast<size_t>(channel * kPitches + (c & ~32))];
        // In MIDI, controllers 32 to 63 carry the low seven bits of controllers 0 to 31. If
        // controller 7 was just recorded at this same score time, controller 39 completes that
        // event instead of adding one. The entry is then cleared, so a further low byte is not
        // merged into it.
        if (c >= 32 && c <= 63 && partner.event && partner.time == s &&
            partner.event->GetControllerNumber() == c - 32) {
            partner.event->SetLSBValue(data2);
            partner = LastController{};
            break;
        }
        // A high byte is scaled to the 14-bit range, so 100 becomes 12800; a low byte arriving
        // alone keeps its value.
        const int value = (c >= 32 && c <= 63) ? data2 : data2 * 128;
        CMidiControlEvent* event = CMidiControlEvent::OpInsert(m_pOperator, measure, instrument, offset, c, value);
        // A lone low byte is filed under its partner's slot as well. The controller number test
        // above keeps it from being taken for a high byte.
        m_aLastControllers[static_cast<size_t>(channel * kPitches + ((c >= 32 && c <= 63) ? c - 32 : c))] =
            LastController{event, s};
        break;
    }
    case 0xC0:
        instrument->OpChangeInstrument(m_pOperator, k);
        if (!StaffOf(track))
            CMidiProgramChange::OpInsert(m_pOperator, measure, instrument, offset, true, 0);
        break;
    case 0xD0:
        CMidiChannelPressure::OpInsert(m_pOperator, measure, instrument, offset, k);
        break;
    case 0xE0:
        // The two data bytes form a 14-bit value, low byte first: 0 and 64 give 8192, the centre
        // position.
        CMidiPitchBend::OpInsert(m_pOperator, measure, instrument, offset, k + 128 * data2);
        break;
    case 0x90:
        // A press only waits on the stack, because its length is not known yet. Velocity 0 is
        // MIDI's other form of a release and falls through to the release case.
        if (data2 > 0) {
            m_aPendingNotes[key].push_back(PendingNote{s, static_cast<unsigned char>(data2)});
            ++m_nPendingCount;
            m_bStepAtNote = true;
            break;
        }
        [[fallthrough]];
    case 0x80: {
        // Each channel and key has a stack, so a key struck again before its release pairs the
        // release with the latest press. A release without a press, such as one whose press fell
        // in the lead-in, is ignored.
        std::vector<PendingNote>& stack = m_aPendingNotes[key];
        if (stack.empty())
            break;
        const PendingNote pending = stack.back();
        const long f = static_cast<long>(pending.start);
        long g = s - f;
        int held = 0;
        bool insert = true;
        if (m_nType == kRecordStep) {
            // Normally the note lasts to the current position plus one step: pressed and released
            // at 960 with a step of 480, it lasts 480. If a command moved the position forward
            // while the key was down, the distance moved is the length, and held stays 0.
            if (m_bStepAtNote || s == f || g <= 0) {
                g += StepTicks();
                held = m_nPendingCount;
            }
            insert = g > 0;
            if (insert)
                BeginStepOperation();
        } else {
            insert = g > 0;
        }
        if (insert) {
            // The start is looked up again because the key may have gone down in an earlier
            // measure than the one of its release.
            CMidiMeasure* startMeasure = track->OpCreateMeasureForTime(m_pOperator, f, false);
            if (startMeasure && startMeasure->GetSystem()) {
                const long at = f - startMeasure->GetSystem()->GetStartTime();
                CMidiNote* note =
                    CMidiNote::OpInsert(m_pOperator, startMeasure, instrument, at, g, k, pending.velocity);
                // The inserted note may consist of several tied notes, and each of them needs the
                // voice.
                for (CMidiNote* piece = note; piece; piece = piece->GetNextTiedNote())
                    piece->SetVoice(m_aVoices[index]);
            }
            // Has no effect in continuous recording, where m_bOperationOpen stays false and the
            // run's operation goes on.
            FinishOpenOperation();
        }
        stack.pop_back();
        --m_nPendingCount;
        // The keys of a chord must share one start, so the position moves only when the last is
        // released: with three keys down, held is 3, 2 and 1, and only the third release jumps.
        if (insert && m_nType == kRecordStep && held <= 1)
            m_pState->JumpToScoreTime(f + g);
        break;
    }
    default:
        break;
    }
    midi->UpdateInstrumentAssignment();
}

// ---- step recording

void CMidiRecState::OnStepRecordingCmd(unsigned command) {
    CMidi* midi = GetMidi();
    if (!m_pState || !m_pState->IsRecording() || m_nType != kRecordStep || !midi)
        return;
    CMidiSystem* system = m_pState->GetCurrentSystem();
    if (!system)
        return;
    const long s = m_pState->GetCurrentScoreTime();
    const long a = m_pState->GetMeasureInSystem();
    const long M = system->GetMeasureDuration();
    const long B = system->GetBeatDuration();
    const long T = system->GetStartTime();
    const long numerator = std::max(1, system->GetNumerator());
    // The beat within the measure, from 0. With T 0, M 1920, B 480 and s 2400 in measure a = 1,
    // the remainder is 480 and b is 1. A beat length of 0 gives beat 0 instead of a division by
    // zero.
    const long b = B > 0 ? (s - a * M - T) / B : 0;
    long target = s;

    // Step lengths as fractions of a division, in command order from 310. Command 314 selects 3/2,
    // which is 720 ticks at a division of 480. The range test below must match the number of rows.
    static const int kSteps[][2] = {{2, 3}, {2, 6}, {2, 12}, {3, 1}, {3, 2}, {3, 4}, {4, 1},
                                    {2, 1}, {1, 1}, {1, 2},  {1, 4}, {1, 8}, {1, 16}};
    if (command >= 310 && command <= 322) {
        m_nStepNumerator = kSteps[command - 310][0];
        m_nStepDenominator = kSteps[command - 310][1];
        return;
    }
    switch (command) {
    case 323:
        // A step still open is cancelled and the position stays. Otherwise the last finished step
        // is undone and the position goes back by the current step length, from 1440 to 960 with a
        // step of 480.
        if (m_bOperationOpen) {
            if (m_pOperator)
                m_pOperator->CancelOperation();
            m_bOperationOpen = false;
        } else if (m_nFinishedSteps > 0) {
            target = s - StepTicks();
            // A model without notation records its steps into its document's own undo list.
            CUndoManager* undo =
                m_pUndoManager ? m_pUndoManager.get() : (m_pOperator ? m_pOperator->GetUndoManager() : nullptr);
            if (undo)
                undo->Undo();
            --m_nFinishedSteps;
        }
        if (IMidiDocument* document = midi->GetDocument())
            document->UpdateMidiViews(nullptr, 0, nullptr);
        break;
    case 324:
        // Goes back one beat, crossing the bar line where needed. With M 1920, B 480 and four
        // beats, beat 1 of measure 1 leads to 1920, and beat 0 of that measure leads to 1440.
        if (b >= 1) {
            target = T + a * M + (b - 1) * B;
        } else if (a >= 1) {
            target = T + (a - 1) * M + (numerator - 1) * B;
        } else if (CMidiSystem* previous = system->GetPrevSystem()) {
            target =
                previous->GetStartTime() + (std::max(1, previous->GetNumerator()) - 1) * previous->GetBeatDuration();
        } else {
            target = 0;
        }
        break;
    case 325:
        if (b + 1 >= numerator) {
            if (CMidiSystem* next = system->GetNextSystem())
                target = next->GetStartTime();
            else
                target = T + (a + 1) * M;
        } else {
            target = T + a * M + (b + 1) * B;
        }
        break;
    case 326:
        // Goes to the start of the measure before, even from the middle of a measure; score time 0
        // is the limit.
        if (a >= 1)
            target = T + (a - 1) * M;
        else if (CMidiSystem* previous = system->GetPrevSystem())
            target = previous->GetStartTime();
        else
            target = 0;
        break;
    case 327:
        if (CMidiSystem* next = system->GetNextSystem())
            target = next->GetStartTime();
        else
            target = T + (a + 1) * M;
        break;
    default:
        return;
    }
    // Clearing the flag before the jump makes a key that is still down end at the new position,
    // without a further step added.
    if (target != s) {
        m_bStepAtNote = false;
        m_pState->JumpToScoreTime(target);
    }
}

void CMidiRecState::ShowStepRecWindow() {
    // An existing window is kept, so repeated starts never create a second one.
    if (!m_pStepRecWnd && g_stepWindowFactory)
        m_pStepRecWnd = g_stepWindowFactory->CreateStepRecWnd();
}

void CMidiRecState::HideStepRecWindow() {
    if (m_pStepRecWnd && g_stepWindowFactory)
        g_stepWindowFactory->DestroyStepRecWnd(m_pStepRecWnd);
    // Forgetting the pointer makes a second call harmless, as when the destructor runs after
    // OnStop.
    m_pStepRecWnd = nullptr;
}

} // namespace nv
