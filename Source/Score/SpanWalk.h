// What the anchored spanning symbols that gather stems share: the walk over the vertical events that lie between
// their two anchors, the x of an anchor in its measure, and the two-way member lists.
// A symbol and each of its members (stems, events) list each other. The list helpers keep both sides in step: a
// side lists or drops the other, then lets the other side do the same through its own call, which comes back once
// and finds its work done. Members are never null in a list and never listed twice.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace nv {

class CLongChunkData;
class CLongChunkEnd;
class CMeasure;
class CScoreOperator;
class CStemChunk;
class CVerticalEventChunk;
enum LongChunkSubType : int;

namespace spanwalk {

// Calls visit for every vertical event after the left anchor and before the right one, in staff order and across
// measures. Nothing without both anchors in measures, or when the right anchor's bar lies before the left one's;
// the walk never passes the right anchor's bar, so that a misplaced anchor can't take the rest of the row. visit
// links symbols to the events; it leaves the measures' lists of symbols as they are.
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

// The tags of a new anchored symbol: its own and its left and right anchors'.
struct AnchoredTags {
    unsigned symbol;
    unsigned left;
    unsigned right;
};

// A new symbol on m1's staff with its anchors at (m1, pos1) and (m2, pos2); ids from the operator (from the
// staff's generator for the anchors when the operator does not record). Through the creation atoms when the
// operator records, directly otherwise. Null when a measure, the operator or an id is missing, or when what was
// made is not of the kind (isKind); then no anchor is made.
CLongChunkData* CreateAnchored(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2, AnchoredTags tags,
                               LongChunkSubType subType, bool (*isKind)(const CLongChunkData*));

// The same for a kind with fixed tags (T::kTag, T::kLeftTag, T::kRightTag).
template <class T>
T* CreateAnchored(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2, LongChunkSubType subType) {
    CLongChunkData* made =
        CreateAnchored(op, m1, pos1, m2, pos2, {T::kTag, T::kLeftTag, T::kRightTag}, subType,
                       [](const CLongChunkData* data) { return dynamic_cast<const T*>(data) != nullptr; });
    return static_cast<T*>(made);
}

// Both anchors of data deleted: through the deletion atom when recording and the anchor is in a measure,
// directly otherwise.
void DeleteAnchors(CScoreOperator* op, bool recording, CLongChunkData* data);

// Whether list holds item.
template <class T> bool Holds(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The symbol's side: lists member once, then lets the member take self unless its list (held) has it already.
template <class Self, class Member>
void AttachMember(std::vector<Member*>& list, Member* member, Self* self,
                  const std::vector<Self*>& (Member::*held)() const, void (Member::*take)(Self*)) {
    if (!member)
        return;
    if (!Holds(list, member))
        list.push_back(member);
    if (!Holds((member->*held)(), self))
        (member->*take)(self);
}

// The member's side: lists the symbol once and lets it take the member.
template <class Self, class Symbol, class Take>
void AttachSymbol(std::vector<Symbol*>& list, Symbol* symbol, Self* self, Take take) {
    if (!symbol)
        return;
    if (!Holds(list, symbol))
        list.push_back(symbol);
    (symbol->*take)(self);
}

// Either side: drops other from the list, then lets it drop self; nothing when other is not listed.
template <class Self, class Other, class Drop>
void Detach(std::vector<Other*>& list, Other* other, Self* self, Drop drop) {
    const auto it = std::find(list.begin(), list.end(), other);
    if (it == list.end())
        return;
    list.erase(it);
    (other->*drop)(self);
}

// Every listed member drops self (on a copy, as each call changes the list); the list ends empty.
template <class Self, class Member>
void DetachAll(std::vector<Member*>& list, Self* self, void (Member::*drop)(Self*)) {
    const std::vector<Member*> members = list;
    for (Member* member : members)
        (member->*drop)(self);
    list.clear();
}

// For a member being destroyed: it leaves the list, nothing else changes.
template <class T> void Forget(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Every member highlighted, or back to normal.
template <class T> void HighlightAll(const std::vector<T*>& list, bool on) {
    for (T* item : list) {
        if (on)
            item->Highlight();
        else
            item->Unhighlight();
    }
}

// Whether the first / last member lies in ve.
template <class T> bool StartsAt(const std::vector<T*>& list, const CVerticalEventChunk* ve) {
    return ve && !list.empty() && list.front()->GetVerticalEvent() == ve;
}

template <class T> bool EndsAt(const std::vector<T*>& list, const CVerticalEventChunk* ve) {
    return ve && !list.empty() && list.back()->GetVerticalEvent() == ve;
}

} // namespace spanwalk

} // namespace nv
