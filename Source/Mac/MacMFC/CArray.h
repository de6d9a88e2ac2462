// The framework's growable array of plain records (CArray): the element type is a trivially copyable record whose
// new elements are zero-filled; ARG_TYPE is the type the insertions take.
//
// Growth: beyond its capacity the array grows by its grow-by, or, when that is 0, by an eighth of its size, at
// least 4 and at most 1024 elements (never less than the size asked for). A size of 0 frees the storage.
//
// Serialize writes or reads the element count only, and reading resizes the array to it. The count comes from a
// stream: one that claims more elements than the rest of the archive could hold is refused with the archive's
// end-of-file exception, and the array keeps what it had.
#pragma once

#include "Source/Mac/MacMFC/CArchive.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CObject.h"
#include "base/logging.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace nv {

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
    static_assert(std::is_trivially_copyable_v<TYPE>, "CArray holds plain records");

public:
    CArray() = default;
    CArray(const CArray& other) : CObject(other), m_Data(other.m_Data), m_nGrowBy(other.m_nGrowBy) {}
    CArray& operator=(const CArray& other) {
        m_Data = other.m_Data;
        m_nGrowBy = other.m_nGrowBy;
        return *this;
    }
    ~CArray() override = default;

    int GetSize() const { return static_cast<int>(m_Data.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_Data.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }

    // New elements are zero-filled, dropped ones discarded. nGrowBy 0 or more also becomes the grow-by.
    void SetSize(int nNewSize, int nGrowBy = -1) {
        CHECK_GE(nNewSize, 0);
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        if (nNewSize == 0) {
            m_Data.clear();
            m_Data.shrink_to_fit();
            return;
        }
        const size_t wanted = static_cast<size_t>(nNewSize);
        if (wanted > m_Data.capacity() && !m_Data.empty()) {
            const long long step = m_nGrowBy > 0 ? m_nGrowBy : std::clamp(GetSize() / 8, 4, 1024);
            const long long grown = static_cast<long long>(m_Data.capacity()) + step;
            m_Data.reserve(static_cast<size_t>(std::min<long long>(std::max<long long>(nNewSize, grown), INT_MAX)));
        }
        m_Data.resize(wanted, TYPE{});
    }
    void RemoveAll() { SetSize(0); }

    const TYPE& GetAt(int nIndex) const {
        DCHECK(nIndex >= 0 && nIndex < GetSize());
        return m_Data[static_cast<size_t>(nIndex)];
    }
    TYPE& ElementAt(int nIndex) {
        DCHECK(nIndex >= 0 && nIndex < GetSize());
        return m_Data[static_cast<size_t>(nIndex)];
    }
    void SetAt(int nIndex, ARG_TYPE newElement) { ElementAt(nIndex) = newElement; }
    const TYPE& operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_Data.data(); }
    TYPE* GetData() { return m_Data.data(); }

    // Appends the element; returns its index.
    int Add(ARG_TYPE newElement) {
        const TYPE copy = newElement; // the element may live in this array
        const int nIndex = GetSize();
        SetSize(nIndex + 1);
        m_Data.back() = copy;
        return nIndex;
    }
    // Inserts nCount copies of the element at nIndex; an index past the end first grows the array to nIndex
    // (zero-filled).
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
        CHECK(nIndex >= 0 && nCount >= 0 && nIndex <= INT_MAX - nCount) << "index " << nIndex << " count " << nCount;
        const TYPE copy = newElement;
        if (nIndex > GetSize())
            SetSize(nIndex);
        const int nOldSize = GetSize();
        SetSize(nOldSize + nCount);
        std::move_backward(m_Data.begin() + nIndex, m_Data.begin() + nOldSize, m_Data.end());
        std::fill_n(m_Data.begin() + nIndex, nCount, copy);
    }
    // Removes nCount elements at nIndex, moving the tail down.
    void RemoveAt(int nIndex, int nCount = 1) {
        CHECK(nIndex >= 0 && nCount >= 0 && nIndex <= GetSize() - nCount)
            << "index " << nIndex << " count " << nCount << " size " << GetSize();
        m_Data.erase(m_Data.begin() + nIndex, m_Data.begin() + nIndex + nCount);
    }

    void Serialize(CArchive& ar) override {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(m_Data.size());
            return;
        }
        const unsigned long long count = ar.ReadCount();
        if (count > ar.GetRemainingLength() / sizeof(TYPE) || count > static_cast<unsigned long long>(INT_MAX))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        SetSize(static_cast<int>(count));
    }

private:
    std::vector<TYPE> m_Data;
    int m_nGrowBy = 0;
};

} // namespace nv
