// The typed MIDI links of the score objects: each is the object's one partner link, read as the MIDI class that the
// object converts into.
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"

namespace nv {

CMidiMeasure* CMeasure::GetCorrespondingMidiMeasure() const {
    return dynamic_cast<CMidiMeasure*>(GetCorrespondingMidiObject());
}

void CMeasure::SetCorrespondingMidiMeasure(CMidiMeasure* midi) {
    SetCorrespondingMidiObject(midi);
}

CMidiSystem* CSystem::GetCorrespondingMidiSystem() const {
    return dynamic_cast<CMidiSystem*>(GetCorrespondingMidiObject());
}

void CSystem::SetCorrespondingMidiSystem(CMidiSystem* midi) {
    SetCorrespondingMidiObject(midi);
}

void CSystem::SetupLockToTimeSignatureInMIDI() {
    if (CMidiSystem* midi = GetCorrespondingMidiSystem())
        midi->SetLockToTimeSignature(LockToTimeSignature());
}

CMidiTrack* CStaff::GetCorrespondingMidiTrack() const {
    return dynamic_cast<CMidiTrack*>(GetCorrespondingMidiObject());
}

void CStaff::SetCorrespondingMidiTrack(CMidiTrack* midi) {
    SetCorrespondingMidiObject(midi);
}

CMidiPart* CPart::GetCorrespondingMidiPart() const {
    return dynamic_cast<CMidiPart*>(GetCorrespondingMidiObject());
}

void CPart::SetCorrespondingMidiPart(CMidiPart* midi) {
    SetCorrespondingMidiObject(midi);
}

CMidiNote* CNoteBaseChunk::GetCorrespondingMidiNote() const {
    return dynamic_cast<CMidiNote*>(GetCorrespondingMidiObject());
}

void CNoteBaseChunk::SetCorrespondingMidiNote(CMidiNote* midi) {
    SetCorrespondingMidiObject(midi);
}

} // namespace nv
