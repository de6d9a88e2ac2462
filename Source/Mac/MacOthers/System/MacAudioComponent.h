// One installed audio component (a plug-in or a system unit), found by a description and an index: its name,
// description fields and flags, and instances of it, made at once or asynchronously. A plain value: the
// platform owns components, so copying or dropping one releases nothing. Failures are logged and answered with
// zero, false, an empty name or a unit without an instance; nothing here throws.
#pragma once

#include "Source/Mac/MacOthers/System/AudioComponentLayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace nv {

class CAudioUnit;

class CMacAudioComponent {
public:
    explicit CMacAudioComponent(au::AudioComponent component = nullptr) : m_component(component) {}
    // The index-th match (from 0) of the description; after a search that finds nothing the next starts again
    // from the first component, so an index past the matches wraps round.
    CMacAudioComponent(std::uint32_t index, std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer,
                       std::uint32_t flagsMask, std::uint32_t flags);

    // The arguments in the order type, subtype, manufacturer, mask, flags.
    static void FillDescription(au::AudioComponentDescription& description, std::uint32_t type, std::uint32_t subType,
                                std::uint32_t manufacturer, std::uint32_t flagsMask, std::uint32_t flags);
    static std::uint32_t Count(std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer,
                               std::uint32_t flagsMask, std::uint32_t flags);

    au::AudioComponent Get() const { return m_component; }
    au::AudioComponentDescription GetDescription() const;
    std::uint32_t GetType() const { return GetDescription().componentType; }
    std::uint32_t GetSubType() const { return GetDescription().componentSubType; }
    std::uint32_t GetManufacturer() const { return GetDescription().componentManufacturer; }
    // "Manufacturer: Name", or empty.
    std::string GetName() const;
    bool CanLoadInProcess() const;
    bool IsV3AudioUnit() const;
    bool RequiresAsyncCreation() const;

    au::AudioComponentInstance CreateInstance() const;
    // Always a unit; without an instance when the creation failed. The unit belongs to the sound devices above
    // this library, which define these two.
    std::unique_ptr<CAudioUnit> CreateUnit() const;
    // The callback is called exactly once with the new unit, possibly on another thread.
    void CreateUnitAsync(std::function<void(std::unique_ptr<CAudioUnit>)> callback) const;

private:
    au::AudioComponent m_component;
};

} // namespace nv
