#include "Source/Score/Pagging/EMFPalettes.h"

#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"

#include <algorithm>

namespace nv {

namespace {

// The state bytes at start, as runs of equal bytes from a first command to the next run's first.
struct CCmdStateRun {
    unsigned first;
    unsigned char state;
};
constexpr CCmdStateRun kInitialCmdStates[] = {
    {16400, 0xC0}, {16410, 0x00}, {16414, 0xC0}, {16421, 0x40}, {16422, 0xC0}, {16434, 0xC3},
    {16447, 0xC2}, {16456, 0xC1}, {16474, 0xC2}, {16498, 0xC0}, {16504, 0xC4}, {16518, 0xC5},
    {16529, 0xC6}, {16546, 0xC2}, {16548, 0xC3}, {16549, 0xC6}, {16552, 0xC5}, {16553, 0xC2},
    {16554, 0xC4}, {16556, 0xC3}, {16558, 0xC4}, {16559, 0xC1}, {16561, 0xC0}, {16562, 0xC5},
    {16563, 0xC3}, {16568, 0x40}, {16574, 0x00}, {16576, 0xC6}, {16578, 0xC2}, {16579, 0x00},
};

// The active commands of the default history, most recent first.
constexpr unsigned kDefaultHistory[] = {16528, 16436, 16574, 16575, 16504, 16505};

constexpr unsigned kBeams[] = {16410, 16411, 16412};
constexpr unsigned kDots[] = {16432, 16433};
constexpr unsigned kGraceKinds[] = {16574, 16575};

} // namespace

CEMFPalettes* CEMFPalettes::GetInstance() {
    static CEMFPalettes instance;
    return &instance;
}

CEMFPalettes::CEMFPalettes() {
    ResetToInitialState();
}

void CEMFPalettes::ResetToInitialState() {
    Reset();
    m_nMode = kInsert;
    m_nLastNoteRest = 16403;
    for (unsigned id = kFirstCommand; id <= kLastCommand; ++id)
        SetCmdState(id, InitialCmdState(id));
}

unsigned char CEMFPalettes::InitialCmdState(unsigned id) {
    if (id < kFirstCommand || id > kLastCommand)
        return 0;
    unsigned char state = 0;
    for (const CCmdStateRun& run : kInitialCmdStates) {
        if (run.first > id)
            break;
        state = run.state;
    }
    return state;
}

bool CEMFPalettes::Create(CWnd*) {
    return true;
}

std::vector<unsigned char> CEMFPalettes::DefaultHistory() {
    std::vector<unsigned char> bytes;
    for (unsigned active : kDefaultHistory) {
        States::AppendWord(bytes, static_cast<std::uint16_t>(active));
        for (int word = 0; word < 3; ++word)
            States::AppendWord(bytes, 0);
    }
    return bytes;
}

void CEMFPalettes::InitializeHiddenProperties(IPropertiesOwner* pOwner) {
    if (pOwner)
        pOwner->CreateItem_binary(kHistorySetting, true, DefaultHistory());
}

bool CEMFPalettes::Profile(bool write) {
    if (write)
        m_states.WriteToSettings();
    else
        m_states.ReadFromSettings();
    return true;
}

bool CEMFPalettes::IsChangeable(unsigned id) {
    return id != 16414 && id != 16415 && id != 16431 && id != 16432 && id != 16433;
}

EMF_LAST_STATE CEMFPalettes::GetCurrentState() const {
    auto firstChecked = [this](const auto& ids) -> std::uint32_t {
        for (unsigned id : ids) {
            if (GetCmdState(id) & 0x20)
                return id;
        }
        return 0;
    };
    EMF_LAST_STATE state;
    state.mode = static_cast<std::uint32_t>(m_nMode & kToolMask);
    state.active = GetActiveCommand();
    state.beam = firstChecked(kBeams);
    state.dot = firstChecked(kDots);
    state.grace = firstChecked(kGraceKinds);
    return state;
}

// ---- The history

void CEMFPalettes::States::Trim() {
    while (m_list.size() > m_nCapacity)
        m_list.pop_back();
}

void CEMFPalettes::States::AddState(const EMF_LAST_STATE& state) {
    m_list.remove_if([&state](const EMF_LAST_STATE& entry) { return entry.active == state.active; });
    m_list.push_front(state);
    Trim();
}

void CEMFPalettes::States::PushState(const EMF_LAST_STATE& state) {
    m_list.push_front(state);
    Trim();
}

void CEMFPalettes::States::SetCapacity(std::uint64_t capacity) {
    m_nCapacity = capacity;
    Trim();
}

void CEMFPalettes::States::AppendWord(std::vector<unsigned char>& bytes, std::uint16_t word) {
    bytes.push_back(static_cast<unsigned char>(word & 0xFF));
    bytes.push_back(static_cast<unsigned char>(word >> 8));
}

std::vector<unsigned char> CEMFPalettes::States::Serialize() const {
    std::vector<unsigned char> bytes;
    for (const EMF_LAST_STATE& state : m_list) {
        for (std::uint32_t word : {state.active, state.beam, state.dot, state.grace})
            AppendWord(bytes, static_cast<std::uint16_t>(word));
    }
    return bytes;
}

void CEMFPalettes::States::Deserialize(const std::vector<unsigned char>& bytes) {
    m_list.clear();
    if (bytes.size() % 8 != 0)
        return;
    auto word = [&bytes](std::size_t at) { return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8)); };
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        EMF_LAST_STATE state;
        state.active = word(at);
        state.beam = word(at + 2);
        state.dot = word(at + 4);
        state.grace = word(at + 6);
        AddState(state);
    }
    // Each state went in front of the one before: turned round, the first stored is the front again.
    m_list.reverse();
}

