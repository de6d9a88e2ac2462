// End to end on the engine's own timer: a C major octave at 120 beats per minute played into a recording device,
// each note-on leaving at its time.
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/WinApi/MultimediaTimers.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace midi_engine_playback_test {

using namespace nv;

class MidiEnginePlaybackTest : public nvtest::MidiEngineFixture {};

TEST_F(MidiEnginePlaybackTest, PlaysACMajorOctaveOnTheTimerWithNoteOns500MillisecondsApart) {
    // Division 120 at 500000 microseconds per quarter note: 240 ticks per second, a quarter every 500 ms.
    MidiMessage16(FormatFlagsMessage(0x88, 4 * 120), 0);
    MidiMessage16(FormatMidiGeneralMessage(0x89, 500000), 0x80000000u);
    ASSERT_EQ(wTicksPerSecond, 240);
    const unsigned pitches[] = {60, 62, 64, 65, 67, 69, 71, 72};
    const unsigned long long buffer = NewBuffer();
    for (int i = 0; i < 8; ++i) {
        Put(buffer, 120 * i, 0x01640090u | (pitches[i] << 8), static_cast<unsigned>(i + 1));
        Put(buffer, 120 * i + 100, 0x01000080u | (pitches[i] << 8));
    }
    ClearLog();
    ASSERT_EQ(StartTimer16(1, 2000, 500, 0, 0, nullptr, buffer, 0, 0b10), 1u);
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
    ASSERT_EQ(noteOns.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((noteOns[i].a >> 8) & 0xFF, pitches[i]);
        // The clock of the engine is the steady clock in milliseconds, truncated to 32 bits.
        const long long arrivedUs =
            std::chrono::duration_cast<std::chrono::microseconds>(noteOns[i].at.time_since_epoch()).count();
        const long long arrivedMs32 = (arrivedUs / 1000) & 0xFFFFFFFFll;
        const long long dueMs = offset + 500 * i;
        const long long lateUs = (arrivedMs32 - dueMs) * 1000 + arrivedUs % 1000;
        EXPECT_GE(lateUs, -1000);
        EXPECT_LE(lateUs, 15000);
        if (i > 0) {
            const long long gapUs =
                std::chrono::duration_cast<std::chrono::microseconds>(noteOns[i].at - noteOns[i - 1].at).count();
            EXPECT_NEAR(static_cast<double>(gapUs), 500000.0, 15000.0);
        }
    }
    // Each note-on was announced, with the data stored with it, before it left.
    const auto taken = log.Of("taken");
    ASSERT_EQ(taken.size(), 16u);
    EXPECT_EQ(taken[0].b, 1);
    EXPECT_EQ(taken[14].b, 8);
    EXPECT_EQ(log.Of("empty").size(), 1u);
}

} // namespace midi_engine_playback_test
