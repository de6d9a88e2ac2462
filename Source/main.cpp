// Process entry: prepares what the Qt application and the framework need, turns on logging from the command line,
// records the main thread, then makes the one application object and runs it until its main window closes.
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/MacMain.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/UI/Notavia4App.h"
#include "base/logging.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_quitPipe[2] = {-1, -1};

void OnQuitSignal(int) {
    const char byte = 1;
    // Only what is safe in a signal handler: the event loop does the rest.
    (void)!::write(g_quitPipe[1], &byte, 1);
}

// A termination request from the session (SIGTERM, SIGINT, SIGHUP) closes the main window as the user would,
// from the event loop, so that documents are asked about and settings are stored before the process ends.
void InstallQuitRequestHandler(QObject* parent) {
    if (::pipe2(g_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
        char buffer[16];
        while (::read(g_quitPipe[0], buffer, sizeof buffer) > 0) {
        }
        nv::CNotavia4App::RequestQuit();
        if (nv::CWnd* pMain = nv::AfxGetMainWnd()) {
            if (QWidget* pWidget = pMain->GetSafeHwnd())
                pWidget->close();
        }
        // A box that start-up shows (the language dialog, the About box) runs before the event loop, and closing
        // the main window can't end a loop that runs before it: once there is no main window, the box is closed
        // too, and start-up sees the request.
        if (!nv::AfxGetMainWnd()) {
            if (QWidget* pModal = QApplication::activeModalWidget())
                pModal->close();
        }
    });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    // Before any Qt object exists, so that every text codec sees it.
    qputenv("UNICODEMAP_JP", "open-19970715-ms");
    // High-DPI scaling (attribute 20) is always on in Qt 6; the request stays harmless.
    QCoreApplication::setAttribute(static_cast<Qt::ApplicationAttribute>(20));
    // These names select the settings store and the application-data folder.
    QCoreApplication::setOrganizationName("Velmora");
    QCoreApplication::setOrganizationDomain("velmora.example");
    QCoreApplication::setApplicationName("Notavia Reader");

    // The user's data folder holds the log and the user's own files. Its parent folders may be missing on a
    // fresh account, so they are made too; a folder that cannot be made does not stop the start.
    const nv::CString userDir = nv::GetDefaultUserDir(nv::CString());
    if (!userDir.IsEmpty())
        nv::CreateDirectoryRecursively(userDir);

    nv::InitLogging(argc, argv);
    nv::InitThreading();
    VLOG(1) << "Notavia Reader started";
    // The page-image library's first error handler ends the process when an image set runs out of memory, which
    // would lose every open score: its failures are logged and answered instead.
    nv::SetErrorHandler(nv::LoggingErrorHandler);

    nv::CNotavia4App app(argc, argv);
    InstallQuitRequestHandler(&app);
    if (app.nv::CWinApp::InitApplication()) {
        app.InitInstance();
        app.nv::CWinApp::Run();
    }
    return 0;
}
