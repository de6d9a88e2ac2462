/*
 * Feeds the playback engine's circular buffer from a walk over the model and acts on what the
 * engine reports as played. OnStart places the iterator and makes the first fill, and
 * OnBufferEmpty refills each time the engine runs dry. In a normal run each queued message is
 * paired with a BufferedEvent under a growing key, and OnEventPlayed uses the returned key to find
 * the location and update positions, highlights and controls. Shuttle runs share the iterator and
 * buffer but queue by window and without keys. The tied-note lists and the note-off table describe
 * what has been queued, not what has been heard, so they must be reset wherever the walk jumps.
 */
#include "Source/MIDI/Playback/MidiPlayState.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace nv {

namespace {

constexpr unsigned kEngineLoop = 0x96;
constexpr unsigned kStatusNoteOn = 0x90;
constexpr unsigned kStatusNoteOff = 0x80;
constexpr unsigned kStatusControl = 0xB0;
constexpr unsigned kStatusProgram = 0xC0;
constexpr int kControllerPan = 10;
constexpr int kControllerVolume = 7;

// Drops the channel nibble, so a note-on with status 0x93 compares equal to 0x90.
unsigned StatusKind(const CMidiTrackEvent& event, int index) {
    return event.GetStatus(index) & 0xF0;
}

// 0x51 is the set-tempo type of the Standard MIDI File format.
bool IsTempoEvent(const CMidiTrackEvent& event) {
    return event.GetStatus(1) == CMidiTrackEvent::MidiMeta && event.GetEventSubType() == 0x51;
}

// The event's own track comes first; a marker without an event falls back on its measure, and a
// location with neither gives null.
CMidiTrack* TrackOfLocation(const CMidiLocation& location) {
    if (location.m_pEvent)
        return location.m_pEvent->GetTrack();
    return location.m_pPlayingMeasure ? location.m_pPlayingMeasure->GetTrack() : nullptr;
}

} // namespace

CMidiPlayState::CMidiPlayState(CMidiState* state)
    : m_pState(state), m_hBuffer(CMidiTimerDll::AllocCircularBuffer(kBufferSize)) {}

CMidiPlayState::~CMidiPlayState() {
    if (m_hBuffer)
        CMidiTimerDll::FreeCircularBuffer(m_hBuffer);
}

CMidi* CMidiPlayState::Model() const {
    return m_pState ? m_pState->GetMidi() : nullptr;
}

void CMidiPlayState::ZeroNoteOffTable() {
    // The table is allocated by the first OnStart, so a Reset before that finds none.
    if (m_pNoteOffTimes)
        std::fill(m_pNoteOffTimes.get(), m_pNoteOffTimes.get() + kNoteOffSlots, 0LL);
}

void CMidiPlayState::ResetTiedNotes() {
    // Cleared before resizing: resize alone would keep the old chains in the lists that remain.
    // Afterwards each part of the model has one empty list.
    m_aTiedNotes.clear();
    m_aTiedNotes.resize(static_cast<size_t>(Model() ? Model()->GetNumParts() : 0));
}

void CMidiPlayState::Reset() {
    if (m_hBuffer)
        CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
    else
        m_hBuffer = CMidiTimerDll::AllocCircularBuffer(kBufferSize);
    // The key counter is not set back here, so a late notice from before the reset can never match
    // an entry made after it.
    DeleteBufferedEvents();
    UnhighlightNotes();
    m_pIterator.reset();
    ZeroNoteOffTable();
}

void CMidiPlayState::OnStop() {
    Reset();
}

void CMidiPlayState::DeleteBufferedEvents() {
    m_BufferedEvents.clear();
    // Only the chains go; the vector keeps one list for each part, so indexing by part still
    // works.
    for (std::list<CMidiNote*>& chains : m_aTiedNotes)
        chains.clear();
}

void CMidiPlayState::UnhighlightNotes() {
    // Taken out of the member first: a view's update must not see the list it is being told about change.
    std::vector<CMidiLocation> lit;
    lit.swap(m_aHighlighted);
    CMidi* midi = Model();
    for (const CMidiLocation& location : lit) {
        CPlayHighlight hint(location, false);
        UpdateAllViewsOfModel(midi, CPlayHighlight::kHint, &hint);
    }
}

