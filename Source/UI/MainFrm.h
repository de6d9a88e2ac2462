// The application's single top-level window: a Qt main window that is at the same time the framework's MDI frame.
// It holds the MDI area in which every document window lives, the status bar and the menu bar. It switches the
// menu bar when another document window becomes active (menus are built once per menu-bar id and kept), stores
// and restores its geometry, and opens files dropped on it one by one from the event loop.
//
// The window and the frame are one object: destroying the frame destroys the window later, from the event loop,
// since closing happens inside the window's own close event.
#pragma once

#include "Source/Mac/MacMFC/CMDIFrameWnd.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <vector>

class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QHBoxLayout;

namespace nv {

class CDialog;
class CNVMiniConsole;
class CNotavia4View;
class CView;

class CBlueTabBar;
class CStatusBarMac;
class CToolSearchModel;
class NVQtMdiArea;

// The framework's MDI client window object; nothing is routed through it.
class CMDIClientWnd : public CWnd {
public:
    LRESULT OnMDIDestroy(WPARAM, LPARAM) { return 0; }
};

class CMainFrame : public QMainWindow, public CMDIFrameWnd {
    Q_OBJECT
public:
    // Menu bar shown while no document window is active.
    static constexpr unsigned kIdleMenuBar = 128;
    static constexpr unsigned kCmdMiniConsole = 32935;
    static constexpr unsigned kCmdPlaybackConsole = 32872;

    CMainFrame();
    ~CMainFrame() override;

    // Makes this window the frame part's widget, creates it and shows the menu bar of id; installs the frame's
    // event handlers.
    bool LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnClose() override;
    // Floats the mini console when it floated as the window last closed (hidden setting 8362).
    void OnShowWindow(bool bShow, unsigned nStatus) override;
    // Inverts the mini console's floating state; the playback console closes while the mini console floats.
    void OnViewMiniConsole();
    void OnUpdateViewMiniConsole(CCmdUI* pCmdUI);
    // ---- Commands of the main window (MainFrmCommands.cpp); they work with or without a document window.
    static constexpr unsigned kCmdToolSearch = 64780;
    static constexpr unsigned kCmdTabbedView = 64309;
    static constexpr unsigned kCmdMainToolbar = 59392;
    static constexpr unsigned kCmdMidiToolbar = 32929;
    static constexpr unsigned kCmdAskQuickRefGuide = 32885;
    // Hidden settings: offer the user guide, tabbed document windows, offer the quick-keys map.
    static constexpr unsigned kSettingOfferUserGuide = 82;
    static constexpr unsigned kSettingTabbedView = 8350;
    static constexpr unsigned kSettingOfferQuickKeys = 8367;
    static void RegisterActions();
    // Ctrl+F: the active document window's tool-search box takes the keyboard focus with its text selected;
    // nothing without a document window.
    void OnToolSearch();
    // Silences every sound: playback stops (the playback singleton made when missing) and every note is ended.
    virtual void OnMidiPanic();
    // The mini console's transport buttons (commands 1173, 1172, 1171): play/pause, stop and to-beginning of the
    // active score; their state is the mini console's.
    void OnMiniConsolePlay();
    void OnMiniConsoleStop();
    void OnMiniConsoleRewind();
    void OnUpdateMiniConsoleCmd(CCmdUI* pCmdUI);
    // Playback Setup: playback stops and the modal dialog runs; afterwards the playback tab shows and the Audio
    // Units device, when open, shows its editor.
    virtual void OnMidiDevices();
    // The Audio Units device's instrument editor: shown when hidden, hidden when shown; enabled while the device is
    // open, checked while its editor shows.
    void OnNativePluginEditor();
    void OnUpdateNativePluginEditor(CCmdUI* pCmdUI);
    // "Jukebox...": the floating jukebox window comes forward when it exists; otherwise the play-list dialog runs,
    // and "Play this list" shows the floating window, which starts the list.
    virtual void OnJukebox();
    // MIDI echo on or off (hidden setting 1429), the engine's echo following.
    virtual void OnMidiEcho();
    virtual void OnUpdateMidiEcho(CCmdUI* pCmdUI);
    // The Score Structure dialog over the open scores; on "Apply to New" one new document per document of the
    // confirmed structure.
    void OnScoreStruc();
    // Tabbed view: the setting flips now; the document area follows at the next refresh of the command states.
    void OnTabbedView();
    void OnUpdateTabbedView(CCmdUI* pCmdUI);
    // The main and MIDI tool bars no longer exist: the commands stay and do nothing.
    void OnViewMainToolbar() {}
    void OnUpdateViewMainToolbar(CCmdUI*) {}
    void OnViewMidiToolbar() {}
    void OnUpdateViewMidiToolbar(CCmdUI*) {}
    // The questions that offer the user guide (setting 82) and the quick-keys map (setting 8367); a ticked check
    // box turns the question off for good. Each stays in the inquiry list while it shows.
    void OnAskForShowingQuickRefGuide();
    void OnAskForShowingQuickKeysMap();
    // Ends every question still showing as cancelled (a document is being opened).
    void ForceCloseShownQuickRefGuideInquiry();
    // The start-up task window (command 32899), shown modally without a parent.
    void OnShowTaskWindow();
    void OnRetrieveAutoSaved();
    // Playback has no Audio Units set-up of its own to show.
    void OnAudioUnitsPlaybackSetup() {}
    // The "reopen" request of the desktop: the application reopens nothing; 0.
    LRESULT OnNVReopen(WPARAM, LPARAM) { return 0; }
    // The status panes' commands are enabled by the kind of the active view.
    void OnUpdatePart(CCmdUI* pCmdUI);
    void OnUpdatePage(CCmdUI* pCmdUI);
    void OnUpdateNormalPoint(CCmdUI* pCmdUI);
    void OnUpdateSize(CCmdUI* pCmdUI);
    void OnUpdateZoom(CCmdUI* pCmdUI);
    // Commands whose subsystem is not in this build yet stay greyed out.
    void OnUpdateNotAvailable(CCmdUI* pCmdUI);
    CNVMiniConsole* GetMiniConsole() const { return m_pMiniConsole.get(); }
    // Why a sound device did not open, kept at the right of the status bar: it stays true until the program
    // starts again, and the document windows' own status bars come and go beside it.
    void ShowSoundDeviceFailure(const CString& text);
    // Removes the frame from the framework and deletes the window from the event loop.
    bool DestroyWindow() override;
    void GetClientRect(RECT* lpRect) const;

