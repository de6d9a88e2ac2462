// Warning printed by Win32 entry points that have no meaning on this platform but are worth noticing when
// reached. Setting NV_NOT_IMPLEMENTED to "ignore" or "ignore_assert" silences it; the variable is read at every
// call so a test or a session can switch it at run time.
#pragma once

namespace nv {

// Writes "NOT_IMPLEMENTED_WARN: <what> at <file>:<line>" to standard error, or
// "NOT_IMPLEMENTED_WARN: <file>:<line>" when what is null.
void NotImplementedWarn(const char* what, const char* file, int line);

} // namespace nv

#define NOT_IMPLEMENTED_WARN(what) ::nv::NotImplementedWarn((what), __FILE__, __LINE__)
#define NOT_IMPLEMENTED() ::nv::NotImplementedWarn(nullptr, __FILE__, __LINE__)
