// The paste special dialog: the repetitions field and its arrows, the start time stepped and snapped by the view
// that opened it (or by quarter notes without one), the two openers' track choices, and OK refusing to hand on no
// track or a count beyond reason.
#include "Source/MIDI/Dialogs/MidiPasteDialog.h"

#include "Source/MIDI/Dialogs/MidiSnapSource.h"
#include "Source/Operations/Operation.h"
#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/Source/MIDI/Dialogs/DialogModel.h"
#include "tests/support/BeepCounter.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace midi_paste_dialog_test {

using namespace nv;
using namespace nvtest;

// A view that snaps to a grid of its own.
class CSnappingView : public CWnd, public IMidiSnapSource {
public:
    // The grid must be above 0, since SnapNote divides by it.
    explicit CSnappingView(long grid) : m_nGrid(grid) {}
    long GetSnapGrid() const override { return m_nGrid; }
    long SnapNote(long time, long preferred) const override {
        const long down = time / m_nGrid * m_nGrid;
        // The comparison is strict, so a time halfway between two lines goes up to the later one.
        const long nearest = time - down < down + m_nGrid - time ? down : down + m_nGrid;
        // Strict here as well: when the preferred time and the grid line are equally far away, the
        // grid line wins.
        return std::labs(preferred - time) < std::labs(nearest - time) ? preferred : nearest;
    }

private:
    long m_nGrid;
};

QLineEdit* Repetitions(QWidget* shown) {
    return Child<QLineEdit>(shown, "lineEditRepetitions");
}

QLineEdit* StartTime(QWidget* shown) {
    return Child<QLineEdit>(shown, "lineEditStartTime");
}

// The expected text comes from the part's own formatting, so the tests compare times and do not
// depend on how a time is written.
std::string TimeText(const CDialogModel& doc, long t) {
    return doc.m_pPart->GetStringForTime(t).GetString();
}

TEST(MidiPasteDialogTest, TheRepetitionsArrowsStayWithinOneToAHundred) {
    BeepCounter beeps;
    CDialogModel doc(2, 4);
    CMidiPasteDialog dialog(doc.m_pPart, nullptr);
    // Has to be set before OK: adding to a track is refused when there is no track to add to.
    dialog.m_pTargetTrack = doc.Track(1);
    ASSERT_EQ(RunDialog(dialog,
                        [&](QWidget* shown) {
                            QLineEdit* field = Repetitions(shown);
                            auto* bar = Child<QScrollBar>(shown, "scrollBarRepetitions");
                            EXPECT_EQ(TextOf(field), "1");
                            // A count of zero, however it is written, and an empty text are each
                            // refused with a beep, and the field keeps its 1.
                            Paste(field, "0");
                            Paste(field, "000");
                            Paste(field, "");
                            EXPECT_EQ(beeps.Count(), 3);
                            EXPECT_EQ(TextOf(field), "1");
                            // The bar works upside down: a Sub step raises the count and an Add
                            // step lowers it, so 7 goes to 8 or to 6. At 100 and at 1 the count
                            // stays put, and 250 comes down to 100 even though the step is one
                            // upwards.
                            struct Step {
                                const char* typed;
                                QAbstractSlider::SliderAction action;
                                const char* shown;
                            } steps[] = {
                                {"007", QAbstractSlider::SliderSingleStepSub, "8"},
                                {"007", QAbstractSlider::SliderSingleStepAdd, "6"},
                                {"100", QAbstractSlider::SliderSingleStepSub, "100"},
                                {"250", QAbstractSlider::SliderSingleStepSub, "100"},
                                {"1", QAbstractSlider::SliderSingleStepAdd, "1"},
                            };
                            for (const Step& step : steps) {
                                SCOPED_TRACE(step.typed);
                                Paste(field, step.typed);
                                Act(bar, step.action);
                                EXPECT_EQ(TextOf(field), step.shown);
                            }
                            // Still the three beeps from before: neither the leading zeros nor a
                            // step against a bound causes one.
                            EXPECT_EQ(beeps.Count(), 3);
                            Paste(field, "250");
                        }),
              IDOK);
    // A typed count above the arrows' bound stays as long as no arrow is used.
    EXPECT_EQ(dialog.m_nRepetitions, 250u);
    EXPECT_EQ(dialog.m_pTargetTrack, doc.Track(1));
}

