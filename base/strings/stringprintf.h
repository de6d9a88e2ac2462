// printf-style formatting into standard strings.
#pragma once

#include <cstdarg>
#include <string>

namespace base {

std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string StringPrintV(const char* format, va_list ap) __attribute__((format(printf, 1, 0)));
// Clears dst, then appends.
const std::string& SStringPrintf(std::string* dst, const char* format, ...) __attribute__((format(printf, 2, 3)));
void StringAppendF(std::string* dst, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Appends the formatted text; a text that cannot be formatted (or would exceed 32 MiB) appends
// nothing. errno is left as it was.
void StringAppendV(std::string* dst, const char* format, va_list ap) __attribute__((format(printf, 2, 0)));

} // namespace base
