// The editing context's structure commands on a laid-out score: bars, staff rows, ossia staves and parts added
// and taken away, each as one named undo step that undoes to the bytes before it and redoes to the bytes after.
#include "Source/Operations/Operation.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDialogsDouble.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace score_context_structure_test {

using namespace nv;
using nvtest::Bytes;

// Parts of music (rows x bars each), laid out, with a context whose operator records into the document's undo
// list.
struct StructureDocument : nvtest::CAtomTestDocument {
    explicit StructureDocument(int rows = 1, int bars = 4, int parts = 1) {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        for (int p = 0; p < parts; ++p)
            nvtest::BuildMusicScore(m_score, rows, bars);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }

    CSystemManager* Manager(int part = 0) const { return m_score.GetPart(part)->GetSystemManager(); }
    int Bars(int part = 0) const { return Manager(part)->GetNumOfSystems(); }
    int Rows(int part = 0) const { return Manager(part)->GetNumOfStaffs(); }
    CENFStaff* Row() const {
        context->CheckLayout();
        return context->GetCurrentStaff();
    }

    // The view point (100 % zoom) over the middle of measure i of the current row, on its middle line.
    CPoint PointInMeasure(int i) const {
        CENFStaff* row = Row();
        CMeasure* m = row->GetMeasure(i);
        context->GetDC().SetCurrentStaff(row);
        return CPoint(row->GetRect().left + row->GetMeasureOffset(m) + m->GetCurrentWidth() / 2,
                      context->GetDC().GetScaledPosForPitchEx(0x8800400));
    }

    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
};

// The command records exactly one step of that name, leaves no step open, changes the bytes, and its undo and
// redo give back the bytes before and after it. The pages are laid out after each, as the view does: that is where
// spanning symbols such as ossias make their pieces in the measures again.
void ExpectOneStepThatUndoesAndRedoes(StructureDocument& doc, unsigned stepName, const std::function<void()>& command) {
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    command();
    EXPECT_EQ(doc.m_operator.GetDepth(), 0) << "the step is closed";
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), stepName);
    const Bytes after = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_NE(after, before);
    ASSERT_TRUE(doc.m_undo.Undo());
    doc.m_score.RearrangePages(nullptr);
    const Bytes undone = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_EQ(undone, before) << nvtest::DescribeDifference(before, undone);
    ASSERT_TRUE(doc.m_undo.Redo());
    doc.m_score.RearrangePages(nullptr);
    const Bytes redone = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_EQ(redone, after) << nvtest::DescribeDifference(after, redone);
}

struct StructureCase {
    const char* name;
    int rows;
    int parts;
    unsigned stepName;
    std::function<void(StructureDocument&)> run;
    // What the command left, checked before the undo.
    std::function<void(StructureDocument&)> check;
};

TEST(ScoreContextStructureTest, EachCommandIsOneNamedStepThatUndoesAndRedoesToTheBytes) {
    const StructureCase cases[] = {
        {"insert system below", 1, 1, 44001, [](StructureDocument& d) { d.context->InsertSystemBelow(); },
         [](StructureDocument& d) { EXPECT_EQ(d.Bars(), 5); }},
        {"insert system above", 1, 1, 44002, [](StructureDocument& d) { d.context->InsertSystemAbove(); },
         [](StructureDocument& d) { EXPECT_EQ(d.Bars(), 5); }},
        {"remove system", 1, 1, 44003, [](StructureDocument& d) { d.context->RemoveSystem(); },
         [](StructureDocument& d) { EXPECT_EQ(d.Bars(), 1); }},
        {"remove staff", 2, 1, 44004, [](StructureDocument& d) { d.context->RemoveStaff(); },
         [](StructureDocument& d) { EXPECT_EQ(d.Row()->GetLine()->GetNumENFNoOssiaStaffs(), 1); }},
        {"insert staff above", 1, 1, 44005, [](StructureDocument& d) { d.context->InsertStaffAbove(); },
         [](StructureDocument& d) { EXPECT_EQ(d.Rows(), 2); }},
        {"insert staff below", 1, 1, 44006, [](StructureDocument& d) { d.context->InsertStaffBelow(); },
         [](StructureDocument& d) { EXPECT_EQ(d.Rows(), 2); }},
        {"insert ossia above", 1, 1, 44137,
         [](StructureDocument& d) { d.context->InsertOssia(d.PointInMeasure(1), true); },
         [](StructureDocument& d) {
             ASSERT_EQ(d.Rows(), 2);
             EXPECT_EQ(d.Manager()->GetStaffRef(0)->GetStaffType(), stOssiaTop);
         }},
        {"insert ossia below", 1, 1, 44138,
         [](StructureDocument& d) { d.context->InsertOssia(d.PointInMeasure(1), false); },
         [](StructureDocument& d) {
             ASSERT_EQ(d.Rows(), 2);
             EXPECT_EQ(d.Manager()->GetStaffRef(1)->GetStaffType(), stOssiaBottom);
         }},
        {"delete part", 1, 2, 44124, [](StructureDocument& d) { d.context->DeletePart(); },
         [](StructureDocument& d) { EXPECT_EQ(d.m_score.GetNumOfParts(), 1); }},
    };
    for (const StructureCase& c : cases) {
        SCOPED_TRACE(c.name);
        StructureDocument doc(c.rows, 4, c.parts);
        ExpectOneStepThatUndoesAndRedoes(doc, c.stepName, [&] {
            c.run(doc);
            c.check(doc);
        });
    }
}

