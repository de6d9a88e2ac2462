// The dialogs of the whole-score commands and the recognition workflow, run as a user runs them: Format Score,
// the score header, empty pages, Zivad Erido, the system report, the PDF-to-page-image questions, the recognition
// warning, the presets notice and the task window.
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/UI/Dialogs/AddEmptyPagesDlg.h"
#include "Source/UI/Dialogs/FirstPageDlg.h"
#include "Source/UI/Dialogs/FormatScoreDlg.h"
#include "Source/UI/Dialogs/PdfToTiffDialogs.h"
#include "Source/UI/Dialogs/ScoreDialogs.h"
#include "Source/UI/Dialogs/SelectPresetsDlg.h"
#include "Source/UI/Dialogs/SummaryAfterRecogDlg.h"
#include "Source/UI/Dialogs/TaskDlg.h"
#include "Source/UI/Dialogs/UnifyScoreDlg.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <vector>

namespace workflow_dialogs_test {

using namespace nv;
using nvtest::ModalAnswerer;

// The dialog must hold a QDialogButtonBox with the object name "buttonBox" that has the asked
// button, because both pointers are used without a check. click() is synchronous: the slots it
// triggers, including a nested message box, have run by the time Press returns.
void Press(QWidget* shown, QDialogButtonBox::StandardButton button) {
    shown->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
}

// findChild searches the whole widget tree and matches both type and object name, so asking for
// QWidget finds a control of whatever kind by its name alone. The check is an EXPECT because a
// gtest ASSERT cannot be used in a function that returns a value. A missing child is reported by
// name and handed back as null.
template <class T> T* Child(QWidget* shown, const char* name) {
    T* child = shown->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// ---- Format Score

TEST(WorkflowDialogsTest, FormatScoreEnablesEachFieldOnlyWithItsBox) {
    // Qt widgets need an application object, so this comes before the first dialog is built in
    // each test.
    nvtest::EnsureApplication();
    // Each row pairs a check box with controls that follow it. The rows are later told apart by
    // address, so both loops below have to walk this same array by reference.
    const struct {
        const char* box;
        std::vector<const char*> controls;
    } options[] = {
        {"checkBoxScaleScore", {"spinBoxScale", "btnFingOptimal", "labelPercent"}},
        {"checkBoxNumOfMeasures", {"spinBoxMeasures"}},
        {"checkBoxSetupIndents", {"lineEditIndent", "labelIndent", "labelUnitIndent"}},
        {"checkBoxSetupSpacing",
         {"lineEditOverStaff", "lineEditBelowStaff", "lineEditBetweenSystems", "labelOverStaff",
          "labelUnitBetweenSystems"}},
    };
    // A new dialog for each row starts with its boxes off again, so a click made for one option
    // cannot affect the next.
    for (const auto& option : options) {
        CFormatScoreDlg dialog;
        ModalAnswerer answerer;
        // The handler is queued before DoModal because DoModal does not return until the dialog
        // has ended. The checks therefore run inside the modal loop, and the handler itself has to
        // press a button that ends it.
        answerer.Handle([&](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle(), "Format Score");
            // isHidden asks whether the button itself was hidden. A test for not being visible
            // would also pass if just a parent were not on screen.
            EXPECT_TRUE(Child<QPushButton>(shown, "btnOpenPageSetup")->isHidden());
            for (const auto& other : options)
                for (const char* name : other.controls)
                    EXPECT_FALSE(Child<QWidget>(shown, name)->isEnabled()) << name << " with every box off";
            Child<QCheckBox>(shown, option.box)->click();
            // The address comparison is true for the row whose box was clicked. With
            // checkBoxNumOfMeasures clicked, spinBoxMeasures must be enabled and the other eleven
            // controls in the table must still be disabled.
            for (const auto& other : options)
                for (const char* name : other.controls)
                    EXPECT_EQ(Child<QWidget>(shown, name)->isEnabled(), &other == &option)
                        << option.box << ": " << name;
            Child<QCheckBox>(shown, option.box)->click();
            for (const char* name : option.controls)
                EXPECT_FALSE(Child<QWidget>(shown, name)->isEnabled()) << name << " after unchecking";
            Press(shown, QDialogButtonBox::Cancel);
        });
        // DoModal gives 2 for Cancel and 1 for OK, the values of IDCANCEL and IDOK in MFC. The
        // other tests here rely on the same two numbers.
        EXPECT_EQ(dialog.DoModal(), 2);
    }
}

TEST(WorkflowDialogsTest, FindOptimalTakesTheCallersScaleAndIsOffWithoutOne) {
    nvtest::EnsureApplication();
    for (bool known : {true, false}) {
        CFormatScoreDlg dialog;
        dialog.m_nOptimalScale = 99;
        dialog.m_bHasOptimalScale = known;
        // The find button also depends on the scale box, so the scale is switched on beforehand.
        // Otherwise the button would be disabled in both rounds and the round without an optimal
        // scale would prove nothing.
        dialog.m_bScale = 1;
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            auto* find = Child<QPushButton>(shown, "btnFingOptimal");
            EXPECT_EQ(find->isEnabled(), known);
            // The field still reads 100 although 99 may be known: the optimal scale is taken over
            // when the button is pressed and not when the dialog opens.
            EXPECT_EQ(Child<NVQtSpinBox>(shown, "spinBoxScale")->GetRelatedLineEdit()->text(), "100");
            // Qt ignores click() on a disabled button. The same line therefore changes the scale
            // to 99 in the first round and leaves it at 100 in the second.
            find->click();
            Press(shown, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.m_nScale, known ? 99 : 100);
    }
}

TEST(WorkflowDialogsTest, FormatScoreShowsLengthsInTheUnitWithThreeDecimalsAndFitToPageEndsWithTen) {
    nvtest::EnsureApplication();
    CFormatScoreDlg dialog;
    dialog.m_strUnit = "cm";
    dialog.m_dBetweenSystems = 1.234;
    dialog.m_dIndent = 0.5;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        for (const char* unit :
             {"labelUnitIndent", "labelUnitOverStaff", "labelUnitBelowStaff", "labelUnitBetweenSystems"})
            EXPECT_EQ(Child<QLabel>(shown, unit)->text(), "cm") << unit;
        // The three fields cover a value that already has three decimals, one that is padded from
        // 0.5 to 0.500, and one left at its construction value, which reads 0.000.
        EXPECT_EQ(Child<QLineEdit>(shown, "lineEditBetweenSystems")->text(), "1.234");
        EXPECT_EQ(Child<QLineEdit>(shown, "lineEditIndent")->text(), "0.500");
        EXPECT_EQ(Child<QLineEdit>(shown, "lineEditOverStaff")->text(), "0.000");
        Child<QPushButton>(shown, "btnFitToPage")->click();
    });
    // Fit to page closes the dialog with a result of its own, so the caller can tell it from a
    // plain OK or Cancel.
    EXPECT_EQ(dialog.DoModal(), CFormatScoreDlg::kEndFitToPage);
}

