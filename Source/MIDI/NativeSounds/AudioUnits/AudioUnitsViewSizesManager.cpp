/*
 * Keeps one view size per name and converts the set to and from text of the form
 * "name|width|height", joined with ";". Parse replaces what is held, and SetSize and GetSize then
 * work on the same map that Compose writes out.
 */
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsViewSizesManager.h"

#include <cstdlib>

namespace nv {

namespace {

// Fields split at every "|", keeping empty ones; no field after a final separator.
std::vector<std::string> Fields(const std::string& piece) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < piece.size()) {
        const std::size_t end = piece.find('|', start);
        if (end == std::string::npos) {
            fields.push_back(piece.substr(start));
            break;
        }
        fields.push_back(piece.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

int ToInt(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

void CAudioUnitsViewSizesManager::Parse(const std::string& text) {
    m_sizes.clear();
    for (const std::string& piece : Split(text, ';')) {
        const std::vector<std::string> fields = Fields(piece);
        // "|300|200" has three fields but no name, and "A|300|" has only two, so both are skipped.
        if (fields.size() != 3 || fields[0].empty())
            continue;
        // If a name occurs twice, the later size wins.
        m_sizes[fields[0]] = CSize(ToInt(fields[1]), ToInt(fields[2]));
    }
}

std::string CAudioUnitsViewSizesManager::Compose() const {
    std::string text;
    for (const auto& [name, size] : m_sizes) {
        if (!text.empty())
            text += ';';
        text += name + '|' + std::to_string(size.cx) + '|' + std::to_string(size.cy);
    }
    return text;
}

void CAudioUnitsViewSizesManager::SetSize(const std::string& name, const CSize& size) {
    // An empty name is ignored, since Parse would drop such an entry anyway.
    if (!name.empty())
        m_sizes[name] = size;
}

CSize CAudioUnitsViewSizesManager::GetSize(const std::string& name) const {
    const auto found = m_sizes.find(name);
    // A size of 0 by 0 tells the caller that none is stored.
    return found != m_sizes.end() ? found->second : CSize(0, 0);
}

} // namespace nv
