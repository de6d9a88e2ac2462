// Scores to MIDI files and back: the benchmark music (key and metre changes, chords, ties, beamed eighths and
// dynamics) rendered as MIDI, written as a Standard MIDI File, read again and converted into a new score, whose
// own MIDI rendering must play the same notes at the same ticks for as long, in bars of the same signatures. And
// the real MIDI files: the fixtures and, where their packages are installed, the game music and the tunes that
// abc2midi writes: each converts with the dialog's defaults, saves, reopens and saves the same bytes, and plays
// every note that the conversion wrote within the grid.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2ScoreDialog.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/Source/MIDI/ScoreMidiDocument.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"
#include "tests/support/TestResources.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace midi2_score_round_trip_test {

using namespace nv;

// A score document with the score's MIDI model, which follows the score.
using CRenderedScore = nvtest::CScoreMidiDocument;

using nvtest::CSyncConversion;

// One sounding note: absolute tick, pitch, and length over its whole tied chain.
using Played = std::tuple<long, int, long>;

// The notes of a model, per track that holds any, each track's notes sorted.
std::vector<std::vector<Played>> PlayedNotes(const CMidi& midi, bool notatedOnly = false) {
    std::vector<std::vector<Played>> tracks;
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(false); ++t) {
            CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
            if (!track)
                continue;
            std::vector<Played> notes;
            for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                for (CMidiTrackEvent* e : m->GetEvents()) {
                    auto* note = e->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(e) : nullptr;
                    if (!note || note->GetPrevTiedNote() || note->GetAutomaticOwner())
                        continue;
                    if (notatedOnly && (note->GetVoice() < 0 || note->GetVoice() > 3))
                        continue;
                    notes.emplace_back(m->GetSystem()->GetStartTime() + note->GetTime(), note->GetPitch(),
                                       note->GetTotalDuration(MidiTimeReal));
                }
            if (!notes.empty()) {
                std::sort(notes.begin(), notes.end());
                tracks.push_back(notes);
            }
        }
    }
    return tracks;
}

// Each bar's signature, "4/4 4/4 2/2 ...".
std::string Signatures(CScore& score) {
    std::string out;
    for (int p = 0; p < score.GetNumOfParts(); ++p) {
        CSystemManager* manager = score.GetPart(p)->GetSystemManager();
        for (int bar = 0; bar < manager->GetNumOfSystems(); ++bar) {
            int num = 4;
            int den = 4;
            if (const CTimeSignatureChunk* ts = manager->GetSystemRef(static_cast<size_t>(bar))->GetTimeSignature())
                ts->GetNumDenom(num, den);
            out += std::to_string(num) + "/" + std::to_string(den) + " ";
        }
    }
    return out;
}

std::vector<unsigned char> WriteSmf(CMidi& midi) {
    CMidiFileWriter writer(&midi);
    EXPECT_TRUE(writer.WriteToBuffer(MidiTimeReal, false));
    return std::vector<unsigned char>(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength());
}

// The file read into a fresh model.
struct CReadFile {
    explicit CReadFile(const std::vector<unsigned char>& bytes) {
        midi.CreateMidi(&doc);
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        read = reader.ReadFromBuffer(&midi);
    }
    explicit CReadFile(const QString& path) {
        midi.CreateMidi(&doc);
        CMidiFileReader reader{CString(path.toUtf8().constData())};
        read = reader.ReadFromDisk(&midi);
    }
    nvtest::CPlainMidiDocument doc;
    CMidi midi;
    bool read = false;
};

// The score rendered, written as a file, read, converted with thirty-second grids and four voices, and rendered
// again: the same notes per track and the same signatures.
void ExpectRoundTrip(const nvtest::CMusicLayout& layout) {
    CSyncConversion sync;
    CRenderedScore original;
    nvtest::BuildMusicScore(original.m_Score, layout);
    original.Render();
    const std::vector<std::vector<Played>> played = PlayedNotes(original.m_Midi);
    ASSERT_FALSE(played.empty());

    CReadFile file(WriteSmf(original.m_Midi));
    ASSERT_TRUE(file.read);
    CRenderedScore converted;
    CMidi2ScoreOptions options;
    options.m_nNoteOnRes = options.m_nNoteOffRes = 8; // thirty-seconds
    options.m_nVoiceLimit = 3;
    options.m_bByChannel = false;
    ASSERT_EQ(options.Convert(&file.midi, &converted.m_Score), 1);
    converted.Render();

    EXPECT_EQ(Signatures(converted.m_Score), Signatures(original.m_Score));
    const std::vector<std::vector<Played>> again = PlayedNotes(converted.m_Midi);
    ASSERT_EQ(again.size(), played.size());
    for (size_t t = 0; t < played.size(); ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        ASSERT_EQ(again[t].size(), played[t].size());
        for (size_t n = 0; n < played[t].size(); ++n)
            ASSERT_EQ(again[t][n], played[t][n]) << "note " << n;
    }
}

