/*
 * Keeps one part of a MIDI document as a grid: tracks are the rows, systems are the columns, and
 * each measure sits where a track meets a system. Inserting or removing either one first stops
 * playback, then updates the vector, the index or position cached in the elements, and the slots
 * or measures on the other axis. Systems are held in a vector for access by position, in a linked
 * list for neighbours and in a map for ids, so all three must change together. Time lookups work
 * in ticks and rely on system start times that never decrease. When a score part is linked, the
 * name and playback order come from it, and it affects which tracks get or lose measures.
 */
#include "Source/MIDI/MidiPart.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiIterator.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Part.h"
#include "Source/Score/PlaybackOrder.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace nv {

// midi may be null: new tracks, systems and measures then get id 0, and the playback, hook and
// view calls are skipped.
CMidiPart::CMidiPart(unsigned id, CMidi* midi) : CMidiSelectionTree(id), m_pMidi(midi) {}

CMidiPart::~CMidiPart() {
    DeleteTracksAndSystems();
}

// The part owns its tracks and systems and frees them here. The list ends and m_nNumSystems are
// not reset, so a caller that goes on using the part must do that itself, as ClearPart does.
void CMidiPart::DeleteTracksAndSystems() {
    for (CMidiTrack* track : m_Tracks)
        delete track;
    m_Tracks.clear();
    // This points at one of the tracks just deleted, so it must not outlive them.
    m_pAutoDrumTrack = nullptr;
    for (CMidiSystem* system : m_Systems)
        delete system;
    m_Systems.clear();
    m_SystemsByID.clear();
}

// ---- tracks

void CMidiPart::ClearPart() {
    DeleteTracksAndSystems();
    // Reset before InsertTrack runs, which can add systems and then reads both the list end and
    // the count.
    m_pFirstSystem = m_pLastSystem = nullptr;
    m_nNumSystems = 0;
    // A cleared part is never without a track: index 0 is filled again, the slot that
    // GetNumTracks(true) leaves out of its count.
    InsertTrack(0, new CMidiTrack(m_pMidi ? m_pMidi->GenID() : 0, this, true));
}

int CMidiPart::GetNumTracks(bool withoutTempo) const {
    const int n = static_cast<int>(m_Tracks.size());
    // The tempo track is recognised by its place at index 0 alone. Three tracks give 2 without it,
    // and an empty part gives 0 rather than -1.
    return withoutTempo && n > 0 && m_Tracks[0] ? n - 1 : n;
}

// Takes constant time by using the index cached in the track, then checks that the slot really
// holds this track. It therefore depends on InsertTrack and RemoveTrack renumbering whatever they
// shift; a stale index gives -1, not a wrong track.
int CMidiPart::FindTrack(const CMidiTrack* track) const {
    if (!track || track->GetPart() != this)
        return -1;
    const int index = track->GetIndex();
    return index >= 0 && index < GetNumTracks(false) && m_Tracks[static_cast<size_t>(index)] == track ? index : -1;
}

CMidiTrack* CMidiPart::GetTrackByID(unsigned id) const {
    const int index = FindTrackByID(id);
    return index >= 0 ? m_Tracks[static_cast<size_t>(index)] : nullptr;
}

// Searches from the front, so the first track wins if two share an id.
int CMidiPart::FindTrackByID(unsigned id) const {
    for (size_t i = 0; i < m_Tracks.size(); ++i)
        if (m_Tracks[i] && m_Tracks[i]->GetID() == id)
            return static_cast<int>(i);
    return -1;
}

void CMidiPart::RefreshFirstTrackNumbers() {
    if (m_pMidi) {
        // The parts before this one keep their numbers: the count goes on from the last of them, so that a track
        // added to the last of thousands of parts costs nothing for the others.
        const int from = std::max(m_pMidi->FindPart(this), 0);
        int total = 0;
        // Trusts the number already stored in the previous part: if that one starts at 5 and has 3
        // tracks, this part starts at 8. From here on every later part is renumbered, since a
        // change in this part's track count shifts them all.
        if (from > 0) {
            const CMidiPart* previous = m_pMidi->GetPart(from - 1);
            total = previous->m_nFirstTrackNumber + previous->GetNumTracks(false);
        }
        for (int i = from; i < m_pMidi->GetNumParts(); ++i) {
            CMidiPart* part = m_pMidi->GetPart(i);
            part->m_nFirstTrackNumber = total;
            total += part->GetNumTracks(false);
        }
    }
}

