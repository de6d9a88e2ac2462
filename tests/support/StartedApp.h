// The application started as the program starts it, for the tests that need the running application: the
// environment of CAppEnvironment, the application object, the framework's InitApplication and the whole start-up
// (InitInstance). Start-up ends with the About box, which stays until someone closes it: StartApplication closes
// it, with the test's own answerer when the test answers earlier windows of the start (the language dialog, a
// congratulation), and fails the test when no About box came.
//
//     nvtest::CStartedApp<> s;             // or CStartedApp<MyApp> for an application of the test's own
//     ASSERT_TRUE(s.started);
//     nv::CNotavia4Doc* doc = s.Open(path);
//
// Scores load on the calling thread once the application has started.
#pragma once

#include "Source/UI/Notavia4App.h"
#include "tests/support/AppEnvironment.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

namespace nv {
class CDocument;
class CEMFFrame;
class CMainFrame;
class CNotavia4Doc;
class CNotavia4View;
class CScore;
} // namespace nv

namespace nvtest {

class ModalAnswerer;

// The argument count and vector of a test process's application ("nv_ui_tests", no arguments).
int& TestArgc();
char** TestArgv();

// Closes the About box of start-up when the answerer hands it over; *seen tells whether it was the About box.
std::function<void(QWidget*)> CloseAboutBox(bool* seen);

// InitApplication, then InitInstance with the About box closed through answerer (after what is queued there
// already) or through an answerer of its own; the result of InitInstance. The start-up task window (setting 67)
// is turned off in the store first unless showTaskWindow asks for it.
bool StartApplication(nv::CNotavia4App& app, ModalAnswerer* answerer = nullptr, bool showTaskWindow = false);

// The application's main window, or null.
nv::CMainFrame* MainFrameOf(const nv::CNotavia4App& app);
// Opens the file through the application; the score document, or null.
nv::CNotavia4Doc* OpenScore(nv::CNotavia4App& app, const QString& path);
// The score frame of the document's first view, or null.
nv::CEMFFrame* ScoreFrameOf(nv::CDocument* doc);
// The active pane of that frame, or null.
nv::CNotavia4View* ScorePaneOf(nv::CDocument* doc);
// The point of the pane's viewport that shows the editing point.
QPoint ViewportPoint(nv::CNotavia4View* pane, nv::CPoint editing);

// Answers the next "MIDI Views" dialog with OK, after choosing row of its list when row is 0 or more.
void AnswerMidiViewsOk(ModalAnswerer& answerer, int row);

// The bytes the program saves for the score.
QByteArray SavedScoreBytes(nv::CScore& score);
// The file of a score of rows x bars of music.
QByteArray MusicScoreFile(int rows, int bars);

// Scores opened from now on load on the calling thread, with no progress window.
void LoadScoresOnTheCallingThread();

template <typename App = nv::CNotavia4App> class CStartedApp {
public:
    explicit CStartedApp(bool chooseLanguage = true) : environment(chooseLanguage), app(TestArgc(), TestArgv()) {
        started = StartApplication(app);
        LoadScoresOnTheCallingThread();
    }
    CStartedApp(const CStartedApp&) = delete;
    CStartedApp& operator=(const CStartedApp&) = delete;

    nv::CMainFrame* Main() const { return MainFrameOf(app); }
    nv::CNotavia4Doc* Open(const QString& path) { return OpenScore(app, path); }

    CAppEnvironment environment;
    App app;
    bool started = false;
};

} // namespace nvtest