TEST(Midi2ScoreRoundTripTest, ScoresComeBackFromTheirMidiFilesWithTheSameNotesAndBars) {
    struct Case {
        const char* name;
        nvtest::CMusicLayout layout;
    } cases[] = {
        {"two rows, eight bars", {.rows = 2, .bars = 8}},
        {"key and metre changes", {.rows = 2, .bars = 24, .keyChangeEvery = 6, .meterChangeEvery = 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRoundTrip(c.layout);
    }
}

// Every row of the score plays on channel 0, each in a track of its own, and the first and the third row play
// the same treble music: each track's note ends must close that track's notes.
TEST(Midi2ScoreRoundTripTest, ThreeRowsOnOneChannelComeBackFromTheirMidiFile) {
    ExpectRoundTrip({.rows = 3, .bars = 8});
}

// Notes that end off the grid, within the snapping's tolerance, are written in whole 128ths: the remainders of
// their lengths and of the rests after them must not add up and pull every later note of the bar earlier. And
// three dotted eighths in a row are written as such, not as a triplet.
TEST(Midi2ScoreRoundTripTest, LengthsOffTheGridAndDottedRunsKeepEveryNoteOnItsStart) {
    using namespace smf_bytes;
    struct Case {
        const char* name;
        int division;
        long step;
        long length;
        int count;
        int grid;
    } cases[] = {
        // On a grid of 128ths, 80 ticks at 192 a quarter stay off it, by less than its tolerance.
        {"eighths held 80 of 96 ticks", 192, 96, 80, 8, CMidi2ScoreDialog::kResolution128th},
        {"dotted eighths", 120, 90, 90, 3, CMidi2ScoreDialog::kResolution16th},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSyncConversion sync;
        Bytes notes;
        for (int i = 0; i < c.count; ++i) {
            const int pitch = 60 + i;
            notes = Cat({notes,
                         Vlq(i == 0 ? 0 : static_cast<unsigned>(c.step - c.length)),
                         {0x90, static_cast<unsigned char>(pitch), 100},
                         Vlq(static_cast<unsigned>(c.length)),
                         {0x80, static_cast<unsigned char>(pitch), 64}});
        }
        CReadFile file(
            File(1, c.division, {EndOfTrack(), Cat({notes, EndOfTrack(static_cast<unsigned>(c.division * 4))})}));
        ASSERT_TRUE(file.read);
        CRenderedScore converted;
        CMidi2ScoreOptions options;
        options.m_nNoteOnRes = options.m_nNoteOffRes = c.grid;
        options.m_bByChannel = false;
        ASSERT_EQ(options.Convert(&file.midi, &converted.m_Score), 1);
        converted.Render();
        const std::vector<std::vector<Played>> played = PlayedNotes(converted.m_Midi);
        ASSERT_EQ(played.size(), 1U);
        std::vector<long> starts;
        std::vector<long> expected;
        // The new score counts 120 ticks a quarter.
        for (const auto& [tick, pitch, length] : played[0])
            starts.push_back(tick * c.division / converted.m_Midi.GetDivision());
        for (int i = 0; i < c.count; ++i)
            expected.push_back(i * c.step);
        EXPECT_EQ(starts, expected);
    }
}

// The notated notes of the one staff that a file of a conductor track and the given track converts into with the
// dialog's defaults: start, pitch and length, counted at the file's division.
std::vector<Played> ConvertedNotes(const smf_bytes::Bytes& track, int division) {
    CSyncConversion sync;
    CReadFile file(smf_bytes::File(1, division, {smf_bytes::EndOfTrack(), track}));
    if (!file.read) {
        ADD_FAILURE() << "the file does not read";
        return {};
    }
    CRenderedScore converted;
    CMidi2ScoreOptions options;
    if (options.Convert(&file.midi, &converted.m_Score) != 1) {
        ADD_FAILURE() << "the conversion failed";
        return {};
    }
    converted.Render();
    const std::vector<std::vector<Played>> played = PlayedNotes(converted.m_Midi, true);
    if (played.size() != 1U) {
        ADD_FAILURE() << played.size() << " staves hold notes";
        return {};
    }
    const long scale = converted.m_Midi.GetDivision();
    std::vector<Played> notes;
    for (const auto& [tick, pitch, length] : played[0])
        notes.emplace_back(tick * division / scale, pitch, length * division / scale);
    return notes;
}

// Drum files strike their hits with a note-off at once or a few ticks later, and staccato notes are shorter than
// the grid: each such note keeps its place and takes the shortest written length, a sixteenth on the default grid.
TEST(Midi2ScoreRoundTripTest, HitsAndNotesShorterThanHalfTheGridKeepEveryNote) {
    using namespace smf_bytes;
    struct Case {
        const char* name;
        unsigned char channel;
        unsigned length; // ticks at 480 a quarter
    } cases[] = {
        {"drum hits ended at the tick they are struck", 9, 0},
        {"drum hits of ten ticks", 9, 10},
        {"staccato thirty-seconds, half the grid", 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes notes;
        std::vector<Played> expected;
        for (int i = 0; i < 16; ++i) { // eighths over two bars
            const int key = c.channel == 9 ? (i % 2 ? 42 : 36) : 60 + i % 12;
            notes = Cat({notes,
                         Vlq(i == 0 ? 0 : 240 - c.length),
                         {static_cast<unsigned char>(0x90 | c.channel), static_cast<unsigned char>(key), 100},
                         Vlq(c.length),
                         {static_cast<unsigned char>(0x80 | c.channel), static_cast<unsigned char>(key), 64}});
            expected.emplace_back(240L * i, key, 120);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ConvertedNotes(Cat({notes, EndOfTrack(240 - c.length)}), 480), expected);
    }
}

// One voice holds only notes that end together: a chord whose notes end apart is made equal first, the last chord
// of a bar as well as the others, so that no note of it is left without a voice.
TEST(Midi2ScoreRoundTripTest, ABarsLastChordOfUnequalLengthsKeepsEveryNoteInOneVoice) {
    using namespace smf_bytes;
    Bytes notes;
    for (unsigned bar = 0; bar < 2; ++bar) {
        // Quarters on beats 1 to 3, then a chord on beat 4 of a quarter, an eighth and a sixteenth.
        for (unsigned beat = 0; beat < 3; ++beat)
            notes = Cat({notes, Vlq(0), {0x90, 72, 100}, Vlq(96), {0x80, 72, 64}});
        notes = Cat({notes,
                     Vlq(0),
                     {0x90, 48, 100},
                     Vlq(0),
                     {0x90, 64, 100},
                     Vlq(0),
                     {0x90, 67, 100},
                     Vlq(24),
                     {0x80, 67, 64},
                     Vlq(24),
                     {0x80, 64, 64},
                     Vlq(48),
                     {0x80, 48, 64}});
    }
    std::vector<std::pair<long, int>> got;
    for (const auto& [tick, pitch, length] : ConvertedNotes(Cat({notes, EndOfTrack()}), 96))
        got.emplace_back(tick, pitch);
    const std::vector<std::pair<long, int>> expected = {{0, 72},   {96, 72},  {192, 72}, {288, 48},
                                                        {288, 64}, {288, 67}, {384, 72}, {480, 72},
                                                        {576, 72}, {672, 48}, {672, 64}, {672, 67}};
    EXPECT_EQ(got, expected);
}

// A drone held under chords that are held over bars keeps every note as long as it sounds: no chord is made
// equal across the barline, where its notes would run into the next chord's.
TEST(Midi2ScoreRoundTripTest, ADroneUnderHeldChordsKeepsItsNotesAndLengths) {
    using namespace smf_bytes;
    auto on = [](unsigned char key) { return Bytes{0x90, key, 80}; };
    auto off = [](unsigned char key) { return Bytes{0x80, key, 64}; };
    // Bar 1: a drone held four bars and a chord held two; bar 3: another chord held two, sharing a key.
    const Bytes notes = Cat({Vlq(0), on(38), Vlq(0), on(62), Vlq(0),   on(66),  Vlq(768), off(62), Vlq(0), off(66),
                             Vlq(0), on(62), Vlq(0), on(69), Vlq(768), off(62), Vlq(0),   off(69), Vlq(0), off(38)});
    EXPECT_EQ(ConvertedNotes(Cat({notes, EndOfTrack()}), 96),
              (std::vector<Played>{{0, 38, 1536}, {0, 62, 768}, {0, 66, 768}, {768, 62, 768}, {768, 69, 768}}));
}

// The programs of a model's tracks that hold notes, in track order.
std::vector<int> TrackPrograms(CMidi& midi) {
    std::vector<int> programs;
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(false); ++t) {
            CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
            if (!track || track->IsTempoTrack())
                continue;
            CMidiInstrument* instrument = track->GetDefaultInstrumentForTrack();
            programs.push_back(instrument ? instrument->GetBasicInstrument() : -1);
        }
    }
    return programs;
}

TEST(Midi2ScoreRoundTripTest, AQuartetKeepsItsInstrumentsAndItsTempoThroughTheScore) {
    for (const auto& [inTempoTrack, templateNames] :
         {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
        SCOPED_TRACE(inTempoTrack ? "programs in the tempo track" : "programs in the tracks");
        SCOPED_TRACE(templateNames ? "named as the voice table's templates" : "named as no template");
        CSyncConversion sync;
        CReadFile file(smf_bytes::QuartetFile(inTempoTrack, templateNames));
        ASSERT_TRUE(file.read);
        CRenderedScore converted;
        CMidi2ScoreOptions options;
        options.m_bByChannel = !file.midi.IsSplitDone();
        ASSERT_EQ(options.Convert(&file.midi, &converted.m_Score), 1);

        // Every voice of every staff plays its track's program.
        CSystemManager* manager = converted.m_Score.GetPart(0)->GetSystemManager();
        ASSERT_EQ(manager->GetNumOfStaffs(), 4);
        const std::vector<int> expected = {40, 40, 41, 42};
        for (int row = 0; row < 4; ++row)
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(manager->GetStaffRef(row)->GetInstrumentNumber(slot), expected[static_cast<size_t>(row)])
                    << "row " << row << " voice " << slot;

        // 60,000,000 / 714,286 is 83.99996 beats a minute: the score says 84, at its start and in its mark.
        ENF_DURATION value = ENF_DURATION_QUARTER;
        int dots = 0;
        int bpm = 0;
        converted.m_Score.GetDefaultTempo(value, dots, bpm);
        EXPECT_EQ(CTempoMarkChunk::GetBPMFromScoreTempo(value, dots, bpm), 84);
        CMeasure* first = manager->GetStaffRef(0)->GetMeasureRef(0);
        auto* mark = dynamic_cast<CTempoMarkChunk*>(first->GetFirstChunk(CTempoMarkChunk::kTag));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->GetBPM(), 84);

        // Written as a file again, the tracks keep their programs and the tempo is 84 to the nearest beat.
        converted.Render();
        CReadFile again(WriteSmf(converted.m_Midi));
        ASSERT_TRUE(again.read);
        EXPECT_EQ(TrackPrograms(again.midi), expected);
        const CMidiTempo* tempo = again.midi.GetLastTempoForTime(1);
        ASSERT_NE(tempo, nullptr);
        EXPECT_EQ(std::lround(60000000.0 / static_cast<double>(tempo->GetTempo())), 84);
    }
}

// The notes a written file holds, per track that holds any: (tick, pitch, length) in the order they start.
std::vector<std::vector<Played>> FileNotes(const std::vector<unsigned char>& bytes) {
    CReadFile file(bytes);
    EXPECT_TRUE(file.read);
    return PlayedNotes(file.midi);
}

// A score of four bars with Fine after bar 2 and D.C. al Fine on its final barline plays bars 1, 2, 3, 4, 1, 2:
// the file it writes holds the notes of those six bars at the times they sound. Without the jumps it writes the
// four bars as they stand.
TEST(Midi2ScoreRoundTripTest, AWrittenScoreTakesItsRepeatsAndJumps) {
    for (const bool jumps : {false, true}) {
        SCOPED_TRACE(jumps ? "Fine and D.C. al Fine" : "no jumps");
        CRenderedScore score;
        CSystemManager* manager = nvtest::BuildMusicScore(score.m_Score, 2, 4);
        if (jumps) {
            const std::vector<CBarlineChunk*> barlines = nvtest::BarlinesOf(*manager);
            ASSERT_EQ(barlines.size(), 5U);
            (new CJumpChunk(score.m_Score.GetIDGen()->GetNewID(), rtFine))->InsertSelfToBarline(barlines[2]);
            (new CJumpChunk(score.m_Score.GetIDGen()->GetNewID(), rtDaCapoAlFine))->InsertSelfToBarline(barlines[4]);
        }
        score.Render();
        const std::vector<std::vector<Played>> notated = PlayedNotes(score.m_Midi);
        ASSERT_FALSE(notated.empty());
        const long bar = score.m_Midi.GetPart(0)->GetSystem(0)->GetMeasureDuration();
        std::vector<std::vector<Played>> expected = notated;
        int heldOverTheFine = 0;
        if (jumps)
            for (size_t t = 0; t < notated.size(); ++t)
                for (const auto& [tick, pitch, length] : notated[t])
                    if (tick < 2 * bar) { // bars 1 and 2 again, after the four; a note tied into bar 3 ends at the Fine
                        expected[t].emplace_back(tick + 4 * bar, pitch, std::min(length, 2 * bar - tick));
                        heldOverTheFine += tick + length > 2 * bar;
                    }
        EXPECT_EQ(heldOverTheFine > 0, jumps) << "the music ties a note over the Fine";
        for (auto& notes : expected)
            std::sort(notes.begin(), notes.end());
        const std::vector<std::vector<Played>> written = FileNotes(WriteSmf(score.m_Midi));
        ASSERT_EQ(written.size(), expected.size());
        for (size_t t = 0; t < expected.size(); ++t) {
            SCOPED_TRACE("track " + std::to_string(t));
            EXPECT_EQ(written[t], expected[t]);
        }
    }
}

// Tracks without a name, as many files have them: each staff is named after its instrument as the instrument
// lists name it, abbreviated as the voice table abbreviates; an instrument the voice table holds under that name
// takes its entry. None is shown as the table's first entry.
TEST(Midi2ScoreRoundTripTest, StavesOfUnnamedTracksAreNamedAfterTheirInstruments) {
    CSyncConversion sync;
    CReadFile file(smf_bytes::QuartetFile(false, false, false));
    ASSERT_TRUE(file.read);
    CRenderedScore converted;
    CMidi2ScoreOptions options;
    options.m_bByChannel = !file.midi.IsSplitDone();
    ASSERT_EQ(options.Convert(&file.midi, &converted.m_Score), 1);
    CSystemManager* manager = converted.m_Score.GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 4);
    const char* const names[4][2] = {{"Violin", "Vio"}, {"Violin", "Vio"}, {"Viola", "Vla"}, {"Cello", "Cel"}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const CStaff* staff = manager->GetStaffRef(row);
        EXPECT_STREQ(staff->GetName().GetString(), names[row][0]);
        EXPECT_STREQ(staff->GetNameAbbr().GetString(), names[row][1]);
        EXPECT_EQ(staff->GetInstrumentNumber(0), row < 2 ? 40 : 39 + row);
    }
}

