/*
 * Builds small parts whose barlines carry repeats, endings and jump signs, and checks the order in
 * which their bars are then played. CTestPart lays out plain bars and applies one BarlineSpec
 * after another; the part then fills a CPlaybackOrder, which is compared as text such as "A0 B0
 * A1". Damaged, nested and random repeats must still give an order that ends, and the pass masks
 * behind this are also tested alone on CMeasurePlayData. The last tests search an order for a bar
 * and move signs on and off a barline.
 */
#include "Source/Score/PlaybackOrder.h"

#include "Source/Score/BarlineChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace nv {
namespace {

// What one barline carries. Barline k stands between bar k-1 and bar k: barline 0 begins the first bar, and
// barline n ends the last of n bars.
struct BarlineSpec {
    int position;
    BarlineType type = btSingle;
    // The cases set this on the barline that opens a repeat: 3 at barline 0 gives three passes
    // although the closing barline keeps the default, which gives two.
    int repeatCount = CBarlineChunk::kDefaultRepeatCount;
    // A bit mask of the passes that play the ending beginning here: 1 is the first pass, 2 the
    // second, 3 both. With 0 no ending begins at this barline.
    unsigned endings = 0;
    bool endsEnding = false;
    std::vector<RepeatType> jumps = {};
};

// A part of bars A, B, C ... joined by single barlines, which the specs then change.
class CTestPart {
public:
    CTestPart(int bars, const std::vector<BarlineSpec>& specs = {}) : m_Part(m_IDGen.GetNewID()) {
        m_Part.AssignScoreCreateManager(m_IDGen);
        nvtest::LayOutPart(m_Part, m_IDGen, {.rows = 0, .bars = bars, .numerator = 0});
        m_Barlines = nvtest::BarlinesOf(*m_Part.GetSystemManager());
        for (const BarlineSpec& spec : specs)
            Apply(spec);
    }

    // Writes every property, including those the spec leaves at their defaults, while jump signs
    // are added to what the barline already has. A position past the last barline throws from
    // at().
    void Apply(const BarlineSpec& spec) {
        CBarlineChunk* barline = m_Barlines.at(static_cast<size_t>(spec.position));
        barline->SetPropertyDirect(bpType, static_cast<int>(spec.type));
        barline->SetPropertyDirect(bpRepeatCount, spec.repeatCount);
        barline->SetAltRepeatNumDirect(spec.endings);
        barline->SetAltRepeatEndDirect(spec.endsEnding);
        for (RepeatType kind : spec.jumps)
            (new CJumpChunk(m_IDGen.GetNewID(), kind))->InsertSelfToBarline(barline);
    }

    CPart& Part() { return m_Part; }
    CSystem* Bar(int i) { return m_Part.GetSystemManager()->GetSystemRef(static_cast<size_t>(i)); }

    // The order as letters and passes: "A0 B0 A1", made as the rest of the program asks for it.
    std::string Order() {
        CPlaybackOrder order;
        m_Part.SetupPlaybackOrder(order);
        return Describe(order);
    }

