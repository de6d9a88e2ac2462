// Time positions of a measure's vertical events, the check of its voices against the bar, and the conversions
// between time and logical positions.
#include "Source/Score/BeamChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace nv {

namespace {

// The tag must match exactly: visiting events have a tag of their own and give null, so the time
// and position code below passes them over.
CVerticalEventChunk* AsVerticalEvent(CMeasureChunk* chunk) {
    return chunk->GetTag() == CVerticalEventChunk::kTag ? static_cast<CVerticalEventChunk*>(chunk) : nullptr;
}

bool IsRest(const CDurationChunk* chunk) {
    return chunk->GetTag() == CRestChunk::kTag;
}

// A breve, whole or half rest: it fills its voice up to the bar's length rather than by its written value.
bool IsLongRest(const CDurationChunk* chunk) {
    // The duration values rise as notes get shorter, so "at most a half" takes in the half and
    // everything longer.
    return IsRest(chunk) && chunk->GetDuration() <= ENF_DURATION_HALF;
}

// The bar's length from its time signature; whole note without one.
int BarDuration(const CMeasure& measure) {
    const CTimeSignatureChunk* ts = measure.GetTimeSignature();
    return ts ? ts->GetTimeDuration() : scoretime::kWhole;
}

// A time position and a logical position that interpolation runs between.
struct Anchor {
    // Both fields are 64-bit because interpolation multiplies a time by a position of up to 32768,
    // which could exceed an int.
    long long time;
    long long pos;
};

} // namespace

// Keeps the order of the measure's list. Callers walk this snapshot while they set times and
// positions on the events themselves.
std::vector<CVerticalEventChunk*> VerticalEvents(const CMeasure& measure) {
    std::vector<CVerticalEventChunk*> events;
    events.reserve(measure.GetChunks().size());
    for (CMeasureChunk* chunk : measure.GetChunks())
        if (CVerticalEventChunk* ve = AsVerticalEvent(chunk))
            events.push_back(ve);
    return events;
}

// Gives -1 for a null measure and for one that is in no bar.
int BarIndex(const CMeasure* measure) {
    const CSystem* bar = measure ? measure->GetSystem() : nullptr;
    return bar ? bar->GetIndex() : -1;
}

// Normally times are set for the whole bar, since an unlocked bar is judged by its longest
// measure. While the manager batches bar times, or without a bar, only this measure is set up.
void RecomputeTimes(CMeasure* measure) {
    if (!measure)
        return;
    CSystem* bar = measure->GetSystem();
    const CSystemManager* manager = bar ? bar->GetSystemManager() : nullptr;
    if (bar && !(manager && manager->AreBarTimesBatched()))
        bar->SetupTimePositions();
    else
        measure->SetupTimePositions(false);
}

