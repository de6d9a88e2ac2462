// Symbol properties opened as a new user opens them: a score is opened, the arrow tool chosen from its command,
// and a symbol double-clicked in the score pane. A quarter note's dialog makes it an eighth, and Undo gives the
// score back; a guitar chord symbol's "Guitar Chord" dialog makes it "Amin", which Undo takes back and which a
// saved and reopened file keeps. Pictures for checking by eye are written when NV_SCREENSHOT_DIR names a folder,
// taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots75
//         build/test/tests/nv_ui_tests --gtest_filter='SymbolPropertiesWalkThrough*'
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Operations/GuitarChordAtoms.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/GuchLibrary.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"
#include "tests/support/UiInput.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace symbol_properties_walk_through_test {

using namespace nv;

void PropertiesShot(QWidget* widget, const char* name) {
    if (!nvtest::ScreenshotsWanted())
        return;
    const QString path = nvtest::ScreenshotPath(name);
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

// The pointer comes to the point, then the double click as the window system delivers it, and its dialogs run.
void DoubleClick(QWidget* viewport, QPoint at) {
    nvtest::SendLeftMouse(viewport, QEvent::MouseMove, at, Qt::NoButton);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(200);
}

// The score pane of the document, once the main window is shown as the user sees it; null when it is not.
CNotavia4View* ShownScorePane(nvtest::CStartedApp<>& s, CNotavia4Doc* doc) {
    return doc && nvtest::ShowMainWindow(s.Main(), 300) ? nvtest::ScorePaneOf(doc) : nullptr;
}

// The viewport point over the middle of the first symbol rectangle on the current line of the score pane whose
// chunk the test accepts, and the chunk.
template <class Accepts> bool SymbolOnScreen(CNotavia4View* pane, QPoint& at, CChunk*& found, Accepts accepts) {
    CScoreContext* context = pane->GetContext();
    context->CheckLayout();
    CENFSystem* line = context->GetCurrentSystem();
    const double zoom = context->GetZoom() / 100.0;
    for (int r = 0; line && r < line->GetNumOfStaffs(); ++r) {
        CENFStaff* row = line->GetStaff(r);
        for (int index : row->GetSymbolRects()) {
            CStaffRect* rect = row->GetRectPool()->GetAt(index);
            if (!rect || !rect->GetChunk() || !accepts(rect->GetChunk()))
                continue;
            CScoreDC& dc = context->GetDC();
            dc.SetCurrentStaff(row);
            const CRect& r100 = rect->GetRect();
            const CPoint editing(static_cast<int>((row->GetRect().left + (r100.left + r100.right) / 2) * zoom),
                                 dc.GetScaledPosForPitchEx((r100.top + r100.bottom) / 2));
            at = nvtest::ViewportPoint(pane, editing);
            found = rect->GetChunk();
            return true;
        }
    }
    return false;
}

// The head of the first quarter note on the current line.
bool QuarterNoteOnScreen(CNotavia4View* pane, QPoint& at, CNoteChunk*& found) {
    CChunk* chunk = nullptr;
    const bool seen = SymbolOnScreen(pane, at, chunk, [](CChunk* c) {
        auto* note = dynamic_cast<CNoteChunk*>(c);
        return note && note->GetStem() && note->GetStem()->GetDuration() == ENF_DURATION_QUARTER;
    });
    found = dynamic_cast<CNoteChunk*>(chunk);
    return seen;
}

TEST(SymbolPropertiesWalkThroughDeathTest, AQuarterNoteDoubleClickedWithTheArrowToolBecomesAnEighthAndUndoesToTheFile) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonatina.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CMainFrame* main = s.Main();
        CNotavia4View* pane = ShownScorePane(s, doc);
        ASSERT_NE(pane, nullptr);
        const QByteArray opened = nvtest::SavedScoreBytes(*doc->GetScore());

        nvtest::TriggerCommand(CNotavia4View::kArrowModeCommand);
        EXPECT_NE(CEMFPalettes::GetInstance()->GetMode() & CEMFPalettes::kArrow, 0u);
        QPoint at;
        CNoteChunk* note = nullptr;
        ASSERT_TRUE(QuarterNoteOnScreen(pane, at, note));
        CStemChunk* stem = note->GetStem();
        QWidget* viewport = pane->GetScrollArea()->viewport();

        int dialogs = 0;
        QStringList tabs;
        nvtest::ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            ++dialogs;
            QTest::qWait(100);
            PropertiesShot(shown, "properties_1_dialog");
            PropertiesShot(main, "properties_1_main");
            auto* tabWidget = shown->findChild<QTabWidget*>("tabWidget");
            for (int i = 0; tabWidget && i < tabWidget->count(); ++i)
                tabs << tabWidget->tabText(i);
            auto* duration = shown->findChild<QComboBox*>("comboDuration");
            ASSERT_NE(duration, nullptr);
            EXPECT_EQ(duration->currentText(), "1/4");
            duration->setCurrentText("1/8");
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        DoubleClick(viewport, at);
        EXPECT_EQ(dialogs, 1) << "one dialog for one double click";
        EXPECT_EQ(tabs, (QStringList{"Staccato", "Tenuto", "Accents", "Fermata"}));
        EXPECT_EQ(stem->GetDuration(), ENF_DURATION_EIGHTH);
        CUndoManager& undo = doc->GetUndoManager();
        ASSERT_EQ(undo.GetUndoStackLength(), 1);
        EXPECT_EQ(undo.GetLastOperation()->GetStringID(), 44164u);
        EXPECT_EQ(CString::LoadString_(undo.GetLastOperation()->GetStringID()), "Properties");
        PropertiesShot(main, "properties_2_eighth");

        nvtest::TriggerCommand(CNotavia4View::kUndoCommand);
        EXPECT_EQ(undo.GetUndoStackLength(), 0);
        EXPECT_EQ(nvtest::SavedScoreBytes(*doc->GetScore()), opened);
        PropertiesShot(main, "properties_3_undone");
    });
}

