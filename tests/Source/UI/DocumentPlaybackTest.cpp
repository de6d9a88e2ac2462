// Playing a score document in the running application: Space plays and pauses, "," stops and clears the edit mark,
// each key then shows the playback tab, and the notes reach the sound devices (recording ones, no sound card).
// The application object is the process's one Qt application, so each test runs in a child process of its own.
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Playback/PlaybackStyles.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/ChildFrm.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/RecordingMidiDevice.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace document_playback_test {

using namespace nv;

// The note-ons the built-in devices were sent.
size_t NoteOns(const nvtest::CRecordingMidiDevice& devices) {
    size_t count = 0;
    for (int device = 0; device < 2; ++device)
        for (unsigned message : devices.Messages(device))
            if ((message & 0xF0) == 0x90 && (message & 0xFF0000) != 0)
                ++count;
    return count;
}

// Runs the event loop until the condition holds or two seconds have passed.
template <typename F> bool WaitFor(F condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 2000)
        QTest::qWait(10);
    return condition();
}

// The application started with a score of the bytes open in it. The recording built-in devices are made before
// the start, so that the engine the start loads plays into them.
struct CScoreApp {
    explicit CScoreApp(const QByteArray& bytes) {
        if (!s.started)
            return;
        const QString path = dir.filePath("Score.enf");
        nvtest::WriteAll(path, bytes);
        doc = s.Open(path);
    }

    nvtest::CRecordingMidiDevice devices{2};
    nvtest::CStartedApp<> s;
    QTemporaryDir dir;
    CNotavia4Doc* doc = nullptr;
};

TEST(DocumentPlaybackDeathTest, SpacePlaysAndPausesCommaRewindsAndEachShowsThePlaybackTab) {
    NV_EXPECT_CHILD_PASSES([] {
        CScoreApp app(nvtest::MusicScoreFile(1, 4));
        ASSERT_NE(app.doc, nullptr);
        CNotavia4Doc* doc = app.doc;
        nvtest::CStartedApp<>& s = app.s;
        nvtest::CRecordingMidiDevice& devices = app.devices;
        ASSERT_TRUE(doc->HasMidi());
        CMidi* midi = doc->GetMidi();
        CMainFrame* main = s.Main();
        ASSERT_NE(main, nullptr);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        CBlueTabBar* tabs = main->GetBlueTabBar();
        ASSERT_NE(tabs, nullptr);
        tabs->SetCurrentTab(1);
        // The first built-in device plays, as chosen in the playback set-up; the instruments move to it.
        ASSERT_NE(CMidiPlayback::m_pInstance, nullptr) << "the start made the playback singleton";
        CMidiPlayback::m_pInstance->SetDeviceMask(0b10);
        doc->GetInstrumentList()->ForceUpdateInstrumentAssignment();

        QTest::keyClick(main, Qt::Key_Space);
        EXPECT_TRUE(midi->IsPlaying()) << "Space plays";
        EXPECT_EQ(tabs->GetCurrentTab(), CNotavia4Doc::kPlaybackTab);
        EXPECT_TRUE(WaitFor([&] { return NoteOns(devices) > 0; })) << "the score's notes reach the devices";

        tabs->SetCurrentTab(1);
        QTest::keyClick(main, Qt::Key_Space);
        EXPECT_FALSE(midi->IsPlaying()) << "Space again pauses";
        EXPECT_TRUE(midi->IsPaused());
        EXPECT_EQ(tabs->GetCurrentTab(), CNotavia4Doc::kPlaybackTab);

        midi->SetEditMarkTime(480);
        tabs->SetCurrentTab(1);
        QTest::keyClick(main, Qt::Key_Comma);
        EXPECT_FALSE(midi->IsPaused()) << "rewind stops";
        EXPECT_EQ(midi->GetEditMarkTime(), -1);
        EXPECT_EQ(tabs->GetCurrentTab(), CNotavia4Doc::kPlaybackTab);

        // Stop from the menu command, while playing.
        NVQtActionManager::Get()->UpdateCommandUI();
        NVQtAction* stop = NVQtActionManager::Get()->GetAction(CNotavia4Doc::kCmdStop);
        ASSERT_NE(stop, nullptr);
        EXPECT_TRUE(stop->isEnabled());
        NVQtActionManager::Get()->GetAction(CNotavia4Doc::kCmdPlayOnOff)->trigger();
        EXPECT_TRUE(midi->IsPlaying());
        stop->trigger();
        EXPECT_FALSE(midi->IsPlaying());
        EXPECT_FALSE(midi->IsPaused());

        // Panic, from the main window: the playback stops and every note is ended.
        constexpr unsigned kCmdMidiPanic = 22444;
        midi->StartPlayback();
        ASSERT_TRUE(midi->IsPlaying());
        NVQtAction* panic = NVQtActionManager::Get()->GetAction(kCmdMidiPanic);
        ASSERT_NE(panic, nullptr);
        NVQtActionManager::Get()->UpdateCommandUI();
        EXPECT_TRUE(panic->isEnabled());
        panic->trigger();
        EXPECT_FALSE(midi->IsPlaying());
    });
}

