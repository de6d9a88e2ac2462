// A clef: the measure symbol that fixes how staff positions map to pitches for everything after it on its staff
// row until the next clef, and that carries the string tuning of a tablature staff. A clef at logical position 0
// is its measure's beginning clef; anywhere else it is a change inside the measure.
//
// Which clef is in force is recorded on the other side: each measure keeps its beginning and ending clef and each
// vertical event its own clef. The clef keeps back-references to all of them, so that it can clear them when it
// goes. The clef also owns the pitch tables of the program: the staff positions of a key signature's accidentals
// and the position of middle C, per clef type.
//
// Staff positions: 32768 is the bottom line, one step per line or space. Letter pitches count diatonic steps
// (C = 0 ... B = 6, seven per octave); 35 is middle C (MIDI 60), called C5 here.
#pragma once

#include "Source/Score/MeasureChunk.h"
#include "Source/Score/OrderedRun.h"

#include <list>
#include <vector>

namespace nv {

class CVeBaseChunk;

enum ClefType : unsigned {
    ctTreble = 1,
    ctBass = 2,
    ctMezzoSoprano = 3, // C on the second line
    ctAlto = 4,         // C on the middle line
    ctTenor = 5,        // C on the fourth line
    ctTrebleOttavaAlta = 6,
    ctTrebleOttavaBassa = 7,
    ctBassOttavaAlta = 8,
    ctBassOttavaBassa = 9,
    ctPercussion = 10,
    ctTabulature = 11,
    ctSoprano = 12, // C on the bottom line
};

class CClefChunk : public CMeasureChunk {
public:
    static constexpr unsigned kTag = MakeTag("clef");
    // The version from which the record carries the tablature tuning.
    static constexpr unsigned short kTuningVersion = 585;
    static constexpr int kNumClefTypes = 12;
    // The tuning's length is counted in one byte.
    static constexpr int kMaxStrings = 255;
    // Standard tuning of a six-line tablature staff, string 0 first; other line counts sound an octave lower.
    static constexpr int kStandardStrings = 6;

    // Per clef type (index type - 1): the staff positions of the accidentals of a key signature, seven for
    // sharps in the order F C G D A E B, then seven for flats in the order B E A D G C F.
    static const int pitches[kNumClefTypes][14];
    // Per clef type (index type - 1): the staff position of middle C; the percussion and tablature clefs hold a
    // plain 0.
    static const int C5Pitches[kNumClefTypes];

    // Treble, no references, standard tuning.
    explicit CClefChunk(unsigned id);
    // Clears the beginning clef and the ending clef of every measure that names it and the clef of every
    // vertical event that it governs.
    ~CClefChunk() override;

    // Any value outside 1 to 12 (a damaged file, an unknown palette value) reads as the treble clef.
    static ClefType NormalizeClefType(unsigned type);
    // The seven positions of the key-signature row of that type, the flat row when flats is set.
    static const int* GetKeyPitches(ClefType type, bool flats);
    static int GetStandardMidiPitchForTabulatureString(int lineCount, int string);

    // Executes a clef insertion at logicalPos of measure with the given id and answers the new clef, found in
    // the measure by its id; null when nothing was inserted.
    static CClefChunk* InsertClef(CScoreOperator* op, CMeasure* measure, int logicalPos, unsigned id);

    ClefType GetClefType() const { return m_eType; }
    // The bare change; a value outside 1 to 12 becomes 1.
    void SetClefTypeDirect(ClefType type) { m_eType = NormalizeClefType(type); }
    // Through the type-change atom (recorded when the operator records).
    void SetClefType(CScoreOperator* op, ClefType type);

    // Letter pitch = staff position - middle C's position + 35, and back.
    int GetLetterPitchForStaffPitch(int staffPitch) const;
    int GetStaffPitchForLetterPitch(int letter, int octave) const;

