// The Playback Setup dialog over the built-in sound devices and MIDI ports given by a MIDI library without a MIDI
// system: the rows and check marks from the stored choice, the page and title of the highlighted row, what Apply
// stores and reopens, and a failed reopening, which is always told.
#include "Source/MIDI/MidiDeviceDialog.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacOthers/System/MacMIDIMgr.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "tests/support/FakeMidiPortLibrary.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace midi_device_dialog_test {

using namespace nv;

// A dialog whose reopening of the devices is recorded and answers as told.
class CRecordingDeviceDialog : public CMidiDeviceDialog {
public:
    // Masks in the order of the calls. A refused reopening is recorded too, because the mask is
    // pushed before the answer is given.
    std::vector<unsigned> reopened;
    bool opens = true;

protected:
    bool ReopenDevices(unsigned mask) override {
        reopened.push_back(mask);
        return opens;
    }
};

// The fixture replaces process-wide state: two function pointers of the MIDI output layer and the
// dialog's change handler. The constructor saves the pointers in its initialiser list, before its
// body overwrites them, and the destructor puts them back, so a new hook needs both halves or it
// leaks into the next test.
class MidiDeviceDialogTest : public ::testing::Test {
protected:
    MidiDeviceDialogTest() : m_count(CustomMidiOutGetNumDevs), m_caps(CustomMidiOutGetDevCapsA) {
        nvtest::EnsureApplication();
        CustomMidiOutGetNumDevs = &CNativeSoundsPlayer::MidiOutGetNumDevs;
        CustomMidiOutGetDevCapsA = &CNativeSoundsPlayer::MidiOutGetDevCaps;
        for (unsigned id : CFluidSynthSettingsManager::kSettingsIds)
            CFluidSynthSettingsManager::InitializeHiddenProperties(&m_settings.Owner(), id);
        CFluidSynthSoundfontsManager::InitializeHiddenProperties(&m_settings.Owner());
        CMidiDeviceDialog::SetDevSetChangedHandler(&CountChange);
        // The counter is static and so keeps the count of the previous test until it is reset
        // here.
        s_changes = 0;
    }
    ~MidiDeviceDialogTest() override {
        CMidiDeviceDialog::SetDevSetChangedHandler(nullptr);
        CustomMidiOutGetNumDevs = m_count;
        CustomMidiOutGetDevCapsA = m_caps;
    }

    // The ports the MIDI library offers from now on.
    void Ports(std::vector<std::string> names) {
        m_library.outPorts = std::move(names);
        // A failed ASSERT returns from this helper only; the calling test goes on and fails at its
        // own checks.
        ASSERT_TRUE(m_manager.Initialize());
    }
    static void Store(const char* text) {
        CProfileStore::GetApplicationProfile().WriteProfileString("Midi Devs", "OutDevNames", text);
    }
    // The default "?" tells a choice that was never written from one that was stored empty.
    static std::string Stored() {
        return CProfileStore::GetApplicationProfile().GetProfileString("Midi Devs", "OutDevNames", "?").GetString();
    }
    // click() runs the connected slots before it returns, so the caller can look at the effects on
    // the next line.
    static void Press(QWidget* shown, QDialogButtonBox::StandardButton button) {
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
    }
    // Runs the dialog; the steps see it shown and end it with the button. They run after the answerer's own call
    // has returned, so that the boxes they open are answered too.
    static int Run(CMidiDeviceDialog& dialog, const std::function<void(QWidget*)>& steps,
                   QDialogButtonBox::StandardButton end = QDialogButtonBox::Cancel,
                   nvtest::ModalAnswerer* answerer = nullptr, std::vector<QMessageBox::StandardButton> boxes = {}) {
        nvtest::ModalAnswerer own;
        nvtest::ModalAnswerer& used = answerer ? *answerer : own;
        used.Handle([&](QWidget* shown) {
            // With shown as the context object, the call is dropped if the dialog is destroyed
            // first. The captured references stay valid because DoModal below returns only after
            // the dialog has closed, while Run's locals still exist.
            QTimer::singleShot(0, shown, [&, shown] {
                steps(shown);
                // The steps may already have closed the dialog themselves; then no second button
                // is pressed.
                if (shown->isVisible())
                    Press(shown, end);
            });
        });
        // The answers are queued behind the handler for the dialog: the first modal window is the
        // dialog, and the boxes it opens take the answers in this order.
        for (QMessageBox::StandardButton box : boxes)
            used.Answer(box);
        return dialog.DoModal();
    }
    // Gives one string per row: the check mark, then the item's text, in which a tab parts the
    // port letter from the name, as in "[x] A\tSoundfont".
    static std::vector<std::string> Rows(QWidget* shown) {
        std::vector<std::string> rows;
        auto* list = shown->findChild<QListWidget*>("listOutput");
        for (int i = 0; i < list->count(); ++i)
            rows.push_back((list->item(i)->checkState() == Qt::Checked ? "[x] " : "[ ] ") +
                           list->item(i)->text().toStdString());
        return rows;
    }
    static void Highlight(QWidget* shown, int row) { shown->findChild<QListWidget*>("listOutput")->setCurrentRow(row); }
    static std::string Title(QWidget* shown) {
        return shown->findChild<QLabel*>("labelSettings")->text().toStdString();
    }
    static void CountChange() { ++s_changes; }

