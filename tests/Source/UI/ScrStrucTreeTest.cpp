/*
 * Builds small score trees by hand and checks how CScrStrucTree looks up, selects, moves,
 * verifies, copies and joins their cells. A tree is an array of cells per column, and cells refer
 * to their parent by id, so the helpers fill the columns from left to right and pass each new id
 * on to the next one. A CPoint holds the column in x and, in y, either a row of the matrix or an
 * index into the column's array; the two differ as soon as cells move or span rows. Tests that
 * depend on the matrix height call UpdateMatrix after adding cells.
 */
#include "Source/UI/ScrStrucTree.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace scr_struc_tree_test {

using namespace nv;

// Appends a cell as the mapping of open documents makes them: its next id, linked to itself, one slot per name.
int Add(CScrStrucTree& tree, int column, int parent, int row, std::initializer_list<const char*> names,
        COLORREF colour = 0) {
    // Ids come from the column's own counter, so in a column filled only by this helper a cell's
    // id equals its index, which many expected values below rely on.
    CScrStrucArr& col = tree.m_arCol[column];
    CScrStrucElem elem;
    elem.m_nId = static_cast<short>(col.m_nNextId++);
    elem.m_nParent = static_cast<short>(parent);
    elem.m_nRow = static_cast<short>(row);
    elem.m_crColor = colour;
    for (const char* name : names) {
        // Names and links grow together, one of each per slot; a cell of three names therefore
        // also has three links, all to its own id.
        elem.m_lstNames.push_back(CString(name));
        elem.m_lstLinks.push_back(elem.m_nId);
    }
    // The result is the index in the column, not the id; callers that need a parent for the next
    // column read m_nId from the cell at that index.
    return col.Add(elem);
}

// The rows come in array order, not sorted, so a test can tell a cell that changed its row from a
// cell that changed its place in the array.
std::vector<int> Rows(const CScrStrucTree& tree, int column) {
    std::vector<int> rows;
    for (const CScrStrucElem& elem : tree.m_arCol[column].m_arr)
        rows.push_back(elem.m_nRow);
    return rows;
}

// Slots are joined with " / " and an empty slot reads "---", so one string shows both the names
// and the padding.
std::string Names(const CScrStrucElem& elem) {
    return std::string(elem.JoinNames());
}

// A document with one part "Violin" of one staff with two voices, below a document cell of the given id.
void AddViolinDocument(CScrStrucTree& tree, const char* title, int row, COLORREF first, COLORREF second) {
    // Children need the id, so it is read back from the added cell. For a second document in the
    // same tree the document, part and staff get id 1 and the voices ids 2 and 3.
    const int doc = tree.m_arCol[0][Add(tree, 0, -1, row, {title})].m_nId;
    const int part = tree.m_arCol[1][Add(tree, 1, doc, row, {"Violin"})].m_nId;
    const int staff = tree.m_arCol[2][Add(tree, 2, part, row, {"Violin"})].m_nId;
    Add(tree, 3, staff, row, {"Voice 1"}, first);
    Add(tree, 3, staff, row + 1, {"Voice 2"}, second);
}

TEST(ScrStrucTreeTest, ANewTreeShowsThreeColumnsAndNoRows) {
    CScrStrucTree tree;
    EXPECT_EQ(tree.m_sizeMatrix.cx, 3);
    EXPECT_EQ(tree.m_sizeMatrix.cy, 0);
    // Column 3, the voices, lies outside the default width of three. Widening the matrix must not
    // invent rows for empty columns.
    tree.m_sizeMatrix.cx = 4;
    tree.UpdateMatrix();
    EXPECT_EQ(tree.m_sizeMatrix.cy, 0);
    CPoint out;
    EXPECT_EQ(tree.FindFirstSelection(out), 0);
    // A failed search still writes its output, as (-1, -1), and does not leave the old value
    // there.
    EXPECT_EQ(out, CPoint(-1, -1));
    EXPECT_EQ(tree.CountSelection(), 0);
}

