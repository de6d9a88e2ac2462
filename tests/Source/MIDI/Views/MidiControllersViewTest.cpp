// The controllers lane: its chooser's texts, the tempo mapping and the scale, the sticks and lines each lane lays
// out from the track's events, the value array across a part change, and the lane as the lower pane of a split
// frame whose upper pane owns the notes; the value drag that rewrites velocities, tempi and controller values.
#include "Source/MIDI/Views/MidiControllersView.h"

#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/Views/MidiSplitter.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Score/Staff.h"
#include "tests/Source/MIDI/Views/MidiViewWindow.h"
#include "tests/support/MidiTrackTestView.h"

#include <QComboBox>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace nv {

namespace {

// The window pins the view's client size and mouse point.
using Lane = CMidiControllersView;

// Stands in for the program's host while a test runs. Construction makes it the installed host and
// destruction installs null, so no view can reach a host that is gone. Only the title is kept, the
// latest one overwriting the one before; the clipboard and undo getters return null.
class CTitleHost : public IMidiViewHost {
public:
    CTitleHost() { IMidiViewHost::Install(this); }
    ~CTitleHost() override { IMidiViewHost::Install(nullptr); }
    CMidiClipboard* GetMidiClipboard() override { return nullptr; }
    void SetViewTitle(CView*, const CString& text) override { m_strTitle = text; }
    CUndoManager* GetUndoManager(CDocument*) override { return nullptr; }
    CString m_strTitle;
};

// The logic rectangles of the lane, in order, each moved by its cell's left edge.
std::vector<CRect> LaneRects(const CMidiControllersView& view) {
    // Reads the first line of the layout only, so the view must already have laid itself out with
    // at least one line. The rectangles come cell by cell, which makes their order the order of
    // time.
    std::vector<CRect> rects;
    for (const CMidiMeasureRect& cell : view.GetLines()[0])
        for (const CMidiRect* rect : cell.m_lstRects)
            rects.push_back(rect->GetLogicRect());
    return rects;
}

// Puts a tempo change into track 0, the tempo track. The tick counts from the start of the bar:
// tick 240 in bar 1 shows up in the lane at 480 + 240 = 720. The returned pointer lets a test
// check later that the very same event is still in the bar.
CMidiTempo* Tempo(nvtest::CMidiViewDocument& doc, int bar, long tick, long bpm) {
    auto* tempo = new CMidiTempo(doc.m_Midi.GenID());
    tempo->SetBPM(bpm);
    tempo->SetTimes(tick, tick);
    doc.Measure(0, bar)->InsertEvent(tempo);
    return tempo;
}

// Puts a controller event into track 1, the track the lane shows at first. The value is always
// given as the seven bits the lane displays, whatever the controller's width: 100 for controller 7
// is stored as 100 << 7, for controller 64 as plain 100.
CMidiControlEvent* Control(nvtest::CMidiViewDocument& doc, int bar, long tick, int controller, int value) {
    auto* control = new CMidiControlEvent(doc.m_Midi.GenID());
    control->SetControllerNumber(controller);
    // Controllers below 32 keep 14 bits: the lane shows their upper seven.
    if (controller < 32)
        control->SetMSBValue(value);
    else
        control->SetValue(value);
    control->SetTimes(tick, tick);
    doc.Measure(1, bar)->InsertEvent(control);
    return control;
}

// Selects by list index, not by controller number: velocity is 0, tempo is 1 and controller n
// stands at n + 1, so controller 7 is index 8. The change handler is called by hand, so the lane
// switches without relying on a notification from SetCurSel. A failed assertion here leaves only
// this helper; the calling test runs on.
void ChooseLane(CMidiControllersView& view, int lane) {
    ASSERT_NE(view.GetControllerCmb(), nullptr);
    view.GetControllerCmb()->SetCurSel(lane);
    view.OnControllerCmbChange();
}

TEST(MidiControllersViewTest, TheChooserListsVelocityTempoAndTheControllersByNumberAndName) {
    nvtest::CMidiViewDocument doc(2, 1);
    nvtest::MidiViewWindow<Lane> window(doc);
    CGrCtControllerCmb* combo = window.view->GetControllerCmb();
    ASSERT_NE(combo, nullptr);
    // Velocity, tempo and the controllers 1 to 127 make 129 entries; controller 0 is not offered.
    ASSERT_EQ(combo->GetCount(), 129);
    EXPECT_EQ(combo->GetCurSel(), 0);
    // The cases cover both kinds of label: a controller with a name shows number and name, one
    // without shows the number alone. Numbers below 100 start with a blank. The data of the first
    // two entries, 255 and 254, lie above 127 and so cannot be mistaken for a controller number.
    const struct {
        int index;
        const char* text;
        DWORD_PTR data;
    } cases[] = {{0, "VELOCITY", 255},      {1, "TEMPO", 254},
                 {2, " 1 - Modulation", 1}, {4, " 3", 3},
                 {8, " 7 - Volume", 7},     {65, " 64 - Damper pedal", 64},
                 {72, " 71 - Sound 2", 71}, {93, " 92 - Effects 2", 92},
                 {99, " 98", 98},           {101, "100", 100},
                 {128, "127", 127}};
    for (const auto& c : cases) {
        CString text;
        combo->GetLBText(c.index, text);
        EXPECT_STREQ(text.GetString(), c.text) << c.index;
        EXPECT_EQ(combo->GetItemData(c.index), c.data) << c.index;
    }
}

// Heights count downwards, so the fastest tempo has the smallest y. The 280 BPM between 20 and 300
// are spread over the lane's heights 0 to 127: 160 lies exactly halfway and lands at 64.
TEST(MidiControllersViewTest, TempoMapsFromTwentyAtTheBottomToThreeHundredAtTheTop) {
    const struct {
        long bpm;
        int y;
    } cases[] = {{20, 127}, {120, 82}, {300, 0}, {160, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(CMidiControllersView::TempoHeight(c.bpm), c.y) << c.bpm;
}

// The step is the smallest number of the series 1, 2, 5, 10, 20, 50 and so on that is not below
// the density: 3 gives 5, 50 stays 50, 51 gives 100. A density of 0 still gives 1, so the step is
// never zero. The pairs on either side of a limit, such as 20 and 21, pin where it changes.
TEST(MidiControllersViewTest, TheScaleStepsByDensityAndGoesOnInOneTwoFiveBeyondTheTable) {
    const struct {
        int density, step;
    } cases[] = {{0, 1},   {1, 1},   {2, 2},    {3, 5},     {5, 5},     {6, 10},    {10, 10},    {11, 20},    {20, 20},
                 {21, 50}, {50, 50}, {51, 100}, {100, 100}, {101, 200}, {201, 500}, {501, 1000}, {1001, 2000}};
    for (const auto& c : cases)
        EXPECT_EQ(CMidiControllersView::ScaleStep(c.density), c.step) << c.density;
}

// Keeps the values of the ticks and drops their heights, so that a whole scale can be compared
// with a plain list.
std::vector<int> TickValues(int top, int bottom, int min, int max) {
    std::vector<int> values;
    for (const auto& [value, y] : CMidiControllersView::ScaleTicks(top, bottom, min, max))
        values.push_back(value);
    return values;
}

TEST(MidiControllersViewTest, ScaleTicksFollowTheLaneHeight) {
    // One pixel per unit asks for 15 units per label, which rounds up to a step of 20. The labels
    // are multiples of the step from the minimum up and stay below the maximum: 120 is the last
    // one under 128.
    EXPECT_EQ(TickValues(0, 128, 0, 128), (std::vector<int>{0, 20, 40, 60, 80, 100, 120}));
    // The same density over a range that starts at 20: the first label is 20 itself, and 300, the
    // maximum, gets none.
    EXPECT_EQ(TickValues(0, 280, 20, 300),
              (std::vector<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280}));
    // The ticks stand at their value's height: the lowest at the bottom.
    const auto ticks = CMidiControllersView::ScaleTicks(10, 138, 0, 128);
    // front() on an empty vector is undefined, so the test has to stop here if no tick came back.
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().second, 138);
    // Value 20 stands 20 pixels above the bottom at 138, as 128 units fill 128 pixels here.
    EXPECT_EQ(ticks[1].second, 118);
    // A low tempo lane needs 210 units per label: the step is 500, past the whole scale, so no label.
    EXPECT_TRUE(TickValues(0, 20, 20, 300).empty());
    // 2000 units in 40 pixels are 50 per pixel, so 15 pixels of label need 750 units and the step
    // becomes 1000. The label 2000 would be the maximum and is left out.
    EXPECT_EQ(TickValues(0, 40, 0, 2000), (std::vector<int>{0, 1000}));
    // No height, no scale.
    EXPECT_TRUE(TickValues(50, 50, 0, 128).empty());
}

// The order of the members matters: the host is installed before the document is built and removed
// after the document is gone. A window made inside a test is destroyed before both. The document
// has four bars and two tracks after the tempo track.
struct MidiControllersViewFixture : ::testing::Test {
    CTitleHost host;
    nvtest::CMidiViewDocument doc{4, 2};
};

// Pins the geometry that the other tests take for granted: a left margin of 100 and a quarter
// pixel per tick, so a bar of 480 ticks is 120 pixels wide.
TEST_F(MidiControllersViewFixture, TheLaneShowsTheFirstTrackAfterTheTempoTrackAndFillsThePane) {
    nvtest::MidiViewWindow<Lane> window(doc);
    CMidiControllersView& view = *window.view;
    EXPECT_EQ(view.GetDisplayedTrack(), doc.m_pPart->GetTrack(1));
    EXPECT_EQ(view.GetTrack(), view.GetDisplayedTrack());
    // The title was set while the window came up: nothing in this test asks for it.
    EXPECT_STREQ(host.m_strTitle.GetString(), doc.m_pPart->GetTrack(1)->GetDisplayName(false).GetString());
    // 500 pixels less the 20 of the header strip, for 128 units.
    EXPECT_DOUBLE_EQ(view.GetYZoom(), 480.0 / 128);
    EXPECT_DOUBLE_EQ(view.GetXZoom(), 0.25);
    EXPECT_EQ(view.GetLeftMargin(), 100);
    ASSERT_EQ(view.GetLines().size(), 1u);
    EXPECT_EQ(view.GetLines()[0].size(), 4u);

    // Paging goes by tracks. Two steps back from track 2 pass track 1 and end on track 0, so the
    // tempo track can be reached by paging though the lane does not start on it.
    view.OnNextPage();
    EXPECT_EQ(view.GetDisplayedTrack(), doc.m_pPart->GetTrack(2));
    view.OnPrevPage();
    view.OnPrevPage();
    EXPECT_EQ(view.GetDisplayedTrack(), doc.m_pPart->GetTrack(0));
}

// Only the hints are sent; the tracks stay in the part. That is why the lane can return to the
// first track at the end, when the second one, which has no successor, announces its removal.
TEST_F(MidiControllersViewFixture, ATrackAboutToGoMovesTheLaneToTheNextTrackOrThePreviousOne) {
    nvtest::MidiViewWindow<Lane> window(doc);
    CMidiControllersView& view = *window.view;
    CMidiTrack* first = doc.m_pPart->GetTrack(1);
    CMidiTrack* second = doc.m_pPart->GetTrack(2);
    CMidiTrackRemoveHint other(CMidiTrackRemoveHint::kAboutToRemove, second, second->GetID());
    view.OnUpdate(nullptr, kMidiHintTrackRemoving, &other);
    EXPECT_EQ(view.GetDisplayedTrack(), first) << "another track's removal leaves the lane alone";
    CMidiTrackRemoveHint shown(CMidiTrackRemoveHint::kAboutToRemove, first, first->GetID());
    view.OnUpdate(nullptr, kMidiHintTrackRemoving, &shown);
    EXPECT_EQ(view.GetDisplayedTrack(), second);
    CMidiTrackRemoveHint last(CMidiTrackRemoveHint::kAboutToRemove, second, second->GetID());
    view.OnUpdate(nullptr, kMidiHintTrackRemoving, &last);
    EXPECT_EQ(view.GetDisplayedTrack(), first);
    // The title has to move along with the track, or the window would go on naming the one about
    // to disappear.
    EXPECT_STREQ(host.m_strTitle.GetString(), first->GetDisplayName(false).GetString());
}

TEST_F(MidiControllersViewFixture, VelocitySticksStandAtEachNoteStartButOnlyTheFirstOfATieChain) {
    CMidiNote* loud = doc.Note(1, 0, 60, 60, 60);
    // Both velocities are set, so the expected height holds whichever of the two the lane draws.
    loud->SetVelocity(100, false);
    loud->SetDisplayVelocity(100, false);
    // Tied over the bar line: the piece in bar 1 gets no stick.
    doc.Note(1, 0, 240, 480, 62);
    // A note standing at the bar's very end belongs to no stick of that bar.
    auto* atEnd = new CMidiNote(doc.m_Midi.GenID(), 64, 90, 480, 10);
    doc.Measure(1, 2)->InsertEvent(atEnd);
    // A note of track 2, which the lane does not show: it must add no stick.
    doc.Note(2, 0, 0, 60, 60);
    nvtest::MidiViewWindow<Lane> window(doc);
    const std::vector<CRect> sticks = LaneRects(*window.view);
    ASSERT_EQ(sticks.size(), 2u);
    // A stick reaches one tick to either side of the note's start, 59 to 61 for tick 60, and from
    // 127 less the velocity down to 128: velocity 100 gives a top of 27.
    EXPECT_EQ(sticks[0], CRect(59, 27, 61, 128));
    // The tied note at 240 has the default velocity 90, hence the top at 127 - 90 = 37.
    EXPECT_EQ(sticks[1], CRect(239, 37, 241, 128));
}

// A note of no length is struck as any other: it has its stick, and so have the notes after it in its bar.
TEST_F(MidiControllersViewFixture, ANoteWithoutDurationHasItsStickAndSoHaveTheNotesAfterIt) {
    // The note of length 0 stands between two ordinary ones, so the test also notices a layout
    // that stops at it and loses the rest of the bar.
    doc.Note(1, 0, 0, 60, 60);
    auto* empty = new CMidiNote(doc.m_Midi.GenID(), 62, 90, 100, 0);
    doc.Measure(1, 0)->InsertEvent(empty);
    doc.Note(1, 0, 200, 60, 64);
    nvtest::MidiViewWindow<Lane> window(doc);
    const std::vector<CRect> sticks = LaneRects(*window.view);
    ASSERT_EQ(sticks.size(), 3u);
    // A stick's left edge is one tick before its note: 99 for the note at 100.
    EXPECT_EQ(sticks[1].left, 99);
    EXPECT_EQ(sticks[2].left, 199);
}

// A change closes the segment before it, so a bar has as many segments as changes. Bars without
// any, here 0, 2 and 3, have no segment of their own and show up only in the value array.
TEST_F(MidiControllersViewFixture, TheTempoLaneStepsAtEachChangeAndCarriesTheTempoOn) {
    Tempo(doc, 1, 240, 160);
    // At the bar's very end: still this bar's, where the next one starts from.
    Tempo(doc, 1, 480, 300);
    nvtest::MidiViewWindow<Lane> window(doc);
    CMidiControllersView& view = *window.view;
    ChooseLane(view, CMidiControllersView::kLaneTempo);
    // GetController gives the index in the chooser, 1 for tempo, not a MIDI controller number.
    EXPECT_EQ(view.GetController(), 1);
    const std::vector<CRect> segments = LaneRects(view);
    ASSERT_EQ(segments.size(), 2u);
    // From the bar's start at the tempo before the change (120 from bar 0), then at 160 up to the end.
    EXPECT_EQ(segments[0], CRect(480, 82, 720, 82));
    EXPECT_EQ(segments[1], CRect(720, 64, 960, 64));
    // The array holds the value in force at the end of each bar. Bar 0 has no change and keeps the
    // starting 120; the 300 at the very end of bar 1 is already that bar's last value and is
    // carried through the bars after it.
    EXPECT_EQ(view.GetLastValues(), (std::vector<std::int32_t>{120, 300, 300, 300}));
}

// Unlike tempo, a controller has no agreed value before its first event, so the stretch before it
// is drawn at that first value: 0 to 120 stands at 127 - 100 = 27, as does 120 to 360. The event
// of controller 10 at 240 must not split the line of controller 7.
TEST_F(MidiControllersViewFixture, AControllerLaneShowsItsOwnNumberAndStartsFromTheFirstValue) {
    Control(doc, 0, 120, 7, 100);
    Control(doc, 0, 240, 10, 5);
    Control(doc, 0, 360, 7, 40);
    nvtest::MidiViewWindow<Lane> window(doc);
    CMidiControllersView& view = *window.view;
    ChooseLane(view, 8); // controller 7
    const std::vector<CRect> segments = LaneRects(view);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], CRect(0, 27, 120, 27));
    EXPECT_EQ(segments[1], CRect(120, 27, 360, 27));
    // The 40 set at tick 360 ends bar 0 and is carried on through the bars without events.
    EXPECT_EQ(view.GetLastValues(), (std::vector<std::int32_t>{40, 40, 40, 40}));
    ChooseLane(view, 11); // controller 10
    ASSERT_EQ(LaneRects(view).size(), 1u);
    // The same bar read for another controller: its only event leaves 5, untouched by the 40 of
    // controller 7.
    EXPECT_EQ(view.GetLastValues()[0], 5);
    ChooseLane(view, 3); // controller 2: nothing of it, the lane's starting value
    EXPECT_TRUE(LaneRects(view).empty());
    EXPECT_EQ(view.GetLastValues(), (std::vector<std::int32_t>{85, 85, 85, 85}));
}

