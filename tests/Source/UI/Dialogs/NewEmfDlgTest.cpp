// The new-score dialog as a user meets it: the values each system type shows and whether they can be edited,
// the remembered type and Custom values, Custom's spacings on OK, part mode's short list, and File > New with
// the dialog answered or cancelled.
#include "Source/UI/Dialogs/NewEmfDlg.h"

#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"

#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/UI/Notavia4App.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace new_emf_dlg_test {

using namespace nv;

// What the Settings group shows: the six numbers and whether they can be edited.
struct Shown {
    // In the order of the spin box names in ShownIn: staves, systems, measures, staff spacing,
    // system spacing, line spacing.
    std::array<int, 6> values{};
    bool enabled = false;
    bool operator==(const Shown&) const = default;
};

// Lets a failed comparison print the six numbers and the state instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Shown& shown) {
    for (int v : shown.values)
        os << v << ' ';
    return os << (shown.enabled ? "enabled" : "disabled");
}

// Reads the dialog while it is open, so it has to be called from inside an answerer's handler. A
// missing spin box gives six zeros and disabled, which matches none of the expected values.
Shown ShownIn(QWidget* dialog) {
    static const char* const kSpins[] = {"stavesPerSystemSpinBox", "numOfSystemsSpinBox",  "measuresInSystemSpinBox",
                                         "staffSpacingSpinBox",    "systemSpacingSpinBox", "lineSpacingSpinBox"};
    Shown shown;
    bool anyEnabled = false;
    for (size_t i = 0; i < 6; ++i) {
        auto* spin = dialog->findChild<NVQtSpinBox*>(kSpins[i]);
        if (!spin)
            return {};
        // The text is read rather than the spin box's value, so the check covers what the user
        // sees. Text that is no number counts as 0.
        shown.values[i] = spin->GetRelatedLineEdit()->text().toInt();
        // One editable field is enough to set this. A false result therefore proves that all six
        // are locked, while a true one does not prove that all six are open.
        anyEnabled = anyEnabled || spin->isEnabled();
    }
    shown.enabled = anyEnabled;
    return shown;
}

QComboBox* TypeList(QWidget* dialog) {
    return dialog->findChild<QComboBox*>("systemTypeComboBox");
}

// Puts the number in as text, past the arrows and their limits. An unknown name is skipped
// silently, so a wrong name shows up only in the later expectations.
void SetSpin(QWidget* dialog, const char* name, int value) {
    if (auto* spin = dialog->findChild<NVQtSpinBox*>(name))
        spin->GetRelatedLineEdit()->setText(QString::number(value));
}

// The click acts at once, inside the handler, and ends the modal loop that DoModal is waiting in.
void Press(QWidget* dialog, QDialogButtonBox::StandardButton button) {
    if (auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox"))
        box->button(button)->click();
}

// Reads through the application singleton, so the started application must exist first.
int Hidden(unsigned id) {
    return CNotavia4App::GetInstance()->GetHiddenPropertyValue_int(id);
}

void SetHidden(unsigned id, int value) {
    CNotavia4App::GetInstance()->SetHiddenPropertyValue_int(id, value);
}

TEST(NewEmfDlgDeathTest, EachTypeShowsItsValuesAndOnlyCustomCanBeEdited) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CNewEmfDlg dialog(nullptr);
        nvtest::ModalAnswerer answerer;
        std::vector<Shown> seen;
        QString title, first;
        int entries = 0;
        // The handler is queued before DoModal, which blocks until the dialog closes. One opening
        // visits four types and takes a snapshot after each change.
        answerer.Handle([&](QWidget* w) {
            title = w->windowTitle();
            entries = TypeList(w)->count();
            first = TypeList(w)->currentText();
            seen.push_back(ShownIn(w));
            // In the full list the position is the type's index, so 1 is Piano and 15 is
            // Orchestra.
            TypeList(w)->setCurrentIndex(1);
            seen.push_back(ShownIn(w));
            TypeList(w)->setCurrentIndex(CNewEmfDlg::kCustomType);
            seen.push_back(ShownIn(w));
            TypeList(w)->setCurrentIndex(15);
            seen.push_back(ShownIn(w));
            Press(w, QDialogButtonBox::Cancel);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(title, "New Notavia Document");
        EXPECT_EQ(entries, 18);
        EXPECT_EQ(first, "Solo / Part") << "the first run opens on the first type";
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0], (Shown{{1, 8, 4, 490, 490, 47}, false}));
        EXPECT_EQ(seen[1], (Shown{{2, 4, 4, 316, 392, 43}, false})) << "Piano";
        // Custom shows its remembered values (the settings' defaults), editable.
        EXPECT_EQ(seen[2], (Shown{{2, 3, 4, 317, 400, 50}, true})) << "Custom";
        EXPECT_EQ(seen[3], (Shown{{16, 1, 6, 216, 216, 40}, false})) << "Orchestra";
        // The dialog was cancelled, yet the type is stored, so remembering it does not depend on
        // OK.
        EXPECT_EQ(Hidden(CNewEmfDlg::kSettingLastType), 15) << "the last type chosen is remembered";
    });
}