TEST(WorkflowDialogsTest, ALengthBeyondTheLayoutRangeIsRefusedAndTheDialogStaysOpen) {
    nvtest::EnsureApplication();
    CFormatScoreDlg dialog;
    dialog.m_bSpacing = 1;
    ModalAnswerer answerer;
    bool stayed = false;
    answerer.Handle([&](QWidget* shown) {
        Child<QLineEdit>(shown, "lineEditBelowStaff")->setText("99999999");
        // Pressed from the dialog's own loop, so that the answerer is free to answer the refusal.
        QTimer::singleShot(0, shown, [&stayed, shown] {
            // This press opens the refusal, whose own loop runs inside the click. Control comes
            // back here after the answerer has closed the message box, so the next line sees
            // whether the dialog survived the refusal. The field is then given a length in range
            // and the second press ends the dialog.
            Press(shown, QDialogButtonBox::Ok);
            stayed = shown->isVisible();
            Child<QLineEdit>(shown, "lineEditBelowStaff")->setText("0.25");
            Press(shown, QDialogButtonBox::Ok);
        });
    });
    // Answers are used in the order they were queued: the handler above takes the dialog, and this
    // one takes the message box that the first OK brings up.
    answerer.Answer(QMessageBox::Ok);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_TRUE(stayed);
    // Two windows are expected, the dialog and one refusal. A third would mean that 0.25 was
    // refused as well. This is an ASSERT because the next check reads the second entry.
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_TRUE(answerer.Seen()[1].isMessageBox);
    EXPECT_DOUBLE_EQ(dialog.m_dBelowStaff, 0.25);
}

