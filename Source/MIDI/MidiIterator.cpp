/*
 * Walks the MIDI events of tracks in the order in which they sound, and merges several such walks
 * into one stream ordered by time. A track walk is a small state machine: a reset places it in a
 * bar or leaves it unstarted, Step then delivers the next event or enters the neighbouring bar,
 * and past the last bar it stays finished until it is reset or turned round. The merging walk
 * keeps its track walks sorted by ascending time and works from one end of that list, stepping the
 * walk there and putting it back in its place. Its own location is a copy of the front walk's, so
 * a change of position has to refresh it.
 */
#include "Source/MIDI/MidiIterator.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/PlaybackOrder.h"
#include "Source/Score/System.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace nv {

// The walk is bounded by the track's measures, so a damaged chain can't loop.
CMidiMeasure* SoundingMeasure(CMidiMeasure* measure) {
    // Without a track the limit is 0 and the measure itself comes back. If bar 5 holds events and
    // bars 6 and 7 repeat the bar before them, bar 7 leads to bar 5 in two steps.
    const int limit = measure && measure->GetTrack() ? measure->GetTrack()->GetNumMeasures() : 0;
    for (int step = 0; measure && measure->GetRepeatLastMeasure() && step < limit; ++step) {
        CMidiMeasure* previous = measure->GetPrevMeasure();
        if (!previous)
            break;
        measure = previous;
    }
    return measure;
}

CMidiMeasure* CMidiLocation::GetPlayingMeasure() const {
    if (m_pPlayingMeasure)
        return m_pPlayingMeasure;
    return m_pEvent ? m_pEvent->GetMeasure() : nullptr;
}

long CMidiLocation::GetEventTime(MidiTimeType type) const {
    // A bar boundary (where playback jumped to) stands at the start of the bar it leads into.
    if (!m_pEvent) {
        const CMidiSystem* system = m_pPlayingMeasure ? m_pPlayingMeasure->GetSystem() : nullptr;
        return system ? system->GetStartTime() : 0;
    }
    // The start is taken from the bar that plays, not from the bar that holds the event: an event
    // at tick 480 of a bar at 0, replayed by a bar starting at 1920, gives 2400.
    const CMidiMeasure* bar = m_pPlayingMeasure ? m_pPlayingMeasure : m_pEvent->GetMeasure();
    const CMidiSystem* system = bar ? bar->GetSystem() : nullptr;
    return m_pEvent->GetTime(type) + (system ? system->GetStartTime() : 0);
}

// ---- CMidiTrackIterator

CMidiTrackIterator::CMidiTrackIterator(bool forward, CMidiTrack* track, CPlaybackOrder* order, bool ownsOrder)
    : m_pTrack(track), m_pOrder(order), m_bOwnsOrder(ownsOrder), m_bForward(forward) {}

CMidiTrackIterator::~CMidiTrackIterator() {
    if (m_bOwnsOrder)
        delete m_pOrder;
}

// The entry where a walk without a position begins: the first one forwards, the last one
// backwards. The index stays -1 without an order, and null means there is nothing to walk.
CMidiSystem* CMidiTrackIterator::FirstSystem(int& index, bool forward) const {
    index = -1;
    if (m_pOrder) {
        if (m_pOrder->IsEmpty())
            return nullptr;
        index = forward ? 0 : m_pOrder->GetSize() - 1;
        return m_pOrder->GetMidiSystem(index);
    }
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    if (!part)
        return nullptr;
    return forward ? part->GetFirstSystem() : part->GetLastSystem();
}

// With an order only the index decides, because the same system can stand in it several times; the
// system counts only without one. On null the walk is over, and nextIndex may then lie outside the
// order.
CMidiSystem* CMidiTrackIterator::SystemAfter(CMidiSystem* system, int index, int& nextIndex, bool forward) const {
    nextIndex = -1;
    if (m_pOrder) {
        nextIndex = forward ? index + 1 : index - 1;
        if (nextIndex < 0 || nextIndex >= m_pOrder->GetSize())
            return nullptr;
        // An entry without a MIDI bar ends the walk there.
        return m_pOrder->GetMidiSystem(nextIndex);
    }
    if (!system)
        return nullptr;
    return forward ? system->GetNextSystem() : system->GetPrevSystem();
}

