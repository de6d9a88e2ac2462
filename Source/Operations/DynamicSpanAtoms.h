// Score atoms on the levels of dynamics and tempo spans: the begin and end per mille of a crescendo or hairpin,
// the begin and end velocity of an absolute span, and the begin and end percentage of a tempo span. Each span is named
// as every spanning symbol is: its staff (part and staff levels) and its id at the chunk level, depth 0.
#pragma once

#include "Source/Operations/Operation.h"

namespace nv {

class CAbsoluteDynamicChunkData;
class CTempoChunkData;
class CRelativeDynamicChunkData;

class COpDynamicsBeginEndPermill : public CScoreAtomOperation {
public:
    COpDynamicsBeginEndPermill(CRelativeDynamicChunkData* data, int begin, int end);
    COpDynamicsBeginEndPermill(const unsigned* ids, int oldBegin, int oldEnd, int newBegin, int newEnd);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CRelativeDynamicChunkData* data, int begin, int end);

private:
    int m_nOldBegin;
    int m_nOldEnd;
    int m_nNewBegin;
    int m_nNewEnd;
};

class COpDynamicsBeginEndVelocity : public CScoreAtomOperation {
public:
    COpDynamicsBeginEndVelocity(CAbsoluteDynamicChunkData* data, int begin, int end);
    COpDynamicsBeginEndVelocity(const unsigned* ids, int oldBegin, int oldEnd, int newBegin, int newEnd);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CAbsoluteDynamicChunkData* data, int begin, int end);

private:
    int m_nOldBegin;
    int m_nOldEnd;
    int m_nNewBegin;
    int m_nNewEnd;
};

// The begin and end value (percentages) of a tempo span.
class COpAccelBeginEndValues : public CScoreAtomOperation {
public:
    COpAccelBeginEndValues(CTempoChunkData* data, int begin, int end);
    COpAccelBeginEndValues(const unsigned* ids, int oldBegin, int oldEnd, int newBegin, int newEnd);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CTempoChunkData* data, int begin, int end);

private:
    int m_nOldBegin;
    int m_nOldEnd;
    int m_nNewBegin;
    int m_nNewEnd;
};

} // namespace nv
