// The tuning dialog: what it shows for a record, the delayed name, and loading and saving stored tunings.
#include "Source/UI/Dialogs/CustTabDlg.h"

#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TaskFilterScope.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace cust_tab_dlg_test {

using namespace nv;
using nvtest::ModalAnswerer;

// Points the user's data folder at a temporary one, so that stored tunings of the real user
// neither reach the tests nor get overwritten. The tests create it before the dialog. m_env reads
// the path of m_dir while it is initialized, so m_dir has to stay declared first.
class TuningUserFolder {
public:
    TuningUserFolder() { QDir().mkpath(m_dir.path()); }

private:
    QTemporaryDir m_dir;
    nvtest::CScopedEnv m_env{"XDG_DATA_HOME", m_dir.path().toUtf8().constData()};
};

// Strings count from 1 in the widget names, but from 0 in the record's m_anPitch. The lists of
// unused strings exist too, only hidden.
QComboBox* StringList(QWidget* shown, int string) {
    return shown->findChild<QComboBox*>(QStringLiteral("cmbString%1").arg(string));
}

QString Name(QWidget* shown) {
    return shown->findChild<QLabel*>("name")->text();
}

void Press(QWidget* shown, QDialogButtonBox::StandardButton button) {
    shown->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
}

// Counts the strings in use and checks that each label is shown or hidden with its list.
// isVisibleTo asks about the widget's state within the dialog, so the count does not depend on the
// dialog being on the screen.
int VisibleStrings(QWidget* shown) {
    int visible = 0;
    for (int s = 1; s <= 20; ++s) {
        const bool listShown = StringList(shown, s)->isVisibleTo(shown);
        EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("stcString%1").arg(s))->isVisibleTo(shown), listShown);
        visible += listShown;
    }
    return visible;
}

TEST(CustTabDlgTest, TheDefaultRecordShowsTheStandardTuning) {
    nvtest::EnsureApplication();
    TuningUserFolder folder;
    CCustTabDlg dialog;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Custom tabulature");
        const char* expected[] = {"E-6", "B-5", "G-5", "D-5", "A-4", "E-4"};
        for (int s = 1; s <= 6; ++s)
            EXPECT_EQ(StringList(shown, s)->currentText(), expected[s - 1]) << s;
        for (int s = 1; s <= 20; ++s) {
            // The lists run from the highest pitch down, so the item index is 127 minus the pitch,
            // and the octave is the pitch divided by 12. E-6 is pitch 76 (6 * 12 + 4) at index 51,
            // G-10 is 127 at index 0.
            ASSERT_EQ(StringList(shown, s)->count(), 128);
            EXPECT_EQ(StringList(shown, s)->itemText(0), "G-10");
            EXPECT_EQ(StringList(shown, s)->itemText(127), "C-0");
        }
        EXPECT_EQ(VisibleStrings(shown), 6);
        EXPECT_EQ(Name(shown), "Standard 6-string");
        if (nvtest::ScreenshotsWanted()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
            shown->grab().save(nvtest::ScreenshotPath("cust_tab_default"));
        }

        auto* spin = shown->findChild<QSpinBox*>("numStringsUpdown");
        spin->setValue(20);
        EXPECT_EQ(VisibleStrings(shown), 20);
        EXPECT_EQ(Name(shown), "");
        // The spin box holds the count within 1 to 20: 25 becomes 20, and 0 becomes 1.
        spin->setValue(25);
        EXPECT_EQ(spin->value(), 20);
        spin->setValue(0);
        EXPECT_EQ(spin->value(), 1);
        EXPECT_EQ(VisibleStrings(shown), 1);
        Press(shown, QDialogButtonBox::Cancel);
    });
    // Cancel returns 2, where OK returns 1.
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_FALSE(dialog.m_bInitialized);
}

