#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/MidiAtoms.h"
#include "Source/Operations/MidiEventAtoms.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace midi_model_edits_test {

using namespace nv;
using nvtest::CMidiAtomTestDocument;

// A note of pitch 60, velocity 100 at 120 for 240 ticks in the first track's first bar, on an instrument of
// channel 2.
CMidiNote* AddNote(CMidiAtomTestDocument& doc, long time = 120, long length = 240) {
    auto* note = new CMidiNote(doc.m_operator.GetNewID(), 60, 100, time, length);
    note->SetInstrument(doc.m_Model.Instrument(2));
    doc.m_Model.Measure(1, 0)->InsertEvent(note);
    return note;
}

// Events at one time keep the order they came in, which re-creating one after its equals does not give back: each
// event here has a time of its own.
template <class T> T* AddEvent(CMidiAtomTestDocument& doc, int bar = 0, long time = 60) {
    auto* event = new T(doc.m_operator.GetNewID());
    event->SetInstrument(doc.m_Model.Instrument(3));
    event->SetTimes(time, time);
    doc.m_Model.Measure(1, bar)->InsertEvent(event);
    return event;
}

std::vector<unsigned> ChainIds(const CMidiNote* note) {
    std::vector<unsigned> ids;
    for (; note; note = note->GetNextTiedNote())
        ids.push_back(note->GetID());
    return ids;
}

struct EditCase {
    const char* name;
    // Prepares the model and answers the edit.
    std::function<std::function<void(CScoreOperator&)>(CMidiAtomTestDocument&)> prepare;
};

