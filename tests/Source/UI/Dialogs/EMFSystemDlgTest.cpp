// The System Manager over a three-staff score: applying to each extent (the staff removed, emptied and hidden, a
// voice removed from the line on, names only), one Undo for every apply, the name editor's permissions and its
// abbreviation rule, the apply boxes, the data-loss question, a part larger than the dialog's old fixed tables,
// the transpositions that an apply of names gives back on Undo, and the dialog run from the score view as a user
// meets it (saved as pictures when NV_SCREENSHOT_DIR names a folder).
#include "Source/UI/Dialogs/EMFSystemDlg.h"

#include "Source/MIDI/MidiInstrument.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/NotaviaMultiDocTemplate.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/PaintSettingsScope.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace emf_system_dlg_test {

using namespace nv;

// Presses button 1 to 3 of a box with a check box and records its text.
std::function<void(QWidget*)> PressBox(int button, QString* text) {
    // The lambda copies the button number and the pointer, so it can run long after PressBox has
    // returned. The QString behind the pointer must still exist at that time, and a null pointer
    // means the text isn't wanted.
    return [=](QWidget* box) {
        // The label is read before the click, because the click can close the box that holds it.
        if (text)
            *text = box->findChild<QLabel*>("label2")->text();
        auto* buttons = box->findChild<QDialogButtonBox*>("buttonBox");
        // The standard roles don't match the captions in this box. The button in the Ok role
        // stands for OK-New, the one in the Cancel role for plain OK, and the separate pushButton1
        // for Cancel. For example, button 2 presses the Cancel role, and the caller then expects
        // IDOK and a changed score.
        QPushButton* pressed = button == 1   ? buttons->button(QDialogButtonBox::Ok)
                               : button == 2 ? buttons->button(QDialogButtonBox::Cancel)
                                             : box->findChild<QPushButton*>("pushButton1");
        pressed->click();
    };
}

