/*
 * Checks how a bar keeps its list of MIDI events: their order, their links to measure and groups,
 * selection, repair of overlaps, searches, filling from a drum pattern, and lyrics. A test builds
 * its own CMidiTestModel(bars, tracks), puts events into Measure(track, bar), runs one operation
 * and reads the list back. Times are ticks from the start of the bar; the model's bar is 480
 * ticks, a beat 120. Events stay with the model once inserted, so a test deletes only what it took
 * out without deletion. Groups and staffs that the model's contents still point at when a test
 * ends are declared before the model, so that they are destroyed after it.
 */
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/DrumPatternList.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Staff.h"
#include "tests/support/MidiModelInvariants.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace midi_measure_test {

using namespace nv;
using nvtest::CMidiTestModel;
using nvtest::CTestMidiEvent;
using nvtest::CTestNoteGroup;
using Event = CMidiTrackEvent;

// The kinds of the measure's events in list order, as text ("80 90 ...", controllers with their value).
std::string Kinds(const CMidiMeasure& measure) {
    // Each item ends in a blank, the last one too, so expected strings need the trailing blank as
    // well.
    std::string text;
    for (const CMidiTrackEvent* e : measure.GetEvents()) {
        char item[32];
        // Only controllers show a value, because the order of a pedal's press and release depends
        // on it. The shift binds tighter than the mask: data byte 2 is moved down from bit 16,
        // then cut to 7 bits.
        if (e->GetEventType() == Event::MidiControlChange)
            std::snprintf(item, sizeof item, "B0/%u ", e->GetShortMessage(1) >> 16 & 0x7F);
        else
            std::snprintf(item, sizeof item, "%X ", e->GetEventType());
        text += item;
    }
    return text;
}

CTestMidiEvent* Make(unsigned kind, int sub, int d1, int d2, long time) {
    // The counter is shared by all tests here and its first id is 1001, which keeps these ids
    // apart from the small ones the tests write out themselves, such as 1 to 400 in the mixed
    // insertion test.
    static unsigned id = 1000;
    return new CTestMidiEvent(++id, kind, sub, d1, d2, time);
}

struct OrderCase {
    const char* name;
    // The sub-type is also passed as data byte 1, so {0xB0, 64, 127} is controller 64 with value
    // 127.
    std::vector<std::vector<int>> events; // kind, sub-type, data 2, in order of insertion
    const char* expected;
};

TEST(MidiMeasureTest, EventsAtOneTimeKeepTheirFixedOrderWhicheverComesFirst) {
    // The first two rows insert the same pair both ways round and expect one result, so the order
    // must come from the kinds and not from the insertion. The pedal row shows that within one
    // controller the value decides: 0 stands before 127.
    const OrderCase cases[] = {
        {"note-off before note-on", {{0x90, 0, 100}, {0x80, 0, 0}}, "80 90 "},
        {"note-off already first", {{0x80, 0, 0}, {0x90, 0, 100}}, "80 90 "},
        {"program change first", {{0x90, 0, 100}, {0xC0, 0, 0}}, "C0 90 "},
        {"end of track last", {{0xFF, 0x2F, 0}, {0x90, 0, 100}, {0x80, 0, 0}}, "80 90 FF "},
        {"pedal release first", {{0xB0, 64, 127}, {0xB0, 64, 0}}, "B0/0 B0/127 "},
    };
    for (const OrderCase& c : cases) {
        // A new model for each row, since events left from the row before would show up in the
        // text.
        CMidiTestModel model(1, 1);
        CMidiMeasure* measure = model.Measure(1, 0);
        for (const std::vector<int>& e : c.events)
            measure->InsertEvent(Make(static_cast<unsigned>(e[0]), e[1], e[1], e[2], 240));
        EXPECT_EQ(Kinds(*measure), c.expected) << c.name;
    }
}