TEST_F(MidiControllersViewFixture, TheChoosersFieldFitsTheHeaderStrip) {
    nvtest::MidiViewWindow<Lane> window(doc);
    CMidiControllersView& view = *window.view;
    QWidget* combo = view.GetControllerCmb()->GetSafeHwnd();
    ASSERT_NE(combo, nullptr);
    // The field is one pixel lower than the strip until it reaches 20, and then stays at 20: a
    // margin of 18 gives 17, a margin of 40 still gives 20.
    const struct { int margin, field; } cases[] = {{16, 15}, {18, 17}, {24, 20}, {40, 20}};
    for (const auto& c : cases) {
        view.SetTopMargin(c.margin);
        EXPECT_EQ(combo->height(), c.field) << c.margin;
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. The field sits on
        // the strip's lower edge, so spare height lies above it.
        EXPECT_EQ(combo->geometry().bottom() + 1, c.margin) << c.margin;
        EXPECT_EQ(combo->width(), view.GetLeftMargin()) << c.margin;
    }
}

// The same click is made twice, and only the time type differs. The point (300, 200) lies right of
// the left margin and below the header strip, so it falls into the lane itself.
TEST_F(MidiControllersViewFixture, InDisplayTimeAClickInTheLaneChangesNothingInRealTimeItSetsTheEditMark) {
    CMidiNote* note = doc.Note(1, 0, 0, 60, 60);
    note->Select();
    nvtest::MidiViewWindow<Lane> window(doc);
    CMidiControllersView& view = *window.view;
    // The shuttle flag is static and outlives the view, so it is switched back on at the end for
    // the tests that follow.
    CMidiViewBase::SetShuttleOn(false);
    // The mark starts at -1, a value that no click position gives, so a mark set by the click
    // shows as 0 or more.
    doc.m_Midi.SetEditMarkTime(-1);
    ASSERT_EQ(view.GetTimeType(), MidiTimeDisplay);
    view.OnLButtonDown(0, CPoint(300, 200));
    view.OnLButtonUp(0, CPoint(300, 200));
    EXPECT_FALSE(view.IsDragging());
    EXPECT_EQ(doc.m_Midi.GetEditMarkTime(), -1);
    // The selection must survive as well: in display time the click does not count as a click on
    // empty space that deselects.
    EXPECT_TRUE(note->IsSelected());

    view.SetTimeType(MidiTimeReal);
    view.OnLButtonDown(0, CPoint(300, 200));
    view.OnLButtonUp(0, CPoint(300, 200));
    EXPECT_GE(doc.m_Midi.GetEditMarkTime(), 0);
    CMidiViewBase::SetShuttleOn(true);
}

