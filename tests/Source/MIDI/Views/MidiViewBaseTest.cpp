#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/MIDI/MidiSystem.h"
#include "tests/Source/MIDI/Views/MidiViewWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

using nvtest::Pixel;

// Two lines of 100 units, one per track of the part; no events of its own.
class CGridView : public CMidiViewBase {
public:
    int GetLineCount() override { return 2; }
    int GetNominalLineHeight() override { return 100; }
    int GetLineHeight(int) override { return 100; }
    CMidiMeasure* GetMeasureForLine(CMidiSystem* system, int line) override {
        return line >= 0 ? system->GetMeasure(static_cast<unsigned>(line)) : nullptr;
    }
    // What the mouse gestures asked of playback.
    bool BeginShuttle(long time) override {
        m_Shuttle.push_back("begin " + std::to_string(time));
        return true;
    }
    void ShuttleTo(long time) override { m_Shuttle.push_back("to " + std::to_string(time)); }
    void EndShuttle() override { m_Shuttle.push_back("end"); }
    using CMidiViewBase::DrawInvertedZoomedFrame;
    std::vector<std::string> m_Shuttle;
};

struct MidiViewBaseTest : ::testing::Test {
    MidiViewBaseTest() { CMidiViewBase::SetShuttleOn(true); }
    ~MidiViewBaseTest() override { CMidiViewBase::SetShuttleOn(true); }
    nvtest::CMidiViewDocument doc{4, 1};
};

TEST_F(MidiViewBaseTest, MarginsAndZoomsStayWithinTheirLimits) {
    nvtest::MidiViewWindow<CGridView> window(doc);
    auto& view = *window.view;
    const struct { int asked, got; } margins[] = {{3, 5}, {5, 5}, {6, 6}, {40, 40}};
    for (const auto& m : margins) {
        view.SetTopMargin(m.asked);
        EXPECT_EQ(view.GetTopMargin(), m.got) << m.asked;
        view.SetLeftMargin(m.asked);
        EXPECT_EQ(view.GetLeftMargin(), m.got) << m.asked;
    }
    view.SetXZoom(1000);
    EXPECT_EQ(view.GetXZoom(), 400);
    view.SetXZoom(0.001);
    EXPECT_EQ(view.GetXZoom(), 0.01);
    view.ZoomOut();
    EXPECT_EQ(view.GetXZoom(), 0.01);
    view.SetYZoom(0.05);
    EXPECT_EQ(view.GetYZoom(), 0.1);

    view.SetXZoom(0.175);
    view.ZoomIn();
    view.ZoomIn();
    EXPECT_DOUBLE_EQ(view.GetXZoom(), 0.7);
}

TEST_F(MidiViewBaseTest, ThreeEightTimeDrawsBeatsAtEveryEighthAndTheBarOverTheLast) {
    for (CMidiSystem* system = doc.m_pPart->GetFirstSystem(); system; system = system->GetNextSystem())
        system->SetSignature(3, 8, 24, 8);
    doc.m_pPart->UpdateSystemStartTimes();
    nvtest::MidiViewWindow<CGridView> window(doc);
    auto& view = *window.view;
    view.m_size = CSize(1000, 400);
    view.Zoom(1, 0.5);
    view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    ASSERT_EQ(view.GetLines()[0].size(), 4u);
    EXPECT_EQ(view.GetLines()[0].front().Width(), 180);
    const QImage image = window.Paint();
    const int x0 = view.GetLeftMargin();
    const int y = view.GetTopMargin() + 30;
    EXPECT_EQ(image.pixel(x0 + 60, y), Pixel(0x00E08080));
    EXPECT_EQ(image.pixel(x0 + 120, y), Pixel(0x00E08080));
    EXPECT_EQ(image.pixel(x0 + 180, y), Pixel(0x000000A0));
    EXPECT_EQ(image.pixel(x0 + 90, y), Pixel(0x00D0E0E0)); // the background between
    EXPECT_EQ(image.pixel(x0 + 240, y), Pixel(0x00E08080));
    EXPECT_EQ(image.pixel(x0 + 360, y), Pixel(0x000000A0));
    // Past the music (four bars, 720 ticks) bars and beats go on to the window's edge.
    ASSERT_GT(image.width(), x0 + 720 + 60);
    EXPECT_EQ(image.pixel(x0 + 720 + 60, y), Pixel(0x00E08080));
}

