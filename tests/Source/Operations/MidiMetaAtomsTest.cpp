/*
 * Runs the change atoms of meta, system exclusive, tempo, text and time signature events against a
 * small document, and checks the factory that makes such events from MIDI numbers. The value test
 * is a table: a case's build function puts an event into the model and returns an atom, the
 * harness takes it through the change, undo and redo, and the seen function reads the value left
 * behind. Build has to run before seen, because most cases share their event through a static
 * pointer that build fills. The other tests execute an atom by hand, call the factory directly and
 * undo a deletion.
 */
#include "Source/Operations/MidiMetaAtoms.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiEventAtoms.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace midi_meta_atoms_test {

using namespace nv;
using nvtest::CMidiAtomTestDocument;

// An event of class T in the first track's second bar at 100 (a tempo or signature goes to the bar's tempo
// measure itself).
template <class T, class... Args> T* Add(CMidiAtomTestDocument& doc, Args... args) {
    // The new id goes first and the remaining arguments follow it, so Add<CMidiMetaNumber>(doc, 0,
    // type) constructs T(id, 0, type).
    auto* event = new T(doc.m_operator.GetNewID(), args...);
    event->SetTimes(100, 100);
    doc.m_Model.Measure(1, 1)->InsertEvent(event);
    return event;
}

struct AtomCase {
    const char* name;
    // Sets up the starting state and returns a new atom that has not run yet; executing it is left
    // to the harness.
    std::function<CAtomOperation*(CMidiAtomTestDocument&)> build;
    // The value the change left, as text.
    std::function<std::string(CMidiAtomTestDocument&)> seen;
    // Compared with a std::string, so the match is by content and not by pointer.
    const char* expected;
};

// Writes each byte in decimal with a space after it, so {0x43, 0x10} gives "67 16 " and an empty
// vector gives an empty text. The trailing space is therefore part of the expected strings.
std::string Bytes(const std::vector<unsigned char>& bytes) {
    std::string text;
    for (unsigned char b : bytes)
        text += std::to_string(b) + " ";
    return text;
}