TEST(MidiMeasureTest, InsertEventGoesAfterItsEqualsAndSortEventBeforeThem) {
    CMidiTestModel model(1, 1);
    CMidiMeasure* measure = model.Measure(1, 0);
    // Data byte 1 plays no part in the order of these pitch bends, so at one time they are true
    // equals and only the way they are placed separates them.
    CTestMidiEvent* first = Make(Event::MidiPitchBend, 0, 1, 0, 100);
    CTestMidiEvent* second = Make(Event::MidiPitchBend, 0, 2, 0, 100);
    CTestMidiEvent* early = Make(Event::MidiPitchBend, 0, 3, 0, 50);
    CTestMidiEvent* late = Make(Event::MidiPitchBend, 0, 4, 0, 300);
    for (CTestMidiEvent* e : {first, second, early, late})
        EXPECT_TRUE(measure->InsertEvent(e));
    auto* newcomer = Make(Event::MidiPitchBend, 0, 5, 0, 100);
    measure->InsertEvent(newcomer);
    // Insertion puts the newcomer at 100 behind first and second, which were there already, and
    // ahead of late at 300.
    EXPECT_EQ(measure->GetEvents(), (std::vector<CMidiTrackEvent*>{early, first, second, newcomer, late}));
    // With no event to start behind, the scan begins at the front and stops at the first equal, so
    // the newcomer now passes ahead of first and second.
    measure->SortEvent(newcomer, nullptr);
    EXPECT_EQ(measure->GetEvents(), (std::vector<CMidiTrackEvent*>{early, newcomer, first, second, late}));
    // Re-timed later, it goes before the event it now equals; scanning from behind an event keeps it after that.
    newcomer->SetTimes(300, 300);
    measure->SortEvent(newcomer, nullptr);
    EXPECT_EQ(measure->GetEvents(), (std::vector<CMidiTrackEvent*>{early, first, second, newcomer, late}));
    // Changing an event's time does not move it in the list; SortEvent has to follow each change
    // of time.
    first->SetTimes(300, 300);
    // The scan starts behind late, so first ends up after it although both are at 300. With
    // nullptr it would have stopped before newcomer, the first event at 300.
    measure->SortEvent(first, late);
    EXPECT_EQ(measure->GetEvents(), (std::vector<CMidiTrackEvent*>{early, second, newcomer, late, first}));
    EXPECT_EQ(measure->FindEvent(late), 3);
    EXPECT_EQ(measure->GetNextEvent(late), first);
    // Null stands for a place outside the list: the event before it is the last one, and the last
    // event has null after it.
    EXPECT_EQ(measure->GetPrevEvent(nullptr), first);
    EXPECT_EQ(measure->GetNextEvent(first), nullptr);
}

// Many insertions in a row are put in place together when the list is next read. The order must be the one that
// placing each at once gives: an event after its equals, a note's end event behind the note and before its own
// equals. Few distinct times make many ties: notes and their ends, pedals, program changes. (A note of no length
// is left out: its end event stands behind it although it sorts before it, so the list is not in order there.)
TEST(MidiMeasureTest, InsertionsReadTogetherLandWhereOneByOneTheyWouldGo) {
    CMidiTestModel model(1, 1);
    CMidiMeasure* measure = model.Measure(1, 0);
    std::vector<CMidiTrackEvent*> expected;
    // A fixed seed gives the same events on every run, so a failure can be repeated.
    unsigned seed = 5;
    auto next = [&seed](unsigned range) {
        // Unsigned arithmetic wraps, which the generator relies on. The number is taken from the
        // upper half because the low bits of such a generator repeat after a short cycle.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (unsigned id = 1; id <= 400; ++id) {
        // Five times, 0 to 240, for 400 insertions make ties the usual case. The longest note at
        // the latest time ends at 240 + 180 = 420, still inside the bar.
        const long time = 60 * static_cast<long>(next(5));
        const unsigned what = next(4);
        CMidiTrackEvent* event = nullptr;
        // The length is 60, 120 or 180 and never 0, which keeps out the notes of no length
        // excluded above.
        if (what == 0)
            event = new CMidiNote(id, 60, 90, time, 60 * static_cast<long>(1 + next(3)));
        else if (what == 1)
            event = Make(Event::MidiControlChange, 64, 64, id % 2 ? 127 : 0, time);
        else if (what == 2)
            event = Make(Event::MidiProgramChange, 0, 1, 0, time);
        else
            event = Make(Event::MidiPitchBend, 0, 1, 0, time);
        measure->InsertEvent(event);
        // The reference list is built with the comparer directly: upper_bound places the event
        // after its equals.
        auto at = std::upper_bound(expected.begin(), expected.end(), event, MidiTrackEventComparerSameSystem);
        at = expected.insert(at, event);
        if (auto* note = dynamic_cast<CMidiNote*>(event)) {
            ASSERT_NE(note->GetEnd(), nullptr);
            CMidiTrackEvent* end = note->GetEnd();
            // The search starts one past the note, so its end cannot land in front of it, and
            // lower_bound places the end before its own equals. The iterator is still valid here
            // because nothing was inserted since it was returned.
            expected.insert(std::lower_bound(at + 1, expected.end(), end, MidiTrackEventComparerSameSystem), end);
        }
        // Now and then someone reads the list in between.
        if (next(7) == 0) {
            // Reading settles the insertions waiting so far, so the 400 events arrive in batches
            // of varying size and also meet a list that is already in order.
            EXPECT_EQ(measure->GetEvents(), expected) << id;
        }
    }
    EXPECT_EQ(measure->GetEvents(), expected);
}

