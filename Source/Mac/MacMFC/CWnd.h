// The framework's window object: a command target that stands for one Qt widget (a top-level window, a frame,
// a view's scroll area or a control of a Qt Designer form). It keeps the member names and signatures of the
// Windows window class, but input arrives as Qt events that the per-widget event filters turn into direct calls
// of the virtual On... handlers below, and the handled flag tells Qt whether to go on with the event.
//
// The widget is watched: a widget that Qt deletes while a window object still points at it reads as "no
// widget" everywhere. The widget finds its window object again through its "CWnd" property.
#pragma once

#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Mac/MacMFC/WinApi/WindowStructs.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace nv {

class CDataExchange;
class CDC;
class CFont;
class CMenu;
class CRgn;
class CScrollBar;
struct CCreateContext;
class CWndTimer;
class Qt2MfcEventFilter;

using HBRUSH = void*;
using HCURSOR = void*;
// The Win32 timer procedure: window, message, timer id, time.
using TIMERPROC = void (*)(QWidget*, unsigned, unsigned, unsigned);

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// RedrawWindow flags.
constexpr unsigned RDW_INVALIDATE = 0x1;
constexpr unsigned RDW_UPDATENOW = 0x100;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    // ---- Widget properties

    // On a control its ControlID; on a window a plain integer, its id.
    static constexpr const char* kWindowPropertyIdTag = "WPID";
    // The window object that stands for the widget.
    static constexpr const char* kControlPropertyCWndPtr = "CWnd";
    // A control's window style and extended style.
    static constexpr const char* kControlPropertyWindowStyle = "CPWS";
    static constexpr const char* kControlPropertyWindowExStyle = "CPES";

    // The placement handles of SetWindowPos, compared by address only; they never stand for a widget.
    static CWnd wndTop;
    static CWnd wndBottom;
    static CWnd wndTopMost;
    static CWnd wndNoTopMost;
    // The window that holds the mouse capture: the framework's record only, Qt's mouse grab is not used.
    static CWnd* sm_mouseCapturer;
    static constexpr unsigned m_nMsgDragList = 0;

    // Modal flag: the modal loop goes on.
    static constexpr int WF_CONTINUEMODAL = 0x10;

    CWnd();
    // Stands for pWidget and records itself in the widget's "CWnd" property (not for the special handles).
    explicit CWnd(QWidget* pWidget);
    // Lets go of the widget (destroying it only when CreateEx made it), leaves the parent's child map, tears down
    // the children, the timers and the event filters.
    ~CWnd() override;

    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The widget, or null when there is none or Qt has deleted it.
    QWidget* GetSafeHwnd() const { return m_hWnd.data(); }

    // ---- Lookup

    // The window object recorded on the widget; null for null, the special handles and widgets without one.
    // Nothing is made on demand.
    static CWnd* FromHandle(QWidget* pWidget);
    static CWnd* FromHandlePermanent(QWidget* pWidget);
    static CWnd* GetPtrFromProperty(QWidget* pWidget);
    // Records this object in its widget's "CWnd" property; false without a widget.
    bool RememberPtrToProperty();
    // Clears the widget's "CWnd" property when it names this object.
    void RemovePtrFromProperty();

    // ---- Virtual operations, in the order of the Windows class

    bool GetHandlerResult() override;
    void SetHandlerResult(bool bHandled) override;
    void InstallHandlers() override;
    void RemoveHandlers() override;

    virtual void* SetCursor(void* hCursor);
    virtual void PreSubclassWindow() {}
    // Marks the control as wired once it has a widget.
    virtual void SetControlAction();
    virtual void SetControlEditTextProc() {}
    virtual bool Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                        CWnd* pParentWnd, unsigned nID, CCreateContext* pContext = nullptr);
    virtual bool CreateEx(unsigned dwExStyle, const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle,
                          int x, int y, int nWidth, int nHeight, QWidget* hWndParent, void* nIDorHMenu,
                          void* lpParam = nullptr);
    virtual bool CreateEx(unsigned dwExStyle, const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle,
                          const RECT& rect, CWnd* pParentWnd, unsigned nID, void* lpParam = nullptr);
    virtual bool DestroyWindow();
    virtual bool PreCreateWindow(CREATESTRUCT& cs);
    virtual void CalcWindowRect(RECT* lpClientRect, unsigned nAdjustType = 0);
    virtual void GetClientRect(RECT* lpRect) const;
    virtual void Update();
    virtual void Update(const CRect& rect);
    virtual long long OnToolHitTest(CPoint point, void* pTI) const;
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
    virtual void OnHelp() {}
    virtual void OnHelpIndex() {}
    virtual void OnHelpFinder() {}
    virtual void OnHelpUsing() {}
    virtual void WinHelp(std::uintptr_t dwData, unsigned nCmd = 1);
    virtual void HtmlHelp(std::uintptr_t dwData, unsigned nCmd = 0);
    virtual void WinHelpInternal(std::uintptr_t dwData, unsigned nCmd = 1);
    virtual bool ContinueModal();
    virtual void EndModalLoop(int nResult);

    // Command and notification entry points of the message dispatch.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Message handlers. Every base handler marks the event unhandled (Qt goes on with it) and answers 0, except
    // where said otherwise; an override that handles its event does not call the base.
    virtual void OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized);
    virtual void OnActivateApp(bool bActive, unsigned dwThreadID);
    // Answers 0 without marking.
    virtual LRESULT OnActivateTopLevel(WPARAM wParam, LPARAM lParam);
    virtual void OnCancelMode();
    virtual void OnChildActivate();
    // Destroys the window.
    virtual void OnClose();
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    // Installs the handlers and answers 0; a non-zero answer fails the creation.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor);
    virtual void OnDestroy();
    virtual void OnEnable(bool bEnable);
    virtual void OnEndSession(bool bEnding);
    // Does nothing.
    virtual void OnEnterIdle(unsigned nWhy, CWnd* pWho);
    virtual bool OnEraseBkgnd(CDC* pDC);
    virtual void OnIconEraseBkgnd(CDC* pDC);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual LRESULT OnMenuChar(unsigned nChar, unsigned nFlags, CMenu* pMenu);
    virtual void OnMenuSelect(unsigned nItemID, unsigned nFlags, void* hSysMenu);
    virtual void OnMove(int x, int y);
    // Does nothing: windows paint in OnDraw.
    virtual void OnPaint() {}
    virtual void OnParentNotify(unsigned message, LPARAM lParam);
    virtual HCURSOR OnQueryDragIcon();
    virtual bool OnQueryEndSession();
    virtual bool OnQueryNewPalette();
    virtual bool OnQueryOpen();
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnShowWindow(bool bShow, unsigned nStatus);
    virtual void OnSize(unsigned nType, int cx, int cy);
    virtual void OnTCard(unsigned idAction, unsigned dwActionData);
    virtual void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    virtual void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    virtual void OnChangeUIState(unsigned nAction, unsigned nUIElement);
    virtual void OnUpdateUIState(unsigned nAction, unsigned nUIElement);
    virtual unsigned OnQueryUIState();
    virtual bool OnNcActivate(bool bActive);
    virtual bool OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    // Lets go of the widget, clears the thread's main or active window when it is this one, then PostNcDestroy.
    virtual void OnNcDestroy();
    // For a control: 1 when the screen point lies in its client area, else 0; for a window 0.
    virtual unsigned OnNcHitTest(CPoint point);
    virtual void OnNcLButtonDblClk(unsigned nHitTest, CPoint point);
    virtual void OnNcLButtonDown(unsigned nHitTest, CPoint point);
    virtual void OnNcLButtonUp(unsigned nHitTest, CPoint point);
    virtual void OnNcMButtonDblClk(unsigned nHitTest, CPoint point);
    virtual void OnNcMButtonDown(unsigned nHitTest, CPoint point);
    virtual void OnNcMButtonUp(unsigned nHitTest, CPoint point);
    virtual void OnNcMouseMove(unsigned nHitTest, CPoint point);
    virtual void OnNcPaint();
    virtual void OnNcRButtonDblClk(unsigned nHitTest, CPoint point);
    virtual void OnNcRButtonDown(unsigned nHitTest, CPoint point);
    virtual void OnNcRButtonUp(unsigned nHitTest, CPoint point);
    virtual void OnChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags);
    virtual void OnDeadChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags);
    // Mark the event unhandled only when no scroll-bar control is passed.
    virtual void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar);
    virtual void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags);
    virtual void OnKeyUp(unsigned nChar, unsigned nRepCnt, unsigned nFlags);
    virtual void OnLButtonDblClk(unsigned nFlags, CPoint point);
    virtual void OnLButtonDown(unsigned nFlags, CPoint point);
    virtual void OnLButtonUp(unsigned nFlags, CPoint point);
    virtual void OnMButtonDblClk(unsigned nFlags, CPoint point);
    virtual void OnMButtonDown(unsigned nFlags, CPoint point);
    virtual void OnMButtonUp(unsigned nFlags, CPoint point);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, unsigned nHitTest, unsigned message);
    virtual void OnMouseMove(unsigned nFlags, CPoint point);
    virtual void OnMouseLeave();
    virtual bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt);
    virtual LRESULT OnRegisteredMouseWheel(WPARAM wParam, LPARAM lParam);
    virtual void OnRButtonDblClk(unsigned nFlags, CPoint point);
    virtual void OnRButtonDown(unsigned nFlags, CPoint point);
    virtual void OnRButtonUp(unsigned nFlags, CPoint point);
    // The parent decides first; otherwise the bottom border (hit-test code 15) shows the vertical sizing cursor.
    virtual bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message);
    virtual void OnTimer(std::uintptr_t nIDEvent);
    virtual void OnInitMenu(CMenu* pMenu);
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, unsigned nIndex, bool bSysMenu);
    virtual void OnAskCbFormatName(unsigned nMaxCount, char* lpszString);
    virtual void OnChangeCbChain(QWidget* hWndRemove, QWidget* hWndAfter);
    virtual void OnDestroyClipboard();
    virtual void OnDrawClipboard();
    virtual void OnHScrollClipboard(CWnd* pClipAppWnd, unsigned nSBCode, unsigned nPos);
    virtual void OnPaintClipboard(CWnd* pClipAppWnd, void* hPaintStruct);
    virtual void OnRenderAllFormats();
    virtual void OnRenderFormat(unsigned nFormat);
    virtual void OnSizeClipboard(CWnd* pClipAppWnd, void* hRect);
    virtual void OnVScrollClipboard(CWnd* pClipAppWnd, unsigned nSBCode, unsigned nPos);
    virtual int OnCompareItem(int nIDCtl, COMPAREITEMSTRUCT* lpCompareItemStruct);
    virtual void OnDeleteItem(int nIDCtl, DELETEITEMSTRUCT* lpDeleteItemStruct);
    // Does nothing.
    virtual void OnDrawItem(int /*nIDCtl*/, DRAWITEMSTRUCT* /*lpDrawItemStruct*/) {}
    virtual unsigned OnGetDlgCode();
    // An item of a control that is a descendant of this window counts as handled by that control.
    virtual void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT* lpMeasureItemStruct);
    // Answer 0; mark the event unhandled only when no list box is passed.
    virtual int OnCharToItem(unsigned nChar, CWnd* pListBox, unsigned nIndex);
    virtual int OnVKeyToItem(unsigned nKey, CWnd* pListBox, unsigned nIndex);
    virtual void OnMDIActivate(bool bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    virtual void OnEnterMenuLoop(bool bIsTrackPopupMenu);
    virtual void OnExitMenuLoop(bool bIsTrackPopupMenu);
    virtual void OnStyleChanged(int nStyleType, STYLESTRUCT* lpStyleStruct);
    virtual void OnStyleChanging(int nStyleType, STYLESTRUCT* lpStyleStruct);
    virtual void OnSizing(unsigned fwSide, RECT* pRect);
    virtual void OnMoving(unsigned fwSide, RECT* pRect);
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual bool OnDeviceChange(unsigned nEventType, std::uintptr_t dwData);
    virtual void DoDataExchange(CDataExchange* /*pDX*/) {}
    virtual void BeginModalState() {}
    virtual void EndModalState() {}
    // False: no window of the framework takes messages before dispatch.
    virtual bool PreTranslateMessage(tagMSG* pMsg);
    // Calls OnWndMsg; answers its result when handled, DefWindowProc's otherwise.
    virtual LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam);
    // Finds the message's handler in the message maps (through the message cache) and calls it.
    virtual bool OnWndMsg(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(unsigned message, WPARAM wParam, LPARAM lParam);
    // Nothing here; views and frames delete themselves.
    virtual void PostNcDestroy() {}
    virtual bool OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual bool CheckAutoCenter();
    virtual bool IsFrameWnd() const { return false; }
    virtual void OnFinalRelease();
    virtual LRESULT OnNTCtlColor(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDragList(WPARAM wParam, LPARAM lParam);
    // Does nothing; windows that show something draw here.
    virtual void OnDraw(CDC* /*pDC*/) {}
    virtual void OnControlSelChanged();
    virtual void OnControlValueFieldChanged();
    virtual void OnControlSetData();
    virtual void OnTextFieldDidChange();
    virtual void OnTextFieldAccepted();
    // Builds the Qt widget: a control stores its widget as the control widget, a window as the owner widget.
    // The base builds nothing and fails.
    virtual bool CreateMacView(QWidget* hOwner, CRect& rect, unsigned dwStyle, const char* lpszWindowName,
                               void* nIDorHMenu);

    // ---- Attaching to an existing widget

    bool Attach(QWidget* pWidget);
    QWidget* Detach();
    bool SubclassWindow(QWidget* pWidget);
    bool SubclassDlgItem(unsigned nID, CWnd* pParent);
    QWidget* UnsubclassWindow() { return nullptr; }

    // ---- Child map

    // Enters pChild under nID (replacing an earlier entry) and makes this window its parent.
    void MacSetChild(int nID, CWnd* pChild);
    // Removes the first entry (lowest id) holding pChild and clears its parent link.
    void MacRemoveChild(CWnd* pChild);
    // Empties the child map: each child lets go of its widget; wrappers made by GetDlgItem are deleted, other
    // children only unlinked.
    void MacRemoveChildren();
    // The id of the first entry holding pChild, 0 when none.
    int MacGetChildId(CWnd* pChild) const;

    // ---- Ids, kinds and styles

    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    // Stores ControlID{nID, nKind} on the widget; kind 0 takes the kind from the widget's Qt class. For the combo
    // and list box kinds the has-strings style is written and the previous style returned; otherwise 0.
    static int SetControlID(QWidget* pWidget, int nID, unsigned nKind);
    // The kind that SetControlID with kind 0 gives the widget's Qt class; 0 for null.
    static unsigned ControlKindOf(const QWidget* pWidget);
    unsigned GetControlKind() const { return m_nControlKind; }
    unsigned GetStyle() const;
    unsigned GetExStyle() const;
    bool ModifyStyle(unsigned dwRemove, unsigned dwAdd, unsigned nFlags = 0);
    bool ModifyStyleEx(unsigned dwRemove, unsigned dwAdd, unsigned nFlags = 0);
    static bool ModifyStyle(QWidget* hWnd, unsigned dwRemove, unsigned dwAdd, unsigned nFlags);
    static bool ModifyStyleEx(QWidget* hWnd, unsigned dwRemove, unsigned dwAdd, unsigned nFlags);

    // ---- Relations

    CWnd* GetParent() const { return m_pParentWnd; }
    // Follows the parents up to the one that has none; null when this window has no parent.
    CWnd* GetTopLevelParent() const;
    // The nearest frame among the parents; null without a widget or frame.
    CFrameWnd* GetParentFrame() const;
    // The outermost frame, starting from this window when it is a frame.
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetTopLevelOwner() const;
    CWnd* GetParentOwner() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    bool IsTopParentActive() const;
    // The window of Qt's active window, or null.
    static CWnd* GetForegroundWindow();
    static CWnd* GetActiveWindow();
    CWnd* GetLastActivePopup() const;

    // ---- Showing

    // Win32 show commands (SW_...); false for a command above 9 and for those a control does not take.
    bool ShowWindow(int nCmdShow);

    // ---- Qt events

    // Asks for the Qt event kinds on the widget (the window's own by default): one event filter per widget,
    // made and installed on the first request; later requests add kinds.
    void RegisterForQtEvents(std::initializer_list<int> kinds, QWidget* pWidget = nullptr);
    void RegisterForQtEvents(const std::vector<int>& kinds, QWidget* pWidget = nullptr);
    // Removes the widget's filter, detaches it from this window and deletes it through the event loop.
    void UnregisterFromQtEvents(QWidget* pWidget);

    // ---- Message dispatch

    // Delivers nothing: framework messages between objects go through AfxCallWndProc.
    LRESULT SendMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendNotifyMessage(unsigned message, WPARAM wParam, LPARAM lParam);
    LRESULT SendDlgItemMessage(int nID, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Posts the command id in wParam as an action; message and lParam are not used.
    bool PostMessageA(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return PostMessageA(message, wParam, lParam);
    }
    // Marks the event unhandled and answers 0.
    LRESULT Default();
    static tagMSG* GetCurrentMessage();
    // From the message's window up through the Win32 parents, stopping after hWndStop: true as soon as a window
    // object's PreTranslateMessage takes the message.
    static bool WalkPreTranslateTree(QWidget* hWndStop, tagMSG* pMsg);
    bool PreTranslateInput(tagMSG* pMsg);
    bool IsDialogMessageA(tagMSG* pMsg);
    // The control's side of reflection: the reflected form of the message goes to this window's own maps.
    bool ReflectChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static bool ReflectLastMsg(QWidget* hWndChild, LRESULT* pResult = nullptr);
    bool SendChildNotifyLastMsg(LRESULT* pResult = nullptr);
    // Calls AfxCallWndProc on every child of the child map, in ascending id order; with bDeep each child's own
    // children follow it. bOnlyPerm has no effect: all children are permanent.
    void SendMessageToDescendants(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0, bool bDeep = true,
                                  bool bOnlyPerm = false);
    // Walks the Qt child widgets: with bOnlyPerm those with a window object get the message; without it the
    // Win32 SendMessage delivers nothing.
    static void SendMessageToDescendants(QWidget* hWnd, unsigned message, WPARAM wParam, LPARAM lParam, bool bDeep,
                                         bool bOnlyPerm);
    static CWnd* GetDescendantWindow(QWidget* hWnd, int nID, bool bOnlyPerm);
    CWnd* GetDescendantWindow(int nID, bool bOnlyPerm = false) const;
    // Offers every child's command-state update to the child's reflected update handler or this window's
    // update handler; when neither has one the target's is asked.
    void UpdateDialogControls(CCmdTarget* pTarget, bool bDisableIfNoHndler);

    // ---- Message boxes

    // A modal message box over the window's widget (see MessageBoxA in WinApi/MessageBox.h); the caption
    // defaults to "Notavia Reader". Returns the Win32 code of the button pressed.
    int MessageBoxA(const char* lpszText, const char* lpszCaption = nullptr, unsigned nType = 0);

    // ---- Controls of a form

    // The child window with that control id: from the child map, or a wrapper made for the form's control and
    // kept in the child map until the children are removed. Null when there is no such control.
    CWnd* GetDlgItem(int nID);
    // The child map only.
    CWnd* GetDlgItem(int nID) const;
    QWidget* GetDlgItem(int nID, QWidget** phWnd);
    int GetDlgItemText(int nID, CString& rString);
    int GetDlgItemText(int nID, char* lpStr, int nMaxCount);
    unsigned GetDlgItemInt(int nID, int* lpTrans = nullptr, bool bSigned = true);
    void SetDlgItemText(int nID, const char* lpszString);
    void SetDlgItemInt(int nID, unsigned nValue, bool bSigned = true);
    // Checks (1) or clears (0) a check box, radio button or push button without signals; other values do nothing.
    void CheckDlgButton(int nIDButton, unsigned nCheck);
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    // Runs DoDataExchange in the direction given. A validation failure (already told to the user) answers false;
    // any other framework exception is reported in a warning box and answers false.
    bool UpdateData(bool bSaveAndValidate = true);
    // 1 or 0; 2 when there is no such button.
    unsigned IsDlgButtonChecked(int nIDButton);
    // The first id from first to last whose button is checked; 0 when none.
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    int DlgDirList(char* lpPathSpec, int nIDListBox, int nIDStaticPath, unsigned nFileType);
    int DlgDirListComboBox(char* lpPathSpec, int nIDComboBox, int nIDStaticPath, unsigned nFileType);
    bool DlgDirSelect(char* lpString, int nIDListBox);
    bool DlgDirSelectComboBox(char* lpString, int nIDComboBox);
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, bool bPrevious = false) const;
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, bool bPrevious = false) const;
    bool ExecuteDlgInit(const char* lpszResourceName);
    bool ExecuteDlgInit(void* lpResource);
    bool CreateDlg(const char* lpszTemplateName, CWnd* pParentWnd);

    // ---- Text and font

    void GetWindowTextA(CString& rString) const;
    int GetWindowTextA(char* lpszStringBuf, int nMaxCount) const;
    int GetWindowTextLengthA() const;
    // Sets the text with the widget's signals blocked.
    void SetWindowText(const char* lpszString);
    void SetFont(CFont* pFont, bool bRedraw = true);
    CFont* GetFont() const { return m_pFont; }

    // ---- Timers

    // Starts a timer under nIDEvent (replacing one running under it); answers the id, or 0 when it failed.
    std::uintptr_t SetTimer(std::uintptr_t nIDEvent, unsigned nElapse, TIMERPROC lpfnTimer = nullptr);
    bool KillTimer(std::uintptr_t nIDEvent);

    // ---- Scroll bars

    int SetScrollPos(int nBar, int nPos, bool bRedraw = true);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, bool bRedraw = true);
    void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
    int GetScrollLimit(int nBar);
    bool SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, bool bRedraw = true);
    bool GetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, unsigned nMask = 0x17);
    void EnableScrollBarCtrl(int nBar, bool bEnable = true);
    void ShowScrollBar(unsigned nBar, bool bShow = true);
    bool EnableScrollBar(int nSBFlags, unsigned nArrowFlags = 0);
    void ScrollWindow(int /*xAmount*/, int /*yAmount*/, const RECT* /*lpRect*/ = nullptr,
                      const RECT* /*lpClipRect*/ = nullptr) {}
    int ScrollWindowEx(int dx, int dy, const RECT* lpRectScroll, const RECT* lpRectClip, CRgn* prgnUpdate,
                       RECT* lpRectUpdate, unsigned flags);
    void RepositionBars(unsigned nIDFirst, unsigned nIDLast, unsigned nIDLeftOver, unsigned nFlag = 0,
                        RECT* lpRectParam = nullptr, const RECT* lpRectClient = nullptr, bool bStretch = true);

    // ---- Painting and device contexts

    void Invalidate(bool bErase = true);
    void InvalidateRect(const RECT* lpRect, bool bErase = true);
    void InvalidateRgn(CRgn* /*pRgn*/, bool /*bErase*/ = true) {}
    void ValidateRect(const RECT* /*lpRect*/) {}
    void ValidateRgn(CRgn* /*pRgn*/) {}
    void UpdateWindow();
    bool RedrawWindow(const RECT* lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      unsigned flags = RDW_INVALIDATE | RDW_UPDATENOW);
    void SetRedraw(bool /*bRedraw*/ = true) {}
    bool LockWindowUpdate() { return false; }
    void UnlockWindowUpdate() {}
    bool GetUpdateRect(RECT* /*lpRect*/, bool /*bErase*/ = false) { return false; }
    int GetUpdateRgn(CRgn* /*pRgn*/, bool /*bErase*/ = false) { return 0; }
    bool DrawAnimatedRects(int /*idAni*/, const RECT* /*lprcFrom*/, const RECT* /*lprcTo*/) { return false; }
    bool DrawCaption(CDC* /*pDC*/, const RECT* /*lprc*/, unsigned /*uFlags*/) { return false; }
    CDC* BeginPaint(void* /*lpPaint*/) { return nullptr; }
    void EndPaint(const void* /*lpPaint*/) {}
    void Print(CDC* /*pDC*/, unsigned /*dwFlags*/) const {}
    void PrintClient(CDC* /*pDC*/, unsigned /*dwFlags*/) const {}
    // A device context for measuring outside painting; cached until the matching ReleaseDC.
    CDC* GetDC();
    CDC* GetWindowDC() { return nullptr; }
    CDC* GetDCEx(CRgn* /*prgnClip*/, unsigned /*flags*/) { return nullptr; }
    bool ReleaseDC(CDC* pDC);
    // A new painter on a 1 x 1 pixmap shared by the process; the caller owns the painter.
    static QPainter* MacGetHDC();

    // ---- Focus, capture and activation

    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static bool ReleaseCapture();
    bool EnableWindow(bool bEnable = true);
    bool IsWindowEnabled() const;
    bool IsWindowVisible() const;
    bool IsIconic() const;
    bool IsZoomed() const;
    void BringWindowToTop();
    CWnd* SetActiveWindow() { return nullptr; }
    static CWnd* GetDesktopWindow() { return nullptr; }
    bool SetForegroundWindow() { return false; }
    bool FlashWindow(bool /*bInvert*/) { return false; }
    static bool DragDetect(CPoint /*pt*/) { return false; }
    bool IsChild(const CWnd* /*pWnd*/) const { return false; }
    CWnd* SetParent(CWnd* /*pWndNewParent*/) { return nullptr; }
    CWnd* ChildWindowFromPoint(CPoint /*point*/) const { return nullptr; }
    CWnd* ChildWindowFromPoint(CPoint /*point*/, unsigned /*nFlags*/) const { return nullptr; }
    static CWnd* WindowFromPoint(CPoint /*point*/) { return nullptr; }
    static CWnd* FindWindow(const char* /*lpszClassName*/, const char* /*lpszWindowName*/) { return nullptr; }
    static CWnd* FindWindowEx(QWidget* /*hwndParent*/, QWidget* /*hwndChildAfter*/, const char* /*lpszClass*/,
                              const char* /*lpszWindow*/) {
        return nullptr;
    }
    void* SetIcon(void* hIcon, bool bBigIcon);
    void* GetIcon(bool bBigIcon) const;
    CMenu* GetMenu() const { return nullptr; }
    bool SetMenu(CMenu* /*pMenu*/) { return false; }
    void DrawMenuBar() {}
    CMenu* GetSystemMenu(bool /*bRevert*/) const { return nullptr; }
    bool HiliteMenuItem(CMenu* /*pMenu*/, unsigned /*nIDHiliteItem*/, unsigned /*nHilite*/) { return false; }
    static CWnd* GetOpenClipboardWindow() { return nullptr; }
    static CWnd* GetClipboardOwner() { return nullptr; }
    static CWnd* GetClipboardViewer() { return nullptr; }
    bool OpenClipboard() { return false; }
    bool ChangeClipboardChain(QWidget* /*hWndNext*/) { return false; }
    QWidget* SetClipboardViewer() { return nullptr; }
    void CreateCaret(void* /*pBitmap*/) {}
    void CreateSolidCaret(int /*nWidth*/, int /*nHeight*/) {}
    void CreateGrayCaret(int /*nWidth*/, int /*nHeight*/) {}
    static CPoint GetCaretPos() { return CPoint(0, 0); }
    static void SetCaretPos(POINT /*point*/) {}
    void HideCaret() {}
    void ShowCaret() {}
    void PrepareForHelp() {}
    static bool GrayCtlColor(void* /*hDC*/, QWidget* /*hWnd*/, unsigned /*nCtlColor*/, void* /*hbrGray*/,
                             unsigned /*clrText*/) {
        return false;
    }
    bool EnableToolTips(bool /*bEnable*/ = true) { return false; }
    static void CancelToolTips(bool /*bKeys*/ = false) {}
    void ShowOwnedPopups(bool /*bShow*/ = true) {}
    void DragAcceptFiles(bool /*bAccept*/ = true) {}
    void CenterWindow(CWnd* /*pAlternateOwner*/ = nullptr) {}
    void ActivateTopParent() {}
    static CWnd* GetSafeOwner(CWnd* /*pParent*/ = nullptr, QWidget** /*pWndTop*/ = nullptr) { return nullptr; }
    static QWidget* GetSafeOwner_(QWidget* /*hWnd*/, QWidget** /*pWndTop*/) { return nullptr; }
    bool HandleFloatingSysCommand(unsigned /*nID*/, LPARAM /*lParam*/) { return false; }
    bool SetWindowContextHelpId(unsigned /*dwContextHelpId*/) { return false; }
    unsigned GetWindowContextHelpId() const { return 0; }
    bool GetWindowPlacement(void* /*lpwndpl*/) const { return false; }
    bool SetWindowPlacement(const void* /*lpwndpl*/) { return false; }
    int SetWindowRgn(void* /*hRgn*/, bool /*bRedraw*/) { return 0; }
    int GetWindowRgn(void* /*hRgn*/) const { return 0; }
    unsigned ArrangeIconicWindows() { return 0; }
    void MapWindowPoints(CWnd* /*pwndTo*/, RECT* /*lpRect*/) const {}
    void MapWindowPoints(CWnd* /*pwndTo*/, POINT* /*lpPoint*/, unsigned /*nCount*/) const {}

    // ---- Window relations over Qt's widget tree

    CWnd* GetWindow(unsigned nCmd) const;
    CWnd* GetNextWindow(unsigned nFlag = GW_HWNDNEXT) const;
    CWnd* GetTopWindow() const;

    // ---- Modal loop record

    int RunModalLoop(unsigned /*dwFlags*/ = 0) { return 0; }

    // ---- Geometry

    void GetWindowRect(RECT* lpRect) const;
    void ClientToScreen(POINT* lpPoint) const;
    void ClientToScreen(RECT* lpRect) const;
    void ScreenToClient(POINT* lpPoint) const;
    void ScreenToClient(RECT* lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, bool bRepaint = true);
    void MoveWindow(const RECT* lpRect, bool bRepaint = true);
    bool SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, unsigned nFlags);
    std::vector<char> GetGeometry() const;
    bool SetGeometry(const std::vector<char>& geometry);

    // ---- State shared with the derived classes

    // The widget this window stands for.
    QPointer<QWidget> m_hWnd;

