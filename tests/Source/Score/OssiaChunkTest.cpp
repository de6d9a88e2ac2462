// Ossia spans: the zone a span opens on its ossia row, the snapping of its anchors, its fixed height, the record,
// the measures the row shows, the row's place among the normal rows, picking, the row change, and the undo round
// trips of creation, anchor moves and deletion.
#include "Source/Score/OssiaChunk.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/SpanWalk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ossia_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U32;
using nvtest::U8;

// One normal row of three bars of music with an ossia row above it, in a document whose operator records.
class OssiaScoreTest : public ::testing::Test {
protected:
    // This constructor's operator has neither a document nor an undo history to write to, so the
    // ossia row is already there when a test starts and no undo step of a test can take it away.
    OssiaScoreTest() {
        manager = nvtest::BuildMusicScore(doc.m_score, 1, 3);
        normal = manager->GetStaffRef(0);
        // Row edits run their atoms inside a step, also when nothing is recorded.
        CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
        op.BeginOperation(0);
        ossia = normal->GetCreateTopOssia(&op, 0, normal);
        op.FinishOperation();
    }

    // Bars count from 0 and are taken from the ossia row, not from the normal row under it.
    CMeasure* Bar(int bar) const { return ossia->GetMeasureRef(bar); }
    // The cast gives null both when the id is not on the row and when it belongs to another kind
    // of long chunk. Undo tests keep the id and look the span up anew, because deleting and
    // restoring may leave another object behind the same id.
    COssiaChunkData* Find(unsigned id) const { return dynamic_cast<COssiaChunkData*>(ossia->FindLongChunkByID(id)); }
    // Creates a span outside the undo history and lays it out at once. Create alone leaves the
    // pieces unmade, and CheckMeasures builds them from the anchors, so a caller may read
    // GetPieces() straight away. A failed creation is reported here but still returned as null,
    // and the caller has to stop on it.
    COssiaChunkData* Make(int bar1, int pos1, int bar2, int pos2) {
        CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
        COssiaChunkData* span = COssiaChunkData::Create(&op, Bar(bar1), pos1, Bar(bar2), pos2);
        EXPECT_NE(span, nullptr);
        if (span)
            span->CheckMeasures();
        return span;
    }

    CRectManager<CStaffRect> rects;
    // The score in this document is what the three pointers below point into. The fixture borrows
    // them and deletes none.
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
    CStaff* normal = nullptr;
    CStaff* ossia = nullptr;
};

TEST_F(OssiaScoreTest, AnOssiaOverAWholeMeasureOpensItFromEdgeToAnchor) {
    ASSERT_NE(ossia, nullptr);
    ASSERT_EQ(ossia->GetStaffType(), stOssiaTop);
    // Position 32768 is one past 32767, the value that stands for the measure's right edge further
    // down. Here the zone ends at the anchor's own x, there at the measure's current width.
    COssiaChunkData* span = Make(1, 0, 1, 32768);
    ASSERT_NE(span, nullptr);
    EXPECT_EQ(span->GetStaff(), ossia);
    // The count is asserted, not just expected, since front() on an empty list is undefined.
    ASSERT_EQ(span->GetPieces().size(), 1u);
    CLongChunk* piece = span->GetPieces().front();
    EXPECT_EQ(piece->GetParentMeasure(), Bar(1));
    EXPECT_EQ(piece->GetBeginX(), 0) << "from the measure's left edge, begin zone included";
    EXPECT_EQ(piece->GetEndX(), spanwalk::AnchorX(span->GetRightEnd()));
    EXPECT_TRUE(span->IsUsefull());
    EXPECT_EQ(span->GetLongChunkSubType(), lcsNone);
    EXPECT_EQ(span->GetVoice(), -1);

    // Anchors inside the measures: the zone runs from anchor to anchor, across the measures between.
    COssiaChunkData* inside = Make(0, 8000, 2, 20000);
    // One piece per measure touched, left to right: bars 0, 1 and 2 give three. The left anchor at
    // 8000 is far enough from the edge not to be pulled to 0, so the first piece begins at the
    // anchor.
    ASSERT_EQ(inside->GetPieces().size(), 3u);
    EXPECT_EQ(inside->GetPieces().front()->GetBeginX(), spanwalk::AnchorX(inside->GetLeftEnd()));
    EXPECT_EQ(inside->GetPieces().back()->GetEndX(), spanwalk::AnchorX(inside->GetRightEnd()));
    // On the right edge: to the measure's right edge.
    COssiaChunkData* edge = Make(2, 0, 2, 32767);
    EXPECT_EQ(edge->GetPieces().back()->GetEndX(), Bar(2)->GetCurrentWidth());
}

