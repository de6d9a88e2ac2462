// The notes of a Standard MIDI File as a device hears them, for the tests that check what a written file sounds:
// each note-off (or note-on of velocity 0) ends the oldest open note of its channel and key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace nvtest {

// A file's notes as channel, key, start and end, paired as a device pairs them: a note-off ends the note of its
// channel and key. A note-on left open, or a note-off with nothing to end, is reported.
struct CHeardNotes {
    std::vector<std::tuple<int, int, long, long>> notes;
    std::vector<std::string> faults;
};

inline CHeardNotes HearSmfNotes(const std::vector<unsigned char>& file) {
    CHeardNotes heard;
    size_t at = 14; // after the header
    auto vlq = [&file](size_t& i) {
        long value = 0;
        while (i < file.size()) {
            const unsigned char b = file[i++];
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        return value;
    };
    while (at + 8 <= file.size()) {
        const size_t length = (size_t{file[at + 4]} << 24) | (size_t{file[at + 5]} << 16) |
                              (size_t{file[at + 6]} << 8) | size_t{file[at + 7]};
        size_t i = at + 8;
        const size_t end = std::min(file.size(), i + length);
        std::map<std::pair<int, int>, std::vector<long>> open;
        long time = 0;
        unsigned char status = 0;
        while (i < end) {
            time += vlq(i);
            if (file[i] & 0x80)
                status = file[i++];
            if (status == 0xFF) {
                i += 1;
                i += static_cast<size_t>(vlq(i));
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                i += static_cast<size_t>(vlq(i));
                continue;
            }
            const int kind = status & 0xF0;
            const int channel = status & 0x0F;
            const size_t bytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            if (i + bytes > end)
                break;
            const int key = file[i];
            const int velocity = bytes == 2 ? file[i + 1] : 0;
            i += bytes;
            if (kind == 0x90 && velocity > 0) {
                open[{channel, key}].push_back(time);
            } else if (kind == 0x80 || kind == 0x90) {
                auto& starts = open[{channel, key}];
                if (starts.empty()) {
                    heard.faults.push_back("an end of key " + std::to_string(key) + " on channel " +
                                           std::to_string(channel) + " at " + std::to_string(time) +
                                           " that ends nothing");
                    continue;
                }
                heard.notes.emplace_back(channel, key, starts.front(), time);
                starts.erase(starts.begin());
            }
        }
        for (const auto& [where, starts] : open)
            for (long start : starts)
                heard.faults.push_back("key " + std::to_string(where.second) + " struck on channel " +
                                       std::to_string(where.first) + " at " + std::to_string(start) +
                                       " is never ended");
        at = end;
    }
    return heard;
}

} // namespace nvtest
