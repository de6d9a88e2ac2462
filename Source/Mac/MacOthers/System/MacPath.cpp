/*
 * Cuts a path in place: "/a/b" becomes "/a" and returns 2, "/a" becomes empty and returns 0.
 */
#include "Source/Mac/MacOthers/System/MacPath.h"

#include <cstring>

namespace nv {

int PathRemoveFileSpec(char* lpszPath) {
    if (!lpszPath)
        return 0;
    char* pSlash = std::strrchr(lpszPath, '/');
    if (!pSlash)
        return 0;
    *pSlash = '\0';
    return static_cast<int>(pSlash - lpszPath);
}

} // namespace nv
