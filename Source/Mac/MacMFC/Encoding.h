// Conversions between the program's UTF-8 text, the platform's wide characters (32-bit wchar_t) and UTF-32
// in little-endian order. Each call opens its own converter, so they may run on any thread.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <QString>

#include <cstddef>
#include <string>

namespace nv {

// Qt text of a UTF-8 C string; a null pointer gives an empty text.
QString FromUtf8(const char* text);

// Converts count wide characters. On an invalid character returns false and leaves *out at the worst-case
// size (four bytes per character): the bytes converted so far followed by zero bytes. When no converter can
// be opened returns false and leaves *out unchanged.
bool WideToUtf8(const wchar_t* text, size_t count, std::string* out);
// The UTF-8 form of the whole string (embedded NULs included); the buffer as converted even when the input
// holds an invalid character, empty when no converter can be opened.
std::string WideToUtf8(const std::wstring& text);

// Converts count UTF-8 bytes. On an invalid or incomplete sequence returns false and leaves *out at the
// worst-case size (one wide character per byte): the characters converted so far followed by zeros. When
// no converter can be opened returns false and leaves *out unchanged.
bool Utf8ToWide(const char* text, size_t count, std::wstring* out);
// The wide form of the whole string, with the same buffer rules as WideToUtf8(const std::wstring&).
std::wstring Utf8ToWide(const std::string& text);

// UTF-32 code points to UTF-8; empty on an invalid code point.
std::string Utf32ToUtf8(const std::u32string& text);
// UTF-8 to UTF-32 code points; empty on an invalid or incomplete sequence.
std::u32string Utf8ToUtf32(const std::string& text);
// The text cut to at most maxBytes bytes without ending inside a character: a cut that would fall within a
// multi-byte sequence goes back to the sequence's first byte.
std::string Utf8Prefix(const std::string& text, size_t maxBytes);

// The word list's word cleaning.
class CDictionary {
public:
    // Cleans the marker characters "~", "@", "^" and "*" out of a word in place: with bAsSpaces each marker, and
    // each run of markers, becomes one space; without, they are removed.
    static void RemoveIncorrectLetters(CString& word, bool bAsSpaces);
};

} // namespace nv
