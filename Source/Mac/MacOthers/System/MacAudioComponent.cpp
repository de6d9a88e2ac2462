/*
 * Looks up one platform audio component and answers questions about it through the C calls in the
 * au namespace. The constructor or a plain handle sets m_component, and the queries ask the
 * platform anew on each call instead of caching. The flag tests go through GetDescription, so a
 * failed query shows up there as cleared flags. CreateInstance is the step that turns the
 * component into something that can run.
 */
#include "Source/Mac/MacOthers/System/MacAudioComponent.h"

#include "base/logging.h"

namespace nv {

CMacAudioComponent::CMacAudioComponent(std::uint32_t index, std::uint32_t type, std::uint32_t subType,
                                       std::uint32_t manufacturer, std::uint32_t flagsMask, std::uint32_t flags)
    : m_component(nullptr) {
    // Left uninitialised on purpose of the next call, which writes all five fields before the
    // search reads them.
    au::AudioComponentDescription description;
    FillDescription(description, type, subType, manufacturer, flagsMask, flags);
    au::AudioComponent found = nullptr;
    // Each round continues from the previous result, and null means start at the beginning. With
    // two matches A and B, index 1 runs twice and ends on B; index 2 runs a third time, logs and
    // leaves null.
    for (std::uint32_t call = 0; call <= index; ++call) {
        found = au::AudioComponentFindNext(found, &description);
        if (!found)
            LOG(ERROR) << "[" << call << "]"
                       << "Audio Component was not found."
                       << "Type: " << type << ", subtype: " << subType << ", manufacturer: " << manufacturer
                       << ", flagsMask: " << flagsMask << ", flags: " << flags;
    }
    m_component = found;
}

void CMacAudioComponent::FillDescription(au::AudioComponentDescription& description, std::uint32_t type,
                                         std::uint32_t subType, std::uint32_t manufacturer, std::uint32_t flagsMask,
                                         std::uint32_t flags) {
    description.componentType = type;
    description.componentSubType = subType;
    description.componentManufacturer = manufacturer;
    description.componentFlagsMask = flagsMask;
    description.componentFlags = flags;
}

std::uint32_t CMacAudioComponent::Count(std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer,
                                        std::uint32_t flagsMask, std::uint32_t flags) {
    au::AudioComponentDescription description;
    FillDescription(description, type, subType, manufacturer, flagsMask, flags);
    return au::AudioComponentCount(&description);
}

au::AudioComponentDescription CMacAudioComponent::GetDescription() const {
    au::AudioComponentDescription description;
    // On failure a value-initialised record is returned rather than the local one, whose fields
    // may never have been written.
    if (au::AudioComponentGetDescription(m_component, &description) != au::noErr)
        return au::AudioComponentDescription();
    return description;
}

std::string CMacAudioComponent::GetName() const {
    std::string name;
    const au::OSStatus status = au::AudioComponentCopyName(m_component, &name);
    if (status == au::noErr)
        return name;
    // Only needed for the log text; if this query fails too, the message shows zeros.
    const au::AudioComponentDescription description = GetDescription();
    LOG(ERROR) << "AudioComponentCopyName() has failed for "
               << "type-" << description.componentType << ", subtype-" << description.componentSubType
               << ", manufacturer" << description.componentManufacturer << ". "
               << "Error code: [" << status << "]";
    return std::string();
}

bool CMacAudioComponent::CanLoadInProcess() const {
    return (GetDescription().componentFlags & au::kAudioComponentFlag_CanLoadInProcess) != 0;
}

bool CMacAudioComponent::IsV3AudioUnit() const {
    return (GetDescription().componentFlags & au::kAudioComponentFlag_IsV3AudioUnit) != 0;
}

bool CMacAudioComponent::RequiresAsyncCreation() const {
    return (GetDescription().componentFlags & au::kAudioComponentFlag_RequiresAsyncInstantiation) != 0;
}

// The new instance is handed to the caller and no copy is kept here, so releasing it is the
// caller's task.
au::AudioComponentInstance CMacAudioComponent::CreateInstance() const {
    au::AudioComponentInstance instance = nullptr;
    const au::OSStatus status = au::AudioComponentInstanceNew(m_component, &instance);
    if (status != au::noErr) {
        LOG(ERROR) << "AudioComponentInstanceNew() has failed for " << GetName() << ". "
                   << "Error code: [" << status << "]";
        return nullptr;
    }
    return instance;
}

} // namespace nv
