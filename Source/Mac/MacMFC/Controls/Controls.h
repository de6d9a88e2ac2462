// The framework's control classes over Qt widgets. A control is bound to its widget either by its own Create
// (CreateMacView builds the widget) or, in a dialog, by DDX_Control/SubclassDlgItem on a widget of the form.
// Every change made from code runs with the widget's signals blocked, so a dialog's form connections fire only
// for what the user does. Operations that only send a Win32 control message exist for their signatures and
// answer 0, -1, null or false without touching their outputs.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <map>
#include <vector>

class QAbstractSlider;
class QTreeWidgetItem;

namespace nv {

class CImageList;
class CToolTipCtrl;
// Records of list-view and tree-view messages that no operation here reads: the operations that take them only
// keep their signatures.
struct tagLVCOLUMNA;
struct tagLVHITTESTINFO;
struct tagLVBKIMAGEA;

constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;
constexpr unsigned LBS_SORT = 0x02;
constexpr unsigned SS_NOTIFY = 0x100;
constexpr unsigned SBS_VERT = 0x01;
constexpr unsigned BST_UNCHECKED = 0;
constexpr unsigned BST_CHECKED = 1;
constexpr unsigned BST_INDETERMINATE = 2;
constexpr unsigned ODS_SELECTED = 0x01;
constexpr unsigned ODS_DISABLED = 0x04;
constexpr unsigned ODS_FOCUS = 0x10;
constexpr unsigned LVIS_SELECTED = 0x02;
constexpr int LVNI_SELECTED = 2;
constexpr unsigned LVFI_PARTIAL = 0x08;
constexpr unsigned TVE_COLLAPSE = 1;
constexpr unsigned TVE_EXPAND = 2;
constexpr unsigned TVE_TOGGLE = 3;

// The button types of the style's low four bits that CButton builds.
constexpr unsigned BS_PUSHBUTTON = 0;
constexpr unsigned BS_AUTOCHECKBOX = 3;
constexpr unsigned BS_GROUPBOX = 7;
constexpr unsigned BS_AUTORADIOBUTTON = 9;
constexpr unsigned BS_OWNERDRAW = 11;
constexpr unsigned BS_RADIOGROUP = 12;

using DWORD_PTR = std::uintptr_t;
using HTREEITEM = QTreeWidgetItem*;

struct tagLVITEMA {
    unsigned mask;
    int iItem;
    int iSubItem;
    unsigned state;
    unsigned stateMask;
    char* pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using LVITEM = tagLVITEMA;

struct tagLVFINDINFOA {
    unsigned flags;
    const char* psz;
    LPARAM lParam;
};
using LVFINDINFO = tagLVFINDINFOA;

struct tagTVITEMA {
    unsigned mask;
    HTREEITEM hItem;
    unsigned state;
    unsigned stateMask;
    char* pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using TVITEM = tagTVITEMA;

struct tagTVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
};
using TVINSERTSTRUCT = tagTVINSERTSTRUCTA;

// Over a QLineEdit.
class CEdit : public CWnd {
    DECLARE_DYNCREATE(CEdit)
public:
    CEdit() = default;
    ~CEdit() override;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    // A line edit with the caption, aligned by ES_LEFT, ES_CENTER or ES_RIGHT.
    bool CreateMacView(QWidget* hOwner, CRect& rect, unsigned dwStyle, const char* lpszWindowName,
                       void* nIDorHMenu) override;
    void SetControlAction() override {}
    // (-1, ...) removes the selection, (0, -1) selects all, otherwise start to end.
    void SetSel(int nStartChar, int nEndChar, bool bNoScroll = false);
    void SetSel(unsigned dwSelection, bool bNoScroll = false);
};

// Over a QLabel, a plain QFrame or a group box.
class CStatic : public CWnd {
    DECLARE_DYNCREATE(CStatic)
public:
    CStatic() = default;
    ~CStatic() override;
    virtual bool Create(const char* lpszText, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    // A label aligned by the static type (left, centred, right).
    bool CreateMacView(QWidget* hOwner, CRect& rect, unsigned dwStyle, const char* lpszWindowName,
                       void* nIDorHMenu) override;
    virtual void DrawItem(DRAWITEMSTRUCT* /*lpDrawItemStruct*/) {}
    bool OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // A black-frame static frames its client area; every other static is painted by Qt.
    void OnDraw(CDC* pDC) override;
    // With SS_NOTIFY the parent is told of the click (through SendMessage, which delivers nothing).
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
};

// A colour swatch over an NVQtStaticColor.
class CStaticColor : public CStatic {
    DECLARE_DYNCREATE(CStaticColor)
public:
    CStaticColor() { m_nControlKind = kKindStaticColor; }
    // The control's frame fills its background with the colour.
    void SetColor(COLORREF color);
};

// Over a push, tool, check or radio button, a group box or a whole radio group.
class CButton : public CWnd {
    DECLARE_DYNCREATE(CButton)
public:
    CButton() { m_nControlKind = kKindButton; }
    ~CButton() override;
    virtual bool Create(const char* lpszCaption, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    // By the button type: push button, check box, group box, radio button or radio group; other types build
    // nothing.
    bool CreateMacView(QWidget* hOwner, CRect& rect, unsigned dwStyle, const char* lpszWindowName,
                       void* nIDorHMenu) override;
    void SetControlAction() override {}
    virtual void DrawItem(DRAWITEMSTRUCT* /*lpDrawItemStruct*/) {}
    bool OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int GetCheck() const;
    // Checked for n > 0 (made checkable first).
    void SetCheck(int nCheck);
    void SetState(bool bHighlight);
    // A radio group takes the index of the button to check; other buttons a check state.
    void Mac_SetValue(int nValue);
    int Mac_GetValue() const;
    unsigned GetButtonStyle() const;
    void SetButtonStyle(unsigned nStyle, bool bRedraw = true);

    unsigned GetState() const { return 0; }
    void* SetIcon(void* /*hIcon*/) { return nullptr; }
    void* GetIcon() const { return nullptr; }
    void* SetBitmap(void* /*hBitmap*/) { return nullptr; }
    void* GetBitmap() const { return nullptr; }
    void* SetCursor(void* /*hCursor*/) override { return nullptr; }
    void* GetCursor() const { return nullptr; }
};

// A button drawn from four bitmaps: up, down, focused and disabled.
class CBitmapButton : public CButton {
    DECLARE_DYNCREATE(CBitmapButton)
public:
    CBitmapButton() = default;
    // True only when every bitmap that was named loaded; the normal one must.
    bool LoadBitmaps(const char* lpszNormal, const char* lpszSelected = nullptr, const char* lpszFocus = nullptr,
                     const char* lpszDisabled = nullptr);
    bool AutoLoad(unsigned nID, CWnd* pParent);
    void SizeToContent();
    void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};

// Over a QComboBox (kind "Comb") or the framework's editable combo box ("ComE").
class CComboBox : public CWnd {
    DECLARE_DYNCREATE(CComboBox)
public:
    CComboBox() { m_nControlKind = kKindComboBox; }
    ~CComboBox() override;
    // At most 20 units high; the style always holds strings.
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    bool CreateMacView(QWidget* hOwner, CRect& rect, unsigned dwStyle, const char* lpszWindowName,
                       void* nIDorHMenu) override;
    virtual void DrawItem(DRAWITEMSTRUCT* /*lpDrawItemStruct*/) {}
    virtual void MeasureItem(MEASUREITEMSTRUCT* /*lpMeasureItemStruct*/) {}
    virtual int CompareItem(COMPAREITEMSTRUCT* /*lpCompareItemStruct*/) { return 0; }
    virtual void DeleteItem(DELETEITEMSTRUCT* /*lpDeleteItemStruct*/) {}
    bool OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int GetCount() const;
    int AddString(const char* lpszString);
    int InsertString(int nIndex, const char* lpszString);
    int DeleteString(unsigned nIndex);
    void ResetContent();
    int GetLBText(int nIndex, char* lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int GetLBTextMaxUtf8Len(int nIndex) const;
    // Exact, case-sensitive, from start + 1 to the end.
    int FindString(int nStartAfter, const char* lpszString) const;
    // Exact match from start + 1, wrapping round; made current.
    int SelectString(int nStartAfter, const char* lpszString);
    void SetItemEnabled(int nIndex, bool bEnabled);
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    bool GetDroppedState() const;
    void ShowDropDown(bool /*bShowIt*/ = true) {}
    // Data is kept by index: inserting or deleting items does not move it.
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
    DWORD_PTR GetItemData(int nIndex) const;
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    bool LimitText(int nMaxChars);
    int SetItemHeight(int nIndex, unsigned cyItemHeight);
    int GetItemHeight(int nIndex) const;

    int GetEditSel() const { return -1; }
    bool SetEditSel(int, int) { return false; }
    int SetExtendedUI(bool = true) { return -1; }
    bool GetExtendedUI() const { return false; }
    int GetTopIndex() const { return -1; }
    int SetTopIndex(int) { return -1; }
    int SetDroppedWidth(unsigned) { return -1; }
    int GetDroppedWidth() const { return -1; }
    int Dir(unsigned, const char*) { return -1; }
    int FindStringExact(int, const char*) const { return -1; }
    int InitStorage(int, unsigned) { return -1; }
    unsigned GetLocale() const { return 0; }
    unsigned SetLocale(unsigned) { return 0; }
    unsigned GetHorizontalExtent() const { return 0; }
    void SetHorizontalExtent(unsigned) {}
    void GetDroppedControlRect(RECT*) const {}
    void Clear() {}
    void Copy() {}
    void Cut() {}
    void Paste() {}

private:
    int m_nStoredSel = -1;
    std::map<int, DWORD_PTR> m_itemData;
};

// Over a QListWidget; made only by binding to a form widget.
class CListBox : public CWnd {
    DECLARE_DYNCREATE(CListBox)
public:
    CListBox() { m_nControlKind = kKindListBox; }
    ~CListBox() override;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    virtual void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct);
    virtual void MeasureItem(MEASUREITEMSTRUCT* /*lpMeasureItemStruct*/) {}
    virtual int CompareItem(COMPAREITEMSTRUCT* /*lpCompareItemStruct*/) { return 0; }
    virtual void DeleteItem(DELETEITEMSTRUCT* /*lpDeleteItemStruct*/) {}
    virtual int VKeyToItem(unsigned /*nKey*/, unsigned /*nIndex*/) { return static_cast<int>(Default()); }
    virtual int CharToItem(unsigned /*nKey*/, unsigned /*nIndex*/) { return static_cast<int>(Default()); }
    virtual LRESULT OnSetTabStops(WPARAM, LPARAM) { return 0; }
    virtual LRESULT OnAddString(WPARAM, LPARAM) { return 0; }
    virtual LRESULT OnInsertString(WPARAM, LPARAM) { return 0; }
    virtual LRESULT OnDeleteString(WPARAM, LPARAM) { return 0; }
    virtual LRESULT OnResetContent(WPARAM, LPARAM) { return 0; }
    void SetControlAction() override;
    bool OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int GetCount() const;
    // Sorted lists place the text after the items that compare equal by bytes.
    int AddString(const char* lpszItem);
    int InsertString(int nIndex, const char* lpszItem);
    int DeleteString(unsigned nIndex);
    void ResetContent();
    void GetText(int nIndex, CString& rString) const;
    int GetText(int nIndex, char* lpszBuffer) const;
    int GetTextLen(int nIndex) const;
    // Exact and case-sensitive from the start item itself to the end.
    int FindString(int nStartAfter, const char* lpszItem) const;
    // Case-insensitive, wrapping round.
    int FindStringExact(int nIndexStart, const char* lpszFind) const;
    int SelectString(int nStartAfter, const char* lpszItem);
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, bool bSelect = true);
    int SelItemRange(bool bSelect, int nFirstItem, int nLastItem);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, int* rgIndex) const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    unsigned ItemFromPoint(CPoint pt, bool& bOutside) const;
    int GetItemRect(int nIndex, RECT* lpRect) const;
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, unsigned cyItemHeight);
    DWORD_PTR GetItemData(int nIndex) const;
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, bool bScroll = true);
    bool SetTabStops(int nTabStops, const int* rgTabStops);
    void SetTabStops() {}
    bool SetTabStops(const int& /*cxEachStop*/) { return false; }
    int GetNumTabStops() const { return static_cast<int>(m_tabStops.size()); }
    void GetTabStops(int nCount, int* rgTabStops) const;
    // The part after the column-th tab, up to the next one.
    static CString GetTabValue(CString text, int nColumn);
    static int ColumnIndexToColumnId(int nIndex);
    static int ColumnIdToColumnIndex(int nId);
    // Items are drawn by the owner's OnDrawItem from now on.
    void SetupCustomDrawing();