TEST(ScrStrucTreeTest, CoordinatesConvertWithAndWithoutSpans) {
    CScrStrucTree tree;
    Add(tree, 0, -1, 0, {"A"});
    Add(tree, 1, 0, 2, {"X", "Y", "Z"}); // rows 2 to 4
    CPoint out;
    // Row 3 is inside the cell but is not its first row, so only the lookup with spans finds it.
    EXPECT_EQ(tree.MatrixToArray(out, CPoint(1, 3), false), 0);
    EXPECT_EQ(out, CPoint(-1, -1));
    EXPECT_EQ(tree.MatrixToArray(out, CPoint(1, 3), true), 1);
    EXPECT_EQ(out, CPoint(1, 0));
    // The cell has three names and starts at row 2, so row 5 is the first one past it.
    EXPECT_EQ(tree.MatrixToArray(out, CPoint(1, 5), true), 0);
    EXPECT_EQ(tree.MatrixToArray(out, CPoint(4, 0), true), 0);
    EXPECT_EQ(tree.ArrayToMatrix(out, CPoint(1, 0)), 1);
    EXPECT_EQ(out, CPoint(1, 2));
    EXPECT_EQ(tree.ArrayToMatrix(out, CPoint(1, 1)), 0);
    EXPECT_EQ(tree.FindParent(out, CPoint(1, 0)), 1);
    EXPECT_EQ(out, CPoint(0, 0));
    EXPECT_EQ(tree.FindParent(out, CPoint(0, 0)), 0);
    // No cell in column 0 has id 7. A parent id that matches nothing gives 0, the same answer as a
    // cell in column 0 gets.
    tree.m_arCol[1][0].m_nParent = 7;
    EXPECT_EQ(tree.FindParent(out, CPoint(1, 0)), 0);
}

TEST(ScrStrucTreeTest, SelectionIsClearedPerColumnAndFoundFromTheStartingCell) {
    CScrStrucTree tree;
    tree.m_sizeMatrix.cx = 4;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            Add(tree, c, c ? 0 : -1, r, {"x"});
    for (int c = 0; c < 4; ++c)
        tree.m_arCol[c][1].SetSel(1);
    tree.m_arCol[2][2].SetSel(1);

    CPoint pt(2, 1);
    // The search includes the starting cell, so a caller must step past a hit before searching
    // again or it finds the same cell forever.
    EXPECT_EQ(tree.FindNextSelection(pt), 1);
    EXPECT_EQ(pt, CPoint(2, 1));
    pt.y = 2;
    EXPECT_EQ(tree.FindNextSelection(pt), 1);
    EXPECT_EQ(pt, CPoint(2, 2));

    // Five cells are selected, but only the first column with a selection is counted: column 0 has
    // one.
    EXPECT_EQ(tree.CountSelection(), 1); // column 0 counts first
    // The argument names the column that keeps its selection; the others are cleared, which leaves
    // the two cells of column 2. With -1 no column is kept.
    tree.UnselectAll(2);
    EXPECT_EQ(tree.CountSelection(), 2);
    EXPECT_FALSE(tree.m_arCol[3][1].IsSel());
    EXPECT_TRUE(tree.m_arCol[2][1].IsSel());
    tree.UnselectAll(-1);
    EXPECT_EQ(tree.CountSelection(), 0);

    // A run of rows, and refusals outside the columns in use.
    EXPECT_EQ(tree.SelectCells(CPoint(1, 0), CPoint(1, 2)), 1);
    EXPECT_EQ(tree.CountSelection(), 3);
    // Column 3 still holds cells, yet narrowing the matrix puts it out of reach for selecting.
    tree.m_sizeMatrix.cx = 3;
    EXPECT_EQ(tree.SelectCells(CPoint(3, 0), CPoint(3, 0)), 0);
    // A run must stay within one column.
    EXPECT_EQ(tree.SelectCells(CPoint(1, 0), CPoint(2, 0)), 0);
}