// Walks the list once and keeps, for each of the four voices, the time where it ended; an event
// starts at the latest end among the voices it holds. With a half in voice 0 and a quarter in
// voice 1 at time 0, the ends are 2 and 1 quarters, so a following event in voice 1 alone starts
// at 1. Grace events are placed afterwards, against the finished times of the others, and the
// voices are checked last.
void CMeasure::SetupTimePositions(bool skipGraces) {
    if (m_pSystem)
        m_pSystem->CountTimeSetup();
    const CTimeSignatureChunk* ts = GetTimeSignature();
    // How far a long rest advances its voice: the bar's length, or without a time signature its own value.
    const unsigned longRestLimit = ts ? static_cast<unsigned>(ts->GetTimeDuration()) : 0x7FFFFFFFu;

    unsigned ends[CVerticalEventChunk::kNumSlots] = {};
    // The last event that holds a note or a short rest: its time and the full lengths of its slots.
    struct {
        // Events made of long rests alone do not replace the anchor, so a later event is still
        // measured against the last real note or short rest.
        bool present = false;
        int time = 0;
        bool occupied[CVerticalEventChunk::kNumSlots] = {};
        unsigned lengths[CVerticalEventChunk::kNumSlots] = {};
    } anchor;
    bool graces = false;
    // One walk over the list. Every event's grace data is reset as the walk reaches it: the placement below reads
    // only full lengths, which the grace data does not change, so no event needs it reset any earlier.
    for (CMeasureChunk* chunk : m_Chunks) {
        CVerticalEventChunk* ve = AsVerticalEvent(chunk);
        if (!ve)
            continue;
        ve->ResetGraceDurationData();
        if (ve->GetGraceType() != GRACE_NONE) {
            graces = true;
            // A grace event takes no part in this walk: it neither moves a voice's end nor becomes
            // the anchor.
            continue;
        }
        // The event's four slots and their full lengths, read once.
        const CDurationChunk* chunks[CVerticalEventChunk::kNumSlots];
        unsigned lengths[CVerticalEventChunk::kNumSlots] = {};
        for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s) {
            chunks[s] = ve->GetStem(s);
            if (chunks[s])
                lengths[s] = static_cast<unsigned>(chunks[s]->GetLogTimeDur(true));
        }
        // The event starts where the latest of its voices ended.
        unsigned start = chunks[0] ? ends[0] : 0;
        for (int s = 1; s < CVerticalEventChunk::kNumSlots; ++s)
            if (chunks[s])
                start = std::max(start, ends[s]);
        // ... and not before the first of the last sounding event's voices has ended.
        if (anchor.present && static_cast<long long>(start) <= anchor.time) {
            bool found = false;
            unsigned earliest = UINT_MAX;
            for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s) {
                if (!anchor.occupied[s])
                    continue;
                const unsigned end = static_cast<unsigned>(anchor.time) + anchor.lengths[s];
                if (s == 0 && static_cast<int>(end) < 0)
                    continue;
                earliest = std::min(earliest, end);
                found = true;
            }
            if (found)
                start = std::max(start, earliest);
        }

        int occupied = 0;
        int highest = -1;
        bool onlyLongRests = true;
        bool sounding = false;
        for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s) {
            const CDurationChunk* stem = chunks[s];
            if (!stem)
                continue;
            ++occupied;
            highest = s;
            if (!IsLongRest(stem))
                onlyLongRests = false;
            if (!IsRest(stem) || stem->GetDuration() >= ENF_DURATION_QUARTER)
                sounding = true;
        }
        // An event of long rests only stands where its last voice ended; it does not wait for the others.
        const unsigned time = occupied > 0 && onlyLongRests ? ends[highest] : start;
        if (ve->GetTimePos() != static_cast<int>(time))
            ve->SetTimePos(static_cast<int>(time));

        for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s) {
            if (!chunks[s])
                continue;
            // A long rest extends its voice from where that voice stood, whatever the event's
            // start, and by no more than the bar: a length of 4 quarters in a 3/4 bar advances it
            // by 3. Anything else ends its length after the event's start, which closes a gap left
            // in its voice.
            if (IsLongRest(chunks[s]))
                ends[s] += std::min(lengths[s], longRestLimit);
            else
                ends[s] = start + lengths[s];
        }
        // The anchor takes all of the event's slots, its long rests included, with their uncapped
        // lengths.
        if (sounding) {
            anchor.present = true;
            anchor.time = static_cast<int>(time);
            for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s) {
                anchor.occupied[s] = chunks[s] != nullptr;
                anchor.lengths[s] = lengths[s];
            }
        }
    }

    // The filled time is the end of the furthest voice. The bar's full time is brought up to date
    // from it before CheckForErrors, which measures an unlocked bar by that full time.
    m_nFilledTime = *std::max_element(std::begin(ends), std::end(ends));
    if (m_pSystem)
        m_pSystem->UpdateFullTime();

    // Without grace events the grace pass has nothing to place.
    if (!skipGraces && graces)
        SetupGraceNotesTimePositions();

    bool overflow = false;
    // This measure's own flag is stored first: marking the whole bar before it would let this
    // assignment undo the mark here.
    m_bError = CheckForErrors(&overflow);
    if (overflow && m_pSystem)
        m_pSystem->MakeAllMeasuresError();
}

// Marks the measure as having its moves batched for the lifetime of this object. Only the
// outermost one for a measure sets and clears the flags, so a nested one neither ends the batch
// early nor discards a setup already noted. A null measure makes the object do nothing.
CMeasure::CBatchedMoves::CBatchedMoves(CMeasure* measure)
    : m_pMeasure(measure), m_bOuter(measure && !measure->m_bMovesBatched) {
    if (m_bOuter) {
        m_pMeasure->m_bMovesBatched = true;
        m_pMeasure->m_bSetUpInBatch = false;
    }
}

CMeasure::CBatchedMoves::~CBatchedMoves() {
    if (m_bOuter) {
        m_pMeasure->m_bMovesBatched = false;
        m_pMeasure->m_bSetUpInBatch = false;
    }
}

