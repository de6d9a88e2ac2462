/*
 * Feeds byte streams to CENFLoader and checks values, position and error state. Most streams are
 * built in memory: bytes go into a CENFSaver, the loader copies them on construction, LoadHeader
 * reads magic and version, and field reads follow in stored order. Other tests load from disk or
 * from a Qt resource, where LoadFromDisk has to come before LoadHeader. The version decides how a
 * string is laid out, so string reads depend on the header. Missing bytes read as zeros or empty
 * values and set an error that lasts, while the position stays within the data.
 */
#include "Source/IO/ENFLoader.h"

#include "Source/IO/ENFSaver.h"
#include "tests/Source/IO/ENFStream/ENFTestUtil.h"
#include "tests/support/TestResources.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtCore/qhashfunctions.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace nv {
namespace enf_loader_test {
namespace {

constexpr auto kUtf8 = CEncodingConversion::UTF8;
constexpr auto kLatin1 = CEncodingConversion::Latin1;

const Bytes kHeader586 = {0x45, 0x4E, 0x46, 0x20, 0x02, 0x4A};

Bytes Header(unsigned short version) {
    return {0x45, 0x4E, 0x46, 0x20, static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version)};
}

// A reader over exactly these bytes (through the in-memory pipe), with the header read when asked.
struct Stream {
    explicit Stream(const Bytes& bytes, bool readHeader = true) : saver(CString("")) {
        AppendRaw(saver, bytes);
        // The bytes must be in the saver by now: the loader copies them here and sees nothing
        // added later.
        loader = std::make_unique<CENFLoader>(&saver, nullptr);
        if (readHeader)
            loader->LoadHeader();
    }
    CENFSaver saver;
    std::unique_ptr<CENFLoader> loader;
};

// GetNumber fills only the n low bytes of its target, so the value has to start at zero for a
// short read to come out right.
unsigned ReadNumber(CENFLoader& loader, int n) {
    unsigned value = 0;
    loader.GetNumber(reinterpret_cast<char*>(&value), n);
    return value;
}

TEST(ENFLoaderTest, ReadsBackWhatTheSaverWrote) {
    CENFSaver saver(CString(""));
    const int values[] = {0, 1, -1, 258, 0x7FFFFFFF, -32768};
    for (int v : values)
        for (int n : {1, 2, 3, 4})
            saver.AddNumber(reinterpret_cast<const char*>(&v), n);
    saver.AddStringMFC(CString("G clef \xF0\x9D\x84\x9E"), kUtf8);
    saver.AddString(std::string("Stra\xDF\x65"), kLatin1);
    // The length is passed explicitly, so all 8 bytes, zero included, reach the stream. The read
    // below returns only the text before the zero, yet must move past all 8.
    saver.AddString("cut\0here", 8, kUtf8);
    const unsigned ids[] = {7, 0xFFFFFFFF, 0x01020304};
    // An ID list is a two-byte count followed by four bytes per ID, the layout that LoadIDList
    // reads back.
    const unsigned short idCount = 3;
    saver.AddNumber(reinterpret_cast<const char*>(&idCount), 2);
    for (unsigned id : ids)
        saver.AddNumber(reinterpret_cast<const char*>(&id), 4);
    saver.AddBuffer("\x00\x01\x02", 3);
    saver.AddBuffer("", 0);

    CENFLoader loader(&saver, nullptr);
    // This stream has no header, so the loader has to start with the current version by itself.
    // Calling LoadHeader here would eat the first six bytes of the numbers.
    EXPECT_EQ(loader.GetVersion(), 586);
    EXPECT_EQ(loader.GetMagic(), CENFLoader::kMagicENF);
    for (int v : values) {
        for (int n : {1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << v << " in " << n << " bytes");
            const unsigned mask = n == 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
            // Only the n low bytes of the target change.
            unsigned target = 0xA5A5A5A5;
            loader.GetNumber(reinterpret_cast<char*>(&target), n);
            // For 258 in one byte the mask is 0xFF: the low byte becomes 0x02 and the rest of the
            // pattern stays, giving 0xA5A5A502.
            EXPECT_EQ(target, (static_cast<unsigned>(v) & mask) | (0xA5A5A5A5 & ~mask));
        }
    }
    EXPECT_EQ(loader.GetString(kUtf8), "G clef \xF0\x9D\x84\x9E");
    EXPECT_EQ(loader.GetStringMFC(kUtf8), CString("Stra\xC3\x9F\x65"));
    EXPECT_EQ(loader.GetString(kUtf8), "cut"); // a string ends at its first zero byte
    std::vector<unsigned> readIds = {99};
    loader.LoadIDList(readIds);
    EXPECT_EQ(readIds, (std::vector<unsigned>{7, 0xFFFFFFFF, 0x01020304}));
    EXPECT_EQ(loader.GetBuffer(), (std::vector<unsigned char>{0, 1, 2}));
    EXPECT_TRUE(loader.GetBuffer().empty());
    EXPECT_EQ(loader.GetPosition(), loader.GetLength());
    EXPECT_FALSE(loader.HasError());
}

TEST(ENFLoaderTest, InMemoryLoaderReportsCurrentVersionAndReadsHeaderWhenAsked) {
    CENFSaver saver(CString(""));
    saver.StartScore();
    saver.StartObject(Tag("scor"), 0);
    saver.FinishObject();
    CENFLoader loader(&saver, nullptr);
    EXPECT_EQ(loader.GetVersion(), 586);
    EXPECT_EQ(loader.GetPosition(), 0);
    loader.LoadHeader();
    EXPECT_EQ(loader.GetMagic(), 0x454E4620u);
    EXPECT_EQ(loader.GetVersion(), 586);
    EXPECT_EQ(loader.GetPosition(), 6);
    EXPECT_EQ(ReadNumber(loader, 4), Tag("scor"));
    EXPECT_EQ(ReadNumber(loader, 2), 10u);

    // The loader keeps its own copy: the saver may change or go away.
    saver.StartObject(Tag("more"), 1);
    EXPECT_EQ(loader.GetLength(), 16);
}

TEST(ENFLoaderTest, LoaderOverDamagedSaverStartsInErrorState) {
    CENFSaver saver(CString(""));
    // A string's length field has two bytes, so 70,000 is refused and the saver keeps the error,
    // which the loader must take over.
    saver.AddString(std::string(70000, 'x'), kUtf8);
    ASSERT_TRUE(saver.HasError());
    CENFLoader loader(&saver, nullptr);
    EXPECT_TRUE(loader.HasError());

    // The cast picks the saver constructor, as a loader can also be built from a path.
    CENFLoader noSaver(static_cast<CENFSaver*>(nullptr), nullptr);
    EXPECT_TRUE(noSaver.HasError());
    EXPECT_EQ(noSaver.GetLength(), 0);
}

struct StringCase {
    const char* name;
    unsigned short version;
    // The bytes after the header: in version 582 a two-byte length and Latin-1 text, in 583 and
    // 586 a tag byte before that length.
    Bytes stored;
    CEncodingConversion::Encoding requested;
    std::string expected;
};

// The tag tells how the stored bytes are encoded, 1 for Latin-1 and 3 for UTF-8, and the request
// tells what the caller wants. Tag 3 asked as UTF-8 passes without a validity check, so 0xFF
// survives, while an unknown tag is decoded and turns 0xFF into the replacement character EF BF
// BD.
TEST(ENFLoaderTest, StringTagAndConversionFollowTheFileVersion) {
    const StringCase cases[] = {
        {"582: no tag, Latin-1", 582, {0x00, 0x06, 'S', 't', 'r', 'a', 0xDF, 'e'}, kUtf8, "Stra\xC3\x9F\x65"},
        {"582: Latin-1 asked as Latin-1", 582, {0x00, 0x02, 0xDF, 'e'}, kLatin1, "\xDF\x65"},
        {"583: tag 3 unchanged", 583, {0x03, 0x00, 0x03, 'a', 0xC3, 0xA4}, kUtf8, "a\xC3\xA4"},
        {"583: tag 1 converted", 583, {0x01, 0x00, 0x06, 'S', 't', 'r', 'a', 0xDF, 'e'}, kUtf8, "Stra\xC3\x9F\x65"},
        {"586: tag 1 converted", 586, {0x01, 0x00, 0x01, 0xE9}, kUtf8, "\xC3\xA9"},
        {"586: tag 3 asked as Latin-1", 586, {0x03, 0x00, 0x02, 0xC3, 0xA9}, kLatin1, "\xE9"},
        {"586: unknown tag read as UTF-8", 586, {0x07, 0x00, 0x02, 'a', 0xFF}, kUtf8, "a\xEF\xBF\xBD"},
        {"586: tag 3 kept unchecked", 586, {0x03, 0x00, 0x02, 'a', 0xFF}, kUtf8, "a\xFF"},
        {"586: ends at zero byte", 586, {0x03, 0x00, 0x03, 'a', 0x00, 'b'}, kUtf8, "a"},
        {"586: Latin-1 ends at zero byte", 586, {0x01, 0x00, 0x03, 0xE9, 0x00, 'b'}, kUtf8, "\xC3\xA9"},
        {"586: empty", 586, {0x03, 0x00, 0x00}, kUtf8, ""},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The trailing 0x5A marks where the string has to end. In the rows with a zero byte
        // inside, a reader that stopped at the zero would find 'b' next instead.
        const Bytes stream = Concat({Header(c.version), c.stored, {0x5A}});
        Stream a(stream);
        EXPECT_EQ(a.loader->GetString(c.requested), c.expected);
        EXPECT_EQ(ReadNumber(*a.loader, 1), 0x5Au); // the whole string was consumed
        Stream b(stream);
        EXPECT_EQ(std::string(b.loader->GetStringMFC(c.requested).GetString()), c.expected);
        EXPECT_EQ(ReadNumber(*b.loader, 1), 0x5Au);
        EXPECT_FALSE(a.loader->HasError());
        EXPECT_FALSE(b.loader->HasError());
    }
}

struct FieldCase {
    const char* name;
    Bytes stored; // after a version 586 header
    CEncodingConversion::Encoding requested;
    std::string field; // the 12-byte field afterwards, as bytes
    // Tag, length and the full stored text, however little of it fits the field: 3 + 20 = 23 for
    // the 20-letter string.
    int64_t consumed;
};

// Text that fills the field loses its tail to make room for the terminator. Latin-1 text is
// converted only if the result fits: the six bytes with one 0xDF become seven and fit, but seven
// bytes of 0xE9 would become fourteen, so the seven stored bytes are copied unconverted. Bytes
// beyond what is written keep their old content.
TEST(ENFLoaderTest, FixedFieldKeepsAtMostItsSizeAndIsAlwaysTerminated) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    auto stored = [](uint8_t tag, const std::string& text) {
        Bytes b = {tag, static_cast<uint8_t>(text.size() >> 8), static_cast<uint8_t>(text.size())};
        b.insert(b.end(), text.begin(), text.end());
        return b;
    };
    // The field starts filled with '#', so the test sees every byte the reader wrote.
    const FieldCase cases[] = {
        {"12 of 12, last byte becomes the terminator", stored(3, twenty.substr(0, 12)), kUtf8,
         std::string("ABCDEFGHIJK\0", 12), 15},
        {"12 of 20", stored(3, twenty), kUtf8, std::string("ABCDEFGHIJK\0", 12), 23},
        {"whole field with its zeros", stored(3, std::string("name\0\0\0\0\0\0\0\0", 12)), kUtf8,
         std::string("name\0\0\0\0\0\0\0\0", 12), 15},
        {"short string gets a terminator", stored(3, "abc"), kUtf8, std::string("abc\0########", 12), 6},
        {"empty string", stored(3, ""), kUtf8, std::string("\0###########", 12), 3},
        {"Latin-1 converted when it fits", stored(1, "Stra\xDF\x65"), kUtf8, std::string("Stra\xC3\x9F\x65\0####", 12),
         9},
        {"converted text too long keeps stored bytes", stored(1, "\xE9\xE9\xE9\xE9\xE9\xE9\xE9"), kUtf8,
         std::string("\xE9\xE9\xE9\xE9\xE9\xE9\xE9\0####", 12), 10},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stream s(Concat({kHeader586, c.stored}));
        char field[12];
        std::memset(field, '#', sizeof(field));
        s.loader->GetString(field, 12, c.requested);
        EXPECT_EQ(std::string(field, 12), c.field);
        EXPECT_EQ(s.loader->GetPosition() - 6, c.consumed);
        EXPECT_FALSE(s.loader->HasError());
    }
}

