#include "Source/Score/BracketingInfo.h"

#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringTable.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace nv {
namespace {

using Flags = std::vector<unsigned>;

// A part whose rows carry the given flags, and rows made on demand for inserting.
class BracketingInfoTest : public ::testing::Test {
protected:
    CPart* MakePart(const Flags& flags) {
        CPart* part = m_doc.AddPart(static_cast<int>(flags.size()), 1);
        for (size_t i = 0; i < flags.size(); ++i)
            part->GetSystemManager()->GetStaffRef(static_cast<int>(i))->SetBracketingDirect(flags[i]);
        return part;
    }

    CStaff* NewStaff(unsigned flags, STAFF_TYPE type = stNormal) {
        m_loose.push_back(std::make_unique<CStaff>(1000 + static_cast<unsigned>(m_loose.size())));
        m_loose.back()->SetBracketingDirect(flags);
        m_loose.back()->SetStaffType(type);
        return m_loose.back().get();
    }

    static Flags FlagsOf(const CBracketingInfo& info) {
        Flags out;
        for (const CBracketingInfoStaff& entry : info.GetStaffs())
            out.push_back(entry.m_nFlags);
        return out;
    }

    nvtest::CAtomTestDocument m_doc;
    std::vector<std::unique_ptr<CStaff>> m_loose;
};

TEST_F(BracketingInfoTest, TakesEveryRowWithItsFlagsInRowOrder) {
    CPart* part = MakePart({0x3, 0x1, 0x5});
    CBracketingInfo info(part);
    ASSERT_EQ(info.GetStaffs().size(), 3u);
    EXPECT_EQ(info.GetPart(), part);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(info.GetStaffs()[static_cast<size_t>(i)].m_pStaff, part->GetSystemManager()->GetStaffRef(i));
    EXPECT_EQ(FlagsOf(info), (Flags{0x3, 0x1, 0x5}));

    // The working copy is the info's own: the rows keep their flags.
    info.GetStaffs()[0].m_nFlags = 0;
    EXPECT_EQ(part->GetSystemManager()->GetStaffRef(0)->GetBracketing(), 0x3u);

    EXPECT_TRUE(CBracketingInfo(nullptr).GetStaffs().empty());
}

TEST_F(BracketingInfoTest, CorrectAddsTheFirstAndLastBitsThatRunsOfMembersLack) {
    struct Case {
        Flags before, after;
    } const cases[] = {
        {{0x1, 0x1, 0x1}, {0x3, 0x1, 0x5}},
        {{0x0, 0x1, 0x0}, {0x0, 0x7, 0x0}},
        // A last bit inside a run ends one group and starts the next.
        {{0x1, 0x5, 0x1, 0x1}, {0x3, 0x5, 0x3, 0x5}},
        // A first bit inside a run ends the group above it.
        {{0x1, 0x1, 0x3, 0x1}, {0x3, 0x5, 0x3, 0x5}},
        // Braces and grand staves are repaired as well, each on its own bits.
        {{0x110, 0x110}, {0x330, 0x550}},
        {{0x11, 0x100, 0x11}, {0x77, 0x700, 0x77}},
        // Bits are only added: stray first or last bits without the member bit stay as they are.
        {{0x7, 0x2, 0x4}, {0x7, 0x2, 0x4}},
    };
    for (const Case& c : cases) {
        CBracketingInfo info(MakePart(c.before));
        info.Correct();
        EXPECT_EQ(FlagsOf(info), c.after) << ::testing::PrintToString(c.before);
    }
    CBracketingInfo empty(nullptr);
    empty.Correct();
    EXPECT_TRUE(empty.GetStaffs().empty());
}

TEST_F(BracketingInfoTest, CorrectOfOneKindLeavesTheOtherKinds) {
    CBracketingInfo info(MakePart({0x111, 0x111}));
    info.Correct(bracketing::kBraceGroup, bracketing::kBraceFirst, bracketing::kBraceLast);
    EXPECT_EQ(FlagsOf(info), (Flags{0x131, 0x151}));
}

TEST_F(BracketingInfoTest, ANormalRowInsertedAfterTheLastRowOfAGroupExtendsIt) {
    CBracketingInfo info(MakePart({0x33, 0x55}));
    CStaff* added = NewStaff(0x0);
    info.InsertStaffAfter(1, added);
    EXPECT_EQ(FlagsOf(info), (Flags{0x33, 0x11, 0x55}));
    EXPECT_EQ(info.GetStaffs()[2].m_pStaff, added);
    // The flags went to the working copy only.
    EXPECT_EQ(added->GetBracketing(), 0x0u);
}

TEST_F(BracketingInfoTest, RowsInsertedAfterAnotherTakeItsGroupsOrLeaveThem) {
    struct Case {
        Flags rows;
        int after;
        unsigned added;
        STAFF_TYPE type;
        Flags result;
    } const cases[] = {
        // Inside a group a normal row becomes a member; outside every group it loses all bits.
        {{0x3, 0x5}, 0, 0x0, stNormal, {0x3, 0x1, 0x5}},
        {{0x3, 0x5}, 0, 0x777, stNormal, {0x3, 0x1, 0x5}},
        {{0x0, 0x7}, 0, 0x777, stNormal, {0x0, 0x0, 0x7}},
        // An ossia row after the last row of a barline group becomes a barline group of its own, and keeps out
        // of a brace that ends there (its own member bit stays).
        {{0x3, 0x5}, 1, 0x0, stOssiaBottom, {0x3, 0x5, 0x7}},
        {{0x33, 0x55}, 1, 0x10, stOssiaBottom, {0x33, 0x55, 0x17}},
        {{0x33, 0x55}, 1, 0x0, stOssiaTop, {0x33, 0x55, 0x7}},
        // Inside groups an ossia row becomes a plain member.
        {{0x33, 0x55}, 0, 0x0, stOssiaBottom, {0x33, 0x11, 0x55}},
        {{0x333, 0x555}, 0, 0x777, stOssiaBottom, {0x333, 0x111, 0x555}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.result));
        CBracketingInfo info(MakePart(c.rows));
        info.InsertStaffAfter(c.after, NewStaff(c.added, c.type));
        EXPECT_EQ(FlagsOf(info), c.result);
    }
}

