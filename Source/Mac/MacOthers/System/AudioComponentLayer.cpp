/*
 * Implements in portable C++ the parts of the Audio Unit, audio converter and extended audio file
 * interfaces that the reader calls. Components live in one process-wide registry under a mutex;
 * callers find one there, make an instance of it and drive that through free functions that check
 * the handle and forward to the instance's methods. The converter turns float samples into 16-bit
 * integers. The file writer takes such samples into a ring buffer, a thread of its own moves them
 * to disk, and closing fills in the AIFF header. Handles are plain pointers, so whoever receives
 * an instance, converter or file must dispose of it.
 */
#include "Source/Mac/MacOthers/System/AudioComponentLayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace nv::au {

namespace {

// The lock guards both lists. The registry shares ownership of its components, while the handles
// it gives out are bare pointers. A thread still joinable when this object is destroyed would end
// the process through std::terminate, so WaitForInstantiations has to run before exit.
struct Registry {
    std::mutex lock;
    std::vector<std::shared_ptr<CComponent>> components;
    std::vector<std::thread> instantiations;
};

// A function-local static is built on first use, so components can be registered from other static
// initialisers whatever their order.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// A wanted type, subtype or manufacturer of 0 accepts any value. Of the flags only the bits in the
// wanted mask are compared: with mask 4 and wanted flags 4, a component with flags 5 matches and
// one with flags 1 does not; mask 0 accepts all flags.
bool Matches(const AudioComponentDescription& component, const AudioComponentDescription& wanted) {
    const auto field = [](std::uint32_t have, std::uint32_t want) { return want == 0 || have == want; };
    return field(component.componentType, wanted.componentType) &&
           field(component.componentSubType, wanted.componentSubType) &&
           field(component.componentManufacturer, wanted.componentManufacturer) &&
           (component.componentFlags & wanted.componentFlagsMask) ==
               (wanted.componentFlags & wanted.componentFlagsMask);
}

} // namespace

CComponentInstance::~CComponentInstance() = default;

OSStatus CComponentInstance::GetProperty(std::uint32_t, std::uint32_t, std::uint32_t, void*, std::uint32_t*) {
    return kAudioUnitErr_InvalidProperty;
}

// The one property accepted is a connection to input element 0, and its data must be exactly one
// AudioUnitConnection. The source unit is only remembered in m_input; Render in this class does
// not pull from it.
OSStatus CComponentInstance::SetProperty(std::uint32_t id, std::uint32_t scope, std::uint32_t element, const void* data,
                                         std::uint32_t size) {
    if (id != kAudioUnitProperty_MakeConnection || scope != kAudioUnitScope_Input || element != 0)
        return kAudioUnitErr_InvalidProperty;
    if (!data || size != sizeof(AudioUnitConnection))
        return kAudio_ParamError;
    m_input = static_cast<const AudioUnitConnection*>(data)->sourceAudioUnit;
    return noErr;
}

OSStatus CComponentInstance::Initialize() {
    m_initialized = true;
    return noErr;
}

OSStatus CComponentInstance::Uninitialize() {
    m_initialized = false;
    return noErr;
}

OSStatus CComponentInstance::Start() {
    return kAudioUnitErr_CannotDoInCurrentContext;
}

OSStatus CComponentInstance::Stop() {
    return kAudioUnitErr_CannotDoInCurrentContext;
}

OSStatus CComponentInstance::MidiEvent(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    return kAudioUnitErr_CannotDoInCurrentContext;
}

OSStatus CComponentInstance::SetParameter(std::uint32_t, std::uint32_t, std::uint32_t, float) {
    return kAudioUnitErr_InvalidParameter;
}

OSStatus CComponentInstance::GetParameter(std::uint32_t, std::uint32_t, std::uint32_t, float*) {
    return kAudioUnitErr_InvalidParameter;
}

