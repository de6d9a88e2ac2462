/*
 * Draws a list box row by row, splitting rows into columns at the tab stops and colouring the
 * cells from two sets of records. A row's item data slot points to its tagSLB_ITEM_DATA, which
 * m_records owns: the add and insert handlers attach it, the delete and reset handlers free it and
 * clear the slot. m_columns holds the same kind of record per column and is rebuilt with the tab
 * stops. DrawItem joins the two through GetDrawCellColor. Selection, key, scroll and click events
 * are also posted to the parent, and the check-box class keeps its state in the Qt items.
 */
#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"

#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Controls/ControlHelpers.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CRgn.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace nv {

namespace {
constexpr auto* ScrollListOf = &WidgetOf<QListWidget>;
constexpr unsigned kCellTextFormat = 0x224; // single line, vertically centred, clipped
constexpr int kCellTextIndent = 5;
constexpr int kScrollBarControlId = 1168;
constexpr unsigned kOwnerDrawVariable = 0x20;
// Item actions of an owner-drawn row.
constexpr unsigned kDrawEntire = 1;
constexpr unsigned kDrawSelect = 2;
constexpr unsigned kDrawFocus = 4;

CScrollListBox::ThemeColorSource s_themeColorSource = nullptr;

// An empty slot has three forms: 0 once cleared, and an error value of -1, either widened from 32
// bits or at full width.
bool IsNoRecord(DWORD_PTR slot) {
    return slot == 0 || slot == 0xFFFFFFFFu || slot == ~DWORD_PTR{0};
}

CRect Normalised(CRect rect) {
    rect.NormalizeRect();
    return rect;
}

// A list's row index arrives as an unsigned message argument: anything past the int range is no row.
int RowOf(WPARAM wParam) {
    // An error result of -1 passed as WPARAM is the largest value, so it too turns into -1, which
    // the row checks refuse.
    return wParam > static_cast<WPARAM>(INT32_MAX) ? -1 : static_cast<int>(wParam);
}
} // namespace

CScrollListBox::~CScrollListBox() = default;

void CScrollListBox::SetThemeColorSource(ThemeColorSource source) {
    s_themeColorSource = source;
}

COLORREF CScrollListBox::GetThemeColor(ThemeRole role) {
    if (s_themeColorSource)
        return s_themeColorSource(role);
    const QPalette palette = QGuiApplication::palette();
    switch (role) {
    case kBase:
        return FromQColor(palette.color(QPalette::Active, QPalette::Base));
    case kDisabledText:
        return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case kHighlight:
        return FromQColor(palette.color(QPalette::Active, QPalette::Highlight));
    case kHighlightedText:
        return FromQColor(palette.color(QPalette::Active, QPalette::HighlightedText));
    case kText:
        break;
    }
    return FromQColor(palette.color(QPalette::Active, QPalette::Text));
}

// ---- Window

bool CScrollListBox::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    // LBS_HASSTRINGS makes the list keep the strings of its owner-drawn rows, which DrawItem reads
    // back with GetText.
    return CListBox::Create(dwStyle | kOwnerDrawVariable | LBS_HASSTRINGS, rect, pParentWnd, nID);
}

int CScrollListBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CListBox::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CScrollListBox::OnDestroy() {
    ResetContent();
    CListBox::OnDestroy();
}

bool CScrollListBox::OnEraseBkgnd(CDC* pDC) {
    if (pDC) {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, GetSysColor(m_nBkColorIndex));
    }
    return true;
}

CScrollBar* CScrollListBox::GetScrollBarCtrl(int nBar) const {
    if (nBar == SB_VERT && GetParent()) {
        // A scroll bar control with this id in the parent stands in for the list's own bar.
        // Without such a control, or with one of another class, the cast gives null and the list's
        // own bar is used.
        if (auto* pBar = dynamic_cast<CScrollBar*>(GetParent()->GetDlgItem(kScrollBarControlId)))
            return pBar;
    }
    return CListBox::GetScrollBarCtrl(nBar);
}

void CScrollListBox::MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    if (!lpMeasureItemStruct)
        return;
    const QWidget* pWidget = GetSafeHwnd();
    const QFontMetrics metrics(pWidget ? pWidget->font() : QGuiApplication::font());
    lpMeasureItemStruct->itemHeight = static_cast<unsigned>(metrics.height());
    lpMeasureItemStruct->itemWidth = static_cast<unsigned>(-1);
}