    // The stored pitch of the string when the tuning holds it, else the standard tuning for the line count of
    // the clef's measure (five lines without a measure).
    int GetMidiPitchForTabulatureString(int string) const;
    // Through the tuning atom (recorded when the operator records).
    void SetMidiPitchForTabulatureString(CScoreOperator* op, int string, int pitch);
    // Grows the tuning to string + 1 entries when needed (new entries 0, which then read as pitch 0) and stores
    // the pitch. A string outside 0 to kMaxStrings - 1 is ignored: the record could not count it.
    void SetMidiPitchForTabulatureStringDirect(int string, int pitch);
    // Empty: standard tuning.
    const std::vector<int>& GetStringPitches() const { return m_vecStringPitches; }
    // Cuts the stored tuning to count strings or pads it with 0 (undo of a tuning change gives back the length
    // the tuning had). A count outside 0 to kMaxStrings is ignored.
    void SetStringCountDirect(int count);

    // The measures whose beginning (ending false) or ending clef this is, kept in bar order; the measures' clef
    // setters keep them up to date. A measure is listed once.
    void AddReferencedMeasure(CMeasure* measure, bool ending);
    void RemoveMeasureReference(CMeasure* measure, bool ending);
    void SortMeasures();
    const std::list<CMeasure*>& GetReferencedMeasures(bool ending) const {
        return (ending ? m_EndingOf : m_BeginingOf).Items();
    }
    // The vertical events whose own clef this is; the events' clef setter keeps it up to date.
    void AddVerticalEvent(CVeBaseChunk* ve);
    void RemoveVerticalEvent(CVeBaseChunk* ve);
    const std::list<CVeBaseChunk*>& GetVerticalEvents() const { return m_VEs.Items(); }

    // 7/4 of the line distance for a small clef, 7/2 otherwise (integer division).
    int GetWidth(int lineDistance, bool small) const;

    // Record: the measure-symbol part, the type byte, the hidden byte and, from version 585, the tuning as a
    // count byte and one byte per string.
    void Load(CENFLoader& loader) override;
    // A tuning longer than its count byte can say puts the saver in its error state.
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Marks the clef for copying whether or not it is selected (a copied range carries its clefs) and answers
    // whether it is selected.
    bool SelectedToCopy() override;
    bool HasSelected(unsigned tag) override;
    // Lets go of every measure and event that referred to it (the measure's clef bookkeeping refills them),
    // then joins the measure as every measure symbol does.
    bool InsertSelfToMeasure(CMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMeasure* measure, bool destroy, CScoreObjectList* removed) override;

    // The clef shown at the start of a line (flag 1) stands at x; any other clef at its place in the measure,
    // except that in a measure that opens a line (flag 2) the clef at position 0 has no rectangle of its own.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance, std::list<int>& indexes,
                                  int flags) override;
    // A clef keeps a gap of a note-head width and a quarter to the vertical events and clefs beside it in its
    // measure; when it may not go to pos, allowed receives the nearest place it may take.
    bool CanBeMovedTo(int pos, int* allowed) override;
    // One handle, except for the clef shown at the start of a line.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // One undo step: when the operator records, the type goes back to treble, the clef is shown and each stored
    // string pitch is recorded, so that undo of the deletion (which re-creates a plain treble clef) gives back
    // type, visibility and tuning; then the deletion. Without recording the clef is deleted at once.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // Moves the clef inside its measure through the measure-symbol move; a clef change never moves onto the
    // measure's beginning (a target of 0 or below becomes 1).
    void MoveTo(CScoreOperator* op, int pos);
    // Percussion and tablature clefs are not edited with the tools.
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    // For a full copy, inserted whole bars or a paste without options: a clef of this type and tuning at the
    // offset position of target (or of the following measure it falls into), with an id from op.
    void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* data,
                         int offset) override;
    // The palette command of the clef type.
    int GetMainCommand(CStaffRect* rect) override;

private:
    // Clears the links of every measure and event that names this clef, and the lists.
    void ReleaseReferences();

    COrderedRun<CMeasure, true> m_BeginingOf; // not owned
    COrderedRun<CMeasure, true> m_EndingOf;   // not owned
    COrderedRun<CVeBaseChunk> m_VEs;          // not owned
    ClefType m_eType = ctTreble;
    std::vector<int> m_vecStringPitches; // MIDI pitch per string, string 0 first
};

// The clef of every event that has none of its own and whose measure has no beginning clef: a treble clef with
// id 0 that lives as long as the program.
extern CClefChunk gVirtualClef;

} // namespace nv
