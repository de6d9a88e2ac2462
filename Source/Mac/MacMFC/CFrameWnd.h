// The frame window: the window that holds a document's views, keeps its title and its window number among
// the frames of its document, and knows its active view. A frame's widget is made by the derived class before
// LoadFrame (the MDI child frames make a Qt MDI sub-window).
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <list>

class QToolBar;

namespace nv {

class CControlBar;
class CDockBar;
class CDockState;
class CDocTemplate;
class CDocument;
class CPrintPreviewState;
class CScrollBar;
class CStatusBarMac;
class CView;
class NVQtMdiArea;

// What a frame needs to make its view: the view class, the document it shows, the template, and the view
// and frame the new ones follow.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // Frame styles.
    static constexpr unsigned FWS_ADDTOTITLE = 0x8000;  // the document title is part of the frame title
    static constexpr unsigned FWS_PREFIXTITLE = 0x4000; // the document title comes first
    // Control id of a frame's first view.
    static constexpr unsigned AFX_IDW_PANE_FIRST = 0xE900;
    // Control ids of the tool bar and the status bar (also the status bar's toggle command).
    static constexpr unsigned AFX_IDW_TOOLBAR = 0xE800;
    static constexpr unsigned AFX_IDW_STATUS_BAR = 0xE801;
    // Idle work pending, one bit each: the menu, the title, telling the bars about a layout, the layout.
    static constexpr int idleMenu = 1;
    static constexpr int idleTitle = 2;
    static constexpr int idleNotify = 4;
    static constexpr int idleLayout = 8;
    // The procedure a frame's OnClose runs first (print preview installs one).
    using CloseProc = int (*)(CFrameWnd*);

    // Every frame joins the list of frames.
    CFrameWnd();
    ~CFrameWnd() override;

    bool IsFrameWnd() const override { return true; }

