// Start-up time: the application object made and started up to the end of InitInstance (main window shown) in
// this process, and the whole program started as a separate process until its main window is up, which it
// shows by counting the start in its settings store; the program is then asked to quit. The peak memory of the
// program at idle is reported as a counter. The settings store and the data folder are pointed at a temporary
// folder first, and the language is chosen there so that no start asks for it.
#include <benchmark/benchmark.h>

#include "Source/UI/Notavia4App.h"
#include "bench/BenchApp.h"

#include <chrono>
#include <string>
#include <unistd.h>

namespace {

using nvbench::CBenchEnvironment;

CBenchEnvironment& Environment() {
    static CBenchEnvironment environment("nv-startup-bench");
    return environment;
}

void BM_StartupInProcess(benchmark::State& state) {
    Environment();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            nv::CNotavia4App app(nvbench::AppArgc(), nvbench::AppArgv());
            nvbench::CModalCloser closer;
            if (app.nv::CWinApp::InitApplication())
                app.InitInstance();
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
    }
}
BENCHMARK(BM_StartupInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StartupProcess(benchmark::State& state) {
    Environment();
    const std::string program = nvbench::ProgramPath();
    if (::access(program.c_str(), X_OK) != 0) {
        state.SkipWithError("the program is not built");
        return;
    }
    long peakKb = 0;
    for (auto _ : state) {
        // The start is counted right after the main window has been shown; then, idle, the program settles before
        // its peak is read.
        const int before = CBenchEnvironment::Store().GetInt("Settings", "92", 0);
        const auto counted = [before] { return CBenchEnvironment::Store().GetInt("Settings", "92", 0) != before; };
        const nvbench::CProgramStart start{
            {}, counted, "the program ended before its main window showed", 200000, true};
        if (!nvbench::TimeProgramStart(state, program, start, peakKb))
            return;
    }
    state.counters["peak_kB"] = static_cast<double>(peakKb);
}
BENCHMARK(BM_StartupProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