    // The order of these members matters: m_resourceDir reads the path of m_resources, and
    // m_manager keeps to the library passed by address, so each must be declared after what it
    // uses. Destruction runs the other way round.
    nvtest::CSettingsSandbox m_sandbox;
    QTemporaryDir m_resources;
    nvtest::CScopedEnv m_resourceDir{"NV_RESOURCE_DIR", m_resources.path().toUtf8().constData()};
    nvtest::HiddenSettingsScope m_settings{{}};
    nvtest::FakeMidiPortLibrary m_library;
    CMacMIDIMgr m_manager{&m_library};
    // Static because the handler is a plain function without a fixture object to count in.
    static inline int s_changes = 0;

private:
    CUSTOMMIDIOUTGETNUMDEVS m_count;
    CUSTOMMIDIOUTGETDEVCAPSA m_caps;
};

TEST_F(MidiDeviceDialogTest, NothingStoredChecksSoundfontsAAndBAndShowsAsPage) {
    Ports({"Synth Port", "My Soundfont Player"});
    CRecordingDeviceDialog dialog;
    // Row r stands for bit r + 1 of the mask, so bit 0 stays unused: A gives 2 and B gives 4,
    // together 6.
    EXPECT_EQ(dialog.GetMask(), 6u);
    std::vector<std::string> rows;
    std::string title;
    int page = -1;
    Run(dialog, [&](QWidget* shown) {
        rows = Rows(shown);
        title = Title(shown);
        page = dialog.GetCurrentPage();
        EXPECT_EQ(dialog.GetList().GetCurSel(), 0);
    });
    const std::vector<std::string> expected = {
        "[x] A\tSoundfont",   "[x] B\tSoundfont",  "[ ] C\tSoundfont", "[ ] D\tSoundfont",
        "[ ] E\tAudio Units", "[ ] F\tSynth Port", "[ ] G\tSoundfont", // a port named with "Soundfont" reads as one
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(title, "Soundfont (Port A)");
    EXPECT_EQ(page, CMidiDeviceDialog::kPageSoundfont);
    EXPECT_TRUE(dialog.reopened.empty()) << "Cancel applies nothing";
    // The default check marks are only shown; opening and cancelling writes no choice to the
    // profile.
    EXPECT_EQ(Stored(), "?");
}

TEST_F(MidiDeviceDialogTest, TheHighlightedRowChoosesThePageTitleAndSoundfontSettings) {
    Ports({"Synth Port"});
    // The two gains differ so that the page shows which device it is bound to: 8364 supplies port
    // A and 8380 port B.
    m_settings.Owner().SetHiddenPropertyValue_string(8364, CString("synth.gain:0.250000"));
    m_settings.Owner().SetHiddenPropertyValue_string(8380, CString("synth.gain:0.750000"));
    CRecordingDeviceDialog dialog;
    struct Row {
        int row;
        int page;
        const char* title;
        double gain; // what the SoundFont page shows: the settings of the device it is bound to
    };
    // Rows 4 and 5 have no SoundFont settings, so the hidden SoundFont page keeps the 0.75 of row
    // 1. The last entry goes back to row 0 and must read 0.25 again, which proves that the page is
    // bound anew at each SoundFont row and not just once.
    const Row table[] = {
        {0, CMidiDeviceDialog::kPageSoundfont, "Soundfont (Port A)", 0.25},
        {1, CMidiDeviceDialog::kPageSoundfont, "Soundfont (Port B)", 0.75},
        {4, CMidiDeviceDialog::kPageAudioUnits, "Audio Units (Port E)", 0.75},
        {5, CMidiDeviceDialog::kPageEmpty, "Synth Port (Port F)", 0.75},
        {0, CMidiDeviceDialog::kPageSoundfont, "Soundfont (Port A)", 0.25},
    };
    Run(dialog, [&](QWidget* shown) {
        auto* gain = dialog.GetSoundfontPage()->findChild<QDoubleSpinBox*>("spinBoxSynthGain");
        // A failure here leaves only the lambda; Run still presses Cancel afterwards, so the
        // dialog doesn't hang.
        ASSERT_NE(gain, nullptr);
        for (const Row& row : table) {
            Highlight(shown, row.row);
            EXPECT_EQ(dialog.GetCurrentPage(), row.page) << row.row;
            EXPECT_EQ(Title(shown), row.title) << row.row;
            EXPECT_DOUBLE_EQ(gain->value(), row.gain) << row.row;
        }
        // Without a highlighted row the title goes.
        shown->findChild<QListWidget*>("listOutput")->clearSelection();
        // isHidden() asks whether the label itself was hidden, whereas a false isVisible() could
        // also come from a hidden parent.
        EXPECT_TRUE(shown->findChild<QLabel*>("labelSettings")->isHidden());
    });
}

TEST_F(MidiDeviceDialogTest, ApplyStoresTheCheckedNamesAndReopensTheirMask) {
    Ports({"Synth Port", "My Soundfont Player"});
    struct Row {
        std::vector<int> check; // rows checked before Apply; the others unchecked
        const char* stored;
        unsigned mask;
    };
    // Each mask follows from the rows by 1 << (row + 1): rows 3 and 5 give 16 and 64, row 6 gives
    // 128. The stored text holds one name per line, each ended by a newline, in row order.
    const Row table[] = {
        {{0, 1}, "Soundfont A\nSoundfont B\n", 6u},
        {{}, "Soundfont A\n", 2u}, // nothing checked: row A is checked and stored
        {{3, 5}, "Soundfont D\nSynth Port\n", 16u | 64u},
        {{6}, "My Soundfont Player\n", 128u}, // listed as "Soundfont", stored under its own name
    };
    for (const Row& row : table) {
        CRecordingDeviceDialog dialog;
        std::vector<std::string> rows;
        const int result = Run(
            dialog,
            [&](QWidget* shown) {
                CCheckScrollListBox& list = dialog.GetList();
                // Every row is set or cleared explicitly, because the dialog opens with the choice
                // that the previous table entry stored.
                for (int i = 0; i < list.GetCount(); ++i)
                    list.SetChecked(i, std::find(row.check.begin(), row.check.end(), i) != row.check.end());
                Press(shown, QDialogButtonBox::Apply);
                // Read after Apply, which leaves the dialog open, so that the check mark Apply
                // sets on row A for an empty choice is seen.
                rows = Rows(shown);
            },
            QDialogButtonBox::Ok);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Stored(), row.stored);
        // Apply and then OK: each reopens the devices and tells the application.
        EXPECT_EQ(dialog.reopened, (std::vector<unsigned>{row.mask, row.mask})) << row.stored;
        EXPECT_EQ(CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings(), row.mask);
        // Row A is checked when it was chosen or when nothing was. The empty test must come first,
        // since check[0] does not exist for an empty list.
        EXPECT_EQ(rows.at(0).substr(0, 3), row.check.empty() || row.check[0] == 0 ? "[x]" : "[ ]");
    }
    // Four table entries, each with one successful Apply and one successful OK.
    EXPECT_EQ(s_changes, 8);
}