// Takes over the track, which must not be null. An index outside the valid range is clamped, so a
// large one appends and a negative one inserts at the front.
void CMidiPart::InsertTrack(int index, CMidiTrack* track) {
    StopPlaybackOnMidiChange();
    const int at = std::clamp(index, 0, GetNumTracks(false));
    m_Tracks.insert(m_Tracks.begin() + at, track);
    // An ordinary track plays with the part's styles.
    if (!track->IsTempoTrack() && !track->IsAutoDrums())
        track->GetStylesGroup() = m_Styles;
    // Tracks behind the insertion point have moved by one, and FindTrack fails for them until
    // their cached index follows.
    for (size_t i = static_cast<size_t>(at); i < m_Tracks.size(); ++i)
        m_Tracks[i]->SetIndex(static_cast<int>(i));
    RefreshFirstTrackNumbers();
    // Every system gets the track's slot, filled from the track's measures in order.
    CMidiMeasure* measure = track->GetFirstMeasure();
    // A track that brings 5 measures into a part with 3 systems fills those 3 here, and the loop
    // below makes 2 more systems for the rest. A shorter track simply runs out, and the remaining
    // systems keep the slot without a measure from it.
    for (CMidiSystem* system : m_Systems) {
        system->InsertTrack(at);
        if (measure) {
            system->SetMeasure(static_cast<unsigned>(at), measure);
            measure->SetSystem(system);
            measure = measure->GetNextMeasure();
        }
    }
    // Measures beyond the part's systems get systems of their own.
    for (; measure; measure = measure->GetNextMeasure()) {
        // With allTracks false, a part that has no score link gets no blank measures in its
        // tracks; only this track's own measure is put into the new system.
        CMidiSystem* system = InsertNewSystem(m_pMidi ? m_pMidi->GenID() : 0, m_nNumSystems, false);
        system->SetMeasure(static_cast<unsigned>(at), measure);
        measure->SetSystem(system);
    }
    // The playback hook and the views are told last, when indexes, track numbers and system slots
    // already agree.
    if (m_pMidi && m_pMidi->GetState())
        if (IMidiPlaybackHook* hook = GetMidiPlaybackHook())
            hook->TrackInserted(m_pMidi->GetState(), track);
    if (IMidiDocument* doc = m_pMidi ? m_pMidi->GetDocument() : nullptr) {
        CMidiTrackInsertHint hint(track);
        doc->UpdateMidiViews(nullptr, CMidiTrackInsertHint::kInserted, &hint);
    }
}

// With deleteTrack false the track is only detached and the caller becomes responsible for it. A
// track that is not in this part changes nothing, though playback has been stopped by then.
void CMidiPart::RemoveTrack(CMidiTrack* track, bool deleteTrack) {
    StopPlaybackOnMidiChange();
    const int index = FindTrack(track);
    if (index < 0)
        return;
    IMidiDocument* doc = m_pMidi ? m_pMidi->GetDocument() : nullptr;
    const unsigned id = track->GetID();
    // Sent while the track still has its index and its slots, so a view can still locate it. The
    // second hint follows once it is gone from the part.
    if (doc) {
        CMidiTrackRemoveHint hint(CMidiTrackRemoveHint::kAboutToRemove, track, id);
        doc->UpdateMidiViews(nullptr, CMidiTrackRemoveHint::kAboutToRemove, &hint);
    }
    if (m_pMidi && m_pMidi->GetState())
        if (IMidiPlaybackHook* hook = GetMidiPlaybackHook())
            hook->TrackRemoved(m_pMidi->GetState(), track);
    if (m_pAutoDrumTrack == track)
        m_pAutoDrumTrack = nullptr;
    m_Tracks.erase(m_Tracks.begin() + index);
    for (size_t i = static_cast<size_t>(index); i < m_Tracks.size(); ++i)
        m_Tracks[i]->SetIndex(static_cast<int>(i));
    // An index of -1 makes FindTrack reject the detached track.
    track->SetIndex(-1);
    RefreshFirstTrackNumbers();
    // The systems still have the old column layout, so they are given the index the track had
    // before it was erased.
    for (CMidiSystem* system : m_Systems)
        system->RemoveTrack(index);
    if (doc) {
        CMidiTrackRemoveHint hint(CMidiTrackRemoveHint::kRemoved, track, id);
        doc->UpdateMidiViews(nullptr, CMidiTrackRemoveHint::kRemoved, &hint);
    }
    // Deletion has to be the last step, because the hook and both hints carry the track pointer.
    if (deleteTrack)
        delete track;
}

// Without a score link, everything but the tempo track may go. With one, the automatic drum track
// is refused, and the score must have at least two staffs that are not ossias, so that one
// remains.
bool CMidiPart::CanDeleteTrack(const CMidiTrack* track) const {
    const CPart* part = GetCorrespondingPart();
    if (!part)
        return track && !track->IsTempoTrack();
    if (track && track->IsAutoDrums())
        return false;
    const CSystemManager* manager = part->GetSystemManager();
    return manager && manager->GetNumOfNoOssiaStaffs() >= 2;
}