TEST(MidiMeasureTest, EitherSideOfTheLinkLeavesAnEventInTheListOnce) {
    CMidiTestModel model(2, 1);
    CMidiMeasure* measure = model.Measure(1, 0);
    CMidiMeasure* other = model.Measure(1, 1);
    auto* byMeasure = Make(Event::MidiPitchBend, 0, 0, 0, 10);
    auto* byEvent = Make(Event::MidiPitchBend, 0, 0, 0, 20);
    measure->InsertEvent(byMeasure);
    EXPECT_TRUE(byEvent->InsertSelfToMeasure(measure));
    // The two sides answer a repeated insertion differently: the event returns false, the measure
    // returns true. Neither adds a second entry, so the count stays at 2.
    EXPECT_FALSE(byEvent->InsertSelfToMeasure(measure));
    EXPECT_TRUE(measure->InsertEvent(byMeasure));
    EXPECT_EQ(measure->GetNumEvents(), 2);
    EXPECT_EQ(byEvent->GetMeasure(), measure);
    EXPECT_EQ(byEvent->GetAbsTime(), 20);

    // Another measure than its own is refused, with or without deletion.
    EXPECT_FALSE(byEvent->RemoveSelfFromMeasure(other, true));
    // A refused removal must leave the event alive even when deletion was asked for; byEvent is
    // used again below.
    EXPECT_FALSE(byEvent->RemoveSelfFromMeasure(other, false));
    EXPECT_EQ(measure->GetNumEvents(), 2);
    // Taken out without deletion, the event has no measure and belongs to the caller, hence the
    // delete at the end. The removal of byMeasure with true deletes it, so that pointer is not
    // used afterwards.
    EXPECT_TRUE(byEvent->RemoveSelfFromMeasure(measure, false));
    EXPECT_EQ(byEvent->GetMeasure(), nullptr);
    EXPECT_EQ(measure->GetNumEvents(), 1);
    EXPECT_TRUE(measure->RemoveEvent(byMeasure, true));
    EXPECT_EQ(measure->GetNumEvents(), 0);
    delete byEvent;
}

