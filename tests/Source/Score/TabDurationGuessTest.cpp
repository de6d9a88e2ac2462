/*
 * Checks how CGuessTABDuration gives note values to stems entered without rhythm, judging by where
 * their events stand in the measure. It first picks a target length from the bar's measures and
 * time signature, then builds a table of note values as shares of that target, turns the events
 * into percent positions, searches for the values that fit them and writes the best fit to the
 * stems. CalculateForMeasure runs the whole chain; the last tests call the steps one by one, in
 * that order, because each leaves its result in the object for the next. CTestBar supplies the
 * bars.
 */
#include "Source/Score/TabDurationGuess.h"

#include "Source/Score/Measure.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/MeasureTestUtil.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace nv {
namespace tab_duration_guess_test {
namespace {

using nvtest::CTestStem;

// A quarter is 43008 units, so an eighth is 21504, a whole note 172032 and three quarters 129024,
// the numbers expected below.
constexpr unsigned kQuarter = scoretime::kQuarter;

// One bar of a few rows; the bar owns its measures.
class CTestBar {
public:
    // The bar starts with no measures, so that AddMeasure can append at the index equal to the
    // current count.
    CTestBar() : m_Bar(1, 0, nullptr, 0) {}

    CMeasure* AddMeasure(unsigned filledTime, bool visible = true) {
        auto* measure = new CMeasure(m_nNextID++);
        measure->SetFilledTime(filledTime);
        measure->SetVisibleDirect(visible);
        m_Bar.SetMeasure(static_cast<size_t>(m_Bar.GetNumOfMeasures()), measure);
        return measure;
    }

    void SetTimeSignature(int num, int denom) {
        auto* signature = new CTimeSignatureChunk(m_nNextID++); // goes with its last bar
        signature->Set(num, denom, true);
        signature->AssociateToSystem(&m_Bar, false);
    }

    // A vertical event at a logical position, with a stem in slot 0 unless told otherwise; answers the stem.
    CTestStem* AddEvent(CMeasure* measure, int position, bool stem = true) {
        auto* event = new CVerticalEventChunk(m_nNextID++);
        event->SetLogicalPos(position);
        event->InsertSelfToMeasure(measure);
        // Entered without rhythm: every stem starts as a 128th. An event without a stem in slot 0 holds one in
        // slot 1.
        auto* chunk = new CTestStem(m_nNextID++, ENF_DURATION_128TH);
        // The voice decides which slot the stem lands in, so it is set before the stem is
        // inserted.
        chunk->SetVoice(stem ? 0 : 1);
        EXPECT_TRUE(chunk->InsertSelfToVE(event));
        EXPECT_EQ(event->GetStem(0) != nullptr, stem);
        // Null marks an event whose slot 0 is empty; callers use it to skip the checks on that
        // stem.
        return stem ? chunk : nullptr;
    }

