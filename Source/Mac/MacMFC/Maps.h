// Hashed maps of the framework: CMapPtrToPtr (pointer keys) and CMapStringToPtr (text keys), both to pointer
// values. Associations come from a block pool (CPlex) and are chained per bucket; the bucket table is allocated
// on first insertion, and a map that becomes empty releases the table and all of its blocks at once.
//
// Iteration starts at GetStartPosition() and visits the buckets in index order, each from its most recently
// inserted association. GetNextAssoc moves the position on before it returns, so the key just returned may be
// removed during the walk.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Plex.h"

#include <cstdint>

namespace nv {

// The text hash of every map with text keys: hash * 33 + byte over the zero-terminated text, in unsigned 32-bit
// arithmetic, each byte taken as a signed value.
unsigned HashKey(const char* key);

// What both maps share: the bucket table, allocated on first insertion; the pool of associations (blocks of a
// CPlex chain, and a free list); the count; and the walk over the buckets. TAssoc is the map's association (its
// first field the chain pointer pNext), TMap the map itself, which answers BucketHashOf(assoc), the hash an
// association is filed under, and releases its associations in its own RemoveAll.
//
// A new map of this shape defines its association, derives from TMapTable<TheMap, TheAssoc>, gives BucketHashOf,
// RemoveAll, NewAssoc and FreeAssoc (over TakeAssoc and GiveBackAssoc), adds an explicit instantiation at the end of
// Maps.cpp, and writes only its lookups by key.
template <class TMap, class TAssoc> class TMapTable : public CObject {
public:
    TMapTable(const TMapTable&) = delete;
    TMapTable& operator=(const TMapTable&) = delete;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    unsigned GetHashTableSize() const { return m_nHashTableSize; }

    // Sets the number of buckets (0 selects 17) and, when bAllocNow is non-zero, allocates an empty table of
    // that size. Call it while the map is empty: the associations are not moved to the new table.
    void InitHashTable(unsigned hashSize, int bAllocNow = 1);

    // BEFORE_START_POSITION when the map has associations, else null.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }

protected:
    // nBlockSize: associations per block; 0 or less selects 10.
    explicit TMapTable(int nBlockSize);

    // An association from the pool, counted; its fields are the caller's to set.
    TAssoc* TakeAssoc();
    // The association back to the pool; when it was the last, the map frees everything (TMap::RemoveAll).
    void GiveBackAssoc(TAssoc* pAssoc);
    // Frees the table and every block; the count is 0 and the table size stays.
    void FreeTable();
    // GetNextAssoc's walk: the association at rNextPosition, which moves to the next one (null after the last);
    // null, leaving the position alone, for a null position, and for the start of an empty table (the position
    // then becomes null).
    TAssoc* StepAssoc(POSITION& rNextPosition) const;
    // RemoveKey's walk over one bucket: the first association that matches is unlinked and freed; 1 if one did.
    template <class TMatch> int RemoveFirstIn(unsigned nBucket, TMatch matches);

    TAssoc** m_pHashTable = nullptr;
    unsigned m_nHashTableSize = 17;
    int m_nCount = 0;
    TAssoc* m_pFreeList = nullptr;
    CPlex* m_pBlocks = nullptr;
    int m_nBlockSize;
};

struct CPtrToPtrAssoc {
    CPtrToPtrAssoc* pNext;
    void* key;
    void* value;
};

class CMapPtrToPtr : public TMapTable<CMapPtrToPtr, CPtrToPtrAssoc> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    using CAssoc = CPtrToPtrAssoc;

    // nBlockSize: associations per block; 0 or less selects 10.
    explicit CMapPtrToPtr(int nBlockSize = 10);
    ~CMapPtrToPtr() override;

    // The key's address shifted right by 4 bits, truncated to 32 bits.
    static unsigned HashKey(void* key) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(key) >> 4); }
    static unsigned BucketHashOf(const CAssoc* pAssoc) { return HashKey(pAssoc->key); }

    // 1 and the value when the key is present, else 0.
    int Lookup(void* key, void*& rValue) const {
        const CAssoc* pAssoc = FindAssoc(key);
        if (!pAssoc)
            return 0;
        rValue = pAssoc->value;
        return 1;
    }
    // The key's value, or null when the key is absent.
    void* GetValueAt(void* key) const {
        const CAssoc* pAssoc = FindAssoc(key);
        return pAssoc ? pAssoc->value : nullptr;
    }
    // Reference to the key's value; a missing key is added with the value null.
    void*& operator[](void* key);
    void SetAt(void* key, void* newValue) { (*this)[key] = newValue; }
    // 1 when the key was present and is now removed, else 0.
    int RemoveKey(void* key);
    // Frees the table and every block; the table size stays.
    void RemoveAll();

    // The key and value at rNextPosition; rNextPosition moves to the next association, or null after the last.
    // Nothing happens for a null position.
    void GetNextAssoc(POSITION& rNextPosition, void*& rKey, void*& rValue) const;

    // Sets the key's hash and bucket and returns its association, or null when the key is absent.
    CAssoc* GetAssocAt(void* key, unsigned& nHashBucket, unsigned& nHashValue) const {
        nHashValue = HashKey(key);
        nHashBucket = nHashValue % m_nHashTableSize;
        return m_pHashTable ? FindInBucket(m_pHashTable[nHashBucket], key) : nullptr;
    }

protected:
    friend class TMapTable<CMapPtrToPtr, CPtrToPtrAssoc>;
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* pAssoc);

    // Lookups are inline: callers look up keys in tight loops (the archive's object table, the handle maps),
    // where a call per lookup costs as much as the lookup itself.
    CAssoc* FindAssoc(void* key) const {
        return m_pHashTable ? FindInBucket(m_pHashTable[HashKey(key) % m_nHashTableSize], key) : nullptr;
    }
    static CAssoc* FindInBucket(CAssoc* pAssoc, void* key) {
        for (; pAssoc; pAssoc = pAssoc->pNext) {
            if (pAssoc->key == key)
                return pAssoc;
        }
        return nullptr;
    }
};

struct CStringToPtrAssoc {
    CStringToPtrAssoc* pNext;
    unsigned nHashValue;
    CString key;
    void* value;
};

class CMapStringToPtr : public TMapTable<CMapStringToPtr, CStringToPtrAssoc> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    using CAssoc = CStringToPtrAssoc;

    // nBlockSize: associations per block; 0 or less selects 10.
    explicit CMapStringToPtr(int nBlockSize = 10);
    ~CMapStringToPtr() override;

    static unsigned BucketHashOf(const CAssoc* pAssoc) { return pAssoc->nHashValue; }

    // 1 and the value when the key is present, else 0.
    int Lookup(const char* key, void*& rValue) const;
    // 1 when the key is present, else 0; the second argument is not used.
    int LookupKey(const char* key, const char* unused) const;
    // Reference to the key's value; a missing key is added with the value null.
    void*& operator[](const char* key);
    // Stores the value under the key, adding the key when absent.
    void SetAt(const char* key, void* newValue);
    // 1 when the key was present and is now removed, else 0.
    int RemoveKey(const char* key);
    // Releases every key, frees the table and every block; the table size stays.
    void RemoveAll();

    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, void*& rValue) const;

    // Sets the key's hash and bucket and returns its association, or null when the key is absent.
    CAssoc* GetAssocAt(const char* key, unsigned& nHashBucket, unsigned& nHashValue) const;

protected:
    friend class TMapTable<CMapStringToPtr, CStringToPtrAssoc>;
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* pAssoc);
};

} // namespace nv
