// How many symbols of each kind a measure or a bar holds, counted by four-letter type tag; barline editing asks
// it whether a bar holds notes or only signatures.
#pragma once

#include <map>

namespace nv {

class CExistanceMap {
public:
    // Empty: every tag counts 0.
    CExistanceMap() = default;

    // Adds count to the tag's count (a tag not yet in the map starts at 0).
    void Add(unsigned tag, int count = 1) { m_Counts[tag] += count; }
    // The tag's count; 0 for a tag never added.
    int GetCount(unsigned tag) const {
        const auto it = m_Counts.find(tag);
        return it == m_Counts.end() ? 0 : it->second;
    }

private:
    std::map<unsigned, int> m_Counts; // ordered by tag
};

} // namespace nv