// An order is asked by index, not by system, since a bar that plays twice has two start times.
long CMidiTrackIterator::SystemStart(CMidiSystem* system, int index) const {
    if (m_pOrder)
        return m_pOrder->GetTimeForSystem(index);
    return system ? system->GetStartTime() : 0;
}

CMidiMeasure* CMidiTrackIterator::GetMeasureForSystem(CMidiSystem* system) const {
    return system ? SoundingMeasure(system->GetMeasureByTrack(m_pTrack)) : nullptr;
}

int CMidiTrackIterator::FindNearestOrderSystem(CMidiSystem* system) const {
    CSystem* bar = system ? system->GetCorrespondingScoreSystem() : nullptr;
    if (!m_pOrder || !bar)
        return -1;
    return m_pOrder->FindNearestSystem(bar, m_bForward, !m_bForward);
}

CMidiSystem* CMidiTrackIterator::GetPrevSystemInternal() const {
    int index = -1;
    return SystemAfter(m_pSystem, m_nOrderIndex, index, false);
}

CMidiSystem* CMidiTrackIterator::GetNextSystemInternal() const {
    int index = -1;
    return SystemAfter(m_pSystem, m_nOrderIndex, index, true);
}

// Makes a system current and puts the walk just outside its events, on the side it comes from. The
// caller passes the order index that belongs to the system, or -1 without an order.
void CMidiTrackIterator::EnterSystem(CMidiSystem* system, int index, bool forward) {
    // A step to the neighbouring entry of the order moves the start by one bar instead of summing every entry
    // before it again, so that the walk costs the same on a long score as on a short one.
    if (m_pOrder && m_pSystem && m_nOrderIndex >= 0 && index >= 0 && std::abs(index - m_nOrderIndex) == 1) {
        // The length between two neighbouring starts is that of the earlier entry, whichever way
        // the walk goes. With entry 3 at 5760 and 1920 ticks long, stepping to entry 4 gives 7680,
        // and stepping back takes off the same 1920.
        const CMidiSystem* earlier = m_pOrder->GetMidiSystem(std::min(index, m_nOrderIndex));
        const long ticks = earlier ? earlier->GetMeasureDuration() : 0;
        m_nSystemStart += index > m_nOrderIndex ? ticks : -ticks;
    } else {
        m_nSystemStart = SystemStart(system, index);
    }
    // The old system and index are replaced only now, because the start above is worked out from
    // them.
    m_pSystem = system;
    m_nOrderIndex = index;
    m_pMeasure = GetMeasureForSystem(system);
    // One place outside the list, so that the next step lands on event 0 forwards or on the last
    // event backwards. An empty or absent measure has no such event, and Step goes on to the next
    // bar.
    m_nEvent = forward ? -1 : (m_pMeasure ? m_pMeasure->GetNumEvents() : 0);
}

// With events at 0, 480, 480 and 960 and an offset of 480, the search stops at index 1. Forwards
// the position becomes 0 and the next step delivers index 1; backwards it becomes 1 and the next
// step delivers index 0, the last event before the offset.
void CMidiTrackIterator::ResetFromSystem(MidiTimeType type, long offset) {
    m_pMeasure = GetMeasureForSystem(m_pSystem);
    if (!m_pMeasure)
        return;
    const std::vector<CMidiTrackEvent*>& events = m_pMeasure->GetEvents();
    // The events of a measure are in time order: the first at or after the offset.
    const auto first = std::partition_point(events.begin(), events.end(),
                                            [&](const CMidiTrackEvent* e) { return e->GetTime(type) < offset; });
    const long at = first - events.begin();
    m_nEvent = m_bForward ? at - 1 : at;
}

// The system and measure are left as they were; the finished flag alone makes Step refuse to go
// on.
void CMidiTrackIterator::Finish() {
    m_bAfter = true;
    m_bBefore = false;
    m_bPendingBoundary = false;
    m_Location.Empty();
}