// ---- Notifications: the owning dialog follows the list's scrolling through its own scroll handler

// The selection change comes back from the parent as a reflected command.
BEGIN_MESSAGE_MAP(CScrollListBox, CListBox)
ON_CONTROL_REFLECT(LBN_SELCHANGE, &CScrollListBox::OnSelChange)
END_MESSAGE_MAP()

void CScrollListBox::OnSelChange() {
    // Posted rather than sent, so the parent handles it after the list has finished with the
    // change.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_VSCROLL, 0, reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CScrollListBox::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
    // The message packs the position above the code, 16 bits each: position 300 with code 5 gives
    // 300 * 65536 + 5. A position above 65535 keeps just its low bits, so 70000 arrives as 4464.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_VSCROLL, ((nPos & 0xFFFFu) << 16) | (nSBCode & 0xFFFFu),
                             reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CScrollListBox::OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
    // Code 0 is SB_LINEUP, so the Up key needs no case; a key that does not scroll posts the same
    // code, and the parent cannot tell them apart by it.
    unsigned code = 0;
    switch (nChar) {
    case 33: // Page Up
        code = SB_PAGEUP;
        break;
    case 34: // Page Down
        code = SB_PAGEDOWN;
        break;
    case 35: // End
        code = SB_BOTTOM;
        break;
    case 36: // Home
        code = SB_TOP;
        break;
    case 40: // Down
        code = SB_LINEDOWN;
        break;
    default:
        break;
    }
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_VSCROLL, code, reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CScrollListBox::OnLButtonDown(unsigned nFlags, CPoint point) {
    CListBox::OnLButtonDown(nFlags, point);
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    // The point goes through screen coordinates into the parent's client area before packing, x in
    // the low word and y in the high one. The masks keep a negative coordinate as 16-bit two's
    // complement: -5 becomes 0xFFFB, which the receiver has to sign-extend.
    ClientToScreen(&point);
    pParent->ScreenToClient(&point);
    const LPARAM where = static_cast<LPARAM>((static_cast<unsigned>(point.y) & 0xFFFFu) << 16 |
                                             (static_cast<unsigned>(point.x) & 0xFFFFu));
    pParent->PostMessage(WM_LBUTTONDOWN, nFlags, where);
}

// ---- Columns and flags

LRESULT CScrollListBox::OnSetTabStops(WPARAM wParam, LPARAM lParam) {
    const auto* pStops = reinterpret_cast<const int*>(lParam);
    const int count = static_cast<int>(wParam);
    m_nTabStops = pStops && count > 0 ? count : 0;
    // Stops are taken as pixels: dialog units map one to one in this framework.
    m_stops.assign(pStops, pStops + m_nTabStops);
    // Three stops separate four columns, hence the extra record. Setting stops resets the colours
    // and enabled marks of all columns, so SetTabColor and EnableTab belong after it.
    m_columns.assign(static_cast<std::size_t>(m_nTabStops) + 1, tagSLB_ITEM_DATA{});
    for (tagSLB_ITEM_DATA& column : m_columns)
        SetDefaultItemData(&column);
    Invalidate();
    return 1;
}

void CScrollListBox::SetFlags(unsigned flags) {
    m_nFlags = flags & 0xFFFFu;
    if (flags & kNoRepaint)
        return;
    // Past this point the selected row is repainted whatever changed; the three flags below can
    // alter the look of other rows too and need the whole list.
    if (const int selected = GetCurSel(); selected >= 0)
        InvalidateItem(selected);
    if (m_nFlags & (kRowColors | kEnabledByRowOrColumn | kTruncWithDots))
        Invalidate();
}

void CScrollListBox::SetListSysBkColor(int nIndex) {
    m_nBkColorIndex = nIndex;
    Invalidate(true);
}

int CScrollListBox::SetRightMargin(int nPixels) {
    if (nPixels < 0)
        return -1;
    Invalidate();
    return std::exchange(m_nRightMargin, nPixels);
}

int CScrollListBox::SetTabColor(int nColumn, COLORREF color) {
    if (nColumn < 0 || nColumn >= static_cast<int>(m_columns.size()))
        return -1;
    m_columns[static_cast<std::size_t>(nColumn)].color = color;
    Invalidate();
    return nColumn;
}

COLORREF CScrollListBox::GetTabColor(int nColumn) const {
    if (nColumn < 0 || nColumn >= static_cast<int>(m_columns.size()))
        return static_cast<COLORREF>(-1);
    return m_columns[static_cast<std::size_t>(nColumn)].color;
}

int CScrollListBox::EnableTab(int nColumn, bool bEnabled) {
    if (nColumn < 0 || nColumn >= static_cast<int>(m_columns.size()))
        return -1;
    m_columns[static_cast<std::size_t>(nColumn)].enabled = bEnabled ? 1 : 0;
    Invalidate();
    return nColumn;
}

int CScrollListBox::IsTabEnabled(int nColumn) const {
    if (nColumn < 0 || nColumn >= static_cast<int>(m_columns.size()))
        return 0;
    return m_columns[static_cast<std::size_t>(nColumn)].enabled;
}

// ---- Row records

void CScrollListBox::SetDefaultItemData(tagSLB_ITEM_DATA* pRecord) {
    if (!pRecord)
        return;
    pRecord->color = GetThemeColor(kText);
    pRecord->enabled = 1;
}

int CScrollListBox::AttachNewRecord(int nRow) {
    // The row must be in the list already, so this has to run after the string has been added.
    if (nRow < 0 || nRow >= GetCount())
        return -1;
    auto record = std::make_unique<tagSLB_ITEM_DATA>();
    SetDefaultItemData(record.get());
    // The base SetItemData is named because this class's own writes into the record. If the slot
    // cannot be set, the unique_ptr frees the record on return, so a record enters m_records only
    // once its row points to it.
    if (CListBox::SetItemData(nRow, reinterpret_cast<DWORD_PTR>(record.get())) == LB_ERR)
        return -1;
    // The key is read before the move, which leaves record null.
    const tagSLB_ITEM_DATA* pKey = record.get();
    m_records.emplace(pKey, std::move(record));
    return nRow;
}

LRESULT CScrollListBox::OnInsertString(WPARAM wParam, LPARAM) {
    return AttachNewRecord(RowOf(wParam));
}

LRESULT CScrollListBox::OnAddString(WPARAM wParam, LPARAM) {
    return AttachNewRecord(RowOf(wParam));
}

LRESULT CScrollListBox::OnDeleteString(WPARAM wParam, LPARAM) {
    const int row = RowOf(wParam);
    tagSLB_ITEM_DATA* pRecord = GetSlbItemDataPtr(row);
    if (!pRecord)
        return -1;
    // Erasing frees the record, so the slot is cleared straight after; otherwise GetSlbItemDataPtr
    // would hand out a dangling pointer for the row.
    m_records.erase(pRecord);
    CListBox::SetItemData(row, 0);
    return 0;
}

LRESULT CScrollListBox::OnResetContent(WPARAM, LPARAM) {
    for (int row = 0; row < GetCount(); ++row)
        CListBox::SetItemData(row, 0);
    m_records.clear();
    return 0;
}

tagSLB_ITEM_DATA* CScrollListBox::GetSlbItemDataPtr(int nRow) const {
    if (nRow < 0 || nRow >= GetCount())
        return nullptr;
    // A record made by AttachNewRecord stays owned by m_records, so the returned pointer is good
    // until the row is deleted or the content reset.
    const DWORD_PTR slot = CListBox::GetItemData(nRow);
    return IsNoRecord(slot) ? nullptr : reinterpret_cast<tagSLB_ITEM_DATA*>(slot);
}

int CScrollListBox::SetSlbItemDataPtr(int nRow, tagSLB_ITEM_DATA* pRecord) {
    // The pointer does not enter m_records, so a record made by the caller remains the caller's to
    // free and must last as long as the row uses it.
    return CListBox::SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pRecord));
}

