// The notes of one vertical event grouped by the MIDI pitch they sound: one entity per pitch, holding its notes.
// Measures build one list per event; lists of two staves can be linked to each other.
#pragma once

#include <list>

namespace nv {

class CNoteBaseChunk;

struct MidiPitchesListEntity {
    std::list<CNoteBaseChunk*> notes; // not owned
    int midiPitch = 0;

    // Stable: the shortest value first (a larger duration code), and for equal values fewer dots first.
    void SortNotesByDuration();
};

struct MidiPitchesList {
    MidiPitchesList* linked = nullptr; // not owned
    std::list<MidiPitchesListEntity> entities;

    // The note joins the first entity of the pitch it sounds (GetMidiPitch(false)), or a new one at the end.
    void Add(CNoteBaseChunk* note);
    // Every entity's notes by duration, then the entities (stable) by rising pitch.
    void Sort();
    // The two lists point at each other.
    void Link(MidiPitchesList* other);
};

} // namespace nv
