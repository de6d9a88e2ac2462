// Pedal lines: the record and its step list, the sustain-pedal events of each step's role, the order of the
// steps, the notches of the notched kind, the undo round trips of creation, a pedal change and deletion, the
// drag handles of the steps, the silent copies steps keep on a grand staff, and steps never outliving their line.
#include "Source/Score/LongPedalChunk.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BracketingInfo.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace long_pedal_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// Each row loads one hand-built record body and compares what the line read from it. A body is the
// 13-byte common part, a 16-bit sub-type, two 32-bit heights, a 16-bit step count and then one
// 32-bit id per step. The objects are never connected, so the step ids are checked as raw numbers
// and need not name a record in the stream.
TEST(LongPedalRecordTest, FieldsStepsAndDamagedCounts) {
    const Bytes common = Concat({U32(0x11), U32(0), U32(0), U8(0)});
    const Bytes heights = Concat({U32(0x087FF400), U32(1800)});
    // The full body is 33 bytes. Dropping two leaves 31, so the count still says two ids (8 bytes)
    // while only 6 bytes follow it. The break falls inside the second id, not between two ids.
    Bytes cut = Concat({common, U16(8), heights, U16(2), U32(0x21), U32(0x22)});
    cut.resize(cut.size() - 2);
    // subType and steps are compared only when loads is true; the failing rows fill them with 0
    // and an empty list.
    struct Case {
        const char* what;
        Bytes body;
        bool loads;
        int subType;
        std::vector<unsigned> steps;
    };
    // The three-step row lists 0x23 before 0x22 on purpose: the reader must keep the order of the
    // file and not sort by id. Of the damaged rows, a count of 3 needs 12 bytes where 8 are left,
    // and 0xFFFF needs 262140 where 4 are left.
    const Case cases[] = {
        {"plain bracket, two steps",
         Concat({common, U16(7), heights, U16(2), U32(0x21), U32(0x22)}),
         true,
         7,
         {0x21, 0x22}},
        {"notched, three steps",
         Concat({common, U16(8), heights, U16(3), U32(0x21), U32(0x23), U32(0x22)}),
         true,
         8,
         {0x21, 0x23, 0x22}},
        {"no steps", Concat({common, U16(8), heights, U16(0)}), true, 8, {}},
        // The count says more ids than the record holds: the reader must not take the next record's bytes.
        {"a count past the record", Concat({common, U16(8), heights, U16(3), U32(0x21), U32(0x22)}), false, 0, {}},
        {"a huge count", Concat({common, U16(8), heights, U16(0xFFFF), U32(0x21)}), false, 0, {}},
        {"a cut id", cut, false, 0, {}},
    };
    for (const Case& c : cases) {
        // A second record follows, so that a reader running past the first would find bytes to misread.
        nvtest::CByteStream stream(
            Concat({nvtest::FileHeader(586), nvtest::Record(CLongPedalChunkData::kTag, 0x40, c.body),
                    nvtest::Record(CLongPedalStepChunk::kTag, 0x21, Bytes(12, 0))}),
            true);
        CScoreObjectList objects;
        EXPECT_EQ(objects.Load(stream.Loader()), c.loads) << c.what;
        // A failed load may already have put objects in the list, so they are deleted here before
        // the next row; the fields are not looked at.
        if (!c.loads) {
            objects.DeleteAll();
            continue;
        }
        ASSERT_FALSE(objects.empty()) << c.what;
        // The line's record comes first in the stream, so its object is at the front of the list.
        auto* line = dynamic_cast<CLongPedalChunkData*>(objects.front());
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_EQ(static_cast<int>(line->GetLongChunkSubType()), c.subType) << c.what;
        EXPECT_EQ(line->GetBasePitchEx(), 0x087FF400) << c.what;
        EXPECT_EQ(line->GetKindValue(), 1800) << c.what;
        EXPECT_TRUE(line->GetLoadIDLists()[CLongChunkData::llMembers] == c.steps) << c.what;
        // Nothing was attached to a score, so no other owner would free these objects.
        objects.DeleteAll();
    }
}