// Needs a measure and an event index inside its list; Step checks both before the call.
bool CMidiTrackIterator::Deliver(bool forward) {
    const std::vector<CMidiTrackEvent*>& events = m_pMeasure->GetEvents();
    CMidiTrackEvent* event = events[static_cast<size_t>(m_nEvent)];
    // The events of a measure lie wherever they were made: the next ones are fetched while this one is used.
    const long ahead = forward ? m_nEvent + kPrefetchAhead : m_nEvent - kPrefetchAhead;
    // The prefetch is only a hint to the processor, but reading the pointer from the vector is a
    // real access, so the index has to be in range.
    if (ahead >= 0 && ahead < static_cast<long>(events.size()))
        __builtin_prefetch(events[static_cast<size_t>(ahead)]);
    CMidiMeasure* own = m_pSystem->GetMeasureByTrack(m_pTrack);
    m_Location.m_pEvent = event;
    // An event of the list is the measure's own: no need to read it for its measure.
    m_Location.m_pPlayingMeasure = own != m_pMeasure ? own : nullptr;
    m_Location.m_nMessage = forward ? 1 : -1;
    return true;
}

bool CMidiTrackIterator::MoveNext() {
    return Step(m_bForward);
}

bool CMidiTrackIterator::MoveNextEvent() {
    return Step(true);
}

bool CMidiTrackIterator::MovePrevEvent() {
    return Step(false);
}

bool CMidiTrackIterator::MoveNextMeasure() {
    // Standing past the measure's last event, the step itself goes on to the next bar.
    if (!m_bBefore && m_pMeasure)
        m_nEvent = m_pMeasure->GetNumEvents();
    // A boundary still waiting is dropped, or the step would tell it instead of moving on. A jump
    // met during the step raises a new one.
    m_bPendingBoundary = false;
    return Step(true);
}

bool CMidiTrackIterator::MovePrevMeasure() {
    // From -1 a backward step looks at -2, which is no event, so it leaves the bar. An unstarted
    // walk keeps the place its reset gave it and delivers the event before that place.
    if (!m_bBefore && m_pMeasure)
        m_nEvent = -1;
    m_bPendingBoundary = false;
    return Step(false);
}

// The direction is a parameter, so an event step can go against the walk's own direction. The
// location changes only when a position is delivered or the walk finishes, not while bars are
// passed over.
bool CMidiTrackIterator::Step(bool forward) {
    if (m_bAfter)
        return false;
    // A reset that found a bar has already entered it, and the walk goes on from there. Otherwise
    // it starts at the end of the part or order that suits the direction of the step.
    if (m_bBefore) {
        m_bBefore = false;
        if (!m_pSystem) {
            int index = -1;
            CMidiSystem* first = FirstSystem(index, forward);
            if (!first) {
                Finish();
                return false;
            }
            EnterSystem(first, index, forward);
        }
    }
    // Each round tells a waiting boundary, delivers an event or enters one more bar. Bars without
    // events simply cost another round.
    for (;;) {
        // The boundary comes before the events of the bar just entered. The event position isn't
        // touched, so the following step still delivers the bar's first event in that direction.
        if (m_bPendingBoundary) {
            m_bPendingBoundary = false;
            m_Location.m_pEvent = nullptr;
            m_Location.m_pPlayingMeasure = m_pSystem->GetMeasureByTrack(m_pTrack);
            m_Location.m_nMessage = 1;
            return true;
        }
        if (m_pMeasure) {
            const long next = forward ? m_nEvent + 1 : m_nEvent - 1;
            if (next >= 0 && next < m_pMeasure->GetNumEvents()) {
                m_nEvent = next;
                return Deliver(forward);
            }
        }
        int index = -1;
        // Kept because the test for a jump compares with the neighbour of the bar being left. In
        // an order of bars 0, 1, 0, 1, 2 the step from entry 1 to entry 2 is a jump, as bar 0
        // doesn't follow bar 1; the step from entry 3 to entry 4 is none. A bar that follows
        // itself counts as a jump too.
        CMidiSystem* left = m_pSystem;
        CMidiSystem* next = SystemAfter(left, m_nOrderIndex, index, forward);
        if (!next) {
            Finish();
            return false;
        }
        // Playback that goes on elsewhere than in the neighbouring bar tells the jump once.
        const bool jumped = m_pOrder && next != (forward ? left->GetNextSystem() : left->GetPrevSystem());
        EnterSystem(next, index, forward);
        m_bPendingBoundary = jumped;
    }
}

