// Edits that reach every symbol of a measure, insertion of notes and rests at a fraction of the bar, and the
// pitch queries of the note tools. The measure only chooses the symbols and hands on the values; each symbol
// changes itself through its own undoable operation.
#include "Source/Score/Measure.h"

#include "Source/IO/ENFRecordTags.h"
#include "Source/Operations/MeasureAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/ExpressionChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <unordered_set>
#include <utility>
#include <vector>

namespace nv {

namespace {

// The vertical events of the measure in list order, taken before any change so that an edit that moves or
// removes symbols cannot disturb the walk.
std::vector<CVerticalEventChunk*> VerticalEventsOf(const CMeasure& measure) {
    std::vector<CVerticalEventChunk*> events;
    for (CMeasureChunk* chunk : measure.GetChunks())
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            events.push_back(static_cast<CVerticalEventChunk*>(chunk));
    return events;
}

bool HasNotes(const CVerticalEventChunk* event) {
    return event->GetNumberNotes() > 0;
}

bool Matches(const CMeasureChunk* chunk, unsigned tag, bool selectedOnly) {
    return chunk->GetTag() == tag && (!selectedOnly || chunk->IsSelected());
}

// The first note at or after the slot `from` of event, and then of the events after it, that find answers.
template <class Find>
CNoteChunk* FindInFollowingStems(const CMeasure& measure, const CVerticalEventChunk* event, int from, Find find) {
    bool started = false;
    for (const CVerticalEventChunk* current : VerticalEventsOf(measure)) {
        if (current == event)
            started = true;
        if (!started)
            continue;
        for (int slot = current == event ? from : 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
            const CDurationChunk* chunk = current->GetStem(slot);
            if (!chunk || chunk->GetTag() != CStemChunk::kTag)
                continue;
            if (CNoteChunk* found = find(static_cast<const CStemChunk*>(chunk)))
                return found;
        }
    }
    return nullptr;
}

// Where the search after note starts: its event and the slot after its stem's; null event when the note is not
// in a vertical event of measure.
const CVerticalEventChunk* StartAfter(const CMeasure& measure, const CNoteChunk* note, int& from) {
    const CStemChunk* stem = note ? note->GetStem() : nullptr;
    const CVerticalEventChunk* event = stem ? stem->GetVerticalEvent() : nullptr;
    if (!event || event->GetParentMeasure() != &measure)
        return nullptr;
    const int slot = event->FindStem(stem);
    if (slot < 0)
        return nullptr;
    from = slot + 1;
    return event;
}

// The bar index of the measure that holds a tie's first (or last) piece; -1 when it has none.
int TieEndIndex(const CMeasureChunk* chunk, bool last) {
    const CLongChunkData* tie = static_cast<const CLongChunk*>(chunk)->GetData();
    const CLongChunk* piece =
        tie ? (last ? tie->GetLastMeasureAssociation() : tie->GetFirstMeasureAssociation()) : nullptr;
    const CMeasure* measure = piece ? piece->GetParentMeasure() : nullptr;
    return measure ? measure->GetInternalNumber() : -1;
}

// The onset that a fraction of the bar stands for; false for a fraction outside [0, 1), which names no place in
// the bar.
bool TimeForFraction(const CMeasure& measure, double x, int& time) {
    if (!(x >= 0.0 && x < 1.0))
        return false;
    time = static_cast<int>(std::ceil(static_cast<double>(measure.GetTimeWidth()) * x));
    return true;
}

} // namespace

bool CMeasure::NormalizeVelocity(CScoreOperator* op, double x) {
    if (!(x > 0.0 && x < 1.0))
        return false;
    const std::vector<CVerticalEventChunk*> events = VerticalEventsOf(*this);
    int hi = 0;
    int lo = 127;
    for (const CVerticalEventChunk* event : events) {
        // An event of rests alone answers 0, which would drag the range down to silence.
        if (!HasNotes(event))
            continue;
        const int v = event->GetVelocity();
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    if (lo >= hi)
        return false;
    const int mean = (hi + lo) / 2;
    bool changed = false;
    for (CVerticalEventChunk* event : events) {
        if (!HasNotes(event))
            continue;
        const int v = event->GetVelocity();
        const int target = std::clamp(v + static_cast<int>((mean - v) * x + 0.5), 0, 127);
        if (target != v) {
            event->SetVelocity(op, target);
            changed = true;
        }
    }
    return changed;
}

bool CMeasure::ClearVelocity(CScoreOperator* op) {
    bool changed = false;
    for (CVerticalEventChunk* event : VerticalEventsOf(*this)) {
        if (!HasNotes(event) || event->GetBaseVelocity() == CNoteBaseChunk::kDefaultVelocity)
            continue;
        event->SetBaseVelocity(op, CNoteBaseChunk::kDefaultVelocity);
        changed = true;
    }
    return changed;
}

void CMeasure::ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests) {
    for (CVerticalEventChunk* event : VerticalEventsOf(*this)) {
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
            CDurationChunk* chunk = event->GetStem(slot);
            if (!chunk)
                continue;
            if ((stems && chunk->GetTag() == CStemChunk::kTag) || (rests && chunk->GetTag() == CRestChunk::kTag))
                chunk->SetProperty(op, param, value);
        }
    }
}

