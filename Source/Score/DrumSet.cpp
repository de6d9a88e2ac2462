#include "Source/Score/DrumSet.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"

#include <cstring>
#include <map>
#include <mutex>

namespace nv {

namespace {

// The default drum of every staff position, from 8 steps below the bottom line of a five-line staff (entry 0)
// to 16 above it (entry 24): bass drums and low toms below the staff, snares and toms inside, hi-hats,
// cymbals and high percussion above.
constexpr unsigned char kDefaultMap[CDrumSet::kEntries] = {
    36, 61, 60, 63, 35, 37, 38, 42, 46, 44, 45, 69, 49, // positions -8 to 4
    51, 53, 74, 54, 55, 56, 76, 57, 75, 59, 79, 81,     // positions 5 to 16
};

constexpr int kBottomLineEntry = 8; // position 0

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<const CENFLoader*, const CDrumSet*>& Registry() {
    static std::map<const CENFLoader*, const CDrumSet*> registry;
    return registry;
}

} // namespace

CDrumSet::CDrumSet() {
    ResetToDefault();
}

void CDrumSet::MakeDefault(int kind, unsigned char* table) {
    std::memset(table, 0, kEntries);
    if (kind < 1 || kind > kTables)
        return;
    // A staff of k lines shows the positions from 2(k - 1) steps below the bottom line of a five-line staff's
    // window to as far above its top line.
    const int spread = 2 * (kind - 1);
    for (int position = -spread; position <= 8 + spread; ++position)
        table[kBottomLineEntry + position] = kDefaultMap[kBottomLineEntry + position];
}

void CDrumSet::ResetToDefault() {
    for (int kind = 1; kind <= kTables; ++kind)
        MakeDefault(kind, m_Tables[kind - 1]);
}

void CDrumSet::Load(CENFLoader& loader) {
    if (loader.GetVersion() >= kPerStaffVersion)
        loader.LoadBuffer(reinterpret_cast<char*>(&m_Tables[0][0]), kTables * kEntries);
    else
        loader.LoadBuffer(reinterpret_cast<char*>(m_Tables[kTables - 1]), kEntries);
}

void CDrumSet::Save(CENFSaver& saver) const {
    for (const auto& table : m_Tables)
        for (unsigned char entry : table)
            saver.AddNumber(reinterpret_cast<const char*>(&entry), 1);
}

bool CDrumSet::operator==(const CDrumSet& other) const {
    return std::memcmp(m_Tables, other.m_Tables, sizeof m_Tables) == 0;
}

CLoaderDrumSet::CLoaderDrumSet(const CENFLoader& loader) : m_pLoader(&loader) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry()[m_pLoader] = &m_DrumSet;
}

CLoaderDrumSet::~CLoaderDrumSet() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = Registry().find(m_pLoader);
    if (it != Registry().end() && it->second == &m_DrumSet)
        Registry().erase(it);
}

const CDrumSet* CLoaderDrumSet::Find(const CENFLoader& loader) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    const auto it = Registry().find(&loader);
    return it == Registry().end() ? nullptr : it->second;
}

} // namespace nv
