/*
 * Stores settings under resource ids whose text packs a section, an entry and a default.
 * ParseEntry splits that text, and the typed getters and setters pass the pieces to the
 * application profile. Rectangles travel as 8 bytes through the binary pair, window placement
 * builds on rectangles, and the standard bar state is a small bit mask. The struct functions use a
 * separate preferences store instead, and the registry helpers open a key, work on it and close it
 * again before they return.
 */
#include "Source/Mac/MacMFC/WinApi/Profile.h"

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/ControlBars.h"
#include "Source/Mac/MacMFC/WinApi/Registry.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <memory>

namespace nv {

namespace {

constexpr int kErrorNoMoreItems = 259;
constexpr int kErrorBadKey = 1010;
constexpr unsigned kKeyAllAccess = 0xF003F;
constexpr unsigned kKeyRead = 0x20019;
constexpr unsigned kKeyWrite = 0x20006;

CMacPreferences OpenApplicationStore() {
    return CMacPreferences("Velmora", "Notavia Reader", CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
}

// Null counts as empty: "a.ini" and "Main" give "a.ini:Main", and two nulls give ":". Reader and
// writer must build the same group to find each other's data.
CString StructGroup(const char* section, const char* fileName) {
    CString group(fileName ? fileName : "");
    group += ":";
    group += section ? section : "";
    return group;
}

const CProfileStore& AppProfile() {
    return CProfileStore::GetApplicationProfile();
}

} // namespace

int GetPrivateProfileStructA(const char* section, const char* key, void* buffer, unsigned size, const char* fileName) {
    if (!buffer)
        return 0;
    unsigned char* data = nullptr;
    unsigned stored = 0;
    if (!OpenApplicationStore().GetBinary(StructGroup(section, fileName), key, &data, &stored))
        return 0;
    // The array now belongs to this function, and is freed on the size mismatch below as well.
    std::unique_ptr<unsigned char[]> owned(data);
    // All or nothing: a different stored size leaves the buffer untouched, whereas
    // GetProfileBinary copies what fits.
    if (stored != size)
        return 0;
    if (size != 0)
        std::memcpy(buffer, owned.get(), size);
    return 1;
}

int WritePrivateProfileStructA(const char* section, const char* key, void* data, unsigned size, const char* fileName) {
    if (!data)
        return 0;
    return OpenApplicationStore().SetBinary(StructGroup(section, fileName), key, static_cast<unsigned char*>(data),
                                            size);
}

void GetDesktopRect(CRect& rect) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With no screen the result is an empty rectangle, which GetProfileWindowRect then meets as
    // its desktop.
    if (screens.isEmpty() || !screens.first()) {
        rect = CRect(0, 0, 0, 0);
        return;
    }
    rect = CRect(screens.first()->availableGeometry());
}

// The parts array needs room for three strings. "Main\nZoom\n100" gives Main, Zoom and 100;
// "Main\nZoom" uses Zoom as both entry and default; text without a newline fills all three. Later
// newlines stay in the default. When the id has no text, 0 is returned and parts is left alone.
int CProfile::ParseEntry(unsigned id, CString* parts) {
    CString text;
    if (!text.LoadStringA(id))
        return 0;
    const int first = text.Find('\n');
    if (first < 0) {
        parts[0] = parts[1] = parts[2] = text;
        return 1;
    }
    parts[0] = text.Left(first);
    const CString rest = text.Mid(first + 1);
    const int second = rest.Find('\n');
    if (second < 0) {
        parts[1] = parts[2] = rest;
        return 1;
    }
    parts[1] = rest.Left(second);
    parts[2] = rest.Mid(second + 1);
    return 1;
}

int CProfile::DecodeDefaultInt(const CString& text) {
    // Unsigned arithmetic: a long or odd default wraps like the 32-bit machine arithmetic it stands for.
    unsigned sum = 0;
    unsigned place = 1;
    // Runs from the last character back, so place is the weight of the current digit: "-25" adds
    // 5, then 20, and the minus turns 25 into -25 and ends the loop. Empty text gives 0. The text
    // is expected to be digits with an optional leading minus.
    for (int i = text.GetLength() - 1; i >= 0; --i) {
        const char c = text[i];
        if (c == '-') {
            sum = 0u - sum;
            break;
        }
        sum += static_cast<unsigned>(c - '0') * place;
        place *= 10;
    }
    return static_cast<int>(sum);
}

CString CProfile::GetProfileString(unsigned id) {
    CString parts[3];
    if (!ParseEntry(id, parts))
        return CString();
    return AppProfile().GetProfileString(parts[0], parts[1], parts[2]);
}

int CProfile::GetProfileInt(unsigned id) {
    CString parts[3];
    if (!ParseEntry(id, parts))
        return 0;
    return AppProfile().GetProfileInt(parts[0], parts[1], DecodeDefaultInt(parts[2]));
}

int CProfile::GetProfileBinary(unsigned id, unsigned char* buffer, unsigned size) {
    CString parts[3];
    if (!ParseEntry(id, parts))
        return 0;
    unsigned char* data = nullptr;
    unsigned stored = 0;
    if (!AppProfile().GetProfileBinary(parts[0], parts[1], &data, &stored))
        return 0;
    std::unique_ptr<unsigned char[]> owned(data);
    // A shorter stored value leaves the rest of the buffer unchanged, and a longer one is cut;
    // both answer 1, so the caller is not told the stored length.
    const unsigned n = stored < size ? stored : size;
    if (n != 0 && buffer)
        std::memcpy(buffer, owned.get(), n);
    return 1;
}

int CProfile::WriteProfileString(unsigned id, const char* value) {
    CString parts[3];
    if (!ParseEntry(id, parts))
        return 0;
    return AppProfile().WriteProfileString(parts[0], parts[1], value) ? 1 : 0;
}

int CProfile::WriteProfileInt(unsigned id, int value) {
    CString parts[3];
    if (!ParseEntry(id, parts))
        return 0;
    return AppProfile().WriteProfileInt(parts[0], parts[1], value) ? 1 : 0;
}

int CProfile::WriteProfileBinary(unsigned id, unsigned char* data, unsigned size) {
    CString parts[3];
    if (!ParseEntry(id, parts))
        return 0;
    return AppProfile().WriteProfileBinary(parts[0], parts[1], data, size) ? 1 : 0;
}

int CProfile::GetProfileRect(unsigned id, tagRECT* rect) {
    // Zeroed because GetProfileBinary also succeeds with fewer bytes: a 4-byte value sets left and
    // top and gives 0 for right and bottom.
    unsigned char bytes[8] = {};
    if (!rect || !GetProfileBinary(id, bytes, sizeof bytes))
        return 0;
    // Signed 16-bit values, low byte first whatever the host order: bytes 2C 01 read as 300.
    // WriteProfileRect must keep the same order and offsets.
    rect->left = qFromLittleEndian<int16_t>(bytes);
    rect->top = qFromLittleEndian<int16_t>(bytes + 2);
    rect->right = qFromLittleEndian<int16_t>(bytes + 4);
    rect->bottom = qFromLittleEndian<int16_t>(bytes + 6);
    return 1;
}

int CProfile::WriteProfileRect(unsigned id, const tagRECT* rect) {
    if (!rect)
        return 0;
    unsigned char bytes[8];
    // Coordinates are narrowed to 16 bits, so values from -32768 to 32767 come back unchanged.
    qToLittleEndian(static_cast<int16_t>(rect->left), bytes);
    qToLittleEndian(static_cast<int16_t>(rect->top), bytes + 2);
    qToLittleEndian(static_cast<int16_t>(rect->right), bytes + 4);
    qToLittleEndian(static_cast<int16_t>(rect->bottom), bytes + 6);
    return WriteProfileBinary(id, bytes, sizeof bytes);
}

int CProfile::GetProfileWindowRect(unsigned id, CWnd* pWnd) {
    CRect rect;
    if (!pWnd || !GetProfileRect(id, &rect))
        return 0;
    if (CWnd* pParent = pWnd->GetParent())
        pParent->ScreenToClient(&rect);
    CRect desktop;
    GetDesktopRect(desktop);
    CRect placed;
    // Clipping shrinks the window instead of moving it: left 1200 and right 1600 on a desktop
    // ending at 1440 leaves a width of 240. With no overlap the stored rectangle is used whole.
    if (!placed.IntersectRect(&rect, &desktop))
        placed = rect;
    if (QWidget* pWidget = pWnd->GetSafeHwnd())
        pWidget->setGeometry(placed.left, placed.top, placed.Width(), placed.Height());
    return 1;
}

int CProfile::WriteProfileWindowRect(unsigned id, CWnd* pWnd) {
    // Returning early keeps the value stored before, so the last normal placement survives a close
    // while zoomed or minimised.
    if (!pWnd || pWnd->IsZoomed() || pWnd->IsIconic())
        return 0;
    CRect rect;
    pWnd->GetWindowRect(&rect);
    return WriteProfileRect(id, &rect);
}

void CProfile::LoadBarState(unsigned id, CFrameWnd* pFrame) {
    CString strProfile;
    strProfile.LoadStringA(id);
    // The id's whole text is the profile name here; it is not split by ParseEntry.
    if (pFrame)
        pFrame->LoadBarState(strProfile);
}

void CProfile::SaveBarState(unsigned id, CFrameWnd* pFrame) {
    CString strProfile;
    strProfile.LoadStringA(id);
    if (pFrame)
        pFrame->SaveBarState(strProfile);
}

void CProfile::LoadStandardBarState(unsigned id, CFrameWnd* pFrame) {
    if (!pFrame)
        return;
    // A set bit means hidden: bit 0 for the tool bar, bit 1 for the status bar. A state of 2 shows
    // the tool bar and hides the status bar, and 0, also the answer for an id without text, shows
    // both.
    const int nState = GetProfileInt(id);
    if (CControlBar* pToolBar = pFrame->GetControlBar(CFrameWnd::AFX_IDW_TOOLBAR))
        pFrame->ShowControlBar(pToolBar, (nState & 1) == 0, false);
    if (CControlBar* pStatusBar = pFrame->GetControlBar(CFrameWnd::AFX_IDW_STATUS_BAR))
        pFrame->ShowControlBar(pStatusBar, (nState & 2) == 0, false);
}

void CProfile::SaveStandardBarState(unsigned id, CFrameWnd* pFrame) {
    if (!pFrame)
        return;
    // A bar the frame does not have leaves its bit clear, so it is recorded as shown.
    int nState = 0;
    if (CControlBar* pToolBar = pFrame->GetControlBar(CFrameWnd::AFX_IDW_TOOLBAR); pToolBar && !pToolBar->IsVisible())
        nState |= 1;
    if (CControlBar* pStatusBar = pFrame->GetControlBar(CFrameWnd::AFX_IDW_STATUS_BAR);
        pStatusBar && !pStatusBar->IsVisible())
        nState |= 2;
    WriteProfileInt(id, nState);
}

CString CProfile::GetHKLMString(unsigned keyId, unsigned entryId) {
    CString parts[3];
    // The key path comes from keyId, so the section part goes unused. The default part is the
    // answer on each failure below, and is empty when entryId has no text.
    ParseEntry(entryId, parts);
    CString path;
    path.LoadStringA(keyId);

    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, kKeyRead, &key) != kErrorSuccess)
        return parts[2];
    char buffer[1024] = {};
    unsigned size = sizeof buffer - 1; // keeps a terminator whatever the value holds
    unsigned type = 0;
    const int query = RegQueryValueExA(key, parts[1], nullptr, &type, reinterpret_cast<unsigned char*>(buffer), &size);
    // Closed before either result is tested, so a failed query does not leak the key.
    const int close = RegCloseKey(key);
    if (query != kErrorSuccess || close != kErrorSuccess)
        return parts[2];
    return CString(buffer);
}