TEST(ScoreContextStructureTest, RemovingTheOnlyLineOfAPartLeavesOneEmptyBarAndUndoBringsTheMusicBack) {
    StructureDocument doc(1, 4);
    ASSERT_EQ(doc.context->GetCurrentPage()->GetNumOfSystems(), 1) << "the four bars make one line";
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.context->RemoveSystem();
    ASSERT_EQ(doc.Bars(), 1);
    CSystem* bar = doc.Manager()->GetFirstSystem();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetNumVEs(), 0) << "the bar that stays is empty";
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44003u);

    // Removing the line of an empty one-bar part again still keeps the bar.
    doc.context->RemoveSystem();
    EXPECT_EQ(doc.Bars(), 1);

    while (doc.m_undo.CanUndo())
        ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(doc.Bars(), 4);
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
}

TEST(ScoreContextStructureTest, ABarInsertedAboveTheFirstLineTakesOverItsSignatures) {
    StructureDocument doc(1, 4);
    CSystem* first = doc.Manager()->GetFirstSystem();
    ASSERT_TRUE(first->StartsTimeSignature());
    ASSERT_NE(first->GetMeasureRef(0)->GetKeySignature(), nullptr);
    ASSERT_TRUE(first->GetMeasureRef(0)->GetKeySignature()->IsFirst(first->GetMeasureRef(0)));
    doc.context->InsertSystemAbove();
    ASSERT_EQ(doc.Bars(), 5);
    CSystem* added = doc.Manager()->GetFirstSystem();
    ASSERT_NE(added, first);
    EXPECT_TRUE(added->StartsTimeSignature());
    EXPECT_FALSE(first->StartsTimeSignature());
    const CKeySignatureChunk* key = first->GetMeasureRef(0)->GetKeySignature();
    ASSERT_NE(key, nullptr) << "the key stays in force";
    EXPECT_TRUE(key->IsFirst(added->GetMeasureRef(0))) << "and now starts in the new bar";
}

TEST(ScoreContextStructureTest, TheQueriesThatEnableTheCommands) {
    StructureDocument single(1, 4, 1);
    EXPECT_FALSE(single.context->CanRemoveStaff()) << "a line keeps its last normal row";
    EXPECT_FALSE(single.context->CanDeletePart());
    EXPECT_FALSE(single.context->CanRemoveOssia());
    EXPECT_TRUE(single.context->CanStaffInsertAbove());
    EXPECT_TRUE(single.context->CanStaffInsertBelow());

    // The commands whose query says no change nothing and keep no step.
    const Bytes before = nvtest::SaveScoreBytes(single.m_score);
    single.context->DeletePart();
    single.context->RemoveOssia(single.PointInMeasure(1));
    EXPECT_EQ(nvtest::SaveScoreBytes(single.m_score), before);
    EXPECT_EQ(single.m_undo.GetUndoStackLength(), 0);

    StructureDocument grand(2, 4, 2);
    EXPECT_TRUE(grand.context->CanRemoveStaff());
    EXPECT_TRUE(grand.context->CanDeletePart());
}

TEST(ScoreContextStructureTest, DeletingAPartMakesThePartBeforeItCurrentOrTheNewFirstPart) {
    struct {
        int startPart;
        int currentAfter;
    } const cases[] = {{0, 0}, {1, 0}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startPart);
        StructureDocument doc(1, 4, 3);
        for (int i = 0; i < c.startPart; ++i)
            doc.context->ChangeToNextPart();
        ASSERT_EQ(doc.context->GetCurrentPartIndexInScore(), c.startPart);
        CPart* expected = doc.m_score.GetPart(c.startPart == 0 ? 1 : c.startPart - 1);

        doc.context->DeletePart();
        EXPECT_EQ(doc.m_score.GetNumOfParts(), 2);
        EXPECT_EQ(doc.context->GetCurrentPartIndexInScore(), c.currentAfter);
        EXPECT_EQ(doc.context->GetCurrentPart(), expected);
        ASSERT_NE(doc.context->GetCurrentPage(), nullptr);
        EXPECT_EQ(doc.context->GetCurrentPage(), expected->GetFirstPage());
        EXPECT_EQ(doc.context->GetCurrentLineIndex(), 0);
    }
}