    int GetHorizontalExtent() const { return 0; }
    void SetHorizontalExtent(int) {}
    int GetAnchorIndex() const { return 0; }
    void SetAnchorIndex(int) {}
    unsigned GetLocale() const { return 0; }
    unsigned SetLocale(unsigned) { return 0; }
    int InitStorage(int, unsigned) { return 0; }
    int Dir(unsigned, const char*) { return 0; }
    void SetColumnWidth(int) {}

private:
    bool m_bHasStrings = true;
    std::vector<int> m_tabStops;
    class NVQtListBoxDelegate* m_pDelegate = nullptr;
};

// The list view over a QTableWidget; made only by binding to a form widget.
class CListCtrl : public CWnd {
    DECLARE_DYNCREATE(CListCtrl)
public:
    CListCtrl() { m_nControlKind = kKindListCtrl; }
    ~CListCtrl() override;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    virtual bool CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    virtual void DrawItem(DRAWITEMSTRUCT* /*lpDrawItemStruct*/) {}
    void SetControlAction() override {}
    bool OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int GetItemCount() const;
    int InsertItem(int nItem, const char* lpszItem);
    int InsertItem(const LVITEM* pItem);
    int InsertItem(int nItem, const char* lpszItem, int /*nImage*/) { return InsertItem(nItem, lpszItem); }
    bool DeleteItem(int nItem);
    bool DeleteAllItems();
    // Whole numbers are stored as numbers, so that the column sorts by value.
    bool SetItemText(int nItem, int nSubItem, const char* lpszText);
    int GetItemText(int nItem, int nSubItem, char* lpszText, int nLen) const;
    CString GetItemText(int nItem, int nSubItem) const;
    // The text of the item and sub-item into the caller's buffer (pszText, cchTextMax), cut to fit.
    bool GetItem(LVITEM* pItem) const;
    bool SetItem(const LVITEM* pItem);
    bool SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    bool SetItemState(int nItem, unsigned nState, unsigned nMask);
    unsigned GetSelectedCount() const;
    int GetNextItem(int nItem, int nFlags) const;
    void* GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(void*& pos) const;
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;

