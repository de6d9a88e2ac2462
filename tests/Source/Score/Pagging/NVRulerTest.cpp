// The score view's ruler: its scale at the zooms and units a user meets, the pick of a marker by the pressed
// half and the tolerance, the drag kept on the page, and a zoom of 0.
#include "Source/Score/Pagging/NVRuler.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/RulerViewDouble.h"

#include <gtest/gtest.h>

#include <QColor>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nv_ruler_test {

using namespace nv;
using namespace nvtest;

// The scale's labels as (x, text), in drawing order.
std::vector<std::pair<int, std::string>> Labels(const CRecordingDC& dc) {
    std::vector<std::pair<int, std::string>> labels;
    for (const CRecordedText& text : dc.Texts())
        labels.emplace_back(text.x, text.bytes);
    return labels;
}

// Whether the column x holds a dark pixel between the rows from and to (inclusive).
bool DarkInColumn(const CRecordingDC& dc, int x, int from, int to) {
    for (int y = from; y <= to; ++y)
        if (QColor(dc.Image().pixel(x, y)).lightness() < 128)
            return true;
    return false;
}

struct ScaleCase {
    const char* name;
    double unit;
    std::vector<std::pair<int, std::string>> labels;
    bool ticks;
};

TEST(NVRulerTest, ScaleNumbersUnitsAndTicksByTheUnitsWidth) {
    EnsureApplication();
    const ScaleCase cases[] = {
        // Centimetres at zoom 1: every unit numbered, half and quarter ticks between.
        {"cm at zoom 1", 36, {{0, "0"}, {36, "1"}, {72, "2"}, {108, "3"}, {144, "4"}}, true},
        // At zoom 0.5 a unit is 18 pixels: every second line is numbered and there are no ticks.
        {"cm at zoom 0.5", 18, {{0, "0"}, {36, "2"}, {72, "4"}, {108, "6"}, {144, "8"}}, false},
        // A unit setting other than inches and centimetres counts pixels in steps of 30.
        {"pixels", 1, {{0, "0"}, {30, "30"}, {60, "60"}, {90, "90"}, {120, "120"}, {150, "150"}}, false},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc(200, 20);
        CNVRuler ruler(false);
        ruler.DrawHMeasure(&dc, 0, 0, 150, c.unit);
        EXPECT_EQ(Labels(dc), c.labels);
        // The half-unit tick (rows 8 to 12) and the quarter ticks (9 to 11) lie between the labels.
        EXPECT_EQ(DarkInColumn(dc, 18, 8, 12), c.ticks);
        EXPECT_EQ(DarkInColumn(dc, 9, 9, 11), c.ticks);
        EXPECT_EQ(DarkInColumn(dc, 27, 9, 11), c.ticks);
        EXPECT_FALSE(DarkInColumn(dc, 18, 0, 7)) << "ticks stay in the middle band";
    }
}

TEST(NVRulerTest, ScaleCountsFromThePageEdgeWhenScrolled) {
    EnsureApplication();
    CRecordingDC dc(300, 20);
    CNVRuler ruler(false);
    // The page edge 100 pixels into the scrolled area, scrolled by 72: the edge shows at 28.
    ruler.DrawHMeasure(&dc, -72, 100, 200, 36);
    // The scale runs from the first unit line left of the visible area; units left of the page count up too.
    const std::vector<std::pair<int, std::string>> expected = {{-44, "2"}, {-8, "1"},  {28, "0"},
                                                               {64, "1"},  {100, "2"}, {136, "3"}};
    EXPECT_EQ(Labels(dc), expected);
}

TEST(NVRulerTest, ZoomZeroDrawsNothingAndPicksNothing) {
    EnsureApplication();
    CRulerViewDouble view;
    view.m_dZoom = 0;
    view.m_dUnit = 0;
    CNVRuler ruler(false);
    ruler.Initialize(&view);
    ruler.AddPosition(0, 256, true, false);
    CRecordingDC dc(200, 20);
    ruler.Draw(&dc);
    ruler.DrawHMeasure(&dc, 0, 0, 150, 0);
    EXPECT_TRUE(dc.Texts().empty());
    EXPECT_FALSE(DarkInColumn(dc, 10, 0, 19));
    ruler.OnLMouseButton(60, 5);
    EXPECT_FALSE(ruler.IsDragging());
}

TEST(NVRulerTest, DrawShowsThePageBandAndTheMarkers) {
    EnsureApplication();
    CRulerViewDouble view; // page edge at 40 pixels, zoom 1
    CNVRuler ruler(false);
    ruler.Initialize(&view);
    ruler.AddPosition(3600, 256, true, false);
    ruler.AddPosition(7200, 768, false, false, 0x0000FF, 0x000033, 0xCCCCFF);
    CRecordingDC dc(400, 20);
    ruler.Draw(&dc);
    // Markers at 20 (corner) + 40 (page edge) + 36 and + 72 pixels; the fill is the default green and the red of
    // the given COLORREF.
    const QColor top(dc.Image().pixel(96, 4));
    EXPECT_GT(top.green(), 150);
    EXPECT_LT(top.red(), 60);
    const QColor bottom(dc.Image().pixel(132, 14));
    EXPECT_GT(bottom.red(), 150);
    EXPECT_LT(bottom.green(), 60);
    // Left of the page the band is the ruler's face, on the page it is white.
    EXPECT_EQ(QColor(dc.Image().pixel(40, 10)).rgb() & 0xFFFFFF, 0xEFEFEFu);
    EXPECT_EQ(QColor(dc.Image().pixel(200, 5)).rgb() & 0xFFFFFF, 0xFFFFFFu);
}

