// The staff properties dialog: the staff kinds it finds, its enabling rules, the scope it picks by itself, the
// hide warning and the ways it ends.
#include "Source/UI/Dialogs/StaffPropDlg.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace staff_prop_dlg_test {

using namespace nv;
using nvtest::ModalAnswerer;
using Kind = CStaffPropDlg::StaffTypeData::type;

// The one setting the dialog reads: whether hiding a staff asks first.
class HideWarningSetting : public IPropertiesOwner {
public:
    // getInstance() hands out a reference to the global pointer, so the old owner is remembered
    // before it is replaced. The new one is installed only once its item exists, and code that
    // reads the setting after that gets the value of ask.
    explicit HideWarningSetting(bool ask) : m_pOld(CGProperties::getInstance()) {
        InitializeProperties(false);
        CreateItem_bool(CStaffPropDlg::kSettingHideWarning, false, ask);
        CGProperties::getInstance() = this;
    }
    // Puts the old owner back, so these objects have to end in the reverse order of their
    // creation.
    ~HideWarningSetting() override { CGProperties::getInstance() = m_pOld; }
    HideWarningSetting(const HideWarningSetting&) = delete;
    HideWarningSetting& operator=(const HideWarningSetting&) = delete;

private:
    IPropertiesOwner* m_pOld;
};

// A missing widget is reported by name, but the null still goes back to the caller: googletest's
// ASSERT macros need a void function, so the test cannot be stopped here.
template <class T> T* Find(QWidget* shown, const char* name) {
    T* widget = shown->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void Press(QWidget* shown, QDialogButtonBox::StandardButton button) {
    Find<QDialogButtonBox>(shown, "buttonBox")->button(button)->click();
}

// The ampersand that marks a keyboard shortcut is taken out before comparing, so "&Yes" matches
// "Yes". Returns null if no button has the text.
QPushButton* ButtonWithText(QWidget* box, const QString& text) {
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text().remove('&') == text)
            return button;
    return nullptr;
}

// A dialog as the opener prepares it: four measures a line, a staff name.
struct OpenedDialog {
    CStaffPropDlg dialog;
    OpenedDialog() {
        // The other members keep the constructor's defaults, on which tests below rely: no type or
        // visibility applied, the scope of the entire part and no line staff clicked.
        dialog.m_nNumMeasures = 4;
        dialog.m_strPartName = "Flute";
    }
};

TEST(StaffPropDlgTest, SetTypeFindsOnlyTheRowOfAllFourValues) {
    // All four values count: 5 lines from 32768 are row 0, 2 or 9 depending on the kind alone, and
    // 3 percussion lines from 32770 are row 6 with mask 2, row 7 with mask 0 and no row with mask
    // 4. A miss returns false and leaves row 0.
    const struct {
        int lines, first;
        unsigned mask;
        Kind kind;
        bool found;
        int row;
    } cases[] = {
        {5, 32768, 0, Kind::normal, true, 0},      {6, 32767, 0, Kind::tablature, true, 1},
        {5, 32768, 0, Kind::tablature, true, 2},   {3, 32770, 2, Kind::percussion, true, 6},
        {3, 32770, 0, Kind::percussion, true, 7},  {5, 32768, 0, Kind::percussion, true, 9},
        {2, 32771, 0, Kind::percussion, false, 0}, {3, 32770, 4, Kind::percussion, false, 0},
        {7, 32766, 0, Kind::tablature, false, 0},
    };
    for (const auto& c : cases) {
        CStaffPropDlg dialog;
        EXPECT_EQ(dialog.SetType(c.lines, c.first, c.mask, c.kind), c.found) << c.lines << " " << c.mask;
        EXPECT_EQ(dialog.m_nStaffType, c.row) << c.lines << " " << c.mask;
        int lines = 0, first = 0;
        unsigned mask = 9;
        Kind kind = Kind::normal;
        dialog.GetType(lines, first, mask, kind);
        // Compared with the table, not with the input: after a miss, 7 lines from 32766 go in and
        // row 0's 5 lines from 32768 come out.
        EXPECT_EQ(lines, CStaffPropDlg::StaffTypes[c.row].m_nLines);
        EXPECT_EQ(first, CStaffPropDlg::StaffTypes[c.row].m_nFirstLinePos);
    }
}