protected:
    friend class CWndTestAccess;

    // Shows or hides the widget by WS_VISIBLE of dwStyle, as the window or control functions do.
    void ShowByStyle(unsigned dwStyle);
    // Lets go of the widget: no property, no handlers, no filter on it, no control or owner widget.
    void ReleaseWidget();
    // Removes this window's filter from pWidget, if any.
    void UnregisterFilter(QWidget* pWidget);
    // Answers whether this is one of the four placement handles.
    bool IsPlacementHandle() const;

    // The outer rectangle saved when the window was last shown maximised.
    CRect m_rectRestore{0, 0, 0, 0};
    // Child windows by control id, ascending; not owned except as their auto-delete flag says.
    std::map<int, CWnd*> m_childMap;
    // The kind of control this window wraps; 0 for windows.
    unsigned m_nControlKind = 0;
    // Raised to 1 by SetControlAction once a widget exists.
    int m_nControlAction = 0;
    CFont* m_pFont = nullptr;
    // The context handed out by GetDC and how many more ReleaseDC calls it waits for.
    CDC* m_pDC = nullptr;
    int m_nDCExtraUse = 0;
    // The widget was made by CreateEx: only then does DestroyWindow destroy it.
    bool m_bCreated = false;
    // The Qt control, for a control or a view's scroll area.
    QPointer<QWidget> m_hWndControl;
    // A created window's own widget; for a control the window widget under which it lives.
    QPointer<QWidget> m_hWndOwner;
    CWnd* m_pParentWnd = nullptr;
    // The widget of the window given to SetOwner.
    QPointer<QWidget> m_hWndExplicitOwner;
    int m_nFlags = 0;
    int m_nModalResult = 0;
    // Made by GetDlgItem as a wrapper: deleted when the parent removes its children.
    bool m_bAutoDelete = false;
    // Made on the first SetTimer; owns its timers.
    std::unique_ptr<std::map<std::uintptr_t, std::unique_ptr<CWndTimer>>> m_pTimerMap;
    // One event filter per watched widget, owned by the window. The widget is watched too: a widget that Qt
    // deleted is never touched again.
    struct FilterEntry {
        QPointer<QWidget> pWidget;
        Qt2MfcEventFilter* pFilter = nullptr;
    };
    std::map<QWidget*, FilterEntry> m_filterMap;

    DECLARE_MESSAGE_MAP()
};