// Produces silence. The first buffer alone is cleared, over the mDataByteSize bytes the caller has
// set, so mData must point to at least that much memory. All-zero bytes are also 0.0 as floats.
// The silence bit is added to the caller's flags, which keeps their other bits and lets the
// post-render callbacks see it.
OSStatus CComponentInstance::Render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, std::uint32_t,
                                    AudioBufferList* data) {
    if (data)
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(data->mNumberBuffers, 1); ++i)
            std::memset(data->mBuffers[i].mData, 0, data->mBuffers[i].mDataByteSize);
    if (flags)
        *flags |= kAudioUnitRenderAction_OutputIsSilence;
    return noErr;
}

// Callbacks run in the order they were added. The same pair added twice is kept twice and called
// twice per render.
OSStatus CComponentInstance::AddRenderNotify(AURenderCallback callback, void* refCon) {
    if (!callback)
        return kAudio_ParamError;
    m_notifies.push_back({callback, refCon});
    return noErr;
}

// Callback and refCon must both match, since one function may serve several contexts. One call
// removes one entry, the earliest, so a pair added twice needs two removals.
OSStatus CComponentInstance::RemoveRenderNotify(AURenderCallback callback, void* refCon) {
    const auto found = std::find_if(m_notifies.begin(), m_notifies.end(), [&](const Notify& notify) {
        return notify.callback == callback && notify.refCon == refCon;
    });
    if (found == m_notifies.end())
        return kAudio_ParamError;
    m_notifies.erase(found);
    return noErr;
}

// Wraps Render in the registered callbacks, before and after, on bus 0. The callbacks are also
// told after a failed Render, and its status is what comes back. The list must stay unchanged
// while the loops run, because adding or removing an entry can invalidate their iterators.
OSStatus CComponentInstance::RenderWithNotifications(AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                                                     std::uint32_t frames, AudioBufferList* data) {
    for (const Notify& notify : m_notifies) {
        // Each callback gets a fresh flag word, so what it writes there reaches neither Render nor
        // the next callback.
        AudioUnitRenderActionFlags before = kAudioUnitRenderAction_PreRender;
        notify.callback(notify.refCon, &before, timeStamp, 0, frames, data);
    }
    const OSStatus status = Render(flags, timeStamp, frames, data);
    for (const Notify& notify : m_notifies) {
        // The flags Render left behind are merged in, so a callback can tell a silent buffer from
        // one with sound.
        AudioUnitRenderActionFlags after = kAudioUnitRenderAction_PostRender | (flags ? *flags : 0);
        notify.callback(notify.refCon, &after, timeStamp, 0, frames, data);
    }
    return status;
}

// Succeeds even without an output string, which lets a caller ask whether there is a name without
// fetching it.
bool CComponent::Name(std::string* name) const {
    if (name)
        *name = m_name;
    return true;
}

// Registration order is search order. A component must be registered once only:
// AudioComponentFindNext resumes after the first entry with the given pointer, so with a second
// entry an enumeration would return that component for ever.
void RegisterComponent(std::shared_ptr<CComponent> component) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.components.push_back(std::move(component));
}

// Drops the registry's reference; the component is destroyed here if that was the last one. Unlike
// ClearComponents this does not wait for running instantiations, so the caller must make sure none
// still uses the component.
void UnregisterComponent(const CComponent* component) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    std::erase_if(registry.components, [component](const auto& held) { return held.get() == component; });
}

void ClearComponents() {
    // The threads hold bare component pointers, so they must end before the list is emptied. The
    // call also has to come before the lock is taken, as it locks the same non-recursive mutex.
    WaitForInstantiations();
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.components.clear();
}

// Must not be called from a completion, because a thread cannot join itself. Threads started after
// the swap are left for the next call.
void WaitForInstantiations() {
    std::vector<std::thread> threads;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        // The list is taken out under the lock and joined without it: a completion may itself
        // search the registry and would otherwise wait for a lock that is held until it ends.
        threads.swap(registry.instantiations);
    }
    for (std::thread& thread : threads)
        thread.join();
}

