// The base of the performance groups: a group holds the MIDI notes that one articulation, expression, ornament or
// style acts on, knows the measures those notes lie in, and rewrites what it changes in a measure when that
// measure is recalculated. Notes and groups, and measures and groups, keep each other in step from either side.
#pragma once

#include "Source/MIDI/MidiObject.h"

#include <list>
#include <vector>

namespace nv {

class CDurationChunk;
class CMidiMeasure;
class CMidiNote;
class CMidiTrackEvent;

enum MidiGroupType : int {
    mgtVelocityAsMod = 0,
    mgtAccelerando = 1,
    mgtFermata = 2,
    mgtCrescendo = 3,
    mgtAccentFixed = 4,
    mgtAccentFixed2 = 5,
    mgtAccentPercent = 6,
    mgtAccentPercent2 = 7,
    mgtStaccato = 8,
    mgtTenuto = 9,
    mgtSlur = 10,
    mgtArpeggio = 11,
    mgtGlissando = 12,
    mgtTrill = 13,
    mgtMordent = 14,
    mgtInvertedMordent = 15,
    mgtTremolo = 16,
    mgtAltTremolo = 17,
    mgtTurn = 18,
    mgtStylesGroup = 19,
    mgtSwing = 20,
    mgtRandomStyle = 21,
};

class CMidiNoteGroup : public CMidiObject {
public:
    CMidiNoteGroup(unsigned id, MidiGroupType type) : CMidiObject(id), m_nType(type) {}
    // Leaves its notes, then its measures.
    ~CMidiNoteGroup() override;

    MidiGroupType GetGroupType() const { return m_nType; }
    // 0 timing, 1 dynamics and accents, 2 note lengths, 3 arpeggio, 4 ornaments, 5 styles.
    int GetMetaType() const;
    // Whether the asking group may act on a note that these groups claimed, in their order of claiming. Of the
    // ornaments on one note only the first to claim it plays, a style claims it for itself, and a glissando walks
    // past the other ornaments; every other kind always acts.
    static bool ApplyGroup(const std::list<CMidiNoteGroup*>& groups, const CMidiNoteGroup* asking);

    // The measures of the notes in list order, each once in a row.
    virtual void GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const;
    virtual void Reassociate();
    // Both sides of the note link; a note without measure is refused.
    virtual void InsertNote(CMidiNote* note);
    virtual bool RemoveNote(CMidiNote* note);
    void RemoveAllNotes();
    // A generated event of the group went away.
    virtual void RemoveAutomaticEvent(CMidiTrackEvent*) {}
    // Rewrites what the group changes in that measure.
    virtual void RecalculateGroup(CMidiMeasure* measure) = 0;
    virtual void MarkAllForRecalculation();
    virtual void MarkMeasureForRecalculation(CMidiMeasure* measure);
    // The absolute tick of the first note; 0 without notes.
    virtual long GetAbsStartTime() const;

    const std::list<CMidiNote*>& GetNotes() const { return m_Notes; }
    const std::vector<CMidiMeasure*>& GetMeasures() const { return m_Measures; }
    bool HasNotesOnMeasure(const CMidiMeasure* measure) const;
    // The group's half of the measure link: true when the vector changed.
    bool AddMeasureAssociation(CMidiMeasure* measure);
    bool RemoveMeasureAssociation(CMidiMeasure* measure);
    void RemoveUnusedAssociations();
    void RemoveAllAssociations();

protected:
    // The list itself, for the kinds that keep it in an order of their own.
    std::list<CMidiNote*>& NoteList() { return m_Notes; }

private:
    std::list<CMidiNote*> m_Notes;         // not owned, in time order across the part
    std::vector<CMidiMeasure*> m_Measures; // not owned, by MidiMeasureComparer
    MidiGroupType m_nType;
};

// A group that belongs to one score stem (or tablature stem): its notes are the MIDI partners of the stem's notes,
// in the stem's order, and it stays with the stem's measure while the stem is set.
class CMidiArticulationGroup : public CMidiNoteGroup {
public:
    CMidiArticulationGroup(unsigned id, MidiGroupType type) : CMidiNoteGroup(id, type) {}
    // Leaves its stem first.
    ~CMidiArticulationGroup() override;