    // Only the index and the text are used.
    int InsertItem(unsigned /*nMask*/, int nItem, const char* lpszItem, unsigned /*nState*/, unsigned /*nStateMask*/,
                   int /*nImage*/, LPARAM /*lParam*/) {
        return InsertItem(nItem, lpszItem);
    }

    // List-view messages that are not delivered: nothing changes and no output is written.
    bool GetItemRect(int, RECT*, unsigned) const { return false; }
    bool SetItemCountEx(int, unsigned = 0) { return false; }
    void SetItemCount(int) {}
    CSize SetIconSpacing(int, int) { return CSize(0, 0); }
    CSize SetIconSpacing(CSize) { return CSize(0, 0); }
    bool GetSubItemRect(int, int, int, RECT&) const { return false; }
    int InsertColumn(int, const char*, int = 0, int = -1, int = -1) { return -1; }
    int InsertColumn(int, const tagLVCOLUMNA*) { return -1; }
    bool DeleteColumn(int) { return false; }
    bool GetColumn(int, tagLVCOLUMNA*) const { return false; }
    bool SetColumn(int, const tagLVCOLUMNA*) { return false; }
    int GetColumnWidth(int) const { return 0; }
    bool SetColumnWidth(int, int) { return false; }
    int HitTest(tagLVHITTESTINFO*) const { return -1; }
    int HitTest(CPoint, unsigned* pFlags = nullptr) const {
        if (pFlags)
            *pFlags = 0;
        return -1;
    }
    bool SetItem(int, int, unsigned, const char*, int, unsigned, unsigned, LPARAM) { return false; }
    bool SetItem(int, int, unsigned, const char*, int, unsigned, unsigned, LPARAM, int) { return false; }
    bool SetItemState(int, LVITEM*) { return false; }
    unsigned GetItemState(int, unsigned) const { return 0; }
    unsigned GetCallbackMask() const { return 0; }
    bool SetCallbackMask(unsigned) { return false; }
    bool SetItemPosition(int, POINT) { return false; }
    bool GetItemPosition(int, POINT*) const { return false; }
    int GetStringWidth(const char*) const { return 0; }
    bool EnsureVisible(int, bool) { return false; }
    bool Scroll(CSize) { return false; }
    bool RedrawItems(int, int) { return false; }
    bool Arrange(unsigned) { return false; }
    CEdit* EditLabel(int) { return nullptr; }
    CEdit* GetEditControl() const { return nullptr; }
    bool GetViewRect(RECT*) const { return false; }
    COLORREF GetTextColor() const { return 0; }
    bool SetTextColor(COLORREF) { return false; }
    COLORREF GetTextBkColor() const { return 0; }
    bool SetTextBkColor(COLORREF) { return false; }
    COLORREF GetBkColor() const { return 0; }
    bool SetBkColor(COLORREF) { return false; }
    int GetTopIndex() const { return 0; }
    int GetCountPerPage() const { return 0; }
    bool GetOrigin(POINT*) const { return false; }
    bool Update(int) { return false; }
    unsigned SetExtendedStyle(unsigned) { return 0; }
    unsigned GetExtendedStyle() const { return 0; }
    void* SetHotCursor(void*) { return nullptr; }
    void* GetHotCursor() const { return nullptr; }
    int SetHotItem(int) { return 0; }
    int GetHotItem() const { return 0; }
    void SetWorkAreas(int, RECT*) {}
    void GetWorkAreas(int, RECT*) const {}
    unsigned GetNumberOfWorkAreas() const { return 0; }
    int SubItemHitTest(tagLVHITTESTINFO*) { return 0; }
    CSize ApproximateViewRect(CSize = CSize(-1, -1), int = -1) const { return CSize(0, 0); }
    bool GetBkImage(tagLVBKIMAGEA*) const { return false; }
    bool SetBkImage(tagLVBKIMAGEA*) { return false; }
    unsigned GetHoverTime() const { return 0; }
    unsigned SetHoverTime(unsigned = static_cast<unsigned>(-1)) { return 0; }
    int GetSelectionMark() const { return 0; }
    int SetSelectionMark(int) { return 0; }
    CToolTipCtrl* GetToolTips() const { return nullptr; }
    CToolTipCtrl* SetToolTips(CToolTipCtrl*) { return nullptr; }
    CImageList* GetImageList(int) const { return nullptr; }
    CImageList* SetImageList(CImageList*, int) { return nullptr; }
    void RemoveImageList(int) {}
    CImageList* CreateDragImage(int, POINT*) { return nullptr; }
    bool SortItems(int (*)(LPARAM, LPARAM, LPARAM), DWORD_PTR) { return false; }
};

