// Win32 drawing and resource functions that the framework's code calls: system colours, the device-context
// handle functions over the framework's CDC, and the resource and text functions that have nothing to serve here.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

#include <functional>
#include <optional>

class QWidget;

namespace nv {

class CGdiObject;

// The colour (0x00BBGGRR) of a Win32 system-colour index 5 to 22; 0 for every other index. The interface's own
// surfaces (rulers, tool boxes, list backgrounds) are drawn in these, so the application hands them over to its
// colour theme through SetSysColorSource; an index the source leaves empty, or every index while no source is
// installed, keeps the fixed light colour.
unsigned GetSysColor(int nIndex);
using SysColorSource = std::function<std::optional<unsigned>(int nIndex)>;
void SetSysColorSource(SysColorSource source);
// Ends and frees the painter behind a device-context handle; a context that draws through it lets go of it
// first. A null handle is ignored. 1.
int DeleteDC(void* hDC);
unsigned GetNearestColor(void* hDC, unsigned crColor);
// Copies the rectangle; 1 (0 when either is missing).
int CopyRect(RECT* lprcDst, const RECT* lprcSrc);

// Nothing to load or lock: null.
void* GetStockObject(int i);
void* LoadBitmapA(void* hInstance, const char* lpBitmapName);
void* LoadBitmapW(void* hInstance, const wchar_t* lpBitmapName);
void* LockResource(void* hResData);
// Nothing to do: 0.
int DeleteObject(void* hObject);
int DestroyIcon(void* hIcon);
int UnlockResource(void* hResData);
int EnumFontFamiliesExA(void* hdc, void* lpLogfont, void* lpProc, long long lParam, unsigned dwFlags);
int EnumFontFamiliesExW(void* hdc, void* lpLogfont, void* lpProc, long long lParam, unsigned dwFlags);
int GetWindowTextA(QWidget* hWnd, char* lpString, int nMaxCount);
int GetWindowTextW(QWidget* hWnd, wchar_t* lpString, int nMaxCount);
int GetWindowTextLengthA(QWidget* hWnd);
int GetWindowTextLengthW(QWidget* hWnd);
int GetClassNameA(QWidget* hWnd, char* lpClassName, int nMaxCount);
void InitCommonControls();

} // namespace nv
