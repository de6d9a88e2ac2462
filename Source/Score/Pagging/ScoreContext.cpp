/*
 * Keeps a view's current page, line and row in step with the score's layout, and paints, finds,
 * highlights and selects symbols from that position. Painting, point searches and selection
 * searches begin with CheckLayout, which compares the score's layout counter with the one last
 * seen and runs Validate_Correct when they differ. Code that changes the page or zoom sets the
 * seen counter to 0, so that the next check recalculates. Selections are gathered in a pending
 * object and then replace the current one or are copied into it. The context owns both selections,
 * the drag rectangle and the zoomed images, while the highlighted rectangle is a borrowed pointer
 * into a row's records.
 */
#include "Source/Score/Pagging/ScoreContext.h"

#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/ScrView.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacOthers/System/MacPasteboard.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace nv {

namespace {

constexpr unsigned kPrintColoursSetting = 1539;
constexpr unsigned kVoiceColouringSetting = 160;
constexpr int kMiddleOfStaff = 0x80000;
constexpr int kBottomLine = 0x88000;
constexpr int kTopLine = 0x88008;

IPropertiesOwner* AppSettings() {
    return CGProperties::getInstance();
}

// Every measure of every bar of the part, in bar order.
template <typename Fn> void ForEachMeasure(CPart* part, Fn fn) {
    // A null part, or a part with no bar manager, gives an empty walk, so callers may pass the
    // current part unchecked.
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (!manager)
        return;
    for (int bar = 0; bar < manager->GetNumOfSystems(); ++bar) {
        CSystem* system = manager->GetSystemRef(static_cast<std::size_t>(bar));
        for (int i = 0; system && i < system->GetNumOfMeasures(); ++i)
            if (CMeasure* measure = system->GetMeasureRef(static_cast<unsigned>(i)))
                fn(measure);
    }
}

} // namespace

// The score may be null: the drawing context then gets no text styles and no document. The
// selection starts as an empty object, not as null, but later updates may leave it null, so each
// use has to test for that.
CScoreContext::CScoreContext(CScore* score, CScoreOperator* op, IScoreContextView* view)
    : m_pScore(score), m_pOperator(op), m_pView(view), m_DC(score ? &score->GetTextStyles() : nullptr) {
    if (score)
        m_DC.SetDocument(score->GetDocument());
    m_pSelection = new CSelection;
}

// The highlighted rectangle is not deleted here, because this object does not own it.
CScoreContext::~CScoreContext() {
    delete m_pSelection;
    delete m_pPending;
    delete m_pSelectionRect;
    RemoveZoomedImages();
}

unsigned long long CScoreContext::Mode() const {
    return CEMFPalettes::GetInstance()->GetMode();
}

unsigned CScoreContext::ActiveCommand() const {
    return CEMFPalettes::GetInstance()->GetActiveCommand();
}

CPointEx CScoreContext::MakePoint(CPoint pt) const {
    return CPointEx(pt, m_DC.GetZoom());
}

// ---- Layout

bool CScoreContext::Validate_Correct() {
    // Turns the stored indexes into pointers and recalculates the layout. Indexes are clamped from
    // the outside in, page, then line, then row, since each range depends on the object chosen
    // before. With 5 pages, page index 7 becomes 4; with no pages it becomes -1 and the function
    // gives up below.
    if (!m_pScore)
        return false;
    const std::vector<CENFPage*>& pages = m_pScore->GetPages();
    const int nPages = static_cast<int>(pages.size());
    if (m_nPageIndex >= nPages)
        m_nPageIndex = nPages - 1;
    // A page index below 0 (a Go To of page 0, say) means the first page.
    if (m_nPageIndex < 0 && nPages > 0)
        m_nPageIndex = 0;
    // The returns before the calculation leave the seen counter as it was, so a layout that could
    // not be validated is not recorded as seen.
    if (m_nPageIndex < 0)
        return false;
    m_pCurrentPage = pages[static_cast<std::size_t>(m_nPageIndex)];
    m_pCurrentPart = m_pCurrentPage->GetPart();
    m_nPartIndex = m_pCurrentPart ? m_pCurrentPart->GetIndex() : 0;
    const int nLines = m_pCurrentPage->GetNumOfSystems();
    if (nLines <= 0)
        return false;
    m_nLineIndex = std::clamp(m_nLineIndex, 0, nLines - 1);
    m_pCurrentLine = m_pCurrentPage->GetSystem(m_nLineIndex);
    const int nRows = m_pCurrentLine->GetNumOfStaffs();
    // A line without rows gives index -1 here and a null current row below, which users of the row
    // must expect.
    m_nStaffIndex = std::min(m_nStaffIndex, nRows - 1);
    if (nRows > 0 && m_nStaffIndex < 0)
        m_nStaffIndex = 0;
    m_pCurrentStaff = m_nStaffIndex >= 0 ? m_pCurrentLine->GetStaff(m_nStaffIndex) : nullptr;
    // The drawing context is put in calculation mode first, then the score is measured, then the
    // rows of every page. Hit rectangles come last, once these positions have been worked out.
    m_DC.BeginCalculations(m_pScore->GetViewMode());
    m_pScore->CalculateSelf(&m_DC);
    for (CENFPage* page : pages)
        page->CalculateStaffs(&m_DC);
    EnsurePageRectangles();
    // Read after the calculation, so that a counter moved by the calculation itself does not cause
    // another pass at the next check.
    m_nSeenCounter = static_cast<unsigned>(m_pScore->GetLayoutCounter());
    if (m_pHilighted) {
        // The rectangle may have been given back with the rows it lived on.
        CStaffRect* rect = m_pHilighted;
        // The member is cleared before the call, so the context no longer counts this rectangle as
        // highlighted. The literal 0 picks the overload taking an int, which removes the highlight
        // and repaints the symbol; it does not light it again.
        m_pHilighted = nullptr;
        if (rect->IsInUse() && rect->GetStaff())
            Hilight(rect, 0, true);
    }
    return true;
}

