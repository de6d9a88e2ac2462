// Splitting strings into pieces and key/value pairs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/strings/string_piece.h"

namespace base {

enum WhitespaceHandling : int32_t {
    KEEP_WHITESPACE = 0,
    TRIM_WHITESPACE = 1,
};

enum SplitResult : int32_t {
    SPLIT_WANT_ALL = 0,
    // Tested after trimming.
    SPLIT_WANT_NONEMPTY = 1,
};

// Splits at every character of separators. An empty input gives no pieces.
std::vector<std::string> SplitString(StringPiece input, StringPiece separators, WhitespaceHandling whitespace,
                                     SplitResult result_type);
// The pieces point into input.
std::vector<StringPiece> SplitStringPiece(StringPiece input, StringPiece separators, WhitespaceHandling whitespace,
                                          SplitResult result_type);

// Splits at every occurrence of the whole delimiter, left to right. An empty input gives one
// empty piece (kept only with SPLIT_WANT_ALL). An empty delimiter splits nothing: the input is
// the only piece.
std::vector<std::string> SplitStringUsingSubstr(StringPiece input, StringPiece delimiter, WhitespaceHandling whitespace,
                                                SplitResult result_type);
std::vector<StringPiece> SplitStringPieceUsingSubstr(StringPiece input, StringPiece delimiter,
                                                     WhitespaceHandling whitespace, SplitResult result_type);

typedef std::vector<std::pair<std::string, std::string>> StringPairs;

// "k1=v1,k2=v2" style texts: one pair per non-empty, whitespace-trimmed entry. An entry without
// the key/value delimiter, or without a value after it, adds a pair with what was found and
// makes the result false.
bool SplitStringIntoKeyValuePairs(StringPiece input, char key_value_delimiter, char key_value_pair_delimiter,
                                  StringPairs* key_value_pairs);
bool SplitStringIntoKeyValuePairsUsingSubstr(StringPiece input, StringPiece key_value_delimiter,
                                             StringPiece key_value_pair_delimiter, StringPairs* key_value_pairs);

} // namespace base
