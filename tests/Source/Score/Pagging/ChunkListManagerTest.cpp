// The sorted lists of a selection's rests, stems, notes and vertical events, taken from chunk lists of the music
// score in scrambled order.
#include "Source/Score/Pagging/ChunkListManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <list>
#include <vector>

namespace chunk_list_manager_test {

using namespace nv;

// Two rows of three bars of music; chunk lists hold every event, stem, rest and note of a row, last bar first.
struct ChunkListsTest : testing::Test {
    ChunkListsTest() { manager = nvtest::BuildMusicScore(doc.m_score, 2, 3); }

    // Takes row 0 or 1, the two rows the constructor builds; the index is not checked.
    CStaff* Staff(int row) const { return manager->GetStaffs()[static_cast<size_t>(row)]; }
    // The row's chunks of the kinds the filter takes, bars from last to first and each bar's events backwards.
    std::list<CChunk*> Scrambled(int row, bool events, bool durations, bool notes) const {
        // Flattens the row depth first: an event comes before the chunks of its slots, and a stem
        // before its notes. Slots still run upwards, so the list is not an exact mirror of score
        // order.
        std::list<CChunk*> out;
        CStaff* staff = Staff(row);
        for (int b = staff->GetNumOfMeasures() - 1; b >= 0; --b) {
            CMeasure* measure = staff->GetMeasureRef(b);
            std::vector<CVerticalEventChunk*> ves;
            // A bar may hold chunks of other kinds; the cast leaves them out.
            for (CMeasureChunk* chunk : measure->GetChunks())
                if (auto* ve = dynamic_cast<CVerticalEventChunk*>(chunk))
                    ves.push_back(ve);
            std::reverse(ves.begin(), ves.end());
            for (CVerticalEventChunk* ve : ves) {
                if (events)
                    out.push_back(ve);
                for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
                    CDurationChunk* chunk = ve->GetStem(slot);
                    if (!chunk)
                        continue;
                    if (durations)
                        out.push_back(chunk);
                    // This stands outside the durations test, so notes can be listed without their
                    // stems. A rest fails the cast and adds no notes.
                    if (auto* stem = dynamic_cast<CStemChunk*>(chunk); stem && notes)
                        for (auto it = stem->GetNotes().rbegin(); it != stem->GetNotes().rend(); ++it)
                            out.push_back(*it);
                }
            }
        }
        return out;
    }
    // Bar place and time of an event, the order the managers keep.
    static std::pair<int, int> Key(const CVerticalEventChunk* ve) {
        // Pairs compare by the first number and use the time only on a tie: {0, 960} goes before
        // {1, 0}. The event needs a parent measure that has a system.
        return {ve->GetParentMeasure()->GetSystem()->GetIndex(), ve->GetTimePos()};
    }

    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
};

TEST_F(ChunkListsTest, EachManagerTakesOnlyItsKindAndAppendsOnEveryCall) {
    // Only notes are in this list, so the stem manager below must pass over every element.
    const std::list<CChunk*> notes = Scrambled(0, false, false, true);
    ASSERT_FALSE(notes.empty());
    CStemListManager stems;
    EXPECT_EQ(stems.GetFromList(notes), 0);
    EXPECT_TRUE(stems.IsEmpty());
    CNoteChunkListManager noteList;
    EXPECT_EQ(noteList.GetFromList(notes), static_cast<int>(notes.size()));
    // The return value counts what this call took, not the length of the list, so it stays the
    // same while the list doubles.
    EXPECT_EQ(noteList.GetFromList(notes), static_cast<int>(notes.size())) << "a second call appends again";
    EXPECT_EQ(noteList.GetChunks().size(), 2 * notes.size());

    const std::list<CChunk*> all = Scrambled(0, true, true, true);
    CVeListManager events;
    CDurationChunkListManager durations;
    const int eventCount = events.GetFromList(all);
    const int durationCount = durations.GetFromList(all);
    EXPECT_GT(eventCount, 0);
    EXPECT_GT(durationCount, eventCount - 1);
    // The three kinds do not overlap and together make up the whole list. The note count comes
    // from the first list, which was taken from the same row.
    EXPECT_EQ(static_cast<size_t>(eventCount + durationCount) + notes.size(), all.size());
}

TEST_F(ChunkListsTest, SortingPutsScoreOrderAndChordsLowestFirst) {
    CVeListManager events;
    // The list is a temporary that is gone after this statement. The sorted result can still be
    // used because the chunks themselves belong to the score.
    events.GetFromList(Scrambled(0, true, false, false));
    events.SortChunks();
    EXPECT_TRUE(std::is_sorted(events.GetVes().begin(), events.GetVes().end(),
                               [](auto* a, auto* b) { return Key(a) < Key(b); }));
    // The last bar went in first, so bar 0 can only be in front because of the sort.
    EXPECT_EQ(events.GetFirstVe()->GetParentMeasure(), Staff(0)->GetMeasureRef(0));

    CNoteChunkListManager notes;
    notes.GetFromList(Scrambled(0, false, false, true));
    notes.SortChunks();
    const CNoteChunk* previous = nullptr;
    for (const CNoteChunk* note : notes.GetChunks()) {
        if (previous) {
            const auto a = Key(previous->GetStem()->GetVerticalEvent());
            const auto b = Key(note->GetStem()->GetVerticalEvent());
            ASSERT_LE(a, b);
            // Equal keys also cover stems in different slots of one event, so pitches must rise
            // across all notes sounding together, not just within one stem.
            if (a == b) {
                EXPECT_LE(previous->GetPitch(), note->GetPitch()) << "a chord's notes go lowest first";
            }
        }
        previous = note;
    }
}

