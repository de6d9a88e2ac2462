// Our stand-in for the platform's audio components: a registry of components (a description, flags and a name)
// whose instances take properties, parameters, connections, MIDI events and render notifications, plus the audio
// file and converter calls the real-time AIFF writer uses. The calls keep the platform's names and result codes so
// that the wrappers above read as they would over the platform.
//
// The program registers no component: on this system there are no Audio Unit plug-ins, so nothing is found and the
// Audio Units device does not open. Tests register doubles (an instrument, the default output, failing ones).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace nv::au {

using OSStatus = std::int32_t;
constexpr OSStatus noErr = 0;
constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
constexpr OSStatus kAudioUnitErr_CannotDoInCurrentContext = -10863;
constexpr OSStatus kAudioUnitErr_FailedInitialization = -10875;
constexpr OSStatus kAudioComponentErr_InstanceInvalidated = -66749;
constexpr OSStatus kAudio_ParamError = -50;
constexpr OSStatus kAudioFileUnspecifiedError = 0x7768743F; // 'wht?'

// Four characters packed big-endian.
constexpr std::uint32_t FourCC(const char (&code)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

struct AudioComponentDescription {
    std::uint32_t componentType = 0;
    std::uint32_t componentSubType = 0;
    std::uint32_t componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;
};

// Component flags.
constexpr std::uint32_t kAudioComponentFlag_IsV3AudioUnit = 4;
constexpr std::uint32_t kAudioComponentFlag_RequiresAsyncInstantiation = 8;
constexpr std::uint32_t kAudioComponentFlag_CanLoadInProcess = 16;
// Instantiation options.
constexpr std::uint32_t kAudioComponentInstantiation_LoadOutOfProcess = 1;
constexpr std::uint32_t kAudioComponentInstantiation_LoadInProcess = 2;

// Properties, scopes and parameters the program uses.
constexpr std::uint32_t kAudioUnitProperty_MakeConnection = 1;
constexpr std::uint32_t kAudioUnitProperty_ParameterInfo = 4;
constexpr std::uint32_t kAudioUnitProperty_CocoaUI = 31;
constexpr std::uint32_t kAudioUnitProperty_RequestViewController = 56;
constexpr std::uint32_t kAudioUnitScope_Global = 0;
constexpr std::uint32_t kAudioUnitScope_Input = 1;
constexpr std::uint32_t kAudioUnitScope_Output = 2;
constexpr std::uint32_t kHALOutputParam_Volume = 14;

// Render action flags.
using AudioUnitRenderActionFlags = std::uint32_t;
constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_PreRender = 0x4;
constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_PostRender = 0x8;
constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_OutputIsSilence = 0x10;

struct AudioTimeStamp {
    double mSampleTime = 0;
};

struct AudioBuffer {
    std::uint32_t mNumberChannels = 0;
    std::uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

// One buffer is all the program's renderers use; the count says how many the list holds.
struct AudioBufferList {
    std::uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[1];
};

using AURenderCallback = OSStatus (*)(void* refCon, AudioUnitRenderActionFlags* actionFlags,
                                      const AudioTimeStamp* timeStamp, std::uint32_t bus, std::uint32_t frames,
                                      AudioBufferList* data);

class CComponentInstance;
class CComponent;
using AudioComponent = CComponent*;
using AudioComponentInstance = CComponentInstance*;
using AudioUnit = CComponentInstance*;

// The 16-byte connection record of the make-connection property.
struct AudioUnitConnection {
    AudioUnit sourceAudioUnit = nullptr;
    std::uint32_t sourceOutputNumber = 0;
    std::uint32_t destInputNumber = 0;
};
static_assert(sizeof(AudioUnitConnection) == 16, "the connection record is 16 bytes");

// The 104-byte parameter information record.
struct AudioUnitParameterInfo {
    char name[52] = {};
    void* unitName = nullptr;
    std::uint32_t clumpID = 0;
    void* cfNameString = nullptr;
    std::uint32_t unit = 0;
    float minValue = 0;
    float maxValue = 0;
    float defaultValue = 0;
    std::uint32_t flags = 0;
};
static_assert(sizeof(AudioUnitParameterInfo) == 104, "the parameter information record is 104 bytes");

// The editors of units. A unit of the older kind names a view factory through its Cocoa user-interface property
// (a record of the factory and its class name); a version 3 unit hands a view controller to a request. Either
// gives a widget showing the unit's own controls.
class CViewFactory {
public:
    virtual ~CViewFactory() = default;
    // Whether the class is a Cocoa user-interface factory: it answers its interface version and makes views.
    virtual bool IsCocoaViewFactory() const = 0;
    // A new view of the unit, wanted at about the size; none when the factory makes none. The caller owns it.
    virtual QWidget* ViewForAudioUnit(CComponentInstance* unit, int width, int height) = 0;
};

struct AudioUnitCocoaViewInfo {
    CViewFactory* mCocoaAUViewBundleLocation = nullptr;
    const char* mCocoaAUViewClass[1] = {nullptr};
};
static_assert(sizeof(AudioUnitCocoaViewInfo) == 16, "one bundle and one class name");

class CViewController {
public:
    virtual ~CViewController() = default;
    virtual QWidget* View() = 0;
    virtual bool IsViewLoaded() const = 0;
    virtual void LoadView() = 0;
    virtual void UpdateViewConstraints() = 0;
};
// What the request-view-controller property is set to: called once with the controller (shared, so that the
// requester keeps a strong reference), possibly on another thread.
using ViewControllerBlock = std::function<void(std::shared_ptr<CViewController>)>;

// One running instance. The base refuses everything a unit does not do, keeps its render notifications, and
// renders silence; an implementation overrides what its kind of unit does.
class CComponentInstance {
public:
    explicit CComponentInstance(CComponent* component) : m_component(component) {}
    virtual ~CComponentInstance();
    CComponentInstance(const CComponentInstance&) = delete;
    CComponentInstance& operator=(const CComponentInstance&) = delete;

    CComponent* Component() const { return m_component; }

    virtual OSStatus GetProperty(std::uint32_t id, std::uint32_t scope, std::uint32_t element, void* data,
                                 std::uint32_t* size);
    // The make-connection property is taken here: the source becomes this unit's input.
    virtual OSStatus SetProperty(std::uint32_t id, std::uint32_t scope, std::uint32_t element, const void* data,
                                 std::uint32_t size);
    virtual OSStatus Initialize();
    virtual OSStatus Uninitialize();
    virtual OSStatus Start();
    virtual OSStatus Stop();
    virtual OSStatus MidiEvent(std::uint32_t status, std::uint32_t data1, std::uint32_t data2, std::uint32_t offset);
    virtual OSStatus SetParameter(std::uint32_t id, std::uint32_t scope, std::uint32_t element, float value);
    virtual OSStatus GetParameter(std::uint32_t id, std::uint32_t scope, std::uint32_t element, float* value);
    // Fills the buffers with frames of sound (silence here; the flags may be marked silent).
    virtual OSStatus Render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp, std::uint32_t frames,
                            AudioBufferList* data);

    OSStatus AddRenderNotify(AURenderCallback callback, void* refCon);
    OSStatus RemoveRenderNotify(AURenderCallback callback, void* refCon);
    // Renders with the notifications around it, as a unit does when it is pulled.
    OSStatus RenderWithNotifications(AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                                     std::uint32_t frames, AudioBufferList* data);

    bool IsInitialized() const { return m_initialized; }
    AudioUnit Input() const { return m_input; }

protected:
    CComponent* m_component;
    bool m_initialized = false;
    AudioUnit m_input = nullptr;

private:
    struct Notify {
        AURenderCallback callback;
        void* refCon;
    };
    std::vector<Notify> m_notifies;
};

// One registered component.
class CComponent {
public:
    CComponent(AudioComponentDescription description, std::string name)
        : m_description(description), m_name(std::move(name)) {}
    virtual ~CComponent() = default;
    CComponent(const CComponent&) = delete;
    CComponent& operator=(const CComponent&) = delete;

    const AudioComponentDescription& Description() const { return m_description; }
    // False when the name cannot be had.
    virtual bool Name(std::string* name) const;
    // A new instance, or none when the component cannot be instantiated.
    virtual std::unique_ptr<CComponentInstance> Instantiate() = 0;
    // Whether an asynchronous instantiation ever completes (a component that hangs says no).
    virtual bool CompletesInstantiation() const { return true; }
    // Told the options of each asynchronous instantiation (in or out of the process).
    virtual void Instantiating(std::uint32_t options) { (void)options; }

protected:
    AudioComponentDescription m_description;
    std::string m_name;
};

// The registry. Registration order is the platform's component order.
void RegisterComponent(std::shared_ptr<CComponent> component);
void UnregisterComponent(const CComponent* component);
void ClearComponents();
// Waits until every asynchronous instantiation started so far has completed.
void WaitForInstantiations();

AudioComponent AudioComponentFindNext(AudioComponent after, const AudioComponentDescription* description);
std::uint32_t AudioComponentCount(const AudioComponentDescription* description);
OSStatus AudioComponentGetDescription(AudioComponent component, AudioComponentDescription* description);
OSStatus AudioComponentCopyName(AudioComponent component, std::string* name);
OSStatus AudioComponentInstanceNew(AudioComponent component, AudioComponentInstance* instance);
// Completes on a thread of its own: with the instance and noErr, or with none and an error.
void AudioComponentInstantiate(AudioComponent component, std::uint32_t options,
                               std::function<void(AudioComponentInstance, OSStatus)> completion);
OSStatus AudioComponentInstanceDispose(AudioComponentInstance instance);
AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance instance);
OSStatus AudioUnitGetProperty(AudioUnit unit, std::uint32_t id, std::uint32_t scope, std::uint32_t element, void* data,
                              std::uint32_t* size);
