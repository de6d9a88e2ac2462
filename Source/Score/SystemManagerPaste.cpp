// Pasting the clipboard's copy of a part into another part, bar by bar and row by row, and the repair of the
// clefs at the edges of a range of inserted bars.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/ClipboardData.h"

#include <deque>
#include <utility>

namespace nv {

namespace {

// Rows that take each other's measures when two parts are merged: of one staff type, and both percussion rows or
// neither, both tablature rows or neither.
bool RowsOfOneKind(const CStaff& a, const CStaff& b) {
    return a.GetStaffType() == b.GetStaffType() && a.IsPercussionStaff() == b.IsPercussionStaff() &&
           a.IsTabulature() == b.IsTabulature();
}

using RowPairs = std::deque<std::pair<CStaff*, CStaff*>>;

// The rows of both parts paired from the top (or the bottom), in top-to-bottom order; a row without a partner is
// paired with null. Where the rows at one place differ, the pair of this part's row stands on the side the walk
// came from.
RowPairs PairRows(const std::vector<CStaff*>& mine, const std::vector<CStaff*>& theirs, bool fromBottom) {
    RowPairs pairs;
    const size_t common = std::min(mine.size(), theirs.size());
    for (size_t k = 0; k < common; ++k) {
        CStaff* a = mine[fromBottom ? mine.size() - 1 - k : k];
        CStaff* b = theirs[fromBottom ? theirs.size() - 1 - k : k];
        const bool same = a && b && RowsOfOneKind(*a, *b);
        if (!fromBottom) {
            pairs.emplace_back(a, same ? b : nullptr);
            if (!same)
                pairs.emplace_back(nullptr, b);
        } else {
            pairs.emplace_front(a, same ? b : nullptr);
            if (!same)
                pairs.emplace_front(nullptr, b);
        }
    }
    for (size_t k = common; k < mine.size(); ++k) {
        if (fromBottom)
            pairs.emplace_front(mine[mine.size() - 1 - k], nullptr);
        else
            pairs.emplace_back(mine[k], nullptr);
    }
    for (size_t k = common; k < theirs.size(); ++k) {
        if (fromBottom)
            pairs.emplace_front(nullptr, theirs[theirs.size() - 1 - k]);
        else
            pairs.emplace_back(nullptr, theirs[k]);
    }
    return pairs;
}

} // namespace

void CSystemManager::PasteCopyOfSelf(CSystemManager* target, unsigned long position, CScoreOperator* op,
                                     CPasteAssociationsMap* map, ClipboardData* data) {
    if (!target)
        return;
    // Every pasted dynamic mark would set the dynamics up along its whole row again: they are set up once, when
    // the paste is done. The clefs in force are read while the bars go in, so they keep their own follow-up.
    const CStaff::CDeferredRowSetup dynamics(false);
    CStaff::CPastedBarsSetup clefs(target);
    unsigned long running = position;
    CSystem* firstPasted = nullptr;
    CSystem* lastPasted = nullptr;
    for (CSystem* bar : m_Systems) {
        if (!bar)
            continue;
        // The bar goes in at running, after those pasted before it.
        clefs.Extend(static_cast<int>(position), static_cast<int>(running));
        CSystem* pasted = bar->PasteCopyOfSelfToSystemManager(target, running, op, map, data);
        if (!firstPasted)
            firstPasted = pasted;
        lastPasted = pasted;
    }

    // Inserted bars must neither repeat the clef in force before them nor change the clef after them. That reads
    // the clefs in force over the pasted bars and the bar after them (at running now).
    if (data && data->m_bInsert && firstPasted && lastPasted) {
        clefs.Extend(static_cast<int>(position), static_cast<int>(running));
        clefs.Settle();
        for (int r = 0; r < firstPasted->GetNumOfMeasures(); ++r)
            SetupClefsAfterPasteInsert(op, firstPasted->GetMeasureRef(static_cast<unsigned>(r)),
                                       lastPasted->GetMeasureRef(static_cast<unsigned>(r)));
    }
    clefs.Finish();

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

void CSystemManager::AddDataFromSystemManager(CSystemManager* other, bool fromBottom) {
    if (!other || other == this)
        return;
    RowPairs pairs = PairRows(m_Staffs, other->m_Staffs, fromBottom);
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].first || !pairs[i].second)
            continue;
        pairs[i].first = InsertNewStaff(0u, pairs[i].second->GetStaffType(), i);
        if (pairs[i].first)
            pairs[i].first->CreateEmptyMeasures();
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].second || !pairs[i].first)
            continue;
        pairs[i].second = other->InsertNewStaff(0u, pairs[i].first->GetStaffType(), i);
        if (pairs[i].second)
            pairs[i].second->CreateEmptyMeasures();
    }

    CSystem* last = GetLastSystem();
    CSystem* appended = other->GetFirstSystem();
    CBarlineChunk* seam = last ? last->GetEndBarline() : nullptr;
    CBarlineChunk* opening = appended ? appended->GetBeginBarline() : nullptr;
    const size_t firstNew = m_Systems.size();
    for (CSystem*& bar : other->m_Systems) {
        if (bar)
            bar->SetSystemManager(this);
        m_Systems.push_back(bar);
        bar = nullptr;
    }
    other->m_Systems.clear();
    IndexSystemsFrom(firstNew);
    ForgetSystemIDs();

    // One barline between the two parts: this part's closing one, with the data of other's opening one.
    if (seam && opening && seam != opening) {
        seam->AddDataFromBarline(opening);
        opening->RemoveSelfFromSystem(appended, nullptr);
        seam->InsertSelfToSystem(appended, true);
    }
    for (CSystem* bar : m_Systems)
        if (bar && bar->GetEndBarline())
            bar->GetEndBarline()->SetPart(m_pPart);
    RenumberBarlines();
    for (const auto& [mine, theirs] : pairs)
        if (mine && theirs)
            mine->AddDataFromStaff(theirs);
}

void CSystemManager::SetupRecogPosInMeasures(int pageOffset) {
    for (CSystem* bar : m_Systems)
        if (bar)
            bar->SetupRecogPosInMeasures(pageOffset);
}

} // namespace nv
