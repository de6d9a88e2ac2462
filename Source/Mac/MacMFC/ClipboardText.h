// Plain text on the clipboard through the Win32 clipboard emulation (format 1, UTF-8 with a terminating zero).
#pragma once

#include "Source/Mac/MacMFC/CString.h"

namespace nv {

// Replaces the clipboard's contents by the text; whether it was placed.
bool SetClipboardText(const char* lpszText);
// The clipboard's text; empty when there is none.
CString GetClipboardText();

} // namespace nv
