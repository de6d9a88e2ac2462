/*
 * Spaces the events of one bar so that those of equal key stand at the same place on all staves.
 * Punctuate measures the room each key needs into m_TimeInfos, CalculatePositions turns that into
 * new places, and Apply moves the symbols, first events, then clefs and grace notes, then the
 * rest. Each record also keeps the old place of its event on each staff, because the remaining
 * symbols are placed between old and new neighbours. The measuring must therefore come before any
 * move. m_nOverflow carries the result of a failed first attempt into the second.
 */
#include "Source/Score/Pagging/PunctuationArranger.h"

#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace nv {

namespace {

bool IsGraceEvent(const CVerticalEventChunk* event) {
    return event->GetGraceType() != GRACE_NONE;
}

// The symbols moved with the notes they sit between: not the events and clefs (their own passes), not texts,
// and not the anchors of spanning symbols, which follow their events.
bool IsInterpolated(unsigned tag) {
    // Whatever is not listed counts as interpolated, so a new kind of symbol that is placed by its
    // own pass must be added here or it is moved twice.
    static const unsigned kFixed[] = {
        MakeTag("vert"), MakeTag("clef"), MakeTag("text"), MakeTag("acc["), MakeTag("acc]"), MakeTag("al8["),
        MakeTag("al8]"), MakeTag("cre["), MakeTag("cre]"), MakeTag("dyn["), MakeTag("dyn]"), MakeTag("slu["),
        MakeTag("slu]"), MakeTag("tri["), MakeTag("tri]"), MakeTag("tup["), MakeTag("tup]"),
    };
    return std::find(std::begin(kFixed), std::end(kFixed), tag) == std::end(kFixed);
}

// Events with equal keys share one record and so one new place, across the staves as well.
unsigned KeyOf(const CVerticalEventChunk* event) {
    return static_cast<unsigned>(event->GetTimePos() - event->GetGraceTime());
}

// A snapshot: moving a symbol re-sorts the measure's list.
std::vector<CMeasureChunk*> ChunksOf(const CMeasure* measure) {
    return std::vector<CMeasureChunk*>(measure->GetChunks().begin(), measure->GetChunks().end());
}

} // namespace

// The last staff is cut to the bar's last measure, so a caller may pass a larger number. In a bar
// without measures it becomes -1 and the loop in Apply does not run. A negative first staff is
// raised to 0 only there.
CPunctuationArranger::CPunctuationArranger(CSystem* bar, CScoreOperator* op, bool allowWidening, int firstStaff,
                                           int lastStaff)
    : m_nFirstStaff(firstStaff), m_nLastStaff(std::min(lastStaff, bar->GetNumOfMeasures() - 1)),
      m_bAllowWidening(allowWidening), m_pSystem(bar), m_pOperator(op) {}

int CPunctuationArranger::NoteheadWidth(const CMeasure* measure) const {
    return measure->GetNoteheadWidthInLogicalUnits_Favourite();
}

// Tries twice. The first attempt also fails when the bar is merely crowded; the second, with
// m_nOverflow set, accepts anything up to kFull, whether or not the bar was widened. If that fails
// too, nothing is moved.
void CPunctuationArranger::Punctuate() {
    GenerateTimeInfo();
    if (CalculatePositions()) {
        Apply();
        return;
    }
    if (m_nOverflow != 0 && m_bAllowWidening) {
        // A crowded bar that would still fit is widened as if it were exactly full, so Resize
        // never gets less than 1.25 times the favourite width. A need of 1.2 x kFull at width 1000
        // gives 1.2 x 1.25 x 1000 = 1500.
        m_nOverflow = std::max(m_nOverflow, kFull);
        const double width = std::ceil(m_nOverflow / double(kFull) * 1.25 * m_pSystem->GetFavouriteWidth());
        m_pSystem->Resize(m_pOperator, static_cast<int>(width));
    }
    // Measured afresh, since the notehead width is taken in logical units and the bar may have
    // just been resized.
    GenerateTimeInfo();
    if (CalculatePositions())
        Apply();
}

