// The two consoles follow playback in the running application: the Playback Console (Ctrl+9) shows the position
// bar by bar, the tempo in force and its Stop button while the score plays; the mini console's buttons play, stop
// and rewind the active score, its measure slider moves with the playback, and it stays with the active score when
// a tab behind it closes. The notes go to recording devices
// (no sound card). With NV_SCREENSHOT_DIR naming a folder, pictures of the playing window go there; under Xvfb:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='PlaybackConsolesDeathTest.*'
#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "Source/UI/tools/MiniConsole.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "Source/UI/tools/ToolBoxSlider.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/RecordingMidiDevice.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

namespace playback_consoles_test {

using namespace nv;

// Runs the event loop until the condition holds or the time has passed.
template <typename F> bool WaitFor(F condition, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds)
        QTest::qWait(10);
    return condition();
}

void Shot(QWidget* widget, const char* name) {
    if (!nvtest::ScreenshotsWanted() || !widget)
        return;
    EXPECT_TRUE(widget->grab().save(nvtest::ScreenshotPath(name)));
}

std::string TextOf(const CWnd& control) {
    CString text;
    control.GetWindowTextA(text);
    return text.GetString();
}

// The saved bytes of a one-row score of bars at the tempo, a quarter note a beat.
QByteArray ScoreAtTempo(int bars, int bpm) {
    nvtest::CAtomTestDocument doc;
    nvtest::BuildMusicScore(doc.m_score, 1, bars);
    doc.m_score.SetDefaultTempoDirect(ENF_DURATION_QUARTER, 0, bpm);
    return nvtest::SavedScoreBytes(doc.m_score);
}

// The application started with the score open and its main window shown, playing into recording devices.
struct CPlayingApp {
    explicit CPlayingApp(const QByteArray& bytes) {
        if (!s.started)
            return;
        nvtest::WriteAll(dir.filePath("Score.enf"), bytes);
        doc = s.Open(dir.filePath("Score.enf"));
        main = s.Main();
        if (!doc || !main)
            return;
        main->show();
        main->activateWindow();
        active = QTest::qWaitForWindowActive(main);
        if (CMidiPlayback::m_pInstance)
            CMidiPlayback::m_pInstance->SetDeviceMask(0b10);
    }

    nvtest::CRecordingMidiDevice devices{2};
    nvtest::CStartedApp<> s;
    QTemporaryDir dir;
    CNotavia4Doc* doc = nullptr;
    CMainFrame* main = nullptr;
    bool active = false;
};

TEST(PlaybackConsolesDeathTest, ThePlaybackConsoleFollowsThePlayingScoreBarByBar) {
    NV_EXPECT_CHILD_PASSES([] {
        // A fast tempo, so that bars go by quickly.
        CPlayingApp app(ScoreAtTempo(8, 240));
        ASSERT_NE(app.doc, nullptr);
        ASSERT_NE(app.main, nullptr);
        ASSERT_TRUE(app.active);
        CMidi* midi = app.doc->GetMidi();
        app.doc->OnMidiConsole();
        CMidiConsole* console = CMidiConsole::m_pInstance;
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(TextOf(console->m_stMeasureBeat), "1:1");
        EXPECT_EQ(console->m_btnStop.GetCurrentBitmap(), 0) << "nothing to stop yet";

        QTest::keyClick(app.main, Qt::Key_Space);
        ASSERT_TRUE(midi->IsPlaying());
        EXPECT_EQ(console->m_btnStop.GetCurrentBitmap(), 1) << "Stop is live while playing";
        EXPECT_EQ(console->m_btnPlay.GetCurrentBitmap(), 2);
        EXPECT_EQ(TextOf(console->m_stTempo), "240") << "the tempo in force";
        // A bar of four quarters at 240 lasts a second.
        EXPECT_TRUE(WaitFor([&] { return TextOf(console->m_stMeasureBeat).rfind("2:", 0) == 0; }, 3000))
            << TextOf(console->m_stMeasureBeat);
        Shot(app.main, "playback_console_bar2");
        EXPECT_TRUE(WaitFor([&] { return TextOf(console->m_stMeasureBeat).rfind("3:", 0) == 0; }, 3000))
            << TextOf(console->m_stMeasureBeat);
        Shot(console->GetSafeHwnd(), "playback_console_bar3");

        QTest::keyClick(app.main, Qt::Key_Space);
        EXPECT_FALSE(midi->IsPlaying());
        EXPECT_EQ(console->m_btnPlay.GetCurrentBitmap(), 0) << "paused: not lit, as the mini console's Play";
        EXPECT_EQ(console->m_btnStop.GetCurrentBitmap(), 1) << "a paused score can still be stopped";
    });
}