// Calls the window's WindowProc and returns its result; 0 for a null window. The widget is not used.
LRESULT AfxCallWndProc(CWnd* pWnd, QWidget* hWnd, unsigned nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
// Window procedure of a widget: message 0x360 answers 1; otherwise the WindowProc of the window object
// attached to that very widget, or 1 when there is none.
LRESULT AfxWndProc(QWidget* hWnd, unsigned nMsg, WPARAM wParam, LPARAM lParam);
// For hit-test code -2 (a click outside a modal window) and a left, right or middle button press: when the
// last active pop-up of the window's top-level parent is enabled and not the foreground window already,
// brings it to the foreground and answers true. False in every other case.
bool _AfxHandleSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned nMsg);
// Tells the top-level parent of a window that is no child window that the activation moved to a window of
// another top-level parent (the message is sent through SendMessage, which delivers nothing).
void _AfxHandleActivate(CWnd* pWnd, WPARAM nState, CWnd* pWndOther);
// new style = (old without dwRemove) with dwAdd at nStyleOffset; false when unchanged. Otherwise writes it and,
// with nFlags, calls SetWindowPos with no size, move or z-order change and nFlags.
bool _AfxModifyStyle(QWidget* hWnd, int nStyleOffset, unsigned dwRemove, unsigned dwAdd, unsigned nFlags);
// Closes the drop-down list of a combo box that has the focus (other than hWndRcvr) before hWndRcvr takes input.
void AfxCancelModes(QWidget* hWndRcvr);
// The framework's own pre-translation of a message: thread messages, the window chain up to the main window,
// and the main window for messages of other top-level windows.
bool AfxInternalPreTranslateMessage(tagMSG* pMsg);
// Empties the message cache of the window dispatch.
void AfxResetMsgCache();

