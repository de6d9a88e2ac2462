// The drawing operations of the score drawing context: staff signs, notes, spanning marks, page furniture and
// lyrics, checked on the call log of a recording device context (texts with their positions) and on the ink of
// its non-antialiased image.
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/GuitarChunkData.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ArcDrawer.h"
#include "Source/Score/Pagging/GuitarChordChunkDrawer.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Pagging/TextDataDrawer.h"
#include "Source/Score/TextData.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/StaffCanvas.h"

#include <QFontDatabase>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace score_dc_draw_test {

namespace {

using nv::CBrevinFont;
using nv::CPoint;
using nv::CScore;
using nv::CScoreDC;

// Every colour setting distinct: black ink and a white page stay as they are.
unsigned DistinctInk(int setting) {
    return 0x101010u * static_cast<unsigned>(setting % 8);
}

// The rows of the image that have ink in column x.
std::vector<int> InkRowsAt(const QImage& image, int x) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) != qRgb(255, 255, 255))
            rows.push_back(y);
    }
    return rows;
}

// The leftmost and rightmost inked column of row y; (-1, -1) without ink.
std::pair<int, int> InkSpanOfRow(const QImage& image, int y) {
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == qRgb(255, 255, 255))
            continue;
        if (left < 0)
            left = x;
        right = x;
    }
    return {left, right};
}

bool Blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// The staff canvas with every colour setting distinct, drawn in black.
class StaffCanvas : public nvtest::CStaffCanvasTest {
protected:
    StaffCanvas() : CStaffCanvasTest(DistinctInk) { m_dc.SetColor(0); }
    ~StaffCanvas() override { m_dc.RestoreColor(1); }
    int Y(int position) const { return kTop + (0x8008 - position) * kD / 2; }
    const QImage& Image() const { return m_device.Image(); }
    const std::vector<nvtest::CRecordedText>& Texts() const { return m_device.Texts(); }
    void Wipe() {
        m_device.GetPainter()->fillRect(m_device.Image().rect(), Qt::white);
        m_device.Clear();
    }
};

// ---- Staff signs

TEST_F(StaffCanvas, JumpTextsAndOctaveClefsAndKeySignaturesArePlacedFromTheLineDistance) {
    m_dc.DrawJumpSymbol(20000, 0x8800800, nv::rtFine);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].bytes, "Fine");
    EXPECT_EQ(Texts()[0].x, 200 + kD);
    EXPECT_EQ(Texts()[0].align, 26u); // baseline, right
    EXPECT_EQ(Texts()[0].y, Y(0x8008));
    m_dc.DrawJumpSymbol(20000, 0x8800800, nv::rtDaCapo);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1].bytes, "D.C.");
    EXPECT_EQ(Texts()[1].x, 200);
    m_dc.DrawJumpSymbol(20000, 0x8800800, static_cast<nv::RepeatType>(10));
    m_dc.DrawJumpSymbol(20000, 0x8800800, static_cast<nv::RepeatType>(77));
    EXPECT_EQ(Texts().size(), 2u);

    Wipe();
    // An octave-down treble clef: the glyph, then the small "8" below it.
    m_dc.DrawClef(nv::ctTrebleOttavaBassa, 10000, 0x8002, false);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1].bytes, "8");
    EXPECT_EQ(Texts()[1].x, 100 + kD / 2 + 2 * kD);
    EXPECT_EQ(Texts()[1].y, Y(0x8002) + kD / 2 + 2 * kD);

    Wipe();
    int cancels[2] = {0x8006, 0x8003};
    int sharps[3] = {0x8008, 0x8005, 0x8009};
    m_dc.DrawKeySignature(10000, nv::ACC_SHARP, 2, cancels, 3, sharps);
    ASSERT_EQ(Texts().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Texts()[static_cast<size_t>(i)].x, 100 + kD / 2 + i * kD) << i;
    // Two naturals, then the sharps.
    EXPECT_EQ(Texts()[0].bytes, Texts()[1].bytes);
    EXPECT_NE(Texts()[0].bytes, Texts()[2].bytes);
    EXPECT_EQ(Texts()[2].bytes, std::string(1, '\x72')); // the sharp
    EXPECT_EQ(Texts()[2].drawn, QString(QChar(0xF072)));
}

