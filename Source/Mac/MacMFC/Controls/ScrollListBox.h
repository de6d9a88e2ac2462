// List boxes that show one record per row split into columns at tab stops, each cell with its own text colour and
// enabled state, and a variant with a check box on every row.
#pragma once

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace nv {

class CDC;

// The list box's notification that its selection changed, sent to the parent with WM_COMMAND and reflected back.
inline constexpr unsigned LBN_SELCHANGE = 1;

// The record of a row or of a column.
struct tagSLB_ITEM_DATA {
    COLORREF color = 0;
    int enabled = 1;
    // The caller's own value of the row; column records leave it alone.
    std::uint64_t value = 0;
};

class CScrollListBox : public CListBox {
public:
    // Drawing flags.
    enum : unsigned {
        kRowColors = 0x0001,
        kEnabledByRowOrColumn = 0x0002,
        kNoHighlightWhenDisabled = 0x0004,
        kKeepColorsWhenHighlighted = 0x0008,
        kTruncWithDots = 0x0010,
        // Not stored: only suppresses the repaint of SetFlags.
        kNoRepaint = 0x10000,
    };
    // The theme colours the list draws with, by the theme's palette role.
    enum ThemeRole : int { kBase = 0, kText = 1, kDisabledText = 3, kHighlight = 23, kHighlightedText = 24 };
    using ThemeColorSource = unsigned (*)(int role);

    CScrollListBox() = default;
    ~CScrollListBox() override;

    // The application installs its theme here; until it does, the roles are read from the application palette,
    // which the theme fills with the same colours.
    static void SetThemeColorSource(ThemeColorSource source);
    static COLORREF GetThemeColor(ThemeRole role);

    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    bool OnEraseBkgnd(CDC* pDC) override;
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) override;
    void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
    void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) override;
    LRESULT OnSetTabStops(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnAddString(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInsertString(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDeleteString(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnResetContent(WPARAM wParam, LPARAM lParam) override;
    virtual void OnSelChange();
    // Pixels by which column 0's text is indented.
    virtual int GetDrawingOffset() { return 0; }

    DECLARE_MESSAGE_MAP()

    void SetFlags(unsigned flags);
    unsigned GetFlags() const { return m_nFlags; }
    void SetListSysBkColor(int nIndex);
    int GetListSysBkColor() const { return m_nBkColorIndex; }
    // -1 and no change for a negative margin, else the previous one.
    int SetRightMargin(int nPixels);
    int GetRightMargin() const { return m_nRightMargin; }
    int GetTabStopCount() const { return m_nTabStops; }

    // Columns 0 to N (N tab stops); -1 (IsTabEnabled: 0) outside.
    int SetTabColor(int nColumn, COLORREF color);
    COLORREF GetTabColor(int nColumn) const;
    int EnableTab(int nColumn, bool bEnabled);
    int IsTabEnabled(int nColumn) const;

    // -1 when the row is not below the row count; the row keeps its record and the selection stays.
    int SetText(int nRow, const char* lpszText);
    int SetItemColor(int nRow, COLORREF color);
    COLORREF GetItemColor(int nRow) const;
    int EnableItem(int nRow, bool bEnabled);
    int IsItemEnabled(int nRow) const;
    // The caller's value of a row: these hide the base's item data, whose slot holds the row's record.
    int SetItemData(int nRow, DWORD_PTR value);
    DWORD_PTR GetItemData(int nRow) const;
    int SetItemDataPtr(int nRow, void* pointer) { return SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pointer)); }
    void* GetItemDataPtr(int nRow) const { return reinterpret_cast<void*>(GetItemData(nRow)); }
    static void SetDefaultItemData(tagSLB_ITEM_DATA* pRecord);
    int SetSlbItemDataPtr(int nRow, tagSLB_ITEM_DATA* pRecord);
    // Null for a row without record.
    tagSLB_ITEM_DATA* GetSlbItemDataPtr(int nRow) const;
    void InvalidateItem(int nRow);
    bool IsVScrollBar() const;

    // Rows are drawn clipped to the clip box minus this rectangle while it is not empty.
    void SetExclusionRect(const CRect& rect) { m_rcExclusion = rect; }
    CRect GetExclusionRect() const { return m_rcExclusion; }

    // The text cut with "..." to fit the rectangle less the right margin.
    CString TruncTextWithDots(CDC* pDC, const CRect& rect, const CString& text) const;

protected:
    COLORREF GetDrawCellColor(const tagSLB_ITEM_DATA* pRow, int nColumn, bool bHighlighted) const;
    // A record of the list's own for the row, attached through the base's item data; -1 when it cannot be.
    int AttachNewRecord(int nRow);

private:
    CRect m_rcExclusion{0, 0, 0, 0};
    std::vector<int> m_stops;
    int m_nTabStops = 0;
    std::vector<tagSLB_ITEM_DATA> m_columns;
    unsigned m_nFlags = 0;
    int m_nBkColorIndex = 5;
    int m_nRightMargin = 0;
    // The records the list made; a row may also point at a record of its caller's, which the list never frees.
    std::map<const tagSLB_ITEM_DATA*, std::unique_ptr<tagSLB_ITEM_DATA>> m_records;
};

// Each row carries a check box in the Qt item: check state in the check-state role, toggling in the item flag
// ItemIsUserCheckable (16), the row's enabled state in ItemIsEnabled (32).
class CCheckScrollListBox : public QObject, public CScrollListBox {
public:
    // Rows outside the list give false, 0 or no effect.
    bool GetChecked(int nRow) const;
    void SetChecked(int nRow, bool bChecked);
    int GetCheckedCount() const;
    bool GetEnabled(int nRow) const { return GetItemFlag(32, nRow); }
    void SetEnabled(int nRow, bool bEnabled) { SetItemFlag(32, nRow, bEnabled); }
    bool GetCheckEnabled(int nRow) const { return GetItemFlag(16, nRow); }
    void SetCheckEnabled(int nRow, bool bEnabled) { SetItemFlag(16, nRow, bEnabled); }
    bool GetItemFlag(int nFlag, int nRow) const;
    void SetItemFlag(int nFlag, int nRow, bool bOn);

    LRESULT OnInsertString(WPARAM wParam, LPARAM lParam) override;
};

} // namespace nv
