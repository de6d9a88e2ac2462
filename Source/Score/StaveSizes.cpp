/*
 * Keeps stave sizes in a fixed array whose first m_nCount entries are in use. New entries go at
 * the end and none is taken out singly, so an index handed out stays good until an import refills
 * the table. Searches and comparison walk the used entries only, while SetDefault can also reach
 * the unused ones.
 */
#include "Source/Score/StaveSizes.h"

#include "Source/IO/ENFNumbers.h"

#include <algorithm>
#include <cstdlib>

namespace nv {

void CStaveSizes::SetDefault(int index) {
    if (index >= 0 && index < kMaxEntries)
        m_Entries[static_cast<size_t>(index)] = Entry{};
}

int CStaveSizes::AddTemplate() {
    if (m_nCount >= kMaxEntries)
        return -1;
    // The slot may still hold values from an earlier import with a larger count, so it is reset
    // before it comes into use.
    m_Entries[static_cast<size_t>(m_nCount)] = Entry{};
    return m_nCount++;
}

int CStaveSizes::AddTemplateExt(int lines, int height, int third) {
    if (lines <= 0 || height <= 0)
        return -1;
    // Searching before the room check lets a full table still answer the index of a size it
    // already holds.
    const int found = FindTemplate(lines, height, third);
    if (found >= 0)
        return found;
    if (m_nCount >= kMaxEntries)
        return -1;
    m_Entries[static_cast<size_t>(m_nCount)] = {static_cast<std::int16_t>(lines), static_cast<std::int16_t>(height),
                                                static_cast<std::int16_t>(third)};
    return m_nCount++;
}

int CStaveSizes::FindTemplate(int lines, int height, int third) const {
    for (int i = 0; i < m_nCount; ++i) {
        const Entry& e = m_Entries[static_cast<size_t>(i)];
        if ((lines < 0 || e.lines == lines) && (height < 0 || e.height == height) && (third < 0 || e.third == third))
            return i;
    }
    return -1;
}

int CStaveSizes::FindWithClosestHeight(int height, int lines) const {
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < m_nCount; ++i) {
        const Entry& e = m_Entries[static_cast<size_t>(i)];
        if (e.lines != lines)
            continue;
        const int distance = std::abs(e.height - height);
        // The first candidate is taken whatever its distance; later ones must be strictly nearer.
        // With heights 100 and 80 and a wanted 90, both are 10 away and the first stays.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool CStaveSizes::IsEqual(const CStaveSizes* other) const {
    if (!other || other->m_nCount != m_nCount)
        return false;
    for (int i = 0; i < m_nCount; ++i) {
        const Entry& a = m_Entries[static_cast<size_t>(i)];
        const Entry& b = other->m_Entries[static_cast<size_t>(i)];
        if (a.lines != b.lines || a.height != b.height)
            return false;
    }
    return true;
}

void CStaveSizes::ImportFromENF1x(CENFLoader& loader) {
    const auto count = static_cast<std::int16_t>(ReadNumber(loader, 2));
    // A count of 0 or less holds no entries; entries beyond the table's room are read and passed over.
    m_nCount = static_cast<std::int16_t>(std::clamp<int>(count, 0, kMaxEntries));
    for (int i = 0; i < count && !loader.HasError(); ++i) {
        const auto lines = static_cast<std::int16_t>(ReadNumber(loader, 2));
        const auto height = static_cast<std::int16_t>(ReadNumber(loader, 2));
        // Both numbers are read before this test, so surplus entries still move the loader on to
        // the data after the table.
        if (i >= kMaxEntries)
            continue;
        Entry& e = m_Entries[static_cast<size_t>(i)];
        e.lines = lines;
        e.height = height;
    }
}

} // namespace nv
