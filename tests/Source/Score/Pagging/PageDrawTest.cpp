// The paint pass over laid-out scores: pages, lines and rows drawn into a non-antialiased image through the
// score drawing context, and the marks checked where the layout put them: staff lines on the row's line
// positions, noteheads on their notes' staff places, rests inside their rectangles, barlines through the rows,
// the velocity lane under the staff; and what the page model asks of a view's editing context.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/PageDrawContext.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/TestResources.h"

#include <QFontDatabase>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace page_draw_test {

using namespace nv;
using namespace nvtest;

namespace {

// Zoom 4: a page of 77724 layout units is 3108 pixels wide, a line distance of a few hundred units some pixels.
constexpr double kZoom = 4.0;

// The colours of the screen as the program's defaults have them: voices and slurs in colours of their own.
constexpr COLORREF kVoice1Red = 0x0000CC;
constexpr COLORREF kSlurPurple = 0x8E00FF;
constexpr COLORREF kErrorOrange = 0x0080FF;
constexpr COLORREF kMarginGreen = 0x00CC00;

// Black symbols on a white page; the other colours of the table distinct from both. With screen colours the
// second voice, the slurs, the error marks and the margins have the colours above.
class PageColours : public IPropertiesOwner {
public:
    static constexpr unsigned kSettingViewMode = 8372;
    static constexpr unsigned kSettingShowMargins = 66;
    static constexpr unsigned kSettingPrintColours = 1539;

    explicit PageColours(bool screenColours = false) : m_previous(CGProperties::getInstance()) {
        InitializeProperties(false);
        auto colour = [&](int index, COLORREF value) {
            CreateItem_dword(CScoreDC::kColorSettings[index], false, value);
        };
        if (screenColours) {
            colour(CScoreDC::kColorVoice1, kVoice1Red);
            colour(CScoreDC::kColorSlurs, kSlurPurple);
            colour(CScoreDC::kColorError, kErrorOrange);
            colour(CScoreDC::kColorMargins, kMarginGreen);
        }
        // The first definition of an id wins: the colours named go first, the rest of the table after them.
        colour(CScoreDC::kColorDefault, 0);
        for (int voice = CScoreDC::kColorVoice0; voice <= CScoreDC::kColorVoice3; ++voice)
            colour(voice, 0);
        colour(CScoreDC::kColorPageBackground, 0xFFFFFF);
        colour(CScoreDC::kColorImagePageBackground, 0xFFFFFF);
        for (int i = 0; i < CScoreDC::kColorCount; ++i)
            colour(i, 0x202020u * static_cast<unsigned>(i % 7 + 1));
        CreateItem_int(kSettingViewMode, false, 0); // a new score reads it
        CreateItem_bool(kSettingShowMargins, false, false);
        CreateItem_bool(kSettingPrintColours, false, false);
        CGProperties::getInstance() = this;
    }
    ~PageColours() override { CGProperties::getInstance() = m_previous; }

private:
    IPropertiesOwner* m_previous;
};

// A view's editing context as the page model sees it, with every switch in the open.
class FakeContext : public CPageDrawContext {
public:
    bool IsRenderingToBitmap() const override { return false; }
    bool IsInPrintPreview() const override { return false; }
    bool Validate_Correct() override {
        ++validations;
        return true;
    }
    CENFPage* GetActivePage() const override { return activePage; }
    CENFSystem* GetActiveSystem() const override { return activeLine; }
    CENFStaff* GetActiveStaff() const override { return activeRow; }
    bool IsSystemHighlightOn() const override { return highlightLine; }
    bool IsSpacingShown() const override { return false; }
    bool IsVelocityLaneShown() const override { return velocityLane; }
    bool IsTempoLaneShown() const override { return false; }
    bool DrawStaffAsActive(const CENFStaff*) const override { return true; }
    bool IsNudgeMode() const override { return false; }
    bool IsInPropertiesMode() const override { return false; }
    void Hilight(CStaffRect* rect, bool on, bool) override { hilights.push_back({rect, on}); }