// Every undoable edit of the model is one step that undo takes back and redo makes again, its values, ids and
// instruments included (the harness compares the whole model and the instrument list).
TEST(MidiModelEditsTest, EachEditIsOneStepThatUndoesAndRedoes) {
    const EditCase cases[] = {
        {"removing a note",
         [](CMidiAtomTestDocument& doc) {
             CMidiNote* note = AddNote(doc);
             return [=](CScoreOperator& op) { note->OpRemove(&op); };
         }},
        {"removing a note tied across the barline",
         [](CMidiAtomTestDocument& doc) {
             CMidiNote* note = AddNote(doc);
             doc.m_Model.Track(1)->SetNoteLength(note, 700);
             return [=](CScoreOperator& op) { note->OpRemove(&op); };
         }},
        {"moving a note across the barline",
         [](CMidiAtomTestDocument& doc) {
             CMidiNote* note = AddNote(doc);
             return [=](CScoreOperator& op) { note->OpChangeTime(&op, 600); };
         }},
        {"a length across the barline",
         [](CMidiAtomTestDocument& doc) {
             CMidiNote* note = AddNote(doc);
             return [=](CScoreOperator& op) { EXPECT_TRUE(note->OpChangeDuration(&op, 700)); };
         }},
        {"a shorter chain",
         [](CMidiAtomTestDocument& doc) {
             CMidiNote* note = AddNote(doc);
             doc.m_Model.Track(1)->SetNoteLength(note, 1000);
             return [=](CScoreOperator& op) { EXPECT_TRUE(note->OpChangeDuration(&op, 100)); };
         }},
        {"a length beyond the last bar",
         [](CMidiAtomTestDocument& doc) {
             CMidiNote* note = AddNote(doc);
             return [&doc, note](CScoreOperator& op) {
                 EXPECT_TRUE(note->OpChangeDuration(&op, 2000));
                 EXPECT_EQ(doc.m_Model.m_pPart->GetNumSystems(), 5);
                 EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 2000);
             };
         }},
        {"a bar",
         [](CMidiAtomTestDocument& doc) {
             doc.m_Model.m_pPart->GetSystem(0)->SetSignature(3, 4, 120, 8);
             return [&doc](CScoreOperator& op) {
                 CMidiSystem* bar = CMidiSystem::OpInsert(&op, doc.m_Model.m_pPart, 1);
                 ASSERT_NE(bar, nullptr);
                 EXPECT_EQ(bar->GetNumerator(), 3);
                 EXPECT_NE(bar->GetMeasureByTrack(doc.m_Model.Track(2)), nullptr);
             };
         }},
        {"removing a bar with its events",
         [](CMidiAtomTestDocument& doc) {
             auto* note = new CMidiNote(doc.m_operator.GetNewID(), 64, 90, 30, 100);
             note->SetInstrument(doc.m_Model.Instrument(2));
             doc.m_Model.Measure(2, 1)->InsertEvent(note);
             doc.m_Model.m_pPart->GetSystem(1)->SetSignature(2, 4, 120, 8);
             return [&doc](CScoreOperator& op) {
                 doc.m_Model.m_pPart->GetSystem(1)->OpRemove(&op);
                 EXPECT_EQ(doc.m_Model.m_pPart->GetNumSystems(), 2);
             };
         }},
        {"a bar's time signature",
         [](CMidiAtomTestDocument& doc) {
             CMidiSystem* bar = doc.m_Model.m_pPart->GetSystem(1);
             bar->SetSignature(2, 4, 120, 8);
             return [bar](CScoreOperator& op) { EXPECT_NE(bar->OpChangeTimeSignature(&op, {5, 8, 60, 8}), nullptr); };
         }},
        {"time and length",
         [](CMidiAtomTestDocument& doc) {
             CMidiNote* note = AddNote(doc);
             return [=](CScoreOperator& op) { EXPECT_TRUE(note->OpChangeTimeAndDuration(&op, 400, 700)); };
         }},
        {"inserting a note",
         [](CMidiAtomTestDocument& doc) {
             CMidiInstrument* instrument = doc.m_Model.Instrument(4);
             CMidiMeasure* measure = doc.m_Model.Measure(2, 1);
             return [=](CScoreOperator& op) {
                 CMidiNote* note = CMidiNote::OpInsert(&op, measure, instrument, 300, 400, 64, 80);
                 ASSERT_NE(note, nullptr);
                 EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 400);
                 EXPECT_EQ(note->GetPitch(), 64);
                 EXPECT_EQ(note->GetInstrument(), instrument);
             };
         }},
        {"copying a note",
         [](CMidiAtomTestDocument& doc) {
             CMidiNote* note = AddNote(doc);
             CMidiMeasure* measure = doc.m_Model.Measure(1, 2);
             return [=](CScoreOperator& op) { EXPECT_NE(note->OpInsertCopy(&op, measure, 10), nullptr); };
         }},
        {"inserting and removing channel events",
         [](CMidiAtomTestDocument& doc) {
             CMidiInstrument* instrument = doc.m_Model.Instrument(6);
             CMidiMeasure* measure = doc.m_Model.Measure(2, 0);
             auto* oldBend = AddEvent<CMidiPitchBend>(doc);
             oldBend->SetBend(-300);
             auto* oldControl = AddEvent<CMidiControlEvent>(doc, 0, 70);
             oldControl->SetControllerNumber(7);
             oldControl->SetValue(90);
             auto* oldKey = AddEvent<CMidiKeyPressure>(doc, 1);
             oldKey->SetPitch(50);
             oldKey->SetPressure(20);
             auto* oldPressure = AddEvent<CMidiChannelPressure>(doc, 1, 80);
             oldPressure->SetPressure(33);
             return [=](CScoreOperator& op) {
                 EXPECT_NE(CMidiChannelPressure::OpInsert(&op, measure, instrument, 10, 44), nullptr);
                 EXPECT_NE(CMidiKeyPressure::OpInsert(&op, measure, instrument, 20, 45, 61), nullptr);
                 EXPECT_NE(CMidiControlEvent::OpInsert(&op, measure, instrument, 30, 10, 64), nullptr);
                 EXPECT_NE(CMidiPitchBend::OpInsert(&op, measure, instrument, 40, 4000), nullptr);
                 EXPECT_NE(CMidiProgramChange::OpInsert(&op, measure, instrument, 0, false, 0), nullptr);
                 EXPECT_NE(oldControl->OpInsertCopy(&op, measure, 50), nullptr);
                 oldBend->OpRemove(&op);
                 oldControl->OpRemove(&op);
                 oldKey->OpRemove(&op);
                 oldPressure->OpRemove(&op);
             };
         }},
        {"removing a program change",
         [](CMidiAtomTestDocument& doc) {
             auto* program = AddEvent<CMidiProgramChange>(doc);
             program->SetInstrumentType(41);
             return [=](CScoreOperator& op) { program->OpRemove(&op); };
         }},
        {"the program of a change",
         [](CMidiAtomTestDocument& doc) {
             auto* program = AddEvent<CMidiProgramChange>(doc);
             return [=](CScoreOperator& op) {
                 EXPECT_TRUE(program->OpChangeInstrumentKind(&op, 12));
                 EXPECT_EQ(program->GetInstrumentType(), 12);
             };
         }},
        {"the program of a default change is its instrument's",
         [](CMidiAtomTestDocument& doc) {
             auto* program = AddEvent<CMidiProgramChange>(doc);
             program->SetDefault(true);
             return [=](CScoreOperator& op) {
                 EXPECT_TRUE(program->OpChangeInstrumentKind(&op, 19));
                 EXPECT_EQ(program->GetInstrument()->GetBasicInstrument(), 19);
             };
         }},
        {"a measure into an empty system",
         [](CMidiAtomTestDocument& doc) {
             CMidiSystem* system = doc.m_Model.m_pPart->InsertNewSystem(doc.m_operator.GetNewID(), 3, false);
             CMidiTrack* track = doc.m_Model.Track(2);
             return [=](CScoreOperator& op) { EXPECT_NE(CMidiMeasure::OpInsert(&op, track, system), nullptr); };
         }},
        {"removing a measure with its events",
         [](CMidiAtomTestDocument& doc) {
             AddNote(doc);
             AddEvent<CMidiPitchBend>(doc)->SetBend(100);
             return [&doc](CScoreOperator& op) { doc.m_Model.Measure(1, 0)->OpRemove(&op); };
         }},
        {"removing a measure that holds tied pieces",
         [](CMidiAtomTestDocument& doc) {
             CMidiNote* note = AddNote(doc);
             doc.m_Model.Track(1)->SetNoteLength(note, 1000);
             return [&doc, note](CScoreOperator& op) {
                 doc.m_Model.Measure(1, 1)->OpRemove(&op);
                 EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 360);
                 EXPECT_EQ(note->GetPitch(), 60);
             };
         }},
        {"removing a tied piece",
         [](CMidiAtomTestDocument& doc) {
             CMidiNote* note = AddNote(doc);
             doc.m_Model.Track(1)->SetNoteLength(note, 1000);
             return [note](CScoreOperator& op) {
                 note->GetLastTiedNote()->OpRemove(&op);
                 EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 840);
                 EXPECT_EQ(note->GetVelocity(), 100);
             };
         }},
        {"removing the selected events",
         [](CMidiAtomTestDocument& doc) {
             AddNote(doc)->Select();
             AddNote(doc, 300, 60);
             AddEvent<CMidiPitchBend>(doc)->Select();
             return [&doc](CScoreOperator& op) { doc.m_Model.Measure(1, 0)->OpRemoveSelected(&op); };
         }},
        {"transposing",
         [](CMidiAtomTestDocument& doc) {
             AddNote(doc);
             AddNote(doc, 300, 60)->SetPitch(125);
             return [&doc](CScoreOperator& op) { doc.m_Model.Measure(1, 0)->OpTranspose(&op, 5, false); };
         }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiAtomTestDocument doc(3, 2);
        auto edit = c.prepare(doc);
        EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, edit));
    }
}