TEST(MidiPasteDialogTest, TheStartTimeStepsByTheViewsGridOrByQuarters) {
    struct Case {
        const char* name;
        long grid; // 0: a parent that is no view
        long initial;
        std::vector<QAbstractSlider::SliderAction> actions;
        long expected;
    } cases[] = {
        {"quarters without a view", 0, 0, {QAbstractSlider::SliderSingleStepSub}, 120},
        {"never before the start", 0, 60, {QAbstractSlider::SliderSingleStepAdd}, 0},
        {"the view's grid", 240, 0, {QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepSub}, 480},
        {"snapped to the grid", 240, 100, {QAbstractSlider::SliderSingleStepSub}, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialogModel doc(1, 8);
        // When the case has no grid this view is not used; the 1 merely keeps its grid above 0.
        CSnappingView view(c.grid > 0 ? c.grid : 1);
        CWnd plain;
        // Both parents go in as a plain CWnd pointer. The steps of 240 show that the dialog finds
        // the snap interface behind that pointer by itself, and the steps of 120 that it manages
        // without one.
        CMidiPasteDialog dialog(doc.m_pPart, c.grid > 0 ? static_cast<CWnd*>(&view) : &plain);
        dialog.m_nInitialTime = c.initial;
        dialog.m_pTargetTrack = doc.Track(1);
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                // The opening time is shown as it was given, without snapping: 100
                                // stays 100 under a grid of 240. Only the arrow brings it onto the
                                // grid.
                                EXPECT_EQ(TextOf(StartTime(shown)), TimeText(doc, c.initial));
                                // Sub moves the start later and Add earlier, the same sense as
                                // with the repetitions.
                                for (QAbstractSlider::SliderAction action : c.actions)
                                    Act(Child<QScrollBar>(shown, "scrollBarStartTime"), action);
                                EXPECT_EQ(TextOf(StartTime(shown)), TimeText(doc, c.expected));
                            }),
                  IDOK);
        EXPECT_EQ(dialog.m_nStartTime, c.expected);
    }
}

TEST(MidiPasteDialogTest, ATypedStartTimeSnapsWhenTheFieldIsLeft) {
    BeepCounter beeps;
    CDialogModel doc(1, 8);
    CSnappingView view(480);
    CMidiPasteDialog dialog(doc.m_pPart, &view);
    // Off the grid of 480 on purpose. The opening time stays a place to snap to, beside the grid
    // lines.
    dialog.m_nInitialTime = 700;
    dialog.m_pTargetTrack = doc.Track(1);
    ASSERT_EQ(RunDialog(dialog,
                        [&](QWidget* shown) {
                            QLineEdit* field = StartTime(shown);
                            // A text that is no time is refused with a beep.
                            Paste(field, "x");
                            EXPECT_EQ(beeps.Count(), 1);
                            // 2:2 is tick 600: nearer to the opening time 700 than to the grid's 480.
                            Paste(field, "2:2");
                            // The member follows the text at once and unsnapped. Snapping waits
                            // for the focus to leave, so a half-typed time is not changed under
                            // the user's hands.
                            EXPECT_EQ(dialog.m_nStartTime, 600);
                            FocusOut(field);
                            EXPECT_EQ(TextOf(field), TimeText(doc, 700));
                            Paste(field, "3:2");
                            FocusOut(field);
                            EXPECT_EQ(TextOf(field), TimeText(doc, 960));
                        }),
              IDOK);
    EXPECT_EQ(dialog.m_nStartTime, 960);
}

TEST(MidiPasteDialogTest, EachOpenerChoosesTheTrackItsWay) {
    CDialogModel doc(2, 2);
    {
        // The overview: the list holds every track, the tempo track first.
        CMidiPasteDialog dialog(doc.m_pPart, nullptr);
        dialog.m_pTargetTrack = doc.Track(2);
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                auto* list = Child<QComboBox>(shown, "comboBoxTrack");
                                // The tempo track has a row here, so a row equals the track's
                                // index in the part: row 2 is Track(2).
                                EXPECT_EQ(list->count(), 3);
                                EXPECT_EQ(list->itemText(0).toStdString(),
                                          doc.Track(0)->GetDisplayName(false).GetString());
                                EXPECT_EQ(list->currentIndex(), 2);
                                EXPECT_TRUE(list->isEnabled());
                                EXPECT_TRUE(Child<QRadioButton>(shown, "radioButtonStartFrom")->isChecked());
                                // Changes the mode, the target and the track together; all three
                                // must come back after OK.
                                Child<QRadioButton>(shown, "radioButtonReplace")->click();
                                Child<QRadioButton>(shown, "radioButtonAllToTrack")->click();
                                list->setCurrentIndex(1);
                            }),
                  IDOK);
        EXPECT_EQ(dialog.m_nPasteMode, 2);
        EXPECT_EQ(CMidiPasteDialog::PasteModeOf(dialog.m_nPasteMode), MidiPasteReplace);
        EXPECT_EQ(dialog.m_nTarget, 1u);
        EXPECT_EQ(dialog.m_pTargetTrack, doc.Track(1));
    }
    {
        // A piano roll or event list: its own track, all to it.
        CMidiPasteDialog dialog(doc.m_pPart, nullptr);
        dialog.m_pTargetTrack = doc.Track(1);
        // Target 1 is the "all to track" button, the same value that clicking it gives above.
        dialog.m_nTarget = 1;
        // Locks the track list and the "start from" button. "All to track" stays enabled because
        // it is the one choice left.
        dialog.m_bTrackChoice = false;
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                EXPECT_FALSE(Child<QComboBox>(shown, "comboBoxTrack")->isEnabled());
                                EXPECT_FALSE(Child<QRadioButton>(shown, "radioButtonStartFrom")->isEnabled());
                                EXPECT_TRUE(Child<QRadioButton>(shown, "radioButtonAllToTrack")->isEnabled());
                                EXPECT_TRUE(Child<QRadioButton>(shown, "radioButtonAllToTrack")->isChecked());
                            }),
                  IDOK);
        // The locked list still hands back the track set before opening.
        EXPECT_EQ(dialog.m_pTargetTrack, doc.Track(1));
    }
}