int CScrollListBox::SetItemColor(int nRow, COLORREF color) {
    tagSLB_ITEM_DATA* pRecord = GetSlbItemDataPtr(nRow);
    if (!pRecord)
        return -1;
    pRecord->color = color;
    InvalidateItem(nRow);
    return nRow;
}

COLORREF CScrollListBox::GetItemColor(int nRow) const {
    const tagSLB_ITEM_DATA* pRecord = GetSlbItemDataPtr(nRow);
    return pRecord ? pRecord->color : static_cast<COLORREF>(-1);
}

int CScrollListBox::EnableItem(int nRow, bool bEnabled) {
    tagSLB_ITEM_DATA* pRecord = GetSlbItemDataPtr(nRow);
    if (!pRecord)
        return -1;
    pRecord->enabled = bEnabled ? 1 : 0;
    InvalidateItem(nRow);
    return nRow;
}

int CScrollListBox::IsItemEnabled(int nRow) const {
    const tagSLB_ITEM_DATA* pRecord = GetSlbItemDataPtr(nRow);
    // -1 means that the row has no record; it counts as true in a plain condition, so callers need
    // to compare with 0 or 1.
    return pRecord ? pRecord->enabled : -1;
}

int CScrollListBox::SetItemData(int nRow, DWORD_PTR value) {
    // The slot itself holds the record pointer, so the caller's value lives one level down, in the
    // record.
    tagSLB_ITEM_DATA* pRecord = GetSlbItemDataPtr(nRow);
    if (!pRecord)
        return -1;
    pRecord->value = value;
    return 0;
}

