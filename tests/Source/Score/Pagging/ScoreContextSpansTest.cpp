// The editing context's pedal commands on a laid-out score: a pedal line over the rubber band, a pedal change
// on a line, and dragging a change along the row by its handle; each is one undo step that undoes to the bytes
// before it.
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>

namespace score_context_spans_test {

using namespace nv;
using nvtest::Bytes;

// One row of four bars, laid out, with a context whose operator records into the document's undo list.
struct LaidOutDocument : nvtest::CAtomTestDocument {
    LaidOutDocument() {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(m_score, 1, 4);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
    }

    // The current row of the layout: every command lays the part out again, which makes its rows anew.
    CENFStaff* Row() const {
        context->CheckLayout();
        return context->GetCurrentStaff();
    }

    // The view point (100 % zoom) at the fraction of measure i's inside width and at the pitchEx.
    CPointEx PointAt(int i, double fraction, int pitchEx) {
        CENFStaff* row = Row();
        CMeasure* m = row->GetMeasure(i);
        const int x = row->GetRect().left + row->GetMeasureOffset(m) + m->GetCurrentBeginZoneWidth() +
                      static_cast<int>(m->GetCurrentInsideWidth() * fraction);
        context->GetDC().SetCurrentStaff(row);
        return CPointEx(CPoint(x, context->GetDC().GetScaledPosForPitchEx(pitchEx)), 100);
    }
    // The logical position the context gives that point.
    int PosAt(int i, double fraction) const {
        CMeasure* m = Row()->GetMeasure(i);
        const int inside = m->GetCurrentInsideWidth();
        return static_cast<int>(static_cast<double>(static_cast<int>(inside * fraction)) / inside * 32768.0);
    }
    CStaffRect* PieceRect(int i) const {
        CENFStaff* row = Row();
        for (int index : row->GetSymbolRects()) {
            CStaffRect* rect = row->GetRectPool()->GetAt(index);
            auto* piece = rect ? dynamic_cast<CLongPedalChunk*>(rect->GetChunk()) : nullptr;
            if (piece && piece->GetParentMeasure() == row->GetMeasure(i))
                return rect;
        }
        return nullptr;
    }

    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
};

TEST(ScoreContextSpansTest, APedalLineOverTheRubberBandAndAChangeOnItAreUndoSteps) {
    LaidOutDocument doc;
    ASSERT_NE(doc.Row(), nullptr);
    ASSERT_GE(doc.Row()->GetNumOfMeasures(), 3);
    const int low = 0x087FF000;
    const int high = low + 0x900;
    CSelectionRect band;
    band.SetSelBegin(doc.PointAt(0, 0.25, high));
    band.SetSelEnd(doc.PointAt(2, 0.5, low));
    CSelection selection;
    selection.SetSelectionRect(&band);
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);

    CLongPedalChunkData* line = doc.context->InsertLongPedal(&selection, CLongPedalChunkData::kBracketCommand, false);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(doc.m_undo.GetLastOperation(), nullptr);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), IDS_INSERT_PEDAL);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(line->GetLongChunkSubType(), CLongPedalChunkData::kBracketKind);
    ASSERT_EQ(line->GetSteps().size(), 2u);
    EXPECT_EQ(line->GetBegin()->GetParentMeasure(), doc.Row()->GetMeasure(0));
    EXPECT_EQ(line->GetBegin()->GetLogicalPos(), doc.PosAt(0, 0.25));
    EXPECT_EQ(line->GetEnd()->GetParentMeasure(), doc.Row()->GetMeasure(2));
    EXPECT_EQ(line->GetEnd()->GetLogicalPos(), doc.PosAt(2, 0.5));
    // The base is the band's lower edge and the hooks reach its upper one (to a pixel's worth of pitch).
    EXPECT_NEAR(line->GetBasePitchEx(), low, 0x80);
    EXPECT_NEAR(line->GetKindValue(), high - low, 0x100);
    EXPECT_FALSE(line->IsHidden());
    EXPECT_EQ(line->GetPieces().size(), 3u) << "the row's long symbols were checked";

    // A change in the middle bar, on the line whose piece is under the pointer.
    CStaffRect* piece = doc.PieceRect(1);
    ASSERT_NE(piece, nullptr);
    const CPointEx at = doc.PointAt(1, 0.5, low);
    CLongPedalStepChunk* change = doc.context->InsertLongPedalStep(piece, at.m_pt100.x);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 2);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), IDS_INSERT_PEDAL);
    ASSERT_EQ(line->GetSteps().size(), 3u);
    EXPECT_EQ(line->GetSteps()[1], change);
    EXPECT_EQ(change->GetEventCount(), 12);

    // The change's handle, among the row's, drags it along the row into the next bar.
    CENFStaff* row = doc.Row();
    row->CalculateEditShapePoints();
    CEditShapePoint* handle = row->FindEditShapePointByKey(change->GetImportantID(), 2, 1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetStaff(), row);
    const int target = doc.PointAt(2, 0.25, low).m_pt100.x - row->GetRect().left;
    doc.m_operator.BeginOperation(IDS_EDIT_SHAPE_AND_POSITION);
    EXPECT_TRUE(change->RealizeMoveTo(handle, target, handle->GetY(), &doc.m_operator));
    doc.m_operator.FinishOperation();
    EXPECT_EQ(change->GetParentMeasure(), doc.Row()->GetMeasure(2));
    EXPECT_GT(change->GetLogicalPos(), 0);
    EXPECT_LT(change->GetLogicalPos(), line->GetEnd()->GetLogicalPos());
    EXPECT_EQ(line->GetSteps()[1], change) << "still between the two ends";

    // Undoing all three steps gives the score back as it was.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
}

TEST(ScoreContextSpansTest, NothingIsInsertedWithoutAMeasureUnderEitherEnd) {
    LaidOutDocument doc;
    ASSERT_NE(doc.Row(), nullptr);
    CSelectionRect band;
    band.SetSelBegin(doc.PointAt(0, 0.25, 0x087FF000));
    // Far beyond the row's last measure.
    band.SetSelEnd(CPointEx(CPoint(doc.Row()->GetRect().right + 5000, 10), 100));
    CSelection selection;
    selection.SetSelectionRect(&band);
    EXPECT_EQ(doc.context->InsertLongPedal(&selection, CLongPedalChunkData::kNotchedCommand, false), nullptr);
    EXPECT_EQ(doc.context->InsertLongPedal(nullptr, CLongPedalChunkData::kNotchedCommand, false), nullptr)
        << "no band at all";
    EXPECT_EQ(doc.context->InsertLongPedalStep(nullptr, 0), nullptr);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
}

} // namespace score_context_spans_test
