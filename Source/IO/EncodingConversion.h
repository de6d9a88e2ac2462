// Conversions between the encodings an ENF string may be stored in and the UTF-8 the program keeps in memory.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <cstddef>
#include <string>

namespace nv {

// The bytes of text, at most size of them, up to its first zero byte.
size_t TextLength(const char* text, size_t size);

class CEncodingConversion {
public:
    // The tag byte in front of every ENF string. A file may carry any byte here: every value other than
    // Latin1 is read as UTF-8, which is why the type is a plain byte-sized enumeration.
    enum Encoding : unsigned char {
        Latin1 = 1, // ISO 8859-1; also every string of a file too old to carry the tag byte
        UTF8 = 3,   // the only tag written
    };

    // UTF-8 from the text in encoding `from`. From UTF-8 the text is copied unchanged; otherwise the bytes up to
    // the first zero byte are decoded as Latin-1 or as UTF-8 (any other tag), bad sequences becoming U+FFFD.
    static void ConvertToUtf8(const std::string& text, Encoding from, std::string& result);
    static void ConvertToUtf8(const CString& text, Encoding from, CString& result);

    // The UTF-8 text in encoding `to`. To UTF-8 the text is copied unchanged; to Latin-1 every character that
    // Latin-1 cannot hold becomes '?'; any other tag re-encodes as UTF-8, bad sequences becoming U+FFFD.
    static void ConvertFromUtf8(const std::string& text, Encoding to, std::string& result);
    static void ConvertFromUtf8(const CString& text, Encoding to, CString& result);

    // From any encoding to any other, through UTF-8 when neither side is UTF-8.
    static void Convert(const std::string& text, Encoding from, std::string& result, Encoding to);
    static void Convert(const CString& text, Encoding from, CString& result, Encoding to);
};

} // namespace nv
