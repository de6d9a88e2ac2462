/*
 * Drives CENFSaver and compares the bytes it produces with streams written out by hand. A saver
 * collects numbers, strings and byte blocks in a growing buffer; StartObject and FinishObject
 * frame a record, whose length is filled in at the finish; SaveToDisk then writes the result to
 * the path given at construction. Refused input sets an error that lasts, and a saver in that
 * state or with an open record must not touch the file. The disk tests check this by reading the
 * target and its folder afterwards.
 */
#include "Source/IO/ENFSaver.h"

#include "tests/Source/IO/ENFStream/ENFTestUtil.h"
#include "tests/support/TestResources.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace nv {

// Gives the growth tests the allocated size, which the written bytes alone can't show. The class
// sits in nv and not in the unnamed namespace below, whose types can't be named from another
// source file.
class CENFSaverTestAccess {
public:
    static int Capacity(const CENFSaver& saver) { return saver.m_nCapacity; }
};

namespace enf_saver_test {

namespace {

constexpr auto kUtf8 = CEncodingConversion::UTF8;

// Passes the address of the int, so AddNumber sees its own bytes and writes the n low ones, high
// byte first: 258 in one byte gives 02.
void Add(CENFSaver& saver, int value, int n) {
    saver.AddNumber(reinterpret_cast<const char*>(&value), n);
}

struct GoldenCase {
    const char* name;
    std::function<void(CENFSaver&)> write;
    Bytes expected;
};

// AddStringMFC, and AddString with a std::string, convert to UTF-8 and write tag 3 even for
// Latin-1 input. AddString with a pointer and a length stores the bytes as they are under the tag
// given, so the two forms aren't interchangeable.
TEST(ENFSaverTest, PrimitivesWriteTheirBigEndianEncodings) {
    const GoldenCase cases[] = {
        {"file header", [](CENFSaver& s) { s.StartScore(); }, {0x45, 0x4E, 0x46, 0x20, 0x02, 0x4A}},
        {"258 in four bytes", [](CENFSaver& s) { Add(s, 258, 4); }, {0x00, 0x00, 0x01, 0x02}},
        {"258 in two bytes", [](CENFSaver& s) { Add(s, 258, 2); }, {0x01, 0x02}},
        {"258 in one byte", [](CENFSaver& s) { Add(s, 258, 1); }, {0x02}},
        {"-2 in two bytes", [](CENFSaver& s) { Add(s, -2, 2); }, {0xFF, 0xFE}},
        {"0x12345678 in three bytes", [](CENFSaver& s) { Add(s, 0x12345678, 3); }, {0x34, 0x56, 0x78}},
        {"unsigned 0x12345678 in four bytes",
         [](CENFSaver& s) { s.AddUnsigned(0x12345678, 4); },
         {0x12, 0x34, 0x56, 0x78}},
        {"unsigned 0x12345678 in three bytes", [](CENFSaver& s) { s.AddUnsigned(0x12345678, 3); }, {0x34, 0x56, 0x78}},
        {"unsigned 258 in two bytes", [](CENFSaver& s) { s.AddUnsigned(258, 2); }, {0x01, 0x02}},
        {"unsigned 258 in one byte", [](CENFSaver& s) { s.AddUnsigned(258, 1); }, {0x02}},
        {"empty CString", [](CENFSaver& s) { s.AddStringMFC(CString(""), kUtf8); }, {0x03, 0x00, 0x00}},
        {"empty std::string", [](CENFSaver& s) { s.AddString(std::string(), kUtf8); }, {0x03, 0x00, 0x00}},
        {"UTF-8 string unchanged",
         [](CENFSaver& s) { s.AddStringMFC(CString("a\xC3\xA4"), kUtf8); },
         {0x03, 0x00, 0x03, 'a', 0xC3, 0xA4}},
        {"Latin-1 string written as UTF-8",
         [](CENFSaver& s) { s.AddString(std::string("Stra\xDF\x65"), CEncodingConversion::Latin1); },
         {0x03, 0x00, 0x07, 'S', 't', 'r', 'a', 0xC3, 0x9F, 'e'}},
        {"Latin-1 CString written as UTF-8",
         [](CENFSaver& s) { s.AddStringMFC(CString("\xE9"), CEncodingConversion::Latin1); },
         {0x03, 0x00, 0x02, 0xC3, 0xA9}},
        {"raw string keeps its tag and zero bytes",
         [](CENFSaver& s) { s.AddString("ab\0", 3, CEncodingConversion::Latin1); },
         {0x01, 0x00, 0x03, 'a', 'b', 0x00}},
        {"byte block", [](CENFSaver& s) { s.AddBuffer("\x01\x02\x03", 3); }, {0x00, 0x03, 0x01, 0x02, 0x03}},
        {"empty byte block", [](CENFSaver& s) { s.AddBuffer(nullptr, 0); }, {0x00, 0x00}},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty path makes a saver that lives in memory only; a fresh one per case keeps
        // earlier writes out of the expected bytes.
        CENFSaver saver(CString(""));
        c.write(saver);
        EXPECT_EQ(SavedBytes(saver), c.expected);
        EXPECT_FALSE(saver.HasError());
    }
}

TEST(ENFSaverTest, RecordLengthCountsHeaderAndContents) {
    CENFSaver saver(CString(""));
    saver.StartScore();
    saver.StartObject(Tag("part"), 7);
    // Two bytes of content on top of the 10-byte record header give the length 12; the empty
    // record after it has 10.
    Add(saver, 1, 1);
    Add(saver, 2, 1);
    saver.FinishObject();
    // A sub-object's record follows the finished record and has a length of its own.
    saver.StartObject(Tag("staf"), 0x01020304);
    saver.FinishObject();
    EXPECT_EQ(SavedBytes(saver), Concat({{0x45, 0x4E, 0x46, 0x20, 0x02, 0x4A},
                                         {'p', 'a', 'r', 't', 0x00, 12, 0, 0, 0, 7, 1, 2},
                                         {'s', 't', 'a', 'f', 0x00, 10, 1, 2, 3, 4}}));
    EXPECT_FALSE(saver.HasError());
}

TEST(ENFSaverTest, GrowthDoublesCapacityAndKeepsEveryByte) {
    CENFSaver saver(CString(""));
    EXPECT_EQ(CENFSaverTestAccess::Capacity(saver), 102400);
    char* raw = nullptr;
    // CopyBuffer returns the number of bytes and hands over an array that the caller frees with
    // delete[].
    EXPECT_EQ(saver.CopyBuffer(raw), 0);
    delete[] raw;

    // 3 bytes per block (count and one byte): the stream crosses 102,400 bytes mid-way.
    Bytes expected;
    // 120,000 bytes in all, so the buffer doubles once. The block for i = 34,133 starts at byte
    // 102,399 and so straddles the old capacity.
    for (int i = 0; i < 40000; ++i) {
        // Multiplying by 7 makes neighbouring blocks differ, so a lost or shifted byte shows.
        const char b = static_cast<char>(i * 7);
        saver.AddBuffer(&b, 1);
        expected.insert(expected.end(), {0x00, 0x01, static_cast<uint8_t>(b)});
    }
    EXPECT_EQ(CENFSaverTestAccess::Capacity(saver), 204800);
    EXPECT_EQ(SavedBytes(saver), expected);

    // The buffer grows when a field would reach its capacity, not only when it would pass it.
    CENFSaver edge(CString(""));
    const std::string block(65535, 'x');
    edge.AddBuffer(block.data(), 65535);
    // 65,537 bytes are written already; the count and 36,860 more bytes bring the stream to
    // 102,399, one below the capacity.
    edge.AddBuffer(block.data(), 102399 - 65537 - 2);
    EXPECT_EQ(CENFSaverTestAccess::Capacity(edge), 102400);
    Add(edge, 1, 1);
    EXPECT_EQ(CENFSaverTestAccess::Capacity(edge), 204800);
}

// A shrink keeps the leading bytes; growing again from a tiny buffer (several doublings at once) and on past a few
// megabytes, where the allocator moves whole pages, keeps every byte written.
TEST(ENFSaverTest, ReallocKeepsLeadingBytesThroughShrinkAndLargeGrowth) {
    CENFSaver saver(CString(""));
    Add(saver, 0x01020304, 4);
    Add(saver, 0x0506, 2);
    // The written length has to shrink with the buffer from 6 to 3, as the next write goes right
    // behind it.
    saver.Realloc(3);
    EXPECT_EQ(CENFSaverTestAccess::Capacity(saver), 3);
    EXPECT_EQ(SavedBytes(saver), (Bytes{1, 2, 3}));

    Bytes expected{1, 2, 3};
    const std::string block(60000, 'z');
    for (int i = 0; i < 100; ++i) {
        // Each block is one byte shorter than the one before, so a misplaced block would show a
        // wrong count. The 100 blocks add up to nearly 6 million bytes, well past the 4 MiB asked
        // for below.
        const size_t count = block.size() - static_cast<size_t>(i);
        saver.AddBuffer(block.data(), static_cast<unsigned short>(count));
        expected.push_back(static_cast<uint8_t>(count >> 8));
        expected.push_back(static_cast<uint8_t>(count & 0xFF));
        expected.insert(expected.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count));
    }
    EXPECT_GT(CENFSaverTestAccess::Capacity(saver), 4 << 20);
    EXPECT_FALSE(saver.HasError());
    EXPECT_EQ(SavedBytes(saver), expected);
}

// A count has two bytes, so 65,535 is the longest field. The limit applies to the text as stored,
// after conversion, not to the text passed in.
TEST(ENFSaverTest, LargestFieldsFitAndLongerOnesAreRefused) {
    const std::string longest(65535, 's');
    CENFSaver ok(CString(""));
    ok.AddString(longest, kUtf8);
    ok.AddBuffer(longest.data(), 65535);
    EXPECT_FALSE(ok.HasError());
    const Bytes bytes = SavedBytes(ok);
    ASSERT_EQ(bytes.size(), 3u + 65535 + 2 + 65535);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 3), (Bytes{0x03, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(bytes.begin() + 3 + 65535, bytes.begin() + 3 + 65535 + 2), (Bytes{0xFF, 0xFF}));

    const std::string tooLong(70000, 'x');
    // The 65,536 in the fourth call is the smallest length that no longer fits; cut to 16 bits it
    // would become 0 and look like an empty string.
    const std::function<void(CENFSaver&)> refusals[] = {
        [&](CENFSaver& s) { s.AddString(tooLong, kUtf8); },
        [&](CENFSaver& s) { s.AddString(tooLong, CEncodingConversion::Latin1); },
        [&](CENFSaver& s) { s.AddStringMFC(CString(tooLong), kUtf8); },
        [&](CENFSaver& s) { s.AddString(tooLong.data(), 65536, kUtf8); },
        // 65,000 Latin-1 bytes above 0x7F grow to 130,000 bytes of UTF-8.
        [&](CENFSaver& s) { s.AddString(std::string(65000, '\xE9'), CEncodingConversion::Latin1); },
    };
    for (size_t i = 0; i < std::size(refusals); ++i) {
        SCOPED_TRACE(i);
        CENFSaver saver(CString(""));
        // The record is open around the refusal to show that its length isn't disturbed: 10 header
        // bytes and the 0xAB give 11.
        saver.StartObject(Tag("text"), 1);
        refusals[i](saver);
        EXPECT_TRUE(saver.HasError());
        // Nothing of the refused field reaches the stream; what follows is written normally.
        Add(saver, 0xAB, 1);
        saver.FinishObject();
        EXPECT_EQ(SavedBytes(saver), (Bytes{'t', 'e', 'x', 't', 0, 11, 0, 0, 0, 1, 0xAB}));
    }
}

TEST(ENFSaverTest, RecordOfMoreThan65535BytesSetsTheError) {
    const std::string block(65535, 'b');

    CENFSaver fits(CString(""));
    fits.StartObject(Tag("meas"), 1);
    fits.AddBuffer(block.data(), 65535 - 12); // 10 + 2 + 65,523 = 65,535
    fits.FinishObject();
    EXPECT_FALSE(fits.HasError());
    const Bytes fitBytes = SavedBytes(fits);
    EXPECT_EQ(fitBytes[4], 0xFF);
    EXPECT_EQ(fitBytes[5], 0xFF);

    CENFSaver saver(CString(""));
    saver.StartObject(Tag("meas"), 1);
    // One byte more than above: 10 + 2 + 65,524 = 65,536, which two bytes can't hold.
    saver.AddBuffer(block.data(), 65535 - 11);
    saver.FinishObject();
    EXPECT_TRUE(saver.HasError());
    // The length field never holds a wrapped value: it keeps the zero that readers take for a damaged stream.
    const Bytes bytes = SavedBytes(saver);
    EXPECT_EQ(bytes[4], 0x00);
    EXPECT_EQ(bytes[5], 0x00);
    // The user is told the first refusal, the one that caused what followed.
    EXPECT_EQ(fits.GetErrorText(), "");
    EXPECT_EQ(saver.GetErrorText(), "a record is longer than 65,535 bytes");
    saver.FinishObject();
    EXPECT_EQ(saver.GetErrorText(), "a record is longer than 65,535 bytes");
}

// Records can't nest, a number has 1 to 4 bytes, and AddNumberAtPos may only overwrite bytes that
// are already written. Breaking one of these rules must set the error.
TEST(ENFSaverTest, MisplacedFrameOrNumberSetsTheError) {
    const std::pair<const char*, std::function<void(CENFSaver&)>> cases[] = {
        {"finish without start", [](CENFSaver& s) { s.FinishObject(); }},
        {"second finish",
         [](CENFSaver& s) {
             s.StartObject(Tag("a   "), 1);
             s.FinishObject();
             s.FinishObject();
         }},
        {"start inside an open record",
         [](CENFSaver& s) {
             s.StartObject(Tag("a   "), 1);
             s.StartObject(Tag("b   "), 2);
         }},
        {"number of 0 bytes", [](CENFSaver& s) { Add(s, 1, 0); }},
        {"number of 5 bytes", [](CENFSaver& s) { Add(s, 1, 5); }},
        {"number without bytes", [](CENFSaver& s) { s.AddNumber(nullptr, 2); }},
        {"unsigned of 0 bytes", [](CENFSaver& s) { s.AddUnsigned(1, 0); }},
        {"unsigned of 5 bytes", [](CENFSaver& s) { s.AddUnsigned(1, 5); }},
        {"number placed past the end",
         [](CENFSaver& s) {
             Add(s, 1, 2);
             int v = 3;
             // Two bytes exist, at 0 and 1; a two-byte number at 1 would end at 3.
             s.AddNumberAtPos(reinterpret_cast<const char*>(&v), 1, 2);
         }},
        {"number placed before the start",
         [](CENFSaver& s) {
             Add(s, 1, 2);
             int v = 3;
             s.AddNumberAtPos(reinterpret_cast<const char*>(&v), -1, 1);
         }},
    };
    for (const auto& [name, misuse] : cases) {
        SCOPED_TRACE(name);
        CENFSaver saver(CString(""));
        misuse(saver);
        EXPECT_TRUE(saver.HasError());
    }

    CENFSaver placed(CString(""));
    Add(placed, 0, 4);
    int v = 0x0A0B;
    // Ends exactly at the end of the four bytes, the last place allowed, and replaces two zeros
    // without making the stream longer.
    placed.AddNumberAtPos(reinterpret_cast<const char*>(&v), 2, 2);
    EXPECT_EQ(SavedBytes(placed), (Bytes{0, 0, 0x0A, 0x0B}));
    EXPECT_FALSE(placed.HasError());
}

// Gives a marker instead of an empty array, so a missing file can't pass for an empty one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// ends only the helper, and the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(ENFSaverTest, SaveToDiskReplacesTheWholeFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("score.enf");
    WriteFile(path, QByteArray(5000, 'o')); // longer than the new stream: no old tail may survive

