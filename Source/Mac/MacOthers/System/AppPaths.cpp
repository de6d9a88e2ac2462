#include "Source/Mac/MacOthers/System/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nv {

namespace {

// Makes path a folder that only we can enter, or checks that the existing one is such a folder: a real
// folder (not a link), owned by the effective user, with no access for group or others (tightened when we
// own it). Opening it without following links closes the gap between the check and the change of mode.
bool EnsurePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 077) != 0)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

// A fresh private folder made once per process (per temporary location), for when the usual name cannot be
// used.
QString ProcessTempDir(const QString& base, const QString& name) {
    static std::mutex lock;
    static QString madeIn;
    static QString made;
    std::lock_guard<std::mutex> guard(lock);
    if (!made.isEmpty() && madeIn == base && QFileInfo(made).isDir())
        return made;
    const QString stem = name.isEmpty() ? QStringLiteral("nv") : name;
    const std::string templ = (base + "/" + stem + "-XXXXXX").toStdString();
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return QString();
    madeIn = base;
    made = QString::fromUtf8(buffer.data());
    return made;
}

} // namespace

QString AppPaths::UserDataDir() {
    return StandardDir(QStandardPaths::AppDataLocation);
}

QString AppPaths::StandardDir(QStandardPaths::StandardLocation location) {
    return QStandardPaths::standardLocations(location).value(0);
}

QString AppPaths::ExecutableDir() {
    if (!QCoreApplication::instance())
        return QString();
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::ResourceDir() {
    const QByteArray over = qgetenv(kResourceDirVariable);
    if (!over.isEmpty())
        return QString::fromLocal8Bit(over);
    const QString exe = ExecutableDir();
    if (exe.isEmpty())
        return QString();
    return QDir::cleanPath(exe + "/../share/notavia");
}

QString AppPaths::ManualsDir() {
    return Join(ResourceDir(), QStringLiteral("Manuals"));
}

QString AppPaths::TempDir() {
    QString base = StandardDir(QStandardPaths::TempLocation);
    if (base.isEmpty())
        return QString();
    while (base.size() > 1 && base.endsWith('/'))
        base.chop(1);
    if (!QDir().mkpath(base))
        return QString();
    QString name = QCoreApplication::applicationName();
    if (name.contains('/'))
        name.clear();
    if (!name.isEmpty()) {
        const QString path = base == "/" ? "/" + name : base + "/" + name;
        if (EnsurePrivateFolder(path.toStdString()))
            return path;
    }
    return ProcessTempDir(base == "/" ? QString() : base, name);
}

QString AppPaths::Join(const QString& base, const QString& sub) {
    return sub.isEmpty() ? base : base + "/" + sub;
}

} // namespace nv
