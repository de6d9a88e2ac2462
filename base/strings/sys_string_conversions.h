// Platform string conversions.
#pragma once

#include <string>

#include "base/strings/string_piece.h"

namespace base {

// The UTF-8 bytes of a platform string. Platform strings here are already UTF-8 byte strings,
// so this is a copy; an empty input gives an empty string.
std::string SysCFStringRefToUTF8(StringPiece ref);

} // namespace base
