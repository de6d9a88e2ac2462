/*
 * Stores and finds associations in chained hash buckets, for one map keyed by pointers and one
 * keyed by text. An insertion looks the key up first, allocates the bucket table if there is none,
 * draws an association from the free list and links it at the front of its bucket. Removal unlinks
 * it and puts it back on the free list. The shared template handles the table, the pool and the
 * count, and calls back into the concrete map wherever keys need constructing or destroying. The
 * table does not grow with the count, so chains simply lengthen.
 */
#include "Source/Mac/MacMFC/Maps.h"

#include "base/logging.h"

#include <cstring>
#include <new>

namespace nv {

namespace {

constexpr unsigned kDefaultHashTableSize = 17;
constexpr int kDefaultBlockSize = 10;

// Carves a new block into free associations, pushed from the last to the first so that the block's first
// association is handed out first.
template <class CAssoc> void RefillFreeList(CPlex*& pBlocks, CAssoc*& pFreeList, int nBlockSize) {
    CPlex* pNewBlock = CPlex::Create(pBlocks, static_cast<unsigned>(nBlockSize), sizeof(CAssoc));
    CAssoc* pAssoc = static_cast<CAssoc*>(pNewBlock->data()) + nBlockSize - 1;
    for (int i = nBlockSize - 1; i >= 0; --i, --pAssoc) {
        pAssoc->pNext = pFreeList;
        pFreeList = pAssoc;
    }
}

} // namespace

// A null key hashes to 0, as an empty text does. For "ab" the steps are 97, then 97 * 33 + 98 =
// 3299, which is bucket 1 of 17. The cast to signed char gives bytes above 127 the same hash
// whether or not plain char is signed; overflow wraps.
unsigned HashKey(const char* key) {
    unsigned nHash = 0;
    if (!key)
        return nHash;
    for (; *key; ++key)
        nHash = nHash * 33 + static_cast<unsigned>(static_cast<signed char>(*key));
    return nHash;
}

// ---------------------------------------------------------------------------------------------------------------
// TMapTable

template <class TMap, class TAssoc>
TMapTable<TMap, TAssoc>::TMapTable(int nBlockSize) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : kDefaultBlockSize) {}

// With bAllocNow zero only the size is recorded, and the first insertion allocates the table from
// it. The pointer is cleared before the new allocation, so a failing one leaves no dangling table
// behind.
template <class TMap, class TAssoc> void TMapTable<TMap, TAssoc>::InitHashTable(unsigned hashSize, int bAllocNow) {
    DCHECK_EQ(m_nCount, 0);
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    if (hashSize == 0)
        hashSize = kDefaultHashTableSize;
    if (bAllocNow)
        m_pHashTable = new TAssoc* [hashSize] {};
    m_nHashTableSize = hashSize;
}

template <class TMap, class TAssoc> TAssoc* TMapTable<TMap, TAssoc>::TakeAssoc() {
    // The constructor guarantees a block size of at least 1, so a refill leaves at least one
    // association to take.
    if (!m_pFreeList)
        RefillFreeList(m_pBlocks, m_pFreeList, m_nBlockSize);
    TAssoc* pAssoc = m_pFreeList;
    m_pFreeList = m_pFreeList->pNext;
    ++m_nCount;
    return pAssoc;
}

// The association must already be out of its bucket, with its key destroyed: for the last one,
// RemoveAll walks the buckets and would otherwise meet it again.
template <class TMap, class TAssoc> void TMapTable<TMap, TAssoc>::GiveBackAssoc(TAssoc* pAssoc) {
    pAssoc->pNext = m_pFreeList;
    m_pFreeList = pAssoc;
    if (--m_nCount == 0)
        static_cast<TMap*>(this)->RemoveAll();
}

template <class TMap, class TAssoc> void TMapTable<TMap, TAssoc>::FreeTable() {
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    m_nCount = 0;
    m_pFreeList = nullptr;
    if (m_pBlocks)
        m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
}

