/*
 * Runs whole transpositions on small scores and reads back keys, notes, ties, rests, stems and
 * chord symbols. CJobFixture holds the score; its Run gathers a range of bars into a selection,
 * opens an undo operation, sets the job up, transposes and closes the operation, so that a run
 * counts as one undo step. A test places its keys and notes first, calls Run and then looks at the
 * same chunks through the pointers it kept. SetupTranspose has to come before Transpose, which
 * otherwise answers 0.
 */
#include "Source/Score/TransposeScore.h"

#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/GuitarChordAtoms.h"
#include "Source/Score/GuitarChunkData.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/TieChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/Score/ChordTestUtil.h"

#include <gtest/gtest.h>

namespace transpose_score_test {

using namespace nv;
using nvtest::Step;

// Puts keys on one signed scale: sharps positive, flats negative, and 0 for C major or a measure
// without a signature. Three flats are -3, so a key difference can simply be added.
int KeyOf(const CMeasure* measure) {
    const CKeySignatureChunk* key = measure->GetKeySignature();
    return !key ? 0 : key->IsFlats() ? -key->GetCount() : key->GetCount();
}

struct CJobFixture : nvtest::CChordFixture {
    explicit CJobFixture(int bars = 1, int rows = 1) : CChordFixture(rows, bars) {
        // The flag is static and so shared by all fixtures, and the destructor sets it to false,
        // not to its earlier value. With two fixtures alive, a job run after one of them is
        // destroyed would find the flag off.
        nv::CProgressInterface::sWorkSyncAndDontShowProgress = true;
    }
    ~CJobFixture() override { nv::CProgressInterface::sWorkSyncAndDontShowProgress = false; }

    void SetKey(int bar, int key) {
        Measure(bar)->SetKeySignature(&m_operator, key < 0 ? -key : key,
                                      key < 0 ? CKeySignatureChunk::kFlats : CKeySignatureChunk::kSharps, 1);
    }

    // The defaults go from C to D major by the closest way. value is not derived from oldKey and
    // newKey, so a test that changes the keys of a key transposition has to keep value = newKey -
    // oldKey itself.
    struct Options {
        EnumTransposeType type = ttKey;
        int value = 2;
        int direction = tdClosest;
        int adjustStems = 0;
        int symbols = 1;
        int strategy = 1;
        int moveRests = 0;
        int oldKey = 0;
        int newKey = 2;
    };

    // Transposes the bars first..last of row 0 as one undo step "Transpose"; answers the job's failure flag.
    int Run(const Options& o, int first = 0, int last = -1) {
        // With last left at -1 only the bar first is selected. Bars count from 0 in the fixture,
        // while the job is given numbers that count from 1.
        CSelection selection;
        for (int bar = first; bar <= (last < 0 ? first : last); ++bar)
            selection.AddMeasure(Measure(bar));
        CTransposeScore job(nullptr, &selection, 0, first + 1, last + 1, o.oldKey, o.newKey, -1, -1, o.adjustStems,
                            o.symbols, o.type, o.strategy, ctTreble, o.moveRests);
        m_operator.BeginOperation(IDS_TRANSPOSE);
        job.SetupTranspose(&m_operator, o.value, o.direction, CGuitarChordChunk::GCLAttachMode{});
        EXPECT_EQ(job.Transpose(), 1);
        m_operator.FinishOperation();
        return job.GetFailure();
    }

