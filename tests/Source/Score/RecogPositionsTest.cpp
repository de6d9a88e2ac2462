// Where recognition found the symbols: the recognised edges of rests, stems and vertical events, the notehead
// widths, the draw order of an event's chunks by their recognised left-to-right order, and the layout that
// settles a recognised score.
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace recog_positions_test {

using namespace nv;
using nvtest::CChordFixture;

constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;

CRecogRect At(int left, int top, int right, int bottom) {
    return CRecogRect(0, CRect(left, top, right, bottom));
}

TEST(RecogPositionsTest, StemEdgesComeFromTheRecognisedNotes) {
    CChordFixture f;
    CStemChunk* stem = f.Stem(Q, {0, 4, 8});
    f.Event(f.Measure(), 8000, stem);
    // No note recognised: nothing to the left or above, nothing to the right or below.
    EXPECT_EQ(stem->GetRecogPosLeft(), INT_MAX);
    EXPECT_EQ(stem->GetRecogPosTop(), INT_MAX);
    EXPECT_EQ(stem->GetRecogPosRight(), 0);
    EXPECT_EQ(stem->GetRecogPosBottom(), 0);

    // Two of the three notes were recognised; the third, added by hand, has no rectangle and takes no part even
    // though its (empty) edges would be the smallest.
    std::vector<CNoteChunk*> notes(stem->GetNotes().begin(), stem->GetNotes().end());
    notes[0]->SetRecogRect(At(120, 300, 140, 310));
    notes[2]->SetRecogRect(At(100, 260, 118, 272));
    EXPECT_EQ(stem->GetRecogPosLeft(), 100);
    EXPECT_EQ(stem->GetRecogPosTop(), 260);
    EXPECT_EQ(stem->GetRecogPosRight(), 140);
    EXPECT_EQ(stem->GetRecogPosBottom(), 310);

    // The stem's own rectangle counts for its union, not for its edges.
    stem->SetRecogRect(At(90, 200, 95, 320));
    const CRecogRect united = stem->GetRecogRectUnion();
    EXPECT_EQ(united.m_rect, CRect(90, 200, 140, 320));
    EXPECT_EQ(stem->GetRecogPosLeft(), 100);

    // Every note adds its width, recognised or not.
    double sum = 1.5;
    int count = 1;
    stem->CalcRecogNoteheadWidth(sum, count);
    EXPECT_DOUBLE_EQ(sum, 1.5 + 20 + 0 + 18);
    EXPECT_EQ(count, 4);
}

TEST(RecogPositionsTest, EventEdgesSpanItsChunks) {
    CChordFixture f;
    // An event without chunks: the edges that no chunk narrows.
    CVerticalEventChunk* empty = f.Event(f.Measure(), 4000, std::vector<nvtest::Slot>{});
    EXPECT_EQ(empty->GetRecogPosLeft(), 2147483647);
    EXPECT_EQ(empty->GetRecogPosTop(), 2147483647);
    EXPECT_EQ(empty->GetRecogPosRight(), 0);
    EXPECT_EQ(empty->GetRecogPosBottom(), 0);
    EXPECT_FALSE(empty->GetRecogRectUnion().HasPage());

    CStemChunk* up = f.Stem(Q, {6});
    CStemChunk* down = f.Stem(Q, {1}, false);
    CRestChunk* rest = f.Rest(Q);
    CVerticalEventChunk* event = f.Event(f.Measure(), 8000, {{0, up}, {1, down}, {2, rest}});
    up->GetNotes().front()->SetRecogRect(At(200, 100, 220, 110));
    down->GetNotes().front()->SetRecogRect(At(210, 150, 230, 160));
    rest->SetRecogRect(At(240, 120, 250, 170));
    EXPECT_EQ(event->GetRecogPosLeft(), 200);
    EXPECT_EQ(event->GetRecogPosTop(), 100);
    EXPECT_EQ(event->GetRecogPosRight(), 250);
    EXPECT_EQ(event->GetRecogPosBottom(), 170);
    EXPECT_EQ(event->GetRecogRectUnion().m_rect, CRect(200, 100, 250, 170));

    // A rectangle left of the page's origin never pulls the right and bottom edges below 0.
    rest->SetRecogRect(At(-50, -40, -10, -5));
    up->GetNotes().front()->SetRecogRect(CRecogRect());
    down->GetNotes().front()->SetRecogRect(CRecogRect());
    EXPECT_EQ(event->GetRecogPosLeft(), -50);
    EXPECT_EQ(event->GetRecogPosRight(), 0);
    EXPECT_EQ(event->GetRecogPosBottom(), 0);

    // Only stems have recognised note heads.
    double sum = 0;
    int count = 0;
    event->CalcRecogNoteheadWidth(sum, count);
    EXPECT_EQ(count, 2);
}

TEST(RecogPositionsTest, DrawPrioritiesFollowTheRecognisedOrder) {
    struct Case {
        const char* name;
        std::vector<int> lefts; // -1: the slot's stem has no recognised note
        std::vector<int> priorities;
    };
    const Case cases[] = {
        {"two stems right to left", {500, 300}, {11, 10}},
        {"one stem not recognised", {500, -1, 300}, {11, 8, 10}},
        {"all four, equal edges by slot", {70, 40, 70, 40}, {12, 10, 13, 11}},
        {"none recognised", {-1, -1}, {8, 8}},
        {"an edge of 1 shares the first rank", {1, 900}, {10, 10}},
        {"an edge left of the page", {-3, 50}, {6, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        std::vector<nvtest::Slot> filled;
        std::vector<CStemChunk*> stems;
        for (size_t k = 0; k < c.lefts.size(); ++k) {
            CStemChunk* stem = f.Stem(Q, {static_cast<int>(2 * k)}, k % 2 == 0);
            if (c.lefts[k] != -1)
                stem->GetNotes().front()->SetRecogRect(At(c.lefts[k], 0, c.lefts[k] + 20, 10));
            stems.push_back(stem);
            filled.push_back({static_cast<int>(k), stem});
        }
        CVerticalEventChunk* event = f.Event(f.Measure(), 8000, filled);
        event->SetupDravingPriorityByRecognition();
        for (size_t k = 0; k < stems.size(); ++k)
            EXPECT_EQ(stems[k]->GetDrawPriority(), c.priorities[k]) << "slot " << k;
    }
}

TEST(RecogPositionsTest, FinishingRecognitionLaysTheScoreOutTwice) {
    nvtest::CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    nvtest::BuildMusicScore(score, 2, 12);
    // One layout moves the counter by some steps (the part's page list is rebuilt too); recognition's ending
    // moves it by twice as many, and every part has its pages again.
    const int before = score.GetLayoutCounter();
    score.RearrangePages(nullptr);
    const int once = score.GetLayoutCounter() - before;
    ASSERT_GT(once, 0);
    const int start = score.GetLayoutCounter();
    score.FinishRecognition(nullptr);
    EXPECT_EQ(score.GetLayoutCounter() - start, 2 * once);
    EXPECT_FALSE(score.GetPages().empty());
}

} // namespace recog_positions_test
