#include "Source/Mac/MacOthers/System/MacPreferences.h"

#include "Source/Mac/MacMFC/Encoding.h"
#include "Source/Mac/MacMFC/SafeSave.h"
#include "Source/Mac/MacOthers/System/SettingsFileFormat.h"

#include <QByteArray>
#include <QSettings>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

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

} // namespace

CMacPreferences::CMacPreferences(const char* organisation, const char* application, User user, Host /*host*/)
    : m_organisation(FromUtf8(organisation)), m_application(FromUtf8(application)), m_user(user) {}

CMacPreferences::~CMacPreferences() = default;

bool CMacPreferences::Open(const char* section) {
    m_settings =
        std::make_unique<QSettings>(CSettingsFileFormat::Get(), QSettings::UserScope, m_organisation, m_application);
    m_settings->setFallbacksEnabled(false);
    Anchors().Keep(m_settings->fileName(), m_organisation, m_application);
    if (section)
        m_settings->beginGroup(QString::fromUtf8(section));
    return true;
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

int CMacPreferences::Write(const char* section, const char* key, const QVariant& value) {
    if (!key || !*key || !FindDictionary(section))
        return 0;
    const QString name = QString::fromUtf8(key);
    const QVariant previous = m_settings->value(name);
    if (value.isValid())
        m_settings->setValue(name, value);
    else
        m_settings->remove(name);
    m_settings->sync();
    // A damaged file reads as empty (a format error) and is replaced by this write; only an access error
    // means the value did not reach the disk.
    if (m_settings->status() != QSettings::AccessError) {
        CSafeSave::SyncFolderOf(m_settings->fileName());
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
    const QVariant value = m_settings->value(QString::fromUtf8(key));
    Release();
    bool ok = false;
    const int result = value.toInt(&ok);
    return value.isValid() && ok ? result : nDefault;
}

long long CMacPreferences::GetInt64(const char* section, const char* key, long long nDefault) {
    if (!key || !*key || !FindDictionary(section))
        return nDefault;
    const QVariant value = m_settings->value(QString::fromUtf8(key));
    Release();
    bool ok = false;
    const long long result = value.toLongLong(&ok);
    return value.isValid() && ok ? result : nDefault;
}

CString CMacPreferences::GetString(const char* section, const char* key, const char* pszDefault) {
    if (!key || !*key || !FindDictionary(section))
        return CString(pszDefault);
    const QVariant value = m_settings->value(QString::fromUtf8(key));
    Release();
    if (value.typeId() != QMetaType::QString)
        return CString(pszDefault);
    return CString(value.toString());
}

int CMacPreferences::GetBinary(const char* section, const char* key, unsigned char** data, unsigned* size) {
    if (!data || !size || !key || !*key || !FindDictionary(section))
        return 0;
    const QVariant value = m_settings->value(QString::fromUtf8(key));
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
    if (section)
        m_settings->remove(QString::fromUtf8(section));
    m_settings->sync();
    return true;
}

void CMacPreferences::Clear() {
    if (!HasNames())
        return;
    Open(nullptr);
    m_settings->clear();
    m_settings->sync();
    Release();
}

QVariant CMacPreferences::GetObject(const char* key) {
    if (!key || !m_settings)
        return QVariant();
    return m_settings->value(QString::fromUtf8(key));
}

int CMacPreferences::SetObject(const char* key, const QVariant& value) {
    if (!key || !value.isValid() || !m_settings)
        return 0;
    m_settings->setValue(QString::fromUtf8(key), value);
    return 1;
}

bool CMacPreferences::ApplyChanges(const char* section) {
    if (!section || !HasNames() || !m_settings)
        return false;
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError)
        return false;
    CSafeSave::SyncFolderOf(m_settings->fileName());
    return true;
}

QString CMacPreferences::GetStoreFileName() const {
    return QSettings(CSettingsFileFormat::Get(), QSettings::UserScope, m_organisation, m_application).fileName();
}

} // namespace nv
