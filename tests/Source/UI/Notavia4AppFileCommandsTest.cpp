// The file commands as a user reaches them, through the command registry of the running application: the open
// dialog and its typed variants, the score opened last, and closing and saving the active score. The
// application object is the process's one Qt application, so each test runs in a child process of its own (a
// death-test child expected to exit with 0) that prints any failed check.
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/NVQtFileDialog.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace notavia4_app_file_commands_test {

using namespace nv;

// Runs the open, recent, about, save and close commands by id and checks what the dialogs showed,
// which settings and flags changed, and which documents or files resulted. Commands go through
// CStartedFileApp::Run, which returns only after a modal dialog has been closed. A test therefore
// queues its answer on a ModalAnswerer before Run and reads the FileDialogSeen record afterwards.
// Earlier steps influence later ones through the application's hidden settings (last folder,
// filter index, last score file) and through m_nFlags.
const QString kScoreFilter = QStringLiteral("ENF Files (*.enf)");
const QString kMidiFilter = QStringLiteral("MIDI Files (*.rmi *.mid)");
const QString kAllFilesFilter = QStringLiteral("All Files (*.*, *)");

// The application after start-up, with the file commands reached as a user reaches them.
struct CStartedFileApp : nvtest::CStartedApp<> {
    // Triggers the command as a menu choice would, then refreshes the command states.
    void Run(unsigned id) {
        NVQtActionManager* actions = NVQtActionManager::Get();
        NVQtAction* action = actions->GetAction(id);
        // A failed ASSERT leaves Run but not the test that called it, so the caller's later checks
        // still execute and may fail as a consequence.
        ASSERT_NE(action, nullptr) << id;
        // Tests change settings behind the actions' back, so the enabled state has to be refreshed
        // before it is read. The recent-score command, for example, becomes enabled here after its
        // path has been set.
        actions->UpdateCommandUI();
        // Triggering a disabled QAction does nothing, so without this check a command that is not
        // available would look like one that ran without effect.
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        actions->UpdateCommandUI();
    }
    // Takes the first document of the template at index 1 and does not check that it is alone, so
    // callers compare GetOpenDocumentCount() with 1 first. The result is null without a template,
    // without a document, or for a document of another class.
    CNotavia4Doc* OnlyDocument() {
        CDocTemplate* score = app.GetTemplate(1);
        POSITION pos = score ? score->GetFirstDocPosition() : nullptr;
        return pos ? dynamic_cast<CNotavia4Doc*>(score->GetNextDoc(pos)) : nullptr;
    }
};

// Indexes 1, 2 and 3 have kinds of their own; the others tried here, 0, 4, 6 and the negative -1,
// fall back to all files. The function is static and needs no application, hence no child process.
TEST(Notavia4AppFileCommandsTest, TheStoredFilterIndexPreselectsAKind) {
    const struct {
        int index;
        int kind;
    } cases[] = {{0, NVQtFileDialog::kAllFiles}, {1, 0x2},
                 {2, NVQtFileDialog::kMidi},     {3, 0x8},
                 {4, NVQtFileDialog::kAllFiles}, {6, NVQtFileDialog::kAllFiles},
                 {-1, NVQtFileDialog::kAllFiles}};
    for (const auto& c : cases)
        EXPECT_EQ(CNotavia4App::OpenFilterKindOf(c.index), c.kind) << c.index;
}

TEST(Notavia4AppFileCommandsDeathTest, OpenAsksForFilesAndOpensTheChosenOneInAScoreFrame) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedFileApp s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(1, 4));
        CNotavia4App& app = s.app;
        app.SetHiddenPropertyValue_string(CNotavia4App::kSettingLastScoreFolder, CString(dir.path()));
        // Index 2 preselects the MIDI filter although the file chosen below is a score, so the
        // test also shows that Sonata.enf still opens as a score from there.
        app.SetHiddenPropertyValue_int(CNotavia4App::kSettingOpenFilterIndex, 2);
        EXPECT_EQ(NVQtActionManager::Get()->GetAction(CNotavia4App::kCmdFileOpen)->shortcut(),
                  QKeySequence(QStringLiteral("Ctrl+O")));

        nvtest::ModalAnswerer answerer;
        nvtest::FileDialogSeen seen;
        answerer.Handle(nvtest::AcceptFileDialog(path, &seen));
        s.Run(CNotavia4App::kCmdFileOpen);
        // Shows that a dialog really came up; otherwise the record would still hold its initial
        // values and the next check could pass by accident.
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_FALSE(seen.isSaveDialog);
        EXPECT_EQ(seen.nameFilters, QStringList({kScoreFilter, kMidiFilter, kAllFilesFilter}));
        EXPECT_EQ(seen.selectedNameFilter, kMidiFilter);
        EXPECT_EQ(seen.directory, QDir(dir.path()).absolutePath());

        ASSERT_EQ(app.GetOpenDocumentCount(), 1);
        CNotavia4Doc* doc = s.OnlyDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(QString::fromUtf8(doc->GetPathName().GetString()), path);
        CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(dynamic_cast<CNotavia4View*>(frame->GetActiveView()), nullptr);

        // Index 1 keeps the score files' kind: the dialog starts on their filter.
        app.SetHiddenPropertyValue_int(CNotavia4App::kSettingOpenFilterIndex, 1);
        // A fresh record, so that values left from the first dialog cannot satisfy the check. This
        // dialog is rejected, which leaves the first document as it was.
        nvtest::FileDialogSeen again;
        answerer.Handle(nvtest::RejectFileDialog(&again));
        s.Run(CNotavia4App::kCmdFileOpen);
        EXPECT_EQ(again.selectedNameFilter, kScoreFilter);
    });
}