TEST_F(BracketingInfoTest, RowsInsertedBeforeAnotherMirrorTheRulesWithTheFirstRow) {
    struct Case {
        Flags rows;
        int before; // the index at which the neighbour stands after the insertion
        unsigned added;
        STAFF_TYPE type;
        Flags result;
    } const cases[] = {
        // Before the first row of a group a normal row takes over its first bit.
        {{0x33, 0x55}, 1, 0x0, stNormal, {0x33, 0x11, 0x55}},
        {{0x3, 0x5}, 2, 0x0, stNormal, {0x3, 0x1, 0x5}},
        {{0x7, 0x0}, 2, 0x7, stNormal, {0x7, 0x0, 0x0}},
        // An ossia row before a first row: a barline group of its own, out of the brace.
        {{0x33, 0x55}, 1, 0x0, stOssiaTop, {0x7, 0x33, 0x55}},
        {{0x33, 0x55}, 2, 0x0, stOssiaTop, {0x33, 0x11, 0x55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.result));
        CBracketingInfo info(MakePart(c.rows));
        CStaff* added = NewStaff(c.added, c.type);
        info.InsertStaffBefore(c.before, added);
        EXPECT_EQ(FlagsOf(info), c.result);
        EXPECT_EQ(info.GetStaffs()[static_cast<size_t>(c.before - 1)].m_pStaff, added);
    }
}