TEST(ScoreContextStructureTest, AnOssiaIsRemovedWithItsRowAndOneFromAnOssiaRowTakesThatRowsKind) {
    StructureDocument doc(1, 4);
    doc.context->InsertOssia(doc.PointInMeasure(1), true);
    ASSERT_EQ(doc.Rows(), 2);
    // The ossia row above is the top row of the line now: make it current through a point over its measure.
    ASSERT_TRUE(doc.context->CheckLayout());
    CENFSystem* line = doc.context->GetCurrentSystem();
    ASSERT_EQ(line->GetNumOfStaffs(), 2);
    CENFStaff* ossiaRow = line->GetStaff(0);
    ASSERT_TRUE(ossiaRow->IsOssia());
    // The row holds a measure of every bar of the line; the ossia stands over the second.
    CMeasure* shown = ossiaRow->GetMeasure(1);
    ASSERT_NE(shown, nullptr);
    doc.context->GetDC().SetCurrentStaff(ossiaRow);
    const CPoint onOssia(ossiaRow->GetRect().left + ossiaRow->GetMeasureOffset(shown) + shown->GetCurrentWidth() / 2,
                         doc.context->GetDC().GetScaledPosForPitchEx(0x8800400));

    // Asked for below, from the ossia row above: the new row is another ossia above.
    doc.context->InsertOssia(onOssia, false);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44138u);
    ASSERT_EQ(doc.Rows(), 3);
    int above = 0;
    for (int r = 0; r < doc.Rows(); ++r)
        above += doc.Manager()->GetStaffRef(r)->GetStaffType() == stOssiaTop ? 1 : 0;
    EXPECT_EQ(above, 2);
    ASSERT_TRUE(doc.m_undo.Undo());
    // The view lays the pages out again after every undo.
    doc.m_score.RearrangePages(nullptr);
    ASSERT_EQ(doc.Rows(), 2);

    // Removing the only ossia of the row takes the row away.
    const Bytes withOssia = nvtest::SaveScoreBytes(doc.m_score);
    doc.context->RemoveOssia(onOssia);
    EXPECT_EQ(doc.m_operator.GetDepth(), 0);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44139u);
    EXPECT_EQ(doc.Rows(), 1);
    ASSERT_TRUE(doc.m_undo.Undo());
    doc.m_score.RearrangePages(nullptr);
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), withOssia);
}

} // namespace score_context_structure_test

namespace score_context_structure_test {

// Insert Part: the part chosen in the new-score dialog (here its double) goes in at the index as one step
// and becomes the current part on its first page; Cancel changes nothing and records nothing.
TEST(ScoreContextInsertPartTest, TheChosenPartGoesInAtTheIndexAndBecomesCurrent) {
    nvtest::CScoreDialogsDouble dialogs;
    CNewScoreTemplates catalogue;
    const int piano = catalogue.FindTemplateById("IDR_ST_SYSTEM_PIANO");
    dialogs.m_page.SetValues(CPageInfo::pkLetter, CPageInfo::orPortrait);
    ASSERT_TRUE(dialogs.m_staffSetup.LoadTemplate(catalogue, piano, dialogs.m_page.m_nPaperKind));
    dialogs.m_setup.TakeStaffSetup(dialogs.m_staffSetup);
    dialogs.m_setup.m_nTemplateIndex = piano;

    for (int index : {0, 1, 2}) {
        StructureDocument doc(1, 4, 2);
        dialogs.ok = false;
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        doc.context->InsertPart(index);
        EXPECT_EQ(doc.m_score.GetNumOfParts(), 2);
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0) << "Cancel records no step";
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);

        dialogs.ok = true;
        ExpectOneStepThatUndoesAndRedoes(doc, 44121, [&] {
            doc.context->InsertPart(index);
            ASSERT_EQ(doc.m_score.GetNumOfParts(), 3);
            CPart* part = doc.m_score.GetPart(index);
            EXPECT_EQ(part->GetSystemManager()->GetNumOfStaffs(), 2) << "the piano's two rows";
            EXPECT_EQ(doc.context->GetCurrentPart(), part) << index;
            EXPECT_EQ(doc.context->GetCurrentPageIndex(), doc.m_score.GetPageNum(part->GetFirstPage())) << index;
            EXPECT_GT(doc.context->GetCurrentPageIndex(), index == 0 ? -1 : 0) << index;
        });
        EXPECT_EQ(doc.m_score.GetNumOfParts(), 3);
    }
    EXPECT_EQ(dialogs.asked, 6);
}

} // namespace score_context_structure_test