// The pitches of the note-ons the playing device (the one that was sent the most) was sent, in the order they left
// the engine.
std::vector<unsigned> PlayedPitches(const nvtest::CRecordingMidiDevice& devices) {
    std::vector<unsigned> most;
    for (int device = 0; device < 2; ++device) {
        std::vector<unsigned> pitches;
        for (unsigned message : devices.Messages(device))
            if ((message & 0xF0) == 0x90 && (message & 0xFF0000) != 0)
                pitches.push_back((message >> 8) & 0x7F);
        if (pitches.size() > most.size())
            most = pitches;
    }
    return most;
}

// The saved bytes of rows x bars of music whose last bar ends with a repeat back to the start.
QByteArray RepeatedScoreFile(int bars) {
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nvtest::BuildMusicScore(doc.m_score, 1, bars);
    nvtest::BarlinesOf(*manager).back()->SetPropertyDirect(bpType, btRepeatEnd);
    return nvtest::SavedScoreBytes(doc.m_score);
}

TEST(DocumentPlaybackDeathTest, ARepeatedScorePlaysTwiceThroughTheDevicesInPlayOrder) {
    NV_EXPECT_CHILD_PASSES([] {
        CScoreApp app(RepeatedScoreFile(2));
        ASSERT_NE(app.doc, nullptr);
        CNotavia4Doc* doc = app.doc;
        nvtest::CRecordingMidiDevice& devices = app.devices;
        CMidi* midi = doc->GetMidi();
        ASSERT_NE(CMidiPlayback::m_pInstance, nullptr);
        CMidiPlayback::m_pInstance->SetDeviceMask(0b10);
        doc->GetInstrumentList()->ForceUpdateInstrumentAssignment();
        // The notes that sound in one pass: every note but the continuations of ties.
        size_t perPass = 0;
        CMidiTrack* track = midi->GetPart(0)->GetTrack(1);
        for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
            for (CMidiTrackEvent* event : measure->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event);
                    note && event->GetEventType() == CMidiTrackEvent::MidiNote && !note->GetPrevTiedNote())
                    ++perPass;
        ASSERT_GT(perPass, 0u);

        // Eight beats a pass at 960 beats a minute: half a second.
        CMidiState* state = midi->CreateState(false);
        ASSERT_NE(state, nullptr);
        state->SetCurrentTempoBPM(960);
        midi->StartPlayback();
        ASSERT_TRUE(midi->IsPlaying());
        EXPECT_TRUE(WaitFor([&] { return !midi->IsPlaying(); })) << "the run ends after the second pass";
        const std::vector<unsigned> played = PlayedPitches(devices);
        ASSERT_EQ(played.size(), 2 * perPass);
        EXPECT_EQ(std::vector<unsigned>(played.begin(), played.begin() + static_cast<long>(perPass)),
                  std::vector<unsigned>(played.begin() + static_cast<long>(perPass), played.end()))
            << "the second pass plays the first again";
    });
}

