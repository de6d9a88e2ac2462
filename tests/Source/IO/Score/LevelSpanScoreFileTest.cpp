// A score file that holds the spanning symbols of loudness, tempo and octave: a hairpin, a crescendo text with a
// text of the user's, an accelerando and an ottava line, each with its anchors. It reads back with each symbol on
// its stems or events and writes the same bytes again; the committed fixture (seed of the whole-file fuzzer) is
// that file.
//
// To write the fixture anew after a change of the format: NV_WRITE_LEVEL_SPAN_FIXTURE=<path> runs this test and
// saves the file there.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/StemChunk.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/FileContents.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace level_span_score_file_test {

using namespace nv;
using nvtest::Bytes;

constexpr const char* kFixture = "enf/seed-level-spans.enf";

CMeasure* BarOf(CSystemManager* manager, int bar) {
    return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0);
}

// One row of three bars of music: a crescendo hairpin over bar 0, a decrescendo text with its own words from bar 1
// into bar 2, a ritenuto over bar 2 and an ottava alto over bars 0 and 1, rebuilt as a loaded score rebuilds them.
void BuildLevelSpans(CScore& score) {
    CSystemManager* manager = nvtest::BuildMusicScore(score, 1, 3);
    CScoreOperator op(nullptr, nullptr, score.GetIDGen());
    CHairpinChunkData* hairpin =
        CHairpinChunkData::Create(&op, BarOf(manager, 0), 10, BarOf(manager, 0), 30000, lcsCrescendo);
    ASSERT_NE(hairpin, nullptr);
    hairpin->SetKindValueDirect(600);
    CCrescendoChunkData* text =
        CCrescendoChunkData::Create(&op, BarOf(manager, 1), 100, BarOf(manager, 2), 5000, lcsDecrescendo);
    ASSERT_NE(text, nullptr);
    text->SetUncommonNameDirect(CString("dim. e rit."));
    text->SetVoiceDirect(0);
    CAccelerandoChunkData* tempo =
        CAccelerandoChunkData::Create(&op, BarOf(manager, 2), 10, BarOf(manager, 2), 30000, lcsRitenuto);
    ASSERT_NE(tempo, nullptr);
    CAll8ChunkData* ottava =
        CAll8ChunkData::Create(&op, BarOf(manager, 0), 10, BarOf(manager, 1), 30000, lcsOttavaAlto);
    ASSERT_NE(ottava, nullptr);
    manager->GetStaffRef(0)->CheckLongSymbols();
}

std::map<unsigned, int> KindsOf(CScore& score) {
    std::map<unsigned, int> kinds;
    for (const CLongChunkData* data : score.GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetLongChunks())
        ++kinds[data->GetTag()];
    return kinds;
}

using LevelSpanScoreFileTest = nvtest::ScoreFileFixture;

TEST_F(LevelSpanScoreFileTest, EveryKindReadsBackAndWritesTheSameBytes) {
    BuildLevelSpans(built.score);
    const Bytes file = nvtest::FileOf(built.score);
    ASSERT_FALSE(file.empty());
    if (const char* path = std::getenv("NV_WRITE_LEVEL_SPAN_FIXTURE"))
        nvtest::WriteAll(QString::fromLocal8Bit(path),
                         QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size())));

    nvtest::CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    CScore& read = loaded.score;
    const std::map<unsigned, int> kinds = KindsOf(read);
    for (unsigned tag :
         {CHairpinChunkData::kTag, CCrescendoChunkData::kTag, CAccelerandoChunkData::kTag, CAll8ChunkData::kTag})
        EXPECT_EQ(kinds.count(tag) ? kinds.at(tag) : 0, 1) << std::hex << tag;
    CStaff* row = read.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* hairpin = dynamic_cast<CHairpinChunkData*>(row->GetFirstLongChunk(CHairpinChunkData::kTag));
    auto* text = dynamic_cast<CCrescendoChunkData*>(row->GetFirstLongChunk(CCrescendoChunkData::kTag));
    auto* tempo = dynamic_cast<CAccelerandoChunkData*>(row->GetFirstLongChunk(CAccelerandoChunkData::kTag));
    auto* ottava = dynamic_cast<CAll8ChunkData*>(row->GetFirstLongChunk(CAll8ChunkData::kTag));
    ASSERT_TRUE(hairpin && text && tempo && ottava);
    EXPECT_EQ(hairpin->GetStems().size(), 4u);
    EXPECT_EQ(hairpin->GetKindValue(), 600);
    EXPECT_EQ(text->GetUncommonName(), CString("dim. e rit."));
    EXPECT_EQ(text->GetVoice(), 0);
    EXPECT_EQ(text->GetPieces().size(), 2u);
    EXPECT_EQ(tempo->GetLongChunkSubType(), lcsRitenuto);
    EXPECT_FALSE(tempo->IsVerticalEventListEmpty());
    ASSERT_FALSE(ottava->GetStems().empty());
    EXPECT_EQ(ottava->GetStems().front()->GetOctavaModifier(), 1);

    const Bytes again = nvtest::ReadAndSave(file);
    EXPECT_EQ(again, file) << nvtest::DescribeDifference(file, again);
}

TEST_F(LevelSpanScoreFileTest, TheFixtureIsThatFileAndReadsBackUnchanged) {
    const QByteArray fixture = nvtest::ReadAll(QString::fromLocal8Bit(nvtest::FixturePath(kFixture)));
    const Bytes bytes(fixture.begin(), fixture.end());
    BuildLevelSpans(built.score);
    EXPECT_EQ(nvtest::FileOf(built.score), bytes) << "the writer no longer writes the fixture";
    EXPECT_EQ(nvtest::ReadAndSave(bytes), bytes);
}

} // namespace level_span_score_file_test