TEST_F(StaffCanvas, TimeSignaturesStandOnTheMiddleLineOrSmallAboveTheStaff) {
    m_dc.DrawTimeSignature(10000, 2, 0, false);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(Texts()[0].bytes[0]), 0x6B); // alla breve
    m_device.Clear();
    m_dc.DrawTimeSignature(10000, 3, 4, true);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0].y, kTop - kD - kD / 2);
}

// ---- Symbols drawing themselves

TEST_F(StaffCanvas, ClefsJumpsAndTimeSignaturesDrawThemselvesAtTheirRectangle) {
    nv::CStaffRect rect;
    rect.Set(nullptr, 10000, 0, 30000, 0, 20000);
    rect.SetFlags(1); // the clef at the start of a line: full size
    nv::CClefChunk clef(1);
    clef.SetClefTypeDirect(nv::ctBass);
    clef.Draw(&m_dc, &rect, 8, false);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].x, 100);
    EXPECT_EQ(Texts()[0].y, Y(0x8006));
    EXPECT_EQ(Texts()[0].bytes, std::string(1, static_cast<char>(CBrevinFont::aszBrevin[25])));
    rect.SetFlags(0);
    clef.Draw(&m_dc, &rect, 8, false);
    ASSERT_EQ(Texts().size(), 2u);
    // A change inside a line takes the small glyph.
    EXPECT_EQ(Texts()[1].bytes, std::string(1, static_cast<char>(CBrevinFont::aszBrevin[28])));

    m_device.Clear();
    nv::CJumpChunk jump(2, nv::rtFine);
    jump.SetPosDirect(0, 0x8800800);
    jump.Draw(&m_dc, &rect, 8, false);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].bytes, "Fine");
    EXPECT_EQ(Texts()[0].x, 200 + kD); // right-aligned a line distance right of the anchor

    m_device.Clear();
    nv::CTimeSignatureChunk time(3); // common time
    time.Draw(&m_dc, &rect, 8, false);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].x, 200); // centred on the rectangle
    EXPECT_EQ(Texts()[0].y, Y(0x8004) + kD);
    m_dc.EndPainting();
    clef.Draw(&m_dc, &rect, 8, false); // no device context: nothing, and no crash
    EXPECT_EQ(Texts().size(), 1u);
}

// ---- Notes

TEST_F(StaffCanvas, LedgerLinesReachTheLowestNoteAndNoFurtherThanFiftySteps) {
    m_dc.DrawLedgerLines(20000, 0x8000 - 11, 0x8000 - 11, 0x8000 - 11, 0x8000 - 11, nv::nhwNormal, 0x8000, 0x8008);
    // One-pixel lines at the zoom where the thin weight is 0: two, four, ... ten steps below the bottom line.
    EXPECT_EQ(InkRowsAt(Image(), 200), (std::vector<int>{Y(0x7FFE), Y(0x7FFC), Y(0x7FFA), Y(0x7FF8), Y(0x7FF6)}));
    // Half a line's length on each side: d x 6/4.
    EXPECT_EQ(InkSpanOfRow(Image(), Y(0x7FFE)), std::make_pair(200 - 30, 200 + 30));

    Wipe();
    // Column A reaches four steps down, column B two: the fourth-step line is shortened on B's side by d x 9/8.
    m_dc.DrawLedgerLines(20000, 0x8000 - 4, 0x8002, 0x8000 - 2, 0x8002, nv::nhwNormal, 0x8000, 0x8008);
    EXPECT_EQ(InkSpanOfRow(Image(), Y(0x7FFE)), std::make_pair(170, 230));
    EXPECT_EQ(InkSpanOfRow(Image(), Y(0x7FFC)), std::make_pair(170, 230 - 22));

    Wipe();
    m_dc.DrawLedgerLines(20000, 0x8000 - 60, 0x8000, 0x8000 - 60, 0x8000, nv::nhwNormal, 0x8000, 0x8008);
    // 25 lines, the last 50 steps below; the image ends at row 399, so count those that fit.
    const std::vector<int> rows = InkRowsAt(Image(), 200);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), Y(0x7FFE));
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i] - rows[i - 1], kD);
}

