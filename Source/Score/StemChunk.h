// A stem: the chord of one voice of a vertical event. It owns its note heads, kept in ascending staff pitch, its
// articulation marks and its signed length, which also gives its direction (positive up).
#pragma once

#include "Source/Score/DurationChunk.h"
#include "Source/Score/KeptApart.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemArticulation.h"
#include "Source/Score/StemNotes.h"

#include <climits>
#include <list>
#include <vector>

namespace nv {

class ClipboardData;
class CPasteAssociationsMap;
// Palette commands of the marks a stem carries (also the string ids of their names).
inline constexpr int kCommandStaccato = 16434;
inline constexpr int kCommandTenuto = 16435;
inline constexpr int kCommandAccent = 16437;
inline constexpr int kCommandSoftAccent = 16438;
inline constexpr int kCommandMordent = 16441;
inline constexpr int kCommandInvertedMordent = 16442;
inline constexpr int kCommandSforzato = 16516;
inline constexpr int kCommandSforzando = 16517;
inline constexpr int kCommandTurn = 16548;
inline constexpr int kCommandDownBow = 16549;
inline constexpr int kCommandUpBow = 16550;

class CArcheInfo;
class CBeamChunkData;
class CScoreOperator;
class CAll8ChunkData;
class CDynamicCommonChunkData;
class CLongTremoloChunkData;
class CSlurChunkData;
class CTrillChunkData;
class CVerticalEventChunk;
class CVisitingVe;
struct MidiPitchesList;

// The notes of a stem in ascending order of their full staff pitch (relation bits included; equal pitches keep
// their order), with the highest and the lowest pitch. The list owns its notes: destroying it or RemoveAll
// deletes every one.
class CNoteChunksStorageType : public std::list<CNoteChunk*> {
public:
    CNoteChunksStorageType() = default;
    ~CNoteChunksStorageType();
    CNoteChunksStorageType(const CNoteChunksStorageType&) = delete;
    CNoteChunksStorageType& operator=(const CNoteChunksStorageType&) = delete;

    void RemoveAll();
    // Stable sort; with notes, the highest pitch is the last note's and the lowest the first's. An emptied list
    // keeps the values it had.
    void SortChunks();
    // The index of the note from 0; -1 when it is not in the list.
    int GetPosNum(const CNoteChunk* note) const;
    // The note at an index; null outside the list.
    CNoteChunk* GetNoteOnPos(int index) const;

    int GetHighestPitch() const { return m_nHighestPitch; }
    int GetLowestPitch() const { return m_nLowestPitch; }

private:
    int m_nHighestPitch = 0;
    int m_nLowestPitch = 0;
};

class CStemChunk final : public TStemNotes<CNoteChunk, CNoteChunksStorageType> {
public:
    static constexpr unsigned kTag = MakeTag("stem");
    // Record fields by version: the sforzando mark from 513, the ornament accidentals from 517, the half-beam
    // direction from 519.
    static constexpr unsigned short kSforzandoVersion = 513;
    static constexpr unsigned short kOrnamentAccidentalsVersion = 517;
    static constexpr unsigned short kHalfBeamDirectionVersion = 519;
    // Seven staff steps: the length of a new stem of a half note or shorter.
    static constexpr int kDefaultLength = 1792;
    // A stem reaches no further than the 16-bit staff steps a pitch has (256 to a step); a file's longer length is
    // damage, which the pitchEx sums of stem ends and beams could not hold.
    static constexpr int kMaxLength = 0xFFFF * 256;
    static constexpr int kNoBeamLength = INT_MAX;
    // Load-time lists after the vertical event's (list 0): the beam and tremolo ids, and the note ids.
    enum LoadList { llSpans = 1, llNotes = 2 };
    // The staves of the side ranges.
    enum SideStaff { ssAbove = 0, ssOwn = 1, ssBelow = 2, ssCount = 3 };

    // A quarter without dots, as the record factory makes it.
    explicit CStemChunk(unsigned id) : CStemChunk(id, ENF_DURATION_QUARTER, 0) {}
    // No notes; a new articulation record; length 1792 for a half note or shorter, 0 for a breve or whole note.
    CStemChunk(unsigned id, ENF_DURATION duration, int dots);
    // Deletes its notes.
    ~CStemChunk() override;

