// The SoundFont synthesisers' setup page and its dialogs, and the plug-in list model and page: what each shows
// from the stored settings and what it stores back.
#include "Source/MIDI/NativeSounds/FluidSynthSetup.h"
#include "Source/MIDI/NativeSounds/NativePlugins.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "base/logging.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SettingsSandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace fluid_synth_setup_test {

using namespace nv;

// Each test gets a fresh fixture, and with it its own property owner and empty folders, so nothing
// stored by one test reaches the next. The order of the members matters: each temporary folder is
// declared before the variable that is set from its path.
class FluidSynthSetupTest : public ::testing::Test {
protected:
    // The members are built before SetUp runs, so the sandbox and both environment variables are
    // in place when the default settings are declared. The declared SoundFont paths depend on
    // that, since they contain the resource folder.
    void SetUp() override {
        nvtest::EnsureApplication();
        m_oldOwner = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
        m_owner.InitializeHiddenProperties(false);
        for (unsigned id : CFluidSynthSettingsManager::kSettingsIds)
            CFluidSynthSettingsManager::InitializeHiddenProperties(&m_owner, id);
        CFluidSynthSoundfontsManager::InitializeHiddenProperties(&m_owner);
    }
    // This runs while m_owner still exists, and also after an ASSERT has ended a test early, so
    // the global pointer is never left on a destroyed owner.
    void TearDown() override { CGProperties::getInstance() = m_oldOwner; }

    // Reads the owner directly, so a test sees what was really stored and not what a widget shows.
    std::string Stored(unsigned id) const { return m_owner.GetHiddenPropertyValue_string(id).GetString(); }
    void Store(unsigned id, const char* text) { m_owner.SetHiddenPropertyValue_string(id, CString(text)); }

    nvtest::CSettingsSandbox m_sandbox;
    QTemporaryDir m_resources;
    nvtest::CScopedEnv m_resourceDir{"NV_RESOURCE_DIR", m_resources.path().toUtf8().constData()};
    // No SoundFont in the system's data folders either: the default resolves into the resource folder.
    QTemporaryDir m_systemData;
    nvtest::CScopedEnv m_dataDirs{"XDG_DATA_DIRS", m_systemData.path().toUtf8().constData()};
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_oldOwner = nullptr;
};

TEST_F(FluidSynthSetupTest, ThePageShowsAndStoresEachDevicesSettings) {
    // Every value the test reads back differs from the default, so a control still showing the
    // other device's value would be noticed. The pair "keep:me" has no control on the page.
    Store(8380, "synth.gain:0.500000;synth.midi-bank-select:xg;synth.chorus.active:0;synth.chorus.nr:5;keep:me");
    CFluidSynthPlaybackSetupWidget page;
    page.Load();
    auto* bank = page.findChild<QComboBox*>("comboBoxMidiBank");
    auto* gain = page.findChild<QDoubleSpinBox*>("spinBoxSynthGain");
    auto* chorus = page.findChild<QCheckBox*>("checkChorusEnable");
    auto* voices = page.findChild<QSpinBox*>("spinBoxChorusVoices");
    ASSERT_TRUE(bank && gain && chorus && voices);
    // The count is remembered because every change of device fills the controls again, and a
    // refill that only appended would make the box grow.
    const int choices = bank->count();
    ASSERT_GT(choices, 1);
    // Until it is given other ids the page edits the first device, 8364, which still has the
    // default settings.
    EXPECT_EQ(bank->currentText(), "gs");
    EXPECT_DOUBLE_EQ(gain->value(), 1.0);
    EXPECT_TRUE(chorus->isChecked());
    EXPECT_EQ(voices->value(), 3);

    // Switching back and forth between two devices keeps each choice once.
    for (int round = 0; round < 3; ++round) {
        page.Save();
        // The first id names the synthesiser settings and the second the device's SoundFont list.
        // The call also shows the new device's values, with no separate Load. Saving before each
        // switch, with nothing edited, must leave both devices' values as they were.
        page.SetPropertyIds(8380, 8379);
        page.Save();
        page.SetPropertyIds(8364, 8363);
    }
    EXPECT_EQ(bank->count(), choices);
    page.SetPropertyIds(8380, 8379);
    EXPECT_EQ(bank->currentText(), "xg");
    EXPECT_DOUBLE_EQ(gain->value(), 0.5);
    EXPECT_FALSE(chorus->isChecked());
    EXPECT_EQ(voices->value(), 5);
    voices->setValue(7);
    page.Save();
    EXPECT_NE(Stored(8380).find("synth.chorus.nr:7"), std::string::npos);
    EXPECT_NE(Stored(8380).find("keep:me"), std::string::npos) << "names the page does not edit are kept";
    EXPECT_NE(Stored(8380).find("synth.gain:0.500000"), std::string::npos);
}

