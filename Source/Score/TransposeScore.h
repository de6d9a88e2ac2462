// The transposition of a list of measures: notes, rests, chord symbols, key signatures and clefs, by clef, by key
// or by pitch, through the caller's operator (the caller brackets it as one undo step). The work runs under a
// progress interface; the pitch arithmetic is CTransposeNote's.
#pragma once

#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/TransposeNote.h"

#include <set>
#include <unordered_set>
#include <vector>

namespace nv {

class CBeamChunkData;
class CMeasure;
class CNoteChunk;
class CProgressInterface;
class CScoreContext;
class CScoreOperator;
class CSelection;
class CStemChunk;
class CTieChunkData;

class CTransposeScore {
public:
    CTransposeScore(CScoreContext* context, CSelection* selection, int partIndex, int firstMeasure, int lastMeasure,
                    int oldKey, int newKey, int staff, int voice, int adjustStems, int transposeSymbols,
                    EnumTransposeType type, int strategy, ClefType oldClef, int moveRests);

    // Clef transposition: the new clef and the octaves.
    void SetupTranspose(CScoreOperator* op, ClefType clef, int octaves, CGuitarChordChunk::GCLAttachMode attach);
    // Key transposition (the key difference) or pitch transposition (half steps), with the direction.
    void SetupTranspose(CScoreOperator* op, int value, int direction, CGuitarChordChunk::GCLAttachMode attach);

    // Runs the work under a progress interface; answers its result (0 when not set up).
    int Transpose();
    static int __Transpose(CProgressInterface* progress, void* job);
    // The work itself: 1, or 0 when not set up.
    int Transpose(CProgressInterface* progress);

    void ChangeKeys(CScoreOperator* op, int keyDifference, CProgressInterface* progress);
    void ChangeClefs(CScoreOperator* op, ClefType clef, CProgressInterface* progress);
    // Gives the end note of a tie that no longer joins equal pitches the start note's pitch; false when the tie
    // cannot be mended that way and must go.
    bool CorrectTiedNotes(CTieChunkData* tie);
    void AdjustStemDirection(CStemChunk* stem);
    void AdjustBeamDirection(CBeamChunkData* beam);
    void ResetMeasureAcc();

    // Set when a key had to be folded into -7..+7 during the run.
    int GetFailure() const { return m_nFailure; }
    const std::vector<CMeasure*>& GetMeasures() const { return m_Measures; }
    // Drops the measure and tie lists.
    void ReleaseLists();

private:
    void TransposeMeasure(CMeasure* measure, CTransposeNote& source, CTransposeNote& destination);
    void TransposeStem(CStemChunk* stem, int voices, CTransposeNote& source, CTransposeNote& destination);
    void AddTie(CTieChunkData* tie);

    CScoreContext* m_pContext;
    std::vector<CMeasure*> m_Measures;
    int m_nPartIndex;
    int m_nFirstMeasure;
    int m_nLastMeasure;
    int m_nOldKey;
    int m_nNewKey;
    int m_nStaff;
    int m_nVoice;
    int m_nAdjustStems;
    int m_nMoveRests;
    int m_nTransposeSymbols;
    EnumTransposeType m_eType;
    int m_nStrategy;
    ClefType m_eOldClef;
    unsigned char m_aMeasureTable[256] = {};
    int m_nFailure = 0;
    CScoreOperator* m_pOperator = nullptr;
    int m_nValue = 0;
    int m_nDirection = 0;
    CGuitarChordChunk::GCLAttachMode m_eAttachMode{};
    unsigned char m_bSetUp = 0;
    std::vector<CTieChunkData*> m_Ties; // in the order met, each once
    std::unordered_set<const CTieChunkData*> m_TieSet;
    std::set<const CNoteChunk*> m_TransposedNotes;
};

} // namespace nv
