// Win32 window and control functions over Qt widgets. A window handle is a QWidget*; the pointer values 0, 1,
// -1 and -2 are the Win32 null and placement handles and are never treated as widgets. Every widget the
// framework makes for a window or a control carries a ControlID (an id and a four-character kind) in its
// "WPID" property; these functions find controls by that pair, keep the window styles of controls in further
// properties and map show, focus, hierarchy and geometry requests onto Qt.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

#include <QMetaType>

#include <cstdint>

class QWidget;

namespace nv {

// ---- Control identity

// A four-character code with its first character in the most significant byte ("View" is 0x56696577).
constexpr unsigned MakeControlKind(const char (&code)[5]) {
    return (static_cast<unsigned>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(code[3]));
}

constexpr unsigned kKindView = MakeControlKind("View");
constexpr unsigned kKindEdit = MakeControlKind("Edit");
constexpr unsigned kKindComboBox = MakeControlKind("Comb");
constexpr unsigned kKindEditComboBox = MakeControlKind("ComE");
constexpr unsigned kKindCheckBox = MakeControlKind("CBox");
constexpr unsigned kKindStatic = MakeControlKind("STTC");
constexpr unsigned kKindStaticColor = MakeControlKind("StCr");
constexpr unsigned kKindGroupBox = MakeControlKind("GBox");
constexpr unsigned kKindButton = MakeControlKind("Bton");
constexpr unsigned kKindTreeCtrl = MakeControlKind("TCtr");
constexpr unsigned kKindListBox = MakeControlKind("LBox");
constexpr unsigned kKindSpin = MakeControlKind("Spin");
constexpr unsigned kKindDoubleSpin = MakeControlKind("SpiD");
constexpr unsigned kKindScrollBar = MakeControlKind("Scrl");
constexpr unsigned kKindSlider = MakeControlKind("Slid");
constexpr unsigned kKindTabs = MakeControlKind("Tabs");
constexpr unsigned kKindRadioButton = MakeControlKind("RBut");
constexpr unsigned kKindGroupRadioButton = MakeControlKind("GBut");
constexpr unsigned kKindWidget = MakeControlKind("Wdgt");
constexpr unsigned kKindProgressBar = MakeControlKind("PrBr");
constexpr unsigned kKindListCtrl = MakeControlKind("LCtr");

// The id and kind a control carries in its "WPID" property. Registered with Qt's meta-type system as
// "nv::ControlID".
struct ControlID {
    int id = 0;
    unsigned kind = 0;

