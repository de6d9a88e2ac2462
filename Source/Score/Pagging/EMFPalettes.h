// The palette state of the score editor: one mode word of tool and option bits and a state byte per palette
// command (16400 to 16579), shared by every score view. The tools are exclusive within kToolMask; the
// hidden-symbols, automatic-spacing and automatic-beams bits combine with any tool.
//
// State byte bits: 0x20 checked, 0x40 enabled, 0x80 a command that takes part in the active-command test.
//
// Besides, a history of the last six tool states (one per active command, the most recent first) lives between
// runs in hidden setting 8349: the main window reads it when it is made and writes it back when it closes.
//
// This holds only the state that the editing context reads and changes; the palette windows and their cursors
// belong to the user interface.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace nv {

class CWnd;
class IPropertiesOwner;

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
        kStaffLock = 0x8,
        kInsert = 0x10,
        kDelete = 0x40,
        kSelect = 0x100,
        kChangeVoice = 0x400,
        kZoom = 0x800,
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
    // The most recent recorded state; the history must not be empty.
    const EMF_LAST_STATE& GetLastState() const { return m_states.Front(); }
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
    // A radio group of non-tools: when id is checked, not a tool and within first..last, the others lose their
    // check.
    void VerifyCheckState(unsigned first, unsigned last, unsigned id);
    // Enables first2..last2 when any of first..last is checked, else disables them.
    void VerifyEnableState(unsigned first, unsigned last, unsigned first2, unsigned last2);
    // The first command of the range whose state has 0x20; 0 when none.
    unsigned IsCommandActive(unsigned first, unsigned last) const;
    // Whether the cluster tool is checked and enabled (state bits 0x20 and 0x40).
    bool IsClusterToolOn() const;
    // Bit 0x8 while Shift is held, or Caps Lock on: the active staff does not follow the pointer.
    bool IsActiveStaffLocked() const;

    // Pushes the checked commands and the tool bits as a saved state (nothing when no command is checked), and
    // records the tool state in the history when a command is active; RestoreState brings back the latest one.
    void StoreState();
    void RestoreState();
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

    struct SavedState {
        unsigned long long mode = 0;
        std::vector<unsigned> checked;
    };
    unsigned long long m_nMode = 0;
    std::array<unsigned char, kLastCommand - kFirstCommand + 1> m_aCmdState{};
    std::vector<SavedState> m_saved;
    std::vector<std::pair<unsigned long long, decltype(m_aCmdState)>> m_current;
    States m_states;
    unsigned m_nLastNoteRest = 16403;
};

} // namespace nv
