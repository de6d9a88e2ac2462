// The score drawing context: page placement and staff geometry of the layout pass, the conversion between
// staff positions and device y, the typical line distance, and the colours of the paint pass.
#include "Source/Score/Pagging/ScoreDC.h"

#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/GDI/CRgn.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <list>

namespace score_dc_test {

namespace {

using nv::CDCStaffInfo;
using nv::CENFOssiaEnds;
using nv::CPoint;
using nv::CRect;
using nv::CScore;
using nv::CScoreDC;

// Both sizes are even, so at zoom 50 the expected page rectangles halve exactly, to 10500 by
// 14850, with no rounding to account for.
constexpr int kPageW = 21000, kPageH = 29700;

// Tags standing for layout pages and staves: the context only compares their addresses.
struct Tags {
    // Tests lay out pages and rows by the address of an element here, so one object must stay
    // alive for as long as the context is queried about them. Eight of each is the upper limit for
    // a test.
    int pages[8] = {};
    int staves[8] = {};
};

// Lays out one row at the context's running y. With the defaults the row is both first and last,
// which makes it a line of its own; a line of several staves needs first only on its top row and
// last only on its bottom row. The closing arguments 0x8008 and 0x8000 are the position numbers
// that the conversion tests map to the top and the bottom line.
void AddRow(CScoreDC& dc, void* staff, int lineDistance, int staffNumber = 0, bool first = true, bool last = true,
            int spaceAbove = 1000, int spaceBelow = 1000) {
    std::list<CENFOssiaEnds> none;
    dc.CalculateStaff(staffNumber, staff, 0, spaceAbove, lineDistance, spaceBelow, 1, false, false, first, last, false,
                      none, 0x8008, 0x8000);
}

// Places the next page. The 1000 and 2000 reappear as the distance of the drawing x and the
// running y from the page origin. breakRow ends a row of facing pages at this page.
void AddPage(CScoreDC& dc, void* page, bool breakRow = false) {
    dc.CalculatePage(page, kPageW, kPageH, 1000, 2000, 1000, 2000, 0, 0, breakRow);
}

TEST(ScoreDCLayoutTest, TheTypicalLineDistanceIgnoresTheSmallestAndLargestStaves) {
    struct Case {
        std::vector<int> distances;
        int typical;
    };
    const Case cases[] = {
        {{20, 20, 24, 30}, 24},
        {{20, 20, 20}, 20},
        {{18, 22}, 18},
        {{10, 20, 21, 22, 40}, 21},
    };
    for (const Case& c : cases) {
        // Tags and context are new for each case, so no row of an earlier case can take part in
        // the result.
        Tags t;
        CScoreDC dc(nullptr);
        dc.BeginCalculations(CScore::vmVertical);
        AddPage(dc, &t.pages[0]);
        for (size_t i = 0; i < c.distances.size(); ++i)
            AddRow(dc, &t.staves[i], c.distances[i]);
        // The typical distance is read after the pass is finished, when the rows of all pages are
        // known.
        dc.FinishCalculations();
        EXPECT_EQ(dc.GetTypicalLineDist(), c.typical) << c.distances.size() << " rows";
    }

    // Pages without rows, and no pages at all, leave the largest int.
    Tags t;
    CScoreDC dc(nullptr);
    dc.BeginCalculations(CScore::vmVertical);
    AddPage(dc, &t.pages[0]);
    AddPage(dc, &t.pages[1]);
    dc.FinishCalculations();
    EXPECT_EQ(dc.GetTypicalLineDist(), INT_MAX);
    // Starting a second pass on the same context discards the pages of the first, so this pass
    // ends with no page at all.
    dc.BeginCalculations(CScore::vmVertical);
    dc.FinishCalculations();
    EXPECT_EQ(dc.GetTypicalLineDist(), 2147483647);
}

TEST(ScoreDCLayoutTest, PagesArePlacedByTheViewMode) {
    // The space between neighbouring pages. The assertion pins the product, because every expected
    // origin below is built from it.
    const int gap = 3 * 457;
    ASSERT_EQ(gap, 1371);
    Tags t;
    CScoreDC dc(nullptr);

    dc.BeginCalculations(CScore::vmHorizontal);
    for (int i = 0; i < 3; ++i)
        AddPage(dc, &t.pages[i]);
    EXPECT_EQ(dc.GetPageOrigin(0), CPoint(3600, 3600));
    // A page starts one page width plus one gap after the previous one: 3600 + 21000 + 1371 =
    // 25971, and the third at 48342.
    EXPECT_EQ(dc.GetPageOrigin(1), CPoint(3600 + kPageW + gap, 3600));
    EXPECT_EQ(dc.GetPageOrigin(2), CPoint(3600 + 2 * (kPageW + gap), 3600));
    // Gaps lie only between pages, so three pages count two of them: 3600 + 63000 + 2742 = 69342.
    EXPECT_EQ(dc.GetMaxRight(), 3600 + 3 * kPageW + 2 * gap);
    EXPECT_EQ(dc.GetMaxBottom(), 3600 + kPageH);

    // The context is reused for each mode. Page indices start again at 0 with every
    // BeginCalculations, so index 1 now means the second page of this pass.
    dc.BeginCalculations(CScore::vmVertical);
    AddPage(dc, &t.pages[0]);
    AddPage(dc, &t.pages[1]);
    EXPECT_EQ(dc.GetPageOrigin(1), CPoint(3600, 3600 + kPageH + gap));

    // Two pages a row: 1 and 2 side by side, 3 and 4 on the next row from x 3600 again; a break ends a row
    // even at its first page.
    dc.BeginCalculations(CScore::vmFacingPages);
    for (int i = 0; i < 4; ++i)
        AddPage(dc, &t.pages[i]);
    // The fifth page opens the third row and ends it at once, so the sixth starts a fourth row
    // instead of standing beside it. Their y values are 3600 + 2 * 31071 = 65742 and 3600 + 3 *
    // 31071 = 96813.
    AddPage(dc, &t.pages[4], true);
    AddPage(dc, &t.pages[5]);
    EXPECT_EQ(dc.GetPageOrigin(1), CPoint(3600 + kPageW + gap, 3600));
    EXPECT_EQ(dc.GetPageOrigin(2), CPoint(3600, 3600 + kPageH + gap));
    EXPECT_EQ(dc.GetPageOrigin(3), CPoint(3600 + kPageW + gap, 3600 + kPageH + gap));
    EXPECT_EQ(dc.GetPageOrigin(4), CPoint(3600, 3600 + 2 * (kPageH + gap)));
    EXPECT_EQ(dc.GetPageOrigin(5), CPoint(3600, 3600 + 3 * (kPageH + gap)));

    // In this mode pages do not advance the position: each lies on top of the other at zero, and
    // the total width stays that of one page.
    dc.BeginCalculations(CScore::vmPageAtOrigin);
    AddPage(dc, &t.pages[0]);
    AddPage(dc, &t.pages[1]);
    EXPECT_EQ(dc.GetPageOrigin(0), CPoint(0, 0));
    EXPECT_EQ(dc.GetPageOrigin(1), CPoint(0, 0));
    EXPECT_EQ(dc.GetMaxRight(), kPageW);
}

TEST(ScoreDCLayoutTest, PageRectanglesAreZoomedAndOutOfRangePagesAreEmpty) {
    Tags t;
    CScoreDC dc(nullptr);
    // The zoom is a percentage and is set before the layout pass, because the rows a pass stores
    // already hold zoomed values.
    dc.SetZoom(50.0);
    dc.BeginCalculations(CScore::vmHorizontal);
    AddPage(dc, &t.pages[0]);
    EXPECT_EQ(dc.GetPageWithoutShadowRect(0), CRect(1800, 1800, 1800 + kPageW / 2, 1800 + kPageH / 2));
    // The shadow widens only the right and bottom edges. Here they come to 12300 + 229 = 12529 and
    // 16650 + 229 = 16879, while the top left corner stays put.
    EXPECT_EQ(dc.GetPageWithShadowRect(0), CRect(1800, 1800, 1800 + kPageW / 2 + 228 + 1, 1800 + kPageH / 2 + 228 + 1));
    EXPECT_EQ(dc.GetPagePos(0), CPoint(1800, 1800));
    // An index past the end or below zero gives a zero point or an empty rectangle, not a failure.
    // A zero origin alone therefore does not prove that a page is missing, since the
    // page-at-origin mode returns the same for real pages.
    EXPECT_EQ(dc.GetPagePos(3), CPoint(0, 0));
    EXPECT_EQ(dc.GetPageOrigin(-1), CPoint(0, 0));
    EXPECT_EQ(dc.GetPageWithShadowRect(1), CRect(0, 0, 0, 0));

    CPoint inside(3600 + 10, 3600 + 10), outside(100, 100);
    EXPECT_EQ(dc.FindPageForPoint(inside), 0);
    EXPECT_EQ(dc.FindPageForPoint(outside), -1);
}

// The tops are computed in unzoomed units and halved afterwards: the first row at 6600 / 2 = 3300,
// the second at 8400 / 2 = 4200.
TEST(ScoreDCLayoutTest, RowsStackDownThePageWithTheirZoomedGeometry) {
    Tags t;
    CScoreDC dc(nullptr);
    dc.SetZoom(50.0);
    dc.BeginCalculations(CScore::vmVertical);
    AddPage(dc, &t.pages[0]);
    EXPECT_EQ(dc.GetDrawX(), 3600 + 1000);
    EXPECT_EQ(dc.GetCalcY(), 3600 + 2000);
    AddRow(dc, &t.staves[0], 200, 0, true, false, 1000, 600);
    AddRow(dc, &t.staves[1], 5, 1, false, true, 400, 0); // 2.5 pixels: stored as 2

    dc.SetCurrentStaff(&t.staves[0]);
    const CDCStaffInfo* row = dc.GetCurrentStaffInfo();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nTop, (3600 + 2000 + 1000) / 2);
    EXPECT_EQ(row->m_nLineDistance, 100);
    EXPECT_EQ(row->m_nSpaceAbove, 500);
    EXPECT_EQ(row->m_nSpaceBelow, 300);
    // Unlike the top, the line distance and the spaces, the left edge is kept unzoomed: 3600 +
    // 1000 without the halving. Code that mixes it with the other fields must scale it first.
    EXPECT_EQ(row->m_nLeft, 4600);
    // Only the first-in-line flag is set, because this row was added with last as false.
    EXPECT_EQ(row->m_nFlags, CDCStaffInfo::kFirstInLine);
    EXPECT_EQ(row->GetBottom(), row->m_nTop + 400);
    EXPECT_EQ(dc.GetStaffHeight(&t.staves[0]), 400);
    EXPECT_EQ(dc.GetStaffPos(&t.staves[0]), CPoint(1800 + 10, row->m_nTop - 500));
    // The staff rectangle spans the whole page from its left edge at 1800, not from the margin,
    // and is four line distances high.
    EXPECT_EQ(dc.GetStaffRect(), CRect(1800, row->m_nTop, 1800 + kPageW / 2, row->m_nTop + 400));