TEST(PlaybackConsolesDeathTest, TheConsoleShowsTheTempoOfTheScoreBeforeAndWhileItPlays) {
    NV_EXPECT_CHILD_PASSES([] {
        CPlayingApp app(ScoreAtTempo(2, 84));
        ASSERT_NE(app.doc, nullptr);
        app.doc->OnMidiConsole();
        CMidiConsole* console = CMidiConsole::m_pInstance;
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(TextOf(console->m_stTempo), " 84");
        app.doc->GetMidi()->StartPlayback();
        ASSERT_TRUE(app.doc->GetMidi()->IsPlaying());
        EXPECT_EQ(TextOf(console->m_stTempo), " 84");
        app.doc->OnStop();
        EXPECT_EQ(TextOf(console->m_stTempo), " 84");
    });
}

// Four bars marked dotted quarter = 160 (240 quarters a minute), a mark of 180 in bar 3, Fine after bar 2 and
// D.C. al Fine on the final barline: while bars 1 and 2 play again, the console shows the tempo marked there, not
// the one of bar 3 and 4 played just before.
QByteArray ScoreWithDaCapo() {
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nvtest::BuildMusicScore(doc.m_score, 1, 4);
    doc.m_score.SetDefaultTempoDirect(ENF_DURATION_QUARTER, 1, 160);
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, manager->GetSystemRef(2)->GetMeasureRef(0u), 0,
                                                    doc.m_score.GetIDGen()->GetNewID());
    if (mark)
        mark->SetData(ENF_DURATION_QUARTER, 0, 180, true);
    const std::vector<CBarlineChunk*> barlines = nvtest::BarlinesOf(*manager);
    (new CJumpChunk(doc.m_score.GetIDGen()->GetNewID(), rtFine))->InsertSelfToBarline(barlines.at(2));
    (new CJumpChunk(doc.m_score.GetIDGen()->GetNewID(), rtDaCapoAlFine))->InsertSelfToBarline(barlines.at(4));
    return nvtest::SavedScoreBytes(doc.m_score);
}

TEST(PlaybackConsolesDeathTest, AfterADaCapoTheConsoleShowsTheTempoOfTheBarsPlayedAgain) {
    NV_EXPECT_CHILD_PASSES([] {
        CPlayingApp app(ScoreWithDaCapo());
        ASSERT_NE(app.doc, nullptr);
        ASSERT_TRUE(app.active);
        CMidi* midi = app.doc->GetMidi();
        app.doc->OnMidiConsole();
        CMidiConsole* console = CMidiConsole::m_pInstance;
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(TextOf(console->m_stTempo), "240");
        QTest::keyClick(app.main, Qt::Key_Space);
        ASSERT_TRUE(midi->IsPlaying());
        EXPECT_TRUE(WaitFor([&] { return TextOf(console->m_stMeasureBeat).rfind("3:", 0) == 0; }, 4000))
            << TextOf(console->m_stMeasureBeat);
        EXPECT_TRUE(WaitFor([&] { return TextOf(console->m_stTempo) == "180"; }, 1000)) << TextOf(console->m_stTempo);
        // Bar 4 is followed by bar 1 again.
        EXPECT_TRUE(WaitFor([&] { return TextOf(console->m_stMeasureBeat).rfind("4:", 0) == 0; }, 3000))
            << TextOf(console->m_stMeasureBeat);
        EXPECT_TRUE(WaitFor([&] { return TextOf(console->m_stMeasureBeat).rfind("1:", 0) == 0; }, 3000))
            << TextOf(console->m_stMeasureBeat);
        EXPECT_TRUE(WaitFor([&] { return TextOf(console->m_stTempo) == "240"; }, 1000)) << TextOf(console->m_stTempo);
        Shot(console->GetSafeHwnd(), "playback_console_after_da_capo");
        app.doc->OnStop();
    });
}

