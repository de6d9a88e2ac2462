// The score of music that the benchmarks open (the shared score builder): it holds what real files hold, reads
// back and writes the same file, and every run of a symbol shared by many measures (the key and clef of each row,
// the dynamic marks in force, the time signature) comes out of the file in bar order, as it was built.
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordWalk.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <type_traits>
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

// Every run of the row (keys, beginning and ending clefs, beginning and ending dynamics), and of the part's time
// signatures, as ": bars", each symbol once, in the order the row meets them. Fails the running test
// where a run is not exactly the measures (or bars) that name its symbol, in bar order.
std::string DescribeEveryRun(CSystemManager* manager) {
    std::string out;
    // Ids are not part of it: a file's objects take new ids when it opens.
    auto add = [&out](const std::vector<int>& bars) {
        out += ":";
        for (int b : bars)
            out += " " + std::to_string(b);
        out += "\n";
    };
    // The run of each symbol the walk meets, against the bars whose measure names it.
    auto check = [&add](const auto& symbolOf, const auto& runOf, const std::vector<CMeasure*>& row) {
        std::vector<const void*> met;
        for (CMeasure* measure : row) {
            const auto* symbol = symbolOf(measure);
            if (!symbol || std::find(met.begin(), met.end(), symbol) != met.end())
                continue;
            met.push_back(symbol);
            std::vector<int> naming;
            for (CMeasure* other : row)
                if (symbolOf(other) == symbol)
                    naming.push_back(other->GetSystem()->GetIndex());
            const std::vector<int> run = BarsOf(runOf(symbol));
            EXPECT_EQ(run, naming) << "symbol " << symbol->GetID();
            add(run);
        }
        return met.size();
    };
    for (int r = 0; r < manager->GetNumOfStaffs(); ++r) {
        std::vector<CMeasure*> row;
        for (CSystem* bar : manager->GetSystems())
            row.push_back(bar->GetMeasureRef(static_cast<unsigned>(r)));
        check([](CMeasure* m) { return m->GetKeySignature(); },
              [](const CKeySignatureChunk* key) -> const std::list<CMeasure*>& { return key->GetMeasures(); }, row);
        for (bool ending : {false, true}) {
            check([ending](CMeasure* m) { return ending ? m->GetEndingClef() : m->GetBeginingClef(); },
                  [ending](const CClefChunk* clef) -> const std::list<CMeasure*>& {
                      return clef->GetReferencedMeasures(ending);
                  },
                  row);
            check([ending](CMeasure* m) { return ending ? m->GetEndingDynamics() : m->GetBeginingDynamics(); },
                  [ending](const CDynaSymbolChunk* mark) -> const std::list<CMeasure*>& {
                      return mark->GetReferencedMeasures(ending);
                  },
                  row);
        }
    }
    std::vector<const CTimeSignatureChunk*> met;
    for (CSystem* bar : manager->GetSystems()) {
        const CTimeSignatureChunk* signature = bar->GetTimeSignature();
        if (!signature || std::find(met.begin(), met.end(), signature) != met.end())
            continue;
        met.push_back(signature);
        std::vector<int> naming;
        std::vector<int> run;
        for (CSystem* other : manager->GetSystems())
            if (other->GetTimeSignature() == signature)
                naming.push_back(other->GetIndex());
        for (const CSystem* other : signature->GetSystems())
            run.push_back(other->GetIndex());
        EXPECT_EQ(run, naming) << "time signature " << signature->GetID();
        add(run);
    }
    return out;
}

// How many keys and clefs row r has (every clef ends some measure of it), and how many time signatures the bars.
std::vector<size_t> ChangesOf(CSystemManager* manager, int r) {
    std::set<const void*> keys;
    std::set<const void*> clefs;
    std::set<const void*> signatures;
    for (CSystem* bar : manager->GetSystems()) {
        const CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(r));
        keys.insert(measure->GetKeySignature());
        clefs.insert(measure->GetEndingClef());
        signatures.insert(bar->GetTimeSignature());
    }
    return {keys.size(), clefs.size(), signatures.size()};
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

