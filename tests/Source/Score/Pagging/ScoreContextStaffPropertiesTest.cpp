// The staff properties and the bracketing of the editing context: what it hands the dialogs, and what their
// answers change, as one undo step that undoes to the score of before.
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/BracketingInfo.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffPropDialogValues.h"
#include "Source/Score/Pagging/StaffPropRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/QuietScoreView.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDialogsDouble.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace score_context_staff_properties_test {

using namespace nv;
using nvtest::Bytes;
using Values = CStaffPropDialogValues;

// Answers the staff properties dialog with a function of the values it was given.
class StaffPropDialogs : public nvtest::CScoreDialogsDouble {
public:
    int RunStaffPropertiesDialog(Values& values) override {
        // The copy is taken before the answer runs, so a test sees what the context handed over
        // and not what the answer then changed.
        given.push_back(values);
        // With no answer set the dialog returns 2, which the context takes as Cancel; an answer
        // returns 1 for OK.
        return answer ? answer(values) : 2;
    }
    int RunBracketingDialog(CBracketingInfo& info) override {
        // Counted even when no bracketing answer is set, so a test can tell a cancelled dialog
        // from one that was not opened.
        ++bracketings;
        return bracketing ? bracketing(info) : 2;
    }
    std::function<int(Values&)> answer;
    std::vector<Values> given;
    std::function<int(CBracketingInfo&)> bracketing;
    int bracketings = 0;
};

// A view that records the commands posted to it.
class PostingView : public nvtest::CQuietScoreView {
public:
    // The command is only recorded, not carried out, so a test can check the request without its
    // effects.
    void PostViewCommand(unsigned id) override { posted.push_back(id); }
    std::vector<unsigned> posted;
};

// Two rows of eight bars of music, laid out, the work of the progress run done on the calling thread.
struct StaffDocument : nvtest::CAtomTestDocument {
    // The score is built and laid out before the context is made over it, and the last layout
    // check gives the context a current line for Handle to search.
    StaffDocument() {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(m_score, 2, 8);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
        // The flag is static and outlives the document, so its old value is kept here and put back
        // by the destructor; otherwise later tests would inherit the synchronous setting.
        m_bWasSync = CProgressInterface::sWorkSyncAndDontShowProgress;
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
    }
    ~StaffDocument() override {
        CProgressInterface::sWorkSyncAndDontShowProgress = m_bWasSync;
        CEMFPalettes::GetInstance()->Reset();
    }
    CPart* Part() { return m_score.GetPart(0); }
    // The index is not checked: with the two rows built here it must be 0 or 1.
    CStaff* Staff(int i) { return Part()->GetSystemManager()->GetStaffs()[static_cast<size_t>(i)]; }
    // The handle of staff i on the current line.
    CStaffPropRect* Handle(int i) {
        // The layout is brought up to date first, because the handle belongs to the current line
        // and a command may have changed the layout. Fetch it anew for each use; it is null when
        // there is no current line.
        context->CheckLayout();
        CENFSystem* line = context->GetCurrentSystem();
        return line ? line->FindPropStaffRect(Staff(i)) : nullptr;
    }
    void Open(int staff, bool tablature = false) {
        CStaffPropRect* handle = Handle(staff);
        // A failed assertion here leaves only Open, not the calling test, so tests that index the
        // recorded values check how many there are first.
        ASSERT_NE(handle, nullptr);
        context->StaffProperties(handle, tablature);
    }
    // Takes back a single step, so the bytes passed in must be those from just before the latest
    // step. The pages are laid out again before saving, so that the comparison is made on a
    // laid-out score.
    void ExpectUndoGivesBack(const Bytes& before) {
        ASSERT_TRUE(m_undo.Undo());
        m_score.RearrangePages(nullptr);
        const Bytes undone = nvtest::SaveScoreBytes(m_score);
        EXPECT_EQ(undone, before) << nvtest::DescribeDifference(before, undone);
    }

    PostingView view;
    std::unique_ptr<CScoreContext> context;
    StaffPropDialogs dialogs;
    bool m_bWasSync = false;
};

