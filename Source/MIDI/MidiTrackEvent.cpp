#include "Source/MIDI/MidiTrackEvent.h"

#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"

namespace nv {

CMidiTrack* CMidiTrackEvent::GetTrack() const {
    return m_pMeasure ? m_pMeasure->GetTrack() : nullptr;
}

CMidi* CMidiTrackEvent::GetMidi() const {
    CMidiTrack* track = GetTrack();
    CMidiPart* part = track ? track->GetPart() : nullptr;
    return part ? part->GetMidi() : nullptr;
}

long CMidiTrackEvent::GetAbsTime() const {
    const CMidiSystem* system = m_pMeasure ? m_pMeasure->GetSystem() : nullptr;
    return m_nTime + (system ? system->GetStartTime() : 0);
}

long CMidiTrackEvent::GetAbsDisplayTime() const {
    if (!m_pMeasure)
        return 0;
    const CMidiSystem* system = m_pMeasure->GetSystem();
    return m_nDisplayTime + (system ? system->GetStartTime() : 0);
}

} // namespace nv
