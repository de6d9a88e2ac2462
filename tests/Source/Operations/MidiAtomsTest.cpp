#include "Source/Operations/MidiAtoms.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiTrack.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace midi_atoms_test {

using namespace nv;
using nvtest::CMidiAtomTestDocument;

// A note of pitch 60, velocity 100 at 120 in the first track's first bar, on an instrument of channel 2.
CMidiNote* AddNote(CMidiAtomTestDocument& doc, unsigned id = 901) {
    auto* note = new CMidiNote(id, 60, 100, 120, 240);
    note->SetInstrument(doc.m_Model.Instrument(2));
    doc.m_Model.Measure(1, 0)->InsertEvent(note);
    return note;
}

template <class T> T* AddEvent(CMidiAtomTestDocument& doc, unsigned id = 902) {
    auto* event = new T(id);
    event->SetInstrument(doc.m_Model.Instrument(3));
    event->SetTimes(60, 60);
    doc.m_Model.Measure(1, 1)->InsertEvent(event);
    return event;
}

std::array<unsigned, CMidiAtomOperation::kLevels> IdsOf(const CMidiAtomOperation& atom) {
    std::array<unsigned, CMidiAtomOperation::kLevels> ids{};
    for (int level = 0; level < CMidiAtomOperation::kLevels; ++level)
        ids[static_cast<size_t>(level)] = atom.GetID(level);
    return ids;
}

struct AtomCase {
    const char* name;
    std::function<CAtomOperation*(CMidiAtomTestDocument&)> build;
};

// Every value atom through the recording operator: the change, then undo and redo give the model's dump from
// before and from right after, twice over.
TEST(MidiAtomsTest, EveryValueAtomUndoesAndRedoesThroughTheOperator) {
    const AtomCase cases[] = {
        {"channel pressure",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiChannelPressureChg(AddEvent<CMidiChannelPressure>(doc), 77);
         }},
        {"key pressure",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiKeyPressureChg(AddEvent<CMidiKeyPressure>(doc), {55, 64});
         }},
        {"controller",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiControlChg(AddEvent<CMidiControlEvent>(doc), {7, 90});
         }},
        {"pitch bend",
         [](CMidiAtomTestDocument& doc) { return new COpMidiPitchBendChg(AddEvent<CMidiPitchBend>(doc), -4000); }},
        {"note",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiNoteChg(AddNote(doc), {67, 40});
         }},
        {"program change",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiPChChg(AddEvent<CMidiProgramChange>(doc), {41, false});
         }},
        {"event instrument",
         [](CMidiAtomTestDocument& doc) { return new COpMidiEventInstrChg(AddNote(doc), doc.m_Model.Instrument(9)); }},
        {"event without instrument",
         [](CMidiAtomTestDocument& doc) { return new COpMidiEventInstrChg(AddNote(doc), nullptr); }},
    };
    for (const AtomCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiAtomTestDocument doc(2, 2);
        EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, c.build(doc)));
    }
}

// An atom names its event by ids: when the event is deleted and another comes under the same id, the atom
// finds that one; without it, or without a model, it fails and changes nothing.
TEST(MidiAtomsTest, AnAtomFindsItsEventByIdAndFailsWhenItIsGone) {
    CMidiAtomTestDocument doc(2, 2);
    CMidiNote* note = AddNote(doc);
    COpMidiNoteChg atom(note, {70, 20});
    atom.SetDocument(&doc);
    note->RemoveSelfFromMeasure(note->GetMeasure(), true);
    EXPECT_FALSE(atom.Execute());

    CMidiNote* again = AddNote(doc);
    ASSERT_TRUE(atom.Execute());
    EXPECT_EQ(again->GetPitch(), 70);
    EXPECT_EQ(again->GetVelocity(), 20);

    const std::unique_ptr<COperation> inverse(atom.CreateInverted());
    ASSERT_TRUE(inverse->Execute());
    EXPECT_EQ(again->GetPitch(), 60);
    EXPECT_EQ(again->GetVelocity(), 100);

    // An event of another class under the id is not the atom's target.
    const std::array<unsigned, CMidiAtomOperation::kLevels> noteIds = IdsOf(atom);
    COpMidiPitchBendChg aimedAtNote(noteIds.data(), 0, 5);
    aimedAtNote.SetDocument(&doc);
    EXPECT_FALSE(aimedAtNote.Execute());

    COpMidiNoteChg withoutModel(again, {10, 10});
    EXPECT_FALSE(withoutModel.Execute());
}

