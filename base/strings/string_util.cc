#include "base/strings/string_util.h"

#include <algorithm>
#include <cwchar>

#include "base/logging.h"

namespace base {

#define NV_WHITESPACE_UNICODE                                                                                          \
    0x09,       /* CHARACTER TABULATION */                                                                             \
        0x0B,   /* LINE TABULATION */                                                                                  \
        0x0C,   /* FORM FEED (FF) */                                                                                   \
        0x20,   /* SPACE */                                                                                            \
        0x0A,   /* LINE FEED (LF) */                                                                                   \
        0x0D,   /* CARRIAGE RETURN (CR) */                                                                             \
        0x85,   /* NEXT LINE (NEL) */                                                                                  \
        0xA0,   /* NO-BREAK SPACE */                                                                                   \
        0x1680, /* OGHAM SPACE MARK */                                                                                 \
        0x2000, /* EN QUAD */                                                                                          \
        0x2001, /* EM QUAD */                                                                                          \
        0x2002, /* EN SPACE */                                                                                         \
        0x2003, /* EM SPACE */                                                                                         \
        0x2004, /* THREE-PER-EM SPACE */                                                                               \
        0x2005, /* FOUR-PER-EM SPACE */                                                                                \
        0x2006, /* SIX-PER-EM SPACE */                                                                                 \
        0x2007, /* FIGURE SPACE */                                                                                     \
        0x2008, /* PUNCTUATION SPACE */                                                                                \
        0x2009, /* THIN SPACE */                                                                                       \
        0x200A, /* HAIR SPACE */                                                                                       \
        0x2028, /* LINE SEPARATOR */                                                                                   \
        0x2029, /* PARAGRAPH SEPARATOR */                                                                              \
        0x202F, /* NARROW NO-BREAK SPACE */                                                                            \
        0x205F, /* MEDIUM MATHEMATICAL SPACE */                                                                        \
        0x3000, /* IDEOGRAPHIC SPACE */                                                                                \
        0

const wchar_t kWhitespaceWide[] = {NV_WHITESPACE_UNICODE};
const char16 kWhitespaceUTF16[] = {NV_WHITESPACE_UNICODE};
const char16 kWhitespaceNoCrLfUTF16[] = {0x09,   0x0B,   0x0C,   0x20,   0x85,   0xA0,   0x1680, 0x2000,
                                         0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                         0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0};
const char kWhitespaceASCII[] = {0x09, 0x0B, 0x0C, 0x20, 0x0A, 0x0D, 0};
const char16 kWhitespaceASCIIAs16[] = {0x09, 0x0B, 0x0C, 0x20, 0x0A, 0x0D, 0};
const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

#undef NV_WHITESPACE_UNICODE

namespace {

inline char ToLowerASCIIChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

inline char ToUpperASCIIChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c + ('A' - 'a')) : c;
}

inline bool IsAsciiWhitespace(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\v';
}

template <typename Str>
TrimPositions TrimStringT(BasicStringPiece<Str> input, BasicStringPiece<Str> trim_chars, TrimPositions positions,
                          Str* output) {
    const size_t last_char = input.length() - 1;
    const size_t first_good_char = (positions & TRIM_LEADING) ? input.find_first_not_of(trim_chars) : 0;
    const size_t last_good_char = (positions & TRIM_TRAILING) ? input.find_last_not_of(trim_chars) : last_char;

    // Nothing left (or nothing to begin with).
    if (input.empty() || first_good_char == Str::npos || last_good_char == Str::npos) {
        bool input_was_empty = input.empty();
        output->clear();
        return input_was_empty ? TRIM_NONE : positions;
    }

    // input may view *output: assign copes with its own contents.
    output->assign(input.data() + first_good_char, last_good_char - first_good_char + 1);

    return static_cast<TrimPositions>(((first_good_char == 0) ? TRIM_NONE : TRIM_LEADING) |
                                      ((last_good_char == last_char) ? TRIM_NONE : TRIM_TRAILING));
}

