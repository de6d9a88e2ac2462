// The voice tracer's snapshots of events around an event: the next event along the staff, and the temporary
// event that stands in for a missing previous one.
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VoiceTracer.h"
#include "tests/Source/Score/ChordTestUtil.h"

#include <gtest/gtest.h>

#include <climits>

namespace voice_snapshots_test {

using namespace nv;
using nvtest::CChordFixture;

constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;

TEST(VoiceSnapshotsTest, TheNextEventAlongTheStaff) {
    CChordFixture f(1, 2);
    CStemChunk* first = f.Stem(Q, {4});
    CVerticalEventChunk* a = f.Event(f.Measure(0), 8000, first);
    CStemChunk* upper = f.Stem(Q, {8});
    CStemChunk* lower = f.Stem(Q, {0}, false);
    CVerticalEventChunk* b = f.Event(f.Measure(1), 8000, {{0, upper}, {2, lower}});

    // The next event lies in the next measure; it is taken in identity order.
    auto next = CVoiceTracer::CreateNextVoicesStruct(a);
    EXPECT_EQ(next->GetEvent(), b);
    EXPECT_EQ(next->GetCount(), 2);
    EXPECT_EQ(next->GetPosition(0)->GetChunk(), upper);
    EXPECT_EQ(next->GetPosition(1), nullptr);
    EXPECT_EQ(next->GetPosition(2)->GetChunk(), lower);

    // At the staff's end there is none: four empty positions.
    auto none = CVoiceTracer::CreateNextVoicesStruct(b);
    EXPECT_EQ(none->GetEvent(), nullptr);
    EXPECT_EQ(none->GetCount(), 0);
}

TEST(VoiceSnapshotsTest, TheTemporaryEventStandsInForAMissingPreviousOne) {
    CVoicesStruct snapshot;
    snapshot.InitTempVE(); // nothing to reset yet
    EXPECT_EQ(snapshot.GetTempVE(), nullptr);

    snapshot.MakeTempVE();
    CVerticalEventChunk* temp = snapshot.GetTempVE();
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->GetID(), 0u);
    EXPECT_EQ(temp->GetTimePos(), 0);
    auto* stem = dynamic_cast<CStemChunk*>(temp->GetStem(0));
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetID(), 1u);
    EXPECT_EQ(stem->GetDuration(), ENF_DURATION_QUARTER);
    EXPECT_EQ(stem->GetVoice(), 0);
    ASSERT_EQ(stem->GetNotes().size(), 1u);
    EXPECT_EQ(stem->GetNotes().front()->GetID(), 2u);
    EXPECT_EQ(stem->GetNotes().front()->GetPitch(), INT_MAX);
    for (int slot = 1; slot < CVerticalEventChunk::kNumSlots; ++slot)
        EXPECT_EQ(temp->GetStem(slot), nullptr);

    // Shown in a position, then reset: the position that showed the old stem is emptied, and the event is as
    // new again.
    snapshot.CVoicesStructConstr(temp, nullptr);
    EXPECT_EQ(snapshot.GetCount(), 1);
    temp->SetTimePos(500);
    snapshot.InitTempVE();
    EXPECT_EQ(snapshot.GetCount(), 0);
    EXPECT_EQ(temp->GetTimePos(), 0);
    ASSERT_NE(temp->GetStem(0), nullptr);
    EXPECT_EQ(temp->GetStem(0)->GetID(), 1u);

    // Killed while shown: nothing refers to it afterwards.
    snapshot.CVoicesStructConstr(temp, nullptr);
    snapshot.KillTempVE();
    EXPECT_EQ(snapshot.GetTempVE(), nullptr);
    EXPECT_EQ(snapshot.GetCount(), 0);
    EXPECT_EQ(snapshot.GetEvent(), nullptr);
}

TEST(VoiceSnapshotsTest, TheFirstEventOfAMeasureIsComparedWithTheStandIn) {
    CChordFixture f;
    CStemChunk* high = f.Stem(Q, {8});
    CStemChunk* low = f.Stem(Q, {0});
    CVerticalEventChunk* event = f.Event(f.Measure(), 8000, {{0, high}, {1, low}});
    auto previous = CVoiceTracer::CreatePreviousVoicesStruct(event);
    ASSERT_NE(previous->GetTempVE(), nullptr);
    EXPECT_EQ(previous->GetEvent(), previous->GetTempVE());
    ASSERT_EQ(previous->GetCount(), 1);
    // Its one voice is as far from every real pitch as a voice can be.
    CVoicesStruct current(event, nullptr);
    EXPECT_EQ(previous->GetPosition(0)->Dist(current.GetPosition(0)), 999);
    EXPECT_EQ(previous->GetPosition(0)->Dist(current.GetPosition(1)), 999);
    // Its end is the latest of the four (three empty positions end at -1): index 3, less the event's two voices
    // less one.
    EXPECT_EQ(previous->GetPosition(0)->GetTimePriority(), 2);
}

} // namespace voice_snapshots_test
