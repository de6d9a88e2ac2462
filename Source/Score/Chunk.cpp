/*
 * Keeps a symbol's links to the layout pools and draws the symbol through them. AddRect and
 * AddEditShapePoint store pool indexes together with the pool they came from; the drawing and
 * lookup methods resolve those indexes to records at each use. Removal drops the index first and
 * then touches the pool record only if it is unowned or still this symbol's, since a record can
 * pass to another symbol. Many virtual methods here are neutral defaults that answer false, zero
 * or null, or do nothing.
 */
#include "Source/Score/Chunk.h"

#include "Source/IO/ENFSaver.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"

#include <algorithm>

namespace nv {

CChunk::~CChunk() {
    Shapes* shapes = m_Shapes.Find();
    if (!shapes)
        return;
    // Ends because RemoveRect erases the index before its pool checks, so the list shrinks even
    // when the record is not freed. In a destructor the virtual calls reach this class's versions,
    // not an override.
    while (!shapes->rects.empty())
        RemoveRect(shapes->rects.front(), true);
    while (!shapes->editShapePoints.empty())
        RemoveEditShapePoint(shapes->editShapePoints.front(), true);
}

void CChunk::Load(CENFLoader&) {
    PrepareLoadData();
}

void CChunk::AddEditShapePoint(CRectManager<CEditShapePoint>* pool, int index) {
    Shapes& shapes = m_Shapes.Take();
    shapes.editShapePointPool = pool;
    shapes.editShapePoints.push_back(index);
}

void CChunk::RemoveEditShapePoint(int index, bool free) {
    Shapes* shapes = m_Shapes.Find();
    if (!shapes)
        return;
    std::list<int>& indexes = shapes->editShapePoints;
    if (std::find(indexes.begin(), indexes.end(), index) == indexes.end())
        return;
    indexes.remove(index);
    // Unlike a rectangle record, which is unlinked either way, the handle is left untouched when
    // free is false.
    CRectManager<CEditShapePoint>* pool = shapes->editShapePointPool;
    if (!free || !pool)
        return;
    // A handle that another symbol has taken since is not this symbol's to free.
    const CEditShapePoint* handle = pool->GetAt(index);
    if (handle && (handle->GetSymbol() == this || handle->GetSymbol() == nullptr))
        pool->GiveBack(index);
}

bool CChunk::RealizeMoveTo(CEditShapePoint*, int, int, CScoreOperator*) {
    return false;
}

void CChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>*, std::list<int>&, CStaffRect*) {}

bool CChunk::Remove(CScoreOperator*, CStaffRect*) {
    return false;
}

void CChunk::RemoveRect(int index, bool free) {
    Shapes* shapes = m_Shapes.Find();
    if (!shapes)
        return;
    std::list<int>& indexes = shapes->rects;
    // A second removal of the same index stops here, before the pool is reached.
    if (std::find(indexes.begin(), indexes.end(), index) == indexes.end())
        return;
    indexes.remove(index);
    CRectManager<CStaffRect>* pool = shapes->rectPool;
    if (!pool)
        return;
    CStaffRect* rect = pool->GetAt(index);
    // A record that another symbol has taken since is not this symbol's to unlink or free.
    if (!rect || (rect->GetChunk() != this && rect->GetChunk() != nullptr))
        return;
    // Unlinked even without free; the record is then not given back to the pool but no longer
    // points to this symbol.
    rect->SetChunk(nullptr);
    if (free)
        pool->GiveBack(index);
}

void CChunk::RemoveAllRects() {
    // The records keep their pointer to this symbol, and the stored pool pointer stays set.
    if (Shapes* shapes = m_Shapes.Find())
        shapes->rects.clear();
}

void CChunk::AddRect(CRectManager<CStaffRect>* pool, int index) {
    // One pool pointer serves the whole list and the latest call sets it, so all rectangles held
    // at a time must come from the same pool.
    Shapes& shapes = m_Shapes.Take();
    shapes.rectPool = pool;
    shapes.rects.push_back(index);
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
    const Shapes& shapes = m_Shapes.Get();
    if (!shapes.rectPool || shapes.rects.empty())
        return nullptr;
    return shapes.rectPool->GetAt(shapes.rects.front());
}

void CChunk::DrawAll(CScoreDC* dc, void* activeStaff, unsigned flags, bool print) {
    CRectManager<CStaffRect>* pool = GetRectPool();
    if (!dc || !pool)
        return;
    void* remembered = dc->GetCurrentStaff();
    // Copied: a symbol's drawing may not change its rectangles, but the list must outlive any that does.
    const std::list<int> indexes = m_Shapes.Get().rects;
    for (int index : indexes) {
        CStaffRect* rect = pool->GetAt(index);
        if (!rect)
            continue;
        dc->SetCurrentStaff(rect->GetStaff());
        dc->SetupDrawingPositionForStaff();
        const bool active = !activeStaff || rect->GetStaff() == activeStaff;
        // Flag 8 is forced both ways: flags 1 becomes 9 on the active staff, and flags 9 becomes 1
        // on another.
        Draw(dc, rect, active ? flags | 8u : flags & ~8u, print);
    }
    dc->SetCurrentStaff(remembered);
}

void CChunk::DrawAllOnStaff(void* staff, CScoreDC* dc, void* current, unsigned flags, bool print) {
    CRectManager<CStaffRect>* pool = GetRectPool();
    if (!dc || !pool)
        return;
    void* remembered = dc->GetCurrentStaff();
    // Here the context stays on current for all rectangles and no per-staff position is set up,
    // whereas DrawAll switches to each rectangle's staff.
    dc->SetCurrentStaff(current);
    const std::list<int> indexes = m_Shapes.Get().rects;
    for (int index : indexes) {
        CStaffRect* rect = pool->GetAt(index);
        if (!rect || rect->GetStaff() != staff)
            continue;
        Draw(dc, rect, staff == current ? flags | 8u : flags & ~8u, print);
    }
    dc->SetCurrentStaff(remembered);
}

CStaffRect* CChunk::GetRectForStaff(CENFStaff* staff) const {
    if (!staff)
        return GetSingleStaffRect();
    CRectManager<CStaffRect>* pool = GetRectPool();
    if (!pool)
        return nullptr;
    for (int index : m_Shapes.Get().rects) {
        CStaffRect* rect = pool->GetAt(index);
        if (rect && rect->GetStaff() == staff)
            return rect;
    }
    return nullptr;
}

} // namespace nv
