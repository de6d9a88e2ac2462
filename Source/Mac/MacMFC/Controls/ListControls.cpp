/*
 * Puts the list box, list, tree and header control interfaces on top of Qt item widgets. Most
 * methods first look up the Qt widget behind the control, check the index or handle they were
 * given, and then read or change that widget's items. Rows, texts, selection and per-item values
 * live in the Qt widget and not in these classes, so a failed widget lookup usually ends in an
 * error code or an empty value. Text crosses the boundary as UTF-8, which makes lengths and buffer
 * sizes byte counts. Many changes are handed as callbacks to ChangeSilently or
 * ChangeSelectionSilently instead of being made directly on the widget.
 */
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include "Source/Mac/MacMFC/Controls/ControlHelpers.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Encoding.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace nv {

IMPLEMENT_DYNCREATE(CListBox, CWnd)
IMPLEMENT_DYNCREATE(CListCtrl, CWnd)
IMPLEMENT_DYNCREATE(CTreeCtrl, CWnd)
IMPLEMENT_DYNCREATE(CHeaderCtrl, CWnd)

namespace {
// Returned by CListBox::GetItemData for a bad index. A caller that stores this same value in an
// item cannot tell the two cases apart.
constexpr DWORD_PTR kDataError = 0xFFFFFFFFu;
// Item role that holds the caller's own value in list box, table and tree items. It is separate
// from the display role, so changing an item's text leaves the value alone.
constexpr int kUserRole = Qt::UserRole;

} // namespace

// ---- List box

namespace {
// Short name for the lookup of the Qt widget behind a control. The result can be null, so callers
// test it before use.
constexpr auto* ListOf = &WidgetOf<QListWidget>;
} // namespace

// The window is destroyed here rather than left to the base class, because by the time a base
// destructor runs the object no longer counts as a CListBox and virtual calls would miss its
// overrides.
CListBox::~CListBox() {
    DestroyWindow();
    delete m_pDelegate;
}

bool CListBox::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Passes the drawing request on instead of painting. A separate owner window comes first, then the
// parent; with neither, nothing is drawn. The comparison with this stops a list box that is its
// own owner from sending the request to itself.
void CListBox::DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) {
    if (CWnd* pOwner = FromHandle(m_hWndOwner.data()); pOwner && pOwner != this)
        pOwner->OnDrawItem(GetDlgCtrlID(), lpDrawItemStruct);
    else if (CWnd* pParent = GetParent())
        pParent->OnDrawItem(GetDlgCtrlID(), lpDrawItemStruct);
}

// The base class is asked to set the action only while it is still zero, so a value set earlier
// survives.
void CListBox::SetControlAction() {
    if (m_nControlAction == 0)
        CWnd::SetControlAction();
}

// Handles messages about this control in three stages: item messages go to ReflectItemMessage, the
// two keyboard messages go to VKeyToItem or CharToItem, and the rest goes to the base class. The
// keyboard messages always count as handled, whatever the handler returns.
bool CListBox::OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (ReflectItemMessage(this, message, lParam, pResult))
        return true;
    if (message != WM_VKEYTOITEM && message != WM_CHARTOITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // The low 16 bits carry the key and the next 16 the index: a wParam of 0x00030041 gives key
    // 0x41 and index 3.
    const unsigned nKey = static_cast<unsigned>(wParam & 0xFFFF);
    const unsigned nIndex = static_cast<unsigned>((wParam >> 16) & 0xFFFF);
    const LRESULT result = message == WM_VKEYTOITEM ? VKeyToItem(nKey, nIndex) : CharToItem(nKey, nIndex);
    // The handler has already run at this point; a null pResult only means that its answer is
    // dropped.
    if (pResult)
        *pResult = result;
    return true;
}

int CListBox::GetCount() const {
    QListWidget* pList = ListOf(this);
    return pList ? pList->count() : 0;
}

// Appends the item, or with LBS_SORT finds its sorted place first. A missing widget is reported by
// InsertString, whose result is passed through.
int CListBox::AddString(const char* lpszItem) {
    QListWidget* pList = ListOf(this);
    int position = GetCount();
    if (pList && (GetStyle() & LBS_SORT) && lpszItem) {
        int low = 0;
        int high = pList->count();
        // Binary search for the first row that sorts after the new text, so a duplicate lands
        // behind its equals. Adding "b" to a, b, b, d: mid 2 is "b", low becomes 3; mid 3 is "d",
        // high becomes 3; the item goes in at row 3. This relies on the rows already being in
        // strcmp order, which is by byte and case-sensitive ("Z" before "a"). Rows placed out of
        // order through InsertString would mislead it.
        while (low < high) {
            const int mid = (low + high) / 2;
            if (std::strcmp(pList->item(mid)->text().toUtf8().constData(), lpszItem) <= 0)
                low = mid + 1;
            else
                high = mid;
        }
        position = low;
    }
    return InsertString(position, lpszItem);
}

