// Slurs: the record (a new slur's bytes, old end heights, damaged records), the stems gathered between the
// anchors, the shape rules (direction, OptimizeShape, placing at the stems, handle drags), the curve of a piece
// and its drawing, and the undo round trips of creation, settings and deletion.
#include "Source/Score/SlurChunk.h"
#include "Source/IO/ENFObjectFactory.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <vector>

namespace slur_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U32;
using nvtest::U8;

// One row of three bars of music (bar 0: a chord, two eighths, a quarter, a rest; bar 1: a rest, two eighths, a
// chord, a quarter), in a document whose operator records.
class SlurScoreTest : public ::testing::Test {
protected:
    SlurScoreTest() {
        manager = nvtest::BuildMusicScore(doc.m_score, 1, 3);
        staff = manager->GetStaffRef(0);
        m0 = Measure(0);
        m1 = Measure(1);
    }

    CMeasure* Measure(int bar) { return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }

    // The stems in slot 0 of the measure's events, in order.
    static std::vector<CStemChunk*> StemsOf(CMeasure* measure) {
        std::vector<CStemChunk*> stems;
        for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
             c = measure->GetNextChunk(c, CVerticalEventChunk::kTag))
            if (auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(c)->GetStem(0)))
                stems.push_back(stem);
        return stems;
    }

    // A slur made without undo between the two places, rebuilt.
    CSlurChunkData* MakeSlur(CMeasure* a, int posA, CMeasure* b, int posB) {
        CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
        CSlurChunkData* slur = CSlurChunkData::Create(&op, a, posA, b, posB);
        EXPECT_NE(slur, nullptr);
        if (slur)
            slur->CheckMeasures();
        return slur;
    }

    // Before the document: the pieces, which go with it, let go of their rectangles and handles.
    CRectManager<CStaffRect> rects;
    CRectManager<CEditShapePoint> handles;
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
    CStaff* staff = nullptr;
    CMeasure* m0 = nullptr;
    CMeasure* m1 = nullptr;
};

TEST_F(SlurScoreTest, ANewSlurWritesItsDefaultShapeAndSettings) {
    CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
    CSlurChunkData* slur = CSlurChunkData::Create(&op, m0, 100, m1, 200);
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(CSlurChunkData::kTag, 0x736C752Du);
    EXPECT_EQ(slur->GetLeftEnd()->GetTag(), CSlurChunkData::kLeftTag);
    EXPECT_EQ(slur->GetRightEnd()->GetParentMeasure(), m1);
    CENFSaver saver{CString()};
    slur->Save(saver);
    const Bytes expected =
        nvtest::Record(CSlurChunkData::kTag, slur->GetID(),
                       Concat({U32(staff->GetID()), U32(slur->GetLeftEnd()->GetID()), U32(slur->GetRightEnd()->GetID()),
                               U8(0), U32(0), U32(0x08800A00), U32(600), U32(375), U32(600), U32(375), U32(0),
                               U32(0x08800A00), U8(0xFF), U8(CSlurChunkData::kDefaultExtend), U8(0)}));
    EXPECT_EQ(nvtest::SavedBytes(saver), expected);
    EXPECT_EQ(expected.size(), 58u);
    EXPECT_FALSE(slur->IsSmile());
    EXPECT_EQ(slur->GetBegOffset(512), -(9 * 512 / 16));
    EXPECT_EQ(slur->GetEndOffset(512), 3 * (9 * 512 / 8) / 4);
    EXPECT_EQ(slur->GetEndOffset(100), 3 * 112 / 4) << "each division truncates";
}

Bytes SlurBody(uint32_t y0, uint32_t y3, uint32_t voice, uint32_t extend, uint32_t flag) {
    return Concat({U32(0x11), U32(0x12), U32(0x13), U8(0), U32(7), U32(y0), U32(300), U32(0xFFFFFF00), U32(400),
                   U32(0xFFFFFF00), U32(9000), U32(y3), U8(voice), U8(extend), U8(flag)});
}