    // Takes the frame title from the first field of string nIDResource, places the widget at rectDefault and
    // makes the view the context names. False when the frame has no widget or the view cannot be made.
    virtual bool LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext);
    // The active view's document, or null.
    virtual CDocument* GetActiveDocument();
    // The frame itself; MDI frames answer their active child.
    virtual CFrameWnd* GetActiveFrame();
    // Shows the frame: -1 shows a hidden frame normally and restores a minimised one, then raises it.
    virtual void ActivateFrame(int nCmdShow = -1);
    // Makes the first view the active one when there is none; with bMakeVisible gives the views their initial
    // update and shows the frame. Then numbers the document's frames and sets the title.
    virtual void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible);
    // Builds the window title from the frame title, the active document's title and the window number (only
    // for frames with FWS_ADDTOTITLE).
    virtual void OnUpdateFrameTitle(bool bAddToTitle);
    // The main window's MDI area; frames that are no MDI frame have none.
    virtual NVQtMdiArea* GetMDIArea();
    virtual const NVQtMdiArea* GetMDIArea() const;
    // Destroys the frame's views and its widget, then the frame object itself.
    bool DestroyWindow() override;

    // Window class "AfxFrameOrView70s" when none is given; FWS_ADDTOTITLE brings FWS_PREFIXTITLE; the client
    // edge is added.
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    // Places the frame's existing widget at rect and runs OnCreate. False without a widget, and when the
    // frame's client (its view) cannot be made.
    using CWnd::Create;
    virtual bool Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                        CWnd* pParentWnd, const char* lpszMenuName, unsigned dwExStyle, CCreateContext* pContext);
    // The client, the "Ready" text and the layout; -1 when the client cannot be made.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    int OnCreateHelper(LPCREATESTRUCT lpCreateStruct, CCreateContext* pContext);

    // ---- Command routing

    // The active view (and through it its document), then the frame's own maps, then the application.
    bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Registers the status-bar toggle (59393) for the main window.
    static void RegisterActions();

    // ---- Closing

    // The close procedure, the document's consent, then: the main window closes every document and ends the
    // application; a document frame closes its document when it holds all of its views; the window goes.
    void OnClose() override;
    bool OnQueryEndSession() override;
    void OnEndSession(bool bEnding) override;
    // 61488 maximises, 61728 restores; anything else does nothing.
    virtual bool OnSysCommand(unsigned nID, LPARAM lParam);
    void SetCloseProc(CloseProc pfn) { m_lpfnCloseProc = pfn; }

    // ---- Layout, scroll bars and control bars

    // Fits the scroll bars and the first view into the client area, then clears the pending layout.
    virtual void RecalcLayout(bool bNotify = true);
    void DelayRecalcLayout(bool bNotify = true);
    void OnSize(unsigned nType, int cx, int cy) override;
    // Makes the vertical (WS_VSCROLL) or horizontal (WS_HSCROLL) scroll bar of the frame, replacing an old one;
    // null for any other style bit.
    CScrollBar* MacCreateScroll(unsigned dwStyle);
    // The frame's status bar is one of the application's windows, a library above this one: the application
    // installs how a bar is made, shown in the main window, written to and destroyed. Without hooks a frame has
    // no status bar.
    struct StatusBarHooks {
        CStatusBarMac* (*create)(CFrameWnd* pFrame, int nCount) = nullptr;
        void (*destroy)(CStatusBarMac* pBar) = nullptr;
        void (*show)(CStatusBarMac* pBar) = nullptr;
        void (*setPaneText)(CStatusBarMac* pBar, int nIndex, const CString& text) = nullptr;
    };
    static void SetStatusBarHooks(const StatusBarHooks& hooks);
    // Makes the frame's status bar with nCount panes once; later calls return the one made (null without hooks).
    CStatusBarMac* MacCreateStatusBar(int nCount);
    CStatusBarMac* GetStatusBarMac() const { return m_pStatusBar; }
    CScrollBar* GetVScrollBar() const { return m_pVScroll; }
    CScrollBar* GetHScrollBar() const { return m_pHScroll; }

    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    const std::list<CControlBar*>& GetControlBars() const { return m_listControlBars; }
    // The bar whose control id (low 16 bits) is nID; null for 0 or none.
    CControlBar* GetControlBar(unsigned nID);
    void ShowControlBar(CControlBar* pBar, bool bShow, bool bDelay);
    void ShowControlBar(QToolBar* pBar, bool bShow, bool bDelay);
    // Toggles the bar with that id; false when there is none.
    virtual bool OnBarCheck(unsigned nID);
    // Checks the command while its bar is visible; without such a bar the update goes on to the next target.
    virtual void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    void DockControlBar(CControlBar* pBar, unsigned nDockBarID = 0, const RECT* lpRect = nullptr);
    void DockControlBar(CControlBar*, CDockBar*, const RECT* = nullptr) {}
    void ReDockControlBar(CControlBar*, CDockBar*, const RECT* = nullptr) {}
    void FloatControlBar(CControlBar* pBar, CPoint point, unsigned dwStyle = 0x2000);
    unsigned CanDock(const CRect&, unsigned, CDockBar** = nullptr) { return 0; }
    void DestroyDockBars();

    // ---- Docking state (kept in memory only: nothing is written to or read from the settings store)

    void GetDockState(CDockState& state) const;
    void SetDockState(const CDockState& state);
    void SaveBarState(const char* lpszProfileName) const;
    void LoadBarState(const char* lpszProfileName);

    // ---- Idle processing and menus

    // Runs the pending menu, title and layout work and sends a changed menu prompt.
    virtual void OnIdleUpdateCmdUI();
    virtual void DelayUpdateFrameMenu(void* hMenuAlt);
    virtual void OnUpdateFrameMenu(void*) {}
    // Updates every item of a menu that is not the system menu through CCmdUI::DoUpdate on this frame.
    void OnInitMenuPopup(CMenu* pPopupMenu, unsigned nIndex, bool bSysMenu) override;
    // Records the prompt id of a highlighted menu item.
    void OnMenuSelect(unsigned nItemID, unsigned nFlags, void* hSysMenu) override;
    // Sends the prompt of the item being tracked when the bar doesn't show it yet.
    void OnEnterIdle(unsigned nWhy, CWnd* pWho) override;
    // True while a menu prompt other than the idle ones is shown.
    bool IsTracking() const { return m_nIDTracking != 0 && m_nIDTracking != 0xE001 && m_nIDTracking != 0xE002; }
    // The descendant window with the status bar's id; null when none.
    virtual CWnd* GetMessageBar();
    virtual void GetMessageString(unsigned, CString& rMessage) const { rMessage.Empty(); }
    // Shows a message (the text, or the prompt of an id) in the message bar; answers the previous id.
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    void SetMessageText(const char* lpszText);
    void SetMessageText(unsigned nID);
    void OnSetFocus(CWnd* pOldWnd) override;
    bool OnEraseBkgnd(CDC* pDC) override;
    // Activation installs the frame's menu bar and tells the active view (and the frame's active frame's).
    void OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) override;
    virtual bool OnCommandHelp(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpHitTest(WPARAM, LPARAM) { return m_nIDHelp ? 0x20000 + m_nIDHelp : 0; }
    // The address of the help prompt context, for the help machinery to fill.
    LRESULT OnHelpPromptAddr(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(&m_dwPromptContext); }
    // The message-string message would go through SendMessage, which delivers nothing.
    LRESULT OnPopMessageString(WPARAM, LPARAM) { return 0; }
    // Flags with bit 4 or 8 set the top-level frame's caption state: active for 4 when that frame is enabled
    // and is not this one, else inactive.
    void NotifyFloatingWindows(unsigned dwFlags);

    // ---- Inert: help mode, accelerators, border negotiation, palettes, DDE, preview mode and owned windows
    // belong to the platform the framework came from; Qt does these itself or not at all.
    virtual void ExitHelpMode() {}
    void OnUpdateContextHelp(CCmdUI*) {}
    bool LoadAccelTable(const char*) { return false; }
    // The active document's accelerators when it has its own, else the frame's (accelerators are Qt shortcuts,
    // so both are null unless a caller set them).
    virtual void* GetDefaultAccelerator();
    virtual bool NegotiateBorderSpace(unsigned, RECT*) { return false; }
    virtual void OnSetPreviewMode(bool, CPrintPreviewState*) {}
    bool OnToolTipText(unsigned, void*, LRESULT*) { return false; }
    void OnChevronPushed(void*, LRESULT*) {}
    void OnPaletteChanged(CWnd*) {}
    LRESULT OnDDEInitiate(WPARAM, LPARAM) { return 0; }
    LRESULT OnDDEExecute(WPARAM, LPARAM) { return 0; }
    LRESULT OnDDETerminate(WPARAM, LPARAM) { return 0; }
    void ShowOwnedWindows(bool) {}
    // Frames sorted by stacking: true when both are windows of one parent and the first stands before the
    // second among its children.
    static bool ZOrderSorter(CFrameWnd* pFirst, CFrameWnd* pSecond);

    CView* GetActiveView() const { return m_pViewActive; }
    // Makes pViewNew the view that receives commands first.
    void SetActiveView(CView* pViewNew, bool bNotify = true);
    // Makes the view of the context's view class as child nID; null when it cannot be made.
    CWnd* CreateView(CCreateContext* pContext, unsigned nID = AFX_IDW_PANE_FIRST);
    // With FWS_PREFIXTITLE: document title, ":n" for a window number n above 0, " - ", frame title; without
    // it: frame title, " - ", document title, ":n". Without a document only the frame title.
    void UpdateFrameTitleForDocument(const char* lpszDocName);

    // Raises the frame unless the show command is one that does not activate.
    void BringToTop(int nCmdShow);

    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(const char* lpszTitle) { m_strTitle = lpszTitle; }
    unsigned GetFrameStyle() const { return m_dwFrameStyle; }

    // The frame's number among the frames of its document: -1 until counted, 0 when it is the only one.
    int m_nWindow = -1;
    // Menu items without a handler (ids below 0xF000) are disabled by OnInitMenuPopup.
    bool m_bAutoMenuEnable = true;
    // A pending ShowWindow command that the idle processing applies; -1 for none.
    int m_nShowDelay = -1;
    int m_nIdleFlags = 0;
    unsigned m_nIDTracking = 0;
    unsigned m_nIDLastMessage = 0;
    unsigned m_nIDHelp = 0;
    unsigned m_dwPromptContext = 0;
    // The frame's accelerator table: shortcuts are Qt's, so it stays null unless a template hands one over.
    void* m_hAccelTable = nullptr;
    // Link of the list of all frames.
    CFrameWnd* m_pNextFrameWnd = nullptr;

    // The first frame of the list of all frames, in order of construction.
    static CFrameWnd* sm_pFirstFrameWnd;
    static const CRect rectDefault;

protected:
    // The frame's views, which the frame then no longer names as active or first: a frame that goes lets each of
    // them go first (each leaves its document as it goes, which may close the document).
    std::vector<CWnd*> TakeViews();

    // Makes the view named by the context; false when that fails.
    virtual bool OnCreateClient(CCreateContext* pContext);
    // Deletes the frame object once its window is gone.
    virtual void PostNcDestroy();

    CView* m_pViewActive = nullptr;
    CString m_strTitle;
    unsigned m_dwFrameStyle = 0;
    CWnd* m_pFirstView = nullptr;
    CScrollBar* m_pVScroll = nullptr;
    CScrollBar* m_pHScroll = nullptr;
    // Made by MacCreateStatusBar, owned.
    CStatusBarMac* m_pStatusBar = nullptr;
    std::list<CControlBar*> m_listControlBars;
    CloseProc m_lpfnCloseProc = nullptr;
    void* m_hMenuAlt = nullptr;
    CRect m_rectBorder{0, 0, 0, 0};
    bool m_bInRecalcLayout = false;

private:
    void PlaceScrollBarsAndView();
    void AddFrameWnd();
    void RemoveFrameWnd();
};

