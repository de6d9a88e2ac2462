/*
 * Keeps one track's measures as a linked list, finds and moves events by absolute tick, cuts long
 * notes into tied pieces at measure ends and counts which instruments the track uses. Events store
 * their times relative to their measure's system, so a search or move asks the part for the system
 * at a time and subtracts that system's start. Measures enter through LinkMeasure and leave
 * through RemoveMeasure, which keep the list, the system's slot, the measure count and the
 * instrument usage in step before the end of track is placed again. MoveNote puts the note's head
 * in place first, and SetNoteLength then rebuilds the tied chain from there.
 */
#include "Source/MIDI/MidiTrack.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/Operations/MidiStructureAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Staff.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace nv {

// The part may be null. The methods that need it test it first and fall back to 0, null or doing
// nothing.
CMidiTrack::CMidiTrack(unsigned id, CMidiPart* part, bool tempoTrack)
    : CMidiSelectionTree(id), m_pPart(part), m_bTempoTrack(tempoTrack) {}

CMidiTrack::~CMidiTrack() {
    // Unlinking moves the list's head on, which is what lets the loop end.
    while (CMidiMeasure* measure = GetFirstMeasure()) {
        measure->Unlink(m_pFirstMeasure, m_pLastMeasure);
        // The recalculator must drop its entry before the measure is deleted, or it would be left
        // with a pointer to freed memory.
        if (m_pPart)
            m_pPart->GetRecalculator().RemoveDirtyMeasure(measure);
        delete measure;
    }
    m_nNumMeasures = 0;
    // Deleted with its measure it has told the track; one that no measure holds is deleted here.
    delete m_pEOT;
    m_pEOT = nullptr;
}

// The index counts within the part, so index 2 in a part whose first track number is 5 gives 7.
// Without a part it is the plain index.
int CMidiTrack::GetAbsTrackNo() const {
    return m_nIndex + (m_pPart ? m_pPart->GetFirstTrackNumber() : 0);
}

bool CMidiTrack::IsAutoDrums() const {
    return m_pPart && m_pPart->GetAutoDrumTrack() == this;
}

// ---- measures

CMidiMeasure* CMidiTrack::GetFirstMeasure() const {
    // LinkMeasure puts only measures into this list, so the static cast needs no check at run
    // time.
    return static_cast<CMidiMeasure*>(m_pFirstMeasure);
}

CMidiMeasure* CMidiTrack::GetLastMeasure() const {
    return static_cast<CMidiMeasure*>(m_pLastMeasure);
}

CMidiMeasure* CMidiTrack::GetPrevMeasure(const CMidiMeasure* measure) const {
    return measure ? measure->GetPrevMeasure() : nullptr;
}

CMidiMeasure* CMidiTrack::GetNextMeasure(const CMidiMeasure* measure) const {
    return measure ? measure->GetNextMeasure() : nullptr;
}

// Zero-based position in the list; -1 for null or for a measure of another track.
int CMidiTrack::FindMeasure(const CMidiMeasure* measure) const {
    int n = 0;
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure(), ++n)
        if (m == measure)
            return n;
    return -1;
}

// A negative n gives the first measure, and an n past the end gives null. InsertMeasure checks its
// index before it relies on this.
CMidiMeasure* CMidiTrack::GetMeasureAtPos(int n) const {
    CMidiMeasure* m = GetFirstMeasure();
    for (int i = 0; m && i < n; ++i)
        m = m->GetNextMeasure();
    return m;
}

CMidiMeasure* CMidiTrack::GetMeasureByID(unsigned id) const {
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        if (m->GetID() == id)
            return m;
    return nullptr;
}

int CMidiTrack::FindMeasureByID(unsigned id) const {
    int n = 0;
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure(), ++n)
        if (m->GetID() == id)
            return n;
    return -1;
}

// Start times belong to systems, not measures, so the part finds the system for t and the system
// hands back this track's measure in it. The two methods below take the same path but may make a
// system, the second of them through the operator.
CMidiMeasure* CMidiTrack::GetMeasureForTime(long t, bool endInclusive) const {
    CMidiSystem* system = m_pPart ? m_pPart->GetSystemForTime(t, endInclusive) : nullptr;
    return system ? system->GetMeasureByTrack(this) : nullptr;
}

CMidiMeasure* CMidiTrack::GetOrCreateMeasureForTime(long t, bool endInclusive) {
    CMidiSystem* system = m_pPart ? m_pPart->GetOrCreateSystemForTime(t, endInclusive) : nullptr;
    return system ? system->GetMeasureByTrack(this) : nullptr;
}

CMidiMeasure* CMidiTrack::OpCreateMeasureForTime(CScoreOperator* op, long t, bool endInclusive) {
    CMidiSystem* system = m_pPart ? m_pPart->OpCreateSystemForTime(op, t, endInclusive) : nullptr;
    return system ? system->GetMeasureByTrack(this) : nullptr;
}

// The one place where a measure joins the list. A null next appends it; otherwise it goes directly
// before next, which must already be in this track's list.
void CMidiTrack::LinkMeasure(CMidiMeasure* measure, CMidiMeasure* next, CMidiSystem* system) {
    measure->SetSystem(system);
    // A measure's slot in its system is its track's position in the part. Without a part, or when
    // the system has too few slots, the system is left as it is and the measure is linked all the
    // same.
    const int slot = m_pPart ? m_pPart->FindTrack(this) : -1;
    if (system && slot >= 0 && slot < system->GetNumMeasures())
        system->SetMeasure(static_cast<unsigned>(slot), measure);
    measure->SetTrack(this);
    ILinkedItem* prev = next ? static_cast<ILinkedItem*>(next->AsItem())->GetPrevItem() : m_pLastMeasure;
    measure->AsItem()->LinkBetween(prev, next ? next->AsItem() : nullptr, m_pFirstMeasure, m_pLastMeasure);
    ++m_nNumMeasures;
    // Usage is counted last, with the list and the track pointer already set, because a first use
    // can make IncUsage put a program change into the track's first measure, and that may be this
    // one.
    measure->IncInstrumentUsage();
}