TEST(ENFLoaderTest, ByteBlockIntoFixedBufferCopiesAtMostItsSize) {
    Stream s(Concat({kHeader586, {0x00, 0x05, 1, 2, 3, 4, 5, 0x00, 0x02, 6, 7, 0x42}}));
    unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // The result is the stored length, not the number of bytes copied: four fit, five are
    // reported, and the position passes all five so that the next read starts at the second
    // block's count.
    EXPECT_EQ(s.loader->GetBuffer(out, 4), 5);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(s.loader->GetBuffer(out, 4), 2);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{6, 7, 3, 4}));
    EXPECT_EQ(ReadNumber(*s.loader, 1), 0x42u);
    EXPECT_FALSE(s.loader->HasError());
}

TEST(ENFLoaderTest, OldFileValuesInStoredOrderAndAtPositions) {
    Stream s({0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, false);
    unsigned v = 0;
    // GetInvNumber puts the first stored byte lowest, whereas GetNumber takes the first byte as
    // the highest, so 01 02 03 04 gives 0x04030201.
    s.loader->GetInvNumber(reinterpret_cast<char*>(&v), 4);
    EXPECT_EQ(v, 0x04030201u);
    char raw[2];
    s.loader->LoadBuffer(raw, 2);
    EXPECT_EQ(Bytes(raw, raw + 2), (Bytes{5, 6}));
    v = 0;
    s.loader->GetNumberFromPos(reinterpret_cast<char*>(&v), 1, 2);
    EXPECT_EQ(v, 0x0203u);
    v = 0;
    s.loader->GetInvNumberFromPos(reinterpret_cast<char*>(&v), 1, 2);
    EXPECT_EQ(v, 0x0302u);
    EXPECT_EQ(s.loader->GetPosition(), 6); // reads at a position leave the position alone
    EXPECT_FALSE(s.loader->HasError());
}

// Each field of this stream, cut at every byte, reads what is there and zeros (or nothing) for what is not.
TEST(ENFLoaderTest, TruncatedStreamReadsZerosAndSetsTheError) {
    const Bytes whole = Concat({kHeader586,
                                {0x11, 0x22, 0x33, 0x44},             // 6: u32
                                {0x03, 0x00, 0x03, 'a', 'b', 'c'},    // 10: string
                                {0x00, 0x02, 0, 0, 0, 7, 0, 0, 0, 8}, // 16: ID list
                                {0x00, 0x03, 0xB1, 0xB2, 0xB3},       // 26: byte block
                                {0x03, 0x00, 0x02, 'x', 'y'},         // 31: fixed field
                                {0x55}});                             // 36: u8, ends at 37
    const size_t fieldEnds[] = {10, 16, 26, 31, 36, 37};

    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        Stream s(Bytes(whole.begin(), whole.begin() + cut), false);
        CENFLoader& l = *s.loader;
        l.LoadHeader();
        const bool headerWhole = cut >= 6;
        // With five bytes only the high version byte is there, and the missing low byte reads as
        // zero: 0x0200.
        EXPECT_EQ(l.GetVersion(), headerWhole ? 586 : (cut == 5 ? 0x0200 : 0));

        auto complete = [&](int field) { return cut >= fieldEnds[field]; };
        unsigned number = 0xFFFFFFFF;
        l.GetNumber(reinterpret_cast<char*>(&number), 4);
        // The bytes that are there, most significant first, and zeros for the rest.
        unsigned expectedNumber = 0;
        for (size_t i = 0; i < 4; ++i)
            expectedNumber = (expectedNumber << 8) | (6 + i < cut ? whole[6 + i] : 0);
        EXPECT_EQ(number, expectedNumber);
        EXPECT_EQ(l.GetString(kUtf8), complete(1) ? "abc" : "");
        // Starts filled, so that a failed read has to clear the list and not merely leave it
        // alone.
        std::vector<unsigned> ids = {1, 2, 3};
        l.LoadIDList(ids);
        EXPECT_EQ(ids, complete(2) ? (std::vector<unsigned>{7, 8}) : std::vector<unsigned>{});
        EXPECT_EQ(l.GetBuffer(),
                  complete(3) ? (std::vector<unsigned char>{0xB1, 0xB2, 0xB3}) : std::vector<unsigned char>{});
        char field[4] = {'#', '#', '#', '#'};
        l.GetString(field, 4, kUtf8);
        // The comparison needs a zero byte, so the reader has to terminate the field even when
        // there was nothing to read.
        EXPECT_STREQ(field, complete(4) ? "xy" : "");
        EXPECT_EQ(ReadNumber(l, 1), complete(5) ? 0x55u : 0u);

        EXPECT_EQ(l.HasError(), cut < whole.size());
        EXPECT_LE(l.GetPosition(), l.GetLength());
    }
}

