// What the anchored spanning symbols that gather stems share: the walk over the vertical events that lie between
// their two anchors, and the x of an anchor in its measure.
#pragma once

#include <functional>

namespace nv {

class CLongChunkEnd;
class CScoreOperator;
class CStemChunk;
class CVerticalEventChunk;

namespace spanwalk {

// Calls visit for every vertical event after the left anchor and before the right one, in staff order and across
// measures. Nothing without both anchors in measures, or when the right anchor's bar lies before the left one's;
// the walk never passes the right anchor's bar, so that a misplaced anchor can't take the rest of the row.
void ForEachVerticalEvent(const CLongChunkEnd* left, const CLongChunkEnd* right,
                          const std::function<void(CVerticalEventChunk*)>& visit);

// The slots of a vertical event that a symbol of that voice gathers from: the one slot, or all four for -1.
// A voice outside -1..3 gathers nothing.
template <class Visit> void ForEachSlot(int voice, Visit visit) {
    constexpr int kSlots = 4;
    if (voice < -1 || voice >= kSlots)
        return;
    const int first = voice < 0 ? 0 : voice;
    const int end = voice < 0 ? kSlots : voice + 1;
    for (int slot = first; slot < end; ++slot)
        visit(slot);
}

// The current x of an anchor in its measure: the begin zone and the logical position's share of the inside;
// 0 for a missing anchor or one outside a measure.
int AnchorX(const CLongChunkEnd* end);

// After the stem changed its voice: every slur and trill that starts at the stem and belongs to one voice other
// than the stem's takes the stem's voice (COpLongChunkVoice through the operator).
void FollowFirstStemVoice(CScoreOperator* op, CStemChunk* stem);

// The stem loses every slur it belongs to, each removed as one undoable deletion.
void RemoveSlursOf(CScoreOperator* op, CStemChunk* stem);

} // namespace spanwalk

} // namespace nv
