// Where slurs, trills, ties and glissandi draw: pieces of real symbols painted through the score drawing context onto
// the non-antialiased image of a recording device, one five-line staff of line distance 20 pixels (2000 layout units,
// 100 layout units to the pixel) whose top line is image row 100. Also the arcs a tie draws when it runs over a line
// break.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/OssiaChunk.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Score.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/StaffCanvas.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace span_draw_test {

using namespace nv;

// The inked rows of column x.
std::vector<int> InkRowsAt(const QImage& image, int x) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != qRgb(255, 255, 255))
            rows.push_back(y);
    return rows;
}

// Whether the image has ink in the box of columns [x1, x2) and rows [y1, y2).
bool InkIn(const QImage& image, int x1, int x2, int y1, int y2) {
    for (int y = std::max(0, y1); y < std::min(image.height(), y2); ++y)
        for (int x = std::max(0, x1); x < std::min(image.width(), x2); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// Black on a white page, over a score of one row of three bars.
class SpanCanvas : public nvtest::CStaffCanvasTest {
protected:
    SpanCanvas() {
        manager = nvtest::BuildMusicScore(doc.m_score, 1, 3);
        staff = manager->GetStaffRef(0);
    }

    CMeasure* Measure(int bar) { return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }
    // Image row of a pitchEx on the own staff.
    static int Y(int pitchEx) { return kTop + (0x8008 - ((pitchEx >> 8) & 0xFFFF)) * kD / 2; }
    const QImage& Image() const { return m_device.Image(); }
    CStaffRect* RectFor(CChunk* piece, int left, int right) {
        CStaffRect* rect = m_rects.GetAt(m_rects.Take());
        rect->Set(piece, left, 0, right, 0, left);
        return rect;
    }

    CRectManager<CStaffRect> m_rects;
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
    CStaff* staff = nullptr;
};

TEST_F(SpanCanvas, ASlurDrawsItsCurveInsideItsPieceOnTheSideItOpensTo) {
    CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
    CSlurChunkData* slur = CSlurChunkData::Create(&op, Measure(0), 10, Measure(0), 30000);
    ASSERT_NE(slur, nullptr);
    slur->CheckMeasures();
    ASSERT_EQ(slur->GetPieces().size(), 1u);
    CLongChunk* piece = slur->GetPieces().front();
    slur->SetPointDirect(1, CPoint(10000, 375));
    slur->SetPointDirect(2, CPoint(10000, 375));
    CStaffRect* rect = RectFor(piece, 10000, 60000);
    piece->Draw(&m_dc, rect, 0, false);
    const int end = Y(CSlurChunkData::kNewEndHeight);
    // A frown: ink above the ends' height in the middle, nothing outside the piece.
    const std::vector<int> middle = InkRowsAt(Image(), 350);
    ASSERT_FALSE(middle.empty());
    EXPECT_LT(middle.back(), end);
    EXPECT_TRUE(InkRowsAt(Image(), 50).empty());
    EXPECT_TRUE(InkRowsAt(Image(), 650).empty());

    m_device.GetPainter()->fillRect(m_device.Image().rect(), Qt::white);
    slur->SetDirection(nullptr, false);
    piece->Draw(&m_dc, rect, 0, false);
    const std::vector<int> smile = InkRowsAt(Image(), 350);
    ASSERT_FALSE(smile.empty());
    EXPECT_GT(smile.front(), end) << "a smile hangs below its ends";
}

TEST_F(SpanCanvas, ATrillDrawsItsSignOnTheFirstPieceAndItsLineOnEvery) {
    CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
    CTrillChunkData* trill = CTrillChunkData::Create(&op, Measure(1), 10, Measure(2), 3000);
    ASSERT_NE(trill, nullptr);
    trill->CheckMeasures();
    ASSERT_EQ(trill->GetPieces().size(), 2u);
    trill->SetBasePitchExDirect(0x08800A00); // two steps above the top line
    const int y = Y(trill->GetBasePitchEx());
    CLongChunk* first = trill->GetPieces().front();
    CLongChunk* last = trill->GetPieces().back();
    first->SetLengths(0, 0);
    first->Draw(&m_dc, RectFor(first, 10000, 70000), 0, false);
    EXPECT_TRUE(InkIn(Image(), 100, 700, y - 30, y + 30)) << "sign and line at the trill's height";
    EXPECT_FALSE(InkIn(Image(), 0, 800, y + 60, 400)) << "nothing far below it";
    EXPECT_FALSE(InkIn(Image(), 0, 95, 0, 400)) << "nothing before the piece";

    // The last piece draws its stretch of the line alone.
    m_device.GetPainter()->fillRect(m_device.Image().rect(), Qt::white);
    last->SetLengths(60000, 0);
    last->Draw(&m_dc, RectFor(last, 0, 20000), 0, false);
    EXPECT_TRUE(InkIn(Image(), 0, 200, y - 30, y + 30));
    EXPECT_FALSE(InkIn(Image(), 260, 800, 0, 400)) << "its end offset is the only reach past the piece";
}

TEST_F(SpanCanvas, ATieOverALineBreakIsOneArcPerRow) {
    auto* tie = dynamic_cast<CTieChunkData*>(staff->GetFirstLongChunk(CTieChunkData::kTag));
    ASSERT_NE(tie, nullptr);
    tie->CheckMeasures();
    ASSERT_EQ(tie->GetPieces().size(), 2u);
    auto* first = static_cast<CTieChunk*>(tie->GetPieces().front());
    auto* second = static_cast<CTieChunk*>(tie->GetPieces().back());
    // Rectangles without a row: nothing else of the tie lies on the row of either piece, as after a line break.
    CStaffRect* r1 = RectFor(first, 50000, 70000);
    CStaffRect* r2 = RectFor(second, 0, 9000);
    const int d = r1->GetLineDistance();
    CPoint arc[4];
    first->CalculateRowArc(arc, r1);
    EXPECT_EQ(r1->GetLengthBeforeInRow(), 0);
    EXPECT_EQ(r1->GetLengthAfterInRow(), 0);
    EXPECT_EQ(arc[0].x, 50000 + static_cast<int>(tie->GetLeftIndent() * d));
    EXPECT_EQ(arc[3].x, 70000) << "it runs to the end of its row without an indent";
    EXPECT_EQ(arc[1].x - arc[0].x, 20000 / 3) << "a third of the row's span";
    second->CalculateRowArc(arc, r2);
    const int noteSize = d * 9 / 8;
    EXPECT_EQ(arc[0].x, 0 - (noteSize / 2 - second->GetParentMeasure()->GetCurrentBeginZoneWidth()))
        << "the continuation starts half a note before the begin zone ends, without indent";
    EXPECT_EQ(arc[3].x, 9000 - static_cast<int>(tie->GetRightIndent() * d));
    const int dy = arc[1].y - arc[0].y;
    EXPECT_EQ(dy, tie->IsDownwards() ? -std::abs(dy) : std::abs(dy)) << "curving the tie's way";

    // Both draw: ink inside each piece's stretch only.
    first->Draw(&m_dc, r1, 0, false);
    EXPECT_TRUE(InkIn(Image(), 500, 700, 0, 400));
    EXPECT_FALSE(InkIn(Image(), 0, 495, 0, 400));
}

TEST_F(SpanCanvas, AGlissandoDrawsAStraightLineFromNoteToNoteInsideItsPiece) {
    // Bar 0 begins with a chord whose lowest note is on the bottom line; an eighth two lines and a step up follows.
    auto* event = static_cast<CVerticalEventChunk*>(Measure(0)->GetFirstChunk(CVerticalEventChunk::kTag));
    auto* stem = event ? dynamic_cast<CStemChunk*>(event->GetStem(0)) : nullptr;
    ASSERT_NE(stem, nullptr);
    CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
    CGlissChunkData* gliss = stem->GetNotes().GetNoteOnPos(0)->InsertGlissando(&op);
    ASSERT_NE(gliss, nullptr);
    ASSERT_EQ(gliss->GetPieces().size(), 1u);
    CLongChunk* piece = gliss->GetPieces().front();
    // Each end one step below its note's height.
    const int y1 = Y(gliss->GetStartNote()->GetPitch() * 256 - 256);
    const int y2 = Y(gliss->GetEndNote()->GetPitch() * 256 - 256);
    ASSERT_GT(y1, y2 + 20) << "the line climbs";
    piece->Draw(&m_dc, RectFor(piece, 10000, 60000), 0, false);
    EXPECT_TRUE(InkIn(Image(), 100, 115, y1 - 4, y1 + 4)) << "starts at the first note's height";
    EXPECT_TRUE(InkIn(Image(), 585, 600, y2 - 4, y2 + 4)) << "ends at the second note's height";
    EXPECT_TRUE(InkIn(Image(), 345, 355, (y1 + y2) / 2 - 4, (y1 + y2) / 2 + 4)) << "straight between them";
    EXPECT_FALSE(InkIn(Image(), 0, 98, 0, 400)) << "nothing before the piece";
    EXPECT_FALSE(InkIn(Image(), 603, 800, 0, 400)) << "nothing after it";

    // A first piece of a longer line draws only its share: at the middle of the whole line, half way up.
    m_device.GetPainter()->fillRect(m_device.Image().rect(), Qt::white);
    piece->SetLengths(0, 50000);
    piece->Draw(&m_dc, RectFor(piece, 10000, 60000), 0, false);
    EXPECT_TRUE(InkIn(Image(), 585, 600, (y1 + y2) / 2 - 4, (y1 + y2) / 2 + 4));
    EXPECT_FALSE(InkIn(Image(), 603, 800, 0, 400)) << "clipped to the piece";
}

TEST_F(SpanCanvas, AnOssiaPieceLeavesTheDrawingToItsRow) {
    CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
    COssiaChunkData* span = COssiaChunkData::Create(&op, Measure(1), 0, Measure(1), 32768);
    ASSERT_NE(span, nullptr);
    span->CheckMeasures();
    ASSERT_EQ(span->GetPieces().size(), 1u);
    span->GetPieces().front()->Draw(&m_dc, RectFor(span->GetPieces().front(), 10000, 60000), 0, false);
    EXPECT_FALSE(InkIn(Image(), 0, 800, 0, 400));
}

} // namespace span_draw_test
