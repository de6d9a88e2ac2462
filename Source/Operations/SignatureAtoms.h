// Score atoms that create, delete and change clefs, key signatures and time signatures, change the parameters and
// alternate endings of barlines, and create and delete the jump signs that hang on barlines.
//
// Paths:
// - "clef": part, bar, staff, measure and the clef's id, depth 1. A creation carries the new clef's id in the
//   chunk level at depth 0 (not looked up); its inverse deletion finds it there at depth 1.
// - "key": the key signature's first measure and the key signature's id in the chunk level. A measure names its
//   key signature rather than holding it in its symbol list, so the path resolves to the measure (depth 0) and
//   the atom takes the measure's key signature when its id is the one named.
// - "bar": part and bar, depth 0; a creation carries the new time signature's id in the chunk level.
// - "barline": the part only, with the barline's id in the chunk level, depth 0; the atom finds the barline
//   through the part. "jump" adds the jump sign's id in the sub-chunk level, also found by the atom.
//
// Changing a clef, key or time signature needs follow-up work on the row or the bars; the atoms do it as part of
// the change, so that undo and redo leave the state that the first execution left.
//
// A deletion records only what re-creating the object needs: the model's removal methods first record the rest
// with property atoms, so that undo re-creates the object in its default state and the property inverses that
// run after it restore the rest.
#pragma once

#include "Source/Operations/AtomPath.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/JumpChunk.h"

#include <utility>

namespace nv {

class CKeySignatureChunk;
class CTimeSignatureChunk;
class COpKeySignatureDel;
class COpKeySignatureIns;
class COpTimeSignatureDel;
class COpTimeSignatureIns;

namespace atompath {

// Where a key or a time signature stands for its creation and deletion: the place it starts (its first measure or
// its first bar) and its id at the chunk level, depth 0. Fill from a place leaves the id to the caller; Fill from a
// signature names it; Named answers the signature that starts at the resolved place when its id is the one named.
struct CKeySignaturePlace {
    using Place = CMeasure;
    using Signature = CKeySignatureChunk;
    static constexpr int kLevel = CScoreAtomOperation::plMeasure;
    static void Fill(CScoreAtomOperation& atom, CMeasure* measure, unsigned* ids, void** pointers);
    static void Fill(CScoreAtomOperation& atom, CKeySignatureChunk* key, unsigned* ids, void** pointers);
    static CMeasure* PlaceOf(const CScoreAtomOperation& atom) { return atom.GetMeasure(); }
    static CKeySignatureChunk* Named(const CScoreAtomOperation& atom);
};

struct CTimeSignaturePlace {
    using Place = CSystem;
    using Signature = CTimeSignatureChunk;
    static constexpr int kLevel = CScoreAtomOperation::plSystem;
    static void Fill(CScoreAtomOperation& atom, CSystem* bar, unsigned* ids, void** pointers);
    static void Fill(CScoreAtomOperation& atom, CTimeSignatureChunk* signature, unsigned* ids, void** pointers);
    static CSystem* PlaceOf(const CScoreAtomOperation& atom) { return atom.GetSystem(); }
    static CTimeSignatureChunk* Named(const CScoreAtomOperation& atom);
};

} // namespace atompath

// The creation and the deletion of a signature share one path (TPlace), so each is the other's inverse with the
// path copied. A new pair of this kind gives a place shaped like the two above and derives
// TSignatureIns<CItsIns, CItsDel, ItsPlace> and TSignatureDel<CItsDel, CItsIns, ItsPlace>, each with its two
// constructors and its static DoIt (the creation's answers the new signature, null when it made none).
template <class TInverse, class TPlace> class TSignaturePathAtom : public CScoreAtomOperation {
public:
    COperation* CreateInverted() override { return MakeInverse<TInverse>(m_IDs); }

protected:
    TSignaturePathAtom(typename TPlace::Place* place, unsigned id) {
        TPlace::Fill(*this, place, m_IDs, m_Pointers);
        SetID(plChunk, id);
        SetDepth(0);
    }
    explicit TSignaturePathAtom(typename TPlace::Signature* signature) {
        TPlace::Fill(*this, signature, m_IDs, m_Pointers);
        SetDepth(0);
    }
    explicit TSignaturePathAtom(const unsigned* ids) : CScoreAtomOperation(ids, 0) {}

    // The path names the part, the place and the signature, and resolves.
    bool ResolvePlace() { return atompath::Names(*this, {plPart, TPlace::kLevel, plChunk}) && ResolvePath(); }
};

template <class TAtom, class TInverse, class TPlace> class TSignatureIns : public TSignaturePathAtom<TInverse, TPlace> {
public:
    // False when the path fails or a signature with the id already starts at the place.
    bool Execute() override {
        if (!this->ResolvePlace() || TPlace::Named(*this))
            return false;
        return TAtom::DoIt(TPlace::PlaceOf(*this), this->GetID(CScoreAtomOperation::plChunk)) != nullptr;
    }

protected:
    using TSignaturePathAtom<TInverse, TPlace>::TSignaturePathAtom;
};

template <class TAtom, class TInverse, class TPlace> class TSignatureDel : public TSignaturePathAtom<TInverse, TPlace> {
public:
    // False when the path fails or the signature at the place is not the one named.
    bool Execute() override {
        auto* signature = this->ResolvePlace() ? TPlace::Named(*this) : nullptr;
        if (!signature)
            return false;
        TAtom::DoIt(signature);
        return true;
    }

protected:
    using TSignaturePathAtom<TInverse, TPlace>::TSignaturePathAtom;
};

// The type of a clef; the row's clef information is rebuilt.
class COpClefChg : public TSetAtom<COpClefChg, atompath::CSymbolInMeasure<CClefChunk>, int> {
public:
    COpClefChg(CClefChunk* clef, ClefType type);
    using TSetAtom::TSetAtom;