    int validations = 0;
    CENFPage* activePage = nullptr;
    CENFSystem* activeLine = nullptr;
    CENFStaff* activeRow = nullptr;
    bool highlightLine = false;
    bool velocityLane = false;
    std::vector<std::pair<CStaffRect*, bool>> hilights;
};

bool IsWhite(QRgb pixel) {
    return pixel == qRgb(255, 255, 255);
}

bool Blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!IsWhite(image.pixel(x, y)))
                return false;
    return true;
}

// Whether the image has ink within r pixels of (x, y).
bool InkNear(const QImage& image, int x, int y, int r) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int px = x + dx, py = y + dy;
            if (image.valid(px, py) && !IsWhite(image.pixel(px, py)))
                return true;
        }
    return false;
}

// A score laid out at page origin (the first page's corner at the image's corner) and painted into an image as
// large as that page, without a context (as printed) unless one is given.
class PaintedScore {
public:
    explicit PaintedScore(bool screenColours = false) : m_colours(screenColours), m_dc(&m_score.GetTextStyles()) {
        EnsureApplication();
        static const int font = QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
        (void)font;
    }

    CScore& Score() { return m_score; }
    CScoreDC& DC() { return m_dc; }
    PageColours& Settings() { return m_colours; }
    CTestScoreDocument& Doc() { return m_doc; }

    // At page origin by default; a view's mode puts the pages at their places in the view's workspace.
    void LayOut(CScore::ViewModeType mode = CScore::vmPageAtOrigin) {
        m_score.RearrangePages(nullptr);
        m_dc.SetZoom(kZoom);
        m_dc.BeginCalculations(mode);
        m_score.CalculateSelf(&m_dc);
        for (CENFPage* page : m_score.GetPages())
            page->CalculateStaffs(&m_dc);
        m_dc.FinishCalculations();
    }

    // The first page (the layout at page origin puts every page there; only the first is drawn), into an image
    // reaching to the page's far corner.
    const QImage& Paint(CPageDrawContext* context = nullptr) {
        CENFPage* page = m_score.GetPages().front();
        const CDCPageLayout* layout = m_dc.GetPageLayout(0);
        const CSize size = layout ? CSize(layout->m_rcPage.right, layout->m_rcPage.bottom) : page->GetDimensions();
        m_device = std::make_unique<CRecordingDC>(static_cast<int>(size.cx * kZoom / 100) + 8,
                                                  static_cast<int>(size.cy * kZoom / 100) + 8);
        m_dc.BeginPainting(m_device.get(), false, false);
        page->Draw(&m_dc, context, nullptr);
        m_dc.EndPainting();
        return m_device->Image();
    }

    // Device x of a layout x measured from the row's left edge.
    int RowX(CENFStaff* row, int x) {
        m_dc.SetCurrentStaff(row);
        const CDCStaffInfo* info = m_dc.GetCurrentStaffInfo();
        return static_cast<int>((x + (info ? info->m_nLeft : 0)) * kZoom / 100);
    }
    int RowY(CENFStaff* row, int pitch) {
        m_dc.SetCurrentStaff(row);
        return m_dc.GetScaledPosForPitch(pitch);
    }

    // Every rectangle of the symbol list of every row of the first page.
    void ForEachSymbol(const std::function<void(CENFStaff*, CStaffRect*)>& visit) {
        CENFPage* page = m_score.GetPages().front();
        for (int l = 0; l < page->GetNumOfSystems(); ++l)
            for (int r = 0; r < page->GetSystem(l)->GetNumOfStaffs(); ++r) {
                CENFStaff* row = page->GetSystem(l)->GetStaff(r);
                for (int index : row->GetSymbolRects())
                    visit(row, row->GetRectPool()->GetAt(index));
            }
    }

private:
    PageColours m_colours;
    CTestScoreDocument m_doc;
    CScore m_score;
    CScoreDC m_dc;
    std::unique_ptr<CRecordingDC> m_device;
};

} // namespace

