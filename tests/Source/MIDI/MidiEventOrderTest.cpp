/*
 * Checks the comparison functions that put MIDI events, measures and instruments in order, and
 * that a measure keeps its events in that order. KindsAtOneTime builds one fixed list of
 * simultaneous events, which the first two tests share. ExpectStrictWeakOrdering tries a predicate
 * on all triples from that list, while the second test picks events by their position in it and
 * checks the exact rules. The remaining tests build their own small objects and cover insertion,
 * null pointers, bars and tracks, and staff instruments.
 */
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Staff.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace midi_event_order_test {

using namespace nv;
using nvtest::CTestMidiEvent;
using Event = CMidiTrackEvent;

// One event of every kind the same-time rule tells apart, all at the same time.
std::vector<std::unique_ptr<CTestMidiEvent>> KindsAtOneTime() {
    std::vector<std::unique_ptr<CTestMidiEvent>> events;
    unsigned id = 1;
    // Every event gets the time 100, so that time never decides. Ids count up from 1, which makes
    // an event's id its position plus one. Tests use the positions, so a new kind belongs at the
    // end of the list.
    auto add = [&](unsigned kind, int sub, int d1, int d2) {
        events.push_back(std::make_unique<CTestMidiEvent>(id++, kind, sub, d1, d2, 100));
    };
    add(Event::MidiProgramChange, 0, 5, 0);
    add(Event::MidiProgramChange, 0, 9, 0);
    add(Event::MidiNoteOff, 0, 60, 0);
    add(Event::MidiNoteOff, 0, 62, 0);
    add(Event::MidiNote, 0, 60, 100);
    // Controller 64 is the sustain pedal, here pressed with 127 and then released with 0.
    // Controller 7 follows with two values as the contrast, as its value must not count.
    add(Event::MidiControlChange, 64, 64, 127);
    add(Event::MidiControlChange, 64, 64, 0);
    add(Event::MidiControlChange, 7, 7, 0);
    add(Event::MidiControlChange, 7, 7, 100);
    add(Event::MidiPitchBend, 0, 0, 64);
    add(Event::MidiMeta, 0x51, 0, 0);
    // Two ends of track, to show that they are equivalent to each other and neither claims to be
    // last.
    add(Event::MidiMeta, 0x2F, 0, 0);
    add(Event::MidiMeta, 0x2F, 0, 0);
    add(Event::MidiSysEx, 0, 0, 0);
    return events;
}

using Less = bool (*)(const CMidiTrackEvent*, const CMidiTrackEvent*);

// Irreflexive, asymmetric, transitive, and equivalence transitive: what the library's sorts require.
void ExpectStrictWeakOrdering(Less less, const std::vector<std::unique_ptr<CTestMidiEvent>>& events) {
    const size_t n = events.size();
    // All triples are tried, 14 * 14 * 14 = 2744 for the present list, so the cost grows with the
    // cube of the kinds added.
    for (size_t i = 0; i < n; ++i) {
        const Event* a = events[i].get();
        EXPECT_FALSE(less(a, a)) << i;
        for (size_t j = 0; j < n; ++j) {
            const Event* b = events[j].get();
            EXPECT_FALSE(less(a, b) && less(b, a)) << i << " " << j;
            for (size_t k = 0; k < n; ++k) {
                const Event* c = events[k].get();
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c)) << i << " " << j << " " << k;
                }
                // This is the condition that a special case for one kind easily breaks. If pedal
                // events were compared by value only among themselves, a note would be equivalent
                // to both release and press while the release still went before the press. Placing
                // the release before the note and the press after it avoids that.
                const bool abEquivalent = !less(a, b) && !less(b, a);
                const bool bcEquivalent = !less(b, c) && !less(c, b);
                if (abEquivalent && bcEquivalent) {
                    EXPECT_TRUE(!less(a, c) && !less(c, a)) << i << " " << j << " " << k;
                }
            }
        }
    }
}