// Selection counts at any depth: the part itself or something selected in one of its tracks is
// enough.
bool CMidiPart::HasSelected() const {
    if (IsSelected())
        return true;
    return std::any_of(m_Tracks.begin(), m_Tracks.end(), [](const CMidiTrack* t) { return t && t->HasSelected(); });
}

// ---- systems

CMidiSystem* CMidiPart::GetFirstSystem() const {
    return m_Systems.empty() ? nullptr : m_Systems.front();
}

CMidiSystem* CMidiPart::GetLastSystem() const {
    return m_Systems.empty() ? nullptr : m_Systems.back();
}

CMidiSystem* CMidiPart::GetSystem(unsigned n) const {
    return n < m_Systems.size() ? m_Systems[n] : nullptr;
}

CMidiSystem* CMidiPart::GetPrevSystem(const CMidiSystem* system) const {
    return system ? system->GetPrevSystem() : nullptr;
}

CMidiSystem* CMidiPart::GetNextystem(const CMidiSystem* system) const {
    return system ? system->GetNextSystem() : nullptr;
}

// Works like FindTrack: the cached position gives the slot and the comparison confirms it. This
// needs m_nNumSystems to equal the size of m_Systems, and RenumberSystems to run after each shift.
int CMidiPart::FindSystem(const CMidiSystem* system) const {
    if (!system || system->GetPart() != this)
        return -1;
    const int position = system->GetPosition();
    return position >= 0 && position < m_nNumSystems && m_Systems[static_cast<size_t>(position)] == system ? position
                                                                                                           : -1;
}

CMidiSystem* CMidiPart::GetSystemByID(unsigned id) const {
    const int position = FindSystemByID(id);
    return position >= 0 ? m_Systems[static_cast<size_t>(position)] : nullptr;
}

// The map is only a shortcut. Its entry counts if the system still carries that id and is still in
// place; otherwise the list is scanned and the first match wins. Since the entry is dereferenced,
// it must never outlive its system.
int CMidiPart::FindSystemByID(unsigned id) const {
    if (auto found = m_SystemsByID.find(id); found != m_SystemsByID.end() && found->second->GetID() == id)
        if (const int position = FindSystem(found->second); position >= 0)
            return position;
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i]->GetID() == id)
            return static_cast<int>(i);
    return -1;
}

CMidiSystem* CMidiPart::AppendNewSystem(bool allTracks) {
    return InsertNewSystem(m_pMidi ? m_pMidi->GenID() : 0, m_nNumSystems, allTracks);
}

CMidiSystem* CMidiPart::InsertNewSystem(int index, bool allTracks) {
    return InsertNewSystem(m_pMidi ? m_pMidi->GenID() : 0, index, allTracks);
}

// Entries are matched by pointer, not by id, so one filed under an id the system no longer has
// goes as well. Call this after the system has left m_Systems, or the second loop would put it
// straight back.
void CMidiPart::ForgetSystemID(const CMidiSystem* system) {
    for (auto entry = m_SystemsByID.begin(); entry != m_SystemsByID.end();) {
        if (entry->second == system)
            entry = m_SystemsByID.erase(entry);
        else
            ++entry;
    }
    // Another system under the same id takes the entry.
    for (CMidiSystem* other : m_Systems)
        if (other->GetID() == system->GetID())
            m_SystemsByID.emplace(other->GetID(), other);
}

void CMidiPart::RenumberSystems(int from) {
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < m_Systems.size(); ++i)
        m_Systems[i]->SetPosition(static_cast<int>(i));
}

// An index outside the list appends: with 4 systems, 2 inserts before the third, while -1 or 9
// adds at the end. The part owns the system that is returned.
CMidiSystem* CMidiPart::InsertNewSystem(unsigned id, int index, bool allTracks) {
    StopPlaybackOnMidiChange();
    auto* system = new CMidiSystem(id, this);
    system->SetMultiRest(0);
    const int at = index >= 0 && index < m_nNumSystems ? index : m_nNumSystems;
    CMidiSystem* next = at < m_nNumSystems ? m_Systems[static_cast<size_t>(at)] : nullptr;
    // Appending links behind the current last system. LinkBetween is also given both list ends,
    // because an insertion at the front or back changes them.
    ILinkedItem* prev = next ? next->GetPrevItem() : m_pLastSystem;
    system->AsItem()->LinkBetween(prev, next ? next->AsItem() : nullptr, m_pFirstSystem, m_pLastSystem);
    m_Systems.insert(m_Systems.begin() + at, system);
    // emplace leaves an existing entry alone, so when an id is used twice, the system registered
    // first keeps it.
    m_SystemsByID.emplace(id, system);
    ++m_nNumSystems;
    // Done after linking, when the system has its neighbours.
    system->UpdateStartTime();
    RenumberSystems(at);
    const bool scorePart = GetCorrespondingPart() != nullptr;
    for (size_t i = 0; i < m_Tracks.size(); ++i) {
        CMidiTrack* track = m_Tracks[i];
        // With allTracks every track gets a blank measure. Otherwise only tracks without a staff
        // get one, and only in a part linked to a score; in an unlinked part, false means that no
        // track does.
        if (allTracks || (scorePart && !track->GetCorrespondingStaff()))
            track->InsertMeasure(at, new CMidiMeasure(m_pMidi ? m_pMidi->GenID() : 0), system);
    }
    return system;
}

