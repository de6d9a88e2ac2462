// Pictures for checking the icons by eye, not checks: skipped unless NV_SCREENSHOT_DIR names a folder, into which
// they are written as PNG files. Taken under Xvfb with the xcb platform, in the appearance NV_APPEARANCE asks for:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         NV_APPEARANCE=light build/test/tests/nv_ui_tests --gtest_filter='IconScreenshots*'
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/Themes/NVQtToolBtnStyle.h"
#include "Source/UI/Themes/NVQtWindowStyle.h"
#include "Source/UI/Themes/Theme.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "Source/UI/tools/ToolSearch.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StartedApp.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace icon_screenshots_test {

using namespace nv;

// Renders the widget itself through grab, so windows lying over it on the screen do not get into
// the picture. A failed write is reported with the picture's name but does not stop the test, so
// the later pictures are still taken.
void Save(QWidget* widget, const char* name) {
    EXPECT_TRUE(widget->grab().save(nvtest::AppearanceScreenshotPath(name))) << name;
}

// A button of the style painted in one look.
QPixmap Look(const NVQtToolBtnStyle& style, QStyle::State state, const QSize& size) {
    QPixmap pixmap(size);
    // A new pixmap has undefined contents, and icons may leave parts of it unpainted. The window
    // colour underneath shows them as they would look on a real window.
    pixmap.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&pixmap);
    QStyleOptionToolButton option;
    option.rect = QRect(QPoint(0, 0), size);
    // The state flags alone choose the look. No widget is passed to the style, so hover and
    // disabled can be painted without a real button or mouse.
    option.state = state;
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter);
    return pixmap;
}

TEST(IconScreenshotsDeathTest, MainWindowWithAScoreAndTheToolSearchList) {
    // The check stands outside the child's body, so a skipped run returns here before the
    // application is started.
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        ASSERT_NE(s.Open(path), nullptr);
        CMainFrame* pMain = s.Main();
        ASSERT_NE(pMain, nullptr);
        pMain->resize(1500, 900);
        pMain->show();
        // Grabbing waits until the window is exposed, and the pause after it keeps the event loop
        // running so that pending layout and painting can finish.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pMain));
        QTest::qWait(500);
        Save(pMain, "main_window");

        // Hovering a button of the tab bar.
        CBlueTabBar* pBar = pMain->GetBlueTabBar();
        ASSERT_NE(pBar, nullptr);
        // The tab has to be the current one before the mouse moves, as a button on a hidden page
        // cannot be hovered.
        pBar->SetCurrentTab(CBlueTabBar::InputOutput);
        QTest::qWait(200);
        if (CNVToolBtn* pOpen = pBar->GetButton(CBlueTabBar::InputOutput, 57601)) {
            // The hover comes from a mouse move, not from a forced state. The pause lets the enter
            // event and the repaint arrive before underMouse is checked and the bar is grabbed.
            QTest::mouseMove(pOpen, QPoint(20, 20));
            QTest::qWait(300);
            EXPECT_TRUE(pOpen->underMouse());
            Save(pBar, "tab_bar_hover_open");
        }

        // The tool search's list of palette commands.
        CStatusBarMac* pStatus = pMain->GetShownStatusBar();
        ASSERT_NE(pStatus, nullptr);
        Save(pStatus, "status_bar");
        CToolSearchWidget* pSearch = pStatus->GetSearchBox();
        ASSERT_NE(pSearch, nullptr);
        // The focus is set before the text, and the half second after it gives the completer time
        // to open its list.
        pSearch->GetLineEdit()->setFocus();
        pSearch->SetText("clef");
        QTest::qWait(500);
        if (QCompleter* pCompleter = pSearch->GetCompleter()) {
            // The list is saved only while it is showing. Without a visible popup the picture is
            // left out and the test still passes.
            if (QAbstractItemView* pPopup = pCompleter->popup(); pPopup && pPopup->isVisible())
                Save(pPopup, "tool_search_list");
        }
    });
}

