// Settings store benchmarks: 10,000 writes and 10,000 reads through the store, each opening and closing it as
// the framework does, in a store that already holds as many settings as the application keeps. The store
// lives in a temporary folder, never in the user's configuration.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/Settings/PMGenerator.h"
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Mac/MacOthers/System/SettingsFileFormat.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {

constexpr int kOperations = 10000;
constexpr int kStoredSettings = 500;

nv::CMacPreferences Store() {
    return nv::CMacPreferences("Velmora", "Notavia Reader", nv::CMacPreferences::CurrentUser,
                               nv::CMacPreferences::AnyHost);
}

// A private store holding kStoredSettings integers under "Settings".
class CBenchStore {
public:
    CBenchStore() {
        QSettings::setPath(nv::CSettingsFileFormat::Get(), QSettings::UserScope, m_dir.path());
        QSettings::setPath(nv::CSettingsFileFormat::Get(), QSettings::SystemScope, m_dir.path() + "/system");
        QSettings settings(nv::CSettingsFileFormat::Get(), QSettings::UserScope, "Velmora", "Notavia Reader");
        for (int i = 1; i <= kStoredSettings; ++i)
            settings.setValue(QString("Settings/%1").arg(i, 0, 16), i);
        settings.sync();
    }

private:
    QTemporaryDir m_dir;
};

void Report(benchmark::State& state, int perIteration) {
    state.SetItemsProcessed(state.iterations() * perIteration);
    state.counters["us_per_op"] = benchmark::Counter(static_cast<double>(state.iterations()) * perIteration / 1e6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every write is on disk when it returns.
void BM_StoreWrite(benchmark::State& state) {
    CBenchStore store;
    for (auto _ : state) {
        for (int i = 0; i < kOperations; ++i)
            benchmark::DoNotOptimize(Store().SetInt("Settings", "92", i));
    }
    Report(state, kOperations);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reads of a file that nobody changes: no parse after the first.
void BM_StoreRead(benchmark::State& state) {
    CBenchStore store;
    const unsigned parses = nv::CSettingsFileFormat::GetParseCount();
    for (auto _ : state) {
        for (int i = 0; i < kOperations; ++i)
            benchmark::DoNotOptimize(Store().GetInt("Settings", "92", -1));
    }
    Report(state, kOperations);
    state.counters["parses"] = nv::CSettingsFileFormat::GetParseCount() - parses;
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The path of a typed application setting: the manager's write goes through to the store.
void BM_TypedSettingWrite(benchmark::State& state) {
    CBenchStore store;
    nv::CPropertiesManager manager(true);
    nv::CPMGenerator generator;
    generator.SetPM(&manager);
    generator.CreateItem_int(146, true, 0);
    for (auto _ : state) {
        for (int i = 0; i < kOperations; ++i)
            manager.SetPropertyValue_int(146, i);
    }
    Report(state, kOperations);
}
BENCHMARK(BM_TypedSettingWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

// A typed read is a look-up in memory; the store is read when the item is created.
void BM_TypedSettingRead(benchmark::State& state) {
    CBenchStore store;
    nv::CPropertiesManager manager(true);
    nv::CPMGenerator generator;
    generator.SetPM(&manager);
    for (unsigned id = 1; id <= kStoredSettings; ++id)
        generator.CreateItem_int(id, true, 0);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < kOperations; ++i)
            sum += manager.GetPropertyValue_int(1 + i % kStoredSettings);
        benchmark::DoNotOptimize(sum);
    }
    Report(state, kOperations);
}
BENCHMARK(BM_TypedSettingRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