TEST(PageDrawTest, AFixtureScoreDrawnToAnImageHasItsStaffLinesAtTheLaidOutPositions) {
    PaintedScore painted;
    SyncLoads sync;
    ASSERT_TRUE(LoadFromFile(painted.Score(), painted.Doc(), CString(FixturePath("enf/seed-beamed-eighths.enf"))));
    painted.LayOut();
    const QImage& image = painted.Paint();
    ASSERT_FALSE(Blank(image));

    CENFStaff* row = painted.Score().GetPages().front()->GetSystem(0)->GetStaff(0);
    const int left = painted.RowX(row, 0);
    const int right = painted.RowX(row, row->GetMeasure(0)->GetCurrentWidth());
    ASSERT_GT(right - left, 100);
    // Each of the five lines is inked along the whole bar, and the middle of each space is mostly white.
    for (int line = 0; line < 5; ++line) {
        SCOPED_TRACE(line);
        const int y = painted.RowY(row, 0x88000 + 2 * line);
        int inked = 0;
        for (int x = left; x < right; ++x)
            inked += InkNear(image, x, y, 1) ? 1 : 0;
        EXPECT_GE(inked, (right - left) * 98 / 100);
    }
    for (int space = 0; space < 4; ++space) {
        const int y = (painted.RowY(row, 0x88000 + 2 * space) + painted.RowY(row, 0x88002 + 2 * space)) / 2;
        int inked = 0;
        for (int x = left; x < right; ++x)
            inked += IsWhite(image.pixel(x, y)) ? 0 : 1;
        EXPECT_LT(inked, (right - left) / 2) << "space " << space;
    }
    // Nothing is drawn right of the page.
    const int pageRight = static_cast<int>(painted.Score().GetPages().front()->GetDimensions().cx * kZoom / 100);
    for (int y = 0; y < image.height(); ++y)
        ASSERT_TRUE(IsWhite(image.pixel(pageRight + 4, y)));
}

TEST(PageDrawTest, NoteheadsRestsAndStemsLandWhereTheirRectanglesPutThem) {
    PaintedScore painted;
    painted.Score().CreateScoreEmpty(&painted.Doc());
    BuildMusicScore(painted.Score(), 2, 4);
    painted.LayOut();
    const QImage& image = painted.Paint();
    int heads = 0, rests = 0, stems = 0;
    painted.ForEachSymbol([&](CENFStaff* row, CStaffRect* rect) {
        CChunk* chunk = rect ? rect->GetChunk() : nullptr;
        if (!chunk)
            return;
        const CRect& r = rect->GetRect();
        if (chunk->GetTag() == CNoteChunk::kTag && !(rect->GetFlags() & CNoteChunk::kAccidentalRect)) {
            // The head stands on the note's staff place inside its rectangle (a hollow head is inked at its rim
            // only, so the search spans the head's half width).
            auto* note = static_cast<CNoteChunk*>(chunk);
            const int x = painted.RowX(row, (r.left + r.right) / 2);
            const int y = painted.RowY(row, note->GetPitch());
            const int half = std::max(1, static_cast<int>((r.right - r.left) * kZoom / 100 / 2));
            EXPECT_TRUE(InkNear(image, x, y, half)) << "note at " << note->GetPitch();
            ++heads;
        } else if (chunk->GetTag() == CRestChunk::kTag && !(rect->GetFlags() & 0x600)) {
            bool ink = false;
            for (int x = painted.RowX(row, r.left); x <= painted.RowX(row, r.right) && !ink; ++x)
                for (int p = r.top >> 8; p <= (r.bottom >> 8) && !ink; ++p)
                    ink = InkNear(image, x, painted.RowY(row, p), 0);
            EXPECT_TRUE(ink) << "rest at " << static_cast<CRestChunk*>(chunk)->GetBasePitch();
            ++rests;
        } else if (chunk->GetTag() == CStemChunk::kTag && !(rect->GetFlags() & 0x600)) {
            auto* stem = static_cast<CStemChunk*>(chunk);
            if (stem->GetDuration() <= ENF_DURATION_WHOLE)
                return;
            // Half way along the stem, away from the heads, the stem line is inked at its x.
            const int x = painted.RowX(row, rect->GetAnchorX());
            const int end = stem->GetHeight() > 0 ? r.bottom : r.top;
            const int y = (painted.RowY(row, (r.top + r.bottom) / 2 >> 8) + painted.RowY(row, end >> 8)) / 2;
            EXPECT_TRUE(InkNear(image, x, y, 1)) << "stem at " << rect->GetAnchorX();
            ++stems;
        }
    });
    EXPECT_GT(heads, 8);
    EXPECT_GT(rests, 0);
    EXPECT_GT(stems, 4);
}

