// Win32 keyboard and mouse queries over Qt: key states, virtual keys of characters, the pointer position and
// the mouse capture, which only the window objects keep.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

#include <Qt>

#include <functional>

class QWidget;

namespace nv {

constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_CAPITAL = 20;

// Shift (16) and Control (17, Qt's Control modifier) answer -32768 while held; Caps Lock (20) answers 1 while on.
// Every other key, a key above 222 and a key the key table does not map answer 0.
short GetKeyState(int nVirtKey);
// Replaces where GetKeyState reads Shift and Control (the platform's modifier state by default; tests set their
// own, as an offscreen session has no keyboard). An empty function restores the default.
void SetKeyboardModifiersQuery(std::function<Qt::KeyboardModifiers()> query);
// "a" to "z" give the code of the capital letter; capitals and digits their own code; "," 44; anything else 0.
// No shift state is reported.
short VkKeyScanA(char ch);
short VkKeyScanW(wchar_t ch);
// The pointer position on the screen; 1.
int GetCursorPos(POINT* lpPoint);
int SetCursorPos(int x, int y);
// The platform capture is never taken: the window objects keep their own (CWnd::SetCapture).
QWidget* GetCapture();
QWidget* SetCapture(QWidget* hWnd);
// CWnd::ReleaseCapture.
int ReleaseCapture();
int TrackMouseEvent(void* lpEventTrack);

} // namespace nv
