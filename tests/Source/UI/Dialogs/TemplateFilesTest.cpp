/*
 * Checks how the tuning list and the percussion map list read and write their files, byte for
 * byte. Each test first redirects the user data folder, then writes a file or fills a list, calls
 * Load or Save, and compares the map or the raw bytes. Tunings merge a built-in file with the
 * user's text file, while percussion maps come from one user file with a three-number header and
 * raw byte values. In both formats a blank in a name is stored as an underscore, and a later
 * record replaces an earlier one of the same name. The helpers at the top build the expected drum
 * records independently of the code under test.
 */
#include "Source/UI/Dialogs/CustTabTemplates.h"
#include "Source/UI/Dialogs/DrumSetTemplates.h"
#include "tests/support/FileContents.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nv;
using namespace nvtest;

namespace {

// Points the user's folder at a private one for the test.
class TemplateUserFolder {
public:
    TemplateUserFolder() { QDir().mkpath(m_dir.path()); }
    // Turns a list's file path into a QString and creates the parent directory, so that WriteAll
    // can put a file there before any Save has run. The path must be asked for while a
    // TemplateUserFolder is alive, or it would point outside the private folder.
    static QString File(const std::string& path) {
        const QString name = QString::fromStdString(path);
        QDir().mkpath(QFileInfo(name).path());
        return name;
    }

private:
    // Must stay above m_env, whose initializer already reads this path.
    QTemporaryDir m_dir;
    CScopedEnv m_env{"XDG_DATA_HOME", m_dir.path().toUtf8().constData()};
};

// Passes the length explicitly because drum records may contain zero bytes, at which a conversion
// from a C string would stop.
QByteArray TemplateBytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Collects the names in the map's own order, which lets a test check the first and last one as the
// ends of the sorted list.
std::vector<std::string> TuningNames(const CCustTabTemplates& t) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : t.GetMap())
        names.push_back(name);
    return names;
}

// The drum sound at value index i of the map (table after table, 25 positions each).
int DrumValueAt(const CDrumSet& set, int i) {
    // Tables count from 1 and positions from kFirstStaffPitch. With 25 entries, i = 30 is table 30
    // / 25 + 1 = 2 and position kFirstStaffPitch + 5.
    return set.GetMidiPitch(i / CDrumSet::kEntries + 1, CDrumSet::kFirstStaffPitch + i % CDrumSet::kEntries);
}

// The counterpart of DrumValueAt with the same index arithmetic, so a value put at i is read back
// at i.
void PutDrumValue(CDrumSet& set, int i, int value) {
    set.SetMidiPitchForStaffPitch(i / CDrumSet::kEntries + 1, CDrumSet::kFirstStaffPitch + i % CDrumSet::kEntries,
                                  value);
}

// Builds one record as the file should hold it: a line feed, the stored name, then a blank and one
// byte for each value. The line feed leads instead of trailing, so records can be appended
// directly to the header "0\n5\n25" and the file ends without a line feed.
std::string DrumRecord(const std::string& stored, const CDrumSet& set) {
    std::string out = "\n" + stored;
    for (int i = 0; i < CDrumSetTemplates::kValues; ++i) {
        out += ' ';
        // The value goes out as one raw byte, not as decimal digits: 36 becomes the character '$'.
        out += static_cast<char>(DrumValueAt(set, i));
    }
    return out;
}

} // namespace

// ---- Tunings

