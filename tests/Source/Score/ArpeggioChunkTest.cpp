// Arpeggios: the 'arpg' record, chains across staves (links both ways, the duration property along the chain,
// removal of the whole chain in one step), the drag of either end, and the hit rectangle left of the event.
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Operations/ArpeggioAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <vector>

namespace arpeggio_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U32;
using nvtest::U8;

TEST(ArpeggioChunkTest, RecordAndLoadTimeIds) {
    CArpeggioChunk arpeggio(0x31, atDownward);
    EXPECT_EQ(arpeggio.GetTopPitch(), CArpeggioChunk::kDefaultTopPitch);
    EXPECT_EQ(arpeggio.GetBottomPitch(), 0);
    EXPECT_EQ(arpeggio.GetDurationProperty(), CArpeggioChunk::kDefaultDuration);
    arpeggio.SetPitchesDirect(0x88008, -2);
    arpeggio.SetDurationPropertyDirect(12);
    const Bytes record = nvtest::Record(CArpeggioChunk::kTag, 0x31,
                                        Concat({U32(0), U32(0), U32(0), U8(1), U32(0x88008), U32(0xFFFFFFFE), U8(12)}));
    EXPECT_EQ(nvtest::SavedChunk(arpeggio), record);

    CArpeggioChunk loaded(0x31);
    const Bytes linked =
        nvtest::Record(CArpeggioChunk::kTag, 0x31,
                       Concat({U32(0x10), U32(0x20), U32(0x30), U8(1), U32(0x88008), U32(0xFFFFFFFE), U8(12)}));
    nvtest::ExpectChunkRecordLoads(loaded, 586, linked);
    EXPECT_EQ(loaded.GetType(), atDownward);
    EXPECT_EQ(loaded.GetTopPitch(), 0x88008);
    EXPECT_EQ(loaded.GetBottomPitch(), -2);
    EXPECT_EQ(loaded.GetDurationProperty(), 12);
    EXPECT_EQ(loaded.GetLoadIDLists().IdAt(0, 0), 0x10u);
    EXPECT_EQ(loaded.GetLoadIDLists().IdAt(2, 0), 0x20u);
    EXPECT_EQ(loaded.GetLoadIDLists().IdAt(2, 1), 0x30u);

    CArpeggioChunk cut(1);
    nvtest::ExpectChunkRecordLoads(cut, 586, nvtest::Record(CArpeggioChunk::kTag, 1, Concat({U32(0), U32(0)})), true);
}

// Three rows, one bar; each row's measure has a chord with an arpeggio.
struct ChainDocument : nvtest::CAtomTestDocument {
    ChainDocument() {
        CPart* part = AddPart(3, 1);
        m_operator.BeginOperation(IDS_PASTE);
        for (int row = 0; row < 3; ++row) {
            CMeasure* measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(static_cast<unsigned>(row));
            CVerticalEventChunk* event = CVerticalEventChunk::Create(&m_operator, measure, 0);
            auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&m_operator, event, 0, ENF_DURATION_QUARTER));
            CNoteChunk::Create(&m_operator, stem, 0x88000 + row);
            CNoteChunk::Create(&m_operator, stem, 0x88006 + row);
            arpeggios.push_back(CArpeggioChunk::InsertArpeggio(&m_operator, event, atNormal));
        }
        m_operator.FinishOperation();
    }
    std::vector<CArpeggioChunk*> arpeggios;
};