TEST_F(FluidSynthSetupTest, TheDevicesSoundfontIsTheSelectedLibraryItem) {
    CFluidSynthPlaybackSetupWidget page;
    page.Load();
    auto* list = page.findChild<QListWidget*>("listWidgetSoundfonts");
    ASSERT_EQ(list->count(), 1);
    const QString resolved = m_resources.filePath("FluidR3_GM.sf2");
    EXPECT_EQ(list->item(0)->text(), "FluidR3_GM.sf2");
    // The visible text is the file name and the user role holds the resolved path. The path also
    // appears as the tooltip, except on the default item.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), resolved);
    EXPECT_TRUE(list->item(0)->toolTip().isEmpty());
    // The device holds the full path and the library the bare name, so the row can only be found
    // by comparing resolved paths.
    EXPECT_EQ(list->currentRow(), 0) << "a fresh device's full path is the library's default";

    // A device whose SoundFont is not in the library gets the first item, and keeps it when applied.
    Store(8392, "/fonts/Piano.sf2;FluidR3_GM.sf2");
    Store(8379, "/elsewhere/Organ.sf2");
    // Changing the ids reads the library again too, which is why the list now has two items.
    page.SetPropertyIds(8380, 8379);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->toolTip(), "/fonts/Piano.sf2");
    EXPECT_EQ(list->currentRow(), 0);
    // Save writes whatever row is selected, so the fallback to row 0 replaces Organ.sf2 by
    // Piano.sf2 although nobody picked it.
    page.Save();
    EXPECT_EQ(Stored(8379), "/fonts/Piano.sf2");
    list->setCurrentRow(1);
    page.Save();
    EXPECT_EQ(Stored(8379), "FluidR3_GM.sf2") << "the default is stored as its bare name";
    // The stored bare name has to lead back to row 1. The fallback for an unknown SoundFont would
    // give row 0 instead.
    page.Load();
    EXPECT_EQ(list->currentRow(), 1);
}