// Accepts 0 to the current count, or -1 to append, and returns the row where the item ended up.
int CListBox::InsertString(int nIndex, const char* lpszItem) {
    QListWidget* pList = ListOf(this);
    const int n = GetCount();
    // Checked before the item is allocated, so a rejected index leaves nothing to free.
    if (!pList || nIndex < -1 || nIndex > n)
        return LB_ERR;
    auto* pItem = new QListWidgetItem;
    // Without strings the pointer is never read as text. Its numeric value becomes the item's
    // data, GetItemData returns it, and SetItemData would overwrite it.
    if (m_bHasStrings)
        pItem->setText(FromUtf8(lpszItem));
    else
        pItem->setData(kUserRole, QVariant::fromValue<qulonglong>(reinterpret_cast<DWORD_PTR>(lpszItem)));
    // The list widget takes ownership of the item on insertion.
    ChangeSilently(pList, [&](QListWidget& list) { list.insertItem(nIndex == -1 ? n : nIndex, pItem); });
    // The row is read back from the widget, and the hook runs after insertion, so OnInsertString
    // can already query the new item.
    const int row = pList->row(pItem);
    OnInsertString(static_cast<WPARAM>(row), 0);
    return row;
}

// Returns the number of items left. Because nIndex is unsigned, a -1 from the caller turns into a
// huge value and is rejected by the range check.
int CListBox::DeleteString(unsigned nIndex) {
    QListWidget* pList = ListOf(this);
    const int n = GetCount();
    if (!pList || n == 0 || nIndex >= static_cast<unsigned>(n))
        return LB_ERR;
    // The hook runs while the item still exists, so it can read the text or data and release what
    // the data refers to.
    OnDeleteString(nIndex, 0);
    // takeItem hands ownership back to the caller, so the item has to be deleted here.
    delete pList->takeItem(static_cast<int>(nIndex));
    return pList->count();
}

// The hook comes first, while all items can still be read. The selection is then dropped before
// the items go; on an empty list SetCurSel returns LB_ERR, which is ignored.
void CListBox::ResetContent() {
    OnResetContent(0, 0);
    SetCurSel(-1);
    if (QListWidget* pList = ListOf(this))
        pList->clear();
}

// For a bad index rString keeps its previous content, so the caller gets no other sign of failure.
void CListBox::GetText(int nIndex, CString& rString) const {
    QListWidget* pList = ListOf(this);
    if (pList && nIndex >= 0 && nIndex < pList->count())
        rString = CString(pList->item(nIndex)->text());
}

// Returns the length in UTF-8 bytes without the terminator. A null buffer only asks for the
// length; otherwise the caller must provide at least GetTextLen(nIndex) + 1 bytes, as no size is
// passed in.
int CListBox::GetText(int nIndex, char* lpszBuffer) const {
    QListWidget* pList = ListOf(this);
    if (!pList || nIndex < 0 || nIndex >= pList->count())
        return LB_ERR;
    const QByteArray text = pList->item(nIndex)->text().toUtf8();
    // QByteArray keeps a zero byte after its data, so copying size + 1 bytes also terminates the
    // caller's string.
    if (lpszBuffer)
        std::memcpy(lpszBuffer, text.constData(), static_cast<size_t>(text.size()) + 1);
    return static_cast<int>(text.size());
}

// Counts UTF-8 bytes, not characters: "é" counts as 2. This matches the length returned by
// GetText.
int CListBox::GetTextLen(int nIndex) const {
    QListWidget* pList = ListOf(this);
    if (!pList || nIndex < 0 || nIndex >= pList->count())
        return LB_ERR;
    return static_cast<int>(pList->item(nIndex)->text().toUtf8().size());
}

