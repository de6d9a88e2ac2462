// The application object is the process's one Qt application, so each test makes its own in a child process
// (a death-test child that is expected to exit with 0): the child runs the checks, prints any failure and
// exits with 1 when one failed.
#include "Source/UI/Notavia4App.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CCommandLineInfo.h"
#include "Source/Mac/MacMFC/CRecentFileList.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Document/CDocManager.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Document/CMultiDocTemplate.h"
#include "Source/Mac/MacMFC/MacMain.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/UI/Dialogs/LanguageSettingsDlg.h"
#include "Source/UI/DocumentSettings.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/Themes/DarkTheme.h"
#include "Source/UI/Themes/LightTheme.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "base/command_line.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/DocumentFakes.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/LocaleGuard.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SettingsSandbox.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileOpenEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace nv {
namespace {

// Exercises the application object from construction to shut-down: event loop, command routing,
// document opening, settings, message boxes, worker threads, themes and the main window. CTestApp
// records the paths it is asked to open and CRecordingTemplate those that reach a template, so a
// test can tell a queued request from an opened file. Posted work waits until a test pumps events,
// which separates posted from immediate effects. Answers to boxes are queued on a ModalAnswerer in
// the order the boxes will appear. The settings store outlives the application objects, so a
// second application in the same test stands for a restart.
constexpr unsigned kTestCommand = 0x8123;

using nvtest::CAppEnvironment;

// The application under test with its start-up kept, but without document templates of its own, so
// that a template added by a test is the first one and receives the files nobody claims.
class CTestApp : public CNotavia4App {
public:
    // The base class takes argc by reference, and Qt needs argc and argv to stay valid as long as
    // the application lives, so they come from the test support instead of from local variables.
    CTestApp() : CTestApp(nvtest::TestArgc(), nvtest::TestArgv()) {}
    CTestApp(int& argc, char** argv) : CNotavia4App(argc, argv) {}

    void OnTestCommand() { ++commandRuns; }
    // These tests of start-up bring templates of their own.
    void RegisterDocumentTemplates() override {}
    // Records the path before the base class decides what to do with it. A path therefore appears
    // in asked even when it is merely queued for want of a main window or treated as a pseudo
    // path.
    CDocument* OpenDocumentFile(const char* lpszFileName) override {
        asked.emplace_back(lpszFileName);
        return CNotavia4App::OpenDocumentFile(lpszFileName);
    }

    int commandRuns = 0;
    std::vector<std::string> asked;

    DECLARE_MESSAGE_MAP()
};

// Connects kTestCommand to the counter and names CNotavia4App as the next map. OnCmdMsg and
// ProcessCommand find the handler through this map, not through a virtual method.
BEGIN_MESSAGE_MAP(CTestApp, CNotavia4App)
ON_COMMAND(kTestCommand, &CTestApp::OnTestCommand)
END_MESSAGE_MAP()

// A template that records the files it is asked to open and claims those with its extension.
class CRecordingTemplate : public CDocTemplate {
public:
    // Resource id 0 and null classes are enough, because the overridden methods create no
    // document, frame or view. The extension includes its dot and is compared as the end of the
    // path.
    explicit CRecordingTemplate(const char* extension)
        : CDocTemplate(0, nullptr, nullptr, nullptr), m_extension(extension) {}
    // The template holds no documents, so a walk over them ends here and GetNextDoc has nothing to
    // return.
    POSITION GetFirstDocPosition() const override { return nullptr; }
    CDocument* GetNextDoc(POSITION&) const override { return nullptr; }
    // The length test comes first because the subtraction would wrap for a path shorter than the
    // extension. "/songs/two.mid" has 14 characters, so its last 4 from offset 10 are compared
    // with ".mid" and match. Letter case counts. A path that does not match is still accepted as
    // foreign, which is why a .txt file can end up with the first template.
    Confidence MatchDocType(const char* path, CDocument*& match) override {
        match = nullptr;
        const std::string text(path);
        return text.size() >= m_extension.size() &&
                       text.compare(text.size() - m_extension.size(), m_extension.size(), m_extension) == 0
                   ? yesAttemptNative
                   : yesAttemptForeign;
    }
    // Records the path and reports failure by returning null. The recent-file test depends on
    // this, since a failed open is what removes an entry there.
    CDocument* OpenDocumentFile(const char* path, bool) override {
        opened.emplace_back(path);
        return nullptr;
    }
    void SetDefaultTitle(CDocument*) override {}

    std::vector<std::string> opened;

private:
    std::string m_extension;
};

// A shown top-level widget standing in for the main frame.
struct CMainWindowStandIn {
    // The widget is shown at once because the exit and hide tests observe its visibility.
    CMainWindowStandIn() : window(&widget) { widget.show(); }
    // Declared before window, which is built from its address; members are destroyed in reverse
    // order, so the wrapper also goes before the widget.
    QWidget widget;
    CWnd window;
};

// While the application lives, the global accessors and Qt's own instance pointer lead to this one
// object; before and after its life they are null.
TEST(Notavia4AppDeathTest, ConstructionMakesTheApplicationKnownAndNumbersFollowNoLocale) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::GermanLocale german;
        // The Qt application takes every locale category from the environment.
        if (german.Active())
            qputenv("LC_ALL", "de_DE.UTF-8");
        CAppEnvironment environment;
        EXPECT_EQ(AfxGetApp(), nullptr);
        {
            CTestApp app;
            // Qt's start-up adopts the environment's locale, so the numeric category has to be
            // back at "C" afterwards. With German numbers "%.2f" would print 1.5 as "1,50", and
            // text written that way would not read back as a number elsewhere.
            EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
            if (german.Active()) {
                // Makes sure German really took effect in another category; otherwise the "1.50"
                // check would pass on a locale that was plain C throughout.
                EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "de_DE.UTF-8") << "the locale was not German at all";
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", 1.5);
                EXPECT_STREQ(text, "1.50");
            }
            EXPECT_EQ(AfxGetApp(), &app);
            EXPECT_EQ(AfxGetThread(), static_cast<CWinThread*>(&app));
            EXPECT_EQ(CNotavia4App::GetInstance(), &app);
            EXPECT_EQ(QCoreApplication::instance(), static_cast<QCoreApplication*>(&app));
            EXPECT_STREQ(app.m_pszAppName, "Notavia Reader");
            EXPECT_STREQ(app.m_pszRegistryKey, "Velmora");
            EXPECT_STREQ(app.m_pszProfileName, "Notavia Reader");
            EXPECT_EQ(app.m_nSafetyPoolSize, 512u);
            EXPECT_EQ(app.m_pMainWnd, nullptr);
            EXPECT_EQ(app.GetFirstDocTemplatePosition(), nullptr);

            app.SetRegistryKey("Other");
            // Only the key changes; the profile name set at construction stays.
            EXPECT_STREQ(app.m_pszRegistryKey, "Other");
            EXPECT_STREQ(app.m_pszProfileName, "Notavia Reader");
        }
        // The destructor withdraws the global pointer, which lets the restart tests build a second
        // application in the same process.
        EXPECT_EQ(AfxGetApp(), nullptr);
        EXPECT_EQ(CNotavia4App::GetInstance(), nullptr);
    });
}

TEST(Notavia4AppDeathTest, RunWithoutAMainWindowReturnsAtOnce) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        bool taskRan = false;
        NVQtPostTask([&] { taskRan = true; });
        // The qualified calls run the framework's own versions and bypass the overrides of the
        // application class, so no main window is created.
        EXPECT_TRUE(app.CWinApp::InitApplication());
        EXPECT_EQ(app.CWinApp::Run(), 0);
        EXPECT_FALSE(taskRan) << "no event loop may run without a main window";
    });
}

TEST(Notavia4AppDeathTest, RunIsTheEventLoopOnceAMainWindowExists) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        // Made after the application, because a QWidget can exist only while there is a
        // QApplication, and therefore destroyed before it.
        CMainWindowStandIn main;
        app.m_pMainWnd = &main.window;
        std::vector<int> order;
        NVQtPostTask([&] { order.push_back(1); });
        // Posted tasks run in the order of posting. The second one ends the loop; without it Run
        // would not return.
        NVQtPostTask([&] {
            order.push_back(2);
            QCoreApplication::exit(0);
        });
        // Run answers 1 although the loop was left with exit code 0, so its result is not the code
        // passed to exit(). Without a main window it answers 0, as the test above shows.
        EXPECT_EQ(app.CWinApp::Run(), 1);
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
    });
}

