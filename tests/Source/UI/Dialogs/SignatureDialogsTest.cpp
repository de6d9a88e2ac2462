// The key signature, time signature and tempo dialogs, run as a user runs them, and the editing context's openers
// that turn a symbol into their values and back.
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Dialogs/KeySignaturePropertiesDlg.h"
#include "Source/UI/Dialogs/TempoDlg.h"
#include "Source/UI/Dialogs/TimeSignaturePropertiesDlg.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreDialogsDouble.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace signature_dialogs_test {

using namespace nv;
using namespace nvtest;

// Clicks the real Ok button, so a test leaves a dialog by the same path as a user. The shown
// widget must own a button box named "buttonBox" with an Ok button, because both lookups are used
// unchecked.
void PressOk(QWidget* shown) {
    shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// ---- Key signature

TEST(SignatureDialogsTest, TheKeyDialogShowsItsRowAndHandsBackTheChosenOne) {
    EnsureApplication();
    CKeySignaturePropertiesDlg dialog;
    // Rows run from seven flats at 0 through no accidentals at 7 to seven sharps at 14, so three
    // flats are row 7 - 3 = 4.
    dialog.m_nKeyIndex = 4; // three flats
    dialog.m_nDontShow = 1;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        auto* combo = shown->findChild<QComboBox*>("combo1");
        EXPECT_EQ(combo->count(), 15);
        EXPECT_EQ(combo->currentText(), "3b");
        EXPECT_TRUE(shown->findChild<QCheckBox*>("check1")->isChecked());
        combo->setCurrentIndex(7); // "-"
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nKeyIndex, 7);
    EXPECT_EQ(dialog.m_nDontShow, 1);
}

TEST(SignatureDialogsTest, AKeyTheListCannotShowComesBackUnchangedFromAPlainOk) {
    EnsureApplication();
    CKeySignaturePropertiesDlg dialog;
    // Row 22 lies past the last row, 14, so the combo has nothing to select.
    dialog.m_nKeyIndex = 22;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) { PressOk(shown); });
    EXPECT_EQ(dialog.DoModal(), 1);
    // An empty Qt combo choice reports index -1, and 7 - (-1) would read as eight flats; OK must
    // leave the old value alone instead.
    EXPECT_EQ(dialog.m_nKeyIndex, 22) << "not the eight flats of an empty choice";
}

TEST(SignatureDialogsTest, KeyIndexesAndKeys) {
    // Flats count down from row 7 and sharps count up from it: three flats give 7 - 3 = 4, two
    // sharps give 7 + 2 = 9. Each case is converted both ways, so the two functions have to stay
    // inverses.
    const struct {
        int count;
        unsigned char kind;
        int index;
    } cases[] = {{7, CKeySignatureChunk::kFlats, 0},
                 {3, CKeySignatureChunk::kFlats, 4},
                 {0, CKeySignatureChunk::kSharps, 7},
                 {2, CKeySignatureChunk::kSharps, 9},
                 {7, CKeySignatureChunk::kSharps, 14}};
    for (const auto& c : cases) {
        EXPECT_EQ(CScoreContext::KeyIndexOf(c.count, c.kind), c.index);
        int count = -1;
        unsigned char kind = 0;
        CScoreContext::KeyOfIndex(c.index, count, kind);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(kind, c.kind);
    }
    int count = -1;
    unsigned char kind = 0;
    CScoreContext::KeyOfIndex(7, count, kind);
    EXPECT_EQ(kind, CKeySignatureChunk::kSharps) << "no accidentals are 0 sharps";
}

// ---- Time signature