TEST(MidiMeasureTest, TheListsOfAGroupAndAMeasureMatchWhicheverSideAssociates) {
    CMidiTestModel model(2, 1);
    CMidiMeasure* measure = model.Measure(1, 0);
    // These groups are declared after the model and so are destroyed before it. By then both links
    // have been dissolved, one by RemoveGroup and one by removing the measure.
    CTestNoteGroup crescendo(1, mgtCrescendo);
    CTestNoteGroup velocity(2, mgtVelocityAsMod);
    EXPECT_TRUE(measure->AddGroup(&crescendo));
    EXPECT_FALSE(measure->AddGroup(&crescendo));
    EXPECT_TRUE(velocity.AddMeasureAssociation(measure));
    EXPECT_FALSE(velocity.AddMeasureAssociation(measure));
    // By group type.
    EXPECT_EQ(measure->GetGroups(), (std::vector<CMidiNoteGroup*>{&velocity, &crescendo}));
    EXPECT_EQ(crescendo.GetMeasures(), (std::vector<CMidiMeasure*>{measure}));

    measure->RecalculateGroups();
    // The test group records the measures it was asked to recalculate; a single entry shows that
    // each group was called once.
    EXPECT_EQ(velocity.m_Recalculated, (std::vector<CMidiMeasure*>{measure}));
    EXPECT_EQ(crescendo.m_Recalculated, (std::vector<CMidiMeasure*>{measure}));

    EXPECT_TRUE(measure->RemoveGroup(&crescendo));
    EXPECT_TRUE(crescendo.GetMeasures().empty());
    EXPECT_EQ(measure->GetGroups(), (std::vector<CMidiNoteGroup*>{&velocity}));
    // A measure that goes dissolves what is left.
    model.Track(1)->RemoveMeasure(measure, false, true);
    EXPECT_TRUE(velocity.GetMeasures().empty());
}

TEST(MidiMeasureTest, ARangeFromBeyondTheMeasureSelectsWhatTheMaskAdmits) {
    CMidiTestModel model(1, 1);
    CMidiMeasure* measure = model.Measure(1, 0);
    auto* onChannel2 = new CMidiPitchBend(1);
    auto* onChannel5 = new CMidiPitchBend(2);
    onChannel2->SetInstrument(model.Instrument(2));
    onChannel5->SetInstrument(model.Instrument(5));
    onChannel5->SetTimes(400, 400);
    // An event of no channel (a tempo event would go to the tempo measure).
    auto* marker = new CMidiMetaText(3, CMidiMetaEvent::MetaMarker);
    for (CMidiTrackEvent* e : std::vector<CMidiTrackEvent*>{onChannel2, onChannel5, marker})
        measure->InsertEvent(e);

    // The start is at the bar's end and lies past the end value of 10, so the whole bar is taken,
    // which the range -1 to -1 stands for. Bit 2 of the mask lets in the event of instrument 2 but
    // not that of instrument 5; the marker has no channel and passes whatever the mask.
    measure->SelectRange(480, 10, 1u << 2);
    EXPECT_EQ(measure->GetRangeStart(), -1);
    EXPECT_EQ(measure->GetRangeEnd(), -1);
    EXPECT_TRUE(measure->IsSelected());
    EXPECT_TRUE(onChannel2->IsSelected());
    EXPECT_FALSE(onChannel5->IsSelected());
    EXPECT_TRUE(marker->IsSelected());

    // A range inside: an event exactly at its end is still taken.
    measure->UnselectAll(true);
    // All mask bits are set, so time alone decides: the event at 400 is in, and onChannel2, which
    // was never given a time, lies before 100 and stays out.
    measure->SelectRange(100, 400, ~0u);
    EXPECT_EQ(measure->GetRangeStart(), 100);
    EXPECT_FALSE(onChannel2->IsSelected());
    EXPECT_TRUE(onChannel5->IsSelected());
}

// A staff instrument's notes, as the groups make them: generated notes carry their group as owner.
struct OverlapCase {
    // The first note is the same in each case, pitch 60 from 0 to 200; the fields below vary the
    // second note, who generated which, and the voice.
    const char* name;
    long secondTime;
    long secondLength;
    bool secondAutomatic;
    bool firstAutomatic;
    int voice;
    // What is left: the first note's length, the second note's time and length (-1 when it was removed).
    long firstLength;
    long secondTimeAfter;
    long secondLengthAfter;
};

