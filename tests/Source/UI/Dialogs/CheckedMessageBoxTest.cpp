// Message boxes with a check box: the buttons each style shows and what each answers, the check box handed back,
// captions of the caller's, the default button, and a box that was never set up.
#include "Source/UI/Dialogs/CheckedMessageBox.h"

#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace checked_message_box_test {

using namespace nv;

// What a shown box offered, and the press that ended it.
struct CSeenBox {
    QString title;
    QStringList buttons; // visible buttons, first to third
    QList<bool> enabled;
    int defaultButton = 0; // 1 to 3; 0 none
    bool checkShown = false;
    bool checked = false;
    bool stayedOpenOnEscape = false;
};

// The three buttons of a box in order: OK and Cancel of the button box, then the third button.
QList<QPushButton*> Buttons(QWidget* box) {
    auto* buttonBox = box->findChild<QDialogButtonBox*>("buttonBox");
    return {buttonBox->button(QDialogButtonBox::Ok), buttonBox->button(QDialogButtonBox::Cancel),
            box->findChild<QPushButton*>("pushButton1")};
}

// Records the box, then presses button 1 to 3, or Escape for 0 (pressing OK when Escape leaves it open).
std::function<void(QWidget*)> Press(int button, CSeenBox* seen, bool tick = false) {
    return [=](QWidget* box) {
        seen->title = box->windowTitle();
        const QList<QPushButton*> buttons = Buttons(box);
        for (int i = 0; i < buttons.size(); ++i) {
            if (!buttons[i]->isHidden()) {
                seen->buttons << buttons[i]->text();
                seen->enabled << buttons[i]->isEnabled();
            }
            if (buttons[i]->isDefault())
                seen->defaultButton = i + 1;
        }
        auto* check = box->findChild<QCheckBox*>("checkBox1");
        seen->checkShown = !check->isHidden();
        seen->checked = check->isChecked();
        if (tick)
            check->setChecked(!check->isChecked());
        if (button > 0) {
            buttons[button - 1]->click();
            return;
        }
        box->close();
        seen->stayedOpenOnEscape = box->isVisible();
        if (seen->stayedOpenOnEscape)
            buttons[0]->click();
    };
}

TEST(CheckedMessageBoxTest, EachStyleShowsItsButtonsAndAnswersTheirResults) {
    nvtest::EnsureApplication();
    const struct {
        unsigned style;
        QStringList buttons;
        int results[4]; // Escape, button 1, 2, 3 (0: the button is not there)
    } cases[] = {
        {MB_OK, {"OK"}, {IDOK, IDOK, 0, 0}},
        {MB_OKCANCEL, {"OK", "Cancel"}, {IDCANCEL, IDOK, IDCANCEL, 0}},
        {MB_ABORTRETRYIGNORE, {"Abort", "Retry", "Ignore"}, {4, 3, 4, 5}},
        {MB_YESNOCANCEL, {"Yes", "No", "Cancel"}, {7, 6, 7, IDCANCEL}},
        {MB_YESNO | MB_ICONQUESTION, {"Yes", "No"}, {7, 6, 7, 0}},
        {MB_RETRYCANCEL, {"Retry", "Cancel"}, {IDCANCEL, 4, IDCANCEL, 0}},
        {7, {"OK"}, {IDOK, IDOK, 0, 0}},
    };
    for (const auto& c : cases) {
        for (int button = 0; button <= 3; ++button) {
            if (c.results[button] == 0)
                continue;
            SCOPED_TRACE(testing::Message() << "style " << c.style << " button " << button);
            CSeenBox seen;
            nvtest::ModalAnswerer answerer;
            answerer.Handle(Press(button, &seen));
            int check = 0;
            EXPECT_EQ(ChxMessageBox("Title", "Message", "Don't ask", c.style, &check), c.results[button]);
            EXPECT_TRUE(answerer.AllAnswered());
            EXPECT_EQ(seen.title, "Title");
            EXPECT_EQ(seen.buttons, c.buttons);
            EXPECT_TRUE(seen.checkShown);
            // Escape (and the window's close button) ends every box; a notice of the one OK button is answered as
            // by OK.
            EXPECT_FALSE(seen.stayedOpenOnEscape);
        }
    }
}