// One row of three bars of music, in a document whose operator records.
class LongPedalScoreTest : public ::testing::Test {
protected:
    // Systems are indexed by bar and their measures by row, so m0 and m1 are the first two bars of
    // the only row. The third bar stays unused by the tests.
    LongPedalScoreTest() {
        manager = nvtest::BuildMusicScore(doc.m_score, 1, 3);
        staff = manager->GetStaffRef(0);
        m0 = manager->GetSystemRef(0)->GetMeasureRef(0);
        m1 = manager->GetSystemRef(1)->GetMeasureRef(0);
    }

    // Creates a line between two anchors and lays out its pieces. gtest's ASSERT macros can't be
    // used in a function that returns a value, so a failed creation is only noted here and null is
    // returned; the callers must assert on the result before they use it.
    CLongPedalChunkData* Make(LongChunkSubType kind, CMeasure* a, int posA, CMeasure* b, int posB) {
        CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
        CLongPedalChunkData* line = CLongPedalChunkData::CreateLongPedal(&op, kind, a, posA, b, posB);
        EXPECT_NE(line, nullptr);
        if (line)
            line->CheckMeasures();
        return line;
    }

    // Adds a pedal change to an existing line. Unlike Make it doesn't call CheckMeasures, so a
    // test that looks at pieces, notches or handles must do that itself after adding the step.
    CLongPedalStepChunk* AddStep(CLongPedalChunkData* line, CMeasure* m, int pos) {
        CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
        CLongPedalStepChunk* step = CLongPedalStepChunk::Create(&op, m, pos, line);
        EXPECT_NE(step, nullptr);
        return step;
    }

    // Declared before doc, so it is destroyed after it: members go in reverse order, and the pool
    // is still there while the document's objects are torn down.
    CRectManager<CStaffRect> rects;
    nvtest::CAtomTestDocument doc;
    // This pointer and the four below point into doc's score and own nothing.
    CSystemManager* manager = nullptr;
    CStaff* staff = nullptr;
    CMeasure* m0 = nullptr;
    CMeasure* m1 = nullptr;
};

// What one step sends, as parallel lists: voices[i] and values[i] belong to event i.
struct Events {
    int count;
    std::vector<int> voices, values;
};

// Reads a step's events in index order. Controller 64 is MIDI's sustain pedal, and it is checked
// here for each event so that the tests need to compare only voices and values.
Events EventsOf(CLongPedalStepChunk* step) {
    Events e{step->GetEventCount(), {}, {}};
    for (int i = 0; i < e.count; ++i) {
        EXPECT_EQ(step->GetControllerNumber(i), 64);
        e.voices.push_back(step->GetControllerVoice(i));
        e.values.push_back(step->GetValue(i));
    }
    return e;
}

