/*
 * Checks CArchive and CDumpContext byte for byte against an in-memory CFile, with one closing
 * archive test over a real file on disk. Archive tests mostly run in two directions: Stored() lets
 * a callback write through a storing archive and returns the resulting bytes, while hand-made
 * bytes in a CMemoryFile are loaded through a second archive. Failure() turns a thrown
 * CArchiveException into a cause and a file name that can be compared. Throughout, the file or
 * caller buffer is declared before the archive that uses it, because the archive's destructor may
 * still flush into them.
 */
#include "Source/Mac/MacMFC/CArchive.h"

#include "Source/Mac/MacMFC/CDumpContext.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CFile.h"
#include "Source/Mac/MacMFC/Lists.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace c_archive_test {
namespace {

using Bytes = std::vector<unsigned char>;

// Takes ints so that hex literals, plain numbers and characters mix without casts. Only the low
// eight bits of a value are kept.
Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<unsigned char>(v));
    return out;
}

// The terminating zero is left out, which matches how the archive stores names and strings. Text
// with an embedded zero would be cut there.
Bytes B(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

// The left operand is taken by value and extended, so neither argument changes and several sums
// can be chained.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A file in memory named "mem.bin". It can hand out short reads, fail its writes, and lend windows of its memory
// the way a direct-buffering file does.
class CMemoryFile : public CFile {
public:
    // m_data is declared before m_nSize and so is initialised first. The size therefore comes from
    // the member that now owns the bytes, not from the moved-from parameter.
    explicit CMemoryFile(Bytes data = {}) : m_data(std::move(data)), m_nSize(m_data.size()) {}

    // Cuts at m_nSize because a lent write window can leave m_data longer than what was committed.
    Bytes Data() const { return Bytes(m_data.begin(), m_data.begin() + static_cast<long>(m_nSize)); }

    CString GetFilePath() const override { return "mem.bin"; }
    unsigned long long GetPosition() const override { return m_nPos; }
    unsigned long long GetLength() const override { return m_nSize; }

    unsigned Read(void* lpBuf, unsigned nCount) override {
        ++m_nReads;
        // The smallest of the request, the chunk limit and the bytes left. The inner min keeps the
        // subtraction from wrapping when the position lies past the end, so such a read gives 0
        // bytes.
        const size_t n = std::min<size_t>({nCount, m_nMaxChunk, m_nSize - std::min(m_nPos, m_nSize)});
        if (n > 0)
            std::memcpy(lpBuf, m_data.data() + m_nPos, n);
        m_nPos += n;
        return static_cast<unsigned>(n);
    }

    void Write(const void* lpBuf, unsigned nCount) override {
        // Tested before the counter moves, so m_nWrites counts successful calls only and a failed
        // write leaves data and position alone.
        if (m_bFailWrites)
            throw new CFileException(CFileException::diskFull, -1, "mem.bin");
        ++m_nWrites;
        // Writing at a position past the end also fills the gap with zeros, since resize
        // value-initialises the new bytes.
        Grow(m_nPos + nCount);
        std::memcpy(m_data.data() + m_nPos, lpBuf, nCount);
        m_nPos += nCount;
        m_nSize = std::max(m_nSize, m_nPos);
    }

    unsigned long long Seek(long long lOff, unsigned nFrom) override {
        long long base = nFrom == begin     ? 0
                         : nFrom == current ? static_cast<long long>(m_nPos)
                                            : static_cast<long long>(m_nSize);
        // A target before the start is clamped to 0. One past the end is kept, and Read and
        // bufferRead then find nothing left.
        m_nPos = static_cast<size_t>(std::max(0LL, base + lOff));
        return static_cast<unsigned long long>(lOff);
    }

    void Flush() override { ++m_nFlushes; }

    // Lends pointers straight into m_data. A bufferWrite window does not move the position;
    // bufferCommit later advances it by the count actually used. A bufferRead window is clamped to
    // the bytes left and advances at once. Growing m_data may reallocate it, so a window must not
    // be used after a later bufferWrite or Write. Returning 0 for bufferCheck tells the caller
    // that the file offers no direct buffering.
    unsigned GetBufferPtr(unsigned nCommand, unsigned nCount, void** ppBufStart, void** ppBufMax) override {
        if (!m_bDirect)
            return 0;
        switch (nCommand) {
        case bufferCheck:
            return bufferDirect;
        case bufferCommit:
            m_nPos += nCount;
            m_nSize = std::max(m_nSize, m_nPos);
            return 0;
        case bufferWrite:
            // Room for the whole window is made now, but m_nSize stays as it is until the commit.
            // Bytes lent and never committed do not count as file content.
            Grow(m_nPos + nCount);
            break;
        default: // bufferRead
            nCount = static_cast<unsigned>(std::min<size_t>(nCount, m_nSize - std::min(m_nPos, m_nSize)));
            break;
        }
        *ppBufStart = m_data.data() + m_nPos;
        *ppBufMax = m_data.data() + m_nPos + nCount;
        if (nCommand == bufferRead)
            m_nPos += nCount;
        return nCount;
    }

    // Upper limit for one Read call. A low value forces the archive to gather a request from
    // several reads.
    size_t m_nMaxChunk = SIZE_MAX;
    bool m_bFailWrites = false;
    bool m_bDirect = false;
    int m_nReads = 0;
    // Data committed through GetBufferPtr is not counted here, only calls to Write.
    int m_nWrites = 0;
    int m_nFlushes = 0;

private:
    void Grow(size_t n) {
        if (m_data.size() < n)
            m_data.resize(n);
    }

    Bytes m_data;
    // Logical file length, never more than m_data.size(). The difference is spare room from lent
    // write windows.
    size_t m_nSize;
    size_t m_nPos = 0;
};

// The cause and file name of the CArchiveException the statement throws; cause -1 when it throws none.
struct ArchiveFailure {
    int cause = -1;
    std::string name;
};

// Only CArchiveException is caught; a CFileException or anything else passes through to the test.
// The cause and name are copied out before Delete(), which may free the exception object.
ArchiveFailure Failure(const std::function<void()>& f) {
    ArchiveFailure result;
    try {
        f();
    } catch (CArchiveException* e) {
        result.cause = e->m_cause;
        result.name = e->m_strFileName.GetString();
        e->Delete();
    }
    return result;
}

Bytes Stored(const std::function<void(CArchive&)>& write, int nBufSize = 4096) {
    CMemoryFile file;
    {
        CArchive ar(&file, CArchive::store, nBufSize);
        write(ar);
        // Closed explicitly so that a failing flush throws to the test. Left to the destructor,
        // the same failure would only be logged.
        ar.Close();
    }
    return file.Data();
}

// A serialisable object whose stored form is one byte.
class CItem : public CObject {
    // Gives the class run-time type information but no schema number of its own, so its class
    // record carries 0xFFFF as the ClassRecords test shows.
    DECLARE_DYNAMIC(CItem)
public:
    // The default tag allows a vector of thousands of items to be built by size alone.
    explicit CItem(unsigned char tag = 0) : m_tag(tag) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_tag;
        else
            ar >> m_tag;
    }
    unsigned char m_tag;
};
IMPLEMENT_DYNAMIC(CItem, CObject)

