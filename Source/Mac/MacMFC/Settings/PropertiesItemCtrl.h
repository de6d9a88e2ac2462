// The static control of code-built settings pages: a colour swatch, or the face name of a linked font item, or
// the colour of a linked dword item (both as the dialog is editing them).
#pragma once

#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CPropertyItem;

class CPropertiesItemCtrl : public CStatic {
public:
    CPropertiesItemCtrl() { m_nControlKind = kKindStatic; }

    // Qt paints the static as usual; then the swatch, font name or colour goes over it.
    void OnDraw(CDC* pDC) override;

    COLORREF m_color = static_cast<COLORREF>(-1); // -1: none
    CPropertyItem* m_pItem = nullptr;             // not owned; null: none
};

} // namespace nv
