// What the pointer lights in the score: the symbol under it, drawn where the page shows it, and only where a click
// of the tool in force would act on it.
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/PaintSettingsScope.h"
#include "tests/support/QtApp.h"
#include "tests/support/QuietScoreView.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <memory>

namespace score_context_hover_test {

using namespace nv;

constexpr unsigned kRestQuarterTool = 16425;
constexpr QRgb kBlank = 0x00000000;

// A pane whose drawing context paints into an image of the page, as the window's context paints into the window.
class CImageScoreView : public nvtest::CQuietScoreView {
public:
    CDC* GetDrawingContext() override { return MakeDC(m_image, m_origin); }
    // A context whose image begins at the given point of the view's drawing coordinates.
    static CDC* MakeDC(QImage& image, CPoint origin) {
        auto* dc = new CDC;
        dc->Attach(new QPainter(&image));
        dc->SetViewportOrg(-origin.x, -origin.y);
        return dc;
    }
    void ReleaseDrawingContext(CDC* dc) override { delete dc; }

    QImage m_image;
    CPoint m_origin{0, 0};
};

// The view's zoom of 100 % on a screen of 96 dots an inch: a page of 8.5 in is 816 dots wide.
constexpr double kScreenZoom = 100.0 * 816 / 77724;

// Two rows of four bars of music whose quarter rests became half and whole rests (the bass row has the whole
// rests), laid out, with Hidden Symbols on and the rest tool the tool search chooses.
struct HoverDocument : nvtest::CAtomTestDocument {
    explicit HoverDocument(double zoom) {
        nvtest::EnsureApplication();
        static const int font = QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
        (void)font;
        CEMFPalettes::GetInstance()->Reset();
        CSystemManager* manager = nvtest::BuildMusicScore(m_score, 2, 4);
        for (int r = 0; r < manager->GetNumOfStaffs(); ++r)
            for (int m = 0; m < manager->GetStaffRef(r)->GetNumOfMeasures(); ++m)
                for (CMeasureChunk* chunk : manager->GetStaffRef(r)->GetMeasureRef(m)->GetChunks())
                    if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                            if (auto* rest = dynamic_cast<CRestChunk*>(event->GetStem(slot)))
                                rest->SetDurationDirect(r == 0 ? ENF_DURATION_HALF : ENF_DURATION_WHOLE);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, nullptr, &view);
        context->SetZoom(zoom);
        context->CheckLayout();
        view.m_origin = context->GetCurrentPagePos();
        const CRect page = context->GetDC().GetPageWithoutShadowRect(0);
        view.m_image = QImage(page.Width() + 8, page.Height() + 8, QImage::Format_ARGB32);
        view.m_image.fill(kBlank);
        CEMFPalettes* palettes = CEMFPalettes::GetInstance();
        palettes->ResetToInitialState();
        palettes->UpdateCommandsState(kRestQuarterTool);
        palettes->Flags(CEMFPalettes::kToolMask | CEMFPalettes::kHiddenSymbols,
                        CEMFPalettes::kInsert | CEMFPalettes::kHiddenSymbols);
    }
    ~HoverDocument() override { CEMFPalettes::GetInstance()->Reset(); }

    // The view point over the middle of the first rest of the row, and the rest's rectangle.
    CStaffRect* FirstRest(CENFStaff* row, CPoint& point) {
        for (int index : row->GetSymbolRects()) {
            CStaffRect* rect = row->GetRectPool()->GetAt(index);
            if (!rect || !rect->GetChunk() || rect->GetChunk()->GetTag() != MakeTag("rest"))
                continue;
            CScoreDC& dc = context->GetDC();
            dc.SetCurrentStaff(row);
            const CRect& r = rect->GetRect();
            point = CPoint(static_cast<int>((row->GetRect().left + (r.left + r.right) / 2) * context->GetZoom() / 100),
                           dc.GetScaledPosForPitchEx((r.top + r.bottom) / 2));
            return rect;
        }
        return nullptr;
    }