// Enumerates by passing the last result back in: with A, B, C registered, null starts at A and A
// starts at B. The result does not keep the component alive. Description is called with the
// registry locked, so it must not call back into the registry.
AudioComponent AudioComponentFindNext(AudioComponent after, const AudioComponentDescription* description) {
    if (!description)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto it = registry.components.begin();
    if (after) {
        it = std::find_if(registry.components.begin(), registry.components.end(),
                          [after](const auto& held) { return held.get() == after; });
        // A component that has since been unregistered ends the enumeration instead of restarting
        // it from the front.
        if (it == registry.components.end())
            return nullptr;
        ++it;
    }
    for (; it != registry.components.end(); ++it)
        if (Matches((*it)->Description(), *description))
            return it->get();
    return nullptr;
}

std::uint32_t AudioComponentCount(const AudioComponentDescription* description) {
    if (!description)
        return 0;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return static_cast<std::uint32_t>(
        std::count_if(registry.components.begin(), registry.components.end(),
                      [&](const auto& held) { return Matches(held->Description(), *description); }));
}

OSStatus AudioComponentGetDescription(AudioComponent component, AudioComponentDescription* description) {
    if (!component || !description)
        return kAudio_ParamError;
    *description = component->Description();
    return noErr;
}

OSStatus AudioComponentCopyName(AudioComponent component, std::string* name) {
    if (!component || !name)
        return kAudio_ParamError;
    return component->Name(name) ? noErr : kAudioUnitErr_InvalidProperty;
}

// On success the caller owns the instance and ends it with AudioComponentInstanceDispose. The
// output is cleared first, so every failure after that leaves null in it.
OSStatus AudioComponentInstanceNew(AudioComponent component, AudioComponentInstance* instance) {
    if (!instance)
        return kAudio_ParamError;
    *instance = nullptr;
    if (!component)
        return kAudio_ParamError;
    std::unique_ptr<CComponentInstance> made = component->Instantiate();
    if (!made)
        return kAudioUnitErr_FailedInitialization;
    *instance = made.release();
    return noErr;
}

// The asynchronous form of AudioComponentInstanceNew: the completion runs on a new thread and
// takes over the instance. A null component still gets its completion, with a null instance and
// kAudio_ParamError. The component must outlive the thread, which captures only its pointer.
void AudioComponentInstantiate(AudioComponent component, std::uint32_t options,
                               std::function<void(AudioComponentInstance, OSStatus)> completion) {
    // Told on the calling thread and before any early return, so the component learns of the
    // request and its options even when no completion will follow.
    if (component)
        component->Instantiating(options);
    // A component that answers false to CompletesInstantiation leaves the request pending: nothing
    // is made and the completion is never called.
    if (!completion || (component && !component->CompletesInstantiation()))
        return;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // The thread is kept, even after it has finished, until WaitForInstantiations joins it. A
    // completion that needs the registry waits until this function has released the lock.
    registry.instantiations.emplace_back([component, completion = std::move(completion)] {
        AudioComponentInstance instance = nullptr;
        const OSStatus status = AudioComponentInstanceNew(component, &instance);
        completion(instance, status);
    });
}

// Neither Stop nor Uninitialize is called here, and a unit connected to this one still holds its
// pointer, so connections must be undone first.
OSStatus AudioComponentInstanceDispose(AudioComponentInstance instance) {
    if (!instance)
        return kAudio_ParamError;
    delete instance;
    return noErr;
}

AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance instance) {
    return instance ? instance->Component() : nullptr;
}

// This and the unit functions below share one rule: a null unit gives kAudio_ParamError, anything
// else is the unit's own answer.
OSStatus AudioUnitGetProperty(AudioUnit unit, std::uint32_t id, std::uint32_t scope, std::uint32_t element, void* data,
                              std::uint32_t* size) {
    return unit ? unit->GetProperty(id, scope, element, data, size) : kAudio_ParamError;
}

