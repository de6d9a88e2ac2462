// The stave-size table of a score: up to 16 entries of staff-line count, height and a third value. A new entry
// is (5, 100, 25). Old ENF 1.x files carry the table; entries are compared by line count and height only.
#pragma once

#include <array>
#include <cstdint>

namespace nv {

class CENFLoader;

class CStaveSizes {
public:
    static constexpr int kMaxEntries = 16;
    static constexpr int kDefaultLines = 5;
    static constexpr int kDefaultHeight = 100;
    static constexpr int kDefaultThird = 25;

    struct Entry {
        std::int16_t lines = kDefaultLines;
        std::int16_t height = kDefaultHeight;
        std::int16_t third = kDefaultThird;
    };

    CStaveSizes() = default;

    int GetCount() const { return m_nCount; }
    // The entry at index (0 .. 15).
    const Entry& GetEntry(int index) const { return m_Entries[static_cast<size_t>(index)]; }

    // Entry index becomes (5, 100, 25); the count stays. An index outside the table is ignored.
    void SetDefault(int index);
    // Appends (5, 100, 25) and answers its index; -1 when the table is full.
    int AddTemplate();
    // -1 when lines or height is not positive; the index of an entry with the same line count and height (and,
    // unless third is negative, the same third value); else -1 when full, else the index of the appended entry.
    int AddTemplateExt(int lines, int height, int third);
    // The first entry matching all three (a negative argument matches anything); -1 when none.
    int FindTemplate(int lines, int height, int third) const;
    // Among the entries with the line count, the one whose height is nearest (the first of equals); -1 when none.
    int FindWithClosestHeight(int height, int lines) const;
    // Same count and, entry by entry, the same line count and height.
    bool IsEqual(const CStaveSizes* other) const;
    bool IsNotEqual(const CStaveSizes* other) const { return !IsEqual(other); }
    bool operator==(const CStaveSizes& other) const { return IsEqual(&other); }
    bool operator!=(const CStaveSizes& other) const { return !IsEqual(&other); }
    bool LoadTemplate(int, int) { return true; }
    // A 16-bit count, then per entry a 16-bit line count and height (the third values stay). A count of 0 or
    // less gives no entries; of more than 16 entries the first 16 are kept and the others read and dropped.
    void ImportFromENF1x(CENFLoader& loader);

private:
    std::int16_t m_nCount = 0;
    std::array<Entry, kMaxEntries> m_Entries{};
};

} // namespace nv
