#include "Source/MIDI/NoteSnapping.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"

#include <algorithm>
#include <cmath>

namespace nv {

namespace {

// A grid of 0 ticks comes from coarse note values at small divisions; snapping to it would divide by zero, and a
// grid of one tick leaves every time as it is.
long long UsableGrid(long long grid) {
    return grid < 1 ? 1 : grid;
}

CMidiNote* AsSnapNote(CMidiTrackEvent* event) {
    return event && event->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(event) : nullptr;
}

long SnapSystemStart(const CMidiMeasure* measure) {
    return measure->GetSystem() ? measure->GetSystem()->GetStartTime() : 0;
}

template <class F> void ForEachPartOf(CMidi* midi, F f) {
    if (!midi)
        return;
    for (int i = 0; i < midi->GetNumParts(); ++i)
        f(midi->GetPart(i));
}

template <class F> void ForEachTrackOf(CMidiPart* part, F f) {
    if (!part)
        return;
    for (int i = 0; i < part->GetNumTracks(false); ++i)
        if (CMidiTrack* track = part->GetTrack(static_cast<unsigned>(i)))
            f(track);
}

template <class F> void ForEachMeasureOf(CMidiTrack* track, F f) {
    if (!track)
        return;
    // The next measure is taken after the work: snapping may append bars for notes that grow past the last one,
    // and those are snapped too.
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = track->GetNextMeasure(measure))
        f(measure);
}

} // namespace

long CNoteSnapping::GetNoteDuration(const CMidi* midi, ENF_DURATION value, int dots) {
    long t = midi ? midi->GetMidiTime(value) : CMidi::GetMidiTime(CMidi::kDefaultDivision, value);
    long add = t;
    for (int i = 0; i < dots; ++i) {
        add >>= 1;
        t += add;
    }
    return t;
}

long CNoteSnapping::GetArythmicNoteDuration(const CMidi* midi, int num, int den, ENF_DURATION value, int dots) {
    if (den == 0)
        return 0;
    return static_cast<long>(static_cast<long long>(GetNoteDuration(midi, value, dots)) * num / den);
}

long long CNoteSnapping::RoundByMode(long long v, long long grid) const {
    grid = UsableGrid(grid);
    const long long r = v % grid;
    long long result = v - r;
    if ((m_nRoundMode == kJustify && r > (grid >> 1)) || (m_nRoundMode == kLengthen && r > 0))
        result += grid;
    return result;
}

long long CNoteSnapping::RoundToNearest(long long v, long long grid) {
    grid = UsableGrid(grid);
    const long long r = v % grid;
    return v - r + (r > (grid >> 1) ? grid : 0);
}

namespace {

// A multiple of the grid in 1/scale ticks as the nearest whole tick (a half rounds up).
long long NearestWholeTick(long long scaled, long long scale) {
    const long long twice = 2 * scaled + scale;
    const long long den = 2 * scale;
    return twice >= 0 ? twice / den : -((-twice + den - 1) / den);
}

// v ticks in 1/scale ticks, split into whole grids (rounded toward minus infinity) and what is left.
void SplitOnScaledGrid(long long v, long long grid, long long scale, long long& grids, long long& rest) {
    const long long scaled = v * scale;
    rest = scaled % grid;
    if (rest < 0)
        rest += grid;
    grids = (scaled - rest) / grid;
}

} // namespace

long long CNoteSnapping::RoundByMode(long long v, long long grid, long long scale) const {
    if (scale <= 1)
        return RoundByMode(v, grid);
    grid = UsableGrid(grid);
    long long grids = 0;
    long long r = 0;
    SplitOnScaledGrid(v, grid, scale, grids, r);
    if ((m_nRoundMode == kJustify && r > (grid >> 1)) || (m_nRoundMode == kLengthen && r > 0))
        ++grids;
    return NearestWholeTick(grids * grid, scale);
}

long long CNoteSnapping::RoundToNearest(long long v, long long grid, long long scale) {
    if (scale <= 1)
        return RoundToNearest(v, grid);
    grid = UsableGrid(grid);
    long long grids = 0;
    long long r = 0;
    SplitOnScaledGrid(v, grid, scale, grids, r);
    if (r > (grid >> 1))
        ++grids;
    return NearestWholeTick(grids * grid, scale);
}

