// Handle values shared by the Win32 emulation.
#pragma once

#include <cstdint>

namespace nv {

// The Win32 invalid handle: the pointer value -1.
inline void* const INVALID_HANDLE_VALUE = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

} // namespace nv