TEST_F(StaffCanvas, StemsRunFromTheNotesToTheirFreeEndAndWholeNotesHaveNone) {
    const int pw = m_dc.GetPenWidth();
    ASSERT_EQ(pw, 1);
    // A quarter with extension 0: down from the lowest note, 3.5 line distances (7 steps x 256).
    m_dc.DrawStem(20000, nv::ENF_DURATION(4), 0x8002, 0x8004, -7 * 256, nv::GRACE_NONE, 0, false);
    const std::vector<int> rows = InkRowsAt(Image(), 200);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), Y(0x8004), 1);
    EXPECT_NEAR(rows.back(), Y(0x8002 - 7), 1);
    Wipe();
    m_dc.DrawStem(20000, nv::ENF_DURATION(2), 0x8002, 0x8004, 7 * 256, nv::GRACE_NONE, 0, false);
    EXPECT_TRUE(Blank(Image()));
}

TEST_F(StaffCanvas, ArticulationsStackOutwardFromTheNotesInTheirOrder) {
    nv::CStemArticulation marks;
    marks.Set(nv::CStemArticulation::kStaccato, -1);
    marks.Set(nv::CStemArticulation::kAccent, -1);
    m_dc.DrawStemArticulation(20000, 0x8009, 0x7FFF, &marks, 0);
    ASSERT_EQ(Texts().size(), 2u);
    // The staccato first, the accent two steps higher.
    EXPECT_EQ(Texts()[0].y - Texts()[1].y, kD);
    m_device.Clear();
    nv::CStemArticulation mordent;
    mordent.Set(nv::CStemArticulation::kMordent, -1);
    m_dc.DrawStemArticulation(20000, 0x88002, 0x7FFF, &mordent, 0);
    ASSERT_EQ(Texts().size(), 1u);
    // Raised to three steps above the top line before drawing.
    m_device.Clear();
    nv::CStemArticulation high;
    high.Set(nv::CStemArticulation::kMordent, -1);
    m_dc.DrawStemArticulation(20000, 0x8800B, 0x7FFF, &high, 0);
    ASSERT_EQ(Texts().size(), 1u);
    const int raisedY = Texts()[0].y;
    m_device.Clear();
    m_dc.DrawStemArticulation(20000, 0x88002, 0x7FFF, &mordent, 0);
    EXPECT_EQ(Texts()[0].y, raisedY);
}

TEST_F(StaffCanvas, BeamsWithNoSpanOrLengthAndDottedLinesWithoutDirectionDrawNothing) {
    m_dc.DrawBeamLine(10000, 0, 10000, 5000, 5000, 0x8800800, false, false);
    m_dc.DrawBeamLine(0, 0, 10000, 5000, 30000, 0x8800800, false, false);
    m_dc.DrawDotedLine(50, 50, 50, 50, 5);
    m_dc.DrawDotedLine(10, 50, 300, 50, 0);
    m_dc.DrawDotedLine(10, 50, 300, 50, -3);
    EXPECT_TRUE(Blank(Image()));

    m_dc.DrawBeamLine(20000, 0, 10000, 10000, 30000, 0x8800800, false, false);
    EXPECT_FALSE(Blank(Image()));
    Wipe();
    // Dashes and gaps ten pixels long: five dashes from 10 to 100.
    m_dc.DrawDotedLine(10, 50, 100, 50, 10);
    int runs = 0;
    for (int x = 0; x < 200; ++x)
        runs +=
            Image().pixel(x, 50) != qRgb(255, 255, 255) && (x == 0 || Image().pixel(x - 1, 50) == qRgb(255, 255, 255));
    EXPECT_EQ(runs, 5);
}

