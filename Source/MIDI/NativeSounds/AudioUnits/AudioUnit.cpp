/*
 * Wraps the C calls of Audio Units so that each unit owns one instance and failures come back as
 * plain results with a log entry. The component's factories put an instance into a unit, either at
 * once or through a completion callback. Most operations pass their status to Check, which turns
 * it into a bool; property reads return a byte count instead. Disposal ends the instance's life,
 * so a unit must not be operated after it.
 */
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnit.h"

#include "base/logging.h"

namespace nv {

// The component's factories of units live here, with the unit they make.
std::unique_ptr<CAudioUnit> CMacAudioComponent::CreateUnit() const {
    // The returned pointer is never null, even around a null instance, so callers have to look at
    // GetInstance() to detect a failed creation.
    return std::make_unique<CAudioUnit>(CreateInstance());
}

// Returns before the unit exists. The system may complete on a thread other than the caller's, so
// the callback must not assume the calling thread.
void CMacAudioComponent::CreateUnitAsync(std::function<void(std::unique_ptr<CAudioUnit>)> callback) const {
    // A unit that is not version 3 is loaded in process whatever CanLoadInProcess says; a version
    // 3 unit goes out of process when it can't be loaded in process.
    const bool inProcess = CanLoadInProcess() || !IsV3AudioUnit();
    au::AudioComponentInstantiate(
        m_component,
        inProcess ? au::kAudioComponentInstantiation_LoadInProcess : au::kAudioComponentInstantiation_LoadOutOfProcess,
        [callback = std::move(callback)](au::AudioComponentInstance instance, au::OSStatus status) {
            if (status != au::noErr) {
                LOG(ERROR) << "AudioComponentInstantiate() has failed. "
                           << "Error code: [" << status << "]";
                // The callback also runs on failure, with a unit that has no instance, so a
                // waiting caller always gets an answer from the completion.
                callback(std::make_unique<CAudioUnit>(nullptr));
                return;
            }
            callback(std::make_unique<CAudioUnit>(instance));
        });
}

bool CAudioUnit::Check(au::OSStatus status, const char* call) const {
    if (status == au::noErr)
        return true;
    LOG(ERROR) << call << "() has failed for " << GetComponent().GetName() << ". "
               << "Error code: [" << status << "]";
    return false;
}

void CAudioUnit::Dispose() {
    // Lets the destructor run after an explicit Dispose without disposing the instance twice.
    if (!m_instance)
        return;
    // The component is read while the instance is still valid, because the log message below needs
    // its name after the disposal.
    const CMacAudioComponent component = GetComponent();
    const au::OSStatus status = au::AudioComponentInstanceDispose(m_instance);
    if (status != au::noErr)
        LOG(ERROR) << "AudioComponentInstanceDispose() has failed for " << component.GetName() << ". "
                   << "Error code: [" << status << "]";
    // Cleared even when the disposal failed, so it is not tried again.
    m_instance = nullptr;
}

CMacAudioComponent CAudioUnit::GetComponent() const {
    return CMacAudioComponent(au::AudioComponentInstanceGetComponent(m_instance));
}

std::uint32_t CAudioUnit::_GetProperty(std::uint32_t id, void* data, std::uint32_t size, std::uint32_t scope,
                                       std::uint32_t element) const {
    // The size works both ways: it goes in as the buffer's capacity and comes back as the byte
    // count. A 4-byte value read into a 4-byte buffer returns 4. A reported size of 0 can't be
    // told from a failure.
    std::uint32_t inOut = size;
    const au::OSStatus status = au::AudioUnitGetProperty(m_instance, id, scope, element, data, &inOut);
    if (status != au::noErr) {
        LOG(ERROR) << "AudioUnitGetProperty() has failed for " << GetComponent().GetName() << " "
                   << "Error code: [" << status << "]";
        return 0;
    }
    return inOut;
}

bool CAudioUnit::_SetProperty(std::uint32_t id, const void* data, std::uint32_t size, std::uint32_t scope,
                              std::uint32_t element) const {
    return Check(au::AudioUnitSetProperty(m_instance, id, scope, element, data, size), "AudioUnitSetProperty");
}

bool CAudioUnit::Initialize() const {
    return Check(au::AudioUnitInitialize(m_instance), "AudioUnitInitialize");
}

bool CAudioUnit::Uninitialize() const {
    return Check(au::AudioUnitUninitialize(m_instance), "AudioUnitUninitialize");
}

// Start and Stop apply to output units only; another kind of unit answers with an error status,
// which gives false.
bool CAudioUnit::Start() const {
    return Check(au::AudioOutputUnitStart(m_instance), "AudioOutputUnitStart");
}

bool CAudioUnit::Stop() const {
    return Check(au::AudioOutputUnitStop(m_instance), "AudioOutputUnitStop");
}

bool CAudioUnit::Connect(const CAudioUnit& destination, std::uint32_t sourceOutput,
                         std::uint32_t destinationInput) const {
    // The connection is set on the destination, since an audio unit pulls its input from its
    // source. This instance goes into the structure as the source, and a failure is logged under
    // the destination's name.
    const au::AudioUnitConnection connection{m_instance, sourceOutput, destinationInput};
    return destination._SetProperty(au::kAudioUnitProperty_MakeConnection, &connection, sizeof connection,
                                    au::kAudioUnitScope_Input, 0);
}

bool CAudioUnit::SendMidiEvent(std::uint32_t status, std::uint32_t data1, std::uint32_t data2) const {
    // The status byte carries the channel in its low four bits: 0x92, 60, 100 is a note-on for
    // middle C on the third channel. The last argument, 0, is the sample offset, so the event
    // falls at the start of the next rendered buffer.
    return Check(au::MusicDeviceMIDIEvent(m_instance, status, data1, data2, 0), "SendMidiEvent");
}

// The callback runs on the render thread, before and after each render, so it must not block.
bool CAudioUnit::AddRenderNotify(au::AURenderCallback callback, void* refCon) const {
    return Check(au::AudioUnitAddRenderNotify(m_instance, callback, refCon), "AudioUnitAddRenderNotify");
}

// Callback and refCon must both equal those given to AddRenderNotify, as the pair identifies the
// registration.
bool CAudioUnit::RemoveRenderNotify(au::AURenderCallback callback, void* refCon) const {
    return Check(au::AudioUnitRemoveRenderNotify(m_instance, callback, refCon), "AudioUnitRemoveRenderNotify");
}

bool CAudioUnit::SetOutputVolume(float volume) const {
    return Check(
        au::AudioUnitSetParameter(m_instance, au::kHALOutputParam_Volume, au::kAudioUnitScope_Output, 0, volume, 0),
        "AudioUnitSetParameter");
}

float CAudioUnit::GetOutputVolume() const {
    const au::AudioUnitParameterInfo info = GetParameterInfo(au::kHALOutputParam_Volume);
    LOG(INFO) << "Max value " << info.maxValue;
    LOG(INFO) << "Min value " << info.minValue;
    // A failed read also gives 0, so callers can't tell it from a volume of 0.
    float value = 0;
    if (!Check(au::AudioUnitGetParameter(m_instance, au::kHALOutputParam_Volume, au::kAudioUnitScope_Output, 0, &value),
               "AudioUnitGetParameter"))
        return 0;
    return value;
}

au::AudioUnitParameterInfo CAudioUnit::GetParameterInfo(std::uint32_t parameter) const {
    au::AudioUnitParameterInfo info;
    // For this property the element argument carries the parameter's id, not a bus number.
    _GetProperty(au::kAudioUnitProperty_ParameterInfo, &info, sizeof info, au::kAudioUnitScope_Global, parameter);
    return info;
}

} // namespace nv