TEST(StaffPropDlgTest, APercussionStaffOfNoRowOpensOnTheMelodyStaff) {
    nvtest::EnsureApplication();
    OpenedDialog d;
    // The failed call leaves row 0, the five-line melody staff, and that is what the combo shows
    // although a percussion staff was asked for.
    EXPECT_FALSE(d.dialog.SetType(2, 32771, 0, Kind::percussion));
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Staff properties");
        EXPECT_EQ(Find<QLabel>(shown, "partName")->text(), "Flute");
        EXPECT_EQ(Find<QComboBox>(shown, "staffType")->currentText(), "5-line melody (default)");
        EXPECT_FALSE(Find<QComboBox>(shown, "staffType")->isEnabled());
        EXPECT_EQ(Find<QComboBox>(shown, "applyTo")->currentText(), "Entire part");
        EXPECT_FALSE(Find<QCheckBox>(shown, "lineSpacing")->isEnabled()) << "no line staff was clicked";
        EXPECT_FALSE(Find<QSpinBox>(shown, "numMeasures")->isEnabled());
        Press(shown, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(d.dialog.DoModal(), 2);
}

TEST(StaffPropDlgTest, TheTablatureCommandOpensOnTheSixStringTablature) {
    nvtest::EnsureApplication();
    // The row the dialog opens on decides whether fingerings can be converted.
    const struct {
        // Rows 1 and 2 are tablature. Every case then switches to row 1, so the differing results
        // can come only from the row the dialog opened on.
        int row;
        int applyType;
        bool convertible;
    } cases[] = {{1, 1, true}, {0, 1, false}, {2, 0, true}, {5, 0, false}};
    for (const auto& c : cases) {
        OpenedDialog d;
        d.dialog.m_nStaffType = c.row;
        d.dialog.m_bApplyType = c.applyType;
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            auto* types = Find<QComboBox>(shown, "staffType");
            EXPECT_EQ(Find<QCheckBox>(shown, "applyType")->isChecked(), c.applyType == 1);
            EXPECT_EQ(types->currentIndex(), c.row);
            if (c.row == 1) {
                EXPECT_EQ(types->currentText(), "6-string Guitar TAB");
            }
            if (!c.applyType)
                Find<QCheckBox>(shown, "applyType")->click();
            types->setCurrentIndex(1);
            EXPECT_EQ(Find<QCheckBox>(shown, "convertFingerings")->isEnabled(), c.convertible) << c.row;
            EXPECT_TRUE(Find<QCheckBox>(shown, "convertFingerings")->isChecked());
            Press(shown, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(d.dialog.DoModal(), 1);
        EXPECT_EQ(d.dialog.m_nStaffType, 1);
        EXPECT_EQ(d.dialog.m_bApplyType, 1);
    }
}

TEST(StaffPropDlgTest, TheSetupButtonsFollowTheChosenRow) {
    nvtest::EnsureApplication();
    OpenedDialog d;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        auto* types = Find<QComboBox>(shown, "staffType");
        auto* drums = Find<QPushButton>(shown, "drumSet");
        auto* custom = Find<QPushButton>(shown, "customTab");
        // Rows 5 to 9 offer the percussion map even before "Apply staff type" is checked.
        for (int row = 0; row < CStaffPropDlg::kStaffTypes; ++row) {
            // The combo is still disabled, but setting its index from code works all the same and
            // emits the change that the buttons follow.
            types->setCurrentIndex(row);
            EXPECT_EQ(drums->isEnabled(), row >= 5) << row;
            EXPECT_FALSE(custom->isEnabled()) << row;
        }
        Find<QCheckBox>(shown, "applyType")->click();
        EXPECT_TRUE(types->isEnabled());
        // The second pass shows that the custom tuning button needs both the check box and its own
        // row.
        for (int row = 0; row < CStaffPropDlg::kStaffTypes; ++row) {
            types->setCurrentIndex(row);
            EXPECT_EQ(custom->isEnabled(), row == CStaffPropDlg::kCustomTabRow) << row;
        }
        Press(shown, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(d.dialog.DoModal(), 2);
}

TEST(StaffPropDlgTest, AllPartsWithVisibilityForcesShowStaff) {
    nvtest::EnsureApplication();
    OpenedDialog d;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        auto* hide = Find<QRadioButton>(shown, "hideStaff");
        auto* show = Find<QRadioButton>(shown, "showStaff");
        EXPECT_FALSE(hide->isEnabled());
        Find<QCheckBox>(shown, "visibility")->click();
        EXPECT_TRUE(hide->isEnabled());
        EXPECT_TRUE(hide->isChecked()) << "the opener asked for no line staff";
        // The scope is changed while Hide is checked, so the dialog has to turn that choice round
        // itself. It also disables Hide, so the choice cannot be made again with all parts in
        // scope.
        Find<QComboBox>(shown, "applyTo")->setCurrentIndex(CStaffPropDlg::kAllParts);
        EXPECT_TRUE(show->isChecked());
        EXPECT_FALSE(hide->isChecked());
        EXPECT_FALSE(hide->isEnabled());
        Press(shown, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(d.dialog.DoModal(), 1);
    EXPECT_EQ(d.dialog.m_bShowStaff, 1);
    EXPECT_EQ(d.dialog.m_bVisibility, 1);
    EXPECT_EQ(d.dialog.m_nApplyTo, CStaffPropDlg::kAllParts);
}

TEST(StaffPropDlgTest, ATypeChosenBeforeTheScopeSetsEntirePartOnly) {
    nvtest::EnsureApplication();
    for (const bool scopeFirst : {false, true}) {
        OpenedDialog d;
        d.dialog.m_nApplyTo = CStaffPropDlg::kCurrentSystem;
        d.dialog.m_bApplyType = 1;
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            auto* scope = Find<QComboBox>(shown, "applyTo");
            if (scopeFirst)
                scope->setCurrentIndex(CStaffPropDlg::kSystemPlus);
            Find<QComboBox>(shown, "staffType")->setCurrentIndex(7);
            // Choosing a type moves the scope to the entire part only while the user has not
            // picked one; after kSystemPlus was picked it stays.
            EXPECT_EQ(scope->currentIndex(), scopeFirst ? CStaffPropDlg::kSystemPlus : CStaffPropDlg::kEntirePart);
            Press(shown, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(d.dialog.DoModal(), 1);
        EXPECT_EQ(d.dialog.m_nApplyTo, scopeFirst ? CStaffPropDlg::kSystemPlus : CStaffPropDlg::kEntirePart);
        EXPECT_EQ(d.dialog.m_nStaffType, 7);
        // The dialog's own move to the entire part does not count as a choice of the user, so the
        // flag stays false although the scope changed.
        EXPECT_EQ(d.dialog.m_bApplyToTouched, scopeFirst);
    }
}

TEST(StaffPropDlgTest, HidingAStaffAsksUnlessSilenced) {
    nvtest::EnsureApplication();
    const struct {
        bool ask;
        bool tick;
        const char* answer; // the first answer; a second OK is answered Yes
        int boxes;
        bool askAfter;
    } cases[] = {
        {false, false, nullptr, 0, false},
        {true, false, "No", 2, true},
        {true, true, "Yes", 1, false},
    };
    for (const auto& c : cases) {
        HideWarningSetting setting(c.ask);
        OpenedDialog d;
        // Visibility is applied while m_bShowStaff is still at its default of 0, so OK means
        // hiding the staff.
        d.dialog.m_bVisibility = 1;
        int boxes = 0;
        QString text;
        ModalAnswerer answerer;
        const auto answer = [&](const char* button, bool tick) {
            // The button text and the tick are copied, because the parameters are gone when the
            // handler runs; the counter and the text live in the loop body and are taken by
            // reference.
            return [&, button, tick](QWidget* box) {
                ++boxes;
                text = box->findChild<QLabel*>("label2")->text();
                if (tick)
                    box->findChild<QCheckBox*>("checkBox1")->setChecked(true);
                ButtonWithText(box, button)->click();
            };
        };
        answerer.Handle([&](QWidget* shown) {
            // OK opens the warning as a second modal box inside the click. The zero timer puts the
            // click off until this handler has returned, so the answerer can then deal with that
            // box.
            QTimer::singleShot(0, shown, [&, shown] {
                Press(shown, QDialogButtonBox::Ok);
                // Press returns only after the warning was answered, so a dialog still visible
                // here means the answer was No.
                if (shown->isVisible()) {
                    EXPECT_STREQ(c.answer, "No");
                    Press(shown, QDialogButtonBox::Ok);
                }
            });
        });
        if (c.ask)
            answerer.Handle(answer(c.answer, c.tick));
        // c.ask is tested first because c.answer is null in the silent case, and a std::string
        // cannot be made from null. Handlers are queued in the order in which the boxes come up.
        if (c.ask && std::string(c.answer) == "No")
            answerer.Handle(answer("Yes", false));
        EXPECT_EQ(d.dialog.DoModal(), 1);
        // With No, the first OK leaves the dialog open and the setting on, and the second asks
        // again, so there are two boxes. With the box ticked and Yes, one is enough and the
        // setting is off afterwards.
        EXPECT_EQ(boxes, c.boxes);
        if (c.ask) {
            EXPECT_TRUE(text.startsWith("Removing visibility of a staff")) << text.toStdString();
        }
        EXPECT_EQ(d.dialog.m_bShowStaff, 0);
        EXPECT_EQ(setting.GetPropertyValue_bool(CStaffPropDlg::kSettingHideWarning), c.askAfter);
    }
}

TEST(StaffPropDlgTest, OpenSpacingEndsWithItsOwnCode) {
    nvtest::EnsureApplication();
    OpenedDialog d;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) { Find<QPushButton>(shown, "openSpacing")->click(); });
    EXPECT_EQ(d.dialog.DoModal(), CStaffPropDlg::kResultOpenSpacing);
}

TEST(StaffPropDlgTest, TheCustomTuningComesBackOnlyAfterOk) {
    nvtest::EnsureApplication();
    for (const bool ok : {false, true}) {
        OpenedDialog d;
        // This and the row set next are both needed, or the custom tuning button is disabled and
        // its click does nothing.
        d.dialog.m_bApplyType = 1;
        d.dialog.m_nStaffType = CStaffPropDlg::kCustomTabRow;
        d.dialog.m_CustTab.m_nNumStrings = 4;
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            QTimer::singleShot(0, shown, [&, shown] {
                // The click returns only when the tuning dialog has closed, so OK is pressed on
                // the staff dialog afterwards, with the new tuning already taken over or dropped.
                Find<QPushButton>(shown, "customTab")->click();
                Press(shown, QDialogButtonBox::Ok);
            });
        });
        answerer.Handle([&](QWidget* tuning) {
            EXPECT_EQ(tuning->findChild<QSpinBox*>("numStringsUpdown")->value(), 4);
            tuning->findChild<QSpinBox*>("numStringsUpdown")->setValue(7);
            tuning->findChild<QDialogButtonBox*>("buttonBox")
                ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        EXPECT_EQ(d.dialog.DoModal(), 1);
        // The edited 7 is dropped with Cancel even though the staff dialog itself ends with OK.
        EXPECT_EQ(d.dialog.m_CustTab.m_nNumStrings, ok ? 7 : 4);
        EXPECT_EQ(d.dialog.m_bDrumSetChanged, 0);
    }
}

TEST(StaffPropDlgTest, ThePercussionMapOpensOnTheRowsLinesAndComesBackOnlyAfterOk) {
    nvtest::EnsureApplication();
    // Row 6 is the two-line percussion staff: three lines with the middle one hidden.
    constexpr int kTwoLineRow = 6;
    for (const bool ok : {false, true}) {
        OpenedDialog d;
        d.dialog.m_bApplyType = 1;
        d.dialog.m_nStaffType = kTwoLineRow;
        unsigned char cleared[CDrumSet::kEntries] = {};
        d.dialog.m_DrumSet.SetTable(2, cleared);
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            QTimer::singleShot(0, shown, [&, shown] {
                Find<QPushButton>(shown, "drumSet")->click();
                Press(shown, QDialogButtonBox::Ok);
            });
        });
        answerer.Handle([&](QWidget* map) {
            // The row has three lines with one hidden, so the page follows the two visible lines,
            // not the three of the row.
            EXPECT_EQ(map->findChild<QTabWidget*>("tab1")->currentIndex(), 1) << "the page of two lines";
            Find<QPushButton>(map, "pushButton1")->click(); // Default
            map->findChild<QDialogButtonBox*>("buttonBox")
                ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        EXPECT_EQ(d.dialog.DoModal(), 1);
        unsigned char table[CDrumSet::kEntries] = {};
        d.dialog.m_DrumSet.GetTable(2, table);
        unsigned char defaults[CDrumSet::kEntries] = {};
        CDrumSet().GetTable(2, defaults);
        // Default takes effect only through the map's own OK: then the table equals that of a
        // fresh CDrumSet and the changed flag is set. After Cancel it is still the cleared one and
        // the flag stays 0.
        EXPECT_EQ(std::equal(table, table + CDrumSet::kEntries, ok ? defaults : cleared), true) << ok;
        EXPECT_EQ(d.dialog.m_bDrumSetChanged, ok ? 1 : 0);
    }
}

TEST(StaffPropDlgTest, Screenshot) {
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "screenshots are taken under Xvfb";
    nvtest::EnsureApplication();
    OpenedDialog d;
    d.dialog.m_bHasLineStaff = true;
    d.dialog.m_bShowStaff = 1;
    d.dialog.m_bApplyType = 1;
    d.dialog.m_nStaffType = 6;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        // Waits until the window is really on screen, since a picture taken earlier could miss its
        // final layout.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
        shown->grab().save(nvtest::ScreenshotPath("staff_properties"));
        Press(shown, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(d.dialog.DoModal(), 2);
}

} // namespace staff_prop_dlg_test
