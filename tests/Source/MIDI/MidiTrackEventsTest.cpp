/*
 * Checks how a track moves events and notes between its bars, and how it searches for events by
 * time. Each test builds a small model of 480-tick bars, puts events into measures at bar-relative
 * times, then calls the track with times counted from the start of the piece. Most checks
 * therefore turn an absolute time into a bar and an offset: 700 is tick 220 of the second bar.
 */
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <vector>

namespace midi_track_events_test {

using namespace nv;
using nvtest::CMidiTestModel;
using Event = CMidiTrackEvent;

// The time counts from the start of the measure that the bend is later inserted into. Start and
// end are equal, as the event has no length.
CMidiPitchBend* Bend(unsigned id, long time) {
    auto* bend = new CMidiPitchBend(id);
    bend->SetTimes(time, time);
    return bend;
}

TEST(MidiTrackEventsTest, AnEventMovesWithinItsBarOrIntoTheBarThatHoldsItsNewTime) {
    CMidiTestModel model(2, 1);
    CMidiTrack* track = model.Track(1);
    CMidiPitchBend* bend = Bend(1, 100);
    model.Measure(1, 0)->InsertEvent(bend);
    // A move to the time the event already has counts as a success.
    EXPECT_TRUE(track->MoveEvent(bend, 100, false));
    EXPECT_TRUE(track->MoveEvent(bend, 300, false));
    EXPECT_EQ(bend->GetMeasure(), model.Measure(1, 0));
    EXPECT_EQ(bend->GetTime(), 300);
    EXPECT_TRUE(track->MoveEvent(bend, 700, false));
    EXPECT_EQ(bend->GetMeasure(), model.Measure(1, 1));
    EXPECT_EQ(bend->GetTime(), 220);
    EXPECT_EQ(model.Measure(1, 0)->GetNumEvents(), 0);
    // The end of the last bar takes only an event that may sit there.
    EXPECT_TRUE(track->MoveEvent(bend, 960, true));
    // 960 is the end of bar two as well as the start of a bar three. With the last argument true
    // the bend stays in bar two at offset 480, and no bar is added.
    EXPECT_EQ(bend->GetMeasure(), model.Measure(1, 1));
    EXPECT_EQ(bend->GetTime(), 480);
    // Beyond, a bar is made.
    EXPECT_TRUE(track->MoveEvent(bend, 1000, false));
    // 1000 lies 40 ticks past the end of bar two at 960, so a third system has to exist before the
    // bend can go there.
    EXPECT_EQ(model.m_pPart->GetNumSystems(), 3);
    EXPECT_EQ(bend->GetMeasure(), model.Measure(1, 2));
    EXPECT_EQ(bend->GetAbsTime(), 1000);
}

TEST(MidiTrackEventsTest, AMoveThatFindsNoMeasureLeavesTheEventWhereItWas) {
    CMidiTestModel model(2, 1);
    CMidiTrack* track = model.Track(1);
    CMidiTrackEvent* bend = Bend(1, 100);
    auto* note = new CMidiNote(2, 60, 90, 200, 100);
    model.Measure(1, 0)->InsertEvent(bend);
    model.Measure(1, 0)->InsertEvent(note);
    // The second bar has no measure for the track.
    track->RemoveMeasure(model.Measure(1, 1), false, true);
    // 600 falls in bar two, where the track now has no measure. The move must fail before the
    // event is taken out of its old bar, or it would be lost.
    EXPECT_FALSE(track->MoveEvent(bend, 600, false));
    EXPECT_EQ(bend->GetMeasure(), model.Measure(1, 0));
    EXPECT_EQ(bend->GetTime(), 100);
    EXPECT_FALSE(track->MoveNote(note, 600, 50));
    EXPECT_EQ(note->GetMeasure(), model.Measure(1, 0));
    EXPECT_EQ(note->GetTime(), 200);
    EXPECT_EQ(note->GetDuration(), 100);
    // The bend, the note and the note's own end event.
    EXPECT_EQ(model.Measure(1, 0)->GetNumEvents(), 3);
}

TEST(MidiTrackEventsTest, AMovedNoteTakesItsLengthAndTiesAcrossTheBarline) {
    CMidiTestModel model(2, 1);
    CMidiTrack* track = model.Track(1);
    auto* note = new CMidiNote(1, 60, 90, 0, 100);
    model.Measure(1, 0)->InsertEvent(note);
    // A length of -1 keeps the current one: 300 + 100 ends at 400, still inside the bar.
    EXPECT_TRUE(track->MoveNote(note, 300, -1));
    EXPECT_EQ(note->GetTime(), 300);
    EXPECT_EQ(note->GetNextTiedNote(), nullptr);
    EXPECT_EQ(note->GetEnd()->GetTime(), 400);
    EXPECT_TRUE(track->MoveNote(note, 400, 200));
    ASSERT_NE(note->GetNextTiedNote(), nullptr);
    // From 400 to 600 the note crosses the barline at 480: 80 ticks before it, 120 in the tied
    // note after it.
    EXPECT_EQ(note->GetDuration(), 80);
    EXPECT_EQ(note->GetNextTiedNote()->GetDuration(), 120);
    // Into the next bar, keeping the length: the chain is rebuilt there.
    EXPECT_TRUE(track->MoveNote(note, 500, -1));
    EXPECT_EQ(note->GetMeasure(), model.Measure(1, 1));
    EXPECT_EQ(note->GetTime(), 20);
    EXPECT_EQ(note->GetNextTiedNote(), nullptr);
    // The length kept is that of the whole chain, 80 + 120, not just of its first piece.
    EXPECT_EQ(note->GetDuration(), 200);
    EXPECT_EQ(model.Measure(1, 0)->GetNumEvents(), 0);
    // Moved without its length, a chain keeps its pieces.
    EXPECT_TRUE(track->SetNoteLength(note, 600));
    // From tick 20, a length of 600 passes the barline at 480, so the rest goes to a tied note.
    CMidiNote* tail = note->GetNextTiedNote();
    ASSERT_NE(tail, nullptr);
    track->MoveNotePreserveTies(note, 480);
    EXPECT_EQ(note->GetTime(), 0);
    EXPECT_EQ(note->GetNextTiedNote(), tail);
}

TEST(MidiTrackEventsTest, TimeSearchesWalkAcrossTheBars) {
    CMidiTestModel model(3, 1);
    CMidiTrack* track = model.Track(1);
    // In absolute time the three events lie at 100, 480 and 1160 (960 + 200).
    CMidiTrackEvent* early = Bend(1, 100);
    CMidiTrackEvent* atBarStart = Bend(2, 0);
    auto* pedal = new CMidiControlEvent(3);
    pedal->SetControllerNumber(64);
    pedal->SetTimes(200, 200);
    model.Measure(1, 0)->InsertEvent(early);
    model.Measure(1, 1)->InsertEvent(atBarStart);
    model.Measure(1, 2)->InsertEvent(pedal);
    // Null starts the walk from the track's first event, or from its last when going backwards.
    EXPECT_EQ(track->GetNextEvent(nullptr), early);
    EXPECT_EQ(track->GetNextEvent(early), atBarStart);
    EXPECT_EQ(track->GetPrevEvent(nullptr), pedal);
    EXPECT_EQ(track->GetPrevEvent(pedal), atBarStart);
    EXPECT_EQ(track->GetNextEvent(pedal), nullptr);
    // For control changes the last argument picks the controller number.
    EXPECT_EQ(track->GetNextEvent(nullptr, Event::MidiControlChange, 64), pedal);
    EXPECT_EQ(track->GetPrevEvent(pedal, Event::MidiPitchBend, 0), atBarStart);

    // The last event is strictly before the time given: one at 480 is found from 481 on.
    EXPECT_EQ(track->GetLastEventForTime(480), early);
    EXPECT_EQ(track->GetLastEventForTime(481), atBarStart);
    EXPECT_EQ(track->GetLastEventForTime(100), nullptr);
    EXPECT_EQ(track->GetNextEventForTime(101), atBarStart);
    EXPECT_EQ(track->GetNextEventForTime(481), pedal);
    EXPECT_EQ(track->GetNextEventForTime(1161), nullptr);
    // This search wants the exact time, so one tick earlier finds nothing.
    EXPECT_EQ(track->GetEventForTime(480), atBarStart);
    EXPECT_EQ(track->GetEventForTime(479), nullptr);
    EXPECT_EQ(track->GetEventForTime(1160, Event::MidiControlChange, 64), pedal);
    EXPECT_EQ(track->GetLastEventForTime(2000, Event::MidiPitchBend, 0), atBarStart);
    EXPECT_EQ(track->GetNextEventForTime(0, Event::MidiControlChange, 64), pedal);
}

} // namespace midi_track_events_test