// Fixture with one score window and one dialog working on that window's context. The window owns
// the document, so a test reaches the score through window->doc and the controls through Form().
// Controls are looked up by object name, so renaming one in the dialog's form makes the lookup
// return null here.
class SystemManagerTest : public testing::Test {
protected:
    // The dialog goes first because it was given the context of the window. The order matters in
    // the same way wherever a test resets both by hand.
    void TearDown() override {
        dialog.reset();
        window.reset();
    }
    // Must run before Open, which gives the dialog the context of the window that exists at that
    // moment. Rows are staves and bars are measures of the single part the window starts with.
    void Build(int rows, int bars) { window = std::make_unique<nvtest::ScoreViewWindow>(rows, bars); }
    // A test that needs another size calls Build first; otherwise this makes 3 staves of 8 bars.
    // The dialog is created modeless, so the test body can drive it directly and read its state
    // between steps.
    void Open() {
        if (!window)
            Build(3, 8);
        dialog = std::make_unique<CEMFSystemDlg>(nullptr);
        dialog->SetContext(window->Context());
        ASSERT_TRUE(dialog->Create(CEMFSystemDlg::kTemplateId));
        // The form is really shown, since several tests use isVisible() to tell whether the dialog
        // stayed open. Processing the events lets the layout settle before positions are taken
        // from it.
        dialog->GetSafeHwnd()->show();
        QApplication::processEvents();
    }
    CPart* Part() const { return window->doc.m_score.GetPart(0); }
    CSystemManager* Manager() const { return Part()->GetSystemManager(); }
    QWidget* Form() const { return dialog->GetSafeHwnd(); }
    template <class W> W* Child(const char* name) const { return Form()->findChild<W*>(name); }
    QListWidget* List() const { return Child<QListWidget>("listWidget"); }
    // Clicks instead of calling setChecked, so the dialog's handlers run as they do for a user.
    // The enabled check comes first because Qt ignores click() on a disabled button, which would
    // leave the test running on a state it did not set. A box already in the wanted state is left
    // alone, since a click would toggle it.
    void SetBox(const char* name, bool on) {
        auto* box = Child<QCheckBox>(name);
        ASSERT_TRUE(box->isEnabled()) << name;
        if (box->isChecked() != on)
            box->click();
    }
    void Tick(int row, bool on) { List()->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
    // The index is the position in the combo box: 0 is "All", 1 from the current line on, 2 the
    // score part, 3 the super system, where just names change.
    void ApplyTo(int index) { Child<QComboBox>("comboBoxApplyTo")->setCurrentIndex(index); }
    // A press in the middle of a cell of a row (cells: 0 before the name, which opens no editor, 1 name,
    // 2 abbreviation, 3 to 6 the voices).
    void Click(int row, int cell) {
        // The row rectangle is in viewport coordinates, but OnLButtonDown expects a point of the
        // dialog, so the point is mapped to the form first. Without the mapping the press would
        // land off by the list's position in the form.
        QWidget* viewport = List()->viewport();
        const QRect item = List()->visualItemRect(List()->item(row));
        const int* stops = CEMFSystemDlg::m_anTabStops;
        // A stop is the right edge of its cell, so cell n lies between stops n-1 and n. With stops
        // at 20 and 120, cell 0 is pressed at 10 and cell 1 at 70. Cell 6 uses the seventh stop,
        // the last one there is to read here.
        const int x = cell == 0 ? stops[0] / 2 : (stops[cell - 1] + stops[cell]) / 2;
        const QPoint at = viewport->mapTo(Form(), QPoint(x, item.center().y()));
        dialog->OnLButtonDown(0, CPoint(at.x(), at.y()));
    }
    // Undoes until the stack is empty and returns how many steps that took, so a result of 1
    // proves that an apply was recorded as a single step. A failed Undo ends the loop as well,
    // otherwise a step that stays on the stack would keep it running forever.
    int Undo() {
        int steps = 0;
        while (window->doc.m_undo.GetUndoStackLength() > 0 && window->doc.m_undo.Undo())
            ++steps;
        return steps;
    }

    // Declared before the window and the dialog, so it is built before them and destroyed after
    // them, and the settings hold for their whole life. The data-loss question is on and the
    // notice about adding a part is off; a test that needs another value sets it through Owner()
    // before Open.
    nvtest::PaintSettingsScope settings{
        {},
        {},
        {{CEMFPrevNextDialog::kSettingMoveAction, 0}},
        {{CEMFSystemDlg::kSettingDataLossQuestion, true}, {CEMFSystemDlg::kSettingAddPartNotice, false}}};
    std::unique_ptr<nvtest::ScoreViewWindow> window;
    // Declared after the window, so that member destruction too takes the dialog down before the
    // context it works on.
    std::unique_ptr<CEMFSystemDlg> dialog;
};

TEST_F(SystemManagerTest, OpensInTheActiveScopeApplyingToAllWithEveryStaffListed) {
    Open();
    EXPECT_EQ(dialog->GetScopeIndex(), 0);
    EXPECT_EQ(Child<QComboBox>("comboBoxApplyTo")->currentText(), "All");
    EXPECT_EQ(Form()->windowTitle(), "System Manager");
    ASSERT_EQ(List()->count(), 3);
    // The columns follow the header labels, the last one up to the list's width: a later stop never lies left of
    // an earlier one (the last cell's fill would paint over the cells before it).
    QApplication::processEvents();
    const int* stops = CEMFSystemDlg::m_anTabStops;
    // Seven stops are compared in pairs, and equal neighbours fail too: a cell of zero width would
    // hide its text and could not be pressed by Click.
    for (int i = 1; i < 7; ++i)
        EXPECT_GT(stops[i], stops[i - 1]) << i;
    // The abbreviation and the first voice's instrument are painted in their cells.
    const QImage painted = List()->viewport()->grab().toImage();
    const QRect first = List()->visualItemRect(List()->item(0));
    // Counts the dark pixels (grey below 128) of the first row between two columns, the right one
    // excluded. The bounds on the image size keep the loop from reading pixels outside the grabbed
    // picture when a stop lies beyond the visible width. A count above 0 shows that something was
    // drawn in the cell, not what it says.
    const auto ink = [&](int left, int right) {
        int dark = 0;
        for (int x = left; x < right && x < painted.width(); ++x)
            for (int y = first.top(); y <= first.bottom() && y < painted.height(); ++y)
                dark += qGray(painted.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(ink(stops[1], stops[2]), 0) << "abbreviation";
    EXPECT_GT(ink(stops[2], stops[3]), 0) << "voice 1";
    // A tick stands for a shown staff, so a fresh score opens with every row ticked.
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(dialog->GetList().GetChecked(row)) << row;
    EXPECT_FALSE(Child<QPushButton>("btnApply")->isEnabled()) << "nothing to apply yet";
    // The Super scope takes visibility out of the user's hands.
    Child<QComboBox>("comboBoxControllingSystem")->setCurrentIndex(1);
    EXPECT_FALSE(Child<QCheckBox>("checkBoxVisibility")->isEnabled());
    EXPECT_FALSE(dialog->GetList().GetCheckEnabled(0));
    EXPECT_FALSE(Child<QCheckBox>("checkBoxVoice1")->isEnabled());
}

// Extent 0 is the combo's starting choice, so no ApplyTo is needed. With rows 0, 1, 2 and row 1
// unticked, the staff leaves the part and the former staff 2 moves up to index 1.
TEST_F(SystemManagerTest, AllWithAStaffUntickedRemovesItAndReloadsTheListAtOnce) {
    Open();
    // The saved bytes are the yardstick for Undo: comparing the whole saved score also catches
    // leftovers that a count of staves would miss.
    const nvtest::Bytes before = nvtest::SaveScoreBytes(window->doc.m_score);
    // The pointers are kept to show that the two remaining staves are the same objects as before,
    // not rebuilt ones with equal contents.
    CStaff* first = Manager()->GetStaffRef(0);
    CStaff* last = Manager()->GetStaffRef(2);
    Tick(1, false);
    // Asked before the visibility box is set: the unticked row alone is enough for the dialog to
    // report a loss.
    EXPECT_TRUE(dialog->HasDataLoss());
    SetBox("checkBoxVisibility", true);
    EXPECT_TRUE(Child<QPushButton>("btnApply")->isEnabled());
    // Calling Apply directly goes past the data-loss question, which the tests of OnOK cover.
    ASSERT_TRUE(dialog->Apply(false, nullptr));
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 2);
    EXPECT_EQ(Manager()->GetStaffRef(0), first);
    EXPECT_EQ(Manager()->GetStaffRef(1), last);
    EXPECT_EQ(List()->count(), 2) << "the list shows the part as it is now";
    EXPECT_EQ(dialog->GetPartInfo().GetSize(), 2);
    EXPECT_TRUE(Child<QCheckBox>("checkBoxVisibility")->isChecked()) << "the apply boxes keep their state";
    // The dialog is closed before the score is rolled back, so it isn't left showing rows for a
    // part that changes underneath it.
    dialog.reset();
    EXPECT_EQ(Undo(), 1) << "one undo step";
    EXPECT_EQ(nvtest::SaveScoreBytes(window->doc.m_score), before);
}

// At this extent the staff itself stays in the part, so the count remains 3 and the loss shows
// inside the staff: no visible measure and none of the four voices. Staff 0 is checked as well, to
// prove that the emptying stops at the unticked row.
TEST_F(SystemManagerTest, ScorePartKeepsAnUntickedStaffWithEveryMeasureHiddenAndEmpty) {
    Open();
    const nvtest::Bytes before = nvtest::SaveScoreBytes(window->doc.m_score);
    ApplyTo(2);
    Tick(1, false);
    SetBox("checkBoxVisibility", true);
    ASSERT_TRUE(dialog->Apply(false, nullptr));
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 3);
    CStaff* hidden = Manager()->GetStaffRef(1);
    EXPECT_FALSE(hidden->HasVisibleMeasure());
    for (int v = 0; v < 4; ++v)
        EXPECT_FALSE(hidden->ContainsVoice(v)) << v;
    EXPECT_TRUE(Manager()->GetStaffRef(0)->HasVisibleMeasure());
    EXPECT_TRUE(Manager()->GetStaffRef(0)->ContainsVoice(0));
    dialog.reset();
    EXPECT_EQ(Undo(), 1);
    EXPECT_EQ(nvtest::SaveScoreBytes(window->doc.m_score), before);
}

// The untick and the visibility box are set while the extent is still "All", and the extent is
// changed afterwards. The apply has to disregard that pending visibility, which is why all three
// staves are checked for visible measures and their first voice.
TEST_F(SystemManagerTest, SuperSystemChangesNamesOnlyAndTheNameDrumMakesAPercussionStaff) {
    Open();
    Tick(1, false);
    SetBox("checkBoxVisibility", true);
    // The abbreviation comes before the name in this call. Swapping the two compiles without
    // complaint, and the checks on GetName and GetNameAbbr below would then fail.
    dialog->GetPartInfo().SetPartAbbrName(0, "Fl.", "Flute");
    dialog->GetPartInfo().SetPartAbbrName(2, "Dr.", "Drum");
    ApplyTo(3);
    EXPECT_FALSE(Child<QCheckBox>("checkBoxVisibility")->isEnabled()) << "no visibility at this extent";
    SetBox("checkBoxPartNames", true);
    ASSERT_TRUE(dialog->Apply(false, nullptr));
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(Manager()->GetStaffRef(s)->HasVisibleMeasure()) << s;
        EXPECT_TRUE(Manager()->GetStaffRef(s)->ContainsVoice(0)) << s;
    }
    EXPECT_STREQ(Manager()->GetStaffRef(0)->GetName().GetString(), "Flute");
    EXPECT_STREQ(Manager()->GetStaffRef(0)->GetNameAbbr().GetString(), "Fl.");
    // Nothing but the name "Drum" was given for this staff, so the percussion state follows from
    // the name. Staff 0, renamed to "Flute", is the counterexample.
    EXPECT_TRUE(Manager()->GetStaffRef(2)->IsPercussionStaff());
    EXPECT_FALSE(Manager()->GetStaffRef(0)->IsPercussionStaff());
}

