// The model, its parts and their tracks each hold the playback styles in force: a style added to the model goes to
// every part and every ordinary track, each holding one reference.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"

namespace nv {

void CMidi::AddStyle(CMidiStyle* style) {
    if (!style)
        return;
    m_Styles.AddStyle(style);
    for (int i = 0; i < GetNumParts(); ++i)
        GetPart(i)->AddStyle(style);
}

void CMidi::RemoveStyle(MidiGroupType type) {
    for (int i = 0; i < GetNumParts(); ++i)
        GetPart(i)->RemoveStyle(type);
    m_Styles.RemoveStyle(type);
}

void CMidi::OnStyleChanged() {
    for (int i = 0; i < GetNumParts(); ++i)
        GetPart(i)->OnStyleChanged();
}

void CMidiPart::AddStyle(CMidiStyle* style) {
    if (!style)
        return;
    m_Styles.AddStyle(style);
    for (CMidiTrack* track : m_Tracks)
        track->AddStyle(style);
}

void CMidiPart::RemoveStyle(MidiGroupType type) {
    for (CMidiTrack* track : m_Tracks)
        track->RemoveStyle(type);
    m_Styles.RemoveStyle(type);
}

void CMidiPart::OnStyleChanged() {
    for (CMidiTrack* track : m_Tracks)
        track->OnStyleChanged();
}

void CMidiTrack::AddStyle(CMidiStyle* style) {
    if (!style || IsTempoTrack() || IsAutoDrums())
        return;
    m_Styles.AddStyle(style);
    OnStyleChanged();
}

void CMidiTrack::RemoveStyle(MidiGroupType type) {
    if (IsTempoTrack() || IsAutoDrums() || !m_Styles.GetStyle(type))
        return;
    m_Styles.RemoveStyle(type);
    OnStyleChanged();
}

void CMidiTrack::OnStyleChanged() {
    if (IsTempoTrack() || IsAutoDrums())
        return;
    for (CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        measure->MarkForRecalculation(false);
    RecalculateAll(true);
}

} // namespace nv