void CMeasure::InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above) {
    for (CVerticalEventChunk* event : VerticalEventsOf(*this))
        if (event->HasSelected(0))
            event->InsertArticulationToSelectedStems(op, type, above);
}

void CMeasure::SetPitchexForChunks(CScoreOperator* op, unsigned tag, bool selectedOnly, int pitchEx) {
    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    for (CMeasureChunk* chunk : chunks)
        if (Matches(chunk, tag, selectedOnly))
            chunk->SetPitchEx(op, pitchEx);
}

int CMeasure::GetMinPitchexForChunks(unsigned tag, bool selectedOnly) const {
    int lowest = INT_MAX;
    for (const CMeasureChunk* chunk : m_Chunks)
        if (Matches(chunk, tag, selectedOnly))
            lowest = std::min(lowest, chunk->GetPitchEx());
    return lowest;
}

CRestChunk* CMeasure::InsertRestAtPercentPos(CScoreOperator* op, double x, int flags, int slot) {
    int time = 0;
    if (!op || !TimeForFraction(*this, x, time))
        return nullptr;
    ENF_DURATION duration = ENF_DURATION_QUARTER;
    int dots = 0;
    CDurationChunk::NoteValueFromToolFlags(flags, duration, dots);
    // Slots 0..3 name one; anything else lets the event take its first free slot.
    const int wanted = slot >= 0 && slot < CVerticalEventChunk::kNumSlots ? slot : -1;
    CVerticalEventChunk* event = FindVEforTime(time, false);
    if (event && wanted >= 0 && event->GetStem(wanted))
        return nullptr;
    if (!event) {
        event = CVerticalEventChunk::Create(op, this, static_cast<int>(x * 32768));
        if (!event)
            return nullptr;
        event->SetTimePos(time);
    }
    CRestChunk* rest = CRestChunk::Create(op, event, wanted, duration);
    if (rest)
        rest->ChangeDots(op, dots, false);
    return rest;
}

CRestChunk* CMeasure::InsertWholeMeasureRest(CScoreOperator* op) {
    return InsertRestAtPercentPos(op, 0.5, 0x200, 0);
}

void CMeasure::SetRecogRect(CScoreOperator* op, const CRecogRect& rect) {
    RecordOrApply<COpMeasureRecogRect>(op, this, rect);
}

bool CMeasure::IsLyricLineEmpty(int line) const {
    for (const CVerticalEventChunk* event : VerticalEventsOf(*this))
        if (!event->GetLyric(line).IsEmpty())
            return false;
    return true;
}

CRestChunk* CMeasure::GetFullRest() const {
    const std::vector<CVerticalEventChunk*> events = VerticalEventsOf(*this);
    if (events.size() != 1 || events.front()->GetVoicesCount(false) != 1)
        return nullptr;
    const CVerticalEventChunk* event = events.front();
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
        CDurationChunk* chunk = event->GetStem(slot);
        if (!chunk)
            continue;
        if (chunk->GetTag() == CRestChunk::kTag && chunk->GetDuration() == ENF_DURATION_WHOLE)
            return static_cast<CRestChunk*>(chunk);
        return nullptr;
    }
    return nullptr;
}

