// Vertical events and measures of a tablature staff: the tablature notes of an event, their string assignment
// after a pitch change, the conversion of an event's chords between notation and tablature, and the measure's
// insertion of tablature notes.
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TabulatureVEOrganizer.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace nv {

namespace {

// The chord's pitches, value, dots and beam as a conversion carries them over.
struct CConvertedChord {
    std::list<int> pitches;
    ENF_DURATION duration;
    int dots;
    // Not owned: a conversion holds a CBeamLock on it while the old stem is removed and the new
    // one joins.
    CBeamChunkData* beam;
};

// Has to run before the chunk is removed, since value, dots and beam are read from it here; the
// pitches are copied.
CConvertedChord TakeConvertedChord(CDurationChunk& chunk, const std::list<int>& pitches) {
    return {pitches, chunk.GetDuration(), chunk.GetDots(), chunk.GetBeam()};
}

} // namespace

// --- vertical event ---

bool CVerticalEventChunk::IsTabulatureVE() const {
    const CMeasure* measure = GetParentMeasure();
    return measure && measure->IsTabulatureMeasure();
}

bool CVerticalEventChunk::HasTabulatureStems() const {
    return std::any_of(std::begin(m_apStems), std::end(m_apStems), [](const CDurationChunk* chunk) {
        return chunk && chunk->GetTag() == CTabulatureStemChunk::kTag;
    });
}

// INT_MAX means that no slot holds a tablature stem, so callers must not take the result for a
// fret unchecked.
int CVerticalEventChunk::Tabulature_GetBaseFret() const {
    int fret = INT_MAX;
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetTag() == CTabulatureStemChunk::kTag)
            fret = std::min(fret, static_cast<const CTabulatureStemChunk*>(chunk)->GetMinNonZeroFret());
    return fret;
}

void CVerticalEventChunk::Tabulature_GetAllNotes(std::list<CTabulatureNoteChunk*>& notes) const {
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetTag() == CTabulatureStemChunk::kTag)
            static_cast<const CTabulatureStemChunk*>(chunk)->GetAllNotes(notes);
}

// The organizer runs first, so the accidental update sees the positions it has assigned.
void CVerticalEventChunk::ManageTabulaturePositions(CScoreOperator* op) {
    CTabulatureVEOrganizer organizer;
    organizer.Organize(op, this, -1);
    OnChangeAccidentalPitch();
}

// Rebuilds the event's chords in the other notation, slot by slot. Towards notation, a slot
// without a tablature stem is left as it is; the other direction also empties the slots from 2 on.
void CVerticalEventChunk::Tabulature_Convert(CScoreOperator* op, bool toTablature) {
    if (toTablature) {
        ConvertSlotsToTablature(op);
        return;
    }
    for (int slot = 0; slot < kNumSlots; ++slot) {
        CDurationChunk* chunk = m_apStems[slot];
        if (!chunk || chunk->GetTag() != CTabulatureStemChunk::kTag)
            continue;
        std::list<int> pitches;
        static_cast<CTabulatureStemChunk*>(chunk)->GetStoredMidiPitches(pitches);
        const CConvertedChord chord = TakeConvertedChord(*chunk, pitches);
        // The beam must outlive the moment its stem is replaced.
        CBeamLock lock(chord.beam);
        chunk->Remove(op, nullptr);
        // The new stem goes into the slot the old one has just left, with the old duration. If
        // creation yields no CStemChunk, the loop moves on and the old chord is not restored.
        CDurationChunk* created = CStemChunk::Create(op, this, slot, chord.duration);
        auto* stem = dynamic_cast<CStemChunk*>(created);
        if (!stem)
            continue;
        stem->ChangeDots(op, chord.dots, false);
        // Each note starts on the own staff's bottom line only as a placeholder; SetMidiPitch then
        // gives it the stored pitch.
        for (int pitch : chord.pitches)
            if (CNoteChunk* note = CNoteChunk::Create(op, stem, staffpitch::kThisStaff | 0x8000))
                note->SetMidiPitch(pitch, op);
        // The stem in slot 1 gets its height negated, which turns it to the opposite side from the
        // one it was created with.
        if (slot == 1)
            stem->SetHeight(op, -stem->GetHeight());
        // Comes after the notes are in, because the beam reads its pitches from the stems it
        // holds.
        if (chord.beam) {
            chord.beam->Associate(op, stem);
            chord.beam->GetPitchesFromStems(op);
        }
    }
}

