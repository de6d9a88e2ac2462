/*
 * Changes the begin and end values of dynamic and tempo spans as undoable steps. Three atoms share
 * one course: the constructor reads the old pair and stores the path, Execute finds the span on
 * its staff and hands the new pair to DoIt, and the inverse carries the pairs exchanged. They
 * differ in the span class they accept and the setters they call.
 */
#include "Source/Operations/DynamicSpanAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Staff.h"

namespace nv {

namespace {

// The span's id is stored but not resolved with the path, as depth 0 stops at the staff;
// ResolveDynamicSpan uses it for its own search. The span must not be null.
void DynamicSpanPath(CScoreAtomOperation& atom, CLongChunkData* data, unsigned* ids, void** pointers) {
    atom.SetStaff(data->GetStaff(), ids, pointers);
    atom.SetID(CScoreAtomOperation::plChunk, data->GetID());
    atom.SetDepth(0);
}

// The span of that class on the resolved staff; null when the path or the id finds nothing of the class.
template <class Kind> Kind* ResolveDynamicSpan(CScoreAtomOperation& atom) {
    // A level with id 0 is not looked up, so without this test the path could resolve with no
    // staff to search.
    if (atom.GetID(CScoreAtomOperation::plPart) == 0 || atom.GetID(CScoreAtomOperation::plStaff) == 0 ||
        !atom.ResolvePath())
        return nullptr;
    // The cast also yields null for a span of another class, so an atom cannot write its values
    // into the wrong kind.
    return dynamic_cast<Kind*>(atom.GetStaff()->FindLongChunkByID(atom.GetID(CScoreAtomOperation::plChunk)));
}

} // namespace

// --- COpDynamicsBeginEndPermill ---

COpDynamicsBeginEndPermill::COpDynamicsBeginEndPermill(CRelativeDynamicChunkData* data, int begin, int end)
    : m_nOldBegin(data->GetBeginPermill()), m_nOldEnd(data->GetEndPermill()), m_nNewBegin(begin), m_nNewEnd(end) {
    DynamicSpanPath(*this, data, m_IDs, m_Pointers);
}

// Here the old pair comes first, unlike in the arpeggio pitch atom.
COpDynamicsBeginEndPermill::COpDynamicsBeginEndPermill(const unsigned* ids, int oldBegin, int oldEnd, int newBegin,
                                                       int newEnd)
    : CScoreAtomOperation(ids, 0), m_nOldBegin(oldBegin), m_nOldEnd(oldEnd), m_nNewBegin(newBegin), m_nNewEnd(newEnd) {}

bool COpDynamicsBeginEndPermill::Execute() {
    auto* data = ResolveDynamicSpan<CRelativeDynamicChunkData>(*this);
    if (!data)
        return false;
    DoIt(data, m_nNewBegin, m_nNewEnd);
    return true;
}

// The new pair goes into the old slots. A change from 500/800 to 600/900 inverts to one from
// 600/900 to 500/800.
COperation* COpDynamicsBeginEndPermill::CreateInverted() {
    return MakeInverse<COpDynamicsBeginEndPermill>(m_IDs, m_nNewBegin, m_nNewEnd, m_nOldBegin, m_nOldEnd);
}

void COpDynamicsBeginEndPermill::DoIt(CRelativeDynamicChunkData* data, int begin, int end) {
    if (!data)
        return;
    data->SetBeginPermill(begin);
    data->SetEndPermill(end);
}

// --- COpDynamicsBeginEndVelocity ---

COpDynamicsBeginEndVelocity::COpDynamicsBeginEndVelocity(CAbsoluteDynamicChunkData* data, int begin, int end)
    : m_nOldBegin(data->GetBeginVelocity()), m_nOldEnd(data->GetEndVelocity()), m_nNewBegin(begin), m_nNewEnd(end) {
    // The old velocities were read just before in the initializer list, so the span must still
    // hold them when the atom is built.
    DynamicSpanPath(*this, data, m_IDs, m_Pointers);
}

COpDynamicsBeginEndVelocity::COpDynamicsBeginEndVelocity(const unsigned* ids, int oldBegin, int oldEnd, int newBegin,
                                                         int newEnd)
    : CScoreAtomOperation(ids, 0), m_nOldBegin(oldBegin), m_nOldEnd(oldEnd), m_nNewBegin(newBegin), m_nNewEnd(newEnd) {}

bool COpDynamicsBeginEndVelocity::Execute() {
    auto* data = ResolveDynamicSpan<CAbsoluteDynamicChunkData>(*this);
    if (!data)
        return false;
    DoIt(data, m_nNewBegin, m_nNewEnd);
    return true;
}

COperation* COpDynamicsBeginEndVelocity::CreateInverted() {
    return MakeInverse<COpDynamicsBeginEndVelocity>(m_IDs, m_nNewBegin, m_nNewEnd, m_nOldBegin, m_nOldEnd);
}

// Both values are written even if only one differs, so a caller changing one end passes the
// present value for the other.
void COpDynamicsBeginEndVelocity::DoIt(CAbsoluteDynamicChunkData* data, int begin, int end) {
    if (!data)
        return;
    data->SetBeginVelocity(begin);
    data->SetEndVelocity(end);
}

// --- COpAccelBeginEndValues ---

COpAccelBeginEndValues::COpAccelBeginEndValues(CTempoChunkData* data, int begin, int end)
    : m_nOldBegin(data->GetBeginValue()), m_nOldEnd(data->GetEndValue()), m_nNewBegin(begin), m_nNewEnd(end) {
    DynamicSpanPath(*this, data, m_IDs, m_Pointers);
}

COpAccelBeginEndValues::COpAccelBeginEndValues(const unsigned* ids, int oldBegin, int oldEnd, int newBegin, int newEnd)
    : CScoreAtomOperation(ids, 0), m_nOldBegin(oldBegin), m_nOldEnd(oldEnd), m_nNewBegin(newBegin), m_nNewEnd(newEnd) {}

bool COpAccelBeginEndValues::Execute() {
    auto* data = ResolveDynamicSpan<CTempoChunkData>(*this);
    if (!data)
        return false;
    DoIt(data, m_nNewBegin, m_nNewEnd);
    return true;
}

// Inverting twice gives back the first atom's values, which is what a redo after an undo needs.
COperation* COpAccelBeginEndValues::CreateInverted() {
    return MakeInverse<COpAccelBeginEndValues>(m_IDs, m_nNewBegin, m_nNewEnd, m_nOldBegin, m_nOldEnd);
}

// Null is ignored here, while Execute tests for it beforehand so that it can answer false.
void COpAccelBeginEndValues::DoIt(CTempoChunkData* data, int begin, int end) {
    if (!data)
        return;
    data->SetBeginValue(begin);
    data->SetEndValue(end);
}

} // namespace nv
