// Controls that follow the theme, painted as the running program paints them in each appearance: the mini
// console's measure box takes the theme's field colours (it was white with black text in the dark theme too), and
// the Go To dialog's radio buttons stand out of the window (in the dark theme their rings were a shade darker than
// the dark window). Both appearances run. With NV_SCREENSHOT_DIR naming a folder, pictures of both go there;
// under Xvfb:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='ThemedControls*'
#include "Source/UI/MainFrm.h"
#include "Source/UI/tools/GotoDlg.h"
#include "Source/UI/tools/MiniConsole.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace themed_controls_test {

using namespace nv;

// The relative luminance of a colour and the contrast of two, as the accessibility guidelines define them.
double Luminance(const QColor& colour) {
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast to the background among the pixels of the rectangle of the image.
double StrongestContrast(const QImage& image, const QRect& rect, const QColor& background) {
    double strongest = 1.0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.rect().contains(x, y))
                strongest = std::max(strongest, Contrast(image.pixelColor(x, y), background));
    return strongest;
}

void Shot(QWidget* widget, const char* name) {
    if (nvtest::ScreenshotsWanted() && widget) {
        EXPECT_TRUE(widget->grab().save(nvtest::AppearanceScreenshotPath(name)));
    }
}

TEST(ThemedControlsDeathTest, TheMeasureBoxAndTheGoToRadioButtonsTakeTheirThemesColours) {
    const struct {
        const char* appearance;
        const char* field;     // the measure box's background, the theme's list colour
        const char* fieldText; // and its text colour
        double ringContrast;   // the least contrast of an unchecked radio button's ring to the window
    } cases[] = {
        // The light theme's rings, which were always clear, stay as they were; the dark theme's take 3 to 1, the
        // guidelines' floor for the parts of a control.
        {"light", "#ffffff", "#3a393a", 2.0},
        {"dark", "#1e1e1e", "#dddddd", 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appearance);
        NV_EXPECT_CHILD_PASSES([&c] {
            qputenv("NV_APPEARANCE", c.appearance);
            nvtest::CStartedApp<> s;
            ASSERT_TRUE(s.started);
            CMainFrame* main = s.Main();
            ASSERT_TRUE(nvtest::ShowMainWindow(main, 200));

            // The measure box of the console in the Input/Output tab, painted: a pixel of its field beside the
            // number, and its text colour.
            CNVMiniConsole* console = main->GetMiniConsole();
            ASSERT_NE(console, nullptr);
            ASSERT_FALSE(console->GetDockedWidgets().empty());
            CNVMiniConsoleWidget* docked = console->GetDockedWidgets().front();
            QSpinBox* box = docked->GetSpinBox();
            ASSERT_NE(box, nullptr);
            const QImage field = box->grab().toImage();
            EXPECT_EQ(field.pixelColor(2, field.height() / 2).name().toStdString(), c.field);
            EXPECT_EQ(box->palette().color(QPalette::Text).name().toStdString(), c.fieldText);
            Shot(docked, "mini_console_measure_box");

            // The Go To dialog's radio buttons: the ring of an unchecked one against the window behind it.
            CGotoDlg dlg(nullptr);
            dlg.m_anMin = {1, 1, 1};
            dlg.m_anMax = {3, 9, 40};
            dlg.m_anPos = {1, 2, 7};
            CGotoDlg::m_enGoTo = 2;
            nvtest::ModalAnswerer answerer;
            double contrast = 0;
            answerer.Handle([&](QWidget* dialog) {
                QTest::qWait(100);
                auto* radio = dialog->findChild<QRadioButton*>("radioButton1");
                ASSERT_NE(radio, nullptr);
                ASSERT_FALSE(radio->isChecked());
                QStyleOptionButton option;
                option.initFrom(radio);
                const QRect ring = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
                const QImage picture = radio->grab().toImage();
                const QColor window = radio->palette().color(QPalette::Window);
                contrast = StrongestContrast(picture, ring, window);
                Shot(dialog, "goto_dialog");
                dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
            });
            dlg.DoModal();
            EXPECT_EQ(answerer.Seen().size(), 1u);
            EXPECT_GE(contrast, c.ringContrast);
        });
    }
}

} // namespace themed_controls_test