// The role follows from the step's place in the line. For each of the four voices the first step
// sends 0 then 127 (8 events), a middle one 0, 0, 127 (12 events) and the last a single 0 (4
// events). The events are grouped by voice, so a voice's release comes before its press.
TEST_F(LongPedalScoreTest, EachStepSendsTheEventsOfItsRole) {
    CLongPedalChunkData* line = Make(CLongPedalChunkData::kBracketKind, m0, 1000, m1, 20000);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetBasePitchEx(), CLongPedalChunkData::kDefaultBasePitchEx);
    EXPECT_EQ(line->GetKindValue(), CLongPedalChunkData::kDefaultBracketHeight);
    CLongPedalStepChunk* middle = AddStep(line, m0, 16000);
    ASSERT_EQ(line->GetSteps().size(), 3u);
    // The middle step was added last but sits at index 1: the list is ordered by bar and position,
    // here 1000 and 16000 in the first bar, then 20000 in the second.
    ASSERT_EQ(line->GetSteps()[1], middle);

    const Events first = EventsOf(line->GetBegin());
    EXPECT_EQ(first.count, 8);
    EXPECT_EQ(first.voices, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(first.values, (std::vector<int>{0, 127, 0, 127, 0, 127, 0, 127}));
    const Events change = EventsOf(middle);
    EXPECT_EQ(change.count, 12);
    EXPECT_EQ(change.voices, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(change.values, (std::vector<int>{0, 0, 127, 0, 0, 127, 0, 0, 127, 0, 0, 127}));
    const Events last = EventsOf(line->GetEnd());
    EXPECT_EQ(last.count, 4);
    EXPECT_EQ(last.voices, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(last.values, (std::vector<int>{0, 0, 0, 0}));

    // A step before the first takes its role; the former first changes the pedal now.
    CLongPedalStepChunk* formerFirst = line->GetBegin();
    // Position 10 lies before the line's start at 1000, so this step becomes the new first one.
    // The former first goes from 8 events to 12 without being touched, which shows that the role
    // is worked out when asked and not stored at creation.
    CLongPedalStepChunk* earlier = AddStep(line, m0, 10);
    EXPECT_EQ(line->GetBegin(), earlier);
    EXPECT_EQ(formerFirst->GetEventCount(), 12);

    // A step that goes leaves no pointer behind; one without a line sends nothing.
    m0->RemoveChunk(earlier, true, nullptr);
    // Taking the step out of its measure is enough to take it off the line's list too: four steps
    // become three and the first role falls back.
    EXPECT_EQ(line->GetBegin(), formerFirst);
    EXPECT_EQ(line->GetSteps().size(), 3u);
    // This goes the other way round: the line lets go of the step while the step stays in its
    // measure. Two steps are left, the begin and the end, and that is still enough for IsUsefull.
    line->DeassociateDirect(middle);
    EXPECT_EQ(middle->GetPedal(), nullptr);
    EXPECT_EQ(middle->GetEventCount(), 0);
    EXPECT_TRUE(line->IsUsefull());
}

TEST_F(LongPedalScoreTest, StepsAtOnePlaceKeepTheirOrderOfInsertion) {
    CLongPedalChunkData* line = Make(CLongPedalChunkData::kNotchedKind, m0, 1000, m1, 20000);
    ASSERT_NE(line, nullptr);
    CLongPedalStepChunk* a = AddStep(line, m0, 9000);
    CLongPedalStepChunk* b = AddStep(line, m0, 9000);
    ASSERT_EQ(line->GetSteps().size(), 4u);
    EXPECT_EQ(line->GetSteps()[1], a);
    EXPECT_EQ(line->GetSteps()[2], b);
    // Both steps stand at 9000, so sorting again must not swap them; an unstable sort could, and
    // would then change which of the two comes first.
    line->SortSteps();
    EXPECT_EQ(line->GetSteps()[1], a);
    EXPECT_EQ(line->GetSteps()[2], b);
}

TEST_F(LongPedalScoreTest, NotchedLineNotchesItsMiddleStepsOnly) {
    // Positions run over 32768 units per bar, so the steps of this line stand at a quarter, half
    // and three quarters of the same bar.
    CLongPedalChunkData* line = Make(CLongPedalChunkData::kNotchedKind, m0, 8192, m0, 24576);
    ASSERT_NE(line, nullptr);
    CLongPedalStepChunk* middle = AddStep(line, m0, 16384);
    // Make laid the piece out before the middle step existed; this second pass lets the piece pick
    // it up.
    line->CheckMeasures();
    ASSERT_EQ(line->GetPieces().size(), 1u);
    auto* piece = static_cast<CLongPedalChunk*>(line->GetPieces().front());
    EXPECT_EQ(piece->GetSteps().size(), 3u);
    // Notch offsets count from the piece's left edge and not from the bar's. The two end steps are
    // in the piece's list of three but give no notch.
    EXPECT_EQ(piece->NotchOffsets(), (std::vector<int>{middle->GetCurrentPos() - piece->GetBeginX()}));
    EXPECT_EQ(piece->GetMainCommand(nullptr), CLongPedalChunkData::kNotchedCommand);
    // With 0x10 a piece accepts the command of its own kind, which is why the plain bracket
    // further down refuses the notched command. With 0x40 this notched piece also accepts the
    // bracket command, but not 16504.
    EXPECT_TRUE(piece->IsOperationRealizable(nullptr, 0x10, CLongPedalChunkData::kNotchedCommand, 0));
    EXPECT_TRUE(piece->IsOperationRealizable(nullptr, 0x40, CLongPedalChunkData::kBracketCommand, 0));
    EXPECT_FALSE(piece->IsOperationRealizable(nullptr, 0x40, 16504, 0));

    std::list<int> indexes;
    piece->CalculateChunkRectangles(&rects, 700, 512, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    // The x offset of 700 is added to the piece's own edges. The vertical values are absolute:
    // r.top holds the base and r.bottom the base plus the bracket's height, so the 512 doesn't
    // appear in them.
    const CRect& r = rects.GetAt(indexes.front())->GetRect();
    EXPECT_EQ(r.left, 700 + piece->GetBeginX());
    EXPECT_EQ(r.right, 700 + piece->GetEndX());
    EXPECT_EQ(r.top, CLongPedalChunkData::kDefaultBasePitchEx);
    EXPECT_EQ(r.bottom, CLongPedalChunkData::kDefaultBasePitchEx + CLongPedalChunkData::kDefaultBracketHeight);

    CLongPedalChunkData* plain = Make(CLongPedalChunkData::kBracketKind, m1, 10, m1, 20000);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetPieces().front()->GetMainCommand(nullptr), CLongPedalChunkData::kBracketCommand);
    EXPECT_FALSE(
        plain->GetPieces().front()->IsOperationRealizable(nullptr, 0x10, CLongPedalChunkData::kNotchedCommand, 0));
}

// Follows one line through creation, change and deletion. The layout callback rebuilds the pieces,
// which the deletion below needs because it starts from a piece and not from the line.
TEST_F(LongPedalScoreTest, CreationChangeAndDeletionAreUndoSteps) {
    unsigned id = 0;
    auto layout = [&] { staff->CheckLongSymbols(); };
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc,
        [&](CScoreOperator& op) {
            CLongPedalChunkData* made =
                CLongPedalChunkData::CreateLongPedal(&op, CLongPedalChunkData::kNotchedKind, m0, 10, m1, 20000);
            // The id is kept instead of the pointer, because undoing and redoing the creation may
            // leave a different object behind the same id.
            id = made ? made->GetID() : 0;
        },
        {}, layout));
    // Looks the line up afresh at each use, so no pointer is held across an undo or redo.
    auto current = [&] { return dynamic_cast<CLongPedalChunkData*>(staff->FindLongChunkByID(id)); };
    ASSERT_NE(current(), nullptr);
    layout();
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc,
        [&](CScoreOperator& op) {
            CLongPedalStepChunk::Create(&op, m1, 3000, current());
            current()->SetBasePitchExOp(&op, 0x087FF800);
            current()->SetKindValue(&op, 1000);
        },
        {}, layout));
    ASSERT_EQ(current()->GetSteps().size(), 3u);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { current()->GetPieces().back()->Remove(&op, nullptr); }, {}, layout));
    // The round trip leaves the deletion in effect, so one undo brings the line back. It must
    // return with the changed state (three steps, the new base and the height of 1000), not with
    // the values it was created with.
    ASSERT_TRUE(doc.m_undo.Undo());
    layout();
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->GetSteps().size(), 3u);
    EXPECT_EQ(current()->GetBasePitchEx(), 0x087FF800);
    EXPECT_EQ(current()->GetKindValue(), 1000);
    // This removal runs straight on the document's operator without the round-trip helper, so
    // Remove itself must leave a finished operation with the right name on the undo list.
    ASSERT_TRUE(current()->Remove(&doc.m_operator, nullptr));
    ASSERT_NE(doc.m_undo.GetLastOperation(), nullptr);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), IDS_DELETE_PEDAL);
}