TEST_F(MidiDeviceDialogTest, RefreshDropsUnappliedCheckMarksAndFindsNewPorts) {
    Ports({});
    Store("Soundfont C\n");
    CRecordingDeviceDialog dialog;
    std::vector<std::string> before, after;
    Run(dialog, [&](QWidget* shown) {
        // This mark is never applied, so the refresh must lose it: the rows are rebuilt from the
        // stored choice, which names C alone.
        dialog.GetList().SetChecked(0, true);
        before = Rows(shown);
        // The library changes without a call to Ports, so the manager isn't initialised again by
        // the test and the new port can only come in through the button.
        m_library.outPorts = {"Late Port"};
        shown->findChild<QPushButton*>("btnRefresh")->click();
        after = Rows(shown);
        EXPECT_EQ(dialog.GetList().GetCurSel(), 0);
    });
    EXPECT_EQ(before.size(), 5u);
    EXPECT_EQ(before[0], "[x] A\tSoundfont");
    const std::vector<std::string> expected = {"[ ] A\tSoundfont", "[ ] B\tSoundfont",   "[x] C\tSoundfont",
                                               "[ ] D\tSoundfont", "[ ] E\tAudio Units", "[ ] F\tLate Port"};
    EXPECT_EQ(after, expected);
}

TEST_F(MidiDeviceDialogTest, ManyPortsStopAtThirtyOneRowsAndNoMaskBitWraps) {
    std::vector<std::string> ports;
    // Port n stands in row n + 5, behind the four SoundFonts and Audio Units, and so has bit n +
    // 6. Port 25 gets bit 31, the highest of a 32-bit mask; Port 26 would need bit 32.
    for (int i = 0; i < 35; ++i)
        ports.push_back("Port " + std::to_string(i));
    Ports(ports);
    // The last port that can be addressed is device id 30, bit 31; none further ever sets a bit.
    Store("Port 34\nPort 26\n");
    EXPECT_EQ(CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings(), 0x80000000u) << "Port 25 is id 30";
    Store("Port 34\n");
    EXPECT_EQ(CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings(), 0x80000000u)
        << "no match: the last addressable device";
    Store("Port 25\n");
    EXPECT_EQ(CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings(), 0x80000000u);

    CRecordingDeviceDialog dialog;
    std::vector<std::string> rows;
    Run(dialog, [&](QWidget* shown) { rows = Rows(shown); });
    // Five built-in rows and Ports 0 to 25 make 31; Ports 26 to 34 are not listed.
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[24], "[ ] Y\tPort 19");
    // Row 25 uses up the alphabet, and the rows after it repeat Z. The letter therefore doesn't
    // identify a row from here on.
    EXPECT_EQ(rows[25], "[ ] Z\tPort 20");
    EXPECT_EQ(rows[30], "[x] Z\tPort 25");
}

