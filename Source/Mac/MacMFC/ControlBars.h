// The control-bar family: the base of every bar (the tool boxes derive from it), the row of bars docked at one
// side of a frame, dialog bars and status bars, and beside them the common-control wrappers for tool tips, tab
// controls, tool bars and status bars.
//
// Qt places and shows the bars' widgets: the classic message-driven layout places nothing here (no bar reports a
// style to it), and the dock, dialog and status bars cannot create windows of their own. What works is the
// bookkeeping: styles and borders, delayed showing and hiding, the docking state and its snapshot, the status-bar
// panes and the tool-tip text pool.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nv {

class CBitmap;
class CControlBarInfo;
class CDockBar;
class CDockContext;
class CFrameWnd;
class CMacPreferences;

// What the classic layout pass hands to each bar: the deferred-move handle (null for a query), the space left
// and the total so far.
struct AFX_SIZEPARENTPARAMS {
    void* hDWP = nullptr;
    RECT rect{};
    SIZE sizeTotal{};
    bool bStretch = true;
};

// The non-client size query: the proposed window rectangle first.
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3]{};
    WINDOWPOS* lppos = nullptr;
};

// Hit-test answers of the non-client area.
constexpr unsigned HTCLIENT = 1;
constexpr unsigned HTBOTTOMRIGHT = 17;
// The answer of a window clicked that is not to be activated.
constexpr int MA_NOACTIVATE = 3;

// Bar styles.
constexpr unsigned CBRS_TOOLTIPS = 0x10;
constexpr unsigned CBRS_NOALIGN = 0x80;
constexpr unsigned CBRS_BORDER_LEFT = 0x0100;
constexpr unsigned CBRS_BORDER_TOP = 0x0200;
constexpr unsigned CBRS_BORDER_RIGHT = 0x0400;
constexpr unsigned CBRS_BORDER_BOTTOM = 0x0800;
constexpr unsigned CBRS_BORDER_ANY = 0x0F00;
constexpr unsigned CBRS_ALIGN_LEFT = 0x1000;
constexpr unsigned CBRS_ALIGN_TOP = 0x2000;
constexpr unsigned CBRS_ALIGN_RIGHT = 0x4000;
constexpr unsigned CBRS_ALIGN_BOTTOM = 0x8000;
constexpr unsigned CBRS_ALIGN_ANY = 0xF000;
constexpr unsigned CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr unsigned CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr unsigned CBRS_SIZE_DYNAMIC = 0x4;
constexpr unsigned CBRS_FLOAT_MULTI = 0x40;
constexpr unsigned CBRS_FLOATING = 0x1;
// CalcDynamicLayout modes.
constexpr unsigned LM_STRETCH = 0x01;
constexpr unsigned LM_HORZ = 0x02;
constexpr unsigned LM_COMMIT = 0x20;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    // State flags.
    static constexpr unsigned delayHide = 0x01;
    static constexpr unsigned delayShow = 0x02;

    CControlBar();
    // Leaves the frame's bars, destroys the dock context.
    ~CControlBar() override;

    void SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom);
    void SetInPlaceOwner(CWnd* pWnd) { m_pInPlaceOwner = pWnd; }
    unsigned GetBarStyle() const { return m_dwStyle; }
    // Keeps the style and tells OnBarStyleChange when it changed.
    void SetBarStyle(unsigned dwStyle);
    // count zeroed elements of size bytes; false (the old array kept) when they cannot be allocated.
    bool AllocElements(int nElements, int cbElement);
    int GetCount() const { return m_nCount; }

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    // The parent frame becomes the dock site and lists the bar among its control bars.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    // (32767, 0) stretched horizontally, (0, 32767) stretched vertically, else (0, 0).
    virtual CSize CalcFixedLayout(bool bStretch, bool bHorz);
    virtual CSize CalcDynamicLayout(int nLength, unsigned nMode);
    virtual void OnUpdateCmdUI(CFrameWnd*, bool) {}
    virtual void CalcInsideRect(CRect&, bool) const {}
    virtual void DoPaint(CDC* pDC);
    virtual void DrawBorders(CDC*, CRect&) {}
    virtual void DrawGripper(CDC*, const CRect&) {}
    // Marks the bar to be shown or hidden at the next idle update; answers the style.
    virtual unsigned DelayShow(bool bShow);
    // A pending hide or show counts before the widget's own state.
    virtual bool IsVisible() const;
    virtual unsigned RecalcDelayShow(void*) { return 0; }
    virtual bool IsDockBar() const { return false; }
    virtual void OnBarStyleChange(unsigned, unsigned) {}
    virtual bool SetStatusText(int) { return false; }
    virtual LRESULT OnSizeParent(WPARAM, LPARAM) { return 0; }
    // A tool under the point gives 0x10000 + its hit; otherwise 0x50000 + the bar's id, or 0 for id 0.
    virtual LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    virtual void OnInitialUpdate() { OnIdleUpdateCmdUI(1, 0); }
    // Carries out a pending hide or show, then updates the bar's commands when it is visible.
    virtual LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    bool IsFloating() const;
    CFrameWnd* GetDockingFrame() const;
    // Keeps the sides the bar may dock to and makes its dock context on first use.
    void EnableDocking(unsigned dwDockStyle);
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void PostNcDestroy() override;

    // Fills the record from the bar, and takes it back.
    virtual void GetBarInfo(CControlBarInfo* pInfo);
    virtual void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);

    // Kills the fly-by timers (8 and 9) and starts the given one.
    void ResetTimer(unsigned nEvent, unsigned nTime);
    // Drawing, command and notification messages are the bar's to handle first; what it leaves goes to its
    // owner (commands to the in-place owner when there is one).
    LRESULT WindowProc(unsigned nMsg, WPARAM wParam, LPARAM lParam) override;
    // A click on a floating bar activates its top-level window, not the bar.
    int OnMouseActivate(CWnd* pDesktopWnd, unsigned nHitTest, unsigned nMsg) override;
    // A floating bar lives in a floating frame of its own: destroying the bar destroys that frame.
    bool DestroyWindow() override;
    void EraseNonClient() {}
    // Bars paint, time and position themselves through their Qt widgets.
    void OnPaint() override {}
    void OnDestroy() override {}
    void OnTimer(std::uintptr_t) override {}
    void OnWindowPosChanging(WINDOWPOS*) override {}
    HBRUSH OnCtlColor(CDC*, CWnd*, unsigned) override { return nullptr; }
    bool PreTranslateMessage(tagMSG*) override { return false; }

    CWnd* m_pInPlaceOwner = nullptr;
    bool m_bAutoDelete = false;
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 1;
    int m_cyBottomBorder = 1;
    int m_cxDefaultGap = 2;
    int m_nMRUWidth = 32767;
    unsigned m_nStateFlags = 0;
    unsigned m_dwStyle = 0;
    unsigned m_dwDockStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    std::unique_ptr<CDockContext> m_pDockContext;