// A noted setup holds only while the bar's count of time setups is unchanged. SetupTimePositions
// raises that count for its bar, so a later setup of any measure in the bar makes the note stale.
bool CMeasure::IsSetUpForBatchedMoves() const {
    return m_bMovesBatched && m_bSetUpInBatch && m_pSystem && m_pSystem->GetTimeSetups() == m_nSetUpInBatchAt;
}

void CMeasure::NoteSetUpForBatchedMoves() {
    // Outside a batch, or without a bar whose setups can be counted, nothing is noted and the
    // times count as not set up.
    m_bSetUpInBatch = m_bMovesBatched && m_pSystem;
    m_nSetUpInBatchAt = m_pSystem ? m_pSystem->GetTimeSetups() : 0;
}

// Needs the times of the ordinary events and their reset grace data, both of which
// SetupTimePositions provides first.
void CMeasure::SetupGraceNotesTimePositions() {
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(*this);
    // All grace events are set to -1, meaning not placed yet, before any is placed. The fallback
    // for acciaccaturas below relies on that value.
    for (CVerticalEventChunk* ve : events)
        if (ve->GetGraceType() != GRACE_NONE)
            ve->SetTimePos(-1);
    for (CVerticalEventChunk* ve : events) {
        switch (ve->GetGraceType()) {
        case GRACE_APPOGGIATURA:
            SetupAppoggiaturaTimePosition(ve);
            break;
        case GRACE_ACCIACCATURA:
            SetupAcciaccaturaTimePosition(ve);
            // Before an event at the bar's start there is no room: it is placed like an appoggiatura.
            if (ve->GetTimePos() == -1)
                SetupAppoggiaturaTimePosition(ve);
            break;
        default:
            break;
        }
    }
}

void CMeasure::ResetGraceNotesTimePositions() {
    for (CVerticalEventChunk* ve : VerticalEvents(*this))
        ve->ResetGraceDurationData();
}

// Puts the grace events at the main event's time and moves the main event later by their total
// length. Two beamed graces of half a quarter before a main event at 2 quarters go to 2 and 2.5,
// and the main event moves to 3 with a grace time of 1.
void CMeasure::SetupAppoggiaturaTimePosition(CVerticalEventChunk* grace) {
    CVerticalEventChunk* main = GetNextNoGraceVEInMeasure(grace);
    // A grace time other than 0 means that an earlier grace event has already moved this main
    // event. The later members of a beamed group return here and keep the places the first one
    // gave them.
    if (!main || main->GetGraceTime() != 0 || !grace)
        return;
    // The grace event alone, or every event of the beam its first voice belongs to, in beam order.
    std::vector<CVerticalEventChunk*> group;
    if (const CDurationChunk* chunk = grace->GetStem(0)) {
        if (const CBeamChunkData* beam = chunk->GetBeam()) {
            // The number of stems bounds the walk as well as the null at its end, so it stops even
            // if the links run on.
            int count = beam->GetNumStems();
            for (const CDurationChunk* stem = beam->GetFirstStem(); stem && count > 0;
                 stem = beam->GetNextStem(stem), --count)
                if (CVerticalEventChunk* ve = stem->GetVerticalEvent())
                    group.push_back(ve);
        } else {
            group.push_back(grace);
        }
    }
    // The length of the grace event passed in serves as the step for its whole group.
    const int length = grace->GetMaxTimeDur(false);
    long long time = main->GetTimePos();
    for (CVerticalEventChunk* ve : group) {
        if (ve->GetTimePos() != static_cast<int>(time))
            ve->SetTimePos(static_cast<int>(time));
        time += length;
    }
    // The appoggiaturas take their time from the main event.
    const int taken = static_cast<int>(group.size()) * length;
    // The shift is kept in the main event, so that CheckForErrors can subtract it and find where
    // its voice would have started without the graces.
    main->SetGraceTime(main->GetGraceTime() + taken);
    main->SetTimePos(main->GetTimePos() + taken);
}

// Places the grace event so that it ends as the main event starts, without moving the main event:
// half a quarter before a main event at 4 quarters goes to 3.5. With no main event, one at time 0
// or one that already has grace time, the time stays -1.
void CMeasure::SetupAcciaccaturaTimePosition(CVerticalEventChunk* grace) {
    const CVerticalEventChunk* main = GetNextNoGraceVEInMeasure(grace);
    if (main && grace && main->GetGraceTime() == 0 && main->GetTimePos() != 0)
        grace->SetTimePos(main->GetTimePos() - grace->GetMaxTimeDur(false));
}