DWORD_PTR CScrollListBox::GetItemData(int nRow) const {
    const tagSLB_ITEM_DATA* pRecord = GetSlbItemDataPtr(nRow);
    return pRecord ? static_cast<DWORD_PTR>(pRecord->value) : static_cast<DWORD_PTR>(-1);
}

int CScrollListBox::SetText(int nRow, const char* lpszText) {
    QListWidget* pList = ScrollListOf(this);
    const int count = GetCount();
    // The unsigned comparison also turns away negative rows: -1 becomes 4294967295.
    if (!pList || count == 0 || static_cast<unsigned>(nRow) >= static_cast<unsigned>(count))
        return -1;
    // The selection is noted before the text change and set again after it, with redraw off so
    // that the steps do not show.
    const int selected = GetCurSel();
    SetRedraw(false);
    ChangeSilently(pList, [&](QListWidget& list) { list.item(nRow)->setText(QString::fromUtf8(lpszText)); });
    SetItemColor(nRow, GetItemColor(nRow));
    if (selected >= 0)
        SetCurSel(selected);
    SetRedraw(true);
    Invalidate();
    return nRow;
}

void CScrollListBox::InvalidateItem(int nRow) {
    CRect rect;
    if (nRow < 0 || nRow >= GetCount())
        return;
    GetItemRect(nRow, &rect);
    InvalidateRect(&rect);
}

bool CScrollListBox::IsVScrollBar() const {
    const QListWidget* pList = ScrollListOf(this);
    // A maximum of 0 means that the rows fit and there is nothing to scroll.
    return pList && pList->verticalScrollBar() && pList->verticalScrollBar()->maximum() != 0;
}

// ---- Drawing

COLORREF CScrollListBox::GetDrawCellColor(const tagSLB_ITEM_DATA* pRow, int nColumn, bool bHighlighted) const {
    // These checks come before pRow and m_columns are read, so a row without a record or a column
    // out of range takes the disabled colour.
    if (!IsWindowEnabled() || !pRow || nColumn < 0 || nColumn >= static_cast<int>(m_columns.size()))
        return GetThemeColor(kDisabledText);
    const tagSLB_ITEM_DATA& column = m_columns[static_cast<std::size_t>(nColumn)];
    // Colours are settled in rising priority: base, highlight, a row colour of its own, then the
    // disabled colour. With kRowColors, a red row over a black column stays red when highlighted,
    // while a black row takes the highlighted text colour.
    COLORREF color = (m_nFlags & kRowColors) ? pRow->color : column.color;
    if (bHighlighted && !(m_nFlags & kKeepColorsWhenHighlighted))
        color = GetThemeColor(kHighlightedText);
    // A row colour of its own wins even over the highlight.
    if ((m_nFlags & kRowColors) && pRow->color != column.color)
        color = pRow->color;
    // With the flag, an enabled row shows its cells as enabled even in a disabled column; without
    // it, both marks must be set.
    const bool bEnabled = (m_nFlags & kEnabledByRowOrColumn) ? (pRow->enabled != 0 || column.enabled != 0)
                                                             : (pRow->enabled != 0 && column.enabled != 0);
    return bEnabled ? color : GetThemeColor(kDisabledText);
}

