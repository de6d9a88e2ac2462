/*
 * Keeps the ordered list of parts of a MIDI model, together with its division, default tempo,
 * playback state and editor settings. A model either stands alone or is filled from a score, in
 * which case SetNewCorrespondingScore throws the parts away and converts the score anew. Inserting
 * and removing parts renumbers those behind and tells the document's views. Bar and time questions
 * go to the first part, which also holds the tempo track, so UpdateDefaultTempoEvent has to run
 * after the parts are replaced. Playback goes through a hook that may be absent, so the methods
 * using it test for that.
 */
#include "Source/MIDI/Midi.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManagerHook.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/MidiAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {
constexpr unsigned kNoID = 0xFFFFFFFF;
} // namespace

CMidi::CMidi() : CMidiSelectionTree(kNoID) {
    std::fill(std::begin(m_anLVol), std::end(m_anLVol), kDefaultVolume);
    std::fill(std::begin(m_anRVol), std::end(m_anRVol), kDefaultVolume);
}

namespace {
// One check serves all models; null means none.
CMidi::TeardownCheck g_pTeardownCheck = nullptr;
} // namespace

void CMidi::SetTeardownCheck(TeardownCheck check) {
    g_pTeardownCheck = check;
}

// The check runs first, while the model is still whole. The playback side is then detached and
// told of the closing before the parts it may be using are deleted. For a score's model
// UpdateDefaultTempoEvent finds no first part and takes the default tempo out of a measure still
// holding it, so that the reset deletes an event that no measure refers to.
CMidi::~CMidi() {
    if (g_pTeardownCheck)
        g_pTeardownCheck(*this);
    if (m_pState)
        if (IMidiPlaybackHook* hook = GetMidiPlaybackHook())
            hook->Detach(m_pState, this);
    m_pState = nullptr;
    if (IMidiPlaybackHook* hook = GetMidiPlaybackHook())
        hook->OnCloseMidi(this);
    RemoveAllParts();
    UpdateDefaultTempoEvent();
    m_pDefaultTempo.reset();
}

// ---- parts

int CMidi::FindPart(const CMidiPart* part) const {
    // A part knows its place, which the renumbering keeps; the search is for a part that isn't (or no longer) ours.
    if (part && part->GetIndex() >= 0 && static_cast<size_t>(part->GetIndex()) < m_Parts.size() &&
        m_Parts[static_cast<size_t>(part->GetIndex())] == part)
        return part->GetIndex();
    // A null part gives -1, as does one that isn't in the list.
    auto it = std::find(m_Parts.begin(), m_Parts.end(), part);
    return part && it != m_Parts.end() ? static_cast<int>(it - m_Parts.begin()) : -1;
}

CMidiPart* CMidi::GetPartByID(unsigned id) const {
    for (CMidiPart* part : m_Parts)
        if (part->GetID() == id)
            return part;
    return nullptr;
}

namespace {
// Every part from the index on stores its position, and every part its first-track number.
// The parts before from keep their numbers, so the count of tracks starts from the last of them: a part inserted
// near the end costs only the parts after it, and a file's thousands of parts are made in linear time.
void RenumberMidiParts(std::vector<CMidiPart*>& parts, size_t from) {
    // With 2, 1 and 3 tracks the parts start at tracks 0, 2 and 3. When a part with one track is
    // inserted at index 1, the count resumes at 0 + 2, so the new part starts at 2 and the ones
    // behind it at 3 and 4. After the last part is removed, from equals the size and the loop does
    // nothing.
    from = std::min(from, parts.size());
    int total = 0;
    if (from > 0)
        total = parts[from - 1]->GetFirstTrackNumber() + parts[from - 1]->GetNumTracks(false);
    for (size_t i = from; i < parts.size(); ++i) {
        parts[i]->SetIndex(static_cast<int>(i));
        parts[i]->SetFirstTrackNumber(total);
        total += parts[i]->GetNumTracks(false);
    }
}
} // namespace

