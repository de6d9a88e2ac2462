// The Metronome Settings dialog over the built-in sound devices: what it shows of the stored settings, the boxes
// that exclude each other, the pitch lists that follow the port and channel, and stored values it cannot show.
#include "Source/MIDI/MidiMetronomeDialog.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/MIDI/Playback/MidiRecState.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SettingsSandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace midi_metronome_dialog_test {

using namespace nv;

// Fixture that lets the dialog run without real MIDI hardware. It points the two global device
// queries at the built-in sound player, builds a new instrument manager on top of them, and gives
// each test the same stored settings to start from.
class MidiMetronomeDialogTest : public ::testing::Test {
protected:
    // The old query pointers are saved in the initialiser list, before the body overwrites them.
    // The swap comes before the new manager, so whatever the manager or the dialog asks about
    // devices is answered by the built-in player. The settings members are already in place by
    // then, because members are constructed before the body runs.
    MidiMetronomeDialogTest() : m_count(CustomMidiOutGetNumDevs), m_caps(CustomMidiOutGetDevCapsA) {
        nvtest::EnsureApplication();
        CustomMidiOutGetNumDevs = &CNativeSoundsPlayer::MidiOutGetNumDevs;
        CustomMidiOutGetDevCapsA = &CNativeSoundsPlayer::MidiOutGetDevCaps;
        delete CMidiInstrumentManager::m_pInstance;
        // The result is not kept because the object is reached through the static m_pInstance,
        // which the destructor and the device mask test both use.
        new CMidiInstrumentManager; // Soundfont A and B: nothing stored
    }
    ~MidiMetronomeDialogTest() override {
        // The manager goes first, while the built-in device queries are still installed. The
        // settings scope and the sandbox are members, so they end after this body.
        delete CMidiInstrumentManager::m_pInstance;
        CustomMidiOutGetNumDevs = m_count;
        CustomMidiOutGetDevCapsA = m_caps;
    }

