// The host of Audio Unit instruments: a chain of units, the instrument the user chose first and the system's
// default output last, each feeding the next. MIDI short messages go to the instrument; the output unit plays the
// sound and hands every rendered buffer to the AIFF writer while a song is recorded to a file.
//
// The chain is built from the stored chain (setting 1824) on the main thread while a splash dialog shows; units
// are created asynchronously and the wait for them is bounded, so a creation that never completes fails the open
// instead of leaving the splash up for ever.
//
// The host also knows which plug-ins the system offers by default and how one plug-in is written as a short text
// ("type subtype manufacturer", signed decimal).
#pragma once

#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnit.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace nv {

class CAiffFileWriter;
class NVQtSplashDialog;

class CAudioUnitsHost {
public:
    static constexpr unsigned kLibrarySetting = 8374;
    static constexpr unsigned kChainSetting = 1824;
    // How long the open waits for the chain's units to be created.
    static constexpr std::chrono::milliseconds kCreationTimeout{10000};
    // Tests wait less for a creation that never comes.
    static void SetCreationTimeout(std::chrono::milliseconds timeout) { sm_creationTimeout = timeout; }

    CAudioUnitsHost();
    virtual ~CAudioUnitsHost();
    CAudioUnitsHost(const CAudioUnitsHost&) = delete;
    CAudioUnitsHost& operator=(const CAudioUnitsHost&) = delete;

    // Builds, connects and initialises the chain; false when a unit was not created in time or refused to
    // initialise.
    virtual bool Initialize();
    // Uninitialises every unit (each is tried) and empties the chain; true when every unit uninitialised.
    virtual bool Finalize();
    bool StartEngine();
    bool StopEngine();
    // To the instrument at position 0.
    bool OnMidiMessage(unsigned message);
    CAudioUnit* GetUnit(int position);
    int UnitCount() const { return static_cast<int>(m_units.size()); }
    bool LoadPlugins(NVQtSplashDialog* splash);
    bool AddPlugin(NVQtSplashDialog* splash, int position, std::uint32_t type, std::uint32_t subType,
                   std::uint32_t manufacturer);
    bool AreUnitsCreated();
    void SetPlaybackWriter(CAiffFileWriter* writer);
    CAiffFileWriter* GetPlaybackWriter() const { return m_pPlaybackWriter; }

    static std::string PluginToString(std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer);
    static bool StringToPlugin(const std::string& text, std::uint32_t& type, std::uint32_t& subType,
                               std::uint32_t& manufacturer);
    static std::vector<std::string> GetDefaultPlugins();
    static std::string FindAppleDLSMusicDevice();
    static std::string FindAriaPlayerPlugin();
    static std::string FindPersonalOrchestraPlugin();
    // The default library text (first) and chain text (second).
    static std::pair<std::string, std::string> DefaultPluginsProperties();

    static CAudioUnitsHost* sm_host;

private:
    static inline std::chrono::milliseconds sm_creationTimeout = kCreationTimeout;

private:
    void DestroyUnits();

    std::map<int, std::unique_ptr<CAudioUnit>> m_units;
    std::uint32_t m_nCreatedUnits = 0;
    std::mutex m_mutex;
    CAiffFileWriter* m_pPlaybackWriter = nullptr;
};

} // namespace nv