// An index below 0 inserts at the front, one past the end appends. The views are told last, when
// the positions and track numbers are right again.
void CMidi::InsertPart(int index, CMidiPart* part) {
    StopPlaybackOnMidiChange();
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), m_Parts.size());
    m_Parts.insert(m_Parts.begin() + static_cast<std::ptrdiff_t>(at), part);
    RenumberMidiParts(m_Parts, at);
    if (m_pDocument) {
        CMidiPartInsertHint hint(part);
        m_pDocument->UpdateMidiViews(nullptr, CMidiPartInsertHint::kInserted, &hint);
    }
}

// The part joins the list before ClearPart runs, so the views hear of the insertion before the
// part has been cleared.
CMidiPart* CMidi::InsertNewPart(int index) {
    auto* part = new CMidiPart(GenID(), this);
    InsertPart(index, part);
    part->ClearPart();
    return part;
}

// Does nothing for a part that isn't in the list. With deletePart false the part only leaves the
// list, and the caller has to look after it.
void CMidi::RemovePart(CMidiPart* part, bool deletePart) {
    const int index = FindPart(part);
    if (index < 0)
        return;
    const unsigned id = part->GetID();
    if (m_pDocument) {
        CMidiPartRemoveHint hint(CMidiPartRemoveHint::kAboutToRemove, part, id);
        m_pDocument->UpdateMidiViews(nullptr, CMidiPartRemoveHint::kAboutToRemove, &hint);
    }
    m_Parts.erase(m_Parts.begin() + index);
    RenumberMidiParts(m_Parts, static_cast<size_t>(index));
    if (m_pDocument) {
        // The part still exists while this second hint goes out, although it is no longer in the
        // list; it is deleted only afterwards.
        CMidiPartRemoveHint hint(CMidiPartRemoveHint::kRemoved, part, id);
        m_pDocument->UpdateMidiViews(nullptr, CMidiPartRemoveHint::kRemoved, &hint);
    }
    if (deletePart)
        delete part;
}

// Goes through RemovePart, so the views get both hints for each part.
void CMidi::RemoveAllParts() {
    while (!m_Parts.empty())
        RemovePart(m_Parts.front(), true);
}

// Null stands for the place behind the last part, so a backward walk starts with null. A part that
// isn't in the list has no neighbour and gives null. GetNextPart mirrors this, with null standing
// before the first part.
CMidiPart* CMidi::GetPrevPart(const CMidiPart* part) const {
    if (!part)
        return m_Parts.empty() ? nullptr : m_Parts.back();
    const int index = FindPart(part);
    return index > 0 ? m_Parts[static_cast<size_t>(index - 1)] : nullptr;
}

CMidiPart* CMidi::GetNextPart(const CMidiPart* part) const {
    if (!part)
        return m_Parts.empty() ? nullptr : m_Parts.front();
    const int index = FindPart(part);
    return index >= 0 && index + 1 < GetNumParts() ? m_Parts[static_cast<size_t>(index + 1)] : nullptr;
}

// Null, or a track without a part, gives the last track of the last part. At the first track of a
// part the search moves to the part before; if that one has no tracks the answer is null, as empty
// parts aren't skipped.
CMidiTrack* CMidi::GetPrevTrack(const CMidiTrack* track) const {
    CMidiPart* part = track ? track->GetPart() : nullptr;
    if (!part) {
        CMidiPart* last = GetPrevPart(nullptr);
        return last && last->GetNumTracks(false) > 0
                   ? last->GetTrack(static_cast<unsigned>(last->GetNumTracks(false) - 1))
                   : nullptr;
    }
    const int index = part->FindTrack(track);
    if (index < 0)
        return nullptr;
    if (index > 0)
        return part->GetTrack(static_cast<unsigned>(index - 1));
    CMidiPart* prev = GetPrevPart(part);
    return prev && prev->GetNumTracks(false) > 0 ? prev->GetTrack(static_cast<unsigned>(prev->GetNumTracks(false) - 1))
                                                 : nullptr;
}

