// Adding a staff beside a row of a line: which neighbour is shown again and where a new staff goes in, and that
// the change undoes to the saved bytes.
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace line_add_staff_test {

using namespace nv;
using namespace nvtest;

constexpr int kBars = 2;

// A page wide and high enough for one line of the part's bars with all its rows.
void UseLargePage(CPart& part) {
    CPageInfo info;
    info.m_nTopMargin = info.m_nBottomMargin = info.m_nLeftMargin = info.m_nRightMargin = 100;
    info.m_nWidth = 100000;
    info.m_nHeight = 1000000;
    part.GetPageTemplates().SetLayoutType(1);
    part.GetPageTemplates().SetPageAtPosition(CPageInfoManager::ppCentered, info);
}

// One case: the part's staff kinds, the staves hidden in the line, the row asked at (its staff index), the side,
// the kind asked for, and the answer: the staff index used, whether it is a new staff, and the staff count after.
struct Case {
    const char* name;
    std::vector<STAFF_TYPE> kinds;
    std::vector<int> hidden;
    int row;
    bool below;
    STAFF_TYPE kind;
    int used;
    bool made;
};

constexpr STAFF_TYPE N = stNormal;
constexpr STAFF_TYPE OT = stOssiaTop;
constexpr STAFF_TYPE OB = stOssiaBottom;

const Case kCases[] = {
    {"normal below the last staff goes at the end", {N, N}, {}, 1, true, N, 2, true},
    {"normal below shows the hidden next staff", {N, N}, {1}, 0, true, N, 1, false},
    {"normal below goes above the next staff's ossia", {N, OT, N}, {}, 0, true, N, 1, true},
    {"normal below before a shown next staff", {N, N}, {}, 0, true, N, 1, true},
    {"normal above shows the hidden previous staff", {N, N}, {0}, 1, false, N, 0, false},
    {"normal above goes below the previous staff's ossia", {N, OB, N}, {}, 2, false, N, 2, true},
    {"normal above the first staff goes at 0", {N}, {}, 0, false, N, 0, true},
    {"ossia above the first staff goes at 0", {N}, {}, 0, false, OT, 0, true},
    {"ossia above reuses the hidden ossia", {OT, N}, {0}, 1, false, OT, 0, false},
    {"ossia above reuses a shown ossia without a span", {OT, N}, {}, 1, false, OT, 0, false},
    {"ossia below the last staff goes at the end", {N}, {}, 0, true, OB, 1, true},
    {"ossia below reuses the hidden ossia", {N, OB}, {1}, 0, true, OB, 1, false},
    {"ossia below above a normal staff goes after the row", {N, N}, {}, 0, true, OB, 1, true},
    {"ossia above asked below goes after the row", {N, N}, {}, 0, true, OT, 1, true},
    {"ossia below asked above goes at the row", {N, N}, {}, 1, false, OB, 1, true},
};

TEST(LineAddStaffTest, TheNeighbourIsShownOrANewStaffGoesInAtItsPlace) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CAtomTestDocument doc;
        CPart* part = doc.AddPart(static_cast<int>(c.kinds.size()), kBars);
        CSystemManager* manager = part->GetSystemManager();
        for (size_t s = 0; s < c.kinds.size(); ++s)
            manager->GetStaffRef(static_cast<int>(s))->SetStaffType(c.kinds[s]);
        for (int s : c.hidden)
            for (int b = 0; b < kBars; ++b)
                manager->GetSystemRef(static_cast<size_t>(b))
                    ->GetMeasureRef(static_cast<unsigned>(s))
                    ->SetVisibleDirect(false);
        UseLargePage(*part);
        part->RearrangePages(false);
        CENFSystem* line = part->GetPage(0)->GetSystem(0);
        ASSERT_EQ(line->GetNumOfSystems(), kBars);
        CENFStaff* row = line->FindStaff(manager->GetStaffRef(c.row));
        ASSERT_NE(row, nullptr);
        const CStaff* existing = c.made ? nullptr : manager->GetStaffRef(c.used);

        const Bytes before = SaveScoreBytes(doc.m_score);
        doc.m_operator.BeginOperation(1);
        CStaff* staff = line->AddStaff(&doc.m_operator, row, c.below, c.kind, 0);
        doc.m_operator.FinishOperation();

        const int count = static_cast<int>(c.kinds.size()) + (c.made ? 1 : 0);
        ASSERT_EQ(manager->GetNumOfStaffs(), count);
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(staff, manager->GetStaffRef(c.used));
        if (existing) {
            EXPECT_EQ(staff, existing);
        } else {
            EXPECT_EQ(staff->GetStaffType(), c.kind);
        }
        // A normal staff is shown in every bar of the line.
        for (int b = 0; b < kBars && c.kind == stNormal; ++b) {
            const CMeasure* measure =
                manager->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(static_cast<unsigned>(c.used));
            EXPECT_TRUE(measure->IsVisible());
        }
        if (c.made || c.kind == stNormal) {
            EXPECT_NE(SaveScoreBytes(doc.m_score), before);
            doc.m_undo.Undo();
            EXPECT_EQ(SaveScoreBytes(doc.m_score), before);
        }
    }
}

TEST(LineAddStaffTest, ARowOfAnotherLineIsRefused) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, kBars);
    UseLargePage(*part);
    part->RearrangePages(false);
    CENFSystem* line = part->GetPage(0)->GetSystem(0);
    CENFSystem other(nullptr);
    CENFStaff* row = line->GetStaff(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(other.AddStaff(&doc.m_operator, row, true, stNormal, 0), nullptr);
    EXPECT_EQ(line->AddStaff(&doc.m_operator, nullptr, true, stNormal, 0), nullptr);
    EXPECT_EQ(part->GetSystemManager()->GetNumOfStaffs(), 1);
}

} // namespace line_add_staff_test
