// The symbol property dialogs of the arrow tool, run as a user runs them: the note and stem properties, the
// two-value dialog of slurs, dynamics and tempo symbols, and the palette's custom-value windows.
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/UI/Dialogs/DynaChunkPropDlg.h"
#include "Source/UI/Dialogs/MeasureDialogs.h"
#include "Source/UI/Dialogs/PalCustomDlgs.h"
#include "Source/UI/Dialogs/StemPropDlg.h"
#include "Source/UI/Dialogs/TrillTupletDialogs.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace symbol_properties_dialogs_test {

using namespace nv;
using namespace nvtest;

// Clicks the real button, so the dialog takes its own OK path and writes its fields back. The
// button box must be named buttonBox and hold an Ok button, since neither lookup is checked before
// use.
void PressOk(QWidget* shown) {
    shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// Titles come back in tab order, so a comparison with a list checks the order of the pages as well
// as their presence.
QStringList TabTitles(QWidget* shown) {
    QStringList titles;
    auto* tabs = shown->findChild<QTabWidget*>("tabWidget");
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// Asks isHidden, not isVisible: a widget on a tab page that is not in front is invisible but was
// never hidden itself, and it must count as shown. A name that is not found counts as not shown,
// so EXPECT_FALSE also passes when the dialog has no such widget.
bool Shown(QWidget* shown, const char* name) {
    auto* widget = shown->findChild<QWidget*>(name);
    return widget && !widget->isHidden();
}

// isEnabled gives the effective state, so a widget inside a disabled parent reads as disabled too.
// Unlike Shown, the name must exist in the dialog.
bool Enabled(QWidget* shown, const char* name) {
    return shown->findChild<QWidget*>(name)->isEnabled();
}

// The hidden settings of the marks' defaults, as the application registers them.
struct MarkSettings : HiddenSettingsScope {
    // Each pair is a setting number and its starting value. The tests below use 1064 for tenuto,
    // 1065 for accents and 1066 for the fermata. The values have the stored form, in which a
    // tenuto of 130 percent is 30.
    MarkSettings() : HiddenSettingsScope({{1064, 30}, {1065, 15}, {1066, 50}, {1068, 50}}) {}
};

// ---- Note and stem properties

TEST(SymbolPropertiesDialogsTest, ARestShowsOnlyTheFermataPageAndNoNoteGroups) {
    // Qt needs an application object before the first widget is created, so this comes before any
    // dialog opens.
    EnsureApplication();
    MarkSettings settings;
    CRestChunk rest(1, ENF_DURATION_HALF, 1);
    rest.SetFermataDirect(1);
    rest.SetFermataValueDirect(60);
    CStemPropDlg dialog;
    // A rest is handed over as the duration alone; the tests with notes set m_pStem as well.
    dialog.m_pDuration = &rest;
    ModalAnswerer answerer;
    // The handler has to be registered before DoModal, which returns only once the dialog is
    // closed. It runs while the dialog is open and ends by pressing a button. That button decides
    // the result: 1 for OK, 2 for Cancel.
    answerer.Handle([](QWidget* shown) {
        EXPECT_EQ(TabTitles(shown), QStringList{"Fermata"});
        for (const char* name : {"groupNoteHead", "comboNoteHead", "comboHalfBeam", "labelHalfBeam", "groupOrnament"})
            EXPECT_FALSE(Shown(shown, name)) << name;
        EXPECT_EQ(shown->findChild<QComboBox*>("comboDuration")->currentText(), "1/2");
        EXPECT_EQ(shown->findChild<QComboBox*>("comboDots")->currentText(), "1");
        // The fermata shows its stored number as it is, 60 for 60, while tenuto and accents add
        // 100.
        EXPECT_EQ(shown->findChild<QSlider*>("slider")->value(), 60);
        EXPECT_TRUE(Enabled(shown, "slider")) << "the rest carries a fermata";
        EXPECT_EQ(shown->findChild<QLabel*>("labelInfo")->text(),
                  "Reduce tempo for the duration of this note’s value.");
        EXPECT_EQ(shown->findChild<QCheckBox*>("checkDontUse")->text(), "Do not reduce tempo.");
        // The row number itself is what comes back in m_nDuration, so row 3 is read as 3 after OK.
        // The dots are left alone and must return as the 1 they were loaded with.
        shown->findChild<QComboBox*>("comboDuration")->setCurrentIndex(3);
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nDuration, 3);
    EXPECT_EQ(dialog.m_nDots, 1);
    EXPECT_EQ(dialog.m_nFermata, 60);
    EXPECT_EQ(dialog.GetBoolValue(CStemPropDlg::kStaccato, 1), 0) << "no page of that kind";
}

TEST(SymbolPropertiesDialogsTest, WhatANoteShowsDependsOnItsValueItsBeamAndItsOrnament) {
    EnsureApplication();
    MarkSettings settings;
    // Each row gives a note and what the dialog should show for it. A turn offers both accidental
    // lists, a mordent only the upper one and an inverted mordent only the lower one. The
    // half-beam list appears for the eighth but is disabled because the note has no beam. The
    // first row passes no note chunk and expects no note head group.
    const struct {
        const char* name;
        ENF_DURATION duration;
        bool note;
        int ornament; // articulation byte set, -1 none
        bool headShown, halfBeamShown, halfBeamEnabled, upShown, downShown;
        const char* ornamentTitle;
    } cases[] = {
        {"whole note", ENF_DURATION_WHOLE, false, -1, false, false, false, false, false, ""},
        {"quarter", ENF_DURATION_QUARTER, true, -1, true, false, false, false, false, ""},
        {"unbeamed eighth", ENF_DURATION_EIGHTH, true, -1, true, true, false, false, false, ""},
        {"turn", ENF_DURATION_QUARTER, true, CStemArticulation::kTurn, true, false, false, true, true,
         "Turn accidentals:"},
        {"mordent", ENF_DURATION_QUARTER, true, CStemArticulation::kMordent, true, false, false, true, false,
         "Mordent accidental:"},
        {"inverted mordent", ENF_DURATION_QUARTER, true, CStemArticulation::kInvertedMordent, true, false, false, false,
         true, "Mordent accidental:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStemChunk stem(1, c.duration, 0);
        CNoteChunk note(2);
        // This is a local copy. The marks set on it reach the stem only through
        // SetArticulationDirect, which therefore has to come after the last Set.
        CStemArticulation articulation = stem.GetArticulation();
        if (c.ornament >= 0)
            articulation.Set(c.ornament, -1);
        // A code that is no accidental opens as "None" and comes back as none.
        articulation.Set(CStemArticulation::kOrnamentAbove, 0x40);
        // 0x20 is 32, the code of the flat. AccidToNum turns it into row 2, which the list shows
        // as "Flat", and NumToAccid turns row 2 back into 32.
        articulation.Set(CStemArticulation::kOrnamentBelow, 0x20);
        stem.SetArticulationDirect(articulation);
        CStemPropDlg dialog;
        dialog.m_pDuration = &stem;
        dialog.m_pStem = &stem;
        dialog.m_pNote = c.note ? &note : nullptr;
        ModalAnswerer answerer;
        // Capturing the row by reference is sound because the handler runs inside DoModal, within
        // the same pass of the loop.
        answerer.Handle([&c](QWidget* shown) {
            EXPECT_EQ(TabTitles(shown), (QStringList{"Staccato", "Tenuto", "Accents", "Fermata"}));
            EXPECT_EQ(Shown(shown, "groupNoteHead"), c.headShown);
            EXPECT_EQ(Shown(shown, "comboHalfBeam"), c.halfBeamShown);
            // The enabled state is compared only where the list is shown; for a hidden list the
            // table's value carries no expectation.
            if (c.halfBeamShown) {
                EXPECT_EQ(Enabled(shown, "comboHalfBeam"), c.halfBeamEnabled);
            }
            EXPECT_EQ(Shown(shown, "comboUp"), c.upShown);
            EXPECT_EQ(Shown(shown, "comboDown"), c.downShown);
            // The group box has no column of its own: it must be visible exactly when at least one
            // of its two lists is.
            EXPECT_EQ(Shown(shown, "groupOrnament"), c.upShown || c.downShown);
            if (c.upShown || c.downShown) {
                EXPECT_EQ(shown->findChild<QGroupBox*>("groupOrnament")->title(), c.ornamentTitle);
            }
            if (c.upShown) {
                EXPECT_EQ(shown->findChild<QComboBox*>("comboUp")->currentText(), "None");
            }
            if (c.downShown) {
                EXPECT_EQ(shown->findChild<QComboBox*>("comboDown")->currentText(), "Flat");
            }
            // No mark on the note: the first page, everything on it disabled.
            EXPECT_EQ(shown->findChild<QTabWidget*>("tabWidget")->currentIndex(), 0);
            for (const char* name : {"slider", "checkDontUse", "checkApplyAll", "buttonBackToDefault"})
                EXPECT_FALSE(Enabled(shown, name)) << name;
            PressOk(shown);
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        // Both fields hold list rows, not codes, hence the conversion. They are checked for every
        // row of the table, also where the lists were hidden, so the flat must survive OK even on
        // a note without an ornament.
        EXPECT_EQ(CStemPropDlg::NumToAccid(dialog.m_nUpAccid), 0);
        EXPECT_EQ(CStemPropDlg::NumToAccid(dialog.m_nDownAccid), 32);
    }
}

TEST(SymbolPropertiesDialogsTest, MarkPagesStoreTheirPercentagesInTheValueBytes) {
    EnsureApplication();
    MarkSettings settings;
    CStemChunk stem(1, ENF_DURATION_QUARTER, 0);
    CStemArticulation articulation = stem.GetArticulation();
    articulation.Set(CStemArticulation::kTenuto, -1);
    articulation.Set(CStemArticulation::kAccent, 1);
    articulation.Set(CStemArticulation::kStaccato, -1);
    // Staccato not played: bit 7.
    articulation.Set(CStemArticulation::kStaccatoLength, static_cast<signed char>(0x80 | 40));
    // Tenuto and accent bytes hold the part above 100: 20 opens as 120 and 50 opens as 150. The
    // staccato byte holds its percentage directly in the low seven bits.
    articulation.Set(CStemArticulation::kTenutoLength, 20);
    articulation.Set(CStemArticulation::kAccentStrength, 50);
    stem.SetArticulationDirect(articulation);
    CStemPropDlg dialog;
    dialog.m_pDuration = &stem;
    dialog.m_pStem = &stem;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        // The slider and the number are fetched once and used for all the pages: they are single
        // controls that the dialog reloads when the tab changes. Leaving a page must therefore
        // keep its value and checks, or they would be lost to the next page.
        auto* tabs = shown->findChild<QTabWidget*>("tabWidget");
        auto* slider = shown->findChild<QSlider*>("slider");
        auto* spin = shown->findChild<NVQtSpinBox*>("spinBox");
        // The staccato page: "Don't use" checked, slider and number disabled, the rest of the page usable.
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_TRUE(shown->findChild<QCheckBox*>("checkDontUse")->isChecked());
        EXPECT_FALSE(slider->isEnabled());
        EXPECT_FALSE(spin->isEnabled());
        EXPECT_TRUE(Enabled(shown, "checkApplyAll"));
        EXPECT_EQ(slider->value(), 40);
        // Tenuto shows its percentage above 100 and stores 130 as 30.
        tabs->setCurrentIndex(1);
        EXPECT_EQ(slider->value(), 120);
        // The range 105 to 150 is 5 to 50 in the stored byte, so a percentage never reaches bit 7.
        EXPECT_EQ(slider->minimum(), 105);
        EXPECT_EQ(slider->maximum(), 150);
        // Number and slider follow each other. Here the number moves the slider; on the accents
        // page the slider moves the number.
        spin->setValue(130);
        EXPECT_EQ(slider->value(), 130);
        // This check belongs to the current page only. On OK it writes the tenuto value to setting
        // 1064, while the accents setting 1065 keeps its 15.
        shown->findChild<QCheckBox*>("checkFutureFiles")->setChecked(true);
        // Accents: 115 is stored as 15, for every accent of the score.
        tabs->setCurrentIndex(2);
        EXPECT_EQ(slider->value(), 150);
        slider->setValue(115);
        EXPECT_EQ(spin->value(), 115);
        shown->findChild<QCheckBox*>("checkApplyAll")->setChecked(true);
        slider->setValue(116);
        EXPECT_TRUE(shown->findChild<QCheckBox*>("checkApplyAll")->isChecked()) << "moving keeps the check";
        // Returns to 115 after the detour to 116, so that 15 is the number expected after OK.
        slider->setValue(115);
        // Back on tenuto the page kept its own value and check.
        tabs->setCurrentIndex(1);
        EXPECT_EQ(spin->value(), 130);
        EXPECT_TRUE(shown->findChild<QCheckBox*>("checkFutureFiles")->isChecked());
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    // The field holds the byte as an unsigned number: 0x80 | 40 is 168, not the -88 that the
    // signed char in the articulation stood for. The "Don't use" flag and the percentage travel
    // together.
    EXPECT_EQ(dialog.m_nStaccato, 0x80 | 40);
    EXPECT_EQ(dialog.m_nTenuto, 30);
    EXPECT_EQ(dialog.m_nAccent, 15);
    // The second argument picks the check box of a page: 1 is "apply to all", 2 is "future files".
    // Each page answers for itself, while ApplyAnyToAll is true as soon as one page asks for it.
    EXPECT_EQ(dialog.GetBoolValue(CStemPropDlg::kAccent, 1), 1);
    EXPECT_TRUE(dialog.ApplyAnyToAll());
    EXPECT_EQ(dialog.GetBoolValue(CStemPropDlg::kTenuto, 2), 1);
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(1064), 30) << "tenuto for future files";
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(1065), 15) << "accents were not asked to be kept";
}

TEST(SymbolPropertiesDialogsTest, ResetDefaultsWritesOnlyTheSettingAndBackToDefaultLoadsIt) {
    EnsureApplication();
    MarkSettings settings;
    // A saved default can carry the "Don't use" flag as well: 0x80 | 70 is 198, which is 70
    // percent and not used. Being different from the rest's own 40, it shows which of the two the
    // page has loaded.
    settings.Owner().SetHiddenPropertyValue_int(1066, 0x80 | 70);
    CRestChunk rest(1, ENF_DURATION_QUARTER, 0);
    rest.SetFermataDirect(1);
    rest.SetFermataValueDirect(40);
    CStemPropDlg dialog;
    dialog.m_pDuration = &rest;
    ModalAnswerer answerer;
    answerer.Handle([&settings](QWidget* shown) {
        auto* slider = shown->findChild<QSlider*>("slider");
        auto* dontUse = shown->findChild<QCheckBox*>("checkDontUse");
        // Loads 198 from the setting: the low bits put the slider at 70, and bit 7 checks the box,
        // which in turn disables the slider.
        shown->findChild<QPushButton*>("buttonBackToDefault")->click();
        EXPECT_EQ(slider->value(), 70);
        EXPECT_TRUE(dontUse->isChecked());
        EXPECT_FALSE(slider->isEnabled());
        // The setting goes from 198 to 50 at the click itself, not at OK. That is why the handler
        // reads it while the dialog is still open.
        shown->findChild<QPushButton*>("buttonResetDefaults")->click();
        EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(1066), 50);
        EXPECT_EQ(slider->value(), 70) << "the page stays as it was";
        // The second click reads the setting afresh. 50 has no bit 7, so the box is cleared and
        // the slider can be used again.
        shown->findChild<QPushButton*>("buttonBackToDefault")->click();
        EXPECT_EQ(slider->value(), 50);
        EXPECT_FALSE(dontUse->isChecked());
        EXPECT_TRUE(slider->isEnabled());
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(1066), 50) << "Cancel does not take the reset back";
}

TEST(SymbolPropertiesDialogsTest, ListsLeftWithoutARowHandBackTheValueAndDotsTheNoteHad) {
    EnsureApplication();
    MarkSettings settings;
    CStemChunk stem(1, ENF_DURATION_16TH, 2);
    CStemPropDlg dialog;
    dialog.m_pDuration = &stem;
    dialog.m_pStem = &stem;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        // Index -1 leaves a combo box without a selection, and its currentIndex is then -1. The
        // dialog has to fall back to what it loaded instead of storing that number.
        shown->findChild<QComboBox*>("comboDuration")->setCurrentIndex(-1);
        shown->findChild<QComboBox*>("comboDots")->setCurrentIndex(-1);
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    // Rows count from 0 and are one less than the duration's enum value, hence the subtraction.
    EXPECT_EQ(dialog.m_nDuration, ENF_DURATION_16TH - 1) << "not a value made from an empty choice";
    EXPECT_EQ(dialog.m_nDots, 2);
}

TEST(SymbolPropertiesDialogsTest, AccidentalCodesAndListRows) {
    const struct {
        int row;
        unsigned char code;
    } cases[] = {{0, 0}, {1, 128}, {2, 32}, {3, 8}};
    // Each pair is checked in both directions, so a change to one of the two conversions needs the
    // matching change in the other.
    for (const auto& c : cases) {
        EXPECT_EQ(CStemPropDlg::NumToAccid(c.row), c.code);
        EXPECT_EQ(CStemPropDlg::AccidToNum(c.code), c.row);
    }
    // Rows outside 0 to 3 give code 0, which is no accidental.
    EXPECT_EQ(CStemPropDlg::NumToAccid(4), 0);
    EXPECT_EQ(CStemPropDlg::NumToAccid(-1), 0);
    EXPECT_EQ(CStemPropDlg::AccidToNum(0x40), 0);
    // Codes are compared as whole values, not bit by bit: 0xC0 contains 128, the code of row 1,
    // and still gives row 0.
    EXPECT_EQ(CStemPropDlg::AccidToNum(0xC0), 0) << "a double sharp has no row";
}

// ---- The two-value dialog

// Typing into a number field as the user does: its text replaced key by key, then the field left (finish) or not.
void TypeInto(NVQtSpinBox* box, const char* text, bool finish) {
    // This is the object name Qt gives the edit field inside a spin box. Selecting its text makes
    // the first key replace the old number; without that the new digits would be added to it.
    if (auto* typed = box->findChild<QLineEdit*>("qt_spinbox_lineedit"))
        typed->selectAll();
    QTest::keyClicks(box, text);
    if (finish) {
        // sendEvent delivers the event before it returns, so the field has already taken its
        // number when the next line of a test runs. Sending it directly also avoids depending on
        // the window really having the focus. With an empty text, this is all that the function
        // does to the number.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
}

// A dialog configured as for a crescendo word: both values, rising from 70 to 130 by default.
void AsCrescendo(CDynaChunkPropDlg& dialog) {
    dialog.m_strTitle = "Crescendo Properties";
    dialog.m_strStartLabel = "Start:";
    dialog.m_strEndLabel = "Ending:";
    dialog.m_strApplyToAllText = "Apply this velocity range to all crescendos?";
    dialog.m_nMin = 10;
    dialog.m_nMax = 200;
    dialog.m_bRising = true;
    // Three pairs of values: the ones the dialog opens with, the stored default, and the factory
    // pair that takes the default's place after Reset Defaults. All six numbers differ, so a value
    // from the wrong pair would show.
    dialog.m_nStart = 80;
    dialog.m_nEnd = 120;
    dialog.m_nDefaultStart = 90;
    dialog.m_nDefaultEnd = 110;
    dialog.m_nFactoryStart = 70;
    dialog.m_nFactoryEnd = 130;
    dialog.m_bShowUncommonName = true;
    dialog.m_bShowPercent = true;
}

// The order rule is start <= end, and the value the user moves wins: the other one gives way until
// both are equal. The steps build on each other, from 80 and 120 to 150 and 150, then 60 and 60,
// 60 and 200, and at last 60 and 100.
TEST(SymbolPropertiesDialogsTest, UnderTheRisingRuleTheStartPushesTheEndAndTheEndPullsTheStart) {
    EnsureApplication();
    CDynaChunkPropDlg dialog;
    AsCrescendo(dialog);
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Crescendo Properties");
        EXPECT_EQ(shown->findChild<QCheckBox*>("check1")->text(), "Apply this velocity range to all crescendos?");
        EXPECT_EQ(shown->findChild<QLabel*>("slider1Name")->text(), "Start:");
        EXPECT_TRUE(Shown(shown, "labelStart")) << "percent";
        EXPECT_FALSE(Shown(shown, "none"));
        auto* start = shown->findChild<QSlider*>("slider1");
        auto* end = shown->findChild<QSlider*>("slider2");
        auto* startEdit = shown->findChild<NVQtSpinBox*>("spinBoxStart");
        auto* endEdit = shown->findChild<NVQtSpinBox*>("spinBoxEnd");
        EXPECT_EQ(startEdit->value(), 80);
        EXPECT_EQ(endEdit->value(), 120);
        start->setValue(150);
        EXPECT_EQ(end->value(), 150) << "the start dragged past the end pushes it";
        EXPECT_EQ(endEdit->value(), 150);
        TypeInto(endEdit, "60", true);
        EXPECT_EQ(start->value(), 60) << "an end typed below the start pulls it";
        EXPECT_EQ(startEdit->value(), 60);
        // setText puts the number in directly, past the check that typed keys go through. The call
        // after it types nothing and only leaves the field, which is when 500 is cut to the
        // maximum of 200.
        endEdit->GetRelatedLineEdit()->setText("500");
        TypeInto(endEdit, "", true);
        EXPECT_EQ(end->value(), 200) << "held inside the range";
        end->setValue(100);
        EXPECT_EQ(start->value(), 60) << "within the order the values move alone";
        // Blanks at both ends are dropped from the name, the ones between the words stay.
        shown->findChild<QLineEdit*>("edit1")->setText("  cresc. poco a poco ");
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nStart, 60);
    EXPECT_EQ(dialog.m_nEnd, 100);
    EXPECT_EQ(dialog.m_strUncommonName, "cresc. poco a poco");
    EXPECT_FALSE(dialog.m_bDefaultsReset);
}

// The rule applies to a complete number: typing 140 into Ending passes 1 and 14 on the way, and the start (80)
// stays where it is, while Return hands the number over before OK. Taken key by key, the 1 pulled the start down
// to its least value, 10.
TEST(SymbolPropertiesDialogsTest, TheRisingRuleWaitsForATypedNumberToBeComplete) {
    EnsureApplication();
    // 140 lies above the start, so the start keeps its 80. 50 lies below it and pulls it down to
    // 50, but only once the number is complete.
    const struct {
        const char* typed;
        int start, end;
    } cases[] = {{"140", 80, 140}, {"50", 50, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CDynaChunkPropDlg dialog;
        AsCrescendo(dialog);
        ModalAnswerer answerer;
        answerer.Handle([&c](QWidget* shown) {
            auto* endEdit = shown->findChild<NVQtSpinBox*>("spinBoxEnd");
            auto* start = shown->findChild<QSlider*>("slider1");
            // With finish false the field keeps the focus, so the checks below see the state in
            // the middle of typing.
            TypeInto(endEdit, c.typed, false);
            EXPECT_EQ(start->value(), 80) << "the start moved while the number was typed";
            EXPECT_EQ(shown->findChild<NVQtSpinBox*>("spinBoxStart")->value(), 80);
            // Return completes the number, and the dialog's default button takes it.
            QTest::keyClick(endEdit, Qt::Key_Return);
            // Return may already have pressed the default button and closed the dialog, so OK is
            // clicked only if the window is still open.
            if (shown->isVisible())
                PressOk(shown);
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.m_nStart, c.start);
        EXPECT_EQ(dialog.m_nEnd, c.end);
    }
}

TEST(SymbolPropertiesDialogsTest, TheFallingRuleAndNoRuleAtAll) {
    EnsureApplication();
    for (const bool falling : {true, false}) {
        SCOPED_TRACE(falling ? "falling" : "no rule");
        CDynaChunkPropDlg dialog;
        AsCrescendo(dialog);
        // AsCrescendo switches the rising rule on, so it is switched off here for both passes. The
        // falling rule asks for start >= end: an end of 150 lifts the start from 120 to 150. With
        // neither rule the start stays at 120.
        dialog.m_bRising = false;
        dialog.m_bFalling = falling;
        dialog.m_nStart = 120;
        dialog.m_nEnd = 80;
        ModalAnswerer answerer;
        answerer.Handle([falling](QWidget* shown) {
            shown->findChild<QSlider*>("slider2")->setValue(150);
            EXPECT_EQ(shown->findChild<QSlider*>("slider1")->value(), falling ? 150 : 120);
            PressOk(shown);
        });
        EXPECT_EQ(dialog.DoModal(), 1);
    }
}

TEST(SymbolPropertiesDialogsTest, NoneDisablesOnlyTheEndSliderAndTheTempoMarksNoneReadsBackToDefault) {
    EnsureApplication();
    CDynaChunkPropDlg dialog;
    // The texts come from the string table by number. The handler checks what they resolve to,
    // once as the window title and once as the caption of the check box.
    dialog.m_strTitle = CString::LoadString_(61456);
    dialog.m_bHideNone = false;
    dialog.m_strNoneText = CString::LoadString_(63508);
    // Without its start value the dialog edits one number, so only the end fields are filled in
    // here.
    dialog.m_bHideStart = true;
    dialog.m_nMin = 20;
    dialog.m_nMax = 400;
    dialog.m_nEnd = 96;
    // The check and the number are independent: 96 is loaded although "none" is set.
    dialog.m_bNone = 1;
    // Default and factory setting differ both in the number and in the check, 100 unchecked
    // against 120 checked, so each click on btnDefault shows which of them was loaded.
    dialog.m_nDefaultEnd = 100;
    dialog.m_bDefaultNone = false;
    dialog.m_nFactoryEnd = 120;
    dialog.m_bFactoryNone = true;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Tempo Marking Properties");
        // The check box and the button carry the same caption, so they can be told apart only by
        // their object names.
        auto* none = shown->findChild<QCheckBox*>("none");
        EXPECT_EQ(none->text(), "Back to default");
        EXPECT_EQ(shown->findChild<QPushButton*>("btnDefault")->text(), "Back to default");
        EXPECT_FALSE(Shown(shown, "slider1"));
        EXPECT_FALSE(Shown(shown, "labelEnd")) << "no percent";
        EXPECT_TRUE(none->isChecked());
        auto* end = shown->findChild<QSlider*>("slider2");
        auto* endEdit = shown->findChild<NVQtSpinBox*>("spinBoxEnd");
        EXPECT_FALSE(end->isEnabled());
        EXPECT_TRUE(endEdit->isEnabled()) << "the number can still be typed";
        none->click();
        EXPECT_TRUE(end->isEnabled());
        // Back to default loads the stored default; after Reset Defaults, the factory one.
        shown->findChild<QPushButton*>("btnDefault")->click();
        EXPECT_EQ(end->value(), 100);
        EXPECT_FALSE(none->isChecked());
        // The click only exchanges the default inside the dialog and sets m_bDefaultsReset. The
        // factory values become visible with the next click on btnDefault.
        shown->findChild<QPushButton*>("btnResetDefaults")->click();
        EXPECT_EQ(end->value(), 100) << "Reset Defaults alone changes no control";
        shown->findChild<QPushButton*>("btnDefault")->click();
        EXPECT_EQ(end->value(), 120);
        EXPECT_TRUE(none->isChecked());
        EXPECT_FALSE(end->isEnabled());
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    // Cancel does not clear the flag. It records only that the button was pressed, so a caller has
    // to look at the result of DoModal before acting on it.
    EXPECT_TRUE(dialog.m_bDefaultsReset) << "the caller stores nothing after Cancel";
}

// ---- The palette's custom-value windows

TEST(SymbolPropertiesDialogsTest, TheDenominatorStepsOverOddNumbersAndOnlyTheUsersChangesReachThePalette) {
    EnsureApplication();
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    // The palette is a single shared object and m_aCustoms is static, so what is set here would
    // carry over into other tests. The test resets the palette before and after its work.
    palettes->Reset();
    // Entries 1 and 2 are the numerator and the denominator. They start as 7 and 16, unlike the
    // dialog's 3 and 2, so any write from the window can be seen.
    CEMFPalettes::m_aCustoms = {5, 7, 16, 3, 2};
    CPalCustomTimeSignatureDlg dialog;
    dialog.m_nNumerator = 3;
    dialog.m_nDenominator = 2;
    // The palette is given the address of a local dialog. It has to be withdrawn with nullptr
    // below, before the dialog goes out of scope.
    palettes->SetCustomValuesWindow(CEMFPalettes::kCustomTimeCommand, &dialog);
    // The time-signature tool is the chosen one: its window's values are what it inserts.
    palettes->SetCmdState(CEMFPalettes::kCustomTimeCommand, 0x80 | 0x20);
    // Beside the palette the window is not modal.
    ASSERT_TRUE(dialog.Create(CPalCustomTimeSignatureDlg::kTemplateId));
    {
        // Create returns with the window still open, so the checks run straight in the test and
        // need no answerer.
        QWidget* shown = dialog.GetSafeHwnd();
        auto* denominator = shown->findChild<NVQtSpinBox*>("scrollBar2");
        EXPECT_EQ(denominator->value(), 2);
        EXPECT_EQ(CEMFPalettes::m_aCustoms, (std::array<std::uint16_t, 5>{5, 7, 16, 3, 2})) << "loading writes nothing";
        dialog.SetValues(4, 8);
        EXPECT_EQ(denominator->value(), 8);
        EXPECT_EQ(CEMFPalettes::m_aCustoms[2], 16) << "nor does the palette's own load";
        dialog.SetValues(3, 2);
        // The plain step leads from 2 to 3. An odd number is moved on in the direction of travel,
        // judged against the stored denominator: 3 after 2 becomes 4, and 3 after 4 becomes 2.
        denominator->stepBy(1);
        EXPECT_EQ(denominator->value(), 4) << "up from 2";
        EXPECT_EQ(dialog.m_nDenominator, 4);
        // A change of the denominator writes the numerator as well, so entry 1 goes from 7 to 3.
        EXPECT_EQ(CEMFPalettes::m_aCustoms[1], 3);
        EXPECT_EQ(CEMFPalettes::m_aCustoms[2], 4);
        denominator->stepBy(-1);
        EXPECT_EQ(denominator->value(), 2) << "down from 4";
        dialog.SetValues(3, 4);
        denominator->GetRelatedLineEdit()->setText("3");
        EXPECT_EQ(denominator->value(), 2) << "3 typed below 4";
        denominator->setValue(1);
        EXPECT_EQ(denominator->value(), 1) << "1 is kept";
        // The palette shows the window while its command is checked, and takes its values when it is chosen.
        palettes->SetCmdState(CEMFPalettes::kCustomTimeCommand, 0x80);
        // Bit 0x20 of the command state decides: without it DialogCommands hides the window, with
        // it the window is shown and its values are copied to the palette.
        palettes->DialogCommands(CEMFPalettes::kCustomTimeCommand);
        EXPECT_FALSE(shown->isVisible());
        palettes->SetCmdState(CEMFPalettes::kCustomTimeCommand, 0x80 | 0x20);
        dialog.SetValues(6, 8);
        // SetValues writes nothing to the palette, and the entry is cleared on top of that. The 6
        // found afterwards can thus only come from DialogCommands.
        CEMFPalettes::m_aCustoms[1] = 0;
        palettes->DialogCommands(CEMFPalettes::kCustomTimeCommand);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(CEMFPalettes::m_aCustoms[1], 6);
        EXPECT_EQ(CEMFPalettes::m_aCustoms[2], 8);
    }
    dialog.DestroyWindow();
    palettes->SetCustomValuesWindow(CEMFPalettes::kCustomTimeCommand, nullptr);
    palettes->Reset();
    // Each row is the number entered, the denominator stored before, and the result. An odd number
    // equal to the stored one goes up, so 5 after 5 gives 6. 1 is the one odd number kept. Even
    // numbers pass from any distance and need not be powers of two, as 6 and 62 show.
    const struct {
        int value, stored, valid;
    } cases[] = {{3, 4, 2}, {3, 2, 4}, {5, 5, 6}, {1, 4, 1}, {8, 4, 8}, {63, 64, 62}};
    for (const auto& c : cases) {
        CPalCustomTimeSignatureDlg values;
        values.m_nDenominator = c.stored;
        EXPECT_EQ(values.ValidateDenominator(c.value), c.valid) << c.value << " after " << c.stored;
    }
}

TEST(SymbolPropertiesDialogsTest, TheRestWindowHoldsItsCountWithinOneTo127) {
    EnsureApplication();
    CPalCustomRestDlg dialog;
    dialog.m_nCount = 12;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        auto* count = shown->findChild<NVQtSpinBox*>("scrollBar1");
        EXPECT_EQ(count->value(), 12);
        EXPECT_EQ(count->maximum(), 127);
        // The spin box itself cuts 200 to its maximum, so 127 is already in the field when OK
        // reads it.
        count->setValue(200);
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nCount, 127);
}

// ---- Barlines, repeat endings, arpeggios

TEST(SymbolPropertiesDialogsTest, TheMeasureDialogEnablesWhatTheBarlineAllowsAndKeepsACountWithoutARow) {
    EnsureApplication();
    // Row 0 of the list stands for 2 repeats and row 1 for 3, so the index is the count less two.
    // 7 and -1 match no row and leave the list empty. After OK the field must still hold 7 or -1
    // as it came, so the empty selection must not replace it.
    const struct {
        int canRepeat, canSplit, canPlayback, repeatIndex;
        const char* shown;
    } cases[] = {{0, 1, 1, 1, "3"}, {1, 0, 0, 0, "2 (Default)"}, {1, 1, 1, 7, ""}, {1, 1, 1, -1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeatIndex);
        CBarlinePropertiesDlg dialog;
        dialog.m_bCanRepeat = c.canRepeat;
        dialog.m_bCanSplit = c.canSplit;
        dialog.m_bCanPlayback = c.canPlayback;
        dialog.m_nRepeatIndex = c.repeatIndex;
        ModalAnswerer answerer;
        answerer.Handle([&c](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle(), "Measure Properties");
            EXPECT_EQ(Enabled(shown, "comboRepeat"), c.canRepeat != 0);
            EXPECT_EQ(Enabled(shown, "labelRepeat"), c.canRepeat != 0);
            EXPECT_EQ(Enabled(shown, "checkSplit"), c.canSplit != 0);
            EXPECT_EQ(Enabled(shown, "comboPlayback"), c.canPlayback != 0);
            EXPECT_EQ(Enabled(shown, "labelPlaybackHint"), c.canPlayback != 0);
            EXPECT_EQ(shown->findChild<QComboBox*>("comboRepeat")->currentText(), c.shown);
            PressOk(shown);
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.m_nRepeatIndex, c.repeatIndex) << "written back unchanged";
    }
}

TEST(SymbolPropertiesDialogsTest, EndingsAreOneCheckBoxEach) {
    EnsureApplication();
    CAltEndRepDlg dialog;
    // Box n stands for bit n - 1, so 0b101 checks boxes 1 and 3. 0x100 lies just above the eight
    // boxes and must pass through the dialog untouched.
    dialog.m_nEndings = 0x100 | 0b101;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(shown->findChild<QCheckBox*>(QString("check%1").arg(n))->isChecked(), n == 1 || n == 3) << n;
        shown->findChild<QCheckBox*>("check1")->setChecked(false);
        shown->findChild<QCheckBox*>("check3")->setChecked(false);
        // Qt reports a partly checked box as checked. Box 8 therefore adds 0x80, and with the kept
        // 0x100 the result is 0x180.
        shown->findChild<QCheckBox*>("check8")->setCheckState(Qt::PartiallyChecked);
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nEndings, 0x100u | 0x80u) << "a partly checked box counts, bits above the boxes stay";
}

TEST(SymbolPropertiesDialogsTest, ArpeggioValuesAndTheirSliderPositions) {
    // A position is worth 32, from 0 to 4. Anything else falls back to the middle, position 2, and
    // is then written as 64. It is not cut to the nearest end: 160 does not become 4, nor does -1
    // become 0.
    const struct {
        int value, position, written;
    } cases[] = {{0, 0, 0},     {32, 1, 32}, {64, 2, 64},  {96, 3, 96},
                 {128, 4, 128}, {50, 2, 64}, {160, 2, 64}, {-1, 2, 64}};
    for (const auto& c : cases) {
        // SetValue and GetValue work on m_nPosition alone, so this part runs without an open
        // window and before the application object is asked for.
        CArpeggioPropDlg dialog;
        dialog.SetValue(c.value);
        EXPECT_EQ(dialog.m_nPosition, c.position) << c.value;
        EXPECT_EQ(dialog.GetValue(), c.written) << c.value;
    }
    EnsureApplication();
    // The setting starts at 96, which would be position 3. After the reset to 32 the default
    // button must lead to position 1, which shows that it reads the new setting.
    HiddenSettingsScope settings({{1062, 96}});
    CArpeggioPropDlg dialog;
    dialog.SetValue(50);
    ModalAnswerer answerer;
    answerer.Handle([&settings](QWidget* shown) {
        auto* slider = shown->findChild<QSlider*>("slider");
        EXPECT_EQ(slider->value(), 2) << "the middle";
        EXPECT_EQ(slider->maximum(), 4);
        shown->findChild<QPushButton*>("btnResetDefaults")->click();
        EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(1062), 32);
        EXPECT_EQ(slider->value(), 2) << "the slider does not move";
        shown->findChild<QPushButton*>("btnDefault")->click();
        EXPECT_EQ(slider->value(), 1);
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.GetValue(), 32);
}

// ---- Trills and tuplets

TEST(SymbolPropertiesDialogsTest, TheTrillShowsItsSubnotesForFiveNoteValues) {
    EnsureApplication();
    HiddenSettingsScope settings({{1030, 8}});
    CTrillPropDlg dialog;
    dialog.m_nLevel = dialog.m_nLevelEdit = 5;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        // Reads the labels anew at each call, so the one lambda serves after every change of
        // level.
        auto examples = [shown] {
            QStringList texts;
            for (int i = 1; i <= 5; ++i)
                texts << shown->findChild<QLabel*>(QString("example%1").arg(i))->text();
            return texts.join(" ");
        };
        auto* slider = shown->findChild<QSlider*>("slider1");
        auto* spin = shown->findChild<NVQtSpinBox*>("spinBox");
        EXPECT_EQ(examples(), "20 10 6 4 2");
        // The numbers fit one rule: four times the level, halved from label to label, and raised
        // to the next even number. Level 5 gives 20, 10, 5, 2.5 and 1.25, shown as 20 10 6 4 2.
        // The smallest number shown is 2, as level 1 proves.
        const struct {
            int level;
            const char* examples;
        } levels[] = {{1, "4 2 2 2 2"}, {32, "128 64 32 16 8"}, {5, "20 10 6 4 2"}};
        for (const auto& l : levels) {
            slider->setValue(l.level);
            EXPECT_EQ(spin->value(), l.level);
            EXPECT_EQ(examples(), l.examples) << l.level;
        }
        // Setting the text is enough here: the number is held to 32 and the slider follows without
        // the field being left.
        spin->GetRelatedLineEdit()->setText("40");
        EXPECT_EQ(slider->value(), 32) << "the number field holds 1 to 32";
        spin->setValue(3);
        EXPECT_EQ(slider->value(), 3);
        EXPECT_EQ(examples(), "12 6 4 2 2");
        // On OK this check writes the level to setting 1030, which then goes from 8 to 3.
        shown->findChild<QCheckBox*>("applyToLib")->setChecked(true);
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nLevel, 3);
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(1030), 3) << "the level shown is kept for new trills";
}

TEST(SymbolPropertiesDialogsTest, TheTupletDialogShowsItsNumbersAndHandsBackItsChoices) {
    EnsureApplication();
    CTupletPropertiesDlg dialog;
    dialog.m_nDivision = 3;
    dialog.m_nValue = 2;
    dialog.m_bHideValue = 1;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Tuplet Properties");
        EXPECT_EQ(shown->findChild<NVQtSpinBox*>("spin1")->value(), 3);
        EXPECT_EQ(shown->findChild<NVQtSpinBox*>("spin2")->value(), 2);
        EXPECT_TRUE(shown->findChild<QCheckBox*>("check1")->isChecked());
        EXPECT_EQ(shown->findChild<NVQtSpinBox*>("spin1")->minimum(), 1);
        shown->findChild<NVQtSpinBox*>("spin1")->setValue(5);
        shown->findChild<NVQtSpinBox*>("spin2")->setValue(4);
        // Only the symbol's scope is changed. m_nValueScope is expected to stay 0 below, so a
        // mix-up of the two scope lists would be noticed.
        shown->findChild<QComboBox*>("combo6")->setCurrentIndex(1);
        shown->findChild<QCheckBox*>("check2")->setChecked(true);
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nDivision, 5);
    EXPECT_EQ(dialog.m_nValue, 4);
    EXPECT_EQ(dialog.m_nSymbolScope, 1);
    EXPECT_EQ(dialog.m_bHideSymbol, 1);
    EXPECT_EQ(dialog.m_nValueScope, 0);
}

} // namespace symbol_properties_dialogs_test
