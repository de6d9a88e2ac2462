// A measure's part in copying by voice and in pasting a measure of the clipboard's copy into a target measure.
#include "Source/Operations/MeasureAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/ClipboardData.h"

#include <vector>

namespace nv {

namespace {

// The ends of the spanning symbols that copying by voice selects by kinds bit 1 or 2, and by bit 1 alone.
bool IsVoiceSpanEnd(unsigned tag) {
    static const unsigned kTags[] = {MakeTag("al8["), MakeTag("al8]"), MakeTag("cre["), MakeTag("cre]"),
                                     MakeTag("dyn["), MakeTag("dyn]"), MakeTag("slu["), MakeTag("slu]")};
    for (unsigned t : kTags)
        if (t == tag)
            return true;
    return false;
}

bool IsTupletEnd(unsigned tag) {
    return tag == MakeTag("tup[") || tag == MakeTag("tup]");
}

// The first clef of the measure or of a following measure of its row; null when none.
CClefChunk* FirstClefFrom(CMeasure* measure) {
    for (CMeasure* m = measure; m; m = m->GetNextMeasure())
        if (CMeasureChunk* clef = m->GetFirstChunk(CClefChunk::kTag))
            return static_cast<CClefChunk*>(clef);
    return nullptr;
}

// Whether the measure or an earlier one of its row has a key signature.
bool KeySignatureUpTo(CMeasure* measure) {
    for (CMeasure* m = measure; m; m = m->GetPrevMeasure())
        if (m->GetKeySignature())
            return true;
    return false;
}

// The key signature of the first measure from measure on (itself included) that has one.
CKeySignatureChunk* KeySignatureFrom(CMeasure* measure) {
    for (CMeasure* m = measure; m; m = m->GetNextMeasure())
        if (m->GetKeySignature())
            return m->GetKeySignature();
    return nullptr;
}

} // namespace

void CMeasure::ToCopyVoice(int voice, bool clearOthers) {
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() == CClefChunk::kTag)
            chunk->ToCopy(true);
        else if (chunk->GetTag() == CVerticalEventChunk::kTag)
            static_cast<CVerticalEventChunk*>(chunk)->ToCopyVoice(voice, clearOthers);
    }
    if (m_pKeySignature)
        m_pKeySignature->ToCopy(true);
}

void CMeasure::ToCopyVoices(const int* voices, int count, bool clearOthers, unsigned char kinds) {
    for (CMeasureChunk* chunk : m_Chunks) {
        const unsigned tag = chunk->GetTag();
        if (IsVoiceSpanEnd(tag) || IsTupletEnd(tag)) {
            const bool chosen = IsTupletEnd(tag) ? (kinds & 2) != 0 : (kinds & 6) != 0;
            if (chosen)
                static_cast<CLongChunkEnd*>(chunk)->ToCopyVoices(voices, count, clearOthers);
        } else if (tag == CVerticalEventChunk::kTag) {
            if (kinds & 1)
                static_cast<CVerticalEventChunk*>(chunk)->ToCopyVoices(voices, count, clearOthers);
        } else {
            chunk->ToCopy(true);
        }
    }
    if (m_pKeySignature)
        m_pKeySignature->ToCopy(true);
}

void CMeasure::ToCopyVoices(const int* voices, int count, bool clearOthers, bool eventsOnly) {
    ToCopyVoices(voices, count, clearOthers, static_cast<unsigned char>(eventsOnly ? 1 : 7));
}

void CMeasure::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* data,
                               int offset) {
    while (target && offset >= kFullWidth) {
        target = target->GetNextMeasure();
        offset -= kFullWidth;
    }
    if (!target || !op)
        return;
    if (map && m_pStaff && !map->contains(m_pStaff->GetID()) && target->GetStaff())
        map->insert(m_pStaff->GetID(), target->GetStaff());

    if (target->IsVisible() != m_bVisible)
        target->Show(op, m_bVisible);
    if (offset == 0 && target->IsRepeatLastMeasure() != m_bRepeatLast)
        op->ExecuteAtom(new COpMeasureMakeRepeatLast(target, m_bRepeatLast));

    // The copy's list does not change while its chunks paste themselves, but a copy of it keeps that certain.
    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    for (CMeasureChunk* chunk : chunks)
        chunk->PasteCopyOfSelf(target, op, map, data, offset);

    if (!data || data->m_bFullCopy || (data->m_bInsert && data->m_bWholeBars)) {
        PasteKeySignature(target, op, map, data, offset);
        MoveFirstClefToStart(target, op);
        target->SetFavouriteDistances(op, m_nDistanceAbove, m_nDistanceBelow, m_nLineDistance);
        if (target->GetFavouriteMeasureParam(mpPedalPosition) != static_cast<int>(m_nPedalPosition))
            target->SetFavouriteMeasureParam(op, mpPedalPosition, static_cast<int>(m_nPedalPosition));
    }
    // The pasted measure puts its own voices in order and the next measure lets its grace events follow; the
    // measures after that keep their content, so their order stands, and walking the rest of the row for every
    // pasted measure made a paste cost as much as the row is long.
    target->ReorderVoices(op, false, true);
    if (CMeasure* next = target->GetNextMeasure())
        next->ReorderVoices(op, true, false);

    if (map) {
        map->insertMeasure(GetID(), 0, target);
        if (offset > 0 && target->GetNextMeasure())
            map->insertMeasure(GetID(), kFullWidth - offset, target->GetNextMeasure());
    }
}

void CMeasure::PasteKeySignature(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* data,
                                 int offset) {
    if (m_pKeySignature && m_pKeySignature->GetFirstMeasure() == this) {
        m_pKeySignature->PasteCopyOfSelf(target, op, map, data, offset);
        return;
    }
    // A row must start in a key: the first key signature after the target is brought forward to it.
    if (KeySignatureUpTo(target))
        return;
    if (CKeySignatureChunk* later = KeySignatureFrom(target))
        later->PasteCopyOfSelf(target, op, map, data, offset);
}

void CMeasure::MoveFirstClefToStart(CMeasure* target, CScoreOperator* op) {
    // Only the row's first measure needs a clef of its own; elsewhere the clef in force carries on.
    if (target->GetPrevMeasure() || target->GetFirstChunk(CClefChunk::kTag))
        return;
    CClefChunk* found = FirstClefFrom(target);
    if (!found)
        return;
    const unsigned id = op->GetNewID();
    CClefChunk* moved = CClefChunk::InsertClef(op, target, 0, id);
    if (!moved)
        return;
    moved->SetClefType(op, found->GetClefType());
    found->Remove(op, nullptr);
}

} // namespace nv
