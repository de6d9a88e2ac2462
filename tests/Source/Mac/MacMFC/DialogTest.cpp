// Dialogs built from a small form: modal results, Escape, data exchange and its prompts.
#include "Source/Mac/MacMFC/CDialog.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace nv {
namespace {

// The ids link the form's widgets to the exchange calls in DoDataExchange, so both sides must use
// the same ones.
constexpr int kIdValue = 100;
constexpr int kIdCheck = 101;
constexpr int kIdText = 102;

// A form as uic would write it: an edit, a check box, a second edit and an OK/Cancel button box.
struct TestForm {
    QLineEdit* value = nullptr;
    QCheckBox* check = nullptr;
    QLineEdit* text = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    // The value edit is created before the text edit. The tests fetch an edit with a bare
    // findChild and rely on getting the value edit.
    void setupUi(QDialog* dialog) {
        auto* layout = new QVBoxLayout(dialog);
        value = new QLineEdit(dialog);
        check = new QCheckBox(QStringLiteral("Check"), dialog);
        text = new QLineEdit(dialog);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        layout->addWidget(value);
        layout->addWidget(check);
        layout->addWidget(text);
        layout->addWidget(buttonBox);
    }
};

// What the dialog exchanges; the kind of the value field is chosen by the test.
enum class ValueKind { Int, Byte, Double };

class CTestDialog : public CDialog {
public:
    // Stores a function that builds the window later, when the dialog is created. It captures
    // this, so it must not run once the dialog object is gone, and it makes a new form on each
    // run, which lets one object be shown repeatedly.
    explicit CTestDialog(ValueKind kind = ValueKind::Int) : CDialog(1000u), m_kind(kind) {
        DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
            auto* pUI = new NVQtDialogUIImpl<TestForm>;
            auto* pDialog = new NVQtDialog(pUI, nullptr, this);
            // The form's pointers are null until setupUi has run, so the ids can be given only
            // after the NVQtDialog has been constructed.
            CWnd::SetControlID(pUI->value, kIdValue, 0);
            CWnd::SetControlID(pUI->check, kIdCheck, 0);
            CWnd::SetControlID(pUI->text, kIdText, 0);
            return pDialog;
        });
    }

    // Runs both ways: it fills the widgets when the dialog opens and reads them back on OK, with
    // the direction held by pDX. A check follows the transfer of its own value, so that on saving
    // it judges what was just read.
    void DoDataExchange(CDataExchange* pDX) override {
        switch (m_kind) {
        case ValueKind::Int:
            DDX_Text(pDX, kIdValue, m_nValue);
            DDV_MinMaxInt(pDX, m_nValue, m_nMin, m_nMax);
            break;
        case ValueKind::Byte:
            // Bytes and reals have no range check here, so a refusal can come only from the
            // transfer itself.
            DDX_Text(pDX, kIdValue, m_byValue);
            break;
        case ValueKind::Double:
            DDX_Text(pDX, kIdValue, m_dValue);
            break;
        }
        DDX_Check(pDX, kIdCheck, m_nCheck);
        DDX_Text(pDX, kIdText, m_strText);
        DDV_MaxChars(pDX, m_strText, m_nMaxChars);
    }

    ValueKind m_kind;
    int m_nValue = 0;
    // The default limits are wide, so a test that is not about ranges does not run into them.
    int m_nMin = -1000000;
    int m_nMax = 1000000;
    BYTE m_byValue = 0;
    double m_dValue = 0;
    int m_nCheck = 0;
    CString m_strText;
    int m_nMaxChars = 100;
};

// Returns null when the dialog has no button box or the box lacks that button.
QPushButton* Button(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

// Runs the steps on the dialog once its modal loop runs, outside the answerer's own poll so that message boxes
// the steps open are answered too. The dialog is cancelled afterwards if the steps left it open.
std::function<void(QWidget*)> Later(std::function<void(QWidget*)> steps, bool* pLeftOpen = nullptr) {
    // The steps are copied into the closure, but pLeftOpen is a bare pointer and must stay valid
    // until the dialog closes. With the dialog as context, the timer call is dropped if the dialog
    // is destroyed first.
    return [steps, pLeftOpen](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [steps, dialog, pLeftOpen] {
            steps(dialog);
            // A message box opened by the steps blocks them until it is answered, so this sees the
            // state after the prompt. It must be noted before the cancel below, which hides the
            // dialog.
            if (pLeftOpen)
                *pLeftOpen = dialog->isVisible();
            if (dialog->isVisible())
                Button(dialog, QDialogButtonBox::Cancel)->click();
        });
    };
}

