// The program's colour chooser, and the table of custom colours a colour may be matched against.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CNVColorDlg : public CColorDialog {
    Q_OBJECT
public:
    // Starts on the colour made opaque (its top byte, a transparency, cleared).
    CNVColorDlg(unsigned colour, unsigned flags, CWnd* pParent);
};

// 1 when a filled slot of the process's 16 custom colours holds exactly this colour. Otherwise the colour goes into
// the first empty slot (0xFFFFFFFF marks one; slot 0 when none is empty) and the answer is 0. At the start slots 0
// to 6 hold seven pale tints and the rest are empty.
int MatchCustomColor(unsigned colour);

} // namespace nv
