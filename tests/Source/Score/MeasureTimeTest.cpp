/*
 * Drives a measure from voices of known durations to time positions and checks the results that
 * other code reads from them: filled time, error flags, logical and x positions, and event
 * lookups. A test typically builds events through the fixture, runs a placing pass over a measure,
 * a bar or the whole manager, then compares exact integers. Times and logical positions are
 * separate scales: a four-quarter bar spans 172032 time units, while the bar's width is 32768
 * logical units whatever its time signature. Some tests write a time by hand, either to create a
 * fault for the error check or to leave a stale value that shows whether a later pass reached that
 * event.
 */
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/MeasureSemanticsTestUtil.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nv {
namespace measure_time_test {
namespace {

using nvtest::CMeasureFixture;
using nvtest::Times;

// One quarter is 43008 units, as a four-quarter bar is 172032. The literals in the expectations
// are multiples or exact fractions of it: 86016 is a half, 129024 a 3/4 bar and 21504 an eighth.
constexpr int kQuarter = scoretime::kQuarter;
constexpr int kEighth = kQuarter / 2;

// Each event starts where the one before it in the voice ends: 0, 43008, 64512, 86016. The last, a
// half, ends at 86016 + 86016 = 172032, which is both the measure's filled time and the bar's full
// time, so there is no error.
TEST(MeasureTimeTest, VoiceEventsFollowEachOtherAndFillTheBar) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    const auto events = f.Voice(m, {ENF_DURATION_QUARTER, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_HALF});
    m->SetupTimePositions(false);
    EXPECT_EQ(Times(events), (std::vector<int>{0, kQuarter, kQuarter + kEighth, 2 * kQuarter}));
    EXPECT_EQ(m->GetFilledTime(), 172032u);
    EXPECT_FALSE(m->IsError());
    EXPECT_EQ(f.Bar(0)->GetFullTime(), 172032u);
}

TEST(MeasureTimeTest, ShortOrOverlongVoicesAndGapsAreErrors) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    f.Voice(m, {ENF_DURATION_QUARTER, ENF_DURATION_QUARTER, ENF_DURATION_QUARTER});
    m->SetupTimePositions(false);
    EXPECT_TRUE(m->IsError());
    // These two quarters join the three already in the voice, so the total goes from 129024, one
    // quarter short, to 215040, one quarter over. Placing has to run again before the flag
    // describes the longer voice.
    f.Voice(m, {ENF_DURATION_QUARTER, ENF_DURATION_QUARTER});
    m->SetupTimePositions(false);
    EXPECT_TRUE(m->IsError()); // five quarters

    // A hand-placed gap between two events of one voice.
    CMeasureFixture g;
    // The times are written by hand and checked directly, because another placing pass would
    // overwrite them. Inside a voice the join must be exact: a gap of one unit is already an
    // error, although the voice then ends at 172033, well within the tolerance allowed at the end
    // of the bar. The overlap of 50 likewise ends within that tolerance, so the error comes from
    // the join itself.
    CMeasure* n = g.Measure();
    const auto events = g.Voice(n, {ENF_DURATION_HALF, ENF_DURATION_HALF});
    events[1]->SetTimePos(2 * kQuarter + 1);
    EXPECT_TRUE(n->CheckForErrors(nullptr));
    events[1]->SetTimePos(2 * kQuarter - 50);
    EXPECT_TRUE(n->CheckForErrors(nullptr)); // an overlap
    events[1]->SetTimePos(2 * kQuarter);
    EXPECT_FALSE(n->CheckForErrors(nullptr));
}

// A whole rest on its own stands for the full bar, so in 3/4 it fills 129024 units and not the
// 172032 of a whole note. Without this rule a silent 3/4 bar would count as overlong.
TEST(MeasureTimeTest, SingleWholeRestFillsAnyBarAndAdvancesItsVoiceByTheBar) {
    CMeasureFixture f(1, 1, 3, 4);
    CMeasure* m = f.Measure();
    f.Event(m, 16384, f.Rest(ENF_DURATION_WHOLE));
    m->SetupTimePositions(false);
    EXPECT_FALSE(m->IsError());
    EXPECT_EQ(m->GetFilledTime(), 129024u);

    // A following event of that voice starts at the bar's length, not at a whole note's.
    CMeasureFixture g(1, 1, 3, 4);
    CMeasure* n = g.Measure();
    g.Event(n, 100, g.Rest(ENF_DURATION_WHOLE));
    // The stem shares the rest's voice, so its start shows how far the rest moved that voice on.
    CVerticalEventChunk* after = g.Event(n, 30000, g.Stem(ENF_DURATION_QUARTER));
    n->SetupTimePositions(false);
    EXPECT_EQ(after->GetTimePos(), 129024);
}

TEST(MeasureTimeTest, EventsOfLongRestsAreNoAnchor) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    f.Event(m, 100, f.Rest(ENF_DURATION_HALF));
    // The stem goes into slot 1, a voice with nothing before it, so only an anchor could hold it
    // back. The half rest is none, and the stem starts at 0 together with the rest despite its
    // later logical position.
    CVerticalEventChunk* second = f.Event(m, 200, {{1, f.Stem(ENF_DURATION_QUARTER)}});
    m->SetupTimePositions(false);
    EXPECT_EQ(second->GetTimePos(), 0);

    // A quarter rest is an anchor: a new voice after it waits for its end.
    CMeasureFixture g;
    CMeasure* n = g.Measure();
    g.Event(n, 100, g.Rest(ENF_DURATION_QUARTER));
    CVerticalEventChunk* late = g.Event(n, 200, {{1, g.Stem(ENF_DURATION_QUARTER)}});
    n->SetupTimePositions(false);
    EXPECT_EQ(late->GetTimePos(), kQuarter);
}

