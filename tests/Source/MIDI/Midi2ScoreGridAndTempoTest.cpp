// MIDI files converted with the dialog's defaults and played again from the new score: held notes over barlines
// at divisions that a sixteenth does not divide and in bars of five and six beats, tempo changes where no note of
// the top staff stands and on every sixteenth, and drum parts of more keys than one drum staff's table holds.
// Every note must sound once, at its pitch and its time, and the file's tempo must be in force at every sixteenth.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2ScoreDialog.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "tests/Source/MIDI/ScoreMidiDocument.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace midi2_score_grid_and_tempo_test {

using namespace nv;
using namespace smf_bytes;

// A score document with the score's MIDI model, which follows the score.
class CConvertedScore : public nvtest::CScoreMidiDocument {
public:
    // The file converted with the dialog's defaults (but for the grid), and the new score's MIDI rendering made.
    bool Convert(const Bytes& bytes, int grid = CMidi2ScoreDialog::kResolution16th) {
        const bool old = CProgressInterface::sWorkSyncAndDontShowProgress;
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        nvtest::CPlainMidiDocument fileDoc;
        CMidi file;
        file.CreateMidi(&fileDoc);
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        bool done = reader.ReadFromBuffer(&file);
        CMidi2ScoreOptions options;
        options.m_bByChannel = false;
        options.m_nNoteOnRes = options.m_nNoteOffRes = grid;
        done = done && options.Convert(&file, &m_Score) == 1;
        CProgressInterface::sWorkSyncAndDontShowProgress = old;
        Render();
        return done;
    }
};

// One sounding note: tick, key and length over its tied chain, counted at a file's division.
using Played = std::tuple<long, int, long>;

// Every note the rendering strikes, of every track, at the given division, in order.
std::vector<Played> Struck(const CMidi& midi, int division) {
    std::vector<Played> notes;
    const long scale = std::max(1L, midi.GetDivision());
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(false); ++t) {
            CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
            for (CMidiMeasure* m = track ? track->GetFirstMeasure() : nullptr; m; m = track->GetNextMeasure(m))
                for (CMidiTrackEvent* e : m->GetEvents()) {
                    auto* note = e->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(e) : nullptr;
                    if (!note || note->GetPrevTiedNote() || note->GetAutomaticOwner())
                        continue;
                    const long tick = m->GetSystem()->GetStartTime() + note->GetTime();
                    notes.emplace_back(tick * division / scale, note->GetPitch(),
                                       note->GetTotalDuration(MidiTimeReal) * division / scale);
                }
        }
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// A track body of notes (start, key, length in ticks) on a channel, in order of their starts, ended at the end.
Bytes Notes(std::vector<Played> notes, unsigned char channel, long end, const Bytes& head = {}) {
    struct Event {
        long tick;
        bool on;
        int key;
    };
    std::vector<Event> events;
    for (const auto& [tick, key, length] : notes) {
        events.push_back({tick, true, key});
        events.push_back({tick + length, false, key});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on);
    });
    Bytes body = head;
    long at = 0;
    for (const Event& e : events) {
        body = Cat({body,
                    Vlq(static_cast<unsigned>(e.tick - at)),
                    {static_cast<unsigned char>((e.on ? 0x90 : 0x80) | channel), static_cast<unsigned char>(e.key),
                     static_cast<unsigned char>(e.on ? 100 : 64)}});
        at = e.tick;
    }
    return Cat({body, EndOfTrack(static_cast<unsigned>(std::max(0L, end - at)))});
}

Bytes Signature(int num, int den) {
    const unsigned char power = den == 2 ? 1 : den == 8 ? 3 : 2;
    return {0x00, 0xFF, 0x58, 0x04, static_cast<unsigned char>(num), power, 24, 8};
}

Bytes TempoAt(unsigned delta, int bpm) {
    return Cat({Vlq(delta), {0xFF, 0x51, 0x03}, Big(static_cast<unsigned>(60000000 / bpm), 3)});
}

