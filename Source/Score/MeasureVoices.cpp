// Voice-wide queries and edits of a measure: which of the four slots its vertical events use, the chunks of one
// voice before and after a given one, renumbering the voices, and the voice edits of the selected chunks.
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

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

void CMeasure::RecalculateAllVEs() {
    for (CVerticalEventChunk* ve : VerticalEvents(*this))
        ve->ManageStemPositions();
}

int CMeasure::GetPitchForMusicNote(int logicalPos, int letter, int octave) const {
    const CClefChunk* clef = GetClefForPos(logicalPos);
    if (!clef)
        clef = GetBeginingClef();
    if (!clef)
        return 0;
    return staffpitch::kThisStaff | (clef->GetStaffPitchForLetterPitch(letter, octave) & 0xFFFF);
}

void CMeasure::AutoStemDirs(CScoreOperator* op) {
    for (const CVerticalEventChunk* ve : VerticalEvents(*this))
        for (int s : {1, 3})
            if (CDurationChunk* chunk = ve->GetStem(s); chunk && chunk->GetTag() == CStemChunk::kTag)
                chunk->Flip(op, false);
}

namespace {

bool BeginsWithTabulatureClef(const CMeasure& measure) {
    const CClefChunk* clef = measure.GetBeginingClef();
    return clef && clef->GetClefType() == ctTabulature;
}

// This measure's share of the renumbering: the main events in list order, then the grace events from the end
// (they follow the events they lead to).
void ReorderEventsOf(CMeasure& measure, CScoreOperator* op, bool graceOnly) {
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(measure);
    if (!graceOnly)
        for (CVerticalEventChunk* ve : events)
            if (ve->GetGraceType() == GRACE_NONE)
                ve->ReorderVoices(op, true);
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if ((*it)->GetGraceType() != GRACE_NONE)
            (*it)->ReorderVoices(op, true);
}

bool TakesPart(CVerticalEventChunk* ve) {
    return ve && ve->HasSelected(0);
}

// Whether the event is still one of the measure's: edits may have removed it.
bool Holds(const CMeasure& measure, const CVerticalEventChunk* ve) {
    const std::list<CMeasureChunk*>& chunks = measure.GetChunks();
    return std::find(chunks.begin(), chunks.end(), ve) != chunks.end();
}

} // namespace

void CMeasure::ReorderVoices(CScoreOperator* op, bool graceOnly, bool thisOnly) {
    if (BeginsWithTabulatureClef(*this))
        return;
    ReorderEventsOf(*this, op, graceOnly);
    if (graceOnly || thisOnly) {
        RecomputeTimes(this);
        return;
    }
    // The renumbering runs on through the rest of the row; each measure after this one then lets the grace
    // events of the measure before it follow, and the bars work out their times, from the last measure back.
    // A loop in place of the chain of calls keeps a long row from running deep.
    std::vector<CMeasure*> row{this};
    for (CMeasure* next = GetNextMeasure(); next && !BeginsWithTabulatureClef(*next); next = next->GetNextMeasure()) {
        ReorderEventsOf(*next, op, false);
        row.push_back(next);
    }
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
        if (CMeasure* prev = (*it)->GetPrevMeasure())
            prev->ReorderVoices(op, true, false);
        RecomputeTimes(*it);
    }
}

void CMeasure::AutoVoices(CScoreOperator* op) {
    ReorderVoices(op, false, true);
}

void CMeasure::AutoJoinVoices(CScoreOperator* op, int* out) {
    int ignored[CVerticalEventChunk::kNumSlots] = {};
    for (CVerticalEventChunk* ve : VerticalEvents(*this))
        ve->AutoJoinVoices(op, out ? out : ignored);
}

void CMeasure::SwapStems(CScoreOperator* op) {
    for (CVerticalEventChunk* ve : VerticalEvents(*this))
        if (TakesPart(ve))
            ve->SwapStems(op);
}

void CMeasure::HalfBeamDirection(CScoreOperator* op) {
    for (CVerticalEventChunk* ve : VerticalEvents(*this))
        if (TakesPart(ve))
            ve->HalfBeamDirection(op);
}

void CMeasure::VerticalAlignment_join(CScoreOperator* op) {
    for (CVerticalEventChunk* event = static_cast<CVerticalEventChunk*>(GetFirstChunk(CVerticalEventChunk::kTag));
         event; event = static_cast<CVerticalEventChunk*>(GetNextChunk(event, CVerticalEventChunk::kTag))) {
        while (TakesPart(event) && event->GetVoicesCount(false) <= 3) {
            auto* next = static_cast<CVerticalEventChunk*>(GetNextChunk(event, CVerticalEventChunk::kTag));
            if (!TakesPart(next))
                break;
            next->MoveSelectedTo(op, event);
            if (next->GetVoicesCount(false) == 0 && !next->Remove(op, nullptr))
                break;
        }
    }
}

void CMeasure::VerticalAlignment_split(CScoreOperator* op) {
    for (CVerticalEventChunk* ve : VerticalEvents(*this)) {
        if (!Holds(*this, ve) || !TakesPart(ve) || ve->GetVoicesCount(false) <= 1)
            continue;
        ve->UnconnectSelected(op);
        if (ve->GetVoicesCount(false) == 0)
            ve->Remove(op, nullptr);
    }
}

void CMeasure::RemoveVoice(CScoreOperator* op, int v) {
    if (!IsSlot(v))
        return;
    for (CVerticalEventChunk* ve : VerticalEvents(*this)) {
        if (!Holds(*this, ve))
            continue;
        if (CDurationChunk* chunk = ve->GetStem(v))
            chunk->Remove(op, nullptr);
        if (ve->GetVoicesCount(false) == 0)
            ve->Remove(op, nullptr);
    }
}

void CMeasure::SetupLogicalPositions(CScoreOperator* op, CMeasure* reference) {
    if (!reference)
        return;
    // Every place is worked out before anything moves: a move re-sorts this measure, and reference may be this
    // measure itself.
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(*this);
    std::vector<int> places;
    places.reserve(events.size());
    for (const CVerticalEventChunk* ve : events)
        places.push_back(reference->GetLogPosForTimePos(ve->GetTimePos()));
    for (size_t i = 0; i < events.size(); ++i)
        events[i]->MoveTo(op, places[i]);
}

} // namespace nv
