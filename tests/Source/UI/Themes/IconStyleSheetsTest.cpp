// The style sheets built from icon-map ids: which rules each builder writes, in which order, and how the
// framework's scroll bars and sliders take them.
#include "Source/UI/Themes/IconStyleSheets.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace icon_style_sheets_test {

using namespace nv;

// Ids 1 to 4 name made-up paths (one without the slash after the colon); id 9 a real 12 x 20 image.
std::string g_handlePath;

// Answers for bitmaps only. Id 0, other unlisted ids and other resource types give null, which the
// builders are expected to turn into a left-out rule, a collapsed part or an empty url.
const char* Lookup(unsigned nID, CBitmap::Type type) {
    if (type != CBitmap::TypeBitmap)
        return nullptr;
    switch (nID) {
    case 1:
        return ":/icons/one.png";
    case 2:
        return ":/icons/two.png";
    case 3:
        return ":/icons/three.png";
    case 4:
        return ":icons/four.png";
    case 9:
        // The pointer stays valid only until g_handlePath is assigned again, which happens in the
        // next test's SetUp.
        return g_handlePath.c_str();
    default:
        return nullptr;
    }
}

// Puts Lookup in place of the current path lookup for the length of one test. The lookup is shared
// state outside the fixture, so the previous one is kept and put back for the tests that follow.
class IconStyleSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        // The sides differ so that a swapped width and height would show in the handle rule.
        QImage image(12, 20, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString path = m_dir.filePath("handle.png");
        ASSERT_TRUE(image.save(path));
        g_handlePath = path.toStdString();
        m_previous = SetBitmapPathLookup(&Lookup);
    }
    void TearDown() override { SetBitmapPathLookup(m_previous); }

    QString Handle() const { return QString::fromStdString(g_handlePath); }

    // Holds the handle image, and removes it together with the fixture after each test.
    QTemporaryDir m_dir;
    BitmapPathLookup m_previous = nullptr;
};

TEST_F(IconStyleSheetsTest, ButtonAndCheckBoxRulesFollowTheStatesThatHaveAnImage) {
    EXPECT_EQ(QToolButtonStyleSheet(1, 0, 0, 0),
              "QToolButton { border: none; image: url(:/icons/one.png) top center no-repeat;}\n");
    // The second id serves both checked and pressed, the third hover: 1, 2, 3, 4 puts three.png
    // under hover and two.png under pressed. The order of the rules matters, since among equally
    // specific ones the later wins: a pressed button is usually hovered too, and disabled has the
    // last word.
    EXPECT_EQ(QToolButtonStyleSheet(1, 2, 3, 4),
              "QToolButton { border: none; image: url(:/icons/one.png) top center no-repeat;}\n"
              "QToolButton:hover { border: none; image: url(:/icons/three.png) top center no-repeat;}\n"
              "QToolButton:checked { border: none; image: url(:/icons/two.png) top center no-repeat;}\n"
              "QToolButton:pressed { border: none; image: url(:/icons/two.png) top center no-repeat;}\n"
              "QToolButton:disabled { border: none; image: url(:icons/four.png) top center no-repeat;}\n");
    // The unchecked rule is always written; an unknown id leaves its url empty.
    EXPECT_EQ(QCheckBoxStyleSheet(0, 2, 0, 0),
              "QCheckBox::indicator:unchecked { image: url(); subcontrol-position: center; }"
              "QCheckBox::indicator:checked { image: url(:/icons/two.png); subcontrol-position: center; }");
    EXPECT_EQ(QLabelStyleSheet(77), "QLabel { image: url() top center no-repeat; }");
    EXPECT_EQ(QTabBarStyleSheet(1, 2),
              "QTabBar::close-button {  border: none; image: url(:/icons/one.png) top center no-repeat; }"
              "QTabBar::close-button:hover {  border: none; image: url(:/icons/two.png) top center no-repeat; }");
    EXPECT_EQ(QToolButtonEmptyStyleSheet(), "QToolButton { border: none; }");
}