// Quarters in bars of num quarters with a note held over each barline: from beat 4 (and offset ticks) to beat 2
// of the next bar.
std::vector<Played> HeldOverBarlines(int division, int num, int bars, long offset) {
    std::vector<Played> notes;
    const long q = division;
    for (int bar = 0; bar < bars; ++bar) {
        const long start = static_cast<long>(bar) * num * q;
        for (int beat = bar == 0 ? 0 : 1; beat < 3; ++beat)
            notes.emplace_back(start + beat * q, 60 + beat, q);
        const bool last = bar + 1 == bars;
        notes.emplace_back(start + 3 * q + offset, 67 + bar % 5, (last ? q : (num - 2) * q) - offset);
    }
    return notes;
}

TEST(Midi2ScoreGridAndTempoTest, NotesHeldOverBarlinesAreTiedAndSoundOnceAtAnyDivisionAndMetre) {
    struct Case {
        const char* name;
        int division;
        int num;
        int grid = CMidi2ScoreDialog::kResolution16th;
        long offset = 0;
    } cases[] = {
        {"89 ticks a quarter, 4/4", 89, 4},
        {"96 ticks a quarter, 4/4", 96, 4},
        {"89 ticks a quarter, 5/4", 89, 5},
        {"96 ticks a quarter, 5/4", 96, 5},
        {"96 ticks a quarter, 6/4", 96, 6},
        {"120 ticks a quarter, 6/4", 120, 6},
        // Held from a 128th after beat 4: the piece before the barline is written as a quadruple-dotted eighth,
        // which lasts no whole number of ticks at 120 a quarter.
        {"96 ticks a quarter, 4/4, a 128th late, on a grid of 128ths", 96, 4, CMidi2ScoreDialog::kResolution128th, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kBars = 8;
        const std::vector<Played> expected = HeldOverBarlines(c.division, c.num, kBars, c.offset);
        const Bytes conductor = Cat({Signature(c.num, 4), TempoAt(0, 120), EndOfTrack()});
        const long end = static_cast<long>(kBars) * c.num * c.division;
        CConvertedScore converted;
        ASSERT_TRUE(converted.Convert(File(1, c.division, {conductor, Notes(expected, 0, end)}), c.grid));
        const std::vector<Played> struck = Struck(converted.m_Midi, c.division);
        if (c.offset == 0) {
            EXPECT_EQ(struck, expected);
            continue;
        }
        // A 128th is no whole number of ticks of the new score's rendering: its times are a tick off at most.
        ASSERT_EQ(struck.size(), expected.size()) << ::testing::PrintToString(struck);
        for (size_t n = 0; n < struck.size(); ++n) {
            const auto& [tick, key, length] = struck[n];
            const auto& [wantTick, wantKey, wantLength] = expected[n];
            EXPECT_EQ(key, wantKey) << "note " << n;
            EXPECT_LE(std::abs(tick - wantTick), 1) << "note " << n;
            EXPECT_LE(std::abs(length - wantLength), 1) << "note " << n;
        }
    }
}

// The tempo that the rendering has in force at every sixteenth of the first bars, as beats a minute.
std::vector<long> TempoAtSixteenths(const CMidi& midi, int sixteenths) {
    std::vector<long> tempi;
    const long step = std::max(1L, midi.GetDivision() / 4);
    for (int k = 0; k < sixteenths; ++k) {
        const CMidiTempo* tempo = midi.GetLastTempoForTime(k * step);
        tempi.push_back(tempo && tempo->GetTempo() > 0 ? std::lround(60000000.0 / tempo->GetTempo()) : 0);
    }
    return tempi;
}

TEST(Midi2ScoreGridAndTempoTest, TempoChangesSoundWhereTheFileMakesThemWhicheverStaffPlaysThere) {
    constexpr int kDivision = 120;
    {
        SCOPED_TRACE("a change at beat 2 while the top staff rests");
        // The top staff rests for the first bar (a whole-bar rest, in the middle of the bar) and holds a whole
        // note in the second; the lower staff plays quarters.
        const Bytes conductor = Cat({Signature(4, 4), TempoAt(0, 100), TempoAt(kDivision, 60), EndOfTrack()});
        const std::vector<Played> top = {{4 * kDivision, 74, 4 * kDivision}};
        std::vector<Played> lower;
        for (int beat = 0; beat < 8; ++beat)
            lower.emplace_back(beat * kDivision, 48 + beat, kDivision);
        CConvertedScore converted;
        ASSERT_TRUE(converted.Convert(
            File(1, kDivision,
                 {conductor, Notes(top, 0, 8 * kDivision), Notes(lower, 1, 8 * kDivision, {0x00, 0xC1, 32})})));
        std::vector<long> expected(16, 60);
        std::fill(expected.begin(), expected.begin() + 4, 100);
        EXPECT_EQ(TempoAtSixteenths(converted.m_Midi, 16), expected);
    }
    {
        SCOPED_TRACE("a change on each of sixteen sixteenths");
        Bytes conductor = Signature(4, 4);
        std::vector<long> expected;
        for (int k = 0; k < 16; ++k) {
            const int bpm = 120 - 3 * k; // a ritardando
            conductor = Cat({conductor, TempoAt(k == 0 ? 0 : kDivision / 4, bpm)});
            expected.push_back(bpm);
        }
        conductor = Cat({conductor, EndOfTrack()});
        std::vector<Played> notes;
        for (int k = 0; k < 16; ++k)
            notes.emplace_back(k * kDivision / 4, 60 + k % 12, kDivision / 4);
        CConvertedScore converted;
        ASSERT_TRUE(converted.Convert(File(1, kDivision, {conductor, Notes(notes, 0, 4 * kDivision)})));
        EXPECT_EQ(TempoAtSixteenths(converted.m_Midi, 16), expected);
        EXPECT_EQ(Struck(converted.m_Midi, kDivision), notes);
    }
}

// The tempo marks of the score's top staff: bar, sixteenths into the bar and beats a minute.
using Mark = std::tuple<int, int, int>;
std::vector<Mark> TempoMarks(CScore& score) {
    std::vector<Mark> marks;
    CStaff* top = score.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    for (int bar = 0; bar < top->GetNumOfMeasures(); ++bar)
        for (CMeasureChunk* chunk : top->GetMeasureRef(bar)->GetChunks())
            if (chunk->GetTag() == CTempoMarkChunk::kTag) {
                auto* mark = static_cast<CTempoMarkChunk*>(chunk);
                const long width = std::max(1, top->GetMeasureRef(bar)->GetTimeWidth());
                marks.emplace_back(bar, static_cast<int>(static_cast<long>(mark->GetMidiTimePos()) * 16 / width),
                                   mark->GetBPM());
            }
    return marks;
}

// The tempo events of a file written from the model, read back: tick (at the model's division) and beats a minute,
// in the file's order.
std::vector<std::pair<long, long>> WrittenTempi(CMidi& midi) {
    CMidiFileWriter writer(&midi);
    EXPECT_TRUE(writer.WriteToBuffer(MidiTimeReal, false));
    nvtest::CPlainMidiDocument doc;
    CMidi file;
    file.CreateMidi(&doc);
    CMidiFileReader reader(writer.GetLength(), writer.GetBuffer());
    EXPECT_TRUE(reader.ReadFromBuffer(&file));
    std::vector<std::pair<long, long>> tempi;
    CMidiTrack* track = file.GetTempoTrack();
    for (CMidiMeasure* m = track ? track->GetFirstMeasure() : nullptr; m; m = track->GetNextMeasure(m))
        for (CMidiTrackEvent* e : m->GetEvents())
            if (auto* tempo = dynamic_cast<CMidiTempo*>(e); tempo && e->GetEventSubType() == CMidiMetaEvent::MetaTempo)
                tempi.emplace_back(m->GetSystem()->GetStartTime() + e->GetTime(),
                                   std::lround(60000000.0 / std::max(1L, tempo->GetTempo())));
    return tempi;
}

// Of several tempo events at one time, in the file or brought together by the grid, the last in the file's order
// holds: the score has one mark there, plays that tempo, and the file written from it has one tempo event there.
TEST(Midi2ScoreGridAndTempoTest, OfTempoEventsAtOneTimeTheLastHoldsAndIsWrittenOnce) {
    constexpr int kDivision = 480;
    std::vector<Played> quarters;
    for (int beat = 0; beat < 8; ++beat)
        quarters.emplace_back(beat * kDivision, 60 + beat, kDivision);
    struct Case {
        const char* name;
        Bytes tempi;
        std::vector<Mark> marks;
        std::vector<long> atSixteenths; // of the first bar
        std::vector<std::pair<long, long>> written;
    } cases[] = {
        {"120 and then 60 at tick 0",
         Cat({TempoAt(0, 120), TempoAt(0, 60)}),
         {{0, 0, 60}},
         std::vector<long>(16, 60),
         {{0, 60}}},
        // 100 from the start; 80 and 70 a tick apart just after beat 3, both on its sixteenth.
        {"80 and 70 a tick apart onto beat 3",
         Cat({TempoAt(0, 100), TempoAt(2 * kDivision + 1, 80), TempoAt(1, 70)}),
         {{0, 0, 100}, {0, 8, 70}},
         {100, 100, 100, 100, 100, 100, 100, 100, 70, 70, 70, 70, 70, 70, 70, 70},
         {{0, 100}, {2 * kDivision, 70}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes conductor = Cat({Signature(4, 4), c.tempi, EndOfTrack()});
        CConvertedScore converted;
        ASSERT_TRUE(converted.Convert(File(1, kDivision, {conductor, Notes(quarters, 0, 8 * kDivision)})));
        EXPECT_EQ(TempoMarks(converted.m_Score), c.marks);
        EXPECT_EQ(TempoAtSixteenths(converted.m_Midi, 16), c.atSixteenths);
        std::vector<std::pair<long, long>> written = WrittenTempi(converted.m_Midi);
        const long division = converted.m_Midi.GetDivision();
        for (auto& [tick, bpm] : written)
            tick = tick * kDivision / std::max(1L, division);
        EXPECT_EQ(written, c.written);
    }
}

TEST(Midi2ScoreGridAndTempoTest, EveryKeyOfADrumPartOfManyKeysKeepsItsSound) {
    for (const int keys : {25, 48}) {
        SCOPED_TRACE(std::to_string(keys) + " keys");
        constexpr int kDivision = 96;
        std::vector<Played> hits;
        for (int i = 0; i < keys; ++i)
            hits.emplace_back(i * kDivision / 2, 35 + i, kDivision / 2); // eighths, keys 35 up
        const long end = ((keys + 7) / 8) * 4 * kDivision;
        CConvertedScore converted;
        ASSERT_TRUE(converted.Convert(File(1, kDivision, {Cat({Signature(4, 4), EndOfTrack()}), Notes(hits, 9, end)})));
        EXPECT_EQ(Struck(converted.m_Midi, kDivision), hits);
        // One drum staff places 25 keys at most (23 of its own choice): the others go on a second drum staff.
        CSystemManager* manager = converted.m_Score.GetPart(0)->GetSystemManager();
        ASSERT_EQ(manager->GetNumOfStaffs(), 2);
        for (int row = 0; row < 2; ++row)
            EXPECT_TRUE(manager->GetStaffRef(row)->IsPercussionStaff()) << "row " << row;
    }
}

} // namespace midi2_score_grid_and_tempo_test