// An orchestra over two MIDI ports, as notation programs write one: channel 1 of port 0 and channel 1 of port 1
// are two instruments. A track plays the program set on its own port and channel, also where another track set
// it; a track with no port event is on port 0. The instruments come in a bar after the programs are set. The
// port event counts for every event of its tick, also a program change written before it, as notation programs
// write them.
TEST(Midi2ScoreRoundTripTest, EachTrackPlaysTheProgramOfItsOwnPortAndChannel) {
    using namespace smf_bytes;
    CSyncConversion sync;
    struct Track {
        const char* name;
        int port;    // -1: no port event
        int program; // -1: no program change
        int key;
    } const tracks[] = {
        {"Upper", 0, 73, 79}, {"Lower", 1, 71, 67}, {"Upper too", -1, -1, 76}, {"Lower too", 1, -1, 64}};
    for (const bool programFirst : {false, true}) {
        SCOPED_TRACE(programFirst ? "program change before the port event" : "port event first");
        std::vector<Bytes> bodies = {Cat({{0x00, 0xFF, 0x51, 0x03}, Big(500000, 3), EndOfTrack()})};
        for (const Track& t : tracks) {
            Bytes body = Cat({{0x00, 0xFF, 0x03, static_cast<unsigned char>(std::strlen(t.name))}, Text(t.name)});
            const Bytes port =
                t.port >= 0 ? Bytes{0x00, 0xFF, 0x21, 0x01, static_cast<unsigned char>(t.port)} : Bytes();
            const Bytes program = t.program >= 0 ? Bytes{0x00, 0xC1, static_cast<unsigned char>(t.program)} : Bytes();
            body = programFirst ? Cat({body, program, port}) : Cat({body, port, program});
            const auto key = static_cast<unsigned char>(t.key);
            for (int n = 0; n < 4; ++n)
                body = Cat({body, Vlq(n == 0 ? 4 * 480 : 0), {0x91, key, 80}, Vlq(480), {0x81, key, 0}});
            bodies.push_back(Cat({body, EndOfTrack()}));
        }
        CReadFile file(File(1, 480, {bodies[0], bodies[1], bodies[2], bodies[3], bodies[4]}));
        ASSERT_TRUE(file.read);
        CRenderedScore converted;
        CMidi2ScoreOptions options;
        options.m_bByChannel = !file.midi.IsSplitDone();
        ASSERT_EQ(options.Convert(&file.midi, &converted.m_Score), 1);
        CSystemManager* manager = converted.m_Score.GetPart(0)->GetSystemManager();
        ASSERT_EQ(manager->GetNumOfStaffs(), 4);
        const int expected[4] = {73, 71, 73, 71};
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(tracks[row].name);
            EXPECT_EQ(manager->GetStaffRef(row)->GetInstrumentNumber(0), expected[row]);
        }
    }
}

