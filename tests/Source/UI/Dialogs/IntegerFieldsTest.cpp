// The number fields of the dialogs as the user leaves them at OK: a text that is not a whole number keeps the
// dialog open with the data exchange's prompt, a number beyond a spin box's arrows reaches the exchange as typed,
// and an emptied field is never taken for the number it held before.
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/UI/Dialogs/AddEmptyPagesDlg.h"
#include "Source/UI/Dialogs/StaffPropDlg.h"
#include "Source/UI/Dialogs/TrillTupletDialogs.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace integer_fields_test {

using namespace nv;
using nvtest::ModalAnswerer;

std::unique_ptr<CTupletPropertiesDlg> Tuplet() {
    auto dialog = std::make_unique<CTupletPropertiesDlg>();
    dialog->m_nDivision = 3;
    dialog->m_nValue = 2;
    return dialog;
}

std::unique_ptr<CAddEmptyPagesDlg> EmptyPages() {
    auto dialog = std::make_unique<CAddEmptyPagesDlg>();
    dialog->m_nSystems = 8;
    dialog->m_nMeasures = 4;
    return dialog;
}

// The measures field is open for editing only with its box ticked.
std::unique_ptr<CStaffPropDlg> StaffProperties() {
    auto dialog = std::make_unique<CStaffPropDlg>();
    dialog->m_nNumMeasures = 4;
    dialog->m_bNumMeasures = 1;
    dialog->m_strPartName = "Flute";
    return dialog;
}

// One number field: its dialog, opened as its caller opens it, the spin box that holds it, and the member the
// field is read into.
struct Field {
    const char* name;
    std::function<std::unique_ptr<CDialog>()> open;
    const char* spin;
    std::function<int(CDialog&)> member;
};

const Field kFields[] = {
    {"tuplet division", Tuplet, "spin1", [](CDialog& d) { return static_cast<CTupletPropertiesDlg&>(d).m_nDivision; }},
    {"tuplet value", Tuplet, "spin2", [](CDialog& d) { return static_cast<CTupletPropertiesDlg&>(d).m_nValue; }},
    {"empty pages: systems", EmptyPages, "spinBoxNSystems",
     [](CDialog& d) { return static_cast<CAddEmptyPagesDlg&>(d).m_nSystems; }},
    {"empty pages: measures", EmptyPages, "spinBoxNMeasures",
     [](CDialog& d) { return static_cast<CAddEmptyPagesDlg&>(d).m_nMeasures; }},
    {"staff properties: measures", StaffProperties, "numMeasures",
     [](CDialog& d) { return static_cast<CStaffPropDlg&>(d).m_nNumMeasures; }},
};

const Field& FieldNamed(const std::string& name) {
    for (const Field& field : kFields)
        if (name == field.name)
            return field;
    throw std::invalid_argument(name);
}

// What came of pressing OK: the dialog's result, whether it was still open afterwards (it is then cancelled) and
// the texts of the message boxes on the way.
struct Outcome {
    int result = 0;
    bool stayedOpen = false;
    std::vector<QString> prompts;
};

// Types the text into the field's spin box as a user does, over the selected old text, and presses OK.
void TypeAndPressOk(QWidget* shown, const char* spinName, const char* text, Outcome& outcome) {
    auto* box = shown->findChild<QDialogButtonBox*>("buttonBox");
    if (auto* spin = shown->findChild<NVQtSpinBox*>(spinName)) {
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, text);
    } else {
        ADD_FAILURE() << "no spin box " << spinName;
    }
    box->button(QDialogButtonBox::Ok)->click();
    outcome.stayedOpen = shown->isVisible();
    if (outcome.stayedOpen)
        box->button(QDialogButtonBox::Cancel)->click();
}

Outcome TypeAndPressOk(CDialog& dialog, const char* spinName, const char* text) {
    Outcome outcome;
    ModalAnswerer answerer;
    // The steps run from the dialog's own event loop, where the answerer meets the prompt that OK may open.
    answerer.Handle([&](QWidget* shown) {
        QTimer::singleShot(0, shown, [&, shown] { TypeAndPressOk(shown, spinName, text, outcome); });
    });
    answerer.Answer(QMessageBox::Ok);
    outcome.result = dialog.DoModal();
    for (size_t i = 1; i < answerer.Seen().size(); ++i)
        outcome.prompts.push_back(answerer.Seen()[i].text);
    return outcome;
}

