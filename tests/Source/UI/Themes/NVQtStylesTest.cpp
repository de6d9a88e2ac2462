// The proxy styles of the themed widgets, drawn offscreen at a pixel ratio of 1: tool buttons in their states,
// the combo box's arrow and geometry, the sub-window title bar's layout; and the tool buttons that install them.
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/Themes/NVQtComboBoxStyle.h"
#include "Source/UI/Themes/NVQtToolBtnStyle.h"
#include "Source/UI/Themes/NVQtWindowStyle.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "tests/support/AppEnvironment.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StartedApp.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionTitleBar>
#include <QStyleOptionToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace nvqt_styles_test {

using namespace nv;

// The application object (which owns the theme) in the appearance asked for.
struct CThemedApp {
    explicit CThemedApp(const char* look) : appearance("NV_APPEARANCE", look) {}
    // Must stay the first member: members are constructed in declaration order, so the variable
    // and the environment are in place before the application object is built, and they are
    // destroyed only after it.
    nvtest::CScopedEnv appearance;
    nvtest::CAppEnvironment environment;
    CNotavia4App app{nvtest::TestArgc(), nvtest::TestArgv()};
};

// Compares channel by channel with an inclusive tolerance of 8, so that slightly blended icon
// pixels still count: against a red of 0x3a, 0x42 matches and 0x43 does not. The pixel itself must
// be fully opaque, so half-transparent edges are ignored; the alpha of the reference colour plays
// no part.
bool Near(QRgb pixel, QRgb colour) {
    return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - qRed(colour)) <= 8 &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= 8 && std::abs(qBlue(pixel) - qBlue(colour)) <= 8;
}

// The tests only compare the result with zero, since the exact number of matching pixels depends
// on how the icon's edges are rendered.
int CountNear(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += Near(image.pixel(x, y), colour) ? 1 : 0;
    return count;
}

// A 30 x 30 tool button of the style drawn in a state into a clear image.
QImage PaintButton(const NVQtToolBtnStyle& style, QStyle::State state) {
    QImage image(30, 30, QImage::Format_ARGB32);
    // A new QImage has undefined contents. Clearing it first is what lets a test read alpha 0 as
    // "the style painted nothing here".
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionToolButton option;
    option.rect = QRect(0, 0, 30, 30);
    option.state = state;
    // No widget is passed, so the style has only the rectangle and state of the option to go by.
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter);
    return image;
}

// The expected colours are fully opaque, because outline and fill are compared for exact equality,
// alpha included. Icon colours go through Near instead.
constexpr QRgb kBorder = 0xffd3d3d3;
constexpr QRgb kBlue = 0xff0b74c3;
constexpr QRgb kInk = 0xff3a393a;
constexpr QRgb kWhite = 0xffffffff;
// The greys lie far enough apart for the tolerance in Near: the outline's 0xd3 is 45 above this
// 0xa6 and 44 below white, so counting icon pixels never picks up the outline.
constexpr QRgb kGrey = 0xffa6a6a6;