void CMidiPart::RemoveSystem(CMidiSystem* system, bool allTracks) {
    StopPlaybackOnMidiChange();
    const int position = FindSystem(system);
    if (position < 0)
        return;
    // Read before Unlink, as the system loses its place in the list there.
    CMidiSystem* next = system->GetNextSystem();
    system->AsItem()->Unlink(m_pFirstSystem, m_pLastSystem);
    m_Systems.erase(m_Systems.begin() + position);
    // Must follow the erase from m_Systems, because ForgetSystemID looks there for another system
    // with the same id.
    ForgetSystemID(system);
    --m_nNumSystems;
    system->SetPosition(-1);
    // Earlier systems keep their positions and start times, so the update begins with the
    // follower. If the last system was removed, there is nothing to update.
    if (next) {
        RenumberSystems(position);
        next->UpdateStartTime();
    }
    const bool scorePart = GetCorrespondingPart() != nullptr;
    for (size_t i = 0; i < m_Tracks.size() && i < static_cast<size_t>(system->GetNumMeasures()); ++i) {
        CMidiMeasure* measure = system->GetMeasure(static_cast<unsigned>(i));
        // The counterpart of the rule in InsertNewSystem: with allTracks false, only measures
        // without a score object are removed, and only in a part linked to a score.
        if (measure && (allTracks || (!measure->GetCorrespondingScoreObject() && scorePart)))
            m_Tracks[i]->RemoveMeasure(measure, false, true);
    }
}

void CMidiPart::UpdateSystemStartTimes() {
    if (CMidiSystem* first = GetFirstSystem())
        first->UpdateStartTime();
}

// With starts at 0, 1920 and 3840, time 1920 gives the second system; with endInclusive it gives
// the first, so that a boundary belongs to the bar ending there. A time before the first start
// gives the first system and one past the end gives the last, so a caller that cares must check
// the end itself.
CMidiSystem* CMidiPart::GetSystemForTime(long t, bool endInclusive) const {
    if (m_Systems.empty())
        return nullptr;
    // The starts never decrease along the list: the last system whose start + e is at or before t.
    const long e = endInclusive ? 1 : 0;
    auto after = std::upper_bound(m_Systems.begin(), m_Systems.end(), t,
                                  [e](long time, const CMidiSystem* s) { return time < s->GetStartTime() + e; });
    return after == m_Systems.begin() ? m_Systems.front() : *(after - 1);
}

// Gives the same answer as GetSystemForTime, but walks from a system near the expected place,
// which is cheap when successive times lie close together. Without a hint it falls back to the
// binary search.
CMidiSystem* CMidiPart::GetSystemForTimeProgressive(CMidiSystem* hint, long t, bool endInclusive) const {
    if (!hint)
        return GetSystemForTime(t, endInclusive);
    const long e = endInclusive ? 1 : 0;
    CMidiSystem* s = hint;
    if (s->GetStartTime() + e <= t) {
        while (CMidiSystem* next = s->GetNextSystem()) {
            if (next->GetStartTime() + e > t)
                break;
            s = next;
        }
        return s;
    }
    CMidiSystem* found = s;
    // Going back, the walk continues while the time lies before the end of the system, so the last
    // one accepted is the earliest that ends after it. A time before the first start stops at the
    // first system.
    for (CMidiSystem* walk = s; walk && t < walk->GetEndTime() + e; walk = walk->GetPrevSystem())
        found = walk;
    return found;
}

CMidiSystem* CMidiPart::GetOrCreateSystemForTime(long t, bool endInclusive) {
    const long e = endInclusive ? 1 : 0;
    CMidiSystem* s = GetSystemForTime(t, endInclusive);
    // Appends until a bar reaches past t. If the last bar ends at 3840 and new ones last 1920
    // ticks, t = 5000 adds one bar. t = 3840 adds one too, unless endInclusive lets the existing
    // bar claim its own end.
    while (!s || t >= s->GetEndTime() + e) {
        // Bars are never shorter than a tick (numerator and denominator are held in range), so this ends.
        if (s && s->GetMeasureDuration() <= 0)
            return s;
        s = InsertNewSystem(m_pMidi ? m_pMidi->GenID() : 0, m_nNumSystems, true);
    }
    return s;
}