    CGuitarChordChunk* Chord(CMeasure* measure, int root, int bass) {
        const unsigned id = m_IDGen.GetNewID();
        COpGuitarChordChunkIns::DoIt(measure, id, 0);
        // The insertion is told only the id, so the new chunk has to be looked up by it. If that
        // fails, a null pointer goes back and the caller has to check it.
        auto* chord = dynamic_cast<CGuitarChordChunk*>(measure->FindChunkByID(id));
        EXPECT_NE(chord, nullptr);
        if (chord) {
            // The data is copied, changed in root and bass only and written back, so its other
            // fields keep what the insertion gave them.
            CGuitarChunkData data = chord->GetData();
            data.root = static_cast<uint8_t>(root);
            data.bass = static_cast<uint8_t>(bass);
            chord->SetDataDirect(data, 0);
        }
        return chord;
    }
};

TEST(TransposeScoreTest, KeysOfARangeMoveByTheKeyDifferenceAndNotesFollow) {
    CJobFixture f(2);
    f.SetKey(1, 1);
    CStemChunk* c = f.Stem(ENF_DURATION_QUARTER, {-2});
    f.Event(f.Measure(0), 0, c);
    CStemChunk* g = f.Stem(ENF_DURATION_QUARTER, {1});
    f.Event(f.Measure(1), 0, g);
    ASSERT_EQ(KeyOf(f.Measure(0)), 0);
    ASSERT_EQ(KeyOf(f.Measure(1)), 1);

    // The same difference is added to the key in force in each bar, 0 + 2 and 1 + 2, although
    // oldKey and newKey describe only the first bar.
    f.Run({}, 0, 1);
    EXPECT_EQ(KeyOf(f.Measure(0)), 2) << "C major to D major";
    EXPECT_EQ(KeyOf(f.Measure(1)), 3) << "G major to A major";
    EXPECT_EQ(c->GetNotes().front()->GetPitch(), Step(-1)) << "middle C to D";
    EXPECT_EQ(c->GetNotes().front()->GetAccidental(), 0);
    EXPECT_EQ(g->GetNotes().front()->GetPitch(), Step(2)) << "G to A";
    EXPECT_EQ(f.m_undo.GetLastOperation()->GetStringID(), IDS_TRANSPOSE);
}

TEST(TransposeScoreTest, BarsAroundTheRangeKeepTheirKeys) {
    for (int startKey : {0, -3}) {
        CJobFixture f(5);
        if (startKey != 0)
            f.SetKey(0, startKey);
        CJobFixture::Options o;
        o.oldKey = startKey;
        o.newKey = startKey + 2;
        f.Run(o, 1, 3);
        std::vector<int> keys;
        for (int bar = 0; bar < 5; ++bar)
            keys.push_back(KeyOf(f.Measure(bar)));
        // A key set at bar 0 governs the bars after it, so the new key would run on into bar 4
        // unless the old one were restored behind the range. Starting from -3 the result is -3,
        // -1, -1, -1, -3.
        EXPECT_EQ(keys, (std::vector<int>{startKey, startKey + 2, startKey + 2, startKey + 2, startKey})) << startKey;
    }
}

TEST(TransposeScoreTest, KeysBeyondSevenAccidentalsFoldToTheEnharmonicKey) {
    // Sums past seven signs are folded by 12 in both directions: 7 + 1 = 8 becomes -4, and -5 - 4
    // = -9 becomes 3. The job is handed the unfolded sum as its newKey.
    const struct {
        int key, difference, expected;
    } cases[] = {{7, 1, -4}, {-7, -1, 4}, {6, 3, -3}, {-5, -4, 3}, {0, -2, -2}, {3, -3, 0}};
    for (const auto& c : cases) {
        CJobFixture f(1);
        if (c.key != 0)
            f.SetKey(0, c.key);
        CJobFixture::Options o;
        o.value = c.difference;
        o.oldKey = c.key;
        o.newKey = c.key + c.difference;
        f.Run(o);
        EXPECT_EQ(KeyOf(f.Measure(0)), c.expected) << c.key << " + " << c.difference;
        const CKeySignatureChunk* key = f.Measure(0)->GetKeySignature();
        // A bar in C major may have no signature at all, so the kind is checked only when there is
        // one.
        if (c.expected == 0 && key) {
            EXPECT_EQ(key->GetKind(), CKeySignatureChunk::kSharps) << "C major is written as no sharps";
        }
    }
}

TEST(TransposeScoreTest, PitchTranspositionKeepsTheKeyAndWritesTheAccidentals) {
    CJobFixture f(1);
    f.SetKey(0, 1);
    CStemChunk* stem = f.Stem(ENF_DURATION_QUARTER, {-2, 1});
    f.Event(f.Measure(0), 0, stem);
    CJobFixture::Options o;
    o.type = ttPitch;
    o.value = 1;
    o.strategy = 0;
    f.Run(o);
    EXPECT_EQ(KeyOf(f.Measure(0)), 1);
    // Middle C to C sharp on its line; the F sharp of G major to F double sharp.
    std::vector<std::pair<int, int>> notes;
    for (const CNoteChunk* note : stem->GetNotes())
        notes.emplace_back(note->GetPitch(), note->GetAccidental());
    // Step -2 is middle C and step 1 the F above it. That F has no sign of its own but is sharp by
    // the key, so a semitone more on the same line takes the double sharp, 0xC0, and not 0x80.
    EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{Step(-2), 0x80}, {Step(1), 0xC0}}));
}

