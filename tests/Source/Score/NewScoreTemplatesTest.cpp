// The template catalogue of new scores (its text format and the embedded list), the staff and score setups filled
// from it, and the stave-size table.
#include "Source/Score/NewScoreTemplates.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/StaveSizes.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <string>

namespace new_score_templates_test {

using namespace nv;

// Two entries: a one-row solo entry and a two-row tablature entry whose second row differs per paper type.
const char* const kSmallList = "2\n"
                               "SOLO Solo.tpl 8 7 1 4 - -\n"
                               "  47 48 49 490 491 0x0007 1 -2\n"
                               "GTAB Tab.tpl 4 5 2 3 T P\n"
                               "  47 47 49 490 490 0x0303 1 0\n"
                               "  40 41 50 300 301 0x0505 11 3\n";

// Hex skips the first two characters without checking them, so "zzabcd" still gives 0xABCD. It
// then needs four digits: "0x505" is too short and gives 0. A character that is no hex digit
// counts as a zero digit rather than ending the number, so "1g3F" becomes 0x103F.
TEST(NewScoreTemplatesTest, HexReadsFourDigitsAfterThePrefix) {
    const struct {
        const char* token;
        unsigned value;
    } cases[] = {
        {"0x0505", 0x505}, {"0x1g3F", 0x103F}, {"0x505", 0}, {"0xFFFF", 0xFFFF}, {"zzabcd", 0xABCD}, {"0x00000", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CNewScoreTemplates::Hex(c.token), c.value) << c.token;
}

TEST(NewScoreTemplatesTest, ParsesEntriesRowsAndFlags) {
    CNewScoreTemplates list{CNewScoreTemplates::EmptyTag{}};
    list.LoadFromText(kSmallList);
    // This has to be an ASSERT, since the checks below dereference entries 0 and 1 and would crash
    // on a shorter list.
    ASSERT_EQ(list.GetCount(), 2);
    const CNewScoreTemplates::Entry* tab = list.GetEntry(1);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->id, "GTAB");
    EXPECT_EQ(tab->fileName, "Tab.tpl");
    // The header numbers are lines for the two paper types, row count, then bars per line: "4 5 2
    // 3" gives linesA 4, linesB 5, two rows and three bars.
    EXPECT_EQ(tab->linesA, 4);
    EXPECT_EQ(tab->linesB, 5);
    EXPECT_EQ(tab->barsPerLine, 3);
    EXPECT_TRUE(tab->tablature);
    EXPECT_TRUE(tab->percussion);
    EXPECT_FALSE(list.GetEntry(0)->tablature);
    EXPECT_EQ(tab->rows[1].bracketing, 0x505u);
    EXPECT_EQ(tab->rows[1].clef, 11);
    EXPECT_EQ(tab->rows[1].key, 3);
    // The lookup returns a position that GetEntry accepts. An unknown id gives -1, and GetEntry
    // answers null for that as well as for the index one past the end.
    EXPECT_EQ(list.FindTemplateById("GTAB"), 1);
    EXPECT_EQ(list.FindTemplateById("NONE"), -1);
    EXPECT_EQ(list.GetEntry(2), nullptr);
    EXPECT_EQ(list.GetEntry(-1), nullptr);
}

TEST(NewScoreTemplatesTest, CountsAreHeldToTheTables) {
    // A first token above 20 reads 20 entries; a short or broken list keeps the entries read in full.
    std::string many = "25\n";
    // All 25 entries are complete, so the count of 20 comes from the limit and not from the text
    // running out.
    for (int i = 0; i < 25; ++i)
        many += "E" + std::to_string(i) + " f.tpl 1 1 1 4 - - 40 40 0 200 200 0x0001 1 0\n";
    // Likewise all 99 rows are present, so the entry counts as read in full although its rows are
    // cut.
    std::string manyRows;
    for (int i = 0; i < 99; ++i)
        manyRows += " 40 40 0 200 200 0x0001 1 0";
    // In the truncated case, entry F promises two rows but stops after two values of the first. F
    // is dropped whole, which leaves a count of 1.
    const struct {
        std::string text;
        int count;
    } cases[] = {
        {many, 20},
        {"0\nE f.tpl 1 1 1 4 - - 40 40 0 200 200 0x0001 1 0\n", 0},
        {"-3\n", 0},
        {"", 0},
        {"2\nE f.tpl 1 1 1 4 - - 40 40 0 200 200 0x0001 1 0\nF g.tpl 1 1 2 4 - - 40 40", 1},
        // A row count beyond the entry's 32 rows reads 32 of them; the rest is left unread.
        {"1\nE f.tpl 1 1 99 4 - -" + manyRows, 1},
    };
    for (const auto& c : cases) {
        CNewScoreTemplates list{CNewScoreTemplates::EmptyTag{}};
        list.LoadFromText(c.text);
        EXPECT_EQ(list.GetCount(), c.count) << c.text.substr(0, 40);
        // An empty list has no entry 0 to look at, so the row bound is checked just for the
        // single-entry cases.
        if (list.GetCount() == 1) {
            EXPECT_LE(list.GetEntry(0)->staffCount, CNewScoreTemplates::kMaxRows);
        }
    }
}

TEST(NewScoreTemplatesTest, StaffSetupTakesThePaperTypesValuesAndDefaultsTheRest) {
    CNewScoreTemplates list{CNewScoreTemplates::EmptyTag{}};
    list.LoadFromText(kSmallList);
    CSystemSetup letter, a4;
    ASSERT_TRUE(letter.LoadTemplate(list, 1, 0));
    // The last argument picks one value from each pair in the template: kPaperA4 takes the second,
    // 0 the first. For the second row "40 41 50 300 301" that means size 41 and distance 301 on
    // A4, against 40 and 300 on letter.
    ASSERT_TRUE(a4.LoadTemplate(list, 1, CNewScoreTemplates::kPaperA4));
    EXPECT_EQ(letter.m_nLinesPerPage, 4);
    EXPECT_EQ(a4.m_nLinesPerPage, 5);
    EXPECT_EQ(letter.m_nStaffCount, 2);
    EXPECT_EQ(letter.m_nBarsPerLine, 3);
    EXPECT_EQ(letter.m_Rows[1].size, 40);
    EXPECT_EQ(a4.m_Rows[1].size, 41);
    EXPECT_EQ(letter.m_Rows[1].distance, 300);
    EXPECT_EQ(a4.m_Rows[1].distance, 301);
    EXPECT_EQ(a4.m_Rows[1].bracketing, 0x505);
    EXPECT_EQ(a4.m_Rows[1].clef, 11);
    // The template fills rows 0 and 1, so row 2 is the first one left to the defaults. Those are
    // not all zero: size is 100, distance 200 and clef 1.
    const CSystemSetup::Row& unused = a4.m_Rows[2];
    EXPECT_EQ(unused.size, 100);
    EXPECT_EQ(unused.voiceIndex, 0);
    EXPECT_EQ(unused.distance, 200);
    EXPECT_EQ(unused.bracketing, 0);
    EXPECT_EQ(unused.clef, 1);
    EXPECT_EQ(unused.key, 0);
    // The list has entries 0 and 1, so index 2 is refused through the return value.
    EXPECT_FALSE(a4.LoadTemplate(list, 2, 0));
}

TEST(NewScoreTemplatesTest, ScoreSetupStartsAsTheDialogShowsIt) {
    nvtest::EnsureApplication();
    CScoreSetup setup;
    EXPECT_STREQ(setup.m_strTitle.GetString(), "Untitled");
    EXPECT_EQ(setup.m_nTemplateIndex, 0);
    EXPECT_EQ(setup.m_nClefsAndKeys, 1);
    EXPECT_EQ(setup.m_nTitleFlag, 1);
    EXPECT_EQ(setup.m_nComposerFlag, 1);
    EXPECT_EQ(setup.m_nTempoDuration, 4);
    EXPECT_EQ(setup.m_nTempoDots, 0);
    EXPECT_EQ(setup.m_nTempoBPM, 120);
    // Both values are moved off their defaults first, so that the reset can be seen. Despite the
    // method's name, clefs go back to 1 and only the keys go to 0.
    setup.m_Clefs[63] = 2;
    setup.m_Keys[5] = -4;
    setup.ZeroClefsAndSignatures();
    EXPECT_EQ(setup.m_Clefs[63], 1);
    EXPECT_EQ(setup.m_Keys[5], 0);
}

TEST(NewScoreTemplatesTest, TheEmbeddedCatalogueHoldsItsEighteenEntries) {
    nvtest::EnsureApplication();
    // The default constructor loads the embedded list, whereas EmptyTag above starts with nothing.
    const CNewScoreTemplates catalogue;
    ASSERT_EQ(catalogue.GetCount(), 18);
    // Setups pick a template by its index, so the order of the embedded list matters: moving an
    // entry changes what a given number loads.
    EXPECT_EQ(catalogue.FindTemplateById("IDR_ST_SYSTEM_SOLO_PART"), 0);
    EXPECT_EQ(catalogue.FindTemplateById("IDR_ST_SYSTEM_PIANO"), 1);
    EXPECT_EQ(catalogue.FindTemplateById("IDR_ST_SYSTEM_QUARTET"), 12);
    EXPECT_EQ(catalogue.FindTemplateById("IDR_ST_SYSTEM_ORCHESTRA"), 15);
    EXPECT_EQ(catalogue.FindTemplateById("IDR_ST_SYSTEM_DRUM"), 16);
    EXPECT_EQ(catalogue.FindTemplateById("IDR_ST_SYSTEM_CUSTOM"), CNewScoreTemplates::kCustomIndex);
    EXPECT_EQ(catalogue.GetEntry(15)->staffCount, 16);
    EXPECT_EQ(catalogue.GetEntry(14)->rows[1].key, 2);
    EXPECT_TRUE(catalogue.GetEntry(16)->percussion);
    EXPECT_TRUE(catalogue.GetEntry(5)->tablature);
    CSystemSetup piano;
    piano.LoadTemplate(catalogue, 1, CNewScoreTemplates::kPaperA4);
    EXPECT_EQ(piano.m_nLinesPerPage, 5);
    // Loading into the same setup again replaces the earlier result: 5 lines for A4 become 4.
    piano.LoadTemplate(catalogue, 1, 0);
    EXPECT_EQ(piano.m_nLinesPerPage, 4);
}

// --- stave sizes ---

CStaveSizes SizesOf(std::initializer_list<std::pair<int, int>> entries) {
    CStaveSizes sizes;
    // A third value of -1 matches any entry with the same lines and height, so repeating a pair in
    // the list would not add a second entry.
    for (const auto& [lines, height] : entries)
        sizes.AddTemplateExt(lines, height, -1);
    return sizes;
}

TEST(StaveSizesTest, AddingAndFindingEntries) {
    CStaveSizes sizes;
    // Zero lines or a negative height are refused with -1. Otherwise the result is the entry's
    // index, whether it was just added or already there.
    EXPECT_EQ(sizes.AddTemplateExt(0, 100, 25), -1);
    EXPECT_EQ(sizes.AddTemplateExt(5, -1, 25), -1);
    EXPECT_EQ(sizes.AddTemplateExt(5, 100, 25), 0);
    EXPECT_EQ(sizes.AddTemplateExt(5, 100, 25), 0);
    // The third value is part of an entry's identity, so 30 beside 25 makes a new entry.
    EXPECT_EQ(sizes.AddTemplateExt(5, 100, 30), 1);
    EXPECT_EQ(sizes.AddTemplateExt(5, 100, -1), 0);
    // In a search, -1 stands for any value, so this looks for the third value 30 alone.
    EXPECT_EQ(sizes.FindTemplate(-1, -1, 30), 1);
    EXPECT_EQ(sizes.FindTemplate(4, -1, -1), -1);
    // Fills the table to its limit; the loop ends because AddTemplate returns -1 once no slot is
    // left.
    while (sizes.AddTemplate() >= 0) {
    }
    EXPECT_EQ(sizes.GetCount(), CStaveSizes::kMaxEntries);
    EXPECT_EQ(sizes.AddTemplate(), -1);
    EXPECT_EQ(sizes.AddTemplateExt(3, 50, 10), -1);
    EXPECT_EQ(sizes.GetCount(), CStaveSizes::kMaxEntries);
    EXPECT_EQ(sizes.GetEntry(15).lines, 5);
    EXPECT_EQ(sizes.GetEntry(15).third, 25);
}

TEST(StaveSizesTest, ClosestHeightAndEquality) {
    const CStaveSizes sizes = SizesOf({{5, 100}, {4, 90}, {5, 80}});
    // Entries with another number of lines are passed over, even the exact height 90 at index 1.
    // Heights 100 and 80 are both 10 away, and the tie goes to the earlier entry.
    EXPECT_EQ(sizes.FindWithClosestHeight(90, 5), 0);
    // Here 80 is 5 away and 100 is 15 away, so index 2 wins.
    EXPECT_EQ(sizes.FindWithClosestHeight(85, 5), 2);
    EXPECT_EQ(sizes.FindWithClosestHeight(90, 6), -1);
    CStaveSizes other = SizesOf({{5, 100}, {4, 90}, {5, 80}});
    other.AddTemplateExt(5, 80, 99); // another third value of the same size is a new entry...
    EXPECT_TRUE(sizes != other);
    const CStaveSizes same = SizesOf({{5, 100}, {4, 90}, {5, 80}});
    EXPECT_TRUE(sizes == same);
    EXPECT_FALSE(sizes.IsNotEqual(&same));
}

TEST(StaveSizesTest, ReadsTheOldFormatsTableKeepingWhatFits) {
    nvtest::EnsureApplication();
    // Seventeen whole entries: the table keeps sixteen, the last is read and dropped.
    std::vector<unsigned char> seventeen = {0, 17};
    // Heights run from 1 to 17, so a height of 16 in the last slot shows that the first sixteen
    // were kept.
    for (int i = 0; i < 17; ++i)
        seventeen.insert(seventeen.end(), {0, 5, 0, static_cast<unsigned char>(i + 1)});
    // The bytes are a two-byte count, high byte first, then two bytes each for lines and height.
    // 0xFFFF is taken as -1 and gives an empty table without an error. When the data ends early,
    // the table still has the announced count, held to sixteen, and the loader reports the error.
    const struct {
        std::vector<unsigned char> bytes;
        int count;
        bool error;
    } cases[] = {
        {{0, 2, 0, 5, 0, 100, 0, 1, 0, 40}, 2, false},
        {seventeen, 16, false},
        {{0, 17, 0, 5, 0, 100}, 16, true},
        {{0xFF, 0xFF}, 0, false},
        {{0, 2, 0, 5}, 2, true},
    };
    for (const auto& c : cases) {
        CENFSaver saver{CString("")};
        for (unsigned char b : c.bytes)
            saver.AddNumber(reinterpret_cast<const char*>(&b), 1);
        CENFLoader loader(&saver, nullptr);
        CStaveSizes sizes;
        sizes.ImportFromENF1x(loader);
        EXPECT_EQ(sizes.GetCount(), c.count);
        EXPECT_EQ(loader.HasError(), c.error);
        // The reader must consume entries it drops as well, or whatever follows the table in a
        // file would be read from the wrong place.
        EXPECT_EQ(loader.GetPosition(), loader.GetLength());
        if (c.count == 16 && !c.error) {
            EXPECT_EQ(sizes.GetEntry(15).height, 16);
        }
        if (c.count == 2 && !c.error) {
            EXPECT_EQ(sizes.GetEntry(1).lines, 1);
            EXPECT_EQ(sizes.GetEntry(1).height, 40);
            // The old format stores no third value, so imported entries get the default.
            EXPECT_EQ(sizes.GetEntry(1).third, CStaveSizes::kDefaultThird);
        }
    }
}

} // namespace new_score_templates_test
