// Beams: a spanning symbol without anchors that joins the stems of consecutive short notes of one staff row,
// possibly across barlines.
// - CBeamChunkData ("bea-"): the beam itself, owned by its row's list of spanning symbols, with its stems in time
//   order and the heights of its two ends;
// - CBeamChunk ("bea~"): one piece per measure crossed, holding the beam's stems of that measure and the data
//   its drawing needs. Pieces are rebuilt from the stems and never saved.
// A stem knows its beam (CDurationChunk::SetBeam) and its piece.
#pragma once

#include "Source/Score/LongChunk.h"

#include <vector>

namespace nv {

class CBeamChunk;
class CDurationChunk;
class CScoreOperator;
class CStaff;

class CBeamChunkData : public CLongChunkData {
public:
    static constexpr unsigned kTag = MakeTag("bea-");
    // Where both ends sit until the stems place them: the middle line of the own staff.
    static constexpr int kDefaultEnd = 0x08801000;

    explicit CBeamChunkData(unsigned id);
    // Every stem lets go of the beam; the pieces leave their measures.
    ~CBeamChunkData() override;

    // --- CScoreObject ---
    // At least two stems are marked to copy.
    bool IsToCopy() const override;
    // The common part, the stem ids (a u16 count checked against the record) and both ends.
    void Load(CENFLoader& loader) override;
    // A stem or tablature stem named by the record joins the beam; anything else goes to the common rule.
    void ConnectSelfTo(CScoreObject* object) override;
    // Puts the loaded stems in time order.
    void OnFinishLoading() override;
    // A beam joins two stems at least: one left with fewer (its other stems did not load) lets its stem go and
    // is deleted, as an edit that leaves a beam with one stem dissolves it.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;

    // --- CLongChunkData ---
    // The first stem's flag; hidden without stems.
    bool IsHidden() const override;
    // Sorts the stems, rebuilds one piece per measure from the first stem's to the last stem's and hands each
    // piece the stems of its measure.
    void CheckMeasures() override;
    // The stems' natural ends and every piece's drawing data.
    void RecalculateSelf() override;
    // While it has a stem or a piece.
    bool IsUsefull() override;
    // A beam has no anchors.
    void SetEnd(CLongChunkEnd*) override {}
    void RemoveEnd(CLongChunkEnd*) override {}
    // Undoable: both ends are recorded, every stem leaves the beam, then the beam is deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // The common part, then the stem count and ids and both ends.
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The first stem's voice, -1 without stems.
    int GetVoice() const override;
    // More than one stem.
    bool IsComplete() const override;
    // A new beam on staff over the pasted copies of this beam's stems, its ends moved with the first stem's
    // note.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int first, int second) override;

    // --- stems ---
    int GetNumStems() const { return static_cast<int>(m_Stems.size()); }
    const std::vector<CDurationChunk*>& GetStems() const { return m_Stems; }
    CDurationChunk* GetFirstStem() const;
    CDurationChunk* GetLastStem() const;
    // The stem after or before stem; null at the end or for a stem that is not in the beam.
    CDurationChunk* GetNextStem(const CDurationChunk* stem) const;
    CDurationChunk* GetPrevStem(const CDurationChunk* stem) const;
    bool IsFirstStem(const CDurationChunk* stem) const;
    bool IsLastStem(const CDurationChunk* stem) const;
    bool IsSecondStem(const CDurationChunk* stem) const;
    bool IsSecondLastStem(const CDurationChunk* stem) const;
    // The first stem of the nearest later piece that has stems / the last stem of the nearest earlier one.
    CDurationChunk* GetNextStem(const CBeamChunk* piece) const;
    CDurationChunk* GetPrevStem(const CBeamChunk* piece) const;
    // The first stem points down: the beam lies below the notes.
    bool IsInverted() const;
    // The first stem belongs to a grace event.
    bool IsGrace() const;
    // The first and last stems lie in different measures.
    bool IsCrossMeasureBeam() const;
    bool IsFirst(const CBeamChunk* piece) const;
    bool IsLast(const CBeamChunk* piece) const;
    // The beam's staff is a tablature staff.
    bool IsTabulatureBeam() const;

    // --- membership ---
    // The stem takes the beam as its beam (SetBeam) and is appended once; then the pieces are rebuilt.
    void AssociateDirect(CDurationChunk* stem);
    // The stem leaves the beam; then the pieces are rebuilt.
    void DeassociateDirect(CDurationChunk* stem);
    // The same through undoable atoms when the operator records.
    void Associate(CScoreOperator* op, CDurationChunk* stem);
    void Deassociate(CScoreOperator* op, CDurationChunk* stem);
    // Stable sort by the bar index of the stem's measure, then the logical position of its event.
    void SortStems();
    // Empties every piece and gives each the stems of its measure.
    void AssociateStemsInMeasures();
    // For a stem that is being destroyed: it leaves the list and its piece, nothing else is rebuilt (a beam that
    // keeps enough stems rebuilds its pieces when it is next asked whether it is whole).
    void ForgetStem(CDurationChunk* stem);
    // While locked, a beam left with fewer than two stems is not dissolved: a stem being replaced by another
    // kind of stem hands the beam on.
    void Lock() { ++m_nLockCount; }
    void Unlock() { m_nLockCount = m_nLockCount > 0 ? m_nLockCount - 1 : 0; }
    bool IsLocked() const { return m_nLockCount > 0; }
    // Every stem (of a copy of the list) changes its voice / permanent voice.
    void ChangeStemVoices(CScoreOperator* op, int voice);
    void ChangeStemPermanentVoices(CScoreOperator* op, int voice);