// A MIDI file at 84 beats a minute (714,286 microseconds a quarter, 83.99996 beats) shows 84, the nearest beat.
TEST(PlaybackConsolesDeathTest, AMidiFilesTempoShowsToTheNearestBeat) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CGProperties::getInstance()->SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, false);
        QTemporaryDir dir;
        const QByteArray tempo("\x00\xFF\x51\x03\x0A\xE6\x2E\x00\xFF\x2F\x00", 11);
        const QByteArray notes("\x00\x90\x3C\x40\x83\x60\x80\x3C\x40\x00\xFF\x2F\x00", 13);
        auto chunk = [](const QByteArray& body) {
            QByteArray out("MTrk");
            for (int shift = 24; shift >= 0; shift -= 8)
                out += static_cast<char>((body.size() >> shift) & 0xFF);
            return out + body;
        };
        nvtest::WriteAll(dir.filePath("At84.mid"),
                         QByteArray("MThd\0\0\0\x06\0\x01\0\x02\x01\xE0", 14) + chunk(tempo) + chunk(notes));
        CNotavia4Doc* doc = s.Open(dir.filePath("At84.mid"));
        ASSERT_NE(doc, nullptr);
        doc->OnMidiConsole();
        CMidiConsole* console = CMidiConsole::m_pInstance;
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(TextOf(console->m_stTempo), " 84");
    });
}

TEST(PlaybackConsolesDeathTest, TheMiniConsolesButtonsPlayStopAndRewindTheActiveScore) {
    NV_EXPECT_CHILD_PASSES([] {
        CPlayingApp app(ScoreAtTempo(8, 240));
        ASSERT_NE(app.doc, nullptr);
        ASSERT_NE(app.main, nullptr);
        CMidi* midi = app.doc->GetMidi();
        CNVMiniConsole* mini = app.main->GetMiniConsole();
        ASSERT_NE(mini, nullptr);
        EXPECT_EQ(mini->GetBoundMidi(), midi);
        app.main->GetBlueTabBar()->SetCurrentTab(CNotavia4Doc::kPlaybackTab);
        CNVMiniConsoleWidget* widget = nullptr;
        for (CNVMiniConsoleWidget* docked : mini->GetDockedWidgets())
            if (docked->isVisible())
                widget = docked;
        ASSERT_NE(widget, nullptr) << "the playback tab shows a mini console";
        auto* play = widget->findChild<CNVToolBtn*>("btnPlay");
        auto* stop = widget->findChild<CNVToolBtn*>("btnStop");
        auto* rewind = widget->findChild<CNVToolBtn*>("btnRewind");
        ASSERT_TRUE(play && stop && rewind);
        NVQtActionManager::Get()->UpdateCommandUI();
        for (CNVToolBtn* button : {play, stop, rewind})
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        const int start = widget->GetMeasureSlider()->GetValue();

        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(midi->IsPlaying()) << "Play plays";
        EXPECT_TRUE(WaitFor([&] { return widget->GetSpinBox()->value() >= 3; }, 4000))
            << "the measure number follows: " << widget->GetSpinBox()->value();
        EXPECT_GT(widget->GetMeasureSlider()->GetValue(), start) << "the slider moves with the playback";
        Shot(app.main, "mini_console_playing");

        QTest::mouseClick(play, Qt::LeftButton);
        EXPECT_FALSE(midi->IsPlaying()) << "Play again pauses";
        EXPECT_TRUE(midi->IsPaused());
        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(midi->IsPlaying()) << "and plays on";

        NVQtActionManager::Get()->UpdateCommandUI();
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_FALSE(midi->IsPlaying()) << "Stop stops";
        EXPECT_FALSE(midi->IsPaused());

        // Moved on by the number box, then back to the beginning.
        widget->GetSpinBox()->setValue(4);
        EXPECT_EQ(mini->GetCurrentMeasure(), 3);
        ASSERT_NE(midi->GetState(), nullptr);
        EXPECT_EQ(midi->GetState()->GetCurrentScoreTime(), midi->GetTimeForMeasureBeat(3, 0, 0));
        NVQtActionManager::Get()->UpdateCommandUI();
        QTest::mouseClick(rewind, Qt::LeftButton);
        EXPECT_FALSE(midi->IsPlaying());
        EXPECT_EQ(widget->GetSpinBox()->value(), 1) << "back at the first measure";
        EXPECT_EQ(mini->GetCurrentMeasure(), 0);
        Shot(app.main, "mini_console_rewound");
    });
}