// Over a QTreeWidget; made only by binding to a form widget.
class CTreeCtrl : public CWnd {
    DECLARE_DYNCREATE(CTreeCtrl)
public:
    CTreeCtrl() = default;
    ~CTreeCtrl() override;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    virtual bool CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);

    HTREEITEM InsertItem(TVINSERTSTRUCT* lpInsertStruct);
    CString GetItemText(HTREEITEM hItem) const;
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    bool SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    bool Expand(HTREEITEM hItem, unsigned nCode);
    bool SelectItem(HTREEITEM hItem);
    HTREEITEM GetRootItem() const;
    HTREEITEM GetSelectedItem() const;
    unsigned GetCount() const;
    bool DeleteAllItems();

    // Tree-view messages that are not delivered: nothing changes and no output is written.
    bool GetItemRect(HTREEITEM, RECT*, bool) const { return false; }
    bool GetItemImage(HTREEITEM, int& /*nImage*/, int& /*nSelectedImage*/) const { return false; }
    unsigned GetItemState(HTREEITEM, unsigned) const { return 0; }
    bool ItemHasChildren(HTREEITEM) const { return false; }
    bool SetItem(TVITEM*) { return false; }
    bool SetItem(HTREEITEM, unsigned, const char*, int, int, unsigned, unsigned, LPARAM) { return false; }
    HTREEITEM InsertItem(unsigned, const char*, int, int, unsigned, unsigned, LPARAM, HTREEITEM, HTREEITEM) {
        return nullptr;
    }
    HTREEITEM HitTest(CPoint, unsigned* pFlags = nullptr) const;
    void RemoveImageList(int) {}
    CImageList* CreateDragImage(HTREEITEM) { return nullptr; }
    // -1: the check state is not known here.
    int GetCheck(HTREEITEM) const { return -1; }
    bool SetCheck(HTREEITEM, bool = true) { return false; }
};

