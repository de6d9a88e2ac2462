/*
 * Prints a one-line warning to standard error unless an environment variable silences it, which is
 * tested before anything is formatted.
 */
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nv {

namespace {
bool IsSilenced() {
    const char* mode = std::getenv("NV_NOT_IMPLEMENTED");
    // Exact, case-sensitive match; an unset variable leaves warnings on.
    return mode && (std::strcmp(mode, "ignore") == 0 || std::strcmp(mode, "ignore_assert") == 0);
}
} // namespace

void NotImplementedWarn(const char* what, const char* file, int line) {
    if (IsSilenced())
        return;
    if (!file)
        file = "";
    if (what)
        std::fprintf(stderr, "NOT_IMPLEMENTED_WARN: %s at %s:%d\n", what, file, line);
    else
        std::fprintf(stderr, "NOT_IMPLEMENTED_WARN: %s:%d\n", file, line);
}

} // namespace nv
