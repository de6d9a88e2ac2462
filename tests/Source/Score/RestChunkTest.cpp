// Rests: the 'rest' record after the duration part, widths and vertical reach by note value, the staff relation
// bits of the position, commands and tools.
#include "Source/Score/RestChunk.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U32;

namespace {} // namespace

// Checks a rest first on its own and then inside a document. The first four tests build rests on
// the stack and compare saved bytes, sizes, position bits and command numbers with literal values.
// The later tests put the rest into an event of a one-bar document and run the edit through
// CheckEditRoundTrip, which ends with the edit redone. Code after such a call therefore sees the
// edited state and calls Undo itself to look at the earlier one. CRestScene supplies the same
// decorated rest to the removal and dragging tests.
TEST(RestChunkTest, RecordEndsWithThePositionAndReadsBackTheSameAtEveryVersion) {
    CRestChunk rest(0x61, ENF_DURATION_EIGHTH, 1);
    // 557060 is 0x88004: the bit 0x80000 over the low part 0x8004. A rest built without a position
    // starts there.
    EXPECT_EQ(rest.GetBasePitch(), 557060);
    const Bytes saved = nvtest::SavedChunk(rest);
    // Must stop the test here when the record is shorter than four bytes, because end() - 4 would
    // then point before the buffer.
    ASSERT_GE(saved.size(), 4u);
    EXPECT_EQ(Bytes(saved.end() - 4, saved.end()), U32(557060));

    // Differs from the starting 0x88004 in both the high bits and the low part, so a loader that
    // skipped the field and kept the default would be noticed.
    rest.SetBasePitchDirect(0x200000 | 0x8002);
    const Bytes record = nvtest::SavedChunk(rest);
    EXPECT_EQ(Bytes(record.end() - 4, record.end()), U32(0x208002));
    // The position field is not version-gated: a record written now reads back to the same bytes at each
    // version the duration part accepts in this layout.
    for (unsigned short version : {579, 585, 586}) {
        SCOPED_TRACE(version);
        // Built without a duration or dots, so the eighth and the single dot checked below have to
        // come from the record.
        CRestChunk loaded(0x61);
        ASSERT_TRUE(!nvtest::LoadChunkRecord(loaded, version, record));
        EXPECT_EQ(loaded.GetBasePitch(), 0x208002);
        EXPECT_EQ(loaded.GetDuration(), ENF_DURATION_EIGHTH);
        EXPECT_EQ(loaded.GetDots(), 1);
        // Saving again compares the whole record, which also covers the fields that have no check
        // of their own above.
        EXPECT_EQ(nvtest::SavedChunk(loaded), record);
    }
}

