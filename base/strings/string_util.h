// Case, comparison, trimming, whitespace, replacing and joining of byte strings (with the few
// 16-bit and wide forms that callers need), and bounded C-string copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/strings/string16.h"
#include "base/strings/string_piece.h"

namespace base {

// Tab, vertical tab, form feed, blank, line feed, carriage return.
extern const char kWhitespaceASCII[];
extern const char16 kWhitespaceASCIIAs16[];
// The Unicode white space code points, each list ending with a 0.
extern const wchar_t kWhitespaceWide[];
extern const char16 kWhitespaceUTF16[];
extern const char16 kWhitespaceNoCrLfUTF16[];
// EF BB BF.
extern const char kUtf8ByteOrderMark[];

enum TrimPositions : int32_t {
    TRIM_NONE = 0,
    TRIM_LEADING = 1 << 0,
    TRIM_TRAILING = 1 << 1,
    TRIM_ALL = TRIM_LEADING | TRIM_TRAILING,
};

enum class CompareCase : int32_t {
    SENSITIVE = 0,
    INSENSITIVE_ASCII = 1,
};

// ASCII only: other bytes are left alone.
std::string ToLowerASCII(StringPiece str);
std::string ToUpperASCII(StringPiece str);

// -1, 0 or 1, comparing lower-cased characters as signed bytes; at equal common text the
// shorter string is smaller.
int CompareCaseInsensitiveASCII(StringPiece a, StringPiece b);
bool EqualsCaseInsensitiveASCII(StringPiece a, StringPiece b);
// lowercase_ascii is expected to be lower-case already.
bool LowerCaseEqualsASCII(StringPiece str, StringPiece lowercase_ascii);

bool StartsWith(StringPiece str, StringPiece search_for, CompareCase case_sensitivity);
bool EndsWith(StringPiece str, StringPiece search_for, CompareCase case_sensitivity);

bool IsStringASCII(StringPiece str);
bool IsStringASCII(StringPiece16 str);
bool IsStringASCII(const std::wstring& str);

// True when no character of input is outside characters.
bool ContainsOnlyChars(StringPiece input, StringPiece characters);

bool IsUnicodeWhitespace(wchar_t c);

// False when a wide format uses a conversion that means different things on different
// platforms ("%s" without "l", "%S", "%C", "%F", "%D", "%O", "%U").
bool IsWprintfFormatPortable(const wchar_t* format);

// Trims characters of trim_chars from both ends; true when anything was trimmed. output may be
// the string input views.
bool TrimString(StringPiece input, StringPiece trim_chars, std::string* output);
StringPiece TrimString(StringPiece input, StringPiece trim_chars, TrimPositions positions);

// Returns the positions at which whitespace was removed. When input is only whitespace the
// output is emptied and the positions asked for are returned (TRIM_NONE for empty input).
TrimPositions TrimWhitespaceASCII(StringPiece input, TrimPositions positions, std::string* output);
StringPiece TrimWhitespaceASCII(StringPiece input, TrimPositions positions);
StringPiece16 TrimWhitespace(StringPiece16 input, TrimPositions positions);

// Runs of whitespace become one blank and the ends are trimmed; with
// trim_sequences_with_line_breaks a run containing a line break disappears entirely.
std::string CollapseWhitespaceASCII(StringPiece text, bool trim_sequences_with_line_breaks);

// output = input with every character of replace_chars replaced by replace_with; true when
// anything was replaced.
bool ReplaceChars(StringPiece input, StringPiece replace_chars, StringPiece replace_with, std::string* output);
bool RemoveChars(StringPiece input, StringPiece remove_chars, std::string* output);

void ReplaceFirstSubstringAfterOffset(std::string* str, size_t start_offset, StringPiece find_this,
                                      StringPiece replace_with);
// Replaces every non-overlapping occurrence at or after start_offset in the text as it was; the
// replacement text is never searched again.
void ReplaceSubstringsAfterOffset(std::string* str, size_t start_offset, StringPiece find_this,
                                  StringPiece replace_with);

// Fills "$1" to "$9" with subst[0] to subst[8]; "$$" gives "$". offsets, when given, receive
// the output position of every placeholder ordered by placeholder number.
std::string ReplaceStringPlaceholders(StringPiece format_string, const std::vector<std::string>& subst,
                                      std::vector<size_t>* offsets);

std::string JoinString(const std::vector<std::string>& parts, StringPiece separator);
std::string JoinString(const std::vector<StringPiece>& parts, StringPiece separator);
std::string JoinString(std::initializer_list<StringPiece> parts, StringPiece separator);

// Reserves length_with_null, sizes the string to length_with_null - 1 and returns its buffer.
char* WriteInto(std::string* str, size_t length_with_null);

// Copies at most dst_size - 1 characters, always terminating when dst_size is not 0; returns
// the length of src.
size_t strlcpy(char* dst, const char* src, size_t dst_size);
size_t wcslcpy(wchar_t* dst, const wchar_t* src, size_t dst_size);

} // namespace base
