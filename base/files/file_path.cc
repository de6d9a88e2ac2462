/*
 * Cuts incoming path text at its first NUL, so "a\0b" is kept as "a".
 */
#include "base/files/file_path.h"

namespace base {

FilePath::FilePath(StringPiece path) : path_(path.as_string()) {
    StringType::size_type nul_pos = path_.find('\0');
    if (nul_pos != StringType::npos) {
        path_.erase(nul_pos, StringType::npos);
    }
}

} // namespace base