// Compares whole texts, case-sensitively, and stops at the last row without wrapping.
// FindStringExact differs on both points: it ignores case and wraps around.
int CListBox::FindString(int nStartAfter, const char* lpszItem) const {
    QListWidget* pList = ListOf(this);
    if (!pList || nStartAfter < -1 || nStartAfter > pList->count() || !lpszItem)
        return LB_ERR;
    const QString wanted = QString::fromUtf8(lpszItem);
    for (int i = std::max(nStartAfter, 0); i < pList->count(); ++i) {
        if (pList->item(i)->text() == wanted)
            return i;
    }
    return LB_ERR;
}

// Searches from nIndexStart to the end, then wraps to the rows before it. With five rows and a
// start of 3 the order is 3, 4, 0, 1, 2. A negative start covers everything in the first loop, and
// a start past the end covers everything in the second. Lists without LBS_HASSTRINGS report
// LB_ERR.
int CListBox::FindStringExact(int nIndexStart, const char* lpszFind) const {
    QListWidget* pList = ListOf(this);
    if (!pList || !lpszFind || !(GetStyle() & LBS_HASSTRINGS))
        return LB_ERR;
    const auto matches = [&](int i) { return CString(pList->item(i)->text()).CompareNoCase(lpszFind) == 0; };
    for (int i = std::max(nIndexStart, 0); i < pList->count(); ++i)
        if (matches(i))
            return i;
    for (int i = 0; i < std::min(nIndexStart, pList->count()); ++i)
        if (matches(i))
            return i;
    return LB_ERR;
}

int CListBox::SelectString(int nStartAfter, const char* lpszItem) {
    QListWidget* pList = ListOf(this);
    if (!pList || nStartAfter < -1 || nStartAfter > pList->count() || !lpszItem)
        return LB_ERR;
    const int found = FindString(nStartAfter, lpszItem);
    // LB_ERR is negative, so a failed search makes SetCurSel clear the selection.
    SetCurSel(found);
    return found;
}

// Gives a row only when exactly one item is selected. With several selected the answer is LB_ERR,
// just as with none.
int CListBox::GetCurSel() const {
    QListWidget* pList = ListOf(this);
    if (!pList)
        return LB_ERR;
    const QList<QListWidgetItem*> selected = pList->selectedItems();
    return selected.size() == 1 ? pList->row(selected.front()) : LB_ERR;
}

// A negative nSelect clears the selection. Success returns 0, not the row, and an empty list
// returns LB_ERR even when the call only meant to clear.
int CListBox::SetCurSel(int nSelect) {
    QListWidget* pList = ListOf(this);
    if (!pList || pList->count() == 0 || !m_hWndControl)
        return LB_ERR;
    ChangeSelectionSilently(pList, [nSelect](QListWidget& list) {
        list.setCurrentRow(nSelect);
        // Qt tracks the current row and the selection separately, so the selection is cleared
        // explicitly.
        if (nSelect < 0)
            list.clearSelection();
    });
    return 0;
}

int CListBox::GetSel(int nIndex) const {
    QListWidget* pList = ListOf(this);
    if (!pList || nIndex < 0 || nIndex >= pList->count())
        return LB_ERR;
    return pList->item(nIndex)->isSelected() ? 1 : 0;
}

// An index of -1 applies the change to every row. On an empty list that gives the range 0 to -1,
// so the loop does nothing and the call still succeeds.
int CListBox::SetSel(int nIndex, bool bSelect) {
    QListWidget* pList = ListOf(this);
    if (!pList || nIndex < -1 || nIndex >= pList->count())
        return LB_ERR;
    ChangeSelectionSilently(pList, [nIndex, bSelect](QListWidget& list) {
        const int first = nIndex == -1 ? 0 : nIndex;
        const int last = nIndex == -1 ? list.count() - 1 : nIndex;
        for (int i = first; i <= last; ++i)
            list.item(i)->setSelected(bSelect);
    });
    return 1;
}

// Only rows that exist are changed, but the result is the size of the requested range. Rows 2 to 9
// on a five-row list change 2, 3 and 4 and return 8. The size is computed in long long so that
// extreme bounds cannot overflow the subtraction.
int CListBox::SelItemRange(bool bSelect, int nFirstItem, int nLastItem) {
    if (nLastItem < nFirstItem)
        return 0;
    ChangeSelectionSilently(ListOf(this), [=](QListWidget& list) {
        const int last = std::min(nLastItem, list.count() - 1);
        for (int i = std::max(nFirstItem, 0); i <= last; ++i)
            list.item(i)->setSelected(bSelect);
    });
    return static_cast<int>(static_cast<long long>(nLastItem) - nFirstItem + 1);
}

