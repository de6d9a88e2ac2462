/*
 * Keeps the state of the score tools: one byte per command, a mode word, a history of recent tools
 * and the cursor that goes with them. A chosen command enters through UpdateCommandsState, which
 * toggles its check, settles the groups and enable bits that depend on it, then refreshes the
 * interface, the value windows and the cursor. StoreState puts the present choice at the front of
 * the history, and RestoreState plays the front entry back through UpdateCommandsState. Changes
 * made directly with SetCmdState or UncheckAll leave the cursor as it was until it is loaded
 * again.
 */
#include "Source/Score/Pagging/EMFPalettes.h"

#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"

#include <algorithm>
#include <cstdint>

namespace nv {

namespace {

// The state bytes at start, as runs of equal bytes from a first command to the next run's first.
struct CCmdStateRun {
    unsigned first;
    // Bit 0x20 means checked and bit 0x40 enabled. Bit 0x80 marks a command of the exclusive set:
    // choosing one unchecks the others of the set, apart from the note and dot pairing in
    // ApplyStandardState.
    unsigned char state;
};
// The runs must stay in ascending order of first, because InitialCmdState stops at the first run
// that begins after the id.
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

// Cursor ids of the modes and the standard arrow.
constexpr unsigned kControllerCursor = 221;
constexpr unsigned kArrowCursor = 32512;
constexpr unsigned kHiddenSymbolsCursor = 20607;
constexpr unsigned kDeleteAnyCursor = 20602;
constexpr unsigned kZoomCursor = 20603;
constexpr unsigned kPasteCursor = 165;
constexpr unsigned kSelectCursor = 19353;
constexpr unsigned kHandCursor = 342;
constexpr unsigned kGrabbingHandCursor = 343;
constexpr unsigned kShapeCursor = 212;
// What a tool's cursor id adds for deletion, a stem pointing down, the beams and the rehearsal letters.
constexpr unsigned kDeleteOffset = 512;
constexpr unsigned kStemDownOffset = 2048;
// Entry i belongs to kBeams[i], so the two tables have to keep the same order and length.
constexpr unsigned kBeamOffsets[] = {768, 832, 896};
constexpr unsigned kLetterMarkOffset = 3475;
constexpr unsigned kLetterMarkDeleteOffset = 2953;

CCursor* LoadPaletteCursor(unsigned id) {
    // The number itself travels in the pointer argument, as Windows resource ids do; there is no
    // string behind it, so it must never be dereferenced.
    return static_cast<CCursor*>(LoadCursorA(nullptr, reinterpret_cast<const char*>(std::uintptr_t{id})));
}

} // namespace

// Holds 2 for kCustomRestCommand, the pair 4, 4 for kCustomTimeCommand and the pair 3, 1 for
// kCustomGroupCommand. The array is static and Reset does not touch it, so values taken from the
// windows outlive a reset.
std::array<std::uint16_t, 5> CEMFPalettes::m_aCustoms = {2, 4, 4, 3, 1};

CEMFPalettes* CEMFPalettes::GetInstance() {
    static CEMFPalettes instance;
    return &instance;
}

CEMFPalettes::CEMFPalettes() {
    ResetToInitialState();
    StoreState();
}

// Reset has to come first, since it zeroes the mode and the bytes that are set here. None of the
// initial bytes has the check bit, so no tool is active afterwards, and the history is empty.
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
    // The last run starting at or before the id decides. For 16412 the runs at 16400 and 16410 are
    // taken in turn and the one at 16414 ends the loop, which gives 0x00.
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

// Builds the same layout as Serialize: each active command is followed by three zero words for
// beam, dot and grace, so six entries make 48 bytes that Deserialize can read.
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

// Beam, dot and grace are the first checked id of their group, or 0 when none is. Only the check
// bit is tested, so a beam that is checked but disabled is still recorded.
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
    // Entries are matched by the active command alone, so the same tool with another beam or dot
    // replaces its older entry. With 16504, 16436 in the list, adding 16436 gives 16436, 16504.
    m_list.remove_if([&state](const EMF_LAST_STATE& entry) { return entry.active == state.active; });
    m_list.push_front(state);
    Trim();
}

