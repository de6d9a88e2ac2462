// Accidental codes, and the alterations in force at a point of a staff: semitones (-2..+2) for each of the seven
// letters C..B in each of eleven octaves, filled from the key signature and from the accidentals written earlier
// in the measure.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace nv {

// An accidental as notes, ornaments and key signatures store it; ACC_PARENTHESES added puts the sign in
// parentheses (0x0C, 0x24, 0x34, 0x84, 0xC4).
enum ENF_ACCIDENTAL : unsigned char {
    ACC_NONE = 0x00,
    ACC_PARENTHESES = 0x04,
    ACC_NATURAL = 0x08,
    ACC_FLAT = 0x20,
    ACC_DOUBLE_FLAT = 0x30,
    ACC_SHARP = 0x80,
    ACC_DOUBLE_SHARP = 0xC0,
};

class CAccidentalModifiers {
public:
    static constexpr int kOctaves = 11;
    static constexpr int kSteps = 7;

    // Every alteration 0.
    CAccidentalModifiers() { Clear(); }

    void Clear() { std::fill(std::begin(m_Words), std::end(m_Words), 0); }

    // The entry of an octave (taken modulo 11, rounding towards minus infinity, so that octaves below 0 wrap
    // into the table) and a step 0..6; a step outside reads 0 and is ignored when written.
    int Get(int octave, int step) const {
        if (!IsStep(step))
            return 0;
        const int row = OctaveRow(octave);
        const int field = static_cast<int>((m_Words[row / kRowsPerWord] >> Shift(row, step)) & kFieldMask);
        return field >= 4 ? field - 8 : field;
    }
    // Alterations are held to -2..+2.
    void Set(int octave, int step, int alteration) {
        if (!IsStep(step))
            return;
        const int row = OctaveRow(octave);
        const int shift = Shift(row, step);
        const uint64_t field = static_cast<uint64_t>(std::clamp(alteration, -2, 2)) & kFieldMask;
        uint64_t& word = m_Words[row / kRowsPerWord];
        word = (word & ~(kFieldMask << shift)) | (field << shift);
    }

    // The same by letter pitch (7 x octave + step; 35 is middle C). A letter below 0, which a note far below its
    // clef has, splits into octave and step by rounding towards minus infinity.
    int GetForLetter(int letter) const { return Get(LetterOctave(letter), LetterStep(letter)); }
    void SetForLetter(int letter, int alteration) { Set(LetterOctave(letter), LetterStep(letter), alteration); }

    static int LetterOctave(int letter) { return letter >= 0 ? letter / kSteps : -((-letter + kSteps - 1) / kSteps); }
    static int LetterStep(int letter) { return letter - kSteps * LetterOctave(letter); }

    bool operator==(const CAccidentalModifiers& other) const {
        return std::equal(std::begin(m_Words), std::end(m_Words), std::begin(other.m_Words));
    }

private:
    static bool IsStep(int step) { return step >= 0 && step < kSteps; }
    static int OctaveRow(int octave) { return ((octave % kOctaves) + kOctaves) % kOctaves; }

    // Every event of a score keeps two tables, which its measure's walks copy from event to event: an entry takes
    // three bits (the alteration in two's complement), an octave's seven entries 21, and a word holds three
    // octaves, so that a table is four words.
    static constexpr int kFieldBits = 3;
    static constexpr uint64_t kFieldMask = (uint64_t{1} << kFieldBits) - 1;
    static constexpr int kRowsPerWord = 64 / (kFieldBits * kSteps);
    static constexpr int kWords = (kOctaves + kRowsPerWord - 1) / kRowsPerWord;
    static int Shift(int row, int step) { return (row % kRowsPerWord * kSteps + step) * kFieldBits; }

    uint64_t m_Words[kWords];
};

} // namespace nv
