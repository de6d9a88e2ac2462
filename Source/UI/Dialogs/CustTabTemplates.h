// Tablature tunings: the tuning record a tablature staff carries, and the named tunings offered for loading and
// saving. The built-in tunings come from ":/tab_templates.dat", the user's own from "tab_templates.dat" in the
// user's folder; both are text of whitespace-separated tokens, one record being
//
//   stored-name count pitch1 ... pitchN
//
// with the display name's blanks written as '_' in the stored name and string 1 (the highest) first.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace nv {

struct CCustTabDlgData {
    static constexpr int kMaxStrings = 20;

    CCustTabDlgData();

    // MIDI note of string 1 to 20; slots beyond the number of strings keep their values.
    int m_anPitch[kMaxStrings];
    int m_nNumStrings;
};

struct CCustTabTemplate {
    std::string m_strStoredName;
    int m_nNumStrings = 0;
    std::vector<int> m_anPitches; // exactly m_nNumStrings values
    bool m_bBuiltIn = false;
};

class CCustTabTemplates {
public:
    static constexpr const char* kBuiltInPath = ":/tab_templates.dat";
    static constexpr const char* kFileName = "tab_templates.dat";

    using Map = std::map<std::string, CCustTabTemplate>;

    // The built-in tunings, then the user's, a user tuning replacing a built-in one of the same display name.
    void Load();
    // Adds the records of one file (a path starting with ':' is a resource); a file that cannot be opened adds
    // nothing. A record whose count lies outside 1 to 20 ends the reading there, since nothing tells where its
    // pitches end; one with a pitch outside 0 to 127 is skipped; one cut short is dropped.
    void LoadFromFile(const char* pszPath, bool bBuiltIn);
    // Rewrites the user file with every entry that is not built-in; a file that cannot be written is left alone.
    void Save() const;
    void SaveToFile(const char* pszPath) const;

    // Enters the tuning under the display name as the user's own, replacing any entry of that name.
    void SetTemplate(const std::string& displayName, int numStrings, const int* pitches);
    // The display name of the first entry of exactly this tuning; empty when none matches.
    std::string FindByTuning(int numStrings, const int* pitches) const;

    const Map& GetMap() const { return m_Map; }
    const CCustTabTemplate* Find(const std::string& displayName) const;

    static std::string UserFilePath();

private:
    Map m_Map;
};

} // namespace nv
