// The MIDI side of a tempo span: the ticks its accelerando group ramps between.
#include "Source/MIDI/MidiArticulationGroups.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"

namespace nv {

namespace {

// Follows the links from event to measure to system to MIDI system and gives null as soon as one
// is missing. A non-null answer therefore also proves that event itself isn't null, which lets
// both callers test only the system before they use the event.
CMidiSystem* MidiSystemOfEvent(const CVerticalEventChunk* event) {
    CMeasure* measure = event ? event->GetParentMeasure() : nullptr;
    CSystem* system = measure ? measure->GetSystem() : nullptr;
    return system ? system->GetCorrespondingMidiSystem() : nullptr;
}

} // namespace

long CTempoChunkData::GetBeginMidiAbsTime() const {
    const CVerticalEventChunk* event = GetFirstVerticalEvent();
    CMidiSystem* system = MidiSystemOfEvent(event);
    if (!system)
        return 0;
    // The event's time counts within its system, so the system's start is added: a start of 1000
    // and an offset of 480 give 1480.
    return system->GetStartTime() + system->GetMidiOffset(static_cast<unsigned>(event->GetTimePos()));
}

long CTempoChunkData::GetEndMidiAbsTime() const {
    const CVerticalEventChunk* event = GetLastVerticalEvent();
    CMidiSystem* system = MidiSystemOfEvent(event);
    if (!system)
        return 0;
    // The span ends where the last event stops sounding, not where it starts: 1000 + 480 with a
    // duration of 240 gives 1720.
    return system->GetStartTime() + system->GetMidiOffset(static_cast<unsigned>(event->GetTimePos())) +
           system->GetMidiDuration(static_cast<unsigned>(event->GetMaxTimeDur(false)));
}

// The cast gives null both when nothing is linked and when the linked object is of another class.
CMidiAccelerando* CTempoChunkData::GetCorrespondingMidiAccelerando() const {
    return dynamic_cast<CMidiAccelerando*>(GetCorrespondingMidiObject());
}

void CTempoChunkData::SetCorrespondingMidiAccelerando(CMidiAccelerando* group) {
    SetCorrespondingMidiObject(group);
}

} // namespace nv