TEST_F(MidiViewBaseTest, AMultiMeasureSystemLaysOutThatManyNumberedCells) {
    doc.m_pPart->GetSystem(1)->SetMultiRest(4);
    nvtest::MidiViewWindow<CGridView> window(doc);
    auto& view = *window.view;
    view.Zoom(0.25, 0.5);
    view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    const auto& cells = view.GetLines()[0];
    ASSERT_EQ(cells.size(), 7u); // bar 1, four cells of bar 2, bars 3 and 4
    std::vector<int> lefts;
    for (const CMidiMeasureRect& cell : cells)
        lefts.push_back(cell.left);
    EXPECT_EQ(lefts, (std::vector<int>{0, 480, 960, 1440, 1920, 2400, 2880}));
    // Every cell of the strip ends in a black divider: 120 pixels apart at this zoom, on past the music.
    const QImage image = window.Paint();
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(image.pixel(view.GetLeftMargin() + 120 * k, 5), qRgb(0, 0, 0)) << k;
}

TEST_F(MidiViewBaseTest, BeatsUnderATickAndCellsUnderAPixelEndTheirLoops) {
    doc.m_Midi.SetDivision(1);
    for (CMidiSystem* system = doc.m_pPart->GetFirstSystem(); system; system = system->GetNextSystem())
        system->SetSignature(4, 8, 24, 8); // a beat of 4 x 1 / 8 = 0 ticks
    doc.m_pPart->UpdateSystemStartTimes();
    nvtest::MidiViewWindow<CGridView> window(doc);
    auto& view = *window.view;
    view.SetXZoom(0.01); // cells of a fraction of a pixel
    view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    const QImage image = window.Paint(); // returns at all
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST_F(MidiViewBaseTest, WithShuttleOnAClickScrubsPlaybackAndTheReleaseEndsIt) {
    nvtest::MidiViewWindow<CGridView> window(doc);
    auto& view = *window.view;
    view.Zoom(1, 0.5);
    const int x0 = view.GetLeftMargin();
    const int y = view.GetTopMargin() + 20;
    view.OnLButtonDown(0, CPoint(x0 + 100, y));
    EXPECT_TRUE(view.IsDragging());
    view.OnMouseMove(0, CPoint(x0 + 150, y));
    view.OnLButtonUp(0, CPoint(x0 + 150, y));
    EXPECT_FALSE(view.IsDragging());
    EXPECT_EQ(view.m_Shuttle, (std::vector<std::string>{"begin 100", "to 150", "end"}));
    EXPECT_EQ(doc.m_Midi.GetEditMarkTime(), -1);
}

TEST_F(MidiViewBaseTest, WithShuttleOffABandSelectsAndOneOverNothingMovesTheEditMark) {
    CMidiNote* note = doc.Note(1, 1, 120, 240, 60);
    doc.m_Midi.SetNoteSnap(CMidiView::kCmdSnapEighth);
    nvtest::MidiViewWindow<CGridView> window(doc);
    auto& view = *window.view;
    view.OnShuttleOn();
    ASSERT_FALSE(CMidiViewBase::IsShuttleOn());
    view.Zoom(0.5, 0.5);
    view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    const int x0 = view.GetLeftMargin();
    const int y0 = view.GetTopMargin();
    // The line of track 1 holds no rectangles in this view: a band over it selects nothing, and the edit mark
    // goes to the snapped time of the band's left edge (95 pixels = 190 ticks, snapped to 180).
    view.OnLButtonDown(0, CPoint(x0 + 95, y0 + 10));
    view.OnMouseMove(0, CPoint(x0 + 300, y0 + 40));
    view.OnLButtonUp(0, CPoint(x0 + 300, y0 + 40));
    EXPECT_TRUE(view.m_Shuttle.empty());
    EXPECT_EQ(doc.m_Midi.GetEditMarkTime(), 180);
    EXPECT_FALSE(note->IsSelected());

    // In real time no band starts: a click moves the edit mark to the snapped time under it and clears the
    // selection.
    note->Select();
    view.SetTimeType(MidiTimeReal);
    view.OnLButtonDown(0, CPoint(x0 + 200, y0 + 10));
    view.OnLButtonUp(0, CPoint(x0 + 200, y0 + 10));
    EXPECT_EQ(doc.m_Midi.GetEditMarkTime(), 420);
    EXPECT_FALSE(note->IsSelected());
}

TEST_F(MidiViewBaseTest, DraggingTheMarginsAndALineBoundaryResizesThem) {
    nvtest::MidiViewWindow<CGridView> window(doc);
    auto& view = *window.view;
    view.Zoom(0.5, 0.5);
    const auto drag = [&view](CPoint from, CPoint to) {
        view.m_cursor = from;
        view.OnSetCursor(&view, 1, 0);
        view.OnLButtonDown(0, from);
        view.OnMouseMove(0, to);
        view.OnLButtonUp(0, to);
    };
    // The header strip's lower edge dragged up past the least height gives 5.
    view.m_cursor = CPoint(200, 19);
    view.OnSetCursor(&view, 1, 0);
    EXPECT_EQ(view.GetLineHandle(), 0);
    drag(CPoint(200, 19), CPoint(200, 0));
    EXPECT_EQ(view.GetTopMargin(), 5);
    // The header column's right edge dragged to the right.
    drag(CPoint(50, 100), CPoint(90, 100));
    EXPECT_EQ(view.GetLeftMargin(), 90);
    // The first line's lower boundary (50 pixels down) dragged 50 pixels further: the line is twice as high.
    drag(CPoint(20, 5 + 50), CPoint(20, 5 + 100));
    EXPECT_DOUBLE_EQ(view.GetYZoom(), 1.0);
}

TEST_F(MidiViewBaseTest, TheMouseRightOfTheAreaScrollsHalfItsDistanceUpToTheLimit) {
    nvtest::MidiViewWindow<CGridView> window(doc);
    auto& view = *window.view;
    view.Zoom(1, 0.5); // 1920 ticks of music in a 750-pixel area
    const int right = view.m_size.cx;
    EXPECT_EQ(view.GetScrollOutside(CPoint(right + 40, 100)), CSize(20, 0));
    EXPECT_EQ(view.GetScrollOutside(CPoint(400, 100)), CSize(0, 0));
    EXPECT_EQ(view.GetScrollOutside(CPoint(10, 100)), CSize(0, 0)); // already at the left end

    CMidiViewBase::SetShuttleOn(false);
    view.OnLButtonDown(0, CPoint(300, 100));
    view.m_cursor = CPoint(right + 40, 100);
    int last = view.GetScrollPosition().x;
    EXPECT_EQ(last, 0);
    for (int tick = 0; tick < 200; ++tick) {
        view.OnTimer(CMidiViewBase::kAutoscrollTimer);
        const int now = view.GetScrollPosition().x;
        EXPECT_LE(now - last, 20);
        last = now;
    }
    EXPECT_EQ(last, view.GetScrollLimit2(0));
    EXPECT_GT(last, 0);
    view.OnLButtonUp(0, CPoint(right + 40, 100));
}

TEST_F(MidiViewBaseTest, ANoteDraggedToNoDurationIsRefusedAndOtherDragsKeepTheirEnd) {
    CMidiNote* note = doc.Note(1, 0, 120, 240, 60); // 120 .. 360
    nvtest::MidiViewWindow<CGridView> window(doc);
    auto& view = *window.view;
    const struct {
        int operation;
        long time;
        bool changed;
        long start, duration;
    } cases[] = {
        {CMidiViewBase::kStepChangeDuration, 120, false, 120, 240}, // end onto the start
        {CMidiViewBase::kStepChangeDuration, 60, false, 120, 240},  // end before the start
        {CMidiViewBase::kStepChangeStart, 360, false, 120, 240},    // start onto the end
        {CMidiViewBase::kStepChangeStart, 400, false, 120, 240},    // start past the end
        {CMidiViewBase::kStepChangeStart, 240, true, 240, 120},     // the end stays
        {CMidiViewBase::kStepChangeDuration, 300, true, 240, 60},
        {CMidiViewBase::kStepMoveNote, 0, true, 0, 60},
        {CMidiViewBase::kStepMoveNote, 0, false, 0, 60}, // no move
        {12345, 60, false, 0, 60},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view.HandleUserOperation(note, c.operation, c.time), c.changed) << c.operation << " " << c.time;
        EXPECT_EQ(note->GetAbsTime(), c.start) << c.operation << " " << c.time;
        EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), c.duration) << c.operation << " " << c.time;
    }
    EXPECT_FALSE(view.HandleUserOperation(nullptr, CMidiViewBase::kStepMoveNote, 0));
}

