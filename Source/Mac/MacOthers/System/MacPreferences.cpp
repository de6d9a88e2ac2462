#include "Source/Mac/MacOthers/System/MacPreferences.h"

#include "Source/Mac/MacMFC/Encoding.h"
#include "Source/Mac/MacMFC/SafeSave.h"
#include "Source/Mac/MacOthers/System/SettingsFileFormat.h"

#include "Source/UI/Strings/StringIds.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nv {

namespace {

// Qt keeps the parsed content of a store file while some settings object uses the file, and otherwise only in a
// small cache that the application's store (hundreds of settings) outgrows; every open would then rebuild Qt's
// map of the whole file. One idle settings object per store file keeps that content alive, so opening the store
// for a read of an unchanged file costs a check of the file's size and time. The idle objects never write.
class CStoreAnchors {
public:
    void Keep(const QString& fileName, const QString& organisation, const QString& application) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_anchors.count(fileName))
            return;
        if (m_anchors.size() >= kMaxFiles)
            m_anchors.clear();
        m_anchors.emplace(fileName, std::make_unique<QSettings>(CSettingsFileFormat::Get(), QSettings::UserScope,
                                                                organisation, application));
    }

private:
    static constexpr std::size_t kMaxFiles = 8;
    std::mutex m_mutex;
    std::map<QString, std::unique_ptr<QSettings>> m_anchors;
};

CStoreAnchors& Anchors() {
    // Never destroyed: settings objects deleted during exit would outlive the Qt globals they use.
    static CStoreAnchors* anchors = new CStoreAnchors;
    return *anchors;
}

QString SystemWords(int nErrno) {
    return QString::fromLocal8Bit(std::strerror(nErrno));
}