TEST(SignatureDialogsTest, TimeSignatureTextsAreReadAsTheyAreWritten) {
    // Denominator 0 marks the letter signatures: C is 4/0 and C| is 2/0. Case, outer blanks and a
    // leading minus do not matter, and a lone number gets the denominator 4. A denominator of 6, 0
    // or 256, a missing numerator and the letter x are refused.
    const struct {
        const char* text;
        bool accepted;
        int numerator, denominator;
    } cases[] = {{"c|", true, 2, 0},    {"C|", true, 2, 0},      {"C", true, 4, 0},    {"c", true, 4, 0},
                 {"6/8", true, 6, 8},   {" 12/8 ", true, 12, 8}, {"-3/4", true, 3, 4}, {"4", true, 4, 4},
                 {"3/6", false, 9, 9},  {"3/0", false, 9, 9},    {"/4", false, 9, 9},  {"x", false, 9, 9},
                 {"5/256", false, 9, 9}};
    for (const auto& c : cases) {
        // Both outputs start at 9, which no accepted case yields, so the refused cases prove that
        // a failed parse leaves the caller's values untouched.
        int numerator = 9;
        int denominator = 9;
        EXPECT_EQ(CTimeSignaturePropertiesDlg::ParseSignature(CString(c.text), numerator, denominator), c.accepted)
            << c.text;
        EXPECT_EQ(numerator, c.numerator) << c.text;
        EXPECT_EQ(denominator, c.denominator) << c.text;
    }
    EXPECT_EQ(CTimeSignaturePropertiesDlg::SignatureText(2, 0), "C|");
    EXPECT_EQ(CTimeSignaturePropertiesDlg::SignatureText(4, 0), "C");
    EXPECT_EQ(CTimeSignaturePropertiesDlg::SignatureText(3, 4), "3/4");
}

TEST(SignatureDialogsTest, TheTimeDialogOpensOnTheSignatureAndOkWithoutAChoiceKeepsIt) {
    EnsureApplication();
    // 3/6 is the telling row: ParseSignature refuses that text, so an untouched OK can return 3
    // and 6 only if the dialog keeps the old values rather than failing on its own text.
    const struct {
        int numerator, denominator;
        const char* shown;
    } cases[] = {{4, 4, "4/4"}, {4, 0, "C"}, {2, 0, "C|"}, {5, 4, "5/4"}, {3, 6, "3/6"}};
    for (const auto& c : cases) {
        CTimeSignaturePropertiesDlg dialog;
        dialog.m_nNumerator = c.numerator;
        dialog.m_nDenominator = c.denominator;
        ModalAnswerer answerer;
        answerer.Handle([&c](QWidget* shown) {
            EXPECT_EQ(shown->findChild<QComboBox*>("combo1")->currentText(), c.shown);
            PressOk(shown);
        });
        EXPECT_EQ(dialog.DoModal(), 1) << c.shown;
        EXPECT_EQ(dialog.m_nNumerator, c.numerator) << c.shown;
        EXPECT_EQ(dialog.m_nDenominator, c.denominator) << c.shown;
    }
    CTimeSignaturePropertiesDlg dialog;
    dialog.m_nNumerator = 5;
    dialog.m_nDenominator = 4;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        shown->findChild<QComboBox*>("combo1")->setCurrentText("6/8");
        shown->findChild<QCheckBox*>("check1")->setChecked(true);
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nNumerator, 6);
    EXPECT_EQ(dialog.m_nDenominator, 8);
    EXPECT_EQ(dialog.m_nSuppressCourtesy, 1);
}

// ---- Tempo

