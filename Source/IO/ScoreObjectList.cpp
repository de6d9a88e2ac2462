/*
 * Turns a stream of tagged records into score objects, sorts them parents first and looks them up
 * by id. ReadRecords does the reading for both Load and LoadObjects; what it made before a failure
 * stays in the caller's container, which then has to dispose of it. BuildFrom fills an index in
 * one go and picks its layout, dense or hashed, which SlotOf, Insert and the lookups then follow.
 * The sort takes its levels from one shared table, built from the default factory's kinds.
 */
#include "Source/IO/ScoreObjectList.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFObjectFactory.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/Score/ScoreObject.h"
#include "base/logging.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>

namespace nv {

namespace {

// An odd multiplier that a file can't foresee: the clock and where the table lies, mixed (splitmix64).
uint64_t DrawMultiplier(uint64_t salt) {
    static std::atomic<uint64_t> drawn{0};
    // The counter moves on with each call, so two tables built at the same clock tick still draw
    // from different values.
    uint64_t x = salt ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (drawn.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed));
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    // An odd factor has an inverse modulo 2^64, so two different ids never give the same product.
    return x | 1;
}

// Reads the records up to the end of the data as CScoreObjectList::Load describes, noting each object made in
// entries when there are any.
bool ReadRecords(CENFLoader& loader, const CENFObjectFactory& factory, std::vector<CScoreObject*>& objects,
                 std::vector<CScoreObjectIndexEntry>* entries) {
    const int64_t end = loader.GetLength();
    if (loader.HasError())
        return false;
    while (loader.GetPosition() < end) {
        const int64_t start = loader.GetPosition();
        if (end - start < kRecordHeaderSize) {
            VLOG(1) << "ENF record header cut off at offset " << start;
            return false;
        }
        const unsigned tag = ReadNumber(loader, 4);
        const unsigned length = ReadNumber(loader, 2);
        const unsigned id = ReadNumber(loader, 4);
        // The length counts the whole record, header included: anything shorter can't be a record, and one that
        // runs past the data belongs to a file that was cut off.
        if (length < kRecordHeaderSize || start + length > end) {
            VLOG(1) << "ENF record '" << TagText(tag) << "' at offset " << start << " has the bad length " << length;
            return false;
        }
        // The sum is made in 64 bits and can't wrap. A record at offset 100 with length 40 ends at
        // 140 and gets here only if the data reaches at least that far.
        const int64_t recordEnd = start + length;

        const ENFRecordKind* kind = factory.Find(tag);
        if (!kind || !kind->made) {
            loader.SetPosition(recordEnd);
            continue;
        }
        if (!kind->create) {
            // Skipping it would lose the symbols it holds when the score is saved again.
            LOG(ERROR) << "ENF record '" << TagText(tag) << "' (id " << id << ") is not yet readable";
            return false;
        }

        CScoreObject* object = kind->create(id, tag);
        // The loader knows the record's end only while the object loads. The -1 takes it away
        // again on success and failure alike, before another header is read.
        loader.SetRecordEnd(recordEnd);
        object->Load(loader);
        loader.SetRecordEnd(-1);
        if (loader.HasError()) {
            VLOG(1) << "ENF record '" << TagText(tag) << "' at offset " << start << " reads past the end of the data";
            // The object isn't in the list yet, so nobody else could delete it.
            delete object;
            return false;
        }
        objects.push_back(object);
        // Pushed in step with objects, and only after the load succeeded, so both vectors keep the
        // same order and length.
        if (entries)
            entries->push_back(CScoreObjectIndexEntry{object, object->GetID(), object->GetTag(), 0});
        // The record's length, not what the reader took, decides where the next record starts: older readers
        // read less, and newer data is passed over.
        if (loader.GetPosition() != recordEnd)
            loader.SetPosition(recordEnd);
    }
    // Asked once more because the branch that skips a record goes round the loop without looking
    // at the error state.
    return !loader.HasError();
}

} // namespace

bool CScoreObjectList::Load(CENFLoader& loader) {
    return Load(loader, CENFObjectFactory::GetDefault());
}

bool CScoreObjectList::Load(CENFLoader& loader, const CENFObjectFactory& factory) {
    std::vector<CScoreObject*> objects;
    const bool loaded = ReadRecords(loader, factory, objects, nullptr);
    // Done after a failed load too, so that the caller can reach the objects for DeleteAll.
    insert(end(), objects.begin(), objects.end());
    return loaded;
}

bool CScoreObjectList::LoadObjects(CENFLoader& loader, std::vector<CScoreObject*>& objects,
                                   std::vector<CScoreObjectIndexEntry>& entries) {
    return ReadRecords(loader, CENFObjectFactory::GetDefault(), objects, &entries);
}

void CScoreObjectList::HierarchySort() {
    const CHierarchy& hierarchy = CHierarchy::GetInstance();
    // std::list::sort is stable: objects of one level keep their order.
    sort([&hierarchy](const CScoreObject* a, const CScoreObject* b) {
        return hierarchy.GetHierarchy(static_cast<int>(a->GetTag())) <
               hierarchy.GetHierarchy(static_cast<int>(b->GetTag()));
    });
}

void CScoreObjectList::CreateMap(std::map<unsigned, CScoreObject*>& map) const {
    map.clear();
    for (CScoreObject* object : *this)
        map[object->GetID()] = object;
}

void CScoreObjectList::DeleteAll() {
    for (CScoreObject* object : *this)
        delete object;
    clear();
}

bool CScoreObjectIndex::Build(const CScoreObjectList& list) {
    std::vector<Entry> objects;
    objects.reserve(list.size());
    for (CScoreObject* object : list)
        objects.push_back(Entry{object, object->GetID(), object->GetTag(), 0});
    return BuildFrom(std::move(objects));
}