// Uses 24 bars so that the score breaks into more than one line; with a single line there would be
// no bars before the current one to prove untouched.
TEST_F(SystemManagerTest, SystemOnwardsRemovesAVoiceFromTheCurrentLineToTheEndNotBefore) {
    Build(3, 24);
    // Voice 2 of the first staff gets a rest in every bar.
    for (int b = 0; b < Manager()->GetNumOfSystems(); ++b) {
        // One system of the manager is one bar here, so the index runs over bars, and
        // GetMeasureRef(0) picks the first staff's measure in it.
        CMeasure* measure = Manager()->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(0);
        std::vector<CVerticalEventChunk*> events = VerticalEvents(*measure);
        ASSERT_FALSE(events.empty());
        // Slots count from 0, so 1 is voice 2, the same voice that ContainsVoice(1) and
        // checkBoxVoice2 refer to further down.
        int slot = 1;
        // The rest is handed over as a raw pointer and isn't deleted here. It takes its ID from
        // the document's own generator, as other chunks of this score must not share it.
        events.front()->InsertStem(new CRestChunk(window->doc.m_IDGen.GetNewID(), ENF_DURATION_QUARTER, 0), slot);
    }
    CScoreContext* context = window->Context();
    // The inserted rests change the music, so the pages are laid out again before the test moves
    // to the second line; the line breaks decide where firstBar falls.
    context->RearrangePages();
    ASSERT_TRUE(context->HasNextSystem());
    context->ChangeToNextSystem();
    context->CheckLayout();
    const int firstBar = Manager()->FindSystemPosition(context->GetCurrentSystem()->GetFirstSystem());
    // A position of 0 would make the loop at the end pass without ever checking a bar that should
    // keep its voice.
    ASSERT_GT(firstBar, 0);
    Open();
    ApplyTo(1);
    dialog->GetList().SetCurSel(0);
    // The row was selected by code and not by a press, so the voice boxes are loaded explicitly.
    // Otherwise checkBoxVoice2 might not describe row 0 when it is clicked.
    dialog->DisplayVoiceChecks();
    SetBox("checkBoxVoice2", false);
    SetBox("checkBoxVisibility", true);
    ASSERT_TRUE(dialog->Apply(false, nullptr));
    for (int b = 0; b < Manager()->GetNumOfSystems(); ++b) {
        CMeasure* measure = Manager()->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(0);
        // If the second line starts at bar 7, for example, bars 0 to 6 must still hold voice 2 and
        // bars 7 to 23 must not. Voice 1 has to survive in all of them.
        EXPECT_EQ(measure->ContainsVoice(1), b < firstBar) << b;
        EXPECT_TRUE(measure->ContainsVoice(0)) << b;
    }
}