TEST(ScrStrucTreeTest, InsertCellFreesItsRowAndSpendsAnIdEvenWhenRefused) {
    CScrStrucTree tree;
    Add(tree, 0, -1, 0, {"A"});
    Add(tree, 1, 0, 0, {"P", "Q", "R"}); // rows 0 to 2
    Add(tree, 1, 0, 3, {"S"});
    tree.UpdateMatrix();

    // The new cell is appended, so its index is 2 although its row lies between the others. It has
    // no parent until the caller sets one, and its link of -1 marks it as having no origin.
    const int index = tree.InsertCell(CPoint(1, 1));
    ASSERT_EQ(index, 2);
    const CScrStrucElem& cell = tree.m_arCol[1][index];
    EXPECT_EQ(cell.m_nId, 2);
    EXPECT_EQ(cell.m_nParent, -1);
    EXPECT_EQ(cell.m_nRow, 1);
    EXPECT_EQ(cell.m_lstLinks, std::vector<short>{-1});
    // The three-row cell no longer holds row 1, and the cell below it has moved down.
    EXPECT_GT(tree.m_arCol[1][0].m_nRow, 1);
    // The cell "S" goes from row 3 to row 4.
    EXPECT_EQ(tree.m_arCol[1][1].m_nRow, 4);

    EXPECT_EQ(tree.InsertCell(CPoint(1, 16384)), -1);
    EXPECT_EQ(tree.m_arCol[1].GetSize(), 3);
    // Ids 0 to 2 went to the three cells and the refused insertion used up 3. Code must not take
    // the next id for the number of cells.
    EXPECT_EQ(tree.m_arCol[1].m_nNextId, 4u);
    EXPECT_EQ(tree.InsertCell(CPoint(4, 0)), -1);
}

TEST(ScrStrucTreeTest, RemoveBranchCountsTheCellAndEverythingBelowIt) {
    CScrStrucTree tree;
    AddViolinDocument(tree, "A", 0, 0xFF, 0xFF00);
    AddViolinDocument(tree, "B", 4, 0xFF, 0xFF00);
    // One document, one part, one staff and two voices make five.
    EXPECT_EQ(tree.RemoveBranch(CPoint(0, 0)), 5);
    EXPECT_EQ(tree.m_arCol[0].GetSize(), 1);
    EXPECT_EQ(tree.m_arCol[3].GetSize(), 2);
    // Index 0 is now B's first voice, but its parent id is unchanged: removal shifts indexes and
    // does not renumber ids.
    EXPECT_EQ(tree.m_arCol[3][0].m_nParent, 1); // the voices left are B's
    EXPECT_EQ(tree.RemoveBranch(CPoint(0, 5)), 0);
    EXPECT_EQ(tree.RemoveJoinBranch(CPoint(2, 0)), 3);
}