TEST(WorkflowDialogsTest, TheUnshownFormatScoreFitsOnlyTheScale) {
    nvtest::EnsureApplication();
    CFormatScoreValues values;
    values.m_nOptimalScale = 87;
    values.m_nMeasures = 3;
    values.m_dIndent = 1.25;
    ModalAnswerer answerer; // nothing may be shown
    // With true as the first argument no dialog appears, yet the result is 1, as if the user had
    // pressed OK.
    EXPECT_EQ(CScoreDialogs::Instance().RunFormatScoreDialog(true, values), 1);
    // The scale option is switched on and the optimal 87 becomes the scale. The sum below checks
    // in one step that the four other options are off, while the measures and the indent keep the
    // caller's 3 and 1.25 even though they are not in use.
    EXPECT_EQ(values.m_bScale, 1);
    EXPECT_EQ(values.m_nScale, 87);
    EXPECT_EQ(values.m_bMeasures + values.m_bIndents + values.m_bSpacing + values.m_bPunctuation, 0);
    EXPECT_EQ(values.m_nMeasures, 3);
    EXPECT_DOUBLE_EQ(values.m_dIndent, 1.25);
    EXPECT_TRUE(answerer.Seen().empty());
}

// ---- Score header

TEST(WorkflowDialogsTest, TheFirstTypedCharacterChecksItsBoxAndNothingUnchecksIt) {
    nvtest::EnsureApplication();
    CFirstPageDlg dialog;
    dialog.m_strTitle = "Sonata";
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Header");
        auto* composer = Child<QLineEdit>(shown, "lineEditComposer");
        auto* composerBox = Child<QCheckBox>(shown, "checkBoxComposer");
        EXPECT_FALSE(Child<QCheckBox>(shown, "checkBoxTitle")->isChecked()) << "filling in checks nothing";
        EXPECT_TRUE(Child<QCheckBox>(shown, "checkBoxPartName")->isChecked());
        // insert() makes one change at the cursor, as a keystroke does. The text grows from no
        // character to one, and that is what checks the box. The second letter and the clearing
        // that follow must leave the box as it is.
        composer->insert("J");
        EXPECT_TRUE(composerBox->isChecked());
        composer->insert("S");
        composer->clear();
        EXPECT_TRUE(composerBox->isChecked()) << "deleting leaves it";
        // Pasting several characters at once into an empty field checks nothing.
        auto* partName = Child<QLineEdit>(shown, "lineEditPartName");
        // The part name box starts checked, so it has to be cleared first, or the insertion below
        // could not show whether it checks the box. "Violin" takes the field from zero to six
        // characters in one change, which does not count as a first typed character.
        Child<QCheckBox>(shown, "checkBoxPartName")->setChecked(false);
        partName->insert("Violin");
        EXPECT_FALSE(Child<QCheckBox>(shown, "checkBoxPartName")->isChecked());
        Press(shown, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_bComposer, 1);
    EXPECT_EQ(dialog.m_bPartName, 0);
    // The text comes back although its box is off, so the caller has to look at the flag and not
    // at whether the string is empty.
    EXPECT_EQ(dialog.m_strPartName, CString("Violin"));
}