TEST(Notavia4AppDeathTest, APostedCommandRunsFromTheEventLoopThroughTheCommandRouting) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        bool handled = false;
        NVQtPostTask([&] { handled = app.OnCmdMsg(kTestCommand, CN_COMMAND, nullptr, nullptr); });
        EXPECT_EQ(app.commandRuns, 0);
        // Delivers what is queued at this moment without starting a loop. The count of 0 just
        // before shows that posting alone did not run the command.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(app.commandRuns, 1);
        EXPECT_TRUE(handled);

        // The same command handed over as a message record, as the message dispatch does for the application.
        tagMSG msg{nullptr, WM_COMMAND, kTestCommand, 0, 0, {0, 0}};
        // The task refers to msg by reference, so the record has to live until the events are sent
        // on the next line. The count then goes from 1 to 2.
        NVQtPostTask([&] { app.ProcessCommand(&msg); });
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(app.commandRuns, 2);

        // Once the task filter is gone (shut-down), nothing posted runs any more.
        app.ExitInstance();
        NVQtPostTask([&] { app.OnCmdMsg(kTestCommand, CN_COMMAND, nullptr, nullptr); });
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(app.commandRuns, 2);
    });
}

TEST(Notavia4AppDeathTest, ExitClosesTheMainWindowOnlyFromTheEventLoop) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        CMainWindowStandIn main;
        app.m_pMainWnd = &main.window;
        ASSERT_TRUE(main.widget.isVisible());
        // The close is posted, so the window survives the handler that asked for it and disappears
        // when the queue is delivered.
        app.OnAppExit();
        EXPECT_TRUE(main.widget.isVisible()) << "the exit command must not act directly";
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(main.widget.isVisible());

        // Without a main window the posted task finds nothing to close.
        app.m_pMainWnd = nullptr;
        app.OnAppExit();
        // The check here is simply that the task runs with a null main window without a crash.
        QCoreApplication::sendPostedEvents();

        // Hiding the application hides the main window.
        app.m_pMainWnd = &main.window;
        main.widget.show();
        app.HideApplication();
        EXPECT_FALSE(main.widget.isVisible());
    });
}

TEST(Notavia4AppDeathTest, FileOpenRequestsArePostedAndQueuedUntilTheMainWindowExists) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        // InitApplication has to come before the templates are made: from then on a new template
        // belongs to the document manager, which deletes it, so the plain new below needs no
        // matching delete.
        app.CWinApp::InitApplication();
        // The framework's share of start-up (its handlers), without the main window.
        app.CWinApp::InitInstance();
        auto* score = new CRecordingTemplate(".enf");
        auto* midi = new CRecordingTemplate(".mid");
        app.AddDocTemplate(score);
        app.AddDocTemplate(midi);

        // The request is consumed and opening waits for the event loop.
        QFileOpenEvent first(QStringLiteral("/scores/first.enf"));
        // sendEvent calls the handler directly and returns its result, so a file opened inside the
        // request would already show in asked on return.
        EXPECT_TRUE(QCoreApplication::sendEvent(&app, &first));
        EXPECT_TRUE(first.isAccepted());
        EXPECT_TRUE(app.asked.empty()) << "the file was opened inside the platform's request";
        QCoreApplication::sendPostedEvents();
        // The path has now gone through OpenDocumentFile, but the base class found no main window
        // and kept it, so asked has an entry while the template has none.
        EXPECT_EQ(app.asked, (std::vector<std::string>{"/scores/first.enf"}));
        // No main window yet: nothing is opened, the path waits.
        EXPECT_TRUE(score->opened.empty());

        QFileOpenEvent second(QStringLiteral("/songs/second.mid"));
        QCoreApplication::sendEvent(&app, &second);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(midi->opened.empty());

        CMainWindowStandIn main;
        app.m_pMainWnd = &main.window;
        // Setting m_pMainWnd does not release the waiting paths by itself; this call posts them,
        // and they open when the events are sent.
        app.ProcessDeferredDocumentFileOpens();
        EXPECT_TRUE(score->opened.empty()) << "deferred opens run from the event loop";
        QCoreApplication::sendPostedEvents();
        // The waiting paths are shared out by their endings: the score goes to the ".enf" template
        // and the song to the ".mid" one.
        EXPECT_EQ(score->opened, (std::vector<std::string>{"/scores/first.enf"}));
        EXPECT_EQ(midi->opened, (std::vector<std::string>{"/songs/second.mid"}));

        // With the main window in place a file opens at once, with the template that claims it, else with the
        // first template.
        EXPECT_EQ(app.OpenDocumentFile("/x/third.txt"), nullptr);
        // Both templates accept "/x/third.txt" merely as foreign, so the one added first gets it.
        // The null result above comes from the recording template, which opens nothing.
        EXPECT_EQ(score->opened.back(), "/x/third.txt");
        EXPECT_EQ(app.MatchDocTemplate("/y/a.mid"), midi);
    });
}

TEST(Notavia4AppDeathTest, TemplatesMadeBeforeTheApplicationStartedJoinItsDocumentManager) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        // The flag is 1 until InitApplication runs. It decides where a new template registers
        // itself and who owns it, so these objects must be made before that call.
        ASSERT_EQ(CDocManager::bStaticInit, 1);
        // Made while the framework is still initialising: they wait in the static list and stay their
        // maker's.
        CRecordingTemplate early(".enf");
        CRecordingTemplate second(".mid");
        // These two are local variables, so the document manager must not delete them; a zero flag
        // says so. They are declared outside the inner block and outlive the application that
        // lists them.
        EXPECT_EQ(early.m_bAutoDelete, 0);
        {
            CTestApp app;
            EXPECT_EQ(app.GetFirstDocTemplatePosition(), nullptr);
            // This call takes the waiting templates over and clears the static manager and list.
            // Before it, the application's own document manager is still empty.
            EXPECT_TRUE(app.CWinApp::InitApplication());
            EXPECT_EQ(CDocManager::bStaticInit, 0);
            EXPECT_EQ(CDocManager::pStaticDocManager, nullptr);
            EXPECT_EQ(CDocManager::pStaticList, nullptr);
            POSITION pos = app.GetFirstDocTemplatePosition();
            ASSERT_NE(pos, nullptr);
            // The order of creation is kept. GetNextDocTemplate moves pos on with each call and
            // leaves it null after the last template.
            EXPECT_EQ(app.GetNextDocTemplate(pos), &early);
            EXPECT_EQ(app.GetNextDocTemplate(pos), &second);
            EXPECT_EQ(pos, nullptr);
            // Templates made from now on belong to the document manager, which deletes them.
            auto* late = new CRecordingTemplate(".rmi");
            EXPECT_NE(late->m_bAutoDelete, 0);
            // Made with new and handed over here; the non-zero flag means that the manager deletes
            // it, so the test must not.
            app.AddDocTemplate(late);
            EXPECT_EQ(app.MatchDocTemplate("/a/b.rmi"), late);
        }
    });
}

TEST(Notavia4AppDeathTest, FilesOnTheCommandLineTakeTheFileOpenRoad) {
    NV_EXPECT_CHILD_PASSES([] {
        // The first entry is the program's name and "--v=0" is a switch, so two of the four
        // arguments remain as files.
        const char* const args[] = {"notavia", "--v=0", "/scores/one.enf", "/songs/two.mid"};
        base::CommandLine::Init(4, args);
        CAppEnvironment environment;
        CTestApp app;
        // Called before the templates are made so that the document manager owns them. The
        // start-up below then finds them in place.
        app.CWinApp::InitApplication();
        auto* score = new CRecordingTemplate(".enf");
        auto* midi = new CRecordingTemplate(".mid");
        app.AddDocTemplate(score);
        app.AddDocTemplate(midi);

        // Start-up posts the paths; they open from the event loop, with the main window in place.
        EXPECT_TRUE(nvtest::StartApplication(app));
        // The start has finished, yet no path has been handed over; that happens when the posted
        // events are sent.
        EXPECT_TRUE(app.asked.empty());
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(app.asked, (std::vector<std::string>{"/scores/one.enf", "/songs/two.mid"}));
        EXPECT_EQ(score->opened, (std::vector<std::string>{"/scores/one.enf"}));
        EXPECT_EQ(midi->opened, (std::vector<std::string>{"/songs/two.mid"}));
    });
}

