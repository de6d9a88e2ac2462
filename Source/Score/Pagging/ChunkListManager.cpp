/*
 * Collects pointers to the chunks of one kind from a mixed chunk list, filters them by staff or
 * event and puts them in score order. The managers share the templates below and differ in the tag
 * test, the way from an element to its bar and the function that finds its vertical event.
 * GetFromList fills the list, the RemoveIf methods narrow it, and only after SortChunks are the
 * first and last elements the earliest and latest in the score. Filtering takes pointers out of
 * the list and leaves the chunks alone.
 */
#include "Source/Score/Pagging/ChunkListManager.h"

#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace nv {

namespace {

// Where an event stands in its part: its bar's place, then its time in the bar; -1, -1 without an event.
std::tuple<int, int> EventOrderKey(const CVerticalEventChunk* ve) {
    // This key is below that of an event in a bar with index 0 or more, so elements without an
    // event sort to the front.
    if (!ve)
        return {-1, -1};
    const CMeasure* measure = ve->GetParentMeasure();
    // An event whose measure or system is missing gets bar -1 but keeps its time: time 480 gives
    // (-1, 480), which still sorts before (0, 0).
    const int bar = measure && measure->GetSystem() ? measure->GetSystem()->GetIndex() : -1;
    return {bar, ve->GetTimePos()};
}

bool ChunkInStaff(const CMeasure* measure, const CStaff* staff) {
    // A null measure fails whatever the staff, so a chunk outside a bar is dropped even when staff
    // is null.
    return measure && measure->GetStaff() == staff;
}

// Keeps the elements that pass, in their order; answers how many remain.
template <class T, class Pred> int KeepIf(std::list<T*>& list, Pred pass) {
    // The swap empties the list and the loop refills it from old. Iterators taken before the call
    // belong to old afterwards and die with it on return.
    std::list<T*> old;
    old.swap(list);
    for (T* element : old) {
        if (pass(element))
            list.push_back(element);
    }
    return static_cast<int>(list.size());
}

template <class T> int TopOf(const std::list<T*>& list, const CVerticalEventChunk* (*eventOf)(const T*)) {
    // Starting at 0 means the result is never negative. Elements without an event are skipped:
    // upper ends 12 and 31 give 31.
    int top = 0;
    for (const T* element : list) {
        if (const CVerticalEventChunk* ve = eventOf(element))
            top = std::max(top, ve->GetUpEnd());
    }
    return top;
}

template <class T> int BottomOf(const std::list<T*>& list, const CVerticalEventChunk* (*eventOf)(const T*)) {
    // INT_MAX remains when no element has an event, so a caller has to check for that before
    // adding to the result, which would overflow.
    int bottom = INT_MAX;
    for (const T* element : list) {
        if (const CVerticalEventChunk* ve = eventOf(element))
            bottom = std::min(bottom, ve->GetDownEnd());
    }
    return bottom;
}

const CVerticalEventChunk* DurationEvent(const CDurationChunk* chunk) {
    return chunk->GetVerticalEvent();
}

const CVerticalEventChunk* StemEvent(const CStemChunk* stem) {
    return stem->GetVerticalEvent();
}

// Lets the event list use the same templates as the others: here the element is its own event.
const CVerticalEventChunk* SelfEvent(const CVerticalEventChunk* ve) {
    return ve;
}

bool IsDurationTag(unsigned tag) {
    return tag == CRestChunk::kTag || tag == CStemChunk::kTag || tag == CTabulatureStemChunk::kTag;
}

// Appends every chunk whose tag passes isKindTag and that is of T's class, in order; answers how many.
template <class T> int TakeOfKind(std::list<T*>& list, const std::list<CChunk*>& chunks, bool (*isKindTag)(unsigned)) {
    // The list is not cleared first, so a second call adds behind the elements already there, and
    // a chunk passed twice is listed twice.
    int added = 0;
    for (CChunk* chunk : chunks) {
        if (!chunk || !isKindTag(chunk->GetTag()))
            continue;
        // The tag picks the kind and the cast confirms the class; a chunk that fails the cast is
        // passed over and not counted.
        if (auto* element = dynamic_cast<T*>(chunk)) {
            list.push_back(element);
            ++added;
        }
    }
    return added;
}

// Gives the managers of a single kind a tag test with the signature TakeOfKind expects; the
// duration manager passes IsDurationTag instead because it accepts three tags.
template <class T> bool HasTagOf(unsigned tag) {
    return tag == T::kTag;
}

// In score order of their events (see EventOrderKey); the sort is stable.
template <class T> void SortByEvent(std::list<T*>& list, const CVerticalEventChunk* (*eventOf)(const T*)) {
    list.sort([eventOf](const T* a, const T* b) { return EventOrderKey(eventOf(a)) < EventOrderKey(eventOf(b)); });
}

} // namespace

