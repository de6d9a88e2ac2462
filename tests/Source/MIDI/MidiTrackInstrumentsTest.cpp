// The instruments of a track: the automatic program change a staff's track keeps for each instrument in use, the
// program change in force on a device and channel, and the correction of every event's instrument after it.
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Staff.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <vector>

namespace midi_track_instruments_test {

using namespace nv;
using nvtest::CMidiTestModel;

CMidiNote* PutNote(CMidiMeasure* measure, CMidiInstrument* instrument, long time, unsigned id) {
    auto* note = new CMidiNote(id, 60, 90, time, 100);
    note->SetInstrument(instrument);
    measure->InsertEvent(note);
    return note;
}

CMidiProgramChange* PutProgram(CMidiMeasure* measure, CMidiInstrument* instrument, long time, unsigned id) {
    auto* change = new CMidiProgramChange(id);
    change->SetTimes(time, time);
    change->SetInstrument(instrument);
    measure->InsertEvent(change);
    return change;
}

// The automatic program changes of a track, from its first program change on.
std::vector<CMidiProgramChange*> AutomaticChanges(const CMidiTrack* track) {
    std::vector<CMidiProgramChange*> found;
    for (CMidiTrackEvent* e = track->GetNextEvent(nullptr, CMidiTrackEvent::MidiProgramChange, 0); e;
         e = track->GetNextEvent(e, CMidiTrackEvent::MidiProgramChange, 0))
        if (auto* change = dynamic_cast<CMidiProgramChange*>(e); change && change->IsDefault())
            found.push_back(change);
    return found;
}

TEST(MidiTrackInstrumentsTest, AStaffTrackKeepsAnAutomaticProgramChangeForEachInstrumentInUse) {
    CStaff staff(900);
    CMidiTestModel model(3, 2);
    CMidiTrack* track = model.Track(1);
    track->SetCorrespondingStaff(&staff);
    CMidiInstrument* i = model.Instrument(0);
    CMidiInstrument* j = model.Instrument(1);

    CMidiNote* note = PutNote(model.Measure(1, 1), i, 100, model.m_Midi.GenID());
    std::vector<CMidiProgramChange*> changes = AutomaticChanges(track);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->GetMeasure(), model.Measure(1, 0)) << "at the start of the first measure";
    EXPECT_EQ(changes[0]->GetTime(), 0);
    EXPECT_EQ(changes[0]->GetInstrument(), i);
    EXPECT_EQ(track->GetInstrumentUsage(i), 2) << "the program change is a use of its own";
    EXPECT_EQ(track->GetInstrumentNoteUsage(i), 1);

    CMidiNote* second = PutNote(model.Measure(1, 2), i, 0, model.m_Midi.GenID());
    EXPECT_EQ(AutomaticChanges(track).size(), 1u) << "one for the instrument, however many events use it";
    EXPECT_EQ(track->GetInstrumentUsage(i), 3);

    // Moving a note to another instrument moves its counts; J gets its program change.
    second->SetInstrument(j);
    EXPECT_EQ(track->GetInstrumentUsage(i), 2);
    EXPECT_EQ(track->GetInstrumentUsage(j), 2);
    EXPECT_EQ(track->GetInstrumentNoteUsage(j), 1);
    EXPECT_EQ(AutomaticChanges(track).size(), 2u);

    // The last note of I goes: its program change goes with it.
    EXPECT_TRUE(model.Measure(1, 1)->RemoveEvent(note, true));
    EXPECT_EQ(track->GetInstrumentUsage(i), 0);
    EXPECT_EQ(track->GetInstrumentNoteUsage(i), 0);
    changes = AutomaticChanges(track);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->GetInstrument(), j);
    EXPECT_EQ(i->GetUseCount(), 0);

    // A track of no staff that is not the drum track gets none.
    PutNote(model.Measure(2, 0), i, 0, model.m_Midi.GenID());
    EXPECT_TRUE(AutomaticChanges(model.Track(2)).empty());
    EXPECT_EQ(model.Track(2)->GetInstrumentUsage(i), 1);
    EXPECT_EQ(model.Track(2)->InsertAutoProgramChangeFromScore(i), nullptr);
}