// The successor is worked out before returning, so removing the returned association does no harm,
// while removing the one rNextPosition now points to would leave the position dangling.
template <class TMap, class TAssoc> TAssoc* TMapTable<TMap, TAssoc>::StepAssoc(POSITION& rNextPosition) const {
    auto* pAssocRet = reinterpret_cast<TAssoc*>(rNextPosition);
    if (!pAssocRet)
        return nullptr;
    // The start marker is not an address of an association, so it is replaced by the first
    // occupied bucket's head before anything is dereferenced.
    if (rNextPosition == BEFORE_START_POSITION) {
        pAssocRet = nullptr;
        for (unsigned nBucket = 0; m_pHashTable && nBucket < m_nHashTableSize && !pAssocRet; ++nBucket)
            pAssocRet = m_pHashTable[nBucket];
        if (!pAssocRet) {
            rNextPosition = nullptr;
            return nullptr;
        }
    }
    TAssoc* pAssocNext = pAssocRet->pNext;
    if (!pAssocNext) {
        // At the end of a chain the search resumes in the bucket after this one: hash 3299 with 17
        // buckets is bucket 1, so it starts at 2. This relies on BucketHashOf giving the hash used
        // at insertion and on an unchanged table size.
        for (unsigned nBucket = TMap::BucketHashOf(pAssocRet) % m_nHashTableSize + 1;
             nBucket < m_nHashTableSize && !pAssocNext; ++nBucket)
            pAssocNext = m_pHashTable[nBucket];
    }
    rNextPosition = reinterpret_cast<POSITION>(pAssocNext);
    return pAssocRet;
}

template <class TMap, class TAssoc>
template <class TMatch>
int TMapTable<TMap, TAssoc>::RemoveFirstIn(unsigned nBucket, TMatch matches) {
    // Points at the link that leads to the current association, either the bucket slot or the
    // previous pNext, so the head of a chain needs no special case.
    TAssoc** ppAssocPrev = &m_pHashTable[nBucket];
    for (TAssoc* pAssoc = *ppAssocPrev; pAssoc; pAssoc = pAssoc->pNext) {
        if (matches(pAssoc)) {
            *ppAssocPrev = pAssoc->pNext;
            // Freeing the last association releases the table and the blocks, so neither pAssoc
            // nor ppAssocPrev may be used after this call.
            static_cast<TMap*>(this)->FreeAssoc(pAssoc);
            return 1;
        }
        ppAssocPrev = &pAssoc->pNext;
    }
    return 0;
}

template class TMapTable<CMapPtrToPtr, CPtrToPtrAssoc>;
template class TMapTable<CMapStringToPtr, CStringToPtrAssoc>;

// ---------------------------------------------------------------------------------------------------------------
// CMapPtrToPtr

IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)

CMapPtrToPtr::CMapPtrToPtr(int nBlockSize) : TMapTable(nBlockSize) {}

CMapPtrToPtr::~CMapPtrToPtr() {
    RemoveAll();
}

void CMapPtrToPtr::RemoveAll() {
    FreeTable();
}

CMapPtrToPtr::CAssoc* CMapPtrToPtr::NewAssoc() {
    CAssoc* pAssoc = TakeAssoc();
    pAssoc->key = nullptr;
    pAssoc->value = nullptr;
    return pAssoc;
}

void CMapPtrToPtr::FreeAssoc(CAssoc* pAssoc) {
    GiveBackAssoc(pAssoc);
}

void*& CMapPtrToPtr::operator[](void* key) {
    unsigned nHashBucket, nHashValue;
    CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
    if (!pAssoc) {
        // The bucket computed above stays valid, because the table is allocated with the same size
        // it was computed from.
        if (!m_pHashTable)
            InitHashTable(m_nHashTableSize);
        pAssoc = NewAssoc();
        pAssoc->key = key;
        pAssoc->pNext = m_pHashTable[nHashBucket];
        m_pHashTable[nHashBucket] = pAssoc;
    }
    // Associations do not move when others are added, so the reference holds until this key is
    // removed or the map is emptied.
    return pAssoc->value;
}

int CMapPtrToPtr::RemoveKey(void* key) {
    if (!m_pHashTable)
        return 0;
    return RemoveFirstIn(HashKey(key) % m_nHashTableSize, [key](const CAssoc* pAssoc) { return pAssoc->key == key; });
}