    CDurationChunk* GetCorrespondingScoreStem() const { return m_pStem; }
    // Moves the group from the old stem (its list and its MIDI measure) to the new one, then takes the MIDI partners
    // of the stem's notes afresh, changed or not.
    virtual void SetCorrespondingScoreStem(CDurationChunk* stem);

    // The one MIDI measure of the stem's measure, when the group has a stem and notes.
    void GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const override;
    void Reassociate() override;
    // Appended as they come, without a measure of their own to join.
    void InsertNote(CMidiNote* note) override;
    // The measure goes only with the last note, and not while a stem is set.
    bool RemoveNote(CMidiNote* note) override;
    // The first MIDI partner among the stem's notes; 0 without.
    long GetAbsStartTime() const override;

private:
    CDurationChunk* m_pStem = nullptr; // not owned
};

// The generated events of a group (tempo changes, controllers): owned by the group, which deletes them. No virtual
// table of its own: the group that mixes it in passes its notice of a vanished event on.
class CMidiEventAddingGroup {
public:
    using EventList = std::list<CMidiTrackEvent*>;
    using EventPos = EventList::iterator;

    const EventList& GetAddedEvents() const { return m_AddedEvents; }
    // Every generated event leaves its measure and is deleted.
    void RemoveAddedEvents();
    // The same for those of that measure.
    void RemoveAddedEvents(CMidiMeasure* measure);
    // The same for those whose measure is not among used.
    void RemoveEventsFromUnusedMeasures(const std::vector<CMidiMeasure*>& used);
    // Deletes the events of [first, last) and answers the position after them.
    EventPos RemoveRange(EventPos first, EventPos last);
    // The run of the measure's events in the list: its first position, and the first position after it that holds
    // an event of another measure (the end of the list when there is none, or when the measure has no event).
    EventPos GetFirstEventInMeasure(CMidiMeasure* measure);
    EventPos GetEndEventInMeasure(CMidiMeasure* measure);
    // A generated event went away by someone else's hand: the list forgets it.
    void OnRemoveAutomaticEvent(CMidiTrackEvent* event);

protected:
    CMidiEventAddingGroup() = default;
    ~CMidiEventAddingGroup() = default;
    CMidiEventAddingGroup(const CMidiEventAddingGroup&) = delete;
    CMidiEventAddingGroup& operator=(const CMidiEventAddingGroup&) = delete;
    // Takes a new generated event into the list before pos.
    EventPos InsertAddedEvent(EventPos pos, CMidiTrackEvent* event) { return m_AddedEvents.insert(pos, event); }
    EventPos AddedEventsEnd() { return m_AddedEvents.end(); }

private:
    void DeleteAddedEvent(CMidiTrackEvent* event);

    EventList m_AddedEvents;
    bool m_bRemoving = false; // set while the group deletes its own events
};

// The generated notes of a group: each list entry is the first note of a run it made, owned with the notes tied on
// from it.
class CMidiNoteAddingGroup {
public:
    using NoteList = std::list<CMidiNote*>;
    using NotePos = NoteList::iterator;