// Answers -1 when the model, track or part is missing. Callers that index m_aTiedNotes also check
// its size, because that vector is sized only by ResetTiedNotes.
int CMidiPlayState::PartIndexOf(const CMidiLocation& location) const {
    CMidi* midi = Model();
    CMidiTrack* track = TrackOfLocation(location);
    if (!midi || !track || !track->GetPart())
        return -1;
    return midi->FindPart(track->GetPart());
}

template <class TTimes> void CMidiPlayState::MoveIteratorTo(bool byScoreTime, const TTimes& times) {
    UnhighlightNotes();
    CMidi* midi = Model();
    if (!midi)
        return;
    // Recording and shuttle runs walk without a play order. An iterator left from the other kind
    // of run is recognised by whether it has an order for part 0, and is replaced.
    const bool useOrder = !m_pState->IsRecording() && !m_pState->IsShuttle();
    if (m_pIterator && (m_pIterator->GetOrderForPart(0) != nullptr) != useOrder)
        m_pIterator.reset();
    if (!m_pIterator)
        m_pIterator = std::make_unique<CMidiFlatIterator>(true, midi, useOrder);
    if (byScoreTime)
        m_pIterator->ResetScoreTime(MidiTimeReal, times);
    else
        m_pIterator->Reset(MidiTimeReal, times);
    // A reset only sets the time; this step puts the iterator on a location.
    m_pIterator->MoveNext();
}

void CMidiPlayState::UpdateLocations(bool byScoreTime, long t) {
    MoveIteratorTo(byScoreTime, t);
}

void CMidiPlayState::UpdateLocations(bool byScoreTime, const std::vector<long>& partTimes) {
    MoveIteratorTo(byScoreTime, partTimes);
}

// In each pair of the engine event the first value serves forward play and the second backward
// play.
void CMidiPlayState::PutEngineEvent(long long time, unsigned forward, unsigned backward, unsigned long long forwardKey,
                                    unsigned long long backwardKey) const {
    const TIMEDEVENT event{time, {forward, backward}, {forwardKey, backwardKey}};
    CMidiTimerDll::PutEvent(m_hBuffer, &event);
}

// Keys start at 1 and only grow, which leaves 0 free to mean that no entry belongs to the event.
// Entries stand in the order they were queued, and OnEventPlayed relies on this when it takes
// everything up to a key.
unsigned long long CMidiPlayState::AddBuffered(const CMidiLocation& location) {
    const unsigned long long key = m_nNextKey++;
    m_BufferedEvents.push_back({key, location});
    return key;
}

// The table, the iterator and the tied-note lists must all be ready before the first fill, which
// uses all three. A shuttle run queues nothing here; it waits for ShuttleTo or for a request from
// the engine.
void CMidiPlayState::OnStart() {
    if (!m_pNoteOffTimes)
        m_pNoteOffTimes = std::make_unique<long long[]>(kNoteOffSlots);
    ZeroNoteOffTable();
    UpdateLocations(m_pState->IsShuttle(), m_pState->GetCurrentPlayTime());
    ResetTiedNotes();
    if (m_pState->IsShuttle()) {
        m_nShuttlePos = m_pState->GetCurrentPlayTime();
        // Until ShuttleTo sets a window, no event lies outside it.
        m_nShuttleLow = LLONG_MIN;
        m_nShuttleHigh = LLONG_MAX;
    } else {
        PutEngineEvent(m_pState->GetCurrentPlayTime(), 0, 0, 0, 0);
        // False means that the walk is already over, so the state hears of it at once instead of
        // waiting for the engine.
        if (!FillBuffer())
            m_pState->OnBufferEmpty();
    }
    CMidiTimerDll::SetPending_WM_TAKENEVENT(m_hBuffer, 0);
}