// A command-state record that only notes whether the update handler enabled the command.
class CTestCmdUI : public CCmdUI {
public:
    CTestCmdUI() = default;
    void Enable(bool bOn = true) override;
    void SetCheck(int) override {}
    void SetRadio(bool) override {}
    void SetText(const char*) override {}

    bool m_bEnabled = true;
};

} // namespace nv

// ---- Window message-map entries (signature kinds of the window dispatch)

namespace nv {
enum AfxWndSig : std::uintptr_t {
    AfxSig_iD = 1,        // int(CDC*)
    AfxSig_iw = 2,        // int(WPARAM)
    AfxSig_iWww = 5,      // int(CWnd*, unsigned, unsigned)
    AfxSig_iWl = 6,       // int(CWnd*, LPARAM)
    AfxSig_il = 7,        // int(LPARAM)
    AfxSig_hDWw = 8,      // HBRUSH(CDC*, CWnd*, unsigned): colour query
    AfxSig_hDw = 9,       // HBRUSH(CDC*, unsigned): reflected colour query
    AfxSig_iwWw = 10,     // int(unsigned, CWnd*, unsigned)
    AfxSig_iww = 11,      // int(unsigned, unsigned)
    AfxSig_lwl = 14,      // LRESULT(WPARAM, LPARAM)
    AfxSig_lwwM = 15,     // LRESULT(unsigned, unsigned, CMenu*)
    AfxSig_vw = 17,       // void(WPARAM)
    AfxSig_vww = 19,      // void(unsigned, unsigned)
    AfxSig_vvii = 20,     // void(int, int)
    AfxSig_vwii = 21,     // void(unsigned, int, int)
    AfxSig_vwww = 22,     // void(unsigned, unsigned, unsigned)
    AfxSig_vwW = 23,      // void(unsigned, CWnd*)
    AfxSig_uw = 25,       // unsigned(WPARAM)
    AfxSig_iv = 26,       // int()
    AfxSig_vwl27 = 27,    // void(unsigned, LPARAM)
    AfxSig_vbWW = 28,     // void(bool, CWnd*, CWnd*): MDI activation
    AfxSig_vD = 29,       // void(CDC*)
    AfxSig_vM = 30,       // void(CMenu*)
    AfxSig_vMwb = 31,     // void(CMenu*, unsigned, bool)
    AfxSig_vW = 32,       // void(CWnd*)
    AfxSig_vW2 = 33,      // void(CWnd*) from lParam
    AfxSig_vWww = 34,     // void(CWnd*, unsigned, unsigned)
    AfxSig_vWp = 35,      // void(CWnd*, CPoint)
    AfxSig_vWh = 36,      // void(CWnd*, LPARAM)
    AfxSig_hv = 37,       // HCURSOR()
    AfxSig_vwWb = 38,     // void(unsigned, CWnd*, bool): activation
    AfxSig_vwwx = 39,     // void(unsigned, unsigned, CScrollBar*): scrolling
    AfxSig_vwwy = 40,     // void(unsigned, unsigned): reflected scrolling
    AfxSig_vl = 41,       // void(LPARAM)
    AfxSig_vwl42 = 42,    // void(WPARAM, LPARAM)
    AfxSig_vOWNER = 43,   // void(WPARAM, LPARAM), result 1; draw, measure and delete items take their records
    AfxSig_iis = 44,      // int(WPARAM, LPARAM); compare items take their record
    AfxSig_wp = 45,       // unsigned(CPoint)
    AfxSig_wv = 46,       // unsigned()
    AfxSig_vwwl = 49,     // void(unsigned, unsigned, LPARAM)
    AfxSig_vwp = 50,      // void(unsigned, CPoint)
    AfxSig_vOWNER51 = 51, // as 43
    AfxSig_bwsp = 52,     // bool(unsigned, short, CPoint): wheel; false leaves the message unhandled
    AfxSig_l = 65,        // LRESULT(); non-zero leaves the message unhandled
};
} // namespace nv