TEST(TransposeScoreTest, RestsMoveOnlyWhenAsked) {
    for (int moveRests : {0, 1}) {
        CJobFixture f(1);
        CRestChunk* rest = f.Rest(ENF_DURATION_QUARTER);
        f.Event(f.Measure(0), 0, rest);
        rest->SetBasePitchDirect(Step(4));
        CJobFixture::Options o;
        o.moveRests = moveRests;
        f.Run(o);
        EXPECT_EQ(rest->GetBasePitch(), moveRests ? Step(5) : Step(4)) << moveRests;
    }
}

TEST(TransposeScoreTest, StemsAreAdjustedOnlyInSingleVoiceMeasures) {
    for (bool twoVoices : {false, true}) {
        CJobFixture f(1);
        // High notes with the stem up: adjusting turns the stem down.
        CStemChunk* stem = f.Stem(ENF_DURATION_QUARTER, {8, 10}, true);
        if (twoVoices)
            f.Event(f.Measure(0), 0, {{0, stem}, {1, f.Stem(ENF_DURATION_QUARTER, {0}, false)}});
        else
            f.Event(f.Measure(0), 0, stem);
        ASSERT_GT(stem->GetHeight(), 0);
        CJobFixture::Options o;
        o.adjustStems = 1;
        // With value 0 and equal keys no note moves, so a turned stem can come only from
        // adjustStems. A positive height is a stem pointing up.
        o.newKey = 0;
        o.value = 0;
        f.Run(o);
        if (twoVoices)
            EXPECT_GT(stem->GetHeight(), 0) << "two voices keep their stems";
        else
            EXPECT_LT(stem->GetHeight(), 0) << "one voice: the stem turns down";
    }
}

TEST(TransposeScoreTest, ChordSymbolsAreRenamedOnlyByKeyTranspositionWithTransposeSymbols) {
    const struct {
        EnumTransposeType type;
        int symbols;
        int root, bass;
    } cases[] = {{ttKey, 1, 2, 0x44}, {ttKey, 0, 1, 3}, {ttPitch, 1, 1, 3}};
    for (const auto& c : cases) {
        CJobFixture f(1);
        CGuitarChordChunk* chord = f.Chord(f.Measure(0), 1, 3); // C/E
        ASSERT_NE(chord, nullptr);
        const int height = chord->GetBasePitchEx();
        CJobFixture::Options o;
        o.type = c.type;
        o.symbols = c.symbols;
        f.Run(o);
        EXPECT_EQ(chord->GetData().root, c.root) << c.type << c.symbols;
        EXPECT_EQ(chord->GetData().bass, c.bass) << c.type << c.symbols;
        // 256 is one staff step. Two fifths up from C by the closest way and two semitones up both
        // come to one step, so the height changes alike in all three rows, even where the names
        // stay.
        EXPECT_EQ(chord->GetBasePitchEx(), height + 256) << "its height moves a step for every type";
    }
}

