// The stored values of the SoundFont synthesiser devices: each device's synthesiser settings (library setting
// names with values, "name:value" pairs joined with ";" in name order) and its soundfont list (entries joined
// with ";"), and the library of SoundFonts the user made known. The bare name "FluidR3_GM.sf2" in a list always
// means the default SoundFont in the resource folder. Text that does not match a format yields fewer pairs or
// entries, never an error.
#pragma once

#include "Source/MIDI/NativeSounds/PropertyStringManager.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nv {

class IPropertiesOwner;

class CFluidSynthSettingsManager : public CPropertyStringManager {
public:
    // The hidden settings of the four devices' synthesiser settings.
    static constexpr unsigned kSettingsIds[4] = {8364, 8380, 8382, 8384};

    explicit CFluidSynthSettingsManager(unsigned propertyId) : CPropertyStringManager(propertyId) {}

    // Pieces without a name and a value are skipped; a name given twice keeps its last value.
    void Parse(const std::string& text) override;
    std::string Compose() const override;

    void Set(const char* name, const char* value);
    void Set(const char* name, int value);
    // Six decimals: 1 as 1.000000.
    void Set(const char* name, float value);
    bool Exists(const char* name) const;
    // The empty text for an absent name.
    std::string Get(const char* name) const;
    // Every pair, in name order.
    const std::map<std::string, std::string>& Values() const { return m_values; }

    // The settings a fresh device starts with (gain, bank-select mode, chorus), composed.
    static std::string DefaultText();
    // Declares the hidden string setting id with the default settings, read from the store.
    static void InitializeHiddenProperties(IPropertiesOwner* owner, unsigned id);

private:
    std::map<std::string, std::string> m_values;
};

class CFluidSynthSoundfontsManager : public CPropertyStringManager {
public:
    static constexpr const char* kDefaultSoundfont = "FluidR3_GM.sf2";
    // The four devices' soundfont lists, and the library.
    static constexpr unsigned kSoundfontIds[4] = {8363, 8379, 8381, 8383};
    static constexpr unsigned kLibraryId = 8392;

    explicit CFluidSynthSoundfontsManager(unsigned propertyId) : CPropertyStringManager(propertyId) {}

    void Parse(const std::string& text) override;
    // Empty entries at the very start vanish; later ones leave two adjacent separators.
    std::string Compose() const override;

    // The list becomes the bare default name.
    void Default();
    void Clear() { m_soundfontList.clear(); }
    // A path whose file name is the default's is stored as the bare default name.
    void Add(const std::string& path);
    void Remove(const std::string& entry);
    int Count() const { return static_cast<int>(m_soundfontList.size()); }
    // The resolved path of entry i (the default name resolves into the resource folder); empty out of range.
    std::string GetSoundfont(int i) const;
    static bool IsDefault(const std::string& entry);
    bool IsDefault(int i) const;

    // Declares the four device lists with the default SoundFont's full path, then the library with the bare
    // default name; all read from the store.
    static void InitializeHiddenProperties(IPropertiesOwner* owner);

private:
    std::vector<std::string> m_soundfontList;
};

// A SoundFont loaded into a synthesiser, under the library's id for it.
struct SoundFont {
    int id = 0;
    std::string path;
    bool operator==(const SoundFont& other) const { return id == other.id; }
};

// Which SoundFonts a device's synthesiser holds, in the order they were loaded.
class SoundFontManager {
public:
    // False (nothing changes) when a record of that id exists.
    bool Add(const SoundFont& font);
    std::optional<SoundFont> Get(int id) const;
    std::optional<SoundFont> Get(const char* path) const;
    // Removes every record with the id of the first record of that path; false when no record has it.
    bool Remove(const char* path);
    int Count() const { return static_cast<int>(m_fonts.size()); }
    std::optional<SoundFont> Last() const;
    std::optional<SoundFont> Find(const std::function<bool(const SoundFont&)>& predicate) const;

private:
    std::vector<SoundFont> m_fonts;
};

} // namespace nv