TEST_F(SystemManagerTest, TheNameCellOpensAnEditorInTheActiveScopeOnlyForExtentsThatTakeNames) {
    Open();
    const struct {
        int applyTo;
        bool opens;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}};
    for (const auto& c : cases) {
        ApplyTo(c.applyTo);
        Click(0, 1);
        EXPECT_EQ(dialog->GetEditorId() == CEMFSystemDlg::kIdNameEditor, c.opens) << c.applyTo;
        EXPECT_EQ(dialog->IsListEditMode(), c.opens) << c.applyTo;
        if (dialog->IsListEditMode())
            dialog->OnCancel();
        EXPECT_FALSE(dialog->IsListEditMode()) << "Cancel closes the editor and keeps the dialog";
        EXPECT_TRUE(Form()->isVisible());
    }
}

// Commits three names in turn into the same row, so each case starts from what the previous one
// left. The first two are new names; the third matches the name of another row and has to bring
// that row's data along.
TEST_F(SystemManagerTest, ANewLongNameGetsAShortenedAbbreviationAndAnotherStaffsNameCopiesItsData) {
    Open();
    // Written straight into the part info, without the editor, to prepare the row that "VIOLA"
    // will match.
    dialog->GetPartInfo().SetPartAbbrName(1, "Vla.", "Viola");
    dialog->GetPartInfo().SetVoiceInstrIdxMaster(1, 0, 41);
    // The typed text is trimmed. "Contrabass clarinet" has 19 characters and is cut to its first
    // 14 plus a period, giving 15; "Short name" with 10 characters is kept whole. "VIOLA" matches
    // "Viola" regardless of case and takes over its spelling, its abbreviation and program 41. A
    // program of -1 means that the case doesn't check it.
    const struct {
        const char* typed;
        const char* name;
        const char* abbr;
        int program;
    } cases[] = {
        {"  Contrabass clarinet  ", "Contrabass clarinet", "Contrabass cla.", -1},
        {"Short name", "Short name", "Short name", -1},
        {"VIOLA", "Viola", "Vla.", 41},
    };
    for (const auto& c : cases) {
        Click(0, 1);
        ASSERT_EQ(dialog->GetEditorId(), CEMFSystemDlg::kIdNameEditor) << c.typed;
        Child<QComboBox>("popupComboBoxPartName")->setEditText(c.typed);
        // While an editor is open, OnOK commits the text and closes just the editor. The
        // visibility check after it would catch an OK that went on to close the dialog.
        dialog->OnOK();
        EXPECT_FALSE(dialog->IsListEditMode()) << c.typed;
        EXPECT_TRUE(Form()->isVisible()) << "a commit keeps the dialog open";
        const CMasterSystemInfoStaff& record = dialog->GetPartInfo().GetRecord(0);
        EXPECT_STREQ(record.m_strName.GetString(), c.name) << c.typed;
        EXPECT_STREQ(record.m_strNameAbbr.GetString(), c.abbr) << c.typed;
        if (c.program >= 0) {
            EXPECT_EQ(record.m_anPrograms[0], c.program);
        }
        // Neither box was clicked in this test: committing a name ticks both, so the edit is not
        // lost when the user applies.
        EXPECT_TRUE(Child<QCheckBox>("checkBoxPartNames")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>("checkBoxVoices")->isChecked());
        EXPECT_TRUE(List()->item(0)->text().contains(c.name)) << "the row shows the name";
    }
    // The edits so far live in the dialog's part info; this apply writes them to the staff, which
    // therefore gets the name of the last case.
    EXPECT_TRUE(dialog->Apply(false, nullptr));
    EXPECT_STREQ(Manager()->GetStaffRef(0)->GetName().GetString(), "Viola");
}