    // What the dialog shows.
    struct Shown {
        // Read fills this struct by position, so a field added or moved here has to be added or
        // moved there too.
        bool metronome, synchro, step, primary, secondary, okEnabled;
        std::vector<std::string> ports;
        std::string port, channel, leadIn, primaryPitch, secondaryPitch, primaryVolume, secondaryVolume;
    };
    // Copies everything into plain values, so a test can compare them after Run has returned and
    // the dialog is gone. The widgets are found by object name and used unchecked, so a renamed
    // widget crashes the test instead of failing an expectation.
    static Shown Read(QWidget* w) {
        const auto checked = [w](const char* name) { return w->findChild<QCheckBox*>(name)->isChecked(); };
        const auto text = [w](const char* name) { return w->findChild<QComboBox*>(name)->currentText().toStdString(); };
        // Takes the text of the spin box's line edit and not its number, so the test sees what a
        // user would read.
        const auto field = [w](const char* name) {
            return w->findChild<NVQtSpinBox*>(name)->GetRelatedLineEdit()->text().toStdString();
        };
        // The empty braces stand in the place of ports, which the loop below fills from the port
        // box.
        Shown shown{checked("checkBoxMetronome"),
                    checked("checkBoxSynchro"),
                    checked("checkBoxStep"),
                    checked("checkBoxPrimaryBeat"),
                    checked("checkBoxSecondaryBeat"),
                    w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->isEnabled(),
                    {},
                    text("comboBoxMIDIPort"),
                    text("comboBoxMIDIChannel"),
                    field("spinBoxLeadInMeas"),
                    text("comboBoxPrimaryPitch"),
                    text("comboBoxSecondaryPitch"),
                    field("spinBoxPrimaryVolume"),
                    field("spinBoxSecondaryVolume")};
        auto* ports = w->findChild<QComboBox*>("comboBoxMIDIPort");
        for (int i = 0; i < ports->count(); ++i)
            shown.ports.push_back(ports->itemText(i).toStdString());
        return shown;
    }
    // Runs the dialog; the steps see it shown, then the button ends it (when it is still open).
    static int Run(const std::function<void(QWidget*)>& steps,
                   QDialogButtonBox::StandardButton end = QDialogButtonBox::Cancel) {
        // DoModal blocks until the dialog closes, so the work on it has to be arranged beforehand.
        // The answerer is handed the shown dialog and queues a zero timer, and the steps then run
        // inside the dialog's own event loop. The captured references stay valid because this
        // function does not return before the loop ends.
        CMidiMetronomeDialog dialog;
        nvtest::ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            QTimer::singleShot(0, shown, [&, shown] {
                steps(shown);
                shown->findChild<QDialogButtonBox*>("buttonBox")->button(end)->click();
                // Clicking a disabled button does nothing, so a refused OK would leave the modal
                // loop running for good. Cancel then closes the dialog, and Run returns IDCANCEL
                // although OK was asked for.
                if (shown->isVisible())
                    shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
            });
        });
        return dialog.DoModal();
    }
    static void Click(QWidget* w, const char* name) { w->findChild<QCheckBox*>(name)->click(); }
    // Expected pitch names come from the program's own tables, so a change of wording there does
    // not break these tests.
    static std::string Drum(int pitch) { return CMidiInstruments::GetDrumName(pitch, DRUM_GENERAL_MIDI).GetString(); }
    static std::string Note(int pitch) { return CMidiNote::GetReadableNote(pitch).GetString(); }
    static int Int(unsigned id) { return CGProperties::getInstance()->GetHiddenPropertyValue_int(id); }
    static bool Bool(unsigned id) { return CGProperties::getInstance()->GetHiddenPropertyValue_bool(id); }

    // Declared before m_settings, so the sandbox exists before any setting is written and outlives
    // the scope that holds them.
    nvtest::CSettingsSandbox m_sandbox;
    // As the tests show, 1434 and 1435 hold the primary and secondary pitch, 1436 and 1437 their
    // volumes, 1438 the device, 1439 the channel counted from 0, and 1441 the lead-in. Of the
    // switches, 1431 is Metronome On and 1440 is Synchro On.
    nvtest::HiddenSettingsScope m_settings{
        {{1434, 42}, {1435, 42}, {1436, 120}, {1437, 90}, {1438, 0}, {1439, 9}, {1441, 2}},
        {{1431, true}, {1432, true}, {1433, true}, {1440, false}}};

private:
    CUSTOMMIDIOUTGETNUMDEVS m_count;
    CUSTOMMIDIOUTGETDEVCAPSA m_caps;
};