// A note on the first ledger line above the staff: the ledger line reaches past both sides of its head, on a page at
// the workspace's origin (printing) as on a page away from it (a view).
TEST(PageDrawTest, LedgerLinesStandUnderTheirNoteheadsWhereverThePageIs) {
    constexpr int kA5 = 0x8800A; // the first ledger line above a treble staff
    for (const CScore::ViewModeType mode : {CScore::vmPageAtOrigin, CScore::vmVertical}) {
        SCOPED_TRACE(testing::Message() << "view mode " << mode);
        PaintedScore painted;
        painted.Score().CreateScoreEmpty(&painted.Doc());
        BuildMusicScore(painted.Score(), 1, 1);
        CNoteChunk* raised = nullptr;
        for (CMeasureChunk* chunk :
             painted.Score().GetParts().front()->GetSystemManager()->GetStaffRef(0)->GetMeasureRef(0)->GetChunks()) {
            auto* event =
                chunk->GetTag() == CVerticalEventChunk::kTag ? static_cast<CVerticalEventChunk*>(chunk) : nullptr;
            CDurationChunk* stem = event ? event->GetStem(0) : nullptr;
            if (!raised && stem && stem->GetTag() == CStemChunk::kTag &&
                static_cast<CStemChunk*>(stem)->GetNotes().size() == 1)
                raised = static_cast<CStemChunk*>(stem)->GetNotes().front();
        }
        ASSERT_NE(raised, nullptr) << "the first bar has a chord of one note";
        raised->SetPitch(nullptr, kA5, true);
        painted.LayOut(mode);
        const QImage& image = painted.Paint();
        CENFStaff* row = painted.Score().GetPages().front()->GetSystem(0)->GetStaff(0);
        CStaffRect* head = nullptr;
        painted.ForEachSymbol([&](CENFStaff*, CStaffRect* rect) {
            if (rect && rect->GetChunk() == raised && !(rect->GetFlags() & CNoteChunk::kAccidentalRect))
                head = rect;
        });
        ASSERT_NE(head, nullptr);
        const int left = painted.RowX(row, head->GetRect().left);
        const int right = painted.RowX(row, head->GetRect().right);
        const int y = painted.RowY(row, kA5);
        auto inkAt = [&](int x) {
            return InkNear(image, x, y - 1, 0) || InkNear(image, x, y, 0) || InkNear(image, x, y + 1, 0);
        };
        EXPECT_TRUE(inkAt(left - 1)) << "left of the head at " << left;
        EXPECT_TRUE(inkAt(right + 1)) << "right of the head at " << right;
    }
}

