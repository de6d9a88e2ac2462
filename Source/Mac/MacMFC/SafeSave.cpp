#include "Source/Mac/MacMFC/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nv {

namespace {

constexpr int kStemLength = 40; // keeps the temporary name well within the limit of a file name
constexpr int kMaxExtensionLength = 16;
constexpr int kSuffixLength = 6;
const QLatin1String kMarker(".nvsave-");

thread_local int t_nLastError = 0;

// The temporary files of the saves of this process that have not ended.
class COwnTemporaries {
public:
    void Add(const QString& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paths.insert(path);
    }
    void Remove(const QString& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paths.erase(path);
    }
    bool Contains(const QString& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_paths.count(path) != 0;
    }

private:
    std::mutex m_mutex;
    std::set<QString> m_paths;
};

COwnTemporaries& OwnTemporaries() {
    static COwnTemporaries* temporaries = new COwnTemporaries; // outlives every static that may still save
    return *temporaries;
}

QString Absolute(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

// The parts of the target's name that its temporary files carry.
void SplitTargetName(const QString& targetName, QString& stem, QString& extension) {
    const int nDot = targetName.lastIndexOf(QLatin1Char('.'));
    stem = nDot > 0 ? targetName.left(nDot) : targetName;
    extension = nDot > 0 ? targetName.mid(nDot) : QString();
    stem.truncate(kStemLength);
    if (extension.size() > kMaxExtensionLength)
        extension.clear();
}

bool IsSuffixCharacter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The file a save of path replaces: the file a link points to, made absolute.
QString ResolveTarget(const QString& path) {
    QFileInfo info(path);
    if (info.isSymLink()) {
        const QString strResolved = info.canonicalFilePath();
        if (!strResolved.isEmpty())
            info = QFileInfo(strResolved);
    }
    return info.absoluteFilePath();
}

// Creates the temporary file exclusively and locks it; the descriptor, or -1 with errno set.
int CreateTemporary(const QString& target, QString& created) {
    const QFileInfo info(target);
    QString strStem;
    QString strExtension;
    SplitTargetName(info.fileName(), strStem, strExtension);
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int nAttempt = 0; nAttempt < 100; ++nAttempt) {
        QString strSuffix;
        for (int i = 0; i < kSuffixLength; ++i)
            strSuffix += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof(kChars) - 1))]);
        const QString strCandidate =
            info.absolutePath() + QLatin1String("/.") + strStem + kMarker + strSuffix + strExtension;
        const QByteArray encoded = QFile::encodeName(strCandidate);
        const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Marks the file as in use, so that another process's clean-up of stale temporaries leaves it alone.
            ::flock(fd, LOCK_EX | LOCK_NB);
            created = strCandidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Writes every byte, going on after short writes and interruptions. 0 or the errno of the failure.
int WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t nWritten = ::write(fd, data, static_cast<size_t>(size));
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (nWritten == 0)
            return ENOSPC; // a write that makes no progress would loop for ever
        data += nWritten;
        size -= nWritten;
    }
    return 0;
}

int SyncDescriptor(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Flushes the folder's entries, so that a rename in it survives a power cut. File systems that cannot sync a
// folder say so with EINVAL; there the rename is as durable as it can be made.
int SyncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int nError = SyncDescriptor(fd);
    ::close(fd);
    if (nError == EINVAL || nError == ENOTSUP)
        nError = 0;
    return nError;
}

int Remember(int nError) {
    if (nError != 0)
        t_nLastError = nError;
    return nError;
}

} // namespace

CSafeSave::CSafeSave(const QString& target) : m_strTarget(ResolveTarget(target)) {
    m_fd = CreateTemporary(m_strTarget, m_strTemporary);
    if (m_fd < 0) {
        Fail(errno);
        return;
    }
    OwnTemporaries().Add(m_strTemporary);
}

CSafeSave::~CSafeSave() {
    Discard();
}

bool CSafeSave::Fail(int nError) {
    if (m_nError == 0)
        m_nError = nError != 0 ? nError : EIO;
    Remember(m_nError);
    return false;
}

