#include "Source/MIDI/MidiMeasure.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Measure.h"

#include <algorithm>

namespace nv {

CMidiMeasure::~CMidiMeasure() {
    RemoveAllEvents(true);
}

CMeasure* CMidiMeasure::GetCorrespondingScoreMeasure() const {
    return dynamic_cast<CMeasure*>(GetCorrespondingScoreObject());
}

void CMidiMeasure::InsertEvent(CMidiTrackEvent* event) {
    auto at = std::upper_bound(m_Events.begin(), m_Events.end(), event, MidiTrackEventComparerSameSystem);
    m_Events.insert(at, event);
    event->SetMeasure(this);
}

bool CMidiMeasure::RemoveEvent(CMidiTrackEvent* event) {
    auto it = std::find(m_Events.begin(), m_Events.end(), event);
    if (it == m_Events.end())
        return false;
    m_Events.erase(it);
    event->SetMeasure(nullptr);
    return true;
}

void CMidiMeasure::SortEvent(CMidiTrackEvent* event, CMidiTrackEvent*) {
    auto it = std::find(m_Events.begin(), m_Events.end(), event);
    if (it == m_Events.end())
        return;
    m_Events.erase(it);
    auto at = std::lower_bound(m_Events.begin(), m_Events.end(), event, MidiTrackEventComparerSameSystem);
    m_Events.insert(at, event);
}

void CMidiMeasure::SortByTime(MidiTimeType type) {
    std::stable_sort(m_Events.begin(), m_Events.end(),
                     type == MidiTimeDisplay ? MidiTrackEventComparerSameSystemByDisplayTime
                                             : MidiTrackEventComparerSameSystem);
}

void CMidiMeasure::RemoveAllEvents(bool deleteEvents) {
    std::vector<CMidiTrackEvent*> events;
    events.swap(m_Events);
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    CMidi* midi = part ? part->GetMidi() : nullptr;
    for (CMidiTrackEvent* event : events) {
        event->SetMeasure(nullptr);
        if (!deleteEvents)
            continue;
        // The model owns its default tempo until it is deleted from a measure.
        if (midi && event == midi->GetDefaultTempoEvent())
            midi->OnDefaultTempoDeleted();
        delete event;
    }
}

CMidiTrackEvent* CMidiMeasure::GetNextEventForTime(long t, unsigned kind, int subType) const {
    for (CMidiTrackEvent* event : m_Events)
        if (event->GetTime() >= t && event->GetEventType() == kind && event->GetEventSubType() == subType)
            return event;
    return nullptr;
}

void CMidiMeasure::HighlightAll(bool self) {
    if (self)
        Highlight();
    for (CMidiTrackEvent* event : m_Events)
        event->Highlight();
}

void CMidiMeasure::UnhighlightAll(bool self) {
    for (CMidiTrackEvent* event : m_Events)
        event->Unhighlight();
    if (self)
        Unhighlight();
}

void CMidiMeasure::SelectRange(long start, long end, unsigned) {
    const long length = m_pSystem ? m_pSystem->GetMeasureDuration() : 0;
    if (start < length)
        SetRange(start, end);
    else
        SetRange(-1, -1);
    Select();
    const long from = GetRangeStart();
    const long to = GetRangeEnd();
    // Channel events go by the mask of their channels; the events this model holds so far have no channel.
    for (CMidiTrackEvent* event : m_Events) {
        const long t = event->GetTime();
        if (from >= 0 && t < from)
            continue;
        if (to >= 0 && t > to)
            break;
        event->Select();
    }
}

void CMidiMeasure::SelectAll(bool self) {
    SetRange(-1, -1);
    if (self)
        Select();
    for (CMidiTrackEvent* event : m_Events)
        event->Select();
}

void CMidiMeasure::UnselectAll(bool self) {
    SetRange(-1, -1);
    for (CMidiTrackEvent* event : m_Events)
        event->Unselect();
    if (self)
        Unselect();
}

void CMidiMeasure::ToCopyAll(bool value, bool self) {
    for (CMidiTrackEvent* event : m_Events)
        event->SetToCopy(value);
    if (self)
        SetToCopy(value);
}

void CMidiMeasure::SelectedToCopyAll(bool self) {
    for (CMidiTrackEvent* event : m_Events)
        event->SelectedToCopy();
    if (self)
        SelectedToCopy();
}

bool CMidiMeasure::HasToCopy() const {
    return std::any_of(m_Events.begin(), m_Events.end(), [](const CMidiTrackEvent* e) { return e->IsToCopy(); });
}

bool CMidiMeasure::HasSelected() const {
    if (IsSelected())
        return true;
    return std::any_of(m_Events.begin(), m_Events.end(), [](const CMidiTrackEvent* e) { return e->IsSelected(); });
}

} // namespace nv