    // --- CScoreObject / CChunk ---
    // Record: the duration part, the articulation bytes (0-8, 9 from 513, then 12, 10, 11, then 13 and 14 from
    // 517), the length, the half-beam direction (from 519), the note ids and the beam and tremolo ids. A list
    // count beyond what the record holds marks the reader damaged.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // A note whose id was parked joins the notes when its own record names this stem and no other stem took it;
    // anything else goes to the duration part.
    void ConnectSelfTo(CScoreObject* object) override;
    // Sorts the notes, takes the highest and lowest pitch and arranges the head sides.
    void OnFinishLoading() override;
    // A stem that no vertical event took lets its notes go (each then clears itself up as a note without a
    // stem) and destroys itself; true.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    // Stems are drawn by the score drawing context, which page layout brings.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // In the area above or below, the first mark present on that side; otherwise the note command of the value.
    int GetMainCommand(CStaffRect* rect) override;
    // The beam commands of a beamed stem; 0 above the stem.
    int GetSubCommand1(CStaffRect* rect) override;
    // In the area above or below: one step "Delete articulation" that takes that side's marks and fermata
    // away. Otherwise one step "Delete note": the stem's settings are recorded, every note goes, a beam lets the
    // stem go (beams left with one stem are dissolved), and the stem is deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // The grace commands; 0 above the stem.
    int GetSubCommand2(CStaffRect* rect) override;
    // The dot commands; 0 above the stem or with a mordent.
    int GetSubCommand3(CStaffRect* rect) override;
    // The only note's notehead command; 0 for a chord.
    int GetSubCommand4(CStaffRect* rect) override;
    // Whether a palette command applies to the stem (0x10: put on it, 0x40: taken off it); bit 0 of extra
    // answers yes at once. Other modes answer the selection modes.
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    // A stem of this value with its height, priority, fermata, dots, articulation and notes in the slot (a
    // tablature stem with the notes' pitches in a tablature event, slot 0 or 1 only).
    void PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* target, int slot, CScoreOperator* op,
                                             CPasteAssociationsMap* map, ClipboardData* data) override;
    // An unbeamed half note or shorter has one handle at its end away from the chord.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // Dragging the handle outside the chord sets the length from the nearer end of the chord (undoable); inside
    // the chord nothing changes.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    static constexpr int kHandleMoveType = 5;

    // --- CDurationChunk ---
    bool CanHoldNotes() const override { return true; }
    // Takes a 'note' (through the note's InsertSelf, which calls back): re-sorts and re-arranges the heads.
    bool InsertNote(CNoteBaseChunk* note) override;
    // Drops every entry of the note (it is neither deleted nor told); re-sorts and re-arranges the heads.
    void RemoveNote(CNoteBaseChunk* note) override;
    // A new note (pitch 0, no accidental) with that id, inserted.
    CNoteBaseChunk* CreateNote(unsigned id) override;
    // The notes are sorted again (and their sides arranged) only when the list stays in pitch order: a note just
    // re-created still has its default pitch, and the change of pitch that follows sorts the list.
    void PlaceNoteBefore(CNoteBaseChunk* note, unsigned nextId) override;
    // The widest accidental beyond its column, at least 0.
    int CalculateLeftSize() const override;
    // The shift, plus a head width for heads left of the stem and one for heads right of it or a flag.
    int CalculateRightSize() const override;
    // Also the half-beam direction (5) and the percentages (6-8: articulation bytes 10, 11, 12).
    int GetParam(StemParamType param) const override;
    void SetParamDirect(StemParamType param, int value) override;
    // The vertical event's grace kind; none when detached.
    GraceType GetGraceType() const override;
    // Its own recognition rectangle united with every note's.
    CRecogRect GetRecogRectUnion() const override;
    // The outermost edges over the notes that have a recognition rectangle: left and top INT_MAX, right and
    // bottom 0 when none has.
    int GetRecogPosLeft() const override;
    int GetRecogPosRight() const override;
    int GetRecogPosTop() const override;
    int GetRecogPosBottom() const override;
    // Adds the width of every note's recognition rectangle to sum, and one to count per note.
    void CalcRecogNoteheadWidth(double& sum, int& count) const;
    // The notes were placed one by one without the stem's bookkeeping: sorts them, takes the highest and lowest
    // pitch and arranges the head sides.
    void PostRecogRecalculation() override;