TEST_F(MidiDeviceDialogTest, AStoredUnpluggedPortFallsBackToTheLastDevice) {
    Store("Gone Port\n");
    // With no ports the last device is Audio Units in row 4, hence 1 << 5.
    EXPECT_EQ(CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings(), 32u) << "no ports: Audio Units";
    // The ports take rows 5, 6 and 7, with bits 64, 128 and 256. The repeated name tests that a
    // stored name matches one device: its first, 64, and not 64 | 256.
    Ports({"First", "Second", "First"});
    EXPECT_EQ(CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings(), 256u) << "the last port";
    Store("First\nFirst\n");
    EXPECT_EQ(CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings(), 64u) << "the first of that name, once";
}

TEST_F(MidiDeviceDialogTest, AFailedReopeningIsAlwaysToldAndOkStaysOpen) {
    Ports({"Synth Port"});
    struct Row {
        int highlighted;
        const char* text;
    };
    // The highlighted row picks the message, not the checked ones: A and B are checked in both
    // cases, yet row 4 brings the plug-in text and row 0 the general one.
    const Row table[] = {
        {4, "The plug-in you selected didn’t work for some reason. Pleased try another plug-in. There are lots of "
            "them out there."},
        {0, "The sound sources you selected could not be opened."},
    };
    for (const Row& row : table) {
        CRecordingDeviceDialog dialog;
        dialog.opens = false;
        nvtest::ModalAnswerer answerer;
        bool openAfterOk = false;
        const auto steps = [&](QWidget* shown) {
            Highlight(shown, row.highlighted);
            Press(shown, QDialogButtonBox::Ok);
            // OK has opened the message box and had it answered by the time Press returns. The
            // dialog must still be up, and Run then closes it with Cancel, hence IDCANCEL.
            openAfterOk = shown->isVisible();
        };
        const int result = Run(dialog, steps, QDialogButtonBox::Cancel, &answerer, {QMessageBox::Ok});
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(openAfterOk) << row.highlighted;
        // The first window seen is the dialog and the second its message box. The size is asserted
        // because the next lines index the second.
        ASSERT_EQ(answerer.Seen().size(), 2u);
        EXPECT_EQ(answerer.Seen()[1].text.toStdString(), row.text);
        EXPECT_EQ(answerer.Seen()[1].caption.toStdString(), "Notavia Reader");
        EXPECT_EQ(Stored(), "Soundfont A\nSoundfont B\n") << "the choice is stored all the same";
    }
    // The change handler is told of successful reopenings only, although the choice was stored.
    EXPECT_EQ(s_changes, 0);
}