int CListBox::GetSelCount() const {
    QListWidget* pList = ListOf(this);
    return pList ? static_cast<int>(pList->selectedItems().size()) : 0;
}

// Fills rgIndex in ascending row order and stops after nMaxItems entries. With a null rgIndex it
// only counts, still up to that limit.
int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const {
    QListWidget* pList = ListOf(this);
    if (!pList)
        return LB_ERR;
    int written = 0;
    for (int i = 0; i < pList->count() && written < nMaxItems; ++i) {
        if (pList->item(i)->isSelected()) {
            if (rgIndex)
                rgIndex[written] = i;
            ++written;
        }
    }
    return written;
}

// The top row is whichever item covers the viewport's upper left corner; -1 means there is none.
int CListBox::GetTopIndex() const {
    QListWidget* pList = ListOf(this);
    QListWidgetItem* pItem = pList ? pList->itemAt(0, 0) : nullptr;
    return pItem ? pList->row(pItem) : -1;
}

// A row that does not exist is ignored, and the result is 0 either way.
int CListBox::SetTopIndex(int nIndex) {
    QListWidget* pList = ListOf(this);
    if (QListWidgetItem* pItem = pList ? pList->item(nIndex) : nullptr)
        ChangeSilently(pList,
                       [pItem](QListWidget& list) { list.scrollToItem(pItem, QAbstractItemView::EnsureVisible); });
    return 0;
}

unsigned CListBox::ItemFromPoint(CPoint pt, bool& bOutside) const {
    bOutside = false;
    QListWidget* pList = ListOf(this);
    QListWidgetItem* pItem = pList ? pList->itemAt(pt.x, pt.y) : nullptr;
    // With no item at the point, the -1 becomes the largest unsigned value, which callers must
    // test for before using the result as a row.
    return static_cast<unsigned>(pItem ? pList->row(pItem) : -1);
}

// When the row does not exist *lpRect stays untouched, and the return value does not show it, so
// callers should pass a valid index.
int CListBox::GetItemRect(int nIndex, RECT* lpRect) const {
    QListWidget* pList = ListOf(this);
    QListWidgetItem* pItem = pList ? pList->item(nIndex) : nullptr;
    if (pItem && lpRect) {
        const QRect r = pList->visualItemRect(pItem);
        *lpRect = RECT{r.left(), r.top(), r.right(), r.bottom()};
    }
    return 0;
}

int CListBox::GetItemHeight(int nIndex) const {
    QListWidget* pList = ListOf(this);
    QListWidgetItem* pItem = pList ? pList->item(nIndex) : nullptr;
    return pItem ? pList->visualItemRect(pItem).height() : 0;
}

int CListBox::SetItemHeight(int nIndex, unsigned cyItemHeight) {
    QListWidget* pList = ListOf(this);
    QListWidgetItem* pItem = pList ? pList->item(nIndex) : nullptr;
    if (!pItem)
        return LB_ERR;
    const int height = static_cast<int>(cyItemHeight);
    // A cyItemHeight too large for int, such as -1 passed as unsigned, turns negative here. The
    // empty QSize then removes the fixed height and leaves the size to the delegate.
    pItem->setSizeHint(height < 0 ? QSize() : QSize(10, height));
    return 1;
}

// An item whose data was never set yields 0, since an empty QVariant converts to zero; only a bad
// index gives kDataError.
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    QListWidget* pList = ListOf(this);
    if (!pList || nIndex < 0 || nIndex >= pList->count())
        return kDataError;
    return pList->item(nIndex)->data(kUserRole).value<qulonglong>();
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    QListWidget* pList = ListOf(this);
    if (!pList || nIndex < 0 || nIndex >= pList->count())
        return LB_ERR;
    pList->item(nIndex)->setData(kUserRole, QVariant::fromValue<qulonglong>(dwItemData));
    return 0;
}

// An index stored by SetCaretIndex takes precedence, even after the current row has moved. Until
// one is stored the property is missing, toInt reports failure, and the current row is used.
int CListBox::GetCaretIndex() const {
    QListWidget* pList = ListOf(this);
    if (!pList)
        return LB_ERR;
    bool ok = false;
    const int stored = pList->property("LBCI").toInt(&ok);
    return ok ? stored : pList->currentRow();
}

int CListBox::SetCaretIndex(int nIndex, bool) {
    // The index is kept as a property on the widget itself, so it disappears with the widget.
    // Neither the current row nor the selection moves.
    if (QListWidget* pList = ListOf(this))
        pList->setProperty("LBCI", nIndex);
    return 0;
}

