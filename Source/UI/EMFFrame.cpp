/*
 * Runs a document window divided between an image pane and a score pane. The frame turns commands
 * into calls on its splitter, which keeps the layout mode. When stacked, the image is the first
 * pane and the score the second; side by side it is the other way round, so the methods that show
 * or hide a pane look at the mode first. Which panes are visible is not stored but read from their
 * sizes. The frame also points the MIDI console and play range dialog at its document on
 * activation, and leaves closing to the document.
 */
#include "Source/UI/EMFFrame.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Strings/StringIds.h"

#include "Source/MIDI/MidiPlayRangeDialog.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/ScrView.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/tools/MiniConsole.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstdio>

namespace nv {

namespace {

// Child, visible, both scroll flags, dynamic split.
constexpr unsigned kSplitterStyle = 0x50300001;
constexpr int kMinPaneSize = 10;

} // namespace

// ---- CEMFSplitter

BEGIN_MESSAGE_MAP(CEMFSplitter, CSplitterWnd)
ON_MESSAGE(CEMFSplitter::kMsgSplitENFPanes, &CEMFSplitter::OnSplitENFPanes)
END_MESSAGE_MAP()

CEMFSplitter::CEMFSplitter() = default;

CEMFSplitter::~CEMFSplitter() = default;

CWnd* CEMFSplitter::PaneAt(int i) const {
    return m_nSplitMode == kSplitVertical ? GetPane(0, i) : GetPane(i, 0);
}

// Gives the image pane index 0 and the score pane index 1 in both layouts. Side by side with two
// panes, column 0 holds the score and gets 2 - 1 - 0 = 1; stacked, row 1 holds it and gets 1. So a
// change of layout needs no new numbers. A single pane gets 0.
void CEMFSplitter::NumberPanes() {
    const int n = PanesAlongSplit();
    for (int i = 0; i < n; ++i) {
        auto* view = dynamic_cast<CNotavia4View*>(PaneAt(i));
        if (!view)
            continue;
        // Side by side the score pane is the left one.
        view->m_nPaneIndex = m_nSplitMode == kSplitVertical ? n - 1 - i : i;
        view->m_nPaneCount = n;
    }
}

bool CEMFSplitter::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
    if (!CSplitterWnd::CreateView(row, col, pViewClass, sizeInit, pContext))
        return false;
    NumberPanes();
    return true;
}

void CEMFSplitter::DeleteView(int row, int col) {
    // Done before the base class removes the pane, while both can still be found at their places.
    // The one that stays becomes pane 0 of 1: deleting column 0 makes 1 - 0 = 1 the other.
    if (PanesAlongSplit() == 2) {
        const int other = m_nSplitMode == kSplitVertical ? 1 - col : 1 - row;
        if (auto* view = dynamic_cast<CNotavia4View*>(PaneAt(other))) {
            view->m_nPaneIndex = 0;
            view->m_nPaneCount = 1;
        }
    }
    CSplitterWnd::DeleteView(row, col);
}

int CEMFSplitter::GetExtent() const {
    RECT rect{};
    GetClientRect(&rect);
    return m_nSplitMode == kSplitVertical ? rect.right - rect.left : rect.bottom - rect.top;
}

void CEMFSplitter::SetSplitPos(float ratio) {
    if (NVQtSplitter* splitter = Splitter())
        splitter->SetSplitRatio(ratio);
}

float CEMFSplitter::GetSplitPos() const {
    const NVQtSplitter* splitter = Splitter();
    return splitter ? splitter->GetSplitRatio() : 0.0f;
}

// The ratio is the first pane's share. The image pane is second when side by side, so 1.0 hides it
// there, while 0.0 hides it when stacked.
void CEMFSplitter::CloseTopView() {
    SetSplitPos(m_nSplitMode == kSplitVertical ? 1.0f : 0.0f);
}

