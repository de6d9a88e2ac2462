// Playing a score document in the running application: Space plays and pauses, "," stops and clears the edit mark,
// each key then shows the playback tab, and the notes reach the sound devices (recording ones, no sound card).
// The application object is the process's one Qt application, so each test runs in a child process of its own.
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/RecordingMidiDevice.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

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

TEST(DocumentPlaybackDeathTest, SpacePlaysAndPausesCommaRewindsAndEachShowsThePlaybackTab) {
    NV_EXPECT_CHILD_PASSES([] {
        // Made before the start, so that the engine the start loads plays into them.
        nvtest::CRecordingMidiDevice devices(2);
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(1, 4));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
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
    });
}

} // namespace document_playback_test