    friend bool operator==(const ControlID& a, const ControlID& b) { return a.id == b.id && a.kind == b.kind; }
    friend bool operator!=(const ControlID& a, const ControlID& b) { return !(a == b); }
};

// ---- Window styles and indexes

constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

constexpr unsigned WS_CHILD = 0x40000000;
constexpr unsigned WS_MINIMIZE = 0x20000000;
constexpr unsigned WS_VISIBLE = 0x10000000;
constexpr unsigned WS_DISABLED = 0x08000000;
constexpr unsigned WS_MAXIMIZE = 0x01000000;
constexpr unsigned WS_CAPTION = 0x00C00000;
constexpr unsigned WS_BORDER = 0x00800000;
constexpr unsigned WS_THICKFRAME = 0x00040000;
constexpr unsigned WS_MINIMIZEBOX = 0x00020000;
constexpr unsigned WS_MAXIMIZEBOX = 0x00010000;
// Combo boxes and list boxes that hold strings.
constexpr unsigned CBS_HASSTRINGS = 0x200;
constexpr unsigned LBS_HASSTRINGS = 0x40;

// SetWindowPos flags.
constexpr unsigned SWP_NOSIZE = 0x1;
constexpr unsigned SWP_NOMOVE = 0x2;
constexpr unsigned SWP_NOZORDER = 0x4;
constexpr unsigned SWP_NOACTIVATE = 0x10;
constexpr unsigned SWP_SHOWWINDOW = 0x40;
constexpr unsigned SWP_HIDEWINDOW = 0x80;

// GetWindow queries.
constexpr unsigned GW_HWNDNEXT = 2;
constexpr unsigned GW_HWNDPREV = 3;
constexpr unsigned GW_OWNER = 4;
constexpr unsigned GW_CHILD = 5;

// Scroll-bar selectors.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// True for the pointer values -2 to 1, which are handles but never widgets.
bool IsSpecialHandle(const QWidget* hWnd);

// ---- Identity and lookup

// Stores the pair in "WPID"; returns 0 (1 for a null widget or pair, which store nothing).
int SetControlID(QWidget* hWnd, const ControlID* pID);
// 0 with the pair filled when "WPID" holds a control id (a stored value of another user type is converted);
// 1 otherwise, with the pair left unwritten.
int GetControlID(QWidget* hWnd, ControlID* pID);
// The id of the widget's ControlID; 0 without one.
int GetDlgCtrlID(QWidget* hWnd);
// Searches the descendants of hParent (recursively, in Qt's child order, each child before its own children)
// for the first whose ControlID equals *pID: 0 with *ppFound set, or 1 with *ppFound cleared.
int GetControlByID(QWidget* hParent, const ControlID* pID, QWidget** ppFound);
// The control with id nID under a window, trying the control kinds in their fixed order. Null (with the
// not-implemented warning) when nothing is found or the parent is not a window.
QWidget* GetDlgItem(QWidget* hParent, int nID);
// The widget itself or its nearest QMdiSubWindow ancestor; null when none.
QWidget* GetControlOwner(QWidget* hWnd);

// ---- Control properties

// The property tag holds the bytes of pData. The creator is ignored. Returns 0.
int SetControlProperty(QWidget* hWnd, const char* creator, const char* tag, unsigned long size, const void* pData);
// Copies at most size bytes of the property tag into pBuffer and returns 0; 1 when there is no such property.
int GetControlProperty(QWidget* hWnd, const char* creator, const char* tag, unsigned long size,
                       unsigned long* pActualSize, void* pBuffer);
// The same with the property named by the four bytes of tag in memory order; the part is ignored.
int SetControlData(QWidget* hWnd, int part, unsigned tag, unsigned long size, const void* pData);
int GetControlData(QWidget* hWnd, int part, unsigned tag, unsigned long size, void* pBuffer,
                   unsigned long* pActualSize);

// ---- Tests

// A widget whose "WPID" holds a ControlID; false for the special handles.
bool IsValidControlHandle(QWidget* hWnd);
// False for null and the special handles; true for every widget.
bool IsWindow(QWidget* hWnd);
// False for the special handles and for controls of any kind but "View"; true otherwise.
bool IsValidWindowPtr(QWidget* hWnd);
// True unless the widget is disabled.
bool IsWindowEnabled(QWidget* hWnd);
// True when hChild's direct parent is hParent.
bool IsChild(QWidget* hParent, QWidget* hChild);
bool IsMenu(void* hMenu);

// ---- Window longs

// GWL_ID: the ControlID's id. GWL_STYLE: a window's style word made from its Qt flags and state; a control's
// "CPWS" property, or WS_CHILD without one. Other indexes and a null widget: 0.
int GetWindowLong(QWidget* hWnd, int nIndex);
// GWL_ID replaces the ControlID's id; GWL_STYLE and GWL_EXSTYLE write "CPWS" or "CPES" of a control (windows
// keep theirs from Qt). Returns the previous value as GetWindowLong read it (0 for GWL_EXSTYLE).
int SetWindowLongA(QWidget* hWnd, int nIndex, int value);

// ---- Showing, focus and activation

void ShowWindow(QWidget* hWnd);
void HideWindow(QWidget* hWnd);
void ShowControl(QWidget* hWnd);
void HideControl(QWidget* hWnd);
void ActivateWindow(QWidget* hWnd, bool bActivate);
void CollapseWindow(QWidget* hWnd, bool bCollapse);
void ActivateControl(QWidget* hWnd);
void DeactivateControl(QWidget* hWnd);
// Enables or disables the widget; 1 when it was disabled before, 0 otherwise.
int EnableWindow(QWidget* hWnd, int bEnable);
// Gives the widget the focus and returns what had it: for a window the active window, for a control the
// focus widget of its window. Null for the special handles.
QWidget* SetFocus(QWidget* hWnd);
QWidget* GetFocus();
QWidget* GetActiveWindow();
// Raises and activates a window, or the MDI sub-window that holds a control; 0 when there is nothing to raise.
int BringWindowToTop(QWidget* hWnd);
// Schedules the widget for deletion and returns 1; 0 for the special handles.
int DestroyWindow(QWidget* hWnd);

// ---- Hierarchy

// A widget with a ControlID: its Qt parent. Any other widget: the main window's widget, or null.
QWidget* GetParent(QWidget* hWnd);
// GW_CHILD: the first child widget; GW_HWNDNEXT, GW_HWNDPREV: the next or previous sibling widget. Null for
// other queries, the special handles and controls other than "View".
QWidget* GetWindow(QWidget* hWnd, unsigned nCmd);
QWidget* GetNextWindow(QWidget* hWnd, unsigned nCmd);
// The first child widget; null for null.
QWidget* GetTopWindow(QWidget* hWnd);
// The widget itself when it is the active window (windows only); null otherwise.
QWidget* GetLastActivePopup(QWidget* hWnd);

// ---- Geometry

// The outer frame on the screen: the position of a top-level window, the global origin of any other widget,
// with the frame's width and height (right and bottom exclusive). Nothing for a null widget.
int GetWindowRect(QWidget* hWnd, RECT* lpRect);
// Moves the widget to the rectangle's top-left corner and sizes it so that its frame has the rectangle's size.
void SetWindowRect(QWidget* hWnd, const RECT* lpRect);
// CWnd::SetWindowPos of the widget's window object; 0 when the widget, or a non-null hWndInsertAfter, has none.
int SetWindowPos(QWidget* hWnd, QWidget* hWndInsertAfter, int x, int y, int cx, int cy, unsigned nFlags);
// Dialog units are pixels here: the rectangle is left as it is.
int MapDialogRect(QWidget* hWnd, RECT* lpRect);
// Serves only the work area (action 48) with an output and no update flags: the desktop rectangle, 1.
int SystemParametersInfoA(unsigned uiAction, unsigned uiParam, void* pvParam, unsigned fWinIni);
int GetSystemMetrics(int nIndex);

// ---- Scroll bars (the handle is the scroll bar itself; the bar selector is not read)

// Sets the slider's value and returns 1; 0 for a widget that is not a slider.
int SetScrollPos(QWidget* hWnd, int nBar, int nPos, int bRedraw);
// The slider's value; 0 for a widget that is not a slider.
int GetScrollPos(QWidget* hWnd, int nBar);
int SetScrollRange(QWidget* hWnd, int nBar, int nMinPos, int nMaxPos, int bRedraw);
// Writes 0 to both bounds that are given; returns 0.
int GetScrollRange(QWidget* hWnd, int nBar, int* lpMinPos, int* lpMaxPos);
// Shows nothing; answers 1 for a request to hide, 0 for one to show.
int ShowScrollBar(QWidget* hWnd, int nBar, int bShow);
int EnableScrollBar(QWidget* hWnd, int nBar, unsigned nArrows);
int ScrollWindowEx(QWidget* hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, void* hrgnUpdate,
                   RECT* prcUpdate, unsigned flags);

} // namespace nv

Q_DECLARE_METATYPE(nv::ControlID)
