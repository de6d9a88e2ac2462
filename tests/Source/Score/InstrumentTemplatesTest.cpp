/*
 * Checks the built-in instrument tables, one text in English and one in German, that the interface
 * language chooses between. The helpers cut a text into lines and parse each line after the header
 * into a Row, testing the exact column layout on the way. The tests then compare whole texts, the
 * two languages row by row, and a sample of rows with known values. The last test changes the
 * global string table language, so it has to put English back before it ends.
 */
#include "Source/Score/InstrumentTemplates.h"

#include "Source/UI/Strings/StringTable.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace nv {
namespace instrument_templates_test {
namespace {

// getline makes no extra empty line from a newline at the very end, so a text of 70 terminated
// lines gives 70 entries.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// One row read the way the voice table reads it back.
struct Row {
    // Stays -1 until parsed, which no real row number equals.
    int index = -1;
    std::string name, shortName;
    int program = 0, transposition = 0, colour = 0;
};

// Cuts a quoted field of `width` characters (not bytes) after pos: the text before the backslash-zero, with the
// rest of the field made of dots. Fails the test on any other shape.
std::string Field(const std::string& line, size_t& pos, int width) {
    // The search starts at pos, which the previous call left just behind its closing quote, so
    // successive calls walk through the quoted columns from left to right.
    const size_t open = line.find('"', pos);
    const size_t close = line.find('"', open + 1);
    EXPECT_NE(close, std::string::npos);
    const std::string field = line.substr(open + 1, close - open - 1);
    // The size is taken after decoding UTF-8, because a letter such as ö is two bytes but one
    // character; a check on bytes would reject rows with umlauts.
    EXPECT_EQ(QString::fromStdString(field).size(), width) << field;
    // This looks for two visible characters, a backslash and the digit 0, not for a zero byte.
    // "Flute" in a field of 27 is 5 letters, these 2 characters and 20 dots.
    const size_t zero = field.find("\\0");
    EXPECT_NE(zero, std::string::npos) << field;
    // From two places behind the backslash only dots may follow; a name that fills its field and
    // leaves no dots passes too.
    EXPECT_EQ(field.find_first_not_of('.', zero + 2), std::string::npos) << field;
    pos = close + 1;
    return field.substr(0, zero);
}

// Reads the columns strictly in order: index, two quoted names, four numbers, and a fixed tail of
// three columns that is compared as text.
Row ParseRow(const std::string& line) {
    Row row;
    // Eight spaces, ten columns each followed by a comma, one space between columns.
    EXPECT_EQ(line.substr(0, 8), std::string(8, ' '));
    EXPECT_EQ(line.back(), ',');
    // The tail is exactly 20 characters long: two quoted "\000" columns, a 0 and the closing
    // comma.
    EXPECT_EQ(line.substr(line.size() - 20), ", \"\\000\", \"\\000\", 0,") << line;
    // atoi skips the eight leading spaces and stops at the first comma.
    row.index = std::atoi(line.c_str());
    size_t pos = 0;
    row.name = Field(line, pos, 27);
    row.shortName = Field(line, pos, 13);
    // pos is just behind the closing quote of the short name, so one more step passes the comma;
    // strtol skips the space itself.
    const char* numbers = line.c_str() + pos + 1;
    char* end = nullptr;
    row.program = static_cast<int>(std::strtol(numbers, &end, 10));
    // Each strtol leaves end on the comma behind its number, so end + 1 is where the next column
    // begins. The calls therefore have to stay in column order.
    row.transposition = static_cast<int>(std::strtol(end + 1, &end, 10));
    // This column holds 0 in every row. It has no place in Row but must still be read to reach the
    // colour.
    EXPECT_EQ(std::strtol(end + 1, &end, 10), 0);
    row.colour = static_cast<int>(std::strtol(end + 1, &end, 10));
    return row;
}

std::vector<Row> Rows(std::string_view text) {
    const std::vector<std::string> lines = Lines(text);
    std::vector<Row> rows;
    for (size_t i = 1; i < lines.size(); ++i)
        rows.push_back(ParseRow(lines[i]));
    return rows;
}

TEST(InstrumentTemplatesTest, TextsHaveTheirLengthsAHeaderAnd69Rows) {
    struct Case {
        std::string_view text;
        // Counted in bytes, so an umlaut in a German name counts twice although the fields are
        // padded to the same number of characters.
        size_t length;
    } const cases[] = {{GetEnglishInstrumentTemplates(), 6965}, {GetGermanInstrumentTemplates(), 6971}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.size(), c.length);
        // The zeros in the names are written as escapes, so the text itself must not contain a
        // real zero byte.
        EXPECT_EQ(c.text.find('\0'), std::string_view::npos);
        EXPECT_EQ(c.text.back(), '\n');
        EXPECT_EQ(c.text.find('\r'), std::string_view::npos);
        const std::vector<std::string> lines = Lines(c.text);
        // Stops here on a wrong count, before the header and 69 rows are indexed below.
        ASSERT_EQ(lines.size(), 70u);
        // The first number of the header is the number of rows that follow.
        EXPECT_EQ(lines[0], "69, 0, 7,");
        const std::vector<Row> rows = Rows(c.text);
        for (int i = 0; i < 69; ++i)
            EXPECT_EQ(rows[static_cast<size_t>(i)].index, i);
    }
}

TEST(InstrumentTemplatesTest, BothLanguagesShareTheNumbersAndDifferInNamesOnly) {
    const std::vector<Row> en = Rows(GetEnglishInstrumentTemplates()), de = Rows(GetGermanInstrumentTemplates());
    // Both sizes must hold before the loop and the cases index the two tables with the same row
    // number.
    ASSERT_EQ(en.size(), 69u);
    ASSERT_EQ(de.size(), 69u);
    for (size_t i = 0; i < en.size(); ++i) {
        EXPECT_EQ(en[i].program, de[i].program) << i;
        EXPECT_EQ(en[i].transposition, de[i].transposition) << i;
        EXPECT_EQ(en[i].colour, de[i].colour) << i;
    }
    struct Case {
        size_t row;
        const char *name, *shortName;
        int program, transposition, colour;
        const char *germanName, *germanShortName;
    } const cases[] = {
        {0, "PianoR", "PiaR", 0, 0, 0, "PianoR", "PnoR"},
        {9, "Nylon Guitar", "GuitNyl", 24, -12, 6291456, "Nylon-Gitarre", "GitNyl"},
        {10, "Jazz Guitar", "GuitJaz", 26, -12, 8388608, "Jazz-Gitarre", "GitJazz"},
        {21, "Flute", "Flu", 73, 0, 24576, "Flöte", "Fl"},
        {26, "Sop. Clarinet (Eb)", "SopCla", 71, 15, 54528, "Sop.-Klarinette (Es)", "SopKl"},
        {34, "Horn (F)", "HrnF", 60, -7, 96, "Horn (F)", "HrnF"},
        {43, "Contrabass Trombone", "CntTrbn", 57, -12, 4210943, "Bass-Posaune", "BsPos"},
        {44, "Flugelhorn (Bb)", "Flug", 58, -2, 5592575, "Flügelhorn (B)", "Flüg"},
        {67, "Mens Voices", "Men", 52, 0, 0, "Männerstimmen", "Män"},
        {68, "Drum", "Drum", 118, 0, 0, "Drum", "Drum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(en[c.row].name, c.name);
        EXPECT_EQ(en[c.row].shortName, c.shortName);
        EXPECT_EQ(en[c.row].program, c.program);
        EXPECT_EQ(en[c.row].transposition, c.transposition);
        EXPECT_EQ(en[c.row].colour, c.colour);
        EXPECT_EQ(de[c.row].name, c.germanName);
        EXPECT_EQ(de[c.row].shortName, c.germanShortName);
    }
}

TEST(InstrumentTemplatesTest, TheInterfaceLanguageChoosesTheText) {
    // The language is shared by the whole program; this test relies on starting in English.
    ASSERT_EQ(GetStringTableLanguage(), EStringLanguage::English);
    const std::string english = Resources::getInstempDat();
    EXPECT_EQ(english, GetEnglishInstrumentTemplates());
    EXPECT_EQ(Rows(english)[21].name, "Flute");

    SetStringTableLanguage(EStringLanguage::German);
    // The text is copied while German is set. Only then is the language put back, before anything
    // is compared, so a failed comparison cannot leave German behind for later tests.
    const std::string german = Resources::getInstempDat();
    SetStringTableLanguage(EStringLanguage::English);
    EXPECT_EQ(german, GetGermanInstrumentTemplates());
    EXPECT_EQ(Rows(german)[21].name, "Flöte");
}

} // namespace
} // namespace instrument_templates_test
} // namespace nv
