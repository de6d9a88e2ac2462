#include "Source/Mac/MacMFC/MacMain.h"

#include "Source/Mac/MacMFC/PathUtils.h"
#include "base/command_line.h"
#include "base/logging.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QString>
#include <QVariant>

#include <atomic>
#include <mutex>
#include <string>

namespace nv {

namespace {

std::atomic<NVThreadId> g_mainThread{0};
std::atomic<bool> g_threadingInitialized{false};

// The colour scheme the desktop asks applications for (GNOME and KDE publish it through the settings portal; Qt
// of this version reads it into no palette). Only a real window system has a desktop: headless and test runs are
// never asked, and a missing bus or portal, or a slow one, counts as no preference.
EDesktopColorScheme DesktopColorScheme() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return EDesktopColorScheme::NoPreference;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return EDesktopColorScheme::NoPreference;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    constexpr int kPortalTimeoutMs = 300;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return EDesktopColorScheme::NoPreference;
    // The value comes wrapped in a variant, by some portals in two.
    QVariant value = reply.arguments().constFirst();
    for (int depth = 0; depth < 2 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || scheme > 2)
        return EDesktopColorScheme::NoPreference;
    return static_cast<EDesktopColorScheme>(scheme);
}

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

bool ChooseDarkAppearance(const QByteArray& forced, EDesktopColorScheme desktop, int windowLightness) {
    const QByteArray value = forced.trimmed().toLower();
    if (value == "dark")
        return true;
    if (value == "light")
        return false;
    if (desktop != EDesktopColorScheme::NoPreference)
        return desktop == EDesktopColorScheme::PreferDark;
    return windowLightness < 128;
}

bool IsInDarkMode() {
    const QByteArray forced = qgetenv("NV_APPEARANCE");
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ChooseDarkAppearance(forced, EDesktopColorScheme::NoPreference, 255);
    // The portal is asked only when the override does not decide.
    const QByteArray value = forced.trimmed().toLower();
    const EDesktopColorScheme desktop =
        value == "dark" || value == "light" ? EDesktopColorScheme::NoPreference : DesktopColorScheme();
    return ChooseDarkAppearance(forced, desktop,
                                QGuiApplication::palette().color(QPalette::Active, QPalette::Window).lightness());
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
