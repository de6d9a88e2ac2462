// Process entry of the application.
//
// The application object and its window come with the framework's application shell; until then the entry
// prepares the process (environment, names, user folder) and initialises logging from the command line.
#include "base/command_line.h"
#include "base/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <string>

namespace {

std::string DefaultUserDir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

void InitLogging(int argc, char** argv) {
    base::CommandLine::Init(argc, argv);
    logging::LoggingSettings settings;
    settings.logging_dest = logging::LOG_TO_SYSTEM_DEBUG_LOG | logging::LOG_TO_STDERR;
    settings.lock_log = logging::LOCK_LOG_FILE;
    settings.delete_old = logging::APPEND_TO_OLD_LOG_FILE;

    std::string path;
    const base::CommandLine* cmd = base::CommandLine::ForCurrentProcess();
    if (cmd->HasSwitch("log-file")) {
        path = cmd->GetSwitchValueNative("log-file");
        if (path.empty())
            path = DefaultUserDir() + "/Notavia.log";
        if (!path.empty()) {
            settings.logging_dest = logging::LOG_TO_ALL;
            settings.log_file = path.c_str();
            settings.delete_old = logging::DELETE_OLD_LOG_FILE;
        }
    }
    logging::BaseInitLoggingImpl_built_with_NDEBUG(settings);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("UNICODEMAP_JP", "open-19970715-ms");
    QCoreApplication::setOrganizationName("Velmora");
    QCoreApplication::setOrganizationDomain("velmora.example");
    QCoreApplication::setApplicationName("Notavia Reader");
    QDir().mkpath(QString::fromStdString(DefaultUserDir()));

    InitLogging(argc, argv);
    VLOG(1) << "Notavia Reader started";
    return 0;
}