CString CScrollListBox::TruncTextWithDots(CDC* pDC, const CRect& rect, const CString& text) const {
    CRect room(rect);
    room.right -= m_nRightMargin;
    room.NormalizeRect();
    if (room.IsRectEmpty() || !pDC)
        return CString();
    if (pDC->GetTextExtent(text).cx <= room.Width())
        return text;
    // Grow the prefix by whole characters, so that a multi-byte character is never cut.
    const QString whole = QString::fromUtf8(static_cast<const char*>(text));
    QString prefix;
    // The width is measured with the dots included. If abcd... is too wide, the d is taken off and
    // abc... is returned; when not even one character fits, the dots stand alone.
    for (int i = 0; i < whole.size(); ++i) {
        // A surrogate pair is two QChars but one character, so both are added and chopped
        // together.
        const int length = whole.at(i).isHighSurrogate() && i + 1 < whole.size() ? 2 : 1;
        prefix += whole.mid(i, length);
        i += length - 1;
        if (pDC->GetTextExtent(CString(prefix + QStringLiteral("..."))).cx > room.Width()) {
            prefix.chop(length);
            return CString(prefix + QStringLiteral("..."));
        }
    }
    return text;
}

void CScrollListBox::DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) {
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const int row = static_cast<int>(lpDrawItemStruct->itemID);
    const CRect rowRect(lpDrawItemStruct->rcItem);
    const tagSLB_ITEM_DATA* pRecord = GetSlbItemDataPtr(row);

    // A context attached to the delegate's painter starts with no clip region of its own; without one, each clipped
    // text would leave the painter clipped to nothing for the cells after it.
    pDC->SelectClipRgn(nullptr);
    // The painted area is the clip box minus m_rcExclusion, so the row leaves that rectangle
    // untouched. The rectangle is shifted by the viewport origin first: with the origin at y 40, a
    // top of 10 becomes 50.
    if (!m_rcExclusion.IsRectEmpty()) {
        CRect clip;
        pDC->GetClipBox(&clip);
        CRect excluded(m_rcExclusion);
        const CPoint origin = pDC->GetViewportOrg();
        excluded.OffsetRect(origin.x, origin.y);
        CRgn whole;
        CRgn hole;
        whole.CreateRectRgnIndirect(&clip);
        hole.CreateRectRgnIndirect(&excluded);
        whole.CombineRgn(&whole, &hole, RGN_DIFF);
        pDC->SelectClipRgn(&whole);
    }

    // A request for the focus alone, action 4, skips this block and redraws no text.
    if (pRecord && (lpDrawItemStruct->itemAction & (kDrawEntire | kDrawSelect))) {
        // Text is drawn in the window's font; a window without a font of its own uses its widget's.
        CFont widgetFont;
        CFont* pFont = GetFont();
        if (!pFont && GetSafeHwnd()) {
            widgetFont.CreateFontIndirect(GetSafeHwnd()->font(), GetSafeHwnd());
            pFont = &widgetFont;
        }
        CFont* pOldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
        const COLORREF oldText = pDC->GetTextColor();
        const COLORREF oldBk = pDC->GetBkColor();
        const int oldMode = pDC->GetBkMode();

        const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
        // A disabled list shows no highlight, and a disabled row shows one unless
        // kNoHighlightWhenDisabled is set.
        const bool bHighlighted =
            IsWindowEnabled() && bSelected && (pRecord->enabled != 0 || !(m_nFlags & kNoHighlightWhenDisabled));
        const COLORREF fill = GetThemeColor(bHighlighted ? kHighlight : kBase);
        pDC->SetBkMode(OPAQUE);
        pDC->SetBkColor(fill);

        CString text;
        GetText(row, text);
        // Without stops the whole text fills one cell in the colour of column 0, with no indent or
        // dots.
        if (m_nTabStops == 0 || m_columns.empty()) {
            CRect cell(rowRect);
            pDC->FillSolidRect(&cell, fill);
            pDC->SetTextColor(GetDrawCellColor(pRecord, 0, bHighlighted));
            pDC->DrawText(text, &cell, kCellTextFormat);
        } else {
            // The loop runs one past the stops for the last column. With stops 80 and 160 in a row
            // from 0 to 240, the cells are 0 to 80, 80 to 160 and 160 to 240.
            for (int column = 0; column <= m_nTabStops; ++column) {
                CString piece = GetTabValue(text, column);
                CRect cell(rowRect);
                cell.left = column == 0 ? rowRect.left : m_stops[static_cast<std::size_t>(column - 1)];
                cell.right = column < m_nTabStops ? m_stops[static_cast<std::size_t>(column)] : rowRect.right;
                // The fill comes before the drawing offset is added, so the space the offset
                // leaves also gets the background.
                pDC->FillSolidRect(&cell, fill);
                pDC->SetTextColor(GetDrawCellColor(pRecord, column, bHighlighted));
                if (column == 0)
                    cell.left += GetDrawingOffset();
                if (m_nFlags & kTruncWithDots)
                    piece = TruncTextWithDots(pDC, cell, piece);
                CRect textRect(cell);
                textRect.left += kCellTextIndent;
                pDC->DrawText(piece, &textRect, kCellTextFormat);
                // Blank the last pixels of the previous cell, so that its text never runs up to this one.
                if (m_nRightMargin > 0 && column > 0) {
                    // This has to follow the previous cell's text: with a margin of 6 and a cell
                    // at 80, it wipes 74 to 80.
                    const CRect strip =
                        Normalised(CRect(std::max(0, cell.left - m_nRightMargin), cell.top, cell.left, cell.bottom));
                    if (!strip.IsRectEmpty())
                        pDC->FillSolidRect(&strip, fill);
                }
            }
        }

        pDC->SetTextColor(oldText);
        pDC->SetBkColor(oldBk);
        pDC->SetBkMode(oldMode);
        // widgetFont is local to this block, so the context must have its old font back before the
        // block ends.
        if (pOldFont)
            pDC->SelectObject(pOldFont);
    }

    if ((lpDrawItemStruct->itemAction & kDrawFocus) && pRecord) {
        // The frame is drawn last, because the cell fills would otherwise cover it.
        CRect focus(rowRect);
        pDC->DrawFocusRect(&focus);
    }
}