bool CMidiTrack::AppendMeasure(CMidiMeasure* measure, CMidiSystem* system) {
    StopPlaybackOnMidiChange();
    // Measure n pairs with system n. A track with 3 measures in a part of 5 systems takes system
    // 3, counted from zero; in a part of 3 systems a new one is appended for it.
    if (!system && m_pPart) {
        system = m_nNumMeasures < m_pPart->GetNumSystems() ? m_pPart->GetSystem(static_cast<unsigned>(m_nNumMeasures))
                                                           : m_pPart->AppendNewSystem(false);
    }
    LinkMeasure(measure, nullptr, system);
    // This has to follow the linking, since the end of track is placed at the end of the last
    // measure's system.
    UpdateEOTFromScore();
    UpdateDrumTrack(system);
    return true;
}

bool CMidiTrack::InsertMeasure(int index, CMidiMeasure* measure, CMidiSystem* system) {
    StopPlaybackOnMidiChange();
    // An index equal to the number of measures is valid and appends. Any other index outside the
    // list is refused before anything is linked.
    if (index < 0 || index > m_nNumMeasures)
        return false;
    if (!system && m_pPart)
        system = m_pPart->GetSystem(static_cast<unsigned>(index));
    LinkMeasure(measure, index < m_nNumMeasures ? GetMeasureAtPos(index) : nullptr, system);
    UpdateEOTFromScore();
    UpdateDrumTrack(system);
    return true;
}

// Takes the measure out of the list and, on request, deletes it with its events. With
// deleteMeasure false the events stay in it and the caller has to keep or free the measure. A
// measure of another track is refused.
bool CMidiTrack::RemoveMeasure(CMidiMeasure* measure, bool, bool deleteMeasure) {
    StopPlaybackOnMidiChange();
    if (!measure || measure->GetTrack() != this)
        return false;
    // The end of track goes with its measure; a track that mirrors a score part makes a new one below.
    if (m_pEOT && m_pEOT->GetMeasure() == measure)
        m_pEOT->RemoveSelfFromMeasure(measure, true);
    // Both branches run before the track pointer is cleared, while the measure can still reach the
    // track whose usage counts are affected. A measure that keeps its events takes back what
    // LinkMeasure counted.
    if (deleteMeasure)
        measure->RemoveAllEvents(true);
    else
        measure->DecInstrumentUsage();
    measure->Unlink(m_pFirstMeasure, m_pLastMeasure);
    --m_nNumMeasures;
    measure->SetTrack(nullptr);
    if (m_pPart)
        m_pPart->GetRecalculator().RemoveDirtyMeasure(measure);
    // The slot is emptied only if it still holds this measure, so that a measure already put in
    // its place is not lost from the system.
    CMidiSystem* system = measure->GetSystem();
    const int slot = m_pPart ? m_pPart->FindTrack(this) : -1;
    if (system && slot >= 0 && slot < system->GetNumMeasures() &&
        system->GetMeasure(static_cast<unsigned>(slot)) == measure)
        system->SetMeasure(static_cast<unsigned>(slot), nullptr);
    // The track may have a new last measure now, so the end of track is placed anew. The measure
    // is deleted only after this, when neither the list nor the system's slot leads to it.
    UpdateEOTFromScore();
    if (deleteMeasure)
        delete measure;
    return true;
}

// ---- names and links

CString CMidiTrack::GetName() const {
    // A staff's name wins over the stored one, so a rename in the score shows here without any
    // copying.
    if (const CStaff* staff = GetCorrespondingStaff())
        return staff->GetName();
    return m_strName;
}

void CMidiTrack::SetName(CString name) {
    // The own name is stored even when a staff supplies the visible one, so the track still has it
    // if the link to the staff goes.
    m_strName = name;
    if (CStaff* staff = GetCorrespondingStaff()) {
        const CString current = staff->GetName();
        // An equal name is not passed on to the staff. The lengths are compared as well because
        // the character comparison stops at the first zero byte, and two texts that differ only
        // after one would look the same.
        if (current.GetLength() != name.GetLength() || std::string_view(current.GetString()) != name.GetString())
            staff->SetNameDirect(name);
    }
}

// The first name event of the track decides; without one the name becomes empty. In a track that
// mirrors a staff the event's GetText answers the track's own name, so SetName finds it equal and
// leaves the staff alone.
void CMidiTrack::UpdateTrackName() {
    const auto* first = dynamic_cast<const CMidiMetaText*>(
        GetNextEvent(nullptr, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTrackName));
    SetName(first ? first->GetText() : CString());
}

void CMidiTrack::OpSetName(CScoreOperator* op, CString name) {
    // With a staff the score is the source of the name, so the staff gets it as both name and
    // abbreviation and the track's events are not touched here.
    if (CStaff* staff = GetCorrespondingStaff()) {
        staff->SetNameAndNameAbbr(op, name, name);
        return;
    }
    if (auto* event = dynamic_cast<CMidiMetaText*>(
            GetNextEvent(nullptr, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTrackName))) {
        event->OpChangeText(op, name);
    } else if (CMidiMeasure* first = GetFirstMeasure()) {
        // OpInsert takes an absolute time, so a new name event is given the start of the first
        // measure's system.
        const long start = first->GetSystem() ? first->GetSystem()->GetStartTime() : 0;
        CMidiMetaText::OpInsert(op, CMidiMetaEvent::MetaTrackName, first, start, name);
    }
    // The stored name is read back from the first name event and so agrees with what the operation
    // left in the track.
    UpdateTrackName();
}

// The part number is shown only when the model has more than one part and the caller did not ask
// to leave it out. Parts are counted from 1 and tracks by their index as it stands: index 3 in the
// second part gives part 2, track 3. An empty name picks the texts that show numbers only.
CString CMidiTrack::GetDisplayName(bool withoutPart) const {
    const unsigned number = static_cast<unsigned>(m_nIndex);
    const CString name = GetName();
    const CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
    CString text;
    if (withoutPart || !midi || midi->GetNumParts() <= 1) {
        if (name.GetLength() > 0)
            text.Format(CString::LoadString_(kTextNumberName).GetString(), number, name.GetString());
        else
            text.Format(CString::LoadString_(kTextNumber).GetString(), number);
        return text;
    }
    const unsigned part = static_cast<unsigned>(midi->FindPart(m_pPart) + 1);
    if (name.GetLength() > 0)
        text.Format(CString::LoadString_(kTextPartTrackName).GetString(), part, number, name.GetString());
    else
        text.Format(CString::LoadString_(kTextPartTrack).GetString(), part, number);
    return text;
}

