// The structure commands of the editing context: bars added or removed line by line, staff rows and ossia
// staves added or removed, parts deleted. Each is one undo step; afterwards the voices of the part's first bar
// are put in order again, because a row added or taken away changes which measure holds which voice.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/OssiaChunk.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>

namespace nv {

namespace {

constexpr unsigned kInsertSystemBelowName = 44001;
constexpr unsigned kInsertSystemAboveName = 44002;
constexpr unsigned kRemoveSystemName = 44003;
constexpr unsigned kInsertStaffAboveName = 44005;
constexpr unsigned kInsertStaffBelowName = 44006;
constexpr unsigned kInsertOssiaBelowName = 44138; // the ossia above is one less
constexpr unsigned kRemoveOssiaName = 44139;
// A new staff row that no ossia neighbour decides the place of.
constexpr int kAnyStaffPlace = 2147483647;
// An ossia over a whole measure ends at its far edge.
constexpr int kWholeMeasureEnd = 0x8000;

// Layout units of a point in view pixels at the zoom (percent).
CPoint UnzoomedStructurePoint(const CPoint& point, double zoom) {
    if (zoom <= 0)
        return point;
    return CPoint(static_cast<int>(point.x * 100 / zoom), static_cast<int>(point.y * 100 / zoom));
}

} // namespace

void CScoreContext::ReorderFirstBarVoices() {
    if (!m_pCurrentPart || !m_pCurrentPart->GetSystemManager())
        return;
    for (CMeasure* measure = m_pCurrentPart->GetSystemManager()->GetFirstMeasure(false); measure;
         measure = measure->GetDownMeasure(false))
        measure->ReorderVoices(m_pOperator, false, false);
}

void CScoreContext::InsertSystem(bool below) {
    CheckLayout();
    if (!m_pCurrentPart || !m_pCurrentLine || !m_pOperator)
        return;
    CSystemManager* manager = m_pCurrentPart->GetSystemManager();
    CSystem* model = below ? m_pCurrentLine->GetLastSystem() : m_pCurrentLine->GetFirstSystem();
    if (!manager || !model)
        return;
    const int position = model->GetPosition();
    if (position < 0)
        return;
    m_pOperator->BeginOperation(below ? kInsertSystemBelowName : kInsertSystemAboveName);
    CSystem* bar = manager->InsertNewSystem(m_pOperator, static_cast<size_t>(position + (below ? 1 : 0)), !below);
    if (bar) {
        model->CopyPropertiesTo(bar, m_pOperator, true, false);
        // The signatures that opened the line open it again from the new first bar.
        if (!below)
            model->MoveSignaturesTo(m_pOperator, bar);
        const int width = m_pCurrentPage ? m_pCurrentPage->GetInsideWidth() : 0;
        m_pOperator->ExecuteAtom(new COpSystemResize(bar, width));
        ReorderFirstBarVoices();
    }
    m_pOperator->FinishOperation();
}

void CScoreContext::InsertSystemBelow() {
    InsertSystem(true);
}

void CScoreContext::InsertSystemAbove() {
    InsertSystem(false);
}

void CScoreContext::RemoveSystem() {
    CheckLayout();
    if (!m_pCurrentPart || !m_pCurrentLine || !m_pOperator || !m_pCurrentPart->GetSystemManager())
        return;
    CSystemManager* manager = m_pCurrentPart->GetSystemManager();
    CSystem* bar = m_pCurrentLine->GetFirstSystem();
    CSystem* last = m_pCurrentLine->GetLastSystem();
    m_pOperator->BeginOperation(kRemoveSystemName);
    while (bar) {
        CSystem* next = bar->GetNextSystem();
        // A part keeps its last bar: removing its only line empties that bar instead.
        if (manager->GetNumOfSystems() == 1) {
            bar->RemoveContents(m_pOperator);
            break;
        }
        if (manager->GetNumOfSystems() < 2)
            break;
        const bool wasLast = bar == last;
        bar->Remove(m_pOperator);
        if (wasLast)
            break;
        bar = next;
    }
    ReorderFirstBarVoices();
    m_pOperator->FinishOperation();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
}

void CScoreContext::RemoveStaff() {
    CheckLayout();
    if (!m_pCurrentStaff || !m_pCurrentPart || !m_pOperator)
        return;
    m_pCurrentStaff->Remove(m_pOperator);
    m_pCurrentPart->RearrangePages();
    CheckLayout();
}

bool CScoreContext::CanRemoveStaff() {
    CheckLayout();
    return m_pCurrentLine && m_pCurrentLine->GetNumENFNoOssiaStaffs() > 1;
}

void CScoreContext::InsertStaff(bool below) {
    CheckLayout();
    if (!m_pCurrentLine || !m_pCurrentStaff || !m_pCurrentPart || !m_pOperator)
        return;
    m_pOperator->BeginOperation(below ? kInsertStaffBelowName : kInsertStaffAboveName);
    m_pCurrentLine->AddStaff(m_pOperator, m_pCurrentStaff, below, stNormal, kAnyStaffPlace);
    ReorderFirstBarVoices();
    m_pOperator->FinishOperation();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
}

void CScoreContext::InsertStaffAbove() {
    InsertStaff(false);
}

void CScoreContext::InsertStaffBelow() {
    InsertStaff(true);
}

bool CScoreContext::CanRemoveOssia() {
    CheckLayout();
    return m_pCurrentStaff && m_pCurrentStaff->IsOssia();
}

CPoint CScoreContext::FindStaffForStructurePoint(const CPoint& point) {
    const CPoint unzoomed = UnzoomedStructurePoint(point, m_DC.GetZoom());
    CPoint page = unzoomed;
    const int found = m_DC.FindPageForPoint(page);
    if (found >= 0 && found != m_nPageIndex && m_pScore && found < static_cast<int>(m_pScore->GetPages().size())) {
        m_nPageIndex = found;
        ForceLayout();
    }
    FindActiveOnPage(MakePoint(point), false, 0);
    return unzoomed;
}

void CScoreContext::InsertOssia(CPoint point, bool above) {
    const CPoint unzoomed = FindStaffForStructurePoint(point);
    if (!m_pCurrentStaff || !m_pOperator)
        return;
    CMeasure* found = nullptr;
    int local = 0;
    if (!m_pCurrentStaff->FindMeasureForScreenX(unzoomed.x, found, local, false) || !found || !found->GetSystem())
        return;
    CheckLayout();
    CENFStaff* row = m_pCurrentStaff;
    CENFSystem* line = row->GetLine();
    if (!line)
        return;
    const int barIndex = found->GetSystem()->GetIndex();
    m_pOperator->BeginOperation(kInsertOssiaBelowName - (above ? 1 : 0));
    // From an ossia row the new staff takes that row's kind, wherever it goes.
    STAFF_TYPE type = above ? stOssiaTop : stOssiaBottom;
    if (row->IsOssia() && row->GetStaff())
        type = row->GetStaff()->GetStaffType();
    CStaff* staff = line->AddStaff(m_pOperator, row, !above, type, unzoomed.x - row->GetRect().left);
    CMeasure* measure = staff ? staff->GetMeasureRef(barIndex) : nullptr;
    if (measure) {
        COssiaChunkData::Create(m_pOperator, measure, 0, measure, kWholeMeasureEnd);
        if (!measure->IsVisible())
            measure->Show(m_pOperator, true);
    }
    m_pOperator->FinishOperation();
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

void CScoreContext::RemoveOssia(CPoint point) {
    CheckLayout();
    const CPoint unzoomed = FindStaffForStructurePoint(point);
    if (!m_pCurrentStaff || !m_pCurrentStaff->IsOssia() || !m_pOperator)
        return;
    CStaff* staff = m_pCurrentStaff->GetStaff();
    const int id = m_pCurrentStaff->IsPointInOssia(unzoomed.x - m_pCurrentStaff->GetRect().left);
    auto* ossia =
        staff && id ? dynamic_cast<COssiaChunkData*>(staff->FindLongChunkByID(static_cast<unsigned>(id))) : nullptr;
    if (!ossia)
        return;
    m_pOperator->BeginOperation(kRemoveOssiaName);
    ossia->Remove(m_pOperator, nullptr);
    // The last ossia of the row takes the row with it.
    if (!staff->ManageOssiaStaff(m_pOperator))
        staff->Remove(m_pOperator);
    m_pOperator->FinishOperation();
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

bool CScoreContext::CanDeletePart() const {
    return m_pScore && m_pScore->GetNumOfParts() > 1;
}

void CScoreContext::DeletePart() {
    CheckLayout();
    if (!CanDeletePart() || !m_pCurrentPart || !m_pOperator)
        return;
    const int number = m_nPartIndex;
    m_pScore->DeletePart(m_pCurrentPart, m_pOperator);
    // The part before the deleted one, or the new first part.
    const int index = std::clamp(number - 1, 0, m_pScore->GetNumOfParts() - 1);
    m_pCurrentPart = m_pScore->GetPart(index);
    m_nPartIndex = index;
    m_pCurrentPage = m_pCurrentPart ? m_pCurrentPart->GetFirstPage() : nullptr;
    m_nPageIndex = m_pCurrentPage ? std::max(m_pScore->GetPageNum(m_pCurrentPage), 0) : 0;
    m_nLineIndex = 0;
    ForceLayout();
    ShowCurrentSystem(0, nullptr);
}

} // namespace nv
