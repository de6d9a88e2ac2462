/*
 * Checks pens, brushes, fonts, regions and bitmaps from two sides: the Win32-style records they
 * hand back and the Qt objects or pixels they turn into. Font tests need a paint device, because a
 * height in pixels becomes a point size only through the device's resolution. Bitmap tests feed in
 * raw rows, padded to four bytes and stored bottom-up where the layout is that of a Windows DIB,
 * and read the result through PixelAt, which counts rows from the top.
 */
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/GDI/CRgn.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <cstring>
#include <list>
#include <vector>

namespace nv {
namespace {

TEST(CPenTest, WidthHasAFloorAndTheQtPenFollowsTheStyle) {
    CPen hairline(PS_SOLID, 0, 0x00336699);
    // Only the Qt pen gets the minimum width of 0.9. The record below still reports the 0 that was
    // asked for.
    EXPECT_FLOAT_EQ(static_cast<float>(hairline.GetQPen().widthF()), 0.9f);
    LOGPEN record{};
    ASSERT_TRUE(hairline.GetLogPen(&record));
    EXPECT_EQ(record.lopnWidth.x, 0);
    EXPECT_EQ(record.lopnColor, 0x00336699u);

    CPen dotted(PS_DOT, 3, 0);
    // The dash patterns are set explicitly, so Qt reports a custom dash line and not its own
    // dotted style.
    EXPECT_EQ(dotted.GetQPen().style(), Qt::CustomDashLine);
    EXPECT_DOUBLE_EQ(dotted.GetQPen().widthF(), 3.0);
    ASSERT_TRUE(dotted.GetLogPen(&record));
    EXPECT_EQ(record.lopnStyle, static_cast<unsigned>(PS_DOT));
    EXPECT_EQ(record.lopnWidth.x, 3);

    for (int style : {PS_DASH, PS_DASHDOT, PS_DASHDOTDOT})
        EXPECT_EQ(CPen(style, 1, 0).GetQPen().style(), Qt::CustomDashLine) << style;
    EXPECT_EQ(CPen(PS_SOLID, 1, 0).GetQPen().style(), Qt::SolidLine);
    EXPECT_EQ(CPen(PS_NULL, 1, 0).GetQPen().style(), Qt::NoPen);
    CPen stock;
    ASSERT_TRUE(stock.CreateStockObject(NULL_PEN));
    EXPECT_EQ(stock.GetQPen().style(), Qt::NoPen);

    // The cast picks the constructor that takes a LOGBRUSH. Given a null one it creates nothing,
    // so the handle stays null.
    CPen extended(PS_SOLID, 2, static_cast<const LOGBRUSH*>(nullptr), 0, nullptr);
    EXPECT_EQ(extended.GetSafeHandle(), nullptr);
}

TEST(CBrushTest, HatchesFillSolidAndTheRecordSizeIsAlwaysAnswered) {
    CBrush cross(HS_CROSS, 0x000000FF);
    // The hatch is not drawn: the brush fills solidly in the hatch colour.
    EXPECT_EQ(cross.GetQBrush().style(), Qt::SolidPattern);
    LOGBRUSH record{};
    EXPECT_EQ(cross.GetLogBrush(&record), 16);
    EXPECT_EQ(record.lbColor, 0x000000FFu);
    // The size comes back without a record too, so a caller can ask for it before providing one.
    EXPECT_EQ(cross.GetLogBrush(nullptr), 16);
    CBrush empty;
    // Only the constructor accepts a hatch. This call refuses and leaves the brush without a
    // handle.
    EXPECT_FALSE(empty.CreateHatchBrush(HS_CROSS, 0));
    EXPECT_EQ(empty.GetSafeHandle(), nullptr);
}

TEST(CFontTest, WeightsRoundUpToQtWeightsAndHeightSignDoesNotMatter) {
    nvtest::EnsureApplication();
    QImage device(1, 1, QImage::Format_ARGB32);
    // At this resolution one pixel is about one point, since 2835 dots per metre times 0.0254 is
    // 72.
    device.setDotsPerMeterY(2835); // 72 dpi
    device.setDotsPerMeterX(2835);
    // A weight goes up to the next full hundred and stops at 900: 450 gives 500, 801 gives 900 and
    // 950 is cut to 900, while 800 stays as it is.
    const struct {
        int weight;
        int qtWeight;
    } cases[] = {{450, 500}, {950, 900}, {1, 100}, {800, 800}, {801, 900}};
    for (const auto& c : cases) {
        CFont font;
        font.CreateFont(-24, 0, 0, 0, c.weight, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        EXPECT_EQ(font.ToQFont(&device).weight(), c.qtWeight) << c.weight;
    }
    CFont plain;
    // A weight of 0 leaves the choice to Qt, so the result is compared with that of a default
    // QFont. The two ones ask for italic and underline.
    plain.CreateFont(24, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    CFont negative;
    negative.CreateFont(-24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    EXPECT_EQ(plain.ToQFont(&device).weight(), QFont().weight());
    EXPECT_DOUBLE_EQ(plain.ToQFont(&device).pointSizeF(), negative.ToQFont(&device).pointSizeF());
    EXPECT_TRUE(plain.ToQFont(&device).italic());
    EXPECT_TRUE(plain.ToQFont(&device).underline());
}

TEST(CFontTest, PointFontsRoundTripThroughTheDevice) {
    nvtest::EnsureApplication();
    QImage device(4, 4, QImage::Format_ARGB32_Premultiplied);
    CDC dc(nullptr, new QPainter(&device), nullptr);
    CFont font;
    // The size is in whole points, unlike MFC's function of this name, which takes tenths of a
    // point.
    ASSERT_TRUE(font.CreatePointFont(12, "DejaVu Sans", &dc));
    EXPECT_DOUBLE_EQ(font.ToQFont(&device).pointSizeF(), 12.0);
    EXPECT_EQ(font.GetLogFontRef().lfCharSet, DEFAULT_CHARSET);

    CFont fromQt;
    QFont qfont("DejaVu Sans");
    qfont.setPointSizeF(12);
    qfont.setWeight(QFont::Bold);
    ASSERT_TRUE(fromQt.CreateFontIndirect(qfont, &device));
    EXPECT_EQ(fromQt.GetLogFontRef().lfWeight, 700);
    // Both routes, from a point size and from a QFont, must arrive at the same pixel height on the
    // same device.
    EXPECT_EQ(fromQt.GetLogFontRef().lfHeight, font.GetLogFontRef().lfHeight);
    // Without a device there is no resolution for turning points into a height, so the call fails.
    EXPECT_FALSE(fromQt.CreateFontIndirect(qfont, nullptr));
}

TEST(CFontTest, RecordsStockFontsAndNames) {
    CFont font;
    // With no buffer the call answers a size. With one it answers 1 after filling it, or 0 when
    // the buffer is too small for the record, as the ten bytes below are.
    EXPECT_EQ(font.GetObject(0, nullptr), 284);
    char small[10];
    EXPECT_EQ(font.GetObject(sizeof(small), small), 0);
    ASSERT_TRUE(font.CreateStockObject(DEFAULT_GUI_FONT));
    LOGFONTA record;
    EXPECT_EQ(font.GetObject(sizeof(record), &record), 1);
    EXPECT_EQ(record.lfHeight, -10);
    EXPECT_STREQ(record.lfFaceName, "Arial");
    EXPECT_FALSE(font.CreateStockObject(0));

    // The second argument is italic and the third bold, yet in the name Bold comes before Italic.
    EXPECT_EQ(CFont::GenerateFontName("Times", true, false), "Times Italic");
    EXPECT_EQ(CFont::GenerateFontName("Times", true, true), "Times Bold Italic");
    EXPECT_EQ(CFont::GenerateFontName("Times", false, true), "Times Bold");
    EXPECT_EQ(CFont::GenerateFontName("", false, false), "");
}

TEST(CFontTest, MeasuresAndCountsLettersThatFit) {
    nvtest::EnsureApplication();
    QImage device(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&device);
    CFont font;
    font.CreateFont(20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    const int one = font.MeasureText(&painter, "M", 1);
    ASSERT_GT(one, 0);
    EXPECT_EQ(font.MeasureText(&painter, "MMMM", -1), font.MeasureText(&painter, "MMMM", 4));
    EXPECT_EQ(font.MeasureText(&painter, nullptr, 3), 0);
    // The extra pixel keeps the limit clear of the exact width of two letters, so rounding cannot
    // change the count.
    EXPECT_EQ(font.CalculateNumLettersInWidth(&painter, "MMMM", 4, 2 * one + 1), 2);
    // When the whole text fits the answer is 0 and not 4, so a caller must not read 0 as no room
    // at all.
    EXPECT_EQ(font.CalculateNumLettersInWidth(&painter, "MMMM", 4, 100 * one), 0);
}

TEST(CFontTest, SymbolFontTextIsThePrivateUseBlock) {
    CFont font;
    font.CreateFont(20, 0, 0, 0, 0, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Brevin12");
    const QString text = font.ToDrawnText("\x41\xF3", 2);
    ASSERT_EQ(text.size(), 2);
    // Each byte is added to 0xF000. The second one, 0xF3, is above 0x7F and shows that bytes are
    // taken as unsigned.
    EXPECT_EQ(text.at(0).unicode(), 0xF041);
    EXPECT_EQ(text.at(1).unicode(), 0xF0F3);
}

TEST(CRgnTest, CombiningCopyingAndIntersecting) {
    CRgn r;
    CRgn s;
    // The corners are given in reverse and are put in order, as the box below shows.
    r.CreateRectRgn(10, 10, 0, 0);
    CRect box;
    EXPECT_EQ(r.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 10, 10));
    s.CreateRectRgn(20, 0, 30, 5);
    EXPECT_EQ(r.CombineRgn(&r, &s, RGN_AND), 0);
    EXPECT_TRUE(r.GetRects().empty());
    EXPECT_EQ(r.CombineRgn(&r, &s, RGN_OR), 0);
    ASSERT_EQ(r.GetRects().size(), 2u);
    EXPECT_EQ(r.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 30, 10));

    CRgn copy;
    EXPECT_EQ(copy.CopyRgn(&r), COMPLEXREGION);
    // A null source turns the copy into the whole area, for which the answer is NULLREGION.
    EXPECT_EQ(copy.CopyRgn(nullptr), NULLREGION);
    EXPECT_TRUE(copy.IsWholeArea());
    const CRect cut(5, 0, 25, 3);
    // Ends the whole-area state and cuts the two rectangles copied from r: columns 5 to 25 leave 5
    // to 10 of the first and 20 to 25 of the second, both down to row 3.
    copy.MacIntersectWithRect(&cut);
    EXPECT_FALSE(copy.IsWholeArea());
    EXPECT_EQ(copy.GetRects()[0], CRect(5, 0, 10, 3));
    EXPECT_EQ(copy.GetRects()[1], CRect(20, 0, 25, 3));
    EXPECT_FALSE(copy.CreateRectRgnIndirect(nullptr));
}

// Bottom-up one-bit rows of a w x h image whose listed pixels are ink.
std::vector<unsigned char> OneBitRows(int w, int h, std::initializer_list<std::pair<int, int>> ink) {
    // Rounds up to whole groups of 32 pixels, four bytes each: 10 pixels take 4 bytes and 33 take
    // 8.
    const size_t rowBytes = (static_cast<size_t>(w) + 31) / 32 * 4;
    std::vector<unsigned char> rows(rowBytes * static_cast<size_t>(h));
    // Row y from the top is stored as row h - 1 - y, and the leftmost pixel is the highest bit of
    // its byte. In a 33 x 2 image the point (32, 1) lands in stored row 0, byte 4, mask 0x80.
    for (const auto& [x, y] : ink)
        rows[static_cast<size_t>(h - 1 - y) * rowBytes + static_cast<size_t>(x / 8)] |=
            static_cast<unsigned char>(0x80u >> (x % 8));
    return rows;
}

// Reads one pixel with y counted from the top. The bits are four bytes per pixel in the order
// blue, green, red, alpha, with no padding between rows. Coordinates are not checked, so they must
// lie inside the bitmap.
QRgb PixelAt(const CBitmap& bitmap, int x, int y) {
    const unsigned char* p = bitmap.GetBits() + (static_cast<size_t>(y) * bitmap.GetSize().cx + x) * 4;
    return qRgba(p[2], p[1], p[0], p[3]);
}

TEST(CBitmapTest, OneBitRowsArePaddedToFourBytesAndStoredBottomUp) {
    nvtest::EnsureApplication();
    EXPECT_EQ(CBitmap::Mac_GetBitmap1RowSize(10), 4u);
    EXPECT_EQ(CBitmap::Mac_GetBitmap1RowSize(33), 8u);
    EXPECT_EQ(CBitmap::Mac_GetBitmap8RowSize(5), 8u);
    // Column 32 is the first pixel beyond four bytes and is found only if the row size is right.
    // The two points lie in different rows, so a flipped image would fail too.
    const auto rows = OneBitRows(33, 2, {{0, 0}, {32, 1}});
    ASSERT_EQ(rows.size(), 16u);
    CBitmap opaque;
    ASSERT_TRUE(opaque.Mac_CreateBWBitmapNoScale(33, 2, rows.data(), false, false));
    EXPECT_EQ(PixelAt(opaque, 0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(opaque, 1, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(PixelAt(opaque, 32, 1), qRgba(0, 0, 0, 255));
    CBitmap transparent;
    // Both flags are set, transparent and then invert: the ink becomes the clear part and the
    // paper turns opaque black.
    ASSERT_TRUE(transparent.Mac_CreateBWBitmapNoScale(33, 2, rows.data(), true, true));
    EXPECT_EQ(PixelAt(transparent, 0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(PixelAt(transparent, 1, 0), qRgba(0, 0, 0, 255));
    EXPECT_TRUE(transparent.IsTransparent());
}

TEST(CBitmapTest, ScaledImagesAverageBoxesAndRefuseZeroSizes) {
    nvtest::EnsureApplication();
    const auto rows = OneBitRows(2, 2, {{0, 0}, {1, 1}});
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateBWBitmap(1, 1, 2, 2, rows.data(), false, false));
    // Two of the four source pixels are ink, so the result is half of 255, cut down to 127.
    EXPECT_EQ(PixelAt(bitmap, 0, 0), qRgba(127, 127, 127, 255));
    ASSERT_TRUE(bitmap.Mac_CreateBWBitmap(1, 1, 2, 2, rows.data(), true, false));
    // In a transparent bitmap the share of ink goes into alpha: 2 * 255 / 4 = 127.
    EXPECT_EQ(qAlpha(PixelAt(bitmap, 0, 0)), 127);
    // Equal sizes ignore invert.
    ASSERT_TRUE(bitmap.Mac_CreateBWBitmap(2, 2, 2, 2, rows.data(), false, true));
    EXPECT_EQ(PixelAt(bitmap, 0, 0), qRgba(0, 0, 0, 255));

    // Each case has one size that is zero or negative. The sizes are divisors in the scaling, so
    // they must be refused before any arithmetic.
    for (const auto& [dw, dh, sw, sh] : {std::array{0, 1, 2, 2}, std::array{1, 0, 2, 2}, std::array{1, 1, 0, 2},
                                         std::array{1, 1, 2, 0}, std::array{-1, 1, 2, 2}}) {
        EXPECT_FALSE(bitmap.Mac_CreateBWBitmap(dw, dh, sw, sh, rows.data(), false, false));
        EXPECT_FALSE(bitmap.Mac_CreateGrayBitmap(dw, dh, sw, sh, rows.data(), false));
    }

    const unsigned char grey[] = {100, 200, 0, 0, 50, 150, 0, 0}; // 2 x 2, rows padded to 4
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(1, 1, 2, 2, grey, false));
    // The average takes only the four real pixels, (100 + 200 + 50 + 150) / 4, and leaves out the
    // padding bytes.
    EXPECT_EQ(PixelAt(bitmap, 0, 0), qRgba(125, 125, 125, 255));
}

// A one-bit page scaled down counts the ink of each box a byte at a time: boxes that start and end anywhere in a
// byte give the counts that reading every bit gives.
TEST(CBitmapTest, ScaledOneBitImagesCountTheInkOfEveryBoxExactly) {
    nvtest::EnsureApplication();
    // 203 is no multiple of 8, so the last pixels end inside a byte, with padding behind them up
    // to 28 bytes.
    constexpr int kWidth = 203, kHeight = 9;
    const size_t rowBytes = CBitmap::Mac_GetBitmap1RowSize(kWidth);
    std::vector<unsigned char> rows(rowBytes * kHeight);
    // A fixed start value gives the same rows in every run, so a failure can be repeated.
    unsigned seed = 7;
    for (unsigned char& byte : rows)
        byte = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
    const auto ink = [&](int x, int y) {
        return (rows[static_cast<size_t>(kHeight - 1 - y) * rowBytes + static_cast<size_t>(x / 8)] &
                (0x80u >> (x % 8))) != 0;
    };
    // The box of output i of n over a source of m, grown to g (as the scaling takes it).
    const auto box = [](int i, int n, int m, int g) {
        // Both ends are inclusive and limited to the source, so a box covers up to g + 1 pixels.
        // With 203 columns scaled to 13, g is 16: output 1 starts at 15 - 8 = 7 and ends at 23.
        // The end is worked out from the start before it is limited, so output 0 covers 0 to 8 and
        // not 0 to 16.
        const long long start = static_cast<long long>(i) * m / n - g / 2;
        return std::pair<long long, long long>{std::max(0LL, start),
                                               std::min(start + g, static_cast<long long>(m) - 1)};
    };
    for (const auto& [dw, dh] : {std::pair{13, 3}, std::pair{7, 2}, std::pair{60, 4}, std::pair{1, 1}}) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.Mac_CreateBWBitmap(dw, dh, kWidth, kHeight, rows.data(), true, false));
        // The box size is the scale rounded to the nearest whole pixel: (203 + 6) / 13 = 16.
        const int gx = static_cast<int>((kWidth + dw / 2) / dw);
        const int gy = static_cast<int>((dh / 2 + kHeight) / dh);
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                const auto [r0, r1] = box(y, dh, kHeight, gy);
                const auto [c0, c1] = box(x, dw, kWidth, gx);
                long long on = 0, all = 0;
                for (long long r = r0; r <= r1; ++r)
                    for (long long c = c0; c <= c1; ++c, ++all)
                        on += ink(static_cast<int>(c), static_cast<int>(r));
                ASSERT_GT(all, 0);
                // The division cuts off the fraction, and the bitmap has to do the same for the
                // values to match exactly.
                EXPECT_EQ(qAlpha(PixelAt(bitmap, x, y)), static_cast<int>(on * 255 / all))
                    << dw << "x" << dh << " at " << x << "," << y;
            }
        }
    }
}

TEST(CBitmapTest, GreyLooksSwitchOnceEachWay) {
    nvtest::EnsureApplication();
    const unsigned char grey[] = {200};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(1, 1, grey));
    bitmap.Mac_MakeGrayTransparent();
    // The second call must change nothing. Grey 200 became black with alpha 255 - 200 = 55, and
    // converting that pixel again would lose the grey.
    bitmap.Mac_MakeGrayTransparent();
    EXPECT_EQ(PixelAt(bitmap, 0, 0), qRgba(0, 0, 0, 55));
    bitmap.Mac_MakeGrayOpaque();
    EXPECT_EQ(PixelAt(bitmap, 0, 0), qRgba(200, 200, 200, 255));
}

TEST(CBitmapTest, DIBRowsAreCutToThePixmapWhenTheRecordAsksForMore) {
    nvtest::EnsureApplication();
    const unsigned char grey[] = {10, 20, 30, 40};
    CBitmap bitmap;
    // This overload takes rows without padding, top row first: 10, 20 above 30, 40.
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(2, 2, grey));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // The record asks for 400 x 400 while the bitmap is 2 x 2, so the copy must go by the bitmap's
    // size.
    info.bmiHeader.biWidth = 400;
    info.bmiHeader.biHeight = 400;
    info.bmiHeader.biBitCount = 24;
    // Exactly two rows of 8 bytes: anything written beyond is caught by the address sanitizer.
    std::vector<unsigned char> out(16);
    ASSERT_TRUE(bitmap.Mac_GetDIBits(&info, out.data()));
    EXPECT_EQ(out[0], 30); // bottom row first
    EXPECT_EQ(out[3], 40);
    // Two pixels of three bytes are padded from 6 to 8, so the top row starts at byte 8.
    EXPECT_EQ(out[8], 10);
    std::vector<unsigned char> grey8(8);
    ASSERT_TRUE(bitmap.Mac_GetDIBits8(&info, grey8.data()));
    // With one byte per pixel a row of 2 is padded to 4, which puts the top row at byte 4.
    EXPECT_EQ(grey8[4], 10);
    info.bmiHeader.biBitCount = 8;
    // This function writes 24-bit rows only and refuses any record set to 8, even with a buffer
    // that is large enough.
    EXPECT_FALSE(bitmap.Mac_GetDIBits(&info, out.data()));
    CBitmap empty;
    info.bmiHeader.biBitCount = 24;
    EXPECT_FALSE(empty.Mac_GetDIBits(&info, out.data()));
}

TEST(CBitmapTest, ConvertToDIBWritesHeaderAndLightBits) {
    nvtest::EnsureApplication();
    const unsigned char grey[] = {255, 0, 255, 0};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(4, 1, grey));
    // BITMAPINFO itself has room for one colour, but a one-bit image has two, so the header is
    // laid out here with both.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biBitCount = 1;
    void* hBlock = bitmap.Mac_ConvertToDIB(*reinterpret_cast<BITMAPINFO*>(&info));
    ASSERT_NE(hBlock, nullptr);
    auto* p = static_cast<unsigned char*>(NV_LocalLock(hBlock));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(p);
    EXPECT_EQ(header->biWidth, 4);
    EXPECT_EQ(header->biHeight, 1);
    // Four pixels need a single byte, and the row is padded to four.
    EXPECT_EQ(header->biSizeImage, 4u);
    // The bits follow the header and two colours of four bytes each. Light pixels are ones: 255,
    // 0, 255, 0 gives 1010 in the high half, which is 0xA0.
    EXPECT_EQ(p[sizeof(BITMAPINFOHEADER) + 8], 0xA0);
    NV_LocalUnlock(hBlock);
    // The block is handed to the caller, who unlocks it and then frees it.
    NV_LocalFree(hBlock);
}

TEST(EnumFontFamExProcTest, AppendsVisibleFaces) {
    std::list<CString> fonts;
    ENUMLOGFONTEXA record{};
    std::strcpy(record.elfLogFont.lfFaceName, "DejaVu Sans");
    // The list travels as an integer in the last argument, the way Win32 font callbacks receive
    // their data, and must be a std::list of CString.
    EXPECT_EQ(EnumFontFamExProc(&record, nullptr, 0, reinterpret_cast<long long>(&fonts)), 1);
    std::strcpy(record.elfLogFont.lfFaceName, ".Hidden");
    // A name that starts with a dot is left out, but the answer is still 1, which in Win32 lets
    // the enumeration go on.
    EXPECT_EQ(EnumFontFamExProc(&record, nullptr, 0, reinterpret_cast<long long>(&fonts)), 1);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts.front(), "DejaVu Sans");
}

} // namespace
} // namespace nv
