// A score file that holds pedal lines of both kinds, one of them with a pedal change in a middle bar. It reads
// back with every step on its line in order and writes the same bytes again; the committed fixture (seed of the
// whole-file fuzzer) is that file. A line on a grand staff reads back with the silent copies of its steps on the
// other staff, which are never written; a step that lost its line is not written at all.
//
// To write the fixture anew after a change of the format: NV_WRITE_PEDAL_LINE_FIXTURE=<path> runs this test and
// saves the file there.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/FileContents.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace pedal_line_score_file_test {

using namespace nv;
using nvtest::Bytes;

constexpr const char* kFixture = "enf/seed-pedal-lines.enf";

CMeasure* BarOf(CSystemManager* manager, int bar) {
    return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0);
}

// One row of three bars: a notched line from bar 0 to bar 2 with a change in bar 1, and a plain bracket in bar 2
// with its own heights.
void BuildPedalLines(CScore& score) {
    CSystemManager* manager = nvtest::BuildMusicScore(score, 1, 3);
    CScoreOperator op(nullptr, nullptr, score.GetIDGen());
    CLongPedalChunkData* notched = CLongPedalChunkData::CreateLongPedal(
        &op, CLongPedalChunkData::kNotchedKind, BarOf(manager, 0), 100, BarOf(manager, 2), 2000);
    ASSERT_NE(notched, nullptr);
    ASSERT_NE(CLongPedalStepChunk::Create(&op, BarOf(manager, 1), 16000, notched), nullptr);
    CLongPedalChunkData* plain = CLongPedalChunkData::CreateLongPedal(
        &op, CLongPedalChunkData::kBracketKind, BarOf(manager, 2), 8000, BarOf(manager, 2), 30000);
    ASSERT_NE(plain, nullptr);
    plain->SetBasePitchExDirect(0x087FF600);
    plain->SetKindValueDirect(1536);
    manager->GetStaffRef(0)->CheckLongSymbols();
}

using PedalLineScoreFileTest = nvtest::ScoreFileFixture;

TEST_F(PedalLineScoreFileTest, LinesReadBackWithTheirStepsAndWriteTheSameBytes) {
    BuildPedalLines(built.score);
    const Bytes file = nvtest::FileOf(built.score);
    ASSERT_FALSE(file.empty());
    if (const char* path = std::getenv("NV_WRITE_PEDAL_LINE_FIXTURE"))
        nvtest::WriteAll(QString::fromLocal8Bit(path),
                         QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size())));

    nvtest::CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    CStaff* row = loaded.score.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    std::vector<CLongPedalChunkData*> lines;
    for (CLongChunkData* data : row->GetLongChunks())
        if (auto* line = dynamic_cast<CLongPedalChunkData*>(data))
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    CLongPedalChunkData* notched = lines[0];
    CLongPedalChunkData* plain = lines[1];
    EXPECT_EQ(notched->GetLongChunkSubType(), CLongPedalChunkData::kNotchedKind);
    ASSERT_EQ(notched->GetSteps().size(), 3u);
    EXPECT_EQ(notched->GetSteps()[1]->GetLogicalPos(), 16000);
    EXPECT_EQ(notched->GetSteps()[1]->GetEventCount(), 12);
    for (const CLongPedalStepChunk* step : notched->GetSteps())
        EXPECT_EQ(step->GetPedal(), notched);
    EXPECT_EQ(notched->GetPieces().size(), 3u);
    EXPECT_EQ(plain->GetLongChunkSubType(), CLongPedalChunkData::kBracketKind);
    EXPECT_EQ(plain->GetBasePitchEx(), 0x087FF600);
    EXPECT_EQ(plain->GetKindValue(), 1536);
    EXPECT_EQ(plain->GetSteps().size(), 2u);

    const Bytes again = nvtest::ReadAndSave(file);
    EXPECT_EQ(again, file) << nvtest::DescribeDifference(file, again);
}