TEST(MidiMeasureTest, OverlappingNotesOfOneVoiceAndPitchAreTrimmedOrRemoved) {
    // In the first row the second note sounds from 100 to 300: its start moves to 200 and its end
    // stays, which leaves 100 ticks. In the second it ends at 150, inside the first, so nothing
    // would remain of it. In the third it is ordinary and keeps its place, so the generated first
    // note is cut to 100. Starting exactly at 200 is no overlap. The last row has the times of the
    // second and differs in the voice alone.
    const OverlapCase cases[] = {
        {"a generated note moves behind the one before", 100, 200, true, true, 0, 200, 200, 100},
        {"a generated note inside the one before goes", 100, 50, true, true, 0, 200, -1, -1},
        {"an ordinary note cuts the generated one before", 100, 200, false, true, 1, 100, 100, 200},
        {"ordinary notes stay as they are", 100, 200, false, false, 2, 200, 100, 200},
        {"notes that don't overlap stay", 200, 50, true, true, 3, 200, 200, 50},
        {"a voice outside the staff's four is left alone", 100, 50, true, true, 7, 200, 100, 50},
    };
    for (const OverlapCase& c : cases) {
        // The group and the staff outlive the model that holds the notes and the instrument.
        CTestNoteGroup trill(90, mgtTrill);
        CStaff staff(1);
        CMidiTestModel model(1, 1);
        CMidiInstrument* instrument = model.Instrument(0);
        instrument->SetCorrespondingScoreStaff(&staff, c.voice);
        CMidiMeasure* measure = model.Measure(1, 0);
        auto* first = new CMidiNote(1, 60, 100, 0, 200);
        auto* second = new CMidiNote(2, 60, 100, c.secondTime, c.secondLength);
        for (CMidiNote* note : {first, second}) {
            note->SetInstrument(instrument);
            measure->InsertEvent(note);
        }
        // A null owner marks an ordinary note; any group as owner marks a generated one.
        first->SetAutomaticOwner(c.firstAutomatic ? &trill : nullptr);
        second->SetAutomaticOwner(c.secondAutomatic ? &trill : nullptr);
        measure->RepairOverlappedNotes();
        EXPECT_EQ(first->GetDuration(), c.firstLength) << c.name;
        CMidiNote* left = measure->FindNoteForTimePitchVoice(static_cast<int>(c.secondTimeAfter), 60);
        if (c.secondLengthAfter < 0) {
            // The two events left are the first note and its end event, since a note takes two
            // entries in the list. The search above has no meaning for this case, as the time
            // passed to it is -1.
            EXPECT_EQ(measure->GetNumEvents(), 2) << c.name;
        } else {
            ASSERT_NE(left, nullptr) << c.name;
            EXPECT_EQ(left->GetDuration(), c.secondLengthAfter) << c.name;
            // The end event is an entry of its own and must follow the trimmed note: in the first
            // case it stands at 200 + 100 = 300.
            EXPECT_EQ(left->GetEnd()->GetTime(), c.secondTimeAfter + c.secondLengthAfter) << c.name;
        }
    }
}

TEST(MidiMeasureTest, OfGeneratedTempoEventsAtOneTimeTheLastStays) {
    // Declared before the model because the tempo events point at it as their owner until the
    // model is gone.
    CTestNoteGroup fermata(5, mgtFermata);
    CMidiTestModel model(1, 0);
    CMidiMeasure* measure = model.Measure(0, 0);
    auto tempo = [&](unsigned id, long t, bool automatic) {
        auto* e = new CMidiTempo(id);
        e->SetTimes(t, t);
        e->SetAutomaticOwner(automatic ? &fermata : nullptr);
        measure->InsertEvent(e);
        return e;
    };
    // At 100 both events are generated, so the earlier insertion goes. At 200 one is ordinary and
    // both stay, as only generated events compete with each other. The one at 300 has no rival. Of
    // five events four remain.
    CMidiTempo* first = tempo(1, 100, true);
    CMidiTempo* second = tempo(2, 100, true);
    CMidiTempo* ordinary = tempo(3, 200, false);
    CMidiTempo* kept = tempo(4, 200, true);
    tempo(5, 300, true);
    measure->RepairOverlappedFermatas();
    std::vector<CMidiTrackEvent*> left = measure->GetEvents();
    // Only the pointer's value is compared; first has been removed from the measure and must not
    // be dereferenced.
    EXPECT_EQ(std::count(left.begin(), left.end(), first), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), second), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), ordinary), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), kept), 1);
    EXPECT_EQ(measure->GetNumEvents(), 4);
}