TEST_F(StaffCanvas, TablatureNumbersBlankTheStringLineFirst) {
    m_dc.DrawTabulatureNote(20000, 0x8004, 7);
    // The knock-out copies in the page colour first (in the halo font), the number itself last.
    ASSERT_GE(Texts().size(), 2u);
    EXPECT_EQ(Texts().back().bytes, "7");
    for (size_t i = 0; i + 1 < Texts().size(); ++i)
        EXPECT_NE(Texts()[i].height, 0);
}

// ---- Spanning marks

TEST_F(StaffCanvas, WordsWithExtensionsDrawTheWordOnlyWhereTheyBegin) {
    m_dc.DrawCresc(10000, 0x8800000, false, 0, false, 10000, 10000, 40000, 40000);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].bytes, "crescendo");
    m_dc.DrawCresc(10000, 0x8800000, true, 0, false, 10000, 10000, 40000, 40000);
    EXPECT_EQ(Texts()[1].bytes, "decrescendo");
    // The continuation on the next line: no word.
    m_dc.DrawCresc(10000, 0x8800000, false, 0x1000, true, 10000, 20000, 40000, 40000);
    EXPECT_EQ(Texts().size(), 2u);
    m_dc.DrawAll8(true, 10000, 10000, 40000, 40000, true, 0x8800000);
    EXPECT_EQ(Texts().back().bytes, "8vb");
    m_dc.DrawAll8(true, 10000, 10000, 40000, 40000, false, 0x8800000);
    EXPECT_EQ(Texts().back().bytes, "8va");
}

// The height of the "d.c. al fine" that a row of the line distance (layout units) shows at the zoom.
int JumpTextHeight(double zoom, int lineDistance) {
    nv::CETextStyleMgr styles;
    CScoreDC dc(&styles);
    nvtest::CRecordingDC device(800, 400);
    int page = 0, staff = 0;
    dc.SetZoom(zoom);
    dc.BeginCalculations(CScore::vmPageAtOrigin);
    dc.CalculatePage(&page, 80000, 40000, 0, 0, 0, 0, 0, 0, false);
    std::list<nv::CENFOssiaEnds> none;
    dc.CalculateStaff(0, &staff, 0, 10000, lineDistance, 2000, 1, false, false, true, true, false, none, 0x8008,
                      0x8000);
    dc.FinishCalculations();
    dc.SetCurrentStaff(&staff);
    dc.SetDrawX(0);
    dc.BeginPainting(&device, false, false);
    dc.DrawJumpSymbol(20000, 0x8800800, nv::rtDaCapoAlFine);
    dc.EndPainting();
    return device.Texts().empty() ? 0 : device.Texts().back().height;
}

// A word of the score keeps its size against the staff at every zoom: at the window's few pixels a line distance
// cut to whole pixels must not make it a tenth smaller than on paper.
TEST(ScoreDCTextSizeTest, AJumpTextIsAsLargeAgainstTheStaffOnScreenAsOnPaper) {
    nvtest::EnsureApplication();
    static const int font = QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
    (void)font;
    // 594 layout units: 6.6 pixels at the window's zoom of 1.11, cut to 6; 46.8 at the printer's 7.874.
    const double screen = JumpTextHeight(1.11, 594) / (594 * 1.11 / 100);
    const double paper = JumpTextHeight(7.874, 594) / (594 * 7.874 / 100);
    ASSERT_GT(paper, 0);
    EXPECT_NEAR(screen / paper, 1.0, 0.04) << screen << " " << paper;
}