TEST(Notavia4AppDeathTest, TheRecentFileListAndProfileValuesSurviveARestart) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        QTemporaryDir files;
        const std::string folder = files.path().toStdString();
        std::vector<std::string> paths;
        for (int i = 1; i <= 5; ++i)
            paths.push_back(folder + "/score" + std::to_string(i) + ".enf");

        {
            CTestApp app;
            nvtest::StartApplication(app);
            // The list has four places. After adding 1 to 5 it holds 5, 4, 3, 2 and has lost 1.
            // Adding 3 again with the ending ".ENF" matches the old entry despite the letter case
            // and gives 3, 5, 4, 2, with the new spelling kept.
            for (const std::string& path : paths)
                app.AddToRecentFileList(path.c_str());
            // The third entry again, in other letter case: it moves to the front.
            std::string again = paths[2];
            again.replace(again.size() - 4, 4, ".ENF");
            app.AddToRecentFileList(again.c_str());

            EXPECT_TRUE(app.WriteProfileInt("Settings", "Counter", 42));
            // 1 shifted by 40 does not fit in 32 bits, so a value cut to an int anywhere on the
            // way would come back changed.
            EXPECT_TRUE(app.WriteProfileInt64("Settings", "Big", 1LL << 40));
            EXPECT_TRUE(app.WriteProfileString("Language", "Language", "Deutsch"));
            // The zero in the middle checks that the block is stored by its length and does not
            // end at the first zero byte, as a C string would.
            unsigned char bytes[] = {1, 0, 255};
            EXPECT_TRUE(app.WriteProfileBinary("Midi Devs", "Blob", bytes, 3));
            app.m_nNumPreviewPages = 2;
            // The recent files and the preview page count are expected after the restart, so
            // leaving the instance has to write them; the profile values above are written by
            // their own calls.
            EXPECT_EQ(app.ExitInstance(), 0);
        }

        CTestApp app;
        nvtest::StartApplication(app);
        ASSERT_NE(app.m_pRecentFileList, nullptr);
        CRecentFileList& list = *app.m_pRecentFileList;
        std::string moved = paths[2];
        moved.replace(moved.size() - 4, 4, ".ENF");
        EXPECT_EQ(std::string(list[0]), moved);
        EXPECT_EQ(std::string(list[1]), paths[4]);
        EXPECT_EQ(std::string(list[2]), paths[3]);
        EXPECT_EQ(std::string(list[3]), paths[1]);
        EXPECT_EQ(app.m_nNumPreviewPages, 2u);

        // The defaults passed in these reads differ from the stored values, so a result equal to
        // the stored one must have come from the store.
        EXPECT_EQ(app.GetProfileInt("Settings", "Counter", -1), 42);
        EXPECT_EQ(app.GetProfileInt64("Settings", "Big", -1), 1LL << 40);
        EXPECT_EQ(std::string(app.GetProfileString("Language", "Language", "English")), "Deutsch");
        EXPECT_EQ(std::string(app.GetProfileString("Language", "Missing", "English")), "English");
        unsigned char* data = nullptr;
        unsigned size = 0;
        // On success the block is allocated for the caller, who frees it with delete[].
        ASSERT_TRUE(app.GetProfileBinary("Midi Devs", "Blob", &data, &size));
        ASSERT_EQ(size, 3u);
        EXPECT_EQ(data[0], 1);
        EXPECT_EQ(data[2], 255);
        delete[] data;

        // The store keeps the list under the section and entry names other programs of the family read.
        CMacPreferences store = CAppEnvironment::Store();
        EXPECT_EQ(std::string(store.GetString("Recent File List", "File1", "")), moved);
        EXPECT_EQ(std::string(store.GetString("Recent File List", "File4", "")), paths[1]);
        // The list has four places, so no fifth entry is written and the reader's default comes
        // back.
        EXPECT_EQ(std::string(store.GetString("Recent File List", "File5", "none")), "none");

        // A null entry and value remove the whole section.
        EXPECT_TRUE(app.WriteProfileString("Recent File List", nullptr, nullptr));
        EXPECT_EQ(std::string(app.GetProfileString("Recent File List", "File1", "gone")), "gone");
        // A null value removes one entry.
        app.WriteProfileString("Language", "Language", nullptr);
        EXPECT_EQ(std::string(app.GetProfileString("Language", "Language", "English")), "English");
    });
}

TEST(Notavia4AppDeathTest, ARecentFileThatNoLongerOpensLeavesTheListWithoutAGap) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        nvtest::StartApplication(app);
        auto* score = new CRecordingTemplate(".enf"); // opens nothing: every open fails
        app.AddDocTemplate(score);
        for (const char* path : {"/a/1.enf", "/a/2.enf", "/a/3.enf", "/a/4.enf"})
            app.AddToRecentFileList(path);
        // Slots: 4, 3, 2, 1. The second slot (id + 1) fails to open.
        EXPECT_TRUE(app.OnOpenRecentFile(ID_FILE_MRU_FILE1 + 1));
        EXPECT_EQ(score->opened, (std::vector<std::string>{"/a/3.enf"}));
        // The list began as 4, 3, 2, 1. The failed open of 3 at index 1 removes that entry and the
        // later ones move up, giving 4, 2, 1 and an empty last place.
        CRecentFileList& list = *app.m_pRecentFileList;
        EXPECT_EQ(std::string(list[0]), "/a/4.enf");
        EXPECT_EQ(std::string(list[1]), "/a/2.enf");
        EXPECT_EQ(std::string(list[2]), "/a/1.enf");
        EXPECT_TRUE(list[3].IsEmpty());

        app.SaveStdProfileSettings();
        EXPECT_EQ(std::string(app.GetProfileString("Recent File List", "File3", "")), "/a/1.enf");
        // The empty place is not written as an empty string: the entry is missing altogether, so
        // the default "none" is returned.
        EXPECT_EQ(std::string(app.GetProfileString("Recent File List", "File4", "none")), "none");
        // No preview page count was ever set: none is written.
        EXPECT_EQ(app.GetProfileInt("Settings", "PreviewPages", -1), -1);

        // An id past the list does nothing and still counts as handled.
        EXPECT_TRUE(app.OnOpenRecentFile(ID_FILE_MRU_LAST));
        // Still the one open from before, so the id without an entry reached no template.
        EXPECT_EQ(score->opened.size(), 1u);
    });
}

TEST(Notavia4AppDeathTest, MainThreadCallsRunOnTheUserInterfaceThreadWithoutDeadlock) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;

        // On the user-interface thread the work runs at once, recorded main thread or not.
        bool ranAtOnce = false;
        app.ExecInMainThread([&] { ranAtOnce = true; });
        EXPECT_TRUE(ranAtOnce);
        // An empty function throws from the call itself, which shows that on this thread the work
        // is called directly and not posted for later.
        EXPECT_THROW(app.ExecInMainThread(std::function<void()>()), std::bad_function_call);
        // Records the current thread as the main thread. The same call must behave alike before
        // and after it.
        InitThreading();
        ranAtOnce = false;
        app.ExecInMainThread([&] { ranAtOnce = true; });
        EXPECT_TRUE(ranAtOnce);

        // Two workers at once: each function runs on the user-interface thread, one after the other, and each
        // caller returns after its own function has run.
        std::atomic<int> early{0};
        std::atomic<int> finished{0};
        std::vector<QThread*> ranOn;
        // Runs in both workers. The flag mine lives on the worker's stack and is written from the
        // user-interface thread, which is sound only because ExecInMainThread does not return
        // before the function has run.
        auto work = [&] {
            for (int i = 0; i < 20; ++i) {
                bool mine = false;
                app.ExecInMainThread([&] {
                    // The vector needs no lock, since the functions run one after the other on the
                    // user-interface thread and the test reads it after both workers have been
                    // joined.
                    ranOn.push_back(QThread::currentThread());
                    mine = true;
                });
                if (!mine)
                    ++early; // returned before its function had run
            }
            ++finished;
        };
        std::thread a(work);
        std::thread b(work);
        // The user-interface thread has to keep handling events here. If it went straight to
        // join(), the workers would wait for it while it waited for them.
        while (finished < 2)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        a.join();
        b.join();
        EXPECT_EQ(early, 0);
        // Two workers with 20 calls each.
        ASSERT_EQ(ranOn.size(), 40u);
        for (QThread* thread : ranOn)
            EXPECT_EQ(thread, app.thread());

        // A task that the event loop drops unrun (the filter is gone after shut-down) does not leave its caller
        // waiting for ever.
        app.ExitInstance();
        std::atomic<bool> returned{false};
        bool ran = false;
        std::thread late([&] {
            // The posted task is dropped, yet the call must still return. The caller therefore
            // cannot conclude from the return that its function ran, as the final check on ran
            // shows.
            app.ExecInMainThread([&] { ran = true; });
            returned = true;
        });
        while (!returned)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        late.join();
        EXPECT_FALSE(ran);
    });
}