TEST(TransposeScoreTest, OneUndoGivesBackTheScore) {
    CJobFixture f(2);
    CStemChunk* first = f.Stem(ENF_DURATION_HALF, {-2, 3});
    f.Event(f.Measure(0), 0, first);
    CStemChunk* second = f.Stem(ENF_DURATION_HALF, {-2});
    f.Event(f.Measure(1), 0, second);
    ASSERT_NE(first->GetNotes().front()->TieWith(&f.m_operator, second->GetNotes().front(), false), nullptr);
    const nvtest::Bytes before = nvtest::SaveScoreBytes(f.m_score);
    // Counted after the tie, which is made through the same operator, so that only the job's own
    // step is measured.
    const int steps = f.m_undo.GetUndoStackLength();
    f.Run({}, 0, 1);
    EXPECT_EQ(f.m_undo.GetUndoStackLength(), steps + 1) << "one step";
    // Without this check the comparison after the undo would also pass for a job that changed
    // nothing.
    EXPECT_NE(nvtest::SaveScoreBytes(f.m_score), before);
    ASSERT_TRUE(f.m_undo.Undo());
    EXPECT_EQ(nvtest::SaveScoreBytes(f.m_score), before);
}

TEST(TransposeScoreTest, ATieThatRunsIntoTheRangeFromOutsideGoesInsteadOfUndoingANote) {
    CJobFixture f(2);
    CStemChunk* outside = f.Stem(ENF_DURATION_HALF, {-2});
    f.Event(f.Measure(0), 0, outside);
    CStemChunk* inside = f.Stem(ENF_DURATION_HALF, {-2});
    f.Event(f.Measure(1), 0, inside);
    CNoteChunk* from = outside->GetNotes().front();
    CNoteChunk* to = inside->GetNotes().front();
    ASSERT_NE(from->TieWith(&f.m_operator, to, false), nullptr);
    // Only bar 1 is transposed, so the tie would join a C to a D. Index 1 of GetTie is the tie
    // that leaves a note and index 0 the one that arrives, so both ends are checked for a leftover
    // pointer.
    f.Run({}, 1, 1);
    EXPECT_EQ(to->GetPitch(), Step(-1)) << "the transposed note keeps its new pitch";
    EXPECT_EQ(from->GetPitch(), Step(-2));
    EXPECT_EQ(from->GetTie(1), nullptr) << "the tie between two pitches went";
    EXPECT_EQ(to->GetTie(0), nullptr);

    // Both ends transposed: the tie stays.
    CJobFixture g(2);
    CStemChunk* a = g.Stem(ENF_DURATION_HALF, {-2});
    g.Event(g.Measure(0), 0, a);
    CStemChunk* b = g.Stem(ENF_DURATION_HALF, {-2});
    g.Event(g.Measure(1), 0, b);
    ASSERT_NE(a->GetNotes().front()->TieWith(&g.m_operator, b->GetNotes().front(), false), nullptr);
    g.Run({}, 0, 1);
    EXPECT_NE(a->GetNotes().front()->GetTie(1), nullptr);
    EXPECT_EQ(b->GetNotes().front()->GetPitch(), Step(-1));
}

TEST(TransposeScoreTest, WithoutSetUpNothingHappens) {
    CJobFixture f(1);
    CSelection selection;
    selection.AddMeasure(f.Measure(0));
    CTransposeScore job(nullptr, &selection, 0, 1, 1, 0, 2, -1, -1, 0, 1, ttKey, 1, ctTreble, 0);
    // This job has a bar to work on but no set up, and the next has a set up but no selection, so
    // the two answers show that the set up alone decides between 0 and 1.
    EXPECT_EQ(job.Transpose(), 0);
    CTransposeScore empty(nullptr, nullptr, 0, 1, 1, 0, 2, -1, -1, 0, 1, ttKey, 1, ctTreble, 0);
    empty.SetupTranspose(&f.m_operator, 2, tdClosest, CGuitarChordChunk::GCLAttachMode{});
    EXPECT_EQ(empty.Transpose(), 1) << "an absent selection is an empty list";
}

} // namespace transpose_score_test
