// Instrument and drum names: the built-in sets, the numeric form, the custom names and the user's names file, and
// the pitch list built from them.
#include "Source/MIDI/MidiInstruments.h"

#include "Source/MIDI/MidiNote.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/QtApp.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace midi_instrument_names_test {

using namespace nv;

// The drum and instrument sets share one run of numbers, so the cast through int keeps the value
// and lets a drum set be passed where an instrument set is asked for.
constexpr auto kDrumSetAsInstr = [](DRUM_IDENT set) { return static_cast<INSTR_IDENT>(static_cast<int>(set)); };

// Takes the number as shown, which is one above the stored one: program 0 is compared with
// Numeric(1), that is " - 1 - ", with its outer blanks.
std::string Numeric(int shown) {
    return " - " + std::to_string(shown) + " - ";
}

// The custom names are the process's: each test starts from the defaults and leaves them as it found them, and
// reads and writes the names-file setting of a settings owner of its own.
class MidiInstrumentNamesTest : public testing::Test {
protected:
    // The names are saved before CreateDefaultCustom overwrites them. The folder is checked last:
    // if that assertion fails, googletest skips the test body but still runs TearDown, which by
    // then has full copies to put back.
    void SetUp() override {
        nvtest::EnsureApplication();
        for (int n = 0; n < CMidiInstruments::kNumbers; ++n) {
            m_savedInstr[n] = CMidiInstruments::m_InstrCustom[n];
            m_savedDrum[n] = CMidiInstruments::m_DrumCustom[n];
        }
        CMidiInstruments::CreateDefaultCustom();
        ASSERT_TRUE(m_dir.isValid());
    }
    // Writes the arrays directly instead of through the setters, so the saved text goes back
    // exactly as it was.
    void TearDown() override {
        for (int n = 0; n < CMidiInstruments::kNumbers; ++n) {
            CMidiInstruments::m_InstrCustom[n] = m_savedInstr[n];
            CMidiInstruments::m_DrumCustom[n] = m_savedDrum[n];
        }
    }

    // Returns the full path of the file written. The QFile closes when the function returns, so
    // the bytes are on disk before a loader opens the path. WriteOnly truncates, so one name can
    // be reused for several cases. The check is an EXPECT because googletest's ASSERT macros need
    // a function returning void.
    CString Write(const char* name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return CString(path);
    }
    // Asks the fixture's own owner for the number under which the tests plant an earlier path; the
    // number here and in those calls must stay the same.
    CString NamesFileSetting() { return m_settings.Owner().GetHiddenPropertyValue_string(147); }

    // Googletest builds a new fixture object for each test, so a path remembered by one test is
    // not there when the next one starts.
    nvtest::HiddenSettingsScope m_settings{{}, {}, {CMidiInstruments::kSettingNamesFile}};
    // Removes the folder and the files in it when the fixture object is destroyed.
    QTemporaryDir m_dir;

private:
    std::array<CString, CMidiInstruments::kNumbers> m_savedInstr;
    std::array<CString, CMidiInstruments::kNumbers> m_savedDrum;
};