void CMeasure::GetAllMIDIPitches(char* present) const {
    if (!present)
        return;
    for (const CVerticalEventChunk* event : VerticalEventsOf(*this)) {
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
            const CDurationChunk* chunk = event->GetStem(slot);
            if (!chunk)
                continue;
            for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note)) {
                const int pitch = note->GetMidiPitch(false);
                if (pitch >= 0 && pitch < 128)
                    present[pitch] = 1;
            }
        }
    }
}

CNoteChunk* CMeasure::GetNextNoteChunkOnPitch(const CNoteChunk* note, int pitch) const {
    int from = 0;
    const CVerticalEventChunk* event = StartAfter(*this, note, from);
    if (!event)
        return nullptr;
    return FindInFollowingStems(*this, event, from, [pitch](const CStemChunk* stem) { return stem->FindNote(pitch); });
}

CNoteChunk* CMeasure::GetNextNoteChunkOnMusicPitch(const CNoteChunk* note, int musicPitch) const {
    int from = 0;
    const CVerticalEventChunk* event = StartAfter(*this, note, from);
    if (!event)
        return nullptr;
    return FindInFollowingStems(
        *this, event, from, [musicPitch](const CStemChunk* stem) { return stem->FindNoteWithMusicPitch(musicPitch); });
}

CMeasure* CMeasure::GetPrevTiedMeasure() const {
    const int own = GetInternalNumber();
    int first = own;
    for (const CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetTag() == CTieChunk::kTag) {
            const int index = TieEndIndex(chunk, false);
            if (index >= 0)
                first = std::min(first, index);
        }
    // Only a bar before this one leads back, which also keeps the walk of GetTiedRegion finite.
    return m_pStaff && first < own ? m_pStaff->GetMeasureRef(first) : nullptr;
}

CMeasure* CMeasure::GetNextTiedMeasure() const {
    const int own = GetInternalNumber();
    int last = own;
    for (const CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetTag() == CTieChunk::kTag)
            last = std::max(last, TieEndIndex(chunk, true));
    return m_pStaff && last > own ? m_pStaff->GetMeasureRef(last) : nullptr;
}

void CMeasure::GetTiedRegion(CMeasure*& first, CMeasure*& last) {
    first = this;
    last = this;
    // Each step moves to another bar of the row; a row that lists one measure twice could send the walk round
    // in a circle, so no walk takes more steps than the row has bars.
    const int steps = m_pStaff ? m_pStaff->GetNumOfMeasures() : 0;
    for (int i = 0; i < steps; ++i) {
        CMeasure* previous = first->GetPrevTiedMeasure();
        if (!previous)
            break;
        first = previous;
    }
    for (int i = 0; i < steps; ++i) {
        CMeasure* next = last->GetNextTiedMeasure();
        if (!next)
            break;
        last = next;
    }
}

// --- selection deletion and mass edits of the vertical events ---

namespace {

// The symbols of the measure with their ids, taken before a walk that removes symbols: a symbol counts as still
// there only when the measure holds it under its id, and is never touched otherwise.
std::vector<std::pair<CMeasureChunk*, unsigned>> SnapshotOf(const CMeasure& measure) {
    std::vector<std::pair<CMeasureChunk*, unsigned>> chunks;
    for (CMeasureChunk* chunk : measure.GetChunks())
        chunks.emplace_back(chunk, chunk->GetID());
    return chunks;
}

bool StillHolds(const CMeasure& measure, const CMeasureChunk* chunk, unsigned id) {
    return measure.FindChunkByID(id) == chunk;
}

// Kinds that a removal of another symbol never takes along: the walk over incomplete symbols resumes after the
// last one of them that it kept.
bool IsResumePoint(unsigned tag) {
    static constexpr unsigned kKinds[] = {
        CBreathChunk::kTag, CClefChunk::kTag, CExpressionChunk::kTag,   kGuitarChordTag, kTempoMarkTag,
        kTempoSymbolTag,    kTextTag,         CVerticalEventChunk::kTag};
    return std::find(std::begin(kKinds), std::end(kKinds), tag) != std::end(kKinds);
}

} // namespace

void CMeasure::DeleteSelectedArticulations(CScoreOperator* op) {
    for (CVerticalEventChunk* event : VerticalEventsOf(*this))
        if (event->HasSelected(0))
            event->DeleteSelectedArticulations(op);
}

void CMeasure::MassSetNoteheads(CScoreOperator* op, const CNoteChunk* like, NoteHeadType head) {
    for (CVerticalEventChunk* event : VerticalEventsOf(*this))
        event->MassSetNoteheads(op, like, head);
}

