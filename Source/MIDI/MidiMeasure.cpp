#include "Source/MIDI/MidiMeasure.h"

#include "Source/MIDI/DrumPatternList.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiNoteGroup.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/MidiRecalculator.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Measure.h"

#include <algorithm>

namespace nv {

namespace {

bool IsKind(const CMidiTrackEvent* e, unsigned kind, int subType) {
    return e->GetEventType() == kind && e->GetEventSubType() == subType;
}

bool TimeBelow(const CMidiTrackEvent* e, long t) {
    return e->GetTime() < t;
}

} // namespace

CMidiMeasure::~CMidiMeasure() {
    RemoveAllEvents(true);
}

CMeasure* CMidiMeasure::GetCorrespondingScoreMeasure() const {
    return dynamic_cast<CMeasure*>(GetCorrespondingScoreObject());
}

void CMidiMeasure::SetCorrespondingScoreMeasure(CMeasure* measure) {
    SetCorrespondingScoreObject(measure);
}

// ---- events

void CMidiMeasure::CountUsage(CMidiTrackEvent* event, bool add) {
    if (!m_pTrack)
        return;
    auto* channelEvent = dynamic_cast<CMidiEvent*>(event);
    CMidiInstrument* instrument = channelEvent ? channelEvent->GetInstrument() : nullptr;
    if (!instrument)
        return;
    // Notes count the way a note moves its instrument (both counts), whatever kind a file gave them.
    if (dynamic_cast<CMidiNote*>(event)) {
        if (add)
            m_pTrack->IncNoteUsage(instrument);
        else
            m_pTrack->DecNoteUsage(instrument);
    } else if (add) {
        m_pTrack->IncUsage(instrument);
    } else {
        m_pTrack->DecUsage(instrument);
    }
}

bool CMidiMeasure::InsertEvent(CMidiTrackEvent* event) {
    if (!event)
        return false;
    if (!event->m_bEntering) {
        if (event->InsertSelfToMeasure(this))
            return true;
        // Its link names this measure already: it stays in the list once.
        if (FindEvent(event) >= 0)
            return true;
    }
    // Binary search for the place after every equal event: the list is in order, so this is the place a stable
    // sort of the appended event would give it, without sorting the whole measure.
    auto at = std::upper_bound(m_Events.begin(), m_Events.end(), event, MidiTrackEventComparerSameSystem);
    m_Events.insert(at, event);
    CountUsage(event, true);
    return true;
}

bool CMidiMeasure::RemoveEvent(CMidiTrackEvent* event, bool deleteEvent) {
    if (!event)
        return false;
    if (event->RemoveSelfFromMeasure(this, deleteEvent))
        return true;
    PlayStateEventRemoved(event);
    m_Events.erase(std::remove(m_Events.begin(), m_Events.end(), event), m_Events.end());
    CountUsage(event, false);
    if (deleteEvent)
        delete event;
    return true;
}

void CMidiMeasure::RemoveAllEvents(bool deleteEvents) {
    RemoveAllGroups();
    while (!m_Events.empty()) {
        CMidiTrackEvent* first = m_Events.front();
        if (!first->RemoveSelfFromMeasure(this, deleteEvents))
            RemoveEvent(first, deleteEvents);
    }
}

void CMidiMeasure::DetachEvents() {
    for (CMidiTrackEvent* event : m_Events)
        event->DetachCorrespondingScoreObject();
}

void CMidiMeasure::SortEvents() {
    std::stable_sort(m_Events.begin(), m_Events.end(), MidiTrackEventComparerSameSystem);
}

void CMidiMeasure::SortEventsByDisplayTime() {
    std::stable_sort(m_Events.begin(), m_Events.end(), MidiTrackEventComparerSameSystemByDisplayTime);
}

void CMidiMeasure::SortByTime(MidiTimeType type) {
    if (type == MidiTimeDisplay)
        SortEventsByDisplayTime();
    else
        SortEvents();
}

void CMidiMeasure::SortEvent(CMidiTrackEvent* event, CMidiTrackEvent* after) {
    const int index = FindEvent(event);
    if (index < 0)
        return;
    m_Events.erase(m_Events.begin() + index);
    auto from = m_Events.begin();
    if (after) {
        const int a = FindEvent(after);
        from = a < 0 ? m_Events.end() : m_Events.begin() + a + 1;
    }
    // Before the first event from there on that does not sort before it.
    auto at = std::lower_bound(from, m_Events.end(), event, MidiTrackEventComparerSameSystem);
    m_Events.insert(at, event);
    if (event->HasDuration())
        if (auto* duration = dynamic_cast<CMidiDurationEvent*>(event))
            if (CMidiDurationEndEvent* end = duration->GetEnd(); end && end->GetMeasure() == this)
                SortEvent(end, event);
}

int CMidiMeasure::FindEvent(const CMidiTrackEvent* event) const {
    if (!event)
        return -1;
    // In a sorted list the event lies among its equals; a re-timed event is searched for from the front.
    auto* key = const_cast<CMidiTrackEvent*>(event);
    auto range = std::equal_range(m_Events.begin(), m_Events.end(), key, MidiTrackEventComparerSameSystem);
    auto it = std::find(range.first, range.second, event);
    if (it == range.second) {
        it = std::find(m_Events.begin(), m_Events.end(), event);
        if (it == m_Events.end())
            return -1;
    }
    return static_cast<int>(it - m_Events.begin());
}

CMidiTrackEvent* CMidiMeasure::GetEventByID(unsigned id) const {
    for (CMidiTrackEvent* event : m_Events)
        if (event->GetID() == id)
            return event;
    return nullptr;
}

CMidiNote* CMidiMeasure::FindNoteForTimePitchVoice(int time, int pitch) const {
    for (CMidiTrackEvent* event : m_Events)
        if (event->GetEventType() == CMidiTrackEvent::MidiNote && event->GetTime() == time)
            if (auto* note = dynamic_cast<CMidiNote*>(event); note && note->GetPitch() == pitch)
                return note;
    return nullptr;
}

CMidiTrackEvent* CMidiMeasure::GetNextEvent(const CMidiTrackEvent* event) const {
    if (!event)
        return m_Events.empty() ? nullptr : m_Events.front();
    const int index = FindEvent(event);
    if (index < 0 || index + 1 >= GetNumEvents())
        return nullptr;
    return m_Events[static_cast<size_t>(index + 1)];
}

CMidiTrackEvent* CMidiMeasure::GetPrevEvent(const CMidiTrackEvent* event) const {
    if (!event)
        return m_Events.empty() ? nullptr : m_Events.back();
    const int index = FindEvent(event);
    if (index <= 0)
        return nullptr;
    return m_Events[static_cast<size_t>(index - 1)];
}

CMidiTrackEvent* CMidiMeasure::GetNextEvent(const CMidiTrackEvent* event, unsigned kind, int subType) const {
    int from = 0;
    if (event) {
        from = FindEvent(event);
        if (from < 0)
            return nullptr;
        ++from;
    }
    for (int i = from; i < GetNumEvents(); ++i)
        if (IsKind(m_Events[static_cast<size_t>(i)], kind, subType))
            return m_Events[static_cast<size_t>(i)];
    return nullptr;
}

CMidiTrackEvent* CMidiMeasure::GetPrevEvent(const CMidiTrackEvent* event, unsigned kind, int subType) const {
    int from = GetNumEvents() - 1;
    if (event) {
        from = FindEvent(event);
        if (from < 0)
            return nullptr;
        --from;
    }
    for (int i = from; i >= 0; --i)
        if (IsKind(m_Events[static_cast<size_t>(i)], kind, subType))
            return m_Events[static_cast<size_t>(i)];
    return nullptr;
}

CMidiTrackEvent* CMidiMeasure::GetLastEventForTime(long t, MidiTimeType type) const {
    CMidiTrackEvent* last = nullptr;
    for (CMidiTrackEvent* event : m_Events) {
        if (event->GetTime(type) >= t)
            break;
        last = event;
    }
    return last;
}

CMidiTrackEvent* CMidiMeasure::GetNextEventForTime(long t, MidiTimeType type) const {
    if (type == MidiTimeReal) {
        auto it = std::partition_point(m_Events.begin(), m_Events.end(),
                                       [t](const CMidiTrackEvent* e) { return TimeBelow(e, t); });
        return it == m_Events.end() ? nullptr : *it;
    }
    for (CMidiTrackEvent* event : m_Events)
        if (event->GetTime(type) >= t)
            return event;
    return nullptr;
}

CMidiTrackEvent* CMidiMeasure::GetLastEventForTime(long t, unsigned kind, int subType) const {
    CMidiTrackEvent* last = nullptr;
    for (CMidiTrackEvent* event : m_Events) {
        if (event->GetTime() >= t)
            break;
        if (IsKind(event, kind, subType))
            last = event;
    }
    return last;
}

CMidiTrackEvent* CMidiMeasure::GetNextEventForTime(long t, unsigned kind, int subType) const {
    for (CMidiTrackEvent* event : m_Events)
        if (event->GetTime() >= t && IsKind(event, kind, subType))
            return event;
    return nullptr;
}

void CMidiMeasure::PlayStateEventRemoved(CMidiTrackEvent* event) {
    CMidi* midi = m_pTrack && m_pTrack->GetPart() ? m_pTrack->GetPart()->GetMidi() : nullptr;
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    if (midi && hook && midi->GetState())
        hook->EventRemoved(midi->GetState(), event);
}

// ---- groups

bool CMidiMeasure::AddGroup(CMidiNoteGroup* group) {
    if (!group)
        return false;
    if (group->AddMeasureAssociation(this))
        return true;
    if (std::find(m_Groups.begin(), m_Groups.end(), group) != m_Groups.end())
        return false;
    m_Groups.insert(m_Groups.begin(), group);
    ResortGroups();
    return true;
}

bool CMidiMeasure::RemoveGroup(CMidiNoteGroup* group) {
    if (group && !group->RemoveMeasureAssociation(this))
        m_Groups.erase(std::remove(m_Groups.begin(), m_Groups.end(), group), m_Groups.end());
    return true;
}

void CMidiMeasure::RemoveAllGroups() {
    while (!m_Groups.empty()) {
        CMidiNoteGroup* group = m_Groups.front();
        RemoveGroup(group);
        if (!m_Groups.empty() && m_Groups.front() == group)
            m_Groups.erase(m_Groups.begin());
    }
}

void CMidiMeasure::ResortGroups() {
    std::stable_sort(m_Groups.begin(), m_Groups.end(), MidiGroupComparer);
}

void CMidiMeasure::RecalculateGroups() {
    if (!m_pTrack)
        return;
    ResortGroups();
    const std::vector<CMidiNoteGroup*> groups = m_Groups;
    for (CMidiNoteGroup* group : groups)
        group->RecalculateGroup(this);
    if (!m_Groups.empty())
        RepairOverlapps();
    SortEvents();
}

void CMidiMeasure::MarkForRecalculation(bool groups) {
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    if (!part)
        return;
    part->GetRecalculator().AddDirtyMeasure(this);
    if (!groups)
        return;
    const std::vector<CMidiNoteGroup*> copy = m_Groups;
    for (CMidiNoteGroup* group : copy)
        group->MarkMeasureForRecalculation(this);
}

void CMidiMeasure::RecalculateAll(bool groups) {
    if (m_pTrack)
        m_pTrack->RecalculateAll(groups);
}

void CMidiMeasure::RepairOverlapps() {
    RepairOverlappedNotes();
    RepairOverlappedFermatas();
}

void CMidiMeasure::RemoveAutomaticNote(CMidiNote* note) {
    CMidiNote* prev = note->GetPrevAddedNote();
    CMidiNote* next = note->GetNextAddedNote();
    if (prev && next)
        prev->SetNextAddedNote(next);
    if (CMidiMeasure* measure = note->GetMeasure())
        note->RemoveSelfFromMeasure(measure, true);
    else
        delete note;
}

void CMidiMeasure::RepairOverlappedNotes() {
    std::vector<CMidiNote*> candidates;
    for (CMidiTrackEvent* event : m_Events)
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            if (!note->GetPrevTiedNote() || note->GetPrevTiedNote()->GetMeasure() != this)
                candidates.push_back(note);

    CMidiNote* lastKept[kVoices][128] = {};
    for (CMidiNote* n : candidates) {
        CMidiInstrument* instrument = n->GetInstrument();
        int voice = -1;
        if (!instrument || !instrument->GetCorrespondingScoreStaff(&voice))
            continue;
        // Only the four voices of a staff and real key numbers have a slot.
        const int pitch = n->GetPitch();
        if (voice < 0 || voice >= kVoices || pitch < 0 || pitch > 127)
            continue;
        CMidiNote*& slot = lastKept[voice][pitch];
        CMidiNote* p = slot;
        if (!p || p->GetTime() + p->GetDuration() <= n->GetTime()) {
            slot = n;
            continue;
        }
        const long pe = p->GetTime() + p->GetDuration();
        const long ne = n->GetTime() + n->GetDuration();
        bool removedN = false;
        if (n->IsAutomatic()) {
            if (n->GetPrevTiedNote()) {
                RemoveAutomaticNote(n);
                removedN = true;
            } else if (ne - pe > 0) {
                n->SetTime(pe);
                n->SetDuration(ne - pe);
            } else {
                RemoveAutomaticNote(n);
                removedN = true;
            }
        } else if (p->IsAutomatic()) {
            const long cut = n->GetTime() - p->GetTime();
            if (cut <= 0 || p->GetNextTiedNote())
                RemoveAutomaticNote(p);
            else
                p->SetDuration(cut);
        } else if (p->HasNoteGroups() && !p->GetNextTiedNote()) {
            const long cut = n->GetTime() - p->GetTime();
            if (cut > 0)
                p->SetDuration(cut);
        } else if (n->HasNoteGroups() && !n->GetPrevTiedNote()) {
            if (ne - pe > 0) {
                n->SetTime(pe);
                n->SetDuration(ne - pe);
            }
        }
        slot = removedN ? nullptr : n;
    }
}

void CMidiMeasure::RepairOverlappedFermatas() {
    std::vector<CMidiTrackEvent*> group;
    const std::vector<CMidiTrackEvent*> events = m_Events;
    for (CMidiTrackEvent* event : events) {
        if (!dynamic_cast<CMidiTempo*>(event))
            continue;
        if (!group.empty() && group.front()->GetTime() != event->GetTime()) {
            for (size_t i = 0; i + 1 < group.size(); ++i)
                if (group[i]->IsAutomatic())
                    group[i]->RemoveSelfFromMeasure(this, true);
            group.clear();
        }
        group.push_back(event);
    }
}

void CMidiMeasure::SetupTimePosFromScore(bool groups) {
    if (groups)
        RecalculateGroups();
    else
        SortEvents();
}

void CMidiMeasure::ResetVoicesFromNotes() {
    std::fill(std::begin(m_anVoicesUsed), std::end(m_anVoicesUsed), 0);
    for (const CMidiTrackEvent* event : m_Events)
        if (auto* note = dynamic_cast<const CMidiNote*>(event))
            SetVoiceUsed(note->GetVoice(), 1);
}

// ---- instruments

void CMidiMeasure::IncInstrumentUsage() {
    for (CMidiTrackEvent* event : m_Events)
        CountUsage(event, true);
}

void CMidiMeasure::DecInstrumentUsage() {
    const std::vector<CMidiTrackEvent*> events = m_Events;
    for (CMidiTrackEvent* event : events)
        CountUsage(event, false);
}

// ---- system values

CMidiTimeSignatureData CMidiMeasure::GetSignature() const {
    return m_pSystem ? m_pSystem->GetSignature() : CMidiTimeSignatureData();
}

void CMidiMeasure::SetSignature(int num, int den, int clocks, int thirtySeconds) {
    if (m_pSystem)
        m_pSystem->SetSignature(num, den, clocks, thirtySeconds);
}

long CMidiMeasure::GetMeasureDuration() const {
    return m_pSystem ? m_pSystem->GetMeasureDuration() : 0;
}

long CMidiMeasure::GetBeatDuration() const {
    return m_pSystem ? m_pSystem->GetBeatDuration() : 0;
}

long CMidiMeasure::GetMidiOffset(unsigned scorePosition) const {
    return m_pSystem ? m_pSystem->GetMidiOffset(scorePosition) : 0;
}

long CMidiMeasure::GetMidiDuration(unsigned scoreDuration) const {
    return m_pSystem ? m_pSystem->GetMidiDuration(scoreDuration) : 0;
}

// ---- queries

void CMidiMeasure::UpdateMinMaxPitch() {
    m_nLowestPitch = m_nHighestPitch = -1;
    for (const CMidiTrackEvent* event : m_Events) {
        const auto* note = dynamic_cast<const CMidiNote*>(event);
        // A note that does not sound does not widen the range, and the notes after it still do.
        if (!note || note->GetDuration() <= 0)
            continue;
        const int pitch = note->GetPitch();
        if (m_nLowestPitch < 0) {
            m_nLowestPitch = m_nHighestPitch = pitch;
            continue;
        }
        m_nLowestPitch = std::min(m_nLowestPitch, pitch);
        m_nHighestPitch = std::max(m_nHighestPitch, pitch);
    }
}

void CMidiMeasure::GetTotalMidiPitches(int& sum, int& count, char* seen) const {
    for (const CMidiTrackEvent* event : m_Events)
        if (const auto* note = dynamic_cast<const CMidiNote*>(event)) {
            sum += note->GetPitch();
            ++count;
            if (seen)
                seen[(note->GetPitch() % 256 + 256) % 256] = 1;
        }
}

// ---- drum track

void CMidiMeasure::UpdateDrumTrack(CDrumData* pattern) {
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    CMidi* midi = part ? part->GetMidi() : nullptr;
    CInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr;
    CMidiInstrument* percussion = list ? list->GetPercussionInstrument() : nullptr;

    // The first measure keeps the track's pan and volume, or gets them from the percussion instrument.
    CMidiTrackEvent* kept[2] = {};
    if (m_pTrack && m_pTrack->GetFirstMeasure() == this) {
        const int controllers[2] = {CMidiControlEvent::kPan, CMidiControlEvent::kVolume};
        for (int i = 0; i < 2; ++i) {
            if (CMidiTrackEvent* found = GetNextEvent(nullptr, CMidiTrackEvent::MidiControlChange, controllers[i])) {
                found->RemoveSelfFromMeasure(this, false);
                kept[i] = found;
            } else if (percussion) {
                auto* control = new CMidiControlEvent(midi->GenID());
                control->SetInstrument(percussion);
                control->SetControllerNumber(controllers[i]);
                // The instrument's pan and volume are 7-bit: they are the upper byte of the 14-bit value.
                control->SetMSBValue(i == 0 ? percussion->GetPan() : percussion->GetVolume());
                kept[i] = control;
            }
        }
    }
    RemoveAllEvents(true);
    if (!pattern) {
        for (CMidiTrackEvent* event : kept)
            delete event;
        return;
    }
    for (CMidiTrackEvent* event : kept)
        if (event)
            event->InsertSelfToMeasure(this);
    if (!m_pSystem)
        return;
    const long barLength = m_pSystem->GetMeasureBaseDuration();
    const int beats = m_pSystem->GetNumerator();
    const int bars = m_pSystem->GetMultiRest();
    const int first = part ? part->GetSystemNumberWithRests(m_pSystem) : 0;
    const int length = static_cast<int>(barLength);
    for (int r = 0; r < bars; ++r) {
        const long offset = r * barLength;
        pattern->InitScan(first + r);
        while (const CDrumEvent* stroke = pattern->GetNext()) {
            const int start = stroke->GetTimeFromMeasureBegin(length, beats);
            if (start >= length)
                break;
            int duration = stroke->CalculateDuration(length, beats);
            if (start + duration > length)
                duration = length - start;
            if (duration <= 0)
                continue;
            auto* note =
                new CMidiNote(midi ? midi->GenID() : 0, stroke->key, stroke->velocity, offset + start, duration);
            // Pattern files hold velocities above the MIDI range.
            note->SetVelocities(stroke->velocity, stroke->velocity, false);
            note->SetOffVelocities(stroke->velocity, stroke->velocity, false);
            note->SetInstrument(percussion);
            InsertEvent(note);
        }
    }
}

void CMidiMeasure::StopPlaybackOnMidiChange() {
    if (m_pTrack)
        m_pTrack->StopPlaybackOnMidiChange();
}

// ---- selection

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

void CMidiMeasure::SelectRange(long start, long end, unsigned mask) {
    if (start < GetMeasureDuration())
        SetRange(start, end);
    else
        SetRange(-1, -1);
    Select();
    const long from = GetRangeStart();
    const long to = GetRangeEnd();
    for (CMidiTrackEvent* event : m_Events) {
        const long t = event->GetTime();
        if (from >= 0 && t < from)
            continue;
        if (to >= 0 && t > to)
            break;
        if (const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event)) {
            const int bit = channelEvent->GetVoiceOrChannel();
            if (bit < 0 || bit > 31 || !(mask >> bit & 1u))
                continue;
        }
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