// Numbers count from 0 for programs and keys alike. A number without a name in its set, or a set
// without a table, must give the numeric form and not an empty string.
TEST_F(MidiInstrumentNamesTest, BuiltInSetsNameProgramsAndKeys) {
    // The set is a plain int so that one row can be cast to either enum and can also hold values
    // that neither enum has.
    struct Case {
        int number;
        int set;
        std::string name;
    };
    // The drum rows probe both edges of the named keys: 35 and 81 have names, while 34 and 82 fall
    // back to " - 35 - " and " - 83 - ".
    const Case cases[] = {
        {0, INSTR_GENERAL_MIDI, "Grand Piano"},
        {127, INSTR_GENERAL_MIDI, "Gun Shot"},
        {117, INSTR_GENERAL_MIDI, "Melodic Tom 1o"},
        {0, INSTR_MT32, "Acou Piano 1"},
        {127, INSTR_MT32, "Jungle Tune"},
        {1, INSTR_ROLAND_GS, "Bright Piano"},
        {40, INSTR_YAMAHA_XG, "Violin"},
        {0, INSTR_NUMERIC, Numeric(1)},
        {127, INSTR_NUMERIC, Numeric(128)},
        {0, INSTR_GENERAL_USER_GS, "Stereo Grand"},
        {5, INSTR_GENERAL_USER_GS, "FM Electric  Piano"},
        {127, INSTR_GENERAL_USER_GS, "Gun Shot"},
        {42, DRUM_GENERAL_MIDI, "Closed Hi Hat"},
        {35, DRUM_ROLAND_GS, "Acou Bass Drum"},
        {81, DRUM_YAMAHA_XG, "Open Triangle"},
        {34, DRUM_GENERAL_MIDI, Numeric(35)},
        {82, DRUM_ROLAND_GS, Numeric(83)},
        {42, DRUM_NONE, Numeric(43)},
        {42, DRUM_NUMERIC, Numeric(43)},
        {0, 13, Numeric(1)}, // a set value no table has, as a score file may hold
        {0, -1, Numeric(1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMidiInstruments::GetInstrName(c.number, static_cast<INSTR_IDENT>(c.set)).ToStdString(), c.name)
            << c.number << " in set " << c.set;
        // Sets from DRUM_NONE upwards are asked for through both getters, which must agree on the
        // name; lower values go to the instrument getter alone.
        if (c.set >= DRUM_NONE) {
            EXPECT_EQ(CMidiInstruments::GetDrumName(c.number, static_cast<DRUM_IDENT>(c.set)).ToStdString(), c.name)
                << "drum " << c.number << " in set " << c.set;
        }
    }
}

TEST_F(MidiInstrumentNamesTest, SetNamesComeFromTheTableRows) {
    EXPECT_STREQ(CMidiInstruments::GetInstrSetName(INSTR_GENERAL_MIDI).GetString(), "General Midi");
    EXPECT_STREQ(CMidiInstruments::GetInstrSetName(INSTR_MT32).GetString(), "MT32");
    EXPECT_STREQ(CMidiInstruments::GetInstrSetName(INSTR_GENERAL_USER_GS).GetString(), "GeneralUser GS");
    EXPECT_STREQ(CMidiInstruments::GetInstrSetName(INSTR_CUSTOM).GetString(), "Custom");
    EXPECT_STREQ(CMidiInstruments::GetDrumSetName(DRUM_NONE).GetString(), "No Drums");
    EXPECT_STREQ(CMidiInstruments::GetDrumSetName(DRUM_YAMAHA_XG).GetString(), "Yamaha XG Drums");
    EXPECT_STREQ(CMidiInstruments::GetDrumSetName(DRUM_NUMERIC).GetString(), "Numeric");
    // A row's set column must equal the row's index. A row added or moved out of order is caught
    // here, before a set value used as an index could pick another set's names.
    for (int set = 0; set < CMidiInstruments::kSets; ++set)
        EXPECT_EQ(CMidiInstruments::Instruments[set][CMidiInstruments::kColumnSet], set);
}

TEST_F(MidiInstrumentNamesTest, CustomSetsGiveTheirNamesAsTheyStand) {
    EXPECT_STREQ(CMidiInstruments::GetInstrName(0, INSTR_CUSTOM).GetString(), "Grand Piano");
    EXPECT_STREQ(CMidiInstruments::GetDrumName(42, DRUM_CUSTOM).GetString(), "Closed Hi Hat");
    // Key 20 has no General MIDI drum name, so the default custom entry was filled with the
    // numeric form.
    EXPECT_EQ(CMidiInstruments::GetDrumName(20, DRUM_CUSTOM).ToStdString(), Numeric(21));

    CMidiInstruments::SetCustomInstrName(3, CString(""));
    CMidiInstruments::SetCustomDrumName(36, CString("Kick"));
    // 128 and -1 are the nearest numbers on either side of the valid range 0 to 127.
    CMidiInstruments::SetCustomDrumName(128, CString("ignored"));
    CMidiInstruments::SetCustomInstrName(-1, CString("ignored"));
    EXPECT_STREQ(CMidiInstruments::GetInstrName(3, INSTR_CUSTOM).GetString(), "") << "an empty custom name stays empty";
    EXPECT_STREQ(CMidiInstruments::GetDrumName(36, DRUM_CUSTOM).GetString(), "Kick");
    // The custom drums are not a table of string ids: asked for as an instrument set they are numbers.
    EXPECT_EQ(CMidiInstruments::GetInstrName(26, kDrumSetAsInstr(DRUM_CUSTOM)).ToStdString(), Numeric(27));
}

TEST_F(MidiInstrumentNamesTest, StartWithoutNamesFileTakesTheDefaults) {
    // Undoes the defaults that SetUp put in; otherwise the comparisons below would pass even if
    // the start-up call did nothing.
    for (int n = 0; n < CMidiInstruments::kNumbers; ++n) {
        CMidiInstruments::m_InstrCustom[n].Empty();
        CMidiInstruments::m_DrumCustom[n].Empty();
    }
    // No path is stored in the fixture's settings at this point, so the call has no file to read
    // and must fill all 128 entries of both arrays itself.
    CMidiInstruments::InitializeCustomInstrNames();
    for (int n = 0; n < CMidiInstruments::kNumbers; ++n) {
        EXPECT_EQ(CMidiInstruments::m_InstrCustom[n], CMidiInstruments::GetInstrName(n, INSTR_GENERAL_MIDI));
        EXPECT_EQ(CMidiInstruments::m_DrumCustom[n], CMidiInstruments::GetDrumName(n, DRUM_GENERAL_MIDI));
    }
    EXPECT_EQ(CMidiInstruments::m_DrumCustom[34].ToStdString(), Numeric(35));
    // Falling back to the defaults must not store a path.
    EXPECT_TRUE(NamesFileSetting().IsEmpty());
}

TEST_F(MidiInstrumentNamesTest, NamesFileSetsOnlyTheEntriesItNames) {
    // Only the 36 line is a usable entry. The others have a number past 127, no number, a negative
    // one, a doubled zero, a letter or no equals sign, and each is skipped without making the load
    // fail. A single 0 is a valid number, as the next test shows; 00 is not.
    const CString path = Write("names.txt", "[DrumNames]\n36=Kick\n200=X\n=X\n-3=X\n00=X\nx=X\nno equals\n");
    ASSERT_TRUE(CMidiInstruments::LoadInstrNames(path));
    EXPECT_STREQ(CMidiInstruments::GetDrumName(36, DRUM_CUSTOM).GetString(), "Kick");
    // Goes through both arrays, since a bad line could also land in entry 0 or in the section that
    // the file never opens.
    for (int n = 0; n < CMidiInstruments::kNumbers; ++n) {
        EXPECT_EQ(CMidiInstruments::m_InstrCustom[n], CMidiInstruments::GetInstrName(n, INSTR_GENERAL_MIDI)) << n;
        if (n != 36) {
            EXPECT_EQ(CMidiInstruments::m_DrumCustom[n], CMidiInstruments::GetDrumName(n, DRUM_GENERAL_MIDI)) << n;
        }
    }
    EXPECT_EQ(NamesFileSetting(), path) << "the file read is remembered";
}

TEST_F(MidiInstrumentNamesTest, NamesFileLinesAreTrimmedAndSectionsSwitch) {
    // The drums flag picks the array to look in, and thereby checks which section the line was
    // counted under.
    struct Case {
        const char* what;
        QByteArray bytes;
        bool drums;
        int number;
        const char* name;
    };
    // Lines before a header belong to the instruments. In the first CR LF row the second header
    // switches back from drums, so 9 must land among the instruments; the next row checks the drum
    // half. "7abc" counts as 7 because its leading digits are used, and "12=a=b" keeps everything
    // after the first equals sign.
    const Case cases[] = {
        {"blanks around both parts, before any header", "  5 = Trumpet 2 \n", false, 5, "Trumpet 2"},
        {"program 0", "0=Zero\n", false, 0, "Zero"},
        {"leading digits", "7abc=Seven\n", false, 7, "Seven"},
        {"CR LF line ends", "[DrumNames]\r\n38=Snare\r\n[InstrumentNames]\r\n9=Bells\r\n", false, 9, "Bells"},
        {"CR LF line ends, drums", "[DrumNames]\r\n38=Snare\r\n", true, 38, "Snare"},
        {"an indented header", "  [DrumNames]\t\n40=Rim\n", true, 40, "Rim"},
        {"a last line without line end", "[DrumNames]\n41=Tom", true, 41, "Tom"},
        {"the first = splits", "12=a=b\n", false, 12, "a=b"},
        {"an empty name", "13=\n", false, 13, ""},
    };
    for (const Case& c : cases) {
        // Each row starts from the defaults, so a name loaded by an earlier row cannot pass for
        // this row's result.
        CMidiInstruments::CreateDefaultCustom();
        ASSERT_TRUE(CMidiInstruments::LoadInstrNames(Write("case.txt", c.bytes))) << c.what;
        const CString got =
            c.drums ? CMidiInstruments::m_DrumCustom[c.number] : CMidiInstruments::m_InstrCustom[c.number];
        EXPECT_STREQ(got.GetString(), c.name) << c.what;
    }
}

TEST_F(MidiInstrumentNamesTest, OverlongLinesArePassedOverAndReadingGoesOn) {
    // Entries 1 and 6 frame the long lines: 1 shows that reading began, and 6 that the rest of an
    // overlong line was consumed rather than taken for new lines.
    QByteArray bytes("1=One\n");
    bytes += "2=" + QByteArray(1021, 'a') + "\n";   // 1023 characters: an entry
    bytes += "3=" + QByteArray(1022, 'b') + "\r\n"; // 1024: passed over, CR LF or not
    bytes += "4=" + QByteArray(5000, 'c') + "\n";
    // The limit counts the raw line. Trimmed first, this one would shrink to the eight characters
    // "5=Hidden" and set entry 5.
    bytes += QByteArray(3000, ' ') + "5=Hidden\n"; // too long before trimming
    bytes += "6=Six\n";
    ASSERT_TRUE(CMidiInstruments::LoadInstrNames(Write("long.txt", bytes)));
    EXPECT_STREQ(CMidiInstruments::m_InstrCustom[1].GetString(), "One");
    // The longest accepted line keeps its whole name: 1023 characters less the two of "2=" leaves
    // 1021, with nothing cut off.
    EXPECT_EQ(CMidiInstruments::m_InstrCustom[2].GetLength(), 1021);
    // Entries 3 to 5 still hold the General MIDI defaults from SetUp, so no shortened piece of
    // their lines was stored.
    EXPECT_STREQ(CMidiInstruments::m_InstrCustom[3].GetString(), "Honky-tonk");
    EXPECT_STREQ(CMidiInstruments::m_InstrCustom[4].GetString(), "Rhodes E. Piano");
    EXPECT_STREQ(CMidiInstruments::m_InstrCustom[5].GetString(), "Chorused E. Piano");
    EXPECT_STREQ(CMidiInstruments::m_InstrCustom[6].GetString(), "Six") << "reading went on after them";
}

TEST_F(MidiInstrumentNamesTest, MissingNamesFileChangesNothing) {
    // An earlier path is planted so that a failed load which stored its own path, or cleared the
    // setting, would show.
    m_settings.Owner().SetHiddenPropertyValue_string(147, CString("/earlier/names.txt"));
    // A name that differs from the default tells "left alone" apart from "reset to the defaults".
    CMidiInstruments::SetCustomInstrName(0, CString("Mine"));
    EXPECT_FALSE(CMidiInstruments::LoadInstrNames(CString(m_dir.filePath("absent.txt"))));
    EXPECT_FALSE(CMidiInstruments::LoadInstrNames(CString()));
    EXPECT_FALSE(CMidiInstruments::LoadInstrNames(CString(m_dir.path()))) << "a folder";
    EXPECT_STREQ(CMidiInstruments::m_InstrCustom[0].GetString(), "Mine");
    EXPECT_STREQ(NamesFileSetting().GetString(), "/earlier/names.txt");

    // At start-up a file that is gone leaves the defaults.
    CMidiInstruments::m_InstrCustom[0].Empty();
    m_settings.Owner().SetHiddenPropertyValue_string(147, CString(m_dir.filePath("gone.txt")));
    // Unlike LoadInstrNames, which leaves the names as they are when it fails, the start-up call
    // must end with usable names, so the emptied entry 0 is filled again.
    CMidiInstruments::InitializeCustomInstrNames();
    EXPECT_STREQ(CMidiInstruments::m_InstrCustom[0].GetString(), "Grand Piano");
}

TEST_F(MidiInstrumentNamesTest, SavedNamesReadBackAsTheCustomSets) {
    const CString path(m_dir.filePath("saved.txt"));
    // The instrument and drum sets are chosen independently; the file holds the names of both,
    // whatever the custom arrays contain.
    ASSERT_TRUE(CMidiInstruments::SaveInstrNames(INSTR_MT32, DRUM_GENERAL_MIDI, path));
    EXPECT_EQ(NamesFileSetting(), path);
    QFile file{QString(path)};
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Two headers and 2 * 128 entries make 258 lines, and the split adds one empty piece after the
    // last line feed: 259.
    ASSERT_EQ(lines.size(), 2 + 2 * 128 + 1) << "every line ends in a line feed";
    EXPECT_EQ(lines[0], "[InstrumentNames]");
    EXPECT_EQ(lines[1], "0=Acou Piano 1");
    EXPECT_EQ(lines[129], "[DrumNames]");
    EXPECT_EQ(lines[130], "0= - 1 - ");
    EXPECT_EQ(lines[130 + 42], "42=Closed Hi Hat");

    // Both arrays are changed after the save, so names that match below must have come from the
    // file.
    CMidiInstruments::SetCustomDrumName(36, CString("Kick"));
    for (int n = 0; n < CMidiInstruments::kNumbers; ++n)
        CMidiInstruments::m_InstrCustom[n].Empty();
    ASSERT_TRUE(CMidiInstruments::LoadInstrNames(path));
    // Names are trimmed when read, so the numeric form comes back without its outer blanks.
    const auto trimmed = [](CString name) {
        name.TrimLeft();
        name.TrimRight();
        return name;
    };
    for (int n = 0; n < CMidiInstruments::kNumbers; ++n) {
        EXPECT_EQ(CMidiInstruments::m_InstrCustom[n], CMidiInstruments::GetInstrName(n, INSTR_MT32)) << n;
        EXPECT_EQ(CMidiInstruments::m_DrumCustom[n], trimmed(CMidiInstruments::GetDrumName(n, DRUM_GENERAL_MIDI))) << n;
    }
    EXPECT_STREQ(CMidiInstruments::m_DrumCustom[0].GetString(), "- 1 -");

    // The custom names are written as they stand.
    CMidiInstruments::SetCustomDrumName(36, CString("Kick"));
    // With the custom sets as source, saving reads the arrays that loading writes, so edited names
    // survive a round trip through the file.
    ASSERT_TRUE(CMidiInstruments::SaveInstrNames(INSTR_CUSTOM, DRUM_CUSTOM, path));
    CMidiInstruments::SetCustomDrumName(36, CString("other"));
    ASSERT_TRUE(CMidiInstruments::LoadInstrNames(path));
    EXPECT_STREQ(CMidiInstruments::m_DrumCustom[36].GetString(), "Kick");
}

TEST_F(MidiInstrumentNamesTest, AFailedWriteKeepsTheOldFileAndTheSetting) {
    // The file that the setting names holds known bytes, so any write that strays into it can be
    // seen.
    const CString old = Write("kept.txt", "1=Old\n");
    m_settings.Owner().SetHiddenPropertyValue_string(147, old);
    // The parent folders do not exist, and saving must fail rather than create them.
    EXPECT_FALSE(CMidiInstruments::SaveInstrNames(INSTR_GENERAL_MIDI, DRUM_GENERAL_MIDI,
                                                  CString(m_dir.filePath("no/such/folder/names.txt"))));
    EXPECT_FALSE(CMidiInstruments::SaveInstrNames(INSTR_GENERAL_MIDI, DRUM_GENERAL_MIDI, CString(m_dir.path())))
        << "a folder is not a file to write";
    // A path is remembered only after a successful write, so the setting still names the file that
    // can be read.
    EXPECT_EQ(NamesFileSetting(), old);
    QFile file{QString(old)};
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "1=Old\n");
}