// Null both when nothing is linked and when the linked object is not a staff. Other methods use
// this as the test for a track that mirrors the score.
CStaff* CMidiTrack::GetCorrespondingStaff() const {
    return dynamic_cast<CStaff*>(GetCorrespondingScoreObject());
}

void CMidiTrack::SetCorrespondingStaff(CStaff* staff) {
    SetCorrespondingScoreObject(staff);
}

// ---- selection

void CMidiTrack::ForEachSelectionChild(const SelectionChildVisit& visit) {
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        visit(m);
}

void CMidiTrack::SelectRange(long start, long end, unsigned mask) {
    // A start at or beyond the part's length clears both bounds. From there on -1 stands for a
    // missing bound.
    if (m_pPart && start >= m_pPart->GetTotalTicks())
        start = end = -1;
    SetRange(start, end);
    Select();
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure()) {
        const CMidiSystem* system = m->GetSystem();
        const long s = system ? system->GetStartTime() : 0;
        const long e = system ? system->GetEndTime() : 0;
        // The range is half open: a measure that ends exactly at start lies outside it, and one
        // that begins exactly at end stops the loop, because later measures start later still.
        if (start >= 0 && e <= start)
            continue;
        if (end >= 0 && end <= s)
            break;
        // Measures take bounds relative to their own start. With systems of 480 ticks and a range
        // of 500 to 1500, the first measure is skipped and the second is asked for 20 to 1020. A
        // missing bound stays -1 and is not shifted.
        m->SelectRange(start < 0 ? -1 : start - s, end < 0 ? -1 : end - s, mask);
    }
}

bool CMidiTrack::HasSelected() const {
    if (IsSelected())
        return true;
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        if (m->HasSelected())
            return true;
    return false;
}

// ---- forwarders

void CMidiTrack::StopPlaybackOnMidiChange() {
    if (m_pPart)
        m_pPart->StopPlaybackOnMidiChange();
}

// Without a part, measure and beat come back as 0 and the tick is left untouched.
void CMidiTrack::GetMeasureBeatForTime(long t, int& measure, int& beat, int* tick) const {
    measure = 0;
    beat = 0;
    if (m_pPart)
        m_pPart->GetMeasureBeatForTime(t, measure, beat, tick);
}

long CMidiTrack::GetTimeForMeasureBeat(int measure, int beat, int tick) const {
    return m_pPart ? m_pPart->GetTimeForMeasureBeat(measure, beat, tick) : 0;
}

void CMidiTrack::SortByTime(int type) {
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        m->SortByTime(static_cast<MidiTimeType>(type));
}

void CMidiTrack::DetachMeasureEvents() {
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        m->DetachEvents();
}

// ---- instruments

namespace {
// Kind 19: an instrument gained its first or lost its last note in a track.
constexpr long long kHintNoteUsage = 19;
} // namespace

int CMidiTrack::GetInstrumentUsage(CMidiInstrument* instrument) const {
    // Looked up with find, since indexing the map would add an entry for an instrument that was
    // only asked about.
    auto it = m_InstrumentUsage.find(instrument);
    return it == m_InstrumentUsage.end() ? 0 : it->second;
}

int CMidiTrack::GetInstrumentNoteUsage(CMidiInstrument* instrument) const {
    auto it = m_InstrumentNoteUsage.find(instrument);
    return it == m_InstrumentNoteUsage.end() ? 0 : it->second;
}

// A missing entry starts at 0, so a first note brings the count to 1 and its automatic program
// change brings it to 2. That second count is above 1 and does not start another insertion. In a
// track that keeps no automatic changes the count stays at 1.
void CMidiTrack::IncUsage(CMidiInstrument* instrument) {
    if (!instrument)
        return;
    // The first use brings the instrument's automatic program change, which is a second use.
    if (++m_InstrumentUsage[instrument] <= 1)
        InsertAutoProgramChangeFromScore(instrument);
}

// Mirrors IncUsage: with one note and its automatic change the count is 2, and removing the note
// leaves 1, which is the sign that only the change remains. An instrument that is not in the map
// is ignored.
void CMidiTrack::DecUsage(CMidiInstrument* instrument) {
    auto it = m_InstrumentUsage.find(instrument);
    if (it == m_InstrumentUsage.end())
        return;
    if (it->second > 0)
        --it->second;
    if (it->second < 1)
        m_InstrumentUsage.erase(it);
    // When only the automatic program change is left, it goes too (and takes the count to 0).
    if (m_InstrumentUsage[instrument] <= 1)
        RemoveAutoProgramChangeFromScore(instrument);
}

// Only a track that mirrors a staff, or the part's automatic drum track, gets program changes made
// for it. Any other track plays just the changes it holds as events.
bool CMidiTrack::KeepsAutoProgramChanges() const {
    return GetCorrespondingStaff() || IsAutoDrums();
}

// Only a change flagged as default counts as automatic; one without the flag is passed over even
// if it selects the same instrument.
CMidiProgramChange* CMidiTrack::FindAutoProgramChange(const CMidiInstrument* instrument) const {
    for (CMidiTrackEvent* e = GetNextEvent(nullptr, CMidiTrackEvent::MidiProgramChange, 0); e;
         e = GetNextEvent(e, CMidiTrackEvent::MidiProgramChange, 0)) {
        auto* change = dynamic_cast<CMidiProgramChange*>(e);
        if (change && change->IsDefault() && change->GetInstrument() == instrument)
            return change;
    }
    return nullptr;
}

CMidiProgramChange* CMidiTrack::InsertAutoProgramChangeFromScore(CMidiInstrument* instrument) {
    CMidiMeasure* first = GetFirstMeasure();
    if (!KeepsAutoProgramChanges() || !first)
        return nullptr;
    // Each instrument has at most one automatic change, so one that is there already is handed
    // back and not doubled.
    if (CMidiProgramChange* existing = FindAutoProgramChange(instrument))
        return existing;
    CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
    auto* change = new CMidiProgramChange(midi ? midi->GenID() : 0);
    change->SetTimes(0, 0);
    change->SetDefault(true);
    // The event goes in at time 0 of the first measure, still without an instrument. The
    // instrument is set afterwards, so the change already belongs to the track when it starts to
    // use it.
    first->InsertEvent(change);
    change->SetInstrument(instrument);
    return change;
}

