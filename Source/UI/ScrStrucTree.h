// The score-structure tree: the documents to build, laid out as four columns of cells (documents, score parts,
// parts, voices). Every cell of columns 1 to 3 hangs below a parent cell of the column to its left, and every cell
// knows, one entry per slot, which cell of the initial tree (the tree as first built from the open documents) it
// is made from. A cell with several slots stands for segments that follow one another in time; an empty slot has
// link -1 and the name "---".
//
// Two kinds of coordinates travel in a CPoint whose x is the column: an array point (y = index in the column's
// array) and a matrix point (y = row). A cell occupies as many rows as it has slots, from m_nRow down.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <vector>

namespace nv {

// One cell of the tree.
class CScrStrucElem {
public:
    // Flag bit 0: the cell is selected. Bit 1 marks cells inside one layout step only.
    static constexpr unsigned short kSelected = 0x1;
    static constexpr unsigned short kMarked = 0x2;

    CScrStrucElem() = default;

    // Id, links, parent, row, flags and colour as constructed; the names stay.
    void Init();
    void SetSel(int select);
    bool IsSel() const { return (m_wFlags & kSelected) != 0; }
    // The number of slots: links and names are kept equally long.
    int GetSlotCount() const { return static_cast<int>(m_lstNames.size()); }
    // The names in slot order with " / " between them.
    CString JoinNames() const;

    short m_nId = -1;
    std::vector<short> m_lstLinks;
    short m_nParent = -1;
    short m_nRow = 0;
    unsigned short m_wFlags = 0;
    COLORREF m_crColor = 0;
    std::vector<CString> m_lstNames;
};

// One column: its cells in array order and the id its next new cell receives.
class CScrStrucArr {
public:
    int GetSize() const { return static_cast<int>(m_arr.size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < GetSize(); }
    CScrStrucElem& operator[](int index) { return m_arr[static_cast<size_t>(index)]; }
    const CScrStrucElem& operator[](int index) const { return m_arr[static_cast<size_t>(index)]; }
    // Appends the cell and answers its index.
    int Add(const CScrStrucElem& elem);
    void RemoveAt(int index);
    void RemoveAll() { m_arr.clear(); }
    // The index of the cell with that id: the cell at index id when its id matches, else the first with that id;
    // -1 when none (and for a negative id).
    int FindIdx(int id) const;

    std::vector<CScrStrucElem> m_arr;
    unsigned m_nNextId = 0;
};

// Counts of texts, compared exactly.
class CStringCounter {
public:
    void IncreaseStringCount(const CString& text);
    // The count before the call (0 for a new text); the count then grows by one.
    int GetIncreaseStringCount(const CString& text);
    int GetStringCount(const CString& text) const;
    void RemoveAll() { m_items.clear(); }

private:
    struct Item {
        CString text;
        int count;
    };
    std::vector<Item> m_items;
};

class CScrStrucTree {
public:
    static constexpr int kColumns = 4;
    static constexpr int kMaxRow = 16383;
    static constexpr int kMaxScoreParts = 32;
    static constexpr int kMaxParts = 100;
    static constexpr int kMaxVoices = 4;

    enum JoinBranchMode { jbmByName = 0, jbmByColor = 1 };

    // Empty, 3 columns in use (the voice column hidden), 0 rows.
    CScrStrucTree();

    // The row count becomes one more than the highest first row of any cell of the columns in use.
    void UpdateMatrix();
    CScrStrucElem* GetElemFromID(int column, int id);

    int MatrixToArray(CPoint& out, CPoint cell, bool span);
    int ArrayToMatrix(CPoint& out, CPoint cell);
    int FindParent(CPoint& out, CPoint cell);

    // Clears the selection of every column but the given one; -1 clears all.
    void UnselectAll(int column);
    int SelectCells(const CPoint& from, const CPoint& to);
    int FindFirstSelection(CPoint& out);
    int FindNextSelection(CPoint& pt);
    int CountSelection();

    int InsertSpace(const CPoint& cell);
    int InsertCell(const CPoint& cell);
    int RemoveBranch(const CPoint& cell);
    int RemoveJoinBranch(const CPoint& cell);

    int SwapSelCell(const CPoint& cell, int delta);
    int MoveSelection(int column, int delta);

    int Reorder(int column);
    static bool CompareItems(const CScrStrucElem& a, const CScrStrucElem& b);
    int ReorderAll();
    int Untie(int column);
    void Arrange();

    // 0, or the code of the first structural fault (1 to 5) with the offending cell, which alone is selected.
    int VerifyTree(CPoint& bad);
    // 0, or 6 when a part holds voices taken from different parts of the initial tree.
    int VerifyTreeWithOrgTree(CScrStrucTree& initial, CPoint& bad);

    // Copies of branches and joins of cells one after another in time.
    int DuplicateBranch(const CPoint& source, const CPoint& target);
    int DuplicateFillBranch(CPoint& source, const CPoint& target, int slotCount);
    int FillBranch(CPoint& cell, const CPoint& unused, int slotCount);
    int FillChildBranches(const CPoint& cell, int slotCount);
    CPoint FindChildByName(const CPoint& parent, CString name, int occurrence);
    CPoint FindChildByColor(const CPoint& parent, unsigned int colour);
    int JoinBranch(CPoint& child, const CPoint& target, const CPoint& newParent, int slotCount, JoinBranchMode mode);

    // The four columns and their next ids; the matrix size and the counter stay.
    CScrStrucTree& operator=(const CScrStrucTree& other);
    CScrStrucTree(const CScrStrucTree& other) = default;

    CStringCounter m_counter;
    CSize m_sizeMatrix;
    CScrStrucArr m_arCol[kColumns];

private:
    static bool IsColumn(int column) { return column >= 0 && column < kColumns; }
    static bool Covers(const CScrStrucElem& elem, int row);
    int CountChildren(int column, int index) const;
    int RemoveBranchOf(int column, int index);
};

} // namespace nv
