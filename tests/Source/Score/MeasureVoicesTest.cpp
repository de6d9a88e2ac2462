#include "Source/Score/Measure.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/MeasureSemanticsTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

using nvtest::CMeasureFixture;

constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;

TEST(MeasureVoicesTest, VoicesInUse) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    int voices[4] = {9, 9, 9, 9};
    m->GetVoices(voices);
    EXPECT_EQ(std::vector<int>(voices, voices + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(m->GetVoicesCount(), 0);

    f.Event(m, 100, {{0, f.Stem(Q)}});
    f.Event(m, 200, {{2, f.Rest(Q)}});
    m->GetVoices(voices);
    EXPECT_EQ(std::vector<int>(voices, voices + 4), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(m->GetVoicesCount(), 2);
    // Voice numbers outside the four slots are never in use.
    const struct {
        int voice;
        bool contained;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, false}, {-1, false}, {1 << 30, false}};
    for (const auto& c : cases)
        EXPECT_EQ(m->ContainsVoice(c.voice), c.contained) << c.voice;
}

TEST(MeasureVoicesTest, ChunksOfOneVoiceBeforeAndAfter) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    CDurationChunk* a0 = f.Stem(Q);
    CDurationChunk* a1 = f.Stem(Q);
    f.Event(m, 100, {{0, a0}, {1, a1}});
    CDurationChunk* b0 = f.Stem(Q);
    f.Event(m, 200, {{0, b0}});
    CDurationChunk* c0 = f.Stem(Q);
    CDurationChunk* c1 = f.Rest(Q);
    f.Event(m, 300, {{0, c0}, {1, c1}});
    CDurationChunk* d0 = f.Stem(Q);
    f.Event(m, 400, {{0, d0}});

    struct Case {
        const char* name;
        CDurationChunk* from;
        int voice;
        CDurationChunk* next;
        CDurationChunk* prev;
    };
    const Case cases[] = {
        {"from the start, the first event counts", nullptr, 0, a0, d0},
        {"voice 1 skips events without it and may give a rest", a1, 1, c1, nullptr},
        {"from another voice's chunk of the event", b0, 1, c1, a1},
        {"from the start in voice 1", nullptr, 1, a1, c1},
        {"an unused voice", nullptr, 3, nullptr, nullptr},
        {"last in its voice", d0, 0, nullptr, c0},
        {"a voice number beyond the slots", a0, 4, nullptr, nullptr},
        {"a negative voice number", a0, -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m->FindNextStemInVoice(c.from, c.voice), c.next);
        EXPECT_EQ(m->FindPrevStemInVoice(c.from, c.voice), c.prev);
        if (!c.from)
            continue;
        CDurationChunk* prev = a0;
        CDurationChunk* next = a0;
        m->FindNeighbours(c.from, c.voice, prev, next);
        EXPECT_EQ(prev, c.prev);
        EXPECT_EQ(next, c.next);
    }
    // A chunk of another measure finds nothing.
    CMeasureFixture g;
    CDurationChunk* stranger = g.Stem(Q);
    g.Event(g.Measure(), 100, stranger);
    EXPECT_EQ(m->FindNextStemInVoice(stranger, 0), nullptr);
    EXPECT_EQ(m->FindPrevStemInVoice(stranger, 0), nullptr);
    EXPECT_EQ(m->GetNextStem(stranger), nullptr);

    // The next chunk: within the event, then the first of the following event only.
    EXPECT_EQ(m->GetNextStem(nullptr), a0);
    EXPECT_EQ(m->GetNextStem(a0), a1);
    EXPECT_EQ(m->GetNextStem(a1), b0);
    EXPECT_EQ(m->GetNextStem(c1), d0);
    EXPECT_EQ(m->GetNextStem(d0), nullptr);
    CMeasureFixture empty;
    EXPECT_EQ(empty.Measure()->GetNextStem(nullptr), nullptr);
}

} // namespace
} // namespace nv