TEST(CustTabDlgTest, AChangedPitchRenamesTheTuningAfterTheLastChange) {
    nvtest::CTaskFilterScope tasks; // window timers reach the dialog as posted tasks
    TuningUserFolder folder;
    CCustTabDlg dialog;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        // The timer runs in the dialog's own loop, so the checks come back to it later.
        StringList(shown, 6)->setCurrentIndex(127 - 50); // D-4
        EXPECT_EQ(Name(shown), "Standard 6-string") << "the name waits for the changes to stop";
        QTimer::singleShot(100, shown, [shown] {
            EXPECT_EQ(Name(shown), "Standard 6-string") << "not before 200 ms";
            // Going to 51 and back is needed, because a combo box reports no change when it is set
            // to the index it already has. The restarted delay ends at about 300 ms, and the
            // change made at 700 ms is named at about 900 ms. The checks at 700 and 1300 ms leave
            // some 400 ms to spare.
            StringList(shown, 6)->setCurrentIndex(127 - 51);
            StringList(shown, 6)->setCurrentIndex(127 - 50); // the timer starts again
        });
        QTimer::singleShot(700, shown, [shown] {
            EXPECT_EQ(Name(shown), "Drop \"D\" 6-string");
            StringList(shown, 6)->setCurrentIndex(127 - 51);
        });
        QTimer::singleShot(1300, shown, [shown] {
            EXPECT_EQ(Name(shown), "");
            Press(shown, QDialogButtonBox::Ok);
        });
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    // Index 5 is string 6, and 51 is the last pitch chosen for it.
    EXPECT_EQ(dialog.m_Data.m_anPitch[5], 51);
    EXPECT_EQ(dialog.m_Data.m_nNumStrings, 6);
}

TEST(CustTabDlgTest, ALoadedTuningOfFewerStringsHidesTheRestButKeepsTheirPitches) {
    nvtest::EnsureApplication();
    TuningUserFolder folder;
    CCustTabDlg dialog;
    dialog.m_Data.m_nNumStrings = 8;
    // Index 7 is string 8, which the six-string tuning loaded below does not cover.
    dialog.m_Data.m_anPitch[7] = 33;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        EXPECT_EQ(VisibleStrings(shown), 8);
        // The load dialog opens from the dialog's own loop, where the answerer can reach it.
        QTimer::singleShot(0, shown, [shown] {
            // The click returns only after the load dialog has ended, so the checks after it see
            // the loaded tuning.
            shown->findChild<QPushButton*>("loadTemplate")->click();
            EXPECT_EQ(VisibleStrings(shown), 6);
            EXPECT_EQ(Name(shown), "DADGAD");
            EXPECT_EQ(StringList(shown, 1)->currentText(), "D-6");
            Press(shown, QDialogButtonBox::Ok);
        });
    });
    // Handlers are used in the order they were given: the first meets the tuning dialog, this one
    // the load dialog opened from it.
    answerer.Handle([&](QWidget* load) {
        load->findChild<QComboBox*>("templateCombo")->setCurrentText("DADGAD");
        Press(load, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_Data.m_nNumStrings, 6);
    // The loaded D-6 of string 1: 6 * 12 + 2 = 74.
    EXPECT_EQ(dialog.m_Data.m_anPitch[0], 74);
    EXPECT_EQ(dialog.m_Data.m_anPitch[7], 33) << "a hidden string keeps its pitch";
}

TEST(CustTabDlgTest, SavingUnderABuiltInNameReplacesItInTheUserFile) {
    nvtest::EnsureApplication();
    TuningUserFolder folder;
    CCustTabDlg dialog;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        // Pitch 75 is one below the standard 76 of string 1, so the saved record can be told from
        // the standard tuning.
        StringList(shown, 1)->setCurrentIndex(127 - 75);
        QTimer::singleShot(0, shown, [shown] {
            shown->findChild<QPushButton*>("saveAsTemplate")->click();
            Press(shown, QDialogButtonBox::Ok);
        });
    });
    answerer.Handle([&](QWidget* save) {
        save->findChild<QComboBox*>("newTemplateName")->setEditText("DADGAD");
        Press(save, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    // A stored line is the name, the number of strings and the pitches from string 1 on. Only the
    // user's own entry is written, not the built-in tunings.
    EXPECT_EQ(nvtest::ReadAll(QString::fromStdString(CCustTabTemplates::UserFilePath())),
              "DADGAD 6 75 71 67 62 57 52\n");
    // A fresh object reads the tunings again, so the checks cover what was stored and not what the
    // dialog still held.
    CCustTabTemplates t;
    t.Load();
    EXPECT_EQ(t.GetMap().size(), 16u);
    ASSERT_NE(t.Find("DADGAD"), nullptr);
    EXPECT_FALSE(t.Find("DADGAD")->m_bBuiltIn);
}

} // namespace cust_tab_dlg_test
