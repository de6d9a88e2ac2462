/*
 * Drives the editing methods of meta and system events (OpInsert, OpChange..., OpRemove,
 * OpInsertCopy) through a score operator and checks both the values and the undo list. In the
 * table test a case prepares the model directly and returns a closure with the edit, which the
 * harness then takes through undo and redo. The later tests bracket their edits with
 * BeginOperation and FinishOperation and look at the undo stack: no step for an unchanged value,
 * one step for a change that goes to a linked score symbol or score measure.
 */
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace midi_meta_edits_test {

using namespace nv;
using nvtest::CMidiAtomTestDocument;
using Bytes = std::vector<unsigned char>;

// An event of the class in a measure of the first track (bar, time from the bar's start).
template <class T, class... Args> T* Put(CMidiAtomTestDocument& doc, int track, int bar, long time, Args... args) {
    // Arguments after the time go to the constructor behind the id. Track 0 holds the tempo
    // measures, so tempo and time signature events are put there and the other kinds in track 1 or
    // above.
    auto* event = new T(doc.m_operator.GetNewID(), args...);
    event->SetTimes(time, time);
    doc.m_Model.Measure(track, bar)->InsertEvent(event);
    return event;
}

// Splits a case in two, so that the set-up made by prepare stays out of the step that undo takes
// back.
struct EditCase {
    const char* name;
    // Prepares the model and answers the edit.
    std::function<std::function<void(CScoreOperator&)>(CMidiAtomTestDocument&)> prepare;
};

// Every insertion, value change and removal of the meta and system events is one step that undo takes back and
// redo makes again; a removal gives back the value the event had (the harness compares every event's body).
// The bars are 480 ticks long: absolute time 600 is 120 ticks into the second bar.
TEST(MidiMetaEditsTest, EachEditIsOneStepThatUndoesAndRedoes) {
    const EditCase cases[] = {
        {"inserting every kind",
         [](CMidiAtomTestDocument& doc) {
             CMidiMeasure* m = doc.m_Model.Measure(1, 1);
             CMidiMeasure* tempo = doc.m_Model.Measure(0, 1);
             CMidiInstrument* instrument = doc.m_Model.Instrument(3);
             // Pointers are captured by value because prepare's locals are gone when the edit
             // runs; the document is captured by reference and outlives the closure. The lambda
             // has to return void, as ASSERT_NE requires, and a failed assertion leaves just this
             // edit.
             return [=, &doc](CScoreOperator& op) {
                 CMidiMetaData* data =
                     CMidiMetaData::OpInsert(&op, CMidiMetaEvent::MetaSequencerSpecific, m, 600, Bytes{1, 2, 3});
                 ASSERT_NE(data, nullptr);
                 EXPECT_EQ(data->GetData(), (Bytes{1, 2, 3}));
                 // OpInsert takes an absolute time while the event stores the time from its bar's
                 // start: 600 - 480 = 120.
                 EXPECT_EQ(data->GetTime(), 120);
                 CMidiMetaNumber* number = CMidiMetaNumber::OpInsert(&op, CMidiMetaEvent::MetaChannelPrefix, m, 610, 5);
                 ASSERT_NE(number, nullptr);
                 EXPECT_EQ(number->GetValue(), 5u);
                 CMidiMetaSMPTE* smpte = CMidiMetaSMPTE::OpInsert(&op, m, 620, {1, 2, 3, 4, 5});
                 ASSERT_NE(smpte, nullptr);
                 EXPECT_EQ(smpte->GetOffset(), (CMidiMetaSMPTEOffset{1, 2, 3, 4, 5}));
                 // A negative key counts flats, so -3 is three flats; the last argument is the
                 // tonality.
                 CMidiMetaKeySignature* key = CMidiMetaKeySignature::OpInsert(&op, m, 630, -3, 1);
                 ASSERT_NE(key, nullptr);
                 EXPECT_EQ(key->GetKey(), -3);
                 EXPECT_EQ(key->GetTonality(), 1);
                 CMidiMetaText* marker = CMidiMetaText::OpInsert(&op, CMidiMetaEvent::MetaMarker, m, 640, "Intro");
                 ASSERT_NE(marker, nullptr);
                 EXPECT_STREQ(marker->GetText().GetString(), "Intro");
                 CMidiLyricText* lyric = CMidiLyricText::OpInsert(&op, m, 650, "lo-");
                 ASSERT_NE(lyric, nullptr);
                 // The connector is taken from the end of the syllable: "lo-" gives '-', and "ve "
                 // below gives a space.
                 EXPECT_EQ(lyric->GetConnectorChar(), '-');
                 // Without a score measure the lyric goes in as it is.
                 CMidiLyricText* word = CMidiLyricText::OpInsertToNearestVE(&op, m, 655, "ve ");
                 ASSERT_NE(word, nullptr);
                 EXPECT_EQ(word->GetConnectorChar(), ' ');
                 CMidiTempo* tempoEvent = CMidiTempo::OpInsert(&op, tempo, 660, 400000);
                 ASSERT_NE(tempoEvent, nullptr);
                 // 400,000 microseconds per quarter note make 60,000,000 / 400,000 = 150 beats per
                 // minute.
                 EXPECT_EQ(tempoEvent->GetBPM(), 150);
                 // Absolute time 480 is the start of the second bar, so the inserted 3/4 has to
                 // show up in system 1.
                 CMidiTimeSignature* signature = CMidiTimeSignature::OpInsert(&op, tempo, 480, {3, 4, 24, 8});
                 ASSERT_NE(signature, nullptr);
                 EXPECT_EQ(doc.m_Model.m_pPart->GetSystem(1)->GetNumerator(), 3);
                 CMidiSysExEvent* sysex = CMidiSysExEvent::OpInsert(&op, m, 670, Bytes{0x43, 0x10, 0xF7});
                 ASSERT_NE(sysex, nullptr);
                 // Holds because the data ends with 0xF7.
                 EXPECT_TRUE(sysex->IsEnded());
                 CMidiSysCommon* common =
                     CMidiSysCommon::OpInsert(&op, CMidiSysExEvent::SysSongPosition, m, 680, Bytes{0x10, 0x20});
                 ASSERT_NE(common, nullptr);
                 // The song position status byte 0xF2 is put in front of the two data bytes that
                 // were passed in.
                 EXPECT_EQ(common->GetSysExData(), (Bytes{0xF2, 0x10, 0x20}));
                 CMidiInstrumentNameText* name = CMidiInstrumentNameText::OpInsert(&op, m, 690, instrument);
                 ASSERT_NE(name, nullptr);
                 EXPECT_EQ(name->GetInstrument(), instrument);
             };
         }},
        {"changing every kind",
         [](CMidiAtomTestDocument& doc) {
             // The events start with their constructors' values, and the edit below gives each a
             // different one; a value equal to the present one would record nothing to undo.
             auto* data = Put<CMidiMetaData>(doc, 1, 0, 10, CMidiMetaEvent::MetaSequencerSpecific);
             auto* number = Put<CMidiMetaNumber>(doc, 1, 0, 20, 0, CMidiMetaEvent::MetaSequenceNumber);
             auto* smpte = Put<CMidiMetaSMPTE>(doc, 1, 0, 30);
             auto* key = Put<CMidiMetaKeySignature>(doc, 1, 0, 40);
             auto* text = Put<CMidiMetaText>(doc, 1, 0, 50, CMidiMetaEvent::MetaText);
             auto* tempo = Put<CMidiTempo>(doc, 0, 0, 60);
             auto* signature = Put<CMidiTimeSignature>(doc, 0, 1, 0);
             auto* sysex = Put<CMidiSysExEvent>(doc, 1, 0, 70);
             auto* name = Put<CMidiInstrumentNameText>(doc, 1, 0, 80);
             CMidiInstrument* instrument = doc.m_Model.Instrument(5);
             return [=, &doc](CScoreOperator& op) {
                 data->OpChangeData(&op, {9, 8});
                 number->OpChangeValue(&op, 300);
                 smpte->OpChangeOffset(&op, {0, 1, 0, 2, 0});
                 key->OpChangeKey(&op, 4);
                 // Follows the key change as a separate call, and the checks below make sure that
                 // neither call resets what the other has set.
                 key->OpChangeTonality(&op, 1);
                 text->OpChangeText(&op, "Coda");
                 tempo->OpChangeTempo(&op, 1000000);
                 signature->OpChangeSignature(&op, {6, 8, 36, 8});
                 sysex->OpChangeData(&op, {0x7E, 0xF7});
                 name->OpChangeInstrument(&op, instrument);
                 EXPECT_EQ(key->GetKey(), 4);
                 EXPECT_EQ(key->GetTonality(), 1);
                 // 1,000,000 microseconds per quarter note are exactly one beat per second, hence
                 // 60.
                 EXPECT_EQ(tempo->GetBPM(), 60);
                 // The signature event sits at the start of bar 1 in the tempo track, so changing
                 // it has to change what system 1 answers, all four fields included.
                 EXPECT_EQ(doc.m_Model.m_pPart->GetSystem(1)->GetSignature(), (CMidiTimeSignatureData{6, 8, 36, 8}));
                 EXPECT_EQ(name->GetInstrument(), instrument);
             };
         }},
        {"a key and tonality together",
         [](CMidiAtomTestDocument& doc) {
             auto* key = Put<CMidiMetaKeySignature>(doc, 1, 0, 40);
             // Key and tonality change in a single call here, unlike the two calls of the case
             // above.
             return [=, &doc](CScoreOperator& op) { key->OpChangeData(&op, -6, 1); };
         }},
        {"removing every kind, each with its value",
         [](CMidiAtomTestDocument& doc) {
             std::vector<CMidiTrackEvent*> events;
             auto* data = Put<CMidiMetaData>(doc, 1, 0, 10, CMidiMetaEvent::MetaSequencerSpecific);
             // Most events get a value that differs from a new event's, so that an undo that
             // re-created an event without its value would be noticed.
             data->SetData({4, 5});
             auto* number = Put<CMidiMetaNumber>(doc, 1, 0, 20, 0, CMidiMetaEvent::MetaPortPrefix);
             number->SetValue(3);
             auto* smpte = Put<CMidiMetaSMPTE>(doc, 1, 0, 30);
             smpte->SetOffset({1, 0, 0, 0, 9});
             auto* key = Put<CMidiMetaKeySignature>(doc, 1, 0, 40);
             key->SetKey(-2);
             auto* text = Put<CMidiMetaText>(doc, 1, 0, 50, CMidiMetaEvent::MetaCuePoint);
             text->SetText("Here");
             auto* tempo = Put<CMidiTempo>(doc, 0, 0, 60);
             tempo->SetTempo(250000);
             auto* sysex = Put<CMidiSysExEvent>(doc, 1, 0, 70);
             sysex->SetData({1, 0xF7});
             auto* common = Put<CMidiSysCommon>(doc, 1, 0, 75, CMidiSysExEvent::SysTimeCode);
             common->SetData({0x33});
             auto* name = Put<CMidiInstrumentNameText>(doc, 1, 0, 80);
             name->SetInstrument(doc.m_Model.Instrument(6));
             auto* lyric = Put<CMidiLyricText>(doc, 1, 0, 90);
             lyric->SetText("la ");
             // The signature is set through the system, which makes the event itself; the pointer
             // for the removal is then fetched from there.
             doc.m_Model.m_pPart->GetSystem(2)->SetSignature(5, 4, 120, 8);
             auto* signature = doc.m_Model.m_pPart->GetSystem(2)->GetSignatureEvent();
             // Collected as base pointers so that one loop can call OpRemove on each class. The
             // closure copies the vector, since this one ends with prepare.
             events = {data, number, smpte, key, text, tempo, sysex, common, name, lyric, signature};
             return [=, &doc](CScoreOperator& op) {
                 for (CMidiTrackEvent* e : events)
                     e->OpRemove(&op);
             };
         }},
        {"copies",
         [](CMidiAtomTestDocument& doc) {
             auto* number = Put<CMidiMetaNumber>(doc, 1, 0, 20, 0, CMidiMetaEvent::MetaChannelPrefix);
             number->SetValue(7);
             auto* name = Put<CMidiTrackNameText>(doc, 1, 0, 30);
             name->SetText("Lead");
             // A measure of the second track, which is why the documents of this table are built
             // with two tracks.
             CMidiMeasure* target = doc.m_Model.Measure(2, 1);
             return [=, &doc](CScoreOperator& op) {
                 // OpInsertCopy answers a general event, so the cast also checks that the copy
                 // kept its class.
                 auto* copy = dynamic_cast<CMidiMetaNumber*>(number->OpInsertCopy(&op, target, 5));
                 ASSERT_NE(copy, nullptr);
                 EXPECT_EQ(copy->GetValue(), 7u);
                 // The time passed in counts from the start of the target bar: the copy stands at
                 // 5 there, whatever bar it is and although its original stands at 20.
                 EXPECT_EQ(copy->GetTime(), 5);
                 EXPECT_NE(name->OpInsertCopy(&op, target, 6), nullptr);
                 // A track name event names the track it is put into, so copying it to track 2
                 // renames that track.
                 EXPECT_STREQ(doc.m_Model.Track(2)->GetName().GetString(), "Lead");
             };
         }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiAtomTestDocument doc(3, 2);
        auto edit = c.prepare(doc);
        // A new document for each case keeps one case's edits out of the next. It is declared
        // before the edit and so destroyed after it, which keeps the closure's reference valid.
        EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, edit));
    }
}

