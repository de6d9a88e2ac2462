// Points the process's temporary location (TMPDIR, which Qt reads at every call) at a fresh folder for the
// lifetime of the object, and optionally the Qt application name too; both are restored afterwards. Tests
// of temporary files use it so that nothing is left in the machine's real temporary folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace nvtest {

class ScopedTempLocation {
public:
    // An empty name keeps the application name as it is.
    explicit ScopedTempLocation(const QString& applicationName = QString());
    ~ScopedTempLocation();
    ScopedTempLocation(const ScopedTempLocation&) = delete;
    ScopedTempLocation& operator=(const ScopedTempLocation&) = delete;

    // The folder TMPDIR now names.
    QString Path() const { return m_dir->path(); }
    bool IsValid() const { return m_dir->isValid(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_hadTmpdir = false;
    std::string m_oldTmpdir;
    bool m_renamed = false;
    QString m_oldName;
};

} // namespace nvtest