// The application hands the system colours over to its theme: a dark theme's ruler is dark all over, its page
// band in the theme's window colour and its numbers in the theme's text colour (they were fixed white and black).
TEST(NVRulerTest, TheRulerIsDrawnInTheSystemColoursTheApplicationInstalls) {
    EnsureApplication();
    SetSysColorSource([](int index) -> std::optional<unsigned> {
        switch (index) {
        case 5:
            return 0x1E1E1Eu;
        case 8:
            return 0xDDDDDDu;
        case 15:
            return 0x3A3A3Au;
        case 16:
            return 0x757575u;
        case 22:
            return 0x525252u;
        default:
            return std::nullopt;
        }
    });
    CRulerViewDouble view;
    CNVRuler ruler(false);
    ruler.Initialize(&view);
    CRecordingDC dc(400, 20);
    ruler.Draw(&dc);
    SetSysColorSource(nullptr);
    EXPECT_EQ(QColor(dc.Image().pixel(40, 10)).rgb() & 0xFFFFFF, 0x3A3A3Au);
    EXPECT_EQ(QColor(dc.Image().pixel(200, 5)).rgb() & 0xFFFFFF, 0x1E1E1Eu);
    // The page band's outline is drawn in the text colour too.
    EXPECT_EQ(QColor(dc.Image().pixel(200, 3)).rgb() & 0xFFFFFF, 0xDDDDDDu);
    // Without a source the fixed light colours are back.
    EXPECT_EQ(GetSysColor(15), 0xEFEFEFu);
}

struct PickCase {
    const char* name;
    bool vertical;
    int x, y;       // the press
    int expectedId; // 0: nothing dragged
};

TEST(NVRulerTest, PressPicksTheLastMarkerOnThePressedHalfWithinTheTolerance) {
    CRulerViewDouble view; // origin (40, 30), zoom 1: 3600 units are 36 pixels
    // Horizontal: top markers 1 and 2 a pixel apart at 1 cm, a bottom marker 3 at the same place.
    CNVRuler horizontal(false);
    horizontal.Initialize(&view);
    horizontal.AddPosition(3600, 1, true, false);
    horizontal.AddPosition(3700, 2, true, false);
    horizontal.AddPosition(3600, 3, false, false);
    // Vertical: a left marker 4 at 1 cm and a right one 5 at 2 cm.
    CNVRuler vertical(true);
    vertical.Initialize(&view);
    vertical.AddPosition(3600, 4, true, false);
    vertical.AddPosition(7200, 5, false, true);
    const int hx = 20 + 40 + 36; // the marker's pixel in the view
    const int vy = 20 + 30 + 36;
    const PickCase cases[] = {
        {"top half: the one added last of two in reach", false, hx, 5, 2},
        {"bottom half never takes a top marker", false, hx, 15, 3},
        {"four pixels before: only the nearer one is in reach", false, hx - 4, 5, 1},
        {"outside the tolerance", false, hx + 8, 5, 0},
        {"left half of the vertical ruler", true, 5, vy, 4},
        {"right half, a tab mark", true, 15, vy + 36, 5},
        {"right half misses the left marker", true, 15, vy, 0},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        CNVRuler& ruler = c.vertical ? vertical : horizontal;
        ruler.OnLMouseButton(c.x, c.y);
        EXPECT_EQ(ruler.GetDraggedId(), c.expectedId);
    }
}

TEST(NVRulerTest, DragMovesEveryRecordOfTheIdAndReportsTheLastOnRelease) {
    CRulerViewDouble view;
    view.m_ptScroll = CPoint(10, 0);
    CNVRuler ruler(false);
    ruler.Initialize(&view);
    ruler.AddPosition(3600, 7, true, false);
    ruler.AddPosition(3600, 7, false, false); // another record of the same id moves along
    ruler.AddPosition(-50, 9, true, false);
    EXPECT_EQ(ruler.GetPositions()[2].m_nPosition, 0) << "a negative position is stored as 0";

    const int pixel = 20 + 40 - 10 + 36;
    ruler.OnLMouseButton(pixel, 5);
    ASSERT_EQ(ruler.GetDraggedId(), 7);
    ruler.MouseMove(pixel + 18); // half a centimetre on
    EXPECT_EQ(ruler.GetPositions()[0].m_nPosition, 5400);
    EXPECT_EQ(ruler.GetPositions()[1].m_nPosition, 5400);
    ruler.MouseMove(0); // far left of the page
    EXPECT_EQ(ruler.GetPositions()[0].m_nPosition, 0);
    ruler.OnLButtonUp();
    EXPECT_EQ(view.m_Changes, (std::vector<std::pair<int, int>>{{7, 0}}));
    EXPECT_FALSE(ruler.IsDragging());

    // A press that hits nothing reports nothing on release, and moves nothing.
    ruler.OnLMouseButton(300, 5);
    ruler.MouseMove(100);
    ruler.OnLButtonUp();
    EXPECT_EQ(view.m_Changes.size(), 1u);
    EXPECT_EQ(ruler.GetPositions()[2].m_nPosition, 0);
}

} // namespace nv_ruler_test