TEST(CustTabTemplatesTest, TheBuiltInFileIsTheSixteenTuningsSeparatedByCarriageReturns) {
    EnsureApplication();
    const QByteArray bytes = ReadAll(CCustTabTemplates::kBuiltInPath);
    ASSERT_EQ(bytes.size(), 637);
    EXPECT_TRUE(bytes.startsWith("C6_6-string_lap 6 76 72 67 64 60 57\r"));
    EXPECT_TRUE(bytes.endsWith("\rWahine_\"F\"_6-string 6 76 72 67 60 53 48\r\r"));
    EXPECT_FALSE(bytes.contains('\n'));
    // Sixteen records end in a carriage return each, and one more closes the file.
    EXPECT_EQ(bytes.count('\r'), 17);

    TemplateUserFolder folder;
    CCustTabTemplates t;
    t.Load();
    ASSERT_EQ(t.GetMap().size(), 16u);
    for (const auto& [name, entry] : t.GetMap()) {
        EXPECT_TRUE(entry.m_bBuiltIn) << name;
        // The string count and the number of pitches are kept separately and must agree, since
        // code may use either to walk the tuning.
        EXPECT_EQ(entry.m_anPitches.size(), size_t(entry.m_nNumStrings)) << name;
        EXPECT_EQ(name.find('_'), std::string::npos) << name;
    }
    const CCustTabTemplate* steel = t.Find("Pedal Steel E9");
    ASSERT_NE(steel, nullptr);
    // The pitches stay in file order. This tuning goes 78, 75, 80, so sorting them would assign
    // pitches to the wrong strings.
    EXPECT_EQ(steel->m_anPitches, (std::vector<int>{78, 75, 80, 76, 71, 68, 66, 64, 62, 59}));
    ASSERT_NE(t.Find("Dobro \"G\" 6-string"), nullptr);

    // A default constructed CCustTabDlgData already holds the standard tuning in its first six
    // places. The places behind it, checked at 6 and 19, hold 64 and must not affect the match.
    const CCustTabDlgData data;
    EXPECT_EQ(t.FindByTuning(data.m_nNumStrings, data.m_anPitch), "Standard 6-string");
    EXPECT_EQ(data.m_anPitch[6], 64);
    EXPECT_EQ(data.m_anPitch[19], 64);
}

TEST(CustTabTemplatesTest, ATuningMatchesOnlyWithItsOwnNumberOfStrings) {
    EnsureApplication();
    TemplateUserFolder folder;
    CCustTabTemplates t;
    t.Load();
    CCustTabDlgData data;
    // The pitches 76 71 67 62 57 agree with the start of "Standard 6-string", yet the count of 5
    // differs from 6, so the answer is the empty name that means no match.
    data.m_nNumStrings = 5; // the first five strings of the standard tuning
    EXPECT_EQ(t.FindByTuning(data.m_nNumStrings, data.m_anPitch), "");
    data.m_nNumStrings = 6;
    // Lowering the sixth string from 52 to 50 gives the drop D tuning. The 51 tried next belongs
    // to no tuning, which shows that pitches must match exactly.
    data.m_anPitch[5] = 50;
    EXPECT_EQ(t.FindByTuning(6, data.m_anPitch), "Drop \"D\" 6-string");
    data.m_anPitch[5] = 51;
    EXPECT_EQ(t.FindByTuning(6, data.m_anPitch), "");
}

TEST(CustTabTemplatesTest, TheUserFileHoldsOnlyTheUsersTuningsOneALine) {
    EnsureApplication();
    TemplateUserFolder folder;
    CCustTabTemplates t;
    t.Load();
    const CCustTabDlgData data;
    // Setting a built-in name makes that entry the user's own, even though the pitches are the
    // same, so Save writes it along with the new ones.
    t.SetTemplate("Standard 6-string", data.m_nNumStrings, data.m_anPitch);
    const int dadgad[] = {74, 69, 67, 62, 57, 48};
    t.SetTemplate("DADGAD", 6, dadgad);
    // Only as many pitches as the count says are taken: with a count of 1 the record holds just 74
    // from the array of six.
    t.SetTemplate("My_tuning", 1, dadgad);
    t.Save();
    EXPECT_EQ(ReadAll(TemplateUserFolder::File(CCustTabTemplates::UserFilePath())),
              "DADGAD 6 74 69 67 62 57 48\nMy_tuning 1 74\nStandard_6-string 6 76 71 67 62 57 52\n");

    CCustTabTemplates again;
    again.Load();
    // Sixteen built-in names plus one: "DADGAD" and "Standard 6-string" replace built-in entries
    // instead of adding to them.
    EXPECT_EQ(again.GetMap().size(), 17u) << "My tuning is the only new name";
    const CCustTabTemplate* user = again.Find("DADGAD");
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(user->m_bBuiltIn);
    // The built-in DADGAD ends in 50 and the user's in 48, so this shows that the user's entry
    // wins over the built-in one.
    EXPECT_EQ(user->m_anPitches.back(), 48);
    EXPECT_NE(again.Find("My tuning"), nullptr);
    // The file cannot tell an underscore from a blank, so a name set as "My_tuning" is found only
    // as "My tuning" after a reload.
    EXPECT_EQ(again.Find("My_tuning"), nullptr);

    // A fresh list saved again writes the same user entries and no built-in one.
    again.Save();
    EXPECT_EQ(ReadAll(TemplateUserFolder::File(CCustTabTemplates::UserFilePath())),
              "DADGAD 6 74 69 67 62 57 48\nMy_tuning 1 74\nStandard_6-string 6 76 71 67 62 57 52\n");
}

