// Collection benchmarks: the pointer map against std::unordered_map and the object list against std::list,
// with the same keys and elements in the same run.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/Lists.h"
#include "Source/Mac/MacMFC/Maps.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kItems = 1000000;
// A prime about 20% above the number of keys, as callers that know their size pass to InitHashTable.
constexpr unsigned kSizedTable = 1200007;
// With the default table of 17 buckets, every insertion and lookup walks a chain of count / 17 associations:
// measured on fewer keys, since the cost grows with the square of the count.
constexpr int kDefaultTableItems = 20000;

class CItem : public nv::CObject {
public:
    std::int64_t m_value = 0;
    std::int64_t m_pad[2] = {};
};

// Heap objects whose addresses serve as keys, as the archive's and the handle map's keys are; visited in a
// shuffled order so that neither container profits from insertion order.
struct Keys {
    std::vector<std::unique_ptr<CItem>> objects;
    std::vector<void*> order;

    explicit Keys(int count) {
        objects.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            objects.push_back(std::make_unique<CItem>());
            objects.back()->m_value = i;
            order.push_back(objects.back().get());
        }
        std::shuffle(order.begin(), order.end(), std::mt19937_64(12345));
    }
};

const Keys& SharedKeys() {
    static const Keys keys(kItems);
    return keys;
}

void SetPerItem(benchmark::State& state, int items) {
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * items,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- Map: insertion of every key into a new map

void BM_MapPtrToPtr_Insert(benchmark::State& state) {
    const Keys& keys = SharedKeys();
    for (auto _ : state) {
        nv::CMapPtrToPtr map;
        map.InitHashTable(kSizedTable);
        for (void* key : keys.order)
            map[key] = key;
        benchmark::DoNotOptimize(map.GetCount());
    }
    SetPerItem(state, kItems);
}
BENCHMARK(BM_MapPtrToPtr_Insert)->Unit(benchmark::kMillisecond);

void BM_UnorderedMap_Insert(benchmark::State& state) {
    const Keys& keys = SharedKeys();
    for (auto _ : state) {
        std::unordered_map<void*, void*> map;
        for (void* key : keys.order)
            map[key] = key;
        benchmark::DoNotOptimize(map.size());
    }
    SetPerItem(state, kItems);
}
BENCHMARK(BM_UnorderedMap_Insert)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapReserved_Insert(benchmark::State& state) {
    const Keys& keys = SharedKeys();
    for (auto _ : state) {
        std::unordered_map<void*, void*> map;
        map.reserve(kItems);
        for (void* key : keys.order)
            map[key] = key;
        benchmark::DoNotOptimize(map.size());
    }
    SetPerItem(state, kItems);
}
BENCHMARK(BM_UnorderedMapReserved_Insert)->Unit(benchmark::kMillisecond);

// ---- Map: lookup of every key in a full map

void BM_MapPtrToPtr_Lookup(benchmark::State& state) {
    const Keys& keys = SharedKeys();
    nv::CMapPtrToPtr map;
    map.InitHashTable(kSizedTable);
    for (const auto& object : keys.objects)
        map[object.get()] = object.get();
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        for (void* key : keys.order) {
            void* value = nullptr;
            map.Lookup(key, value);
            sum += reinterpret_cast<std::uintptr_t>(value);
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPerItem(state, kItems);
}
BENCHMARK(BM_MapPtrToPtr_Lookup)->Unit(benchmark::kMillisecond);

void BM_UnorderedMap_Lookup(benchmark::State& state) {
    const Keys& keys = SharedKeys();
    std::unordered_map<void*, void*> map;
    for (const auto& object : keys.objects)
        map[object.get()] = object.get();
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        for (void* key : keys.order) {
            auto it = map.find(key);
            sum += reinterpret_cast<std::uintptr_t>(it == map.end() ? nullptr : it->second);
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPerItem(state, kItems);
}
BENCHMARK(BM_UnorderedMap_Lookup)->Unit(benchmark::kMillisecond);

// ---- Map with the default 17 buckets, on fewer keys

void BM_MapPtrToPtrDefaultTable_InsertLookup(benchmark::State& state) {
    const Keys& keys = SharedKeys();
    const std::vector<void*> subset(keys.order.begin(), keys.order.begin() + kDefaultTableItems);
    for (auto _ : state) {
        nv::CMapPtrToPtr map;
        for (void* key : subset)
            map[key] = key;
        std::uintptr_t sum = 0;
        for (void* key : subset)
            sum += reinterpret_cast<std::uintptr_t>(map.GetValueAt(key));
        benchmark::DoNotOptimize(sum);
    }
    SetPerItem(state, kDefaultTableItems);
}
BENCHMARK(BM_MapPtrToPtrDefaultTable_InsertLookup)->Unit(benchmark::kMillisecond);

void BM_UnorderedMap_InsertLookupSmall(benchmark::State& state) {
    const Keys& keys = SharedKeys();
    const std::vector<void*> subset(keys.order.begin(), keys.order.begin() + kDefaultTableItems);
    for (auto _ : state) {
        std::unordered_map<void*, void*> map;
        for (void* key : subset)
            map[key] = key;
        std::uintptr_t sum = 0;
        for (void* key : subset)
            sum += reinterpret_cast<std::uintptr_t>(map.find(key)->second);
        benchmark::DoNotOptimize(sum);
    }
    SetPerItem(state, kDefaultTableItems);
}
BENCHMARK(BM_UnorderedMap_InsertLookupSmall)->Unit(benchmark::kMillisecond);

// ---- List: append every element, then walk the list

void BM_ObList_AppendIterate(benchmark::State& state) {
    const Keys& keys = SharedKeys();
    for (auto _ : state) {
        nv::CObList list;
        for (const auto& object : keys.objects)
            list.AddTail(object.get());
        std::int64_t sum = 0;
        for (nv::POSITION pos = list.GetHeadPosition(); pos;)
            sum += reinterpret_cast<std::intptr_t>(list.GetNext(pos));
        benchmark::DoNotOptimize(sum);
    }
    SetPerItem(state, kItems);
}
BENCHMARK(BM_ObList_AppendIterate)->Unit(benchmark::kMillisecond);

void BM_StdList_AppendIterate(benchmark::State& state) {
    const Keys& keys = SharedKeys();
    for (auto _ : state) {
        std::list<nv::CObject*> list;
        for (const auto& object : keys.objects)
            list.push_back(object.get());
        std::int64_t sum = 0;
        for (nv::CObject* object : list)
            sum += reinterpret_cast<std::intptr_t>(object);
        benchmark::DoNotOptimize(sum);
    }
    SetPerItem(state, kItems);
}
BENCHMARK(BM_StdList_AppendIterate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
