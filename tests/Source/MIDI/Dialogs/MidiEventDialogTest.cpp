// The event dialog over events whose parameters make edit controls: which rows show, with which labels and control
// ids, the title, the Delete button and its answer, and OK writing the parameters inside the opener's undo step.
#include "Source/MIDI/Dialogs/MidiEventDialog.h"

#include "Source/MIDI/MidiNote.h"
#include "Source/Operations/Operation.h"
#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/Source/MIDI/Dialogs/DialogModel.h"
#include "tests/support/MidiTestDoubles.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>

namespace midi_event_dialog_test {

using namespace nv;
using namespace nvtest;

// An event with a parameter at each of the chosen indexes, and as many indexes as asked.
class CParamEvent : public CTestMidiEvent {
public:
    // The count and the set are independent: the count may reach past the last index that has a
    // parameter, and indexes in between may have none.
    CParamEvent(unsigned id, int count, std::set<int> params)
        : CTestMidiEvent(id, 0x90, 0, 60, 100, 0), m_nCount(count), m_Params(std::move(params)) {}
    int GetParamCount() const override { return m_nCount; }
    CString GetParamName(int kind) const override {
        CString name;
        name.Format("name %d", kind);
        return name;
    }
    // The text at index 0 is what the dialog shows as its title. The other indexes give an empty
    // text, so their edit boxes start empty.
    CString GetParamString(int kind, MidiTimeType) const override {
        return kind == 0 ? CString("Control Change") : CString();
    }
    // Null means that the index makes no control, and the dialog then hides that row. Otherwise
    // each call makes a new parameter.
    CMidiParam* GetParam(int kind) override { return m_Params.count(kind) ? new CEditBoxParam(this, kind) : nullptr; }

private:
    int m_nCount;
    std::set<int> m_Params;
};

// A row shows when its index is from 1 to 9, lies below the event's count and has a parameter that
// makes a control. With 14 indexes and parameters at 1, 9, 10 and 12, rows 1 and 9 show. Index 0
// makes no row even when it has a parameter, since its text is the title.
TEST(MidiEventDialogTest, RowsShowForTheParametersThatMakeAControl) {
    struct Case {
        const char* name;
        int count;
        std::set<int> params;
        std::set<int> rows;
    } cases[] = {
        {"a note's rows", 6, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"a controller below 32", 7, {1, 2, 5, 6}, {1, 2, 5, 6}},
        {"a controller from 32 on", 6, {1, 2, 5}, {1, 2, 5}},
        {"an SMPTE offset", 10, {2, 5, 6, 7, 8, 9}, {2, 5, 6, 7, 8, 9}},
        {"no more than ten indexes", 14, {1, 9, 10, 12}, {1, 9}},
        {"the status has no row", 3, {0, 1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialogModel doc(1, 1);
        auto* event = new CParamEvent(doc.m_Midi.GenID(), c.count, c.params);
        // The event has to be in a measure, because OK does not close the dialog for an event
        // outside a model.
        doc.Measure(0)->InsertEvent(event);
        CMidiEventDialog dialog(event, nullptr, false);
        // The checks run as steps of the open dialog, since isVisible is false for children of a
        // dialog that is not shown.
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                EXPECT_EQ(shown->windowTitle().toStdString(), "Control Change");
                                for (int i = 1; i <= CMidiEventDialog::kRows; ++i) {
                                    SCOPED_TRACE(i);
                                    const bool row = c.rows.count(i) > 0;
                                    // The label ids are counted from 0 while the rows start at 1,
                                    // so row i has its label at i - 1. The controls are stored by
                                    // parameter index, so the same row has its control at i.
                                    auto* label = qobject_cast<QLabel*>(
                                        dialog.GetDlgItem(CMidiEventDialog::kLabelIds[i - 1], nullptr));
                                    ASSERT_NE(label, nullptr);
                                    EXPECT_EQ(label->isVisible(), row);
                                    CWnd* control = dialog.GetControls()[static_cast<size_t>(i)];
                                    // A hidden row has a null entry here, so anything that walks
                                    // the controls has to test for it.
                                    EXPECT_EQ(control != nullptr, row);
                                    if (row) {
                                        EXPECT_EQ(label->text().toStdString(), "name " + std::to_string(i));
                                        // The control ids follow the parameter index: row 1 has id
                                        // 4 and row 9 has id 12.
                                        EXPECT_EQ(control->GetDlgCtrlID(), i + 3);
                                        EXPECT_TRUE(control->GetSafeHwnd()->isVisible());
                                    }
                                }
                                EXPECT_FALSE(Child<QPushButton>(shown, "deleteBtn")->isVisible());
                            }),
                  IDOK);
    }
}