// The edit handles of a piece: both ends of the line get a base and a top handle, a pedal change one halfway up,
// each at its step's x and owned by the step; the top handle sets the bracket height above the base.
TEST_F(LongPedalScoreTest, StepsOfferTheirHandlesAndTheTopHandleSetsTheBracket) {
    CLongPedalChunkData* line = Make(CLongPedalChunkData::kNotchedKind, m0, 8192, m0, 24576);
    ASSERT_NE(line, nullptr);
    CLongPedalStepChunk* middle = AddStep(line, m0, 16384);
    line->CheckMeasures();
    ASSERT_EQ(line->GetPieces().size(), 1u);
    auto* piece = static_cast<CLongPedalChunk*>(line->GetPieces().front());
    std::list<int> rectIndexes;
    // The handles are made from the piece's rectangle, so the rectangles have to be calculated
    // first. The offset of 700 given here comes back in each handle's x.
    piece->CalculateChunkRectangles(&rects, 700, 512, rectIndexes, 0);
    ASSERT_EQ(rectIndexes.size(), 1u);

    CRectManager<CEditShapePoint> pool;
    std::list<int> indexes;
    piece->CreateEditShapePoints(&pool, indexes, rects.GetAt(rectIndexes.front()));
    const int base = CLongPedalChunkData::kDefaultBasePitchEx;
    const int top = base + CLongPedalChunkData::kDefaultBracketHeight;
    struct Handle {
        CLongPedalStepChunk* step;
        int y, number, moveType;
    };
    // The order matters: handles come step by step from left to right, the base before the top at
    // both ends. The lookups of lastBase and lastTop below rely on it.
    const Handle expected[] = {
        {line->GetBegin(), base, 3, 3},
        {line->GetBegin(), top, 5, 3},
        {middle, base + CLongPedalChunkData::kDefaultBracketHeight / 2, 1, 2},
        {line->GetEnd(), base, 3, 3},
        {line->GetEnd(), top, 5, 3},
    };
    ASSERT_EQ(indexes.size(), std::size(expected));
    auto it = indexes.begin();
    for (const Handle& e : expected) {
        CEditShapePoint* h = pool.GetAt(*it++);
        SCOPED_TRACE(e.number);
        EXPECT_EQ(h->GetSymbol(), static_cast<CChunk*>(e.step));
        EXPECT_EQ(h->GetX(), 700 + e.step->GetCurrentPos());
        EXPECT_EQ(h->GetY(), e.y);
        EXPECT_EQ(h->GetPointNumber(), e.number);
        EXPECT_EQ(static_cast<int>(h->GetMoveType()), e.moveType);
        EXPECT_TRUE(h->GetFlags() & CEditShapePoint::kLineCoordinates);
    }
    // Index 3 is the end step's base handle, after two handles of the begin step and one of the
    // middle step.
    CEditShapePoint* lastBase = pool.GetAt(*std::next(indexes.begin(), 3));
    CEditShapePoint* lastTop = pool.GetAt(indexes.back());

    // The base handle moves the whole bracket's base; the top handle then measures from the new base. Each drag
    // is undoable. (Without a laid-out row the step itself stays where it is.)
    auto drag = [&](CEditShapePoint* h, int y) {
        // The handle's own x is passed back, so only the vertical part of the drag is tested. The
        // handles are not made again between drags; the new height comes from the y argument and
        // the line's current base.
        return nvtest::CheckEditRoundTrip(
            doc, [&](CScoreOperator& op) { EXPECT_TRUE(line->GetEnd()->RealizeMoveTo(h, h->GetX(), y, &op)); });
    };
    // Moving the base by 512 keeps the height, so the top of the bracket rises by 512 as well.
    EXPECT_TRUE(drag(lastBase, base + 512));
    EXPECT_EQ(line->GetBasePitchEx(), base + 512);
    EXPECT_EQ(line->GetKindValue(), CLongPedalChunkData::kDefaultBracketHeight);
    // The height is the target y less the current base: (base + 512 + 1000) - (base + 512) = 1000.
    // Measured from the old base it would be 1512.
    EXPECT_TRUE(drag(lastTop, base + 512 + 1000));
    EXPECT_EQ(line->GetKindValue(), 1000);
    // Down to the base: a bracket of no height.
    EXPECT_TRUE(drag(lastTop, base + 512));
    EXPECT_EQ(line->GetKindValue(), 0);
    EXPECT_EQ(line->GetSteps()[1], middle);
    EXPECT_EQ(middle->GetLogicalPos(), 16384);
    for (int index : indexes)
        pool.GetAt(index)->Free();
}

