// The mini console: the tempo command for each slider position and the spring back to the middle, the widgets in
// the main window's tabs, floating and docking through the main window's command, and the floating window's
// geometry and state across closing the main window.
#include "Source/UI/tools/MiniConsole.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "Source/UI/tools/ToolBoxSlider.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/StartedApp.h"
#include "tests/support/TestResources.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace mini_console_test {

using namespace nv;

TEST(MiniConsoleTest, TempoPositionsGiveTheEngineItsMultiplierAndDivisor) {
    const struct {
        int value, minimum, maximum;
        unsigned message;
    } cases[] = {
        {0, 0, 100, 0x9D06412Cu},   // 100 / 300
        {25, 0, 100, 0x9D0640C8u},  // 100 / 200
        {50, 0, 100, 0x9D064064u},  // nominal
        {100, 0, 100, 0x9D12C064u}, // 300 / 100
        {7, 7, 7, 0x9D064064u},     // no room on either side
        {3, 3, 4, 0x9D064064u},     // the middle is the minimum
        {4, 3, 4, 0x9D12C064u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CNVMiniConsole::TempoMessage(c.value, c.minimum, c.maximum), c.message) << c.value;
}

TEST(MiniConsoleTest, TheTempoSliderSpringsBackToTheMiddleOnRelease) {
    nvtest::EnsureApplication();
    NVQtActionManager::Get()->GetOrCreateAction(CNVMiniConsole::kCmdTempo);
    CNVMiniConsoleWidget widget(nullptr);
    EXPECT_EQ(widget.size(), QSize(240, 45));
    EXPECT_EQ(widget.GetTempoMinimum(), 0);
    EXPECT_EQ(widget.GetTempoMaximum(), 100);
    CNVToolBoxSlider* pTempo = widget.GetTempoSlider();
    EXPECT_EQ(pTempo->size(), QSize(120, 26));
    EXPECT_EQ(widget.GetMeasureSlider()->size(), QSize(180, 14));
    EXPECT_EQ(widget.GetSpinBox()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    std::vector<int> tempos;
    QObject::connect(&widget, &CNVMiniConsoleWidget::tempoChanged, [&tempos](int value) { tempos.push_back(value); });

    pTempo->OnLButtonDown(MK_LBUTTON, CPoint(60, 10));
    pTempo->OnMouseMove(MK_LBUTTON, CPoint(0, 10));
    EXPECT_EQ(pTempo->GetValue(), 0);
    pTempo->OnLButtonUp(0, CPoint(0, 10));
    EXPECT_EQ(pTempo->GetValue(), 50);
    EXPECT_EQ(tempos, (std::vector<int>{0, 50}));

    // Showing a position signals neither the slider nor the number.
    std::vector<int> numbers;
    QObject::connect(&widget, &CNVMiniConsoleWidget::measureNumberChanged,
                     [&numbers](int value) { numbers.push_back(value); });
    widget.SetMeasureTimeRange(0, 1920);
    widget.SetMeasureNumberRange(1, 40);
    numbers.clear(); // the new range moved the number
    widget.OnMeasureUpdate(960, 12);
    EXPECT_EQ(widget.GetMeasureSlider()->GetValue(), 960);
    EXPECT_EQ(widget.GetSpinBox()->value(), 12);
    EXPECT_TRUE(numbers.empty());
}

TEST(MiniConsoleTest, ABoundModelGivesEveryWidgetItsPlayRangeAndTimesShowTheirMeasure) {
    nvtest::EnsureApplication();
    nvtest::CFakeMidiDocument doc;
    CMidi midi;
    midi.CreateMidi(&doc);
    CMidiPart* pPart = midi.InsertNewPart(0);
    for (int i = 0; i < 6; ++i)
        pPart->AppendNewSystem(true);
    midi.SetPlayAll(false);
    midi.SetPlayRange(1, 3); // measures 2 to 4: 480 .. 1920

    CNVMiniConsole console(nullptr);
    ASSERT_TRUE(console.Create(static_cast<unsigned>(-1), nullptr));
    CNVMiniConsoleWidget* pDocked = console.CreateWidget(nullptr);
    std::unique_ptr<CNVMiniConsoleWidget> owner(pDocked);
    console.SetMidiInternal(&midi);
    EXPECT_EQ(console.GetBoundMidi(), &midi);
    for (CNVMiniConsoleWidget* pWidget : {pDocked, console.GetFloatingWidget()}) {
        ASSERT_NE(pWidget, nullptr);
        EXPECT_EQ(pWidget->GetMeasureMinimum(), 480);
        EXPECT_EQ(pWidget->GetMeasureMaximum(), 1920);
        EXPECT_EQ(pWidget->GetSpinBox()->minimum(), 2);
        EXPECT_EQ(pWidget->GetSpinBox()->maximum(), 5);
    }
    console.UpdateMeasureControls(1000);
    EXPECT_EQ(console.GetCurrentMeasure(), 2);
    EXPECT_EQ(pDocked->GetSpinBox()->value(), 3);
    EXPECT_EQ(pDocked->GetMeasureSlider()->GetValue(), 1000);

    // Unbinding keeps the ranges shown.
    console.SetMidiInternal(nullptr);
    EXPECT_EQ(console.GetBoundMidi(), nullptr);
    EXPECT_EQ(pDocked->GetMeasureMaximum(), 1920);
}

// The started application runs in a child process: it must install the main window's commands before anything
// asks the command registry for an action, and it must not live beside the application object that the other tests
// of this process share.
TEST(MiniConsoleMainWindowDeathTest, FloatingHidesTheDockedWidgetsAndItsStateOutlivesTheMainWindow) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> started;
        ASSERT_TRUE(started.started);
        CMainFrame* pMain = started.Main();
        ASSERT_NE(pMain, nullptr);
        CNVMiniConsole* pConsole = pMain->GetMiniConsole();
        ASSERT_NE(pConsole, nullptr);
        ASSERT_EQ(pConsole->GetDockedWidgets().size(), 2u);
        EXPECT_EQ(pConsole->GetDockedWidgets()[0]->parentWidget() != nullptr, true);
        ASSERT_NE(pConsole->GetFloatingWidget(), nullptr);
        EXPECT_FALSE(pConsole->IsFloating());
        EXPECT_TRUE(pConsole->GetQtDialog()->windowFlags().testFlag(Qt::Tool));

        NVQtAction* pToggle = NVQtActionManager::Get()->GetAction(CMainFrame::kCmdMiniConsole);
        ASSERT_NE(pToggle, nullptr);
        NVQtActionManager::Get()->UpdateCommandUI();
        EXPECT_TRUE(pToggle->isEnabled());
        EXPECT_FALSE(pToggle->isChecked());
        pToggle->trigger();
        EXPECT_TRUE(pConsole->IsFloating());
        EXPECT_TRUE(pConsole->GetQtDialog()->isVisible());
        for (CNVMiniConsoleWidget* pWidget : pConsole->GetDockedWidgets())
            EXPECT_TRUE(pWidget->isHidden());

        // Closing the floating window docks the console and keeps its place.
        pConsole->GetQtDialog()->move(123, 77);
        pConsole->OnShowWindow(false, 0);
        EXPECT_FALSE(pConsole->IsFloating());
        EXPECT_FALSE(pConsole->GetQtDialog()->isVisible());
        for (CNVMiniConsoleWidget* pWidget : pConsole->GetDockedWidgets())
            EXPECT_FALSE(pWidget->isHidden());
        IPropertiesOwner* pSettings = CGProperties::getInstance();
        ASSERT_NE(pSettings, nullptr);
        EXPECT_FALSE(pSettings->GetHiddenPropertyValue_binary(CNotavia4App::kSettingMiniConsoleGeometry).empty());

        // A main window closed while the console floats starts with it floating.
        NVQtActionManager::Get()->UpdateCommandUI();
        pToggle->trigger();
        ASSERT_TRUE(pConsole->IsFloating());
        pMain->OnClose();
        EXPECT_TRUE(pSettings->GetHiddenPropertyValue_bool(CNotavia4App::kSettingMiniConsoleFloating));
    });
}