// A piano file whose left hand comes in after two silent bars: its staff starts in the bass clef, and keeps it.
TEST(Midi2ScoreRoundTripTest, APianoLeftHandThatComesInLateStartsInTheBassClef) {
    using namespace smf_bytes;
    CSyncConversion sync;
    Bytes right = {0x00, 0xC0, 0x00};
    for (int n = 0; n < 16; ++n)
        right = Cat({right,
                     {0x00, 0x90, static_cast<unsigned char>(72 + n % 5), 80},
                     Vlq(480),
                     {0x80, static_cast<unsigned char>(72 + n % 5), 0}});
    Bytes left = {0x00, 0xC1, 0x00};
    for (int n = 0; n < 8; ++n)
        left = Cat({left,
                    Vlq(n == 0 ? 480 * 8 : 0),
                    {0x91, static_cast<unsigned char>(43 + n % 4), 80},
                    Vlq(480),
                    {0x81, static_cast<unsigned char>(43 + n % 4), 0}});
    const Bytes tempo = Cat({{0x00, 0xFF, 0x51, 0x03}, Big(500000, 3), EndOfTrack()});
    CReadFile file(File(1, 480, {tempo, Cat({right, EndOfTrack()}), Cat({left, EndOfTrack()})}));
    ASSERT_TRUE(file.read);
    CRenderedScore converted;
    CMidi2ScoreOptions options;
    options.m_bByChannel = !file.midi.IsSplitDone();
    ASSERT_EQ(options.Convert(&file.midi, &converted.m_Score), 1);
    CSystemManager* manager = converted.m_Score.GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        CStaff* staff = manager->GetStaffRef(row);
        ASSERT_NE(staff->GetMeasureRef(0)->GetBeginingClef(), nullptr);
        EXPECT_EQ(staff->GetMeasureRef(0)->GetBeginingClef()->GetClefType(), row == 0 ? ctTreble : ctBass);
        // No change of clef anywhere after the first.
        for (int bar = 1; bar < staff->GetNumOfMeasures(); ++bar)
            EXPECT_EQ(staff->GetMeasureRef(bar)->GetFirstChunk(CClefChunk::kTag), nullptr) << "bar " << bar;
    }
}