    // The row is fetched again because the earlier pointer describes the first staff. The integer
    // line distance loses the half pixel, and the double field keeps it for calculations that need
    // the exact 2.5.
    dc.SetCurrentStaff(&t.staves[1]);
    row = dc.GetCurrentStaffInfo();
    EXPECT_EQ(row->m_nLineDistance, 2);
    EXPECT_DOUBLE_EQ(row->m_dLineDistance, 2.5);
    // The second row starts below the first row's four line distances and its space below.
    EXPECT_EQ(row->m_nTop, (3600 + 2000 + 1000 + 600 + 800 + 400) / 2);
}

TEST(ScoreDCLayoutTest, PositionsConvertToYOnTheirOwnOrANeighbouringRow) {
    Tags t;
    CScoreDC dc(nullptr);
    dc.BeginCalculations(CScore::vmVertical);
    AddPage(dc, &t.pages[0]);
    // Moving the running y to 0 after the page is placed drops the page offset and margin, so the
    // tops can be worked out from the row spacing alone.
    dc.SetCalcY(0);
    AddRow(dc, &t.staves[0], 20, 0, true, false, 100, 60);
    AddRow(dc, &t.staves[1], 20, 1, false, true, 40, 80);
    // A top is the running y plus the row's space above. The second adds the first staff's height,
    // 4 * 20, its space below of 60 and its own space above of 40, which gives 280.
    const int top0 = 100, top1 = 100 + 80 + 60 + 40;

    dc.SetCurrentStaff(&t.staves[0]);
    // Positions count upwards in steps of half a line distance, here 10. 0x8008 is the top line
    // and 0x8000 the bottom line, so 0x8003 lies five steps, or 50, below the top. The bit 0x80000
    // names the row itself and leaves the y unchanged.
    EXPECT_EQ(dc.GetScaledPosForPitch(0x8008), top0);
    EXPECT_EQ(dc.GetScaledPosForPitch(0x88000), top0 + 80);
    EXPECT_EQ(dc.GetScaledPosForPitch(0x8003), top0 + 50);
    EXPECT_EQ(dc.GetScaledPosForPitch(0x10000 | 0x8008), top1); // the staff below
    EXPECT_EQ(dc.GetScaledStaffYCenter(), top0 + 40);
    // Above the first row: placed above it by its space above.
    EXPECT_EQ(dc.GetScaledPosForPitch(0x200000 | 0x8008), top0 - 100);
    // Pitch-ex: a fraction of 255 raises by half a line distance.
    EXPECT_EQ(dc.GetScaledPosForPitchEx(0x8800000), top0 + 80);
    EXPECT_EQ(dc.GetScaledPosForPitchEx(0x88000FF), top0 + 70);
    // A pitch-ex number is the ordinary number shifted left by eight bits, flags included: 0x10000
    // becomes 0x1000000 and 0x8008 becomes 0x800800. The low byte is left for the fraction.
    EXPECT_EQ(dc.GetScaledPosForPitchEx(0x1000000 | 0x800800), top1);
    EXPECT_DOUBLE_EQ(dc.GetScaledPosForPitchF(0x8003), top0 + 50.0);

    // Below the last row: placed below it by its space below.
    dc.SetCurrentStaff(&t.staves[1]);
    EXPECT_EQ(dc.GetScaledPosForPitch(0x10000 | 0x8008), top1 + 80);
    EXPECT_EQ(dc.GetScaledPosForPitchEx(0x1000000 | 0x800800), top1 + 80);
    // From the second row the flag 0x200000 finds a real neighbour, so the result is that row's
    // own top line and not a substitute distance.
    EXPECT_EQ(dc.GetScaledPosForPitch(0x200000 | 0x8008), top0);
}

TEST(ScoreDCLayoutTest, YConvertsBackToPositionsAndCrossesToTheNeighbouringStaffOfAPart) {
    Tags t;
    CScoreDC dc(nullptr);
    dc.BeginCalculations(CScore::vmVertical);
    AddPage(dc, &t.pages[0]);
    dc.SetCalcY(0);
    AddRow(dc, &t.staves[0], 20, 0, true, false, 100, 60); // top 100, bottom line 180
    AddRow(dc, &t.staves[1], 20, 1, false, true, 40, 80);  // top 280, bottom line 360

    dc.SetCurrentStaff(&t.staves[0]);
    // A y on the current row comes back with 0x80000 set, which marks the number as belonging to
    // that row.
    EXPECT_EQ(dc.GetStaffPitchNumber(100, false, 0), 0x88008);
    EXPECT_EQ(dc.GetStaffPitchNumber(180, false, 0), 0x88000);
    EXPECT_EQ(dc.GetStaffPitchNumber(134, false, 0), 0x88005); // 34 below the top line: 3.4 steps
    EXPECT_EQ(dc.GetStaffPitchNumber(90, false, 0), 0x88009);
    // Measured on the second row although the first is current: 300 is 20 below its top of 280,
    // two steps under 0x8008. This result carries no row flag.
    EXPECT_EQ(dc.GetStaffPitchNumber(300, 0, 1), 0x8006);
    // Below the lower staff's top line: that staff, flagged below.
    EXPECT_EQ(dc.GetStaffPitchNumber(300, true, 0), 0x10000 | 0x8006);
    // In the gap between the staves: crosses only when the staff below is preferred.
    EXPECT_EQ(dc.GetStaffPitchNumber(220, true, 0), 0x80000 | 0x7FFC);
    // The same y gives two numbers depending on the staff it is measured from: 120 below the upper
    // top line is twelve steps down, 0x7FFC, while 60 above the lower top line is six steps up,
    // 0x800E.
    EXPECT_EQ(dc.GetStaffPitchNumber(220, true, 0x10000), 0x10000 | 0x800E);
    // From the lower staff, a y above the upper staff's bottom line crosses up.
    dc.SetCurrentStaff(&t.staves[1]);
    // 160 is 60 below the upper top line, six steps under 0x8008. The flag 0x200000 says that the
    // number counts from the staff above.
    EXPECT_EQ(dc.GetStaffPitchNumber(160, true, 0), 0x200000 | 0x8002);

    // The pitch-ex number carries the fraction of a step.
    dc.SetCurrentStaff(&t.staves[0]);
    EXPECT_EQ(dc.GetStaffPitchExNumber(180, false, 0), 0x88000 * 256);
    // 175 is 5 above the bottom line. That is half of a 10 high step, hence 128 of 256.
    EXPECT_EQ(dc.GetStaffPitchExNumber(175, false, 0), 0x88000 * 256 + 128);

    // Tablature rows snap to lines.
    for (int y = 100; y < 220; y += 3)
        EXPECT_EQ((0x8008 - (dc.GetTabulaturePitchNumber(y) & 0xFFFF)) % 2, 0) << "y " << y;
    // 31 below the top line is 1.55 line distances, which rounds to the second line below it, four
    // steps down. The plain conversion of a y like this could end on a space between lines.
    EXPECT_EQ(dc.GetTabulaturePitchNumber(131), 0x88004);
}

// Both rows are first and last, so they belong to different lines. The y of 300 and the preference
// for the staff below would cross in a line of two rows; here the own-row flag must remain. The
// mask 0x2F0000 keeps the flags for above, below and own row and drops the position.
TEST(ScoreDCLayoutTest, ALineBoundaryIsNeverCrossed) {
    Tags t;
    CScoreDC dc(nullptr);
    dc.BeginCalculations(CScore::vmVertical);
    AddPage(dc, &t.pages[0]);
    dc.SetCalcY(0);
    AddRow(dc, &t.staves[0], 20, 0, true, true, 100, 60); // a line of one row
    AddRow(dc, &t.staves[1], 20, 1, true, true, 40, 80);  // the next line
    dc.SetCurrentStaff(&t.staves[0]);
    EXPECT_EQ(dc.GetStaffPitchNumber(300, true, 0x10000) & 0x2F0000, 0x80000);
}

// The staff pointer is remembered even when no row matches it, so a non-null current staff does
// not imply a current row. Geometry queries then answer zero or an empty rectangle, and callers
// that need to tell this from a real y of 0 must check the row.
TEST(ScoreDCLayoutTest, AStaffNotLaidOutLeavesNoCurrentRow) {
    Tags t;
    CScoreDC dc(nullptr);
    dc.BeginCalculations(CScore::vmVertical);
    AddPage(dc, &t.pages[0]);
    AddRow(dc, &t.staves[0], 20);
    dc.SetCurrentStaff(&t.staves[5]);
    EXPECT_EQ(dc.GetCurrentStaff(), &t.staves[5]);
    EXPECT_EQ(dc.GetCurrentStaffInfo(), nullptr);
    EXPECT_EQ(dc.GetScaledPosForPitch(0x8004), 0);
    EXPECT_EQ(dc.GetScaledLineDistance(), 0);
    EXPECT_EQ(dc.GetStaffRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(dc.GetStaffHeight(&t.staves[6]), 0);
    std::list<CENFOssiaEnds> ranges(1);
    dc.SetOssiaDataForStaff(ranges); // nothing to change
    const int drawX = dc.GetDrawX();
    dc.SetupDrawingPositionForStaff();
    EXPECT_EQ(dc.GetDrawX(), drawX);
}

// A row that is not an ossia is never hidden, and an ossia without ranges is hidden everywhere.
// Both ends of a range belong to it: 10 and 20 show, while 30 between the ranges and 51 just past
// the last one do not.
TEST(ScoreDCLayoutTest, AnOssiaRowShowsOnlyInsideItsRanges) {
    CDCStaffInfo row;
    EXPECT_FALSE(row.OssiaHide(5));
    row.m_bOssia = true;
    EXPECT_TRUE(row.OssiaHide(5));
    row.m_lstOssia = {CENFOssiaEnds{10, 20, 1}, CENFOssiaEnds{40, 50, 2}};
    EXPECT_FALSE(row.OssiaHide(10));
    EXPECT_FALSE(row.OssiaHide(20));
    EXPECT_TRUE(row.OssiaHide(30));
    EXPECT_FALSE(row.OssiaHide(45));
    EXPECT_TRUE(row.OssiaHide(51));
}

// Saved origins come back last in, first out, and a pop on an empty stack keeps the current origin
// instead of resetting it to zero.
TEST(ScoreDCLayoutTest, TheDrawingOriginStackRestoresTheLastSavedOrigin) {
    CScoreDC dc(nullptr);
    dc.SetDrawX(100);
    dc.PushDrawX();
    dc.SetDrawX(250);
    dc.PushDrawX();
    dc.SetDrawX(900);
    dc.PopDrawX();
    EXPECT_EQ(dc.GetDrawX(), 250);
    dc.PopDrawX();
    EXPECT_EQ(dc.GetDrawX(), 100);
    dc.PopDrawX(); // nothing saved: unchanged
    EXPECT_EQ(dc.GetDrawX(), 100);
}

// ---- Painting state

// The colour settings of the application, installed as the global settings owner for one test.
class ColourSettings : public nv::IPropertiesOwner {
public:
    // Colours hold red in the low byte, so 0x0000FF is red and 0xFF0000 is blue. The values differ
    // from each other, so a wrong voice index shows up as a wrong colour.
    static constexpr unsigned kVoices[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    static constexpr unsigned kHiddenVoices[4] = {0x111111, 0x222222, 0x333333, 0x444444};

    // The previous owner is saved before this object takes its place, which lets the destructor
    // put it back. Objects of this class must therefore be destroyed in the reverse order of their
    // creation.
    ColourSettings(unsigned defaultColour, unsigned page) : m_previous(nv::CGProperties::getInstance()) {
        InitializeProperties(false);
        // The order is a contract: entry i is stored under kColorSettings[i]. A list shorter than
        // kColorCount would leave zeros, which read as black, at its end.
        const unsigned values[CScoreDC::kColorCount] = {
            defaultColour,    kVoices[0],       kVoices[1],       kVoices[2], kVoices[3], 0x808080, kHiddenVoices[0],
            kHiddenVoices[1], kHiddenVoices[2], kHiddenVoices[3], 0x0000AA,   0x00AA00,   0xAA0000, page,
            0xEEEEEE,         0x0000FF,         0x00CCCC,         0xCCCC00,   0x123456};
        for (int i = 0; i < CScoreDC::kColorCount; ++i)
            CreateItem_dword(CScoreDC::kColorSettings[i], false, values[i]);
        // Installed last, once every colour item exists, so no reader can find a half-filled
        // owner.
        nv::CGProperties::getInstance() = this;
    }
    ~ColourSettings() override { nv::CGProperties::getInstance() = m_previous; }

private:
    nv::IPropertiesOwner* m_previous;
};

// Computes the expected faded colour channel by channel as one part colour and two parts
// background. Black on white gives 510 / 3 = 170, or 0xAA. The sum is at most 765, so a channel
// cannot spill into the next one.
unsigned Fade(unsigned c, unsigned b) {
    unsigned result = 0;
    for (int s = 0; s < 32; s += 8)
        result |= ((((c >> s) & 0xFF) + 2 * ((b >> s) & 0xFF)) / 3) << s;
    return result;
}

TEST(ScoreDCPaintingTest, TheDrawingFlagsChooseAndFadeTheColour) {
    ColourSettings settings(0x000000, 0xFFFFFF);
    CScoreDC dc(nullptr);
    nv::CDC device;
    dc.BeginPainting(&device, false, false);
    struct Case {
        unsigned flags;
        int voice;
        unsigned expected;
    };
    // The rows fix the precedence of the flags as well as the colours. Black output beats
    // selection and own colour, erase beats highlighting, and highlighting beats selection.
    // Selected and highlighted colours stay unfaded even without the active-staff bit 0x08,
    // whereas plain and hidden symbols fade. Voice -1 means no voice, and voices count from 0.
    const Case cases[] = {
        {0x80 | 0x01, -1, 0x000000},                           // black output wins over selection
        {0x80 | 0x40, 2, 0x000000},                            //
        {0x00, -1, 0xAAAAAA},                                  // black faded toward a white page
        {0x08, -1, 0x000000},                                  // the active staff keeps full colour
        {0x00, 2, Fade(ColourSettings::kVoices[2], 0xFFFFFF)}, // third voice, faded
        {0x08, 2, ColourSettings::kVoices[2]},                 // unfaded on the active staff
        {0x10 | 0x08, -1, 0x808080},                           // hidden symbol
        {0x10, -1, Fade(0x808080, 0xFFFFFF)},                  //
        {0x10 | 0x08, 1, ColourSettings::kHiddenVoices[1]},    //
        {0x01, 3, 0x0000AA},                                   // selected
        {0x02 | 0x01, -1, 0x00AA00},                           // highlighted before selected
        {0x04 | 0x08, -1, 0xAA0000},                           // highlighted vertical event
        {0x20 | 0x02, 0, 0xFFFFFF},                            // erase: the page background
        {0x100 | 0x08, 0, 0x123456},                           // slur colour
        {0x40 | 0x08, 0, 0x445566},                            // own colour
        {0x08, 7, ColourSettings::kVoices[3]},                 // a voice beyond four takes the last colour
    };
    for (const Case& c : cases)
        EXPECT_EQ(dc.GetDefaultColor(c.voice, c.flags, 0x445566), c.expected)
            << std::hex << "flags " << c.flags << " voice " << c.voice;

    // With voice colours off, a voice number no longer matters: a visible symbol takes the default
    // colour and a hidden one the common hidden colour.
    dc.SetVoiceColors(false);
    EXPECT_EQ(dc.GetDefaultColor(2, 0x08, 0), 0x000000u);
    EXPECT_EQ(dc.GetDefaultColor(2, 0x18, 0), 0x808080u);
    EXPECT_EQ(dc.GetBackSystemColor(), 0xDFDFDFu);
}

TEST(ScoreDCPaintingTest, WhiteOnAWhitePageStaysWhite) {
    ColourSettings settings(0xFFFFFF, 0xFFFFFF);
    CScoreDC dc(nullptr);
    // The colours are available without a device. Fading white towards white gives 765 / 3 = 255
    // for each channel, so the division loses nothing.
    dc.BeginPainting(nullptr, false, false);
    EXPECT_EQ(dc.GetDefaultColor(-1, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(dc.GetBackSystemColor(), 0xFFFFFFu);
}

TEST(ScoreDCPaintingTest, APaintPassBindsTheDeviceAndSetsThePenWidth) {
    ColourSettings settings(0, 0xFFFFFF);
    CScoreDC dc(nullptr);
    nv::CDC device;
    EXPECT_EQ(dc.GetDC(), nullptr);
    dc.BeginPainting(&device, true, true);
    EXPECT_EQ(dc.GetDC(), &device);
    EXPECT_TRUE(dc.IsBlackAndWhite());
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetPenWidth(), 60);
    EXPECT_EQ(dc.GetTableColor(CScoreDC::kColorSlurs), 0x123456u);
    dc.EndPainting();
    EXPECT_EQ(dc.GetDC(), nullptr);

    // At one percent the width of 60 would shrink to 0.6. It is held at 1 so that the pen does not
    // drop to zero.
    dc.SetZoom(1.0);
    dc.BeginPainting(&device, false, false);
    EXPECT_EQ(dc.GetPenWidth(), 1);
}

TEST(ScoreDCPaintingTest, TextColoursArePushedAndPoppedOnlyDuringAPaintPass) {
    ColourSettings settings(0, 0xFFFFFF);
    CScoreDC dc(nullptr);
    nv::CDC device;
    device.SetTextColor(0x010101);
    // The call must not save a colour either. If it did, the final restore would have one entry
    // too many to unwind.
    dc.SetTextColor(0x0000FF); // no paint pass: nothing
    EXPECT_EQ(device.GetTextColor(), 0x010101u);

    dc.BeginPainting(&device, false, false);
    dc.SetTextColor(0x0000FF);
    dc.SetTextColor(0x00FF00);
    EXPECT_EQ(device.GetTextColor(), 0x00FF00u);
    dc.RestoreTextColor(0);
    EXPECT_EQ(device.GetTextColor(), 0x00FF00u);
    dc.RestoreTextColor(1);
    EXPECT_EQ(device.GetTextColor(), 0x0000FFu);
    // Only one saved colour is left here, the device's own from before the first push. The surplus
    // count is ignored once the stack is empty.
    dc.RestoreTextColor(5); // more than pushed: back to the first colour, no further
    EXPECT_EQ(device.GetTextColor(), 0x010101u);
}

// One SetDefaultColor and one RestoreColor(1) leave the device context as they found it.
TEST(ScoreDCPaintingTest, ColoursPushPenBrushAndTextColourAndRestoreThemTogether) {
    ColourSettings settings(0x000000, 0xFFFFFF);
    CScoreDC dc(nullptr);
    nv::CDC device;
    nv::CPen callerPen(0, 3, 0x123456);
    nv::CBrush callerBrush(0x654321);
    device.SelectObject(&callerPen);
    device.SelectObject(&callerBrush);
    device.SetTextColor(0x010101);

    dc.SetColor(0x0000FF); // outside a paint pass: nothing
    EXPECT_EQ(device.GetCurrentPen(), &callerPen);
    EXPECT_EQ(dc.GetPen(), nullptr);

    dc.BeginPainting(&device, false, false);
    dc.SetDefaultColor(CScoreDC::kDrawBlack | CScoreDC::kDrawSelected, 1, 0);
    ASSERT_NE(device.GetCurrentPen(), &callerPen);
    EXPECT_EQ(device.GetCurrentPen()->GetQPen().color(), QColor(0, 0, 0));
    EXPECT_EQ(device.GetCurrentBrush()->GetQBrush().color(), QColor(0, 0, 0));
    EXPECT_EQ(device.GetTextColor(), 0u);
    // GetPen and GetBrush return the objects saved from the caller, not the ones now selected in
    // the device.
    EXPECT_EQ(dc.GetPen(), &callerPen);
    EXPECT_EQ(dc.GetBrush(), &callerBrush);

    dc.SetColor(0x0000FF);
    EXPECT_EQ(device.GetCurrentPen()->GetQPen().color(), QColor(255, 0, 0));
    EXPECT_EQ(device.GetTextColor(), 0x0000FFu);
    dc.RestoreColor(0);
    EXPECT_EQ(device.GetTextColor(), 0x0000FFu);
    dc.RestoreColor(1);
    EXPECT_EQ(device.GetTextColor(), 0u);
    EXPECT_EQ(device.GetCurrentPen()->GetQPen().color(), QColor(0, 0, 0));
    // The second restore matches the first push, so the caller's own pen and brush objects are
    // selected again, not copies in the same colour.
    dc.RestoreColor(1);
    EXPECT_EQ(device.GetCurrentPen(), &callerPen);
    EXPECT_EQ(device.GetCurrentBrush(), &callerBrush);
    EXPECT_EQ(device.GetTextColor(), 0x010101u);
    dc.RestoreColor(3); // more than pushed
    EXPECT_EQ(device.GetCurrentPen(), &callerPen);

    // Pens and brushes on their own, several deep.
    dc.SetPen(0x00FF00, 4, 0);
    dc.SetPen(0x0000FF, 2, 0);
    EXPECT_EQ(device.GetCurrentPen()->GetWidth(), 2.0f);
    // Takes off only the inner pen. The pen of width 4 stays selected, with the caller's pen still
    // saved beneath it, and the brush calls that follow do not disturb that.
    dc.RestorePen(1);
    EXPECT_EQ(device.GetCurrentPen()->GetWidth(), 4.0f);
    dc.SetBrush(0x00FF00);
    dc.RestoreBrush(1);
    EXPECT_EQ(device.GetCurrentBrush(), &callerBrush);

    // Without a device context a restore changes nothing.
    dc.EndPainting();
    // Without a device the saved pen must stay on the stack as well. If this call dropped it, the
    // restore in the next paint pass could not bring the caller's pen back.
    dc.RestorePen(1);
    EXPECT_EQ(device.GetCurrentPen()->GetWidth(), 4.0f);
    dc.BeginPainting(&device, false, false);
    dc.RestorePen(1);
    EXPECT_EQ(device.GetCurrentPen(), &callerPen);
}

TEST(ScoreDCPaintingTest, AnOssiaRowClipsToItsRangesAndNothingWithoutThem) {
    Tags tags;
    CScoreDC dc(nullptr);
    dc.BeginCalculations(CScore::vmHorizontal);
    AddPage(dc, &tags.pages[0]);
    AddRow(dc, &tags.staves[0], 200);
    dc.FinishCalculations();
    dc.SetCurrentStaff(&tags.staves[0]);
    nv::CDC device;
    // A viewport origin other than zero shows that the clip region is built in device coordinates,
    // because clip regions do not follow the origin by themselves.
    device.SetViewportOrg(7, 9);
    dc.BeginPainting(&device, false, false);
    dc.SetDrawX(1000);

    std::list<CENFOssiaEnds> none;
    // An empty list must give an empty clip, which blocks all drawing. No clip at all would do the
    // opposite and show the whole row.
    dc.SetupOssiaDrawingRegion(none);
    CRect box;
    EXPECT_FALSE(device.GetClipRgn().IsWholeArea());
    device.GetClipRgn().GetRgnBox(&box);
    EXPECT_TRUE(box.IsRectEmpty());

    std::list<CENFOssiaEnds> ranges(1);
    ranges.front().m_nBegin = 100;
    ranges.front().m_nEnd = 600;
    // The new region replaces the empty one, since an intersection with it would stay empty. A
    // range counts from the drawing x, so the left edge is 1000 + 100 + 7 and the right edge 1000
    // + 600 + 7.
    dc.SetupOssiaDrawingRegion(ranges);
    const CDCStaffInfo* row = dc.GetCurrentStaffInfo();
    ASSERT_NE(row, nullptr);
    device.GetClipRgn().GetRgnBox(&box);
    EXPECT_EQ(box.left, 1107);
    EXPECT_EQ(box.right, 1607);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom, row->m_nTop + 4 * row->m_nLineDistance + 91);

    dc.FinishOssiaDrawing();
    EXPECT_TRUE(device.GetClipRgn().IsWholeArea());
}

// The runs of ink along one image row, as [left, right) column pairs.
std::vector<std::pair<int, int>> InkRuns(const QImage& image, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == qRgb(255, 255, 255))
            continue;
        // A run ends one past its last pixel, so a pixel whose x equals that end extends the run,
        // and a gap of even one white pixel starts a new one.
        if (runs.empty() || runs.back().second != x)
            runs.push_back({x, x + 1});
        else
            runs.back().second = x + 1;
    }
    return runs;
}

// One row of line distance 20 at zoom 100, drawn onto an image whose row 100 is the staff's top line.
class BarlineCanvas {
public:
    // Runs a complete layout pass and leaves a paint pass open, so a test can draw at once. The
    // unscaled line distance is 2000, which gives rows 20 pixels apart at zoom 1.
    BarlineCanvas(double zoom = 100.0) : m_dc(nullptr), m_device(1600, 400) {
        nvtest::EnsureApplication();
        m_dc.SetZoom(zoom);
        m_dc.BeginCalculations(CScore::vmPageAtOrigin);
        m_dc.CalculatePage(&m_page, 30000, 30000, 0, 0, 0, 0, 0, 0, false);
        std::list<CENFOssiaEnds> none;
        m_dc.CalculateStaff(0, &m_staff, 0, 200, 2000, 200, 1, false, false, true, true, false, none, 0x8008, 0x8000);
        m_dc.FinishCalculations();
        m_dc.SetCurrentStaff(&m_staff);
        m_top = m_dc.GetCurrentStaffInfo()->m_nTop;
        // Shifts the drawing so that the staff's top line falls on image row 100 at any zoom. The
        // top must be read after SetCurrentStaff, because there is no current row before it.
        m_device.SetViewportOrg(0, 100 - m_top);
        m_dc.BeginPainting(&m_device, false, false);
        m_dc.SetColor(0);
    }
    ~BarlineCanvas() {
        // Undoes the one colour pushed by the constructor. This has to come before EndPainting, as
        // a restore without a device has no effect.
        m_dc.RestoreColor(1);
        m_dc.EndPainting();
    }
    std::vector<std::pair<int, int>> Draw(nv::BarlineType type, bool start, bool end, int x = 1000) {
        // Clears the image first, so that strokes of an earlier call are not counted again. Row
        // 110 is then scanned, ten pixels below the top line and so inside the staff.
        m_device.GetPainter()->fillRect(m_device.Image().rect(), Qt::white);
        m_dc.SetDrawX(x);
        m_dc.DrawBarline(type, start, end);
        return InkRuns(m_device.Image(), 110);
    }
    nvtest::CRecordingDC& Device() { return m_device; }
    CScoreDC m_dc;

private:
    // The page and staff members serve only through their addresses, which stay valid for the life
    // of the canvas.
    int m_page = 0, m_staff = 0, m_top = 0;
    nvtest::CRecordingDC m_device;
};

TEST(ScoreDCBarlineTest, AFinalBarlineIsAThickStrokeCentredOnXWithTheThinStrokeAGapFurtherLeft) {
    BarlineCanvas canvas;
    using Runs = std::vector<std::pair<int, int>>;
    // t1 91, t2 182, t3 274 at zoom 100; the thick stroke's half is 137.
    EXPECT_EQ(canvas.Draw(nv::btFinal, false, false), (Runs{{590, 681}, {863, 1137}}));
    // A single line starts at x and is not centred on it. The final barline above is centred: the
    // thick stroke begins at 1000 - 137 = 863, and the thin one at 863 - 182 - 91 = 590.
    EXPECT_EQ(canvas.Draw(nv::btSingle, false, false), (Runs{{1000, 1091}}));
    // Double: both thin, the second one gap to the right of the first's offset.
    EXPECT_EQ(canvas.Draw(nv::btDouble, false, false), (Runs{{1000 - 91 - 46, 1000 - 91 - 46 + 91}, {1091, 1182}}));

    // At a line end a repeat start is a single line; at a line start every kind is.
    EXPECT_EQ(canvas.Draw(nv::btRepeatStart, false, true), (Runs{{1000, 1091}}));
    EXPECT_EQ(canvas.Draw(nv::btFinalThenRepeatStart, true, false), (Runs{{1000, 1091}}));
    // At a line end the repeat half is left out and only the final barline remains, with the same
    // runs as btFinal.
    EXPECT_EQ(canvas.Draw(nv::btFinalThenRepeatStart, false, true), (Runs{{590, 681}, {863, 1137}}));
    EXPECT_TRUE(canvas.Draw(static_cast<nv::BarlineType>(0), false, false).empty());
}

TEST(ScoreDCBarlineTest, EndingsAreLabelledByTheirBitsAndBarNumbersBelowOneAreNotDrawn) {
    BarlineCanvas canvas;
    nvtest::CRecordingDC& device = canvas.Device();
    canvas.m_dc.SetDrawX(1000);
    // Bit 0 stands for the first ending, so 0b101 names endings 1 and 3. Each label has a space
    // before it and a dot after it.
    canvas.m_dc.DrawBarlineAltRepeat(false, false, 0b101, false);
    ASSERT_EQ(device.Texts().size(), 1u);
    EXPECT_EQ(device.Texts()[0].bytes, " 1. 3.");
    EXPECT_EQ(device.Texts()[0].x, 1000);
    EXPECT_EQ(device.Texts()[0].align, 24u);
    // None of these three calls may add text: the first has no ending bits, the second is
    // suppressed by its second argument despite having bits, and the third has a bar number below
    // one.
    canvas.m_dc.DrawBarlineAltRepeat(false, false, 0, true);
    canvas.m_dc.DrawBarlineAltRepeat(false, true, 0b11, false);
    canvas.m_dc.DrawBarlineNumber(0);
    EXPECT_EQ(device.Texts().size(), 1u);
    canvas.m_dc.DrawBarlineNumber(12);
    ASSERT_EQ(device.Texts().size(), 2u);
    EXPECT_EQ(device.Texts()[1].bytes, "12");
    EXPECT_EQ(device.Texts()[1].align, 30u);
}

TEST(ScoreDCBarlineTest, AHiddenStaffLineIsSkippedAndTheOthersKeepTheirPlaces) {
    BarlineCanvas canvas(1.0); // lines one pixel thick, 20 apart, the top one at image row 100
    canvas.m_dc.SetDrawX(40000);
    // Bit 0 of the mask is the bottom line, so 0b00010 hides the one above it. At zoom 1 the x and
    // the width of 40000 become 400 pixels each, which puts the probed column 500 inside the bar.
    canvas.m_dc.DrawStaffLines(5, 0x8000, 0b00010, 40000, false, false, false, false);
    const QImage& image = canvas.Device().Image();
    std::vector<int> inked;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(500, y) != qRgb(255, 255, 255))
            inked.push_back(y);
    }
    // The second line from the bottom (row 160) is hidden.
    EXPECT_EQ(inked, (std::vector<int>{100, 120, 140, 180}));
    EXPECT_EQ(image.pixel(399, 100), qRgb(255, 255, 255)); // nothing left of the bar
}

