// The drum-track dialogs, run modally and answered by a test handler: the pattern maker's measure limits and the
// strokes it saves, and the pattern chooser's table and uses. The user's pattern folder is a private one.
#include "Source/MIDI/DrumTrackDialogs.h"
#include "Source/MIDI/DrumPatternList.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace drum_track_dialogs_test {

using namespace nv;
using namespace nvtest;

// The user's data folder points at a private one for the test.
struct CPrivateUserFolder {
    // Has to stand before env, whose initializer reads dir.path(). Members are destroyed in
    // reverse order, so env goes first and the folder is still there while the variable points at
    // it.
    QTemporaryDir dir;
    CScopedEnv env{"XDG_DATA_HOME", dir.path().toUtf8().constData()};
};

// Needs a child named "buttonBox" that holds the wanted button; neither lookup is checked for
// null. The click runs the dialog's own handling, as a user's click would.
void PressButton(QWidget* shown, QDialogButtonBox::StandardButton which) {
    shown->findChild<QDialogButtonBox*>("buttonBox")->button(which)->click();
}

// Runs the steps after the answerer's own call has returned, so that the boxes they open are answered too.
void Afterwards(QWidget* shown, std::function<void()> steps) {
    // A zero timer fires on the next turn of the event loop, which is the modal dialog's own loop
    // by then. With shown as the context object, the steps are dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, shown, std::move(steps));
}