// Besides the boxes, the members are checked, since they are what the dialog holds for the apply.
// With both boxes off again there is nothing left to apply and the button goes back to disabled.
TEST_F(SystemManagerTest, PartNamesTicksAndUnticksVoicesWithIt) {
    Open();
    SetBox("checkBoxPartNames", true);
    EXPECT_TRUE(Child<QCheckBox>("checkBoxVoices")->isChecked());
    EXPECT_EQ(dialog->m_nApplyPartNames, 1);
    EXPECT_EQ(dialog->m_nApplyVoices, 1);
    EXPECT_TRUE(Child<QPushButton>("btnApply")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("btnApplyToNew")->isEnabled()) << "Active scope, applying to All";
    SetBox("checkBoxPartNames", false);
    EXPECT_FALSE(Child<QCheckBox>("checkBoxVoices")->isChecked());
    EXPECT_EQ(dialog->m_nApplyVoices, 0);
    EXPECT_FALSE(Child<QPushButton>("btnApply")->isEnabled());
}

// Each answer changes the score or the dialog in its own way, so every case starts with a new
// score and dialog. The result 0 is a marker of this table for a dialog that stays open; GetResult
// isn't read in that case.
TEST_F(SystemManagerTest, OkWithLossOfNotesAsksAndOkNewLeavesTheScoreForACopy) {
    const struct {
        int button; // 1 OK-New, 2 OK, 3 Cancel
        int result; // 0: the dialog stays open
        int staves;
    } cases[] = {{1, CEMFSystemDlg::kResultApplyToNew, 3}, {2, IDOK, 2}, {3, 0, 3}};
    for (const auto& c : cases) {
        // Reset by hand in the order of TearDown, because assigning a new window in Build would
        // otherwise destroy the old one under a living dialog.
        dialog.reset();
        window.reset();
        Open();
        const nvtest::Bytes before = nvtest::SaveScoreBytes(window->doc.m_score);
        Tick(1, false);
        SetBox("checkBoxVisibility", true);
        nvtest::ModalAnswerer answerer;
        QString text;
        // The handler has to be in place before OnOK, which doesn't return until the modal
        // question has been answered.
        answerer.Handle(PressBox(c.button, &text));
        dialog->OnOK();
        ASSERT_EQ(answerer.Seen().size(), 1u) << c.button;
        EXPECT_TRUE(text.startsWith("You have selected an option that may result in some loss of note data."))
            << text.toStdString();
        EXPECT_EQ(Manager()->GetNumOfStaffs(), c.staves) << c.button;
        EXPECT_EQ(Form()->isVisible(), c.result == 0) << c.button;
        if (c.result != 0) {
            EXPECT_EQ(dialog->GetResult(), c.result) << c.button;
        }
        // Three staves mean that the open score must not have changed at all, so its bytes are
        // compared, not just its staves. This covers both OK-New and Cancel.
        if (c.staves == 3) {
            EXPECT_EQ(nvtest::SaveScoreBytes(window->doc.m_score), before) << c.button;
        }
        EXPECT_EQ(dialog->m_nApplyPartNames, c.result == CEMFSystemDlg::kResultApplyToNew ? 1 : 0)
            << "a new document always takes the names";
    }
}

// With no staff ticked the apply would leave a part without staves, so it is refused with an error
// and the dialog stays open. After one row is ticked again, the same OK goes through.
TEST_F(SystemManagerTest, WithoutTheQuestionOkAppliesAtOnceAndAnEmptyVisibilityIsRefused) {
    settings.Owner().SetPropertyValue_bool(CEMFSystemDlg::kSettingDataLossQuestion, false);
    Open();
    Tick(0, false);
    Tick(1, false);
    Tick(2, false);
    SetBox("checkBoxVisibility", true);
    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    dialog->OnOK();
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "At least one staff must be checked to apply visibility.");
    EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(Form()->isVisible());
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 3);
    Tick(2, true);
    dialog->OnOK();
    // The count stays at 1, the earlier error message. Two staves are lost here, so a question
    // would have appeared if the setting were still on.
    EXPECT_EQ(answerer.Seen().size(), 1u) << "no question with setting 770 off";
    EXPECT_EQ(dialog->GetResult(), IDOK);
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 1);
}

TEST_F(SystemManagerTest, APartOfMoreStavesThanTheOldFixedTablesHeldIsEditedWhole) {
    // A file may bring more staves than an insert would ever make.
    Build(104, 2);
    Open();
    ASSERT_EQ(List()->count(), 104);
    // Row 102 is the last but one of 104, far enough down to show that the ticks of the high rows
    // reach the apply too.
    Tick(102, false);
    SetBox("checkBoxVisibility", true);
    ASSERT_TRUE(dialog->Apply(false, nullptr));
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 103);
    EXPECT_EQ(List()->count(), 103);
}

