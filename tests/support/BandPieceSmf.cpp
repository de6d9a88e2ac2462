/*
 * Builds a format 1 MIDI file in memory: header, tempo track, then one chunk for each part. Notes
 * are gathered as separate start and end events at absolute ticks, in whatever order the parts
 * produce them, and PutTrack sorts them and turns ticks into deltas. One random generator runs
 * through all the tracks, so an extra draw anywhere changes the notes after it.
 */
#include "tests/support/BandPieceSmf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace nvtest {

namespace {

using Bytes = std::vector<unsigned char>;

// A generator of our own, so that the piece is the same with every standard library.
class CBandRandom {
public:
    // A number in [low, high].
    int Between(int low, int high) {
        // A linear congruential step that relies on unsigned wrap-around. The low bits of such a
        // generator repeat quickly, so the top 31 are used. Between(-14, 14) has a span of 29: a
        // remainder of 0 to 28, less 14. High must not be below low, as a span of 0 would divide
        // by zero.
        m_State = m_State * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto span = static_cast<std::uint64_t>(high - low + 1);
        return low + static_cast<int>((m_State >> 33) % span);
    }

private:
    std::uint64_t m_State = 0x853C49E6748FEA9BULL;
};

// Most significant byte first: 480 in two bytes is 01 E0.
void PutBig(Bytes& to, unsigned value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        to.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Seven bits a byte, with the high bit set on all but the last: 480 becomes 83 60. Zero still
// yields one byte.
void PutVlq(Bytes& to, unsigned value) {
    Bytes out{static_cast<unsigned char>(value & 0x7F)};
    while (value >>= 7)
        out.insert(out.begin(), static_cast<unsigned char>(0x80 | (value & 0x7F)));
    to.insert(to.end(), out.begin(), out.end());
}

struct CTimedEvent {
    unsigned tick;
    Bytes bytes;
};

// A track chunk of the events in time order, an end before a start at one tick, closed by its end of track.
void PutTrack(Bytes& to, std::vector<CTimedEvent> events) {
    // Were a start placed before an end of the same key at the same tick, that end would cut off
    // the new note. The program change at tick 0 is not a start either, so it precedes the first
    // notes.
    std::stable_sort(events.begin(), events.end(), [](const CTimedEvent& a, const CTimedEvent& b) {
        const bool aStart = (a.bytes[0] & 0xF0) == 0x90;
        const bool bStart = (b.bytes[0] & 0xF0) == 0x90;
        return a.tick != b.tick ? a.tick < b.tick : (!aStart && bStart);
    });
    Bytes body;
    unsigned last = 0;
    for (const CTimedEvent& event : events) {
        // The sort guarantees that this difference is not negative, which would wrap.
        PutVlq(body, event.tick - last);
        last = event.tick;
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    to.insert(to.end(), {'M', 'T', 'r', 'k'});
    // The length precedes the events in the file, so the body has to be complete first.
    PutBig(to, static_cast<unsigned>(body.size()), 4);
    to.insert(to.end(), body.begin(), body.end());
}

} // namespace

std::vector<unsigned char> BandPieceSmf(int tracks, int bars) {
    constexpr int kQuarter = 480;
    constexpr int kBar = 4 * kQuarter;
    constexpr std::array<unsigned char, 15> kPrograms = {0, 33, 4, 73, 48, 25, 56, 66, 11, 40, 60, 71, 19, 22, 81};
    constexpr int kChords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    CBandRandom random;
    // Negative arguments count as 0; with no tracks the file still holds its tempo track.
    tracks = std::max(0, tracks);
    bars = std::max(0, bars);

    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBig(file, static_cast<unsigned>(tracks + 1), 2);
    PutBig(file, kQuarter, 2);
    // 07 A1 20 is 500000 microseconds a quarter, or 120 a minute; 04 02 means four beats of 1/2^2,
    // so 4/4.
    PutTrack(file, {{0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}, {0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}}});

    for (int k = 0; k < tracks; ++k) {
        // Track 9 is a pad, but k % 15 would put it on channel 9 among the drums. It goes to 15,
        // which k % 15 never reaches.
        const int part = k % 5;
        // Drums on the drum channel; the others on the melodic channels in turn.
        const int channel = part == 0 ? 9 : (k % 15 == 9 ? 15 : k % 15);
        const auto status = static_cast<unsigned char>(channel);
        std::vector<CTimedEvent> events{{0, {static_cast<unsigned char>(0xC0 | status), kPrograms[k % 15]}}};
        auto note = [&](int tick, int length, int key, int velocity) {
            // An early first note could fall before tick 0, so it is clamped. Velocity stays at 1
            // or more because a start with 0 would mean an end.
            const int start = std::max(0, tick + random.Between(-14, 14));
            const int held = std::max(20, length + random.Between(-30, 10));
            const int loud = std::clamp(velocity + random.Between(-12, 12), 1, 127);
            events.push_back({static_cast<unsigned>(start),
                              {static_cast<unsigned char>(0x90 | status), static_cast<unsigned char>(key),
                               static_cast<unsigned char>(loud)}});
            events.push_back({static_cast<unsigned>(start + held),
                              {static_cast<unsigned char>(0x80 | status), static_cast<unsigned char>(key), 0}});
        };
        for (int b = 0; b < bars; ++b) {
            const int bar = b * kBar;
            // Each chord lasts two bars, so the cycle takes eight: bar 5 gives 5 / 2 = 2, the
            // third chord.
            const int* chord = kChords[(b / 2) % 4];
            switch (part) {
            case 0:
                for (int e = 0; e < 8; ++e)
                    note(bar + e * kQuarter / 2, kQuarter / 4, 42, 70);
                for (int beat : {0, 2})
                    note(bar + beat * kQuarter, kQuarter / 4, 36, 100);
                for (int beat : {1, 3})
                    note(bar + beat * kQuarter, kQuarter / 4, 38, 95);
                break;
            case 1:
                // Two octaves below the chord's first note, with every fourth eighth a fifth
                // higher: 36, 36, 36, 43 for the first chord.
                for (int e = 0; e < 8; ++e)
                    note(bar + e * kQuarter / 2, kQuarter / 2 - 40, chord[0] - 24 + (e % 4 == 3 ? 7 : 0), 85);
                break;
            case 2:
                for (int beat = 0; beat < 4; ++beat)
                    for (int key = 0; key < 3; ++key)
                        note(bar + beat * kQuarter, kQuarter - 60, chord[key], 70);
                break;
            case 3: {
                constexpr int kLengths[] = {kQuarter / 4, kQuarter / 4, kQuarter / 2,
                                            kQuarter / 2, kQuarter,     kQuarter * 3 / 2};
                // Zero appears twice, so half the choices stay on a chord note.
                constexpr int kSteps[] = {0, 2, -1, 0};
                for (int tick = bar; tick < bar + kBar;) {
                    int length = kLengths[random.Between(0, 5)];
                    // Half the notes that reach over the barline end at it.
                    if (tick + length > bar + kBar && random.Between(0, 1) == 0)
                        length = bar + kBar - tick;
                    note(tick, length - 20, chord[random.Between(0, 2)] + 12 + kSteps[random.Between(0, 3)], 80);
                    // Each bar starts again at its own first tick, so a note left to cross the
                    // barline sounds over the next bar's opening: 720 ticks from tick 1440 end 240
                    // past it.
                    tick += length;
                }
                break;
            }
            default:
                // The first chord becomes 48, 52, 55 and 60, below the repeated 76.
                for (int key : {chord[0], chord[1], chord[2], chord[0] + 12})
                    note(bar, kBar - 30, key - 12, 60);
                for (int e = 0; e < 8; ++e)
                    note(bar + e * kQuarter / 2, kQuarter / 3, chord[1] + 12, 55);
                break;
            }
        }
        PutTrack(file, std::move(events));
    }
    return file;
}

} // namespace nvtest