// A picture for checking by eye, skipped unless NV_SCREENSHOT_DIR names a folder: a second after Space the notes
// that sound are lit. Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='*PlayingScoreShowsItsSoundingNotes*'
TEST(DocumentPlaybackDeathTest, APlayingScoreShowsItsSoundingNotesLit) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        CScoreApp app(RepeatedScoreFile(8));
        ASSERT_NE(app.doc, nullptr);
        CNotavia4Doc* doc = app.doc;
        nvtest::CStartedApp<>& s = app.s;
        CMainFrame* main = s.Main();
        ASSERT_NE(main, nullptr);
        main->resize(1400, 900);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        QTest::qWait(300);
        QTest::keyClick(main, Qt::Key_Space);
        ASSERT_TRUE(doc->GetMidi()->IsPlaying());
        QTest::qWait(1000);
        const QString file = QDir(qEnvironmentVariable("NV_SCREENSHOT_DIR")).filePath("playing_score.png");
        EXPECT_TRUE(main->grab().save(file));
        std::cout << "picture: " << file.toStdString() << std::endl;
        doc->GetMidi()->StopPlayback();
    });
}

// The score view of the document's score pane.
CNotavia4View* ScorePane(CNotavia4Doc* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    while (pos)
        if (auto* view = dynamic_cast<CNotavia4View*>(doc->GetNextView(pos)); view && view->IsScorePane())
            return view;
    return nullptr;
}

TEST(DocumentPlaybackDeathTest, LeftAndRightJumpAMeasureOnlyWhilePlaying) {
    NV_EXPECT_CHILD_PASSES([] {
        CScoreApp app(nvtest::MusicScoreFile(1, 8));
        ASSERT_NE(app.doc, nullptr);
        CNotavia4Doc* doc = app.doc;
        CMidi* midi = doc->GetMidi();
        CNotavia4View* view = ScorePane(doc);
        ASSERT_NE(view, nullptr);
        constexpr unsigned kLeft = 37, kRight = 39;
        const long bar = 480; // 4/4 at 120 ticks a quarter

        midi->StartPlayback();
        ASSERT_TRUE(midi->IsPlaying());
        CMidiState* state = midi->GetState();
        ASSERT_NE(state, nullptr);
        view->OnKeyDown(kRight, 1, 0);
        EXPECT_TRUE(midi->IsPlaying()) << "the jump restarts the playback";
        EXPECT_EQ(state->GetCurrentScoreTime(), bar);
        view->OnKeyDown(kRight, 1, 0);
        view->OnKeyDown(kLeft, 1, 0);
        EXPECT_EQ(state->GetCurrentScoreTime(), bar);
        midi->StopPlayback();
        const long stopped = state->GetCurrentScoreTime();
        view->OnKeyDown(kRight, 1, 0);
        EXPECT_EQ(state->GetCurrentScoreTime(), stopped) << "without playback the arrows scroll";

        // A selection that begins after the play-range start moves the start of playback to it.
        doc->GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(3)->GetMeasureRef(0)->SelectMeasure();
        state->Reset();
        EXPECT_EQ(state->GetPlayStartTime(), 3 * bar);
        EXPECT_EQ(state->GetCurrentScoreTime(), 3 * bar);
    });
}

