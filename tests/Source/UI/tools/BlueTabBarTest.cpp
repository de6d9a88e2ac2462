// The main window's tab bar: its three tabs, showing and enabling them by mask, the rows of buttons, and the
// layouts the main window applies for the kind of window that is active.
#include "Source/UI/tools/BlueTabBar.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace blue_tab_bar_test {

using namespace nv;

// Captions come in the widget's own order, and a tab taken out of the widget is absent, so one
// comparison checks which tabs show, how many there are and how they are ordered.
QStringList Captions(const CBlueTabBar& bar) {
    QStringList captions;
    for (int i = 0; i < bar.GetTabs()->count(); ++i)
        captions << bar.GetTabs()->tabText(i);
    return captions;
}

// A tab counts as enabled when its page is enabled and, if the page is in the tab widget, its tab
// is too. For a page out of the widget indexOf gives -1 and the page's own state decides. The page
// is used without a null check, so pass only a value that names one.
bool TabEnabled(const CBlueTabBar& bar, unsigned tab) {
    QWidget* pPage = bar.GetTabWidget(tab);
    const int index = bar.GetTabs()->indexOf(pPage);
    return pPage->isEnabled() && (index < 0 || bar.GetTabs()->isTabEnabled(index));
}

TEST(BlueTabBarTest, ThreeBoldTabsRemainAndOnlyTheirValuesNameAPage) {
    nvtest::EnsureApplication();
    // Read from the application before the bar exists, as the base for the size check. A font
    // sized in pixels reports a point size of -1, so that check is then skipped.
    const QFont plain = QApplication::font();
    CBlueTabBar bar(nullptr);
    EXPECT_EQ(bar.objectName(), "CBlueTabBar");
    EXPECT_FALSE(bar.isMovable());
    EXPECT_EQ(Captions(bar), QStringList({"Input/Output", "Playback", "Print Preview"}));
    EXPECT_EQ(bar.GetTabs()->font().weight(), QFont::Bold);
    if (plain.pointSize() > 0) {
        // The cast drops the fraction: a 9 point font gives 10.8 and so 10.
        EXPECT_EQ(bar.GetTabs()->font().pointSize(), static_cast<int>(plain.pointSize() * 1.2));
    }

    // The values are single bits, so that several tabs fit in one mask; each must lead to a page
    // and back to itself.
    for (unsigned tab : {1u, 8u, 32u}) {
        EXPECT_NE(bar.GetTabWidget(tab), nullptr) << tab;
        EXPECT_EQ(bar.GetTabForPageWidget(bar.GetTabWidget(tab)), tab);
    }
    // The built form starts on its fourth page, Playback.
    EXPECT_EQ(bar.GetCurrentTab(), 8u);
    // Zero and the bits between the tabs name no page: lookups and additions give null, the count
    // is 0, and selecting one leaves Playback current.
    for (unsigned tab : {0u, 2u, 4u, 16u, 64u}) {
        EXPECT_EQ(bar.GetTabWidget(tab), nullptr) << tab;
        EXPECT_EQ(bar.GetTabLayout(tab), nullptr) << tab;
        EXPECT_EQ(bar.AddButton(tab, 57601, CNVToolBtn::kDefaultMediumSize), nullptr) << tab;
        EXPECT_EQ(bar.GetNumItems(tab), 0) << tab;
        bar.SetCurrentTab(tab);
        EXPECT_EQ(bar.GetCurrentTab(), 8u) << tab;
    }
    // A null page yields 1 rather than 0, so a result of 1 does not prove that the page belongs to
    // a tab.
    EXPECT_EQ(bar.GetTabForPageWidget(nullptr), 1u);
}