// The real files: the fixtures, the game music and tunes of ours that abc2midi writes, when installed.
std::vector<QString> RealFiles(QTemporaryDir& dir) {
    std::vector<QString> files;
    const QDir fixtures(nvtest::FixturePath("midi"));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.mid")}, QDir::Files, QDir::Name))
        files.push_back(fixtures.filePath(name));
    // Two of the game's pieces (the ten take a minute under the sanitizers); NV_ALL_GAME_MUSIC asks for all ten.
    const QDir music(QStringLiteral("/usr/share/planetblupi/music"));
    QStringList pieces = music.entryList({QStringLiteral("*.mid")}, QDir::Files, QDir::Name);
    if (!std::getenv("NV_ALL_GAME_MUSIC"))
        pieces = pieces.filter(QRegularExpression(QStringLiteral("music00[05]")));
    for (const QString& name : pieces)
        files.push_back(music.filePath(name));
    if (!QStandardPaths::findExecutable(QStringLiteral("abc2midi")).isEmpty())
        for (const QString& name : fixtures.entryList({QStringLiteral("*.abc")}, QDir::Files, QDir::Name)) {
            const QString out = dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".mid"));
            QProcess process;
            process.start(QStringLiteral("abc2midi"), {fixtures.filePath(name), QStringLiteral("-o"), out});
            if (process.waitForFinished(60000) && process.exitCode() == 0 && QFile::exists(out))
                files.push_back(out);
        }
    return files;
}