    // Braces are needed: with parentheses this line would declare a function that takes a CString
    // named path.
    CENFSaver saver{CString(path)};
    saver.StartScore();
    saver.StartObject(Tag("part"), 7);
    Add(saver, 1, 1);
    Add(saver, 2, 1);
    saver.FinishObject();
    ASSERT_TRUE(saver.SaveToDisk());
    const Bytes expected = SavedBytes(saver);
    EXPECT_EQ(ReadAll(path), QByteArray(reinterpret_cast<const char*>(expected.data()), expected.size()));
    // Nothing else may be left in the folder, such as a temporary file used while writing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"score.enf"});

    // The hand-made fixture holds the same bytes.
    EXPECT_EQ(ReadAll(QString::fromUtf8(nvtest::FixturePath("enf/part-record.enf"))), ReadAll(path));

    // A second save of the same saver writes the same file again.
    ASSERT_TRUE(saver.SaveToDisk());
    EXPECT_EQ(ReadAll(path).size(), static_cast<qsizetype>(expected.size()));
}

TEST(ENFSaverTest, FailedSaveLeavesThePreviousFileUntouched) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("score.enf");
    const QByteArray old("previous contents");

    // An open record has no final length yet, so its stream is unfinished even though each call
    // was valid. The oversized one comes to 10 + 2 + 65,535 = 65,547 bytes.
    const std::pair<const char*, std::function<void(CENFSaver&)>> cases[] = {
        {"refused string",
         [](CENFSaver& s) {
             s.StartScore();
             s.AddString(std::string(70000, 'x'), kUtf8);
         }},
        {"record left open",
         [](CENFSaver& s) {
             s.StartScore();
             s.StartObject(Tag("scor"), 0);
         }},
        {"oversized record",
         [](CENFSaver& s) {
             const std::string b(65535, 'b');
             s.StartObject(Tag("scor"), 0);
             s.AddBuffer(b.data(), 65535);
             s.FinishObject();
         }},
    };
    for (const auto& [name, write] : cases) {
        SCOPED_TRACE(name);
        // Written anew for each case, so that one round can't affect the next.
        WriteFile(path, old);
        CENFSaver saver{CString(path)};
        write(saver);
        EXPECT_FALSE(saver.SaveToDisk());
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"score.enf"});
    }

    // A folder in the target's place can't be replaced by a file.
    const QString folder = dir.filePath("folder.enf");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.enf"));
    CENFSaver onFolder{CString(folder)};
    onFolder.StartScore();
    // The stream holds a plain header and no error, so the refusal comes from the target, which
    // must stay a folder.
    EXPECT_FALSE(onFolder.SaveToDisk());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ENFSaverTest, SaveToDiskIntoMissingFolderOrWithoutPathFails) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CENFSaver saver(CString(dir.filePath("missing/score.enf")));
    saver.StartScore();
    EXPECT_FALSE(saver.SaveToDisk());
    // A missing folder makes the save fail and isn't created on the way.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    // The stream survives the failure.
    EXPECT_EQ(SavedBytes(saver), (Bytes{0x45, 0x4E, 0x46, 0x20, 0x02, 0x4A}));

    CENFSaver inMemory(CString(""));
    inMemory.StartScore();
    // There is a header to save but no path to save it to.
    EXPECT_FALSE(inMemory.SaveToDisk());
}

} // namespace
} // namespace enf_saver_test
} // namespace nv