// The same search as GetOrCreateSystemForTime, but bars are added through the operator. Unlike
// that method it can return null, when an insertion yields no system.
CMidiSystem* CMidiPart::OpCreateSystemForTime(CScoreOperator* op, long t, bool endInclusive) {
    if (op == nullptr)
        return GetOrCreateSystemForTime(t, endInclusive);
    const long e = endInclusive ? 1 : 0;
    CMidiSystem* s = GetSystemForTime(t, endInclusive);
    while (!s || t >= s->GetEndTime() + e) {
        if (s && s->GetMeasureDuration() <= 0)
            return s;
        // In a part linked to a score each added bar is an operation of its own, so a far time
        // produces several. Without a link no operation is begun here.
        if (GetCorrespondingPart()) {
            op->BeginOperation(kStepInsertBarline);
            s = CMidiSystem::OpInsert(op, this, m_nNumSystems);
            op->FinishOperation();
        } else {
            s = CMidiSystem::OpInsert(op, this, m_nNumSystems);
        }
        // A bar that could not be made (or whose MIDI bar the conversion has not made yet) ends the search.
        if (!s)
            return nullptr;
    }
    return s;
}

// Each system counts for the measures it rests, except the last, which counts as one: multi-rests
// of 1, 4 and 3 give 1 + 4 + 1 = 6.
int CMidiPart::GetNumSystemsWithRests() const {
    if (m_Systems.empty())
        return 0;
    int n = 1;
    for (size_t i = 0; i + 1 < m_Systems.size(); ++i)
        n += m_Systems[i]->GetMultiRest();
    return n;
}

// The number is zero-based and sums the measures before the system: with multi-rests of 1, 4 and 3
// the systems are numbered 0, 1 and 5. An empty part gives 0, an unknown system -1.
int CMidiPart::GetSystemNumberWithRests(const CMidiSystem* system) const {
    if (m_Systems.empty())
        return 0;
    const int position = FindSystem(system);
    if (position < 0)
        return -1;
    int n = 0;
    for (int i = 0; i < position; ++i)
        n += m_Systems[static_cast<size_t>(i)]->GetMultiRest();
    return n;
}

// The inverse of GetSystemNumberWithRests. With multi-rests of 1, 4 and 3, n = 5 finds the third
// system, while n = 3 falls inside the rest of the second and gives null.
CMidiSystem* CMidiPart::GetSystemWithRests(unsigned n) const {
    long rest = n;
    for (CMidiSystem* s : m_Systems) {
        if (rest == 0)
            return s;
        rest -= s->GetMultiRest();
        if (rest < 0)
            return nullptr;
    }
    return nullptr;
}

long CMidiPart::GetTotalTicks() const {
    const CMidiSystem* last = GetLastSystem();
    return last ? last->GetStartTime() + last->GetMeasureDuration() : 0;
}

// ---- time

void CMidiPart::GetMeasureBeatForTime(long t, int& measure, int& beat, int* tick) const {
    // Results are zero-based. On an empty part *tick is not written, which is why GetStringForTime
    // starts its own at 0.
    measure = 0;
    beat = 0;
    if (m_Systems.empty())
        return;
    const CMidiSystem* s = GetFirstSystem();
    // Stops at the last system even when t lies beyond its end; the division below then deals with
    // the excess.
    while (t >= s->GetEndTime()) {
        const CMidiSystem* next = s->GetNextSystem();
        if (!next)
            break;
        measure += s->GetMultiRest();
        s = next;
    }
    t -= s->GetStartTime();
    const long length = s->GetMeasureBaseDuration();
    // Splits a multi-measure rest into its measures: 4000 ticks into one with a base length of
    // 1920 gives 2 more measures and 160 ticks left. Past the end of the part the same step counts
    // on as if the last bar repeated.
    if (length > 0 && t >= length) {
        measure += static_cast<int>(t / length);
        t %= length;
    }
    beat = s->GetBeatForTime(t, tick);
}