TEST(ArpeggioChunkTest, ChainMovesAskTheirSideAndCarryTheEvents) {
    ChainDocument doc;
    CArpeggioChunk* top = doc.arpeggios[0];
    CArpeggioChunk* middle = doc.arpeggios[1];
    CArpeggioChunk* bottom = doc.arpeggios[2];
    top->ConnectDownTo(nullptr, middle);
    middle->ConnectDownTo(nullptr, bottom);
    // A chord later in the top row keeps the top event from going past it.
    CMeasure* topMeasure = top->GetVerticalEvent()->GetParentMeasure();
    doc.m_operator.BeginOperation(IDS_PASTE);
    CVerticalEventChunk* blocker = CVerticalEventChunk::Create(&doc.m_operator, topMeasure, 12000);
    auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&doc.m_operator, blocker, 0, ENF_DURATION_QUARTER));
    CNoteChunk::Create(&doc.m_operator, stem, 0x88000);
    doc.m_operator.FinishOperation();
    const int steps = doc.m_undo.GetUndoStackLength();

    const int far = 16000;
    EXPECT_FALSE(top->CanBeMovedTo(far, false, false));
    EXPECT_TRUE(bottom->CanBeMovedTo(far, false, true));
    EXPECT_FALSE(bottom->CanBeMovedTo(far, true, false)) << "upward the chain reaches the top row";
    EXPECT_FALSE(middle->CanBeMovedTo(far, true, true));
    EXPECT_TRUE(top->CanBeMovedTo(far, true, true)) << "with both sides only the chain is asked";
    EXPECT_TRUE(middle->CanBeMovedTo(far, false, true));
    int corrected = -1;
    EXPECT_FALSE(middle->GetVerticalEvent()->CanBeMovedTo(far, &corrected));
    EXPECT_EQ(corrected, 0) << "the chain refuses: the event stays where it is";
    for (CArpeggioChunk* arpeggio : doc.arpeggios)
        EXPECT_EQ(arpeggio->GetVerticalEvent()->GetLogicalPos(), 0);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps);

    // Moving one event of the chain takes every event of it along, as one undoable step.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { EXPECT_TRUE(middle->GetVerticalEvent()->MoveTo(&op, 4000)); }));
    for (CArpeggioChunk* arpeggio : doc.arpeggios)
        EXPECT_EQ(arpeggio->GetVerticalEvent()->GetLogicalPos(), 4000);
    EXPECT_EQ(blocker->GetLogicalPos(), 12000);
}

TEST(ArpeggioChunkTest, ChainsLinkBothWaysAndShareTheirDuration) {
    ChainDocument doc;
    CArpeggioChunk* top = doc.arpeggios[0];
    CArpeggioChunk* middle = doc.arpeggios[1];
    CArpeggioChunk* bottom = doc.arpeggios[2];
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { top->ConnectDownTo(&op, middle); }));
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { middle->ConnectDownTo(&op, bottom); }));
    EXPECT_EQ(middle->GetUpper(), top);
    EXPECT_EQ(bottom->GetUpper(), middle);
    EXPECT_EQ(bottom->GetTopArpeggio(), top);
    EXPECT_EQ(top->GetBottomArpeggio(), bottom);

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { middle->SetDurationProperty(&op, 50); }));
    for (CArpeggioChunk* a : doc.arpeggios)
        EXPECT_EQ(a->GetDurationProperty(), 50);

    // A chain is open towards its links: the top note is the highest of the top staff, the bottom note the
    // lowest of the bottom one.
    ASSERT_NE(middle->GetTopNote(), nullptr);
    EXPECT_EQ(middle->GetTopNote()->GetPitch(), 0x88006);
    EXPECT_EQ(middle->GetBottomNote()->GetPitch(), 0x88002);

    // Selecting one selects the chain.
    middle->Select();
    EXPECT_TRUE(top->IsSelected() && bottom->IsSelected());
    middle->Unselect();
    EXPECT_FALSE(top->IsSelected() || bottom->IsSelected());

    // A disconnect of arpeggios that are not linked does nothing.
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.m_operator.BeginOperation(IDS_PASTE);
    top->DisconnectFrom(&doc.m_operator, bottom);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps);

    // Removing the middle one removes the chain; undo gives all three back, linked.
    EXPECT_TRUE(
        nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(middle->Remove(&op, nullptr)); }));
    CSystem* bar = doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(0);
    auto eventOf = [&](int row) {
        return static_cast<CVerticalEventChunk*>(
            bar->GetMeasureRef(static_cast<unsigned>(row))->GetFirstChunk(CVerticalEventChunk::kTag));
    };
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(eventOf(row)->GetArpeggio(), nullptr) << row;
    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_NE(eventOf(1)->GetArpeggio(), nullptr);
    EXPECT_EQ(eventOf(1)->GetArpeggio()->GetUpper(), eventOf(0)->GetArpeggio());
    EXPECT_EQ(eventOf(1)->GetArpeggio()->GetLower(), eventOf(2)->GetArpeggio());
    EXPECT_EQ(eventOf(2)->GetArpeggio()->GetDurationProperty(), 50);
}