void CMeasure::SetNoteheadsInSelected(CScoreOperator* op, NoteHeadType head) {
    for (CVerticalEventChunk* event : VerticalEventsOf(*this))
        event->SetNoteheadsInSelected(op, head);
}

void CMeasure::MassPitchChange(CScoreOperator* op, int steps, int staffDelta) {
    for (CVerticalEventChunk* event : VerticalEventsOf(*this))
        event->MassPitchChange(op, steps, staffDelta);
}

void CMeasure::DeleteSelected(CScoreOperator* op) {
    if (IsMeasureSelected()) {
        RemoveChunksAndHide(op, true);
        return;
    }
    if (CTimeSignatureChunk* timeSignature = m_pSystem ? m_pSystem->GetTimeSignature() : nullptr)
        if (timeSignature->IsSelected())
            timeSignature->Remove(op, nullptr);
    for (auto [chunk, id] : SnapshotOf(*this)) {
        if (!StillHolds(*this, chunk, id))
            continue;
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            static_cast<CVerticalEventChunk*>(chunk)->DeleteSelected(op);
        else if (chunk->IsSelected())
            chunk->Remove(op, nullptr);
    }
}

void CMeasure::RemoveChunksAndHide(CScoreOperator* op, bool hide) {
    // A symbol whose removal is refused stays in the list; it is passed over instead of being asked again, which
    // would never end.
    std::unordered_set<const CMeasureChunk*> refused;
    // From the last symbol to the first: undo re-creates them in the opposite order, and a symbol re-created at
    // the position of others goes after them, so only this order gives back symbols that share a position in
    // their own order.
    for (;;) {
        auto next = std::find_if(m_Chunks.rbegin(), m_Chunks.rend(),
                                 [&refused](const CMeasureChunk* c) { return refused.count(c) == 0; });
        if (next == m_Chunks.rend())
            break;
        CMeasureChunk* chunk = *next;
        const unsigned id = chunk->GetID();
        chunk->Remove(op, nullptr);
        if (StillHolds(*this, chunk, id))
            refused.insert(chunk);
    }
    if (IsRepeatLastMeasure()) {
        RecordOrApply<COpMeasureMakeRepeatLast>(op, this, false);
    }
    if (hide)
        Show(op, false);
}

void CMeasure::RemoveIncompleteSymbols(CScoreOperator* op) {
    std::unordered_set<const CMeasureChunk*> refused;
    const CMeasureChunk* resumePoint = nullptr;
    unsigned resumeId = 0;
    // After a removal, which may take other symbols along, the walk starts again after the last kept resume
    // point, or from the start.
    auto resume = [&]() {
        if (resumePoint && StillHolds(*this, resumePoint, resumeId))
            return std::next(std::find(m_Chunks.begin(), m_Chunks.end(), resumePoint));
        resumePoint = nullptr;
        return m_Chunks.begin();
    };
    auto it = m_Chunks.begin();
    while (it != m_Chunks.end()) {
        CMeasureChunk* chunk = *it;
        const unsigned id = chunk->GetID();
        if (refused.count(chunk)) {
            ++it;
            continue;
        }
        if (chunk->GetTag() == CVerticalEventChunk::kTag) {
            static_cast<CVerticalEventChunk*>(chunk)->RemoveIncompleteSymbols(op);
            if (!StillHolds(*this, chunk, id)) {
                it = resume();
                continue;
            }
        }
        if (!chunk->IsComplete()) {
            chunk->Remove(op, nullptr);
            // A symbol that refuses its removal is passed over from now on.
            if (StillHolds(*this, chunk, id))
                refused.insert(chunk);
            it = resume();
            continue;
        }
        if (IsResumePoint(chunk->GetTag())) {
            resumePoint = chunk;
            resumeId = id;
        }
        ++it;
    }
}

void CMeasure::InsertLyricLine(CScoreOperator* op, int line) {
    for (CVerticalEventChunk* event : VerticalEventsOf(*this))
        event->InsertLyricLine(op, line);
}

void CMeasure::RemoveLyricLine(CScoreOperator* op, int line) {
    for (CVerticalEventChunk* event : VerticalEventsOf(*this))
        event->RemoveLyricLine(op, line);
}

} // namespace nv
