#include "Source/Mac/MacMFC/MacMain.h"

#include "Source/Mac/MacMFC/PathUtils.h"
#include "base/command_line.h"
#include "base/logging.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPalette>

#include <atomic>
#include <mutex>
#include <string>

namespace nv {

namespace {

std::atomic<NVThreadId> g_mainThread{0};
std::atomic<bool> g_threadingInitialized{false};

std::mutex g_capslockLock;
std::function<bool()>& CapslockQuery() {
    static std::function<bool()> query;
    return query;
}

// The default log file: "Notavia.log" in the user's data folder; empty when that folder is unknown, so that
// nothing is written beside the root folder.
std::string DefaultLogFile() {
    const CString dir = GetDefaultUserDir(CString());
    if (dir.IsEmpty())
        return std::string();
    return std::string(GetDefaultUserDir(CString("Notavia.log")).GetString());
}

} // namespace

void InitLogging(int argc, char** argv) {
    base::CommandLine::Init(argc, argv);

    logging::LoggingSettings settings;
    settings.logging_dest = logging::LOG_TO_SYSTEM_DEBUG_LOG | logging::LOG_TO_STDERR;
    settings.log_file = nullptr;
    settings.lock_log = logging::LOCK_LOG_FILE;
    settings.delete_old = logging::APPEND_TO_OLD_LOG_FILE;

    std::string path;
    const base::CommandLine* command = base::CommandLine::ForCurrentProcess();
    if (command->HasSwitch("log-file")) {
        path = command->GetSwitchValueNative("log-file");
        if (path.empty())
            path = DefaultLogFile();
        if (!path.empty()) {
            settings.logging_dest = logging::LOG_TO_ALL;
            settings.log_file = path.c_str();
            settings.delete_old = logging::DELETE_OLD_LOG_FILE;
        }
    }
    logging::BaseInitLoggingImpl_built_with_NDEBUG(settings);
}

void InitThreading() {
    g_mainThread.store(pthread_self());
    g_threadingInitialized.store(true);
}

bool IsThreadingInitalized() {
    return g_threadingInitialized.load();
}

NVThreadId GetMainThreadId() {
    return g_mainThread.load();
}

NVThreadId GetThisThreadId() {
    return pthread_self();
}

bool IsInDarkMode() {
    const QByteArray forced = qgetenv("NV_APPEARANCE").trimmed().toLower();
    if (forced == "dark")
        return true;
    if (forced == "light")
        return false;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Window).lightness() < 128;
}

void DisableAutomaticWindowTabbing() {}

bool IsCapslockOn() {
    std::lock_guard<std::mutex> guard(g_capslockLock);
    const std::function<bool()>& query = CapslockQuery();
    return query ? query() : false;
}

void SetCapslockQuery(std::function<bool()> query) {
    std::lock_guard<std::mutex> guard(g_capslockLock);
    CapslockQuery() = std::move(query);
}

bool IsChromeOS() {
    return false;
}

void OpenFileThroughGarcon(const CString&) {}

} // namespace nv