// ---- Duration chunks

int CDurationChunkListManager::GetFromList(const std::list<CChunk*>& chunks) {
    return TakeOfKind(m_Chunks, chunks, &IsDurationTag);
}

int CDurationChunkListManager::RemoveIfNotInStaff(const CStaff* staff) {
    return KeepIf(m_Chunks, [staff](const CDurationChunk* c) { return ChunkInStaff(c->GetParentMeasure(), staff); });
}

void CDurationChunkListManager::SortChunks() {
    SortByEvent(m_Chunks, &DurationEvent);
}

int CDurationChunkListManager::GetTopPitchEx() const {
    return TopOf(m_Chunks, &DurationEvent);
}

int CDurationChunkListManager::GetBottomPitchEx() const {
    return BottomOf(m_Chunks, &DurationEvent);
}

// ---- Notes

int CNoteChunkListManager::GetFromList(const std::list<CChunk*>& chunks) {
    return TakeOfKind(m_Notes, chunks, &HasTagOf<CNoteChunk>);
}

// A note finds its bar through its stem, so a note without a stem is dropped here.
int CNoteChunkListManager::RemoveIfNotInStaff(const CStaff* staff) {
    return KeepIf(m_Notes, [staff](const CNoteChunk* note) {
        return note->GetStem() && ChunkInStaff(note->GetStem()->GetParentMeasure(), staff);
    });
}

int CNoteChunkListManager::RemoveIfNotInVe(const CVerticalEventChunk* ve) {
    return KeepIf(
        m_Notes, [ve](const CNoteChunk* note) { return note->GetStem() && note->GetStem()->GetVerticalEvent() == ve; });
}

void CNoteChunkListManager::SortChunks() {
    auto key = [](const CNoteChunk* note) {
        const auto [bar, time] = EventOrderKey(note->GetStem() ? note->GetStem()->GetVerticalEvent() : nullptr);
        // Pitch as the third key orders the notes of one event from low to high: 67, 60, 64 become
        // 60, 64, 67. Notes without a stem come first, ordered by pitch alone.
        return std::make_tuple(bar, time, note->GetPitch());
    };
    m_Notes.sort([&key](const CNoteChunk* a, const CNoteChunk* b) { return key(a) < key(b); });
}

void CNoteChunkListManager::FindMinMaxPitchs(int& lowest, int& highest) const {
    // The two start crossed over, so an empty list can be recognised by lowest being greater than
    // highest. Pitches 60, 64, 67 give 60 and 67.
    lowest = INT_MAX;
    highest = 0;
    for (const CNoteChunk* note : m_Notes) {
        lowest = std::min(lowest, note->GetPitch());
        highest = std::max(highest, note->GetPitch());
    }
}

// ---- Stems

int CStemListManager::GetFromList(const std::list<CChunk*>& chunks) {
    return TakeOfKind(m_Stems, chunks, &HasTagOf<CStemChunk>);
}

int CStemListManager::RemoveIfNotInStaff(const CStaff* staff) {
    return KeepIf(m_Stems, [staff](const CStemChunk* s) { return ChunkInStaff(s->GetParentMeasure(), staff); });
}

void CStemListManager::SortChunks() {
    SortByEvent(m_Stems, &StemEvent);
}

int CStemListManager::GetTopPitchEx() const {
    return TopOf(m_Stems, &StemEvent);
}

int CStemListManager::GetBottomPitchEx() const {
    return BottomOf(m_Stems, &StemEvent);
}

// ---- Vertical events

int CVeListManager::GetFromList(const std::list<CChunk*>& chunks) {
    return TakeOfKind(m_Ves, chunks, &HasTagOf<CVerticalEventChunk>);
}

int CVeListManager::RemoveIfNotInStaff(const CStaff* staff) {
    return KeepIf(m_Ves,
                  [staff](const CVerticalEventChunk* ve) { return ChunkInStaff(ve->GetParentMeasure(), staff); });
}

void CVeListManager::SortChunks() {
    SortByEvent(m_Ves, &SelfEvent);
}

int CVeListManager::GetTopPitchEx() const {
    return TopOf(m_Ves, &SelfEvent);
}

int CVeListManager::GetBottomPitchEx() const {
    return BottomOf(m_Ves, &SelfEvent);
}

} // namespace nv