void CEMFSplitter::ReopenTopView(int pos) {
    const int extent = GetExtent();
    // Before the splitter has a size there is nothing to divide by.
    float ratio = extent > 0 ? static_cast<float>(pos) / static_cast<float>(extent) : 0.5f;
    // pos is the size wanted for the image pane. The clamp comes before the flip, so
    // kMaxReopenRatio limits the image's share in both layouts. With an extent of 800, pos 200 is
    // a share of 0.25; if the limit allows it, the ratio is 0.25 stacked and 0.75 side by side.
    ratio = std::clamp(ratio, 0.0f, kMaxReopenRatio);
    if (m_nSplitMode == kSplitVertical)
        ratio = 1.0f - ratio;
    SetSplitPos(ratio);
}

// Derives the visible panes from their sizes, so a pane dragged shut counts as hidden too. Sizes 0
// and 600 mean score only when stacked and image only when side by side. A pane missing from the
// list counts as 0; without a splitter the answer is both.
int CEMFSplitter::GetSplitType() const {
    const NVQtSplitter* splitter = Splitter();
    if (!splitter)
        return kViewBoth;
    const QList<int> sizes = splitter->sizes();
    const int first = sizes.size() > 0 ? sizes[0] : 0;
    const int second = sizes.size() > 1 ? sizes[1] : 0;
    if (first == 0)
        return m_nSplitMode == kSplitHorizontal ? kViewScoreOnly : kViewImageOnly;
    if (second == 0)
        return m_nSplitMode == kSplitHorizontal ? kViewImageOnly : kViewScoreOnly;
    return kViewBoth;
}

void CEMFSplitter::ShowNormalizet2Views() {
    CloseTopView();
    ReopenTopView(GetExtent() / 2);
}

void CEMFSplitter::ShowTiffOnly() {
    SetSplitPos(m_nSplitMode == kSplitVertical ? 0.0f : 1.0f);
}

bool CEMFSplitter::Split(int pos) {
    return m_nSplitMode == kSplitVertical ? SplitColumn(pos) : SplitRow(pos);
}

LRESULT CEMFSplitter::OnSplitENFPanes(WPARAM wParam, LPARAM) {
    ReopenTopView(static_cast<int>(wParam));
    return 0;
}

// Reports the number of panes along the split and moves nothing.
int CEMFSplitter::SwapViewHandles() const {
    return PanesAlongSplit();
}

// A null pane, or one that is not a CScrView, is skipped, so callers can pass a second pane that
// may not exist.
void CEMFSplitter::ShowScrollBars(CWnd* pane, bool horizontal, bool vertical) {
    if (auto* view = dynamic_cast<CScrView*>(pane)) {
        view->SetVisibleScrollBar(SB_HORZ, horizontal);
        view->SetVisibleScrollBar(SB_VERT, vertical);
    }
}

void CEMFSplitter::MakeVertical() {
    NVQtSplitter* splitter = Splitter();
    if (m_nSplitMode == kSplitVertical || !splitter)
        return;
    // Both panes are fetched before anything changes, because GetPane finds them by their old
    // rows. The views themselves are kept and only get new places.
    CWnd* first = GetPane(0, 0);
    CWnd* second = m_nRows == 2 ? GetPane(1, 0) : nullptr;
    splitter->ChangeOrientation(Qt::Vertical);
    m_nCols = splitter->count();
    m_nRows = 1;
    m_nMaxCols = m_nMaxRows;
    m_nMaxRows = 1;
    std::swap(m_pRowInfo, m_pColInfo);
    // The image pane moves right, the score pane left.
    RenumberPane(first, IdFromRowCol(0, 1));
    // The first pane has left row 0, column 0 by now, so the two do not share an id at any moment.
    RenumberPane(second, IdFromRowCol(0, 0));
    m_nSplitMode = kSplitVertical;
    // The right-hand pane keeps both bars and the left one drops its vertical bar, which would run
    // along the split line. MakeHorizontal does the same with the horizontal bar of the upper
    // pane.
    ShowScrollBars(first, true, true);
    ShowScrollBars(second, true, false);
    SetSplitPos(0.5f);
    if (auto* view = dynamic_cast<CView*>(first); view && view->GetDocument())
        view->GetDocument()->UpdateAllViews(nullptr, 0);
}