TEST(IntegerFieldsTest, TextThatIsNoWholeNumberKeepsTheDialogOpenWithThePrompt) {
    nvtest::EnsureApplication();
    for (const Field& field : kFields) {
        for (const char* text : {"abc", "12a", "3.5", "+4", "1 2"}) {
            SCOPED_TRACE(std::string(field.name) + ": \"" + text + "\"");
            std::unique_ptr<CDialog> dialog = field.open();
            const int before = field.member(*dialog);
            const Outcome outcome = TypeAndPressOk(*dialog, field.spin, text);
            EXPECT_TRUE(outcome.stayedOpen);
            EXPECT_EQ(outcome.result, 2);
            EXPECT_EQ(outcome.prompts, std::vector<QString>{"Please enter an integer"});
            EXPECT_EQ(field.member(*dialog), before);
        }
    }
}

// What an emptied field or a number beyond the arrows becomes, field by field.
TEST(IntegerFieldsTest, EmptiedFieldsAndNumbersBeyondTheArrowsAreTakenAsTheyStand) {
    nvtest::EnsureApplication();
    const struct {
        const char* field;
        const char* typed;
        const char* prompt; // null: OK closes the dialog
        int read;           // the member after OK
    } cases[] = {
        // A tuplet count must be written out: an emptied field would become 1 without a word.
        {"tuplet division", "", "Please enter an integer", 3},
        {"tuplet value", "", "Please enter an integer", 2},
        {"tuplet division", "7", nullptr, 7},
        // Any number of systems or measures may be typed; an emptied field is 0, never the number shown before.
        {"empty pages: systems", "", nullptr, 0},
        {"empty pages: measures", "", nullptr, 0},
        {"empty pages: systems", "150", nullptr, 150},
        {"empty pages: measures", "57", nullptr, 57},
        // The staff's measures keep to 1 to 20 by the exchange's range check, not by refusing the keys; the
        // check comes after the number was read.
        {"staff properties: measures", "25", "Please enter an integer between 1 and 20.", 25},
        {"staff properties: measures", "12", nullptr, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + ": \"" + c.typed + "\"");
        const Field& field = FieldNamed(c.field);
        std::unique_ptr<CDialog> dialog = field.open();
        const Outcome outcome = TypeAndPressOk(*dialog, field.spin, c.typed);
        EXPECT_EQ(outcome.stayedOpen, c.prompt != nullptr);
        EXPECT_EQ(outcome.result, c.prompt ? 2 : 1);
        EXPECT_EQ(outcome.prompts, c.prompt ? std::vector<QString>{c.prompt} : std::vector<QString>{});
        EXPECT_EQ(field.member(*dialog), c.read);
    }
}

// The fields as they look with a text typed into them that is no whole number, and over it the prompt of OK.
TEST(IntegerFieldsTest, Screenshot) {
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "screenshots are taken under Xvfb";
    nvtest::EnsureApplication();
    for (const Field& field : {FieldNamed("tuplet division"), FieldNamed("empty pages: measures")}) {
        std::unique_ptr<CDialog> dialog = field.open();
        const QString name = QString("integer_field_%1").arg(field.spin);
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            QTimer::singleShot(0, shown, [&, shown] {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
                auto* spin = shown->findChild<NVQtSpinBox*>(field.spin);
                spin->selectAll();
                QTest::keyClicks(spin, "12a");
                shown->grab().save(nvtest::ScreenshotPath(name));
                shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
                shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
            });
        });
        answerer.Handle([&](QWidget* box) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            box->grab().save(nvtest::ScreenshotPath(name + "_prompt"));
            if (auto* message = qobject_cast<QMessageBox*>(box); message && message->button(QMessageBox::Ok))
                message->button(QMessageBox::Ok)->click();
            else
                box->close();
        });
        EXPECT_EQ(dialog->DoModal(), 2);
    }
}

} // namespace integer_fields_test