// Takes a chain to be sounding when its first note is in the part's list. With A, B and C tied,
// queuing A lists A, so B and C are skipped; if a jump has ended the chain, B finds no A and is
// played, and AddPlayingNote lists A again.
bool CMidiPlayState::ContinuesTieHere(const CMidiNote& note) const {
    // A continuation sounds again only when its chain is not sounding: after a jump ended it, or when the run
    // began inside the chain.
    if (!note.GetPrevTiedNote())
        return false;
    const int part = PartIndexOf(CMidiLocation{nullptr, const_cast<CMidiNote*>(&note), 1});
    if (part < 0 || part >= static_cast<int>(m_aTiedNotes.size()))
        return false;
    CMidiNote* first = const_cast<CMidiNote&>(note).GetFirstTiedNote();
    const std::list<CMidiNote*>& chains = m_aTiedNotes[static_cast<size_t>(part)];
    return std::find(chains.begin(), chains.end(), first) != chains.end();
}

// True means that the run goes on, even if this call queued nothing because the buffer was full.
// False comes only without a model or iterator, or when DoLoop declines to loop.
bool CMidiPlayState::FillBuffer() {
    CMidi* midi = Model();
    if (!midi || !m_pIterator)
        return false;
    // The call that reached the end of the walk returned true, so the end is dealt with here, on
    // the next request.
    if (m_pIterator->IsAfter())
        return DoLoop(m_pIterator->GetCurrentAbsRealTime());
    if (CMidiTimerDll::IsBufFull(m_hBuffer))
        return true;
    // The iterator's location is always the next one to queue: a fill that stopped part-way through an event's
    // messages resumes there at the index it stored.
    if (!(m_pIterator->IsInside() && m_pIterator->GetLocation().m_nMessage > 0) && !m_pIterator->MoveNext())
        return true;
    for (;;) {
        // The const is cast away so that QueueEvent can store the index it reached in the
        // iterator's own location; a copy would lose it.
        CMidiLocation& current = const_cast<CMidiLocation&>(m_pIterator->GetLocation());
        const CMidiLocation location = current;
        const long t = m_pIterator->GetCurrentAbsRealTime();
        // The play range is compared in t, while events and markers are queued at r. With t at
        // 1000 and an offset of 200, the event is queued at 800.
        const long r = t - m_pState->GetPlayTimeOffset();
        const long end = m_pState->GetPlayEndPlayTime();
        // A negative end means no limit. An event exactly at the end still passes, so that notes
        // ending there get their note-offs: with an end of 1920, a note-off at 1920 goes out,
        // IsSkipped drops a note-on at 1920, and an event at 1921 finishes the pass.
        if (end >= 0 && end < t)
            return DoLoop(end);
        if (!location.m_pEvent) {
            // A location without an event marks a jump. End times recorded before it must not
            // outlive it: after a jump back to 0, a stored end of 3840 would block the note-off
            // due at 480.
            ZeroNoteOffTable();
            if (PartIndexOf(location) >= 0 && !TerminatePlayingNotes(r, location))
                return true;
            // The event carries no message, only a key, so that its notice moves the part's
            // position.
            PutEngineEvent(r, 0, 0, AddBuffered(location), 0);
        } else if (!QueueEvent(current, t, r))
            return true;
        if (!m_pIterator->MoveNext())
            return true;
    }
}

bool CMidiPlayState::IsSkipped(const CMidiTrackEvent& event, long t) const {
    const unsigned kind = StatusKind(event, 1);
    const long end = m_pState->GetPlayEndPlayTime();
    if (kind == kStatusNoteOn && end >= 0 && t >= end)
        return true;
    // Tempo is taken from the model's tempo track alone; copies in other tracks would change it a
    // second time.
    if (IsTempoEvent(event) && event.GetTrack() != Model()->GetTempoTrack())
        return true;
    if (!event.IsEventVisible(MidiTimeReal))
        return true;
    const auto* note = kind == kStatusNoteOn ? dynamic_cast<const CMidiNote*>(&event) : nullptr;
    return note && ContinuesTieHere(*note);
}