// GoogleTest runs suites whose names end in DeathTest before the others, so these children start
// before the NVQtStylesTest suite below sets up its application in the parent process.
TEST(NVQtStylesDeathTest, AToolButtonShowsTheBackgroundIconAndOutlineOfItsState) {
    NV_EXPECT_CHILD_PASSES([] {
        CThemedApp themed("light");
        // The tool bar's Open: colour, colour, white, grey.
        const NVQtToolBtnStyle style(521, 521, 520, 522);

        const QImage idle = PaintButton(style, QStyle::State_Enabled);
        EXPECT_EQ(idle.pixel(0, 0), kBorder);
        EXPECT_EQ(idle.pixel(29, 29), kBorder);
        // Pixel (1, 1) lies just inside the one-pixel outline, so it shows the background without
        // touching outline or icon.
        EXPECT_EQ(qAlpha(idle.pixel(1, 1)), 0) << "no fill";
        EXPECT_GT(CountNear(idle, kInk), 0) << "the colour icon";

        // Checked and hovered at once, to fix the precedence: the checked look wins. Normal and
        // hover share icon 521 here, so finding no ink-coloured pixel rules out both.
        const QImage checked = PaintButton(style, QStyle::State_Enabled | QStyle::State_On | QStyle::State_MouseOver);
        EXPECT_EQ(checked.pixel(0, 0), kBlue);
        EXPECT_EQ(checked.pixel(29, 0), kBlue);
        EXPECT_EQ(checked.pixel(1, 1), kBlue) << "filled";
        EXPECT_GT(CountNear(checked, kWhite), 0) << "the pressed (white) icon";
        EXPECT_EQ(CountNear(checked, kInk), 0) << "not the hover icon";

        // Disabled is expressed by leaving out State_Enabled. State_On is kept to show that a
        // disabled button is not filled even when checked, and the absence of white shows that the
        // pressed icon is not used either.
        const QImage disabled = PaintButton(style, QStyle::State_On);
        EXPECT_EQ(disabled.pixel(0, 0), kBorder);
        EXPECT_EQ(qAlpha(disabled.pixel(1, 1)), 0) << "no fill";
        EXPECT_GT(CountNear(disabled, kGrey), 0) << "the disabled icon";
        EXPECT_EQ(CountNear(disabled, kWhite), 0);
    });
}

// The installed lookup, counted, so that a test sees how often the icon map is asked.
BitmapPathLookup g_previousLookup = nullptr;
int g_lookups = 0;
// Counts and forwards, so the answers stay those of the previous lookup. A plain function carries
// no state of its own, hence the two globals; g_previousLookup must be set before the first icon
// is asked for.
const char* CountingLookup(unsigned id, CBitmap::Type type) {
    ++g_lookups;
    return g_previousLookup(id, type);
}

TEST(NVQtStylesDeathTest, AnUnknownIconDrawsOnlyBackgroundAndOutlineAndIsLookedUpOnce) {
    NV_EXPECT_CHILD_PASSES([] {
        CThemedApp themed("light");
        constexpr int kUnknown = 987654;
        // The icon cache is static and shared by every style in the process. Dropping the entry
        // makes sure the first paint has to go through the lookup.
        NVQtToolBtnStyle::GetIconCache().erase(kUnknown);
        g_previousLookup = SetBitmapPathLookup(&CountingLookup);
        g_lookups = 0;
        // The same unknown id in all four places, so whichever icon the state selects, the same
        // cache entry is concerned.
        const NVQtToolBtnStyle style(kUnknown, kUnknown, kUnknown, kUnknown);
        const QImage first = PaintButton(style, QStyle::State_Enabled | QStyle::State_MouseOver);
        const QImage second = PaintButton(style, QStyle::State_Enabled | QStyle::State_MouseOver);
        // Restored before the checks, because a failing ASSERT leaves the lambda at once and would
        // skip anything placed after it.
        SetBitmapPathLookup(g_previousLookup);
        // One lookup for two paints: the failure is remembered as well, otherwise each repaint of
        // such a button would ask again.
        EXPECT_EQ(g_lookups, 1);
        EXPECT_EQ(first, second);
        // Background inside, outline around, nothing else.
        const QRgb fill = first.pixel(15, 15);
        // Covers the whole 28 x 28 interior, so a placeholder picture drawn anywhere would show up
        // as a pixel differing from the centre.
        for (int y = 1; y < 29; ++y)
            for (int x = 1; x < 29; ++x)
                ASSERT_EQ(first.pixel(x, y), fill) << x << "," << y;
        EXPECT_NE(first.pixel(0, 0), fill);
        // The remembered failure is a null icon stored under the id. Reading with at() matters, as
        // it throws for a missing entry instead of creating one.
        EXPECT_TRUE(NVQtToolBtnStyle::GetIconCache().at(kUnknown).isNull());
    });
}