long CMidiPart::GetTimeForMeasureBeat(int m, int b, int k) const {
    if (m < 0 || b < 0 || k < 0 || m_Systems.empty())
        return 0;
    // Walks measure by measure (a multi-measure rest holds several) to measure m; past the last system its length
    // repeats. Beats at or beyond the numerator of the measure reached carry into the following measures, each
    // counted with its own bar's numerator, so a bar that follows one of another metre reads its beats right.
    long total = 0;
    const CMidiSystem* s = GetFirstSystem();
    // Counts the measures still left in the current system, including the one reached, so
    // nextMeasure changes system only when a multi-measure rest is used up.
    int rest = s->GetMultiRest();
    auto nextMeasure = [&]() {
        total += s->GetMeasureBaseDuration();
        if (--rest > 0)
            return;
        if (const CMidiSystem* next = s->GetNextSystem()) {
            s = next;
            rest = s->GetMultiRest();
        } else {
            rest = 1; // the last system's length again
        }
    };
    for (; m > 0; --m)
        nextMeasure();
    // With a 4/4 bar of 1920 ticks followed by 3/4 and beats of 480, measure 0, beat 5, tick 10
    // becomes beat 1 of the second bar: 1920 + 480 + 10 = 2410. The test n > 0 keeps a zero
    // numerator from looping forever.
    for (int n = s->GetNumerator(); n > 0 && b >= n; n = s->GetNumerator()) {
        b -= n;
        nextMeasure();
    }
    return total + b * s->GetBeatDuration() + k;
}

CString CMidiPart::GetStringForTime(long t) const {
    CString text;
    if (CMidi::IsTimeInTicks()) {
        text.Format("%lu", static_cast<unsigned long>(t));
        return text;
    }
    int measure = 0;
    int beat = 0;
    int tick = 0;
    GetMeasureBeatForTime(t, measure, beat, &tick);
    // Measure and beat are shown from 1 but ticks from 0, so the very start reads "1:1:0000".
    text.Format("%u:%u:%04u", static_cast<unsigned>(measure + 1), static_cast<unsigned>(beat + 1),
                static_cast<unsigned>(tick));
    return text;
}

CString CMidiPart::GetStringForTime(int measure, int beat, int tick) const {
    CString text;
    if (CMidi::IsTimeInTicks())
        text.Format("%lu", static_cast<unsigned long>(GetTimeForMeasureBeat(measure, beat, tick)));
    else
        text.Format("%u:%u:%04u", static_cast<unsigned>(measure + 1), static_cast<unsigned>(beat + 1),
                    static_cast<unsigned>(tick));
    return text;
}

namespace {
// Measure, beat and tick of a "%d:%d:%d" text; what the text does not supply is 0.
void ScanMeasureBeatTick(const CString& text, int& measure, int& beat, int& tick) {
    // Cleared first because sscanf leaves the variables it cannot fill untouched.
    measure = beat = tick = 0;
    std::sscanf(text.GetString(), "%d:%d:%d", &measure, &beat, &tick);
}
} // namespace

// The inverse of the text form: "3:2:120" gives measure 2, beat 1, tick 120. Nothing is rejected
// here, so a field the text leaves out comes back as -1 for measure or beat. In tick mode the text
// is converted to a time first and then split.
void CMidiPart::GetTimeForString(CString text, int& measure, int& beat, int* tick) const {
    if (CMidi::IsTimeInTicks()) {
        GetMeasureBeatForTime(GetTimeForString(text), measure, beat, tick);
        return;
    }
    int k = 0;
    ScanMeasureBeatTick(text, measure, beat, k);
    --measure;
    --beat;
    if (tick)
        *tick = k;
}

long CMidiPart::GetTimeForString(CString text) const {
    if (CMidi::IsTimeInTicks()) {
        char* end = nullptr;
        const long t = std::strtol(text.GetString(), &end, 10);
        // A zero with text left over means no usable number: "abc" gives -1, while "12abc" still
        // gives 12.
        return t == 0 && *end != '\0' ? -1 : t;
    }
    int measure = 0;
    int beat = 0;
    int tick = 0;
    ScanMeasureBeatTick(text, measure, beat, tick);
    --measure;
    --beat;
    // Catches fields that are missing or below 1 as well as negative ticks, so "3" alone gives -1
    // for want of a beat. Without this test GetTimeForMeasureBeat would turn such input into time
    // 0.
    if (measure < 0 || beat < 0 || tick < 0)
        return -1;
    return GetTimeForMeasureBeat(measure, beat, tick);
}

// ---- score link and names

CPart* CMidiPart::GetCorrespondingPart() const {
    // The link is stored as a general score object, so the cast gives null both when there is none
    // and when it is not a CPart.
    return dynamic_cast<CPart*>(GetCorrespondingScoreObject());
}

void CMidiPart::SetCorrespondingPart(CPart* part) {
    SetCorrespondingScoreObject(part);
}

CString CMidiPart::GetName() const {
    if (const CPart* part = GetCorrespondingPart())
        return part->GetName();
    return m_strName;
}

void CMidiPart::SetName(CString name) {
    // The part's own copy is written even when linked, so that GetName has it to fall back on once
    // the link is gone.
    m_strName = name;
    if (CPart* part = GetCorrespondingPart())
        part->SetNameDirect(name);
}

