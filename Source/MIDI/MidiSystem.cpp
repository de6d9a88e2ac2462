/*
 * Models one bar across the tracks of a MIDI part: a measure slot per track, a time signature, a
 * multi-rest count and a start time in ticks. Slots follow the part's track order, so InsertTrack
 * and RemoveTrack must go along with changes to the tracks. A bar's length comes from its
 * signature or from the linked score bar, and start times add up from bar to bar, so changes of
 * signature, multi-rest or lock go through UpdateStartTime. Undoable inserting, removing and
 * signature changes are handed to the score when one is linked, and are otherwise recorded as
 * atoms.
 */
#include "Source/MIDI/MidiSystem.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiMetaAtoms.h"
#include "Source/Operations/MidiStructureAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {
constexpr long kScoreUnitsPerQuarter = 43008;
} // namespace

CMidiSystem::CMidiSystem(unsigned id, CMidiPart* part) : CMidiObject(id), m_pPart(part) {
    // The slots start out null, so code that walks them has to expect a track without a measure
    // here.
    m_Measures.assign(part ? static_cast<size_t>(part->GetNumTracks(false)) : 0, nullptr);
    SetSignature(4, 4, 120, 8);
}

CMidiSystem::~CMidiSystem() = default;

CMidi* CMidiSystem::GetMidi() const {
    return m_pPart ? m_pPart->GetMidi() : nullptr;
}

CSystem* CMidiSystem::GetCorrespondingScoreSystem() const {
    return dynamic_cast<CSystem*>(GetCorrespondingScoreObject());
}

void CMidiSystem::SetCorrespondingScoreSystem(CSystem* system) {
    SetCorrespondingScoreObject(system);
}

int CMidiSystem::FindMeasure(const CMidiMeasure* measure) const {
    // A null argument must not match an empty slot, so it gives -1 like a measure of another bar.
    for (size_t i = 0; i < m_Measures.size(); ++i)
        if (measure && m_Measures[i] == measure)
            return static_cast<int>(i);
    return -1;
}

CMidiMeasure* CMidiSystem::GetMeasureByTrack(const CMidiTrack* track) const {
    // The track's index in the part is also its slot here. The bounds check covers a track that
    // has no slot in this bar.
    const int slot = m_pPart ? m_pPart->FindTrack(track) : -1;
    return slot >= 0 && slot < GetNumMeasures() ? m_Measures[static_cast<size_t>(slot)] : nullptr;
}

CMidiMeasure* CMidiSystem::GetMeasureByID(unsigned id) const {
    for (CMidiMeasure* measure : m_Measures)
        if (measure && measure->GetID() == id)
            return measure;
    return nullptr;
}

CMidiMeasure* CMidiSystem::GetMeasureByTrackID(unsigned id) const {
    const int slot = m_pPart ? m_pPart->FindTrackByID(id) : -1;
    return slot >= 0 && slot < GetNumMeasures() ? m_Measures[static_cast<size_t>(slot)] : nullptr;
}

CMidiMeasure* CMidiSystem::GetUpMeasure(const CMidiMeasure* measure) const {
    const int slot = FindMeasure(measure);
    return slot > 0 ? m_Measures[static_cast<size_t>(slot - 1)] : nullptr;
}

CMidiMeasure* CMidiSystem::GetDownMeasure(const CMidiMeasure* measure) const {
    const int slot = FindMeasure(measure);
    // The test for slot >= 0 matters: a measure that is not found has slot -1, and -1 + 1 would
    // name the first slot as its neighbour.
    return slot >= 0 && slot + 1 < GetNumMeasures() ? m_Measures[static_cast<size_t>(slot + 1)] : nullptr;
}