// The file of a 2-row 8-bar score whose first bar carries a guitar chord symbol at its start with the built-in
// library's first chord; that chord.
QByteArray ScoreWithAChordFile(CGuitarChunkData& chord) {
    CGuchLibrary library;
    if (library.LoadDefaultLibrary() <= 0)
        return {};
    chord = library.GetAt(0);
    nvtest::CAtomTestDocument doc;
    nvtest::BuildMusicScore(doc.m_score, 2, 8);
    CMeasure* first = doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    doc.m_operator.BeginOperation(44066);
    const unsigned id = doc.m_operator.GetNewID();
    RecordOrApply<COpGuitarChordChunkIns>(&doc.m_operator, first, id, 0);
    if (auto* symbol = dynamic_cast<CGuitarChordChunk*>(first->FindChunkByID(id)))
        RecordOrApply<COpGuitarChordChunkChange>(&doc.m_operator, symbol, chord, 0);
    doc.m_operator.FinishOperation();
    return nvtest::SavedScoreBytes(doc.m_score);
}

// The score's first guitar chord symbol, or null.
CGuitarChordChunk* FirstChord(CNotavia4Doc* doc) {
    CMeasure* first = doc->GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    return dynamic_cast<CGuitarChordChunk*>(first->GetFirstChunk(CGuitarChordChunk::kTag));
}

