/*
 * Sets up audio components that tests can drive without real plug-ins. The constructor's bit mask
 * picks which are registered, and each pairs a description with a callable that builds an instance
 * on demand. The output pulls sound: its thread asks for a buffer, and Render passes the request
 * to the connected input, where the instrument mixes whatever notes its MIDI events have left
 * sounding. Instances report back through shared state captured by the callables (event log,
 * buffer count, volume), so an instance that outlives the registering object still writes to live
 * memory.
 */
#include "tests/support/AudioComponentDoubles.h"

#include <QLabel>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>

namespace nvtest {

using namespace nv::au;

namespace {

// The instrument's pitch and the output's pacing both rest on this rate, so a change here moves
// them together.
constexpr double kRate = 44100;
constexpr std::uint32_t kFrames = 512;

// The instrument's editor: a plain widget naming its unit.
class CEditorFactory : public CViewFactory {
public:
    bool IsCocoaViewFactory() const override { return true; }
    QWidget* ViewForAudioUnit(CComponentInstance*, int, int) override { return new QLabel("Synth controls"); }
};

// One factory serves the whole process. GetProperty hands out its address, which therefore stays
// valid after the instance that gave it is gone.
CEditorFactory& EditorFactory() {
    static CEditorFactory factory;
    return factory;
}

// A version 3 unit's controller: its view is made on the main thread when it loads.
class CEditorController : public CViewController {
public:
    QWidget* View() override { return m_view; }
    bool IsViewLoaded() const override { return m_view != nullptr; }
    // The label is made here and not in a constructor because the controller itself is created on
    // a worker thread, where Qt allows no widgets. Until this runs, View returns null and
    // IsViewLoaded is false.
    void LoadView() override { m_view = new QLabel("Remote controls"); }
    void UpdateViewConstraints() override {}

private:
    QWidget* m_view = nullptr;
};

class CInstrumentInstance : public CComponentInstance {
public:
    CInstrumentInstance(CComponent* component, std::shared_ptr<InstrumentLog> log, bool refuseUninitialize)
        : CComponentInstance(component), m_log(std::move(log)), m_refuseUninitialize(refuseUninitialize) {}
    // Answers the usual two-step query: a call with null data only learns the size, and a second
    // call with a large enough buffer gets the struct. Any other property, scope or element goes
    // to the base class.
    OSStatus GetProperty(std::uint32_t id, std::uint32_t scope, std::uint32_t element, void* data,
                         std::uint32_t* size) override {
        if (id != kAudioUnitProperty_CocoaUI || scope != kAudioUnitScope_Global || element != 0 || !size)
            return CComponentInstance::GetProperty(id, scope, element, data, size);
        if (data && *size >= sizeof(AudioUnitCocoaViewInfo)) {
            AudioUnitCocoaViewInfo info;
            info.mCocoaAUViewBundleLocation = &EditorFactory();
            info.mCocoaAUViewClass[0] = "SynthEditorFactory";
            std::memcpy(data, &info, sizeof info);
        }
        *size = sizeof(AudioUnitCocoaViewInfo);
        return noErr;
    }
    // A version 3 unit delivers its controller from another thread.
    OSStatus SetProperty(std::uint32_t id, std::uint32_t scope, std::uint32_t element, const void* data,
                         std::uint32_t size) override {
        if (id != kAudioUnitProperty_RequestViewController)
            return CComponentInstance::SetProperty(id, scope, element, data, size);
        // The size must match exactly, since the bytes are read as a ViewControllerBlock on the
        // next step.
        if (!data || size != sizeof(ViewControllerBlock))
            return kAudio_ParamError;
        ViewControllerBlock block = *static_cast<const ViewControllerBlock*>(data);
        // The join means the block has finished before SetProperty returns. The calling thread is
        // blocked meanwhile, so a block that waits for that thread would deadlock.
        std::thread([block] { block(std::make_shared<CEditorController>()); }).join();
        return noErr;
    }
    OSStatus Uninitialize() override {
        // The refusal returns before the base class is reached, so no base teardown takes place.
        if (m_refuseUninitialize)
            return kAudioUnitErr_CannotDoInCurrentContext;
        return CComponentInstance::Uninitialize();
    }
    OSStatus MidiEvent(std::uint32_t status, std::uint32_t data1, std::uint32_t data2, std::uint32_t) override {
        // Taken before the log's lock and held throughout, so one instrument's events enter the
        // log in the order they change its notes. The log needs its own lock because several
        // instruments may share it and the test reads it.
        std::lock_guard<std::mutex> guard(m_lock);
        {
            std::lock_guard<std::mutex> logGuard(m_log->lock);
            // Note-on 0x90, key 60 (0x3C), velocity 100 (0x64) is stored as 0x643C90.
            m_log->events.push_back(status | (data1 << 8) | (data2 << 16));
        }
        // The mask drops the channel, and notes are kept by key alone, so an end on one channel
        // also silences that key struck on another. A note-on with velocity 0 counts as an end, as
        // MIDI has it. Velocity 100 gives a level of about 0.79.
        if ((status & 0xF0) == 0x90 && data2 > 0)
            m_sounding[data1] = data2 / 127.0;
        else if ((status & 0xF0) == 0x80 || (status & 0xF0) == 0x90)
            m_sounding.erase(data1);
        return noErr;
    }
    OSStatus Render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, std::uint32_t frames,
                    AudioBufferList* data) override {
        if (!data || data->mNumberBuffers != 1)
            return kAudio_ParamError;
        auto* samples = static_cast<float*>(data->mBuffers[0].mData);
        // Eight bytes are one stereo frame of two floats, so a 4096-byte buffer takes 512 frames.
        // The smaller count keeps the writes inside the caller's buffer.
        const std::uint32_t count = std::min<std::uint32_t>(frames, data->mBuffers[0].mDataByteSize / 8);
        std::lock_guard<std::mutex> guard(m_lock);
        for (std::uint32_t i = 0; i < count; ++i) {
            double value = 0;
            // Equal temperament around key 69 at 440 Hz: key 81 gives 880 Hz, key 60 about 261.6
            // Hz. The key is cast to int because subtracting 69 from a smaller unsigned key would
            // wrap. The factor 0.2 lets five notes at full level sum to no more than 1.
            for (const auto& [key, level] : m_sounding)
                value +=
                    0.2 * level *
                    std::sin(2 * M_PI * 440.0 * std::pow(2.0, (static_cast<int>(key) - 69) / 12.0) * m_time / kRate);
            samples[2 * i] = samples[2 * i + 1] = static_cast<float>(value);
            ++m_time;
        }
        // Or-ed in, so flags the caller has already set survive. The samples have been written as
        // zeros all the same.
        if (flags && m_sounding.empty())
            *flags |= kAudioUnitRenderAction_OutputIsSilence;
        return noErr;
    }

private:
    std::shared_ptr<InstrumentLog> m_log;
    bool m_refuseUninitialize;
    std::mutex m_lock;
    // Level from 0 to 1 for each sounding key, guarded by m_lock because MIDI and rendering may
    // come from different threads.
    std::map<std::uint32_t, double> m_sounding;
    // Frames rendered so far. It is not reset between buffers, so each sine carries on in phase
    // across their edges.
    std::uint64_t m_time = 0;
};

class COutputInstance : public CComponentInstance {
public:
    COutputInstance(CComponent* component, std::shared_ptr<std::atomic<std::uint64_t>> rendered,
                    std::shared_ptr<std::atomic<float>> volume)
        : CComponentInstance(component), m_rendered(std::move(rendered)), m_volume(std::move(volume)),
          m_samples(2 * kFrames) {}
    // Ends the thread while the members Loop uses still exist; destroying a joinable std::thread
    // would terminate the program.
    ~COutputInstance() override { Stop(); }
    OSStatus Start() override {
        if (!IsInitialized())
            return kAudioUnitErr_Uninitialized;
        // A second Start while the thread exists changes nothing.
        if (m_thread.joinable())
            return noErr;
        // Set before the thread is created, or Loop could read false and leave at once.
        m_running = true;
        m_thread = std::thread([this] { Loop(); });
        return noErr;
    }
    // Waits for the buffer in progress and the sleep after it, usually up to about 12 ms. It must
    // not be called from the render thread, which would then be joining itself. Calling it when
    // already stopped is harmless.
    OSStatus Stop() override {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        return noErr;
    }
    OSStatus SetParameter(std::uint32_t id, std::uint32_t scope, std::uint32_t, float value) override {
        if (id != kHALOutputParam_Volume || scope != kAudioUnitScope_Output)
            return kAudioUnitErr_InvalidParameter;
        // The value is kept for reading back; the rendering in this class does not scale samples
        // by it.
        m_volume->store(value);
        return noErr;
    }
    OSStatus GetParameter(std::uint32_t id, std::uint32_t scope, std::uint32_t, float* value) override {
        if (id != kHALOutputParam_Volume || scope != kAudioUnitScope_Output || !value)
            return kAudioUnitErr_InvalidParameter;
        *value = m_volume->load();
        return noErr;
    }
    OSStatus GetProperty(std::uint32_t id, std::uint32_t, std::uint32_t element, void* data,
                         std::uint32_t* size) override {
        // For this property the element carries the parameter's id, not a bus number.
        if (id != kAudioUnitProperty_ParameterInfo || element != kHALOutputParam_Volume || !size)
            return kAudioUnitErr_InvalidProperty;
        if (data && *size >= sizeof(AudioUnitParameterInfo)) {
            AudioUnitParameterInfo info;
            info.minValue = 0;
            info.maxValue = 2;
            std::memcpy(data, &info, sizeof info);
        }
        *size = sizeof(AudioUnitParameterInfo);
        return noErr;
    }
    OSStatus Render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp, std::uint32_t frames,
                    AudioBufferList* data) override {
        // A connected input fills the caller's buffer directly, with the same flags and time
        // stamp.
        if (Input())
            return Input()->Render(flags, timeStamp, frames, data);
        return CComponentInstance::Render(flags, timeStamp, frames, data);
    }

private:
    // Renders in real time, one 512-frame buffer every 512 frames' worth of time.
    void Loop() {
        using Clock = std::chrono::steady_clock;
        // 512 / 44100 s is about 11.6 ms a buffer.
        const auto period = std::chrono::duration<double>(kFrames / kRate);
        auto next = Clock::now();
        AudioTimeStamp stamp;
        while (m_running) {
            // Built afresh on each pass, so a renderer that changes the size or data pointer does
            // not affect the next buffer. The byte size is 1024 floats * 4 = 4096.
            AudioBufferList list;
            list.mNumberBuffers = 1;
            list.mBuffers[0].mNumberChannels = 2;
            list.mBuffers[0].mDataByteSize = static_cast<std::uint32_t>(m_samples.size() * sizeof(float));
            list.mBuffers[0].mData = m_samples.data();
            AudioUnitRenderActionFlags flags = 0;
            RenderWithNotifications(&flags, &stamp, kFrames, &list);
            stamp.mSampleTime += kFrames;
            // Counted after the render call returns, so a test that sees the count rise knows that
            // buffer is done.
            m_rendered->fetch_add(1);
            // Advances from the planned time and not from now, so late wake-ups do not add up.
            // After a slow render the sleep returns at once until the loop has caught up.
            next += std::chrono::duration_cast<Clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    }

    std::shared_ptr<std::atomic<std::uint64_t>> m_rendered;
    std::shared_ptr<std::atomic<float>> m_volume;
    std::vector<float> m_samples;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

// Make is the callable's own type, stored by value, and it receives this component for each new
// instance.
template <class Make> class CDoubleComponent : public CComponent {
public:
    CDoubleComponent(AudioComponentDescription description, std::string name, Make make, bool completes = true,
                     std::shared_ptr<std::atomic<std::uint32_t>> options = nullptr)
        : CComponent(description, std::move(name)), m_make(std::move(make)), m_completes(completes),
          m_options(std::move(options)) {}
    std::unique_ptr<CComponentInstance> Instantiate() override { return m_make(this); }
    bool CompletesInstantiation() const override { return m_completes; }
    void Instantiating(std::uint32_t options) override {
        // Null for components whose options no test asks about.
        if (m_options)
            m_options->store(options);
    }

private:
    Make m_make;
    bool m_completes;
    std::shared_ptr<std::atomic<std::uint32_t>> m_options;
};

// Lets the compiler deduce Make, since a lambda's type cannot be written out.
template <class Make>
std::shared_ptr<CComponent> Component(std::uint32_t type, std::uint32_t subType, std::uint32_t maker,
                                      std::uint32_t flags, const char* name, Make make, bool completes = true,
                                      std::shared_ptr<std::atomic<std::uint32_t>> options = nullptr) {
    AudioComponentDescription description;
    description.componentType = type;
    description.componentSubType = subType;
    description.componentManufacturer = maker;
    description.componentFlags = flags;
    return std::make_shared<CDoubleComponent<Make>>(description, name, std::move(make), completes, std::move(options));
}

} // namespace

CAudioComponentDoubles::CAudioComponentDoubles(unsigned which) {
    const std::uint32_t aumu = FourCC("aumu");
    const std::uint32_t test = FourCC("Test");
    // Applies to every component built with the instrument callable below, not just the first; on
    // its own the bit registers nothing.
    const bool refuse = (which & kRefusesUninitialize) != 0;
    // A local copy, because a lambda naming the member would capture this instead of sharing
    // ownership of the log.
    auto log = m_instrumentLog;
    const auto instrument = [log, refuse](CComponent* c) {
        return std::make_unique<CInstrumentInstance>(c, log, refuse);
    };
    if (which & kInstrument)
        RegisterComponent(Component(aumu, FourCC("dls "), FourCC("appl"), kAudioComponentFlag_CanLoadInProcess,
                                    "Apple: DLSMusicDevice", instrument));
    if (which & kSecondInstrument)
        RegisterComponent(Component(aumu, FourCC("Tst2"), test, 0, "Test: Second Synth", instrument));
    if (which & kEffect)
        RegisterComponent(Component(FourCC("aufx"), FourCC("dely"), test, 0, "Test: Delay",
                                    [](CComponent* c) { return std::make_unique<CComponentInstance>(c); }));
    // The callable returns a null instance, which is how the failure is expressed.
    if (which & kFailing)
        RegisterComponent(Component(aumu, FourCC("Brkn"), test, 0, "Test: Broken",
                                    [](CComponent*) { return std::unique_ptr<CComponentInstance>(); }));
    // The instrument callable is a working one; only the false for completes sets this component
    // apart.
    if (which & kHanging)
        RegisterComponent(Component(aumu, FourCC("Slow"), test, 0, "Test: Slow", instrument, false));
    if (which & kV3OutOfProcess)
        RegisterComponent(Component(aumu, FourCC("Rmte"), test, kAudioComponentFlag_IsV3AudioUnit, "Test: Remote",
                                    instrument, true, m_remoteOptions));
    if (which & kOutput) {
        auto rendered = m_rendered;
        auto volume = m_volume;
        RegisterComponent(Component(
            FourCC("auou"), FourCC("def "), FourCC("appl"), kAudioComponentFlag_CanLoadInProcess,
            "Apple: DefaultOutputUnit",
            [rendered, volume](CComponent* c) { return std::make_unique<COutputInstance>(c, rendered, volume); }));
    }
}

CAudioComponentDoubles::~CAudioComponentDoubles() {
    ClearComponents();
}

} // namespace nvtest
