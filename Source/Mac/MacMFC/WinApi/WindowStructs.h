// The Win32 records that window creation, owner-drawn controls and scroll bars pass around, with the fields in
// their Win32 order.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

#include <cstdint>

class QWidget;

namespace nv {

struct tagCREATESTRUCTA {
    void* lpCreateParams;
    void* hInstance;
    void* hMenu;
    QWidget* hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    unsigned style;
    const char* lpszName;
    const char* lpszClass;
    unsigned dwExStyle;
};
using CREATESTRUCT = tagCREATESTRUCTA;
using LPCREATESTRUCT = tagCREATESTRUCTA*;

// The creation record of a window of a class, title and style over a rectangle of its parent; the caller adds
// the parent, the menu and the extended style where it has them.
inline CREATESTRUCT CreateStructOf(const char* lpszClass, const char* lpszName, unsigned style, const RECT& rect,
                                   void* lpCreateParams) {
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpCreateParams;
    cs.style = style;
    cs.lpszClass = lpszClass;
    cs.lpszName = lpszName;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    return cs;
}

struct tagWINDOWPOS {
    QWidget* hwnd;
    QWidget* hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    unsigned flags;
};
using WINDOWPOS = tagWINDOWPOS;

struct tagSTYLESTRUCT {
    unsigned styleOld;
    unsigned styleNew;
};
using STYLESTRUCT = tagSTYLESTRUCT;

// Control types of the owner-draw records.
constexpr unsigned ODT_MENU = 1;
constexpr unsigned ODT_LISTBOX = 2;
constexpr unsigned ODT_COMBOBOX = 3;
constexpr unsigned ODT_BUTTON = 4;
constexpr unsigned ODT_STATIC = 5;

struct tagDRAWITEMSTRUCT {
    unsigned CtlType;
    unsigned CtlID;
    unsigned itemID;
    unsigned itemAction;
    unsigned itemState;
    QWidget* hwndItem;
    void* hDC;
    tagRECT rcItem;
    std::uintptr_t itemData;
};
using DRAWITEMSTRUCT = tagDRAWITEMSTRUCT;

struct tagMEASUREITEMSTRUCT {
    unsigned CtlType;
    unsigned CtlID;
    unsigned itemID;
    unsigned itemWidth;
    unsigned itemHeight;
    std::uintptr_t itemData;
};
using MEASUREITEMSTRUCT = tagMEASUREITEMSTRUCT;

struct tagCOMPAREITEMSTRUCT {
    unsigned CtlType;
    unsigned CtlID;
    QWidget* hwndItem;
    unsigned itemID1;
    std::uintptr_t itemData1;
    unsigned itemID2;
    std::uintptr_t itemData2;
    unsigned dwLocaleId;
};
using COMPAREITEMSTRUCT = tagCOMPAREITEMSTRUCT;

struct tagDELETEITEMSTRUCT {
    unsigned CtlType;
    unsigned CtlID;
    unsigned itemID;
    QWidget* hwndItem;
    std::uintptr_t itemData;
};
using DELETEITEMSTRUCT = tagDELETEITEMSTRUCT;

// The framework's scroll information: the Win32 fields and, used with mask bit 0x20, the line step.
struct tagSCROLLINFO {
    unsigned cbSize;
    unsigned fMask;
    int nMin;
    int nMax;
    unsigned nPage;
    int nPos;
    int nTrackPos;
    int nLineStep;
};
using SCROLLINFO = tagSCROLLINFO;

constexpr unsigned SIF_RANGE = 0x01;
constexpr unsigned SIF_PAGE = 0x02;
constexpr unsigned SIF_POS = 0x04;
constexpr unsigned SIF_TRACKPOS = 0x10;
constexpr unsigned SIF_LINESTEP = 0x20;

// The record a colour query's lParam points to: the control's widget, the device-context handle and the
// control type.
struct AFX_CTLCOLOR {
    QWidget* hWnd;
    void* hDC;
    unsigned nCtlType;
};

} // namespace nv