void CEMFPalettes::States::WriteToSettings() const {
    if (IPropertiesOwner* pSettings = CGProperties::getInstance())
        pSettings->SetHiddenPropertyValue_binary(kHistorySetting, Serialize());
}

void CEMFPalettes::States::ReadFromSettings() {
    IPropertiesOwner* pSettings = CGProperties::getInstance();
    if (!pSettings) {
        m_list.clear();
        return;
    }
    Deserialize(pSettings->GetHiddenPropertyValue_binary(kHistorySetting));
}

unsigned char CEMFPalettes::GetCmdState(unsigned id) const {
    if (id < kFirstCommand || id > kLastCommand)
        return 0;
    return m_aCmdState[id - kFirstCommand];
}

void CEMFPalettes::SetCmdState(unsigned id, unsigned char state) {
    if (id >= kFirstCommand && id <= kLastCommand)
        m_aCmdState[id - kFirstCommand] = state;
}

unsigned CEMFPalettes::GetActiveCommand() const {
    for (unsigned i = 0; i + 1 < m_aCmdState.size(); ++i) {
        if ((m_aCmdState[i] & 0xA0) == 0xA0)
            return kFirstCommand + i;
    }
    return 0;
}

unsigned CEMFPalettes::IsCommandActive(unsigned first, unsigned last) const {
    for (unsigned id = first; id <= last; ++id) {
        if (GetCmdState(id) & 0x20)
            return id;
    }
    return 0;
}

namespace {
bool IsIn(unsigned id, unsigned first, unsigned last) {
    return id >= first && id <= last;
}
} // namespace

void CEMFPalettes::VerifyCheckState(unsigned first, unsigned last, unsigned id) {
    const unsigned char state = GetCmdState(id);
    if (!(state & 0x20) || (state & 0x80) || !IsIn(id, first, last))
        return;
    for (unsigned other = first; other <= last; ++other)
        SetCmdState(other, static_cast<unsigned char>(GetCmdState(other) & ~0x20));
    SetCmdState(id, static_cast<unsigned char>(GetCmdState(id) | 0x20));
}

void CEMFPalettes::VerifyEnableState(unsigned first, unsigned last, unsigned first2, unsigned last2) {
    const bool anyChecked = IsCommandActive(first, last) != 0;
    for (unsigned id = first2; id <= last2; ++id) {
        const unsigned char state = GetCmdState(id);
        SetCmdState(id, static_cast<unsigned char>(anyChecked ? state | 0x40 : state & ~0x40));
    }
}