// ---- Check boxes

namespace {
QListWidgetItem* CheckItemOf(const CCheckScrollListBox* pList, int nRow) {
    QListWidget* pWidget = ScrollListOf(pList);
    if (!pWidget || nRow < 0 || nRow >= pWidget->count())
        return nullptr;
    return pWidget->item(nRow);
}

// Check states and item flags change without telling the list's model listeners.
template <class Change> void ChangeItemSilently(const CCheckScrollListBox* pList, Change&& change) {
    // The widget is used without a test: callers first get an item from CheckItemOf, which proves
    // that the list exists.
    QListWidget* pWidget = ScrollListOf(pList);
    const NVQtSignalBlock block({pWidget->model()});
    std::forward<Change>(change)();
}
} // namespace

bool CCheckScrollListBox::GetChecked(int nRow) const {
    const QListWidgetItem* pItem = CheckItemOf(this, nRow);
    if (!pItem)
        return false;
    // An item that never had a check state gives an invalid value and counts as unchecked, as does
    // a partly checked one.
    const QVariant state = pItem->data(Qt::CheckStateRole);
    return state.isValid() && static_cast<Qt::CheckState>(state.toInt()) == Qt::Checked;
}

void CCheckScrollListBox::SetChecked(int nRow, bool bChecked) {
    QListWidgetItem* pItem = CheckItemOf(this, nRow);
    if (!pItem)
        return;
    ChangeItemSilently(this, [&] { pItem->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked); });
}

int CCheckScrollListBox::GetCheckedCount() const {
    int checked = 0;
    for (int row = 0; row < GetCount(); ++row)
        checked += GetChecked(row) ? 1 : 0;
    return checked;
}

bool CCheckScrollListBox::GetItemFlag(int nFlag, int nRow) const {
    const QListWidgetItem* pItem = CheckItemOf(this, nRow);
    return pItem && (static_cast<int>(pItem->flags()) & nFlag) != 0;
}

void CCheckScrollListBox::SetItemFlag(int nFlag, int nRow, bool bOn) {
    QListWidgetItem* pItem = CheckItemOf(this, nRow);
    if (!pItem)
        return;
    const int flags = static_cast<int>(pItem->flags());
    const int changed = bOn ? (flags | nFlag) : (flags & ~nFlag);
    ChangeItemSilently(this, [&] { pItem->setFlags(static_cast<Qt::ItemFlags>(changed)); });
}

LRESULT CCheckScrollListBox::OnInsertString(WPARAM wParam, LPARAM lParam) {
    // The base handler attaches the row's record first. Setting the state, even to unchecked, is
    // what makes Qt draw a check box, since an item without a state shows none.
    const LRESULT result = CScrollListBox::OnInsertString(wParam, lParam);
    if (QListWidgetItem* pItem = CheckItemOf(this, RowOf(wParam)))
        ChangeItemSilently(this, [&] { pItem->setCheckState(Qt::Unchecked); });
    return result;
}

} // namespace nv
