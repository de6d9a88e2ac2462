/*
 * Pins down the path helpers: cutting a path into folder, name, stem and extension, finding
 * standard folders, making temporary files and nested folders, listing files, filling the font
 * list and opening a file through a URL. The string cases run from tables, the file cases on real
 * folders in a temporary location. The font check runs in a child process, and the URL check reads
 * what the log reports through a handler installed for that one test.
 */
#include "Source/Mac/MacMFC/PathUtils.h"

#include "Source/Mac/MacMFC/Arrays.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "base/logging.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedTempLocation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace nv {
namespace {

TEST(PathPieces, FolderNameStemAndExtension) {
    struct FolderCase {
        const char* path;
        const char* without;
        const char* with;
    };
    // The second argument asks for the trailing slash to be kept. For a file in the root the form
    // without it is empty, just as for a bare name, so "/b.enf" and "b.enf" differ only in the
    // form with the slash.
    const FolderCase folders[] = {
        {"/Users/a/b.enf", "/Users/a", "/Users/a/"},
        {"b.enf", "", ""},
        {"/b.enf", "", "/"},
        {"a/", "a", "a/"},
    };
    for (const FolderCase& c : folders) {
        EXPECT_STREQ(FileFolder(c.path, 0), c.without) << c.path;
        EXPECT_STREQ(FileFolder(c.path, 1), c.with) << c.path;
    }

    struct NameCase {
        const char* path;
        const char* name;
        const char* stem;
    };
    // The stem ends at the first dot of the name, while the extension starts at the last:
    // "score.final.enf" gives "score" and ".enf", so the two need not add up to the name. A
    // leading dot leaves an empty stem.
    const NameCase names[] = {
        {"/x/score.final.enf", "score.final.enf", "score"},
        {"score", "score", "score"},
        {"/x/.hidden", ".hidden", ""},
        {"/x/", "", ""},
    };
    for (const NameCase& c : names) {
        EXPECT_STREQ(FileName(c.path), c.name) << c.path;
        EXPECT_STREQ(Stem(c.path), c.stem) << c.path;
    }

    struct ExtensionCase {
        const char* name;
        const char* extension;
    };
    // The dot belongs to the extension, so "a." yields ".". The folder entries "." and ".." count
    // as having none.
    const ExtensionCase extensions[] = {
        {"score.final.enf", ".enf"}, {"score", ""}, {".", ""}, {"..", ""}, {"a.", "."}, {".profile", ".profile"},
    };
    for (const ExtensionCase& c : extensions)
        EXPECT_STREQ(Extension(c.name), c.extension) << c.name;

    // Despite its name, the function leaves letters outside ASCII as they are.
    EXPECT_STREQ(convUTF8toASCII("Grüße"), "Grüße");
}

TEST(PathFolders, StandardFoldersWithSubFolders) {
    nvtest::EnsureApplication();
    const QString data = AppPaths::UserDataDir();
    EXPECT_EQ(QString(GetDefaultUserDir("")), data);
    EXPECT_EQ(QString(GetDefaultUserDir("Pages")), data + "/Pages");

    const QString documents = AppPaths::StandardDir(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(QString(GetDocumentsDir(kDocumentsDir)), documents);
    EXPECT_EQ(QString(GetDocumentsDir(static_cast<DocumentDirType>(7))), documents) << "any other value";
    EXPECT_EQ(QString(GetDocumentsDir(kPicturesDir)), AppPaths::StandardDir(QStandardPaths::PicturesLocation));
    EXPECT_EQ(QString(GetDocumentsDir(kMusicDir)), AppPaths::StandardDir(QStandardPaths::MusicLocation));
    EXPECT_EQ(QString(GetDocumentsDir(kHomeDir)), QDir::homePath());
    EXPECT_EQ(QString(GetDocumentsDir("Scores", kHomeDir)), QDir::homePath() + "/Scores");
    EXPECT_EQ(QString(GetDocumentsDir("", kHomeDir)), QDir::homePath());

    const QString exe = QCoreApplication::applicationDirPath();
    EXPECT_EQ(QString(GetExecutableDir()), exe);
    EXPECT_EQ(QString(GetExecutableDir("bin2")), exe + "/bin2");
    EXPECT_EQ(QString(GetResourceDir()), AppPaths::ResourceDir());
    EXPECT_EQ(QString(GetCurrentDir()), QDir::currentPath());

    // Set for this one call and removed right after, so tests that follow in the same process do
    // not see it.
    setenv("NV_NOT_IMPLEMENTED", "ignore", 1);
    EXPECT_STREQ(GetDefaultDir("templates/"), "templates/") << "no module file name here";
    unsetenv("NV_NOT_IMPLEMENTED");

    CString folder("/kept");
    EXPECT_FALSE(BrowseFolder(0, folder));
    EXPECT_STREQ(folder, "/kept");
}

TEST(PathFiles, TempFilePathIsANewFileInThePrivateTemporaryFolder) {
    nvtest::ScopedTempLocation location("nv-pathutils");
    const CString first = TempFilePath("mid");
    // The file exists as soon as its path is returned, so a second call with the same argument has
    // to find another name. The argument serves as both the start of the name and the suffix.
    const CString second = TempFilePath("mid");
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_NE(first, second);
    const QString folder = AppPaths::TempDir();
    for (const CString& path : {first, second}) {
        const QFileInfo info{QString(path)};
        EXPECT_TRUE(info.isFile()) << path.GetString();
        EXPECT_EQ(info.absolutePath(), folder);
        EXPECT_TRUE(info.fileName().startsWith("mid")) << path.GetString();
        EXPECT_TRUE(info.fileName().endsWith(".mid")) << path.GetString();
    }
}

TEST(PathFiles, CreateDirectoryRecursivelyMakesEveryLevel) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString path(dir.path() + "/a/b/c");
    // The result is 1 when the folder was made. A 0 also comes back for one that is already there,
    // so it does not by itself mean that the folder is missing.
    EXPECT_EQ(CreateDirectoryRecursively(path), 1);
    EXPECT_TRUE(QFileInfo(QString(path)).isDir());
    EXPECT_EQ(CreateDirectoryRecursively(path), 0) << "the last level exists already";
}

class ListFilesTest : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running on a half-built tree. Names with
    // and without a dot are mixed among files and folders because the listing filters both.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir root(m_dir.path());
        ASSERT_TRUE(root.mkpath("Sub.d/Deeper.d"));
        ASSERT_TRUE(root.mkpath("plain"));
        for (const char* name :
             {"x.enf", "y.txt", "noext", ".hidden.enf", "Sub.d/z.enf", "Sub.d/Deeper.d/q.a", "plain/w.enf"}) {
            QFile file(root.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A link back to the top must not send the listing round in circles.
        ASSERT_TRUE(QFile::link(m_dir.path(), root.filePath("Sub.d/loop.d")));
    }
    // Cuts the temporary folder off the front to keep the expected lists short. The paths are
    // UTF-8, so the length is taken in bytes, plus one for the slash.
    std::vector<std::string> List(bool recurse) {
        CStringArray files;
        ListFiles(m_dir.path().toUtf8().constData(), files, recurse);
        std::vector<std::string> relative;
        for (int i = 0; i < files.GetSize(); ++i)
            relative.push_back(files[i].Mid(m_dir.path().toUtf8().size() + 1).GetString());
        return relative;
    }
    // Made anew for each test and removed with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(ListFilesTest, ListsFilesWithFullPathsAndSubFoldersDepthFirst) {
    using V = std::vector<std::string>;
    // "*.*" asks for a "." in the name: entries without one ("noext", "plain") are not reported.
    EXPECT_EQ(List(false), (V{"x.enf", "y.txt"}));
    // The content of sub-folders comes before a folder's own files. "plain/w.enf" is missing
    // because its folder has no dot and is not entered, and ".hidden.enf" is left out although it
    // has one.
    EXPECT_EQ(List(true), (V{"Sub.d/Deeper.d/q.a", "Sub.d/z.enf", "x.enf", "y.txt"}));

    CStringArray files;
    files.Add("kept");
    ListFiles(m_dir.path().toUtf8().constData(), files, false);
    ASSERT_EQ(files.GetSize(), 3);
    EXPECT_STREQ(files[0], "kept") << "appends";
    EXPECT_EQ(QString(files[1]), m_dir.path() + "/x.enf");
    // A null folder adds nothing and leaves the three entries in place.
    ListFiles(nullptr, files, true);
    EXPECT_EQ(files.GetSize(), 3);
}

// Fills a list that holds other entries, checks it and ends the process with the verdict as exit code.
[[noreturn]] void CheckFontFillAndExit() {
    nvtest::EnsureApplication();
    std::list<CString> fonts{"zzz not a font", "another"};
    FontFill(fonts);
    bool ok = !fonts.empty(); // the test machine has fonts installed
    const CString* previous = nullptr;
    for (const CString& f : fonts) {
        ok = ok && f != "zzz not a font" && f != "another";
        // The order is by bytes. Equal neighbours pass, so duplicates are not ruled out.
        ok = ok && (!previous || std::strcmp(*previous, f) <= 0);
        previous = &f;
    }
    // The parent looks for "families" in this output; without it the death test fails even with
    // exit code 0.
    std::fprintf(stderr, "%zu families\n", fonts.size());
    std::_Exit(ok ? 0 : 1);
}

// The system's fontconfig leaks a little while it reads its configuration, which the leak checker would
// blame on this test: the font database is therefore opened in a child process that ends without the check.
TEST(FontsDeathTest, FontFillReplacesTheListBySortedFamilies) {
    EXPECT_EXIT(CheckFontFillAndExit(), testing::ExitedWithCode(0), "families");
}

// Global because the log handler is a bare function without a context argument. While it is null
// the handler collects nothing.
std::vector<std::string>* g_warnings = nullptr;

// Returning true marks a message as dealt with, so the logger does not print it. The substring
// drops the prefix in front of the message proper.
bool CollectWarnings(int severity, const char*, int, size_t messageStart, const std::string& text) {
    if (severity == logging::LOGGING_WARNING && g_warnings)
        g_warnings->push_back(text.substr(messageStart));
    return true;
}

TEST(OpenFile, PathBecomesAFileUrlThatKeepsEveryCharacterOfTheName) {
    nvtest::EnsureApplication();
    // The headless platform has no desktop services, so every request fails and the log shows the URL that was
    // asked for.
    std::vector<std::string> warnings;
    g_warnings = &warnings;
    const logging::LogMessageHandlerFunction previous = logging::GetLogMessageHandler();
    logging::SetLogMessageHandler(CollectWarnings);
    // These names hold characters with a meaning in URLs. Unescaped, '#' would cut "/tmp/a#b.enf"
    // down to "/tmp/a", '?' would start a query, and "%25" would come back as "%".
    const char* paths[] = {"/tmp/plain.enf", "/tmp/a#b.enf", "/tmp/what?.enf", "/tmp/100%25 sure.enf",
                           "/tmp/Grüße & more.enf"};
    for (const char* path : paths)
        Mac_OpenFile(path);
    // Restored before an assertion can leave the test early, since g_warnings points to a local
    // vector.
    logging::SetLogMessageHandler(previous);
    g_warnings = nullptr;

    ASSERT_EQ(warnings.size(), std::size(paths));
    const std::string prefix = "Failed to open url ";
    for (size_t i = 0; i < warnings.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        std::string line = warnings[i];
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        const QUrl url(QString::fromStdString(line.substr(prefix.size())));
        EXPECT_EQ(url.scheme(), "file");
        EXPECT_EQ(url.toLocalFile(), QString::fromUtf8(paths[i]));
    }
}

} // namespace
} // namespace nv