// A header control: only its owner-draw hook.
class CHeaderCtrl : public CWnd {
    DECLARE_DYNCREATE(CHeaderCtrl)
public:
    CHeaderCtrl() = default;
    ~CHeaderCtrl() override;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    virtual bool CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    virtual void DrawItem(DRAWITEMSTRUCT* /*lpDrawItemStruct*/) {}
    bool OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Over a QTabWidget.
// A tab item as the tab-control messages carry it.
struct TCITEM {
    unsigned mask = 0;
    unsigned dwState = 0;
    unsigned dwStateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
constexpr unsigned TCIF_TEXT = 0x1;
constexpr unsigned TCIF_STATE = 0x10;

// The tab control keeps its interface; there is no native tab window class to create it from, and its messages
// reach no control, so the item operations answer 0.
class CTabCtrl : public CWnd {
    DECLARE_DYNCREATE(CTabCtrl)
public:
    CTabCtrl() = default;
    using CWnd::Create;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    // Tells the parent window that the selection changed (the notification is not delivered).
    void OnControlValueFieldChanged() override;
    void OnDestroy() override { CWnd::OnDestroy(); }
    unsigned GetItemState(int nItem, unsigned dwMask);
    bool SetItemState(int nItem, unsigned dwMask, unsigned dwState);
    int InsertItem(int nItem, TCITEM* pTabCtrlItem);
    int InsertItem(int nItem, const char* lpszItem);
};

// Over a QSpinBox, with an optional buddy window whose text carries the value.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNCREATE(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
    ~CSpinButtonCtrl() override;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    virtual bool CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    bool CreateMacView(QWidget* hOwner, CRect& rect, unsigned dwStyle, const char* lpszWindowName,
                       void* nIDorHMenu) override;

    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const { return m_pBuddy; }
    // The value before the call.
    int SetPos(int nPos);
    int GetPos() const;
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& lower, int& upper) const;
    unsigned GetRange() const;
    void GetRange32(int& /*lower*/, int& /*upper*/) const {}
    void OnUp();
    void OnDown();

private:
    CWnd* m_pBuddy = nullptr;
};

