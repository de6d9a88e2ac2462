/*
 * Pins down the behaviour of the pointer-keyed and text-keyed hash maps: hash values, bucket
 * choice, iteration order and the lifetime of their storage. Keys are built from chosen hash
 * numbers, so a test can decide which keys collide in the default table of 17 buckets. A probe
 * subclass exposes the protected table, block chain and free list, which lets the tests see when
 * memory is taken and given back. Insertion allocates the table and the blocks on demand, and
 * removing the last key releases both.
 */
#include "Source/Mac/MacMFC/Maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nv {
namespace {

// Opens the table and the association pool of the maps to the tests.
template <class MAP> class CProbe : public MAP {
public:
    using MAP::MAP;
    bool HasTable() const { return this->m_pHashTable != nullptr; }
    // Counts the blocks by following their chain. One block holds as many associations as the
    // block size given to the constructor.
    int BlockCount() const {
        int n = 0;
        for (CPlex* p = this->m_pBlocks; p; p = p->pNext)
            ++n;
        return n;
    }
    bool HasFreeAssociations() const { return this->m_pFreeList != nullptr; }
};
using CProbePtrMap = CProbe<CMapPtrToPtr>;
using CProbeStringMap = CProbe<CMapStringToPtr>;

// A pointer key whose hash is exactly n.
void* KeyWithHash(std::uintptr_t n) {
    // Undoes the map's division of the address by 16. For n = 20 the key is 0x140, which hashes to
    // 20 and falls into bucket 20 % 17 = 3. These pointers are only compared and hashed, never
    // dereferenced.
    return reinterpret_cast<void*>(n << 4);
}
void* V(std::uintptr_t n) {
    // The added 1 keeps a value non-null even for n = 0 and makes it differ from every key, since
    // keys are multiples of 16.
    return reinterpret_cast<void*>(n * 8 + 1);
}

std::vector<std::pair<void*, void*>> Walk(const CMapPtrToPtr& map) {
    std::vector<std::pair<void*, void*>> out;
    POSITION pos = map.GetStartPosition();
    // GetNextAssoc moves the position on as it reports a pair and sets it to null with the last
    // one, so the loop needs no separate end test.
    while (pos) {
        void* key;
        void* value;
        map.GetNextAssoc(pos, key, value);
        out.emplace_back(key, value);
    }
    return out;
}

std::vector<std::string> WalkKeys(const CMapStringToPtr& map) {
    std::vector<std::string> out;
    POSITION pos = map.GetStartPosition();
    while (pos) {
        CString key;
        void* value;
        map.GetNextAssoc(pos, key, value);
        out.push_back(key.ToStdString());
    }
    return out;
}

TEST(MapsTest, TextHash) {
    struct Row {
        const char* text;
        unsigned hash;
    };
    // The hash starts at 0 and takes hash * 33 + byte for each character, wrapping at 32 bits.
    // Bytes are signed: 0xE9 adds -23, which alone gives 0xFFFFFFE9. Reading them as unsigned
    // would move accented keys to other buckets.
    const Row rows[] = {
        {"", 0u},
        {"a", 97u},
        {"ab", 97u * 33 + 98}, // 3299
        {"\xE9", 0xFFFFFFE9u}, // the byte counts as -23
        {"a\xE9", 97u * 33 - 23},
        {"\xFF\x80", 0xFFFFFFFFu * 33 - 128},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HashKey(row.text), row.hash) << row.text;
    EXPECT_EQ(HashKey("ab"), 3299u);
}

TEST(MapsTest, PointerHashIsTheAddressOverSixteen) {
    EXPECT_EQ(CMapPtrToPtr::HashKey(reinterpret_cast<void*>(0x1230)), 0x123u);
    EXPECT_EQ(CMapPtrToPtr::HashKey(reinterpret_cast<void*>(0x123F)), 0x123u);
    if constexpr (sizeof(void*) == 8) {
        // The shift comes before the cut to 32 bits. 0x700000010 >> 4 is 0x70000001, whereas
        // cutting first would leave only 1.
        EXPECT_EQ(CMapPtrToPtr::HashKey(reinterpret_cast<void*>(std::uintptr_t{0x7'0000'0010})), 0x7000'0001u);
    }
}

TEST(MapsTest, TableIsAllocatedOnFirstInsertion) {
    CProbePtrMap map;
    EXPECT_FALSE(map.HasTable());
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    // Filled beforehand so that the failed lookup can be seen to leave the caller's variable
    // alone.
    void* value = V(9);
    EXPECT_EQ(map.Lookup(KeyWithHash(1), value), 0); // no table: absent
    EXPECT_EQ(value, V(9));
    EXPECT_EQ(map.GetValueAt(KeyWithHash(1)), nullptr);
    EXPECT_EQ(map.RemoveKey(KeyWithHash(1)), 0);
    EXPECT_EQ(map.GetStartPosition(), nullptr);

    map[KeyWithHash(1)] = V(1);
    EXPECT_TRUE(map.HasTable());
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    // A map with entries starts from a marker, not from a real association; the first GetNextAssoc
    // call then finds the first pair.
    EXPECT_EQ(map.GetStartPosition(), BEFORE_START_POSITION);

    // Bucket and hash are filled in even when the key is absent, so an insertion can use them
    // without hashing again. Here 40 % 17 is 6.
    unsigned bucket = 0, hash = 0;
    EXPECT_EQ(map.GetAssocAt(KeyWithHash(40), bucket, hash), nullptr);
    EXPECT_EQ(hash, 40u);
    EXPECT_EQ(bucket, 40u % 17);
}

TEST(MapsTest, InitHashTable) {
    struct Row {
        unsigned size;
        int allocNow;
        unsigned expectedSize;
        bool expectTable;
    };
    // A size of 0 selects the default of 17, and the second column says whether the table is
    // allocated at once or left to the first insertion.
    const Row rows[] = {{0, 1, 17, true}, {0, 0, 17, false}, {7, 0, 7, false}, {101, 1, 101, true}};
    for (const Row& row : rows) {
        CProbePtrMap map;
        map.InitHashTable(row.size, row.allocNow);
        EXPECT_EQ(map.GetHashTableSize(), row.expectedSize) << row.size;
        EXPECT_EQ(map.HasTable(), row.expectTable) << row.size;
        // A hash of size + 2 lands in bucket 2 only if the table really uses the expected size: 19
        // % 17, 9 % 7 and 103 % 101 are all 2.
        map[KeyWithHash(row.expectedSize + 2)] = V(1);
        unsigned bucket = 0, hash = 0;
        EXPECT_NE(map.GetAssocAt(KeyWithHash(row.expectedSize + 2), bucket, hash), nullptr);
        EXPECT_EQ(bucket, 2u);

        CProbeStringMap texts;
        texts.InitHashTable(row.size, row.allocNow);
        EXPECT_EQ(texts.GetHashTableSize(), row.expectedSize) << row.size;
        EXPECT_EQ(texts.HasTable(), row.expectTable) << row.size;
    }
}

TEST(MapsTest, InsertLookupOverwriteRemove) {
    CMapPtrToPtr map;
    map.SetAt(KeyWithHash(3), V(3));
    map[KeyWithHash(20)] = V(20); // same bucket as 3
    map[KeyWithHash(5)];          // added with a null value
    EXPECT_EQ(map.GetCount(), 3);
    void* value = nullptr;
    EXPECT_EQ(map.Lookup(KeyWithHash(20), value), 1);
    EXPECT_EQ(value, V(20));
    EXPECT_EQ(map.Lookup(KeyWithHash(5), value), 1);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(map.Lookup(KeyWithHash(37), value), 0); // same bucket again, absent

    map[KeyWithHash(3)] = V(33);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(map.GetValueAt(KeyWithHash(3)), V(33));

    // Keys 3 and 20 share a chain, so removing one must unlink that entry alone and leave the
    // other reachable.
    EXPECT_EQ(map.RemoveKey(KeyWithHash(3)), 1);
    EXPECT_EQ(map.RemoveKey(KeyWithHash(3)), 0);
    EXPECT_EQ(map.GetValueAt(KeyWithHash(20)), V(20));
    EXPECT_EQ(map.GetCount(), 2);
}

TEST(MapsTest, IterationGoesByBucketThenNewestFirst) {
    CProbePtrMap map;
    // Buckets of 17: 20 -> 3, 3 -> 3, 1 -> 1, 40 -> 6, 37 -> 3.
    for (std::uintptr_t h : {20, 3, 1, 40, 37})
        map[KeyWithHash(h)] = V(h);
    const std::vector<std::pair<void*, void*>> expected = {{KeyWithHash(1), V(1)},
                                                           {KeyWithHash(37), V(37)},
                                                           {KeyWithHash(3), V(3)},
                                                           {KeyWithHash(20), V(20)},
                                                           {KeyWithHash(40), V(40)}};
    EXPECT_EQ(Walk(map), expected);

    // A null position stays null and nothing is reported.
    POSITION pos = nullptr;
    void* key = V(7);
    void* value = V(7);
    map.GetNextAssoc(pos, key, value);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(key, V(7));
    EXPECT_EQ(value, V(7));
}

TEST(MapsTest, RemovingTheReturnedKeyDuringIteration) {
    struct Row {
        const char* name;
        std::vector<std::uintptr_t> remove;
    };
    // The numbers are key hashes. Removing the pair just returned is allowed because the position
    // has already moved past it; in the "all" row the last removal even frees the table, but by
    // then the position is null.
    const Row rows[] = {{"none", {}}, {"some", {3, 40}}, {"all", {20, 3, 1, 40}}};
    for (const Row& row : rows) {
        CProbePtrMap map;
        for (std::uintptr_t h : {20, 3, 1, 40})
            map[KeyWithHash(h)] = V(h);
        std::map<void*, int> seen;
        POSITION pos = map.GetStartPosition();
        while (pos) {
            void* key;
            void* value;
            map.GetNextAssoc(pos, key, value);
            ++seen[key];
            // Shifting the key right by 4 gives back the hash number it was built from.
            if (std::find(row.remove.begin(), row.remove.end(), reinterpret_cast<std::uintptr_t>(key) >> 4) !=
                row.remove.end()) {
                EXPECT_EQ(map.RemoveKey(key), 1);
            }
        }
        EXPECT_EQ(seen.size(), 4u) << row.name;
        for (const auto& [key, times] : seen)
            EXPECT_EQ(times, 1) << row.name;
        EXPECT_EQ(map.GetCount(), static_cast<int>(4 - row.remove.size())) << row.name;
        if (map.IsEmpty()) {
            EXPECT_FALSE(map.HasTable());
            EXPECT_EQ(map.BlockCount(), 0);
        }
    }
}

TEST(MapsTest, RemovingTheLastKeyReleasesEverything) {
    // With four associations to a block, nine keys need three blocks: 4 + 4 + 1.
    CProbePtrMap map(4);
    for (std::uintptr_t h = 1; h <= 9; ++h)
        map[KeyWithHash(h)] = V(h);
    EXPECT_EQ(map.BlockCount(), 3);
    for (std::uintptr_t h = 1; h <= 8; ++h)
        map.RemoveKey(KeyWithHash(h));
    EXPECT_EQ(map.BlockCount(), 3); // removal alone frees no block
    EXPECT_TRUE(map.HasTable());
    // Only the removal that empties the map frees the blocks and the table, and the free list must
    // go with them because its entries lie inside those blocks.
    map.RemoveKey(KeyWithHash(9));
    EXPECT_EQ(map.BlockCount(), 0);
    EXPECT_FALSE(map.HasTable());
    EXPECT_FALSE(map.HasFreeAssociations());
    EXPECT_EQ(map.GetStartPosition(), nullptr);

    map.InitHashTable(5, 0); // the size set while empty is kept by the next insertion
    map[KeyWithHash(1)] = V(1);
    EXPECT_TRUE(map.HasTable());
    EXPECT_EQ(map.BlockCount(), 1);
    EXPECT_EQ(map.GetHashTableSize(), 5u);

    // Clearing drops the table but not its chosen size, so a later insertion would again allocate
    // 5 buckets.
    map.RemoveAll();
    EXPECT_FALSE(map.HasTable());
    EXPECT_EQ(map.GetHashTableSize(), 5u);
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(MapsTest, BlockSizeDefaultsToTen) {
    // Zero and negative block sizes behave like 10: ten keys fit into one block and the eleventh
    // starts a second.
    for (int blockSize : {0, -3, 10}) {
        CProbePtrMap map(blockSize);
        for (std::uintptr_t h = 1; h <= 10; ++h)
            map[KeyWithHash(h)] = V(h);
        EXPECT_EQ(map.BlockCount(), 1) << blockSize;
        map[KeyWithHash(11)] = V(11);
        EXPECT_EQ(map.BlockCount(), 2) << blockSize;
    }
}

TEST(MapsTest, TextKeys) {
    CMapStringToPtr map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map.SetAt("alpha", V(1));
    map.SetAt("caf\xE9", V(2));
    map["beta"] = V(3);
    EXPECT_EQ(map.GetCount(), 3);

    struct Row {
        const char* key;
        int found;
        void* value;
    };
    // Keys match by exact text: a different case, a shorter prefix and the empty text are all
    // absent, and the value stays null.
    const Row rows[] = {{"alpha", 1, V(1)},    {"caf\xE9", 1, V(2)}, {"beta", 1, V(3)},
                        {"Alpha", 0, nullptr}, {"alph", 0, nullptr}, {"", 0, nullptr}};
    for (const Row& row : rows) {
        void* value = nullptr;
        EXPECT_EQ(map.Lookup(row.key, value), row.found) << row.key;
        EXPECT_EQ(value, row.value) << row.key;
        // LookupKey accepts null for its output when only the presence of the key matters.
        EXPECT_EQ(map.LookupKey(row.key, nullptr), row.found) << row.key;
    }

    // The map keeps its own copy of the key text.
    char buffer[] = "gamma";
    map.SetAt(buffer, V(4));
    buffer[0] = 'G';
    void* value = nullptr;
    EXPECT_EQ(map.Lookup("gamma", value), 1);
    EXPECT_EQ(map.Lookup(buffer, value), 0);

    // Setting an existing key replaces its value in place, so the count stays at 4.
    map.SetAt("alpha", V(5));
    EXPECT_EQ(map.GetCount(), 4);
    EXPECT_EQ(map.Lookup("alpha", value), 1);
    EXPECT_EQ(value, V(5));
    EXPECT_EQ(map.RemoveKey("beta"), 1);
    EXPECT_EQ(map.RemoveKey("beta"), 0);
    EXPECT_EQ(map.GetCount(), 3);
}

TEST(MapsTest, TextKeysIterateByStoredHash) {
    CProbeStringMap map;
    // 17 buckets: "a" 97 -> 12, "b" 98 -> 13, "r" 114 -> 12, "ab" 3299 -> 1.
    for (const char* key : {"a", "b", "r", "ab"})
        map.SetAt(key, V(1));
    // "r" comes before "a" because both are in bucket 12 and "r" was added later.
    EXPECT_EQ(WalkKeys(map), (std::vector<std::string>{"ab", "r", "a", "b"}));

    // Removing each key as it is returned empties the map, releasing every key string.
    POSITION pos = map.GetStartPosition();
    int visited = 0;
    while (pos) {
        CString key;
        void* value;
        map.GetNextAssoc(pos, key, value);
        ++visited;
        EXPECT_EQ(map.RemoveKey(key), 1);
    }
    EXPECT_EQ(visited, 4);
    EXPECT_FALSE(map.HasTable());
    EXPECT_EQ(map.BlockCount(), 0);
}

TEST(MapsTest, ClearingATextMapReleasesItsKeys) {
    // The leak checker notices any key string left behind by RemoveAll or the destructor.
    CMapStringToPtr map(2);
    for (int i = 0; i < 50; ++i)
        map.SetAt(std::to_string(i * 7919).c_str(), V(i));
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    for (int i = 0; i < 5; ++i)
        map.SetAt(("key" + std::to_string(i)).c_str(), V(i));
}

TEST(MapsTest, RunTimeClassRecords) {
    // Schema 0xFFFF and a null creation function are what MFC records for a class that has
    // run-time type information but cannot be created dynamically or serialized.
    for (const CRuntimeClass* cls : {RUNTIME_CLASS(CMapPtrToPtr), RUNTIME_CLASS(CMapStringToPtr)}) {
        EXPECT_EQ(cls->m_wSchema, 0xFFFFu) << cls->m_lpszClassName;
        EXPECT_EQ(cls->m_pfnCreateObject, nullptr) << cls->m_lpszClassName;
        EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CObject)) << cls->m_lpszClassName;
    }
    CMapStringToPtr texts;
    CMapPtrToPtr pointers;
    EXPECT_STREQ(texts.GetRuntimeClass()->m_lpszClassName, "CMapStringToPtr");
    EXPECT_STREQ(pointers.GetRuntimeClass()->m_lpszClassName, "CMapPtrToPtr");
}

} // namespace
} // namespace nv
