/*
 * Converts the synthesiser settings and soundfont lists between their stored text and a map or
 * vector, and tracks which SoundFonts a synthesiser has loaded. Parse replaces the contents held
 * in memory and Compose writes them back as text. The default SoundFont may be stored as a bare
 * name, which becomes a path only when GetSoundfont is asked for it. The record of loaded
 * SoundFonts is separate from the stored lists: it is keyed by library id and is not saved.
 */
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"

#include "Source/MIDI/NativeSounds/FluidSynthDevice.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <algorithm>
#include <cstdio>

namespace nv {

// ---- Synthesiser settings

void CFluidSynthSettingsManager::Parse(const std::string& text) {
    m_values.clear();
    for (const std::string& piece : Split(text, ';')) {
        const std::vector<std::string> parts = Split(piece, ':');
        // A name followed by ":" and nothing else has no value.
        if (parts.size() < 2)
            continue;
        // Only the first two fields count: "a:b:c" stores b under a. A name or value therefore
        // cannot contain ':' or ';' and survive a save and load.
        Set(parts[0].c_str(), parts[1].c_str());
    }
}

std::string CFluidSynthSettingsManager::Compose() const {
    std::string text;
    for (const auto& [name, value] : m_values) {
        if (!text.empty())
            text += ';';
        text += name + ':' + value;
    }
    return text;
}

// A null name is stored under the empty name, though Exists and Get treat null as absent. An empty
// value composes as "name:", which Parse skips, so it lasts only in memory.
void CFluidSynthSettingsManager::Set(const char* name, const char* value) {
    m_values[name ? name : ""] = value ? value : "";
}

void CFluidSynthSettingsManager::Set(const char* name, int value) {
    Set(name, std::to_string(value).c_str());
}

void CFluidSynthSettingsManager::Set(const char* name, float value) {
    char text[64];
    // 0.3f becomes "0.300000". The largest float needs 39 digits, a point, six decimals and
    // perhaps a sign, so 64 characters are enough.
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    Set(name, text);
}

bool CFluidSynthSettingsManager::Exists(const char* name) const {
    return name && m_values.count(name) != 0;
}

// An empty result can mean an absent name or an empty value; Exists tells them apart.
std::string CFluidSynthSettingsManager::Get(const char* name) const {
    if (!name)
        return std::string();
    const auto found = m_values.find(name);
    return found != m_values.end() ? found->second : std::string();
}

std::string CFluidSynthSettingsManager::DefaultText() {
    // The id 0 is only a placeholder, as this object is neither loaded nor saved.
    CFluidSynthSettingsManager settings(0);
    // The f suffix matters: a double literal would be ambiguous between the int and float
    // overloads and would not compile.
    settings.Set("synth.gain", 1.0f);
    settings.Set("synth.midi-bank-select", "gs");
    settings.Set("synth.chorus.active", 1);
    settings.Set("synth.chorus.depth", 8.0f);
    settings.Set("synth.chorus.level", 2.0f);
    settings.Set("synth.chorus.nr", 3);
    settings.Set("synth.chorus.speed", 0.3f);
    return settings.Compose();
}

void CFluidSynthSettingsManager::InitializeHiddenProperties(IPropertiesOwner* owner, unsigned id) {
    if (owner)
        owner->CreateItem_string(id, true, CString(DefaultText().c_str()), false);
}

// ---- Soundfont lists

void CFluidSynthSoundfontsManager::Parse(const std::string& text) {
    // Entries stay as written, duplicates included; the default name is not resolved here.
    m_soundfontList = Split(text, ';');
}

std::string CFluidSynthSoundfontsManager::Compose() const {
    std::string text;
    for (const std::string& entry : m_soundfontList) {
        // The test looks at the text so far, not the position: the entries "", "a", "", "b" give
        // "a;;b".
        if (!text.empty())
            text += ';';
        text += entry;
    }
    return text;
}

void CFluidSynthSoundfontsManager::Default() {
    m_soundfontList.assign(1, kDefaultSoundfont);
}

// Only the part after the last slash is compared, so a file of the default's name in any folder
// becomes the bare name and its folder is forgotten. Duplicates are not checked.
void CFluidSynthSoundfontsManager::Add(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    m_soundfontList.push_back(fileName == kDefaultSoundfont ? std::string(kDefaultSoundfont) : path);
}

// Removes every entry equal to the stored text. The default kept as a bare name must be removed by
// that name, not by the path GetSoundfont returns.
void CFluidSynthSoundfontsManager::Remove(const std::string& entry) {
    m_soundfontList.erase(std::remove(m_soundfontList.begin(), m_soundfontList.end(), entry), m_soundfontList.end());
}

std::string CFluidSynthSoundfontsManager::GetSoundfont(int i) const {
    if (i < 0 || i >= Count())
        return std::string();
    const std::string& entry = m_soundfontList[static_cast<std::size_t>(i)];
    // Resolved on each call, so a bare name follows the file if it moves between the searched
    // folders. A full path is returned unchanged, even to the same file.
    if (IsDefault(entry))
        return CFluidSynthDevice::GetDefaultSoundfontPath(CString(kDefaultSoundfont)).GetString();
    return entry;
}

bool CFluidSynthSoundfontsManager::IsDefault(const std::string& entry) {
    return entry == kDefaultSoundfont;
}

bool CFluidSynthSoundfontsManager::IsDefault(int i) const {
    return i >= 0 && i < Count() && IsDefault(m_soundfontList[static_cast<std::size_t>(i)]);
}

void CFluidSynthSoundfontsManager::InitializeHiddenProperties(IPropertiesOwner* owner) {
    if (!owner)
        return;
    // The device lists receive this resolved path, so IsDefault is false for that entry; it is
    // true for the library's bare name.
    const CString fullPath = CFluidSynthDevice::GetDefaultSoundfontPath(CString(kDefaultSoundfont));
    for (unsigned id : kSoundfontIds)
        owner->CreateItem_string(id, true, fullPath, false);
    CFluidSynthSoundfontsManager library(kLibraryId);
    library.Default();
    owner->CreateItem_string(kLibraryId, true, CString(library.Compose().c_str()), false);
}

// ---- Loaded SoundFonts

std::optional<SoundFont> SoundFontManager::Find(const std::function<bool(const SoundFont&)>& predicate) const {
    for (const SoundFont& font : m_fonts) {
        if (predicate(font))
            return font;
    }
    return std::nullopt;
}

bool SoundFontManager::Add(const SoundFont& font) {
    // Only the id must be unique; one path may be recorded under several ids.
    if (Get(font.id))
        return false;
    m_fonts.push_back(font);
    return true;
}

std::optional<SoundFont> SoundFontManager::Get(int id) const {
    return Find([id](const SoundFont& font) { return font.id == id; });
}

std::optional<SoundFont> SoundFontManager::Get(const char* path) const {
    const std::string wanted = path ? path : "";
    return Find([&wanted](const SoundFont& font) { return font.path == wanted; });
}

bool SoundFontManager::Remove(const char* path) {
    const std::optional<SoundFont> first = Get(path);
    if (!first)
        return false;
    // Equality compares ids alone. With records 1 "a", 2 "b" and 3 "a", removing "a" drops record
    // 1 and leaves 3 for another call. The compared value is a copy, so shifting the elements does
    // not alter it.
    m_fonts.erase(std::remove(m_fonts.begin(), m_fonts.end(), *first), m_fonts.end());
    return true;
}

std::optional<SoundFont> SoundFontManager::Last() const {
    if (m_fonts.empty())
        return std::nullopt;
    return m_fonts.back();
}

} // namespace nv
