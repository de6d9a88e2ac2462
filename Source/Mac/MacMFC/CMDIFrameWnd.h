// The frame that hosts document frames in a Qt MDI area (the application's main window derives from it and
// supplies the area), and the document frames that live in the area's sub-windows. The MDI frame hands
// commands and their routing to the active child first, takes its title from the active child and arranges the
// children; a child frame makes its sub-window, titles itself and goes with its sub-window.
//
// The active child is always the child frame whose widget is the area's active sub-window.
#pragma once

#include "Source/Mac/MacMFC/CFrameWnd.h"

class QMdiSubWindow;

namespace nv {

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    // Window-arrangement commands and the settings that keep the choice.
    static constexpr unsigned ID_WINDOW_NEW = 57648;
    static constexpr unsigned ID_WINDOW_ARRANGE = 57649;
    static constexpr unsigned ID_WINDOW_CASCADE = 57650;
    static constexpr unsigned ID_WINDOW_TILE_HORZ = 57651;
    static constexpr unsigned ID_WINDOW_TILE_VERT = 57652;
    static constexpr unsigned kSettingArrangement = 8376;
    static constexpr unsigned kSettingTabbed = 8350;

    CMDIFrameWnd() = default;

    bool LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    virtual bool CreateClient(LPCREATESTRUCT, CMenu*) { return true; }
    // The active child, or the frame itself without one.
    CFrameWnd* GetActiveFrame() override;
    // The child whose widget is the area's active sub-window; with pbMaximized whether it is maximised.
    CMDIChildWnd* MDIGetActive(bool* pbMaximized = nullptr) const;
    CFrameWnd* GetChildBy(const QMdiSubWindow* pSubWindow) const;
    // The active child's maps first (with this frame routing), then the frame's.
    bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The frame title alone, or with the active child's document; while the child is maximised, with the child's
    // title in brackets.
    void OnUpdateFrameTitle(bool bAddToTitle) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    void OnIdleUpdateCmdUI() override;
    void DelayUpdateFrameMenu(void* hMenuAlt) override;

    // Arranges the sub-windows (tiling, cascading) and keeps the choice in setting 8376; false for other ids.
    virtual bool OnMDIWindowCmd(unsigned nID);
    // Checked while the command's arrangement is the kept one (and the tabbed view is off); enabled while a
    // child frame is active.
    virtual void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    // A second frame on the active child's document; without one the message of string 61705.
    virtual void OnWindowNew();
    virtual CMenu* GetWindowMenuPopup(void*) { return nullptr; }
    CRect GetMaximizeRect() const;
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDINext() {}
    CMDIChildWnd* CreateNewChild(CRuntimeClass*, unsigned, void* = nullptr, void* = nullptr) { return nullptr; }

    // Registers the window commands for the main window.
    static void RegisterActions();
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd() = default;

    // The title from the id's string, the child style, then Create at the default rectangle.
    bool LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
    // Makes the sub-window (a content widget with a margin-free layout) that holds the frame's views.
    virtual bool Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                        CMDIFrameWnd* pParentWnd, CCreateContext* pContext);
    using CFrameWnd::Create;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnMDIActivate(bool bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;
    // The document's title (or the frame's), with ":n" while it fits 515 bytes, as the sub-window's title.
    void OnUpdateFrameTitle(bool bAddToTitle) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    int OnMouseActivate(CWnd* pDesktopWnd, unsigned nHitTest, unsigned message) override;
    // Destroys the first view and the frame; the sub-window goes later.
    bool DestroyWindow() override;
    virtual void MDIDestroy();
    CMDIFrameWnd* GetMDIFrame() const;
    CWnd* GetMessageBar() override;
    void MDIActivate() {}
    // Keeps the document template's shared menu and accelerators.
    void SetHandles(void* hMenu, void* hAccel);
    // Lets PreCreateWindow see the style; there is no window class to register: null.
    const char* GetIconWndClass(unsigned dwDefaultStyle, unsigned nIDResource);
    // The client edge is Qt's to draw: nothing changes.
    bool UpdateClientEdge(RECT* = nullptr) { return false; }

    void* m_hMenuShared = nullptr;
    bool m_bPseudoInactive = false;
};

} // namespace nv
