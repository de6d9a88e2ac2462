// A row's place in its part and its guarded voice index, the MIDI pitch tables and lists of its measures, and the
// row-wide edits of hairpin, crescendo and accelerando values, default voices and the visibility of a run of
// tuplets: each edit changes exactly its symbols, is one undo step under its name, and undoes to the bytes before.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiPitchesList.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/Voices.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <list>
#include <vector>

namespace staff_row_commands_test {

using namespace nv;
using nvtest::Bytes;

// Build has to run first in every test, since Bar and Row go through a manager that is null until
// then. The score belongs to the document, and the fixture only points into it.
class StaffRowCommandsTest : public ::testing::Test {
protected:
    void Build(int rows, int bars) { manager = nvtest::BuildMusicScore(doc.m_score, rows, bars); }
    // The bar comes first and the row second, with the top row as default.
    CMeasure* Bar(int bar, int row = 0) const {
        return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
    }
    CStaff* Row(int row = 0) const { return manager->GetStaffRef(row); }
    // A helper operator that applies at once (the symbols the test starts from).
    CScoreOperator Direct() { return CScoreOperator(nullptr, nullptr, doc.m_score.GetIDGen()); }

    // Runs the edit with the document's recording operator: it must add one step named name (or none), and
    // undoing it must give the bytes back.
    void ExpectOneStep(const std::function<void(CScoreOperator*)>& edit, unsigned name, bool step = true) {
        // The whole saved score is compared, so a change to a symbol the edit should have left
        // alone shows up after undo as well. An ASSERT in here leaves only this helper, and the
        // calling test goes on.
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        const int steps = doc.m_undo.GetUndoStackLength();
        edit(&doc.m_operator);
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + (step ? 1 : 0));
        // Without a step there is nothing to name, undo or redo, so only the length of the stack
        // is checked and name is ignored.
        if (!step)
            return;
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), name);
        const Bytes after = nvtest::SaveScoreBytes(doc.m_score);
        // Guards against a recorded step that changed nothing, for which the undo comparison would
        // pass trivially.
        EXPECT_NE(after, before);
        ASSERT_TRUE(doc.m_undo.Undo());
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
        // The redo leaves the edit applied, which is why callers can test the new values right
        // after this helper returns.
        ASSERT_TRUE(doc.m_undo.Redo());
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), after);
    }

    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
};

TEST_F(StaffRowCommandsTest, RowPositionAndTheGuardedVoiceIndex) {
    Build(3, 1);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Row(row)->GetPosition(), row);
    // This row is in no system manager, so it has no position to report.
    CStaff loose(1);
    EXPECT_EQ(loose.GetPosition(), -1);
    loose.SetTemplateIndexDirect(3);
    EXPECT_EQ(loose.GetTemplateIndex(), 0) << "no voice table to check the index against";

    const int count = Row()->GetInstrumentTemplates()->GetCount();
    // Index 9 must exist in the table, because it is the value the refused indices are expected to
    // leave in place.
    ASSERT_GT(count, 9);
    struct Case {
        int index;
        int expected;
    };
    // The order matters, as each case starts from the index the one before left. The first sets 9;
    // then -1, count and count + 100 are out of range and keep 9; count - 1 is the last valid
    // entry and 0 the first.
    const Case cases[] = {{9, 9}, {-1, 9}, {count, 9}, {count + 100, 9}, {count - 1, count - 1}, {0, 0}};
    for (const Case& c : cases) {
        Row()->SetTemplateIndexDirect(c.index);
        EXPECT_EQ(Row()->GetTemplateIndex(), c.expected) << c.index;
    }
}

