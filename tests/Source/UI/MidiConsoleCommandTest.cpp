// The playback console as a user meets it: a two-part score opened in the started application, the console
// command (Ctrl+9) opens the console with a row per track and instrument, a volume step on the second row while
// stopped is one undo step that Undo takes back, and the command closes the console again. With NV_SCREENSHOT_DIR
// set the console is also photographed; under Xvfb:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots78
//         NV_APPEARANCE=dark build/test/tests/nv_ui_tests --gtest_filter='MidiConsoleCommand*'
#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiConsoleViewProxy.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/UndoManager.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StartedApp.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace midi_console_command_test {

using namespace nv;

// The volume controllers at time 0 of the track.
std::vector<int> VolumesAtZero(const CMidiTrack* track) {
    std::vector<int> values;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNextMeasure())
        for (CMidiTrackEvent* event : m->GetEvents())
            if (auto* control = dynamic_cast<CMidiControlEvent*>(event);
                control && control->GetControllerNumber() == 7 && control->GetAbsTime() == 0)
                values.push_back(control->GetValue());
    return values;
}

TEST(MidiConsoleCommandDeathTest, OpensWithARowPerPartAndAVolumeStepUndoes) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Duet.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->GetMidi(), nullptr);

        NVQtAction* command = NVQtActionManager::Get()->GetAction(CNotavia4Doc::kCmdMidiConsole);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->shortcut(), QKeySequence(QStringLiteral("Ctrl+9")));
        command->trigger();
        CMidiConsole* console = CMidiConsole::m_pInstance;
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(console->GetMidi(), doc->GetMidi());
        CTrPlDlg& rows = console->GetTrackRows();
        ASSERT_GE(rows.GetRowCount(), 2);
        // A score document has the lock column.
        EXPECT_FALSE(console->GetChannelsWidget()->GetLockBtn()->isHidden());

        if (std::getenv("NV_SCREENSHOT_DIR")) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(console->GetSafeHwnd()));
            QTest::qWait(400);
            EXPECT_TRUE(console->GetSafeHwnd()->grab().save(nvtest::AppearanceScreenshotPath("midi_console")));
        }

        CTrPlayCtrls* second = rows.GetRow(rows.GetRowCount() - 1);
        ASSERT_NE(second, nullptr);
        ASSERT_FALSE(doc->GetMidi()->IsPlaying());
        const int steps = doc->GetUndoManager().GetUndoStackLength();
        const std::vector<int> before = VolumesAtZero(second->GetTrack());
        second->OnCtrlMessage(kVolumeSlider, 4, 90, 1);
        ASSERT_EQ(doc->GetUndoManager().GetUndoStackLength(), steps + 1);
        EXPECT_EQ(doc->GetUndoManager().GetLastOperation()->GetStringID(), 44147u);
        EXPECT_EQ(VolumesAtZero(second->GetTrack()), std::vector<int>{(90 & 127) << 7});
        ASSERT_TRUE(doc->GetUndoManager().Undo());
        EXPECT_EQ(VolumesAtZero(second->GetTrack()), before);

        // The same command closes the console that shows the document.
        command->trigger();
        EXPECT_EQ(CMidiConsole::m_pInstance, nullptr);
        // A document that goes takes its console with it.
        command->trigger();
        ASSERT_NE(CMidiConsole::m_pInstance, nullptr);
        doc->OnCloseDocument();
        EXPECT_EQ(CMidiConsole::m_pInstance, nullptr);
    });
}

