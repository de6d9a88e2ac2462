// Staff snapshots of a part and of a laid-out line: ossia staves are left out, a line's hidden staff is marked not
// shown in the part's list, inserting a staff from the part keeps the order, copying data keeps the target's staff.
#include "Source/UI/Dialogs/MasterSystemInfo.h"

#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/PaintSettingsScope.h"

#include <gtest/gtest.h>

namespace master_system_info_test {

using namespace nv;

// Builds lists of staff records from a part or from a laid-out line and checks them against the
// part's staff manager. Each test starts from a fresh window whose score has three normal staves.
// Where a staff has to be missing, the line hides it, the pages are laid out again, and only then
// is the list read. A list taken from a line can in turn be widened to the whole part, which is
// how hidden staves come back as records that are not shown.
class MasterSystemInfoTest : public testing::Test {
protected:
    CPart* Part() { return window.doc.m_score.GetPart(0); }
    CSystemManager* Manager() { return Part()->GetSystemManager(); }

    // Declared before the window, so the settings are in place while it is built and are released
    // only after it is gone.
    nvtest::PaintSettingsScope settings;
    nvtest::ScoreViewWindow window{3, 8};
};

TEST_F(MasterSystemInfoTest, APartListsOnlyItsNormalStavesEachAtItsMasterIndex) {
    // An ossia below staff 0 and one above staff 2 stand between the normal staves.
    CScoreOperator* op = &window.doc.m_operator;
    ASSERT_TRUE(Part()->CreateNewStaff(op, 1, stOssiaBottom, Manager()->GetStaffRef(0)));
    // The first ossia has moved the last normal staff from 2 to 3, so both the position and the
    // reference staff are 3 here. The order becomes normal, ossia, normal, ossia, normal.
    ASSERT_TRUE(Part()->CreateNewStaff(op, 3, stOssiaTop, Manager()->GetStaffRef(3)));
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 5);
    CMasterSystemInfo info;
    info.GetFromPart(Part());
    ASSERT_EQ(info.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(info.GetStaff(i), Manager()->GetNoOssiaStaffRef(i)) << i;
        EXPECT_EQ(info.GetRecord(i).GetMasterIndex(), i) << i;
        // A part has no layout, so its records carry no line staff and count as not shown.
        EXPECT_FALSE(info.IsStaffVisible(i)) << i;
        EXPECT_EQ(info.GetRecord(i).GetENFStaff(), nullptr) << i;
    }
    EXPECT_EQ(info.GetPart(), Part());
}

TEST_F(MasterSystemInfoTest, ALineThatHidesTheMiddleStaffMarksItNotShownInThePartsList) {
    CScoreContext* context = window.Context();
    CENFSystem* line = context->GetCurrentSystem();
    ASSERT_NE(line, nullptr);
    line->HideStaff(&window.doc.m_operator, 1, false);
    context->RearrangePages();
    // The line is fetched again because the pages were rearranged after the first pointer was
    // taken.
    line = context->GetCurrentSystem();
    CMasterSystemInfo current;
    EXPECT_EQ(current.GetFromSystem(line), Part());
    ASSERT_EQ(current.GetSize(), 2);
    EXPECT_EQ(current.GetRecord(0).GetMasterIndex(), 0);
    EXPECT_EQ(current.GetRecord(1).GetMasterIndex(), 2) << "the line's order";

    CMasterSystemInfo visible;
    visible.GetFromCurrSystem(&current);
    ASSERT_EQ(visible.GetSize(), 3);
    const bool shown[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(visible.IsStaffVisible(i), shown[i]) << i;
        EXPECT_EQ(visible.GetRecord(i).GetENFStaff() != nullptr, shown[i]) << i;
    }
    // Master index 2 is record 1 in the line's list but record 2 in the part's list, and both
    // point to the same line staff.
    EXPECT_EQ(visible.GetRecord(2).GetENFStaff(), current.GetRecord(1).GetENFStaff());

    // The missing staff goes back between the two; one already there stays where it is.
    EXPECT_EQ(current.InsertStaveFromMaster(2), 1);
    EXPECT_EQ(current.GetSize(), 2);
    // The records hold master indices 0 and 2, so index 1 goes in at position 1 and pushes index 2
    // to position 2.
    EXPECT_EQ(current.InsertStaveFromMaster(1), 1);
    ASSERT_EQ(current.GetSize(), 3);
    EXPECT_EQ(current.GetRecord(1).GetMasterIndex(), 1);
    EXPECT_FALSE(current.IsStaffVisible(1)) << "inserted, not yet shown";
    EXPECT_EQ(current.GetRecord(2).GetMasterIndex(), 2);
}

TEST_F(MasterSystemInfoTest, InsertingAMasterIndexAboveEveryRecordAppendsIt) {
    CScoreContext* context = window.Context();
    context->GetCurrentSystem()->HideStaff(&window.doc.m_operator, 2, false);
    context->RearrangePages();
    CMasterSystemInfo line;
    line.GetFromSystem(context->GetCurrentSystem());
    ASSERT_EQ(line.GetSize(), 2);
    // Only master indices 0 and 1 are left, so no record stands above 2 and the new one goes to
    // the end, at position 2.
    EXPECT_EQ(line.InsertStaveFromMaster(2), 2);
    ASSERT_EQ(line.GetSize(), 3);
    EXPECT_EQ(line.GetStaff(2), Manager()->GetNoOssiaStaffRef(2));
    EXPECT_EQ(line.GetRecord(2).GetENFStaff(), nullptr);
}

TEST_F(MasterSystemInfoTest, CopyingDataKeepsTheTargetsStaffRowAndShownFlag) {
    CMasterSystemInfo line;
    line.GetFromSystem(window.Context()->GetCurrentSystem());
    CMasterSystemInfo info;
    info.GetFromCurrSystem(&line);
    info.SetPartAbbrName(0, "Fl.", "Flute");
    info.SetVoiceInstrIdxMaster(0, 2, 73);
    // Staff 1 now differs from the source in its shown flag, so a copy that took the flag along
    // would be noticed.
    info.HideStaff(1);
    CStaff* staff = info.GetStaff(1);
    CENFStaff* row = info.GetRecord(1).GetENFStaff();
    // The target comes first and the source second: record 1 receives the names and voice
    // instruments of record 0.
    info.CopyData(1, 0);
    EXPECT_STREQ(info.GetRecord(1).m_strName.GetString(), "Flute");
    EXPECT_STREQ(info.GetRecord(1).m_strNameAbbr.GetString(), "Fl.");
    EXPECT_EQ(info.GetVoiceInstrIdxMaster(1, 2), 73);
    EXPECT_EQ(info.GetStaff(1), staff);
    EXPECT_EQ(info.GetRecord(1).GetENFStaff(), row);
    EXPECT_FALSE(info.IsStaffVisible(1));
}

} // namespace master_system_info_test