TEST(Midi2ScoreRoundTripTest, RealFilesConvertSaveReopenTheSameAndPlayTheirNotesWithinTheGrid) {
    CSyncConversion sync;
    QTemporaryDir dir;
    const std::vector<QString> files = RealFiles(dir);
    ASSERT_FALSE(files.empty());
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        CReadFile file(path);
        ASSERT_TRUE(file.read);
        CMidi2ScoreOptions options;
        options.m_bByChannel = !file.midi.IsSplitDone();
        const long grid = CMidi2ScoreDialog::GetResolutionGrid(&file.midi, options.m_nNoteOnRes);
        CRenderedScore converted;
        ASSERT_EQ(options.Convert(&file.midi, &converted.m_Score), 1);
        // The notes the conversion meets, quantised, and given a voice (a note beyond the voices has none and is
        // not written).
        const std::vector<std::vector<Played>> heard = PlayedNotes(file.midi, true);
        size_t all = 0;
        size_t written = 0;
        for (const std::vector<Played>& track : PlayedNotes(file.midi))
            all += track.size();
        for (const std::vector<Played>& track : heard)
            written += track.size();
        std::cout << path.toStdString() << ": " << written << " of " << all << " notes written" << std::endl;

        // Saved, reopened and saved again: the same bytes.
        const nvtest::Bytes saved = nvtest::SaveToBytes(converted.m_Score);
        const nvtest::Bytes first = nvtest::ReadAndSave(saved);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(nvtest::ReadAndSave(first), first);

        // Every note written sounds in the new score's rendering at its pitch, within half a grid of its start.
        // The division may differ, so ticks are compared in quarters.
        converted.Render();
        std::multimap<int, double> starts; // pitch -> start in quarters
        for (const std::vector<Played>& track : PlayedNotes(converted.m_Midi))
            for (const auto& [tick, pitch, length] : track)
                starts.emplace(pitch, static_cast<double>(tick) / converted.m_Midi.GetDivision());
        const double window = (grid / 2.0 + 1) / file.midi.GetDivision();
        int missing = 0;
        int notes = 0;
        for (const std::vector<Played>& track : heard)
            for (const auto& [tick, pitch, length] : track) {
                ++notes;
                const double at = static_cast<double>(tick) / file.midi.GetDivision();
                const auto [from, to] = starts.equal_range(pitch);
                if (std::none_of(from, to, [&](const auto& s) { return std::abs(s.second - at) <= window; }))
                    ++missing;
            }
        EXPECT_EQ(missing, 0) << "of " << notes << " notes";
    }
}

} // namespace midi2_score_round_trip_test