TEST(PageDrawTest, BarlinesRunThroughTheRowsOfALineAtTheirRectangles) {
    PaintedScore painted;
    painted.Score().CreateScoreEmpty(&painted.Doc());
    BuildMusicScore(painted.Score(), 2, 4);
    painted.LayOut();
    const QImage& image = painted.Paint();
    CENFSystem* line = painted.Score().GetPages().front()->GetSystem(0);
    CENFStaff* last = line->GetLastStaff();
    int checked = 0;
    for (int index : last->GetBarlineRects()) {
        CStaffRect* rect = last->GetRectPool()->GetAt(index);
        auto* barline = static_cast<CBarlineChunk*>(rect->GetChunk());
        if (barline->GetType() != 1 || barline->GetSystemBefore() == line->GetLastSystem() ||
            barline->GetSystemAfter() == line->GetFirstSystem())
            continue;
        const int x = painted.RowX(last, rect->GetAnchorX());
        // In a space of every row, where only the barline can have ink.
        for (int r = 0; r < line->GetNumOfStaffs(); ++r) {
            const int y = painted.RowY(line->GetStaff(r), 0x88007);
            EXPECT_TRUE(InkNear(image, x, y, 1)) << "row " << r << " at " << x;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(PageDrawTest, TheVelocityLaneDrawsABarPerChordWithAContextThatShowsIt) {
    PaintedScore painted;
    painted.Score().CreateScoreEmpty(&painted.Doc());
    BuildMusicScore(painted.Score(), 1, 2);
    painted.LayOut();
    FakeContext context;
    const QImage& plain = painted.Paint(&context);
    CENFStaff* row = painted.Score().GetPages().front()->GetSystem(0)->GetStaff(0);
    const int base = painted.RowY(row, 0x7FF9);
    auto greenAt = [&](const QImage& image) {
        int green = 0;
        for (int x = 0; x < image.width(); ++x)
            green += image.pixel(x, base - 2) == qRgb(0, 0xAA, 0) ? 1 : 0;
        return green;
    };
    EXPECT_EQ(greenAt(plain), 0);
    EXPECT_GT(context.validations, 0);

    context.velocityLane = true;
    const QImage& lane = painted.Paint(&context);
    EXPECT_GT(greenAt(lane), 0);
    EXPECT_FALSE(row->GetVelocityRects().empty());
}

TEST(PageDrawTest, TheActiveLineIsTintedAndAMeasureHighlightsItsSymbolsThroughTheContext) {
    PaintedScore painted;
    painted.Score().CreateScoreEmpty(&painted.Doc());
    BuildMusicScore(painted.Score(), 1, 2);
    painted.LayOut();
    CENFPage* page = painted.Score().GetPages().front();
    FakeContext context;
    context.activePage = page;
    context.activeLine = page->GetSystem(0);
    context.highlightLine = true;
    const QImage& image = painted.Paint(&context);
    // Left of the row's staff lines, inside the page, the tint of the selected line.
    CENFStaff* row = page->GetSystem(0)->GetStaff(0);
    const QRgb tint = image.pixel(painted.RowX(row, 0) - 20, painted.RowY(row, 0x88003));
    EXPECT_FALSE(IsWhite(tint));

    CMeasure* measure = row->GetMeasure(0);
    measure->HighlightStaffRects(&context, true);
    int withRects = 0;
    for (CMeasureChunk* chunk : measure->GetChunks())
        withRects += chunk->GetSingleStaffRect() ? 1 : 0;
    EXPECT_GT(withRects, 0);
    ASSERT_EQ(static_cast<int>(context.hilights.size()), withRects);
    EXPECT_TRUE(context.hilights.front().second);
    measure->HighlightStaffRects(nullptr, true); // without a context nothing happens
}

namespace {

// How many pixels of the image have the hue of the colour (a COLORREF, red in the low byte): each of its strong
// channels well above each of its weak ones, so that the edges of smoothed lines and glyphs count too.
int PixelsOf(const QImage& image, COLORREF colour) {
    const int want[3] = {int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (const QRgb *line = reinterpret_cast<const QRgb*>(image.constScanLine(y)), *end = line + image.width();
             line != end; ++line) {
            const QRgb p = *line;
            const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
            bool match = true;
            for (int strong = 0; strong < 3; ++strong)
                for (int weak = 0; weak < 3; ++weak)
                    if (want[strong] >= 0x80 && want[weak] < 0x80 && got[strong] < got[weak] + 40)
                        match = false;
            n += match && !IsWhite(p) ? 1 : 0;
        }
    return n;
}

// Pixels of any colour but grey (antialiased black on white is grey).
int ColouredPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (const QRgb *line = reinterpret_cast<const QRgb*>(image.constScanLine(y)), *end = line + image.width();
             line != end; ++line) {
            const QRgb p = *line;
            n += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) ? 0 : 1;
        }
    return n;
}

// The spans seed (a slur over the first bar among its symbols) with the first bar's chords in the second voice.
void LoadSlurredTwoVoiceScore(PaintedScore& painted) {
    SyncLoads sync;
    ASSERT_TRUE(LoadFromFile(painted.Score(), painted.Doc(), CString(FixturePath("enf/seed-spans.enf"))));
    CMeasure* first = painted.Score().GetParts().front()->GetSystemManager()->GetStaffRef(0)->GetMeasureRef(0);
    ASSERT_NE(first, nullptr);
    for (CMeasureChunk* chunk : first->GetChunks())
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            if (CDurationChunk* stem = static_cast<CVerticalEventChunk*>(chunk)->GetStem(0))
                stem->SetVoice(1);
    painted.LayOut();
}

} // namespace

TEST(PageDrawTest, PrintedPagesAreBlackUnlessPrintingInColoursIsOn) {
    PaintedScore painted(true);
    LoadSlurredTwoVoiceScore(painted);
    if (HasFatalFailure())
        return;
    // Printed (no view's context): the second voice and the slur in black.
    const QImage black = painted.Paint();
    ASSERT_FALSE(Blank(black));
    EXPECT_EQ(ColouredPixels(black), 0);

    painted.Settings().SetPropertyValue_bool(PageColours::kSettingPrintColours, true);
    const QImage coloured = painted.Paint();
    EXPECT_GT(PixelsOf(coloured, kVoice1Red), 50);
    EXPECT_GT(PixelsOf(coloured, kSlurPurple), 20);
}

TEST(PageDrawTest, TheMarginFrameFollowsTheShowMarginsSwitch) {
    PaintedScore painted(true);
    painted.Score().CreateScoreEmpty(&painted.Doc());
    BuildMusicScore(painted.Score(), 1, 2);
    painted.LayOut();
    FakeContext context;
    EXPECT_EQ(PixelsOf(painted.Paint(&context), kMarginGreen), 0);
    painted.Settings().SetPropertyValue_bool(PageColours::kSettingShowMargins, true);
    EXPECT_GT(PixelsOf(painted.Paint(&context), kMarginGreen), 1000);
    painted.Settings().SetPropertyValue_bool(PageColours::kSettingShowMargins, false);
    EXPECT_EQ(PixelsOf(painted.Paint(&context), kMarginGreen), 0);
}

TEST(PageDrawTest, ErrorMarksFollowTheDocumentsSwitch) {
    PaintedScore painted(true);
    painted.Score().CreateScoreEmpty(&painted.Doc());
    BuildMusicScore(painted.Score(), 1, 2);
    painted.LayOut();
    CMeasure* first = painted.Score().GetParts().front()->GetSystemManager()->GetStaffRef(0)->GetMeasureRef(0);
    ASSERT_NE(first, nullptr);
    first->SetError(true);
    FakeContext context;
    EXPECT_GT(PixelsOf(painted.Paint(&context), kErrorOrange), 100);
    painted.Doc().SetPropertyValue_bool(8252, false);
    EXPECT_EQ(PixelsOf(painted.Paint(&context), kErrorOrange), 0);
}

} // namespace page_draw_test
