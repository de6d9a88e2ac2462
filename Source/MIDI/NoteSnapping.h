// The quantiser of the MIDI model: moves the start of every event of a measure, track, part or model to a start
// grid and the end or the duration of every note to a second grid, optionally keeping groups of notes whose
// rhythm does not fit the grid (tuplet-like groups) out of it, and cuts notes that overlap the next start. Times
// are ticks of the model's division, counted from the start of the event's system.
#pragma once

#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Score/DurationChunk.h"

#include <list>
#include <vector>

namespace nv {

class CMidi;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CScoreOperator;

class CNoteSnapping {
public:
    // How a remainder is rounded where the mode applies.
    enum RoundMode : int { kShorten = 0, kLengthen = 1, kJustify = 2 };

    // A run of notes (and rests, as null items) whose lengths add up to whole grids only as a tuplet of num:den.
    struct ArythmicGroup {
        std::list<CMidiNote*> items;
        std::vector<long long> lengths;
        long long start = 0;
        int num = 0;
        int den = 0;
    };

    int m_nRoundMode = kJustify;
    long long m_nTolerance = 0;
    bool m_bDetectArythmic = false;
    bool m_bSelectedOnly = false;
    CScoreOperator* m_pOperator = nullptr; // not owned; null changes the model directly
    // The grids of the snapping calls count 1/m_nGridScale ticks: a sixteenth at 89 ticks a quarter is 22.25
    // ticks, and a grid cut to 22 would move the notes of every later beat off it. Tolerances stay in ticks.
    long long m_nGridScale = 1;
    // The views snap what they show: a score's notes at their written times and lengths (the played ones differ
    // where an ornament or an articulation shapes them), never the notes that a performance group plays for an
    // ornament, and only what stands off the grid. The measures whose events moved (before and after the move,
    // a tied note's every piece) are added to m_pMovedMeasures when it is set, in MidiMeasureComparer order.
    bool m_bShownTimes = false;
    std::vector<CMidiMeasure*>* m_pMovedMeasures = nullptr; // not owned
    // With kJustify, the length that CutOverlappingNotes gives the notes of a chord is their average brought to the
    // nearest point of this grid (in 1/m_nGridScale ticks): an end grid from the chord's start when m_bEqualiseEnds,
    // else a grid of lengths. The lengths of a chord snapped to a grid average to a length between its points (on a
    // triplet grid 320, 320 and 400 ticks gave 346, written with dots and 128th rests). 0 keeps the average.
    long long m_nEqualiseGrid = 0;
    bool m_bEqualiseEnds = true;

    // Ticks of a note value with dots (each dot adds half the previous addition, halvings truncated).
    static long GetNoteDuration(const CMidi* midi, ENF_DURATION value, int dots);
    // The same times num / den: a triplet grid is 2 / 3. Can be 0 for a coarse division.
    static long GetArythmicNoteDuration(const CMidi* midi, int num, int den, ENF_DURATION value, int dots);

    void SnapBeginEnd(CMidi* midi, long startGrid, long endGrid);
    void SnapBeginEnd(CMidiPart* part, long startGrid, long endGrid);
    void SnapBeginEnd(CMidiTrack* track, long startGrid, long endGrid);
    void SnapBeginEnd(CMidiMeasure* measure, long startGrid, long endGrid);
    void SnapBeginDuration(CMidi* midi, long startGrid, long durationGrid);
    void SnapBeginDuration(CMidiPart* part, long startGrid, long durationGrid);
    void SnapBeginDuration(CMidiTrack* track, long startGrid, long durationGrid);
    void SnapBeginDuration(CMidiMeasure* measure, long startGrid, long durationGrid);
    void CutOverlappingNotes(CMidi* midi, bool equalise);
    void CutOverlappingNotes(CMidiPart* part, bool equalise);
    void CutOverlappingNotes(CMidiTrack* track, bool equalise);
    void CutOverlappingNotes(CMidiMeasure* measure, bool equalise);

