/*
 * Keeps named tablature tunings in a map keyed by display name, fills it from the built-in
 * resource and the user's file, and writes the user's part back. Load reads the built-in file
 * first, so that a user record of the same name takes its place. SetTemplate changes only the map;
 * Save has to follow for the change to reach the file.
 */
#include "Source/UI/Dialogs/CustTabTemplates.h"

#include "Source/UI/Dialogs/DrumSetTemplates.h"
#include "Source/UI/Dialogs/TemplateFileText.h"

#include <algorithm>
#include <sstream>

namespace nv {

namespace {

constexpr int kStandardTabTuning[] = {76, 71, 67, 62, 57, 52};
constexpr int kSpareTabStringPitch = 64;

} // namespace

CCustTabDlgData::CCustTabDlgData() : m_nNumStrings(6) {
    std::fill(std::begin(m_anPitch), std::end(m_anPitch), kSpareTabStringPitch);
    std::copy(std::begin(kStandardTabTuning), std::end(kStandardTabTuning), m_anPitch);
}

void CCustTabTemplates::Load() {
    m_Map.clear();
    LoadFromFile(kBuiltInPath, true);
    LoadFromFile(UserFilePath().c_str(), false);
}

void CCustTabTemplates::LoadFromFile(const char* pszPath, bool bBuiltIn) {
    std::string text = ReadTemplateFile(pszPath);
    // Cuts the text at the first NUL. Without one, find gives npos and the minimum keeps the full
    // size.
    text.resize(std::min(text.size(), text.find('\0')));
    std::istringstream in(text);
    while (in) {
        std::string stored;
        if (!(in >> stored) || stored.empty())
            return;
        int count = 0;
        if (!(in >> count) || count < 1 || count > CCustTabDlgData::kMaxStrings)
            return;
        CCustTabTemplate entry{stored, count, {}, bBuiltIn};
        bool valid = true;
        for (int i = 0; i < count; ++i) {
            int pitch = 0;
            if (!(in >> pitch))
                return; // cut short
            // A bad pitch only marks the record. The remaining pitches are still read, so that the
            // next record starts at its name.
            valid = valid && pitch >= 0 && pitch <= 127;
            entry.m_anPitches.push_back(pitch);
        }
        if (valid)
            m_Map[DisplayTemplateName(stored)] = std::move(entry);
    }
}

void CCustTabTemplates::Save() const {
    SaveToFile(UserFilePath().c_str());
}

void CCustTabTemplates::SaveToFile(const char* pszPath) const {
    std::string out;
    for (const auto& [name, entry] : m_Map) {
        // A built-in tuning replaced under its own name is no longer marked as built-in, and so is
        // written.
        if (entry.m_bBuiltIn)
            continue;
        out += entry.m_strStoredName + " " + std::to_string(entry.m_nNumStrings);
        for (int pitch : entry.m_anPitches)
            out += " " + std::to_string(pitch);
        out += "\n";
    }
    WriteTemplateFile(pszPath, out);
}

void CCustTabTemplates::SetTemplate(const std::string& displayName, int numStrings, const int* pitches) {
    numStrings = std::clamp(numStrings, 1, int(CCustTabDlgData::kMaxStrings));
    m_Map[displayName] = CCustTabTemplate{StoredTemplateName(displayName), numStrings,
                                          std::vector<int>(pitches, pitches + numStrings), false};
}

std::string CCustTabTemplates::FindByTuning(int numStrings, const int* pitches) const {
    // The map is sorted, so of two names for one tuning the alphabetically first is returned. The
    // counts are compared first, which keeps the comparison within the caller's numStrings
    // pitches.
    for (const auto& [name, entry] : m_Map)
        if (entry.m_nNumStrings == numStrings &&
            std::equal(entry.m_anPitches.begin(), entry.m_anPitches.end(), pitches))
            return name;
    return {};
}

const CCustTabTemplate* CCustTabTemplates::Find(const std::string& displayName) const {
    const auto it = m_Map.find(displayName);
    // The pointer holds only while the entry stays in the map; Load clears it.
    return it == m_Map.end() ? nullptr : &it->second;
}

std::string CCustTabTemplates::UserFilePath() {
    return UserTemplatePath(kFileName);
}

} // namespace nv
