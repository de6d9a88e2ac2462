/*
 * Keeps a tree as columns 0 to 3 of cells, where a cell names its parent by the id of a cell in
 * the column to its left. Ids stay fixed, while array indexes change on sorting and removal, and
 * display rows change on every move. A CPoint holds the column in x, but its y is an index in some
 * methods and a row in others. UpdateMatrix refreshes the height that inserting and moving use as
 * their limit. Joining goes from JoinBranch through duplicating to InsertCell, and Arrange then
 * computes fresh rows from the parent links.
 */
#include "Source/UI/ScrStrucTree.h"

#include <algorithm>
#include <cstdlib>

namespace nv {

namespace {
// The text and link of a slot that no source fills.
const char* const kEmptySlotName = "---";
} // namespace

// ---- CScrStrucElem

void CScrStrucElem::Init() {
    // The value -1 stands for no id and no parent: FindIdx refuses it, and VerifyTree reports a
    // cell outside column 0 that still has it as parent.
    m_nId = -1;
    m_lstLinks.clear();
    m_nParent = -1;
    m_nRow = 0;
    m_wFlags = 0;
    m_crColor = 0;
}

// Changes just the selection bit, so a mark set during layout survives.
void CScrStrucElem::SetSel(int select) {
    if (select)
        m_wFlags |= kSelected;
    else
        m_wFlags &= static_cast<unsigned short>(~kSelected);
}

// Gives one text for all slots, such as "Flute / Oboe" for two names; a single name comes back
// without a separator and an empty list gives an empty string.
CString CScrStrucElem::JoinNames() const {
    CString joined;
    for (size_t i = 0; i < m_lstNames.size(); ++i) {
        if (i > 0)
            joined += " / ";
        joined += m_lstNames[i];
    }
    return joined;
}

// ---- CScrStrucArr

int CScrStrucArr::Add(const CScrStrucElem& elem) {
    // Appending may move the storage, so pointers and references to cells of this column must not
    // be used afterwards. Indexes stay valid.
    m_arr.push_back(elem);
    return GetSize() - 1;
}

void CScrStrucArr::RemoveAt(int index) {
    if (IsValidIndex(index))
        m_arr.erase(m_arr.begin() + index);
}

// Returns an index, which holds until the column is sorted or a cell is removed.
int CScrStrucArr::FindIdx(int id) const {
    if (id < 0)
        return -1;
    // The initial tree numbers its cells by index, so the cell at index id is the usual answer.
    if (IsValidIndex(id) && m_arr[static_cast<size_t>(id)].m_nId == id)
        return id;
    // Reached once removals, insertions or sorting have separated ids from indexes; the first
    // match wins.
    for (int i = 0; i < GetSize(); ++i)
        if (m_arr[static_cast<size_t>(i)].m_nId == id)
            return i;
    return -1;
}

// ---- CStringCounter

void CStringCounter::IncreaseStringCount(const CString& text) {
    GetIncreaseStringCount(text);
}

// Returns the count from before this call, which serves as a zero-based occurrence number: three
// calls with the same text give 0, 1 and 2, and GetStringCount then gives 3.
int CStringCounter::GetIncreaseStringCount(const CString& text) {
    for (Item& item : m_items)
        if (item.text == text)
            return item.count++;
    m_items.push_back({text, 1});
    return 0;
}

int CStringCounter::GetStringCount(const CString& text) const {
    for (const Item& item : m_items)
        if (item.text == text)
            return item.count;
    return 0;
}

// ---- CScrStrucTree: coordinates and selection

CScrStrucTree::CScrStrucTree() : m_sizeMatrix(3, 0) {}

// Takes over the columns with their cells; the matrix size and the name counter keep the values
// they had. UpdateMatrix brings the height in line with the new cells.
CScrStrucTree& CScrStrucTree::operator=(const CScrStrucTree& other) {
    if (this != &other)
        for (int c = 0; c < kColumns; ++c)
            m_arCol[c] = other.m_arCol[c];
    return *this;
}

// The range is half open: a cell at row 3 with two slots covers rows 3 and 4, but not 5.
bool CScrStrucTree::Covers(const CScrStrucElem& elem, int row) {
    return elem.m_nRow <= row && row < elem.m_nRow + elem.GetSlotCount();
}

// Looks at the columns within m_sizeMatrix.cx and counts a cell by its top row, not by its slots:
// top rows 0, 1 and 4 give a height of 5. Without cells the height is 0.
void CScrStrucTree::UpdateMatrix() {
    int rows = 0;
    const int columns = std::clamp(static_cast<int>(m_sizeMatrix.cx), 0, kColumns);
    for (int c = 0; c < columns; ++c)
        for (const CScrStrucElem& elem : m_arCol[c].m_arr)
            rows = std::max(rows, elem.m_nRow + 1);
    m_sizeMatrix.cy = rows;
}

// Searches to the end, so of several cells with one id the last is returned, unlike FindIdx. The
// pointer is good until the column gains or loses a cell or is sorted.
CScrStrucElem* CScrStrucTree::GetElemFromID(int column, int id) {
    if (!IsColumn(column))
        return nullptr;
    CScrStrucElem* found = nullptr;
    for (CScrStrucElem& elem : m_arCol[column].m_arr)
        if (elem.m_nId == id)
            found = &elem;
    return found;
}

// Turns a row into an array index. With span, any row a cell covers finds it; without, just its
// top row does. For a cell at row 3 with two slots, row 4 is a hit with span and a miss without
// it.
int CScrStrucTree::MatrixToArray(CPoint& out, CPoint cell, bool span) {
    out = CPoint(-1, -1);
    if (!IsColumn(cell.x) || cell.y < 0)
        return 0;
    const CScrStrucArr& col = m_arCol[cell.x];
    for (int i = 0; i < col.GetSize(); ++i) {
        const CScrStrucElem& elem = col[i];
        if (span ? Covers(elem, cell.y) : elem.m_nRow == cell.y) {
            out = CPoint(cell.x, i);
            return 1;
        }
    }
    return 0;
}

int CScrStrucTree::ArrayToMatrix(CPoint& out, CPoint cell) {
    out = CPoint(-1, -1);
    if (!IsColumn(cell.x) || !m_arCol[cell.x].IsValidIndex(cell.y))
        return 0;
    out = CPoint(cell.x, m_arCol[cell.x][cell.y].m_nRow);
    return 1;
}

// Takes and gives array indexes. Column 0 has no parents, so it is refused together with columns
// outside the tree.
int CScrStrucTree::FindParent(CPoint& out, CPoint cell) {
    out = CPoint(-1, -1);
    if (cell.x < 1 || cell.x > 3 || !m_arCol[cell.x].IsValidIndex(cell.y))
        return 0;
    const int parent = m_arCol[cell.x][cell.y].m_nParent;
    const CScrStrucArr& left = m_arCol[cell.x - 1];
    for (int i = 0; i < left.GetSize(); ++i)
        if (left[i].m_nId == parent) {
            out = CPoint(cell.x - 1, i);
            return 1;
        }
    return 0;
}

// The given column keeps its selection, which confines a selection to one column. A number that is
// no column, such as -1, clears the whole tree.
void CScrStrucTree::UnselectAll(int column) {
    for (int c = 0; c < kColumns; ++c)
        if (c != column)
            for (CScrStrucElem& elem : m_arCol[c].m_arr)
                elem.SetSel(0);
}

// The y values are array indexes, but the range between them is measured in rows, so the result
// does not depend on the column being sorted. With the ends at rows 5 and 2, the cells at rows 2
// to 5 are selected. Cells selected before stay so.
int CScrStrucTree::SelectCells(const CPoint& from, const CPoint& to) {
    if (from.x < 0 || from.x >= m_sizeMatrix.cx || from.x >= kColumns || to.x != from.x)
        return 0;
    CScrStrucArr& col = m_arCol[from.x];
    if (!col.IsValidIndex(from.y))
        return 0;
    if (from.y == to.y) {
        col[from.y].SetSel(1);
        return 1;
    }
    if (!col.IsValidIndex(to.y))
        return 0;
    const int lo = std::min(col[from.y].m_nRow, col[to.y].m_nRow);
    const int hi = std::max(col[from.y].m_nRow, col[to.y].m_nRow);
    for (CScrStrucElem& elem : col.m_arr)
        if (elem.m_nRow >= lo && elem.m_nRow <= hi)
            elem.SetSel(1);
    return 1;
}

// Goes column by column in array order, so the cell found is the topmost one just when the column
// is sorted by row.
int CScrStrucTree::FindFirstSelection(CPoint& out) {
    const int columns = std::clamp(static_cast<int>(m_sizeMatrix.cx), 0, kColumns);
    for (int c = 0; c < columns; ++c)
        for (int i = 0; i < m_arCol[c].GetSize(); ++i)
            if (m_arCol[c][i].IsSel()) {
                out = CPoint(c, i);
                return 1;
            }
    out = CPoint(-1, -1);
    return 0;
}

// The search includes pt.y itself, so a caller must step y by one before asking again, or it gets
// the same cell. It stays in the column of pt, and a failed search overwrites pt with (-1, -1).
int CScrStrucTree::FindNextSelection(CPoint& pt) {
    if (IsColumn(pt.x) && pt.y >= 0)
        for (int i = pt.y; i < m_arCol[pt.x].GetSize(); ++i)
            if (m_arCol[pt.x][i].IsSel()) {
                pt.y = i;
                return 1;
            }
    pt = CPoint(-1, -1);
    return 0;
}

// Gives the count of the first column that has a selection and does not add up the columns.
int CScrStrucTree::CountSelection() {
    const int columns = std::clamp(static_cast<int>(m_sizeMatrix.cx), 0, kColumns);
    for (int c = 0; c < columns; ++c) {
        int count = 0;
        for (const CScrStrucElem& elem : m_arCol[c].m_arr)
            count += elem.IsSel() ? 1 : 0;
        if (count)
            return count;
    }
    return 0;
}

// ---- Inserting and removing

int CScrStrucTree::InsertSpace(const CPoint& cell) {
    // Here y is a row, and it may lie below the last cell; the limit kMaxRow keeps rows within
    // bounds.
    if (!IsColumn(cell.x) || cell.y < 0 || cell.y > kMaxRow)
        return 0;
    CScrStrucArr& col = m_arCol[cell.x];
    auto coveringRow = [&col](int row) -> CScrStrucElem* {
        for (CScrStrucElem& elem : col.m_arr)
            if (Covers(elem, row))
                return &elem;
        return nullptr;
    };
    // Finds the first free row at or below the wanted one, which is as far as cells have to move.
    // With single-slot cells at rows 0, 1, 2 and 4, space at row 1 gives end 3: row 2 moves to 3,
    // then row 1 to 2, and row 4 stays. The search stops at m_sizeMatrix.cy, so the height must be
    // current.
    int end = cell.y;
    while (end < m_sizeMatrix.cy && coveringRow(end))
        ++end;
    // From the bottom of the occupied run up, so that each cell moves into the row the one below it left.
    for (int k = end; k > cell.y; --k)
        if (CScrStrucElem* elem = coveringRow(k - 1))
            elem->m_nRow = static_cast<short>(elem->m_nRow + 1);
    return 1;
}

// The y of the cell is a row, while the result is an array index: the new cell goes to the end of
// the column whatever its row. It starts with one slot without a source, and the caller has to set
// its parent.
int CScrStrucTree::InsertCell(const CPoint& cell) {
    if (!IsColumn(cell.x))
        return -1;
    CScrStrucArr& col = m_arCol[cell.x];
    CScrStrucElem elem;
    // The id is spent even when there is no room for the cell.
    elem.m_nId = static_cast<short>(col.m_nNextId++);
    elem.m_lstLinks.push_back(-1);
    elem.m_lstNames.push_back(CString());
    elem.m_nRow = static_cast<short>(cell.y);
    if (!InsertSpace(cell))
        return -1;
    return col.Add(elem);
}

// Removes the descendants first and returns the number of cells removed, this one included: a part
// with two voices gives 3.
int CScrStrucTree::RemoveBranchOf(int column, int index) {
    int removed = 0;
    // Read before anything is erased, since the children are found by this id.
    const int id = m_arCol[column][index].m_nId;
    if (column < kColumns - 1) {
        CScrStrucArr& next = m_arCol[column + 1];
        // Running backwards keeps the indexes still to be visited valid, because erasing moves
        // just the cells behind the erased one.
        for (int i = next.GetSize() - 1; i >= 0; --i)
            if (i < next.GetSize() && next[i].m_nParent == id)
                removed += RemoveBranchOf(column + 1, i);
    }
    m_arCol[column].RemoveAt(index);
    return removed + 1;
}

int CScrStrucTree::RemoveBranch(const CPoint& cell) {
    if (!IsColumn(cell.x) || !m_arCol[cell.x].IsValidIndex(cell.y))
        return 0;
    return RemoveBranchOf(cell.x, cell.y);
}

int CScrStrucTree::RemoveJoinBranch(const CPoint& cell) {
    return RemoveBranch(cell);
}

// ---- Moving

int CScrStrucTree::SwapSelCell(const CPoint& cell, int delta) {
    if (!IsColumn(cell.x) || cell.y < 0)
        return 0;
    CScrStrucArr& col = m_arCol[cell.x];
    auto firstAtRow = [&col](int row) {
        for (int i = 0; i < col.GetSize(); ++i)
            if (col[i].m_nRow == row)
                return i;
        return -1;
    };
    const int moving = firstAtRow(cell.y);
    if (moving < 0)
        return 0;
    if (!col[moving].IsSel())
        return 1;
    const int row = cell.y + delta;
    if (row < 0 || row > kMaxRow)
        return 0;
    // A cell already at the target row takes the row being left, so a single step does not put
    // both on one row.
    if (const int other = firstAtRow(row); other >= 0)
        col[other].m_nRow = static_cast<short>(cell.y);
    col[moving].m_nRow = static_cast<short>(row);
    return 1;
}

// Moves by single steps, so that each unselected cell in the way changes places with the selected
// block. The rows may pass the old matrix height, which is not refreshed here.
int CScrStrucTree::MoveSelection(int column, int delta) {
    if (column < 0 || column >= m_sizeMatrix.cx || column >= kColumns || delta == 0 || std::abs(delta) > kMaxRow)
        return 0;
    CScrStrucArr& col = m_arCol[column];
    if (delta > 0) {
        for (int step = 0; step < delta; ++step) {
            // Starts at the lowest cell on screen, the one with the highest row number. With rows
            // 1 and 2 selected and row 3 not, 2 goes to 3 and then 1 to 2, and the unselected cell
            // ends at row 1. The opposite order would make selected cells swap with each other.
            int highest = -1;
            for (const CScrStrucElem& elem : col.m_arr)
                if (elem.IsSel())
                    highest = std::max(highest, static_cast<int>(elem.m_nRow));
            for (int row = highest; row >= 0; --row)
                SwapSelCell(CPoint(column, row), +1);
        }
        return 1;
    }
    auto lowestSelected = [&]() {
        // With nothing selected this stays at the matrix height, so the loop over the rows below
        // has no work.
        int lowest = m_sizeMatrix.cy;
        for (const CScrStrucElem& elem : col.m_arr)
            if (elem.IsSel())
                lowest = std::min(lowest, static_cast<int>(elem.m_nRow));
        return lowest;
    };
    // The selection stops at the top row instead of being refused.
    if (const int lowest = lowestSelected(); lowest < -delta)
        delta = -lowest;
    // The selection already touches the top row. For comparison, a topmost row of 2 and a delta of
    // -5 leave a delta of -2.
    if (delta == 0)
        return 0;
    // Upward the order is reversed: the topmost selected cell moves first and frees its row for
    // the next. The starting row is found anew for each step because the block has moved.
    for (int step = 0; step < -delta; ++step)
        for (int row = lowestSelected(); row < m_sizeMatrix.cy; ++row)
            SwapSelCell(CPoint(column, row), -1);
    return 1;
}

// ---- Ordering and layout

bool CScrStrucTree::CompareItems(const CScrStrucElem& a, const CScrStrucElem& b) {
    return a.m_nRow < b.m_nRow;
}

int CScrStrucTree::Reorder(int column) {
    if (!IsColumn(column))
        return 0;
    // The stable sort keeps cells of equal rows in their present order. Array indexes held by a
    // caller may point to other cells afterwards; ids still identify the same ones.
    std::stable_sort(m_arCol[column].m_arr.begin(), m_arCol[column].m_arr.end(), CompareItems);
    return m_arCol[column].GetSize();
}

int CScrStrucTree::ReorderAll() {
    int count = 0;
    for (int c = 0; c < kColumns; ++c)
        count += Reorder(c);
    return count;
}

// Packs the column to the right of the given one: children follow the order of their parents,
// without gaps, each taking as many rows as it has slots. Returns the number of rows used.
int CScrStrucTree::Untie(int column) {
    if (column < 0)
        return 0;
    if (column > 2)
        return column + 1;
    // Both columns are sorted first, so that the array loops below meet parents and siblings in
    // row order.
    Reorder(column);
    Reorder(column + 1);
    CScrStrucArr& parents = m_arCol[column];
    CScrStrucArr& children = m_arCol[column + 1];
    int row = 0;
    // If the first parent has children of two slots and one slot and the second parent has one
    // child of one slot, they get rows 0, 2 and 3, and row ends at 4. The mark tells the later
    // loop which cells are placed.
    auto place = [&row](CScrStrucElem& elem) {
        elem.m_nRow = static_cast<short>(row);
        row += elem.GetSlotCount();
        elem.m_wFlags |= CScrStrucElem::kMarked;
    };
    for (const CScrStrucElem& parent : parents.m_arr)
        for (CScrStrucElem& child : children.m_arr)
            if (child.m_nParent == parent.m_nId)
                place(child);
    // Cells whose parent is not in the column to the left follow all others.
    for (CScrStrucElem& child : children.m_arr)
        if (!(child.m_wFlags & CScrStrucElem::kMarked))
            place(child);
    // Arrange uses the same bit for another purpose, so it must not be left set.
    for (CScrStrucElem& child : children.m_arr)
        child.m_wFlags &= static_cast<unsigned short>(~CScrStrucElem::kMarked);
    return row;
}

// Lays out the tree in two passes: from left to right the children are packed under their parents,
// then from right to left each parent is centred on its children.
void CScrStrucTree::Arrange() {
    Untie(0);
    Untie(1);
    Untie(2);
    const int columns = std::clamp(static_cast<int>(m_sizeMatrix.cx), 0, kColumns);
    // Starts at the last but one column of the matrix; the last one keeps the rows from Untie. The
    // order matters, as a column is centred on rows that must already be final.
    for (int n = columns - 2; n >= 0; --n) {
        Reorder(n);
        CScrStrucArr& col = m_arCol[n];
        const CScrStrucArr& next = m_arCol[n + 1];
        int lowest = 0;
        for (int i = col.GetSize() - 1; i >= 0; --i) {
            int count = 0;
            int sum = 0;
            for (const CScrStrucElem& child : next.m_arr)
                if (child.m_nParent == col[i].m_nId) {
                    ++count;
                    sum += child.m_nRow;
                }
            if (count > 0) {
                // The mean is cut to a whole row: children at rows 2, 3 and 5 give 10 / 3 = 3.
                col[i].m_nRow = static_cast<short>(sum / count);
                col[i].m_wFlags |= CScrStrucElem::kMarked;
                lowest = std::max(lowest, sum / count);
            }
        }
        // Childless cells go below every parent, one row each.
        for (CScrStrucElem& elem : col.m_arr) {
            // If the lowest parent is at row 3, childless cells get rows 4, 5 and so on, in their
            // former order.
            if (!(elem.m_wFlags & CScrStrucElem::kMarked))
                elem.m_nRow = static_cast<short>(++lowest);
            elem.m_wFlags &= static_cast<unsigned short>(~CScrStrucElem::kMarked);
        }
    }
}

// ---- Verification

int CScrStrucTree::CountChildren(int column, int index) const {
    if (column >= kColumns - 1)
        return 0;
    const int id = m_arCol[column][index].m_nId;
    int count = 0;
    for (const CScrStrucElem& child : m_arCol[column + 1].m_arr)
        count += child.m_nParent == id ? 1 : 0;
    return count;
}

// Returns 0 for a valid tree or the code of the first failed rule. The selection is cleared in
// either case, and on failure the offending cell alone ends up selected, with its column and array
// index in bad.
int CScrStrucTree::VerifyTree(CPoint& bad) {
    for (CScrStrucArr& col : m_arCol)
        for (CScrStrucElem& elem : col.m_arr)
            elem.SetSel(0);
    auto fail = [&](int code, int column, int index) {
        bad = CPoint(column, index);
        m_arCol[column][index].SetSel(1);
        return code;
    };
    // Missing parents are looked for in the whole tree before any child is counted, so code 1
    // takes precedence over the others.
    for (int c = 1; c < kColumns; ++c)
        for (int i = 0; i < m_arCol[c].GetSize(); ++i)
            if (m_arCol[c][i].m_nParent < 0)
                return fail(1, c, i);
    for (int c = 0; c < kColumns - 1; ++c)
        for (int i = 0; i < m_arCol[c].GetSize(); ++i) {
            const int n = CountChildren(c, i);
            // Columns 0 and 1 need at least one child; a part in column 2 may be without voices.
            if (n == 0 && c <= 1)
                return fail(2, c, i);
            if (c == 0 && n > kMaxScoreParts)
                return fail(3, c, i);
            if (c == 1 && n > kMaxParts)
                return fail(4, c, i);
            if (c == 2 && n > kMaxVoices)
                return fail(5, c, i);
        }
    bad = CPoint(-1, -1);
    return 0;
}

// Requires the voices of a part to stem from one and the same part of the initial tree. Voices
// linked to entries 4 and 5 pass if both entries have the same parent there; otherwise the part is
// selected and 6 returned.
int CScrStrucTree::VerifyTreeWithOrgTree(CScrStrucTree& initial, CPoint& bad) {
    const CScrStrucArr& originalVoices = initial.m_arCol[3];
    CScrStrucArr& parts = m_arCol[2];
    for (int p = 0; p < parts.GetSize(); ++p) {
        bool known = false;
        int origin = 0;
        for (const CScrStrucElem& voice : m_arCol[3].m_arr) {
            if (voice.m_nParent != parts[p].m_nId || voice.m_lstLinks.empty())
                continue;
            // The link is an index into the voice column of the initial tree, not an id, so that
            // column must keep its order. Just the first slot is compared, and a voice whose first
            // slot has no source is passed over.
            const int link = voice.m_lstLinks.front();
            if (!originalVoices.IsValidIndex(link))
                continue;
            const int parent = originalVoices[link].m_nParent;
            if (!known) {
                known = true;
                origin = parent;
            } else if (origin != parent) {
                bad = CPoint(2, p);
                parts[p].SetSel(1);
                return 6;
            }
        }
    }
    bad = CPoint(-1, -1);
    return 0;
}

// ---- Copying and joining branches

int CScrStrucTree::DuplicateBranch(const CPoint& source, const CPoint& target) {
    if (!IsColumn(source.x) || source.x != target.x || !m_arCol[source.x].IsValidIndex(source.y))
        return -1;
    const int c = source.x;
    // A copy: inserting may move the column's storage.
    const CScrStrucElem original = m_arCol[c][source.y];
    const int copy = InsertCell(target);
    if (copy < 0)
        return copy;
    CScrStrucElem& elem = m_arCol[c][copy];
    elem.m_lstLinks = original.m_lstLinks;
    elem.m_lstNames = original.m_lstNames;
    elem.m_crColor = original.m_crColor;
    // Children are attached by this new id, as the old one would tie them to the original.
    const short copyId = elem.m_nId;
    if (c < kColumns - 1) {
        // Copies are appended to the same column, so the size from before the loop limits it to
        // the cells that were there.
        const int existing = m_arCol[c + 1].GetSize();
        for (int g = 0; g < existing; ++g) {
            if (m_arCol[c + 1][g].m_nParent != original.m_nId)
                continue;
            // Each child's copy goes to the row right below the child. If there is no room for it,
            // that child is left out and the others go on.
            const int childCopy = DuplicateBranch(CPoint(c + 1, g), CPoint(c + 1, m_arCol[c + 1][g].m_nRow + 1));
            if (childCopy >= 0)
                m_arCol[c + 1][childCopy].m_nParent = copyId;
        }
    }
    return copy;
}

// On return source.y is the index of the copy, or -1 after a failure, so a caller that still needs
// the original must keep its index.
int CScrStrucTree::DuplicateFillBranch(CPoint& source, const CPoint& target, int slotCount) {
    const int copy = DuplicateBranch(source, target);
    source.y = copy;
    if (copy < 0)
        return -1;
    CScrStrucElem& elem = m_arCol[source.x][copy];
    // Empty slots go in front, because the cell belongs to the source joined last: link 7 with
    // slotCount 3 becomes -1, -1, 7. Links and names grow together so that one position means the
    // same slot in both. Children are not padded here.
    while (elem.GetSlotCount() < slotCount) {
        elem.m_lstLinks.insert(elem.m_lstLinks.begin(), -1);
        elem.m_lstNames.insert(elem.m_lstNames.begin(), CString(kEmptySlotName));
    }
    return copy;
}

// The counterpart for cells that the later sources did not fill: empty slots go to the end, so
// link 7 with slotCount 3 becomes 7, -1, -1. A cell that has enough slots is left as it is.
int CScrStrucTree::FillBranch(CPoint& cell, const CPoint&, int slotCount) {
    if (!IsColumn(cell.x) || !m_arCol[cell.x].IsValidIndex(cell.y))
        return cell.y;
    CScrStrucElem& elem = m_arCol[cell.x][cell.y];
    while (elem.GetSlotCount() < slotCount) {
        elem.m_lstLinks.push_back(-1);
        elem.m_lstNames.push_back(CString(kEmptySlotName));
    }
    return cell.y;
}

// Pads the descendants down to the last column but not the cell itself, for which FillBranch is
// called separately.
int CScrStrucTree::FillChildBranches(const CPoint& cell, int slotCount) {
    if (!IsColumn(cell.x) || cell.x >= kColumns - 1 || !m_arCol[cell.x].IsValidIndex(cell.y))
        return 0;
    const int id = m_arCol[cell.x][cell.y].m_nId;
    for (int i = 0; i < m_arCol[cell.x + 1].GetSize(); ++i)
        if (m_arCol[cell.x + 1][i].m_nParent == id) {
            CPoint child(cell.x + 1, i);
            FillBranch(child, child, slotCount);
            FillChildBranches(child, slotCount);
        }
    return 0;
}

// Occurrence counts from 0 among the children with that name: of two named "Violin", 1 gives the
// second in array order. Just the first slot's name is compared, so a cell padded in front goes by
// "---".
CPoint CScrStrucTree::FindChildByName(const CPoint& parent, CString name, int occurrence) {
    if (!IsColumn(parent.x) || parent.x >= kColumns - 1 || !m_arCol[parent.x].IsValidIndex(parent.y))
        return CPoint(-1, -1);
    const int id = m_arCol[parent.x][parent.y].m_nId;
    const CScrStrucArr& next = m_arCol[parent.x + 1];
    int passed = 0;
    for (int i = 0; i < next.GetSize(); ++i)
        if (next[i].m_nParent == id && !next[i].m_lstNames.empty() && next[i].m_lstNames.front() == name) {
            if (passed == occurrence)
                return CPoint(parent.x + 1, i);
            ++passed;
        }
    return CPoint(-1, -1);
}

// Colours have no occurrence number, so the first child in array order with that colour is taken.
CPoint CScrStrucTree::FindChildByColor(const CPoint& parent, unsigned int colour) {
    if (!IsColumn(parent.x) || parent.x >= kColumns - 1 || !m_arCol[parent.x].IsValidIndex(parent.y))
        return CPoint(-1, -1);
    const int id = m_arCol[parent.x][parent.y].m_nId;
    const CScrStrucArr& next = m_arCol[parent.x + 1];
    for (int i = 0; i < next.GetSize(); ++i)
        if (next[i].m_nParent == id && next[i].m_crColor == colour)
            return CPoint(parent.x + 1, i);
    return CPoint(-1, -1);
}

// Brings a cell and its branch under newParent, either merging it slot by slot into a matching
// child or adding a padded copy. Returns the index of the resulting cell, or -1. The original
// stays in the tree, and child is redirected to the copy when one is made.
int CScrStrucTree::JoinBranch(CPoint& child, const CPoint& target, const CPoint& newParent, int slotCount,
                              JoinBranchMode mode) {
    if (!IsColumn(child.x) || child.x < 1 || !m_arCol[child.x].IsValidIndex(child.y) || newParent.x != child.x - 1 ||
        !m_arCol[newParent.x].IsValidIndex(newParent.y))
        return -1;
    const int c = child.x;
    CPoint match(-1, -1);
    if (mode == jbmByName) {
        const std::vector<CString>& names = m_arCol[c][child.y].m_lstNames;
        const CString name = names.empty() ? CString() : names.front();
        // The counter makes equal names pair up in order: the first "Violin" joined looks for
        // occurrence 0, the second for occurrence 1. The counts carry over from call to call.
        match = FindChildByName(newParent, name, m_counter.GetIncreaseStringCount(name));
    } else {
        match = FindChildByColor(newParent, m_arCol[c][child.y].m_crColor);
    }
    if (match.x >= 0) {
        // A copy, so that the lists being appended are independent of the cell that grows.
        const CScrStrucElem joined = m_arCol[c][child.y];
        CScrStrucElem& into = m_arCol[c][match.y];
        // The joined slots come after those already there: links 2 and 9 become 2, 9 in one cell,
        // which is how sources follow one another.
        into.m_lstLinks.insert(into.m_lstLinks.end(), joined.m_lstLinks.begin(), joined.m_lstLinks.end());
        into.m_lstNames.insert(into.m_lstNames.end(), joined.m_lstNames.begin(), joined.m_lstNames.end());
        if (c < kColumns - 1) {
            // Joining a grandchild may append a copy to this column, and the size taken here keeps
            // such copies out of the loop.
            const int existing = m_arCol[c + 1].GetSize();
            for (int g = 0; g < existing; ++g) {
                if (g >= m_arCol[c + 1].GetSize() || m_arCol[c + 1][g].m_nParent != joined.m_nId)
                    continue;
                // Below the first level the cells meet by colour.
                CPoint grandChild(c + 1, g);
                // The matched cell becomes the parent for the next level. The call may change its
                // first argument, hence the separate grandChild instead of the loop index.
                JoinBranch(grandChild, CPoint(c + 1, m_arCol[c + 1][g].m_nRow), match, slotCount, jbmByColor);
            }
        }
        return match.y;
    }
    const short parentId = m_arCol[newParent.x][newParent.y].m_nId;
    if (DuplicateFillBranch(child, target, slotCount) < 0)
        return -1;
    // The copy comes without a parent of its own, so it is attached here by id.
    m_arCol[c][child.y].m_nParent = parentId;
    // The copy may lie below the former last row, and the next InsertSpace relies on the height to
    // find the end of the occupied cells.
    UpdateMatrix();
    return child.y;
}

} // namespace nv
