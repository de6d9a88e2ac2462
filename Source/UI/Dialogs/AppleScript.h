// The script runner of the platform's automation language. Nothing on this platform runs such scripts, and a
// script text never reaches a shell: running one only says so.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CAppleScript {
public:
    CAppleScript() = default;
    ~CAppleScript() = default;
    CAppleScript(const CAppleScript&) = delete;
    CAppleScript& operator=(const CAppleScript&) = delete;

    // Shows the not-implemented notice, once per script, and runs nothing; 0.
    int DoScript(const CString& script);
};

} // namespace nv