// A change to the value an event already has records nothing; the end of track is never copied.
TEST(MidiMetaEditsTest, UnchangedValuesRecordNothing) {
    CMidiAtomTestDocument doc(2, 1);
    auto* data = Put<CMidiMetaData>(doc, 1, 0, 10, CMidiMetaEvent::MetaSequencerSpecific);
    data->SetData({1});
    auto* key = Put<CMidiMetaKeySignature>(doc, 1, 0, 20);
    auto* tempo = Put<CMidiTempo>(doc, 0, 0, 30);
    auto* sysex = Put<CMidiSysExEvent>(doc, 1, 0, 40);
    // Each call below passes the value already present: the data {1} set above, and for the other
    // events what a new one starts with, namely key 0 with tonality 0, the default tempo and empty
    // data. An operation that records no atom leaves no entry on the undo stack.
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    data->OpChangeData(&doc.m_operator, {1});
    key->OpChangeData(&doc.m_operator, 0, 0);
    key->OpChangeKey(&doc.m_operator, 0);
    tempo->OpChangeTempo(&doc.m_operator, CMidiTempo::kDefaultTempo);
    sysex->OpChangeData(&doc.m_operator, {});
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);

    doc.m_Model.Track(1)->SetEOT(900);
    CMidiMetaEOT* eot = doc.m_Model.Track(1)->GetEOT();
    // Makes sure the track has an end-of-track event, so that the null below is the answer of the
    // copy call.
    ASSERT_NE(eot, nullptr);
    EXPECT_EQ(eot->OpInsertCopy(&doc.m_operator, doc.m_Model.Measure(1, 1), 0), nullptr);
}

