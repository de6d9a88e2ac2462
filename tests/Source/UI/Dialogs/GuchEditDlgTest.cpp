// The chord diagram editor, run as a user runs it: marks and barres set with the mouse on the painted diagram,
// the size and position lists, the name fields, and Add and Change mode; and the pieces it shares with the guitar
// chord dialog (diagram control, chord clipboard, "Ready" pop-up).
#include "Source/UI/Dialogs/GuchEditDlg.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/UI/Dialogs/GuchCtrl.h"
#include "Source/UI/GuchLibrary.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TaskFilterScope.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace guch_edit_dlg_test {

using namespace nv;
using namespace nvtest;

// Finds the button by its standard role and not by its text, because Add mode labels OK "Add" and
// Cancel "Done".
QPushButton* Button(QWidget* shown, QDialogButtonBox::StandardButton which) {
    return shown->findChild<QDialogButtonBox*>("buttonBox")->button(which);
}

// A left or right button event on the diagram at a string's x and a y, as the pointer makes it.
void MouseOnDiagram(QWidget* frame, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint at(x, y);
    // Qt reports the buttons still down after the event: none after a release, but the dragging
    // button during a move. The move itself names no button as its cause, hence the separate
    // choice below.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), frame->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    // Delivered directly, not queued, so the chord can be checked on the next line and the event
    // may live on the stack.
    QApplication::sendEvent(frame, &event);
}

// Runs the editor over chord; inside is called with the shown dialog once its diagram has been painted.
int RunEditor(CGuchEditDlg& editor, const std::function<void(QWidget*, QWidget*)>& inside) {
    // The handler is registered first because DoModal blocks. inside has to press a button that
    // ends the dialog, or RunEditor does not return.
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        auto* frame = shown->findChild<NVQtPaintFrame*>("matrix");
        // The string and line coordinates come into being when the diagram is painted. Asking for
        // a paint and waiting up to two seconds ensures that the tests do not read positions that
        // are not there yet.
        frame->update();
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor.m_guchCtrl.HasPositions(); }, 2000));
        inside(shown, frame);
    });
    return editor.DoModal();
}

// The high digit of the size is the number of strings and the low one the number of fret lines, so
// 0x65 is six strings and five lines, shown as "6 x 4" for the four frets between them. Root 1 is
// labelled C.
CGuitarChunkData SixByFive(uint8_t firstFret = 1) {
    CGuitarChunkData r;
    r.root = 1;
    r.diagramSize = 0x65;
    r.firstFret = firstFret;
    return r;
}

// ---- Hit test

TEST(GuchEditDlgTest, TheHitTestPutsHalfwayPointsRightAndLinePointsOnTheRowBelow) {
    // Only the first six and five values count, as the call below passes those numbers; the rest
    // of each array is filler.
    const int xs[16] = {10, 20, 30, 40, 50, 60};
    const int ys[16] = {5, 15, 25, 35, 45};
    // Strings lie 10 apart, so x = 14 still belongs to string 0 and x = 15 to string 1. Lines lie
    // at 5, 15 and so on: y = 4 is row 0, y = 5 is row 1 and y = 44 is row 4.
    const struct {
        int x, y;
        int string, row;
    } cases[] = {
        {15, 10, 1, 1},  // halfway between strings 0 and 1
        {14, 10, 0, 1},  // just left of halfway
        {-50, 4, 0, 0},  // above the top line: the open-string row
        {20, 5, 1, 1},   // on the top line: the row below it
        {20, 15, 1, 2},  // on the second line
        {20, 44, 1, 4},  // between the last two lines
        {900, 900, 5, 4} // beyond the last string and line: clamped
    };
    for (const auto& c : cases) {
        CPoint cell;
        // Answers true even for points far outside, such as 900,900, since the cell is clamped to
        // the nearest string and row.
        ASSERT_TRUE(CGuchEditDlg::GetCellPosition(cell, CPoint(c.x, c.y), xs, 6, ys, 5));
        EXPECT_EQ(cell.x, c.string) << c.x << "," << c.y;
        EXPECT_EQ(cell.y, c.row) << c.x << "," << c.y;
    }
}