// Every value atom of the meta, system and text events through the recording operator: the change, undo and redo
// give the model's dump from before and from right after, twice over.
TEST(MidiMetaAtomsTest, EveryMetaValueAtomUndoesAndRedoes) {
    // Static locals need no capture, which lets a case's build and seen lambdas share one event. A
    // pointer is good for its own case, since the document goes out of scope at the end of that
    // loop pass. Seen reads through it after undo and redo, so the table relies on a value atom
    // changing the event in place instead of replacing it.
    static CMidiMetaKeySignature* key;
    static CMidiMetaNumber* number;
    static CMidiMetaData* data;
    static CMidiSysExEvent* sysex;
    static CMidiMetaSMPTE* smpte;
    static CMidiTempo* tempo;
    static CMidiMetaText* text;
    static CMidiLyricText* lyric;
    static CMidiInstrumentNameText* name;
    const AtomCase cases[] = {
        {"key signature",
         [](CMidiAtomTestDocument& doc) {
             key = Add<CMidiMetaKeySignature>(doc);
             return new COpMidiKeySignatureChg(key, {-3, CMidiMetaKeySignature::Minor});
         },
         [](CMidiAtomTestDocument&) {
             return std::to_string(key->GetKey()) + " " + std::to_string(key->GetTonality());
         },
         "-3 1"},
        {"channel prefix",
         [](CMidiAtomTestDocument& doc) {
             // Starts at 0, so that the change to 9 is a real one.
             number = Add<CMidiMetaNumber>(doc, 0, CMidiMetaEvent::MetaChannelPrefix);
             return new COpMidiMetaNumberChg(number, 9);
         },
         [](CMidiAtomTestDocument&) { return std::to_string(number->GetValue()); }, "9"},
        {"sequencer data",
         [](CMidiAtomTestDocument& doc) {
             data = Add<CMidiMetaData>(doc, static_cast<CMidiMetaEvent::MidiMetaEventType>(0x7F));
             return new COpMidiMetaDataChg(data, {1, 2, 3});
         },
         [](CMidiAtomTestDocument&) { return Bytes(data->GetData()); }, "1 2 3 "},
        {"system exclusive",
         [](CMidiAtomTestDocument& doc) {
             sysex = Add<CMidiSysExEvent>(doc);
             // The closing 0xF7, MIDI's end-of-exclusive byte, counts as data and is read back as
             // 247.
             return new COpMidiSysExChg(sysex, {0x43, 0x10, 0x4C, 0x00, 0xF7});
         },
         [](CMidiAtomTestDocument&) { return Bytes(sysex->GetData()); }, "67 16 76 0 247 "},
        {"SMPTE offset",
         [](CMidiAtomTestDocument& doc) {
             smpte = Add<CMidiMetaSMPTE>(doc);
             return new COpMidiSMPTEChg(smpte, {1, 2, 3, 4, 5});
         },
         [](CMidiAtomTestDocument&) {
             const CMidiMetaSMPTEOffset& o = smpte->GetOffset();
             return Bytes({o.m_nHours, o.m_nMinutes, o.m_nSeconds, o.m_nFrames, o.m_nFractions});
         },
         "1 2 3 4 5 "},
        {"tempo",
         [](CMidiAtomTestDocument& doc) {
             tempo = Add<CMidiTempo>(doc);
             // The tempo is in microseconds per quarter note: 60,000,000 / 400,000 = 150 beats per
             // minute.
             return new COpMidiTempoChg(tempo, 400000);
         },
         [](CMidiAtomTestDocument&) { return std::to_string(tempo->GetTempo()); }, "400000"},
        {"text",
         [](CMidiAtomTestDocument& doc) {
             text = Add<CMidiMetaText>(doc, CMidiMetaEvent::MetaMarker);
             return new COpMidiTextChg(text, CString("Intro"));
         },
         [](CMidiAtomTestDocument&) { return std::string(text->GetText().GetString()); }, "Intro"},
        {"lyric",
         [](CMidiAtomTestDocument& doc) {
             lyric = Add<CMidiLyricText>(doc);
             return new COpMidiTextChg(lyric, CString("lo-"));
         },
         [](CMidiAtomTestDocument&) { return std::string(lyric->GetText().GetString()); }, "lo-"},
        {"instrument of an instrument name",
         [](CMidiAtomTestDocument& doc) {
             name = Add<CMidiInstrumentNameText>(doc);
             return new COpMidiTextInstrChg(name, doc.m_Model.Instrument(5));
         },
         [](CMidiAtomTestDocument&) {
             // A lost link reads as -1 and fails the comparison with "5" instead of dereferencing
             // null.
             return std::to_string(name->GetInstrument() ? name->GetInstrument()->GetChannel() : -1);
         },
         "5"},
        {"time signature from its event",
         [](CMidiAtomTestDocument& doc) {
             CMidiSystem* system = doc.m_Model.m_pPart->GetSystem(1);
             // Gives the bar a signature of its own first, so that GetSignatureEvent has an event
             // for the atom to name.
             system->SetSignature(2, 4, 120, 8);
             return new COpMidiTimeSignatureChg(system->GetSignatureEvent(), {6, 8, 60, 8});
         },
         [](CMidiAtomTestDocument& doc) {
             const CMidiTimeSignatureData s = doc.m_Model.m_pPart->GetSystem(1)->GetSignature();
             return std::to_string(s.m_nNumerator) + "/" + std::to_string(s.m_nDenominator);
         },
         "6/8"},
        {"time signature from its system",
         [](CMidiAtomTestDocument& doc) {
             CMidiSystem* system = doc.m_Model.m_pPart->GetSystem(1);
             system->SetSignature(2, 4, 120, 8);
             return new COpMidiTimeSignatureChg(system, {3, 4, 120, 8});
         },
         [](CMidiAtomTestDocument& doc) {
             // Reads the bar after the changed one: system 2 is given no signature here, so it
             // shows the 3/4 that carries over from system 1.
             const CMidiTimeSignatureData s = doc.m_Model.m_pPart->GetSystem(2)->GetSignature();
             return std::to_string(s.m_nNumerator) + "/" + std::to_string(s.m_nDenominator);
         },
         "3/4"},
    };
    for (const AtomCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiAtomTestDocument doc(3, 1);
        // The round trip ends with the change in force, which is why the new value can be read
        // right after it.
        EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, c.build(doc)));
        EXPECT_EQ(c.seen(doc), c.expected);
    }
}

// A signature built from its event fails once the event is gone; one built from the system needs no event.
TEST(MidiMetaAtomsTest, ASignatureBuiltFromAnEventFailsOnceTheEventIsGone) {
    CMidiAtomTestDocument doc(3, 1);
    CMidiSystem* system = doc.m_Model.m_pPart->GetSystem(1);
    system->SetSignature(2, 4, 120, 8);
    CMidiTimeSignature* event = system->GetSignatureEvent();
    ASSERT_NE(event, nullptr);
    // Built while the event is still in its measure, so the failure below comes from executing and
    // not from building. The document is set by hand because this atom does not go through the
    // operator.
    COpMidiTimeSignatureChg fromEvent(event, {5, 4, 120, 8});
    fromEvent.SetDocument(&doc);
    event->RemoveSelfFromMeasure(event->GetMeasure(), true);
    EXPECT_FALSE(fromEvent.Execute());
    // The failed atom changes nothing, and the system still answers 2 although its signature event
    // was removed.
    EXPECT_EQ(system->GetNumerator(), 2);

    COpMidiTimeSignatureChg fromSystem(system, {5, 4, 120, 8});
    fromSystem.SetDocument(&doc);
    EXPECT_TRUE(fromSystem.Execute());
    EXPECT_EQ(system->GetNumerator(), 5);
}