TEST(Notavia4AppDeathTest, MessageBoxesInTheMainThreadAreAnsweredThere) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        InitThreading();
        nvtest::ModalAnswerer answerer;
        // The answers are used in order: Cancel for the worker's box, then Ok for the one shown
        // directly.
        answerer.Answer(QMessageBox::Cancel).Answer(QMessageBox::Ok);

        std::atomic<int> result{-1};
        // The starting value -1 marks a result that is still missing. The loop below pumps events
        // until the worker stores the button's id, because the box is shown and answered on this
        // thread.
        std::thread worker([&] { result = app.MessageBoxInMainThread("Soundfont <b>missing</b>", "Playback"); });
        while (result == -1)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worker.join();
        EXPECT_EQ(result, IDCANCEL);

        // Called on the user-interface thread itself the box is shown there instead of waiting for ever.
        EXPECT_EQ(app.MessageBoxInMainThread("Again", "Playback"), IDOK);

        ASSERT_EQ(answerer.Seen().size(), 2u);
        EXPECT_EQ(answerer.Seen()[0].text, QStringLiteral("Soundfont <b>missing</b>"));
        EXPECT_EQ(answerer.Seen()[0].caption, QStringLiteral("Playback"));
        // With plain text format the <b> marks appear as typed and are not taken as formatting.
        EXPECT_EQ(answerer.Seen()[0].textFormat, Qt::PlainText);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

TEST(Notavia4AppDeathTest, MessageBoxesCarryTheApplicationNameAndAWarningForPlainQuestions) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Yes).Answer(QMessageBox::No).Answer(QMessageBox::Abort);
        EXPECT_EQ(app.DoMessageBox("Save?", MB_YESNO, 0), IDYES);
        EXPECT_EQ(AfxMessageBox("Really?", MB_YESNO | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(AfxMessageBox("Device", MB_ABORTRETRYIGNORE), IDABORT);
        ASSERT_EQ(answerer.Seen().size(), 3u);
        EXPECT_EQ(answerer.Seen()[0].caption, QStringLiteral("Notavia Reader"));
        // The first box names no icon and, as a yes/no question, gets the warning. The second
        // keeps the question icon it asks for, and abort/retry/ignore without an icon stays
        // without one.
        EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(answerer.Seen()[1].icon, QMessageBox::Question);
        EXPECT_EQ(answerer.Seen()[2].icon, QMessageBox::NoIcon);
    });
}

TEST(Notavia4AppDeathTest, SmallQueriesOfTheApplicationObject) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        // The last code, 0x10030, has a bit set above the low 0x30 and must still give the same
        // warning icon as 0x30 alone.
        struct {
            std::uintptr_t code;
            QStyle::StandardPixmap pixmap;
        } icons[] = {{0x10, QStyle::SP_MessageBoxCritical},
                     {0x20, QStyle::SP_MessageBoxQuestion},
                     {0x40, QStyle::SP_MessageBoxInformation},
                     {0x30, QStyle::SP_MessageBoxWarning},
                     {0x10030, QStyle::SP_MessageBoxWarning}};
        for (const auto& icon : icons) {
            // The number travels in the pointer argument and is not the address of a text. The
            // icon returned belongs to the caller, hence the delete below.
            QIcon* loaded = app.LoadStandardIcon(reinterpret_cast<const char*>(icon.code));
            ASSERT_NE(loaded, nullptr);
            const QIcon expected = QApplication::style()->standardIcon(icon.pixmap);
            // QIcon has no comparison of its own, so both icons are rendered at 16 pixels and the
            // images compared.
            EXPECT_EQ(loaded->pixmap(16).toImage(), expected.pixmap(16).toImage()) << icon.code;
            delete loaded;
        }

        int value = -1;
        // Without a place for the value the query fails. With one it succeeds even for a policy
        // that is not set, and gives 0.
        EXPECT_FALSE(app.GetSysPolicyValue(1, nullptr));
        EXPECT_TRUE(app.GetSysPolicyValue(1, &value));
        EXPECT_EQ(value, 0);
        // 0x6 has the bits 0x2 and 0x4 set. Masking with 0x2 leaves 2, but the answer is 1, so the
        // value is a yes or no and not the masked bits.
        app.m_dwPolicies = 0x6;
        EXPECT_TRUE(app.GetSysPolicyValue(0x2, &value));
        EXPECT_EQ(value, 1);

        EXPECT_EQ(app.GetAppRegistryKey(), nullptr);
        EXPECT_EQ(app.GetSectionKey("Settings"), nullptr);
        // With no document open there is nothing to ask about, so the answer is yes.
        EXPECT_TRUE(app.SaveAllModified());
        EXPECT_EQ(app.GetOpenDocumentCount(), 0);
        // Of the counts tried, only 0 asks for another idle call; 1 and 2 end the idle work. The
        // order of the calls makes no difference.
        EXPECT_FALSE(app.OnIdle(1));
        EXPECT_TRUE(app.OnIdle(0));
        EXPECT_FALSE(app.OnIdle(2));
    });
}

TEST(Notavia4AppDeathTest, ShellCommandsKeepTheCommandLineRecordARecord) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        CCommandLineInfo dde;
        dde.m_nShellCommand = CCommandLineInfo::FileDDE;
        app.m_nCmdShow = 5;
        // This command succeeds, resets the show state from 5 to 0 and leaves no record behind in
        // m_pCmdInfo.
        EXPECT_TRUE(app.ProcessShellCommand(dde));
        EXPECT_EQ(app.m_nCmdShow, 0);
        EXPECT_EQ(app.m_pCmdInfo, nullptr);

        CCommandLineInfo reg;
        reg.m_nShellCommand = CCommandLineInfo::AppRegister;
        // The false result tells the caller not to go on with the start. The record left in
        // m_pCmdInfo carries AppUnregister, not the AppRegister that was passed in.
        EXPECT_FALSE(app.ProcessShellCommand(reg));
        ASSERT_NE(app.m_pCmdInfo, nullptr);
        EXPECT_EQ(app.m_pCmdInfo->m_nShellCommand, CCommandLineInfo::AppUnregister);

        CCommandLineInfo open;
        open.m_nShellCommand = CCommandLineInfo::FileOpen;
        open.m_strFileName = "/a/b.enf";
        EXPECT_FALSE(app.ProcessShellCommand(open)); // no main window: the path waits
        // The path did reach OpenDocumentFile; the false result above comes from its null return
        // while no main window exists.
        EXPECT_EQ(app.asked, (std::vector<std::string>{"/a/b.enf"}));

        CCommandLineInfo fileNew;
        EXPECT_FALSE(app.ProcessShellCommand(fileNew)); // no main window
    });
}

// ---- Start-up, main window, settings, themes

bool IsAboutBox(const nvtest::ModalAnswerer::Box& box) {
    return box.caption == "About Notavia Reader";
}

// Presses OK on the language dialog when it shows, after choosing the language when one is named. A test that
// chooses German is about the dialog's mechanics, not about what German covers: it offers every language.
void AnswerLanguageDialog(nvtest::ModalAnswerer& answerer, const char* language = nullptr) {
    if (language)
        CLanguageManager::SetCoverageCheck([](QLocale::Language) { return true; });
    // The handler runs later, when the dialog appears, so it keeps its own copy of the pointer;
    // the callers pass string literals, which stay valid until then.
    answerer.Handle([language](QWidget* dialog) {
        // Choosing by text selects an entry that is in the list, so German must have been let
        // through by the coverage check above before the dialog offers it.
        auto* combo = dialog->findChild<QComboBox*>("comboBox");
        if (combo && language)
            combo->setCurrentText(QString::fromUtf8(language));
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            box->button(QDialogButtonBox::Ok)->click();
    });
}