TEST(NewEmfDlgDeathTest, TheRememberedTypeAndCustomValuesComeBack) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        const struct {
            int remembered;
            // The list has 18 entries, 0 to 17, so 18 is the first index past the end. It and 40
            // both fall back to Piano, while 10 and Custom open as stored.
            const char* opensOn;
        } cases[] = {{18, "Piano"}, {40, "Piano"}, {10, "Duet"}, {CNewEmfDlg::kCustomType, "Custom"}};
        for (const auto& c : cases) {
            SetHidden(CNewEmfDlg::kSettingLastType, c.remembered);
            CNewEmfDlg dialog(nullptr);
            nvtest::ModalAnswerer answerer;
            QString shown;
            answerer.Handle([&](QWidget* w) {
                shown = TypeList(w)->currentText();
                Press(w, QDialogButtonBox::Cancel);
            });
            dialog.DoModal();
            EXPECT_EQ(shown, c.opensOn) << c.remembered;
        }

        // Custom values typed and confirmed are shown again, also after a visit to another type.
        SetHidden(CNewEmfDlg::kSettingLastType, CNewEmfDlg::kCustomType);
        {
            // The block ends this dialog before another is opened, so the second one can get the
            // values only from the stored settings.
            CNewEmfDlg dialog(nullptr);
            nvtest::ModalAnswerer answerer;
            answerer.Handle([&](QWidget* w) {
                SetSpin(w, "stavesPerSystemSpinBox", 5);
                SetSpin(w, "numOfSystemsSpinBox", 2);
                SetSpin(w, "measuresInSystemSpinBox", 3);
                SetSpin(w, "staffSpacingSpinBox", 300);
                // Deliberately smaller than the staff spacing of 300, to bring out the lower limit
                // on system spacing.
                SetSpin(w, "systemSpacingSpinBox", 150);
                SetSpin(w, "lineSpacingSpinBox", 44);
                Press(w, QDialogButtonBox::Ok);
            });
            ASSERT_EQ(dialog.DoModal(), IDOK);
            EXPECT_EQ(dialog.m_ScoreSetup.m_nLastDistance, 300) << "a system is never closer than a staff";
            EXPECT_EQ(dialog.m_SystemSetup.m_nStaffCount, 5);
            // Custom gives all its staves the same spacing, and each row takes its own number as
            // voice index, here 0 to 4.
            for (int row = 0; row < 5; ++row) {
                EXPECT_EQ(dialog.m_SystemSetup.m_Rows[row].distance, 300) << row;
                EXPECT_EQ(dialog.m_SystemSetup.m_Rows[row].voiceIndex, row) << row;
            }
        }
        // The raised value is what gets stored, not the 150 that was typed, so the next dialog
        // shows 300 for both spacings.
        EXPECT_EQ(Hidden(CNewEmfDlg::kSettingSystemSpacing), 300);
        EXPECT_EQ(Hidden(CNewEmfDlg::kSettingStaves), 5);
        EXPECT_EQ(Hidden(CNewEmfDlg::kSettingMeasures), 3);
        CNewEmfDlg dialog(nullptr);
        nvtest::ModalAnswerer answerer;
        std::vector<Shown> seen;
        answerer.Handle([&](QWidget* w) {
            seen.push_back(ShownIn(w));
            // Piano overwrites the six fields with its own values, so returning to Custom has to
            // fill them in again.
            TypeList(w)->setCurrentIndex(1);
            TypeList(w)->setCurrentIndex(CNewEmfDlg::kCustomType);
            seen.push_back(ShownIn(w));
            Press(w, QDialogButtonBox::Cancel);
        });
        dialog.DoModal();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], (Shown{{5, 2, 3, 300, 300, 44}, true}));
        EXPECT_EQ(seen[1], seen[0]);
    });
}