// A note without score note takes the new pitch over its whole tie chain; the velocity goes chain-wide in any case.
TEST(MidiAtomsTest, ANoteChangeReachesEveryPieceOfItsTieChain) {
    CMidiAtomTestDocument doc(3, 1);
    CMidiNote* pieces[3];
    for (int bar = 0; bar < 3; ++bar) {
        pieces[bar] = new CMidiNote(910 + bar, 60, 100, 0, 480);
        doc.m_Model.Measure(1, bar)->InsertEvent(pieces[bar]);
    }
    pieces[0]->SetNextTiedNote(pieces[1]);
    pieces[1]->SetNextTiedNote(pieces[2]);
    EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, new COpMidiNoteChg(pieces[1], {72, 300})));
    for (CMidiNote* piece : pieces) {
        EXPECT_EQ(piece->GetPitch(), 72);
        EXPECT_EQ(piece->GetVelocity(), 127);
    }
}

TEST(MidiAtomsTest, ADivisionChangeNeedsAModel) {
    COpMidiDivisionChg orphan(nullptr, 240);
    EXPECT_FALSE(orphan.Execute());

    CMidiAtomTestDocument doc(1, 1);
    const long division = doc.m_Model.m_Midi.GetDivision();
    EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, new COpMidiDivisionChg(&doc.m_Model.m_Midi, division * 2)));
    EXPECT_EQ(doc.m_Model.m_Midi.GetDivision(), division * 2);
}

// The model's undoable changes: each one step through the recording operator, undone and redone; the same change
// through an operator without undo list (or none) is made directly and recorded nowhere.
struct EditCase {
    const char* name;
    // Adds the event to the document and answers the change on it, which answers a text of the values it left.
    std::function<std::function<std::string(CScoreOperator*)>(CMidiAtomTestDocument&)> prepare;
    const char* expected;
};

std::string Text(int a, int b = 0) {
    return std::to_string(a) + " " + std::to_string(b);
}

const EditCase kEditCases[] = {
    {"note",
     [](CMidiAtomTestDocument& doc) {
         CMidiNote* note = AddNote(doc);
         return [=](CScoreOperator* op) {
             EXPECT_TRUE(note->OpChangeNote(op, 64, 90));
             return Text(note->GetPitch(), note->GetVelocity());
         };
     },
     "64 90"},
    {"note pitch",
     [](CMidiAtomTestDocument& doc) {
         CMidiNote* note = AddNote(doc);
         return [=](CScoreOperator* op) {
             EXPECT_TRUE(note->OpChangePitch(op, 48));
             return Text(note->GetPitch(), note->GetVelocity());
         };
     },
     "48 100"},
    {"note velocity",
     [](CMidiAtomTestDocument& doc) {
         CMidiNote* note = AddNote(doc);
         return [=](CScoreOperator* op) {
             EXPECT_TRUE(note->OpChangeVelocity(op, 30));
             return Text(note->GetPitch(), note->GetVelocity());
         };
     },
     "60 30"},
    {"channel pressure",
     [](CMidiAtomTestDocument& doc) {
         auto* event = AddEvent<CMidiChannelPressure>(doc);
         return [=](CScoreOperator* op) {
             EXPECT_TRUE(event->OpChangePressure(op, 33));
             return Text(event->GetPressure());
         };
     },
     "33 0"},
    {"key pressure's key",
     [](CMidiAtomTestDocument& doc) {
         auto* event = AddEvent<CMidiKeyPressure>(doc);
         return [=](CScoreOperator* op) {
             EXPECT_TRUE(event->OpChangePressure(op, 20));
             EXPECT_TRUE(event->OpChangePitch(op, 72));
             return Text(event->GetPressure(), event->GetPitch());
         };
     },
     "20 72"},
    {"controller",
     [](CMidiAtomTestDocument& doc) {
         auto* event = AddEvent<CMidiControlEvent>(doc);
         return [=](CScoreOperator* op) {
             EXPECT_TRUE(event->OpChangeControl(op, 10, 64));
             return Text(event->GetControllerNumber(), event->GetValue());
         };
     },
     "10 64"},
    {"pitch bend",
     [](CMidiAtomTestDocument& doc) {
         auto* event = AddEvent<CMidiPitchBend>(doc);
         return [=](CScoreOperator* op) {
             EXPECT_TRUE(event->OpChangeBend(op, 2000));
             return Text(event->GetBend());
         };
     },
     "2000 0"},
    {"instrument",
     [](CMidiAtomTestDocument& doc) {
         CMidiNote* note = AddNote(doc);
         CMidiInstrument* instrument = doc.m_Model.Instrument(11);
         return [=](CScoreOperator* op) {
             EXPECT_TRUE(note->OpChangeInstrument(op, instrument));
             return Text(note->GetInstrument() == instrument, note->GetInstrument()->GetChannel());
         };
     },
     "1 11"},
};