TEST(ArpeggioChunkTest, DraggingAnEndPushesTheOtherAlong) {
    // The handles' pool outlives the arpeggios, which give their handles back when they go.
    CRectManager<CEditShapePoint> handles(4);
    ChainDocument doc;
    CArpeggioChunk* arpeggio = doc.arpeggios[0];
    arpeggio->SetPitchesDirect(0x88006, 0x88000);
    CStaffRect rect;
    rect.Set(nullptr, 100, 0, 200, 10, 100);
    std::list<int> indexes;
    arpeggio->CreateEditShapePoints(&handles, indexes, &rect);
    ASSERT_EQ(indexes.size(), 2u);
    CEditShapePoint* topHandle = handles.GetAt(indexes.front());
    CEditShapePoint* bottomHandle = handles.GetAt(indexes.back());
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { EXPECT_TRUE(arpeggio->RealizeMoveTo(bottomHandle, 0, 0x88009 * 256, &op)); }));
    EXPECT_EQ(arpeggio->GetBottomPitch(), 0x88009);
    EXPECT_EQ(arpeggio->GetTopPitch(), 0x88009);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { EXPECT_TRUE(arpeggio->RealizeMoveTo(topHandle, 0, 0x88001 * 256, &op)); }));
    EXPECT_EQ(arpeggio->GetTopPitch(), 0x88001);
    EXPECT_EQ(arpeggio->GetBottomPitch(), 0x88001);

    // Linked ends have no handle.
    arpeggio->ConnectDownTo(nullptr, doc.arpeggios[1]);
    std::list<int> linked;
    arpeggio->CreateEditShapePoints(&handles, linked, &rect);
    EXPECT_EQ(linked.size(), 1u);
}

TEST(ArpeggioChunkTest, RectangleStandsLeftOfTheEvent) {
    ChainDocument doc;
    CArpeggioChunk* arpeggio = doc.arpeggios[0];
    arpeggio->SetPitchesDirect(0x88006, 0x88000);
    CRectManager<CStaffRect> pool(4);
    std::list<int> indexes;
    arpeggio->CalculateChunkRectangles(&pool, 1000, 80, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    const CRect& r = pool.GetAt(indexes.front())->GetRect();
    const int offset = 90 * arpeggio->GetLeftOffsetFromVe(true, true) / 4;
    EXPECT_EQ(r.right, 1000 - offset);
    EXPECT_EQ(r.left, 1000 - 90 - offset);
    EXPECT_EQ(r.top, 0x88000 * 256 - 256);
    EXPECT_EQ(r.bottom, 0x88006 * 256 + 256);
    arpeggio->RemoveAllRects();
}

// The sign spans the notes it covers, whatever its stored ends hold: unset (a new arpeggio and many loaded ones),
// beyond any staff, or negative. Only a stored end between the notes shortens it. Without notes it spans the
// staff's lines.
TEST(ArpeggioChunkTest, TheRectangleSpansTheCoveredNotesAndNeverLeavesTheStaffs) {
    ChainDocument doc;
    CArpeggioChunk* arpeggio = doc.arpeggios[0]; // its chord: 0x88000 and 0x88006
    const struct {
        int top, bottom;
        int wantTop, wantBottom;
    } cases[] = {
        {CArpeggioChunk::kDefaultTopPitch, 0, 0x88006, 0x88000},
        {0x7FFFFFFF, static_cast<int>(0x80000000), 0x88006, 0x88000},
        {0x2FFFFF, 0x10000, 0x88006, 0x88000},
        {0x88003, 0, 0x88000, 0x88000},
        {CArpeggioChunk::kDefaultTopPitch, 0x88003, 0x88006, 0x88006},
        {0x88003, 0x88003, 0x88008, 0x88000}, // between the notes: none covered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.top << " " << c.bottom);
        arpeggio->SetPitchesDirect(c.top, c.bottom);
        CRectManager<CStaffRect> pool(4);
        std::list<int> indexes;
        arpeggio->CalculateChunkRectangles(&pool, 1000, 80, indexes, 0);
        ASSERT_EQ(indexes.size(), 1u);
        const CRect& r = pool.GetAt(indexes.front())->GetRect();
        EXPECT_EQ(r.top, c.wantBottom * 256 - 256);
        EXPECT_EQ(r.bottom, c.wantTop * 256 + 256);
        // Both ends on the own staff: the bits that name another staff stay clear.
        EXPECT_EQ(r.top & 0x30000000, 0);
        EXPECT_EQ(r.bottom & 0x30000000, 0);
        arpeggio->RemoveAllRects();
    }
}

} // namespace arpeggio_chunk_test
