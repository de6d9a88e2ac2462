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
constexpr unsigned WM_NOTIFY = 0x004E;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_IDLEUPDATECMDUI = 0x0363;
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

} // namespace nv