TEST(WorkflowDialogsTest, SetFontKeepsFontAndColourOnCancelAndTakesTheFontOnOk) {
    nvtest::EnsureApplication();
    for (bool ok : {false, true}) {
        CFirstPageDlg dialog;
        dialog.m_lfTitle.lfHeight = -24;
        std::strcpy(dialog.m_lfTitle.lfFaceName, "Liberation Serif");
        // The three bytes of the colour differ, so a lost value and a swapped channel would both
        // show up in the comparison below.
        dialog.m_crTitle = 0x123456;
        ModalAnswerer answerer;
        answerer.Handle([](QWidget* shown) {
            // Clicked from the dialog's own loop, so that the answerer is free to answer the font chooser.
            QTimer::singleShot(0, shown, [shown] {
                // The font chooser runs its own loop inside this click. The header dialog is still
                // open when it returns, and the OK on the next line then stores the outcome in the
                // members.
                Child<QPushButton>(shown, "btnTitleFont")->click();
                Press(shown, QDialogButtonBox::Ok);
            });
        });
        answerer.Handle([ok](QWidget* fonts) {
            auto* chooser = qobject_cast<QFontDialog*>(fonts);
            ASSERT_NE(chooser, nullptr);
            if (!ok) {
                chooser->reject();
                return;
            }
            chooser->setCurrentFont(QFont("DejaVu Sans", 20));
            chooser->accept();
        });
        // The header dialog ends with OK in both rounds. What varies is how the font chooser was
        // closed, so an unchanged font in the first round comes from cancelling the chooser and
        // not the dialog.
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.m_crTitle, 0x123456u) << "the font chooser has no colour of its own";
        if (ok) {
            EXPECT_STREQ(dialog.m_lfTitle.lfFaceName, "DejaVu Sans");
        } else {
            EXPECT_EQ(dialog.m_lfTitle.lfHeight, -24);
            EXPECT_STREQ(dialog.m_lfTitle.lfFaceName, "Liberation Serif");
        }
    }
}

// ---- Empty pages

TEST(WorkflowDialogsTest, EmptyPagesOpenWithTheCallersNumbersAndTakeANumberBeyondTheArrows) {
    nvtest::EnsureApplication();
    CAddEmptyPagesDlg dialog;
    EXPECT_EQ(dialog.m_nSystems, 3);
    dialog.m_nSystems = 8;
    dialog.m_nMeasures = 4;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Add empty pages");
        auto* systems = Child<NVQtSpinBox>(shown, "spinBoxNSystems");
        auto* measures = Child<NVQtSpinBox>(shown, "spinBoxNMeasures");
        EXPECT_EQ(systems->GetRelatedLineEdit()->text(), "8");
        EXPECT_EQ(measures->GetRelatedLineEdit()->text(), "4");
        // The arrows stop at 100 and 10.
        systems->GetRelatedLineEdit()->setText("99");
        // The step starts from the typed 99 and not from the caller's 8: 99 + 5 = 104 is cut to
        // 100, whereas 8 + 5 would give 13. The measures go from 4 + 20 = 24 down to 10.
        systems->stepBy(5);
        EXPECT_EQ(systems->value(), 100);
        measures->stepBy(20);
        EXPECT_EQ(measures->value(), 10);
        // A typed number is not held to the range of the arrows. 150 lies above the systems' limit
        // of 100, and both it and the 0 measures must reach the members unchanged.
        systems->GetRelatedLineEdit()->setText("150");
        measures->GetRelatedLineEdit()->setText("0");
        Press(shown, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nSystems, 150);
    EXPECT_EQ(dialog.m_nMeasures, 0);
}

// ---- Zivad Erido