TEST(MidiMeasureTest, ThePitchRangeSkipsNotesThatDoNotSound) {
    CMidiTestModel model(2, 1);
    CMidiMeasure* measure = model.Measure(1, 0);
    measure->InsertEvent(new CMidiNote(1, 64, 90, 0, 100));
    // A note of length 0 does not sound: without this rule the lowest pitch would be 40 and not
    // 50.
    measure->InsertEvent(new CMidiNote(2, 40, 90, 50, 0));
    measure->InsertEvent(new CMidiNote(3, 72, 90, 60, 100));
    measure->InsertEvent(new CMidiNote(4, 50, 90, 70, 100));
    model.Measure(1, 1)->InsertEvent(new CMidiNote(5, 80, 90, 0, 10));
    // The ranges of the track and its measures are read after this update. The note of pitch 80 in
    // the second bar raises the track's highest pitch but leaves the first measure's at 72.
    model.Track(1)->UpdateMinMaxPitch();
    EXPECT_EQ(measure->GetLowestPitch(), 50);
    EXPECT_EQ(measure->GetHighestPitch(), 72);
    EXPECT_EQ(model.Track(1)->GetLowestPitch(), 50);
    EXPECT_EQ(model.Track(1)->GetHighestPitch(), 80);
    int sum = 0;
    int count = 0;
    // One flag for each pitch, which the call sets to 1; the array has to start out zeroed for the
    // flags to mean anything.
    char seen[256] = {};
    measure->GetTotalMidiPitches(sum, count, seen);
    // Unlike the range, the total counts the silent note of pitch 40 too.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(sum, 64 + 40 + 72 + 50);
    EXPECT_EQ(seen[40], 1);
    EXPECT_EQ(seen[41], 0);
}

TEST(MidiMeasureTest, SearchesByTimeAndKindStopAtTheFirstEventPastTheTime) {
    CMidiTestModel model(1, 1);
    CMidiMeasure* measure = model.Measure(1, 0);
    auto* pedal = Make(Event::MidiControlChange, 64, 64, 127, 100);
    auto* volume = Make(Event::MidiControlChange, 7, 7, 90, 100);
    auto* bend = Make(Event::MidiPitchBend, 0, 0, 64, 200);
    auto* pedalUp = Make(Event::MidiControlChange, 64, 64, 0, 300);
    for (CTestMidiEvent* e : {pedal, volume, bend, pedalUp})
        measure->InsertEvent(e);
    // A pedal press goes after the other events of its time.
    EXPECT_EQ(measure->GetEvents().front(), volume);
    // The list now reads volume, pedal, bend, pedalUp. The backward search takes only events
    // strictly before the time, so 200 does not find the bend at 200, and 100 finds nothing.
    EXPECT_EQ(measure->GetLastEventForTime(200, MidiTimeReal), pedal);
    EXPECT_EQ(measure->GetLastEventForTime(100, MidiTimeReal), nullptr);
    EXPECT_EQ(measure->GetNextEventForTime(101, MidiTimeReal), bend);
    EXPECT_EQ(measure->GetNextEventForTime(301, MidiTimeReal), nullptr);
    // With a kind and controller number given, the search passes over the bend at 200 and goes on
    // to the pedal event at 300.
    EXPECT_EQ(measure->GetNextEventForTime(101, Event::MidiControlChange, 64), pedalUp);
    EXPECT_EQ(measure->GetLastEventForTime(300, Event::MidiControlChange, 64), pedal);
    // Null starts the search from the front of the list; without a match, as in the last line, the
    // result is null.
    EXPECT_EQ(measure->GetNextEvent(nullptr, Event::MidiControlChange, 7), volume);
    EXPECT_EQ(measure->GetPrevEvent(pedalUp, Event::MidiControlChange, 64), pedal);
    EXPECT_EQ(measure->GetNextEvent(pedalUp, Event::MidiControlChange, 64), nullptr);
}

