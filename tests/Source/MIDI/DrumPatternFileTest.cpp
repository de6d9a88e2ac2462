// Drum pattern files: the built-in set, the folders a name is looked up in, the strokes' tick arithmetic, the
// scan of a use, the names a score file may give, and the editing members of the pattern list.
#include "Source/MIDI/DrumPatternList.h"

#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestResources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drum_pattern_file_test {

using namespace nv;
using nvtest::CScopedEnv;

// Checks drum patterns from the bytes of their files up to the list that assigns them to measures.
// Header and Count build files byte by byte, UserStyleFolder puts them where CDrumData looks for
// the user's patterns, and Load, Save and the scan are then tried on them. The folder object has
// to exist before a pattern is saved or a written one loaded, and it has to live until the test
// ends. Built-in patterns come from the program's Qt resources and win over a user's file of the
// same name. The last test edits a CDrumPatternList without needing a file.
constexpr uint32_t kEnd = CDrumData::kToTheEnd;

// Adding or removing a built-in pattern means changing this list too, since the folder test
// compares the two sets exactly.
const std::vector<std::string> kBuiltInNames = {
    "12 Bar w 16ths",
    "12 Bar w closeout",
    "2-Step",
    "3 And 4 And",
    "4 Bar w 4ths #1",
    "4 Bar w 4ths #2",
    "50 Ways",
    "6 Bar w 8ths",
    "8 Bar Shuffle",
    "Ballad",
    "Ballad Basic",
    "Ballad groove #1",
    "Ballad groove #2",
    "Ballad groove #3",
    "Ballad groove #4",
    "Ballad Intro",
    "Ballad power groove",
    "Ballad Salad",
    "Bassa Nova 1",
    "Batucada Samba",
    "Blues #1",
    "Blues #2",
    "Carnivale!",
    "Chunka",
    "Click 2_4",
    "Click 2_4 with divisi",
    "Click 3_4",
    "Click 3_4 with divisi",
    "Click 4_4",
    "Click 4_4 with divisi",
    "Click 4_4 with downbeat",
    "Click 6_8 (in 2)",
    "Conga Songo",
    "Cool Ride",
    "Country Shuffle",
    "Country Two And",
    "Cuica Samba",
    "Disco 12",
    "Disco Down",
    "Dotted Ride",
    "Double Metal",
    "Double Time",
    "Down Town",
    "Drivin' Groove",
    "Easy Swing",
    "Eighth Triplets",
    "Five on the Floor",
    "Four And",
    "Foxy Trot",
    "Funk 'n Drive",
    "Half Time Funk",
    "Hard Rockin 16ths",
    "HiHat Ka-Chunk",
    "HipHop",
    "Intro #1",
    "Intro #2",
    "Intro #3",
    "Jazz Waltz",
    "Jazzy Ride",
    "Laid Back",
    "Laid Back Country",
    "Mambo",
    "Mo' Town Yo' Town",
    "Moving Triple",
    "New Country Beat",
    "New Skiffle",
    "Offbeat Cymbal",
    "One And Ah",
    "One Two 3",
    "Push Feel",
    "Quad Time",
    "Quarter Cows",
    "Quarter Triplets",
    "Ride Swing",
    "Ride with claps",
    "Ride with claps and closeout",
    "Rock Fill #1",
    "Rock Fill #2",
    "Simple Shuffle",
    "Skiffle",
    "Steady",
    "Steppin' Out",
    "Straight 16ths",
    "Straight 2 and 4",
    "Straight 3",
    "Straight 8ths",
    "Straight Country",
    "Straight four",
    "Straight Shuffle",
    "Straight Swing",
    "Straightahead",
    "Super Funk",
    "Sweet 16 Cha-cha",
    "Swing",
    "Swingin Hat",
    "Swingin'",
    "Take Three",
    "Three And",
    "Train brush",
    "Triple 2and3",
    "Triple Hi Hat",
    "Triple Snare",
    "Two Four",
    "Walzin'",
};

