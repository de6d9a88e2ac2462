// The typed MIDI links of the score objects: each is the object's one partner link, read as the MIDI class that the
// object converts into.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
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
#include "Source/Score/TempoChunks.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>

namespace nv {

// Most getters narrow the object's single partner pointer with dynamic_cast, so an empty link and
// a partner of another class both come out as null, and their setters pass straight to
// SetCorrespondingMidiObject. On top of these links a note recalculates, removes, converts or
// plays its MIDI note, and a score attaches to or leaves a MIDI model. Controller symbols work
// differently: IControlChange keeps a list of controls, and each listed control holds a link back
// to the symbol with an index. The list functions change both sides together, so the list should
// be altered only through them.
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

// Pushes the setting one way, from score to MIDI, and does nothing while no MIDI system is linked.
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

// Works on the whole MIDI measure that holds the note, not on the note alone. A note without a
// MIDI partner, or whose partner is in no measure, changes nothing.
void CNoteBaseChunk::RecalculateMidi() {
    CMidiNote* midi = GetCorrespondingMidiNote();
    CMidiMeasure* measure = midi ? midi->GetMeasure() : nullptr;
    if (!measure)
        return;
    // The mark comes first, so that it is already set when RecalculateAll runs.
    measure->MarkForRecalculation(true);
    measure->RecalculateAll(true);
}

void CNoteBaseChunk::RemoveMidiNote() {
    CMidiNote* midi = GetCorrespondingMidiNote();
    if (!midi)
        return;
    // The link is cleared while the local pointer still holds the MIDI note, so this object is not
    // left pointing at a note that is about to go.
    SetCorrespondingMidiNote(nullptr);
    // A note in a measure has to leave through that measure; one that is in none is deleted
    // directly.
    if (CMidiMeasure* measure = midi->GetMeasure())
        midi->RemoveSelfFromMeasure(measure, true);
    else
        delete midi;
}

// Climbs from the note to its stem, the stem's measure and that measure's MIDI partner; a gap
// anywhere on the way ends the call without converting. The present MIDI note, which may be null,
// is handed to ConvertNote as well.
void CNoteBaseChunk::ConvertToMidi() {
    CDurationChunk* stem = GetParent();
    CMeasure* measure = stem ? stem->GetParentMeasure() : nullptr;
    if (CMidiMeasure* midi = measure ? measure->GetCorrespondingMidiMeasure() : nullptr)
        CScore2Midi::ConvertNote(this, midi, GetCorrespondingMidiNote());
}

// Pitch, length and instrument come from the MIDI note, so a note that has not been converted
// makes no sound.
void CNoteBaseChunk::PlaySelf() const {
    const CMidiNote* midi = GetCorrespondingMidiNote();
    if (!midi)
        return;
    // Half the stored duration is played: a note of 480 is sent as 240.
    if (IMidiPlaybackHook* hook = GetMidiPlaybackHook())
        hook->PlayNote(midi->GetPitch(), midi->GetDuration() / 2, midi->GetInstrument(), false);
}

CMidiLyricText* CVerticalEventChunk::GetCorrespondingMidiLyric() const {
    return dynamic_cast<CMidiLyricText*>(GetCorrespondingMidiObject());
}

void CVerticalEventChunk::SetCorrespondingMidiLyric(CMidiLyricText* lyric) {
    SetCorrespondingMidiObject(lyric);
}

CMidiTrackEvent* CMidiChunk::GetCorrespondingMidiEvent() const {
    return dynamic_cast<CMidiTrackEvent*>(GetCorrespondingMidiObject());
}

CMidiChannelPressure* CChanPressureChunk::GetCorrespondingMidiChanPressure() const {
    return dynamic_cast<CMidiChannelPressure*>(GetCorrespondingMidiObject());
}

void CChanPressureChunk::SetCorrespondingMidiChanPressure(CMidiChannelPressure* event) {
    SetCorrespondingMidiObject(event);
}

CMidiKeyPressure* CKeyPressureChunk::GetCorrespondingMidiKeyPressure() const {
    return dynamic_cast<CMidiKeyPressure*>(GetCorrespondingMidiObject());
}

void CKeyPressureChunk::SetCorrespondingMidiKeyPressure(CMidiKeyPressure* event) {
    SetCorrespondingMidiObject(event);
}

// Reads the front of the control list instead of the partner link; an empty list gives null.
CMidiControlEvent* CControlEvChunk::GetCorrespondingMidiControlEv() const {
    const std::vector<CMidiControlEvent*>& controls = GetCorrespondingMidiControls();
    return controls.empty() ? nullptr : controls.front();
}

void CControlEvChunk::SetCorrespondingMidiControlEv(CMidiControlEvent* event) {
    SetFirstMidiControl(event);
}

CMidiPitchBend* CPitchBendChunk::GetCorrespondingMidiPitchBend() const {
    return dynamic_cast<CMidiPitchBend*>(GetCorrespondingMidiObject());
}

void CPitchBendChunk::SetCorrespondingMidiPitchBend(CMidiPitchBend* event) {
    SetCorrespondingMidiObject(event);
}

CMidiProgramChange* CProgramChangeChunk::GetCorrespondingMidiProgramChange() const {
    return dynamic_cast<CMidiProgramChange*>(GetCorrespondingMidiObject());
}

void CProgramChangeChunk::SetCorrespondingMidiProgramChange(CMidiProgramChange* event) {
    SetCorrespondingMidiObject(event);
}

CMidiMetaEvent* CMetaEvChunk::GetCorrespondingMidiMetaEv() const {
    return dynamic_cast<CMidiMetaEvent*>(GetCorrespondingMidiObject());
}

void CMetaEvChunk::SetCorrespondingMidiMetaEv(CMidiMetaEvent* event) {
    SetCorrespondingMidiObject(event);
}

CMidiSysExEvent* CSysExEvChunk::GetCorrespondingMidiSysEx() const {
    return dynamic_cast<CMidiSysExEvent*>(GetCorrespondingMidiObject());
}

void CSysExEvChunk::SetCorrespondingMidiSysEx(CMidiSysExEvent* event) {
    SetCorrespondingMidiObject(event);
}

CMidiTempo* CTempoMarkChunk::GetCorrespondingMidiTempo() const {
    return dynamic_cast<CMidiTempo*>(GetCorrespondingMidiObject());
}

void CTempoMarkChunk::SetCorrespondingMidiTempo(CMidiTempo* tempo) {
    SetCorrespondingMidiObject(tempo);
}

CMidiTempo* CTempoRubatoChunk::GetCorrespondingMidiTempo() const {
    return dynamic_cast<CMidiTempo*>(GetCorrespondingMidiObject());
}

void CTempoRubatoChunk::SetCorrespondingMidiTempo(CMidiTempo* tempo) {
    SetCorrespondingMidiObject(tempo);
}

CMidiTempo* CTempoSymbolChunk::GetCorrespondingMidiTempo() const {
    return dynamic_cast<CMidiTempo*>(GetCorrespondingMidiObject());
}

void CTempoSymbolChunk::SetCorrespondingMidiTempo(CMidiTempo* tempo) {
    SetCorrespondingMidiObject(tempo);
}

CMidi* CScore::GetCorrespondingMidi() const {
    return dynamic_cast<CMidi*>(GetCorrespondingMidiObject());
}

// A given model is attached whatever link says. With a null model, link decides: true detaches the
// present one, false leaves everything as it is.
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
        // Also covers a partner that is not a CMidi, for which the cast above gave null.
        SetCorrespondingMidiObject(nullptr);
    }
}

