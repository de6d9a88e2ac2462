// The score-to-MIDI tool as a process, on scores a user has: one that jumps back with D.C. al Fine writes the bars
// as they play, and a quartet converted from MIDI writes each instrument on the channel it plays on with its own
// program, not all four on the first channel.
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace score_to_smf_tool_test {

using namespace nv;

// A score document for a score built or converted in the test.
class CBuiltScore : public nvtest::CTestScoreDocument {
public:
    CBuiltScore() { m_Score.CreateScoreEmpty(this); }
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    bool Save(const QString& path) {
        CENFSaver saver{CString(path.toUtf8().constData())};
        return m_Score.Save(saver, false) && saver.SaveToDisk();
    }
    CScore m_Score;
};

// The tool run on the score: its exit code (-1 when it did not finish) and what it listed.
int RunTool(const QString& score, const QString& out, QByteArray* listing = nullptr) {
    QProcess process;
    process.start(QStringLiteral(NV_SCORE_TO_SMF), {score, out});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (listing)
        *listing = process.readAllStandardOutput();
    return process.exitCode();
}

// The file read into a model.
struct CReadBack {
    explicit CReadBack(const QString& path) {
        midi.CreateMidi(&doc);
        CMidiFileReader reader{CString(path.toUtf8().constData())};
        read = reader.ReadFromDisk(&midi);
    }
    nvtest::CPlainMidiDocument doc;
    CMidi midi;
    bool read = false;
};

// The events of every track of the first part, with their absolute times.
template <class F> void ForEachEvent(CMidi& midi, F f) {
    CMidiPart* part = midi.GetPart(0);
    for (int t = 0; t < part->GetNumTracks(false); ++t) {
        CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
        for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
            for (CMidiTrackEvent* e : m->GetEvents())
                f(t, e, m->GetSystem()->GetStartTime() + e->GetTime());
    }
}

// Four bars with Fine after bar 2 and D.C. al Fine on the final barline sound as six: the tool writes all six,
// every note it lists from the score at its tick, and the last note ends where bar 2 ends the second time.
TEST(ScoreToSmfToolTest, AScoreWithDaCapoAlFineIsWrittenAsItPlays) {
    QTemporaryDir dir;
    CBuiltScore built;
    CSystemManager* manager = nvtest::BuildMusicScore(built.m_Score, 1, 4);
    const std::vector<CBarlineChunk*> barlines = nvtest::BarlinesOf(*manager);
    ASSERT_EQ(barlines.size(), 5U);
    (new CJumpChunk(built.m_Score.GetIDGen()->GetNewID(), rtFine))->InsertSelfToBarline(barlines[2]);
    (new CJumpChunk(built.m_Score.GetIDGen()->GetNewID(), rtDaCapoAlFine))->InsertSelfToBarline(barlines[4]);
    const QString score = dir.filePath(QStringLiteral("dc.enf"));
    const QString out = dir.filePath(QStringLiteral("dc.mid"));
    ASSERT_TRUE(built.Save(score));
    QByteArray listing;
    ASSERT_EQ(RunTool(score, out, &listing), 0);

    std::multiset<std::pair<long, int>> listed;
    long length = 0;
    for (const QByteArray& line : listing.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 5 && f[0] == "note")
            listed.insert({f[2].toLong(), f[3].toInt()});
        else if (f.size() == 2 && f[0] == "length")
            length = f[1].toLong();
    }
    constexpr long kBar = 480; // 4/4 at 120 ticks a quarter
    EXPECT_EQ(length, 6 * kBar);

    CReadBack file(out);
    ASSERT_TRUE(file.read);
    std::multiset<std::pair<long, int>> written;
    long lastEnd = 0;
    ForEachEvent(file.midi, [&](int, CMidiTrackEvent* e, long at) {
        if (auto* note = dynamic_cast<CMidiNote*>(e); note && !note->GetPrevTiedNote()) {
            written.insert({at, note->GetPitch()});
            lastEnd = std::max(lastEnd, at + note->GetTotalDuration(MidiTimeReal));
        }
    });
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(written, listed);
    EXPECT_GE(written.rbegin()->first, 4 * kBar) << "the repeated bars are written";
    EXPECT_EQ(lastEnd, 6 * kBar);
}

// A string quartet of unnamed tracks, converted and saved as a score: written again, each staff's notes and its
// program change stand on a channel of their own, the first four channels, with the staff's program.
TEST(ScoreToSmfToolTest, AConvertedQuartetWritesEachInstrumentOnItsOwnChannel) {
    QTemporaryDir dir;
    CBuiltScore converted;
    {
        const bool sync = CProgressInterface::sWorkSyncAndDontShowProgress;
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        const smf_bytes::Bytes bytes = smf_bytes::QuartetFile(false, false, false);
        nvtest::CPlainMidiDocument doc;
        CMidi midi;
        midi.CreateMidi(&doc);
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        ASSERT_TRUE(reader.ReadFromBuffer(&midi));
        CMidi2ScoreOptions options;
        options.m_bByChannel = !midi.IsSplitDone();
        EXPECT_EQ(options.Convert(&midi, &converted.m_Score), 1);
        CProgressInterface::sWorkSyncAndDontShowProgress = sync;
    }
    const QString score = dir.filePath(QStringLiteral("quartet.enf"));
    const QString out = dir.filePath(QStringLiteral("quartet.mid"));
    ASSERT_TRUE(converted.Save(score));
    ASSERT_EQ(RunTool(score, out), 0);

    CReadBack file(out);
    ASSERT_TRUE(file.read);
    // Per track: the channels its notes stand on, and the programs it sets on each channel.
    std::map<int, std::set<int>> noteChannels;
    std::map<int, std::map<int, int>> programs;
    ForEachEvent(file.midi, [&](int track, CMidiTrackEvent* e, long) {
        auto* event = dynamic_cast<CMidiEvent*>(e);
        if (!event)
            return;
        const unsigned status = event->GetShortMessage(1);
        const int channel = static_cast<int>(status & 0x0F);
        if (e->GetEventType() == CMidiTrackEvent::MidiNote)
            noteChannels[track].insert(channel);
        else if (e->GetEventType() == CMidiTrackEvent::MidiProgramChange)
            programs[track][channel] = static_cast<int>(status >> 8 & 0x7F);
    });
    const std::map<int, std::set<int>> expectedChannels = {{1, {0}}, {2, {1}}, {3, {2}}, {4, {3}}};
    const std::map<int, std::map<int, int>> expectedPrograms = {
        {1, {{0, 40}}}, {2, {{1, 40}}}, {3, {{2, 41}}}, {4, {{3, 42}}}};
    EXPECT_EQ(noteChannels, expectedChannels);
    EXPECT_EQ(programs, expectedPrograms);
}

} // namespace score_to_smf_tool_test