// OnSetCursor finds what lies under the mouse and leaves it in the line and column handles, where
// -1 means nothing to drag. With margins of 100 and 20, the first bar line is at x 220 and the
// lane ends at y 500.
TEST_F(MidiControllersViewFixture, OnlyTheTopMarginAndTheBarLinesCanBeDraggedInTheLane) {
    nvtest::MidiViewWindow<Lane> window(doc);
    auto& view = *window.view;
    const int lm = view.GetLeftMargin();
    const int tm = view.GetTopMargin();
    const int bar = lm + static_cast<int>(480 * view.GetXZoom());
    const int laneBottom = tm + static_cast<int>(128 * view.GetYZoom());
    const struct {
        CPoint mouse;
        int line, column;
    } cases[] = {
        {CPoint(40, tm), 0, -1},         // the header strip's lower edge
        {CPoint(bar, tm / 2), -1, 1},    // the first bar line in the header strip
        {CPoint(lm, tm + 100), -1, -1},  // the header column's edge keeps its width for the scale
        {CPoint(40, laneBottom), -1, -1} // the lane's own lower edge
    };
    for (const auto& c : cases) {
        // The window takes the mouse position from m_cursor, so it must be set before OnSetCursor
        // looks for a handle.
        view.m_cursor = c.mouse;
        EXPECT_TRUE(view.OnSetCursor(&view, 1, 0));
        EXPECT_EQ(view.GetLineHandle(), c.line) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(view.GetColumnHandle(), c.column) << c.mouse.x << "," << c.mouse.y;
    }
}