TEST(RestChunkTest, WidthAndVerticalReachByNoteValue) {
    struct Case {
        ENF_DURATION duration;
        int width;
        int up;
        int down;
    };
    // The up and down columns are offsets from the rest's position in 1/256 of a step. A quarter
    // rest with 768 and -512 reaches 3 steps up and 2 steps down; a whole rest with 0 does not
    // reach below its position at all.
    const Case cases[] = {
        {ENF_DURATION_BREVE, 6, 512, -512},   {ENF_DURATION_WHOLE, 8, 512, 0},     {ENF_DURATION_HALF, 8, 512, 0},
        {ENF_DURATION_QUARTER, 4, 768, -512}, {ENF_DURATION_EIGHTH, 4, 512, -512}, {ENF_DURATION_16TH, 4, 512, -768},
        {ENF_DURATION_32ND, 6, 1024, -768},   {ENF_DURATION_64TH, 6, 1024, -768},  {ENF_DURATION_128TH, 6, 1024, -1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        CRestChunk rest(1, c.duration, 0);
        EXPECT_EQ(rest.GetWidth(), c.width);
        EXPECT_EQ(rest.GetUpEnd(), 557060 * 256 + c.up);
        EXPECT_EQ(rest.GetDownEnd(), 557060 * 256 + c.down);
        EXPECT_EQ(rest.GetHiPitch(), 557060);
        EXPECT_EQ(rest.GetLoPitch(), 557060);
        // The shift adds to the right side only: a whole rest gives 3 + 8 = 11 there, while the
        // left side stays 0.
        rest.SetHorizontalShift(3);
        EXPECT_EQ(rest.CalculateRightSize(), 3 + c.width);
        EXPECT_EQ(rest.CalculateLeftSize(), 0);
    }
    // A damaged position never overflows.
    CRestChunk rest(1, ENF_DURATION_QUARTER, 0);
    // The results are dropped because the calls themselves are the check: 0x7FFFFFFF * 256 does
    // not fit in 32 bits, so the reach has to be computed in a way that avoids signed overflow.
    rest.SetBasePitchDirect(0x7FFFFFFF);
    (void)rest.GetUpEnd();
    (void)rest.GetDownEnd();
}

TEST(RestChunkTest, StaffRelationBitsOfThePosition) {
    CRestChunk rest(1);
    EXPECT_TRUE(rest.IsNotVisiting());
    EXPECT_FALSE(rest.IsVisitingUp());
    EXPECT_FALSE(rest.IsVisitingDown());
    // Replaces the whole position, so the starting bit 0x80000 is gone as well. 0x200000 reads as
    // visiting up and 0x10000 as visiting down; the starting value 0x88004 has neither and reads
    // as not visiting.
    rest.SetBasePitchDirect(0x200000 | 0x8004);
    EXPECT_TRUE(rest.IsVisitingUp());
    EXPECT_FALSE(rest.IsNotVisiting());
    rest.SetBasePitchDirect(0x10000 | 0x8004);
    EXPECT_TRUE(rest.IsVisitingDown());
    EXPECT_FALSE(rest.CanHoldNotes());
}

TEST(RestChunkTest, CommandsAndTools) {
    CRectManager<CStaffRect> pool;
    CStaffRect* above = pool.GetAt(pool.Take());
    // Flag 0x200 marks the fermata area above the rest and 0x400 the one below. The fermata's sign
    // picks between them: at -1 the upper rectangle answers 16439 and the lower 0, and at 1 the
    // lower one answers 16439.
    above->SetFlags(0x200);
    CStaffRect* below = pool.GetAt(pool.Take());
    below->SetFlags(0x400);

    CRestChunk rest(1, ENF_DURATION_HALF, 0);
    // Without a rectangle the answer follows the note value. The values checked in this test fit
    // one consecutive run: 16422 for a breve, 16424 for a half and 16430 for a 128th, eight note
    // values later.
    EXPECT_EQ(rest.GetMainCommand(nullptr), 16424);
    EXPECT_EQ(rest.GetMainCommand(above), 0);
    EXPECT_EQ(rest.GetSubCommand1(nullptr), 0);
    rest.SetFermataDirect(-1);
    EXPECT_EQ(rest.GetMainCommand(above), 16439);
    EXPECT_EQ(rest.GetMainCommand(below), 0);
    rest.SetFermataDirect(1);
    EXPECT_EQ(rest.GetMainCommand(below), 16439);
    // Only two dots have a command of their own; three dots answer with the same 16432 as one.
    for (const auto& [dots, command] : {std::pair{1, 16432}, {2, 16433}, {3, 16432}}) {
        CRestChunk dotted(2, ENF_DURATION_BREVE, dots);
        EXPECT_EQ(dotted.GetSubCommand1(nullptr), command) << dots;
        EXPECT_EQ(dotted.GetMainCommand(nullptr), 16422);
    }
    EXPECT_EQ(CRestChunk(3, ENF_DURATION_128TH, 0).GetMainCommand(nullptr), 16430);

    struct Case {
        unsigned mode;
        int command;
        bool expected;
    };
    // The answers depend on the rest's state, here an undotted half with fermata 1. In mode 0x10
    // its own command 16424 is refused while its neighbour 16425 is accepted. In mode 0x40 the
    // one-dot command 16432 is refused, since there is no dot, but 16439 is accepted because there
    // is a fermata.
    const Case cases[] = {
        {0x10, 16424, false}, {0x10, 16425, true}, {0x10, 16432, true},  {0x10, 16439, true}, {0x10, 16498, true},
        {0x10, 16503, true},  {0x10, 16561, true}, {0x10, 16504, false}, {0x40, 0, true},     {0x40, 16422, true},
        {0x40, 16432, false}, {0x40, 16439, true}, {0x100, 5, true},     {0x400, 5, true},    {0x100000, 5, true},
        {0x10010, 0, true},   {0x10000, 0, false}, {0, 16425, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rest.IsOperationRealizable(nullptr, c.mode, c.command, 0), c.expected)
            << std::hex << c.mode << std::dec << " " << c.command;
    // A last argument of 1 is enough for a yes even with no mode bit set, where the loop's mode 0
    // case with 0 is refused.
    EXPECT_TRUE(rest.IsOperationRealizable(nullptr, 0, 0, 1));
    // Six dots turn the undotted answers round: mode 0x10 takes no further dot, and mode 0x40 now
    // accepts a dot command.
    CRestChunk dotted(4, ENF_DURATION_HALF, 6);
    EXPECT_FALSE(dotted.IsOperationRealizable(nullptr, 0x10, 16432, 0));
    EXPECT_TRUE(dotted.IsOperationRealizable(nullptr, 0x40, 16433, 0));
}

TEST(RestChunkTest, CreateTakesAFreeSlotWithANewIdAndIsUndone) {
    nvtest::CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 1);
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    auto* event = new CVerticalEventChunk(doc.m_IDGen.GetNewID());
    event->SetLogicalPos(0);
    measure->InsertChunk(event);

    unsigned id = 0;
    // Only the id leaves the lambda, since the round trip undoes and redoes the creation and the
    // pointer may not outlast that. A failed ASSERT leaves just the lambda; id then stays 0 and
    // the lookup below fails.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CRestChunk* created = CRestChunk::Create(&op, event, -1, ENF_DURATION_HALF);
        ASSERT_NE(created, nullptr);
        id = created->GetID();
    }));
    // The round trip ends redone: the rest found again by its id.
    auto* rest = dynamic_cast<CRestChunk*>(event->FindSubChunkByID(id));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetDuration(), ENF_DURATION_HALF);
    EXPECT_EQ(rest->GetBasePitch(), 557060);
    EXPECT_EQ(event->GetStem(rest->GetVoice()), rest);

    // Without recording the rest is made at once; an occupied slot is refused.
    CScoreOperator plain(&doc, nullptr, &doc.m_IDGen);
    // Voice -1 lets Create choose a slot. The first rest already holds one, so the second has to
    // land in another voice; naming the occupied voice outright gives null instead of replacing
    // the rest.
    CRestChunk* second = CRestChunk::Create(&plain, event, -1, ENF_DURATION_QUARTER);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetVoice(), rest->GetVoice());
    EXPECT_EQ(CRestChunk::Create(&plain, event, rest->GetVoice(), ENF_DURATION_QUARTER), nullptr);
}

