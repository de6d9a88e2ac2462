// A picture of the first page of a score converted from a MIDI file, for checking it by eye: skipped unless
// NV_SCREENSHOT_DIR names a folder. The file is converted with the MIDI-to-notation dialog's defaults, saved and
// opened in the application; then the score's karaoke view, and the MIDI file opened with its own karaoke view.
// Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         NV_SCREENSHOT_MIDI=/usr/share/planetblupi/music/music003.mid
//         build/test/tests/nv_ui_tests --gtest_filter='Midi2ScoreScreenshot*'
//
// NV_SCREENSHOT_MIDI names the file (tests/fixtures/midi/format1.mid without it).
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/StartedApp.h"
#include "tests/support/TestResources.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace midi2_score_screenshot_test {

using namespace nv;

TEST(Midi2ScoreScreenshotDeathTest, PageOneOfAConvertedFile) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        const QString source = qEnvironmentVariable("NV_SCREENSHOT_MIDI", nvtest::FixturePath("midi/format1.mid"));
        nvtest::CPlainMidiDocument midiDoc;
        CMidi midi;
        midi.CreateMidi(&midiDoc);
        CMidiFileReader reader{CString(source.toUtf8().constData())};
        ASSERT_TRUE(reader.ReadFromDisk(&midi));
        nvtest::CAtomTestDocument scoreDoc;
        CMidi2ScoreOptions options;
        options.m_bByChannel = !midi.IsSplitDone();
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        ASSERT_EQ(options.Convert(&midi, &scoreDoc.m_score), 1);

        QTemporaryDir dir;
        const QString path = dir.filePath("Converted.enf");
        nvtest::WriteAll(path, nvtest::SavedScoreBytes(scoreDoc.m_score));
        ASSERT_NE(s.Open(path), nullptr);
        CMainFrame* main = s.Main();
        main->resize(1500, 950);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        QTest::qWait(500);
        const QDir shots(qEnvironmentVariable("NV_SCREENSHOT_DIR"));
        EXPECT_TRUE(main->grab().save(shots.filePath("midi_page1.png")));

        nvtest::ModalAnswerer answerer;
        const auto karaoke = [main](const QString& picture) {
            NVQtActionManager::Get()->GetAction(CNotavia4Doc::kCmdMidiKaraoke)->trigger();
            QTest::qWait(500);
            return main->grab().save(picture);
        };
        EXPECT_TRUE(karaoke(shots.filePath("midi_karaoke_score.png")));
        // The MIDI file in a window of its own (after the notice on converting it), with its karaoke view.
        answerer.Handle([](QWidget* notice) {
            if (auto* box = notice->findChild<QDialogButtonBox*>("buttonBox"))
                box->button(QDialogButtonBox::Ok)->click();
            else
                notice->close();
        });
        ASSERT_NE(s.Open(source), nullptr);
        QTest::qWait(300);
        EXPECT_TRUE(karaoke(shots.filePath("midi_karaoke_file.png")));
    });
}

} // namespace midi2_score_screenshot_test