// A meta event that mirrors a score meta symbol hands the symbol its new body; the score's change is what the
// undo list keeps.
TEST(MidiMetaEditsTest, AScoreLinkedEventChangesItsSymbol) {
    CMidiAtomTestDocument doc(3, 1);
    CPart* part = doc.AddPart(1, 2);
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    // Without an undo list the symbol is created directly and not recorded, so the stack length
    // checked further down counts the text change alone.
    CScoreOperator plain(&doc, nullptr, nullptr);
    CMetaEvChunk* symbol = CMetaEvChunk::CreateText(&plain, measure, doc.m_operator.GetNewID(),
                                                    CMidiMetaEvent::MetaMarker, 0, CString("Old"));
    ASSERT_NE(symbol, nullptr);
    auto* text = Put<CMidiMetaText>(doc, 1, 0, 10, CMidiMetaEvent::MetaMarker);
    text->SetText("Old");
    // This link sends OpChangeText to the symbol. Type and text are made equal to the symbol's
    // beforehand, so that the two agree before the edit.
    text->SetCorrespondingScoreMeta(symbol);
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    text->OpChangeText(&doc.m_operator, "New");
    doc.m_operator.FinishOperation();
    EXPECT_STREQ(symbol->GetTextData().GetString(), "New");
    EXPECT_STREQ(text->GetText().GetString(), "New");
    // The step is the score's: undo gives the symbol its old text (the conversion brings the event along).
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_STREQ(symbol->GetTextData().GetString(), "Old");
}

