/*
 * Copies the viewed bytes into an owning string, without converting them.
 */
#include "base/strings/sys_string_conversions.h"

namespace base {

std::string SysCFStringRefToUTF8(StringPiece ref) {
    return ref.as_string();
}

} // namespace base