// The extreme values let the merged list sort without special cases: walks not yet started gather
// at the end the merge works from, finished ones at the other, in both directions.
long CMidiTrackIterator::GetCurrentAbsTime(MidiTimeType type) const {
    if (m_bBefore)
        return m_bForward ? LONG_MIN : LONG_MAX;
    if (m_bAfter)
        return m_bForward ? LONG_MAX : LONG_MIN;
    if (m_Location.m_pEvent)
        return m_nSystemStart + m_Location.m_pEvent->GetTime(type);
    // A bar boundary: where the jump lands, which is the end of the bar reached when walking backwards.
    if (!m_bForward && m_pSystem)
        return m_nSystemStart + m_pSystem->GetMeasureDuration();
    return m_nSystemStart;
}

// A negative time, or one for which no system is found, leaves the walk without a system; the
// first step then begins at the start forwards or at the end backwards.
void CMidiTrackIterator::Reset(MidiTimeType type, long t) {
    m_Location.Empty();
    m_bBefore = true;
    m_bAfter = false;
    m_bPendingBoundary = false;
    // Clearing the system and index also keeps EnterSystem from using its shortcut for
    // neighbouring entries, so the start is worked out afresh and not from the old position.
    m_pSystem = nullptr;
    m_pMeasure = nullptr;
    m_nOrderIndex = -1;
    if (t < 0 || !m_pTrack)
        return;
    CMidiSystem* system = nullptr;
    int index = -1;
    if (m_pOrder) {
        if (m_pOrder->IsEmpty())
            return;
        index = m_pOrder->FindSystemForTime(t);
        system = m_pOrder->GetMidiSystem(index);
    } else if (CMidiPart* part = m_pTrack->GetPart()) {
        system = part->GetSystemForTime(t, false);
    }
    if (!system)
        return;
    EnterSystem(system, index, m_bForward);
    // The offset counts from the start of this playing of the bar: a time of 5000 in an entry that
    // starts at 4800 gives 200.
    ResetFromSystem(type, t - m_nSystemStart);
    // Starting before the system's first event after an entry of the order that is not the bar before it, the walk
    // has jumped to get here: the bar boundary comes first, as when the walk itself arrives.
    if (m_pOrder && m_bForward && m_nEvent < 0 && index > 0)
        m_bPendingBoundary = m_pOrder->GetMidiSystem(index - 1) != system->GetPrevSystem();
}

// The direction has to be set first, since Reset reads it to choose the side of the event to stand
// on. Whatever state the turn leaves is overwritten by Reset.
void CMidiTrackIterator::ResetDir(bool forward, MidiTimeType type, long t) {
    SetForward(forward);
    Reset(type, t);
}

// Without an order the part's own times and sequence times are the same, so the plain Reset does
// the work.
void CMidiTrackIterator::ResetScoreTime(MidiTimeType type, long t) {
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    if (!m_pOrder || t < 0 || !part) {
        Reset(type, t);
        return;
    }
    // Clears the old position. If no entry is found below, the walk stays unstarted and begins at
    // its own first bar.
    Reset(type, -1);
    CMidiSystem* system = part->GetSystemForTime(t, false);
    const int index = FindNearestOrderSystem(system);
    CMidiSystem* played = index >= 0 ? m_pOrder->GetMidiSystem(index) : nullptr;
    if (!played)
        return;
    EnterSystem(played, index, m_bForward);
    // In the bar itself the offset counts; a nearest bar is walked from its start (or end, backwards).
    const long offset = played == system ? t - system->GetStartTime() : (m_bForward ? LONG_MIN : LONG_MAX);
    // LONG_MIN leaves all events of the bar ahead of a forward walk, LONG_MAX leaves them ahead of
    // a backward one. No boundary is made to wait here, so the first step goes straight to an
    // event.
    ResetFromSystem(type, offset);
}

void CMidiTrackIterator::ResetDirScoreTime(bool forward, MidiTimeType type, long t) {
    SetForward(forward);
    ResetScoreTime(type, t);
}

// Inside the walk the position stays on the delivered event, so the next step gives its neighbour
// and not the same event again: after event 4 forwards comes event 3 backwards.
void CMidiTrackIterator::SetForward(bool forward) {
    if (forward == m_bForward)
        return;
    if (m_bBefore) {
        // An unstarted walk has nothing behind it, even when its reset had placed it in the middle
        // of the part.
        Finish();
    } else if (m_bAfter) {
        m_bAfter = false;
        m_bBefore = true;
        // Without a system the next step begins at the end just reached: a walk that ran out
        // forwards comes back from the last bar.
        m_pSystem = nullptr;
        m_pMeasure = nullptr;
        m_Location.Empty();
    }
    m_bPendingBoundary = false;
    m_bForward = forward;
}