// Inserting and removing act on the score at once, without Apply, which is why the staves are
// counted right after each click.
TEST_F(SystemManagerTest, TheSuperScopeInsertsBelowTheLastStaffShownAndRemovesTheSelectedOne) {
    Open();
    const nvtest::Bytes before = nvtest::SaveScoreBytes(window->doc.m_score);
    EXPECT_FALSE(Child<QPushButton>("btnInsertBelow")->isEnabled()) << "not in the Active scope";
    Child<QComboBox>("comboBoxControllingSystem")->setCurrentIndex(1);
    CStaff* middle = Manager()->GetStaffRef(1);
    // Cell 0 selects the row without opening an editor, and the insert goes below the selected
    // row.
    Click(2, 0);
    ASSERT_TRUE(Child<QPushButton>("btnInsertBelow")->isEnabled());
    Child<QPushButton>("btnInsertBelow")->click();
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 4);
    ASSERT_EQ(List()->count(), 4);
    EXPECT_TRUE(dialog->GetList().GetChecked(3)) << "the new staff is shown";
    EXPECT_TRUE(Child<QCheckBox>("checkBoxVisibility")->isChecked());

    EXPECT_EQ(dialog->GetScopeIndex(), 0) << "an insert goes back to the Active scope, to show the new staff";
    // The insert has switched the scope back, so the Super scope is chosen again before the
    // removal.
    Child<QComboBox>("comboBoxControllingSystem")->setCurrentIndex(1);
    Click(1, 0);
    ASSERT_TRUE(Child<QPushButton>("btnRemove")->isEnabled());
    Child<QPushButton>("btnRemove")->click();
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 3);
    EXPECT_EQ(List()->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(Manager()->GetStaffRef(i), middle) << i;
    dialog.reset();
    // A lower bound, since the test fixes just that the two operations are undone separately; the
    // byte comparison after it proves that the score is back to its start.
    EXPECT_GE(Undo(), 2) << "the insert and the removal are steps of their own";
    EXPECT_EQ(nvtest::SaveScoreBytes(window->doc.m_score), before);
}

// The second part brings 2 staves, so the list holds 3 + 2 = 5 rows, and rows 3 and 4 belong to
// it. Removing row 1 must take a staff from the current part and leave the other part at 2, which
// makes 4 rows.
TEST_F(SystemManagerTest, RowsOfAnotherPartAreListedDisabledAndLockedAndRemoveTakesTheCurrentPartsStaff) {
    Build(3, 8);
    nvtest::BuildMusicScore(window->doc.m_score, 2, 8);
    window->doc.m_score.RearrangePages(nullptr);
    window->Context()->CheckLayout();
    ASSERT_EQ(window->doc.m_score.GetNumOfParts(), 2);
    // The rows of the first part are editable just because it is the current one, so this is made
    // sure of before the dialog opens.
    ASSERT_EQ(window->Context()->GetCurrentPart(), Part());
    Open();
    ASSERT_EQ(List()->count(), 5);
    for (int row = 3; row < 5; ++row) {
        EXPECT_FALSE(dialog->GetList().IsItemEnabled(row)) << row;
        EXPECT_FALSE(dialog->GetList().GetCheckEnabled(row)) << row;
        EXPECT_FALSE(dialog->GetList().GetChecked(row)) << "another part's rows show no tick " << row;
    }
    Child<QComboBox>("comboBoxControllingSystem")->setCurrentIndex(1);
    Click(1, 0);
    ASSERT_TRUE(Child<QPushButton>("btnRemove")->isEnabled());
    Child<QPushButton>("btnRemove")->click();
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 2);
    EXPECT_EQ(window->doc.m_score.GetPart(1)->GetSystemManager()->GetNumOfStaffs(), 2);
    EXPECT_EQ(List()->count(), 4);
}

TEST_F(SystemManagerTest, PositionsOfMasterIndexesOnALineThatHidesTheMiddleStaff) {
    Open();
    ApplyTo(0);
    Tick(1, false);
    SetBox("checkBoxVisibility", true);
    ASSERT_TRUE(dialog->Apply(false, nullptr));
    ASSERT_EQ(window->Context()->GetCurrentSystem()->GetNumOfStaffs(), 2);
    const struct { int master, exact, before; } cases[] = {{0, 0, -1}, {1, -1, 0}, {2, 1, 0}, {3, -1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(dialog->FindSystemIndexExact(c.master), c.exact) << c.master;
        EXPECT_EQ(dialog->FindSystemIndexBefore(c.master), c.before) << c.master;
    }
}

TEST_F(SystemManagerTest, AVoiceOfAStaffBeyondTheScoresVoiceTablesIsOfferedAndRemoved) {
    Build(104, 2);
    Open();
    const nvtest::Bytes before = nvtest::SaveScoreBytes(window->doc.m_score);
    ApplyTo(2);
    // Staff 102 is selected by code, so its voice boxes are loaded by the call that follows.
    // Staves 101 and 103 are checked at the end to catch an index that is off by one.
    dialog->GetList().SetCurSel(102);
    dialog->DisplayVoiceChecks();
    SetBox("checkBoxVoice1", false);
    SetBox("checkBoxVisibility", true);
    ASSERT_TRUE(dialog->Apply(false, nullptr));
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 104);
    EXPECT_FALSE(Manager()->GetStaffRef(102)->ContainsVoice(0));
    EXPECT_TRUE(Manager()->GetStaffRef(101)->ContainsVoice(0));
    EXPECT_TRUE(Manager()->GetStaffRef(103)->ContainsVoice(0));
    dialog.reset();
    EXPECT_EQ(Undo(), 1);
    EXPECT_EQ(nvtest::SaveScoreBytes(window->doc.m_score), before);
}