protected:
    bool IsWidgetShown() const;

    int m_nCount = 0;
    std::vector<unsigned char> m_pData;
};

// The bars docked at one side of a frame. Entries are a bar, a placeholder (the control id of a bar that was
// docked there, below 0x10000) or the end of a row (null).
class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(bool bFloating = false);
    // Bars that point at this dock bar forget it.
    ~CDockBar() override;

    struct Entry {
        CControlBar* pBar = nullptr;
        unsigned nPlaceholder = 0; // a bar's id when the entry holds its place; 0 with pBar null ends a row
    };

    using CWnd::Create;
    bool Create(CWnd*, unsigned, unsigned) { return false; }
    bool IsDockBar() const override { return true; }
    CSize CalcFixedLayout(bool, bool) override { return CSize(0, 0); }
    CControlBar* GetDockedControlBar(int nPos) const;
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;
    int FindBar(CControlBar* pBar, int nPosExclude = -1) const;
    void DockControlBar(CControlBar* pBar, const RECT* lpRect = nullptr);
    // Placeholder 1 keeps the bar's place; -1 also keeps an older placeholder.
    bool RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    void RemovePlaceHolder(CControlBar* pBar);
    void ShowAll(bool bShow);
    void GetBarInfo(CControlBarInfo* pInfo) override;
    void SetBarInfo(CControlBarInfo*, CFrameWnd*) override {}
    // Runs the bar placement with the layout kept as the dock bar's own for the call.
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam) override;
    // Grows the client area by the (empty) inside rectangle.
    void OnNcCalcSize(bool bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    void OnWindowPosChanging(WINDOWPOS* lpWndPos) override;
    void OnNcPaint() override { EraseNonClient(); }
    void DoPaint(CDC*) override {}
    void OnPaint() override {}
    void OnUpdateCmdUI(CFrameWnd*, bool) override {}
    void ReDockControlBar(CControlBar*, const RECT* = nullptr) {}
    // Where a bar dropped at the point would go: no drop is placed by position.
    int Insert(CControlBar*, CRect, CPoint) { return 0; }

    bool m_bFloating;
    std::vector<Entry> m_arrBars;
    bool m_bLayoutQuery = false;
    CRect m_rectLayout{0, 0, 0, 0};

private:
    void RemoveEmptyRowAt(int nPos);
};

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar() = default;
    ~CDialogBar() override;
    using CWnd::Create;
    bool Create(CWnd*, const char*, unsigned, unsigned) { return false; }
    bool Create(CWnd*, unsigned, unsigned, unsigned) { return false; }
    CSize CalcFixedLayout(bool bStretch, bool bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHndler) override;

    CSize m_sizeDefault{0, 0};
};

