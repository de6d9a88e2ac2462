// Error texts that never fail and never change errno.
#pragma once

#include <cstddef>
#include <string>

namespace base {

// Fills buf (always NUL-terminated when len > 0) with the text of err; nothing for a null
// buffer or length 0.
void safe_strerror_r(int err, char* buf, size_t len);

std::string safe_strerror(int err);

} // namespace base