TEST_F(OssiaScoreTest, TheHeightIsFixed) {
    COssiaChunkData* span = Make(0, 0, 0, 32768);
    ASSERT_NE(span, nullptr);
    // Both ways of setting a height are tried, the direct one and the one through the recording
    // operator. Neither may change the value, and the pieces must report the same constant as
    // their span.
    span->SetBasePitchExDirect(0x08801000);
    span->SetBasePitchExOp(&doc.m_operator, 0x08801000);
    EXPECT_TRUE(span->HasBasePitchEx());
    EXPECT_EQ(span->GetBasePitchEx(), COssiaChunkData::kBasePitchEx);
    EXPECT_EQ(span->GetPieces().front()->GetBasePitchEx(), COssiaChunkData::kBasePitchEx);
    std::list<int> indexes;
    // The piece adds its rectangle to the shared rects and hands back the index. The 500 is the x
    // it is placed at: this piece begins at 0, so its left side is 500 and its right side 500 plus
    // GetEndX().
    span->GetPieces().front()->CalculateChunkRectangles(&rects, 500, 512, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    const CRect r = rects.GetAt(indexes.front())->GetRect();
    EXPECT_EQ(r.left, 500);
    EXPECT_EQ(r.right, 500 + span->GetPieces().front()->GetEndX());
    // One step either side of the middle line (the rectangle keeps its top the smaller).
    EXPECT_EQ(std::min(r.top, r.bottom), COssiaChunkData::kBasePitchEx - 256);
    EXPECT_EQ(std::max(r.top, r.bottom), COssiaChunkData::kBasePitchEx + 256);
}

TEST_F(OssiaScoreTest, AnchorsSnapToTheEdgesAndStayInOrder) {
    struct Case {
        const char* what;
        int left, right;         // where the anchors are put, both in bar 1 (right -1: in bar 2 at 20000)
        int wantLeft, wantRight; // after the check
    };
    // The rows bracket both snapping limits: 1000 goes to 0 while 1638 stays, and 31500 goes to
    // 32767 while 31130 stays. Anchors that meet or cross in one measure are put in order and then
    // pushed one unit outwards: 20000 and 10000 become 10000 - 1 = 9999 and 20000 + 1 = 20001. In
    // two measures the positions are not compared, so equal numbers remain.
    const Case cases[] = {
        {"near the left edge", 1000, 20000, 0, 20000},
        {"near the right edge", 5000, 31500, 5000, 32767},
        {"just inside both limits", 1638, 31130, 1638, 31130},
        {"met in one measure", 20000, 20000, 19999, 20001},
        {"crossed in one measure", 20000, 10000, 9999, 20001},
        {"in two measures, left past right's position", 20000, -1, 20000, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COssiaChunkData* span = Make(1, 10, c.right < 0 ? 2 : 1, 30000);
        ASSERT_NE(span, nullptr);
        CScoreOperator direct(nullptr, nullptr, doc.m_score.GetIDGen());
        span->GetLeftEnd()->MoveTo(&direct, c.left);
        span->GetRightEnd()->MoveTo(&direct, c.right < 0 ? 20000 : c.right);
        // The check runs once, after both moves. Run between them, it would compare the new left
        // anchor with the old right one and could shift either.
        span->ValidateEnsPositions(&direct);
        EXPECT_EQ(span->GetLeftEnd()->GetLogicalPos(), c.wantLeft);
        EXPECT_EQ(span->GetRightEnd()->GetLogicalPos(), c.wantRight);
        // Takes the span off the row, so that each case starts without the one before.
        span->Remove(&direct, nullptr);
    }
}

TEST_F(OssiaScoreTest, TheRecordIsTheCommonPartAlone) {
    COssiaChunkData* span = Make(0, 0, 1, 32768);
    ASSERT_NE(span, nullptr);
    CENFSaver saver{CString()};
    span->Save(saver);
    // After tag and id the record holds three ids (the row, the left anchor, the right anchor) and
    // one zero byte. No position, height or piece is in it, so a loaded span has to find its
    // anchors through their ids.
    EXPECT_EQ(nvtest::SavedBytes(saver), nvtest::Record(COssiaChunkData::kTag, span->GetID(),
                                                        Concat({U32(ossia->GetID()), U32(span->GetLeftEnd()->GetID()),
                                                                U32(span->GetRightEnd()->GetID()), U8(0)})));
    const Bytes file = nvtest::FileOf(doc.m_score);
    ASSERT_FALSE(file.empty());
    nvtest::CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    // The ossia row stands above the normal one, so it is row 0 of the loaded part.
    CStaff* row = loaded.score.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    ASSERT_TRUE(row->IsOssiaStaff());
    auto* read = dynamic_cast<COssiaChunkData*>(row->GetFirstLongChunk(COssiaChunkData::kTag));
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->GetLeftEnd() && read->GetRightEnd());
    EXPECT_EQ(read->GetRightEnd()->GetLogicalPos(), 32768);
    // Pieces are not stored. The two seen here were built on loading, from anchors in bars 0 and
    // 1.
    EXPECT_EQ(read->GetPieces().size(), 2u);
    // Loading and saving again must give the same file, byte for byte.
    EXPECT_EQ(nvtest::ReadAndSave(file), file);
}

TEST_F(OssiaScoreTest, TheRowShowsTheMeasuresUnderItsSpans) {
    CScoreOperator direct(nullptr, nullptr, doc.m_score.GetIDGen());
    // ManageOssiaStaff edits the row, so it needs an open step even with an operator that records
    // nothing.
    direct.BeginOperation(0);
    EXPECT_FALSE(ossia->IsUsefull()) << "no span yet";
    // False while the row has no span to show; after the span in bar 1 is made, the same call
    // returns true and sets which bars are visible.
    EXPECT_FALSE(ossia->ManageOssiaStaff(&direct));
    ASSERT_NE(Make(1, 0, 1, 32768), nullptr);
    EXPECT_TRUE(ossia->IsUsefull());
    EXPECT_TRUE(ossia->ManageOssiaStaff(&direct));
    EXPECT_FALSE(Bar(0)->IsVisible());
    EXPECT_TRUE(Bar(1)->IsVisible());
    EXPECT_FALSE(Bar(2)->IsVisible());
    direct.FinishOperation();
}

TEST_F(OssiaScoreTest, RowsCountAmongTheNormalRowsAndOssiaRowsNameThemselves) {
    CScoreOperator direct(nullptr, nullptr, doc.m_score.GetIDGen());
    direct.BeginOperation(0);
    CStaff* below = normal->GetCreateBottomOssia(&direct, 0, normal);
    direct.FinishOperation();
    ASSERT_NE(below, nullptr);
    struct Case {
        const char* what;
        const CStaff* row;
        int number;
    };
    // The ossia row above takes up a place among the rows but not a number: the normal row still
    // answers 0, and both ossia rows answer -1.
    const Case cases[] = {{"ossia above", ossia, -1}, {"the normal row", normal, 0}, {"ossia below", below, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.row->GetNumberNoOssia(), c.number);
    }
    EXPECT_EQ(ossia->GetName(), GetMFCString(IDS_OSSIA_TOP));
    EXPECT_EQ(below->GetName(), GetMFCString(IDS_OSSIA_BOTTOM));
    EXPECT_TRUE(ossia->GetNameAbbr().IsEmpty());
}

TEST_F(OssiaScoreTest, APieceIsPickedOnlyBySelection) {
    COssiaChunkData* span = Make(0, 0, 0, 32768);
    ASSERT_NE(span, nullptr);
    CLongChunk* piece = span->GetPieces().front();
    struct Case {
        unsigned flags;
        int extra;
        bool realizable;
    };
    // The select bit decides, not an exact match of the flags, so select together with insert
    // passes. A nonzero extra value refuses even in select mode.
    const Case cases[] = {{kSelectMode, 0, true},  {kSelectMode | kInsertMode, 0, true},
                          {kSelectMode, 1, false}, {kInsertMode, 0, false},
                          {kDeleteMode, 0, false}, {kArrowMode, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(piece->IsOperationRealizable(nullptr, c.flags, 0, c.extra), c.realizable)
            << std::hex << c.flags << " extra " << c.extra;
    EXPECT_EQ(piece->GetMainCommand(nullptr), 0);
    // Selecting a piece selects the span.
    piece->Select();
    // The selection must travel from piece to span and show again on the piece.
    EXPECT_TRUE(span->IsSelected());
    EXPECT_TRUE(span->GetPieces().front()->IsSelected());
}

TEST_F(OssiaScoreTest, CreationAnchorMovesAndDeletionAreUndoSteps) {
    unsigned id = 0;
    // Rebuilds the pieces from the anchors. Undo restores the span, but its pieces can be counted
    // only after the row has been laid out again, so the round trips get this function too.
    auto layout = [&] { ossia->CheckLongSymbols(); };
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc,
        [&](CScoreOperator& op) {
            COssiaChunkData* made = COssiaChunkData::Create(&op, Bar(0), 0, Bar(1), 32768);
            id = made ? made->GetID() : 0;
        },
        {}, layout));
    // The round trip leaves the edit applied, which is why the next steps can go on from this
    // span.
    ASSERT_NE(Find(id), nullptr);
    // A drag ends with the check: the anchor moved near the edge lands on it.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc,
        [&](CScoreOperator& op) {
            Find(id)->GetRightEnd()->MoveTo(&op, 31500);
            Find(id)->ValidateEnsPositions(&op);
        },
        {}, layout));
    EXPECT_EQ(Find(id)->GetRightEnd()->GetLogicalPos(), 32767);
    // Removing one piece deletes the whole span, not just its part in that measure.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { Find(id)->GetPieces().back()->Remove(&op, nullptr); }, {}, layout));
    EXPECT_EQ(Find(id), nullptr);
    ASSERT_TRUE(doc.m_undo.Undo());
    layout();
    ASSERT_NE(Find(id), nullptr);
    // The position is 32767 and not the 32768 of the creation: a single undo takes back the
    // deletion alone and leaves the snapped move in place.
    EXPECT_EQ(Find(id)->GetRightEnd()->GetLogicalPos(), 32767);
    EXPECT_EQ(Find(id)->GetPieces().size(), 2u);
}