void CMapPtrToPtr::GetNextAssoc(POSITION& rNextPosition, void*& rKey, void*& rValue) const {
    if (const CAssoc* pAssoc = StepAssoc(rNextPosition)) {
        rKey = pAssoc->key;
        rValue = pAssoc->value;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// CMapStringToPtr

IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)

CMapStringToPtr::CMapStringToPtr(int nBlockSize) : TMapTable(nBlockSize) {}

CMapStringToPtr::~CMapStringToPtr() {
    RemoveAll();
}

// Only associations linked in a bucket hold a constructed key; those on the free list do not. The
// walk therefore destroys exactly the live keys, and must precede FreeTable, which releases the
// memory they sit in.
void CMapStringToPtr::RemoveAll() {
    if (m_pHashTable) {
        for (unsigned nBucket = 0; nBucket < m_nHashTableSize; ++nBucket) {
            for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc; pAssoc = pAssoc->pNext)
                pAssoc->key.~CString();
        }
    }
    FreeTable();
}

CMapStringToPtr::CAssoc* CMapStringToPtr::NewAssoc() {
    CAssoc* pAssoc = TakeAssoc();
    pAssoc->nHashValue = 0;
    // The pool hands out memory without a live CString in it, so the key is constructed in place
    // before anything is assigned to it.
    new (&pAssoc->key) CString;
    pAssoc->value = nullptr;
    return pAssoc;
}

// The key is destroyed first, since giving back the last association frees the block that contains
// it.
void CMapStringToPtr::FreeAssoc(CAssoc* pAssoc) {
    pAssoc->key.~CString();
    GiveBackAssoc(pAssoc);
}

CMapStringToPtr::CAssoc* CMapStringToPtr::GetAssocAt(const char* key, unsigned& nHashBucket,
                                                     unsigned& nHashValue) const {
    nHashValue = HashKey(key);
    nHashBucket = nHashValue % m_nHashTableSize;
    if (!m_pHashTable)
        return nullptr;
    const char* text = key ? key : "";
    for (CAssoc* pAssoc = m_pHashTable[nHashBucket]; pAssoc; pAssoc = pAssoc->pNext) {
        // Comparing the stored hashes first spares the text comparison for most other keys sharing
        // the bucket.
        if (pAssoc->nHashValue == nHashValue && std::strcmp(pAssoc->key, text) == 0)
            return pAssoc;
    }
    return nullptr;
}

int CMapStringToPtr::Lookup(const char* key, void*& rValue) const {
    unsigned nHashBucket, nHashValue;
    CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
    if (!pAssoc)
        return 0;
    rValue = pAssoc->value;
    return 1;
}

int CMapStringToPtr::LookupKey(const char* key, const char*) const {
    unsigned nHashBucket, nHashValue;
    return GetAssocAt(key, nHashBucket, nHashValue) ? 1 : 0;
}

void*& CMapStringToPtr::operator[](const char* key) {
    unsigned nHashBucket, nHashValue;
    CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
    if (!pAssoc) {
        // Copy the key before taking an association, so that a failed copy leaves the map as it was.
        const CString keyCopy(key);
        if (!m_pHashTable)
            InitHashTable(m_nHashTableSize);
        pAssoc = NewAssoc();
        pAssoc->nHashValue = nHashValue;
        pAssoc->key = keyCopy;
        pAssoc->pNext = m_pHashTable[nHashBucket];
        m_pHashTable[nHashBucket] = pAssoc;
    }
    return pAssoc->value;
}

void CMapStringToPtr::SetAt(const char* key, void* newValue) {
    (*this)[key] = newValue;
}

int CMapStringToPtr::RemoveKey(const char* key) {
    if (!m_pHashTable)
        return 0;
    const unsigned nHashValue = HashKey(key);
    const char* text = key ? key : "";
    return RemoveFirstIn(nHashValue % m_nHashTableSize, [nHashValue, text](const CAssoc* pAssoc) {
        return pAssoc->nHashValue == nHashValue && std::strcmp(pAssoc->key, text) == 0;
    });
}

// For a null position rKey and rValue keep their previous contents.
void CMapStringToPtr::GetNextAssoc(POSITION& rNextPosition, CString& rKey, void*& rValue) const {
    if (const CAssoc* pAssoc = StepAssoc(rNextPosition)) {
        rKey = pAssoc->key;
        rValue = pAssoc->value;
    }
}

} // namespace nv