// Over a QDoubleSpinBox: the double-valued counterpart of CSpinButtonCtrl, most often bound to a form's
// spin box of kind "SpiD". The decimals shown are the form's.
class CDoubleSpinButtonCtrl : public CWnd {
    DECLARE_DYNCREATE(CDoubleSpinButtonCtrl)
public:
    CDoubleSpinButtonCtrl() { m_nControlKind = kKindDoubleSpin; }
    ~CDoubleSpinButtonCtrl() override;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    virtual bool CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    // A spin box from 0 to 100 at 0, stepping by 1.
    bool CreateMacView(QWidget* hOwner, CRect& rect, unsigned dwStyle, const char* lpszWindowName,
                       void* nIDorHMenu) override;

    void GetRange(double& lower, double& upper) const;
    void SetRange(double lower, double upper);
    double GetPos() const;
    // Sets the value without a value-changed signal; the previous value truncated toward zero.
    double SetPos(double dPos);
    // One step up or down; nothing without a parent window.
    void OnUp();
    void OnDown();
};

// Over a QProgressBar; made only by binding to a form widget.
class CProgressCtrl : public CWnd {
    DECLARE_DYNCREATE(CProgressCtrl)
public:
    CProgressCtrl() { m_nControlKind = kKindProgressBar; }
    ~CProgressCtrl() override;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    virtual bool CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    int SetPos(int nPos);
    int GetPos() const;
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    int OffsetPos(int) { return 0; }
    int SetStep(int) { return 0; }
    int StepIt() { return 0; }
    COLORREF SetBkColor(COLORREF) { return 0; }
    void MakeInterminate() {}
    void MakeNotInterminate() {}
};