// Numbers that lie wholly inside the data are read in place, the rest through the checked road: both must give
// the same answers, up to the last byte and past it.
TEST(ENFLoaderTest, UnsignedReadsMatchNumberReadsUpToTheEndOfTheData) {
    const Bytes data = {0x81, 0x82, 0x83, 0x84, 0x85};
    for (int n : {1, 2, 3, 4}) {
        for (size_t start = 0; start <= data.size(); ++start) {
            SCOPED_TRACE(testing::Message() << n << " bytes at " << start);
            Stream a(Bytes(data.begin() + static_cast<long>(start), data.end()), false);
            Stream b(Bytes(data.begin() + static_cast<long>(start), data.end()), false);
            unsigned expected = 0;
            // Three bytes at start 3 find 0x84 and 0x85 and one missing byte, which makes
            // 0x848500.
            for (int i = 0; i < n; ++i)
                expected = (expected << 8) | (start + i < data.size() ? data[start + i] : 0);
            EXPECT_EQ(ReadNumber(*a.loader, n), expected);
            EXPECT_EQ(b.loader->GetUnsigned(n), expected);
            const bool whole = start + static_cast<size_t>(n) <= data.size();
            EXPECT_EQ(a.loader->HasError(), !whole);
            EXPECT_EQ(b.loader->HasError(), !whole);
            EXPECT_EQ(a.loader->GetPosition(), b.loader->GetPosition());
        }
    }
    // Only sizes 1 to 4 are valid. Any other size, like the null target below, sets the error
    // without moving the position.
    for (int n : {0, 5, -1}) {
        SCOPED_TRACE(testing::Message() << "size " << n);
        Stream s(data, false);
        EXPECT_EQ(s.loader->GetUnsigned(n), 0u);
        EXPECT_TRUE(s.loader->HasError());
        EXPECT_EQ(s.loader->GetPosition(), 0);
    }
    Stream t(data, false);
    t.loader->GetNumber(nullptr, 2);
    EXPECT_TRUE(t.loader->HasError());
    EXPECT_EQ(t.loader->GetPosition(), 0);
}