TEST(BlueTabBarTest, AHiddenTabComesBackLastWithItsCaptionAndMasksEnableTabs) {
    nvtest::EnsureApplication();
    CBlueTabBar bar(nullptr);
    bar.SetTabVisible(CBlueTabBar::InputOutput, false);
    EXPECT_EQ(Captions(bar), QStringList({"Playback", "Print Preview"}));
    bar.SetTabVisible(CBlueTabBar::InputOutput, true);
    EXPECT_EQ(Captions(bar), QStringList({"Playback", "Print Preview", "Input/Output"}));
    // Showing a tab that is already there must not insert it twice.
    bar.SetTabVisible(CBlueTabBar::InputOutput, true);
    EXPECT_EQ(bar.GetTabs()->count(), 3);

    bar.SetTabsEnabled(0xFFFF, false);
    // 0xFFF7 is 0xFFFF without bit 8, Playback's value. A tab whose bit is clear keeps its state,
    // so Playback stays disabled from the call before.
    bar.SetTabsEnabled(0xFFF7, true);
    EXPECT_TRUE(TabEnabled(bar, CBlueTabBar::InputOutput));
    EXPECT_FALSE(TabEnabled(bar, CBlueTabBar::Playback));
    EXPECT_TRUE(TabEnabled(bar, CBlueTabBar::PrintPreview));
    // A tab out of the widget has only its page switched.
    bar.SetTabsVisible(CBlueTabBar::PrintPreview, false);
    bar.SetTabEnabled(CBlueTabBar::PrintPreview, false);
    EXPECT_FALSE(bar.GetTabWidget(CBlueTabBar::PrintPreview)->isEnabled());
}

TEST(BlueTabBarTest, RowsHoldButtonsSeparatorsSpacersAndNestedBoxesThatSearchesFind) {
    nvtest::EnsureApplication();
    CBlueTabBar bar(nullptr);
    const CSize size = CNVToolBtn::kDefaultMediumSize;
    CNVToolBtn* pOpen = bar.AddButton(CBlueTabBar::Playback, 57601, size);
    ASSERT_NE(pOpen, nullptr);
    EXPECT_EQ(pOpen->size(), QSize(44, 44));
    bar.AddSeparator(CBlueTabBar::Playback);
    // Both buttons go into one nested box, which counts as a single item: button, separator, box
    // and spacer make 4.
    bar.AddButtonsInLayout(CBlueTabBar::Playback, {{32807, size}, {32810, size}});
    bar.AddSpacer(CBlueTabBar::Playback);
    EXPECT_EQ(bar.GetNumItems(CBlueTabBar::Playback), 4);
    EXPECT_EQ(bar.GetButton(CBlueTabBar::Playback, 57601), pOpen);
    CNVToolBtn* pNested = bar.GetButton(CBlueTabBar::Playback, 32810);
    ASSERT_NE(pNested, nullptr);
    EXPECT_EQ(pNested->GetID(), 32810);
    EXPECT_EQ(bar.GetButton(CBlueTabBar::InputOutput, 32810), nullptr);
    EXPECT_EQ(bar.GetButton(4, 32810), nullptr);
    EXPECT_EQ(CBlueTabBar::FindWidget(nullptr, [](QWidget*) { return true; }), nullptr);

    // Removal only takes the button out of the row. It must stay alive, because the same pointer
    // is put back below, at index 0.
    bar.RemoveWidget(CBlueTabBar::Playback, pOpen);
    EXPECT_EQ(bar.GetNumItems(CBlueTabBar::Playback), 3);
    EXPECT_EQ(bar.GetButton(CBlueTabBar::Playback, 57601), nullptr);
    bar.AddWidget(CBlueTabBar::Playback, pOpen, 0);
    EXPECT_EQ(bar.GetTabLayout(CBlueTabBar::Playback)->itemAt(0)->widget(), pOpen);
}