TEST_F(StaffRowCommandsTest, PitchTablesAndListsCoverEveryMeasure) {
    Build(1, 3);
    // One entry for each MIDI pitch from 0 to 127, set to 1 where the pitch occurs. The expected
    // table is made by passing one array through all three measures in turn.
    std::array<char, 128> table{};
    Row()->GetAllMIDIPitches(table.data());
    std::array<char, 128> union_{};
    for (int bar = 0; bar < 3; ++bar)
        Bar(bar)->GetAllMIDIPitches(union_.data());
    EXPECT_EQ(table, union_);
    // Two empty tables would also be equal, so at least one pitch has to be marked.
    EXPECT_NE(std::count(table.begin(), table.end(), 1), 0);
    // A null table has to be tolerated; returning from the call is the whole check.
    Row()->GetAllMIDIPitches(nullptr);

    // Surplus lists go; each list holds one entry per event of its measure; a second call rebuilds them.
    std::vector<std::list<MidiPitchesList>> lists(5);
    // The first pass shrinks five empty lists to three. The second starts with three filled ones,
    // so a version that appended without clearing would give twice the number of events.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Row()->GeneratePitchesList(lists);
        ASSERT_EQ(lists.size(), 3u);
        for (int bar = 0; bar < 3; ++bar) {
            size_t events = 0;
            for (CMeasureChunk* c = Bar(bar)->GetFirstChunk(CVerticalEventChunk::kTag); c;
                 c = Bar(bar)->GetNextChunk(c, CVerticalEventChunk::kTag))
                ++events;
            EXPECT_EQ(lists[static_cast<size_t>(bar)].size(), events) << bar;
            // Ties the two results together: a pitch in a list must also be marked in the row's
            // table.
            for (const MidiPitchesList& list : lists[static_cast<size_t>(bar)])
                for (const MidiPitchesListEntity& entity : list.entities)
                    EXPECT_EQ(table[static_cast<size_t>(entity.midiPitch)], 1) << entity.midiPitch;
        }
    }
}

TEST_F(StaffRowCommandsTest, SpanValuesChangeForTheirKindOnlyInOneStep) {
    Build(1, 2);
    CScoreOperator op = Direct();
    // Each class of symbol gets one of either kind, all in the same row. Every edit below
    // therefore has a sibling of the other kind, and symbols of other classes, that it must pass
    // over.
    CHairpinChunkData* cresc = CHairpinChunkData::Create(&op, Bar(0), 10, Bar(0), 20000, lcsCrescendo);
    CHairpinChunkData* decresc = CHairpinChunkData::Create(&op, Bar(1), 10, Bar(1), 20000, lcsDecrescendo);
    CCrescendoChunkData* text = CCrescendoChunkData::Create(&op, Bar(0), 100, Bar(1), 100, lcsCrescendo);
    CCrescendoChunkData* dimText = CCrescendoChunkData::Create(&op, Bar(1), 100, Bar(1), 900, lcsDecrescendo);
    CAccelerandoChunkData* accel = CAccelerandoChunkData::Create(&op, Bar(0), 10, Bar(1), 10, lcsAccelerando);
    CAccelerandoChunkData* rit = CAccelerandoChunkData::Create(&op, Bar(1), 10, Bar(1), 9000, lcsRitenuto);
    for (const CLongChunkData* made :
         std::initializer_list<const CLongChunkData*>{cresc, decresc, text, dimText, accel, rit})
        ASSERT_NE(made, nullptr);
    // The values of the symbols that must not change are read before the first edit, so the checks
    // do not depend on what Create sets by default.
    const int decrescBegin = decresc->GetBeginPermill();
    const int dimBegin = dimText->GetBeginPermill();
    const int ritBegin = rit->GetBeginValue();

    ExpectOneStep([&](CScoreOperator* o) { Row()->ChangeAllHearpins(o, 600, 1300, lcsCrescendo); },
                  IDS_DYNAMICS_PROPERTIES);
    EXPECT_EQ(cresc->GetBeginPermill(), 600);
    EXPECT_EQ(cresc->GetEndPermill(), 1300);
    EXPECT_EQ(decresc->GetBeginPermill(), decrescBegin);
    EXPECT_NE(text->GetBeginPermill(), 600) << "a crescendo text is no hairpin";

    ExpectOneStep([&](CScoreOperator* o) { Row()->ChangeAllCrescendos(o, 700, 900, lcsCrescendo); },
                  IDS_DYNAMICS_PROPERTIES);
    // The hairpin edit before this one left the text alone although both are of kind lcsCrescendo;
    // now it is the text's turn.
    EXPECT_EQ(text->GetBeginPermill(), 700);
    EXPECT_EQ(text->GetEndPermill(), 900);
    EXPECT_EQ(dimText->GetBeginPermill(), dimBegin);

    ExpectOneStep([&](CScoreOperator* o) { Row()->ChangeAllAccelDescelValues(o, 60, 96, lcsAccelerando); },
                  IDS_ACCELERANDO_PROPERTIES);
    EXPECT_EQ(accel->GetBeginValue(), 60);
    EXPECT_EQ(accel->GetEndValue(), 96);
    EXPECT_EQ(rit->GetBeginValue(), ritBegin);

    // A hairpin kind other than the two makes no step at all.
    ExpectOneStep([&](CScoreOperator* o) { Row()->ChangeAllHearpins(o, 1, 2, lcsAccelerando); }, 0, false);
    ExpectOneStep([&](CScoreOperator* o) { Row()->ChangeAllCrescendos(o, 1, 2, lcsNone); }, 0, false);
}