TEST(ENFLoaderTest, IDListCountBeyondTheDataGivesEmptyListWithoutAllocating) {
    // The count claims 65,535 IDs, or 262,140 bytes, where 8 follow. It has to be checked against
    // the remaining bytes before the list is sized.
    Stream s(Concat({kHeader586, {0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 2}}));
    std::vector<unsigned> ids;
    s.loader->LoadIDList(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(ids.capacity(), 0u);
    EXPECT_TRUE(s.loader->HasError());
    EXPECT_EQ(s.loader->GetPosition(), s.loader->GetLength());

    Stream empty(Concat({kHeader586, {0x00, 0x00, 0x42}}));
    ids = {5};
    empty.loader->LoadIDList(ids);
    EXPECT_TRUE(ids.empty());
    // Six header bytes and the two of the count; an empty list is valid and leaves the 0x42
    // unread.
    EXPECT_EQ(empty.loader->GetPosition(), 8);
    EXPECT_FALSE(empty.loader->HasError());
}

TEST(ENFLoaderTest, PositionsOutsideTheDataAreRefused) {
    Stream s({1, 2, 3, 4}, false);
    unsigned v = 0xFFFFFFFF;
    s.loader->GetNumberFromPos(reinterpret_cast<char*>(&v), 3, 2); // one byte there, one missing
    // Position 3 holds 4 and the next byte is missing, so the two low bytes become 0x0400 while
    // the upper two keep their 0xFF.
    EXPECT_EQ(v, 0xFFFF0400u);
    EXPECT_TRUE(s.loader->HasError());

    Stream far({1, 2, 3, 4}, false);
    v = 0xFFFFFFFF;
    far.loader->GetInvNumberFromPos(reinterpret_cast<char*>(&v), 1000, 4);
    EXPECT_EQ(v, 0u);
    EXPECT_TRUE(far.loader->HasError());
    EXPECT_EQ(far.loader->GetPosition(), 0);

    Stream moved({1, 2, 3, 4}, false);
    // The position just after the last byte is allowed, as it is where a full read ends. Positions
    // 5 and -1 are refused and leave the position where it was.
    moved.loader->SetPosition(4);
    EXPECT_FALSE(moved.loader->HasError());
    moved.loader->SetPosition(5);
    EXPECT_EQ(moved.loader->GetPosition(), 4);
    EXPECT_TRUE(moved.loader->HasError());
    Stream before({1, 2, 3, 4}, false);
    before.loader->SetPosition(-1);
    EXPECT_EQ(before.loader->GetPosition(), 0);
    EXPECT_TRUE(before.loader->HasError());
}

CString Fixture(const char* name) {
    return CString((std::string(nvtest::FixturePath("enf")) + "/" + name).c_str());
}

TEST(ENFLoaderTest, ReadsHandMadeFilesFromDisk) {
    CENFLoader v582(Fixture("latin1-v582.enf"), nullptr);
    ASSERT_TRUE(v582.LoadFromDisk());
    // The version has to be known before the first string: a 582 file has no tag byte, and looking
    // for one would shift the length.
    v582.LoadHeader();
    EXPECT_EQ(v582.GetVersion(), 582);
    EXPECT_EQ(v582.GetString(kUtf8), "Stra\xC3\x9F\x65");
    EXPECT_FALSE(v582.HasError());

    CENFLoader v583(Fixture("tagged-v583.enf"), nullptr);
    ASSERT_TRUE(v583.LoadFromDisk());
    v583.LoadHeader();
    EXPECT_EQ(v583.GetVersion(), 583);
    EXPECT_EQ(v583.GetStringMFC(kUtf8), CString("Stra\xC3\x9F\x65"));
    EXPECT_EQ(v583.GetStringMFC(kUtf8), CString("Stra\xC3\x9F\x65"));
    EXPECT_EQ(v583.GetPosition(), v583.GetLength());
    EXPECT_FALSE(v583.HasError());

    CENFLoader ids(Fixture("idlist-count-too-big.enf"), nullptr);
    ASSERT_TRUE(ids.LoadFromDisk());
    ids.LoadHeader();
    std::vector<unsigned> list;
    ids.LoadIDList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(ids.HasError());
}

TEST(ENFLoaderTest, FileThatCannotBeReadGivesFalseAndNoData) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A pipe with no writer would block an ordinary open for ever.
    const QString fifo = dir.filePath("pipe.enf");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {dir.filePath("missing.enf"), dir.path(), fifo, QString()}) {
        SCOPED_TRACE(path.toStdString());
        CENFLoader loader(CString(path), nullptr);
        EXPECT_FALSE(loader.LoadFromDisk());
        EXPECT_EQ(loader.GetLength(), 0);
        loader.LoadHeader();
        EXPECT_TRUE(loader.HasError());
    }
}