int CProfile::QueryRegValue(HKEY key, const char* subKey, const char* valueName, unsigned char* data, unsigned* size,
                            unsigned* type) {
    if (!key || !subKey || !valueName || !data || !size || !type)
        return 0;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(key, subKey, 0, kKeyRead, &opened) != kErrorSuccess)
        return 0;
    // On entry size holds the capacity of data, and the query replaces it with the value's length.
    // The outputs may already be filled when the answer is 0, because a failed close counts as
    // failure too.
    const bool queried = RegQueryValueExA(opened, valueName, nullptr, type, data, size) == kErrorSuccess;
    const bool closed = RegCloseKey(opened) == kErrorSuccess;
    return queried && closed ? 1 : 0;
}

int CProfile::SetRegValue(HKEY key, const char* subKey, const char* valueName, const unsigned char* data, unsigned size,
                          unsigned type) {
    // Size 0 is refused, but an empty string can still be stored by counting its terminating zero
    // as size 1.
    if (!key || !subKey || !valueName || !data || size == 0 || type == 0)
        return 0;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(key, subKey, 0, kKeyWrite, &opened) != kErrorSuccess)
        return 0;
    const bool set = RegSetValueExA(opened, valueName, 0, type, data, size) == kErrorSuccess;
    const bool closed = RegCloseKey(opened) == kErrorSuccess;
    return set && closed ? 1 : 0;
}