// Over a QSlider. Its actions come out as sliderActionTriggered with the Win32 scroll code.
class CSliderCtrl : public QObject, public CWnd {
    Q_OBJECT
    DECLARE_DYNCREATE(CSliderCtrl)
public:
    CSliderCtrl() { m_nControlKind = kKindSlider; }
    ~CSliderCtrl() override;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    virtual bool CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    // A vertical slider, 0 to 100 at 50.
    bool CreateMacView(QWidget* hOwner, CRect& rect, unsigned dwStyle, const char* lpszWindowName,
                       void* nIDorHMenu) override;
    void SetControlAction() override;

    int GetPos() const;
    void SetPos(int nPos);
    void GetRange(int& nMin, int& nMax) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetRange(int nMin, int nMax, bool bRedraw = false);
    void SetRangeMin(int nMin, bool bRedraw = false);
    void SetRangeMax(int nMax, bool bRedraw = false);
    int SetPageSize(int nSize);
    int GetPageSize() const { return 1; }
    void OnIndicator();

    // Trackbar messages that are not delivered: nothing changes.
    void GetSelection(int& nMin, int& nMax) const {
        nMin = 0;
        nMax = 0;
    }
    void SetSelection(int, int) {}
    void ClearSel(bool = false) {}
    int GetLineSize() const { return 0; }
    int SetLineSize(int) { return 0; }
    void GetChannelRect(RECT*) const {}
    void GetThumbRect(RECT*) const {}
    void ClearTics(bool = false) {}
    unsigned GetNumTics() const { return 0; }
    unsigned* GetTicArray() const { return nullptr; }
    int GetTic(int) const { return 0; }
    int GetTicPos(int) const { return 0; }
    bool SetTic(int) { return false; }
    void SetTicFreq(int) {}
    CWnd* GetBuddy(bool = true) const { return nullptr; }
    CWnd* SetBuddy(CWnd*, bool = true) { return nullptr; }
    CToolTipCtrl* GetToolTips() const { return nullptr; }
    void SetToolTips(CToolTipCtrl*) {}
    int SetTipSide(int) { return 0; }

signals:
    void sliderActionTriggered(unsigned nCode, unsigned nPos, nv::CSliderCtrl* pSlider);

private:
    QMetaObject::Connection m_actionConnection;
};