// True means that the event is finished with, whether queued or skipped, and the walk may move on.
// False keeps the iterator on it for the next fill.
bool CMidiPlayState::QueueEvent(CMidiLocation& current, long t, long r) {
    CMidiTrackEvent* event = current.m_pEvent;
    const unsigned kind = StatusKind(*event, 1);
    const int first = std::max(1, current.m_nMessage);
    if (first == 1) {
        // Decided once per event, before its bookkeeping changes the answer.
        if (CMidiTimerDll::IsBufFull(m_hBuffer)) {
            // Nothing has been recorded for this event yet, so resuming at 1 still runs the
            // bookkeeping below exactly once. The loop further down can stop only at 2 or later,
            // which bypasses it.
            current.m_nMessage = 1;
            return false;
        }
        // Comes before the bookkeeping, so a note-off hidden in real time does not take its chain
        // off the tied-note list.
        if (IsSkipped(*event, t))
            return true;
        if (kind == kStatusNoteOff && !RemovePlayingNote(current))
            return true;
        if (kind == kStatusNoteOn)
            AddPlayingNote(current);
    }
    const CMidiLocation location = current;
    const int n = event->GetNumMessages();
    for (int index = first; index <= n; ++index) {
        if (CMidiTimerDll::IsBufFull(m_hBuffer)) {
            current.m_nMessage = index;
            return false;
        }
        CMidiLocation entry = location;
        entry.m_nMessage = index;
        // Each message has its own key, but the entries differ only in the message index;
        // OnEventPlayed uses the index to act once per event.
        PutEngineEvent(r, event->GetShortMessage(index), 0, AddBuffered(entry), 0);
    }
    return true;
}

// Queues the jump back to the start of the play range and moves the walk there. The next pass is
// not filled here but on the following request. False means that the run ends at t.
bool CMidiPlayState::DoLoop(long t) {
    if (!m_pState->IsLoop())
        return false;
    m_pState->UpdateTimesFromScoreTime(m_pState->GetPlayStartTime(), false);
    const long s = m_pState->GetCurrentPlayTime();
    // The loop command carries the loop start in 24 bits; a start beyond them would corrupt the opcode, so the
    // run ends there instead.
    if (s < 0 || s > kMaxLoopStart)
        return false;
    // The opcode takes the top byte and the start the lower three: a start of 1920, which is
    // 0x780, gives 0x96000780.
    const unsigned command = (kEngineLoop << 24) | static_cast<unsigned>(s);
    PutEngineEvent(t, command, command, 0, 0);
    // With the lists empty, a tie continuation at the loop start is played as a new note instead
    // of being skipped.
    ResetTiedNotes();
    UpdateLocations(false, s);
    ZeroNoteOffTable();
    return true;
}

// Channel 2 with pitch 60 gives slot 316. A note without an instrument counts as channel 255,
// which lies outside the table and gives -1.
int CMidiPlayState::NoteOffSlot(const CMidiNote& note) {
    const CMidiInstrument* instrument = note.GetInstrument();
    const int channel = instrument ? instrument->GetChannel() : 255;
    const int slot = channel * 128 + (note.GetPitch() & 0x7F);
    return slot < kNoteOffSlots ? slot : -1;
}

// Keeps the latest end among notes that share a channel and pitch. Two overlapping notes on pitch
// 60 that end at 480 and 960 leave 960 in the slot, so IsAllowedNoteOff refuses the first
// note-off, which would cut the longer note short, and passes the second.
void CMidiPlayState::SetNoteOffTime(const CMidiNote& note) {
    const int slot = NoteOffSlot(note);
    if (!m_pNoteOffTimes || slot < 0 || !note.GetEnd())
        return;
    m_pNoteOffTimes[slot] = std::max<long long>(m_pNoteOffTimes[slot], note.GetEnd()->GetAbsTime());
}

void CMidiPlayState::AddPlayingNote(const CMidiLocation& location) {
    auto* note = dynamic_cast<CMidiNote*>(location.m_pEvent);
    if (!note)
        return;
    if (CMidiNote* first = note->GetFirstTiedNote()) {
        const int part = PartIndexOf(location);
        // A note without ties is not listed; a chain is listed once, under its first note,
        // whichever of its notes was queued.
        if (first != note || note->GetNextTiedNote())
            if (part >= 0 && part < static_cast<int>(m_aTiedNotes.size())) {
                std::list<CMidiNote*>& chains = m_aTiedNotes[static_cast<size_t>(part)];
                if (std::find(chains.begin(), chains.end(), first) == chains.end())
                    chains.push_back(first);
            }
    }
    SetNoteOffTime(*note);
}

