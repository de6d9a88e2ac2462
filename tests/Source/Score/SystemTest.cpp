/*
 * Checks how a bar (CSystem) keeps its measures, layout values, barlines and time signature, and
 * how it lets go of them. The first two tests build a bar on its own; the others take theirs from
 * CPartFixture, which ties rows, bars, barlines and a time signature together under a manager.
 * Neighbouring bars share a barline chunk and several bars share a signature chunk, so the later
 * tests change one bar and then look at what the others still see. A measure is reachable from
 * both its bar and its row, so it has to be taken out of both.
 */
#include "Source/Score/System.h"

#include "Source/IO/ScoreObjectList.h"
#include "tests/Source/Score/StructTestUtil.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

using nvtest::CPartFixture;

TEST(SystemTest, ABarBuiltWithEmptyEntriesAnswersNullForThem) {
    // The second argument sets the number of slots. With a null array the three slots exist but
    // stay empty, so the count is 3 while every lookup gives null.
    CSystem bar(1, 3, nullptr, 0);
    EXPECT_EQ(bar.GetNumOfMeasures(), 3);
    EXPECT_EQ(bar.GetMeasureRef(1), nullptr);
    EXPECT_EQ(bar.GetMeasureRef(3), nullptr);
    EXPECT_EQ(bar.GetFirstVisibleMeasure(), nullptr);
    EXPECT_EQ(bar.GetLastVisibleMeasure(), nullptr);
    EXPECT_TRUE(bar.IsHidden());
    // A null argument must not match an empty slot: the answer is the not-found value, not index
    // 0.
    EXPECT_EQ(bar.FindMeasure(nullptr), unsigned(-1));
    EXPECT_EQ(bar.GetFavouriteWidth(), CSystem::kDefaultWidth);
    EXPECT_EQ(bar.GetCurrentWidth(), CSystem::kDefaultWidth);
    EXPECT_EQ(bar.GetBeginingBarlineNumber(), 0);
    EXPECT_TRUE(bar.LockToTimeSignature());
    EXPECT_EQ(bar.GetBeginningTempo(), 120u);
}

TEST(SystemTest, FavouriteValues) {
    CSystem bar(1);
    // The setter returns the width it stored, which is at least 1, so 0 and -5 both come back as 1
    // and 4000 passes unchanged. The current width follows the favourite one.
    EXPECT_EQ(bar.SetFavouriteWidth(0), 1);
    EXPECT_EQ(bar.GetCurrentWidth(), 1);
    EXPECT_EQ(bar.SetFavouriteWidth(-5), 1);
    EXPECT_EQ(bar.SetFavouriteWidth(4000), 4000);
    EXPECT_EQ(bar.GetCurrentWidth(), 4000);

    // These parameters are stored as given, negative values included. The lock flag is left out
    // because it does not keep the raw number.
    const std::pair<CSystem::system_param, int> params[] = {
        {CSystem::spSystemDistance, 301}, {CSystem::spLeftIdent, -7}, {CSystem::spRightIdent, 12},
        {CSystem::spStaffNamePos, 99},    {CSystem::spTopOffset, 5},
    };
    for (const auto& [param, value] : params) {
        bar.SetFavouriteSystemParamDirect(param, value);
        EXPECT_EQ(bar.GetFavouriteSystemParam(param), value) << param;
    }
    bar.SetFavouriteSystemParamDirect(CSystem::spLockToTimeSignature, 0);
    EXPECT_EQ(bar.GetFavouriteSystemParam(CSystem::spLockToTimeSignature), 0);
    EXPECT_FALSE(bar.LockToTimeSignature());
    // The lock is kept as a yes or no, so 42 reads back as 1.
    bar.SetFavouriteSystemParamDirect(CSystem::spLockToTimeSignature, 42);
    EXPECT_EQ(bar.GetFavouriteSystemParam(CSystem::spLockToTimeSignature), 1);
    // 6 matches no parameter the bar stores: writing it is ignored and reading it gives 0 instead
    // of the 8 just passed.
    const auto unknown = static_cast<CSystem::system_param>(6);
    bar.SetFavouriteSystemParamDirect(unknown, 8);
    EXPECT_EQ(bar.GetFavouriteSystemParam(unknown), 0);
}

