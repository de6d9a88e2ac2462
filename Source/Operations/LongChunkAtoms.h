// Score atoms on spanning symbols: creating and deleting a symbol and its end anchors, adding a member to it or
// taking one away, the heights of a beam's ends, and the settings every kind shares (hidden flag, base height,
// numbered properties, free text, voice).
//
// Paths: a symbol is named by its staff (part and staff levels) and its id at the chunk level with depth 0; it is
// found on the resolved staff at every execution (CStaff::FindLongChunkByID). A member (a stem) is named by its
// own path: part, bar, staff and measure, its vertical event at the chunk level and the stem at the sub-chunk
// level (depth 2); the symbol's id is carried apart and looked up on the member's staff. An anchor is named by its
// measure (part, bar, staff and measure), its own id at the chunk level and its symbol's id at the sub-chunk level.
#pragma once

#include "Source/Operations/AtomPath.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/LongChunk.h"

#include <memory>

namespace nv {

class CBeamChunkData;
class CDurationChunk;
class CLongChunkData;
class CLongChunkEnd;
class CMeasure;
class CStaff;

// Creates an empty spanning symbol of the class its tag names, with the carried id, on a staff.
class COpLongChunkCreate : public CScoreAtomOperation {
public:
    COpLongChunkCreate(CStaff* staff, unsigned tag, unsigned id, LongChunkSubType subType);
    // position: where in the staff's list the symbol goes (-1 appends), so that undoing a deletion puts the
    // symbol back where it was. traces: shared with the matching deletion, which fills it with the symbol's
    // pieces when it runs; the symbol made again takes them back (see CLongChunkPieceTrace).
    COpLongChunkCreate(const unsigned* ids, unsigned tag, LongChunkSubType subType, int position,
                       std::shared_ptr<CLongChunkPieceTraces> traces = nullptr);

    bool Execute() override;
    COperation* CreateInverted() override;

    // The new symbol, appended to the staff's list; null for a tag this program does not create, or when the
    // staff already holds a symbol with that id.
    static CLongChunkData* DoIt(CStaff* staff, unsigned tag, unsigned id, LongChunkSubType subType);

private:
    unsigned m_nTag;
    LongChunkSubType m_eSubType;
    int m_nPosition = -1;
    std::shared_ptr<CLongChunkPieceTraces> m_pTraces;
};

// Deletes a spanning symbol (its pieces leave their measures).
class COpLongChunkDel : public CScoreAtomOperation {
public:
    explicit COpLongChunkDel(CLongChunkData* data);
    COpLongChunkDel(const unsigned* ids, unsigned tag, LongChunkSubType subType, int position,
                    std::shared_ptr<CLongChunkPieceTraces> traces = nullptr);

    // False when the staff or the symbol is gone (nothing to delete, nothing to record).
    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CLongChunkData* data);

private:
    unsigned m_nTag;
    LongChunkSubType m_eSubType;
    int m_nPosition;                                  // the symbol's place in its staff's list
    std::shared_ptr<CLongChunkPieceTraces> m_pTraces; // the symbol's pieces, taken as it goes
};

// An atom on one member of a spanning symbol (TAtom, whose DoIt joins or parts them) and its partner, the atom
// that undoes it. The member is named by its own path, the symbol by its id, looked up on the member's staff.
template <class TAtom, class TPartner> class TLongChunkMemberAtom : public CScoreAtomOperation {
public:
    bool Execute() override;
    // The partner on the same path and symbol.
    COperation* CreateInverted() override;

protected:
    TLongChunkMemberAtom(CLongChunkData* data, CScoreObject* member);
    TLongChunkMemberAtom(const unsigned* ids, int depth, unsigned dataId);

    unsigned m_nDataID;
};

class COpLongChunkDeassociate;

// Adds a member to a spanning symbol (a stem to a beam).
class COpLongChunkAssociate : public TLongChunkMemberAtom<COpLongChunkAssociate, COpLongChunkDeassociate> {
public:
    COpLongChunkAssociate(CLongChunkData* data, CScoreObject* member) : TLongChunkMemberAtom(data, member) {}
    COpLongChunkAssociate(const unsigned* ids, int depth, unsigned dataId) : TLongChunkMemberAtom(ids, depth, dataId) {}

    // Dispatches on the symbol's kind; false for a kind or member this program does not join.
    static bool DoIt(CLongChunkData* data, CScoreObject* member);
};

// Takes a member away from a spanning symbol.
class COpLongChunkDeassociate : public TLongChunkMemberAtom<COpLongChunkDeassociate, COpLongChunkAssociate> {
public:
    COpLongChunkDeassociate(CLongChunkData* data, CScoreObject* member) : TLongChunkMemberAtom(data, member) {}
    COpLongChunkDeassociate(const unsigned* ids, int depth, unsigned dataId)
        : TLongChunkMemberAtom(ids, depth, dataId) {}

    static bool DoIt(CLongChunkData* data, CScoreObject* member);
};

// The height of a beam's left (left = true) or right end. Successive changes of one end join.
class COpBeamPitchEx : public TSetAtom<COpBeamPitchEx, atompath::CSymbolOnStaff<CBeamChunkData>, int> {
public:
    COpBeamPitchEx(CBeamChunkData* beam, bool left, int pitchEx);
    COpBeamPitchEx(const unsigned* ids, bool left, int oldPitchEx, int newPitchEx);

    COperation* InvertedAtom() const;

    static void DoIt(CBeamChunkData* beam, bool left, int pitchEx);
    void Apply(CBeamChunkData* beam) { DoIt(beam, m_bLeft, m_NewValue); }
    bool JoinsWith(const COpBeamPitchEx& later) const { return later.m_bLeft == m_bLeft; }

private:
    bool m_bLeft;
};