// A resource tree (Qt's binary resource format, version 1) with one file at its root, built here so that the
// test needs no resource compiler.
QByteArray MakeResourceTree(const QString& name, const QByteArray& contents) {
    auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v >> 8)).append(char(v)); };
    auto u32 = [&](QByteArray& b, quint32 v) {
        u16(b, quint16(v >> 16));
        u16(b, quint16(v));
    };

    QByteArray names;
    u16(names, quint16(name.size()));
    // Qt finds a child by the hash of its name before it compares the text, so a wrong hash would
    // hide the file.
    u32(names, qt_hash(name));
    for (QChar c : name)
        u16(names, c.unicode());
    QByteArray data;
    u32(data, quint32(contents.size()));
    data.append(contents);
    QByteArray tree;
    // Both nodes take 14 bytes, 4 + 2 + 4 + 4 for the root and 4 + 2 + 2 + 2 + 4 for the file,
    // because Qt finds a node by multiplying its index by that size.
    u32(tree, 0); // root: name (unused), directory flag, one child at node 1
    u16(tree, 0x02);
    u32(tree, 1);
    u32(tree, 1);
    u32(tree, 0); // the file: name at 0, no flags, any territory, the C locale, data at 0
    u16(tree, 0x00);
    u16(tree, 0);
    u16(tree, 1);
    u32(tree, 0);

    QByteArray rcc("qres");
    // The offsets count from the start of the whole block, after a 20-byte header of magic,
    // version and three offsets. For enf_probe.enf the names take 2 + 4 + 26 = 32 bytes, so the
    // contents start at 52. The order has to match the parts joined below.
    const quint32 namesAt = 20, dataAt = namesAt + quint32(names.size()), treeAt = dataAt + quint32(data.size());
    u32(rcc, 1);
    u32(rcc, treeAt);
    u32(rcc, dataAt);
    u32(rcc, namesAt);
    return rcc + names + data + tree;
}