TEST(WorkflowDialogsTest, TheKeyRadiosFollowUnifyKeySignaturesAndOpenOnTheCallersBasis) {
    nvtest::EnsureApplication();
    // Basis 0 stands for the topmost staff line and 1 for the first measure, and both are tried so
    // that a fixed default cannot pass.
    for (int basis : {0, 1}) {
        CUnifyScoreDlg dialog;
        dialog.m_nKeysBase = basis;
        ModalAnswerer answerer;
        answerer.Handle([basis](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle(), "Zivad Erido");
            auto* top = Child<QRadioButton>(shown, "topMostStaffLineRadioButton");
            auto* first = Child<QRadioButton>(shown, "firstMeasureRadioButton");
            EXPECT_EQ(top->isChecked(), basis == 0);
            EXPECT_EQ(first->isChecked(), basis == 1);
            EXPECT_FALSE(Child<QWidget>(shown, "parseForChangesCheckBox")->isEnabled());
            EXPECT_FALSE(Child<QWidget>(shown, "firstSystemRadioButton")->isEnabled());
            // This box opens checked, so the first click turns it off and disables the two radios.
            // The second click brings them back, and the basis checked after DoModal shows that
            // the selection survived the round trip.
            Child<QCheckBox>(shown, "unifyKeySignaturesCheckBox")->click();
            EXPECT_FALSE(top->isEnabled());
            EXPECT_FALSE(first->isEnabled());
            Child<QCheckBox>(shown, "unifyKeySignaturesCheckBox")->click();
            EXPECT_TRUE(top->isEnabled());
            EXPECT_TRUE(first->isEnabled());
            // This box opens unchecked and has to be clicked before the radio it governs, since a
            // disabled radio ignores the click.
            Child<QCheckBox>(shown, "unifySystemCheckBox")->click();
            EXPECT_TRUE(Child<QWidget>(shown, "firstSystemRadioButton")->isEnabled());
            Child<QRadioButton>(shown, "firstSystemRadioButton")->click();
            Press(shown, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        // Choosing the first system must not disturb the key basis: the two pairs of radios are
        // independent groups, although they share one dialog.
        EXPECT_EQ(dialog.m_nKeysBase, basis);
        EXPECT_EQ(dialog.m_bUnifySpacing, 1);
        EXPECT_EQ(dialog.m_nSpacingBase, 1);
    }
}

TEST(WorkflowDialogsTest, TheDoNotLaunchBoxShowsThePreferenceAndItsClickSurvivesCancel) {
    nvtest::EnsureApplication();
    for (int preference : {0, 1}) {
        CUnifyScoreDlg dialog;
        dialog.m_bDontLaunch = preference;
        ModalAnswerer answerer;
        answerer.Handle([preference](QWidget* shown) {
            auto* box = Child<QCheckBox>(shown, "doNotLaunchCheckBox");
            EXPECT_EQ(box->isChecked(), preference == 1);
            // The click flips the preference, 0 to 1 or 1 to 0, and the member must hold the new
            // value even though the dialog then ends with Cancel. The other choices in a dialog
            // are normally kept on OK alone.
            box->click();
            Press(shown, QDialogButtonBox::Cancel);
        });
        EXPECT_EQ(dialog.DoModal(), 2);
        EXPECT_EQ(dialog.m_bDontLaunch, 1 - preference);
    }
}

// ---- System report

TEST(WorkflowDialogsTest, TheSystemReportNamesTheLargestAndSmallestSystems) {
    nvtest::EnsureApplication();
    // A count of one gives the singular and names the page, and a higher count gives the plural
    // without a page. The two rows cross these forms, so the largest and the smallest line are
    // both seen in both.
    const struct {
        unsigned largestCount;
        unsigned smallestCount;
        const char* largest;
        const char* smallest;
    } cases[] = {
        {1, 3, "Largest System Found = 5 part(s) found in 1 system on Page 2",
         "Smallest System Found = 2 part(s) found in 3 systems"},
        {4, 1, "Largest System Found = 5 part(s) found in 4 systems",
         "Smallest System Found = 2 part(s) found in 1 system on Page 7"},
    };
    for (const auto& c : cases) {
        CSummaryAfterRecogDlg dialog;
        dialog.m_nSystems = 12;
        dialog.m_nPages = 3;
        dialog.m_nLargestParts = 5;
        dialog.m_nLargestCount = c.largestCount;
        dialog.m_nLargestPage = 2;
        dialog.m_nSmallestParts = 2;
        dialog.m_nSmallestCount = c.smallestCount;
        dialog.m_nSmallestPage = 7;
        ModalAnswerer answerer;
        answerer.Handle([](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle(), "System Report");
            EXPECT_FALSE(Child<QPushButton>(shown, "btnSystem")->isEnabled());
            EXPECT_TRUE(Child<QLabel>(shown, "infoLabel")->text().startsWith("Light leaking into the margins"));
            // The image button ends the dialog too, with its own result, which lets the caller go
            // on to the image editor.
            Child<QPushButton>(shown, "btnImage")->click();
        });
        EXPECT_EQ(dialog.DoModal(), CSummaryAfterRecogDlg::kEndImageEditor);
        // Each line's carriage return and line feed both become line breaks, as in every formatted text.
        const QString expected = QString("Number of Systems Found = 12 system(s) found on 3 pages\n\n%1\n\n%2\n\n")
                                     .arg(c.largest, c.smallest);
        EXPECT_EQ(std::string(static_cast<const char*>(dialog.m_strSummary)), expected.toStdString());
    }
    // Left at their construction values, the smallest line shows the sentinel in no system; OK ends with 1.
    CSummaryAfterRecogDlg dialog;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        Child<QCheckBox>(shown, "checkBox")->click();
        Child<QPushButton>(shown, "btnOpen")->click();
    });
    // 2147483647 is the largest 32-bit signed integer, so a real part count compares as smaller
    // than the starting value. The count of 0 takes the plural form and names no page.
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_bDontShow, 1);
    EXPECT_TRUE(QString::fromUtf8(static_cast<const char*>(dialog.m_strSummary))
                    .endsWith("Smallest System Found = 2147483647 part(s) found in 0 systems\n\n"))
        << static_cast<const char*>(dialog.m_strSummary);
}

