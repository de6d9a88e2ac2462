// Changes that move symbols between measures or remove them wholesale: dividing a measure where a barline comes in,
// joining it with its neighbour where one goes, spreading positions over a sub-range, moving texts and tempo
// marks, copying the staff geometry, and removing symbols by kind or place.
#include "Source/Score/Measure.h"

#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/MeasureAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// Ends of spanning symbols stay where their notes are; pedal steps are placed like any other symbol.
bool KeepsPosition(const CMeasureChunk* chunk) {
    return chunk->IsLongChunkEnd() && chunk->GetTag() != kLongPedalStepTag;
}

bool IsInList(const CMeasureChunksStorageType& chunks, const CMeasureChunk* chunk) {
    return std::find(chunks.begin(), chunks.end(), chunk) != chunks.end();
}

// The usual atom rule: an atom when the operator records, else the same change at once.
void MoveChunk(CScoreOperator* op, CMeasureChunk* chunk, int pos) {
    if (chunk->GetLogicalPos() == pos)
        return;
    RecordOrApply<COpMeasureChunkMove>(op, chunk, pos);
}

void ChangeMeasure(CScoreOperator* op, CMeasureChunk* chunk, CMeasure* destination) {
    if (CScoreOperator::IsRecording(op)) {
        op->ExecuteAtom(new COpMeasureChunkChangeMeasure(chunk, destination));
        return;
    }
    if (CMeasure* current = chunk->GetParentMeasure())
        chunk->RemoveSelfFromMeasure(current, false, nullptr);
    chunk->InsertSelfToMeasure(destination);
}

void ApplyRecogRect(CScoreOperator* op, CMeasure* measure, const CRecogRect& rect) {
    RecordOrApply<COpMeasureRecogRect>(op, measure, rect);
}

void ApplyRepeatLast(CScoreOperator* op, CMeasure* measure, bool repeat) {
    RecordOrApply<COpMeasureMakeRepeatLast>(op, measure, repeat);
}

// Gives each chunk its new position. Each move re-sorts the measure, so the order of the moves keeps symbols
// that end at one position in their old order: those moving right go first, from the last one back, then those
// moving left, from the first one on. An undo runs the same moves backwards and so keeps the order too.
template <class NewPos> void MoveChunks(CScoreOperator* op, const std::vector<CMeasureChunk*>& chunks, NewPos newPos) {
    std::vector<std::pair<CMeasureChunk*, int>> targets;
    for (CMeasureChunk* chunk : chunks)
        if (!KeepsPosition(chunk))
            targets.emplace_back(chunk, newPos(chunk->GetLogicalPos()));
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->second > it->first->GetLogicalPos())
            MoveChunk(op, it->first, it->second);
    for (auto& [chunk, pos] : targets)
        if (pos < chunk->GetLogicalPos())
            MoveChunk(op, chunk, pos);
}

// What a trimmed end may stand next to: a symbol that is neither a clef nor part of a spanning symbol.
bool IsPlainSymbol(const CMeasureChunk* chunk) {
    return chunk->GetTag() != CClefChunk::kTag && !chunk->IsLongChunkEnd() && !chunk->IsLongChunk();
}

bool IsReleased(const CScoreObjectList* released, const CScoreObject* object) {
    return released && std::find(released->begin(), released->end(), object) != released->end();
}

// Deletes a spanning symbol with both its ends; what goes is listed in released first, when it is given.
void DeleteLongSymbol(CScoreOperator* op, CLongChunkData* data, CLongChunkEnd* end, CLongChunkEnd* other,
                      CScoreObjectList* released) {
    if (released) {
        data->AddAllTemporaryChunks(released);
        released->push_back(data);
        released->push_back(end);
        if (other)
            released->push_back(other);
    }
    for (CLongChunkEnd* anchor : {end, other}) {
        if (!anchor)
            continue;
        RecordOrApply<COpLongChunkEndDel>(op, anchor);
    }
    RecordOrApply<COpLongChunkDel>(op, data);
}

} // namespace