// Two rules meet here. An event waits for the latest end among the voices it continues, and it
// also may not start before the earliest end in the anchor event. With ends at 43008 and 86016 in
// the first event, a fresh voice starts at 43008, while an event continuing both voices starts at
// 86016.
TEST(MeasureTimeTest, EventStartsAtItsLatestVoiceAndNoEarlierThanTheAnchorsFirstEnd) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    CVerticalEventChunk* a = f.Event(m, 100, {{0, f.Stem(ENF_DURATION_QUARTER)}, {1, f.Stem(ENF_DURATION_HALF)}});
    // A voice of its own that has not started yet: kept behind the anchor's earliest end.
    CVerticalEventChunk* b = f.Event(m, 200, {{2, f.Stem(ENF_DURATION_EIGHTH)}});
    // Slot 0 has ended at a quarter, slot 1 only at a half: the event waits for slot 1.
    CVerticalEventChunk* c = f.Event(m, 300, {{0, f.Stem(ENF_DURATION_QUARTER)}, {1, f.Stem(ENF_DURATION_QUARTER)}});
    m->SetupTimePositions(false);
    EXPECT_EQ(a->GetTimePos(), 0);
    EXPECT_EQ(b->GetTimePos(), kQuarter);
    EXPECT_EQ(c->GetTimePos(), 2 * kQuarter);
}