TEST(CustTabTemplatesTest, DamagedRecordsAreDropped) {
    EnsureApplication();
    TemplateUserFolder folder;
    const QString path = TemplateUserFolder::File(CCustTabTemplates::UserFilePath());
    // Two kinds of damage behave differently. A count that cannot be used ends the reading, since
    // the start of the next record is unknown, and C is lost after "B 0". A pitch out of range
    // drops only its own record: A and B go, C and D stay. The last text needs its length of 14
    // given, because the string constructor would otherwise stop at the zero byte.
    const struct {
        std::string text;
        std::vector<std::string> names; // the user's entries that remain
    } cases[] = {
        {"A 2 60 61\nB 0\nC 1 60\n", {"A"}},                  // count 0: nothing after it can be framed
        {"A 2 60 61\nB 21 1 2 3\n", {"A"}},                   // more strings than a staff has
        {"A 2 60 61\nB 2147483647 1\nC 1 60\n", {"A"}},       // a huge count allocates nothing
        {"A 2 60 61\nB 99999999999 1\n", {"A"}},              // a count that is no int
        {"A 2 60 128\nB 1 -1\nC 1 127\nD 1 0\n", {"C", "D"}}, // pitches outside 0 to 127
        {"A 2 60 61\nB 3 60 61\n", {"A"}},                    // cut short
        {"A 2 60 61\nB x 60\nC 1 60\n", {"A"}},               // a count that is no number
        {"A 1 60\nA 1 61\n", {"A"}},                          // the later one of a name wins
        {std::string("A 1 60\0B 1 61\n", 14), {"A"}},         // the text ends at a zero byte
    };
    for (const auto& c : cases) {
        WriteAll(path, TemplateBytes(c.text));
        CCustTabTemplates t;
        t.Load();
        std::vector<std::string> user;
        for (const auto& [name, entry] : t.GetMap()) {
            if (!entry.m_bBuiltIn)
                user.push_back(name);
            // Whatever the file held, a loaded entry has 1 to 20 strings and exactly that many
            // pitches.
            ASSERT_GE(entry.m_nNumStrings, 1);
            ASSERT_LE(entry.m_nNumStrings, 20);
            ASSERT_EQ(entry.m_anPitches.size(), size_t(entry.m_nNumStrings));
        }
        EXPECT_EQ(user, c.names) << c.text;
        // None of the names in the rows is a built-in one, so the sixteen built-in tunings stay
        // and the survivors add to them.
        EXPECT_EQ(t.GetMap().size(), 16u + c.names.size()) << c.text;
    }
    WriteAll(path, "A 1 60\nA 1 61\n");
    CCustTabTemplates t;
    t.Load();
    // The table above compares names only, so it could not tell which of the two records called A
    // was kept. The pitch 61 shows that it was the second.
    EXPECT_EQ(t.Find("A")->m_anPitches[0], 61);
}

TEST(CustTabTemplatesTest, AMissingUserFileLeavesTheBuiltInTunings) {
    EnsureApplication();
    TemplateUserFolder folder;
    CCustTabTemplates t;
    t.Load();
    EXPECT_EQ(TuningNames(t).size(), 16u);
    EXPECT_EQ(TuningNames(t).front(), "C6 6-string lap");
    EXPECT_EQ(TuningNames(t).back(), "Wahine \"F\" 6-string");
}

