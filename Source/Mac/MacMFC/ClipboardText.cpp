/*
 * Moves zero-terminated text to and from the emulated Win32 clipboard through a local memory
 * block. Both directions open the clipboard for the main window, or for none if there is no main
 * window, and close it before returning; when opening fails they change nothing.
 */
#include "Source/Mac/MacMFC/ClipboardText.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"
#include "Source/Mac/MacOthers/System/MacPasteboard.h"

#include <cstring>

namespace nv {

namespace {
constexpr unsigned kFormatText = 1;
} // namespace

bool SetClipboardText(const char* lpszText) {
    CWnd* pMain = AfxGetMainWnd();
    if (!OpenClipboard(pMain ? pMain->GetSafeHwnd() : nullptr))
        return false;
    EmptyClipboard();
    const char* text = lpszText ? lpszText : "";
    // The zero is counted and copied too: "abc" takes 4 bytes, and a null text still places a
    // block of 1 byte.
    const unsigned long nSize = static_cast<unsigned long>(std::strlen(text) + 1);
    void* hMem = NV_LocalAlloc(0, nSize);
    bool bPlaced = false;
    if (hMem) {
        std::memcpy(NV_LocalLock(hMem), text, nSize);
        NV_LocalUnlock(hMem);
        bPlaced = SetClipboardData(kFormatText, hMem) != nullptr;
        NV_LocalFree(hMem); // the clipboard keeps its own copy
    }
    CloseClipboard();
    return bPlaced;
}

CString GetClipboardText() {
    CWnd* pMain = AfxGetMainWnd();
    if (!OpenClipboard(pMain ? pMain->GetSafeHwnd() : nullptr))
        return CString();
    CString text;
    if (void* hMem = GetClipboardData(kFormatText)) {
        const auto* pBlock = static_cast<const char*>(NV_LocalLock(hMem));
        const unsigned long long nSize = NV_LocalSize(hMem);
        // The block holds the text and its zero; a block without one is read to its end.
        const void* pZero = pBlock ? std::memchr(pBlock, 0, nSize) : nullptr;
        // A block of 6 bytes holding "abc", a zero and "xy" gives a length of 3.
        const size_t nLength = pZero ? static_cast<size_t>(static_cast<const char*>(pZero) - pBlock) : nSize;
        if (pBlock)
            text = CString(pBlock, static_cast<int>(nLength));
        NV_LocalUnlock(hMem);
        // The CString above has its own copy of the characters, so the block can go.
        NV_LocalFree(hMem);
    }
    CloseClipboard();
    return text;
}

} // namespace nv