// Shows or hides a spanning symbol.
class COpHideLongChunk : public TSetAtom<COpHideLongChunk, atompath::CSymbolOnStaff<CLongChunkData>, bool> {
public:
    COpHideLongChunk(CLongChunkData* data, bool hidden);
    using TSetAtom::TSetAtom;

    static void DoIt(CLongChunkData* data, bool hidden);
};

// The height at which a spanning symbol is drawn (kinds without a height of their own ignore it). Successive
// changes of one symbol join.
class COpLongChunkBasePitchEx
    : public TSetAtom<COpLongChunkBasePitchEx, atompath::CSymbolOnStaff<CLongChunkData>, int> {
public:
    COpLongChunkBasePitchEx(CLongChunkData* data, int pitchEx);
    COpLongChunkBasePitchEx(const unsigned* ids, int oldPitchEx, int newPitchEx)
        : TSetAtom(ids, oldPitchEx, newPitchEx, okPitch) {}

    static void DoIt(CLongChunkData* data, int pitchEx);

    int GetOldPitchEx() const { return m_OldValue; }
    int GetNewPitchEx() const { return m_NewValue; }
};

// One numbered property of a spanning symbol (GetProperty / SetPropertyDirect). Successive changes of one
// property of one symbol join.
class COpLongChunkProperty : public TSetAtom<COpLongChunkProperty, atompath::CSymbolOnStaff<CLongChunkData>, int> {
public:
    COpLongChunkProperty(CLongChunkData* data, LongChunkProperty property, int value);
    COpLongChunkProperty(const unsigned* ids, LongChunkProperty property, int oldValue, int newValue)
        : TSetAtom(ids, oldValue, newValue, okLongChunkProperty), m_eProperty(property) {}

    COperation* InvertedAtom() const;

    static void DoIt(CLongChunkData* data, LongChunkProperty property, int value);
    void Apply(CLongChunkData* data) { DoIt(data, m_eProperty, m_NewValue); }
    bool JoinsWith(const COpLongChunkProperty& later) const { return later.m_eProperty == m_eProperty; }

    LongChunkProperty GetProperty() const { return m_eProperty; }
    int GetOldValue() const { return m_OldValue; }
    int GetNewValue() const { return m_NewValue; }

private:
    LongChunkProperty m_eProperty;
};

// The free text that some kinds show in place of their standard text.
class COpLongChunkUncommonName
    : public TSetAtom<COpLongChunkUncommonName, atompath::CSymbolOnStaff<CLongChunkData>, CString> {
public:
    COpLongChunkUncommonName(CLongChunkData* data, const CString& name);
    COpLongChunkUncommonName(const unsigned* ids, const CString& oldName, const CString& newName)
        : TSetAtom(ids, oldName, newName) {}

    static void DoIt(CLongChunkData* data, const CString& name);
};

// The voice a spanning symbol belongs to (-1 all voices); the symbol then re-links its members. Re-linking may move
// the right anchor (a slur ends just after its last stem), so the atom carries that anchor's place before and after:
// an undone change puts the anchor back where it was, and a redone one where the first execution left it.
class COpLongChunkVoice : public CScoreAtomOperation {
public:
    static constexpr int kUnknownPos = -0x7fffffff;

    COpLongChunkVoice(CLongChunkData* data, int voice);
    COpLongChunkVoice(const unsigned* ids, int oldVoice, int newVoice, int oldRightPos, int newRightPos,
                      int oldRightIndex = -1, int newRightIndex = -1);

    bool Execute() override;
    COperation* CreateInverted() override;

private:
    int m_nOldVoice;
    int m_nNewVoice;
    int m_nOldRightPos = kUnknownPos;
    int m_nNewRightPos = kUnknownPos;
    // Where the right anchor stands among its measure's symbols (-1 unknown): symbols of one position keep their
    // order, which the file records.
    int m_nOldRightIndex = -1;
    int m_nNewRightIndex = -1;
};

// Creates an end anchor with the carried id and tag at a logical position in a measure and attaches it to its
// symbol as the end its tag names. The symbol is looked for on the measure's staff, then anywhere in the part.
class COpLongChunkEndCreate : public CScoreAtomOperation {
public:
    COpLongChunkEndCreate(CLongChunkData* data, CMeasure* measure, unsigned tag, unsigned id, int position);
    COpLongChunkEndCreate(const unsigned* ids, unsigned tag, int position);

    // False, creating nothing, when the measure or the symbol is not found, the measure already holds a symbol
    // with the id, or the symbol does not take the anchor.
    bool Execute() override;
    COperation* CreateInverted() override;

    // The new anchor, in measure and attached to data; null (nothing created) when data refuses it.
    static CLongChunkEnd* DoIt(CLongChunkData* data, CMeasure* measure, unsigned tag, unsigned id, int position);

    unsigned GetTag() const { return m_nTag; }
    int GetPosition() const { return m_nPosition; }

private:
    unsigned m_nTag;
    int m_nPosition;
};

// Deletes an end anchor; its symbol lets go of it.
class COpLongChunkEndDel : public CScoreAtomOperation {
public:
    explicit COpLongChunkEndDel(CLongChunkEnd* end);
    COpLongChunkEndDel(const unsigned* ids, unsigned tag, int position);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CLongChunkEnd* end);

    unsigned GetTag() const { return m_nTag; }
    int GetPosition() const { return m_nPosition; }

private:
    unsigned m_nTag;
    int m_nPosition;
};

} // namespace nv