TEST(SignatureDialogsTest, TheTempoKeepsItsSpeedAcrossBeatsAndStaysWithin30To200) {
    EnsureApplication();
    CTempoDlg dialog;
    ModalAnswerer answerer;
    answerer.Handle([&dialog](QWidget* shown) {
        auto* combo = shown->findChild<QComboBox*>("comboBox");
        QLineEdit* edit = shown->findChild<NVQtSpinBox*>("spinBox")->GetRelatedLineEdit();
        auto* slider = shown->findChild<QSlider*>("slider");
        // No member was set before DoModal, so these are the defaults of a new dialog. The slider
        // counts in tens: 120 stands at 12.
        EXPECT_EQ(combo->currentText(), "quarter");
        EXPECT_EQ(edit->text(), "120");
        EXPECT_EQ(slider->value(), 12);
        // Each step starts from the result of the one before, so the order matters. 120 quarters
        // are 120 / 1.5 = 80 dotted quarters, then 120 quarters and 60 halves. 120 quarters would
        // be 240 eighths, which the upper limit cuts to 200; going back gives 200 / 2 = 100, not
        // 120, because the cut is not remembered.
        const struct {
            const char* beat;
            const char* tempo;
        } beats[] = {{"dotted quarter", "80"}, {"quarter", "120"}, {"half", "60"},
                     {"quarter", "120"},       {"eighth", "200"},  {"quarter", "100"}};
        for (const auto& b : beats) {
            combo->setCurrentText(b.beat);
            EXPECT_EQ(edit->text(), b.tempo) << b.beat;
            EXPECT_EQ(dialog.m_nTempo, std::atoi(b.tempo)) << b.beat;
        }
        // The stored tempo is held within 30 to 200 and the slider takes it rounded to tens: 125
        // goes to 13, 124 to 12. 20 is raised to 30, 250 is cut to 200, and text that is no number
        // ends at the lower limit.
        const struct {
            const char* typed;
            int stored, slider;
        } typed[] = {{"125", 125, 13}, {"124", 124, 12}, {"20", 30, 3}, {"250", 200, 20}, {"abc", 30, 3}};
        for (const auto& t : typed) {
            edit->setText(t.typed);
            EXPECT_EQ(dialog.m_nTempo, t.stored) << t.typed;
            EXPECT_EQ(slider->value(), t.slider) << t.typed;
        }
        // The slider has to be down while it moves, as in a drag: Qt emits sliderMoved only in
        // that state.
        slider->setSliderDown(true);
        slider->setSliderPosition(7);
        slider->setSliderDown(false);
        EXPECT_EQ(edit->text(), "70");
        shown->findChild<QCheckBox*>("checkBox")->click();
        combo->setCurrentText("half");
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nBaseNoteValue, ENF_DURATION_HALF);
    EXPECT_EQ(dialog.m_nBaseDots, 0);
    // The slider left 70 quarters; switching to halves gives 70 / 2 = 35, which is above 30 and so
    // not raised.
    EXPECT_EQ(dialog.m_nTempo, 35);
}

TEST(SignatureDialogsTest, ABeatThatIsNoRowShowsQuarterAndOkStoresAQuarterWithoutConverting) {
    EnsureApplication();
    CTempoDlg dialog;
    // A dotted half is no row of the combo, which falls back to the quarter. Converting would turn
    // 50 dotted halves into 50 * 3 = 150 quarters, so the 50 expected below shows that only the
    // beat is replaced.
    dialog.m_nBaseNoteValue = ENF_DURATION_HALF;
    dialog.m_nBaseDots = 1;
    dialog.m_nTempo = 50;
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        EXPECT_EQ(shown->findChild<QComboBox*>("comboBox")->currentText(), "quarter");
        PressOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_nBaseNoteValue, ENF_DURATION_QUARTER);
    EXPECT_EQ(dialog.m_nBaseDots, 0);
    EXPECT_EQ(dialog.m_nTempo, 50);
}

// ---- The openers of the editing context

struct COpeners {
    ScoreViewWindow w{1, 2};
    // Stands in for the real dialogs: result is the code they return (1 for OK, 2 for Cancel), the
    // answer members are handed back to the opener, the given members keep what it passed in, and
    // asked counts the calls.
    CScoreDialogsDouble dialogs;

    CMeasure* First() { return w.Context()->GetCurrentPart()->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0); }
    // The property openers take no chunk and work from the selection, so the chunk has to be the
    // only one selected.
    void Select(CChunk* chunk) {
        CSelection* selection = w.Context()->GetPartSelection(-1, -1, -1);
        selection->ClearChunks();
        selection->AddChunk(chunk);
    }
};

