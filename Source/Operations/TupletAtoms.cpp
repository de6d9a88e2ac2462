#include "Source/Operations/TupletAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/Staff.h"
#include "Source/Score/TupletChunk.h"

#include <algorithm>

namespace nv {

namespace {

using atompath::CopyPath;

void SetTupletPath(CScoreAtomOperation& atom, CTupletChunkData* tuplet, unsigned* ids, void** pointers) {
    atom.SetStaff(tuplet->GetStaff(), ids, pointers);
    atom.SetID(CScoreAtomOperation::plChunk, tuplet->GetID());
    atom.SetDepth(0);
}

CTupletChunkData* ResolveTuplet(CScoreAtomOperation& atom) {
    if (atom.GetID(CScoreAtomOperation::plPart) == 0 || atom.GetID(CScoreAtomOperation::plStaff) == 0 ||
        !atom.ResolvePath())
        return nullptr;
    return dynamic_cast<CTupletChunkData*>(
        atom.GetStaff()->FindLongChunkByID(atom.GetID(CScoreAtomOperation::plChunk)));
}

} // namespace

// --- COpTupletParam ---

COpTupletParam::COpTupletParam(CTupletChunkData* tuplet, int param, int value)
    : m_nParam(param), m_nOldValue(tuplet->GetParam(param)), m_nNewValue(value) {
    SetTupletPath(*this, tuplet, m_IDs, m_Pointers);
}

COpTupletParam::COpTupletParam(const unsigned* ids, int param, int oldValue, int newValue)
    : CScoreAtomOperation(ids, 0), m_nParam(param), m_nOldValue(oldValue), m_nNewValue(newValue) {}

bool COpTupletParam::Execute() {
    CTupletChunkData* tuplet = ResolveTuplet(*this);
    if (!tuplet)
        return false;
    DoIt(tuplet, m_nParam, m_nNewValue);
    return true;
}

COperation* COpTupletParam::CreateInverted() {
    return MakeInverse<COpTupletParam>(m_IDs, m_nParam, m_nNewValue, m_nOldValue);
}

void COpTupletParam::DoIt(CTupletChunkData* tuplet, int param, int value) {
    if (tuplet)
        tuplet->SetParamDirect(param, value);
}

// --- COpTupletSetData ---

COpTupletSetData::COpTupletSetData(CTupletChunkData* tuplet, int actual, int normal, const char* text)
    : m_nOldActual(tuplet->GetActual()), m_nNewActual(actual), m_nOldNormal(tuplet->GetNormal()), m_nNewNormal(normal),
      m_strOldText(tuplet->GetText()), m_strNewText(text ? text : "") {
    SetTupletPath(*this, tuplet, m_IDs, m_Pointers);
}

COpTupletSetData::COpTupletSetData(const unsigned* ids, int oldActual, int newActual, int oldNormal, int newNormal,
                                   const std::string& oldText, const std::string& newText)
    : CScoreAtomOperation(ids, 0), m_nOldActual(oldActual), m_nNewActual(newActual), m_nOldNormal(oldNormal),
      m_nNewNormal(newNormal), m_strOldText(oldText), m_strNewText(newText) {}

bool COpTupletSetData::Execute() {
    CTupletChunkData* tuplet = ResolveTuplet(*this);
    return tuplet && tuplet->SetData(m_nNewActual, m_nNewNormal, m_strNewText.c_str());
}

COperation* COpTupletSetData::CreateInverted() {
    return MakeInverse<COpTupletSetData>(m_IDs, m_nNewActual, m_nOldActual, m_nNewNormal, m_nOldNormal, m_strNewText,
                                         m_strOldText);
}

} // namespace nv
