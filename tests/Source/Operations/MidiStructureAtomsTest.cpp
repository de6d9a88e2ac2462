/*
 * Tests the undoable atoms that insert, delete and change MIDI events, measures, systems, tracks
 * and instruments, and the atom for a MIDI event symbol of the score. Table cases hold a function
 * that prepares a document and builds an atom on it; the atom then goes through a recorded round
 * trip or, where a refusal is expected, is executed by hand. States are compared as dumps, so
 * preparation has to come before the first dump. A round-trip check leaves the change in place,
 * and a test that wants the old state calls Undo itself.
 */
#include "Source/Operations/MidiStructureAtoms.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiAtoms.h"
#include "Source/Operations/MidiEventAtoms.h"
#include "Source/Operations/MidiInstrumentAtoms.h"
#include "Source/Operations/SymbolDataAtoms.h"
#include "Source/Score/MidiChunk.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace midi_structure_atoms_test {

using namespace nv;
using nvtest::CMidiAtomTestDocument;

CMidiPart* Part(CMidiAtomTestDocument& doc) {
    return doc.m_Model.m_pPart;
}

// A system of the part without measures, made without record at index.
CMidiSystem* EmptySystem(CMidiAtomTestDocument& doc, int index) {
    return Part(doc)->InsertNewSystem(doc.m_operator.GetNewID(), index, false);
}

struct AtomCase {
    const char* name;
    // Runs late, on the document its own case uses, because ids, measures and instruments taken
    // from one document mean nothing in another.
    std::function<CAtomOperation*(CMidiAtomTestDocument&)> build;
};

// Every creation and deletion atom through the recording operator: the change, then undo and redo give back the
// model's dump from before and from right after, twice over.
TEST(MidiStructureAtomsTest, EveryCreationAndDeletionAtomUndoesAndRedoes) {
    // The document of these cases starts with three bars, tracks 1 and 2, and the tempo track 0.
    // Index 99 therefore lies far past the last system and covers an insertion at the end, while
    // index 1 covers one in the middle.
    const AtomCase cases[] = {
        {"empty note",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiEventIns(doc.m_Model.Measure(1, 1), doc.m_operator.GetNewID(), 200,
                                        CMidiTrackEvent::MidiNote, 0);
         }},
        {"empty controller",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiEventIns(doc.m_Model.Measure(2, 0), doc.m_operator.GetNewID(), 0,
                                        CMidiTrackEvent::MidiControlChange, 0);
         }},
        {"tempo",
         [](CMidiAtomTestDocument& doc) {
             // Tempo goes into track 0. The kind says just that this is a meta event, so the
             // sub-kind has to pick the class.
             return new COpMidiEventIns(doc.m_Model.Measure(0, 1), doc.m_operator.GetNewID(), 240,
                                        CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTempo);
         }},
        {"deleting an empty pitch bend",
         [](CMidiAtomTestDocument& doc) {
             const unsigned id = doc.m_operator.GetNewID();
             // Inserted directly, without the operator, so the bend belongs to the starting state
             // and the recorded step holds its deletion alone.
             COpMidiEventIns::DoIt(doc.m_Model.Measure(1, 0), id, 90, CMidiTrackEvent::MidiPitchBend, 0);
             return new COpMidiEventDel(doc.m_Model.Measure(1, 0)->GetEventByID(id));
         }},
        {"measure into an empty system",
         [](CMidiAtomTestDocument& doc) {
             // The existing systems already hold a measure of track 2, so the insertion needs a
             // new system with a free slot.
             CMidiSystem* system = EmptySystem(doc, 1);
             return new COpMidiMeasureIns(doc.m_Model.Track(2), system, doc.m_operator.GetNewID());
         }},
        {"deleting an empty measure",
         [](CMidiAtomTestDocument& doc) { return new COpMidiMeasureDel(doc.m_Model.Measure(1, 1)); }},
        {"system",
         [](CMidiAtomTestDocument& doc) { return new COpMidiSystemIns(Part(doc), doc.m_operator.GetNewID(), 1); }},
        {"system at the end",
         [](CMidiAtomTestDocument& doc) { return new COpMidiSystemIns(Part(doc), doc.m_operator.GetNewID(), 99); }},
        {"deleting an empty system",
         [](CMidiAtomTestDocument& doc) { return new COpMidiSystemDel(EmptySystem(doc, 2)); }},
        {"track",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiTrackIns(Part(doc), doc.m_operator.GetNewID(), 1, CString("Strings"));
         }},
        {"instrument",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiInstrumentIns(doc.m_operator.GetNewID(), {41, 2, 9, true, true});
         }},
        {"deleting an unused instrument",
         [](CMidiAtomTestDocument& doc) {
             // Configured before the atom is built, so undo has to bring back an instrument with
             // these settings, not just an entry in the list.
             CMidiInstrument* instrument = doc.m_Model.Instrument(5);
             instrument->SetBasicInstrument(17);
             instrument->SetDevice(1);
             instrument->SetLock(true);
             return new COpMidiInstrumentDel(instrument);
         }},
        {"instrument program",
         [](CMidiAtomTestDocument& doc) { return new COpMidiInstrumentChg(doc.m_Model.Instrument(5), 33); }},
    };
    for (const AtomCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document per case, since both the build function and the round trip leave changes
        // behind.
        CMidiAtomTestDocument doc(3, 2);
        // The argument is evaluated before the check starts, so whatever build() prepares is
        // already part of the "before" dump.
        EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, c.build(doc)));
    }
}

