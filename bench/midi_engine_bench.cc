// The MIDI engine: one timer step that sends 100 due events with their notices; events put into and taken from a
// buffer; and 60 s of playing on the engine's own timer (16 channels of eighths at 120 beats per minute), with how
// late the note-ons leave. The events go to a recording built-in device. NV_BENCH_MIDI_SECONDS shortens the played
// time for a quick look.
#include <benchmark/benchmark.h>

#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/MIDI/Timer/Timer16.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "tests/support/RecordingMidiDevice.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "midi_engine_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The engine loaded once, with one recording device as engine device 1.
nvtest::CRecordingMidiDevice& Engine() {
    static nvtest::CRecordingMidiDevice* device = [] {
        App();
        nv::CMidiTimerDll::LoadDLL(nullptr, nullptr);
        return new nvtest::CRecordingMidiDevice(1);
    }();
    return *device;
}

void DropPostedNotices() {
    QCoreApplication::removePostedEvents(&App(), nv::NVQtEvent::TaskEvent);
}

nv::TIMEDEVENT NoteEvent(long long tick, unsigned channel, unsigned pitch, bool on, unsigned long long data) {
    const unsigned word = (1u << 24) | (on ? 0x90u : 0x80u) | channel | (pitch << 8) | ((on ? 90u : 0u) << 16);
    return nv::TIMEDEVENT{tick, {word, word & ~0x10u}, {data, data}};
}

void BM_TimerStep100DueEvents(benchmark::State& state) {
    nvtest::CRecordingMidiDevice& device = Engine();
    const unsigned long long buffer = nv::AllocCircularBuffer16(4096);
    nv::SetTimerData16(1, 2000, 500, 0, 0, nullptr, buffer, 0, 0b10);
    for (auto _ : state) {
        state.PauseTiming();
        nv::ClearCircularBuffer16(buffer);
        nv::CBufSetDir16(buffer, 1);
        nv::SetPending_WM_PERIOD16(buffer, 0);
        nv::SetPending_WM_BUFFEREMPTY16(buffer, 0);
        for (int i = 0; i < 100; ++i) {
            const nv::TIMEDEVENT event = NoteEvent(i, i % 16, 48 + i % 40, i % 2 == 0, i);
            nv::PutEvent16(buffer, &event);
        }
        DropPostedNotices();
        device.Log().Clear();
        state.ResumeTiming();
        // The play time lies after every event: all 100 are due, each with its taken-event notice.
        nv::TimerProc16(1, 0, 100000, 0, 0);
    }
    state.counters["sent"] = static_cast<double>(device.Log().Of("msg").size());
    DropPostedNotices();
    nv::DisableSound16();
    nv::hPlayBuffer = 0;
    nv::FreeCircularBuffer16(buffer);
}
BENCHMARK(BM_TimerStep100DueEvents)->Unit(benchmark::kMicrosecond);

void BM_BufferPutAndTake(benchmark::State& state) {
    Engine();
    const unsigned long long buffer = nv::AllocCircularBuffer16(4096);
    constexpr int kBatch = 1000;
    nv::TIMEDEVENT out{};
    long long tick = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            const nv::TIMEDEVENT event = NoteEvent(tick++, 0, 60, true, 0);
            nv::PutEvent16(buffer, &event);
        }
        for (int i = 0; i < kBatch; ++i)
            nv::GetEvent16(buffer, &out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    nv::FreeCircularBuffer16(buffer);
}
BENCHMARK(BM_BufferPutAndTake);

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * (values.size() - 1) + 0.5));
    return values[index];
}

void BM_RealTimerLateness(benchmark::State& state) {
    nvtest::CRecordingMidiDevice& device = Engine();
    const char* override = std::getenv("NV_BENCH_MIDI_SECONDS");
    const int seconds = override ? std::max(1, std::atoi(override)) : 60;
    // Division 120 at 120 beats per minute: 240 ticks per second, an eighth (60 ticks) every 250 ms.
    constexpr long long kEighth = 60;
    const long long eighths = seconds * 4;
    for (auto _ : state) {
        nv::InitializeDll16(nullptr);
        nv::MidiMessage16(nv::FormatFlagsMessage(0x88, 480), 0);
        nv::MidiMessage16(nv::FormatMidiGeneralMessage(0x89, 500000), 0x80000000u);
        const unsigned long long buffer = nv::AllocCircularBuffer16(4096);
        // The events in play order: at each eighth, 16 note-ons (one per channel), 40 ticks later their note-offs.
        std::vector<nv::TIMEDEVENT> events;
        for (long long e = 0; e < eighths; ++e) {
            for (unsigned channel = 0; channel < 16; ++channel)
                events.push_back(NoteEvent(e * kEighth, channel, 48 + channel, true, 0));
            for (unsigned channel = 0; channel < 16; ++channel)
                events.push_back(NoteEvent(e * kEighth + 40, channel, 48 + channel, false, 0));
        }
        size_t next = 0;
        // Filled as the play state fills: up to the ahead limit, topped up while playing.
        while (next < events.size() && !nv::IsBufFull16(buffer))
            nv::PutEvent16(buffer, &events[next++]);
        device.Log().Clear();
        nv::StartTimer16(1, 2000, 500, 0, 0, nullptr, buffer, 0, 0b10);
        long long offset = 0;
        {
            nv::CEngineLock lock;
            offset = nv::liTimePlayOffset;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds) + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end) {
            while (next < events.size() && !nv::IsBufFull16(buffer))
                nv::PutEvent16(buffer, &events[next++]);
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        nv::StopTimer16();
        nv::DisableSound16();

        std::vector<double> lateMs;
        size_t noteOn = 0;
        for (const nvtest::MidiLogEntry& entry : device.Log().Of("msg")) {
            if ((entry.a & 0xF0) != 0x90)
                continue;
            const long long dueMs = offset + static_cast<long long>(noteOn / 16) * 250;
            const long long arrivedUs =
                std::chrono::duration_cast<std::chrono::microseconds>(entry.at.time_since_epoch()).count();
            const long long arrivedMs32 = (arrivedUs / 1000) & 0xFFFFFFFFll;
            lateMs.push_back(static_cast<double>(arrivedMs32 - dueMs) + static_cast<double>(arrivedUs % 1000) / 1000);
            ++noteOn;
        }
        state.counters["note_ons"] = static_cast<double>(noteOn);
        state.counters["expected"] = static_cast<double>(eighths * 16);
        state.counters["late_median_ms"] = Percentile(lateMs, 0.5);
        state.counters["late_p99_ms"] = Percentile(lateMs, 0.99);
        state.counters["late_max_ms"] = Percentile(lateMs, 1.0);
        nv::hPlayBuffer = 0;
        nv::FreeCircularBuffer16(buffer);
        DropPostedNotices();
    }
}
BENCHMARK(BM_RealTimerLateness)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