TEST(NVQtStylesDeathTest, ToolButtonsAskForSquareIconsAtExactlyThirtyByThirty) {
    NV_EXPECT_CHILD_PASSES([] {
        CThemedApp themed("light");
        CNVToolBtn square(CSize(30, 30), 16473, nullptr, CTheme::Palette, true);
        CNVToolBtn taller(CSize(30, 31), 16473, nullptr, CTheme::Palette, true);
        ASSERT_NE(square.GetToolBtnStyle(), nullptr);
        // QWidget::style() falls back to the application's style when a widget has none set, so
        // pointer equality proves that the button's own style is really installed.
        EXPECT_EQ(square.style(), square.GetToolBtnStyle());
        EXPECT_EQ(square.GetToolBtnStyle()->GetNormalIcon(), 64354);
        // One pixel more in height and the same command id gives another icon, so the square set
        // depends on an exact match of the size and not on a minimum.
        EXPECT_EQ(taller.GetToolBtnStyle()->GetNormalIcon(), 41397);
        // Four ids directly: the third is the disabled icon, the fourth the pressed one.
        square.ChangeBitmaps(1, 2, 3, 4);
        // Mind the order: ChangeBitmaps takes disabled before pressed, while the style's
        // constructor, used in the first test, takes pressed third and disabled fourth.
        EXPECT_EQ(square.GetToolBtnStyle()->GetPressedIcon(), 4);
        EXPECT_EQ(square.GetToolBtnStyle()->GetDisabledIcon(), 3);
        // Checked again after the change, since a style that was replaced but not installed would
        // leave the button drawing its old icons.
        EXPECT_EQ(square.style(), square.GetToolBtnStyle());
    });
}

TEST(NVQtStylesDeathTest, ALongPressOpensTheMenuAfterASecondAndAChoiceRebindsTheOwner) {
    NV_EXPECT_CHILD_PASSES([] {
        CThemedApp themed("light");
        QWidget window;
        window.resize(200, 200);
        // Keys of the icon table that no command runs: a click only re-binds.
        auto* button = new CNVToolBtn(CSize(44, 44), 647965, &window, CTheme::ToolBar, true);
        // Two entries; the first one is chosen below, and both must still be there afterwards.
        button->SetMenuButtons({647958, 647966});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // Released before the second is over: no menu, now or later.
        QTest::mousePress(button, Qt::LeftButton);
        QTest::qWait(300);
        QTest::mouseRelease(button, Qt::LeftButton);
        // The check comes about 1500 ms after the press, well past the one-second mark, so a timer
        // that the release failed to stop would have opened the menu by now.
        QTest::qWait(1200);
        EXPECT_FALSE(button->GetMenu()->isVisible());

        // Held: the menu opens, not before a second has passed.
        QElapsedTimer held;
        // Started before the press, so that the measured time can only be longer than the hold.
        // Starting it afterwards could make a correct delay look too short.
        held.start();
        QTest::mousePress(button, Qt::LeftButton);
        // qWaitFor keeps the event loop running, which the button's timer needs, and returns as
        // soon as the menu is visible. The 5000 ms are only the upper limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return button->GetMenu()->isVisible(); }, 5000));
        // A second, to the precision of Qt's coarse timers (which may fire up to 5% early).
        EXPECT_GE(held.elapsed(), 950);
        QTest::mouseRelease(button, Qt::LeftButton);

        // value(0) yields a null pointer for an empty list, which the next check reports, where
        // indexing would be undefined.
        auto* choice = button->GetMenu()->findChildren<CNVToolBtn*>().value(0);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->GetID(), 647958);
        // click() emits its signals synchronously, so the new id, the new icon and the closed menu
        // can be checked without waiting.
        choice->click();
        EXPECT_EQ(button->GetID(), 647958);
        EXPECT_EQ(button->GetToolBtnStyle()->GetNormalIcon(), 649) << "the black voices' colour icon";
        EXPECT_FALSE(button->GetMenu()->isVisible());
        // A choice re-binds the owner but leaves the menu's contents alone: neither duplicated nor
        // used up.
        EXPECT_EQ(button->GetMenu()->findChildren<CNVToolBtn*>().size(), 2);
    });
}