// ---- CMidiFlatIterator

CMidiFlatIterator::CMidiFlatIterator(bool forward, bool ownsOrders) : m_bOwnsOrders(ownsOrders), m_bForward(forward) {}

// The orders fetched from the parts belong to this iterator, and its destructor deletes them. All
// tracks of a part share one order.
CMidiFlatIterator::CMidiFlatIterator(bool forward, CMidi* midi, bool useOrder)
    : m_bOwnsOrders(true), m_bForward(forward) {
    if (!midi)
        return;
    for (int p = 0; p < midi->GetNumParts(); ++p) {
        CMidiPart* part = midi->GetPart(p);
        CPlaybackOrder* order = useOrder ? part->GetPlaybackOrder() : nullptr;
        SetOrder(p, order);
        for (int t = 0; t < part->GetNumTracks(false); ++t)
            AddTrack(part->GetTrack(static_cast<unsigned>(t)), order);
    }
}

CMidiFlatIterator::CMidiFlatIterator(bool forward, CMidiPart* part, CPlaybackOrder* order, bool ownsOrder)
    : m_bOwnsOrders(ownsOrder), m_bForward(forward) {
    if (!part) {
        // No slot holds the order yet, so the destructor would not find it.
        if (ownsOrder)
            delete order;
        return;
    }
    SetOrder(part->GetIndex(), order);
    for (int t = 0; t < part->GetNumTracks(false); ++t)
        AddTrack(part->GetTrack(static_cast<unsigned>(t)), order);
}

CMidiFlatIterator::CMidiFlatIterator(bool forward, const std::vector<CMidiTrack*>& tracks, bool useOrder)
    : m_bOwnsOrders(true), m_bForward(forward) {
    for (CMidiTrack* track : tracks) {
        if (!track)
            continue;
        CPlaybackOrder* order = nullptr;
        if (useOrder) {
            // The order is looked up by part position first, so that tracks of the same part share
            // the one already fetched.
            const int position = PartPosition(track);
            order = GetOrderForPart(position);
            if (!order && track->GetPart()) {
                order = track->GetPart()->GetPlaybackOrder();
                SetOrder(position, order);
            }
        }
        AddTrack(track, order);
    }
}

CMidiFlatIterator::CMidiFlatIterator(bool forward, const std::vector<CMidiTrack*>& tracks, CPlaybackOrder* order,
                                     bool ownsOrder)
    : m_bOwnsOrders(ownsOrder), m_bForward(forward) {
    for (CMidiTrack* track : tracks) {
        if (!track)
            continue;
        SetOrder(PartPosition(track), order);
        AddTrack(track, order);
    }
    // With an empty list the order has been put in no slot, and the destructor would not reach it.
    if (ownsOrder && tracks.empty())
        delete order;
}

// The track iterators made by AddTrack don't own their order, so the shared orders are deleted
// here and only if this iterator owns them.
CMidiFlatIterator::~CMidiFlatIterator() {
    for (CMidiTrackIterator* it : m_Iterators)
        delete it;
    if (m_bOwnsOrders) {
        // One order may stand at several part positions; each is deleted once.
        std::vector<CPlaybackOrder*> orders = m_Orders;
        // Sorting brings equal pointers together, which std::unique needs. Slots A, null, A end as
        // one A and one null, and deleting null does nothing.
        std::sort(orders.begin(), orders.end());
        orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
        for (CPlaybackOrder* order : orders)
            delete order;
    }
}

// A track without a part and a part with a negative index both use position 0, so they share the
// slot of the part at index 0.
int CMidiFlatIterator::PartPosition(const CMidiTrack* track) {
    return track && track->GetPart() ? std::max(track->GetPart()->GetIndex(), 0) : 0;
}

void CMidiFlatIterator::SetOrder(int position, CPlaybackOrder* order) {
    if (position < 0)
        return;
    // Positions skipped over are filled with null, which reads as no order.
    if (m_Orders.size() <= static_cast<size_t>(position))
        m_Orders.resize(static_cast<size_t>(position) + 1, nullptr);
    m_Orders[static_cast<size_t>(position)] = order;
}