void CMeasure::DivideMeasure(int x, CMeasure* second, CScoreOperator* op) {
    if (!second || second == this || !m_pSystem)
        return;
    const long long begin = m_pSystem->GetCurrentBeginZoneWidth();
    const long long inside =
        static_cast<long long>(m_pSystem->GetCurrentWidth()) - begin - m_pSystem->GetCurrentEndingZoneWidth();
    // Without an inside width there is no place to cut, and a cut at either end leaves one side without room to
    // spread its symbols over: the measure stays as it is.
    if (inside <= 0)
        return;
    const double cut = static_cast<double>(x - begin) / static_cast<double>(inside) * kFullWidth;
    if (!(cut > 0.0 && cut < kFullWidth))
        return;
    const int c = static_cast<int>(cut);
    if (c <= 0)
        return;

    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    std::vector<CMeasureChunk*> first;
    std::vector<CMeasureChunk*> moved;
    for (CMeasureChunk* chunk : chunks) {
        // A spanning symbol's piece stands at the measure's end whatever the symbol covers, so its place says
        // nothing about the side it belongs to. It stays: the layout rebuilds the pieces from the symbol's
        // anchors, and a piece that goes leaves its trace, so undoing the divide gives it back under its id.
        if (chunk->IsLongChunk())
            continue;
        (chunk->GetLogicalPos() >= c ? moved : first).push_back(chunk);
    }
    for (CMeasureChunk* chunk : moved)
        ChangeMeasure(op, chunk, second);
    MoveChunks(op, first, [c](int p) { return static_cast<int>(static_cast<long long>(p) * kFullWidth / c); });
    MoveChunks(op, moved, [c](int p) {
        return static_cast<int>((static_cast<long long>(p) - c) * kFullWidth / (kFullWidth - c));
    });

    const CRecogRect rect = m_RecogRect;
    const int favourite = m_pSystem->GetFavouriteWidth();
    if (rect.HasPage() && favourite > 0) {
        const long long width = static_cast<long long>(rect.m_rect.right) - rect.m_rect.left;
        const int split = static_cast<int>(rect.m_rect.left + width * x / favourite);
        ApplyRecogRect(op, this,
                       CRecogRect(rect.m_nPage, CRect(rect.m_rect.left, rect.m_rect.top, split, rect.m_rect.bottom)));
        ApplyRecogRect(op, second,
                       CRecogRect(rect.m_nPage, CRect(split, rect.m_rect.top, rect.m_rect.right, rect.m_rect.bottom)));
    }
}

void CMeasure::JoinMeasureWith(CMeasure* other, CScoreOperator* op, bool keepPositions) {
    if (!other || other == this)
        return;
    const std::vector<CMeasureChunk*> theirs(other->m_Chunks.begin(), other->m_Chunks.end());
    if (!keepPositions) {
        const long long w1 = GetFavouriteWidth();
        const long long w2 = other->GetFavouriteWidth();
        // Two bars without width give no proportion to share the measure by: nothing is joined.
        if (w1 + w2 <= 0)
            return;
        const int split = static_cast<int>(static_cast<double>(w1) / static_cast<double>(w1 + w2) * kFullWidth);
        ScaleChunksPositions(0, split, op);
        other->ScaleChunksPositions(split, kFullWidth, op);
    }
    ApplyRepeatLast(op, this, m_bRepeatLast && other->m_bRepeatLast);
    for (CMeasureChunk* chunk : theirs)
        if (IsInList(other->m_Chunks, chunk))
            ChangeMeasure(op, chunk, this);

    const CRecogRect& mine = m_RecogRect;
    const CRecogRect& their = other->m_RecogRect;
    CRecogRect joined;
    if (mine.HasPage() && their.HasPage() && mine.m_nPage == their.m_nPage) {
        joined.m_nPage = mine.m_nPage;
        joined.m_rect =
            CRect(std::min(mine.m_rect.left, their.m_rect.left), std::min(mine.m_rect.top, their.m_rect.top),
                  std::max(mine.m_rect.right, their.m_rect.right), std::max(mine.m_rect.bottom, their.m_rect.bottom));
    }
    ApplyRecogRect(op, this, joined);
}

