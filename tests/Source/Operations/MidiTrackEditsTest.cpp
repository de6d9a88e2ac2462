#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

namespace midi_track_edits_test {

using namespace nv;
using nvtest::CMidiAtomTestDocument;

template <class T> T* Put(CMidiAtomTestDocument& doc, int track, int bar, long time, CMidiInstrument* instrument) {
    auto* event = new T(doc.m_operator.GetNewID());
    event->SetTimes(time, time);
    event->SetInstrument(instrument);
    doc.m_Model.Measure(track, bar)->InsertEvent(event);
    return event;
}

CMidiNote* NoteAt(CMidiAtomTestDocument& doc, int track, int bar, long time, CMidiInstrument* instrument) {
    auto* note = new CMidiNote(doc.m_operator.GetNewID(), 60, 90, time, 100);
    note->SetInstrument(instrument);
    doc.m_Model.Measure(track, bar)->InsertEvent(note);
    return note;
}

// Two instruments on one device and channel, the second brought in by a program change in bar 1.
struct TwoPrograms {
    explicit TwoPrograms(CMidiAtomTestDocument& doc)
        : m_pFirst(doc.m_Model.Instrument(2)), m_pSecond(doc.m_Model.Instrument(2)) {
        Put<CMidiProgramChange>(doc, 1, 0, 0, m_pFirst);
        m_pChange = Put<CMidiProgramChange>(doc, 1, 1, 0, m_pSecond);
    }
    CMidiInstrument* m_pFirst;
    CMidiInstrument* m_pSecond;
    CMidiProgramChange* m_pChange;
};

// After a move an event takes the instrument in force where it stands now; a moved program change has the part
// correct every event.
TEST(MidiTrackEditsTest, AMovedEventTakesTheInstrumentInForce) {
    {
        CMidiAtomTestDocument doc(3, 1);
        TwoPrograms programs(doc);
        CMidiNote* note = NoteAt(doc, 1, 1, 100, programs.m_pFirst);
        EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
            note->RepairInstrumentsAfterMove(&op);
            EXPECT_EQ(note->GetInstrument(), programs.m_pSecond);
        }));
    }
    {
        CMidiAtomTestDocument doc(3, 1);
        TwoPrograms programs(doc);
        CMidiNote* before = NoteAt(doc, 1, 0, 100, programs.m_pSecond);
        CMidiNote* after = NoteAt(doc, 1, 2, 100, programs.m_pFirst);
        EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
            programs.m_pChange->RepairInstrumentsAfterMove(&op);
            EXPECT_EQ(before->GetInstrument(), programs.m_pFirst);
            EXPECT_EQ(after->GetInstrument(), programs.m_pSecond);
        }));
    }
}

// A voice change goes to the score symbol the event mirrors; without one, and for a controller, nothing happens.
TEST(MidiTrackEditsTest, AVoiceChangeGoesToTheScoreSymbol) {
    CMidiAtomTestDocument doc(3, 1);
    CPart* part = doc.AddPart(1, 2);
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    CScoreOperator plain(&doc, nullptr, nullptr);
    CChanPressureChunk* symbol = CChanPressureChunk::Create(&plain, measure, doc.m_operator.GetNewID(), 0, 0, 40);
    ASSERT_NE(symbol, nullptr);
    CMidiInstrument* instrument = doc.m_Model.Instrument(3);
    // The event mirrors the symbol (its time and value): once a conversion has run in the process, undo
    // rebuilds linked events from their symbols, and a mismatched fixture would then differ from its start.
    auto* pressure = Put<CMidiChannelPressure>(doc, 1, 0, 0, instrument);
    pressure->SetPressure(40);
    pressure->SetCorrespondingScoreObject(symbol);
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        pressure->OpChangeVoice(&op, 2);
        EXPECT_EQ(symbol->GetVoice(), 2);
    }));

    auto* control = Put<CMidiControlEvent>(doc, 1, 0, 20, instrument);
    CMidiNote* note = NoteAt(doc, 1, 0, 30, instrument);
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    control->OpChangeVoice(&doc.m_operator, 1);
    note->OpChangeVoice(&doc.m_operator, 1);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps);
}