    // --- creation ---
    // The stem in slot 0..3 of event: a stem or tablature stem already there is answered as it is; a rest there
    // is removed first. Otherwise a new stem of the value (undoable; slot -1: the first free one); null when the
    // event has no room for it.
    static CDurationChunk* Create(CScoreOperator* op, CVerticalEventChunk* event, int slot, ENF_DURATION duration);
    // Adds a note for every note of other whose staff pitch (relation bits included) none of this stem's notes
    // has.
    void CloneNotesFrom(CScoreOperator* op, CStemChunk* other);

    // --- notes ---
    const CNoteChunksStorageType& GetNotes() const { return m_Notes; }
    int GetNumNotes() const { return static_cast<int>(m_Notes.size()); }
    // The first note with that full staff pitch, letter pitch (GetMusicPitch) or MIDI pitch (GetMidiPitch(false)).
    CNoteChunk* FindNote(int pitch) const;
    CNoteChunk* FindNoteWithMusicPitch(int musicPitch) const;
    CNoteChunk* FindNoteWithMidiPitch(int midiPitch) const;
    // The staff pitch the measure gives a letter in an octave at this stem's position; 0 when detached.
    int GetPitchForMusicNote(int letter, int octave) const;
    // Every note keeps its current MIDI pitch as the stored one; the stored pitches appended lowest note first;
    // every note added to a pitch list; every note with its MIDI pitch appended.
    void StoreMidiPitches();
    void GetStoredMidiPitches(std::list<int>& pitches) const;
    void GenerateMidiPitchesList(MidiPitchesList& list) const;
    void CreateNoteMidiPitchList(std::list<NoteMidiPitch>& list) const;
    // Highest and lowest note pitch, and their middle.
    int GetHiPitch() const { return m_Notes.GetHighestPitch(); }
    int GetLoPitch() const { return m_Notes.GetLowestPitch(); }
    int GetMiddlePitch() const { return (GetHiPitch() + GetLoPitch()) / 2; }
    // Re-sorts the notes after a pitch or accidental change, re-arranges the heads, then OnPositionChange.
    void OnNotePitchAccidentalChange();
    // A beamed stem's beam puts its stems in order again and hands them to its pieces; then the vertical event
    // works out the alterations in force anew.
    void OnPositionChange();
    // The written accidentals of the notes on a staff relation (0x80000 own, 0x200000 above, 0x10000 below)
    // become the alterations in force for their letters; bracketed reminders change nothing. Nothing under a
    // percussion or tablature clef, or outside a vertical event.
    void SetupAccidentalsModifiers(CAccidentalModifiers& modifiers, int relation) const;
    // Every note on the staff relation works out its letter pitch again.
    void CalculateMusicPitches(int relation);
    // Octaves that ottava lines over the stem shift its notes by.
    int GetOctavaModifier() const;
    // Moves the chord's notes by steps staff steps and staffDelta staff rows (a note follows its own row's
    // relation); a note whose tie chain has a selected note before it is left to that note. When the top note
    // crosses the middle line, the stem turns round and takes the draw priority of its new side.
    void MassPitchChange(CScoreOperator* op, int steps, int staffDelta);
    // Every note gets the head; with a model only the notes like it (staff pitch, accidental, MIDI pitch) and
    // only when this stem's value, dots and beaming equal the model's stem's.
    void MassSetNoteheads(CScoreOperator* op, const CNoteChunk* model, NoteHeadType head);
    // The highest (lowest) note that the event's arpeggio covers (CNoteChunk::IsInArpeggio); null when none.
    CNoteChunk* GetTopArpeggioNote() const;
    CNoteChunk* GetBottomArpeggioNote() const;

