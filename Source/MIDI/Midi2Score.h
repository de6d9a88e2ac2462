// The converter from MIDI to notation. So far its time-signature table, which automatic beaming reads, and the
// spelling of MIDI pitches in a key, which notes use when they take a MIDI pitch.
#pragma once

#include "Source/MIDI/TS2BDTimeSignatureData.h"

namespace nv {

class CMidi2Score {
public:
    // One spelling: a letter step (0 C ... 6 B) and an accidental index (0 double flat, 1 flat, 2 natural,
    // 3 sharp, 4 double sharp).
    struct MusicNote {
        int step;
        int accidental;
    };
    static constexpr int kPitchClasses = 12;
    // Keys from seven flats (column 0) through no accidentals (7) to seven sharps (14).
    static constexpr int kKeyColumns = 15;
    static constexpr int kNoKeyColumn = 7;

    // Beats per beam group, filled once for the whole program.
    static CTS2BDTimeSignatureData TimeSignature2BeamDivision;
    // How each pitch class is spelled in each key.
    static const MusicNote Midi2MusicNote[kPitchClasses][kKeyColumns];

    // The table's value for the time signature.
    static int TimeSig2BeamDiv(int numerator, int denominator);

    // Spells a MIDI pitch in a key given by its kind (32 flats, 128 sharps, anything else no key) and count:
    // the octave, the letter step and the accidental code (0 for a natural). The octave is that of the written
    // letter, so that B sharp and C flat land in the octave whose C they are counted from (B#3 sounds as C4).
    // A count outside 0..7 is held to that range.
    static void GetMusicPitch(int pitch, unsigned char keyKind, int keyCount, int& octave, int& step, int& accidental);
};

} // namespace nv