// German's texts do not cover the interface, so the first start offers English alone.
TEST(Notavia4AppDeathTest, TheFirstStartOffersOnlyTheLanguagesThatCoverTheInterface) {
    NV_EXPECT_CHILD_PASSES([] {
        // With false the start finds no chosen language and asks for one. The default environment
        // starts without the question, as the test of the thousandth start shows.
        CAppEnvironment environment(false);
        CTestApp app;
        nvtest::ModalAnswerer answerer;
        QStringList offered;
        // Collects the entries while the dialog is still open, then presses OK so that the start
        // can go on with the preselected language.
        answerer.Handle([&offered](QWidget* dialog) {
            if (auto* combo = dialog->findChild<QComboBox*>("comboBox")) {
                for (int i = 0; i < combo->count(); ++i)
                    offered << combo->itemText(i);
            }
            if (auto* box = dialog->findChild<QDialogButtonBox*>())
                box->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_TRUE(nvtest::StartApplication(app, &answerer));
        EXPECT_EQ(offered, QStringList{"English"});
        EXPECT_EQ(std::string(CAppEnvironment::Store().GetString("Language", "Language", "")), "English");
    });
}

TEST(Notavia4AppDeathTest, AFirstStartAsksForTheLanguageAndTheNextDoesNot) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment(false);
        {
            CTestApp app;
            nvtest::ModalAnswerer answerer;
            // One answer is queued for the two boxes expected: StartApplication is given the
            // answerer and sees to the About box itself.
            AnswerLanguageDialog(answerer);
            ASSERT_TRUE(nvtest::StartApplication(app, &answerer));
            // The language dialog, then the About box once the main window is up.
            ASSERT_EQ(answerer.Seen().size(), 2u);
            EXPECT_EQ(answerer.Seen()[0].className, "nv::NVQtDialog");
            EXPECT_FALSE(IsAboutBox(answerer.Seen()[0]));
            EXPECT_TRUE(IsAboutBox(answerer.Seen()[1]));
            EXPECT_EQ(std::string(CAppEnvironment::Store().GetString("Language", "Language", "")), "English");
            // The start count is stored under its setting id written in hexadecimal. It is 1 after
            // this start and 2 after the next.
            EXPECT_EQ(CAppEnvironment::Store().GetInt("Settings", "92", -1), 1);
            auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->isVisible());
            EXPECT_EQ(frame->GetMenuBarId(), 128u);
            EXPECT_EQ(frame->menuBar()->actions().size(), 3);
            EXPECT_NE(frame->GetMDIArea(), nullptr);
            // The main window has no parent, and the walk up from it ends.
            EXPECT_EQ(frame->GetParent(), nullptr);
            EXPECT_EQ(frame->GetTopLevelParent(), nullptr);
            // The global settings owner must be the application itself. Both sides are cast to the
            // common base so that the same part of the object is compared.
            EXPECT_EQ(static_cast<IPropertiesOwner*>(CGProperties::getInstance()),
                      static_cast<IPropertiesOwner*>(&app));
            EXPECT_EQ(app.m_pRecentFileList->GetSize(), 4);
        }
        {
            CTestApp app;
            nvtest::ModalAnswerer answerer;
            ASSERT_TRUE(nvtest::StartApplication(app, &answerer));
            ASSERT_EQ(answerer.Seen().size(), 1u) << "the language was asked for again";
            EXPECT_TRUE(IsAboutBox(answerer.Seen()[0]));
            // The count goes on from the stored 1, which shows that the second application read
            // the store of the first.
            EXPECT_EQ(CAppEnvironment::Store().GetInt("Settings", "92", -1), 2);
        }
        // A name in other letter case is no choice.
        CAppEnvironment::Store().SetString("Language", "Language", "english");
        {
            CTestApp app;
            nvtest::ModalAnswerer answerer;
            AnswerLanguageDialog(answerer, "Deutsch");
            ASSERT_TRUE(nvtest::StartApplication(app, &answerer));
            // The question came again although a value was stored: "english" is not accepted as
            // "English". The new choice then replaces it and also selects the splash picture.
            EXPECT_EQ(answerer.Seen().size(), 2u);
            EXPECT_EQ(std::string(CAppEnvironment::Store().GetString("Language", "Language", "")), "Deutsch");
            EXPECT_EQ(app.GetSplashImageName(), ":/splash/ReaderSplash_ger.png");
        }
    });
}

TEST(Notavia4AppDeathTest, EveryThousandthStartIsCongratulated) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        // Each start adds one before it compares, so 998 in the store makes the three starts
        // numbers 999, 1000 and 1001, the round number with a neighbour on either side.
        CAppEnvironment::Store().SetInt("Settings", "92", 998);
        for (int start = 999; start <= 1001; ++start) {
            CTestApp app;
            // A new answerer for each start, so Seen() counts the boxes of that start alone. The
            // congratulation is answered first because it is shown first.
            nvtest::ModalAnswerer answerer;
            if (start == 1000)
                answerer.Answer(QMessageBox::Ok);
            ASSERT_TRUE(nvtest::StartApplication(app, &answerer));
            EXPECT_EQ(app.GetHiddenPropertyValue_int(CNotavia4App::kSettingStartCount), start);
            // The congratulation comes before the About box.
            ASSERT_EQ(answerer.Seen().size(), start == 1000 ? 2u : 1u) << start;
            EXPECT_TRUE(IsAboutBox(answerer.Seen().back())) << start;
            if (start == 1000) {
                EXPECT_EQ(answerer.Seen()[0].text, "1000!\nCongratulations!");
                EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Information);
            }
        }
    });
}

TEST(Notavia4AppDeathTest, TheResetRequestEmptiesTheStoreOnce) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        // Without the reset this start would be number 42. The expected 1 shows that the store was
        // emptied before the count was raised.
        CAppEnvironment::Store().SetInt("Settings", "92", 41);
        CAppEnvironment::Store().SetInt("ResetToFactoryDefault", "ResetToFactoryDefault", 1);
        CTestApp app;
        nvtest::ModalAnswerer answerer;
        AnswerLanguageDialog(answerer);
        ASSERT_TRUE(nvtest::StartApplication(app, &answerer));
        ASSERT_EQ(answerer.Seen().size(), 2u) << "a reset start asks for the language";
        EXPECT_TRUE(IsAboutBox(answerer.Seen()[1]));
        EXPECT_EQ(CAppEnvironment::Store().GetInt("Settings", "92", -1), 1);
        // The request lies in the store it empties and so disappears with the rest; the next start
        // finds none and keeps its settings.
        EXPECT_EQ(CAppEnvironment::Store().GetInt("ResetToFactoryDefault", "ResetToFactoryDefault", -1), -1);
    });
}

// Closes whatever box the start shows next: OK on a message box or a dialog with an OK button (the language
// dialog), else the window is closed (the About box). A start that shows other boxes than a test expects then ends
// all the same, and the test fails on what it saw.
void AnswerAnyStartBox(nvtest::ModalAnswerer& answerer) {
    // One call answers one box, so a test queues as many of these handlers as it has boxes to
    // close itself.
    answerer.Handle([](QWidget* widget) {
        // A message box is looked at first and through its own button() call, which gives null
        // when it has no OK button; the search then goes on below.
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
                return;
            }
        }
        if (auto* buttons = widget->findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
                ok->click();
                return;
            }
        }
        // Reached when no OK button was found. The returns above keep a box that has just been
        // accepted from being closed a second time.
        widget->close();
    });
}

// A settings file that cannot be read is kept aside and the user told where, once; the start then runs as a first
// start and writes new settings beside the kept file.
TEST(Notavia4AppDeathTest, AnUnreadableSettingsFileIsKeptAsideAndTheUserToldWhere) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        const QString file = environment.settings.ApplicationStoreFile();
        // Long enough to have content worth keeping and in no settings format, so that the later
        // comparison can show the old file was moved aside unchanged.
        const QByteArray garbage = QByteArray(200, 'x') + "not a settings file";
        nvtest::WriteAll(file, garbage);
        CTestApp app;
        nvtest::ModalAnswerer answerer;
        // Three boxes are expected: the notice, the language dialog and the About box. All are
        // queued here because the start helper, which otherwise sees to the About box, is not
        // used.
        for (int i = 0; i < 3; ++i)
            AnswerAnyStartBox(answerer);
        // Without the test's start helper, which would write the store (and so replace the file) first.
        app.nv::CWinApp::InitApplication();
        // Runs the application's own start-up, which reads the damaged store, so the answers have
        // to be queued before this line.
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(answerer.Seen().size(), 3u);
        EXPECT_TRUE(IsAboutBox(answerer.Seen()[2]));
        EXPECT_EQ(answerer.Seen()[0].text,
                  "Your settings could not be read and have been reset.\nThe old settings file is kept as\n" + file +
                      ".unreadable");
        EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Warning);
        // Plain text shows the path in the message exactly as it is, even if it contains
        // characters that would count as markup.
        EXPECT_EQ(answerer.Seen()[0].textFormat, Qt::PlainText);
        EXPECT_EQ(answerer.Seen()[1].className, "nv::NVQtDialog") << "then the language, as at a first start";
        // The kept copy holds the old bytes, while the checks below read from the new store
        // written under the original name.
        EXPECT_EQ(nvtest::ReadAll(file + ".unreadable"), garbage);
        EXPECT_EQ(std::string(CAppEnvironment::Store().GetString("Language", "Language", "")), "English");
        EXPECT_EQ(CAppEnvironment::Store().GetInt("Settings", "92", -1), 1);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