// Only slots 0 and 1 are converted, and only where they hold a plain stem. Pitches, value, dots
// and beam are taken before the removal, as in the other direction.
void CVerticalEventChunk::ConvertSlotsToTablature(CScoreOperator* op) {
    const CMeasure* measure = GetParentMeasure();
    // Without a measure the line count is 0, so new stems are created but receive no notes.
    const int lines = measure ? measure->GetFavouriteMeasureParam(CMeasure::mpLineCount) : 0;
    for (int slot = 0; slot < 2; ++slot) {
        CDurationChunk* chunk = m_apStems[slot];
        if (!chunk || chunk->GetTag() != CStemChunk::kTag)
            continue;
        std::list<int> pitches;
        static_cast<CStemChunk*>(chunk)->GetStoredMidiPitches(pitches);
        const CConvertedChord chord = TakeConvertedChord(*chunk, pitches);
        CBeamLock lock(chord.beam);
        chunk->Remove(op, nullptr);
        CDurationChunk* created = CTabulatureStemChunk::Create(op, this, slot, chord.duration);
        auto* stem = dynamic_cast<CTabulatureStemChunk*>(created);
        if (!stem)
            continue;
        stem->ChangeDots(op, chord.dots, false);
        if (chord.beam)
            chord.beam->Associate(op, stem);
        // One note per string: pitches beyond the line count are dropped.
        int left = lines;
        // With 6 lines and 7 pitches, left falls from 6 to 0 over the first six, and the seventh
        // ends the loop. The pitches kept are the first ones in list order.
        for (int pitch : chord.pitches) {
            if (left-- <= 0)
                break;
            if (CTabulatureNoteChunk* note = CTabulatureNoteChunk::CreateOnLine(op, stem, 0))
                note->SetMidiPitch(pitch, op);
        }
    }
    // Chunks of whatever type in the remaining slots are removed, so at most two voices survive
    // the change to tablature.
    for (int slot = 2; slot < kNumSlots; ++slot)
        if (CDurationChunk* chunk = m_apStems[slot])
            chunk->Remove(op, nullptr);
}

// --- measure ---

bool CMeasure::IsTabulatureMeasure() const {
    return m_pStaff && m_pStaff->IsTabulature();
}

bool CMeasure::IsPercussionMeasure() const {
    return m_pStaff && m_pStaff->IsPercussionStaff();
}

// The direction follows the staff's present type, so the staff must already have its new type when
// this runs.
void CMeasure::Tabulature_ConvertChunks(CScoreOperator* op) {
    const bool toTablature = IsTabulatureMeasure();
    for (CVerticalEventChunk* ve : VerticalEventsForTabulature())
        ve->Tabulature_Convert(op, toTablature);
}

// Drops the events left with no stems, for instance after a conversion that could not create a
// replacement.
void CMeasure::Tabulature_RemoveIncorrectChunks(CScoreOperator* op) {
    for (CVerticalEventChunk* ve : VerticalEventsForTabulature())
        if (!ve->HasStems())
            ve->Remove(op, nullptr);
}

std::vector<CVerticalEventChunk*> CMeasure::VerticalEventsForTabulature() const {
    // A copy: converting and removing changes the chunk list.
    std::vector<CVerticalEventChunk*> events;
    // The tag check is what makes the static_cast valid; chunks of other kinds are skipped and the
    // list order is kept.
    for (CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            events.push_back(static_cast<CVerticalEventChunk*>(chunk));
    return events;
}

CTabulatureNoteChunk* CMeasure::InsertTabulatureNoteAtPercentPos(CScoreOperator* op, int midiPitch, double x, int flags,
                                                                 int slot) {
    // The tag and the matching Create function are passed together so that the chord found or made
    // is a tablature stem, which the static_cast below relies on.
    CDurationChunk* chord =
        StemAtPercentPos(op, x, flags, slot, CTabulatureStemChunk::kTag, &CTabulatureStemChunk::Create);
    if (!chord)
        return nullptr;
    auto* stem = static_cast<CTabulatureStemChunk*>(chord);
    CTabulatureNoteChunk* note = CTabulatureNoteChunk::CreateOnLine(op, stem, 0);
    if (note)
        note->SetMidiPitch(midiPitch, op);
    return note;
}

} // namespace nv
