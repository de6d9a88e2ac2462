// Vertical events of the clipboard's copy pasting themselves into a target measure, with their stems, rests,
// tablature stems and notes. Each copy is recorded in the paste map under its source's id, so that spanning
// symbols pasted afterwards find their pasted ends.
#include "Source/Operations/ArpeggioAtoms.h"
#include "Source/Operations/LyricAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Score/AccidentalModifiers.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/ClipboardData.h"
#include "Source/UI/Strings/StringIds.h"

#include <cstdlib>

namespace nv {

namespace {

// A pasted chord that carries beams or ties keeps an event of its own: merging would tear them.
bool HoldsBeamOrTie(const CVerticalEventChunk& event) {
    // Looks at each slot and, for an unbeamed chunk, at both tie positions of each of its notes;
    // the first hit ends the search.
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
        const CDurationChunk* chunk = event.GetStem(slot);
        if (!chunk)
            continue;
        if (chunk->IsBeamed())
            return true;
        for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note))
            if (note->GetTie(0) || note->GetTie(1))
                return true;
    }
    return false;
}

// Checks the stem slots only; an arpeggio or lyrics left on the event don't count.
bool HoldsNoChunk(const CVerticalEventChunk& event) {
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
        if (event.GetStem(slot))
            return false;
    return true;
}

// The note-head width of the measure in logical units: of the current layout, else of the stored widths.
int MergeDistance(const CMeasure& measure) {
    // A current width of 0 or less means there is none to use, and the stored width stands in.
    const int current = measure.GetNoteheadWidthInLogicalUnits_Current();
    return current > 0 ? current : measure.GetNoteheadWidthInLogicalUnits_Favourite();
}

} // namespace

void CVerticalEventChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* map,
                                          ClipboardData* data, int offset) {
    if (!measure || !op)
        return;
    // A position beyond the measure's width runs on into the following measures: kFullWidth + 10
    // becomes 10 in the next one, while exactly kFullWidth stays where it is. If the measures run
    // out, nothing is pasted.
    int pos = GetLogicalPos() + offset;
    while (pos > kFullWidth) {
        measure = measure->GetNextMeasure();
        if (!measure)
            return;
        pos -= kFullWidth;
    }
    // Looked up before the copy is created, otherwise the copy itself would be the closest event
    // at that position.
    CVerticalEventChunk* closest = measure->FindClosestVerticalEvent(pos, 0);
    CVerticalEventChunk* copy = Create(op, measure, pos);
    if (!copy)
        return;
    if (map)
        map->insert(GetID(), copy);
    // The grace type is set before the contents are pasted, and it is read back below to decide on
    // merging.
    op->ExecuteAtom(new COpVeGrace(copy, GetGraceType()));

    // Each chunk pastes itself by its own kind, so a stem, a rest or a tablature stem picks its
    // own conversion for the target. Slots are kept: what stood in slot 1 goes to slot 1.
    for (int slot = 0; slot < kNumSlots; ++slot)
        if (CDurationChunk* chunk = GetStem(slot))
            chunk->PasteCopyOfSelfToVerticalEventChunk(copy, slot, op, map, data);
    if (m_pArpeggio)
        m_pArpeggio->PasteCopyOfSelfToVerticalEventChunk(copy, op, map, data);
    for (int line = 0; line < GetNumLyricLines(); ++line) {
        op->BeginOperation(IDS_SET_LYRIC);
        op->ExecuteAtom(new COpVeLyric(copy, line, GetLyric(line)));
        op->FinishOperation();
    }
    CMeasureChunk::PasteCopyOfSelf(measure, op, map, data, offset);

    // The source is asked about beams and ties, since the stem and note methods below copy neither
    // onto the new chunks. Grace and ordinary events never merge with each other.
    const bool graceCopy = copy->GetGraceType() != GRACE_NONE;
    if (!closest || (closest->GetGraceType() != GRACE_NONE) != graceCopy || HoldsBeamOrTie(*this))
        return;
    // The distance must be less than one note-head width: with a width of 30, events 29 apart
    // merge and events 30 apart stay separate.
    if (std::abs(closest->GetLogicalPos() - copy->GetLogicalPos()) >= MergeDistance(*measure))
        return;
    // The contents move into the event that was there before. Should a chunk remain in one of the
    // copy's slots, the copy stays beside it as an event of its own.
    copy->MoveAllTo(op, closest);
    if (HoldsNoChunk(*copy)) {
        // The entry goes before the event does, so that later lookups by the source's id don't
        // reach a removed event. The entries of the moved stems and notes are kept.
        if (map)
            map->erase(GetID());
        copy->Remove(op, nullptr);
    }
}