class DialogTest : public testing::Test {
protected:
    // Qt widgets need an application object, so it must exist before a test builds one.
    void SetUp() override { nvtest::EnsureApplication(); }
};

TEST_F(DialogTest, OkSavesAndReturnsOneCancelAndEscapeReturnTwo) {
    CTestDialog dialog;
    dialog.m_nValue = 5;
    nvtest::ModalAnswerer answerer;
    QString loaded;
    answerer.Handle(Later([&](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        loaded = edit->text();
        edit->setText("-42");
        Button(w, QDialogButtonBox::Ok)->click();
    }));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(loaded, "5");
    EXPECT_EQ(dialog.m_nValue, -42);
    // The window lasts only as long as the modal run; the dialog object and its values remain.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);

    answerer.Handle(Later([](QWidget* w) {
        w->findChild<QLineEdit*>()->setText("7");
        Button(w, QDialogButtonBox::Cancel)->click();
    }));
    // The same object runs again with a fresh window. Cancel skips the save, so the typed 7 is
    // dropped and -42 from the first run stays.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nValue, -42);

    // Starts as true, so a false afterwards proves that Escape itself closed the dialog and not
    // the cancel in Later.
    bool leftOpen = true;
    answerer.Handle(Later([](QWidget* w) { QTest::keyClick(w->findChild<QLineEdit*>(), Qt::Key_Escape); }, &leftOpen));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

// The dialog's own entries are dispatched through its message map: the framework's base comes after QObject in the
// dialog, so the handler runs on the adjusted object.
TEST_F(DialogTest, TheOkCommandReachesOnOkThroughTheMessageMap) {
    CTestDialog dialog;
    dialog.m_nValue = 5;
    nvtest::ModalAnswerer answerer;
    bool handled = false;
    // No button is clicked: the command is sent straight to the dialog, so the IDOK result can
    // only come from its handler.
    answerer.Handle(Later([&](QWidget*) { handled = dialog.OnCmdMsg(IDOK, CN_COMMAND, nullptr, nullptr); }));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(handled);
    EXPECT_EQ(dialog.m_nValue, 5);
}

TEST_F(DialogTest, IntegerThatIsNotOneKeepsTheDialogOpen) {
    CTestDialog dialog;
    nvtest::ModalAnswerer answerer;
    bool leftOpen = false;
    bool focused = false;
    answerer.Handle(Later(
        [&](QWidget* w) {
            w->findChild<QLineEdit*>()->setText("12a");
            Button(w, QDialogButtonBox::Ok)->click();
            // Focus should return to the refused edit, the first one. No focus at all is accepted
            // too, since a window that is not active may have none.
            focused = w->findChildren<QLineEdit*>().at(0)->hasFocus() || QApplication::focusWidget() == nullptr;
        },
        &leftOpen));
    answerer.Answer(QMessageBox::Ok);
    // The refused OK leaves the dialog open, so the result comes from the cancel in Later.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(leftOpen);
    EXPECT_TRUE(focused);
    // The answerer lists the windows in the order they appeared: the dialog is entry 0 and the
    // prompt entry 1.
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[1].text, "Please enter an integer");
    EXPECT_EQ(dialog.m_nValue, 0);
}

