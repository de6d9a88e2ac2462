// A score file that holds the spanning symbols of loudness, tempo and octave: a hairpin, a crescendo text with a
// text of the user's, an accelerando and an ottava line, each with its anchors. It reads back with each symbol on
// its stems or events and writes the same bytes again; the committed fixture (seed of the whole-file fuzzer) is
// that file. A bar under an ottava whose file gives a symbol a position out of the order of its bar (a damaged
// file) sounds the same when it opens and in every save.
//
// To write the fixture anew after a change of the format: NV_WRITE_LEVEL_SPAN_FIXTURE=<path> runs this test and
// saves the file there.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/FileContents.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordWalk.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// A bar of four quarter notes D5 E5 F5 G5 in 4/4 under a treble clef, the first two under an ottava alto.
void BuildOttavaBar(CScore& score) {
    CScoreIdGenerator& ids = *score.GetIDGen();
    CPart* part = nvtest::AddLaidOutPart(score, {.bars = 1, .lastBarline = btFinal});
    CSystemManager* manager = part->GetSystemManager();
    CMeasure* bar = BarOf(manager, 0);
    ASSERT_NE(COpClefIns::DoIt(bar, 0, ids.GetNewID()), nullptr);
    const int steps[] = {0x88006, 0x88007, 0x88008, 0x88009};
    for (int i = 0; i < 4; ++i) {
        auto* event = new CVerticalEventChunk(ids.GetNewID());
        event->SetLogicalPos(4096 + 8192 * i);
        ASSERT_TRUE(bar->InsertChunk(event));
        auto* stem = new CStemChunk(ids.GetNewID(), ENF_DURATION_QUARTER, 0);
        int slot = 0;
        ASSERT_TRUE(event->InsertStem(stem, slot));
        ASSERT_TRUE((new CNoteChunk(ids.GetNewID(), steps[i], ACC_NONE))->InsertSelf(stem));
    }
    CScoreOperator op(nullptr, nullptr, score.GetIDGen());
    ASSERT_NE(CAll8ChunkData::Create(&op, bar, 2048, bar, 16000, lcsOttavaAlto), nullptr);
    manager->GetStaffRef(0)->CheckLongSymbols();
}

// What the score's MIDI rendering plays: (time, pitch) of every note, in time order.
std::vector<std::pair<long, int>> Sounding(CScore& score) {
    score.SetupTimePositions();
    CMidi midi;
    midi.SetNewCorrespondingScore(&score);
    std::vector<std::pair<long, int>> notes;
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        const CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(false); ++t)
            if (const CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t)))
                for (const CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNextMeasure())
                    for (const CMidiTrackEvent* e : m->GetEvents())
                        if (const auto* note = dynamic_cast<const CMidiNote*>(e))
                            notes.emplace_back(e->GetTime(), note->GetPitch());
    }
    midi.SetNewCorrespondingScore(nullptr);
    std::sort(notes.begin(), notes.end());
    return notes;
}

// The file with the logical position of the n-th record of the tag set to the value.
Bytes WithPosition(Bytes file, const char* tag, size_t n, unsigned position) {
    const size_t at = nvtest::FindRecord(file, tag, n);
    EXPECT_NE(at, std::string::npos) << tag;
    if (at != std::string::npos)
        nvtest::PutU32(file, at + nvtest::kRecordHeaderSize + 4, position);
    return file;
}

// A position that contradicts the order in which the file lists its measure's symbols is damaged. The symbol keeps
// its place in that order, so that the bar sounds the same when the file opens, when its save is opened and when
// that one's save is: the ottava keeps its notes, the note its place among the others, and the second save is the
// first. A position outside the bar that agrees with the order (a symbol past the end of a line) is kept as it is.
TEST_F(LevelSpanScoreFileTest, APositionThatContradictsTheOrderOfItsBarChangesNothingThatSounds) {
    BuildOttavaBar(built.score);
    if (HasFatalFailure())
        return;
    const Bytes file = nvtest::FileOf(built.score);
    ASSERT_FALSE(file.empty());
    const std::vector<std::pair<long, int>> heard = {{0, 86}, {120, 88}, {240, 77}, {360, 79}};
    {
        nvtest::CDocScore intact;
        ASSERT_TRUE(intact.Load(file));
        ASSERT_EQ(Sounding(intact.score), heard) << "D5 and E5 an octave up, F5 and G5 as written";
    }
    // The bar lists: clef 0, al8[ 2048, D5 4096, E5 12288, al8] 16000, F5 20480, G5 28672.
    const struct {
        const char* name;
        const char* tag;
        size_t n;
        unsigned stored;
        int read; // the position the symbol has once the file is open
    } cases[] = {
        {"the ottava's begin anchor far beyond its bar", "al8[", 0, 0x00FFFFFF, 4096},
        {"the ottava's begin anchor after the notes it holds", "al8[", 0, 30000, 4096},
        {"a note under the ottava far beyond its bar", "vert", 1, 0x00FFFFFF, 16000},
        {"a note under the ottava far before its bar", "vert", 1, 0xFF000000, 4096},
        {"the last note past the end of its bar", "vert", 3, 40000, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes damaged = WithPosition(file, c.tag, c.n, c.stored);
        nvtest::CDocScore opened;
        ASSERT_TRUE(opened.Load(damaged));
        EXPECT_EQ(Sounding(opened.score), heard);
        const CMeasure* bar = BarOf(opened.score.GetPart(0)->GetSystemManager(), 0);
        std::vector<int> positions;
        for (const CMeasureChunk* chunk : bar->GetChunks())
            if (TagText(chunk->GetTag()) == c.tag)
                positions.push_back(chunk->GetLogicalPos());
        ASSERT_GT(positions.size(), c.n);
        EXPECT_EQ(positions[c.n], c.read);

        const Bytes first = nvtest::SaveToBytes(opened.score);
        nvtest::CDocScore reopened;
        ASSERT_TRUE(reopened.Load(first));
        EXPECT_EQ(Sounding(reopened.score), heard);
        const Bytes second = nvtest::SaveToBytes(reopened.score);
        EXPECT_EQ(second, first) << nvtest::DescribeDifference(first, second);
    }
}

} // namespace level_span_score_file_test