void CMeasure::ScaleChunksPositions(int from, int to, CScoreOperator* op) {
    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    const double factor = (static_cast<double>(to) - from) / kFullWidth;
    MoveChunks(op, chunks, [from, factor](int p) { return from + static_cast<int>(p * factor); });
}

void CMeasure::MoveAllChunksTo(CMeasure* target) {
    if (!target || target == this)
        return;
    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    // Each symbol joins the target (which takes it out of this list as it leaves); the list is then emptied
    // without deleting anything that stayed.
    for (CMeasureChunk* chunk : chunks)
        chunk->InsertSelfToMeasure(target);
    m_Chunks.clear();
}

void CMeasure::MoveTextAndTempo(CScoreOperator* op, CMeasure* target) {
    if (!target || target == this)
        return;
    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    for (CMeasureChunk* chunk : chunks) {
        const unsigned tag = chunk->GetTag();
        if (tag == kTempoMarkTag || tag == kTempoSymbolTag || tag == kTextTag)
            ChangeMeasure(op, chunk, target);
    }
}

void CMeasure::CopyPropertiesTo(CMeasure* target, CScoreOperator* op, bool withShow, bool distancesOnly) {
    if (!target)
        return;
    int above = m_nDistanceAbove;
    int below = m_nDistanceBelow;
    int lineDistance = m_nLineDistance;
    const bool fromOssia = IsOssia();
    const bool toOssia = target->IsOssia();
    // An ossia staff is drawn small: its lines are closer and it keeps a quarter of the room above and below.
    if (!fromOssia && toOssia) {
        lineDistance = lineDistance * 3 / 4;
        above /= 4;
        below /= 4;
    } else if (fromOssia && !toOssia) {
        lineDistance = lineDistance * 4 / 3;
        above *= 4;
        below *= 4;
    }
    target->SetFavouriteDistances(op, above, below, lineDistance);
    target->SetFavouriteMeasureParam(op, mpPedalPosition, static_cast<int>(m_nPedalPosition));
    if (distancesOnly)
        return;
    target->SetFavouriteMeasureParam(op, mpLineCount, m_nLineCount);
    target->SetFavouriteMeasureParam(op, mpLineOffset, m_nLineOffset);
    if (!withShow)
        return;
    target->Show(op, m_bVisible);
    if (m_bRepeatLast && op)
        op->ExecuteAtom(new COpMeasureMakeRepeatLast(target, true));
}

void CMeasure::LeftTrimLongSymbols(CScoreOperator* op, CScoreObjectList* released) {
    TrimLongSymbolsUpToEvent(op, released, std::vector<CMeasureChunk*>(m_Chunks.begin(), m_Chunks.end()));
}

void CMeasure::RightTrimLongSymbols(CScoreOperator* op, CScoreObjectList* released) {
    TrimLongSymbolsUpToEvent(op, released, std::vector<CMeasureChunk*>(m_Chunks.rbegin(), m_Chunks.rend()));
}

void CMeasure::TrimLongSymbolsUpToEvent(CScoreOperator* op, CScoreObjectList* released,
                                        const std::vector<CMeasureChunk*>& chunks) {
    for (CMeasureChunk* chunk : chunks) {
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            break;
        auto* end = dynamic_cast<CLongChunkEnd*>(chunk);
        if (end && IsInList(m_Chunks, end) && !IsReleased(released, end))
            TrimLongChunkEnd(op, end, released);
    }
}