TEST_F(PedalLineScoreFileTest, TheFixtureIsThatFileAndReadsBackUnchanged) {
    const QByteArray fixture = nvtest::ReadAll(QString::fromLocal8Bit(nvtest::FixturePath(kFixture)));
    const Bytes bytes(fixture.begin(), fixture.end());
    BuildPedalLines(built.score);
    EXPECT_EQ(nvtest::FileOf(built.score), bytes) << "the writer no longer writes the fixture";
    EXPECT_EQ(nvtest::ReadAndSave(bytes), bytes);
}

TEST_F(PedalLineScoreFileTest, GrandStaffCopiesAreRebuiltNotWritten) {
    CSystemManager* manager = nvtest::BuildMusicScore(built.score, 2, 2);
    manager->GetStaffRef(0)->SetBracketingDirect(bracketing::kDefault | 0x300);
    manager->GetStaffRef(1)->SetBracketingDirect(bracketing::kDefault | 0x500);
    CScoreOperator op(nullptr, nullptr, built.score.GetIDGen());
    CLongPedalChunkData* line = CLongPedalChunkData::CreateLongPedal(&op, CLongPedalChunkData::kBracketKind,
                                                                     BarOf(manager, 0), 3000, BarOf(manager, 1), 12000);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetBegin()->GetVisiting().size(), 1u);
    const Bytes file = nvtest::FileOf(built.score);
    const Bytes tag = {'l', 'p', 'v', '~'};
    EXPECT_EQ(std::search(file.begin(), file.end(), tag.begin(), tag.end()), file.end());

    nvtest::CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    CSystemManager* again = loaded.score.GetPart(0)->GetSystemManager();
    for (int bar : {0, 1}) {
        CMeasure* other = again->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(1);
        auto* copy =
            dynamic_cast<CLongPedalStepVisitingChunk*>(other->GetFirstChunk(CLongPedalStepVisitingChunk::kTag));
        ASSERT_NE(copy, nullptr) << bar;
        ASSERT_NE(copy->GetStep(), nullptr);
        EXPECT_EQ(copy->GetLogicalPos(), bar == 0 ? 3000 : 12000);
        EXPECT_EQ(copy->GetEventCount(), bar == 0 ? 8 : 4);
    }
    EXPECT_EQ(nvtest::ReadAndSave(file), file);
}

TEST_F(PedalLineScoreFileTest, AStepThatLostItsLineIsLeftOut) {
    BuildPedalLines(built.score);
    const Bytes whole = nvtest::FileOf(built.score);
    CStaff* row = built.score.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    CLongPedalChunkData* notched = nullptr;
    for (CLongChunkData* data : row->GetLongChunks())
        if (!notched)
            notched = dynamic_cast<CLongPedalChunkData*>(data);
    ASSERT_NE(notched, nullptr);
    ASSERT_EQ(notched->GetSteps().size(), 3u);
    CLongPedalStepChunk* change = notched->GetSteps()[1];
    notched->DeassociateDirect(change);
    const Bytes file = nvtest::FileOf(built.score);
    EXPECT_LT(file.size(), whole.size());

    nvtest::CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    CSystemManager* again = loaded.score.GetPart(0)->GetSystemManager();
    int steps = 0;
    for (int bar = 0; bar < again->GetNumOfSystems(); ++bar) {
        CMeasure* m = again->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0);
        for (CMeasureChunk* c = m->GetFirstChunk(CLongPedalStepChunk::kTag); c;
             c = m->GetNextChunk(c, CLongPedalStepChunk::kTag)) {
            ++steps;
            EXPECT_NE(static_cast<CLongPedalStepChunk*>(c)->GetPedal(), nullptr);
        }
    }
    EXPECT_EQ(steps, 4) << "two lines of two steps each";
    EXPECT_EQ(nvtest::ReadAndSave(file), file);
}

} // namespace pedal_line_score_file_test
