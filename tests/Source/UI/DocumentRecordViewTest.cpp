// Play-pause of a score document with and without an armed piano roll: armed, it records into the roll's track
// from where a shuttle sweep stopped; unarmed, from a MIDI view, playback starts at the edit mark. Recording is
// reached by no command here (no input port): the roll's own record command arms it, and the test attaches the
// recording state the program does not make.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/MidiPlayState.h"
#include "Source/MIDI/Playback/MidiRecState.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Views/MidiNewView.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace document_record_view_test {

using namespace nv;

struct RollOnScore {
    RollOnScore() {
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 4));
        doc = s.Open(path);
        if (!doc || !doc->GetMidi())
            return;
        nvtest::ShowMainWindow(s.Main(), 200);
        CMidi* midi = doc->GetMidi();
        track = midi->GetNextTrack(nullptr);
        while (track && track->IsTempoTrack())
            track = midi->GetNextTrack(track);
        roll = dynamic_cast<CMidiPianoRoll*>(doc->NewMidiView(MidiPianoRollView, nullptr, track));
        QTest::qWait(100);
    }
    nvtest::CStartedApp<> s;
    QTemporaryDir dir;
    QString path = dir.filePath("Duet.enf");
    CNotavia4Doc* doc = nullptr;
    CMidiTrack* track = nullptr;
    CMidiPianoRoll* roll = nullptr;
};

TEST(DocumentRecordViewDeathTest, PlayPauseRecordsIntoTheArmedRollsTrackFromWhereTheShuttleStopped) {
    NV_EXPECT_CHILD_PASSES([] {
        RollOnScore r;
        ASSERT_TRUE(r.s.started);
        ASSERT_NE(r.roll, nullptr);
        CMidi* midi = r.doc->GetMidi();
        r.roll->OnRecord();
        ASSERT_EQ(r.doc->GetRecordView(0), r.roll) << "the roll's record command arms it";
        CMidiState* state = midi->CreateState(false);
        ASSERT_NE(state, nullptr);
        ASSERT_NE(state->GetPlayState(), nullptr);
        // The program makes no recording state of its own (no input port): the test attaches one.
        state->AttachRecState(std::make_unique<CMidiRecState>(state));
        state->SetShuttle(true);
        state->GetPlayState()->ShuttleTo(960);

        r.doc->OnPlayOnOff();
        EXPECT_EQ(midi->GetEditMarkTime(), 960) << "the edit mark where the sweep stopped";
        EXPECT_FALSE(state->IsShuttle());
        ASSERT_NE(midi->GetState(), nullptr);
        CMidiRecState* rec = midi->GetState()->GetRecState();
        ASSERT_NE(rec, nullptr) << "a recording was started";
        EXPECT_EQ(rec->GetRecordingTracks(), std::vector<CMidiTrack*>{r.track});
        EXPECT_EQ(rec->GetRecordingVoiceOrChannel(r.track), r.roll->GetSelectedVoiceOrChannel());
        r.doc->OnStopRecord();
        EXPECT_EQ(r.doc->GetRecordView(0), nullptr) << "stopping disarms";
    });
}

TEST(DocumentRecordViewDeathTest, FromAMidiViewPlaybackStartsAtTheEditMark) {
    NV_EXPECT_CHILD_PASSES([] {
        RollOnScore r;
        ASSERT_TRUE(r.s.started);
        ASSERT_NE(r.roll, nullptr);
        CMidi* midi = r.doc->GetMidi();
        ASSERT_EQ(r.doc->GetRecordView(0), nullptr);
        midi->SetEditMarkTime(480);
        r.doc->OnPlayOnOff();
        ASSERT_NE(midi->GetState(), nullptr) << "the play state is made";
        EXPECT_EQ(midi->GetState()->GetCurrentScoreTime(), 480);
        EXPECT_EQ(midi->GetState()->GetRecState(), nullptr) << "and nothing records";
        r.doc->OnStop();
    });
}

} // namespace document_record_view_test