// A real note is used here to tie the form's names to the parameter indexes: the label named
// "labelP2" carries the name of parameter 5, so the number in the form's name is not the index.
TEST(MidiEventDialogTest, ANotesRowsAreNamedAsTheNoteNamesThem) {
    CDialogModel doc(1, 1);
    CMidiNote* note = doc.Note(0, 100, 0, 120, false);
    // The velocity's row is the one the form calls "labelP2".
    EXPECT_EQ(std::string(note->GetParamName(5).GetString()), "Velocity");
    CMidiEventDialog dialog(note, nullptr, false);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            EXPECT_EQ(shown->windowTitle().toStdString(), "Note On");
                            EXPECT_EQ(Child<QLabel>(shown, "labelP2")->text().toStdString(), "Velocity");
                        }),
              IDOK);
}

struct CApplied {
    int calls = 0;
    size_t params = 0;
    bool wasOpen = false;
    CScoreOperator* op = nullptr;
    CMidiNote* note = nullptr;
};
// The applier is a plain function that can capture nothing, so the test hands it the operator and
// the note through this global and reads back what it saw. Each test that uses it fills it anew.
CApplied g_applied;

bool ApplyVelocity(CMidiTrackEvent*, std::vector<CMidiParam*>& params, std::vector<CWnd*>&) {
    ++g_applied.calls;
    g_applied.params = params.size();
    // The change goes through the operator, so it is recorded in the step that is open at that
    // moment.
    g_applied.note->OpChangeVelocity(g_applied.op, 64);
    // True lets OK go on and close the dialog.
    return true;
}

TEST(MidiEventDialogTest, OkWritesInsideTheOpenersStep) {
    CDialogModel doc(1, 1);
    CMidiNote* note = doc.Note(0, 100, 0, 120, false);
    g_applied = {0, 0, false, &doc.m_Operator, note};
    // The applier is shared by all event dialogs, so the old one is kept and put back after the
    // dialog has closed.
    const auto old = CMidiEventDialog::SetParamsApplier(&ApplyVelocity);
    // The opener begins the step before the dialog and finishes it afterwards. The dialog adds no
    // step of its own, which is why one entry with this id is expected on the undo stack.
    doc.m_Operator.BeginOperation(44181);
    CMidiEventDialog dialog(note, nullptr, true);
    ASSERT_EQ(RunDialog(dialog, [](QWidget*) {}), IDOK);
    doc.m_Operator.FinishOperation();
    CMidiEventDialog::SetParamsApplier(old);
    EXPECT_EQ(g_applied.calls, 1);
    // The applier gets ten slots, one for each index from 0 to 9, however few of them hold a
    // parameter.
    EXPECT_EQ(g_applied.params, 10u);
    EXPECT_EQ(note->GetVelocity(), 64);
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), 44181u);
    // Undoing that single step takes the velocity from 64 back to 100.
    doc.m_Undo.Undo();
    EXPECT_EQ(note->GetVelocity(), 100);
}

// Delete closes the dialog with its own id and leaves the removal to the opener. The applier is
// not called, so the velocity stays as it was, and the undo stack stays empty.
TEST(MidiEventDialogTest, DeleteEndsWithItsIdAndChangesNothing) {
    CDialogModel doc(1, 1);
    CMidiNote* note = doc.Note(0, 100, 0, 120, false);
    g_applied = {0, 0, false, &doc.m_Operator, note};
    const auto old = CMidiEventDialog::SetParamsApplier(&ApplyVelocity);
    CMidiEventDialog dialog(note, nullptr, true);
    // NoButton is needed because the click on Delete already closes the dialog, so no further
    // button should be pressed.
    const int result = RunDialog(
        dialog,
        [](QWidget* shown) {
            EXPECT_TRUE(Child<QPushButton>(shown, "deleteBtn")->isVisible());
            Child<QPushButton>(shown, "deleteBtn")->click();
        },
        QDialogButtonBox::NoButton);
    CMidiEventDialog::SetParamsApplier(old);
    EXPECT_EQ(result, CMidiEventDialog::kIdDelete);
    EXPECT_EQ(g_applied.calls, 0);
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);
}

TEST(MidiEventDialogTest, AnEventOutsideAModelKeepsTheDialogOpen) {
    CTestMidiEvent event(1, 0x90, 0, 60, 100, 0);
    CMidiEventDialog dialog(&event, nullptr, false);
    std::vector<ModalAnswerer::Box> prompts;
    // OkStaysOpen presses OK, sees the dialog still visible and then cancels it. No prompt answers
    // are passed, since the refusal is expected to open no message box.
    EXPECT_TRUE(OkStaysOpen(dialog, [](QWidget*) {}, prompts, {}));
    EXPECT_TRUE(prompts.empty());
}

} // namespace midi_event_dialog_test