void CScoreContext::EnsurePageRectangles() {
    // Hit rectangles are built for the page the user works on; the other pages get theirs when they become
    // current, so that an edit costs the same in a long score as in a short one.
    if (!m_pCurrentPage)
        return;
    for (int l = 0; l < m_pCurrentPage->GetNumOfSystems(); ++l) {
        CENFSystem* line = m_pCurrentPage->GetSystem(l);
        // One row with outdated rectangles is enough to rebuild those of its whole line; a line
        // whose rows are all valid is skipped.
        bool valid = true;
        for (int r = 0; r < line->GetNumOfStaffs(); ++r)
            valid = valid && line->GetStaff(r)->AreRectanglesValid();
        if (!valid)
            line->CreateRectangles(false);
    }
}

// The cheap test made before layout data is used: with equal counters nothing is recalculated, and
// the result only tells whether there is a current page. It can replace the current page, line and
// row, so pointers to them should be read after the call.
bool CScoreContext::CheckLayout() {
    if (!m_pScore)
        return false;
    if (static_cast<unsigned>(m_pScore->GetLayoutCounter()) != m_nSeenCounter)
        return Validate_Correct();
    return m_pCurrentPage != nullptr;
}

// Unlike setting the seen counter to 0 alone, this recalculates at once, so the caller can use the
// new page immediately. A score whose layout counter is still 0 is not calculated here.
void CScoreContext::ForceLayout() {
    m_nSeenCounter = 0;
    if (m_pScore && m_pScore->GetLayoutCounter() != 0)
        Validate_Correct();
}

