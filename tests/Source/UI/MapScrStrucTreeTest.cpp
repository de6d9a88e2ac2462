/*
 * Checks how open documents turn into a tree of four columns of cells (document, score part,
 * staff, voice) and back into a list of document descriptions. TwoVoiceDocument builds the
 * sources, and constructing a CMapScrStrucTree fills the tree passed to it and records which
 * document, part, staff and voice each cell came from. CreateDocList then resolves the links of a
 * tree's cells through those records, so an edited tree can still be described by its sources. The
 * last test edits a copy of the filled tree and hands it to the map built with the first one.
 */
#include "Source/UI/MapScrStrucTree.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreStructureFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace map_scr_struc_tree_test {

using namespace nv;

// A document titled title with the parts named, each of two rows of two bars with voices 1 and 2.
std::unique_ptr<CNotavia4Doc> TwoVoiceDocument(const char* title, std::vector<const char*> parts) {
    auto doc = std::make_unique<CNotavia4Doc>();
    doc->SetTitle(title);
    // The score has to be in place before the loop, which dereferences GetScore() for each part.
    doc->SetScore(new CScore);
    for (const char* name : parts)
        nvtest::AddTwoVoicePart(*doc->GetScore(), name, 2, 2);
    return doc;
}

std::vector<int> Rows(const CScrStrucArr& col) {
    std::vector<int> rows;
    for (const CScrStrucElem& elem : col.m_arr)
        rows.push_back(elem.m_nRow);
    return rows;
}

// Two documents of two parts, two staffs and two voices give 2, 4, 8 and 16 cells. The map keeps
// the document pointers it was given, so the documents are declared first and outlive it.
TEST(MapScrStrucTreeTest, OpenDocumentsBecomeCellsLinkedToThemselves) {
    auto a = TwoVoiceDocument("A", {"Violin", "Cello"});
    auto b = TwoVoiceDocument("B", {"Violin", "Cello"});
    CScrStrucTree tree;
    CMapScrStrucTree map(tree, {a.get(), b.get()});
    ASSERT_EQ(tree.m_arCol[0].GetSize(), 2);
    ASSERT_EQ(tree.m_arCol[1].GetSize(), 4);
    ASSERT_EQ(tree.m_arCol[2].GetSize(), 8);
    ASSERT_EQ(tree.m_arCol[3].GetSize(), 16);
    // Staffs stand 4 rows apart, so a part of two staffs spans 8 rows and a document of two parts
    // 16.
    EXPECT_EQ(Rows(tree.m_arCol[2]), (std::vector<int>{0, 4, 8, 12, 16, 20, 24, 28}));
    EXPECT_EQ(Rows(tree.m_arCol[1]), (std::vector<int>{0, 8, 16, 24}));
    EXPECT_EQ(Rows(tree.m_arCol[0]), (std::vector<int>{0, 16}));
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < tree.m_arCol[c].GetSize(); ++i) {
            const CScrStrucElem& elem = tree.m_arCol[c][i];
            EXPECT_EQ(elem.m_nId, i);
            // A fresh cell has one slot, and that slot links to the cell's own index; joined cells
            // gain further links.
            EXPECT_EQ(elem.m_lstLinks, std::vector<short>{static_cast<short>(i)});
            EXPECT_EQ(elem.GetSlotCount(), 1);
        }
    EXPECT_EQ(std::string(tree.m_arCol[0][1].m_lstNames[0]), "B");
    EXPECT_EQ(std::string(tree.m_arCol[1][1].m_lstNames[0]), "Cello");
    // Parents are indices into the column to the left: part cell 2 is B's Violin, under document
    // cell 1.
    EXPECT_EQ(tree.m_arCol[1][2].m_nParent, 1);
    EXPECT_EQ(tree.m_arCol[3][15].m_nParent, 7);
    EXPECT_EQ(tree.m_arCol[3][15].m_nRow, 15);
    EXPECT_EQ(map.m_mapDoc.at(1), b.get());
    // The maps take a cell index over all documents and give a position within the owner: part
    // cell 3 is B's Cello, part 1 of B, and voice cell 5 is the second voice (1) of staff cell 2.
    EXPECT_EQ(map.m_mapPart.at(3), 1);
    EXPECT_EQ(map.m_mapStaff.at(3), 1);
    EXPECT_EQ(map.m_mapVoice.at(5), 1);
    EXPECT_EQ(map.m_treeCopy.m_arCol[3].GetSize(), 16);
}

