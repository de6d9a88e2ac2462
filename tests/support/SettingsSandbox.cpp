/*
 * Redirects the settings store by changing the process-wide QSettings paths for one format, which
 * affects only QSettings objects created afterwards.
 */
#include "tests/support/SettingsSandbox.h"

#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Mac/MacOthers/System/SettingsFileFormat.h"

#include <QSettings>
#include <QTemporaryDir>

namespace nvtest {

namespace {
void PointStoreAt(const QString& folder) {
    QSettings::setPath(nv::CSettingsFileFormat::Get(), QSettings::UserScope, folder);
    // QSettings falls back to system scope for keys the user scope lacks, so that scope is
    // redirected as well.
    QSettings::setPath(nv::CSettingsFileFormat::Get(), QSettings::SystemScope, folder + "/system");
}

// Where the store points between sandboxes: a folder of the test process, removed when it exits.
const QString& IdleFolder() {
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}
} // namespace

CSettingsSandbox::CSettingsSandbox() : m_dir(std::make_unique<QTemporaryDir>()) {
    PointStoreAt(m_dir->path());
}

CSettingsSandbox::~CSettingsSandbox() {
    // The destructor body runs before m_dir is destroyed, so the store has already moved away when
    // QTemporaryDir deletes the folder.
    PointStoreAt(IdleFolder());
}

QString CSettingsSandbox::Folder() const {
    return m_dir->path();
}

QString CSettingsSandbox::ApplicationStoreFile() const {
    return nv::CMacPreferences("Velmora", "Notavia Reader", nv::CMacPreferences::CurrentUser,
                               nv::CMacPreferences::AnyHost)
        .GetStoreFileName();
}

} // namespace nvtest
