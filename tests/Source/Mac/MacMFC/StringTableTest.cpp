/*
 * Checks the string tables from two sides: it walks the rows for order, uniqueness and matching
 * structure, and it asks GetMFCString for single ids under a chosen language. The language is
 * shared by the whole process, so the fixture restores it and the tests that look texts up set it
 * first. Text, Fields and Markers take a text apart so that a German row can be held against its
 * English source without comparing the words. The last test puts a Qt translator over the English
 * table and takes it away again.
 */
#include "Source/UI/Strings/StringTable.h"

#include "Source/UI/Strings/StringTableEntries.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <algorithm>
#include <string>
#include <vector>

namespace nv {
namespace {

// Keeps the language found before the test and puts it back afterwards, even when an ASSERT ends
// the test early, so a switch to German cannot leak into the next test.
class StringTableTest : public testing::Test {
protected:
    void SetUp() override { m_saved = GetStringTableLanguage(); }
    void TearDown() override { SetStringTableLanguage(m_saved); }
    EStringLanguage m_saved = EStringLanguage::English;
};

// Answers nullptr when the id has no row, which callers can tell apart from a row whose text is
// empty.
const char* Text(std::span<const CStringTableEntry> table, unsigned id) {
    for (const CStringTableEntry& e : table) {
        if (e.m_nID == id)
            return e.m_pszText;
    }
    return nullptr;
}

// Starts with one field and opens another at each newline, so n newlines give n + 1 fields and
// empty ones are kept: "\n Mid\nMid Document" gives "", " Mid" and "Mid Document".
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// The printf conversions and numbered placeholders of a text, in order.
std::vector<std::string> Markers(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        size_t end = i + 1;
        // A digit from 1 to 9 right after the percent sign makes a two-character placeholder, so
        // "%1?" yields "%1". Otherwise flags, width and precision are passed over up to the
        // conversion letter, so "%-5d" is taken whole.
        if (end < text.size() && !(text[end] >= '1' && text[end] <= '9'))
            end = text.find_first_not_of("-+ #0123456789.", end);
        end = std::min(end + 1, text.size());
        out.push_back(text.substr(i, end - i));
        // Stops on the marker's last character because the loop adds one; "%%" therefore counts as
        // one marker, not two.
        i = end - 1;
    }
    return out;
}

TEST_F(StringTableTest, TablesAreSortedAndUnique) {
    for (auto table : {GetEnglishStringTable(), GetGermanStringTable()}) {
        ASSERT_FALSE(table.empty());
        // A strict less-than catches a repeated id as well as a misplaced one.
        for (size_t i = 1; i < table.size(); ++i)
            EXPECT_LT(table[i - 1].m_nID, table[i].m_nID) << "at row " << i;
    }
}

TEST_F(StringTableTest, EnglishTexts) {
    SetStringTableLanguage(EStringLanguage::English);
    struct Row {
        unsigned id;
        const char* text;
    };
    const Row rows[] = {
        {35, "Incorrect file version"},
        {162, "File corrupted"},
        {262, "Loading file\n%s\nplease wait..."},
        {129, "\nENF\nENF\nENF Files (*.enf)\n.enf\nenffile\nEnhanced Notation Format"},
        {271, "\n Mid\nMid Document\nMIDI (*.mid;*.rmi)\n.mid;.midi;.rmi\nMid.Document\nMidi Document"},
        {20753, "\n Mid\nMid Document\nMIDI (*.mid;*.rmi)\n.mid;.midi;.rmi\nMid.Document\nMidi Document"},
        {296, "Settings\nZoomWndFlags\n65796"},
        {44086, "Insert 'Repeat last measure' symbol"},
        {61699, "Save changes to %1?"},
        {61856, "No error"},
        {61858, "File was not found"},
        {61870, "The end of file occured"},
        {63503, "Edit tempo"},
        // Texts that are deliberately empty, and ids without any text.
        {61441, ""},
        {61708, ""},
        {61732, ""},
        {0, ""},
        {128, ""},
        {61871, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        CString s = GetMFCString(r.id);
        EXPECT_STREQ(static_cast<const char*>(s), r.text);
    }
    // The whole run of fifteen ids must have text, not just the three spelled out above.
    for (unsigned id = 61856; id <= 61870; ++id)
        EXPECT_GT(GetMFCString(id).GetLength(), 0) << id;
}

TEST_F(StringTableTest, GermanTranslatesAndFallsBackToEnglish) {
    SetStringTableLanguage(EStringLanguage::German);
    EXPECT_EQ(GetStringTableLanguage(), EStringLanguage::German);
    EXPECT_STREQ(static_cast<const char*>(GetMFCString(162)), "Datei beschädigt");
    EXPECT_STREQ(static_cast<const char*>(GetMFCString(61699)), "Änderungen an %1 speichern?");
    // Profile section and key names are the same in every language.
    EXPECT_STREQ(static_cast<const char*>(GetMFCString(297)), "Settings\nZoomWndRect\n0");
    EXPECT_STREQ(static_cast<const char*>(GetMFCString(61700)), "");
    EXPECT_STREQ(static_cast<const char*>(GetMFCString(1)), "");

    // An id already read in German must follow the switch back at once, which a lookup that kept
    // its first answer would fail.
    SetStringTableLanguage(EStringLanguage::English);
    EXPECT_STREQ(static_cast<const char*>(GetMFCString(162)), "File corrupted");
}

TEST_F(StringTableTest, GermanKeepsTheStructureOfEachText) {
    auto english = GetEnglishStringTable();
    for (const CStringTableEntry& de : GetGermanStringTable()) {
        SCOPED_TRACE(de.m_nID);
        const char* en = Text(english, de.m_nID);
        // Has to stop the test here, since the text is dereferenced below. English rows without a
        // German one are allowed; the reverse is not.
        ASSERT_NE(en, nullptr) << "German id without an English text";
        EXPECT_NE(*de.m_pszText, '\0');
        std::vector<std::string> enFields = Fields(en);
        std::vector<std::string> deFields = Fields(de.m_pszText);
        // The field comparisons below index both lists with the same numbers, so unequal counts
        // must end the test first.
        ASSERT_EQ(deFields.size(), enFields.size());
        EXPECT_EQ(Markers(de.m_pszText), Markers(en));
        if (enFields.size() == 7) {
            // Document-template strings: document name, extensions and type id are data, not prose, and the
            // filter's pattern must stay the same.
            for (int i : {0, 1, 4, 5})
                EXPECT_EQ(deFields[i], enFields[i]) << "field " << i;
            // Takes the text from the bracket on: "ENF Files (*.enf)" gives "(*.enf)", which
            // leaves the words before it free to be translated.
            auto pattern = [](const std::string& f) { return f.substr(f.find('(')); };
            EXPECT_EQ(pattern(deFields[3]), pattern(enFields[3]));
        }
    }
}

// Answers for one text only, as an installed translation would.
class COneTextTranslator : public QTranslator {
public:
    // A translator with no file loaded calls itself empty, and Qt then answers false to installing
    // it; this one holds its text in code.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        if (QByteArray(context) == "StringTable" && QByteArray(sourceText) == "File corrupted")
            return QStringLiteral("Fichier corrompu");
        // A null string tells Qt that there is no translation here, so the source text is used.
        return QString();
    }
};

TEST_F(StringTableTest, InstalledTranslationsApply) {
    nvtest::EnsureApplication();
    SetStringTableLanguage(EStringLanguage::English);
    COneTextTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Both texts are fetched while the translator is installed and compared after it is gone; the
    // final lookup shows that the translation was not kept.
    CString translated = GetMFCString(162);
    CString untouched = GetMFCString(35);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_STREQ(static_cast<const char*>(translated), "Fichier corrompu");
    EXPECT_STREQ(static_cast<const char*>(untouched), "Incorrect file version");
    EXPECT_STREQ(static_cast<const char*>(GetMFCString(162)), "File corrupted");
}

} // namespace
} // namespace nv