    // --- ends (pitchEx) ---
    int GetLeftPitchEx() const { return m_nLeftPitchEx; }
    int GetRightPitchEx() const { return m_nRightPitchEx; }
    // Sets one end; the other end takes its staff-relation bits, so that both always refer to one staff.
    void SetLeftPitchExDirect(int pitchEx);
    void SetRightPitchExDirect(int pitchEx);
    void SetLeftPitchEx(CScoreOperator* op, int pitchEx);
    void SetRightPitchEx(CScoreOperator* op, int pitchEx);
    // Places both ends from the stems, clear of their notes.
    void GetPitchesFromStems(CScoreOperator* op);
    // Mirrors both ends about the middle of their stems' notes; when the first and last stems both point up,
    // every stem pointing up is turned down.
    void Flip(CScoreOperator* op);
    // With down, every plain stem pointing up (positive height) is turned down (undoable); without, nothing.
    void SetWholeBeamInversion(CScoreOperator* op, bool down);
    // Every piece puts its plain stems' ends on the line between the beam's two ends.
    void CorrectStemsHeights();
    int GetEndRise() const { return m_nEndRise; }
    int GetFirstNaturalEnd() const { return m_nFirstNaturalEnd; }

    // --- structure ---
    // A new empty beam on the staff (an id from the operator, else from the staff's generator); null when it
    // could not be made.
    static CBeamChunkData* CreateBeam(CScoreOperator* op, CStaff* staff);
    // The stems after (before) the stem move, last (first) one first, to a new beam on the stem's staff; both
    // beams then place their ends. Nothing when the stem is the last (first) stem or not in the beam.
    void BreakBeamAfterStem(CScoreOperator* op, CDurationChunk* stem);
    void BreakBeamBeforeStem(CScoreOperator* op, CDurationChunk* stem);
    // Every stem of other moves into this beam, and other is removed. Nothing when other is this beam.
    void JoinBeamWith(CScoreOperator* op, CBeamChunkData* other);

protected:
    CLongChunk* CreatePiece(unsigned id) override;

private:
    friend class CBeamChunk;

    // Appends the stem unless it is there already; answers whether it was appended.
    bool AppendStem(CDurationChunk* stem);
    // Every plain stem of the piece ends on the line between the beam's two ends.
    void CorrectStemsHeights(CBeamChunk* piece);

    std::vector<CDurationChunk*> m_Stems; // not owned, in time order
    // Set when a stem left the list after the pieces were last built for it.
    bool m_bPiecesStale = false;
    int m_nEndRise = 0;
    int m_nFirstNaturalEnd = 0;
    int m_nLeftPitchEx = kDefaultEnd;
    int m_nRightPitchEx = kDefaultEnd;
    int m_nLockCount = 0;
};

// Locks a beam (none: nothing) for the lifetime of the guard.
class CBeamLock {
public:
    explicit CBeamLock(CBeamChunkData* beam) : m_pBeam(beam) {
        if (m_pBeam)
            m_pBeam->Lock();
    }
    ~CBeamLock() {
        if (m_pBeam)
            m_pBeam->Unlock();
    }
    CBeamLock(const CBeamLock&) = delete;
    CBeamLock& operator=(const CBeamLock&) = delete;

private:
    CBeamChunkData* m_pBeam;
};

// One measure's piece of a beam.
class CBeamChunk : public CLongChunk {
public:
    static constexpr unsigned kTag = MakeTag("bea~");

    // What the drawing of one stem (or of the neighbouring pieces' nearest stems) needs.
    struct DrawingRecord {
        int x = 0;          // the stem's x in the measure
        int leftCount = 0;  // beam lines towards the previous stem
        int rightCount = 0; // beam lines towards the next stem
        int ownCount = 0;   // the stem's beam lines: its note value less 4
        bool stubLeft = false;
    };

    CBeamChunk(unsigned id, CBeamChunkData* data);
    // Every stem forgets the piece.
    ~CBeamChunk() override;

    unsigned GetImportantID() const override;
    int GetBasePitchEx() const override { return 0; }
    // The data's undoable removal.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // Drawn by the score drawing context, which page layout brings.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    int GetMainCommand(CStaffRect* rect) override;
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;

    CBeamChunkData* GetBeamData() const;
    // The stem's piece link is set to this piece and the stem appended / the link cleared and the stem removed.
    void AssociateStem(CDurationChunk* stem);
    void UnassociateStem(CDurationChunk* stem);
    void UnassociateAllStems();
    const std::vector<CDurationChunk*>& GetStems() const { return m_Stems; }
    CDurationChunk* GetFirstStem() const { return m_Stems.empty() ? nullptr : m_Stems.front(); }
    CDurationChunk* GetLastStem() const { return m_Stems.empty() ? nullptr : m_Stems.back(); }
    // The beam's answer.
    bool IsTabulatureBeam() const;
    // The piece's plain stems end on the line between the beam's two ends.
    void CorrectStemsHeights();

    // The beam-line counts and partial-beam sides of the piece's stems, with the nearest stems of the pieces
    // around it (null when none).
    void CalculateDrawingData(const CDurationChunk* prev, const CDurationChunk* next);
    const std::vector<DrawingRecord>& GetDrawingRecords() const { return m_Records; }

private:
    std::vector<CDurationChunk*> m_Stems; // not owned, in beam order
    std::vector<DrawingRecord> m_Records;
};

} // namespace nv