    const NoteList& GetAddedNotes() const { return m_AddedNotes; }
    // With ties, the notes tied on from a listed note go with it.
    void RemoveAddedNotes(bool withTies);
    void RemoveAddedNotes(CMidiMeasure* measure, bool withTies);
    void RemoveNotesFromUnusedMeasures(const std::vector<CMidiMeasure*>& used, bool withTies);
    NotePos RemoveRange(NotePos first, NotePos last, bool withTies);
    NotePos GetFirstNoteInMeasure(CMidiMeasure* measure);
    NotePos GetEndNoteInMeasure(CMidiMeasure* measure);
    void OnRemoveAutomaticNote(CMidiTrackEvent* event);

protected:
    CMidiNoteAddingGroup() = default;
    ~CMidiNoteAddingGroup() = default;
    CMidiNoteAddingGroup(const CMidiNoteAddingGroup&) = delete;
    CMidiNoteAddingGroup& operator=(const CMidiNoteAddingGroup&) = delete;
    NotePos InsertAddedNote(NotePos pos, CMidiNote* note) { return m_AddedNotes.insert(pos, note); }
    NotePos AddedNotesBegin() { return m_AddedNotes.begin(); }
    NotePos AddedNotesEnd() { return m_AddedNotes.end(); }
    // Puts the list in time order across the part.
    void SortAddedNotes();
    // A generated note for the run of the group: the reused note at pos when pos is not end (which then moves on),
    // else a new copy of source inserted before end. It is a copy of source with source's instrument, owned by
    // owner, not yet placed.
    CMidiNote* ReuseOrCreate(NotePos& pos, NotePos end, const CMidiNote& source, CMidiNoteGroup* owner);

private:
    // Deletes the note, and with ties the notes tied on from it; every list entry of a deleted note goes.
    void DeleteAddedNote(CMidiNote* note, bool withTies);

    NoteList m_AddedNotes;
    bool m_bRemoving = false;
};

class CMidiNormalEventAddingGroup : public CMidiNoteGroup, public CMidiEventAddingGroup {
public:
    CMidiNormalEventAddingGroup(unsigned id, MidiGroupType type) : CMidiNoteGroup(id, type) {}
    // Its generated events go before the group part does.
    ~CMidiNormalEventAddingGroup() override { RemoveAddedEvents(); }
    void RemoveAutomaticEvent(CMidiTrackEvent* event) override { OnRemoveAutomaticEvent(event); }
    using CMidiEventAddingGroup::RemoveEventsFromUnusedMeasures;
    void RemoveEventsFromUnusedMeasures();
};

// No group of this program derives from it; it completes the set of the four variants.
class CMidiArticulationEventAddingGroup : public CMidiArticulationGroup, public CMidiEventAddingGroup {
public:
    CMidiArticulationEventAddingGroup(unsigned id, MidiGroupType type) : CMidiArticulationGroup(id, type) {}
    ~CMidiArticulationEventAddingGroup() override { RemoveAddedEvents(); }
    void RemoveAutomaticEvent(CMidiTrackEvent* event) override { OnRemoveAutomaticEvent(event); }
    using CMidiEventAddingGroup::RemoveEventsFromUnusedMeasures;
    void RemoveEventsFromUnusedMeasures();
};

class CMidiNormalNoteAddingGroup : public CMidiNoteGroup, public CMidiNoteAddingGroup {
public:
    CMidiNormalNoteAddingGroup(unsigned id, MidiGroupType type) : CMidiNoteGroup(id, type) {}
    ~CMidiNormalNoteAddingGroup() override { RemoveAddedNotes(true); }
    void RemoveAutomaticEvent(CMidiTrackEvent* event) override { OnRemoveAutomaticNote(event); }
    using CMidiNoteAddingGroup::RemoveNotesFromUnusedMeasures;
    void RemoveNotesFromUnusedMeasures(bool withTies);
};

class CMidiArticulationNoteAddingGroup : public CMidiArticulationGroup, public CMidiNoteAddingGroup {
public:
    CMidiArticulationNoteAddingGroup(unsigned id, MidiGroupType type) : CMidiArticulationGroup(id, type) {}
    ~CMidiArticulationNoteAddingGroup() override { RemoveAddedNotes(true); }
    void RemoveAutomaticEvent(CMidiTrackEvent* event) override { OnRemoveAutomaticNote(event); }
    using CMidiNoteAddingGroup::RemoveNotesFromUnusedMeasures;
    void RemoveNotesFromUnusedMeasures(bool withTies);
};

// Links a group to its score partner both ways; null lets the old partner go on both sides too, so that neither
// keeps pointing at the other.
void LinkScorePartner(CMidiNoteGroup* group, CScoreSyncObject* partner);

// By group type, then by absolute start.
bool MidiGroupComparer(const CMidiNoteGroup* a, const CMidiNoteGroup* b);

} // namespace nv