// Lets the window system show the window before it is grabbed.
bool WaitExposed(QWidget* shown) {
    QElapsedTimer clock;
    clock.start();
    // windowHandle() is null until the native window exists, hence the double test. Each pass
    // handles events for at most 50 ms, and the wait gives up after about 5 seconds, so a platform
    // that never exposes windows can't hang the test.
    while (!(shown->windowHandle() && shown->windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass handles events that arrived with the exposure. The state is then read afresh,
    // because the loop also ends by timeout.
    QCoreApplication::processEvents();
    return shown->windowHandle() && shown->windowHandle()->isExposed();
}

// Reads the text in the edit field, not the numeric value, so the tests compare what a user would
// see.
QString SpinText(QWidget* shown, const char* name) {
    return shown->findChild<NVQtSpinBox*>(name)->GetRelatedLineEdit()->text();
}

// Measures count from 1 here and the model has 8. The first measure is limited before the length:
// 6 with length 5 leaves 8 - 6 + 1 = 3 measures, and 10 becomes 8, which leaves room for 1. A
// length of 0 is raised to 1, and 1 with 8 just fits and stays.
TEST(DrumTrackDialogsTest, TheMakerHoldsFirstMeasureAndLengthInsideTheModel) {
    EnsureApplication();
    CMidiTestModel model(8, 1);
    struct Row {
        unsigned first, length;
        const char* shownFirst;
        const char* shownLength;
    };
    for (const Row& row : {Row{6, 5, "6", "3"}, Row{10, 5, "8", "1"}, Row{2, 0, "2", "1"}, Row{1, 8, "1", "8"}}) {
        // A new dialog for each row, so that limits applied to one row can't carry over to the
        // next.
        CDrumTrackCreateDialog dialog(&model.m_Midi);
        dialog.m_nBegMeasure = row.first;
        dialog.m_nLength = row.length;
        ModalAnswerer answerer;
        QString first, length, track;
        // The texts are copied out while the dialog is up and compared after DoModal returns. An
        // EXPECT there can name the row that failed.
        answerer.Handle([&](QWidget* shown) {
            first = SpinText(shown, "spinBoxBegMeasure");
            length = SpinText(shown, "spinBoxLength");
            track = shown->findChild<QComboBox*>("comboBoxTrack")->currentText();
            PressButton(shown, QDialogButtonBox::Cancel);
        });
        // Cancel ends DoModal with 2; the accepting paths in the tests below end it with 1.
        EXPECT_EQ(dialog.DoModal(), 2);
        EXPECT_EQ(first.toStdString(), row.shownFirst) << row.first << " " << row.length;
        EXPECT_EQ(length.toStdString(), row.shownLength) << row.first << " " << row.length;
        EXPECT_EQ(track.toStdString(), "All");
    }
}

// The notes are placed by tick and come back as measure, beat and offset, with offset and duration
// in thousandths of a beat. With 120 ticks to the beat, tick 180 is beat 1 plus 60 ticks, so
// offset 500, and a length of 120 becomes 1000.
TEST(DrumTrackDialogsTest, PercussionNotesBecomeStrokesOfAPatternSavedInTheUserFolder) {
    EnsureApplication();
    CPrivateUserFolder folder;
    CMidiTestModel model(4, 1);
    CMidiInstrument* drums = model.m_Doc.GetInstrumentList()->GetPercussionInstrument();
    CMidiInstrument* piano = model.Instrument(0);
    CMidiTrack* track = model.Track(1);
    // The length is set through the track once the note is in its measure. The note at 420 ends at
    // 540, past the bar's end at 480, and so runs on into the next measure.
    const auto put = [&](CMidiInstrument* instrument, long tick, long length, int pitch) {
        auto* note = new CMidiNote(model.m_Midi.GenID(), pitch, 90, tick, 10);
        note->SetInstrument(instrument);
        model.Measure(1, 0)->InsertEvent(note);
        track->SetNoteLength(note, length);
    };
    put(drums, 180, 120, 42); // beat 1, half a beat after it, one beat long
    put(drums, 420, 120, 36); // tied over the barline: the continuation adds nothing
    put(piano, 240, 120, 60); // not percussion
    CDrumTrackCreateDialog dialog(&model.m_Midi);
    dialog.m_nLength = 2;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        Afterwards(shown, [shown] {
            shown->findChild<QLineEdit*>("lineEditName")->setText("My Groove");
            shown->findChild<QComboBox*>("comboBoxStyle")->setCurrentIndex(3);
            // Row 0 is the tempo track, row 1 the notes' track.
            shown->findChild<QComboBox*>("comboBoxTrack")->setCurrentIndex(1);
            shown->findChild<QPushButton*>("btnGenerate")->click();
            // A dialog that stayed open said why: the test fails instead of waiting.
            if (shown->isVisible())
                PressButton(shown, QDialogButtonBox::Cancel);
        });
    });
    const int result = dialog.DoModal();
    // Comes before the ASSERT on the result, which leaves the test at once. If the maker refused,
    // the text of its message box is then already in the output.
    for (const auto& box : answerer.Seen())
        EXPECT_FALSE(box.isMessageBox) << box.text.toStdString();
    ASSERT_EQ(result, 1);
    for (const auto& box : answerer.Seen())
        EXPECT_FALSE(box.isMessageBox) << box.text.toStdString();

    // A separate object with only the name set, so the checks below see what was written to disk
    // and not the dialog's own state.
    CDrumData saved;
    saved.SetName(CString("My Groove"));
    // Load is given no folder, so its success alone would not show that the file lies in the
    // user's folder.
    ASSERT_TRUE(QFile::exists(static_cast<QString>(saved.CreateFullFileName(CDrumData::sUser))));
    ASSERT_TRUE(saved.Load(true));
    EXPECT_EQ(saved.GetMeasures(), 2) << "the length asked for, though the strokes lie in the first measure";
    EXPECT_EQ(saved.GetStyle(), 3);
    std::vector<std::vector<int>> strokes;
    for (const CDrumEvent& e : saved.GetEvents())
        strokes.push_back({e.measure, e.beat, e.offset, e.duration, e.key});
    // Tick 420 is 3 * 120 + 60, so beat 3 with offset 500. The piano note is missing, and the tied
    // note gives one stroke that keeps its full length of 1000.
    EXPECT_EQ(strokes, (std::vector<std::vector<int>>{{0, 1, 500, 1000, 42}, {0, 3, 500, 1000, 36}}));
}

