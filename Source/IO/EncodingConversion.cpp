/*
 * Turns text bytes from one encoding into another, working on plain byte ranges and wrapping the
 * result as std::string or CString. One helper decodes into UTF-8, another encodes from it, and a
 * third chains the two when neither side is UTF-8. The public methods are thin overloads over
 * these helpers and keep no state between calls. A tag other than Latin1 and UTF8 is handled as
 * UTF-8 whose broken sequences are replaced.
 */
#include "Source/IO/EncodingConversion.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <cstring>
#include <utility>

namespace nv {

size_t TextLength(const char* text, size_t size) {
    const void* nul = std::memchr(text, 0, size);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
}

namespace {

// The UTF-8 case returns first and so keeps zero bytes inside the text; the other encodings are
// cut at the first zero byte before they are decoded.
std::string ToUtf8(const char* text, size_t size, CEncodingConversion::Encoding from) {
    if (from == CEncodingConversion::UTF8)
        return std::string(text, size);
    size = TextLength(text, size);
    if (from == CEncodingConversion::Latin1) {
        // Every Latin-1 byte is the code point of the same value: one or two UTF-8 bytes.
        std::string out;
        out.reserve(size * 2);
        for (size_t i = 0; i < size; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else {
                // The upper two bits go to the lead byte and the lower six to the second: 0xE9
                // gives 0xC3 0xA9.
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        return out;
    }
    // Decoding and encoding again replaces every broken sequence with U+FFFD.
    return QString::fromUtf8(text, static_cast<qsizetype>(size)).toStdString();
}

// Zero bytes inside the text are kept here, unlike in ToUtf8, because the length is passed along
// and no search for a terminator is made.
std::string FromUtf8(const char* text, size_t size, CEncodingConversion::Encoding to) {
    if (to == CEncodingConversion::UTF8)
        return std::string(text, size);
    const QString decoded = QString::fromUtf8(text, static_cast<qsizetype>(size));
    if (to != CEncodingConversion::Latin1)
        return decoded.toStdString();
    // Per character, not per UTF-16 unit, so that a character outside the basic plane gives one '?'.
    std::string out;
    out.reserve(static_cast<size_t>(decoded.size()));
    for (const uint cp : decoded.toUcs4())
        out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
    return out;
}

// The order of the tests lets a pair with UTF-8 on one side take one step. Latin-1 to Latin-1
// takes both steps and gives back the same bytes up to the first zero byte.
std::string ConvertBytes(const char* text, size_t size, CEncodingConversion::Encoding from,
                         CEncodingConversion::Encoding to) {
    if (from == CEncodingConversion::UTF8)
        return FromUtf8(text, size, to);
    if (to == CEncodingConversion::UTF8)
        return ToUtf8(text, size, from);
    const std::string utf8 = ToUtf8(text, size, from);
    return FromUtf8(utf8.data(), utf8.size(), to);
}

CString ToCString(const std::string& bytes) {
    return CString(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

// Each result is built apart from the input and assigned at the end, so text and result may be one object.

void CEncodingConversion::ConvertToUtf8(const std::string& text, Encoding from, std::string& result) {
    result = ToUtf8(text.data(), text.size(), from);
}

void CEncodingConversion::ConvertToUtf8(const CString& text, Encoding from, CString& result) {
    if (from == UTF8) {
        result = text;
        return;
    }
    result = ToCString(ToUtf8(text.GetString(), static_cast<size_t>(text.GetLength()), from));
}

void CEncodingConversion::ConvertFromUtf8(const std::string& text, Encoding to, std::string& result) {
    result = FromUtf8(text.data(), text.size(), to);
}

void CEncodingConversion::ConvertFromUtf8(const CString& text, Encoding to, CString& result) {
    if (to == UTF8) {
        result = text;
        return;
    }
    result = ToCString(FromUtf8(text.GetString(), static_cast<size_t>(text.GetLength()), to));
}

void CEncodingConversion::Convert(const std::string& text, Encoding from, std::string& result, Encoding to) {
    result = ConvertBytes(text.data(), text.size(), from, to);
}

void CEncodingConversion::Convert(const CString& text, Encoding from, CString& result, Encoding to) {
    if (from == UTF8 && to == UTF8) {
        result = text;
        return;
    }
    result = ToCString(ConvertBytes(text.GetString(), static_cast<size_t>(text.GetLength()), from, to));
}

} // namespace nv