#define ON_MESSAGE(message, memberFxn)                                                                                 \
    {(message),                                                                                                        \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_lwl,                                                                                                 \
     NV_MSG_HANDLER(::nv::LRESULT(::nv::CCmdTarget::*)(::nv::WPARAM, ::nv::LPARAM), memberFxn)},
#define ON_MESSAGE_VOID(message, memberFxn)                                                                            \
    {(message), 0, 0, 0, ::nv::AfxSig_vv, NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(), memberFxn)},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                             \
    {::nv::WM_REGISTERED_FIRST,                                                                                        \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     reinterpret_cast<std::uintptr_t>(&(nMessageVariable)),                                                            \
     NV_MSG_HANDLER(::nv::LRESULT(::nv::CCmdTarget::*)(::nv::WPARAM, ::nv::LPARAM), memberFxn)},
#define ON_WM_SETFOCUS()                                                                                               \
    {::nv::WM_SETFOCUS,                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vW,                                                                                                  \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(::nv::CWnd*), &::nv::CWnd::OnSetFocus)},
#define ON_WM_DRAWITEM()                                                                                               \
    {::nv::WM_DRAWITEM,                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vOWNER,                                                                                              \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(int, ::nv::DRAWITEMSTRUCT*), &::nv::CWnd::OnDrawItem)},