// A combo-box style whose base gives a fixed arrow area, to see where the arrow goes.
class CFixedArrowStyle : public NVQtComboBoxStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override {
        // The area is deliberately smaller than the 40 x 20 box of the first test below. An 8 x 6
        // arrow centred in it starts at ((20 - 8) / 2, (10 - 6) / 2) = (6, 2); centred in the
        // whole box it would start at (16, 7).
        if (control == CC_ComboBox && subControl == SC_ComboBoxArrow)
            return QRect(0, 0, 20, 10);
        return NVQtComboBoxStyle::subControlRect(control, option, subControl, widget);
    }
};

TEST(NVQtStylesDeathTest, TheComboArrowIsCentredInItsAreaAndABoxWithoutArrowGivesTheFieldTheWholeBox) {
    NV_EXPECT_CHILD_PASSES([] {
        CThemedApp themed("light");
        CFixedArrowStyle style;
        EXPECT_EQ(style.GetArrowIcons(), (std::vector<int>{64262, 64264, 64263, 64265}));
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read back.
            QPainter painter(&image);
            QStyleOptionComboBox option;
            option.rect = QRect(0, 0, 40, 20);
            option.state = QStyle::State_Enabled;
            option.subControls = QStyle::SC_ComboBoxArrow;
            style.DrawArrow(&painter, &option, nullptr);
        }
        // Starts as a null rectangle and is united with each non-transparent pixel, which leaves
        // the bounding box of everything drawn.
        QRect painted;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    painted |= QRect(x, y, 1, 1);
        EXPECT_TRUE(QRect(6, 2, 8, 6).contains(painted))
            << painted.x() << "," << painted.y() << " " << painted.width() << "x" << painted.height();
        // Containment alone would also accept a tiny or partly drawn arrow; the minimum width
        // excludes that.
        EXPECT_GE(painted.width(), 7);

        NVQtComboBoxStyle::Install();
        auto box = std::make_unique<NVQtStyledComboBox>();
        box->resize(120, 24);
        box->addItem("Piano");
        ASSERT_NE(box->GetOwnStyle(), nullptr);
        EXPECT_EQ(box->style(), box->GetOwnStyle());
        QStyleOptionComboBox option;
        option.initFrom(box.get());
        // Replaces the rectangle initFrom took from the widget, so the expected geometry is fixed.
        option.rect = QRect(0, 0, 120, 24);
        // The option goes on asking for every part, the arrow included, so the style has to learn
        // from the box and not from the option that the arrow is switched off.
        option.subControls = QStyle::SC_All;
        box->SetArrow(false);
        QStyle* pStyle = box->style();
        EXPECT_EQ(pStyle->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box.get()),
                  option.rect);
        EXPECT_EQ(pStyle->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxListBoxPopup, box.get()),
                  option.rect);
        // A null rectangle, so there is nothing left to draw or to hit with the mouse.
        EXPECT_EQ(pStyle->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box.get()), QRect());
        // A plain combo box with the arrow in its option keeps the base style's geometry.
        QComboBox plain;
        std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        NVQtComboBoxStyle own;
        // Compared with the base style's own answer and not with numbers, as that geometry belongs
        // to Qt.
        EXPECT_EQ(own.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &plain),
                  own.baseStyle()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &plain));

        // The box owns its style.
        QPointer<QStyle> owned(box->GetOwnStyle());
        // The QPointer becomes null when the style is destroyed, so ownership can be checked
        // without touching freed memory.
        box.reset();
        EXPECT_TRUE(owned.isNull());
    });
}