// ---- Mouse editing on the painted diagram

TEST(GuchEditDlgTest, ClicksSetMarksAndTheMuteToolOnAFretRowTurnsIntoTheFingerTool) {
    CTaskFilterScope tasks;
    CGuchEditDlg editor(IDS_GUCH_CHANGE_TITLE, nullptr, 0, nullptr);
    editor.m_guch.SetDataDirect(SixByFive(), 0);
    // The chosen tool is a static member shared by all editors, so the test sets it instead of
    // relying on what an earlier one left.
    CGuchEditDlg::m_idMode = CGuchEditDlg::kIdMuteTool;
    const int result = RunEditor(editor, [&](QWidget* shown, QWidget* frame) {
        // These point at the coordinates of the last paint, which RunEditor has waited for.
        const int* xs = editor.m_guchCtrl.m_anStringX;
        const int* ys = editor.m_guchCtrl.m_anLineY;
        // Above the top line of string 0: a mute mark on the open-string row.
        MouseOnDiagram(frame, QEvent::MouseButtonPress, xs[0], ys[0] - 6);
        MouseOnDiagram(frame, QEvent::MouseButtonRelease, xs[0], ys[0] - 6);
        // The low digit of the word is the row and the next one the mark: 0x20 is a mute mark on
        // row 0, and 0x11 further down is a finger mark on row 1.
        EXPECT_EQ(editor.m_guch.GetData().shapes[0], 0x20);
        // Between the first two lines of string 2: a fret row, so the tool becomes the finger mark.
        MouseOnDiagram(frame, QEvent::MouseButtonPress, xs[2], (ys[0] + ys[1]) / 2);
        MouseOnDiagram(frame, QEvent::MouseButtonRelease, xs[2], (ys[0] + ys[1]) / 2);
        EXPECT_EQ(editor.m_guch.GetData().shapes[2], 0x11);
        // The change of tool lasts beyond this click, and both tool buttons must follow it.
        EXPECT_EQ(CGuchEditDlg::m_idMode, CGuchEditDlg::kIdFingerTool);
        EXPECT_TRUE(shown->findChild<CNVToolBtn*>("toolBtnStringMarker")->isChecked());
        EXPECT_FALSE(shown->findChild<CNVToolBtn*>("toolBtnMuteMarker")->isChecked());
        // A right click clears the string, mark and all.
        MouseOnDiagram(frame, QEvent::MouseButtonPress, xs[2], ys[3], Qt::RightButton);
        // The press was at the fourth line, away from the mark on row 1, so clearing does not
        // depend on hitting the mark.
        EXPECT_EQ(editor.m_guch.GetData().shapes[2], 0);
        // Change mode: the Label page cannot be chosen, and OK closes.
        auto* tabs = shown->findChild<QTabWidget*>("tabWidget");
        EXPECT_FALSE(tabs->isTabEnabled(0));
        EXPECT_EQ(tabs->currentIndex(), 1);
        Button(shown, QDialogButtonBox::Ok)->click();
    });
    // OK answers 1 and ends the dialog here; in Add mode the same button adds a chord and leaves
    // the dialog open.
    EXPECT_EQ(result, 1);
}