// Settings that cannot be written are reported once per start, with the file and the cause, however many writes
// fail. (A file in place of the settings folder: no write can succeed, whoever runs the test.)
TEST(Notavia4AppDeathTest, SettingsThatCannotBeWrittenAreReportedOncePerStart) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        const QString file = environment.settings.ApplicationStoreFile();
        const QString folder = QFileInfo(file).absolutePath();
        // The folder has to go before a file can take its name. Opening a path below a plain file
        // then fails with "Not a directory", the cause quoted in the report.
        QDir(folder).removeRecursively();
        nvtest::WriteAll(folder, "a file");
        // Two starts, because the limit of one report holds per application object: the second
        // start must report again.
        for (int start = 1; start <= 2; ++start) {
            CTestApp app;
            nvtest::ModalAnswerer answerer;
            // Two answers for two boxes: the language dialog, which comes on both starts because
            // the choice cannot be stored, and the report. The About box is left to
            // StartApplication.
            AnswerAnyStartBox(answerer);
            AnswerAnyStartBox(answerer);
            // Every write of the start fails (the language, the start count ...): one report comes, before the
            // About box.
            ASSERT_TRUE(nvtest::StartApplication(app, &answerer));
            ASSERT_EQ(answerer.Seen().size(), 3u) << start;
            EXPECT_EQ(answerer.Seen()[1].text, "Your settings cannot be saved to\n" + file +
                                                   "\n(Not a directory).\nChanged settings last only until the "
                                                   "program ends.");
            EXPECT_EQ(answerer.Seen()[1].icon, QMessageBox::Warning);
            EXPECT_TRUE(IsAboutBox(answerer.Seen()[2]));
            EXPECT_EQ(answerer.UnexpectedCount(), 0);
        }
    });
}

TEST(Notavia4AppDeathTest, SettingsKeepTheirIdsTypesDefaultsAndStoreFlags) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        // Settings are stored under their id in lower-case hexadecimal: 8373 is 0x20b5, 513 is
        // 0x201 and 266 is 0x10a. The values must be there before the declarations, which read
        // them.
        CAppEnvironment::Store().SetInt("Settings", "20b5", 2);          // 8373, read from the store
        CAppEnvironment::Store().SetInt("Settings", "201", 7);           // 513, never read from the store
        CAppEnvironment::Store().SetString("Settings", "10a", "/music"); // 266
        CTestApp app;
        // Declaring a setting fixes its id, type and default and reads a stored value where the
        // setting allows it. The getters below depend on both calls.
        app.InitializeProperties();
        app.InitializeHiddenProperties();
        // The exact totals catch a setting that was added, dropped or declared twice, even if no
        // check below names it.
        EXPECT_EQ(app.GetPropertiesManager()->GetItems().size(), 117u)
            << "with the staff-hiding question (1063), the system dialogs' questions and notice (769, 770, 539) and "
               "the MP3 export (8368 to 8371)";
        // With the palette tools' history (8349), the plug-in library and chain (8374, 1824) and the default
        // scanner (8344, 8389, 8390).
        EXPECT_EQ(app.GetHiddenPropertiesManager()->GetItems().size(), 126u)
            << "with the launch of Zivad Erido (530) and the score structure's notice (81)";
        EXPECT_TRUE(app.GetPropertiesManager()->IsPersistent());
        EXPECT_EQ(std::string(app.GetPropertiesManager()->GetDialogCaption()), "Program Preferences");

        EXPECT_DOUBLE_EQ(app.GetPropertyValue_double(49), 4.3);
        // The stored 2 replaces the default here, whereas the stored 7 for setting 513 is ignored
        // further down and that setting stays at 0.
        EXPECT_EQ(app.GetPropertyValue_int(8373), 2);
        EXPECT_EQ(app.GetPropertyValue_dword(1565), 0x6DA4F4u);
        EXPECT_TRUE(app.GetPropertyValue_bool(67));
        EXPECT_EQ(app.GetPropertyValue_int(8372), 1);
        EXPECT_EQ(app.GetPropertyValue_dword(1299), 0xC0C0C0u);
        EXPECT_EQ(app.GetPropertyValue_dword(1446), 0x8000FFu);
        EXPECT_EQ(app.GetPropertyValue_int(1046), 75);
        EXPECT_EQ(app.GetPropertyValue_int(1029), 130);
        EXPECT_EQ(app.GetPropertyValue_int(8240), 5);
        EXPECT_EQ(std::string(app.GetPropertyValue_string(8213)), "Times New Roman");
        EXPECT_EQ(app.GetPropertyValue_int(8300), 1);
        // The MP3 export as a user expects it: stereo, 192 kbit/s, quality 5, a gain of 1.
        EXPECT_EQ(app.GetPropertyValue_int(8368), 1);
        EXPECT_EQ(app.GetPropertyValue_int(8369), 0);
        EXPECT_EQ(app.GetPropertyValue_int(8370), 1);
        EXPECT_DOUBLE_EQ(app.GetPropertyValue_double(8371), 1.0);

        EXPECT_EQ(app.GetHiddenPropertyValue_int(513), 0);
        EXPECT_EQ(app.GetHiddenPropertyValue_int(227), 317);
        EXPECT_EQ(app.GetHiddenPropertyValue_dword(196), 0xCC0020u);
        EXPECT_EQ(app.GetHiddenPropertyValue_int(1060), 210);
        EXPECT_EQ(app.GetHiddenPropertyValue_int(1283), 1);
        EXPECT_TRUE(app.GetHiddenPropertyValue_bool(81));
        EXPECT_EQ(std::string(app.GetHiddenPropertyValue_string(266)), "/music");
        EXPECT_TRUE(app.GetHiddenPropertyValue_binary(8346).empty());
        // The sound devices' values: synthesiser settings, the default SoundFont, the editor sizes.
        EXPECT_EQ(std::string(app.GetHiddenPropertyValue_string(8384)),
                  "synth.chorus.active:1;synth.chorus.depth:8.000000;synth.chorus.level:2.000000;synth.chorus.nr:3;"
                  "synth.chorus.speed:0.300000;synth.gain:1.000000;synth.midi-bank-select:gs");
        // Only the end of the path is compared, since the folder in front of it depends on where
        // the program is installed.
        EXPECT_TRUE(std::string(app.GetHiddenPropertyValue_string(8379)).ends_with("/FluidR3_GM.sf2"));
        EXPECT_EQ(std::string(app.GetHiddenPropertyValue_string(8392)), "FluidR3_GM.sf2");
        EXPECT_EQ(std::string(app.GetHiddenPropertyValue_string(8375)),
                  "Garritan: ARIA Player|870|585;UVI: UVIWorkstation|721|650");
        // No Audio Unit instrument is installed here: the plug-in library and chain are declared empty.
        for (unsigned id : {1824u, 8374u}) {
            EXPECT_EQ(std::string(app.GetHiddenPropertyValue_string(id)), "") << id;
        }

        // The system dialogs ask and explain until the user silences them.
        EXPECT_EQ(app.GetPropertyValue_int(769), 0);
        EXPECT_TRUE(app.GetPropertyValue_bool(770));
        EXPECT_TRUE(app.GetPropertyValue_bool(539));

        // Ids nobody declares answer the missing values.
        EXPECT_FALSE(app.GetPropertyValue_bool(80));
        // A missing setting gives false, -1 or the text "error", according to the type asked for.
        // Callers cannot tell these from a setting that really holds such a value.
        EXPECT_EQ(app.GetPropertyValue_int(1061), -1);
        EXPECT_EQ(std::string(app.GetHiddenPropertyValue_string(65000)), "error");
        // The default scanner is registered, empty until one is chosen.
        for (unsigned id : {8344u, 8389u, 8390u})
            EXPECT_EQ(std::string(app.GetHiddenPropertyValue_string(id)), "") << id;

        // Every write reaches the store at once; declaring again reads the store anew.
        app.SetPropertyValue_int(8243, 0);
        // 8243 is 0x2033. The value is read through a separate store object with -1 as default, so
        // the 0 must have been written already.
        EXPECT_EQ(CAppEnvironment::Store().GetInt("Settings", "2033", -1), 0);
        app.InitializeProperties();
        EXPECT_EQ(app.GetPropertyValue_int(8243), 0);

        // A document's own settings start from their defaults; the common ones from the application's store.
        IPropertiesOwner owner;
        DeclareDocumentProperties(owner);
        DeclareDocumentHiddenProperties(owner);
        EXPECT_FALSE(owner.GetPropertiesManager()->IsPersistent());
        // The document takes over the 0 that the application stored for this common setting, while
        // 8240, which was not stored, starts at its default of 5.
        EXPECT_EQ(owner.GetPropertyValue_int(8243), 0);
        EXPECT_EQ(owner.GetPropertyValue_int(8240), 5);
        EXPECT_EQ(std::string(owner.GetPropertyValue_string(8293)), "Arial");
        EXPECT_EQ(std::string(owner.GetPropertyValue_string(8256)), "Times New Roman");
        EXPECT_FALSE(owner.GetPropertyValue_bool(8287));
        EXPECT_EQ(owner.GetPropertyValue_int(8326), 15);
        EXPECT_EQ(owner.GetHiddenPropertyValue_int(8299), 2);
        EXPECT_EQ(std::string(owner.GetPropertyValue_string(8261)), "error");
        // The document's settings are not persistent, so this changes the owner's copy alone. 8240
        // is 0x2030 in the store, and reading it with -1 as default shows that it was not written.
        owner.SetPropertyValue_int(8240, 1);
        EXPECT_EQ(CAppEnvironment::Store().GetInt("Settings", "2030", -1), -1) << "a document wrote the store";
    });
}

