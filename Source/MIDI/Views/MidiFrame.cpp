#include "Source/MIDI/Views/MidiFrame.h"

#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/StatusBarMac.h"

#include <QCoreApplication>

namespace nv {

IMPLEMENT_DYNCREATE(CMidiBaseFrame, CChildFrame)
IMPLEMENT_DYNCREATE(CMidiFrame, CMidiBaseFrame)

// ---- CAppMidiViewHost

CAppMidiViewHost& CAppMidiViewHost::Instance() {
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
    CChildFrame::InitialUpdateFrame(pDoc, bMakeVisible);
    auto* document = dynamic_cast<CNotavia4Doc*>(pDoc);
    if (document && document->HasMidi() && !document->HasScore())
        ShowMidiNotice();
}

void CMidiBaseFrame::ShowMidiNotice() {
    IPropertiesOwner* settings = CGProperties::getInstance();
    if (!settings || !settings->GetHiddenPropertyValue_bool(kSettingMidiNotice))
        return;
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
    settings->SetHiddenPropertyValue_bool(kSettingMidiNotice, box.m_nCheck == 0);
}

// ---- CMidiFrame

void CMidiFrame::OnSize(unsigned nType, int cx, int cy) {
    CMidiBaseFrame::OnSize(nType, cx, cy);
    if (!m_wndSplitter.GetSafeHwnd())
        return;
    if (CStatusBarMac* bar = GetStatusBarMac()) {
        bar->MoveWindow(0, cy - 20, cx - 15, 20);
        m_wndSplitter.MoveWindow(0, 0, cx, cy - 20);
    } else {
        m_wndSplitter.MoveWindow(0, 0, cx, cy);
    }
}

void CMidiFrame::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    // Until the splitter is made the frame's client is the template's view alone, updated as in any frame.
    if (!m_wndSplitter.GetSafeHwnd()) {
        CChildFrame::InitialUpdateFrame(pDoc, bMakeVisible);
        return;
    }
    if (bMakeVisible) {
        for (int row = 0; row < m_wndSplitter.GetRowCount(); ++row) {
            if (auto* view = dynamic_cast<CView*>(m_wndSplitter.GetPane(row, 0))) {
                view->OnInitialUpdate();
                SetActiveView(view);
            }
        }
        if (auto* top = dynamic_cast<CView*>(m_wndSplitter.GetPane(0, 0)))
            SetActiveView(top);
        int show = -1;
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
            show = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(show);
    }
    if (pDoc)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(true);
}

void CMidiFrame::MDIDestroy() {
    m_wndSplitter.MacDestroy();
    CMidiBaseFrame::MDIDestroy();
}

} // namespace nv