// Points the user's data folder at a private folder; the user's pattern folder inside it.
class UserStyleFolder {
public:
    // The members are set up before this body runs, so Path() already leads to the private folder.
    // The directory must be created because QFile does not make missing ones when it opens a file
    // for writing.
    UserStyleFolder() { QDir().mkpath(Path()); }
    QString Path() const { return AppPaths::Join(AppPaths::UserDataDir(), QStringLiteral("Style")); }
    // The function returns nothing because ASSERT_TRUE leaves by a plain return, which does not
    // compile in a function with a result.
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path() + "/" + name + ".nvd");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    // The order of these two members matters: m_env takes its value from m_dir, so m_dir must be
    // declared first. On destruction the order is reversed, and the folder is removed last.
    QTemporaryDir m_dir;
    CScopedEnv m_env{"XDG_DATA_HOME", m_dir.path().toUtf8().constData()};
};

// The header is 11 bytes: four letters, the version in two bytes, the style in one, then beats and
// measures in two each, low byte first. Header(1, 0, 4, 2) gives NVDP followed by 01 00 00 04 00
// 02 00.
QByteArray Header(int version, int style, int beats, int measures) {
    QByteArray bytes("NVDP");
    for (int value : {version & 0xFF, version >> 8, style, beats & 0xFF, beats >> 8, measures & 0xFF, measures >> 8})
        bytes.append(static_cast<char>(value));
    return bytes;
}

// The number of strokes follows the header as four bytes, lowest first, so Count(3) is 03 00 00
// 00.
QByteArray Count(unsigned n) {
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((n >> (8 * i)) & 0xFF));
    return bytes;
}

// Sets the name alone and reads no file; a test calls Load when it wants the contents.
CDrumData Named(const char* name) {
    CDrumData pattern;
    pattern.SetName(CString(name));
    return pattern;
}

TEST(DrumPatternFileTest, TheBuiltInFolderHoldsTheHundredAndFourPatterns) {
    QStringList files = QDir(QStringLiteral(":/drum_patterns")).entryList(QDir::Files, QDir::Name);
    std::vector<std::string> names;
    for (const QString& file : files) {
        // The ending is checked before it is cut off, since chopped(4) would take four characters
        // from whatever name it was given.
        ASSERT_TRUE(file.endsWith(QStringLiteral(".nvd"))) << file.toStdString();
        names.push_back(file.chopped(4).toStdString());
    }
    std::vector<std::string> expected = kBuiltInNames;
    // The names above do not stand in byte order: "Ballad groove #1" comes before "Ballad Intro",
    // though a capital sorts first. Both lists are sorted the same way so that only their contents
    // count.
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);

    size_t largest = 0;
    for (const std::string& name : kBuiltInNames) {
        CDrumData pattern = Named(name.c_str());
        ASSERT_TRUE(pattern.Load(true)) << name;
        EXPECT_TRUE(pattern.IsUsefull()) << name;
        // Bounds that the built-in set has to keep, 1 to 16 measures and 2 to 12 beats. They
        // describe these files and are not limits of the format.
        EXPECT_GE(pattern.GetMeasures(), 1) << name;
        EXPECT_LE(pattern.GetMeasures(), 16) << name;
        EXPECT_GE(pattern.GetBeats(), 2) << name;
        EXPECT_LE(pattern.GetBeats(), 12) << name;
        largest = std::max(largest, pattern.GetEvents().size());
        // The fill relies on strokes in time order.
        const CDrumEvent* previous = nullptr;
        for (const CDrumEvent& e : pattern.GetEvents()) {
            if (previous) {
                // The tuples compare the measure first, then the beat, then the offset, so (0, 1,
                // 500) comes before (0, 2, 0). Equal positions are allowed, because several drums
                // may be struck together.
                EXPECT_LE(std::tie(previous->measure, previous->beat, previous->offset),
                          std::tie(e.measure, e.beat, e.offset))
                    << name;
            }
            // An offset counts thousandths of a beat. 1000 would already be the next beat, which
            // has its own number.
            EXPECT_LT(e.offset, 1000) << name;
            previous = &e;
        }
    }
    EXPECT_EQ(largest, 494u);
}