// Each row asks the started theme for a command's four icon ids, builds a button style from them
// and paints the four looks into labels. A combo box and a sub-window in their own styles follow
// below the grid.
TEST(IconScreenshotsDeathTest, GalleryOfButtonsComboBoxAndSubWindow) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        const CTheme* pTheme = CTheme::Get();
        ASSERT_NE(pTheme, nullptr);
        QWidget gallery;
        // The layout belongs to the gallery, so widgets added to it or to the nested grid become
        // the gallery's children and are deleted with it.
        auto* pLayout = new QVBoxLayout(&gallery);
        auto* pGrid = new QGridLayout();
        pLayout->addLayout(pGrid);
        const char* headings[] = {"normal", "hover", "checked", "disabled"};
        for (int column = 0; column < 4; ++column)
            pGrid->addWidget(new QLabel(headings[column]), 0, column + 1);
        const struct {
            int command;
            QSize size;
        } rows[] = {{57600, {44, 44}}, {57601, {44, 44}}, {57603, {44, 44}},  {32863, {44, 44}},  {33131, {44, 44}},
                    {32839, {44, 44}}, {33189, {44, 44}}, {57643, {32, 44}},  {647965, {15, 45}}, {906, {30, 20}},
                    {903, {30, 20}},   {1173, {28, 26}},  {647973, {22, 22}}, {647968, {16, 16}}, {32935, {44, 44}}};
        // The looks stand in the order of the headings. The last has no State_Enabled, which is
        // what makes it the disabled one.
        const QStyle::State looks[4] = {QStyle::State_Enabled, QStyle::State_Enabled | QStyle::State_MouseOver,
                                        QStyle::State_Enabled | QStyle::State_On, QStyle::State_None};
        std::vector<std::unique_ptr<NVQtToolBtnStyle>> styles;
        // Row 0 holds the headings and column 0 the command numbers, so both the rows and the
        // looks start at 1.
        int row = 1;
        for (const auto& r : rows) {
            int icons[4];
            // The states 0 to 3 run normal, hover, pressed, disabled, the order in which the style
            // takes its ids. In the light theme the tool bar's 57601 gives 521, 521, 520, 522.
            for (int state = 0; state < 4; ++state)
                icons[state] =
                    pTheme->GetButtonIconId(r.command, static_cast<CTheme::ButtonState>(state), CTheme::ToolBar, false);
            styles.push_back(std::make_unique<NVQtToolBtnStyle>(icons[0], icons[1], icons[2], icons[3]));
            pGrid->addWidget(new QLabel(QString::number(r.command)), row, 0);
            for (int column = 0; column < 4; ++column) {
                auto* pLabel = new QLabel();
                pLabel->setPixmap(Look(*styles.back(), looks[column], r.size));
                pGrid->addWidget(pLabel, row, column + 1);
            }
            ++row;
        }
        auto* pCombo = new NVQtStyledComboBox(&gallery);
        pCombo->addItems({"Acoustic Grand Piano", "Violin", "Flute"});
        pCombo->setFixedWidth(220);
        pLayout->addWidget(pCombo);
        auto* pArea = new QMdiArea(&gallery);
        pArea->setMinimumSize(520, 220);
        // setStyle does not take ownership, so this local style has to outlive the sub-window that
        // uses it.
        NVQtWindowStyle windowStyle;
        auto* pChild = new QMdiSubWindow();
        pChild->setStyle(&windowStyle);
        pChild->setWidget(new QLabel("  A score window"));
        pChild->setWindowTitle("Sonata in C - the window title is long enough to be cut at its end");
        pChild->setWindowIcon(QIcon(":/icons/sub_window/NV64_logo.tif"));
        pArea->addSubWindow(pChild);
        pChild->setGeometry(10, 10, 420, 180);
        pLayout->addWidget(pArea);
        gallery.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery));
        QTest::qWait(300);
        Save(&gallery, "gallery");
        // The sub-window goes before the local style does. Removing it from the area clears its
        // parent, which leaves the delete to this test.
        pArea->removeSubWindow(pChild);
        delete pChild;
    });
}

} // namespace icon_screenshots_test