TEST_F(StaffCanvas, AnOttavaLineIsDashedAndEndsInASolidHook) {
    m_dc.DrawAll8(false, 10000, 10000, 60000, 60000, false, 0x8800000);
    // Along the line's row, ink that breaks into several dashes; at its end the hook runs off the row.
    int lineRow = -1, best = 0;
    for (int y = 0; y < Image().height(); ++y) {
        int ink = 0;
        for (int x = 0; x < Image().width(); ++x)
            ink += Image().pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        if (ink > best) {
            best = ink;
            lineRow = y;
        }
    }
    ASSERT_GE(lineRow, 0);
    int dashes = 0, last = -1;
    for (int x = 0; x < Image().width(); ++x) {
        const bool ink = Image().pixel(x, lineRow) != qRgb(255, 255, 255);
        if (ink && (x == 0 || Image().pixel(x - 1, lineRow) == qRgb(255, 255, 255)))
            ++dashes;
        if (ink)
            last = x;
    }
    EXPECT_GE(dashes, 4);
    // Its dashes are three line distances long and one apart, as the window shows them and on paper alike.
    int first = 0;
    while (first < Image().width() && Image().pixel(first, lineRow) == qRgb(255, 255, 255))
        ++first;
    int length = 0, gap = 0;
    while (first + length < Image().width() && Image().pixel(first + length, lineRow) != qRgb(255, 255, 255))
        ++length;
    while (first + length + gap < Image().width() &&
           Image().pixel(first + length + gap, lineRow) == qRgb(255, 255, 255))
        ++gap;
    EXPECT_NEAR(length, 3 * kD, 2);
    EXPECT_NEAR(gap, kD, 2);
    // The hook: a solid run of ink across several rows at the line's last inked column.
    int hook = 0;
    for (int y = 0; y < Image().height(); ++y)
        hook += y != lineRow && Image().pixel(last, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GE(hook, 3);
}

TEST_F(StaffCanvas, ATupletOfAnUnknownStyleDrawsItsNumberButNoBracket) {
    m_dc.DrawTuplet(10000, 0x8801000, 0, 80000, 40000, 0x8801000, "3", 3, false, false);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].bytes, "3");
    EXPECT_EQ(Texts()[0].x, 250);
    QImage withoutText = Image();
    Wipe();
    m_dc.DrawTuplet(10000, 0x8801000, 0, 80000, 40000, 0x8801000, "3", 0, false, false);
    // The bracket's hook at its left end.
    EXPECT_FALSE(InkRowsAt(Image(), 100).empty());
    EXPECT_TRUE(InkRowsAt(withoutText, 100).empty());
}

TEST_F(StaffCanvas, APointMarkIsDrawnAtItsPositionThroughTheFont) {
    m_dc.DrawText(20000, 0x8800400, "pizz.");
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].x, 200);
    EXPECT_EQ(Texts()[0].y, Y(0x8004));
    EXPECT_EQ(Texts()[0].align, 30u);
}

// ---- Curves

TEST(ArcDrawerTest, RoundingCarriesItsErrorForward) {
    EXPECT_EQ(nv::dround(2.5), 3);
    EXPECT_EQ(nv::dround(2.4), 2);
    EXPECT_EQ(nv::dround(-2.7), -2);
    double e = 0.2;
    EXPECT_EQ(nv::dround(0.4, &e), 1);
    EXPECT_DOUBLE_EQ(e, 0.6);
}

TEST_F(StaffCanvas, ACurveDrawsABandThickInTheMiddleAndNothingWhenItsEndsMeet) {
    CPoint closed[4] = {CPoint(100, 300), CPoint(150, 250), CPoint(250, 250), CPoint(100, 300)};
    nv::CArcDrawer::Draw(&m_device, closed, 6, true);
    EXPECT_TRUE(Blank(Image()));
    CPoint arc[4] = {CPoint(100, 300), CPoint(150, 260), CPoint(350, 260), CPoint(400, 300)};
    nv::CArcDrawer::Draw(&m_device, arc, 6, true);
    // Thick at the middle, thin toward the ends.
    const size_t middle = InkRowsAt(Image(), 250).size();
    const size_t nearEnd = InkRowsAt(Image(), 110).size();
    EXPECT_GE(middle, 5u);
    EXPECT_LT(nearEnd, middle);
}

// ---- Text blocks and lyrics

