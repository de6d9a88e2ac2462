// The built-in instrument-template tables, English and German: one table of values with a column of names for each
// language, written out as the text of the instrument-template file when first asked for.
//
// A new instrument is one more row (the text's count and index follow the rows); a new language is one more pair
// of name columns and a function that writes them.
#include "Source/Score/InstrumentTemplates.h"

#include "Source/UI/Strings/StringTable.h"

#include <cstdio>
#include <iterator>

namespace nv {

namespace {

// One instrument with its names in both languages. The values after the names are shared, so the
// English and the German text differ in nothing but the names. The rows are filled by position: a
// new field must be added at the same place in every row and in the output of
// WriteInstrumentTemplates.
struct InstrumentTemplateRow {
    // The four names must be non-null, since AppendPaddedName reads them up to their closing zero.
    // They are written without escaping, so a quotation mark or a backslash in a name would go
    // into the quoted field as it is.
    const char* name;
    const char* shortName;
    const char* germanName;
    const char* germanShortName;
    int program;
    // Semitones, negative for downwards: the clarinet in Bb has -2, the horn in F -7.
    int transposition;
    // A single decimal number that often has more than three digits; it is written in full because
    // the %3d below sets a minimum width and cuts nothing.
    int colour;
};

// clang-format off
constexpr InstrumentTemplateRow kInstrumentTemplateRows[] = {
    {"PianoR",              "PiaR",    "PianoR",               "PnoR",       0,   0,        0},
    {"PianoL",              "PiaL",    "PianoL",               "PnoL",       0,   0,        0},
    {"Electric Piano",      "ElPiano", "Electric Piano",       "ElPiano",    4,   0,  4210752},
    {"Harpsichord",         "Harpsi",  "Cembalo",              "Cemb",       6,   0,  6250335},
    {"OrganR",              "OrgR",    "OrgelR",               "OrgR",      19,   0,  8421504},
    {"OrganL",              "OrgL",    "OrgelL",               "OrgL",      19,   0,  8421504},
    {"Pedal",               "Ped",     "Pedal",                "Ped",       19,   0,  8421504},
    {"Accordian",           "Acdn",    "Akkordeon",            "Akdn",      21,   0, 11184810},
    {"Bandanion",           "Bndn",    "Bandonion",            "Bndn",      23,   0, 11184810},
    {"Nylon Guitar",        "GuitNyl", "Nylon-Gitarre",        "GitNyl",    24, -12,  6291456},
    {"Jazz Guitar",         "GuitJaz", "Jazz-Gitarre",         "GitJazz",   26, -12,  8388608},
    {"Rock Guitar",         "GuitRck", "Rock-Gitarre",         "GitRck",    30, -12, 10485760},
    {"Acoustic Bass",       "BassAc",  "Akustischer Bass",     "BassAk",    32,   0, 12582912},
    {"Fingered Bass",       "BassFng", "Gezupfter Bass",       "BassGez",   33,   0, 14680064},
    {"Fretless Bass",       "BassFtl", "Fretless-Bass",        "BassFtl",   33,   0, 16711680},
    {"Banjo",               "Bnjo",    "Banjo",                "Bnjo",     105, -12, 16728128},
    {"Sop Sax (Bb)",        "SopSax",  "Sopran-Sax (B)",       "SopSax",    64,  -2,       96},
    {"Alto Sax (Eb)",       "AltSax",  "Alt-Sax (Es)",         "AltSax",    65,  -9,      128},
    {"Tenor Sax (Bb)",      "TenSax",  "Tenor-Sax (B)",        "TenSax",    66, -14,      160},
    {"Bari Sax (Eb)",       "BariSax", "Bariton-Sax (Es)",     "BariSax",   67, -21,      192},
    {"Bass Sax (Bb)",       "BsSax",   "Bass-Sax (B)",         "BsSax",     67, -14,      224},
    {"Flute",               "Flu",     "Flöte",                "Fl",        73,   0,    24576},
    {"Alto Flute (G)",      "AltFlu",  "Alt-Flöte (G)",        "AltFl",     73,  -5,    32768},
    {"Piccolo",             "Piclo",   "Piccolo",              "Picc",      72,   0,    38144},
    {"Oboe",                "Obo",     "Oboe",                 "Ob",        68,   0,    43520},
    {"English Horn (F)",    "EngHrn",  "Englischhorn (F)",     "EngHrn",    69,  -7,    48896},
    {"Sop. Clarinet (Eb)",  "SopCla",  "Sop.-Klarinette (Es)", "SopKl",     71,  15,    54528},
    {"Clarinet (A)",        "ClaA",    "Klarinette (A)",       "KlA",       71,  -3,    57344},
    {"Clarinet (Bb)",       "Cla",     "Klarinette (B)",       "Kl",        71,  -2,    59904},
    {"Alto Clarinet (Eb)",  "AltCla",  "Alt-Klarinette (Es)",  "AltKl",     71,   3,    65280},
    {"Bass Clarinet (Bb)",  "BsCla",   "Bass-Klarinette (B)",  "BsKl",      71, -14,  2883371},
    {"Bassoon",             "Bassn",   "Fagott",               "Fag",       70, -12,  5635925},
    {"Contrabassoon",       "CntBsn",  "Kontrofagott",         "KFag",      70, -24,  8454016},
    {"Horn (G)",            "Hrn",     "Horn (G)",             "HrnG",      60,  -5,       96},
    {"Horn (F)",            "HrnF",    "Horn (F)",             "HrnF",      60,  -7,       96},
    {"Horn (A)",            "HrnA",    "Horn (A)",             "HrnA",      60,  -3,       96},
    {"Trumpet (Eb)",        "TrpEfl",  "Trompete (Es)",        "TrpEs",     56,   3,      128},
    {"Trumpet in D",        "TrpD",    "Trompete (D)",         "TrpD",      56,   2,      160},
    {"Trumpet C",           "TrpC",    "Trompete (C)",         "TrpC",      56,   0,      192},
    {"Trumpet (Bb)",        "TrpBfl",  "Trompete (B)",         "TrpB",      56,  -2,      224},
    {"Trumpet (A)",         "TrpA",    "Trompete (A)",         "TrpA",      56,  -3,      233},
    {"Bass Trumpet (Bb)",   "BsTrp",   "Bass-Trompete (B)",    "BsTrp",     56, -14,      255},
    {"Trombone",            "Trbn",    "Posaune",              "Pos",       57,   0,  2105599},
    {"Contrabass Trombone", "CntTrbn", "Bass-Posaune",         "BsPos",     57, -12,  4210943},
    {"Flugelhorn (Bb)",     "Flug",    "Flügelhorn (B)",       "Flüg",      58,  -2,  5592575},
    {"Alto Horn (Eb)",      "AltHrn",  "Alt-Horn (Es)",        "AltHrn",    58,  -9,  6974207},
    {"Baritone Horn C",     "BarHrn",  "Bariton-Horn",         "BarHrn",    58, -12,  8421631},
    {"Bass Tuba",           "BsTub",   "Bass-Tuba",            "Tuba",      58, -12,  9803263},
    {"Cntra Bass Tuba",     "CntTub",  "Kontrabass-Tuba",      "KbsTuba",   58, -24, 11184895},
    {"Violin I",            "Vio1",    "Violine I",            "Vln1",      40,   0,  6291456},
    {"Violin II",           "Vio2",    "Violine II",           "Vln2",      40,   0,  8388608},
    {"Viola",               "Vla",     "Viola",                "Vla",       41,   0, 10485760},
    {"Cello",               "Cel",     "Cello",                "Vcl",       42,   0, 12582912},
    {"Contrabass",          "CntBass", "Kontrabass",           "KntBass",   43,   0, 14680064},
    {"String Bass",         "StBass",  "Streichbass",          "StBass",    43, -12, 16711680},
    {"Harp",                "Hrp",     "Harfe",                "Hrfe",      46,   0, 16728128},
    {"Timpani",             "Tim",     "Pauke",                "Pk",        47,   0,    16512},
    {"Marimbas",            "Mrmb",    "Marimbas",             "Mrmb",      12,   0,    24768},
    {"Xylophone",           "Xylo",    "Xylophon",             "Xyl",       13,   0,    33023},
    {"Triangle",            "Tri",     "Triangel",             "Tri",      121,   0,  4235519},
    {"Soprano",             "Sop",     "Sopran",               "S",         53,   0,  6291552},
    {"Alto",                "Alt",     "Alt",                  "A",         52,   0,  8388736},
    {"Tenor",               "Ten",     "Tenor",                "T",         53,   0, 10485920},
    {"Bass",                "Bass",    "Bass",                 "B",         52,   0, 12583104},
    {"Mezzo-Soprano",       "MezSop",  "Mezzo-Sopran",         "MezSop",    53, -12, 14680288},
    {"Countertenor",        "CtrTen",  "Countertenor",         "CtrTen",    52,   0, 16711935},
    {"Womens Voices",       "Wmn",     "Frauenstimmen",        "Frau",      53,   0,        0},
    {"Mens Voices",         "Men",     "Männerstimmen",        "Män",       52,   0,        0},
    {"Drum",                "Drum",    "Drum",                 "Drum",     118,   0,        0},
};
// clang-format on

// Names are padded with dots to a width in characters, not bytes: the German names hold two-byte letters.
constexpr int kNameWidth = 25;
// The longest short names have seven characters, so each one gets at least four dots.
constexpr int kShortNameWidth = 11;

// Writes the name in quotation marks, followed by a backslash and a zero as two visible
// characters, then the dots. Neither the quotation marks nor these two characters count towards
// the width. Example: "Flöte" at width 25 has six bytes but five characters and gets 20 dots, so
// its field takes up as many columns as that of "Flute".
void AppendPaddedName(std::string& text, const char* name, int width) {
    text += '"';
    int characters = 0;
    for (const char* c = name; *c; ++c) {
        text += *c;
        // In UTF-8 every byte after the first of a character has the form 10xxxxxx. Only the other
        // bytes are counted: "ö" is C3 B6, where C3 counts and B6 does not. This relies on the
        // name literals being UTF-8.
        if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80)
            ++characters;
    }
    // The doubled backslash matters: a single one would be a zero byte in the source literal, and
    // nothing at all would be appended.
    text += "\\0";
    // A name as long as the width or longer is kept whole and gets no dots. Without the test the
    // negative difference would turn into a huge size_t and append would throw.
    text.append(static_cast<size_t>(width > characters ? width - characters : 0), '.');
    text += '"';
}

// The table in the grammar of the instrument-template file, with the names of one language.
std::string WriteInstrumentTemplates(bool german) {
    // The header line starts with the row count, taken from the array itself so that it cannot
    // drift from the rows written below.
    std::string text = std::to_string(std::size(kInstrumentTemplateRows)) + ", 0, 7,\n";
    int index = 0;
    for (const InstrumentTemplateRow& row : kInstrumentTemplateRows) {
        char number[16];
        // The index starts at 0, so the last row carries the count less one. An int never needs
        // more than 11 characters, so the piece is always 13 characters long and fits the buffer
        // with its closing zero.
        std::snprintf(number, sizeof number, "%11d, ", index++);
        text += number;
        AppendPaddedName(text, german ? row.germanName : row.name, kNameWidth);
        text += ", ";
        AppendPaddedName(text, german ? row.germanShortName : row.shortName, kShortNameWidth);
        char values[64];
        // The buffer holds even the extreme case: 30 fixed characters and three ints of 11
        // characters make 63, and the closing zero fills the 64th byte. A further field or a
        // longer constant therefore needs a larger buffer, or snprintf could cut the line and lose
        // its line break. The backslash and three zeros in each quoted field are again visible
        // text, not a zero byte.
        std::snprintf(values, sizeof values, ", %3d, %3d, 0, %3d, \"\\000\", \"\\000\", 0,\n", row.program,
                      row.transposition, row.colour);
        text += values;
    }
    return text;
}

} // namespace

// The text is built on the first call and kept in a static, so the returned view stays valid after
// the call and later calls cost nothing. C++ guards the initialisation of such a static, so first
// calls from several threads build it once.
std::string_view GetEnglishInstrumentTemplates() {
    static const std::string text = WriteInstrumentTemplates(false);
    return text;
}

// Kept separately from the English text: each language is built only when it is first asked for,
// and a view of one is not disturbed by a request for the other.
std::string_view GetGermanInstrumentTemplates() {
    static const std::string text = WriteInstrumentTemplates(true);
    return text;
}

namespace Resources {

// The language is looked up on every call, so a change of language shows in the next call, while
// strings handed out earlier keep their language. Every language other than German gets the
// English table.
std::string getInstempDat() {
    // The language manager keeps the string table's language equal to the selected interface language, and the
    // table is what the score layer can see of it.
    const std::string_view text = GetStringTableLanguage() == EStringLanguage::German ? GetGermanInstrumentTemplates()
                                                                                      : GetEnglishInstrumentTemplates();
    // The caller receives a copy of its own and may change it without touching the cached text.
    return std::string(text);
}

} // namespace Resources

} // namespace nv