TEST(DrumPatternFileTest, TheClickIsFourQuarterStrokes) {
    QFile file(QStringLiteral(":/drum_patterns/Click 4_4.nvd"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Spells out the whole file: 11 bytes of header, 4 of count and four strokes of 9 bytes make
    // the 51 checked below.
    QByteArray expected = Header(1, 0, 4, 1) + Count(4);
    // A stroke is the measure in two bytes, the beat in one, the offset in two, the key (0x4D,
    // 77), the duration in two (E8 03, 1000) and the velocity (0x55, 85). The explicit lengths are
    // needed because the strings contain zero bytes, at which a plain C string would end.
    for (char beat = 0; beat < 4; ++beat)
        expected += QByteArray("\x00\x00", 2) + beat + QByteArray("\x00\x00\x4D\xE8\x03\x55", 6);
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_EQ(expected.size(), 51);
}

// Offset and duration are thousandths of a beat, and a beat is the measure's ticks divided by its
// beats. In the first case 480 / 4 = 120, so beat 1 with offset 500 starts at 120 + 60 = 180.
TEST(DrumPatternFileTest, StrokesPlaceByTimeSignatureBeats) {
    struct Case {
        int beat, offset, duration, measureTicks, beats;
        int start, length;
    };
    const Case cases[] = {
        {1, 500, 1000, 480, 4, 180, 120}, // a beat of 120 ticks
        {0, 0, 1, 480, 4, 0, 1},          // x = 120: below a thousand, still one tick
        {2, 250, 500, 1440, 3, 1080, 240},
        {0, 999, 2000, 480, 0, 479, 960}, // a beat count of 0 counts as 1
    };
    for (const Case& c : cases) {
        CDrumEvent stroke;
        stroke.beat = static_cast<uint8_t>(c.beat);
        stroke.offset = static_cast<uint16_t>(c.offset);
        stroke.duration = static_cast<uint16_t>(c.duration);
        // Starts are cut down, not rounded: with one beat of 480 ticks, offset 999 gives 479.52
        // and so 479. Lengths are cut as well but never reach 0, as the second case shows.
        EXPECT_EQ(stroke.GetTimeFromMeasureBegin(c.measureTicks, c.beats), c.start) << c.beat << "/" << c.offset;
        EXPECT_EQ(stroke.CalculateDuration(c.measureTicks, c.beats), c.length) << c.duration;
    }
    CDrumEvent back;
    // The way back from ticks: 180 / 120 is beat 1 with 60 left over, which is 500 thousandths,
    // and a length of 120 is a full beat of 1000.
    back.CalculateTimeData(180, 120, 480, 4);
    EXPECT_EQ(back.beat, 1);
    EXPECT_EQ(back.offset, 500);
    EXPECT_EQ(back.duration, 1000);
}

// Measure 10 plays the pattern's first measure, 11 its second, 12 the first again. The count runs
// from where the use begins, not from the start of the score.
TEST(DrumPatternFileTest, ATwoMeasurePatternAlternatesFromItsFirstMeasure) {
    UserStyleFolder folder;
    QByteArray bytes = Header(1, 0, 4, 2) + Count(2);
    bytes += QByteArray("\x00\x00\x00\x00\x00\x24\xE8\x03\x64", 9); // measure 0: kick
    bytes += QByteArray("\x01\x00\x00\x00\x00\x26\xE8\x03\x64", 9); // measure 1: snare
    folder.Write("Alternate", bytes);
    CDrumPatternList list;
    // No end is given, so the use runs on and covers the measures up to 15 that the loop asks for.
    list.Add(CString("Alternate"), 10);
    CDrumData* use = list.GetAtMeasure(10);
    ASSERT_NE(use, nullptr);
    for (int measure = 10; measure < 16; ++measure) {
        // InitScan picks the measure and GetNext then hands out its strokes until it returns null.
        // A new measure needs a new InitScan.
        use->InitScan(measure);
        const CDrumEvent* stroke = use->GetNext();
        ASSERT_NE(stroke, nullptr) << measure;
        // Even measures give the kick only because the use begins at an even one. Starting it at
        // 11 would swap the two keys.
        EXPECT_EQ(stroke->key, measure % 2 == 0 ? 0x24 : 0x26) << measure;
        EXPECT_EQ(use->GetNext(), nullptr);
    }
}

TEST(DrumPatternFileTest, DamagedAndForeignFilesAreRefused) {
    UserStyleFolder folder;
    const QByteArray stroke("\x00\x00\x00\x00\x00\x24\xE8\x03\x64", 9);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loads;
    };
    // Apart from the good file, each case has one fault: another version, other letters, no
    // measures, a count of 3 with a single stroke, a count of 4294967295, and a header cut to 8 of
    // its 11 bytes.
    const Case cases[] = {
        {"Good", Header(1, 3, 4, 1) + Count(1) + stroke, true},
        {"Version2", Header(2, 0, 4, 1) + Count(1) + stroke, false},
        {"Magic", QByteArray("NVDX") + Header(1, 0, 4, 1).mid(4) + Count(1) + stroke, false},
        {"NoMeasures", Header(1, 0, 4, 0) + Count(0), false},
        {"Short", Header(1, 0, 4, 1) + Count(3) + stroke, false},
        {"HugeCount", Header(1, 0, 4, 1) + Count(0xFFFFFFFF) + stroke, false},
        {"Header", Header(1, 0, 4, 1).left(8), false},
    };
    for (const Case& c : cases) {
        folder.Write(c.name, c.bytes);
        CDrumData pattern = Named(c.name);
        EXPECT_EQ(pattern.Load(true), c.loads) << c.name;
        // A refused file may leave at most the one stroke it really held, however many its count
        // promised.
        EXPECT_LE(pattern.GetEvents().size(), 1u) << c.name;
    }
}

TEST(DrumPatternFileTest, AStrokeInTheLastNumberableMeasureKeepsThePatternLong) {
    // A stroke in measure 65535 once wrapped the pattern's 16-bit length to no measures at all.
    UserStyleFolder folder;
    QFile fixture(QString::fromUtf8(nvtest::FixturePath("drum/last-measure.nvd")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    folder.Write("Last", fixture.readAll());
    CDrumData pattern = Named("Last");
    pattern.Load(true);
    // The length is the highest measure plus one. For measure 65535 that is 65536, which 16 bits
    // cannot hold, so the length stays at 65535.
    EXPECT_EQ(pattern.GetMeasures(), 0xFFFF);
    CDrumEvent stroke;
    stroke.measure = 0xFFFF;
    CDrumData made;
    // The same limit has to hold for a stroke added in memory, where no file is read.
    made.AddEvent(stroke);
    EXPECT_EQ(made.GetMeasures(), 0xFFFF);
    // Measure 70000 lies beyond the pattern's length, so the scan has to bring it back into range.
    // The stroke at 65535 is outside a length of 65535 and must not be handed out.
    made.InitScan(70000);
    while (const CDrumEvent* e = made.GetNext())
        EXPECT_LT(e->measure, made.GetMeasures());
}

TEST(DrumPatternFileTest, NamesThatAreNoPlainFileNamesPlaySilent) {
    UserStyleFolder folder;
    // The file really exists, so "../Style/Real" would lead to it if the name were simply joined
    // to the folder. Finding no strokes shows that the name was refused and not merely that
    // nothing was there.
    folder.Write("Real", Header(1, 0, 4, 1) + Count(1) + QByteArray("\x00\x00\x00\x00\x00\x24\xE8\x03\x64", 9));
    // One character longer than the longest name allowed.
    const std::string tooLong(CDrumData::kMaxNameLength + 1, 'a');
    for (const std::string& name : {std::string("../Style/Real"), std::string("sub/Real"), std::string("..\\Real"),
                                    std::string(".."), std::string("."), tooLong}) {
        CDrumData pattern = Named(name.c_str());
        EXPECT_FALSE(CDrumData::IsPlainName(pattern.GetName())) << name;
        // Load answers true with no strokes, so a score naming such a pattern still opens and
        // stays silent there. Looking for the file and saving under the name both answer false.
        EXPECT_TRUE(pattern.Load(true)) << name;
        EXPECT_TRUE(pattern.GetEvents().empty()) << name;
        EXPECT_FALSE(pattern.CheckIfFileExist()) << name;
        EXPECT_FALSE(pattern.Save()) << name;
    }
    // Spaces and apostrophes are allowed, as built-in names contain them.
    EXPECT_TRUE(CDrumData::IsPlainName(CString("Funk 'n Drive")));
    EXPECT_TRUE(Named("Real").CheckIfFileExist());
}

TEST(DrumPatternFileTest, ASavedPatternReadsBackAndTheBuiltInOneWins) {
    UserStyleFolder folder;
    CDrumData pattern = Named("Mine");
    CDrumEvent stroke;
    stroke.measure = 2;
    stroke.beat = 5;
    stroke.offset = 333;
    stroke.key = 42;
    stroke.duration = 250;
    stroke.velocity = 200; // stored as it stands
    // Adding a stroke stretches the pattern to contain it. Measure 2 and beat 5 count from 0, so
    // it becomes 3 measures long with 6 beats.
    pattern.AddEvent(stroke);
    EXPECT_EQ(pattern.GetMeasures(), 3);
    EXPECT_EQ(pattern.GetBeats(), 6);
    pattern.SetMeasuresNumber(2); // never lowers
    EXPECT_EQ(pattern.GetMeasures(), 3);
    ASSERT_TRUE(pattern.Save());
    EXPECT_TRUE(pattern.CheckIfFileExist());

    CDrumData read = Named("Mine");
    ASSERT_TRUE(read.Load(true));
    ASSERT_EQ(read.GetEvents().size(), 1u);
    const CDrumEvent& e = read.GetEvents().front();
    // The explicit types match the widths of the fields, so each value is compared at full width
    // and nothing is lost between saving and reading.
    EXPECT_EQ(std::tie(e.measure, e.beat, e.offset, e.key, e.duration, e.velocity),
              std::make_tuple(uint16_t{2}, uint8_t{5}, uint16_t{333}, uint8_t{42}, uint16_t{250}, uint8_t{200}));
    CDrumData header = Named("Mine");
    // With false, Load reads the header alone: the length is known while the strokes stay empty.
    ASSERT_TRUE(header.Load(false));
    EXPECT_TRUE(header.GetEvents().empty());
    EXPECT_EQ(header.GetMeasures(), 3);

    // A user file named like a built-in pattern is not the one read.
    CDrumData shadow = Named("Click 4_4");
    shadow.AddEvent(stroke);
    // Saving under a built-in name succeeds and puts a file with one stroke of key 42 in the
    // user's folder. The four strokes and key 77 found below can therefore come only from the
    // built-in pattern.
    ASSERT_TRUE(shadow.Save());
    CDrumData click = Named("Click 4_4");
    ASSERT_TRUE(click.Load(true));
    EXPECT_EQ(click.GetEvents().size(), 4u);
    EXPECT_EQ(click.GetEvents().front().key, 77);
}

TEST(DrumPatternFileTest, NamesTextsAndStyles) {
    CDrumData pattern;
    // The name ends at the first dot, not the last, so "a.b.nvd" becomes "a" and not "a.b".
    pattern.SetNameFromFile(CString("a.b.nvd"));
    EXPECT_STREQ(pattern.GetName().GetString(), "a");
    pattern.SetNameFromFile(CString("Swing.nvd"));
    EXPECT_STREQ(pattern.GetName().GetString(), "Swing");
    // Measures count from 0 inside and from 1 on screen, so 3 to 9 reads "4 - 10", with each
    // number padded to three places. An open end is shown as dots.
    pattern.SetRange(3, 9);
    EXPECT_STREQ(pattern.ToString().GetString(), "  4 - 10 \tSwing");
    pattern.SetRange(0, kEnd);
    EXPECT_STREQ(pattern.ToString().GetString(), "  1 - ...\tSwing");
    EXPECT_STREQ(GetDTStyleName(0), "Rock");
    EXPECT_STREQ(GetDTStyleName(3), "Rhytm & Blues");
    EXPECT_STREQ(GetDTStyleName(23), "Waltz");
    // Styles run from 0 to 23. Larger numbers, which the file's style byte can hold up to 255,
    // give "Unknown" instead of reading past the names.
    EXPECT_STREQ(GetDTStyleName(24), "Unknown");
    EXPECT_STREQ(GetDTStyleName(255), "Unknown");
}

// Writes each use as its name and its first and last measure, counted from 0. A silent use has no
// name, so its text begins with the space, as in " 10-" followed by the end.
std::vector<std::string> Layout(const CDrumPatternList& list) {
    std::vector<std::string> out;
    for (const CDrumData& use : list.GetUses())
        out.push_back(std::string(use.GetName().GetString()) + " " + std::to_string(use.GetFirstMeasure()) + "-" +
                      std::to_string(use.GetLastMeasure()));
    return out;
}

TEST(DrumPatternFileTest, TheListIsEditedThroughItsSelection) {
    CDrumPatternList list;
    // An emptied list still holds one silent use reaching from the first measure to the open end,
    // so there is no measure without a use.
    list.RemoveAll();
    ASSERT_EQ(list.GetUses().size(), 1u);
    EXPECT_STREQ(list.GetUses().front().ToString().GetString(), "  1 - ...\t");
    // Each Add takes its measures out of the silent use: A gets 0 to 3, B gets 4 to 9, and the
    // silence that remains begins at 10.
    list.Add(CString("A"), 0, 3);
    list.Add(CString("B"), 4, 9);
    const std::string end = std::to_string(kEnd);
    ASSERT_EQ(Layout(list), (std::vector<std::string>{"A 0-3", "B 4-9", " 10-" + end}));

    list.SetSelected(0);
    EXPECT_TRUE(list.IsSelectedFirst());
    EXPECT_FALSE(list.SwapSelectedWithPrev());
    // A swap exchanges the patterns while the ranges stay where they are. B moves to 0 to 3
    // although it had six measures before.
    ASSERT_TRUE(list.SwapSelectedWithNext());
    EXPECT_EQ(Layout(list), (std::vector<std::string>{"B 0-3", "A 4-9", " 10-" + end}));

    list.SetSelected(2);
    EXPECT_TRUE(list.IsSelectedLast());
    EXPECT_FALSE(list.SwapSelectedWithNext());
    EXPECT_EQ(list.GetMaxEndMeasureForSelected(), 998u);
    // The use before the selected one begins at 4 and must keep at least one measure, so the
    // selected one can begin at 5 at the earliest.
    EXPECT_EQ(list.GetMinBeginMeasureForSelected(), 5u);
    // The closing silent use goes to the use before it.
    list.RemoveSelected();
    EXPECT_EQ(Layout(list), (std::vector<std::string>{"B 0-3", "A 4-" + end}));

    list.SetSelected(0);
    // Removing a use that is not the closing silence leaves its measures silent. A stays at 4 and
    // does not move forward to fill the gap.
    list.RemoveSelected();
    EXPECT_EQ(Layout(list), (std::vector<std::string>{" 0-3", "A 4-" + end}));
    list.SetSelected(-1);
    // With -1 nothing is selected, and the list still answers that the last one is. RemoveSelected
    // has to check for a selection of its own accord.
    EXPECT_TRUE(list.IsSelectedLast());
    list.RemoveSelected(); // nothing selected: nothing happens
    EXPECT_EQ(list.GetUses().size(), 2u);

    // The walk starts at the use that contains measure 7, which is A from 4 onwards, and not at
    // the first use of the list.
    list.SetEnumerationAtMeasure(7);
    CDrumData* use = nullptr;
    ASSERT_TRUE(list.GetNext(use));
    EXPECT_STREQ(use->GetName().GetString(), "A");
    // At the end GetNext answers false and also sets the pointer to null, so a caller is not left
    // holding the previous use.
    EXPECT_FALSE(list.GetNext(use));
    EXPECT_EQ(use, nullptr);
    list.BeginEnumeration();
    ASSERT_TRUE(list.GetNext(use));
    // BeginEnumeration goes back to the front, where the removal above left a silent use.
    EXPECT_TRUE(use->IsSilent());

    CDrumPatternList copy;
    copy = list;
    // The comparison covers a list that has been edited, with a silent use in front and an open
    // end behind.
    EXPECT_TRUE(copy == list);
    EXPECT_EQ(copy.GetSelected(), -1);
}

} // namespace drum_pattern_file_test
