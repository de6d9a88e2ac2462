/*
 * Paints through a device context into a QImage and reads the pixels back. The fixture gives the
 * context a painter over a white image; a test selects objects, draws, calls Finish to end
 * painting and only then looks at the image. Some tests check the painter's own state instead, its
 * transform, pen, brush, font or composition mode, and do so while the painter is still active.
 * Tests that need another lifetime, such as an off-screen context or two contexts on one painter,
 * build their own image and context.
 */
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>

namespace nv {
namespace {

// A COLORREF keeps red in its low byte, whereas QRgb keeps it in the third. That is why a fill
// with kRed is read back as 0xFF0000 and one with kBlue as 0x0000FF.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

// A context drawing into a white image, without anti-aliasing, so that pixels can be read back exactly.
class CDCTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fonts and text need the application object, so it comes before any painting.
        nvtest::EnsureApplication();
        image = QImage(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        auto* painter = new QPainter(&image);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setRenderHint(QPainter::TextAntialiasing, false);
        dc = std::make_unique<CDC>(nullptr, painter, nullptr);
    }
    // Ends painting so that the image can be read.
    void Finish() { dc->DeleteDC(); }
    // Drops the alpha byte, so that results compare with plain 0xRRGGBB values.
    QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFFu; }
    // Accepts nearly black as well: black at nine tenths over white leaves about 26 in each
    // channel, which is below 40.
    bool Dark(int x, int y) const {
        const QRgb p = image.pixel(x, y);
        return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
    }

    // Declared before dc and therefore destroyed after it, because the painter inside the context
    // must not outlive the image it paints on.
    QImage image;
    std::unique_ptr<CDC> dc;
};

// An off-screen context paints into its own bits and lets its painter go as what it is (the sanitizer's check of
// mismatched deletes caught the plain-painter delete).
TEST(CDCOffscreenTest, AnOffscreenContextPaintsIntoItsBitsAndEndsCleanly) {
    nvtest::EnsureApplication();
    CDC dc;
    dc.Mac_CreateOffscreenDC(8, 4);
    ASSERT_NE(dc.Mac_GetOffscreenBits(), nullptr);
    dc.FillSolidRect(CRect(0, 0, 8, 4), kRed);
    // Ends painting before the result is read. The bits survive this call, and the pointer is
    // fetched again after it.
    dc.DeleteDC();
    const unsigned char* bits = dc.Mac_GetOffscreenBits();
    EXPECT_EQ(bits[2], 0xFF); // premultiplied ARGB, little-endian: blue, green, red, alpha
    EXPECT_EQ(bits[0], 0x00);
    dc.Mac_CreateOffscreenDC(2, 2); // again, over a context that still has nothing attached
}

TEST_F(CDCTest, RectangleWithoutPenFillsTheInsideAndStrokesABlackOutline) {
    CBrush red(kRed);
    dc->SelectObject(&red);
    EXPECT_TRUE(dc->Rectangle(0, 0, 10, 10));
    Finish();
    EXPECT_EQ(At(5, 5), 0xFF0000u);
    // The outline takes rows and columns 0 and 9, so 8 is the last one that shows the brush.
    EXPECT_EQ(At(8, 8), 0xFF0000u);
    // The hairline is 0.9 wide, which Qt draws at nine tenths of its colour.
    for (int i = 0; i <= 9; ++i) {
        EXPECT_TRUE(Dark(i, 0)) << i;
        EXPECT_TRUE(Dark(0, i)) << i;
        EXPECT_TRUE(Dark(9, i)) << i;
        EXPECT_TRUE(Dark(i, 9)) << i;
    }
    // Right and bottom are exclusive: a rectangle to 10 ends with pixel 9, outline included.
    EXPECT_EQ(At(10, 5), 0xFFFFFFu);
    EXPECT_EQ(At(5, 10), 0xFFFFFFu);
}