void CEMFSplitter::MakeHorizontal() {
    NVQtSplitter* splitter = Splitter();
    if (m_nSplitMode == kSplitHorizontal || !splitter)
        return;
    CWnd* first = GetPane(0, 0);
    CWnd* second = nullptr;
    if (PanesAlongSplit() == 2)
        second = m_nSplitMode == kSplitVertical ? GetPane(0, 1) : GetPane(1, 0);
    splitter->ChangeOrientation(Qt::Horizontal);
    // Only the side-by-side layout keeps its counts in columns; coming from another mode, rows and
    // columns stay as they are.
    if (m_nSplitMode == kSplitVertical) {
        m_nRows = m_nCols;
        m_nCols = 1;
        m_nMaxRows = m_nMaxCols;
        m_nMaxCols = 1;
        std::swap(m_pRowInfo, m_pColInfo);
    }
    // The score pane moves down, the image pane up.
    RenumberPane(first, IdFromRowCol(1, 0));
    RenumberPane(second, IdFromRowCol(0, 0));
    m_nSplitMode = kSplitHorizontal;
    ShowScrollBars(first, true, true);
    ShowScrollBars(second, false, true);
    if (auto* view = dynamic_cast<CView*>(first); view && view->GetDocument())
        view->GetDocument()->UpdateAllViews(nullptr, 0);
}

void CEMFSplitter::MakeOverlay() {
    if (m_nSplitMode == kSplitOverlay)
        return;
    std::fprintf(stderr, "NOT_IMPLEMENTED: %s:%d\n", __FILE__, __LINE__);
}

// ---- CEMFFrame

IMPLEMENT_DYNCREATE(CEMFFrame, CChildFrame)

CEMFFrame::CEMFFrame() = default;

CEMFFrame::~CEMFFrame() = default;

void CEMFFrame::RegisterActions() {
    NVQtActionManager* manager = NVQtActionManager::Get();
    manager->RegisterAction<CEMFFrame>(
        kCmdSplitHorizontal, NVQtActionManager::CreateCallback(kCmdSplitHorizontal, &CEMFFrame::OnSplitHorizontal),
        &CEMFFrame::OnUpdateSplitHorizontal);
    manager->RegisterAction<CEMFFrame>(
        kCmdSplitVertical, NVQtActionManager::CreateCallback(kCmdSplitVertical, &CEMFFrame::OnSplitVertical),
        &CEMFFrame::OnUpdateSplitVertical);
    manager->RegisterAction<CEMFFrame>(
        kCmdCloseOverlay, NVQtActionManager::CreateCallback(kCmdCloseOverlay, &CEMFFrame::OnCloseOverlay), nullptr);
    manager->RegisterAction<CEMFFrame>(kCmdSplitOverlay,
                                       NVQtActionManager::CreateCallback(kCmdSplitOverlay, &CEMFFrame::OnSplitOverlay),
                                       &CEMFFrame::OnUpdateSplitOverlay);
    manager->RegisterAction<CEMFFrame>(
        kCmdOpacitySlider, NVQtActionManager::CreateCallback(kCmdOpacitySlider, &CEMFFrame::OnOpacitySlider),
        &CEMFFrame::OnUpdateOpacitySlider);
    manager->RegisterAction<CEMFFrame>(
        kCmdViewTiffAndEnf, NVQtActionManager::CreateCallback(kCmdViewTiffAndEnf, &CEMFFrame::OnViewTiffAndEnf),
        &CEMFFrame::OnUpdateViewTiffAndEnf);
    manager->RegisterAction<CEMFFrame>(kCmdViewTiffOnly,
                                       NVQtActionManager::CreateCallback(kCmdViewTiffOnly, &CEMFFrame::OnViewTiffOnly),
                                       &CEMFFrame::OnUpdateViewTiffOnly);
    manager->RegisterAction<CEMFFrame>(kCmdViewEnfOnly,
                                       NVQtActionManager::CreateCallback(kCmdViewEnfOnly, &CEMFFrame::OnViewEnfOnly),
                                       &CEMFFrame::OnUpdateViewEnfOnly);
}

