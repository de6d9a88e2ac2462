// The automatic drum track: a track of one part that plays the score's drum patterns, bar by bar, made, refilled
// and dropped by the model as the score's pattern list and drum-track part change.
#include "Source/MIDI/DrumPatternList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Score.h"

#include <vector>

namespace nv {

void CMidiTrack::UpdateDrumTrack(CMidiSystem* system) {
    if (!system || !m_pPart || m_pPart->GetAutoDrumTrack() != this)
        return;
    CMidi* midi = m_pPart->GetMidi();
    CScore* score = midi ? midi->GetCorrespondingScore() : nullptr;
    CMidiMeasure* measure = system->GetMeasureByTrack(this);
    const int first = m_pPart->FindSystem(system);
    if (!score || !measure || first < 0)
        return;
    CDrumPatternList& patterns = score->GetDrumPatternList();
    patterns.SetEnumerationAtMeasure(static_cast<uint32_t>(first));
    CDrumData* use = nullptr;
    patterns.GetNext(use);
    // Each use covers a range of bars; the measures after the last use keep what they hold.
    for (int bar = first; measure && use; measure = measure->GetNextMeasure(), ++bar) {
        measure->UpdateDrumTrack(use);
        if (static_cast<uint32_t>(bar) >= use->GetLastMeasure())
            patterns.GetNext(use);
    }
    // A refilled measure starts empty: the track's end goes back behind its last bar.
    UpdateEOTFromScore();
}

CMidiTrack* CMidiPart::AddAutoDrumTrack() {
    if (m_pAutoDrumTrack) {
        m_pAutoDrumTrack->UpdateDrumTrack(GetFirstSystem());
        return m_pAutoDrumTrack;
    }
    auto* track = new CMidiTrack(m_pMidi ? m_pMidi->GenID() : 0, this, false);
    // Known as the drum track before it joins, so that it takes none of the part's playback styles.
    m_pAutoDrumTrack = track;
    InsertTrack(GetNumTracks(false), track);
    track->SetName(CString::LoadString_(kTextAutomaticDrumTrack));
    track->SetSecondFlag(false);
    const std::vector<CMidiSystem*> systems = m_Systems;
    for (CMidiSystem* system : systems)
        track->AppendMeasure(new CMidiMeasure(m_pMidi ? m_pMidi->GenID() : 0), system);
    track->UpdateDrumTrack(GetFirstSystem());
    return track;
}

void CMidiPart::UpdateAutoDrumTrack() {
    if (m_pAutoDrumTrack)
        m_pAutoDrumTrack->UpdateDrumTrack(GetFirstSystem());
}

void CMidi::SetAutoDrumTrack(CMidiPart* part) {
    for (int i = 0; i < GetNumParts(); ++i) {
        CMidiPart* other = GetPart(i);
        if (other != part)
            if (CMidiTrack* drums = other->GetAutoDrumTrack())
                other->RemoveTrack(drums, true);
    }
    if (part)
        part->AddAutoDrumTrack();
}

void CMidi::UpdateAutoDrumTrack() {
    for (int i = 0; i < GetNumParts(); ++i)
        GetPart(i)->UpdateAutoDrumTrack();
}

} // namespace nv