TEST(GuchEditDlgTest, ABarreStaysOnlyWhenDraggedToAStringRightOfItsStart) {
    CTaskFilterScope tasks;
    // A barre needs an end to the right of its start. Dragging from string 3 to 0, releasing on
    // string 2 itself or starting on the last string, 5, must therefore leave the start string's
    // word at zero.
    const struct {
        const char* what;
        int from, to;
        uint16_t word; // the start string's word after the release
    } cases[] = {
        {"dragged right to string 4", 1, 4, 0x4180},
        {"dragged only leftwards", 3, 0, 0x0000},
        {"released on its start string", 2, 2, 0x0000},
        {"started on the last string", 5, 5, 0x0000},
    };
    for (const auto& c : cases) {
        CGuchEditDlg editor(IDS_GUCH_CHANGE_TITLE, nullptr, 0, nullptr);
        editor.m_guch.SetDataDirect(SixByFive(), 0);
        // Set again for every case, as the tool is static and a click may change it.
        CGuchEditDlg::m_idMode = CGuchEditDlg::kIdBarreTool;
        RunEditor(editor, [&](QWidget* shown, QWidget* frame) {
            const int* xs = editor.m_guchCtrl.m_anStringX;
            // Halfway between the first two lines, so the whole drag stays on fret row 1 and only
            // the string changes.
            const int y = (editor.m_guchCtrl.m_anLineY[0] + editor.m_guchCtrl.m_anLineY[1]) / 2;
            MouseOnDiagram(frame, QEvent::MouseButtonPress, xs[c.from], y);
            // Sends moves for the strings up to but not including the target; the line after the
            // loop adds the target. From 1 to 4 the pointer visits 1, 2, 3 and 4, and from 2 to 2
            // just the single move on 2.
            for (int s = c.from; s != c.to; s += c.to > c.from ? 1 : -1)
                MouseOnDiagram(frame, QEvent::MouseMove, xs[s], y);
            MouseOnDiagram(frame, QEvent::MouseMove, xs[c.to], y);
            MouseOnDiagram(frame, QEvent::MouseButtonRelease, xs[c.to], y);
            EXPECT_EQ(editor.m_guch.GetData().shapes[c.from], c.word) << c.what;
            // Back at -1 after the release, whether or not a barre was kept, so a later move
            // cannot continue the old drag.
            EXPECT_EQ(editor.m_nTieString, -1) << c.what;
            Button(shown, QDialogButtonBox::Cancel)->click();
        });
    }
    // Puts the shared tool back to the finger mark for the tests that run after this one.
    CGuchEditDlg::m_idMode = CGuchEditDlg::kIdFingerTool;
}

TEST(GuchEditDlgTest, ClicksBeforeAnyPaintHitNothing) {
    CTaskFilterScope tasks;
    CGuchEditDlg editor(IDS_GUCH_CHANGE_TITLE, nullptr, 0, nullptr);
    editor.m_guch.SetDataDirect(SixByFive(), 0);
    RunEditor(editor, [&](QWidget* shown, QWidget* frame) {
        // A chord shown anew has no positions until the next paint.
        editor.m_guchCtrl.SetGuch(nullptr);
        editor.m_guchCtrl.SetGuch(&editor.m_guch);
        ASSERT_FALSE(editor.m_guchCtrl.HasPositions());
        // The middle of the diagram would hit a cell if it had been painted. The handler is called
        // on the dialog, so the point is given in the dialog's coordinates.
        const QPoint inDialog = frame->mapTo(shown, QPoint(frame->width() / 2, frame->height() / 2));
        editor.OnLButtonDown(0, CPoint(inDialog.x(), inDialog.y()));
        // Compares the complete chord data, so a mark on another string would show as well.
        EXPECT_EQ(editor.m_guch.GetData(), SixByFive());
        Button(shown, QDialogButtonBox::Cancel)->click();
    });
}

TEST(GuchEditDlgTest, TheDiagramIsCentredAndFromTheSecondFretStartsBesideTheFretNumber) {
    CTaskFilterScope tasks;
    for (uint8_t firstFret : {1, 2}) {
        CGuchEditDlg editor(IDS_GUCH_CHANGE_TITLE, nullptr, 0, nullptr);
        editor.m_guch.SetDataDirect(SixByFive(firstFret), 0);
        RunEditor(editor, [&](QWidget* shown, QWidget* frame) {
            const int* xs = editor.m_guchCtrl.m_anStringX;
            // From fret 1 the middle of the outer strings must agree with the middle of the frame
            // within two pixels. From fret 2 the first string stands at a fixed x of 9, whatever
            // the width.
            if (firstFret == 1)
                EXPECT_NEAR((xs[0] + xs[5]) / 2, (frame->width() - 2) / 2, 2);
            else
                EXPECT_EQ(xs[0], 9);
            Button(shown, QDialogButtonBox::Cancel)->click();
        });
    }
}