TEST_F(StaffRowCommandsTest, DefaultVoicesFreesTheSelectedChunksOnly) {
    Build(1, 2);
    std::vector<CDurationChunk*> chunks;
    // A null start gives the row's first stem, and null again marks the end of the row.
    for (CDurationChunk* c = Row()->GetNextStem(nullptr); c; c = Row()->GetNextStem(c))
        chunks.push_back(c);
    // With three or more, chunks[1] is neither the first nor the last and can stand for the
    // unselected ones.
    ASSERT_GE(chunks.size(), 3u);
    // Every chunk gets a fixed voice outside the recorded edit, so voice 2 is part of the bytes
    // that undo must restore.
    for (CDurationChunk* c : chunks)
        c->SetPermanentVoice(2);
    chunks[0]->Select();
    chunks.back()->Select();
    ExpectOneStep([&](CScoreOperator* o) { Row()->DefaultVoices(o); }, IDS_DEFAULT_VOICES);
    // -1 stands for no fixed voice.
    EXPECT_EQ(chunks[0]->GetPermanentVoice(), -1);
    EXPECT_EQ(chunks.back()->GetPermanentVoice(), -1);
    EXPECT_EQ(chunks[1]->GetPermanentVoice(), 2);
}

TEST_F(StaffRowCommandsTest, ARunOfTupletsInNeighbouringBarsIsHiddenTogether) {
    Build(1, 5);
    CScoreOperator op = Direct();
    auto tuplet = [&](int bar, int pos, int actual, int normal) {
        CTupletChunkData* t = CTupletChunkData::Create(&op, Bar(bar), pos, Bar(bar), pos + 4000);
        // An ASSERT cannot be used in a lambda that returns a value, so a failure is noted here
        // and the null result is caught by the ASSERT_TRUE after the five calls.
        EXPECT_NE(t, nullptr);
        if (t)
            t->SetData(actual, normal, "x");
        return t;
    };
    // Bars 0, 1 and 2 hold a 3:2 tuplet each, bar 1 also a 5:4 one, bar 3 none, and bar 4 a 3:2
    // one again. From start the run takes in bars 1 and 2, passes over the 5:4 tuplet without
    // ending there, and stops at the empty bar 3.
    CTupletChunkData* start = tuplet(0, 100, 3, 2);
    CTupletChunkData* next = tuplet(1, 100, 3, 2);
    CTupletChunkData* other = tuplet(1, 9000, 5, 4);
    CTupletChunkData* third = tuplet(2, 100, 3, 2);
    CTupletChunkData* beyondGap = tuplet(4, 100, 3, 2);
    ASSERT_TRUE(start && next && other && third && beyondGap);

    ExpectOneStep([&](CScoreOperator* o) { Row()->SetupSubsequentTupletsVisibility(o, 3, 2, start, true); },
                  IDS_CHANGE_CHUNK_VISIBILITY);
    EXPECT_FALSE(start->IsHidden()) << "the tuplet the run starts from is the caller's";
    EXPECT_TRUE(next->IsHidden());
    EXPECT_FALSE(other->IsHidden()) << "another ratio";
    EXPECT_TRUE(third->IsHidden());
    EXPECT_FALSE(beyondGap->IsHidden()) << "a bar without a tuplet ends the run";

    // The redo in the helper left the run hidden, so this call has something to show again.
    Row()->SetupSubsequentTupletsVisibility(&doc.m_operator, 3, 2, start, false);
    EXPECT_FALSE(next->IsHidden());
    EXPECT_FALSE(third->IsHidden());
}

} // namespace staff_row_commands_test