TEST(MapScrStrucTreeTest, AStaffWithoutVoicesGetsNoVoiceCellsAndNoDocumentsGiveAnEmptyTree) {
    auto doc = std::make_unique<CNotavia4Doc>();
    doc->SetTitle("Empty");
    doc->SetScore(new CScore);
    nvtest::AddLaidOutPart(*doc->GetScore(), {.rows = 1, .bars = 2});
    CScrStrucTree tree;
    CMapScrStrucTree map(tree, {doc.get()});
    EXPECT_EQ(tree.m_arCol[2].GetSize(), 1);
    EXPECT_EQ(tree.m_arCol[3].GetSize(), 0);

    CScrStrucTree empty;
    CMapScrStrucTree none(empty, {});
    EXPECT_EQ(empty.m_arCol[0].GetSize(), 0);
    std::vector<CScrStrucDoc> list;
    // With nothing to describe the result is still 1, so an empty list has to be recognised by the
    // list itself.
    EXPECT_EQ(none.CreateDocList(empty, list), 1);
    EXPECT_TRUE(list.empty());
}

TEST(MapScrStrucTreeTest, AnUneditedTreeDescribesItsSources) {
    auto a = TwoVoiceDocument("A", {"Violin", "Cello"});
    CScrStrucTree tree;
    CMapScrStrucTree map(tree, {a.get()});
    std::vector<CScrStrucDoc> list;
    ASSERT_EQ(map.CreateDocList(tree, list), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_pDoc, a.get());
    EXPECT_EQ(std::string(list[0].m_strName), "A");
    ASSERT_EQ(list[0].m_lstScoreParts.size(), 2u);
    const CScrStrucScorePart& cello = list[0].m_lstScoreParts[1];
    EXPECT_EQ(cello.m_nId, 1);
    EXPECT_EQ(cello.m_lstPartIdx, std::vector<int>{1});
    ASSERT_EQ(cello.m_lstParts.size(), 2u);
    const CScrStrucPart& lower = cello.m_lstParts[1];
    EXPECT_EQ(lower.m_lstStaffPos, std::vector<int>{1});
    EXPECT_EQ(lower.m_lstPartIdx, std::vector<int>{1});
    // Slot 0 is the only slot here and leads to the source document's own score.
    EXPECT_EQ(lower.GetScore(0), a->GetScore());
    ASSERT_EQ(lower.m_lstVoices.size(), 2u);
    const CScrStrucVoice& second = lower.m_lstVoices[1];
    EXPECT_EQ(second.m_nVoice, 1);
    EXPECT_EQ(second.m_nStaffPos, 1);
    EXPECT_EQ(second.m_nPartIdx, 1);
    EXPECT_EQ(second.m_pDoc, a.get());
    EXPECT_FALSE(second.IsValid()); // its spare field is -1, as every description's
}

