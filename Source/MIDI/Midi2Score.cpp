#include "Source/MIDI/Midi2Score.h"

#include <algorithm>

namespace nv {

namespace {

CTS2BDTimeSignatureData FilledBeamDivisionTable() {
    CTS2BDTimeSignatureData table;
    table.init_ts2bd();
    return table;
}

constexpr int kSemitonesOfStep[7] = {0, 2, 4, 5, 7, 9, 11};
// Accidental index 0..4 (double flat .. double sharp) to the score's accidental codes.
constexpr int kAccidentalCodes[5] = {48, 32, 0, 128, 192};
constexpr unsigned char kFlatKey = 32;
constexpr unsigned char kSharpKey = 128;

// "C", "Db", "Ebb", "F#", "C##" ... as a spelling.
constexpr CMidi2Score::MusicNote N(const char* name) {
    constexpr char kLetters[] = "CDEFGAB";
    int step = 0;
    while (kLetters[step] != name[0])
        ++step;
    int accidental = 2;
    for (const char* c = name + 1; *c; ++c)
        accidental += *c == '#' ? 1 : -1;
    return {step, accidental};
}

} // namespace

// Filled at start-up rather than by the document, so that beaming never reads an empty table.
CTS2BDTimeSignatureData CMidi2Score::TimeSignature2BeamDivision = FilledBeamDivisionTable();

// clang-format off
const CMidi2Score::MusicNote CMidi2Score::Midi2MusicNote[kPitchClasses][kKeyColumns] = {
    //  7b        6b        5b        4b        3b        2b        1b        0         1#        2#        3#        4#        5#        6#        7#
    {N("Dbb"), N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("B#"),  N("C"),   N("B#"),  N("B#")},
    {N("Db"),  N("Db"),  N("Db"),  N("Db"),  N("Db"),  N("Db"),  N("C#"),  N("Db"),  N("C#"),  N("C#"),  N("C#"),  N("C#"),  N("C#"),  N("C#"),  N("C#")},
    {N("Ebb"), N("D"),   N("Ebb"), N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("C##"), N("D")},
    {N("Eb"),  N("Eb"),  N("Eb"),  N("Eb"),  N("Eb"),  N("Eb"),  N("Eb"),  N("Eb"),  N("D#"),  N("Eb"),  N("D#"),  N("D#"),  N("D#"),  N("D#"),  N("D#")},
    {N("Fb"),  N("Fb"),  N("Fb"),  N("E"),   N("Fb"),  N("E"),   N("E"),   N("E"),   N("E"),   N("E"),   N("E"),   N("E"),   N("E"),   N("E"),   N("E")},
    {N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("E#"),  N("F"),   N("E#"),  N("E#"),  N("E#")},
    {N("Gb"),  N("Gb"),  N("Gb"),  N("Gb"),  N("Gb"),  N("F#"),  N("Gb"),  N("F#"),  N("F#"),  N("F#"),  N("F#"),  N("F#"),  N("F#"),  N("F#"),  N("F#")},
    {N("G"),   N("Abb"), N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("F##"), N("G"),   N("F##")},
    {N("Ab"),  N("Ab"),  N("Ab"),  N("Ab"),  N("Ab"),  N("Ab"),  N("Ab"),  N("G#"),  N("Ab"),  N("G#"),  N("G#"),  N("G#"),  N("G#"),  N("G#"),  N("G#")},
    {N("Bbb"), N("Bbb"), N("A"),   N("Bbb"), N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("G##")},
    {N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("A#"),  N("Bb"),  N("A#"),  N("A#"),  N("A#"),  N("A#")},
    {N("Cb"),  N("Cb"),  N("Cb"),  N("Cb"),  N("B"),   N("Cb"),  N("B"),   N("B"),   N("B"),   N("B"),   N("B"),   N("B"),   N("B"),   N("B"),   N("B")},
};
// clang-format on

int CMidi2Score::TimeSig2BeamDiv(int numerator, int denominator) {
    return TimeSignature2BeamDivision.TimeSig2BeamDiv(numerator, denominator);
}

void CMidi2Score::GetMusicPitch(int pitch, unsigned char keyKind, int keyCount, int& octave, int& step,
                                int& accidental) {
    const int count = std::clamp(keyCount, 0, 7);
    int column = kNoKeyColumn;
    if (keyKind == kSharpKey)
        column = kNoKeyColumn + count;
    else if (keyKind == kFlatKey)
        column = kNoKeyColumn - count;
    // Rounding towards minus infinity keeps pitches below 0 (an ottava can shift a written pitch there) in the
    // right class and octave.
    const int pitchClass = ((pitch % kPitchClasses) + kPitchClasses) % kPitchClasses;
    const MusicNote& note = Midi2MusicNote[pitchClass][column];
    step = note.step;
    accidental = kAccidentalCodes[note.accidental];
    // The octave of the written letter: the sounding pitch less the letter's semitone and alteration, which is
    // a whole number of octaves. Counting it from the MIDI pitch alone would write B# and Cb an octave off.
    const int base = pitch - kSemitonesOfStep[step] - (note.accidental - 2);
    octave = base >= 0 ? base / kPitchClasses : -((-base + kPitchClasses - 1) / kPitchClasses);
}

} // namespace nv