// Each typed open stores its filter index (kept for the next plain open) and shows the dialog on its filter; the
// request bit it sets never outlives the dialog, the conversion request does.
TEST(Notavia4AppFileCommandsDeathTest, TypedOpensRememberTheirFilterAndCancellingOpensNothing) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedFileApp s;
        ASSERT_TRUE(s.started);
        CNotavia4App& app = s.app;
        // The order of the rows matters: the plain open in the last row stores no index itself and
        // must find the 2 left by the MIDI row. In the first row the stored 6 has no kind of its
        // own, so the dialog starts on All Files.
        const struct {
            unsigned command;
            int index;
            QString firstFilter; // kinds naming no filter start on the dialog's first
            unsigned flags;
        } cases[] = {
            {CNotavia4App::kCmdFileOpenEnf, 6, kAllFilesFilter, 0},
            {CNotavia4App::kCmdFileOpenImage, 3, kScoreFilter, 0},
            {CNotavia4App::kCmdFileOpenMidiConvert, 2, kMidiFilter, CNotavia4App::kFlagConvertMidi},
            {CNotavia4App::kCmdFileOpen, 2, kMidiFilter, 0},
        };
        for (const auto& c : cases) {
            // The conversion request survives its dialog, so without this reset the MIDI row's
            // flag would still be set in the last row, which expects 0.
            app.m_nFlags = 0;
            nvtest::ModalAnswerer answerer;
            nvtest::FileDialogSeen seen;
            answerer.Handle(nvtest::RejectFileDialog(&seen));
            s.Run(c.command);
            EXPECT_TRUE(answerer.AllAnswered()) << c.command;
            EXPECT_EQ(app.GetHiddenPropertyValue_int(CNotavia4App::kSettingOpenFilterIndex), c.index) << c.command;
            EXPECT_EQ(seen.selectedNameFilter, c.firstFilter) << c.command;
            EXPECT_EQ(app.m_nFlags, c.flags) << c.command;
            EXPECT_EQ(app.GetOpenDocumentCount(), 0) << c.command;
        }
    });
}

