#include "Source/MIDI/DrumPatternList.h"

#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScoreTestDoubles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace drum_pattern_list_test {

using namespace nv;
using namespace nvtest;

namespace {

struct Use {
    std::string name;
    uint32_t first;
    uint32_t last;
};

std::vector<Use> Uses(const CDrumPatternList& list) {
    std::vector<Use> out;
    for (const CDrumData& use : list.GetUses())
        out.push_back({use.GetName().GetString(), use.GetFirstMeasure(), use.GetLastMeasure()});
    return out;
}

void ExpectUses(const CDrumPatternList& list, const std::vector<Use>& expected) {
    const std::vector<Use> uses = Uses(list);
    ASSERT_EQ(uses.size(), expected.size());
    for (size_t i = 0; i < uses.size(); ++i) {
        EXPECT_EQ(uses[i].name, expected[i].name) << i;
        EXPECT_EQ(uses[i].first, expected[i].first) << i;
        EXPECT_EQ(uses[i].last, expected[i].last) << i;
    }
}

constexpr uint32_t kEnd = CDrumData::kToTheEnd;

Bytes Str(const std::string& text) {
    return Concat({{3}, BigEndian(static_cast<uint32_t>(text.size()), 2), Bytes(text.begin(), text.end())});
}

// Points the user's data folder at a private folder for the test.
class UserDataFolder {
    QTemporaryDir m_dir;
    CScopedEnv m_env{"XDG_DATA_HOME", m_dir.path().toUtf8().constData()};
};

} // namespace

TEST(DrumPatternListTest, AUseFromAMeasureLeavesTheMeasuresBeforeItSilent) {
    CDrumPatternList list;
    list.Add(CString("Swing"), 4);
    ExpectUses(list, {{"", 0, 3}, {"Swing", 4, kEnd}});

    CENFSaver saver{CString()};
    ASSERT_TRUE(list.Save(saver));
    EXPECT_EQ(SavedBytes(saver), Concat({BigEndian(1, 2), BigEndian(4, 4), BigEndian(kEnd, 4), Str("Swing")}));
}

TEST(DrumPatternListTest, NeighbouringUsesOfOnePatternMerge) {
    CDrumPatternList list;
    list.RemoveAll();
    list.Add(CString("Rock"), 0, 3);
    list.Add(CString("Rock"), 4, 7);
    ExpectUses(list, {{"Rock", 0, 7}, {"", 8, kEnd}});

    // A later use cuts the end of the one before it; a use that starts where another starts replaces it.
    list.Add(CString("Waltz"), 2, 5);
    ExpectUses(list, {{"Rock", 0, 1}, {"Waltz", 2, 5}, {"", 6, kEnd}});
    EXPECT_EQ(list.GetNumOfNonSilentTracks(), 2);
}

TEST(DrumPatternListTest, TheRecordReadsBackAsWritten) {
    const Bytes record = Concat(
        {BigEndian(2, 2), BigEndian(1, 4), BigEndian(3, 4), Str("A"), BigEndian(8, 4), BigEndian(kEnd, 4), Str("B")});
    CByteStream stream(record);
    CDrumPatternList list;
    list.Load(stream.Loader());
    EXPECT_FALSE(stream.Loader().HasError());
    ExpectUses(list, {{"", 0, 0}, {"A", 1, 3}, {"", 4, 7}, {"B", 8, kEnd}});

    CENFSaver saver{CString()};
    ASSERT_TRUE(list.Save(saver));
    EXPECT_EQ(SavedBytes(saver), record);

    // An empty record leaves the single silent use.
    CByteStream empty(BigEndian(0, 2));
    list.Load(empty.Loader());
    ExpectUses(list, {{"", 0, kEnd}});
}

TEST(DrumPatternListTest, DamagedRecordsEndWithoutHangingOrAllocating) {
    // A count the data can't hold.
    CByteStream big(Concat({BigEndian(0xFFFF, 2), BigEndian(1, 4)}));
    CDrumPatternList list;
    list.Load(big.Loader());
    EXPECT_TRUE(big.Loader().HasError());

    // Measures beyond the end of any score, and a range that runs backwards.
    CByteStream odd(Concat({BigEndian(2, 2), BigEndian(0xFFFFFFF0, 4), BigEndian(0xFFFFFFFF, 4), Str("A"),
                            BigEndian(9, 4), BigEndian(2, 4), Str("B")}));
    list.Load(odd.Loader());
    EXPECT_FALSE(odd.Loader().HasError());
    uint32_t next = 0;
    for (const Use& use : Uses(list)) {
        EXPECT_EQ(use.first, next);
        EXPECT_LE(use.first, use.last);
        next = use.last + 1;
    }
    EXPECT_EQ(next, kEnd + 1);
}

TEST(DrumPatternListTest, APatternFileOfTheUserFolderGivesItsStrokes) {
    UserDataFolder folder;
    const QString style = AppPaths::Join(AppPaths::UserDataDir(), QStringLiteral("Style"));
    ASSERT_TRUE(QDir().mkpath(style));
    // "NVDP", version 1, style 2, 4 beats, 1 measure, 2 strokes.
    const Bytes file = {
        'N', 'V', 'D', 'P',  1, 0,  2,   4, 0,  1,    0, 2,
        0,   0,   0,   0,    0, 0,  0,   0, 77, 0xE8, 3, 85, // measure 0, beat 0, offset 0, key 77, 1000, 85
        1,   0,   3,   0xF4, 1, 42, 100, 0, 60};             // measure 1, beat 3, offset 500, key 42, 100, 60
    QFile out(style + "/Click.nvd");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<qint64>(file.size()));
    out.close();

    CDrumData pattern;
    pattern.SetName(CString("Click"));
    EXPECT_TRUE(pattern.Load(true));
    ASSERT_EQ(pattern.GetEvents().size(), 2u);
    EXPECT_EQ(pattern.GetStyle(), 2);
    EXPECT_EQ(pattern.GetMeasures(), 2); // raised by the stroke in measure 1
    EXPECT_EQ(pattern.GetBeats(), 4);
    EXPECT_EQ(pattern.GetEvents().back().offset, 500);
    EXPECT_EQ(pattern.GetEvents().back().key, 42);

    CDrumPatternList list;
    list.Add(CString("Click"), 0);
    EXPECT_TRUE(list.IsUsefull());

    // A name that leaves the pattern folders names no pattern.
    CDrumData escaping;
    escaping.SetName(CString("../Style/Click"));
    EXPECT_TRUE(escaping.Load(true));
    EXPECT_TRUE(escaping.GetEvents().empty());

    // A file that ends inside its strokes gives those it holds and counts as damaged.
    Bytes cut(file.begin(), file.end() - 4);
    QFile shortFile(style + "/Cut.nvd");
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(reinterpret_cast<const char*>(cut.data()), static_cast<qint64>(cut.size()));
    shortFile.close();
    CDrumData damaged;
    damaged.SetName(CString("Cut"));
    EXPECT_FALSE(damaged.Load(true));
    EXPECT_EQ(damaged.GetEvents().size(), 1u);
}

} // namespace drum_pattern_list_test