// A track goes after its measures, each in the same step: undo brings the track back first, then its measures in
// their systems, in whatever order the inverses run.
TEST(MidiStructureAtomsTest, ATrackAndItsMeasuresComeBackTogether) {
    CMidiAtomTestDocument doc(3, 2);
    CMidiTrack* track = doc.m_Model.Track(1);
    // Named before the recorded step, so the name must come back from what the deletion atom kept.
    track->SetName(CString("Piano"));
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        for (int bar = 0; bar < 3; ++bar)
            EXPECT_TRUE(op.ExecuteAtom(new COpMidiMeasureDel(doc.m_Model.Measure(1, bar))));
        // Has to follow the loop: the track is deleted once its three measures are gone. All four
        // atoms form one undo step.
        EXPECT_TRUE(op.ExecuteAtom(new COpMidiTrackDel(track)));
    }));
    // Three tracks at the start, counting the tempo track, less the deleted one. That it is 2 here
    // shows that the check ended on a redo.
    EXPECT_EQ(Part(doc)->GetNumTracks(false), 2);
    ASSERT_TRUE(doc.m_undo.Undo());
    // Looked up again by index, as the pointer taken before the deletion must not be relied on
    // after it.
    CMidiTrack* back = doc.m_Model.Track(1);
    EXPECT_EQ(back->GetName(), CString("Piano"));
    ASSERT_EQ(back->GetNumMeasures(), 3);
    // Each restored measure must point to the track that is in the part now, not to the one that
    // was deleted.
    for (int bar = 0; bar < 3; ++bar)
        EXPECT_EQ(doc.m_Model.Measure(1, bar)->GetTrack(), back);
}

// A removed measure leaves a hole in its track's chain; a measure put back into that system goes into the hole,
// not after the end of the chain.
TEST(MidiStructureAtomsTest, AMeasureGoesBackBetweenItsNeighbours) {
    CMidiAtomTestDocument doc(3, 1);
    // Ids are kept instead of pointers: the measures are deleted and brought back, and the id is
    // what identifies them afterwards.
    const unsigned middle = doc.m_Model.Measure(1, 1)->GetID();
    const unsigned first = doc.m_Model.Measure(1, 0)->GetID();
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        // With bars 0 and 1 both gone, bar 2 is the one measure left in the chain. If undo
        // appended the others, they would stand behind it and positions 0 and 1 would show the
        // wrong ids.
        EXPECT_TRUE(op.ExecuteAtom(new COpMidiMeasureDel(doc.m_Model.Measure(1, 0))));
        EXPECT_TRUE(op.ExecuteAtom(new COpMidiMeasureDel(doc.m_Model.Measure(1, 1))));
    }));
    ASSERT_TRUE(doc.m_undo.Undo());
    const CMidiTrack* track = doc.m_Model.Track(1);
    EXPECT_EQ(track->GetMeasureAtPos(0)->GetID(), first);
    EXPECT_EQ(track->GetMeasureAtPos(1)->GetID(), middle);
}