TEST(MidiPasteDialogTest, ModesMapOntoTheClipboardsPaste) {
    // Modes 0 and 1 are both an add for the clipboard. What sets them apart is NewTracksOf, true
    // for 0 alone, so a caller needs both functions to tell them from each other.
    const MidiPasteMode modes[] = {MidiPasteAdd, MidiPasteAdd, MidiPasteReplace, MidiPasteMove};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(CMidiPasteDialog::PasteModeOf(i), modes[i]);
        EXPECT_EQ(CMidiPasteDialog::NewTracksOf(i), i == 0);
    }
}

TEST(MidiPasteDialogTest, OkRefusesNoTrackOrTooManyRepetitions) {
    struct Case {
        const char* name;
        // Without a track only the mode that makes new tracks can go on. The last two cases sit on
        // either side of the limit: 9999 passes and 10000 does not.
        bool track;
        const char* mode;
        const char* repetitions;
        bool refused;
    } cases[] = {
        {"no track to add to", false, "radioButtonAdd", "1", true},
        {"no track, new tracks", false, "radioButtonNew", "1", false},
        {"ten thousand copies", true, "radioButtonAdd", "10000", true},
        {"the largest count", true, "radioButtonAdd", "9999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialogModel doc(1, 2);
        CMidiPasteDialog dialog(doc.m_pPart, nullptr);
        dialog.m_pTargetTrack = c.track ? doc.Track(1) : nullptr;
        std::vector<ModalAnswerer::Box> prompts;
        EXPECT_EQ(OkStaysOpen(
                      dialog,
                      [&](QWidget* shown) {
                          Child<QRadioButton>(shown, c.mode)->click();
                          // The field itself takes 10000. The limit is enforced at OK; had the
                          // field turned the text away, the count would still be 1 and OK would go
                          // through.
                          Paste(Repetitions(shown), c.repetitions);
                      },
                      prompts),
                  c.refused);
        // After a refusal the result must not read as IDOK, or a caller would go on and paste.
        EXPECT_EQ(dialog.GetResult(), c.refused ? IDCANCEL : IDOK);
        // A refusal shows one message, an accepted OK none.
        EXPECT_EQ(prompts.size(), c.refused ? 1u : 0u);
    }
}

TEST(MidiPasteDialogTest, OkThenPastesTheClipboardAsChosenInOneStep) {
    CDialogModel doc(2, 6);
    CMidiNote* copied = doc.Note(0, 90, 0, 120, false);
    // Done before CopyPart, so that the clipboard has something to take from the part.
    doc.Measure(0)->ToCopyAll(true, true);
    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPart(doc.m_pPart));
    CMidiPasteDialog dialog(doc.m_pPart, nullptr);
    dialog.m_pTargetTrack = doc.Track(2);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            Paste(Repetitions(shown), "2");
                            // Bar 3, beat 1 is tick 960, two bars of 480. There is no view here,
                            // and leaving the field keeps a time that already lies on a quarter.
                            Paste(StartTime(shown), "3:1");
                            FocusOut(StartTime(shown));
                        }),
              IDOK);
    // The dialog only collects the choices. The paste itself happens here, once the caller brings
    // the clipboard.
    ASSERT_TRUE(dialog.PasteInto(clipboard));
    // Two copies of the note in the second track from bar 3 on, one clipboard length apart.
    std::vector<long> times;
    // Walks the second track bar by bar and knows the copies by their velocity. A note's time
    // counts from its bar, so the start of the bar is added to get a time in the whole part.
    for (CMidiMeasure* m = doc.Track(2)->GetFirstMeasure(); m; m = doc.Track(2)->GetNextMeasure(m))
        for (CMidiTrackEvent* event : m->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event); note && note->GetVelocity() == copied->GetVelocity())
                times.push_back(m->GetSystem()->GetStartTime() + note->GetTime());
    EXPECT_EQ(times, (std::vector<long>{960, 960 + clipboard.GetLength()}));
    // Two copies, yet one undo step. The length is asserted because the next line needs an
    // operation on the stack.
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiClipboard::kStepPaste);
}

} // namespace midi_paste_dialog_test