namespace {

// Changes of key, metre and clef split every run into several; each piece comes out of the file as the measures
// that name it, in bar order, and the file is written again byte for byte.
TEST_F(MusicScoreFileTest, RunsSplitByChangesReadBackInBarOrder) {
    const CMusicLayout layout{
        .rows = 3, .bars = 40, .keyChangeEvery = 16, .meterChangeEvery = 12, .clefChangeEvery = 10};
    CSystemManager* builtManager = BuildMusicScore(built.score, layout);
    // Keys from bar 0, 16, 32; metres from 0, 12, 24, 36; the row's clef, the other from bar 5 and its own from 15
    // on (two objects of the row's own type), and so on: bars 5, 15, 25, 35.
    EXPECT_EQ(ChangesOf(builtManager, 1), (std::vector<size_t>{3, 5, 4}));
    EXPECT_EQ(builtManager->GetSystemRef(16)->GetMeasureRef(0)->GetKeySignature()->GetCount(), 3);
    EXPECT_EQ(builtManager->GetSystemRef(12)->GetTimeSignature()->GetNumerator(), 2);
    const std::string builtRuns = DescribeEveryRun(builtManager);

    const Bytes file = FileOf(built.score);
    ASSERT_FALSE(file.empty());
    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    CSystemManager* manager = loaded.score.GetPart(0)->GetSystemManager();
    EXPECT_EQ(ChangesOf(manager, 1), ChangesOf(builtManager, 1));
    EXPECT_EQ(DescribeEveryRun(manager), builtRuns);
    EXPECT_EQ(SaveToBytes(loaded.score), file);
}

// The layout form without changes is the plain builder.
TEST_F(MusicScoreFileTest, ALayoutWithoutChangesBuildsThePlainScore) {
    CDocScore other;
    BuildMusicScore(built.score, 2, 8);
    BuildMusicScore(other.Empty(), CMusicLayout{.rows = 2, .bars = 8});
    EXPECT_EQ(SaveToBytes(built.score), SaveToBytes(other.score));
}

// What the set-up steps derive from the measures' symbols, object by object: every bar's full time; every
// measure's clefs, key and dynamics in force, its filled time and its error; every event's time, grace time, clef
// and dynamic mark, and the pitch that clef, key and accidentals give each of its notes.
std::vector<intptr_t> DerivedState(CSystemManager* manager) {
    std::vector<intptr_t> state;
    auto add = [&state](auto value) {
        if constexpr (std::is_pointer_v<decltype(value)>)
            state.push_back(reinterpret_cast<intptr_t>(value));
        else
            state.push_back(static_cast<intptr_t>(value));
    };
    for (CSystem* bar : manager->GetSystems()) {
        add(bar->GetFullTime());
        for (int r = 0; r < manager->GetNumOfStaffs(); ++r) {
            const CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(r));
            add(measure->GetBeginingClef());
            add(measure->GetEndingClef());
            add(measure->GetKeySignature());
            add(measure->GetBeginingDynamics());
            add(measure->GetEndingDynamics());
            add(measure->GetFilledTime());
            add(measure->IsError());
            for (const CMeasureChunk* chunk : measure->GetChunks()) {
                if (chunk->GetTag() != CVerticalEventChunk::kTag)
                    continue;
                const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
                add(event->GetTimePos());
                add(event->GetGraceTime());
                add(event->GetClef());
                add(event->GetDyna());
                for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                    if (const auto* stem = dynamic_cast<const CStemChunk*>(event->GetStem(slot)))
                        for (const CNoteChunk* note : stem->GetNotes())
                            add(note->GetMusicPitch());
            }
        }
    }
    return state;
}

// Opening a file sets up the clefs, keys, dynamics and time positions of every row in one walk over its measures;
// what it gives is what the set-up steps give one after the other, bar by bar, on the opened score. The first run
// of bars is under a metre too short for its music and one bar is not held to its metre, so that measures are
// faulty, a fault spreads over its bar, and a bar's rows are judged against each other.
TEST_F(MusicScoreFileTest, OpeningSetsUpWhatTheSetUpStepsGiveOneAfterAnother) {
    const CMusicLayout layout{
        .rows = 3, .bars = 30, .keyChangeEvery = 8, .meterChangeEvery = 12, .clefChangeEvery = 10};
    CSystemManager* builtManager = BuildMusicScore(built.score, layout);
    builtManager->GetSystemRef(0)->GetTimeSignature()->SetNumDenom(nullptr, 3, 4, true);
    builtManager->GetSystemRef(3)->SetFavouriteSystemParamDirect(CSystem::spLockToTimeSignature, 0);

    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(FileOf(built.score)));
    CSystemManager* manager = loaded.score.GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfSystems(), 30u);
    EXPECT_TRUE(manager->GetSystemRef(0)->GetMeasureRef(1)->IsError());
    EXPECT_FALSE(manager->GetSystemRef(3)->GetMeasureRef(1)->IsError());
    EXPECT_FALSE(manager->GetSystemRef(20)->GetMeasureRef(2)->IsError());
    const std::vector<intptr_t> opened = DerivedState(manager);

    loaded.score.SetupClefsAndSignatures();
    loaded.score.SetupTimePositions();
    EXPECT_EQ(DerivedState(manager), opened);
}

// A dynamic mark that names another measure than the one listing it is taken by neither, so the file contradicts
// itself; that is found while the rows are set up, and the whole set-up model (clefs, keys, dynamics, beams and
// ties in force on every row) goes without anything left behind.
TEST_F(MusicScoreFileTest, AMarkThatNoMeasureTakesIsFoundAfterTheRowsAreSetUpAndLeavesNothingBehind) {
    CSystemManager* builtManager = BuildMusicScore(built.score, 3, 24);
    Bytes bytes = FileOf(built.score);
    const size_t mark = FindRecord(bytes, "dyns");
    ASSERT_NE(mark, std::string::npos);
    // The measure a mark names is the first field of its record.
    const size_t owner = mark + nvtest::kRecordHeaderSize;
    const unsigned other = builtManager->GetSystemRef(20)->GetMeasureRef(2)->GetID();
    ASSERT_NE(GetU32(bytes, owner), other);
    PutU32(bytes, owner, other);
    ExpectRefusedAsCorrupted(bytes);
}

} // namespace