TEST_F(CDCTest, InvertedRectangleDrawsTheSameButInvertedFillRectFillsNothing) {
    CBrush red(kRed);
    dc->SelectObject(&red);
    // The corners are given in the wrong order and are swapped into place, so this covers the same
    // pixels 0 to 9 as a rectangle from (0, 0) to (10, 10).
    dc->Rectangle(10, 10, 0, 0);
    // Left 60 and right 50 make a width of -10. FillRect does not swap the sides, so the pixel at
    // (55, 5) stays white.
    const CRect inverted(60, 10, 50, 0);
    dc->FillRect(&inverted, &red);
    Finish();
    EXPECT_EQ(At(5, 5), 0xFF0000u);
    EXPECT_TRUE(Dark(9, 5));
    EXPECT_EQ(At(55, 5), 0xFFFFFFu);
}

TEST_F(CDCTest, NullPenSuppressesOnlyTheRectangleOutline) {
    CBrush red(kRed);
    CPen nullPen;
    ASSERT_TRUE(nullPen.CreateStockObject(NULL_PEN));
    dc->SelectObject(&red);
    dc->SelectObject(&nullPen);
    dc->Rectangle(0, 0, 10, 10);
    Finish();
    // With no outline the brush shows from the very first pixel, but it does not reach (9, 9),
    // where the outline's corner would have been.
    EXPECT_EQ(At(0, 0), 0xFF0000u);
    EXPECT_EQ(At(9, 9), 0xFFFFFFu);
}

TEST_F(CDCTest, StyledPensStrokeTheirPatternAndANullPenNothing) {
    // The runs of ink along a line 200 pixels long, as (length, gap) pairs from its start.
    const auto runsOf = [&](int style, int y) {
        CPen pen(style, 1, kBlue);
        dc->SelectObject(&pen);
        dc->MoveTo(0, y);
        dc->LineTo(200, y);
        // The context keeps a pointer to the selected pen, so this local pen is deselected before
        // it goes out of scope. The cast picks the pen overload for a null argument.
        dc->SelectObject(static_cast<CPen*>(nullptr));
    };
    runsOf(PS_SOLID, 10);
    runsOf(PS_DASH, 20);
    runsOf(PS_DOT, 30);
    runsOf(PS_DASHDOT, 40);
    runsOf(PS_NULL, 50);
    Finish();
    // Gives the lengths of the inked runs in one row, from left to right. A run starts as 0 at the
    // step from white to ink and grows with each inked pixel, so ink, ink, white, ink gives {2,
    // 1}. Gaps are not recorded, and a blank row gives an empty list.
    const auto inked = [&](int y) {
        std::vector<int> runs;
        bool in = false;
        for (int x = 0; x < 200; ++x) {
            const bool ink = At(x, y) != 0xFFFFFFu;
            if (ink && !in)
                runs.push_back(0);
            if (ink)
                ++runs.back();
            in = ink;
        }
        return runs;
    };
    EXPECT_EQ(inked(10), std::vector<int>({200}));
    const std::vector<int> dashes = inked(20);
    // Asserted, because the entries are indexed next. Eight dashes of about 18 take 144 of the 200
    // pixels, which leaves about 8 at most for each of the seven gaps between them.
    ASSERT_GE(dashes.size(), 8u);
    EXPECT_NEAR(dashes[0], 18, 1);
    const std::vector<int> dots = inked(30);
    ASSERT_GE(dots.size(), 30u);
    EXPECT_NEAR(dots[0], 3, 1);
    const std::vector<int> dashDots = inked(40);
    ASSERT_GE(dashDots.size(), 2u);
    // The first run is the dash and the second the dot, so only their order of size is checked.
    EXPECT_GT(dashDots[0], dashDots[1]);
    EXPECT_TRUE(inked(50).empty());
}

TEST_F(CDCTest, FreshContextFillsNothingWithoutABrush) {
    const CRect rect(0, 0, 10, 10);
    dc->FillRect(&rect, nullptr);
    Finish();
    EXPECT_EQ(At(5, 5), 0xFFFFFFu);
}