OSStatus AudioUnitSetProperty(AudioUnit unit, std::uint32_t id, std::uint32_t scope, std::uint32_t element,
                              const void* data, std::uint32_t size);
OSStatus AudioUnitInitialize(AudioUnit unit);
OSStatus AudioUnitUninitialize(AudioUnit unit);
OSStatus AudioOutputUnitStart(AudioUnit unit);
OSStatus AudioOutputUnitStop(AudioUnit unit);
OSStatus MusicDeviceMIDIEvent(AudioUnit unit, std::uint32_t status, std::uint32_t data1, std::uint32_t data2,
                              std::uint32_t offset);
OSStatus AudioUnitAddRenderNotify(AudioUnit unit, AURenderCallback callback, void* refCon);
OSStatus AudioUnitRemoveRenderNotify(AudioUnit unit, AURenderCallback callback, void* refCon);
OSStatus AudioUnitSetParameter(AudioUnit unit, std::uint32_t id, std::uint32_t scope, std::uint32_t element,
                               float value, std::uint32_t offset);
OSStatus AudioUnitGetParameter(AudioUnit unit, std::uint32_t id, std::uint32_t scope, std::uint32_t element,
                               float* value);

// Linear PCM stream formats.
struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    std::uint32_t mFormatID = 0;
    std::uint32_t mFormatFlags = 0;
    std::uint32_t mBytesPerPacket = 0;
    std::uint32_t mFramesPerPacket = 0;
    std::uint32_t mBytesPerFrame = 0;
    std::uint32_t mChannelsPerFrame = 0;
    std::uint32_t mBitsPerChannel = 0;
};
constexpr std::uint32_t kAudioFormatLinearPCM = FourCC("lpcm");
constexpr std::uint32_t kAudioFormatFlagIsFloat = 0x1;
constexpr std::uint32_t kAudioFormatFlagIsBigEndian = 0x2;
constexpr std::uint32_t kAudioFormatFlagIsSignedInteger = 0x4;
constexpr std::uint32_t kAudioFormatFlagIsPacked = 0x8;
constexpr std::uint32_t kAudioFileAIFFType = FourCC("AIFF");

