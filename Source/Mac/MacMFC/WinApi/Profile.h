// Profile entries named by a resource string "section\nkey\ndefault", and the Win32 structure-valued profile
// functions. Everything is kept in the application's settings store.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/WinApi/Registry.h"

namespace nv {

class CFrameWnd;
class CWnd;

// A structure stored as a byte block under the group "<fileName>:<section>" of the store ("Velmora",
// "Notavia Reader"). Reading copies the block into buffer and returns 1 only when its length is exactly size;
// otherwise the buffer is left as it was and the result is 0.
int GetPrivateProfileStructA(const char* section, const char* key, void* buffer, unsigned size, const char* fileName);
int WritePrivateProfileStructA(const char* section, const char* key, void* data, unsigned size, const char* fileName);

// The available area of the application's first screen; (0, 0, 0, 0) when there is no screen.
void GetDesktopRect(CRect& rect);

class CProfile {
public:
    // Splits resource string id into parts[0] section, parts[1] key and parts[2] default (an array of three).
    // A text without a line feed is all three parts; with one line feed the text after it is key and default.
    // 0 when the string has no text.
    static int ParseEntry(unsigned id, CString* parts);

    // The entry's stored value, or its default. An id without a text reads as empty or 0.
    static CString GetProfileString(unsigned id);
    static int GetProfileInt(unsigned id);
    // Copies at most size bytes of the stored block into buffer; 0 when nothing is stored.
    static int GetProfileBinary(unsigned id, unsigned char* buffer, unsigned size);
    // 1 when the value is stored, 0 otherwise.
    static int WriteProfileString(unsigned id, const char* value);
    static int WriteProfileInt(unsigned id, int value);
    static int WriteProfileBinary(unsigned id, unsigned char* data, unsigned size);
    // A rectangle is an 8-byte block of four signed 16-bit numbers, left, top, right, bottom, little-endian:
    // writing keeps the low 16 bits of each coordinate, reading widens them back. 0 when nothing is stored.
    static int GetProfileRect(unsigned id, tagRECT* rect);
    static int WriteProfileRect(unsigned id, const tagRECT* rect);
    // Moves the window (without repainting) to its stored rectangle, in its parent's client coordinates when it
    // has a parent, cut to the desktop. 0 when nothing is stored.
    static int GetProfileWindowRect(unsigned id, CWnd* pWnd);
    // Stores the window's rectangle; 0 for a maximised or minimised window.
    static int WriteProfileWindowRect(unsigned id, CWnd* pWnd);
    // Pass the text of string id as the profile name to the frame's LoadBarState or SaveBarState.
    static void LoadBarState(unsigned id, CFrameWnd* pFrame);
    static void SaveBarState(unsigned id, CFrameWnd* pFrame);
    // Bit 0 of the stored integer hides the frame's tool bar (0xE800), bit 1 its status bar (0xE801).
    static void LoadStandardBarState(unsigned id, CFrameWnd* pFrame);
    static void SaveStandardBarState(unsigned id, CFrameWnd* pFrame);

    // The registry value named by entryId's key under the local-machine path of string keyId, or the entry's
    // default when any step fails (always, as no registry exists).
    static CString GetHKLMString(unsigned keyId, unsigned entryId);
    // 1 only when the sub-key opens and the value is read or written and the key closes; 0 for a null pointer
    // (and, when writing, for a zero size or type).
    static int QueryRegValue(HKEY key, const char* subKey, const char* valueName, unsigned char* data, unsigned* size,
                             unsigned* type);
    static int SetRegValue(HKEY key, const char* subKey, const char* valueName, const unsigned char* data,
                           unsigned size, unsigned type);
    // Deletes subKey of key with all its children; 1010 for a null or empty sub-key, otherwise the last
    // Win32 code.
    static int RegDeleteKeyAndSubKeys(HKEY key, const char* subKey);
    // Deletes, below the path of string keyId, the sub-key named by string subKeyId with its children. 1 when
    // the opened path closes again, 0 when it does not open.
    static int DelRegKey(HKEY key, unsigned keyId, unsigned subKeyId);
    // There is no system registry to write to or to register file types in: 0, and nothing.
    static int SetHKLMString(unsigned /*keyId*/, unsigned /*entryId*/, const char* /*value*/) { return 0; }
    static int SetRegKey(const char* /*key*/, const char* /*value*/, const char* /*valueName*/ = nullptr) { return 0; }
    static void RegisterShellFileType(bool /*compat*/ = false) {}

    // The integer of a default text, read from its last character towards its first; "-" negates and ends.
    static int DecodeDefaultInt(const CString& text);
};

} // namespace nv