// Mirrors GetPrevTrack: null gives the first track of the first part, and a following part without
// tracks ends the walk.
CMidiTrack* CMidi::GetNextTrack(const CMidiTrack* track) const {
    CMidiPart* part = track ? track->GetPart() : nullptr;
    if (!part) {
        CMidiPart* first = GetNextPart(nullptr);
        return first && first->GetNumTracks(false) > 0 ? first->GetTrack(0) : nullptr;
    }
    const int index = part->FindTrack(track);
    if (index < 0)
        return nullptr;
    if (index + 1 < part->GetNumTracks(false))
        return part->GetTrack(static_cast<unsigned>(index + 1));
    CMidiPart* next = GetNextPart(part);
    return next && next->GetNumTracks(false) > 0 ? next->GetTrack(0) : nullptr;
}

// The tempo track belongs to whichever part stands first, so it can change when parts are inserted
// or removed at the front.
CMidiTrack* CMidi::GetTempoTrack() const {
    return m_Parts.empty() ? nullptr : m_Parts.front()->GetTempoTrack();
}

// ---- document, score and ids

void CMidi::CreateMidi(IMidiDocument* doc) {
    StopPlaybackOnMidiChange();
    m_pDocument = doc;
    RemoveAllParts();
    UpdateDefaultTempoEvent();
    // Set directly, not through ChangeDivision, since no parts are left whose times would have to
    // be converted.
    m_nDivision = kDefaultDivision;
}

// Unlike CreateMidi this keeps the document and the division.
void CMidi::ClearMidi() {
    RemoveAllParts();
    UpdateDefaultTempoEvent();
}

CScore* CMidi::GetCorrespondingScore() const {
    return dynamic_cast<CScore*>(GetCorrespondingScoreObject());
}

// Playback stops even if the score turns out to be the current one. For any other score the
// existing parts are lost and built anew from it.
void CMidi::SetNewCorrespondingScore(CScore* score) {
    StopPlaybackOnMidiChange();
    if (score && GetCorrespondingScoreObject() == score)
        return;
    if (!score) {
        // Only this side of the link goes; the parts stay.
        if (CScoreSyncObject* old = GetCorrespondingScoreObject())
            if (old->GetCorrespondingMidiObject() == this)
                old->SetCorrespondingMidiObject(nullptr);
        // The score's own link was cleared above only if it pointed here; a score already tied to
        // another model keeps that tie.
        DetachCorrespondingScoreObject();
        return;
    }
    // The link and the document come first: UpdateDefaultTempoEvent reads the tempo from the
    // linked score, and GenID takes new ids from the document.
    SetCorrespondingScoreObject(score);
    if (IMidiDocument* doc = dynamic_cast<IMidiDocument*>(score->GetDocument()))
        m_pDocument = doc;
    RemoveAllParts();
    UpdateDefaultTempoEvent();
    m_nDivision = kDefaultDivision;
    score->SetupGeneralVolume(this);
    CScore2Midi converter;
    converter.Convert(score, this);
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    // Has to follow the conversion, because SetGlobalLock finds the instruments through the notes
    // of the tracks. Without a hook the lock is taken off.
    SetGlobalLock(hook && hook->HasAudioUnitDevice());
}

void CMidi::RecalculateAllParts(bool groups) {
    for (CMidiPart* part : m_Parts)
        part->GetRecalculator().RecalculateDirtyMeasures(groups);
}

CScoreOperator* CMidi::GetOperator() const {
    return m_pDocument ? m_pDocument->GetScoreOperator() : nullptr;
}

CScoreIdGenerator* CMidi::GetIDGen() const {
    return m_pDocument ? &m_pDocument->GetIDGenerator() : nullptr;
}

// Without a document there is no counter and each call gives 0, so ids don't tell objects apart in
// such a model.
unsigned CMidi::GenID() {
    return m_pDocument ? m_pDocument->GetIDGenerator().GetNewID() : 0;
}

// ---- tempo and division

