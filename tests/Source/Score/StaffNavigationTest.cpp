// Walking a staff row across bar boundaries, and which rows one grand staff joins.
#include "Source/Score/Staff.h"
#include "tests/Source/Score/ChordTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace nvtest {
namespace {

TEST(StaffNavigationTest, MeasureWalksStayInTheirRow) {
    CChordFixture doc(2, 3);
    nv::CStaff* row = doc.Row(0);
    EXPECT_EQ(row->GetNextMeasure(doc.Measure(0)), doc.Measure(1));
    EXPECT_EQ(row->GetNextMeasure(doc.Measure(2)), nullptr);
    EXPECT_EQ(row->GetNextMeasure(nullptr), doc.Measure(0));
    // A measure of another row: the next is the row's first, the previous none.
    EXPECT_EQ(row->GetNextMeasure(doc.Measure(1, 1)), doc.Measure(0));
    EXPECT_EQ(row->GetPrevMeasure(doc.Measure(1, 1)), nullptr);
    EXPECT_EQ(row->GetPrevMeasure(doc.Measure(1)), doc.Measure(0));
    EXPECT_EQ(row->GetPrevMeasure(doc.Measure(0)), nullptr);
    doc.Measure(0)->SetVisibleDirect(false);
    EXPECT_EQ(row->GetFirstVisibleMeasure(), doc.Measure(1));
}

TEST(StaffNavigationTest, EventWalksCrossBarsWithoutEvents) {
    CChordFixture doc(1, 4);
    nv::CVerticalEventChunk* first = doc.Event(doc.Measure(0), 0, doc.Stem(nv::ENF_DURATION_HALF, {2}));
    nv::CVerticalEventChunk* grace = doc.Event(doc.Measure(0), 16384, doc.Stem(nv::ENF_DURATION_EIGHTH, {3}));
    grace->SetGraceTypeDirect(nv::GRACE_ACCIACCATURA);
    nv::CVerticalEventChunk* second = doc.Event(doc.Measure(2), 0, doc.Stem(nv::ENF_DURATION_WHOLE, {4}));
    nv::CStaff* row = doc.Row();

    EXPECT_EQ(row->GetNextVE(first), grace);
    EXPECT_EQ(row->GetNextVE(grace), second);
    EXPECT_EQ(row->GetNextNoGraceVE(first), second);
    EXPECT_EQ(row->GetNextVE(second), nullptr);
    EXPECT_EQ(row->GetPrevVE(second), grace);
    EXPECT_EQ(row->GetPrevNoGraceVE(second), first);
    EXPECT_EQ(row->GetPrevVE(first), nullptr);
    EXPECT_EQ(row->GetNextVE(nullptr), first);
    // Backwards with no start looks only at the first measure, from its end.
    EXPECT_EQ(row->GetPrevChunk(nullptr, nv::CVerticalEventChunk::kTag), grace);
    EXPECT_EQ(row->GetNextChunk(grace, 0), second);

    nv::CDurationChunk* last = second->GetStem(0);
    EXPECT_EQ(row->GetNextStem(first->GetStem(0)), grace->GetStem(0));
    EXPECT_EQ(row->GetNextStem(last), nullptr);
}

TEST(StaffNavigationTest, GrandStaffConnection) {
    struct Case {
        unsigned upper, middle, lower;
        bool connected;
    };
    const Case cases[] = {
        {0x300, 0x100, 0x500, true},
        {0x300, 0x000, 0x500, false},
        {0x300, 0x700, 0x500, false},
        {0x000, 0x100, 0x500, true}, // upper asks nothing of its own: only the lower row's walk can say yes
    };
    for (const Case& c : cases) {
        CChordFixture doc(3, 1);
        doc.Row(0)->SetBracketingDirect(c.upper);
        doc.Row(1)->SetBracketingDirect(c.middle);
        doc.Row(2)->SetBracketingDirect(c.lower);
        EXPECT_EQ(doc.Row(2)->IsGrandStaffConnectedWith(doc.Row(0)), c.connected) << std::hex << c.middle;
        EXPECT_EQ(doc.Row(0)->IsGrandStaffConnectedWith(doc.Row(2)), c.connected && c.upper != 0)
            << std::hex << c.middle;
        EXPECT_EQ(doc.Row(1)->IsGrandStaffConnectedWith(doc.Row(1)), (c.middle & 0x100) != 0);
    }
}

} // namespace
} // namespace nvtest
