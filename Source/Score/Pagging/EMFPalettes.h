// The palette state of the score editor: one mode word of tool and option bits and a state byte per palette
// command (16400 to 16579), shared by every score view. The tools are exclusive within kToolMask; the
// hidden-symbols, automatic-spacing and automatic-beams bits combine with any tool.
//
// State byte bits: 0x20 checked, 0x40 enabled, 0x80 a command that takes part in the active-command test.
//
// Besides, a history of the last six tool states (one per active command, the most recent first) lives between
// runs in hidden setting 8349: the main window reads it when it is made and writes it back when it closes.
//
// Besides, the mouse cursor of the active tool in the current mode (loaded by cursor id from the embedded palette
// cursors), and the custom values of the multiple-measure rest, the custom time signature and the custom rhythmic
// group. The palette windows themselves belong to the user interface.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace nv {

class CCursor;
class CWnd;
class IPropertiesOwner;

// A window that edits the custom values of one palette command (the multiple-measure rest: one value; the custom
// time signature and rhythmic group: two). The palette state shows it while its command is checked.
class ICustomValuesWindow {
public:
    virtual ~ICustomValuesWindow() = default;
    virtual void GetValues(std::uint16_t& first, std::uint16_t& second) const = 0;
    virtual void SetValues(std::uint16_t first, std::uint16_t second) = 0;
    virtual void ShowWindow(bool show) = 0;
};

// One tool state: the mode bits a state keeps, the active command (0 none), and the checked beam, dot and grace
// kind (0 none).
struct EMF_LAST_STATE {
    std::uint32_t mode = 0;
    std::uint32_t active = 0;
    std::uint32_t beam = 0;
    std::uint32_t dot = 0;
    std::uint32_t grace = 0;
    bool operator==(const EMF_LAST_STATE&) const = default;
};

class CEMFPalettes {
public:
    // The history of recent tool states, the front the most recent.
    class States {
    public:
        using List = std::list<EMF_LAST_STATE>;
        // Drops the entries of the same active command, puts the state in front and trims to the capacity.
        void AddState(const EMF_LAST_STATE& state);
        // Puts the state in front without dropping duplicates; trims to the capacity.
        void PushState(const EMF_LAST_STATE& state);
        void SetCapacity(std::uint64_t capacity);
        std::uint64_t GetCapacity() const { return m_nCapacity; }
        // The most recent state; the history must not be empty.
        const EMF_LAST_STATE& Front() const { return m_list.front(); }
        EMF_LAST_STATE& Front() { return m_list.front(); }
        bool IsEmpty() const { return m_list.empty(); }
        std::size_t GetSize() const { return m_list.size(); }
        List::const_iterator begin() const { return m_list.begin(); }
        List::const_iterator end() const { return m_list.end(); }
        void Clear() { m_list.clear(); }

        // Hidden setting 8349: per state, front first, the active command, beam, dot and grace kind as 16-bit
        // little-endian words (the mode is not kept).
        std::vector<unsigned char> Serialize() const;
        // The list from such bytes; a length that is not a multiple of 8 leaves it empty.
        void Deserialize(const std::vector<unsigned char>& bytes);
        void WriteToSettings() const;
        void ReadFromSettings();
        static void AppendWord(std::vector<unsigned char>& bytes, std::uint16_t word);

    private:
        void Trim();

        std::uint64_t m_nCapacity = 6;
        List m_list;
    };
    static constexpr unsigned kHistorySetting = 8349;

    enum : unsigned long long {
        kCursorUp = 0x1,
        kCursorFlip = 0x2,
        kArrowFallback = 0x4,
        kStaffLock = 0x8,
        kInsert = 0x10,
        kDelete = 0x40,
        kSelect = 0x100,
        kSelectB = 0x200,
        kChangeVoice = 0x400,
        kZoom = 0x800,
        kPasteA = 0x1000,
        kPasteB = 0x2000,
        kRestoring = 0x4000,
        kEditShape = 0x8000,
        kHiddenSymbols = 0x10000,
        kArrow = 0x100000,
        kHand = 0x200000,
        kAutoSpacing = 0x400000,
        kAutoBeams = 0x800000,
        kToolMask = 0x30BF58,
        kHitMask = 0x31BF58,
    };
    static constexpr unsigned kFirstCommand = 16400;
    static constexpr unsigned kLastCommand = 16579;
    static constexpr unsigned kClusterCommand = 16409;

    static CEMFPalettes* GetInstance();

    // The main frame's creation; there is nothing to make.
    bool Create(CWnd* pFrame);
    // Declares hidden setting 8349 with the default history (six tool states, no beam, dot or grace kind).
    static void InitializeHiddenProperties(IPropertiesOwner* pOwner);
    static std::vector<unsigned char> DefaultHistory();
    // The state byte a command has when the program starts; 0 outside the palette's range.
    static unsigned char InitialCmdState(unsigned id);
    // Writes the history to the settings, or reads it from them.
    bool Profile(bool write);
    States& GetStates() { return m_states; }
    const States& GetStates() const { return m_states; }
    // The tool state now; not recorded.
    EMF_LAST_STATE GetCurrentState() const;
    // The most recent recorded state; a zero state when the history is empty (a damaged setting 8349).
    EMF_LAST_STATE GetLastState() const { return m_states.IsEmpty() ? EMF_LAST_STATE{} : m_states.Front(); }
    // Whether the user may change the command's value (false for ties, the multiple rest and the dots).
    static bool IsChangeable(unsigned id);

    unsigned long long GetMode() const { return m_nMode; }
    // mode := (mode AND NOT mask) OR bits.
    void Flags(unsigned long long mask, unsigned long long bits) { m_nMode = (m_nMode & ~mask) | bits; }