// The insertion atom makes every meta and system kind of the event table, by kind and meta type; a meta type the
// system does not interpret is kept as raw data.
TEST(MidiMetaAtomsTest, TheEventFactoryKnowsEveryMetaAndSystemKind) {
    struct Case {
        int kind;
        int subKind;
        // A plain function pointer: the lambdas used for it must stay free of captures, or they no
        // longer convert.
        bool (*is)(const CMidiTrackEvent*);
    };
    // Tests the start value too: a number event from the factory holds 0xFFFFFFFF until a value is
    // set.
    auto number = [](const CMidiTrackEvent* e) {
        const auto* n = dynamic_cast<const CMidiMetaNumber*>(e);
        return n != nullptr && n->GetValue() == 0xFFFFFFFF;
    };
    // The second cast rejects a lyric event, so a factory that answered a lyric for types 0x01,
    // 0x06 or 0x09 would fail.
    auto plainText = [](const CMidiTrackEvent* e) {
        return dynamic_cast<const CMidiMetaText*>(e) != nullptr && dynamic_cast<const CMidiLyricText*>(e) == nullptr;
    };
    const Case cases[] = {
        {0xF0, 0, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiSysExEvent*>(e) != nullptr; }},
        {0xF7, 0xF2,
         [](const CMidiTrackEvent* e) {
             // For kind 0xF7 the sub kind is the status byte of a system common message, and the
             // event must keep it as its sub type.
             return dynamic_cast<const CMidiSysCommon*>(e) != nullptr && e->GetEventSubType() == 0xF2;
         }},
        {0xFF, 0x00, number},
        {0xFF, 0x20, number},
        {0xFF, 0x21, number},
        {0xFF, 0x01, plainText},
        {0xFF, 0x06, plainText},
        {0xFF, 0x09, plainText},
        {0xFF, 0x02, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiCopyrightText*>(e) != nullptr; }},
        {0xFF, 0x03, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiTrackNameText*>(e) != nullptr; }},
        {0xFF, 0x04,
         [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiInstrumentNameText*>(e) != nullptr; }},
        {0xFF, 0x05, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiLyricText*>(e) != nullptr; }},
        {0xFF, 0x2F, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiMetaEOT*>(e) != nullptr; }},
        {0xFF, 0x54, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiMetaSMPTE*>(e) != nullptr; }},
        {0xFF, 0x59, [](const CMidiTrackEvent* e) { return dynamic_cast<const CMidiMetaKeySignature*>(e) != nullptr; }},
        {0xFF, 0x7F,
         [](const CMidiTrackEvent* e) {
             return dynamic_cast<const CMidiMetaData*>(e) != nullptr && e->GetEventSubType() == 0x7F;
         }},
    };
    for (const Case& c : cases) {
        // Puts both numbers into one decimal label: 0xFF with 0x54 reads 255084. Sub kinds stay
        // below 1000, so the two parts do not run together.
        SCOPED_TRACE(c.kind * 1000 + c.subKind);
        // The event is never put into a measure, so the unique_ptr has to free it. The id 88 is
        // passed in and must come back unchanged.
        std::unique_ptr<CMidiTrackEvent> event(COpMidiEventIns::CreateMidiEvent(88, c.kind, c.subKind));
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(c.is(event.get()));
        EXPECT_EQ(event->GetID(), 88u);
    }
}

// A deleted meta event comes back under its id, of its class, when the deletion is undone.
TEST(MidiMetaAtomsTest, DeletingAnEmptyMetaEventUndoes) {
    CMidiAtomTestDocument doc(2, 1);
    auto* marker = Add<CMidiMetaText>(doc, CMidiMetaEvent::MetaMarker);
    // Taken before the deletion, because the event that undo brings back is looked up by id and
    // not through the old pointer.
    const unsigned id = marker->GetID();
    EXPECT_TRUE(nvtest::CheckMidiAtomRoundTrip(doc, new COpMidiEventDel(marker)));
    // The round trip leaves the deletion in force, so one more undo is needed before the marker
    // can be found again.
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_NE(dynamic_cast<CMidiMetaText*>(doc.m_Model.Measure(1, 1)->GetEventByID(id)), nullptr);
}

} // namespace midi_meta_atoms_test
