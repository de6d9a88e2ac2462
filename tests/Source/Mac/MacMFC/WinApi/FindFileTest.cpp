/*
 * Checks wildcard matching on plain names, then a whole folder search from first entry to close.
 * The matcher is tested alone through a table. The search tests run on a real temporary folder
 * that the fixture fills before each test, so the expected lists depend on exactly those names. A
 * search starts with FindFirstFile, which already delivers one entry, goes on with FindNextFile
 * until that returns 0, and ends with FindClose. The same data record is overwritten as the search
 * moves on, so a name has to be copied out before the next step.
 */
#include "Source/Mac/MacMFC/WinApi/FindFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <unistd.h>
#include <vector>

namespace nv {
namespace {

TEST(FindFileMatches, Patterns) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A "*" may stand for no characters at all, so "" matches "*" and "abc" matches "abc*". Unlike
    // on Windows, "*.*" needs a real dot, which is why "Makefile" fails. The entries "." and ".."
    // are refused whatever the pattern, even when it is the same text.
    const Case cases[] = {
        {"score.enf", "*.enf", true},
        {"score.enf", "*.ENF", false}, // case-sensitive
        {"a", "?", true},
        {"ab", "?", false},
        {"ab", "a?", true},
        {"..", "*", false},
        {".", "*", false},
        {"..", "..", false},
        {"abc", "a*c", true},
        {"abc", "a*b", false},
        {"abc", "***", true},
        {"abc", "abc*", true},
        {"abc", "abc**d", false},
        {"a.b.c", "*.c", true}, // the first "." does not lead to a match; a later one does
        {"a.b.c", "*.b", false},
        {"a?c", "*?c", true}, // after a "*" a "?" is a literal character
        {"abc", "*?c", false},
        {"abc", "?*", true},
        {"", "*", true},
        {"a", "", false},
        {"Makefile", "*.*", false},
        {"x..", "*.", false}, // a remainder ".." is never matched either
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFileMatches(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    EXPECT_FALSE(FindFileMatches(nullptr, "*"));
    EXPECT_FALSE(FindFileMatches("a", nullptr));
}

// The fixture object is new for each test and its folder goes away with it, so a test may delete
// files or change permissions without affecting the others.
class FindFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The capitals in "Alpha.enf" and "b.ENF" tell an order that ignores case from plain byte
        // order, which would put "Alpha.enf" first. The five characters of text are the file size
        // expected later.
        for (const char* name : {"score.enf", "b.ENF", "a", "ab", ".hidden", "zeta.txt", "Alpha.enf"})
            Write(name, "12345");
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("Sub"));
    }
    // A failed open leaves only this function, but the fatal failure it records still keeps the
    // test body from running. The file is flushed and closed when the local object goes out of
    // scope.
    void Write(const char* name, const char* text) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    std::string Pattern(const char* namePattern) const { return (m_dir.path() + "/" + namePattern).toStdString(); }

    // Every name the search reports, in order; handle closed.
    std::vector<std::string> Names(const char* namePattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        // The pattern string is a temporary that dies at the end of this statement, while the
        // search goes on after it.
        void* search = FindFirstFile(Pattern(namePattern).c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        // The first call has already filled the record, so the name is stored before asking for
        // the next; a plain while loop would lose the first entry.
        do
            names.push_back(data.cFileName);
        while (FindNextFile(search, &data));
        EXPECT_EQ(FindClose(search), 1);
        return names;
    }

    QTemporaryDir m_dir;
};

TEST_F(FindFileTest, ListsMatchingEntriesByNameIgnoringCaseWithoutHiddenOnes) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Names("*"), (V{"a", "ab", "Alpha.enf", "b.ENF", "score.enf", "Sub", "zeta.txt"}));
    EXPECT_EQ(Names("*.enf"), (V{"Alpha.enf", "score.enf"}));
    EXPECT_EQ(Names("?"), (V{"a"}));
    // Only the order ignores case, not the match: "score.enf" is left out here.
    EXPECT_EQ(Names("S*"), (V{"Sub"}));
    EXPECT_EQ(Names("nothing*"), V{});
}

TEST_F(FindFileTest, FillsTheFindData) {
    WIN32_FIND_DATAA data;
    void* search = FindFirstFile(Pattern("score.enf").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    const QFileInfo info(m_dir.filePath("score.enf"));
    EXPECT_EQ(data.dwFileAttributes, 128u);
    EXPECT_EQ(data.nFileSize, 5);
    EXPECT_EQ(data.dwReserved, 0u);
    EXPECT_STREQ(data.cFileName, "score.enf");
    EXPECT_STREQ(data.cAlternateFileName, "");
    EXPECT_EQ(data.ftLastWriteTime, info.lastModified());
    // Equality of two QDateTime values compares the moment, not the time zone, so UTC needs its
    // own check.
    EXPECT_EQ(data.ftLastWriteTime.timeSpec(), Qt::UTC);
    // The creation time is the time of the last metadata change, not the birth time of the file.
    EXPECT_EQ(data.ftCreationTime, info.metadataChangeTime());
    EXPECT_EQ(data.ftLastAccessTime, info.lastRead());
    EXPECT_EQ(FindNextFile(search, &data), 0) << "only one match";
    EXPECT_EQ(FindClose(search), 1);

    search = FindFirstFile(Pattern("Sub").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, 16u);
    FindClose(search);

    if (geteuid() != 0) { // the superuser may write anything
        ASSERT_TRUE(QFile::setPermissions(m_dir.filePath("zeta.txt"), QFileDevice::ReadOwner));
        search = FindFirstFile(Pattern("zeta.txt").c_str(), &data);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        // An ordinary file gives 128, and one without write permission adds 1.
        EXPECT_EQ(data.dwFileAttributes, 129u);
        FindClose(search);
    }
}

TEST_F(FindFileTest, AnEntryRemovedDuringTheSearchIsSkippedNotTheEndOfTheListing) {
    WIN32_FIND_DATAA data;
    void* search = FindFirstFile(Pattern("*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "a");
    // "ab" and "Alpha.enf" directly follow the current entry "a", and "zeta.txt" is the last one.
    // This covers two skips in a row as well as a skip that runs into the end.
    ASSERT_TRUE(QFile::remove(m_dir.filePath("ab")));
    ASSERT_TRUE(QFile::remove(m_dir.filePath("Alpha.enf")));
    ASSERT_TRUE(QFile::remove(m_dir.filePath("zeta.txt")));
    std::vector<std::string> rest;
    while (FindNextFile(search, &data))
        rest.push_back(data.cFileName);
    EXPECT_EQ(rest, (std::vector<std::string>{"b.ENF", "score.enf", "Sub"}));
    EXPECT_EQ(FindNextFile(search, &data), 0) << "stays at the end";
    FindClose(search);
}

TEST_F(FindFileTest, InvalidSearches) {
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFile(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFile("*.enf", &data), INVALID_HANDLE_VALUE) << "a pattern needs a folder";
    EXPECT_EQ(FindFirstFile(Pattern("missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFile(Pattern("*").c_str(), nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindNextFile(nullptr, &data), 0);
    EXPECT_EQ(FindClose(nullptr), 0);
}

} // namespace
} // namespace nv