void CSafeSave::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTemporary.isEmpty()) {
        if (!m_bCommitted)
            ::unlink(QFile::encodeName(m_strTemporary).constData());
        OwnTemporaries().Remove(m_strTemporary);
        m_strTemporary.clear();
    }
}

bool CSafeSave::Write(const char* data, qint64 size) {
    if (m_fd < 0 || m_nError != 0)
        return Fail(EBADF);
    if (size <= 0)
        return true;
    const int nError = WriteAll(m_fd, data, size);
    return nError == 0 || Fail(nError);
}

bool CSafeSave::Commit() {
    if (m_fd < 0 || m_nError != 0) {
        Fail(EBADF);
        Discard();
        return false;
    }
    // Everything written through this or any other descriptor of the file reaches the disk before the name
    // moves: a rename of data still in memory can leave an empty file after a crash.
    if (const int nError = SyncDescriptor(m_fd)) {
        Fail(nError);
        Discard();
        return false;
    }
    // The new file keeps the permissions of the one it replaces.
    struct stat targetStat {};
    const QByteArray encodedTarget = QFile::encodeName(m_strTarget);
    if (::stat(encodedTarget.constData(), &targetStat) == 0 && S_ISREG(targetStat.st_mode))
        ::fchmod(m_fd, targetStat.st_mode & 07777);
    // The rename happens while the lock is still held, so no clean-up elsewhere can take the file first.
    if (::rename(QFile::encodeName(m_strTemporary).constData(), encodedTarget.constData()) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    m_bCommitted = true;
    const int nFolderError = SyncFolder(QFileInfo(m_strTarget).absolutePath());
    Discard();
    if (nFolderError != 0)
        return Fail(nFolderError); // the new file is in place, but its name may not survive a power cut
    RemoveStaleTemporaries(m_strTarget);
    return true;
}

int CSafeSave::WriteFile(const QString& target, const char* data, qint64 size) {
    CSafeSave save(target);
    if (save.IsOpen() && save.Write(data, size))
        save.Commit();
    return save.GetError();
}

int CSafeSave::WriteInPlace(const QString& path, const char* data, qint64 size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return Remember(errno);
    int nError = WriteAll(fd, data, size);
    if (nError == 0)
        nError = SyncDescriptor(fd);
    if (::close(fd) != 0 && nError == 0 && errno != EINTR)
        nError = errno;
    return Remember(nError);
}

bool CSafeSave::IsOwnTemporary(const QString& path) {
    return !path.isEmpty() && OwnTemporaries().Contains(Absolute(path));
}

bool CSafeSave::IsTemporaryNameOf(const QString& fileName, const QString& targetFileName) {
    QString strStem;
    QString strExtension;
    SplitTargetName(targetFileName, strStem, strExtension);
    const QString strPrefix = QLatin1Char('.') + strStem + kMarker;
    if (fileName.size() != strPrefix.size() + kSuffixLength + strExtension.size() || !fileName.startsWith(strPrefix) ||
        !fileName.endsWith(strExtension))
        return false;
    for (int i = 0; i < kSuffixLength; ++i) {
        if (!IsSuffixCharacter(fileName[strPrefix.size() + i]))
            return false;
    }
    return true;
}

int CSafeSave::RemoveStaleTemporaries(const QString& target) {
    const QFileInfo targetInfo(ResolveTarget(target));
    const QDir folder = targetInfo.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    int nRemoved = 0;
    for (const QString& name : names) {
        if (!IsTemporaryNameOf(name, targetInfo.fileName()))
            continue;
        const QString strPath = folder.absoluteFilePath(name);
        if (OwnTemporaries().Contains(strPath))
            continue;
        const QByteArray encoded = QFile::encodeName(strPath);
        // No link is followed and only a plain file that no running save holds locked is removed.
        const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(encoded.constData()) == 0)
            ++nRemoved;
        ::close(fd);
    }
    return nRemoved;
}

int CSafeSave::SyncFolderOf(const QString& path) {
    return Remember(SyncFolder(QFileInfo(path).absolutePath()));
}

int CSafeSave::GetLastError() {
    return t_nLastError;
}

void CSafeSave::ClearLastError() {
    t_nLastError = 0;
}

} // namespace nv
