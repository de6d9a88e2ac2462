#include "tests/support/TestResources.h"

#include "tests/support/QtApp.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>

namespace nvtest {

bool EnsureTestResources(const char* fixturesDir) {
    static const bool s_ready = [fixturesDir] {
        if (QFile::exists(":/nvtest/ten.txt"))
            return true;
        EnsureApplication();
        static QTemporaryDir s_dir; // the registered file must outlive every reader
        if (!s_dir.isValid())
            return false;
        const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/rcc";
        const QString qrc = QString::fromUtf8(fixturesDir) + "/resources/nvtest.qrc";
        const QString out = s_dir.filePath("nvtest.rcc");
        QProcess process;
        process.start(rcc, {"-binary", qrc, "-o", out});
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        return QResource::registerResource(out) && QFile::exists(":/nvtest/ten.txt");
    }();
    return s_ready;
}

} // namespace nvtest
