// The harmony fields of a guitar chord: root and bass steps, the kind value of each kind and number, and the one
// degree read from the additions text.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/GuitarChunkData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace guitar_chord_harmony_test {

using namespace nv;

// strncpy fills a shorter text up with zeros. The copy stops one byte short of each array, so that
// last byte keeps the value it had when data was constructed.
CGuitarChunkData Chord(uint8_t root, const char* kind, const char* suffix, const char* additions, uint8_t bass = 0) {
    CGuitarChunkData data;
    data.root = root;
    data.bass = bass;
    std::strncpy(data.kind, kind, sizeof data.kind - 1);
    std::strncpy(data.suffix, suffix, sizeof data.suffix - 1);
    std::strncpy(data.additions, additions, sizeof data.additions - 1);
    return data;
}

class KindNames : public IPropertiesOwner {
public:
    explicit KindNames(bool longForms) {
        // The property store is set up before the item is created in it.
        InitializeProperties(false);
        CreateItem_bool(CGuitarChordChunk::kLongNamesSetting, kDefaultOnly, longForms);
    }
};

TEST(GuitarChordHarmonyTest, RootAndBassStepsWithTheirAlterations) {
    // The low bits give the letter, counted from 1 for C, and the two top bits the accidental.
    // 0x46 is letter 6, A, with 0x40 for a sharp; 0x87 is letter 7, B, with 0x80 for a flat.
    const CMusicXmlHarmony sharp = Chord(0x46, "m", "7", "(b5)", 0x87).ToMusicXmlHarmony(nullptr);
    EXPECT_EQ(sharp.rootStep, "A");
    EXPECT_EQ(sharp.rootAlter, 1);
    EXPECT_EQ(sharp.bassStep, "B");
    EXPECT_EQ(sharp.bassAlter, -1);
    // Both accidental bits cancel; letter codes above 7 wrap round the scale.
    const CMusicXmlHarmony odd = Chord(0xC9, "", "", "", 0x01).ToMusicXmlHarmony(nullptr);
    // 0xC9 has letter code 9, which wraps to 9 - 7 = 2, so D, and both 0x40 and 0x80 set, so +1
    // and -1 give 0.
    EXPECT_EQ(odd.rootStep, "D");
    EXPECT_EQ(odd.rootAlter, 0);
    EXPECT_EQ(odd.bassStep, "C");
    // Letter code 0 means no root and leaves the step empty rather than wrapping to a letter.
    EXPECT_EQ(Chord(0, "", "", "").ToMusicXmlHarmony(nullptr).rootStep, "");
    EXPECT_EQ(Chord(0x01, "", "", "").GetRootName(0), 'C');
    // GetRootName does not wrap as the harmony does: code 9 has no name here, although the same
    // letter code gives D above.
    EXPECT_EQ(Chord(0x09, "", "", "").GetRootName(0), '\0');
}

TEST(GuitarChordHarmonyTest, KindValuesByKindAndNumber) {
    struct Case {
        const char* kind;
        const char* suffix;
        const char* value;
    };
    // The last rows fix the fallbacks. A known kind with a number it has no value for, such as dim
    // with 6, becomes plain major. An unknown kind such as "mi" is read as if it were empty, so 7
    // still gives dominant. A suffix without a known number, such as "sus", leaves the triad.
    const Case cases[] = {
        {"", "", "major"},
        {"maj", "", "major"},
        {"m", "", "minor"},
        {"dim", "", "diminished"},
        {"aug", "", "augmented"},
        {"", "6", "major-sixth"},
        {"min", "6", "minor-sixth"},
        {"", "7", "dominant"},
        {"M", "7", "major-seventh"},
        {"m", "7", "minor-seventh"},
        {"dim", "7", "diminished-seventh"},
        {"aug", "7", "augmented-seventh"},
        {"", "9", "dominant-ninth"},
        {"maj", "9", "major-ninth"},
        {"min", "9", "minor-ninth"},
        {"", "11", "dominant-11th"},
        {"M", "11", "major-11th"},
        {"m", "11", "minor-11th"},
        {"", "13", "dominant-13th"},
        {"maj", "13", "major-13th"},
        {"m", "13", "minor-13th"},
        {"dim", "6", "major"},
        {"aug", "9", "major"},
        {"mi", "7", "dominant"},
        {"", "sus", "major"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "|" + c.suffix);
        EXPECT_EQ(Chord(0x01, c.kind, c.suffix, "").ToMusicXmlHarmony(nullptr).kind, c.value);
    }
}

// The degree fields: type (empty: none), value, alteration, plus-minus, printed and parentheses.
struct DegreeCase {
    const char* kind;
    const char* suffix;
    const char* additions;
    const char* type;
    // Compared only when type is not empty; in the rows without a degree this 0 is just a filler.
    int value;
    // Compared in every row, because an accidental that was read stays in the result even when no
    // degree is written.
    int alter;
    bool plusMinus;
    bool printed;
    bool parentheses;
};

