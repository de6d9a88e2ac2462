// A small score file with a treble clef, a key of two sharps, 3/4, a chord, a rest and a repeat barline: read
// back, its notes sound at the pitches that clef and key give them, its bars last three quarters, and written
// again it is the same file.
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace pitch_road_file_test {

using namespace nv;
using namespace nvtest;

namespace {

// Staff pitches of the own row: under a treble clef the bottom line is E4.
constexpr int kD4 = 0x87FFF;
constexpr int kF4 = 0x88001;
constexpr int kG4 = 0x88002;
constexpr int kA4 = 0x88003;
constexpr int kC5 = 0x88005;
constexpr int kQuarter = scoretime::kQuarter;

CStemChunk* AddChord(CScoreIdGenerator& ids, CMeasure* measure, int position, ENF_DURATION duration, int dots,
                     const std::vector<int>& pitches) {
    auto* event = new CVerticalEventChunk(ids.GetNewID());
    event->SetLogicalPos(position);
    EXPECT_TRUE(measure->InsertChunk(event));
    auto* stem = new CStemChunk(ids.GetNewID(), duration, dots);
    int slot = 0;
    EXPECT_TRUE(event->InsertStem(stem, slot));
    for (int pitch : pitches)
        EXPECT_TRUE((new CNoteChunk(ids.GetNewID(), pitch, ACC_NONE))->InsertSelf(stem));
    return stem;
}

// One part of one row and two 3/4 bars. Bar 1: treble clef and two sharps at its start, the chord D4 F4 A4 as a
// half note, a quarter rest, and a repeat barline at its end. Bar 2: the chord G4 C5 as a dotted half note.
void BuildScore(CScore& score) {
    CScoreIdGenerator& ids = *score.GetIDGen();
    score.SetTitle(CString("Road"));
    CPart* part = AddLaidOutPart(score, {.bars = 2, .lastBarline = btFinal, .numerator = 3});
    part->SetNameDirect(CString("Voice"));
    CSystemManager* manager = part->GetSystemManager();
    manager->GetSystemRef(0)->GetEndBarline()->SetPropertyDirect(bpType, btRepeatEnd);

    CMeasure* first = manager->GetSystemRef(0)->GetMeasureRef(0);
    CMeasure* second = manager->GetSystemRef(1)->GetMeasureRef(0);
    ASSERT_NE(COpClefIns::DoIt(first, 0, ids.GetNewID()), nullptr);
    CKeySignatureChunk* key = COpKeySignatureIns::DoIt(first, ids.GetNewID());
    ASSERT_NE(key, nullptr);
    COpKeySignatureChg::DoIt(key, 2, CKeySignatureChunk::kSharps, false);
    AddChord(ids, first, 2048, ENF_DURATION_HALF, 0, {kF4, kD4, kA4});
    auto* rest = new CVerticalEventChunk(ids.GetNewID());
    rest->SetLogicalPos(20000);
    ASSERT_TRUE(first->InsertChunk(rest));
    int slot = 0;
    ASSERT_TRUE(rest->InsertStem(new CRestChunk(ids.GetNewID(), ENF_DURATION_QUARTER, 0), slot));
    AddChord(ids, second, 2048, ENF_DURATION_HALF, 1, {kG4, kC5});
}

// The MIDI pitches of the notes of the first stem of each vertical event of a measure, event after event.
std::vector<std::vector<int>> MidiPitches(const CMeasure* measure) {
    std::vector<std::vector<int>> out;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk);
        if (!event)
            continue;
        std::vector<int> pitches;
        if (const auto* stem = dynamic_cast<const CStemChunk*>(event->GetStem(0)))
            for (const CNoteChunk* note : stem->GetNotes())
                pitches.push_back(note->GetMidiPitch(false));
        out.push_back(pitches);
    }
    return out;
}

} // namespace

using PitchRoadFileTest = ScoreFileFixture;