TEST(ScoreDCLyricTest, AnAlignedExtenderStartsOnTheNextCellOfItsGrid) {
    int start = 0, repeats = 0;
    CScoreDC::GetLyricUnderlineSpan(105, 347, 20, true, start, repeats);
    EXPECT_EQ(start, 120);
    EXPECT_EQ(repeats, 12);
    CScoreDC::GetLyricUnderlineSpan(105, 347, 20, false, start, repeats);
    EXPECT_EQ(start, 105);
    EXPECT_EQ(repeats, 13);
    CScoreDC::GetLyricUnderlineSpan(347, 105, 20, false, start, repeats);
    EXPECT_EQ(repeats, 0);
}

TEST_F(StaffCanvas, AnExtenderRepeatsItsPatternAndAnEmptyPatternDrawsNothing) {
    m_dc.DrawLyricUnderline(10000, 30000, 0x8800000, 0, 0, "", false);
    EXPECT_TRUE(Texts().empty());
    m_dc.DrawLyricUnderline(10000, 30000, 0x8800000, 0, 0, "_", false);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].x, 100);
    ASSERT_FALSE(Texts()[0].bytes.empty());
    EXPECT_EQ(Texts()[0].bytes.find_first_not_of('_'), std::string::npos);
    // As many as fit from 100 to 300, plus one.
    nv::CTextData unit(U"_", 1);
    const int w = nv::CTextDataDrawer(&m_device, &unit, &m_styles, 1.0, true).GetLineWidth(0);
    ASSERT_GT(w, 0);
    EXPECT_EQ(static_cast<int>(Texts()[0].bytes.size()), 200 / w + 1);
}

TEST_F(StaffCanvas, LyricVersesHangTextHeightsBelowTheirPosition) {
    nv::CTextData empty(U"", 1);
    const int h = nv::CTextDataDrawer(&m_device, &empty, &m_styles, 1.0, true).GetTextHeight();
    const int y0 = m_dc.GetLyricPositionToDraw(0x8800000, 0, 0);
    EXPECT_EQ(y0, Y(0x8000));
    EXPECT_EQ(m_dc.GetLyricPositionToDraw(0x8800000, 2, 0), y0 + 2 * h);
    EXPECT_EQ(m_dc.GetLyricPositionToDraw(0x8800000, 0, 8), y0 - h);
}

TEST(TextDataDrawerTest, StylesScaleWithTheZoomAndTheCaretFindsItsColumn) {
    nvtest::EnsureApplication();
    nvtest::CRecordingDC device;
    nv::CETextStyleMgr styles;
    styles.ElementAt(0).lfHeight = -16;
    nv::CTextData text(U"abc", 99); // no such style: style 0
    nv::CTextDataDrawer drawer(&device, &text, &styles, 100.0, false);
    EXPECT_EQ(drawer.GetLineHeight(), 1524);
    EXPECT_EQ(drawer.GetTextHeight(), 1524);

    nv::CTextDataDrawer small(&device, &text, &styles, 0.001, false);
    int column = 0, line = 0;
    // A line height that scales to 0 is taken as 1.
    small.GetCarretPosForPoint(0, 10, column, line);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(line, 10);

    nv::CTextData plain(U"abc", 0);
    styles.ElementAt(0).lfHeight = -12;
    nv::CTextDataDrawer normal(&device, &plain, &styles, 1.0, false);
    const int a = normal.GetXCarretPos(0, 1), ab = normal.GetXCarretPos(0, 2);
    normal.GetCarretPosForPoint((a + ab) / 2, 0, column, line);
    EXPECT_EQ(column, 1);
    normal.GetCarretPosForPoint(10000, 0, column, line);
    EXPECT_EQ(column, 3);
}

// ---- Chord diagrams