// ---- PDF conversion, recognition warning, presets notice

TEST(WorkflowDialogsTest, TheFileExistsQuestionOpensOnConvertingAgainAndCancelKeepsTheChoice) {
    nvtest::EnsureApplication();
    // Choice 0 is radio1, converting again, and choice 1 is radio2. The two Cancel rows first
    // click the other radio, so they show that the new selection is dropped and the earlier choice
    // kept, in both directions.
    const struct {
        int before;
        const char* click; // null: untouched
        QDialogButtonBox::StandardButton button;
        int result;
        int after;
    } cases[] = {
        {0, nullptr, QDialogButtonBox::Ok, 1, 0},
        {0, "radio2", QDialogButtonBox::Ok, 1, 1},
        {0, "radio2", QDialogButtonBox::Cancel, 2, 0},
        {1, "radio1", QDialogButtonBox::Cancel, 2, 1},
    };
    for (const auto& c : cases) {
        CPdfToTiffFileExistDlg dialog;
        dialog.m_nChoice = c.before;
        dialog.m_strTiffPath = "/tmp/scan/Fandango.tif";
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle(), "PDF to Tiff conversion");
            EXPECT_EQ(Child<QLineEdit>(shown, "edit1")->text(), "/tmp/scan/Fandango.tif");
            auto* again = Child<QRadioButton>(shown, "radio1");
            EXPECT_EQ(again->text(), "Delete this file and convert PDF again.");
            EXPECT_EQ(again->isChecked(), c.before == 0);
            if (c.click)
                Child<QRadioButton>(shown, c.click)->click();
            Press(shown, c.button);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.m_nChoice, c.after) << c.before << (c.click ? c.click : "") << c.result;
    }
}

TEST(WorkflowDialogsTest, TheStatusWindowAndTheWarningShowTheCallersTexts) {
    nvtest::EnsureApplication();
    CPDFtoTIFFDlg status;
    // The paths are set before Create, because the window takes its texts from the members when it
    // is made.
    status.m_strPdfPath = "/tmp/in.pdf";
    status.m_strTiffPath = "/tmp/in.tif";
    // This window is modeless: Create returns at once, so it is examined directly without an
    // answerer and has to be destroyed by hand below.
    ASSERT_TRUE(status.Create(CPDFtoTIFFDlg::kTemplateId));
    QWidget* window = status.GetQtDialog();
    EXPECT_EQ(window->windowTitle(), "PDF to Tiff conversion");
    EXPECT_EQ(Child<QLineEdit>(window, "edit1")->text(), "/tmp/in.pdf");
    EXPECT_EQ(Child<QLineEdit>(window, "edit4")->text(), "/tmp/in.tif");
    EXPECT_TRUE(Child<QLineEdit>(window, "edit1")->isReadOnly());
    EXPECT_TRUE(window->findChildren<QPushButton*>().isEmpty()) << "the status window has no buttons";
    status.DestroyWindow();

    CRecognitionWarningDlg warning;
    warning.m_strMessage = "The page is skewed.";
    warning.m_strOK = "Recognize anyway";
    warning.m_strCancel = "Stop";
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        EXPECT_EQ(Child<QLabel>(shown, "labelMessage")->text(), "The page is skewed.");
        auto* box = Child<QDialogButtonBox>(shown, "buttonBox");
        EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), "Recognize anyway");
        EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), "Stop");
        box->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(warning.DoModal(), 2);
}