// Takes the model as a parameter, so it need not be linked yet. SaveContents writes a linked
// model's volumes in place of the score's, so values not copied here would be missing from the
// next saved file.
void CScore::SetupGeneralVolume(CMidi* midi) {
    if (!midi)
        return;
    for (int channel = 0; channel < kChannels; ++channel) {
        midi->SetLVol(m_LeftVolumes[channel], channel);
        midi->SetRVol(m_RightVolumes[channel], channel);
    }
}

IControlChange::~IControlChange() {
    // Only the back links are cleared; the controls are not deleted. Calling
    // RemoveCorrespondingMidiControl here would erase from the list while the loop walks it.
    for (CMidiControlEvent* control : m_MidiControls)
        control->SetScoreControlLink(nullptr, -1);
}

// Adding a listed control again makes no second entry but still updates its index: added with 0
// and then with 2, it stands once, with index 2. The index is stored in the control and does not
// set its place in the list.
void IControlChange::AddCorrespondingMidiControl(CMidiControlEvent* control, int index) {
    if (!control)
        return;
    if (std::find(m_MidiControls.begin(), m_MidiControls.end(), control) == m_MidiControls.end()) {
        // A control belongs to one symbol: another symbol's list lets it go first.
        if (IControlChange* old = control->GetCorrespondingScoreControl(); old && old != this)
            old->RemoveCorrespondingMidiControl(control);
        m_MidiControls.push_back(control);
    }
    // Must follow the removal from the old symbol, which resets the control's link to null and -1
    // and would otherwise wipe this one.
    control->SetScoreControlLink(this, index);
}

// Replaces the front control and keeps the others in order. With A, B, C listed, setting C drops
// A, finds C already present and moves it forward, leaving C, B. Setting null only drops A, so B
// becomes the first.
void IControlChange::SetFirstMidiControl(CMidiControlEvent* control) {
    CMidiControlEvent* first = m_MidiControls.empty() ? nullptr : m_MidiControls.front();
    if (first == control && control) {
        control->SetScoreControlLink(this, 0);
        return;
    }
    if (first)
        RemoveCorrespondingMidiControl(first);
    if (!control)
        return;
    AddCorrespondingMidiControl(control, 0);
    // Added last (or already further down the list): it moves to the front.
    const auto it = std::find(m_MidiControls.begin(), m_MidiControls.end(), control);
    // The search cannot fail here, since the control was just added or was already listed; it + 1
    // relies on that.
    std::rotate(m_MidiControls.begin(), it, it + 1);
}

// A control that is not on this list is left alone, so its link to another symbol survives.
void IControlChange::RemoveCorrespondingMidiControl(CMidiControlEvent* control) {
    const auto it = std::find(m_MidiControls.begin(), m_MidiControls.end(), control);
    if (it == m_MidiControls.end())
        return;
    m_MidiControls.erase(it);
    control->SetScoreControlLink(nullptr, -1);
}

} // namespace nv