// Each beamed eighth takes 7168 units, a third of its written 21504, so three of them push the
// main note back by 21504. The following event still starts at 43008: the graces shorten the main
// note and leave the rest of the bar where it was.
TEST(MeasureTimeTest, BeamedAppoggiaturasTakeTheirTimeFromTheMainNote) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    std::vector<CVerticalEventChunk*> graces;
    auto* beam = new CBeamChunkData(f.generator.GetNewID());
    beam->InsertSelf(f.Row(0));
    for (int i = 0; i < 3; ++i) {
        CDurationChunk* stem = f.Stem(ENF_DURATION_EIGHTH);
        graces.push_back(f.Event(m, 100 + i, stem, GRACE_APPOGGIATURA));
        beam->AssociateDirect(stem);
    }
    CVerticalEventChunk* main = f.Event(m, 200, f.Stem(ENF_DURATION_QUARTER));
    CVerticalEventChunk* next = f.Event(m, 300, f.Stem(ENF_DURATION_QUARTER));
    m->SetupTimePositions(false);
    EXPECT_EQ(Times(graces), (std::vector<int>{0, 7168, 14336}));
    EXPECT_EQ(main->GetTimePos(), 21504);
    EXPECT_EQ(main->GetGraceTime(), 21504);
    EXPECT_EQ(next->GetTimePos(), kQuarter);
    // The chunk can still report the start it would have without graces, here 21504 - 21504 = 0.
    EXPECT_EQ(main->GetStem(0)->GetTimePosNoGrace(), 0);
    // The main note sounds what the graces left of it.
    EXPECT_EQ(main->GetMaxTimeDur(false), kQuarter - 21504);
    // Placing must be repeatable. If the grace shift of the first pass were added again, the main
    // note would land at 43008, on top of the next event.
    m->SetupTimePositions(false);
    EXPECT_EQ(main->GetTimePos(), 21504) << "a second pass starts from fresh grace data";
}

// The two grace kinds take their time from opposite sides. An appoggiatura starts on the beat and
// delays the main note, while an acciaccatura ends on the beat and takes its time from what came
// before, unless the bar's start leaves no room there.
TEST(MeasureTimeTest, UnbeamedAppoggiaturaAndAcciaccaturas) {
    struct Case {
        const char* name;
        GraceType grace;
        bool mainAtStart; // the main note at time 0 (else after a quarter)
        int graceTime;
        int mainTime;
        int mainGraceShift;
    };
    // With a quarter in front, the beat is at 43008. The appoggiatura starts there and moves the
    // main note to 43008 + 7168 = 50176. The acciaccatura starts at 43008 - 8601 = 34407 and
    // leaves the main note unshifted. At the bar's start it would need a negative time, so it sits
    // at 0 and the main note moves to 8601.
    const Case cases[] = {
        {"appoggiatura", GRACE_APPOGGIATURA, false, kQuarter, kQuarter + 7168, 7168},
        // 21504 x 6 / 15 = 8601.6, truncated.
        {"acciaccatura", GRACE_ACCIACCATURA, false, kQuarter - 8601, kQuarter, 0},
        {"acciaccatura at the bar's start", GRACE_ACCIACCATURA, true, 0, 8601, 8601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMeasureFixture f;
        CMeasure* m = f.Measure();
        if (!c.mainAtStart)
            f.Event(m, 100, f.Stem(ENF_DURATION_QUARTER));
        CVerticalEventChunk* grace = f.Event(m, 200, f.Stem(ENF_DURATION_EIGHTH), c.grace);
        CVerticalEventChunk* main = f.Event(m, 300, f.Stem(ENF_DURATION_QUARTER));
        m->SetupTimePositions(false);
        EXPECT_EQ(grace->GetTimePos(), c.graceTime);
        EXPECT_EQ(main->GetTimePos(), c.mainTime);
        EXPECT_EQ(main->GetGraceTime(), c.mainGraceShift);
    }
}

TEST(MeasureTimeTest, GracePassCanBeSkippedAndRunAlone) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    CVerticalEventChunk* grace = f.Event(m, 100, f.Stem(ENF_DURATION_EIGHTH), GRACE_APPOGGIATURA);
    CVerticalEventChunk* main = f.Event(m, 200, f.Stem(ENF_DURATION_QUARTER));
    // An arbitrary mark: if it survives the next call, the skipped pass did not touch the grace
    // event.
    grace->SetTimePos(12345);
    // With true, main events are placed as if there were no graces, so the main note gets 0. The
    // separate grace pass then builds on those times, giving the grace 0 and moving the main note
    // by 7168.
    m->SetupTimePositions(true);
    EXPECT_EQ(grace->GetTimePos(), 12345);
    EXPECT_EQ(main->GetTimePos(), 0);
    m->SetupGraceNotesTimePositions();
    EXPECT_EQ(grace->GetTimePos(), 0);
    EXPECT_EQ(main->GetTimePos(), 7168);
    m->ResetGraceNotesTimePositions();
    EXPECT_EQ(main->GetGraceTime(), 0);
    // A grace event with no main event after it stays unplaced.
    CVerticalEventChunk* trailing = f.Event(m, 300, f.Stem(ENF_DURATION_EIGHTH), GRACE_ACCIACCATURA);
    // The trailing grace has no main note to take a time from, and gets -1 instead of a position.
    // Code that reads times after placing has to expect this value.
    m->SetupTimePositions(false);
    EXPECT_EQ(trailing->GetTimePos(), -1);
}

