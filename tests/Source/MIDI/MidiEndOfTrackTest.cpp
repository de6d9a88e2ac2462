#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Part.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

namespace midi_end_of_track_test {

using namespace nv;
using namespace smf_bytes;
using nvtest::CMidiTestModel;

CMidiPitchBend* BendAt(CMidiMeasure* measure, unsigned id, long time) {
    auto* bend = new CMidiPitchBend(id);
    bend->SetTimes(time, time);
    measure->InsertEvent(bend);
    return bend;
}

// The track's end time is its last event's, the later of real and display time, and 0 for no events. Bars are 480
// ticks long.
TEST(MidiEndOfTrackTest, TheEndTimeIsTheLastEventsLaterTime) {
    CMidiTestModel model(3, 1);
    CMidiTrack* track = model.Track(1);
    EXPECT_EQ(track->GetAbsEOTTime(), 0);
    EXPECT_EQ(track->GetEOT(), nullptr);
    BendAt(model.Measure(1, 0), 100, 50);
    CMidiPitchBend* late = BendAt(model.Measure(1, 1), 101, 30);
    EXPECT_EQ(track->GetAbsEOTTime(), 510);
    late->SetDisplayTime(200);
    EXPECT_EQ(track->GetAbsEOTTime(), 680);
    // A note ends with its end event.
    auto* note = new CMidiNote(102, 60, 90, 100, 300);
    model.Measure(1, 2)->InsertEvent(note);
    EXPECT_EQ(track->GetAbsEOTTime(), 1360);
}

// SetEOT makes the end of track once and moves it; it may stand exactly at the end of the last bar. Deleted with its
// measure, the track forgets it.
TEST(MidiEndOfTrackTest, SetEOTMakesOneEventAndMovesIt) {
    CMidiTestModel model(2, 1);
    CMidiTrack* track = model.Track(1);
    track->SetEOT(300);
    CMidiMetaEOT* eot = track->GetEOT();
    ASSERT_NE(eot, nullptr);
    EXPECT_EQ(eot->GetMeasure(), model.Measure(1, 0));
    EXPECT_EQ(eot->GetAbsTime(), 300);
    track->SetEOT(960);
    EXPECT_EQ(track->GetEOT(), eot);
    EXPECT_EQ(eot->GetMeasure(), model.Measure(1, 1));
    EXPECT_EQ(eot->GetTime(), 480);
    EXPECT_EQ(model.m_pPart->GetNumSystems(), 2);
    // It sorts behind the events of its time.
    BendAt(model.Measure(1, 1), 50, 480);
    EXPECT_EQ(model.Measure(1, 1)->GetEvents().back(), eot);

    track->RemoveMeasure(model.Measure(1, 1), false, true);
    EXPECT_EQ(track->GetEOT(), nullptr);
    // A part that mirrors no score part makes no new one.
    EXPECT_EQ(model.Measure(1, 0)->GetNumEvents(), 0);
}

// A track of a part that mirrors a score part ends where its last bar ends, and follows it as bars come and go.
TEST(MidiEndOfTrackTest, AScorePartsTrackEndsWithItsLastBar) {
    nvtest::CMidiAtomTestDocument doc(3, 1);
    CPart* part = doc.AddPart(1, 3);
    doc.m_Model.m_pPart->SetCorrespondingPart(part);
    CMidiTrack* track = doc.m_Model.Track(1);
    track->UpdateEOTFromScore();
    ASSERT_NE(track->GetEOT(), nullptr);
    EXPECT_EQ(track->GetEOT()->GetAbsTime(), 1440);
    EXPECT_EQ(track->GetEOT()->GetMeasure(), doc.m_Model.Measure(1, 2));

    track->RemoveMeasure(doc.m_Model.Measure(1, 2), false, true);
    ASSERT_NE(track->GetEOT(), nullptr);
    EXPECT_EQ(track->GetEOT()->GetAbsTime(), 960);
    EXPECT_EQ(track->GetEOT()->GetMeasure(), doc.m_Model.Measure(1, 1));
    // OpUpdateEOT of such a track is the same rule, whatever its events.
    BendAt(doc.m_Model.Measure(1, 0), 900, 10);
    EXPECT_EQ(track->OpUpdateEOT(&doc.m_operator, false)->GetAbsTime(), 960);
}

// Every undoable edit of a track that mirrors nothing keeps its end of track behind its last event, in the same
// step: the end is made by the first edit, and undo and redo give it back under its id, the track's own again.
TEST(MidiEndOfTrackTest, UndoableEditsKeepTheEndBehindTheLastEvent) {
    nvtest::CMidiAtomTestDocument doc(3, 1);
    CMidiTrack* track = doc.m_Model.Track(1);
    CMidiInstrument* instrument = doc.m_Model.Instrument(1);
    CMidiMeasure* first = doc.m_Model.Measure(1, 0);
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        ASSERT_NE(CMidiNote::OpInsert(&op, first, instrument, 100, 500, 60, 90), nullptr);
    }));
    ASSERT_NE(track->GetEOT(), nullptr);
    EXPECT_EQ(track->GetEOT()->GetAbsTime(), 600);
    const unsigned id = track->GetEOT()->GetID();
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(track->GetEOT(), nullptr);
    ASSERT_TRUE(doc.m_undo.Redo());
    ASSERT_NE(track->GetEOT(), nullptr);
    EXPECT_EQ(track->GetEOT()->GetID(), id);

    // A later event takes the end along; to the end of its bar when asked.
    auto* note = dynamic_cast<CMidiNote*>(first->GetNextEvent(nullptr, CMidiTrackEvent::MidiNote, 0));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) { note->OpChangeTime(&op, 800); }));
    EXPECT_EQ(track->GetEOT()->GetAbsTime(), 1300);
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(
        doc, [&](CScoreOperator& op) { EXPECT_EQ(track->OpUpdateEOT(&op, true)->GetAbsTime(), 1440); }));
}