// Each refusal shows a message box and leaves the maker open for the next try, until Cancel closes
// it. The path gets the same text as the missing name. "Empty" is an acceptable name, so the third
// refusal comes from the model, which has no notes.
TEST(DrumTrackDialogsTest, TheMakerStaysOpenWithoutNameOrStrokesAndTakesOnlyAPlainName) {
    EnsureApplication();
    CPrivateUserFolder folder;
    CMidiTestModel model(2, 1);
    CDrumTrackCreateDialog dialog(&model.m_Midi);
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        // The three boxes come after the dialog itself.
        for (int i = 0; i < 3; ++i)
            answerer.Answer(QMessageBox::Ok);
        Afterwards(shown, [shown] {
            auto* name = shown->findChild<QLineEdit*>("lineEditName");
            auto* generate = shown->findChild<QPushButton*>("btnGenerate");
            generate->click(); // no name
            name->setText("../outside");
            generate->click(); // a path, not a name
            name->setText("Empty");
            generate->click(); // no percussion notes
            PressButton(shown, QDialogButtonBox::Cancel);
        });
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    std::vector<std::string> texts;
    // Seen() lists the maker dialog too, so only the message boxes are picked out. Their order is
    // the order of the three clicks.
    for (const auto& box : answerer.Seen())
        if (box.isMessageBox)
            texts.push_back(box.text.toStdString());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Please enter name for new style.");
    EXPECT_EQ(texts[1], "Please enter name for new style.");
    EXPECT_EQ(texts[2], "There aren't drum events in selected region. Please correct your selection.");
    // Also holds if the folder was never made, since QDir lists nothing for a missing directory.
    EXPECT_TRUE(QDir(static_cast<QString>(CDrumData::GetDir(CDrumData::sUser))).entryList(QDir::Files).isEmpty());
}

// A score of one part with eight bars.
struct CChooserScore {
    CAtomTestDocument doc;
    // Built from doc, so it has to be declared after it.
    CPart* part = doc.AddPart(1, 8);
};