TEST(CArchiveTest, Counts) {
    // Counts below 0xFFFF take two bytes. From 0xFFFF on, the word 0xFFFF acts as a marker and a
    // 32-bit value follows: 70000 is 0x00011170, stored as 70 11 01 00 after the marker. 0xFFFF
    // itself needs the long form, or it would be mistaken for the marker.
    const struct {
        unsigned long long count;
        Bytes bytes;
    } kCases[] = {
        {0, B({0x00, 0x00})},
        {0xFFFE, B({0xFE, 0xFF})},
        {0xFFFF, B({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, B({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
        {0x100000005ULL, B({0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00})}, // keeps the low 32 bits
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
        CMemoryFile file(c.bytes);
        CArchive ar(&file, CArchive::load);
        // The mask mirrors the loss on storing: 0x100000005 comes back as 5.
        EXPECT_EQ(ar.ReadCount(), c.count & 0xFFFFFFFFu);
    }
}

TEST(CArchiveTest, FixedSizeValuesInHostOrder) {
    const Bytes bytes = Stored([](CArchive& ar) {
        ar << static_cast<unsigned char>(0xAB) << static_cast<short>(-2) << 0x01020304 << 0x1122334455667788LL << 1.5f
           << -0.25 << 'z' << static_cast<unsigned long>(7);
    });
    // The bytes assume a little-endian host with an 8-byte unsigned long. 1.5f is 0x3FC00000 and
    // gives 00 00 C0 3F; -0.25 is 0xBFD0000000000000 and ends in D0 BF.
    const Bytes expected =
        B({0xAB, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0xC0,
           0x3F, 0,    0,    0,    0,    0,    0,    0xD0, 0xBF, 'z',  7,    0,    0,    0,    0,    0,    0,    0});
    EXPECT_EQ(bytes, expected);

    // Values straddling buffer refills, from a file that delivers three bytes per read.
    CMemoryFile file(bytes);
    // With three bytes per read, the int at offset 3 needs bytes 3 to 6 and so cannot come from a
    // single read. The archive has to keep reading until the value is complete.
    file.m_nMaxChunk = 3;
    CArchive ar(&file, CArchive::load, 128);
    unsigned char by;
    short s;
    int i;
    long long ll;
    float f;
    double d;
    char c;
    unsigned long ul;
    ar >> by >> s >> i >> ll >> f >> d >> c >> ul;
    EXPECT_EQ(by, 0xAB);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(ll, 0x1122334455667788LL);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(ul, 7u);
    EXPECT_TRUE(ar.IsBufferEmpty());
}

TEST(CArchiveTest, LargeTransfersRoundTrip) {
    Bytes payload(5000);
    // i * 7 alone repeats after 256 bytes. Adding i / 256 makes neighbouring blocks differ, so a
    // block that is repeated, dropped or swapped with its neighbour shows up in the comparison.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<unsigned char>(i * 7 + i / 256);
    const Bytes bytes = Stored(
        [&](CArchive& ar) {
            ar << 1;
            ar.Write(payload.data(), 1000);
            ar.Write(payload.data() + 1000, 4000);
            ar << 2;
        },
        128);
    // 4 + 1000 + 4000 + 4 bytes. The two ints around the payload reveal a transfer that leaves the
    // archive's position wrong.
    ASSERT_EQ(bytes.size(), 5008u);

    CMemoryFile file(bytes);
    file.m_nMaxChunk = 100;
    CArchive ar(&file, CArchive::load, 128);
    int head = 0;
    int tail = 0;
    Bytes back(5000);
    ar >> head;
    // A tiny read first, so that the large one starts in the middle of buffered data and must join
    // it with bytes still in the file.
    EXPECT_EQ(ar.Read(back.data(), 3), 3u);
    EXPECT_EQ(ar.Read(back.data() + 3, 4997), 4997u);
    ar >> tail;
    EXPECT_EQ(head, 1);
    EXPECT_EQ(tail, 2);
    EXPECT_EQ(back, payload);
}

// Draws the line between the two kinds of reading: Read reports a shortfall through its return
// value, while the extraction operators, ReadCount and ReadObject raise endOfFile.
TEST(CArchiveTest, ShortFiles) {
    // Read returns what there is.
    {
        CMemoryFile file(B("abcdef"));
        CArchive ar(&file, CArchive::load);
        char buffer[10];
        EXPECT_EQ(ar.Read(buffer, 10), 6u);
        EXPECT_EQ(std::string(buffer, 6), "abcdef");
        EXPECT_EQ(ar.Read(buffer, 10), 0u);
        EXPECT_EQ(ar.Read(buffer, 0), 0u);
        EXPECT_EQ(ar.Read(nullptr, 4), 0u);
    }
    // A fixed-size value, a count or a class record that the file cannot complete: end of file, no name.
    const struct {
        const char* what;
        Bytes bytes;
        std::function<void(CArchive&)> read;
    } kCases[] = {
        {"int", B({1, 2}),
         [](CArchive& ar) {
             int v;
             ar >> v;
         }},
        {"double", B({1, 2, 3, 4, 5, 6, 7}),
         [](CArchive& ar) {
             double v;
             ar >> v;
         }},
        {"count", B({0xFF, 0xFF, 0x70, 0x11}), [](CArchive& ar) { ar.ReadCount(); }},
        {"count", B({0x05}), [](CArchive& ar) { ar.ReadCount(); }},
        {"empty", Bytes{},
         [](CArchive& ar) {
             unsigned char v;
             ar >> v;
         }},
        {"class", B({0xFF, 0xFF, 0x00, 0x00, 0x07}), [](CArchive& ar) { ar.ReadObject(nullptr); }},
        {"tag", B({0xFF, 0x7F, 0x01, 0x00}), [](CArchive& ar) { ar.ReadObject(nullptr); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        CMemoryFile file(c.bytes);
        // A caller buffer of exactly the minimum size: reading past it would be caught by the sanitizer.
        auto buffer = std::make_unique<unsigned char[]>(128);
        CArchive ar(&file, CArchive::load, 128, buffer.get());
        const ArchiveFailure failure = Failure([&] { c.read(ar); });
        EXPECT_EQ(failure.cause, CArchiveException::endOfFile);
        // End of file carries no name, unlike the mode and reference errors in the tests below,
        // which report "mem.bin".
        EXPECT_EQ(failure.name, "");
    }
}

// All cases share the same two archives, so an operation that touched its stream before raising
// would spoil the checks after the loop.
TEST(CArchiveTest, WrongModeRaisesWithTheFileName) {
    CMemoryFile loadFile(B({1, 2, 3, 4, 5, 6, 7, 8}));
    CArchive load(&loadFile, CArchive::load);
    CMemoryFile storeFile;
    CArchive store(&storeFile, CArchive::store);
    CItem item;
    char buffer[4];
    const struct {
        const char* what;
        std::function<void()> op;
        int cause;
    } kCases[] = {
        {"<< on load", [&] { load << 1; }, CArchiveException::readOnly},
        {"Write on load", [&] { load.Write("x", 1); }, CArchiveException::readOnly},
        {"WriteCount on load", [&] { load.WriteCount(3); }, CArchiveException::readOnly},
        {"WriteObject on load", [&] { load.WriteObject(&item); }, CArchiveException::readOnly},
        {"Store on load", [&] { RUNTIME_CLASS(CObList)->Store(load); }, CArchiveException::readOnly},
        {">> on store",
         [&] {
             int v;
             store >> v;
         },
         CArchiveException::writeOnly},
        {"Read on store", [&] { store.Read(buffer, 4); }, CArchiveException::writeOnly},
        {"ReadCount on store", [&] { store.ReadCount(); }, CArchiveException::writeOnly},
        {"FillBuffer on store", [&] { store.FillBuffer(1); }, CArchiveException::writeOnly},
        {"ReadObject on store", [&] { store.ReadObject(nullptr); }, CArchiveException::writeOnly},
        {"ReadClass on store", [&] { store.ReadClass(); }, CArchiveException::genericException},
        {"Load on store",
         [&] {
             unsigned schema;
             CRuntimeClass::Load(store, &schema);
         },
         CArchiveException::writeOnly},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const ArchiveFailure failure = Failure(c.op);
        EXPECT_EQ(failure.cause, c.cause);
        EXPECT_EQ(failure.name, "mem.bin");
    }
    // Nothing reached either stream.
    int v = 0;
    // The first four bytes 1, 2, 3, 4 still come out as 0x04030201, which shows that the rejected
    // calls consumed nothing.
    load >> v;
    EXPECT_EQ(v, 0x04030201);
    EXPECT_EQ(CRuntimeClass::Load(store, nullptr), nullptr); // without a schema output nothing is read
    store.Close();
    EXPECT_TRUE(storeFile.Data().empty());
}

TEST(CArchiveTest, ClassRecords) {
    // A class record is a 16-bit schema, a 16-bit name length and the name without a terminator.
    // CObList has schema 0 and length 7, CItem schema 0xFFFF and length 5.
    EXPECT_EQ(Stored([](CArchive& ar) { RUNTIME_CLASS(CObList)->Store(ar); }),
              B({0x00, 0x00, 0x07, 0x00}) + B("CObList"));
    EXPECT_EQ(Stored([](CArchive& ar) { RUNTIME_CLASS(CItem)->Store(ar); }), B({0xFF, 0xFF, 0x05, 0x00}) + B("CItem"));

    // Loading reads the record and finds no class: classes are never looked up by name.
    CMemoryFile file(B({0x02, 0x00, 0x07, 0x00}) + B("CObList") + B({0x2A}));
    CArchive ar(&file, CArchive::load);
    unsigned schema = 0;
    EXPECT_EQ(CRuntimeClass::Load(ar, &schema), nullptr);
    EXPECT_EQ(schema, 2u);
    unsigned char next = 0;
    // The byte after the record proves that exactly the record was consumed, although no class was
    // returned.
    ar >> next;
    EXPECT_EQ(next, 0x2A);

    // A name longer than 63 bytes is left unread.
    const std::string longName(64, 'n');
    // The length 0x40 is 64, one over the limit. Schema and length are still consumed, so the next
    // byte read is the first letter of the name.
    CMemoryFile longFile(B({0x01, 0x00, 0x40, 0x00}) + B(longName.c_str()));
    CArchive longAr(&longFile, CArchive::load);
    EXPECT_EQ(CRuntimeClass::Load(longAr, &schema), nullptr);
    EXPECT_EQ(schema, 1u);
    longAr >> next;
    EXPECT_EQ(next, 'n');
}

TEST(CArchiveTest, WriteObjectWritesDataOnceThenIndexes) {
    CItem a(0xA1);
    CItem b(0xB2);
    // Objects are told apart by address and numbered from 1 as they are first written; null is the
    // tag 0 and takes no number. So a writes A1 and becomes 1, null writes 00 00, b writes B2 and
    // becomes 2, and the repeats write 01 00 and 02 00.
    EXPECT_EQ(Stored([&](CArchive& ar) {
                  ar.WriteObject(&a);
                  ar.WriteObject(nullptr);
                  ar.WriteObject(&b);
                  ar.WriteObject(&a);
                  ar.WriteObject(&b);
              }),
              B({0xA1, 0x00, 0x00, 0xB2, 0x01, 0x00, 0x02, 0x00}));

    // Indexes above 0x7FFE go out as 0x7FFF and 32 bits.
    std::vector<CItem> many(32767);
    const Bytes bytes = Stored([&](CArchive& ar) {
        for (CItem& item : many)
            ar.WriteObject(&item);
        ar.WriteObject(&many[32765]);
        ar.WriteObject(&many[32766]);
    });
    ASSERT_EQ(bytes.size(), 32767u + 2 + 6);
    EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), B({0xFE, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00}));

    // A list of objects goes out as its count and its objects.
    CObList list;
    list.AddTail(&a);
    list.AddTail(&a);
    // A new archive starts numbering again: count 2, the data byte of a, then index 1 for its
    // second appearance.
    EXPECT_EQ(Stored([&](CArchive& ar) { list.Serialize(ar); }), B({0x02, 0x00, 0xA1, 0x01, 0x00}));
}

TEST(CArchiveTest, ReadObjectResolvesReferencesToKnownObjects) {
    CItem a(1);
    CItem b(2);
    CMemoryFile file(B({0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
    CArchive ar(&file, CArchive::load);
    // MapObject hands out indexes in call order, so a becomes 1 and b becomes 2, the numbers the
    // file's tags refer to.
    ar.MapObject(&a);
    ar.MapObject(&b);
    EXPECT_EQ(ar.ReadObject(nullptr), nullptr);
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CItem)), &a);
    // A wanted class is satisfied by an object derived from it; CItem derives from CObject.
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CObject)), &b);
    EXPECT_EQ(ar.ReadObject(nullptr), &a);
    EXPECT_EQ(ar.GetObjectSchema(), 0xFFFFFFFFu);

    // The null tag through ReadClass.
    unsigned tag = 99;
    EXPECT_EQ(ar.ReadClass(nullptr, nullptr, &tag), nullptr);
    EXPECT_EQ(tag, 0u);
}

TEST(CArchiveTest, DamagedReferencesRaise) {
    // One object is mapped, at index 1. The top bit of a tag marks a class index: 0x8001 names
    // entry 1, which is an object and no class, and 0x9234 asks for class 0x1234. In the big form
    // that bit is the top one of the 32-bit value, as in 0x80000005.
    const struct {
        const char* what;
        Bytes bytes;
        const CRuntimeClass* wanted;
        int cause;
    } kCases[] = {
        {"index past the objects", B({0x02, 0x00}), nullptr, CArchiveException::badIndex},
        {"big index past the objects", B({0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}), nullptr, CArchiveException::badIndex},
        {"object of another class", B({0x01, 0x00}), RUNTIME_CLASS(CObList), CArchiveException::badClass},
        {"new class record", B({0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00}) + B("CObList"), nullptr,
         CArchiveException::badClass},
        {"class index of an object", B({0x01, 0x80}), nullptr, CArchiveException::badIndex},
        {"class index 0", B({0x00, 0x80}), nullptr, CArchiveException::badIndex},
        {"big class index", B({0xFF, 0x7F, 0x05, 0x00, 0x00, 0x80}), nullptr, CArchiveException::badIndex},
        {"class index past the end", B({0x34, 0x92}), nullptr, CArchiveException::badIndex},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The extra 0x5A stands right behind the reference. Reading it after the failure also
        // shows that the archive stays usable once it has raised.
        CMemoryFile file(c.bytes + B({0x5A}));
        CArchive ar(&file, CArchive::load);
        CItem a;
        ar.MapObject(&a);
        const ArchiveFailure failure = Failure([&] { ar.ReadObject(c.wanted); });
        EXPECT_EQ(failure.cause, c.cause);
        EXPECT_EQ(failure.name, "mem.bin");
        // The whole reference was consumed.
        unsigned char next = 0;
        ar >> next;
        EXPECT_EQ(next, 0x5A);
    }

    // ReadClass of an object index without a tag output.
    CMemoryFile file(B({0x01, 0x00}));
    CArchive ar(&file, CArchive::load);
    // An object index can only be handed back through the tag output; without one, ReadClass has
    // to raise.
    EXPECT_EQ(Failure([&] { ar.ReadClass(); }).cause, CArchiveException::badIndex);

    // Lists of objects written by the archive cannot be read back: it writes no class records.
    CMemoryFile listFile(B({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00}) + B("CItem"));
    CArchive listAr(&listFile, CArchive::load);
    CObList list;
    EXPECT_EQ(Failure([&] { list.Serialize(listAr); }).cause, CArchiveException::badClass);
    // The list's count is read before the object fails, yet no element is added.
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CArchiveTest, SmallBuffersBecome128Bytes) {
    // The caller's 100-byte buffer is ignored: writing 128 bytes into it would overflow it.
    auto callerBuffer = std::make_unique<unsigned char[]>(100);
    std::memset(callerBuffer.get(), 0xEE, 100);
    CMemoryFile file;
    {
        CArchive ar(&file, CArchive::store, 100, callerBuffer.get());
        // 128 bytes fill the enlarged buffer exactly without a write. The 129th finds it full, so
        // the first 128 go to the file and the last waits for the destructor. None of the values
        // written equals the fill byte 0xEE, so a stray one would be noticed.
        for (int i = 0; i < 128; ++i)
            ar << static_cast<unsigned char>(i);
        EXPECT_EQ(file.m_nWrites, 0);
        ar << static_cast<unsigned char>(128);
        EXPECT_EQ(file.m_nWrites, 1);
        EXPECT_EQ(file.Data().size(), 128u);
    }
    EXPECT_EQ(file.Data().size(), 129u); // flushed on destruction
    EXPECT_TRUE(std::all_of(callerBuffer.get(), callerBuffer.get() + 100, [](unsigned char c) { return c == 0xEE; }));

    // A large enough caller buffer is used as it is.
    std::vector<unsigned char> own(256, 0);
    CMemoryFile file2;
    {
        CArchive ar(&file2, CArchive::store, 256, own.data());
        ar << 0x55667788;
    }
    // The value appears in the caller's memory itself, low byte first, so the archive buffered
    // there and not in a block of its own.
    EXPECT_EQ(own[0], 0x88);
    EXPECT_EQ(file2.Data(), B({0x88, 0x77, 0x66, 0x55}));
}

TEST(CArchiveTest, ClosingALoadArchiveGivesUnreadBytesBack) {
    CMemoryFile file(B("0123456789"));
    CArchive ar(&file, CArchive::load);
    char c;
    ar >> c;
    // Reading one character buffered the whole file, so its position is already 10. Close moves it
    // back over the 9 unread bytes to 1, where another reader can carry on.
    EXPECT_EQ(file.GetPosition(), 10u);
    ar.Close();
    EXPECT_EQ(file.GetPosition(), 1u);
    EXPECT_EQ(ar.GetFile(), nullptr);
}

TEST(CArchiveTest, StringsAreWrittenButNeverRead) {
    // Only the characters go out, with neither length nor terminator, so null and empty strings
    // add nothing.
    EXPECT_EQ(Stored([](CArchive& ar) {
                  ar.WriteString("abc");
                  ar.WriteString(nullptr);
                  ar.WriteString("");
              }),
              B("abc"));
    CMemoryFile file(B("abc"));
    CArchive ar(&file, CArchive::load);
    char buffer[8] = "x";
    // The char overload returns null and leaves the buffer alone, while the CString overload
    // returns 0 and empties its argument. Neither consumes input, as the 'a' read afterwards
    // shows.
    EXPECT_EQ(ar.ReadString(buffer, sizeof(buffer)), nullptr);
    EXPECT_STREQ(buffer, "x");
    CString text("old");
    EXPECT_EQ(ar.ReadString(text), 0);
    EXPECT_TRUE(text.IsEmpty());
    char c;
    ar >> c;
    EXPECT_EQ(c, 'a');
}

TEST(CArchiveTest, FailuresWhileFlushing) {
    // Close reports a failing flush to the caller.
    {
        CMemoryFile file;
        file.m_bFailWrites = true;
        CArchive ar(&file, CArchive::store);
        ar << 1;
        try {
            ar.Close();
            ADD_FAILURE() << "Close raised nothing";
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, CFileException::diskFull);
            e->Delete();
        }
        file.m_bFailWrites = false; // the destructor may try again
    }

    // The destructor logs it rather than ending the process.
    CMemoryFile file;
    file.m_bFailWrites = true;
    // The archive lives in an inner scope so that its destructor runs, and logs, while stderr is
    // still being captured.
    testing::internal::CaptureStderr();
    {
        CArchive ar(&file, CArchive::store);
        ar << 1;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("CFileException"), std::string::npos) << log;
    EXPECT_NE(log.find("mem.bin"), std::string::npos) << log;

    // Asked not to flush on deletion, it does not.
    CMemoryFile quiet;
    {
        CArchive ar(&quiet, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << 1;
    }
    EXPECT_EQ(quiet.m_nWrites, 0);

    // After Abort, nothing reaches the file.
    CMemoryFile aborted;
    {
        CArchive ar(&aborted, CArchive::store);
        ar << 1;
        ar.Abort();
        // An aborted archive refuses further values with genericException, and its destructor
        // drops the 4 bytes buffered before the abort.
        EXPECT_EQ(Failure([&] { ar << 2; }).cause, CArchiveException::genericException);
    }
    EXPECT_EQ(aborted.m_nWrites, 0);
}

TEST(CArchiveTest, DirectBufferingFiles) {
    Bytes payload(700);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<unsigned char>(i);
    CMemoryFile file;
    // From here the archive can work in windows of the file's own memory. Both bulk writes, 300
    // and 400 bytes, are larger than the 128-byte buffer size and have to cross window borders.
    file.m_bDirect = true;
    {
        CArchive ar(&file, CArchive::store, 128);
        ar << 0x01020304;
        ar.Write(payload.data(), 300);
        ar.WriteCount(70000);
        ar.Write(payload.data() + 300, 400);
        ar << 2.5;
    }
    const Bytes bytes = file.Data();
    // 4 for the int, 700 of payload, 6 for the count 70000 in its long form and 8 for the double.
    // An uncommitted rest of a window would not be part of this size.
    ASSERT_EQ(bytes.size(), 4u + 700 + 6 + 8);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), B({4, 3, 2, 1}));

    CMemoryFile in(bytes);
    in.m_bDirect = true;
    CArchive ar(&in, CArchive::load, 128);
    int i = 0;
    double d = 0;
    Bytes back(700);
    ar >> i;
    EXPECT_EQ(ar.Read(back.data(), 300), 300u);
    EXPECT_EQ(ar.ReadCount(), 70000u);
    EXPECT_EQ(ar.Read(back.data() + 300, 400), 400u);
    ar >> d;
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(back, payload);
    EXPECT_EQ(d, 2.5);
    // An exhausted direct file must end in the same exception as one that is read through a
    // buffer.
    EXPECT_EQ(Failure([&] { ar >> i; }).cause, CArchiveException::endOfFile);
}

