/*
 * Translates key codes between Qt and Windows virtual keys, and turns a path string into a file
 * reference. Two static maps serve the key lookups, and each is filled by the first lookup that
 * finds it empty. The reverse map is built by inverting the forward one and then adjusting it, so
 * the two are not exact mirrors. Lookups answer 0 for a key that is out of range or has no entry.
 */
#include "Source/Mac/MacMFC/CConverter.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace nv {

std::map<int, unsigned char> CConverter::sm_winKeys;
std::map<unsigned char, int> CConverter::sm_macKeys;

namespace {

// The keys other than digits, letters and function keys, as the keyboard handlers expect them. Key_Equal gives
// 0x92, not the Win32 VK_OEM_PLUS: the handlers were written against that code.
constexpr std::pair<int, unsigned char> kOtherKeys[] = {
    {Qt::Key_Escape, 0x1B},    {Qt::Key_Tab, 0x09},       {Qt::Key_Backspace, 0x08}, {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},    {Qt::Key_Home, 0x24},
    {Qt::Key_End, 0x23},       {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22},  {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},   {Qt::Key_CapsLock, 0x14},  {Qt::Key_NumLock, 0x90},   {Qt::Key_Space, 0x20},
    {Qt::Key_Asterisk, 0x6A},  {Qt::Key_Plus, 0x6B},      {Qt::Key_Comma, 0xBC},     {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0xBE},    {Qt::Key_Slash, 0xBF},     {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Equal, 0x92},
    {Qt::Key_Backslash, 0xDC}, {Qt::Key_QuoteLeft, 0xDE}, {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_BraceRight, 0xDD},
};

constexpr int kHighestQtKey = 0x01FFFFFF;
// Equals 0xDE, the largest virtual key in the table above.
constexpr int kHighestVirtualKey = 222;

} // namespace

bool CConverter::InitWinKeys() {
    for (int key = Qt::Key_0; key <= Qt::Key_9; ++key)
        sm_winKeys[key] = static_cast<unsigned char>(key);
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
        sm_winKeys[key] = static_cast<unsigned char>(key);
    // F1 to F15 become 0x70 to 0x7E; for example F5 (n = 4) gives 0x74.
    for (int n = 0; n < 15; ++n)
        sm_winKeys[Qt::Key_F1 + n] = static_cast<unsigned char>(0x70 + n);
    for (const auto& [qtKey, virtualKey] : kOtherKeys)
        sm_winKeys[qtKey] = virtualKey;
    return true;
}

bool CConverter::InitMacKeys() {
    if (sm_winKeys.empty())
        InitWinKeys();
    // Must run before the adjustments below, which overwrite or remove entries that this copy
    // creates.
    for (const auto& [qtKey, virtualKey] : sm_winKeys)
        sm_macKeys[virtualKey] = qtKey;
    // Where two Qt keys give one virtual key, and for the keys whose Qt code depends on Shift, the key asked for
    // is the unshifted one of the main keyboard.
    sm_macKeys[0x0D] = Qt::Key_Enter;
    sm_macKeys[0xDB] = Qt::Key_BracketLeft;
    sm_macKeys[0xDD] = Qt::Key_BracketRight;
    sm_macKeys.erase(0x6A);
    sm_macKeys.erase(0x92);
    // Number pad digits are added in this direction only: 0x65 gives Key_5, while Key_5 still
    // gives 0x35.
    for (int n = 0; n < 10; ++n)
        sm_macKeys[static_cast<unsigned char>(0x60 + n)] = Qt::Key_0 + n;
    return true;
}

unsigned char CConverter::WinKeyFromQtKey(int qtKey) {
    if (qtKey < 0 || qtKey > kHighestQtKey)
        return 0;
    if (sm_winKeys.empty() && !InitWinKeys())
        return 0;
    const auto found = sm_winKeys.find(qtKey);
    return found == sm_winKeys.end() ? 0 : found->second;
}

int CConverter::QtKeyFromWinKey(int virtualKey) {
    // Checked before the narrowing cast below, which would otherwise wrap 0x10D to 0x0D and find
    // the Enter entry.
    if (virtualKey < 0 || virtualKey > kHighestVirtualKey)
        return 0;
    if (sm_macKeys.empty() && !InitMacKeys())
        return 0;
    const auto found = sm_macKeys.find(static_cast<unsigned char>(virtualKey));
    return found == sm_macKeys.end() ? 0 : found->second;
}

bool CConverter::CString2FSRef(const char* path, FSRef& ref) {
    if (!path || !*path)
        return false;
    char full[kAfxMaxPath];
    if (!AfxFullPath(full, path))
        return false;
    const QFileInfo info(QString::fromUtf8(full));
    // Only the parent directory has to exist, so a file yet to be created is accepted.
    if (!info.dir().exists())
        return false;
    // Assigned only after every check has passed; on failure ref keeps its previous value.
    ref.path = full;
    return true;
}

} // namespace nv