bool CMidiSystem::HasToCopy(int* first, int* last) const {
    // The range is gathered only when both pointers are given; otherwise the first marked measure
    // settles the answer.
    const bool both = first && last;
    if (both)
        *first = *last = 0;
    bool any = false;
    for (int i = 0; i < GetNumMeasures(); ++i) {
        const CMidiMeasure* measure = m_Measures[static_cast<size_t>(i)];
        if (!measure || !measure->HasToCopy())
            continue;
        any = true;
        if (!both)
            return true;
        // Slot 0 counts for the result but not for the range. With slots 0, 2 and 5 marked the
        // range is 2 to 5; with slot 0 alone the result is true and both ends stay 0.
        if (i >= 1) {
            if (*first == 0)
                *first = i;
            *last = i;
        }
    }
    return any;
}

void CMidiSystem::InsertTrack(int index) {
    // An index below 0 inserts at the front, one past the end appends.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), m_Measures.size());
    m_Measures.insert(m_Measures.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
}

void CMidiSystem::RemoveTrack(int index) {
    if (index >= 0 && index < GetNumMeasures())
        m_Measures.erase(m_Measures.begin() + index);
}

// ---- durations

long CMidiSystem::BaseDuration(long division) const {
    const CSystem* bar = GetCorrespondingScoreSystem();
    // A locked bar, or one without a score bar, takes its length from the signature: 3/8 at
    // division 480 is 3 * 480 * 4 / 8 = 720 ticks. An unlocked bar follows the real length of the
    // score bar: 172032 units at division 480 are 1920 ticks.
    if (m_bLock || !bar)
        return m_nNumerator * division * 4 / m_nDenominator;
    return static_cast<long>(bar->GetFullTime()) * division / kScoreUnitsPerQuarter;
}

long CMidiSystem::GetMeasureBaseDuration() const {
    const CMidi* midi = GetMidi();
    return BaseDuration(midi ? midi->GetDivision() : CMidi::kDefaultDivision);
}

long CMidiSystem::GetMeasureDuration() const {
    // A multi-rest bar stands for several bars of equal length; the count is at least 1 once
    // SetMultiRest has set it.
    return GetMeasureBaseDuration() * m_nMultiRest;
}

long CMidiSystem::GetMeasureBaseDurationFixed() const {
    const CMidi* midi = GetMidi();
    const long d = midi ? midi->GetDivision() : CMidi::kDefaultDivision;
    // The length by the signature alone, even where an unlocked score bar is longer or shorter.
    return m_nNumerator * d * 4 / m_nDenominator;
}

long CMidiSystem::GetMeasureDuration(long division) const {
    // One bar is rounded down before the multi-rest count applies, so the result is a whole
    // multiple of the bar length.
    return division * m_nNumerator * 4 / m_nDenominator * m_nMultiRest;
}

long CMidiSystem::GetBeatDuration() const {
    const CMidi* midi = GetMidi();
    // A result of 0 means that there is no beat to divide by; callers test for it. In 6/8 at
    // division 480 a beat is 240 ticks.
    if (!midi || m_nDenominator == 0)
        return 0;
    return 4 * midi->GetDivision() / m_nDenominator;
}

long CMidiSystem::GetEndTime() const {
    // The last bar has no successor to read the end from, so it adds its own length to its start.
    const CMidiSystem* next = GetNextSystem();
    return next ? next->GetStartTime() : m_nStartTime + GetMeasureDuration();
}

long CMidiSystem::GetMidiDuration(unsigned units) const {
    const CMidi* midi = GetMidi();
    const long d = midi ? midi->GetDivision() : CMidi::kDefaultDivision;
    return static_cast<long>(units) * d / kScoreUnitsPerQuarter;
}

long CMidiSystem::GetScoreTimePos(long ticks) const {
    const CMidi* midi = GetMidi();
    const long d = midi ? midi->GetDivision() : CMidi::kDefaultDivision;
    // The reverse of GetMidiDuration: 240 ticks at division 480 are 21504 units. A division of 0
    // gives 0 instead of a division by zero.
    return d > 0 ? ticks * 8 * kScoreUnitsPerQuarter / (8 * d) : 0;
}

// ---- measure, beat and tick

int CMidiSystem::GetBeatForTime(long t, int* tick) const {
    // The time counts from the start of the bar and beats count from 0: in 6/8 at division 480, t
    // = 500 is beat 2, tick 20. Without a beat length the whole time is returned as ticks.
    const long beat = GetBeatDuration();
    if (beat > 0) {
        if (tick)
            *tick = static_cast<int>(t % beat);
        return static_cast<int>(t / beat);
    }
    if (tick)
        *tick = static_cast<int>(t);
    return 0;
}

void CMidiSystem::GetMeasureBeatDuration(long, long duration, int& measures, int& beats, int* ticks) const {
    const long beat = GetBeatDuration();
    const long length = GetMeasureDuration();
    measures = 0;
    beats = 0;
    if (ticks)
        *ticks = 0;
    long counted = duration;
    // Splits a duration that starts at this bar. At division 480, 3460 ticks over one 4/4 bar
    // followed by 3/4 bars are 1920 here and 1540 handed on, which give 1 + 1 measures, 0 beats
    // and 100 ticks. A duration of exactly 1920 is one whole measure, since the loop needs more
    // than k lengths to step on.
    if (length > 0) {
        const CMidiSystem* other = this;
        for (long k = 1; duration > k * length; ++k) {
            // When the bars run out, counted is still the full duration, so the rest is measured
            // in lengths of this bar.
            other = other->GetNextSystem();
            if (!other)
                break;
            if (other->GetSignature() != GetSignature()) {
                int m = 0;
                int b = 0;
                int k2 = 0;
                // The call resets its outputs, so it works on fresh variables whose values are
                // added to the totals. It starts at the bar with the new signature and therefore
                // uses that bar's length and beat.
                other->GetMeasureBeatDuration(0, duration - k * length, m, b, &k2);
                measures += m;
                beats += b;
                if (ticks)
                    *ticks += k2;
                // What the call has covered is cut off, leaving the k bars before the change.
                counted = k * length;
                break;
            }
            if (duration <= (k + 1) * length)
                break;
        }
        measures += static_cast<int>(counted / length);
        counted %= length;
    }
    if (beat > 0) {
        beats += static_cast<int>(counted / beat);
        counted %= beat;
    }
    if (ticks)
        *ticks += static_cast<int>(counted);
}

long CMidiSystem::GetTimeForMeasureBeatDuration(long, int measures, int beats, int ticks) const {
    long total = 0;
    const CMidiSystem* s = this;
    int m = measures;
    // Each round covers a run of bars with one signature. For 2 measures and 100 ticks from one
    // 4/4 bar followed by 3/4 bars at division 480, the first round adds 1920, the second 1440,
    // and the result is 3460.
    for (;;) {
        const long beat = s->GetBeatDuration();
        const long length = s->GetMeasureBaseDuration() * s->m_nMultiRest;
        if (m <= 0)
            return total + ticks + beat * beats;
        const CMidiTimeSignatureData signature = s->GetSignature();
        const CMidiSystem* walk = s;
        const CMidiSystem* restart = nullptr;
        while (walk && m > 0) {
            if (walk->GetSignature() != signature) {
                // The length was taken from the first bar of the run, so a bar with another
                // signature has to start a new round.
                restart = walk;
                break;
            }
            total += length;
            --m;
            walk = walk->GetNextSystem();
        }
        if (!restart || m <= 0)
            return total + ticks + beat * beats;
        s = restart;
    }
}

// ---- signature and rests

int CMidiSystem::ValidDenominator(int den) {
    // A file carries the denominator as a power of two of at most 6; 0 or less would give bars of no length.
    return std::clamp(den, 1, kMaxDenominator);
}

void CMidiSystem::SetSignature(int num, int den, int clocks, int thirtySeconds) {
    const int numerator = std::max(num, 1);
    const int denominator = ValidDenominator(den);
    // A signature holds up to the next bar with a signature event of its own: a change in bar 5
    // stops before bar 9 when bar 9 has one. This bar's own event does not stop the walk, as its
    // signature is the one being set.
    for (CMidiSystem* s = this; s; s = s->GetNextSystem()) {
        if (s != this && s->GetSignatureEvent())
            break;
        s->m_nNumerator = numerator;
        s->m_nDenominator = denominator;
        s->m_nClocks = clocks;
        s->m_nThirtySeconds = thirtySeconds;
    }
    // Bar lengths may have changed, so the later bars have to move.
    UpdateStartTime();
    CMidiMeasure* tempo = GetTempoMeasure();
    if (!tempo)
        return;
    const CMidiSystem* prev = GetPrevSystem();
    // A bar that repeats the signature before it needs no new event. The first bar has no
    // predecessor and gets one if it has none.
    if (prev && prev->GetSignature() == GetSignature())
        return;
    if (!GetSignatureEvent()) {
        CMidi* midi = GetMidi();
        auto* event = new CMidiTimeSignature(midi ? midi->GenID() : 0);
        tempo->InsertEvent(event);
    }
}

CMidiTimeSignature* CMidiSystem::GetSignatureEvent() const {
    const CMidiMeasure* tempo = GetTempoMeasure();
    if (!tempo)
        return nullptr;
    return dynamic_cast<CMidiTimeSignature*>(
        tempo->GetNextEventForTime(0, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTimeSignature));
}

void CMidiSystem::SetMultiRest(int count) {
    // The count multiplies the bar length, so 0 would give a bar of no length; anything below 1
    // becomes 1.
    m_nMultiRest = std::max(count, 1);
    UpdateStartTime();
}

bool CMidiSystem::HasScoreMultiRest() const {
    const CSystem* bar = GetCorrespondingScoreSystem();
    return bar && bar->GetMultiRest() > 0;
}

void CMidiSystem::SetLockToTimeSignature(bool lock) {
    // Setting the same lock again must not stop playback or lay out the bars anew.
    if (m_bLock == lock)
        return;
    // BaseDuration picks its source by the lock, so the flag has to change before the start times
    // are worked out again.
    m_bLock = lock;
    if (CSystem* bar = GetCorrespondingScoreSystem())
        bar->SetupTimePositions();
    UpdateStartTime();
}

void CMidiSystem::UpdateStartTime() {
    // Playback is stopped before the times under it move.
    if (m_pPart)
        m_pPart->StopPlaybackOnMidiChange();
    // The walk has to go forward, as a start is built on the start before it. Three 4/4 bars at
    // division 480 start at 0, 1920 and 3840; with a multi-rest of 4 on the first, the second
    // starts at 7680. The first bar starts at 0.
    for (CMidiSystem* s = this; s; s = s->GetNextSystem()) {
        const CMidiSystem* prev = s->GetPrevSystem();
        s->m_nStartTime = prev ? prev->m_nStartTime + prev->GetMeasureBaseDuration() * prev->m_nMultiRest : 0;
    }
    // The drum patterns are laid out in bars: the drum track is filled again from here.
    if (m_pPart && m_pPart->FindSystem(this) >= 0)
        if (CMidiTrack* drums = m_pPart->GetAutoDrumTrack())
            drums->UpdateDrumTrack(this);
}

// ---- undoable edits

CMidiSystem* CMidiSystem::OpInsert(CScoreOperator* op, CMidiPart* part, int index) {
    if (op == nullptr || part == nullptr)
        return nullptr;
    // With a score behind the part, the score inserts the bar and the MIDI bar linked to it is the
    // result, null when that insertion fails.
    if (CPart* scorePart = part->GetCorrespondingPart()) {
        CSystemManager* manager = scorePart->GetSystemManager();
        CSystem* bar = manager ? manager->InsertNewSystem(op, static_cast<size_t>(std::max(index, 0)), false) : nullptr;
        return bar ? bar->GetCorrespondingMidiSystem() : nullptr;
    }
    op->BeginOperation(kStepAddSystem);
    CMidiSystem* system = nullptr;
    if (RecordOrExecute(op, new COpMidiSystemIns(part, op->GetNewID(), index))) {
        // The count now includes the new bar, so an index past the end finds the last one and a
        // negative one the first.
        system = part->GetSystem(static_cast<unsigned>(std::clamp(index, 0, part->GetNumSystems() - 1)));
        // The new bar carries on the signature of the bar before it; a new first bar keeps the one
        // it was made with.
        if (CMidiSystem* prev = system->GetPrevSystem())
            system->OpChangeTimeSignature(op, prev->GetSignature());
        for (int t = 0; t < part->GetNumTracks(false); ++t)
            CMidiMeasure::OpInsert(op, part->GetTrack(static_cast<unsigned>(t)), system);
    }
    op->FinishOperation();
    return system;
}

void CMidiSystem::OpRemove(CScoreOperator* op) {
    if (op == nullptr)
        return;
    if (CSystem* bar = GetCorrespondingScoreSystem()) {
        bar->Remove(op);
        return;
    }
    op->BeginOperation(kStepRemoveSystem);
    // Removing a measure can change the slots, so the walk uses a copy of them.
    for (CMidiMeasure* measure : std::vector<CMidiMeasure*>(m_Measures))
        if (measure)
            measure->OpRemove(op);
    // The signature goes back with the bar on undo: the atom's inverse runs after the bar is made again.
    OpChangeTimeSignature(op, GetSignature());
    RecordOrExecute(op, new COpMidiSystemDel(this));
    op->FinishOperation();
}

CMidiTimeSignature* CMidiSystem::OpChangeTimeSignature(CScoreOperator* op, const CMidiTimeSignatureData& data) {
    // Equal data alone is not enough to stop here: a bar that inherits its signature has no event
    // to return.
    if (data == GetSignature() && GetSignatureEvent())
        return GetSignatureEvent();
    // The change goes to the score bar if there is one, else into an undoable atom, and without an
    // operator it is applied directly.
    if (CSystem* bar = GetCorrespondingScoreSystem()) {
        bar->SetTimeSignature(op, data.m_nNumerator, data.m_nDenominator);
    } else if (op) {
        RecordOrExecute(op, new COpMidiTimeSignatureChg(this, data));
    } else {
        SetSignature(data);
    }
    return GetSignatureEvent();
}

// ---- key signatures

CMidiMetaKeySignature* CMidiSystem::GetKeySignature(int i) const {
    if (!m_pPart || i < 0 || i >= m_pPart->GetNumTracks(false))
        return nullptr;
    const CMidiTrack* track = m_pPart->GetTrack(static_cast<unsigned>(i));
    // The search goes by time along the track, so the event found may sit in an earlier bar.
    // SetKeySignature and RemoveKeySignature therefore check its measure before they touch it.
    if (auto* last = dynamic_cast<CMidiMetaKeySignature*>(
            track->GetLastEventForTime(GetEndTime(), CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaKeySignature)))
        return last;
    // With no key found by time, the first key event in this bar's own measure is taken, if there
    // is one.
    const CMidiMeasure* measure = i < GetNumMeasures() ? m_Measures[static_cast<size_t>(i)] : nullptr;
    return measure ? dynamic_cast<CMidiMetaKeySignature*>(
                         measure->GetNextEvent(nullptr, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaKeySignature))
                   : nullptr;
}

CMidiMetaKeySignature* CMidiSystem::SetKeySignature(int i, int key, int tonality) {
    CMidiMetaKeySignature* event = GetKeySignature(i);
    if (event && event->GetKey() == key && event->GetTonality() == tonality)
        return event;
    CMidiMeasure* measure = i >= 0 && i < GetNumMeasures() ? m_Measures[static_cast<size_t>(i)] : nullptr;
    // True when the key in force is set in this bar and not inherited from an earlier one.
    const bool here = event && measure && event->GetMeasure() == measure;
    if (here) {
        if (const CMidiSystem* prev = GetPrevSystem()) {
            const CMidiMetaKeySignature* before = prev->GetKeySignature(i);
            // If bar 2 is in G major and bar 3 changes to D major, setting bar 3 back to G major
            // removes its event and returns the one that bar 2 uses.
            if (before && before != event && before->GetKey() == key && before->GetTonality() == tonality) {
                // The previous bar has this key already: this bar needs no event of its own.
                event->RemoveSelfFromMeasure(measure, true);
                return prev->GetKeySignature(i);
            }
        }
    } else {
        if (!measure)
            return event;
        CMidi* midi = GetMidi();
        // An inherited event must not be changed, as that would alter the earlier bars too. This
        // bar gets its own event at time 0, put in its place by SortEvent.
        event = new CMidiMetaKeySignature(midi ? midi->GenID() : 0);
        event->SetTimes(0, 0);
        measure->InsertEvent(event);
        measure->SortEvent(event, nullptr);
    }
    event->SetKey(key);
    // Any tonality other than Minor is stored as Major.
    event->SetTonality(tonality == CMidiMetaKeySignature::Minor ? CMidiMetaKeySignature::Minor
                                                                : CMidiMetaKeySignature::Major);
    return event;
}

void CMidiSystem::RemoveKeySignature(int i) {
    CMidiMetaKeySignature* event = GetKeySignature(i);
    CMidiMeasure* measure = event ? event->GetMeasure() : nullptr;
    // An inherited key belongs to an earlier bar and stays.
    if (measure && measure->GetSystem() == this)
        event->RemoveSelfFromMeasure(measure, true);
}

CMidiMetaKeySignature* CMidiSystem::GetKeySignature() const {
    for (int i = 0; i < GetNumMeasures(); ++i)
        if (CMidiMetaKeySignature* key = GetKeySignature(i))
            return key;
    return nullptr;
}

CMidiMetaKeySignature* CMidiSystem::OpChangeKeySignature(CScoreOperator* op, int key, int tonality) {
    CMidiMetaKeySignature* result = nullptr;
    // The slots are copied because the edits can change them; the result is that of the last
    // measure present.
    for (CMidiMeasure* measure : std::vector<CMidiMeasure*>(m_Measures))
        if (measure)
            result = measure->OpChangeKeySignature(op, key, tonality);
    return result;
}

// ---- merging bars

void CMidiSystem::MergeTempoTrack(CMidiSystem* target) {
    CMidiMeasure* from = GetTempoMeasure();
    CMidiMeasure* to = target ? target->GetTempoMeasure() : nullptr;
    if (!from || !to || from == to)
        return;
    const CMidiTrackEvent* signature = GetSignatureEvent();
    // The loop takes events out of the measure, so it walks a copy of the list.
    const std::vector<CMidiTrackEvent*> events = from->GetEvents();
    for (CMidiTrackEvent* event : events) {
        // The signature event stays with its own bar. An event that has left the measure during
        // the loop is passed over.
        if (event == signature || event->GetMeasure() != from)
            continue;
        // The event goes into the target right afterwards, so it has to outlive this removal.
        event->RemoveSelfFromMeasure(from, false);
        to->InsertEvent(event);
    }
}

void CMidiSystem::OpChangeTempoOnMeasureStart(CScoreOperator* op, long microsecondsPerQuarter) {
    CMidi* midi = GetMidi();
    if (!midi)
        return;
    // The tempo in force may be the model's default tempo, which then changes. A model without score holds its
    // default tempo in none of its bars (a file that has no tempo event): the change becomes a tempo event of the
    // file, which it then plays and saves.
    CMidiTempo* tempo = midi->GetLastTempoForTime(GetStartTime());
    // Without this test, setting the tempo already in force would still add an undo step.
    if (tempo && tempo->GetTempo() == microsecondsPerQuarter)
        return;
    // A default tempo that does sit in a measure is an event of the file and is changed in place
    // below.
    if (!tempo || (tempo == midi->GetDefaultTempoEvent() && !tempo->GetMeasure())) {
        if (CMidiMeasure* measure = GetTempoMeasure())
            CMidiTempo::OpInsert(op, measure, GetStartTime(), microsecondsPerQuarter);
        return;
    }
    tempo->OpChangeTempo(op, microsecondsPerQuarter);
}

} // namespace nv