TEST_F(MidiMetronomeDialogTest, NothingStoredShowsTheDefaultsAndOkStoresThemWithTheFirstPort) {
    Shown shown{};
    EXPECT_EQ(Run([&](QWidget* w) { shown = Read(w); }, QDialogButtonBox::Ok), IDOK);
    EXPECT_TRUE(shown.metronome && shown.primary && shown.secondary && shown.okEnabled);
    EXPECT_FALSE(shown.synchro || shown.step);
    EXPECT_EQ(shown.ports, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(shown.port, "A");
    // The channel is stored from 0 and shown from 1, so the stored 9 reads "10".
    EXPECT_EQ(shown.channel, "10");
    EXPECT_EQ(shown.leadIn, "2");
    // Channel 10 plays percussion on the SoundFont synthesisers: the pitches are drums.
    EXPECT_EQ(shown.primaryPitch, Drum(42));
    EXPECT_EQ(shown.secondaryPitch, Drum(42));
    EXPECT_EQ(shown.primaryVolume, "120");
    EXPECT_EQ(shown.secondaryVolume, "90");
    // The stored device 0 names no port: the first enabled one is stored.
    EXPECT_EQ(Int(1438), 1);
    EXPECT_EQ(Int(1439), 9);
    EXPECT_EQ(Int(1434), 42);
    EXPECT_EQ(Int(1441), 2);
    EXPECT_TRUE(Bool(1431));
}

TEST_F(MidiMetronomeDialogTest, TheBoxesThatExcludeEachOtherAndCancelStoringNothing) {
    struct Row {
        const char* what;
        std::function<void(QWidget*)> act;
        bool metronome, synchro, step;
    };
    const auto leadIn = [](int value) {
        return [value](QWidget* w) { w->findChild<NVQtSpinBox*>("spinBoxLeadInMeas")->setValue(value); };
    };
    // Each row opens a new dialog on the same stored settings: metronome on, synchro off, a
    // lead-in of 2. The rows do not build on each other, since each ends with Cancel.
    const Row table[] = {
        {"Step On unchecks Metronome On", [](QWidget* w) { Click(w, "checkBoxStep"); }, false, false, true},
        {"Metronome On again unchecks Step On",
         [](QWidget* w) {
             Click(w, "checkBoxStep");
             // The first click has already cleared Metronome On, so this one checks it again.
             Click(w, "checkBoxMetronome");
         },
         true, false, false},
        {"a lead-in unchecks Synchro On",
         [leadIn](QWidget* w) {
             // The stored lead-in is 2. Setting it to 0 before Synchro On is checked leaves the
             // later 3 as the change that has to uncheck it.
             leadIn(0)(w);
             Click(w, "checkBoxSynchro");
             leadIn(3)(w);
         },
         true, false, false},
        {"a lead-in of 0 leaves Synchro On",
         [leadIn](QWidget* w) {
             Click(w, "checkBoxSynchro");
             leadIn(0)(w);
         },
         true, true, false},
    };
    for (const Row& row : table) {
        Shown shown{};
        EXPECT_EQ(Run([&](QWidget* w) {
                      row.act(w);
                      shown = Read(w);
                  }),
                  IDCANCEL);
        EXPECT_EQ(shown.metronome, row.metronome) << row.what;
        EXPECT_EQ(shown.synchro, row.synchro) << row.what;
        EXPECT_EQ(shown.step, row.step) << row.what;
    }
    // Two rows changed the lead-in and one left Metronome On unchecked, yet the stored 2 and true
    // are still there.
    EXPECT_EQ(Int(1441), 2) << "Cancel stores nothing";
    EXPECT_TRUE(Bool(1431));

    // Step On belongs to the dialog alone: unchecked at the next opening.
    Run([](QWidget* w) { Click(w, "checkBoxStep"); }, QDialogButtonBox::Ok);
    EXPECT_FALSE(Bool(1431));
    Shown again{};
    Run([&](QWidget* w) { again = Read(w); });
    EXPECT_FALSE(again.step);
    EXPECT_FALSE(again.metronome);
}

TEST_F(MidiMetronomeDialogTest, SynchroStartShowsNoLeadIn) {
    // The stored lead-in stays 2 throughout. Synchro start hides it as 0 in the dialog and in the
    // recorder, and once the switch is off again normal recording gets its 2 measures back, while
    // step recording still gets none.
    CGProperties::getInstance()->SetHiddenPropertyValue_bool(1440, true);
    Shown shown{};
    Run([&](QWidget* w) { shown = Read(w); });
    EXPECT_TRUE(shown.synchro);
    EXPECT_EQ(shown.leadIn, "0");
    EXPECT_EQ(CMidiRecState::GetLeadInMeasures(kRecordAll), 0);
    CGProperties::getInstance()->SetHiddenPropertyValue_bool(1440, false);
    EXPECT_EQ(CMidiRecState::GetLeadInMeasures(kRecordStep), 0);
    EXPECT_EQ(CMidiRecState::GetLeadInMeasures(kRecordAll), 2);
}

TEST_F(MidiMetronomeDialogTest, PitchListsFollowTheChannelAndKeepThePitches) {
    // The two pitches now differ, 42 and 60, so lists that were mixed up would show.
    CGProperties::getInstance()->SetHiddenPropertyValue_int(1435, 60);
    std::vector<std::string> seen;
    Run(
        [&](QWidget* w) {
            auto* channel = w->findChild<QComboBox*>("comboBoxMIDIChannel");
            // Index 0 is channel 1, where the pitches are listed as notes. Index 9 further down is
            // channel 10, which brings back the drum names.
            channel->setCurrentIndex(0);
            seen.push_back(Read(w).primaryPitch);
            seen.push_back(Read(w).secondaryPitch);
            w->findChild<QComboBox*>("comboBoxMIDIPort")->setCurrentIndex(1);
            channel->setCurrentIndex(9);
            seen.push_back(Read(w).primaryPitch);
            seen.push_back(Read(w).secondaryPitch);
        },
        QDialogButtonBox::Ok);
    EXPECT_EQ(seen, (std::vector<std::string>{Note(42), Note(60), Drum(42), Drum(60)}));
    // Devices are stored from 1, with 0 naming no port, so the second entry of the port list is
    // stored as 2.
    EXPECT_EQ(Int(1438), 2) << "port B";
    EXPECT_EQ(Int(1439), 9);
    EXPECT_EQ(Int(1435), 60);
}

TEST_F(MidiMetronomeDialogTest, StoredValuesOutsideTheListsAreBoundedAndWithoutPortsNothingIsStored) {
    struct Row {
        int channel, device, pitch;
        const char* shownChannel;
        const char* shownPort;
        int storedChannel, storedDevice, storedPitch;
    };
    const Row table[] = {
        {1439, 2, 42, "16", "B", 15, 2, 42}, // 1439 read as a channel: the last one
        {-3, 99, 200, "1", "A", 0, 1, 127},  // a device that is no port: the first; a pitch outside: 127
        {4, 1, -1, "5", "A", 4, 1, 127},
    };
    for (const Row& row : table) {
        CGProperties::getInstance()->SetHiddenPropertyValue_int(1439, row.channel);
        CGProperties::getInstance()->SetHiddenPropertyValue_int(1438, row.device);
        CGProperties::getInstance()->SetHiddenPropertyValue_int(1434, row.pitch);
        Shown shown{};
        EXPECT_EQ(Run([&](QWidget* w) { shown = Read(w); }, QDialogButtonBox::Ok), IDOK);
        EXPECT_EQ(shown.channel, row.shownChannel) << row.channel;
        EXPECT_EQ(shown.port, row.shownPort) << row.device;
        EXPECT_EQ(Int(1439), row.storedChannel) << row.channel;
        EXPECT_EQ(Int(1438), row.storedDevice) << row.device;
        EXPECT_EQ(Int(1434), row.storedPitch) << row.pitch;
    }

    // A device mask that holds no listed device leaves no port: OK is refused.
    CMidiInstrumentManager::m_pInstance->SetDeviceMask(1u);
    CGProperties::getInstance()->SetHiddenPropertyValue_int(1436, 77);
    Shown shown{};
    // OK is disabled without a port, so the click on it has no effect and Run falls back to
    // Cancel. The volume of 5 typed before that must not replace the stored 77.
    EXPECT_EQ(Run(
                  [&](QWidget* w) {
                      shown = Read(w);
                      w->findChild<NVQtSpinBox*>("spinBoxPrimaryVolume")->setValue(5);
                  },
                  QDialogButtonBox::Ok),
              IDCANCEL);
    EXPECT_TRUE(shown.ports.empty());
    EXPECT_FALSE(shown.okEnabled);
    EXPECT_EQ(Int(1436), 77);
}

} // namespace midi_metronome_dialog_test

namespace midi_metronome_dialog_test {

// The dialog as a user first sees it, for a screenshot run.
TEST_F(MidiMetronomeDialogTest, ScreenshotOfTheDialog) {
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    Run([](QWidget* shown) {
        QElapsedTimer clock;
        clock.start();
        // A window can be grabbed properly once it is on screen. The native handle may not exist
        // yet, hence the null test, and the 5 second limit keeps a platform that never exposes the
        // window from hanging the run.
        while (!(shown->windowHandle() && shown->windowHandle()->isExposed()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // One more pass handles events still waiting, such as a repaint, before the picture is
        // taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown->grab().save(nvtest::ScreenshotPath("metronome_settings")));
    });
}

} // namespace midi_metronome_dialog_test