#define ON_WM_MEASUREITEM()                                                                                            \
    {::nv::WM_MEASUREITEM,                                                                                             \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vOWNER,                                                                                              \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(int, ::nv::MEASUREITEMSTRUCT*), &::nv::CWnd::OnMeasureItem)},
#define ON_WM_DELETEITEM()                                                                                             \
    {::nv::WM_DELETEITEM,                                                                                              \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vOWNER,                                                                                              \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(int, ::nv::DELETEITEMSTRUCT*), &::nv::CWnd::OnDeleteItem)},
#define ON_WM_COMPAREITEM()                                                                                            \
    {::nv::WM_COMPAREITEM,                                                                                             \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_iis,                                                                                                 \
     NV_MSG_HANDLER(int(::nv::CCmdTarget::*)(int, ::nv::COMPAREITEMSTRUCT*), &::nv::CWnd::OnCompareItem)},
#define ON_WM_CTLCOLOR()                                                                                               \
    {::nv::WM_CTLCOLOR,                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_hDWw,                                                                                                \
     NV_MSG_HANDLER(::nv::HBRUSH(::nv::CCmdTarget::*)(::nv::CDC*, ::nv::CWnd*, unsigned), &::nv::CWnd::OnCtlColor)},
#define ON_WM_ENTERIDLE()                                                                                              \
    {::nv::WM_ENTERIDLE,                                                                                               \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vwW,                                                                                                 \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(unsigned, ::nv::CWnd*), &::nv::CWnd::OnEnterIdle)},