TEST_F(DialogTest, IntegersAreRangeCheckedForTheirType) {
    // The first two are the ends of the 32-bit range; 2147483648 is one past it and must be
    // refused, not wrapped. An empty edit and a lone minus sign pass as numbers still being typed.
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"2147483647", true},
                 {"-2147483648", true},
                 {"2147483648", false},
                 {"99999999999999999999999", false},
                 {"", true},
                 {"-", true}};
    for (const auto& c : cases) {
        CTestDialog dialog;
        // With the full int range allowed, the range check cannot refuse anything, so a refusal
        // comes from reading the text.
        dialog.m_nMin = INT_MIN;
        dialog.m_nMax = INT_MAX;
        nvtest::ModalAnswerer answerer;
        answerer.Handle(Later([&](QWidget* w) {
            w->findChild<QLineEdit*>()->setText(c.text);
            Button(w, QDialogButtonBox::Ok)->click();
        }));
        // An answer is queued only where a prompt is expected.
        if (!c.accepted)
            answerer.Answer(QMessageBox::Ok);
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL) << c.text;
        if (!c.accepted) {
            EXPECT_EQ(answerer.Seen().back().text, "Please enter an integer") << c.text;
        }
    }
}

TEST_F(DialogTest, BytesRefuseTooLargeValuesAndWrapNegativeOnes) {
    const struct {
        const char* text;
        int result;
        int stored;
    } cases[] = {{"300", IDCANCEL, 0}, {"255", IDOK, 255}, {"-1", IDOK, 255}, {"-5", IDOK, 251}};
    for (const auto& c : cases) {
        CTestDialog dialog(ValueKind::Byte);
        nvtest::ModalAnswerer answerer;
        answerer.Handle(Later([&](QWidget* w) {
            w->findChild<QLineEdit*>()->setText(c.text);
            Button(w, QDialogButtonBox::Ok)->click();
        }));
        if (c.result == IDCANCEL)
            answerer.Answer(QMessageBox::Ok);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.text;
        // Negative input wraps modulo 256: -1 gives 255 and -5 gives 251. A refused 300 leaves the
        // member at its initial 0.
        EXPECT_EQ(dialog.m_byValue, c.stored) << c.text;
        if (c.result == IDCANCEL) {
            // Prompt 61718 has no text: the box is empty.
            ASSERT_EQ(answerer.Seen().size(), 2u);
            EXPECT_EQ(answerer.Seen()[1].text, "");
        }
    }
}

TEST_F(DialogTest, RealsShowTwoDecimals) {
    CTestDialog dialog(ValueKind::Double);
    dialog.m_dValue = 3.14159;
    nvtest::ModalAnswerer answerer;
    QString loaded;
    answerer.Handle(Later([&](QWidget* w) {
        loaded = w->findChild<QLineEdit*>()->text();
        Button(w, QDialogButtonBox::Ok)->click();
    }));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(loaded, "3.14");
    // Saving reads the shown text back, so OK on an untouched field drops the digits beyond the
    // second decimal.
    EXPECT_DOUBLE_EQ(dialog.m_dValue, 3.14);
}

TEST_F(DialogTest, RangeAndLengthChecksFailOnlyWhenSaving) {
    CTestDialog dialog;
    dialog.m_nValue = 5;
    dialog.m_nMin = 1;
    dialog.m_nMax = 4;
    dialog.m_strText = "abcdef";
    dialog.m_nMaxChars = 5;
    nvtest::ModalAnswerer answerer;
    bool leftOpen = false;
    // The dialog opens with 5 outside 1 to 4 and no prompt appears; the same value is refused once
    // OK saves it.
    answerer.Handle(Later([](QWidget* w) { Button(w, QDialogButtonBox::Ok)->click(); }, &leftOpen));
    answerer.Answer(QMessageBox::Ok);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(leftOpen);
    // The text of six characters is over its limit of 5 as well, but a single prompt appears: the
    // first failure ends the exchange.
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[1].text, "Please enter an integer between 1 and 4.");

    // With the number now in range, the exchange gets as far as the text and its length check.
    dialog.m_nValue = 3;
    answerer.Handle(Later([](QWidget* w) { Button(w, QDialogButtonBox::Ok)->click(); }, &leftOpen));
    answerer.Answer(QMessageBox::Ok);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The list carries on across runs: two entries from the first run and two from this one, so
    // the new prompt is entry 3.
    ASSERT_EQ(answerer.Seen().size(), 4u);
    EXPECT_EQ(answerer.Seen()[3].text, "Please enter text shorter than 5 characters");
}

