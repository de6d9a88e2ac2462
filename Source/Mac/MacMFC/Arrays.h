// Growable arrays of the framework: CPtrArray of untyped pointers and CStringArray of CString.
//
// Growth: an array without storage allocates exactly the size asked for; beyond its capacity it grows by its
// grow-by, or, when that is 0, by a step taken from the current size: 4 below 32 elements, size / 8 up to 8199
// and 1024 from 8200 on (never less than the size asked for).
//
// The strings of a CStringArray are moved between storage blocks by copying their bytes, without touching
// reference counts; slots are constructed empty when they come into use and released when they leave it.
// Neither array writes anything to an archive.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/CString.h"
#include "base/logging.h"

namespace nv {

// The storage both arrays share: the block of slots, its size and capacity, the grow-by and the growth rule.
// TYPE is the element type; TSlots says how slots of it come into use (Construct), leave it (Destruct), move to
// new storage (Relocate) and take copies (Copy), each over a run of slots.
//
// A new array of this shape gives the rules of its slots, derives from TArrayStore<TheType, TheSlots>, adds an
// explicit instantiation at the end of Arrays.cpp and writes only its accessors and insertions.
template <class TYPE, class TSlots> class TArrayStore : public CObject {
public:
    TArrayStore(const TArrayStore&) = delete;
    TArrayStore& operator=(const TArrayStore&) = delete;

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    int GetUpperBound() const { return m_nSize - 1; }

    // Sets the number of elements: new slots come into use, dropped ones are released. nGrowBy 0 or more also
    // becomes the grow-by.
    void SetSize(int nNewSize, int nGrowBy = -1);
    // Moves the elements into storage of exactly their number; frees it all when there are none.
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

protected:
    TArrayStore() = default;
    ~TArrayStore() override;

    // Append's and Copy's part. The source is read after growing, so that an array added to itself gives its
    // original elements.
    int AppendFrom(const TArrayStore& src);
    void CopyFrom(const TArrayStore& src);

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

// Pointer slots are plain values, null when they come into use.
struct CPtrSlots {
    static void Construct(void** pElements, int nCount);
    static void Destruct(void**, int) {}
    static void Relocate(void** pDest, void* const* pSrc, int nCount);
    static void Copy(void** pDest, void* const* pSrc, int nCount);
};

class CPtrArray : public TArrayStore<void*, CPtrSlots> {
    DECLARE_DYNAMIC(CPtrArray)
public:
    CPtrArray() = default;
    ~CPtrArray() override;

    void* GetAt(int nIndex) const {
        DCHECK(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    void SetAt(int nIndex, void* newElement) {
        DCHECK(nIndex >= 0 && nIndex < m_nSize);
        m_pData[nIndex] = newElement;
    }
    void*& ElementAt(int nIndex) {
        DCHECK(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    void* operator[](int nIndex) const { return GetAt(nIndex); }
    void*& operator[](int nIndex) { return ElementAt(nIndex); }
    const void** GetData() const { return const_cast<const void**>(m_pData); }
    void** GetData() { return m_pData; }

    // Grows the size to nIndex + 1 when needed, then stores the element at nIndex.
    void SetAtGrow(int nIndex, void* newElement);
    // Appends the element; returns its index.
    int Add(void* newElement) {
        const int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    // Adds the other array's elements at the end; returns the index of the first one added.
    int Append(const CPtrArray& src);
    // Makes this array equal to the other.
    void Copy(const CPtrArray& src);

    // Inserts nCount copies of the element at nIndex; an index at or past the end first grows the array to
    // nIndex + nCount (the slots in between are null).
    void InsertAt(int nIndex, void* newElement, int nCount = 1);
    // Inserts all elements of the other array at nStartIndex, in order.
    void InsertAt(int nStartIndex, CPtrArray* pNewArray);
    // Removes nCount elements at nIndex, moving the tail down.
    void RemoveAt(int nIndex, int nCount = 1);
};

// Sets nCount strings to the shared empty string, over whatever the slots held.
void ConstructElements(CString* pElements, int nCount);
// Releases each of nCount strings, leaving each slot an empty string.
void DestructElements(CString* pElements, int nCount);
// Assigns pSrc[k] to pDest[k] for each k below nCount.
void CopyElements(CString* pDest, const CString* pSrc, int nCount);

// String slots are constructed empty when they come into use, released when they leave it, and moved between
// storage blocks by their bytes.
struct CStringSlots {
    static void Construct(CString* pElements, int nCount) { ConstructElements(pElements, nCount); }
    static void Destruct(CString* pElements, int nCount) { DestructElements(pElements, nCount); }
    static void Relocate(CString* pDest, const CString* pSrc, int nCount);
    static void Copy(CString* pDest, const CString* pSrc, int nCount) { CopyElements(pDest, pSrc, nCount); }
};

// New strings are empty.
class CStringArray : public TArrayStore<CString, CStringSlots> {
    DECLARE_SERIAL(CStringArray)
public:
    CStringArray() = default;
    ~CStringArray() override;

    const CString& GetAt(int nIndex) const {
        DCHECK(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    void SetAt(int nIndex, const char* newElement) { ElementAt(nIndex) = newElement; }
    void SetAt(int nIndex, const CString& newElement) { ElementAt(nIndex) = newElement; }
    CString& ElementAt(int nIndex) {
        DCHECK(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    const CString& operator[](int nIndex) const { return GetAt(nIndex); }
    CString& operator[](int nIndex) { return ElementAt(nIndex); }
    const CString* GetData() const { return m_pData; }
    CString* GetData() { return m_pData; }

    void SetAtGrow(int nIndex, const char* newElement);
    void SetAtGrow(int nIndex, const CString& newElement);
    int Add(const char* newElement) {
        const int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    int Add(const CString& newElement) {
        const int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    int Append(const CStringArray& src);
    void Copy(const CStringArray& src);

    void InsertAt(int nIndex, const char* newElement, int nCount = 1);
    void InsertAt(int nIndex, const CString& newElement, int nCount = 1);
    void InsertAt(int nStartIndex, CStringArray* pNewArray);
    // Releases nCount strings at nIndex and moves the tail down.
    void RemoveAt(int nIndex, int nCount = 1);
    // Opens nCount empty slots at nIndex; an index at or past the end grows the array to nIndex + nCount.
    void InsertEmpty(int nIndex, int nCount);
};

} // namespace nv
