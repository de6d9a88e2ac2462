// A path as one byte string.
#pragma once

#include <string>

#include "base/strings/string_piece.h"

namespace base {

class FilePath {
public:
    typedef std::string StringType;
    typedef StringType::value_type CharType;

    FilePath() = default;
    // Copies the text up to its first NUL character.
    explicit FilePath(StringPiece path);

    const StringType& value() const { return path_; }
    bool empty() const { return path_.empty(); }

    bool operator==(const FilePath& that) const { return path_ == that.path_; }
    bool operator!=(const FilePath& that) const { return path_ != that.path_; }

private:
    StringType path_;
};

} // namespace base