    // The letter is the bar and the number counts how often that bar has sounded before, not the
    // pass of the repeat around it: after "A0 B0 C0 A1 B1" a second ending D is still D0. The
    // check inside also fails any case whose entry pairs an index with the wrong system.
    std::string Describe(const CPlaybackOrder& order) {
        std::string text;
        for (int i = 0; i < order.GetSize(); ++i) {
            const PlaybackOrderData& entry = order.GetAt(i);
            EXPECT_EQ(entry.m_pSystem, Bar(entry.m_nSystemIndex));
            if (!text.empty())
                text += ' ';
            text += static_cast<char>('A' + entry.m_nSystemIndex);
            text += std::to_string(entry.m_nPass);
        }
        return text;
    }

private:
    // Must stay declared before m_Part, because members are initialised in this order and the part
    // takes its id from the generator.
    CScoreIdGenerator m_IDGen;
    CPart m_Part;
    std::vector<CBarlineChunk*> m_Barlines; // owned by the bars
};

// A To Coda is passed by at first when a D.C. or D.S. al Coda is still to come, but is taken at
// once in the cases without one. Missing targets differ: a D.S. al Fine without a Segno or a To
// Coda without a Coda ends the run, while a D.C. al Coda without a Coda is ignored and playing
// goes on.
TEST(PlaybackOrderTest, RepeatsEndingsAndJumpsUnrollIntoTheOrder) {
    struct Case {
        const char* name;
        int bars;
        std::vector<BarlineSpec> barlines;
        const char* order;
    };
    // In the worked example the repeat first gives C0 D0 C1 E0, and the To Coda after E is passed
    // by. After G the D.S. al Coda returns to the Segno before B, and the repeat is played in full
    // again as C2 D1 C3 E1. Now the To Coda counts and leads to the Coda before H, so F and G
    // sound just once.
    const Case cases[] = {
        {"no repeats and no jumps", 4, {}, "A0 B0 C0 D0"},
        {"repeat of A and B", 3, {{0, btRepeatStart}, {2, btRepeatEnd}}, "A0 B0 A1 B1 C0"},
        {"repeat count 3", 3, {{0, btRepeatStart, 3}, {2, btRepeatEnd}}, "A0 B0 A1 B1 A2 B2 C0"},
        {"repeat end without a start repeats from the first bar", 3, {{2, btRepeatEnd}}, "A0 B0 A1 B1 C0"},
        {"repeat inside the part", 4, {{1, btRepeatStart}, {3, btRepeatEnd}}, "A0 B0 C0 B1 C1 D0"},
        {"first and second ending",
         5,
         {{0, btRepeatStart}, {2, btSingle, 2, 1}, {3, btRepeatEnd, 2, 2, true}, {4, btSingle, 2, 0, true}},
         "A0 B0 C0 A1 B1 D0 E0"},
        {"second ending that opens a repeat of its own",
         3,
         {{0, btRepeatStart}, {1, btSingle, 2, 1}, {2, btRepeatEndStart, 2, 2, true}, {3, btRepeatEnd}},
         "A0 B0 A1 C0 C1"},
        {"worked example: D.S. al Coda over a repeat with two endings",
         9,
         {{1, btSingle, 2, 0, false, {rtSegno}},
          {2, btRepeatStart},
          {3, btSingle, 2, 1},
          {4, btRepeatEnd, 2, 2, true},
          {5, btSingle, 2, 0, true, {rtToCoda}},
          {7, btSingle, 2, 0, false, {rtDalSegnoAlCoda, rtCoda}}},
         "A0 B0 C0 D0 C1 E0 F0 G0 B1 C2 D1 C3 E1 H0 I0"},
        {"D.C. al Coda",
         5,
         {{1, btSingle, 2, 0, false, {rtToCoda}}, {3, btSingle, 2, 0, false, {rtDaCapoAlCoda, rtCoda}}},
         "A0 B0 C0 A1 D0 E0"},
        {"D.C. al Fine",
         4,
         {{2, btSingle, 2, 0, false, {rtFine}}, {4, btSingle, 2, 0, false, {rtDaCapoAlFine}}},
         "A0 B0 C0 D0 A1 B1"},
        {"D.S. al Fine",
         4,
         {{1, btSingle, 2, 0, false, {rtSegno}},
          {3, btSingle, 2, 0, false, {rtFine}},
          {4, btSingle, 2, 0, false, {rtDalSegnoAlFine}}},
         "A0 B0 C0 D0 B1 C1"},
        {"D.C. al Segno",
         4,
         {{2, btSingle, 2, 0, false, {rtSegno}}, {4, btSingle, 2, 0, false, {rtDaCapoAlSegno}}},
         "A0 B0 C0 D0 A1 B1"},
        {"D.S.",
         3,
         {{1, btSingle, 2, 0, false, {rtSegno}}, {3, btSingle, 2, 0, false, {rtDalSegno}}},
         "A0 B0 C0 B1 C1"},
        {"plain D.C.", 2, {{2, btSingle, 2, 0, false, {rtDaCapo}}}, "A0 B0 A1 B1"},
        {"a second jump of a kind already taken is ignored",
         3,
         {{1, btSingle, 2, 0, false, {rtSegno}},
          {2, btSingle, 2, 0, false, {rtDalSegno}},
          {3, btSingle, 2, 0, false, {rtDalSegno}}},
         "A0 B0 B1 C0"},
        {"D.C. al Fine on a repeat end fires on the last pass and stops at the Fine inside the replayed repeat",
         4,
         {{1, btRepeatStart}, {2, btSingle, 2, 0, false, {rtFine}}, {3, btRepeatEnd, 2, 0, false, {rtDaCapoAlFine}}},
         "A0 B0 C0 B1 C1 A1 B2"},
        {"D.C. al Fine replay stops at a Fine on a repeat end in its first pass",
         4,
         {{1, btRepeatStart}, {3, btRepeatEnd, 2, 0, false, {rtFine}}, {4, btSingle, 2, 0, false, {rtDaCapoAlFine}}},
         "A0 B0 C0 B1 C1 D0 A1 B2 C2"},
        {"To Coda inside a repeat goes on at a Coda within the section",
         5,
         {{0, btRepeatStart},
          {1, btSingle, 2, 0, false, {rtToCoda}},
          {2, btSingle, 2, 0, false, {rtCoda}},
          {4, btRepeatEnd}},
         "A0 C0 D0 A1 B0 C1 D1 E0"},
        {"To Coda inside a repeat with the Coda after the section",
         5,
         {{0, btRepeatStart},
          {1, btSingle, 2, 0, false, {rtToCoda}},
          {3, btRepeatEnd},
          {4, btSingle, 2, 0, false, {rtCoda}}},
         "A0 E0"},
        {"D.S. al Fine without a Segno still ends the run", 3, {{1, btSingle, 2, 0, false, {rtDalSegnoAlFine}}}, "A0"},
        {"To Coda without a Coda ends the run", 3, {{1, btSingle, 2, 0, false, {rtToCoda}}}, "A0"},
        {"D.C. al Coda without a Coda plays on", 3, {{1, btSingle, 2, 0, false, {rtDaCapoAlCoda}}}, "A0 B0 C0"},
        {"Segno only at the end of the last bar",
         2,
         {{1, btSingle, 2, 0, false, {rtDalSegno}}, {2, btSingle, 2, 0, false, {rtSegno}}},
         "A0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestPart part(c.bars, c.barlines);
        EXPECT_EQ(part.Order(), c.order);
    }
}

TEST(PlaybackOrderTest, DamagedRepeatCountsAreHeldToThePassesTheMasksCanTellApart) {
    struct Case {
        int count;
        int passes;
    };
    // Counts come from a byte of the file (or any value a damaged one gives): 0 and below play once, more than
    // 32 plays 32 times and the order still ends.
    const Case cases[] = {{0, 1}, {-7, 1}, {INT_MIN, 1}, {1, 1}, {8, 8}, {32, 32}, {33, 32}, {255, 32}, {INT_MAX, 32}};
    // A and B sound once in each pass and C once at the end, so a count of 33, held to 32, gives 2
    // * 32 + 1 = 65 entries. The entry before the last is B in its final pass, numbered 31.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CTestPart part(3, {{0, btRepeatStart, c.count}, {2, btRepeatEnd}});
        CPlaybackOrder order;
        CPlaybackOrderGenerator(&part.Part()).Generate(order);
        ASSERT_EQ(order.GetSize(), 2 * c.passes + 1);
        EXPECT_EQ(order.GetAt(order.GetSize() - 2).m_nPass, c.passes - 1);
        EXPECT_EQ(order.GetAt(order.GetSize() - 1).m_nSystemIndex, 2);
    }
}

TEST(PlaybackOrderTest, NestedRepeatCountsWiderThanTheMaskDoNotShiftPastIt) {
    // The second ending opens a repeat whose count spreads each outer pass over that many pass numbers.
    for (int count : {3, 31, 32, 200, INT_MAX}) {
        // A is followed by B in the first outer pass and by C in the second, and C has a repeat of
        // its own. The nested count must not disturb the start "A0 B0 A1"; it only sets how often
        // C sounds, at most 32 times however large it is.
        SCOPED_TRACE(count);
        CTestPart part(
            3, {{0, btRepeatStart}, {1, btSingle, 2, 1}, {2, btRepeatEndStart, count, 2, true}, {3, btRepeatEnd}});
        const std::string order = part.Order();
        EXPECT_EQ(order.substr(0, 8), "A0 B0 A1");
        EXPECT_LE(std::count(order.begin(), order.end(), 'C'), 32);
    }
    CTestPart three(3, {{0, btRepeatStart}, {1, btSingle, 2, 1}, {2, btRepeatEndStart, 3, 2, true}, {3, btRepeatEnd}});
    EXPECT_EQ(three.Order(), "A0 B0 A1 C0 C1 C2");
}

TEST(PlaybackOrderTest, CommitDuplicateSpreadsOuterPassesOverNestedPasses) {
    struct Case {
        const char* name;
        unsigned pass;
        unsigned nestedMask;
        int nestedCount;
        unsigned nestedPasses;
        int passes;
        unsigned expected;
    };
    // Each outer pass takes one bit of the result, but a pass with a nested repeat takes as many
    // bits as that repeat has passes. With a nested count of 3 in outer pass 1, pass 0 owns bit 0
    // and pass 1 owns bits 1 to 3, so the repeated bar gets 0b1110. A bar before the nested repeat
    // sounds only in the first bit of the group, hence 0b011. At a count of 32 the first nested
    // pass already fills the mask.
    const Case cases[] = {
        {"no passes", ~0u, 0, 0, 0, 0, 0u},
        {"every pass of two", ~0u, 0, 0, 0, 2, 0b11u},
        {"first ending", 1u, 0, 0, 0, 2, 0b01u},
        {"bar before a nested repeat in pass 1", ~0u, 0, 0, 0b10u, 2, 0b011u},
        {"first ending beside a nested repeat", 1u, 0, 0, 0b10u, 2, 0b001u},
        {"the nested repeat's own ending", 2u, 2u, 2, 0b10u, 2, 0b110u},
        {"a nested count of 3", 2u, 2u, 3, 0b10u, 2, 0b1110u},
        {"a nested repeat as wide as the mask", 1u, 1u, 32, 0b1u, 1, ~0u},
        {"nested repeats in two passes of full width", ~0u, 0b11u, 32, 0b11u, 2, ~0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMeasurePlayData data;
        data.m_nPassMask = c.pass;
        data.m_nNestedMask = c.nestedMask;
        data.m_nNestedCount = c.nestedCount;
        data.CommitDuplicate(c.nestedPasses, c.passes);
        EXPECT_EQ(data.m_nPassMask, c.expected);
    }
    CMeasurePlayData data;
    data.m_nPassMask = 5;
    // A reset bar plays in every pass until an ending narrows it; CommitDuplicate later cuts the
    // mask down to the real number of passes.
    data.Reset();
    EXPECT_EQ(data.m_nPassMask, ~0u);
    EXPECT_EQ(data.m_nNestedMask, 0u);
    EXPECT_EQ(data.m_nNestedCount, 0);
}

TEST(PlaybackOrderTest, RandomBarlinesAlwaysGiveAFiniteOrderOfTheirOwnBars) {
    // The fixed seed makes each run build the same parts, so a failing round number can be
    // reproduced.
    std::mt19937 random(20261217);
    const RepeatType kinds[] = {rtDaCapoAlCoda, rtDalSegnoAlCoda, rtDaCapoAlFine, rtDaCapoAlSegno, rtFine,
                                rtSegno,        rtDalSegnoAlFine, rtCoda,         rtToCoda,        rtRepeatLastMeasure,
                                rtDaCapo,       rtDalSegno};
    for (int round = 0; round < 1500; ++round) {
        const int bars = 1 + static_cast<int>(random() % 12);
        std::vector<BarlineSpec> specs;
        for (int k = 0; k <= bars; ++k) {
            if (random() % 3 == 0)
                continue;
            BarlineSpec spec{k};
            spec.type = static_cast<BarlineType>(random() % 10);
            // One count in four is an arbitrary value, often negative or huge, and the others are
            // 0 to 4, so that ordinary repeats are covered as well.
            spec.repeatCount = random() % 4 == 0 ? static_cast<int>(random()) : static_cast<int>(random() % 5);
            spec.endings = random() % 3 == 0 ? static_cast<unsigned>(random()) : static_cast<unsigned>(random() % 4);
            spec.endsEnding = random() % 3 == 0;
            for (unsigned j = random() % 3; j > 0; --j)
                spec.jumps.push_back(kinds[random() % std::size(kinds)]);
            specs.push_back(spec);
        }
        CTestPart part(bars, specs);
        CPlaybackOrder order;
        // The limit below follows from twelve jump kinds: if each fires once, playing falls into
        // at most 13 runs. A run has at most as many sections as bars, each no longer than the
        // part and played at most 32 times. For 12 bars that is 59904 entries.
        CPlaybackOrderGenerator(&part.Part()).Generate(order);
        // Every jump kind fires once and a section plays at most 32 passes.
        ASSERT_LE(order.GetSize(), 13 * 32 * bars * bars) << "round " << round;
        for (int i = 0; i < order.GetSize(); ++i) {
            const PlaybackOrderData& entry = order.GetAt(i);
            // The range is asserted before Bar() uses the index, since a negative one would turn
            // into a huge size_t there.
            ASSERT_GE(entry.m_nSystemIndex, 0);
            ASSERT_LT(entry.m_nSystemIndex, bars);
            ASSERT_EQ(entry.m_pSystem, part.Bar(entry.m_nSystemIndex));
        }
    }
}

TEST(PlaybackOrderTest, PartWithoutBarsGivesAnEmptyOrder) {
    CTestPart part(0);
    CPlaybackOrder order;
    // An entry left from earlier use shows that Generate empties the order even when there is
    // nothing to add.
    order.Add({0, part.Bar(0), 0});
    CPlaybackOrderGenerator(&part.Part()).Generate(order);
    EXPECT_TRUE(order.IsEmpty());
    EXPECT_EQ(order.FindSystem(nullptr), -1);
    CPlaybackOrderGenerator(nullptr).Generate(order);
    EXPECT_TRUE(order.IsEmpty());
}

TEST(PlaybackOrderTest, FindNearestSystemPrefersTheFollowingBarAtEqualDistance) {
    CTestPart part(6);
    // An order of the run B, C, E, as when only some bars are selected.
    CPlaybackOrder order;
    for (int bar : {1, 2, 4})
        order.Add({bar, part.Bar(bar), 0});
    struct Case {
        int bar;
        bool forward;
        bool backward;
        int index;
    };
    // The result is an index into the order, where B, C and E are 0, 1 and 2. D lies one bar from
    // both C and E: with both directions allowed E wins, backward alone gives C, and with neither
    // only an exact match counts, so -1. Nothing precedes A and nothing follows F, which gives the
    // other two -1.
    const Case cases[] = {
        {2, false, false, 1}, // in the order
        {0, true, true, 0},   {0, false, true, -1}, {3, true, true, 2},    {3, false, true, 1},
        {5, true, true, 2},   {5, true, false, -1}, {3, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        EXPECT_EQ(order.FindNearestSystem(part.Bar(c.bar), c.forward, c.backward), c.index);
    }
    EXPECT_EQ(order.FindSystem(part.Bar(4)), 2);
    EXPECT_EQ(order.FindSystem(part.Bar(0)), -1);
    EXPECT_EQ(order.FindNearestSystem(nullptr, true, true), -1);
}

TEST(PlaybackOrderTest, JumpSignsLiveOnTheirBarline) {
    CTestPart part(2, {{1, btSingle, 2, 0, false, {rtSegno, rtCoda}}});
    const CBarlineChunk* barline = part.Bar(0)->GetEndBarline();
    EXPECT_TRUE(barline->HasJumpSymbol(rtSegno));
    EXPECT_TRUE(barline->HasJumpSymbol(rtCoda));
    EXPECT_FALSE(barline->HasJumpSymbol(rtFine));
    bool present[rtCount] = {};
    present[rtFine] = true;
    // The call only sets flags and clears none: the rtFine set beforehand is still there, so the
    // signs of several barlines can be gathered in one array.
    barline->AddJumpSymbolTypes(present);
    EXPECT_TRUE(present[rtSegno] && present[rtCoda] && present[rtFine]);
    EXPECT_FALSE(present[rtDaCapo]);

    // A sign that leaves its barline is no longer found there; one deleted on a barline detaches first.
    auto* toCoda = new CJumpChunk(100, rtToCoda);
    toCoda->InsertSelfToBarline(part.Bar(0)->GetEndBarline());
    EXPECT_EQ(toCoda->GetBarline(), barline);
    EXPECT_TRUE(barline->HasJumpSymbol(rtToCoda));
    // Removal detaches the sign but does not delete it; the same object is put back on the barline
    // below.
    toCoda->RemoveSelf(false);
    EXPECT_EQ(toCoda->GetBarline(), nullptr);
    EXPECT_FALSE(barline->HasJumpSymbol(rtToCoda));
    toCoda->InsertSelfToBarline(part.Bar(0)->GetEndBarline());
    // If the barline still listed the sign after this, the next line would read freed memory.
    delete toCoda;
    EXPECT_FALSE(barline->HasJumpSymbol(rtToCoda));

    // Kinds that no sign has (a damaged file's) are left out of the flags.
    auto* odd = new CJumpChunk(101, static_cast<RepeatType>(200));
    // The kind serves as an index into an array of rtCount flags, so one out of range must be
    // skipped, not written.
    odd->InsertSelfToBarline(part.Bar(0)->GetEndBarline());
    bool flags[rtCount] = {};
    barline->AddJumpSymbolTypes(flags);
    int set = 0;
    for (bool f : flags)
        set += f ? 1 : 0;
    // Just the Segno and the Coda from the spec remain; the To Coda was deleted and the odd kind
    // sets no flag.
    EXPECT_EQ(set, 2);
    EXPECT_EQ(odd->GetMainCommand(nullptr), 16467);
    // These signs were never put on a barline, so the command depends on the kind alone.
    EXPECT_EQ(CJumpChunk(102, rtDaCapo).GetMainCommand(nullptr), 16559);
    EXPECT_EQ(CJumpChunk(103, rtDaCapoAlFine).GetMainCommand(nullptr), 16463);
}

} // namespace
} // namespace nv