TEST(ScrStrucTreeTest, ArrangePutsParentsAtTheMeanOfTheirChildrenAndChildlessCellsBelow) {
    CScrStrucTree tree;
    tree.m_sizeMatrix.cx = 4;
    // The starting rows are scattered on purpose, so that the expected ones can only come from
    // Arrange.
    Add(tree, 0, -1, 9, {"Doc"});
    Add(tree, 1, 0, 7, {"Score part"});
    Add(tree, 2, 0, 5, {"Part"});
    Add(tree, 2, -1, 0, {"Loose part"});
    for (int v = 0; v < 3; ++v)
        Add(tree, 3, 0, 8 - v, {"Voice"});
    tree.Arrange();
    tree.UpdateMatrix();
    EXPECT_EQ(Rows(tree, 3), (std::vector<int>{0, 1, 2}));
    // Ordered by row: the part at the voices' mean, the part without children one row below it.
    EXPECT_EQ(Rows(tree, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(std::string(tree.m_arCol[2][0].m_lstNames[0]), "Part");
    // Voices at 0, 1 and 2 have their mean at 1, and each single-child parent above takes that
    // same row.
    EXPECT_EQ(Rows(tree, 1), (std::vector<int>{1}));
    EXPECT_EQ(Rows(tree, 0), (std::vector<int>{1}));
    EXPECT_EQ(tree.m_sizeMatrix.cy, 3);
}

TEST(ScrStrucTreeTest, MoveSelectionMovesTheSelectedCellsAndStopsAtTheTop) {
    struct Case {
        int selectedRow;
        int delta;
        int result;
        std::vector<int> rows; // rows of the cells created at rows 0 to 7
    };
    // In the first case the cells at 2 and 3 go to 5 and 6, and those at 4, 5 and 6 close up to 2,
    // 3 and 4. In the second the move of five is cut to two, and the cells at 0 and 1 change
    // places with the selected pair.
    const Case cases[] = {
        {2, 3, 1, {0, 1, 5, 6, 2, 3, 4, 7}},  // rows 2 and 3 selected, three down
        {2, -5, 1, {2, 3, 0, 1, 4, 5, 6, 7}}, // limited to two up
        {0, -5, 0, {0, 1, 2, 3, 4, 5, 6, 7}}, // already at the top
    };
    for (const Case& c : cases) {
        CScrStrucTree tree;
        Add(tree, 0, -1, 0, {"Doc"});
        for (int r = 0; r < 8; ++r)
            Add(tree, 1, 0, r, {"P"});
        tree.UpdateMatrix();
        tree.m_arCol[1][c.selectedRow].SetSel(1);
        tree.m_arCol[1][c.selectedRow + 1].SetSel(1);
        EXPECT_EQ(tree.MoveSelection(1, c.delta), c.result) << c.selectedRow << " " << c.delta;
        // The rows are compared in creation order: a move changes rows but leaves the array order
        // alone.
        EXPECT_EQ(Rows(tree, 1), c.rows) << c.selectedRow << " " << c.delta;
    }
    CScrStrucTree tree;
    EXPECT_EQ(tree.MoveSelection(1, 0), 0);
    EXPECT_EQ(tree.MoveSelection(3, 1), 0); // the hidden voice column
    EXPECT_EQ(tree.MoveSelection(1, 16384), 0);
}

TEST(ScrStrucTreeTest, VerifyTreeReportsTheFirstFaultAndSelectsItsCell) {
    struct Case {
        const char* what;
        int scoreParts; // below the one document
        int partsEach;
        int voicesEach;
        bool orphanVoice;
        int code;
        CPoint bad;
    };
    // Code 2 covers a missing child at either of two levels, so the cell in bad is needed to tell
    // them apart. In the 33 and 101 cases the parts have no voices, and the count is still what
    // gets reported.
    const Case cases[] = {
        {"sound", 2, 1, 2, false, 0, CPoint(-1, -1)},
        {"voice without parent", 1, 1, 1, true, 1, CPoint(3, 1)},
        {"document without score part", 0, 0, 0, false, 2, CPoint(0, 0)},
        {"score part without part", 1, 0, 0, false, 2, CPoint(1, 0)},
        {"33 score parts", 33, 1, 0, false, 3, CPoint(0, 0)},
        {"101 parts", 1, 101, 0, false, 4, CPoint(1, 0)},
        {"5 voices", 1, 1, 5, false, 5, CPoint(2, 0)},
    };
    for (const Case& c : cases) {
        CScrStrucTree tree;
        tree.m_sizeMatrix.cx = 4;
        Add(tree, 0, -1, 0, {"Doc"});
        int row = 0;
        for (int s = 0; s < c.scoreParts; ++s) {
            const int sp = tree.m_arCol[1][Add(tree, 1, 0, s, {"SP"})].m_nId;
            for (int p = 0; p < c.partsEach; ++p) {
                // The row advances only with voices, so the 101 parts all share row 0; the verdict
                // rests on parent ids and counts.
                const int part = tree.m_arCol[2][Add(tree, 2, sp, row, {"P"})].m_nId;
                for (int v = 0; v < c.voicesEach; ++v)
                    Add(tree, 3, part, row++, {"V"});
            }
        }
        if (c.orphanVoice)
            Add(tree, 3, -1, row, {"V"});
        // Cells selected beforehand show that the check drops an old selection, even when the tree
        // is sound.
        tree.m_arCol[0][0].SetSel(1);
        if (tree.m_arCol[1].GetSize())
            tree.m_arCol[1][0].SetSel(1);
        CPoint bad;
        EXPECT_EQ(tree.VerifyTree(bad), c.code) << c.what;
        EXPECT_EQ(bad, c.bad) << c.what;
        // Only the offending cell stays selected.
        int selected = 0;
        // Counted by hand over all columns, because CountSelection stops at the first column with
        // a selection and would miss strays further right.
        for (const CScrStrucArr& col : tree.m_arCol)
            for (const CScrStrucElem& elem : col.m_arr)
                selected += elem.IsSel() ? 1 : 0;
        EXPECT_EQ(selected, c.code ? 1 : 0) << c.what;
        if (c.code) {
            EXPECT_TRUE(tree.m_arCol[c.bad.x][c.bad.y].IsSel()) << c.what;
        }
    }
}

TEST(ScrStrucTreeTest, VoicesOfOnePartMustComeFromOnePartOfTheInitialTree) {
    CScrStrucTree initial;
    AddViolinDocument(initial, "A", 0, 0xFF, 0xFF00);
    AddViolinDocument(initial, "B", 4, 0xFF, 0xFF00);
    CScrStrucTree tree;
    // The copied links still name the ids of the initial tree, which is how a voice is traced to
    // its first part after its parent has changed.
    tree = initial;
    CPoint bad;
    EXPECT_EQ(tree.VerifyTreeWithOrgTree(initial, bad), 0);

    // A voice inserted by the user (link -1) under A's part is no mixing.
    const int inserted = tree.InsertCell(CPoint(3, 9));
    tree.m_arCol[3][inserted].m_nParent = 0;
    EXPECT_EQ(tree.VerifyTreeWithOrgTree(initial, bad), 0);

    // B's second voice moved under A's part mixes the two.
    tree.m_arCol[3][3].m_nParent = 0;
    // A's part now holds voices linked to 0 and 1, from A, and to 3, from B. The cell reported is
    // the part, not the moved voice.
    EXPECT_EQ(tree.VerifyTreeWithOrgTree(initial, bad), 6);
    EXPECT_EQ(bad, CPoint(2, 0));
    EXPECT_TRUE(tree.m_arCol[2][0].IsSel());
}

TEST(ScrStrucTreeTest, AssignmentCopiesColumnsAndIdsButKeepsTheMatrixAndCounter) {
    CScrStrucTree source;
    source.m_sizeMatrix = CSize(4, 9);
    AddViolinDocument(source, "A", 0, 1, 2);
    CScrStrucTree target;
    target.m_counter.IncreaseStringCount("Violin");
    target = source;
    EXPECT_EQ(target.m_arCol[3].GetSize(), 2);
    // The id counter comes along with the cells, so a cell added to the copy cannot repeat an id
    // already in it.
    EXPECT_EQ(target.m_arCol[3].m_nNextId, 2u);
    // The height stays 0 although cells have arrived; it needs UpdateMatrix before it is used.
    EXPECT_EQ(target.m_sizeMatrix, CSize(3, 0));
    EXPECT_EQ(target.m_counter.GetStringCount("Violin"), 1);
}

TEST(ScrStrucTreeTest, StringCounterCountsExactTexts) {
    CStringCounter counter;
    // The result is the count before the increase, so 0 means the text is new.
    EXPECT_EQ(counter.GetIncreaseStringCount("Violin"), 0);
    EXPECT_EQ(counter.GetIncreaseStringCount("Violin"), 1);
    EXPECT_EQ(counter.GetIncreaseStringCount("violin"), 0);
    counter.IncreaseStringCount("Viola");
    EXPECT_EQ(counter.GetStringCount("Violin"), 2);
    EXPECT_EQ(counter.GetStringCount("Viola"), 1);
    EXPECT_EQ(counter.GetStringCount("Cello"), 0);
    counter.RemoveAll();
    EXPECT_EQ(counter.GetStringCount("Violin"), 0);
}

// ---- Copying and joining

TEST(ScrStrucTreeTest, DuplicateBranchCopiesTheCellAndItsChildrenBelowThem) {
    CScrStrucTree tree;
    AddViolinDocument(tree, "A", 0, 0xFF, 0xFF00);
    tree.UpdateMatrix();
    // The first point names the source, the second the place for the copy; the copy takes row 0
    // and pushes the source down.
    const int copy = tree.DuplicateBranch(CPoint(2, 0), CPoint(2, 0));
    ASSERT_EQ(copy, 1);
    const CScrStrucElem& part = tree.m_arCol[2][copy];
    EXPECT_EQ(part.m_nId, 1);
    EXPECT_EQ(part.m_nParent, -1);
    // The copy has a new id but keeps the source's link, so it still points to the original staff.
    EXPECT_EQ(part.m_lstLinks, std::vector<short>{0});
    EXPECT_EQ(Names(part), "Violin");
    EXPECT_EQ(tree.m_arCol[2][0].m_nRow, 1); // the source moved down
    ASSERT_EQ(tree.m_arCol[3].GetSize(), 4);
    for (int v = 2; v < 4; ++v) {
        const CScrStrucElem& voice = tree.m_arCol[3][v];
        const CScrStrucElem& original = tree.m_arCol[3][v - 2];
        // The copied voices hang from the copy's id 1, not from the source's id 0.
        EXPECT_EQ(voice.m_nParent, 1);
        EXPECT_EQ(voice.m_lstLinks, original.m_lstLinks);
        EXPECT_EQ(voice.m_lstNames, original.m_lstNames);
        EXPECT_EQ(voice.m_crColor, original.m_crColor);
        EXPECT_EQ(voice.m_nId, v);
    }
    // A branch can't be copied into another column.
    EXPECT_EQ(tree.DuplicateBranch(CPoint(2, 0), CPoint(1, 0)), -1);
}

TEST(ScrStrucTreeTest, FillingPadsWithEmptySlotsAndLeavesFullCellsAlone) {
    CScrStrucTree tree;
    AddViolinDocument(tree, "A", 0, 1, 2);
    // This voice already has more slots than the two asked for below, so filling must neither cut
    // nor extend it.
    tree.m_arCol[3][1].m_lstNames = {"a", "b", "c"};
    tree.m_arCol[3][1].m_lstLinks = {1, 1, 1};
    tree.FillChildBranches(CPoint(1, 0), 2);
    EXPECT_EQ(Names(tree.m_arCol[2][0]), "Violin / ---");
    EXPECT_EQ(tree.m_arCol[2][0].m_lstLinks, (std::vector<short>{0, -1}));
    EXPECT_EQ(Names(tree.m_arCol[3][0]), "Voice 1 / ---");
    EXPECT_EQ(Names(tree.m_arCol[3][1]), "a / b / c");

    CPoint source(3, 0);
    // The source has two slots and four are asked for, so two empty ones go in front. That keeps
    // the copied names in the last slots, where the joined document belongs.
    EXPECT_EQ(tree.DuplicateFillBranch(source, CPoint(3, 5), 4), 2);
    // The source point is changed by the call and afterwards names the copy at index 2.
    EXPECT_EQ(source, CPoint(3, 2));
    EXPECT_EQ(Names(tree.m_arCol[3][2]), "--- / --- / Voice 1 / ---");
    EXPECT_EQ(tree.m_arCol[3][2].m_lstLinks, (std::vector<short>{-1, -1, 0, -1}));
}

TEST(ScrStrucTreeTest, JoiningAPartIntoOneOfTheSameNameAddsItsSlotAndMeetsVoicesByColour) {
    CScrStrucTree tree;
    tree.m_sizeMatrix.cx = 4;
    AddViolinDocument(tree, "A", 0, 0xFF, 0xFF00);
    AddViolinDocument(tree, "B", 4, 0xFF, 0xFF0000); // B's second voice has a colour A lacks
    tree.UpdateMatrix();

    CPoint child(2, 1);
    // The child is given by its index 1 and separately by its row 4. The 2 is the slot count after
    // the join, and the result is the index of the cell joined into.
    const int joined = tree.JoinBranch(child, CPoint(2, 4), CPoint(1, 0), 2, CScrStrucTree::jbmByName);
    ASSERT_EQ(joined, 0);
    tree.FillChildBranches(CPoint(1, 0), 2);
    const CScrStrucElem& part = tree.m_arCol[2][0];
    EXPECT_EQ(Names(part), "Violin / Violin");
    EXPECT_EQ(part.m_lstLinks, (std::vector<short>{0, 1}));
    EXPECT_EQ(part.GetSlotCount(), 2);

    // Voice 1 met its colour; B's voice 2 became a new voice of A's part, empty in slot 0.
    EXPECT_EQ(tree.m_arCol[3][0].m_lstLinks, (std::vector<short>{0, 2}));
    EXPECT_EQ(Names(tree.m_arCol[3][1]), "Voice 2 / ---");
    // Four voices existed and one was added; B's own cells stay in the tree after the join.
    ASSERT_EQ(tree.m_arCol[3].GetSize(), 5);
    const CScrStrucElem& added = tree.m_arCol[3][4];
    EXPECT_EQ(added.m_nParent, 0);
    EXPECT_EQ(added.m_lstLinks, (std::vector<short>{-1, 3}));
    EXPECT_EQ(std::string(added.m_lstNames[0]), "---");
}

TEST(ScrStrucTreeTest, TheFirstJoinPairsSameNamedChildrenInOrderAndCopiesTheUnmatched) {
    CScrStrucTree tree;
    Add(tree, 0, -1, 0, {"A"});
    Add(tree, 1, 0, 0, {"Flute"});
    Add(tree, 1, 0, 1, {"Flute"});
    Add(tree, 0, -1, 2, {"B"});
    Add(tree, 1, 1, 2, {"Flute"});
    Add(tree, 1, 1, 3, {"Flute"});
    Add(tree, 1, 1, 4, {"Oboe"});
    tree.UpdateMatrix();
    for (int i = 2; i < 5; ++i) {
        CPoint child(1, i);
        // The row is read afresh for each child, since an earlier join may have moved cells. The
        // bound of 5 keeps the oboe copy, appended at index 5, from being joined in turn.
        const int row = tree.m_arCol[1][i].m_nRow;
        tree.JoinBranch(child, CPoint(1, row), CPoint(0, 0), 2, CScrStrucTree::jbmByName);
    }
    // B's first flute fills slot 1 of A's first flute, so the second flute, though its name
    // matches too, has to go to A's second.
    EXPECT_EQ(tree.m_arCol[1][0].m_lstLinks, (std::vector<short>{0, 2}));
    EXPECT_EQ(tree.m_arCol[1][1].m_lstLinks, (std::vector<short>{1, 3}));
    // The oboe had no counterpart: copied to its row, padded in front, under A; the cells from that row moved.
    ASSERT_EQ(tree.m_arCol[1].GetSize(), 6);
    EXPECT_EQ(tree.m_arCol[1][5].m_lstLinks, (std::vector<short>{-1, 4}));
    EXPECT_EQ(tree.m_arCol[1][5].m_nParent, 0);
    EXPECT_EQ(tree.m_arCol[1][5].m_nRow, 4);
    EXPECT_EQ(tree.m_arCol[1][4].m_nRow, 5);
}

} // namespace scr_struc_tree_test
