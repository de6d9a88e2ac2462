// The playback dialogs' commands in the running application: Playback Setup from the main window, Metronome
// Settings and Set Play Range from a score document, and the playback range window following the document's
// measures and letting go of a model that closes. Each test runs in a child process of its own.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPlayRangeDialog.h"
#include "Source/MIDI/Playback/MidiRecState.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <string>

namespace midi_dialog_commands_test {

using namespace nv;

constexpr unsigned kCmdMidiDevices = 22433;

struct CScoreApp {
    CScoreApp() {
        if (!s.started)
            return;
        const QString path = dir.filePath("Score.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 6));
        doc = s.Open(path);
    }
    nvtest::CStartedApp<> s;
    QTemporaryDir dir;
    CNotavia4Doc* doc = nullptr;
};

void Trigger(unsigned id) {
    NVQtActionManager::Get()->UpdateCommandUI();
    NVQtAction* action = NVQtActionManager::Get()->GetAction(id);
    ASSERT_NE(action, nullptr) << id;
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
}

// The modal dialog that the command opens is seen, then ended with the button.
void AnswerDialog(nvtest::ModalAnswerer& answerer, std::function<void(QWidget*)> look,
                  QDialogButtonBox::StandardButton end) {
    answerer.Handle([look = std::move(look), end](QWidget* shown) {
        QTimer::singleShot(0, shown, [look, end, shown] {
            look(shown);
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(end)->click();
        });
    });
}

std::string Field(QWidget* window, const char* name) {
    return window->findChild<NVQtSpinBox*>(name)->GetRelatedLineEdit()->text().toStdString();
}

TEST(MidiDialogCommandsDeathTest, PlaybackSetupAndMetronomeSettingsRunFromTheirCommands) {
    NV_EXPECT_CHILD_PASSES([] {
        CScoreApp app;
        ASSERT_NE(app.doc, nullptr);
        CBlueTabBar* tabs = app.s.Main()->GetBlueTabBar();
        ASSERT_NE(tabs, nullptr);
        tabs->SetCurrentTab(1);

        nvtest::ModalAnswerer answerer;
        std::string title;
        int rows = 0;
        AnswerDialog(
            answerer,
            [&](QWidget* shown) {
                title = shown->windowTitle().toStdString();
                rows = shown->findChild<QListWidget*>("listOutput")->count();
            },
            QDialogButtonBox::Ok);
        Trigger(kCmdMidiDevices);
        EXPECT_EQ(title, "Playback Setup");
        EXPECT_GE(rows, 5) << "the built-in devices at least";
        EXPECT_EQ(tabs->GetCurrentTab(), CNotavia4Doc::kPlaybackTab);
        EXPECT_EQ(
            std::string(
                CProfileStore::GetApplicationProfile().GetProfileString("Midi Devs", "OutDevNames", "").GetString()),
            "Soundfont A\nSoundfont B\n");

        CMidiRecState::SetMetronomeChannel(3);
        std::string metronome;
        AnswerDialog(
            answerer, [&](QWidget* shown) { metronome = shown->windowTitle().toStdString(); }, QDialogButtonBox::Ok);
        Trigger(CNotavia4Doc::kCmdMetronomeSettings);
        EXPECT_EQ(metronome, "Metronome Settings");
        EXPECT_EQ(CMidiRecState::GetMetronomeChannel(), 3);
        EXPECT_EQ(CMidiRecState::GetMetronomeDevice(), 1) << "the first enabled port, Soundfont A";
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

TEST(MidiDialogCommandsDeathTest, ThePlayRangeWindowFollowsTheDocumentAndGoesWithIt) {
    NV_EXPECT_CHILD_PASSES([] {
        CScoreApp app;
        ASSERT_NE(app.doc, nullptr);
        CMidi* midi = app.doc->GetMidi();
        ASSERT_NE(midi, nullptr);
        Trigger(CNotavia4Doc::kCmdPlayRange);
        CMidiPlayRangeDialog* window = CMidiPlayRangeDialog::m_pInstance;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetMidi(), midi);
        QWidget* shown = window->GetSafeHwnd();
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(Field(shown, "scrollBar1"), "1");
        EXPECT_EQ(Field(shown, "scrollBar2"), std::to_string(midi->GetMaxNumSystems()));

        // The command again only binds the one window anew; so does the end of a score edit.
        midi->SetPlayRange(1, 2);
        midi->SetPlayAll(false);
        Trigger(CNotavia4Doc::kCmdPlayRange);
        EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, window);
        EXPECT_EQ(Field(shown, "scrollBar1"), "2");
        midi->SetPlayRange(3, 4);
        app.doc->GetNotavia4View()->FinishScoreModify(true);
        EXPECT_EQ(Field(shown, "scrollBar1"), "4");
        EXPECT_EQ(Field(shown, "scrollBar2"), "5");

        // Another score's frame becoming active takes the window to that score's model.
        const QString otherPath = app.dir.filePath("Other.enf");
        nvtest::WriteAll(otherPath, nvtest::MusicScoreFile(1, 3));
        CNotavia4Doc* other = app.s.Open(otherPath);
        ASSERT_NE(other, nullptr);
        CFrameWnd* firstFrame = app.doc->GetNotavia4View()->GetParentFrame();
        auto* otherFrame = dynamic_cast<CEMFFrame*>(other->GetNotavia4View()->GetParentFrame());
        ASSERT_NE(otherFrame, nullptr);
        otherFrame->OnActivate(1, firstFrame, false);
        ASSERT_EQ(CMidiPlayRangeDialog::m_pInstance, window);
        EXPECT_EQ(window->GetMidi(), other->GetMidi());
        EXPECT_EQ(Field(shown, "scrollBar2"), std::to_string(other->GetMidi()->GetMaxNumSystems()));

        // Its document closes: the window never keeps a model that goes.
        other->OnCloseDocument();
        EXPECT_TRUE(!CMidiPlayRangeDialog::m_pInstance || CMidiPlayRangeDialog::m_pInstance->GetMidi() == midi);
        if (CMidiPlayRangeDialog::m_pInstance)
            CMidiPlayRangeDialog::m_pInstance->UpdateMidi(midi);
        else
            app.doc->OnPlayRange();
        ASSERT_NE(CMidiPlayRangeDialog::m_pInstance, nullptr);

        // The last document closes: the window closes rather than keep its model.
        app.doc->OnCloseDocument();
        EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

TEST(MidiDialogCommandsDeathTest, TheApplicationEndsWithThePlayRangeWindowOpen) {
    NV_EXPECT_CHILD_PASSES([] {
        CScoreApp app;
        ASSERT_NE(app.doc, nullptr);
        Trigger(CNotavia4Doc::kCmdPlayRange);
        ASSERT_NE(CMidiPlayRangeDialog::m_pInstance, nullptr);
        // The documents close with the application, and the window lets go of their models: the child ends
        // without a sanitizer report.
    });
}

// Playback Setup as the running application shows it, for a screenshot run.
TEST(MidiDialogCommandsDeathTest, ScreenshotOfPlaybackSetupInTheApplication) {
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        CScoreApp app;
        ASSERT_NE(app.doc, nullptr);
        nvtest::ModalAnswerer answerer;
        bool saved = false;
        AnswerDialog(
            answerer,
            [&](QWidget* shown) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
                QTest::qWait(200);
                saved = shown->grab().save(nvtest::ScreenshotPath("playback_setup_app"));
            },
            QDialogButtonBox::Cancel);
        Trigger(kCmdMidiDevices);
        EXPECT_TRUE(saved);
    });
}

} // namespace midi_dialog_commands_test
