// Score atoms that insert, delete, move and re-home the symbols of a measure without knowing their kind, change a
// symbol's vertical position and free-text name, and show or hide symbols, measures, time signatures and jump
// signs.
//
// Paths: "chunk" is part, bar, staff, measure and the symbol's id with depth 1; "stem" adds the stem or rest of a
// vertical event at the sub-chunk level with depth 2. Creation atoms carry the new symbol's id in the chunk level
// at depth 0 (not looked up); their inverse deletion finds it there at depth 1.
//
// A deletion records only what re-creating the symbol needs (kind, sub-kind, position, id): the model's removal
// methods first record the symbol's other properties through property atoms, so that undo re-creates the symbol
// in its default state and the property inverses that run after it restore the rest.
//
// A deletion also notes the id of the symbol that followed the deleted one in its measure, and its inverse puts
// the symbol back just before that one: symbols at one position keep their order through undo, and so do the
// saved bytes. When that symbol is gone (or was none), the re-created symbol goes after every symbol at its
// position.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Operations/AtomPath.h"
#include "Source/Operations/Operation.h"

namespace nv {

class CDurationChunk;
class CJumpChunk;
class CKeySignatureChunk;
class CMeasureChunk;
class CMeasureSimplePosChunk;
class CScoreOperator;
class CSimpleMeasureChunk;
class CTimeSignatureChunk;

// What the creation and deletion atoms of measure symbols share: the record of the symbol (its tag, sub-kind and
// logical position) and the id of the symbol it stands before. A creation carries the new symbol's id in its path
// at the chunk level (depth 0, not looked up); its inverse deletion finds the symbol there (depth 1) and notes the
// symbol that followed it, before which the deletion's inverse re-creates it.
//
// A new creation and deletion pair derives both atoms from this class: each constructor passes the record on, the
// deletion's Execute starts from FindAndNoteFollower, and CreateInverted makes the partner from m_IDs and the
// record. The atoms keep their own Execute (what they make or remove) and DoIt.
class CMeasureSymbolAtom : public CScoreAtomOperation {
public:
    int GetPosition() const { return m_nPosition; }
    unsigned GetTag() const { return m_nTag; }

protected:
    CMeasureSymbolAtom(unsigned tag, int subType, int position)
        : m_nTag(tag), m_nSubType(subType), m_nPosition(position) {}
    CMeasureSymbolAtom(const unsigned* ids, int depth, unsigned tag, int subType, int position, unsigned nextId)
        : CScoreAtomOperation(ids, depth), m_nTag(tag), m_nSubType(subType), m_nPosition(position), m_nNextId(nextId) {}

    // The symbol of the path (of class T), after noting the id of the symbol that follows it in its measure; null
    // when the path or the symbol is gone.
    template <class T> T* FindAndNoteFollower() {
        T* chunk = atompath::CSymbolInMeasure<T>::Find(*this);
        if (chunk)
            if (const auto* measure = chunk->GetParentMeasure())
                m_nNextId = measure->GetFollowerID(chunk);
        return chunk;
    }

    unsigned m_nTag;
    int m_nSubType;
    int m_nPosition;
    unsigned m_nNextId = 0;
};

// Creates a measure symbol of the class its tag names, with the carried id, at a logical position.
class COpMeasureChunkIns : public CMeasureSymbolAtom {
public:
    // Into measure; id is the new symbol's (from the operator's generator).
    COpMeasureChunkIns(CMeasure* measure, unsigned tag, int position, unsigned id, int subType);
    // ids: the measure's path with the new symbol's id at the chunk level; nextId: the symbol to stand before
    // (0: after every symbol at the position).
    COpMeasureChunkIns(const unsigned* ids, int position, unsigned tag, int subType, unsigned nextId = 0);

    // False, creating nothing, when the path fails, the tag names no class this atom makes, or the measure
    // already holds a symbol with the id.
    bool Execute() override;
    // The deletion of the symbol with the carried id.
    COperation* CreateInverted() override;

    // The symbol of the tag's class with the id, at position, inserted into measure; null (nothing created) for
    // a tag without a class here.
    static CMeasureChunk* DoIt(unsigned tag, unsigned id, CMeasure* measure, int position, int subType);

    int GetSubType() const { return m_nSubType; }
};

// A new symbol of the tag's class with id at position in measure: a COpMeasureChunkIns when op records, otherwise
// the same insertion made directly. The symbol; null without a measure, or when none was made.
CMeasureChunk* InsertMeasureChunk(CScoreOperator* op, CMeasure* measure, unsigned tag, int position, unsigned id,
                                  int subType = 0);

// Removes a measure symbol from its measure and deletes it.
class COpMeasureChunkDel : public CMeasureSymbolAtom {
public:
    explicit COpMeasureChunkDel(CMeasureChunk* chunk);
    COpMeasureChunkDel(const unsigned* ids, int position, unsigned tag, int subType);