void CMidiTrack::RemoveAutoProgramChangeFromScore(CMidiInstrument* instrument) {
    if (!KeepsAutoProgramChanges() || !GetFirstMeasure())
        return;
    if (CMidiProgramChange* change = FindAutoProgramChange(instrument))
        change->RemoveSelfFromMeasure(change->GetMeasure(), true);
}

// Tries the sources in order: the first program change, the first note, the staff's instrument,
// then the first entry of the usage map. The first program change settles the answer even if it
// has no instrument itself, in which case the result is null.
CMidiInstrument* CMidiTrack::GetDefaultInstrumentForTrack() {
    if (auto* change = dynamic_cast<CMidiEvent*>(GetNextEvent(nullptr, CMidiTrackEvent::MidiProgramChange, 0)))
        return change->GetInstrument();
    for (CMidiTrackEvent* e = GetNextEvent(nullptr, CMidiTrackEvent::MidiNote, 0); e;
         e = GetNextEvent(e, CMidiTrackEvent::MidiNote, 0))
        if (auto* note = dynamic_cast<CMidiNote*>(e))
            return note->GetInstrument();
    if (CStaff* staff = GetCorrespondingStaff())
        return staff->GetInstrument(0, nullptr);
    return m_InstrumentUsage.empty() ? nullptr : m_InstrumentUsage.begin()->first;
}

CMidiInstrument* CMidiTrack::GetInstrumentForTrack(long t) {
    if (GetCorrespondingStaff())
        return GetDefaultInstrumentForTrack();
    // The search finds events strictly before the time given, so t + 1 takes in a change at t
    // itself: for a change at 480 and a query at 480, it looks before 481.
    const auto* change =
        dynamic_cast<const CMidiEvent*>(GetLastEventForTime(t + 1, CMidiTrackEvent::MidiProgramChange, 0));
    return change ? change->GetInstrument() : nullptr;
}

CMidiTrackEvent* CMidiTrack::GetLastProgramForTime(long t, int channel, int device) const {
    // The program change in force for that output channel is the last one that plays on it: its instrument's
    // device and channel are both the ones asked for.
    for (CMidiTrackEvent* e = GetLastEventForTime(t + 1, CMidiTrackEvent::MidiProgramChange, 0); e;
         e = GetPrevEvent(e, CMidiTrackEvent::MidiProgramChange, 0)) {
        const auto* change = dynamic_cast<const CMidiEvent*>(e);
        const CMidiInstrument* instrument = change ? change->GetInstrument() : nullptr;
        if (instrument && instrument->GetDevice() == device && instrument->GetChannel() == channel)
            return e;
    }
    return nullptr;
}

CMidiInstrument* CMidiTrack::GetLastInstrumentForTime(long t, int channel, int device) const {
    const auto* change = dynamic_cast<const CMidiEvent*>(GetLastProgramForTime(t, channel, device));
    return change ? change->GetInstrument() : nullptr;
}

// Gives each event the instrument that is in force on its device and channel. After a program
// change to one instrument on device 0, channel 3, a later note set to a different instrument with
// that same device and channel is switched to the first. Without an operator the undo bracket is
// left out but the changes are still made.
void CMidiTrack::CorrectInstruments(CScoreOperator* op) {
    if (op)
        op->BeginOperation(kTextChangeMidiChannel);
    // System after system in the part's order, each measure's events in their order.
    std::map<std::pair<int, int>, CMidiInstrument*> inForce;
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure()) {
        // A copy of the list, so that changes made through the operator cannot disturb the loop
        // over it.
        const std::vector<CMidiTrackEvent*> events = m->GetEvents();
        for (CMidiTrackEvent* e : events) {
            auto* event = dynamic_cast<CMidiEvent*>(e);
            CMidiInstrument* current = event ? event->GetInstrument() : nullptr;
            if (!current)
                continue;
            const std::pair<int, int> key{current->GetDevice(), current->GetChannel()};
            if (event->GetEventType() == CMidiTrackEvent::MidiProgramChange) {
                // A program change sets what is in force for its device and channel and is not
                // itself corrected.
                inForce[key] = current;
                continue;
            }
            CMidiInstrument* wanted = nullptr;
            if (const auto found = inForce.find(key); found != inForce.end())
                wanted = found->second;
            // No change for this device and channel has come up yet in this track, so the part is
            // asked, and after it the track's own default. If nothing is found, the event keeps
            // its instrument.
            if (!wanted && m_pPart)
                wanted = m_pPart->GetLastInstrumentForEvent(event, current->GetChannel(), current->GetDevice());
            if (!wanted)
                wanted = GetCorrespondingStaff() ? GetDefaultInstrumentForTrack()
                                                 : GetInstrumentForTrack(event->GetAbsTime());
            if (wanted && wanted != current)
                event->OpChangeInstrument(op, wanted);
        }
    }
    if (op)
        op->FinishOperation();
}

// A note counts twice over: as a use like any other and in a count of its own. The views are told
// only when the note count goes from 0 to 1, so a second note with the same instrument sends
// nothing.
void CMidiTrack::IncNoteUsage(CMidiInstrument* instrument) {
    if (!instrument)
        return;
    IncUsage(instrument);
    if (++m_InstrumentNoteUsage[instrument] <= 1)
        if (IMidiDocument* doc = m_pPart && m_pPart->GetMidi() ? m_pPart->GetMidi()->GetDocument() : nullptr)
            doc->UpdateMidiViews(nullptr, kHintNoteUsage, nullptr);
}

void CMidiTrack::DecNoteUsage(CMidiInstrument* instrument) {
    if (!instrument)
        return;
    DecUsage(instrument);
    // Going from 2 to 1 is silent; reaching 0 erases the entry and tells the views. An instrument
    // without an entry would go to -1, and the test for 0 or less erases that as well, so no
    // negative count stays behind.
    if (--m_InstrumentNoteUsage[instrument] <= 0) {
        m_InstrumentNoteUsage.erase(instrument);
        if (IMidiDocument* doc = m_pPart && m_pPart->GetMidi() ? m_pPart->GetMidi()->GetDocument() : nullptr)
            doc->UpdateMidiViews(nullptr, kHintNoteUsage, nullptr);
    }
}

