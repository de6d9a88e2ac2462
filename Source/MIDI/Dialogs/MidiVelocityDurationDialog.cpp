#include "Source/MIDI/Dialogs/MidiVelocityDurationDialog.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"

#include <algorithm>
#include <vector>

namespace nv {

bool CMidiVelocityDurationDialog::ChangeVD(CScoreOperator* op, CMidi* midi, double velocity, double duration) {
    if (!midi || (velocity == 1 && duration == 1))
        return true;
    for (int i = 0; i < midi->GetNumParts(); ++i)
        if (CMidiPart* part = midi->GetPart(i))
            ChangeVDPart(op, part, velocity, duration);
    return true;
}

bool CMidiVelocityDurationDialog::ChangeVDPart(CScoreOperator* op, CMidiPart* part, double velocity, double duration) {
    if (!part || (velocity == 1 && duration == 1))
        return true;
    for (int i = 0; i < part->GetNumTracks(false); ++i)
        ChangeVDTrack(op, part->GetTrack(static_cast<unsigned>(i)), velocity, duration);
    return true;
}

bool CMidiVelocityDurationDialog::ChangeVDTrack(CScoreOperator* op, CMidiTrack* track, double velocity,
                                                double duration) {
    if (!track)
        return true;
    // The measures are listed first: a longer note may add measures' events while the chain is walked.
    std::vector<CMidiMeasure*> measures;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        measures.push_back(measure);
    for (CMidiMeasure* measure : measures)
        ChangeVDMeasure(op, measure, velocity, duration);
    return true;
}

bool CMidiVelocityDurationDialog::ChangeVDMeasure(CScoreOperator* op, CMidiMeasure* measure, double velocity,
                                                  double duration) {
    if (!measure || (velocity == 1 && duration == 1))
        return true;
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* event : measure->GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(event); note && event->GetEventType() == CMidiTrackEvent::MidiNote &&
                                                          !note->GetPrevTiedNote() && note->IsSelected())
            notes.push_back(note);
    for (CMidiNote* note : notes)
        ChangeVDEvent(op, note, velocity, duration);
    return true;
}

bool CMidiVelocityDurationDialog::ChangeVDEvent(CScoreOperator* op, CMidiNote* note, double velocity, double duration) {
    if (!note)
        return true;
    if (velocity != 1)
        note->OpChangeVelocity(op, CMidiNote::ClampVelocity(static_cast<int>(note->GetVelocity() * velocity + 0.5)));
    if (duration != 1) {
        const long length = static_cast<long>(note->GetTotalDuration(MidiTimeReal) * duration + 0.5);
        note->OpChangeDuration(op, std::max(1L, length));
    }
    return true;
}

} // namespace nv
