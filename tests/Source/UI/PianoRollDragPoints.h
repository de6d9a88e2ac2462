// Where a walk-through's mouse presses and releases to drag a note of the piano roll: the middle of the note's bar
// and the same place some ticks later and some semitones up, in the roll's client coordinates.
#pragma once

#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"

namespace nvtest {

struct CRollDragPoints {
    nv::CPoint middle;
    nv::CPoint target;
};

inline CRollDragPoints RollDragPoints(nv::CMidiPianoRoll* roll, const nv::CMidiNote* note, long later, int up) {
    using nv::CMidiPianoRoll;
    const long start = note->GetAbsDisplayTime();
    const int pitch = note->GetPitch();
    const long middle = start + note->GetTotalDuration(nv::MidiTimeDisplay) / 2;
    // Half a line's height below the top of the pitch's line: the middle of the line.
    return {
        roll->LogicToScreen(nv::CPoint(static_cast<int>(middle), CMidiPianoRoll::GetLogicYPosForPitch(pitch) + 128)),
        roll->LogicToScreen(
            nv::CPoint(static_cast<int>(middle + later), CMidiPianoRoll::GetLogicYPosForPitch(pitch + up) + 128))};
}

} // namespace nvtest
