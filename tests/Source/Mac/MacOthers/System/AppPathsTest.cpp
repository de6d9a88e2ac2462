/*
 * Checks the folders the application reads from and writes to, by steering the environment and the
 * process names and comparing the paths that come back. The first tests pin the data folder, the
 * resource folder with its override, and the joining of paths. The later ones point the temporary
 * location at a scratch folder and look at which folder is handed out and with what permission
 * bits. Names and variables are shared by the whole process, so each change is undone before its
 * test ends.
 */
#include "Source/Mac/MacOthers/System/AppPaths.h"

#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempLocation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace nv {
namespace app_paths_test {
namespace {

using ScopedEnv = nvtest::CScopedEnv;

// lstat looks at the entry itself, so a symbolic link would report its own bits rather than its
// target's. A failed call gives 0, which matches none of the modes expected below.
unsigned Mode(const QString& path) {
    struct stat st;
    if (lstat(path.toLocal8Bit().constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

TEST(AppPaths, UserDataFolderIsTheApplicationDataLocationOfTheProcessNames) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ScopedEnv env("XDG_DATA_HOME", data.path().toLocal8Bit().constData());
    const QString oldOrganization = QCoreApplication::organizationName();
    const QString oldName = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName("Velmora");
    QCoreApplication::setApplicationName("Notavia Reader");
    const QString dir = AppPaths::UserDataDir();
    // The names go back as soon as the path has been taken, because later tests in the same
    // process would otherwise see them.
    QCoreApplication::setOrganizationName(oldOrganization);
    QCoreApplication::setApplicationName(oldName);

    EXPECT_EQ(dir, data.path() + "/Velmora/Notavia Reader");
    EXPECT_EQ(AppPaths::StandardDir(QStandardPaths::HomeLocation), QDir::homePath());
}

TEST(AppPaths, ResourceFolderBesideTheExecutableUnlessOverridden) {
    nvtest::EnsureApplication();
    {
        ScopedEnv env(AppPaths::kResourceDirVariable, "/opt/elsewhere/res");
        EXPECT_EQ(AppPaths::ResourceDir(), "/opt/elsewhere/res");
    }
    {
        ScopedEnv env(AppPaths::kResourceDirVariable, ""); // empty: no override
        const QString exe = QCoreApplication::applicationDirPath();
        EXPECT_EQ(AppPaths::ExecutableDir(), exe);
        // cleanPath folds the "..": an executable in /usr/bin gives /usr/share/notavia.
        EXPECT_EQ(AppPaths::ResourceDir(), QDir::cleanPath(exe + "/../share/notavia"));
    }
}

TEST(AppPaths, Join) {
    EXPECT_EQ(AppPaths::Join("/a", "b"), "/a/b");
    EXPECT_EQ(AppPaths::Join("/a", ""), "/a");
    EXPECT_EQ(AppPaths::Join("", "Pages"), "/Pages"); // no location listed: the sub-folder under "/"
}

TEST(AppPathsTempDir, IsCreatedPrivateUnderTheApplicationName) {
    nvtest::ScopedTempLocation location("nv-apppaths");
    ASSERT_TRUE(location.IsValid());
    const QString dir = AppPaths::TempDir();
    EXPECT_EQ(dir, location.Path() + "/nv-apppaths");
    EXPECT_EQ(Mode(dir), 0700u);
    EXPECT_EQ(AppPaths::TempDir(), dir) << "the same folder every time";
}

TEST(AppPathsTempDir, AnExistingFolderOfOursIsClosedToOthers) {
    nvtest::ScopedTempLocation location("nv-apppaths");
    const QString expected = location.Path() + "/nv-apppaths";
    ASSERT_TRUE(QDir().mkdir(expected));
    // mkdir's mode is subject to the umask, so the wide mode is set explicitly; TempDir must then
    // narrow a folder it did not create.
    ASSERT_EQ(chmod(expected.toLocal8Bit().constData(), 0777), 0);
    EXPECT_EQ(AppPaths::TempDir(), expected);
    EXPECT_EQ(Mode(expected), 0700u);
}

TEST(AppPathsTempDir, ANameTakenByALinkOrAFileIsNotUsed) {
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "link" : "file");
        nvtest::ScopedTempLocation location("nv-apppaths");
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        // QTemporaryDir makes its folder private, so the mode is widened to 0755. If TempDir
        // changed permissions through the link, the last check would see 0700 instead.
        ASSERT_EQ(chmod(elsewhere.path().toLocal8Bit().constData(), 0755), 0);
        const QString taken = location.Path() + "/nv-apppaths";
        if (link) {
            ASSERT_TRUE(QFile::link(elsewhere.path(), taken));
        } else {
            QFile file(taken);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString dir = AppPaths::TempDir();
        ASSERT_FALSE(dir.isEmpty());
        EXPECT_NE(dir, taken);
        // The fallback keeps the usual name and adds a dash and a suffix.
        EXPECT_TRUE(dir.startsWith(location.Path() + "/nv-apppaths-")) << dir.toStdString();
        EXPECT_EQ(Mode(dir), 0700u);
        EXPECT_EQ(AppPaths::TempDir(), dir) << "one fallback folder per process";
        EXPECT_EQ(Mode(elsewhere.path()), 0755u) << "the link's target is left alone";
    }
}

} // namespace
} // namespace app_paths_test
} // namespace nv