bool CScoreObjectIndex::Build(const std::vector<CScoreObject*>& list) {
    std::vector<Entry> objects;
    objects.reserve(list.size());
    for (CScoreObject* object : list)
        objects.push_back(Entry{object, object->GetID(), object->GetTag(), 0});
    return BuildFrom(std::move(objects));
}

bool CScoreObjectIndex::BuildFrom(std::vector<Entry> objects) {
    // Starting from an empty state lets one index be built again. An empty list leaves m_bDense
    // false and gets a hashed table of 16 free slots.
    m_Entries.clear();
    m_nSize = 0;
    m_bDense = false;
    if (!objects.empty()) {
        const auto [low, high] = std::minmax_element(objects.begin(), objects.end(),
                                                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
        // Counted in 64 bits, as ids 0 and 0xFFFFFFFF together would wrap to 0 in 32. Ten objects
        // with ids 100 to 139 have a spread of 40 and become dense; with 140 as the highest id the
        // spread is 41 and they are hashed.
        const uint64_t spread = uint64_t(high->id) - low->id + 1;
        if (spread <= uint64_t(objects.size()) * kDenseSpread) {
            m_bDense = true;
            m_nFirstID = low->id;
            m_Entries.assign(static_cast<size_t>(spread), Entry());
        }
    }
    if (!m_bDense) {
        // Twelve objects still fit 16 slots, as 16 / 4 * 3 is 12; the thirteenth makes it 32.
        size_t capacity = 16;
        while (capacity / 4 * 3 < objects.size())
            capacity *= 2;
        m_Entries.assign(capacity, Entry());
        // One less for each halving: 16 slots give a shift of 60, so SlotOf keeps the product's
        // top four bits, 0 to 15.
        m_nShift = 64;
        for (size_t c = capacity; c > 1; c /= 2)
            --m_nShift;
        m_nMultiplier = DrawMultiplier(reinterpret_cast<uintptr_t>(m_Entries.data()));
    }
    for (const Entry& entry : objects) {
        if (!Insert(entry)) {
            LOG(WARNING) << "score stream with two records of id " << entry.id;
            // Dropping the slots is enough in both layouts: FindEntry's range test fails for a
            // dense index without slots, and FindHashed answers null for an empty table.
            m_Entries.clear();
            m_nSize = 0;
            return false;
        }
    }
    return true;
}

bool CScoreObjectIndex::Insert(const Entry& entry) {
    const unsigned id = entry.id;
    size_t slot = SlotOf(id);
    // The table always keeps free slots, so that the search ends.
    while (m_Entries[slot].object) {
        if (m_Entries[slot].id == id)
            return false;
        // Only a hashed index gets here, since a dense slot can be taken by its own id alone. The
        // mask wraps round correctly because the capacity is a power of two.
        slot = (slot + 1) & (m_Entries.size() - 1);
    }
    m_Entries[slot] = entry;
    ++m_nSize;
    return true;
}

size_t CScoreObjectIndex::SlotOf(unsigned id) const {
    // There is no range test here: BuildFrom passes ids between the smallest and the largest, and
    // FindEntry does its own test without this method.
    if (m_bDense)
        return id - m_nFirstID;
    return static_cast<size_t>((uint64_t(id) * m_nMultiplier) >> m_nShift);
}

const CScoreObjectIndex::Entry* CScoreObjectIndex::FindHashed(unsigned id) const {
    // Has to come before SlotOf: in an index that was never built the shift is still 64, which is
    // undefined for a 64-bit value.
    if (m_Entries.empty())
        return nullptr;
    for (size_t slot = SlotOf(id);; slot = (slot + 1) & (m_Entries.size() - 1)) {
        const Entry& entry = m_Entries[slot];
        if (entry.object && entry.id == id)
            return &entry;
        // If two ids both hash to slot 5, the second lies in slot 6. Removing the first leaves its
        // mark in 5, and the search goes on to 6 instead of ending too early.
        if (!entry.object && entry.count != kRemoved)
            return nullptr;
    }
}

void CScoreObjectIndex::Remove(unsigned id) {
    if (Entry* entry = FindEntry(id)) {
        *entry = Entry{nullptr, 0, 0, kRemoved};
        --m_nSize;
    }
}

int CScoreObjectIndex::Count(unsigned id) {
    Entry* entry = FindEntry(id);
    return entry ? ++entry->count : 0;
}

int CScoreObjectIndex::GetCount(unsigned id) const {
    const Entry* entry = FindEntry(id);
    return entry ? entry->count : 0;
}

void CScoreObjectIndex::ResetCounts() {
    // A removed slot must keep its kRemoved count; at 0 it would look free and cut off the entries
    // behind it.
    for (Entry& entry : m_Entries)
        if (entry.object)
            entry.count = 0;
}

CHierarchy::CHierarchy() {
    // Kinds without a level stay out, so that the map's size is the number of ranked tags.
    for (const ENFRecordKind& kind : CENFObjectFactory::GetDefault().GetKinds())
        if (kind.level != kUnranked)
            m_Levels.emplace(static_cast<int>(kind.tag), kind.level);
}

const CHierarchy& CHierarchy::GetInstance() {
    static const CHierarchy hierarchy;
    return hierarchy;
}

int CHierarchy::GetHierarchy(int tag) const {
    const auto it = m_Levels.find(tag);
    // With 40 ranked tags an unranked one gets 40 and sorts behind levels 0 to 39.
    return it == m_Levels.end() ? GetRankedCount() : it->second;
}

} // namespace nv
