/*
 * Runs a real splitter with two panes of a minimal view and checks what the panes share and how
 * rows are removed and resized. The fixture creates the splitter, then both views, shows the frame
 * and gives each view its initial update before a test touches it. Changes are made through one
 * pane and read from the other, in both directions. The height calculation is static and is tested
 * without a window.
 */
#include "Source/MIDI/Views/MidiSplitter.h"
#include "Source/MIDI/Views/MidiViewBase.h"
#include "tests/Source/MIDI/Views/MidiViewWindow.h"

#include <gtest/gtest.h>

namespace nv {

// One line per track, as a pane of the test frame.
class CPaneTestView : public CMidiViewBase {
    // Lets the splitter create the view from its runtime class, which needs a default constructor.
    DECLARE_DYNCREATE(CPaneTestView)
public:
    int GetLineCount() override { return 2; }
    int GetLineHeight(int) override { return 100; }
    CMidiMeasure* GetMeasureForLine(CMidiSystem* system, int line) override {
        // A negative line must be caught before the cast, which would turn -1 into a huge index.
        return line >= 0 ? system->GetMeasure(static_cast<unsigned>(line)) : nullptr;
    }
    // A fixed size keeps scroll ranges independent of how the window system lays out the panes.
    void GetClientRect(RECT* lpRect) const override { *lpRect = CRect(0, 0, 600, 200); }
};

IMPLEMENT_DYNCREATE(CPaneTestView, CMidiViewBase)

namespace {

using CSyncTestFrame = nvtest::CMidiSplitTestFrame;

struct SplitFrame {
    explicit SplitFrame(nvtest::CMidiViewDocument& doc) {
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        context.m_pNewViewClass = RUNTIME_CLASS(CPaneTestView);
        // Child, visible, with both scroll bars: each pane gets bars of its own.
        created = frame.m_wndSplitter.CreateStatic(&frame, 2, 1, 0x50300000);
        frame.m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CPaneTestView), CSize(600, 200), &context);
        frame.m_wndSplitter.CreateView(1, 0, RUNTIME_CLASS(CPaneTestView), CSize(600, 200), &context);
        frame.m_pWidget->show();
        QApplication::processEvents();
        // A pane that is missing or of another class gives null, which skips its update and is
        // left for the test to assert.
        top = dynamic_cast<CPaneTestView*>(frame.m_wndSplitter.GetPane(0, 0));
        bottom = dynamic_cast<CPaneTestView*>(frame.m_wndSplitter.GetPane(1, 0));
        if (top)
            top->OnInitialUpdate();
        if (bottom)
            bottom->OnInitialUpdate();
    }
    ~SplitFrame() {
        // The row count is read afresh, since a test may have removed a row, and rows go from the
        // last up so that the remaining indexes stay valid. The views go before the frame, and
        // before the document, which each test declares first.
        for (int row = frame.m_wndSplitter.GetRowCount() - 1; row >= 0; --row)
            frame.m_wndSplitter.DeleteView(row, 0);
    }
    // Must stay above the frame: members are initialised in declaration order, and Qt needs the
    // application before any widget.
    bool app = (nvtest::EnsureApplication(), true);
    bool created = false;
    CSyncTestFrame frame;
    // Borrowed from the splitter: once a row is deleted, the pointer to its pane must not be used.
    CPaneTestView* top = nullptr;
    CPaneTestView* bottom = nullptr;
};

TEST(MidiSplitterTest, TwoPanesShareLeftMarginHorizontalZoomAndScrollButNotTheVerticalZoom) {
    // Forty measures leave enough music to scroll: time 4800 at zoom 0.5 is pixel 2400, well
    // before the end.
    nvtest::CMidiViewDocument doc(40, 1);
    SplitFrame split(doc);
    ASSERT_TRUE(split.created);
    ASSERT_TRUE(split.top && split.bottom);
    ASSERT_EQ(split.frame.m_wndSplitter.GetRowCount(), 2);
    EXPECT_EQ(split.frame.GetOtherView(split.top), split.bottom);
    EXPECT_EQ(split.frame.GetOtherView(split.bottom), split.top);
    ASSERT_EQ(split.top->GetMidiFrame(), &split.frame);

    split.top->SetXZoom(0.5);
    EXPECT_EQ(split.bottom->GetXZoom(), 0.5);
    split.bottom->SetLeftMargin(80);
    EXPECT_EQ(split.top->GetLeftMargin(), 80);
    split.top->SetYZoom(2);
    // The lower pane keeps the vertical zoom it had.
    EXPECT_EQ(split.bottom->GetYZoom(), 0.25);

    split.top->ScrollToTime(4800, true, 1, 0);
    EXPECT_EQ(split.top->GetScrollPosition().x, 2400);
    EXPECT_EQ(split.bottom->GetScrollPosition().x, 2400);
    // The syncing state must be over once the call that caused it returns.
    EXPECT_FALSE(split.frame.IsSyncing());

    split.top->SetTimeType(MidiTimeReal);
    EXPECT_EQ(split.bottom->GetTimeType(), MidiTimeReal);
}

TEST(MidiSplitterTest, DeletingRowZeroDeletesTheLowerPaneAndOneRowStays) {
    nvtest::CMidiViewDocument doc(4, 1);
    SplitFrame split(doc);
    // The row asked for is 0, yet the upper view survives and the lower one goes.
    split.frame.m_wndSplitter.DeleteRow(0);
    EXPECT_EQ(split.frame.m_wndSplitter.GetRowCount(), 1);
    EXPECT_EQ(split.frame.m_wndSplitter.GetPane(0, 0), split.top);
    // With a single row left the call changes nothing, so the frame keeps one pane.
    split.frame.m_wndSplitter.DeleteRow(0);
    EXPECT_EQ(split.frame.m_wndSplitter.GetRowCount(), 1);
    EXPECT_EQ(split.frame.GetOtherView(split.top), nullptr);
}

TEST(MidiSplitterTest, ResizingKeepsTheProportionOnlyOfTwoPositiveHeights) {
    const struct {
        int h, h0, h1, m0, m1, lower;
    } cases[] = {
        {300, 200, 100, 10, 10, 100}, // 2 : 1 stays 2 : 1
        {600, 200, 100, 10, 10, 200},
        {300, 200, 0, 10, 10, 10},  // a closed lower row: no proportion, raised to its least height
        {300, 0, 100, 10, 10, 100}, // a closed upper row keeps the lower one's height
        {300, 295, 5, 10, 10, 10},
        {15, 10, 5, 10, 10, 5}, // no room for both least heights
    };
    // Two open rows share the new height in their old ratio: 600 * 100 / (200 + 100) = 200. For
    // 295 and 5 the share is 5, raised to the least height 10. A total of 15 cannot hold two least
    // heights of 10, so the plain share of 5 stands.
    for (const auto& c : cases)
        EXPECT_EQ(CMidiSplitter::ProportionalLowerHeight(c.h, c.h0, c.h1, c.m0, c.m1), c.lower)
            << c.h << " " << c.h0 << " " << c.h1;
}

} // namespace
} // namespace nv
