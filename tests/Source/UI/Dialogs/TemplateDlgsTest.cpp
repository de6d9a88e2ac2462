// The template name dialogs: what the lists offer, what comes back after OK, and the refusal of an empty name.
#include "Source/UI/Dialogs/TemplateDlgs.h"

#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace template_dlgs_test {

using namespace nv;
using nvtest::ModalAnswerer;

// Gives a test its own empty user data folder. m_dir is declared before m_env because members are
// built in declaration order and m_env's value is taken from m_dir.path(). On the way out m_env is
// destroyed first, while the directory still exists.
class PrivateUserFolder {
public:
    PrivateUserFolder() { QDir().mkpath(m_dir.path()); }

private:
    QTemporaryDir m_dir;
    nvtest::CScopedEnv m_env{"XDG_DATA_HOME", m_dir.path().toUtf8().constData()};
};

// Finds the button box by its object name and clicks one of its standard buttons. click() runs the
// connected slots before it returns, so a caller can check the dialog's state on the next line.
void Press(QWidget* shown, QDialogButtonBox::StandardButton button) {
    shown->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
}

QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

TEST(TemplateDlgsTest, TheDrumSetLoadDialogWithoutAFileOffersOnlyTheDefault) {
    nvtest::EnsureApplication();
    PrivateUserFolder folder;
    CDrumSetLoadTemplateDlg dialog;
    // The handler has to be registered before DoModal, which does not return until the handler has
    // pressed a button that closes the dialog.
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Select template to load");
        auto* combo = shown->findChild<QComboBox*>("templateCombo");
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(Items(combo), QStringList{"<default>"});
        EXPECT_EQ(combo->currentIndex(), 0);
        Press(shown, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_strTemplate, CString("<default>"));
    // The entry behind "<default>" equals a freshly constructed CDrumSet, so loading it gives the
    // standard map.
    EXPECT_TRUE(dialog.m_Templates.Lookup("<default>").m_DrumSet == CDrumSet());
}

TEST(TemplateDlgsTest, TheTuningLoadDialogListsEveryTuningInNameOrderAndReturnsThePickedOne) {
    nvtest::EnsureApplication();
    PrivateUserFolder folder;
    CCustTabLoadTemplateDlg dialog;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        auto* combo = shown->findChild<QComboBox*>("templateCombo");
        const QStringList items = Items(combo);
        // Sixteen is the number of built-in tunings; the private folder has no user file that
        // could add to them.
        ASSERT_EQ(items.size(), 16);
        EXPECT_EQ(items.front(), "C6 6-string lap");
        EXPECT_EQ(items.back(), "Wahine \"F\" 6-string");
        combo->setCurrentText("DADGAD");
        Press(shown, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_strTemplate, CString("DADGAD"));
    ASSERT_NE(dialog.m_Templates.Find("DADGAD"), nullptr);
    // Index 5 is the sixth string. In DADGAD it is 50, two semitones under the 52 of the standard
    // tuning.
    EXPECT_EQ(dialog.m_Templates.Find("DADGAD")->m_anPitches[5], 50);
}

TEST(TemplateDlgsTest, ALoadOverAnEmptyListReturnsAnEmptyName) {
    nvtest::EnsureApplication();
    PrivateUserFolder folder;
    {
        // An existing file without templates differs from a missing one: the missing file yields
        // "<default>", this one an empty list. It is written before the dialog is built, so it is
        // in place whenever the dialog reads it.
        CDrumSetTemplates none;
        none.SaveToFile(CDrumSetTemplates::UserFilePath().c_str()); // a header and no templates
    }
    CDrumSetLoadTemplateDlg dialog;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        EXPECT_EQ(shown->findChild<QComboBox*>("templateCombo")->count(), 0);
        Press(shown, QDialogButtonBox::Ok);
    });
    // OK still ends with 1 when there is nothing to pick, so only the empty name tells a caller
    // that no template was chosen.
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_TRUE(dialog.m_strTemplate.IsEmpty());
}

TEST(TemplateDlgsTest, TheSaveDialogRefusesABlankNameAndStaysOpenWithoutAMessage) {
    nvtest::EnsureApplication();
    PrivateUserFolder folder;
    // Each row gives the text typed first, whether the listed name is picked instead, the DoModal
    // result (1 for OK, 2 for Cancel) and the name expected after OK. The null text in the last
    // row is never used, because that row returns before setEditText.
    const struct {
        const char* typed;
        bool pickFirst;
        int result;
        const char* name;
    } cases[] = {
        {"   ", false, 1, "Rock Kit"},
        {"", false, 1, "Rock Kit"},
        {"\t", false, 2, ""},
        {nullptr, true, 1, "<default>"},
    };
    for (const auto& c : cases) {
        CDrumSetSaveTemplateDlg dialog;
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle(), "Save as template");
            auto* combo = shown->findChild<QComboBox*>("newTemplateName");
            ASSERT_NE(combo, nullptr);
            EXPECT_TRUE(combo->isEditable());
            // This holds for every row, also after earlier rows ended in OK with "Rock Kit": the
            // dialog only hands back the name and does not store a template itself.
            EXPECT_EQ(Items(combo), QStringList{"<default>"});
            EXPECT_EQ(combo->currentText(), "") << "nothing is picked at first";
            if (c.pickFirst) {
                combo->setCurrentIndex(0);
                Press(shown, QDialogButtonBox::Ok);
                return;
            }
            combo->setEditText(c.typed);
            Press(shown, QDialogButtonBox::Ok);
            EXPECT_TRUE(shown->isVisible()) << "a blank name is refused";
            if (c.result == 2) {
                Press(shown, QDialogButtonBox::Cancel);
                return;
            }
            // The blanks around the name are trimmed: "  Rock Kit " comes back as "Rock Kit",
            // while the one inside stays.
            combo->setEditText("  Rock Kit ");
            Press(shown, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        // The only modal window seen is the dialog itself. A message box about the blank name
        // would make this 2.
        EXPECT_EQ(answerer.Seen().size(), 1u) << "no message box";
        if (c.result == 1) {
            EXPECT_EQ(dialog.m_strTemplate, CString(c.name));
        }
    }
}

TEST(TemplateDlgsTest, TheTuningSaveDialogOffersTheStoredNamesToReplace) {
    nvtest::EnsureApplication();
    PrivateUserFolder folder;
    CCustTabSaveTemplateDlg dialog;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        auto* combo = shown->findChild<QComboBox*>("newTemplateName");
        EXPECT_EQ(combo->count(), 16);
        // Picking a stored name from the list is accepted like a typed one, and the name comes
        // back unchanged, which is how an existing tuning is chosen for replacement.
        combo->setCurrentIndex(combo->findText("Standard 6-string"));
        Press(shown, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_strTemplate, CString("Standard 6-string"));
}

} // namespace template_dlgs_test