// ---- scopes

void CNoteSnapping::SnapBeginEnd(CMidi* midi, long startGrid, long endGrid) {
    ForEachPartOf(midi, [&](CMidiPart* part) { SnapBeginEnd(part, startGrid, endGrid); });
}
void CNoteSnapping::SnapBeginEnd(CMidiPart* part, long startGrid, long endGrid) {
    ForEachTrackOf(part, [&](CMidiTrack* track) { SnapBeginEnd(track, startGrid, endGrid); });
}
void CNoteSnapping::SnapBeginEnd(CMidiTrack* track, long startGrid, long endGrid) {
    ForEachMeasureOf(track, [&](CMidiMeasure* measure) { SnapBeginEnd(measure, startGrid, endGrid); });
}
void CNoteSnapping::SnapBeginEnd(CMidiMeasure* measure, long startGrid, long endGrid) {
    SnapBeginEndInMeasure(measure, startGrid, endGrid);
}
void CNoteSnapping::SnapBeginDuration(CMidi* midi, long startGrid, long durationGrid) {
    ForEachPartOf(midi, [&](CMidiPart* part) { SnapBeginDuration(part, startGrid, durationGrid); });
}
void CNoteSnapping::SnapBeginDuration(CMidiPart* part, long startGrid, long durationGrid) {
    ForEachTrackOf(part, [&](CMidiTrack* track) { SnapBeginDuration(track, startGrid, durationGrid); });
}
void CNoteSnapping::SnapBeginDuration(CMidiTrack* track, long startGrid, long durationGrid) {
    ForEachMeasureOf(track, [&](CMidiMeasure* measure) { SnapBeginDuration(measure, startGrid, durationGrid); });
}
void CNoteSnapping::SnapBeginDuration(CMidiMeasure* measure, long startGrid, long durationGrid) {
    SnapBeginDurationInMeasure(measure, startGrid, durationGrid);
}
void CNoteSnapping::CutOverlappingNotes(CMidi* midi, bool equalise) {
    ForEachPartOf(midi, [&](CMidiPart* part) { CutOverlappingNotes(part, equalise); });
}
void CNoteSnapping::CutOverlappingNotes(CMidiPart* part, bool equalise) {
    ForEachTrackOf(part, [&](CMidiTrack* track) { CutOverlappingNotes(track, equalise); });
}
void CNoteSnapping::CutOverlappingNotes(CMidiTrack* track, bool equalise) {
    ForEachMeasureOf(track, [&](CMidiMeasure* measure) { CutOverlappingNotes(measure, equalise); });
}
void CNoteSnapping::CutOverlappingNotes(CMidiMeasure* measure, bool equalise) {
    CutOverlappingNotesInMeasure(measure, equalise);
}

// ---- the workers

std::list<CMidiTrackEvent*> CNoteSnapping::SnapCandidates(const CMidiMeasure* measure) {
    std::list<CMidiTrackEvent*> events;
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        if (event->GetEventType() == CMidiTrackEvent::MidiNoteOff)
            continue;
        if (const CMidiNote* note = AsSnapNote(event); note && note->GetPrevTiedNote())
            continue;
        events.push_back(event);
    }
    return events;
}

void CNoteSnapping::PlaceSnappedNote(CMidiNote* note, long long start, long long duration, long long shortest) {
    const long absolute = static_cast<long>(start) + SnapSystemStart(note->GetMeasure());
    const long length = static_cast<long>(std::max(duration, UsableGrid(shortest)));
    if (m_pOperator)
        note->OpChangeTimeAndDuration(m_pOperator, absolute, length);
    else if (CMidiTrack* track = note->GetTrack())
        track->MoveNote(note, absolute, length);
}

void CNoteSnapping::MoveSnappedEvent(CMidiTrackEvent* event, long long start) {
    if (start == event->GetTime())
        return;
    if (m_pOperator)
        event->OpChangeTime(m_pOperator, static_cast<long>(start) + SnapSystemStart(event->GetMeasure()));
    else
        event->SetTimes(static_cast<long>(start), static_cast<long>(start));
}

