/*
 * Passes a span's note links on to the notes' own tie and glissando accessors, moves the two note
 * ids between record and member list, and keeps a span on its notes' staff. On load the ids enter
 * the list first; each note offered later is matched against them by id. No state is held here:
 * links live in the notes and the span.
 */
#include "Source/Score/NotePairSpan.h"

#include "Source/IO/ENFNumbers.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SpanStaffAtoms.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"

#include <cstdint>

namespace nv {

// --- the notes' links ---

CTieChunkData* CNotePairLinks<CTieChunkData>::Get(const CNoteChunk* note, bool incoming) {
    // GetTie is asked for 0 as the incoming side and 1 as the outgoing one, the reverse of the
    // flag's own value, while SetTie takes the flag itself.
    return note->GetTie(incoming ? 0 : 1);
}

void CNotePairLinks<CTieChunkData>::Set(CNoteChunk* note, CTieChunkData* tie, bool incoming) {
    note->SetTie(tie, incoming);
}

CGlissChunkData* CNotePairLinks<CGlissChunkData>::Get(const CNoteChunk* note, bool incoming) {
    return note->GetGlissando(incoming);
}

void CNotePairLinks<CGlissChunkData>::Set(CNoteChunk* note, CGlissChunkData* gliss, bool incoming) {
    note->SetGlissando(gliss, incoming);
}

// --- the shared part ---

namespace notepair {

namespace {

constexpr size_t kNoteCount = 2;

CMeasure* NotePairMeasureOf(const CNoteChunk* note) {
    const CStemChunk* stem = note ? note->GetStem() : nullptr;
    return stem ? stem->GetParentMeasure() : nullptr;
}

bool HasNotePlaces(const CScoreObject::IDLists& lists) {
    // The size test must come first: indexing the member list of a shorter set would be out of
    // range.
    return lists.size() == CLongChunkData::llCount && lists[CLongChunkData::llMembers].size() == kNoteCount;
}

} // namespace

bool IsNote(const CScoreObject* object) {
    return object && object->GetTag() == CNoteChunk::kTag;
}

CNoteChunk* AsNote(CScoreObject* object) {
    return IsNote(object) ? dynamic_cast<CNoteChunk*>(object) : nullptr;
}

void LoadNoteIDs(CENFLoader& loader, CScoreObject::IDLists& lists) {
    // Both numbers are read even when the lists have the wrong shape, so the loader still moves
    // past them.
    const uint32_t start = ReadNumber(loader, 4);
    const uint32_t end = ReadNumber(loader, 4);
    if (lists.size() == CLongChunkData::llCount)
        lists[CLongChunkData::llMembers] = {start, end};
}

void SaveNoteIDs(CENFSaver& saver, const CNoteChunk* start, const CNoteChunk* end) {
    WriteNumber(saver, start ? start->GetID() : 0, 4);
    WriteNumber(saver, end ? end->GetID() : 0, 4);
}

int NamedPlace(const CScoreObject::IDLists& lists, unsigned id) {
    if (!HasNotePlaces(lists))
        return -1;
    for (size_t place = 0; place < kNoteCount; ++place) {
        if (lists[CLongChunkData::llMembers][place] == id)
            return static_cast<int>(place);
    }
    return -1;
}

void CorrectStaffAttachment(CLongChunkData& span, const CNoteChunk* start, const CNoteChunk* end, CScoreOperator* op) {
    const CMeasure* startMeasure = NotePairMeasureOf(start);
    const CMeasure* endMeasure = NotePairMeasureOf(end);
    // A note without a stem or measure gives no staff to compare, so the span stays unchanged.
    if (!startMeasure || !endMeasure)
        return;
    CStaff* staff = startMeasure->GetStaff();
    // Two null staffs count as equal here; the null test below then leaves the span where it is.
    if (staff != endMeasure->GetStaff()) {
        span.Remove(op, nullptr);
        return;
    }
    // Both notes went to another row together: the span follows them there.
    if (staff && staff != span.GetStaff())
        RecordOrApply<COpLongChunkChangeStaff>(op, &span, staff);
}

} // namespace notepair

} // namespace nv