TEST_F(BracketingInfoTest, InsertStaffJoinsTheNeighbourOnTheSideOfTheReference) {
    CPart* part = MakePart({0x33, 0x55});
    CStaff* top = part->GetSystemManager()->GetStaffRef(0);
    CStaff* bottom = part->GetSystemManager()->GetStaffRef(1);

    // The reference stands above the new row's place: the row above is the neighbour.
    CBracketingInfo below(part);
    below.InsertStaff(2, NewStaff(0x0), bottom);
    EXPECT_EQ(FlagsOf(below), (Flags{0x33, 0x11, 0x55}));

    // The reference stands at or below the place: the row below is the neighbour.
    CBracketingInfo above(part);
    above.InsertStaff(0, NewStaff(0x0), top);
    EXPECT_EQ(FlagsOf(above), (Flags{0x33, 0x11, 0x55}));

    // Without a reference, or without the neighbour on that side, the row keeps its own flags.
    CBracketingInfo plain(part);
    plain.InsertStaff(1, NewStaff(0x700), nullptr);
    EXPECT_EQ(FlagsOf(plain), (Flags{0x33, 0x700, 0x55}));
    // A reference below the end asks for a row below the last one, which is missing.
    CStaff* lower = NewStaff(0x0);
    lower->SetIndex(5);
    CBracketingInfo alone(part);
    alone.InsertStaff(2, NewStaff(0x700), lower);
    EXPECT_EQ(FlagsOf(alone), (Flags{0x33, 0x55, 0x700}));
}

TEST_F(BracketingInfoTest, ConnectingARowToItsNeighbourJoinsOneKindOfGroup) {
    using namespace bracketing;
    // To the next row: a normal row before a first row takes the first bit over.
    CBracketingInfo next(MakePart({0x0, 0x33, 0x55}));
    next.ConnectStaffToNext(0, kBarlineGroup, kBarlineFirst, kBarlineLast);
    EXPECT_EQ(FlagsOf(next), (Flags{0x3, 0x31, 0x55}));
    next.ConnectStaffToNext(0, kBraceGroup, kBraceFirst, kBraceLast);
    EXPECT_EQ(FlagsOf(next), (Flags{0x33, 0x11, 0x55}));

    // To the previous row: the last bit moves down.
    CBracketingInfo prev(MakePart({0x33, 0x55, 0x0}));
    prev.ConnectStaffToPrev(2, kBarlineGroup, kBarlineFirst, kBarlineLast);
    EXPECT_EQ(FlagsOf(prev), (Flags{0x33, 0x51, 0x5}));

    // A neighbour outside any group of the kind takes the row out of it.
    CBracketingInfo out(MakePart({0x7, 0x0}));
    out.ConnectStaffToNext(0, kBarlineGroup, kBarlineFirst, kBarlineLast);
    EXPECT_EQ(FlagsOf(out), (Flags{0x0, 0x0}));
}

TEST_F(BracketingInfoTest, AnOssiaRowConnectedBeforeAFirstRowStaysOutOfTheGroup) {
    using namespace bracketing;
    CPart* part = MakePart({0x0, 0x33, 0x55});
    part->GetSystemManager()->GetStaffRef(0)->SetStaffType(stOssiaTop);
    CBracketingInfo info(part);
    info.ConnectStaffToNext(0, kBarlineGroup, kBarlineFirst, kBarlineLast);
    info.ConnectStaffToNext(0, kBraceGroup, kBraceFirst, kBraceLast);
    // A barline group of its own; the brace keeps its first row.
    EXPECT_EQ(FlagsOf(info), (Flags{0x7, 0x33, 0x55}));
}

