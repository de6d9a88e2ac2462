// The structure a paste needs in its destination: a new track, and a range of bars each of one measure.
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiStructureAtoms.h"
#include "Source/Operations/ScoreOperator.h"

namespace nv {

namespace {

// Executes the atom on a recording operator; otherwise applies it to the operator's document and drops it.
bool RunPasteRoomAtom(CScoreOperator* op, CAtomOperation* atom) {
    if (CScoreOperator::IsRecording(op))
        return op->ExecuteAtom(atom);
    atom->SetDocument(op->GetDocument());
    const bool done = atom->Execute();
    delete atom;
    return done;
}

} // namespace

CMidiTrack* CMidiTrack::OpInsert(CScoreOperator* op, CMidiPart* part, int index, CString name) {
    if (!op || !part || part->GetCorrespondingPart())
        return nullptr;
    op->BeginOperation(kStepAddTrack);
    const unsigned id = op->GetNewID();
    CMidiTrack* track = nullptr;
    if (RunPasteRoomAtom(op, new COpMidiTrackIns(part, id, index, name))) {
        track = part->GetTrackByID(id);
        for (CMidiSystem* system = part->GetFirstSystem(); track && system; system = system->GetNextSystem())
            CMidiMeasure::OpInsert(op, track, system);
    }
    op->FinishOperation();
    return track;
}

CMidiSystem* CMidiPart::OpRemoveMultiRestFromRange(CScoreOperator* op, long start, long length) {
    CMidiSystem* first = OpCreateSystemForTime(op, start, false);
    for (CMidiSystem* s = first; s; s = s->GetNextSystem()) {
        if (s->GetMultiRest() > 1 || s->HasScoreMultiRest())
            return nullptr;
        if (start + length < s->GetEndTime())
            break;
    }
    return first;
}

} // namespace nv