TEST_F(MidiControllersViewFixture, TheVelocityLanePaintsGreenSticks) {
    // Velocity 127 gives the tallest stick, so the row at y 300 is sure to cross it.
    doc.Note(1, 0, 0, 120, 60)->SetDisplayVelocity(127, false);
    nvtest::MidiViewWindow<Lane> window(doc);
    const QImage image = window.Paint();
    // The stick of a note at tick 0 stands at the lane's left edge, from its top down.
    const int x = window.view->GetLeftMargin();
    EXPECT_EQ(image.pixel(x, 300), nvtest::Pixel(CMidiControllersView::kVelocityColor));
    // 40 pixels to the right is tick 160, clear of the stick: the background there stays white.
    EXPECT_EQ(image.pixel(x + 40, 300), nvtest::Pixel(0x00FFFFFF));
}

// ---- In a split frame

struct LaneFrame {
    // Builds the split window as the program does: an upper pane that owns the notes and the
    // controllers lane below. Both panes are null if the splitter made another class, which is why
    // each test asserts them before use.
    explicit LaneFrame(nvtest::CMidiViewDocument& doc, CRuntimeClass* upperClass = RUNTIME_CLASS(CMidiTrackTestView)) {
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        // The row classes must be set before any pane is created. The lane's class comes from
        // entry 1: the cast below expects a CMidiControllersView although CreateView is given
        // another class for that row.
        frame.m_wndSplitter.m_pRowClass[0] = upperClass;
        frame.m_wndSplitter.m_pRowClass[1] = RUNTIME_CLASS(CMidiControllersView);
        frame.m_wndSplitter.CreateStatic(&frame, 2, 1, 0x50300000);
        frame.m_wndSplitter.CreateView(0, 0, upperClass, CSize(600, 200), &context);
        frame.m_wndSplitter.CreateView(1, 0, RUNTIME_CLASS(CMidiTrackTestView), CSize(600, 200), &context);
        frame.m_pWidget->show();
        // Lets Qt deliver the show and resize events, so the panes have their sizes before the
        // first layout.
        QApplication::processEvents();
        upper = dynamic_cast<CMidiTrackTestView*>(frame.m_wndSplitter.GetPane(0, 0));
        lane = dynamic_cast<CMidiControllersView*>(frame.m_wndSplitter.GetPane(1, 0));
        // The upper pane is initialised first, so that the lane comes up below a pane that already
        // shows its track.
        if (upper)
            upper->OnInitialUpdate();
        if (lane)
            lane->OnInitialUpdate();
    }
    // Deletes the panes from the bottom up, the lane before the pane it follows, while the frame
    // and the document still exist. For this the frame must be declared after the document in a
    // test.
    ~LaneFrame() {
        for (int row = frame.m_wndSplitter.GetRowCount() - 1; row >= 0; --row)
            frame.m_wndSplitter.DeleteView(row, 0);
    }
    // Has to stay the first member: members are built in the order of declaration, and Qt needs
    // its application object before the frame creates a widget.
    bool app = (nvtest::EnsureApplication(), true);
    nvtest::CMidiSplitTestFrame frame;
    CMidiTrackTestView* upper = nullptr;
    CMidiControllersView* lane = nullptr;
};