TEST(MidiTrackInstrumentsTest, AMeasureThatJoinsOrLeavesAStaffTrackBringsAndTakesTheProgramChanges) {
    CStaff staff(900);
    CMidiTestModel model(2, 1);
    CMidiTrack* track = model.Track(1);
    track->SetCorrespondingStaff(&staff);
    CMidiInstrument* i = model.Instrument(0);
    // A program change of its own at the start, beside the automatic one that its first use brings.
    CMidiMeasure* first = model.Measure(1, 0);
    PutProgram(first, i, 0, model.m_Midi.GenID());
    ASSERT_EQ(AutomaticChanges(track).size(), 1u);
    ASSERT_EQ(track->GetInstrumentUsage(i), 2);

    // Taken out without being deleted: the uncount removes the automatic change from the very list it walks.
    ASSERT_TRUE(track->RemoveMeasure(first, false, false));
    EXPECT_EQ(track->GetInstrumentUsage(i), 0);
    EXPECT_EQ(first->GetEvents().size(), 1u) << "the measure keeps its own events";

    // Back into the track: its first use brings a new automatic change into it.
    ASSERT_TRUE(track->InsertMeasure(0, first, model.m_pPart->GetSystem(0)));
    EXPECT_EQ(AutomaticChanges(track).size(), 1u);
    EXPECT_EQ(track->GetInstrumentUsage(i), 2);
    EXPECT_EQ(first->GetEvents().size(), 2u);
}

// Instruments on two devices that share a channel, and a third on another channel.
struct CTwoDevices {
    CTwoDevices() : model(2, 2) {
        a = model.Instrument(3);
        b = model.Instrument(3);
        b->SetDevice(1);
        c = model.Instrument(4);
    }
    CMidiTestModel model;
    CMidiInstrument* a; // device 0, channel 3
    CMidiInstrument* b; // device 1, channel 3
    CMidiInstrument* c; // device 0, channel 4
};

TEST(MidiTrackInstrumentsTest, TheProgramInForceIsTheLastOneOnThatDeviceAndChannel) {
    CTwoDevices d;
    CMidiTrack* track = d.model.Track(1);
    CMidiProgramChange* onA = PutProgram(d.model.Measure(1, 0), d.a, 0, d.model.m_Midi.GenID());
    CMidiProgramChange* onB = PutProgram(d.model.Measure(1, 0), d.b, 100, d.model.m_Midi.GenID());
    PutProgram(d.model.Measure(1, 0), d.c, 200, d.model.m_Midi.GenID());
    auto* orphan = new CMidiProgramChange(d.model.m_Midi.GenID()); // no instrument: passed over
    orphan->SetTimes(300, 300);
    d.model.Measure(1, 0)->InsertEvent(orphan);
    struct Row {
        long time;
        int channel, device;
        CMidiTrackEvent* expected;
    };
    const Row rows[] = {
        {400, 3, 0, onA},     {400, 3, 1, onB},     {99, 3, 1, nullptr}, {100, 3, 1, onB},
        {400, 4, 1, nullptr}, {400, 0, 3, nullptr}, {-1, 3, 0, nullptr},
    };
    for (const Row& row : rows)
        EXPECT_EQ(track->GetLastProgramForTime(row.time, row.channel, row.device), row.expected)
            << row.time << " channel " << row.channel << " device " << row.device;
    EXPECT_EQ(track->GetLastInstrumentForTime(400, 3, 1), d.b);

    // Over the part: the latest of the tracks' hits, the earlier track on equal times.
    CMidiProgramChange* laterA = PutProgram(d.model.Measure(2, 1), d.a, 10, d.model.m_Midi.GenID());
    EXPECT_EQ(d.model.m_pPart->GetLastProgramForTime(1000, 3, 0), laterA);
    EXPECT_EQ(d.model.m_pPart->GetLastProgramForTime(400, 3, 0), onA);
    PutProgram(d.model.Measure(2, 0), d.b, 100, d.model.m_Midi.GenID());
    EXPECT_EQ(d.model.m_pPart->GetLastProgramForTime(400, 3, 1), onB);
    // For an event, its own track first.
    auto* bend = new CMidiPitchBend(d.model.m_Midi.GenID());
    bend->SetTimes(50, 50);
    bend->SetInstrument(d.a);
    d.model.Measure(2, 1)->InsertEvent(bend);
    EXPECT_EQ(d.model.m_pPart->GetLastInstrumentForEvent(bend, 3, 0), d.a);
    EXPECT_EQ(d.model.m_pPart->GetLastProgramForEvent(bend, 3, 0), laterA);
}