TEST(NVQtStylesDeathTest, TheComboArrowPictureFollowsTheBoxState) {
    NV_EXPECT_CHILD_PASSES([] {
        CThemedApp themed("light");
        CFixedArrowStyle style;
        // The arrow's four pictures differ by colour: up, over, down, grey.
        const struct {
            // The rows also fix the precedence: without State_Enabled the grey picture wins over
            // hover and sunken, and sunken wins over hover.
            QStyle::State state;
            QRgb colour;
        } cases[] = {
            {QStyle::State_Enabled, 0xff5a5a5a},
            {QStyle::State_Enabled | QStyle::State_MouseOver, 0xff0b74c3},
            {QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken, 0xff074f86},
            {QStyle::State_MouseOver, 0xffa6a6a6},
            {QStyle::State_MouseOver | QStyle::State_Sunken, 0xffa6a6a6},
        };
        for (const auto& c : cases) {
            QImage image(20, 10, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                QStyleOptionComboBox option;
                option.rect = QRect(0, 0, 20, 10);
                option.state = c.state;
                option.subControls = QStyle::SC_ComboBoxArrow;
                style.DrawArrow(&painter, &option, nullptr);
            }
            // The four colours differ by far more than Near's tolerance: over and down, for
            // instance, have greens of 0x74 and 0x4f, 37 apart. One matching pixel is therefore
            // enough to identify the picture.
            EXPECT_GT(CountNear(image, c.colour), 0) << static_cast<int>(c.state);
        }
    });
}

// The buttons of the main window whose pictures come from the command icon table: the tab pages' scroll arrows,
// the status bar's page buttons, and the voice button in its coloured and its black look.
TEST(NVQtStylesDeathTest, TheMainWindowsButtonsShowTheirCommandsIcons) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CMainFrame* pMain = s.Main();
        ASSERT_NE(pMain, nullptr);
        CBlueTabBar* pBar = pMain->GetBlueTabBar();
        auto* pPage = dynamic_cast<detail::NVQtBluePageWidget*>(pBar->GetTabWidget(CBlueTabBar::Playback));
        ASSERT_NE(pPage, nullptr);
        EXPECT_EQ(pPage->GetLeftButton()->GetToolBtnStyle()->GetNormalIcon(), 64334);
        EXPECT_EQ(pPage->GetRightButton()->GetToolBtnStyle()->GetNormalIcon(), 64338);

        // No page holds a voice button; one added shows the look the voice colours ask for.
        CNVToolBtn* pVoice = pBar->AddButton(CBlueTabBar::Playback, 33189, CNVToolBtn::kDefaultMediumSize);
        // The button was added beforehand, so this checks that a change of mode reaches buttons
        // that already exist.
        pMain->SetVoiceMode(1, false);
        EXPECT_EQ(pVoice->GetToolBtnStyle()->GetNormalIcon(), 649) << "all voices black";
        pMain->SetVoiceMode(1, true);
        EXPECT_EQ(pVoice->GetToolBtnStyle()->GetNormalIcon(), 645) << "coloured by voice";

        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(1, 2));
        CNotavia4Doc* pDoc = s.Open(path);
        ASSERT_NE(pDoc, nullptr);
        CStatusBarMac* pStatus = pMain->GetShownStatusBar();
        ASSERT_NE(pStatus, nullptr);
        // Each command's icons start four ids after the previous one's, with the disabled picture
        // three above the normal one: 40900 goes with 40903, 40916 with 40919.
        const int lightUp[5] = {40900, 40904, 40908, 40912, 40916}; // commands 906, 904, 905, 903, 902
        for (int i = 0; i < 5; ++i) {
            ASSERT_NE(pStatus->GetPane(i), nullptr);
            EXPECT_EQ(pStatus->GetPane(i)->GetToolBtnStyle()->GetNormalIcon(), lightUp[i]) << i;
            EXPECT_EQ(pStatus->GetPane(i)->GetToolBtnStyle()->GetDisabledIcon(), lightUp[i] + 3) << i;
        }

        // The score view sets the voice button from hidden setting 160 (voice colours in its low two bits).
        POSITION pos = pDoc->GetFirstViewPosition();
        CNotavia4View* pView = nullptr;
        // A document can have other views too. The loop takes the first score view that has a
        // context and ends when GetNextView has set pos to null.
        while (pos && !pView) {
            auto* pCandidate = dynamic_cast<CNotavia4View*>(pDoc->GetNextView(pos));
            if (pCandidate && pCandidate->GetContext())
                pView = pCandidate;
        }
        ASSERT_NE(pView, nullptr);
        s.app.SetHiddenPropertyValue_dword(160, 0);
        pView->SetVoiceButton();
        EXPECT_EQ(pVoice->GetToolBtnStyle()->GetNormalIcon(), 649);
        // Going from 0 to 2 makes the button change from 649 to 645, so the second check cannot
        // pass on a look left over from the first.
        s.app.SetHiddenPropertyValue_dword(160, 2);
        pView->SetVoiceButton();
        EXPECT_EQ(pVoice->GetToolBtnStyle()->GetNormalIcon(), 645);
    });
}