TEST(ENFLoaderTest, ColonPathsAreReadFromResourcesNeverFromDisk) {
    // A disk file that the path would name if it were taken as a relative disk path.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Through the C++ library: Qt would take the name ":" itself for a resource path.
    const std::filesystem::path colonDir = std::filesystem::path(dir.path().toStdString()) / ":";
    ASSERT_TRUE(std::filesystem::create_directory(colonDir));
    std::ofstream(colonDir / "enf_probe.enf", std::ios::binary) << "decoy bytes";
    ASSERT_TRUE(std::filesystem::exists(colonDir / "enf_probe.enf"));
    const QString previous = QDir::currentPath();
    // From here the relative path :/enf_probe.enf names the decoy file, so a loader that fell back
    // to the disk would succeed.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    CENFLoader missing(CString(":/enf_probe.enf"), nullptr);
    EXPECT_FALSE(missing.LoadFromDisk());
    EXPECT_EQ(missing.GetLength(), 0);

    // The length is given because the stream holds a zero byte: 6 bytes of header, 1 of tag, 2 of
    // length and 2 of text.
    const QByteArray stream("ENF \x02\x4A\x03\x00\x02hi", 11);
    const QByteArray tree = MakeResourceTree("enf_probe.enf", stream);
    // Qt keeps using this memory and doesn't copy it, so tree must stay alive and unchanged until
    // it is unregistered with the same pointer.
    ASSERT_TRUE(QResource::registerResource(reinterpret_cast<const uchar*>(tree.constData())));
    CENFLoader resource(CString(":/enf_probe.enf"), nullptr);
    EXPECT_TRUE(resource.LoadFromDisk());
    resource.LoadHeader();
    EXPECT_EQ(resource.GetVersion(), 586);
    EXPECT_EQ(resource.GetString(kUtf8), "hi");
    EXPECT_EQ(resource.GetLength(), 11);
    EXPECT_FALSE(resource.HasError());
    EXPECT_TRUE(QResource::unregisterResource(reinterpret_cast<const uchar*>(tree.constData())));

    // The working directory belongs to the whole process, and this one is deleted with dir, so
    // later tests need the old one back.
    QDir::setCurrent(previous);
}

} // namespace
} // namespace enf_loader_test
} // namespace nv