// A track's program change of an instrument at or before t is found rather than doubled; otherwise a default one
// comes in at t, in one step. It goes again only while it is the instrument's last use.
TEST(MidiTrackEditsTest, AutomaticProgramChangesComeAndGoUndoably) {
    CMidiAtomTestDocument doc(3, 1);
    CMidiTrack* track = doc.m_Model.Track(1);
    CMidiInstrument* instrument = doc.m_Model.Instrument(4);
    instrument->SetBasicInstrument(12);
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        CMidiProgramChange* change = track->OpInsertAutoProgramChange(&op, instrument, 600);
        ASSERT_NE(change, nullptr);
        EXPECT_TRUE(change->IsDefault());
        EXPECT_EQ(change->GetAbsTime(), 600);
        EXPECT_EQ(change->GetInstrument(), instrument);
    }));
    // Redo made it again: the one in the track now.
    auto* made = dynamic_cast<CMidiProgramChange*>(track->GetNextEvent(nullptr, CMidiTrackEvent::MidiProgramChange, 0));
    ASSERT_NE(made, nullptr);
    const int steps = doc.m_undo.GetUndoStackLength();
    EXPECT_EQ(track->OpInsertAutoProgramChange(&doc.m_operator, instrument, 900), made);
    EXPECT_EQ(track->OpInsertAutoProgramChange(&doc.m_operator, instrument, 5000), nullptr);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps);

    // A note keeps it: two uses.
    NoteAt(doc, 1, 2, 0, instrument);
    track->OpRemoveAutoProgramChange(&doc.m_operator, instrument);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps);
    EXPECT_EQ(made->GetMeasure(), doc.m_Model.Measure(1, 1));
    CMidiInstrument* alone = doc.m_Model.Instrument(5);
    alone->SetBasicInstrument(30);
    Put<CMidiProgramChange>(doc, 1, 0, 10, alone);
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        track->OpRemoveAutoProgramChange(&op, alone);
        EXPECT_EQ(track->GetInstrumentUsage(alone), 0);
    }));

    // An instrument without a program of its own keeps following its voice table through the insertion and its
    // undo: the default change plays what the instrument plays, it gives the instrument no program.
    CMidiInstrument* plain = doc.m_Model.Instrument(6);
    ASSERT_FALSE(plain->HasSpecialInstrument());
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    CMidiProgramChange* automatic = track->OpInsertAutoProgramChange(&doc.m_operator, plain, 1200);
    doc.m_operator.FinishOperation();
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(automatic->GetInstrumentType(), plain->GetBasicInstrument());
    EXPECT_FALSE(plain->HasSpecialInstrument());
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_FALSE(plain->HasSpecialInstrument());
    ASSERT_TRUE(doc.m_undo.Redo());
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_FALSE(plain->HasSpecialInstrument());
}

// Setting an instrument's controller at a time: in each track that uses the instrument, its next controller of that
// number takes the value; a track without one gets a controller there.
TEST(MidiTrackEditsTest, AControllerValueIsSetInEveryTrackOfTheInstrument) {
    CMidiAtomTestDocument doc(3, 3);
    doc.m_Model.m_Doc.GetInstrumentList()->SetOtherMidi(&doc.m_Model.m_Midi);
    CMidiInstrument* instrument = doc.m_Model.Instrument(1);
    NoteAt(doc, 1, 0, 0, instrument);
    auto* volume = Put<CMidiControlEvent>(doc, 2, 1, 120, instrument); // absolute 600
    volume->SetControllerNumber(CMidiControlEvent::kVolume);
    volume->SetValue(100);
    auto* other = Put<CMidiControlEvent>(doc, 3, 0, 0, doc.m_Model.Instrument(9));
    other->SetControllerNumber(CMidiControlEvent::kVolume);
    other->SetValue(10);
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        instrument->OpSetControlAtTime(&op, 300, CMidiControlEvent::kVolume, 50);
        EXPECT_EQ(volume->GetValue(), 50);
        EXPECT_EQ(other->GetValue(), 10);
        auto* made = dynamic_cast<CMidiControlEvent*>(doc.m_Model.Track(1)->GetNextEvent(
            nullptr, CMidiTrackEvent::MidiControlChange, CMidiControlEvent::kVolume));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetAbsTime(), 300);
        EXPECT_EQ(made->GetValue(), 50);
        EXPECT_EQ(made->GetInstrument(), instrument);
    }));
}

} // namespace midi_track_edits_test