TEST(Notavia4AppDeathTest, ThemeFollowsTheAppearanceAndColoursTheApplication) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        // The variable has to be set before the application is made, because the theme already
        // exists when the constructor returns.
        qputenv("NV_APPEARANCE", "dark");
        {
            CTestApp app;
            ASSERT_NE(CTheme::Get(), nullptr);
            EXPECT_NE(dynamic_cast<CDarkTheme*>(CTheme::Get()), nullptr);
            EXPECT_EQ(CTheme::GetColor(CTheme::Text).name(), "#dddddd");
            EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window).name(), "#3a3a3a");
            app.InitializeProperties();
            // getInstance() returns a reference, so the assignment installs this application as
            // the global settings owner. The normal start, which is not run here, would have done
            // it; the theme stores its colours through that owner.
            CGProperties::getInstance() = &app;
            CTheme::Get()->SetKaraokeViewColor(CTheme::CurrentLyric, 0x123456);
            // The dark theme keeps its current-lyric colour under 8386 and leaves setting 1446 at
            // its default, 0x8000FF.
            EXPECT_EQ(app.GetPropertyValue_dword(8386), 0x123456u);
            EXPECT_EQ(app.GetPropertyValue_dword(1446), 0x8000FFu);
            EXPECT_EQ(CTheme::Get()->GetKaraokeViewColor(CTheme::CurrentLyric), 0x123456u);
        }
        // The first application has been destroyed at this point; the next one reads the variable
        // anew and must replace the dark theme.
        qputenv("NV_APPEARANCE", "light");
        CTestApp app;
        EXPECT_NE(dynamic_cast<CLightTheme*>(CTheme::Get()), nullptr);
        EXPECT_EQ(CTheme::GetColor(CTheme::Text).name(), "#3a393a");
        EXPECT_EQ(CTheme::GetColorRef(CTheme::TabBarBackground), 0x00c3740bu);
    });
}

TEST(Notavia4AppDeathTest, TheMainWindowKeepsItsGeometryAndClosingEndsTheApplication) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        {
            CTestApp app;
            ASSERT_TRUE(nvtest::StartApplication(app));
            auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
            ASSERT_NE(frame, nullptr);
            // Leaves a maximised state first, so that the geometry set next is that of a normal
            // window, which is what the second start has to restore.
            frame->showNormal();
            frame->setGeometry(40, 50, 700, 500);
            QCoreApplication::processEvents();
            // A QPointer becomes null when its object is destroyed, so it can be asked about the
            // window without touching freed memory.
            QPointer<QWidget> watched(frame);
            EXPECT_TRUE(frame->close());
            // Deferred deletions are not carried out by an ordinary processEvents() outside a
            // running loop, so they are requested by their event type here.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(watched.isNull()) << "the closed main window is still there";
            EXPECT_EQ(app.m_pMainWnd, nullptr);
            // Closing the window stored the geometry; ExitInstance has not been called in this
            // test.
            EXPECT_FALSE(app.GetHiddenPropertyValue_binary(CNotavia4App::kSettingMainWindowGeometry).empty());
        }
        CTestApp app;
        ASSERT_TRUE(nvtest::StartApplication(app));
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->isMaximized());
        // The size is compared but not the position, which the window system may choose for
        // itself.
        EXPECT_EQ(frame->size(), QSize(700, 500));
    });
}

TEST(Notavia4AppDeathTest, ClosingWithAModifiedDocumentAsksAndCancelKeepsEverythingOpen) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<CTestApp> s;
        ASSERT_TRUE(s.started);
        CTestApp& app = s.app;
        using nvtest::CFakeDocument;
        using nvtest::CFakeFrame;
        using nvtest::CFakeView;
        // The fakes share state between documents, so it is cleared before the first one is made.
        nvtest::ResetDocumentFakes();
        auto* pTemplate = new CMultiDocTemplate(129, RUNTIME_CLASS(CFakeDocument), RUNTIME_CLASS(CFakeFrame),
                                                RUNTIME_CLASS(CFakeView));
        app.AddDocTemplate(pTemplate);
        // A null path makes a new, empty document instead of reading a file, so no file has to
        // exist.
        CDocument* pDocument = pTemplate->OpenDocumentFile(nullptr, true);
        ASSERT_NE(pDocument, nullptr);
        pDocument->SetModifiedFlag(true);
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);

        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Cancel);
        // Cancel has to stop the close before anything is torn down: the window stays visible,
        // stays the main window and keeps its document.
        EXPECT_FALSE(frame->close());
        ASSERT_EQ(answerer.Seen().size(), 1u);
        // Either button is accepted as the one that saves, so the test does not depend on how the
        // question is worded.
        EXPECT_TRUE(answerer.Seen()[0].buttons.testFlag(QMessageBox::Save) ||
                    answerer.Seen()[0].buttons.testFlag(QMessageBox::Yes));
        EXPECT_TRUE(answerer.Seen()[0].buttons.testFlag(QMessageBox::Cancel));
        EXPECT_EQ(app.m_pMainWnd, frame);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(app.GetOpenDocumentCount(), 1);

        // No discards the change, so this second attempt closes the document and then the window.
        // Seen() goes on counting from the first box, hence 2.
        answerer.Answer(QMessageBox::No);
        frame->close();
        EXPECT_EQ(answerer.Seen().size(), 2u);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        EXPECT_EQ(app.GetOpenDocumentCount(), 0);
    });
}

TEST(Notavia4AppDeathTest, TheMainWindowKeepsTheMenusOfEachBar) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<CTestApp> s;
        ASSERT_TRUE(s.started);
        CMainFrame* frame = s.Main();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetMenuBarId(), 128u);
        // Switching to bar 129 gives five menus and back to 128 three, so the menus of the earlier
        // bar must survive the switch.
        frame->SetMenuBar(129);
        EXPECT_EQ(frame->menuBar()->actions().size(), 5);
        frame->SetMenuBar(128);
        EXPECT_EQ(frame->menuBar()->actions().size(), 3);
        // Each bar is built once and kept; an unknown id gives an empty bar.
        EXPECT_EQ(frame->GetMenuCollection(129).size(), 5u);
        // Two calls return equal collections, which holds only if the second hands out the same
        // menus and does not build new ones.
        EXPECT_EQ(frame->GetMenuCollection(129), frame->GetMenuCollection(129));
        EXPECT_TRUE(frame->GetMenuCollection(131).empty());
    });
}