    static void DoIt(CClefChunk* clef, ClefType type);
    void Apply(CClefChunk* clef) { DoIt(clef, static_cast<ClefType>(m_NewValue)); }

    int GetOldType() const { return m_OldValue; }
    int GetNewType() const { return m_NewValue; }
};

// Creates a treble clef with the carried id at a logical position of the measure.
class COpClefIns : public CScoreAtomOperation {
public:
    COpClefIns(CMeasure* measure, int position, unsigned id);
    // ids: the measure's path with the new clef's id at the chunk level; nextId: the symbol the clef stands
    // before (0, or a symbol no longer there: after every symbol at the position).
    COpClefIns(const unsigned* ids, int position, unsigned nextId = 0);

    // False, creating nothing, when the path fails or the measure already holds a symbol with the id.
    bool Execute() override;
    // The deletion of the clef with the carried id.
    COperation* CreateInverted() override;

    // The new clef, inserted (before the symbol with nextId when that keeps the order) and the row's clef
    // information rebuilt; null without a measure.
    static CClefChunk* DoIt(CMeasure* measure, int position, unsigned id, unsigned nextId = 0);

    int GetPosition() const { return m_nPosition; }

private:
    int m_nPosition;
    unsigned m_nNextId;
};

// Removes a clef from its measure and deletes it.
class COpClefDel : public CScoreAtomOperation {
public:
    explicit COpClefDel(CClefChunk* clef);
    COpClefDel(const unsigned* ids, int position);

    // Notes the symbol that follows the clef before deleting it.
    bool Execute() override;
    // The creation at the same position under the same id, before the symbol that followed.
    COperation* CreateInverted() override;

    static void DoIt(CClefChunk* clef);

private:
    int m_nPosition;
    unsigned m_nNextId = 0;
};

// The MIDI pitch of one string of a tablature clef's tuning. The atom also keeps the length of the stored tuning
// before and after the change: setting a string of a clef in standard tuning stores the strings below it too,
// and undo must give back the standard tuning, not the pitches that the standard tuning gave.
class COpClefTabStringPitch : public CScoreAtomOperation {
public:
    COpClefTabStringPitch(CClefChunk* clef, int string, int pitch);
    COpClefTabStringPitch(const unsigned* ids, int string, int newPitch, int oldPitch, int newCount, int oldCount);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CClefChunk* clef, int string, int pitch);

private:
    int m_nString;
    int m_nNewPitch;
    int m_nOldPitch;
    int m_nNewCount; // stored strings after the change
    int m_nOldCount; // stored strings before it
};

