// A laid-out score's lines and rows: a selection highlighted through the editing context and back, a hit
// rectangle drawing every rectangle of its symbol, voices removed from rows by a line's table, and the chord
// diagram's single lines.
#include "Source/Score/GuitarChunkData.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/GuitarChordChunkDrawer.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstring>
#include <memory>
#include <vector>

namespace line_selection_edits_test {

using namespace nv;

// A windowless pane that counts the repaints asked of it.
class CCountingView : public nvtest::CQuietScoreView {
public:
    void InvalidateView() override { ++repaints; }
    int repaints = 0;
};

// A laid-out score of music in a document whose edits can be undone, and an editing context over it without a
// window.
struct CLaidOut {
    explicit CLaidOut(int rows, int bars) {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(doc.m_score, rows, bars);
        doc.m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&doc.m_score, nullptr, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }
    CENFSystem* Line(int i) { return doc.m_score.GetPages().front()->GetSystem(i); }

    nvtest::CAtomTestDocument doc;
    CCountingView view;
    std::unique_ptr<CScoreContext> context;
};

TEST(LineSelectionEditsTest, AHighlightedSelectionGoesBackToNormal) {
    CLaidOut f(3, 8);
    CENFSystem* line = f.Line(0);
    line->CreateRectangles(false);
    CSelection selection;
    for (int r = 0; r < line->GetNumOfStaffs(); ++r) {
        CENFStaff* row = line->GetStaff(r);
        for (int index : row->GetSymbolRects())
            selection.AddStaffRect(row->GetRectPool()->GetAt(index));
        for (CMeasure* measure : row->GetMeasures())
            selection.AddMeasure(measure);
    }
    ASSERT_GT(selection.GetStaffRects().size(), 10u);
    const auto lit = [&](bool on) {
        int rects = 0, measures = 0;
        for (const CStaffRect* rect : selection.GetStaffRects())
            rects += rect->GetChunk()->IsHighlighted() == on ? 1 : 0;
        for (const CMeasure* measure : selection.GetMeasures())
            measures += measure->IsMeasureHighlighted() == on ? 1 : 0;
        return std::make_pair(rects, measures);
    };
    const auto all = std::make_pair(static_cast<int>(selection.GetStaffRects().size()),
                                    static_cast<int>(selection.GetMeasures().size()));
    // Each pass asks the view for one repaint, which shows the new states.
    selection.Highlight(f.context.get(), true);
    EXPECT_EQ(lit(true), all);
    EXPECT_EQ(f.view.repaints, 1);
    selection.Highlight(f.context.get(), false);
    EXPECT_EQ(lit(false), all);
    EXPECT_EQ(f.view.repaints, 2);
    selection.Highlight(nullptr, true); // no context: nothing to draw with, nothing changes
    EXPECT_EQ(lit(false), all);
}

// A symbol that counts its drawings and the flags they had.
class CCountingChunk : public nvtest::CPlainChunk {
public:
    CCountingChunk() : CPlainChunk(MakeTag("test"), 9) {}
    void Draw(CScoreDC*, CStaffRect* rect, unsigned flags, bool) override { drawn.push_back({rect, flags}); }
    std::vector<std::pair<CStaffRect*, unsigned>> drawn;
};

TEST(LineSelectionEditsTest, ARectangleDrawsEveryRectangleOfItsSymbol) {
    CLaidOut f(2, 4);
    CENFStaff* top = f.Line(0)->GetStaff(0);
    CENFStaff* bottom = f.Line(0)->GetStaff(1);
    CRectManager<CStaffRect> pool;
    {
        CCountingChunk chunk;
        CStaffRect* first = pool.GetAt(pool.Take());
        first->Set(&chunk, 0, 0, 10, 10, 0);
        first->SetStaff(top);
        CStaffRect* second = pool.GetAt(pool.Take());
        second->Set(&chunk, 20, 0, 30, 10, 20);
        second->SetStaff(bottom);

        // Drawn from either rectangle, both are drawn; the one on the active row is marked active (8).
        second->DrawAll(&f.context->GetDC(), top, 0x01, false);
        ASSERT_EQ(chunk.drawn.size(), 2u);
        EXPECT_EQ(chunk.drawn[0], std::make_pair(first, 0x09u));
        EXPECT_EQ(chunk.drawn[1], std::make_pair(second, 0x01u));
        // The rows do not list these rectangles of another pool: the links go before the rectangles are freed.
        for (CStaffRect* rect : {first, second}) {
            rect->SetStaff(nullptr);
            rect->Free();
        }
    }
    // A rectangle without a symbol draws nothing and does not fail.
    CStaffRect* empty = pool.GetAt(pool.Take());
    empty->DrawAll(&f.context->GetDC(), nullptr, 0, false);
}

// Whether the measures of the row for staff s, in the line's bars, hold voice v.
bool LineHolds(CENFSystem* line, int s, int v) {
    CENFStaff* row = line->GetStaff(s);
    return row->ContainsVoice(v);
}

TEST(LineSelectionEditsTest, ALineRemovesTheVoicesItsTableClears) {
    CLaidOut f(3, 16);
    ASSERT_GE(f.doc.m_score.GetPages().front()->GetNumOfSystems(), 2);
    CENFSystem* line = f.Line(0);
    CENFSystem* next = f.Line(1);
    int usage[CENFSystem::kVoiceUsageStaves][CENFSystem::kVoiceUsageVoices];
    line->GetVoiceUsage(usage);
    ASSERT_EQ(usage[0][0], 1);
    ASSERT_EQ(usage[1][0], 1);
    ASSERT_EQ(usage[2][0], 1);

    // Keep everything but voice 0 of the second row: only that row loses it, in this line only; one undo step.
    int keep[CENFSystem::kVoiceUsageStaves][CENFSystem::kVoiceUsageVoices];
    std::memcpy(keep, usage, sizeof keep);
    for (auto& staff : keep)
        for (int& voice : staff)
            voice = 1;
    keep[1][0] = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(f.doc, [&](CScoreOperator& op) { line->RemoveVoice(&op, keep, false); }));
    f.doc.m_score.RearrangePages(nullptr);
    line = f.Line(0);
    next = f.Line(1);
    EXPECT_TRUE(LineHolds(line, 0, 0));
    EXPECT_FALSE(LineHolds(line, 1, 0));
    EXPECT_TRUE(LineHolds(line, 2, 0));
    EXPECT_TRUE(LineHolds(next, 1, 0));