OSStatus AudioUnitSetProperty(AudioUnit unit, std::uint32_t id, std::uint32_t scope, std::uint32_t element,
                              const void* data, std::uint32_t size) {
    return unit ? unit->SetProperty(id, scope, element, data, size) : kAudio_ParamError;
}

OSStatus AudioUnitInitialize(AudioUnit unit) {
    return unit ? unit->Initialize() : kAudio_ParamError;
}

OSStatus AudioUnitUninitialize(AudioUnit unit) {
    return unit ? unit->Uninitialize() : kAudio_ParamError;
}

OSStatus AudioOutputUnitStart(AudioUnit unit) {
    return unit ? unit->Start() : kAudio_ParamError;
}

OSStatus AudioOutputUnitStop(AudioUnit unit) {
    return unit ? unit->Stop() : kAudio_ParamError;
}

OSStatus MusicDeviceMIDIEvent(AudioUnit unit, std::uint32_t status, std::uint32_t data1, std::uint32_t data2,
                              std::uint32_t offset) {
    return unit ? unit->MidiEvent(status, data1, data2, offset) : kAudio_ParamError;
}

OSStatus AudioUnitAddRenderNotify(AudioUnit unit, AURenderCallback callback, void* refCon) {
    return unit ? unit->AddRenderNotify(callback, refCon) : kAudio_ParamError;
}

OSStatus AudioUnitRemoveRenderNotify(AudioUnit unit, AURenderCallback callback, void* refCon) {
    return unit ? unit->RemoveRenderNotify(callback, refCon) : kAudio_ParamError;
}

// The last argument is not passed on, so a unit never learns of an offset within the buffer.
OSStatus AudioUnitSetParameter(AudioUnit unit, std::uint32_t id, std::uint32_t scope, std::uint32_t element,
                               float value, std::uint32_t) {
    return unit ? unit->SetParameter(id, scope, element, value) : kAudio_ParamError;
}

OSStatus AudioUnitGetParameter(AudioUnit unit, std::uint32_t id, std::uint32_t scope, std::uint32_t element,
                               float* value) {
    return unit ? unit->GetParameter(id, scope, element, value) : kAudio_ParamError;
}

// ---- Converter

class CAudioConverterImpl {
public:
    CAudioConverterImpl(const AudioStreamBasicDescription& from, const AudioStreamBasicDescription& to)
        : m_from(from), m_to(to) {}
    // Sizes are in bytes. On entry *outSize is the room in the output, on return the bytes
    // written. Samples that do not fit are left out and the result is still noErr: 16 bytes in are
    // 4 samples, room for 6 bytes takes 3 of them, and *outSize comes back as 6. Interleaved
    // channels need no handling, as each sample is converted alone.
    OSStatus Convert(std::uint32_t inSize, const void* in, std::uint32_t* outSize, void* out) const {
        if (!in || !outSize || !out)
            return kAudio_ParamError;
        const std::uint32_t samples = inSize / sizeof(float);
        const std::uint32_t fits = std::min(samples, *outSize / 2);
        const auto* source = static_cast<const float*>(in);
        auto* target = static_cast<unsigned char*>(out);
        const bool bigEndian = (m_to.mFormatFlags & kAudioFormatFlagIsBigEndian) != 0;
        for (std::uint32_t i = 0; i < fits; ++i) {
            // Clamping comes first because a sample beyond full scale would not fit in 16 bits and
            // would wrap to the opposite sign.
            const float clamped = std::clamp(source[i], -1.0f, 1.0f);
            // Scaling by 32767 keeps the range symmetric: 1.0 gives 32767 and -1.0 gives -32767. A
            // sample of 0.5 gives 16383.5, rounded away from zero to 16384, which is stored as 40
            // 00 in big-endian order.
            const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
            const auto bits = static_cast<std::uint16_t>(value);
            target[2 * i] = static_cast<unsigned char>(bigEndian ? bits >> 8 : bits & 0xFF);
            target[2 * i + 1] = static_cast<unsigned char>(bigEndian ? bits & 0xFF : bits >> 8);
        }
        *outSize = fits * 2;
        return noErr;
    }

private:
    AudioStreamBasicDescription m_from;
    AudioStreamBasicDescription m_to;
};