// Pane styles of a status bar.
constexpr unsigned SBPS_DISABLED = 0x04000000;
constexpr unsigned SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    struct Pane {
        unsigned nID = 0;
        int cxText = 0;
        unsigned nStyle = 0;
        unsigned nFlags = 0; // 0x01: the text has not been shown yet
        CString strText;
    };

    CStatusBar();
    ~CStatusBar() override;

    using CWnd::Create;
    bool Create(CWnd* pParentWnd, unsigned dwStyle, unsigned nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }
    bool CreateEx(CWnd*, unsigned, unsigned, unsigned) { return false; }
    bool SetIndicators(const unsigned*, int) { return false; }
    // Replaces the panes by nElements empty ones.
    bool AllocPanes(int nElements);
    bool PreCreateWindow(CREATESTRUCT& cs) override;

    // The first pane with that id; -1 when none.
    int CommandToIndex(unsigned nIDFind) const;
    // Pane accessors. An index outside the panes answers 0 or an empty text and changes nothing.
    unsigned GetItemID(int nIndex) const;
    unsigned GetPaneStyle(int nIndex) const;
    void GetPaneInfo(int nIndex, unsigned& nID, unsigned& nStyle, int& cxWidth) const;
    void GetPaneText(int nIndex, CString& rString) const;
    CString GetPaneText(int nIndex) const;
    bool SetPaneText(int nIndex, const char* lpszNewText, bool bUpdate = true);
    void SetPaneStyle(int nIndex, unsigned nStyle);
    void SetPaneInfo(int nIndex, unsigned nID, unsigned nStyle, int cxWidth);
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }

    // The window-text messages act on the first pane with id 0.
    LRESULT OnSetText(WPARAM, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLength(WPARAM, LPARAM);
    LRESULT OnSetMinHeight(WPARAM wParam, LPARAM);
    CSize CalcFixedLayout(bool, bool) override { return CSize(0, 0); }

    // The sizing grip is the only non-client part that answers for itself.
    unsigned OnNcHitTest(CPoint point) override;
    // Moves the client area's top edge up by the status bar's gap.
    void OnNcCalcSize(bool bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    // A change of the border bits re-frames the window.
    void OnBarStyleChange(unsigned dwOldStyle, unsigned dwNewStyle) override;
    void OnWindowPosChanging(WINDOWPOS* lpWndPos) override;
    void OnPaint() override { Default(); }
    void OnNcPaint() override { EraseNonClient(); }
    // Panes are drawn and laid out by the main window's own status bar.
    void UpdateAllPanes(bool, bool) {}
    void GetItemRect(int, RECT*) const {}
    virtual void DrawItem(DRAWITEMSTRUCT*) {}
    void CalcInsideRect(CRect&, bool) const override {}
    void OnUpdateCmdUI(CFrameWnd*, bool) override {}

    int m_nMinHeight = 0;

private:
    bool InRange(int nIndex) const { return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()); }
    std::vector<Pane> m_panes;
};

