/*
 * Opens the colour chooser on a colour with its top byte cleared, and keeps one process-wide table
 * that MatchCustomColor both searches and fills.
 */
#include "Source/UI/Dialogs/NVColorDlg.h"

#include <array>

namespace nv {

namespace {

constexpr unsigned kEmptyColourSlot = 0xFFFFFFFFu;

std::array<unsigned, 16>& CustomColours() {
    static std::array<unsigned, 16> table = {0xF0FFFF,         0xFFF0F0,         0xFFF0FF,         0xF0FFF0,
                                             0xFFFFF0,         0xF0F0FF,         0xF0F0F0,         kEmptyColourSlot,
                                             kEmptyColourSlot, kEmptyColourSlot, kEmptyColourSlot, kEmptyColourSlot,
                                             kEmptyColourSlot, kEmptyColourSlot, kEmptyColourSlot, kEmptyColourSlot};
    return table;
}

} // namespace

CNVColorDlg::CNVColorDlg(unsigned colour, unsigned flags, CWnd* pParent)
    : CColorDialog(colour & 0xFFFFFFu, flags, pParent) {}

int MatchCustomColor(unsigned colour) {
    std::array<unsigned, 16>& table = CustomColours();
    // The comparison covers the top byte too, so 0x01F0FFFF does not match the tint 0xF0FFFF. The
    // search ends before anything is stored, so a colour already held is not entered twice.
    for (unsigned slot : table) {
        if (slot != kEmptyColourSlot && slot == colour)
            return 1;
    }
    for (unsigned& slot : table) {
        if (slot == kEmptyColourSlot) {
            slot = colour;
            return 0;
        }
    }
    // The other 15 slots stay, so the next unknown colour replaces this one.
    table[0] = colour;
    return 0;
}

} // namespace nv