TEST_F(BracketingInfoTest, IndexesOutsideTheEntriesChangeNothing) {
    using namespace bracketing;
    CBracketingInfo info(MakePart({0x3, 0x5}));
    info.InsertStaffAtPos(-1, NewStaff(0));
    info.InsertStaffAtPos(3, NewStaff(0));
    info.InsertStaffAfter(-1, NewStaff(0));
    info.InsertStaffAfter(2, NewStaff(0));
    info.InsertStaffBefore(0, NewStaff(0));
    info.InsertStaffBefore(3, NewStaff(0));
    info.InsertStaff(-1, NewStaff(0), nullptr);
    info.InsertStaff(3, NewStaff(0), nullptr);
    info.ConnectStaffToNext(1, kBarlineGroup, kBarlineFirst, kBarlineLast);
    info.ConnectStaffToNext(-1, kBarlineGroup, kBarlineFirst, kBarlineLast);
    info.ConnectStaffToPrev(0, kBarlineGroup, kBarlineFirst, kBarlineLast);
    info.ConnectStaffToPrev(2, kBarlineGroup, kBarlineFirst, kBarlineLast);
    EXPECT_EQ(FlagsOf(info), (Flags{0x3, 0x5}));

    // At the end of the entries a row can still be appended.
    info.InsertStaffAtPos(2, NewStaff(0x7));
    EXPECT_EQ(FlagsOf(info), (Flags{0x3, 0x5, 0x7}));
}

TEST_F(BracketingInfoTest, PartNameIsTheNameTheRowShows) {
    CPart* part = MakePart({0x7, 0x7, 0x7, 0x7});
    CSystemManager* manager = part->GetSystemManager();
    CVoices& voices = m_doc.m_score.GetVoices();
    voices.RemoveAllVoices();
    ASSERT_EQ(voices.AddVoice(), 0);
    std::strcpy(voices.GetVoice(0).name, "Violin I");
    manager->GetStaffRef(1)->SetNameDirect(CString("Solo"));
    manager->GetStaffRef(2)->SetStaffType(stOssiaTop);
    manager->GetStaffRef(3)->SetStaffType(stOssiaBottom);

    CBracketingInfo info(part);
    EXPECT_EQ(info.GetPartName(0), CString("Violin I")); // the voice table's name
    EXPECT_EQ(info.GetPartName(1), CString("Solo"));     // its own name
    EXPECT_EQ(info.GetPartName(2), CString("Ossia (top)"));
    EXPECT_EQ(info.GetPartName(3), CString("Ossia (bottom)"));
    EXPECT_EQ(info.GetPartName(4), CString());
    EXPECT_EQ(info.GetPartName(-1), CString());

    // A row whose voice index the table does not hold names nothing.
    voices.RemoveAllVoices();
    EXPECT_EQ(info.GetPartName(0), CString());

    SetStringTableLanguage(EStringLanguage::German);
    EXPECT_EQ(info.GetPartName(2), CString("Ossia (oben)"));
    SetStringTableLanguage(EStringLanguage::English);
}

// --- writing the working copy back ---

TEST_F(BracketingInfoTest, SetBracketingWritesTheChangedRowsAsOneUndoableStep) {
    CPart* part = MakePart({0x7, 0x7, 0x7});
    CBracketingInfo info(part);
    info.GetStaffs()[0].m_nFlags = 0x3;
    info.GetStaffs()[2].m_nFlags = 0x5;
    info.GetStaffs()[1].m_nFlags = 0x1;
    info.GetStaffs()[1].m_nFlags = 0x7; // changed back: this row is left alone

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(m_doc, [&](CScoreOperator& op) { info.SetBracketing(&op); }));
    const Flags rows = {part->GetSystemManager()->GetStaffRef(0)->GetBracketing(),
                        part->GetSystemManager()->GetStaffRef(1)->GetBracketing(),
                        part->GetSystemManager()->GetStaffRef(2)->GetBracketing()};
    EXPECT_EQ(rows, (Flags{0x3, 0x7, 0x5}));
}

TEST_F(BracketingInfoTest, SetBracketingWithoutChangesRecordsNothing) {
    CPart* part = MakePart({0x33, 0x55});
    CBracketingInfo info(part);
    info.SetBracketing(&m_doc.m_operator);
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(part->GetSystemManager()->GetStaffRef(0)->GetBracketing(), 0x33u);

    // Without a recording operator the rows change at once.
    info.GetStaffs()[1].m_nFlags = 0x11;
    info.SetBracketing(nullptr);
    EXPECT_EQ(part->GetSystemManager()->GetStaffRef(1)->GetBracketing(), 0x11u);
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 0);
}

} // namespace
} // namespace nv