// The tolerance is inclusive: ending 50 units short passes, 51 does not. What happens beyond it
// depends on the bar: one locked to its time signature reports an error, while an unlocked one
// reports no error but sets the overflow flag, leaving the caller to judge the bar as a whole.
TEST(MeasureTimeTest, VoiceEndIsCheckedWithinFiftyUnitsOfTheBar) {
    struct Case {
        int shortBy;
        bool locked;
        bool error;
        bool overflow;
    };
    const Case cases[] = {
        {50, true, false, false},
        {51, true, true, false},
        {50, false, false, false},
        {51, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shortBy << (c.locked ? " locked" : " unlocked"));
        CMeasureFixture f(2, 1);
        f.Bar(0)->SetFavouriteSystemParamDirect(CSystem::spLockToTimeSignature, c.locked ? 1 : 0);
        // The whole note in the upper row gives the bar a full time of 172032, the length against
        // which the lower row is measured.
        f.Voice(f.Measure(0, 0), {ENF_DURATION_WHOLE});
        f.Measure(0, 0)->SetupTimePositions(false);
        CMeasure* m = f.Measure(0, 1);
        CVerticalEventChunk* ve = f.Event(m, 100, f.Stem(ENF_DURATION_QUARTER));
        // The quarter is placed so that its end misses the bar's end by exactly the tested amount:
        // for 50 it starts at 128974 and ends at 171982. Nothing precedes it in its voice, and the
        // rows without an error show that an empty stretch before a voice's first event is not
        // itself a gap error.
        ve->SetTimePos(172032 - kQuarter - c.shortBy);
        // Starts as true so that an expected false proves that the check writes the flag in that
        // case too.
        bool overflow = true;
        EXPECT_EQ(m->CheckForErrors(&overflow), c.error);
        EXPECT_EQ(overflow, c.overflow);
    }
}

// An unlocked bar grows to its longest row: 172032 + 43008 = 215040. The second row fills only
// 86016 of that, and the fault is put on both measures, since neither row can be singled out as
// the wrong one.
TEST(MeasureTimeTest, ShortMeasureOfAnUnlockedBarMarksTheWholeBar) {
    CMeasureFixture f(2, 1);
    f.Bar(0)->SetFavouriteSystemParamDirect(CSystem::spLockToTimeSignature, 0);
    f.Voice(f.Measure(0, 0), {ENF_DURATION_WHOLE, ENF_DURATION_QUARTER});
    f.Voice(f.Measure(0, 1), {ENF_DURATION_HALF});
    f.manager->SetupTimePositions();
    EXPECT_EQ(f.Bar(0)->GetFullTime(), 172032u + kQuarter);
    EXPECT_TRUE(f.Measure(0, 0)->IsError());
    EXPECT_TRUE(f.Measure(0, 1)->IsError());
    // A row under a faulty one is faulty without a check of its own.
    EXPECT_TRUE(f.Bar(0)->HasErrorsOver(1));
    // Nothing lies above the first row, so the answer is false even though that row is itself
    // marked.
    EXPECT_FALSE(f.Bar(0)->HasErrorsOver(0));
}

