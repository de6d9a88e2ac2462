/*
 * Builds paths to the fixture files and makes the embedded fixtures readable, compiling them with
 * rcc when the executable doesn't carry them.
 */
#include "tests/support/TestResources.h"

#include "tests/support/QtApp.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>

#include <mutex>
#include <set>
#include <string>

namespace nvtest {

const char* FixturesDir() {
    return NV_TEST_FIXTURES;
}

const char* FixturePath(const char* relative) {
    static std::mutex s_mutex;
    static std::set<std::string> s_paths; // node-based: a returned pointer stays valid as the set grows
    const std::lock_guard<std::mutex> lock(s_mutex);
    // insert returns the element already there for a repeated path, so equal paths give the same
    // pointer.
    return s_paths.insert(std::string(NV_TEST_FIXTURES) + "/" + relative).first->c_str();
}

bool EnsureTestResources(const char* fixturesDir) {
    // Runs once a process: the first caller's folder and outcome, a failure included, hold for
    // later calls.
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
        // An rcc that can't start, runs past 60 seconds, crashes or reports an error leaves the
        // resources not ready.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        // The second check shows that the prefix and name are right too.
        return QResource::registerResource(out) && QFile::exists(":/nvtest/ten.txt");
    }();
    return s_ready;
}

} // namespace nvtest