TEST(ScoreContextStaffPropertiesTest, TheDialogIsGivenTheClickedStaff) {
    StaffDocument doc;
    doc.Staff(1)->SetNameDirect("Cello");
    // No answer is set, so both openings are cancelled. They differ only in the tablature
    // argument, which must come back in the second set of values.
    doc.Open(1);
    doc.Open(1, true);
    ASSERT_EQ(doc.dialogs.given.size(), 2u);
    // The reference is taken after both openings, since another recorded opening could move the
    // vector's elements.
    const Values& plain = doc.dialogs.given[0];
    EXPECT_EQ(plain.m_strPartName, CString("Cello"));
    EXPECT_TRUE(plain.m_bHasLineStaff);
    EXPECT_EQ(plain.m_bShowStaff, 1);
    // The part has eight bars, so four is the count for a line and not for the whole staff.
    EXPECT_EQ(plain.m_nNumMeasures, 4);
    EXPECT_EQ(plain.m_nKind, Values::kNormal);
    EXPECT_FALSE(plain.m_bTablatureCommand);
    EXPECT_TRUE(doc.dialogs.given[1].m_bTablatureCommand);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0) << "Cancel makes no step";
}

// Each case opens the dialog twice: the first answer turns the staff into tablature, the second
// opening is cancelled and only read. A line count of 27 must be offered as 20 strings, and one of
// -3 as 1.
TEST(ScoreContextStaffPropertiesTest, TheTuningOfATablatureMeasureFitsTwentyStrings) {
    // A measure may claim any number of lines; the tuning record holds twenty strings, at least one.
    const struct {
        int lines;
        int strings;
    } cases[] = {{6, 6}, {20, 20}, {27, 20}, {0, 1}, {-3, 1}};
    for (const auto& c : cases) {
        StaffDocument doc;
        doc.dialogs.answer = [](Values& values) {
            values.m_bApplyType = 1;
            values.m_nKind = Values::kTablature;
            values.m_nLines = 6;
            return 1;
        };
        doc.Open(0);
        ASSERT_TRUE(doc.Staff(0)->IsTabulature());
        doc.dialogs.answer = nullptr;
        // The count goes straight into the measures of every bar, because the dialog's answer is
        // not the path being tested; whichever bar the values are read from, it holds the case's
        // count.
        for (int bar = 0; bar < doc.Staff(0)->GetNumOfMeasures(); ++bar)
            doc.Staff(0)->GetMeasureRef(bar)->SetFavouriteMeasureParamDirect(CMeasure::mpLineCount, c.lines);
        doc.Open(0);
        ASSERT_EQ(doc.dialogs.given.size(), 2u);
        // Index 1 is the second opening; index 0 holds the values from before the staff became
        // tablature.
        const Values& given = doc.dialogs.given[1];
        EXPECT_EQ(given.m_nKind, Values::kTablature) << c.lines;
        EXPECT_EQ(given.m_nTabStrings, c.strings) << c.lines;
    }
}

TEST(ScoreContextStaffPropertiesTest, SixStringTablatureIsOneStepThatUndoes) {
    StaffDocument doc;
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.dialogs.answer = [](Values& values) {
        EXPECT_TRUE(values.m_bTablatureCommand);
        values.m_bApplyType = 1;
        values.m_nKind = Values::kTablature;
        values.m_nLines = 6;
        values.m_nFirstLinePos = 32767;
        return 1;
    };
    doc.Open(0, true);
    EXPECT_TRUE(doc.Staff(0)->IsTabulature());
    EXPECT_FALSE(doc.Staff(1)->IsTabulature());
    // The answer leaves the scope as it was given, and still all eight bars must have six lines,
    // not just those of the clicked line.
    for (int bar = 0; bar < doc.Staff(0)->GetNumOfMeasures(); ++bar)
        EXPECT_EQ(doc.Staff(0)->GetMeasureRef(bar)->GetFavouriteMeasureParam(CMeasure::mpLineCount), 6) << bar;
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44151u);
    doc.ExpectUndoGivesBack(before);
}