// Makes a frame the thread's routing frame for the duration of a routing call; restores the previous one at the
// end of the scope, or at Pop.
// Whether a window lies below another; nothing asks this of the Qt widget tree here.
inline bool AfxIsDescendant(QWidget*, QWidget*) {
    return false;
}

class CPushRoutingFrame {
public:
    explicit CPushRoutingFrame(CFrameWnd* pNewFrame);
    ~CPushRoutingFrame() { Pop(); }
    CPushRoutingFrame(const CPushRoutingFrame&) = delete;
    CPushRoutingFrame& operator=(const CPushRoutingFrame&) = delete;
    void Pop();

private:
    CFrameWnd* m_pOldRoutingFrame;
    CPushRoutingFrame* m_pOldPushRoutingFrame;
    bool m_bPopped = false;
};

// The same for the routing view.
class CPushRoutingView {
public:
    explicit CPushRoutingView(CView* pNewView);
    ~CPushRoutingView() { Pop(); }
    CPushRoutingView(const CPushRoutingView&) = delete;
    CPushRoutingView& operator=(const CPushRoutingView&) = delete;
    void Pop();

private:
    CView* m_pOldRoutingView;
    CPushRoutingView* m_pOldPushRoutingView;
    bool m_bPopped = false;
};

} // namespace nv
