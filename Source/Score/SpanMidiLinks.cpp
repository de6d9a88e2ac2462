/*
 * Feeds score notes into the MIDI group linked to a spanning symbol, and takes them out again.
 * Event calls fan out to chunks and chunk calls to notes, each level skipping null arguments, so
 * callers can pass a group or member that does not exist. Marking happens at chunk level, after
 * the notes have changed. The functions keep no state of their own: they follow the links held by
 * symbols, notes and measures at the time of the call.
 */
#include "Source/Score/SpanMidiLinks.h"

#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiNoteGroup.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <vector>

namespace nv {
namespace spanmidi {

namespace {

CMidiMeasure* MidiMeasureOfSpanMember(const CDurationChunk* chunk) {
    CMeasure* measure = chunk ? chunk->GetParentMeasure() : nullptr;
    return measure ? measure->GetCorrespondingMidiMeasure() : nullptr;
}

void MarkMemberMeasure(CMidiNoteGroup* group, const CDurationChunk* chunk) {
    if (CMidiMeasure* measure = MidiMeasureOfSpanMember(chunk))
        group->MarkMeasureForRecalculation(measure);
}

} // namespace

CMidiNoteGroup* GroupOf(const CScoreSyncObject* symbol) {
    // The cast also yields null when the linked MIDI object is of another kind.
    return symbol ? dynamic_cast<CMidiNoteGroup*>(symbol->GetCorrespondingMidiObject()) : nullptr;
}

// Marks no measure itself; a note without a MIDI note is skipped.
void TakeNote(CMidiNoteGroup* group, const CNoteBaseChunk* note) {
    if (group && note)
        if (CMidiNote* midi = note->GetCorrespondingMidiNote())
            group->InsertNote(midi);
}

void DropNote(CMidiNoteGroup* group, const CNoteBaseChunk* note) {
    if (group && note)
        if (CMidiNote* midi = note->GetCorrespondingMidiNote())
            group->RemoveNote(midi);
}

void TakeChunkNotes(CMidiNoteGroup* group, const CDurationChunk* chunk) {
    if (!group || !chunk)
        return;
    for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note))
        TakeNote(group, note);
    // Once per chunk: three notes give up to three insertions but one mark, and a chunk without
    // notes is still marked.
    MarkMemberMeasure(group, chunk);
}

// Call it while the chunk still has its parent measure and its notes their MIDI notes; both links
// are read here.
void DropChunkNotes(CMidiNoteGroup* group, const CDurationChunk* chunk) {
    if (!group || !chunk)
        return;
    for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note))
        DropNote(group, note);
    MarkMemberMeasure(group, chunk);
}

void TakeEventNotes(CMidiNoteGroup* group, const CVerticalEventChunk* event) {
    if (group && event)
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
            TakeChunkNotes(group, event->GetStem(slot));
}

void DropEventNotes(CMidiNoteGroup* group, const CVerticalEventChunk* event) {
    if (group && event)
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
            DropChunkNotes(group, event->GetStem(slot));
}

void RepitchChunkNotes(const CDurationChunk* chunk) {
    if (!chunk)
        return;
    for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note))
        if (CMidiNote* midi = note->GetCorrespondingMidiNote())
            CScore2Midi::ConvertNotePitch(midi);
    if (CMidiMeasure* measure = MidiMeasureOfSpanMember(chunk))
        measure->MarkForRecalculation(true);
}

void Refresh(CLongChunkData* symbol) {
    if (CMidiNoteGroup* group = GroupOf(symbol))
        group->MarkAllForRecalculation();
    // Runs even when the symbol has no group.
    if (symbol)
        symbol->RecalculateAllMidi();
}

bool MarkGroupMeasures(const CScoreSyncObject* symbol) {
    CMidiNoteGroup* group = GroupOf(symbol);
    if (!group)
        return false;
    // Iterates over a copy, so marking cannot disturb the loop.
    const std::vector<CMidiMeasure*> measures = group->GetMeasures();
    for (CMidiMeasure* measure : measures)
        measure->MarkForRecalculation(true);
    return true;
}

void DeleteGroup(CScoreSyncObject* symbol) {
    if (CMidiNoteGroup* group = GroupOf(symbol)) {
        // Unlinked first, so the symbol never points to a deleted group.
        symbol->DetachCorrespondingMidiObject();
        delete group;
    }
}

} // namespace spanmidi
} // namespace nv