// Returns whether a voice has a gap or an overlap, or misses the length of a locked bar. The first
// loop follows each voice from event to event, the last compares the ends. Measures that repeat
// the last one, ossia staves and bars of a multi-measure rest are not judged. The overflow flag is
// cleared before these exits, so they leave it false.
bool CMeasure::CheckForErrors(bool* overflow) const {
    if (overflow)
        *overflow = false;
    if (!m_pStaff || m_pStaff->IsOssiaStaff() || !m_pSystem || m_bRepeatLast || m_pSystem->GetMultiRest() != 0)
        return false;

    const CTimeSignatureChunk* ts = GetTimeSignature();
    const bool locked = ts && m_pSystem->LockToTimeSignature();
    long long expected;
    if (locked) {
        expected = ts->GetTimeDuration();
    } else {
        // An unlocked bar is measured by its longest measure; a row under a faulty one is not judged again.
        if (m_pSystem->HasErrorsOver(m_pStaff->GetIndex()))
            return true;
        expected = static_cast<int>(m_pSystem->GetFullTime());
    }

    // The value -1 stands for a voice that has not appeared yet; voices still at -1 after the walk
    // are not compared with the bar.
    long long ends[CVerticalEventChunk::kNumSlots] = {-1, -1, -1, -1};
    bool wholeRest = false;
    int events = 0;
    for (const CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        const auto* ve = static_cast<const CVerticalEventChunk*>(chunk);
        if (ve->GetGraceType() != GRACE_NONE)
            continue;
        ++events;
        const int voices = ve->GetVoicesCount(false);
        for (int j = 0; j < CVerticalEventChunk::kNumSlots; ++j) {
            const CDurationChunk* stem = ve->GetStem(j);
            if (!stem)
                continue;
            const long long length = ve->GetVoiceTimeDur(j, true);
            // Time taken by appoggiaturas is not a gap: a main event moved from 2 to 3 quarters
            // has grace time 1 and still counts as starting at 2, where its voice ended.
            const long long start = static_cast<long long>(ve->GetTimePos()) - ve->GetGraceTime();
            if (ends[j] == -1 && IsRest(stem) && stem->GetDuration() == ENF_DURATION_WHOLE) {
                ends[j] = length;
                wholeRest = true;
            } else if (IsLongRest(stem)) {
                // Long rests are added to their voice's end without comparing their start, as
                // SetupTimePositions advances them. The maximum turns the -1 of a new voice into
                // 0.
                ends[j] = std::max(ends[j], 0LL) + length;
            } else if (j == 0 && IsRest(stem) && voices == 1 &&
                       std::all_of(ends + 1, ends + CVerticalEventChunk::kNumSlots,
                                   [&](long long e) { return e == -1 || e == ends[0]; })) {
                // A rest alone in the first voice also ends the other voices that ran with it.
                ends[0] = start + length;
                for (int k = 1; k < CVerticalEventChunk::kNumSlots; ++k)
                    if (ends[k] != -1)
                        ends[k] = ends[0];
            } else {
                // A voice with a gap or an overlap.
                if (ends[j] != -1 && ends[j] != start)
                    return true;
                ends[j] = start + length;
            }
        }
    }
    // A single whole rest fills any bar.
    if ((wholeRest && events == 1) || expected == -1)
        return false;
    for (long long end : ends) {
        // An end up to 50 time units from the expected length passes. Beyond that a locked bar is
        // faulty at once, while an unlocked one sets overflow and lets SetupTimePositions mark the
        // whole bar.
        if (end == -1 || std::llabs(end - expected) <= 50)
            continue;
        if (locked)
            return true;
        if (overflow)
            *overflow = true;
    }
    return false;
}

int CMeasure::GetTimeWidth() const {
    return BarDuration(*this);
}

// Maps the bar evenly onto logical positions 0 to 32768, whatever events it holds: half the bar's
// time gives 16384. The product is 64-bit because a time multiplied by 32768 soon exceeds an int.
int CMeasure::GetLogPosForTimePosDirect(int time) const {
    const long long duration = BarDuration(*this);
    if (duration <= 0)
        return 0;
    return static_cast<int>(static_cast<long long>(time) * 32768 / duration);
}

