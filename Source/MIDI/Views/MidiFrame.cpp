/*
 * Connects the MIDI views to the application and gives them their frame windows. The host half
 * forwards each request to the application, document, theme or main window, and answers null, zero
 * or false, or does nothing, when its target isn't there. The frame half decides when views get
 * their initial update, which one ends active, how status bar and splitter share the window, and
 * when the conversion notice appears. Frame start-up depends on order: the splitter must exist and
 * be laid out before its panes are updated.
 */
#include "Source/MIDI/Views/MidiFrame.h"

#include "Source/MIDI/Views/MidiControllersView.h"
#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CMDIFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Dialogs/NVColorDlg.h"
#include "Source/UI/Dialogs/TaskDlg.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/Themes/Theme.h"
#include "Source/UI/tools/MiniConsole.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMdiSubWindow>

namespace nv {

IMPLEMENT_DYNCREATE(CMidiBaseFrame, CChildFrame)
IMPLEMENT_DYNCREATE(CMidiFrame, CMidiBaseFrame)
IMPLEMENT_DYNCREATE(CMidiKaraokeFrame, CMidiBaseFrame)

// ---- CAppMidiViewHost

CAppMidiViewHost& CAppMidiViewHost::Instance() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid for the views.
    static CAppMidiViewHost host;
    return host;
}

CMidiClipboard* CAppMidiViewHost::GetMidiClipboard() {
    CNotavia4App* app = CNotavia4App::GetInstance();
    return app ? app->GetMidiClipboard() : nullptr;
}

void CAppMidiViewHost::SetViewTitle(CView* view, const CString& text) {
    if (auto* document = view ? dynamic_cast<CNotavia4Doc*>(view->GetDocument()) : nullptr)
        document->SetViewTitle(view, text);
}

CUndoManager* CAppMidiViewHost::GetUndoManager(CDocument* document) {
    auto* doc = dynamic_cast<CNotavia4Doc*>(document);
    return doc ? &doc->GetUndoManager() : nullptr;
}

void CAppMidiViewHost::PrepareStatusBar(CFrameWnd* frame) {
    CStatusBarMac* bar = frame ? frame->MacCreateStatusBar(11) : nullptr;
    if (!bar)
        return;
    // Panes 1 to 4 get 100 each, 5 to 9 are set to 0 and 10 gets 30. Pane 0 is given no size here.
    for (int pane = 1; pane <= 4; ++pane)
        bar->SetPaneSize(pane, 100);
    for (int pane = 5; pane <= 9; ++pane)
        bar->SetPaneSize(pane, 0);
    bar->SetPaneSize(10, 30);
}

void CAppMidiViewHost::SetStatusText(CFrameWnd* frame, int pane, const CString& text) {
    if (CStatusBarMac* bar = frame ? frame->GetStatusBarMac() : nullptr)
        bar->SetPaneText(pane, text, true);
}

void CAppMidiViewHost::GraphicViewActivated() {
    // The kind the main window lays its tool bars out for when a graphic MIDI view is active.
    constexpr int kGraphicMidiViewKind = 30;
    if (CNotavia4App* app = CNotavia4App::GetInstance())
        app->ViewActivated(kGraphicMidiViewKind, false);
}

void CAppMidiViewHost::ToolbarDropDown(unsigned id, CView* view) {
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->OnToolbarDropDown(static_cast<int>(id), view);
}

unsigned CAppMidiViewHost::GetKaraokeViewColor(int role) {
    // The role number is cast straight to the theme's enum, so the caller's numbering and the
    // enum's must stay the same.
    CTheme* theme = CTheme::Get();
    return theme ? theme->GetKaraokeViewColor(static_cast<CTheme::KaraokeViewRole>(role)) : 0;
}

void CAppMidiViewHost::SetKaraokeViewColor(int role, unsigned color) {
    if (CTheme* theme = CTheme::Get())
        theme->SetKaraokeViewColor(static_cast<CTheme::KaraokeViewRole>(role), color);
}

bool CAppMidiViewHost::ChooseColor(CWnd* parent, unsigned& color) {
    // The color argument works both ways: it is the dialog's starting color, and it is overwritten
    // only on OK. After a cancel the caller still holds what it passed in.
    CNVColorDlg dialog(color, 0, parent);
    // 1: closed with OK.
    if (dialog.DoModal() != 1)
        return false;
    color = dialog.GetColor();
    return true;
}