// Counts a four-character record tag in raw file bytes, moving on one byte after each match. The
// array type fixes the literal at four characters plus the terminator, and tag + 4 keeps the
// terminator out of the search. Records are not parsed, so equal bytes inside a record's body
// would count too.
int CountTag(const Bytes& bytes, const char (&tag)[5]) {
    int n = 0;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), tag, tag + 4)) != bytes.end(); ++at)
        ++n;
    return n;
}

// A step whose line goes goes with it; one that lost its line is not written (its record would name no line).
TEST_F(LongPedalScoreTest, NoStepOutlivesItsLineInTheScoreOrInTheFile) {
    CLongPedalChunkData* line = Make(CLongPedalChunkData::kNotchedKind, m0, 1000, m1, 20000);
    ASSERT_NE(line, nullptr);
    CLongPedalStepChunk* change = AddStep(line, m0, 9000);
    ASSERT_EQ(CountTag(nvtest::SaveScoreBytes(doc.m_score), "ped^"), 3);
    // The step loses its line but stays in m0, so the drop from three records to two comes from
    // the saver skipping it and not from its removal.
    line->DeassociateDirect(change);
    ASSERT_EQ(change->GetPedal(), nullptr);
    ASSERT_EQ(change->GetParentMeasure(), m0);
    EXPECT_EQ(CountTag(nvtest::SaveScoreBytes(doc.m_score), "ped^"), 2);

    // Destroying the line (not the undoable removal) takes its steps out of their measures.
    const unsigned lineId = line->GetID();
    // From here on the pointer is dangling, which is why the id was read beforehand. The
    // destructor has to take the line off the staff's list as well as its two remaining steps out
    // of m0 and m1.
    delete line;
    EXPECT_EQ(staff->FindLongChunkByID(lineId), nullptr);
    int left = 0;
    for (CMeasure* m : {m0, m1})
        for (CMeasureChunk* c = m->GetFirstChunk(CLongPedalStepChunk::kTag); c;
             c = m->GetNextChunk(c, CLongPedalStepChunk::kTag))
            ++left;
    EXPECT_EQ(left, 1) << "only the step that had already left the line stays";
    // The leftover step is still in m0 but has no line, so no step record is written.
    EXPECT_EQ(CountTag(nvtest::SaveScoreBytes(doc.m_score), "ped^"), 0);
}