// Without a table, an owning note or a slot there is nothing to compare with, and the note-off
// passes.
bool CMidiPlayState::IsAllowedNoteOff(const CMidiDurationEndEvent& end) const {
    const auto* note = dynamic_cast<const CMidiNote*>(end.GetOwner());
    if (!m_pNoteOffTimes || !note)
        return true;
    const int slot = NoteOffSlot(*note);
    return slot < 0 || end.GetAbsTime() >= m_pNoteOffTimes[slot];
}

// The chain leaves the list even when the note-off itself is then refused. A note-off that is not
// the end of a duration event always passes.
bool CMidiPlayState::RemovePlayingNote(const CMidiLocation& location) {
    auto* end = dynamic_cast<CMidiDurationEndEvent*>(location.m_pEvent);
    if (!end)
        return true;
    if (auto* note = dynamic_cast<CMidiNote*>(end->GetOwner())) {
        CMidiNote* first = note->GetFirstTiedNote();
        const int part = PartIndexOf(location);
        if (first && part >= 0 && part < static_cast<int>(m_aTiedNotes.size()))
            m_aTiedNotes[static_cast<size_t>(part)].remove(first);
    }
    return IsAllowedNoteOff(*end);
}

// Queues the closing note-off of each chain still sounding in the marker's part. False means that
// the buffer filled first.
bool CMidiPlayState::TerminatePlayingNotes(long time, const CMidiLocation& marker) {
    const int part = PartIndexOf(marker);
    if (part < 0 || part >= static_cast<int>(m_aTiedNotes.size()))
        return true;
    std::list<CMidiNote*>& chains = m_aTiedNotes[static_cast<size_t>(part)];
    while (!chains.empty()) {
        // Tested before the chain is taken off, so a full buffer leaves it listed for a later
        // call.
        if (CMidiTimerDll::IsBufFull(m_hBuffer))
            return false;
        CMidiNote* first = chains.front();
        chains.pop_front();
        CMidiDurationEndEvent* end = first->GetTiedEnd();
        if (!end)
            continue;
        const CMidiLocation location{marker.m_pPlayingMeasure, end, 1};
        const unsigned long long key = AddBuffered(location);
        PutEngineEvent(time, end->GetShortMessage(1), end->GetShortMessage(-1), key, key);
    }
    return true;
}

bool CMidiPlayState::OnBufferEmpty() {
    if (m_pState && m_pState->IsShuttle())
        return FillShuttleBuffer();
    // With nothing left to queue, the run still lasts until the notices for the queued entries
    // have come in; ending it sooner would cut off the last notes.
    return FillBuffer() || !m_BufferedEvents.empty();
}

// Negative positions count as 0. Without a model or iterator only the position is remembered.
void CMidiPlayState::ShuttleTo(long position) {
    const long long p = std::max(position, 0L);
    if (!Model() || !m_pIterator) {
        m_nShuttlePos = p;
        return;
    }
    const bool below = p < m_nShuttlePos;
    // Going from 500 to 300 while the walk faces forward is a turn; going on to 200 is not. An
    // unchanged position is excluded, as it would otherwise turn a backward walk round.
    if (p != m_nShuttlePos && below == m_pIterator->IsForward()) {
        // The sweep turns: what was queued for the old direction goes, the engine stands at the position, and the
        // buffer and the walk face the new way.
        CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
        // Needs the old position, so it must come before m_nShuttlePos is overwritten.
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
            playback->GoToTime(m_nShuttlePos);
        CMidiTimerDll::CBufSetDir(m_hBuffer, below ? -1 : 1);
        m_pIterator->SetForward(!below);
    }
    m_nShuttleLow = std::min(p, m_nShuttlePos);
    m_nShuttleHigh = std::max(p, m_nShuttlePos);
    m_nShuttlePos = p;
    FillShuttleBuffer();
}