TEST(SystemTest, NavigationGoesThroughTheSharedBarlinesOrElseTheManager) {
    // The fixture takes rows first, then bars.
    CPartFixture fixture(3, 3);
    CSystem* first = fixture.Bar(0);
    CSystem* middle = fixture.Bar(1);
    CSystem* last = fixture.Bar(2);
    EXPECT_EQ(first->GetNextSystem(), middle);
    EXPECT_EQ(middle->GetPrevSystem(), first);
    EXPECT_EQ(last->GetNextSystem(), nullptr);
    EXPECT_EQ(first->GetPrevSystem(), nullptr);
    EXPECT_TRUE(first->IsFirst());
    EXPECT_FALSE(middle->IsFirst());
    EXPECT_EQ(last->GetPosition(), 2);
    EXPECT_EQ(middle->GetStaffRef(2), fixture.Row(2));

    // Without its barlines a bar falls back on the manager's order.
    middle->ClearBarline(false, nullptr);
    // The two directions now differ. The middle bar has no end barline, so the manager answers;
    // the last bar still has its begin barline, which is asked instead and has no bar before it.
    EXPECT_EQ(middle->GetNextSystem(), last);
    EXPECT_EQ(last->GetPrevSystem(), nullptr) << "its begin barline no longer knows the bar before it";
    last->ClearBarline(false, nullptr);
    EXPECT_EQ(last->GetNextSystem(), nullptr);

    CMeasure* top = middle->GetMeasureRef(0);
    CMeasure* centre = middle->GetMeasureRef(1);
    CMeasure* bottom = middle->GetMeasureRef(2);
    EXPECT_EQ(middle->GetUpMeasure(centre, false), top);
    EXPECT_EQ(middle->GetUpMeasure(top, true), nullptr);
    EXPECT_EQ(middle->GetDownMeasure(centre, true), bottom);
    EXPECT_EQ(middle->GetDownMeasure(bottom, false), nullptr);
    EXPECT_EQ(middle->GetDownMeasure(first->GetMeasureRef(0), false), nullptr) << "not a measure of this bar";
    EXPECT_EQ(middle->FindMeasure(bottom), 2u);
    EXPECT_EQ(middle->FindMeasureByID(bottom->GetID()), bottom);

    // With row 1 an ossia, the index counts the remaining rows only: 0 is the top measure, 1 the
    // bottom one, and 2 runs past the end.
    fixture.Row(1)->SetStaffType(stOssiaBottom);
    EXPECT_EQ(middle->GetNoOssiaMeasureRef(1), bottom);
    EXPECT_EQ(middle->GetNoOssiaMeasureRef(2), nullptr);
}

TEST(SystemTest, VisibilityCountsAndFullTime) {
    CPartFixture fixture(3, 1);
    CSystem* bar = fixture.Bar(0);
    fixture.Row(2)->SetStaffType(stOssiaBottom);
    EXPECT_EQ(bar->GetUnhiddenMeasuresNum(), 3);
    EXPECT_EQ(bar->GetUnhiddenNoOssiaMeasuresNum(), 2);
    bar->GetMeasureRef(0)->SetVisibleDirect(false);
    // The ossia in row 2 still counts as the last visible measure; only the NoOssia count leaves
    // it out, which is why that falls to 1 here.
    EXPECT_EQ(bar->GetFirstVisibleMeasure(), bar->GetMeasureRef(1));
    EXPECT_EQ(bar->GetLastVisibleMeasure(), bar->GetMeasureRef(2));
    EXPECT_EQ(bar->GetUnhiddenNoOssiaMeasuresNum(), 1);
    bar->GetMeasureRef(1)->SetVisibleDirect(false);
    bar->GetMeasureRef(2)->SetVisibleDirect(false);
    EXPECT_TRUE(bar->IsHidden());
    EXPECT_EQ(bar->GetNumVEs(), 0);

    // All three measures are hidden by now and one is an ossia, yet the full time is the largest
    // filled time of them all: max(100, 300, 200) = 300.
    bar->GetMeasureRef(0)->SetFilledTime(100);
    bar->GetMeasureRef(1)->SetFilledTime(300);
    bar->GetMeasureRef(2)->SetFilledTime(200);
    bar->UpdateFullTime();
    EXPECT_EQ(bar->GetFullTime(), 300u);
}

TEST(SystemTest, CreateAllMeasuresFillsTheRowsThatHaveNone) {
    CPartFixture fixture(2, 2);
    CSystem* bar = fixture.Bar(1);
    CMeasure* kept = bar->GetMeasureRef(0);
    // The bar is indexed by row and the row by bar, so both calls name the same measure. It is
    // deleted only after both have let go of it.
    CMeasure* removed = bar->RemoveMeasureAtPos(1);
    ASSERT_NE(removed, nullptr);
    fixture.Row(1)->RemoveMeasureAtPos(1, true);
    delete removed;
    const unsigned before = fixture.generator.GetCounter();
    bar->CreateAllMeasures();
    CMeasure* created = bar->GetMeasureRef(1);
    ASSERT_NE(created, nullptr);
    // The ID one past the old counter shows that the new measure took the next free number. Row 0
    // already had its measure and keeps the same object.
    EXPECT_EQ(created->GetID(), before + 1);
    EXPECT_EQ(bar->GetMeasureRef(0), kept);
    EXPECT_EQ(fixture.Row(1)->GetMeasureRef(1), created);
    EXPECT_EQ(created->GetStaff(), fixture.Row(1));
    EXPECT_FALSE(created->IsVisible()) << "a measure made for a row starts hidden";
    EXPECT_TRUE(fixture.manager->CheckStructure());
}