void CMidi::UpdateDefaultTempoEvent() {
    // Makes the default tempo if it is absent, then, for a score's model, places it at time 0 in
    // the first measure of the tempo track. Calling it again is harmless: an event already in that
    // measure is only sorted anew.
    CScore* score = GetCorrespondingScore();
    if (!m_pDefaultTempo) {
        // A model of its own (a MIDI file) plays at the tempo a Standard MIDI File without a tempo event has,
        // half a second a quarter; a score's model at the score's tempo.
        m_pDefaultTempo = std::make_unique<CMidiTempo>(GenID());
        m_pDefaultTempo->SetTempo(CMidiTempo::kDefaultTempo);
        if (score) {
            ENF_DURATION noteValue = ENF_DURATION_QUARTER;
            int dots = 0;
            int bpm = 100;
            // The values set above are what remains if the score leaves an argument untouched: 100
            // quarters a minute.
            score->GetDefaultTempo(noteValue, dots, bpm);
            m_pDefaultTempo->SetBPM(CScore2Midi::GetBPMFromScoreTempo(noteValue, dots, bpm));
        }
    }
    // Without a score the event stays outside the measures and serves as the fallback of
    // GetLastTempoForTime.
    if (!score)
        return;
    CMidiTrack* tempoTrack = GetTempoTrack();
    CMidiMeasure* first = tempoTrack ? tempoTrack->GetFirstMeasure() : nullptr;
    CMidiTempo* tempo = m_pDefaultTempo.get();
    // When another measure has become the first one, the event moves there. It is used again
    // below, so it has to outlive the removal.
    if (CMidiMeasure* holder = tempo->GetMeasure(); holder && holder != first)
        holder->RemoveEvent(tempo, false);
    tempo->SetTimes(0, 0);
    if (first) {
        // An event already in the measure must not be inserted a second time.
        if (tempo->GetMeasure())
            first->SortEvent(tempo, nullptr);
        else
            first->InsertEvent(tempo);
    }
}

// Gives the pointer up without deleting, or the event would be deleted twice. DefaultTempo returns
// 0 until UpdateDefaultTempoEvent makes a new event.
void CMidi::OnDefaultTempoDeleted() {
    // The measure that held it deletes it.
    (void)m_pDefaultTempo.release();
}

void CMidi::SortByTime(MidiTimeType type) {
    for (CMidiPart* part : m_Parts)
        part->SortByTime(type);
}

void CMidi::DetachPartEvents() {
    for (CMidiPart* part : m_Parts)
        part->DetachTrackEvents();
}

void CMidi::ChangeDivision(long division) {
    // The old value is saved first, because the parts need both divisions to convert their times.
    const long old = m_nDivision;
    m_nDivision = division;
    for (CMidiPart* part : m_Parts)
        part->ChangeDivision(old, division);
}

// Does nothing for the current division or one below 1. The operator may be null; the change is
// then made directly.
void CMidi::OpChangeDivision(CScoreOperator* op, long division) {
    if (division == m_nDivision || division < 1)
        return;
    // The bars added and the division itself are one step.
    if (op)
        op->BeginOperation(0);
    // Only a model without a score gets extra bars. They have to be added before the division
    // changes, since GrowForDivision compares the present tick count with the bar lengths of the
    // new division.
    if (!GetCorrespondingScore())
        for (CMidiPart* part : m_Parts)
            GrowForDivision(op, part, division);
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiDivisionChg(this, division));
    else
        ChangeDivision(division);
    if (op)
        op->FinishOperation();
}

