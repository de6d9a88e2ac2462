// Standard MIDI File bytes for the tests of the file reader and writer: chunk headers, variable-length numbers
// and whole files put together from track bodies.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace smf_bytes {

using Bytes = std::vector<unsigned char>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes Big(unsigned value, int n) {
    Bytes out;
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
    return out;
}

inline Bytes Little(unsigned value, int n) {
    Bytes out;
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
    return out;
}

inline Bytes Vlq(unsigned value) {
    Bytes out{static_cast<unsigned char>(value & 0x7F)};
    while (value >>= 7)
        out.insert(out.begin(), static_cast<unsigned char>(0x80 | (value & 0x7F)));
    return out;
}

inline Bytes Header(int format, int tracks, int division, int length = 6) {
    return Cat({Text("MThd"), Big(static_cast<unsigned>(length), 4), Big(static_cast<unsigned>(format), 2),
                Big(static_cast<unsigned>(tracks), 2), Big(static_cast<unsigned>(division), 2)});
}

// A track chunk of the body; with a declared length other than the body's when one is given.
inline Bytes Track(const Bytes& body, long declared = -1) {
    return Cat(
        {Text("MTrk"), Big(static_cast<unsigned>(declared < 0 ? static_cast<long>(body.size()) : declared), 4), body});
}

inline Bytes EndOfTrack(unsigned delta = 0) {
    return Cat({Vlq(delta), {0xFF, 0x2F, 0x00}});
}

inline Bytes File(int format, int division, std::initializer_list<Bytes> bodies) {
    Bytes out = Header(format, static_cast<int>(bodies.size()), division);
    for (const Bytes& body : bodies)
        out = Cat({out, Track(body)});
    return out;
}

} // namespace smf_bytes