// Unlike AddState, this leaves older entries with the same active command in place.
void CEMFPalettes::States::PushState(const EMF_LAST_STATE& state) {
    m_list.push_front(state);
    Trim();
}

// A smaller capacity drops the oldest entries at once, and 0 empties the list; Front is therefore
// read only after an IsEmpty test.
void CEMFPalettes::States::SetCapacity(std::uint64_t capacity) {
    m_nCapacity = capacity;
    Trim();
}

void CEMFPalettes::States::AppendWord(std::vector<unsigned char>& bytes, std::uint16_t word) {
    // The low byte goes first, which the word reader in Deserialize depends on: 16528 is 0x4090
    // and is stored as 0x90, 0x40.
    bytes.push_back(static_cast<unsigned char>(word & 0xFF));
    bytes.push_back(static_cast<unsigned char>(word >> 8));
}

std::vector<unsigned char> CEMFPalettes::States::Serialize() const {
    std::vector<unsigned char> bytes;
    for (const EMF_LAST_STATE& state : m_list) {
        // Four words make 8 bytes per entry. The mode is not among them, so an entry read back has
        // the mode of a newly made EMF_LAST_STATE until StoreMode sets it.
        for (std::uint32_t word : {state.active, state.beam, state.dot, state.grace})
            AppendWord(bytes, static_cast<std::uint16_t>(word));
    }
    return bytes;
}

void CEMFPalettes::States::Deserialize(const std::vector<unsigned char>& bytes) {
    m_list.clear();
    // A length that is not a whole number of entries leaves the history empty; it also means word
    // never reads past the end.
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

// Takes the lowest id that is both exclusive and checked. When a note and a dot are checked
// together, such as 16404 and 16432, the answer is therefore the note.
unsigned CEMFPalettes::GetActiveCommand() const {
    for (unsigned i = 0; i + 1 < m_aCmdState.size(); ++i) {
        if ((m_aCmdState[i] & 0xA0) == 0xA0)
            return kFirstCommand + i;
    }
    return 0;
}

// Answers the first checked id rather than a plain yes or no, and ignores the enable bit and the
// exclusive bit.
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
    // Acts only when id has just been switched on and lies outside the exclusive set. A beam that
    // was toggled off fails the test, so the rest of its group is left as it is.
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
        // Only the enable bit changes and a check survives being disabled. A checked beam takes
        // effect again when a short note returns, which is why its users test both bits with 0x60.
        SetCmdState(id, static_cast<unsigned char>(anyChecked ? state | 0x40 : state & ~0x40));
    }
}