void CScoreContext::RearrangePages() {
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

// The part is given the edited bar to rearrange from, and the check afterwards picks up the result
// when the layout counter has moved.
void CScoreContext::RearrangePagesAfterEdit(CSystem* bar) {
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePagesAfterEdit(bar);
    CheckLayout();
}

bool CScoreContext::CurrentPageHasLines() const {
    return m_pCurrentPage && m_pCurrentPage->GetNumOfSystems() > 0;
}

// ---- Painting

void CScoreContext::DrawScore(CDC* dc, CRect& clip) {
    // The check comes before the null tests, so the layout is brought up to date even when there
    // is nothing to paint on.
    CheckLayout();
    if (!dc || !m_pScore)
        return;
    // Printing, print preview and copying to a bitmap all count as output. Output is plain unless
    // the setting asks for printed colours; a missing settings object therefore also gives plain
    // output.
    const bool output = dc->IsPrinting() || (m_pView && m_pView->IsInPrintPreview()) || m_bOutputDrawing;
    IPropertiesOwner* settings = AppSettings();
    const bool plain = output && !(settings && settings->GetPropertyValue_bool(kPrintColoursSetting));
    m_DC.BeginPainting(dc, plain, output);
    m_DC.SetVoiceColors(settings && (settings->GetHiddenPropertyValue_dword(kVoiceColouringSetting) & 3) != 0);
    m_pScore->DrawPages(&m_DC, this, &clip);
    m_DC.EndPainting();
}

void CScoreContext::CopyBitmapFromSelection(CRect* rect) {
    if (!rect)
        return;
    CRect area = *rect;
    // Normalising allows a rectangle dragged in any direction, so width and height below are not
    // negative merely because its corners are swapped.
    area.NormalizeRect();
    const int width = area.Width();
    const int height = area.Height();
    // Rows of four bytes a pixel must fit Qt's row length; a failed allocation copies nothing.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() / 4)
        return;
    // Widened to size_t before multiplying, so that the product isn't formed in int. An area of
    // 200 by 100 needs 80000 bytes. The trailing parentheses of the new expression zero the
    // buffer, so unpainted pixels stay transparent.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bytes]());
    if (!buffer)
        return;
    // The image uses the buffer without copying it, so the buffer has to outlive the image; it is
    // declared first and thus destroyed last.
    QImage image(buffer.get(), width, height, 4 * width, QImage::Format_ARGB32_Premultiplied);
    // Makes DrawScore treat this drawing as output. It must be reset before leaving, or later
    // screen painting would follow the print colour setting.
    m_bOutputDrawing = true;
    {
        // The DC deletes its painter as a plain QPainter: it gets one.
        CDC dc;
        dc.Attach(new QPainter(&image));
        // Moves the area's top left corner to pixel 0, 0. For an area starting at 300, 200 the
        // origin becomes -300, -200. The inner scope then ends the painter before the image is
        // read.
        dc.SetViewportOrg(-area.left, -area.top);
        DrawScore(&dc, area);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(8, &pixmap);
    CloseClipboard();
    m_bOutputDrawing = false;
}

// May return null when there is no view. A context obtained here goes back through ReleaseDC,
// which accepts null, so callers can pair the two without testing.
CDC* CScoreContext::GetDrawingContext() {
    return m_pView ? m_pView->GetDrawingContext() : nullptr;
}

void CScoreContext::ReleaseDC(CDC* dc) {
    if (m_pView && dc)
        m_pView->ReleaseDrawingContext(dc);
}

void CScoreContext::DrawImages(CDC* dc, CRect& clip) {
    CheckLayout();
    if (!dc || !m_pScore || m_pScore->GetViewMode() == CScore::vmLong)
        return;
    m_DC.BeginPainting(dc, false, false);
    m_pScore->DrawImagePages(&m_DC, &clip, m_ZoomedImages);
    m_DC.EndPainting();
}

// The old images were made for the previous zoom and are thrown away. The layout is only marked as
// unseen here and is recalculated at the next check.
void CScoreContext::SetZoom(double zoom) {
    m_nSeenCounter = 0;
    m_DC.SetZoom(zoom);
    RecreateZoomedImages();
}

void CScoreContext::RecreateZoomedImages() {
    RemoveZoomedImages();
    // Only the page-image pane draws page images; its bitmaps are made at the zoom when first drawn.
    if (m_pScore && m_pView && m_pView->IsImagePane())
        m_pScore->CreateEmptyZoomedImages(m_ZoomedImages);
}

void CScoreContext::RemoveZoomedImages() {
    for (std::vector<CBitmap*>& page : m_ZoomedImages) {
        // Entries can be null, because a page's bitmaps are created only when they are first
        // drawn.
        for (CBitmap* bitmap : page) {
            if (!bitmap)
                continue;
            bitmap->DeleteObject();
            delete bitmap;
        }
    }
    m_ZoomedImages.clear();
}

long long CScoreContext::GetZoomedImagesBytes() const {
    long long bytes = 0;
    for (const std::vector<CBitmap*>& page : m_ZoomedImages)
        for (const CBitmap* bitmap : page) {
            const QPixmap* pixmap = bitmap ? bitmap->GetPixmap() : nullptr;
            if (!pixmap)
                continue;
            // Widened before multiplying so that large images don't overflow int. An image of 1000
            // by 500 at depth 32 counts 2000000 bytes, and a bitmap that also has raw bits counts
            // another 4 bytes a pixel, 4000000 in total.
            const long long pixels = static_cast<long long>(pixmap->width()) * pixmap->height();
            bytes += pixels * pixmap->depth() / 8;
            if (bitmap->GetBits())
                bytes += pixels * 4;
        }
    return bytes;
}

void CScoreContext::GetWorkspaceDimension(int& width, int& height) {
    CheckLayout();
    const double zoom = m_DC.GetZoom();
    // Zoom is a percentage: a right edge of 2000 at zoom 150 gives a width of 3000. Fractions are
    // cut off.
    width = static_cast<int>(m_DC.GetMaxRight() * zoom / 100);
    height = static_cast<int>(m_DC.GetMaxBottom() * zoom / 100);
}

// No upper limit is tested here; Validate_Correct brings an index past the end back to the last
// page at the next check.
void CScoreContext::NextPage() {
    ++m_nPageIndex;
    m_nSeenCounter = 0;
}

void CScoreContext::PrevPage() {
    if (m_nPageIndex > 0) {
        --m_nPageIndex;
        m_nSeenCounter = 0;
    }
}

bool CScoreContext::IsCurrentPageLast() const {
    return m_pScore && m_nPageIndex == static_cast<int>(m_pScore->GetPages().size()) - 1;
}

// True only when the current page changed. A point on no page, or on the page already current,
// changes nothing and costs no recalculation.
bool CScoreContext::FindActivePage(CPointEx& point) {
    CPoint pt = point.m_pt100;
    const int n = m_DC.FindPageForPoint(pt);
    if (n < 0 || n == m_nPageIndex || !m_pScore || n >= static_cast<int>(m_pScore->GetPages().size()))
        return false;
    m_nPageIndex = n;
    ForceLayout();
    return true;
}

bool CScoreContext::FollowShownPage(const CRect& shown) {
    if (!m_pScore || shown.IsRectEmpty())
        return false;
    CheckLayout();
    // The drawing context and the score each have their own page count; the smaller one keeps the
    // index valid for both.
    const int pages = std::min(m_DC.GetPageCount(), static_cast<int>(m_pScore->GetPages().size()));
    int best = -1;
    long long bestArea = 0;
    for (int n = 0; n < pages; ++n) {
        const CRect page = m_DC.GetPageWithoutShadowRect(n);
        CRect common;
        if (!common.IntersectRect(&page, &shown))
            continue;
        const long long area = static_cast<long long>(common.Width()) * common.Height();
        // The page with the largest visible area wins. If 600 by 100 of page 0 and 600 by 500 of
        // page 1 are shown, the areas are 60000 and 300000, so page 1 is taken. With equal areas
        // the earlier page stays.
        if (area > bestArea) {
            best = n;
            bestArea = area;
        }
    }
    if (best < 0 || best == m_nPageIndex)
        return false;
    m_nPageIndex = best;
    ForceLayout();
    return true;
}

// ---- Highlight

void CScoreContext::Hilight(CStaffRect* rect, int on, bool asActive) {
    if (!rect)
        return;
    CDC* dc = GetDrawingContext();
    IPropertiesOwner* settings = AppSettings();
    const bool showActive = settings && settings->GetPropertyValue_bool(kShowActiveStaffSetting);
    (void)(asActive && showActive);
    m_DC.BeginPainting(dc, false, false);
    // The symbol is drawn from its row's left edge, as the page paints it: the x left by the last painting lacks
    // the page's place in the view, and symbols drawn from it (half and whole rests) showed a copy beside them.
    m_DC.PushDrawX();
    if (CENFStaff* row = rect->GetStaff()) {
        m_DC.SetCurrentStaff(row);
        m_DC.SetupDrawingPositionForStaff();
    }
    if (on) {
        rect->Highlight();
        rect->Draw(&m_DC, 0, nullptr, false);
    } else {
        // The state must change before the drawing: the last Draw below paints the symbol in its
        // normal look, after the highlighted image has been wiped.
        rect->Unhighlight();
        // Drawing in the page colour several times wipes the antialiased edges of the highlighted image.
        for (int i = 0; i < 10; ++i)
            rect->Draw(&m_DC, CScoreDC::kDrawErase, nullptr, false);
        rect->Draw(&m_DC, 0, nullptr, false);
    }
    m_DC.PopDrawX();
    // The rectangle may lie on another row than the current one, so the drawing context is set
    // back to the current row for later pitch calculations.
    if (m_pCurrentStaff)
        m_DC.SetCurrentStaff(m_pCurrentStaff);
    m_DC.EndPainting();
    ReleaseDC(dc);
}

// With redraw false only the state of the rectangle changes and nothing is painted. Overload
// choice matters: an int as second argument reaches the painting version above, a bool reaches
// this one.
void CScoreContext::Hilight(CStaffRect* rect, bool on, bool redraw) {
    if (!rect)
        return;
    if (redraw) {
        Hilight(rect, on ? 1 : 0, true);
        return;
    }
    if (on)
        rect->Highlight();
    else
        rect->Unhighlight();
}

void CScoreContext::Hilight(CMeasure* measure, int on) {
    if (!measure)
        return;
    CDC* dc = GetDrawingContext();
    m_DC.BeginPainting(dc, false, false);
    if (on)
        measure->HighlightMeasure();
    else
        measure->UnhighlightMeasure();
    m_DC.EndPainting();
    ReleaseDC(dc);
}

void CScoreContext::HilightCurrent() {
    if (m_pHilighted)
        Hilight(m_pHilighted, 1, true);
}

// False only in insert mode with the cluster tool on. A highlight then stays when the pointer is
// over no symbol, instead of being removed by FindActiveOnPage.
bool CScoreContext::GetAutoUnhilightRect() const {
    const CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    return !((palettes->GetMode() & CEMFPalettes::kInsert) && palettes->IsClusterToolOn());
}

bool CScoreContext::ClickActsOn(CStaffRect* rect) const {
    const CChunk* chunk = rect ? rect->GetChunk() : nullptr;
    if (!chunk)
        return false;
    // As LButtonClick acts: the hand and the zoom tool on no symbol, the insert tool on the symbols it hides and
    // shows while hidden symbols are shown, the arrow on those with properties. A chord's column reaches over the
    // whole height of its staff's line: it lit its notes far below the staff, where a click did nothing.
    const unsigned long long mode = Mode();
    if (mode & (CEMFPalettes::kHand | CEMFPalettes::kZoom))
        return false;
    if (mode & CEMFPalettes::kInsert)
        return (mode & CEMFPalettes::kHiddenSymbols) && IsHideableTag(chunk->GetTag());
    if (mode & CEMFPalettes::kArrow)
        return FindPropertiesRoute(chunk->GetTag()) != nullptr;
    return true;
}

// Makes the row at the point current and moves the highlight to the symbol there. The result tells
// whether the current row changed, not whether a symbol was found.
bool CScoreContext::FindActiveOnPage(const CPointEx& point, bool closest, unsigned modifier) {
    if (!m_pView || m_pView->IsImagePane())
        return false;
    CheckLayout();
    if (!m_pCurrentPage)
        return false;
    // Taken after the layout check, which may itself have replaced the row, so that only a change
    // caused by this point is reported.
    CENFStaff* const before = m_pCurrentStaff;
    const bool symbols = !IsGrCtVisible();
    // While the active row is locked the row search is skipped, but symbols of the locked row can
    // still be found and highlighted.
    if (!CEMFPalettes::GetInstance()->IsActiveStaffLocked()) {
        CENFStaff* row = nullptr;
        CENFSystem* line = nullptr;
        const bool found = closest ? m_pCurrentPage->FindClosestStaffForPoint(point, &m_DC, row, line)
                                   : m_pCurrentPage->FindStaffForPoint(point, &m_DC, row, line);
        if (found && row && line) {
            m_pCurrentLine = line;
            m_pCurrentStaff = row;
            m_nLineIndex = m_pCurrentPage->GetNumOfSystem(line);
            m_nStaffIndex = line->GetNumOfStaff(row);
        }
    }
    const bool changed = m_pCurrentStaff != before;
    // A highlight on the row being left is removed before the search, even if no symbol is found
    // on the new one.
    if (changed && m_pHilighted) {
        CStaffRect* rect = m_pHilighted;
        m_pHilighted = nullptr;
        Hilight(rect, 0, true);
    }
    if (!m_pCurrentStaff)
        return before != nullptr;
    // The pitch number is measured against the drawing context's current row, so the row has to be
    // set before the next call. The vertical position is taken from the zoomed point, the
    // horizontal one from the point at 100 percent.
    m_DC.SetCurrentStaff(m_pCurrentStaff);
    const int pitch = m_DC.GetStaffPitchNumber(point.m_pt.y, false, kMiddleOfStaff);
    CStaffRect* found = nullptr;
    if (symbols)
        m_pCurrentStaff->FindStaffRect(point.m_pt100.x, pitch, static_cast<unsigned>(Mode() & CEMFPalettes::kHitMask),
                                       static_cast<int>(ActiveCommand()), static_cast<int>(modifier), found,
                                       [this](CStaffRect* rect) { return ClickActsOn(rect); });
    if (found) {
        CheckLayout();
        // Tested after the check above, because a new layout clears the highlighted pointer. The
        // old symbol is repainted first and the found one last, so where they overlap the wiping
        // doesn't damage the new highlight.
        if (m_pHilighted && m_pHilighted != found)
            Hilight(m_pHilighted, 0, true);
        Hilight(found, 1, true);
        m_pHilighted = found;
    } else if (m_pHilighted && GetAutoUnhilightRect()) {
        CStaffRect* rect = m_pHilighted;
        m_pHilighted = nullptr;
        Hilight(rect, 0, true);
    }
    return changed;
}

CENFStaff* CScoreContext::FindENFStaffForMeasure(CMeasure* measure) {
    CheckLayout();
    return m_pCurrentPart ? m_pCurrentPart->FindENFStaffForMeasure(measure) : nullptr;
}

// Maps a window point to the place in the recognised page image that its measure came from. When
// there is no current row, no measure at the point or no image page for the measure, the point
// comes back unchanged with image index -1.
CPoint CScoreContext::GetPosForZoomWnd(const CPoint& point, int& imageIndex) {
    CheckLayout();
    imageIndex = -1;
    if (!m_pCurrentStaff)
        return point;
    const CPointEx pt = MakePoint(point);
    CMeasure* measure = nullptr;
    int offset = 0;
    if (!m_pCurrentStaff->FindMeasureForScreenX(pt.m_pt100.x, measure, offset, false) || !measure)
        return point;
    const CRecogRect& recog = measure->GetRecogRect();
    if (!recog.HasPage())
        return point;
    m_DC.SetCurrentStaff(m_pCurrentStaff);
    const long long width = measure->GetCurrentWidth();
    const long long bottom = m_DC.GetScaledPosForPitch(kBottomLine);
    const long long top = m_DC.GetScaledPosForPitch(kTopLine);
    const CRect& r = recog.m_rect;
    // A measure or a staff of no extent has no place in the image to point at: its left or bottom edge stands in.
    const long long x = width > 0 ? r.left + offset * static_cast<long long>(r.Width()) / width : r.left;
    const long long y = bottom != top ? r.bottom - (bottom - point.y) * r.Height() / (bottom - top) : r.bottom;
    imageIndex = recog.m_nPage;
    return CPoint(static_cast<int>(x), static_cast<int>(y));
}

// ---- Selections

void CScoreContext::FindSelectedRectsInPart(CSelection* selection, int modeMask, unsigned command, unsigned modifier) {
    CheckLayout();
    if (m_pCurrentPart && selection)
        m_pCurrentPart->FindActiveRects(selection, &m_DC, static_cast<unsigned>(Mode() & modeMask),
                                        static_cast<int>(command), static_cast<int>(modifier));
}

void CScoreContext::FindSelectedRectsOnPage(CSelection* selection, int modeMask, unsigned command, unsigned modifier) {
    CheckLayout();
    if (m_pCurrentPage && selection)
        m_pCurrentPage->FindActiveRects(selection, &m_DC, static_cast<unsigned>(Mode() & modeMask),
                                        static_cast<int>(command), static_cast<int>(modifier));
}

void CScoreContext::FindSelectedRectsOnCurrStaff(CSelection* selection, int modeMask, unsigned command) {
    CheckLayout();
    if (m_pCurrentStaff && selection)
        m_pCurrentStaff->FindActiveRects(selection, &m_DC, static_cast<unsigned>(Mode() & modeMask),
                                         static_cast<int>(command), 0);
}

void CScoreContext::FindSelectedMeasuresInPart(CSelection* selection) {
    CheckLayout();
    if (!m_pCurrentPart || !selection)
        return;
    m_pCurrentPart->FindActiveMeasures(selection, &m_DC);
    selection->SelectMeasuresRange(m_pCurrentPart->GetSystemManager());
}

void CScoreContext::FindSelectedChunksInPart(CSelection* selection) {
    CheckLayout();
    if (m_pCurrentPart && selection && m_pCurrentPart->GetSystemManager())
        m_pCurrentPart->GetSystemManager()->FindSelectedChunks(selection);
}

void CScoreContext::FindAllChunksInPart(CSelection* selection, int first, int last, int row) {
    CheckLayout();
    if (m_pCurrentPart && selection && m_pCurrentPart->GetSystemManager())
        m_pCurrentPart->GetSystemManager()->FindAllChunks(selection, first, last, row);
}

void CScoreContext::FindAllMeasuresInPart(CSelection* selection, int first, int last, int row) {
    CheckLayout();
    if (m_pCurrentPart && selection && m_pCurrentPart->GetSystemManager())
        m_pCurrentPart->GetSystemManager()->FindAllMeasures(selection, first, last, row);
}

void CScoreContext::ClearPartSelection() {
    ForEachMeasure(m_pCurrentPart, [](CMeasure* measure) { measure->ClearSelection(); });
}

void CScoreContext::UnhighlightPart() {
    ForEachMeasure(m_pCurrentPart, [](CMeasure* measure) { measure->UnhighlightAll(); });
}

// Hands ownership of the pending selection to the current one and deletes the old one. An empty
// pending selection is dropped, so afterwards the current selection is either null or not empty.
// Pointers to the former selection are invalid after this.
void CScoreContext::SwapInPending() {
    if (m_pPending && m_pPending->IsEmpty()) {
        delete m_pPending;
        m_pPending = nullptr;
    }
    delete m_pSelection;
    m_pSelection = m_pPending;
    m_pPending = nullptr;
}

void CScoreContext::UpdateSelectionFromRect(bool rects, bool measures) {
    CheckLayout();
    if (m_pSelection) {
        ClearPartSelection();
        m_pSelection->Clear();
    }
    // A pending selection that already exists is used as it is, without a new search; callers
    // wanting a fresh result must delete it first.
    if (!m_pPending) {
        m_pPending = new CSelection;
        m_pPending->SetSelectionRect(m_pSelectionRect);
        if (rects && m_pCurrentPart)
            m_pCurrentPart->FindActiveRects(m_pPending, &m_DC, static_cast<unsigned>(Mode() & CEMFPalettes::kToolMask),
                                            static_cast<int>(ActiveCommand()), 0);
        if (measures && m_pCurrentPart) {
            m_pCurrentPart->FindActiveMeasures(m_pPending, &m_DC);
            m_pPending->SelectMeasuresRange(m_pCurrentPart->GetSystemManager());
        }
    }
    SwapInPending();
    if (!m_pSelection)
        return;
    // The rectangle is reached through the new selection, so this has to follow the swap. Chunks
    // are then collected for the current tool before the selection is marked as selected.
    if (m_pSelection->GetSelectionRect())
        m_pSelection->GetSelectionRect()->SetInvertion();
    m_pSelection->GetChunks(static_cast<unsigned>(Mode() & CEMFPalettes::kToolMask), static_cast<int>(ActiveCommand()));
    m_pSelection->Select();
}

void CScoreContext::UpdateSelectionFromChunks() {
    CheckLayout();
    // The walk visits every chunk of the part: a paint of a long score with nothing selected would cost as
    // much as the score is long, and so would every edit. Edits alone select nothing: only a selection, an undo
    // or a redo moves the count, so a part found with nothing selected is looked at again only after one.
    if (!m_pSelection && !m_pPending && m_bFoundNothingSelected &&
        m_nNothingEpoch == CScoreObject::GetSelectionChangeCount() && m_pNothingPart == m_pCurrentPart)
        return;
    // Saved because the old selection is deleted below; the rectangle is carried over only when
    // something is still selected.
    CRect bitmap(0, 0, 0, 0);
    if (m_pSelection) {
        bitmap = m_pSelection->GetBitmapRect();
        m_pSelection->Clear();
    }
    if (!m_pPending) {
        m_pPending = new CSelection;
        FindSelectedChunksInPart(m_pPending);
        if (m_pPending->IsEmpty()) {
            delete m_pPending;
            m_pPending = nullptr;
        }
    }
    delete m_pSelection;
    m_pSelection = nullptr;
    if (m_pPending) {
        // A copy is made here instead of a swap, so the pending selection stays alive and a later
        // call reuses it without walking the part, until it is deleted or swapped in.
        m_pSelection = new CSelection(*m_pPending);
        m_pSelection->SetBitmapRect(bitmap);
    }
    m_bFoundNothingSelected = !m_pSelection && !m_pPending;
    // The count and the part are stored together with the result: the early return above holds
    // only while neither has changed.
    m_nNothingEpoch = CScoreObject::GetSelectionChangeCount();
    m_pNothingPart = m_pCurrentPart;
}

// Any pending selection is discarded first, so the result depends on this range alone. Returns
// null when nothing was found; otherwise the context still owns the object. Select is not called
// on it, unlike in the version for measures.
CSelection* CScoreContext::SelectAllInCurrPart(int first, int last, int row) {
    if (m_pSelection)
        m_pSelection->Clear();
    delete m_pPending;
    m_pPending = new CSelection;
    FindAllChunksInPart(m_pPending, first, last, row);
    SwapInPending();
    return m_pSelection;
}

CSelection* CScoreContext::SelectAllMeasuresInCurrPart(int first, int last, int row) {
    // Copied by value before the swap deletes the selection that holds it.
    const CRect bitmap = m_pSelection ? m_pSelection->GetBitmapRect() : CRect(0, 0, 0, 0);
    delete m_pPending;
    m_pPending = new CSelection;
    FindAllMeasuresInPart(m_pPending, first, last, row);
    SwapInPending();
    if (m_pSelection) {
        m_pSelection->Select();
        m_pSelection->SetBitmapRect(bitmap);
    }
    return m_pSelection;
}

void CScoreContext::SelectAllMeasuresInCurrentStaff(int first, int last) {
    CheckLayout();
    ClearPartSelection();
    // Deleting the old selection before the call below also means that its bitmap rectangle isn't
    // carried over to the new one.
    delete m_pSelection;
    m_pSelection = nullptr;
    UnhighlightPart();
    const int row = m_pCurrentStaff && m_pCurrentPart && m_pCurrentPart->GetSystemManager()
                        ? m_pCurrentPart->GetSystemManager()->FindStaffPosition(m_pCurrentStaff->GetStaff())
                        : -1;
    SelectAllMeasuresInCurrPart(first, last, row);
}

// With keep true the selection survives and only the drag rectangle goes; with keep false the
// pending and current selections go too, along with their marks in the part.
void CScoreContext::CancelSelectionRect(bool keep) {
    CheckLayout();
    if (!keep) {
        delete m_pPending;
        m_pPending = nullptr;
        if (m_pSelection) {
            ClearPartSelection();
            delete m_pSelection;
            m_pSelection = nullptr;
            UnhighlightPart();
        }
    }
    delete m_pSelectionRect;
    m_pSelectionRect = nullptr;
    // The surviving selection may still point to the rectangle just deleted, so its pointer has to
    // be cleared.
    if (m_pSelection)
        m_pSelection->SetSelectionRect(nullptr);
    m_nDragState = kIdle;
}

void CScoreContext::DeleteTemporarySelection() {
    delete m_pPending;
    m_pPending = nullptr;
}

void CScoreContext::ActivateSelectionRect(bool) {
    if (m_pSelectionRect)
        m_pSelectionRect->SetFirstDraw();
}

void CScoreContext::DrawSelectionRectangle() {
    if (!m_pSelectionRect || !m_pView || !m_pView->GetScrollWnd())
        return;
    CScrView* wnd = m_pView->GetScrollWnd();
    CRect client;
    wnd->GetClientRect(&client);
    CRect* oldRect = nullptr;
    CRect* newRect = nullptr;
    CRect clip;
    // Both rectangles are handed over as heap objects and belong to this function. They are
    // deleted below even when no drawing context was available.
    m_pSelectionRect->GetDrawRects(oldRect, newRect, client, clip, wnd->GetScrollPosition());
    CDC* dc = GetDrawingContext();
    if (dc) {
        m_DC.BeginPainting(dc, false, false);
        m_DC.DrawDragRect(newRect, CSize(2, 2), oldRect, CSize(2, 2), &client, &clip);
        m_DC.EndPainting();
        ReleaseDC(dc);
    }
    delete oldRect;
    delete newRect;
}

void CScoreContext::DrawSelectionRectangle(CPoint client, CPointEx& point, const CRect& clientRect) {
    if (!m_pSelectionRect)
        return;
    // Pulls a point outside the client area back just inside its edge. With left 0 and client x
    // -5, 6 is added, which gives 1; with right 800 and client x 810, 12 is taken off, which gives
    // 798. The vertical direction works alike.
    if (client.x <= clientRect.left)
        point.m_pt.x += clientRect.left - client.x + 1;
    else if (client.x > clientRect.right - 2)
        point.m_pt.x += clientRect.right - client.x - 2;
    if (client.y <= clientRect.top)
        point.m_pt.y += clientRect.top - client.y + 1;
    else if (client.y > clientRect.bottom - 2)
        point.m_pt.y += clientRect.bottom - client.y - 2;
    // Only the zoomed point was corrected, so the pair is rebuilt to bring its 100 percent point
    // in line before it becomes the end of the rectangle.
    point = CPointEx(point.m_pt, m_DC.GetZoom());
    m_pSelectionRect->SetSelEnd(point);
    DrawSelectionRectangle();
}

void CScoreContext::SetSelectionBitmapRectToWholeCurrentPage() {
    if (m_pSelection)
        m_pSelection->SetBitmapRect(m_DC.GetPageWithoutShadowRect(m_nPageIndex));
}

// The caller owns the copy and must delete it; null means that there is no selection.
CSelection* CScoreContext::GetSelectionCopy() const {
    return m_pSelection ? new CSelection(*m_pSelection) : nullptr;
}

// Replaces the current selection as a side effect. The returned object stays owned by the context
// and is valid only until the selection is next replaced.
CSelection* CScoreContext::GetPartSelection(int first, int last, int row) {
    SelectAllInCurrPart(first, last, row);
    return m_pSelection;
}

// The arguments are ignored and -1 is passed for all three. The context's own selection is
// replaced as well, and the caller owns the returned copy.
CSelection* CScoreContext::GetPartSelectionCopy(int, int, int) {
    SelectAllInCurrPart(-1, -1, -1);
    return GetSelectionCopy();
}

} // namespace nv
