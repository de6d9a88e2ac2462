#include "Source/Score/DrumSet.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace nv {
namespace drum_set_test {
namespace {

using nvtest::Bytes;
using nvtest::CByteStream;

// The default drum of each staff position -8 to 16, written out once more here so that a slip in the table of
// the code shows.
const Bytes kMap = {36, 61, 60, 63, 35, 37, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 76, 57, 75, 59, 79, 81};

Bytes Saved(const CDrumSet& drums) {
    CENFSaver saver(CString(""));
    drums.Save(saver);
    return nvtest::SavedBytes(saver);
}

// Table `lines` (1 to 5) of a saved drum set.
Bytes Table(const Bytes& saved, int lines) {
    return Bytes(saved.begin() + (lines - 1) * 25, saved.begin() + lines * 25);
}

TEST(DrumSetTest, DefaultTablesShowTheMapInAWindowThatWidensWithTheLineCount) {
    const Bytes saved = Saved(CDrumSet());
    ASSERT_EQ(saved.size(), 125u);
    for (int lines = 1; lines <= 5; ++lines) {
        SCOPED_TRACE(lines);
        const int first = -2 * (lines - 1), last = 8 + 2 * (lines - 1);
        Bytes expected(25, 0);
        for (int position = first; position <= last; ++position)
            expected[8 + position] = kMap[8 + position];
        EXPECT_EQ(Table(saved, lines), expected);
    }
    // Spot checks: the bottom line of a five-line staff is the bass drum; a one-line staff has nothing there
    // below its window but the hi-hat at its middle position.
    EXPECT_EQ(Table(saved, 5)[0], 36);
    EXPECT_EQ(Table(saved, 1)[0], 0);
    EXPECT_EQ(Table(saved, 1)[8 + 4], 49);
}

TEST(DrumSetTest, MakeDefaultClearsTheTableForAnUnknownKind) {
    for (int kind : {0, 6, -1}) {
        unsigned char table[25];
        std::fill(std::begin(table), std::end(table), 0xAA);
        CDrumSet::MakeDefault(kind, table);
        EXPECT_EQ(Bytes(table, table + 25), Bytes(25, 0)) << kind;
    }
}

TEST(DrumSetTest, RecordOfTheCurrentVersionHoldsAllFiveTables) {
    Bytes stored(125);
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<uint8_t>(i + 1);
    CByteStream stream(nvtest::Concat({nvtest::FileHeader(586), stored}), true);
    CDrumSet drums;
    drums.Load(stream.Loader());
    EXPECT_FALSE(stream.Loader().HasError());
    EXPECT_EQ(stream.Loader().GetPosition(), 6 + 125);
    EXPECT_EQ(Saved(drums), stored);
}

TEST(DrumSetTest, RecordBeforeVersion576ReplacesTheFiveLineTableOnly) {
    const Bytes table(25, 0x2A);
    CByteStream stream(nvtest::Concat({nvtest::FileHeader(575), table, {0x99}}), true);
    CDrumSet drums;
    drums.Load(stream.Loader());
    EXPECT_EQ(stream.Loader().GetPosition(), 6 + 25);
    const Bytes saved = Saved(drums), defaults = Saved(CDrumSet());
    for (int lines = 1; lines <= 4; ++lines)
        EXPECT_EQ(Table(saved, lines), Table(defaults, lines)) << lines;
    EXPECT_EQ(Table(saved, 5), table);
    EXPECT_NE(drums, CDrumSet());
    drums.ResetToDefault();
    EXPECT_EQ(drums, CDrumSet());
}

TEST(DrumSetTest, ShortRecordMarksTheStreamDamaged) {
    CByteStream stream(nvtest::Concat({nvtest::FileHeader(586), Bytes(40, 1)}), true);
    CDrumSet drums;
    drums.Load(stream.Loader());
    EXPECT_TRUE(stream.Loader().HasError());
}

TEST(DrumSetTest, TheLoadersDrumSetIsFoundOnlyThroughItsOwnReaderWhileItsScopeLasts) {
    CByteStream first(nvtest::FileHeader(575), true), second(nvtest::FileHeader(575), true);
    EXPECT_EQ(CLoaderDrumSet::Find(first.Loader()), nullptr);
    {
        CLoaderDrumSet held(first.Loader());
        EXPECT_EQ(CLoaderDrumSet::Find(first.Loader()), &held.GetDrumSet());
        EXPECT_EQ(CLoaderDrumSet::Find(second.Loader()), nullptr);
        // Loads on other threads register their own readers beside it.
        std::thread other([&] {
            CLoaderDrumSet own(second.Loader());
            EXPECT_EQ(CLoaderDrumSet::Find(second.Loader()), &own.GetDrumSet());
        });
        other.join();
        EXPECT_EQ(CLoaderDrumSet::Find(first.Loader()), &held.GetDrumSet());
    }
    EXPECT_EQ(CLoaderDrumSet::Find(first.Loader()), nullptr);
}

constexpr int kEntry0 = CDrumSet::kFirstStaffPitch; // staff pitch of position -8

TEST(DrumSetTest, MidiPitchAtAStaffPitchComesFromTheTableOfTheLineCount) {
    const CDrumSet drums;
    struct Case {
        int lines, staffPitch, midiPitch;
    } const cases[] = {
        {5, kEntry0, 36},        // five lines: the whole map
        {5, kEntry0 + 24, 81},   // the highest position
        {1, kEntry0, 0},         // below the window of a one-line staff
        {1, kEntry0 + 12, 49},   // its middle line
        {3, kEntry0 + 25, 0},    // one above the last position
        {3, kEntry0 - 1, 0},     // one below the first
        {6, kEntry0 + 12, 49},   // six lines read table 1
        {6, kEntry0, 0},         // below its window
        {10, kEntry0, 36},       // ten lines read table 5
        {0, kEntry0 + 12, 0},    // no lines: no drums
        {-4, kEntry0 + 12, 0},   // nor fewer
        {5, 0x7FFFFFFF, 0},      // extreme staff pitches neither overflow nor index
        {5, -0x7FFFFFFF - 1, 0}, // the lowest one
    };
    for (const Case& c : cases)
        EXPECT_EQ(drums.GetMidiPitch(c.lines, c.staffPitch), c.midiPitch) << c.lines << " " << c.staffPitch;
}

TEST(DrumSetTest, StaffPitchOfADrumIsItsLowestPosition) {
    CDrumSet drums;
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(5, 42), 557055); // position -1
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(5, 36), kEntry0);
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(5, 40), -1); // not in the map
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(1, 36), -1); // outside the one-line window
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(0, 36), -1);
    // A drum that stands twice is found at its lower position.
    drums.SetMidiPitchForStaffPitch(5, kEntry0 + 20, 42);
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(5, 42), 557055);
}