// The inverse of the even mapping. Both divisions cut off the fraction, so going there and back
// may not return the very same value.
int CMeasure::GetTimePosForLogPosDirect(int pos) const {
    return static_cast<int>(static_cast<long long>(pos) * BarDuration(*this) / 32768);
}

// Interpolates between the events around the time, with the bar's start and end standing in where
// there is none. With events at time 100, position 8000 and time 200, position 20000, time 150
// gives 14000.
int CMeasure::GetLogPosForTimePos(int time) const {
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(*this);
    Anchor left{0, 0};
    Anchor right{BarDuration(*this), 32768};
    if (!events.empty() && events.front()->GetTimePos() <= time) {
        // Goes forward to the last event of the leading run not later than the time; the walk from
        // the end below finds the first of the trailing run not earlier. If several events share
        // the time, left is the last of them and right the first.
        auto it = events.begin();
        while (std::next(it) != events.end() && (*std::next(it))->GetTimePos() <= time)
            ++it;
        left = {(*it)->GetTimePos(), (*it)->GetLogicalPos()};
    }
    if (!events.empty() && events.back()->GetTimePos() >= time) {
        auto it = events.rbegin();
        while (std::next(it) != events.rend() && (*std::next(it))->GetTimePos() >= time)
            ++it;
        right = {(*it)->GetTimePos(), (*it)->GetLogicalPos()};
    }
    // A time that a single event has makes both anchors that event, and its own position is
    // returned.
    if (left.pos == right.pos)
        return static_cast<int>(left.pos);
    if (right.time > left.time)
        return static_cast<int>(left.pos + static_cast<long long>(static_cast<double>(time - left.time) /
                                                                  static_cast<double>(right.time - left.time) *
                                                                  static_cast<double>(right.pos - left.pos)));
    // The anchors leave no time span to interpolate over, for example when several events share
    // the time, so the middle of their positions is taken.
    return static_cast<int>((left.pos + right.pos) / 2);
}

// Works like GetLogPosForTimePos but in whole numbers, between the last event before the time and
// the first at or after it. An event exactly at a time above 0 therefore gives its own position,
// and the first one wins when several share it.
int CMeasure::GetXPosForTimePos(unsigned time) const {
    Anchor left{0, 0};
    Anchor right{BarDuration(*this), 32768};
    bool rightFound = false;
    for (const CVerticalEventChunk* ve : VerticalEvents(*this)) {
        const long long t = ve->GetTimePos();
        if (t < static_cast<long long>(time))
            left = {t, ve->GetLogicalPos()};
        if (!rightFound && t >= static_cast<long long>(time)) {
            right = {t, ve->GetLogicalPos()};
            rightFound = true;
        }
    }
    // Equal anchor times would divide by zero. Time 0 with an event at 0 comes here and gives 0.
    if (right.time == left.time)
        return 0;
    const long long x =
        left.pos + (right.pos - left.pos) * (static_cast<long long>(time) - left.time) / (right.time - left.time);
    return x < 0 ? 0 : static_cast<int>(std::min<long long>(x, INT_MAX));
}

// Spreads the events over the measure in proportion to their times, after setting those up. The
// scale is the filled time rather than the bar's length: with 4 quarters filled, an event at 1
// goes to 8192. A measure with nothing filled is left alone, which also avoids dividing by zero.
void CMeasure::ArrangeVerticalEvents() {
    if (m_pSystem)
        m_pSystem->SetupTimePositions();
    else
        SetupTimePositions(false);
    if (m_nFilledTime == 0)
        return;
    for (CVerticalEventChunk* ve : VerticalEvents(*this))
        ve->SetLogicalPos(static_cast<int>(static_cast<long long>(ve->GetTimePos()) * 32768 / m_nFilledTime));
}

// Only an exact position matches. Several events may share one, and fromEnd then picks the last of
// them rather than the first.
CVerticalEventChunk* CMeasure::FindVEforLogical(int pos, bool skipGraces, bool fromEnd) const {
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(*this);
    const auto matches = [&](const CVerticalEventChunk* ve) {
        return ve->GetLogicalPos() == pos && !(skipGraces && ve->GetGraceType() != GRACE_NONE);
    };
    if (fromEnd) {
        const auto it = std::find_if(events.rbegin(), events.rend(), matches);
        return it == events.rend() ? nullptr : *it;
    }
    const auto it = std::find_if(events.begin(), events.end(), matches);
    return it == events.end() ? nullptr : *it;
}

