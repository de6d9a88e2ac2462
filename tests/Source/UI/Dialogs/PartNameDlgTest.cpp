// The part name dialog: the preset name, OK and Cancel, the 64-character limit and a height that does not change.
#include "Source/UI/Dialogs/PartNameDlg.h"

#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace part_name_dlg_test {

using namespace nv;
using nvtest::ModalAnswerer;

// Clicks a button of the shown dialog and so ends its modal loop: DoModal then returns 1 for OK
// and 2 for Cancel.
void Press(QWidget* shown, QDialogButtonBox::StandardButton button) {
    shown->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
}

QLineEdit* Edit(QWidget* shown) {
    auto* edit = shown->findChild<QLineEdit*>("lineEdit");
    EXPECT_NE(edit, nullptr);
    return edit;
}

TEST(PartNameDlgTest, OpensOnThePresetNameAndOkOrCancelDecideWhatComesBack) {
    nvtest::EnsureApplication();
    // The second row shows that OK takes an empty name as it is and does not fall back to the
    // preset. In the third the typed text is thrown away and "Flute" stays.
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* typed;
        int result;
        const char* name;
    } cases[] = {
        {QDialogButtonBox::Ok, "Violins II", 1, "Violins II"},
        {QDialogButtonBox::Ok, "", 1, ""},
        {QDialogButtonBox::Cancel, "Changed", 2, "Flute"},
    };
    for (const auto& c : cases) {
        CPartNameDlg dialog;
        EXPECT_TRUE(dialog.m_strName.IsEmpty());
        // The preset goes in before DoModal, since the edit is filled from m_strName when the
        // dialog opens.
        dialog.m_strName = "Flute";
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle(), "Part Name");
            EXPECT_EQ(shown->findChild<QLabel*>("label")->text(), "Part Name:");
            EXPECT_EQ(Edit(shown)->text(), "Flute");
            // Typed keys add to what the edit holds, so the preset is removed first. In the row
            // with the empty text this clearing is the whole change.
            Edit(shown)->clear();
            QTest::keyClicks(Edit(shown), QString::fromUtf8(c.typed));
            Press(shown, c.button);
        });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.typed;
        EXPECT_EQ(dialog.m_strName, CString(c.name));
    }
}

TEST(PartNameDlgTest, TheEditTakesNoSixtyFifthCharacter) {
    nvtest::EnsureApplication();
    CPartNameDlg dialog;
    const QString sixtyFour(64, QLatin1Char('n'));
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        // 67 keys are pressed; the last three must be dropped, not push out earlier characters.
        QTest::keyClicks(Edit(shown), sixtyFour + QStringLiteral("xyz"));
        EXPECT_EQ(Edit(shown)->text(), sixtyFour);
        Press(shown, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    // The limit is checked on the name handed back as well, not just on the edit.
    EXPECT_EQ(dialog.m_strName.GetLength(), 64);
}

TEST(PartNameDlgTest, ResizingChangesOnlyTheWidth) {
    nvtest::EnsureApplication();
    CPartNameDlg dialog;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        const int height = shown->height();
        // An equal least and greatest height is what fixes the height: Qt holds a resize within
        // these bounds, so the 150 extra pixels are dropped while the width may grow.
        EXPECT_EQ(shown->minimumHeight(), shown->maximumHeight());
        EXPECT_LT(shown->minimumWidth(), shown->maximumWidth());
        shown->resize(shown->width() + 200, height + 150);
        EXPECT_EQ(shown->height(), height);
        EXPECT_GT(shown->width(), shown->minimumWidth());
        Press(shown, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

} // namespace part_name_dlg_test
