// Named percussion maps, kept in "drumset_templates.dat" in the user's folder:
//
//   "0" LF "5" LF "25", then per template: LF, the stored name, and 125 values each written as a blank and one
//   raw byte (table 1 positions 0 to 24, then tables 2 to 5).
//
// The stored name is the display name with its blanks written as '_'. When the file is missing or its header is
// not (any number, 5, 25) the list holds "<default>" with the default map.
#pragma once

#include "Source/Score/DrumSet.h"

#include <map>
#include <string>

namespace nv {

struct CDrumSetTemplate {
    std::string m_strStoredName;
    CDrumSet m_DrumSet;
};

class CDrumSetTemplates {
public:
    static constexpr const char* kFileName = "drumset_templates.dat";
    static constexpr int kValues = CDrumSet::kTables * CDrumSet::kEntries;

    using Map = std::map<std::string, CDrumSetTemplate>;

    void Load();
    // Adds the records of the file; a record cut short by the end of the file is dropped.
    void LoadFromFile(const char* pszPath);
    // Rewrites the user file with every entry; a file that cannot be written is left alone. White space in a
    // stored name is written as '_' and a value the reader would skip as white space (9 to 13, 32) as 0, so that
    // every later byte of the file still reads back in its place.
    void Save() const;
    void SaveToFile(const char* pszPath) const;

    // The display name of the first entry, in name order, whose map equals rSet; empty when none does.
    std::string FindByDrumSet(const CDrumSet& rSet) const;
    // The entry of the name, or one with an empty stored name and the default map.
    CDrumSetTemplate Lookup(const std::string& displayName) const;
    void SetTemplate(const std::string& displayName, const CDrumSet& rSet);

    const Map& GetMap() const { return m_Map; }

    static std::string UserFilePath();

private:
    Map m_Map;
};

// The stored form of a display name: every white-space character written as '_'.
std::string StoredTemplateName(const std::string& displayName);
// The display form of a stored name: every '_' read as a blank.
std::string DisplayTemplateName(const std::string& storedName);

} // namespace nv