TEST_F(SystemManagerTest, NamesGiveTheInstrumentsTheTemplatesTranspositionAndUndoGivesTheirOwnBack) {
    Open();
    CStaff* staff = Manager()->GetStaffRef(0);
    CMidiInstrument* instrument = staff->GetInstrument(0, nullptr);
    ASSERT_NE(instrument, nullptr);
    // Gives the instrument a transposition of its own before the snapshot, so that -7 is part of
    // the state Undo has to restore.
    instrument->SetTransposition(-7);
    ASSERT_TRUE(instrument->HasSpecialTransposition());
    const nvtest::Bytes before = nvtest::SaveScoreBytes(window->doc.m_score);
    SetBox("checkBoxPartNames", true);
    ASSERT_TRUE(dialog->Apply(false, nullptr));
    // The instrument is read again through its slot instead of the earlier pointer, since the
    // apply may have put another object there.
    EXPECT_FALSE(staff->GetInstrumentSlot(0)->HasSpecialTransposition());
    dialog.reset();
    EXPECT_EQ(Undo(), 1);
    EXPECT_EQ(staff->GetInstrumentSlot(0)->GetTransposition(), -7);
    EXPECT_EQ(nvtest::SaveScoreBytes(window->doc.m_score), before);
}

// Cell 3 is voice 1 and the combo lists the 128 General MIDI programs, so its index is the program
// number counted from 0. The commit first changes the part info and ticks the voices; the staff
// gets program 40 when Apply runs.
TEST_F(SystemManagerTest, AVoiceCellOpensOnItsInstrumentAndACommitStoresTheChoice) {
    Open();
    ApplyTo(4);
    Click(0, 3);
    ASSERT_EQ(dialog->GetEditorId(), CEMFSystemDlg::kIdVoiceEditor);
    auto* combo = Child<QComboBox>("popupComboBoxVoices");
    EXPECT_EQ(combo->count(), 128);
    EXPECT_EQ(combo->currentIndex(), dialog->GetPartInfo().GetVoiceInstrIdxMaster(0, 0));
    combo->setCurrentIndex(40);
    dialog->OnOK();
    EXPECT_EQ(dialog->GetPartInfo().GetVoiceInstrIdxMaster(0, 0), 40);
    EXPECT_EQ(dialog->m_nApplyVoices, 1);
    // Voice 2 holds nothing in this staff: its cell opens nothing.
    Click(0, 4);
    EXPECT_EQ(dialog->GetEditorId(), 0);
    ASSERT_TRUE(dialog->Apply(false, nullptr));
    EXPECT_EQ(Manager()->GetStaffRef(0)->GetInstrumentNumber(0), 40);
}

// From the score view as the user meets it, modal over the score window: a staff unticked with "Visibility" ticked
// and "All" kept, OK and "OK" to the data-loss question, and the staff is gone; one Undo brings it back. With
// NV_SCREENSHOT_DIR naming a folder, the dialog and the score window after the change are saved there.
TEST_F(SystemManagerTest, RunFromTheViewOkRemovesTheUntickedStaffAndUndoBringsItBack) {
    Build(3, 8);
    const char* folder = std::getenv("NV_SCREENSHOT_DIR");
    const QString out = folder ? QString::fromUtf8(folder) : QString();
    if (!out.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(out));
        // The music font, for the picture of the score.
        ASSERT_GE(QFontDatabase::addApplicationFont(CBrevinFont::kFontResource), 0);
    }
    const nvtest::Bytes before = nvtest::SaveScoreBytes(window->doc.m_score);
    // Starts at a value no list can have, so the later check also fails if the handler never ran.
    int listed = -1;
    QString applyTo;
    QString question;
    // The handlers are used in the order they were added: the first meets the dialog, the second
    // the question that its OK brings up.
    nvtest::ModalAnswerer answerer;
    answerer.Handle([&](QWidget* form) {
        auto* list = form->findChild<QListWidget*>("listWidget");
        listed = list->count();
        applyTo = form->findChild<QComboBox*>("comboBoxApplyTo")->currentText();
        list->item(1)->setCheckState(Qt::Unchecked);
        form->findChild<QCheckBox*>("checkBoxVisibility")->click();
        QApplication::processEvents();
        if (!out.isEmpty()) {
            EXPECT_TRUE(form->grab().save(QDir(out).filePath("system-manager.png")));
        }
        // Pressed from the event loop, so that the question is met as a modal window of its own.
        auto* ok = form->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
        // The button is also the context object of the timer, so Qt drops the pending click if the
        // button is destroyed first.
        QTimer::singleShot(0, ok, [ok] { ok->click(); });
    });
    answerer.Handle([&](QWidget* box) {
        question = box->findChild<QLabel*>("label2")->text();
        // Found by caption, because the button reading "OK" isn't the one in the Ok role of this
        // box, as PressBox shows.
        for (auto* button : box->findChildren<QPushButton*>())
            if (button->text() == "OK") {
                button->click();
                return;
            }
        ADD_FAILURE() << "the question has no button OK";
    });
    // Runs the dialog modally and returns once it has closed, so the checks below see the finished
    // result.
    window->Score()->ShowSystemManagerDlg(false);
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(applyTo, "All");
    EXPECT_TRUE(question.startsWith("You have selected an option that may result in some loss of note data."))
        << question.toStdString();
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 2);
    EXPECT_FALSE(window->Context()->IsSystemHighlightOn()) << "the line is no longer highlighted";
    if (!out.isEmpty()) {
        QApplication::processEvents();
        EXPECT_TRUE(window->frame.m_pSubWindow->grab().save(QDir(out).filePath("system-manager-after.png")));
    }
    EXPECT_EQ(Undo(), 1);
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 3);
    EXPECT_EQ(nvtest::SaveScoreBytes(window->doc.m_score), before);
}