// The number of accidentals, the kind and the line-end flag of a key signature; the row's key signatures are
// checked afterwards.
class COpKeySignatureChg : public CScoreAtomOperation {
public:
    COpKeySignatureChg(CKeySignatureChunk* key, int accidentals, unsigned char kind, bool cancel);
    COpKeySignatureChg(const unsigned* ids, int newCount, unsigned char newKind, int oldCount, unsigned char oldKind,
                       bool newCancel, bool oldCancel);

    // False when the path fails or the measure's key signature is not the one named.
    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CKeySignatureChunk* key, int accidentals, unsigned char kind, bool cancel);

private:
    int m_nNewCount;
    unsigned char m_nNewKind;
    int m_nOldCount;
    unsigned char m_nOldKind;
    bool m_bNewCancel;
    bool m_bOldCancel;
};

// Creates a key signature with the carried id starting at the measure.
class COpKeySignatureIns : public TSignatureIns<COpKeySignatureIns, COpKeySignatureDel, atompath::CKeySignaturePlace> {
public:
    COpKeySignatureIns(CMeasure* measure, unsigned id) : TSignatureIns(measure, id) {}
    COpKeySignatureIns(const unsigned* ids) : TSignatureIns(ids) {}

    // The new key signature, attached to the measure, the row's key signatures checked; null without a measure.
    static CKeySignatureChunk* DoIt(CMeasure* measure, unsigned id);
};

// Deletes a key signature; the measures it governed go back to the key before it on the row.
class COpKeySignatureDel : public TSignatureDel<COpKeySignatureDel, COpKeySignatureIns, atompath::CKeySignaturePlace> {
public:
    explicit COpKeySignatureDel(CKeySignatureChunk* key) : TSignatureDel(key) {}
    COpKeySignatureDel(const unsigned* ids) : TSignatureDel(ids) {}

    static void DoIt(CKeySignatureChunk* key);
};

// The numerator, the denominator and the line-end flag of the time signature of a bar (its first bar).
class COpTimeSignatureChg : public CScoreAtomOperation {
public:
    COpTimeSignatureChg(CTimeSignatureChunk* signature, int numerator, int denominator, bool kind);
    COpTimeSignatureChg(const unsigned* ids, int newNumerator, int newDenominator, bool newKind, int oldNumerator,
                        int oldDenominator, bool oldKind);

    // False when the path fails, the bar has no time signature, or the values are refused.
    bool Execute() override;
    COperation* CreateInverted() override;

    // False when the signature refuses the values (a numerator below 1 and the like).
    static bool DoIt(CTimeSignatureChunk* signature, int numerator, int denominator, bool kind);

private:
    int m_nNewNumerator;
    int m_nNewDenominator;
    bool m_bNewKind;
    int m_nOldNumerator;
    int m_nOldDenominator; // as stored: 0 stays 0
    bool m_bOldKind;
};

// Creates a common-time signature with the carried id at the bar; it governs the bar and every following bar that
// was governed by the bar's signature.
class COpTimeSignatureIns
    : public TSignatureIns<COpTimeSignatureIns, COpTimeSignatureDel, atompath::CTimeSignaturePlace> {
public:
    COpTimeSignatureIns(CSystem* bar, unsigned id) : TSignatureIns(bar, id) {}
    COpTimeSignatureIns(const unsigned* ids) : TSignatureIns(ids) {}

    static CTimeSignatureChunk* DoIt(CSystem* bar, unsigned id);
};

// Deletes the time signature that starts at the bar; its bars go back to the signature of the bar before it (or
// to none).
class COpTimeSignatureDel
    : public TSignatureDel<COpTimeSignatureDel, COpTimeSignatureIns, atompath::CTimeSignaturePlace> {
public:
    explicit COpTimeSignatureDel(CTimeSignatureChunk* signature) : TSignatureDel(signature) {}
    COpTimeSignatureDel(const unsigned* ids) : TSignatureDel(ids) {}

    static void DoIt(CTimeSignatureChunk* signature);
};

// One parameter of a barline (type, hidden flag, break request, repeat count).
class COpBarlineParam : public TSetAtom<COpBarlineParam, atompath::CBarlineOfPart, int> {
public:
    COpBarlineParam(CBarlineChunk* barline, BarlineParamType param, int value);
    COpBarlineParam(unsigned partId, unsigned barlineId, int oldValue, int newValue, BarlineParamType param)
        : TSetAtom(atompath::CBarlineOfPart::Ids(partId, barlineId).data(), oldValue, newValue), m_eParam(param) {}