// Takes in every staff except the ossias, even when Apply moves only some of them: the moved
// staves must still line up with the others.
void CPunctuationArranger::GenerateTimeInfo() {
    m_TimeInfos.clear();
    for (int i = 0; i < m_pSystem->GetNumOfMeasures(); ++i) {
        CMeasure* measure = m_pSystem->GetMeasureRef(static_cast<unsigned>(i));
        if (measure && !measure->IsOssia())
            GenerateTimeInfoForMeasure(measure, i);
    }
}

void CPunctuationArranger::GenerateTimeInfoForMeasure(CMeasure* measure, int staffIndex) {
    const int w = NoteheadWidth(measure);
    const CMeasureChunksStorageType& chunks = measure->GetChunks();
    const CMeasureChunk* lastChunk = chunks.empty() ? nullptr : chunks.back();
    for (auto at = chunks.begin(); at != chunks.end(); ++at) {
        CMeasureChunk* chunk = *at;
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        if (IsGraceEvent(event))
            continue;
        // Sizes count quarters of a notehead: size 6 with w = 40 gives 60 units. The division
        // truncates.
        int left = event->CalculateLeftSize() * w / 4;
        // What stands before the event in the measure takes room on its left: clefs and grace notes. The walk
        // goes back from where the event stands, not from the end of the list for each step.
        for (auto back = std::make_reverse_iterator(at); back != chunks.rend(); ++back) {
            CMeasureChunk* prev = *back;
            if (prev->GetTag() == CClefChunk::kTag) {
                // A clef at the very start of the measure stays at 0 and takes no room from the
                // event.
                if (prev->GetLogicalPos() != 0)
                    left += 3 * w;
            } else if (prev->GetTag() == CVerticalEventChunk::kTag) {
                auto* before = static_cast<CVerticalEventChunk*>(prev);
                // The previous full event ends the walk, because what stands before it is already
                // counted in that event's own left side.
                if (!IsGraceEvent(before))
                    break;
                left += before->CalculateLeftSize() * w / 4 + before->CalculateRightSize() * w / 4;
            }
        }
        int right = event->CalculateRightSize() * w / 4;
        // The extra notehead keeps the closing event off the bar's end; it is added only when no
        // other symbol follows in the list.
        if (chunk == lastChunk)
            right += w;
        const unsigned key = KeyOf(event);
        if (key == 0)
            left += 2 * w;
        AddTimeInfo(key, left, right, staffIndex, event->GetLogicalPos());
    }
}

void CPunctuationArranger::AddTimeInfo(unsigned key, int left, int right, int staffIndex, int position) {
    // The records stay sorted by key, one for each key: a new one goes where sorting would put it.
    auto at =
        std::find_if(m_TimeInfos.begin(), m_TimeInfos.end(), [key](const TimeInfo& info) { return info.key >= key; });
    if (at != m_TimeInfos.end() && at->key == key) {
        // The widest demand of any staff wins on each side separately: 40/50 and 70/30 merge into
        // 70/50. Only the first event of a staff at this key sets its old place.
        at->left = std::max(at->left, left);
        at->right = std::max(at->right, right);
        if (staffIndex >= 0 && staffIndex < static_cast<int>(at->oldPos.size()) &&
            at->oldPos[static_cast<size_t>(staffIndex)] == kNone)
            at->oldPos[static_cast<size_t>(staffIndex)] = position;
        return;
    }
    TimeInfo info;
    info.key = key;
    info.left = left;
    info.right = right;
    info.oldPos.assign(static_cast<size_t>(std::max(m_pSystem->GetNumOfMeasures(), staffIndex + 1)), kNone);
    if (staffIndex >= 0)
        info.oldPos[static_cast<size_t>(staffIndex)] = position;
    m_TimeInfos.insert(at, std::move(info));
}