    NVQtMdiArea* GetMDIArea() override { return m_pMdiArea; }
    const NVQtMdiArea* GetMDIArea() const override { return m_pMdiArea; }
    // The MDI area's rectangle in main-window coordinates.
    CRect GetCentralRect() const;

    // Shows the menus of the menu bar id (built on first use and kept for the window's life).
    void SetMenuBar(unsigned id);
    std::vector<QMenu*> GetMenuCollection(unsigned id);
    // ---- Tab bar

    // Layout types of the tab bar: what the active window is.
    enum LayoutType : int {
        kLayoutIdle = 0,
        kLayoutScore = 1,
        kLayoutMidi = 2,
        kLayoutOther = 3,
        kLayoutPrintPreview = 4,
        kLayoutScoreOverlay = 5,
    };
    CBlueTabBar* GetBlueTabBar() const { return m_pBlueTabBar; }
    // The buttons of the Input/Output, Playback and Print Preview pages.
    void InitTabInputOutput();
    void InitTabPlayback();
    void InitTabPrintPreview();
    // Shows the tab bar's voice buttons (command 33189) coloured or black; the voice itself does not change the
    // look. (No page holds such a button now, so nothing changes.)
    void SetVoiceMode(int mode, bool on);
    // Where the voice button stands, for a pop-up under it: no tab page holds one, so the empty rectangle.
    CRect GetVoiceColorButtonRect() const { return CRect(0, 0, 0, 0); }
    // Shows, enables and selects the tabs for the layout type. Without force the print-preview layout stays
    // when a score view asks for its own.
    void MakeToolbarsLayout(int type, int force);
    void SetToolbarsLayoutType(int type) { m_nLayoutType = type; }
    int GetToolbarsLayoutType() const { return m_nLayoutType; }
    // A view of kind 1 (score; alternate: in overlay mode), 30 (MIDI) or 32 became active; other kinds change
    // nothing.
    void ViewActivated(int kind, bool alternate);
    // No document window is left.
    void MDIDestroyed();