    CSystem& Bar() { return m_Bar; }

private:
    CSystem m_Bar;
    // Measures, signatures, events and stems draw from this one counter, which starts well above
    // the bar's own ID of 1, so no ID repeats within a bar.
    unsigned m_nNextID = 100;
};

TEST(TabDurationGuessTest, TargetIsTheMostCommonLengthOfTheOtherStaves) {
    struct Case {
        const char* name;
        std::vector<std::pair<unsigned, bool>> measures; // filled time, shown
        int num;                                         // 0: no time signature
        int denom;
        unsigned target;
    };
    // Each shown measure gives one vote to its rounded length, and the time signature adds one for
    // its own. With 2 and 3 quarters in 3/4 the votes are 1 and 2, so 129024 wins; with two staves
    // of 3 quarters in 4/4 they are 2 against 1, and the staves win.
    const Case cases[] = {
        {"3/4 worth of notes and no time signature", {{3 * kQuarter, true}, {3 * kQuarter, true}}, 0, 0, 129024},
        {"nothing tells: a whole note", {}, 0, 0, 172032},
        {"only empty measures: a whole note", {{0, true}, {0, true}}, 0, 0, 172032},
        {"the time signature alone", {{0, true}}, 6, 8, 129024},
        {"the time signature counts once more and wins a tie it joins",
         {{2 * kQuarter, true}, {3 * kQuarter, true}},
         3,
         4,
         129024},
        {"the earliest length wins a tie", {{2 * kQuarter, true}, {3 * kQuarter, true}}, 0, 0, 2 * kQuarter},
        {"two staves outvote the time signature", {{3 * kQuarter, true}, {3 * kQuarter, true}}, 4, 4, 129024},
        {"hidden measures do not count", {{3 * kQuarter, false}, {2 * kQuarter, true}}, 0, 0, 2 * kQuarter},
        {"lengths round to the nearest eighth, halfway up",
         {{3 * kQuarter - 10752, true}, {3 * kQuarter + 10751, true}},
         0,
         0,
         129024},
        // A length below a sixteenth rounds to nothing and is never the length to fill.
        {"a length that rounds to nothing is left out", {{100, true}, {100, true}}, 0, 0, 172032},
        {"a length that rounds to nothing leaves the time signature",
         {{10751, true}, {10751, true}},
         2,
         4,
         2 * kQuarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestBar bar;
        for (const auto& [filled, shown] : c.measures)
            bar.AddMeasure(filled, shown);
        if (c.num)
            bar.SetTimeSignature(c.num, c.denom);
        CGuessTABDuration guess;
        EXPECT_EQ(guess.CalcDestMeasureDuration(&bar.Bar()), c.target);
    }
    // Without a bar there is nothing to count, and the whole note stands.
    CGuessTABDuration guess;
    EXPECT_EQ(guess.CalcDestMeasureDuration(nullptr), 172032u);
}

TEST(TabDurationGuessTest, RoundingAndCounting) {
    // Half an eighth, 10752, is the turning point: 10751 drops to 0 and 10752 rises to 21504. The
    // largest value lies past the halfway point too, but the next multiple, 4294972416, does not
    // fit in 32 bits, so the result stays on the multiple below.
    const std::pair<unsigned, unsigned> rounding[] = {
        {0, 0}, {10751, 0}, {10752, 21504}, {21504, 21504}, {32255, 21504}, {32256, 43008}, {0xFFFFFFFFu, 4294950912u}};
    for (const auto& [d, rounded] : rounding)
        EXPECT_EQ(CGuessTABDuration::__RoundDuration(d), rounded) << d;

    CGuessTABDuration::DurationCounts list;
    CGuessTABDuration::__AddDurToList(list, 5);
    CGuessTABDuration::__AddDurToList(list, 7);
    CGuessTABDuration::__AddDurToList(list, 5);
    // A repeated length raises the count of its entry, and entries keep the order in which they
    // first came.
    EXPECT_EQ(list, (CGuessTABDuration::DurationCounts{{5, 2}, {7, 1}}));
}

TEST(TabDurationGuessTest, ValueTableRunsFromTheShortestToTheLongest) {
    CGuessTABDuration guess;
    CTestBar bar;
    bar.SetTimeSignature(4, 4);
    // The measure is empty and casts no vote, so the 4/4 signature alone sets the target that the
    // shares are measured against.
    CMeasure* tab = bar.AddMeasure(0);
    guess.CalculateForMeasure(tab);
    const auto& table = guess.GetValueTable();
    // Nine values from the 128th to the breve, each plain and with one dot, make 18 entries. A
    // dotted value is 1.5 times the plain one and the next value twice, so the order is plain,
    // dotted, next plain.
    ASSERT_EQ(table.size(), 18u);
    EXPECT_EQ(table.front().m_eValue, ENF_DURATION_128TH);
    EXPECT_EQ(table.front().m_nDotted, 0);
    EXPECT_EQ(table[1].m_nDotted, 1);
    EXPECT_EQ(table.back().m_eValue, ENF_DURATION_BREVE);
    EXPECT_EQ(table.back().m_nDuration, 344064u * 3 / 2);
    // 43008 of 172032 is 25 percent. Four values come before the quarter's neighbours at 8 and 9,
    // which puts the quarter at index 10.
    EXPECT_DOUBLE_EQ(table[10].m_dShare, 25.0); // the quarter of a 4/4 measure
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].m_nDuration, table[i].m_nDuration);
}

TEST(TabDurationGuessTest, StemsGetTheValuesThatReachTheNextEvent) {
    // Positions are logical, with 32768 as the end of the measure whatever its time signature;
    // value and dots are what the stem should end up with.
    struct Event {
        int position;
        bool stem;
        ENF_DURATION value;
        int dots;
    };
    struct Case {
        const char* name;
        int num;
        int denom;
        std::vector<Event> events;
    };
    // In the second case the gaps are 12288, 4096 and 16384 of 32768, or 37.5, 12.5 and 50 percent
    // of a whole note. In the third, positions count from 2048 over the remaining 30720, so the
    // stems stand at 33.3 and 66.7 percent; the first gets a half, two thirds of 3/4, which ends
    // where the second begins.
    const Case cases[] = {
        {"four evenly spaced events in 4/4 get four quarters",
         4,
         4,
         {{0, true, ENF_DURATION_QUARTER, 0},
          {8192, true, ENF_DURATION_QUARTER, 0},
          {16384, true, ENF_DURATION_QUARTER, 0},
          {24576, true, ENF_DURATION_QUARTER, 0}}},
        {"dotted quarter and eighth, then a half",
         4,
         4,
         {{0, true, ENF_DURATION_QUARTER, 1},
          {12288, true, ENF_DURATION_EIGHTH, 0},
          {16384, true, ENF_DURATION_HALF, 0}}},
        {"an event with an empty slot 0 is skipped but sets the reference",
         3,
         4,
         {{2048, false, ENF_DURATION_128TH, 0},
          {12288, true, ENF_DURATION_HALF, 0},
          {22528, true, ENF_DURATION_QUARTER, 0}}},
        {"a single event fills the measure", 3, 4, {{0, true, ENF_DURATION_HALF, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestBar bar;
        bar.SetTimeSignature(c.num, c.denom);
        CMeasure* tab = bar.AddMeasure(0);
        std::vector<CTestStem*> stems;
        for (const Event& e : c.events)
            stems.push_back(bar.AddEvent(tab, e.position, e.stem));
        CGuessTABDuration guess;
        guess.CalculateForMeasure(tab);
        for (size_t i = 0; i < c.events.size(); ++i) {
            if (!stems[i])
                continue;
            EXPECT_EQ(stems[i]->GetDuration(), c.events[i].value) << "event " << i;
            EXPECT_EQ(stems[i]->GetDots(), c.events[i].dots) << "event " << i;
        }
    }
}

TEST(TabDurationGuessTest, MeasureWithoutEventsYieldsAnEmptyFitAndChangesNothing) {
    CTestBar bar;
    CMeasure* tab = bar.AddMeasure(0);
    CGuessTABDuration guess;
    guess.CalculateForMeasure(tab);
    // No events still gives one fit, with nothing assigned in it, so applying it touches no stem.
    ASSERT_EQ(guess.GetFits().size(), 1u);
    EXPECT_TRUE(guess.GetFits().front().m_Assignments.empty());
    EXPECT_TRUE(guess.GetStructure().empty());
    guess.CalculateForMeasure(nullptr);
    // A null measure adds no fit: the count stays at one.
    EXPECT_EQ(guess.GetFits().size(), 1u);
}

TEST(TabDurationGuessTest, StructurePositionsCountFromTheFirstEvent) {
    CTestBar bar;
    CMeasure* tab = bar.AddMeasure(0);
    // This event has no stem in slot 0, so it gets no entry, but it still sets the zero point. The
    // rest of the measure is 32768 - 16384 = 16384, which puts 24576 at 8192 / 16384 = 50 percent.
    bar.AddEvent(tab, 16384, false);
    bar.AddEvent(tab, 24576);
    bar.AddEvent(tab, 32768);
    CGuessTABDuration guess;
    guess.GenerateMeasureStructure(tab);
    const auto& structure = guess.GetStructure();
    ASSERT_EQ(structure.size(), 2u);
    EXPECT_DOUBLE_EQ(structure[0].m_dPosition, 50.0);
    EXPECT_DOUBLE_EQ(structure[0].m_dNextPosition, 100.0);
    EXPECT_DOUBLE_EQ(structure[1].m_dPosition, 100.0);
    // The last entry has no event after it, so its next position is the end of the measure, 100.
    EXPECT_DOUBLE_EQ(structure[1].m_dNextPosition, 100.0);

    // A first event at the very end of the measure divides by 1, not by 0.
    CTestBar end;
    CMeasure* last = end.AddMeasure(0);
    end.AddEvent(last, 32768);
    CGuessTABDuration atEnd;
    atEnd.GenerateMeasureStructure(last);
    ASSERT_EQ(atEnd.GetStructure().size(), 1u);
    EXPECT_DOUBLE_EQ(atEnd.GetStructure()[0].m_dPosition, 0.0);
    EXPECT_DOUBLE_EQ(atEnd.GetStructure()[0].m_dNextPosition, 100.0);
}

TEST(TabDurationGuessTest, ExhaustiveSearchFindsTheExactFitAndBestFitAppliesIt) {
    CTestBar bar;
    bar.SetTimeSignature(4, 4);
    CMeasure* tab = bar.AddMeasure(0);
    CTestStem* first = bar.AddEvent(tab, 0);
    CTestStem* second = bar.AddEvent(tab, 12288);
    CTestStem* third = bar.AddEvent(tab, 16384);
    // The target is a whole note, as a 4/4 bar gives, until a bar sets it.
    CGuessTABDuration guess;
    // The two arguments may be evaluated in either order; the check holds both ways because the
    // starting target and the 4/4 target are equal.
    ASSERT_EQ(guess.CalcDestMeasureDuration(&bar.Bar()), guess.GetTarget());
    guess.GenerateInfo();
    guess.GenerateMeasureStructure(tab);
    // The search starts from an empty fit at the first entry and adds to the stored fits as it
    // goes, so the table and the structure must be ready before it.
    guess.GenerateFit(CGuessTABDuration::Fit{}, 0, 0.0);
    ASSERT_FALSE(guess.GetFits().empty());
    // The last fit stored is the best one found; each is no worse than those before it.
    for (size_t i = 1; i < guess.GetFits().size(); ++i)
        EXPECT_LE(guess.GetFits()[i].m_dError, guess.GetFits()[i - 1].m_dError);
    // An exact fit exists: dotted quarter, eighth and half take 37.5 + 12.5 + 50 = 100 percent and
    // meet each event.
    EXPECT_DOUBLE_EQ(guess.GetFits().back().m_dError, 0.0);
    guess.ApplyBestFit();
    EXPECT_EQ(first->GetDuration(), ENF_DURATION_QUARTER);
    EXPECT_EQ(first->GetDots(), 1);
    EXPECT_EQ(second->GetDuration(), ENF_DURATION_EIGHTH);
    EXPECT_EQ(second->GetDots(), 0);
    EXPECT_EQ(third->GetDuration(), ENF_DURATION_HALF);
}

} // namespace
} // namespace tab_duration_guess_test
} // namespace nv