TEST(CArchiveTest, OverAFileOnDisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("archive.bin").toStdString();
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store);
        ar.WriteCount(3);
        ar << 1 << 2 << 3;
    } // the archive flushes before the file closes
    CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
    // 2 bytes for the short count 3 and 4 for each of the three ints.
    EXPECT_EQ(file.GetLength(), 14u);
    CArchive ar(&file, CArchive::load);
    ASSERT_EQ(ar.ReadCount(), 3u);
    int values[3];
    ar >> values[0] >> values[1] >> values[2];
    EXPECT_EQ(values[2], 3);
    const ArchiveFailure failure = Failure([&] { ar.ReadObject(nullptr); });
    EXPECT_EQ(failure.cause, CArchiveException::endOfFile);
    EXPECT_EQ(ar.m_bForceFlat, 1);
    EXPECT_EQ(ar.m_pDocument, nullptr);

    // Shares the already exhausted file with the first archive. That does not matter here, because
    // the mode is rejected before the file is needed.
    CArchive mismatch(&file, CArchive::load);
    const ArchiveFailure wrongMode = Failure([&] { mismatch.WriteCount(1); });
    EXPECT_EQ(wrongMode.cause, CArchiveException::readOnly);
    EXPECT_EQ(wrongMode.name, path); // the archive's name is the file's path
}