int CEMFPalettes::UpdateCommandsState(unsigned id) {
    if (id < kFirstCommand || id > kLastCommand)
        return 0;
    const bool sharpFlatOrNatural = id == 16416 || id == 16418 || id == 16420;
    if (sharpFlatOrNatural && id == GetActiveCommand())
        return 0;
    const unsigned char state = GetCmdState(id);
    const bool wasChecked = (state & 0x20) != 0;
    if (state & 0x80) {
        const bool keepDots = wasChecked && (IsIn(id, 16401, 16408) || IsIn(id, 16423, 16430));
        const bool keepNotesAndRests = id == 16432 || id == 16433;
        for (unsigned other = kFirstCommand; other < kLastCommand; ++other) {
            const unsigned char otherState = GetCmdState(other);
            if ((otherState & 0xA0) != 0xA0)
                continue;
            const bool isDot = other == 16432 || other == 16433;
            const bool isNoteOrRest = IsIn(other, 16401, 16408) || IsIn(other, 16423, 16430);
            if ((isDot && keepDots) || (isNoteOrRest && keepNotesAndRests))
                continue;
            SetCmdState(other, static_cast<unsigned char>(otherState & ~0x20));
        }
    }
    const unsigned char now = GetCmdState(id);
    SetCmdState(id, static_cast<unsigned char>(wasChecked ? now & ~0x20 : now | 0x20));
    VerifyCheckState(16410, 16412, id);
    VerifyCheckState(16574, 16575, id);
    VerifyEnableState(16404, 16408, 16410, 16412);
    // The grace kinds follow the notes of an eighth to a thirty-second, or any beamed short note.
    const bool graceNotes = IsCommandActive(16404, 16406) != 0 ||
                            (IsCommandActive(16410, 16412) != 0 && IsCommandActive(16404, 16408) != 0);
    for (unsigned grace = 16574; grace <= 16575; ++grace) {
        const unsigned char graceState = GetCmdState(grace);
        SetCmdState(grace, static_cast<unsigned char>(graceNotes ? graceState | 0x40 : graceState & ~0x40));
    }
    // Buttons and menu entries of the palette show the new checks at once.
    NVQtActionManager::Get()->UpdateCommandUI();
    if (IsIn(id, 16400, 16408) || IsIn(id, 16422, 16430))
        m_nLastNoteRest = id;
    return 1;
}

bool CEMFPalettes::IsClusterToolOn() const {
    return (GetCmdState(kClusterCommand) & 0x60) == 0x60;
}

bool CEMFPalettes::IsActiveStaffLocked() const {
    if ((m_nMode & kStaffLock) && GetKeyState(VK_SHIFT) < 0)
        return true;
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

void CEMFPalettes::StoreState() {
    SavedState state;
    state.mode = m_nMode & kToolMask;
    for (unsigned i = 0; i < m_aCmdState.size(); ++i) {
        if (m_aCmdState[i] & 0x20)
            state.checked.push_back(kFirstCommand + i);
    }
    if (!state.checked.empty())
        m_saved.push_back(std::move(state));
    const EMF_LAST_STATE current = GetCurrentState();
    if (current.active != 0)
        m_states.AddState(current);
}

void CEMFPalettes::RestoreState() {
    if (m_saved.empty())
        return;
    const SavedState state = std::move(m_saved.back());
    m_saved.pop_back();
    Flags(kToolMask, state.mode);
    for (unsigned id : state.checked)
        SetCmdState(id, static_cast<unsigned char>(GetCmdState(id) | 0x20));
}

void CEMFPalettes::StoreCurrentState() {
    m_current.emplace_back(m_nMode, m_aCmdState);
}

void CEMFPalettes::RestoreCurrentState() {
    if (m_current.empty())
        return;
    m_nMode = m_current.back().first;
    m_aCmdState = m_current.back().second;
    m_current.pop_back();
}

void CEMFPalettes::UncheckAll(int all) {
    for (unsigned char& state : m_aCmdState) {
        if (all || (state & 0x80))
            state = static_cast<unsigned char>(state & ~0x20);
    }
}

void CEMFPalettes::Reset() {
    m_nMode = 0;
    m_aCmdState.fill(0);
    m_saved.clear();
    m_current.clear();
    m_states.Clear();
}

} // namespace nv
