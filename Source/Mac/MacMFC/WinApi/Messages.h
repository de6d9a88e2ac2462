// Win32 message records. Input never travels as window messages here (Qt events become direct handler calls),
// but the framework still hands message records between its own objects: commands, notifications, the
// idle command-state refresh and the thread messages.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

class QWidget;

namespace nv {

using WPARAM = unsigned long long;
using LPARAM = long long;
using LRESULT = long long;

// Window messages the framework itself sends or looks up.
constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_ACTIVATE = 0x0006;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_CTLCOLOR = 0x0019;
constexpr unsigned WM_SETCURSOR = 0x0020;
// Hit-test answers, as the cursor query and the non-client hit test give them.
constexpr unsigned HTCLIENT = 1;
constexpr unsigned HTBOTTOMRIGHT = 17;
constexpr unsigned WM_DRAWITEM = 0x002B;
constexpr unsigned WM_MEASUREITEM = 0x002C;
constexpr unsigned WM_DELETEITEM = 0x002D;
constexpr unsigned WM_VKEYTOITEM = 0x002E;
constexpr unsigned WM_CHARTOITEM = 0x002F;
constexpr unsigned WM_COMPAREITEM = 0x0039;
// The messages a control sends its owner about one of its items (draw, measure, delete, a key or character
// that picks an item, compare): the owner hands them on or back to the control.
constexpr bool IsItemMessage(unsigned message) {
    return (message >= WM_DRAWITEM && message <= WM_CHARTOITEM) || message == WM_COMPAREITEM;
}
constexpr unsigned WM_NOTIFY = 0x004E;
constexpr unsigned WM_DISPLAYCHANGE = 0x007E;
constexpr unsigned WM_GETICON = 0x007F;
constexpr unsigned WM_SETICON = 0x0080;
constexpr unsigned WM_NCDESTROY = 0x0082;
constexpr unsigned WM_KEYFIRST = 0x0100;
constexpr unsigned WM_KEYLAST = 0x0108;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_HSCROLL = 0x0114;
constexpr unsigned WM_VSCROLL = 0x0115;
constexpr unsigned WM_ENTERIDLE = 0x0121;
// The colour queries of message boxes, edits, list boxes, buttons, dialogs, scroll bars and statics.
constexpr unsigned WM_CTLCOLORMSGBOX = 0x0132;
constexpr unsigned WM_CTLCOLORSTATIC = 0x0138;
constexpr unsigned CB_SHOWDROPDOWN = 0x014F;
constexpr unsigned WM_MOUSEFIRST = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MOUSELAST = 0x0209;
constexpr unsigned WM_PARENTNOTIFY = 0x0210;
// The framework's own messages.
constexpr unsigned WM_QUERYAFXWNDPROC = 0x0360;
constexpr unsigned WM_IDLEUPDATECMDUI = 0x0363;
constexpr unsigned WM_INITIALUPDATE = 0x0364;
constexpr unsigned WM_ACTIVATETOPLEVEL = 0x036E;
// A message reflected back to the control that caused it is this base plus the message's number.
constexpr unsigned WM_REFLECT_BASE = 0xBC00;
// First registered message number; a message map keeps every registered message under this one number.
constexpr unsigned WM_REGISTERED_FIRST = 0xC000;

// The message record: window, message, the two parameters, then time and point, which nothing reads.
struct tagMSG {
    QWidget* hwnd;
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
    unsigned time;
    tagPOINT pt;
};
using MSG = tagMSG;

// The header a notification's lParam points to: the sending control's widget, its id and the notification
// code (its low 16 bits are used).
struct tagNMHDR {
    QWidget* hwndFrom;
    unsigned idFrom;
    unsigned code;
};
using NMHDR = tagNMHDR;

// ---- Messages

// Input never travels as window messages here and no window procedure is reached this way: delivers nothing
// and returns 0.
LRESULT SendMessage(QWidget* hWnd, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
// Posts the command id in the low 32 bits of wParam as an action that runs later on the user-interface thread;
// the window, the message number and lParam are not used. Returns 1.
int PostMessageA(QWidget* hWnd, unsigned message, WPARAM wParam, LPARAM lParam);
int PostMessageW(QWidget* hWnd, unsigned message, WPARAM wParam, LPARAM lParam);
int PostThreadMessageA(unsigned idThread, unsigned message, WPARAM wParam, LPARAM lParam);
// Routes a message record through the window procedure of its window and, for commands, through the active
// view, document and frame, the main window and the application. Returns the first non-zero answer, else 0.
LRESULT DispatchMessage(const tagMSG* pMsg);
// No message is ever waiting, translated or taken by a dialog: these answer 0.
int TranslateMessage(const tagMSG* pMsg);
int PeekMessage(tagMSG* pMsg, QWidget* hWnd, unsigned wMsgFilterMin, unsigned wMsgFilterMax, unsigned wRemoveMsg);
int IsDialogMessageA(QWidget* hDlg, tagMSG* pMsg);
int TranslateAcceleratorA(QWidget* hWnd, void* hAccTable, tagMSG* pMsg);
int TranslateMDISysAccel(QWidget* hWndClient, tagMSG* pMsg);
LRESULT DefFrameProcA(QWidget* hWnd, QWidget* hWndMDIClient, unsigned message, WPARAM wParam, LPARAM lParam);

} // namespace nv
