// ENF stream throughput: a million mixed records (numbers, strings, ID lists) written through CENFSaver and
// read back through CENFLoader.
#include <benchmark/benchmark.h>

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"

#include <string>
#include <vector>

namespace {

using nv::CEncodingConversion;
using nv::CENFLoader;
using nv::CENFSaver;

constexpr int kRecords = 1000000;
constexpr unsigned kTags[] = {0x6E6F7465 /* note */, 0x7374656D /* stem */, 0x74657874 /* text */,
                              0x6D656173 /* meas */};
const std::string kTexts[] = {"",       "Allegro",  "Stra\xC3\x9F\x65",        "Piano",
                              "cresc.", "Violin I", "G clef \xF0\x9D\x84\x9E", "Da capo al fine, senza ripetizione"};

template <typename T> void Put(CENFSaver& saver, T value, int n) {
    saver.AddNumber(reinterpret_cast<const char*>(&value), n);
}

template <typename T> T Get(CENFLoader& loader, int n) {
    T value{};
    loader.GetNumber(reinterpret_cast<char*>(&value), n);
    return value;
}

// One record: header, a byte, a short, an int, a string, and an ID list of one to four IDs.
void WriteStream(CENFSaver& saver) {
    saver.StartScore();
    for (int i = 0; i < kRecords; ++i) {
        saver.StartObject(kTags[i & 3], static_cast<unsigned>(i));
        Put(saver, static_cast<unsigned char>(i), 1);
        Put(saver, static_cast<short>(i * 3), 2);
        Put(saver, static_cast<unsigned>(i) * 7919u, 4);
        saver.AddString(kTexts[i & 7], CEncodingConversion::UTF8);
        const unsigned short count = static_cast<unsigned short>(1 + (i & 3));
        Put(saver, count, 2);
        for (unsigned j = 0; j < count; ++j)
            Put(saver, static_cast<unsigned>(i) + j, 4);
        saver.FinishObject();
    }
}

// Reads every value and folds it into a sum, so that nothing can be skipped.
unsigned long long ReadStream(CENFLoader& loader) {
    unsigned long long sum = 0;
    std::vector<unsigned> ids;
    loader.LoadHeader();
    for (int i = 0; i < kRecords; ++i) {
        sum += Get<unsigned>(loader, 4);
        sum += Get<unsigned short>(loader, 2);
        sum += Get<unsigned>(loader, 4);
        sum += Get<unsigned char>(loader, 1);
        sum += static_cast<unsigned short>(Get<short>(loader, 2));
        sum += Get<unsigned>(loader, 4);
        sum += loader.GetString(CEncodingConversion::UTF8).size();
        loader.LoadIDList(ids);
        for (unsigned id : ids)
            sum += id;
    }
    return sum;
}

int64_t StreamLength() {
    CENFSaver saver(nv::CString(""));
    WriteStream(saver);
    return CENFLoader(&saver, nullptr).GetLength();
}

void BM_Write(benchmark::State& state) {
    const int64_t length = StreamLength();
    for (auto _ : state) {
        CENFSaver saver(nv::CString(""));
        WriteStream(saver);
        benchmark::DoNotOptimize(saver.HasError());
    }
    state.SetBytesProcessed(state.iterations() * length);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Read(benchmark::State& state) {
    CENFSaver saver(nv::CString(""));
    WriteStream(saver);
    CENFLoader loader(&saver, nullptr);
    for (auto _ : state) {
        loader.SetPosition(0);
        benchmark::DoNotOptimize(ReadStream(loader));
    }
    if (loader.HasError() || loader.GetPosition() != loader.GetLength())
        state.SkipWithError("the stream did not read back whole");
    state.SetBytesProcessed(state.iterations() * loader.GetLength());
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The in-memory pipe as a clone uses it: a private copy of the saver's stream, then the reading.
void BM_ReadThroughPipe(benchmark::State& state) {
    CENFSaver saver(nv::CString(""));
    WriteStream(saver);
    int64_t length = 0;
    for (auto _ : state) {
        CENFLoader loader(&saver, nullptr);
        benchmark::DoNotOptimize(ReadStream(loader));
        length = loader.GetLength();
    }
    state.SetBytesProcessed(state.iterations() * length);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

} // namespace

BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadThroughPipe)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
