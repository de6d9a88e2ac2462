// Score atoms on spanning symbols: creating and deleting a symbol, adding a member to it or taking one away, and
// the heights of a beam's ends.
//
// Paths: a symbol is named by its staff (part and staff levels) and its id at the chunk level with depth 0; it is
// found on the resolved staff at every execution (CStaff::FindLongChunkByID). A member (a stem) is named by its
// own path: part, bar, staff and measure, its vertical event at the chunk level and the stem at the sub-chunk
// level (depth 2); the symbol's id is carried apart and looked up on the member's staff.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/LongChunk.h"

namespace nv {

class CBeamChunkData;
class CDurationChunk;
class CLongChunkData;
class CStaff;

// Creates an empty spanning symbol of the class its tag names, with the carried id, on a staff.
class COpLongChunkCreate : public CScoreAtomOperation {
public:
    COpLongChunkCreate(CStaff* staff, unsigned tag, unsigned id, LongChunkSubType subType);
    // position: where in the staff's list the symbol goes (-1 appends), so that undoing a deletion puts the
    // symbol back where it was.
    COpLongChunkCreate(const unsigned* ids, unsigned tag, LongChunkSubType subType, int position);

    bool Execute() override;
    COperation* CreateInverted() override;

    // The new symbol, appended to the staff's list; null for a tag this program does not create, or when the
    // staff already holds a symbol with that id.
    static CLongChunkData* DoIt(CStaff* staff, unsigned tag, unsigned id, LongChunkSubType subType);

private:
    unsigned m_nTag;
    LongChunkSubType m_eSubType;
    int m_nPosition = -1;
};

// Deletes a spanning symbol (its pieces leave their measures). Succeeds once the staff is found, whether or not
// the symbol is still there.
class COpLongChunkDel : public CScoreAtomOperation {
public:
    explicit COpLongChunkDel(CLongChunkData* data);
    COpLongChunkDel(const unsigned* ids, unsigned tag, LongChunkSubType subType, int position);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CLongChunkData* data);

private:
    unsigned m_nTag;
    LongChunkSubType m_eSubType;
    int m_nPosition; // the symbol's place in its staff's list
};

// Adds a member to a spanning symbol (a stem to a beam).
class COpLongChunkAssociate : public CScoreAtomOperation {
public:
    COpLongChunkAssociate(CLongChunkData* data, CScoreObject* member);
    COpLongChunkAssociate(const unsigned* ids, int depth, unsigned dataId);

    bool Execute() override;
    COperation* CreateInverted() override;

    // Dispatches on the symbol's kind; false for a kind or member this program does not join.
    static bool DoIt(CLongChunkData* data, CScoreObject* member);

private:
    unsigned m_nDataID;
};

// Takes a member away from a spanning symbol.
class COpLongChunkDeassociate : public CScoreAtomOperation {
public:
    COpLongChunkDeassociate(CLongChunkData* data, CScoreObject* member);
    COpLongChunkDeassociate(const unsigned* ids, int depth, unsigned dataId);

    bool Execute() override;
    COperation* CreateInverted() override;

    static bool DoIt(CLongChunkData* data, CScoreObject* member);

private:
    unsigned m_nDataID;
};

// The height of a beam's left (left = true) or right end. Successive changes of one end join.
class COpBeamPitchEx : public CScoreAtomOperation {
public:
    COpBeamPitchEx(CBeamChunkData* beam, bool left, int pitchEx);
    COpBeamPitchEx(const unsigned* ids, bool left, int oldPitchEx, int newPitchEx);

    bool Execute() override;
    COperation* CreateInverted() override;
    bool IsJoinableWith(COperation* other) override;
    bool JoinWith(COperation* other) override;

    static void DoIt(CBeamChunkData* beam, bool left, int pitchEx);

private:
    bool m_bLeft;
    int m_nOldPitchEx;
    int m_nNewPitchEx;
};

} // namespace nv