// In the running program: "Apply to New" leaves the open score as it was and opens a new document that holds the
// part with the change. (The notice on how a part is added is silenced first: the button is the test here.)
TEST(SystemManagerDeathTest, ApplyToNewLeavesTheScoreAndOpensACopyWithTheChange) {
    // The body runs in a child process, so the started application with its documents and settings
    // can't affect other tests. A failed check in the child makes this test fail.
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        s.app.SetPropertyValue_bool(CEMFSystemDlg::kSettingAddPartNotice, false);
        QTemporaryDir dir;
        const QString path = dir.filePath("Trio.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(3, 4));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
        // The cast is skipped when no frame was found, so the assertion after it reports both a
        // missing frame and a view of another type.
        auto* pane = frame ? dynamic_cast<CNotavia4View*>(frame->GetActiveView()) : nullptr;
        ASSERT_NE(pane, nullptr);
        const QByteArray before = nvtest::SavedScoreBytes(*doc->GetScore());
        nvtest::ModalAnswerer answerer;
        bool offered = false;
        answerer.Handle([&offered](QWidget* form) {
            form->findChild<QListWidget*>("listWidget")->item(1)->setCheckState(Qt::Unchecked);
            auto* visibility = form->findChild<QCheckBox*>("checkBoxVisibility");
            // A click toggles, so it is made just when the box isn't ticked yet.
            if (!visibility->isChecked())
                visibility->click();
            auto* toNew = form->findChild<QPushButton*>("btnApplyToNew");
            // Recorded before the click, because a disabled button would ignore it and the dialog
            // would stay open without saying why.
            offered = toNew->isEnabled();
            toNew->click();
        });
        pane->ShowSystemManagerDlg(false);
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_TRUE(offered);
        EXPECT_EQ(nvtest::SavedScoreBytes(*doc->GetScore()), before) << "the open score is left as it was";
        ASSERT_EQ(s.app.GetOpenDocumentCount(), 2);
        CNotavia4Doc* copy = nullptr;
        CDocTemplate* scores = s.app.GetTemplate(1);
        ASSERT_NE(scores, nullptr);
        // GetNextDoc returns the document at the position and moves the position on, until it is
        // null after the last one. The copy is found as the score document that isn't the one
        // opened from the file.
        for (POSITION at = scores->GetFirstDocPosition(); at;)
            if (auto* other = dynamic_cast<CNotavia4Doc*>(scores->GetNextDoc(at)); other && other != doc)
                copy = other;
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->GetScore()->GetNumOfParts(), 1);
        EXPECT_EQ(copy->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfStaffs(), 2);
        // The open score still has its 3 staves while the copy has 2, so the untick took effect in
        // the new document alone.
        EXPECT_EQ(doc->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfStaffs(), 3);
    });
}

// In the running program, as a new installation has it: OK with a staff unticked from the visibility asks the
// data-loss question before it hides the staff, and "OK" then applies the change to the open score.
TEST(SystemManagerDeathTest, OkThatHidesAStaffAsksTheDataLossQuestionFirst) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        // The setting for the data-loss question is deliberately not touched, so the question has
        // to come from the value the started program begins with.
        s.app.SetPropertyValue_bool(CEMFSystemDlg::kSettingAddPartNotice, false);
        QTemporaryDir dir;
        const QString path = dir.filePath("Trio.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(3, 4));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
        auto* pane = frame ? dynamic_cast<CNotavia4View*>(frame->GetActiveView()) : nullptr;
        ASSERT_NE(pane, nullptr);
        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* form) {
            form->findChild<QListWidget*>("listWidget")->item(1)->setCheckState(Qt::Unchecked);
            auto* visibility = form->findChild<QCheckBox*>("checkBoxVisibility");
            if (!visibility->isChecked())
                visibility->click();
            // Pressed from the event loop, so that the question is met as a modal window of its own.
            auto* ok = form->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
            QTimer::singleShot(0, ok, [ok] { ok->click(); });
        });
        QString question;
        answerer.Handle([&question](QWidget* box) {
            question = box->findChild<QLabel*>("label2")->text();
            for (auto* button : box->findChildren<QPushButton*>())
                if (button->text() == "OK") {
                    button->click();
                    return;
                }
            ADD_FAILURE() << "the question has no button OK";
        });
        pane->ShowSystemManagerDlg(false);
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_TRUE(question.startsWith("You have selected an option that may result in some loss of note data."))
            << question.toStdString();
        EXPECT_EQ(doc->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfStaffs(), 2);
        // Plain OK changes the open score in place; a second document would mean that the OK-New
        // path had been taken.
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 1);
    });
}

} // namespace emf_system_dlg_test
