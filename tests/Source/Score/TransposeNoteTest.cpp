/*
 * Checks how CTransposeNote moves written notes to another clef, key or pitch, and how
 * CTransposeGuch renames chord roots. Notes work in pairs: the source reads a written pitch by its
 * clef, its key and the signs met so far, and the destination turns it into a new position and
 * sign. Both remember signs until SetMeasureAcc_WH starts them from a key again, so the order of
 * Transpose_WH calls within a measure affects the results. Keys outside the tables are folded when
 * notes are read but clamped when keyboard pitches are spelled, and both cases set the error flag.
 */
#include "Source/Score/TransposeNote.h"

#include <gtest/gtest.h>

namespace transpose_note_test {

using namespace nv;

// Positions count staff steps, seven to the octave, so the F above middle C is 129 and the next C
// 133. In the bass clef the same middle C is at 138.
constexpr int kMiddleC = 126; // treble clef
constexpr int kSharp = 0x80;
constexpr int kFlat = 0x20;
constexpr int kDoubleSharp = 0xC0;

int Pitch(int position, int accidental = 0) {
    return position | (accidental << 8);
}

// A source and a destination note set up as the transposition job sets them up for one measure.
struct CPair {
    CTransposeNote source;
    CTransposeNote destination;

    CPair(EnumTransposeType type, ClefType sourceClef, ClefType destinationClef, int sourceKey, int destinationKey,
          int direction, int value) {
        source.SetClef(sourceClef);
        destination.SetClef(destinationClef);
        for (CTransposeNote* note : {&source, &destination}) {
            note->SetSourceKey(sourceKey);
            note->SetDestinationKey(destinationKey);
            note->SetType(type);
        }
        // The shift depends on both notes, so clefs, keys and types have to be in place first. The
        // measure state is then filled from the key each side is written in: the old key for the
        // source, the new one for the destination.
        destination.SetSteps(source, direction, value);
        source.SetMeasureAcc_WH(sourceKey);
        destination.SetMeasureAcc_WH(destination.GetDestinationKey());
    }
};

TEST(TransposeNoteTest, StepAndSemitoneShiftsOfEachKindOfTransposition) {
    // For ttKey the value is the difference of the keys in fifths, for ttPitch a number of
    // semitones, and for ttClef the octaves to add: one octave turns 12 steps and -20 semitones
    // into 19 and -8.
    struct Case {
        const char* what;
        EnumTransposeType type;
        ClefType from, to;
        int sourceKey, destinationKey, direction, value;
        // In a clef change the two shifts have opposite signs. Middle C goes up 12 steps, from 126
        // to 138, to keep its pitch; position 126 itself sounds 20 semitones lower in the bass
        // clef than in the treble, hence -20.
        int steps, semis;
    } cases[] = {
        {"treble to bass, no octaves", ttClef, ctTreble, ctBass, 0, 0, tdOff, 0, 12, -20},
        {"treble to bass, one octave up", ttClef, ctTreble, ctBass, 0, 0, tdOff, 1, 19, -8},
        {"C to D major, closest", ttKey, ctTreble, ctTreble, 0, 2, tdClosest, 2, 1, 2},
        {"C to A major, closest: down a minor third", ttKey, ctTreble, ctTreble, 0, 3, tdClosest, 3, -2, -3},
        {"C to A major, up", ttKey, ctTreble, ctTreble, 0, 3, tdUp, 3, 5, 9},
        {"C to A major, down", ttKey, ctTreble, ctTreble, 0, 3, tdDown, 3, -2, -3},
        {"equal keys, up: an octave", ttKey, ctTreble, ctTreble, 0, 0, tdUp, 0, 7, 12},
        {"equal keys, closest: no move", ttKey, ctTreble, ctTreble, 0, 0, tdClosest, 0, 0, 0},
        {"pitch +1: augmented unison", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, 1, 0, 1},
        {"pitch +6: augmented fourth", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, 6, 3, 6},
        {"pitch -3: minor third down", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, -3, -2, -3},
        {"pitch +12: octave", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, 12, 7, 12},
    };
    for (const Case& c : cases) {
        CPair pair(c.type, c.from, c.to, c.sourceKey, c.destinationKey, c.direction, c.value);
        EXPECT_EQ(pair.destination.GetStepShift(), c.steps) << c.what;
        EXPECT_EQ(pair.destination.GetSemitoneShift(), c.semis) << c.what;
    }
}

TEST(TransposeNoteTest, WrittenFormOfSingleNotes) {
    struct Case {
        const char* what;
        EnumTransposeType type;
        ClefType from, to;
        int sourceKey, destinationKey, direction, value, strategy;
        int position, accidental;
        int expectPosition, expectAccidental;
    } cases[] = {
        {"middle C keeps its pitch in the bass clef", ttClef, ctTreble, ctBass, 0, 0, tdOff, 0, 1, kMiddleC, 0, 138, 0},
        {"C + 1 is C sharp on its line", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, 1, 0, kMiddleC, 0, kMiddleC,
         kSharp},
        {"C - 1 is C flat on its line", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, -1, 0, kMiddleC, 0, kMiddleC,
         kFlat},
        {"C + 6 is F sharp, not G flat", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, 6, 0, kMiddleC, 0, 129, kSharp},
        {"C to D major: C becomes D without a sign", ttKey, ctTreble, ctTreble, 0, 2, tdClosest, 2, 1, kMiddleC, 0, 127,
         0},
        {"C to D major: F sharp becomes G sharp", ttKey, ctTreble, ctTreble, 0, 2, tdClosest, 2, 1, 129, kSharp, 130,
         kSharp},
        {"keep line-space: C sharp + 1 is C double sharp", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, 1, 0, kMiddleC,
         kSharp, kMiddleC, kDoubleSharp},
        {"keep line-space: E + 1 is E sharp", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, 1, 0, 128, 0, 128, kSharp},
        {"link accidentals: E + 1 is F", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, 1, 1, 128, 0, 129, 0},
        {"link accidentals: C sharp + 1 is D", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, 1, 1, kMiddleC, kSharp,
         127, 0},
        {"link accidentals: C flat - 1, a double flat, is B flat a step down", ttPitch, ctTreble, ctTreble, 0, 0,
         tdClosest, -1, 1, kMiddleC, kFlat, 125, kFlat},
        {"link accidentals in C: C - 1 is B", ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, -1, 1, kMiddleC, 0, 125, 0},
    };
    for (const Case& c : cases) {
        CPair pair(c.type, c.from, c.to, c.sourceKey, c.destinationKey, c.direction, c.value);
        // Strategy 0 keeps the note where the step shift puts it, even at the cost of a double
        // sharp, while 1 may respell it on a neighbouring position: C sharp + 1 is 126 with 0xC0
        // under 0, but 127 without a sign under 1.
        const int result = pair.destination.Transpose_WH(Pitch(c.position, c.accidental), pair.source, c.strategy);
        EXPECT_EQ(result & 0xFF, c.expectPosition) << c.what;
        EXPECT_EQ((result >> 8) & 0xFF, c.expectAccidental) << c.what;
    }
}

TEST(TransposeNoteTest, AnAccidentalHoldsForItsLineUntilTheEndOfTheMeasureOnly) {
    // C to D major: F sharp, then F without a sign (still sharp), then the F an octave above (natural).
    CPair pair(ttKey, ctTreble, ctTreble, 0, 2, tdClosest, 2);
    const int sharp = pair.destination.Transpose_WH(Pitch(129, kSharp), pair.source, 1);
    EXPECT_EQ(sharp, Pitch(130, kSharp));
    // Both sides remember the first sign: the source reads the bare 129 as F sharp, and the
    // destination already has 130 sharpened, so it writes no second sign.
    const int carried = pair.destination.Transpose_WH(Pitch(129), pair.source, 1);
    EXPECT_EQ(carried, Pitch(130)) << "G sharp, by the sign earlier in the measure";
    EXPECT_EQ(pair.destination.PitchToMidi_WH(130), pair.source.PitchToMidi_WH(129) + 2);
    const int octave = pair.destination.Transpose_WH(Pitch(136), pair.source, 1);
    EXPECT_EQ(octave, Pitch(137)) << "the F an octave higher was never sharp";
    EXPECT_EQ(pair.destination.PitchToMidi_WH(137), 79);

    // A new measure starts from the key again.
    pair.source.SetMeasureAcc_WH(0);
    pair.destination.SetMeasureAcc_WH(2);
    EXPECT_EQ(pair.destination.Transpose_WH(Pitch(129), pair.source, 1), Pitch(130)) << "F to G natural in D";
    EXPECT_EQ(pair.destination.PitchToMidi_WH(130), 67);
}

TEST(TransposeNoteTest, NormalizeKeyFoldsOnlyFromEightUp) {
    // From 8 up the result is 12 or 24 lower and not positive, so 18 gives -6 and not 6. Low keys
    // are left alone, which is why -8 comes back unchanged.
    const std::pair<int, int> cases[] = {{8, -4},  {-8, -8}, {9, -3}, {11, -1}, {12, 0},
                                         {18, -6}, {20, -4}, {7, 7},  {-7, -7}};
    for (auto [key, folded] : cases)
        EXPECT_EQ(CTransposeNote::NormalizeKey(key), folded) << key;
}

TEST(TransposeNoteTest, KeysOutsideTheTablesAreFoldedBeforeAnyLookupAndReported) {
    CTransposeNote note;
    EXPECT_EQ(note.GetErrorFlag(), 0);
    note.SetMeasureAcc_WH(3);
    EXPECT_EQ(note.GetErrorFlag(), 0) << "a key in range is no error";
    // -8 (what NormalizeKey leaves) reads as the key four sharps, twelve fifths away.
    CTransposeNote folded;
    folded.SetMeasureAcc_WH(-8);
    EXPECT_EQ(folded.GetErrorFlag(), 1);
    CTransposeNote four;
    four.SetMeasureAcc_WH(4);
    for (int index = 0; index < CTransposeNote::kStateUsed; ++index)
        ASSERT_EQ(folded.GetMeasureAcc(index), four.GetMeasureAcc(index)) << index;

    // 30 is twelve fifths twice beyond 6 flats: E reads as E flat.
    CTransposeNote keyboard(ctTreble, 30);
    EXPECT_EQ(keyboard.NVToKeyb(Pitch(128)), CTransposeNote(ctTreble, -6).NVToKeyb(Pitch(128)));
    // 30 - 36 = -6, and six flats turn E into E flat, 3 semitones above C. Six sharps would give E
    // sharp, 5, so this number also shows which way the key was folded.
    EXPECT_EQ(keyboard.NVToKeyb(Pitch(128)), 3);
    EXPECT_EQ(keyboard.GetErrorFlag(), 1);
    // The keyboard spelling clamps rather than folds: -20 spells as seven flats, C sharp as D flat.
    CTransposeNote spelling(ctTreble, -20);
    EXPECT_EQ(spelling.KeybToNV(1), Pitch(kMiddleC + 1));
    EXPECT_EQ(spelling.GetErrorFlag(), 1);
}

// A key beyond seven signs spells as the nearest key in range and is reported; folding it by twelve fifths would
// spell eight sharps as four flats.
TEST(TransposeNoteTest, KeyboardSpellingClampsAKeyBeyondSevenSigns) {
    struct Case {
        // The keyboard pitch counts semitones from middle C at 0. A sign is spelled only where the
        // clamped key lacks the note, such as the natural, 0x08, that C needs under seven sharps.
        int key;
        int keyboard;
        int spelled;
        int error;
    } const cases[] = {
        {8, 1, Pitch(kMiddleC), 1},             // C sharp is C under seven sharps, not D flat under four flats
        {8, 0, Pitch(kMiddleC, 0x08), 1},       // C needs its natural under seven sharps
        {30, 6, Pitch(kMiddleC + 3), 1},        // F sharp needs no sign under seven sharps
        {-8, 11, Pitch(kMiddleC + 6, 0x08), 1}, // B needs its natural under seven flats
        {-20, 10, Pitch(kMiddleC + 6), 1},      // B flat needs no sign under seven flats
        {7, 1, Pitch(kMiddleC), 0},
        {-7, 10, Pitch(kMiddleC + 6), 0},
    };
    for (const Case& c : cases) {
        CTransposeNote note(ctTreble, c.key);
        EXPECT_EQ(note.KeybToNV(c.keyboard), c.spelled) << "key " << c.key << ", keyboard " << c.keyboard;
        EXPECT_EQ(note.GetErrorFlag(), c.error) << "key " << c.key;
        EXPECT_EQ(note.GetKey(), c.key) << "the clamp changes only the spelling";
    }
}

TEST(TransposeNoteTest, PositionsFarBelowTheStaffStayInsideTheStateAndTheByte) {
    // The lowest positions in the octave-lower bass clef give diatonic indexes far below 0.
    CPair pair(ttPitch, ctBassOttavaBassa, ctBassOttavaBassa, 0, 0, tdClosest, -12);
    EXPECT_LT(pair.source.PitchToAbsPitch_WH(0), 0);
    for (int position : {0, 1, 5, 60}) {
        const int result = pair.destination.Transpose_WH(Pitch(position, kSharp), pair.source, 1);
        EXPECT_GE(result & 0xFF, 0);
        EXPECT_LE(result & 0xFF, 255);
    }
    EXPECT_EQ(pair.source.GetMeasureAcc(-1), 0);
    EXPECT_EQ(pair.source.GetMeasureAcc(CTransposeNote::kStateUsed), 0);
    // Degrees of negative indexes run on 0..6: B below C is 11 semitones above the C an octave lower.
    CTransposeNote treble;
    // 36 and 29 steps below middle C are both B, an octave apart, since 29 = 4 * 7 + 1. In C++ -1
    // % 7 is -1, so a plain remainder of a negative index would not give a degree from 0 to 6.
    EXPECT_EQ(treble.PitchToMidi_WH(kMiddleC - 36) + 12, treble.PitchToMidi_WH(kMiddleC - 29));
    // At the top a shift beyond the byte stops at 255.
    CPair high(ttPitch, ctTreble, ctTreble, 0, 0, tdClosest, 12);
    // 254 plus the seven steps of an octave is 261, which without the stop would leave 5 in the
    // low byte and carry into the sign.
    EXPECT_EQ(high.destination.Transpose_WH(Pitch(254), high.source, 0) & 0xFF, 255);
}

TEST(TransposeNoteTest, KeyboardPitchesAndSpellings) {
    CTransposeNote d(ctTreble, 2);
    EXPECT_EQ(d.NVToKeyb(Pitch(129)), 6) << "F is F sharp in D major";
    EXPECT_EQ(d.NVToKeyb(Pitch(129, 0x08)), 5) << "with a natural";
    // The natural passed in the call before has no effect here: unlike Transpose_WH, NVToKeyb
    // leaves no sign behind for later calls.
    EXPECT_EQ(d.KeybToNV(6), Pitch(129)) << "F sharp needs no sign in D major";
    EXPECT_EQ(d.KeybToNV(5), Pitch(129, 0x08));
    EXPECT_EQ(d.KeybToNV(-1), Pitch(125)) << "the B below middle C";
    CTransposeNote bass(ctBass, 0);
    EXPECT_EQ(bass.KeybToNV(0), Pitch(138)) << "middle C above the bass staff";
}

TEST(TransposeNoteTest, ChordRootsFollowTheSemitonesAndTheKeysSign) {
    // The constructor's first value is the shift in semitones, and the second argument of
    // TransposeRoot is the key whose sign picks the spelling. C down 2 is therefore B flat, 0x87,
    // for key -2 and A sharp, 0x46, for key 2.
    CTransposeGuch up(2, 0, CGuitarChordChunk::GCLAttachMode{});
    EXPECT_EQ(up.TransposeRoot(1, 2), 2) << "C to D";
    EXPECT_EQ(up.TransposeRoot(3, 2), 0x44) << "E to F sharp";
    CTransposeGuch down(-2, 0, CGuitarChordChunk::GCLAttachMode{});
    EXPECT_EQ(down.TransposeRoot(1, -2), 0x87) << "C to B flat in a flat key";
    EXPECT_EQ(down.TransposeRoot(1, 2), 0x46) << "C to A sharp in a sharp key";
    EXPECT_EQ(CTransposeGuch::RootToKeyb(0x45), 8) << "G sharp";
    // The low digit of a root runs from 1 for C to 7 for B, with 0x40 added for a sharp and 0x80
    // for a flat. Notes use other bits: 0x80 is a sharp there, so the flat has to be converted to
    // 0x20 and not copied.
    EXPECT_EQ(CTransposeGuch::RootToNV(0x83), Pitch(128, kFlat)) << "E flat";
}

} // namespace transpose_note_test
