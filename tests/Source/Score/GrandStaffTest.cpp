// The piano grand staff: grouping the rows of a two-row part, the partner row of a symbol, and the hidden copies
// that marks and hairpins between the two hands get on the other row.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace grand_staff_test {

using namespace nv;
using nvtest::CheckEditRoundTrip;

// The middle line of a staff in pitchEx: this staff, step 8, fraction 0.
constexpr int kMiddle = 0x8800400;
constexpr int kBelowMiddle = 0x8800200;
constexpr int kAboveMiddle = 0x8800C00;

// A part of three rows and two bars: rows 0 and 1 a grand staff (row 1 beginning with a bass clef), row 2 an
// ordinary row of its own.
class GrandStaffTest : public ::testing::Test {
protected:
    GrandStaffTest() {
        part = doc.AddPart(3, 2);
        manager = part->GetSystemManager();
        Row(0)->SetBracketingDirect(bracketing::kDefault | 0x300);
        Row(1)->SetBracketingDirect(bracketing::kDefault | 0x500);
        SetClef(1, ctBass);
    }

    CStaff* Row(int r) const { return manager->GetStaffRef(r); }
    CMeasure* Measure(int bar, int row) const { return Row(row)->GetMeasureRef(bar); }
    void SetClef(int row, ClefType type) {
        CClefChunk* clef = CClefChunk::InsertClef(&direct, Measure(0, row), 0, doc.m_IDGen.GetNewID());
        ASSERT_NE(clef, nullptr);
        clef->SetClefType(&direct, type);
        Row(row)->RecalculateClefInfo();
    }
    CDynaSymbolChunk* AddMark(int bar, int row, int pitchEx, int pos = 4000, int kind = 5) {
        CDynaSymbolChunk* mark = CDynaSymbolChunk::Create(&direct, Measure(bar, row), kind, pos);
        if (mark)
            mark->SetBasePitchEx(&direct, pitchEx);
        return mark;
    }
    std::vector<CDynaSymbolChunk*> Marks(int bar, int row) const {
        std::vector<CDynaSymbolChunk*> found;
        for (CMeasureChunk* chunk : Measure(bar, row)->GetChunks())
            if (chunk->GetTag() == CDynaSymbolChunk::kTag)
                found.push_back(static_cast<CDynaSymbolChunk*>(chunk));
        return found;
    }
    std::vector<CLongChunkData*> Spans(int row, unsigned tag) const {
        std::vector<CLongChunkData*> found;
        for (CLongChunkData* data : Row(row)->GetLongChunks())
            if (data->GetTag() == tag)
                found.push_back(data);
        return found;
    }

    nvtest::CAtomTestDocument doc;
    CScoreOperator direct{nullptr, nullptr, &doc.m_IDGen};
    CPart* part = nullptr;
    CSystemManager* manager = nullptr;
};

TEST_F(GrandStaffTest, GroupingTakesExactlyTwoOrdinaryRows) {
    // Brace bits set beforehand are replaced; the barline-group bits stay.
    const unsigned before = bracketing::kDefault | 0x70;
    for (int r = 0; r < 3; ++r)
        Row(r)->SetBracketingDirect(before);
    Row(2)->SetStaffType(stNormal);

    // Three ordinary rows: nothing changes.
    manager->SetPianoGrandStaff(&direct);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Row(r)->GetBracketing(), before) << r;

    // Ordinary, ossia, ordinary: first and last of the grand staff, the ossia a member between them.
    Row(1)->SetStaffType(stOssiaBottom);
    ASSERT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { manager->SetPianoGrandStaff(&op); }));
    const unsigned expected[] = {bracketing::kDefault | 0x300, bracketing::kDefault | 0x100,
                                 bracketing::kDefault | 0x500};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Row(r)->GetBracketing(), expected[r]) << r;
}

TEST_F(GrandStaffTest, PartnerIsTheOtherHandWhenTheClefsSaySo) {
    EXPECT_EQ(manager->FindGrandStaffPartner(Row(0), 0), Row(1));
    EXPECT_EQ(manager->FindGrandStaffPartner(Row(1), 1), Row(0)) << "the bass clef runs on into bar 1";
    EXPECT_EQ(manager->FindGrandStaffPartner(Row(2), 0), nullptr) << "not in a grand staff";
    EXPECT_EQ(manager->FindGrandStaffPartner(Row(0), -1), nullptr);
    EXPECT_EQ(manager->FindGrandStaffPartner(nullptr, 0), nullptr);

    // The partner must be a member of the grand staff itself.
    Row(1)->SetBracketingDirect(bracketing::kDefault);
    EXPECT_EQ(manager->FindGrandStaffPartner(Row(0), 0), nullptr);
    Row(1)->SetBracketingDirect(bracketing::kDefault | 0x500);

    // Both rows in F clef: the lower one finds no partner, and the upper one looks above itself, where there is
    // no row.
    SetClef(0, ctBass);
    EXPECT_EQ(manager->FindGrandStaffPartner(Row(1), 0), nullptr);
    EXPECT_EQ(manager->FindGrandStaffPartner(Row(0), 0), nullptr);
}

