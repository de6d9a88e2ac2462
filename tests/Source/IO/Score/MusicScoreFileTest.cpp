// The score of music that the benchmarks open (the shared score builder): it holds what real files hold, reads
// back and writes the same file, and every run of a symbol shared by many measures (the key and clef of each row,
// the dynamic marks in force, the time signature) comes out of the file in bar order, as it was built.
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/TieChunk.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace nv;
using namespace nvtest;

namespace {

constexpr int kRows = 4;
constexpr int kBars = 24;

std::vector<int> BarsOf(const std::list<CMeasure*>& measures) {
    std::vector<int> bars;
    for (const CMeasure* measure : measures)
        bars.push_back(measure->GetSystem()->GetIndex());
    return bars;
}

std::vector<int> Sequence(int from, int to) {
    std::vector<int> bars;
    for (int b = from; b <= to; ++b)
        bars.push_back(b);
    return bars;
}

// Each row's runs as bar indexes: key, clef (beginning and ending), and for every dynamic mark its beginning and
// ending measures, then the time signature's bars. Fails the running test where a run is out of bar order or
// does not cover the whole row.
std::string DescribeRuns(CSystemManager* manager) {
    std::string out;
    auto add = [&out](const std::vector<int>& bars) {
        for (int b : bars)
            out += std::to_string(b) + " ";
        out += "| ";
    };
    const int bars = static_cast<int>(manager->GetNumOfSystems());
    for (int r = 0; r < manager->GetNumOfStaffs(); ++r) {
        CMeasure* first = manager->GetSystemRef(0)->GetMeasureRef(static_cast<unsigned>(r));
        EXPECT_EQ(BarsOf(first->GetKeySignature()->GetMeasures()), Sequence(0, bars - 1)) << "row " << r;
        EXPECT_EQ(BarsOf(first->GetBeginingClef()->GetReferencedMeasures(false)), Sequence(0, bars - 1));
        EXPECT_EQ(BarsOf(first->GetBeginingClef()->GetReferencedMeasures(true)), Sequence(0, bars - 1));
        std::set<const CDynaSymbolChunk*> marks;
        for (CSystem* bar : manager->GetSystems()) {
            const CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(r));
            for (const CDynaSymbolChunk* mark : {measure->GetBeginingDynamics(), measure->GetEndingDynamics()})
                if (mark && marks.insert(mark).second) {
                    for (bool ending : {false, true}) {
                        const std::vector<int> run = BarsOf(mark->GetReferencedMeasures(ending));
                        EXPECT_FALSE(run.empty());
                        if (!run.empty()) {
                            EXPECT_EQ(run, Sequence(run.front(), run.back())) << "row " << r;
                        }
                        add(run);
                    }
                }
        }
        EXPECT_GE(marks.size(), 2u) << "row " << r;
    }
    std::vector<int> signature;
    for (const CSystem* bar : manager->GetSystemRef(0)->GetTimeSignature()->GetSystems())
        signature.push_back(bar->GetIndex());
    EXPECT_EQ(signature, Sequence(0, bars - 1));
    add(signature);
    return out;
}

std::map<unsigned, int> LongSymbolKinds(CSystemManager* manager) {
    std::map<unsigned, int> kinds;
    for (int r = 0; r < manager->GetNumOfStaffs(); ++r)
        for (const CLongChunkData* data : manager->GetStaffRef(r)->GetLongChunks())
            ++kinds[data->GetTag()];
    return kinds;
}

using MusicScoreFileTest = ScoreFileFixture;

TEST_F(MusicScoreFileTest, ReadsBackWithItsRunsInBarOrderAndWritesTheSameFile) {
    CSystemManager* builtManager = BuildMusicScore(built.score, kRows, kBars);
    ASSERT_EQ(builtManager->GetNumOfStaffs(), kRows);
    ASSERT_EQ(static_cast<int>(builtManager->GetNumOfSystems()), kBars);
    // What real music holds: beams and ties on every row, a key of two sharps.
    const std::map<unsigned, int> kinds = LongSymbolKinds(builtManager);
    EXPECT_GE(kinds.count(CBeamChunkData::kTag) ? kinds.at(CBeamChunkData::kTag) : 0, kRows * kBars / 2);
    EXPECT_GE(kinds.count(CTieChunkData::kTag) ? kinds.at(CTieChunkData::kTag) : 0, kRows * kBars / 8);
    EXPECT_EQ(builtManager->GetSystemRef(0)->GetMeasureRef(0)->GetKeySignature()->GetCount(), 2);
    const std::string builtRuns = DescribeRuns(builtManager);

    const Bytes file = FileOf(built.score);
    ASSERT_FALSE(file.empty());
    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    CSystemManager* manager = loaded.score.GetPart(0)->GetSystemManager();
    EXPECT_EQ(LongSymbolKinds(manager), kinds);
    EXPECT_EQ(DescribeRuns(manager), builtRuns);
    EXPECT_EQ(SaveToBytes(loaded.score), file);
}

TEST_F(MusicScoreFileTest, TheSameArgumentsBuildTheSameScore) {
    CDocScore other;
    BuildMusicScore(built.score, 2, 8);
    BuildMusicScore(other.Empty(), 2, 8);
    EXPECT_EQ(SaveToBytes(built.score), SaveToBytes(other.score));
}

} // namespace