// The command is given to the lane, but the notes belong to the upper pane. An eighth is 60 ticks,
// so the selected note moves from 50 to 60, while the other would go from 170 to 180 if the
// selection were ignored.
TEST(MidiControllersViewFrameTest, ASnapChosenInTheLaneSnapsTheNotesOfThePaneAbove) {
    nvtest::CMidiViewDocument doc(2, 2);
    CMidiNote* selected = doc.Note(1, 0, 50, 60, 60);
    selected->Select();
    CMidiNote* other = doc.Note(1, 0, 170, 60, 62);
    LaneFrame split(doc);
    ASSERT_TRUE(split.upper && split.lane);
    EXPECT_EQ(split.lane->GetDisplayedTrack(), split.upper->GetTrack());
    doc.m_Midi.SetNoteSnap(CMidi::kSnapNone);
    split.lane->OnNoteSnap(CMidiView::kCmdSnapEighth);
    EXPECT_EQ(doc.m_Midi.GetNoteSnapCommand(), CMidiView::kCmdSnapEighth);
    EXPECT_EQ(selected->GetTime(), 60);
    EXPECT_EQ(other->GetTime(), 170) << "only the selection snaps";
}

// Opening the window (the lane comes up below a pane that shows the track) takes on the grid in force and moves
// nothing: the notes selected before stay where they are, selected, and no step is made.
TEST(MidiControllersViewFrameTest, OpeningTheFrameSnapsNothingAndKeepsTheSelection) {
    nvtest::CMidiViewDocument doc(2, 2);
    doc.m_Midi.SetNoteSnap(CMidiView::kCmdSnapEighth);
    // Start 50 and length 70 are both off the 60-tick grid, so a snap on opening would change at
    // least one of them.
    CMidiNote* selected = doc.Note(1, 0, 50, 70, 60);
    doc.m_pPart->GetTrack(1)->SelectAll(true);
    LaneFrame split(doc);
    ASSERT_TRUE(split.upper && split.lane);
    ASSERT_EQ(split.upper->GetTrack(), doc.m_pPart->GetTrack(1));
    EXPECT_EQ(selected->GetTime(), 50);
    EXPECT_EQ(selected->GetDuration(), 70);
    EXPECT_TRUE(selected->IsSelected());
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);
    EXPECT_EQ(doc.m_Midi.GetNoteSnapCommand(), CMidiView::kCmdSnapEighth);
}

// The coupling works both ways: track and time type go from the upper pane to the lane, the
// horizontal zoom from the lane to the upper pane. With equal left margins as well, a tick has the
// same x in both panes.
TEST(MidiControllersViewFrameTest, TheLaneFollowsTheUpperPanesTrackAndTimeType) {
    nvtest::CMidiViewDocument doc(2, 2);
    LaneFrame split(doc);
    ASSERT_TRUE(split.upper && split.lane);
    split.upper->SetDisplayedTrack(doc.m_pPart->GetTrack(2));
    EXPECT_EQ(split.lane->GetDisplayedTrack(), doc.m_pPart->GetTrack(2));
    split.upper->SetTimeType(MidiTimeReal);
    EXPECT_EQ(split.lane->GetTimeType(), MidiTimeReal);
    split.lane->SetXZoom(0.5);
    EXPECT_EQ(split.upper->GetXZoom(), 0.5);
    EXPECT_EQ(split.lane->GetLeftMargin(), split.upper->GetLeftMargin());
}

// The document's own part has 2 bars, the one after it 12. The value array has one entry per bar,
// so it must be sized anew for the next part; an array left at 2 would be too short from bar 2 on.
TEST(MidiControllersViewFrameTest, APartRemovedUnderTheLaneLaysTheNextPartOutOverAnArrayOfItsOwnSize) {
    nvtest::CMidiViewDocument doc(2, 1);
    CMidiPart* longer = doc.m_Midi.InsertNewPart(1);
    longer->AppendTrack(new CMidiTrack(doc.m_Midi.GenID(), longer, false));
    for (int i = 0; i < 12; ++i)
        longer->AppendNewSystem(true);
    auto* tempo = new CMidiTempo(doc.m_Midi.GenID());
    tempo->SetBPM(200);
    // The event gets no time of its own and takes effect in bar 9 already, so the array changes
    // from 120 at index 8 to 200 at index 9.
    longer->GetSystem(9)->GetMeasure(0)->InsertEvent(tempo);
    LaneFrame split(doc);
    ASSERT_TRUE(split.upper && split.lane);
    ChooseLane(*split.lane, CMidiControllersView::kLaneTempo);
    ASSERT_EQ(split.lane->GetLastValues().size(), 2u);

    // The hint reaches the lane first: it moves on, and the frame brings the pane above along.
    CMidiPartRemoveHint removing(CMidiPartRemoveHint::kAboutToRemove, doc.m_pPart, doc.m_pPart->GetID());
    // Only the announcement is sent; the part itself stays in the document during the test.
    split.lane->OnUpdate(nullptr, kMidiHintPartRemoving, &removing);
    EXPECT_EQ(split.lane->GetDisplayedPart(), longer);
    EXPECT_EQ(split.upper->GetDisplayedPart(), longer);
    const std::vector<std::int32_t>& values = split.lane->GetLastValues();
    ASSERT_EQ(values.size(), 12u);
    EXPECT_EQ(values[8], 120);
    EXPECT_EQ(values[9], 200);
    EXPECT_EQ(values[11], 200);
}

// ---- The value drag