TEST_F(GrandStaffTest, MarksFacingTheOtherHandGetAHiddenCopyThere) {
    struct Case {
        int bar, row, pitchEx;
        int copyRow; // -1: no copy
    };
    const Case cases[] = {
        {0, 0, kBelowMiddle, 1},  // upper row, below its middle line
        {1, 0, kAboveMiddle, -1}, // upper row, above it
        {1, 1, kMiddle, 0},       // lower row, at its middle line
        {0, 1, kBelowMiddle, -1}, // lower row, below it
        {1, 2, kBelowMiddle, -1}, // a row outside the grand staff
    };
    std::vector<CDynaSymbolChunk*> marks;
    for (const Case& c : cases) {
        marks.push_back(AddMark(c.bar, c.row, c.pitchEx, 3000 + 1000 * c.row, 3 + c.row));
        ASSERT_NE(marks.back(), nullptr);
    }
    // A hidden mark is never copied.
    CDynaSymbolChunk* hidden = AddMark(1, 0, kBelowMiddle, 9000);
    ASSERT_NE(hidden, nullptr);
    hidden->SetHidden(&direct, true);

    ASSERT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { manager->SetupDynamics(&op); }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        int copies = 0;
        for (int r = 0; r < 3; ++r)
            for (CDynaSymbolChunk* mark : Marks(c.bar, r)) {
                if (mark == marks[i] || mark == hidden || mark->GetLogicalPos() != marks[i]->GetLogicalPos())
                    continue;
                ++copies;
                EXPECT_EQ(r, c.copyRow);
                EXPECT_TRUE(mark->IsHidden());
                EXPECT_EQ(mark->GetBasePitchEx(), c.pitchEx);
                EXPECT_EQ(mark->GetKind(), marks[i]->GetKind());
            }
        EXPECT_EQ(copies, c.copyRow < 0 ? 0 : 1);
    }
}

TEST_F(GrandStaffTest, HairpinsAreMirroredWhateverTheirHeight) {
    CHairpinChunkData* hairpin =
        CHairpinChunkData::Create(&direct, Measure(0, 0), 2000, Measure(1, 0), 6000, lcsDecrescendo);
    ASSERT_NE(hairpin, nullptr);
    hairpin->SetBasePitchExDirect(kAboveMiddle);
    hairpin->SetBeginPermill(700);
    CCrescendoChunkData* line =
        CCrescendoChunkData::Create(&direct, Measure(0, 2), 0, Measure(0, 2), 9000, lcsCrescendo);
    ASSERT_NE(line, nullptr);

    ASSERT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { manager->SetupDynamics(&op); }));
    const std::vector<CLongChunkData*> copies = Spans(1, CHairpinChunkData::kTag);
    ASSERT_EQ(copies.size(), 1u);
    auto* copy = static_cast<CHairpinChunkData*>(copies[0]);
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_EQ(copy->GetLongChunkSubType(), lcsDecrescendo);
    EXPECT_EQ(copy->GetBeginPermill(), 700) << "the parameters are copied";
    ASSERT_NE(copy->GetLeftEnd(), nullptr);
    ASSERT_NE(copy->GetRightEnd(), nullptr);
    EXPECT_TRUE(copy->GetLeftEnd()->IsHidden());
    EXPECT_TRUE(copy->GetRightEnd()->IsHidden());
    EXPECT_EQ(copy->GetLeftEnd()->GetParentMeasure(), Measure(0, 1));
    EXPECT_EQ(copy->GetRightEnd()->GetParentMeasure(), Measure(1, 1));
    EXPECT_EQ(copy->GetLeftEnd()->GetLogicalPos(), 2000);
    EXPECT_EQ(copy->GetRightEnd()->GetLogicalPos(), 6000);
    // The row outside the grand staff keeps its crescendo line alone.
    EXPECT_EQ(Spans(2, CCrescendoChunkData::kTag).size(), 1u);
    EXPECT_TRUE(Spans(1, CCrescendoChunkData::kTag).empty());
    EXPECT_TRUE(Spans(0, CCrescendoChunkData::kTag).empty());
}

TEST_F(GrandStaffTest, PianoPanPutsTheHandsApart) {
    ASSERT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { manager->SetPianoPan(&op, Row(1), Row(0)); }));
    const int expected[] = {14, 114};
    for (int r = 0; r < 2; ++r) {
        int controllers = 0;
        for (CMeasureChunk* chunk : Measure(0, r)->GetChunks())
            if (chunk->GetTag() == CControlEvChunk::kTag) {
                ++controllers;
                EXPECT_EQ(static_cast<CControlEvChunk*>(chunk)->GetValue(0), expected[r] << 7) << r;
            }
        EXPECT_EQ(controllers, 4) << "one per voice on row " << r;
    }
}

} // namespace grand_staff_test