TEST_F(IconStyleSheetsTest, ScrollBarsAndSlidersSizeTheHandleAndCollapseMissingParts) {
    // The handle's minimum size is read from the image file, here 12 x 20. The two missing line
    // buttons get rules of zero size instead of no rule, which keeps the style's default arrows
    // from taking up room.
    EXPECT_EQ(QScrollBarVerticalStyleSheet(1, 9, 0, 0),
              "QScrollBar:vertical { background: url(:/icons/one.png) top center no-repeat;  }\n"
              "QScrollBar::handle:vertical { background: url(" +
                  Handle() +
                  ") top center no-repeat; min-width: 12; min-height: 20; }\n"
                  "QScrollBar::add-line:vertical { width: 0px; height: 0px; }\n"
                  "QScrollBar::sub-line:vertical { width: 0px; height: 0px; }\n");
    // A handle id of 0 writes no handle rule at all, unlike a missing line button. The third id
    // goes to add-line and the fourth to sub-line.
    EXPECT_EQ(QScrollBarHorizontalStyleSheet(1, 0, 2, 3),
              "QScrollBar:horizontal { background: url(:/icons/one.png) top center no-repeat;  }\n"
              "QScrollBar::add-line:horizontal { background: url(:/icons/two.png) top center no-repeat;  }\n"
              "QScrollBar::sub-line:horizontal { background: url(:/icons/three.png) top center no-repeat;  }\n");
    // A handle whose image does not load counts as 0 x 0.
    EXPECT_TRUE(QSliderVerticalStyleSheet(1, 2, 0, 0).contains("width: 0; height: 0;"));
    // A missing page collapses along the slider's length: its height when vertical, its width when
    // horizontal.
    EXPECT_TRUE(QSliderVerticalStyleSheet(1, 0, 0, 0).endsWith("QSlider::sub-page:vertical { height: 0px; }\n"));
    EXPECT_TRUE(QSliderHorizontalStyleSheet(1, 0, 0, 0).endsWith("QSlider::sub-page:horizontal { width: 0px; }\n"));

    // The sheet with states is the horizontal one without page images, followed by the handle's
    // states. Ids 2, 3, 4 go to checked and pressed, hover, and disabled, as for the tool button.
    const QString states = QSliderStyleSheet(1, 9, 2, 3, 4);
    EXPECT_TRUE(states.startsWith(QSliderHorizontalStyleSheet(1, 9, 0, 0)));
    EXPECT_TRUE(states.endsWith("QSlider::handle:horizontal::hover { border: none; image: url(:/icons/three.png)}\n"
                                "QSlider::handle:horizontal::checked { border: none; image: url(:/icons/two.png)}\n"
                                "QSlider::handle:horizontal::pressed { border: none; image: url(:/icons/two.png)}\n"
                                "QSlider::handle:horizontal::disabled { border: none; image: url(:icons/four.png)}\n"));
}

TEST_F(IconStyleSheetsTest, FrameworkBarsTakeTheSheetOfTheirKindAndOtherWidgetsNone) {
    // Comes before the first bar is given bitmaps, since the sheets expected below are those of
    // the icon builders.
    InstallIconStyleSheets();
    struct Case {
        QWidget* widget;
        QString vertical;
        QString withStates;
    };
    auto* pScroll = new QScrollBar;
    auto* pSlider = new QSlider;
    auto* pLabel = new QLabel;
    // The kind of widget decides: a scroll bar has no sheet with states, so SetBitmaps is expected
    // to leave it empty, and a label gets none from either call.
    const Case cases[] = {
        {pScroll, QScrollBarVerticalStyleSheet(1, 0, 2, 3), QString()},
        {pSlider, QSliderVerticalStyleSheet(1, 0, 2, 3), QSliderStyleSheet(1, 0, 2, 3, 4)},
        {pLabel, QString(), QString()},
    };
    for (const Case& c : cases) {
        // Starting from a sheet of its own shows that an empty result was really set: the label
        // has to lose this one, not merely gain nothing.
        c.widget->setStyleSheet("QWidget { color: red; }");
        CScrollBar bar;
        bar.Attach(c.widget);
        bar.SetVerticalBitmaps(1, 0, 2, 3);
        EXPECT_EQ(c.widget->styleSheet(), c.vertical) << c.widget->metaObject()->className();
        bar.SetBitmaps(1, 0, 2, 3, 4);
        EXPECT_EQ(c.widget->styleSheet(), c.withStates) << c.widget->metaObject()->className();
        bar.SetHorizontalBitmaps(1, 0, 2, 3);
        // Both bars are vertical by default and still get horizontal rules, so the method called
        // picks the direction, not the widget's orientation.
        EXPECT_EQ(c.widget->styleSheet().contains("horizontal"), c.widget != pLabel);
        // Ends the pairing while the widget still exists. The widgets have no parent, so the test
        // deletes them itself after the loop.
        bar.Detach();
    }
    delete pScroll;
    delete pSlider;
    delete pLabel;
}

} // namespace icon_style_sheets_test
