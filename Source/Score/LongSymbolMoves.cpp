// The spanning symbols that begin or end at a vertical event follow it when it moves: the tuplets of its stems and
// rests, the slurs, dynamics spans, ottava lines and trills of its stems, and the tempo spans of the event. Each
// moves the anchor of its side to the given logical position in the event's measure.
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <vector>

namespace nv {

namespace {

// One anchor of a span that ends (ends true) or begins at the moving event. An anchor in another measure follows
// only when otherMeasuresToo, and then always: the span would otherwise reach across the event's measure. One in
// the event's measure follows when the event would leave the span (an end before pos, a beginning after it), or
// when free.
void FollowAnchorToEvent(CScoreOperator* op, CLongChunkEnd* anchor, CMeasure* measure, int pos, bool ends,
                         bool otherMeasuresToo, bool free) {
    if (!anchor || !measure)
        return;
    const bool inOther = anchor->GetParentMeasure() != measure;
    if (inOther && !otherMeasuresToo)
        return;
    const bool outside = ends ? anchor->GetLogicalPos() < pos : anchor->GetLogicalPos() > pos;
    if (inOther || outside || free)
        anchor->MoveTo(op, measure, pos);
}

// The spans of a list that end (begin) at the event; a copy, since moving an anchor may rebuild the members
// and with them the list walked.
template <class TSpan>
std::vector<TSpan*> SpansAtEvent(const std::vector<TSpan*>& list, const CVerticalEventChunk* event, bool ends) {
    std::vector<TSpan*> spans;
    for (TSpan* span : list)
        if (span && (ends ? span->IsLast(event) : span->IsFirst(event)))
            spans.push_back(span);
    return spans;
}

// Slurs, dynamics spans and ottava lines move their anchor freely (onlyOutward false) only when they hold at
// least two stems: a span of one stem would shrink to nothing.
template <class TSpan>
void FollowStemSpans(CScoreOperator* op, const std::vector<TSpan*>& list, const CVerticalEventChunk* event,
                     CMeasure* measure, int pos, bool ends, bool otherMeasuresToo, bool onlyOutward) {
    for (TSpan* span : SpansAtEvent(list, event, ends)) {
        const bool free = !onlyOutward && span->GetStems().size() >= 2;
        FollowAnchorToEvent(op, ends ? span->GetRightEnd() : span->GetLeftEnd(), measure, pos, ends, otherMeasuresToo,
                            free);
    }
}

void FollowTuplets(CDurationChunk& chunk, CScoreOperator* op, int pos, bool ends, bool otherMeasuresToo,
                   bool onlyOutward) {
    const CVerticalEventChunk* event = chunk.GetVerticalEvent();
    CMeasure* measure = chunk.GetParentMeasure();
    if (!event || !measure)
        return;
    for (CTupletChunkData* tuplet : SpansAtEvent(chunk.GetTuplets(), event, ends)) {
        // A tuplet's end moves freely whenever asked; its beginning only while it holds two stems or more.
        const bool free = !onlyOutward && (ends || tuplet->GetNumStems() >= 2);
        FollowAnchorToEvent(op, ends ? tuplet->GetRightEnd() : tuplet->GetLeftEnd(), measure, pos, ends,
                            otherMeasuresToo, free);
    }
}

void FollowStemSymbols(CStemChunk& stem, CScoreOperator* op, int pos, bool ends, bool otherMeasuresToo,
                       bool onlyOutward) {
    const CVerticalEventChunk* event = stem.GetVerticalEvent();
    CMeasure* measure = stem.GetParentMeasure();
    if (!event || !measure)
        return;
    FollowStemSpans(op, stem.GetSlurs(), event, measure, pos, ends, otherMeasuresToo, onlyOutward);
    FollowStemSpans(op, stem.GetDynamics(), event, measure, pos, ends, otherMeasuresToo, onlyOutward);
    FollowStemSpans(op, stem.GetAll8s(), event, measure, pos, ends, otherMeasuresToo, onlyOutward);
    // A trill keeps its sign over its first note, however short: it moves freely whenever asked.
    for (CTrillChunkData* trill : SpansAtEvent(stem.GetTrills(), event, ends))
        FollowAnchorToEvent(op, ends ? trill->GetRightEnd() : trill->GetLeftEnd(), measure, pos, ends, otherMeasuresToo,
                            !onlyOutward);
}

void FollowEventSymbols(CVerticalEventChunk& event, CScoreOperator* op, int pos, bool ends, bool otherMeasuresToo,
                        bool onlyOutward) {
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
        CDurationChunk* chunk = event.GetStem(slot);
        if (!chunk)
            continue;
        if (ends)
            chunk->MoveAllLongSymbolEndsTo(op, pos, otherMeasuresToo, onlyOutward);
        else
            chunk->MoveAllLongSymbolBegsTo(op, pos, otherMeasuresToo, onlyOutward);
    }
    CMeasure* measure = event.GetParentMeasure();
    if (!measure)
        return;
    std::vector<CTempoChunkData*> spans;
    for (CTempoChunkData* span : event.GetTempoSymbols())
        if (span && (ends ? span->GetLastVerticalEvent() : span->GetFirstVerticalEvent()) == &event)
            spans.push_back(span);
    for (CTempoChunkData* span : spans) {
        const bool free = !onlyOutward && span->GetVerticalEvents().size() >= 2;
        FollowAnchorToEvent(op, ends ? span->GetRightEnd() : span->GetLeftEnd(), measure, pos, ends, otherMeasuresToo,
                            free);
    }
}

} // namespace

void CDurationChunk::MoveAllLongSymbolEndsTo(CScoreOperator* op, int pos, bool otherMeasuresToo, bool onlyOutward) {
    FollowTuplets(*this, op, pos, true, otherMeasuresToo, onlyOutward);
}

void CDurationChunk::MoveAllLongSymbolBegsTo(CScoreOperator* op, int pos, bool otherMeasuresToo, bool onlyOutward) {
    FollowTuplets(*this, op, pos, false, otherMeasuresToo, onlyOutward);
}

void CStemChunk::MoveAllLongSymbolEndsTo(CScoreOperator* op, int pos, bool otherMeasuresToo, bool onlyOutward) {
    CDurationChunk::MoveAllLongSymbolEndsTo(op, pos, otherMeasuresToo, onlyOutward);
    FollowStemSymbols(*this, op, pos, true, otherMeasuresToo, onlyOutward);
}

void CStemChunk::MoveAllLongSymbolBegsTo(CScoreOperator* op, int pos, bool otherMeasuresToo, bool onlyOutward) {
    CDurationChunk::MoveAllLongSymbolBegsTo(op, pos, otherMeasuresToo, onlyOutward);
    FollowStemSymbols(*this, op, pos, false, otherMeasuresToo, onlyOutward);
}

void CVerticalEventChunk::MoveAllLongSymbolBegsTo(CScoreOperator* op, int logicalPos, bool otherMeasuresToo,
                                                  bool onlyOutward) {
    FollowEventSymbols(*this, op, logicalPos, false, otherMeasuresToo, onlyOutward);
}

void CVerticalEventChunk::MoveAllLongSymbolEndsTo(CScoreOperator* op, int logicalPos, bool otherMeasuresToo,
                                                  bool onlyOutward) {
    FollowEventSymbols(*this, op, logicalPos, true, otherMeasuresToo, onlyOutward);
}

} // namespace nv