// In a measure that mirrors a score measure a key goes to the score measure (flats as kind 32, sharps as 128), and
// a key-signature insertion in a bar of a score system whose MIDI measure mirrors no score measure makes nothing.
// Undo takes the bar's key event away again (the score is back in C major, which needs no event) and redo brings
// it back. The event is the score's rendering, made afresh under a new id each time, so the check is by content.
TEST(MidiMetaEditsTest, KeysOfAScoreLinkedMeasureGoToTheScore) {
    CMidiAtomTestDocument doc(3, 1);
    CPart* part = doc.AddPart(1, 2);
    CSystem* bar = part->GetSystemManager()->GetSystemRef(0);
    CMeasure* score = bar->GetMeasureRef(0);
    CMidiMeasure* midi = doc.m_Model.Measure(1, 0);
    // Links the system but not yet the measure, which is the state in which the insertion below
    // has to answer null, record nothing and leave the bar empty.
    doc.m_Model.m_pPart->GetSystem(0)->SetCorrespondingScoreSystem(bar);
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    EXPECT_EQ(CMidiMetaKeySignature::OpInsert(&doc.m_operator, midi, 0, -3, 0), nullptr);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(midi->GetNumEvents(), 0);
    // From here on the measure is linked too, and a key change can reach the score measure.
    midi->SetCorrespondingScoreMeasure(score);
    // Reads the keys from the measure's current events on each call, because a pointer or id kept
    // from an earlier cycle would not survive undo and redo.
    const auto keysOf = [&]() {
        std::vector<int> keys;
        for (CMidiTrackEvent* event : midi->GetEvents())
            if (auto* key = dynamic_cast<CMidiMetaKeySignature*>(event))
                keys.push_back(key->GetKey());
        return keys;
    };
    doc.m_operator.BeginOperation(IDS_CHANGE_NOTE);
    midi->OpChangeKeySignature(&doc.m_operator, -3, 0);
    doc.m_operator.FinishOperation();
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    // Each pass starts with the change in force, undoes it, checks the empty state and redoes it
    // for the next pass. Three passes show that repeated undo and redo do not pile up key events.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_NE(score->GetKeySignature(), nullptr);
        // The key -3 is split for the score into a count of 3 and the kind for flats, 32.
        EXPECT_EQ(score->GetKeySignature()->GetCount(), 3);
        EXPECT_EQ(score->GetKeySignature()->GetKind(), 32);
        EXPECT_EQ(keysOf(), std::vector<int>{-3});
        ASSERT_TRUE(doc.m_undo.Undo());
        // No key signature at all and one with a count of 0 both mean C major, so either is
        // accepted.
        EXPECT_TRUE(score->GetKeySignature() == nullptr || score->GetKeySignature()->GetCount() == 0);
        EXPECT_TRUE(keysOf().empty());
        EXPECT_EQ(midi->GetNumEvents(), 0);
        ASSERT_TRUE(doc.m_undo.Redo());
    }
}

} // namespace midi_meta_edits_test