void CMidi::GrowForDivision(CScoreOperator* op, CMidiPart* part, long division) {
    // Bars keep their signature, so a smaller division makes them shorter in ticks: the bars are added that keep
    // every tick of the part inside one.
    long remaining = part->GetTotalTicks();
    // Counts the ticks that the existing bars won't cover. With 3840 ticks and two bars of 960
    // ticks each at the new division, 1920 remain and the loop below adds two bars of that length.
    // A larger division usually leaves nothing over, so no bar is added.
    for (CMidiSystem* system = part->GetFirstSystem(); system; system = system->GetNextSystem())
        remaining -= system->GetMeasureDuration(division);
    while (remaining > 0) {
        CMidiSystem* last = part->GetLastSystem();
        const long added = last ? last->GetMeasureDuration(division) : 0;
        // Without a last bar, with a bar of no length or when no bar could be made, the remainder
        // would not shrink and the loop would not end. The time just past the last bar's end asks
        // for a new bar behind it.
        if (added <= 0 || !part->OpCreateSystemForTime(op, last->GetEndTime() + 1, true))
            return;
        remaining -= added;
    }
}

// ---- instruments

CInstrumentList* CMidi::GetInstrumentList() const {
    return m_pDocument ? m_pDocument->GetInstrumentList() : m_pOwnInstruments;
}

// Only a document's list is used here, so a model without a document gets null even if it has a
// list of its own.
CMidiInstrument* CMidi::CreateInstrument() {
    CInstrumentList* list = m_pDocument ? m_pDocument->GetInstrumentList() : nullptr;
    return list ? list->MakeInstrument() : nullptr;
}

// Returns null when no instrument could be made. Otherwise the new instrument has program 0, no
// transposition, and is locked.
CMidiInstrument* CMidi::CreateInstrumentForChannel(unsigned char channel) {
    CMidiInstrument* instrument = CreateInstrument();
    if (!instrument)
        return nullptr;
    const IMidiInstrumentManager* manager = GetMidiInstrumentManager();
    int device = manager ? manager->GetDefaultDevice() : -1;
    // With no device in use the instrument waits on the built-in playback device.
    if (device < 0)
        device = CInstrumentList::kDefaultDevice;
    instrument->SetBasicInstrument(0);
    instrument->SetTransposition(0);
    instrument->SetDevice(device);
    instrument->SetChannel(channel);
    // Without a manager the channel a device plays percussion on by default.
    instrument->SetPercussion(manager ? manager->IsDevicePercussionChannel(device, channel)
                                      : channel == kDefaultPercussionChannel);
    instrument->SetLock(true);
    return instrument;
}

bool CMidi::UpdateInstrumentAssignment() {
    CInstrumentList* list = GetInstrumentList();
    return list && list->UpdateInstrumentAssignment();
}

// Reaches only instruments that the tracks list in their note usage; others keep the lock they
// have. An instrument used by several tracks is set more than once, with the same value.
void CMidi::SetGlobalLock(bool lock) {
    m_bGlobalLock = lock;
    for (CMidiPart* part : m_Parts)
        for (int i = 0; i < part->GetNumTracks(false); ++i)
            if (CMidiTrack* track = part->GetTrack(static_cast<unsigned>(i)))
                for (const auto& [instrument, count] : track->GetInstrumentNoteUsage())
                    if (instrument)
                        instrument->SetLock(lock);
}

// ---- playback

CMidiState* CMidi::CreateState(bool record) {
    // The state is made once and then kept, while its play half is requested on every call and its
    // recording half only for record. Without a hook the result is whatever state exists, possibly
    // null.
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    if (!hook)
        return m_pState;
    if (!m_pState)
        m_pState = hook->CreateState(this);
    if (m_pState) {
        hook->CreatePlayState(m_pState);
        if (record)
            hook->CreateRecState(m_pState);
    }
    return m_pState;
}

bool CMidi::IsPlaying() const {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    return m_pState && hook && hook->IsStarted(m_pState);
}

bool CMidi::IsRecording() const {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    return m_pState && hook && hook->IsRecording(m_pState);
}

bool CMidi::IsRecordChecked() const {
    return m_pDocument && m_pDocument->IsRecordChecked();
}

// Neither started nor reset: PausePlayback leaves out the Reset that StopPlayback performs, and
// this is how the two are told apart.
bool CMidi::IsPaused() const {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    return m_pState && hook && !hook->IsStarted(m_pState) && !hook->IsResetFlag(m_pState);
}