// ---- Percussion maps

TEST(DrumSetTemplatesTest, WithoutAFileTheListHoldsTheDefaultAndSavesIt) {
    EnsureApplication();
    TemplateUserFolder folder;
    CDrumSetTemplates t;
    t.Load();
    ASSERT_EQ(t.GetMap().size(), 1u);
    EXPECT_EQ(t.GetMap().begin()->first, "<default>");
    EXPECT_EQ(t.FindByDrumSet(CDrumSet()), "<default>");
    // The default entry is written like any other; unlike the built-in tunings it is not left out
    // of the user's file.
    t.Save();
    EXPECT_EQ(ReadAll(TemplateUserFolder::File(CDrumSetTemplates::UserFilePath())),
              TemplateBytes("0\n5\n25" + DrumRecord("<default>", CDrumSet())));

    // Never loaded, so it lacks even "<default>". SaveToFile overwrites the file saved above with
    // a bare header.
    CDrumSetTemplates empty;
    empty.SaveToFile(CDrumSetTemplates::UserFilePath().c_str());
    EXPECT_EQ(ReadAll(TemplateUserFolder::File(CDrumSetTemplates::UserFilePath())), "0\n5\n25");
    empty.Load();
    EXPECT_TRUE(empty.GetMap().empty()) << "a file of no templates is a list of none";
}

TEST(DrumSetTemplatesTest, ABadHeaderGivesOnlyTheDefault) {
    EnsureApplication();
    TemplateUserFolder folder;
    const QString path = TemplateUserFolder::File(CDrumSetTemplates::UserFilePath());
    // All zeros makes the record easy to frame, so in this test only the header decides whether it
    // is read.
    CDrumSet zeros;
    for (int i = 0; i < CDrumSetTemplates::kValues; ++i)
        PutDrumValue(zeros, i, 0);
    const std::string record = DrumRecord("Rock_Kit", zeros);
    // The second and third numbers must be 5 and 25, but are compared as numbers: "05" and a
    // trailing blank pass, and the first number may be 7. With "0\n5" the reader meets the
    // record's name where the third number should be, and with "" it meets the name at once.
    for (const std::string header : {"0\n4\n25", "0\n5\n24", "0\n5", "", "x\n5\n25", "7\n05\n25 "}) {
        WriteAll(path, TemplateBytes(header + record));
        CDrumSetTemplates t;
        t.Load();
        const bool good = header == "7\n05\n25 ";
        // Both outcomes leave exactly one entry, so the size alone proves nothing; the name tells
        // whether the record or the fallback was taken.
        ASSERT_EQ(t.GetMap().size(), 1u) << header;
        EXPECT_EQ(t.GetMap().begin()->first, good ? "Rock Kit" : "<default>") << header;
    }
}