TEST(ScoreDCBarlineTest, AtALowZoomTheStrokesKeepTheirMinimumWidths) {
    // The scaled widths 0.91, 1.82 and 2.74 are cut to whole pixels. Without a minimum the thin
    // stroke would have no width and vanish.
    BarlineCanvas canvas(1.0); // t1 0, t2 1, t3 2
    using Runs = std::vector<std::pair<int, int>>;
    // x is 400. Thick 3 wide at x - 2; thin 1 wide at x - (1 + 1 + 2).
    EXPECT_EQ(canvas.Draw(nv::btFinal, false, false, 40000), (Runs{{396, 397}, {398, 401}}));
}

// The span is moved by the drawing x to 1100 to 1200 and then widened by its own width on both
// sides, to 1000 to 1300. Touching either edge still counts as visible, and a missing rectangle or
// clip counts as visible too, so drawing is skipped only when the symbol is known to be outside.
TEST(ScoreDCPaintingTest, ASymbolIsVisibleWhenItsWidenedSpanMeetsTheClip) {
    nv::CStaffRect rect;
    rect.Set(nullptr, 100, 0, 200, 10, 100); // 100 wide
    CScoreDC dc(nullptr);
    dc.SetDrawX(1000);
    CRect clip(1300, 0, 2000, 100);
    EXPECT_TRUE(dc.CheckLeftRight(&rect, &clip)); // its right edge 1200 + 100 reaches 1300
    clip = CRect(1301, 0, 2000, 100);
    EXPECT_FALSE(dc.CheckLeftRight(&rect, &clip));
    clip = CRect(0, 0, 1000, 100); // 1100 - 100 = 1000: still visible
    EXPECT_TRUE(dc.CheckLeftRight(&rect, &clip));
    clip = CRect(0, 0, 999, 100);
    EXPECT_FALSE(dc.CheckLeftRight(&rect, &clip));
    EXPECT_TRUE(dc.CheckLeftRight(nullptr, &clip));
    EXPECT_TRUE(dc.CheckLeftRight(&rect, nullptr));
}

} // namespace

} // namespace score_dc_test