TEST(MapScrStrucTreeTest, AJoinedDocumentCarriesBothSourcesSlotBySlot) {
    auto a = TwoVoiceDocument("A", {"Violin"});
    auto b = TwoVoiceDocument("B", {"Violin"});
    CScrStrucTree initial;
    CMapScrStrucTree map(initial, {a.get(), b.get()});
    // The edits go to a copy, while the links in its cells keep meaning the cell indices of the
    // tree the map filled.
    CScrStrucTree tree = initial;
    tree.m_sizeMatrix.cx = 4;
    // Voices told apart by colour, as the voice colour settings tell them in the program.
    for (int v = 0; v < tree.m_arCol[3].GetSize(); ++v)
        tree.m_arCol[3][v].m_crColor = 0x10u + static_cast<unsigned>(v % 2);
    tree.UpdateMatrix();

    // B's score part joins A's as the Join command joins them: its parts by name, then its own slot; B's
    // document goes, and A's takes B's name as a merge of the two would. Then every cell below A's score part
    // gets a third, empty slot.
    for (int g = 2; g < 4; ++g) {
        // Staff cells 2 and 3 are B's upper and lower staff. Index 3 must still name B's lower
        // staff after the first join, and the expected results 0 and 1 are A's matching staffs.
        CPoint child(2, g);
        EXPECT_EQ(
            tree.JoinBranch(child, CPoint(2, tree.m_arCol[2][g].m_nRow), CPoint(1, 0), 2, CScrStrucTree::jbmByName),
            g - 2);
    }
    CScrStrucElem& violinA = tree.m_arCol[1][0];
    // Link and name are pushed together because the two lists run in parallel, one entry per slot.
    // Link 1 is B's Violin in the first tree.
    violinA.m_lstLinks.push_back(1);
    violinA.m_lstNames.push_back("Violin");
    tree.RemoveJoinBranch(CPoint(1, 1));
    tree.RemoveBranch(CPoint(0, 1));
    tree.m_arCol[0][0].m_lstLinks.push_back(1);
    tree.m_arCol[0][0].m_lstNames.push_back("B");
    tree.FillChildBranches(CPoint(1, 0), 3);
    // A voice the user inserted below the upper part.
    const int inserted = tree.InsertCell(CPoint(3, 20));
    // Staff cell 0 is the upper staff, which is why that one lists three voices below.
    tree.m_arCol[3][inserted].m_nParent = 0;

    std::vector<CScrStrucDoc> list;
    map.CreateDocList(tree, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::string(list[0].m_strName), "A / B");
    EXPECT_EQ(list[0].m_pDoc, a.get());
    ASSERT_EQ(list[0].m_lstScoreParts.size(), 1u);
    const CScrStrucScorePart& violin = list[0].m_lstScoreParts[0];
    EXPECT_EQ(std::string(violin.m_strName), "Violin / Violin");
    EXPECT_EQ(violin.m_lstPartIdx, (std::vector<int>{0, 0}));
    EXPECT_EQ(violin.m_lstDocs, (std::vector<CNotavia4Doc*>{a.get(), b.get()}));
    ASSERT_EQ(violin.m_lstParts.size(), 2u);
    // One entry per slot: A's staff 1, B's staff 1, and -1 for the slot that was filled in empty.
    EXPECT_EQ(violin.m_lstParts[1].m_lstStaffPos, (std::vector<int>{1, 1, -1}));
    const CScrStrucPart& upper = violin.m_lstParts[0];
    EXPECT_EQ(upper.m_lstStaffPos, (std::vector<int>{0, 0, -1}));
    EXPECT_EQ(upper.m_lstPartIdx, (std::vector<int>{0, 0, -1}));
    EXPECT_EQ(upper.m_lstDocs, (std::vector<CNotavia4Doc*>{a.get(), b.get(), nullptr}));
    ASSERT_EQ(upper.m_lstVoices.size(), 3u);
    EXPECT_EQ(upper.m_lstVoices[0].m_pDoc, a.get()); // only a voice's first slot counts
    EXPECT_EQ(upper.m_lstVoices[1].m_nVoice, 1);
    const CScrStrucVoice& added = upper.m_lstVoices[2];
    EXPECT_EQ(added.m_nVoice, -1);
    EXPECT_EQ(added.m_nStaffPos, -1);
    EXPECT_EQ(added.m_nPartIdx, -1);
    EXPECT_EQ(added.m_pDoc, nullptr);
    // Started at 0 so that the -1 read back shows that the call writes its outputs even when it
    // returns null.
    int partIdx = 0, staffPos = 0, voice = 0;
    EXPECT_EQ(added.GetScoreAnd(partIdx, staffPos, voice), nullptr);
    EXPECT_EQ(partIdx, -1);
}

} // namespace map_scr_struc_tree_test