void CAppMidiViewHost::ViewActivated(int kind, bool alternate) {
    if (CNotavia4App* app = CNotavia4App::GetInstance())
        app->ViewActivated(kind, alternate);
}

void CAppMidiViewHost::CloseTaskWindow() {
    CTaskDlg::CloseTaskDlg();
}

bool CAppMidiViewHost::TakeConvertAfterOpen() {
    CNotavia4App* app = CNotavia4App::GetInstance();
    if (!app || !(app->m_nFlags & CNotavia4App::kFlagConvertMidi))
        return false;
    // Clearing the flag while answering makes this a one-time request: a second call answers false
    // until something sets the flag again.
    app->m_nFlags &= ~CNotavia4App::kFlagConvertMidi;
    return true;
}

bool CAppMidiViewHost::CanRecord(CDocument* document) {
    auto* doc = dynamic_cast<CNotavia4Doc*>(document);
    return doc && doc->CanRecord();
}

CView* CAppMidiViewHost::GetRecordView(CDocument* document, int slot) {
    auto* doc = dynamic_cast<CNotavia4Doc*>(document);
    return doc ? doc->GetRecordView(slot) : nullptr;
}

void CAppMidiViewHost::SetRecordViews(CDocument* document, CView* first, CView* second) {
    if (auto* doc = dynamic_cast<CNotavia4Doc*>(document))
        doc->SetRecordViews(first, second);
}

// ---- CMidiBaseFrame

void CMidiBaseFrame::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    // The framework's update runs first, so the view is already filled when the notice opens over
    // it.
    CChildFrame::InitialUpdateFrame(pDoc, bMakeVisible);
    auto* document = dynamic_cast<CNotavia4Doc*>(pDoc);
    if (document && document->HasMidi() && !document->HasScore()) {
        // The window takes its place among the others before the notice holds everything up; the arrangement
        // that follows the frame's first update would come only once the notice is closed.
        if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); main && bMakeVisible)
            if (NVQtMdiArea* area = main->GetMDIArea())
                area->ArrangeSubWindows();
        ShowMidiNotice();
    }
}

void CMidiBaseFrame::OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) {
    CChildFrame::OnActivate(nState, pWndOther, bMinimized);
    // State 0 means the frame is being deactivated. The frame that gains the activation does the
    // switching, so the one being left has nothing to do.
    if (nState == 0)
        return;
    // Moving between two frames of one document, such as its piano roll and its event list, ends
    // at the test below and leaves the console as it is.
    CDocument* own = ActiveViewDocumentOf(this);
    auto* document = dynamic_cast<CNotavia4Doc*>(own);
    if (!document || own == ActiveViewDocumentOf(pWndOther))
        return;
    CNVMiniConsole::SetMidi(document->GetMidi());
    document->FollowWithConsole();
}

void CMidiBaseFrame::ShowMidiNotice() {
    IPropertiesOwner* settings = CGProperties::getInstance();
    if (!settings || !settings->GetHiddenPropertyValue_bool(kSettingMidiNotice))
        return;
    // The message box takes plain pointers into these three arrays, so they are named locals that
    // live until DoMessageBox has returned.
    const QByteArray caption =
        QCoreApplication::translate("CCheckedMessageBox", "Convert MIDI to ENF information").toUtf8();
    const QByteArray message =
        QCoreApplication::translate("CCheckedMessageBox",
                                    "Convert MIDI data to a Notavia document.\nOr select EDIT > Convert MIDI to ENF")
            .toUtf8();
    const QByteArray check =
        QCoreApplication::translate("CCheckedMessageBox", "Got it! Never show this dialog again").toUtf8();
    CCheckedMessageBox box(nullptr);
    box.DoMessageBox(caption.constData(), message.constData(), check.constData(), 64, 1);
    // Written each time the box closes. A ticked check stores false, and the test at the top then
    // returns before a box is built; an unticked one stores true and the notice comes again.
    settings->SetHiddenPropertyValue_bool(kSettingMidiNotice, box.m_nCheck == 0);
}

// ---- CMidiFrame

