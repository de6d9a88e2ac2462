// The frames of the MIDI views. Every MIDI view of a document lives in an MDI child frame of its own: the overview
// (and the event list and karaoke view) in a plain MIDI frame, which tells the user once, until turned off for
// good, how a document read from a MIDI file becomes notation; the piano roll in a frame whose two-row splitter
// keeps its panes in step. The frames stand on the application's child frame and its check-box message box, so
// they are built into the user interface.
#pragma once

#include "Source/MIDI/Views/MidiSplitter.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/UI/ChildFrm.h"

namespace nv {

class CMidiBaseFrame : public CChildFrame {
    DECLARE_DYNCREATE(CMidiBaseFrame)
public:
    static constexpr unsigned kSettingMidiNotice = 8345;

    CMidiBaseFrame() = default;
    ~CMidiBaseFrame() override = default;

    // The framework's initial update, then the notice for a document that has a MIDI model and no score.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) override;
    // Shows the notice when setting 8345 allows it; the setting becomes the opposite of the box's check.
    static void ShowMidiNotice();
    // Activated for another document than the frame before: the consoles go over to this document's model.
    void OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) override;
};

class CMidiFrame : public CMidiBaseFrame, public CMidiFrameSync {
    DECLARE_DYNCREATE(CMidiFrame)
public:
    CMidiFrame() = default;
    ~CMidiFrame() override = default;

    // The status bar along the bottom (20 high), the splitter above it; without one the splitter fills the frame.
    void OnSize(unsigned nType, int cx, int cy) override;
    // The template's view above, the controllers lane below: a dynamic splitter of two rows whose upper row the
    // upper view opens when it first shows.
    bool OnCreateClient(CCreateContext* pContext) override;
    // Every pane of the splitter's column gets its initial update; the upper one ends active. No notice here.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) override;
    void MDIDestroy() override;

private:
    // Gives the splitter its size before the frame first shows, so that the upper pane's initial update can
    // open its row to a share of the height.
    void LayOutPanes();
};

// The application's side of the MIDI views: its MIDI clipboard, the document's view titles and undo list.
class CAppMidiViewHost : public IMidiViewHost {
public:
    static CAppMidiViewHost& Instance();
    CMidiClipboard* GetMidiClipboard() override;
    void SetViewTitle(CView* view, const CString& text) override;
    CUndoManager* GetUndoManager(CDocument* document) override;
    void PrepareStatusBar(CFrameWnd* frame) override;
    void SetStatusText(CFrameWnd* frame, int pane, const CString& text) override;
    void GraphicViewActivated() override;
    void ToolbarDropDown(unsigned id, CView* view) override;
    unsigned GetKaraokeViewColor(int role) override;
    void SetKaraokeViewColor(int role, unsigned color) override;
    bool ChooseColor(CWnd* parent, unsigned& color) override;
    void ViewActivated(int kind, bool alternate) override;
    void CloseTaskWindow() override;
    bool TakeConvertAfterOpen() override;
    bool CanRecord(CDocument* document) override;
    CView* GetRecordView(CDocument* document, int slot) override;
    void SetRecordViews(CDocument* document, CView* first, CView* second) override;
};

// The karaoke view's frame: it opens across the top third of the main window's MDI area, over the score.
class CMidiKaraokeFrame : public CMidiBaseFrame {
    DECLARE_DYNCREATE(CMidiKaraokeFrame)
public:
    CMidiKaraokeFrame() = default;
    ~CMidiKaraokeFrame() override = default;

    bool PreCreateWindow(CREATESTRUCT& cs) override;
};

} // namespace nv