// What the atoms refuse, changing nothing: a target that is gone, a second object under one id, an event kind
// that names no class, a system that still holds measures, the tempo track, an instrument still played on, and
// anything without a model.
TEST(MidiStructureAtomsTest, AnAtomThatCannotApplyFailsAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<CAtomOperation*(CMidiAtomTestDocument&)> build;
    };
    const Case cases[] = {
        {"an event kind without class",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiEventIns(doc.m_Model.Measure(1, 0), doc.m_operator.GetNewID(), 0, 0x85, 0);
         }},
        {"an event id the measure holds",
         [](CMidiAtomTestDocument& doc) {
             // The bend differs from the requested event in class and time, so the shared id is
             // the one reason to refuse.
             auto* bend = new CMidiPitchBend(doc.m_operator.GetNewID());
             doc.m_Model.Measure(1, 0)->InsertEvent(bend);
             return new COpMidiEventIns(doc.m_Model.Measure(1, 0), bend->GetID(), 10,
                                        CMidiTrackEvent::MidiChannelPressure, 0);
         }},
        {"a note's end event",
         [](CMidiAtomTestDocument& doc) {
             // The end event is reached through its note and goes with it; deleting it alone would
             // leave a note without an end.
             auto* note = new CMidiNote(doc.m_operator.GetNewID(), 60, 90, 0, 120);
             doc.m_Model.Measure(1, 0)->InsertEvent(note);
             return new COpMidiEventDel(note->GetEnd());
         }},
        {"a measure into an occupied slot",
         [](CMidiAtomTestDocument& doc) {
             // System 0 already has its measure for track 1. The id is new, so it is the slot that
             // collides here, not the id.
             return new COpMidiMeasureIns(doc.m_Model.Track(1), Part(doc)->GetSystem(0), doc.m_operator.GetNewID());
         }},
        {"a system that holds measures",
         [](CMidiAtomTestDocument& doc) { return new COpMidiSystemDel(Part(doc)->GetSystem(1)); }},
        {"a second system under an id",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiSystemIns(Part(doc), Part(doc)->GetSystem(0)->GetID(), 1);
         }},
        {"a second track under an id",
         [](CMidiAtomTestDocument& doc) {
             return new COpMidiTrackIns(Part(doc), doc.m_Model.Track(1)->GetID(), 1, CString("x"));
         }},
        {"the tempo track", [](CMidiAtomTestDocument& doc) { return new COpMidiTrackDel(doc.m_Model.Track(0)); }},
        {"an instrument in use",
         [](CMidiAtomTestDocument& doc) {
             auto* bend = new CMidiPitchBend(doc.m_operator.GetNewID());
             bend->SetInstrument(doc.m_Model.Instrument(4));
             doc.m_Model.Measure(1, 0)->InsertEvent(bend);
             // Taken from the bend, so the atom names the very instrument that is in use.
             return new COpMidiInstrumentDel(bend->GetInstrument());
         }},
        {"an instrument id the list lacks",
         [](CMidiAtomTestDocument&) { return new COpMidiInstrumentChg(4711u, 1u, 2u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiAtomTestDocument doc(2, 2);
        // This atom is not handed to an operator, so the test owns it and frees it.
        std::unique_ptr<CAtomOperation> atom(c.build(doc));
        // Dumped after build(), so events a case inserts as preparation do not count as a change
        // made by the atom.
        const std::string before = nvtest::MidiRoundTripState(doc);
        atom->SetDocument(&doc);
        EXPECT_FALSE(atom->Execute());
        EXPECT_EQ(nvtest::MidiRoundTripState(doc), before);
        // The same atom without a document must also report failure, and must do so before it
        // reaches for the model.
        atom->SetDocument(nullptr);
        EXPECT_FALSE(atom->Execute());
    }
}

// An instrument atom that names no instrument (id 0) resolves to none and changes nothing.
TEST(MidiStructureAtomsTest, InstrumentAtomsOnIdZeroChangeNothing) {
    CMidiAtomTestDocument doc(1, 1);
    // Puts an instrument into the list, so a wrong match of id 0 would have something to change
    // and the dumps would differ.
    doc.m_Model.Instrument(3);
    const std::string before = nvtest::MidiRoundTripState(doc);
    for (CAtomOperation* atom : {static_cast<CAtomOperation*>(new COpMidiInstrumentChg(0u, 0u, 9u)),
                                 static_cast<CAtomOperation*>(new COpMidiInstrumentDel(0u, {}))}) {
        std::unique_ptr<CAtomOperation> owned(atom);
        owned->SetDocument(&doc);
        // Id 0 means "no instrument" and counts as success with nothing to do, unlike the unknown
        // id 4711 above, which fails.
        EXPECT_TRUE(owned->Execute());
    }
    EXPECT_EQ(nvtest::MidiRoundTripState(doc), before);
}

// Each event kind that the insertion atom knows makes an event of its class, empty, at the stored time.
TEST(MidiStructureAtomsTest, TheEventFactoryMakesTheClassOfTheKind) {
    struct Case {
        int kind;
        int subKind;
        bool (*is)(const CMidiTrackEvent*);
    };
    const Case cases[] = {
        {0x90, 0, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiNote*>(e) != nullptr; }},
        {0xA0, 0, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiKeyPressure*>(e) != nullptr; }},
        {0xB0, 0, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiControlEvent*>(e) != nullptr; }},
        {0xC0, 0, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiProgramChange*>(e) != nullptr; }},
        {0xD0, 0,
         [](const CMidiTrackEvent* e) {
             // A dynamic_cast also accepts derived classes, so the second cast rules out a key
             // pressure passing as a channel pressure.
             return dynamic_cast<const CMidiChannelPressure*>(e) != nullptr &&
                    dynamic_cast<const CMidiKeyPressure*>(e) == nullptr;
         }},
        {0xE0, 0, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiPitchBend*>(e) != nullptr; }},
        {0xFF, 0x51, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiTempo*>(e) != nullptr; }},
        {0xFF, 0x58, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiTimeSignature*>(e) != nullptr; }},
    };
    for (const Case& c : cases) {
        // Packs both numbers into one readable trace: 0xFF with 0x51 gives 255 * 1000 + 81 =
        // 255081, and 0x90 with 0 gives 144000.
        SCOPED_TRACE(c.kind * 1000 + c.subKind);
        // The factory needs no document, and the caller owns the event it returns.
        std::unique_ptr<CMidiTrackEvent> event(COpMidiEventIns::CreateMidiEvent(77, c.kind, c.subKind));
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(c.is(event.get()));
        EXPECT_EQ(event->GetID(), 77u);
        // Tempo and time signature both report 0xFF, so this check cannot tell them apart; the
        // class check above does.
        EXPECT_EQ(static_cast<int>(event->GetEventType()), c.kind);
    }
    // A kind without a class gives null, which is what lets the insertion atom refuse it. 0x80 is
    // MIDI's note-off, and here a note brings its own end event.
    EXPECT_EQ(COpMidiEventIns::CreateMidiEvent(77, 0x80, 0), nullptr);
    EXPECT_EQ(COpMidiEventIns::CreateMidiEvent(77, 0x12, 0), nullptr);
}