TEST(DrumSetTest, SettingADrumWritesOneEntryAndIgnoresPlacesOutsideTheMap) {
    CDrumSet drums;
    drums.SetMidiPitchForStaffPitch(2, kEntry0 + 10, 77);
    EXPECT_EQ(drums.GetMidiPitch(2, kEntry0 + 10), 77);
    EXPECT_EQ(drums.GetMidiPitch(7, kEntry0 + 10), 77); // seven lines share table 2
    EXPECT_EQ(drums.GetMidiPitch(5, kEntry0 + 10), 45);

    const CDrumSet before = drums;
    drums.SetMidiPitchForStaffPitch(2, kEntry0 + 25, 77);
    drums.SetMidiPitchForStaffPitch(2, kEntry0 - 1, 77);
    drums.SetMidiPitchForStaffPitch(0, kEntry0 + 10, 77);
    drums.SetMidiPitchForStaffPitch(2, kEntry0 + 10, 256);
    drums.SetMidiPitchForStaffPitch(2, kEntry0 + 10, -1);
    EXPECT_EQ(drums, before);
}

TEST(DrumSetTest, SetWithSwapMovesTheDrumThatStoodThereToTheOldPlace) {
    CDrumSet drums;
    drums.SetWithSwap(2, 10, 46);
    EXPECT_EQ(drums.GetMidiPitch(2, kEntry0 + 10), 46);
    EXPECT_EQ(drums.GetMidiPitch(2, kEntry0 + 8), 45);  // where 46 stood
    EXPECT_EQ(drums.GetMidiPitch(5, kEntry0 + 10), 45); // other tables untouched

    // A drum not yet in the table is simply written.
    drums.SetWithSwap(2, 10, 99);
    EXPECT_EQ(drums.GetMidiPitch(2, kEntry0 + 10), 99);
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(2, 46), -1);

    const CDrumSet before = drums;
    for (int kind : {0, 6, -1})
        drums.SetWithSwap(kind, 10, 36);
    for (int index : {-1, 25})
        drums.SetWithSwap(2, index, 36);
    EXPECT_EQ(drums, before);
}