TEST(NewEmfDlgDeathTest, PartModeOffersFiveTypesAndHandsBackTheirCatalogueIndex) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        const struct {
            int position;
            // The short list's position and the catalogue index agree only for the first two
            // entries: position 2 is type 10, 3 is 11 and 4 is 16.
            int type;
        } cases[] = {{0, 0}, {1, 1}, {2, 10}, {3, 11}, {4, 16}};
        for (const auto& c : cases) {
            CNewEmfDlg dialog(nullptr);
            nvtest::ModalAnswerer answerer;
            QStringList listed;
            QString title, label;
            // Both flags start as the opposite of what is expected, so a handler that never ran
            // would fail the checks.
            bool titleEnabled = true, titleFlagEnabled = false;
            answerer.Handle([&](QWidget* w) {
                for (int i = 0; i < TypeList(w)->count(); ++i)
                    listed << TypeList(w)->itemText(i);
                title = w->windowTitle();
                label = w->findChild<QLabel*>("labelSystemType")->text();
                titleEnabled = w->findChild<QLineEdit*>("titleLineEdit")->isEnabled();
                titleFlagEnabled = w->findChild<QWidget*>("titleCheckBox")->isEnabled();
                // Selects by place in the short list; the dialog has to translate it. Position 2
                // must come back as 10, for Duet.
                TypeList(w)->setCurrentIndex(c.position);
                Press(w, QDialogButtonBox::Ok);
            });
            ASSERT_EQ(dialog.DoPartModal(nullptr), IDOK);
            EXPECT_EQ(listed, QStringList({"Solo / Part", "Piano", "Duet", "Organ", "Drum"}));
            EXPECT_EQ(title, "New Part Settings");
            EXPECT_EQ(label, "System Type in Part");
            EXPECT_FALSE(titleEnabled);
            EXPECT_TRUE(titleFlagEnabled);
            EXPECT_EQ(dialog.m_ScoreSetup.m_nTemplateIndex, c.type) << c.position;
            // The next new score opens on the type chosen here, not on the type at the same place of the long list.
            EXPECT_EQ(Hidden(CNewEmfDlg::kSettingLastType), c.type) << c.position;
        }
    });
}

TEST(NewEmfDlgDeathTest, CancellingFileNewMakesNoDocumentAndChangesNoFlags) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        const int before = s.app.GetOpenDocumentCount();
        CEMFPalettes* palettes = CEMFPalettes::GetInstance();
        ASSERT_NE(palettes, nullptr);
        // The mask covers every bit, so the palette's mode is exactly this word and any change by
        // the cancelled dialog shows.
        palettes->Flags(~0ull, 0xB0BF58);
        // A staff count to recognise: choosing Custom and then cancelling must leave it stored as
        // it is.
        SetHidden(CNewEmfDlg::kSettingStaves, 7);
        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* w) {
            TypeList(w)->setCurrentIndex(CNewEmfDlg::kCustomType);
            Press(w, QDialogButtonBox::Cancel);
        });
        s.app.OnFileNew();
        // No further dialog or message box followed the one that was cancelled.
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_EQ(s.app.GetOpenDocumentCount(), before);
        EXPECT_EQ(palettes->GetMode(), 0xB0BF58u);
        EXPECT_EQ(Hidden(CNewEmfDlg::kSettingStaves), 7);

        // OK: the score is made and the palette's tool bits give way to automatic punctuation.
        answerer.Handle([](QWidget* w) {
            // The earlier handler was used up by the first dialog, so the second File > New needs
            // one of its own.
            TypeList(w)->setCurrentIndex(1);
            Press(w, QDialogButtonBox::Ok);
        });
        s.app.OnFileNew();
        EXPECT_EQ(s.app.GetOpenDocumentCount(), before + 1);
        // The word set above does not contain this bit, so OK both cleared the old bits and set
        // the new one.
        EXPECT_EQ(palettes->GetMode(), 0x400000u);
    });
}

TEST(NewEmfDlgDeathTest, TheFlagWordPicksTheRoadAndEachRequestIsTakenOnce) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        const int before = s.app.GetOpenDocumentCount();
        // A road that cannot be built yet is refused; only the first requested one is taken from the word.
        s.app.m_nFlags |= 0x2000 | 0x2;
        // Nothing is queued, because neither call below may open a dialog. It outlives both calls,
        // so its list of seen dialogs covers the refused road as well as the drum template.
        nvtest::ModalAnswerer answerer;
        s.app.OnFileNew();
        EXPECT_EQ(s.app.GetOpenDocumentCount(), before);
        // The request 0x2000 was used up even though it was refused, while 0x2 still waits for a
        // later call.
        EXPECT_EQ(s.app.m_nFlags & (0x2000 | 0x2), 0x2u);
        // Cleared by hand, or the leftover request would still be in the word when the drum
        // template is asked for.
        s.app.m_nFlags &= ~0x2u;

        // The built-in drum template asks nothing and makes the one-row drum score.
        s.app.m_nFlags |= 0x100000;
        s.app.OnFileNew();
        EXPECT_EQ(answerer.Seen().size(), 0u) << "no dialog";
        // The request is gone once served, so the next File > New does not make another drum
        // score.
        EXPECT_EQ(s.app.m_nFlags & 0x100000, 0u);
        ASSERT_EQ(s.app.GetOpenDocumentCount(), before + 1);
        // The mask looks at two bits only, 0x800000 and 0x400000, and both must be set; the rest
        // of the mode is left open.
        EXPECT_EQ(CEMFPalettes::GetInstance()->GetMode() & 0xC00000, 0xC00000u) << "automatic beams and punctuation";
    });
}

} // namespace new_emf_dlg_test
