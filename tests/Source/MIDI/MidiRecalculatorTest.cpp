/*
 * Checks the pointer pairs that tie score objects to the MIDI objects made from them, the set of
 * dirty measures a part's recalculator keeps, and the playback order that lays bars out on one
 * time line. Setting a link writes both sides, while a measure marked dirty waits in its part's
 * recalculator until a run sorts its events, calls its note groups and empties the set.
 * CMidiTestModel takes a number of bars and of staff tracks. Measure(track, bar) counts bars from
 * 0, and track 0 is the tempo track.
 */
#include "Source/MIDI/MidiRecalculator.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/PlaybackOrder.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

namespace midi_recalculator_test {

using namespace nv;
using nvtest::CMidiTestModel;
using nvtest::CTestNoteGroup;

TEST(MidiRecalculatorTest, LinkingToASecondPartnerUnlinksTheFirst) {
    CMeasure score(1);
    CMidiMeasure a(2);
    CMidiMeasure b(3);
    score.SetCorrespondingMidiMeasure(&a);
    EXPECT_EQ(score.GetCorrespondingMidiMeasure(), &a);
    EXPECT_EQ(a.GetCorrespondingScoreMeasure(), &score);
    // Moving the score measure to b has to clear a's back pointer as well, or a would still name a
    // partner that no longer points to it.
    score.SetCorrespondingMidiMeasure(&b);
    EXPECT_EQ(a.GetCorrespondingScoreMeasure(), nullptr);
    EXPECT_EQ(b.GetCorrespondingScoreMeasure(), &score);
    EXPECT_EQ(score.GetCorrespondingMidiMeasure(), &b);
    // Null clears only the score's side: the MIDI measure keeps its pointer until it is detached.
    score.SetCorrespondingMidiMeasure(nullptr);
    EXPECT_EQ(score.GetCorrespondingMidiMeasure(), nullptr);
    EXPECT_EQ(b.GetCorrespondingScoreMeasure(), &score);
    b.DetachCorrespondingScoreObject();
    EXPECT_EQ(b.GetCorrespondingScoreMeasure(), nullptr);
    // Detaching what is not linked does nothing.
    b.DetachCorrespondingScoreObject();
    // The score's side is already null here, so both kinds of detach are tried on an object
    // without a link.
    score.DetachCorrespondingMidiObject();
}

TEST(MidiRecalculatorTest, EveryScoreObjectReadsItsPartnerAsTheMidiClassItConvertsInto) {
    CPart part(1);
    CSystem bar(2);
    CStaff staff(3);
    CNoteChunk note(4);
    CMidiPart midiPart(5, nullptr);
    CMidiSystem midiBar(6, nullptr);
    CMidiTrack track(7, nullptr, false);
    CMidiNote midiNote(8, 60, 90, 0, 10);
    part.SetCorrespondingMidiPart(&midiPart);
    bar.SetCorrespondingMidiSystem(&midiBar);
    staff.SetCorrespondingMidiTrack(&track);
    note.SetCorrespondingMidiNote(&midiNote);
    EXPECT_EQ(part.GetCorrespondingMidiPart(), &midiPart);
    EXPECT_EQ(midiPart.GetCorrespondingPart(), &part);
    EXPECT_EQ(bar.GetCorrespondingMidiSystem(), &midiBar);
    EXPECT_EQ(midiBar.GetCorrespondingScoreSystem(), &bar);
    EXPECT_EQ(staff.GetCorrespondingMidiTrack(), &track);
    EXPECT_EQ(track.GetCorrespondingStaff(), &staff);
    EXPECT_EQ(note.GetCorrespondingMidiNote(), &midiNote);
    EXPECT_EQ(midiNote.GetCorrespondingScoreNote(), &note);
    // A partner of another class reads as none.
    CMidiMeasure measure(9);
    // The general setter takes a MIDI object of another class, and only the typed getter tells the
    // difference, by answering null. The track, which was the staff's partner until now, is
    // released just as in a typed relink.
    staff.SetCorrespondingMidiObject(&measure);
    EXPECT_EQ(staff.GetCorrespondingMidiTrack(), nullptr);
    EXPECT_EQ(track.GetCorrespondingStaff(), nullptr);
    // A MIDI object that goes clears its partner's pointer.
    {
        CMidiNote brief(10, 62, 90, 0, 10);
        // This relink also releases midiNote, which is why its score note is null below although
        // midiNote itself still exists.
        note.SetCorrespondingMidiNote(&brief);
    }
    EXPECT_EQ(note.GetCorrespondingMidiNote(), nullptr);
    EXPECT_EQ(midiNote.GetCorrespondingScoreNote(), nullptr);
}

TEST(MidiRecalculatorTest, DirtyMeasuresComeOutInBarOrderAndTheHigherTrackFirst) {
    CMidiTestModel model(3, 5);
    CMidiRecalculator& recalculator = model.m_pPart->GetRecalculator();
    CMidiMeasure* bar3 = model.Measure(1, 2);
    CMidiMeasure* bar1 = model.Measure(1, 0);
    CMidiMeasure* bar2 = model.Measure(1, 1);
    // bar1 is added twice but comes out once, and the order of adding plays no part in the order
    // of the list.
    for (CMidiMeasure* m : {bar3, bar1, bar2, bar1})
        recalculator.AddDirtyMeasure(m);
    EXPECT_EQ(recalculator.GetDirtyMeasures(), (std::list<CMidiMeasure*>{bar1, bar2, bar3}));
    EXPECT_TRUE(recalculator.HasDirtyMeasure(bar2));

    recalculator.RemoveDirtyMeasure(bar2);
    recalculator.RemoveDirtyMeasure(bar1);
    recalculator.RemoveDirtyMeasure(bar3);
    // Two measures of the same bar are ordered by track alone: track 5 comes before track 2
    // although it was added later. By the same rule the tempo track, number 0, is last in its bar.
    recalculator.AddDirtyMeasure(model.Measure(2, 0));
    recalculator.AddDirtyMeasure(model.Measure(5, 0));
    EXPECT_EQ(recalculator.GetDirtyMeasures(), (std::list<CMidiMeasure*>{model.Measure(5, 0), model.Measure(2, 0)}));
    recalculator.RemoveDirtyMeasure(model.Measure(5, 0));
    recalculator.RemoveDirtyMeasure(model.Measure(2, 0));
    EXPECT_TRUE(recalculator.IsEmpty());
}

// The crescendo hangs on two measures that are marked, the tempo group on a tempo measure that is
// not. The lists of recalculated measures show both which groups ran and in which order.
TEST(MidiRecalculatorTest, RecalculationRunsTheGroupsOfEachMarkedMeasureAndItsBarsTempoMeasure) {
    CMidiTestModel model(3, 2);
    CTestNoteGroup crescendo(1, mgtCrescendo);
    CTestNoteGroup tempoGroup(2, mgtAccelerando);
    model.Measure(2, 1)->AddGroup(&crescendo);
    model.Measure(1, 2)->AddGroup(&crescendo);
    model.Measure(0, 1)->AddGroup(&tempoGroup);
    // An event re-timed without being re-placed: the recalculation sorts the measures it takes.
    auto* late = new CMidiNote(1, 60, 90, 100, 10);
    auto* early = new CMidiNote(2, 62, 90, 200, 10);
    model.Measure(1, 2)->InsertEvent(late);
    model.Measure(1, 2)->InsertEvent(early);
    // The qualified call goes straight to the base class, past any override in CMidiNote, so just
    // the stored time changes. The list still reads late (100), early (50) until something sorts
    // it.
    early->CMidiTrackEvent::SetTime(50);
    model.Measure(2, 1)->MarkForRecalculation(false);
    model.Measure(1, 2)->MarkForRecalculation(false);
    CMidiRecalculator& recalculator = model.m_pPart->GetRecalculator();
    // Marking puts in the two staff measures and nothing else; the tempo measure is added during
    // the run.
    EXPECT_EQ(recalculator.GetDirtyMeasures().size(), 2u);
    recalculator.RecalculateDirtyMeasures(true);
    // Bar 2's tempo measure joined: the bar order, the tempo track last in its bar.
    EXPECT_EQ(crescendo.m_Recalculated, (std::vector<CMidiMeasure*>{model.Measure(2, 1), model.Measure(1, 2)}));
    EXPECT_EQ(tempoGroup.m_Recalculated, (std::vector<CMidiMeasure*>{model.Measure(0, 1)}));
    // early is now in front, so the measure was sorted by the new times, 50 before 100.
    EXPECT_EQ(model.Measure(1, 2)->GetEvents().front(), early);
    EXPECT_TRUE(recalculator.IsEmpty());
    // Puts back the time early was inserted with and sorts again, so that the list is late (100),
    // early (200) as it was built.
    early->CMidiTrackEvent::SetTime(200);
    model.Measure(1, 2)->SortEvents();
}

// Uses the same mis-sorted pair and a group, but marks nothing: the order late, early has to
// survive and the group must not be called.
TEST(MidiRecalculatorTest, AnEmptyDirtySetDoesNothing) {
    CMidiTestModel model(1, 1);
    CTestNoteGroup crescendo(1, mgtCrescendo);
    model.Measure(1, 0)->AddGroup(&crescendo);
    auto* late = new CMidiNote(1, 60, 90, 100, 10);
    auto* early = new CMidiNote(2, 62, 90, 200, 10);
    model.Measure(1, 0)->InsertEvent(late);
    model.Measure(1, 0)->InsertEvent(early);
    early->CMidiTrackEvent::SetTime(50);
    model.m_pPart->GetRecalculator().RecalculateDirtyMeasures(true);
    EXPECT_TRUE(crescendo.m_Recalculated.empty());
    EXPECT_EQ(model.Measure(1, 0)->GetEvents().front(), late);
    // No sort is needed after this: the list was left as late, early, which is right again for 100
    // and 200.
    early->CMidiTrackEvent::SetTime(200);
    // A measure without track marks nothing.
    CMidiMeasure loose(50);
    loose.MarkForRecalculation(true);
    EXPECT_TRUE(model.m_pPart->GetRecalculator().IsEmpty());
}

TEST(MidiRecalculatorTest, AMeasureThatLeavesItsTrackLeavesTheRecalculation) {
    CMidiTestModel model(2, 1);
    CMidiMeasure* measure = model.Measure(1, 1);
    measure->MarkForRecalculation(false);
    // Removal has to take the measure out of the dirty set too, or the next run would work on a
    // measure that is no longer in the track.
    model.Track(1)->RemoveMeasure(measure, false, true);
    EXPECT_TRUE(model.m_pPart->GetRecalculator().IsEmpty());
}

TEST(MidiRecalculatorTest, ThePlaybackOrderMeasuresPlayTimeInItsBarsTicks) {
    CMidiTestModel model(2, 0);
    model.m_Midi.SetDivision(480);
    // The start times depend on the division, so they are worked out again after it changes. A 4/4
    // bar at 480 ticks a quarter is 4 x 480 = 1920 ticks.
    model.m_pPart->UpdateSystemStartTimes();
    CSystem first(1);
    CSystem second(2);
    CSystem unlinked(3);
    first.SetCorrespondingMidiSystem(model.m_pPart->GetSystem(0));
    second.SetCorrespondingMidiSystem(model.m_pPart->GetSystem(1));
    CPlaybackOrder order;
    // With no entries there is no index to give, hence -1, whereas a filled order answers any time
    // with a valid index.
    EXPECT_EQ(order.FindSystemForTime(0), -1);
    EXPECT_EQ(order.GetTotalTime(), 0);
    for (CSystem* bar : {&first, &second, &first, &second})
        order.Add({0, bar, 0});
    ASSERT_EQ(model.m_pPart->GetSystem(0)->GetMeasureDuration(), 1920);
    EXPECT_EQ(order.GetTimeForSystem(0), 0);
    // Indexes count entries of the order, not bars of the score: entry 2 is the first bar again
    // and starts after two bars, at 2 x 1920.
    EXPECT_EQ(order.GetTimeForSystem(2), 3840);
    EXPECT_EQ(order.GetTimeForSystem(order.GetSize()), order.GetTotalTime());
    EXPECT_EQ(order.GetTotalTime(), 7680);
    // An index past the end gives the total time and a negative one gives 0, so a caller gets a
    // time inside the order either way.
    EXPECT_EQ(order.GetTimeForSystem(99), 7680);
    EXPECT_EQ(order.GetTimeForSystem(-1), 0);
    // A bar owns its first tick but not its end: 1919 is still entry 0 and 1920 is entry 1. 3940
    // lies 100 ticks into entry 2. Times before the start or after 7680 go to the first or last
    // entry.
    const std::pair<long, int> times[] = {{0, 0}, {1919, 0}, {1920, 1}, {3940, 2}, {7679, 3}, {9000, 3}, {-5, 0}};
    for (const auto& [t, index] : times)
        EXPECT_EQ(order.FindSystemForTime(t), index) << t;
    EXPECT_EQ(order.GetMidiSystem(1), model.m_pPart->GetSystem(1));
    EXPECT_EQ(order.GetMidiSystem(4), nullptr);
    // A bar without MIDI bar plays no time.
    order.Add({2, &unlinked, 0});
    // Index 4 was out of range before and is now an entry whose bar has no MIDI partner; both read
    // as null.
    EXPECT_EQ(order.GetMidiSystem(4), nullptr);
    EXPECT_EQ(order.GetTotalTime(), 7680);
}

} // namespace midi_recalculator_test
