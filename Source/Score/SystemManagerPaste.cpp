// Pasting the clipboard's copy of a part into another part, bar by bar and row by row, and the repair of the
// clefs at the edges of a range of inserted bars.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/ClipboardData.h"

namespace nv {

void CSystemManager::PasteCopyOfSelf(CSystemManager* target, unsigned long position, CScoreOperator* op,
                                     CPasteAssociationsMap* map, ClipboardData* data) {
    if (!target)
        return;
    unsigned long running = position;
    CSystem* firstPasted = nullptr;
    CSystem* lastPasted = nullptr;
    for (CSystem* bar : m_Systems) {
        if (!bar)
            continue;
        CSystem* pasted = bar->PasteCopyOfSelfToSystemManager(target, running, op, map, data);
        if (!firstPasted)
            firstPasted = pasted;
        lastPasted = pasted;
    }

    // Inserted bars must neither repeat the clef in force before them nor change the clef after them.
    if (data && data->m_bInsert && firstPasted && lastPasted) {
        for (int r = 0; r < firstPasted->GetNumOfMeasures(); ++r)
            SetupClefsAfterPasteInsert(op, firstPasted->GetMeasureRef(static_cast<unsigned>(r)),
                                       lastPasted->GetMeasureRef(static_cast<unsigned>(r)));
    }

    // The spanning symbols last: they find the pasted notes and measures of their ends through the map.
    if (map) {
        for (CStaff* staff : m_Staffs) {
            CScoreObject* mapped = staff ? map->find(staff->GetID()) : nullptr;
            if (!mapped || mapped->GetTag() != CStaff::kTag)
                continue;
            staff->PasteCopyOfSelfToStaff(static_cast<CStaff*>(mapped), op, map, nullptr, nullptr,
                                          static_cast<int>(position), 0, true);
        }
    }
    if (target->GetPart())
        target->GetPart()->CorrectBracketing(op);
}

void CSystemManager::SetupClefsAfterPasteInsert(CScoreOperator* op, CMeasure* first, CMeasure* last) {
    if (!first || !last)
        return;
    CMeasure* before = first->GetPrevMeasure();
    CMeasure* after = last->GetNextMeasure();
    CClefChunk* inForce = before ? before->GetEndingClef() : nullptr;
    if (!inForce)
        return;

    CClefChunk* opening = first->GetBeginingClef();
    if (opening && opening != inForce && opening->GetClefType() == inForce->GetClefType()) {
        opening->Remove(op, nullptr);
        first->SetBeginingClefDirect(inForce);
    }

    CClefChunk* governing = after ? after->GetBeginingClef() : nullptr;
    if (!governing || governing != last->GetEndingClef() || governing->GetClefType() == inForce->GetClefType())
        return;
    // The id comes from the target document's generator (the operator's): ids must stay unique there, and the
    // clipboard's own generator knows nothing of them.
    const unsigned id = op ? op->GetNewID() : GetIDGen().GetNewID();
    CClefChunk* restored = CClefChunk::InsertClef(op, after, 0, id);
    if (!restored)
        return;
    restored->SetHidden(op, false);
    restored->SetClefType(op, inForce->GetClefType());
}

void CSystemManager::SetupClefsAfterPasteInsert(CScoreOperator* op, CSystem* first, CSystem* last) {
    if (!first || !last)
        return;
    for (int r = 0; r < first->GetNumOfMeasures(); ++r)
        SetupClefsAfterPasteInsert(op, first->GetMeasureRef(static_cast<unsigned>(r)),
                                   last->GetMeasureRef(static_cast<unsigned>(r)));
}

void CSystemManager::RemoveIncompleteSymbols(CScoreOperator* op) {
    for (CSystem* bar : m_Systems)
        if (bar)
            bar->RemoveIncompleteSymbols(op);
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->RemoveIncompleteSymbols(op);
}

} // namespace nv
