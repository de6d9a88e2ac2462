// The typed MIDI links of the score objects: each is the object's one partner link, read as the MIDI class that the
// object converts into.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"

#include <algorithm>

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

void CNoteBaseChunk::RecalculateMidi() {
    CMidiNote* midi = GetCorrespondingMidiNote();
    CMidiMeasure* measure = midi ? midi->GetMeasure() : nullptr;
    if (!measure)
        return;
    measure->MarkForRecalculation(true);
    measure->RecalculateAll(true);
}

void CNoteBaseChunk::RemoveMidiNote() {
    CMidiNote* midi = GetCorrespondingMidiNote();
    if (!midi)
        return;
    SetCorrespondingMidiNote(nullptr);
    if (CMidiMeasure* measure = midi->GetMeasure())
        midi->RemoveSelfFromMeasure(measure, true);
    else
        delete midi;
}

void CNoteBaseChunk::ConvertToMidi() {
    CDurationChunk* stem = GetParent();
    CMeasure* measure = stem ? stem->GetParentMeasure() : nullptr;
    if (CMidiMeasure* midi = measure ? measure->GetCorrespondingMidiMeasure() : nullptr)
        CScore2Midi::ConvertNote(this, midi, GetCorrespondingMidiNote());
}

void CNoteBaseChunk::PlaySelf() const {
    const CMidiNote* midi = GetCorrespondingMidiNote();
    if (!midi)
        return;
    if (IMidiPlaybackHook* hook = GetMidiPlaybackHook())
        hook->PlayNote(midi->GetPitch(), midi->GetDuration() / 2, midi->GetInstrument(), false);
}

CMidi* CScore::GetCorrespondingMidi() const {
    return dynamic_cast<CMidi*>(GetCorrespondingMidiObject());
}

void CScore::CreateCorrespondingMidi(CMidi* midi, bool link) {
    if (midi && GetCorrespondingMidiObject() == midi)
        return;
    // The model links both ways itself; linking first would make it take the score as bound already and skip
    // the rebuild.
    if (midi) {
        midi->SetNewCorrespondingScore(this);
    } else if (link) {
        // Both sides go, so that the model keeps no pointer to a score that may go first.
        if (CMidi* old = GetCorrespondingMidi())
            old->SetNewCorrespondingScore(nullptr);
        SetCorrespondingMidiObject(nullptr);
    }
}

void CScore::SetupGeneralVolume(CMidi* midi) {
    if (!midi)
        return;
    for (int channel = 0; channel < kChannels; ++channel) {
        midi->SetLVol(m_LeftVolumes[channel], channel);
        midi->SetRVol(m_RightVolumes[channel], channel);
    }
}

IControlChange::~IControlChange() {
    for (CMidiControlEvent* control : m_MidiControls)
        control->SetScoreControlLink(nullptr, -1);
}

void IControlChange::AddCorrespondingMidiControl(CMidiControlEvent* control, int index) {
    if (!control)
        return;
    if (std::find(m_MidiControls.begin(), m_MidiControls.end(), control) == m_MidiControls.end()) {
        // A control belongs to one symbol: another symbol's list lets it go first.
        if (IControlChange* old = control->GetCorrespondingScoreControl(); old && old != this)
            old->RemoveCorrespondingMidiControl(control);
        m_MidiControls.push_back(control);
    }
    control->SetScoreControlLink(this, index);
}

void IControlChange::RemoveCorrespondingMidiControl(CMidiControlEvent* control) {
    const auto it = std::find(m_MidiControls.begin(), m_MidiControls.end(), control);
    if (it == m_MidiControls.end())
        return;
    m_MidiControls.erase(it);
    control->SetScoreControlLink(nullptr, -1);
}

} // namespace nv