TEST(SignatureDialogsTest, TheKeyOpenerStoresTheChosenRowAsOneStepAndCancelChangesNothing) {
    COpeners o;
    CKeySignatureChunk* key = o.First()->GetKeySignature();
    ASSERT_NE(key, nullptr);
    // Set directly on the chunk, outside any undo step, so the stack is still empty when Cancel is
    // checked below.
    key->Set(3, CKeySignatureChunk::kFlats, true);
    o.Select(key);
    o.dialogs.result = 2;
    o.w.Context()->KeySignatureProperties();
    EXPECT_EQ(o.dialogs.asked, 1);
    EXPECT_EQ(o.dialogs.givenKeyIndex, 4);
    // The dialog's flag is the reverse of the chunk's: a shown change, true, goes in as 0, and the
    // answer 1 below ends as GetShowChange false.
    EXPECT_EQ(o.dialogs.givenDontShow, 0);
    EXPECT_EQ(o.w.doc.m_undo.GetUndoStackLength(), 0) << "Cancel opens no step";

    o.dialogs.result = 1;
    o.dialogs.answerKeyIndex = 7;
    o.dialogs.answerDontShow = 1;
    o.w.Context()->KeySignatureProperties();
    EXPECT_EQ(key->GetCount(), 0);
    EXPECT_EQ(key->GetKind(), CKeySignatureChunk::kSharps) << "\"-\" on a flat key is no sharps";
    EXPECT_FALSE(key->GetShowChange());
    ASSERT_EQ(o.w.doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(o.w.doc.m_undo.GetLastOperation()->GetStringID(), 44164u);
}

TEST(SignatureDialogsTest, TheTimeOpenerWritesWhatTheDialogReturns) {
    COpeners o;
    CTimeSignatureChunk* signature = o.First()->GetTimeSignature();
    ASSERT_NE(signature, nullptr);
    o.Select(signature);
    o.dialogs.answerNumerator = 6;
    o.dialogs.answerDenominator = 8;
    o.dialogs.answerSuppress = 1;
    o.w.Context()->TimeSignatureProperties();
    EXPECT_EQ(o.dialogs.givenNumerator, 4);
    EXPECT_EQ(o.dialogs.givenSuppress, signature->GetShowChange() ? 1 : 0) << "the change was shown before";
    EXPECT_EQ(signature->GetNumerator(), 6);
    EXPECT_EQ(signature->GetDenominator(), 8);
    EXPECT_FALSE(signature->GetShowChange());
    ASSERT_EQ(o.w.doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(o.w.doc.m_undo.GetLastOperation()->GetStringID(), 44164u);
}

TEST(SignatureDialogsTest, TempoMarksAreEditedAndInsertedThroughTheTempoDialog) {
    COpeners o;
    // Inserting asks first; Cancel inserts nothing.
    o.dialogs.result = 2;
    o.w.Context()->InsertTempoMark(0, false);
    EXPECT_EQ(o.w.doc.m_undo.GetUndoStackLength(), 0);
    o.dialogs.result = 1;
    o.dialogs.answerBaseNote = ENF_DURATION_QUARTER;
    o.dialogs.answerBaseDots = 1;
    o.dialogs.answerTempo = 90;
    o.w.Context()->InsertTempoMark(0, false);
    ASSERT_EQ(o.w.doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(o.w.doc.m_undo.GetLastOperation()->GetStringID(), 44096u);
    auto* mark = dynamic_cast<CTempoMarkChunk*>(o.First()->GetFirstChunk(CTempoMarkChunk::kTag));
    ASSERT_NE(mark, nullptr);
    // The last of the four values is the shown flag; a mark inserted through the dialog is shown.
    EXPECT_EQ(mark->GetValues(), (CTempoMarkChunk::CValues{ENF_DURATION_QUARTER, 1, 90, true}));

    // Its properties: the dialog gets the mark's values and its answer is one step.
    o.Select(mark);
    o.dialogs.answerBaseDots = 0;
    o.dialogs.answerTempo = 60;
    o.w.Context()->TempoMarkProperties();
    EXPECT_EQ(o.dialogs.givenTempo, 90);
    EXPECT_EQ(o.dialogs.givenBaseDots, 1);
    EXPECT_EQ(mark->GetValues(), (CTempoMarkChunk::CValues{ENF_DURATION_QUARTER, 0, 60, true}));
    ASSERT_EQ(o.w.doc.m_undo.GetUndoStackLength(), 2);
    EXPECT_EQ(o.w.doc.m_undo.GetLastOperation()->GetStringID(), 44116u);

    // A mark that is not shown (made from a MIDI tempo event) is not offered.
    mark->SetData(ENF_DURATION_QUARTER, 0, 60, false);
    // asked has been growing since the first insertion, so it is compared before and after. The
    // mark is still selected and only its shown flag differs from the last edit, which leaves that
    // flag as the reason for no dialog.
    const int asked = o.dialogs.asked;
    o.w.Context()->TempoMarkProperties();
    EXPECT_EQ(o.dialogs.asked, asked);
}

} // namespace signature_dialogs_test