// Over a QScrollBar (or any QAbstractSlider). Its actions come out as scrollActionTriggered with the Win32
// scroll code; its page is the Windows page size of the bar.
class CScrollBar : public QObject, public CWnd {
    Q_OBJECT
    DECLARE_DYNCREATE(CScrollBar)
public:
    CScrollBar() { m_nControlKind = kKindScrollBar; }
    ~CScrollBar() override;
    virtual bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID);
    // A bar 15 units across and at least 30 long; page 100.
    bool CreateMacView(QWidget* hOwner, CRect& rect, unsigned dwStyle, const char* lpszWindowName,
                       void* nIDorHMenu) override;
    void SetControlAction() override;

    // The value; 0 without a slider.
    int GetScrollPos() const;
    // Sets the value without signals; 1.
    int SetScrollPos(int nPos, bool bRedraw = true);
    // The range, into the outputs that are given.
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    // Sets the range without signals, then refreshes the scroll area that holds the bar.
    void SetScrollRange(int nMinPos, int nMaxPos, bool bRedraw = true);
    // Page, line step, range (nMin to nMax - page + 1) and position, as the mask says; true.
    bool SetScrollInfo(SCROLLINFO* lpScrollInfo, bool bRedraw = true);
    // The mask's fields: page, position, range (nMax one above the slider's maximum plus the page), track
    // position and line step; true.
    bool GetScrollInfo(SCROLLINFO* lpScrollInfo, unsigned nMask = 0x17);
    int GetScrollLimit();
    void ShowScrollBar(bool bShow = true);
    bool EnableScrollBar(unsigned nArrowFlags = 0);

    // Turns the slider's actions and releases into scrollActionTriggered (replacing earlier connections).
    void ReconnectScrollActions(QAbstractSlider* pSlider);
    void DisconnectScrollActions();
    // The style sheets that show images of the icon map belong to the theme layer above the framework, which
    // installs their builders at start-up. Without them a bar keeps an empty style sheet.
    struct StyleSheetBuilders {
        QString (*slider)(unsigned, unsigned, unsigned, unsigned, unsigned) = nullptr;
        QString (*scrollBarHorizontal)(unsigned, unsigned, unsigned, unsigned) = nullptr;
        QString (*scrollBarVertical)(unsigned, unsigned, unsigned, unsigned) = nullptr;
        QString (*sliderHorizontal)(unsigned, unsigned, unsigned, unsigned) = nullptr;
        QString (*sliderVertical)(unsigned, unsigned, unsigned, unsigned) = nullptr;
    };
    static void SetStyleSheetBuilders(const StyleSheetBuilders& builders);
    // A slider gets the sheet of a horizontal slider with handle states (groove, handle, checked, hover,
    // disabled); any other widget an empty sheet.
    void SetBitmaps(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e);
    // A scroll bar gets the scroll-bar sheet (background, handle, add-line, sub-line), a slider the slider sheet
    // (groove, handle, add-page, sub-page) of the orientation; any other widget an empty sheet.
    void SetHorizontalBitmaps(unsigned a, unsigned b, unsigned c, unsigned d);
    void SetVerticalBitmaps(unsigned a, unsigned b, unsigned c, unsigned d);

    // The window the direct handlers below call: the parent window unless set.
    void SetNotifyWindow(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
    void OnIndicator();
    void OnUp();
    void OnDown();
    void OnPageUp();
    void OnPageDown();

    int m_nPage = 0;

signals:
    void scrollActionTriggered(unsigned nCode, unsigned nPos, nv::CScrollBar* pScrollBar);

private:
    void CallNotify(unsigned nCode);

    CWnd* m_pNotifyWnd = nullptr;
    std::vector<QMetaObject::Connection> m_connections;
};

// The Win32 scroll code of a QAbstractSlider action.
unsigned ScrollCodeOfSliderAction(int nAction);

} // namespace nv
