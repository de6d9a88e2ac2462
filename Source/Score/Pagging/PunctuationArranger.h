// Spaces one bar horizontally. Positions inside a bar are 1/32768 of its inner width. The arranger collects
// every distinct time at which a note, chord or rest starts on any staff of the bar, works out the room each
// time needs left and right of it, shares the remaining room in proportion to the time between them, and moves
// the symbols of the chosen staves there through the operator (one undoable change per move). When the notes
// don't fit it may widen the bar once and try again; the second attempt may fill the whole bar.
#pragma once

#include <climits>
#include <list>
#include <vector>

namespace nv {

class CClefChunk;
class CMeasure;
class CMeasureChunk;
class CScoreOperator;
class CSystem;
class CVerticalEventChunk;

class CPunctuationArranger {
public:
    // An old position meaning: no event at that time on that staff.
    static constexpr int kNone = INT_MIN;
    static constexpr int kFull = 32768;
    // The share of the bar that the first attempt may fill: three quarters.
    static constexpr int kFirstAttemptLimit = 0x6000;

    struct TimeInfo {
        unsigned key = 0;
        int left = 0;
        int right = 0;
        int newPos = 0;
        std::vector<int> oldPos; // per staff
    };

    // lastStaff is clamped to the bar's last measure.
    CPunctuationArranger(CSystem* bar, CScoreOperator* op, bool allowWidening, int firstStaff, int lastStaff);

    void Punctuate();

    void GenerateTimeInfo();
    void GenerateTimeInfoForMeasure(CMeasure* measure, int staffIndex);
    void AddTimeInfo(unsigned key, int left, int right, int staffIndex, int position);
    // False when the positions don't fit (the overflow then records the room that was needed).
    bool CalculatePositions();
    void Apply();
    bool ApplyInMeasureToVes(CMeasure* measure);
    bool ApplyInMeasureToClefsGraces(CMeasure* measure, int staffIndex);
    void ApplyInMeasureToOthers(CMeasure* measure, int staffIndex);
    void ManageFullRestPos(CMeasure* measure);

    // The targets the apply passes compute, without moving anything.
    int CalculateNewPos(int staffIndex, int position) const;
    int CalculateNewPosForClef(int staffIndex, CClefChunk* clef) const;
    int CalculateNewPosForGrace(int staffIndex, CVerticalEventChunk* grace) const;
    void GetPrevNextPos(int staffIndex, int position, int& prevOld, int& prevNew, int& nextOld, int& nextNew) const;

    const std::list<TimeInfo>& GetTimeInfos() const { return m_TimeInfos; }
    int GetOverflow() const { return m_nOverflow; }

private:
    // The move rule: to target when the symbol accepts it, else to the place it offers instead.
    bool MoveChunk(CMeasureChunk* chunk, int target);
    int NoteheadWidth(const CMeasure* measure) const;

    int m_nFirstStaff;
    int m_nLastStaff;
    bool m_bAllowWidening;
    std::list<TimeInfo> m_TimeInfos;
    int m_nOverflow = 0;
    CSystem* m_pSystem;
    CScoreOperator* m_pOperator;
};

} // namespace nv