template <typename Str>
BasicStringPiece<Str> TrimStringPieceT(BasicStringPiece<Str> input, BasicStringPiece<Str> trim_chars,
                                       TrimPositions positions) {
    size_t begin = (positions & TRIM_LEADING) ? input.find_first_not_of(trim_chars) : 0;
    if (begin == BasicStringPiece<Str>::npos) {
        return BasicStringPiece<Str>(input.data() + input.size(), 0);
    }
    size_t end = (positions & TRIM_TRAILING) ? input.find_last_not_of(trim_chars) + 1 : input.size();
    if (end < begin) {
        end = begin;
    }
    return input.substr(begin, end - begin);
}

} // namespace

std::string ToLowerASCII(StringPiece str) {
    std::string ret;
    ret.reserve(str.size());
    for (char c : str) {
        ret.push_back(ToLowerASCIIChar(c));
    }
    return ret;
}

std::string ToUpperASCII(StringPiece str) {
    std::string ret;
    ret.reserve(str.size());
    for (char c : str) {
        ret.push_back(ToUpperASCIIChar(c));
    }
    return ret;
}

int CompareCaseInsensitiveASCII(StringPiece a, StringPiece b) {
    size_t i = 0;
    while (i < a.length() && i < b.length()) {
        signed char lower_a = static_cast<signed char>(ToLowerASCIIChar(a.data()[i]));
        signed char lower_b = static_cast<signed char>(ToLowerASCIIChar(b.data()[i]));
        if (lower_a < lower_b) {
            return -1;
        }
        if (lower_a > lower_b) {
            return 1;
        }
        i++;
    }
    if (a.length() == b.length()) {
        return 0;
    }
    return a.length() < b.length() ? -1 : 1;
}

bool EqualsCaseInsensitiveASCII(StringPiece a, StringPiece b) {
    if (a.length() != b.length()) {
        return false;
    }
    return CompareCaseInsensitiveASCII(a, b) == 0;
}

bool LowerCaseEqualsASCII(StringPiece str, StringPiece lowercase_ascii) {
    if (str.size() != lowercase_ascii.size()) {
        return false;
    }
    for (size_t i = 0; i < str.size(); i++) {
        if (ToLowerASCIIChar(str.data()[i]) != lowercase_ascii.data()[i]) {
            return false;
        }
    }
    return true;
}

bool StartsWith(StringPiece str, StringPiece search_for, CompareCase case_sensitivity) {
    if (search_for.size() > str.size()) {
        return false;
    }
    StringPiece source = str.substr(0, search_for.size());
    switch (case_sensitivity) {
    case CompareCase::SENSITIVE:
        return source == search_for;
    case CompareCase::INSENSITIVE_ASCII:
        return EqualsCaseInsensitiveASCII(source, search_for);
    }
    return false;
}

bool EndsWith(StringPiece str, StringPiece search_for, CompareCase case_sensitivity) {
    if (search_for.size() > str.size()) {
        return false;
    }
    StringPiece source = str.substr(str.size() - search_for.size(), search_for.size());
    switch (case_sensitivity) {
    case CompareCase::SENSITIVE:
        return source == search_for;
    case CompareCase::INSENSITIVE_ASCII:
        return EqualsCaseInsensitiveASCII(source, search_for);
    }
    return false;
}

