/*
 * Checks the private temporary folder, the shape of temporary names and when a file is really
 * created for a name. Parse takes a name apart into its counter and random number. Tests compare
 * counters between two calls, since the counter runs on through the process and its value depends
 * on what ran before. Absolute counts are expected only in the death test, which has a process to
 * itself. The fixture gives each test its own temporary location.
 */
#include "Source/Mac/MacMFC/WinApi/TempFiles.h"

#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "tests/support/ScopedTempLocation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace nv {
namespace {

// The counter and random number of "<folder>/<prefix><n>_<r>[.ext]".
struct NameParts {
    // -1 marks a name that did not match; the tests expect real counts above 0 and random numbers
    // of at least 0.
    int count = -1;
    long long random = -1;
};

// With folder "/t" and prefix "nv", the name "/t/nv3_77.mid" leaves "3_77.mid", which splits at
// the first underscore into count 3 and random 77. atoll stops at the dot, so an extension needs
// no handling of its own. A name with another beginning or without an underscore leaves both
// numbers at -1.
NameParts Parse(const std::string& name, const std::string& folder, const std::string& prefix) {
    NameParts parts;
    const std::string head = folder + "/" + prefix;
    if (name.compare(0, head.size(), head) != 0)
        return parts;
    const std::string rest = name.substr(head.size());
    const size_t underscore = rest.find('_');
    if (underscore == std::string::npos)
        return parts;
    parts.count = std::atoi(rest.substr(0, underscore).c_str());
    parts.random = std::atoll(rest.substr(underscore + 1).c_str());
    return parts;
}

class TempFilesTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works in a location that
    // could not be set up.
    void SetUp() override { ASSERT_TRUE(m_location.IsValid()); }
    std::string Folder() const { return m_location.Path().toStdString(); }
    nvtest::ScopedTempLocation m_location{"nv-tempfiles-test"};
};