bool CEMFFrame::Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                       CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    CMDIFrameWnd* mdiFrame = pParentWnd ? pParentWnd : dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    // The first child window opens maximized: with no active child, the flag goes into the style
    // for this call and into m_dwFrameStyle. If there is no MDI frame to ask, the style stays as
    // given.
    if (mdiFrame && !mdiFrame->MDIGetActive()) {
        dwStyle |= WS_MAXIMIZE;
        m_dwFrameStyle |= WS_MAXIMIZE;
    }
    return CChildFrame::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, pContext);
}

bool CEMFFrame::OnCreateClient(CCreateContext* pContext) {
    // The splitter is given limits, not current counts: at most 2 rows by 1 column when stacked, 1
    // by 2 side by side.
    const bool vertical = m_wndSplitter.GetSplitMode() == CEMFSplitter::kSplitVertical;
    return m_wndSplitter.Create(this, vertical ? 1 : 2, vertical ? 2 : 1, CSize(kMinPaneSize, kMinPaneSize), pContext,
                                kSplitterStyle, CFrameWnd::AFX_IDW_PANE_FIRST);
}

void CEMFFrame::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    if (bMakeVisible) {
        const bool vertical = m_wndSplitter.GetSplitMode() == CEMFSplitter::kSplitVertical;
        const int n = vertical ? m_wndSplitter.GetColumnCount() : m_wndSplitter.GetRowCount();
        for (int i = 0; i < n; ++i) {
            auto* view = dynamic_cast<CView*>(vertical ? m_wndSplitter.GetPane(0, i) : m_wndSplitter.GetPane(i, 0));
            if (!view)
                continue;
            // The views are initialized before the frame is shown. The last one stays active: with
            // two panes, the lower one when stacked and the right one side by side.
            view->OnInitialUpdate();
            SetActiveView(view);
        }
        CWinApp* app = AfxGetApp();
        if (app && AfxGetMainWnd() == this) {
            ActivateFrame(app->m_nCmdShow);
            // The start-up show command is used once; -1 leaves later activations to the default.
            app->m_nCmdShow = -1;
        } else {
            ActivateFrame(-1);
        }
    }
    // The counts come before the title, which can contain the window's number.
    if (pDoc)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(true);
}

void CEMFFrame::OnClose() {
    // The window stays until the document's close has decided; the close is of this frame's document, whichever
    // window is active when it runs.
    SetHandlerResult(true);
    auto* document = dynamic_cast<CNotavia4Doc*>(GetActiveDocument());
    if (!document)
        return;
    // The task holds a weak pointer, so a document that goes away before the task runs is not kept
    // alive, and the task then does nothing.
    NVQtPostTask([weak = document->GetWeakPtr()] {
        if (const std::shared_ptr<CNotavia4Doc> doc = weak.lock())
            doc->OnFileClose();
    });
}

void CEMFFrame::MDIDestroy() {
    // The splitter is torn down first, while its parent frame still exists.
    m_wndSplitter.MacDestroy();
    CChildFrame::MDIDestroy();
}

// Acts only in overlay mode and does not change the mode itself, so it must run before
// MakeVertical or MakeHorizontal, which do.
void CEMFFrame::LeaveOverlay() {
    if (m_wndSplitter.GetSplitMode() != CEMFSplitter::kSplitOverlay)
        return;
    RECT rect{};
    m_wndSplitter.GetClientRect(&rect);
    m_wndSplitter.CloseTopView();
    m_wndSplitter.ReopenTopView((rect.bottom - rect.top) / 2);
}

void CEMFFrame::OnSplitVertical() {
    LeaveOverlay();
    m_wndSplitter.MakeVertical();
}