TEST_F(CDCTest, LinesGoThroughPixelCentresWithTheViewportOrigin) {
    CPen blue(PS_SOLID, 1, kBlue);
    dc->SelectObject(&blue);
    dc->SetViewportOrg(100, 50);
    dc->MoveTo(0, 0);
    EXPECT_TRUE(dc->LineTo(10, 0));
    EXPECT_EQ(dc->GetCurrentPosition(), CPoint(0, 0));
    // MoveTo returns the previous position in device coordinates, with the viewport origin added:
    // 100 + 10 and 50 + 0.
    EXPECT_EQ(dc->MoveTo(0, 0), CPoint(110, 50));
    Finish();
    // The end point is painted too, which makes eleven pixels from 100 to 110. A Win32 LineTo
    // would leave out the last one.
    for (int x = 100; x <= 110; ++x)
        EXPECT_EQ(At(x, 50), 0x0000FFu) << x;
    EXPECT_EQ(At(99, 50), 0xFFFFFFu);
    EXPECT_EQ(At(111, 50), 0xFFFFFFu);
    // The rows above and below stay white: the line lies on pixel centres and does not spread over
    // two rows.
    EXPECT_EQ(At(105, 49), 0xFFFFFFu);
    EXPECT_EQ(At(105, 51), 0xFFFFFFu);
}

// The environment variable decides whether warnings are written, so it is cleared at the start,
// whatever the shell has set, and again at the end for the tests that follow.
TEST_F(CDCTest, SetROP2WarnsForEveryModeButNot) {
    ::unsetenv("NV_NOT_IMPLEMENTED");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dc->SetROP2(R2_COPYPEN), 0);
    // The whole message is compared, including the place it names, so a change to that text has to
    // be made here as well.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "NOT_IMPLEMENTED_WARN: SetROP2::Mode at Source/Mac/MacMFC/GDI/DC:621\n");
    // The warned mode leaves the painter at its normal composition.
    EXPECT_EQ(dc->GetPainter()->compositionMode(), QPainter::CompositionMode_SourceOver);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dc->SetROP2(R2_NOT), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(dc->GetPainter()->compositionMode(), QPainter::RasterOp_NotSource);

    ::setenv("NV_NOT_IMPLEMENTED", "ignore_assert", 1);
    ::testing::internal::CaptureStderr();
    // The same call warned above and is silent now, so the variable is read anew and not
    // remembered from the first warning.
    dc->SetROP2(R2_COPYPEN);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::unsetenv("NV_NOT_IMPLEMENTED");
}

TEST_F(CDCTest, PolyBezierRefusesFewerThanFourPoints) {
    // Exactly three points on the heap: reading a fourth would be caught by the address sanitizer.
    auto points = std::make_unique<POINT[]>(3);
    points[0] = {0, 0};
    points[1] = {10, 0};
    points[2] = {10, 10};
    EXPECT_FALSE(dc->PolyBezier(points.get(), 3));
    // A start, two control points and an end make one complete curve, the smallest input that is
    // accepted.
    const POINT four[] = {{0, 0}, {30, 0}, {30, 30}, {60, 30}};
    EXPECT_TRUE(dc->PolyBezier(four, 4));
}