// A conversion writes the rows one after another: inside its batch a measure whose voices change is placed alone,
// and when the batch ends every bar is placed whole, to what placing the bar at once gives.
TEST(MeasureTimeTest, BatchedBarTimesPlaceTheChangedMeasureAloneAndEveryBarWholeAtTheEnd) {
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "at once");
        CMeasureFixture f(2, 2);
        f.Bar(0)->SetFavouriteSystemParamDirect(CSystem::spLockToTimeSignature, 0);
        const auto changed = f.Voice(f.Measure(0, 0), {ENF_DURATION_HALF, ENF_DURATION_HALF});
        const auto below = f.Voice(f.Measure(0, 1), {ENF_DURATION_HALF, ENF_DURATION_QUARTER});
        const auto nextBar = f.Voice(f.Measure(1, 1), {ENF_DURATION_HALF, ENF_DURATION_HALF});
        // Stale times in a second row and in a second bar show how far each placing reaches: the
        // measure alone, its whole bar, or every bar.
        below[1]->SetTimePos(12345);
        nextBar[1]->SetTimePos(12345);
        // Held in an optional so that the batch can be ended in mid-test by reset; in the
        // unbatched run it stays empty and that reset does nothing.
        std::optional<CSystemManager::CBatchedBarTimes> batch;
        if (batched)
            batch.emplace(f.manager);
        EXPECT_EQ(f.manager->AreBarTimesBatched(), batched);

        // Without a batch this places the whole of the first bar, so the row below moves from
        // 12345 to 86016 and its missing quarter is noticed. In a batch that row keeps its stale
        // time and is not yet marked. The second bar is untouched either way.
        RecomputeTimes(f.Measure(0, 0));
        EXPECT_EQ(Times(changed), (std::vector<int>{0, 2 * kQuarter}));
        EXPECT_EQ(f.Bar(0)->GetFullTime(), 172032u);
        EXPECT_EQ(Times(below), (std::vector<int>{0, batched ? 12345 : 2 * kQuarter}));
        EXPECT_EQ(f.Measure(0, 1)->IsError(), !batched); // three quarters under four
        EXPECT_EQ(nextBar[1]->GetTimePos(), 12345);

        batch.reset();
        EXPECT_FALSE(f.manager->AreBarTimesBatched());
        EXPECT_EQ(Times(below), (std::vector<int>{0, 2 * kQuarter}));
        // The short row marks the whole unlocked bar.
        EXPECT_TRUE(f.Measure(0, 1)->IsError());
        EXPECT_TRUE(f.Measure(0, 0)->IsError());
        // The end of the batch reaches bars in which nothing was recomputed. Without a batch no
        // call was made for this bar, so it still holds the stale time.
        EXPECT_EQ(nextBar[1]->GetTimePos(), batched ? 2 * kQuarter : 12345);
    }
}

// A batch ended for the spacing leaves the bars as its moves left them, and the spacing's placing of each bar
// then gives what the end of the batch gives.
TEST(MeasureTimeTest, BarTimesEndedForSpacingWaitForTheBarsToBePlaced) {
    for (const bool forSpacing : {false, true}) {
        SCOPED_TRACE(forSpacing ? "ended for the spacing" : "ended");
        CMeasureFixture f(2, 2);
        f.Bar(0)->SetFavouriteSystemParamDirect(CSystem::spLockToTimeSignature, 0);
        f.Voice(f.Measure(0, 0), {ENF_DURATION_HALF, ENF_DURATION_HALF});
        const auto below = f.Voice(f.Measure(0, 1), {ENF_DURATION_HALF, ENF_DURATION_QUARTER});
        below[1]->SetTimePos(12345);
        std::optional<CSystemManager::CBatchedBarTimes> batch(std::in_place, f.manager);
        RecomputeTimes(f.Measure(0, 0));
        // Ending for the spacing closes the batch without placing the bars, and the later
        // destruction does not make up for it. The caller then has to place each bar itself; until
        // that happens, times such as the 12345 here stay stale.
        if (forSpacing)
            batch->EndForSpacing();
        batch.reset();
        EXPECT_FALSE(f.manager->AreBarTimesBatched());
        EXPECT_EQ(below[1]->GetTimePos(), forSpacing ? 12345 : 2 * kQuarter);
        f.Bar(0)->SetupTimePositions();
        EXPECT_EQ(Times(below), (std::vector<int>{0, 2 * kQuarter}));
        EXPECT_TRUE(f.Measure(0, 1)->IsError());
        EXPECT_TRUE(f.Measure(0, 0)->IsError());
    }
}

