// What the editing context hands the staff properties dialog and reads back from it, through IScoreDialogs: the
// dialog belongs to the user interface above this library.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/DrumSet.h"

namespace nv {

struct CStaffPropDialogValues {
    static constexpr int kMaxStrings = 20;
    // The staff kinds the dialog tells apart.
    enum Kind : int { kNormal = 0, kPercussion = 1, kTablature = 2 };

    // Given: the staff's name, whether a staff of a page line was clicked, the measures per line offered.
    CString m_strPartName;
    bool m_bHasLineStaff = false;
    // Given: the staff's kind with the three line values of its measure (the dialog finds the row of all four);
    // a tablature whose clef carries its own tuning is a custom tablature. Read back: the chosen row's values.
    Kind m_nKind = kNormal;
    int m_nLines = 5;
    int m_nFirstLinePos = 0x8000;
    unsigned m_nHiddenMask = 0;
    bool m_bCustomTab = false;
    // Given: the tablature command opens with the six-string tablature chosen and applied.
    bool m_bTablatureCommand = false;
    // Given and read back: the tuning, string 1 (the highest) first, and the number of strings; the map of
    // percussion sounds.
    int m_anTabPitch[kMaxStrings] = {76, 71, 67, 62, 57, 52};
    int m_nTabStrings = 6;
    CDrumSet m_DrumSet;
    // Given and read back: the dialog's choices.
    int m_nNumMeasures = 4;
    int m_bShowStaff = 0;
    // Read back.
    int m_nApplyTo = 1;
    int m_bVisibility = 0;
    int m_bLineSpacing = 0;
    int m_bNumMeasures = 0;
    int m_bDrumSetChanged = 0;
    int m_bApplyType = 0;
    int m_bConvertFingerings = 1;
};

} // namespace nv