void CMidiFrame::OnSize(unsigned nType, int cx, int cy) {
    CMidiBaseFrame::OnSize(nType, cx, cy);
    // A size can arrive before OnCreateClient has made the splitter; there is nothing to lay out
    // then.
    if (!m_wndSplitter.GetSafeHwnd())
        return;
    if (CStatusBarMac* bar = GetStatusBarMac()) {
        // For a client of 800 by 600 the bar goes to y 580 with a width of 785, and the splitter
        // gets 800 by 580. The two heights must add up to cy or the windows overlap or leave a
        // gap.
        bar->MoveWindow(0, cy - 20, cx - 15, 20);
        m_wndSplitter.MoveWindow(0, 0, cx, cy - 20);
    } else {
        m_wndSplitter.MoveWindow(0, 0, cx, cy);
    }
}

bool CMidiFrame::OnCreateClient(CCreateContext* pContext) {
    // Child, visible, both scroll bars, dynamic splitting.
    constexpr unsigned kSplitterStyle = 0x50300001;
    constexpr int kLeastPane = 10;
    // Both row classes are filled in before Create runs. The upper one is whatever view the
    // document template asks for, the lower one is fixed.
    m_wndSplitter.m_pRowClass[0] = pContext ? pContext->m_pNewViewClass : nullptr;
    m_wndSplitter.m_pRowClass[1] = RUNTIME_CLASS(CMidiControllersView);
    // AFX_IDW_PANE_FIRST is the id MFC gives to the window that fills a frame's client area.
    return m_wndSplitter.Create(this, 2, 1, CSize(kLeastPane, kLeastPane), pContext, kSplitterStyle,
                                AFX_IDW_PANE_FIRST);
}

void CMidiFrame::LayOutPanes() {
    // A hidden window's layout waits for its first show; the panes' initial updates need their heights now.
    auto* subWindow = qobject_cast<QMdiSubWindow*>(GetSafeHwnd());
    // Only an MDI subwindow has the two nested layouts handled below; for another kind of widget,
    // or none, the panes keep their sizes.
    if (!subWindow)
        return;
    // Outer before inner: the subwindow's layout sizes the inner widget, and only then can the
    // inner layout divide that size among its children.
    if (QLayout* outer = subWindow->layout())
        outer->activate();
    if (QWidget* inner = subWindow->widget(); inner && inner->layout())
        inner->layout()->activate();
}

void CMidiFrame::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    // Until the splitter is made the frame's client is the template's view alone, updated as in any frame.
    if (!m_wndSplitter.GetSafeHwnd()) {
        // Goes to CChildFrame directly, past CMidiBaseFrame, whose version would bring up the
        // notice.
        CChildFrame::InitialUpdateFrame(pDoc, bMakeVisible);
        return;
    }
    if (bMakeVisible) {
        LayOutPanes();
        // The row count is read again on every pass. The upper view can open the second row during
        // its initial update, and that new pane is then still reached by this loop.
        for (int row = 0; row < m_wndSplitter.GetRowCount(); ++row) {
            if (auto* view = dynamic_cast<CView*>(m_wndSplitter.GetPane(row, 0))) {
                view->OnInitialUpdate();
                SetActiveView(view);
            }
        }
        // The loop leaves the last pane active, so the upper one is activated once more at the
        // end.
        if (auto* top = dynamic_cast<CView*>(m_wndSplitter.GetPane(0, 0)))
            SetActiveView(top);
        int show = -1;
        // When this frame is itself the main window, the start-up show command is used for it and
        // then set to -1, so that it isn't applied a second time.
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
            show = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(show);
    }
    // In MFC this numbers the document's windows, and the number can be part of a title, so the
    // title is refreshed afterwards. Both steps also run for a frame that stays hidden.
    if (pDoc)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(true);
}

void CMidiFrame::MDIDestroy() {
    // The splitter goes first, while the frame that holds it still exists.
    m_wndSplitter.MacDestroy();
    CMidiBaseFrame::MDIDestroy();
}

// ---- CMidiKaraokeFrame

bool CMidiKaraokeFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CMidiBaseFrame::PreCreateWindow(cs))
        return false;
    CRect area;
    if (CWinApp* app = AfxGetApp())
        if (auto* main = dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd))
            area = main->GetMaximizeRect();
    cs.x = area.left;
    cs.y = area.top;
    cs.cx = area.Width();
    // Integer division: an area 800 high gives a frame of 266.
    cs.cy = area.Height() / 3;
    return true;
}

} // namespace nv