// In the walk's direction, events before the window are passed over and the first one beyond it
// ends the fill. For a window of 300 to 500 walked backward, 520 is passed over, 400 is queued and
// 280 stops the fill, with the iterator left on it for the next window.
bool CMidiPlayState::FillShuttleBuffer() {
    if (!Model() || !m_pIterator || m_pIterator->IsAfter())
        return false;
    if (CMidiTimerDll::IsBufFull(m_hBuffer))
        return true;
    const bool forward = m_pIterator->IsForward();
    bool queued = false;
    // As in a fill, the iterator's location is the next one to look at.
    if (!(m_pIterator->IsInside() && m_pIterator->GetLocation().m_nMessage != 0) && !m_pIterator->MoveNext())
        return false;
    for (;;) {
        CMidiLocation& current = const_cast<CMidiLocation&>(m_pIterator->GetLocation());
        CMidiTrackEvent* event = current.m_pEvent;
        const long long t = m_pIterator->GetCurrentAbsRealTime();
        if (event && t > m_nShuttleHigh) {
            if (forward)
                return queued;
        } else if (event && t < m_nShuttleLow) {
            if (!forward)
                return queued;
        } else if (event && IsSwept(*event)) {
            const int n = event->GetNumMessages();
            // Resumes at the stored index, whatever its sign.
            for (int k = std::max(1, std::abs(current.m_nMessage)); k <= n; ++k) {
                if (CMidiTimerDll::IsBufFull(m_hBuffer)) {
                    current.m_nMessage = k;
                    return true;
                }
                // Key 0 means that the notices of swept messages change no part position,
                // highlight or instrument.
                PutEngineEvent(t, event->GetShortMessage(k), event->GetShortMessage(-k), 0, 0);
                queued = true;
            }
        }
        if (!m_pIterator->MoveNext())
            return queued;
    }
}

bool CMidiPlayState::IsSwept(const CMidiTrackEvent& event) {
    if (event.GetStatus(1) == CMidiTrackEvent::MidiMeta || !event.IsEventVisible(MidiTimeReal))
        return false;
    // A tie's continuation would sound its chain again.
    const auto* note = StatusKind(event, 1) == kStatusNoteOn ? dynamic_cast<const CMidiNote*>(&event) : nullptr;
    return !(note && note->GetPrevTiedNote());
}

// With entries 5 to 8 waiting, a notice for 7 handles 5, 6 and 7 in that order and leaves 8. An
// unknown key handles nothing.
void CMidiPlayState::OnEventPlayed(unsigned long long key) {
    if (key != 0) {
        auto found = std::find_if(m_BufferedEvents.begin(), m_BufferedEvents.end(),
                                  [key](const BufferedEvent& entry) { return entry.key == key; });
        if (found != m_BufferedEvents.end()) {
            // Every older entry is handled too: its own notice may be missing or late.
            ++found;
            std::list<BufferedEvent> handled;
            // Moved to a local list first, because handling an entry calls views and the state,
            // which may change m_BufferedEvents during the loop.
            handled.splice(handled.begin(), m_BufferedEvents, m_BufferedEvents.begin(), found);
            for (const BufferedEvent& entry : handled)
                if (entry.location.m_pEvent || entry.location.m_pPlayingMeasure)
                    OnEventPlayed(entry.location, entry.location.m_pEvent);
        }
    }
    // Reached for every notice, including one with key 0 or with no matching entry.
    CMidiTimerDll::SetPending_WM_TAKENEVENT(m_hBuffer, 0);
}

void CMidiPlayState::OnEventPlayed(const CMidiLocation& location, CMidiTrackEvent* event) {
    const int part = PartIndexOf(location);
    if (part >= 0)
        m_pState->SetPartScoreTime(part, location.GetEventTime());
    // The part's position follows each message, but the rest must happen once per event, so only
    // the first message gets past here.
    if (!event || location.m_nMessage != 1)
        return;
    const unsigned kind = StatusKind(*event, 1);
    if (kind == kStatusNoteOn || kind == kStatusNoteOff) {
        CPlayHighlight hint(location, kind == kStatusNoteOn);
        UpdateAllViewsOfModel(Model(), CPlayHighlight::kHint, &hint);
    }
    if (kind == kStatusNoteOn) {
        m_aHighlighted.push_back(location);
    } else if (kind == kStatusNoteOff) {
        const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(event);
        const CMidiTrackEvent* owner = end ? end->GetOwner() : nullptr;
        // The highlight was stored with the note-on's location, so it is found through the note
        // that owns this end event. Without an owner nothing matches.
        auto lit = std::find_if(m_aHighlighted.begin(), m_aHighlighted.end(),
                                [owner](const CMidiLocation& at) { return owner && at.m_pEvent == owner; });
        if (lit != m_aHighlighted.end())
            m_aHighlighted.erase(lit);
    } else if (IsTempoEvent(*event)) {
        if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event))
            m_pState->OnModelTempoPlayed(tempo->GetTempo());
    } else if (kind == kStatusProgram) {
        if (auto* change = dynamic_cast<CMidiProgramChange*>(event); change && change->GetInstrument())
            CMidiInstrumentManager::GetInstance()->UpdateInstrument(change->GetInstrumentType(),
                                                                    change->GetInstrument());
    } else if (kind == kStatusControl) {
        auto* control = dynamic_cast<CMidiControlEvent*>(event);
        CMidiInstrument* instrument = control ? control->GetInstrument() : nullptr;
        if (instrument) {
            // Takes the upper seven of fourteen bits: 8192 gives 64.
            const int high = (control->GetValue() >> 7) & 0x7F;
            // An instrument with a pan of its own keeps it, and the same holds for volume below.
            if (control->GetControllerNumber() == kControllerPan && !instrument->IsPanSet())
                CMidiInstrumentManager::GetInstance()->UpdatePan(high, instrument);
            else if (control->GetControllerNumber() == kControllerVolume && !instrument->IsVolumeSet())
                CMidiInstrumentManager::GetInstance()->UpdateVolume(high, instrument);
        }
    }
}