// One row, one bar; an event at 0 with a dotted quarter rest carrying a fermata, a draw priority, a tempo value,
// hidden and moved up a step.
struct CRestScene {
    // Nothing here is given an operator, so the test's own edit is the only step to undo. The
    // values are set away from a plain rest's, so one lost on the way back from undo can be
    // noticed.
    CRestScene() {
        part = doc.AddPart(1, 1);
        measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        event = new CVerticalEventChunk(doc.m_IDGen.GetNewID());
        measure->InsertChunk(event);
        rest = new CRestChunk(doc.m_IDGen.GetNewID(), ENF_DURATION_QUARTER, 1);
        int slot = 0;
        EXPECT_TRUE(event->InsertStem(rest, slot));
        rest->SetFermataDirect(-1);
        rest->SetFermataValueDirect(80);
        rest->SetDrawPriorityDirect(3);
        rest->SetHiddenDirect(true);
        rest->SetBasePitchDirect(CRestChunk::kDefaultBasePitch + 1);
    }
    nvtest::CAtomTestDocument doc;
    CPart* part = nullptr;
    CMeasure* measure = nullptr;
    CVerticalEventChunk* event = nullptr;
    CRestChunk* rest = nullptr;
};

TEST(RestChunkTest, RemovingARestIsUndoneWithEverythingItHad) {
    CRestScene s;
    // Read before the removal because the rest is looked up by id afterwards; s.rest is not used
    // again once Remove has run.
    const unsigned id = s.rest->GetID();
    nvtest::RoundTripOptions options;
    options.stringId = IDS_DELETE_REST;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        s.doc, [&](CScoreOperator& op) { EXPECT_TRUE(s.rest->Remove(&op, nullptr)); }, options));
    EXPECT_EQ(s.event->FindSubChunkByID(id), nullptr);
    ASSERT_TRUE(s.doc.m_undo.Undo());
    auto* back = dynamic_cast<CRestChunk*>(s.event->FindSubChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDots(), 1);
    EXPECT_EQ(back->GetFermata(), -1);
    EXPECT_EQ(back->GetFermataValue(), 80);
    EXPECT_TRUE(back->IsHidden());
    EXPECT_EQ(back->GetBasePitch(), CRestChunk::kDefaultBasePitch + 1);
}

