#include "Source/Mac/MacMFC/Arrays.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace nv {

namespace {

// Capacity after growing an array of nSize elements (capacity nMaxSize) to hold nNewSize.
int GrownCapacity(int nSize, int nMaxSize, int nGrowBy, int nNewSize) {
    int nStep = nGrowBy;
    if (nStep == 0)
        nStep = std::clamp(nSize / 8, 4, 1024);
    const std::int64_t nNewMax = std::max<std::int64_t>(nNewSize, static_cast<std::int64_t>(nMaxSize) + nStep);
    return static_cast<int>(std::min<std::int64_t>(nNewMax, INT_MAX));
}

// nCount is never negative here: sizes are checked before any allocation.
template <class T> T* AllocElements(int nCount) {
    return static_cast<T*>(::operator new(static_cast<std::size_t>(static_cast<unsigned>(nCount)) * sizeof(T)));
}

void FreeElements(void* p) {
    ::operator delete(p);
}

// Byte-wise moves of strings: the reference counts stay as they are, since each string only changes place.
void RelocateStrings(CString* pDest, const CString* pSrc, int nCount) {
    std::memmove(static_cast<void*>(pDest), static_cast<const void*>(pSrc),
                 static_cast<std::size_t>(nCount) * sizeof(CString));
}

// nIndex and nCount describe a range that an insertion may open; their sum must stay an int.
void CheckInsertArguments(int nIndex, int nCount) {
    CHECK(nIndex >= 0 && nCount >= 0 && nIndex <= INT_MAX - nCount) << "index " << nIndex << " count " << nCount;
}

void CheckRemoveArguments(int nIndex, int nCount, int nSize) {
    CHECK(nIndex >= 0 && nCount >= 0 && nIndex <= nSize - nCount)
        << "index " << nIndex << " count " << nCount << " size " << nSize;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TArrayStore

template <class TYPE, class TSlots> TArrayStore<TYPE, TSlots>::~TArrayStore() {
    TSlots::Destruct(m_pData, m_nSize);
    FreeElements(m_pData);
}

template <class TYPE, class TSlots> void TArrayStore<TYPE, TSlots>::SetSize(int nNewSize, int nGrowBy) {
    CHECK_GE(nNewSize, 0);
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
        TSlots::Destruct(m_pData, m_nSize);
        FreeElements(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
    } else if (!m_pData) {
        m_pData = AllocElements<TYPE>(nNewSize);
        TSlots::Construct(m_pData, nNewSize);
        m_nSize = m_nMaxSize = nNewSize;
    } else if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize)
            TSlots::Construct(m_pData + m_nSize, nNewSize - m_nSize);
        else if (m_nSize > nNewSize)
            TSlots::Destruct(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
    } else {
        const int nNewMax = GrownCapacity(m_nSize, m_nMaxSize, m_nGrowBy, nNewSize);
        TYPE* pNewData = AllocElements<TYPE>(nNewMax);
        TSlots::Relocate(pNewData, m_pData, m_nSize);
        TSlots::Construct(pNewData + m_nSize, nNewSize - m_nSize);
        FreeElements(m_pData);
        m_pData = pNewData;
        m_nSize = nNewSize;
        m_nMaxSize = nNewMax;
    }
}

template <class TYPE, class TSlots> void TArrayStore<TYPE, TSlots>::FreeExtra() {
    if (m_nSize == m_nMaxSize)
        return;
    TYPE* pNewData = nullptr;
    if (m_nSize != 0) {
        pNewData = AllocElements<TYPE>(m_nSize);
        TSlots::Relocate(pNewData, m_pData, m_nSize);
    }
    FreeElements(m_pData);
    m_pData = pNewData;
    m_nMaxSize = m_nSize;
}

template <class TYPE, class TSlots> int TArrayStore<TYPE, TSlots>::AppendFrom(const TArrayStore& src) {
    const int nOldSize = m_nSize;
    const int nSrcSize = src.m_nSize;
    SetSize(nOldSize + nSrcSize);
    TSlots::Copy(m_pData + nOldSize, src.m_pData, nSrcSize);
    return nOldSize;
}

template <class TYPE, class TSlots> void TArrayStore<TYPE, TSlots>::CopyFrom(const TArrayStore& src) {
    if (this == &src)
        return;
    SetSize(src.m_nSize);
    TSlots::Copy(m_pData, src.m_pData, src.m_nSize);
}

// Inserts all elements of the other array at nStartIndex, in order; an array inserted into itself inserts what
// it held before the insertion.
template <class TArray> void InsertArrayAt(TArray& array, int nStartIndex, TArray* pNewArray) {
    DCHECK(pNewArray);
    if (pNewArray == &array) {
        TArray snapshot;
        snapshot.Copy(array);
        InsertArrayAt(array, nStartIndex, &snapshot);
        return;
    }
    if (pNewArray->GetSize() > 0) {
        array.InsertAt(nStartIndex, pNewArray->GetAt(0), pNewArray->GetSize());
        for (int i = 0; i < pNewArray->GetSize(); ++i)
            array.SetAt(nStartIndex + i, pNewArray->GetAt(i));
    }
}

void CPtrSlots::Construct(void** pElements, int nCount) {
    std::fill_n(pElements, nCount, nullptr);
}

void CPtrSlots::Relocate(void** pDest, void* const* pSrc, int nCount) {
    std::copy_n(pSrc, nCount, pDest);
}

void CPtrSlots::Copy(void** pDest, void* const* pSrc, int nCount) {
    std::copy_n(pSrc, nCount, pDest);
}

void CStringSlots::Relocate(CString* pDest, const CString* pSrc, int nCount) {
    RelocateStrings(pDest, pSrc, nCount);
}

template class TArrayStore<void*, CPtrSlots>;
template class TArrayStore<CString, CStringSlots>;

// ---------------------------------------------------------------------------------------------------------------
// CPtrArray

IMPLEMENT_DYNAMIC(CPtrArray, CObject)

CPtrArray::~CPtrArray() = default;

void CPtrArray::SetAtGrow(int nIndex, void* newElement) {
    CHECK_GE(nIndex, 0);
    if (nIndex >= m_nSize)
        SetSize(nIndex + 1);
    m_pData[nIndex] = newElement;
}

int CPtrArray::Append(const CPtrArray& src) {
    return AppendFrom(src);
}

void CPtrArray::Copy(const CPtrArray& src) {
    CopyFrom(src);
}

void CPtrArray::InsertAt(int nIndex, void* newElement, int nCount) {
    CheckInsertArguments(nIndex, nCount);
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
    } else {
        const int nOldSize = m_nSize;
        SetSize(m_nSize + nCount);
        std::copy_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
        std::fill_n(m_pData + nIndex, nCount, nullptr);
    }
    std::fill_n(m_pData + nIndex, nCount, newElement);
}

