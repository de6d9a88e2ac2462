// The base of the performance groups: a group holds the MIDI notes that one articulation, expression, ornament or
// style acts on, knows the measures those notes lie in, and rewrites what it changes in a measure when that
// measure is recalculated. Notes and groups, and measures and groups, keep each other in step from either side.
#pragma once

#include "Source/MIDI/MidiObject.h"

#include <list>
#include <vector>

namespace nv {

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

private:
    std::list<CMidiNote*> m_Notes;         // not owned, in time order across the part
    std::vector<CMidiMeasure*> m_Measures; // not owned, by MidiMeasureComparer
    MidiGroupType m_nType;
};

// By group type, then by absolute start.
bool MidiGroupComparer(const CMidiNoteGroup* a, const CMidiNoteGroup* b);

} // namespace nv