// Deleting a note that has no score note and undoing: the note is back under its id, at its time in its measure,
// with its pitch, velocity, length and instrument.
TEST(MidiModelEditsTest, UndoingANoteRemovalGivesBackEverythingItHad) {
    CMidiAtomTestDocument doc(2, 1);
    CMidiNote* note = AddNote(doc, 150, 200);
    note->SetVelocities(77, 77, true);
    CMidiInstrument* instrument = note->GetInstrument();
    const unsigned id = note->GetID();
    CMidiMeasure* measure = note->GetMeasure();
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    note->OpRemove(&doc.m_operator);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(measure->GetEventByID(id), nullptr);
    EXPECT_EQ(instrument->GetUseCount(), 0);

    ASSERT_TRUE(doc.m_undo.Undo());
    auto* back = dynamic_cast<CMidiNote*>(measure->GetEventByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTime(), 150);
    EXPECT_EQ(back->GetPitch(), 60);
    EXPECT_EQ(back->GetVelocity(), 77);
    EXPECT_EQ(back->GetTotalDuration(MidiTimeReal), 200);
    EXPECT_EQ(back->GetInstrument(), instrument);
    EXPECT_EQ(instrument->GetUseCount(), 1);
}

// A length that splits a note across barlines makes its tied pieces under the same ids every time redo makes them,
// so that later atoms of the history that name a piece find it.
TEST(MidiModelEditsTest, RedoRebuildsTiedPiecesUnderTheirIds) {
    CMidiAtomTestDocument doc(3, 1);
    CMidiNote* note = AddNote(doc);
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    note->OpChangeDuration(&doc.m_operator, 900);
    doc.m_operator.FinishOperation();
    const std::vector<unsigned> chain = ChainIds(note);
    ASSERT_EQ(chain.size(), 3u);
    // A later step names the last piece.
    auto* last = note->GetLastTiedNote();
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    last->OpChangeVelocity(&doc.m_operator, 30);
    doc.m_operator.FinishOperation();
    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(doc.m_undo.Undo());
        ASSERT_TRUE(doc.m_undo.Undo());
        EXPECT_EQ(ChainIds(note).size(), 1u);
        ASSERT_TRUE(doc.m_undo.Redo());
        ASSERT_TRUE(doc.m_undo.Redo());
        EXPECT_EQ(ChainIds(note), chain);
        EXPECT_EQ(note->GetLastTiedNote()->GetVelocity(), 30);
    }
}