CPlaybackOrder* CMidiFlatIterator::GetOrderForPart(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= m_Orders.size())
        return nullptr;
    return m_Orders[static_cast<size_t>(position)];
}

void CMidiFlatIterator::AddTrack(CMidiTrack* track, CPlaybackOrder* order) {
    m_Iterators.push_back(new CMidiTrackIterator(m_bForward, track, order, false));
}

// The list ascends in time whatever the direction, so a backward walk takes its next position from
// the back.
CMidiTrackIterator* CMidiFlatIterator::Front() const {
    if (m_Iterators.empty())
        return nullptr;
    return m_bForward ? m_Iterators.front() : m_Iterators.back();
}

// A strict ordering, as the standard sorts require: time first, then rules for ties. An event at
// tick 1920 of a bar 1920 ticks long falls together with the first event of the bar after it;
// within one part the entry or system position keeps the earlier bar first. A boundary goes before
// the events at its time, and the track number decides the rest.
bool CMidiFlatIterator::Before(const CMidiTrackIterator* a, const CMidiTrackIterator* b) const {
    const long ta = a->GetCurrentAbsTime(m_nSortType);
    const long tb = b->GetCurrentAbsTime(m_nSortType);
    if (ta != tb)
        return ta < tb;
    const CMidiPart* pa = a->GetTrack() ? a->GetTrack()->GetPart() : nullptr;
    const CMidiPart* pb = b->GetTrack() ? b->GetTrack()->GetPart() : nullptr;
    // Only walks standing on a position are compared by bar, since a system or index left over
    // from before says nothing about an unstarted or finished one.
    if (pa && pa == pb && a->IsInside() && b->IsInside()) {
        if (a->GetOrder()) {
            const int ia = a->GetOrderIndex();
            const int ib = b->GetOrder() ? b->GetOrderIndex() : -1;
            if (ia != ib)
                return ia < ib;
        } else if (a->GetCurrentSystem() && b->GetCurrentSystem()) {
            const int sa = a->GetCurrentSystem()->GetPosition();
            const int sb = b->GetCurrentSystem()->GetPosition();
            if (sa != sb)
                return sa < sb;
        }
        const bool boundaryA = !a->GetLocation().m_pEvent;
        const bool boundaryB = !b->GetLocation().m_pEvent;
        if (boundaryA != boundaryB)
            return boundaryA;
    }
    const int na = a->GetTrack() ? a->GetTrack()->GetAbsTrackNo() : 0;
    const int nb = b->GetTrack() ? b->GetTrack()->GetAbsTrackNo() : 0;
    return na < nb;
}

void CMidiFlatIterator::Sort() {
    std::stable_sort(m_Iterators.begin(), m_Iterators.end(),
                     [this](const CMidiTrackIterator* a, const CMidiTrackIterator* b) { return Before(a, b); });
}