TEST(MidiEventOrderTest, EveryEventPredicateIsAStrictWeakOrderingOverEveryPairOfKinds) {
    const auto events = KindsAtOneTime();
    ExpectStrictWeakOrdering(MidiTrackEventComparerSameSystem, events);
    ExpectStrictWeakOrdering(MidiTrackEventComparerSameSystemByDisplayTime, events);
    ExpectStrictWeakOrdering(MidiTrackEventComparerSamePart, events);
    ExpectStrictWeakOrdering(MidiTrackEventComparerSameMidi, events);
}

TEST(MidiEventOrderTest, AtOneTimeProgramChangesComeFirstNoteEndsBeforeNotesAndTheEndOfTrackLast) {
    const auto events = KindsAtOneTime();
    auto less = MidiTrackEventComparerSameSystem;
    const Event* program = events[0].get();
    const Event* noteEnd = events[2].get();
    const Event* note = events[4].get();
    const Event* pedalDown = events[5].get();
    const Event* pedalUp = events[6].get();
    const Event* eot = events[11].get();
    EXPECT_TRUE(less(noteEnd, note));
    EXPECT_FALSE(less(note, noteEnd));
    // The loop includes the end of track itself and the second one, so it checks only that the end
    // goes before nothing. Program changes are left out of the inner checks because they are
    // equivalent to the first.
    for (const auto& e : events) {
        if (e->GetEventType() != Event::MidiProgramChange) {
            EXPECT_TRUE(less(program, e.get()));
            EXPECT_FALSE(less(e.get(), program));
        }
        EXPECT_FALSE(less(eot, e.get()));
    }
    // Two program changes are equivalent: neither goes before the other.
    EXPECT_FALSE(less(events[0].get(), events[1].get()));
    EXPECT_FALSE(less(events[1].get(), events[0].get()));
    EXPECT_TRUE(less(pedalUp, pedalDown));
    EXPECT_FALSE(less(pedalDown, pedalUp));
    // A release before the other events of its rank, a press after them.
    EXPECT_TRUE(less(pedalUp, note));
    EXPECT_TRUE(less(note, pedalDown));
    // Only the sustain pedal goes by value.
    EXPECT_FALSE(less(events[7].get(), events[8].get()));
    EXPECT_FALSE(less(events[8].get(), events[7].get()));
    // The display-time predicate has no pedal step.
    EXPECT_FALSE(MidiTrackEventComparerSameSystemByDisplayTime(pedalUp, pedalDown));
    // Earlier times win whatever the kinds.
    CTestMidiEvent earlyEot(99, Event::MidiMeta, 0x2F, 0, 0, 10);
    // An end of track at 10 goes before a program change at 100, although at equal times it would
    // come last.
    EXPECT_TRUE(less(&earlyEot, program));
}

// The events arrive as 12, 13, 10, 14, 11. The rule puts program changes first, then the note's
// end, the note and the end of track, and 10 stays before 11 because it was inserted first.
TEST(MidiEventOrderTest, AMeasureKeepsTheOrderOfInsertionAmongEquivalentEventsAndSortsStably) {
    CMidiMeasure measure(1);
    auto* first = new CTestMidiEvent(10, Event::MidiProgramChange, 0, 1, 0, 0);
    auto* second = new CTestMidiEvent(11, Event::MidiProgramChange, 0, 2, 0, 0);
    auto* eot = new CTestMidiEvent(12, Event::MidiMeta, 0x2F, 0, 0, 0);
    auto* note = new CTestMidiEvent(13, Event::MidiNote, 0, 60, 100, 0);
    auto* off = new CTestMidiEvent(14, Event::MidiNoteOff, 0, 60, 0, 0);
    for (CMidiTrackEvent* e : std::vector<CMidiTrackEvent*>{eot, note, first, off, second})
        measure.InsertEvent(e);
    std::vector<unsigned> ids;
    for (const CMidiTrackEvent* e : measure.GetEvents())
        ids.push_back(e->GetID());
    EXPECT_EQ(ids, (std::vector<unsigned>{10, 11, 14, 13, 12}));
    // Sorting a list already in order must change nothing; an unstable sort could swap 10 and 11.
    measure.SortByTime(MidiTimeReal);
    ids.clear();
    for (const CMidiTrackEvent* e : measure.GetEvents())
        ids.push_back(e->GetID());
    EXPECT_EQ(ids, (std::vector<unsigned>{10, 11, 14, 13, 12}));
    // Insertion also sets the event's link back to its measure.
    EXPECT_EQ(first->GetMeasure(), &measure);
}