// ---- Dump context

TEST(CDumpContextTest, WritesTextAndNumbers) {
    CMemoryFile file;
    CDumpContext dc(&file);
    int object = 0;
    const void* pointer = &object;
    CItem item;
    // Small integers print as numbers, so the unsigned char 200 is not a character. The 64-bit
    // value 0x100000005 prints as 5, its low 32 bits. Null strings and null objects print NULL,
    // and the wide string adds nothing, which leaves the two bars side by side.
    dc << "abc" << static_cast<const char*>(nullptr) << " " << 42 << " " << 4294967295u << " "
       << static_cast<unsigned short>(7) << " " << static_cast<unsigned char>(200) << " " << -5LL << " "
       << static_cast<unsigned long long>(0x100000005ULL) << " " << static_cast<long>(-3) << " "
       << static_cast<const CObject*>(nullptr) << "|" << &item << "|" << item << "|" << L"wide" << "|";
    // The width follows the type: two digits for a char, four for a short, eight for the rest.
    // 64-bit values keep their low 32 bits, so 0x1000000FF gives 0x000000ff.
    dc.DumpAsHex(static_cast<unsigned char>(0xA)).DumpAsHex(static_cast<unsigned short>(0xA));
    dc.DumpAsHex(-1).DumpAsHex(0x1000000FFULL).DumpAsHex(static_cast<long long>(-2));
    dc << pointer;
    const Bytes out = file.Data();
    const std::string text(out.begin(), out.end());
    char expectedPointer[32];
    // Formatted with the same %p as the output, since the look of a pointer depends on the C
    // library.
    std::snprintf(expectedPointer, sizeof(expectedPointer), "$%p", pointer);
    EXPECT_EQ(text, std::string("abcNULL 42 4294967295 7 200 -5 5 -3 NULL|") +
                        "Unable to dump object in static release builds|" +
                        "Unable to dump object in static release builds||" +
                        "0x0a0x000a0xffffffff0x000000ff0xfffffffe" + expectedPointer);
    dc.Flush();
    EXPECT_EQ(file.m_nFlushes, 1);
    EXPECT_EQ(dc.GetDepth(), 0);

    try {
        // Here null is an error, although operator<< accepts a null string and prints NULL.
        dc.OutputString(nullptr);
        ADD_FAILURE() << "nothing thrown";
    } catch (CUserException* e) {
        e->Delete();
    }
}

