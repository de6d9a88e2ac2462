// Audio components for the tests of the Audio Units device, registered in the program's component layer while a
// CAudioComponentDoubles lives: an instrument (aumu) that renders a sine per sounding note and records its MIDI
// events, the default output (auou "def " appl) that renders 512-frame float stereo buffers on a thread of its
// own while started, and components that fail to instantiate, never finish instantiating, or are version 3 units
// that cannot load in process.
#pragma once

#include "Source/Mac/MacOthers/System/AudioComponentLayer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nvtest {

// What an instrument double received, as (status, data1, data2) triples packed like short messages.
struct InstrumentLog {
    std::mutex lock;
    std::vector<unsigned> events;
    std::vector<unsigned> Events() {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
};

class CAudioComponentDoubles {
public:
    enum Which : unsigned {
        kInstrument = 1,            // "Apple: DLSMusicDevice", aumu dls appl
        kOutput = 2,                // "Apple: DefaultOutputUnit", auou "def " appl
        kSecondInstrument = 4,      // "Test: Second Synth", aumu "Tst2" "Test"
        kEffect = 8,                // "Test: Delay", aufx "dely" "Test"
        kFailing = 16,              // "Test: Broken", aumu "Brkn" "Test": cannot be instantiated
        kHanging = 32,              // "Test: Slow", aumu "Slow" "Test": its creation never completes
        kV3OutOfProcess = 64,       // "Test: Remote", aumu "Rmte" "Test": a version 3 unit that cannot load in process
        kRefusesUninitialize = 128, // the instrument refuses to be uninitialised
    };

    explicit CAudioComponentDoubles(unsigned which = kInstrument | kOutput);
    ~CAudioComponentDoubles();
    CAudioComponentDoubles(const CAudioComponentDoubles&) = delete;
    CAudioComponentDoubles& operator=(const CAudioComponentDoubles&) = delete;

    InstrumentLog& Instrument() { return *m_instrumentLog; }
    // The options the version 3 double was last instantiated with.
    std::uint32_t RemoteOptions() const { return m_remoteOptions->load(); }
    // Buffers the output has rendered so far.
    std::uint64_t RenderedBuffers() const { return m_rendered->load(); }
    // The output's volume parameter.
    float OutputVolume() const { return m_volume->load(); }

private:
    std::shared_ptr<InstrumentLog> m_instrumentLog = std::make_shared<InstrumentLog>();
    std::shared_ptr<std::atomic<std::uint32_t>> m_remoteOptions = std::make_shared<std::atomic<std::uint32_t>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> m_rendered = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<float>> m_volume = std::make_shared<std::atomic<float>>(1.0f);
};

} // namespace nvtest