TEST_F(ChunkListsTest, AStemWithoutAnEventSortsFirst) {
    // Declared before the lists that point to it, so it outlives them. It has no vertical event to
    // take a place or time from.
    CStemChunk loose(999999);
    std::list<CChunk*> chunks = Scrambled(0, false, true, false);
    // Added at the back, so only the sort can bring it to the front.
    chunks.push_back(&loose);
    CStemListManager stems;
    stems.GetFromList(chunks);
    stems.SortChunks();
    EXPECT_EQ(stems.GetFirstStem(), &loose);
    EXPECT_NE(stems.GetLastStem(), &loose);
}

TEST_F(ChunkListsTest, KeepingOneStaffOrOneEventKeepsTheOrder) {
    std::list<CChunk*> both = Scrambled(0, false, true, false);
    both.splice(both.end(), Scrambled(1, false, true, false));
    CDurationChunkListManager durations;
    const int total = durations.GetFromList(both);
    // Returns how many elements remain, not how many were removed.
    const int kept = durations.RemoveIfNotInStaff(Staff(1));
    EXPECT_GT(kept, 0);
    // Strictly between 0 and the total: both rows gave elements, so the filter had something to
    // keep and something to drop.
    EXPECT_LT(kept, total);
    for (CDurationChunk* chunk : durations.GetChunks()) {
        EXPECT_EQ(chunk->GetParentMeasure()->GetStaff(), Staff(1));
    }
    // The kept elements stand in the order they came in.
    std::vector<CDurationChunk*> expected;
    // Built from the unsorted input, so a filter that also sorted would show up as a difference.
    for (CChunk* chunk : both)
        if (auto* d = dynamic_cast<CDurationChunk*>(chunk); d && d->GetParentMeasure()->GetStaff() == Staff(1))
            expected.push_back(d);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), durations.GetChunks().begin()));

    CNoteChunkListManager notes;
    notes.GetFromList(Scrambled(0, false, false, true));
    CStemChunk* chord = nullptr;
    for (CNoteChunk* note : notes.GetChunks())
        if (note->GetStem()->GetNumNotes() > 1)
            chord = note->GetStem();
    // The lines below dereference the chord, so the test must stop here if the row has none.
    ASSERT_NE(chord, nullptr);
    // The filter goes by event, not by stem; the counts agree as long as no other stem of that
    // event has notes.
    EXPECT_EQ(notes.RemoveIfNotInVe(chord->GetVerticalEvent()), chord->GetNumNotes());
    int lowest = 0;
    int highest = 0;
    notes.FindMinMaxPitchs(lowest, highest);
    EXPECT_EQ(lowest, chord->GetLoPitch());
    EXPECT_EQ(highest, chord->GetHiPitch());
}

TEST_F(ChunkListsTest, ReachOfTheElementsAndOfEmptyLists) {
    CStemListManager empty;
    EXPECT_EQ(empty.GetTopPitchEx(), 0);
    // 0 and INT_MAX are the starting values of a maximum and a minimum search, so an empty list
    // gives a top below its bottom.
    EXPECT_EQ(empty.GetBottomPitchEx(), INT_MAX);
    EXPECT_EQ(empty.GetFirstStem(), nullptr);
    EXPECT_EQ(empty.GetLastStem(), nullptr);
    CNoteChunkListManager noNotes;
    int lowest = 0;
    // Starts at a value that is neither limit, to show that the call writes its result even when
    // there are no notes.
    int highest = -5;
    noNotes.FindMinMaxPitchs(lowest, highest);
    EXPECT_EQ(lowest, INT_MAX);
    EXPECT_EQ(highest, 0);

    CStemListManager stems;
    stems.GetFromList(Scrambled(0, false, true, false));
    int top = 0;
    int bottom = INT_MAX;
    for (CStemChunk* stem : stems.GetStems()) {
        // The reach comes from the stem's whole event, so other slots of that event can widen it.
        top = std::max(top, stem->GetVerticalEvent()->GetUpEnd());
        bottom = std::min(bottom, stem->GetVerticalEvent()->GetDownEnd());
    }
    EXPECT_EQ(stems.GetTopPitchEx(), top);
    EXPECT_EQ(stems.GetBottomPitchEx(), bottom);
    // Also rules out an empty list, where 0 > INT_MAX would fail.
    EXPECT_GT(top, bottom);
    EXPECT_GE(top, 0x8800000) << "staff pitch-ex numbers of the own staff";
}

} // namespace chunk_list_manager_test
