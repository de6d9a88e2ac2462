// The select-scanner dialog: "Select Scanner" accepts with the check box's state, closing cancels.
#include "Source/ImageEditor/Scanning/SelectScannerDlg.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace select_scanner_dlg_test {

using namespace nv;
using namespace nvtest;

// The handler is registered before DoModal because that call returns once the dialog has been
// answered. What the handler reads goes into locals declared outside it and is compared
// afterwards.
TEST(SelectScannerDlgTest, SelectScannerAcceptsWithTheCheckBoxAndClosingCancels) {
    EnsureApplication();
    struct Case {
        bool tick;
        bool select;
        int result;
        int dontShowAgain;
    };
    // The rows give tick, press, result and flag. Pressing the button gives 1 and carries the tick
    // over as 1 or 0; closing gives 2 even with the box ticked.
    const Case cases[] = {{true, true, 1, 1}, {false, true, 1, 0}, {true, false, 2, 0}};
    for (const Case& c : cases) {
        ModalAnswerer answerer;
        QString title;
        int radios = 0;
        answerer.Handle([&](QWidget* widget) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            radios = static_cast<int>(dialog->findChildren<QRadioButton*>().size());
            dialog->findChild<QCheckBox*>("checkBoxNeverShowAgain")->setChecked(c.tick);
            if (c.select)
                dialog->findChild<QPushButton*>("btnSelectScanner")->click();
            else
                dialog->close();
        });
        CSelectScannerDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(title, "Select Scanner");
        EXPECT_EQ(radios, 2);
        // The flag is compared after an accepted dialog only, so the 0 in the closing row is not
        // checked.
        if (c.result == 1) {
            EXPECT_EQ(dialog.m_bDontShowAgain, c.dontShowAgain);
        }
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    }
}

} // namespace select_scanner_dlg_test