TEST(MidiAtomsTest, EachUndoableChangeIsOneStepThatUndoesAndRedoes) {
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        CMidiAtomTestDocument doc(2, 2);
        std::string seen;
        auto edit = c.prepare(doc);
        EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) { seen = edit(&op); }));
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(MidiAtomsTest, WithoutUndoListTheChangeIsMadeDirectly) {
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        CMidiAtomTestDocument doc(2, 2);
        CScoreOperator plain(&doc, nullptr, nullptr);
        plain.BeginOperation(IDS_CHANGE_NOTE);
        EXPECT_EQ(c.prepare(doc)(&plain), c.expected);
        plain.FinishOperation();
        CMidiAtomTestDocument other(2, 2);
        EXPECT_EQ(c.prepare(other)(nullptr), c.expected);
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    }
}

TEST(MidiAtomsTest, AChangeToThePresentValueRecordsNothing) {
    CMidiAtomTestDocument doc(2, 2);
    CMidiNote* note = AddNote(doc);
    auto* bend = AddEvent<CMidiPitchBend>(doc);
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    EXPECT_TRUE(note->OpChangeNote(&doc.m_operator, 60, 100));
    EXPECT_TRUE(note->OpChangeInstrument(&doc.m_operator, note->GetInstrument()));
    EXPECT_TRUE(bend->OpChangeBend(&doc.m_operator, 0));
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
}

// A move across the barline: the inverse finds the note in its new measure and brings it back; redo moves it
// forward again from its first place. Lengths inside and across the measure undo alike.
TEST(MidiAtomsTest, TimeAndLengthChangesUndoAcrossTheBarline) {
    {
        CMidiAtomTestDocument doc(3, 1);
        CMidiNote* note = AddNote(doc);
        EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, new COpMidiEventTimeChg(note, 600, false)));
        EXPECT_EQ(note->GetMeasure(), doc.m_Model.Measure(1, 1));
        EXPECT_EQ(note->GetAbsTime(), 600);
    }
    {
        CMidiAtomTestDocument doc(3, 1);
        CMidiNote* note = AddNote(doc);
        EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, new COpMidiEventDurationChg(note, 100)));
        EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 100);
    }
    // Across the barline the track splits the note into tied pieces; undo takes them away again, and redo makes
    // them under the same ids.
    {
        CMidiAtomTestDocument doc(3, 1);
        CMidiNote* note = AddNote(doc);
        EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, new COpMidiEventDurationChg(note, 700)));
    }
    CMidiAtomTestDocument doc(3, 1);
    CMidiNote* note = AddNote(doc);
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    EXPECT_TRUE(doc.m_operator.ExecuteAtom(new COpMidiEventDurationChg(note, 700)));
    doc.m_operator.FinishOperation();
    EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 700);
    EXPECT_NE(note->GetNextTiedNote(), nullptr);
    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(doc.m_undo.Undo());
        EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 240);
        EXPECT_EQ(note->GetNextTiedNote(), nullptr);
        EXPECT_EQ(doc.m_Model.Measure(1, 1)->GetNumEvents(), 0);
        ASSERT_TRUE(doc.m_undo.Redo());
        EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 700);
        EXPECT_NE(note->GetNextTiedNote(), nullptr);
    }
}

} // namespace midi_atoms_test