OSStatus AudioConverterNew(const AudioStreamBasicDescription* from, const AudioStreamBasicDescription* to,
                           AudioConverterRef* converter) {
    if (!from || !to || !converter)
        return kAudio_ParamError;
    // Only what the AIFF writer asks for: interleaved float in, interleaved 16-bit integers out, same layout.
    const bool floatIn = from->mFormatID == kAudioFormatLinearPCM && (from->mFormatFlags & kAudioFormatFlagIsFloat) &&
                         from->mBitsPerChannel == 32;
    const bool intOut = to->mFormatID == kAudioFormatLinearPCM &&
                        (to->mFormatFlags & kAudioFormatFlagIsSignedInteger) && to->mBitsPerChannel == 16;
    // Convert neither mixes channels nor resamples, so both must already agree.
    if (!floatIn || !intOut || from->mChannelsPerFrame != to->mChannelsPerFrame ||
        from->mSampleRate != to->mSampleRate) {
        *converter = nullptr;
        return kAudio_ParamError;
    }
    *converter = new CAudioConverterImpl(*from, *to);
    return noErr;
}

OSStatus AudioConverterDispose(AudioConverterRef converter) {
    if (!converter)
        return kAudio_ParamError;
    delete converter;
    return noErr;
}

OSStatus AudioConverterGetProperty(AudioConverterRef converter, std::uint32_t, std::uint32_t*, void*) {
    return converter ? kAudioUnitErr_InvalidProperty : kAudio_ParamError;
}

OSStatus AudioConverterConvertBuffer(AudioConverterRef converter, std::uint32_t inSize, const void* in,
                                     std::uint32_t* outSize, void* out) {
    return converter ? converter->Convert(inSize, in, outSize, out) : kAudio_ParamError;
}

// ---- AIFF file

namespace {

// AIFF numbers are big-endian whatever the machine's order: 18 becomes 00 00 00 12.
void Put32(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// The sample rate as the 80-bit extended number AIFF keeps it in.
void PutExtended(unsigned char* at, double value) {
    std::memset(at, 0, 10);
    if (value <= 0)
        return;
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent); // value = mantissa * 2^exponent, mantissa in [0.5, 1)
    // The format wants a mantissa in [1, 2), twice what frexp gives, hence the exponent less 1,
    // plus the bias 16383. For 44,100 frexp gives exponent 16, so the field is 16398, or 40 0E.
    const std::uint16_t biased = static_cast<std::uint16_t>(exponent - 1 + 16383);
    at[0] = static_cast<unsigned char>(biased >> 8);
    at[1] = static_cast<unsigned char>(biased);
    // The mantissa is below 1, so the product fits in 64 bits, and at least 0.5, so the top bit is
    // set; this format stores that leading 1 explicitly. 44,100 gives AC 44 and then six zero
    // bytes.
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
    for (int i = 0; i < 8; ++i)
        at[2 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
}

// The FORM header and type take 12 bytes, the COMM chunk 8 + 18, and the SSND header with its
// offset and block size 16.
constexpr std::size_t kHeaderBytes = 54;
// About 47 seconds of 16-bit stereo at 44,100 Hz: far more than the writer thread ever falls behind.
constexpr std::size_t kQueueBytes = 8u << 20;

} // namespace

// An AIFF file being written. Enqueue adds to the ring buffer, the writer thread empties it
// through Drain, and Close stops the thread, writes the rest and completes the header. m_lock
// guards the ring, the drop count and the closing flag; the file, m_scratch and m_dataBytes belong
// to the writer thread until Close has joined it.
class CExtAudioFileImpl {
public:
    CExtAudioFileImpl(std::FILE* file, const AudioStreamBasicDescription& format)
        : m_file(file), m_format(format), m_queue(kQueueBytes) {
        unsigned char header[kHeaderBytes] = {};
        // Zeros hold the header's place so that samples can follow at once; the sizes are known
        // only when WriteHeader comes back to fill them in.
        std::fwrite(header, 1, sizeof header, m_file);
    }
    ~CExtAudioFileImpl() { Close(); }