// A score made from a MIDI file leaves the mini console where it was, docked in the tabs, unless the user turned
// off "Do not open floating Mini Console after new file is created"; then the console floats. (Only a console that
// floats when the main window closes floats at the next start, as the test above shows.)
TEST(MiniConsoleMainWindowDeathTest, AConvertedScoreFloatsTheConsoleOnlyWhenThePreferenceAsksForIt) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> started;
        ASSERT_TRUE(started.started);
        CMainFrame* pMain = started.Main();
        ASSERT_NE(pMain, nullptr);
        CNVMiniConsole* pConsole = pMain->GetMiniConsole();
        IPropertiesOwner* pSettings = CGProperties::getInstance();
        ASSERT_TRUE(pConsole && pSettings);
        constexpr unsigned kSettingNoFloatAfterNew = 8366;
        pSettings->SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, false);
        CNotavia4Doc* pMidiDoc = started.Open(nvtest::FixturePath("midi/format1.mid"));
        ASSERT_NE(pMidiDoc, nullptr);
        const struct {
            const char* preference;
            std::function<void()> set;
            bool floats;
        } cases[] = {
            {"as a new installation has it", [] {}, false},
            {"turned off", [&] { pSettings->SetPropertyValue_bool(kSettingNoFloatAfterNew, false); }, true},
            {"turned on again", [&] { pSettings->SetPropertyValue_bool(kSettingNoFloatAfterNew, true); }, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.preference);
            c.set();
            pConsole->SetFloating(false);
            nvtest::ModalAnswerer answerer;
            // The conversion dialog, answered with OK.
            answerer.Handle(
                [](QWidget* shown) { shown->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
            const int before = started.app.GetOpenDocumentCount();
            pMidiDoc->OnConvertMidiToEnf();
            QTest::qWait(100);
            ASSERT_EQ(started.app.GetOpenDocumentCount(), before + 1) << "the converted score";
            EXPECT_EQ(pConsole->IsFloating(), c.floats);
            EXPECT_EQ(pConsole->GetQtDialog()->isVisible(), c.floats);
            for (CNVMiniConsoleWidget* pWidget : pConsole->GetDockedWidgets())
                EXPECT_EQ(pWidget->isHidden(), c.floats);
        }
    });
}

} // namespace mini_console_test