TEST(Notavia4AppDeathTest, TheTabBarStartsIdleAndAStatusBarPaneAsksGoToForItsField) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<CTestApp> s;
        ASSERT_TRUE(s.started);
        CTestApp& app = s.app;
        CMainFrame* frame = s.Main();
        ASSERT_NE(frame, nullptr);
        CBlueTabBar* pBar = frame->GetBlueTabBar();
        ASSERT_NE(pBar, nullptr);
        // No document window: Input/Output, Playback disabled, no Print Preview tab.
        EXPECT_EQ(frame->GetToolbarsLayoutType(), 0);
        EXPECT_EQ(pBar->GetCurrentTab(), 1u);
        EXPECT_FALSE(pBar->GetTabWidget(CBlueTabBar::Playback)->isEnabled());
        // indexOf gives -1 for a widget that is not among the tabs, so the preview page exists but
        // has been taken out of the tab row, not merely disabled.
        EXPECT_EQ(pBar->GetTabs()->indexOf(pBar->GetTabWidget(CBlueTabBar::PrintPreview)), -1);
        // Activating view kind 30 selects tab 8, and the layout call for 0 afterwards returns to
        // tab 1, the state without a document window.
        app.ViewActivated(30, false);
        EXPECT_EQ(pBar->GetCurrentTab(), 8u);
        app.MakeToolbarsLayout(0, 0);
        EXPECT_EQ(pBar->GetCurrentTab(), 1u);

        CStatusBarMac bar;
        bar.Create(frame, 11);
        // A flag set beforehand, to show that a pane click leaves the low bits alone. The pane's
        // number goes in from bit 8 upwards, so the flags read 0x204 after pane 2 and 0x304 after
        // pane 3.
        app.m_nFlags = 0x4;
        bar.GetPaneButton(2)->click();
        EXPECT_EQ(app.m_nFlags, 0x4u | (2u << 8));
        bar.GetPaneButton(3)->click();
        EXPECT_EQ(app.m_nFlags, 0x4u | (3u << 8));
    });
}

TEST(Notavia4AppDeathTest, DroppedFilesOpenOneByOneAndOnlyLocalFiles) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<CTestApp> s;
        ASSERT_TRUE(s.started);
        CTestApp& app = s.app;
        CMainFrame* frame = s.Main();
        ASSERT_NE(frame, nullptr);
        // Forgets whatever the start-up may have asked for, so that the comparison below covers
        // the dropped files alone.
        app.asked.clear();

        QMimeData data;
        // One web address and two local files: the drop as a whole is accepted, but the address is
        // left out when the files are opened.
        data.setUrls({QUrl("https://example.org/a.enf"), QUrl::fromLocalFile("/tmp/one.enf"),
                      QUrl::fromLocalFile("/tmp/two.mid")});
        // A drag that offers nothing but a move is refused, since opening a file must not lead the
        // source to remove it. The same data offered as a copy is accepted.
        QDragEnterEvent refused(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &refused);
        EXPECT_FALSE(refused.isAccepted());
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &enter);
        EXPECT_TRUE(enter.isAccepted());

        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &drop);
        EXPECT_TRUE(app.asked.empty()) << "opening must wait until the drop is over";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(app.asked, (std::vector<std::string>{"/tmp/one.enf", "/tmp/two.mid"}));
    });
}

TEST(Notavia4AppDeathTest, OnlyTheBarePseudoPathsStartRecognitionOrScanning) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<CTestApp> s;
        ASSERT_TRUE(s.started);
        CTestApp& app = s.app;
        auto* score = new CRecordingTemplate(".enf");
        app.AddDocTemplate(score);
        // The bare name is compared as a whole. It gives null without reaching a template, and it
        // is not queued as a file either.
        EXPECT_EQ(app.OpenDocumentFile(".startrecognition"), nullptr);
        EXPECT_EQ(app.OpenDocumentFile(".startscanning"), nullptr);
        EXPECT_TRUE(score->opened.empty());
        // A user's file of that name is a file.
        app.OpenDocumentFile("/home/user/.startrecognition");
        // The folder in front makes it an ordinary path. The template does not claim that ending,
        // but as the only one registered it receives the file all the same.
        EXPECT_EQ(score->opened, (std::vector<std::string>{"/home/user/.startrecognition"}));
    });
}

TEST(Notavia4AppDeathTest, ADialogRunsModallyOnTheUserInterfaceThreadForAWorker) {
    NV_EXPECT_CHILD_PASSES([] {
        CAppEnvironment environment;
        CTestApp app;
        InitThreading();
        nvtest::ModalAnswerer answerer;
        // Also lifts the coverage check, without which the dialog would not offer German.
        AnswerLanguageDialog(answerer, "Deutsch");
        // Built on the user-interface thread, as Qt requires of widgets; the worker only asks for
        // it to be run.
        CLanguageSettingsDlg dialog(app.GetLanguageManager(), nullptr);
        // -5 marks a result that is still missing. The loop pumps events until the worker has
        // stored the dialog's result, and the expected 1 is that of an accepted dialog.
        std::atomic<int> result{-5};
        std::thread worker([&] { result = app.DoModalInMainThread(&dialog); });
        while (result == -5)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worker.join();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(app.GetLanguageManager().GetSelectedLanguage(), QLocale::German);
        EXPECT_EQ(answerer.Seen().size(), 1u);
    });
}

// A picture of the main window as a user sees it after start-up, for a look by eye. Runs only when
// NV_SCREENSHOT names the file to write, under a real window system, for example:
//   NV_SCREENSHOT=/tmp/main.png QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24"
//   build/test/tests/nv_ui_tests --gtest_filter='*MainWindowScreenshot*' (one command line)
// The save dialog that closing a changed score whose file is read-only opens, with another folder holding a score
// of the same name as the dialog's last folder: NV_SCREENSHOT_DIR names the folder of the picture.
TEST(Notavia4AppDeathTest, SaveDialogOfAReadOnlyScoreScreenshot) {
    // Skipped in the parent process, before a child exists, so the test is reported as skipped and
    // not as passed.
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        QDir root(dir.path());
        ASSERT_TRUE(root.mkpath("rw") && root.mkpath("ro"));
        const QString path = root.filePath("rw/large-100x4.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(4, 100));
        nvtest::WriteAll(root.filePath("ro/large-100x4.enf"), nvtest::MusicScoreFile(2, 10));
        // Makes the score read-only, so that saving it cannot simply write the file back and has
        // to ask for another place.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        {
            // Made and dropped to leave "ro" behind as the last folder used. The save dialog must
            // nevertheless start in "rw", the score's own folder, as checked at the end.
            QFileDialog earlier;
            earlier.setDirectory(root.filePath("ro"));
        }
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        doc->SetModifiedFlag(true); // stands for an edit
        nvtest::ModalAnswerer answerer;
        nvtest::FileDialogSeen seen;
        // Two boxes follow each other: Yes to the question whether to save, then the save dialog,
        // which is photographed before it is rejected.
        answerer.Answer(QMessageBox::Yes).Handle([&seen](QWidget* dialog) {
            QElapsedTimer waited;
            waited.start();
            // Handles events for a second and a half so that the dialog is fully drawn; a plain
            // sleep would block the painting.
            while (waited.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (QScreen* screen = dialog->screen())
                screen->grabWindow(0).save(nvtest::ScreenshotPath("save-dialog-read-only-score"));
            // RejectFileDialog returns a handler, which is called here by hand to fill the record
            // and close the dialog after the picture has been taken.
            nvtest::RejectFileDialog (&seen)(dialog);
        });
        doc->OnFileClose();
        EXPECT_EQ(seen.directory, root.filePath("rw"));
        EXPECT_EQ(seen.proposedName, "large-100x4.enf");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    });
}

TEST(Notavia4AppDeathTest, MainWindowScreenshot) {
    const QByteArray target = qgetenv("NV_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "NV_SCREENSHOT names no file";
    // The file name is captured by value, so the child works with its own copy.
    NV_EXPECT_CHILD_PASSES([target] {
        nvtest::CStartedApp<CTestApp> s;
        ASSERT_TRUE(s.started);
        CMainFrame* frame = s.Main();
        ASSERT_NE(frame, nullptr);
        // popup() returns at once and leaves the menu open, while exec() would wait here for a
        // choice and the picture would not be taken.
        frame->menuBar()->actions().front()->menu()->popup(frame->mapToGlobal(QPoint(10, 30)));
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QScreen* screen = frame->screen();
        ASSERT_NE(screen, nullptr);
        // Window 0 stands for the whole screen. The open menu is a window of its own and would be
        // missing from a picture of the frame alone.
        EXPECT_TRUE(screen->grabWindow(0).save(QString::fromUtf8(target)));
    });
}

} // namespace
} // namespace nv
