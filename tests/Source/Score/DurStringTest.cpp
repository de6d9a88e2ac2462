// Duration strings (pairs, rests at the ends, the words for a rhythm) and the automatic tuplets a row makes over
// the runs of one voice that have a given rhythm and beaming.
#include "Source/Score/DurString.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/TupletChunk.h"
#include "tests/Source/Score/MeasureSemanticsTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dur_string_test {

using namespace nv;
using nvtest::CMeasureFixture;

TEST(DurStringTest, PairsAndRestsAtTheEnds) {
    CDurString text;
    text.Add(false, ENF_DURATION_EIGHTH, 1);
    text.Add(false, ENF_DURATION_16TH, 0);
    text.Add(true, ENF_DURATION_EIGHTH, 0);
    EXPECT_STREQ(text.GetString(), "E1F0e0");
    EXPECT_EQ(text.GetCount(), 3);

    CMeasureFixture f;
    CDurationChunk* rest = f.Rest(ENF_DURATION_WHOLE, 2);
    CDurationChunk* stem = f.Stem(ENF_DURATION_128TH);
    CDurString chunks;
    chunks.Add(*rest);
    chunks.Add(*stem);
    EXPECT_STREQ(chunks.GetString(), "b2I0");
    delete rest;
    delete stem;

    struct Case {
        const char* text;
        int beginning, ending;
    };
    const Case cases[] = {{"e0d0E0", 2, 0}, {"E0e0", 0, 1}, {"", 0, 0},      {"e", 0, 0},
                          {"e0d0", 2, 2},   {"E0", 0, 0},   {"a0A0b1", 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CDurString(c.text).GetNumBeginingRests(), c.beginning) << c.text;
        EXPECT_EQ(CDurString(c.text).GetNumEndingRests(), c.ending) << c.text;
    }
}

