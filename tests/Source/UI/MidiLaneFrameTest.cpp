// The two-pane MIDI frame in the running program: the template's view above (here a small view of one track's
// notes, as the piano roll is), the controllers lane below on the same part, track and time type, the upper pane
// opened to six tenths of the height; the lower row deleted and split off again comes back aligned. Then the
// overview of a model of two parts through the "MIDI Views" dialog. With NV_SCREENSHOT_DIR naming a folder,
// pictures of the frame and the dialog go there:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='MidiLaneFrameDeathTest.*'
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiControllersView.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/MIDI/Views/MidiOverView.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/NotaviaMultiDocTemplate.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/MidiTrackTestView.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace midi_lane_frame_test {

using namespace nv;

void Shot(QWidget* widget, const char* name) {
    if (!nvtest::ScreenshotsWanted() || !widget)
        return;
    EXPECT_TRUE(widget->grab().save(nvtest::ScreenshotPath(name)));
}

double UpperShare(CMidiSplitter& splitter) {
    auto* qt = dynamic_cast<NVQtSplitter*>(splitter.GetSafeHwnd());
    if (!qt || qt->sizes().size() < 2)
        return -1;
    const QList<int> sizes = qt->sizes();
    return static_cast<double>(sizes[0]) / (sizes[0] + sizes[1]);
}

TEST(MidiLaneFrameDeathTest, APianoRollFrameHasTheLaneBelowOnTheSameTrackAndTheMidiViewsDialogChoosesAPart) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString score = dir.filePath("Etude.enf");
        nvtest::WriteAll(score, nvtest::MusicScoreFile(2, 24));
        CNotavia4Doc* doc = s.Open(score);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        nvtest::ModalAnswerer answerer;

        CNotaviaMultiDocTemplate rollTemplate(CNotavia4App::kMidiTemplateId, RUNTIME_CLASS(CNotavia4Doc),
                                              RUNTIME_CLASS(CMidiFrame), RUNTIME_CLASS(CMidiTrackTestView));
        auto* frame = dynamic_cast<CMidiFrame*>(rollTemplate.CreateNewFrame(doc, nullptr));
        ASSERT_NE(frame, nullptr);
        rollTemplate.InitialUpdateFrame(frame, doc, true);
        QTest::qWait(300);
        CMidiSplitter& splitter = frame->m_wndSplitter;
        ASSERT_EQ(splitter.GetRowCount(), 2);
        auto* upper = dynamic_cast<CMidiTrackTestView*>(splitter.GetPane(0, 0));
        auto* lane = dynamic_cast<CMidiControllersView*>(splitter.GetPane(1, 0));
        ASSERT_TRUE(upper && lane);
        EXPECT_EQ(frame->GetActiveView(), upper);
        ASSERT_NE(upper->GetTrack(), nullptr);
        EXPECT_EQ(lane->GetDisplayedPart(), upper->GetDisplayedPart());
        EXPECT_EQ(lane->GetDisplayedTrack(), upper->GetTrack());
        EXPECT_EQ(lane->GetTimeType(), upper->GetTimeType());
        EXPECT_EQ(lane->GetLeftMargin(), upper->GetLeftMargin());
        EXPECT_EQ(lane->GetXZoom(), upper->GetXZoom());
        EXPECT_GT(upper->m_nSplitHeight, 0) << "the splitter has its height when the panes first show";
        EXPECT_NEAR(UpperShare(splitter), 0.6, 0.02);
        EXPECT_FALSE(lane->GetLines().empty() || lane->GetLines()[0].empty());
        Shot(s.Main(), "lane_1_frame");
        Shot(lane->GetSafeHwnd(), "lane_2_velocity_lane");

        // The lower row goes (asking for row 0 still keeps the upper one) and comes back aligned.
        upper->SetXZoom(0.4);
        splitter.DeleteRow(0);
        ASSERT_EQ(splitter.GetRowCount(), 1);
        EXPECT_EQ(splitter.GetPane(0, 0), upper);
        ASSERT_TRUE(splitter.SplitRow(200));
        ASSERT_EQ(splitter.GetRowCount(), 2);
        auto* again = dynamic_cast<CMidiControllersView*>(splitter.GetPane(1, 0));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetDisplayedTrack(), upper->GetTrack());
        EXPECT_EQ(again->GetXZoom(), 0.4);
        frame->DestroyWindow();
        QTest::qWait(100);

        // Two parts: View > Overview asks which.
        CMidi* midi = doc->GetMidi();
        CMidiPart* second = midi->InsertNewPart(midi->GetNumParts());
        second->AppendTrack(new CMidiTrack(midi->GenID(), second, false));
        for (int i = 0; i < 4; ++i)
            second->AppendNewSystem(true);
        int listed = -1;
        answerer.Handle([&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "MIDI Views");
            auto* list = dialog->findChild<QListWidget*>("listWidget");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(dialog->findChild<QComboBox*>("comboBox")->currentIndex(), MidiOverviewView);
            listed = list->count();
            list->setCurrentRow(1);
            Shot(dialog, "lane_3_midi_views_dialog");
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        NVQtActionManager::Get()->GetAction(CNotavia4Doc::kCmdMidiOverview)->trigger();
        QTest::qWait(200);
        EXPECT_EQ(listed, midi->GetNumParts());
        CMidiOverView* overview = nullptr;
        for (POSITION pos = doc->GetFirstViewPosition(); pos;)
            if (auto* view = dynamic_cast<CMidiOverView*>(doc->GetNextView(pos)))
                overview = view;
        ASSERT_NE(overview, nullptr);
        EXPECT_EQ(overview->GetDisplayedPart(), midi->GetPart(1));
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

// What the user sees of the Qt splitter: its widgets that are shown.
int ShownPanes(CMidiSplitter& splitter) {
    auto* qt = dynamic_cast<NVQtSplitter*>(splitter.GetSafeHwnd());
    int shown = 0;
    for (int i = 0; qt && i < qt->count(); ++i)
        shown += qt->widget(i)->isVisibleTo(qt) ? 1 : 0;
    return shown;
}

// A left-button drag of the bar above the lower pane to y in the splitter, as the mouse does it.
void DragBarTo(CMidiSplitter& splitter, int y) {
    auto* qt = dynamic_cast<NVQtSplitter*>(splitter.GetSafeHwnd());
    ASSERT_NE(qt, nullptr);
    QSplitterHandle* bar = qt->handle(1);
    ASSERT_NE(bar, nullptr);
    const QPoint from(bar->width() / 2, bar->height() / 2);
    const auto send = [&](QEvent::Type type, QPoint inBar, Qt::MouseButtons buttons) {
        QMouseEvent event(type, inBar, bar->mapToGlobal(inBar), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    const QPoint to = bar->mapFrom(qt, QPoint(from.x(), y));
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Removing the lower pane leaves nothing behind that the event loop could still deliver to: neither after the
// call nor after the user drags the bar to the bottom edge, where the lower row goes as well. The frame goes on
// working (splitting the row off again, closing).
TEST(MidiLaneFrameDeathTest, TheLowerPaneGoesWithoutLeavingEventsOrPointersBehind) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString score = dir.filePath("Etude.enf");
        nvtest::WriteAll(score, nvtest::MusicScoreFile(2, 24));
        CNotavia4Doc* doc = s.Open(score);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        CNotaviaMultiDocTemplate rollTemplate(CNotavia4App::kMidiTemplateId, RUNTIME_CLASS(CNotavia4Doc),
                                              RUNTIME_CLASS(CMidiFrame), RUNTIME_CLASS(CMidiTrackTestView));
        auto* frame = dynamic_cast<CMidiFrame*>(rollTemplate.CreateNewFrame(doc, nullptr));
        ASSERT_NE(frame, nullptr);
        rollTemplate.InitialUpdateFrame(frame, doc, true);
        QTest::qWait(200);
        CMidiSplitter& splitter = frame->m_wndSplitter;
        ASSERT_EQ(splitter.GetRowCount(), 2);
        CWnd* upper = splitter.GetPane(0, 0);

        // The call: the lane goes from the screen too, and the next turns of the event loop pass.
        QPointer<QWidget> lane = splitter.GetPane(1, 0)->GetSafeHwnd();
        splitter.DeleteRow(0);
        EXPECT_EQ(splitter.GetRowCount(), 1);
        EXPECT_EQ(ShownPanes(splitter), 1);
        frame->GetSafeHwnd()->resize(frame->GetSafeHwnd()->size() + QSize(0, 40));
        QTest::qWait(200);
        EXPECT_TRUE(lane.isNull()) << "the lane's widget is deleted with its scroll bars";
        EXPECT_EQ(splitter.GetPane(0, 0), upper);

        // The user's road: split off again, then drag the bar down to the edge.
        ASSERT_TRUE(splitter.SplitRow(200));
        QTest::qWait(100);
        ASSERT_EQ(splitter.GetRowCount(), 2);
        EXPECT_EQ(ShownPanes(splitter), 2);
        lane = splitter.GetPane(1, 0)->GetSafeHwnd();
        DragBarTo(splitter, splitter.GetSafeHwnd()->height());
        QTest::qWait(200);
        EXPECT_EQ(splitter.GetRowCount(), 1);
        EXPECT_EQ(ShownPanes(splitter), 1);
        EXPECT_TRUE(lane.isNull());
        EXPECT_EQ(splitter.GetPane(0, 0), upper);
        EXPECT_EQ(frame->GetActiveView(), upper);

        // Once more, and the frame closes cleanly.
        ASSERT_TRUE(splitter.SplitRow(200));
        QTest::qWait(100);
        EXPECT_EQ(splitter.GetRowCount(), 2);
        frame->DestroyWindow();
        QTest::qWait(200);
    });
}

// The split box that the user sees on a pane, or null.
QWidget* SplitBoxOn(QAbstractScrollArea* area) {
    QWidget* box = area ? area->findChild<QWidget*>(QStringLiteral("splitBox")) : nullptr;
    return box && box->isVisible() ? box : nullptr;
}

// A drag of the split box from its place to y in the splitter, as the mouse does it.
void DragSplitBoxTo(CMidiSplitter& splitter, QWidget* box, int y) {
    ASSERT_NE(box, nullptr);
    QWidget* qt = splitter.GetSafeHwnd();
    const QPoint from(box->width() / 2, box->height() / 2);
    const QPoint to = box->mapFrom(box->window(), qt->mapTo(box->window(), QPoint(qt->width() / 2, y)));
    const auto send = [&](QEvent::Type type, QPoint inBox, Qt::MouseButtons buttons) {
        QMouseEvent event(type, inBox, box->mapToGlobal(inBox), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// What a user sees of a lane: its scale spans the pane below the header, its bars and bar lines are laid out,
// and its horizontal scroll bar, which scrolls both panes, shows.
void ExpectLaneFillsItsPane(CMidiControllersView& lane, const char* when) {
    SCOPED_TRACE(when);
    CRect client;
    lane.GetClientRect(&client);
    ASSERT_GT(client.Height(), 100);
    EXPECT_NEAR(lane.GetYZoom() * CMidiControllersView::kLaneHeight, client.bottom - lane.GetTopMargin(), 1)
        << "the scale squeezed into part of the pane";
    EXPECT_FALSE(lane.GetLines().empty() || lane.GetLines()[0].empty()) << "no bars laid out";
    QAbstractScrollArea* laneArea = lane.GetScrollArea();
    ASSERT_NE(laneArea, nullptr);
    EXPECT_TRUE(laneArea->horizontalScrollBar()->isVisible()) << "no horizontal scroll bar";
}

// The lane dragged away comes back: a split box stands above the piano roll's vertical scroll bar while the frame
// has one pane, and a double click on it or a drag of it down to a height splits the frame again with the lane
// aligned below. While the lane is away the upper pane shows its own horizontal scroll bar (the lane's bar
// scrolled both, and went with it); once the lane is back, the lane's bar does that again and the box goes.
TEST(MidiLaneFrameDeathTest, ALaneDraggedAwayComesBackFromTheSplitBoxAndTheScrollBarStays) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString score = dir.filePath("Etude.enf");
        nvtest::WriteAll(score, nvtest::MusicScoreFile(2, 24));
        CNotavia4Doc* doc = s.Open(score);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        CNotaviaMultiDocTemplate rollTemplate(CNotavia4App::kMidiTemplateId, RUNTIME_CLASS(CNotavia4Doc),
                                              RUNTIME_CLASS(CMidiFrame), RUNTIME_CLASS(CMidiPianoRoll));
        auto* frame = dynamic_cast<CMidiFrame*>(rollTemplate.CreateNewFrame(doc, nullptr));
        ASSERT_NE(frame, nullptr);
        rollTemplate.InitialUpdateFrame(frame, doc, true);
        QTest::qWait(200);
        CMidiSplitter& splitter = frame->m_wndSplitter;
        ASSERT_EQ(splitter.GetRowCount(), 2);
        auto* upper = dynamic_cast<CMidiPianoRoll*>(splitter.GetPane(0, 0));
        ASSERT_NE(upper, nullptr);
        QAbstractScrollArea* area = upper->GetScrollArea();
        ASSERT_NE(dynamic_cast<CMidiControllersView*>(splitter.GetPane(1, 0)), nullptr);
        ExpectLaneFillsItsPane(*dynamic_cast<CMidiControllersView*>(splitter.GetPane(1, 0)), "a new frame");
        EXPECT_EQ(SplitBoxOn(area), nullptr) << "two panes leave no room for a box";
        EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        const auto laneAway = [&] {
            DragBarTo(splitter, splitter.GetSafeHwnd()->height());
            QTest::qWait(200);
            ASSERT_EQ(splitter.GetRowCount(), 1);
            EXPECT_NE(SplitBoxOn(area), nullptr) << "nothing splits the frame again";
            EXPECT_TRUE(area->verticalScrollBar()->isVisible()) << "the box sits on the vertical bar";
            EXPECT_NE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "the horizontal bar went";
            Shot(s.Main(), "lane_4_split_box");
        };
        const auto laneBack = [&] {
            ASSERT_EQ(splitter.GetRowCount(), 2);
            auto* lane = dynamic_cast<CMidiControllersView*>(splitter.GetPane(1, 0));
            ASSERT_NE(lane, nullptr);
            EXPECT_EQ(lane->GetDisplayedTrack(), upper->GetDisplayedTrack());
            EXPECT_EQ(lane->GetXZoom(), upper->GetXZoom());
            EXPECT_EQ(ShownPanes(splitter), 2);
            QApplication::processEvents();
            EXPECT_EQ(SplitBoxOn(area), nullptr);
            EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            ExpectLaneFillsItsPane(*lane, "the lane back");
            // Growing the window (as maximising does) keeps the lane filling its pane.
            QWidget* window = frame->GetSafeHwnd();
            window->resize(window->size() + QSize(0, 60));
            QTest::qWait(100);
            ExpectLaneFillsItsPane(*lane, "the window grown");
            window->resize(window->size() - QSize(0, 60));
            QTest::qWait(50);
        };

        laneAway();
        ASSERT_NE(SplitBoxOn(area), nullptr);
        QTest::mouseDClick(SplitBoxOn(area), Qt::LeftButton);
        QTest::qWait(200);
        laneBack();
        EXPECT_NEAR(UpperShare(splitter), 0.5, 0.05);

        laneAway();
        const int height = splitter.GetSafeHwnd()->height();
        DragSplitBoxTo(splitter, SplitBoxOn(area), height / 4);
        QTest::qWait(200);
        laneBack();
        EXPECT_NEAR(UpperShare(splitter), 0.25, 0.05);
        Shot(s.Main(), "lane_5_split_again");

        // A click on the box without a drag splits nothing.
        laneAway();
        ASSERT_NE(SplitBoxOn(area), nullptr);
        QTest::mouseClick(SplitBoxOn(area), Qt::LeftButton);
        QTest::qWait(100);
        EXPECT_EQ(splitter.GetRowCount(), 1);
        frame->DestroyWindow();
        QTest::qWait(200);
    });
}

} // namespace midi_lane_frame_test