    // Notes the symbol that follows before deleting.

    bool Execute() override;
    // The creation of the same kind, sub-kind and position under the same id, before the symbol that followed.
    COperation* CreateInverted() override;

    // Leaves its measure and is deleted.
    static void DoIt(CMeasureChunk* chunk);

    int GetSubType() const { return m_nSubType; }
};

// Moves a measure symbol to another logical position in its measure. Successive moves of one symbol join.
class COpMeasureChunkMove : public CScoreAtomOperation {
public:
    COpMeasureChunkMove(CMeasureChunk* chunk, int position);
    // nextId: the symbol to stand before at the new position (0: after every symbol there).
    COpMeasureChunkMove(const unsigned* ids, int oldPosition, int newPosition, unsigned nextId = 0);

    bool Execute() override;
    COperation* CreateInverted() override;
    // A move of the same symbol that starts where this one ends.
    bool IsJoinableWith(COperation* other) override;
    bool JoinWith(COperation* other) override;

    // The position, then the measure's symbol order; the symbol then stands before the one with nextId when that
    // keeps the order.
    static void DoIt(CMeasureChunk* chunk, int position, unsigned nextId = 0);

    int GetOldPosition() const { return m_nOldPosition; }
    int GetNewPosition() const { return m_nNewPosition; }

private:
    int m_nOldPosition;
    int m_nNewPosition;
    unsigned m_nNextId;
    // The symbol that followed before the last execution; the move back stands before it.
    unsigned m_nOldNextId = 0;
};

// Moves a measure symbol into another measure, keeping the symbol (and its id).
class COpMeasureChunkChangeMeasure : public CScoreAtomOperation {
public:
    COpMeasureChunkChangeMeasure(CMeasureChunk* chunk, CMeasure* destination);
    // ids: the symbol's path; destinationIds: the destination measure's path (its chunk level is ignored);
    // nextId: the symbol to stand before there (0: after every symbol at the position).
    COpMeasureChunkChangeMeasure(const unsigned* ids, const unsigned* destinationIds, unsigned nextId = 0);

    // False when either path fails (the destination is resolved at every execution).
    bool Execute() override;
    // The move back: the destination's path with the symbol's id, and the present measure as destination.
    COperation* CreateInverted() override;

    unsigned GetDestinationID(int level) const { return m_DestinationIDs[level]; }

private:
    unsigned m_DestinationIDs[kLevels] = {};
    void* m_DestinationPointers[kLevels] = {};
    unsigned m_nNextId;
    unsigned m_nOldNextId = 0;
};

// The base vertical position of a symbol with one stored position. Successive moves of one symbol join.
class COpMeasureChunkSimplePosPitch
    : public TSetAtom<COpMeasureChunkSimplePosPitch, atompath::CSymbolInMeasure<CMeasureSimplePosChunk>, int> {
public:
    COpMeasureChunkSimplePosPitch(CMeasureSimplePosChunk* chunk, int basePitch);
    COpMeasureChunkSimplePosPitch(const unsigned* ids, int newPitch, int oldPitch)
        : TSetAtom(ids, oldPitch, newPitch, okPitch) {}

    static void DoIt(CMeasureSimplePosChunk* chunk, int basePitch);
    COperation* InvertedAtom() const {
        return MakeInverse<COpMeasureChunkSimplePosPitch>(m_IDs, m_OldValue, m_NewValue);
    }
    // A move that starts where this one ends.
    bool JoinsWith(const COpMeasureChunkSimplePosPitch& later) const { return later.m_OldValue == m_NewValue; }

    int GetNewPitch() const { return m_NewValue; }
    int GetOldPitch() const { return m_OldValue; }
};

// The free-text name of a symbol (dynamics and expressions keep it; other symbols ignore it).
class COpMeasureChunkSetUncommonName
    : public TSetAtom<COpMeasureChunkSetUncommonName, atompath::CSymbolInMeasure<CMeasureChunk>, CString> {
public:
    COpMeasureChunkSetUncommonName(CMeasureChunk* chunk, CString const& name);
    COpMeasureChunkSetUncommonName(const unsigned* ids, CString const& newName, CString const& oldName)
        : TSetAtom(ids, oldName, newName) {}

    static void DoIt(CMeasureChunk* chunk, CString const& name);
    COperation* InvertedAtom() const {
        return MakeInverse<COpMeasureChunkSetUncommonName>(m_IDs, m_OldValue, m_NewValue);
    }
};

// Creates a small symbol of the simple family (breath, dynamic, expression, pedal mark, tempo word) by tag.
class COpSimpleMeasureChunkIns : public CMeasureSymbolAtom {
public:
    COpSimpleMeasureChunkIns(CMeasure* measure, unsigned tag, int symbolType, unsigned id, int position);
    COpSimpleMeasureChunkIns(const unsigned* ids, unsigned tag, int symbolType, int position, unsigned nextId = 0);

