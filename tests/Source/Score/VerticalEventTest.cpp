/*
 * Checks a vertical event through its slots, its lengths, its lyric lines and its saved records.
 * The first tests build events by hand, where a chunk enters a slot through the event's insert or
 * the chunk's own, and the slot then decides the chunk's voice and back pointer. Further tests
 * attach events to a measure, because the measure's lyric line count has to follow its events. The
 * rest go through bytes: records are compared with exact sequences, and hand-built streams are
 * loaded, where ids are read first and resolved into slots afterwards. Ownership runs through it
 * all: an inserted chunk belongs to the event, a refused one stays with the caller.
 */
#include "Source/Score/VerticalEvent.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/Measure.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "tests/Source/Score/MeasureTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace nv {
namespace {

using nvtest::Bytes;
using nvtest::CByteStream;
using nvtest::CLoadedMeasures;
using nvtest::Concat;
using nvtest::CTestStem;
using nvtest::FileHeader;
using nvtest::MeasureContents;
using nvtest::Record;
using nvtest::RestContents;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;
using nvtest::VerticalEventContents;

TEST(VerticalEventTest, NewEventIsEmpty) {
    CVerticalEventChunk ve(3);
    EXPECT_EQ(ve.GetTag(), CVerticalEventChunk::kTag);
    EXPECT_FALSE(ve.HasStems());
    EXPECT_FALSE(ve.HasContents());
    EXPECT_EQ(ve.GetGraceType(), GRACE_NONE);
    EXPECT_EQ(ve.GetNumLyricLines(), 0);
    // Without chunks the duration codes are -1, while the time lengths below are 0, so a caller
    // must test the two differently.
    EXPECT_EQ(ve.GetMaxDur(), -1);
    EXPECT_EQ(ve.GetMinDur(), -1);
    EXPECT_EQ(ve.GetMaxTimeDur(true), 0);
    EXPECT_EQ(ve.GetMinTimeDur(true), 0);
    EXPECT_EQ(ve.GetNextStem(nullptr), nullptr);
    EXPECT_EQ(ve.GetNumberNotes(), 0);
    EXPECT_EQ(ve.FindFreeVoice(), 0);
}

TEST(VerticalEventTest, StemSlotsFillInOrderAndRefuseWhenFullOrOccupied) {
    CVerticalEventChunk ve(1);
    // Declared after the event and so destroyed before it. Stems still held by a slot must
    // therefore be released from here before the test ends, or they would be deleted twice.
    std::vector<std::unique_ptr<CTestStem>> stems;
    for (unsigned id = 10; id < 15; ++id)
        stems.push_back(std::make_unique<CTestStem>(id));

    // A slot of -1 asks for the first free one, and the call writes the chosen index back. The
    // third stem, for instance, gets slot 2, voice 2 and draw priority 3.
    for (int i = 0; i < 4; ++i) {
        int slot = -1;
        EXPECT_TRUE(ve.InsertStem(stems[static_cast<size_t>(i)].get(), slot));
        EXPECT_EQ(slot, i);
        EXPECT_EQ(stems[static_cast<size_t>(i)]->GetVoice(), i);
        EXPECT_EQ(stems[static_cast<size_t>(i)]->GetDrawPriority(), i + 1);
        EXPECT_EQ(stems[static_cast<size_t>(i)]->GetVerticalEvent(), &ve);
    }
    // With all four slots taken, a refused insert must leave both the caller's slot variable and
    // the stem untouched, so that the caller still owns a stem without an event.
    int slot = -1;
    EXPECT_FALSE(ve.InsertStem(stems[4].get(), slot));
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(stems[4]->GetVerticalEvent(), nullptr);
    EXPECT_EQ(ve.FindFreeVoice(), -1);
    EXPECT_FALSE(ve.CanAddVoice(0));

    // A stem leaves its slot; the next one with -1 takes that slot.
    stems[1]->RemoveSelf(false);
    // Leaving clears the back pointer and sets the voice back to -1, so the stem no longer asks
    // for the slot it had.
    EXPECT_EQ(stems[1]->GetVerticalEvent(), nullptr);
    EXPECT_EQ(stems[1]->GetVoice(), -1);
    EXPECT_EQ(ve.FindStem(stems[1].get()), -1);
    EXPECT_TRUE(ve.CanAddVoice(1));
    EXPECT_FALSE(ve.CanAddVoice(4));
    EXPECT_FALSE(ve.CanAddVoice(-1));
    slot = -1;
    EXPECT_TRUE(ve.InsertStem(stems[4].get(), slot));
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(ve.GetNextStem(nullptr), stems[0].get());
    EXPECT_EQ(ve.GetNextStem(stems[0].get()), stems[4].get());
    EXPECT_EQ(ve.GetNextStem(stems[3].get()), nullptr);
    // A stem that is not in the event ends the walk. Only a null argument starts it from the first
    // occupied slot.
    EXPECT_EQ(ve.GetNextStem(stems[1].get()), nullptr);

    // A stem already in the event, or in another one, is not placed again.
    EXPECT_TRUE(stems[0]->InsertSelfToVE(&ve));
    // Inserting into the stem's own event reports success without a change, but a second event
    // must refuse it, since two owners would each delete the stem.
    CVerticalEventChunk other(2);
    EXPECT_FALSE(stems[0]->InsertSelfToVE(&other));
    EXPECT_EQ(stems[0]->GetVerticalEvent(), &ve);

    // The event deletes what its slots hold.
    for (auto& stem : stems)
        if (stem->GetVerticalEvent())
            stem.release();
}

TEST(VerticalEventTest, ChunkWithAnAskedVoiceTakesThatSlotOrIsRefused) {
    CVerticalEventChunk ve(1);
    auto* first = new CTestStem(10);
    first->SetVoice(2);
    ASSERT_TRUE(first->InsertSelfToVE(&ve));
    EXPECT_EQ(ve.GetStem(2), first);

    // This one lives on the stack because it has to be refused; an event that took it would delete
    // an object that was never allocated with new.
    CTestStem second(11);
    second.SetVoice(2);
    EXPECT_FALSE(second.InsertSelfToVE(&ve));
    EXPECT_EQ(second.GetVerticalEvent(), nullptr);
    // Voice 7 lies outside slots 0 to 3. The insert is refused rather than moved to a free slot,
    // and reading slot 7 gives null.
    second.SetVoice(7);
    EXPECT_FALSE(second.InsertSelfToVE(&ve));
    EXPECT_EQ(ve.GetStem(7), nullptr);
}

TEST(VerticalEventTest, TimeLengthsOverTheSlots) {
    CVerticalEventChunk ve(1);
    auto* quarter = new CTestStem(10, ENF_DURATION_QUARTER);
    auto* eighth = new CRestChunk(11, ENF_DURATION_EIGHTH, 0);
    ASSERT_TRUE(quarter->InsertSelfToVE(&ve));
    eighth->SetVoice(3);
    ASSERT_TRUE(eighth->InsertSelfToVE(&ve));
    EXPECT_EQ(ve.GetVoiceTimeDur(0, true), 43008);
    EXPECT_EQ(ve.GetVoiceTimeDur(1, true), 0);
    EXPECT_EQ(ve.GetVoiceTimeDur(3, true), 21504);
    EXPECT_EQ(ve.GetMaxTimeDur(true), 43008);
    EXPECT_EQ(ve.GetMinTimeDur(true), 21504);
    // Duration codes grow as values get shorter, so the largest code belongs to the eighth and the
    // smallest to the quarter, the reverse of the time lengths above.
    EXPECT_EQ(ve.GetMaxDur(), ENF_DURATION_EIGHTH);
    EXPECT_EQ(ve.GetMinDur(), ENF_DURATION_QUARTER);

    // Grace time taken from the event shortens the lengths that don't keep it; a length of 0 is no minimum.
    ve.SetGraceTime(21504);
    // The quarter keeps 43008 - 21504 = 21504 and the eighth drops to 21504 - 21504 = 0. The zero
    // is skipped, so maximum and minimum are both the quarter's 21504.
    EXPECT_EQ(ve.GetMaxTimeDur(false), 21504);
    EXPECT_EQ(ve.GetMinTimeDur(false), 21504);
    // A chunk's own correction is taken off on top of the event's grace time: 43008 - 21504 -
    // 21504 = 0. With no length above 0 left, the minimum falls back to 0.
    quarter->SetGraceTimeCorrection(21504);
    EXPECT_EQ(ve.GetVoiceTimeDur(0, false), 0);
    EXPECT_EQ(ve.GetMinTimeDur(false), 0);
    ve.ResetGraceDurationData();
    EXPECT_EQ(ve.GetGraceTime(), 0);
    EXPECT_EQ(quarter->GetGraceTimeCorrection(), 0);
}

TEST(VerticalEventTest, LyricLinesGrowForTextAndShrinkWhenTrailingLinesEmpty) {
    CMeasure measure(1);
    auto* ve = new CVerticalEventChunk(2);
    measure.InsertChunk(ve);

    ve->SetLyricLineDirect(CLyricSyllabe(CString("Hal"), '-', 2), 2);
    EXPECT_EQ(ve->GetNumLyricLines(), 3);
    EXPECT_TRUE(ve->GetLyric(0).IsEmpty());
    EXPECT_EQ(ve->GetLyric(2).GetText(), CString("Hal"));
    EXPECT_EQ(ve->GetNumNonEmptyLyric(), 1);
    EXPECT_EQ(measure.GetNumLyricLines(), 3);
    ve->SetLyricLineDirect(CLyricSyllabe(), 2);
    EXPECT_EQ(ve->GetNumLyricLines(), 0);
    EXPECT_EQ(measure.GetNumLyricLines(), 0);

    ve->SetLyricLineDirect(CLyricSyllabe(CString("a"), ' ', 0), 0);
    ve->SetLyricLineDirect(CLyricSyllabe(CString("b"), ' ', 1), 1);
    ve->SetLyricLineDirect(CLyricSyllabe(), 0);
    EXPECT_EQ(ve->GetNumLyricLines(), 2);
    EXPECT_TRUE(ve->GetLyric(0).IsEmpty());

    // Empty syllables beyond the end, negative lines and lines the record can't count change nothing.
    ve->SetLyricLineDirect(CLyricSyllabe(), 9);
    ve->SetLyricLineDirect(CLyricSyllabe(CString("x"), ' ', 0), -1);
    ve->SetLyricLineDirect(CLyricSyllabe(CString("x"), ' ', 255), 255);
    EXPECT_EQ(ve->GetNumLyricLines(), 2);
    ve->SetLyricLineDirect(CLyricSyllabe(CString("x"), ' ', 254), 254);
    EXPECT_EQ(ve->GetNumLyricLines(), 255);
    EXPECT_TRUE(ve->GetLyric(300).IsEmpty());
}

TEST(VerticalEventTest, MeasureLyricLinesFollowEventsJoiningAndLeaving) {
    CMeasure measure(1);
    auto* three = new CVerticalEventChunk(2);
    auto* one = new CVerticalEventChunk(3);
    one->SetLogicalPos(8192);
    // Lyrics are set before the events have a measure, so the measure has to pick up their counts
    // when they are inserted.
    three->SetLyricLineDirect(CLyricSyllabe(CString("Hal"), '-', 2), 2);
    one->SetLyricLineDirect(CLyricSyllabe(CString("le"), '-', 0), 0);
    measure.InsertChunk(one);
    EXPECT_EQ(measure.GetNumLyricLines(), 1);
    measure.InsertChunk(three);
    // The measure takes the largest count among its events, not the sum: lines of 1 and 3 give 3.
    EXPECT_EQ(measure.GetNumLyricLines(), 3);

    // The event with the most lines leaves (kept, as an edit that moves it does) and comes back.
    ASSERT_TRUE(measure.RemoveChunk(three, false, nullptr));
    // The maximum has to be worked out again from the events that remain; a count that could only
    // grow would stay at 3.
    EXPECT_EQ(measure.GetNumLyricLines(), 1);
    measure.InsertChunk(three);
    EXPECT_EQ(measure.GetNumLyricLines(), 3);

    // Deleted by the measure, and the last event with lines.
    ASSERT_TRUE(measure.RemoveChunk(three, true, nullptr));
    ASSERT_TRUE(measure.RemoveChunk(one, true, nullptr));
    EXPECT_EQ(measure.GetNumLyricLines(), 0);
}

TEST(VerticalEventTest, LyricSyllableBytes) {
    struct Case {
        const char* name;
        CLyricSyllabe syllable;
        Bytes bytes;
    } cases[] = {
        {"empty", CLyricSyllabe(), {0x01}},
        {"empty text", CLyricSyllabe(CString(""), '-', 4), {0x01}},
        {"la on line 3", CLyricSyllabe(CString("la"), ' ', 3), {0x00, 0x03, 0x20, 0x03, 0x00, 0x02, 0x6C, 0x61}},
        {"line above a byte", CLyricSyllabe(CString("o"), '_', 258), {0x00, 0x02, 0x5F, 0x03, 0x00, 0x01, 0x6F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CENFSaver saver(CString(""));
        // An empty syllable is the single byte 1. Otherwise a 0 comes first, then the line, the
        // separator, a tag byte, the text length in two bytes with the high byte first, and the
        // text.
        c.syllable.SaveSelf(saver);
        EXPECT_EQ(nvtest::SavedBytes(saver), c.bytes);

        CByteStream stream(c.bytes);
        CLyricSyllabe loaded;
        loaded.LoadSelf(stream.Loader());
        EXPECT_FALSE(stream.Loader().HasError());
        EXPECT_EQ(loaded.IsEmpty(), c.syllable.IsEmpty());
        if (!c.syllable.IsEmpty()) {
            EXPECT_EQ(loaded.GetText(), c.syllable.GetText());
            EXPECT_EQ(loaded.GetSeparator(), c.syllable.GetSeparator());
            // The line is stored in one byte, so 258 (0x102) is saved as 0x02 and comes back as 2.
            EXPECT_EQ(loaded.GetLine(), c.syllable.GetLine() & 0xFF);
        }
    }
}

TEST(VerticalEventTest, RecordGoldenBytes) {
    CMeasure measure(0x10);
    auto* ve = new CVerticalEventChunk(0x21);
    ve->SetLogicalPos(-8);
    measure.InsertChunk(ve);
    ve->SetGraceTypeDirect(GRACE_APPOGGIATURA);
    auto* rest = new CRestChunk(0x31, ENF_DURATION_EIGHTH, 1);
    rest->SetVoice(1);
    ASSERT_TRUE(rest->InsertSelfToVE(ve));
    rest->SetFermataDirect(-1);
    auto* stem = new CTestStem(0x32);
    stem->SetVoice(3);
    ASSERT_TRUE(stem->InsertSelfToVE(ve));
    ve->SetLyricLineDirect(CLyricSyllabe(CString("la"), ' ', 0), 0);
    ve->SetLyricLineDirect(CLyricSyllabe(CString("lu"), '-', 2), 2);

    const Bytes vertContents = Concat({U32(0x10), U32(0xFFFFFFF8), U8(2), U32(0), U32(0x31), U32(0), U32(0x32), U32(0),
                                       U8(3), Bytes{0x00, 0x00, 0x20, 0x03, 0x00, 0x02, 0x6C, 0x61}, Bytes{0x01},
                                       Bytes{0x00, 0x02, 0x2D, 0x03, 0x00, 0x02, 0x6C, 0x75}});
    // After the event id comes the voice, 1. Further on, the 2 is the draw priority (slot + 1) and
    // the 0xFF after it is the fermata of -1.
    const Bytes restContents =
        Concat({U32(0x21), U8(1), U8(0xFF), U16(5), U8(1), U8(2), U8(0xFF), U8(50), U8(0), U16(0xFFFF), U32(0x88004)});
    const Bytes stemContents =
        Concat({U32(0x21), U8(3), U8(0xFF), U16(4), U8(0), U8(4), U8(0), U8(50), U8(0), U16(0xFFFF)});
    // The event's record comes first, followed by those of its chunks in slot order.
    EXPECT_EQ(nvtest::SavedRecords(*ve),
              Concat({Record(CVerticalEventChunk::kTag, 0x21, vertContents),
                      Record(CRestChunk::kTag, 0x31, restContents), Record(CStemChunk::kTag, 0x32, stemContents)}));

    // Only what is marked to copy: an unmarked slot chunk is named 0 and not written.
    stem->ToCopy(true);
    // The rest's id becomes 0, so the copy names no record that is absent from it, and the stem
    // keeps its place as the fourth id.
    const Bytes selectedContents = Concat({U32(0x10), U32(0xFFFFFFF8), U8(2), U32(0), U32(0), U32(0), U32(0x32), U32(0),
                                           U8(3), Bytes{0x00, 0x00, 0x20, 0x03, 0x00, 0x02, 0x6C, 0x61}, Bytes{0x01},
                                           Bytes{0x00, 0x02, 0x2D, 0x03, 0x00, 0x02, 0x6C, 0x75}});
    EXPECT_EQ(nvtest::SavedRecords(*ve, true), Concat({Record(CVerticalEventChunk::kTag, 0x21, selectedContents),
                                                       Record(CStemChunk::kTag, 0x32, stemContents)}));
}

TEST(VerticalEventTest, LoadReadsSlotIdsAndLyricsIntoTheirPlaces) {
    const Bytes record = Concat({U32(5), U32(100), U8(1), U32(7), U32(0), U32(8), U32(0), U32(9), U8(2), Bytes{0x01},
                                 Bytes{0x00, 0x01, 0x5F, 0x00, 0x03, 'a', 'h', 'a'}}); // no tag byte before 583
    CByteStream stream(Concat({FileHeader(512), record}), true);
    CVerticalEventChunk ve(1);
    ve.Load(stream.Loader());
    EXPECT_FALSE(stream.Loader().HasError());
    // Reading must stop exactly at the end. Expecting a tag byte in this older layout would shift
    // the text and miss this position.
    EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());
    // Loading only notes the ids: the measure in the first list, the slots in the third. Zeros are
    // kept because an id's index is its slot.
    EXPECT_EQ(ve.GetLoadIDLists(), (CScoreObject::IDLists{{5}, {}, {7, 0, 8, 0, 9}}));
    EXPECT_EQ(ve.GetLogicalPos(), 100);
    EXPECT_EQ(ve.GetGraceType(), GRACE_ACCIACCATURA);
    ASSERT_EQ(ve.GetNumLyricLines(), 2);
    EXPECT_TRUE(ve.GetLyric(0).IsEmpty());
    EXPECT_EQ(ve.GetLyric(1).GetText(), CString("aha"));
    EXPECT_EQ(ve.GetLyric(1).GetSeparator(), '_');

    // Importers record slot ids without a record; the lists are prepared first.
    CVerticalEventChunk imported(2);
    imported.AddStemID(44, 3);
    imported.AddStemID(45, 4); // not a slot
    EXPECT_EQ(imported.GetLoadIDLists(), (CScoreObject::IDLists{{0}, {}, {0, 0, 0, 44, 0}}));
}

// Damaged streams of one measure: whatever they name, every object ends in exactly one owner or is destroyed
// (the sanitizers check that nothing is deleted twice or leaks).
TEST(VerticalEventTest, DamagedReferencesLeaveEveryChunkWithOneOwner) {
    // The released count includes null entries. In the second case event 20 gets the rest and
    // event 30 is left empty, which gives four nulls for its slots plus the event itself, 5 in
    // all.
    struct Case {
        const char* name;
        Bytes records;
        std::vector<int> restsBySlot; // of event 20: the rest id in slots 0..3, 0 for none
        size_t released;
    } cases[] = {
        {"one rest named in two slots",
         Concat({Record(CMeasure::kTag, 10, MeasureContents(0, 0, {20})),
                 Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(10, 0, {40, 40, 0, 0})),
                 Record(CRestChunk::kTag, 40, RestContents(20, 1))}),
         {40, 0, 0, 0},
         0},
        {"a rest named by two events",
         Concat({Record(CMeasure::kTag, 10, MeasureContents(0, 0, {20, 30})),
                 Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(10, 0, {40, 0, 0, 0})),
                 Record(CVerticalEventChunk::kTag, 30, VerticalEventContents(10, 5, {40, 0, 0, 0})),
                 Record(CRestChunk::kTag, 40, RestContents(20, 0))}),
         {40, 0, 0, 0},
         5},
        {"a rest that names another event",
         Concat({Record(CMeasure::kTag, 10, MeasureContents(0, 0, {20})),
                 Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(10, 0, {40, 0, 0, 0})),
                 Record(CRestChunk::kTag, 40, RestContents(99, 0))}),
         {0, 0, 0, 0},
         6},
        {"a slot id that names nothing",
         Concat({Record(CMeasure::kTag, 10, MeasureContents(0, 0, {20})),
                 Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(10, 0, {77, 41, 0, 0})),
                 Record(CRestChunk::kTag, 41, RestContents(20, 1))}),
         {0, 41, 0, 0},
         0},
        {"an event that no measure holds",
         Concat({Record(CMeasure::kTag, 10, MeasureContents(0, 0, {})),
                 Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(10, 0, {40, 0, 0, 0})),
                 Record(CRestChunk::kTag, 40, RestContents(20, 0))}),
         {0, 0, 0, 0},
         2},
        {"an event whose measure is missing",
         Concat({Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(11, 0, {40, 0, 0, 0})),
                 Record(CRestChunk::kTag, 40, RestContents(20, 0))}),
         {0, 0, 0, 0},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoadedMeasures loaded(Concat({FileHeader(586), c.records}));
        ASSERT_TRUE(loaded.loaded);
        EXPECT_EQ(loaded.released.size(), c.released);
        // Stays null when no loaded measure holds event 20. Each slot then reads as 0, which is
        // what the last two cases expect.
        const CVerticalEventChunk* ve = nullptr;
        for (const auto& measure : loaded.measures)
            if (!ve)
                ve = dynamic_cast<const CVerticalEventChunk*>(measure->FindChunkByID(20));
        for (int slot = 0; slot < 4; ++slot) {
            const int expected = c.restsBySlot[static_cast<size_t>(slot)];
            const CDurationChunk* chunk = ve ? ve->GetStem(slot) : nullptr;
            EXPECT_EQ(chunk ? static_cast<int>(chunk->GetID()) : 0, expected) << "slot " << slot;
            if (chunk) {
                // The slot wins over the voice in the chunk's record: in the first case the rest
                // is saved with voice 1 but ends in slot 0, and so must have voice 0.
                EXPECT_EQ(chunk->GetVoice(), slot);
                EXPECT_EQ(chunk->GetVerticalEvent(), ve);
            }
        }
    }
}