TEST(ScoreContextStaffPropertiesTest, ThePercussionRowSetsItsLinesOverTheScope) {
    StaffDocument doc;
    doc.dialogs.answer = [](Values& values) {
        values.m_bApplyType = 1;
        values.m_nKind = Values::kPercussion;
        values.m_nLines = 3;
        values.m_nFirstLinePos = 32770;
        values.m_nHiddenMask = 2;
        values.m_nApplyTo = 1;
        return 1;
    };
    doc.Open(1);
    CStaff* staff = doc.Staff(1);
    EXPECT_TRUE(staff->IsPercussionStaff());
    EXPECT_FALSE(doc.Staff(0)->IsPercussionStaff());
    // The last bar, index 7, is checked because it lies beyond the four-bar line that was clicked,
    // which shows that the chosen scope reaches past that line.
    CMeasure* last = staff->GetMeasureRef(staff->GetNumOfMeasures() - 1);
    EXPECT_EQ(last->GetFavouriteMeasureParam(CMeasure::mpLineCount), 3);
    EXPECT_EQ(last->GetFavouriteMeasureParam(CMeasure::mpLineOffset), 32770);
    EXPECT_EQ(last->GetFavouriteMeasureParam(CMeasure::mpHiddenLines), 2);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44151u);

    // Opened again, the staff tells the dialog the row's three values.
    doc.dialogs.answer = nullptr;
    doc.Open(1);
    const Values& given = doc.dialogs.given.back();
    EXPECT_EQ(given.m_nKind, Values::kPercussion);
    EXPECT_EQ(given.m_nLines, 3);
    EXPECT_EQ(given.m_nFirstLinePos, 32770);
    EXPECT_EQ(given.m_nHiddenMask, 2u);
}

TEST(ScoreContextStaffPropertiesTest, TheMeasuresPerLineGoToTheChosenBars) {
    StaffDocument doc;
    doc.dialogs.answer = [](Values& values) {
        values.m_bNumMeasures = 1;
        values.m_nNumMeasures = 2;
        values.m_nApplyTo = 1;
        return 1;
    };
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.Open(0);
    doc.context->CheckLayout();
    CENFSystem* line = doc.context->GetCurrentSystem();
    ASSERT_NE(line, nullptr);
    // Both ends count: a line holding bars 0 and 1 gives 1 - 0 + 1 = 2.
    EXPECT_EQ(line->GetLastSystem()->GetIndex() - line->GetFirstSystem()->GetIndex() + 1, 2);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    doc.ExpectUndoGivesBack(before);
}

// The return value is neither OK nor Cancel. The answer also edits the measure count, to show that
// these edits are dropped and only the command is posted.
TEST(ScoreContextStaffPropertiesTest, OpenSpacingPostsTheSpacingCommandAndChangesNothing) {
    StaffDocument doc;
    doc.dialogs.answer = [](Values& values) {
        values.m_bNumMeasures = 1;
        values.m_nNumMeasures = 1;
        return CScoreContext::kStaffPropOpenSpacing;
    };
    doc.Open(0);
    EXPECT_EQ(doc.view.posted, std::vector<unsigned>{CScoreContext::kSpacingDialogCommand});
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
}

TEST(ScoreContextStaffPropertiesTest, BracketingWritesOnlyAfterOkAsOneStep) {
    // Cancel (2) runs first, then OK (1), each on a fresh document. The answer edits the info both
    // times, so the cancelled run shows that edits stay in the info until OK.
    for (const int result : {2, 1}) {
        StaffDocument doc;
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        doc.dialogs.bracketing = [result](CBracketingInfo& info) {
            EXPECT_EQ(info.GetStaffs().size(), 2u);
            // Only the bits under 0x70 are replaced and the others kept: flags of 0x41 would
            // become 0x01 and then 0x31.
            info.GetStaffs()[0].m_nFlags = (info.GetStaffs()[0].m_nFlags & ~0x70u) | 0x30u;
            info.GetStaffs()[1].m_nFlags = (info.GetStaffs()[1].m_nFlags & ~0x70u) | 0x50u;
            return result;
        };
        doc.context->EditBracketing();
        EXPECT_EQ(doc.dialogs.bracketings, 1);
        // The staff starts with these bits clear, so after Cancel they must still be 0, while OK
        // leaves 0x30.
        EXPECT_EQ(doc.Staff(0)->GetBracketing() & 0x70u, result == 1 ? 0x30u : 0u);
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), result == 1 ? 1 : 0);
        if (result == 1) {
            EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44106u);
            doc.ExpectUndoGivesBack(before);
        }
    }
}

} // namespace score_context_staff_properties_test