// The file's end of track is the track's, at its time; one hours late fails the read like any late event.
TEST(MidiEndOfTrackTest, TheReaderKeepsTheFilesEnd) {
    const Bytes note = {0x00, 0x90, 60, 100, 0x20, 0x80, 60, 0};
    {
        nvtest::CFakeMidiDocument doc;
        CMidi midi;
        midi.CreateMidi(&doc);
        const Bytes file = File(0, 96, {Cat({note, EndOfTrack(100)})});
        CMidiFileReader reader(static_cast<int>(file.size()), file.data());
        ASSERT_TRUE(reader.ReadFromBuffer(&midi));
        const CMidiMetaEOT* eot = midi.GetPart(0)->GetTrack(0)->GetEOT();
        ASSERT_NE(eot, nullptr);
        EXPECT_EQ(eot->GetAbsTime(), 0x20 + 100);
        // At a bar's end (384 ticks a 4/4 bar at division 96) it stays in that bar; no bar is made for it.
        CMidi exact;
        exact.CreateMidi(&doc);
        const Bytes atEnd = File(0, 96, {Cat({note, EndOfTrack(384 - 0x20)})});
        CMidiFileReader second(static_cast<int>(atEnd.size()), atEnd.data());
        ASSERT_TRUE(second.ReadFromBuffer(&exact));
        EXPECT_EQ(exact.GetPart(0)->GetNumSystems(), 1);
        ASSERT_NE(exact.GetPart(0)->GetTrack(0)->GetEOT(), nullptr);
        EXPECT_EQ(exact.GetPart(0)->GetTrack(0)->GetEOT()->GetAbsTime(), 384);
    }
    {
        nvtest::CFakeMidiDocument doc;
        CMidi midi;
        midi.CreateMidi(&doc);
        const Bytes file = File(0, 96, {Cat({note, EndOfTrack(0x0FFFFFFF)})});
        CMidiFileReader reader(static_cast<int>(file.size()), file.data());
        EXPECT_FALSE(reader.ReadFromBuffer(&midi));
    }
}

} // namespace midi_end_of_track_test
