// The threshold dialog as AskThreshold runs it: the proposed level back after Cancel or Preview, the slider's level
// after OK with its percentage shown, and no "Apply to all pages".
#include "Source/ImageEditor/ThresholdDlg.h"
#include "Source/ImageEditor/RotateDlg.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>

namespace threshold_dlg_test {

using namespace nv;
using namespace nvtest;

// The visibility flag starts as true so that the later check for false can pass only if the
// handler really ran and found the check box hidden.
struct Seen {
    bool applyToAllVisible = true;
    QString percent;
};

// Moves the slider (when a level is given), notes what the dialog shows, then presses the button.
std::function<void(QWidget*)> Press(QDialogButtonBox::StandardButton button, int level, Seen& seen) {
    // The button and level are copied, but the record is held by reference, so it has to outlive
    // the returned function.
    return [button, level, &seen](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        // A negative level leaves the slider alone, which lets a test read the percentage the
        // dialog opened with.
        if (level >= 0)
            dialog->findChild<QSlider*>("slider")->setValue(level);
        // isHidden is true for a widget hidden explicitly, whatever the state of its parents. This
        // and the label are read before the click, since the click ends the dialog.
        seen.applyToAllVisible = !dialog->findChild<QCheckBox*>("applyToAllCheckBox")->isHidden();
        seen.percent = dialog->findChild<QLabel*>("percentLabel")->text();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
    };
}

// Each AskThreshold call gets its own handler first. The slider is moved in all three runs, so
// getting 147 back shows that the moved level 30 was dropped. After OK the result is 200, and 200
// of 255 is 78.4%, shown without decimals.
TEST(ThresholdDlgTest, AskThresholdGivesTheChosenLevelOnlyAfterOk) {
    EnsureApplication();
    ModalAnswerer answerer;
    Seen cancel, preview, ok;
    answerer.Handle(Press(QDialogButtonBox::Cancel, 30, cancel));
    EXPECT_EQ(AskThreshold(147), 147);
    EXPECT_FALSE(cancel.applyToAllVisible);
    answerer.Handle(Press(QDialogButtonBox::Apply, 30, preview));
    EXPECT_EQ(AskThreshold(147), 147);
    answerer.Handle(Press(QDialogButtonBox::Ok, 200, ok));
    EXPECT_EQ(AskThreshold(147), 200);
    EXPECT_EQ(ok.percent, QStringLiteral("78%"));
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

// Opened directly, the dialog keeps "Apply to all pages" visible, unlike when AskThreshold runs
// it. The level is set before DoModal, and the -1 keeps the slider there: 128 shows as 50%.
TEST(ThresholdDlgTest, TheDialogShowsTheThresholdAsAShareOfTheRange) {
    EnsureApplication();
    ModalAnswerer answerer;
    Seen shown;
    answerer.Handle(Press(QDialogButtonBox::Cancel, -1, shown));
    CThresholdDlg dialog(nullptr);
    dialog.m_nThreshold = 128;
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(shown.percent, QStringLiteral("50%"));
    EXPECT_TRUE(shown.applyToAllVisible);
}

TEST(ThresholdDlgTest, TheRotateDialogGivesTheAngleAndTheModeAfterOk) {
    EnsureApplication();
    ModalAnswerer answerer;
    QString shownAngle;
    bool expandShown = false;
    answerer.Handle([&](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        // The opening angle and mode are noted before being overwritten, otherwise the defaults of
        // 45 degrees and expand could not be checked.
        shownAngle = dialog->findChild<QLineEdit*>("lineEdit")->text();
        expandShown = dialog->findChild<QRadioButton*>("radioButtonExpand")->isChecked();
        dialog->findChild<QLineEdit*>("lineEdit")->setText(QStringLiteral("12.5"));
        dialog->findChild<QRadioButton*>("radioButtonClip")->setChecked(true);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    CRotateDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), 1);
    // Comparing as a number keeps the check independent of how the field formats 45.
    EXPECT_EQ(shownAngle.toDouble(), 45.0);
    EXPECT_TRUE(expandShown);
    EXPECT_EQ(dialog.m_dAngle, 12.5);
    EXPECT_EQ(dialog.m_nMode, 0);
}

} // namespace threshold_dlg_test