TEST_F(MidiDeviceDialogTest, WithoutAManagerApplyMakesOneOnTheStoredChoice) {
    delete CMidiInstrumentManager::m_pInstance;
    // The plain dialog and not the recording one, so that the real ReopenDevices runs and makes
    // the manager.
    CMidiDeviceDialog dialog;
    Run(
        dialog, [&](QWidget*) { dialog.GetList().SetChecked(2, true); }, QDialogButtonBox::Ok);
    ASSERT_NE(CMidiInstrumentManager::m_pInstance, nullptr);
    // A and B are checked by default since nothing is stored, and row 2 adds 8.
    EXPECT_EQ(CMidiInstrumentManager::m_pInstance->GetDeviceMask(), 2u | 4u | 8u);
    EXPECT_EQ(s_changes, 1);
    // The instance is global and would otherwise outlive the fixture and be found by later tests.
    delete CMidiInstrumentManager::m_pInstance;
}

} // namespace midi_device_dialog_test

namespace midi_device_dialog_test {

// The dialog as a user first sees it, with the SoundFont of the system's General MIDI set, for a screenshot run.
TEST_F(MidiDeviceDialogTest, ScreenshotOfTheDialog) {
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    nvtest::CScopedEnv sounds("NV_RESOURCE_DIR", "/usr/share/sounds/sf2");
    Ports({"Midi Through Port-0", "Hardware Synth Port 1"});
    CRecordingDeviceDialog dialog;
    Run(dialog, [&](QWidget* shown) {
        QElapsedTimer clock;
        clock.start();
        // Waits until the window system has exposed the window, for five seconds at most, so that
        // a platform that never exposes it can't hang the run.
        while (!(shown->windowHandle() && shown->windowHandle()->isExposed()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // One more pass handles paint and layout events still queued before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown->grab().save(nvtest::ScreenshotPath("playback_setup")));
        // Row 5 is the first MIDI port, whose settings page is the empty one.
        Highlight(shown, 5);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown->grab().save(nvtest::ScreenshotPath("playback_setup_port")));
    });
}

} // namespace midi_device_dialog_test