bool CMidi::IsShuttle() const {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    return m_pState && hook && hook->IsStarted(m_pState) && hook->IsShuttle(m_pState);
}

namespace {
// The engine has one current state. If it belongs to another model, that playback is stopped
// before the state is exchanged, and the shuttle flag is set before the start so that it applies
// from the beginning.
void StartMidiPlayback(CMidi& midi, bool shuttle) {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    CMidiState* state = midi.GetState() ? midi.GetState() : midi.CreateState(false);
    if (!hook || !state)
        return;
    if (hook->GetPlaybackState() != state) {
        hook->StopPlayback();
        hook->SetPlaybackState(state);
    }
    hook->SetShuttle(state, shuttle);
    hook->StartPlayback();
}
} // namespace

void CMidi::StartPlayback() {
    StartMidiPlayback(*this, false);
}

void CMidi::StartShuttlePlayback() {
    StartMidiPlayback(*this, true);
}

// Stops the engine only if it is playing this very model, so another model's playback isn't
// disturbed.
void CMidi::PausePlayback() {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    if (m_pState && hook && hook->IsStarted(m_pState) && hook->GetPlaybackState() == m_pState)
        hook->StopPlayback();
}

void CMidi::StopPlayback() {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    if (!m_pState || !hook)
        return;
    if (hook->IsStarted(m_pState) && hook->GetPlaybackState() == m_pState)
        hook->StopPlayback();
    // Also reached when nothing is playing, so stopping a paused model ends the pause.
    hook->Reset(m_pState);
}

// Adds the recording half to the state and makes it the engine's current one, stopping whatever
// the engine played before. If it is current already, the engine is left as it is.
void CMidi::StartRecording(int) {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    CMidiState* state = CreateState(true);
    if (hook && state && hook->GetPlaybackState() != state) {
        hook->StopPlayback();
        hook->SetPlaybackState(state);
    }
}

// Called before parts are inserted or replaced, so that the engine doesn't go on playing them. A
// recording is left running, and a paused model isn't reset.
void CMidi::StopPlaybackOnMidiChange() {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    if (!m_pState || !hook || !hook->IsStarted(m_pState) || hook->IsRecording(m_pState))
        return;
    if (hook->GetPlaybackState() == m_pState)
        hook->StopPlayback();
    hook->Reset(m_pState);
}

// ---- editor settings

void CMidi::SetNoteSnap(unsigned command) {
    m_nSnapCommand = command;
    // A grid of one tick lets every time stand as it is.
    if (command == kSnapNone) {
        m_nSnapLength = 1;
        return;
    }
    // The snap length is the note value times a / b; 2 / 3 makes it a triplet.
    struct Grid {
        unsigned command;
        ENF_DURATION value;
        int a;
        int b;
    };
    static constexpr Grid kGrids[] = {
        {22402, ENF_DURATION(2), 1, 1}, {22403, ENF_DURATION(3), 1, 1}, {22404, ENF_DURATION(5), 1, 1},
        {22405, ENF_DURATION(5), 2, 3}, {22406, ENF_DURATION(4), 1, 1}, {22407, ENF_DURATION(6), 1, 1},
        {22408, ENF_DURATION(6), 2, 3}, {22409, ENF_DURATION(7), 1, 1}, {22410, ENF_DURATION(7), 2, 3},
    };
    // A command that isn't in the table falls back to this value, while m_nSnapCommand still keeps
    // the command as given.
    Grid grid{command, ENF_DURATION(9), 1, 1};
    for (const Grid& g : kGrids)
        if (g.command == command)
            grid = g;
    // At 480 ticks a quarter, command 22405 gives 1920 / 8 = 240 ticks, and 240 * 2 / 3 = 160.
    // Multiplying first keeps the integer division from losing the fraction.
    m_nSnapLength = GetMidiTime(grid.value) * grid.a / grid.b;
}

