// A growable array that owns its elements: the storage of the derived page model (pages, lines, rows).
#pragma once

#include <memory>
#include <vector>

namespace nv {

template <class T> class COwningArray : public std::vector<std::unique_ptr<T>> {
public:
    // Deletes every element and leaves the array empty.
    void TotalClear() { this->clear(); }
    T* At(int i) const { return i >= 0 && i < Count() ? (*this)[static_cast<size_t>(i)].get() : nullptr; }
    int Count() const { return static_cast<int>(this->size()); }
    // The element's index, -1 when absent.
    int IndexOf(const T* element) const {
        for (int i = 0; i < Count(); ++i)
            if ((*this)[static_cast<size_t>(i)].get() == element)
                return i;
        return -1;
    }
};

} // namespace nv
