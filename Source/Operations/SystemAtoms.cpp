#include "Source/Operations/SystemAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"

namespace nv {

namespace {

using atompath::CopyPath;
using atompath::Names;

} // namespace

// --- COpSystemResize ---

COpSystemResize::COpSystemResize(CSystem* bar, int width) : m_nNewWidth(width), m_nOldWidth(bar->GetFavouriteWidth()) {
    SetSystem(bar, m_IDs, m_Pointers, true);
    SetDepth(0);
    SetKind(okSystemResize);
}

COpSystemResize::COpSystemResize(const unsigned* ids, int newWidth, int oldWidth)
    : CScoreAtomOperation(ids, 0), m_nNewWidth(newWidth), m_nOldWidth(oldWidth) {
    SetKind(okSystemResize);
}

bool COpSystemResize::Execute() {
    if (!Names(*this, {plPart, plSystem}) || !ResolvePath())
        return false;
    DoIt(GetSystem(), m_nNewWidth);
    return true;
}

COperation* COpSystemResize::CreateInverted() {
    return MakeInverse<COpSystemResize>(m_IDs, m_nOldWidth, m_nNewWidth);
}

bool COpSystemResize::IsJoinableWith(COperation* other) {
    auto* resize = dynamic_cast<COpSystemResize*>(other);
    return resize && resize->GetKind() == GetKind() && IsTheSameKind(resize) && resize->m_nOldWidth == m_nNewWidth;
}

bool COpSystemResize::JoinWith(COperation* other) {
    if (!IsJoinableWith(other))
        return false;
    m_nNewWidth = static_cast<COpSystemResize*>(other)->m_nNewWidth;
    delete other;
    return true;
}

void COpSystemResize::DoIt(CSystem* bar, int width) {
    if (bar)
        bar->SetFavouriteWidth(width);
}

// --- COpSystemFavSysParam ---

COpSystemFavSysParam::COpSystemFavSysParam(CSystem* bar, CSystem::system_param param, int value)
    : m_eParam(param), m_nNewValue(value), m_nOldValue(bar->GetFavouriteSystemParam(param)) {
    SetSystem(bar, m_IDs, m_Pointers, true);
    SetDepth(0);
}

COpSystemFavSysParam::COpSystemFavSysParam(const unsigned* ids, CSystem::system_param param, int newValue, int oldValue)
    : CScoreAtomOperation(ids, 0), m_eParam(param), m_nNewValue(newValue), m_nOldValue(oldValue) {}

bool COpSystemFavSysParam::Execute() {
    if (!Names(*this, {plPart, plSystem}) || !ResolvePath())
        return false;
    DoIt(GetSystem(), m_eParam, m_nNewValue);
    return true;
}

COperation* COpSystemFavSysParam::CreateInverted() {
    return MakeInverse<COpSystemFavSysParam>(m_IDs, m_eParam, m_nOldValue, m_nNewValue);
}

void COpSystemFavSysParam::DoIt(CSystem* bar, CSystem::system_param param, int value) {
    if (bar)
        bar->SetFavouriteSystemParamDirect(param, value);
}

// --- COpSystemSetMultiRest ---

COpSystemSetMultiRest::COpSystemSetMultiRest(CSystem* bar, int count)
    : m_nNewCount(count), m_nOldCount(bar->GetMultiRest()) {
    SetSystem(bar, m_IDs, m_Pointers, true);
    SetDepth(0);
}

COpSystemSetMultiRest::COpSystemSetMultiRest(const unsigned* ids, int newCount, int oldCount)
    : CScoreAtomOperation(ids, 0), m_nNewCount(newCount), m_nOldCount(oldCount) {}

bool COpSystemSetMultiRest::Execute() {
    if (!Names(*this, {plPart, plSystem}) || !ResolvePath())
        return false;
    DoIt(GetSystem(), m_nNewCount);
    return true;
}

COperation* COpSystemSetMultiRest::CreateInverted() {
    return MakeInverse<COpSystemSetMultiRest>(m_IDs, m_nOldCount, m_nNewCount);
}

void COpSystemSetMultiRest::DoIt(CSystem* bar, int count) {
    if (bar)
        bar->SetMultiRest(count);
}

// --- COpSwapMeasures ---

COpSwapMeasures::COpSwapMeasures(CStaff* a, CSystem* barA, CStaff* b, CSystem* barB)
    : m_nStaffB(b ? b->GetID() : 0), m_nBarB(barB ? barB->GetID() : 0) {
    SetStaff(a, m_IDs, m_Pointers);
    SetSystem(barA, m_IDs, m_Pointers, false);
    SetDepth(0);
}

COpSwapMeasures::COpSwapMeasures(const unsigned* ids, unsigned staffB, unsigned barB,
                                 std::vector<CSystemManager::CMovedSymbol> restore)
    : CScoreAtomOperation(ids, 0), m_nStaffB(staffB), m_nBarB(barB), m_Restore(std::move(restore)) {}

bool COpSwapMeasures::Execute() {
    if (!Names(*this, {plPart, plSystem, plStaff}) || m_nStaffB == 0 || m_nBarB == 0 || !ResolvePath())
        return false;
    CStaff* b = GetPart()->FindStaffByID(m_nStaffB);
    CSystem* barB = GetPart()->FindSystemByID(m_nBarB);
    if (!b || !barB)
        return false;
    m_Moved.clear();
    DoIt(GetStaff(), GetSystem(), b, barB, &m_Moved);
    // Undoing a swap: each name event is back in its measure, before the symbol that followed it there.
    for (const CSystemManager::CMovedSymbol& place : m_Restore) {
        for (CSystem* bar : {GetSystem(), barB}) {
            for (int m = 0; m < bar->GetNumOfMeasures(); ++m) {
                CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(m));
                if (CMeasureChunk* chunk = measure ? measure->FindChunkByID(place.id) : nullptr)
                    measure->MoveChunkBefore(chunk, place.nextId);
            }
        }
    }
    return true;
}

COperation* COpSwapMeasures::CreateInverted() {
    return MakeInverse<COpSwapMeasures>(m_IDs, m_nStaffB, m_nBarB, m_Moved);
}

void COpSwapMeasures::DoIt(CStaff* a, CSystem* barA, CStaff* b, CSystem* barB,
                           std::vector<CSystemManager::CMovedSymbol>* moved) {
    CSystemManager* manager = a && b && barA && barB ? a->GetSystemManager() : nullptr;
    if (!manager)
        return;
    const int posA = manager->FindSystemPosition(barA);
    const int posB = manager->FindSystemPosition(barB);
    if (posA == CSystemManager::kNotFound || posB == CSystemManager::kNotFound)
        return;
    manager->SwapMeasures(a, static_cast<size_t>(posA), b, static_cast<size_t>(posB), moved);
}

} // namespace nv