// Tool tips: nothing is shown, but the texts of the tools added are pooled.
struct TOOLINFO {
    unsigned cbSize = 56;
    unsigned uFlags = 0;
    QWidget* hwnd = nullptr;
    std::uintptr_t uId = 0;
    RECT rect{};
    void* hinst = nullptr;
    const char* lpszText = nullptr;
    LPARAM lParam = 0;
};
// What a hit test asks about (the window and point) and what it would answer (the tool).
struct TTHITTESTINFO {
    QWidget* hwnd = nullptr;
    POINT pt{};
    TOOLINFO ti;
};
// The text of a tool that asks its owner for it.
inline const char* const LPSTR_TEXTCALLBACK = reinterpret_cast<const char*>(-1);

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;
    using CWnd::Create;
    bool Create(CWnd*, unsigned = 0) { return false; }
    bool CreateEx(CWnd*, unsigned = 0, unsigned = 0) { return false; }
    bool AddTool(CWnd*, const char* = nullptr, const RECT* = nullptr, std::uintptr_t = 0) { return false; }
    bool AddTool(CWnd*, unsigned, const RECT* = nullptr, std::uintptr_t = 0) { return false; }
    // Copies the description; a real text is pooled and the copy points at the pooled text.
    LRESULT OnAddTool(WPARAM wParam, TOOLINFO* pInfo, TOOLINFO* pCopy = nullptr);
    // Destroys the window and deletes the object, which must therefore live on the heap. TRUE.
    bool DestroyToolTipCtrl();
    int GetPoolSize() const { return static_cast<int>(m_pool.size()); }

    // There is no native tip window: the queries below go out as messages that nobody receives, so each answers
    // 0 and leaves what it was given to fill as it was.
    // The text stays what it was before the call.
    void GetText(CString& str, CWnd* pWnd, std::uintptr_t nIDTool = 0);
    bool HitTest(CWnd* pWnd, CPoint pt, TOOLINFO* lpToolInfo);
    bool GetToolInfo(TOOLINFO& toolInfo, CWnd* pWnd, std::uintptr_t nIDTool = 0);
    void SetToolRect(CWnd* pWnd, std::uintptr_t nIDTool, const RECT* lpRect);
    void UpdateTipText(const char* lpszText, CWnd* pWnd, std::uintptr_t nIDTool = 0);
    // Loads the text by string id first.
    void UpdateTipText(unsigned nIDText, CWnd* pWnd, std::uintptr_t nIDTool = 0);
    int GetDelayTime(unsigned dwDuration);
    void GetMargin(RECT* lprc);
    int GetMaxTipWidth();
    COLORREF GetTipBkColor();
    COLORREF GetTipTextColor();
    void Pop();
    void SetMargin(RECT* lprc);
    int SetMaxTipWidth(int iWidth);
    void SetTipBkColor(COLORREF clr);
    void SetTipTextColor(COLORREF clr);
    void Update();
    LRESULT OnDisableModal(WPARAM, LPARAM);
    void OnEnable(bool bEnable) override;

    // Nothing to do without a native tip window.
    void Activate(bool) {}
    void DelTool(CWnd*, std::uintptr_t = 0) {}
    void FillInToolInfo(TOOLINFO&, CWnd*, std::uintptr_t) const {}
    void RelayEvent(tagMSG*) {}
    void SetDelayTime(unsigned) {}
    void SetDelayTime(unsigned, int) {}
    LRESULT OnWindowFromPoint(WPARAM, LPARAM) { return 0; }

private:
    std::set<std::string> m_pool;
};

// Common-control wrappers (the tab control lives with the other controls): their messages would go through
// SendMessage, which delivers nothing.
class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl() = default;
    using CWnd::Create;
    // There is no native tool bar window class: FALSE.
    bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    // Tells the control the size of its button records.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    int AddBitmap(int, CBitmap*) { return 0; }
    int AddBitmap(int nNumButtons, unsigned nBitmapID);
    int AddString(unsigned) { return 0; }
    void SaveState(CMacPreferences* pPreferences, const char* lpszSubKey, const char* lpszValueName);
    void RestoreState(CMacPreferences* pPreferences, const char* lpszSubKey, const char* lpszValueName);
    // The button's text as the control reports it: empty, length 0.
    int GetString(int nString, CString& str);
    int GetString(int nString, char* lpstrString, int cchMaxLen);
};

class CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    CStatusBarCtrl() = default;
    using CWnd::Create;
    bool Create(unsigned, const RECT&, CWnd*, unsigned) { return false; }
    // The pane's text and type as the control reports them: an empty text, type 0. A buffer given is left
    // holding an empty text.
    int GetText(char* lpszText, int nPane, int* pType = nullptr);
    CString GetText(int nPane, int* pType = nullptr);
    int GetTextLength(int nPane, int* pType = nullptr);
    CString GetTipText(int nPane);
    // The outputs stay as they were: FALSE.
    bool GetBorders(int& nHorz, int& nVert, int& nSpacing);
    bool SetIcon(int, void*) { return false; }
    virtual void DrawItem(DRAWITEMSTRUCT*) {}
};

} // namespace nv
