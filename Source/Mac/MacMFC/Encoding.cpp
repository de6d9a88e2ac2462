#include "Source/Mac/MacMFC/Encoding.h"

#include <algorithm>
#include <bit>
#include <iconv.h>
#include <utility>

namespace nv {

QString FromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

static_assert(sizeof(wchar_t) == 4, "wide characters are expected to be UCS-4");
static_assert(sizeof(char32_t) == 4);
// UTF-32 strings are handed to iconv as "UTF-32LE", which is the host order only on little-endian machines.
static_assert(std::endian::native == std::endian::little);

namespace {

enum class EConvResult { Ok, OpenFailed, BadInput };

// Converts inBytes bytes in one iconv call into out, which the caller has sized for the worst case.
// *produced receives the number of bytes written, also when the input stops on a bad sequence.
EConvResult Convert(const char* to, const char* from, const void* in, size_t inBytes, void* out, size_t outBytes,
                    size_t* produced) {
    *produced = 0;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return EConvResult::OpenFailed;

    // iconv's interface is not const-correct; it never writes through the input pointer.
    char* inPtr = const_cast<char*>(static_cast<const char*>(in));
    char* outPtr = static_cast<char*>(out);
    size_t inLeft = inBytes;
    size_t outLeft = outBytes;
    EConvResult result = EConvResult::Ok;
    if (inLeft > 0 && iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        result = EConvResult::BadInput;
    iconv_close(cd);
    *produced = outBytes - outLeft;
    return result;
}

// The converter accepts wide characters and UTF-8 sequences up to 0x7FFFFFFF; anything above the Unicode
// range is as invalid as a broken sequence, so the first such character ends the conversion.
constexpr unsigned kMaxCodePoint = 0x10FFFF;

size_t FirstOutOfRange(const wchar_t* text, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (static_cast<unsigned>(text[i]) > kMaxCodePoint)
            return i;
    }
    return count;
}

} // namespace

bool WideToUtf8(const wchar_t* text, size_t count, std::string* out) {
    if (!out || (!text && count > 0))
        return false;
    std::string buffer(count * 4, '\0');
    const size_t valid = FirstOutOfRange(text, count);
    size_t produced = 0;
    EConvResult r = Convert("UTF-8", "WCHAR_T", text, valid * sizeof(wchar_t), buffer.data(), buffer.size(), &produced);
    if (r == EConvResult::OpenFailed)
        return false;
    if (valid < count)
        r = EConvResult::BadInput;
    if (r == EConvResult::Ok)
        buffer.resize(produced);
    *out = std::move(buffer);
    return r == EConvResult::Ok;
}

std::string WideToUtf8(const std::wstring& text) {
    std::string out;
    WideToUtf8(text.data(), text.size(), &out);
    return out;
}

bool Utf8ToWide(const char* text, size_t count, std::wstring* out) {
    if (!out || (!text && count > 0))
        return false;
    std::wstring buffer(count, L'\0');
    size_t produced = 0;
    EConvResult r = Convert("WCHAR_T", "UTF-8", text, count, buffer.data(), buffer.size() * sizeof(wchar_t), &produced);
    if (r == EConvResult::OpenFailed)
        return false;
    const size_t converted = produced / sizeof(wchar_t);
    const size_t valid = FirstOutOfRange(buffer.data(), converted);
    if (valid < converted) {
        std::fill(buffer.begin() + valid, buffer.end(), L'\0');
        r = EConvResult::BadInput;
    }
    if (r == EConvResult::Ok)
        buffer.resize(converted);
    *out = std::move(buffer);
    return r == EConvResult::Ok;
}

std::wstring Utf8ToWide(const std::string& text) {
    std::wstring out;
    Utf8ToWide(text.data(), text.size(), &out);
    return out;
}

std::string Utf32ToUtf8(const std::u32string& text) {
    std::string buffer(text.size() * 4, '\0');
    size_t produced = 0;
    if (Convert("UTF-8", "UTF-32LE", text.data(), text.size() * sizeof(char32_t), buffer.data(), buffer.size(),
                &produced) != EConvResult::Ok)
        return {};
    buffer.resize(produced);
    return buffer;
}

std::string Utf8Prefix(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    size_t cut = maxBytes;
    // Continuation bytes are 10xxxxxx: the character they belong to starts before them.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

std::u32string Utf8ToUtf32(const std::string& text) {
    std::u32string buffer(text.size(), U'\0');
    size_t produced = 0;
    if (Convert("UTF-32LE", "UTF-8", text.data(), text.size(), buffer.data(), buffer.size() * sizeof(char32_t),
                &produced) != EConvResult::Ok)
        return {};
    buffer.resize(produced / sizeof(char32_t));
    return buffer;
}

void CDictionary::RemoveIncorrectLetters(CString& word, bool bAsSpaces) {
    if (bAsSpaces) {
        word.Replace("~", "*");
        word.Replace("@", "*");
        word.Replace("^", "*");
        word.Replace("***", "*");
        word.Replace("**", "*");
        word.Replace("*", " ");
        return;
    }
    for (const char* marker : {"~", "@", "^", "*"})
        word.Replace(marker, "");
}

} // namespace nv