// A part of three rows, the upper two a grand staff, and two bars.
struct PedalGrandStaff : nvtest::CAtomTestDocument {
    // The flags 0x300 on the first row and 0x500 on the second join the two into a grand staff.
    // The third row is left as it was made and serves as the counter-check.
    PedalGrandStaff() {
        part = AddPart(3, 2);
        Staff(0)->SetBracketingDirect(bracketing::kDefault | 0x300);
        Staff(1)->SetBracketingDirect(bracketing::kDefault | 0x500);
    }
    CStaff* Staff(int row) const { return part->GetSystemManager()->GetStaffRef(row); }
    CMeasure* Measure(int bar, int row) const {
        return part->GetSystemManager()
            ->GetSystemRef(static_cast<size_t>(bar))
            ->GetMeasureRef(static_cast<unsigned>(row));
    }
    // Collects the copies in one measure. An object with the copy's tag but another class would
    // come out as null and fail the comparisons instead of being skipped.
    std::vector<CLongPedalStepVisitingChunk*> Copies(int bar, int row) const {
        std::vector<CLongPedalStepVisitingChunk*> copies;
        CMeasure* m = Measure(bar, row);
        for (CMeasureChunk* c = m->GetFirstChunk(CLongPedalStepVisitingChunk::kTag); c;
             c = m->GetNextChunk(c, CLongPedalStepVisitingChunk::kTag))
            copies.push_back(dynamic_cast<CLongPedalStepVisitingChunk*>(c));
        return copies;
    }
    CPart* part;
};