TEST(BlueTabBarTest, ArrowsShowOnlyWhileTheRowDoesNotFitAndEachClickScrollsOneStep) {
    nvtest::EnsureApplication();
    CBlueTabBar bar(nullptr);
    bar.resize(1200, 110);
    bar.show();
    bar.SetCurrentTab(CBlueTabBar::Playback);
    auto* pPage = static_cast<detail::NVQtBluePageWidget*>(bar.GetTabWidget(CBlueTabBar::Playback));
    bar.AddButton(CBlueTabBar::Playback, 57601, CNVToolBtn::kDefaultMediumSize);
    // The layout has to settle before the arrows are read, here and after the row grows.
    QCoreApplication::processEvents();
    EXPECT_TRUE(pPage->GetLeftButton()->isHidden());
    EXPECT_TRUE(pPage->GetRightButton()->isHidden());

    // With the first button this makes 41 of 44 pixels, 1804 in all even without spacing, which
    // cannot fit a bar 1200 wide.
    for (int i = 0; i < 40; ++i)
        bar.AddButton(CBlueTabBar::Playback, 57601, CNVToolBtn::kDefaultMediumSize);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pPage->GetLeftButton()->isHidden());
    EXPECT_FALSE(pPage->GetRightButton()->isHidden());
    QScrollBar* pScroll = pPage->GetScrollArea()->horizontalScrollBar();
    // With less than a full step to scroll, the value would stop at the maximum and the click
    // could not be measured.
    ASSERT_GT(pScroll->maximum(), pScroll->singleStep());
    pScroll->setValue(0);
    pPage->GetRightButton()->click();
    EXPECT_EQ(pScroll->value(), pScroll->singleStep());
    pPage->GetLeftButton()->click();
    EXPECT_EQ(pScroll->value(), 0);
}

TEST(BlueTabBarTest, TheMainWindowLaysTheTabsOutForTheActiveKindOfWindow) {
    nvtest::EnsureApplication();
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(CMainFrame::kIdleMenuBar, 0xCF8000, nullptr, nullptr));
    CBlueTabBar* pBar = frame.GetBlueTabBar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_NE(pBar->GetButton(CBlueTabBar::Playback, 32810), nullptr);
    EXPECT_NE(pBar->GetButton(CBlueTabBar::InputOutput, 57601), nullptr);
    EXPECT_NE(pBar->GetButton(CBlueTabBar::PrintPreview, 375), nullptr);

    struct Step {
        const char* what;
        std::function<void()> act;
        int type;
        unsigned current;
        bool playbackEnabled;
        bool previewShown;
    };
    // The steps share one frame and build on each other, so their order matters: ViewActivated(1,
    // true) leaves type 4 over the preview but gives 5 after the forced score layout. The empty
    // first step checks the state LoadFrame leaves.
    const Step steps[] = {
        {"no window", [] {}, 0, 1, false, false},
        {"score view", [&] { frame.ViewActivated(1, false); }, 1, 8, true, false},
        {"deactivated", [&] { frame.ViewActivated(0, false); }, 1, 8, true, false},
        {"MIDI view", [&] { frame.ViewActivated(30, false); }, 2, 8, true, false},
        {"print preview", [&] { frame.MakeToolbarsLayout(4, 0); }, 4, 32, false, true},
        // A score view does not take the print preview's place unless forced.
        {"score view over preview", [&] { frame.ViewActivated(1, true); }, 4, 32, false, true},
        {"forced", [&] { frame.MakeToolbarsLayout(1, 1); }, 1, 8, true, false},
        {"overlay", [&] { frame.ViewActivated(1, true); }, 5, 8, true, false},
        {"last window closed", [&] { frame.MDIDestroyed(); }, 0, 1, false, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(frame.GetToolbarsLayoutType(), step.type) << step.what;
        EXPECT_EQ(pBar->GetCurrentTab(), step.current) << step.what;
        EXPECT_EQ(TabEnabled(*pBar, CBlueTabBar::Playback), step.playbackEnabled) << step.what;
        // A hidden preview tab is out of the widget, where indexOf gives -1, though its page can
        // still be looked up.
        EXPECT_EQ(pBar->GetTabs()->indexOf(pBar->GetTabWidget(CBlueTabBar::PrintPreview)) >= 0, step.previewShown)
            << step.what;
    }
}

} // namespace blue_tab_bar_test
