/*
 * Moves written notes and chord symbols to another clef, key or pitch with lookup tables and
 * diatonic arithmetic. Transposing a measure takes a pair of note objects: each needs its key's
 * alterations loaded first, SetSteps leaves the shift in the destination object, and Transpose_WH
 * then has to see the notes in their order, because it reads and updates the alterations held by
 * both. The keyboard-pitch functions are a second path that uses only the key and leaves those
 * alterations untouched. Chord roots are turned into semitones and back, passing through a
 * temporary note object when the mode is not 0.
 */
#include "Source/Score/TransposeNote.h"

#include "Source/Operations/GuitarChordAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/GuitarChunkData.h"

#include <algorithm>

namespace nv {

namespace {

// Floor division and the remainder that goes with it: positions far below the staff give negative diatonic
// indexes, whose degree must still be 0..6.
int TransposeFloorDiv(int a, int b) {
    // C++ division truncates toward zero, so -3 / 7 gives 0 with remainder -3; the signs differ,
    // and the correction makes it -1.
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int TransposeFloorMod(int a, int b) {
    // For a positive b the result is in 0..b-1: -3 over 7 gives -3 + 7 = 4, usable directly as a
    // table index.
    return a - b * TransposeFloorDiv(a, b);
}

// The two tables are read with the same index and must change together. Each semitone entry is the
// distance covered by the step entry when counting natural notes from a C: 12 steps down from C is
// an E, 20 semitones lower.
constexpr int kPitchDiffs[13] = {0, 0, -12, -4, -6, -8, 7, -7, -5, -19, 0, 0, -2};
constexpr int kSemitoneDiffs[13] = {0, 0, -20, -7, -10, -13, 12, -12, -8, -32, 0, 0, -3};

// Semitone of each degree C..B in each key, -7..+7.
constexpr int kKeyScale[15][7] = {
    {-1, 1, 3, 4, 6, 8, 10}, {-1, 1, 3, 5, 6, 8, 10}, {0, 1, 3, 5, 6, 8, 10},  {0, 1, 3, 5, 7, 8, 10},
    {0, 2, 3, 5, 7, 8, 10},  {0, 2, 3, 5, 7, 9, 10},  {0, 2, 4, 5, 7, 9, 10},  {0, 2, 4, 5, 7, 9, 11},
    {0, 2, 4, 6, 7, 9, 11},  {1, 2, 4, 6, 7, 9, 11},  {1, 2, 4, 6, 8, 9, 11},  {1, 3, 4, 6, 8, 9, 11},
    {1, 3, 4, 6, 8, 10, 11}, {1, 3, 5, 6, 8, 10, 11}, {1, 3, 5, 6, 8, 10, 12},
};

// The spelling of each semitone 0..11 in each key: the letter and the sign written ("" none, "n" natural, "b"
// flat, "#" sharp).
const char* const kSpelling[15][12] = {
    {"Cn", "D", "Dn", "E", "En", "Fn", "G", "Gn", "A", "An", "B", "Bn"},
    {"Cn", "D", "Dn", "E", "En", "F", "G", "Gn", "A", "An", "B", "Bn"},
    {"C", "D", "Dn", "E", "En", "F", "G", "Gn", "A", "An", "B", "Bn"},
    {"C", "D", "Dn", "E", "En", "F", "Gb", "G", "A", "An", "B", "Bn"},
    {"C", "Db", "D", "E", "En", "F", "Gb", "G", "A", "An", "B", "Bn"},
    {"C", "Db", "D", "E", "En", "F", "Gb", "G", "Ab", "A", "B", "Bn"},
    {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "B", "Bn"},
    {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"},
    {"C", "C#", "D", "D#", "E", "Fn", "F", "G", "G#", "A", "A#", "B"},
    {"Cn", "C", "D", "D#", "E", "Fn", "F", "G", "G#", "A", "A#", "B"},
    {"Cn", "C", "D", "D#", "E", "Fn", "F", "Gn", "G", "A", "A#", "B"},
    {"Cn", "C", "Dn", "D", "E", "Fn", "F", "Gn", "G", "A", "A#", "B"},
    {"Cn", "C", "Dn", "D", "E", "Fn", "F", "Gn", "G", "An", "A", "B"},
    {"Cn", "C", "Dn", "D", "En", "Fn", "F", "Gn", "G", "An", "A", "B"},
    {"Cn", "C", "Dn", "D", "En", "Fn", "F", "Gn", "G", "An", "A", "Bn"},
};

// Tonic of the keys 0..7: semitone and degree.
constexpr int kTonicSemitone[8] = {0, 7, 2, 9, 4, 11, 6, 1};
// Indexed by the number of sharps; two sharps give degree 1, D. Flat keys use the same entry
// negated.
constexpr int kTonicDegree[8] = {0, 4, 1, 5, 2, 6, 3, 0};

// Staff steps of a semitone interval 0..12 in the pitch transposition.
constexpr int kPitchSteps[13] = {0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 7};

// Flat keys mirror sharp ones around C: one flat gives -7, which is 5 modulo 12, F. The value may
// be negative, so SetSteps reduces the difference of two tonics modulo 12.
int TonicSemitone(int key) {
    key = std::clamp(key, -7, 7);
    return key >= 0 ? kTonicSemitone[key] : -kTonicSemitone[-key];
}

int TonicDegree(int key) {
    key = std::clamp(key, -7, 7);
    return key >= 0 ? kTonicDegree[key] : -kTonicDegree[-key];
}

// The cast turns a negative clef value into a large unsigned one, so the range test sends it to
// entry 0 too and the index stays inside the 13 entries.
int ClefIndex(ClefType clef) {
    const unsigned c = static_cast<unsigned>(clef);
    return c >= 2 && c <= 12 ? static_cast<int>(c) : 0;
}

int PositionOf(int notationPitch) {
    return notationPitch & 0xFF;
}

int AccidentalOf(int notationPitch) {
    return (notationPitch >> 8) & 0xFF;
}

// The position is clamped rather than wrapped, so one that overshoots the byte stays at the edge
// and cannot spill into the accidental. Position 126 with code 0x80 gives 0x807E.
int MakeNotationPitch(int position, int accidental) {
    return (std::clamp(position, 0, 255) & 0xFF) | ((accidental & 0xFF) << 8);
}

// Any letter other than C, D, E, F, G or A counts as B, so the spelling table may hold only the
// letters A to G.
int LetterDegree(char letter) {
    return letter == 'C'   ? 0
           : letter == 'D' ? 1
           : letter == 'E' ? 2
           : letter == 'F' ? 3
           : letter == 'G' ? 4
           : letter == 'A' ? 5
                           : 6;
}

} // namespace

int PitchDiff(ClefType clef) {
    return kPitchDiffs[ClefIndex(clef)];
}

int SemitoneDiff(ClefType clef) {
    return kSemitoneDiffs[ClefIndex(clef)];
}

// The clef, step shift, source and destination keys, type and measure alterations keep their
// values; a reused object needs those set separately.
void CTransposeNote::ZeroInit() {
    m_nKey = 0;
    m_nSemitoneShift = 0;
    m_nErrorFlag = 0;
}

int CTransposeNote::NormalizeKey(int key) {
    if (key < 8)
        return key;
    // The modulus gives 0..11, so the folded key lies in -7..4; 12 becomes 0. Keys below -7 are
    // not folded here, unlike in FoldKey.
    return TransposeFloorMod(key + 7, 12) - 7;
}

int CTransposeNote::FoldKey(int key) {
    if (key >= -7 && key <= 7)
        return key;
    // The flag stays set through later calls until ZeroInit or SetErrorFlag changes it, so one
    // check after a whole run is enough to notice a folded key.
    m_nErrorFlag = 1;
    // Twelve keys make the circle of fifths: the fold keeps the pitch classes of the key.
    int folded = TransposeFloorMod(key + 7, 12) - 7;
    return std::clamp(folded, -7, 7);
}

int CTransposeNote::KeyRow(int key) {
    return FoldKey(key) + 7;
}

// Must run again for each new measure, because Transpose_WH overwrites entries with the
// accidentals it meets. It leaves m_nKey as it is.
void CTransposeNote::SetMeasureAcc_WH(int key) {
    std::fill(std::begin(m_anState), std::end(m_anState), 0);
    const int row = KeyRow(key);
    // One entry per degree in each of ten octaves. With one sharp, F reads 6 in the key row
    // against 5 natural, so indexes 3, 10, 17 and so on get +1.
    for (int e = 0; e < 10; ++e)
        for (int m = 0; m < 7; ++m)
            m_anState[7 * e + m] = static_cast<signed char>(kKeyScale[row][m] - kNatural[m]);
}

int CTransposeNote::GetMeasureAcc(int index) const {
    return index >= 0 && index < kStateUsed ? m_anState[index] : 0;
}

// Only the one index changes, so an accidental does not carry to the same letter in another
// octave. Indexes outside the state are dropped, and GetMeasureAcc keeps answering 0 for them.
void CTransposeNote::StoreAcc(int position, int alteration) {
    const int d = PitchToAbsPitch_WH(position);
    if (d >= 0 && d < kStateUsed)
        m_anState[d] = static_cast<signed char>(std::clamp(alteration, -128, 127));
}

int CTransposeNote::PitchToAbsPitch_WH(int position) const {
    return position - 91 + PitchDiff(m_nClef);
}

// Treble position 126 gives d = 35, degree 0 in octave 5, hence 60 before the alteration. The
// floor functions keep the degree valid when a low clef makes d negative.
int CTransposeNote::PitchToMidi_WH(int position) const {
    const int d = PitchToAbsPitch_WH(position);
    const int m = TransposeFloorMod(d, 7);
    const int e = TransposeFloorDiv(d, 7);
    return kNatural[m] + 12 * e + SemitoneDiff(m_nClef) + GetMeasureAcc(d);
}

// Leaves out the alteration in force, so the answer is the full alteration to write and not a
// correction to the present one: treble position 126 with target 61 needs +1.
int CTransposeNote::NeedAt(int position, int target) const {
    const int d = PitchToAbsPitch_WH(position);
    const int m = TransposeFloorMod(d, 7);
    const int e = TransposeFloorDiv(d, 7);
    return target - (kNatural[m] + 12 * e + SemitoneDiff(m_nClef));
}

// The source and destination keys and both clefs must be set before this call. Differing keys with
// a direction other than tdOff decide the shift whatever the type is; the type matters only
// otherwise.
int CTransposeNote::SetSteps(CTransposeNote& source, int direction, int value) {
    // Twelve signs more or fewer name the same pitches, so the key is brought into -7..7. Both
    // objects and m_nKey move together to stay consistent.
    while (m_nDestinationKey > 7) {
        m_nDestinationKey -= 12;
        source.m_nDestinationKey -= 12;
        m_nKey -= 12;
    }
    while (m_nDestinationKey < -7) {
        m_nDestinationKey += 12;
        source.m_nDestinationKey += 12;
        m_nKey += 12;
    }
    int semis = 0;
    int steps = 0;
    if (direction != tdOff && m_nSourceKey != m_nDestinationKey) {
        // Counts upward from the old tonic to the new one. From no signs to one flat: -4 + 56 = 52
        // gives 3 steps, and -7 + 96 = 89 gives 5 semitones, C up to F.
        steps = TransposeFloorMod(TonicDegree(m_nDestinationKey) - TonicDegree(m_nSourceKey) + 56, 7);
        semis = TransposeFloorMod(TonicSemitone(m_nDestinationKey) - TonicSemitone(m_nSourceKey) + 96, 12);
        // The two moduli can wrap apart when the tonics are nearly the same pitch. C sharp to C
        // gives 0 steps but 11 semitones, which must be -1; C flat to B gives 6 steps but 0
        // semitones, which must be 12.
        if (steps == 0 && semis > 9)
            semis -= 12;
        if (steps == 6 && semis <= 2)
            semis += 12;
        // The upward interval less an octave: C to F, 3 steps and 5 semitones, becomes -4 steps
        // and -7 semitones.
        if (direction == tdDown) {
            semis -= 12;
            steps -= 7;
        } else if (direction == tdClosest) {
            // A fifth or more upward is nearer going down: C to G, 4 steps and 7 semitones,
            // becomes -3 and -5.
            if (steps >= 4) {
                semis -= 12;
                steps -= 7;
            } else if (semis >= 7) {
                semis -= 12;
            }
        } else if (direction == tdUp && steps == 0) {
            // Tonics on the same letter would barely move the notes, so upward means a full octave
            // more: C to C sharp becomes 7 steps and 13 semitones.
            semis += 12;
            steps = 7;
        }
    } else if (m_eType == ttClef) {
        // PitchToMidi_WH includes SemitoneDiff of its own clef, so the shift carries the
        // difference of the two clefs to keep the sounding pitch. From a clef with entries 0 and 0
        // to one with -12 and -20, position 126 moves to 138; the source value 60 - 20 and the
        // destination value 60 - 20 agree.
        semis = SemitoneDiff(m_nClef) - SemitoneDiff(source.m_nClef) + 12 * value;
        steps = PitchDiff(source.m_nClef) - PitchDiff(m_nClef) + 7 * value;
    } else if (m_eType == ttPitch) {
        semis = value;
        // The cap keeps the index inside the 13 entries; beyond an octave the step shift stays at
        // 7 while the semitone shift keeps its full value.
        const int magnitude = std::min(value < 0 ? -value : value, 12);
        steps = value < 0 ? -kPitchSteps[magnitude] : kPitchSteps[magnitude];
        m_nKey = value;
    } else {
        if (direction == tdUp) {
            semis = 12;
            steps = 7;
        } else if (direction == tdDown) {
            semis = -12;
            steps = -7;
        }
    }
    m_nSemitoneShift = semis;
    m_nStepShift = steps;
    return semis;
}

// Called on the destination object, whose shift, clef and alterations decide the result.
int CTransposeNote::Transpose_WH(int notationPitch, CTransposeNote& source, int strategy) {
    const int p = PositionOf(notationPitch);
    const int a = AccidentalOf(notationPitch);
    // A written accidental holds for the rest of the measure at that line or space.
    if (a & 0xFC)
        source.StoreAcc(p, AccSymToNum_WH(a));
    const int target = source.PitchToMidi_WH(p) + m_nSemitoneShift;

    int pos = std::clamp(p + m_nStepShift, 0, 255);
    int need = 0;
    bool inRange = false;
    // Starts at the shifted position and moves one step at a time toward the target until the
    // pitch is reached without a sign or lies within a double accidental. A clamp at either end of
    // the byte stops the walk.
    for (int i = 0; i < 12; ++i) {
        if (PitchToMidi_WH(pos) == target)
            return MakeNotationPitch(pos, 0);
        need = NeedAt(pos, target);
        if (need >= -2 && need <= 2) {
            inRange = true;
            break;
        }
        const int next = std::clamp(need < -2 ? pos - 1 : pos + 1, 0, 255);
        if (next == pos)
            break;
        pos = next;
    }
    if (!inRange) {
        // The last move of the loop lands on a position it has not yet tested.
        if (PitchToMidi_WH(pos) == target)
            return MakeNotationPitch(pos, 0);
        const int held = GetMeasureAcc(PitchToAbsPitch_WH(pos));
        StoreAcc(pos, need);
        return MakeNotationPitch(pos, AccNumToSym_WH(held));
    }

    // A need of 0 still gets a natural sign: the unsigned pitch did not match, so some other
    // alteration is in force here.
    const int first = MakeNotationPitch(pos, AccNumToSym_WH(need));
    if (need == 0 || strategy != 1) {
        StoreAcc(pos, need);
        return first;
    }
    // The respelling tries the neighbouring letter. Double accidentals always try it; single ones
    // do when they go against the key's signs or when, as with C flat or E sharp, the neighbour is
    // a semitone away. With one sharp, D flat moves down to C, which needs +1, and is written C
    // sharp.
    const int degree = TransposeFloorMod(PitchToAbsPitch_WH(pos), 7);
    const int key = m_nDestinationKey;
    const bool cOrF = degree == 0 || degree == 3;
    const bool eOrB = degree == 2 || degree == 6;
    int move = 0;
    if (need == -2)
        move = -1;
    else if (need == 2)
        move = 1;
    else if (need == -1 && (key > 0 || cOrF))
        move = -1;
    else if (need == 1 && (key < 0 || eOrB))
        move = 1;
    if (move == 0) {
        StoreAcc(pos, need);
        return first;
    }
    const int other = std::clamp(pos + move, 0, 255);
    if (other != pos) {
        if (PitchToMidi_WH(other) == target)
            return MakeNotationPitch(other, 0);
        const int needOther = NeedAt(other, target);
        int code = -1;
        if (needOther == -1 && key <= 0)
            code = 0x20;
        else if (needOther == 0)
            code = 0x08;
        else if (needOther == 1 && key >= 0)
            code = 0x80;
        else if ((need == -1 && cOrF) || (need == 1 && eOrB))
            code = needOther == -2 ? 0x30 : needOther == -1 ? 0x20 : needOther == 1 ? 0x80 : 0xC0;
        if (code >= 0) {
            // The alteration is recorded at the position actually written, so a later note there
            // can do without a sign.
            StoreAcc(other, needOther);
            return MakeNotationPitch(other, code);
        }
    }
    // The neighbour was no better. With one sharp, a C double flat would become B flat, which a
    // sharp key refuses, so the double flat stays.
    StoreAcc(pos, need);
    return first;
}

// Middle C counts as 0 here because 126 is subtracted, and SemitoneDiff is not added. With one
// sharp, treble position 129 without a sign gives 6 and with code 0x08 gives 5. Unknown codes are
// read as no sign.
int CTransposeNote::NVToKeyb(int notationPitch) {
    const int p = PositionOf(notationPitch);
    const int a = AccidentalOf(notationPitch);
    const int d = p - 126 + PitchDiff(m_nClef);
    const int o = TransposeFloorDiv(d, 7);
    const int m = TransposeFloorMod(d, 7);
    const int natural = kNatural[m] + 12 * o;
    switch (a) {
    case 0:
        return 12 * o + kKeyScale[KeyRow(m_nKey)][m];
    case 0x08:
        return natural;
    case 0x20:
        return natural - 1;
    case 0x30:
        return natural - 2;
    case 0x80:
        return natural + 1;
    case 0xC0:
        return natural + 2;
    default:
        return 12 * o + kKeyScale[KeyRow(m_nKey)][m];
    }
}

int CTransposeNote::KeybToNV(int keyboardPitch) {
    // The spelling of a key beyond seven signs is the nearest key's, not a folded one's: eight sharps spell as
    // seven, never as four flats. The clamp is an error the transposition reports.
    if (m_nKey < -7 || m_nKey > 7)
        m_nErrorFlag = 1;
    const int row = std::clamp(m_nKey, -7, 7) + 7;
    const int s = TransposeFloorMod(keyboardPitch, 12);
    const char* spelling = kSpelling[row][s];
    const int degree = LetterDegree(spelling[0]);
    const int code = spelling[1] == 'n' ? 0x08 : spelling[1] == 'b' ? 0x20 : spelling[1] == '#' ? 0x80 : 0;
    // The octave of the pitch can serve as the octave of the letter because the table spells
    // semitone 0 as C and semitone 11 as B in every key; an entry such as B sharp for 0 would land
    // an octave off.
    const int octave = TransposeFloorDiv(keyboardPitch, 12);
    const int position = 126 + degree + 7 * octave - PitchDiff(m_nClef);
    return MakeNotationPitch(position, code);
}

// Starts with the usual step count, such as 2 for 3 semitones or 4 for 7, then corrects it where
// the two keys name the interval by another letter.
int CTransposeNote::PitchShift() const {
    const int s = m_nSemitoneShift;
    int steps = 0;
    if (s >= 7)
        steps = (s + 2) / 2;
    else if (s >= 1)
        steps = (s + 1) / 2;
    else if (s <= -7)
        steps = -((2 - s) / 2);
    else if (s <= -1)
        steps = -((1 - s) / 2);
    const int src = m_nSourceKey;
    const int dst = m_nDestinationKey;
    // B to C flat and C sharp to D flat can have a shift of 0 and yet change the letter, so these
    // pairs are settled before the tests that need a nonzero shift.
    if ((dst == -7 && src == 5) || (dst == -5 && src == 7))
        return steps + 1;
    if ((dst == 5 && src == -7) || (dst == 7 && src == -5))
        return steps - 1;
    const int diff = dst - src;
    // Seven more sharps keep the letter: C to C sharp is 1 semitone, counted as 1 step and
    // corrected to 0. Six more with a downward shift, C down to F sharp, turns -3 into -4.
    if (diff >= 7 && s != 0)
        --steps;
    else if (diff == 6 && s < 0)
        --steps;
    else if (diff <= -7 && s != 0)
        ++steps;
    else if (diff == -6 && s > 0)
        ++steps;
    return steps;
}

// Expects a pitch already transposed. The shifted position is tried without a sign, then with one
// of up to a double accidental, and only then is the line given up for the key's own spelling.
int CTransposeNote::KeybToNV(int keyboardPitch, int position) {
    const int p = (position + PitchShift()) & 0xFF;
    if (NVToKeyb(MakeNotationPitch(p, 0)) == keyboardPitch)
        return MakeNotationPitch(p, 0);
    const int d = p - 126 + PitchDiff(m_nClef);
    const int natural = kNatural[TransposeFloorMod(d, 7)] + 12 * TransposeFloorDiv(d, 7);
    const int need = keyboardPitch - natural;
    if (need >= -2 && need <= 2)
        return MakeNotationPitch(p, AccNumToSym_WH(need));
    return KeybToNV(keyboardPitch);
}

int CTransposeNote::TransposeEnharmonic(int notationPitch) {
    const int p = std::clamp(PositionOf(notationPitch) + m_nSemitoneShift, 0, 255);
    int a = AccidentalOf(notationPitch);
    const int d = p - 126 + PitchDiff(m_nClef);
    const int m = TransposeFloorMod(d, 7);
    const int keyAlteration = kKeyScale[KeyRow(m_nKey)][m] - kNatural[m];
    // A sign repeating what the key gives is dropped, so an F sharp under one sharp is left
    // unsigned. Double accidentals are kept.
    if ((a == 0x20 && keyAlteration == -1) || (a == 0x08 && keyAlteration == 0) || (a == 0x80 && keyAlteration == 1))
        a = 0;
    return MakeNotationPitch(p, a);
}

int CTransposeNote::AccSymToNum_WH(int accidental) {
    switch (accidental) {
    case 0x30:
        return -2;
    case 0x20:
        return -1;
    case 0x80:
        return 1;
    case 0xC0:
        return 2;
    default:
        return 0;
    }
}

// Values below -2 also end in the default and come out as 0xC0, so the range has to be checked
// beforehand, as KeybToNV does.
int CTransposeNote::AccNumToSym_WH(int alteration) {
    switch (alteration) {
    case -2:
        return 0x30;
    case -1:
        return 0x20;
    case 0:
        return 0x08;
    case 1:
        return 0x80;
    default:
        return 0xC0;
    }
}

// ---- Chord symbols

int CTransposeGuch::RootToKeyb(int root) {
    // The low six bits hold the letter, 1 for C to 7 for B; 0x40 raises and 0x80 lowers it. 0x82
    // gives 2 - 1 = 1. The result can be -1 for C flat, which KeybToRoot wraps to 11.
    static constexpr int kLetter[8] = {0, 0, 2, 4, 5, 7, 9, 11};
    const int letter = root & 0x3F;
    int x = letter <= 7 ? kLetter[letter] : 0;
    const int signs = root & 0xC0;
    if (signs == 0x40)
        ++x;
    else if (signs == 0x80)
        --x;
    return x;
}

// Letter 1 lands on position 126, middle C in the treble clef that a default note object has.
int CTransposeGuch::RootToNV(int root) {
    const int signs = root & 0xC0;
    const int accidental = signs == 0x40 ? 0x80 : signs == 0x80 ? 0x20 : 0;
    return MakeNotationPitch(125 + (root & 0x3F), accidental);
}

int CTransposeGuch::KeybToRoot(int keyboardPitch, int key) {
    // Letter code and sign bit of each semitone, spelt with sharps or with flats.
    static constexpr int kSharpRoots[12] = {1, 0x41, 2, 0x42, 3, 4, 0x44, 5, 0x45, 6, 0x46, 7};
    static constexpr int kFlatRoots[12] = {1, 0x82, 2, 0x83, 3, 4, 0x85, 5, 0x86, 6, 0x87, 7};
    const int s = TransposeFloorMod(keyboardPitch, 12);
    return key >= 0 ? kSharpRoots[s] : kFlatRoots[s];
}

// Mode 0 counts the shift in semitones, any other mode in staff steps. With a shift of 2, G (5)
// becomes A (6) in mode 0 but B (7) otherwise.
int CTransposeGuch::TransposeRoot(int root, int key) const {
    int x = 0;
    if (m_nMode == 0) {
        x = RootToKeyb(root) + m_nSemitoneShift;
    } else {
        CTransposeNote note;
        note.SetSemitoneShift(m_nSemitoneShift);
        x = note.NVToKeyb(note.TransposeEnharmonic(RootToNV(root)));
    }
    return KeybToRoot(x, key);
}

void CTransposeGuch::Transpose(CScoreOperator* op, CGuitarChordChunk* chord, int key) {
    if (!chord)
        return;
    CGuitarChunkData data = chord->GetData();
    // A root or bass of 0 must stay 0; RootToKeyb would read it as C and the chord would gain a
    // letter it does not have.
    data.root = static_cast<unsigned char>(data.root ? TransposeRoot(data.root, key) : 0);
    if (data.bass)
        data.bass = static_cast<unsigned char>(TransposeRoot(data.bass, key));
    RecordOrApply<COpGuitarChordChunkChange>(op, chord, data, chord->GetDisplayMode());
    chord->GCLAttachSymbol(op, m_eAttachMode);
}

} // namespace nv