// Keeps a copy for GetTabStops, so the caller's array need not outlive the call. A null array or a
// count below 1 clears the stored stops. OnSetTabStops gets the original arguments, and its answer
// alone decides the result.
bool CListBox::SetTabStops(int nTabStops, const int* rgTabStops) {
    m_tabStops.clear();
    if (rgTabStops && nTabStops > 0)
        m_tabStops.assign(rgTabStops, rgTabStops + nTabStops);
    return OnSetTabStops(static_cast<WPARAM>(nTabStops), reinterpret_cast<LPARAM>(rgTabStops)) != 0;
}

// All or nothing: with three stops stored, asking for two copies the first two, while asking for
// four leaves the array unchanged.
void CListBox::GetTabStops(int nCount, int* rgTabStops) const {
    if (!rgTabStops || nCount < 1 || nCount > static_cast<int>(m_tabStops.size()))
        return;
    std::copy_n(m_tabStops.begin(), nCount, rgTabStops);
}

// Splits a row's text at tabs and returns one piece: column 1 of "a\tb\tc" is "b". A negative
// column is treated as 0, and a column past the last piece gives an empty string.
CString CListBox::GetTabValue(CString text, int nColumn) {
    const QString whole = QString::fromUtf8(static_cast<const char*>(text));
    const QStringList parts = whole.split(QLatin1Char('\t'));
    const int index = std::max(nColumn, 0);
    return index < parts.size() ? CString(parts.at(index)) : CString();
}

// Ids are consecutive from the value of "tab0", so index 3 maps to that value plus 3. Only indexes
// 0 to 9 have an id; others give -1.
int CListBox::ColumnIndexToColumnId(int nIndex) {
    constexpr int kFirst = static_cast<int>(MakeControlKind("tab0"));
    return nIndex >= 0 && nIndex < 10 ? kFirst + nIndex : -1;
}

int CListBox::ColumnIdToColumnIndex(int nId) {
    constexpr long long kFirst = MakeControlKind("tab0");
    const long long index = nId - kFirst;
    return index < 10 ? static_cast<int>(index) : -1;
}

// Needs an existing widget and does nothing without one, so it must be called after creation.
// Calling it again replaces the delegate.
void CListBox::SetupCustomDrawing() {
    QListWidget* pList = ListOf(this);
    if (!pList)
        return;
    auto* pDelegate = new NVQtListBoxDelegate(this, pList);
    pList->setItemDelegate(pDelegate);
    // The old delegate is deleted only after the new one is installed, so the widget never refers
    // to a deleted delegate.
    delete m_pDelegate;
    m_pDelegate = pDelegate;
}

// ---- List control

namespace {
constexpr auto* TableOf = &WidgetOf<QTableWidget>;
} // namespace

CListCtrl::~CListCtrl() {
    DestroyWindow();
}

bool CListCtrl::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The result of Create is an argument of the helper, so the control is created before the helper
// runs. The tree and header controls use the same pattern.
bool CListCtrl::CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return AddExStyleWhenCreated(this, Create(dwStyle, rect, pParentWnd, nID), dwExStyle);
}

bool CListCtrl::OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectDrawItem(this, message, wParam, lParam, pResult);
}

int CListCtrl::GetItemCount() const {
    QTableWidget* pTable = TableOf(this);
    return pTable ? pTable->rowCount() : 0;
}

int CListCtrl::InsertItem(int nItem, const char* lpszItem) {
    QTableWidget* pTable = TableOf(this);
    if (!pTable || nItem < -1 || nItem > pTable->rowCount())
        return -1;
    if (nItem == -1)
        return -1;
    // Each existing column gets a cell right away, so later selection and data calls find an item
    // to work on. The table owns these cells.
    ChangeSilently(pTable, [nItem](QTableWidget& table) {
        table.insertRow(nItem);
        for (int column = 0; column < table.columnCount(); ++column)
            table.setItem(nItem, column, new QTableWidgetItem);
    });
    SetItemText(nItem, 0, lpszItem);
    return nItem;
}

// Uses only iItem and pszText; the text goes to column 0, and other fields of the structure have
// no effect.
int CListCtrl::InsertItem(const LVITEM* pItem) {
    return pItem ? InsertItem(pItem->iItem, pItem->pszText) : -1;
}

