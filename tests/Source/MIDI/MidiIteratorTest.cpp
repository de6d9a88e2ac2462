// Walking tracks in the order they sound: the track iterator over plain and repeating playback orders, and the
// flat iterator that merges tracks by time, forwards and backwards, while events and tracks come and go.
#include "Source/MIDI/MidiIterator.h"

#include "Source/MIDI/MidiFileHelper.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/PlaybackOrder.h"
#include "Source/Score/System.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace midi_iterator_test {

using namespace nv;
using nvtest::CMidiTestModel;
using nvtest::CTestMidiEvent;

// A model of 4/4 bars at division 480 (1920 ticks a bar).
struct Bars : CMidiTestModel {
    Bars(int bars, int tracks) : CMidiTestModel(bars, tracks) {
        m_Midi.SetDivision(480);
        m_pPart->UpdateSystemStartTimes();
    }
    // An event of the track in the bar; its data byte names it.
    CMidiTrackEvent* Add(int track, int bar, long time, int name) {
        auto* event = new CTestMidiEvent(m_Midi.GenID(), CMidiTrackEvent::MidiControlChange, 1, name, 0, time);
        Measure(track, bar)->InsertEvent(event);
        return event;
    }
};

// What the walk delivers: "time:name" for an event, "time|" for a bar boundary.
std::string Walk(IMidiIterator& it, const CMidiLocation& (*location)(IMidiIterator&), int limit = 100) {
    std::string out;
    while (limit-- > 0 && it.MoveNext()) {
        const CMidiLocation& at = location(it);
        out += std::to_string(it.GetCurrentAbsRealTime());
        out += at.m_pEvent ? ":" + std::to_string((at.m_pEvent->GetShortMessage(1) >> 8) & 0x7F) : std::string("|");
        out += " ";
    }
    return out;
}

const CMidiLocation& TrackLocation(IMidiIterator& it) {
    return static_cast<CMidiTrackIterator&>(it).GetLocation();
}
const CMidiLocation& FlatLocation(IMidiIterator& it) {
    return static_cast<CMidiFlatIterator&>(it).GetLocation();
}

// Score bars linked to the model's bars, and an order that plays them as listed.
struct Order {
    explicit Order(Bars& model) {
        for (int i = 0; i < model.m_pPart->GetNumSystems(); ++i) {
            m_Bars.push_back(std::make_unique<CSystem>(static_cast<unsigned>(100 + i)));
            m_Bars.back()->SetCorrespondingMidiSystem(model.m_pPart->GetSystem(static_cast<unsigned>(i)));
        }
    }
    CPlaybackOrder* Make(std::initializer_list<int> bars) {
        auto* order = new CPlaybackOrder;
        for (int bar : bars)
            order->Add({bar, m_Bars[static_cast<size_t>(bar)].get(), 0});
        return order;
    }
    std::vector<std::unique_ptr<CSystem>> m_Bars;
};

TEST(MidiIteratorTest, ARepeatPlaysItsBarsAgainAfterOneBoundary) {
    Bars model(2, 0);
    model.Add(0, 0, 100, 1);
    model.Add(0, 1, 50, 2);
    Order bars(model);
    CMidiTrackIterator it(true, model.Track(0), bars.Make({0, 1, 0, 1}), true);
    EXPECT_TRUE(it.IsBefore());
    EXPECT_EQ(it.GetCurrentAbsRealTime(), LONG_MIN);
    EXPECT_EQ(Walk(it, TrackLocation), "100:1 1970:2 3840| 3940:1 5810:2 ");
    EXPECT_TRUE(it.IsAfter());
    EXPECT_EQ(it.GetCurrentAbsRealTime(), LONG_MAX);
    EXPECT_FALSE(it.MoveNext());

    // Switching direction at the end starts again from the last bar, the boundary told where the jump lands.
    it.SetForward(false);
    EXPECT_TRUE(it.IsBefore());
    EXPECT_EQ(Walk(it, TrackLocation), "5810:2 3940:1 3840| 1970:2 100:1 ");
}

