// The table of alterations in force: every entry holds each alteration on its own, whatever its neighbours hold,
// octaves wrap, out-of-range writes are held or ignored, and tables compare by their entries.
#include "Source/Score/AccidentalModifiers.h"

#include <gtest/gtest.h>

namespace accidental_modifiers_test {

using nv::CAccidentalModifiers;

constexpr int kOctaves = CAccidentalModifiers::kOctaves;
constexpr int kSteps = CAccidentalModifiers::kSteps;

// A different alteration in each entry, so that an entry read from or written into its neighbour shows.
int Pattern(int octave, int step, int offset) {
    return (octave * kSteps + step + offset) % 5 - 2;
}

TEST(AccidentalModifiersTest, EveryEntryHoldsEveryAlterationApartFromItsNeighbours) {
    for (int offset = 0; offset < 5; ++offset) {
        CAccidentalModifiers table;
        for (int octave = 0; octave < kOctaves; ++octave)
            for (int step = 0; step < kSteps; ++step)
                table.Set(octave, step, Pattern(octave, step, offset));
        for (int octave = 0; octave < kOctaves; ++octave)
            for (int step = 0; step < kSteps; ++step)
                ASSERT_EQ(table.Get(octave, step), Pattern(octave, step, offset)) << octave << " " << step;
        // Overwriting one entry leaves every other as it was.
        table.Set(4, 3, Pattern(4, 3, offset + 1));
        for (int octave = 0; octave < kOctaves; ++octave)
            for (int step = 0; step < kSteps; ++step)
                ASSERT_EQ(table.Get(octave, step),
                          Pattern(octave, step, octave == 4 && step == 3 ? offset + 1 : offset));
        table.Clear();
        EXPECT_EQ(table, CAccidentalModifiers());
    }
}

TEST(AccidentalModifiersTest, OctavesWrapAndOutOfRangeWritesAreHeldOrIgnored) {
    CAccidentalModifiers table;
    table.Set(-1, 2, 1); // octave -1 is the table's last
    EXPECT_EQ(table.Get(10, 2), 1);
    table.Set(11, 5, -1); // octave 11 is its first
    EXPECT_EQ(table.Get(0, 5), -1);
    EXPECT_EQ(table.Get(-11, 5), -1);
    table.Set(3, 0, 7);
    EXPECT_EQ(table.Get(3, 0), 2);
    table.Set(3, 1, -9);
    EXPECT_EQ(table.Get(3, 1), -2);
    const CAccidentalModifiers before = table;
    table.Set(3, 7, 1);
    table.Set(3, -1, 1);
    EXPECT_EQ(table, before);
    EXPECT_EQ(table.Get(3, 7), 0);
    EXPECT_EQ(table.Get(3, -1), 0);
}

TEST(AccidentalModifiersTest, LettersSplitIntoOctaveAndStepRoundingDown) {
    struct Case {
        int letter, octave, step;
    };
    const Case cases[] = {{35, 5, 0}, {41, 5, 6}, {0, 0, 0}, {-1, -1, 6}, {-7, -1, 0}, {-8, -2, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(CAccidentalModifiers::LetterOctave(c.letter), c.octave) << c.letter;
        EXPECT_EQ(CAccidentalModifiers::LetterStep(c.letter), c.step) << c.letter;
        CAccidentalModifiers table;
        table.SetForLetter(c.letter, -2);
        EXPECT_EQ(table.Get(c.octave, c.step), -2) << c.letter;
        EXPECT_EQ(table.GetForLetter(c.letter), -2) << c.letter;
    }
}

TEST(AccidentalModifiersTest, TablesCompareByEveryEntry) {
    CAccidentalModifiers a, b;
    EXPECT_EQ(a, b);
    a.Set(10, 6, 1);
    EXPECT_FALSE(a == b);
    b.Set(10, 6, 1);
    EXPECT_EQ(a, b);
    b.Set(10, 6, 0);
    b.Set(0, 0, 1);
    EXPECT_FALSE(a == b);
}

} // namespace accidental_modifiers_test