bool CListCtrl::DeleteItem(int nItem) {
    QTableWidget* pTable = TableOf(this);
    if (!pTable || nItem < 0 || nItem >= pTable->rowCount())
        return false;
    ChangeSilently(pTable, [nItem](QTableWidget& table) { table.removeRow(nItem); });
    return true;
}

bool CListCtrl::DeleteAllItems() {
    ChangeSilently(TableOf(this), [](QTableWidget& table) {
        // clear() deletes the cells but keeps the table's dimensions, so the rows are removed
        // separately. The column count stays.
        table.clear();
        table.setRowCount(0);
    });
    return true;
}

// Writes one cell and fails if the row or column does not exist, so columns must be set up before
// text is written to them.
bool CListCtrl::SetItemText(int nItem, int nSubItem, const char* lpszText) {
    QTableWidget* pTable = TableOf(this);
    if (!pTable || nItem < 0 || nItem >= pTable->rowCount() || nSubItem < 0 || nSubItem >= pTable->columnCount())
        return false;
    const QString text = FromUtf8(lpszText);
    ChangeSilently(pTable, [nItem, nSubItem, &text](QTableWidget& table) {
        QTableWidgetItem* pCell = table.item(nItem, nSubItem);
        // A cell inside the table may have no item yet, for example in a column added after the
        // row.
        if (!pCell) {
            pCell = new QTableWidgetItem;
            table.setItem(nItem, nSubItem, pCell);
        }
        // Text that parses completely as a decimal int is stored as a number, so Qt compares such
        // cells by value: 9 sorts before 10. The spelling is not kept, so "007" reads back as "7".
        // Text such as "12abc", or a number beyond the range of int, stays a string.
        bool bNumber = false;
        const int value = text.toInt(&bNumber, 10);
        if (bNumber)
            pCell->setData(Qt::DisplayRole, value);
        else
            pCell->setData(Qt::DisplayRole, text);
    });
    return true;
}

namespace {
// Only the row needs checking here, since item() returns null for a column out of range. Cells
// stored as numbers come back as decimal text, and any missing cell gives an empty array.
QByteArray CellText(const QTableWidget* pTable, int nItem, int nSubItem) {
    if (!pTable || nItem < 0 || nItem >= pTable->rowCount())
        return QByteArray();
    const QTableWidgetItem* pCell = pTable->item(nItem, nSubItem);
    return pCell ? pCell->data(Qt::DisplayRole).toString().toUtf8() : QByteArray();
}
} // namespace

int CListCtrl::GetItemText(int nItem, int nSubItem, char* lpszText, int nLen) const {
    const QByteArray text = CellText(TableOf(this), nItem, nSubItem);
    // A null buffer asks for the full length in bytes, so a caller can size its buffer first.
    if (!lpszText)
        return static_cast<int>(text.size());
    if (nLen <= 0)
        return 0;
    const int copied = std::min(static_cast<int>(text.size()), nLen);
    std::memcpy(lpszText, text.constData(), static_cast<size_t>(copied));
    if (copied < nLen)
        lpszText[copied] = '\0';
    return copied;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    return CString(CellText(TableOf(this), nItem, nSubItem).constData());
}

bool CListCtrl::GetItem(LVITEM* pItem) const {
    if (!pItem)
        return false;
    // Into the caller's own buffer, cut to its size and always terminated.
    if (!pItem->pszText || pItem->cchTextMax <= 0)
        return true;
    // A bad row or column gives empty text here, so the caller receives an empty string and still
    // gets true.
    const QByteArray text = CellText(TableOf(this), pItem->iItem, pItem->iSubItem);
    // One byte is reserved for the terminator: "hello" with a cchTextMax of 4 is cut to "hel".
    const int copied = std::min(static_cast<int>(text.size()), pItem->cchTextMax - 1);
    std::memcpy(pItem->pszText, text.constData(), static_cast<size_t>(copied));
    pItem->pszText[copied] = '\0';
    return true;
}

bool CListCtrl::SetItem(const LVITEM* pItem) {
    if (pItem)
        SetItemText(pItem->iItem, pItem->iSubItem, pItem->pszText);
    return true;
}

// The row's value is attached to its column 0 cell, so replacing that cell's item would lose it,
// while SetItemText only changes the text and keeps it.
bool CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    QTableWidget* pTable = TableOf(this);
    if (!pTable || nItem < 0 || nItem >= pTable->rowCount())
        return false;
    QTableWidgetItem* pCell = pTable->item(nItem, 0);
    if (!pCell) {
        pCell = new QTableWidgetItem;
        pTable->setItem(nItem, 0, pCell);
    }
    pCell->setData(kUserRole, QVariant::fromValue<qulonglong>(dwData));
    return true;
}