// Nothing in the program starts a value drag: the test does, from a client point.
class CDragLane : public CMidiControllersView {
public:
    // Sets the two things a running drag consists of: the flag and the last point. OnMouseMove
    // then draws its line from that point to the new one and moves the point along, so each move
    // continues the line of the one before.
    void StartDrag(CPoint client) {
        m_bDragging = true;
        m_ptLastDrag = client;
    }
    bool IsValueDragging() const { return m_bDragging; }
    CPoint LastDrag() const { return m_ptLastDrag; }
};

// The client point of a lane point in the pinned window: left margin 100 at a quarter pixel per tick, top margin
// 20 at 480 / 128 pixels per unit (rounded up, so that the way back truncates to the same unit).
CPoint LaneClient(long x, long y) {
    // 480 / 128 is 15 / 4. For y 27 this gives (405 + 3) / 4 = 102, and 102 / 3.75 = 27.2
    // truncates to 27 again; without the + 3 it would be 101 and come back as 26. Use multiples of
    // 4 for x, as other ticks lose their remainder.
    return CPoint(100 + x / 4, 20 + (y * 15 + 3) / 4);
}

// Collects a bar's tempo changes in stored order. The class alone does not decide: the event must
// also have meta type 0x51, which Standard MIDI Files use for Set Tempo.
std::vector<CMidiTempo*> Tempi(CMidiMeasure* measure) {
    std::vector<CMidiTempo*> tempi;
    for (CMidiTrackEvent* event : measure->GetEvents())
        if (auto* tempo = dynamic_cast<CMidiTempo*>(event); tempo && tempo->GetMetaType() == 0x51)
            tempi.push_back(tempo);
    return tempi;
}

// Matches the controller number too, as a bar may hold events of several controllers side by side.
std::vector<CMidiControlEvent*> Controls(CMidiMeasure* measure, int controller) {
    std::vector<CMidiControlEvent*> controls;
    for (CMidiTrackEvent* event : measure->GetEvents())
        if (auto* control = dynamic_cast<CMidiControlEvent*>(event);
            control && control->GetControllerNumber() == controller)
            controls.push_back(control);
    return controls;
}

// The drag's release closes its step, so that undo takes the whole drag back.
void Release(CDragLane& view, nvtest::CMidiViewDocument& doc, CPoint client) {
    // Depth 0 means that no operation is left open; with one still open, the undo that follows in
    // the tests could not take the drag back as one finished step.
    view.OnLButtonUp(0, client);
    EXPECT_FALSE(view.IsValueDragging());
    EXPECT_EQ(doc.m_Operator.GetDepth(), 0);
}

using MidiControllersDragFixture = MidiControllersViewFixture;

// Calls OnVelocityChange directly with lane points, so no mouse or zoom is involved. In the first
// case the line falls 80 units over 200 ticks: at tick 120 it is at 27 + 8 = 35, and 127 - 35 =
// 92. The sticks at 0 and 360 lie outside and keep 90.
TEST_F(MidiControllersDragFixture, SticksBetweenTheTwoPointsTakeTheVelocityOfTheLineClamped) {
    std::vector<CMidiNote*> notes;
    for (long tick : {0L, 120L, 240L, 360L})
        notes.push_back(doc.Note(1, 0, tick, 60, 60));
    nvtest::MidiViewWindow<CDragLane> window(doc);
    CDragLane& view = *window.view;
    const struct {
        CPoint from, to;
        int velocities[4];
    } cases[] = {
        // From 100 at x 100 down to 20 at x 300: the line is at 92 over the stick at 120, at 44 over 240.
        {CPoint(100, 27), CPoint(300, 107), {90, 92, 44, 90}},
        // Drawn right to left, the same line.
        {CPoint(300, 107), CPoint(100, 27), {90, 92, 44, 90}},
        // Straight down on a stick: the height of the point reached.
        {CPoint(120, 0), CPoint(120, 127), {90, 0, 90, 90}},
        // A line that leaves the lane holds at its top and bottom.
        {CPoint(0, -100), CPoint(240, 300), {127, 27, 0, 90}},
    };
    for (const auto& c : cases) {
        // Every case starts from 90 again, and the rectangles are rebuilt so that they match the
        // notes before the line is drawn.
        for (CMidiNote* note : notes)
            note->SetVelocities(90, 90, false);
        view.GenerateRects();
        view.OnVelocityChange(c.from, c.to);
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i]->GetVelocity(), c.velocities[i]) << c.from.x << " to " << c.to.x << ", note " << i;
            EXPECT_EQ(notes[i]->GetDisplayVelocity(), c.velocities[i]) << c.from.x << " to " << c.to.x;
        }
        // Gives up the operation the change opened, so that the next case starts with a new one.
        doc.m_Operator.CancelOperation();
    }
}

// The first move falls 20 units over 60 ticks. Over the stick at 120 the line is at 33.67, which
// is cut to 33 and gives 127 - 33 = 94.
TEST_F(MidiControllersDragFixture, ADragOfManyMovesIsOneUndoStepAndItsMouseHeightStaysInTheLane) {
    CMidiNote* first = doc.Note(1, 0, 120, 60, 60);
    CMidiNote* second = doc.Note(1, 0, 240, 60, 62);
    nvtest::MidiViewWindow<CDragLane> window(doc);
    CDragLane& view = *window.view;
    const int undoBefore = doc.m_Undo.GetUndoStackLength();
    view.StartDrag(LaneClient(100, 27));
    view.OnMouseMove(0, LaneClient(160, 47));
    EXPECT_EQ(first->GetVelocity(), 94);
    EXPECT_EQ(view.LastDrag(), LaneClient(160, 47));
    // Below the lane: its bottom, velocity 0.
    view.OnMouseMove(0, CPoint(LaneClient(240, 0).x, 499));
    EXPECT_EQ(second->GetVelocity(), 0);
    EXPECT_EQ(first->GetVelocity(), 94) << "the second move starts where the first ended";
    EXPECT_EQ(view.GetLines()[0].front().m_lstRects.back()->top, 127) << "the stick shows its new height";
    Release(view, doc, CPoint(160, 499));
    // Two moves, but one release: the stack grows by one step, and a single undo brings both notes
    // back to 90.
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), undoBefore + 1);
    ASSERT_TRUE(doc.m_Undo.Undo());
    EXPECT_EQ(first->GetVelocity(), 90);
    EXPECT_EQ(second->GetVelocity(), 90);
}

