/*
 * Gathers notes into one entity per pitch as they are added, then puts the finished groups in
 * order. Add searches all entities from the front, so it doesn't depend on the order Sort leaves.
 */
#include "Source/Score/MidiPitchesList.h"

#include "Source/Score/NoteChunk.h"

namespace nv {

void MidiPitchesListEntity::SortNotesByDuration() {
    // std::list::sort is stable.
    notes.sort([](const CNoteBaseChunk* a, const CNoteBaseChunk* b) {
        // Duration codes 4, 8, 4 with 1, 0, 0 dots come out as 8 undotted, 4 undotted, 4 dotted.
        if (a->GetDuration() != b->GetDuration())
            return a->GetDuration() > b->GetDuration();
        return a->GetDurationDots() < b->GetDurationDots();
    });
}

void MidiPitchesList::Add(CNoteBaseChunk* note) {
    if (!note)
        return;
    const int pitch = note->GetMidiPitch(false);
    for (MidiPitchesListEntity& entity : entities)
        if (entity.midiPitch == pitch) {
            entity.notes.push_back(note);
            return;
        }
    entities.push_back({{note}, pitch});
}

void MidiPitchesList::Sort() {
    for (MidiPitchesListEntity& entity : entities)
        entity.SortNotesByDuration();
    entities.sort(
        [](const MidiPitchesListEntity& a, const MidiPitchesListEntity& b) { return a.midiPitch < b.midiPitch; });
}

void MidiPitchesList::Link(MidiPitchesList* other) {
    linked = other;
    if (other)
        other->linked = this;
}

} // namespace nv