// A walk reset into a bar that the order reaches by a jump tells the jump before the bar's first event, when it starts
// before that event; a reset into the middle of the bar, or into a bar the order reaches from the bar before, does not.
TEST(MidiIteratorTest, AResetBeforeTheFirstEventAfterAJumpStartsWithTheBoundary) {
    Bars model(2, 0);
    model.Add(0, 0, 100, 1);
    model.Add(0, 1, 50, 2);
    Order bars(model);
    CMidiTrackIterator it(true, model.Track(0), bars.Make({0, 1, 0, 1}), true);
    const struct {
        long t;
        const char* walk;
    } cases[] = {
        {3840, "3840| 3940:1 5810:2 "},        // the start of the repeat
        {3900, "3840| 3940:1 5810:2 "},        // before its first event
        {3941, "5810:2 "},                     // past it
        {1920, "1970:2 3840| 3940:1 5810:2 "}, // a bar that follows its neighbour
        {0, "100:1 1970:2 3840| 3940:1 5810:2 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        it.Reset(MidiTimeReal, c.t);
        EXPECT_EQ(Walk(it, TrackLocation), c.walk);
    }
}

TEST(MidiIteratorTest, WithoutOrderEmptyBarsAreSkipped) {
    Bars model(3, 0);
    model.Add(0, 2, 7, 3);
    model.Add(0, 2, 9, 4);
    CMidiTrackIterator it(true, model.Track(0), nullptr, false);
    ASSERT_TRUE(it.MoveNext());
    EXPECT_EQ(it.GetCurrentAbsRealTime(), 2 * 1920 + 7);
    EXPECT_EQ(it.GetCurrentSystem(), model.m_pPart->GetSystem(2));
    EXPECT_EQ(it.GetLocation().m_nMessage, 1);
    EXPECT_EQ(it.GetLocation().m_pPlayingMeasure, nullptr);

    // A reset between two events delivers the later one; one before everything the first; -1 empties.
    struct Case {
        long t;
        std::string walk;
    };
    for (const Case& c : {Case{2 * 1920 + 8, std::to_string(2 * 1920 + 9) + ":4 "}, Case{0, "3847:3 3849:4 "},
                          Case{-1, "3847:3 3849:4 "}, Case{99999, ""}}) {
        it.Reset(MidiTimeReal, c.t);
        EXPECT_TRUE(it.IsBefore()) << c.t;
        EXPECT_EQ(Walk(it, TrackLocation), c.walk) << c.t;
    }
    // Backwards from inside the bar: the last event before the time.
    it.ResetDir(false, MidiTimeReal, 2 * 1920 + 9);
    EXPECT_EQ(Walk(it, TrackLocation), "3847:3 ");
    EXPECT_EQ(it.GetCurrentAbsRealTime(), LONG_MIN);
}

TEST(MidiIteratorTest, ARepeatingBarPlaysThePreviousBarsEvents) {
    Bars model(3, 0);
    model.Add(0, 0, 10, 5);
    model.Measure(0, 1)->SetRepeatLastMeasure(true);
    CMidiTrackIterator it(true, model.Track(0), nullptr, false);
    ASSERT_TRUE(it.MoveNext());
    EXPECT_EQ(it.GetLocation().m_pPlayingMeasure, nullptr);
    ASSERT_TRUE(it.MoveNext());
    EXPECT_EQ(it.GetCurrentAbsRealTime(), 1930);
    EXPECT_EQ(it.GetLocation().m_pPlayingMeasure, model.Measure(0, 1));
    EXPECT_EQ(it.GetLocation().GetEventTime(), 1930);
    EXPECT_FALSE(it.MoveNext());
}

TEST(MidiIteratorTest, TheFlatIteratorMergesTracksByTime) {
    {
        CMidiFlatIterator empty(true, true);
        EXPECT_FALSE(empty.MoveNext());
        EXPECT_TRUE(empty.IsAfter());
        EXPECT_FALSE(empty.IsBefore());
        EXPECT_EQ(empty.GetCurrentAbsRealTime(), LONG_MAX);
        EXPECT_EQ(empty.GetCurrentSystem(), nullptr);
    }
    Bars model(1, 2);
    model.Add(1, 0, 100, 1);
    model.Add(1, 0, 500, 2);
    model.Add(2, 0, 300, 3);
    model.Add(2, 0, 700, 4);
    model.Add(2, 0, 100, 5); // the same time as the first track's: the lower track number first
    CMidiFlatIterator forward(true, &model.m_Midi, false);
    EXPECT_EQ(Walk(forward, FlatLocation), "100:1 100:5 300:3 500:2 700:4 ");

    // Backwards: after the second track steps from 700 to 300 it sorts before the first, which becomes the front.
    model.Measure(2, 0)->RemoveEvent(model.Measure(2, 0)->GetEvents()[0], true);
    CMidiFlatIterator backward(false, std::vector<CMidiTrack*>{model.Track(1), model.Track(2)}, false);
    EXPECT_EQ(Walk(backward, FlatLocation), "700:4 500:2 300:3 100:1 ");
}

TEST(MidiIteratorTest, TheFlatIteratorTurnsAroundInTheMiddle) {
    Bars model(1, 2);
    model.Add(1, 0, 100, 1);
    model.Add(1, 0, 500, 2);
    model.Add(2, 0, 300, 3);
    model.Add(2, 0, 700, 4);
    CMidiFlatIterator it(true, std::vector<CMidiTrack*>{model.Track(1), model.Track(2)}, false);
    ASSERT_TRUE(it.MoveNext());
    ASSERT_TRUE(it.MoveNext());
    ASSERT_TRUE(it.MoveNext());
    EXPECT_EQ(it.GetCurrentAbsRealTime(), 500);
    it.SetForward(false);
    EXPECT_EQ(Walk(it, FlatLocation), "300:3 100:1 ");
}

TEST(MidiIteratorTest, AJumpIsToldOncePerPart) {
    Bars model(2, 1);
    model.Add(0, 0, 0, 1);
    model.Add(1, 0, 10, 2);
    model.Add(1, 1, 20, 3);
    Order bars(model);
    CMidiFlatIterator it(true, model.m_pPart, bars.Make({0, 1, 0}), true);
    EXPECT_EQ(Walk(it, FlatLocation), "0:1 10:2 1940:3 3840| 3840:1 3850:2 ");
}

TEST(MidiIteratorTest, RemovedEventsAndTracksLeaveTheWalk) {
    Bars model(1, 2);
    CMidiTrackEvent* first = model.Add(1, 0, 100, 1);
    model.Add(1, 0, 500, 2);
    model.Add(2, 0, 300, 3);
    CMidiFlatIterator it(true, std::vector<CMidiTrack*>{model.Track(1), model.Track(2)}, false);
    ASSERT_TRUE(it.MoveNext());
    ASSERT_EQ(it.GetLocation().m_pEvent, first);
    it.OnEventRemoved(first);
    EXPECT_NE(it.GetLocation().m_pEvent, first);
    EXPECT_EQ(it.GetCurrentAbsRealTime(), 300);
    it.OnTrackRemoved(model.Track(2));
    EXPECT_EQ(it.GetCurrentAbsRealTime(), 500);
    it.InsertTrack(model.Track(2)); // walks on from the current time
    EXPECT_EQ(Walk(it, FlatLocation), "");
    EXPECT_TRUE(it.IsAfter());
}

// The named steps walk in their own direction whatever the walk's, a measure step passes over the rest of a bar and
// over empty bars, and a reset into a system places the walk by the offset there.
TEST(MidiIteratorTest, EventAndMeasureStepsAndTheSystemQueries) {
    Bars model(3, 0);
    CMidiTrackEvent* a = model.Add(0, 0, 100, 1);
    model.Add(0, 0, 200, 2);
    CMidiTrackEvent* c = model.Add(0, 2, 50, 3);
    CMidiTrackIterator it(true, model.Track(0), nullptr, false);

    ASSERT_TRUE(it.MoveNextEvent());
    EXPECT_EQ(it.GetLocation().m_pEvent, a);
    EXPECT_EQ(it.GetLocation().GetPlayingMeasure(), model.Measure(0, 0));
    ASSERT_TRUE(it.MoveNextMeasure()); // the second event of bar 1 and the empty bar 2 are passed over
    EXPECT_EQ(it.GetLocation().m_pEvent, c);
    EXPECT_EQ(it.GetCurrentAbsRealTime(), 2 * 1920 + 50);
    ASSERT_TRUE(it.MovePrevEvent()); // backwards from a forward walk: the last event of bar 1
    EXPECT_EQ(it.GetCurrentSystem(), model.m_pPart->GetSystem(0));
    EXPECT_EQ(it.GetLocation().m_nMessage, -1);
    EXPECT_FALSE(it.MoveNextMeasure() && it.MoveNextMeasure()); // bar 3, then nothing after it
    EXPECT_TRUE(it.IsAfter());

    it.Reset(MidiTimeReal, 0);
    ASSERT_TRUE(it.MoveNext());
    EXPECT_EQ(it.GetPrevSystemInternal(), nullptr);
    EXPECT_EQ(it.GetNextSystemInternal(), model.m_pPart->GetSystem(1));
    EXPECT_EQ(it.GetNextSystem(), model.m_pPart->GetSystem(1));
    EXPECT_EQ(it.GetMeasureForSystem(model.m_pPart->GetSystem(2)), model.Measure(0, 2));
    EXPECT_EQ(it.GetMeasureForSystem(nullptr), nullptr);
    EXPECT_EQ(it.FindNearestOrderSystem(model.m_pPart->GetSystem(0)), -1); // no order
    it.ResetFromSystem(MidiTimeReal, 150);
    ASSERT_TRUE(it.MoveNext());
    EXPECT_EQ(it.GetCurrentAbsRealTime(), 200);

    it.SetForward(false);
    EXPECT_EQ(it.GetNextSystem(), it.GetPrevSystemInternal()); // turned round, the walk's next is the part's previous
}

// A bar the order plays is found at its first pass, in either direction.
TEST(MidiIteratorTest, WithAnOrderABarIsFoundAtItsFirstPass) {
    Bars model(3, 0);
    model.Add(0, 0, 100, 1);
    Order bars(model);
    CMidiTrackIterator it(true, model.Track(0), bars.Make({0, 2, 0, 2}), true);
    for (bool forward : {true, false}) {
        it.SetForward(forward);
        EXPECT_EQ(it.FindNearestOrderSystem(model.m_pPart->GetSystem(0)), 0);
        EXPECT_EQ(it.FindNearestOrderSystem(model.m_pPart->GetSystem(2)), 1);
    }
}

// Locations sort by the time their event sounds, a location without event last; the writer's variant orders one
// time by track.
TEST(MidiIteratorTest, LocationsAndIteratorsSortByTime) {
    Bars model(2, 2);
    CMidiTrackEvent* early = model.Add(1, 0, 100, 1);
    CMidiTrackEvent* track0 = model.Add(0, 1, 10, 2);
    CMidiTrackEvent* track1 = model.Add(1, 1, 10, 3);
    const CMidiLocation none;
    const CMidiLocation first{nullptr, early, 1};
    const CMidiLocation atZero{nullptr, track0, 1};
    const CMidiLocation atOne{nullptr, track1, 1};
    EXPECT_TRUE(MidiTrackPlayLocationComparer(first, atZero));
    EXPECT_FALSE(MidiTrackPlayLocationComparer(atZero, first));
    EXPECT_TRUE(MidiTrackPlayLocationComparer(atOne, none));
    EXPECT_FALSE(MidiTrackPlayLocationComparer(none, atOne));
    EXPECT_FALSE(MidiTrackPlayLocationComparer(atOne, atZero)); // one time: equivalent
    EXPECT_TRUE(MidiTrackPlayLocationComparerForWriting(atZero, atOne));
    EXPECT_FALSE(MidiTrackPlayLocationComparerForWriting(atOne, atZero));

    CMidiTrackIterator later(true, model.Track(0), nullptr, false);
    CMidiTrackIterator sooner(true, model.Track(1), nullptr, false);
    ASSERT_TRUE(later.MoveNext() && sooner.MoveNext());
    EXPECT_TRUE(MidiIteratorComparerOnlyTime(&sooner, &later));
    EXPECT_FALSE(MidiIteratorComparerOnlyTime(&later, &sooner));
}

} // namespace midi_iterator_test
