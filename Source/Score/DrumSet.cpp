#include "Source/Score/DrumSet.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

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

// Whether a staff pitch lies among the 25 positions of the tables.
bool IsMapped(int staffPitch) {
    return staffPitch >= CDrumSet::kFirstStaffPitch && staffPitch < CDrumSet::kFirstStaffPitch + CDrumSet::kEntries;
}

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

void CDrumSet::GetTable(int kind, unsigned char* out) const {
    if (kind < 1 || kind > kTables) {
        std::fill_n(out, kEntries, 0);
        return;
    }
    std::copy_n(m_Tables[kind - 1], kEntries, out);
}

void CDrumSet::SetTable(int kind, const unsigned char* in) {
    if (kind >= 1 && kind <= kTables)
        std::copy_n(in, kEntries, m_Tables[kind - 1]);
}

unsigned char* CDrumSet::TableForLines(int lines) {
    return const_cast<unsigned char*>(std::as_const(*this).TableForLines(lines));
}

const unsigned char* CDrumSet::TableForLines(int lines) const {
    // The line count comes from a measure's data: wrap large counts as the tables always have, refuse the rest.
    if (lines < 1)
        return nullptr;
    return m_Tables[(lines - 1) % kTables];
}

int CDrumSet::GetMidiPitch(int lines, int staffPitch) const {
    const unsigned char* table = TableForLines(lines);
    if (table == nullptr || !IsMapped(staffPitch))
        return 0;
    return table[staffPitch - kFirstStaffPitch];
}

int CDrumSet::GetStaffPitchForMidiPitch(int lines, int midiPitch) const {
    const unsigned char* table = TableForLines(lines);
    if (table == nullptr)
        return -1;
    for (int i = 0; i < kEntries; ++i)
        if (table[i] == midiPitch)
            return kFirstStaffPitch + i;
    return -1;
}

void CDrumSet::SetMidiPitchForStaffPitch(int lines, int staffPitch, int midiPitch) {
    unsigned char* table = TableForLines(lines);
    if (table == nullptr || !IsMapped(staffPitch) || midiPitch < 0 || midiPitch > 255)
        return;
    table[staffPitch - kFirstStaffPitch] = static_cast<unsigned char>(midiPitch);
}

void CDrumSet::SetWithSwap(int kind, int index, unsigned char midiPitch) {
    if (kind < 1 || kind > kTables || index < 0 || index >= kEntries)
        return;
    unsigned char* table = m_Tables[kind - 1];
    for (int j = 0; j < kEntries; ++j) {
        if (table[j] == midiPitch) {
            table[j] = table[index];
            break;
        }
    }
    table[index] = midiPitch;
}

int CDrumSet::SetupForPitches(const char* used) {
    if (used == nullptr)
        return kTables;
    std::vector<unsigned char> pitches;
    for (int p = 0; p < 256; ++p)
        if (used[p] != 0)
            pitches.push_back(static_cast<unsigned char>(p));

    // Up to six drums stand around the middle line of a staff of as few lines as shows them, each moved there
    // by an exchange so that no drum is left twice in the table.
    auto place = [&](int kind, std::initializer_list<int> indexes) {
        size_t next = 0;
        for (int index : indexes)
            SetWithSwap(kind, index, pitches[next++]);
        return kind;
    };
    switch (pitches.size()) {
    case 0:
        return kTables;
    case 1:
        return place(1, {12});
    case 2:
        return place(2, {10, 14});
    case 3:
        return place(3, {10, 12, 14});
    case 4:
        return place(3, {10, 11, 12, 14});
    case 5:
        return place(3, {10, 11, 12, 13, 14});
    case 6:
        return place(2, {9, 10, 11, 13, 14, 15});
    default:
        break;
    }

    // More drums: those the five-line table lacks take the positions nearest the middle line whose drums are
    // not needed. The outermost positions are never given up.
    static constexpr int kSpreadOrder[] = {12, 13, 11, 14, 10, 15, 9, 16, 8, 17, 7, 18,
                                           6,  19, 5,  20, 4,  21, 3, 22, 2, 23, 1};
    unsigned char* table = m_Tables[kTables - 1];
    for (unsigned char pitch : pitches) {
        if (std::find(table, table + kEntries, pitch) != table + kEntries)
            continue;
        for (int index : kSpreadOrder) {
            if (used[table[index]] == 0) {
                table[index] = pitch;
                break;
            }
        }
    }
    return kTables;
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