TEST(DurStringTest, ShortDescriptions) {
    struct Case {
        const char* text;
        const char* words;
    };
    const Case cases[] = {
        {"C0D0D1", "half note, quarter note and quarter dotted note"},
        {"E0E0E0", "eighth notes"},
        {"E1", "eighth dotted note"},
        {"D0e0", "quarter note and eighth rest"},
        {"e0E0e0A0", "double note, eighth note and eighth rests"},
        {"F0I2b0", "sixteenth note, 128th dotted note and whole rest"},
        {"E", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CDurString(c.text).GetShortDescription(), c.words) << c.text;
}

// One row of two bars in 4/4; bar 0 holds six eighths, bar 1 three.
class AutoTupletsTest : public ::testing::Test {
protected:
    AutoTupletsTest() {
        first = Chunks(f.Voice(f.Measure(0), {ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH,
                                              ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH}));
        second = Chunks(f.Voice(f.Measure(1), {ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH}));
    }

    static std::vector<CDurationChunk*> Chunks(const std::vector<CVerticalEventChunk*>& events) {
        std::vector<CDurationChunk*> chunks;
        for (CVerticalEventChunk* ve : events)
            chunks.push_back(ve->GetStem(0));
        return chunks;
    }

    void Beam(const std::vector<CDurationChunk*>& chunks, size_t from, size_t to) {
        auto* beam = new CBeamChunkData(f.generator.GetNewID());
        beam->InsertSelf(f.Row(0));
        for (size_t i = from; i < to; ++i)
            beam->AssociateDirect(chunks[i]);
    }

    // The tuplets of the row, each as its members.
    std::vector<std::vector<CDurationChunk*>> Tuplets() {
        std::vector<std::vector<CDurationChunk*>> tuplets;
        for (CLongChunkData* data : f.Row(0)->GetLongChunks())
            if (data->GetTag() == CTupletChunkData::kTag)
                tuplets.push_back(static_cast<CTupletChunkData*>(data)->GetStems());
        return tuplets;
    }

    void Run(const char* pattern, AutoTupletsGroup group, int voice = 0) {
        f.Row(0)->AutoTuplets(&op, CDurString(pattern), 3, 2, voice, "3", group);
    }

    CMeasureFixture f{1, 2};
    CScoreOperator op{nullptr, nullptr, &f.generator};
    std::vector<CDurationChunk*> first;
    std::vector<CDurationChunk*> second;
};

TEST_F(AutoTupletsTest, TwoBeamsOfThreeMakeTwoTriplets) {
    Beam(first, 0, 3);
    Beam(first, 3, 6);
    Run("E0E0E0", atgWholeBeam);
    const auto tuplets = Tuplets();
    ASSERT_EQ(tuplets.size(), 2u);
    EXPECT_EQ(tuplets[0], (std::vector<CDurationChunk*>{first[0], first[1], first[2]}));
    EXPECT_EQ(tuplets[1], (std::vector<CDurationChunk*>{first[3], first[4], first[5]}));
    auto* tuplet = static_cast<CTupletChunkData*>(first[0]->GetTuplet(0));
    EXPECT_EQ(tuplet->GetVoice(), 0);
    EXPECT_EQ(tuplet->GetActual(), 3);
    EXPECT_EQ(tuplet->GetNormal(), 2);
    EXPECT_EQ(tuplet->GetText(), "3");
    EXPECT_STREQ(tuplet->CreateDurationDataString().GetString(), "E0E0E0");

    // A second run finds every group already in a tuplet of the voice.
    Run("E0E0E0", atgWholeBeam);
    EXPECT_EQ(Tuplets().size(), 2u);
}

TEST_F(AutoTupletsTest, GroupTestsOverOneBeamOfSix) {
    struct Case {
        AutoTupletsGroup group;
        size_t tuplets;
    };
    // The three unbeamed eighths of bar 1 pass only the tests that want no beam or none at all.
    const Case cases[] = {{atgWholeBeam, 0},
                          {atgPartOfBeam, 2},
                          {atgAnyBeamed, 2},
                          {atgNoneBeamed, 1},
                          {static_cast<AutoTupletsGroup>(7), 3}};
    for (const Case& c : cases) {
        CMeasureFixture g{1, 2};
        CScoreOperator gop{nullptr, nullptr, &g.generator};
        const auto a = Chunks(g.Voice(g.Measure(0), {ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH,
                                                     ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH}));
        g.Voice(g.Measure(1), {ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH});
        auto* beam = new CBeamChunkData(g.generator.GetNewID());
        beam->InsertSelf(g.Row(0));
        for (CDurationChunk* chunk : a)
            beam->AssociateDirect(chunk);
        g.Row(0)->AutoTuplets(&gop, CDurString("E0E0E0"), 3, 2, 0, "3", c.group);
        size_t made = 0;
        for (CLongChunkData* data : g.Row(0)->GetLongChunks())
            made += data->GetTag() == CTupletChunkData::kTag;
        EXPECT_EQ(made, c.tuplets) << c.group;
    }
}

TEST_F(AutoTupletsTest, MatchesStayInsideOneBarAndOneVoice) {
    // Eight eighths would hold two runs of three across the bar line; only whole runs inside a bar count.
    Run("E0E0E0E0", static_cast<AutoTupletsGroup>(-1));
    const auto tuplets = Tuplets();
    ASSERT_EQ(tuplets.size(), 1u);
    EXPECT_EQ(tuplets[0], (std::vector<CDurationChunk*>{first[0], first[1], first[2], first[3]}));

    // Another voice, a voice outside the slots, and a rhythm with a rest find nothing.
    for (int voice : {1, 4, -1})
        Run("E0E0E0", static_cast<AutoTupletsGroup>(-1), voice);
    Run("E0e0E0", static_cast<AutoTupletsGroup>(-1));
    EXPECT_EQ(Tuplets().size(), 1u);
}

TEST_F(AutoTupletsTest, RunWhoseFirstChunkHasATupletIsSkipped) {
    // A tuplet of voice 0 over the second and third eighths of bar 0. The run from the first eighth is taken
    // although its second chunk carries that tuplet; the run from the third eighth is passed (its first chunk
    // carries it), so the search moves on by one pair and takes the fourth and fifth.
    CTupletChunkData* existing = CTupletChunkData::Create(&op, f.Measure(0), first[1]->GetLogicalPos() - 1,
                                                          f.Measure(0), first[2]->GetLogicalPos() + 1);
    ASSERT_NE(existing, nullptr);
    existing->ChangeVoice(&op, 0);
    existing->CheckMeasures();
    Run("E0E0", static_cast<AutoTupletsGroup>(-1));
    std::vector<std::vector<CDurationChunk*>> made;
    for (const auto& members : Tuplets())
        if (members != std::vector<CDurationChunk*>{first[1], first[2]})
            made.push_back(members);
    EXPECT_EQ(made, (std::vector<std::vector<CDurationChunk*>>{
                        {first[0], first[1]}, {first[3], first[4]}, {second[0], second[1]}}));
}

TEST_F(AutoTupletsTest, EmptyPatternMakesNothing) {
    Run("", static_cast<AutoTupletsGroup>(-1));
    EXPECT_TRUE(Tuplets().empty());
}

TEST_F(AutoTupletsTest, OptimalDivisionIsTheMeasuresLcm) {
    EXPECT_EQ(f.Row(0)->CalculateOptimalDurationDivision(), 2);
    CMeasureFixture g{1, 2};
    g.Event(g.Measure(0), 1000, g.Stem(ENF_DURATION_QUARTER, 1));
    g.Event(g.Measure(1), 1000, g.Stem(ENF_DURATION_16TH));
    EXPECT_EQ(g.Row(0)->CalculateOptimalDurationDivision(), 4);
}

} // namespace dur_string_test