TEST(VerticalEventTest, EventWithoutChunksRemovesItselfFromItsMeasureAfterLoading) {
    // Event 20 names no chunks, while event 30 has a rest in slot 2. The pair shows that just the
    // empty event goes and its neighbour stays.
    const Bytes records = Concat({Record(CMeasure::kTag, 10, MeasureContents(0, 0, {20, 30})),
                                  Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(10, 0, {0, 0, 0, 0})),
                                  Record(CVerticalEventChunk::kTag, 30, VerticalEventContents(10, 9, {0, 0, 41, 0})),
                                  Record(CRestChunk::kTag, 41, RestContents(30, 2))});
    CLoadedMeasures loaded(Concat({FileHeader(586), records}));
    ASSERT_TRUE(loaded.loaded);
    ASSERT_EQ(loaded.measures.size(), 1u);
    EXPECT_EQ(loaded.measures[0]->GetNumChunks(), 1);
    EXPECT_NE(loaded.measures[0]->FindChunkByID(30), nullptr);
    // Its four empty slots as null entries, then the event itself.
    EXPECT_EQ(loaded.released.size(), 5u);
    EXPECT_EQ(std::count(loaded.released.begin(), loaded.released.end(), nullptr), 4);
    // The event has to come after its slot entries, so the order matters here as well as the
    // count.
    EXPECT_NE(loaded.released.back(), nullptr);
}

} // namespace
} // namespace nv