void CArpeggioChunk::PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* target, CScoreOperator* op,
                                                         CPasteAssociationsMap* map, ClipboardData*) {
    if (!target || !op)
        return;
    // The id is requested beforehand so that the new arpeggio can be recognised after the
    // insertion. If the target then holds none, or one with another id, the method stops and
    // doesn't alter a foreign arpeggio.
    const unsigned id = op->GetNewID();
    op->ExecuteAtom(new COpArpeggioIns(target, id, m_eType));
    CArpeggioChunk* copy = target->GetArpeggio();
    if (!copy || copy->GetID() != id)
        return;
    op->ExecuteAtom(new COpArpeggioChangePitches(copy, m_nTopPitch, m_nBottomPitch));
    op->ExecuteAtom(new COpArpeggioProperty(copy, m_nDuration));
    if (map)
        map->insert(GetID(), copy);
    // Linked arpeggios across staves join again when both copies exist, whichever was pasted first.
    CScoreObject* upper = map && m_pUpper ? map->find(m_pUpper->GetID()) : nullptr;
    // The map holds score objects of several kinds, so the tag is checked before the cast. With
    // two linked arpeggios, the first one pasted finds no partner in the map; the second finds the
    // first and makes the connection, with the upper one passed first in either case.
    if (upper && upper->GetTag() == kTag)
        op->ExecuteAtom(new COpArpeggioConnect(static_cast<CArpeggioChunk*>(upper), copy, true));
    CScoreObject* lower = map && m_pLower ? map->find(m_pLower->GetID()) : nullptr;
    if (lower && lower->GetTag() == kTag)
        op->ExecuteAtom(new COpArpeggioConnect(copy, static_cast<CArpeggioChunk*>(lower), true));
}

// Turns a staff stem into whatever the target calls for. On a tablature event, slots 0 and 1 get a
// tablature stem whose notes are carried over by pitch; a higher slot, or an event that isn't
// tablature, gets an ordinary stem with its articulation, fermata and written notes.
void CStemChunk::PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* target, int slot, CScoreOperator* op,
                                                     CPasteAssociationsMap* map, ClipboardData* data) {
    if (!target || !op)
        return;
    if (target->IsTabulatureVE() && slot <= 1) {
        auto* stem = static_cast<CTabulatureStemChunk*>(CTabulatureStemChunk::Create(op, target, slot, GetDuration()));
        if (!stem)
            return;
        // Recorded under the staff stem's id even though the copy is of another kind, so code that
        // looks up the copy must check its type.
        if (map)
            map->insert(GetID(), stem);
        stem->ChangeDots(op, GetDots(), false);
        for (CNoteChunk* note : GetNotes())
            note->PasteCopyOfSelfToTabulatureStemChunk(stem, op, map, data);
        return;
    }
    auto* stem = static_cast<CStemChunk*>(Create(op, target, slot, GetDuration()));
    if (!stem)
        return;
    if (map)
        map->insert(GetID(), stem);
    RecordOrApply<COpStemHeight>(op, stem, GetNaturalHeight());
    stem->SetProperty(op, STEM_PARAM_DRAW_PRIORITY, GetDrawPriority());
    stem->SetProperty(op, STEM_PARAM_FERMATA, GetFermata());
    stem->SetProperty(op, STEM_PARAM_FERMATA_VALUE, GetFermataValue());
    stem->ChangeDots(op, GetDots(), false);
    RecordOrApply<COpStemArticulationChg>(op, stem, GetArticulation());
    // The notes come last, as each needs the finished stem as its target; a note that can't be
    // created is skipped without undoing the stem.
    for (CNoteChunk* note : GetNotes())
        note->PasteCopyOfSelfToStemChunk(stem, op, map, data);
}

// A rest has no separate tablature form here: whatever the target's kind, a CRestChunk of the same
// duration is created in the same slot.
void CRestChunk::PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* target, int slot, CScoreOperator* op,
                                                     CPasteAssociationsMap* map, ClipboardData*) {
    if (!target || !op)
        return;
    CRestChunk* rest = Create(op, target, slot, GetDuration());
    if (!rest)
        return;
    if (map)
        map->insert(GetID(), rest);
    rest->ChangeDots(op, GetDots(), false);
    rest->SetProperty(op, STEM_PARAM_DRAW_PRIORITY, GetDrawPriority());
    rest->SetProperty(op, STEM_PARAM_FERMATA, GetFermata());
    rest->SetProperty(op, STEM_PARAM_FERMATA_VALUE, GetFermataValue());
    rest->SetBasePitch(op, GetBasePitch());
}

