// One running instance of an audio component, owned: the operations the Audio Units host and the editor windows
// need of it (properties, initialisation, output start and stop, connections, MIDI events, render notifications,
// the output volume). A unit without an instance stands for a creation that failed; every operation on it is
// refused and logged. Failures are logged with the call, the component's name and the status; nothing throws.
#pragma once

#include "Source/Mac/MacOthers/System/AudioComponentLayer.h"
#include "Source/Mac/MacOthers/System/MacAudioComponent.h"

#include <cstdint>
#include <memory>

namespace nv {

class CAudioUnitView;

class CAudioUnit {
public:
    explicit CAudioUnit(au::AudioComponentInstance instance) : m_instance(instance) {}
    ~CAudioUnit() { Dispose(); }
    CAudioUnit(const CAudioUnit&) = delete;
    CAudioUnit& operator=(const CAudioUnit&) = delete;

    void Dispose();
    au::AudioComponentInstance GetInstance() const { return m_instance; }
    CMacAudioComponent GetComponent() const;

    // The byte count the unit reports, 0 on failure; with no buffer and size 0, the property's size.
    std::uint32_t _GetProperty(std::uint32_t id, void* data, std::uint32_t size, std::uint32_t scope,
                               std::uint32_t element) const;
    bool _SetProperty(std::uint32_t id, const void* data, std::uint32_t size, std::uint32_t scope,
                      std::uint32_t element) const;
    bool Initialize() const;
    bool Uninitialize() const;
    bool Start() const;
    bool Stop() const;
    // This unit's output feeds the destination's input.
    bool Connect(const CAudioUnit& destination, std::uint32_t sourceOutput, std::uint32_t destinationInput) const;
    bool SendMidiEvent(std::uint32_t status, std::uint32_t data1, std::uint32_t data2) const;
    bool AddRenderNotify(au::AURenderCallback callback, void* refCon) const;
    bool RemoveRenderNotify(au::AURenderCallback callback, void* refCon) const;
    bool SetOutputVolume(float volume) const;
    // Logs the volume's range, then answers its value; 0 when it cannot be read.
    float GetOutputVolume() const;
    au::AudioUnitParameterInfo GetParameterInfo(std::uint32_t parameter) const;
    // No generic editor is offered.
    std::unique_ptr<CAudioUnitView> GetGenericView() const;
    // The unit's own editor view, not yet created; none when the unit has no editor.
    std::unique_ptr<CAudioUnitView> CreateCustomView() const;

private:
    bool Check(au::OSStatus status, const char* call) const;

    au::AudioComponentInstance m_instance;
};

} // namespace nv
