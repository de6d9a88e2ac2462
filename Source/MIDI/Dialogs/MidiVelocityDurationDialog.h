// The velocity and duration changes of the "Velocity and Duration" dialog, applied to the selected notes of a
// model, part, track or measure as changes recorded by the operator. (The dialog's form comes with the MIDI
// dialogs; these are the operations its callers run after OK.) A factor of 1 leaves that value alone.
#pragma once

namespace nv {

class CMidi;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CScoreOperator;

class CMidiVelocityDurationDialog {
public:
    static bool ChangeVD(CScoreOperator* op, CMidi* midi, double velocity, double duration);
    static bool ChangeVDPart(CScoreOperator* op, CMidiPart* part, double velocity, double duration);
    // Every measure of the track, in order.
    static bool ChangeVDTrack(CScoreOperator* op, CMidiTrack* track, double velocity, double duration);
    // The selected notes that start their tie chain.
    static bool ChangeVDMeasure(CScoreOperator* op, CMidiMeasure* measure, double velocity, double duration);
    // Velocity clamped to 0..127, the chain's duration at least one tick; each rounded to the nearest.
    static bool ChangeVDEvent(CScoreOperator* op, CMidiNote* note, double velocity, double duration);
};

} // namespace nv
