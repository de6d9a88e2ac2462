// The conversion of a score into its MIDI model. So far its tempo arithmetic: a tempo mark counts beats of its note
// value, the MIDI model counts quarter notes.
#pragma once

#include "Source/Score/DurationChunk.h"

namespace nv {

class CScore2Midi {
public:
    // Beats per minute of a quarter note for count beats of the note value with dots (a dotted quarter at 60 is
    // 90).
    static int GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int count);
    // The other way: beats of the note value with dots for bpm quarters a minute.
    static int GetScoreTempoFromBPM(int bpm, ENF_DURATION noteValue, int dots);
};

} // namespace nv