// Returns 0 for a bad row as well as for a row without data, so 0 cannot serve as an error check.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    QTableWidget* pTable = TableOf(this);
    if (!pTable || nItem < 0 || nItem >= pTable->rowCount())
        return 0;
    const QTableWidgetItem* pCell = pTable->item(nItem, 0);
    return pCell ? pCell->data(kUserRole).value<qulonglong>() : 0;
}

bool CListCtrl::SetItemState(int nItem, unsigned nState, unsigned nMask) {
    QTableWidget* pTable = TableOf(this);
    if (!pTable || nItem < 0 || nItem >= pTable->rowCount())
        return false;
    // nMask says which state to touch and nState gives its new value: LVIS_SELECTED in the mask
    // with a state of 0 deselects the row. Other state bits are ignored, and the call still
    // returns true.
    if (nMask & LVIS_SELECTED) {
        ChangeSelectionSilently(pTable, [nItem, nState](QTableWidget& table) {
            // The whole row is changed together. Column 0 must be included, as RowSelected looks
            // only there.
            for (int column = 0; column < table.columnCount(); ++column)
                if (QTableWidgetItem* pCell = table.item(nItem, column))
                    pCell->setSelected((nState & LVIS_SELECTED) != 0);
        });
    }
    return true;
}

namespace {
// Column 0 stands for the whole row; a selected cell in another column does not count. The caller
// must make sure pTable is not null.
bool RowSelected(const QTableWidget* pTable, int nRow) {
    const QTableWidgetItem* pCell = pTable->item(nRow, 0);
    return pCell && pCell->isSelected();
}
} // namespace

unsigned CListCtrl::GetSelectedCount() const {
    QTableWidget* pTable = TableOf(this);
    unsigned count = 0;
    for (int row = 0; pTable && row < pTable->rowCount(); ++row)
        count += RowSelected(pTable, row) ? 1 : 0;
    return count;
}

// Searches the rows after nItem, so -1 starts at row 0. The flags must equal LVNI_SELECTED
// exactly; any combination with other flags gives -1.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    QTableWidget* pTable = TableOf(this);
    if (!pTable || nFlags != LVNI_SELECTED)
        return -1;
    for (int row = std::max(nItem + 1, 0); row < pTable->rowCount(); ++row)
        if (RowSelected(pTable, row))
            return row;
    return -1;
}

// The position is the row plus one disguised as a pointer, so that row 0 becomes 1 and stays
// distinct from null, which means nothing is selected.
void* CListCtrl::GetFirstSelectedItemPosition() const {
    const int row = GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? nullptr : reinterpret_cast<void*>(static_cast<std::uintptr_t>(row) + 1);
}

// Returns the row held in pos and moves pos on to the next selected row. With rows 1 and 4
// selected, the first position is 2; the first call returns 1 and sets pos to 5, the second
// returns 4 and sets it to null. Callers must stop at null, which would decode to row -1.
int CListCtrl::GetNextSelectedItem(void*& pos) const {
    const int row = static_cast<int>(reinterpret_cast<std::uintptr_t>(pos)) - 1;
    const int next = GetNextItem(row, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<void*>(static_cast<std::uintptr_t>(next) + 1);
    return row;
}

// Returns the first row after nStart in which any column matches, so -1 searches the whole table.
// LVFI_PARTIAL accepts the text anywhere in a cell and ignores case; otherwise the whole cell must
// match, including case.
int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
    QTableWidget* pTable = TableOf(this);
    if (!pTable || !pFindInfo || !pFindInfo->psz)
        return -1;
    const Qt::MatchFlags flags = (pFindInfo->flags & LVFI_PARTIAL) ? Qt::MatchContains : Qt::MatchExactly;
    const QString wanted = QString::fromUtf8(pFindInfo->psz);
    for (int row = 0; row < pTable->rowCount(); ++row) {
        if (row <= nStart)
            continue;
        for (int column = 0; column < pTable->columnCount(); ++column) {
            const QTableWidgetItem* pCell = pTable->item(row, column);
            if (!pCell)
                continue;
            const QString text = pCell->data(Qt::DisplayRole).toString();
            const bool bMatch =
                flags == Qt::MatchContains ? text.contains(wanted, Qt::CaseInsensitive) : text == wanted;
            if (bMatch)
                return row;
        }
    }
    return -1;
}