TEST_F(CDCTest, TextOutWithNothingToMeasureDrawsNothingAndKeepsThePainterUnscaled) {
    CFont wide;
    // The width of 5 is what makes TextOut scale text horizontally, using the measured width as
    // divisor. With a width of 0 the test would miss that path.
    wide.CreateFont(12, 5, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    dc->SelectObject(&wide);
    EXPECT_TRUE(dc->TextOut(10, 10, "", 0));
    // A length of -1 draws nothing here, whereas DrawText below takes -1 as the whole string.
    EXPECT_TRUE(dc->TextOut(10, 10, "abc", -1));
    // A zero-width space measures 0: the scale falls back to 1 instead of dividing by zero.
    EXPECT_TRUE(dc->TextOut(10, 10, "\xE2\x80\x8B", 3));
    // The scaling must not stay on the painter, or it would distort whatever is drawn next.
    EXPECT_TRUE(dc->GetPainter()->transform().isIdentity());
    Finish();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(At(x, y), 0xFFFFFFu) << x << "," << y;
}

// The leftmost and rightmost columns holding ink.
std::pair<int, int> InkColumns(const QImage& image) {
    // The start values are chosen for a blank image: with no ink, right stays -1 and left stays at
    // the image width, so left > right tells that nothing was drawn.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST_F(CDCTest, TextOutCentresOnTheBaselineAndMovesTopAlignedTextDown) {
    CFont font;
    font.CreateFont(20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    dc->SelectObject(&font);
    dc->SetTextAlign(TA_CENTER | TA_BASELINE);
    dc->TextOut(100, 60, "MMMM", 4);
    Finish();
    const auto [left, right] = InkColumns(image);
    ASSERT_LT(left, right);
    // The text is centred on 100, so ink is required at least five pixels to either side. Exact
    // columns would depend on the installed font.
    EXPECT_LT(left, 95);
    EXPECT_GT(right, 105);
    // On the baseline: all ink above row 62.
    for (int y = 62; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(CDCTest, MusicFontTextLeavesItsBrushAndFontOnThePainterButNotItsPen) {
    CFont music;
    // The symbol character set marks this as a music font. The width of 7 and the orientation of
    // 450 are there to be ignored, which the transform check below confirms.
    music.CreateFont(20, 7, 0, 450, 0, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    dc->SelectObject(&music);
    dc->SetTextColor(kRed);
    // Copied before drawing, since TextOut changes the painter for the text and has to put this
    // pen back.
    const QPen before = dc->GetPainter()->pen();
    EXPECT_TRUE(dc->TextOut(50, 50, "A", 1));
    EXPECT_EQ(dc->GetPainter()->brush().color(), QColor(255, 0, 0));
    EXPECT_EQ(dc->GetPainter()->pen(), before);
    // Compared with the font's own conversion for the same image, because the point size depends
    // on the device's resolution.
    EXPECT_DOUBLE_EQ(dc->GetPainter()->font().pointSizeF(), music.ToQFont(&image).pointSizeF());
    // Width and orientation do not apply to music-font text.
    EXPECT_TRUE(dc->GetPainter()->transform().isIdentity());

    // A font made again with another size reaches the painter at the next call.
    music.CreateFont(40, 0, 0, 0, 0, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    // The font is not selected again, so the context has to convert the selected CFont at each
    // call instead of keeping an earlier result.
    dc->TextOut(50, 50, "\x41", 1);
    EXPECT_DOUBLE_EQ(dc->GetPainter()->font().pointSizeF(), music.ToQFont(&image).pointSizeF());
}

TEST_F(CDCTest, TextOutWithAnOrientationOtherThanVerticalDrawsNothing) {
    CFont font;
    // Orientation is in tenths of a degree, so 450 stands for text at 45 degrees.
    font.CreateFont(20, 0, 0, 450, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    dc->SelectObject(&font);
    EXPECT_TRUE(dc->TextOut(50, 50, "MMMM", 4));
    Finish();
    EXPECT_EQ(InkColumns(image).second, -1);
}

TEST_F(CDCTest, DrawTextWithEllipsisKeepsWhatFitsAndClipsToTheRectangle) {
    CFont font;
    font.CreateFont(14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    dc->SelectObject(&font);
    CRect rect(10, 10, 70, 40);
    EXPECT_EQ(dc->DrawText("a rather long line of text", -1, &rect, DT_END_ELLIPSIS), 0);
    Finish();
    const auto [left, right] = InkColumns(image);
    EXPECT_GE(left, 10);
    EXPECT_LT(right, 70);
    // Ink beyond 40 shows that a good part of the text was kept. Without this, a call that drew
    // very little would pass the two checks above.
    EXPECT_GT(right, 40);
}

TEST_F(CDCTest, ClipRegionLimitsDrawingUntilTheWholeAreaIsSelectedAgain) {
    CRgn region;
    region.CreateRectRgn(0, 0, 20, 20);
    dc->SelectClipRgn(&region);
    dc->FillSolidRect(0, 0, 100, 10, kRed);
    dc->SelectClipRgn(nullptr);
    dc->FillSolidRect(0, 50, 100, 10, kRed);
    CRect box;
    // With no clip region selected the answer is NULLREGION, which here means no limit and not an
    // empty area.
    EXPECT_EQ(dc->GetClipBox(&box), NULLREGION);
    Finish();
    EXPECT_EQ(At(15, 5), 0xFF0000u);
    // The fill runs to x = 100, but the region ends at 20.
    EXPECT_EQ(At(30, 5), 0xFFFFFFu);
    EXPECT_EQ(At(90, 55), 0xFF0000u);
}

TEST_F(CDCTest, GdiObjectsAreSelectedThroughThePainterHandle) {
    CPen pen(PS_SOLID, 1, 0);
    CBrush brush(kRed);
    CFont font;
    CRgn region;
    // The free function gets only the handle and has to find the context that holds this painter.
    // The pen then shows up in dc itself. Null is returned because a new context has no pen.
    EXPECT_EQ(SelectObject(dc->GetSafeHdc(), &pen), nullptr);
    EXPECT_EQ(dc->GetCurrentPen(), &pen);
    EXPECT_EQ(SelectObject(dc->GetSafeHdc(), &brush), nullptr);
    EXPECT_EQ(dc->GetCurrentBrush(), &brush);
    // Unlike the pen and the brush, a font is there from the start, so the first selection returns
    // the default font and not null.
    EXPECT_EQ(dc->SelectObject(static_cast<CGdiObject*>(&font)), &g_DefaultFont);
    EXPECT_EQ(dc->GetCurrentFont(), &font);
    EXPECT_EQ(SelectObject(dc->GetSafeHdc(), &region), nullptr);
    EXPECT_EQ(SelectObject(nullptr, &pen), nullptr);
    EXPECT_EQ(SelectObject(dc->GetSafeHdc(), nullptr), nullptr);
}

TEST_F(CDCTest, DefaultFontIsTenPixelGenevaAndCharacterWidthsHaveNoOverhang) {
    EXPECT_EQ(g_DefaultFont.GetLogFontRef().lfHeight, 10);
    EXPECT_STREQ(g_DefaultFont.GetLogFontRef().lfFaceName, "Geneva");
    ABC abc[3];
    // The range includes both ends: 'A' to 'C' fills exactly the three records.
    ASSERT_TRUE(dc->GetCharABCWidths('A', 'C', abc));
    for (const ABC& record : abc) {
        EXPECT_EQ(record.abcA, 0);
        EXPECT_EQ(record.abcC, 0);
        EXPECT_GT(record.abcB, 0u);
    }
}

TEST_F(CDCTest, SolidFillsCoverWholePixelsFromTheirFirstRowAndColumn) {
    // (x, y, cx, cy) and the pixel box [left, right) x [top, bottom) it must cover, with the viewport origin at (0, 0)
    // and at (5, 5); a negative size reaches back from x.
    struct Case {
        int x, y, cx, cy;
        CPoint origin;
        CRect pixels;
    };
    // In the second case x = 50 with a width of -3 covers columns 47 to 49. In the third the
    // origin moves (100, 40) to (105, 45), and a size of 7 ends before 112 and 52.
    const Case cases[] = {
        {0, 0, 20, 10, CPoint(0, 0), CRect(0, 0, 20, 10)},
        {50, 0, -3, 4, CPoint(0, 0), CRect(47, 0, 50, 4)},
        {100, 40, 7, 7, CPoint(5, 5), CRect(105, 45, 112, 52)},
    };
    for (const Case& c : cases) {
        // A second image: the fixture's context keeps painting the first one.
        QImage target(200, 100, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        {
            // The context takes over this painter and lives in its own block, so painting has
            // ended before the target is read.
            CDC fill(nullptr, new QPainter(&target), nullptr);
            fill.SetViewportOrg(c.origin.x, c.origin.y);
            fill.FillSolidRect(c.x, c.y, c.cx, c.cy, kRed);
        }
        // Scans the box and a border one pixel wide around it, so that a fill that spills over is
        // caught as well as one that falls short. A box at the image's edge has no border there,
        // which the check for negative coordinates skips.
        for (int y = c.pixels.top - 1; y <= c.pixels.bottom; ++y) {
            for (int x = c.pixels.left - 1; x <= c.pixels.right; ++x) {
                if (x < 0 || y < 0)
                    continue;
                const bool inside =
                    x >= c.pixels.left && x < c.pixels.right && y >= c.pixels.top && y < c.pixels.bottom;
                EXPECT_EQ(target.pixel(x, y) & 0xFFFFFFu, inside ? 0xFF0000u : 0xFFFFFFu)
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(CDCTest, ThreeDimensionalFrameFillsTwoEdgesInEachColour) {
    dc->Draw3dRect(10, 10, 20, 10, kRed, kBlue);
    Finish();
    // The top-left colour (red) lies only along the top and left edges, the bottom-right colour (blue) only along
    // the right and bottom edges; the inside stays white.
    int nRed = 0;
    int nBlue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (At(x, y) == 0xFF0000u) {
                ++nRed;
                // The rectangle covers columns 10 to 29 and rows 10 to 19. Red may take up to two
                // rows at the top and two columns at the left.
                EXPECT_TRUE((y <= 11 || x <= 11) && x < 30 && y < 20) << x << "," << y;
            } else if (At(x, y) == 0x0000FFu) {
                ++nBlue;
                // Blue may start two pixels inside the right and bottom edges, at 28 and 18, and
                // may reach two pixels past them, to 31 and 21.
                EXPECT_TRUE((y >= 18 || x >= 28) && x >= 10 && y >= 10 && x <= 31 && y <= 21) << x << "," << y;
            }
        }
    }
    EXPECT_GT(nRed, 20);
    EXPECT_GT(nBlue, 20);
    EXPECT_EQ(At(20, 15), 0xFFFFFFu);
}

TEST_F(CDCTest, DragRectangleRestoresTheBrushAndTheClip) {
    CBrush brush;
    brush.CreateSolidBrush(kRed);
    CBrush* pBefore = dc->GetCurrentBrush();
    RECT whole{};
    // Taken before the frames are drawn, to be compared with the clip box afterwards.
    dc->GetClipBox(&whole);
    const RECT rect{10, 10, 60, 40};
    dc->DrawDragRect(&rect, SIZE{3, 3}, nullptr, SIZE{0, 0}, &brush, nullptr);
    // Passes the rectangle just drawn as the previous one, so this call also has an old frame to
    // deal with.
    dc->DrawDragRect(&rect, SIZE{3, 3}, &rect, SIZE{3, 3}, &brush, nullptr);
    EXPECT_EQ(dc->GetCurrentBrush(), pBefore);
    RECT after{};
    dc->GetClipBox(&after);
    EXPECT_EQ(CRect(after), CRect(whole));
    dc->DrawDragRect(&rect, SIZE{3, 3}, nullptr, SIZE{0, 0}, nullptr, nullptr); // no brush: nothing
    SIZE size{4, 5};
    dc->DPtoHIMETRIC(&size);
    dc->HIMETRICtoDP(&size);
    // Converting to HIMETRIC and back must not lose a pixel to rounding.
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(CDC::GetHalftoneBrush(), nullptr);
}

TEST(CDCListTest, TwoContextsOverOnePainterFindTheFirstAndTheListEndsWithTheLast) {
    nvtest::EnsureApplication();
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    auto first = std::make_unique<CDC>();
    auto second = std::make_unique<CDC>();
    first->Attach(&painter);
    second->Attach(&painter);
    // Both contexts hold the same painter, and the lookup answers with the one created first.
    EXPECT_EQ(CDC::FromHandle(&painter), first.get());
    // The painter belongs to the test, so both contexts let go of it before they are destroyed.
    first->Detach();
    second->Detach();
    first.reset();
    second.reset();
    // Destroyed contexts must no longer be found, or a lookup would return a dangling pointer.
    EXPECT_EQ(CDC::FromHandle(&painter), nullptr);
}

TEST(DrawTransparentBitmapTest, PixelsOfTheKeyColourAreLeftUnpainted) {
    nvtest::EnsureApplication();
    const unsigned char grey[] = {0, 255, 0, 255};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(4, 1, grey));
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(0, 0, 255));
    {
        CDC dc(nullptr, new QPainter(&image), nullptr);
        // Places the four pixels at x = 2 to 5 in row 3, with white as the key colour. The grey
        // values 0 are painted black, and at the values 255 the blue background stays.
        DrawTransparentBitmap(&dc, &bitmap, 2, 3, 4, 1, 0xFFFFFF, 0, 0);
    }
    EXPECT_EQ(image.pixel(2, 3) & 0xFFFFFFu, 0u);
    EXPECT_EQ(image.pixel(3, 3) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(image.pixel(4, 3) & 0xFFFFFFu, 0u);
}

} // namespace
} // namespace nv