    // The state byte of a palette command; 0 outside the palette's range.
    unsigned char GetCmdState(unsigned id) const;
    void SetCmdState(unsigned id, unsigned char state);
    // The first command whose state has both 0x20 and 0x80; 0 when none. The last command (16579) never counts.
    unsigned GetActiveCommand() const;

    // Choosing a palette command: a tool releases the other active tools (a dot stays with a note or rest that
    // was already checked, notes and rests stay with a dot), the command's check turns over, beams and grace kinds
    // are radio groups, the beams are enabled while a note of an eighth or shorter is checked and the grace kinds
    // while one of an eighth to a thirty-second is (or a shorter one with a beam). 1 when the state changed; 0 for
    // an id outside the palette and for the active sharp, flat or natural chosen again.
    int UpdateCommandsState(unsigned id);
    // UpdateCommandsState of the note or rest chosen last (the quarter note at start).
    int UpdateNoteRestCommandState() { return UpdateCommandsState(m_nLastNoteRest); }
    unsigned GetLastNoteRestCommand() const { return m_nLastNoteRest; }
    // The core of choosing: a tool releases the other active tools (with the dot exceptions) and the command's
    // check turns over; the second form sets it to on instead. No groups, enabling, refreshing or cursor.
    void VerifyStandardState(unsigned id);
    void VerifyStandardState(unsigned id, bool on);
    // A radio group of non-tools: when id is checked, not a tool and within first..last, the others lose their
    // check.
    void VerifyCheckState(unsigned first, unsigned last, unsigned id);
    // Enables first2..last2 when any of first..last is checked, else disables them.
    void VerifyEnableState(unsigned first, unsigned last, unsigned first2, unsigned last2);
    // The first command of the range whose state has 0x20; 0 when none.
    unsigned IsCommandActive(unsigned first, unsigned last) const;
    // Whether the cluster tool is checked and enabled (state bits 0x20 and 0x40).
    bool IsClusterToolOn() const;
    // Bit 0x8 while Shift is held (released, the tool state of before comes back and the bit goes), or Caps Lock
    // on: the active staff does not follow the pointer.
    bool IsActiveStaffLocked();

    // Records the tool state in the history when a command is active.
    void StoreState();
    // Back to the most recent recorded state: its mode, its tool, beam and dot (the grace kind stays as it is).
    void RestoreState();
    // Re-applies a given state's tool, beam and dot and then its mode.
    void RestoreState(const EMF_LAST_STATE& state);
    // The mode bits of the most recent recorded state: set from the mode now / put back into the mode.
    void StoreMode();
    void RestoreMode();

    // The cursor of a palette command (0 for none) in the current mode: the graphical controllers' cursor or the
    // arrow while a controller layer is shown, the mode's cursor, else the tool's own (deletion, stem-down and
    // beamed variants by id); the arrow, with mode bit 0x04, when none loads.
    CCursor* LoadEMFCursor(unsigned id, bool controllerVisible, bool controllerCursor, bool grabbing);
    // LoadEMFCursor of the active command.
    CCursor* RedrawCursor(bool controllerVisible, bool controllerCursor, bool grabbing);
    // The cursor loaded last; the arrow before any.
    CCursor* GetCurrentCursor();
    // The id last given to LoadEMFCursor, or the resource id it adjusted it to.
    unsigned GetCursorId() const { return m_nCursorId; }
    bool GetLetterMarks() const { return m_bLetterMarks; }

    // The custom values: [0] the multiple-measure rest's count, [1] and [2] the custom time signature, [3] and
    // [4] the custom rhythmic group.
    static std::array<std::uint16_t, 5> m_aCustoms;
    static constexpr unsigned kCustomRestCommand = 16431;
    static constexpr unsigned kCustomTimeCommand = 16497;
    static constexpr unsigned kCustomGroupCommand = 16503;
    // The custom-value window of 16431, 16497 or 16503 (null removes it); the palette does not own it.
    void SetCustomValuesWindow(unsigned id, ICustomValuesWindow* pWindow);
    // Copies a chosen custom tool's window values into the custom values, then shows each window while its
    // command is checked (nothing while a restore runs).
    void DialogCommands(unsigned id);
    // For a custom tool, copies its values from its window to the custom values (toCustoms) or back.
    void UpdateCustomCommandsSettings(bool toCustoms, unsigned id);
    // Keeps and restores the whole state around a temporary change.
    void StoreCurrentState();
    void RestoreCurrentState();
    // Clears the checked bit of every command with bit 0x80, and with all set of every command.
    void UncheckAll(int all);

    // Back to no tool, no command checked, nothing saved (tests and new sessions).
    void Reset();
    // Back to the state of a new start: the first command states, insert mode, nothing saved.
    void ResetToInitialState();

private:
    CEMFPalettes();
    // Steps 3 and 4 of choosing; on < 0 toggles.
    void ApplyStandardState(unsigned id, int on);
    // The window of a custom tool and the custom values it edits; -1 for other ids.
    int CustomWindowIndex(unsigned id) const;

    unsigned long long m_nMode = 0;
    CCursor* m_pCursor = nullptr;
    unsigned m_nCursorId = 0;
    bool m_bLetterMarks = false;
    std::array<ICustomValuesWindow*, 3> m_apCustomWindows{};
    std::array<unsigned char, kLastCommand - kFirstCommand + 1> m_aCmdState{};
    std::vector<std::pair<unsigned long long, decltype(m_aCmdState)>> m_current;
    States m_states;
    unsigned m_nLastNoteRest = 16403;
};

} // namespace nv