void CMidiFlatIterator::Reset(MidiTimeType type, long t) {
    // Set before sorting, because the comparison reads its times in this type. After a reset all
    // walks are unstarted and tie, so the track number orders them, and the location is empty
    // until the first MoveNext.
    m_nSortType = type;
    for (CMidiTrackIterator* it : m_Iterators)
        it->Reset(type, t);
    Sort();
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

void CMidiFlatIterator::ResetDir(bool forward, MidiTimeType type, long t) {
    m_nSortType = type;
    for (CMidiTrackIterator* it : m_Iterators)
        it->ResetDir(forward, type, t);
    // Has to come before the location is taken, since Front picks the end of the list by it.
    m_bForward = forward;
    Sort();
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

void CMidiFlatIterator::ResetScoreTime(MidiTimeType type, long t) {
    m_nSortType = type;
    for (CMidiTrackIterator* it : m_Iterators)
        it->ResetScoreTime(type, t);
    Sort();
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

void CMidiFlatIterator::ResetDirScoreTime(bool forward, MidiTimeType type, long t) {
    m_nSortType = type;
    for (CMidiTrackIterator* it : m_Iterators)
        it->ResetDirScoreTime(forward, type, t);
    m_bForward = forward;
    Sort();
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

namespace {
// With the times 0 and 960, the part at index 1 gets 960 and a part at index 3 gets 0, the first
// entry. An empty list gives -1, which leaves the walk at its own beginning.
long TimeForPart(const std::vector<long>& times, const CMidiTrack* track) {
    const CMidiPart* part = track ? track->GetPart() : nullptr;
    const size_t position = part ? static_cast<size_t>(std::max(part->GetIndex(), 0)) : 0;
    // A part the caller gave no time for starts from the beginning.
    return position < times.size() ? times[position] : (times.empty() ? -1 : times.front());
}
} // namespace

// Tracks of one part get the same time, while parts can start at different ones.
void CMidiFlatIterator::Reset(MidiTimeType type, const std::vector<long>& times) {
    m_nSortType = type;
    for (CMidiTrackIterator* it : m_Iterators)
        it->Reset(type, TimeForPart(times, it->GetTrack()));
    Sort();
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

void CMidiFlatIterator::ResetDir(bool forward, MidiTimeType type, const std::vector<long>& times) {
    m_nSortType = type;
    for (CMidiTrackIterator* it : m_Iterators)
        it->ResetDir(forward, type, TimeForPart(times, it->GetTrack()));
    m_bForward = forward;
    Sort();
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

void CMidiFlatIterator::ResetScoreTime(MidiTimeType type, const std::vector<long>& times) {
    m_nSortType = type;
    for (CMidiTrackIterator* it : m_Iterators)
        it->ResetScoreTime(type, TimeForPart(times, it->GetTrack()));
    Sort();
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

void CMidiFlatIterator::ResetDirScoreTime(bool forward, MidiTimeType type, const std::vector<long>& times) {
    m_nSortType = type;
    for (CMidiTrackIterator* it : m_Iterators)
        it->ResetDirScoreTime(forward, type, TimeForPart(times, it->GetTrack()));
    m_bForward = forward;
    Sort();
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

// One step of a merge: the front walk moves on and is then put back where its new time belongs,
// the others being sorted already. The loop repeats while the front is unstarted, so the first
// call after a reset starts the waiting walks before it delivers anything.
bool CMidiFlatIterator::MoveNext() {
    if (m_Iterators.empty())
        return false;
    do {
        if (m_bForward) {
            CMidiTrackIterator* front = m_Iterators.front();
            front->MoveNext();
            size_t j = 1;
            // With times 100, 200 and 300, a front that moves to 250 passes 200 and stops at 300.
            // The rotation then gives 200, 250, 300 without a full sort.
            while (j < m_Iterators.size() && Before(m_Iterators[j], front))
                ++j;
            std::rotate(m_Iterators.begin(), m_Iterators.begin() + 1, m_Iterators.begin() + static_cast<long>(j));
        } else {
            CMidiTrackIterator* front = m_Iterators.back();
            front->MoveNext();
            // The mirror image: the last walk moves from 300 to 150, passes 200 and stops at 100,
            // giving 100, 150, 200.
            size_t j = m_Iterators.size() - 1;
            while (j > 0 && Before(front, m_Iterators[j - 1]))
                --j;
            std::rotate(m_Iterators.begin() + static_cast<long>(j), m_Iterators.end() - 1, m_Iterators.end());
        }
    } while (Front()->IsBefore());
    CMidiTrackIterator* front = Front();
    m_Location = front->GetLocation();
    // A location without an event, on a walk that is inside, is a bar boundary and not the end.
    if (!m_Location.m_pEvent && front->IsInside()) {
        // The other tracks of the part stand on their own boundary of the same jump: it is told once per part.
        const CMidiPart* part = front->GetTrack() ? front->GetTrack()->GetPart() : nullptr;
        for (CMidiTrackIterator* it : m_Iterators) {
            if (it == front || !it->IsInside() || it->GetLocation().m_pEvent || !it->GetTrack() ||
                it->GetTrack()->GetPart() != part || it->GetOrderIndex() != front->GetOrderIndex())
                continue;
            it->MoveNext();
        }
        // The front itself is left out of the sort. It has to keep its end of the list, since the
        // location told is its own and the next call must step it.
        auto less = [this](const CMidiTrackIterator* a, const CMidiTrackIterator* b) { return Before(a, b); };
        if (m_bForward)
            std::stable_sort(m_Iterators.begin() + 1, m_Iterators.end(), less);
        else
            std::stable_sort(m_Iterators.begin(), m_Iterators.end() - 1, less);
    }
    // Finished walks sort behind the running ones, so a finished front means that the others are
    // finished too.
    return !front->IsAfter();
}

// The front stands on the position last told, while the others already stand on positions not yet
// told. Those take one step in the new direction to get behind the current position. If A has told
// 100 and B, after 80, waits at 150, B goes back to 80 and A stays.
void CMidiFlatIterator::SetForward(bool forward) {
    if (forward == m_bForward)
        return;
    // Read before the direction changes, because Front would then look at the other end of the
    // list.
    CMidiTrackIterator* remembered = Front();
    for (CMidiTrackIterator* it : m_Iterators) {
        it->SetForward(forward);
        if (it != remembered)
            it->MoveNext();
    }
    m_bForward = forward;
    // The reversal moves the remembered walk to the end Front will look at. The stable sort keeps
    // it there among walks that its comparison holds equal.
    std::reverse(m_Iterators.begin(), m_Iterators.end());
    std::stable_sort(m_Iterators.begin(), m_Iterators.end(), MidiIteratorComparerOnlyTime);
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

CMidiSystem* CMidiFlatIterator::GetCurrentSystem() const {
    return Front() ? Front()->GetCurrentSystem() : nullptr;
}

// Without walks the answer is that of a finished one, in line with IsAfter.
long CMidiFlatIterator::GetCurrentAbsTime(MidiTimeType type) const {
    if (!Front())
        return m_bForward ? LONG_MAX : LONG_MIN;
    return Front()->GetCurrentAbsTime(type);
}

bool CMidiFlatIterator::IsBefore() const {
    return Front() ? Front()->IsBefore() : false;
}

bool CMidiFlatIterator::IsAfter() const {
    return Front() ? Front()->IsAfter() : true;
}

// Puts the list in order after walks were added or moved singly. An unstarted front is stepped, so
// that the location doesn't stay empty while there are positions left.
void CMidiFlatIterator::Settle() {
    Sort();
    if (Front() && !Front()->IsInside())
        MoveNext();
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

void CMidiFlatIterator::InsertTrack(CMidiTrack* track) {
    if (!track)
        return;
    const int position = PartPosition(track);
    CPlaybackOrder* order = GetOrderForPart(position);
    // The part is asked for an order only when this iterator owns its orders, as otherwise the
    // destructor would not delete the one it gives.
    if (!order && m_bOwnsOrders && track->GetPart()) {
        order = track->GetPart()->GetPlaybackOrder();
        SetOrder(position, order);
    } else if (m_Orders.size() <= static_cast<size_t>(position)) {
        SetOrder(position, nullptr);
    }
    InsertIterator(new CMidiTrackIterator(m_bForward, track, order, false));
}

void CMidiFlatIterator::InsertIterator(CMidiTrackIterator* iterator) {
    if (!iterator)
        return;
    // The time is read before the new walk joins the list: in a backward walk the back of the list
    // is the front, and the newcomer would be asked for its own position.
    const long now = GetCurrentAbsRealTime();
    m_Iterators.push_back(iterator);
    iterator->Reset(m_nSortType, now);
    Settle();
}

// Erasing keeps the others in order, so no sort is needed. If the front was removed, the next
// walk's waiting position becomes the current one.
void CMidiFlatIterator::OnTrackRemoved(CMidiTrack* track) {
    auto it = std::find_if(m_Iterators.begin(), m_Iterators.end(),
                           [track](const CMidiTrackIterator* i) { return i->GetTrack() == track; });
    if (it == m_Iterators.end())
        return;
    delete *it;
    m_Iterators.erase(it);
    if (Front() && !Front()->IsInside())
        MoveNext();
    m_Location = Front() ? Front()->GetLocation() : CMidiLocation();
}

// Call it while the event still exists and is in its measure. The walks stepped off it have new
// times, so the list is sorted again, and the location is copied afresh because the old copy still
// names the event.
void CMidiFlatIterator::OnEventRemoved(CMidiTrackEvent* event) {
    for (CMidiTrackIterator* it : m_Iterators)
        if (it->GetLocation().m_pEvent == event)
            it->MoveNext();
    Settle();
}

} // namespace nv