CString CMidiPart::GetDisplayName(bool shortForm) const {
    const unsigned number = static_cast<unsigned>(m_nIndex + 1);
    const CString name = GetName();
    const bool named = name.GetLength() > 0;
    // Picks one of four texts by length and by whether a name exists. The two with a name are
    // formatted with number and name, the others with the number alone, so their placeholders must
    // match. The number shown starts at 1.
    const unsigned id =
        shortForm ? (named ? kTextNumberName : kTextNumber) : (named ? kTextScorePartName : kTextScorePart);
    CString text;
    if (named)
        text.Format(CString::LoadString_(id).GetString(), number, name.GetString());
    else
        text.Format(CString::LoadString_(id).GetString(), number);
    return text;
}

void CMidiPart::RearrangeScorePages() {
    if (CPart* part = GetCorrespondingPart())
        part->RearrangePages();
}

// The caller owns the returned order. The result is null when no score part is linked.
CPlaybackOrder* CMidiPart::GetPlaybackOrder() {
    CPart* part = GetCorrespondingPart();
    if (!part)
        return nullptr;
    auto* order = new CPlaybackOrder;
    // The first run of bars with selected measures, else the part's full order.
    if (CSystemManager* manager = part->GetSystemManager()) {
        bool inRun = false;
        for (int i = 0; i < manager->GetNumOfSystems(); ++i) {
            CSystem* bar = manager->GetSystemRef(static_cast<size_t>(i));
            if (bar && bar->HasSelectedMeasures()) {
                order->Add({i, bar, 0});
                inRun = true;
            } else if (inRun) {
                // Only the first run counts: with bars 2, 3 and 7 selected, the order holds 2 and
                // 3.
                break;
            }
        }
    }
    if (order->IsEmpty())
        part->SetupPlaybackOrder(*order);
    return order;
}

void CMidiPart::StopPlaybackOnMidiChange() {
    if (m_pMidi)
        m_pMidi->StopPlaybackOnMidiChange();
}

void CMidiPart::ChangeDivision(long oldDivision, long newDivision) {
    UpdateSystemStartTimes();
    for (CMidiTrack* track : m_Tracks)
        if (track)
            track->ChangeDivision(oldDivision, newDivision);
}

void CMidiPart::SortByTime(int type) {
    for (CMidiTrack* track : m_Tracks)
        if (track)
            track->SortByTime(type);
}

void CMidiPart::DetachTrackEvents() {
    for (CMidiTrack* track : m_Tracks)
        if (track)
            track->DetachMeasureEvents();
    // Runs once after the loop, so the recalculation sees all tracks already detached.
    GetRecalculator().RecalculateDirtyMeasures(true);
}

// ---- selection

void CMidiPart::ForEachSelectionChild(const SelectionChildVisit& visit) {
    for (CMidiTrack* track : m_Tracks)
        if (track)
            visit(track);
}

void CMidiPart::SelectRange(long start, long end, unsigned mask) {
    // A start at or beyond the end of the part stores -1, -1 as the range. The tracks below are
    // given the stored range and not the arguments, so they receive that same marker.
    if (start < GetTotalTicks())
        SetRange(start, end);
    else
        SetRange(-1, -1);
    Select();
    for (CMidiTrack* track : m_Tracks)
        if (track)
            track->SelectRange(GetRangeStart(), GetRangeEnd(), mask);
}

// ---- program changes in force

CMidiTrackEvent* CMidiPart::GetLastProgramForTime(long t, int channel, int device) const {
    // The latest change over all tracks wins. The strict comparison lets the track with the lower
    // index win when two changes fall on the same time.
    CMidiTrackEvent* latest = nullptr;
    for (CMidiTrack* track : m_Tracks)
        if (CMidiTrackEvent* hit = track->GetLastProgramForTime(t, channel, device))
            if (!latest || hit->GetAbsTime() > latest->GetAbsTime())
                latest = hit;
    return latest;
}

CMidiInstrument* CMidiPart::GetLastInstrumentForTime(long t, int channel, int device) const {
    const auto* change = dynamic_cast<const CMidiEvent*>(GetLastProgramForTime(t, channel, device));
    return change ? change->GetInstrument() : nullptr;
}

// The event's own track has priority, even if another track holds a later program change. The
// whole part is searched only when the own track has none for that time.
CMidiTrackEvent* CMidiPart::GetLastProgramForEvent(const CMidiTrackEvent* event, int channel, int device) const {
    if (!event)
        return nullptr;
    if (const CMidiTrack* track = event->GetTrack())
        if (CMidiTrackEvent* own = track->GetLastProgramForTime(event->GetAbsTime(), channel, device))
            return own;
    return GetLastProgramForTime(event->GetAbsTime(), channel, device);
}

