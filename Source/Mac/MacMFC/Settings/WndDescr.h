// What the settings page generator records of one dialog control of a setting item: its kind, its range or
// entries, its place on a code-built page and the control id that binds it to the item.
//
// Control ids: a control that carries the item's value has the setting id (a radio button the setting id plus
// its index); an auxiliary control of the item has the setting id + 0x4000; a free control has 0xFFFF (a free
// static text 0). An edit's spin control or button and a slider's value label take the control id + 1.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <vector>

namespace nv {

enum WndType : int {
    WndNone = 0,
    WndStatic = 1,
    WndButton = 2,
    WndCheck = 3,
    WndRadio = 4,
    WndEdit = 6,
    WndSpin = 7,
    WndDoubleSpin = 8,
    WndCombo = 9,
    WndSlider = 10,
};

// Binding numbers of the control-description calls.
inline constexpr unsigned kBindValue = 1;
inline constexpr unsigned kBindAux = 2;
inline constexpr unsigned kAuxControlBit = 0x4000;
inline constexpr unsigned kFreeControlID = 0xFFFF;

struct SWndDescr {
    unsigned m_nKind = WndNone;
    WndType m_subKind = WndNone; // edit: WndSpin or WndButton beside it; slider: WndStatic value label
    int m_bSorted = 0;
    int m_nRadioIndex = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    std::vector<CString> m_texts;
    CRect m_rect{0, 0, 0, 0};
    CRect m_rect2{0, 0, 0, 0};
    unsigned m_nControlID = 0;
    unsigned m_nStaticStyle = 0; // 1: a colour swatch
    unsigned m_nStaticColor = 0;
    int m_nPageIndex = 0;

    bool IsAuxiliary() const { return (m_nControlID & kAuxControlBit) != 0; }
};

} // namespace nv
