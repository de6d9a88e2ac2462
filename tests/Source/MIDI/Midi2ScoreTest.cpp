// Spelling MIDI pitches in a key: every pitch class in C, in a sharp key and in a flat key, the keys at both ends
// of the table, and the octave of spellings that cross the C of their octave.
#include "Source/MIDI/Midi2Score.h"

#include "Source/Score/KeySignatureChunk.h"

#include <gtest/gtest.h>

#include <string>

namespace nv {
namespace midi2_score_test {
namespace {

constexpr unsigned char kFlats = CKeySignatureChunk::kFlats;
constexpr unsigned char kSharps = CKeySignatureChunk::kSharps;

// "C", "F#", "Bb", "C##", "Dbb" from a step and an accidental code.
std::string Name(int step, int accidental) {
    std::string name(1, "CDEFGAB"[step]);
    switch (accidental) {
    case 0:
        return name;
    case 128:
        return name + "#";
    case 192:
        return name + "##";
    case 32:
        return name + "b";
    case 48:
        return name + "bb";
    default:
        return name + "?";
    }
}

std::string Spell(int pitch, unsigned char kind, int count) {
    int octave = -1;
    int step = -1;
    int accidental = -1;
    CMidi2Score::GetMusicPitch(pitch, kind, count, octave, step, accidental);
    return Name(step, accidental) + std::to_string(octave);
}

TEST(Midi2ScoreTest, EveryPitchClassIsSpeltAsItsKeyWritesIt) {
    struct Case {
        const char* key;
        unsigned char kind;
        int count;
        const char* spelt[12]; // pitch classes C .. B of the octave of middle C (MIDI 60 .. 71)
    } cases[] = {
        {"C major", 0, 0, {"C5", "Db5", "D5", "Eb5", "E5", "F5", "F#5", "G5", "G#5", "A5", "Bb5", "B5"}},
        // The table writes B sharp for C in four sharps; the letter belongs to the octave below.
        {"four sharps", kSharps, 4, {"B#4", "C#5", "D5", "D#5", "E5", "F5", "F#5", "G5", "G#5", "A5", "A#5", "B5"}},
        // ... and C flat for B in two flats; that letter belongs to the octave above.
        {"two flats", kFlats, 2, {"C5", "Db5", "D5", "Eb5", "E5", "F5", "F#5", "G5", "Ab5", "A5", "Bb5", "Cb6"}},
        {"seven flats",
         kFlats,
         7,
         {"Dbb5", "Db5", "Ebb5", "Eb5", "Fb5", "F5", "Gb5", "G5", "Ab5", "Bbb5", "Bb5", "Cb6"}},
        {"six sharps", kSharps, 6, {"B#4", "C#5", "C##5", "D#5", "E5", "E#5", "F#5", "G5", "G#5", "A5", "A#5", "B5"}},
        // A kind that is neither sharps nor flats, and counts beyond the table, keep to the table's columns.
        {"unknown kind", 8, 3, {"C5", "Db5", "D5", "Eb5", "E5", "F5", "F#5", "G5", "G#5", "A5", "Bb5", "B5"}},
        {"nine sharps",
         kSharps,
         9,
         {"B#4", "C#5", "D5", "D#5", "E5", "E#5", "F#5", "F##5", "G#5", "G##5", "A#5", "B5"}},
    };
    for (const Case& c : cases)
        for (int pc = 0; pc < 12; ++pc)
            EXPECT_EQ(Spell(60 + pc, c.kind, c.count), c.spelt[pc]) << c.key << ", pitch class " << pc;
}

TEST(Midi2ScoreTest, TheSpeltLetterAlwaysSoundsThePitch) {
    constexpr int kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
    auto alteration = [](int code) {
        return code == 128 ? 1 : code == 192 ? 2 : code == 32 ? -1 : code == 48 ? -2 : 0;
    };
    for (unsigned char kind : {static_cast<unsigned char>(0), kFlats, kSharps})
        for (int count = 0; count <= 7; ++count)
            for (int pitch : {-13, -1, 0, 11, 12, 59, 60, 71, 72, 127}) {
                int octave = 0;
                int step = 0;
                int accidental = 0;
                CMidi2Score::GetMusicPitch(pitch, kind, count, octave, step, accidental);
                EXPECT_EQ(12 * octave + kSemitones[step] + alteration(accidental), pitch)
                    << "kind " << int(kind) << " count " << count << " pitch " << pitch;
            }
}

} // namespace
} // namespace midi2_score_test
} // namespace nv