TEST_F(OssiaScoreTest, ASpanListedByAnotherRowIsMadeAgainOnItsAnchorsRow) {
    // As a row edit leaves it: listed by the normal row, its anchors on the ossia row, its pieces not yet made.
    CScoreOperator direct(nullptr, nullptr, doc.m_score.GetIDGen());
    // Create is called directly, without the CheckMeasures that Make adds, because the pieces must
    // still be missing when the correction runs.
    COssiaChunkData* span = COssiaChunkData::Create(&direct, Bar(1), 0, Bar(2), 32768);
    ASSERT_NE(span, nullptr);
    const unsigned id = span->GetID();
    span->InsertSelf(normal);
    // The edit looks the span up by id on the normal row, where it is listed, and
    // CorrectStaffAttachment then follows the anchors to the ossia row.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { normal->FindLongChunkByID(id)->CorrectStaffAttachment(&op); }));
    EXPECT_EQ(normal->FindLongChunkByID(id), nullptr);
    // Found by tag rather than by id, since the span is made anew and the test does not rely on it
    // keeping its id.
    auto* moved = dynamic_cast<COssiaChunkData*>(ossia->GetFirstLongChunk(COssiaChunkData::kTag));
    ASSERT_NE(moved, nullptr);
    // The new span has no pieces until its measures are checked. They must then lie in the ossia
    // row's bars, not in those of the normal row.
    moved->CheckMeasures();
    ASSERT_EQ(moved->GetPieces().size(), 2u);
    EXPECT_EQ(moved->GetPieces().front()->GetParentMeasure(), Bar(1));
    EXPECT_EQ(moved->GetPieces().back()->GetParentMeasure(), Bar(2));
}

} // namespace ossia_chunk_test