// The entries of table `lines`, from position -8 up.
Bytes Entries(const CDrumSet& drums, int lines) {
    Bytes out;
    for (int i = 0; i < CDrumSet::kEntries; ++i)
        out.push_back(static_cast<uint8_t>(drums.GetMidiPitch(lines, kEntry0 + i)));
    return out;
}

TEST(DrumSetTest, FewDrumsGoAroundTheMiddleOfASmallStaff) {
    struct Case {
        std::vector<int> used;
        int lines;
        std::vector<int> indexes; // where used[k] must stand in table `lines`
    } const cases[] = {
        {{38}, 1, {12}},
        {{44}, 1, {12}},
        {{36, 38}, 2, {10, 14}},
        {{36, 38, 42}, 3, {10, 12, 14}},
        {{36, 38, 42, 46}, 3, {10, 11, 12, 14}},
        {{36, 38, 42, 46, 49}, 3, {10, 11, 12, 13, 14}},
        {{36, 38, 42, 46, 49, 51}, 2, {9, 10, 11, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used.size());
        CDrumSet drums;
        char used[256] = {};
        for (int p : c.used)
            used[p] = 1;
        EXPECT_EQ(drums.SetupForPitches(used), c.lines);
        const Bytes table = Entries(drums, c.lines);
        for (size_t k = 0; k < c.used.size(); ++k)
            EXPECT_EQ(table[c.indexes[k]], c.used[k]) << k;
        // Exchanges never leave a drum twice in the table.
        for (int p : c.used)
            EXPECT_EQ(std::count(table.begin(), table.end(), p), 1) << p;
    }

    // The exchange with the single drum 44 sends the 49 of the middle line to where 44 stood.
    CDrumSet drums;
    char used[256] = {};
    used[44] = 1;
    drums.SetupForPitches(used);
    EXPECT_EQ(Entries(drums, 1)[12], 44);
    EXPECT_EQ(Entries(drums, 1)[9], 49);
    // With only 38, the 49 is overwritten: 38 stood outside the one-line window.
    CDrumSet other;
    char only38[256] = {};
    only38[38] = 1;
    other.SetupForPitches(only38);
    const Bytes table = Entries(other, 1);
    EXPECT_EQ(table[12], 38);
    EXPECT_EQ(std::count(table.begin(), table.end(), 49), 0);
}

TEST(DrumSetTest, NoDrumsLeaveTheMapAndAskForFiveLines) {
    CDrumSet drums;
    char used[256] = {};
    EXPECT_EQ(drums.SetupForPitches(used), 5);
    EXPECT_EQ(drums.SetupForPitches(nullptr), 5);
    EXPECT_EQ(drums, CDrumSet());
}

TEST(DrumSetTest, ManyDrumsSpreadFromTheMiddleLineOverPositionsWhoseDrumsAreNotUsed) {
    CDrumSet drums;
    char used[256] = {};
    // Seven drums: 36 and 42 are in the map already, the others are not.
    for (int p : {36, 42, 90, 91, 92, 93, 94})
        used[p] = 1;
    EXPECT_EQ(drums.SetupForPitches(used), 5);
    Bytes expected = kMap;
    expected[12] = 90; // the middle line first
    expected[13] = 91;
    expected[11] = 92;
    expected[14] = 93;
    expected[10] = 94;
    EXPECT_EQ(Entries(drums, 5), expected);
    EXPECT_EQ(Entries(drums, 1), Entries(CDrumSet(), 1)); // the small tables stay
}

TEST(DrumSetTest, ManyDrumsNeverGiveUpAUsedDrumOrTheOutermostPositions) {
    CDrumSet drums;
    char used[256] = {};
    // Every drum of the map is used except those at the outermost positions, and 30 new ones want a place.
    for (int i = 1; i < 24; ++i)
        used[kMap[static_cast<size_t>(i)]] = 1;
    for (int p = 100; p < 130; ++p)
        used[p] = 1;
    EXPECT_EQ(drums.SetupForPitches(used), 5);
    EXPECT_EQ(Entries(drums, 5), kMap);

    // Freeing two inner positions places the two lowest new drums there, nearest the middle first.
    CDrumSet freed;
    used[kMap[20]] = 0; // position 12
    used[kMap[3]] = 0;  // position -5
    EXPECT_EQ(freed.SetupForPitches(used), 5);
    Bytes expected = kMap;
    expected[20] = 100;
    expected[3] = 101;
    EXPECT_EQ(Entries(freed, 5), expected);
}

} // namespace
} // namespace drum_set_test
} // namespace nv