    // Called for every write, but only the first call starts a thread.
    void StartWriter() {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_writer.joinable())
            m_writer = std::thread([this] { WriterLoop(); });
    }

    // Copies the bytes into the queue; the render thread never waits for the disk.
    bool Enqueue(const unsigned char* bytes, std::size_t size) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // A buffer is taken whole or not at all, so the file never holds part of one and
            // channels stay aligned.
            if (size > m_queue.size() - m_used) {
                ++m_dropped;
                return false;
            }
            for (std::size_t i = 0; i < size;) {
                // The free space may wrap round the end, so the copy takes up to two runs. In a
                // ring of 8 with head 6 and 1 used, 4 bytes go first to position 7 and then to
                // positions 0 to 2.
                const std::size_t at = (m_head + m_used) % m_queue.size();
                const std::size_t run = std::min(size - i, m_queue.size() - at);
                std::memcpy(m_queue.data() + at, bytes + i, run);
                m_used += run;
                i += run;
            }
        }
        m_ready.notify_one();
        return true;
    }

    // Bytes that Drain has already taken out no longer count, even if they are still on their way
    // to disk. The minimum of 1 avoids dividing by zero when the format gives no frame size.
    std::uint64_t QueuedFrames() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_used / std::max<std::uint32_t>(m_format.mBytesPerFrame, 1);
    }
    // Counts refused buffers, not frames.
    std::uint64_t Dropped() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_dropped;
    }

    // Once closed, a further call finds no file and returns true, which lets the destructor call
    // it after an explicit close.
    bool Close() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_file)
                return true;
            m_closing = true;
        }
        m_ready.notify_one();
        // Joined without the lock, which the writer needs in order to finish. There is no thread
        // to join if nothing was ever written.
        if (m_writer.joinable())
            m_writer.join();
        // The writer can leave its loop with bytes still queued; they are written here, before the
        // header records the total.
        Drain();
        const bool ok = WriteHeader();
        std::fclose(m_file);
        m_file = nullptr;
        return ok;
    }

private:
    void WriterLoop() {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_closing) {
            // The condition covers wake-ups without cause and bytes queued before the wait began.
            // Drain locks the mutex itself, so it has to be released around that call.
            m_ready.wait(guard, [this] { return m_closing || m_used > 0; });
            guard.unlock();
            Drain();
            guard.lock();
        }
    }

    // Writes what is queued now, outside the lock.
    void Drain() {
        // Reused between calls so that its memory is kept. The bytes are copied here under the
        // lock and written after its release, so Enqueue waits for a memory copy at most.
        std::vector<unsigned char>& scratch = m_scratch;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            scratch.resize(m_used);
            for (std::size_t i = 0; i < scratch.size();) {
                const std::size_t run = std::min(scratch.size() - i, m_queue.size() - m_head);
                std::memcpy(scratch.data() + i, m_queue.data() + m_head, run);
                m_head = (m_head + run) % m_queue.size();
                m_used -= run;
                i += run;
            }
        }
        if (!scratch.empty() && std::fwrite(scratch.data(), 1, scratch.size(), m_file) == scratch.size())
            m_dataBytes += scratch.size();
    }

    // Rewrites the placeholder from m_dataBytes, so it must follow the last Drain. The chunk sizes
    // leave out their own 8-byte headers: one second of 16-bit stereo at 44,100 Hz is 176,400 data
    // bytes, giving a FORM size of 176,446, an SSND size of 176,408 and 44,100 frames.
    bool WriteHeader() {
        unsigned char header[kHeaderBytes] = {};
        const std::uint32_t frameBytes = std::max<std::uint32_t>(m_format.mBytesPerFrame, 1);
        std::memcpy(header, "FORM", 4);
        Put32(header + 4, static_cast<std::uint32_t>(kHeaderBytes - 8 + m_dataBytes));
        std::memcpy(header + 8, "AIFF", 4);
        std::memcpy(header + 12, "COMM", 4);
        Put32(header + 16, 18);
        header[20] = 0;
        header[21] = static_cast<unsigned char>(m_format.mChannelsPerFrame);
        Put32(header + 22, static_cast<std::uint32_t>(m_dataBytes / frameBytes));
        header[26] = 0;
        header[27] = static_cast<unsigned char>(m_format.mBitsPerChannel);
        PutExtended(header + 28, m_format.mSampleRate);
        std::memcpy(header + 38, "SSND", 4);
        Put32(header + 42, static_cast<std::uint32_t>(8 + m_dataBytes));
        // Offset and block size stay 0.
        return std::fseek(m_file, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, m_file) == sizeof header;
    }

    std::FILE* m_file;
    AudioStreamBasicDescription m_format;
    // Keeps its size for life: m_head is the oldest byte, and m_used bytes from there on, wrapping
    // round, are waiting.
    std::vector<unsigned char> m_queue;
    std::vector<unsigned char> m_scratch;
    std::size_t m_head = 0;
    std::size_t m_used = 0;
    std::uint64_t m_dataBytes = 0;
    std::uint64_t m_dropped = 0;
    bool m_closing = false;
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::thread m_writer;
};

