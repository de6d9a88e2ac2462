#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"

#include <QPainter>

#include <utility>

namespace nv {

namespace {

SysColorSource& SysColorSourceSlot() {
    static SysColorSource s_source;
    return s_source;
}

} // namespace

void SetSysColorSource(SysColorSource source) {
    SysColorSourceSlot() = std::move(source);
}

unsigned GetSysColor(int nIndex) {
    static constexpr unsigned kColors[] = {
        0xFFFFFF, // 5 window
        0x000000, // 6 window frame
        0x000000, // 7 menu text
        0x000000, // 8 window text
        0x000000, // 9 caption text
        0x000000, // 10 active border
        0x000000, // 11 inactive border
        0xEBEBEB, // 12 application workspace
        0x96C6FB, // 13 highlight
        0x000000, // 14 highlight text
        0xEFEFEF, // 15 button face
        0xDCDCDC, // 16 button shadow
        0xC0C0C0, // 17 grey text
        0x00FF7F, // 18 button text
        0x000000, // 19 inactive caption text
        0x000000, // 20 button highlight
        0x000000, // 21 3-D dark shadow
        0xE1E1E1, // 22 3-D light
    };
    constexpr int kFirst = 5;
    constexpr int kLast = 22;
    if (nIndex < kFirst || nIndex > kLast)
        return 0;
    if (const SysColorSource& source = SysColorSourceSlot()) {
        if (const std::optional<unsigned> colour = source(nIndex))
            return *colour;
    }
    return kColors[nIndex - kFirst];
}

int DeleteDC(void* hDC) {
    if (!hDC)
        return 1;
    // A context that draws through the painter owns it: it ends and frees it, and forgets it.
    if (CDC* pDC = CDC::FromHandle(hDC)) {
        pDC->DeleteDC();
        return 1;
    }
    auto* pPainter = static_cast<QPainter*>(hDC);
    if (pPainter->isActive())
        pPainter->end();
    delete pPainter;
    return 1;
}

unsigned GetNearestColor(void*, unsigned crColor) {
    return crColor;
}

int CopyRect(RECT* lprcDst, const RECT* lprcSrc) {
    if (!lprcDst || !lprcSrc)
        return 0;
    *lprcDst = *lprcSrc;
    return 1;
}

void* GetStockObject(int) {
    return nullptr;
}
void* LoadBitmapA(void*, const char*) {
    return nullptr;
}
void* LoadBitmapW(void*, const wchar_t*) {
    return nullptr;
}
void* LockResource(void*) {
    return nullptr;
}
int DeleteObject(void*) {
    return 0;
}
int DestroyIcon(void*) {
    return 0;
}
int UnlockResource(void*) {
    return 0;
}
int EnumFontFamiliesExA(void*, void*, void*, long long, unsigned) {
    return 0;
}
int EnumFontFamiliesExW(void*, void*, void*, long long, unsigned) {
    return 0;
}
int GetWindowTextA(QWidget*, char*, int) {
    return 0;
}
int GetWindowTextW(QWidget*, wchar_t*, int) {
    return 0;
}
int GetWindowTextLengthA(QWidget*) {
    return 0;
}
int GetWindowTextLengthW(QWidget*) {
    return 0;
}
int GetClassNameA(QWidget*, char*, int) {
    return 0;
}
void InitCommonControls() {}

} // namespace nv