// Fixed room goes to each record first, and what is left of kFull is shared out by time. If kFull
// were 1000, with a duration of 4 and two records of 100/100 at keys 0 and 2, need is 400 and u is
// 150: the places are 100 and 200 + 100 + 2 x 150 = 600.
bool CPunctuationArranger::CalculatePositions() {
    long long need = 0;
    for (const TimeInfo& info : m_TimeInfos)
        need += static_cast<long long>(info.left) + info.right;
    unsigned duration = m_pSystem->GetFullTime();
    const CTimeSignatureChunk* time = m_pSystem->GetTimeSignature();
    if (m_pSystem->LockToTimeSignature() && time)
        duration = std::max(duration, static_cast<unsigned>(std::max(0, time->GetTimeDuration())));
    // Guards the division below. m_nOverflow stays as it was, so an empty bar is not widened on
    // this account.
    if (duration == 0)
        return false;
    if (need > kFull || (m_nOverflow == 0 && need > kFirstAttemptLimit)) {
        m_nOverflow = static_cast<int>(std::min<long long>(need, INT_MAX));
        return false;
    }
    const double u = static_cast<double>(kFull - need) / duration;
    unsigned previousKey = 0;
    double carry = 0.0;
    for (TimeInfo& info : m_TimeInfos) {
        const double position = info.left + static_cast<double>(info.key - previousKey) * u + carry;
        info.newPos = static_cast<int>(position);
        // Carried on unrounded, so that truncating newPos does not add up along the bar.
        carry = info.right + position;
        previousKey = info.key;
    }
    return true;
}

// Returns whether the symbol really changed place, not whether a move was asked for; the loop in
// Apply relies on this to stop.
bool CPunctuationArranger::MoveChunk(CMeasureChunk* chunk, int target) {
    const int current = chunk->GetLogicalPos();
    if (target == current)
        return false;
    int allowed = current;
    // When the target is refused, the symbol goes as far as the returned place allows. A later
    // round may bring it the rest of the way once its neighbours have moved.
    if (!chunk->CanBeMovedTo(target, &allowed)) {
        if (allowed == current)
            return false;
        target = allowed;
    }
    if (chunk->GetTag() == CVerticalEventChunk::kTag) {
        static_cast<CVerticalEventChunk*>(chunk)->MoveTo(m_pOperator, target);
    } else if (chunk->GetTag() == CClefChunk::kTag) {
        static_cast<CClefChunk*>(chunk)->MoveTo(m_pOperator, target);
    } else if (CScoreOperator::IsRecording(m_pOperator)) {
        m_pOperator->ExecuteAtom(new COpMeasureChunkMove(chunk, target));
    } else {
        COpMeasureChunkMove::DoIt(chunk, target);
    }
    return chunk->GetLogicalPos() != current;
}

void CPunctuationArranger::Apply() {
    for (int i = std::max(0, m_nFirstStaff); i <= m_nLastStaff; ++i) {
        CMeasure* measure = m_pSystem->GetMeasureRef(static_cast<unsigned>(i));
        if (!measure || measure->IsOssia())
            continue;
        // Only moves change the measure from here on.
        CMeasure::CBatchedMoves moves(measure);
        // Each pass may make room for the other; a pass that moves nothing ends the loop. The bound keeps a
        // pair of symbols that trade places from going on for ever.
        for (int round = 0; round < 64; ++round) {
            const bool movedEvents = ApplyInMeasureToVes(measure);
            const bool movedOthers = ApplyInMeasureToClefsGraces(measure, i);
            if (!movedEvents && !movedOthers)
                break;
        }
        // Run once, outside the loop: the interpolation reads a symbol's current place as its old
        // one, so a second pass would shift it again.
        ApplyInMeasureToOthers(measure, i);
        ManageFullRestPos(measure);
    }
}

bool CPunctuationArranger::ApplyInMeasureToVes(CMeasure* measure) {
    bool moved = false;
    for (CMeasureChunk* chunk : ChunksOf(measure)) {
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        if (IsGraceEvent(event))
            continue;
        const unsigned key = KeyOf(event);
        for (const TimeInfo& info : m_TimeInfos)
            if (info.key == key) {
                // The |= evaluates its right side even when moved is already true; a
                // short-circuiting || would skip the remaining moves.
                moved |= MoveChunk(event, info.newPos);
                break;
            }
    }
    return moved;
}

// Finds the records around an old place on one staff, skipping those without an event there. The
// bar's edges, 0 and kFull, stand in for a missing neighbour. An event exactly at the position
// counts as the next one.
void CPunctuationArranger::GetPrevNextPos(int staffIndex, int position, int& prevOld, int& prevNew, int& nextOld,
                                          int& nextNew) const {
    prevOld = prevNew = 0;
    nextOld = nextNew = kFull;
    for (const TimeInfo& info : m_TimeInfos) {
        const int old = staffIndex >= 0 && staffIndex < static_cast<int>(info.oldPos.size())
                            ? info.oldPos[static_cast<size_t>(staffIndex)]
                            : kNone;
        if (old == kNone)
            continue;
        if (old < position) {
            prevOld = old;
            prevNew = info.newPos;
        } else {
            nextOld = old;
            nextNew = info.newPos;
            return;
        }
    }
}

