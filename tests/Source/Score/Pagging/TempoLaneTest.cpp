// The tempo lane of a laid-out line: one point per metronome mark, tempo word and rubato mark of every row of
// the line, in ascending x; and the removal of the rubato marks of one tempo behind a place of the row.
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/ControllerRects.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Score.h"
#include "Source/Score/TempoChunks.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace tempo_lane_test {

using namespace nv;
using nvtest::CChordFixture;

// Two rows of two bars on one line: a metronome mark and rubato marks on the first row, a rubato mark on the
// second row at the metronome mark's place.
struct CTempoLine : CChordFixture {
    CTempoLine() : CChordFixture(2, 2) {
        nvtest::EnsureApplication();
        static const int font = QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
        (void)font;
        mark = CTempoMarkChunk::Create(nullptr, Measure(0, 0), 8000, m_IDGen.GetNewID());
        below = CTempoRubatoChunk::Create(nullptr, Measure(0, 1), 8000, m_IDGen.GetNewID(), -50);
        for (auto [pos, change] : {std::pair{4000, 0}, {16000, 100}, {28000, 0}})
            rubatos.push_back(
                CTempoRubatoChunk::Create(nullptr, Measure(1, 0), pos, m_IDGen.GetNewID(), static_cast<float>(change)));
        m_score.RearrangePages(nullptr);
        CScoreDC dc(&m_score.GetTextStyles());
        dc.SetZoom(4.0);
        dc.BeginCalculations(CScore::vmPageAtOrigin);
        m_score.CalculateSelf(&dc);
        for (CENFPage* page : m_score.GetPages())
            page->CalculateStaffs(&dc);
        dc.FinishCalculations();
        CENFSystem* line = m_score.GetPages().front()->GetSystem(0);
        row = line->GetStaff(0);
    }
    // The lane's points as (chunk, x, y).
    std::vector<std::tuple<CChunk*, int, int>> Lane() {
        std::vector<std::tuple<CChunk*, int, int>> lane;
        for (int index : row->GetTempoRects()) {
            const CTempoControllerRect* point = m_score.GetTempoRectPool().GetAt(index);
            lane.emplace_back(point->GetChunk(), point->GetRect().left, point->GetRect().top);
        }
        return lane;
    }
    int X(CMeasureChunk* chunk) const {
        return row->GetMeasureOffset(chunk->GetParentMeasure()) + chunk->GetCurrentPos();
    }

    CTempoMarkChunk* mark = nullptr;
    CTempoRubatoChunk* below = nullptr;
    std::vector<CTempoRubatoChunk*> rubatos;
    CENFStaff* row = nullptr;
};

TEST(TempoLaneTest, EveryTempoPointOfTheLineStandsInXOrder) {
    CTempoLine t;
    ASSERT_NE(t.mark, nullptr);
    ASSERT_NE(t.row, nullptr);
    ASSERT_EQ(t.row->GetNumOfMeasures(), 2);
    ASSERT_GT(t.X(t.rubatos[0]), t.X(t.mark));
    t.row->CalculateGrctControllersTempoRectangles();
    const int level = CTempoRubatoChunk::GetPitchForPermill(0);
    using P = std::tuple<CChunk*, int, int>;
    // The second row's mark was met later in the walk: at the same x it stands first.
    const std::vector<P> expected = {
        P{t.below, t.X(t.mark), CTempoRubatoChunk::GetPitchForPermill(-50)},
        P{t.mark, t.X(t.mark), level},
        P{t.rubatos[0], t.X(t.rubatos[0]), level},
        P{t.rubatos[1], t.X(t.rubatos[1]), CTempoRubatoChunk::GetPitchForPermill(100)},
        P{t.rubatos[2], t.X(t.rubatos[2]), level},
    };
    EXPECT_EQ(t.Lane(), expected);
    for (int index : t.row->GetTempoRects())
        EXPECT_EQ(t.m_score.GetTempoRectPool().GetAt(index)->GetStaff(), t.row);
    // Built again, the lane holds the same points, not twice as many.
    t.row->CalculateGrctControllersTempoRectangles();
    EXPECT_EQ(t.Lane().size(), expected.size());
}

TEST(TempoLaneTest, RubatoMarksOfOneTempoBehindAPlaceGoInOneStep) {
    CTempoLine t;
    const int bpm = t.rubatos[0]->GetBPM();
    ASSERT_NE(t.rubatos[1]->GetBPM(), bpm);
    const int from = t.X(t.rubatos[0]);
    t.row->CalculateGrctControllersTempoRectangles();
    bool removed = false;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        t, [&](CScoreOperator& op) { removed = t.row->UpdateTempoControllerBehindPosX(&op, from, 0, bpm); }));
    EXPECT_TRUE(removed);
    // Marks before the place, of another tempo, or on another row stay; the lane is built anew without the rest.
    const auto& left = t.Measure(1, 0)->GetChunks();
    EXPECT_EQ(std::count(left.begin(), left.end(), t.rubatos[1]), 1);
    EXPECT_EQ(t.Lane().size(), 3u);
    // Nothing more to remove: no step.
    const int steps = t.m_undo.GetUndoStackLength();
    t.m_operator.BeginOperation(IDS_PASTE);
    EXPECT_FALSE(t.row->UpdateTempoControllerBehindPosX(&t.m_operator, from, 0, bpm));
    t.m_operator.FinishOperation();
    EXPECT_EQ(t.m_undo.GetUndoStackLength(), steps);
}

} // namespace tempo_lane_test
