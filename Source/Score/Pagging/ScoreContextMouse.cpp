// The mouse gestures of the editing context: what each palette tool does with a click, the rubber band of a
// drag with its automatic scrolling, and the release that closes every undo step the gesture opened.
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/Mac/MacMFC/ScrView.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreObject.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

namespace nv {

namespace {

// Either bit is enough, so this mask has to be tested with "&" for a nonzero result, not compared
// for equality.
constexpr unsigned kCommandOrControl = MK_CONTROL | 0x4000u;
constexpr unsigned kChangeVoiceName = 44095;
constexpr unsigned kEditShapeName = 44090;
// A release repaints the view more than once before the pointer moves again.
constexpr int kReleaseEraseSkip = 3;
// The note-value tools of the palette.
constexpr unsigned kFirstNoteValueCommand = 16400;
constexpr unsigned kLastNoteValueCommand = 16408;
// The preview stands a little left of the right edge of the highlighted symbol (layout units).
constexpr int kPreviewInset = 4;

// Shift cancels the command click: Control with Shift gives false, and LButtonClick then lets the
// tool act as on a plain click.
bool IsCommandClick(unsigned keys) {
    return (keys & kCommandOrControl) && !(keys & MK_SHIFT);
}

} // namespace

// Finds page, staff and symbol under the pointer, then lets the active tool act. The mode bits are
// tested one after another, not as alternatives, so several branches can run for one click. The
// answer is true on every path.
bool CScoreContext::LButtonClick(CPoint point, unsigned keys) {
    const bool preview = IsInPrintPreview();
    // A command click passes 1 to the symbol search and starts no tool; in print preview the keys
    // are ignored and the click counts as plain.
    const unsigned modifier = IsCommandClick(keys) && !preview ? 1 : 0;
    const bool act = modifier == 0;
    CPointEx pt = MakePoint(point);
    FindActivePage(pt);
    ShowPointerPosition(pt);
    FindActiveOnPage(pt, false, modifier);
    // A click that finds no staff ends before the drag state is touched, so no rubber band starts.
    if (!m_pCurrentStaff)
        return true;
    // The state goes back to idle first, so a tool that does not drag leaves the release no
    // rectangle to finish.
    m_nDragState = kIdle;
    m_ShadowNote.SetEraseSkip(1);
    if (!act)
        return true;
    const unsigned long long mode = Mode();
    if (mode & CEMFPalettes::kChangeVoice)
        ChangeVoiceButtonClick(pt);
    if ((mode & CEMFPalettes::kSelect) && !preview) {
        m_nDragState = kSelectSymbols;
        StartSelectionDrag(keys);
        // The selection gathered by an earlier drag is deleted before the update below, so that it
        // cannot flow into the new one.
        delete m_pPending;
        m_pPending = nullptr;
        UpdateSelectionFromRect(true, false);
        if (!m_pSelectionRect)
            m_pSelectionRect = new CSelectionRect;
        // An existing rectangle is reused and only gets a new starting corner.
        m_pSelectionRect->SetSelBegin(pt);
    }
    if (mode & CEMFPalettes::kZoom) {
        m_nDragState = kZoomRect;
        if (!m_pSelectionRect)
            m_pSelectionRect = new CSelectionRect;
        m_pSelectionRect->SetSelBegin(pt);
    } else {
        CheckLayout();
        UnhighlightPart();
    }
    // The arrow tool opens the properties of what it clicks, hidden symbols included; in hidden-symbols mode a
    // click that opened nothing goes on to the insert tool's toggle.
    const bool arrow = (mode & CEMFPalettes::kArrow) != 0;
    const bool hiddenSymbols = (mode & CEMFPalettes::kHiddenSymbols) != 0;
    // The properties are tried at most once per click: this call needs the hidden-symbols mode,
    // the one further down needs it off.
    if (arrow && hiddenSymbols && PropertiesButtonClick(pt))
        return true;
    if ((mode & CEMFPalettes::kInsert) && hiddenSymbols)
        HideSelectedSymbol(pt);
    if (arrow && !hiddenSymbols)
        PropertiesButtonClick(pt);
    return true;
}

// Works on the highlighted symbol rather than on the point, which is why the parameter has no
// name. The search in LButtonClick has to run first.
void CScoreContext::ChangeVoiceButtonClick(CPointEx&) {
    CheckLayout();
    if (IsInPrintPreview() || !m_pHilighted || !m_pOperator)
        return;
    CChunk* chunk = m_pHilighted->GetChunk();
    // The symbol's rectangle decides whether the current tool and command may act on it; a refusal
    // leaves before an undo step is opened.
    if (!chunk || !m_pHilighted->IsOperationRealizable(static_cast<unsigned>(Mode() & CEMFPalettes::kToolMask),
                                                       static_cast<int>(ActiveCommand()), 0))
        return;
    // A symbol that does not belong to a measure leaves this null. Its voice is still changed, but
    // no voices are reordered and the layout call gets no bar.
    auto* measureChunk = dynamic_cast<CMeasureChunk*>(chunk);
    CMeasure* measure = measureChunk ? measureChunk->GetParentMeasure() : nullptr;
    m_pOperator->BeginOperation(kChangeVoiceName);
    // The current voice counts from 1 and the symbol's from 0, so voice 1 is passed as 0.
    chunk->ChangeVoice(m_pOperator, m_nCurrentVoice - 1);
    const unsigned tag = chunk->GetTag();
    // Only stems and rests lead to a reordering of the bar's voices. It runs inside the bracket,
    // so one undo reverts both changes.
    if (measure && (tag == MakeTag("stem") || tag == MakeTag("rest")))
        measure->ReorderVoices(m_pOperator, false, false);
    m_pOperator->FinishOperation();
    if (m_pCurrentPart && m_pCurrentPart->GetSystemManager())
        m_pCurrentPart->GetSystemManager()->SetupTimePositions();
    // The edit stays inside one bar: only the pages around it are laid out again.
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePagesAfterEdit(measure ? measure->GetSystem() : nullptr);
    CheckLayout();
}

// Flips the cursor according to the half of the staff the pointer is in. The hand and zoom tools
// are left out, and without a current staff the last state stays.
void CScoreContext::CheckUpDownCursor(CPointEx point) {
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    if (palettes->GetMode() & (CEMFPalettes::kHand | CEMFPalettes::kZoom))
        return;
    CheckLayout();
    if (!m_pCurrentStaff)
        return;
    // The conversion from height to pitch is relative to a staff, so the staff has to be set
    // first.
    m_DC.SetCurrentStaff(m_pCurrentStaff);
    const int pitch = m_DC.GetStaffPitchNumber(point.m_pt.y, false, staffpitch::kThisStaff);
    const unsigned long long before = palettes->GetMode();
    const bool high = pitch >= staffpitch::kMiddleLine;
    // The flip is set when the cursor's own direction and the half disagree. With the up bit set,
    // a pitch on or above the middle line gives true != true, so no flip; below the line it gives
    // true != false, so the cursor flips.
    const bool down = ((before & CEMFPalettes::kCursorUp) != 0) != high;
    const unsigned long long flip = CEMFPalettes::kCursorFlip;
    palettes->Flags(flip, down ? flip : 0);
    // The cursor is redrawn only when the flag really changed, not on each mouse move.
    if (palettes->GetMode() != before && m_pView)
        m_pView->RedrawCursor(false);
}

// When idle, looks up what lies under the pointer and reports whether page or staff changed.
// During a drag it extends the rectangle instead and returns false.
bool CScoreContext::MouseMove(CPoint point, unsigned keys) {
    const unsigned modifier = (keys & kCommandOrControl) && !IsInPrintPreview() ? 1 : 0;
    CheckLayout();
    CPointEx pt = MakePoint(point);
    m_ShadowNote.SetVisible(false);
    EraseAndDrawShadowNote(point);
    switch (m_nDragState) {
    case kIdle: {
        m_LastMouse = pt;
        // Negative coordinates mark a pointer that has left the window (see MouseLeave); the
        // short-circuit then skips the search altogether.
        const bool pageChanged = point.x >= 0 && point.y >= 0 && FindActivePage(pt);
        ShowPointerPosition(pt);
        const bool staffChanged = point.x >= 0 && point.y >= 0 && FindActiveOnPage(pt, false, modifier);
        CheckUpDownCursor(pt);
        return pageChanged || staffChanged;
    }
    case kSelectSymbols:
    case kSelectMeasures:
    case kZoomRect: {
        m_LastMouse = pt;
        ShowPointerPosition(pt);
        CScrView* wnd = m_pView ? m_pView->GetScrollWnd() : nullptr;
        if (!wnd)
            return false;
        CRect client;
        wnd->GetClientRect(&client);
        const CPoint scroll = wnd->GetScrollPosition();
        // The point counts from the start of the scrolled sheet. Taking off the scroll position
        // gives the place in the window: 1500 with a scroll of 1200 is 300.
        const CPoint clientPt(point.x - scroll.x, point.y - scroll.y);
        // The timer is stopped on each move and started again only outside the window or at its
        // edge, so coming back inside ends the scrolling. With a bottom of 600 it starts from 599
        // on.
        wnd->KillTimer(kAutoScrollTimer);
        if (clientPt.x < client.left || clientPt.x > client.right || clientPt.y <= client.top ||
            clientPt.y > client.bottom - 2)
            wnd->SetTimer(kAutoScrollTimer, 0);
        if (m_nDragState != kZoomRect && m_pSelectionRect) {
            m_pSelectionRect->SetSelEnd(pt);
            // Each move gathers a complete new selection for the rectangle as it is now, so
            // symbols the rectangle has shrunk away from drop out. The pending one is replaced
            // only after the new one is filled.
            auto* fresh = new CSelection;
            fresh->SetSelectionRect(m_pSelectionRect);
            if (m_nDragState == kSelectMeasures && m_pCurrentPart) {
                m_pCurrentPart->FindActiveMeasures(fresh, &m_DC);
                // The measures touched by the rectangle must be found before they can be extended
                // to a range.
                fresh->SelectMeasuresRange(m_pCurrentPart->GetSystemManager());
                // The views are repainted by the timer, which stops itself after one run, rather
                // than directly in each move.
                wnd->SetTimer(kMeasureUpdateTimer, 50);
            } else if (m_pCurrentPart) {
                m_pCurrentPart->FindActiveRects(fresh, &m_DC, static_cast<unsigned>(Mode() & CEMFPalettes::kToolMask),
                                                static_cast<int>(ActiveCommand()), static_cast<int>(modifier));
            }
            delete m_pPending;
            m_pPending = fresh;
        }
        DrawSelectionRectangle(clientPt, pt, client);
        return false;
    }
    default:
        m_LastMouse = pt;
        ShowPointerPosition(pt);
        return false;
    }
}

void CScoreContext::ShowPointerPosition(const CPointEx& point) {
    if (!m_pView)
        return;
    // Measured from the current page, a point on another page or on the desk beyond it would read as a place
    // inches past the paper's edge: the pane then shows nothing.
    CPoint pt = point.m_pt100;
    // The layout has to be current before the page under the point is compared with the current
    // one. The search gets a copy, so the point shown in the status bar keeps its coordinates.
    if (CheckLayout() && m_DC.FindPageForPoint(pt) == m_nPageIndex)
        m_pView->StatusBarPosition(point);
    else
        m_pView->ClearStatusBarPosition();
}

// Runs on each tick of the scroll timer while a drag is held outside the window, and stretches the
// rectangle although the mouse itself may not move.
void CScoreContext::AutoScroll() {
    CScrView* wnd = m_pView ? m_pView->GetScrollWnd() : nullptr;
    if (!wnd)
        return;
    CScrView* other = m_pView->GetOtherScrollWnd();
    CRect client;
    wnd->GetClientRect(&client);
    const CPoint scroll = wnd->GetScrollPosition();
    const CPoint p(m_LastMouse.m_pt.x - scroll.x, m_LastMouse.m_pt.y - scroll.y);
    CPoint step(0, 0);
    // The step is half the distance past the edge, so scrolling speeds up farther out: 40 beyond
    // gives 20. A distance of 1 gives 0 and does not scroll. At the end of the scroll range the
    // step stays 0.
    if (p.x < client.left && scroll.x != 0)
        step.x = (p.x - client.left) / 2;
    else if (p.x > client.right && scroll.x < wnd->GetScrollLimit2(0))
        step.x = (p.x - client.right) / 2;
    if (p.y < client.top && scroll.y != 0)
        step.y = (p.y - client.top) / 2;
    else if (p.y > client.bottom && scroll.y < wnd->GetScrollLimit2(1))
        step.y = (p.y - client.bottom) / 2;
    if (step.x == 0 && step.y == 0)
        return;
    for (CScrView* pane : {wnd, other}) {
        // The second pane follows to the same position. When both pointers name one window, it
        // must not be scrolled twice.
        if (!pane || (pane == other && other == wnd))
            continue;
        if (step.x)
            pane->OnHScroll2(SB_THUMBTRACK, scroll.x + step.x);
        if (step.y)
            pane->OnVScroll2(SB_THUMBTRACK, scroll.y + step.y);
    }
    // The sheet moved under a resting pointer, so the remembered point moves by the same step. Its
    // distance from the window edge thus stays the same, and the next tick goes on scrolling.
    m_LastMouse = MakePoint(CPoint(m_LastMouse.m_pt.x + step.x, m_LastMouse.m_pt.y + step.y));
    m_pView->SetSkipNextOverlay();
    // The scrolled sheet is painted before the rectangle is drawn over it. The scroll position is
    // read again afterwards, because the rectangle must match where the window really stands.
    wnd->UpdateWindow();
    const CPoint after = wnd->GetScrollPosition();
    CPointEx pt = m_LastMouse;
    DrawSelectionRectangle(CPoint(pt.m_pt.x - after.x, pt.m_pt.y - after.y), pt, client);
}

void CScoreContext::StartSelectionDrag(unsigned keys) {
    // Control keeps the existing selection object. Otherwise the marks in the part are cleared
    // before the object is deleted.
    if (m_pSelection && !(keys & MK_CONTROL)) {
        ClearPartSelection();
        delete m_pSelection;
        m_pSelection = nullptr;
    }
    CheckLayout();
    ClearPartSelection();
}

void CScoreContext::FinishRectDrag() {
    if (m_pSelection) {
        m_pSelection->Select();
        // The selection refers to the rectangle deleted below, so it has to let go of it first or
        // it would keep a dangling pointer.
        m_pSelection->SetSelectionRect(nullptr);
    }
    CheckLayout();
    delete m_pSelectionRect;
    m_pSelectionRect = nullptr;
    m_nDragState = kIdle;
    m_ShadowNote.SetEraseSkip(1);
    UnhighlightPart();
}

void CScoreContext::LButtonUp(const CPoint&) {
    CheckLayout();
    if (m_nDragState == kSelectSymbols) {
        // The selection is updated and its origin set while the rectangle still exists, since
        // FinishRectDrag deletes it.
        UpdateSelectionFromRect(true, false);
        if (m_pSelection)
            m_pSelection->SetOrigin(CSelection::soLeftDrag);
        FinishRectDrag();
    } else if (m_nDragState == kZoomRect) {
        // The zoom reads the rectangle, so it must come before the deletion.
        if (m_pView && m_pSelectionRect)
            m_pView->ZoomToRect(m_pSelectionRect, 0);
        CheckLayout();
        delete m_pSelectionRect;
        m_pSelectionRect = nullptr;
        m_nDragState = kIdle;
        m_ShadowNote.SetEraseSkip(1);
    }
    if (m_pView && m_pView->GetScrollWnd())
        m_pView->GetScrollWnd()->KillTimer(kAutoScrollTimer);
    m_nDragState = kIdle;
    // Replaces the value 1 set by the branches above, so it has to stay after them.
    m_ShadowNote.SetEraseSkip(kReleaseEraseSkip);
    FinishAllOperations();
}

// Only prepares the gesture: the zoom tool zooms out on release, and the selection tool begins a
// drag over whole measures. While a lane is visible the right button does nothing.
void CScoreContext::RButtonClick(CPoint point, unsigned keys) {
    CPointEx pt = MakePoint(point);
    FindActivePage(pt);
    ShowPointerPosition(pt);
    FindActiveOnPage(pt, false, 0);
    if (!m_pCurrentStaff || IsGrCtVisible())
        return;
    m_nDragState = kIdle;
    m_ShadowNote.SetEraseSkip(1);
    const unsigned long long mode = Mode();
    if (mode & CEMFPalettes::kZoom)
        m_nDragState = kZoomOut;
    // When both mode bits are set, the selection wins, since it overwrites the zoom state just
    // stored.
    if ((mode & CEMFPalettes::kSelect) && !IsInPrintPreview()) {
        m_nDragState = kSelectMeasures;
        StartSelectionDrag(keys);
        if (!m_pSelectionRect)
            m_pSelectionRect = new CSelectionRect;
        m_pSelectionRect->SetSelBegin(pt);
        delete m_pPending;
        m_pPending = nullptr;
        UpdateSelectionFromRect(false, true);
        if (m_pView) {
            m_pView->UpdateAllViews();
            if (m_pView->GetScrollWnd())
                m_pView->GetScrollWnd()->SetTimer(kMeasureUpdateTimer, 50);
        }
    }
}

void CScoreContext::RButtonUp(CPoint point) {
    CheckLayout();
    if (m_nDragState == kZoomOut && m_pView) {
        // The factor is one over the square root of two, so two such clicks halve the zoom.
        m_pView->ZoomToPoint(MakePoint(point).m_pt100, 0.7071067811865475);
    } else if (m_nDragState == kSelectSymbols || m_nDragState == kSelectMeasures) {
        // The selection is created if needed, emptied and given the rectangle before the update,
        // which reads the final extent of the drag.
        if (!m_pSelection)
            m_pSelection = new CSelection;
        m_pSelection->SetOrigin(CSelection::soRightDrag);
        m_pSelection->Clear();
        m_pSelection->SetSelectionRect(m_pSelectionRect);
        UpdateSelectionFromRect(false, true);
        FinishRectDrag();
    }
    if (m_pView && m_pView->GetScrollWnd()) {
        m_pView->GetScrollWnd()->KillTimer(kAutoScrollTimer);
        // A repaint still waiting on this timer is dropped, because the views are updated right
        // below.
        m_pView->GetScrollWnd()->KillTimer(kMeasureUpdateTimer);
    }
    if (m_pView)
        m_pView->UpdateAllViews();
    m_nDragState = kIdle;
    m_ShadowNote.SetEraseSkip(kReleaseEraseSkip);
    FinishAllOperations();
}

void CScoreContext::MouseLeave() {
    CheckLayout();
    if (m_pHilighted) {
        CStaffRect* rect = m_pHilighted;
        // The member is cleared before the symbol is redrawn, so it no longer counts as
        // highlighted at that moment. The local copy keeps the rectangle for the call.
        m_pHilighted = nullptr;
        Hilight(rect, 0, true);
    }
    // The point (-1, -1) hides the note preview and, when idle, skips the search for page and
    // staff.
    MouseMove(CPoint(-1, -1), 0);
}

void CScoreContext::Timer(unsigned id) {
    CScrView* wnd = m_pView ? m_pView->GetScrollWnd() : nullptr;
    // This timer keeps ticking until a move back inside or a button release stops it, whereas the
    // measure timer below ends itself after one repaint.
    if (id == kAutoScrollTimer) {
        AutoScroll();
    } else if (id == kMeasureUpdateTimer) {
        if (m_pView)
            m_pView->UpdateAllViews();
        if (wnd)
            wnd->KillTimer(kMeasureUpdateTimer);
    } else if (id == kTabEditTimer) {
        StopEditingTabulatureNote();
    }
}

bool CScoreContext::ProcessKey(unsigned, unsigned) {
    return false;
}

bool CScoreContext::ProcessChar(unsigned, unsigned) {
    return false;
}

// Hides the preview first and shows it again only when every condition holds, so each early return
// leaves it hidden. It needs the insert tool with a note value or the cluster tool, and no visible
// lane.
void CScoreContext::EraseAndDrawShadowNote(CPoint point) {
    CheckLayout();
    m_ShadowNote.SetVisible(false);
    const CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    if (!(Mode() & CEMFPalettes::kInsert) || IsGrCtVisible())
        return;
    if (!palettes->IsCommandActive(kFirstNoteValueCommand, kLastNoteValueCommand) && !palettes->IsClusterToolOn())
        return;
    m_ShadowNote.SetVisible(point.x >= 0 && point.y >= 0);
    if (!m_pCurrentStaff)
        return;
    m_DC.SetCurrentStaff(m_pCurrentStaff);
    const CRect& row = m_pCurrentStaff->GetRect();
    CPointEx pt = MakePoint(point);
    if (m_pHilighted && m_pHilighted->GetChunk()) {
        // The note would join the highlighted symbol: it is shown at that symbol.
        pt.m_pt100.x = m_pHilighted->GetRect().right + row.left - kPreviewInset;
        // The shifted layout position is converted to screen units as well, or the two would
        // disagree: 200 at a zoom of 150 becomes 300.
        pt.m_pt.x = static_cast<int>(pt.m_pt100.x * m_DC.GetZoom() / 100);
    } else if (palettes->IsClusterToolOn()) {
        // The cluster tool needs a highlighted symbol to join, so without one there is no preview.
        m_ShadowNote.SetVisible(false);
        m_ShadowNote.SetEraseSkip(1);
    }
    if (pt.m_pt100.x < row.left || pt.m_pt100.x > row.right) {
        m_ShadowNote.SetVisible(false);
        return;
    }
    if (!m_ShadowNote.IsVisible())
        return;
    m_ShadowNote.SetCurrent(pt.m_pt, pt.m_pt100);
    CDC* dc = GetDrawingContext();
    if (!dc)
        return;
    m_ShadowNote.EraseAndDraw(dc, row.left, m_pCurrentStaff, m_pCurrentStaff->IsTabulature());
    ReleaseDC(dc);
    // Remembered only after drawing, because the next call has to erase the note at the place
    // where it was last drawn.
    m_ShadowNote.KeepCurrentAsPrevious();
}

void CScoreContext::MassPitchChange(int steps, int mode) {
    CheckLayout();
    if (!m_pCurrentPart || !m_pOperator)
        return;
    // All measures change within one undo step. The pages are rearranged once at the end instead
    // of after each measure.
    m_pOperator->BeginOperation(kEditShapeName);
    // Every row of the part, every measure of the row: each moves its selected notes and rests.
    CSystemManager* manager = m_pCurrentPart->GetSystemManager();
    for (int bar = 0; manager && bar < manager->GetNumOfSystems(); ++bar) {
        CSystem* system = manager->GetSystemRef(static_cast<std::size_t>(bar));
        for (int i = 0; system && i < system->GetNumOfMeasures(); ++i)
            if (CMeasure* measure = system->GetMeasureRef(static_cast<unsigned>(i)))
                measure->MassPitchChange(m_pOperator, steps, mode);
    }
    m_pOperator->FinishOperation();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
}

// Closes nested steps one by one until the depth is 0, so a gesture cannot leave an open bracket
// for the next command. Without an operator the loop does not run.
void CScoreContext::FinishAllOperations() {
    while (m_pOperator && m_pOperator->GetDepth() > 0)
        m_pOperator->FinishOperation();
}

} // namespace nv