// The score's MIDI event symbol: its whole record changes in one atom and comes back on undo.
TEST(MidiStructureAtomsTest, AMidiEventSymbolOfTheScoreUndoesAndRedoes) {
    CMidiAtomTestDocument doc(1, 1);
    CPart* part = doc.AddPart(1, 2);
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
    // A separate operator creates the symbol, so its creation is not one of the steps the round
    // trips below undo.
    CScoreOperator plain(&doc, nullptr, nullptr);
    CChanPressureChunk* symbol = CChanPressureChunk::Create(&plain, measure, doc.m_operator.GetNewID(), 0, 1, 40);
    ASSERT_NE(symbol, nullptr);
    // A copy: editing it leaves the symbol alone until the whole record is applied, with value and
    // voice changing together.
    CMidiChunkData data = symbol->GetData();
    data.valueB = 90;
    data.voice = 2;
    EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, new COpMidiChunkChg(symbol, data)));
    // valueB is what the symbol reports as its pressure, 40 at creation and 90 now that the check
    // has ended on its redo.
    EXPECT_EQ(symbol->GetPressure(), 90);
    data.valueB = 12;
    // The same kind of change through the symbol's own method. The record still carries voice 2
    // from before, so just the pressure moves, from 90 to 12.
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) { symbol->ChangeData(&op, data); }));
    EXPECT_EQ(symbol->GetPressure(), 12);
}

} // namespace midi_structure_atoms_test