// A slot out of range reads as 0, and the setters ignore it.
unsigned CMidi::GetLVol(int slot) const {
    return slot >= 0 && slot < kVolumeSlots ? m_anLVol[slot] : 0;
}

unsigned CMidi::GetRVol(int slot) const {
    return slot >= 0 && slot < kVolumeSlots ? m_anRVol[slot] : 0;
}

void CMidi::SetLVol(int value, int slot) {
    if (slot >= 0 && slot < kVolumeSlots)
        m_anLVol[slot] = static_cast<unsigned>(value);
}

void CMidi::SetRVol(int value, int slot) {
    if (slot >= 0 && slot < kVolumeSlots)
        m_anRVol[slot] = static_cast<unsigned>(value);
}

void CMidi::SetTransposition(int semitones) {
    m_nTransposition = std::clamp(semitones, -kMaxTransposition, kMaxTransposition);
}

// ---- selection

void CMidi::ForEachSelectionChild(const SelectionChildVisit& visit) {
    for (CMidiPart* part : m_Parts)
        visit(part);
}

// A start at or past the end of the model selects the empty range -1 to -1. The parts are told
// even then, so that they don't keep an earlier range. Only the start is tested; the end may lie
// beyond the last tick.
void CMidi::SelectRange(long start, long end, unsigned mask) {
    if (start < GetTotalTicks())
        SetRange(start, end);
    else
        SetRange(-1, -1);
    Select();
    for (CMidiPart* part : m_Parts)
        part->SelectRange(GetRangeStart(), GetRangeEnd(), mask);
}

// ---- time

bool CMidi::IsTimeInTicks() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    // Without a settings owner times are not shown in ticks.
    return owner && owner->GetHiddenPropertyValue_int(kSettingTimeFormat) == 1;
}

// The longest part decides; a model without parts has 0.
long CMidi::GetTotalTicks() const {
    long total = 0;
    for (const CMidiPart* part : m_Parts)
        total = std::max(total, part->GetTotalTicks());
    return total;
}

int CMidi::GetMaxNumSystems() const {
    if (m_Parts.empty())
        return 0;
    int measure = 0;
    int beat = 0;
    int tick = 0;
    m_Parts.front()->GetMeasureBeatForTime(GetTotalTicks(), measure, beat, &tick);
    // The measure number counts from 0, so an end exactly on a bar line is already the number of
    // bars: four full bars give measure 4, beat 0, tick 0 and the result 4. One tick more begins a
    // fifth bar and gives 5.
    return tick > 0 || beat >= 1 ? measure + 1 : measure;
}

void CMidi::GetMeasureBeatForTime(long t, int& measure, int& beat, int* tick) const {
    // Without parts the measure and beat are 0, and tick isn't written.
    measure = 0;
    beat = 0;
    if (!m_Parts.empty())
        m_Parts.front()->GetMeasureBeatForTime(t, measure, beat, tick);
}

long CMidi::GetTimeForMeasureBeat(int measure, int beat, int tick) const {
    return m_Parts.empty() ? 0 : m_Parts.front()->GetTimeForMeasureBeat(measure, beat, tick);
}

CString CMidi::GetStringForTime(long t) const {
    return m_Parts.empty() ? CString() : m_Parts.front()->GetStringForTime(t);
}

CString CMidi::GetStringForTime(int measure, int beat, int tick) const {
    return m_Parts.empty() ? CString() : m_Parts.front()->GetStringForTime(measure, beat, tick);
}

long CMidi::GetTimeForString(CString text) const {
    return m_Parts.empty() ? 0 : m_Parts.front()->GetTimeForString(text);
}

void CMidi::GetTimeForString(CString text, int& measure, int& beat, int* tick) const {
    measure = 0;
    beat = 0;
    if (!m_Parts.empty())
        m_Parts.front()->GetTimeForString(text, measure, beat, tick);
}

