// Starts the built program the way a user does, headless, with its folders in a temporary place, and looks at
// what it leaves behind.
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Mac/MacOthers/System/SettingsFileFormat.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QString ProgramPath() {
    // The program is built into the build folder, the test programs one folder below it.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../notavia");
}

struct CRun {
    int exitCode = -1;
    bool started = false;
    bool finished = false;
    QString errors;
};

class ProcessEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QFileInfo(ProgramPath()).isExecutable()) << ProgramPath().toStdString();
        QDir(root.path()).mkpath("runtime");
        QFile::setPermissions(root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString DataFolder() const { return root.filePath("data/Velmora/Notavia Reader"); }

    // The program's settings store, seen from here.
    nv::CMacPreferences Store() {
        QSettings::setPath(nv::CSettingsFileFormat::Get(), QSettings::UserScope, root.filePath("config"));
        return nv::CMacPreferences("Velmora", "Notavia Reader", nv::CMacPreferences::CurrentUser,
                                   nv::CMacPreferences::AnyHost);
    }

    // Starts the program with the language already chosen, waits until its main window is up (it counts the
    // start right after showing it), then asks it to quit as the session would and waits for its end.
    CRun Start(const QStringList& arguments) {
        Store().SetString("Language", "Language", "English");
        const int startsBefore = Store().GetInt("Settings", "92", 0);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_DATA_HOME", root.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
        environment.insert("NV_NOT_IMPLEMENTED", "ignore");
        process.setProcessEnvironment(environment);
        process.start(ProgramPath(), arguments);
        CRun run;
        QElapsedTimer waited;
        waited.start();
        while (Store().GetInt("Settings", "92", 0) == startsBefore && waited.elapsed() < 60000 &&
               process.state() != QProcess::NotRunning)
            process.waitForFinished(50);
        run.started = Store().GetInt("Settings", "92", 0) == startsBefore + 1;
        process.terminate();
        run.finished = process.waitForFinished(60000);
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.errors = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir root;
};

TEST_F(ProcessEntryTest, StartsHeadlessMakesTheDataFolderAndEndsWithZero) {
    ASSERT_FALSE(QFileInfo::exists(DataFolder()));
    const CRun run = Start({});
    EXPECT_TRUE(run.started) << run.errors.toStdString();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo(DataFolder()).isDir());
    // Closing stored the main window's geometry for the next start.
    unsigned char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(Store().GetBinary("Settings", "209a", &data, &size) != 0 && size > 0);
    delete[] data;
    EXPECT_TRUE(Start({}).started);
    EXPECT_EQ(Store().GetInt("Settings", "92", 0), 2);
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + "/Notavia.log")) << "no log file without the switch";
}

TEST_F(ProcessEntryTest, TheLogFileSwitchWritesTheNamedOrTheDefaultFileFromScratch) {
    const QString ownLog = root.filePath("own.log");
    struct {
        QStringList arguments;
        QString expectedFile;
    } cases[] = {
        {{"--log-file", "--v=1"}, DataFolder() + "/Notavia.log"},
        {{"--log-file=", "--v=1"}, DataFolder() + "/Notavia.log"},
        {{"--log-file=" + ownLog, "--v=1"}, ownLog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QDir().mkpath(DataFolder());
        QFile::remove(DataFolder() + "/Notavia.log");
        {
            QFile stale(c.expectedFile);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("stale line from an earlier run\n");
        }
        const CRun run = Start(c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();

        QFile log(c.expectedFile);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        EXPECT_FALSE(text.contains("stale line")) << "the log was not truncated at start";
        EXPECT_TRUE(text.contains("Notavia Reader started")) << text.toStdString();
        if (c.expectedFile == ownLog) {
            EXPECT_FALSE(QFileInfo::exists(DataFolder() + "/Notavia.log"));
        }
    }
}

// On a first start the program asks for the language before it makes its main window. A session that ends then
// ends the program: no main window is made, no start is counted, and the exit is a normal one.
TEST_F(ProcessEntryTest, TheSessionEndsTheProgramWhileItAsksForTheLanguage) {
    const QString log = root.filePath("first.log");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_DATA_HOME", root.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
    environment.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    process.setProcessEnvironment(environment);
    process.start(ProgramPath(), {"--log-file=" + log, "--v=1"});
    QElapsedTimer waited;
    waited.start();
    auto asking = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("Asking for the language");
    };
    while (!asking() && waited.elapsed() < 60000 && process.state() != QProcess::NotRunning)
        process.waitForFinished(50);
    ASSERT_TRUE(asking()) << QString::fromUtf8(process.readAllStandardError()).toStdString();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(Store().GetInt("Settings", "92", 0), 0) << "no start is counted";
}

} // namespace
