// The structure a paste needs in its destination: a new track, and a range of bars each of one measure.
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiStructureAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>

namespace nv {

namespace {

// A part that mirrors a score part gets its tracks from the score's staves: a new staff where the staff giving
// the track at index stands (after the last one when none does), named after the track, and its track.
CMidiTrack* InsertScoreTrack(CScoreOperator* op, CPart* scorePart, int index, const CString& name) {
    CSystemManager* manager = scorePart->GetSystemManager();
    if (!manager || !manager->CanAddStaff())
        return nullptr;
    CStaff* there = index >= 1 ? manager->GetNoOssiaStaffRef(index - 1) : nullptr;
    const int row = there ? there->GetIndex() : manager->GetNumOfStaffs();
    op->BeginOperation(IDS_CREATE_STAFF);
    CStaff* staff = scorePart->CreateNewStaff(op, row, stNormal, nullptr);
    if (staff)
        staff->SetNameAndNameAbbr(op, name, name);
    op->FinishOperation();
    return staff ? staff->GetCorrespondingMidiTrack() : nullptr;
}

} // namespace

CMidiTrack* CMidiTrack::OpInsert(CScoreOperator* op, CMidiPart* part, int index, CString name) {
    if (!op || !part)
        return nullptr;
    if (CPart* scorePart = part->GetCorrespondingPart())
        return InsertScoreTrack(op, scorePart, index, name);
    op->BeginOperation(kStepAddTrack);
    const unsigned id = op->GetNewID();
    CMidiTrack* track = nullptr;
    if (RecordOrExecute(op, new COpMidiTrackIns(part, id, index, name))) {
        track = part->GetTrackByID(id);
        for (CMidiSystem* system = part->GetFirstSystem(); track && system; system = system->GetNextSystem())
            CMidiMeasure::OpInsert(op, track, system);
    }
    op->FinishOperation();
    return track;
}

CMidiSystem* CMidiPart::OpRemoveMultiRestFromRange(CScoreOperator* op, long start, long length) {
    CMidiSystem* s = OpCreateSystemForTime(op, start, false);
    CMidiSystem* result = s;
    const long end = start + length;
    while (s) {
        if (s != result && s->GetStartTime() >= end)
            return result;
        const int count = s->GetMultiRest();
        if (end < s->GetEndTime() && count <= 1 && !s->HasScoreMultiRest())
            return result;
        if (count > 1 || s->HasScoreMultiRest()) {
            // Only the score bar keeps a count; a model without one could not be split, and a paste into it would
            // put its events among bars that are not there.
            if (!s->GetCorrespondingScoreSystem())
                return nullptr;
            const long d = s->GetMeasureBaseDuration();
            int p = s->GetPosition();
            if (d < 1 || count <= 1) {
                s->OpRemoveMultiMeasureRest(op);
            } else {
                // The rest keeps its measures before and after the range; every measure inside gets a bar of its
                // own, so that the bar count and every later time stay as they were.
                const int before = static_cast<int>(std::clamp((start - s->GetStartTime()) / d, 0L, long{count - 1}));
                const int after =
                    static_cast<int>(std::clamp((s->GetEndTime() - end) / d, 0L, long{count - before - 1}));
                const int inside = count - before - after;
                const bool first = s == result;
                if (before > 0) {
                    s->OpChangeMultiMeasureRest(op, before);
                    s = CMidiSystem::OpInsert(op, this, ++p);
                    if (!s)
                        return nullptr;
                    if (first)
                        result = s;
                } else {
                    s->OpRemoveMultiMeasureRest(op);
                }
                for (int i = 1; i < inside; ++i) {
                    s = CMidiSystem::OpInsert(op, this, ++p);
                    if (!s)
                        return nullptr;
                }
                if (after > 0) {
                    CMidiSystem* rest = CMidiSystem::OpInsert(op, this, p + 1);
                    if (!rest)
                        return nullptr;
                    rest->OpChangeMultiMeasureRest(op, after);
                    return result;
                }
            }
        }
        s = s->GetNextSystem();
    }
    return result;
}

void CMidiSystem::OpChangeMultiMeasureRest(CScoreOperator* op, int n) {
    if (CSystem* bar = GetCorrespondingScoreSystem())
        bar->SetMultiRest(op, n);
}

void CMidiSystem::OpRemoveMultiMeasureRest(CScoreOperator* op) {
    if (CSystem* bar = GetCorrespondingScoreSystem(); bar && bar->GetMultiRest() > 0)
        bar->SetMultiRest(op, 0);
}

} // namespace nv