TEST(WorkflowDialogsTest, ThePresetsNoticeStartsUncheckedAndKeepsAClickThroughCancel) {
    nvtest::EnsureApplication();
    // Both ways of closing are tried because the flag must be 1 after either of them.
    for (auto button : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        CSelectPresetsDlg dialog;
        ModalAnswerer answerer;
        answerer.Handle([button](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle(), "Selecting Instrument Presets in the Aria Player");
            // The four trailing spaces belong to the text, so trimming it would break this check.
            EXPECT_TRUE(Child<QLabel>(shown, "static2")->text().endsWith("Playback menu.    "));
            auto* box = Child<QCheckBox>(shown, "check2");
            EXPECT_FALSE(box->isChecked());
            box->click();
            Press(shown, button);
        });
        EXPECT_EQ(dialog.DoModal(), button == QDialogButtonBox::Ok ? 1 : 2);
        EXPECT_EQ(dialog.m_bDontShowAgain, 1);
    }
}

// ---- Task window

void Hover(QWidget* widget, QEvent::Type type) {
    QHoverEvent event(type, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
    QCoreApplication::sendEvent(widget, &event);
}

TEST(WorkflowDialogsTest, TheTaskWindowDescribesAButtonWhilePointedAtAndClosesOnATask) {
    nvtest::EnsureApplication();
    EXPECT_FALSE(CTaskDlg::CloseTaskDlg()) << "no task window shown";
    EXPECT_EQ(CTaskDlg::CurrentDisplayedTaskDlg, nullptr);
    CTaskDlg dialog;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        EXPECT_EQ(CTaskDlg::CurrentDisplayedTaskDlg, &dialog);
        EXPECT_EQ(shown->windowTitle(), "Notavia Task Window");
        EXPECT_TRUE(shown->windowFlags() & Qt::FramelessWindowHint);
        auto* info = Child<QLabel>(shown, "labelInfo");
        // The resting text is remembered so that the check after the pointer leaves compares with
        // what was really shown, and not just with its opening words.
        const QString resting = info->text();
        EXPECT_TRUE(resting.startsWith("Open at any time with "));
        EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(dialog.m_strInfo)), resting);
        auto* browse = Child<QToolButton>(shown, "btnBrowseFiles");
        Hover(browse, QEvent::HoverEnter);
        EXPECT_EQ(info->text(), "Open Notavia File");
        Hover(browse, QEvent::HoverLeave);
        EXPECT_EQ(info->text(), resting);
        Hover(Child<QToolButton>(shown, "btnScanMusic"), QEvent::HoverEnter);
        EXPECT_EQ(info->text(), "Scan Score");
        EXPECT_FALSE(Child<QToolButton>(shown, "btnNewScore")->isEnabled());
        EXPECT_FALSE(Child<QToolButton>(shown, "btnImageEditor")->isEnabled());
        Child<QToolButton>(shown, "btnViewMidi")->click();
    });
    // Starting a task ends the window with 0, which is neither the 1 of OK nor the 2 of Cancel.
    EXPECT_EQ(dialog.DoModal(), 0);
    // The static pointer refers to a dialog on the stack, so it has to be cleared when the window
    // closes or it would outlive the object.
    EXPECT_EQ(CTaskDlg::CurrentDisplayedTaskDlg, nullptr);
}

TEST(WorkflowDialogsTest, CloseTaskDlgClosesTheShownWindowOnce) {
    nvtest::EnsureApplication();
    CTaskDlg dialog;
    ModalAnswerer answerer;
    // Both flags start at the opposite of what is expected, so the test also fails if the handler
    // does not run.
    bool closed = false;
    bool again = true;
    answerer.Handle([&](QWidget*) {
        closed = CTaskDlg::CloseTaskDlg();
        // The second call comes while DoModal has not yet returned. It must already answer false,
        // so the first call has to mark the window as closed itself and cannot leave that to the
        // end of the modal loop.
        again = CTaskDlg::CloseTaskDlg();
    });
    dialog.DoModal();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(again);
    EXPECT_EQ(CTaskDlg::CurrentDisplayedTaskDlg, nullptr);
}

} // namespace workflow_dialogs_test