void CMeasure::TrimLongChunkEnd(CScoreOperator* op, CLongChunkEnd* end, CScoreObjectList* released) {
    CLongChunkData* data = end ? end->GetData() : nullptr;
    if (!data)
        return;
    const bool left = end->IsLeftEnd();
    if (!left && !end->IsRightEnd())
        return;
    CLongChunkEnd* other = left ? data->GetRightEnd() : data->GetLeftEnd();
    if (other == end)
        other = nullptr;

    const CMeasureChunk* event =
        left ? GetFirstChunk(CVerticalEventChunk::kTag) : GetLastChunk(CVerticalEventChunk::kTag);
    if (event) {
        const int pos = event->GetLogicalPos();
        // Positions of the two ends are compared as numbers, even when the other end lies in another measure.
        const bool keeps = !other || (left ? pos <= other->GetLogicalPos() : pos >= other->GetLogicalPos());
        if (keeps)
            MoveChunk(op, end, left ? pos - 1 : pos + 1);
        else
            DeleteLongSymbol(op, data, end, other, released);
        return;
    }
    if (!other || other->GetParentMeasure() == this) {
        DeleteLongSymbol(op, data, end, other, released);
        return;
    }
    // No note here to hold the end: it goes to the neighbouring measure, next to its first (last) plain symbol.
    CMeasure* neighbour = left ? GetNextMeasure() : GetPrevMeasure();
    if (!neighbour)
        return;
    ChangeMeasure(op, end, neighbour);
    const CMeasureChunksStorageType& there = neighbour->m_Chunks;
    const CMeasureChunk* next = nullptr;
    if (left) {
        auto it = std::find_if(there.begin(), there.end(), IsPlainSymbol);
        next = it == there.end() ? nullptr : *it;
    } else {
        auto it = std::find_if(there.rbegin(), there.rend(), IsPlainSymbol);
        next = it == there.rend() ? nullptr : *it;
    }
    const int pos = next ? (left ? next->GetLogicalPos() - 1 : next->GetLogicalPos() + 1) : (left ? 0 : kFullWidth);
    MoveChunk(op, end, pos);
}

void CMeasure::RemoveAllFromRange(CScoreOperator* op, unsigned tag, int from, int to, bool all, bool atZeroOnly) {
    from = std::max(from, 0);
    to = std::min(to, kFullWidth);
    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    for (CMeasureChunk* chunk : chunks) {
        // Removing one symbol may take others with it; a symbol that went is not touched again.
        if (!IsInList(m_Chunks, chunk))
            continue;
        if (tag != 0 && chunk->GetTag() != tag)
            continue;
        const int pos = chunk->GetLogicalPos();
        if (atZeroOnly && pos != 0)
            continue;
        if (pos < from || pos > to)
            continue;
        if (!all && (chunk->IsLongChunkEnd() || chunk->IsDynaChunk()))
            continue;
        chunk->Remove(op, nullptr);
    }
}

void CMeasure::RemoveAll(CScoreOperator* op, unsigned tag, bool all) {
    RemoveAllFromRange(op, tag, 0, kFullWidth, all, false);
}

void CMeasure::RemoveAllDirect(unsigned tag) {
    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    for (CMeasureChunk* chunk : chunks)
        if (IsInList(m_Chunks, chunk) && (tag == 0 || chunk->GetTag() == tag))
            chunk->RemoveSelfFromMeasure(this, true, nullptr);
}

void CMeasure::RemoveChunksExcept(CScoreOperator* op, const std::list<unsigned>& tags) {
    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    for (CMeasureChunk* chunk : chunks)
        if (IsInList(m_Chunks, chunk) && std::find(tags.begin(), tags.end(), chunk->GetTag()) == tags.end())
            chunk->Remove(op, nullptr);
    if (m_bRepeatLast)
        ApplyRepeatLast(op, this, false);
}

void CMeasure::RemoveDurationChunks(CScoreOperator* op) {
    // An event takes its stems, rests and notes with it.
    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    for (CMeasureChunk* chunk : chunks)
        if (IsInList(m_Chunks, chunk) && chunk->GetTag() == CVerticalEventChunk::kTag)
            chunk->Remove(op, nullptr);
}

} // namespace nv