TEST(GuitarChordDrawerTest, AnEmptyDiagramBecomesSixStringsAndFiveLines) {
    nvtest::EnsureApplication();
    nvtest::CRecordingDC device;
    nv::CGuitarChunkData data;
    nv::LOGFONTA font;
    std::memset(&font, 0, sizeof(font));
    font.lfHeight = -13;
    std::strcpy(font.lfFaceName, "Arial");
    nv::CGuitarChordChunkDrawer drawer(&data, "Am", font, 0);
    drawer.m_nUnitsMode = 0;
    int xs[16] = {}, ys[16] = {};
    drawer.Draw(&device, nullptr, 400, 300, 100, 100.0, xs, ys, 0, 0, 0, 1);
    EXPECT_EQ(data.diagramSize, 0x65);
    // Laid out from the empty diagram: x0 = x + (int)(sx x 0.5), y0 = y + sy.
    EXPECT_EQ(xs[0], 400 + 7);
    EXPECT_EQ(ys[0], 300 + 16);
    EXPECT_EQ(xs[5], xs[0] + 5 * 14);
    EXPECT_EQ(ys[4], ys[0] + 4 * 16);
    EXPECT_TRUE(device.Texts().empty()); // what 1: no name

    // A later call is centred: six strings across x, the last line at y.
    drawer.Draw(&device, nullptr, 400, 300, 100, 100.0, xs, ys, 0, 0, 0, 1);
    EXPECT_EQ(xs[0], 400 - 36);
    EXPECT_EQ(ys[4], 300);
}

TEST(GuitarChordDrawerTest, FretShiftsAboveOneAreLabelledAndMarksBeyondTheGridAreSkipped) {
    nvtest::EnsureApplication();
    nvtest::CRecordingDC device;
    nv::CGuitarChunkData data;
    data.diagramSize = 0xF5; // fifteen strings: every one has a shape word
    data.firstFret = 5;
    data.shapes[0] = 0x10 | 7; // a dot below the grid's last line: not drawn
    nv::LOGFONTA font;
    std::memset(&font, 0, sizeof(font));
    font.lfHeight = -13;
    std::strcpy(font.lfFaceName, "Arial");
    nv::CGuitarChordChunkDrawer drawer(&data, "E", font, 0);
    int xs[16] = {}, ys[16] = {};
    drawer.Draw(&device, nullptr, 400, 300, 100, 100.0, xs, ys, 0, 0, 0, 1);
    ASSERT_EQ(device.Texts().size(), 1u);
    EXPECT_EQ(device.Texts()[0].bytes, "5fr.");
    EXPECT_EQ(xs[14], xs[0] + 14 * 14);

    device.Clear();
    data.firstFret = 1;
    drawer.Draw(&device, nullptr, 400, 300, 100, 100.0, nullptr, nullptr, 0, 0, 0, 2);
    ASSERT_EQ(device.Texts().size(), 1u);
    EXPECT_EQ(device.Texts()[0].bytes, "E");
}

// ---- Pages

TEST(ScoreDCPageTest, APageHasAShadowAsWideAsTheGapAndItsNumberSitsBetweenTheMargins) {
    nvtest::EnsureApplication();
    nvtest::CPageColours colours(DistinctInk);
    nv::CETextStyleMgr styles;
    CScoreDC dc(&styles);
    dc.SetZoom(50.0);
    int page = 0;
    dc.BeginCalculations(CScore::vmPageAtOrigin);
    dc.CalculatePage(&page, 1000, 1000, 100, 100, 100, 100, 0, 0, false);
    dc.FinishCalculations();
    nvtest::CRecordingDC device(1000, 1000);
    dc.BeginPainting(&device, false, false);
    dc.PageRectangle(&page, false);
    // At zoom 50 the page is 500 wide and its shadow 228 plus one beyond it.
    EXPECT_EQ(InkSpanOfRow(device.Image(), 600).second, 500 + 228);
    dc.DrawPageNumber(&page, true, 50, 100, 100, 0, 7);
    dc.DrawPageNumber(&page, true, 50, 100, 100, -1, 8);
    dc.DrawPageNumber(&page, true, 50, 100, 100, 1, 9);
    ASSERT_EQ(device.Texts().size(), 3u);
    EXPECT_EQ(device.Texts()[0].x, 250);
    EXPECT_EQ(device.Texts()[0].y, 25);
    EXPECT_EQ(device.Texts()[1].x, 50);
    EXPECT_EQ(device.Texts()[2].x, 450);
    dc.EndPainting();
    EXPECT_EQ(dc.DrawStaffPropRect(0, 0), nv::CRect(0, 0, 0, 0));
}

} // namespace

} // namespace score_dc_draw_test