OSStatus ExtAudioFileCreateNew(const std::string& folder, const std::string& name, std::uint32_t fileType,
                               const AudioStreamBasicDescription* format, const void*, std::uint32_t,
                               ExtAudioFileRef* file) {
    if (!file)
        return kAudio_ParamError;
    *file = nullptr;
    // Samples go to disk exactly as they are given, so they must already be in the 16-bit
    // big-endian form that the header announces.
    if (!format || fileType != kAudioFileAIFFType || format->mBitsPerChannel != 16 ||
        !(format->mFormatFlags & kAudioFormatFlagIsBigEndian) || folder.empty() || name.empty())
        return kAudio_ParamError;
    // This mode empties an existing file of the same name.
    std::FILE* opened = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!opened)
        return kAudioFileUnspecifiedError;
    *file = new CExtAudioFileImpl(opened, *format);
    return noErr;
}

// Returns without waiting for the disk. A call with no frames or no data only starts the writer
// thread, so a caller can do that ahead of time and spare the render thread the cost. The amount
// queued comes from the buffer's mDataByteSize; frames is only compared with 0.
OSStatus ExtAudioFileWriteAsync(ExtAudioFileRef file, std::uint32_t frames, const AudioBufferList* data) {
    if (!file)
        return kAudio_ParamError;
    file->StartWriter();
    if (frames == 0 || !data)
        return noErr;
    if (data->mNumberBuffers != 1 || !data->mBuffers[0].mData)
        return kAudio_ParamError;
    const auto* bytes = static_cast<const unsigned char*>(data->mBuffers[0].mData);
    return file->Enqueue(bytes, data->mBuffers[0].mDataByteSize) ? noErr : kAudioFileUnspecifiedError;
}

OSStatus ExtAudioFileDispose(ExtAudioFileRef file) {
    if (!file)
        return kAudio_ParamError;
    // Closed explicitly because a destructor cannot report the result; the handle is gone
    // afterwards, whatever the outcome.
    const bool ok = file->Close();
    delete file;
    return ok ? noErr : kAudioFileUnspecifiedError;
}

std::uint64_t ExtAudioFileQueuedFrames(ExtAudioFileRef file) {
    return file ? file->QueuedFrames() : 0;
}

std::uint64_t ExtAudioFileDroppedBuffers(ExtAudioFileRef file) {
    return file ? file->Dropped() : 0;
}

} // namespace nv::au
