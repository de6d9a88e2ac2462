/*
 * Answers Win32 keyboard and mouse calls from Qt's current state. GetKeyState reads Shift and
 * Control through one replaceable query shared by the whole process. Mouse capture belongs to
 * CWnd: a release is passed on to it, while taking or asking for the capture here answers null.
 */
#include "Source/Mac/MacMFC/WinApi/Input.h"

#include "Source/Mac/MacMFC/CConverter.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/MacMain.h"

#include <QCursor>
#include <QGuiApplication>

namespace nv {

namespace {
constexpr int kLastVirtualKey = 222;
// The 16-bit pattern 0x8000: callers can test the high bit or simply a negative value.
constexpr short kKeyDown = -32768;

std::function<Qt::KeyboardModifiers()>& ModifiersQuery() {
    // Built on first use, so a query can be installed before main without depending on
    // initialisation order.
    static std::function<Qt::KeyboardModifiers()> query;
    return query;
}

Qt::KeyboardModifiers CurrentModifiers() {
    if (const auto& query = ModifiersQuery())
        return query();
    return QGuiApplication::queryKeyboardModifiers();
}
} // namespace

void SetKeyboardModifiersQuery(std::function<Qt::KeyboardModifiers()> query) {
    ModifiersQuery() = std::move(query);
}

short GetKeyState(int nVirtKey) {
    if (nVirtKey < 0 || nVirtKey > kLastVirtualKey)
        return 0;
    if (CConverter::QtKeyFromWinKey(nVirtKey) == 0)
        return 0;
    switch (nVirtKey) {
    case VK_SHIFT:
        return (CurrentModifiers() & Qt::ShiftModifier) ? kKeyDown : 0;
    case VK_CONTROL:
        return (CurrentModifiers() & Qt::ControlModifier) ? kKeyDown : 0;
    // Caps Lock reports its toggle state in the low bit, not whether the key is held.
    case VK_CAPITAL:
        return IsCapslockOn() ? 1 : 0;
    default:
        return 0;
    }
}

short VkKeyScanA(char ch) {
    // For "c" this is 99 - 97 + 65 = 67, the code of "C".
    if (ch >= 'a' && ch <= 'z')
        return static_cast<short>(ch - 'a' + 'A');
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
        return static_cast<short>(ch);
    if (ch == ',')
        return 44;
    return 0;
}

short VkKeyScanW(wchar_t) {
    return 0;
}

int GetCursorPos(POINT* lpPoint) {
    if (lpPoint) {
        const QPoint pos = QCursor::pos();
        lpPoint->x = pos.x();
        lpPoint->y = pos.y();
    }
    return 1;
}

int SetCursorPos(int, int) {
    return 0;
}

QWidget* GetCapture() {
    return nullptr;
}

QWidget* SetCapture(QWidget*) {
    return nullptr;
}

int ReleaseCapture() {
    return CWnd::ReleaseCapture() ? 1 : 0;
}

int TrackMouseEvent(void*) {
    return 0;
}

} // namespace nv