// A drag's frame shows at the next paint only, inside the measure area: the part over the margins is clipped.
TEST_F(MidiViewBaseTest, ADragFrameIsDrawnOnceAndClippedToTheMeasureArea) {
    nvtest::MidiViewWindow<CGridView> window(doc);
    auto& view = *window.view;
    view.Zoom(1, 1);
    view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    const QImage before = window.Paint();
    const int x0 = view.GetLeftMargin();
    const int y0 = view.GetTopMargin();
    // From 20 units left of the area to 100 units into it.
    view.DrawInvertedZoomedFrame(CRect(), CRect(-20, 10, 100, 60), CSize(0, 0));
    const QImage framed = window.Paint();
    EXPECT_NE(framed.pixel(x0 + 50, y0 + 30), before.pixel(x0 + 50, y0 + 30));
    EXPECT_EQ(framed.pixel(x0 - 10, y0 + 30), before.pixel(x0 - 10, y0 + 30));
    EXPECT_EQ(framed.pixel(x0 + 150, y0 + 30), before.pixel(x0 + 150, y0 + 30));
    const QImage after = window.Paint();
    EXPECT_EQ(after.pixel(x0 + 50, y0 + 30), before.pixel(x0 + 50, y0 + 30));
}

} // namespace
} // namespace nv