    // Shows the document window's status bar in the window's status bar; the one shown before is taken out
    // (hidden, kept by its frame) and hands its tool-search text over.
    void SetStatusBar(CStatusBarMac* bar);
    // The status bar shown now, or null.
    CStatusBarMac* GetShownStatusBar() const;
    // The tool-search model every status bar's search box shares; made on first request.
    CToolSearchModel* GetToolSearchModel();

    // The menu-bar id shown now.
    unsigned GetMenuBarId() const { return m_nMenuBarId; }

    // The main window's geometry in hidden setting 8346; restoring shows the window, maximised when the setting
    // is empty or cannot be applied.
    void SaveGeometry();
    void RestoreGeometry();
    // Moves the window so that its frame lies on the screen's available area, as far as it fits.
    void KeepOnScreen();
    // The frame rectangle that a stored geometry block holds; an invalid rectangle for a block that is none.
    static QRect StoredFrame(const std::vector<unsigned char>& stored);

    // Adds the bar to the tool-bar area of the dock-bar id (59420 left, 59421 right, 59422 bottom, else top), or
    // before another bar.
    void DockControlBar(QToolBar* bar, unsigned dockBarId, QToolBar* before);
    // Shows the long description of the command in pane 0 of the active document window's status bar.
    void SetActionHoverTooltip(unsigned id);
    QToolBar* GetToolBar(unsigned) const { return nullptr; }

    // ---- Undo and redo lists (MainFrmUndoList.cpp)

    // The score view activated or focused last; null at start and after that view is destroyed.
    void SetActiveScoreView(CNotavia4View* view) { m_pActiveScoreView = view; }
    CNotavia4View* GetActiveScoreView() const { return m_pActiveScoreView; }
    // The view forgets itself as the active score view (it is being destroyed).
    void ForgetScoreView(const CNotavia4View* view) {
        if (m_pActiveScoreView == view)
            m_pActiveScoreView = nullptr;
    }
    // Drops the undo (57643) or redo (57644) list down from the view's top-left corner (there is no tool-bar
    // button to hang it under) and runs it; any other id, or a view without an undo list, opens nothing.
    virtual void OnToolbarDropDown(int id, CView* view);

    // The title composed by the MDI frame, with the guard that tells this window's own title changes from others.
    void OnUpdateFrameTitle(bool bAddToTitle) override;

protected:
    // A title written into this window by anyone else (a maximised sub-window writes the one it remembers) gives
    // way to the composed one.
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The form "CMainFrame": a central widget with the MDI area, and the status bar.
    void SetupForm();
    // No document window: Input/Output current, Playback disabled, Print Preview hidden.
    void ApplyIdleLayout();
    // The MDI area's activation: tells the frames, and goes back to the idle menu bar when no window is left.
    void OnSubWindowActivated(QMdiSubWindow* window);

    CMDIClientWnd m_wndMDIClient;
    std::unique_ptr<CNVMiniConsole> m_pMiniConsole;
    QWidget* m_pCentralWidget = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
    NVQtMdiArea* m_pMdiArea = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    std::map<unsigned, std::vector<QMenu*>> m_menuCache;
    CToolSearchModel* m_pToolSearchModel = nullptr;
    // The questions showing now (see OnAskForShowingQuickRefGuide).
    std::vector<CDialog*> m_inquiries;
    CBlueTabBar* m_pBlueTabBar = nullptr;
    int m_nLayoutType = -1;
    unsigned m_nMenuBarId = 0;
    bool m_bDestroying = false;
    bool m_bComposingTitle = false;
    CNotavia4View* m_pActiveScoreView = nullptr;
};

} // namespace nv