// Through an operator without undo list the same edits are made directly and nothing is recorded.
TEST(MidiModelEditsTest, WithoutUndoListTheEditsAreMadeDirectly) {
    CMidiAtomTestDocument doc(3, 1);
    CScoreOperator plain(&doc, nullptr, nullptr);
    CMidiInstrument* instrument = doc.m_Model.Instrument(4);
    CMidiNote* note = CMidiNote::OpInsert(&plain, doc.m_Model.Measure(1, 0), instrument, 100, 600, 70, 90);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 600);
    EXPECT_NE(note->GetNextTiedNote(), nullptr);
    EXPECT_TRUE(note->OpChangeTimeAndDuration(&plain, 500, 100));
    EXPECT_EQ(note->GetMeasure(), doc.m_Model.Measure(1, 1));
    EXPECT_EQ(note->GetNextTiedNote(), nullptr);
    note->OpChangeTime(&plain, 1000);
    EXPECT_EQ(note->GetMeasure(), doc.m_Model.Measure(1, 2));
    note->OpRemove(&plain);
    // What stays in the bar is the track's end of track, which followed the note there.
    ASSERT_EQ(doc.m_Model.Measure(1, 2)->GetNumEvents(), 1);
    EXPECT_EQ(doc.m_Model.Measure(1, 2)->GetEvents()[0], doc.m_Model.Track(1)->GetEOT());
    EXPECT_EQ(instrument->GetUseCount(), 0);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
}

