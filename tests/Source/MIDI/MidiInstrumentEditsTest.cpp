// The undoable changes of instruments: the instrument an event plays on, found or made; the unused ones cleared;
// a program changed. Each is one undo step that undoes and redoes.
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Staff.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

namespace midi_instrument_edits_test {

using namespace nv;

// A document with its score's instrument list tied to its model, which lets the list see which
// instruments the model's events use. The list is a reference into doc, so doc has to be declared
// first.
struct CInstrumentDocument {
    CInstrumentDocument() : doc(1, 2), list(*doc.m_Model.m_Doc.GetInstrumentList()) {
        list.SetOtherMidi(&doc.m_Model.m_Midi);
    }
    // The body runs before doc is destroyed, so the list lets go of the model while both still
    // exist.
    ~CInstrumentDocument() { list.SetOtherMidi(nullptr); }
    nvtest::CMidiAtomTestDocument doc;
    CInstrumentList& list;
};

TEST(MidiInstrumentEditsTest, AnEventsInstrumentComesFromItsStaffVoiceOrItsChannel) {
    // Declared before the document, so that it outlives the track that is made to point at it.
    CStaff staff(900);
    CInstrumentDocument d;
    CMidiTrack* staffTrack = d.doc.m_Model.Track(1);
    staffTrack->SetCorrespondingStaff(&staff);
    struct Row {
        int voice, slot;
    };
    // On a track with a staff the number is a voice, limited to the slots 0 to 3: 7 gives slot 3,
    // -1 gives slot 0, and 2 and 3 stay as they are.
    for (const Row& row : {Row{7, 3}, Row{-1, 0}, Row{2, 2}, Row{3, 3}})
        EXPECT_EQ(d.list.OpGetInstrument(&d.doc.m_operator, staffTrack, row.voice, 0, false),
                  staff.GetInstrument(row.slot, nullptr))
            << "voice " << row.voice;

    // This track has no staff, so the same argument is now taken as a channel and limited to 0 to
    // 15.
    CMidiTrack* plain = d.doc.m_Model.Track(2);
    CMidiInstrument* on15 = d.doc.m_Model.Instrument(15);
    CMidiInstrument* on0 = d.doc.m_Model.Instrument(0);
    EXPECT_EQ(d.list.OpGetInstrument(&d.doc.m_operator, plain, 20, 0, false), on15) << "channel 20 is 15";
    EXPECT_EQ(d.list.OpGetInstrument(&d.doc.m_operator, plain, -1, 0, false), on0) << "channel -1 is 0";
    EXPECT_EQ(d.doc.m_undo.GetUndoStackLength(), 0) << "finding one records nothing";
}

TEST(MidiInstrumentEditsTest, AChannelWithoutInstrumentGetsANewOneInOneStep) {
    CInstrumentDocument d;
    CMidiInstrument* made = d.list.OpGetInstrument(&d.doc.m_operator, d.doc.m_Model.Track(1), 6, 33, true);
    ASSERT_NE(made, nullptr);
    // Kept because undoing takes the instrument out of the list; from then on it is looked up by
    // id and `made` is not used again.
    const unsigned id = made->GetID();
    EXPECT_EQ(made->GetChannel(), 6);
    EXPECT_EQ(made->GetDevice(), CInstrumentList::kDefaultDevice);
    EXPECT_EQ(made->GetBasicInstrument(), 33);
    EXPECT_TRUE(made->GetOwnPercussion());
    // Locked, so a later assignment of channels leaves it on the channel it was made for.
    EXPECT_TRUE(made->GetLock());
    EXPECT_EQ(made->GetTransposition(), 0);
    EXPECT_EQ(d.doc.m_undo.GetUndoStackLength(), 1);
    // The second round shows that a redo leaves the step fit to be undone again, and that the id
    // stays the same over repeated cycles.
    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(d.doc.m_undo.Undo());
        EXPECT_EQ(d.list.GetInstrumentByID(id), nullptr);
        ASSERT_TRUE(d.doc.m_undo.Redo());
        CMidiInstrument* again = d.list.GetInstrumentByID(id);
        ASSERT_NE(again, nullptr) << "the same id comes back";
        EXPECT_EQ(again->GetChannel(), 6);
        EXPECT_EQ(again->GetBasicInstrument(), 33);
    }
}

TEST(MidiInstrumentEditsTest, ClearingUnusedInstrumentsKeepsThePercussionInstrument) {
    CInstrumentDocument d;
    CMidiInstrument* percussion = d.list.GetPercussionInstrument();
    CMidiInstrument* used = d.doc.m_Model.Instrument(2);
    CMidiInstrument* unused = d.doc.m_Model.Instrument(4);
    // Gives the instrument a device as well as channel 4, so that the undo below has more than its
    // mere existence to bring back.
    unused->SetDevice(1);
    const unsigned unusedID = unused->GetID();
    // A pitch bend is enough to make an instrument count as used; it needs no notes.
    auto* bend = new CMidiPitchBend(d.doc.m_Model.m_Midi.GenID());
    bend->SetInstrument(used);
    d.doc.m_Model.Measure(1, 0)->InsertEvent(bend);

    d.list.OpClearUnusedInstruments(&d.doc.m_operator);
    EXPECT_EQ(d.list.GetInstrumentByID(unusedID), nullptr);
    EXPECT_TRUE(d.list.Contains(used));
    EXPECT_TRUE(d.list.Contains(percussion)) << "the shared percussion instrument is never cleared";
    EXPECT_EQ(d.doc.m_undo.GetUndoStackLength(), 1);
    ASSERT_TRUE(d.doc.m_undo.Undo());
    // Looked up by id, since the pointer from before the clearing may no longer be valid.
    CMidiInstrument* back = d.list.GetInstrumentByID(unusedID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetChannel(), 4);
    EXPECT_EQ(back->GetDevice(), 1);
    ASSERT_TRUE(d.doc.m_undo.Redo());
    EXPECT_EQ(d.list.GetInstrumentByID(unusedID), nullptr);

    // Without an undo list the same goes directly; an instrument in use is never deleted.
    CMidiInstrument* idle = d.doc.m_Model.Instrument(7);
    // An operator without undo. The calls through it change the list at once and leave no step to
    // take back.
    CScoreOperator plain(&d.doc, nullptr, nullptr);
    d.list.OpClearUnusedInstruments(&plain);
    EXPECT_FALSE(d.list.Contains(idle));
    // The pitch bend in the measure still refers to this instrument, so the request to remove it
    // has no effect.
    used->OpRemove(&plain);
    EXPECT_TRUE(d.list.Contains(used));
}

TEST(MidiInstrumentEditsTest, ChangingTheProgramIsOneStep) {
    CInstrumentDocument d;
    CMidiInstrument* organ = d.doc.m_Model.Instrument(1);
    organ->SetBasicInstrument(5);
    organ->OpChangeInstrument(&d.doc.m_operator, 5);
    EXPECT_EQ(d.doc.m_undo.GetUndoStackLength(), 0) << "the same program records nothing";
    organ->OpChangeInstrument(&d.doc.m_operator, 19);
    EXPECT_EQ(organ->GetBasicInstrument(), 19);
    // An ASSERT, because the undo and redo below need exactly this step to work on.
    ASSERT_EQ(d.doc.m_undo.GetUndoStackLength(), 1);
    ASSERT_TRUE(d.doc.m_undo.Undo());
    EXPECT_EQ(organ->GetBasicInstrument(), 5);
    ASSERT_TRUE(d.doc.m_undo.Redo());
    EXPECT_EQ(organ->GetBasicInstrument(), 19);
}

} // namespace midi_instrument_edits_test
