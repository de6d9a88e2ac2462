// The palette state of the score editor: one mode word of tool and option bits and a state byte per palette
// command (16400 to 16579), shared by every score view. The tools are exclusive within kToolMask; the
// hidden-symbols, automatic-spacing and automatic-beams bits combine with any tool.
//
// State byte bits: 0x20 checked, 0x40 enabled, 0x80 a command that takes part in the active-command test.
//
// This holds only the state that the editing context reads and changes; the palette windows and their cursors
// belong to the user interface.
#pragma once

#include <array>
#include <vector>

namespace nv {

class CEMFPalettes {
public:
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

    unsigned long long GetMode() const { return m_nMode; }
    // mode := (mode AND NOT mask) OR bits.
    void Flags(unsigned long long mask, unsigned long long bits) { m_nMode = (m_nMode & ~mask) | bits; }

    // The state byte of a palette command; 0 outside the palette's range.
    unsigned char GetCmdState(unsigned id) const;
    void SetCmdState(unsigned id, unsigned char state);
    // The first command whose state has both 0x20 and 0x80; 0 when none.
    unsigned GetActiveCommand() const;
    // The first command of the range whose state has 0x20; 0 when none.
    unsigned IsCommandActive(unsigned first, unsigned last) const;
    // Whether the cluster tool is checked and enabled (state bits 0x20 and 0x40).
    bool IsClusterToolOn() const;
    // Bit 0x8 while Shift is held, or Caps Lock on: the active staff does not follow the pointer.
    bool IsActiveStaffLocked() const;

    // Pushes the checked commands and the tool bits as a saved state (nothing when no command is checked);
    // RestoreState brings back the latest one.
    void StoreState();
    void RestoreState();
    // Keeps and restores the whole state around a temporary change.
    void StoreCurrentState();
    void RestoreCurrentState();
    // Clears the checked bit of every command with bit 0x80, and with all set of every command.
    void UncheckAll(int all);

    // Back to no tool, no command checked, nothing saved (tests and new sessions).
    void Reset();

private:
    struct SavedState {
        unsigned long long mode = 0;
        std::vector<unsigned> checked;
    };
    unsigned long long m_nMode = 0;
    std::array<unsigned char, kLastCommand - kFirstCommand + 1> m_aCmdState{};
    std::vector<SavedState> m_saved;
    std::vector<std::pair<unsigned long long, decltype(m_aCmdState)>> m_current;
};

} // namespace nv
