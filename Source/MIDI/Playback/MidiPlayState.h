// The playing half of a model's play state: it walks the model's tracks in the order they sound and keeps the
// engine's play buffer filled ahead of the sound, loops the play range, decides which note-offs may go out and which
// tied notes must be ended at a jump, and turns the engine's taken-event notices into part positions and live
// tempo, program, pan and volume updates.
#pragma once

#include "Source/MIDI/MidiIterator.h"

#include <list>
#include <memory>
#include <vector>

namespace nv {

class CMidi;
class CMidiDurationEndEvent;
class CMidiFlatIterator;
class CMidiNote;
class CMidiState;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiPlayState {
public:
    static constexpr unsigned kBufferSize = 4096;
    static constexpr int kNoteOffSlots = 2048;
    // The loop command carries the loop start in its low 24 bits.
    static constexpr long kMaxLoopStart = (1L << 24) - 1;

    explicit CMidiPlayState(CMidiState* state);
    ~CMidiPlayState();
    CMidiPlayState(const CMidiPlayState&) = delete;
    CMidiPlayState& operator=(const CMidiPlayState&) = delete;

    void Reset();
    void OnStop();
    void DeleteBufferedEvents();
    void UnhighlightNotes();
    void UpdateLocations(bool byScoreTime, long t);
    void UpdateLocations(bool byScoreTime, const std::vector<long>& partTimes);

    void OnStart();
    // False when the run is over: nothing is queued and nothing more will be.
    bool OnBufferEmpty();
    bool FillBuffer();
    bool DoLoop(long t);
    // Shuttle (scrubbing by hand): the next fill covers the window between the last position and the new one;
    // turning round empties the buffer and faces it and the walk the other way.
    void ShuttleTo(long position);
    // Queues the window's events, forward and backward messages, in the walk's direction; false when nothing was
    // queued.
    bool FillShuttleBuffer();
    long long GetShuttlePos() const { return m_nShuttlePos; }

    // The engine's taken-event notice, with the value stored in the event it took. The value is only a key: it is
    // matched against the entries still queued, so a notice for an entry that a stop, reset, jump or removal has
    // dropped is counted out and otherwise ignored.
    void OnEventPlayed(unsigned long long key);
    void OnEventPlayed(const CMidiLocation& location, CMidiTrackEvent* event);

    void AddPlayingNote(const CMidiLocation& location);
    bool RemovePlayingNote(const CMidiLocation& location);
    void SetNoteOffTime(const CMidiNote& note);
    bool IsAllowedNoteOff(const CMidiDurationEndEvent& end) const;
    bool TerminatePlayingNotes(long time, const CMidiLocation& marker);

    void TrackInserted(CMidiTrack* track);
    void TrackRemoved(CMidiTrack* track);
    bool EventRemoved(CMidiTrackEvent* event);
    void Detach(CMidi* midi);

    bool IsShuttleForward() const;
    long GetBufferTime() const;
    long GetLastBufferTime() const { return GetBufferTime(); }
    CMidiLocation GetNextBufferEvent() const;
    static const CMidiLocation* FindTrack(const std::vector<CMidiLocation>& locations, unsigned trackNo);
    // In the order the locations' events sound (stable; locations without an event last).
    static void SortLoc(std::vector<CMidiLocation>& locations);

    unsigned long long GetBuffer() const { return m_hBuffer; }
    const std::vector<CMidiLocation>& GetHighlighted() const { return m_aHighlighted; }
    size_t GetBufferedCount() const { return m_BufferedEvents.size(); }

private:
    struct BufferedEvent {
        unsigned long long key;
        CMidiLocation location;
    };

    CMidi* Model() const;
    // Both UpdateLocations: the iterator (made again when its ordering no longer fits the run) moved to the time or
    // to each part's time.
    template <class TTimes> void MoveIteratorTo(bool byScoreTime, const TTimes& times);
    int PartIndexOf(const CMidiLocation& location) const;
    // The note-off table slot of a note: channel * 128 + pitch; -1 outside the table.
    static int NoteOffSlot(const CMidiNote& note);
    // Appends an entry and answers its key.
    unsigned long long AddBuffered(const CMidiLocation& location);
    void PutEngineEvent(long long time, unsigned forward, unsigned backward, unsigned long long forwardKey,
                        unsigned long long backwardKey) const;
    bool ContinuesTieHere(const CMidiNote& note) const;
    bool IsSkipped(const CMidiTrackEvent& event, long t) const;
    // A shuttle sweep sounds the event: not a meta event, not hidden in real time, not a tie's continuation.
    static bool IsSwept(const CMidiTrackEvent& event);
    // Queues the event's messages from the location's index; false when the buffer filled first (the index
    // reached is stored in the location).
    bool QueueEvent(CMidiLocation& current, long t, long r);
    void ZeroNoteOffTable();
    void ResetTiedNotes();

    CMidiState* m_pState;
    unsigned long long m_hBuffer = 0;
    std::list<BufferedEvent> m_BufferedEvents;
    unsigned long long m_nNextKey = 1;
    std::vector<CMidiLocation> m_aHighlighted;
    std::unique_ptr<CMidiFlatIterator> m_pIterator;
    std::vector<std::list<CMidiNote*>> m_aTiedNotes;
    long long m_nShuttlePos = 0;
    long long m_nShuttleLow = 0;
    long long m_nShuttleHigh = 0;
    std::unique_ptr<long long[]> m_pNoteOffTimes;
};

} // namespace nv
