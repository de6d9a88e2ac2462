/*
 * Keeps the MIDI events of one track in one bar as an ordered list with a parallel list of sort
 * keys, and runs selection, edits, overlap repair, lyrics, drum patterns and key signatures on it.
 * Insertions may wait in an unsorted tail until Flush merges them, so a method has to flush before
 * it reads m_Events or m_Keys. m_Keys[i] belongs to m_Events[i], and the event carries the same
 * key in m_PlacedKey, by which FindEvent searches. Binary searches on the keys hold while
 * m_bRealOrder is set; a sort by display time clears it. Inserting and removing first hand the
 * call to the event or group itself, and the list work here follows when that returns false.
 */
#include "Source/MIDI/MidiMeasure.h"

#include "Source/MIDI/DrumPatternList.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiNoteGroup.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/MidiRecalculator.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/MidiStructureAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <cstdlib>

namespace nv {

namespace {

// Both the event type and the subtype must match. For a control change the subtype is the
// controller number, which is how UpdateDrumTrack finds pan and volume.
bool IsKind(const CMidiTrackEvent* e, unsigned kind, int subType) {
    return e->GetEventType() == kind && e->GetEventSubType() == subType;
}

// Strictly below: an event at t itself is not before t, so GetNextEventForTime returns it.
bool TimeBelow(const CMidiTrackEvent* e, long t) {
    return e->GetTime() < t;
}

// How far from the end of its list an insertion is looked for at once; one further in waits for the merge.
constexpr size_t kNearEnd = 8;

} // namespace

// The measure owns its events: they are deleted with it, and its groups are let go first.
CMidiMeasure::~CMidiMeasure() {
    RemoveAllEvents(true);
}

// Null when there is no score object or when it is not a CMeasure, so callers test the result
// before they use it.
CMeasure* CMidiMeasure::GetCorrespondingScoreMeasure() const {
    return dynamic_cast<CMeasure*>(GetCorrespondingScoreObject());
}

void CMidiMeasure::SetCorrespondingScoreMeasure(CMeasure* measure) {
    SetCorrespondingScoreObject(measure);
}

// ---- events

void CMidiMeasure::CountUsage(CMidiTrackEvent* event, bool add) {
    // Meta and system events have no instrument: the kind spares them the casts.
    if (!m_pTrack || event->GetEventType() >= CMidiTrackEvent::MidiSysEx)
        return;
    // An event without an instrument is not counted. Adding and removing run through the same
    // tests, so an event must keep its instrument and kind between the two calls or the track's
    // counts drift.
    CMidiEvent* channelEvent = event->GetChannelEvent();
    CMidiInstrument* instrument = channelEvent ? channelEvent->GetInstrument() : nullptr;
    if (!instrument)
        return;
    // Notes count the way a note moves its instrument (both counts), whatever kind a file gave them; they are the
    // only channel events with a length.
    if (channelEvent->HasDuration()) {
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
    // m_bEntering marks an event that is already on its way in, for which the call goes straight
    // to the list work. Otherwise InsertSelfToMeasure gets the first say, and true from it means
    // nothing is left to do here.
    if (!event->m_bEntering) {
        if (event->InsertSelfToMeasure(this))
            return true;
        // Its link names this measure already: it stays in the list once.
        if (FindEvent(event) >= 0)
            return true;
    }
    if (m_bRealOrder) {
        // After every equal event, as a stable sort of the appended event would place it.
        AppendPending(event, ++m_nTieCounter);
    } else {
        // A list in display order has no valid place for a real-time key, so the event goes to the
        // end and the whole list is sorted again. This also puts the list back into real-time
        // order.
        InsertAt(m_Events.size(), event);
        SortEvents();
    }
    // Counted last, when the event already stands in the list: a first use can bring an automatic
    // program change into this same list.
    CountUsage(event, true);
    return true;
}

// Places the event after another one but before the events that share its own sort key.
// InsertEvent does the opposite and places it after its equals.
void CMidiMeasure::InsertEventBehind(CMidiTrackEvent* event, CMidiTrackEvent* after) {
    // An event that sorts after the one it follows goes before its equals, wherever that one stands.
    if (!event->GetMeasure() && m_bRealOrder && after && after->GetMeasure() == this &&
        MidiTrackEventOrderKey(after) < MidiTrackEventOrderKey(event)) {
        // This path does not go through InsertSelfToMeasure, so the link to the measure is set
        // here. FindEvent needs it, as it searches by key only for events that name this measure.
        event->m_pMeasure = this;
        // The counter grows and the sign is turned, so of two such events with one key the later
        // gets the lower tie and stands first: ties -5 and then -6 end up as -6, -5.
        AppendPending(event, -++m_nTieCounter);
        CountUsage(event, true);
        return;
    }
    // FindEvent flushes, so the index stays valid for the search below. A null or absent event to
    // follow gives -1 and takes the slower path.
    const int a = FindEvent(after);
    if (event->GetMeasure() || a < 0 || !m_bRealOrder) {
        // InsertEvent may put the event anywhere its key allows; SortEvent then moves it behind
        // the wanted one, or to the end of the list if that one is not here.
        InsertEvent(event);
        SortEvent(event, after);
        return;
    }
    event->m_pMeasure = this;
    const CMidiEventOrderKey key = MidiTrackEventOrderKey(event);
    // The search starts one past the event to follow, so the new event cannot land in front of it.
    // With equal keys it lands straight behind: for keys 10, 20, 20 and the event to follow at
    // index 1, a new 20 goes to index 2.
    auto at = std::lower_bound(m_Keys.begin() + a + 1, m_Keys.end(), key);
    InsertAt(static_cast<size_t>(at - m_Keys.begin()), event);
    CountUsage(event, true);
}

// Files an event under its key, either at its place near the end of the list or in the pending
// tail. A positive tie puts it after its equals, a negative one before them. Neither the event's
// link to the measure nor the usage counts are touched here; the callers see to both.
void CMidiMeasure::AppendPending(CMidiTrackEvent* event, long tie) {
    // The key is stored in the event as well as in the list. A later change of time leaves this
    // copy alone, so the event can still be found under its old place.
    const CMidiEventOrderKey key = event->m_PlacedKey = MidiTrackEventOrderKey(event);
    // The direct way is open only while nothing is pending: the tail must stay unbroken at the end
    // of the list, and the keys in it are not in order with the rest.
    if (m_PendingTies.empty()) {
        // Events mostly arrive in time order (a file is read so), or a few places early (a note's end after the
        // other events of its tick): such an event goes straight to its place, found from the end, and the list
        // needs no merge later.
        auto goesBefore = [&](size_t i) { return tie > 0 ? key < m_Keys[i] : !(m_Keys[i] < key); };
        // With keys 10, 20, 20, 30 a new 20 with a positive tie steps back over 30 and stops at
        // index 3. With a negative tie it also steps over both 20s and stops at index 1.
        size_t at = m_Keys.size();
        while (at > 0 && m_Keys.size() - at < kNearEnd && goesBefore(at - 1))
            --at;
        // The walk can also stop because kNearEnd steps were used up. The place counts only if the
        // event before it really belongs before; otherwise the event is left for the merge.
        if (at == 0 || !goesBefore(at - 1)) {
            m_Events.insert(m_Events.begin() + static_cast<long>(at), event);
            m_Keys.insert(m_Keys.begin() + static_cast<long>(at), key);
            return;
        }
    }
    m_Events.push_back(event);
    m_Keys.push_back(key);
    // The three lists grow together: the last m_PendingTies.size() entries of m_Events and m_Keys
    // are the pending ones, and Flush works out the start of the tail from that.
    m_PendingTies.push_back(tie);
}

// Const, because reading methods call it: the merge changes how the list is stored, not which
// events it holds. Pointers, indexes and iterators into the lists taken before a call may be out
// of date after it.
void CMidiMeasure::Flush() const {
    if (m_PendingTies.empty())
        return;
    const size_t head = m_Events.size() - m_PendingTies.size();
    // One insertion, the common case (an event goes in and the list is read at once): its place among the events in
    // order, after its equals for a positive tie and before them for a negative one, as the merge below would give.
    if (m_PendingTies.size() == 1) {
        const CMidiEventOrderKey key = m_Keys.back();
        const auto end = m_Keys.begin() + static_cast<long>(head);
        const auto at = m_PendingTies.front() > 0 ? std::upper_bound(m_Keys.begin(), end, key)
                                                  : std::lower_bound(m_Keys.begin(), end, key);
        const long index = at - m_Keys.begin();
        // Rotating takes the last entry to its index and moves the ones behind that place up by
        // one. Both lists must be turned the same way, or keys and events no longer match.
        std::rotate(m_Events.begin() + index, m_Events.end() - 1, m_Events.end());
        std::rotate(m_Keys.begin() + index, m_Keys.end() - 1, m_Keys.end());
        m_PendingTies.clear();
        return;
    }
    // The pending insertions sorted among themselves (key, then tie: the ties are all different), then merged with
    // the list, an equal key of the list first for a positive tie and after it for a negative one.
    std::vector<CPendingEntry>& pending = m_Scratch;
    // The tail is copied out before the merge, since the merge writes over the slots it stood in.
    // The scratch list is a member, so its storage is used again by the next merge.
    pending.clear();
    for (size_t i = head; i < m_Events.size(); ++i)
        pending.push_back({m_Keys[i], m_PendingTies[i - head], m_Events[i]});
    auto less = [](const CPendingEntry& a, const CPendingEntry& b) {
        return a.key != b.key ? a.key < b.key : a.tie < b.tie;
    };
    std::sort(pending.begin(), pending.end(), less);
    // From the back, into the list's own storage: the list's events move right, never over one not yet moved.
    size_t out = m_Events.size();
    // out equals list + next throughout, so while pending entries remain the slot written lies at
    // or behind the first one already read. When next reaches 0, out equals list, and the events
    // still in front already stand where they belong.
    size_t list = head;
    size_t next = pending.size();
    while (next > 0) {
        const CPendingEntry& p = pending[next - 1];
        // The list's event goes last when it sorts after p (an equal key counts as after for a negative tie).
        if (list > 0 && (p.key < m_Keys[list - 1] || (p.tie < 0 && !(m_Keys[list - 1] < p.key)))) {
            --list;
            --out;
            m_Events[out] = m_Events[list];
            m_Keys[out] = m_Keys[list];
        } else {
            --next;
            --out;
            m_Events[out] = p.event;
            m_Keys[out] = p.key;
        }
    }
    m_PendingTies.clear();
}

// The index must have been worked out on a flushed list, as it would shift if the flush here still
// had something to merge. Usage and the event's measure link are left to the caller.
void CMidiMeasure::InsertAt(size_t index, CMidiTrackEvent* event) {
    Flush();
    m_Events.insert(m_Events.begin() + static_cast<long>(index), event);
    m_Keys.insert(m_Keys.begin() + static_cast<long>(index), event->m_PlacedKey = MidiTrackEventOrderKey(event));
}

// Rebuilds the keys from the events' present values, after a sort by a comparer has moved the
// events without their keys. Every m_PlacedKey is renewed too, since FindEvent compares it with
// m_Keys.
void CMidiMeasure::RefreshKeys() {
    m_Keys.resize(m_Events.size());
    for (size_t i = 0; i < m_Events.size(); ++i)
        m_Keys[i] = m_Events[i]->m_PlacedKey = MidiTrackEventOrderKey(m_Events[i]);
}

bool CMidiMeasure::RemoveEvent(CMidiTrackEvent* event, bool deleteEvent) {
    if (!event)
        return false;
    // The event gets the first say here as well; true means that the removal, and the deletion if
    // asked for, has been dealt with, so the event must not be touched again.
    if (event->RemoveSelfFromMeasure(this, deleteEvent))
        return true;
    // The playback hook hears of the event while it still exists and stands in the list, before
    // the entries are erased and the event is perhaps deleted.
    PlayStateEventRemoved(event);
    // Looks again after each erase, so an event that stands in the list more than once leaves no
    // pointer behind when it is deleted.
    for (int index = FindEvent(event); index >= 0; index = FindEvent(event)) {
        m_Events.erase(m_Events.begin() + index);
        m_Keys.erase(m_Keys.begin() + index);
    }
    // Uncounted after it has left the list but before it is deleted, since counting reads the
    // event's instrument.
    CountUsage(event, false);
    if (deleteEvent)
        delete event;
    return true;
}

void CMidiMeasure::RemoveAllEvents(bool deleteEvents) {
    Flush();
    // Groups go first, so that none is still tied to this measure when its events disappear.
    RemoveAllGroups();
    // From the back, where taking an event out moves nothing else.
    while (!m_Events.empty()) {
        // The back is read again on each pass, because taking out one event can take others along,
        // such as a note's end event.
        CMidiTrackEvent* last = m_Events.back();
        if (!last->RemoveSelfFromMeasure(this, deleteEvents))
            RemoveEvent(last, deleteEvents);
    }
}

void CMidiMeasure::DetachEvents() {
    Flush();
    for (CMidiTrackEvent* event : m_Events)
        event->DetachCorrespondingScoreObject();
}

void CMidiMeasure::SortEvents() {
    Flush();
    // The sort is stable, so events the comparer holds equal keep their order, and sorting again
    // does not shuffle them. The flush before it matters: the tail is told by its place at the
    // end, which a sort would mix up.
    std::stable_sort(m_Events.begin(), m_Events.end(), MidiTrackEventComparerSameSystem);
    RefreshKeys();
    m_bRealOrder = true;
}

void CMidiMeasure::SortEventsByDisplayTime() {
    Flush();
    std::stable_sort(m_Events.begin(), m_Events.end(), MidiTrackEventComparerSameSystemByDisplayTime);
    RefreshKeys();
    // Clearing the flag turns off the binary searches in FindEvent and SortEvent, which would go
    // wrong on a list that is not in key order. It stays off until SortEvents runs.
    m_bRealOrder = false;
}

void CMidiMeasure::SortByTime(MidiTimeType type) {
    if (type == MidiTimeDisplay)
        SortEventsByDisplayTime();
    else
        SortEvents();
}

// Moves one event to its place after its time or another part of its key has changed, without
// sorting the whole list. With an event to follow, the place is looked for behind that one;
// without, from the front. The end event of a note is moved along.
void CMidiMeasure::SortEvent(CMidiTrackEvent* event, CMidiTrackEvent* after) {
    Flush();
    const int index = FindEvent(event);
    if (index < 0)
        return;
    const size_t i = static_cast<size_t>(index);
    // Compared with m_Keys, in which this event still has its old key. That is why the searches
    // below leave out its own slot.
    const CMidiEventOrderKey key = MidiTrackEventOrderKey(event);
    size_t from = 0;
    bool atEnd = false;
    if (after) {
        const int a = FindEvent(after);
        // The event to follow was given but is not in this measure: the event then goes to the end
        // of the list.
        atEnd = a < 0;
        from = a < 0 ? 0 : static_cast<size_t>(a) + 1;
    }
    // The place in the list without the event: before the first from there on that does not sort before it.
    // The two sides of the event's old place are each in order.
    size_t target = m_Events.size() - 1;
    if (!atEnd && m_bRealOrder) {
        auto lower = [&](size_t first, size_t last) {
            return static_cast<size_t>(std::lower_bound(m_Keys.begin() + static_cast<long>(first),
                                                        m_Keys.begin() + static_cast<long>(last), key) -
                                       m_Keys.begin());
        };
        // The left side is tried first. If no event there belongs behind this one, the place is on
        // the right, less one because the event's own slot closes up. For keys 10, 20, 30, 40, 50
        // with the 20 changed to 45, the right search gives index 4, so the target is 3: 10, 30,
        // 40, 45, 50.
        if (from < i && lower(from, i) < i)
            target = lower(from, i);
        else
            target = lower(std::max(from, i + 1), m_Keys.size()) - 1;
    } else if (!atEnd) {
        // Out of real-time order the list is scanned as it stands.
        target = from > i ? from - 1 : from;
        for (size_t k = from; k < m_Events.size(); ++k) {
            if (k == i)
                continue;
            if (!MidiTrackEventComparerSameSystem(m_Events[k], event))
                break;
            // Target counts places as if the event were already taken out, so an index behind its
            // old slot is one lower than it stands in the list.
            target = k < i ? k + 1 : k;
        }
    }
    // Only the events between the old place and the new one move.
    auto move = [&](auto& list) {
        if (target < i)
            std::rotate(list.begin() + static_cast<long>(target), list.begin() + static_cast<long>(i),
                        list.begin() + static_cast<long>(i) + 1);
        else if (target > i)
            std::rotate(list.begin() + static_cast<long>(i), list.begin() + static_cast<long>(i) + 1,
                        list.begin() + static_cast<long>(target) + 1);
    };
    // m_Keys must be turned while it still holds the old key, in step with the events; the new key
    // is written into the slot afterwards.
    move(m_Events);
    move(m_Keys);
    m_Keys[target] = event->m_PlacedKey = key;
    if (event->HasDuration())
        if (auto* duration = dynamic_cast<CMidiDurationEvent*>(event))
            if (CMidiDurationEndEvent* end = duration->GetEnd(); end && end->GetMeasure() == this)
                SortEvent(end, event);
}

int CMidiMeasure::FindEvent(const CMidiTrackEvent* event) const {
    Flush();
    if (!event)
        return -1;
    // In a sorted list the event lies among the equals of the key it was filed under (which a re-timed event
    // keeps until it is re-placed); an event of another measure is searched for from the front.
    if (m_bRealOrder && event->m_pMeasure == this) {
        auto range = std::equal_range(m_Keys.begin(), m_Keys.end(), event->m_PlacedKey);
        for (auto k = range.first; k != range.second; ++k)
            if (m_Events[static_cast<size_t>(k - m_Keys.begin())] == event)
                return static_cast<int>(k - m_Keys.begin());
    }
    // Also reached when the key search found nothing, and for a list in display order. The pointer
    // is only compared here, but the key search above reads the event, so a deleted event must not
    // be passed in.
    auto it = std::find(m_Events.begin(), m_Events.end(), event);
    return it == m_Events.end() ? -1 : static_cast<int>(it - m_Events.begin());
}

CMidiTrackEvent* CMidiMeasure::GetEventByID(unsigned id) const {
    Flush();
    for (CMidiTrackEvent* event : m_Events)
        if (event->GetID() == id)
            return event;
    return nullptr;
}

// Only the time and the pitch are compared, and the time must match exactly. Of several matching
// notes, the first in list order is returned.
CMidiNote* CMidiMeasure::FindNoteForTimePitchVoice(int time, int pitch) const {
    Flush();
    for (CMidiTrackEvent* event : m_Events)
        if (event->GetEventType() == CMidiTrackEvent::MidiNote && event->GetTime() == time)
            if (auto* note = dynamic_cast<CMidiNote*>(event); note && note->GetPitch() == pitch)
                return note;
    return nullptr;
}

// Null asks for the first event, so a loop can start with null and pass each result back in. An
// event that is not in this measure gives null, as the last one does.
CMidiTrackEvent* CMidiMeasure::GetNextEvent(const CMidiTrackEvent* event) const {
    Flush();
    if (!event)
        return m_Events.empty() ? nullptr : m_Events.front();
    const int index = FindEvent(event);
    if (index < 0 || index + 1 >= GetNumEvents())
        return nullptr;
    return m_Events[static_cast<size_t>(index + 1)];
}

CMidiTrackEvent* CMidiMeasure::GetPrevEvent(const CMidiTrackEvent* event) const {
    Flush();
    if (!event)
        return m_Events.empty() ? nullptr : m_Events.back();
    const int index = FindEvent(event);
    if (index <= 0)
        return nullptr;
    return m_Events[static_cast<size_t>(index - 1)];
}

// Starts at the front for null, otherwise just behind the given event, and returns the first event
// of that type and subtype. An unknown event gives null rather than a search from the front.
CMidiTrackEvent* CMidiMeasure::GetNextEvent(const CMidiTrackEvent* event, unsigned kind, int subType) const {
    Flush();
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
    Flush();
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

// Returns the last event strictly before t. With events at 0, 480 and 960, t = 480 gives the one
// at 0, while GetNextEventForTime gives the one at 480. The loop stops at the first event not
// before t, so the list has to be in the order of the time type asked for.
CMidiTrackEvent* CMidiMeasure::GetLastEventForTime(long t, MidiTimeType type) const {
    Flush();
    CMidiTrackEvent* last = nullptr;
    for (CMidiTrackEvent* event : m_Events) {
        if (event->GetTime(type) >= t)
            break;
        last = event;
    }
    return last;
}

CMidiTrackEvent* CMidiMeasure::GetNextEventForTime(long t, MidiTimeType type) const {
    Flush();
    if (type == MidiTimeReal) {
        // A binary search, which relies on the list being in real-time order. For other time types
        // the list is scanned from the front.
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
    Flush();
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
    Flush();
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
    // Put in front before the stable sort, so a new group comes before the groups the comparer
    // holds equal to it.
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
        // If the group is still in front after RemoveGroup, it is erased here, so the loop moves
        // on in any case.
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
    // The track's playback styles act around the measure's own groups.
    m_pTrack->GetStylesGroup().RecalculateFirst(this);
    // Works on a copy, because a group that is recalculated may change the measure's own list of
    // groups.
    const std::vector<CMidiNoteGroup*> groups = m_Groups;
    for (CMidiNoteGroup* group : groups)
        group->RecalculateGroup(this);
    m_pTrack->GetStylesGroup().RecalculateLast(this);
    if (!m_Groups.empty())
        RepairOverlapps();
    // Groups and the overlap repair may change times, so the events are put in order once at the
    // end.
    SortEvents();
}

void CMidiMeasure::MarkForRecalculation(bool groups) {
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    if (!part)
        return;
    part->GetRecalculator().AddDirtyMeasure(this);
    if (!groups)
        return;
    m_pTrack->GetStylesGroup().MarkMeasureForRecalculation(this);
    // The styles group and the measure's groups are told as well, so that they can mark further
    // measures; the copy keeps the loop valid if m_Groups changes meanwhile.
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
    // Joins the neighbours of the note in the chain of added notes before it goes, so the chain
    // does not lead to a deleted note. The note is deleted on both ways below, and the caller must
    // not use it afterwards.
    if (prev && next)
        prev->SetNextAddedNote(next);
    if (CMidiMeasure* measure = note->GetMeasure())
        note->RemoveSelfFromMeasure(measure, true);
    else
        delete note;
}

// Finds notes of one voice and pitch that sound into each other, and shortens, moves or removes
// one of the two. Automatic notes give way first, then notes that belong to groups; two plain
// notes are left as they are.
void CMidiMeasure::RepairOverlappedNotes() {
    Flush();
    // Gathered before anything is changed, as removing a note alters m_Events. A note tied to an
    // earlier one in this same measure is left out; one tied over from another measure is kept.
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
        // Notes that only touch do not overlap: one from 0 to 480 and the next at 480 are both
        // left alone.
        if (!p || p->GetTime() + p->GetDuration() <= n->GetTime()) {
            slot = n;
            continue;
        }
        // For p from 0 to 480 and n from 240 to 600, an automatic n is moved to 480 and lasts 120.
        // Had n ended at 400, nothing of it would remain after p, and it would be removed.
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
            // The earlier note is cut where the later one begins: p from 0 and n at 240 leave p a
            // length of 240. If both start together, or p is tied onward, an automatic p goes
            // altogether.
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
        // A removed note has been deleted, so the slot must not keep pointing to it.
        slot = removedN ? nullptr : n;
    }
}

void CMidiMeasure::RepairOverlappedFermatas() {
    Flush();
    std::vector<CMidiTrackEvent*> group;
    // The loop runs over a copy, since removing an event changes m_Events. What is removed comes
    // from the group gathered so far, which lies before the loop's position, so the copy is not
    // read at a removed event.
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
    // Every event made from a score symbol takes its values from the symbol again. A conversion may remove
    // events (a lyric that was emptied, notes a group generated): an event of the copy that has left the list is
    // passed over without being read.
    Flush();
    const std::vector<CMidiTrackEvent*> events = m_Events;
    for (CMidiTrackEvent* event : events) {
        // Looked for by address alone: an event that went may not be read.
        Flush();
        if (std::find(m_Events.begin(), m_Events.end(), event) == m_Events.end() || event->IsAutomatic() ||
            dynamic_cast<CMidiDurationEndEvent*>(event))
            continue;
        CScore2Midi::ConvertScoreChunk(event);
    }
    // Converted events may have new times, so the list needs sorting; RecalculateGroups sorts at
    // its end.
    if (groups)
        RecalculateGroups();
    else
        SortEvents();
}

void CMidiMeasure::ResetVoicesFromNotes() {
    Flush();
    std::fill(std::begin(m_anVoicesUsed), std::end(m_anVoicesUsed), 0);
    for (const CMidiTrackEvent* event : m_Events)
        if (auto* note = dynamic_cast<const CMidiNote*>(event))
            SetVoiceUsed(note->GetVoice(), 1);
}

// ---- instruments

void CMidiMeasure::IncInstrumentUsage() {
    Flush();
    // A first use can bring an automatic program change into this list: count what was here.
    const std::vector<CMidiTrackEvent*> events = m_Events;
    for (CMidiTrackEvent* event : events)
        CountUsage(event, true);
}

void CMidiMeasure::DecInstrumentUsage() {
    Flush();
    // A last use can take an automatic program change of this list with it (deleted): only what is still here
    // is uncounted, compared by address before it is touched.
    const std::vector<CMidiTrackEvent*> events = m_Events;
    for (CMidiTrackEvent* event : events)
        if (std::find(m_Events.begin(), m_Events.end(), event) != m_Events.end())
            CountUsage(event, false);
}

// ---- system values

CMidiTimeSignatureData CMidiMeasure::GetSignature() const {
    // The measure keeps no time signature of its own. The values come from the system, which holds
    // one measure per track, so a change made through one measure applies to the bar as a whole.
    // Without a system the lengths and offsets below are 0.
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
    Flush();
    // -1 in both fields means that no note sounds here. The first sounding note sets both ends and
    // later ones widen them: pitches 60, 48, 67 give 48 to 67.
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
    Flush();
    for (const CMidiTrackEvent* event : m_Events)
        if (const auto* note = dynamic_cast<const CMidiNote*>(event)) {
            // Sum and count are added to, not reset, so a caller can run over several measures; it
            // has to start them at 0 itself.
            sum += note->GetPitch();
            ++count;
            // The remainder is taken twice because it is negative for a negative number: -3 gives
            // -3, then 253. The index stays within 0 to 255, so seen needs 256 entries.
            if (seen)
                seen[(note->GetPitch() % 256 + 256) % 256] = 1;
        }
}

std::list<std::vector<CMidiSyllabe>> CMidiMeasure::GetMeasureLyrics() const {
    std::list<std::vector<CMidiSyllabe>> lyrics;
    const long length = GetMeasureDuration();
    // A score measure decides alone: if it has no lyrics, the result is empty and the lyric events
    // are not consulted.
    if (const CMeasure* score = GetCorrespondingScoreMeasure(); score && m_pSystem) {
        for (const CMeasureChunk* chunk : score->GetChunks()) {
            const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk);
            if (!event || event->GetNumLyricLines() == 0)
                continue;
            const long start = m_pSystem->GetMidiOffset(static_cast<unsigned>(event->GetTimePos()));
            // Syllables are kept within the bar: with a length of 1920, one at 1440 whose shortest
            // sound is 960 lasts 480, and one at 1920 is left out.
            if (start >= length)
                continue;
            // A syllable lasts as long as the shortest sound under it, within the bar.
            const long sung =
                std::min(m_pSystem->GetMidiDuration(static_cast<unsigned>(event->GetMinTimeDur(true))), length - start);
            if (sung <= 0)
                continue;
            std::vector<CMidiSyllabe>& verses = lyrics.emplace_back();
            for (int line = 0; line < event->GetNumLyricLines(); ++line)
                verses.emplace_back(start, sung, event->GetLyric(line));
        }
        return lyrics;
    }
    Flush();
    for (const CMidiTrackEvent* event : m_Events) {
        const auto* lyric = dynamic_cast<const CMidiLyricText*>(event);
        if (!lyric || lyric->GetMetaType() != CMidiMetaEvent::MetaLyric)
            continue;
        // Stopping here relies on the events being in time order. Each lyric event makes an entry
        // with a single verse, while an entry from the score has one for each lyric line.
        if (lyric->GetTime() >= length)
            break;
        lyrics.push_back({lyric->GetSyllabe()});
    }
    return lyrics;
}

// ---- drum track

void CMidiMeasure::UpdateDrumTrack(CDrumData* pattern) {
    // Each step depends on the one before, so a missing track, part or instrument list ends in a
    // null percussion instrument. A percussion instrument therefore also means that midi is set,
    // on which the GenID call below relies.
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
                // Taken out without being deleted, so that RemoveAllEvents below does not destroy
                // it. Until it is inserted again, this function owns it.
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
        // Without a pattern the measure stays empty, and the kept controllers belong to nobody
        // else, so they are deleted here. Deleting a null entry does nothing.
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
        // A multi-bar rest is one measure that stands for several bars, and the pattern is scanned
        // anew for each. With a bar of 1920 the third pass adds 3840 to the start of its notes.
        const long offset = r * barLength;
        pattern->InitScan(first + r);
        while (const CDrumEvent* stroke = pattern->GetNext()) {
            const int start = stroke->GetTimeFromMeasureBegin(length, beats);
            if (start >= length)
                break;
            int duration = stroke->CalculateDuration(length, beats);
            // A stroke does not ring past its bar: with a length of 1920, one at 1800 lasting 240
            // is cut to 120.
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
    Flush();
    if (self)
        Highlight();
    for (CMidiTrackEvent* event : m_Events)
        event->Highlight();
}

void CMidiMeasure::UnhighlightAll(bool self) {
    Flush();
    for (CMidiTrackEvent* event : m_Events)
        event->Unhighlight();
    if (self)
        Unhighlight();
}

void CMidiMeasure::SelectRange(long start, long end, unsigned mask) {
    Flush();
    if (start < GetMeasureDuration())
        SetRange(start, end);
    else
        SetRange(-1, -1);
    Select();
    // The bounds are read back from the range. A negative bound is open; otherwise both ends are
    // included, so an event exactly at the end is still selected.
    const long from = GetRangeStart();
    const long to = GetRangeEnd();
    for (CMidiTrackEvent* event : m_Events) {
        const long t = event->GetTime();
        if (from >= 0 && t < from)
            continue;
        if (to >= 0 && t > to)
            break;
        if (const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event)) {
            // The mask has one bit per voice or channel number: 5 lets 0 and 2 through. Events
            // that are not channel events are not filtered by it.
            const int bit = channelEvent->GetVoiceOrChannel();
            if (bit < 0 || bit > 31 || !(mask >> bit & 1u))
                continue;
        }
        event->Select();
    }
}

void CMidiMeasure::SelectAll(bool self) {
    Flush();
    SetRange(-1, -1);
    if (self)
        Select();
    for (CMidiTrackEvent* event : m_Events)
        event->Select();
}

void CMidiMeasure::UnselectAll(bool self) {
    Flush();
    SetRange(-1, -1);
    for (CMidiTrackEvent* event : m_Events)
        event->Unselect();
    if (self)
        Unselect();
}

void CMidiMeasure::ToCopyAll(bool value, bool self) {
    Flush();
    for (CMidiTrackEvent* event : m_Events)
        event->SetToCopy(value);
    if (self)
        SetToCopy(value);
}

void CMidiMeasure::SelectedToCopyAll(bool self) {
    Flush();
    for (CMidiTrackEvent* event : m_Events)
        event->SelectedToCopy();
    if (self)
        SelectedToCopy();
}

bool CMidiMeasure::HasToCopy() const {
    Flush();
    return std::any_of(m_Events.begin(), m_Events.end(), [](const CMidiTrackEvent* e) { return e->IsToCopy(); });
}

bool CMidiMeasure::HasSelected() const {
    Flush();
    if (IsSelected())
        return true;
    return std::any_of(m_Events.begin(), m_Events.end(), [](const CMidiTrackEvent* e) { return e->IsSelected(); });
}

// ---- undoable edits

CMidiMeasure* CMidiMeasure::OpInsert(CScoreOperator* op, CMidiTrack* track, CMidiSystem* system) {
    if (op == nullptr || track == nullptr || system == nullptr)
        return nullptr;
    // Everything recorded between BeginOperation and FinishOperation belongs to one step, so the
    // two must stay paired on every way through.
    op->BeginOperation(kStepAddMeasure);
    RecordOrExecute(op, new COpMidiMeasureIns(track, system, op->GetNewID()));
    op->FinishOperation();
    // The measure is made by the operation, not here, so it is looked up in the system afterwards.
    return system->GetMeasureByTrack(track);
}

void CMidiMeasure::OpRemove(CScoreOperator* op) {
    if (op == nullptr)
        return;
    op->BeginOperation(kStepRemoveMeasure);
    // The events are removed by operations of their own before the measure's, within the same
    // step, so the measure is already cleared of them when its own removal is recorded.
    OpRemoveAllEvents(op);
    RecordOrExecute(op, new COpMidiMeasureDel(this));
    op->FinishOperation();
}

namespace {

// Whether OpRemoveAllEvents leaves the event: an end event goes with its note; a track that mirrors a staff keeps
// the default program changes that state its instruments and its end of track.
bool StaysWithMeasure(const CMidiTrackEvent* event, bool staffTrack) {
    if (dynamic_cast<const CMidiDurationEndEvent*>(event))
        return true;
    if (!staffTrack)
        return false;
    if (const auto* program = dynamic_cast<const CMidiProgramChange*>(event))
        return program->IsDefault();
    return event->GetEventType() == CMidiTrackEvent::MidiMeta &&
           event->GetEventSubType() == CMidiMetaEvent::MetaEndOfTrack;
}

} // namespace

void CMidiMeasure::OpRemoveAllEvents(CScoreOperator* op) {
    RemoveAllGroups();
    const bool staffTrack = m_pTrack && m_pTrack->GetCorrespondingStaff();
    // Searches again from the front after each removal, because one removal can take other events
    // with it and would leave an iterator or a copied list out of date.
    for (;;) {
        Flush();
        auto next = std::find_if(m_Events.begin(), m_Events.end(),
                                 [staffTrack](const CMidiTrackEvent* e) { return !StaysWithMeasure(e, staffTrack); });
        if (next == m_Events.end())
            return;
        CMidiTrackEvent* event = *next;
        const unsigned id = event->GetID();
        // Automatic events are removed directly, without an operation; the others go through their
        // own undoable removal.
        if (event->IsAutomatic())
            event->RemoveSelfFromMeasure(this, true);
        else
            event->OpRemove(op);
        // A removal that did not take the event (its atom found nothing) must not loop for ever. The event is
        // asked for by its id: a removed one is deleted, and the removal may have brought in an end of track.
        if (GetEventByID(id) == event)
            return;
    }
}

void CMidiMeasure::OpRemoveSelected(CScoreOperator* op) {
    Flush();
    std::vector<CMidiTrackEvent*> candidates;
    for (CMidiTrackEvent* event : m_Events)
        if (!event->IsAutomatic() && event->GetEventType() != CMidiTrackEvent::MidiNoteOff)
            candidates.push_back(event);
    // A removal may take others with it (a note its tied pieces): each is looked up again before it goes.
    std::vector<unsigned> ids;
    for (CMidiTrackEvent* event : candidates)
        if (event->IsSelected())
            ids.push_back(event->GetID());
    // Ids are kept instead of pointers, since a pointer could lead to an event that an earlier
    // removal has deleted. An id that is no longer found is passed over.
    for (unsigned id : ids)
        if (CMidiTrackEvent* event = GetEventByID(id))
            event->OpRemove(op);
}

void CMidiMeasure::OpTranspose(CScoreOperator* op, int semitones, bool selectedOnly) {
    Flush();
    const std::vector<CMidiTrackEvent*> events = m_Events;
    for (CMidiTrackEvent* event : events) {
        auto* note = dynamic_cast<CMidiNote*>(event);
        // A note tied to an earlier one is passed over, so a pitch change starts from the first
        // note of a tie, even when that one lies in another measure.
        if (!note || note->IsAutomatic() || note->GetPrevTiedNote() || (selectedOnly && !note->IsSelected()))
            continue;
        note->OpChangePitch(op, CMidiNote::ClampPitch(note->GetPitch() + semitones));
    }
}

void CMidiMeasure::OpChangeRepeatLastMeasure(CScoreOperator* op, bool repeat) {
    if (CMeasure* measure = GetCorrespondingScoreMeasure())
        measure->SetRepeatLastMeasure(op, repeat);
}

// ---- key signatures

namespace {

// The track's index in its part, under which the system keeps the bar's key signatures. -1 means
// that the track, part or system is missing, so a slot of 0 or more also tells the callers that
// m_pSystem may be used.
int TrackSlotOf(const CMidiMeasure* measure) {
    const CMidiTrack* track = measure->GetTrack();
    const CMidiPart* part = track ? track->GetPart() : nullptr;
    return part && measure->GetSystem() ? part->FindTrack(track) : -1;
}

} // namespace

CMidiMetaKeySignature* CMidiMeasure::GetKeySignature(bool fallBack) const {
    const int slot = TrackSlotOf(this);
    if (slot < 0)
        return nullptr;
    CMidiMetaKeySignature* key = m_pSystem->GetKeySignature(slot);
    // A track without a key signature can take the one of the first track. Slot 0 is left out, as
    // it would only be asked a second time.
    if (!key && fallBack && slot != 0)
        key = m_pSystem->GetKeySignature(0);
    return key;
}

void CMidiMeasure::SetKeySignature(int key, int minor) {
    if (const int slot = TrackSlotOf(this); slot >= 0)
        m_pSystem->SetKeySignature(slot, key, minor);
}

void CMidiMeasure::RemoveKeySignature() {
    if (const int slot = TrackSlotOf(this); slot >= 0)
        m_pSystem->RemoveKeySignature(slot);
}

CMidiMetaKeySignature* CMidiMeasure::OpChangeKeySignature(CScoreOperator* op, int key, int minor) {
    const int slot = TrackSlotOf(this);
    if (CMeasure* score = GetCorrespondingScoreMeasure()) {
        // The score takes the number of accidentals without a sign, and the sign goes into the
        // code: -3 becomes 3 with code 32, 2 becomes 2 with code 128, and 0 has code 0.
        const unsigned char code = key < 0 ? 32 : key > 0 ? 128 : 0;
        score->SetKeySignature(op, std::abs(key), code, 0);
        // Looked up after the score has changed, so an event which that change brings in is found.
        // The tonality is set separately, because the call to the score does not carry it.
        CMidiMetaKeySignature* event = slot >= 0 ? m_pSystem->GetKeySignature(slot) : nullptr;
        if (event)
            event->OpChangeTonality(op, minor);
        return event;
    }
    if (slot < 0)
        return nullptr;
    CMidiMetaKeySignature* event = m_pSystem->GetKeySignature(slot);
    if (event && event->GetMeasure() == this) {
        // Nothing is recorded when key and tonality already match, so undo gets no empty change.
        if (event->GetKey() != key || event->GetTonality() != minor)
            event->OpChangeData(op, key, minor);
        return event;
    }
    // The bar has none of its own (it may take one from an earlier bar): it gets one at its start.
    return CMidiMetaKeySignature::OpInsert(op, this, m_pSystem->GetStartTime(), key, minor);
}

void CMidiMeasure::ReorderScoreVoices(CScoreOperator* op) {
    if (CMeasure* score = GetCorrespondingScoreMeasure())
        score->ReorderVoices(op, false, false);
}

// ---- format 0

void CMidiMeasure::SplitMidi0(const std::vector<CMidiTrack*>& channelTracks, CMidiTrack* defaultTrack) {
    if (!m_pSystem || !m_pTrack)
        return;
    CMidiPart* part = m_pTrack->GetPart();
    auto byChannel = [&](const CMidiInstrument* instrument, CMidiTrack*& target) {
        const int channel = instrument->GetChannel();
        // With 16 channel tracks, channel 9 goes to entry 9, while -1 or 20 goes to the default
        // track. A null entry gives false, and the event stays where it is.
        target = channel >= 0 && static_cast<size_t>(channel) < channelTracks.size()
                     ? channelTracks[static_cast<size_t>(channel)]
                     : defaultTrack;
        return target != nullptr;
    };
    Flush();
    // Collected first, since moving events changes m_Events. Note ends are left out because they
    // belong to their notes and are not moved on their own.
    std::vector<CMidiTrackEvent*> events;
    for (CMidiTrackEvent* e : m_Events)
        if (e->GetEventType() != CMidiTrackEvent::MidiNoteOff)
            events.push_back(e);
    for (CMidiTrackEvent* e : events) {
        // An event that has meanwhile left this measure, moved along with another one, is not
        // handled a second time.
        if (e->GetMeasure() != this)
            continue;
        CMidiTrack* target = defaultTrack;
        bool key = false;
        if (auto* channelEvent = dynamic_cast<CMidiEvent*>(e); channelEvent && channelEvent->GetInstrument()) {
            if (!byChannel(channelEvent->GetInstrument(), target))
                continue;
        } else if (e->GetEventType() == CMidiTrackEvent::MidiMeta) {
            switch (e->GetEventSubType()) {
            case CMidiMetaEvent::MetaEndOfTrack:
                // The end of track stays: this measure's track still needs its own. The continue
                // goes on with the next event, not just out of the switch.
                continue;
            case CMidiMetaEvent::MetaKeySignature:
                key = true;
                [[fallthrough]];
            case CMidiMetaEvent::MetaTempo:
            case CMidiMetaEvent::MetaTimeSignature:
                // Key, tempo and time signatures apply to the whole piece and go to the tempo
                // track. Without a part the target is null and the event stays here.
                target = part ? part->GetTempoTrack() : nullptr;
                break;
            case CMidiMetaEvent::MetaInstrumentName:
                if (auto* name = dynamic_cast<CMidiInstrumentNameText*>(e); name && name->GetInstrument())
                    if (!byChannel(name->GetInstrument(), target))
                        continue;
                break;
            default:
                break;
            }
        }
        if (target && target != m_pTrack) {
            CMidiMeasure* destination = m_pSystem->GetMeasureByTrack(target);
            if (destination && destination != this) {
                // Removed without being deleted, then handed to the other measure, which owns it
                // from then on. Removal comes first, so that the usage count of the old track is
                // given back before the new one counts the event.
                RemoveEvent(e, false);
                destination->InsertEvent(e);
            }
        }
        if (key) {
            // The cast is sound because key is set only for events with the key signature subtype.
            // In a single-track file one signature holds for all channels, so every other measure
            // of the bar gets the same key and tonality; the one that now holds the event is
            // skipped.
            auto* signature = static_cast<CMidiMetaKeySignature*>(e);
            for (int slot = 0; slot < m_pSystem->GetNumMeasures(); ++slot)
                if (m_pSystem->GetMeasure(static_cast<unsigned>(slot)) != signature->GetMeasure())
                    m_pSystem->SetKeySignature(slot, signature->GetKey(), signature->GetTonality());
        }
    }
}

} // namespace nv