#define ON_WM_HSCROLL()                                                                                                \
    {::nv::WM_HSCROLL,                                                                                                 \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vwwx,                                                                                                \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(unsigned, unsigned, ::nv::CScrollBar*), &::nv::CWnd::OnHScroll)},
#define ON_WM_VSCROLL()                                                                                                \
    {::nv::WM_VSCROLL,                                                                                                 \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vwwx,                                                                                                \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(unsigned, unsigned, ::nv::CScrollBar*), &::nv::CWnd::OnVScroll)},
#define ON_WM_CHARTOITEM()                                                                                             \
    {::nv::WM_CHARTOITEM,                                                                                              \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_iwWw,                                                                                                \
     NV_MSG_HANDLER(int(::nv::CCmdTarget::*)(unsigned, ::nv::CWnd*, unsigned), &::nv::CWnd::OnCharToItem)},
#define ON_WM_VKEYTOITEM()                                                                                             \
    {::nv::WM_VKEYTOITEM,                                                                                              \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_iwWw,                                                                                                \
     NV_MSG_HANDLER(int(::nv::CCmdTarget::*)(unsigned, ::nv::CWnd*, unsigned), &::nv::CWnd::OnVKeyToItem)},
#define ON_WM_NCDESTROY()                                                                                              \
    {::nv::WM_NCDESTROY,                                                                                               \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vv,                                                                                                  \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(), &::nv::CWnd::OnNcDestroy)},