// Negative on toggles the command, 0 unchecks it and a positive value checks it. The exclusive set
// is cleared first, then the check of id is written.
void CEMFPalettes::ApplyStandardState(unsigned id, int on) {
    const unsigned char state = GetCmdState(id);
    // Read before the loop, because the loop can clear the check of id itself; a toggle decided
    // afterwards would switch the tool back on.
    const bool wasChecked = (state & 0x20) != 0;
    if (state & 0x80) {
        // Notes or rests and dots may be checked together. With 16404 checked, choosing 16432
        // keeps the note; choosing 16405 next clears both 16404 and the dot, while choosing 16404
        // again unchecks the note and keeps the dot.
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
    const bool check = on < 0 ? !wasChecked : on > 0;
    const unsigned char now = GetCmdState(id);
    SetCmdState(id, static_cast<unsigned char>(check ? now | 0x20 : now & ~0x20));
}

void CEMFPalettes::VerifyStandardState(unsigned id) {
    if (IsIn(id, kFirstCommand, kLastCommand))
        ApplyStandardState(id, -1);
}

void CEMFPalettes::VerifyStandardState(unsigned id, bool on) {
    if (IsIn(id, kFirstCommand, kLastCommand))
        ApplyStandardState(id, on ? 1 : 0);
}

int CEMFPalettes::UpdateCommandsState(unsigned id) {
    if (id < kFirstCommand || id > kLastCommand) {
        // An id outside the range, such as the 0 of a state without a tool, changes no check and
        // only reloads the cursor.
        LoadEMFCursor(GetActiveCommand(), false, false, false);
        return 0;
    }
    // These three stay on when chosen again; without this early return the toggle below would
    // uncheck them.
    const bool sharpFlatOrNatural = id == 16416 || id == 16418 || id == 16420;
    if (sharpFlatOrNatural && id == GetActiveCommand())
        return 0;
    ApplyStandardState(id, -1);
    // The order matters: the groups are settled after the toggle because they look at the new
    // check, and the enable bits come last because they depend on which notes and beams ended up
    // checked.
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
    // Runs after the toggle, since the value windows are shown or hidden by the new check bits.
    DialogCommands(id);
    LoadEMFCursor(GetActiveCommand(), false, false, false);
    // Remembered even when this choice has just switched the note or rest off.
    if (IsIn(id, 16400, 16408) || IsIn(id, 16422, 16430))
        m_nLastNoteRest = id;
    return 1;
}

bool CEMFPalettes::IsClusterToolOn() const {
    // 0x60 asks for both bits: the command has to be checked and enabled.
    return (GetCmdState(kClusterCommand) & 0x60) == 0x60;
}

// Asking can change the state: the first call after Shift is released brings the stored tool back
// and ends the lock.
bool CEMFPalettes::IsActiveStaffLocked() {
    // The lock lasts while Shift is held; released, the tool of before comes back.
    if ((m_nMode & kStaffLock) && GetKeyState(VK_SHIFT) >= 0) {
        RestoreState();
        m_nMode &= ~static_cast<unsigned long long>(kStaffLock);
    }
    if (m_nMode & kStaffLock)
        return true;
    // The low bit of GetKeyState is the toggle state, so Caps Lock being on locks the staff
    // without Shift.
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

void CEMFPalettes::StoreState() {
    const EMF_LAST_STATE current = GetCurrentState();
    // With no active tool the history stays as it is, and its front remains the tool that
    // RestoreState brings back.
    if (current.active != 0)
        m_states.AddState(current);
}

// UpdateCommandsState toggles, so the checks must have been cleared before this call or a tool
// that is still on would be switched off. The note goes before the dot because choosing a note
// unchecks the dots.
void CEMFPalettes::RestoreState(const EMF_LAST_STATE& state) {
    UpdateCommandsState(state.active);
    if (state.beam)
        UpdateCommandsState(state.beam);
    // When the dot is itself the active command, active and dot hold the same id, for example
    // 16432; choosing it a second time would uncheck it again.
    if (state.dot && IsCommandActive(16432, 16433) == 0)
        UpdateCommandsState(state.dot);
    Flags(kToolMask, state.mode);
}

void CEMFPalettes::RestoreState() {
    // While this flag is set, DialogCommands returns at once, so replaying the tools neither reads
    // values from the custom windows nor shows or hides them.
    m_nMode |= kRestoring;
    if (!m_states.IsEmpty())
        Flags(kToolMask, m_states.Front().mode);
    // Checks are cleared before the replay because choosing a command toggles it. With an empty
    // history this clearing is all that happens to the commands.
    for (unsigned i = 0; i + 1 < m_aCmdState.size(); ++i)
        m_aCmdState[i] = static_cast<unsigned char>(m_aCmdState[i] & ~0x20);
    if (!m_states.IsEmpty()) {
        // A copy: choosing the commands again must not read a front that changes under it.
        const EMF_LAST_STATE front = m_states.Front();
        RestoreState(front);
    }
    m_nMode &= ~static_cast<unsigned long long>(kRestoring);
}

// Updates only the mode of the newest entry, which RestoreMode reads back; without an entry both
// do nothing.
void CEMFPalettes::StoreMode() {
    if (!m_states.IsEmpty())
        m_states.Front().mode = static_cast<std::uint32_t>(m_nMode & kToolMask);
}

void CEMFPalettes::RestoreMode() {
    if (!m_states.IsEmpty())
        Flags(kToolMask, m_states.Front().mode);
}

CCursor* CEMFPalettes::LoadEMFCursor(unsigned id, bool controllerVisible, bool controllerCursor, bool grabbing) {
    m_nCursorId = id;
    // The flag is widened before it is complemented, as a 32-bit unsigned complement would also
    // clear the upper half of a 64-bit mode word.
    m_nMode &= ~static_cast<unsigned long long>(kArrowFallback);
    CCursor* cursor = nullptr;
    if (controllerVisible) {
        // Over the controller layers the palette's tools do not act.
        m_pCursor = LoadPaletteCursor(controllerCursor ? kControllerCursor : kArrowCursor);
        if (!m_pCursor)
            m_pCursor = LoadPaletteCursor(kArrowCursor);
        return m_pCursor;
    }
    // The modes are tried in a fixed order and the first match wins. The hidden-symbols cursor
    // stands outside that chain, so a mode found below replaces it; kDelete takes part only when
    // no tool is given and otherwise shifts the tool's own cursor id.
    bool modeCursor = true;
    if ((m_nMode & kHiddenSymbols) && id == 0)
        cursor = LoadPaletteCursor(kHiddenSymbolsCursor);
    if ((m_nMode & kDelete) && id == 0) {
        cursor = LoadPaletteCursor(kDeleteAnyCursor);
    } else if (m_nMode & kZoom) {
        cursor = LoadPaletteCursor(kZoomCursor);
        m_nMode |= kArrowFallback;
    } else if (m_nMode & (kPasteA | kPasteB)) {
        cursor = LoadPaletteCursor(kPasteCursor);
    } else if (m_nMode & (kSelect | kSelectB)) {
        cursor = LoadPaletteCursor(kSelectCursor);
    } else if (m_nMode & (kChangeVoice | kArrow)) {
        cursor = LoadPaletteCursor(kArrowCursor);
    } else if (m_nMode & kHand) {
        cursor = LoadPaletteCursor(grabbing ? kGrabbingHandCursor : kHandCursor);
    } else if (m_nMode & kEditShape) {
        cursor = LoadPaletteCursor(kShapeCursor);
    } else {
        modeCursor = false;
    }
    if (!modeCursor && id != 0) {
        // The offsets add up: 16404 with kInsert and kCursorFlip set and beam 16410 checked and
        // enabled becomes 16404 + 2048 + 768 = 19220.
        unsigned resource = id;
        if (m_nMode & kDelete)
            resource += kDeleteOffset;
        if (IsIn(id, 16402, 16408) && (m_nMode & (kInsert | kCursorFlip)) == (kInsert | kCursorFlip))
            resource += kStemDownOffset;
        if (IsIn(id, 16404, 16408)) {
            for (unsigned beam = 0; beam < 3; ++beam) {
                // A beam counts only when checked and enabled, and the first such beam decides.
                if ((GetCmdState(kBeams[beam]) & 0x60) == 0x60) {
                    resource += kBeamOffsets[beam];
                    break;
                }
            }
        }
        if (m_bLetterMarks && IsIn(id, 16536, 16545))
            resource += kLetterMarkOffset;
        else if (m_bLetterMarks && IsIn(id, 17048, 17057))
            resource += kLetterMarkDeleteOffset;
        m_nCursorId = resource;
        cursor = LoadPaletteCursor(resource);
    }
    // Reached with null when there is neither a mode cursor nor a tool, or when loading failed. In
    // the second case m_nCursorId keeps the id that was asked for, not the arrow's.
    if (!cursor) {
        cursor = LoadPaletteCursor(kArrowCursor);
        m_nMode |= kArrowFallback;
    }
    m_pCursor = cursor;
    return m_pCursor;
}

CCursor* CEMFPalettes::GetCurrentCursor() {
    // The arrow until a tool's cursor is loaded; made on first use, as cursors need the running application.
    if (!m_pCursor)
        m_pCursor = LoadPaletteCursor(kArrowCursor);
    return m_pCursor;
}

// Recomputes the cursor for the tool that is active now, without changing a check; a change of
// mode needs this before it shows in the cursor.
CCursor* CEMFPalettes::RedrawCursor(bool controllerVisible, bool controllerCursor, bool grabbing) {
    return LoadEMFCursor(GetActiveCommand(), controllerVisible, controllerCursor, grabbing);
}

// The index selects both the window and its place in m_aCustoms; -1 marks a command without a
// custom window, and callers must test for it before indexing.
int CEMFPalettes::CustomWindowIndex(unsigned id) const {
    switch (id) {
    case kCustomRestCommand:
        return 0;
    case kCustomTimeCommand:
        return 1;
    case kCustomGroupCommand:
        return 2;
    default:
        return -1;
    }
}

// Other ids are ignored. Null takes a window out of use, since both places that call the windows
// test for it first.
void CEMFPalettes::SetCustomValuesWindow(unsigned id, ICustomValuesWindow* pWindow) {
    if (const int index = CustomWindowIndex(id); index >= 0)
        m_apCustomWindows[static_cast<std::size_t>(index)] = pWindow;
}

void CEMFPalettes::UpdateCustomCommandsSettings(bool toCustoms, unsigned id) {
    if ((m_nMode & kRestoring) || !(GetCmdState(id) & 0x80))
        return;
    const int index = CustomWindowIndex(id);
    if (index < 0 || !m_apCustomWindows[static_cast<std::size_t>(index)])
        return;
    ICustomValuesWindow* window = m_apCustomWindows[static_cast<std::size_t>(index)];
    // The rest keeps one value in [0]; the two pairs sit at [1], [2] and [3], [4].
    const std::size_t first = index == 0 ? 0 : static_cast<std::size_t>(2 * index - 1);
    if (toCustoms) {
        // Both start at 0, so a value the window does not fill in is stored as 0.
        std::uint16_t a = 0;
        std::uint16_t b = 0;
        window->GetValues(a, b);
        m_aCustoms[first] = a;
        if (index != 0)
            m_aCustoms[first + 1] = b;
    } else {
        window->SetValues(m_aCustoms[first], index == 0 ? 0 : m_aCustoms[first + 1]);
    }
}

void CEMFPalettes::DialogCommands(unsigned id) {
    if (m_nMode & kRestoring)
        return;
    // The values of the chosen command are read before the loop below can hide its window.
    UpdateCustomCommandsSettings(true, id);
    for (unsigned command : {kCustomRestCommand, kCustomTimeCommand, kCustomGroupCommand}) {
        if (ICustomValuesWindow* window = m_apCustomWindows[static_cast<std::size_t>(CustomWindowIndex(command))])
            window->ShowWindow((GetCmdState(command) & 0x20) != 0);
    }
}

void CEMFPalettes::StoreCurrentState() {
    // Saves form a stack, so store and restore calls can be nested in pairs. The history, the
    // custom values and the cursor are not part of a save.
    m_current.emplace_back(m_nMode, m_aCmdState);
}

void CEMFPalettes::RestoreCurrentState() {
    // A restore without a matching store changes nothing; Reset empties the stack, so a restore
    // that follows it also ends here.
    if (m_current.empty())
        return;
    m_nMode = m_current.back().first;
    m_aCmdState = m_current.back().second;
    m_current.pop_back();
}

// With all at 0 only the exclusive commands are unchecked, so beams, whose initial bytes lack
// 0x80, keep their check. Any other value unchecks everything.
void CEMFPalettes::UncheckAll(int all) {
    for (unsigned char& state : m_aCmdState) {
        if (all || (state & 0x80))
            state = static_cast<unsigned char>(state & ~0x20);
    }
}

// Leaves every command disabled and unchecked, with no mode and no saved states.
// ResetToInitialState builds the usable starting state on top of this.
void CEMFPalettes::Reset() {
    m_nMode = 0;
    m_aCmdState.fill(0);
    m_current.clear();
    m_states.Clear();
}

} // namespace nv
