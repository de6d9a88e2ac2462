// A document window's status bar: its panes and their order, the pane operations at and beyond the pane count,
// the Go To panes, and how the main window shows the bar of the active frame.
#include "Source/UI/StatusBarMac.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "Source/UI/tools/ToolSearch.h"
#include "tests/support/QtApp.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace status_bar_mac_test {

using namespace nv;

TEST(StatusBarMacTest, SearchBoxAndMessageStandLeftAndTheOtherPanesRightInIndexOrder) {
    nvtest::EnsureApplication();
    CStatusBarMac bar;
    EXPECT_EQ(bar.GetPaneCount(), 0);
    EXPECT_EQ(bar.GetSearchBox(), nullptr);
    ASSERT_TRUE(bar.Create(nullptr, 11));
    EXPECT_EQ(bar.objectName(), "CStatusBarMac");

    QLayout* pLayout = bar.layout();
    ASSERT_NE(pLayout, nullptr);
    ASSERT_EQ(pLayout->count(), 3 + 10);
    EXPECT_EQ(pLayout->itemAt(0)->widget(), bar.GetSearchBox());
    EXPECT_EQ(bar.GetSearchBox()->maximumWidth(), 250);
    EXPECT_EQ(pLayout->itemAt(1)->widget(), bar.GetPaneButton(0));
    EXPECT_EQ(bar.GetPaneButton(0)->minimumWidth(), 50);
    ASSERT_NE(pLayout->itemAt(2)->spacerItem(), nullptr);
    EXPECT_TRUE(pLayout->itemAt(2)->expandingDirections() & Qt::Horizontal);
    for (int pane = 1; pane < 11; ++pane)
        EXPECT_EQ(pLayout->itemAt(2 + pane)->widget(), bar.GetPaneButton(pane)) << pane;

    // The command panes, and the zoom pane that opens its menu at once.
    const int commands[5] = {906, 904, 905, 903, 902};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(bar.GetPane(i), nullptr);
        EXPECT_EQ(bar.GetPane(i), bar.GetPaneButton(5 + i));
        EXPECT_EQ(bar.GetPane(i)->GetID(), commands[i]);
        EXPECT_EQ(bar.GetPane(i)->size(), QSize(30, 20));
    }
    EXPECT_EQ(bar.GetPane(5), nullptr);
    EXPECT_EQ(bar.GetPane(-1), nullptr);
    EXPECT_EQ(bar.GetPaneButton(10)->popupMode(), QToolButton::InstantPopup);

    bar.EnableItems(true, false, true, false, true);
    const bool enabled[5] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar.GetPane(i)->isEnabled(), enabled[i]) << i;
}

TEST(StatusBarMacTest, PaneOperationsActOnlyOnLaidOutPanes) {
    nvtest::EnsureApplication();
    CStatusBarMac bar;
    bar.Create(nullptr, 11);
    bar.SetPaneText(2, "Page 3", false);
    EXPECT_EQ(bar.GetPaneButton(2)->text(), "Page 3");
    // Outside the panes nothing changes, negative indexes included.
    bar.SetPaneText(12, "x", true);
    bar.SetPaneText(-1, "x", true);
    bar.SetPaneSize(-1, 0);
    EXPECT_EQ(bar.GetPaneButton(0)->text(), "");

    bar.show();
    bar.SetPaneSize(7, 0);
    EXPECT_TRUE(bar.GetPaneButton(7)->isHidden());
    // A later width does not bring the pane back.
    bar.SetPaneSize(7, 30);
    EXPECT_TRUE(bar.GetPaneButton(7)->isHidden());
    EXPECT_EQ(bar.GetPaneButton(7)->minimumWidth(), 30);
    bar.SetPaneSize(3, 100);
    EXPECT_FALSE(bar.GetPaneButton(3)->isHidden());
    EXPECT_EQ(bar.GetPaneButton(3)->minimumWidth(), 100);

    // A bar of fewer panes keeps the rest hidden and out of reach.
    CStatusBarMac small;
    small.Create(nullptr, 4);
    small.show();
    EXPECT_FALSE(small.GetPaneButton(3)->isHidden());
    EXPECT_TRUE(small.GetPaneButton(4)->isHidden());
    EXPECT_TRUE(small.GetPaneButton(10)->isHidden());
    small.SetPaneText(5, "x", false);
    EXPECT_EQ(small.GetPaneButton(5)->text(), "");
}

TEST(StatusBarMacTest, PartPageAndPositionPanesAskForGoToAndTheMessagePaneDoesNot) {
    nvtest::EnsureApplication();
    NVQtAction* pGoTo = NVQtActionManager::Get()->GetOrCreateAction(CStatusBarMac::kGoToCommand);
    ASSERT_NE(pGoTo, nullptr);
    QSignalSpy triggered(pGoTo, &QAction::triggered);
    CStatusBarMac bar;
    bar.Create(nullptr, 11);
    // The command has no handler here: a refresh would disable it, so it is enabled before every click.
    auto click = [pGoTo, &bar](int pane) {
        pGoTo->setEnabled(true);
        bar.GetPaneButton(pane)->click();
    };
    click(0);
    click(4);
    EXPECT_EQ(triggered.count(), 0);
    for (int pane = 1; pane <= 3; ++pane)
        click(pane);
    EXPECT_EQ(triggered.count(), 3);
}

TEST(StatusBarMacTest, TheSearchBoxTakesTheFocusWithItsTextSelected) {
    nvtest::EnsureApplication();
    CStatusBarMac bar;
    bar.Create(nullptr, 11);
    bar.SetToolSearchText("coda");
    EXPECT_EQ(bar.GetToolSearchText(), CString("coda"));
    bar.show();
    bar.activateWindow();
    bar.SetToolSearchFocus();
    QLineEdit* pEdit = bar.GetSearchBox()->GetLineEdit();
    EXPECT_EQ(pEdit->selectedText(), "coda");
}