TEST(DrumTrackDialogsTest, TheChooserShowsEveryPatternOnceAndInsertsFromAMeasure) {
    EnsureApplication();
    CPrivateUserFolder folder;
    CChooserScore score;
    CSelectAutoDrumPtrn dialog(&score.doc.m_score);
    ModalAnswerer answerer;
    std::vector<std::string> lines;
    std::set<std::string> shown;
    int rows = 0;
    bool partComboVisible = true;
    answerer.Handle([&](QWidget* w) {
        auto* table = w->findChild<QTableWidget*>("tableWidgetDrum");
        rows = table->rowCount();
        int swing = -1;
        for (int r = 0; r < rows; ++r) {
            // The set drops repeated names while rows counts each table row. The two sizes agree
            // below only if no name appears twice.
            shown.insert(table->item(r, 0)->text().toStdString());
            if (table->item(r, 0)->text() == "Swing")
                swing = r;
        }
        // isVisibleTo asks whether the combo box would show along with the dialog, so the answer
        // doesn't depend on the dialog being on screen already.
        partComboVisible = w->findChild<QComboBox*>("comboBoxPart")->isVisibleTo(w);
        ASSERT_GE(swing, 0);
        table->selectRow(swing);
        // The field counts measures from 1 and the list from 0: the 5 typed here is stored as
        // first measure 4. The silence before it covers 0 to 3 and is shown as "1 - 4".
        w->findChild<NVQtSpinBox*>("spinBoxMeasureNo")->GetRelatedLineEdit()->setText("5");
        w->findChild<QPushButton*>("btnInsert")->click();
        auto* uses = w->findChild<QListWidget*>("listWidgetSelected");
        for (int i = 0; i < uses->count(); ++i)
            lines.push_back(uses->item(i)->text().toStdString());
        PressButton(w, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    // Names contained in others ("Swing" in "Easy Swing") have rows of their own.
    for (const char* name : {"Swing", "Ballad", "Laid Back", "Ride with claps", "Click 2_4", "Click 3_4", "Click 4_4"})
        EXPECT_EQ(shown.count(name), 1u) << name;
    EXPECT_EQ(static_cast<size_t>(rows), shown.size()) << "each name once";
    EXPECT_EQ(static_cast<size_t>(rows), dialog.GetPatternNames().size());
    EXPECT_FALSE(partComboVisible) << "one part: no part to choose";
    EXPECT_EQ(lines, (std::vector<std::string>{"  1 - 4  \t", "  5 - ...\tSwing"}));
    ASSERT_EQ(dialog.m_List.GetUses().size(), 2u);
    EXPECT_EQ(dialog.m_List.GetUses().back().GetFirstMeasure(), 4u);
    // The part is set even though its combo box is hidden and nothing was chosen in it.
    EXPECT_EQ(dialog.m_pPart, score.part);
}

TEST(DrumTrackDialogsTest, MovingAUsesBeginShortensTheSilenceBeforeIt) {
    EnsureApplication();
    CPrivateUserFolder folder;
    CChooserScore score;
    CSelectAutoDrumPtrn dialog(&score.doc.m_score);
    // Filled before DoModal, so the dialog opens with a silent use over measures 0 to 3 in row 0
    // and Swing from 4 on in row 1.
    dialog.m_List.Add(CString("Swing"), 4);
    ModalAnswerer answerer;
    std::vector<std::string> lines;
    answerer.Handle([&](QWidget* w) {
        auto* uses = w->findChild<QListWidget*>("listWidgetSelected");
        uses->setCurrentRow(1);
        // No button is pressed between this edit and reading the list, so the change has to take
        // effect at once. Typing 3 makes Swing start at stored measure 2, and the silence shrinks
        // to 0 to 1, shown as "1 - 2".
        w->findChild<NVQtSpinBox*>("spinBoxBegin")->GetRelatedLineEdit()->setText("3");
        for (int i = 0; i < uses->count(); ++i)
            lines.push_back(uses->item(i)->text().toStdString());
        PressButton(w, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"  1 - 2  \t", "  3 - ...\tSwing"}));
}

TEST(DrumTrackDialogsTest, CloneTakesOnlyABuiltInPatternAndAPlainNameAndDeleteAsksFirst) {
    EnsureApplication();
    CPrivateUserFolder folder;
    CChooserScore score;
    CSelectAutoDrumPtrn dialog(&score.doc.m_score);
    ModalAnswerer answerer;
    int rowsBefore = 0, rowsAfterBadName = 0, rowsAfterClone = 0, rowsAfterDelete = 0;
    answerer.Handle([&](QWidget* w) {
        // w is captured by value because the outer handler has returned, and its parameter is
        // gone, when the timer fires. The locals taken by reference last until DoModal returns.
        Afterwards(w, [&, w] {
            auto* table = w->findChild<QTableWidget*>("tableWidgetDrum");
            // Looks the row up by name each time, since a clone or a delete can shift the row
            // numbers. If no row matches, the selection stays as it was.
            const auto select = [&](const QString& name) {
                for (int r = 0; r < table->rowCount(); ++r)
                    if (table->item(r, 0)->text() == name)
                        table->selectRow(r);
            };
            rowsBefore = table->rowCount();
            select("Click 4_4");
            // The name input box: a path is refused (and said so), a plain name is copied.
            answerer.Handle([](QWidget* input) {
                input->findChild<QLineEdit*>()->setText("../Clicks");
                input->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
            // Both replies are queued before the click, and in the order the boxes appear: first
            // the name input, then the warning. The click returns only after the boxes it opens
            // are closed, so a reply queued later would come too late.
            answerer.Answer(QMessageBox::Ok);
            w->findChild<QPushButton*>("btnClone")->click();
            rowsAfterBadName = table->rowCount();
            answerer.Handle([](QWidget* input) {
                input->findChild<QLineEdit*>()->setText("My Clicks");
                input->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
            w->findChild<QPushButton*>("btnClone")->click();
            rowsAfterClone = table->rowCount();
            select("My Clicks");
            // No must keep both the row and its selection, because the second click deletes the
            // same pattern without selecting it again.
            answerer.Answer(QMessageBox::No);
            w->findChild<QPushButton*>("btnDelete")->click();
            answerer.Answer(QMessageBox::Yes);
            w->findChild<QPushButton*>("btnDelete")->click();
            rowsAfterDelete = table->rowCount();
            PressButton(w, QDialogButtonBox::Cancel);
        });
    });
    // The dialog ends with Cancel, yet the clone and the delete have already taken effect: they
    // don't wait for OK.
    ASSERT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(rowsAfterBadName, rowsBefore) << "a refused clone adds no row";
    EXPECT_EQ(rowsAfterClone, rowsBefore + 1);
    EXPECT_EQ(rowsAfterDelete, rowsBefore);
    EXPECT_FALSE(
        QFile::exists(QDir(static_cast<QString>(CDrumData::GetDir(CDrumData::sUser))).filePath("My Clicks.nvd")));
    EXPECT_FALSE(QFile::exists(QDir(folder.dir.path()).filePath("Clicks.nvd")));
    // Three message boxes: the refused name's warning, then the two delete questions.
    int boxes = 0;
    // The chooser and the two name inputs are in Seen() as well, but they are not message boxes
    // and don't count.
    for (const auto& box : answerer.Seen())
        boxes += box.isMessageBox ? 1 : 0;
    EXPECT_EQ(boxes, 3);
}

// Pictures of both dialogs for checking them by eye: skipped unless NV_SCREENSHOT_DIR names a folder. Taken under
// Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_score_tests --gtest_filter='DrumTrackDialogsTest.Screenshots*'
TEST(DrumTrackDialogsTest, ScreenshotsOfBothDialogs) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    EnsureApplication();
    CPrivateUserFolder folder;
    const QDir shots(qEnvironmentVariable("NV_SCREENSHOT_DIR"));
    CMidiTestModel model(8, 2);
    model.Track(1)->SetName(CString("Drums"));
    model.Track(2)->SetName(CString("Bass"));
    CDrumTrackCreateDialog maker(&model.m_Midi);
    maker.m_strName = "My Groove";
    maker.m_nStyle = 2;
    // Measures 3 to 6 lie within the model's 8, so the picture shows these values without any
    // limiting.
    maker.m_nBegMeasure = 3;
    maker.m_nLength = 4;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        Afterwards(shown, [&, shown] {
            // The wait handles events itself, so it runs in the deferred steps, once the modal
            // loop is up. Grabbing earlier could catch a window that isn't laid out yet.
            ASSERT_TRUE(WaitExposed(shown));
            EXPECT_TRUE(shown->grab().save(shots.filePath("drum_pattern_maker.png")));
            PressButton(shown, QDialogButtonBox::Cancel);
        });
    });
    EXPECT_EQ(maker.DoModal(), 2);

    CChooserScore score;
    CSelectAutoDrumPtrn chooser(&score.doc.m_score);
    chooser.m_List.Add(CString("Swing"), 2);
    // Cuts Swing, which ran to the end: the list becomes silence over 0 to 1, Swing over 2 to 5
    // and Rock from 6 on. Row 1, selected below, is therefore Swing.
    chooser.m_List.Add(CString("Rock"), 6);
    // The same answerer serves both dialogs. This handler is added only after the maker has
    // closed, so it can only meet the chooser.
    answerer.Handle([&](QWidget* shown) {
        Afterwards(shown, [&, shown] {
            ASSERT_TRUE(WaitExposed(shown));
            shown->findChild<QListWidget*>("listWidgetSelected")->setCurrentRow(1);
            EXPECT_TRUE(shown->grab().save(shots.filePath("drum_pattern_chooser.png")));
            PressButton(shown, QDialogButtonBox::Cancel);
        });
    });
    EXPECT_EQ(chooser.DoModal(), 2);
}

} // namespace drum_track_dialogs_test
