// Two ways of playing a score without changing its notation: the swing style plays each pair of beamed eighth notes
// long-short (2:1), and the random style moves note starts and velocities by small random amounts. Both change
// the played (real) times, lengths and velocities only; the notated (display) values stay, so that the score and
// the display-time views do not move.
#pragma once

#include "Source/MIDI/MidiStylesGroup.h"

namespace nv {

class CMidiNote;
class CMidiTrack;

class CStyleSwing : public CMidiStyle {
public:
    CStyleSwing() : CMidiStyle(0, mgtSwing) {}

    // The measure, and its neighbour when a beamed pair may run across the bar line into it.
    void MarkMeasureForRecalculation(CMidiMeasure* measure) override;
    void RecalculateFirst(CMidiMeasure* measure) override;
    void RecalculateLast(CMidiMeasure*) override {}
};

class CMidiRandomStyle : public CMidiStyle {
public:
    // Seeds the standard generator with the time of day, so that two runs do not play alike.
    CMidiRandomStyle(unsigned timeAmount, unsigned velocityAmount);

    void MarkMeasureForRecalculation(CMidiMeasure* measure) override;
    void RecalculateFirst(CMidiMeasure* measure) override;
    void RecalculateLast(CMidiMeasure*) override {}

    // A head note's start moves by up to the time amount in ticks (earlier by the whole amount, later by one
    // less); its velocity by up to the velocity amount in percent of 127, kept within 0..127. A start moved past
    // the end of its system leaves the note as it was.
    void ModifyNote(CMidiTrack* track, CMidiNote* note);
    // The notes tied on from the head follow it end to end, at its new velocity.
    void ModifyTiedNotes(CMidiTrack* track, CMidiNote* note);

    unsigned GetTimeAmount() const { return m_nTimeAmount; }
    unsigned GetVelocityAmount() const { return m_nVelocityAmount; }
    void SetTimeAmount(unsigned amount) { m_nTimeAmount = amount; }
    void SetVelocityAmount(unsigned amount) { m_nVelocityAmount = amount; }

    // One draw of the standard generator as a value in [-1, 1).
    static double Draw();

private:
    unsigned m_nTimeAmount;
    unsigned m_nVelocityAmount;
};

} // namespace nv