    // For the whole part: from the line's first bar to the end of the part.
    keep[1][0] = 1;
    keep[2][0] = 0;
    f.doc.m_operator.BeginOperation(1);
    line->RemoveVoice(&f.doc.m_operator, keep, true);
    f.doc.m_operator.FinishOperation();
    f.doc.m_score.RearrangePages(nullptr);
    EXPECT_FALSE(LineHolds(f.Line(0), 2, 0));
    EXPECT_FALSE(LineHolds(f.Line(1), 2, 0));
    EXPECT_TRUE(LineHolds(f.Line(1), 1, 0));
}

TEST(LineSelectionEditsTest, ChordDiagramLinesAreLinesOrFilledBars) {
    nvtest::EnsureApplication();
    nvtest::CRecordingDC device(400, 300);
    CGuitarChunkData data;
    LOGFONTA font;
    std::memset(&font, 0, sizeof(font));
    font.lfHeight = -13;
    std::strcpy(font.lfFaceName, "Arial");
    CGuitarChordChunkDrawer drawer(&data, "C", font, 0);
    CRect rect(1, 2, 3, 4);
    EXPECT_EQ(drawer.E_GetGlyphRect(65, rect), 0);
    EXPECT_EQ(rect, CRect(1, 2, 3, 4));
    // Before any drawing there is no context to draw on.
    drawer.DrawVertLine(50, 10, 60, 1);
    EXPECT_EQ(device.Image().pixelColor(50, 30), QColor(Qt::white));

    // The name alone, far away, gives the drawer its context and its grid colour (blue).
    const unsigned blue = 0xFF0000;
    drawer.Draw(&device, nullptr, 380, 290, 100, 100.0, nullptr, nullptr, blue, blue, 0, 2);
    const auto inked = [&](int x, int y) { return device.Image().pixelColor(x, y) != QColor(Qt::white); };
    drawer.DrawVertLine(50, 10, 60, 1);
    drawer.DrawVertLine(100, 10, 60, 6);
    drawer.DrawHorzLine(150, 100, 250, 0);
    drawer.DrawHorzLine(150, 150, 250, -6);
    struct Case {
        const char* name;
        int x, y;
        bool ink;
    };
    const Case cases[] = {
        {"thin vertical line", 50, 30, true},
        {"beside it", 52, 30, false},
        {"wide vertical bar, inside", 103, 30, true},
        {"wide vertical bar, its far side", 105, 30, true},
        {"beyond the bar", 108, 30, false},
        {"thin horizontal line", 200, 100, true},
        {"below it", 200, 102, false},
        {"bar upwards, inside", 200, 147, true},
        {"beyond the bar", 200, 142, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inked(c.x, c.y), c.ink) << c.name;
}

} // namespace line_selection_edits_test
