// Helpers shared by the ENF stream tests.
#pragma once

#include "Source/IO/ENFSaver.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace nv {

using Bytes = std::vector<uint8_t>;

// What the saver holds, through the copy the in-memory loader also uses.
inline Bytes SavedBytes(const CENFSaver& saver) {
    char* raw = nullptr;
    const int length = saver.CopyBuffer(raw);
    std::unique_ptr<char[]> owned(raw);
    return Bytes(raw, raw + length);
}

// A saver holding exactly these bytes, for reading hand-made streams through the in-memory loader.
inline void AppendRaw(CENFSaver& saver, const Bytes& bytes) {
    for (uint8_t b : bytes)
        saver.AddNumber(reinterpret_cast<const char*>(&b), 1);
}

// A record tag from its four characters, first character in the most significant byte.
constexpr unsigned Tag(const char (&text)[5]) {
    return (unsigned(uint8_t(text[0])) << 24) | (unsigned(uint8_t(text[1])) << 16) | (unsigned(uint8_t(text[2])) << 8) |
           unsigned(uint8_t(text[3]));
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace nv
