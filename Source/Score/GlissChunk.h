// Glissandi: a straight line from just after one note's head to just before another's, the pitch sliding from the
// first to the second.
// - CGlissChunkData ("gli-"): the glissando, owned by its row's list of spanning symbols. It has no anchors: it
//   follows its start note (whose outgoing glissando it is) and its end note (whose incoming glissando it is).
// - CGlissChunk ("gli~"): one piece per measure crossed, rebuilt from the notes and never saved.
// Each note knows its glissandi (CNoteChunk::SetGlissando); the glissando keeps both sides in step.
#pragma once

#include "Source/Score/NotePairSpan.h"

namespace nv {

class CMidiGlissando;

class CNoteChunk;

class CGlissChunkData : public CNotePairSpanData<CGlissChunkData, CLongChunkData> {
public:
    static constexpr unsigned kTag = MakeTag("gli-");
    // How far (line distances) the line keeps from a stem: clear of a head on that side of it, or not.
    static constexpr double kNearFactor = 0.3;
    static constexpr double kFarFactor = 1.3;
    // The fixed band of height a piece lies in for hit testing (pitchEx).
    static constexpr int kPickTop = 0x801000;
    static constexpr int kPickBottom = 0x801100;

    // No notes.
    explicit CGlissChunkData(unsigned id);
    // Both notes let go of the glissando; the base removes the pieces.
    ~CGlissChunkData() override;

    // --- CScoreObject ---
    // A glissando that lost a note while the file was read (no stem took it) keeps no pieces; it stays, useless,
    // for the row to remove. Answers false.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    // Both notes present and both marked to copy.
    bool IsToCopy() const override;
    // A selected note is marked to copy; the answer is IsToCopy().
    bool SelectedToCopy() override;

    // --- CLongChunkData ---
    // One piece per measure from the start note's to the end note's; none unless both notes stand in stems of
    // measures of one row in that order. Ends with RecalculateSelf.
    void CheckMeasures() override;
    // The pieces between the two stems' x, then the distances kept from the stems.
    void RecalculateSelf() override;
    // One undo step "Delete glissando": both notes let go (end note first), then the glissando deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    // Nothing of its own to copy: the line follows the notes.
    void CopyParametersFrom(CScoreOperator*, CLongChunkData*) override {}
    // The MIDI glissando takes the start note's and the end note's MIDI notes afresh.
    void ReassociateMidi() override;
    // The MIDI glissando that plays it (made with it, deleted with it); null when the link is of another kind.
    CMidiGlissando* GetCorrespondingMidiGliss() const;
    void SetCorrespondingMidiGliss(CMidiGlissando* gliss);
    // A new glissando on staff between the pasted copies of both notes. Nothing unless both notes were pasted
    // as notes of a plain staff.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int first, int second) override;

    // --- notes ---
    // The start place when it is empty, else the end place (whose note lets go first); the note's link follows.
    // A note already in either place changes nothing.
    void AssociateDirect(CNoteChunk* note);

    // --- pieces and geometry ---
    // The distances kept from the stems: near when the start note's head lies left of its stem (far otherwise),
    // far when the end note's head lies left of its stem (near otherwise).
    void RecalculateDistances();
    double GetBeginFactor() const { return m_dBeginFactor; }
    double GetEndFactor() const { return m_dEndFactor; }

protected:
    CLongChunk* CreatePiece(unsigned id) override;

private:
    double m_dBeginFactor = kFarFactor;
    double m_dEndFactor = kNearFactor;
};

// One measure's piece of a glissando: it draws its share of the line and can't be picked or edited.
class CGlissChunk : public CLongChunk {
public:
    static constexpr unsigned kTag = MakeTag("gli~");

    CGlissChunk(unsigned id, CGlissChunkData* data) : CLongChunk(id, kTag, data) {}

    CGlissChunkData* GetGlissData() const;
    int GetBasePitchEx() const override { return 0; }
    // The whole glissando goes.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // No palette command stands for a glissando piece, no handle moves it, and no tool acts on it.
    int GetMainCommand(CStaffRect*) override { return 0; }
    void CreateEditShapePoints(CRectManager<CEditShapePoint>*, std::list<int>&, CStaffRect*) override {}
    bool RealizeMoveTo(CEditShapePoint*, int, int, CScoreOperator*) override { return false; }
    bool IsOperationRealizable(CStaffRect*, unsigned, int, int) override { return false; }
    // The piece's share of the straight line from just after the start head to just before the end head.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // Begin to end, a fixed band of height.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                  std::list<int>& indexes, int flags) override;
};

} // namespace nv
