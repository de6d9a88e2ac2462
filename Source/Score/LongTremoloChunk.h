// Long tremolos: the alternating tremolo between two stems of one value, drawn as strokes between their tips.
// - CLongTremoloChunkData ("tre-"): the tremolo, without anchors: it runs from its first stem to its second;
// - CLongTremoloChunk ("tre~"): one piece per measure crossed, rebuilt from the stems and never saved.
// Each stem knows its tremolo (CStemChunk::SetLongTremoloDirect).
#pragma once

#include "Source/Score/LongChunk.h"

namespace nv {

class CMidiAltTremolo;

class CStemChunk;

class CLongTremoloChunkData : public CLongChunkData {
public:
    static constexpr unsigned kTag = MakeTag("tre-");

    // One stroke, no stems.
    explicit CLongTremoloChunkData(unsigned id);
    // Lets go of the second, then the first stem; the base removes the pieces.
    ~CLongTremoloChunkData() override;

    // A new tremolo on the first stem's staff between the two stems, through the operator (applied at once when it
    // does not record). Begins no step of its own. Null when a stem, its staff or an id is missing.
    static CLongTremoloChunkData* CreateTremolo(CScoreOperator* op, CStemChunk* first, CStemChunk* second);

    // The common part, then the first and second stem id and the strokes.
    void Load(CENFLoader& loader) override;
    // The stems named by member ids 0 and 1; anything else goes to the base.
    void ConnectSelfTo(CScoreObject* object) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Pieces from the first stem's measure to the second's; none without both stems.
    void CheckMeasures() override;
    // Geometry between the stems' x, then the tips of both stems.
    void RecalculateSelf() override;
    bool IsUsefull() override { return m_pFirst && m_pSecond; }
    // Hidden without both stems, or when either is hidden.
    bool IsHidden() const override;
    // A tremolo has no anchors.
    void SetEnd(CLongChunkEnd*) override {}
    // Strokes recorded, both stems let go, then the symbol deleted; no step of its own.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    int GetProperty(LongChunkProperty property) const override;
    void SetPropertyDirect(LongChunkProperty property, int value) override;
    // The first stem's voice, else the second's, else -1.
    int GetVoice() const override;
    // Both stems on one other staff: the symbol moves there; on two staves: it is removed.
    void CorrectStaffAttachment(CScoreOperator* op) override;
    // Copied exactly when both stems are.
    bool IsToCopy() const override;
    // A new tremolo on staff between the pasted copies of both stems, with this one's strokes. Nothing unless
    // both stems were pasted as plain stems.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int first, int second) override;

    // --- stems ---
    CStemChunk* GetFirstStem() const { return m_pFirst; }
    CStemChunk* GetLastStem() const { return m_pSecond; }
    // The other stem of the pair: the first for any stem that is not the first.
    CStemChunk* GetPair(const CStemChunk* stem) const { return stem == m_pFirst ? m_pSecond : m_pFirst; }
    // Undoable through the operator (applied at once when it does not record).
    void AssociateStem(CScoreOperator* op, CStemChunk* stem);
    void DeassociateStem(CScoreOperator* op, CStemChunk* stem);
    // The first slot when empty, else the second (replacing it); the stem's link follows.
    void AssociateDirect(CStemChunk* stem);
    // Empties the first slot for the first stem, else the second.
    void DeassociateDirect(CStemChunk* stem);
    // For a stem being destroyed: its slot empties, nothing else changes.
    void ForgetStem(CStemChunk* stem);
    // The first stem (else the second) points down; false without stems.
    bool IsInverted() const;

    int GetStrokes() const { return m_nStrokes; }
    // The MIDI tremolo plays the new strokes at once.
    void SetNumDirect(int strokes);
    // The MIDI tremolo takes the last notes of both stems afresh.
    void ReassociateMidi() override;
    // The MIDI tremolo that plays it (made with it, deleted with it); null when the link is of another kind.
    CMidiAltTremolo* GetCorrespondingMidiTremolo() const;
    void SetCorrespondingMidiTremolo(CMidiAltTremolo* tremolo);
    int GetLeftEndHeight() const { return m_nLeftHeight; }
    int GetRightEndHeight() const { return m_nRightHeight; }

protected:
    CLongChunk* CreatePiece(unsigned id) override;

private:
    CStemChunk* m_pFirst = nullptr;  // not owned
    CStemChunk* m_pSecond = nullptr; // not owned
    int m_nStrokes = 1;
    int m_nLeftHeight = 0;
    int m_nRightHeight = 0;
};

class CLongTremoloChunk : public CLongChunk {
public:
    static constexpr unsigned kTag = MakeTag("tre~");

    CLongTremoloChunk(unsigned id, CLongTremoloChunkData* data) : CLongChunk(id, kTag, data) {}

    CLongTremoloChunkData* GetTremoloData() const;
    int GetVoice() const override;
    int GetBasePitchEx() const override { return 0; }
    // The whole symbol goes; reports success whatever that answers.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // No palette command stands for a long tremolo piece.
    int GetMainCommand(CStaffRect*) override { return 0; }
    // A tremolo has no handles.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>*, std::list<int>&, CStaffRect*) override {}
    bool RealizeMoveTo(CEditShapePoint*, int, int, CScoreOperator*) override { return false; }
    // The strokes along the line between the two tips, clipped to the piece.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // Begin to end, a fixed band of height.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                  std::list<int>& indexes, int flags) override;
};

} // namespace nv