TEST(StatusBarMacTest, TheMainWindowShowsTheActiveFramesBar) {
    nvtest::EnsureApplication();
    CMainFrame mainFrame;
    ASSERT_EQ(mainFrame.GetShownStatusBar(), nullptr);
    // The frames' bars search in the one model of the main window.
    auto first = std::make_unique<CFrameWnd>();
    auto second = std::make_unique<CFrameWnd>();
    CStatusBarMac* pFirst = first->MacCreateStatusBar(11);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(first->MacCreateStatusBar(11), pFirst);
    CStatusBarMac* pSecond = second->MacCreateStatusBar(11);
    EXPECT_EQ(pFirst->GetSearchBox()->GetCompleter()->model(), mainFrame.GetToolSearchModel());
    EXPECT_EQ(mainFrame.GetToolSearchModel(), mainFrame.GetToolSearchModel());

    CEMFPalettes::GetInstance()->Reset();
    mainFrame.SetStatusBar(pFirst);
    EXPECT_EQ(mainFrame.GetShownStatusBar(), pFirst);
    pFirst->SetToolSearchText("tempo");
    mainFrame.SetStatusBar(pSecond);
    EXPECT_EQ(mainFrame.GetShownStatusBar(), pSecond);
    EXPECT_EQ(pSecond->GetToolSearchText(), CString()) << "no tool in force: the words searched stay behind";
    EXPECT_EQ(pFirst->parentWidget(), &mainFrame);
    EXPECT_TRUE(pFirst->isHidden());

    // Activating a frame brings its bar back.
    first->OnActivate(1, nullptr, false);
    EXPECT_EQ(mainFrame.GetShownStatusBar(), pFirst);
    // A frame deletes its bar, which leaves the main window's status bar with it.
    first.reset();
    EXPECT_EQ(mainFrame.GetShownStatusBar(), nullptr);
}

// The box of the window in front names the tool in force there: it still read the last words searched ("rest
// 1/4") in a window whose tool is the hand, and in a score opened after.
TEST(StatusBarMacTest, TheSearchBoxOfTheWindowInFrontNamesTheToolInForce) {
    nvtest::EnsureApplication();
    CMainFrame mainFrame;
    auto first = std::make_unique<CFrameWnd>();
    auto second = std::make_unique<CFrameWnd>();
    CStatusBarMac* pFirst = first->MacCreateStatusBar(11);
    CStatusBarMac* pSecond = second->MacCreateStatusBar(11);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    // Two score windows' bars.
    pFirst->SetNamesPaletteTools(true);
    pSecond->SetNamesPaletteTools(true);
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const struct {
        const char* name;
        unsigned command; // 0: none checked
        unsigned long long tool;
        const char* shown;
    } cases[] = {
        {"the rest the search chose", 16425, CEMFPalettes::kInsert, "rest 1/4"},
        {"a clef", 16447, CEMFPalettes::kInsert, "clef treble"},
        {"the hand", 0, CEMFPalettes::kHand, ""},
        {"the properties arrow", 0, CEMFPalettes::kArrow, ""},
        {"the zoom", 0, CEMFPalettes::kZoom, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        palettes->ResetToInitialState();
        mainFrame.SetStatusBar(pFirst);
        pFirst->SetToolSearchText("rest 1/4");
        pFirst->GetSearchBox()->GetCompleter()->popup()->hide();
        if (c.command)
            palettes->UpdateCommandsState(c.command);
        palettes->Flags(CEMFPalettes::kToolMask, c.tool);
        mainFrame.SetStatusBar(pSecond);
        EXPECT_EQ(pSecond->GetToolSearchText(), CString(c.shown));
        EXPECT_FALSE(pSecond->GetSearchBox()->GetCompleter()->popup()->isVisible()) << "no list opens by itself";
        // And back to the first window, under the same tool.
        mainFrame.SetStatusBar(pFirst);
        EXPECT_EQ(pFirst->GetToolSearchText(), CString(c.shown));
    }
    // In one window: words typed and not chosen stay while the tool stays, a change of tool is named.
    palettes->ResetToInitialState();
    palettes->UpdateCommandsState(16425);
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    mainFrame.SetStatusBar(pSecond);
    pSecond->SetToolSearchText("cod");
    pSecond->ShowToolInForce(false);
    EXPECT_EQ(pSecond->GetToolSearchText(), CString("cod"));
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kHand);
    pSecond->ShowToolInForce(false);
    EXPECT_EQ(pSecond->GetToolSearchText(), CString());

    // Another window's bar (a MIDI window's) names no palette tool: none acts there.
    auto midi = std::make_unique<CFrameWnd>();
    CStatusBarMac* pMidi = midi->MacCreateStatusBar(11);
    ASSERT_NE(pMidi, nullptr);
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    mainFrame.SetStatusBar(pMidi);
    EXPECT_EQ(pMidi->GetToolSearchText(), CString());
    mainFrame.SetStatusBar(pSecond);
    EXPECT_EQ(pSecond->GetToolSearchText(), CString("rest 1/4"));
    palettes->Reset();
}

// The zoom pane's drop-down arrow has a picture for each state its style sheet names.
TEST(StatusBarMacTest, TheMenuArrowPicturesOfEveryButtonStateAreThere) {
    nvtest::EnsureApplication();
    for (const char* state : {"up", "over", "down", "grey"}) {
        const QImage arrow(QString(":/icons/midiconsole/arrow_%1.svg").arg(state));
        EXPECT_EQ(arrow.size(), QSize(8, 6)) << state;
    }
}

} // namespace status_bar_mac_test