void CNoteSnapping::SnapBeginEndInMeasure(CMidiMeasure* measure, long startGrid, long endGrid) {
    if (!measure)
        return;
    const long long start = UsableGrid(startGrid);
    const long long end = UsableGrid(endGrid);
    const long long scale = std::max(1LL, m_nGridScale);
    std::list<CMidiTrackEvent*> events = SnapCandidates(measure);
    if (m_bDetectArythmic && !IsTripletStep(measure, std::min(start, end), scale))
        SnapArythmicBeginEndInMeasure(measure, static_cast<long>(UsableGrid(std::min(start, end) / scale)), events);
    for (CMidiTrackEvent* event : events) {
        if (m_bSelectedOnly && !event->IsSelected())
            continue;
        const long long t = event->GetTime();
        const long long snapped = RoundToNearest(t, start, scale);
        if (CMidiNote* note = AsSnapNote(event)) {
            const long long d = note->GetTotalDuration(MidiTimeReal);
            PlaceSnappedNote(note, snapped, RoundToNearest(t + d, end, scale) - snapped, end / scale);
        } else {
            MoveSnappedEvent(event, snapped);
        }
    }
    measure->SortEvents();
}

void CNoteSnapping::SnapBeginDurationInMeasure(CMidiMeasure* measure, long startGrid, long durationGrid) {
    if (!measure)
        return;
    const long long start = UsableGrid(startGrid);
    const long long duration = UsableGrid(durationGrid);
    const long long scale = std::max(1LL, m_nGridScale);
    std::list<CMidiTrackEvent*> events = SnapCandidates(measure);
    if (m_bDetectArythmic && !IsTripletStep(measure, std::min(start, duration), scale))
        SnapArythmicBeginDurationInMeasure(measure, static_cast<long>(UsableGrid(std::min(start, duration) / scale)),
                                           events);
    if (m_bShownTimes) {
        SnapShownBeginDuration(events, start, duration, scale);
        measure->SortEvents();
        return;
    }
    for (CMidiTrackEvent* event : events) {
        if (m_bSelectedOnly && !event->IsSelected())
            continue;
        const long long snapped = RoundToNearest(event->GetTime(), start, scale);
        if (CMidiNote* note = AsSnapNote(event))
            PlaceSnappedNote(note, snapped, RoundByMode(note->GetTotalDuration(MidiTimeReal), duration, scale),
                             duration / scale);
        else
            MoveSnappedEvent(event, snapped);
    }
    measure->SortEvents();
}

void CNoteSnapping::SnapShownBeginDuration(std::list<CMidiTrackEvent*>& events, long long start, long long duration,
                                           long long scale) {
    for (CMidiTrackEvent* event : events) {
        // What a performance group plays comes back from the score whenever its notes are converted again.
        if ((m_bSelectedOnly && !event->IsSelected()) || event->IsAutomatic())
            continue;
        const long long t = event->GetDisplayTime();
        const long long snapped = RoundToNearest(t, start, scale);
        CMidiNote* note = AsSnapNote(event);
        if (!note) {
            if (snapped != t) {
                NoteMovedMeasures(event);
                MoveSnappedEvent(event, snapped);
                NoteMovedMeasures(event);
            }
            continue;
        }
        const long long length = std::max(RoundByMode(note->GetTotalDuration(MidiTimeDisplay), duration, scale),
                                          UsableGrid(duration / scale));
        if (snapped == t && length == note->GetTotalDuration(MidiTimeDisplay))
            continue;
        NoteMovedMeasures(note);
        PlaceSnappedNote(note, snapped, length, duration / scale);
        NoteMovedMeasures(note);
    }
}

void CNoteSnapping::NoteMovedMeasures(CMidiTrackEvent* event) {
    if (!m_pMovedMeasures || !event->GetMeasure())
        return;
    if (CMidiNote* note = AsSnapNote(event)) {
        CMidi2Score::AddNotesMeasures(note, *m_pMovedMeasures);
        return;
    }
    std::vector<CMidiMeasure*>& list = *m_pMovedMeasures;
    auto at = std::lower_bound(list.begin(), list.end(), event->GetMeasure(), MidiMeasureComparer);
    if (at == list.end() || *at != event->GetMeasure())
        list.insert(at, event->GetMeasure());
}

