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
#include "Source/Mac/MacMFC/Geometry.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nv {

class CControlBarInfo;
class CDockBar;
class CDockContext;
class CFrameWnd;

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
constexpr unsigned CBRS_SIZE_DYNAMIC = 0x4;
constexpr unsigned CBRS_FLOAT_MULTI = 0x40;
constexpr unsigned CBRS_FLOATING = 0x1;
// CalcDynamicLayout modes.
constexpr unsigned LM_STRETCH = 0x01;
constexpr unsigned LM_HORZ = 0x02;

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
    bool HitTest(CWnd*, CPoint, TOOLINFO*) const { return false; }
    void GetText(CString& str, CWnd*, std::uintptr_t = 0) const { str.Empty(); }
    int GetPoolSize() const { return static_cast<int>(m_pool.size()); }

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
    bool Create(unsigned, const RECT&, CWnd*, unsigned) { return false; }
    int AddBitmap(int, unsigned) { return 0; }
    int AddString(unsigned) { return 0; }
    int GetString(int, CString& str) const {
        str.Empty();
        return 0;
    }
};

class CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    CStatusBarCtrl() = default;
    using CWnd::Create;
    bool Create(unsigned, const RECT&, CWnd*, unsigned) { return false; }
    CString GetText(int, int* pType = nullptr) const {
        if (pType)
            *pType = 0;
        return CString();
    }
    int GetTextLength(int, int* pType = nullptr) const {
        if (pType)
            *pType = 0;
        return 0;
    }
    bool GetBorders(int&, int&, int&) const { return false; }
    bool SetIcon(int, void*) { return false; }
};

} // namespace nv
