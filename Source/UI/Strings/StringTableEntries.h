// The compiled-in string tables, one per language, each sorted by id so lookup can bisect.
#pragma once

#include <cstddef>
#include <span>

namespace nv {

struct CStringTableEntry {
    unsigned m_nID;
    const char* m_pszText;
};

// Ids strictly increasing: sorted and without duplicates.
template <std::size_t N> constexpr bool IsStrictlySortedById(const CStringTableEntry (&table)[N]) {
    for (std::size_t i = 1; i < N; ++i) {
        if (table[i - 1].m_nID >= table[i].m_nID)
            return false;
    }
    return true;
}

std::span<const CStringTableEntry> GetEnglishStringTable();
std::span<const CStringTableEntry> GetGermanStringTable();

} // namespace nv
