// The go-to dialog: numbers held within the kind's range, the range label, the kind remembered between runs and
// the status bar's request, 32-bit ranges given to a 16-bit spin control, and a number box wide enough for the
// largest number.
#include "Source/UI/tools/GotoDlg.h"

#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/StatusBarMac.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/StartedApp.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>

namespace goto_dlg_test {

using namespace nv;

// Runs the dialog; inside, `act` works on the shown dialog, then OK (or Cancel) closes it.
int RunGoto(CGotoDlg& dlg, const std::function<void(QWidget*)>& act, bool ok = true) {
    nvtest::ModalAnswerer answerer;
    answerer.Handle([&](QWidget* pDialog) {
        act(pDialog);
        auto* pBox = pDialog->findChild<QDialogButtonBox*>("buttonBox");
        pBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    return dlg.DoModal();
}

void MeasuresOneToForty(CGotoDlg& dlg) {
    dlg.m_anMin = {1, 1, 1};
    dlg.m_anMax = {3, 9, 40};
    dlg.m_anPos = {1, 2, 7};
}

NVQtSpinBox* Spin(QWidget* pDialog) {
    return pDialog->findChild<NVQtSpinBox*>("scrollBar1");
}

TEST(GotoDlgTest, NumbersAreReadByLeadingDigitsAndHeldInTheRange) {
    nvtest::EnsureApplication();
    CGotoDlg::m_enGoTo = 2;
    // Each text is written into the number box, or typed into its spin control as a user types it.
    const struct {
        const char* text;
        bool typed;
        int expected;
    } cases[] = {{"57", false, 40}, {"-3", false, 1},    {"12", false, 12}, {"12abc", false, 12},
                 {"57", true, 40},  {"12abc", true, 12}, {"abc", true, 1},  {"9", true, 9}};
    for (const auto& c : cases) {
        CGotoDlg dlg(nullptr);
        MeasuresOneToForty(dlg);
        QString label;
        bool measureChecked = false;
        const int result = RunGoto(dlg, [&](QWidget* pDialog) {
            label = pDialog->findChild<QLabel*>("label2")->text();
            measureChecked = pDialog->findChild<QRadioButton*>("radioButton3")->isChecked();
            EXPECT_FALSE(pDialog->findChild<QWidget*>("checkBox1")->isVisibleTo(pDialog));
            EXPECT_EQ(Spin(pDialog)->GetRelatedLineEdit()->text(), "7");
            if (c.typed) {
                Spin(pDialog)->selectAll();
                QTest::keyClick(Spin(pDialog), Qt::Key_Delete);
                QTest::keyClicks(Spin(pDialog), c.text);
            } else {
                Spin(pDialog)->GetRelatedLineEdit()->setText(c.text);
            }
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(label, "1 ... 40");
        EXPECT_TRUE(measureChecked);
        EXPECT_EQ(CGotoDlg::m_enGoTo, 2);
        EXPECT_EQ(dlg.m_anPos[2], c.expected) << c.text << (c.typed ? " typed" : " written");
        EXPECT_EQ(dlg.m_bNewView, 0);
    }
}

// The reading rule goes by the leading digits.
TEST(GotoDlgTest, TextCountsByItsLeadingDigits) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"57", 57}, {"-3", -3}, {"abc", 0}, {"12abc", 12}, {"+7x", 7}, {"", 0}, {"99999999999", INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(CGotoDlg::ParseLeadingNumber(c.text), c.expected) << c.text;
}

TEST(GotoDlgTest, TheKindClickedLastIsRememberedEvenAfterCancel) {
    nvtest::EnsureApplication();
    CGotoDlg::m_enGoTo = 2;
    {
        CGotoDlg dlg(nullptr);
        MeasuresOneToForty(dlg);
        QString label;
        RunGoto(
            dlg,
            [&](QWidget* pDialog) {
                // The number typed for measures is kept for measures when the kind switches.
                Spin(pDialog)->GetRelatedLineEdit()->setText("33");
                pDialog->findChild<QRadioButton*>("radioButton2")->click();
                label = pDialog->findChild<QLabel*>("label2")->text();
                EXPECT_EQ(Spin(pDialog)->GetRelatedLineEdit()->text(), "2");
                EXPECT_EQ(Spin(pDialog)->maximum(), 9);
            },
            false);
        EXPECT_EQ(label, "1 ... 9");
        EXPECT_EQ(dlg.m_anPos[2], 33);
        EXPECT_EQ(dlg.m_wndGoTo.m_nKind, 1);
    }
    EXPECT_EQ(CGotoDlg::m_enGoTo, 1);
    CGotoDlg next(nullptr);
    MeasuresOneToForty(next);
    bool pageChecked = false;
    RunGoto(next,
            [&](QWidget* pDialog) { pageChecked = pDialog->findChild<QRadioButton*>("radioButton2")->isChecked(); });
    EXPECT_TRUE(pageChecked);
    CGotoDlg::m_enGoTo = 2;
}

TEST(GotoDlgTest, RangesBeyondSixteenBitsNeverTurnTheSpinLimitsAround) {
    nvtest::EnsureApplication();
    CGotoDlg::m_enGoTo = 2;
    CGotoDlg dlg(nullptr);
    dlg.m_anMin = {1, 1, 40000};
    dlg.m_anMax = {1, 1, 70000};
    dlg.m_anPos = {1, 1, 50000};
    int lower = 0, upper = 0;
    RunGoto(dlg, [&](QWidget* pDialog) {
        lower = Spin(pDialog)->minimum();
        upper = Spin(pDialog)->maximum();
        Spin(pDialog)->GetRelatedLineEdit()->setText("65000");
    });
    EXPECT_LE(lower, upper);
    EXPECT_EQ(upper, 32767);
    EXPECT_GE(dlg.m_anPos[2], 40000);
    EXPECT_LE(dlg.m_anPos[2], 70000);
}

// The width the number box gives its text: its contents less the two pixels a line edit keeps on each side and a
// pixel for the cursor.
int TextRoom(const QLineEdit* edit) {
    return edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right() - 2 * 2 - 1;
}

// The number box shows every digit of the largest number of any kind, whichever kind is shown: a number as long,
// typed into it, shows whole (the text it shows is measured in its font).
TEST(GotoDlgTest, TheNumberBoxShowsEveryDigitOfTheLargestNumber) {
    nvtest::EnsureApplication();
    const struct {
        int kind;
        std::array<int, 3> max;
        const char* typed; // as long as the largest number
    } cases[] = {{1, {1, 167, 40}, "999"},      {1, {1, 167, 12000}, "12000"}, {2, {2, 9, 1200}, "8888"},
                 {0, {12, 30, 99999}, "99999"}, {1, {3, 999, 2}, "999"},       {0, {12, 30, 99}, "99"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CGotoDlg::m_enGoTo = c.kind;
        CGotoDlg dlg(nullptr);
        dlg.m_anMin = {1, 1, 1};
        dlg.m_anMax = c.max;
        dlg.m_anPos = {1, 1, 1};
        int room = 0, needed = 0;
        RunGoto(
            dlg,
            [&](QWidget* pDialog) {
                NVQtSpinBox* spin = Spin(pDialog);
                // The edit the box shows; the related one stays hidden.
                auto* shown = spin->findChild<QLineEdit*>("qt_spinbox_lineedit");
                ASSERT_NE(shown, nullptr);
                spin->selectAll();
                QTest::keyClick(spin, Qt::Key_Delete);
                QTest::keyClicks(spin, c.typed);
                EXPECT_EQ(shown->text(), c.typed);
                room = TextRoom(shown);
                needed = shown->fontMetrics().horizontalAdvance(QString::fromLatin1(c.typed));
            },
            false);
        EXPECT_GE(room, needed) << "room for " << room << " pixels of text";
    }
    CGotoDlg::m_enGoTo = 2;
}

// The status bar's panes ask for a kind through the application's flag word; the request is used once. The
// started application is a Qt application of its own, whose end would leave the rest of the process without one:
// it runs in a child process.
TEST(GotoDlgRequestDeathTest, APaneRequestPreselectsItsKindOnceAndStaysRemembered) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> started;
        ASSERT_TRUE(started.started);
        CNotavia4App* pApp = CNotavia4App::GetInstance();
        ASSERT_NE(pApp, nullptr);
        CGotoDlg::m_enGoTo = 2;
        const unsigned other = pApp->m_nFlags & ~CGotoDlg::kRequestMask;
        pApp->m_nFlags |= 2u << CStatusBarMac::kGoToShift; // the page pane
        {
            CGotoDlg dlg(nullptr);
            EXPECT_EQ(CGotoDlg::m_enGoTo, 1);
            EXPECT_EQ(pApp->m_nFlags, other);
        }
        CGotoDlg::m_enGoTo = 0;
        CGotoDlg next(nullptr);
        EXPECT_EQ(CGotoDlg::m_enGoTo, 0);
    });
}

} // namespace goto_dlg_test