void CMidiPlayState::TrackInserted(CMidiTrack* track) {
    if (m_pIterator)
        m_pIterator->InsertTrack(track);
}

// Must be called while the track's events and measures still exist, because the stored locations
// are asked for their track.
void CMidiPlayState::TrackRemoved(CMidiTrack* track) {
    std::erase_if(m_aHighlighted, [track](const CMidiLocation& at) { return TrackOfLocation(at) == track; });
    m_BufferedEvents.remove_if(
        [track](const BufferedEvent& entry) { return TrackOfLocation(entry.location) == track; });
    if (m_pIterator)
        m_pIterator->OnTrackRemoved(track);
}

// Drops each stored reference to the event, so that no later notice or fill reaches it, and
// answers whether it was highlighted.
bool CMidiPlayState::EventRemoved(CMidiTrackEvent* event) {
    auto lit = std::find_if(m_aHighlighted.begin(), m_aHighlighted.end(),
                            [event](const CMidiLocation& at) { return at.m_pEvent == event; });
    const bool found = lit != m_aHighlighted.end();
    if (found)
        m_aHighlighted.erase(lit);
    m_BufferedEvents.remove_if([event](const BufferedEvent& entry) { return entry.location.m_pEvent == event; });
    // The cast serves only to compare addresses; nothing is read through the pointer.
    for (std::list<CMidiNote*>& chains : m_aTiedNotes)
        chains.remove(static_cast<CMidiNote*>(static_cast<void*>(event)));
    if (m_pIterator)
        m_pIterator->OnEventRemoved(event);
    return found;
}

// Another model's departure is ignored. The highlights are turned off while Model() still answers
// this one, because its views have to be told.
void CMidiPlayState::Detach(CMidi* midi) {
    if (midi != Model())
        return;
    m_pIterator.reset();
    UnhighlightNotes();
}

bool CMidiPlayState::IsShuttleForward() const {
    return !m_pIterator || m_pIterator->IsForward();
}

long CMidiPlayState::GetBufferTime() const {
    return m_pIterator ? m_pIterator->GetCurrentAbsRealTime() : 0;
}

CMidiLocation CMidiPlayState::GetNextBufferEvent() const {
    return m_pIterator ? m_pIterator->GetLocation() : CMidiLocation();
}

// The result points into the caller's vector and is valid only while that stays unchanged.
// Locations without an event never match.
const CMidiLocation* CMidiPlayState::FindTrack(const std::vector<CMidiLocation>& locations, unsigned trackNo) {
    for (const CMidiLocation& location : locations) {
        const CMidiTrack* track = location.m_pEvent ? location.m_pEvent->GetTrack() : nullptr;
        if (track && track->GetIndex() == static_cast<int>(trackNo))
            return &location;
    }
    return nullptr;
}

void CMidiPlayState::SortLoc(std::vector<CMidiLocation>& locations) {
    std::stable_sort(locations.begin(), locations.end(), MidiTrackPlayLocationComparer);
}

} // namespace nv