// A move to the time the event has records nothing.
TEST(MidiModelEditsTest, AMoveToThePresentTimeRecordsNothing) {
    CMidiAtomTestDocument doc(2, 1);
    CMidiNote* note = AddNote(doc);
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    note->OpChangeTime(&doc.m_operator, note->GetAbsTime());
    EXPECT_TRUE(note->OpChangeDuration(&doc.m_operator, 240));
    EXPECT_TRUE(note->OpChangeTimeAndDuration(&doc.m_operator, 120, 240));
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
}

// An event that mirrors a MIDI symbol of the score changes through the symbol: a move gives the symbol the new
// time (in score units of the bar that holds it), and the event follows its symbol; a removal removes the symbol.
// Both undo through the score.
TEST(MidiModelEditsTest, AnEventMirroringAScoreSymbolChangesThroughIt) {
    // The conversion is on, as it is once the program has built a model.
    CScore2Midi converter;
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removal" : "move");
        CMidiAtomTestDocument doc(3, 1);
        CPart* part = doc.AddPart(1, 2);
        CMeasure* measure = part->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
        CScoreOperator plain(&doc, nullptr, nullptr);
        // The symbol and its event stand at the same place: 60 ticks into the second bar.
        CChanPressureChunk* symbol =
            CChanPressureChunk::Create(&plain, measure, doc.m_operator.GetNewID(), 21504, 0, 40);
        ASSERT_NE(symbol, nullptr);
        auto* event = AddEvent<CMidiChannelPressure>(doc, 1);
        event->SetPressure(40);
        event->SetCorrespondingScoreObject(symbol);
        EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
            if (remove) {
                event->OpRemove(&op);
                EXPECT_EQ(event->GetCorrespondingScoreObject(), nullptr);
                EXPECT_EQ(event->GetMeasure(), doc.m_Model.Measure(1, 1));
            } else {
                // 240 ticks into the second bar: half of a 4/4 bar of 172032 units.
                event->OpChangeTime(&op, 720);
                EXPECT_EQ(symbol->GetData().time, 86016u);
                EXPECT_EQ(event->GetAbsTime(), 720);
            }
        }));
    }
}

// A channel change gives the event the list's instrument on that channel, and undo the instrument of the old one.
// A channel that no instrument plays on gets a new locked instrument of its own.
TEST(MidiModelEditsTest, AChannelChangeTakesTheInstrumentOfThatChannel) {
    CMidiAtomTestDocument doc(2, 1);
    CMidiNote* note = AddNote(doc);
    CMidiInstrument* old = note->GetInstrument();
    CMidiInstrument* seven = doc.m_Model.Instrument(7);
    EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, new COpMidiEventChanChg(note, 7)));
    EXPECT_EQ(note->GetInstrument(), seven);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(note->GetInstrument(), old);

    EXPECT_TRUE(
        nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(note->OpChangeChannel(&op, 7)); }));
    // The instrument made for the channel stays in the list after undo (unused), so the model is not compared
    // whole here.
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    EXPECT_TRUE(note->OpChangeChannel(&doc.m_operator, 12));
    doc.m_operator.FinishOperation();
    CMidiInstrument* twelve = note->GetInstrument();
    ASSERT_NE(twelve, nullptr);
    EXPECT_NE(twelve, seven);
    EXPECT_EQ(twelve->GetChannel(), 12);
    EXPECT_TRUE(twelve->GetLock());
    EXPECT_EQ(twelve->GetBasicInstrument(), 0);
    EXPECT_FALSE(twelve->GetOwnPercussion());
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(note->GetInstrument(), seven) << "undo gives the old instrument back";
    ASSERT_TRUE(doc.m_undo.Redo());
    EXPECT_EQ(note->GetInstrument(), twelve) << "redo finds the instrument made for the channel";
    CScoreOperator plain(&doc, nullptr, nullptr);
    EXPECT_TRUE(note->OpChangeChannel(&plain, 2));
    EXPECT_EQ(note->GetInstrument(), old);
}

} // namespace midi_model_edits_test