TEST(RestChunkTest, RemovingThroughTheFermataAreaLeavesTheRest) {
    CRestScene s;
    CRectManager<CStaffRect> pool;
    CStaffRect* above = pool.GetAt(pool.Take());
    // The scene's fermata is -1, which belongs to the 0x200 area. The same Remove call then takes
    // off the fermata alone, and the step is named IDS_DELETE_ARTICULATION rather than
    // IDS_DELETE_REST.
    above->SetFlags(0x200);
    nvtest::RoundTripOptions options;
    options.stringId = IDS_DELETE_ARTICULATION;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        s.doc, [&](CScoreOperator& op) { EXPECT_TRUE(s.rest->Remove(&op, above)); }, options));
    EXPECT_EQ(s.rest->GetFermata(), 0);
    EXPECT_EQ(s.event->FindSubChunkByID(s.rest->GetID()), s.rest);
}

TEST(RestChunkTest, DraggingAndMovingTheRestChangeItsPositionAsOneUndoableMove) {
    CRestScene s;
    CRectManager<CStaffRect> rects;
    CRectManager<CEditShapePoint> handles;
    CStaffRect* rect = rects.GetAt(rects.Take());
    rect->Set(nullptr, 100, 0, 300, 10, 100);
    std::list<int> points;
    s.rest->CreateEditShapePoints(&handles, points, rect);
    ASSERT_EQ(points.size(), 1u);
    CEditShapePoint* handle = handles.GetAt(points.front());
    // The handle sits midway between the 100 and 300 given to the rectangle. Its height comes from
    // the rest's position instead, in 1/256 of a step.
    EXPECT_EQ(handle->GetX(), 200);
    EXPECT_EQ(handle->GetY(), (CRestChunk::kDefaultBasePitch + 1) * 256);

    const int start = s.rest->GetBasePitch();
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) {
        // The drag's height divided by 256 gives the default plus 3, and the pitch change of -1
        // brings it to the default plus 2. Both write the same position inside one operation, so
        // the step checked below holds one entry, and a single Undo returns to the default plus 1.
        EXPECT_TRUE(s.rest->RealizeMoveTo(handle, 0, 256 * (CRestChunk::kDefaultBasePitch + 3), &op));
        s.rest->MassPitchChange(&op, -1, 1);
    }));
    EXPECT_EQ(s.rest->GetBasePitch(), CRestChunk::kDefaultBasePitch + 2);
    const auto* step = dynamic_cast<const CMultiOperation*>(s.doc.m_undo.GetLastOperation());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetCount(), 1);
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(s.rest->GetBasePitch(), start);
    // The pool is declared after the scene and so is destroyed first; the rest gives up its handle
    // while the pool still exists.
    s.rest->RemoveEditShapePoint(points.front(), true);
}