    // --- articulation ---
    const CStemArticulation& GetArticulation() const { return m_Articulation; }
    // Undoable replacement of the record.
    void SetArticulation(CScoreOperator* op, const CStemArticulation& articulation);
    // The bare change the atom applies.
    void SetArticulationDirect(const CStemArticulation& articulation);
    // The stem's articulation groups anew from the record: accents, staccato and tenuto, mordents, tremolo and
    // turn; then the stem's MIDI measure recalculates.
    void RecalcMidiArticulation();
    // Those of every duration chunk, then the two-stem tremolo takes its notes afresh.
    void ReassociateArticulationGroups() override;
    // After a note came or went: the articulation groups take the notes again and the MIDI measure recalculates.
    void MidiFollowsNotes();
    // One undo step "Change articulation": the record with the mark of the type added.
    void InsertArticulation(CScoreOperator* op, ArticulationType type, bool above);
    // The record's marks above (below), or a fermata above (below).
    bool HasTopArticulation() const;
    bool HasBottomArticulation() const;

    // --- length and direction ---
    // Signed, in staff steps x 256; positive points up.
    int GetStemLength() const { return m_nStemLength; }
    // The bare change of the length atom: stores it and arranges the heads anew.
    void SetStemLengthDirect(int length);
    // Undoable change of the length.
    void SetHeight(CScoreOperator* op, int height);
    // Turns the stem over (its length negated). A beamed stem does so only when forced; otherwise the first
    // stem of a beam flips the whole beam and the others do nothing.
    void Flip(CScoreOperator* op, bool force) override;
    // After a note moved from oldPitch to newPitch: when the two lie on different sides of the middle line the
    // stem flips and its draw priority follows (voice + 4 below the middle line, else the voice). Answers
    // whether it flipped.
    bool Flip(CScoreOperator* op, int oldPitch, int newPitch, bool);
    // Undoable: the side of the extra beams of a stem with more beams than its neighbours changes.
    void ChangeHalfBeamDirection(CScoreOperator* op);
    // Beam connections by hand, inside the caller's operation. Next: the stem joins the beam of the next stem
    // of its voice in the measure (a beamed stem of the same grace state), else a new beam, and starts it.
    // Prev: the same with the previous stem, and the stem ends the beam. Both: the beams of both neighbours
    // become one through the stem (or the one there is, or a new one). The beam then places its ends.
    void ConnectWithNextBeam(CScoreOperator* op);
    void ConnectWithPrevBeam(CScoreOperator* op);
    void ConnectWithBothBeams(CScoreOperator* op);
    int GetBeamLength() const { return m_nBeamLength; }
    // A breve or a whole note counts as down; otherwise the length in use is 0 or negative.
    bool IsStemDown() const;
    // 0 for a breve or whole note; else the beam's length while beamed and set; else the stem length.
    int GetHeight() const;
    // The x of the stem line in its measure: the event's x, moved right by a head for heads left of the stem
    // and by the horizontal shift; d < 0 takes the measure's line distance.
    int GetCurrentPos(int d) const;
    // The stem's rectangle (with its heads and flag), the notes' rectangles and the areas above and below
    // for the articulations.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int parentIndex, int lineDistance, int xOffset,
                                  std::list<int>& indexes, int flags) override;
    // 0 for a breve or whole note; else the stem length.
    int GetNaturalHeight() const;
    // The upper and lower end of the stem and chord, in staff steps x 256.
    int GetUpEnd(bool natural) const;
    int GetDownEnd(bool natural) const;
    // The end of the stem away from the chord as it stands without a beam.
    int GetEndPitchExNormal() const;
    // The upper and lower end of the flag, in staff steps x 256; 0 for a quarter or longer. For a stem pointing
    // the other way the far end lies a flag's length (six steps, one more for each two values shorter than a
    // 16th) from the stem's end.
    int GetUpFlagEnd() const;
    int GetDownFlagEnd() const;
    // Whether two opposite stems may share note heads: their ranges meet and their notes, paired from the lowest
    // upwards, may share heads up to where either chord ends (the last pair's answer counts).
    bool CanOverlapWith(const CStemChunk* other) const;
    // The beam puts the stem's end at y (staff steps x 256); when the stem's direction disagrees with the
    // beam's side the length is corrected by the beam's thickness for the value (halved for grace stems).
    void SetBeamPos(int y) override;

    // --- ties and voices of the chord ---
    // Some note can take a tie / has a tie starting there.
    bool CanInsertMultiTie() const;
    bool CanDeleteMultiTie() const;
    // One step "Insert multiple tie": every note that can take a tie gets one; with invert each new tie curves
    // the other way.
    void InsertMultiTie(CScoreOperator* op, bool invert);
    // One step "Delete multiple tie": every note's outgoing tie goes.
    void DeleteMultiTie(CScoreOperator* op);
    // Side 0: the stem all incoming ties come from; side 1: the stem all outgoing ties go to. Null without
    // notes, when no note is tied on that side, when a tie lacks its other note, or when the ties reach two
    // stems.
    CStemChunk* GetProperlyTiedStem(int side) const override;
    // An even chord in an event with a free slot splits: the stem points up, a new down stem of the same value
    // and dots takes the lower half of the notes. Nothing otherwise.
    void SplitVoice(CScoreOperator* op);

    // --- head sides ---
    // Puts every head left or right of the stem line: seconds and unisons alternate sides from the stem's
    // root; notes of other staves never share a side decision.
    void ManageNoteSides();
    // While a hold is on, ManageNoteSides only notes that it was asked for, and the last release runs it once: the
    // sides and the event's arrangement are made anew from the notes every time, so a run that nothing reads
    // before the next one can be left out. For a change made in several steps that read none of what it sets.
    void HoldNoteSides() { ++m_nHeldNoteSides; }
    void ReleaseNoteSides();
    bool IsDisplaced() const { return m_bDisplaced; }
    // The side range of a staff (0 above, 1 own, 2 below) for the heads left (or right) of the stem: highest
    // and lowest pitch without relation; an empty range holds 0 and INT_MAX.
    int GetSideHighest(int staff, bool left) const;
    int GetSideLowest(int staff, bool left) const;
    // The vertical event's visiting event on the staff above or below (made on first asking); null otherwise.
    CVisitingVe* GetVisitingVe(int staffRelation, bool);
    // The ledger lines of the heads on a staff (-1 above, 0 own, +1 below) between the measure's bottom and top
    // lines; nothing without notes or a staff rectangle.
    void DrawLedgerLines(CScoreDC* dc, int staffOffset);
    // Some head of the staff lies on that side.
    bool HasNotesOnSide(int staff, bool left) const;
    // Some head of any of the three staves lies on that side.
    bool HasNotesOnSide(bool left) const;
    // The whole chord lies on the staff above, on the staff below, or on its own staff.
    bool IsVisitingUp() const;
    bool IsVisitingDown() const;
    bool IsNotVisiting() const;

    // --- after recognition ---
    // The note whose head the arc's end touches nearest (CNoteChunk::Recog_IsNoteHeadForTie); distance gets its
    // squared distance. Null and INT_MAX when none.
    CNoteChunk* Recog_FindNoteHeadForTie(const CArcheInfo& arc, bool atStart, int& distance) const;
    // Recognised ties that hold one note are completed: a tie ending here from the same pitch in the event
    // before, a tie starting here to the note FindTiePairCandidate gives (whose own incoming tie goes); one
    // without a partner is removed. Then every stem that now ties a note on ties its other notes that can take
    // a tie (one step "Insert multiple tie" each).
    void PostRecog_ManageTies(CScoreOperator* op);

    // Importers and hand-built records.
    void AddNoteID(unsigned id);
    void AddLongChunkID(unsigned id);

    // Slurs and trills over the stem (not owned). Both sides keep the link: AssociateSlur lists the slur once and
    // lets the slur take the stem, DeassociateSlur drops it on both sides; the same for trills.
    void AssociateSlur(CSlurChunkData* slur);
    void DeassociateSlur(CSlurChunkData* slur);
    const std::vector<CSlurChunkData*>& GetSlurs() const { return GetSpans().slurs; }
    // Slur n (null outside the list).
    CSlurChunkData* GetSlur(int n = 0) const;
    // Every slur over the stem places itself at its stems again (GetPositionFromStems): below them when this stem
    // points up (the noteheads are at the bottom), else above. Works on a copy of the list, which may change.
    void UpdateSlursPosition(CScoreOperator* op);
    void AssociateTrill(CTrillChunkData* trill);
    void DeassociateTrill(CTrillChunkData* trill);
    // Trill n (null outside the list).
    CTrillChunkData* GetTrill(int n = 0) const;
    const std::vector<CTrillChunkData*>& GetTrills() const { return GetSpans().trills; }
    int GetNumTrills() const { return static_cast<int>(GetTrills().size()); }
    // Dynamics spans and ottava lines over the stem, linked both ways like the slurs.
    void AssociateDynamics(CDynamicCommonChunkData* span);
    void DeassociateDynamics(CDynamicCommonChunkData* span);
    const std::vector<CDynamicCommonChunkData*>& GetDynamics() const { return GetSpans().dynamics; }
    void AssociateAll8(CAll8ChunkData* line);
    void DeassociateAll8(CAll8ChunkData* line);
    const std::vector<CAll8ChunkData*>& GetAll8s() const { return GetSpans().all8s; }
    // The tuplets, then the slurs, dynamics spans, ottava lines and trills that end (begin) at the stem's vertical
    // event follow it to pos. In this measure, slurs, dynamics spans and ottava lines move freely (onlyOutward
    // false) only while they hold two stems or more; trills whenever onlyOutward is false.
    void MoveAllLongSymbolEndsTo(CScoreOperator* op, int pos, bool otherMeasuresToo, bool onlyOutward) override;
    void MoveAllLongSymbolBegsTo(CScoreOperator* op, int pos, bool otherMeasuresToo, bool onlyOutward) override;
    // The stem's long tremolo, this side of the link only (the tremolo keeps the other).
    void SetLongTremoloDirect(CLongTremoloChunkData* tremolo) { m_pLongTremolo = tremolo; }
    CLongTremoloChunkData* GetLongTremolo() const override { return m_pLongTremolo; }
    bool IsInLongTremolo() const override { return m_pLongTremolo != nullptr; }
    bool IsFirstInTremolo() const override;
    CDurationChunk* GetTremoloPair() const override;
    // The stem a two-stem tremolo from this one would pair it with: the next stem of its voice in the measure,
    // when both are plain stems, neither is a grace stem or already in a long tremolo, both have the same value and
    // dots, and the value is a quarter or longer or neither stem is beamed. Null otherwise.
    CStemChunk* GetLongTremoloCandidate() const;