TEST_F(MidiControllersDragFixture, TheTempoLineReplacesTheChangesBetweenThePointsByOneAtTheRightHandPoint) {
    Tempo(doc, 1, 240, 160);
    CMidiTempo* later = Tempo(doc, 1, 400, 200);
    nvtest::MidiViewWindow<CDragLane> window(doc);
    CDragLane& view = *window.view;
    ChooseLane(view, CMidiControllersView::kLaneTempo);
    // 300 less y * 280 / 127, cut to a whole number: 82 gives 119.2 and so 119, 64 gives 158.9 and
    // so 158. A tempo taken to a height and back may therefore lose a little: 120 stands at 82 but
    // is read back as 119.
    const struct {
        int y;
        long bpm;
    } heights[] = {{0, 300}, {127, 20}, {82, 119}, {64, 158}};
    for (const auto& h : heights)
        EXPECT_EQ(CMidiControllersView::DragTempo(h.y), h.bpm) << h.y;

    // Opening the window and choosing the lane may have sent hints too; from here on only those of
    // the drag count.
    doc.m_Hints.clear();
    // From tick 100 to 300 of bar 1: the change at 240 goes, one at 300 comes, the one at 400 stays.
    view.StartDrag(LaneClient(580, 60));
    view.OnMouseMove(0, LaneClient(780, 0));
    std::vector<CMidiTempo*> tempi = Tempi(doc.Measure(0, 1));
    ASSERT_EQ(tempi.size(), 2u);
    EXPECT_EQ(tempi[0]->GetTime(), 300);
    EXPECT_EQ(tempi[0]->GetBPM(), 300);
    EXPECT_EQ(tempi[1], later);
    // One move sends the tempo hint first and the rebuild hint second; the comparison also fails
    // if either comes twice.
    EXPECT_EQ(doc.m_Hints, (std::vector<long long>{kMidiHintTempo, kMidiHintRebuild}));
    // Straight down on it: the same change takes the new tempo.
    CMidiTempo* placed = tempi[0];
    // Start and end have the same x, so there is no stretch to clear. The event already standing
    // at that tick is changed in place, which the pointer comparison below shows.
    view.OnMouseMove(0, LaneClient(780, 127));
    tempi = Tempi(doc.Measure(0, 1));
    ASSERT_EQ(tempi.size(), 2u);
    EXPECT_EQ(tempi[0], placed);
    EXPECT_EQ(tempi[0]->GetTime(), 300);
    EXPECT_EQ(tempi[0]->GetBPM(), 20);
    // The array holds the value at the end of the bar. That is the 200 of the change at 400, not
    // the 20 just set before it.
    EXPECT_EQ(view.GetLastValues()[1], 200) << "the lane shows the new line";
    Release(view, doc, LaneClient(780, 127));

    ASSERT_TRUE(doc.m_Undo.Undo());
    tempi = Tempi(doc.Measure(0, 1));
    ASSERT_EQ(tempi.size(), 2u);
    EXPECT_EQ(tempi[0]->GetTime(), 240);
    EXPECT_EQ(tempi[0]->GetBPM(), 160);
    // Undo brings back the old change at 240 and leaves the event at 400 as the same object, not a
    // copy of it.
    EXPECT_EQ(tempi[1], later);
}

// System 2 starts at 960 and stands for two measures. The drag from 900 to 1500 ends 540 ticks
// into it and passes over the events at 960 + 100, which would be replaced in an ordinary bar.
// Here nothing may be removed, added or changed.
TEST_F(MidiControllersDragFixture, AMultiMeasureSystemKeepsItsTempoAndControllerValues) {
    Tempo(doc, 2, 100, 160);
    Control(doc, 2, 100, 7, 50);
    doc.m_pPart->GetSystem(2)->SetMultiRest(2);
    nvtest::MidiViewWindow<CDragLane> window(doc);
    CDragLane& view = *window.view;
    const struct {
        int lane;
        CMidiMeasure* measure;
    } lanes[] = {{CMidiControllersView::kLaneTempo, doc.Measure(0, 2)}, {8, doc.Measure(1, 2)}};
    for (const auto& l : lanes) {
        ChooseLane(view, l.lane);
        const size_t before = l.measure->GetEvents().size();
        // Into the system's second measure, past the events of its first.
        view.StartDrag(LaneClient(900, 0));
        view.OnMouseMove(0, LaneClient(1500, 0));
        Release(view, doc, LaneClient(1500, 0));
        EXPECT_EQ(l.measure->GetEvents().size(), before) << l.lane;
    }
    ASSERT_EQ(Tempi(doc.Measure(0, 2)).size(), 1u);
    EXPECT_EQ(Tempi(doc.Measure(0, 2)).front()->GetBPM(), 160);
    ASSERT_EQ(Controls(doc.Measure(1, 2), 7).size(), 1u);
    EXPECT_EQ(Controls(doc.Measure(1, 2), 7).front()->GetDisplayValue(), 50);
}

