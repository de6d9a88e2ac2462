// End to end on the engine's own timer: a C major octave at 120 beats per minute played into a recording device,
// each note-on leaving at its time. The suite runs while no other test does (its name ends in RealTimeTest); a
// machine busy with other work can still hold the timer thread back for longer than the bound once, so the octave
// is played up to three times and one whole run within the bounds is enough.
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/WinApi/MultimediaTimers.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace midi_engine_playback_test {

using namespace nv;

class MidiEngineRealTimeTest : public nvtest::MidiEngineFixture {
protected:
    std::string PlayOctaveOnce(const unsigned (&pitches)[8]);
};

// One play of the octave: what a failed bound of it says, empty when every note-on kept its bounds. The order and
// the notices are checked outright.
std::string MidiEngineRealTimeTest::PlayOctaveOnce(const unsigned (&pitches)[8]) {
    const unsigned long long buffer = NewBuffer();
    for (int i = 0; i < 8; ++i) {
        Put(buffer, 120 * i, 0x01640090u | (pitches[i] << 8), static_cast<unsigned>(i + 1));
        Put(buffer, 120 * i + 100, 0x01000080u | (pitches[i] << 8));
    }
    ClearLog();
    EXPECT_EQ(StartTimer16(1, 2000, 500, 0, 0, nullptr, buffer, 0, 0b10), 1u);
    long long offset = 0;
    {
        CEngineLock lock;
        offset = liTimePlayOffset;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    std::vector<nvtest::MidiLogEntry> noteOns;
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(); // the notices run here, on the user-interface thread
        noteOns.clear();
        for (const nvtest::MidiLogEntry& entry : log.Of("msg")) {
            if ((entry.a & 0xF0) == 0x90)
                noteOns.push_back(entry);
        }
        if (noteOns.size() == 8 && !log.Of("empty").empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    StopTimer16();
    EXPECT_EQ(noteOns.size(), 8u);
    if (noteOns.size() != 8)
        return "not every note-on left";
    std::string missed;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ((noteOns[i].a >> 8) & 0xFF, pitches[i]) << i;
        // The clock of the engine is the steady clock in milliseconds, truncated to 32 bits.
        const long long arrivedUs =
            std::chrono::duration_cast<std::chrono::microseconds>(noteOns[i].at.time_since_epoch()).count();
        const long long arrivedMs32 = (arrivedUs / 1000) & 0xFFFFFFFFll;
        const long long dueMs = offset + 500 * i;
        const long long lateUs = (arrivedMs32 - dueMs) * 1000 + arrivedUs % 1000;
        if (lateUs < -1000 || lateUs > 15000)
            missed += " note " + std::to_string(i) + " late by " + std::to_string(lateUs) + " us;";
        if (i > 0) {
            const long long gapUs =
                std::chrono::duration_cast<std::chrono::microseconds>(noteOns[i].at - noteOns[i - 1].at).count();
            if (gapUs < 485000 || gapUs > 515000)
                missed += " gap before note " + std::to_string(i) + " " + std::to_string(gapUs) + " us;";
        }
    }
    // Each note-on was announced, with the data stored with it, before it left.
    const auto taken = log.Of("taken");
    EXPECT_EQ(taken.size(), 16u);
    if (taken.size() == 16u) {
        EXPECT_EQ(taken[0].b, 1);
        EXPECT_EQ(taken[14].b, 8);
    }
    EXPECT_EQ(log.Of("empty").size(), 1u);
    return missed;
}

TEST_F(MidiEngineRealTimeTest, PlaysACMajorOctaveOnTheTimerWithNoteOns500MillisecondsApart) {
    // Division 120 at 500000 microseconds per quarter note: 240 ticks per second, a quarter every 500 ms.
    MidiMessage16(FormatFlagsMessage(0x88, 4 * 120), 0);
    MidiMessage16(FormatMidiGeneralMessage(0x89, 500000), 0x80000000u);
    ASSERT_EQ(wTicksPerSecond, 240);
    const unsigned pitches[] = {60, 62, 64, 65, 67, 69, 71, 72};
    std::string missed;
    for (int run = 0; run < 3; ++run) {
        missed = PlayOctaveOnce(pitches);
        if (missed.empty() || HasFailure())
            break;
    }
    EXPECT_EQ(missed, "") << "no run kept every note-on within 15 ms of its time and 500 ms from the last";
}

} // namespace midi_engine_playback_test
