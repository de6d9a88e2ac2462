/*
 * Keeps performance groups, the notes they act on, the measures those notes lie in and the events
 * or notes they generate consistent with one another. Each link has two halves: inserting or
 * removing from either side tells the other side, and the call that finds its half already done
 * ends the exchange. Articulation groups take their notes and measure from a score stem instead of
 * keeping a time-ordered list. The two adding mix-ins own what a group generates and hold
 * m_bRemoving while they delete, so that notices about their own deletions leave the list alone.
 * Callers get the used measures first, then drop generated material lying elsewhere.
 */
#include "Source/MIDI/MidiNoteGroup.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"

#include <algorithm>

namespace nv {

// Notes go first, since removing the last note of a measure also drops that measure;
// RemoveAllAssociations then clears whatever is left. By now the derived parts are gone, so the
// virtual calls made from here reach the versions of this class.
CMidiNoteGroup::~CMidiNoteGroup() {
    RemoveAllNotes();
    RemoveAllAssociations();
}

// The tests are ranges over the enum values, so a new type must be numbered inside the range of
// its kind. For example, mgtTenuto (9) gives 2, mgtStylesGroup (19) still gives 4, and mgtSwing
// (20) gives 5.
int CMidiNoteGroup::GetMetaType() const {
    if (m_nType < mgtCrescendo)
        return 0;
    if (m_nType <= mgtAccentPercent2)
        return 1;
    if (m_nType <= mgtSlur)
        return 2;
    if (m_nType == mgtArpeggio)
        return 3;
    if (m_nType <= mgtStylesGroup)
        return 4;
    return 5;
}

bool CMidiNoteGroup::ApplyGroup(const std::list<CMidiNoteGroup*>& groups, const CMidiNoteGroup* asking) {
    if (!asking)
        return false;
    const MidiGroupType type = asking->GetGroupType();
    // Types outside 12..19 do not compete for a note and act whatever else has claimed it.
    if (type < mgtGlissando || type > mgtStylesGroup)
        return true;
    // The walk stops at the asking group, so only earlier claims can block it. With claims trill,
    // glissando, mordent: the trill acts, the glissando passes the trill and acts, the mordent is
    // blocked by the trill. A meta type 5 claim ahead blocks the glissando too. A group that is
    // not in the list acts if nothing in the list blocks it.
    for (const CMidiNoteGroup* group : groups) {
        if (group == asking)
            return true;
        const int meta = group->GetMetaType();
        if (meta == 5)
            return false;
        if (meta == 4 && type != mgtGlissando)
            return false;
    }
    return true;
}

// Compares only with the measure of the note just before, which is enough while the list is in
// time order. Notes without a measure add nothing, so null never gets into the result.
void CMidiNoteGroup::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const {
    measures.clear();
    CMidiMeasure* previous = nullptr;
    for (const CMidiNote* note : m_Notes) {
        CMidiMeasure* measure = note->GetMeasure();
        if (measure && measure != previous)
            measures.push_back(measure);
        previous = measure;
    }
}

void CMidiNoteGroup::Reassociate() {
    RemoveUnusedAssociations();
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    for (CMidiMeasure* measure : used)
        measure->AddGroup(this);
}

void CMidiNoteGroup::InsertNote(CMidiNote* note) {
    // When the note newly accepts the group, this call stops here; the list is changed only by a
    // call that finds the group already on the note. Both halves must therefore be made through
    // this pair of methods.
    if (!note || note->InsertToGroup(this))
        return;
    if (std::find(m_Notes.begin(), m_Notes.end(), note) != m_Notes.end())
        return;
    CMidiMeasure* measure = note->GetMeasure();
    if (!measure) {
        // Refused on both sides.
        note->RemoveFromGroup(this);
        return;
    }
    // Asked before the note enters the list; afterwards the note itself would count and the
    // measure would never be told of the group.
    const bool measureHadNote = HasNotesOnMeasure(measure);
    m_Notes.push_back(note);
    m_Notes.sort([](const CMidiNote* a, const CMidiNote* b) { return MidiTrackEventComparerSamePart(a, b); });
    if (!measureHadNote)
        measure->AddGroup(this);
}

// The mirror of InsertNote: a true answer from the note ends this call, and the list is changed
// once the note no longer holds the group. True comes back even when the note was not in the list.
bool CMidiNoteGroup::RemoveNote(CMidiNote* note) {
    if (!note)
        return false;
    if (note->RemoveFromGroup(this))
        return true;
    // The note must be out of the list before HasNotesOnMeasure is asked, or it would keep its own
    // measure linked.
    m_Notes.remove(note);
    if (CMidiMeasure* measure = note->GetMeasure()) {
        if (!HasNotesOnMeasure(measure))
            measure->RemoveGroup(this);
    } else {
        // Without a measure the note cannot tell which link may have become unused, so all of them
        // are checked.
        RemoveUnusedAssociations();
    }
    return true;
}

void CMidiNoteGroup::RemoveAllNotes() {
    // Ends only because RemoveNote takes the front note out of the list; an override that leaves
    // it there would loop forever.
    while (!m_Notes.empty())
        RemoveNote(m_Notes.front());
}

void CMidiNoteGroup::MarkAllForRecalculation() {
    CMidiMeasure* previous = nullptr;
    for (CMidiNote* note : m_Notes) {
        CMidiMeasure* measure = note->GetMeasure();
        if (measure && measure != previous)
            measure->MarkForRecalculation(false);
        previous = measure;
    }
}

void CMidiNoteGroup::MarkMeasureForRecalculation(CMidiMeasure* measure) {
    if (measure)
        measure->MarkForRecalculation(false);
}

// The front note is the earliest because InsertNote sorts after every insertion.
long CMidiNoteGroup::GetAbsStartTime() const {
    return m_Notes.empty() ? 0 : m_Notes.front()->GetAbsTime();
}

bool CMidiNoteGroup::HasNotesOnMeasure(const CMidiMeasure* measure) const {
    return std::any_of(m_Notes.begin(), m_Notes.end(),
                       [measure](const CMidiNote* note) { return note->GetMeasure() == measure; });
}

// The measure is stored before AddGroup is called, so that a call coming back from the measure
// finds it and answers false instead of recursing.
bool CMidiNoteGroup::AddMeasureAssociation(CMidiMeasure* measure) {
    if (!measure || std::find(m_Measures.begin(), m_Measures.end(), measure) != m_Measures.end())
        return false;
    m_Measures.push_back(measure);
    std::stable_sort(m_Measures.begin(), m_Measures.end(), MidiMeasureComparer);
    measure->AddGroup(this);
    return true;
}

bool CMidiNoteGroup::RemoveMeasureAssociation(CMidiMeasure* measure) {
    auto it = std::find(m_Measures.begin(), m_Measures.end(), measure);
    if (it == m_Measures.end())
        return false;
    // Erased before the measure is told, for the same reason: a call coming back finds nothing and
    // stops.
    m_Measures.erase(it);
    measure->RemoveGroup(this);
    return true;
}

void CMidiNoteGroup::RemoveUnusedAssociations() {
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    // Walks a copy, because RemoveGroup can come back through RemoveMeasureAssociation and erase
    // from m_Measures during the loop.
    const std::vector<CMidiMeasure*> associated = m_Measures;
    for (CMidiMeasure* measure : associated)
        if (std::find(used.begin(), used.end(), measure) == used.end())
            measure->RemoveGroup(this);
}

void CMidiNoteGroup::RemoveAllAssociations() {
    // Relies on RemoveGroup leading back to RemoveMeasureAssociation, which shortens the vector;
    // front is read afresh each time.
    while (!m_Measures.empty())
        m_Measures.front()->RemoveGroup(this);
}

// ---- CMidiArticulationGroup

namespace {

// The MIDI measure of the score measure that holds the chunk; null when either is missing.
CMidiMeasure* MidiMeasureOfChunk(const CDurationChunk* chunk) {
    CMeasure* measure = chunk ? chunk->GetParentMeasure() : nullptr;
    return measure ? measure->GetCorrespondingMidiMeasure() : nullptr;
}

} // namespace

CMidiArticulationGroup::~CMidiArticulationGroup() {
    // Done here, while the object is still an articulation group, so the notes leave through this
    // class's RemoveNote. With the stem already null, the last note also releases its measure.
    CMidiArticulationGroup::SetCorrespondingScoreStem(nullptr);
}

void CMidiArticulationGroup::SetCorrespondingScoreStem(CDurationChunk* stem) {
    if (stem != m_pStem) {
        CDurationChunk* old = m_pStem;
        // Cleared before the old stem is told, so that anything called from there sees a group
        // without a stem.
        m_pStem = nullptr;
        if (old) {
            old->RemoveArticulationGroup(this);
            if (CMidiMeasure* measure = MidiMeasureOfChunk(old))
                measure->RemoveGroup(this);
        }
        m_pStem = stem;
        if (stem) {
            stem->AddArticulationGroup(this);
            if (CMidiMeasure* measure = MidiMeasureOfChunk(stem))
                measure->AddGroup(this);
        }
    }
    // Runs even when the stem is unchanged, which makes a repeated call with the same stem a
    // refresh of the note list. While a stem is set, emptying the list here does not cost the
    // group its measure.
    RemoveAllNotes();
    if (!m_pStem)
        return;
    for (CNoteBaseChunk* note = m_pStem->GetFirstNote(); note; note = m_pStem->GetNextNote(note))
        if (CMidiNote* midi = note->GetCorrespondingMidiNote())
            InsertNote(midi);
}

void CMidiArticulationGroup::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const {
    measures.clear();
    // A group with a stem but no notes uses no measure, so RemoveUnusedAssociations then drops
    // every link it has.
    if (!m_pStem || GetNotes().empty())
        return;
    if (CMidiMeasure* measure = MidiMeasureOfChunk(m_pStem))
        measures.push_back(measure);
}

void CMidiArticulationGroup::Reassociate() {
    RemoveUnusedAssociations();
    if (m_pStem && !GetNotes().empty())
        if (CMidiMeasure* measure = GetNotes().front()->GetMeasure())
            measure->AddGroup(this);
}

void CMidiArticulationGroup::InsertNote(CMidiNote* note) {
    if (!note || note->InsertToGroup(this))
        return;
    std::list<CMidiNote*>& notes = NoteList();
    if (std::find(notes.begin(), notes.end(), note) != notes.end())
        return;
    if (!note->GetMeasure()) {
        note->RemoveFromGroup(this);
        return;
    }
    // No sorting, so the order stays that of the stem, and no AddGroup, since
    // SetCorrespondingScoreStem has already joined the stem's measure.
    notes.push_back(note);
}

bool CMidiArticulationGroup::RemoveNote(CMidiNote* note) {
    if (!note)
        return false;
    if (note->RemoveFromGroup(this))
        return true;
    NoteList().remove(note);
    if (NoteList().empty() && !m_pStem) {
        if (CMidiMeasure* measure = note->GetMeasure())
            measure->RemoveGroup(this);
        else
            RemoveUnusedAssociations();
    }
    return true;
}

long CMidiArticulationGroup::GetAbsStartTime() const {
    // Reads the stem and not the note list, so the answer does not depend on the list being
    // filled. Score notes without a MIDI partner are skipped.
    if (!m_pStem)
        return 0;
    for (CNoteBaseChunk* note = m_pStem->GetFirstNote(); note; note = m_pStem->GetNextNote(note))
        if (CMidiNote* midi = note->GetCorrespondingMidiNote())
            return midi->GetAbsTime();
    return 0;
}

// ---- CMidiEventAddingGroup

void CMidiEventAddingGroup::DeleteAddedEvent(CMidiTrackEvent* event) {
    // An event in a measure must leave it as it is deleted, or the measure would keep a dead
    // pointer. Callers take the event out of m_AddedEvents first, and the pointer is invalid after
    // this call.
    if (CMidiMeasure* measure = event->GetMeasure())
        event->RemoveSelfFromMeasure(measure, true);
    else
        delete event;
}

void CMidiEventAddingGroup::RemoveAddedEvents() {
    m_bRemoving = true;
    while (!m_AddedEvents.empty()) {
        CMidiTrackEvent* event = m_AddedEvents.front();
        m_AddedEvents.remove(event);
        DeleteAddedEvent(event);
    }
    m_bRemoving = false;
}

void CMidiEventAddingGroup::RemoveAddedEvents(CMidiMeasure* measure) {
    m_bRemoving = true;
    for (auto it = m_AddedEvents.begin(); it != m_AddedEvents.end();) {
        CMidiTrackEvent* event = *it;
        if (event->GetMeasure() == measure) {
            // The erase gives the next position before the event is deleted; m_bRemoving keeps a
            // notice from the deletion from touching the list in the meantime.
            it = m_AddedEvents.erase(it);
            DeleteAddedEvent(event);
        } else {
            ++it;
        }
    }
    m_bRemoving = false;
}

void CMidiEventAddingGroup::RemoveEventsFromUnusedMeasures(const std::vector<CMidiMeasure*>& used) {
    m_bRemoving = true;
    for (auto it = m_AddedEvents.begin(); it != m_AddedEvents.end();) {
        CMidiTrackEvent* event = *it;
        // An event in no measure counts as unused too, since GetUsedMeasures never lists null.
        if (std::find(used.begin(), used.end(), event->GetMeasure()) == used.end()) {
            it = m_AddedEvents.erase(it);
            DeleteAddedEvent(event);
        } else {
            ++it;
        }
    }
    m_bRemoving = false;
}

CMidiEventAddingGroup::EventPos CMidiEventAddingGroup::RemoveRange(EventPos first, EventPos last) {
    m_bRemoving = true;
    while (first != last) {
        CMidiTrackEvent* event = *first;
        first = m_AddedEvents.erase(first);
        DeleteAddedEvent(event);
    }
    m_bRemoving = false;
    // last stays valid because erasing from a std::list invalidates only the erased positions.
    return last;
}

CMidiEventAddingGroup::EventPos CMidiEventAddingGroup::GetFirstEventInMeasure(CMidiMeasure* measure) {
    return std::find_if(m_AddedEvents.begin(), m_AddedEvents.end(),
                        [measure](const CMidiTrackEvent* event) { return event->GetMeasure() == measure; });
}

CMidiEventAddingGroup::EventPos CMidiEventAddingGroup::GetEndEventInMeasure(CMidiMeasure* measure) {
    auto it = GetFirstEventInMeasure(measure);
    // Stops at the first event of another measure. With events in measures A, A, B, A, the end for
    // A is the position of B, and the final A is not part of the run.
    while (it != m_AddedEvents.end() && (*it)->GetMeasure() == measure)
        ++it;
    return it;
}

// Only forgets the event and does not delete it, because whoever sends the notice is already
// disposing of it.
void CMidiEventAddingGroup::OnRemoveAutomaticEvent(CMidiTrackEvent* event) {
    if (!m_bRemoving && event)
        m_AddedEvents.remove(event);
}

void CMidiNormalEventAddingGroup::RemoveEventsFromUnusedMeasures() {
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    RemoveEventsFromUnusedMeasures(used);
}

void CMidiArticulationEventAddingGroup::RemoveEventsFromUnusedMeasures() {
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    RemoveEventsFromUnusedMeasures(used);
}

// ---- CMidiNoteAddingGroup

void CMidiNoteAddingGroup::DeleteAddedNote(CMidiNote* note, bool withTies) {
    // The whole run is known before any of it goes: deleting a note unties the next one from it.
    std::vector<CMidiNote*> run{note};
    // Ties are followed forward only, so a run must be deleted from its first note to go
    // completely.
    if (withTies)
        for (CMidiNote* next = note->GetNextTiedNote(); next; next = next->GetNextTiedNote())
            run.push_back(next);
    for (CMidiNote* gone : run) {
        // Followers of the run are usually absent from the list, and remove then does nothing. The
        // callers have set m_bRemoving, so the entry has to be dropped here.
        m_AddedNotes.remove(gone);
        if (CMidiMeasure* measure = gone->GetMeasure())
            gone->RemoveSelfFromMeasure(measure, true);
        else
            delete gone;
    }
}

void CMidiNoteAddingGroup::RemoveAddedNotes(bool withTies) {
    m_bRemoving = true;
    while (!m_AddedNotes.empty())
        DeleteAddedNote(m_AddedNotes.front(), withTies);
    m_bRemoving = false;
}

void CMidiNoteAddingGroup::RemoveAddedNotes(CMidiMeasure* measure, bool withTies) {
    m_bRemoving = true;
    for (;;) {
        // Searches from the start after each deletion, because a deletion with ties can take other
        // entries and with them a saved position. Tied notes go even when they lie in later
        // measures.
        auto it = GetFirstNoteInMeasure(measure);
        if (it == m_AddedNotes.end())
            break;
        DeleteAddedNote(*it, withTies);
    }
    m_bRemoving = false;
}

void CMidiNoteAddingGroup::RemoveNotesFromUnusedMeasures(const std::vector<CMidiMeasure*>& used, bool withTies) {
    m_bRemoving = true;
    for (;;) {
        auto it = std::find_if(m_AddedNotes.begin(), m_AddedNotes.end(), [&used](const CMidiNote* note) {
            return std::find(used.begin(), used.end(), note->GetMeasure()) == used.end();
        });
        if (it == m_AddedNotes.end())
            break;
        DeleteAddedNote(*it, withTies);
    }
    m_bRemoving = false;
}

CMidiNoteAddingGroup::NotePos CMidiNoteAddingGroup::RemoveRange(NotePos first, NotePos last, bool withTies) {
    // Deleting a note with its ties may take entries inside or after the range: the notes are taken first.
    std::vector<CMidiNote*> doomed(first, last);
    m_bRemoving = true;
    // The saved pointers may already be dead, deleted as ties of an earlier note, so each is only
    // compared with the list until it is found there.
    for (CMidiNote* note : doomed)
        if (std::find(m_AddedNotes.begin(), m_AddedNotes.end(), note) != m_AddedNotes.end())
            DeleteAddedNote(note, withTies);
    m_bRemoving = false;
    // Unlike the event version this gives the end of the list, since last itself may have been
    // deleted with a tie.
    return m_AddedNotes.end();
}

CMidiNoteAddingGroup::NotePos CMidiNoteAddingGroup::GetFirstNoteInMeasure(CMidiMeasure* measure) {
    return std::find_if(m_AddedNotes.begin(), m_AddedNotes.end(),
                        [measure](const CMidiNote* note) { return note->GetMeasure() == measure; });
}

CMidiNoteAddingGroup::NotePos CMidiNoteAddingGroup::GetEndNoteInMeasure(CMidiMeasure* measure) {
    auto it = GetFirstNoteInMeasure(measure);
    while (it != m_AddedNotes.end() && (*it)->GetMeasure() == measure)
        ++it;
    return it;
}

void CMidiNoteAddingGroup::OnRemoveAutomaticNote(CMidiTrackEvent* event) {
    // The low four bits are masked off, so 0x93 passes and 0x80 does not. The test is also what
    // makes the cast to CMidiNote valid.
    if (!m_bRemoving && event && (event->GetEventType() & 0xF0u) == 0x90u)
        m_AddedNotes.remove(static_cast<CMidiNote*>(event));
}

void CMidiNoteAddingGroup::SortAddedNotes() {
    m_AddedNotes.sort([](const CMidiNote* a, const CMidiNote* b) { return MidiTrackEventComparerSamePart(a, b); });
}

// Called repeatedly with the same pos, it uses up the old notes first. With two old notes and
// three wanted, two calls reuse and the third creates; pos then equals end and stays there, so
// further calls create as well. With more old notes than wanted, those from pos to end are left
// over. The list is not sorted here.
CMidiNote* CMidiNoteAddingGroup::ReuseOrCreate(NotePos& pos, NotePos end, const CMidiNote& source,
                                               CMidiNoteGroup* owner) {
    CMidiNote* note = nullptr;
    if (pos != end) {
        note = *pos;
        ++pos;
        note->CopyFrom(source);
    } else {
        CMidiMeasure* measure = source.GetMeasure();
        CMidi* midi = measure ? source.GetMidi() : nullptr;
        // A source outside a measure has no model to draw an id from, and its copy gets id 0.
        note = new CMidiNote(midi ? midi->GenID() : 0, source);
        // The copying constructor leaves the instrument out, whereas CopyFrom in the reuse branch
        // takes it along.
        note->SetInstrumentInternal(source.GetInstrument());
        m_AddedNotes.insert(end, note);
    }
    note->SetAutomaticOwner(owner);
    return note;
}

void CMidiNormalNoteAddingGroup::RemoveNotesFromUnusedMeasures(bool withTies) {
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    RemoveNotesFromUnusedMeasures(used, withTies);
}

void CMidiArticulationNoteAddingGroup::RemoveNotesFromUnusedMeasures(bool withTies) {
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    RemoveNotesFromUnusedMeasures(used, withTies);
}

void LinkScorePartner(CMidiNoteGroup* group, CScoreSyncObject* partner) {
    if (partner)
        group->SetCorrespondingScoreObject(partner);
    else
        group->DetachCorrespondingScoreObject();
}

// The type decides before time does: a slur (10) starting at tick 960 comes before a trill (13) at
// tick 0. Groups of equal type and start are equivalent, so their order is left to the sort used.
// A group without notes counts as starting at 0.
bool MidiGroupComparer(const CMidiNoteGroup* a, const CMidiNoteGroup* b) {
    if (a->GetGroupType() != b->GetGroupType())
        return a->GetGroupType() < b->GetGroupType();
    return a->GetAbsStartTime() < b->GetAbsStartTime();
}

} // namespace nv