CMidiInstrument* CMidiPart::GetLastInstrumentForEvent(const CMidiTrackEvent* event, int channel, int device) const {
    const auto* change = dynamic_cast<const CMidiEvent*>(GetLastProgramForEvent(event, channel, device));
    return change ? change->GetInstrument() : nullptr;
}

// ---- format 0

void CMidiPart::SplitMidi0(bool byChannel) {
    if (m_Tracks.empty() || GetNumSystems() == 0)
        return;
    CMidiTrack* source = m_Tracks[0];
    // New tracks end where the source's end-of-track event stands, if it is placed in a measure,
    // and otherwise at the end of the last system.
    long end = GetLastSystem()->GetEndTime();
    if (const CMidiMetaEOT* eot = source->GetEOT(); eot && eot->GetMeasure())
        end = eot->GetAbsTime();
    auto newTrack = [&](int index) {
        auto* track = new CMidiTrack(m_pMidi ? m_pMidi->GenID() : 0, this, false);
        // Inserted while still empty, so InsertTrack has no measures to place. The loop then gives
        // the track one measure for each system.
        InsertTrack(index, track);
        for (unsigned i = 0; i < static_cast<unsigned>(GetNumSystems()); ++i)
            track->AppendMeasure(new CMidiMeasure(m_pMidi ? m_pMidi->GenID() : 0), GetSystem(i));
        track->SetEOT(end);
        return track;
    };
    std::vector<CMidiTrack*> channelTracks(16, nullptr);
    if (byChannel) {
        // A copy: making tracks changes nothing in the source's counts, but the walk must not depend on that.
        const std::map<CMidiInstrument*, int> usage = source->GetInstrumentUsage();
        for (const auto& [instrument, count] : usage) {
            const int channel = instrument ? instrument->GetChannel() : -1;
            // Skips instruments without events, those outside the 16 channels, and channels that
            // already have a track because several instruments can share one.
            if (count <= 0 || channel < 0 || channel >= 16 || channelTracks[static_cast<size_t>(channel)])
                continue;
            // Keeps the new tracks in channel order behind the source at index 0, whatever order
            // the instruments come in. If channels 0 and 9 have tracks, channel 3 has one below it
            // and goes to index 2.
            const auto below = std::count_if(channelTracks.begin(), channelTracks.begin() + channel,
                                             [](const CMidiTrack* t) { return t != nullptr; });
            channelTracks[static_cast<size_t>(channel)] = newTrack(1 + static_cast<int>(below));
        }
        source->SplitMidi0(channelTracks, m_Tracks.size() > 1 ? m_Tracks[1] : source);
    } else {
        CMidiTrack* track = newTrack(GetNumTracks(false));
        // All 16 channels share the one new track, so the same split call serves both modes.
        std::fill(channelTracks.begin(), channelTracks.end(), track);
        source->SplitMidi0(channelTracks, track);
    }
}

// Gives events the instrument of the program change in force before them. One pass over the part
// remembers the latest change for each device and channel, once per track and once for the whole
// part. With an operator, all changes form a single operation.
void CMidiPart::CorrectInstruments(CScoreOperator* op) {
    if (op)
        op->BeginOperation(CMidiTrack::kTextChangeMidiChannel);
    using Key = std::pair<int, int>; // device, channel
    std::map<const CMidiTrack*, std::map<Key, CMidiInstrument*>> byTrack;
    std::map<Key, CMidiInstrument*> inPart;
    // The walk first, the changes after it: a change of instrument must not disturb the iterator.
    std::vector<std::pair<CMidiEvent*, CMidiInstrument*>> changes;
    CMidiFlatIterator it(true, this, nullptr, false);
    it.Reset(MidiTimeReal, 0);
    while (it.MoveNext()) {
        auto* event = dynamic_cast<CMidiEvent*>(it.GetLocation().m_pEvent);
        CMidiInstrument* instrument = event ? event->GetInstrument() : nullptr;
        if (!instrument)
            continue;
        const Key key{instrument->GetDevice(), instrument->GetChannel()};
        auto& ofTrack = byTrack[event->GetTrack()];
        if (dynamic_cast<CMidiProgramChange*>(event)) {
            ofTrack[key] = instrument;
            inPart[key] = instrument;
            continue;
        }
        CMidiInstrument* wanted = nullptr;
        // A change in the event's own track wins over a later one elsewhere. If neither map has an
        // entry yet, the event keeps its instrument.
        if (auto found = ofTrack.find(key); found != ofTrack.end())
            wanted = found->second;
        else if (auto inAll = inPart.find(key); inAll != inPart.end())
            wanted = inAll->second;
        if (wanted && wanted != instrument)
            changes.emplace_back(event, wanted);
    }
    for (auto& [event, instrument] : changes)
        event->OpChangeInstrument(op, instrument);
    if (op)
        op->FinishOperation();
}

} // namespace nv