// The console goes over to the document whose frame becomes active; its hidden view sits in the view list of the
// document it shows and keeps no document open once the document's last frame has gone.
TEST(MidiConsoleCommandDeathTest, FollowsTheActiveFrameAndItsHiddenViewKeepsNoDocumentOpen) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        nvtest::WriteAll(dir.filePath("A.enf"), nvtest::MusicScoreFile(2, 4));
        nvtest::WriteAll(dir.filePath("B.enf"), nvtest::MusicScoreFile(1, 4));
        CNotavia4Doc* a = s.Open(dir.filePath("A.enf"));
        CNotavia4Doc* b = s.Open(dir.filePath("B.enf"));
        ASSERT_TRUE(a && b && a->GetNotavia4View() && b->GetNotavia4View());
        CFrameWnd* frameA = a->GetNotavia4View()->GetParentFrame();
        CFrameWnd* frameB = b->GetNotavia4View()->GetParentFrame();
        ASSERT_TRUE(frameA && frameB);

        a->OnMidiConsole();
        ASSERT_NE(CMidiConsole::m_pInstance, nullptr);
        CView* proxy = CMidiConsole::m_pInstance->GetViewProxy();
        EXPECT_EQ(a->ConsoleViewOfThis(), proxy);
        EXPECT_EQ(b->ConsoleViewOfThis(), nullptr);

        // B's frame after A's: the console closes without offering anything and opens for B.
        frameB->OnActivate(1, frameA, false);
        ASSERT_NE(CMidiConsole::m_pInstance, nullptr);
        EXPECT_EQ(CMidiConsole::m_pInstance->GetMidi(), b->GetMidi());
        EXPECT_EQ(a->ConsoleViewOfThis(), nullptr);
        EXPECT_NE(b->ConsoleViewOfThis(), nullptr);
        // The same document's frame again changes nothing.
        CMidiConsole* console = CMidiConsole::m_pInstance;
        frameB->OnActivate(1, frameB, false);
        EXPECT_EQ(CMidiConsole::m_pInstance, console);

        // Record disarmed: the consoles hear hint 13, the mini console showing the play state on its command.
        b->SetRecordView(b->GetNotavia4View());
        b->OnRecord();
        EXPECT_EQ(b->GetRecordView(), nullptr);
        NVQtAction* play = NVQtActionManager::Get()->GetOrCreateAction(1173);
        ASSERT_NE(play, nullptr);
        EXPECT_TRUE(play->isCheckable());
        EXPECT_FALSE(play->isChecked());

        // B's last frame goes: the hidden view follows, B closes and takes the console with it.
        const int open = CNotavia4App::GetInstance()->EnumerateDocuments(1);
        frameB->DestroyWindow();
        EXPECT_EQ(CNotavia4App::GetInstance()->EnumerateDocuments(1), open - 1);
        EXPECT_EQ(CMidiConsole::m_pInstance, nullptr);
    });
}

// A format-0 Standard MIDI File of one note.
QByteArray OneNoteMidiFile() {
    const QByteArray track("\x00\x90\x3C\x64\x60\x80\x3C\x40\x00\xFF\x2F\x00", 12);
    return QByteArray("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14) + QByteArray("MTrk\x00\x00\x00", 7) +
           QByteArray(1, static_cast<char>(track.size())) + track;
}

// The console follows a MIDI view's frame from a score's frame; closed over a document read from a MIDI file, it
// offers the conversion to notation.
TEST(MidiConsoleCommandDeathTest, FollowsAMidiFrameAndOffersTheConversionOfAMidiFile) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        nvtest::WriteAll(dir.filePath("Score.enf"), nvtest::MusicScoreFile(1, 4));
        nvtest::WriteAll(dir.filePath("Song.mid"), OneNoteMidiFile());
        CNotavia4Doc* score = s.Open(dir.filePath("Score.enf"));
        // The notice that comes with a MIDI file is answered with OK, the conversion's dialog with Cancel.
        std::string offered;
        const auto answer = [&offered](QWidget* dialog) {
            const bool conversion = dialog->objectName() == "CMidi2ScoreDialog";
            if (conversion)
                offered = dialog->objectName().toStdString();
            dialog->findChild<QDialogButtonBox*>("buttonBox")
                ->button(conversion ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok)
                ->click();
        };
        nvtest::ModalAnswerer answerer;
        answerer.Handle(answer).Handle(answer);
        CNotavia4Doc* song = s.Open(dir.filePath("Song.mid"));
        ASSERT_TRUE(score && song);
        CFrameWnd* scoreFrame = score->GetNotavia4View()->GetParentFrame();
        POSITION pos = song->GetFirstViewPosition();
        CView* songView = pos ? song->GetNextView(pos) : nullptr;
        ASSERT_TRUE(songView && songView->GetParentFrame());

        score->OnMidiConsole();
        ASSERT_NE(CMidiConsole::m_pInstance, nullptr);
        songView->GetParentFrame()->OnActivate(1, scoreFrame, false);
        ASSERT_NE(CMidiConsole::m_pInstance, nullptr);
        EXPECT_EQ(CMidiConsole::m_pInstance->GetMidi(), song->GetMidi());
        EXPECT_EQ(song->ConsoleViewOfThis(), CMidiConsole::m_pInstance->GetViewProxy());

        CMidiConsole::Close();
        EXPECT_EQ(offered, "CMidi2ScoreDialog");
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_EQ(song->ConsoleViewOfThis(), nullptr);
    });
}

} // namespace midi_console_command_test