long CMidi::GetPlayStartTime() const {
    if (m_bPlayAll || m_Parts.empty())
        return 0;
    const int n = GetMaxNumSystems();
    if (n < 1)
        return -1;
    // The two bounds may be stored in either order and may lie outside the model. With bounds 6
    // and 2 in a model of 4 bars, playback starts at bar 2, and GetPlayEndTime limits 6 to bar 3.
    const int first = std::clamp(std::min(m_nPlayFirst, m_nPlayLast), 0, n - 1);
    return m_Parts.front()->GetTimeForMeasureBeat(first, 0, 0);
}

long CMidi::GetPlayEndTime() const {
    // One tick past the total, so that events on the last tick still lie before the end. A model
    // without parts gives 1 in the same way.
    if (m_bPlayAll)
        return GetTotalTicks() + 1;
    if (m_Parts.empty())
        return 1;
    const int n = GetMaxNumSystems();
    if (n < 1)
        return -1;
    const int last = std::clamp(std::max(m_nPlayFirst, m_nPlayLast), 0, n - 1);
    // The end is the start of the bar after the last one played.
    return m_Parts.front()->GetTimeForMeasureBeat(last + 1, 0, 0);
}

// Value 1 lasts eight quarters, 2 lasts four, and each further value half of the one before. At
// 480 ticks a quarter, 4 gives 480 and 7 gives 60. Values outside 1 to 63 give 0, which also keeps
// the shift count in bounds. Very short values are rounded down.
long CMidi::GetMidiTime(long division, ENF_DURATION value) {
    const int v = static_cast<int>(value);
    if (v == 1)
        return division * 8;
    if (v < 2 || v - 2 >= 62)
        return 0;
    return division * 4 / (1L << (v - 2));
}

long CMidi::DefaultTempo() const {
    return m_pDefaultTempo ? m_pDefaultTempo->GetTempo() : 0;
}

// Reckons with the default tempo alone; tempo changes inside the tempo track have no influence.
unsigned CMidi::GetMSTime(ENF_DURATION value) const {
    return GetMSTime(m_nDivision, GetMidiTime(value), DefaultTempo());
}

unsigned CMidi::GetMSTime(long ticks) const {
    return GetMSTime(m_nDivision, ticks, DefaultTempo());
}

unsigned CMidi::GetMSTime(long division, long ticks, long microsecondsPerQuarter) {
    if (division == 0)
        return 0;
    // 240 ticks at division 480 and 500,000 microseconds a quarter are 120,000,000 / 480 / 1000 =
    // 250 ms. The product is formed first, so that rounding down happens only in the divisions.
    return static_cast<unsigned>(ticks * microsecondsPerQuarter / division / 1000);
}

void CMidi::SplitMidi0(bool byChannel) {
    if (IsSplitDone())
        return;
    // Walks a copy of the list, because parts joining m_Parts during the split would invalidate
    // the iteration. Such new parts aren't split themselves, and the flag set afterwards keeps a
    // second call from splitting again.
    for (CMidiPart* part : std::vector<CMidiPart*>(m_Parts))
        part->SplitMidi0(byChannel);
    SetSplitDone(true);
}

// ---- tempo in force

CMidiTempo* CMidi::GetLastTempoForTime(long t) const {
    // Asks for the last tempo before t + 1, so an event exactly at t is already in force. If there
    // is none, the default tempo applies, which is null only while no such event exists.
    if (CMidiTrack* tempoTrack = GetTempoTrack())
        if (auto* tempo = dynamic_cast<CMidiTempo*>(
                tempoTrack->GetLastEventForTime(t + 1, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTempo)))
            return tempo;
    return m_pDefaultTempo.get();
}

// Has no fallback to the default tempo: null means that no further tempo event was found.
CMidiTempo* CMidi::GetNextTempoForTime(long t) const {
    CMidiTrack* tempoTrack = GetTempoTrack();
    if (!tempoTrack)
        return nullptr;
    return dynamic_cast<CMidiTempo*>(
        tempoTrack->GetNextEventForTime(t, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTempo));
}

CMidiTempo* CMidi::GetFirstTempo() const {
    return GetLastTempoForTime(0);
}

} // namespace nv