// A pattern of two measures: a stroke on every beat of its first measure, and its second measure's first beat.
CDrumData TwoMeasurePattern() {
    // A stroke is given as measure, beat, thousandths of a beat, pitch, length in thousandths of a
    // beat, and velocity. A length of 500 is thus 60 ticks at 120 a beat.
    CDrumData pattern;
    pattern.SetName("Test");
    pattern.SetRange(0, CDrumData::kToTheEnd);
    for (uint8_t beat = 0; beat < 4; ++beat)
        pattern.AddEvent({0, beat, 0, 36, 500, 100});
    pattern.AddEvent({1, 0, 0, 38, 500, 200});
    return pattern;
}

TEST(MidiMeasureTest, AMultiRestDrumBarPlaysThePatternBarsOfEachOfItsBars) {
    CMidiTestModel model(2, 1);
    model.m_pPart->GetSystem(1)->SetMultiRest(3);
    CDrumData pattern = TwoMeasurePattern();
    // This is the second bar, which gets no pan and volume events of its own; that is why it can
    // end up with no events at all below.
    CMidiMeasure* measure = model.Measure(1, 1);
    measure->UpdateDrumTrack(&pattern);
    // Bars 1, 2 and 3 of the piece (the system is bar 1 counting rests): pattern bars 1, 0, 1 at 0, L and 2L.
    std::vector<std::pair<long, int>> notes;
    // The list also holds the notes' end events, so the cast picks out the notes themselves.
    for (const CMidiTrackEvent* e : measure->GetEvents())
        if (const auto* note = dynamic_cast<const CMidiNote*>(e))
            notes.push_back({note->GetTime(), note->GetPitch()});
    // The bar number modulo the pattern's two measures chooses the measure: 1, 2 and 3 give 1, 0
    // and 1. The middle bar starts at 480 and has its strokes 120 ticks apart.
    const std::vector<std::pair<long, int>> expected = {{0, 38}, {480, 36}, {600, 36}, {720, 36}, {840, 36}, {960, 38}};
    EXPECT_EQ(notes, expected);
    const auto* last = dynamic_cast<const CMidiNote*>(measure->FindNoteForTimePitchVoice(960, 38));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetDuration(), 60);
    // The pattern asks for velocity 200, which is limited to the highest MIDI value.
    EXPECT_EQ(last->GetVelocity(), 127);
    EXPECT_EQ(last->GetInstrument(), model.m_Doc.GetInstrumentList()->GetPercussionInstrument());

    // Without a pattern the measure is emptied.
    measure->UpdateDrumTrack(nullptr);
    EXPECT_EQ(measure->GetNumEvents(), 0);
}

