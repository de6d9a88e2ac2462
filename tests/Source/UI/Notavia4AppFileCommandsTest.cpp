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
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest-spi.h>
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

// Runs the checks of body in this (child) process and ends it: exit code 0 when every check passed.
template <typename Body> void RunFileCommandsChild(Body body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        if (!result.failed())
            continue;
        ++failures;
        std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                     result.message());
    }
    std::exit(failures == 0 ? 0 : 1);
}

#define EXPECT_FILE_COMMANDS_CHILD_PASSES(...)                                                                         \
    EXPECT_EXIT(RunFileCommandsChild(__VA_ARGS__), ::testing::ExitedWithCode(0), "")

int g_argc = 1;
char g_arg0[] = "nv_ui_tests";
char* g_argv[] = {g_arg0, nullptr};

const QString kMidiFilter = QStringLiteral("MIDI Files (*.rmi *.mid)");
const QString kAllFilesFilter = QStringLiteral("All Files (*.*, *)");

// The application after start-up with its score template, the store and data folder in temporary folders and
// the language chosen, so that start-up asks nothing; scores load on the calling thread.
struct CStartedFileApp {
    CStartedFileApp() {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        QCoreApplication::setOrganizationName("Velmora");
        QCoreApplication::setApplicationName("Notavia Reader");
        CMacPreferences store("Velmora", "Notavia Reader", CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
        store.SetString("Language", "Language", "English");
        app = std::make_unique<CNotavia4App>(g_argc, g_argv);
        app->CWinApp::InitApplication();
        started = app->InitInstance();
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
    }
    // Triggers the command as a menu choice would, then refreshes the command states.
    void Run(unsigned id) {
        NVQtActionManager* actions = NVQtActionManager::Get();
        NVQtAction* action = actions->GetAction(id);
        ASSERT_NE(action, nullptr) << id;
        actions->UpdateCommandUI();
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        actions->UpdateCommandUI();
    }
    CNotavia4Doc* OnlyDocument() const {
        CDocTemplate* score = app->GetTemplate(1);
        POSITION pos = score ? score->GetFirstDocPosition() : nullptr;
        return pos ? dynamic_cast<CNotavia4Doc*>(score->GetNextDoc(pos)) : nullptr;
    }

    nvtest::CSettingsSandbox settings;
    QTemporaryDir data;
    std::unique_ptr<CNotavia4App> app;
    bool started = false;
};

QByteArray ToBytes(const nvtest::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The file of a score of one row of four bars.
QByteArray ScoreFile() {
    nvtest::CAtomTestDocument doc;
    nvtest::BuildMusicScore(doc.m_score, 1, 4);
    return ToBytes(nvtest::SaveScoreBytes(doc.m_score));
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

CEMFFrame* FrameOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    return view ? dynamic_cast<CEMFFrame*>(view->GetParentFrame()) : nullptr;
}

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
    EXPECT_FILE_COMMANDS_CHILD_PASSES([] {
        CStartedFileApp s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        ASSERT_TRUE(WriteAll(path, ScoreFile()));
        CNotavia4App& app = *s.app;
        app.SetHiddenPropertyValue_string(CNotavia4App::kSettingLastScoreFolder, CString(dir.path()));
        app.SetHiddenPropertyValue_int(CNotavia4App::kSettingOpenFilterIndex, 2);
        EXPECT_EQ(NVQtActionManager::Get()->GetAction(CNotavia4App::kCmdFileOpen)->shortcut(),
                  QKeySequence(QStringLiteral("Ctrl+O")));

        nvtest::ModalAnswerer answerer;
        nvtest::FileDialogSeen seen;
        answerer.Handle(nvtest::AcceptFileDialog(path, &seen));
        s.Run(CNotavia4App::kCmdFileOpen);
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_FALSE(seen.isSaveDialog);
        EXPECT_EQ(seen.nameFilters, QStringList({kMidiFilter, kAllFilesFilter}));
        EXPECT_EQ(seen.selectedNameFilter, kMidiFilter);
        EXPECT_EQ(seen.directory, QDir(dir.path()).absolutePath());

        ASSERT_EQ(app.GetOpenDocumentCount(), 1);
        CNotavia4Doc* doc = s.OnlyDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(QString::fromUtf8(doc->GetPathName().GetString()), path);
        CEMFFrame* frame = FrameOf(doc);
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(dynamic_cast<CNotavia4View*>(frame->GetActiveView()), nullptr);
    });
}

// Each typed open stores its filter index (kept for the next plain open) and shows the dialog on its filter; the
// request bit it sets never outlives the dialog, the conversion request does.
TEST(Notavia4AppFileCommandsDeathTest, TypedOpensRememberTheirFilterAndCancellingOpensNothing) {
    EXPECT_FILE_COMMANDS_CHILD_PASSES([] {
        CStartedFileApp s;
        ASSERT_TRUE(s.started);
        CNotavia4App& app = *s.app;
        const struct {
            unsigned command;
            int index;
            QString firstFilter; // kinds naming no filter start on the dialog's first
            unsigned flags;
        } cases[] = {
            {CNotavia4App::kCmdFileOpenEnf, 6, kAllFilesFilter, 0},
            {CNotavia4App::kCmdFileOpenImage, 3, kMidiFilter, 0},
            {CNotavia4App::kCmdFileOpenMidiConvert, 2, kMidiFilter, CNotavia4App::kFlagConvertMidi},
            {CNotavia4App::kCmdFileOpen, 2, kMidiFilter, 0},
        };
        for (const auto& c : cases) {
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
    EXPECT_FILE_COMMANDS_CHILD_PASSES([] {
        CStartedFileApp s;
        ASSERT_TRUE(s.started);
        CNotavia4App& app = *s.app;
        NVQtActionManager* actions = NVQtActionManager::Get();
        NVQtAction* recent = actions->GetAction(CNotavia4App::kCmdFileOpenRecentEnf);
        ASSERT_NE(recent, nullptr);
        ASSERT_TRUE(app.GetHiddenPropertyValue_string(CNotavia4App::kSettingLastEnfFile).IsEmpty());
        actions->UpdateCommandUI();
        EXPECT_FALSE(recent->isEnabled());

        QTemporaryDir dir;
        const QString path = dir.filePath("Etude.enf");
        ASSERT_TRUE(WriteAll(path, ScoreFile()));
        app.SetHiddenPropertyValue_string(CNotavia4App::kSettingLastEnfFile, CString(path));
        s.Run(CNotavia4App::kCmdFileOpenRecentEnf);
        ASSERT_EQ(app.GetOpenDocumentCount(), 1);
        EXPECT_EQ(QString::fromUtf8(s.OnlyDocument()->GetPathName().GetString()), path);
    });
}

TEST(Notavia4AppFileCommandsDeathTest, AboutShowsTheAboutBoxUntilItIsClosed) {
    EXPECT_FILE_COMMANDS_CHILD_PASSES([] {
        CStartedFileApp s;
        ASSERT_TRUE(s.started);
        nvtest::ModalAnswerer answerer;
        QString shown;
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
    EXPECT_FILE_COMMANDS_CHILD_PASSES([] {
        CStartedFileApp s;
        ASSERT_TRUE(s.started);
        CNotavia4App& app = *s.app;
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        const QByteArray original = ScoreFile();
        ASSERT_TRUE(WriteAll(path, original));
        auto* doc = dynamic_cast<CNotavia4Doc*>(app.OpenDocumentFile(path.toUtf8().constData()));
        ASSERT_NE(doc, nullptr);

        // A user's edit: the first measure hidden.
        CScoreOperator* op = doc->GetScoreOperator();
        CMeasure* first = doc->GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        op->BeginOperation(IDS_PASTE);
        first->Show(op, false);
        op->FinishOperation();
        ASSERT_TRUE(doc->IsModified());

        s.Run(CDocument::kIdFileSave);
        EXPECT_FALSE(doc->IsModified());
        const QByteArray saved = ReadAll(path);
        EXPECT_NE(saved, original);
        EXPECT_EQ(saved, ToBytes(nvtest::SaveScoreBytes(*doc->GetScore())));

        const QString copy = dir.filePath("Copy.enf");
        nvtest::ModalAnswerer answerer;
        nvtest::FileDialogSeen seen;
        answerer.Handle(nvtest::AcceptFileDialog(copy, &seen));
        s.Run(CDocument::kIdFileSaveAs);
        EXPECT_TRUE(seen.isSaveDialog);
        EXPECT_EQ(ReadAll(copy), saved);
        EXPECT_EQ(QString::fromUtf8(doc->GetPathName().GetString()), copy);

        s.Run(CDocument::kIdFileClose);
        EXPECT_EQ(app.GetOpenDocumentCount(), 0);
        EXPECT_TRUE(answerer.AllAnswered());
    });
}

} // namespace notavia4_app_file_commands_test

#undef EXPECT_FILE_COMMANDS_CHILD_PASSES
