#include "Source/Score/DrumSet.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <thread>

namespace nv {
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

} // namespace
} // namespace nv
