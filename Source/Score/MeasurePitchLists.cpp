// A measure's notes by MIDI pitch: the lists that writing pitches anew works from, the stored pitches, and
// inserting a note by its MIDI pitch.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiPitchesList.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace nv {

namespace {

// Calls visit(stem) for the stem ("stem", not a rest or tablature stem) of every slot of every vertical event,
// in event and slot order.
template <class Visit> void ForEachStem(const CMeasure& measure, Visit visit) {
    for (CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
            CDurationChunk* stem = event->GetStem(slot);
            if (stem && stem->GetTag() == CStemChunk::kTag)
                visit(static_cast<CStemChunk*>(stem));
        }
    }
}

} // namespace

void CMeasure::CreateNoteMidiPitchList(std::list<NoteMidiPitch>& list) const {
    ForEachStem(*this, [&list](const CStemChunk* stem) {
        for (CNoteBaseChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note))
            if (auto* head = dynamic_cast<CNoteChunk*>(note))
                list.push_back({head, head->GetMidiPitch(false)});
    });
}

void CMeasure::StoreMidiPitches() {
    ForEachStem(*this, [](const CStemChunk* stem) {
        for (CNoteBaseChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note))
            note->StoreMidiPitch();
    });
}

void CMeasure::GeneratePitchesList(std::list<MidiPitchesList>& lists) const {
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        MidiPitchesList& list = lists.emplace_back();
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
            if (const CDurationChunk* stem = event->GetStem(slot))
                for (CNoteBaseChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note))
                    list.Add(note);
        list.Sort();
    }
}

CDurationChunk* CMeasure::StemAtPercentPos(CScoreOperator* op, double x, int flags, int slot, unsigned stemTag,
                                           StemFactory create) {
    // A fraction outside [0, 1) names no place in the bar.
    if (!op || !(x >= 0.0 && x < 1.0))
        return nullptr;
    const int time = static_cast<int>(std::ceil(static_cast<double>(GetTimeWidth()) * x));
    ENF_DURATION duration = ENF_DURATION_QUARTER;
    int dots = 0;
    CDurationChunk::NoteValueFromToolFlags(flags, duration, dots);
    // Slots 0..3 name one; anything else lets the event take its first free slot.
    const int wanted = slot >= 0 && slot < CVerticalEventChunk::kNumSlots ? slot : -1;

    CVerticalEventChunk* event = FindVEforTime(time, true);
    if (event && wanted >= 0) {
        if (CDurationChunk* present = event->GetStem(wanted)) {
            if (present->GetTag() != stemTag || present->GetDuration() != duration || present->GetDots() != dots)
                return nullptr;
            return present;
        }
    }
    if (!event) {
        event = CVerticalEventChunk::Create(op, this, static_cast<int>(x * 32768));
        if (!event)
            return nullptr;
        event->SetTimePos(time);
    }
    CDurationChunk* created = create(op, event, wanted, duration);
    if (!created || created->GetTag() != stemTag)
        return nullptr;
    created->ChangeDots(op, dots, false);
    return created;
}

CNoteChunk* CMeasure::InsertNoteAtPercentPos(CScoreOperator* op, int midiPitch, double x, int flags, int slot) {
    CDurationChunk* chord = StemAtPercentPos(op, x, flags, slot, CStemChunk::kTag, &CStemChunk::Create);
    if (!chord)
        return nullptr;
    auto* stem = static_cast<CStemChunk*>(chord);
    // The head is placed in the stem, then moved to its first place: the sides of the stem's heads are set once,
    // after both (nothing in between reads them).
    stem->HoldNoteSides();
    CNoteChunk* note = CNoteChunk::Create(op, stem, staffpitch::kThisStaff | 0x8000);
    stem->ReleaseNoteSides();
    if (note)
        note->SetMidiPitch(midiPitch, op);
    return note;
}

} // namespace nv
