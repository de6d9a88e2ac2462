/*
 * Turns the named percussion maps into the bytes of the template file and back, holding them in
 * one std::map keyed by display name. Loading checks three header numbers and then reads a name
 * and its values record by record; saving writes the whole map out again. SetTemplate changes only
 * the map in memory, so a change reaches the file at the next Save.
 */
#include "Source/UI/Dialogs/DrumSetTemplates.h"

#include "Source/Mac/MacMFC/CString.h"
#include "Source/UI/Dialogs/TemplateFileText.h"
#include "Source/UI/Strings/StringIds.h"

#include <sstream>

namespace nv {

namespace {

// The characters that operator>> skips by default in the classic locale: the blank and codes 9 to
// 13.
bool IsTemplateStreamSpace(unsigned char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// Splits a running index from 0 to kValues - 1 into table and position: 57 gives table 57 / 25 + 1
// = 3 and position 57 % 25 = 7.
int DrumTemplateValue(const CDrumSet& set, int index) {
    const int kind = index / CDrumSet::kEntries + 1;
    return set.GetMidiPitch(kind, CDrumSet::kFirstStaffPitch + index % CDrumSet::kEntries);
}

void SetDrumTemplateValue(CDrumSet& set, int index, unsigned char value) {
    const int kind = index / CDrumSet::kEntries + 1;
    set.SetMidiPitchForStaffPitch(kind, CDrumSet::kFirstStaffPitch + index % CDrumSet::kEntries, value);
}

} // namespace

std::string StoredTemplateName(const std::string& displayName) {
    std::string stored = displayName;
    for (char& c : stored)
        if (IsTemplateStreamSpace(static_cast<unsigned char>(c)))
            c = '_';
    return stored;
}

std::string DisplayTemplateName(const std::string& storedName) {
    std::string display = storedName;
    for (char& c : display)
        if (c == '_')
            c = ' ';
    return display;
}

void CDrumSetTemplates::Load() {
    // LoadFromFile only adds or replaces entries, so without this the old ones would survive a
    // reload.
    m_Map.clear();
    LoadFromFile(UserFilePath().c_str());
}

void CDrumSetTemplates::LoadFromFile(const char* pszPath) {
    std::istringstream in(ReadTemplateFile(pszPath));
    int ignored = 0, tables = 0, entries = 0;
    // The default entry is made only for a bad header; a good header with no records behind it
    // adds nothing.
    if (!(in >> ignored >> tables >> entries) || tables != CDrumSet::kTables || entries != CDrumSet::kEntries) {
        const std::string name(CString::LoadString_(IDS_DEFAULT_TEMPLATE).GetString());
        m_Map[name] = CDrumSetTemplate{name, CDrumSet()};
        return;
    }
    while (in) {
        std::string stored;
        if (!(in >> stored) || stored.empty())
            return;
        CDrumSetTemplate entry{stored, CDrumSet()};
        for (int i = 0; i < kValues; ++i) {
            char value = 0;
            // Reading into a char skips the separating blank and takes one raw byte, so the pitch
            // 65 is the byte 'A', not the digits 6 and 5.
            if (!(in >> value))
                return; // a record cut short is no map
            SetDrumTemplateValue(entry.m_DrumSet, i, static_cast<unsigned char>(value));
        }
        m_Map[DisplayTemplateName(stored)] = std::move(entry);
    }
}

void CDrumSetTemplates::Save() const {
    SaveToFile(UserFilePath().c_str());
}

void CDrumSetTemplates::SaveToFile(const char* pszPath) const {
    // These literals must match kTables and kEntries, or the next load rejects the file.
    std::string out = "0\n5\n25";
    for (const auto& [name, entry] : m_Map) {
        out += '\n';
        // The reader ends a name at the first white space, and the default entry holds its name
        // unconverted, so the conversion is made here again.
        out += StoredTemplateName(entry.m_strStoredName);
        for (int i = 0; i < kValues; ++i) {
            const auto value = static_cast<unsigned char>(DrumTemplateValue(entry.m_DrumSet, i));
            out += ' ';
            out += static_cast<char>(IsTemplateStreamSpace(value) ? 0 : value);
        }
    }
    WriteTemplateFile(pszPath, out);
}

std::string CDrumSetTemplates::FindByDrumSet(const CDrumSet& rSet) const {
    for (const auto& [name, entry] : m_Map)
        if (entry.m_DrumSet == rSet)
            return name;
    return {};
}

CDrumSetTemplate CDrumSetTemplates::Lookup(const std::string& displayName) const {
    const auto it = m_Map.find(displayName);
    return it == m_Map.end() ? CDrumSetTemplate{} : it->second;
}

void CDrumSetTemplates::SetTemplate(const std::string& displayName, const CDrumSet& rSet) {
    m_Map[displayName] = CDrumSetTemplate{StoredTemplateName(displayName), rSet};
}

std::string CDrumSetTemplates::UserFilePath() {
    return UserTemplatePath(kFileName);
}

} // namespace nv
