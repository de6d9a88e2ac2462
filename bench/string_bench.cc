// String and logging benchmarks.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/CString.h"
#include "base/logging.h"

namespace {

constexpr int kMessages = 1000000;

// A verbose site whose level is off: the cost every disabled VLOG pays.
void BM_VlogDisabled(benchmark::State& state) {
    logging::SetMinLogLevel(logging::LOGGING_INFO); // verbose level 0: VLOG(1) is off
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            VLOG(1) << "x" << i;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.counters["ns_per_message"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMessages,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VlogDisabled)->Unit(benchmark::kMillisecond);

// An ordinary site below the minimum severity.
void BM_LogInfoDisabled(benchmark::State& state) {
    logging::SetMinLogLevel(logging::LOGGING_WARNING);
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            LOG(INFO) << "x" << i;
        }
    }
    logging::SetMinLogLevel(logging::LOGGING_INFO);
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.counters["ns_per_message"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMessages,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LogInfoDisabled)->Unit(benchmark::kMillisecond);

// Copying shares the buffer: one pointer copy and one count change per copy, whatever the length.
void BM_CStringCopy1K(benchmark::State& state) {
    const nv::CString source(std::string(1024, 'a'));
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            nv::CString copy(source);
            benchmark::DoNotOptimize(copy.GetString());
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.counters["ns_per_copy"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMessages,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CStringCopy1K)->Unit(benchmark::kMillisecond);

// The usual way messages, keys and file names are built.
void BM_CStringFormatShortLine(benchmark::State& state) {
    nv::CString line;
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            line.Format("%x", i);
            benchmark::DoNotOptimize(line.GetString());
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.counters["ns_per_format"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMessages,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CStringFormatShortLine)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