TEST_F(DialogTest, ChecksAndRadioGroupsLoadWithoutSignals) {
    QWidget form;
    auto* check = new QCheckBox(&form);
    auto* first = new NVQtRadioButtonG(&form);
    auto* second = new QRadioButton(&form);
    auto* group = new QButtonGroup(&form);
    group->addButton(first);
    group->addButton(second);
    CWnd::SetControlID(check, 1, 0);
    CWnd::SetControlID(first, 2, 0);
    CWnd dialog(&form);
    int toggles = 0;
    QObject::connect(check, &QCheckBox::toggled, [&] { ++toggles; });
    QObject::connect(second, &QRadioButton::toggled, [&] { ++toggles; });

    CDataExchange load(&dialog, false);
    // 5 is no check state, so loading must put 0 back into the caller's variable.
    int checkValue = 5;
    DDX_Check(&load, 1, checkValue);
    EXPECT_EQ(checkValue, 0);
    checkValue = 1;
    DDX_Check(&load, 1, checkValue);
    EXPECT_TRUE(check->isChecked());
    // An index of -1 stands for no choice, so neither button may be checked.
    int radio = -1;
    DDX_Radio(&load, 2, radio);
    EXPECT_FALSE(first->isChecked() || second->isChecked());
    // Radio values are indexes within the group, counted from 0, so 1 is the second button. It has
    // no control id; the group is reached through the first button's id.
    radio = 1;
    DDX_Radio(&load, 2, radio);
    EXPECT_TRUE(second->isChecked());
    // The check box and the second button both changed state above, yet loading must not look like
    // user input to code listening for toggles.
    EXPECT_EQ(toggles, 0);

    CDataExchange save(&dialog, true);
    DDX_Radio(&save, 2, radio);
    EXPECT_EQ(radio, 1);
}

TEST_F(DialogTest, CreationFunctionsAreKeptPerObject) {
    auto first = std::make_unique<CTestDialog>();
    CTestDialog second;
    EXPECT_NE(first->GetKey(), second.GetKey());
    // Destroying one dialog must remove its own creation function and leave the one stored for the
    // other.
    first.reset();
    nvtest::ModalAnswerer answerer;
    answerer.Handle(Later([](QWidget* w) { Button(w, QDialogButtonBox::Cancel)->click(); }));
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    // The class name shows that the stored function built the window, not the fallback used for a
    // dialog without one.
    EXPECT_EQ(answerer.Seen().at(0).className, "nv::NVQtDialog");

    // A dialog without a creation function says so.
    CDialog bare(2000u);
    answerer.Answer(QMessageBox::Ok);
    EXPECT_EQ(bare.DoModal(), IDCANCEL);
    EXPECT_EQ(answerer.Seen().back().text, "Not implemented yet. ");
}

TEST_F(DialogTest, FixedWidthConstraintAfterAdjustSize) {
    CTestDialog dialog;
    // The constraints are set before Create, since they are applied while the window is built.
    dialog.SetSizeConstraint(CDialog::SizeConstraintFixed, CDialog::SizeConstraintMinimum);
    ASSERT_TRUE(dialog.Create(1000u));
    QWidget* w = dialog.GetSafeHwnd();
    ASSERT_NE(w, nullptr);
    // A fixed width has equal minimum and maximum. The height is bounded below by its initial
    // value but can still grow.
    EXPECT_EQ(w->minimumWidth(), w->maximumWidth());
    EXPECT_EQ(w->minimumHeight(), w->height());
    EXPECT_GT(w->maximumHeight(), w->height());
    // Ends a dialog that was created without a modal loop, so the result is read from GetResult
    // instead of a return value.
    dialog.EndDialog(IDOK);
    EXPECT_EQ(dialog.GetResult(), IDOK);
}

TEST_F(DialogTest, ColorDialogCancelledReturnsTwo) {
    CColorDialog dialog(0x000000FF);
    nvtest::ModalAnswerer answerer;
    // The rejection is posted so that it runs inside the dialog's own loop, not in the answerer's
    // callback.
    answerer.Handle([](QWidget* w) { QTimer::singleShot(0, w, [w] { static_cast<QDialog*>(w)->reject(); }); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancelling keeps the initial colour. The mask compares the three colour bytes and ignores
    // the top one.
    EXPECT_EQ(dialog.GetColor() & 0xFFFFFF, 0x0000FFu);
}

} // namespace
} // namespace nv