// Float to 16-bit integer conversion between two interleaved linear PCM formats of the same rate and channels.
class CAudioConverterImpl;
using AudioConverterRef = CAudioConverterImpl*;
OSStatus AudioConverterNew(const AudioStreamBasicDescription* from, const AudioStreamBasicDescription* to,
                           AudioConverterRef* converter);
OSStatus AudioConverterDispose(AudioConverterRef converter);
OSStatus AudioConverterGetProperty(AudioConverterRef converter, std::uint32_t id, std::uint32_t* size, void* data);
OSStatus AudioConverterConvertBuffer(AudioConverterRef converter, std::uint32_t inSize, const void* in,
                                     std::uint32_t* outSize, void* out);

// An AIFF file written from a queue by a thread of its own, so that the render thread only copies its frames.
class CExtAudioFileImpl;
using ExtAudioFileRef = CExtAudioFileImpl*;
// folder and name: the file's place; only the AIFF type of 16-bit big-endian samples is written.
OSStatus ExtAudioFileCreateNew(const std::string& folder, const std::string& name, std::uint32_t fileType,
                               const AudioStreamBasicDescription* format, const void* channelLayout,
                               std::uint32_t flags, ExtAudioFileRef* file);
// frames of the list's one buffer; with 0 frames and no list it only prepares the writer thread.
OSStatus ExtAudioFileWriteAsync(ExtAudioFileRef file, std::uint32_t frames, const AudioBufferList* data);
// Writes what is queued, completes the header and closes the file.
OSStatus ExtAudioFileDispose(ExtAudioFileRef file);
// Frames queued but not yet written, and buffers that did not fit the queue.
std::uint64_t ExtAudioFileQueuedFrames(ExtAudioFileRef file);
std::uint64_t ExtAudioFileDroppedBuffers(ExtAudioFileRef file);

} // namespace nv::au