    QImage Painted() {
        QImage image(view.m_image.size(), QImage::Format_ARGB32);
        image.fill(kBlank);
        {
            std::unique_ptr<CDC> dc(CImageScoreView::MakeDC(image, view.m_origin));
            CRect clip(view.m_origin.x, view.m_origin.y, view.m_origin.x + image.width(),
                       view.m_origin.y + image.height());
            context->DrawScore(dc.get(), clip);
        }
        return image;
    }

    CImageScoreView view;
    std::unique_ptr<CScoreContext> context;
};

// The smallest rectangle around the pixels where the two images differ (or, with one image, its drawn pixels).
QRect Differences(const QImage& a, const QImage* b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (b ? a.pixel(x, y) != b->pixel(x, y) : a.pixel(x, y) != kBlank)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The highlight of a half or a whole rest was drawn a staff's indent to its left (the bass row's whole rest on its
// clef), beside the rest the page showed lit: what the pointer lights is drawn over the symbol itself.
TEST(ScoreContextHoverTest, TheRestToolLightsAHalfOrAWholeRestWhereThePageShowsIt) {
    nvtest::PaintSettingsScope settings;
    for (const int percent : {100, 200}) {
        for (const int rowIndex : {0, 1}) {
            SCOPED_TRACE(testing::Message() << percent << " %, " << (rowIndex == 0 ? "half rest" : "whole rest"));
            HoverDocument doc(kScreenZoom * percent / 100);
            CENFStaff* row = doc.context->GetCurrentSystem()->GetStaff(rowIndex);
            ASSERT_NE(row, nullptr);
            CPoint point;
            CStaffRect* rest = doc.FirstRest(row, point);
            ASSERT_NE(rest, nullptr);
            const QImage unlit = doc.Painted();

            doc.context->MouseMove(point, 0);
            ASSERT_EQ(doc.context->GetHilightedRect(), rest);
            const QRect drawn = Differences(doc.view.m_image, nullptr);
            const QImage lit = doc.Painted();
            const QRect shown = Differences(lit, &unlit);
            ASSERT_FALSE(shown.isEmpty()) << "the page shows the rest lit";
            ASSERT_FALSE(drawn.isEmpty()) << "the pointer's highlight is drawn";
            EXPECT_TRUE(shown.adjusted(-2, -2, 2, 2).contains(drawn))
                << "lit on the page at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                << shown.height() << ", drawn at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                << drawn.height();
        }
    }
}

// A pointer 3 inches below the last row of a line, or with a tool whose click leaves the symbol alone, lights
// nothing; over the symbol with a tool that acts on it, the symbol lights.
TEST(ScoreContextHoverTest, ASymbolLightsOnlyWhereAClickWouldActOnIt) {
    const struct {
        const char* name;
        int below; // view pixels below the rest's middle
        bool hiddenSymbols;
        bool lit;
    } cases[] = {
        {"over the rest, Hidden Symbols on", 0, true, true},
        {"3 in below the line, Hidden Symbols on", 300, true, false},
        {"4 in below the line, Hidden Symbols on", 400, true, false},
        {"over the rest, Hidden Symbols off", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoverDocument doc(kScreenZoom);
        CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kHiddenSymbols,
                                           c.hiddenSymbols ? CEMFPalettes::kHiddenSymbols : 0ULL);
        CENFSystem* line = doc.context->GetCurrentSystem();
        CENFStaff* row = line->GetStaff(line->GetNumOfStaffs() - 1);
        CPoint point;
        CStaffRect* rest = doc.FirstRest(row, point);
        ASSERT_NE(rest, nullptr);
        // Over the rest first, so that the row is current, then straight down.
        doc.context->MouseMove(point, 0);
        point.y += c.below;
        doc.context->MouseMove(point, 0);
        EXPECT_EQ(doc.context->GetHilightedRect() != nullptr, c.lit);
        EXPECT_EQ(rest->GetChunk()->IsHighlighted(), c.lit);
    }
}

} // namespace score_context_hover_test