// Why the store's file cannot be read as a store; empty when it can, or when there is none.
QString WhyStoreUnreadable(const QString& fileName) {
    // Far beyond any store of settings; a file that size is no store, and is not read into memory.
    constexpr off_t kMaxStoreSize = 64 * 1024 * 1024;
    const QByteArray name = QFile::encodeName(fileName);
    // Not blocking: a pipe in the file's place must not hang the start.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? QString() : SystemWords(errno);
    struct stat st;
    QString reason;
    if (::fstat(fd, &st) != 0) {
        reason = SystemWords(errno);
    } else if (S_ISDIR(st.st_mode)) {
        reason = SystemWords(EISDIR);
    } else if (!S_ISREG(st.st_mode) || st.st_size > kMaxStoreSize) {
        reason = QString(CString::LoadString_(IDS_SETTINGS_FILE_DAMAGED));
    } else {
        QByteArray data(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, static_cast<size_t>(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                reason = SystemWords(errno);
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
        QSettings::SettingsMap map;
        if (reason.isEmpty() && (done != data.size() || !CSettingsFileFormat::Decode(data, map)))
            reason = QString(CString::LoadString_(IDS_SETTINGS_FILE_DAMAGED));
    }
    ::close(fd);
    return reason;
}

// Why a write of the store's file did not reach the disk: the error of the write itself when the format saw one,
// else what keeps the file or its folder from being written.
QString WhyStoreNotWritten(const QString& fileName) {
    if (const int nError = CSettingsFileFormat::TakeLastWriteError())
        return SystemWords(nError);
    const QByteArray name = QFile::encodeName(fileName);
    struct stat st;
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return SystemWords(EISDIR);
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return SystemWords(errno);
        ::close(fd);
    } else if (errno != ENOENT) {
        return SystemWords(errno);
    }
    // Qt makes the folders that are missing: what counts is the nearest one that is there.
    QDir folderDir = QFileInfo(fileName).absoluteDir();
    QByteArray folder = QFile::encodeName(folderDir.absolutePath());
    while (::stat(folder.constData(), &st) != 0) {
        if (errno != ENOENT || folderDir.isRoot() || !folderDir.cdUp())
            return SystemWords(errno);
        folder = QFile::encodeName(folderDir.absolutePath());
    }
    if (!S_ISDIR(st.st_mode))
        return SystemWords(ENOTDIR);
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return SystemWords(errno);
    // Qt writes a lock file and the new store beside the old one: a disk or quota that is full shows when a
    // small file is written there.
    QByteArray probe = folder + "/.nvconf-probe-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return SystemWords(errno);
    const char bytes[512] = {};
    int nError = 0;
    for (size_t done = 0; done < sizeof bytes && nError == 0;) {
        const ssize_t n = ::write(fd, bytes + done, sizeof bytes - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            nError = errno;
        else if (n == 0)
            nError = EIO;
    }
    if (nError == 0 && ::fsync(fd) != 0)
        nError = errno;
    ::close(fd);
    ::unlink(probe.constData());
    if (nError != 0)
        return SystemWords(nError);
    return QString(CString::LoadString_(IDS_CAUSE_UNKNOWN));
}

std::mutex g_reporterMutex;
CMacPreferences::WriteFailureReporter& Reporter() {
    // Never destroyed: a write during exit may still ask for it.
    static auto* reporter = new CMacPreferences::WriteFailureReporter;
    return *reporter;
}

void ReportWriteFailure(const QString& fileName) {
    const QString reason = WhyStoreNotWritten(fileName);
    CMacPreferences::WriteFailureReporter reporter;
    {
        std::lock_guard<std::mutex> lock(g_reporterMutex);
        reporter = Reporter();
    }
    if (reporter)
        reporter(fileName, reason);
}

} // namespace

CMacPreferences::CMacPreferences(const char* organisation, const char* application, User user, Host /*host*/)
    : m_organisation(FromUtf8(organisation)), m_application(FromUtf8(application)), m_user(user) {}

CMacPreferences::~CMacPreferences() = default;

bool CMacPreferences::Open(const char* section) {
    if (CMacPreferencesBatch* batch = CMacPreferencesBatch::GetActive()) {
        m_settings = batch->Settings(m_organisation, m_application);
    } else {
        m_settings = std::make_shared<QSettings>(CSettingsFileFormat::Get(), QSettings::UserScope, m_organisation,
                                                 m_application);
        m_settings->setFallbacksEnabled(false);
        Anchors().Keep(m_settings->fileName(), m_organisation, m_application);
    }
    m_section = section ? QString::fromUtf8(section) : QString();
    return true;
}

QString CMacPreferences::InSection(const char* key) const {
    const QString name = QString::fromUtf8(key);
    return m_section.isEmpty() ? name : m_section + QLatin1Char('/') + name;
}

bool CMacPreferences::HasNames() const {
    // Qt keeps a store without an organisation under a made-up one; such a store is as unusable as one
    // without an application name.
    return !m_organisation.isEmpty() && !m_application.isEmpty();
}

bool CMacPreferences::FindDictionary(const char* section) {
    if (!section || !HasNames())
        return false;
    return Open(section);
}

void CMacPreferences::Release() {
    m_settings.reset();
}

bool CMacPreferences::Sync() {
    if (CMacPreferencesBatch* batch = CMacPreferencesBatch::GetActive(); batch && batch->Owns(m_settings.get()))
        return true;
    m_settings->sync();
    // A damaged file reads as empty (a format error) and is replaced by this write; only an access error
    // means the values did not reach the disk.
    if (m_settings->status() == QSettings::AccessError) {
        ReportWriteFailure(m_settings->fileName());
        return false;
    }
    CSafeSave::SyncFolderOf(m_settings->fileName());
    return true;
}

int CMacPreferences::Write(const char* section, const char* key, const QVariant& value) {
    if (!key || !*key || !FindDictionary(section))
        return 0;
    const QString name = InSection(key);
    if (CMacPreferencesBatch* batch = CMacPreferencesBatch::GetActive())
        batch->Remember(*m_settings, name);
    const QVariant previous = m_settings->value(name);
    if (value.isValid())
        m_settings->setValue(name, value);
    else
        m_settings->remove(name);
    if (Sync()) {
        Release();
        return 1;
    }
    // Qt keeps a change that did not reach the disk pending in the state it shares between the settings
    // objects of one file, where every later reader in this process would see it: put back what the disk holds.
    if (previous.isValid())
        m_settings->setValue(name, previous);
    else
        m_settings->remove(name);
    Release();
    return 0;
}

int CMacPreferences::GetInt(const char* section, const char* key, int nDefault) {
    if (!key || !*key || !FindDictionary(section))
        return nDefault;
    const QVariant value = m_settings->value(InSection(key));
    Release();
    bool ok = false;
    const int result = value.toInt(&ok);
    return value.isValid() && ok ? result : nDefault;
}

long long CMacPreferences::GetInt64(const char* section, const char* key, long long nDefault) {
    if (!key || !*key || !FindDictionary(section))
        return nDefault;
    const QVariant value = m_settings->value(InSection(key));
    Release();
    bool ok = false;
    const long long result = value.toLongLong(&ok);
    return value.isValid() && ok ? result : nDefault;
}

CString CMacPreferences::GetString(const char* section, const char* key, const char* pszDefault) {
    if (!key || !*key || !FindDictionary(section))
        return CString(pszDefault);
    const QVariant value = m_settings->value(InSection(key));
    Release();
    if (value.typeId() != QMetaType::QString)
        return CString(pszDefault);
    return CString(value.toString());
}

int CMacPreferences::GetBinary(const char* section, const char* key, unsigned char** data, unsigned* size) {
    if (!data || !size || !key || !*key || !FindDictionary(section))
        return 0;
    const QVariant value = m_settings->value(InSection(key));
    Release();
    if (value.typeId() != QMetaType::QByteArray)
        return 0;
    const QByteArray bytes = value.toByteArray();
    *size = static_cast<unsigned>(bytes.size());
    *data = nullptr;
    if (!bytes.isEmpty()) {
        *data = new unsigned char[bytes.size()];
        std::memcpy(*data, bytes.constData(), bytes.size());
    }
    return 1;
}

int CMacPreferences::SetInt(const char* section, const char* key, int value) {
    return Write(section, key, QVariant(value));
}

int CMacPreferences::SetInt64(const char* section, const char* key, long long value) {
    return Write(section, key, QVariant(static_cast<qlonglong>(value)));
}

int CMacPreferences::SetString(const char* section, const char* key, const char* value) {
    if (!value)
        return 0;
    return Write(section, key, QVariant(QString::fromUtf8(value)));
}

int CMacPreferences::SetBinary(const char* section, const char* key, unsigned char* data, unsigned size) {
    if (!data || size == 0)
        return 0;
    return Write(section, key, QVariant(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
}

int CMacPreferences::RemoveKey(const char* section, const char* key) {
    return Write(section, key, QVariant());
}

bool CMacPreferences::RemoveDictionary(const char* section) {
    if (!HasNames())
        return false;
    Open(nullptr);
    if (section) {
        const QString group = QString::fromUtf8(section);
        if (CMacPreferencesBatch* batch = CMacPreferencesBatch::GetActive())
            batch->RememberGroup(*m_settings, group);
        m_settings->remove(group);
    }
    Sync();
    return true;
}

void CMacPreferences::Clear() {
    if (!HasNames())
        return;
    Open(nullptr);
    if (CMacPreferencesBatch* batch = CMacPreferencesBatch::GetActive())
        batch->RememberGroup(*m_settings, QString());
    m_settings->clear();
    Sync();
    Release();
}

QVariant CMacPreferences::GetObject(const char* key) {
    if (!key || !m_settings)
        return QVariant();
    return m_settings->value(InSection(key));
}

int CMacPreferences::SetObject(const char* key, const QVariant& value) {
    if (!key || !value.isValid() || !m_settings)
        return 0;
    const QString name = InSection(key);
    if (CMacPreferencesBatch* batch = CMacPreferencesBatch::GetActive(); batch && batch->Owns(m_settings.get()))
        batch->Remember(*m_settings, name);
    m_settings->setValue(name, value);
    return 1;
}

bool CMacPreferences::ApplyChanges(const char* section) {
    if (!section || !HasNames() || !m_settings)
        return false;
    return Sync();
}

QString CMacPreferences::GetStoreFileName() const {
    return QSettings(CSettingsFileFormat::Get(), QSettings::UserScope, m_organisation, m_application).fileName();
}

CMacPreferences::SStoreFileCheck CMacPreferences::SetAsideUnreadableStore() const {
    SStoreFileCheck check;
    if (!HasNames())
        return check;
    check.file = GetStoreFileName();
    check.readError = WhyStoreUnreadable(check.file);
    if (check.readError.isEmpty())
        return check;
    const QByteArray from = QFile::encodeName(check.file);
    for (int i = 1; i <= 100; ++i) {
        const QString candidate =
            check.file + QStringLiteral(".unreadable") + (i > 1 ? QStringLiteral("-%1").arg(i) : QString());
        const QByteArray to = QFile::encodeName(candidate);
        struct stat st;
        if (::lstat(to.constData(), &st) == 0)
            continue;
        if (::rename(from.constData(), to.constData()) != 0) {
            check.result = SStoreFileCheck::kNotSetAside;
            check.moveError = SystemWords(errno);
            return check;
        }
        CSafeSave::SyncFolderOf(check.file);
        check.result = SStoreFileCheck::kSetAside;
        check.keptAs = candidate;
        return check;
    }
    check.result = SStoreFileCheck::kNotSetAside;
    check.moveError = SystemWords(EEXIST);
    return check;
}

void CMacPreferences::SetWriteFailureReporter(WriteFailureReporter reporter) {
    std::lock_guard<std::mutex> lock(g_reporterMutex);
    Reporter() = std::move(reporter);
}

} // namespace nv

namespace nv {

namespace {
// The batch open on each thread: store objects are never shared between threads, and neither are the batch's
// settings objects.
thread_local CMacPreferencesBatch* g_threadPreferencesBatch = nullptr;
} // namespace

struct CMacPreferencesBatch::SStore {
    QString organisation;
    QString application;
    std::shared_ptr<QSettings> settings;
    // The value each key changed in the batch held before it (an invalid value: none), to be put back when the
    // batch cannot be written.
    std::map<QString, QVariant> previous;
};

CMacPreferencesBatch::CMacPreferencesBatch() : m_bOuter(g_threadPreferencesBatch == nullptr) {
    if (m_bOuter)
        g_threadPreferencesBatch = this;
}

CMacPreferencesBatch::~CMacPreferencesBatch() {
    Commit();
}

CMacPreferencesBatch* CMacPreferencesBatch::GetActive() {
    return g_threadPreferencesBatch;
}

std::shared_ptr<QSettings> CMacPreferencesBatch::Settings(const QString& organisation, const QString& application) {
    for (const auto& store : m_stores)
        if (store->organisation == organisation && store->application == application)
            return store->settings;
    auto store = std::make_unique<SStore>();
    store->organisation = organisation;
    store->application = application;
    store->settings =
        std::make_shared<QSettings>(CSettingsFileFormat::Get(), QSettings::UserScope, organisation, application);
    store->settings->setFallbacksEnabled(false);
    Anchors().Keep(store->settings->fileName(), organisation, application);
    m_stores.push_back(std::move(store));
    return m_stores.back()->settings;
}

bool CMacPreferencesBatch::Owns(const QSettings* settings) const {
    return std::any_of(m_stores.begin(), m_stores.end(),
                       [settings](const auto& store) { return store->settings.get() == settings; });
}

void CMacPreferencesBatch::Remember(const QSettings& settings, const QString& key) {
    for (const auto& store : m_stores)
        if (store->settings.get() == &settings)
            store->previous.try_emplace(key, settings.value(key));
}

void CMacPreferencesBatch::RememberGroup(QSettings& settings, const QString& group) {
    settings.beginGroup(group);
    const QStringList keys = settings.allKeys();
    settings.endGroup();
    for (const QString& key : keys)
        Remember(settings, group.isEmpty() ? key : group + QLatin1Char('/') + key);
}

bool CMacPreferencesBatch::Commit() {
    if (!m_bOuter || m_bCommitted)
        return true;
    m_bCommitted = true;
    g_threadPreferencesBatch = nullptr;
    bool written = true;
    for (const auto& store : m_stores) {
        if (store->previous.empty())
            continue;
        QSettings& settings = *store->settings;
        settings.sync();
        if (settings.status() != QSettings::AccessError) {
            CSafeSave::SyncFolderOf(settings.fileName());
            continue;
        }
        // As after a single write that failed: what this process reads must be what the disk holds.
        ReportWriteFailure(settings.fileName());
        written = false;
        for (const auto& [key, value] : store->previous) {
            if (value.isValid())
                settings.setValue(key, value);
            else
                settings.remove(key);
        }
    }
    m_stores.clear();
    return written;
}

} // namespace nv
