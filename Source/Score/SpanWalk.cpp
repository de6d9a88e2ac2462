/*
 * Walks the measures between two anchors, places an anchor horizontally, and makes, deletes or
 * re-voices the symbols that hang on anchors or stems. No function here keeps state between calls:
 * each works on the lists that the measures, the stems and the staff hold at that moment. Edits
 * take the operator along, and creation and deletion of anchors either run as atoms or apply the
 * same change directly. Where an edit can change the list being read, the loop runs over a copy or
 * is bounded by a count taken first.
 */
#include "Source/Score/SpanWalk.h"

#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace nv::spanwalk {

void ForEachVerticalEvent(const CLongChunkEnd* left, const CLongChunkEnd* right,
                          const std::function<void(CVerticalEventChunk*)>& visit) {
    CMeasure* measure = left ? left->GetParentMeasure() : nullptr;
    const CMeasure* last = right ? right->GetParentMeasure() : nullptr;
    // Equal bars pass, since both anchors may lie in one measure. If the right one comes first
    // there, the walk never meets it and ends with that measure's list.
    if (!measure || !last || BarIndex(last) < BarIndex(measure))
        return;
    const int lastBar = BarIndex(last);
    // One pass along each measure's list: looking every next symbol up from the front of the list made a span's
    // walk grow with the square of its measures' lengths, for every tuplet of a dense bar.
    auto at = std::find(measure->GetChunks().begin(), measure->GetChunks().end(), left);
    // A left anchor that its measure doesn't list leaves the iterator at the end, so the walk
    // starts with the next measure, if the span reaches one.
    if (at != measure->GetChunks().end())
        ++at;
    for (;;) {
        // A loop, not a single test, because the next measure may be empty too: from bar 2 to bar
        // 4 with nothing in bar 3, it steps twice before a symbol is read.
        while (at == measure->GetChunks().end()) {
            if (measure == last || BarIndex(measure) >= lastBar)
                return;
            measure = measure->GetNextMeasure();
            if (!measure)
                return;
            at = measure->GetChunks().begin();
        }
        CMeasureChunk* chunk = *at;
        if (chunk == right)
            return;
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            visit(static_cast<CVerticalEventChunk*>(chunk));
        ++at;
    }
}

int AnchorX(const CLongChunkEnd* end) {
    const CMeasure* measure = end ? end->GetParentMeasure() : nullptr;
    if (!measure)
        return 0;
    // Logical positions count in 1/32768 of the inside width: with a begin zone of 40, an inside
    // of 200 and position 16384, x is 40 + 0.5 * 200 = 140.
    const double x = measure->GetCurrentBeginZoneWidth() +
                     static_cast<double>(end->GetLogicalPos()) / 32768.0 * measure->GetCurrentInsideWidth();
    // Converting a double outside int's range is undefined, hence the clamp before the cast, which
    // drops the fraction.
    return static_cast<int>(std::clamp(x, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void FollowFirstStemVoice(CScoreOperator* op, CStemChunk* stem) {
    if (!stem)
        return;
    const int voice = stem->GetVoice();
    auto follow = [&](CLongChunkData* span) {
        // A symbol of voice -1 keeps it; for a stem now in voice 2, a slur of voice 0 moves to 2.
        if (span->GetVoice() != -1 && span->GetVoice() != voice)
            span->ChangeVoice(op, voice);
    };
    // Over copies: a voice change gathers the members again, which edits the stem's lists.
    const std::vector<CSlurChunkData*> slurs = stem->GetSlurs();
    for (CSlurChunkData* slur : slurs)
        if (slur->GetFirstStem() == stem)
            follow(slur);
    std::vector<CTrillChunkData*> trills;
    for (int i = 0; i < stem->GetNumTrills(); ++i)
        trills.push_back(stem->GetTrill(i));
    for (CTrillChunkData* trill : trills)
        if (trill->IsFirst(stem))
            follow(trill);
}

void RemoveSlursOf(CScoreOperator* op, CStemChunk* stem) {
    if (!stem)
        return;
    // The first slur goes as many times as the stem had slurs; a removal that fails can't loop.
    const size_t count = stem->GetSlurs().size();
    // The list is asked anew each round, as front() on an empty one is undefined.
    for (size_t i = 0; i < count && !stem->GetSlurs().empty(); ++i)
        stem->GetSlurs().front()->Remove(op, nullptr);
}

CLongChunkData* CreateAnchored(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2, AnchoredTags tags,
                               LongChunkSubType subType, bool (*isKind)(const CLongChunkData*)) {
    CStaff* staff = m1 ? m1->GetStaff() : nullptr;
    if (!staff || !m2 || !op)
        return nullptr;
    CScoreIdGenerator* generator = staff->GetIDGen();
    const bool recording = CScoreOperator::IsRecording(op);
    auto newID = [&](bool forAnchor) -> unsigned {
        // Without a generator the anchors' ids come from the operator as well.
        if (!forAnchor || recording || !generator)
            return op->GetNewID();
        return generator->GetNewID();
    };
    const unsigned id = newID(false);
    if (id == 0)
        return nullptr;
    RecordOrApply<COpLongChunkCreate>(op, staff, tags.symbol, id, subType);
    // The symbol has to exist before its anchors, which are created on it, so it is fetched back
    // by its id.
    CLongChunkData* data = staff->FindLongChunkByID(id);
    if (!data || !isKind(data))
        return nullptr;
    RecordOrApply<COpLongChunkEndCreate>(op, data, m1, tags.left, newID(true), pos1);
    RecordOrApply<COpLongChunkEndCreate>(op, data, m2, tags.right, newID(true), pos2);
    return data;
}

void DeleteAnchors(CScoreOperator* op, bool recording, CLongChunkData* data) {
    // Both pointers are read before the first deletion, so losing the left anchor can't affect
    // which right one is taken.
    for (CLongChunkEnd* end : {data->GetLeftEnd(), data->GetRightEnd()}) {
        if (!end)
            continue;
        // The operator is used only in this branch; with recording false it may be null.
        if (recording && end->GetParentMeasure())
            op->ExecuteAtom(new COpLongChunkEndDel(end));
        else
            COpLongChunkEndDel::DoIt(end);
    }
}

} // namespace nv::spanwalk
