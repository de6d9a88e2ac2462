// Edits of a whole chord that the mass commands of a measure hand to each stem: moving its notes by staff steps
// (and to a neighbouring staff) and changing their note heads.
#include "Source/Score/StemChunk.h"

#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/NoteChunk.h"

#include <unordered_set>
#include <vector>

namespace nv {

namespace {

// Some note before this one on its chain of ties is selected: moving that note moves the whole chain, so this
// one must not move a second time. A damaged chain that loops ends the walk.
bool HasSelectedTiedPredecessor(const CNoteChunk* note) {
    std::unordered_set<const CNoteBaseChunk*> seen{note};
    for (const CNoteBaseChunk* prev = note->GetPrevTiedNote(); prev && seen.insert(prev).second;
         prev = prev->GetPrevTiedNote())
        if (prev->IsSelected())
            return true;
    return false;
}

// -1 for a note drawn on the staff above, +1 below, 0 on its own staff.
int StaffOffset(int pitch) {
    switch (staffpitch::Relation(pitch)) {
    case staffpitch::kStaffAbove:
        return -1;
    case staffpitch::kStaffBelow:
        return 1;
    default:
        return 0;
    }
}

} // namespace

void CStemChunk::MassPitchChange(CScoreOperator* op, int steps, int staffDelta) {
    // A copy, lowest note first: each pitch change re-sorts the stem's own list.
    const std::vector<CNoteChunk*> notes(m_Notes.begin(), m_Notes.end());
    const int count = static_cast<int>(notes.size());
    int processed = 0;
    for (CNoteChunk* note : notes) {
        if (HasSelectedTiedPredecessor(note))
            continue;
        const int oldPitch = note->GetPitch();
        const int offset = staffDelta + StaffOffset(oldPitch);
        const int relation = offset > 0   ? staffpitch::kStaffBelow
                             : offset < 0 ? staffpitch::kStaffAbove
                                          : staffpitch::kThisStaff;
        // Wrapping: a damaged pitch must not overflow; the position never spills into the relation bits.
        const int moved = static_cast<int>(static_cast<unsigned>(staffpitch::WithoutRelation(oldPitch)) +
                                           static_cast<unsigned>(steps));
        const int newPitch = staffpitch::WithoutRelation(moved) | relation;
        note->SetPitch(op, newPitch, false);
        // The top note of the chord crossing the middle line turns the stem round.
        if (processed == count - 1)
            Flip(op, oldPitch, newPitch, false);
        ++processed;
    }
    // The slurs over the stem take their place at the moved notes.
    UpdateSlursPosition(op);
}

void CStemChunk::MassSetNoteheads(CScoreOperator* op, const CNoteChunk* model, NoteHeadType head) {
    const CStemChunk* modelStem = model ? model->GetStem() : nullptr;
    if (model && !modelStem)
        return;
    if (modelStem && (modelStem->GetDuration() != GetDuration() || modelStem->GetDots() != GetDots() ||
                      modelStem->IsBeamed() != IsBeamed()))
        return;
    const std::vector<CNoteChunk*> notes(m_Notes.begin(), m_Notes.end());
    for (CNoteChunk* note : notes) {
        if (model && (note->GetPitch() != model->GetPitch() || note->GetAccidental() != model->GetAccidental() ||
                      note->GetMidiPitch(false) != model->GetMidiPitch(false)))
            continue;
        note->SetNotehead(op, head);
    }
}

} // namespace nv