// ---- Lists and commands of the "Frets" page

TEST(GuchEditDlgTest, TheSizeListKeepsHiddenStringsAndAnEleventhFretKeepsThePositionEntry) {
    CTaskFilterScope tasks;
    CGuchEditDlg editor(IDS_GUCH_CHANGE_TITLE, nullptr, 0, nullptr);
    // Bit 0x80 of the first fret is the primary mark and the rest is the fret, so the position
    // list has to show "3 Fr" despite the mark.
    CGuitarChunkData r = SixByFive(3 | 0x80);
    // Strings 4 and 5 get marks because they are the two that a diagram of four strings no longer
    // shows.
    r.shapes[4] = 0x13;
    r.shapes[5] = 0x5092;
    editor.m_guch.SetDataDirect(r, 0);
    RunEditor(editor, [&](QWidget* shown, QWidget*) {
        auto* sizes = shown->findChild<QComboBox*>("comboBoxStringFrets");
        auto* positions = shown->findChild<QComboBox*>("comboBoxPosSelector");
        EXPECT_EQ(sizes->currentText(), "6 x 4");
        EXPECT_EQ(positions->currentText(), "3 Fr");
        sizes->setCurrentIndex(4); // "4 x 4"
        // Only the size changes, from 0x65 to 0x45. The words of the hidden strings are kept, so
        // going back to six strings can show them again.
        EXPECT_EQ(editor.m_guch.GetData().diagramSize, 0x45);
        EXPECT_EQ(editor.m_guch.GetData().shapes[4], 0x13);
        EXPECT_EQ(editor.m_guch.GetData().shapes[5], 0x5092);
        positions->setCurrentIndex(10); // "12 Fr"
        // The new fret is joined with the old mark; storing a plain 12 would drop it.
        EXPECT_EQ(editor.m_guch.GetData().firstFret, 12 | 0x80) << "the primary mark stays";
        CGuitarChunkData eleventh = editor.m_guch.GetData();
        // The list goes without fret 11, so SetFret finds nothing to select and leaves the
        // previous entry. The list can therefore read 12 while the chord holds 11.
        eleventh.firstFret = 11;
        editor.m_guch.SetDataDirect(eleventh, 0);
        editor.SetFret(11);
        EXPECT_EQ(positions->currentText(), "12 Fr") << "fret 11 has no entry";
        Button(shown, QDialogButtonBox::Cancel)->click();
    });
}

TEST(GuchEditDlgTest, TheTabHandlerShowsThePageOfTheCurrentTabAndHidesTheOther) {
    CTaskFilterScope tasks;
    CGuchEditDlg editor(IDS_GUCH_CHANGE_TITLE, nullptr, 0, nullptr);
    editor.m_guch.SetDataDirect(SixByFive(), 0);
    RunEditor(editor, [&](QWidget* shown, QWidget*) {
        auto* tabs = shown->findChild<QTabWidget*>("tabWidget");
        QWidget* label = shown->findChild<QWidget*>("tabLabel");
        QWidget* frets = shown->findChild<QWidget*>("tabFrets");
        // Checked before the loop, which uses all three pointers.
        ASSERT_TRUE(tabs && label && frets);
        for (int page : {0, 1}) {
            SCOPED_TRACE(page);
            tabs->setCurrentIndex(page);
            // Called directly after the tab is set, so the handler's own result is checked:
            // exactly one of the two pages may be visible.
            editor.OnTcnSelchangeTab();
            EXPECT_EQ(label->isVisible(), page == 0);
            EXPECT_EQ(frets->isVisible(), page == 1);
        }
        Button(shown, QDialogButtonBox::Cancel)->click();
    });
}