TEST_F(PitchRoadFileTest, ClefKeyMetreChordRestAndRepeatReadBackAndWriteTheSameFile) {
    BuildScore(built.score);
    if (HasFatalFailure())
        return;
    const Bytes file = FileOf(built.score);
    ASSERT_FALSE(file.empty());

    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    CScore& score = loaded.score;
    ASSERT_EQ(score.GetNumOfParts(), 1);
    CSystemManager* manager = score.GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 1);
    ASSERT_EQ(manager->GetNumOfSystems(), 2);
    const CMeasure* bar1 = manager->GetSystemRef(0)->GetMeasureRef(0);
    const CMeasure* bar2 = manager->GetSystemRef(1)->GetMeasureRef(0);

    // The signs in force.
    ASSERT_NE(bar1->GetBeginingClef(), nullptr);
    EXPECT_EQ(bar1->GetBeginingClef()->GetClefType(), ctTreble);
    EXPECT_EQ(bar2->GetBeginingClef(), bar1->GetEndingClef());
    ASSERT_NE(bar1->GetKeySignature(), nullptr);
    EXPECT_EQ(bar1->GetKeySignature()->GetCount(), 2);
    EXPECT_EQ(bar1->GetKeySignature()->GetKind(), CKeySignatureChunk::kSharps);
    EXPECT_EQ(bar2->GetKeySignature(), bar1->GetKeySignature());
    EXPECT_EQ(manager->GetSystemRef(0)->GetEndBarline()->GetType(), btRepeatEnd);
    EXPECT_EQ(manager->GetSystemRef(0)->GetEndBarline(), manager->GetSystemRef(1)->GetBeginBarline());

    // D major: F and C are sharp, D, G and A are not.
    EXPECT_EQ(MidiPitches(bar1), (std::vector<std::vector<int>>{{62, 66, 69}, {}}));
    EXPECT_EQ(MidiPitches(bar2), (std::vector<std::vector<int>>{{67, 73}}));

    // Three quarters a bar, filled by a half note and a quarter rest, then by a dotted half note.
    for (const CMeasure* measure : {bar1, bar2}) {
        ASSERT_NE(measure->GetTimeSignature(), nullptr);
        EXPECT_EQ(measure->GetTimeSignature()->GetTimeDuration(), 3 * kQuarter);
        EXPECT_EQ(measure->GetTimeWidth(), 3 * kQuarter);
        EXPECT_EQ(measure->GetFilledTime(), 3u * kQuarter);
        EXPECT_FALSE(measure->CheckForErrors(nullptr));
    }
    const auto* restEvent = dynamic_cast<const CVerticalEventChunk*>(bar1->GetChunks().back());
    ASSERT_NE(restEvent, nullptr);
    EXPECT_EQ(restEvent->GetTimePos(), 2 * kQuarter);

    EXPECT_EQ(SaveToBytes(score), file);
}

// Beams are kept in the file with their stems and ends: a bar of eight eighths in 4/4, beamed in pairs by the
// time signature, reads back with the same four beams over the same stems and writes the same file.
TEST_F(PitchRoadFileTest, BeamedEighthsReadBackWithTheirBeamsAndWriteTheSameFile) {
    CPart* part = AddTestPart(built.score, 1, 1, "Flute");
    CSystemManager* builtManager = part->GetSystemManager();
    CMeasure* measure = builtManager->GetSystemRef(0)->GetMeasureRef(0);
    for (int e = 0; e < 8; ++e)
        AddChord(built.doc.m_IDGen, measure, e * 4096, ENF_DURATION_EIGHTH, 0, {e % 2 ? kA4 : kF4});
    measure->SetupTimePositions(false);
    measure->AutoBeamStems(nullptr);
    ASSERT_EQ(builtManager->GetStaffRef(0)->GetLongChunks().size(), 4u);

    const Bytes file = FileOf(built.score);
    ASSERT_FALSE(file.empty());
    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));

    CSystemManager* manager = loaded.score.GetPart(0)->GetSystemManager();
    const std::list<CLongChunkData*>& beams = manager->GetStaffRef(0)->GetLongChunks();
    ASSERT_EQ(beams.size(), 4u);
    std::vector<const CDurationChunk*> stems;
    for (const CMeasureChunk* chunk : manager->GetSystemRef(0)->GetMeasureRef(0)->GetChunks())
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            stems.push_back(static_cast<const CVerticalEventChunk*>(chunk)->GetStem(0));
    ASSERT_EQ(stems.size(), 8u);
    size_t next = 0;
    auto builtBeam = builtManager->GetStaffRef(0)->GetLongChunks().begin();
    for (const CLongChunkData* data : beams) {
        ASSERT_EQ(data->GetTag(), CBeamChunkData::kTag);
        const auto* beam = static_cast<const CBeamChunkData*>(data);
        const auto* model = static_cast<const CBeamChunkData*>(*builtBeam++);
        ASSERT_EQ(beam->GetStems().size(), 2u);
        for (const CDurationChunk* stem : beam->GetStems()) {
            EXPECT_EQ(stem, stems[next++]);
            EXPECT_EQ(stem->GetBeam(), beam);
        }
        EXPECT_EQ(beam->GetLeftPitchEx(), model->GetLeftPitchEx());
        EXPECT_EQ(beam->GetRightPitchEx(), model->GetRightPitchEx());
        EXPECT_EQ(beam->GetPieces().size(), 1u);
    }
    EXPECT_EQ(SaveToBytes(loaded.score), file);
}

} // namespace pitch_road_file_test