void CPtrArray::InsertAt(int nStartIndex, CPtrArray* pNewArray) {
    InsertArrayAt(*this, nStartIndex, pNewArray);
}

void CPtrArray::RemoveAt(int nIndex, int nCount) {
    CheckRemoveArguments(nIndex, nCount, m_nSize);
    std::copy(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    m_nSize -= nCount;
}

// ---------------------------------------------------------------------------------------------------------------
// Elements of string arrays

void ConstructElements(CString* pElements, int nCount) {
    for (int i = 0; i < nCount; ++i)
        new (pElements + i) CString;
}

void DestructElements(CString* pElements, int nCount) {
    // Each buffer is given back in full, a locked one included: emptying a locked string in place would keep
    // its buffer in a slot that is about to be overwritten or freed.
    for (int i = 0; i < nCount; ++i) {
        pElements[i].~CString();
        new (pElements + i) CString;
    }
}

void CopyElements(CString* pDest, const CString* pSrc, int nCount) {
    for (int i = 0; i < nCount; ++i)
        pDest[i] = pSrc[i];
}

// ---------------------------------------------------------------------------------------------------------------
// CStringArray

IMPLEMENT_SERIAL(CStringArray, CObject, 0)

CStringArray::~CStringArray() = default;

void CStringArray::SetAtGrow(int nIndex, const char* newElement) {
    CHECK_GE(nIndex, 0);
    if (nIndex >= m_nSize)
        SetSize(nIndex + 1);
    m_pData[nIndex] = newElement;
}

void CStringArray::SetAtGrow(int nIndex, const CString& newElement) {
    CHECK_GE(nIndex, 0);
    // The element may live in this array, which growing moves.
    const CString value(newElement);
    if (nIndex >= m_nSize)
        SetSize(nIndex + 1);
    m_pData[nIndex] = value;
}

int CStringArray::Append(const CStringArray& src) {
    return AppendFrom(src);
}

void CStringArray::Copy(const CStringArray& src) {
    CopyFrom(src);
}

void CStringArray::InsertEmpty(int nIndex, int nCount) {
    CheckInsertArguments(nIndex, nCount);
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
        return;
    }
    const int nOldSize = m_nSize;
    SetSize(m_nSize + nCount);
    // The empty strings that growing put at the end are overwritten by the move: release them first.
    DestructElements(m_pData + nOldSize, nCount);
    RelocateStrings(m_pData + nIndex + nCount, m_pData + nIndex, nOldSize - nIndex);
    // The opened slots still hold the bytes of moved strings, which now live further up.
    ConstructElements(m_pData + nIndex, nCount);
}

void CStringArray::InsertAt(int nIndex, const char* newElement, int nCount) {
    // The text may belong to a string of this array; its characters stay where they are while slots move.
    InsertEmpty(nIndex, nCount);
    for (int i = 0; i < nCount; ++i)
        m_pData[nIndex + i] = newElement;
}

void CStringArray::InsertAt(int nIndex, const CString& newElement, int nCount) {
    const CString value(newElement); // the element may live in this array, which inserting moves
    InsertEmpty(nIndex, nCount);
    for (int i = 0; i < nCount; ++i)
        m_pData[nIndex + i] = value;
}

void CStringArray::InsertAt(int nStartIndex, CStringArray* pNewArray) {
    InsertArrayAt(*this, nStartIndex, pNewArray);
}

void CStringArray::RemoveAt(int nIndex, int nCount) {
    CheckRemoveArguments(nIndex, nCount, m_nSize);
    DestructElements(m_pData + nIndex, nCount);
    const int nMoveCount = m_nSize - (nIndex + nCount);
    if (nMoveCount)
        RelocateStrings(m_pData + nIndex, m_pData + nIndex + nCount, nMoveCount);
    m_nSize -= nCount;
}

} // namespace nv
