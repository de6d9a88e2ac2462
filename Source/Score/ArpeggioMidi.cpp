// The MIDI side of an arpeggio: the MIDI arpeggio it owns holds the MIDI notes of the notes the sign covers.
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiOrnamentGroups.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

namespace nv {

CMidiArpeggio* CArpeggioChunk::GetCorrespondingMidiArpeggio() const {
    // The base class keeps the MIDI partner as a general object, so the cast answers null both
    // when there is none and when the partner is of another kind.
    return dynamic_cast<CMidiArpeggio*>(GetCorrespondingMidiObject());
}

void CArpeggioChunk::SetCorrespondingMidiArpeggio(CMidiArpeggio* midi) {
    SetCorrespondingMidiObject(midi);
}

void CArpeggioChunk::DeleteCorrespondingMidiArpeggio() {
    if (CMidiArpeggio* midi = GetCorrespondingMidiArpeggio()) {
        // Marking needs the object alive, and unlinking it before the delete keeps the chunk from
        // pointing at a deleted object.
        midi->MarkAllForRecalculation();
        DetachCorrespondingMidiObject();
        delete midi;
    }
}

void CArpeggioChunk::CreateCorrespondingMidi() {
    // An arpeggio that already has its MIDI object keeps it, so a repeated call only refreshes the
    // notes.
    if (!GetCorrespondingMidiArpeggio())
        SetCorrespondingMidiArpeggio(new CMidiArpeggio(0xFFFFFFFFu));
    ReassociateMidi();
}

void CArpeggioChunk::ReassociateMidi() {
    CMidiArpeggio* midi = GetCorrespondingMidiArpeggio();
    if (!midi)
        return;
    // Emptied first, because notes covered earlier may no longer be. Without an event the group
    // stays empty.
    midi->RemoveAllNotes();
    if (m_pVerticalEvent)
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
            auto* stem = dynamic_cast<CStemChunk*>(m_pVerticalEvent->GetStem(slot));
            if (!stem)
                continue;
            for (CNoteBaseChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note)) {
                auto* chunk = dynamic_cast<CNoteChunk*>(note);
                // A covered note without a MIDI note is passed over.
                CMidiNote* partner = chunk && chunk->IsInArpeggio() ? chunk->GetCorrespondingMidiNote() : nullptr;
                if (partner)
                    midi->InsertNote(partner);
            }
        }
    midi->MarkAllForRecalculation();
}

} // namespace nv