TEST(DocumentPlaybackDeathTest, TheStyleCommandsSwitchTheirSettingAndTheModelsStyle) {
    NV_EXPECT_CHILD_PASSES([] {
        CScoreApp app(nvtest::MusicScoreFile(1, 4));
        ASSERT_NE(app.doc, nullptr);
        CNotavia4Doc* doc = app.doc;
        nvtest::CStartedApp<>& s = app.s;
        CMidi* midi = doc->GetMidi();
        ASSERT_NE(midi, nullptr);
        CMainFrame* main = s.Main();
        ASSERT_NE(main, nullptr);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        const CMidiStylesGroup& styles = midi->GetStylesGroup();
        NVQtActionManager* actions = NVQtActionManager::Get();
        struct Case {
            unsigned command;
            unsigned setting;
            MidiGroupType style;
        };
        for (const Case& c : {Case{CNotavia4Doc::kCmdSwingPlayback, CNotavia4Doc::kSettingSwingPlayback, mgtSwing},
                              Case{CNotavia4Doc::kCmdRandomizer, CNotavia4Doc::kSettingRandomizer, mgtRandomStyle}}) {
            SCOPED_TRACE(c.command);
            NVQtAction* action = actions->GetAction(c.command);
            ASSERT_NE(action, nullptr);
            actions->UpdateCommandUI();
            EXPECT_TRUE(action->isEnabled());
            EXPECT_FALSE(action->isChecked());
            action->trigger();
            EXPECT_TRUE(doc->GetPropertyValue_bool(c.setting));
            EXPECT_NE(styles.GetStyle(c.style), nullptr);
            actions->UpdateCommandUI();
            EXPECT_TRUE(action->isChecked());
            action->trigger();
            EXPECT_FALSE(doc->GetPropertyValue_bool(c.setting));
            EXPECT_EQ(styles.GetStyle(c.style), nullptr);
        }

        // Turned on twice, the random style stays one and takes the new amounts.
        doc->SetPropertyValue_bool(CNotavia4Doc::kSettingRandomizer, true);
        doc->UpdateMidiStyles();
        CMidiStyle* first = styles.GetStyle(mgtRandomStyle);
        ASSERT_NE(first, nullptr);
        doc->SetPropertyValue_int(CNotavia4Doc::kSettingRandomTimeAmount, 9);
        doc->SetPropertyValue_int(CNotavia4Doc::kSettingRandomVelocityAmount, 30);
        doc->UpdateMidiStyles();
        EXPECT_EQ(styles.GetStyle(mgtRandomStyle), first);
        EXPECT_EQ(std::count_if(styles.GetStyles().begin(), styles.GetStyles().end(),
                                [](const CMidiStyle* style) { return style->GetGroupType() == mgtRandomStyle; }),
                  1);
        auto* random = dynamic_cast<CMidiRandomStyle*>(first);
        ASSERT_NE(random, nullptr);
        EXPECT_EQ(random->GetTimeAmount(), 9u);
        EXPECT_EQ(random->GetVelocityAmount(), 30u);
    });
}

TEST(DocumentPlaybackDeathTest, ReadinessTheScoreViewAndItsFramesTitle) {
    NV_EXPECT_CHILD_PASSES([] {
        CScoreApp app(nvtest::MusicScoreFile(1, 4));
        ASSERT_NE(app.doc, nullptr);
        CNotavia4Doc* doc = app.doc;
        CMidiPlayback::m_pInstance->SetDeviceMask(0b10);
        EXPECT_TRUE(doc->CanPlay());
        EXPECT_TRUE(doc->CanRecordVDK());
        doc->GetMidi()->StartPlayback();
        EXPECT_FALSE(doc->CanPlay()) << "it plays already";
        doc->GetMidi()->StopPlayback();
        CMidiPlayback::m_pInstance->SetDeviceMask(0);
        EXPECT_FALSE(doc->CanPlay()) << "no device to play on";
        CMidiPlayback::m_pInstance->SetDeviceMask(0b10);

        CNotavia4View* view = doc->GetNotavia4View();
        ASSERT_NE(view, nullptr);
        auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        doc->SetViewTitle(view, CString("Piano Roll"));
        EXPECT_STREQ(frame->GetTitleSuffix(), " : Piano Roll");
        doc->SetViewTitle(view, CString());
        EXPECT_STREQ(frame->GetTitleSuffix(), "");

        // Back to the step before the page setup, with nothing left to redo.
        CUndoManager& undo = doc->GetUndoManager();
        COperation* before = doc->AutoCenterOnPage(nullptr);
        doc->RestorePreviousLayout(before, nullptr);
        EXPECT_EQ(undo.GetLastOperation(), before);
        EXPECT_EQ(undo.GetRedoStackLength(), 0);

        doc->GetMidi()->SetGlobalLock(true);
        doc->OnMidiDevicesChanged();
        EXPECT_FALSE(doc->GetMidi()->GetGlobalLock()) << "no Audio Unit device here";
    });
}

} // namespace document_playback_test