TEST(GuitarChordHarmonyTest, OneDegreeFromTheAdditions) {
    // Whether a degree is written depends on the chord's number. "(#11)" is added to a ninth chord
    // but dropped from a seventh chord, and "(add9)" is added to a triad but dropped where the 9
    // is already in the chord. With m7, "(maj7)" alters the seventh by +1. The signs + and - alter
    // as # and b do, and also set the plus-minus flag.
    const DegreeCase cases[] = {
        {"", "7", "", "", 0, 0, false, true, false},
        // The fifth of a seventh chord is altered; a triad has no seventh above it, so nothing is written.
        {"m", "7", "(b5)", "alter", 5, -1, false, true, true},
        {"", "", "(b5)", "", 0, -1, false, true, true},
        {"", "7", "(b9)", "add", 9, -1, false, true, true},
        {"", "7", "+5", "alter", 5, 1, true, true, false},
        {"", "7", "-9", "add", 9, -1, true, true, false},
        {"", "7", "(#11)", "", 0, 1, false, true, true},
        {"", "9", "(#11)", "add", 11, 1, false, true, true},
        {"", "", "(add9)", "add", 9, 0, false, true, true},
        {"", "9", "(add9)", "", 0, 0, false, true, true},
        {"", "", "add2", "", 0, 0, false, true, false},
        {"m", "", "(maj7)", "", 0, 0, false, true, true},
        {"m", "7", "(maj7)", "alter", 7, 1, false, true, true},
        {"", "13", "(b13)", "", 0, -1, false, true, true},
        // Unbalanced parentheses: no degree.
        {"", "7", "(b9", "", 0, 0, false, true, false},
        {"", "7", "b9)", "", 0, 0, false, true, false},
        // Only the first degree counts, found wherever it starts.
        {"", "7", "x(b9)(#5)", "add", 9, -1, false, true, true},
        {"", "7", "", "", 0, 0, false, true, false},
    };
    for (const DegreeCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "|" + c.suffix + "|" + c.additions);
        const CMusicXmlHarmony h = Chord(0x01, c.kind, c.suffix, c.additions).ToMusicXmlHarmony(nullptr);
        EXPECT_EQ(h.degreeType, c.type);
        if (*c.type) {
            EXPECT_EQ(h.degreeValue, c.value);
        }
        // For "(b5)" on a triad the type is empty, yet the alteration is -1 and the parentheses
        // flag is set. For the unbalanced "(b9" even the alteration stays 0.
        EXPECT_EQ(h.degreeAlter, c.alter);
        EXPECT_EQ(h.degreePlusMinus, c.plusMinus);
        EXPECT_EQ(h.degreePrinted, c.printed);
        EXPECT_EQ(h.parentheses, c.parentheses);
        // None of these additions is a suspension, and the kind text stays empty for all of them.
        EXPECT_EQ(h.kindText, "");
    }
}

TEST(GuitarChordHarmonyTest, SuspendedChordsAlterTheThirdAndNameTheirKind) {
    // Both owners live for the whole test, since the cases below keep plain pointers to them.
    KindNames shortNames(false), longNames(true);
    struct Case {
        const char* kind;
        const char* suffix;
        const char* additions;
        IPropertiesOwner* owner;
        const char* kindValue;
        int alter;
        const char* kindText;
    };
    // A suspension is written as an altered third: sus4 raises it by one semitone, from 4 to 5 in
    // a major chord, and sus2 lowers it by one, from 3 to 2 in a minor chord. A bare "sus" alters
    // like sus4 but keeps its own text. Without an owner the long form "min" is used, and
    // parentheses around the suspension do not reach the kind text.
    const Case cases[] = {
        {"", "7", "sus4", &shortNames, "dominant", 1, "7sus4"}, {"", "7", "sus", &shortNames, "dominant", 1, "7sus"},
        {"m", "", "sus2", &shortNames, "minor", -1, "msus2"},   {"m", "", "sus2", &longNames, "minor", -1, "minsus2"},
        {"m", "", "sus2", nullptr, "minor", -1, "minsus2"},     {"", "", "(sus4)", &shortNames, "major", 1, "sus4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindText);
        const CMusicXmlHarmony h = Chord(0x05, c.kind, c.suffix, c.additions).ToMusicXmlHarmony(c.owner);
        EXPECT_EQ(h.kind, c.kindValue);
        EXPECT_EQ(h.degreeType, "alter");
        EXPECT_EQ(h.degreeValue, 3);
        EXPECT_EQ(h.degreeAlter, c.alter);
        // The degree is marked as not printed; the kind text already spells the suspension.
        EXPECT_FALSE(h.degreePrinted);
        EXPECT_EQ(h.kindText, c.kindText);
    }
    EXPECT_EQ(Chord(0x05, "", "", "sus9").ToMusicXmlHarmony(nullptr).degreeType, "") << "no ninth to suspend to";
}

TEST(GuitarChordHarmonyTest, IntervalsByDegree) {
    // The arguments are the semitones of the third, fifth, seventh, ninth, eleventh and
    // thirteenth, in that order.
    const IntegerNotationChord chord(3, 7, 10, 2, 5, 9);
    // An even degree shares the value of the odd one above it: 4 and 5 both give 7, 12 and 13 both
    // give 9. Degrees 0 and 1 give 0, and so does 14, which lies past the thirteenth.
    const int expected[] = {0, 0, 3, 3, 7, 7, 10, 10, 2, 2, 5, 5, 9, 9, 0};
    for (int degree = 0; degree <= 14; ++degree)
        EXPECT_EQ(chord.ValueOf(degree), expected[degree]) << degree;
    // A negative degree gives 0 as well and must not be used as an index.
    EXPECT_EQ(chord.ValueOf(-4), 0);
}

} // namespace guitar_chord_harmony_test