TEST(GuchEditDlgTest, ClearCopyAndPasteWorkOnTheFretboardOnly) {
    // The matrix is the string words, size and first fret, but the two commands treat them
    // differently: clearing empties the words and keeps size and position, while pasting replaces
    // all three.
    CGuitarChordChunk chord;
    CGuitarChunkData r = SixByFive(3);
    r.diagramSize = 0x47;
    r.shapes[0] = 0x2391;
    r.shapes[3] = 0x22;
    chord.SetDataDirect(r, 0);
    EXPECT_EQ(CGuchClipboard::ClearMatrix(&chord), 1);
    EXPECT_EQ(chord.GetData().diagramSize, 0x47);
    EXPECT_EQ(chord.GetData().firstFret, 3);
    for (uint16_t word : chord.GetData().shapes)
        EXPECT_EQ(word, 0);
    // With no chord the commands answer 0 instead of 1, for clearing here as for copying and
    // pasting below.
    EXPECT_EQ(CGuchClipboard::ClearMatrix(nullptr), 0);

    CGuchClipboard clipboard;
    CGuitarChordChunk source;
    CGuitarChunkData copied = r;
    copied.firstFret = 5 | 0x80;
    source.SetDataDirect(copied, 0);
    EXPECT_EQ(clipboard.CopyMatrix(&source), 1);
    CGuitarChordChunk target;
    CGuitarChunkData label;
    // The target has its own root, kind and display mode, none of which may be overwritten by the
    // paste.
    label.root = 5 | 0x40;
    std::strcpy(label.kind, "min");
    target.SetDataDirect(label, 2);
    EXPECT_EQ(clipboard.PasteMatrix(&target), 1);
    // Starts from the copied chord and puts the target's label fields back. The memcpy takes the
    // whole kind array, including what follows the terminating zero.
    CGuitarChunkData expected = copied;
    expected.root = label.root;
    std::memcpy(expected.kind, label.kind, sizeof expected.kind);
    EXPECT_EQ(target.GetData(), expected) << "the matrix, primary mark included; the label stays";
    EXPECT_EQ(target.GetDisplayMode(), 2);
    EXPECT_EQ(clipboard.CopyMatrix(nullptr), 0);
    EXPECT_EQ(clipboard.PasteMatrix(nullptr), 0);
}

