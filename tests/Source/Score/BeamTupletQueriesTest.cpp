#include "Source/Score/BeamTupletQueries.h"

#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/StructTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

// A stem as far as beams go: a duration chunk that holds notes, which is what lets it join a beam.
class CBeamableStem : public CDurationChunk {
public:
    explicit CBeamableStem(unsigned id) : CDurationChunk(CStemChunk::kTag, id, ENF_DURATION_EIGHTH, 0) {}
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(CStaffRect*) override { return 0; }
    bool CanHoldNotes() const override { return true; }
};

// One measure of eight chunks, index = position order: a free stem, beam A over 1 to 3, beam B over 4 and 5,
// a rest and a free stem.
class BeamTupletQueriesTest : public ::testing::Test {
protected:
    BeamTupletQueriesTest() {
        CMeasure* measure = f.Bar(0)->GetMeasureRef(0);
        for (int i = 0; i < 8; ++i) {
            auto* ve = new CVerticalEventChunk(f.generator.GetNewID());
            ve->SetLogicalPos(1000 * (i + 1));
            EXPECT_TRUE(measure->InsertChunk(ve));
            CDurationChunk* chunk = i == 6 ? static_cast<CDurationChunk*>(new CRestChunk(f.generator.GetNewID()))
                                           : new CBeamableStem(f.generator.GetNewID());
            chunk->SetVoice(0);
            EXPECT_TRUE(chunk->InsertSelfToVE(ve));
            chunks.push_back(chunk);
        }
        a = NewBeam({1, 2, 3});
        b = NewBeam({4, 5});
    }

    CBeamChunkData* NewBeam(std::vector<int> members) {
        auto* beam = new CBeamChunkData(f.generator.GetNewID());
        beam->InsertSelf(f.Row(0));
        for (int i : members)
            beam->AssociateDirect(chunks[static_cast<size_t>(i)]);
        return beam;
    }

    nvtest::CPartFixture f{1, 1};
    std::vector<CDurationChunk*> chunks;
    CBeamChunkData* a = nullptr;
    CBeamChunkData* b = nullptr;
};

TEST_F(BeamTupletQueriesTest, AnyHasBeamLooksOnlyAtTheRun) {
    struct Case {
        int first, end;
        bool expected;
    } const cases[] = {
        {0, 8, true},   // the whole measure
        {0, 1, false},  // the free stem
        {0, 2, true},   // reaching into beam A
        {6, 8, false},  // the rest and the free stem
        {2, 2, false},  // empty
        {5, 1, false},  // reversed
        {-5, 2, true},  // beyond the vector: only what it holds
        {6, 99, false}, //
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnyHasBeam(chunks, c.first, c.end), c.expected) << c.first << ".." << c.end;
    EXPECT_FALSE(AnyHasBeam({}, 0, 3));
    EXPECT_FALSE(AnyHasBeam({nullptr, chunks[0]}, 0, 2));
}

TEST_F(BeamTupletQueriesTest, GetSameBeamNeedsTwoChunksThatAllReportOneBeam) {
    struct Case {
        int first, end;
        CBeamChunkData* expected;
    } const cases[] = {
        {1, 4, a},        // all of beam A
        {2, 4, a},        // a part of it
        {4, 6, b},        // all of beam B
        {1, 2, nullptr},  // one chunk
        {3, 5, nullptr},  // across two beams
        {0, 2, nullptr},  // a free stem before a beamed one
        {6, 8, nullptr},  // unbeamed
        {-1, 3, nullptr}, // outside the vector
        {4, 9, nullptr},  //
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSameBeam(chunks, c.first, c.end), c.expected) << c.first << ".." << c.end;
}

TEST_F(BeamTupletQueriesTest, IsSingleBeamIsTrueForExactlyOneWholeBeam) {
    struct Case {
        int first, end;
        bool expected;
    } const cases[] = {
        {1, 4, true},   // beam A from its first to its last stem
        {4, 6, true},   // beam B
        {2, 4, false},  // starts after the beam's first stem
        {1, 3, false},  // ends before its last stem
        {1, 2, false},  // one chunk
        {1, 6, false},  // two beams
        {6, 8, false},  // unbeamed
        {-1, 4, false}, // outside the vector
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSingleBeam(chunks, c.first, c.end), c.expected) << c.first << ".." << c.end;

    // The beam's order counts, not the vector's: a run in another order is not the beam.
    std::vector<CDurationChunk*> reversed = {chunks[3], chunks[2], chunks[1]};
    EXPECT_EQ(GetSameBeam(reversed, 0, 3), a);
    EXPECT_FALSE(IsSingleBeam(reversed, 0, 3));
}

} // namespace
} // namespace nv
