// Notation written again from edited MIDI: the ties that a re-converted measure's tied chains need.
#include "Source/MIDI/Midi2Score.h"

#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"

namespace nv {

void CMidi2Score::TieNotes(CMidiMeasure* midiMeasure, CScoreOperator* op, PendingTies& pending) {
    if (!midiMeasure || !op)
        return;
    for (CMidiTrackEvent* event : midiMeasure->GetEvents()) {
        if (!event)
            return;
        if (event->GetEventType() != CMidiTrackEvent::MidiNote)
            continue;
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (!note)
            return;
        // A piece whose chain goes on is tied to the next piece once both are written; a piece written after its
        // predecessor's measure (which then has no last score note here) is tied from it.
        if (CMidiNote* next = note->GetNextTiedNote();
            next && next->GetPrevTiedNote() == note && note->GetLastScoreNote())
            pending.emplace_back(note, next);
        else if (CMidiNote* previous = note->GetPrevTiedNote(); previous && previous->GetNextTiedNote() == note &&
                                                                note->GetFirstScoreNote() &&
                                                                !previous->GetLastScoreNote())
            pending.emplace_back(previous, note);
    }
}

} // namespace nv