TEST_F(MidiInstrumentNamesTest, PitchComboListsPitchesFromTheTop) {
    // The form owns the combo box as its Qt parent. It is declared before the wrappers and
    // therefore outlives them.
    auto form = std::make_unique<QWidget>();
    auto* widget = new QComboBox(form.get());
    // The ID has to be set before SubclassDlgItem, which looks the child up by it.
    CWnd::SetControlID(widget, 10, 0);
    CWnd parent(form.get());
    CComboBox combo;
    ASSERT_TRUE(combo.SubclassDlgItem(10, &parent));

    CMidiInstruments::CreatePitchCombo(&combo, true, DRUM_GENERAL_MIDI);
    // The list runs downwards from pitch 127, so pitch p stands at index 127 - p: key 42 is row
    // 85, and the selected row 0 is 127. The item data carries the pitch itself, so a caller need
    // not turn the index back.
    ASSERT_EQ(combo.GetCount(), 128);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(combo.GetItemData(0), 127u);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_EQ(text.ToStdString(), Numeric(128));
    EXPECT_EQ(combo.GetItemData(127 - 42), 42u);
    combo.GetLBText(127 - 42, text);
    EXPECT_STREQ(text.GetString(), "Closed Hi Hat");

    CMidiInstruments::SetCustomDrumName(42, CString("Hat"));
    // Emptied before each refill, so that index 127 - p counts within the new list alone.
    combo.ResetContent();
    CMidiInstruments::CreatePitchCombo(&combo, true, DRUM_CUSTOM);
    combo.GetLBText(127 - 42, text);
    EXPECT_STREQ(text.GetString(), "Hat");

    combo.ResetContent();
    // With the flag false the drum set passed along plays no part: row 67 is pitch 60 under its
    // note name.
    CMidiInstruments::CreatePitchCombo(&combo, false, DRUM_GENERAL_MIDI);
    combo.GetLBText(127 - 60, text);
    EXPECT_EQ(text, CMidiNote::GetReadableNote(60)) << "without drums, note names";
}

} // namespace midi_instrument_names_test