TEST(MidiTrackInstrumentsTest, CorrectingGivesEveryEventTheInstrumentInForceOnItsDeviceAndChannel) {
    nvtest::CMidiAtomTestDocument doc(2, 2);
    CMidiTestModel& model = doc.m_Model;
    CMidiInstrument* a = model.Instrument(3);
    CMidiInstrument* b = model.Instrument(3);
    b->SetDevice(1);
    CMidiInstrument* otherA = model.Instrument(3); // device 0, channel 3
    CMidiInstrument* otherB = model.Instrument(3); // device 1, channel 3
    otherB->SetDevice(1);
    // Track 1 sets the programs; track 2 plays on other instruments of the same two pairs.
    PutProgram(model.Measure(1, 0), a, 0, model.m_Midi.GenID());
    PutProgram(model.Measure(1, 0), b, 0, model.m_Midi.GenID());
    CMidiNote* onA = PutNote(model.Measure(2, 0), otherA, 100, model.m_Midi.GenID());
    CMidiNote* onB = PutNote(model.Measure(2, 1), otherB, 100, model.m_Midi.GenID());
    // In track 1, a program change of its own before the event decides.
    auto* bend = new CMidiPitchBend(model.m_Midi.GenID());
    bend->SetTimes(10, 10);
    bend->SetInstrument(otherB);
    model.Measure(1, 0)->InsertEvent(bend);

    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        model.Track(2)->CorrectInstruments(&op);
        model.Track(1)->CorrectInstruments(&op);
    }));
    EXPECT_EQ(onA->GetInstrument(), a) << "found through the part on device 0";
    EXPECT_EQ(onB->GetInstrument(), b) << "found through the part on device 1";
    EXPECT_EQ(bend->GetInstrument(), b) << "the track's own program change on device 1";

    // Without an undo list the same change is made directly.
    onA->SetInstrument(otherA);
    model.Track(2)->CorrectInstruments(nullptr);
    EXPECT_EQ(onA->GetInstrument(), a);
}

TEST(MidiTrackInstrumentsTest, TheDefaultInstrumentOfATrack) {
    CTwoDevices d;
    CMidiTrack* track = d.model.Track(1);
    EXPECT_EQ(track->GetDefaultInstrumentForTrack(), nullptr) << "nothing used";
    PutNote(d.model.Measure(1, 1), d.c, 0, d.model.m_Midi.GenID());
    EXPECT_EQ(track->GetDefaultInstrumentForTrack(), d.c) << "the first note's";
    EXPECT_EQ(track->GetInstrumentForTrack(1000), nullptr) << "no program change in force";
    PutProgram(d.model.Measure(1, 1), d.b, 10, d.model.m_Midi.GenID());
    EXPECT_EQ(track->GetDefaultInstrumentForTrack(), d.b) << "a program change goes before notes";
    EXPECT_EQ(track->GetInstrumentForTrack(489), nullptr);
    EXPECT_EQ(track->GetInstrumentForTrack(490), d.b);
}

} // namespace midi_track_instruments_test