// Batches nest: only the outermost one's end places the bars.
TEST(MeasureTimeTest, OnlyTheOutermostBatchOfBarTimesPlacesTheBars) {
    CMeasureFixture f(1, 1);
    const auto events = f.Voice(f.Measure(0, 0), {ENF_DURATION_HALF, ENF_DURATION_HALF});
    events[1]->SetTimePos(12345);
    std::optional<CSystemManager::CBatchedBarTimes> outer(std::in_place, f.manager);
    { CSystemManager::CBatchedBarTimes inner(f.manager); }
    // The inner batch has ended, yet batching is still on and the stale time remains. An early
    // placing here would defeat the outer batch, which may have more rows to write.
    EXPECT_TRUE(f.manager->AreBarTimesBatched());
    EXPECT_EQ(events[1]->GetTimePos(), 12345);
    outer.reset();
    EXPECT_EQ(events[1]->GetTimePos(), 2 * kQuarter);
}

// A lone quarter in a four-quarter bar would normally be an error. Each exemption (repeating the
// last measure, a multi-measure rest, an ossia staff) is taken back before the next is tried, so
// each passes on its own merit, and the final check with none left does fail.
TEST(MeasureTimeTest, MeasuresThatAreNotCheckedAreNeverErrors) {
    CMeasureFixture f(1, 2);
    f.Voice(f.Measure(0), {ENF_DURATION_QUARTER});
    f.Measure(0)->SetRepeatLastMeasureDirect(true);
    EXPECT_FALSE(f.Measure(0)->CheckForErrors(nullptr));
    f.Measure(0)->SetRepeatLastMeasureDirect(false);
    f.Bar(0)->SetMultiRest(3);
    EXPECT_FALSE(f.Measure(0)->CheckForErrors(nullptr));
    f.Bar(0)->SetMultiRest(0);
    f.Row(0)->SetStaffType(stOssiaTop);
    EXPECT_FALSE(f.Measure(0)->CheckForErrors(nullptr));
    f.Row(0)->SetStaffType(stNormal);
    EXPECT_TRUE(f.Measure(0)->CheckForErrors(nullptr));
    // A measure that belongs to no bar has no length to be compared with, and the check must cope
    // with that.
    CMeasure loose(999);
    EXPECT_FALSE(loose.CheckForErrors(nullptr));
}

// Without a signature the bar still counts as 172032 wide, but that width is a default and not a
// limit: the breve rest keeps its full 2 x 172032 = 344064 units.
TEST(MeasureTimeTest, MeasureWithoutTimeSignatureHasAWholeNoteBar) {
    CMeasureFixture f;
    f.timeSignature->DeassociateFromSystem(f.Bar(0), true);
    f.timeSignature = nullptr;
    CMeasure* m = f.Measure();
    EXPECT_EQ(m->GetTimeWidth(), 172032);
    // No bar length limits a long rest.
    f.Event(m, 100, f.Rest(ENF_DURATION_BREVE));
    m->SetupTimePositions(false);
    EXPECT_EQ(m->GetFilledTime(), 344064u);
}

// The direct conversions scale by the bar's length alone and ignore where events stand. Negative
// input is scaled and not clamped: -43008 is a quarter of the bar, giving -8192. In 3/8 the bar is
// 64512 long, so time 1000 becomes 507.9, truncated to 507.
TEST(MeasureTimeTest, DirectConversions) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    EXPECT_EQ(m->GetLogPosForTimePosDirect(172032), 32768);
    EXPECT_EQ(m->GetTimePosForLogPosDirect(16384), 86016);
    EXPECT_EQ(m->GetLogPosForTimePosDirect(-43008), -8192);
    CMeasureFixture g(1, 1, 3, 8);
    EXPECT_EQ(g.Measure()->GetTimeWidth(), 64512);
    EXPECT_EQ(g.Measure()->GetLogPosForTimePosDirect(1000), 1000 * 32768 / 64512);
    EXPECT_EQ(g.Measure()->GetTimePosForLogPosDirect(32768), 64512);
}

