// Forward declarations of the string-piece types, for headers that only pass them around.
#pragma once

#include <string>

#include "base/strings/string16.h"

namespace base {

template <typename STRING_TYPE> class BasicStringPiece;
typedef BasicStringPiece<std::string> StringPiece;
typedef BasicStringPiece<string16> StringPiece16;

} // namespace base
