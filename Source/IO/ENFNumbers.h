// Unsigned record fields of n bytes (1 to 4), as every record reader and writer of the score takes them, and
// fixed text fields.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"

#include <cstddef>
#include <cstring>

namespace nv {

// A read past the end gives 0 and leaves the loader's sticky error set.
inline unsigned ReadNumber(CENFLoader& loader, int n) {
    return loader.GetUnsigned(n);
}

inline void WriteNumber(CENFSaver& saver, unsigned value, int n) {
    saver.AddUnsigned(value, n);
}

// Copies text into a fixed text field, cut so that the terminator always fits, and clears the rest of the field.
inline void CopyField(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

} // namespace nv