TEST(MeasureTimeTest, LogicalPositionOfATimeIsInterpolatedBetweenEvents) {
    // The expected values for the empty bar are computed in long long because 129024 x 32768 is
    // about 4.2 billion, too large for a 32-bit int. As an example of the truncation, time 12345
    // gives 3135.2 and so 3135.
    CMeasureFixture f(1, 1, 3, 4);
    CMeasure* m = f.Measure();
    // Empty: linear over the bar, truncated.
    for (int t : {0, 1, 12345, 64512, 129024})
        EXPECT_EQ(m->GetLogPosForTimePos(t), static_cast<int>(static_cast<long long>(t) * 32768 / 129024)) << t;

    const auto events = f.Voice(m, {ENF_DURATION_QUARTER, ENF_DURATION_HALF});
    events[0]->SetLogicalPos(4000);
    events[1]->SetLogicalPos(12000);
    m->SortChunks();
    m->SetupTimePositions(false);
    struct Case {
        int time;
        int pos;
    };
    // Once events exist, they bend the scale. Time 10752 lies a quarter of the way from 4000 to
    // 12000, giving 6000. After the last event the bar's end at 32768 serves as the other anchor,
    // so halfway through the final half note gives 12000 + 10384 = 22384.
    const Case cases[] = {
        {0, 4000},                                 // at an event
        {kQuarter / 4, 4000 + 2000},               // a quarter of the way from the first to the second
        {kQuarter, 12000},                         // at the second
        {kQuarter + 86016 / 2, 12000 + 20768 / 2}, // between the last event and the bar's end
        {129024, 32768},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m->GetLogPosForTimePos(c.time), c.pos) << c.time;
}

TEST(MeasureTimeTest, XPositionOfATimeUsesTheEventsBelowAndAtIt) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    EXPECT_EQ(m->GetXPosForTimePos(86016), 16384);
    const auto events = f.Voice(m, {ENF_DURATION_HALF, ENF_DURATION_HALF});
    events[0]->SetLogicalPos(2000);
    events[1]->SetLogicalPos(18000);
    m->SetupTimePositions(false);
    // At time 0 the result is the bar's left edge and not the first event's 2000, unlike the
    // logical lookup, which returns the event's own position. Past that point both interpolate:
    // 43008 is halfway between the two events, giving 10000.
    EXPECT_EQ(m->GetXPosForTimePos(0), 0) << "both anchors at time 0";
    EXPECT_EQ(m->GetXPosForTimePos(43008), 2000 + 16000 / 2);
    EXPECT_EQ(m->GetXPosForTimePos(86016), 18000);
    EXPECT_EQ(m->GetXPosForTimePos(129024), 18000 + (32768 - 18000) / 2);
}

// A position is the event's share of the filled time, scaled to 32768: the last quarter starts at
// 129024 of 172032, three quarters of the way, so it goes to 24576.
TEST(MeasureTimeTest, ArrangeSpreadsEventsInProportionToTheirTimes) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    const auto events = f.Voice(m, {ENF_DURATION_HALF, ENF_DURATION_QUARTER, ENF_DURATION_QUARTER});
    m->ArrangeVerticalEvents();
    std::vector<int> positions;
    for (const CVerticalEventChunk* ve : events)
        positions.push_back(ve->GetLogicalPos());
    EXPECT_EQ(positions, (std::vector<int>{0, 16384, 24576}));
    // An empty measure has nothing to spread (and no division by its filled time of 0).
    CMeasureFixture g;
    g.Measure()->ArrangeVerticalEvents();
    EXPECT_EQ(g.Measure()->GetFilledTime(), 0u);
}

