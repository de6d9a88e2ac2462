// Win32 message boxes over Qt's message box. The type word keeps the Win32 bits: the low four bits choose the
// buttons, the next four the icon; the answer is the Win32 code of the button pressed.
#pragma once

class QWidget;

namespace nv {

// Button kinds (bits 0 to 3).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;

// Icons (bits 4 to 7).
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONERROR = MB_ICONSTOP;
constexpr unsigned MB_ICONHAND = MB_ICONSTOP;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_ICONMASK = 0xF0;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a message box on hWndParent (may be null), application-modal, with the caption as window title and
// the text shown as plain text (never interpreted as markup), both UTF-8 (null counts as empty). Buttons: OK
// for kind 0 and every kind above 5. Icon: stop, question, exclamation or information; any other icon value
// shows none. Runs the box and returns the Win32 code of the button pressed (0 for none).
int MessageBoxA(QWidget* hWndParent, const char* lpszText, const char* lpszCaption, unsigned nType);
// Wide texts are not shown: 0.
int MessageBoxW(QWidget* hWndParent, const wchar_t* lpszText, const wchar_t* lpszCaption, unsigned nType);
// Sounds the system beep; 1.
int MessageBeep(unsigned uType);
// While a hook is set, MessageBeep hands it the type instead of sounding (tests count the beeps); null sounds
// again. Answers the hook it replaces.
using MessageBeepHook = void (*)(unsigned uType);
MessageBeepHook SetMessageBeepHook(MessageBeepHook hook);

} // namespace nv
