// A score file that holds a glissando over a barline and an ossia row above the music with a span over its second
// bar. It reads back with the glissando on its notes and the span on its anchors, and writes the same bytes again;
// the committed fixture (seed of the whole-file fuzzer) is that file.
//
// To write the fixture anew after a change of the format: NV_WRITE_GLISS_OSSIA_FIXTURE=<path> runs this test and
// saves the file there.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/OssiaChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/FileContents.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace gliss_ossia_score_file_test {

using namespace nv;
using nvtest::Bytes;

constexpr const char* kFixture = "enf/seed-gliss-ossia.enf";

// The first note of the last stem of a measure.
CNoteChunk* LastNoteOf(CMeasure* measure) {
    CNoteChunk* found = nullptr;
    for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
         c = measure->GetNextChunk(c, CVerticalEventChunk::kTag))
        if (auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(c)->GetStem(0)))
            found = stem->GetNotes().GetNoteOnPos(0);
    return found;
}

// One row of three bars of music with a glissando from the last note of bar 1 to the first of bar 2, and an ossia
// row above it showing its bar 1.
void BuildGlissOssia(CScore& score) {
    CSystemManager* manager = nvtest::BuildMusicScore(score, 1, 3);
    CStaff* row = manager->GetStaffRef(0);
    CScoreOperator op(nullptr, nullptr, score.GetIDGen());
    CNoteChunk* from = LastNoteOf(row->GetMeasureRef(1));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(from->InsertGlissando(&op), nullptr);
    // Row edits run their atoms inside a step, also when nothing is recorded.
    op.BeginOperation(0);
    CStaff* ossia = row->GetCreateTopOssia(&op, 0, row);
    op.FinishOperation();
    ASSERT_NE(ossia, nullptr);
    ASSERT_NE(COssiaChunkData::Create(&op, ossia->GetMeasureRef(1), 0, ossia->GetMeasureRef(1), 32768), nullptr);
    ossia->CheckLongSymbols();
    op.BeginOperation(0);
    ossia->ManageOssiaStaff(&op);
    op.FinishOperation();
}

using GlissOssiaScoreFileTest = nvtest::ScoreFileFixture;

TEST_F(GlissOssiaScoreFileTest, BothKindsReadBackAndWriteTheSameBytes) {
    BuildGlissOssia(built.score);
    const Bytes file = nvtest::FileOf(built.score);
    ASSERT_FALSE(file.empty());
    if (const char* path = std::getenv("NV_WRITE_GLISS_OSSIA_FIXTURE"))
        nvtest::WriteAll(QString::fromLocal8Bit(path),
                         QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size())));

    nvtest::CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    CSystemManager* manager = loaded.score.GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 2);
    CStaff* ossia = manager->GetStaffRef(0);
    CStaff* row = manager->GetStaffRef(1);
    ASSERT_EQ(ossia->GetStaffType(), stOssiaTop);
    auto* gliss = dynamic_cast<CGlissChunkData*>(row->GetFirstLongChunk(CGlissChunkData::kTag));
    auto* span = dynamic_cast<COssiaChunkData*>(ossia->GetFirstLongChunk(COssiaChunkData::kTag));
    ASSERT_TRUE(gliss && span);
    ASSERT_TRUE(gliss->GetStartNote() && gliss->GetEndNote());
    EXPECT_EQ(gliss->GetStartNote()->GetGlissando(false), gliss);
    EXPECT_EQ(gliss->GetEndNote()->GetGlissando(true), gliss);
    EXPECT_EQ(gliss->GetPieces().size(), 2u);
    ASSERT_EQ(span->GetPieces().size(), 1u);
    EXPECT_EQ(span->GetPieces().front()->GetParentMeasure(), ossia->GetMeasureRef(1));
    EXPECT_TRUE(ossia->GetMeasureRef(1)->IsVisible());
    EXPECT_FALSE(ossia->GetMeasureRef(0)->IsVisible());

    const Bytes again = nvtest::ReadAndSave(file);
    EXPECT_EQ(again, file) << nvtest::DescribeDifference(file, again);
}

TEST_F(GlissOssiaScoreFileTest, TheFixtureIsThatFileAndReadsBackUnchanged) {
    const QByteArray fixture = nvtest::ReadAll(QString::fromLocal8Bit(nvtest::FixturePath(kFixture)));
    const Bytes bytes(fixture.begin(), fixture.end());
    BuildGlissOssia(built.score);
    EXPECT_EQ(nvtest::FileOf(built.score), bytes) << "the writer no longer writes the fixture";
    EXPECT_EQ(nvtest::ReadAndSave(bytes), bytes);
}

} // namespace gliss_ossia_score_file_test