TEST(LongPedalVisitingTest, StepsKeepASilentCopyOnTheOtherStaffOfTheirGrandStaff) {
    PedalGrandStaff doc;
    auto layout = [&] { doc.Staff(0)->CheckLongSymbols(); };
    unsigned id = 0;
    ASSERT_TRUE(nvtest::CheckEditRoundTrip(
        doc,
        [&](CScoreOperator& op) {
            CLongPedalChunkData* made = CLongPedalChunkData::CreateLongPedal(
                &op, CLongPedalChunkData::kNotchedKind, doc.Measure(0, 0), 1000, doc.Measure(1, 0), 20000);
            id = made ? made->GetID() : 0;
        },
        {}, layout));
    auto line = [&] { return dynamic_cast<CLongPedalChunkData*>(doc.Staff(0)->FindLongChunkByID(id)); };
    ASSERT_NE(line(), nullptr);
    ASSERT_EQ(line()->GetSteps().size(), 2u);
    // The bar number doubles as the step index, because the line has one step in each of the two
    // bars.
    for (int bar : {0, 1}) {
        SCOPED_TRACE(bar);
        CLongPedalStepChunk* step = line()->GetSteps()[static_cast<size_t>(bar)];
        ASSERT_EQ(step->GetVisiting().size(), 1u);
        CLongPedalStepVisitingChunk* copy = step->GetVisiting().front();
        EXPECT_EQ(doc.Copies(bar, 1), std::vector<CLongPedalStepVisitingChunk*>{copy});
        EXPECT_TRUE(doc.Copies(bar, 2).empty()) << "the third row is no part of the grand staff";
        EXPECT_EQ(copy->GetStep(), step);
        EXPECT_EQ(copy->GetLogicalPos(), step->GetLogicalPos());
        // The other staff sounds the same pedal.
        ASSERT_EQ(copy->GetEventCount(), step->GetEventCount());
        for (int i = 0; i < copy->GetEventCount(); ++i) {
            EXPECT_EQ(copy->GetControllerNumber(i), 64);
            EXPECT_EQ(copy->GetControllerVoice(i), step->GetControllerVoice(i));
            EXPECT_EQ(copy->GetValue(i), step->GetValue(i));
        }
        EXPECT_EQ(copy->GetMainCommand(nullptr), 0);
    }
    // Copies follow from the steps and the bracketing, so the file holds none of them.
    EXPECT_EQ(CountTag(nvtest::SaveScoreBytes(doc.m_score), "lpv~"), 0);

    // A step that moves takes its copy along.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { line()->GetBegin()->MoveTo(&op, 5000); }, {}, layout));
    // at(0) throws if the copy is gone, so the test fails cleanly instead of reading past an empty
    // vector.
    EXPECT_EQ(doc.Copies(0, 1).at(0)->GetLogicalPos(), 5000);

    // Without the grand staff the copies go at the next check, and come back with it.
    CBracketingInfo info(doc.part);
    for (CBracketingInfoStaff& entry : info.GetStaffs())
        entry.m_nFlags = bracketing::kDefault;
    // No separate check is called after this: SetBracketing already brings the copies up to date.
    // SetBracketingDirect below only sets the flags, so there ChceckPedals has to be called by
    // hand.
    info.SetBracketing(nullptr);
    EXPECT_TRUE(doc.Copies(0, 1).empty());
    EXPECT_TRUE(line()->GetBegin()->GetVisiting().empty());
    doc.Staff(0)->SetBracketingDirect(bracketing::kDefault | 0x300);
    doc.Staff(1)->SetBracketingDirect(bracketing::kDefault | 0x500);
    doc.part->GetSystemManager()->ChceckPedals();
    EXPECT_EQ(doc.Copies(0, 1).size(), 1u);
    EXPECT_EQ(doc.Copies(1, 1).size(), 1u);

    // Deleting the line takes the steps and their copies; undo brings all back.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { line()->Remove(&op, nullptr); }, {.stringId = IDS_DELETE_PEDAL}, layout));
    EXPECT_EQ(line(), nullptr);
    EXPECT_TRUE(doc.Copies(0, 1).empty());
    EXPECT_TRUE(doc.Copies(1, 1).empty());
    ASSERT_TRUE(doc.m_undo.Undo());
    // The layout pass runs after the undo and before the copies are counted, as it does in the
    // round trips.
    layout();
    ASSERT_NE(line(), nullptr);
    EXPECT_EQ(doc.Copies(0, 1).size(), 1u);
    EXPECT_EQ(doc.Copies(1, 1).size(), 1u);
}

} // namespace long_pedal_chunk_test