// ---- Tree control

namespace {
constexpr auto* TreeOf = &WidgetOf<QTreeWidget>;
} // namespace

CTreeCtrl::~CTreeCtrl() {
    DestroyWindow();
}

bool CTreeCtrl::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

bool CTreeCtrl::CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return AddExStyleWhenCreated(this, Create(dwStyle, rect, pParentWnd, nID), dwExStyle);
}

// Appends the item as the last child of hParent, or at top level when hParent is null. Only
// hParent and the item's text are read. The returned handle is the Qt item itself, owned by the
// tree, so it is valid only as long as that item exists.
HTREEITEM CTreeCtrl::InsertItem(TVINSERTSTRUCT* lpInsertStruct) {
    QTreeWidget* pTree = TreeOf(this);
    if (!pTree || !lpInsertStruct)
        return nullptr;
    auto* pItem = new QTreeWidgetItem;
    pItem->setText(0, FromUtf8(lpInsertStruct->item.pszText));
    HTREEITEM hParent = lpInsertStruct->hParent;
    ChangeSilently(pTree, [hParent, pItem](QTreeWidget& tree) {
        if (hParent)
            hParent->addChild(pItem);
        else
            tree.addTopLevelItem(pItem);
    });
    return pItem;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    return hItem ? CString(hItem->text(0)) : CString();
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    if (!hItem)
        return 0;
    bool ok = false;
    // An item without data holds an empty QVariant, for which the conversion fails and 0 is
    // returned.
    const qulonglong value = hItem->data(0, kUserRole).toULongLong(&ok);
    return ok ? value : 0;
}

bool CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    if (!hItem)
        return false;
    hItem->setData(0, kUserRole, QVariant::fromValue<qulonglong>(dwData));
    return true;
}

// nCode is compared as a whole value, so a code combined with other flags matches no branch: the
// item keeps its state and the call still returns true.
bool CTreeCtrl::Expand(HTREEITEM hItem, unsigned nCode) {
    if (!hItem)
        return false;
    if (nCode == TVE_COLLAPSE)
        hItem->setExpanded(false);
    else if (nCode == TVE_EXPAND)
        hItem->setExpanded(true);
    else if (nCode == TVE_TOGGLE)
        hItem->setExpanded(!hItem->isExpanded());
    return true;
}

bool CTreeCtrl::SelectItem(HTREEITEM hItem) {
    if (!hItem)
        return false;
    // The tree is taken from the item rather than from this control. An item not attached to a
    // tree has no widget to pass to the helper, so its flag is set directly.
    if (QTreeWidget* pTree = hItem->treeWidget())
        ChangeSelectionSilently(pTree, [hItem](QTreeWidget&) { hItem->setSelected(true); });
    else
        hItem->setSelected(true);
    return true;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    QTreeWidget* pTree = TreeOf(this);
    return pTree && pTree->topLevelItemCount() > 0 ? pTree->topLevelItem(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    QTreeWidget* pTree = TreeOf(this);
    if (!pTree)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = pTree->selectedItems();
    // With several items selected, only the first entry of Qt's list is reported.
    return selected.isEmpty() ? nullptr : selected.front();
}

unsigned CTreeCtrl::GetCount() const {
    QTreeWidget* pTree = TreeOf(this);
    return pTree ? static_cast<unsigned>(pTree->topLevelItemCount()) : 0;
}

// Clearing deletes the items, so every HTREEITEM obtained earlier becomes invalid and must not be
// used again.
bool CTreeCtrl::DeleteAllItems() {
    ChangeSilently(TreeOf(this), [](QTreeWidget& tree) { tree.clear(); });
    return true;
}

HTREEITEM CTreeCtrl::HitTest(CPoint, unsigned* pFlags) const {
    if (pFlags)
        *pFlags = 0;
    return nullptr;
}

// ---- Header control

CHeaderCtrl::~CHeaderCtrl() {
    DestroyWindow();
}

bool CHeaderCtrl::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("SysHeader32", nullptr, dwStyle, rect, pParentWnd, nID);
}

bool CHeaderCtrl::CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return AddExStyleWhenCreated(this, Create(dwStyle, rect, pParentWnd, nID), dwExStyle);
}

bool CHeaderCtrl::OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectDrawItem(this, message, wParam, lParam, pResult);
}

} // namespace nv