int CProfile::RegDeleteKeyAndSubKeys(HKEY key, const char* subKey) {
    // In the Win32 registry an empty name opens the key itself, so without this test the loop
    // would delete the caller's other subkeys.
    if (!subKey || !*subKey)
        return kErrorBadKey;
    HKEY opened = nullptr;
    int rc = RegOpenKeyExA(key, subKey, 0, kKeyAllAccess, &opened);
    if (rc != kErrorSuccess)
        return rc;
    for (;;) {
        char child[256];
        // Reset on each pass, because the enumeration overwrites it with the length of the name
        // found.
        unsigned length = sizeof child;
        // Index 0 each time, since deleting a child moves the others down: A, B and C are met in
        // turn, while a rising index would skip B.
        rc = RegEnumKeyExA(opened, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc != kErrorSuccess)
            break;
        // A child that cannot be deleted would be enumerated first again for ever.
        rc = RegDeleteKeyAndSubKeys(opened, child);
        if (rc != kErrorSuccess)
            break;
    }
    // The key itself goes only once the enumeration has run out of children. Another error is
    // returned as it is and the key stays, though children deleted before it are gone.
    if (rc == kErrorNoMoreItems)
        rc = RegDeleteKeyA(key, subKey);
    RegCloseKey(opened);
    return rc;
}

int CProfile::DelRegKey(HKEY key, unsigned keyId, unsigned subKeyId) {
    CString path;
    path.LoadStringA(keyId);
    HKEY opened = nullptr;
    if (RegOpenKeyExA(key, path, 0, kKeyAllAccess, &opened) != kErrorSuccess)
        return 0;
    CString subKey;
    subKey.LoadStringA(subKeyId);
    // Works relative to the opened key, so the text of subKeyId names a key below that of keyId,
    // which itself stays.
    RegDeleteKeyAndSubKeys(opened, subKey);
    return RegCloseKey(opened) == kErrorSuccess ? 1 : 0;
}

} // namespace nv
