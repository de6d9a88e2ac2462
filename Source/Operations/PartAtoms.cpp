#include "Source/Operations/PartAtoms.h"

#include "Source/Score/Part.h"
#include "Source/Score/Score.h"

#include <algorithm>

namespace nv {

// --- COpPartIns ---

COpPartIns::COpPartIns(CScore* score, int index, unsigned partID, const unsigned* structureIDs)
    : COpPartIns(index, partID, structureIDs) {
    SetScore(score);
}

COpPartIns::COpPartIns(int index, unsigned partID, const unsigned* structureIDs) : m_nIndex(index), m_nPartID(partID) {
    std::copy(structureIDs, structureIDs + kStructureIDs, m_StructureIDs);
    SetDepth(0);
}

bool COpPartIns::Execute() {
    if (!GetScore() || GetScore()->FindPartByID(m_nPartID))
        return false;
    DoIt(GetScore(), m_nIndex, m_nPartID, m_StructureIDs);
    return true;
}

COperation* COpPartIns::CreateInverted() {
    return MakeInverse<COpPartDel>(m_nIndex, m_nPartID, m_StructureIDs);
}

void COpPartIns::DoIt(CScore* score, int index, unsigned partID, const unsigned* structureIDs) {
    if (score)
        score->InsertPart(index, partID, structureIDs[0], structureIDs[1], structureIDs[2], structureIDs[3],
                          structureIDs[4]);
}

// --- COpPartDel ---

COpPartDel::COpPartDel(int index, unsigned partID, const unsigned* structureIDs) : m_nIndex(index), m_nPartID(partID) {
    std::copy(structureIDs, structureIDs + COpPartIns::kStructureIDs, m_StructureIDs);
    SetDepth(0);
}

bool COpPartDel::Execute() {
    CPart* part = GetScore() ? GetScore()->GetPart(m_nIndex) : nullptr;
    if (!part || part->GetID() != m_nPartID)
        return false;
    DoIt(GetScore(), m_nIndex);
    return true;
}

COperation* COpPartDel::CreateInverted() {
    return MakeInverse<COpPartIns>(m_nIndex, m_nPartID, m_StructureIDs);
}

void COpPartDel::DoIt(CScore* score, int index) {
    if (score)
        score->DeletePart(index);
}

// --- COpPartPageTemplates ---

COpPartPageTemplates::COpPartPageTemplates(CPart* part, const CPageInfoManager& templates) : m_New(templates) {
    if (part)
        m_Old = part->GetPageTemplates();
    SetPart(part, m_IDs, m_Pointers);
    SetDepth(0);
}

COpPartPageTemplates::COpPartPageTemplates(const unsigned* ids, const CPageInfoManager& newTemplates,
                                           const CPageInfoManager& oldTemplates)
    : m_New(newTemplates), m_Old(oldTemplates) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpPartPageTemplates::Execute() {
    if (GetID(plPart) == 0 || !ResolvePath() || !GetPart())
        return false;
    DoIt(GetPart(), m_New);
    return true;
}

COperation* COpPartPageTemplates::CreateInverted() {
    return MakeInverse<COpPartPageTemplates>(m_IDs, m_Old, m_New);
}

void COpPartPageTemplates::DoIt(CPart* part, const CPageInfoManager& templates) {
    if (!part)
        return;
    part->GetPageTemplates() = templates;
    part->InvalidateContexts();
}

} // namespace nv