    // Execute is false when the part or the barline is not found.
    static void DoIt(CBarlineChunk* barline, BarlineParamType param, int value);
    void Apply(CBarlineChunk* barline) { DoIt(barline, m_eParam, m_NewValue); }
    COperation* InvertedAtom() const {
        return MakeInverse<COpBarlineParam>(GetID(plPart), GetID(plChunk), m_NewValue, m_OldValue, m_eParam);
    }

private:
    BarlineParamType m_eParam;
};

// The alternate-ending numbers that start at a barline; the part's barlines are renumbered.
class COpBarlineAltRepeatNum : public TSetAtom<COpBarlineAltRepeatNum, atompath::CBarlineOfPart, unsigned> {
public:
    COpBarlineAltRepeatNum(CBarlineChunk* barline, unsigned mask);
    COpBarlineAltRepeatNum(unsigned partId, unsigned barlineId, unsigned newMask, unsigned oldMask)
        : TSetAtom(atompath::CBarlineOfPart::Ids(partId, barlineId).data(), oldMask, newMask) {}

    static void DoIt(CBarlineChunk* barline, unsigned mask);
    COperation* InvertedAtom() const {
        return MakeInverse<COpBarlineAltRepeatNum>(GetID(plPart), GetID(plChunk), m_OldValue, m_NewValue);
    }
};

// Whether an alternate ending closes at a barline; the part's barlines are renumbered.
class COpBarlineAltRepeatEnd : public TSetAtom<COpBarlineAltRepeatEnd, atompath::CBarlineOfPart, bool> {
public:
    COpBarlineAltRepeatEnd(CBarlineChunk* barline, bool end);
    COpBarlineAltRepeatEnd(unsigned partId, unsigned barlineId, bool newEnd, bool oldEnd)
        : TSetAtom(atompath::CBarlineOfPart::Ids(partId, barlineId).data(), oldEnd, newEnd) {}

    static void DoIt(CBarlineChunk* barline, bool end);
    COperation* InvertedAtom() const {
        return MakeInverse<COpBarlineAltRepeatEnd>(GetID(plPart), GetID(plChunk), m_OldValue, m_NewValue);
    }
};

// Creates a jump sign of a kind with the carried id and attaches it to the barline.
class COpJumpSymbolIns : public CScoreAtomOperation {
public:
    COpJumpSymbolIns(CBarlineChunk* barline, unsigned id, RepeatType kind);
    COpJumpSymbolIns(unsigned partId, unsigned barlineId, unsigned jumpId, RepeatType kind);

    // False when the barline is not found, already holds a sign with the id, or the kind is not one of 1 to 12.
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    RepeatType m_eKind;
};

// Detaches a jump sign from its barline and deletes it.
class COpJumpSymbolDel : public CScoreAtomOperation {
public:
    explicit COpJumpSymbolDel(CJumpChunk* jump);
    COpJumpSymbolDel(unsigned partId, unsigned barlineId, unsigned jumpId, RepeatType kind);

    bool Execute() override;
    COperation* CreateInverted() override;

private:
    RepeatType m_eKind;
};

// The horizontal offset and the height of a jump sign. Successive drags of one sign join into one atom.
class COpJumpSymbolPos : public TSetAtom<COpJumpSymbolPos, atompath::CJumpOfBarline, std::pair<int, int>> {
public:
    COpJumpSymbolPos(CJumpChunk* jump, int x, int y);
    COpJumpSymbolPos(unsigned partId, unsigned barlineId, unsigned jumpId, int oldX, int newX, int oldY, int newY)
        : TSetAtom(atompath::CBarlineOfPart::Ids(partId, barlineId, jumpId).data(), {oldX, oldY}, {newX, newY},
                   okDragPoint) {}

    // Execute is false when the barline or the sign is not found.
    static void DoIt(CJumpChunk* jump, const std::pair<int, int>& position);
    COperation* InvertedAtom() const;
    // A move of the same sign that starts where this one ends.
    bool JoinsWith(const COpJumpSymbolPos& later) const { return later.m_OldValue == m_NewValue; }

    int GetNewX() const { return m_NewValue.first; }
    int GetNewY() const { return m_NewValue.second; }
};

} // namespace nv