// Height 27 means 127 - 27 = 100. Controllers 31 and 32 stand on either side of the limit between
// 14-bit values, stored as 100 << 7, and 7-bit ones, stored as they are.
TEST_F(MidiControllersDragFixture, AControllerLineReplacesItsOwnEventsAndStoresTheValueByTheControllersWidth) {
    const struct {
        int controller;
        int stored;
    } cases[] = {{7, 100 << 7}, {31, 100 << 7}, {32, 100}, {64, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(CMidiControllersView::DragControllerValue(c.controller, 27), c.stored) << c.controller;

    for (const auto& c : cases) {
        // A document for each controller, so that events and undo steps of one case cannot reach
        // the next. The fixture's own document is not used here.
        nvtest::CMidiViewDocument own(4, 2);
        own.Note(1, 0, 0, 60, 60);
        Control(own, 0, 120, c.controller, 10);
        // The other controller lies at 240, inside the dragged stretch, and must still survive. It
        // is 10 when 7 itself is under test, so that the two numbers always differ.
        CMidiControlEvent* other = Control(own, 0, 240, c.controller == 7 ? 10 : 7, 5);
        CMidiControlEvent* after = Control(own, 0, 400, c.controller, 40);
        nvtest::MidiViewWindow<CDragLane> window(own);
        CDragLane& view = *window.view;
        ChooseLane(view, c.controller + 1);
        own.m_Hints.clear();
        view.StartDrag(LaneClient(100, 90));
        // The event at 120 lies between the ticks 100 and 300 and goes; a new one comes at 300
        // with the height reached there. The event at 400 is beyond the line and stays.
        view.OnMouseMove(0, LaneClient(300, 27));
        std::vector<CMidiControlEvent*> controls = Controls(own.Measure(1, 0), c.controller);
        ASSERT_EQ(controls.size(), 2u) << c.controller;
        EXPECT_EQ(controls[0]->GetTime(), 300) << c.controller;
        EXPECT_EQ(controls[0]->GetValue(), c.stored) << c.controller;
        EXPECT_EQ(controls[0]->GetDisplayValue(), 100) << c.controller;
        EXPECT_EQ(controls[0]->GetInstrument(), own.m_pPiano) << "the track's own instrument";
        EXPECT_EQ(controls[1], after);
        EXPECT_EQ(Controls(own.Measure(1, 0), other->GetControllerNumber()).size(), 1u) << "another controller";
        // Just the rebuild hint: a controller line does not touch the tempo, so no tempo hint may
        // go out.
        EXPECT_EQ(own.m_Hints, (std::vector<long long>{kMidiHintRebuild}));
        // Straight up on an event of its own: that one changes.
        view.OnMouseMove(0, LaneClient(400, 0));
        // Still two: the event placed at 300 is the start of this second line and is not cleared
        // by it.
        ASSERT_EQ(Controls(own.Measure(1, 0), c.controller).size(), 2u);
        EXPECT_EQ(after->GetDisplayValue(), 127) << c.controller;
        Release(view, own, LaneClient(400, 0));
        ASSERT_TRUE(own.m_Undo.Undo());
        controls = Controls(own.Measure(1, 0), c.controller);
        ASSERT_EQ(controls.size(), 2u);
        EXPECT_EQ(controls[0]->GetTime(), 120);
        EXPECT_EQ(after->GetDisplayValue(), 40);
    }
}

} // namespace

// A staff's track: a pane beside the lane may choose the instrument of new controller events.
class CLaneChoosingTestView : public CMidiTrackTestView, public IMidiInstrumentSelection {
    // Gives the class the runtime information by which the splitter can create the pane itself.
    DECLARE_DYNCREATE(CLaneChoosingTestView)
public:
    CMidiInstrument* GetSelectedInstrument() override { return s_pChosen; }
    // Static because the pane is created by the splitter: the test has no object to set this on
    // before the frame is up. Null means that no instrument is chosen.
    static inline CMidiInstrument* s_pChosen = nullptr;
};

IMPLEMENT_DYNCREATE(CLaneChoosingTestView, CMidiTrackTestView)

namespace {

// The track leaves its staff before the staff goes.
struct StaffTrack {
    // Fills every instrument slot of the staff with an instrument of its own, so that events for
    // different voices can be told apart, and only then ties the staff to the track.
    StaffTrack(nvtest::CMidiViewDocument& doc, CMidiTrack* staffTrack) : track(staffTrack) {
        for (int voice = 0; voice < CStaff::kInstrumentSlots; ++voice) {
            voices[voice] = doc.m_Instruments.MakeInstrument();
            voices[voice]->SetChannel(voice);
            staff.SetInstrument(voices[voice], voice);
        }
        track->SetCorrespondingStaff(&staff);
    }
    ~StaffTrack() { track->SetCorrespondingStaff(nullptr); }
    CStaff staff{900};
    CMidiTrack* track;
    CMidiInstrument* voices[CStaff::kInstrumentSlots] = {};
};

// With an instrument chosen in the pane, one event is made for it alone; with none, one for each
// of the staff's four voices, all at the same tick. Index 8 in the chooser is controller 7.
TEST(MidiControllersViewFrameTest, AStaffsControllerGoesToThePanesInstrumentElseToEachOfItsFourVoices) {
    nvtest::CMidiViewDocument doc(2, 2);
    StaffTrack staff(doc, doc.m_pPart->GetTrack(1));
    CMidiInstrument* chosen = doc.m_Instruments.MakeInstrument();
    chosen->SetChannel(9);
    const struct {
        CMidiInstrument* selected;
        std::vector<CMidiInstrument*> instruments;
    } cases[] = {
        {chosen, {chosen}},
        {nullptr, {staff.voices[0], staff.voices[1], staff.voices[2], staff.voices[3]}},
    };
    for (const auto& c : cases) {
        CLaneChoosingTestView::s_pChosen = c.selected;
        {
            LaneFrame split(doc, RUNTIME_CLASS(CLaneChoosingTestView));
            ASSERT_TRUE(split.lane);
            ASSERT_EQ(split.lane->GetDisplayedTrack(), staff.track);
            ChooseLane(*split.lane, 8);
            // Called directly with lane points and not through a drag, so no button release closes
            // the step; the test has to finish the operation itself for the undo below.
            split.lane->UpdateOtherController(CPoint(0, 0), CPoint(200, 27));
            doc.m_Operator.FinishOperation();
        }
        std::vector<CMidiInstrument*> instruments;
        for (CMidiControlEvent* control : Controls(doc.Measure(1, 0), 7)) {
            EXPECT_EQ(control->GetTime(), 200);
            instruments.push_back(control->GetInstrument());
        }
        // The order of events at the same tick is not part of the test, so both lists are sorted
        // by address and compared as sets.
        std::sort(instruments.begin(), instruments.end());
        std::vector<CMidiInstrument*> expected = c.instruments;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(instruments, expected) << (c.selected ? "chosen" : "voices");
        // One undo must take back all the events of the line, four in the second case. It also
        // leaves the bar empty for the next case.
        ASSERT_TRUE(doc.m_Undo.Undo());
        EXPECT_TRUE(Controls(doc.Measure(1, 0), 7).empty());
    }
    // The static outlives the test while the instrument comes from this document, so the pointer
    // must not stay behind.
    CLaneChoosingTestView::s_pChosen = nullptr;
}

} // namespace
} // namespace nv
