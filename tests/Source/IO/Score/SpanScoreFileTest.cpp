// A score file that holds every curved and grouping spanning symbol of a row: beams and a tie (from the shared
// score builder), a tuplet, a slur and a trill. It reads back with each symbol on its members and writes the same
// bytes again; the committed fixture (seed of the whole-file fuzzer) is that file.
//
// To write the fixture anew after a change of the format: NV_WRITE_SPAN_FIXTURE=<path> runs this test and saves
// the file there.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/FileContents.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace span_score_file_test {

using namespace nv;
using nvtest::Bytes;

constexpr const char* kFixture = "enf/seed-spans.enf";

CMeasure* MeasureOf(CSystemManager* manager, int bar) {
    return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0);
}

// One row of three bars of music with a tuplet over bar 0's two eighths, a slur over bar 0 and a trill from bar 1
// into bar 2, each rebuilt as a loaded score rebuilds them.
void BuildSpans(CScore& score) {
    CSystemManager* manager = nvtest::BuildMusicScore(score, 1, 3);
    CScoreOperator op(nullptr, nullptr, score.GetIDGen());
    CTupletChunkData* tuplet = CTupletChunkData::Create(&op, MeasureOf(manager, 0), 9000, MeasureOf(manager, 0), 14000);
    ASSERT_NE(tuplet, nullptr);
    tuplet->SetData(3, 2, "3");
    CSlurChunkData* slur = CSlurChunkData::Create(&op, MeasureOf(manager, 0), 10, MeasureOf(manager, 0), 30000);
    ASSERT_NE(slur, nullptr);
    slur->SetExtendDurationValue(40, false);
    slur->SetFlagByteDirect(1);
    CTrillChunkData* trill = CTrillChunkData::Create(&op, MeasureOf(manager, 1), 9000, MeasureOf(manager, 2), 3000);
    ASSERT_NE(trill, nullptr);
    trill->SetValue(12);
    trill->SetAccidentalDirect(2);
    manager->GetStaffRef(0)->CheckLongSymbols();
    slur->GetPositionFromStems(nullptr, false);
}

std::map<unsigned, int> KindsOf(CScore& score) {
    std::map<unsigned, int> kinds;
    for (const CLongChunkData* data : score.GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetLongChunks())
        ++kinds[data->GetTag()];
    return kinds;
}

using SpanScoreFileTest = nvtest::ScoreFileFixture;

TEST_F(SpanScoreFileTest, EveryKindReadsBackAndWritesTheSameBytes) {
    BuildSpans(built.score);
    const Bytes file = nvtest::FileOf(built.score);
    ASSERT_FALSE(file.empty());
    if (const char* path = std::getenv("NV_WRITE_SPAN_FIXTURE"))
        nvtest::WriteAll(QString::fromLocal8Bit(path),
                         QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size())));

    nvtest::CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    CScore& read = loaded.score;
    const std::map<unsigned, int> kinds = KindsOf(read);
    EXPECT_GE(kinds.at(CBeamChunkData::kTag), 1);
    EXPECT_EQ(kinds.at(CTieChunkData::kTag), 1);
    EXPECT_EQ(kinds.at(CTupletChunkData::kTag), 1);
    EXPECT_EQ(kinds.at(CSlurChunkData::kTag), 1);
    EXPECT_EQ(kinds.at(CTrillChunkData::kTag), 1);
    CStaff* row = read.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* slur = dynamic_cast<CSlurChunkData*>(row->GetFirstLongChunk(CSlurChunkData::kTag));
    auto* trill = dynamic_cast<CTrillChunkData*>(row->GetFirstLongChunk(CTrillChunkData::kTag));
    auto* tuplet = dynamic_cast<CTupletChunkData*>(row->GetFirstLongChunk(CTupletChunkData::kTag));
    ASSERT_TRUE(slur && trill && tuplet);
    EXPECT_EQ(slur->GetStems().size(), 4u);
    EXPECT_EQ(slur->GetExtendByte(), 40 | 0x80);
    EXPECT_EQ(slur->GetFlagByte(), 1);
    EXPECT_FALSE(slur->IsSmile());
    EXPECT_EQ(trill->GetStems().size(), 5u) << "bar 1's two eighths, chord and quarter, and bar 2's first eighth";
    EXPECT_EQ(trill->GetValue(), 12);
    EXPECT_EQ(trill->GetAccidental(), 2);
    EXPECT_EQ(trill->GetPieces().size(), 2u);
    EXPECT_EQ(tuplet->GetNumStems(), 2);

    const Bytes again = nvtest::ReadAndSave(file);
    EXPECT_EQ(again, file) << nvtest::DescribeDifference(file, again);
}

TEST_F(SpanScoreFileTest, TheFixtureIsThatFileAndReadsBackUnchanged) {
    const QByteArray fixture = nvtest::ReadAll(QString::fromLocal8Bit(nvtest::FixturePath(kFixture)));
    const Bytes bytes(fixture.begin(), fixture.end());
    BuildSpans(built.score);
    EXPECT_EQ(nvtest::FileOf(built.score), bytes) << "the writer no longer writes the fixture";
    EXPECT_EQ(nvtest::ReadAndSave(bytes), bytes);
}

} // namespace span_score_file_test
