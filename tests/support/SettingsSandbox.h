// Points the settings store at a private temporary folder for the lifetime of the object, so that a test never
// reads or writes the user's real settings. When the object ends the store is pointed at another private folder
// of the test process, never back at the user's configuration.
#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace nvtest {

class CSettingsSandbox {
public:
    CSettingsSandbox();
    ~CSettingsSandbox();
    CSettingsSandbox(const CSettingsSandbox&) = delete;
    CSettingsSandbox& operator=(const CSettingsSandbox&) = delete;

    // The folder that holds the store files now.
    QString Folder() const;
    // The file of the application's store ("Velmora", "Notavia Reader").
    QString ApplicationStoreFile() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace nvtest