// ---- groups that do not fit the grid

bool CNoteSnapping::IsTripletStep(const CMidiMeasure* measure, long long grid, long long scale) {
    const CMidi* midi = measure && measure->GetSystem() ? measure->GetSystem()->GetMidi() : nullptr;
    const long long division = midi ? midi->GetDivision() : CMidi::kDefaultDivision;
    if (grid < 1 || division < 1)
        return false;
    // From a breve down to 1/8192 of a whole: finer than any grid of a division a file can give.
    const double whole = 4.0 * static_cast<double>(division) * static_cast<double>(std::max(1LL, scale));
    const double g = static_cast<double>(grid);
    double plain = 2.0 * whole;
    double nearestPlain = std::abs(g - plain);
    double nearestTriplet = std::abs(g - plain * 2 / 3);
    for (int halvings = 0; halvings < 14; ++halvings) {
        plain /= 2;
        nearestPlain = std::min(nearestPlain, std::abs(g - plain));
        nearestTriplet = std::min(nearestTriplet, std::abs(g - plain * 2 / 3));
    }
    return nearestTriplet < nearestPlain;
}

bool CNoteSnapping::IsStruckDuringGroup(const CMidiMeasure* measure, const ArythmicGroup& group) {
    long long from = -1;
    long long to = -1;
    for (const CMidiNote* member : group.items)
        if (member) {
            if (from < 0)
                from = member->GetTime();
            to = std::max(to, member->GetTime() + static_cast<long long>(member->GetTotalDuration(MidiTimeReal)));
        }
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        const CMidiNote* note = AsSnapNote(event);
        if (!note || note->GetPrevTiedNote() || note->GetTime() >= to ||
            note->GetTime() + static_cast<long long>(note->GetTotalDuration(MidiTimeReal)) <= from)
            continue;
        if (std::find(group.items.begin(), group.items.end(), note) == group.items.end())
            return true;
    }
    return false;
}

bool CNoteSnapping::IsGroupCandidate(const CMidiNote* note, long len) const {
    const long long d = note->GetTotalDuration(MidiTimeReal);
    return d >= m_nTolerance && d > 0 && IsWithinTolerance(d % UsableGrid(len));
}

std::vector<CNoteSnapping::ArythmicGroup> CNoteSnapping::DetectArythmicGroups(CMidiMeasure* measure, int num, int den,
                                                                              long len) {
    std::vector<ArythmicGroup> groups;
    if (!measure || num <= 0 || den <= 0)
        return groups;
    len = static_cast<long>(UsableGrid(len));
    const long unit = static_cast<long>(UsableGrid(static_cast<long long>(num) * len / den));
    std::list<CMidiNote*> candidates;
    for (CMidiTrackEvent* event : measure->GetEvents())
        if (CMidiNote* note = AsSnapNote(event); note && !note->GetPrevTiedNote() && IsGroupCandidate(note, len))
            candidates.push_back(note);
    for (auto it = candidates.begin(); it != candidates.end();) {
        const auto before = it;
        ArythmicGroup group = DetectArythmicGroup(measure, it, candidates.end(), num, den, len, unit);
        if (it == before)
            ++it; // every group uses at least its first candidate
        if (group.num > 0 && group.den > 0 && !group.items.empty())
            groups.push_back(std::move(group));
    }
    return groups;
}

