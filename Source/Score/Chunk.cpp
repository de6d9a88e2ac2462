#include "Source/Score/Chunk.h"

#include "Source/IO/ENFSaver.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"

#include <algorithm>

namespace nv {

CChunk::~CChunk() {
    while (!m_lstRects.empty())
        RemoveRect(m_lstRects.front(), true);
    while (!m_lstEditShapePoints.empty())
        RemoveEditShapePoint(m_lstEditShapePoints.front(), true);
}

void CChunk::Load(CENFLoader&) {
    PrepareLoadData();
}

void CChunk::AddEditShapePoint(CRectManager<CEditShapePoint>* pool, int index) {
    m_pEditShapePointPool = pool;
    m_lstEditShapePoints.push_back(index);
}

void CChunk::RemoveEditShapePoint(int index, bool free) {
    if (std::find(m_lstEditShapePoints.begin(), m_lstEditShapePoints.end(), index) == m_lstEditShapePoints.end())
        return;
    m_lstEditShapePoints.remove(index);
    if (!free || !m_pEditShapePointPool)
        return;
    // A handle that another symbol has taken since is not this symbol's to free.
    const CEditShapePoint* handle = m_pEditShapePointPool->GetAt(index);
    if (handle && (handle->GetSymbol() == this || handle->GetSymbol() == nullptr))
        m_pEditShapePointPool->GiveBack(index);
}

bool CChunk::RealizeMoveTo(CEditShapePoint*, int, int, CScoreOperator*) {
    return false;
}

void CChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>*, std::list<int>&, CStaffRect*) {}

bool CChunk::Remove(CScoreOperator*, CStaffRect*) {
    return false;
}

void CChunk::RemoveRect(int index, bool free) {
    if (std::find(m_lstRects.begin(), m_lstRects.end(), index) == m_lstRects.end())
        return;
    m_lstRects.remove(index);
    if (!m_pRectPool)
        return;
    CStaffRect* rect = m_pRectPool->GetAt(index);
    // A record that another symbol has taken since is not this symbol's to unlink or free.
    if (!rect || (rect->GetChunk() != this && rect->GetChunk() != nullptr))
        return;
    rect->SetChunk(nullptr);
    if (free)
        m_pRectPool->GiveBack(index);
}

void CChunk::RemoveAllRects() {
    m_lstRects.clear();
}

void CChunk::AddRect(CRectManager<CStaffRect>* pool, int index) {
    m_pRectPool = pool;
    m_lstRects.push_back(index);
}

void CChunk::ChangeVoice(CScoreOperator*, int) {}

CChunk* CChunk::FindSubChunkByID(unsigned) {
    return nullptr;
}

bool CChunk::IsOperationRealizable(CStaffRect*, unsigned, int, int) {
    return false;
}

int CChunk::GetSubCommand1(CStaffRect*) {
    return 0;
}
int CChunk::GetSubCommand2(CStaffRect*) {
    return 0;
}
int CChunk::GetSubCommand3(CStaffRect*) {
    return 0;
}
int CChunk::GetSubCommand4(CStaffRect*) {
    return 0;
}

void CChunk::Save(CENFSaver& saver, bool selectedOnly) {
    saver.StartObject(GetTag(), GetID());
    SaveContents(saver, selectedOnly);
    saver.FinishObject();
    SaveSubChunks(saver, selectedOnly);
}

void CChunk::SaveSubChunks(CENFSaver&, bool) {}

void CChunk::PrepareLoadData() {
    GetLoadIDLists().resize(3);
}

void CChunk::SaveContents(CENFSaver&, bool) {}

CStaffRect* CChunk::GetSingleStaffRect() const {
    if (m_lstRects.empty() || !m_pRectPool)
        return nullptr;
    return m_pRectPool->GetAt(m_lstRects.front());
}

void CChunk::DrawAll(CScoreDC* dc, void* activeStaff, unsigned flags, bool print) {
    if (!dc || !m_pRectPool)
        return;
    void* remembered = dc->GetCurrentStaff();
    // Copied: a symbol's drawing may not change its rectangles, but the list must outlive any that does.
    const std::list<int> indexes = m_lstRects;
    for (int index : indexes) {
        CStaffRect* rect = m_pRectPool->GetAt(index);
        if (!rect)
            continue;
        dc->SetCurrentStaff(rect->GetStaff());
        dc->SetupDrawingPositionForStaff();
        const bool active = !activeStaff || rect->GetStaff() == activeStaff;
        Draw(dc, rect, active ? flags | 8u : flags & ~8u, print);
    }
    dc->SetCurrentStaff(remembered);
}

void CChunk::DrawAllOnStaff(void* staff, CScoreDC* dc, void* current, unsigned flags, bool print) {
    if (!dc || !m_pRectPool)
        return;
    void* remembered = dc->GetCurrentStaff();
    dc->SetCurrentStaff(current);
    const std::list<int> indexes = m_lstRects;
    for (int index : indexes) {
        CStaffRect* rect = m_pRectPool->GetAt(index);
        if (!rect || rect->GetStaff() != staff)
            continue;
        Draw(dc, rect, staff == current ? flags | 8u : flags & ~8u, print);
    }
    dc->SetCurrentStaff(remembered);
}

CStaffRect* CChunk::GetRectForStaff(CENFStaff* staff) const {
    if (!staff)
        return GetSingleStaffRect();
    if (!m_pRectPool)
        return nullptr;
    for (int index : m_lstRects) {
        CStaffRect* rect = m_pRectPool->GetAt(index);
        if (rect && rect->GetStaff() == staff)
            return rect;
    }
    return nullptr;
}

} // namespace nv