// Grace events count here as well, so where one shares its time with another event, fromEnd
// decides which is found.
CVerticalEventChunk* CMeasure::FindVEforTime(int time, bool fromEnd) const {
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(*this);
    const auto matches = [time](const CVerticalEventChunk* ve) { return ve->GetTimePos() == time; };
    if (fromEnd) {
        const auto it = std::find_if(events.rbegin(), events.rend(), matches);
        return it == events.rend() ? nullptr : *it;
    }
    const auto it = std::find_if(events.begin(), events.end(), matches);
    return it == events.end() ? nullptr : *it;
}

CVerticalEventChunk* CMeasure::FindVEforPercentTime(double fraction, bool fromEnd) const {
    // Rounded up just as StemAtPercentPos does, so the same fraction leads both to the same time.
    const double time = std::ceil(static_cast<double>(BarDuration(*this)) * fraction);
    // The test is written so that NaN fails it too; converting such a value to int would be
    // undefined.
    if (!(time >= INT_MIN && time <= INT_MAX))
        return nullptr;
    return FindVEforTime(static_cast<int>(time), fromEnd);
}

// A negative direction admits events at or before the position, a positive one those at or after
// it, and 0 both. On a tie the earlier event stays: for position 100 with events at 80 and 120,
// the one at 80 is returned.
CVerticalEventChunk* CMeasure::FindClosestVerticalEvent(int pos, int direction) const {
    CVerticalEventChunk* best = nullptr;
    long long bestDistance = 0;
    for (CVerticalEventChunk* ve : VerticalEvents(*this)) {
        const int p = ve->GetLogicalPos();
        if ((direction < 0 && p > pos) || (direction > 0 && p < pos))
            continue;
        const long long distance = std::llabs(static_cast<long long>(pos) - p);
        // The events are taken to lie in order of position, so once the distance grows no later
        // one can be nearer.
        if (best && distance > bestDistance)
            break;
        if (!best || distance < bestDistance) {
            best = ve;
            bestDistance = distance;
        }
    }
    return best;
}

// Finds the main event that a grace event belongs to. Null starts the search at the head of the
// list, and an event that is not in this measure gives null.
CVerticalEventChunk* CMeasure::GetNextNoGraceVEInMeasure(const CVerticalEventChunk* ve) const {
    auto it = m_Chunks.begin();
    if (ve) {
        it = std::find(m_Chunks.begin(), m_Chunks.end(), ve);
        if (it == m_Chunks.end())
            return nullptr;
        ++it;
    }
    for (; it != m_Chunks.end(); ++it)
        if (CVerticalEventChunk* next = AsVerticalEvent(*it); next && next->GetGraceType() == GRACE_NONE)
            return next;
    return nullptr;
}

// The same search backwards: null starts at the end of the list, and the event passed in is itself
// not returned.
CVerticalEventChunk* CMeasure::GetPrevNoGraceVEInMeasure(const CVerticalEventChunk* ve) const {
    auto it = m_Chunks.rbegin();
    if (ve) {
        it = std::find(m_Chunks.rbegin(), m_Chunks.rend(), ve);
        if (it == m_Chunks.rend())
            return nullptr;
        ++it;
    }
    for (; it != m_Chunks.rend(); ++it)
        if (CVerticalEventChunk* prev = AsVerticalEvent(*it); prev && prev->GetGraceType() == GRACE_NONE)
            return prev;
    return nullptr;
}

// The least common multiple of the divisions that the measure's stems and rests ask for: 2 and 3
// give 6. A measure without any gives 1.
int CMeasure::CalculateOptimalDurationDivision() const {
    // Held to the int range: tuplet numbers from a damaged file could make the multiple overflow.
    long long division = 1;
    for (const CVerticalEventChunk* ve : VerticalEvents(*this))
        for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s)
            if (const CDurationChunk* chunk = ve->GetStem(s)) {
                const long long own = chunk->CalculateOptimalDurationDivision();
                // Values of 0 or less are passed over, since a single 0 would turn the whole
                // multiple into 0.
                if (own > 0)
                    division = std::min<long long>(std::lcm(division, own), INT_MAX);
            }
    return static_cast<int>(division);
}

} // namespace nv