void CTabulatureStemChunk::PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* target, int slot,
                                                               CScoreOperator* op, CPasteAssociationsMap* map,
                                                               ClipboardData* data) {
    if (!target || !op)
        return;
    // Between tablatures the stem keeps its kind in any slot, and its notes keep line and fret. On
    // an ordinary staff a CStemChunk takes its place and the notes are converted by their stored
    // MIDI pitch.
    if (target->IsTabulatureVE()) {
        auto* stem = static_cast<CTabulatureStemChunk*>(Create(op, target, slot, GetDuration()));
        if (!stem)
            return;
        if (map)
            map->insert(GetID(), stem);
        stem->SetProperty(op, STEM_PARAM_DRAW_PRIORITY, GetDrawPriority());
        stem->ChangeDots(op, GetDots(), false);
        for (CTabulatureNoteChunk* note : GetNotes())
            note->PasteCopyOfSelfToTabulatureStemChunk(stem, op, map, data);
        return;
    }
    auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(op, target, slot, GetDuration()));
    if (!stem)
        return;
    if (map)
        map->insert(GetID(), stem);
    for (CTabulatureNoteChunk* note : GetNotes())
        note->PasteCopyOfSelfToStemChunk(stem, op, map, data);
}

// Creates the note from its written pitch, adjusted to the staves around the target, then adds
// velocity, note head and accidental. The sounding pitch is set at the end, and only for some
// kinds of paste.
void CNoteChunk::PasteCopyOfSelfToStemChunk(CStemChunk* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                            ClipboardData* data) {
    if (!target || !op)
        return;
    int pitch = m_nPitch;
    // May be null. A missing measure is treated like a missing neighbour, so the note then falls
    // back to the target's own staff.
    CMeasure* measure = target->GetParentMeasure();
    // The written pitch carries its staff relation within the same integer. Only that part is
    // replaced below, and the rest of the value is kept.
    const int relation = staffpitch::Relation(pitch);
    // A note written on a neighbouring staff stays on its own staff where the target has no such neighbour.
    if ((relation == staffpitch::kStaffAbove && (!measure || !measure->GetUpMeasure(true))) ||
        (relation == staffpitch::kStaffBelow && (!measure || !measure->GetDownMeasure(true))))
        pitch = staffpitch::WithoutRelation(pitch) | staffpitch::kThisStaff;
    CNoteChunk* copy = Create(op, target, pitch);
    if (!copy)
        return;
    if (map)
        map->insert(GetID(), copy);
    copy->SetBaseVelocity(op, GetBaseVelocity());
    copy->SetParam(op, COpNoteParam::ptNotehead, m_nNotehead);
    if (m_nAccidental != ACC_NONE)
        copy->ChangeAccidental(op, m_nAccidental);
    // Without clipboard data, or with either flag set, the written pitch stands and the target's
    // clef and key decide how it sounds.
    if (data && !data->m_bIncludeHidden && !data->m_bWholeBars) {
        // Pasted into a bar of its own, the note keeps the pitch it sounded under the clef and key it came from.
        const int ottava = copy->GetStem() ? copy->GetStem()->GetOctavaModifier() : 0;
        // A letter below 0 (far below its clef) still splits into an octave and a step inside the table.
        const int midi = 12 * (CAccidentalModifiers::LetterOctave(m_nMusicPitch) + ottava) +
                         kStepSemitones[CAccidentalModifiers::LetterStep(m_nMusicPitch)] + m_nMusicAccidental;
        copy->SetMidiPitch(midi, op);
    }
}

void CNoteChunk::PasteCopyOfSelfToTabulatureStemChunk(CTabulatureStemChunk* target, CScoreOperator* op,
                                                      CPasteAssociationsMap* map, ClipboardData*) {
    if (!target || !op)
        return;
    CTabulatureNoteChunk* copy = CTabulatureNoteChunk::CreateOnLine(op, target, 0);
    if (!copy)
        return;
    if (map)
        map->insert(GetID(), copy);
    copy->SetBaseVelocity(op, GetBaseVelocity());
    copy->SetMidiPitch(GetStoredMidiPitch(), op);
}

// Line and fret are copied as they stand and no pitch is handed over, so the fingering is
// preserved rather than worked out again.
void CTabulatureNoteChunk::PasteCopyOfSelfToTabulatureStemChunk(CTabulatureStemChunk* target, CScoreOperator* op,
                                                                CPasteAssociationsMap* map, ClipboardData*) {
    if (!target || !op)
        return;
    CTabulatureNoteChunk* copy = CreateOnLine(op, target, GetLine());
    if (!copy)
        return;
    if (map)
        map->insert(GetID(), copy);
    copy->SetParam(op, kParamFret, GetFret());
}

// The way back from tablature to a staff: line and fret are dropped and the stored MIDI pitch
// alone determines the note.
void CTabulatureNoteChunk::PasteCopyOfSelfToStemChunk(CStemChunk* target, CScoreOperator* op,
                                                      CPasteAssociationsMap* map, ClipboardData*) {
    if (!target || !op)
        return;
    // The bottom line first; the stored pitch then finds its place under the target's clef.
    CNoteChunk* copy = CNoteChunk::Create(op, target, 0x88000);
    if (!copy)
        return;
    if (map)
        map->insert(GetID(), copy);
    copy->SetMidiPitch(GetStoredMidiPitch(), op);
}

} // namespace nv