CNoteSnapping::ArythmicGroup CNoteSnapping::DetectArythmicGroup(CMidiMeasure* measure, NoteIterator& it,
                                                                NoteIterator end, int num, int den, long len,
                                                                long unit) {
    ArythmicGroup group;
    if (it == end)
        return group;
    len = static_cast<long>(UsableGrid(len));
    unit = static_cast<long>(UsableGrid(unit));
    CMidiNote* first = *it;
    group.start = first->GetTime();
    const long long firstLength = RoundByMode(first->GetTotalDuration(MidiTimeReal), unit);
    group.items.push_back(first);
    group.lengths.push_back(firstLength);
    long long acc = firstLength;
    ++it;

    // Off the grid the group may open with a rest back to the end of the note before it.
    if (!IsWithinTolerance(group.start % len)) {
        long long previousEnd = 0;
        if (auto* previous = dynamic_cast<CMidiNote*>(
                measure->GetLastEventForTime(static_cast<long>(group.start), CMidiTrackEvent::MidiNote, 0)))
            previousEnd = previous->GetTime() + previous->GetTotalDuration(MidiTimeReal);
        const long long gap = group.start - previousEnd;
        const long long rest = RoundByMode(gap, unit);
        if (!(group.start > previousEnd && !IsWithinTolerance(gap) && IsWithinTolerance(gap % unit) && rest > 0))
            return group;
        group.items.push_front(nullptr);
        group.lengths.insert(group.lengths.begin(), rest);
        group.start -= rest;
        acc += rest;
    }

    auto closed = [&] { return IsWithinTolerance(acc % len); };
    for (;;) {
        if (closed() && (group.items.size() >= 2 || it == end))
            break;
        if (it == end) {
            long long next = measure->GetMeasureDuration();
            if (CMidiTrackEvent* following =
                    measure->GetNextEventForTime(static_cast<long>(group.start + acc), CMidiTrackEvent::MidiNote, 0))
                next = following->GetTime();
            const long long rest = RoundByMode(next - (group.start + acc), unit);
            if (rest <= 0)
                return group;
            group.items.push_back(nullptr);
            group.lengths.push_back(rest);
            acc += rest;
            break;
        }
        CMidiNote* candidate = *it;
        const long long offset = candidate->GetTime() - (group.start + acc);
        // A note struck before the group's last member ends is a tone of a chord (spread by hand) or of another
        // line, never the next member: taken in with a rest of negative length, it closed groups of one note
        // that stayed off the grid, and the overlap cut then shortened the note struck a tick before to nothing.
        if (offset <= -m_nTolerance)
            break;
        if (offset >= m_nTolerance) {
            const long long rest = RoundByMode(offset, unit);
            group.items.push_back(nullptr);
            group.lengths.push_back(rest);
            acc += rest;
            if (closed() && group.items.size() >= 2)
                break;
        }
        const long long length = RoundByMode(candidate->GetTotalDuration(MidiTimeReal), unit);
        group.items.push_back(candidate);
        group.lengths.push_back(length);
        acc += length;
        ++it;
    }
    // One note with rests around it is no tuplet, nor are notes that all start within the tolerance of the grid
    // (the tones of chords played a little apart): kept off the grid, they kept their spread, and the overlap cut
    // shortened each tone to the next one's start. Such notes are snapped as any note.
    const auto notes = std::count_if(group.items.begin(), group.items.end(), [](CMidiNote* item) { return item; });
    const bool offGrid = std::any_of(group.items.begin(), group.items.end(), [&](CMidiNote* item) {
        const long long r = item ? item->GetTime() % len : 0;
        return !IsWithinTolerance(r) && !IsWithinTolerance(len - r);
    });
    if (closed() && notes >= 2 && offGrid && !IsStruckDuringGroup(measure, group)) {
        group.num = num;
        group.den = den;
    }
    return group;
}

void CNoteSnapping::SnapArythmicBeginEndInMeasure(CMidiMeasure* measure, long len,
                                                  std::list<CMidiTrackEvent*>& events) {
    if (!m_bDetectArythmic)
        return;
    for (const ArythmicGroup& group : DetectArythmicGroups(measure, 2, 3, len))
        for (CMidiNote* note : group.items)
            if (note)
                events.remove(note);
}

void CNoteSnapping::SnapArythmicBeginDurationInMeasure(CMidiMeasure* measure, long len,
                                                       std::list<CMidiTrackEvent*>& events) {
    SnapArythmicBeginEndInMeasure(measure, len, events);
}

CMidiNote* CNoteSnapping::FindNoteWithBaseLength(CMidiMeasure* measure, CMidiTrackEvent* after, long len) {
    if (!measure)
        return nullptr;
    len = static_cast<long>(UsableGrid(len));
    bool started = after == nullptr;
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        if (!started) {
            started = event == after;
            continue;
        }
        if (CMidiNote* note = AsSnapNote(event);
            note && !note->GetPrevTiedNote() && IsWithinTolerance(note->GetTotalDuration(MidiTimeReal) % len))
            return note;
    }
    return nullptr;
}