TEST(CDumpContextTest, HexDump) {
    CMemoryFile file;
    CDumpContext dc(&file);
    unsigned char bytes[5] = {0x01, 0xAB, 0x00, 0xFF, 0x10};
    // Five bytes at two per row give rows of 2, 2 and 1. A length of 0 writes no row, not even the
    // label.
    dc.HexDump("row", bytes, 5, 2);
    dc.HexDump("none", bytes, 0, 2);
    Bytes out = file.Data();
    EXPECT_EQ(std::string(out.begin(), out.end()), "row 01 AB\nrow 00 FF\nrow 10\n");

    CMemoryFile addressed;
    CDumpContext dc2(&addressed);
    // The label serves as a printf format that receives the row's address; the single row here
    // starts at bytes.
    dc2.HexDump("%p:", bytes, 4, 4);
    out = addressed.Data();
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "%p:", static_cast<void*>(bytes));
    EXPECT_EQ(std::string(out.begin(), out.end()), std::string(prefix) + " 01 AB 00 FF\n");
}

TEST(CDumpContextTest, WithoutAFileEverythingIsDiscarded) {
    CDumpContext dc;
    dc << "text" << 5 << static_cast<const char*>(nullptr);
    dc.DumpAsHex(3);
    unsigned char byte = 1;
    dc.HexDump("x", &byte, 1, 1);
    // Without a file, even the null string that otherwise raises CUserException is accepted.
    EXPECT_NO_THROW(dc.OutputString(nullptr));
    EXPECT_NO_THROW(dc.Flush());
}

} // namespace
} // namespace c_archive_test
} // namespace nv