void CMidiTrack::UpdateMinMaxPitch() {
    m_nLowestPitch = m_nHighestPitch = -1;
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure()) {
        m->UpdateMinMaxPitch();
        // A lowest pitch of -1 means a measure without notes. It has to be skipped, or the -1
        // would win as the track's minimum.
        if (m->GetLowestPitch() < 0)
            continue;
        if (m_nLowestPitch < 0) {
            m_nLowestPitch = m->GetLowestPitch();
            m_nHighestPitch = m->GetHighestPitch();
        } else {
            m_nLowestPitch = std::min(m_nLowestPitch, m->GetLowestPitch());
            m_nHighestPitch = std::max(m_nHighestPitch, m->GetHighestPitch());
        }
    }
}

// ---- events

CMidiTrackEvent* CMidiTrack::GetNextEvent(const CMidiTrackEvent* event) const {
    // Null starts at the first event of the track, and empty measures are stepped over. For a
    // given event the walk follows that event's own measure, so the event must belong to this
    // track; one held by no measure gives null.
    if (!event) {
        for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
            if (CMidiTrackEvent* first = m->GetNextEvent(nullptr))
                return first;
        return nullptr;
    }
    CMidiMeasure* measure = event->GetMeasure();
    if (!measure)
        return nullptr;
    if (CMidiTrackEvent* next = measure->GetNextEvent(event))
        return next;
    for (CMidiMeasure* m = measure->GetNextMeasure(); m; m = m->GetNextMeasure())
        if (CMidiTrackEvent* first = m->GetNextEvent(nullptr))
            return first;
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::GetPrevEvent(const CMidiTrackEvent* event) const {
    if (!event) {
        for (CMidiMeasure* m = GetLastMeasure(); m; m = m->GetPrevMeasure())
            if (CMidiTrackEvent* last = m->GetPrevEvent(nullptr))
                return last;
        return nullptr;
    }
    CMidiMeasure* measure = event->GetMeasure();
    if (!measure)
        return nullptr;
    if (CMidiTrackEvent* prev = measure->GetPrevEvent(event))
        return prev;
    for (CMidiMeasure* m = measure->GetPrevMeasure(); m; m = m->GetPrevMeasure())
        if (CMidiTrackEvent* last = m->GetPrevEvent(nullptr))
            return last;
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::GetNextEvent(const CMidiTrackEvent* event, unsigned kind, int subType) const {
    // With a null event the search starts inside the first measure, since the null is handed on to
    // it. In later measures it is null again and means from the beginning.
    CMidiMeasure* measure = event ? event->GetMeasure() : GetFirstMeasure();
    if (!measure)
        return nullptr;
    if (CMidiTrackEvent* next = measure->GetNextEvent(event, kind, subType))
        return next;
    for (CMidiMeasure* m = measure->GetNextMeasure(); m; m = m->GetNextMeasure())
        if (CMidiTrackEvent* first = m->GetNextEvent(nullptr, kind, subType))
            return first;
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::GetPrevEvent(const CMidiTrackEvent* event, unsigned kind, int subType) const {
    CMidiMeasure* measure = event ? event->GetMeasure() : GetLastMeasure();
    if (!measure)
        return nullptr;
    if (CMidiTrackEvent* prev = measure->GetPrevEvent(event, kind, subType))
        return prev;
    for (CMidiMeasure* m = measure->GetPrevMeasure(); m; m = m->GetPrevMeasure())
        if (CMidiTrackEvent* last = m->GetPrevEvent(nullptr, kind, subType))
            return last;
    return nullptr;
}

namespace {

long SystemStart(const CMidiMeasure* m) {
    return m->GetSystem() ? m->GetSystem()->GetStartTime() : 0;
}

} // namespace

// When the plain search finds no system, a backward search tries again with a system's end counted
// in, so that a time at the very end still has a measure to start from. A forward search has
// nothing after that point and stops.
CMidiMeasure* CMidiTrack::MeasureForSearch(long t, bool last) const {
    if (!m_pPart)
        return nullptr;
    CMidiSystem* system = m_pPart->GetSystemForTime(t, false);
    if (!system && last)
        system = m_pPart->GetSystemForTime(t, true);
    return system ? system->GetMeasureByTrack(this) : nullptr;
}

CMidiTrackEvent* CMidiTrack::GetLastEventForTime(long t) const {
    // The relative time grows while walking back. For t = 2000 in a system that starts at 1920 the
    // limit is 80; in the one before, starting at 0, it is 2000, which is past its events, so its
    // last one is found.
    for (CMidiMeasure* m = MeasureForSearch(t, true); m; m = m->GetPrevMeasure())
        if (CMidiTrackEvent* e = m->GetLastEventForTime(t - SystemStart(m), MidiTimeReal))
            return e;
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::GetLastEventForTime(long t, unsigned kind, int subType) const {
    for (CMidiMeasure* m = MeasureForSearch(t, true); m; m = m->GetPrevMeasure())
        if (CMidiTrackEvent* e = m->GetLastEventForTime(t - SystemStart(m), kind, subType))
            return e;
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::GetNextEventForTime(long t) const {
    // Going forward the relative time turns negative: t = 1000 is 40 in a system starting at 960
    // and -920 in the next, starting at 1920, so the first event there qualifies.
    for (CMidiMeasure* m = MeasureForSearch(t, false); m; m = m->GetNextMeasure())
        if (CMidiTrackEvent* e = m->GetNextEventForTime(t - SystemStart(m), MidiTimeReal))
            return e;
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::GetNextEventForTime(long t, unsigned kind, int subType) const {
    for (CMidiMeasure* m = MeasureForSearch(t, false); m; m = m->GetNextMeasure())
        if (CMidiTrackEvent* e = m->GetNextEventForTime(t - SystemStart(m), kind, subType))
            return e;
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::GetEventForTime(long t) const {
    // The event after the last one before t is the earliest at or after t, and it counts only if
    // it stands exactly at t. If nothing comes before t, the null makes GetNextEvent begin at the
    // track's first event. Of several events at t the first is returned.
    const CMidiTrackEvent* before = GetLastEventForTime(t);
    CMidiTrackEvent* candidate = GetNextEvent(before);
    return candidate && candidate->GetAbsTime() == t ? candidate : nullptr;
}

CMidiTrackEvent* CMidiTrack::GetEventForTime(long t, unsigned kind, int subType) const {
    const CMidiTrackEvent* before = GetLastEventForTime(t, kind, subType);
    CMidiTrackEvent* candidate = GetNextEvent(before, kind, subType);
    return candidate && candidate->GetAbsTime() == t ? candidate : nullptr;
}

// ---- moving and lengths

namespace {

// Whether the system holds the absolute time (its end too when end is set).
bool Spans(const CMidiSystem* system, long t, bool end) {
    if (!system)
        return false;
    const long start = system->GetStartTime();
    // A system that starts at 960 and lasts 480 ticks holds 960 to 1439, and 1440 only when end is
    // set.
    return start <= t && t < start + system->GetMeasureDuration() + (end ? 1 : 0);
}

} // namespace

CMidiMeasure* CMidiTrack::TargetMeasure(long t, bool allowEnd) {
    CMidiSystem* system = m_pPart ? m_pPart->GetOrCreateSystemForTime(t, allowEnd) : nullptr;
    // The part may answer with a system that does not hold t, so the range is checked before its
    // measure is used.
    if (!Spans(system, t, allowEnd))
        return nullptr;
    return system->GetMeasureByTrack(this);
}

bool CMidiTrack::MoveEvent(CMidiTrackEvent* event, long t, bool allowEnd) {
    if (!event)
        return false;
    // A note can reach over several measures, so it goes through MoveNote, where -1 keeps its
    // length. The allowEnd flag plays no part for notes.
    if (auto* note = dynamic_cast<CMidiNote*>(event))
        return MoveNote(note, t, -1);
    CMidiMeasure* measure = event->GetMeasure();
    if (measure && measure->GetTrack() == this && event->GetAbsTime() == t)
        return true;
    if (measure && Spans(measure->GetSystem(), t, allowEnd)) {
        const long relative = t - measure->GetSystem()->GetStartTime();
        if (event->GetTime() == relative)
            return false;
        event->SetTimes(relative, relative);
        // The event stays in its measure, but its new time may put it behind or before its
        // neighbours, so its place in the list is found again.
        measure->SortEvent(event, nullptr);
        return true;
    }
    // The target first: an event that can't go anywhere stays where it is.
    CMidiMeasure* target = TargetMeasure(t, allowEnd);
    if (!target)
        return false;
    // Taken out without being deleted, because the same event goes into the target measure below.
    if (measure)
        event->RemoveSelfFromMeasure(measure, false);
    const long relative = t - target->GetSystem()->GetStartTime();
    event->SetTimes(relative, relative);
    target->InsertEvent(event);
    return true;
}

// Moves only this one note: its end event and tied pieces stay where they are for the caller to
// deal with. A time at the end of a system belongs to the next one, since a note must start inside
// its measure. On false nothing has been moved.
bool CMidiTrack::PlaceNote(CMidiNote* note, long t) {
    CMidiMeasure* measure = note->GetMeasure();
    if (measure && Spans(measure->GetSystem(), t, false)) {
        const long relative = t - measure->GetSystem()->GetStartTime();
        if (note->GetTime() != relative || note->GetDisplayTime() != relative) {
            note->SetTimes(relative, relative);
            measure->SortEvent(note, nullptr);
        }
        return true;
    }
    CMidiMeasure* target = TargetMeasure(t, false);
    if (!target)
        return false;
    if (measure)
        note->RemoveSelfFromMeasure(measure, false);
    const long relative = t - target->GetSystem()->GetStartTime();
    note->SetTimes(relative, relative);
    target->InsertEvent(note);
    return true;
}

bool CMidiTrack::MoveNote(CMidiNote* note, long t, long length) {
    return MoveNote(note, t, length, nullptr);
}

bool CMidiTrack::MoveNote(CMidiNote* note, long t, long length, std::vector<unsigned>* pieceIds) {
    if (!note)
        return false;
    // A negative length stands for the present total over all tied pieces.
    if (length < 0)
        length = note->GetTotalDuration(MidiTimeReal);
    CMidiMeasure* measure = note->GetMeasure();
    if (measure && measure->GetTrack() == this && note->GetAbsTime() == t &&
        note->GetTotalDuration(MidiTimeReal) == length)
        return true;
    // The position comes before the length, because SetNoteLength works out the room left in the
    // measure from where the note now stands.
    if (!PlaceNote(note, t))
        return false;
    return SetNoteLength(note, length, pieceIds);
}

void CMidiTrack::ChangeDivision(long oldDivision, long) {
    // These tracks get their events from the score or from the model, not from their own edits, so
    // their measures are only marked to be calculated again.
    const bool madeElsewhere =
        GetCorrespondingStaff() || IsTempoTrack() || (IsAutoDrums() && m_pPart && m_pPart->GetCorrespondingPart());
    if (madeElsewhere) {
        for (CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
            measure->MarkForRecalculation(false);
        return;
    }
    // Where each event stood at the old division; note ends and the later pieces of tied notes come back with
    // their note.
    std::vector<std::pair<CMidiTrackEvent*, long>> placed;
    // The absolute positions are added up from measure lengths at the old division. An event at
    // 100 in the third measure, with 1920 ticks to a measure, stands at 3940. If the new measures
    // last 3840 ticks, it lands in the second one at 100: ticks are kept, and the measures shift
    // under them.
    long start = 0;
    for (CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNextMeasure()) {
        for (CMidiTrackEvent* event : measure->GetEvents()) {
            if (event->GetEventType() == CMidiTrackEvent::MidiNoteOff)
                continue;
            if (auto* note = dynamic_cast<CMidiNote*>(event); note && note->GetPrevTiedNote())
                continue;
            placed.emplace_back(event, start + event->GetTime());
        }
        if (measure->GetSystem())
            start += measure->GetSystem()->GetMeasureDuration(oldDivision);
    }
    // Moving starts only when all positions are known, since each move changes the measures the
    // first loop walks through. Only the end of track may land on the end of a system.
    for (auto [event, position] : placed) {
        // A time other than its own, so that the move is never taken as made already.
        event->SetTime(event->GetTime() + 1);
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            MoveNote(note, position, note->GetTotalDuration(MidiTimeReal));
        else
            MoveEvent(event, position, dynamic_cast<CMidiMetaEOT*>(event) != nullptr);
    }
}

// Moves the one note and leaves its length, tied pieces and end event alone, unlike MoveNote,
// which rebuilds the chain.
void CMidiTrack::MoveNotePreserveTies(CMidiNote* note, long t) {
    if (!note)
        return;
    CMidiMeasure* measure = note->GetMeasure();
    if (measure && (!measure->GetSystem() || (measure->GetTrack() == this && note->GetAbsTime() == t)))
        return;
    PlaceNote(note, t);
}

bool CMidiTrack::SetNoteLength(CMidiNote* note, long length) {
    return SetNoteLength(note, length, nullptr);
}

// Cuts the length at measure ends into tied pieces, reusing those that exist and deleting the
// surplus. In pieceIds an entry that is not 0 is used as the id of a new piece, and a missing one
// is filled in, so a later call with the same vector gives the pieces the same ids.
bool CMidiTrack::SetNoteLength(CMidiNote* note, long length, std::vector<unsigned>* pieceIds) {
    if (!note)
        return true;
    // A note without tied neighbours whose length ends inside its measure keeps its end event where it is: the
    // end only moves to the note's new end, which is where the rebuild below would put it back.
    if (CMidiMeasure* own = note->GetMeasure(); own && length >= 0 && !note->GetNextTiedNote() &&
                                                !note->GetPrevTiedNote() &&
                                                own->GetMeasureDuration() - note->GetTime() >= length) {
        // A note without an end event yet (one still sounding while a file is read) gets it here.
        CMidiDurationEndEvent* end = note->GetEnd();
        if (!end || (end->GetMeasure() == own && end->GetOwner() == note)) {
            if (end)
                end->SetHeadNote(nullptr);
            note->SetDurations(length, length);
            return true;
        }
    }
    // Asks for a system up to the note's end, so that there are measures for the pieces. The end
    // is counted in: a note that stops exactly at a measure's end needs no system after it.
    if (m_pPart && note->GetMeasure())
        m_pPart->GetOrCreateSystemForTime(note->GetAbsTime() + length, true);
    // The chain's end event is kept aside while the chain is rebuilt, and goes to its new last note.
    CMidiDurationEndEvent* end = note->GetTiedEnd();
    if (end) {
        note->GetLastTiedNote()->SetEnd(nullptr);
        if (CMidiMeasure* holder = end->GetMeasure())
            end->RemoveSelfFromMeasure(holder, false);
        end->SetOwner(nullptr);
        end->SetHeadNote(nullptr);
    }
    // A note still sounding (negative length, no pieces) stays so until its last piece has its length: so its
    // chain makes one end event, at its end.
    const bool sounding = !end && note->GetDuration() < 0 && !note->GetNextTiedNote();
    CMidiNote* current = note;
    CMidiMeasure* measure = note->GetMeasure();
    // With measures of 1920 ticks, a note at 1440 with length 3000 has room for 480, leaving 2520;
    // the next piece fills 1920, leaving 600, which fits into the third measure. The pieces are
    // 480, 1920 and 600.
    long room = measure ? measure->GetMeasureDuration() - note->GetTime() : length;
    size_t pieceIndex = 0;
    // The comparison is strict, so a length that fits exactly makes no further piece of length 0.
    while (measure && room < length) {
        CMidiMeasure* next = measure->GetNextMeasure();
        // With no measure left to take a piece, the current one keeps the whole remaining length
        // and reaches past its measure.
        if (!next)
            break;
        if (!sounding)
            current->SetDurations(room, room);
        CMidiNote* piece = current->GetNextTiedNote();
        if (!piece) {
            CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
            unsigned id = pieceIds && pieceIndex < pieceIds->size() ? (*pieceIds)[pieceIndex] : 0;
            if (id == 0) {
                id = midi ? midi->GenID() : 0;
                if (pieceIds) {
                    pieceIds->resize(std::max(pieceIds->size(), pieceIndex + 1));
                    (*pieceIds)[pieceIndex] = id;
                }
            }
            // A new piece starts as a copy of the one before it. It goes into its measure before
            // it is tied, and it begins at 0 because a continued note fills its measure from the
            // start.
            piece = new CMidiNote(id, *current);
            piece->SetTimes(0, 0);
            piece->SetInstrumentInternal(current->GetInstrument());
            next->InsertEvent(piece);
            piece->SetPrevTiedNote(current);
            if (sounding)
                current->SetDurations(room, room);
        } else if (piece->GetMeasure() == next) {
            // An existing piece already in the right measure is only put back to its start.
            piece->SetTimes(0, 0);
            next->SortEvent(piece, nullptr);
        } else {
            // A piece left in some other measure by the note's earlier position is taken along to
            // the one it now continues in.
            if (CMidiMeasure* holder = piece->GetMeasure())
                piece->RemoveSelfFromMeasure(holder, false);
            piece->SetTimes(0, 0);
            next->InsertEvent(piece);
        }
        length -= room;
        room = next->GetMeasureDuration() - piece->GetTime();
        current = piece;
        ++pieceIndex;
        measure = next;
    }
    // What remains after the cuts goes to the last piece; for a note that needed none, that is the
    // full length.
    current->SetDurations(length, length);
    // The pieces after it are collected first: deleting one unties the next from the chain.
    std::vector<CMidiNote*> rest;
    for (CMidiNote* n = current->GetNextTiedNote(); n; n = n->GetNextTiedNote())
        rest.push_back(n);
    for (CMidiNote* n : rest) {
        // A piece in a measure is deleted through it, so that the measure lets go of it; one that
        // no measure holds is deleted directly.
        if (CMidiMeasure* holder = n->GetMeasure())
            n->RemoveSelfFromMeasure(holder, true);
        else
            delete n;
    }
    if (end) {
        CMidiNote* last = note->GetLastTiedNote();
        if (last->GetMeasure()) {
            // Setting the durations may have given the last note an end event of its own. That one
            // is removed before the saved one goes in, so the chain keeps a single end.
            last->RemoveEnd();
            last->SetEnd(end);
            // Only in a chain of several pieces does the end need to point back at the first note,
            // as its owner is then the last piece.
            if (last != note) {
                end->SetHeadNote(note);
                end->SetDisplayTime(0);
            }
        } else {
            // No measure is there to take the saved end event, so nothing else would free it.
            delete end;
        }
    }
    return true;
}

void CMidiTrack::RecalculateAll(bool groups) {
    if (m_pPart)
        m_pPart->GetRecalculator().RecalculateDirtyMeasures(groups);
}

// ---- end of track

long CMidiTrack::GetAbsEOTTime() const {
    // Empty measures at the end are passed over. The later of the two times counts, as an event
    // can be shown after it sounds. An end of track already in place is an event like the others
    // here, and an empty track gives 0.
    for (CMidiMeasure* m = GetLastMeasure(); m; m = m->GetPrevMeasure())
        if (const CMidiTrackEvent* last = m->GetPrevEvent(nullptr))
            return std::max(last->GetAbsTime(), last->GetAbsDisplayTime());
    return 0;
}

// The event is made on first need and belongs to no measure until the move succeeds. If the move
// fails, the track keeps it and deletes it in its destructor.
void CMidiTrack::SetEOT(long t) {
    if (!m_pEOT) {
        CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
        m_pEOT = new CMidiMetaEOT(midi ? midi->GenID() : 0);
    }
    MoveEvent(m_pEOT, t, true);
}

// Forgets the event only if it is the one held here; without this the destructor would delete it a
// second time.
void CMidiTrack::OnEOTDeleted(CMidiMetaEOT* eot) {
    if (eot && eot == m_pEOT)
        m_pEOT = nullptr;
}

void CMidiTrack::AdoptEOT(CMidiMetaEOT* eot) {
    // An end of track already known is kept, and a new one is accepted only if it stands in a
    // measure of this track.
    if (!m_pEOT && eot && eot->GetMeasure() && eot->GetMeasure()->GetTrack() == this)
        m_pEOT = eot;
}

void CMidiTrack::UpdateEOTFromScore() {
    // In a part that does not mirror a score part the end of track is the file's or the user's, so
    // it stays where it is.
    if (m_pPart && !m_pPart->GetCorrespondingPart())
        return;
    CMidiMeasure* last = GetLastMeasure();
    if (!last || !last->GetSystem())
        return;
    SetEOT(last->GetSystem()->GetEndTime());
}

// For a track without a score counterpart, the end goes to the last event's time, or with
// toSystemEnd to the end of the system holding it. Otherwise the score decides and the operator is
// not used.
CMidiMetaEOT* CMidiTrack::OpUpdateEOT(CScoreOperator* op, bool toSystemEnd) {
    if (!m_pPart || m_pPart->GetCorrespondingPart()) {
        UpdateEOTFromScore();
        return m_pEOT;
    }
    long t = GetAbsEOTTime();
    CMidiSystem* system = m_pPart->GetSystemForTime(t, true);
    CMidiMeasure* measure = system ? system->GetMeasureByTrack(this) : nullptr;
    if (!measure)
        return m_pEOT;
    if (toSystemEnd)
        t = system->GetEndTime();
    // An event that exists is moved by absolute time, while a new one is inserted by its time in
    // the measure, hence the subtraction.
    if (m_pEOT && m_pEOT->GetMeasure())
        m_pEOT->OpChangeTime(op, t);
    else if (CMidiMetaEOT* made = CMidiMetaEOT::OpInsert(op, measure, t - system->GetStartTime()))
        AdoptEOT(made);
    return m_pEOT;
}

void CMidiTrack::SplitMidi0(const std::vector<CMidiTrack*>& channelTracks, CMidiTrack* defaultTrack) {
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        m->SplitMidi0(channelTracks, defaultTrack);
}

// ---- undoable automatic program changes

CMidiProgramChange* CMidiTrack::OpInsertAutoProgramChange(CScoreOperator* op, CMidiInstrument* instrument, long t) {
    CMidiSystem* system = m_pPart ? m_pPart->GetSystemForTime(t, false) : nullptr;
    // The search answers the nearest system; only one that holds t will do.
    CMidiMeasure* measure = Spans(system, t, false) ? system->GetMeasureByTrack(this) : nullptr;
    if (!measure)
        return nullptr;
    // A change to this instrument at or before t already does the job, automatic or not, so it is
    // returned and nothing is recorded.
    for (CMidiTrackEvent* e = GetNextEvent(nullptr, CMidiTrackEvent::MidiProgramChange, 0); e && e->GetAbsTime() <= t;
         e = GetNextEvent(e, CMidiTrackEvent::MidiProgramChange, 0))
        if (auto* change = dynamic_cast<CMidiProgramChange*>(e); change && change->GetInstrument() == instrument)
            return change;
    if (op)
        op->BeginOperation(kStepInsertAutoProgramChange);
    CMidiProgramChange* change =
        CMidiProgramChange::OpInsert(op, measure, instrument, t - system->GetStartTime(), true, 0);
    if (op)
        op->FinishOperation();
    return change;
}

void CMidiTrack::OpRemoveAutoProgramChange(CScoreOperator* op, CMidiInstrument* instrument) {
    // Only a count of exactly 1 leaves nothing but the change itself. With any further use it is
    // still needed.
    if (GetInstrumentUsage(instrument) != 1)
        return;
    CMidiTrackEvent* e = GetNextEvent(nullptr, CMidiTrackEvent::MidiProgramChange, 0);
    while (e) {
        // The following change is fetched before the removal, after which e can no longer be used
        // to go on.
        CMidiTrackEvent* next = GetNextEvent(e, CMidiTrackEvent::MidiProgramChange, 0);
        if (auto* change = dynamic_cast<CMidiProgramChange*>(e); change && change->GetInstrument() == instrument) {
            if (op)
                op->BeginOperation(kStepRemoveAutoProgramChange);
            change->OpRemove(op);
            if (op)
                op->FinishOperation();
        }
        e = next;
    }
}

// Removes the measures one by one through the operator and the track after them, all within one
// operation. The tempo track and a track without a part are left alone.
void CMidiTrack::OpRemove(CScoreOperator* op) {
    if (!op || IsTempoTrack() || !m_pPart)
        return;
    op->BeginOperation(kStepRemoveTrack);
    while (CMidiMeasure* measure = GetFirstMeasure()) {
        const CMidiMeasure* before = measure;
        measure->OpRemove(op);
        // A measure that would not go would keep the loop here for ever.
        if (GetFirstMeasure() == before)
            break;
    }
    RecordOrExecute(op, new COpMidiTrackDel(this));
    op->FinishOperation();
}

} // namespace nv