// ---- overlaps

void CNoteSnapping::CutOverlappingNotesInMeasure(CMidiMeasure* measure, bool equalise) {
    if (!measure)
        return;
    auto setLength = [&](CMidiNote* note, long length) {
        if (m_pOperator)
            note->OpChangeDuration(m_pOperator, length);
        else if (CMidiTrack* track = note->GetTrack())
            track->SetNoteLength(note, length);
    };
    // A piece of a note held over from an earlier bar counts what is left of its note from the piece on, and
    // changes it through its note's first piece, from which the chain is laid out again.
    auto headOf = [](CMidiNote* note) {
        for (int guard = 0; guard < 1 << 16 && note->GetPrevTiedNote(); ++guard)
            note = note->GetPrevTiedNote();
        return note;
    };
    auto lengthFrom = [&](CMidiNote* note) {
        CMidiNote* head = headOf(note);
        return head->GetTotalDuration(MidiTimeReal) - (note->GetAbsTime() - head->GetAbsTime());
    };
    auto setLengthFrom = [&](CMidiNote* note, long length) {
        CMidiNote* head = headOf(note);
        // A chain laid out again as it was would still move its events about in their bars.
        if (head != note && lengthFrom(note) == length)
            return;
        setLength(head, note->GetAbsTime() - head->GetAbsTime() + length);
    };
    // The length that the notes of a chord take together: with equalise the mode's average, longest or shortest,
    // else the longest.
    auto commonLength = [&](const std::vector<CMidiNote*>& members) {
        long long sum = 0;
        long minimum = lengthFrom(members.front());
        long maximum = minimum;
        for (CMidiNote* member : members) {
            const long d = lengthFrom(member);
            sum += d;
            minimum = std::min(minimum, d);
            maximum = std::max(maximum, d);
        }
        if (!equalise || members.size() < 2)
            return maximum;
        if (m_nRoundMode != kJustify)
            return m_nRoundMode == kLengthen ? maximum : minimum;
        const long average = static_cast<long>(sum / static_cast<long long>(members.size()));
        if (m_nEqualiseGrid <= 0)
            return average;
        const long long scale = std::max(1LL, m_nGridScale);
        const long long start = m_bEqualiseEnds ? members.front()->GetTime() : 0;
        const long long onGrid = RoundToNearest(start + average, m_nEqualiseGrid, scale) - start;
        return static_cast<long>(std::clamp<long long>(onGrid, minimum, maximum));
    };

    // The piece of a note held over from an earlier bar is no note struck here: the first note struck in the bar
    // while it sounds ends the held note, and one struck on the barline ends it there, the piece going with the
    // rest of its chain; unless what is struck with the piece ends with it in the bar (a drone under held chords),
    // when the two share a stem. Taken for a note struck with the bar's first chord, the piece took a voice of
    // its own, which one voice has not, and the note struck there was lost, or sounded again where its chain was
    // cut.
    {
        const long duration = measure->GetMeasureDuration();
        // The length of a chain from a note of it on, to the barline at most.
        auto inBar = [duration](const CMidiNote* note, long before) {
            return std::min(note->GetTotalDuration(MidiTimeReal) - before, duration - note->GetTime());
        };
        long firstStruck = -1;
        std::vector<CMidiNote*> held;
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (CMidiNote* note = AsSnapNote(event)) {
                if (!note->GetPrevTiedNote()) {
                    if (firstStruck < 0 || note->GetTime() < firstStruck)
                        firstStruck = note->GetTime();
                } else if (note->GetPrevTiedNote()->GetMeasure() != measure) {
                    held.push_back(note);
                }
            }
        // With equalise, one voice makes the notes struck first end together: cut where the next are struck, held
        // to the barline when they are the bar's last and one of them sounds past it, else at their common length.
        // The piece shares their stem only where that is its end; a note of the chord that happened to end with it
        // does not keep it, as the chord is made equal after.
        std::vector<CMidiNote*> struck;
        long next = duration;
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (CMidiNote* note = AsSnapNote(event); note && !note->GetPrevTiedNote()) {
                if (note->GetTime() == firstStruck)
                    struck.push_back(note);
                else if (note->GetTime() > firstStruck)
                    next = std::min(next, note->GetTime());
            }
        long together = -1;
        if (equalise && !struck.empty()) {
            const long room = duration - firstStruck;
            const bool past =
                std::any_of(struck.begin(), struck.end(), [&](CMidiNote* note) { return lengthFrom(note) > room; });
            together = next < duration ? std::min(commonLength(struck), next - firstStruck)
                       : past          ? room
                                       : commonLength(struck);
        }
        for (CMidiNote* piece : held) {
            CMidiNote* head = headOf(piece);
            const long before = piece->GetAbsTime() - head->GetAbsTime();
            const long rest = head->GetTotalDuration(MidiTimeReal) - before;
            if (firstStruck < piece->GetTime() || firstStruck >= piece->GetTime() + rest || before <= 0 ||
                (m_bSelectedOnly && !head->IsSelected()))
                continue;
            bool endsWith = false;
            if (firstStruck == piece->GetTime() && equalise)
                endsWith = together == inBar(piece, before);
            else if (firstStruck == piece->GetTime())
                for (CMidiNote* note : struck)
                    if (inBar(note, 0) == inBar(piece, before))
                        endsWith = true;
            if (!endsWith)
                setLength(head, before + firstStruck - piece->GetTime());
        }
    }

    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* event : measure->GetEvents())
        if (CMidiNote* note = AsSnapNote(event);
            note && !(note->GetPrevTiedNote() && note->GetPrevTiedNote()->GetMeasure() == measure))
            notes.push_back(note);
    auto remove = [&](CMidiNote* note) {
        if (m_pOperator) {
            note->OpRemove(m_pOperator);
            return;
        }
        if (CMidiTrack* track = note->GetTrack(); track && note->GetNextTiedNote())
            track->SetNoteLength(note, note->GetDuration());
        note->RemoveSelfFromMeasure(note->GetMeasure(), true);
    };

    // The chord's common length; with equalise, every member (as selected) takes it, and a member is deleted when
    // it is below a tick.
    auto equaliseChord = [&](std::vector<CMidiNote*>& members) {
        const long common = commonLength(members);
        if (!equalise || members.size() < 2)
            return common;
        std::vector<CMidiNote*> kept;
        for (CMidiNote* member : members) {
            if (m_bSelectedOnly && !member->IsSelected()) {
                kept.push_back(member);
                continue;
            }
            if (common < 1) {
                remove(member);
                continue;
            }
            setLengthFrom(member, common);
            kept.push_back(member);
        }
        members.swap(kept);
        return common;
    };

    std::vector<CMidiNote*> chord;
    long chordTime = 0;
    for (CMidiNote* note : notes) {
        const long t = note->GetTime();
        if (!chord.empty() && t > chordTime) {
            const long common = equaliseChord(chord);
            if (t < chordTime + common)
                for (CMidiNote* member : chord)
                    if (!m_bSelectedOnly || member->IsSelected())
                        setLengthFrom(member, t - chordTime);
            chord.clear();
        }
        if (chord.empty())
            chordTime = t;
        chord.push_back(note);
    }
    // The measure's last chord is cut by nothing, but its notes must still end together in the measure: one voice
    // holds only notes that end together, and a note ending apart from the others would find no voice and be lost
    // from the score. Made equal as any chord while all of them end in the measure; when some sound on past the
    // barline, the others are held to it, so that no note is made to run into the next bars' notes or cut short.
    // The pieces of notes held over from earlier bars count with what is left of them: notes struck together that
    // sounded on past a barline end apart in a later bar, where one of them would find no voice and be struck
    // again after it.
    const long room = measure->GetMeasureDuration() - chordTime;
    const bool soundsOn =
        std::any_of(chord.begin(), chord.end(), [&](CMidiNote* member) { return lengthFrom(member) > room; });
    if (equalise && chord.size() > 1 && !soundsOn)
        equaliseChord(chord);
    else if (equalise && chord.size() > 1)
        for (CMidiNote* member : chord)
            if ((!m_bSelectedOnly || member->IsSelected()) && lengthFrom(member) < room)
                setLengthFrom(member, room);
    measure->SortEvents();
}

} // namespace nv