TEST(MeasureTimeTest, FindingEventsByPositionTimeAndNeighbourhood) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    // The grace and its main event share logical position 8000, so position lookups have to choose
    // between them. In time they differ: the grace takes 0 and the main event moves to 8601.
    CVerticalEventChunk* grace = f.Event(m, 8000, f.Stem(ENF_DURATION_EIGHTH), GRACE_ACCIACCATURA);
    CVerticalEventChunk* a = f.Event(m, 8000, f.Stem(ENF_DURATION_HALF));
    CVerticalEventChunk* b = f.Event(m, 20000, f.Stem(ENF_DURATION_HALF));
    m->SetupTimePositions(false);

    // With both flags off, the first event at the position is returned, here the grace; setting
    // either flag gives the main event instead. Positions and times must match exactly, so 8001
    // and 86015 find nothing.
    EXPECT_EQ(m->FindVEforLogical(8000, false, false), grace);
    EXPECT_EQ(m->FindVEforLogical(8000, true, false), a);
    EXPECT_EQ(m->FindVEforLogical(8000, false, true), a);
    EXPECT_EQ(m->FindVEforLogical(8001, false, false), nullptr);
    EXPECT_EQ(m->FindVEforTime(86016, false), b);
    EXPECT_EQ(m->FindVEforTime(86015, false), nullptr);
    EXPECT_EQ(m->FindVEforPercentTime(0.5, false), b);
    EXPECT_EQ(m->FindVEforPercentTime(0.0, true), grace) << "the main event gave its start to the grace note";

    // The last argument picks the side to search: 0 is both, -1 is before and 1 is after. From
    // 15000 the later event is 5000 away and the two at 8000 are 7000 away. A side without events
    // gives null.
    EXPECT_EQ(m->FindClosestVerticalEvent(15000, 0), b);
    EXPECT_EQ(m->FindClosestVerticalEvent(15000, -1), grace) << "ties keep the earlier event";
    EXPECT_EQ(m->FindClosestVerticalEvent(15000, 1), b);
    EXPECT_EQ(m->FindClosestVerticalEvent(25000, 1), nullptr);
    EXPECT_EQ(m->FindClosestVerticalEvent(7000, -1), nullptr);

    // A null argument starts from outside the measure, giving the first main event going forward
    // and the last going back. Graces are stepped over, so the first main event has no predecessor
    // although a grace stands before it.
    EXPECT_EQ(m->GetNextNoGraceVEInMeasure(nullptr), a);
    EXPECT_EQ(m->GetNextNoGraceVEInMeasure(grace), a);
    EXPECT_EQ(m->GetNextNoGraceVEInMeasure(b), nullptr);
    EXPECT_EQ(m->GetPrevNoGraceVEInMeasure(nullptr), b);
    EXPECT_EQ(m->GetPrevNoGraceVEInMeasure(a), nullptr);
    // An event that is not in this measure has no neighbours here, so the result is null, which
    // differs from the first or last event that a null argument gives.
    CVerticalEventChunk stranger(9999);
    EXPECT_EQ(m->GetNextNoGraceVEInMeasure(&stranger), nullptr);
    EXPECT_EQ(m->GetPrevNoGraceVEInMeasure(&stranger), nullptr);
}

// The result is the number of equal parts of a quarter needed to express each duration, and 1 for
// an empty measure. A dotted eighth is 3/4 of a quarter and a 16th is 1/4, so 4 parts serve both.
// A dotted 32nd is 3/16 and raises the result to 16.
TEST(MeasureTimeTest, OptimalDivisionIsTheLeastCommonMultipleOfTheChunks) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    EXPECT_EQ(m->CalculateOptimalDurationDivision(), 1);
    f.Event(m, 100, f.Stem(ENF_DURATION_QUARTER));
    f.Event(m, 200, {{0, f.Stem(ENF_DURATION_EIGHTH, 1)}, {1, f.Rest(ENF_DURATION_16TH)}});
    EXPECT_EQ(m->CalculateOptimalDurationDivision(), 4);
    f.Event(m, 300, f.Stem(ENF_DURATION_32ND, 1));
    EXPECT_EQ(m->CalculateOptimalDurationDivision(), 16);
}

} // namespace
} // namespace measure_time_test
} // namespace nv
