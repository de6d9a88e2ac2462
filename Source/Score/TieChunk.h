// Ties: an arc that joins two notes of one pitch so that they sound as one.
// - CTieChunkData ("tie-"): the tie itself, owned by its row's list of spanning symbols. It has no anchors: it
//   follows its start note (whose outgoing tie it is) and its end note (whose incoming tie it is), and its
//   shape is computed from them.
// - CTieChunk ("tie~"): one piece per measure crossed, rebuilt from the notes and never saved.
#pragma once

#include "Source/Score/ArcChunk.h"
#include "Source/Score/NotePairSpan.h"

namespace nv {

class CNoteChunk;
class CTieChunk;

class CTieChunkData : public CNotePairSpanData<CTieChunkData, CArcChunkData> {
public:
    static constexpr unsigned kTag = MakeTag("tie-");
    // Indents (factors of the line distance) that keep a drawn tie away from a note head on its side, or not.
    static constexpr double kNearIndent = 0.2;
    static constexpr double kFarIndent = 1.2;
    // How far above (below, for a downward tie) the note's own height a tie end lies, in pitchEx units.
    static constexpr int kEndOffset = 288;

    // No notes, curving downwards.
    explicit CTieChunkData(unsigned id);
    // Both notes let go of the tie.
    ~CTieChunkData() override;

    // --- CScoreObject ---
    // The common part, the arc, the start and end note ids and the direction byte.
    void Load(CENFLoader& loader) override;
    // A tie that lost a note after loading goes (into removed first, when given) and answers true.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    // When both notes are selected they are marked to copy; the tie is marked exactly when both notes are.
    bool SelectedToCopy() override;

    // --- CLongChunkData ---
    // Hidden when a note is missing or either note is hidden; the tie's own flag is not consulted.
    bool IsHidden() const override;
    // One piece per measure from the start note's to the end note's; none unless both notes stand in stems of
    // measures in that order. Ends with RecalculateSelf.
    void CheckMeasures() override;
    // The pieces' geometry from the two stems' places, then the automatic shape.
    void RecalculateSelf() override;
    // One undo step "Delete tie": direction, visibility and points recorded, both notes let go (end note
    // first), the tie deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // The common part and the arc, then the start and end note ids (0 for a missing one) and the direction.
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The start note's voice; -1 without one.
    int GetVoice() const override;
    // Property 1 is the direction (non-zero: downwards).
    int GetProperty(LongChunkProperty property) const override;
    void SetPropertyDirect(LongChunkProperty property, int value) override;
    // The shape is automatic: nothing to copy.
    void CopyParametersFrom(CScoreOperator*, CLongChunkData*) override {}
    // A new tie on staff between the pasted copies of its notes (none on a tablature staff).
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int first, int second) override;

    // --- notes ---
    // The first free place: the start note (which takes the tie as its outgoing tie) when there is none, else
    // the end note (incoming tie).
    void AssociateDirect(CNoteChunk* note);
    // index 0 the start note, 1 the end note. A note already in that place lets go first, and so does a tie the
    // note held in that place, so that the links always agree both ways.
    void AssociateDirect(int index, CNoteChunk* note);
    // note is the start or the end note; with direction -1 or 0 the chain is followed backwards through the
    // start note's incoming tie, with 0 or 1 forwards through the end note's outgoing tie.
    bool IsOnTie(const CNoteChunk* note, int direction) const;
    // Both notes present at the same staff pitch.
    bool IsValid() const;
    // The load-time id of the start or the end note (for importers).
    void SetNoteID(bool start, unsigned id);
    // The first and the last of its pieces, null without pieces.
    CTieChunk* GetFirstMeasureAssociacion() const;
    CTieChunk* GetLastMeasureAssociacion() const;

    // --- shape ---
    // True: the tie curves below the notes.
    bool IsDownwards() const { return m_bDownwards; }
    double GetLeftIndent() const { return m_dLeftIndent; }
    double GetRightIndent() const { return m_dRightIndent; }
    static int CalculateDeltaX(int length);
    // The height of the control points for a length at a line distance.
    static int CalculateDeltaY(int lineDistance, int length);
    // The indents and the four points from the notes and the total length.
    void RecalculateControllPoints();
    // The two ends take their notes' heights; the rest of the shape stays. A pitch change (and its undo) moves
    // only the ends, so that what it leaves does not hang on how far the layout has got since.
    void FollowNoteHeights();

protected:
    CLongChunk* CreatePiece(unsigned id) override;

private:
    bool m_bDownwards = true;
    double m_dLeftIndent = kNearIndent;
    double m_dRightIndent = kNearIndent;
};

// One measure's piece of a tie.
class CTieChunk : public CArcChunk {
public:
    static constexpr unsigned kTag = MakeTag("tie~");

    CTieChunk(unsigned id, CTieChunkData* data) : CArcChunk(id, kTag, data) {}

    CTieChunkData* GetTieData() const;
    unsigned GetImportantID() const override;
    int GetBasePitchEx() const override { return 0; }
    int GetVoice() const override;
    // The tie's undoable removal.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // Drawn by the score drawing context, which page layout brings.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // A tie piece stands for no palette command.
    int GetMainCommand(CStaffRect* rect) override;
    // One rectangle from the piece's begin to its end x (after xOffset, the measure's place), over the heights of
    // both ends and both control points.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    // The widths of the tie's pieces before / after this one whose measures lie on the rectangle's row; stored
    // in the rectangle on first use.
    int CalculatePrevLengthInStaff(CStaffRect* rect) const;
    int CalculateNextLengthInStaff(CStaffRect* rect) const;
    // The four points of the arc drawn for this piece on its row: a tie over a line break is one arc per row.
    void CalculateRowArc(CPoint out[4], CStaffRect* rect) const;
};

} // namespace nv