#define ON_WM_PARENTNOTIFY()                                                                                           \
    {::nv::WM_PARENTNOTIFY,                                                                                            \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vwl27,                                                                                               \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(unsigned, ::nv::LPARAM), &::nv::CWnd::OnParentNotify)},
#define ON_WM_MOUSEWHEEL()                                                                                             \
    {0x020A,                                                                                                           \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_bwsp,                                                                                                \
     NV_MSG_HANDLER(bool(::nv::CCmdTarget::*)(unsigned, short, ::nv::CPoint), &::nv::CWnd::OnMouseWheel)},
#define ON_WM_ACTIVATE()                                                                                               \
    {::nv::WM_ACTIVATE,                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vwWb,                                                                                                \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(unsigned, ::nv::CWnd*, bool), &::nv::CWnd::OnActivate)},
#define ON_WM_SIZE()                                                                                                   \
    {0x0005,                                                                                                           \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vwii,                                                                                                \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(unsigned, int, int), &::nv::CWnd::OnSize)},
#define ON_WM_CONTEXTMENU()                                                                                            \
    {0x007B,                                                                                                           \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vWp,                                                                                                 \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(::nv::CWnd*, ::nv::CPoint), &::nv::CWnd::OnContextMenu)},

// Reflected notifications and commands, handled by the control that sent them.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                                      \
    {::nv::WM_REFLECT_BASE + ::nv::WM_NOTIFY, (wNotifyCode), 0, 0, ::nv::AfxSigNotify_v,                               \
     NV_MSG_HANDLER(NV_PMF_vN, memberFxn)},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                                   \
    {::nv::WM_REFLECT_BASE + ::nv::WM_NOTIFY, (wNotifyCode), 0, 0, ::nv::AfxSigNotify_b,                               \
     NV_MSG_HANDLER(NV_PMF_bN, memberFxn)},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                                     \
    {::nv::WM_REFLECT_BASE + ::nv::WM_COMMAND, (wNotifyCode), 0, 0, ::nv::AfxSigCmd_v,                                 \
     NV_MSG_HANDLER(NV_PMF_v, memberFxn)},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                                  \
    {::nv::WM_REFLECT_BASE + ::nv::WM_COMMAND, (wNotifyCode), 0, 0, ::nv::AfxSigCmd_b,                                 \
     NV_MSG_HANDLER(NV_PMF_b, memberFxn)},
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn)                                                                        \
    {::nv::WM_REFLECT_BASE + ::nv::WM_COMMAND, 0xFFFFu, 0, 0, ::nv::AfxSigCmdUI, NV_MSG_HANDLER(NV_PMF_vUI, memberFxn)},
#define ON_WM_DRAWITEM_REFLECT()                                                                                       \
    {::nv::WM_REFLECT_BASE + ::nv::WM_DRAWITEM,                                                                        \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vOWNER,                                                                                              \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(int, ::nv::DRAWITEMSTRUCT*), &::nv::CWnd::OnDrawItem)},
#define ON_WM_HSCROLL_REFLECT(memberFxn)                                                                               \
    {::nv::WM_REFLECT_BASE + ::nv::WM_HSCROLL,                                                                         \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vwwy,                                                                                                \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(unsigned, unsigned), memberFxn)},
#define ON_WM_VSCROLL_REFLECT(memberFxn)                                                                               \
    {::nv::WM_REFLECT_BASE + ::nv::WM_VSCROLL,                                                                         \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_vwwy,                                                                                                \
     NV_MSG_HANDLER(void(::nv::CCmdTarget::*)(unsigned, unsigned), memberFxn)},
#define ON_WM_CTLCOLOR_REFLECT(memberFxn)                                                                              \
    {::nv::WM_REFLECT_BASE + ::nv::WM_CTLCOLOR,                                                                        \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     ::nv::AfxSig_hDw,                                                                                                 \
     NV_MSG_HANDLER(::nv::HBRUSH(::nv::CCmdTarget::*)(::nv::CDC*, unsigned), memberFxn)},