TEST(SymbolPropertiesWalkThroughDeathTest, AGuitarChordDoubleClickedWithTheArrowToolBecomesAminAndKeepsItInTheFile) {
    NV_EXPECT_CHILD_PASSES([] {
        CGuitarChunkData old;
        const QByteArray file = ScoreWithAChordFile(old);
        ASSERT_FALSE(file.isEmpty()) << "the built-in library";
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Song with chords.enf");
        nvtest::WriteAll(path, file);
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CMainFrame* main = s.Main();
        CNotavia4View* pane = ShownScorePane(s, doc);
        ASSERT_NE(pane, nullptr);
        CGuitarChordChunk* chord = FirstChord(doc);
        ASSERT_NE(chord, nullptr);
        ASSERT_EQ(chord->GetData(), old);
        const QByteArray opened = nvtest::SavedScoreBytes(*doc->GetScore());

        nvtest::TriggerCommand(CNotavia4View::kArrowModeCommand);
        QPoint at;
        CChunk* clicked = nullptr;
        ASSERT_TRUE(
            SymbolOnScreen(pane, at, clicked, [](CChunk* c) { return c->GetTag() == CGuitarChordChunk::kTag; }));
        ASSERT_EQ(clicked, chord);
        QWidget* viewport = pane->GetScrollArea()->viewport();

        int dialogs = 0;
        QString title;
        nvtest::ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            ++dialogs;
            title = shown->windowTitle();
            auto* root = shown->findChild<QComboBox*>("comboBoxRoot");
            auto* tonality = shown->findChild<QComboBox*>("comboBoxTonality");
            ASSERT_NE(root, nullptr);
            ASSERT_NE(tonality, nullptr);
            // The root list indents its letters like a keyboard's white keys.
            for (int i = 0; i < root->count(); ++i)
                if (root->itemText(i).trimmed() == "A")
                    root->setCurrentIndex(i);
            tonality->setEditText("min");
            QTest::qWait(200);
            PropertiesShot(shown, "guitar_chord_1_dialog");
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        DoubleClick(viewport, at);
        EXPECT_EQ(dialogs, 1) << "one dialog for one double click";
        EXPECT_EQ(title, "Guitar Chord");

        // The chord is the library's first fretboard of "Amin", in one step "Insert guitar chord".
        CGuchLibrary library;
        ASSERT_GT(library.LoadDefaultLibrary(), 0);
        CGuitarChordChunk amin;
        amin.SetChordData(6, 0, "min", "", "");
        const int first = library.FindLabel(&amin, 0);
        ASSERT_GE(first, 0);
        EXPECT_EQ(chord->GetData(), library.GetAt(first));
        CString name;
        chord->ConstructChordName(name, true);
        EXPECT_EQ(name, "Amin");
        CUndoManager& undo = doc->GetUndoManager();
        ASSERT_EQ(undo.GetUndoStackLength(), 1);
        EXPECT_EQ(undo.GetLastOperation()->GetStringID(), 44066u);
        const CGuitarChunkData edited = chord->GetData();
        const int editedMode = chord->GetDisplayMode();
        QTest::qWait(200);
        PropertiesShot(main, "guitar_chord_2_amin");

        // Saved; then Edit > Undo gives the old chord and the opened bytes back.
        const QString saved = dir.filePath("Song with Amin.enf");
        ASSERT_TRUE(doc->OnSaveDocument(saved.toUtf8().constData()));
        nvtest::TriggerCommand(CNotavia4View::kUndoCommand);
        EXPECT_EQ(undo.GetUndoStackLength(), 0);
        EXPECT_EQ(chord->GetData(), old);
        EXPECT_EQ(nvtest::SavedScoreBytes(*doc->GetScore()), opened);
        QTest::qWait(200);
        PropertiesShot(main, "guitar_chord_3_undone");

        // The saved file opened again: the same record and display mode, and saving again writes the same bytes.
        const QString copy = dir.filePath("Song with Amin copy.enf");
        ASSERT_TRUE(QFile::copy(saved, copy));
        CNotavia4Doc* reopened = s.Open(copy);
        ASSERT_NE(reopened, nullptr);
        ASSERT_NE(reopened, doc);
        CGuitarChordChunk* kept = FirstChord(reopened);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetData(), edited);
        EXPECT_EQ(kept->GetDisplayMode(), editedMode);
        const QString again = dir.filePath("Song with Amin again.enf");
        const QString againTwice = dir.filePath("Song with Amin again 2.enf");
        ASSERT_TRUE(reopened->OnSaveDocument(again.toUtf8().constData()));
        ASSERT_TRUE(reopened->OnSaveDocument(againTwice.toUtf8().constData()));
        EXPECT_EQ(nvtest::ReadAll(againTwice), nvtest::ReadAll(again));
        EXPECT_EQ(nvtest::ReadAll(again).size(), nvtest::ReadAll(saved).size());

        // In the reopened score the chord's dialog adds a chord the library lacks (F13(add9)) and is cancelled:
        // the user's library file is written at close with the new chord.
        CNotavia4View* reopenedPane = nvtest::ScorePaneOf(reopened);
        ASSERT_NE(reopenedPane, nullptr);
        ASSERT_TRUE(SymbolOnScreen(reopenedPane, at, clicked,
                                   [](CChunk* c) { return c->GetTag() == CGuitarChordChunk::kTag; }));
        answerer.Handle([](QWidget* shown) {
            QTimer::singleShot(0, shown, [shown] {
                shown->findChild<QPushButton*>("btnAdd")->click();
                shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
            });
        });
        answerer.Handle([](QWidget* editor) {
            editor->findChild<QComboBox*>("comboBoxRoot")->setCurrentIndex(3);
            editor->findChild<QComboBox*>("comboBoxExtension")->setEditText("13");
            editor->findChild<QComboBox*>("comboBoxAugmentation")->setEditText("(add9)");
            QTest::qWait(20);
            editor->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            editor->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        QWidget* reopenedViewport = reopenedPane->GetScrollArea()->viewport();
        DoubleClick(reopenedViewport, at);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_EQ(kept->GetData(), edited) << "Cancel keeps the chord";
        CString libraryPath;
        CGuchLibrary::GenerateLibFileName(libraryPath);
        const QByteArray libraryFile = nvtest::ReadAll(QString(libraryPath));
        ASSERT_GE(libraryFile.size(), 12);
        EXPECT_EQ(libraryFile.left(12), QByteArray("glib\x03\0\0\0\xF6\x02\0\0", 12)) << "version 3, 758 chords";
        EXPECT_EQ(libraryFile.size(), 12 + 758 * 56);
        // A copy beside the pictures, for a check of the file by a separate reader.
        if (nvtest::ScreenshotsWanted())
            QFile::copy(QString(libraryPath), QDir(qEnvironmentVariable("NV_SCREENSHOT_DIR")).filePath("Notavia.GCL"));
    });
}

} // namespace symbol_properties_walk_through_test