TEST(SystemTest, BarlinesGoWhenTheirLastBarLetsGo) {
    CPartFixture fixture(1, 2);
    CSystem* first = fixture.Bar(0);
    CBarlineChunk* shared = first->GetEndBarline();
    CBarlineChunk* replacement = new CBarlineChunk(900, fixture.part.get(), btDouble);

    // The second bar takes another begin barline: the shared one stays, as the first bar's end barline only.
    CScoreObjectList removed;
    fixture.Bar(1)->ChangeBarline(true, nullptr, &removed);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(shared->GetSystemAfter(), nullptr);
    EXPECT_EQ(shared->GetSystemBefore(), first);
    replacement->InsertSelfToSystem(fixture.Bar(1), true);
    EXPECT_EQ(fixture.Bar(1)->GetBeginBarline(), replacement);
    EXPECT_EQ(replacement->GetSystemAfter(), fixture.Bar(1));

    // Inserting a barline where it already stands changes nothing.
    replacement->InsertSelfToSystem(fixture.Bar(1), true);
    EXPECT_EQ(fixture.Bar(1)->GetBeginBarline(), replacement);

    // Letting go of the only bar deletes the barline, after it has gone into the list.
    first->ClearBarline(false, &removed);
    ASSERT_EQ(removed.size(), 1u);
    // The list still holds the address of the deleted barline, so it is only compared here, not
    // followed.
    EXPECT_EQ(removed.front(), shared);
    EXPECT_EQ(first->GetEndBarline(), nullptr);
}

TEST(SystemTest, TheTimeSignatureFollowsItsBarsAndGoesWithTheLast) {
    CPartFixture fixture(1, 3);
    CTimeSignatureChunk* ts = fixture.timeSignature;
    EXPECT_TRUE(fixture.Bar(0)->StartsTimeSignature());
    EXPECT_EQ(ts->GetFirstSystem(), fixture.Bar(0));

    // A new signature from the second bar on: the old one keeps the first bar.
    auto* changed = new CTimeSignatureChunk(800);
    changed->Set(3, 4, true);
    // Bar 2 is added before bar 1, yet the signature lists them in bar order. StartsTimeSignature
    // depends on that order, being true for the first bar in the list only.
    changed->AssociateToSystem(fixture.Bar(2), true);
    changed->AssociateToSystem(fixture.Bar(1), true);
    EXPECT_EQ(ts->GetSystems(), std::vector<CSystem*>{fixture.Bar(0)});
    EXPECT_EQ(changed->GetSystems(), (std::vector<CSystem*>{fixture.Bar(1), fixture.Bar(2)}));
    EXPECT_TRUE(fixture.Bar(1)->StartsTimeSignature());
    EXPECT_FALSE(fixture.Bar(2)->StartsTimeSignature());

    // Moving the first bar to the new signature leaves the old one without bars: it goes.
    changed->AssociateToSystem(fixture.Bar(0), true);
    EXPECT_EQ(fixture.Bar(0)->GetTimeSignature(), changed);
    EXPECT_TRUE(fixture.Bar(0)->StartsTimeSignature());
    EXPECT_EQ(changed->GetSystems().size(), 3u);
}

TEST(SystemTest, DeletingABarLeavesItsNeighbourWhole) {
    CPartFixture fixture(2, 2);
    CSystem* last = fixture.Bar(1);
    CBarlineChunk* shared = last->GetBeginBarline();
    // The manager's slot is emptied first, so that it does not keep a pointer to the deleted bar.
    fixture.manager->SetSystem(1, nullptr);
    // The bar's measures go with it; the rows must not keep pointing at them.
    for (int r = 0; r < 2; ++r)
        fixture.Row(r)->RemoveMeasureAtPos(1, false);
    delete last;
    // Deleting the bar takes it out of the shared barline and the signature; both live on because
    // bar 0 still uses them.
    EXPECT_EQ(shared->GetSystemAfter(), nullptr);
    EXPECT_EQ(fixture.Bar(0)->GetEndBarline(), shared);
    EXPECT_EQ(fixture.Bar(0)->GetNextSystem(), nullptr);
    EXPECT_EQ(fixture.timeSignature->GetSystems(), std::vector<CSystem*>{fixture.Bar(0)});
}

} // namespace
} // namespace nv