TEST(DrumSetTemplatesTest, NamesWithBlanksAndEveryValueComeBack) {
    EnsureApplication();
    TemplateUserFolder folder;
    CDrumSet zeros, mixed;
    for (int i = 0; i < CDrumSetTemplates::kValues; ++i) {
        PutDrumValue(zeros, i, 0);
        // Odd places hold 0 and even ones 35 to 81: i = 46 gives 81, i = 48 gives 35 + 1 = 36.
        // Zero bytes thus sit between printable ones, and no value is a white space byte, which
        // Save would change.
        PutDrumValue(mixed, i, i % 2 ? 0 : 35 + i % 47);
    }
    CDrumSetTemplates t;
    t.SetTemplate("Rock Kit", mixed);
    t.SetTemplate("Silence", zeros);
    t.SetTemplate("Twin", mixed);
    EXPECT_EQ(t.FindByDrumSet(mixed), "Rock Kit") << "the first of equal maps in name order";
    t.Save();
    EXPECT_EQ(ReadAll(TemplateUserFolder::File(CDrumSetTemplates::UserFilePath())),
              TemplateBytes("0\n5\n25" + DrumRecord("Rock_Kit", mixed) + DrumRecord("Silence", zeros) +
                            DrumRecord("Twin", mixed)));

    CDrumSetTemplates again;
    again.Load();
    ASSERT_EQ(again.GetMap().size(), 3u);
    // The key carries the blank, while the entry remembers the name in the form the file uses.
    EXPECT_EQ(again.Lookup("Rock Kit").m_strStoredName, "Rock_Kit");
    EXPECT_TRUE(again.Lookup("Rock Kit").m_DrumSet == mixed);
    EXPECT_TRUE(again.Lookup("Silence").m_DrumSet == zeros);
    // Lookup of an unknown name does not fail; it answers an entry with an empty stored name and
    // the default map. Callers that must tell the two apart can check the stored name.
    EXPECT_EQ(again.Lookup("Nothing").m_strStoredName, "");
    EXPECT_TRUE(again.Lookup("Nothing").m_DrumSet == CDrumSet());

    // Rock_Kit read later takes Rock Kit's place.
    WriteAll(TemplateUserFolder::File(CDrumSetTemplates::UserFilePath()),
             TemplateBytes("0\n5\n25" + DrumRecord("Rock_Kit", mixed) + DrumRecord("Rock_Kit", zeros)));
    // Loading into a list that already holds three entries leaves one, so Load replaces the
    // contents instead of merging into them.
    again.Load();
    ASSERT_EQ(again.GetMap().size(), 1u);
    EXPECT_TRUE(again.Lookup("Rock Kit").m_DrumSet == zeros);
}

TEST(DrumSetTemplatesTest, WhiteSpaceThatCouldNotBeReadBackIsWrittenSafely) {
    EnsureApplication();
    TemplateUserFolder folder;
    CDrumSet spaces;
    // The byte values of tab, line feed, vertical tab, form feed, carriage return and blank.
    // Values are stored as raw bytes between blanks, so a reader that skips white space would pass
    // over them and take the next value instead.
    const int blanks[] = {9, 10, 11, 12, 13, 32};
    for (int i = 0; i < CDrumSetTemplates::kValues; ++i)
        PutDrumValue(spaces, i, i < 6 ? blanks[i] : 36);
    CDrumSetTemplates t;
    // A tab inside a name is stored as an underscore too, so it returns as an ordinary blank.
    t.SetTemplate("Tab\there", spaces);
    t.SetTemplate("Z after", CDrumSet());
    t.Save();

    CDrumSetTemplates again;
    again.Load();
    ASSERT_EQ(again.GetMap().size(), 2u);
    const CDrumSetTemplate tab = again.Lookup("Tab here");
    EXPECT_EQ(tab.m_strStoredName, "Tab_here");
    // The first six values come back as 0, the replacement written for white space, and the 36s
    // behind them are still at their own index, so nothing shifted.
    for (int i = 0; i < CDrumSetTemplates::kValues; ++i)
        EXPECT_EQ(DrumValueAt(tab.m_DrumSet, i), i < 6 ? 0 : 36) << i;
    EXPECT_TRUE(again.Lookup("Z after").m_DrumSet == CDrumSet()) << "later records keep their place";
}

TEST(DrumSetTemplatesTest, ARecordCutShortIsDropped) {
    EnsureApplication();
    TemplateUserFolder folder;
    const std::string whole = DrumRecord("Kept", CDrumSet());
    // One hundred bytes are the line feed, the three letters of the name and 48 pairs of blank and
    // value, fewer than a record needs.
    const std::string cut = DrumRecord("Cut", CDrumSet()).substr(0, 100);
    WriteAll(TemplateUserFolder::File(CDrumSetTemplates::UserFilePath()), TemplateBytes("0\n5\n25" + whole + cut));
    CDrumSetTemplates t;
    t.Load();
    // The incomplete record costs only itself: the whole one before it is kept, and the list does
    // not fall back to "<default>".
    ASSERT_EQ(t.GetMap().size(), 1u);
    EXPECT_EQ(t.GetMap().begin()->first, "Kept");
}
