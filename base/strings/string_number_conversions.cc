/*
 * Converts integers to decimal text, and text to integers or bytes. The number parsers pick a type
 * and base and go through StringToNumber to CNumberParser, which settles whitespace and sign, then
 * accumulates digits under a range check. The hex byte functions take a separate path that decodes
 * digits in pairs. Both paths rest on CharToDigit to classify a character, and no state is kept
 * between calls.
 */
#include "base/strings/string_number_conversions.h"

#include <cctype>
#include <limits>
#include <type_traits>

namespace base {

std::string NumberToString(int value) {
    return std::to_string(value);
}

std::string NumberToString(unsigned int value) {
    return std::to_string(value);
}

std::string NumberToString(long value) {
    return std::to_string(value);
}

std::string NumberToString(unsigned long value) {
    return std::to_string(value);
}

std::string NumberToString(long long value) {
    return std::to_string(value);
}

std::string NumberToString(unsigned long long value) {
    return std::to_string(value);
}

namespace {

// True when c is a digit of BASE. A decimal digit is stored before it is tested against BASE, and
// other rejected characters leave digit untouched, so callers use it only after true.
template <int BASE> bool CharToDigit(char c, uint8_t* digit) {
    if (c >= '0' && c <= '9') {
        *digit = static_cast<uint8_t>(c - '0');
        return BASE > (c - '0');
    }
    if constexpr (BASE == 16) {
        if (c >= 'a' && c <= 'f') {
            *digit = static_cast<uint8_t>(c - 'a' + 10);
            return true;
        }
        if (c >= 'A' && c <= 'F') {
            *digit = static_cast<uint8_t>(c - 'A' + 10);
            return true;
        }
    }
    return false;
}

// Reads [begin, end) as a number of type T in base BASE. The output holds the value read so far
// at every step, so a failure leaves the best effort in it.
template <typename T, int BASE> class CNumberParser {
public:
    static bool Invoke(const char* begin, const char* end, T* output) {
        bool valid = true;

        // Leading whitespace is skipped but makes the result false.
        while (begin != end && isspace(static_cast<unsigned char>(*begin))) {
            valid = false;
            ++begin;
        }

        if (begin != end && *begin == '-') {
            if constexpr (!std::numeric_limits<T>::is_signed) {
                *output = 0;
                valid = false;
            } else if (!ReadDigits<false>(begin + 1, end, output)) {
                valid = false;
            }
        } else {
            // The plus sign is consumed here, so "+-5" reaches ReadDigits at the '-' and fails
            // with output 0.
            if (begin != end && *begin == '+') {
                ++begin;
            }
            if (!ReadDigits<true>(begin, end, output)) {
                valid = false;
            }
        }
        return valid;
    }

private:
    // Negative numbers are built downward by subtracting digits, because the smallest int,
    // -2147483648, has no positive counterpart that could be negated at the end.
    template <bool POSITIVE> static bool ReadDigits(const char* begin, const char* end, T* output) {
        *output = 0;
        if (begin == end) {
            return false;
        }
        // More than two characters are required, so a bare "0x" keeps its prefix: the 0 is read,
        // then the x fails.
        if (BASE == 16 && end - begin > 2 && *begin == '0' && (*(begin + 1) == 'x' || *(begin + 1) == 'X')) {
            begin += 2;
        }
        for (const char* current = begin; current != end; ++current) {
            uint8_t new_digit = 0;
            if (!CharToDigit<BASE>(*current, &new_digit)) {
                return false;
            }
            // A single digit fits every T used here, so scaling and the range check start with the
            // second one.
            if (current != begin) {
                if (!CheckBounds<POSITIVE>(output, new_digit)) {
                    return false;
                }
                *output = static_cast<T>(*output * BASE);
            }
            if constexpr (POSITIVE) {
                *output = static_cast<T>(*output + new_digit);
            } else {
                *output = static_cast<T>(*output - new_digit);
            }
        }
        return true;
    }

    // Runs before the multiplication, so the overflow never takes place. For int in base 10, kMax
    // / 10 is 214748364 and kMax % 10 is 7: after 214748364 a digit 7 passes, while 8 clamps the
    // output to 2147483647. On the negative side the remainder is -8, so 8 passes and 9 clamps to
    // -2147483648.
    template <bool POSITIVE> static bool CheckBounds(T* output, uint8_t new_digit) {
        if constexpr (POSITIVE) {
            constexpr T kMax = std::numeric_limits<T>::max();
            if (*output > static_cast<T>(kMax / BASE) ||
                (*output == static_cast<T>(kMax / BASE) && new_digit > kMax % BASE)) {
                *output = kMax;
                return false;
            }
        } else {
            constexpr T kMin = std::numeric_limits<T>::min();
            // kMin % BASE is zero or negative, so 0 - it is the largest allowed last digit.
            if (*output < kMin / BASE || (*output == kMin / BASE && new_digit > 0 - kMin % BASE)) {
                *output = kMin;
                return false;
            }
        }
        return true;
    }
};

template <typename T, int BASE = 10> bool StringToNumber(StringPiece input, T* output) {
    return CNumberParser<T, BASE>::Invoke(input.data(), input.data() + input.size(), output);
}

// The first digit of a pair is the high nibble: "1f" gives (1 << 4) | 15 = 31. A "0x" prefix is
// not accepted, since x fails as a digit.
template <typename Container> bool HexStringToByteContainer(StringPiece input, Container* output) {
    size_t count = input.size();
    if (count == 0 || (count % 2) != 0) {
        return false;
    }
    for (size_t i = 0; i < count / 2; ++i) {
        uint8_t msb = 0;
        uint8_t lsb = 0;
        if (!CharToDigit<16>(input.data()[i * 2], &msb) || !CharToDigit<16>(input.data()[i * 2 + 1], &lsb)) {
            return false;
        }
        output->push_back(static_cast<typename Container::value_type>((msb << 4) | lsb));
    }
    return true;
}

} // namespace

bool StringToInt(StringPiece input, int* output) {
    return StringToNumber(input, output);
}

bool StringToUint(StringPiece input, unsigned* output) {
    return StringToNumber(input, output);
}

bool StringToInt64(StringPiece input, int64_t* output) {
    return StringToNumber(input, output);
}

bool StringToUint64(StringPiece input, uint64_t* output) {
    return StringToNumber(input, output);
}

bool StringToSizeT(StringPiece input, size_t* output) {
    return StringToNumber(input, output);
}

// The result gets its full length up front and is filled by index: byte 0xAF at i = 1 puts 'A' in
// ret[2] and 'F' in ret[3].
std::string HexEncode(const void* bytes, size_t size) {
    static const char kHexChars[] = "0123456789ABCDEF";
    std::string ret(size * 2, '\0');
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        ret[i * 2] = kHexChars[(data[i] >> 4) & 0xf];
        ret[i * 2 + 1] = kHexChars[data[i] & 0xf];
    }
    return ret;
}

int HexDigitToInt(char c) {
    uint8_t digit = 0;
    return CharToDigit<16>(c, &digit) ? digit : 0;
}

// Large bit patterns are clamped, not wrapped to negative values: "0xFFFFFFFF" gives 2147483647
// and false.
bool HexStringToInt(StringPiece input, int* output) {
    return StringToNumber<int, 16>(input, output);
}

bool HexStringToUInt(StringPiece input, uint32_t* output) {
    return StringToNumber<uint32_t, 16>(input, output);
}

bool HexStringToInt64(StringPiece input, int64_t* output) {
    return StringToNumber<int64_t, 16>(input, output);
}

bool HexStringToUInt64(StringPiece input, uint64_t* output) {
    return StringToNumber<uint64_t, 16>(input, output);
}

bool HexStringToBytes(StringPiece input, std::vector<uint8_t>* output) {
    return HexStringToByteContainer(input, output);
}

bool HexStringToString(StringPiece input, std::string* output) {
    return HexStringToByteContainer(input, output);
}

} // namespace base