void CEMFFrame::OnSplitHorizontal() {
    LeaveOverlay();
    m_wndSplitter.MakeHorizontal();
}

void CEMFFrame::OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) {
    CChildFrame::OnActivate(nState, pWndOther, bMinimized);
    if (nState == 0)
        return;
    CDocument* pOwn = ActiveViewDocumentOf(this);
    if (!pOwn)
        pOwn = GetActiveDocument();
    auto* pDocument = dynamic_cast<CNotavia4Doc*>(pOwn);
    // When the other window shows the same document there is nothing to switch, so the console and
    // the dialog are left alone.
    if (!pDocument || pOwn == ActiveViewDocumentOf(pWndOther))
        return;
    CNVMiniConsole::SetMidi(pDocument->GetMidi());
    pDocument->FollowWithConsole();
    if (CMidiPlayRangeDialog::m_pInstance)
        CMidiPlayRangeDialog::m_pInstance->UpdateMidi(pDocument->GetMidi());
}

void CEMFFrame::OnCloseOverlay() {
    IPropertiesOwner* pSettings = CGProperties::getInstance();
    // The user may keep overlay as the default or leave it for the split screen, once: a ticked check box
    // silences the question for good.
    if (pSettings && pSettings->GetHiddenPropertyValue_bool(kSettingAskOverlay)) {
        CCheckedMessageBox box(nullptr);
        const int result = box.DoMessageBoxExt(IDS_OVERLAY, IDS_OVERLAY_QUESTION, IDS_DONT_SHOW_AGAIN,
                                               CString::LoadString_(IDS_KEEP_OVERLAY).GetString(),
                                               CString::LoadString_(IDS_SPLIT_SCREEN).GetString(), nullptr, 0);
        // Only a result of 6 stores true. Whatever the answer, the frame then goes to the stacked
        // layout.
        pSettings->SetPropertyValue_bool(kSettingAlwaysOverlay, result == 6);
        if (box.m_nCheck != 0)
            pSettings->SetHiddenPropertyValue_bool(kSettingAskOverlay, false);
    }
    OnSplitHorizontal();
}

void CEMFFrame::OnSplitOverlay() {
    m_wndSplitter.MakeOverlay();
}

void CEMFFrame::OnUpdateSplitVertical(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    // The command stays enabled in its own mode, where MakeVertical returns at once.
    pCmdUI->SetCheck(m_wndSplitter.GetSplitMode() == CEMFSplitter::kSplitVertical ? 1 : 0);
}

void CEMFFrame::OnUpdateSplitHorizontal(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(m_wndSplitter.GetSplitMode() == CEMFSplitter::kSplitHorizontal ? 1 : 0);
}

void CEMFFrame::OnUpdateSplitOverlay(CCmdUI* pCmdUI) {
    // The overlay layout does not exist, so the command is refused.
    pCmdUI->Enable(false);
    pCmdUI->SetCheck(m_wndSplitter.GetSplitMode() == CEMFSplitter::kSplitOverlay ? 1 : 0);
}

void CEMFFrame::OnUpdateViewTiffAndEnf(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    // Read from the current pane sizes, so the mark also reflects a drag of the split bar.
    pCmdUI->SetRadio(m_wndSplitter.GetSplitType() == CEMFSplitter::kViewBoth);
}

void CEMFFrame::OnUpdateViewTiffOnly(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetRadio(m_wndSplitter.GetSplitType() == CEMFSplitter::kViewImageOnly);
}

void CEMFFrame::OnUpdateViewEnfOnly(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetRadio(m_wndSplitter.GetSplitType() == CEMFSplitter::kViewScoreOnly);
}

void CEMFFrame::OnViewTiffAndEnf() {
    m_wndSplitter.ShowNormalizet2Views();
}

void CEMFFrame::OnViewTiffOnly() {
    m_wndSplitter.ShowTiffOnly();
}

void CEMFFrame::OnViewEnfOnly() {
    // Closing the image pane leaves the score alone in the window.
    m_wndSplitter.CloseTopView();
}

} // namespace nv