TEST(Notavia4AppFileCommandsDeathTest, TheLastScoreOpensAgainAndIsOfferedOnlyWhenKnown) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedFileApp s;
        ASSERT_TRUE(s.started);
        CNotavia4App& app = s.app;
        NVQtActionManager* actions = NVQtActionManager::Get();
        NVQtAction* recent = actions->GetAction(CNotavia4App::kCmdFileOpenRecentEnf);
        ASSERT_NE(recent, nullptr);
        // The precondition of the disabled check below: a fresh store knows no last score.
        ASSERT_TRUE(app.GetHiddenPropertyValue_string(CNotavia4App::kSettingLastEnfFile).IsEmpty());
        actions->UpdateCommandUI();
        EXPECT_FALSE(recent->isEnabled());

        QTemporaryDir dir;
        const QString path = dir.filePath("Etude.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(1, 4));
        app.SetHiddenPropertyValue_string(CNotavia4App::kSettingLastEnfFile, CString(path));
        // No answer is queued because the path comes from the setting and no dialog is involved.
        // Run refreshes the states first, which enables the command now that a path is known.
        s.Run(CNotavia4App::kCmdFileOpenRecentEnf);
        ASSERT_EQ(app.GetOpenDocumentCount(), 1);
        EXPECT_EQ(QString::fromUtf8(s.OnlyDocument()->GetPathName().GetString()), path);
    });
}

TEST(Notavia4AppFileCommandsDeathTest, AboutShowsTheAboutBoxUntilItIsClosed) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedFileApp s;
        ASSERT_TRUE(s.started);
        nvtest::ModalAnswerer answerer;
        QString shown;
        // The title has to be read before close(), which ends the box's modal run and lets the
        // triggered command return.
        answerer.Handle([&](QWidget* box) {
            shown = box->windowTitle();
            box->close();
        });
        s.Run(CNotavia4App::kCmdAppAbout);
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_EQ(shown, "About Notavia Reader");
    });
}

// Save, Save As and Close of the menu act on the active score window's document.
TEST(Notavia4AppFileCommandsDeathTest, SaveSaveAsAndCloseActOnTheActiveScore) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedFileApp s;
        ASSERT_TRUE(s.started);
        CNotavia4App& app = s.app;
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        const QByteArray original = nvtest::MusicScoreFile(1, 4);
        nvtest::WriteAll(path, original);
        // Opened directly by path, since the open dialog is not the subject here. The cast gives
        // null both for a failed open and for a document of another class.
        auto* doc = dynamic_cast<CNotavia4Doc*>(app.OpenDocumentFile(path.toUtf8().constData()));
        ASSERT_NE(doc, nullptr);

        // A user's edit: the first measure hidden.
        CScoreOperator* op = doc->GetScoreOperator();
        CMeasure* first = doc->GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        // The edit is bracketed by BeginOperation and FinishOperation on the document's own
        // operator; afterwards the document must report itself modified, or the check after Save
        // would prove nothing.
        op->BeginOperation(IDS_PASTE);
        first->Show(op, false);
        op->FinishOperation();
        ASSERT_TRUE(doc->IsModified());

        // The document already has a path, so Save writes there without a dialog and no answer is
        // queued.
        s.Run(CDocument::kIdFileSave);
        EXPECT_FALSE(doc->IsModified());
        const QByteArray saved = nvtest::ReadAll(path);
        EXPECT_NE(saved, original);
        // The first comparison shows that the edit reached the disk, this one that the file holds
        // exactly what the score in memory serialises to.
        EXPECT_EQ(saved, nvtest::SavedScoreBytes(*doc->GetScore()));

        const QString copy = dir.filePath("Copy.enf");
        nvtest::ModalAnswerer answerer;
        nvtest::FileDialogSeen seen;
        answerer.Handle(nvtest::AcceptFileDialog(copy, &seen));
        s.Run(CDocument::kIdFileSaveAs);
        EXPECT_TRUE(seen.isSaveDialog);
        // Nothing was edited since Save, so the copy must match the saved file byte for byte. The
        // document then carries the copy's path.
        EXPECT_EQ(nvtest::ReadAll(copy), saved);
        EXPECT_EQ(QString::fromUtf8(doc->GetPathName().GetString()), copy);

        // The document is unmodified after Save As, so closing it needs no answer to a save
        // question.
        s.Run(CDocument::kIdFileClose);
        EXPECT_EQ(app.GetOpenDocumentCount(), 0);
        EXPECT_TRUE(answerer.AllAnswered());
    });
}

} // namespace notavia4_app_file_commands_test
