/*
 * Starts the application for a test and finds its main window, documents, views and saved bytes. A
 * start needs its answers queued beforehand, because InitInstance shows windows that wait for one.
 * The lookups go from document to first view to frame to active pane, and a null at one step
 * becomes a null result.
 */
#include "tests/support/StartedApp.h"

#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ModalAnswerer.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace nvtest {

namespace {
// Static storage keeps the count, handed out by reference, and the vector alive longer than an
// application object built in a test.
int g_testArgc = 1;
char g_testArg0[] = "nv_ui_tests";
char* g_testArgv[] = {g_testArg0, nullptr};
} // namespace

int& TestArgc() {
    return g_testArgc;
}

char** TestArgv() {
    return g_testArgv;
}

// The flag is written when the handler runs, not here, so it must still exist then; seen may be
// null. The widget is closed whatever its name, so that another window doesn't hold up the start.
std::function<void(QWidget*)> CloseAboutBox(bool* seen) {
    return [seen](QWidget* widget) {
        if (seen)
            *seen = widget->objectName() == QLatin1String("CAboutDlg");
        widget->close();
    };
}

bool StartApplication(nv::CNotavia4App& app, ModalAnswerer* answerer, bool showTaskWindow) {
    // The task window would stand modally in front of every test once the event loop runs; only the tests of it
    // ask for it.
    CAppEnvironment::Store().SetInt("Settings", "43", showTaskWindow ? 1 : 0); // 67
    // Declared outside the if, so that a local answerer lasts until InitInstance has returned.
    std::unique_ptr<ModalAnswerer> own;
    if (!answerer) {
        own = std::make_unique<ModalAnswerer>();
        answerer = own.get();
    }
    bool aboutSeen = false;
    answerer->Handle(CloseAboutBox(&aboutSeen));
    // The qualified name calls the framework's version directly, even if the application's class
    // overrides it.
    app.nv::CWinApp::InitApplication();
    const bool started = app.InitInstance();
    // The box is demanded only of a start that succeeded; a failed one is left to the caller to
    // judge.
    if (started) {
        EXPECT_TRUE(aboutSeen) << "start-up showed no About box";
    }
    return started;
}

nv::CMainFrame* MainFrameOf(const nv::CNotavia4App& app) {
    return dynamic_cast<nv::CMainFrame*>(app.m_pMainWnd);
}

nv::CNotavia4Doc* OpenScore(nv::CNotavia4App& app, const QString& path) {
    return dynamic_cast<nv::CNotavia4Doc*>(app.OpenDocumentFile(path.toUtf8().constData()));
}

void AnswerMidiViewsOk(ModalAnswerer& answerer, int row) {
    answerer.Handle([row](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "MIDI Views");
        if (auto* list = dialog->findChild<QListWidget*>("listWidget"); list && row >= 0)
            list->setCurrentRow(row);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
}

nv::CEMFFrame* ScoreFrameOf(nv::CDocument* doc) {
    // GetNextView moves pos on, so pos has to be a variable, and a document without views ends in
    // null.
    nv::POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    nv::CView* view = pos ? doc->GetNextView(pos) : nullptr;
    return view ? dynamic_cast<nv::CEMFFrame*>(view->GetParentFrame()) : nullptr;
}

nv::CNotavia4View* ScorePaneOf(nv::CDocument* doc) {
    nv::CEMFFrame* frame = ScoreFrameOf(doc);
    return frame ? dynamic_cast<nv::CNotavia4View*>(frame->GetActiveView()) : nullptr;
}

QPoint ViewportPoint(nv::CNotavia4View* pane, nv::CPoint editing) {
    // With scroll 20 and left margin 10, editing x 50 is viewport x 40.
    const nv::CPoint scroll = pane->GetScrollPosition();
    return QPoint(editing.x + pane->GetLeftMargin() - scroll.x, editing.y + pane->GetTopMargin() - scroll.y);
}

QByteArray SavedScoreBytes(nv::CScore& score) {
    const Bytes bytes = SaveScoreBytes(score);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray MusicScoreFile(int rows, int bars) {
    CAtomTestDocument doc;
    BuildMusicScore(doc.m_score, rows, bars);
    return SavedScoreBytes(doc.m_score);
}

// The flag is static, so it stays set after the application object that wanted it has gone.
void LoadScoresOnTheCallingThread() {
    nv::CProgressInterface::sWorkSyncAndDontShowProgress = true;
}

} // namespace nvtest