TEST(MidiEventOrderTest, NullEventsSortLast) {
    CTestMidiEvent e(1, Event::MidiNote, 0, 60, 100, 0);
    EXPECT_TRUE(MidiTrackEventComparerSamePart(&e, nullptr));
    EXPECT_FALSE(MidiTrackEventComparerSamePart(nullptr, &e));
    // Two nulls must be equivalent, or the predicate would not be irreflexive.
    EXPECT_FALSE(MidiTrackEventComparerSameMidi(nullptr, nullptr));
}

TEST(MidiEventOrderTest, MeasuresGoByBarThenTheHigherTrackNumberFirst) {
    nvtest::CFakeMidiDocument doc;
    CMidi midi;
    midi.CreateMidi(&doc);
    CMidiPart* part = midi.InsertNewPart(0);
    part->AppendTrack(new CMidiTrack(100, part, false));
    part->AppendTrack(new CMidiTrack(101, part, false));
    // Each system is one bar and holds a measure for every track, so the tracks are appended
    // before the systems here.
    part->AppendNewSystem(true);
    part->AppendNewSystem(true);
    CMidiMeasure* bar0track2 = part->GetSystem(0)->GetMeasure(2);
    CMidiMeasure* bar0track0 = part->GetSystem(0)->GetMeasure(0);
    CMidiMeasure* bar1track0 = part->GetSystem(1)->GetMeasure(0);
    EXPECT_TRUE(MidiMeasureComparer(bar0track2, bar0track0));
    EXPECT_FALSE(MidiMeasureComparer(bar0track0, bar0track2));
    EXPECT_TRUE(MidiMeasureComparer(bar0track0, bar1track0));
    // Starts in exactly the reverse of the expected order, so that each measure but the middle one
    // has to move.
    std::vector<CMidiMeasure*> measures{bar1track0, bar0track0, bar0track2};
    std::stable_sort(measures.begin(), measures.end(), MidiMeasureComparer);
    EXPECT_EQ(measures, (std::vector<CMidiMeasure*>{bar0track2, bar0track0, bar1track0}));
}

TEST(MidiEventOrderTest, InstrumentsOfAStaffComeBeforeTheOthersWhichGoByDeviceAndChannel) {
    CStaff staff(1);
    // Instruments without list belong to the staff that holds them.
    auto* voice0 = new CMidiInstrument;
    auto* voice1 = new CMidiInstrument;
    voice0->SetCorrespondingScoreStaff(&staff, 0);
    voice1->SetCorrespondingScoreStaff(&staff, 1);
    CMidiInstrument free1;
    CMidiInstrument free2;
    // The lower device has the higher channel, so the first comparison of the two shows that the
    // device outweighs the channel. Once both are on device 0, channel 0 goes before channel 9 and
    // the order turns round.
    free1.SetDevice(0);
    free1.SetChannel(9);
    free2.SetDevice(1);
    free2.SetChannel(0);
    EXPECT_TRUE(MidiInstrumentComparer(voice0, voice1));
    EXPECT_FALSE(MidiInstrumentComparer(voice1, voice0));
    // Even the staff's last voice goes before the free instruments, and no free instrument goes
    // before its first.
    for (const CMidiInstrument* other : {&free1, &free2}) {
        EXPECT_TRUE(MidiInstrumentComparer(voice1, other));
        EXPECT_FALSE(MidiInstrumentComparer(other, voice0));
    }
    EXPECT_TRUE(MidiInstrumentComparer(&free1, &free2));
    free2.SetDevice(0);
    EXPECT_FALSE(MidiInstrumentComparer(&free1, &free2));
    EXPECT_TRUE(MidiInstrumentComparer(&free2, &free1));
}

} // namespace midi_event_order_test