bool IsStringASCII(StringPiece str) {
    for (char c : str) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool IsStringASCII(StringPiece16 str) {
    for (char16 c : str) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

bool IsStringASCII(const std::wstring& str) {
    for (wchar_t c : str) {
        if (static_cast<uint32_t>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool ContainsOnlyChars(StringPiece input, StringPiece characters) {
    for (char c : input) {
        if (characters.find(c) == StringPiece::npos) {
            return false;
        }
    }
    return true;
}

bool IsUnicodeWhitespace(wchar_t c) {
    for (const wchar_t* cur = kWhitespaceWide; *cur; ++cur) {
        if (*cur == c) {
            return true;
        }
    }
    return false;
}

bool IsWprintfFormatPortable(const wchar_t* format) {
    for (const wchar_t* position = format; *position != L'\0'; ++position) {
        if (*position != L'%') {
            continue;
        }
        bool in_conversion = true;
        bool modifier_l = false;
        while (in_conversion) {
            ++position;
            if (*position == L'\0') {
                // A format that ends inside a conversion is not our concern here.
                return true;
            }
            if (*position == L'l') {
                modifier_l = true;
            } else if (((*position == L's' || *position == L'c') && !modifier_l) || *position == L'S' ||
                       *position == L'C' || *position == L'F' || *position == L'D' || *position == L'O' ||
                       *position == L'U') {
                return false;
            }
            if (wcschr(L"diouxXeEfgGaAcspn%", *position)) {
                in_conversion = false;
            }
        }
    }
    return true;
}

bool TrimString(StringPiece input, StringPiece trim_chars, std::string* output) {
    return TrimStringT(input, trim_chars, TRIM_ALL, output) != TRIM_NONE;
}

StringPiece TrimString(StringPiece input, StringPiece trim_chars, TrimPositions positions) {
    return TrimStringPieceT(input, trim_chars, positions);
}

TrimPositions TrimWhitespaceASCII(StringPiece input, TrimPositions positions, std::string* output) {
    return TrimStringT(input, StringPiece(kWhitespaceASCII), positions, output);
}

StringPiece TrimWhitespaceASCII(StringPiece input, TrimPositions positions) {
    return TrimStringPieceT(input, StringPiece(kWhitespaceASCII), positions);
}

StringPiece16 TrimWhitespace(StringPiece16 input, TrimPositions positions) {
    return TrimStringPieceT(input, StringPiece16(kWhitespaceUTF16), positions);
}

std::string CollapseWhitespaceASCII(StringPiece text, bool trim_sequences_with_line_breaks) {
    std::string result;
    result.resize(text.size());

    // Both flags start set, so leading whitespace is dropped.
    size_t chars_written = 0;
    bool in_whitespace = true;
    bool already_trimmed = true;

    for (char c : text) {
        if (IsAsciiWhitespace(c)) {
            if (!in_whitespace) {
                in_whitespace = true;
                result[chars_written++] = ' ';
            }
            if (trim_sequences_with_line_breaks && !already_trimmed && (c == '\n' || c == '\r')) {
                // Take back the blank that stands for this run.
                already_trimmed = true;
                --chars_written;
            }
        } else {
            in_whitespace = false;
            already_trimmed = false;
            result[chars_written++] = c;
        }
    }

    if (in_whitespace && !already_trimmed) {
        --chars_written;
    }

    result.resize(chars_written);
    return result;
}

bool ReplaceChars(StringPiece input, StringPiece replace_chars, StringPiece replace_with, std::string* output) {
    // Built aside, because output may be the string input views.
    std::string result;
    result.reserve(input.size());
    bool replaced = false;
    for (char c : input) {
        if (replace_chars.find(c) != StringPiece::npos) {
            replaced = true;
            result.append(replace_with.data(), replace_with.size());
        } else {
            result.push_back(c);
        }
    }
    output->swap(result);
    return replaced;
}

bool RemoveChars(StringPiece input, StringPiece remove_chars, std::string* output) {
    return ReplaceChars(input, remove_chars, StringPiece(), output);
}

void ReplaceFirstSubstringAfterOffset(std::string* str, size_t start_offset, StringPiece find_this,
                                      StringPiece replace_with) {
    if (find_this.empty()) {
        return;
    }
    size_t offs = str->find(find_this.data(), start_offset, find_this.size());
    if (offs == std::string::npos) {
        return;
    }
    // A replacement copied aside, since it may view *str.
    std::string replacement = replace_with.as_string();
    str->replace(offs, find_this.size(), replacement);
}

void ReplaceSubstringsAfterOffset(std::string* str, size_t start_offset, StringPiece find_this,
                                  StringPiece replace_with) {
    if (find_this.empty() || start_offset > str->size()) {
        return;
    }
    size_t offs = str->find(find_this.data(), start_offset, find_this.size());
    if (offs == std::string::npos) {
        return;
    }
    // Built aside from the original text, so that find_this and replace_with stay valid even
    // when they view *str, and the replacement is never searched again.
    std::string result(*str, 0, offs);
    size_t copied_until = offs;
    while (offs != std::string::npos) {
        result.append(*str, copied_until, offs - copied_until);
        result.append(replace_with.data(), replace_with.size());
        copied_until = offs + find_this.size();
        offs = str->find(find_this.data(), copied_until, find_this.size());
    }
    result.append(*str, copied_until, std::string::npos);
    str->swap(result);
}

std::string ReplaceStringPlaceholders(StringPiece format_string, const std::vector<std::string>& subst,
                                      std::vector<size_t>* offsets) {
    size_t sub_length = 0;
    for (const std::string& cur : subst) {
        sub_length += cur.length();
    }

    std::string formatted;
    formatted.reserve(format_string.length() + sub_length);

    // (placeholder index, output position), kept sorted by index and stable for equal ones.
    std::vector<std::pair<size_t, size_t>> r_offsets;
    const size_t n = format_string.size();
    const char* f = format_string.data();
    for (size_t i = 0; i < n; ++i) {
        if (f[i] != '$') {
            formatted.push_back(f[i]);
            continue;
        }
        if (i + 1 == n) {
            // A lone "$" at the end is dropped.
            break;
        }
        ++i;
        if (f[i] == '$') {
            // Every "$" of the run after the first is copied.
            while (i < n && f[i] == '$') {
                formatted.push_back('$');
                ++i;
            }
            --i;
        } else if (f[i] >= '1' && f[i] <= '9') {
            size_t index = static_cast<size_t>(f[i] - '1');
            if (offsets) {
                std::pair<size_t, size_t> r_offset(index, formatted.size());
                r_offsets.insert(std::upper_bound(r_offsets.begin(), r_offsets.end(), r_offset,
                                                  [](const std::pair<size_t, size_t>& a,
                                                     const std::pair<size_t, size_t>& b) { return a.first < b.first; }),
                                 r_offset);
            }
            if (index < subst.size()) {
                formatted.append(subst[index]);
            }
        }
        // Any other character after "$" is dropped together with it.
    }
    if (offsets) {
        for (const auto& cur : r_offsets) {
            offsets->push_back(cur.second);
        }
    }
    return formatted;
}

namespace {

template <typename Container> std::string JoinStringT(const Container& parts, StringPiece separator) {
    if (parts.size() == 0) {
        return std::string();
    }
    size_t total_size = (parts.size() - 1) * separator.size();
    for (const auto& part : parts) {
        total_size += part.size();
    }
    std::string result;
    result.reserve(total_size);
    bool first = true;
    for (const auto& part : parts) {
        if (!first) {
            result.append(separator.data(), separator.size());
        }
        first = false;
        result.append(part.data(), part.size());
    }
    return result;
}

} // namespace

std::string JoinString(const std::vector<std::string>& parts, StringPiece separator) {
    return JoinStringT(parts, separator);
}

std::string JoinString(const std::vector<StringPiece>& parts, StringPiece separator) {
    return JoinStringT(parts, separator);
}

std::string JoinString(std::initializer_list<StringPiece> parts, StringPiece separator) {
    return JoinStringT(parts, separator);
}

char* WriteInto(std::string* str, size_t length_with_null) {
    // Room for at least the terminator; 0 would ask for a string of SIZE_MAX characters.
    CHECK_GE(length_with_null, 1u);
    str->reserve(length_with_null);
    str->resize(length_with_null - 1);
    return &((*str)[0]);
}

namespace {

template <typename CHAR> size_t lcpyT(CHAR* dst, const CHAR* src, size_t dst_size) {
    for (size_t i = 0; i < dst_size; ++i) {
        if ((dst[i] = src[i]) == 0) {
            return i;
        }
    }
    if (dst_size != 0) {
        dst[dst_size - 1] = 0;
    }
    // Count the rest of src.
    while (src[dst_size]) {
        ++dst_size;
    }
    return dst_size;
}

} // namespace

size_t strlcpy(char* dst, const char* src, size_t dst_size) {
    return lcpyT<char>(dst, src, dst_size);
}

size_t wcslcpy(wchar_t* dst, const wchar_t* src, size_t dst_size) {
    return lcpyT<wchar_t>(dst, src, dst_size);
}

} // namespace base