    void SnapBeginEndInMeasure(CMidiMeasure* measure, long startGrid, long endGrid);
    void SnapBeginDurationInMeasure(CMidiMeasure* measure, long startGrid, long durationGrid);
    void CutOverlappingNotesInMeasure(CMidiMeasure* measure, bool equalise);

    // The accepted groups of the measure for the ratio and grid length.
    std::vector<ArythmicGroup> DetectArythmicGroups(CMidiMeasure* measure, int num, int den, long len);
    using NoteIterator = std::list<CMidiNote*>::iterator;
    // One group from *it on; it moves past the notes the group used (at least the first).
    ArythmicGroup DetectArythmicGroup(CMidiMeasure* measure, NoteIterator& it, NoteIterator end, int num, int den,
                                      long len, long unit);
    // With group detection on, the members of the measure's accepted groups leave events.
    void SnapArythmicBeginEndInMeasure(CMidiMeasure* measure, long len, std::list<CMidiTrackEvent*>& events);
    void SnapArythmicBeginDurationInMeasure(CMidiMeasure* measure, long len, std::list<CMidiTrackEvent*>& events);
    // The first note after the event (from the start for null) that starts a chain and whose total length is a
    // whole number of len within the tolerance; null when none.
    CMidiNote* FindNoteWithBaseLength(CMidiMeasure* measure, CMidiTrackEvent* after, long len);

    // v to a multiple of the grid as the mode rounds, or to the nearest one (an exact half rounds down).
    long long RoundByMode(long long v, long long grid) const;
    static long long RoundToNearest(long long v, long long grid);
    // The same to a grid of grid / scale ticks, as the nearest whole tick to that multiple.
    long long RoundByMode(long long v, long long grid, long long scale) const;
    static long long RoundToNearest(long long v, long long grid, long long scale);
    // -tolerance < r < tolerance.
    bool IsWithinTolerance(long long r) const { return -m_nTolerance < r && r < m_nTolerance; }

private:
    // The note's start and length, snapped. A length that rounds to nothing becomes the shortest grid length:
    // a short note (a drum hit, a staccato) is played and written, so snapping must never take it away.
    void PlaceSnappedNote(CMidiNote* note, long long start, long long duration, long long shortest);
    void MoveSnappedEvent(CMidiTrackEvent* event, long long start);
    // The shown-times snap of one measure's candidates (m_bShownTimes).
    void SnapShownBeginDuration(std::list<CMidiTrackEvent*>& events, long long start, long long duration,
                                long long scale);
    void NoteMovedMeasures(CMidiTrackEvent* event);
    // Whether the note may be a member of a group on a grid of len: its length is a whole number of len, and at
    // least one. A note shorter than the tolerance (a grace, a blip of a tick, a strike of no length) is snapped
    // and so lengthened to the grid; kept out of it, it kept its tick and was lost from the score.
    bool IsGroupCandidate(const CMidiNote* note, long len) const;
    // Whether a note outside the group sounds while the group does. Such a group is snapped: the other note, of
    // another line, a chord or a drum, moves to the grid while the members would keep their ticks, and the
    // overlap cut then shortened one or the other to a tick or nothing (drum hits and chords of game and dance
    // music were lost by the dozen).
    static bool IsStruckDuringGroup(const CMidiMeasure* measure, const ArythmicGroup& group);
    // Whether a grid of grid / scale ticks is a step of a triplet: nearer a triplet value of the model's division
    // than any plain one. Detection looks for runs that fit only a triplet of the grid's own value; on a triplet
    // grid every triplet stands on the grid already, and a run that fits two thirds of its step would be a triplet
    // of triplets, which no bar is written in. Kept at their ticks, such runs (a bass of quarters and eighths played
    // a little apart) came out as clusters of tied 128ths and rests; on a triplet grid detection keeps none.
    static bool IsTripletStep(const CMidiMeasure* measure, long long grid, long long scale);
    // The measure's events less note ends and the continuations of tied notes.
    static std::list<CMidiTrackEvent*> SnapCandidates(const CMidiMeasure* measure);
};

} // namespace nv