TEST(CheckedMessageBoxTest, TheCheckBoxStartsAsGivenTickedWithoutAPointerAndComesBack) {
    nvtest::EnsureApplication();
    const struct {
        bool pointer; // false: no pointer is given
        int start;
        bool tick;
        bool shownTicked;
        int after;
    } cases[] = {
        {false, 0, false, true, 0}, {true, 0, false, false, 0}, {true, 0, true, false, 1}, {true, 1, true, true, 0}};
    for (const auto& c : cases) {
        CSeenBox seen;
        nvtest::ModalAnswerer answerer;
        answerer.Handle(Press(1, &seen, c.tick));
        int check = c.start;
        EXPECT_EQ(ChxMessageBox("T", "M", "C", MB_OK, c.pointer ? &check : nullptr), IDOK);
        EXPECT_EQ(seen.checked, c.shownTicked);
        if (c.pointer) {
            EXPECT_EQ(check, c.after);
        }
    }
}

TEST(CheckedMessageBoxTest, CaptionsOfTheCallersChooseHowManyButtonsShow) {
    nvtest::EnsureApplication();
    const struct {
        const char* second;
        const char* third;
        QStringList buttons;
        int results[3];
    } cases[] = {
        {nullptr, nullptr, {"Go"}, {IDOK, 0, 0}},
        {"Stop", nullptr, {"Go", "Stop"}, {6, 7, 0}},
        {"Stop", "Wait", {"Go", "Stop", "Wait"}, {6, 7, IDCANCEL}},
    };
    for (const auto& c : cases) {
        for (int button = 1; button <= 3; ++button) {
            if (c.results[button - 1] == 0)
                continue;
            CSeenBox seen;
            nvtest::ModalAnswerer answerer;
            answerer.Handle(Press(button, &seen));
            EXPECT_EQ(ChxMessageBoxExt(CCheckedMessageBox::kAppNameCaption, 0, 0, "Go", c.second, c.third, nullptr),
                      c.results[button - 1]);
            EXPECT_EQ(seen.buttons, c.buttons);
            EXPECT_EQ(seen.title, "Notavia Reader");
        }
    }
}

TEST(CheckedMessageBoxTest, TheDefaultButtonIsTheOneAskedForWhenItIsEnabled) {
    nvtest::EnsureApplication();
    const struct {
        int defaultButton;
        unsigned char enabled;
        int expectedDefault;
    } cases[] = {{3, 7, 3}, {3, 6, 1}, {2, 7, 2}, {-1, 7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defaultButton);
        CSeenBox seen;
        nvtest::ModalAnswerer answerer;
        answerer.Handle(Press(1, &seen));
        EXPECT_EQ(MessageBoxA(CCheckedMessageBox::kAppNameCaption, 0, 24601, 24602, 24603, c.defaultButton, c.enabled),
                  6);
        EXPECT_EQ(seen.buttons, QStringList({"Yes", "No", "Cancel"}));
        EXPECT_FALSE(seen.checkShown);
        EXPECT_EQ(seen.enabled[2], (c.enabled & 1) != 0);
        // The first button is the dialog's own default unless another one took its place.
        if (c.expectedDefault == 1) {
            EXPECT_TRUE(seen.defaultButton == 0 || seen.defaultButton == 1) << seen.defaultButton;
        } else {
            EXPECT_EQ(seen.defaultButton, c.expectedDefault);
        }
    }
}

TEST(CheckedMessageBoxTest, ABoxThatWasNeverSetUpDoesNotRunAndClosingClearsTheSetUp) {
    nvtest::EnsureApplication();
    nvtest::ModalAnswerer answerer;
    CCheckedMessageBox box(nullptr);
    EXPECT_EQ(box.DoModal(), -1);
    CSeenBox seen;
    answerer.Handle(Press(1, &seen));
    EXPECT_EQ(box.DoMessageBox("T", "M", "C", MB_OK, 0), IDOK);
    EXPECT_EQ(box.DoModal(), -1) << "a box runs once per set-up";
    EXPECT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(CCheckedMessageBox::NumLineSep("a\nb\n\nc"), 3);
    EXPECT_EQ(CCheckedMessageBox::NumLineSep(""), 0);
}

} // namespace checked_message_box_test