// Tabbed View with four scores, the last one current: closing a tab behind it, or the current tab, leaves the mini
// console bound to the score in front with Play, Stop, Rewind and the sliders enabled, with no other tab chosen.
TEST(PlaybackConsolesDeathTest, TheMiniConsoleStaysWithTheActiveScoreWhenATabBehindItCloses) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CMainFrame* main = s.Main();
        ASSERT_NE(main, nullptr);
        main->show();
        main->activateWindow();
        QTemporaryDir dir;
        std::vector<CNotavia4Doc*> docs;
        for (const char* name : {"One.enf", "Two.enf", "Three.enf", "Four.enf"}) {
            nvtest::WriteAll(dir.filePath(name), ScoreAtTempo(2, 120));
            docs.push_back(s.Open(dir.filePath(name)));
            ASSERT_NE(docs.back(), nullptr) << name;
        }
        NVQtActionManager* actions = NVQtActionManager::Get();
        actions->UpdateCommandUI();
        NVQtMdiArea* area = main->GetMDIArea();
        if (!area->IsTabbedView())
            actions->GetAction(CMainFrame::kCmdTabbedView)->trigger();
        QTest::qWait(100);
        ASSERT_TRUE(area->IsTabbedView());
        main->GetBlueTabBar()->SetCurrentTab(CNotavia4Doc::kPlaybackTab);
        CNVMiniConsole* mini = main->GetMiniConsole();
        ASSERT_NE(mini, nullptr);
        QMdiSubWindow* front = area->activeSubWindow();
        ASSERT_NE(front, nullptr);

        const auto expectFollows = [&](CNotavia4Doc* doc, const char* after) {
            SCOPED_TRACE(after);
            actions->UpdateCommandUI();
            EXPECT_EQ(mini->GetBoundMidi(), doc->GetMidi());
            EXPECT_NE(mini->GetControlsEnabled(), 0);
            CNVMiniConsoleWidget* widget = nullptr;
            for (CNVMiniConsoleWidget* docked : mini->GetDockedWidgets())
                if (docked->isVisible())
                    widget = docked;
            ASSERT_NE(widget, nullptr) << "the playback tab shows a mini console";
            for (const char* name : {"btnPlay", "btnStop", "btnRewind"}) {
                auto* button = widget->findChild<CNVToolBtn*>(name);
                ASSERT_NE(button, nullptr) << name;
                EXPECT_TRUE(button->isEnabled()) << name;
            }
            EXPECT_TRUE(widget->GetMeasureSlider()->isEnabled());
            EXPECT_TRUE(widget->GetTempoSlider()->isEnabled());
        };
        expectFollows(docs[3], "opening");
        // The first tab, behind the current one.
        QMdiSubWindow* behind = nullptr;
        for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder))
            if (window != front && !behind)
                behind = window;
        ASSERT_NE(behind, nullptr);
        behind->close();
        QTest::qWait(200);
        ASSERT_EQ(area->subWindowList().size(), 3);
        EXPECT_EQ(area->activeSubWindow(), front);
        expectFollows(docs[3], "a tab behind closed");
        Shot(main, "mini_console_after_closing_a_tab");

        // The current tab closed: the console goes with the tab that comes to the front.
        front->close();
        QTest::qWait(200);
        ASSERT_EQ(area->subWindowList().size(), 2);
        CNotavia4Doc* now = nullptr;
        for (CNotavia4Doc* doc : {docs[1], docs[2]})
            if (mini->GetBoundMidi() == doc->GetMidi())
                now = doc;
        ASSERT_NE(now, nullptr) << "bound to one of the open scores";
        expectFollows(now, "the current tab closed");
    });
}

} // namespace playback_consoles_test