// Keeps the symbol's share of the way between its neighbours: at 250 between old places 200 and
// 400, now 300 and 600, the share is 0.25 and the result 375. A symbol at 0 with an event also at
// 0 has an empty span and stays at 0.
int CPunctuationArranger::CalculateNewPos(int staffIndex, int position) const {
    int prevOld, prevNew, nextOld, nextNew;
    GetPrevNextPos(staffIndex, position, prevOld, prevNew, nextOld, nextNew);
    // Two records at the same old place leave no span to interpolate in: the symbol keeps to the first.
    if (nextOld == prevOld)
        return prevNew;
    const double share = static_cast<double>(position - prevOld) / (nextOld - prevOld);
    return static_cast<int>(prevNew + (nextNew - prevNew) * share);
}

int CPunctuationArranger::CalculateNewPosForClef(int staffIndex, CClefChunk* clef) const {
    const int p = clef->GetLogicalPos();
    if (p == 0)
        return 0;
    int prevOld, prevNew, nextOld, nextNew;
    GetPrevNextPos(staffIndex, p, prevOld, prevNew, nextOld, nextNew);
    const CMeasure* measure = clef->GetParentMeasure();
    const int w = measure ? NoteheadWidth(measure) : 0;
    // Two noteheads before the next event, but always past the previous one: with w = 100 and the
    // previous event at 500, a next event at 900 gives 700, one at 650 gives 501.
    return std::max(prevNew + 1, nextNew - 2 * w);
}

// Reads the neighbour's actual place, not the calculated one, so the events must have been moved
// first.
int CPunctuationArranger::CalculateNewPosForGrace(int, CVerticalEventChunk* grace) const {
    if (const CVerticalEventChunk* next = grace->GetNextVE(true, false))
        return next->GetLogicalPos() - 1;
    if (const CVerticalEventChunk* prev = grace->GetPrevVE(true, false))
        return prev->GetLogicalPos() + 1;
    return grace->GetLogicalPos();
}

bool CPunctuationArranger::ApplyInMeasureToClefsGraces(CMeasure* measure, int staffIndex) {
    bool moved = false;
    std::vector<CMeasureChunk*> chunks = ChunksOf(measure);
    // From right to left, so that a grace note finds what follows it already placed.
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) {
        CMeasureChunk* chunk = *it;
        if (chunk->GetTag() == CClefChunk::kTag) {
            auto* clef = static_cast<CClefChunk*>(chunk);
            if (clef->GetLogicalPos() != 0)
                moved |= MoveChunk(clef, CalculateNewPosForClef(staffIndex, clef));
        } else if (chunk->GetTag() == CVerticalEventChunk::kTag) {
            auto* event = static_cast<CVerticalEventChunk*>(chunk);
            if (IsGraceEvent(event))
                moved |= MoveChunk(event, CalculateNewPosForGrace(staffIndex, event));
        }
    }
    return moved;
}

void CPunctuationArranger::ApplyInMeasureToOthers(CMeasure* measure, int staffIndex) {
    std::vector<CMeasureChunk*> chunks = ChunksOf(measure);
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it)
        if (IsInterpolated((*it)->GetTag()))
            MoveChunk(*it, CalculateNewPos(staffIndex, (*it)->GetLogicalPos()));
}

// Comes last in Apply so that it overrides the place found from the times, and moves the event
// directly, without the CanBeMovedTo check of MoveChunk.
void CPunctuationArranger::ManageFullRestPos(CMeasure* measure) {
    const CRestChunk* rest = measure->GetFullRest();
    CVerticalEventChunk* event = rest ? rest->GetVerticalEvent() : nullptr;
    // A whole-bar rest stands in the middle of the bar, whatever the times say.
    if (event && event->GetLogicalPos() != kFull / 2)
        event->MoveTo(m_pOperator, kFull / 2);
}

} // namespace nv