TEST(GuchEditDlgTest, ThePopUpShowsForItsTimeHeldToATenthOfASecondAndFiveSeconds) {
    CTaskFilterScope tasks;
    // The time is clamped to 100 to 5000 milliseconds: 20 becomes 100, 500 passes unchanged and
    // 60000 becomes 5000.
    EXPECT_EQ(GuchPopupTime(20), 100);
    EXPECT_EQ(GuchPopupTime(500), 500);
    EXPECT_EQ(GuchPopupTime(60000), 5000);
    QElapsedTimer timer;
    timer.start();
    // Blocks until the pop-up has closed, so the elapsed time covers its whole life. The 20 asked
    // for is raised to 100, hence a lower bound of 90.
    EXPECT_EQ(GuchPopup(20), 1);
    // The window timer is a coarse one, which may fire up to a twentieth early.
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(GuchEditDlgTest, TheAugmentationListHasItsNineteenItems) {
    CTaskFilterScope tasks;
    QComboBox combo;
    // An item that must be gone afterwards: row 0 is the empty entry, so filling replaces the
    // content and does not append.
    combo.addItem("old");
    // The answer is the index of the last item, not the count: nineteen items give 18.
    EXPECT_EQ(FillAugCombo(&combo), 18);
    EXPECT_EQ(combo.itemText(0), "");
    EXPECT_EQ(combo.itemText(4), "(add9)");
    EXPECT_EQ(combo.itemText(18), "O");
}

// ---- Add mode

TEST(GuchEditDlgTest, AddModeAddsWithoutClosingAndAsksBeforeASecondFretboardOfALabel) {
    CTaskFilterScope tasks;
    // Declared before the editor, which keeps a pointer to it, so it is destroyed after the
    // editor.
    CGuchLibrary library;
    CGuchEditDlg editor(IDS_GUCH_ADD_TITLE, nullptr, 0, &library);
    editor.m_guch.SetDataDirect(SixByFive(), 0);
    ModalAnswerer answerer;
    int popups = 0;
    answerer.Handle([&](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Add Guitar Chords");
        QPushButton* add = Button(shown, QDialogButtonBox::Ok);
        EXPECT_EQ(add->text(), "Add");
        EXPECT_EQ(Button(shown, QDialogButtonBox::Cancel)->text(), "Done");
        EXPECT_EQ(shown->findChild<QTabWidget*>("tabWidget")->currentIndex(), 0);
        EXPECT_EQ(shown->findChild<QLineEdit*>("lineEditPreviewLabel")->text(), "C");
        shown->findChild<QComboBox*>("comboBoxTonality")->setEditText("min");
        EXPECT_EQ(shown->findChild<QLineEdit*>("lineEditPreviewLabel")->text(), "Cmin");
        // The check that enables Add is posted, not run at once, so the event loop needs a moment
        // before the button's state means anything.
        QTest::qWait(20); // the posted Add check
        EXPECT_TRUE(add->isEnabled());
        // The confirmation closes itself after half a second; the dialog stays.
        QElapsedTimer shownFor;
        shownFor.start();
        // Returns only after the confirmation has closed itself, which is why the clock around the
        // click measures the pop-up.
        add->click();
        EXPECT_GE(shownFor.elapsed(), 450) << "half a second, as a coarse timer keeps it";
        EXPECT_EQ(library.GetSize(), 1);
        EXPECT_TRUE(shown->isVisible());
        QTest::qWait(20);
        EXPECT_FALSE(add->isEnabled()) << "the chord is in the library now";
        // Another fretboard of the same label asks first: No adds nothing, Yes adds it.
        editor.m_guch.MxSetShape(0, 2, 0x10);
        // The chord was changed directly and not through the diagram, so the dialog is told by
        // hand. It then offers Add again, as this fretboard is not in the library yet.
        editor.OnGuchMsg(0, 0);
        EXPECT_TRUE(add->isEnabled());
        // Deferred until this handler has returned, so that the answerer can deal with the dialogs
        // opened by the clicks. add and shown are captured by value because they are locals of the
        // handler; the rest lives in the test itself.
        QTimer::singleShot(0, shown, [&, add, shown] {
            add->click();
            EXPECT_EQ(library.GetSize(), 1);
            add->click();
            EXPECT_EQ(library.GetSize(), 2);
            Button(shown, QDialogButtonBox::Cancel)->click();
        });
    });
    // The order matters: No goes to the first click, which leaves one chord in the library, and
    // Yes to the second, which makes two.
    answerer.Answer(QMessageBox::No);
    answerer.Answer(QMessageBox::Yes);
    // Takes the confirmation that follows Yes and closes it at once instead of waiting out its
    // half second.
    answerer.Handle([&popups](QWidget* popup) {
        ++popups;
        EXPECT_EQ(popup->objectName(), "CGuchPopupDlg");
        static_cast<QDialog*>(popup)->accept();
    });
    // Done is the Cancel button under another label, so the result is 2 although two chords were
    // added.
    EXPECT_EQ(editor.DoModal(), 2);
    EXPECT_EQ(popups, 1);
    // The four are the editor, the question answered No, the question answered Yes and the last
    // confirmation. The first confirmation ran inside the editor's handler and closed by itself,
    // so it is not among them.
    ASSERT_EQ(answerer.Seen().size(), 4u);
    EXPECT_TRUE(answerer.Seen()[1].text.startsWith("The guitar chord with label 'Cmin' already exists"));
    EXPECT_EQ(answerer.Seen()[1].icon, QMessageBox::Question);
}

} // namespace guch_edit_dlg_test