TEST(SlurRecordTest, EndHeightsVoicesAndDamagedRecords) {
    Bytes cut = SlurBody(0, 0, 0, 0, 0);
    cut.resize(cut.size() - 2);
    struct Case {
        const char* what;
        Bytes body;
        bool loads;
        int y0, y3, voice, extend;
        bool off;
        int flag;
    };
    const Case cases[] = {
        {"plain staff pitches get the own-staff bit", SlurBody(0x00800A00, 0x00801000, 2, 30, 1), true, 0x08800A00,
         0x08801000, 2, 30, false, 1},
        {"heights with a relation keep it", SlurBody(0x01800A00, 0x20801000, 0xFF, 0x85, 0), true, 0x01800A00,
         0x20801000, -1, 5, true, 0},
        {"a voice outside the slots is all voices", SlurBody(0x08800A00, 0x08800A00, 7, 25, 3), true, 0x08800A00,
         0x08800A00, -1, 25, false, 1},
        {"a cut record is damaged", cut, false, 0, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        nvtest::CByteStream stream(
            Concat({nvtest::FileHeader(586), nvtest::Record(CSlurChunkData::kTag, 0x40, c.body)}), true);
        CScoreObjectList objects;
        EXPECT_EQ(objects.Load(stream.Loader()), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_TRUE(objects.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(objects.size(), 1u) << c.what;
        auto* slur = dynamic_cast<CSlurChunkData*>(objects.front());
        ASSERT_NE(slur, nullptr) << c.what;
        EXPECT_EQ(slur->GetPoint(0), CPoint(7, c.y0)) << c.what;
        EXPECT_EQ(slur->GetPoint(3), CPoint(9000, c.y3)) << c.what;
        EXPECT_EQ(slur->GetPoint(1), CPoint(300, -256)) << c.what;
        EXPECT_TRUE(slur->IsSmile()) << c.what;
        EXPECT_EQ(slur->GetVoice(), c.voice) << c.what;
        EXPECT_EQ(slur->GetExtendDurationValue(), c.extend) << c.what;
        EXPECT_EQ(slur->IsExtendDurationOff(), c.off) << c.what;
        EXPECT_EQ(slur->GetFlagByte(), c.flag) << c.what;
        objects.DeleteAll();
    }
}

TEST_F(SlurScoreTest, StemsAreTheSlotsOfItsVoiceAndTheRightAnchorFollowsTheLast) {
    const std::vector<CStemChunk*> bar0 = StemsOf(m0);
    ASSERT_EQ(bar0.size(), 4u) << "chord, two eighths, quarter";
    // A second voice in slot 2 of the second event.
    CVerticalEventChunk* second = bar0[1]->GetVerticalEvent();
    auto* extra = new CStemChunk(doc.m_score.GetIDGen()->GetNewID(), ENF_DURATION_EIGHTH, 0);
    extra->SetVoice(2);
    ASSERT_TRUE(extra->InsertSelfToVE(second));
    ASSERT_EQ(second->GetStem(2), extra);
    (new CNoteChunk(doc.m_score.GetIDGen()->GetNewID(), 0x088000, 0))->InsertSelf(extra);

    CSlurChunkData* slur = MakeSlur(m0, 10, m0, 30000);
    ASSERT_NE(slur, nullptr);
    ASSERT_EQ(slur->GetPieces().size(), 1u);
    struct VoiceCase {
        int voice;
        std::vector<CStemChunk*> stems;
    };
    const VoiceCase voices[] = {{-1, {bar0[0], bar0[1], extra, bar0[2], bar0[3]}}, {2, {extra}}, {0, bar0}, {3, {}}};
    for (const VoiceCase& v : voices) {
        // Each gathering pulls the right anchor in to its last stem: start every case from the whole bar.
        slur->GetRightEnd()->SetLogicalPos(30000);
        m0->SortChunks();
        slur->ChangeVoice(nullptr, v.voice);
        slur->ReassociateStems();
        EXPECT_EQ(slur->GetStems(), v.stems) << "voice " << v.voice;
        for (CStemChunk* stem : bar0) {
            const bool member = std::find(v.stems.begin(), v.stems.end(), stem) != v.stems.end();
            EXPECT_EQ(stem->GetSlurs().size(), member ? 1u : 0u) << "voice " << v.voice;
        }
        if (!v.stems.empty()) {
            EXPECT_EQ(slur->GetRightEnd()->GetLogicalPos(), v.stems.back()->GetVerticalEvent()->GetLogicalPos() + 1)
                << "voice " << v.voice;
        }
    }
    slur->GetRightEnd()->SetLogicalPos(30000);
    m0->SortChunks();
    slur->ChangeVoice(nullptr, -1);
    slur->ReassociateStems();
    EXPECT_EQ(slur->GetNumVerticalEvents(), 4) << "the two stems of the second event make one run";
    EXPECT_TRUE(slur->IsFirst(bar0[0]->GetVerticalEvent()));
    EXPECT_TRUE(slur->IsLast(bar0[3]->GetVerticalEvent()));
    EXPECT_FALSE(slur->IsFirst(second));

    // A stem that goes leaves no pointer behind; a slur that goes lets go of its stems.
    second->RemoveStem(extra);
    delete extra;
    EXPECT_EQ(slur->GetStems().size(), 4u);
    slur->Remove(static_cast<CScoreObjectList*>(nullptr));
    for (CStemChunk* stem : bar0)
        EXPECT_TRUE(stem->GetSlurs().empty());
}

TEST_F(SlurScoreTest, OptimizeShapeLevelsCloseEndsAndSlopesDistantOnes) {
    CSlurChunkData* slur = MakeSlur(m0, 10, m0, 30000);
    ASSERT_NE(slur, nullptr);
    constexpr int kBase = 0x08800000;
    struct Case {
        int y0, y3;
        int dy1, dy2; // before
        int expected1, expected2;
    };
    const Case cases[] = {
        // Ends 511 apart count as level: 512 with each sign kept (0 counts as positive).
        {kBase, kBase + 511, 375, -20, 512, -512},
        {kBase, kBase, 0, 0, 512, 512},
        // 512 apart: the 3/4 rule. Right end higher, frowning: P1 = 3/4 of the rise, P2 the far height.
        {kBase, kBase + 512, 375, 375, 384, 375},
        // Right end higher, smiling: P2 = 3/4 of the (negative) difference, P1 the far height downwards.
        {kBase, kBase + 1000, -375, -375, -375, -750},
        // Right end lower, frowning: P2 = 3/4 of the drop, P1 the far height.
        {kBase + 1000, kBase, 375, 375, 375, 750},
        // Right end lower, smiling: P1 = 3/4 of the (negative) drop, P2 the far height downwards.
        {kBase + 1000, kBase, -375, -375, -750, -375},
    };
    for (const Case& c : cases) {
        slur->SetPointDirect(0, CPoint(1, c.y0));
        slur->SetPointDirect(3, CPoint(2, c.y3));
        slur->SetPointDirect(1, CPoint(100, c.dy1));
        slur->SetPointDirect(2, CPoint(200, c.dy2));
        slur->OptimizeShape(nullptr);
        EXPECT_EQ(slur->GetPoint(1), CPoint(100, c.expected1)) << c.y3 - c.y0 << " " << c.dy1;
        EXPECT_EQ(slur->GetPoint(2), CPoint(200, c.expected2)) << c.y3 - c.y0 << " " << c.dy1;
    }

    slur->SetDirection(nullptr, false);
    EXPECT_EQ(slur->GetPoint(1).y, -750);
    EXPECT_EQ(slur->GetPoint(2).y, -375);
    slur->SetDirection(nullptr, true);
    EXPECT_EQ(slur->GetPoint(1).y, 750);
    EXPECT_EQ(slur->GetPoint(2).x, 200);
    slur->SetYPosition(nullptr, false, kBase + 7);
    EXPECT_EQ(slur->GetYPosition(false), kBase + 7);
    EXPECT_EQ(slur->GetPoint(3).x, 2);
}

TEST_F(SlurScoreTest, PlacedAtItsStemsBelowOrAbove) {
    const std::vector<CStemChunk*> bar0 = StemsOf(m0);
    CSlurChunkData* slur = MakeSlur(m0, 10, m0, 20000);
    ASSERT_NE(slur, nullptr);
    ASSERT_EQ(slur->GetStems().size(), 4u);
    slur->GetPositionFromStems(nullptr, true);
    EXPECT_EQ(slur->GetYPosition(true), (bar0[0]->GetDownEnd(true) | 0x08000000) - 512);
    EXPECT_EQ(slur->GetYPosition(false), (bar0[3]->GetDownEnd(true) | 0x08000000) - 512);
    EXPECT_TRUE(slur->IsSmile());
    slur->GetPositionFromStems(nullptr, false);
    EXPECT_EQ(slur->GetYPosition(true), (bar0[0]->GetUpEnd(true) | 0x08000000) + 512);
    EXPECT_FALSE(slur->IsSmile());

    // Without stems nothing changes.
    CSlurChunkData* empty = MakeSlur(Measure(2), 30000, Measure(2), 32000);
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(empty->GetStems().empty());
    empty->GetPositionFromStems(nullptr, true);
    EXPECT_EQ(empty->GetPoint(0).y, CSlurChunkData::kNewEndHeight);
    EXPECT_FALSE(empty->IsSmile());
}

TEST_F(SlurScoreTest, AStemListsItsSlursAndPlacesThemByItsDirection) {
    const std::vector<CStemChunk*> bar0 = StemsOf(m0);
    CSlurChunkData* slur = MakeSlur(m0, 10, m0, 20000);
    ASSERT_NE(slur, nullptr);
    CStemChunk* stem = bar0[0];
    EXPECT_EQ(stem->GetSlur(0), slur);
    EXPECT_EQ(stem->GetSlur(1), nullptr);
    EXPECT_EQ(stem->GetSlur(-1), nullptr);

    // The slur goes to the noteheads' side: below a stem that points up, above one that points down.
    struct Case {
        int height;
        bool smile;
    };
    for (const Case c : {Case{1800, true}, Case{-1800, false}}) {
        stem->SetHeight(nullptr, c.height);
        stem->UpdateSlursPosition(nullptr);
        EXPECT_EQ(slur->IsSmile(), c.smile) << c.height;
        const int end =
            c.smile ? (stem->GetDownEnd(true) | 0x08000000) - 512 : (stem->GetUpEnd(true) | 0x08000000) + 512;
        EXPECT_EQ(slur->GetYPosition(true), end) << c.height;
    }

    // Both sides let go; a stem without slurs changes nothing.
    stem->DeassociateSlur(slur);
    EXPECT_EQ(stem->GetSlur(0), nullptr);
    EXPECT_EQ(slur->GetFirstStem(), bar0[1]);
    const int y = slur->GetYPosition(true);
    stem->UpdateSlursPosition(nullptr);
    EXPECT_EQ(slur->GetYPosition(true), y);
}

TEST_F(SlurScoreTest, PiecesComputeTheWholeCurveAndHandlesKeepControlsOffTheEnds) {
    CSlurChunkData* slur = MakeSlur(m0, 10, m1, 30000);
    ASSERT_NE(slur, nullptr);
    ASSERT_EQ(slur->GetPieces().size(), 2u);
    auto* first = static_cast<CSlurChunk*>(slur->GetPieces().front());
    auto* last = static_cast<CSlurChunk*>(slur->GetPieces().back());
    first->SetLengths(0, 5000);
    last->SetLengths(8000, 0);
    slur->SetPointDirect(0, CPoint(0, 0x08800A00));
    slur->SetPointDirect(1, CPoint(600, 375));
    slur->SetPointDirect(2, CPoint(700, 300));
    slur->SetPointDirect(3, CPoint(13000, 0x08800C00));

    CStaffRect* rect = rects.GetAt(rects.Take());
    rect->Set(first, 1000, 0, 9000, 0, 1000);
    CPoint out[4];
    first->CalculateControllPoints(out, rect, false);
    EXPECT_EQ(out[0], CPoint(1000, 0x08800A00));
    EXPECT_EQ(out[1], CPoint(1600, 0x08800A00 + 375));
    EXPECT_EQ(out[2], CPoint(14000 - 700, 0x08800C00 + 300));
    EXPECT_EQ(out[3], CPoint(14000, 0x08800C00));
    // The second piece sees the same curve from its own place.
    rect->Set(last, 500, 0, 5500, 0, 500);
    last->CalculateControllPoints(out, rect, false);
    EXPECT_EQ(out[0], CPoint(500 - 8000, 0x08800A00));
    EXPECT_EQ(out[3], CPoint(5500, 0x08800C00));
    // Adjusted: control points that cross meet in the middle and stay between the ends.
    slur->SetPointDirect(1, CPoint(20000, 375));
    last->CalculateControllPoints(out, rect, true);
    EXPECT_EQ(out[1].x, out[2].x);
    EXPECT_LE(out[1].x, out[3].x);
    EXPECT_GE(out[1].x, out[0].x);

    EXPECT_EQ(first->GetMainCommand(nullptr), 16436);
    EXPECT_EQ(first->GetImportantID(), slur->GetID());
    struct Realizable {
        unsigned flags;
        int command;
        int extra;
        bool expected;
    };
    const Realizable realizable[] = {{0, 0, 1, true},         {0x40, 0, 0, true},    {0x40, 16436, 0, true},
                                     {0x40, 16437, 0, false}, {0x100, 7, 0, true},   {0x400, 7, 0, true},
                                     {0x100000, 7, 0, true},  {0x10010, 0, 0, true}, {0x10010, 5, 0, false},
                                     {0x10, 0, 0, false},     {0, 0, 2, false}};
    for (const Realizable& r : realizable)
        EXPECT_EQ(first->IsOperationRealizable(nullptr, r.flags, r.command, r.extra), r.expected)
            << std::hex << r.flags << " " << std::dec << r.command << " " << r.extra;
    last->Select();
    EXPECT_TRUE(slur->IsSelected());
    EXPECT_TRUE(first->IsSelected());

    // Handles: the first piece has the left end and the first control point, the last piece the other two.
    std::list<int> indexes;
    rect->Set(first, 1000, 0, 9000, 0, 1000);
    first->CreateEditShapePoints(&handles, indexes, rect);
    rect->Set(last, 500, 0, 5500, 0, 500);
    last->CreateEditShapePoints(&handles, indexes, rect);
    ASSERT_EQ(indexes.size(), 4u);
    std::vector<CEditShapePoint*> h;
    for (int index : indexes)
        h.push_back(handles.GetAt(index));
    EXPECT_EQ(h[0]->GetPointNumber(), 0);
    EXPECT_EQ(h[1]->GetPointNumber(), 1);
    EXPECT_EQ(h[1]->GetPair(), h[0]);
    EXPECT_EQ(h[3]->GetPointNumber(), 3);
    EXPECT_EQ(h[3]->GetX(), 5500);
    EXPECT_EQ(h[2]->GetX(), 5500 - 700);
    EXPECT_EQ(static_cast<int>(h[0]->GetMoveType()), CSlurChunk::kHandleMoveType);
    EXPECT_TRUE(h[0]->GetFlags() & CEditShapePoint::kLineCoordinates);

    // Dragging a control handle to the height of its end keeps it one staff position away, below.
    EXPECT_TRUE(first->RealizeMoveTo(h[1], h[1]->GetX() + 50, 0x08800A00, nullptr));
    EXPECT_EQ(slur->GetPoint(1), CPoint(20050, -256));
    EXPECT_TRUE(last->RealizeMoveTo(h[2], h[2]->GetX() + 900, 0x08800C00 + 100, nullptr));
    EXPECT_EQ(slur->GetPoint(2), CPoint(0, 256)) << "dx never below 0; a small rise becomes one position";
}

TEST_F(SlurScoreTest, CreationSettingsAndDeletionAreUndoSteps) {
    unsigned id = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CSlurChunkData* made = CSlurChunkData::Create(&op, m0, 10, m1, 20000);
        id = made ? made->GetID() : 0;
    }));
    auto current = [&] { return dynamic_cast<CSlurChunkData*>(staff->FindLongChunkByID(id)); };
    ASSERT_NE(current(), nullptr);
    // The layout builds the pieces and gathers the stems after each edit (the right anchor follows the last).
    staff->CheckLongSymbols();
    struct Edit {
        const char* name;
        std::function<void(CScoreOperator&)> apply;
    };
    const Edit edits[] = {
        {"a point", [&](CScoreOperator& op) { current()->ChangePoint(&op, 1, CPoint(900, -600)); }},
        {"direction", [&](CScoreOperator& op) { current()->SetDirection(&op, true); }},
        {"end height", [&](CScoreOperator& op) { current()->SetYPosition(&op, false, 0x08801200); }},
        {"shape", [&](CScoreOperator& op) { current()->OptimizeShape(&op); }},
        {"voice", [&](CScoreOperator& op) { current()->ChangeVoice(&op, 1); }},
    };
    for (const Edit& e : edits)
        EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, e.apply)) << e.name;

    // The properties command is a step of its own.
    const int steps = doc.m_undo.GetUndoStackLength();
    current()->ChangeExtendDurationValue(&doc.m_operator, 40, false);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(current()->GetExtendByte(), 40 | 0x80);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(current()->GetExtendByte(), CSlurChunkData::kDefaultExtend);
    ASSERT_TRUE(doc.m_undo.Redo());

    // Deleting and undoing gives back the points, the anchors, the settings and the ids. The user deletes a
    // piece, which the layout builds after each edit.
    staff->CheckLongSymbols();
    CSlurChunkData* slur = current();
    ASSERT_FALSE(slur->GetPieces().empty());
    slur->SetHiddenDirect(true);
    const CPoint points[] = {slur->GetPoint(0), slur->GetPoint(1), slur->GetPoint(2), slur->GetPoint(3)};
    const unsigned leftID = slur->GetLeftEnd()->GetID();
    const unsigned rightID = slur->GetRightEnd()->GetID();
    const int rightPos = slur->GetRightEnd()->GetLogicalPos();
    // A slur brought back by undo gets its pieces from the layout pass that follows every step in the program.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { EXPECT_TRUE(current()->GetPieces().front()->Remove(&op, nullptr)); }, {},
        [&] { staff->CheckLongSymbols(); }));
    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_NE(current(), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(current()->GetPoint(i), points[i]) << i;
    EXPECT_EQ(current()->GetLeftEnd()->GetID(), leftID);
    EXPECT_EQ(current()->GetRightEnd()->GetID(), rightID);
    EXPECT_EQ(current()->GetRightEnd()->GetLogicalPos(), rightPos);
    EXPECT_EQ(current()->GetVoice(), 1);
    EXPECT_TRUE(current()->IsHidden());
    EXPECT_EQ(current()->GetExtendByte(), 40 | 0x80);
    ASSERT_TRUE(doc.m_undo.Redo());
    EXPECT_EQ(current(), nullptr);
    ASSERT_TRUE(doc.m_undo.Undo());

    // Alone, the deletion is a step of its own name.
    EXPECT_TRUE(current()->Remove(&doc.m_operator, nullptr));
    ASSERT_NE(doc.m_undo.GetLastOperation(), nullptr);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), static_cast<unsigned>(IDS_DELETE_LEGATO));
    EXPECT_EQ(current(), nullptr);
}

} // namespace slur_chunk_test
