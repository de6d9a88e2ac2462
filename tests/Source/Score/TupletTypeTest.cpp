// What the MusicXML export asks of tuplets and their members: the time modification of a member, its MusicXML
// duration, and the note value a tuplet's normal notes have (InferTupletType); and the bracket placed from the
// members (GetPitchesFromStems).
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/MeasureSemanticsTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace tuplet_type_test {

using namespace nv;
using nvtest::CMeasureFixture;

// Members of the given values, one per event, under one tuplet of that ratio whose anchors enclose them all.
struct CTupletOf {
    CTupletOf(std::vector<ENF_DURATION> values, int actual, int normal, int dots = 0) : f(1, 1) {
        CMeasure* m = f.Measure(0);
        int pos = 1000;
        for (ENF_DURATION value : values) {
            members.push_back(f.Stem(value, dots));
            f.Event(m, pos, members.back());
            pos += 1000;
        }
        CScoreOperator op(nullptr, nullptr, &f.generator);
        tuplet = CTupletChunkData::Create(&op, m, 500, m, pos);
        EXPECT_NE(tuplet, nullptr);
        if (!tuplet)
            return;
        EXPECT_TRUE(tuplet->SetData(actual, normal, "n"));
        tuplet->CheckMeasures();
        m->SetupTimePositions(false);
    }

    CMeasureFixture f;
    std::vector<CDurationChunk*> members;
    CTupletChunkData* tuplet = nullptr;
};

TEST(TupletTypeTest, TheNormalNoteValueOfATuplet) {
    struct Case {
        const char* what;
        std::vector<ENF_DURATION> values;
        int actual, normal, dots, divisions;
        bool found;
        ENF_DURATION type;
        int typeDots;
    };
    const Case cases[] = {
        {"three triplet eighths",
         {ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH},
         3,
         2,
         0,
         6,
         true,
         ENF_DURATION_EIGHTH,
         0},
        {"five quintuplet sixteenths", std::vector<ENF_DURATION>(5, ENF_DURATION_16TH), 5, 4, 0, 20, true,
         ENF_DURATION_16TH, 0},
        {"dotted eighths", std::vector<ENF_DURATION>(3, ENF_DURATION_EIGHTH), 3, 2, 1, 12, true, ENF_DURATION_EIGHTH,
         1},
        {"a unit longer than a double-dotted breve",
         {ENF_DURATION_BREVE, ENF_DURATION_BREVE},
         1,
         2,
         0,
         1,
         false,
         ENF_DURATION_QUARTER,
         0},
        {"no divisions", {ENF_DURATION_EIGHTH}, 3, 2, 0, 0, false, ENF_DURATION_QUARTER, 0},
    };
    for (const Case& c : cases) {
        CTupletOf t(c.values, c.actual, c.normal, c.dots);
        ASSERT_NE(t.tuplet, nullptr) << c.what;
        ASSERT_EQ(t.tuplet->GetNumStems(), static_cast<int>(c.values.size())) << c.what;
        ENF_DURATION type = ENF_DURATION_QUARTER;
        int dots = -1;
        EXPECT_EQ(t.tuplet->InferTupletType(c.divisions, type, dots), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(type, c.type) << c.what;
            EXPECT_EQ(dots, c.typeDots) << c.what;
        }
    }
    // The acceptance figure: each triplet eighth lasts 2 at 6 divisions.
    CTupletOf triplet({ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH}, 3, 2);
    EXPECT_EQ(triplet.members[0]->CalculateMusicXMLDuration(6), 2);

    // An empty tuplet has no type.
    CTupletOf empty({}, 3, 2);
    ASSERT_NE(empty.tuplet, nullptr);
    ENF_DURATION type = ENF_DURATION_QUARTER;
    int dots = 0;
    EXPECT_FALSE(empty.tuplet->InferTupletType(6, type, dots));
}

TEST(TupletTypeTest, TimeModificationAndMusicXMLDurations) {
    CMeasureFixture f(1, 1);
    CDurationChunk* free = f.Stem(ENF_DURATION_QUARTER, 2);
    f.Event(f.Measure(0), 1000, free);
    int actual = -5, normal = -5;
    ENF_DURATION type = ENF_DURATION_QUARTER;
    EXPECT_FALSE(free->GetTimeModification(actual, normal, type));
    EXPECT_EQ(actual, -5) << "nothing is touched";
    EXPECT_EQ(type, ENF_DURATION_QUARTER);
    // A double-dotted quarter at 8 divisions: 8 + 4 + 2.
    EXPECT_EQ(free->CalculateMusicXMLDuration(8), 14);
    struct Value {
        ENF_DURATION value;
        int divisions;
        int duration;
    };
    const Value values[] = {{ENF_DURATION_BREVE, 3, 24},
                            {ENF_DURATION_WHOLE, 3, 12},
                            {ENF_DURATION_16TH, 8, 2},
                            {ENF_DURATION_128TH, 64, 2},
                            {ENF_DURATION_128TH, 16, 0}};
    int pos = 2000;
    for (const Value& v : values) {
        CDurationChunk* stem = f.Stem(v.value);
        f.Event(f.Measure(0), pos += 1000, stem);
        EXPECT_EQ(stem->CalculateMusicXMLDuration(v.divisions), v.duration) << v.value << " " << v.divisions;
    }

    // Nested: a triplet inside a quintuplet multiplies both ratios.
    CTupletOf t({ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH}, 3, 2);
    ASSERT_NE(t.tuplet, nullptr);
    CDurationChunk* member = t.members[1];
    ASSERT_TRUE(member->GetTimeModification(actual, normal, type));
    EXPECT_EQ(actual, 3);
    EXPECT_EQ(normal, 2);
    EXPECT_EQ(type, ENF_DURATION_WHOLE);
    CTupletChunkData outer(777);
    ASSERT_TRUE(outer.SetData(5, 4, "5"));
    member->AssociateTuplet(&outer);
    ASSERT_TRUE(member->GetTimeModification(actual, normal, type));
    EXPECT_EQ(actual, 15);
    EXPECT_EQ(normal, 8);
    // 12 divisions: an eighth of 6 becomes 4 in the triplet, then 3 (integer) in the quintuplet.
    EXPECT_EQ(member->CalculateMusicXMLDuration(12), 3);
    member->DeassociateTuplet(&outer);
}

TEST(TupletTypeTest, TheBracketIsPlacedFromTheMembers) {
    CMeasureFixture f(1, 1);
    CMeasure* m = f.Measure(0);
    auto* low = new CRestChunk(f.generator.GetNewID(), ENF_DURATION_QUARTER, 0);
    auto* high = new CRestChunk(f.generator.GetNewID(), ENF_DURATION_QUARTER, 0);
    f.Event(m, 1000, low);
    f.Event(m, 2000, high);
    CScoreOperator op(nullptr, nullptr, &f.generator);
    CTupletChunkData* tuplet = CTupletChunkData::Create(&op, m, 500, m, 3000);
    ASSERT_NE(tuplet, nullptr);
    tuplet->CheckMeasures();
    ASSERT_EQ(tuplet->GetNumStems(), 2);

    struct Case {
        int lowBase, highBase; // rest pitches (staff steps biased 0x8000, own staff)
        int bracket;           // both bracket ends before
        int expected;
    };
    const Case cases[] = {
        // Below (ends under the middle line): six steps under the lowest lower end, at least 0x087FF700.
        {0x088000 - 8, 0x088004, 0x08801000, 0},
        {0x088004, 0x088006, 0x08800000, 0x087FF700},
        // Above: three steps over the highest upper end, at least 0x08801300.
        {0x088000 - 2, 0x088000, 0x08802000, 0x08801300},
        {0x088000, 0x088012, 0x08802000, 0},
    };
    for (const Case& c : cases) {
        low->SetBasePitchDirect(c.lowBase);
        high->SetBasePitchDirect(c.highBase);
        tuplet->SetParamDirect(0, c.bracket);
        tuplet->SetParamDirect(1, c.bracket);
        const bool below = 2LL * c.bracket < 2LL * 0x08801000 + 2;
        const int expected = c.expected != 0 ? c.expected
                             : below         ? std::min(low->GetDownEnd(), high->GetDownEnd()) - 1536
                                             : std::max(low->GetUpEnd(), high->GetUpEnd()) + 768;
        tuplet->GetPitchesFromStems(nullptr);
        EXPECT_EQ(tuplet->GetParam(0), expected) << std::hex << c.lowBase << " " << c.bracket;
        EXPECT_EQ(tuplet->GetParam(1), expected) << std::hex << c.lowBase << " " << c.bracket;
    }
}

} // namespace tuplet_type_test
