// Voice-wide queries of a measure: which of the four slots its vertical events use, and the chunks of one
// voice before and after a given one.
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

const unsigned kStemTag = MakeTag("stem");

bool IsSlot(int v) {
    return v >= 0 && v < CVerticalEventChunk::kNumSlots;
}

std::vector<CVerticalEventChunk*> VerticalEvents(const CMeasure& measure) {
    std::vector<CVerticalEventChunk*> events;
    for (CMeasureChunk* chunk : measure.GetChunks())
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            events.push_back(static_cast<CVerticalEventChunk*>(chunk));
    return events;
}

// Where the chunk's vertical event stands among the events; events.size() when it is not one of them.
size_t IndexOfEvent(const std::vector<CVerticalEventChunk*>& events, const CDurationChunk* chunk) {
    const CVerticalEventChunk* ve = chunk ? chunk->GetVerticalEvent() : nullptr;
    return static_cast<size_t>(std::find(events.begin(), events.end(), ve) - events.begin());
}

} // namespace

bool CMeasure::ContainsVoice(int v) const {
    if (!IsSlot(v))
        return false;
    for (const CVerticalEventChunk* ve : VerticalEvents(*this))
        if (ve->GetStem(v))
            return true;
    return false;
}

void CMeasure::GetVoices(int out[4]) const {
    std::fill(out, out + CVerticalEventChunk::kNumSlots, 0);
    for (const CVerticalEventChunk* ve : VerticalEvents(*this))
        for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s)
            if (ve->GetStem(s))
                out[s] = 1;
}

int CMeasure::GetVoicesCount() const {
    int voices[CVerticalEventChunk::kNumSlots];
    GetVoices(voices);
    return static_cast<int>(std::count(std::begin(voices), std::end(voices), 1));
}

CDurationChunk* CMeasure::GetNextStem(CDurationChunk* c) const {
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(*this);
    if (events.empty())
        return nullptr;
    size_t index = 0;
    if (c) {
        index = IndexOfEvent(events, c);
        if (index == events.size())
            return nullptr;
    }
    if (CDurationChunk* next = events[index]->GetNextStem(c))
        return next;
    // Only the one event after it is tried.
    return index + 1 < events.size() ? events[index + 1]->GetNextStem(nullptr) : nullptr;
}

CDurationChunk* CMeasure::FindNextStemInVoice(CDurationChunk* c, int v) const {
    if (!IsSlot(v))
        return nullptr;
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(*this);
    size_t index = 0;
    if (c) {
        index = IndexOfEvent(events, c);
        if (index == events.size())
            return nullptr;
        ++index;
    }
    for (; index < events.size(); ++index)
        if (CDurationChunk* chunk = events[index]->GetStem(v))
            return chunk;
    return nullptr;
}

CDurationChunk* CMeasure::FindPrevStemInVoice(CDurationChunk* c, int v) const {
    if (!IsSlot(v))
        return nullptr;
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(*this);
    size_t index = events.size();
    if (c) {
        index = IndexOfEvent(events, c);
        if (index == events.size())
            return nullptr;
    }
    while (index > 0)
        if (CDurationChunk* chunk = events[--index]->GetStem(v))
            return chunk;
    return nullptr;
}

void CMeasure::FindNeighbours(CDurationChunk* c, int v, CDurationChunk*& prev, CDurationChunk*& next) const {
    prev = nullptr;
    next = nullptr;
    if (!c)
        return;
    prev = FindPrevStemInVoice(c, v);
    next = FindNextStemInVoice(c, v);
}

void CMeasure::AutoStemDirs(CScoreOperator* op) {
    for (const CVerticalEventChunk* ve : VerticalEvents(*this))
        for (int s : {1, 3})
            if (CDurationChunk* chunk = ve->GetStem(s); chunk && chunk->GetTag() == kStemTag)
                chunk->Flip(op, false);
}

} // namespace nv
