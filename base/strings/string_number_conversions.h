// Decimal and hexadecimal number conversions. The String-to-number functions always write a
// best-effort output and return true only for a clean, complete, in-range number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/strings/string_piece.h"

namespace base {

std::string NumberToString(int value);
std::string NumberToString(unsigned int value);
std::string NumberToString(long value);
std::string NumberToString(unsigned long value);
std::string NumberToString(long long value);
std::string NumberToString(unsigned long long value);

// Leading whitespace, trailing characters and overflow make the result false (the output then
// holds what was read, clamped to the type's range); "-" for an unsigned type gives 0 and false.
bool StringToInt(StringPiece input, int* output);
bool StringToUint(StringPiece input, unsigned* output);
bool StringToInt64(StringPiece input, int64_t* output);
bool StringToUint64(StringPiece input, uint64_t* output);
bool StringToSizeT(StringPiece input, size_t* output);

// Two upper-case hex digits per byte, high nibble first.
std::string HexEncode(const void* bytes, size_t size);

// 0 to 15 for a hex digit, 0 for anything else.
int HexDigitToInt(char c);

// As the decimal forms, base 16, with an optional "0x" or "0X" after the sign.
bool HexStringToInt(StringPiece input, int* output);
bool HexStringToUInt(StringPiece input, uint32_t* output);
bool HexStringToInt64(StringPiece input, int64_t* output);
bool HexStringToUInt64(StringPiece input, uint64_t* output);

// Appends one byte per pair of hex digits. False (nothing appended) for an empty or odd-length
// input; false at the first bad pair, keeping the bytes appended before it.
bool HexStringToBytes(StringPiece input, std::vector<uint8_t>* output);
bool HexStringToString(StringPiece input, std::string* output);

} // namespace base
