/*
 * Applies and reverses single setting changes on one slur or trill. The constructors that take a
 * live symbol read its present setting as the old value and record its path. Execute finds the
 * symbol again from that path and writes the new value through the static DoIt. CreateInverted
 * passes the stored ids and both values, exchanged, to an atom of the same class.
 */
#include "Source/Operations/SlurTrillAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/TrillChunk.h"

namespace nv {

namespace {

using atompath::CopyPath;
using atompath::SetSymbolPath;

// The symbol of that kind on the resolved staff; null when the path or the id finds nothing of the kind.
template <class Kind> Kind* ResolveSymbolOf(CScoreAtomOperation& atom) {
    // An id can lead to a symbol of another class, so the cast is checked at run time; a static
    // cast would let a trill atom write into a slur.
    return dynamic_cast<Kind*>(atompath::ResolveSymbol(atom));
}

} // namespace

// --- COpSlurExtendDurationValue ---

COpSlurExtendDurationValue::COpSlurExtendDurationValue(CSlurChunkData* slur, int value, bool on)
    : m_nOldValue(slur->GetExtendDurationValue()), m_bOldOn(!slur->IsExtendDurationOff()), m_nNewValue(value),
      m_bNewOn(on) {
    // The slur has already been dereferenced for its old settings, so it must not be null, and the
    // atom must be built before the slur is changed. The switch is stored as "on", the opposite
    // sense of IsExtendDurationOff.
    SetSymbolPath(*this, slur, m_IDs, m_Pointers);
}

COpSlurExtendDurationValue::COpSlurExtendDurationValue(const unsigned* ids, int oldValue, bool oldOn, int newValue,
                                                       bool newOn)
    : CScoreAtomOperation(ids, 0), m_nOldValue(oldValue), m_bOldOn(oldOn), m_nNewValue(newValue), m_bNewOn(newOn) {}

bool COpSlurExtendDurationValue::Execute() {
    CSlurChunkData* slur = ResolveSymbolOf<CSlurChunkData>(*this);
    if (!slur)
        return false;
    DoIt(slur, m_nNewValue, m_bNewOn);
    return true;
}

COperation* COpSlurExtendDurationValue::CreateInverted() {
    // The constructor takes the old pair first, so the new pair goes in as the old one. An atom
    // going from 50, off to 80, on gives an inverse with old 80, on and new 50, off.
    return MakeInverse<COpSlurExtendDurationValue>(m_IDs, m_nNewValue, m_bNewOn, m_nOldValue, m_bOldOn);
}

void COpSlurExtendDurationValue::DoIt(CSlurChunkData* slur, int value, bool on) {
    if (slur)
        slur->SetExtendDurationValue(value, on);
}

// --- COpTrillChangeValue ---

COpTrillChangeValue::COpTrillChangeValue(CTrillChunkData* trill, int value)
    : m_nOldValue(trill->GetStoredValue()), m_nNewValue(value) {
    SetSymbolPath(*this, trill, m_IDs, m_Pointers);
}

COpTrillChangeValue::COpTrillChangeValue(const unsigned* ids, int oldValue, int newValue)
    : CScoreAtomOperation(ids, 0), m_nOldValue(oldValue), m_nNewValue(newValue) {}

bool COpTrillChangeValue::Execute() {
    CTrillChunkData* trill = ResolveSymbolOf<CTrillChunkData>(*this);
    if (!trill)
        return false;
    // The trill's present value is not compared with the old one, so undo restores the right value
    // only when atoms are undone in reverse order.
    DoIt(trill, m_nNewValue);
    return true;
}

COperation* COpTrillChangeValue::CreateInverted() {
    return MakeInverse<COpTrillChangeValue>(m_IDs, m_nNewValue, m_nOldValue);
}

void COpTrillChangeValue::DoIt(CTrillChunkData* trill, int value) {
    if (trill)
        trill->SetValue(value);
}

// --- COpTrillChangeAccdt ---

COpTrillChangeAccdt::COpTrillChangeAccdt(CTrillChunkData* trill, unsigned char accidental)
    : m_nOldAccidental(trill->GetAccidental()), m_nNewAccidental(accidental) {
    SetSymbolPath(*this, trill, m_IDs, m_Pointers);
}

COpTrillChangeAccdt::COpTrillChangeAccdt(const unsigned* ids, unsigned char oldAccidental, unsigned char newAccidental)
    : CScoreAtomOperation(ids, 0), m_nOldAccidental(oldAccidental), m_nNewAccidental(newAccidental) {}

bool COpTrillChangeAccdt::Execute() {
    CTrillChunkData* trill = ResolveSymbolOf<CTrillChunkData>(*this);
    if (!trill)
        return false;
    DoIt(trill, m_nNewAccidental);
    return true;
}

COperation* COpTrillChangeAccdt::CreateInverted() {
    // Both accidentals have the same type, so passing them in the wrong order would still compile
    // and the inverse would repeat the change.
    return MakeInverse<COpTrillChangeAccdt>(m_IDs, m_nNewAccidental, m_nOldAccidental);
}

void COpTrillChangeAccdt::DoIt(CTrillChunkData* trill, unsigned char accidental) {
    if (trill)
        trill->SetAccidentalDirect(accidental);
}

} // namespace nv