TEST_F(FluidSynthSetupTest, TheLibraryDialogStoresOnOkButResetsAtOnce) {
    Store(8392, "/fonts/Piano.sf2");
    nvtest::ModalAnswerer answerer;
    // Reset, then Cancel: the library stays reset.
    answerer.Handle([](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Soundfonts Library");
        EXPECT_EQ(shown->findChild<QListWidget*>("listWidgetSoundfonts")->count(), 1);
        // The default button writes the library at once, so the Cancel that follows has nothing
        // left to undo.
        shown->findChild<QPushButton*>("btnDefault")->click();
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    {
        CFluidSynthSoundfontsLibraryDlg dialog;
        // DoModal answers with the MFC codes, 2 for Cancel and 1 for OK.
        EXPECT_EQ(dialog.DoModal(), 2);
    }
    EXPECT_EQ(Stored(8392), "FluidR3_GM.sf2");

    // Add a file, remove the default, OK: the list is the library.
    const QString added = m_resources.filePath("Strings.sf2");
    int shownBeforeRemove = 0;
    answerer.Handle([&shownBeforeRemove](QWidget* shown) {
        // After the answerer's own call: the file dialog that Add opens is answered by the next handler.
        QTimer::singleShot(0, shown, [shown, &shownBeforeRemove] {
            // The click returns only after the file dialog it opens has closed, so the count read
            // next already includes the added file: the default plus Strings.sf2 makes two.
            shown->findChild<QPushButton*>("btnAddSoundfont")->click();
            auto* list = shown->findChild<QListWidget*>("listWidgetSoundfonts");
            shownBeforeRemove = list->count();
            // Row 0 is the default left by the reset above. Removing it leaves the added file
            // alone in the list, and OK stores that path as the whole library.
            list->setCurrentRow(0);
            shown->findChild<QPushButton*>("btnRemoveSoundfont")->click();
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
    });
    answerer.Handle(nvtest::AcceptFileDialog(added));
    {
        CFluidSynthSoundfontsLibraryDlg dialog;
        EXPECT_EQ(dialog.DoModal(), 1);
    }
    EXPECT_EQ(shownBeforeRemove, 2);
    EXPECT_EQ(Stored(8392), added.toStdString());
    // No dialog came up beyond those the handlers were meant for.
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST_F(FluidSynthSetupTest, TheDeveloperDialogStoresOnlyTheAudioDriver) {
    const std::string before = Stored(8364);
    nvtest::ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        auto* drivers = shown->findChild<QComboBox*>("comboBoxAudioDriver");
        ASSERT_GT(drivers->count(), 0);
        drivers->setCurrentIndex(drivers->findText("file"));
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    CDeveloperAdditionalSettingsDlg dialog;
    EXPECT_EQ(dialog.DoModal(), 1);
    CFluidSynthSettingsManager stored(8364);
    stored.Load();
    EXPECT_EQ(stored.Get("audio.driver"), "file");
    // The expected text is the old one with a single pair added. Equality therefore shows that the
    // dialog left the other pairs alone. Comparing whole texts works because Compose always sorts
    // the names, wherever the new pair was put in.
    CFluidSynthSettingsManager expected(8364);
    expected.Parse(before);
    expected.Set("audio.driver", "file");
    EXPECT_EQ(Stored(8364), expected.Compose());
}

// Both tabs of the page as a user sees them on the first device, for a screenshot run.
TEST_F(FluidSynthSetupTest, ScreenshotOfThePage) {
    // An ordinary run skips here, so the pictures are made only on request.
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    Store(8392, "FluidR3_GM.sf2;/home/me/fonts/Strings.sf2");
    CFluidSynthPlaybackSetupWidget page;
    page.Load();
    page.show();
    QElapsedTimer clock;
    clock.start();
    // The window has no handle until it has been created, and it is exposed some time after show.
    // The loop handles events until then, but gives up after five seconds so that a platform which
    // never exposes it cannot hang the run.
    while (!(page.windowHandle() && page.windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    auto* tabs = page.findChild<QTabWidget*>("tabWidget");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        // Lets the newly chosen tab lay itself out and paint before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(page.grab().save(nvtest::ScreenshotPath(QString("fluidsynth_setup_tab%1").arg(tab))));
    }
}

// A plug-in list stored as names joined with ";", an instrument's name starting with "I".
class CNamesModel : public CNativePluginsModel {
public:
    using CNativePluginsModel::CNativePluginsModel;
    // Clears first, so parsing replaces the list. No entry read from text is marked as main, which
    // means a chain fresh from the store has no main plug-in until one is set.
    void ParseProperties(const std::string& text) override {
        Clear();
        size_t start = 0;
        while (start < text.size()) {
            // With no further semicolon, find gives npos and min turns that into the text's
            // length, so the last name is taken too. For "Effect;Inst A;Inst B" the ends are 6, 13
            // and 20, and start then becomes 21 and stops the loop.
            const size_t end = std::min(text.find(';', start), text.size());
            const std::string name = text.substr(start, end - start);
            // rfind from position 0 can match only at the very beginning, so it tests the first
            // letter: "Inst A" becomes an instrument and "Effect" gets no flags.
            AddPlugin(
                std::make_unique<Plugin>(CString(name.c_str()), name.rfind("I", 0) == 0 ? Plugin::kInstrument : 0));
            start = end + 1;
        }
    }
    // The separator goes before each name but the first. Only names are written, so the main mark
    // survives a save just as the position at the head.
    std::string ComposeProperties() const override {
        std::string text;
        for (int row = 0; row < Count(); ++row)
            text += (row ? ";" : "") + std::string(GetPlugin(row)->m_name.GetString());
        return text;
    }
    // The row number in the text shows that the model asked for the tooltip of the right row.
    QString GetToolTip(int row) const override { return QString("tip %1").arg(row); }
};

std::vector<std::string> Names(const CNativePluginsModel& model) {
    std::vector<std::string> names;
    for (int row = 0; row < model.Count(); ++row)
        names.push_back(model.GetPlugin(row)->m_name.GetString());
    return names;
}

TEST(NativePluginsTest, TheMainPluginHeadsTheListAndTheRestFollowInNameOrder) {
    using Plugin = CNativePluginsModel::Plugin;
    CNamesModel model(1824);
    EXPECT_TRUE(model.AddPlugin(std::make_unique<Plugin>("Main", Plugin::kMain | Plugin::kInstrument)));
    // The names go in unsorted, so the order a, b, c can only come from AddPlugin.
    for (const char* name : {"b", "a", "c"})
        EXPECT_TRUE(model.AddPlugin(std::make_unique<Plugin>(name, 0)));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Main", "a", "b", "c"}));
    // A name already in the list is refused whatever its flags, and the list stays unchanged.
    EXPECT_FALSE(model.AddPlugin(std::make_unique<Plugin>("Main", Plugin::kMain)));
    EXPECT_FALSE(model.AddPlugin(std::make_unique<Plugin>("b", 0)));
    // There is room for one main plug-in. A new one under another name takes the place of the old,
    // so "Main" disappears and the list still has four entries.
    EXPECT_TRUE(model.AddPlugin(std::make_unique<Plugin>("Other", Plugin::kMain)));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Other", "a", "b", "c"}));
    EXPECT_TRUE(model.HasMain());

    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), "a");
    EXPECT_EQ(model.data(model.index(1), Qt::ToolTipRole).toString(), "tip 1");
    EXPECT_FALSE(model.data(model.index(1), Qt::DecorationRole).isValid());
    // Row 9 lies beyond the four entries, so the answer is an invalid value. An unknown name
    // likewise gives an invalid index.
    EXPECT_FALSE(model.data(model.index(9), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.GetPluginIdx("zz").isValid());
    model.RemovePlugin(model.GetPluginIdx("b"));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Other", "a", "c"}));
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

// The page over two models of the names kind.
class CNamesPage : public CNativePluginsManagerWidget {
public:
    // The library is read from setting 8381 and the chain from 8383, the same ids the test fills
    // through Store.
    CNamesPage() : library(8381), chain(8383) {}
    // The page works on its own two members, which are public so that a test can compare them with
    // what the view shows.
    void OnSetModels() override {
        SetLibraryModel(&library);
        SetPluginsModel(&chain);
    }
    void OnAddPlugin() override {}
    void OnReset() override {}
    CNamesModel library;
    CNamesModel chain;
};

// The log handler is a plain function pointer and cannot capture anything, so the text is gathered
// in a variable outside it.
std::string s_warnings;

// The offset start marks where the message begins after the log prefix, and only that part is
// kept. Returning true tells the logger the line has been dealt with, so it is not printed as
// well, whatever its severity.
bool KeepWarnings(int severity, const char*, int, size_t start, const std::string& line) {
    if (severity == logging::LOGGING_WARNING)
        s_warnings += line.substr(start);
    return true;
}

TEST_F(FluidSynthSetupTest, ThePluginPageMakesTheCurrentInstrumentTheChainsHead) {
    Store(8381, "Effect;Inst A;Inst B");
    Store(8383, "Inst B");
    CNamesPage page;
    page.Load();
    auto* view = page.findChild<QListView*>("listViewLibrary");
    ASSERT_EQ(page.library.Count(), 3);
    // The chain as read has no main entry, so nothing is selected yet.
    EXPECT_FALSE(view->currentIndex().isValid());

    view->setCurrentIndex(page.library.GetPluginIdx("Inst A"));
    // Save makes the current library item the chain's main plug-in before storing it. "Inst B"
    // stays behind it as an ordinary entry.
    page.Save();
    EXPECT_EQ(Stored(8383), "Inst A;Inst B");
    // Name order alone would also put "Inst A" first, so the main mark is checked separately.
    EXPECT_TRUE(page.chain.HasMain());
    page.SelectMainPlugin();
    EXPECT_EQ(view->currentIndex().row(), page.library.Find("Inst A"));

    // The gathered text outlives a single test, so it is emptied first. The handler is in place
    // only around the call and is taken out before the checks, which lets later messages be logged
    // as usual.
    s_warnings.clear();
    logging::SetLogMessageHandler(&KeepWarnings);
    view->setCurrentIndex(page.library.GetPluginIdx("Effect"));
    // "Effect" lacks the instrument flag, so the request is turned down with a warning and "Inst
    // A" remains at the head of the chain.
    page.SetMainPlugin();
    logging::SetLogMessageHandler(nullptr);
    EXPECT_NE(s_warnings.find("Adding plugin of type effect is not allowed"), std::string::npos);
    EXPECT_EQ(Names(page.chain), (std::vector<std::string>{"Inst A", "Inst B"}));
}

} // namespace fluid_synth_setup_test