TEST(MidiMeasureTest, ADrumStrokeAtTheBarEndStopsTheBarAndALongOneIsCut) {
    CMidiTestModel model(1, 1);
    CDrumData pattern;
    pattern.SetName("Long");
    // It starts at 3 x 120 + 60 = 420 and would last 360 ticks, to 780; the bar ends at 480, which
    // leaves 60.
    pattern.AddEvent({0, 3, 500, 42, 3000, 90});
    // Beat 4 falls on tick 480, already outside the bar. Reading stops there, so the order of
    // these calls matters: the stroke on beat 0 comes later in the pattern and is not played,
    // though its time would fit.
    pattern.AddEvent({0, 4, 0, 42, 100, 90});
    pattern.AddEvent({0, 0, 0, 42, 100, 90});
    CMidiMeasure* measure = model.Measure(1, 0);
    measure->UpdateDrumTrack(&pattern);
    // The first measure keeps the track's pan and volume, from the percussion instrument: 7-bit values.
    auto* pan = dynamic_cast<CMidiControlEvent*>(measure->GetNextEvent(nullptr, Event::MidiControlChange, 10));
    auto* volume = dynamic_cast<CMidiControlEvent*>(measure->GetNextEvent(nullptr, Event::MidiControlChange, 7));
    ASSERT_NE(pan, nullptr);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(pan->GetShortMessage(1) >> 16 & 0x7F, 64u);
    EXPECT_EQ(volume->GetShortMessage(1) >> 16 & 0x7F, 100u);
    // The stroke at 3.5 beats lasts to the bar's end; the stroke on beat 4 ends the bar before the one on beat 0.
    std::vector<std::pair<long, long>> notes;
    for (const CMidiTrackEvent* e : measure->GetEvents())
        if (const auto* note = dynamic_cast<const CMidiNote*>(e))
            notes.push_back({note->GetTime(), note->GetDuration()});
    EXPECT_EQ(notes, (std::vector<std::pair<long, long>>{{420, 60}}));
    // Filled again, the controllers stay once.
    measure->UpdateDrumTrack(&pattern);
    int controllers = 0;
    // The comparison adds 1 for each controller, so pan and volume make 2; a filling that added
    // them again would give 4.
    for (const CMidiTrackEvent* e : measure->GetEvents())
        controllers += e->GetEventType() == Event::MidiControlChange;
    EXPECT_EQ(controllers, 2);
}

TEST(MidiMeasureTest, TheInvariantCheckFindsACountThatDiffersFromTheEvents) {
    CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(3);
    auto* note = new CMidiNote(1, 60, 100, 0, 100);
    note->SetInstrument(instrument);
    model.Measure(1, 0)->InsertEvent(note);
    EXPECT_TRUE(nvtest::CheckMidiInvariants(model.m_Midi).empty());
    // Raises the count with no event behind it, which is the mismatch the check has to report.
    model.Track(1)->IncUsage(instrument);
    const std::vector<std::string> faults = nvtest::CheckMidiInvariants(model.m_Midi);
    // The next line reads the first entry, so the test must stop here if the list is empty.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("instrument uses"), std::string::npos);
    // Takes the extra use back, so that the counts match the events again before the model is
    // destroyed.
    model.Track(1)->DecUsage(instrument);
}

} // namespace midi_measure_test

namespace midi_measure_test {

// A measure of no score sings its lyric events, one syllable each, up to the end of the bar (480 ticks).
TEST(MidiMeasureTest, TheLyricsOfAMeasureWithoutScoreAreItsLyricEvents) {
    CMidiTestModel model(1, 1);
    CMidiMeasure* measure = model.Measure(1, 0);
    unsigned id = 100;
    for (const auto& [time, text] : std::vector<std::pair<long, const char*>>{{10, "lo-"}, {470, "la "}}) {
        auto* lyric = new CMidiLyricText(id++);
        lyric->SetText(text);
        lyric->SetTimes(time, time);
        measure->InsertEvent(lyric);
    }
    // It lies between the two lyric events in time, so only its type can keep it out of the
    // result.
    auto* text = new CMidiMetaText(id++, CMidiMetaEvent::MetaText);
    text->SetText("not sung");
    text->SetTimes(20, 20);
    measure->InsertEvent(text);
    const auto lyrics = measure->GetMeasureLyrics();
    ASSERT_EQ(lyrics.size(), 2u);
    ASSERT_EQ(lyrics.front().size(), 1u);
    EXPECT_EQ(lyrics.front()[0].GetStart(), 10);
    EXPECT_EQ(lyrics.front()[0].GetLength(), 0);
    // The hyphen is split off the syllable and returned as its separator; the blank after the
    // second syllable is dropped from its text too.
    EXPECT_EQ(lyrics.front()[0].GetText(), CString("lo"));
    EXPECT_EQ(lyrics.front()[0].GetSeparator(), '-');
    EXPECT_EQ(lyrics.back()[0].GetStart(), 470);
    EXPECT_EQ(lyrics.back()[0].GetText(), CString("la"));
}

} // namespace midi_measure_test
