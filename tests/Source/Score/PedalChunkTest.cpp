// Pedal marks: their controller events, the 'pedl' record, and the hidden copies a mark keeps on the other
// staves of its grand staff (made, moved, dropped with the group, never saved).
#include "Source/Score/PedalChunk.h"
#include "Source/Score/BracketingInfo.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pedal_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// Type 1 gives eight events, a 0 followed by a 127 for each of voices 0 to 3, so a pedal that is
// already down is released before it is pressed again. Type 0 gives one 0 for each voice, and type
// 7 behaves like type 0 in events, command and width.
TEST(PedalChunkTest, ControllerEventsOfEachType) {
    struct Event {
        int voice;
        int value;
    };
    struct Case {
        int type;
        std::vector<Event> events;
        int command;
        int width;
    };
    const Case cases[] = {
        {1, {{0, 0}, {0, 127}, {1, 0}, {1, 127}, {2, 0}, {2, 127}, {3, 0}, {3, 127}}, 0x4094, 3},
        {0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0x4095, 2},
        {7, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0x4095, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CPedalChunk mark(1, c.type);
        // Asserted, not just expected, because the loop indexes c.events by the mark's own count;
        // a larger count would read past the vector.
        ASSERT_EQ(mark.GetEventCount(), static_cast<int>(c.events.size()));
        for (int i = 0; i < mark.GetEventCount(); ++i) {
            EXPECT_EQ(mark.GetControllerNumber(i), 64);
            EXPECT_EQ(mark.GetControllerVoice(i), c.events[static_cast<size_t>(i)].voice) << i;
            EXPECT_EQ(mark.GetValue(i), c.events[static_cast<size_t>(i)].value) << i;
        }
        EXPECT_EQ(mark.GetMainCommand(nullptr), c.command);
        EXPECT_EQ(mark.GetWidthFactor(), c.width);
        mark.OpSetValue(nullptr, 1, 5);
        EXPECT_EQ(mark.GetValue(0), 0) << "the MIDI side can't change a pedal's values";
    }
}

TEST(PedalChunkTest, PedlRecordIsTheSimpleSymbolsPart) {
    CPedalChunk mark(0x21, 1);
    mark.SetLogicalPos(0x1000);
    mark.SetHiddenDirect(true);
    const Bytes record =
        nvtest::Record(CPedalChunk::kTag, 0x21, Concat({U32(0), U32(0x1000), U32(0x087FF900), U8(1), U16(1)}));
    EXPECT_EQ(nvtest::SavedChunk(mark), record);
    // Starts as type 0, so the type 1 and the width 3 found below can only have come from the
    // record.
    CPedalChunk loaded(0x21, 0);
    nvtest::ExpectChunkRecordLoads(loaded, 586, record);
    loaded.OnFinishLoading();
    EXPECT_EQ(loaded.GetSubType(), 1);
    EXPECT_EQ(loaded.GetWidthFactor(), 3);
    EXPECT_EQ(nvtest::SavedChunk(loaded), record);
}

// A part of three rows, the upper two a grand staff, and two bars.
struct GrandStaffDocument : nvtest::CAtomTestDocument {
    // Rows 0 and 1 get different bits on top of the default, and together these join them into one
    // grand staff; row 2 is left as AddPart made it and stays outside.
    GrandStaffDocument() {
        part = AddPart(3, 2);
        Staff(0)->SetBracketingDirect(bracketing::kDefault | 0x300);
        Staff(1)->SetBracketingDirect(bracketing::kDefault | 0x500);
    }
    CStaff* Staff(int row) const { return part->GetSystemManager()->GetStaffs()[static_cast<size_t>(row)]; }
    CMeasure* Measure(int bar, int row) const {
        return part->GetSystemManager()
            ->GetSystemRef(static_cast<size_t>(bar))
            ->GetMeasureRef(static_cast<unsigned>(row));
    }
    // Counts the chunks with one tag in a single measure. A mark and its hidden copy have
    // different tags, so they can be counted apart.
    int Count(int bar, int row, unsigned tag) const {
        int n = 0;
        for (CMeasureChunk* c = Measure(bar, row)->GetFirstChunk(tag); c; c = Measure(bar, row)->GetNextChunk(c, tag))
            ++n;
        return n;
    }
    CPart* part;
};

TEST(PedalChunkTest, AMarkOnAGrandStaffKeepsOneHiddenCopyOnTheOtherStaff) {
    GrandStaffDocument doc;
    // Only the id is kept from the edit: undo and redo make a new mark object, so the pointer from
    // Create must not be used afterwards.
    unsigned id = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CPedalChunk* made = CPedalChunk::Create(&op, doc.Measure(1, 0), CPedalChunk::kPedalDown, 5000);
        ASSERT_NE(made, nullptr);
        id = made->GetID();
    }));
    // Redo made the mark again under its id.
    auto* mark = dynamic_cast<CPedalChunk*>(doc.Measure(1, 0)->FindChunkByID(id));
    ASSERT_NE(mark, nullptr);
    ASSERT_EQ(mark->GetVisiting().size(), 1u);
    CVisitingPedalChunk* copy = mark->GetVisiting().front();
    EXPECT_EQ(copy->GetParentMeasure(), doc.Measure(1, 1));
    EXPECT_EQ(copy->GetLogicalPos(), 5000);
    EXPECT_EQ(copy->GetOwner(), mark);
    // Four voices times the two events of a pedal down, as many as a mark of type 1 has itself.
    EXPECT_EQ(copy->GetEventCount(), 8);
    EXPECT_EQ(mark->GetVisitingForStaff(doc.Staff(1)), copy);
    EXPECT_EQ(doc.Count(1, 2, CVisitingPedalChunk::kTag), 0) << "the third row is no part of the grand staff";
    EXPECT_EQ(copy->GetMainCommand(nullptr), 0);

    // Moving the mark moves the copy; the copy is never written.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { mark->MoveTo(&op, 9000); }));
    // Read through the mark again, since undo and redo of the move may have replaced the copy. The
    // mark itself is still the same object, unlike after a creation.
    EXPECT_EQ(mark->GetVisiting().front()->GetLogicalPos(), 9000);
    const Bytes saved = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_EQ(std::search(saved.begin(), saved.end(), std::begin("pdv~"), std::end("pdv~") - 1), saved.end());

    // Without the grand staff the copy goes at the next check.
    CBracketingInfo info(doc.part);
    // Taking every row out of the grand staff and applying that also runs the pedal check, so copy
    // must not be used from here on.
    for (CBracketingInfoStaff& entry : info.GetStaffs())
        entry.m_nFlags = bracketing::kDefault;
    info.SetBracketing(nullptr);
    EXPECT_TRUE(mark->GetVisiting().empty());
    EXPECT_EQ(doc.Count(1, 1, CVisitingPedalChunk::kTag), 0);
    doc.Staff(0)->SetBracketingDirect(bracketing::kDefault | 0x300);
    doc.Staff(1)->SetBracketingDirect(bracketing::kDefault | 0x500);
    // After the direct setters the test calls the check itself; it finds the mark without a copy
    // on row 1 and makes exactly one.
    doc.part->GetSystemManager()->ChceckPedals();
    EXPECT_EQ(doc.Count(1, 1, CVisitingPedalChunk::kTag), 1);

    // The mark's removal takes its copy; undo brings both back.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(mark->Remove(&op, nullptr)); }));
    // The round trip leaves the edit done, so both counts are 0 and a single Undo brings both
    // chunks back. Counting by tag avoids mark, which may no longer point to a living chunk.
    EXPECT_EQ(doc.Count(1, 0, CPedalChunk::kTag), 0);
    EXPECT_EQ(doc.Count(1, 1, CVisitingPedalChunk::kTag), 0);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(doc.Count(1, 0, CPedalChunk::kTag), 1);
    EXPECT_EQ(doc.Count(1, 1, CVisitingPedalChunk::kTag), 1);
}

} // namespace pedal_chunk_test
