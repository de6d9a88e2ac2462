// The current position of the editing context: queries, moves from line to line, page to page and part to
// part, Go To, and scrolling the view so that the current line or staff row shows.
#include "Source/Mac/MacMFC/ScrView.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"

#include <climits>

namespace nv {

namespace {

// The zoom is a percentage and the cast cuts off the fraction towards zero: 15 at 150 gives 22,
// not 22.5.
int Scaled(int v, double zoom) {
    return static_cast<int>(v * zoom / 100);
}

} // namespace

// ---- Queries

CPoint CScoreContext::GetCurrentPagePos() {
    CheckLayout();
    return m_DC.GetPagePos(m_nPageIndex);
}

// CheckLayout runs before the page pointer is read. With no current page the size is empty rather
// than an error.
CSize CScoreContext::GetCurrentPageDimension() {
    CheckLayout();
    return m_pCurrentPage ? m_pCurrentPage->GetDimensions() : CSize(0, 0);
}

CString CScoreContext::GetCurrentPageTemplateName() {
    CheckLayout();
    return m_pCurrentPage ? m_pCurrentPage->GetTemplateName() : CString("?");
}

CString CScoreContext::GetCurrentPageTemplateSizeDescription() {
    CheckLayout();
    return m_pCurrentPage ? m_pCurrentPage->GetTemplateSizeDescription() : CString("?");
}

int CScoreContext::GetNumberOfPartsInScore() const {
    return m_pScore ? m_pScore->GetNumOfParts() : 0;
}

// The index is zero-based and counts inside the current part, unlike m_nPageIndex, which runs
// through the whole score. It is also 0 when there is no part or page, so 0 alone does not prove
// that a first page exists.
int CScoreContext::GetCurrentPageIndexInPart() {
    CheckLayout();
    return m_pCurrentPart && m_pCurrentPage ? m_pCurrentPart->GetNumOfPage(m_pCurrentPage) : 0;
}

int CScoreContext::GetNumberOfPagesInPart() {
    CheckLayout();
    return m_pCurrentPart ? m_pCurrentPart->GetNumberOfPages() : 0;
}

CPoint CScoreContext::GetCurrentPageOrigin(bool zoomed) {
    if (!CheckLayout())
        return CPoint(0, 0);
    return zoomed ? m_DC.GetPageZoomedOrigin(m_nPageIndex) : m_DC.GetPageOrigin(m_nPageIndex);
}

bool CScoreContext::HasNextPart() {
    CheckLayout();
    return m_nPartIndex < GetNumberOfPartsInScore() - 1;
}

bool CScoreContext::HasPrevPart() {
    CheckLayout();
    return m_nPartIndex > 0;
}

// A following part counts as a next page, because the score-wide page index simply runs on into
// it. On the last page of part 1 of 2 the answer is therefore still true.
bool CScoreContext::HasNextPage() {
    if (HasNextPart())
        return true;
    return GetCurrentPageIndexInPart() < GetNumberOfPagesInPart() - 1;
}

bool CScoreContext::HasPrevPage() {
    if (HasPrevPart())
        return true;
    return GetCurrentPageIndexInPart() > 0;
}

// The first test goes through HasNextPart, which checks the layout, so the page and line pointers
// are read only after that. They matter only on the last page of the last part.
bool CScoreContext::HasNextSystem() {
    if (HasNextPart() || GetCurrentPageIndexInPart() < GetNumberOfPagesInPart() - 1)
        return true;
    return m_pCurrentPage && m_pCurrentLine && !m_pCurrentPage->IsLast(m_pCurrentLine);
}

bool CScoreContext::HasPrevSystem() {
    if (HasPrevPart() || GetCurrentPageIndexInPart() > 0)
        return true;
    return m_pCurrentPage && m_pCurrentLine && !m_pCurrentPage->IsFirst(m_pCurrentLine);
}

bool CScoreContext::IsInPrintPreview() const {
    return m_pView && m_pView->IsInPrintPreview();
}

bool CScoreContext::IsInNudgeMode() const {
    // Mode() is a set of bits, so each of these queries tests its own mask instead of comparing
    // the whole value.
    return (Mode() & CEMFPalettes::kEditShape) != 0;
}

bool CScoreContext::IsInHiddenSymbolsMode() const {
    return (Mode() & CEMFPalettes::kHiddenSymbols) != 0;
}

bool CScoreContext::IsInPropertiesMode() const {
    return (Mode() & CEMFPalettes::kArrow) != 0;
}

// The order of the tests decides the result. Printing or output drawing makes every row active,
// before anything on screen is considered. A locked active staff rules out the other rows even
// when the highlight setting is off.
bool CScoreContext::DrawStaffAsActive(const CENFStaff* row) const {
    if (IsInPrintPreview() || m_bOutputDrawing)
        return true;
    if (IsGrCtVisible())
        return false;
    if (CEMFPalettes::GetInstance()->IsActiveStaffLocked() && row != m_pCurrentStaff)
        return false;
    IPropertiesOwner* settings = CGProperties::getInstance();
    if (!settings || !settings->GetPropertyValue_bool(kShowActiveStaffSetting))
        return true;
    // The pages refresh the context's layout before they ask.
    if (m_bLineHighlight)
        return row && row->GetLine() == m_pCurrentLine;
    // In hand or zoom mode every row that gets this far is drawn as active; in other modes only
    // the current one is.
    return (Mode() & (CEMFPalettes::kHand | CEMFPalettes::kZoom)) != 0 || row == m_pCurrentStaff;
}

// ---- Moves

void CScoreContext::ChangeToNextSystem() {
    CheckLayout();
    if (!m_pCurrentPage || !m_pCurrentLine || !HasNextSystem())
        return;
    // Moves change only the indexes. ForceLayout and the layout check in ShowCurrentSystem must
    // follow before the pointers are used again. Past a page's last line, the next page may belong
    // to the next part.
    if (m_pCurrentPage->IsLast(m_pCurrentLine)) {
        ++m_nPageIndex;
        m_nLineIndex = 0;
    } else {
        ++m_nLineIndex;
    }
    ForceLayout();
    ShowCurrentSystem(0, nullptr);
}

void CScoreContext::ChangeToPrevSystem() {
    CheckLayout();
    if (!m_pCurrentPage || !m_pCurrentLine || !HasPrevSystem())
        return;
    if (m_pCurrentPage->IsFirst(m_pCurrentLine)) {
        --m_nPageIndex;
        // The line count of the previous page is not at hand here, so INT_MAX stands for its last
        // line and relies on the layout to bring it down to a real index.
        m_nLineIndex = INT_MAX;
    } else {
        --m_nLineIndex;
    }
    ForceLayout();
    ShowCurrentSystem(0, nullptr);
}

void CScoreContext::ChangeToNextPage() {
    CheckLayout();
    if (!HasNextPage())
        return;
    ++m_nPageIndex;
    m_nLineIndex = 0;
    ForceLayout();
    ShowCurrentSystem(0, nullptr);
}

void CScoreContext::ChangeToPrevPage() {
    CheckLayout();
    if (!HasPrevPage())
        return;
    --m_nPageIndex;
    // Paging back starts at the top line of the page, whereas ChangeToPrevSystem enters a page at
    // its bottom line.
    m_nLineIndex = 0;
    ForceLayout();
    ShowCurrentSystem(0, nullptr);
}

void CScoreContext::ChangeToNextPart() {
    CheckLayout();
    if (!HasNextPart() || !m_pCurrentPart || !m_pCurrentPart->GetLastPage())
        return;
    // The score-wide number of the part's last page plus one is the next part's first page: if
    // this part ends at index 5, the move goes to 6.
    m_nPageIndex = m_pScore->GetPageNum(m_pCurrentPart->GetLastPage()) + 1;
    m_nLineIndex = 0;
    ForceLayout();
    ShowCurrentSystem(0, nullptr);
}

void CScoreContext::ChangeToPrevPart() {
    CheckLayout();
    if (!HasPrevPart() || !m_pCurrentPart || !m_pCurrentPart->GetFirstPage())
        return;
    m_nPageIndex = m_pScore->GetPageNum(m_pCurrentPart->GetFirstPage()) - 1;
    m_nLineIndex = 0;
    ForceLayout();
    ShowCurrentSystem(0, nullptr);
}

// ---- Scrolling to the position

void CScoreContext::ShowCurrentSystem(int x, CRect* visible) {
    CheckLayout();
    if (!m_pCurrentLine || !m_pCurrentLine->GetFirstStaff() || !m_pView)
        return;
    ScrollLineTo(x, visible, m_DC.GetStaffPos(m_pCurrentLine->GetFirstStaff()));
}

void CScoreContext::ShowCurrentStaff(int x, CRect* visible) {
    CheckLayout();
    if (!m_pCurrentLine || !m_pCurrentLine->GetFirstStaff() || !m_pView)
        return;
    // A line taller than the visible area is shown from the current row rather than from its top.
    const CPoint first = m_DC.GetStaffPos(m_pCurrentLine->GetFirstStaff());
    const CPoint last = m_DC.GetStaffPos(m_pCurrentLine->GetLastStaff());
    // The line is taken to reach two staff heights below the last row's position: a row at 700
    // with height 40 gives 780.
    const int bottom = last.y + 2 * m_DC.GetStaffHeight(m_pCurrentLine->GetLastStaff());
    const CPoint row = m_pCurrentStaff ? m_DC.GetStaffPos(m_pCurrentStaff) : first;
    ScrollLineTo(x, visible, visible && bottom - first.y >= visible->Height() ? row : first);
}

// Callers must have checked the current line, its first staff and the view, as they are used here
// untested. The anchor is already zoomed, while x is not. Without a visible rectangle the view
// scrolls straight to the target.
void CScoreContext::ScrollLineTo(int x, CRect* visible, CPoint anchor) {
    const double zoom = m_DC.GetZoom();
    const CPoint last = m_DC.GetStaffPos(m_pCurrentLine->GetLastStaff());
    const int bottom = last.y + 2 * m_DC.GetStaffHeight(m_pCurrentLine->GetLastStaff());
    CPoint target(anchor.x + Scaled(x, zoom), anchor.y);
    if (visible) {
        const int origin = m_pCurrentStaff ? m_pCurrentStaff->GetRect().left : 0;
        // The target leaves a tenth of the window's width to the left of x. With anchor 50, x 400,
        // zoom 150, width 1000 and row origin 20 it is 50 + 600 - 100 + 30 = 580.
        target.x = anchor.x + Scaled(x, zoom) - visible->Width() / 10 + Scaled(origin, zoom);
        // If that place is already in sight, the horizontal scroll position is kept, so the view
        // does not jump sideways.
        if (target.x > visible->left && target.x < visible->right && m_pView->GetScrollWnd())
            target.x = m_pView->GetScrollWnd()->GetScrollPosition().x;
        if (visible->top > anchor.y || bottom > visible->bottom) {
            const int height = visible->Height();
            // A line that fits gets a sixth of the spare height above it: anchor 1000, bottom 1300
            // and height 600 leave 300 spare, so the target is 950. A line that does not fit
            // starts at the anchor.
            target.y = height <= bottom - anchor.y ? anchor.y : anchor.y - (anchor.y + height - bottom) / 6;
        } else {
            target.y = visible->top;
        }
        if (target == visible->TopLeft())
            return;
    }
    m_pView->ZoomedScroll(target, 2, true);
}

void CScoreContext::ShowStaffRect(CStaffRect* rect, bool samePartOnly, CRect* visible, bool wholeLine) {
    CheckLayout();
    CENFStaff* row = rect ? rect->GetStaff() : nullptr;
    CENFSystem* line = row ? row->GetLine() : nullptr;
    CENFPage* page = line ? line->GetPage() : nullptr;
    if (!page || (samePartOnly && page->GetPart() != m_pCurrentPart))
        return;
    // All three indexes are taken from the rectangle's own row, line and page before the layout is
    // forced. The rectangle is read again afterwards, so it must outlive that layout.
    m_nPageIndex = m_pScore->GetPageNum(page);
    m_nLineIndex = page->GetNumOfSystem(line);
    m_nStaffIndex = line->GetNumOfStaff(row);
    ForceLayout();
    if (wholeLine)
        ShowCurrentSystem(rect->GetRect().left, visible);
    else
        ShowCurrentStaff(rect->GetRect().left, visible);
}

void CScoreContext::ShowStaffRect(CStaffRect* rect, bool samePartOnly, bool wholeLine) {
    CScrView* wnd = m_pView ? m_pView->GetScrollWnd() : nullptr;
    if (!wnd)
        return;
    CRect visible;
    wnd->GetClientRect(&visible);
    // The client rectangle starts at zero, so the scroll position is added to make it comparable
    // with staff positions: a height of 600 scrolled to 1200 covers 1200 to 1800.
    visible.OffsetRect(wnd->GetScrollPosition());
    ShowStaffRect(rect, samePartOnly, &visible, wholeLine);
}

// Sets pointers and indexes together so that they agree, without forcing a layout or scrolling. A
// rectangle not attached to a page changes nothing.
void CScoreContext::SetCurrentFromRect(CStaffRect* rect) {
    CENFStaff* row = rect ? rect->GetStaff() : nullptr;
    CENFSystem* line = row ? row->GetLine() : nullptr;
    CENFPage* page = line ? line->GetPage() : nullptr;
    if (!page)
        return;
    m_pHilighted = rect;
    m_pCurrentStaff = row;
    m_pCurrentLine = line;
    m_pCurrentPage = page;
    m_nStaffIndex = line->GetNumOfStaff(row);
    m_nLineIndex = page->GetNumOfSystem(line);
    m_nPageIndex = m_pScore->GetPageNum(page);
}

// Page and part numbers are one-based, so page 1 becomes index 0, counted through the whole score.
// Measures are sought in the current part only; if none is found, the position stays and the
// current line is shown again.
void CScoreContext::GoTo(int kind, int number) {
    CheckLayout();
    if (kind == kGoToMeasure) {
        CENFSystem* line = m_pCurrentPart ? m_pCurrentPart->FindMeasureByNumber(number) : nullptr;
        if (line && line->GetPage()) {
            m_nPageIndex = m_pScore->GetPageNum(line->GetPage());
            m_nLineIndex = line->GetPage()->GetNumOfSystem(line);
        }
    } else if (kind == kGoToPage) {
        m_nPageIndex = number - 1;
        m_nLineIndex = 0;
    } else if (kind == kGoToPart) {
        CPart* part = m_pScore ? m_pScore->GetPart(number - 1) : nullptr;
        if (part && part->GetFirstPage()) {
            m_nPageIndex = m_pScore->GetPageNum(part->GetFirstPage());
            m_nLineIndex = 0;
        }
    } else {
        return;
    }
    ForceLayout();
    if (kind == kGoToMeasure) {
        ShowCurrentSystem(0, nullptr);
        return;
    }
    // A page (or the first page of a part) shows from its top, as paging shows it: its first line's top would cut
    // off the titles and texts above that line.
    CheckLayout();
    if (m_pView)
        m_pView->ZoomedScroll(m_DC.GetPagePos(m_nPageIndex), 2, true);
}

void CScoreContext::InvalidateView() {
    if (m_pView)
        m_pView->InvalidateView();
}

void CScoreContext::UpdateView() {
    if (m_pView)
        m_pView->UpdateAllViews();
}

} // namespace nv