private:
    struct SideRange {
        int highest = 0;
        int lowest = INT_MAX;
    };

    // Sorts the notes, takes the highest and lowest pitch and arranges the head sides.
    void ResortNotes();
    // The stem leaves a former beam (recorded) and joins beam.
    void JoinBeam(CScoreOperator* op, CBeamChunkData* beam);
    // The neighbour's beam, else a new beam on the stem's staff; null when none could be made.
    CBeamChunkData* BeamForConnection(CScoreOperator* op, CBeamChunkData* neighbours);
    // A chord on a neighbouring staff that is not beamed is joined by lines to the stems of its voice before and
    // after it on the own staff.
    void DrawCrossStaffVoicingLines(CScoreDC* dc, unsigned flags);

    SideRange m_Sides[ssCount][2]; // [staff][0 left, 1 right]
    CStemArticulation m_Articulation;
    bool m_bDisplaced = false;
    unsigned char m_nHeldNoteSides = 0; // not saved; holds nest only a few deep
    bool m_bNoteSidesPending = false;   // not saved
    int m_nStemLength;
    int m_nBeamLength = kNoBeamLength;
    // The spanning symbols over the stem (not owned); most stems have none.
    struct Spans {
        std::vector<CSlurChunkData*> slurs;
        std::vector<CTrillChunkData*> trills;
        std::vector<CDynamicCommonChunkData*> dynamics;
        std::vector<CAll8ChunkData*> all8s;
    };
    const Spans& GetSpans() const { return m_Spans.Get(); }
    CKeptApart<Spans> m_Spans;
    CLongTremoloChunkData* m_pLongTremolo = nullptr; // not owned
};

// Whether the chunk is a stem (a rest or a tablature stem is not).
inline bool IsStem(const CDurationChunk* chunk) {
    return chunk && chunk->GetTag() == CStemChunk::kTag;
}

} // namespace nv
