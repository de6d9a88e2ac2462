/*
 * Swaps process-wide state in the constructor and restores it in the destructor, so overlapping
 * objects must end in reverse order.
 */
#include "tests/support/ScopedTempLocation.h"

#include <QCoreApplication>

#include <cstdlib>

namespace nvtest {

ScopedTempLocation::ScopedTempLocation(const QString& applicationName) : m_dir(std::make_unique<QTemporaryDir>()) {
    if (const char* old = std::getenv("TMPDIR")) {
        m_hadTmpdir = true;
        // Copied, because the setenv below may invalidate the pointer getenv returned.
        m_oldTmpdir = old;
    }
    setenv("TMPDIR", m_dir->path().toLocal8Bit().constData(), 1);
    if (!applicationName.isEmpty()) {
        m_renamed = true;
        m_oldName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(applicationName);
    }
}

// m_dir deletes its folder only after this body, once TMPDIR no longer names it.
ScopedTempLocation::~ScopedTempLocation() {
    if (m_renamed)
        QCoreApplication::setApplicationName(m_oldName);
    if (m_hadTmpdir)
        setenv("TMPDIR", m_oldTmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace nvtest