TEST_F(TempFilesTest, TempPathIsThePrivateApplicationFolder) {
    char buffer[kMaxPath];
    const unsigned n = GetTempPath(sizeof(buffer), buffer);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(n, std::strlen(buffer));
    EXPECT_EQ(std::string(buffer), Folder() + "/nv-tempfiles-test");
    EXPECT_EQ(QString::fromUtf8(buffer), AppPaths::TempDir());
    struct stat st;
    // lstat does not follow links, so a symbolic link in place of the folder would fail the
    // S_ISDIR check. Mode 0700 keeps other users out.
    ASSERT_EQ(lstat(buffer, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TempFilesTest, TempPathNeverWritesPastTheBuffer) {
    const std::string path = AppPaths::TempDir().toStdString();
    ASSERT_FALSE(path.empty());
    const unsigned length = static_cast<unsigned>(path.size());
    struct Case {
        unsigned size;
        unsigned expected;
    };
    // The path needs length + 1 bytes with its zero; anything shorter fails instead of naming another folder.
    const Case cases[] = {{length + 1, length}, {length + 10, length}, {length, 0}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The eight extra bytes keep their Z unless the call writes too far, so an overrun shows
        // up without leaving the vector's own memory.
        std::vector<char> buffer(c.size + 8, 'Z');
        EXPECT_EQ(GetTempPath(c.size, buffer.data()), c.expected);
        EXPECT_EQ(buffer[c.size], 'Z') << "the byte after the buffer";
        if (c.expected) {
            EXPECT_EQ(std::string(buffer.data()), path);
        } else {
            // A failure with at least one byte of room leaves an empty string. With size 0,
            // checked below, not even the zero may be written.
            EXPECT_EQ(buffer[0], '\0');
        }
    }
    char untouched = 'Z';
    EXPECT_EQ(GetTempPath(0, &untouched), 0u);
    EXPECT_EQ(untouched, 'Z');
    EXPECT_EQ(GetTempPath(100, nullptr), 0u);
}

TEST_F(TempFilesTest, NamesWithZeroAreCreatedExclusivelyWithConsecutiveCounts) {
    char first[kMaxPath];
    char second[kMaxPath];
    // The number 0 asks for the file to be created along with the name; any other number, as in
    // the tests further down, yields a name only.
    ASSERT_EQ(GetTempFileNameA(Folder().c_str(), "nv", 0, first), 1);
    ASSERT_EQ(GetTempFileNameA(Folder().c_str(), "nv", 0, second), 1);
    EXPECT_STRNE(first, second);
    const NameParts a = Parse(first, Folder(), "nv");
    const NameParts b = Parse(second, Folder(), "nv");
    ASSERT_GT(a.count, 0) << first;
    EXPECT_EQ(b.count, a.count + 1);
    EXPECT_GE(a.random, 0);
    for (const char* name : {first, second}) {
        struct stat st;
        // The file must exist when the call returns, since that is what reserves the name against
        // other callers. It is empty, regular and open to its owner alone.
        ASSERT_EQ(lstat(name, &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST(TempFilesDeathTest, TheFirstNamesOfAProcessCountOneAndTwo) {
    EXPECT_EXIT(
        {
            nvtest::ScopedTempLocation location;
            const std::string folder = location.Path().toStdString();
            char first[kMaxPath];
            char second[kMaxPath];
            const bool ok = GetTempFileNameA(folder.c_str(), "p", 0, first) == 1 &&
                            GetTempFileNameA(folder.c_str(), "p", 0, second) == 1 &&
                            Parse(first, folder, "p").count == 1 && Parse(second, folder, "p").count == 2;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(TempFilesTest, NamesWithAUniqueNumberAreNotCreatedAndStepOverTakenNames) {
    char first[kMaxPath];
    ASSERT_EQ(GetTempFileNameA(Folder().c_str(), "u", 1234, first), 1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(first))) << "only a name";
    const NameParts a = Parse(first, Folder(), "u");
    ASSERT_GT(a.count, 0);

    // The same seed gives the same random number, so the next free name is predictable: take it first.
    const std::string taken = Folder() + "/u" + std::to_string(a.count + 1) + "_" + std::to_string(a.random);
    QFile file(QString::fromStdString(taken));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    char second[kMaxPath];
    ASSERT_EQ(GetTempFileNameA(Folder().c_str(), "u", 1234, second), 1);
    const NameParts b = Parse(second, Folder(), "u");
    // The second call tries a.count + 1, finds that file and moves on to a.count + 2. If the first
    // name had count 5, file 6 is taken and the answer is 7.
    EXPECT_EQ(b.count, a.count + 2);
    EXPECT_EQ(b.random, a.random);
}

TEST_F(TempFilesTest, ExtensionNamesHaveTheirOwnCount) {
    char a[kMaxPath];
    char b[kMaxPath];
    ASSERT_EQ(GetTempFileNameExt(Folder().c_str(), "x", 0, "aiff", a), 1);
    ASSERT_EQ(GetTempFileNameExt(Folder().c_str(), "x", 0, "aiff", b), 1);
    const std::string first(a);
    ASSERT_GT(first.size(), 5u);
    // Five characters are the four of "aiff" and the dot, which the function adds itself.
    EXPECT_EQ(first.substr(first.size() - 5), ".aiff");
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(a)));
    EXPECT_EQ(Parse(b, Folder(), "x").count, Parse(a, Folder(), "x").count + 1);
}

TEST_F(TempFilesTest, FailuresLeaveTheBufferUntouched) {
    char buffer[kMaxPath];
    std::memset(buffer, 'Z', sizeof(buffer));
    const std::string missing = Folder() + "/missing";
    EXPECT_EQ(GetTempFileNameA(missing.c_str(), "nv", 0, buffer), 0) << "no folder to create the file in";
    // A non-zero number is passed so that no file has to be created; the call then fails over the
    // length of the name and not over the missing folder.
    const std::string deep = Folder() + "/" + std::string(300, 'd');
    EXPECT_EQ(GetTempFileNameA(deep.c_str(), "nv", 7, buffer), 0) << "the name would not fit";
    EXPECT_EQ(GetTempFileNameA(nullptr, "nv", 0, buffer), 0);
    EXPECT_EQ(GetTempFileNameExt(Folder().c_str(), "nv", 0, nullptr, buffer), 0);
    EXPECT_EQ(buffer[0], 'Z');
}

TEST_F(TempFilesTest, FileWithExtensionHasNoLengthLimit) {
    // Two folder levels are used because file systems commonly limit a single name to 255 bytes,
    // while the whole path has to exceed kMaxPath.
    const std::string folder = Folder() + "/" + std::string(200, 'd') + "/" + std::string(100, 'e');
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    // The name is returned as a string and not written into a caller's buffer, so kMaxPath does
    // not bound it. An empty string would mean failure.
    const std::string name = CreateTempFileWithExtension(folder, "mid", "mid");
    ASSERT_FALSE(name.empty());
    EXPECT_GT(name.size(), kMaxPath);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(name)));
    EXPECT_EQ(name.substr(name.size() - 4), ".mid");
}

} // namespace
} // namespace nv