QStyleOptionTitleBar TitleBar(Qt::WindowStates state) {
    QStyleOptionTitleBar option;
    // The height equals the style's PM_TitleBarHeight, so buttons are expected to fill the bar
    // from top to bottom.
    option.rect = QRect(0, 0, 400, 28);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    option.titleBarState = static_cast<int>(state);
    return option;
}

TEST(NVQtStylesTest, TheTitleBarStandsItsButtonsRightAlignedInTheirOrder) {
    nvtest::EnsureApplication();
    const NVQtWindowStyle style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TitleBarHeight), 28);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_MdiSubWindowFrameWidth), 6);
    const QStyleOptionTitleBar normal = TitleBar(Qt::WindowNoState);
    // QRect::right() is left + width - 1, here 399 for a bar 400 wide. All positions below are
    // derived from it.
    const int right = normal.rect.right();
    auto rect = [&](const QStyleOptionTitleBar& option, QStyle::SubControl sc) {
        return style.subControlRect(QStyle::CC_TitleBar, &option, sc);
    };
    // Columns 369 to 398: 30 pixels wide, with the last column of the bar left free. Maximise
    // follows at 339 and minimise at 309.
    EXPECT_EQ(rect(normal, QStyle::SC_TitleBarCloseButton), QRect(QPoint(right - 30, 0), QPoint(right - 1, 27)));
    EXPECT_EQ(rect(normal, QStyle::SC_TitleBarMaxButton), QRect(right - 60, 0, 30, 28));
    EXPECT_EQ(rect(normal, QStyle::SC_TitleBarMinButton), QRect(right - 90, 0, 30, 28));
    EXPECT_EQ(rect(normal, QStyle::SC_TitleBarNormalButton), QRect());
    // The label ends at 305, four short of the minimise button's left edge at 309.
    EXPECT_EQ(rect(normal, QStyle::SC_TitleBarLabel).right(), right - 94);
    EXPECT_EQ(rect(normal, QStyle::SC_TitleBarLabel).left(), 28 + 5);

    const QStyleOptionTitleBar maximised = TitleBar(Qt::WindowMaximized);
    const QRect min = rect(maximised, QStyle::SC_TitleBarMinButton);
    const QRect restore = rect(maximised, QStyle::SC_TitleBarNormalButton);
    const QRect close = rect(maximised, QStyle::SC_TitleBarCloseButton);
    // In a maximised window restore stands in for maximise, so just one of the two has a rectangle
    // at a time.
    EXPECT_EQ(rect(maximised, QStyle::SC_TitleBarMaxButton), QRect());
    EXPECT_TRUE(min.isValid() && restore.isValid() && close.isValid());
    EXPECT_LT(min.left(), restore.left());
    EXPECT_LT(restore.left(), close.left());

    // Without the system menu neither the icon nor the close button; the text starts 4 pixels in.
    QStyleOptionTitleBar plain = normal;
    plain.titleBarFlags = Qt::WindowMinimizeButtonHint;
    EXPECT_EQ(rect(plain, QStyle::SC_TitleBarCloseButton), QRect());
    EXPECT_EQ(rect(plain, QStyle::SC_TitleBarLabel).left(), 4);
    // With close and maximise gone, minimise moves to the rightmost slot at 369: buttons are
    // packed from the right and have no fixed places.
    EXPECT_EQ(rect(plain, QStyle::SC_TitleBarMinButton), QRect(right - 30, 0, 30, 28));
}

} // namespace nvqt_styles_test
