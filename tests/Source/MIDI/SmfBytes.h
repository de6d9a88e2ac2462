// Standard MIDI File bytes for the tests of the file reader and writer: chunk headers, variable-length numbers
// and whole files put together from track bodies.
#pragma once

#include <cstring>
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

// A string quartet as a sequencer writes it: a tempo track (84 beats a minute, 714,286 microseconds a quarter)
// and four tracks, each named (or, as in many files, not named), on a channel of its own, with its program change
// before its first note. Where
// the programs are set in the tempo track instead (a file made for one synthesizer), they still belong to the
// tracks that play on those channels.
inline Bytes QuartetFile(bool programsInTempoTrack, bool templateNames, bool named = true) {
    // Named as the voice table's templates, or as nothing in it (the staff then holds the program itself).
    static const char* const kTemplateNames[4] = {"Violin I", "Violin II", "Viola", "Cello"};
    static const char* const kOtherNames[4] = {"First", "Second", "Third", "Fourth"};
    const char* const* kNames = templateNames ? kTemplateNames : kOtherNames;
    static const unsigned char kPrograms[4] = {40, 40, 41, 42};
    static const unsigned char kPitches[4] = {76, 69, 60, 48};
    Bytes tempo = Cat({{0x00, 0xFF, 0x51, 0x03}, Big(714286, 3), {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}});
    std::vector<Bytes> tracks;
    for (int t = 0; t < 4; ++t) {
        const auto channel = static_cast<unsigned char>(t);
        const Bytes program = {0x00, static_cast<unsigned char>(0xC0 | channel), kPrograms[t]};
        if (programsInTempoTrack)
            tempo = Cat({tempo, program});
        Bytes body;
        if (named)
            body = Cat({{0x00, 0xFF, 0x03, static_cast<unsigned char>(std::strlen(kNames[t]))}, Text(kNames[t])});
        if (!programsInTempoTrack)
            body = Cat({body, program});
        // Two bars of half notes.
        for (int n = 0; n < 4; ++n)
            body = Cat({body,
                        {0x00, static_cast<unsigned char>(0x90 | channel), kPitches[t], 80},
                        Vlq(960),
                        {static_cast<unsigned char>(0x80 | channel), kPitches[t], 0}});
        tracks.push_back(Cat({body, EndOfTrack()}));
    }
    tempo = Cat({tempo, EndOfTrack()});
    return File(1, 480, {tempo, tracks[0], tracks[1], tracks[2], tracks[3]});
}

} // namespace smf_bytes
