#include "base/strings/string_split.h"

#include "base/strings/string_util.h"

namespace base {

namespace {

template <typename OutputStringType> OutputStringType PieceToOutputType(StringPiece piece);

template <> StringPiece PieceToOutputType<StringPiece>(StringPiece piece) {
    return piece;
}

template <> std::string PieceToOutputType<std::string>(StringPiece piece) {
    return piece.as_string();
}

template <typename OutputStringType>
std::vector<OutputStringType> SplitStringT(StringPiece str, StringPiece delimiter, WhitespaceHandling whitespace,
                                           SplitResult result_type) {
    std::vector<OutputStringType> result;
    if (str.empty()) {
        return result;
    }

    size_t start = 0;
    while (start != StringPiece::npos) {
        size_t end = str.find_first_of(delimiter, start);

        StringPiece piece;
        if (end == StringPiece::npos) {
            piece = str.substr(start);
            start = StringPiece::npos;
        } else {
            piece = str.substr(start, end - start);
            start = end + 1;
        }

        if (whitespace == TRIM_WHITESPACE) {
            piece = TrimString(piece, StringPiece(kWhitespaceASCII), TRIM_ALL);
        }

        if (result_type == SPLIT_WANT_ALL || !piece.empty()) {
            result.push_back(PieceToOutputType<OutputStringType>(piece));
        }
    }
    return result;
}

template <typename OutputStringType>
std::vector<OutputStringType> SplitStringUsingSubstrT(StringPiece input, StringPiece delimiter,
                                                      WhitespaceHandling whitespace, SplitResult result_type) {
    std::vector<OutputStringType> result;

    // Searching for an empty delimiter would find it at every position without advancing.
    const size_t step = delimiter.empty() ? 0 : delimiter.size();
    for (size_t begin_index = 0, end_index = 0; end_index != StringPiece::npos; begin_index = end_index + step) {
        end_index = step == 0 ? StringPiece::npos : input.find(delimiter, begin_index);
        StringPiece term = end_index == StringPiece::npos ? input.substr(begin_index)
                                                          : input.substr(begin_index, end_index - begin_index);

        if (whitespace == TRIM_WHITESPACE) {
            term = TrimString(term, StringPiece(kWhitespaceASCII), TRIM_ALL);
        }

        if (result_type == SPLIT_WANT_ALL || !term.empty()) {
            result.push_back(PieceToOutputType<OutputStringType>(term));
        }
    }
    return result;
}

bool AppendStringKeyValue(StringPiece input, StringPiece delimiter, StringPairs* result) {
    // Always append a pair, so that every entry is visible to the caller.
    result->resize(result->size() + 1);
    auto& result_pair = result->back();

    size_t end_key_pos = input.find(delimiter);
    if (end_key_pos == StringPiece::npos) {
        return false; // No key/value delimiter.
    }
    result_pair.first = input.substr(0, end_key_pos).as_string();

    // Skip the run of delimiter characters that follows the key.
    StringPiece remains = input.substr(end_key_pos, input.size() - end_key_pos);
    size_t begin_value_pos = remains.find_first_not_of(delimiter);
    if (begin_value_pos == StringPiece::npos) {
        return false; // No value.
    }
    result_pair.second = remains.substr(begin_value_pos, remains.size() - begin_value_pos).as_string();
    return true;
}

} // namespace

std::vector<std::string> SplitString(StringPiece input, StringPiece separators, WhitespaceHandling whitespace,
                                     SplitResult result_type) {
    return SplitStringT<std::string>(input, separators, whitespace, result_type);
}

std::vector<StringPiece> SplitStringPiece(StringPiece input, StringPiece separators, WhitespaceHandling whitespace,
                                          SplitResult result_type) {
    return SplitStringT<StringPiece>(input, separators, whitespace, result_type);
}

std::vector<std::string> SplitStringUsingSubstr(StringPiece input, StringPiece delimiter, WhitespaceHandling whitespace,
                                                SplitResult result_type) {
    return SplitStringUsingSubstrT<std::string>(input, delimiter, whitespace, result_type);
}

std::vector<StringPiece> SplitStringPieceUsingSubstr(StringPiece input, StringPiece delimiter,
                                                     WhitespaceHandling whitespace, SplitResult result_type) {
    return SplitStringUsingSubstrT<StringPiece>(input, delimiter, whitespace, result_type);
}

bool SplitStringIntoKeyValuePairs(StringPiece input, char key_value_delimiter, char key_value_pair_delimiter,
                                  StringPairs* key_value_pairs) {
    return SplitStringIntoKeyValuePairsUsingSubstr(input, StringPiece(&key_value_delimiter, 1),
                                                   StringPiece(&key_value_pair_delimiter, 1), key_value_pairs);
}

bool SplitStringIntoKeyValuePairsUsingSubstr(StringPiece input, StringPiece key_value_delimiter,
                                             StringPiece key_value_pair_delimiter, StringPairs* key_value_pairs) {
    key_value_pairs->clear();

    std::vector<StringPiece> pairs =
        SplitStringPieceUsingSubstr(input, key_value_pair_delimiter, TRIM_WHITESPACE, SPLIT_WANT_NONEMPTY);
    key_value_pairs->reserve(pairs.size());

    bool success = true;
    for (const StringPiece& pair : pairs) {
        if (!AppendStringKeyValue(pair, key_value_delimiter, key_value_pairs)) {
            // Keep going: every well-formed entry is still wanted.
            success = false;
        }
    }
    return success;
}

} // namespace base
