// Process entry: prepares what the Qt application and the framework need, turns on logging from the command line,
// records the main thread, then makes the one application object and runs it.
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/MacMain.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/UI/Notavia4App.h"
#include "base/logging.h"

#include <QCoreApplication>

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

    nv::CNotavia4App app(argc, argv);
    if (app.nv::CWinApp::InitApplication()) {
        app.InitInstance();
        app.nv::CWinApp::Run();
    }
    return 0;
}