    bool Execute() override;
    COperation* CreateInverted() override;

    // Null (nothing created) for a tag without a class here.
    static CSimpleMeasureChunk* DoIt(CMeasure* measure, unsigned tag, int symbolType, unsigned id, int position);

    int GetSymbolType() const { return m_nSubType; }
};

// Removes a symbol of the simple family from its measure and deletes it.
class COpSimpleMeasureChunkDel : public CMeasureSymbolAtom {
public:
    explicit COpSimpleMeasureChunkDel(CSimpleMeasureChunk* chunk);
    COpSimpleMeasureChunkDel(const unsigned* ids, unsigned tag, int symbolType, int position);

    bool Execute() override;
    COperation* CreateInverted() override;
};

// Shows or hides a measure symbol.
class COpHideChunk : public TSetAtom<COpHideChunk, atompath::CSymbolInMeasure<CChunk>, bool> {
public:
    COpHideChunk(CMeasureChunk* chunk, bool hidden);
    using TSetAtom::TSetAtom;

    static void DoIt(CChunk* chunk, bool hidden);
};

// Shows or hides a stem or rest of a vertical event.
class COpHideDurationChunk : public TSetAtom<COpHideDurationChunk, atompath::CDurationInEvent<CDurationChunk>, bool> {
public:
    COpHideDurationChunk(CDurationChunk* chunk, bool hidden);
    using TSetAtom::TSetAtom;

    static void DoIt(CDurationChunk* chunk, bool hidden);
};

// Shows or hides a key signature, addressed through the first measure it governs (its id at the chunk level).
class COpHideKeySignature : public TSetAtom<COpHideKeySignature, atompath::CKeySignatureOfMeasure, bool> {
public:
    COpHideKeySignature(CKeySignatureChunk* key, bool hidden);
    COpHideKeySignature(const unsigned* ids, bool newHidden, bool oldHidden) : TSetAtom(ids, oldHidden, newHidden) {}

    // Execute is false when the measure is no longer under that key signature.
    static void DoIt(CKeySignatureChunk* key, bool hidden);
    COperation* InvertedAtom() const { return MakeInverse<COpHideKeySignature>(m_IDs, m_OldValue, m_NewValue); }
};

// Shows or hides a time signature, addressed through the first bar it governs.
class COpHideTimeSignature : public TSetAtom<COpHideTimeSignature, atompath::CTimeSignatureOfBar, bool> {
public:
    COpHideTimeSignature(CTimeSignatureChunk* signature, bool hidden);
    COpHideTimeSignature(unsigned partId, unsigned barId, bool oldHidden, bool newHidden)
        : TSetAtom(atompath::CTimeSignatureOfBar::Ids(partId, barId).data(), oldHidden, newHidden) {}

    // Execute is false when the bar has no time signature.
    static void DoIt(CTimeSignatureChunk* signature, bool hidden);
    COperation* InvertedAtom() const {
        return MakeInverse<COpHideTimeSignature>(GetID(plPart), GetID(plSystem), m_NewValue, m_OldValue);
    }
};

// Shows or hides a jump sign. The path names the part; the barline's id (chunk level) and the sign's id
// (sub-chunk level) are looked up by the atom through the part.
class COpHideJumpSymbol : public TSetAtom<COpHideJumpSymbol, atompath::CJumpOfBarline, bool> {
public:
    COpHideJumpSymbol(CJumpChunk* jump, bool hidden);
    COpHideJumpSymbol(unsigned partId, unsigned barlineId, unsigned jumpId, bool oldHidden, bool newHidden)
        : TSetAtom(atompath::CBarlineOfPart::Ids(partId, barlineId, jumpId).data(), oldHidden, newHidden) {}

    // Execute is false when the barline or the sign is not found.
    static void DoIt(CJumpChunk* jump, bool hidden);
    COperation* InvertedAtom() const {
        return MakeInverse<COpHideJumpSymbol>(GetID(plPart), GetID(plChunk), GetID(plSubChunk), m_NewValue, m_OldValue);
    }
};

// Shows or hides a measure (its shown flag).
class COpHideMeasure : public TSetAtom<COpHideMeasure, atompath::CMeasureItself, bool> {
public:
    COpHideMeasure(CMeasure* measure, bool hidden);
    using TSetAtom::TSetAtom;

    static void DoIt(CMeasure* measure, bool hidden);
};

} // namespace nv
