// Playing a model: the engine set-up at the start, the filling of the play buffer (overlapping notes, play ranges
// with and without loop), the taken-event notices, the start position and the listeners. The buffer is read back
// without a running timer where the order of queued events is the point; the engine runs into recording devices
// where a start is the point.
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/MIDI/Playback/MidiPlayState.h"
#include "Source/MIDI/Playback/MidiPlaybackHookImpl.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Playback/PlayHints.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Timer/Timer16.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Score.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"
#include "tests/support/HeardSmfNotes.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreDocumentDouble.h"
#include "tests/support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace midi_playback_test {

using namespace nv;
using Expect = std::vector<std::string>;

class MidiPlaybackTest : public nvtest::MidiEngineFixture {
protected:
    nvtest::CSettingsSandbox m_settings;
    MidiPlaybackTest() : MidiEngineFixture(2) {
        // Playback goes to the built-in playback device, as a user who chose it: the fixture's recording devices
        // only hear what a test sends them.
        nvtest::EnsureApplication();
        CProfileStore::GetApplicationProfile().WriteProfileString("Midi Devs", "OutDevNames", "Internal Playback\n");
        CMidiInstrumentManager::InstallForMidiModel();
        CMidiPlayback::GetInstance();
    }
    ~MidiPlaybackTest() override {
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance) {
            playback->Stop();
            playback->SetState(nullptr);
        }
        m_State.reset();
        nvtest::RunPostedTasks();
        CMidiNotePlayer::Destroy();
        delete CMidiPlayback::m_pInstance;
        m_Model.reset();
        delete CMidiInstrumentManager::m_pInstance;
        SetMidiInstrumentManagerFactory(nullptr, nullptr);
    }

    // A model of 4/4 bars at division 120 (480 ticks a bar) with one track, and its play state made current.
    void MakeModel(int bars) {
        m_Model = std::make_unique<nvtest::CMidiTestModel>(bars, 1);
        m_pPiano = m_Model->Instrument(0);
    }
    CMidiState& State() {
        if (!m_State) {
            m_State = std::make_unique<CMidiState>(&m_Model->m_Midi);
            m_State->CreatePlayState();
            CMidiPlayback::m_pInstance->SetState(m_State.get());
        }
        return *m_State;
    }
    CMidiNote* Note(int bar, long time, long duration, int pitch) {
        auto* note = new CMidiNote(m_Model->m_Midi.GenID(), pitch, 100, time, duration);
        note->SetInstrument(m_pPiano);
        m_Model->Measure(1, bar)->InsertEvent(note);
        return note;
    }
    // The state's run prepared and its first fill made, without the engine's timer: what the buffer holds, as
    // "time:message" in hexadecimal (a word 0 for an event without message), up to limit events.
    Expect Fill(size_t limit = 64) {
        State().OnStart();
        return Queued(limit);
    }
    Expect Queued(size_t limit) {
        Expect out;
        TIMEDEVENT event{};
        while (out.size() < limit && GetEvent16(State().GetPlayState()->GetBuffer(), &event)) {
            char text[40];
            std::snprintf(text, sizeof text, "%lld:%X", event.liTime, event.dwMsg[0]);
            out.push_back(text);
        }
        return out;
    }

    std::unique_ptr<nvtest::CMidiTestModel> m_Model;
    CMidiInstrument* m_pPiano = nullptr;
    std::unique_ptr<CMidiState> m_State;
};

TEST_F(MidiPlaybackTest, SettingTheStateSetsUpTheEngineForTheModel) {
    MakeModel(2);
    m_Model->m_Midi.SetTransposition(-3);
    State();
    EXPECT_EQ(wTicksPerNote, 480) << "four times the division";
    EXPECT_EQ(GlobTrans, -3);
    EXPECT_EQ(isSMPTE, 0);
    EXPECT_EQ(State().GetCurrentTempo().GetTempo(), m_Model->m_Midi.GetDefaultTempoEvent()->GetTempo());
}

TEST_F(MidiPlaybackTest, TheEngineStartsOneTickBeforeThePosition) {
    struct Case {
        long position;
        long long start;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{480, 479}}) {
        MakeModel(4);
        Note(3, 0, 120, 60);
        m_State.reset();
        State().UpdateTimesFromPlayTime(c.position, true);
        CMidiPlayback::m_pInstance->Start();
        EXPECT_TRUE(CMidiPlayback::m_pInstance->IsPlaying()) << c.position;
        EXPECT_EQ(liStartTime, c.start) << c.position;
        CMidiPlayback::m_pInstance->Stop();
        EXPECT_FALSE(CMidiPlayback::m_pInstance->IsPlaying());
        CMidiPlayback::m_pInstance->SetState(nullptr);
        nvtest::RunPostedTasks();
    }
}

TEST_F(MidiPlaybackTest, OverlappingNotesOfOneChannelAndPitchEndOnceAtTheLaterEnd) {
    MakeModel(2);
    Note(0, 0, 240, 60);
    Note(0, 120, 240, 60);
    Note(0, 120, 60, 64); // another pitch keeps its own note-off
    EXPECT_EQ(Fill(), (Expect{"0:0", "0:643C90", "120:643C90", "120:644090", "180:644080", "360:643C80"}));
}

TEST_F(MidiPlaybackTest, ATieSoundsOnceUnlessAJumpEndsItAndTheContinuationSoundsAgain) {
    MakeModel(2);
    CMidiNote* head = Note(0, 240, 240, 60);
    CMidiNote* tail = Note(1, 0, 240, 60);
    head->SetNextTiedNote(tail);
    head->UpdateEndEvent();
    tail->UpdateEndEvent();
    ASSERT_EQ(head->GetTiedEnd(), tail->GetEnd());
    // Played through: one note-on for the chain, one note-off at its end.
    EXPECT_EQ(Fill(), (Expect{"0:0", "240:643C90", "720:643C80"}));

    // A jump while the chain sounds (the marker of a bar that does not follow) ends it there ...
    CMidiPlayState& play = *State().GetPlayState();
    play.Reset();
    play.AddPlayingNote(CMidiLocation{nullptr, head, 1});
    EXPECT_TRUE(play.TerminatePlayingNotes(960, CMidiLocation{m_Model->Measure(1, 1), nullptr, 0}));
    EXPECT_EQ(Queued(8), (Expect{"960:643C80"}));
    // ... and the continuation reached after the jump sounds again.
    play.UpdateLocations(false, 480);
    EXPECT_TRUE(play.FillBuffer());
    EXPECT_EQ(Queued(8), (Expect{"480:643C90", "720:643C80"}));
}

// A score document with its score's MIDI model, which follows the score: what a converted score plays.
// Its instruments go on the channels the program plays them on, one for each voice's.
class CPlayedScoreDocument : public nvtest::CTestScoreDocument, public IMidiDocument, public IOperationDocument {
public:
    CPlayedScoreDocument() {
        m_Score.CreateScoreEmpty(this);
        m_Instruments.SetOtherMidi(&m_Midi);
    }
    ~CPlayedScoreDocument() override {
        m_Midi.SetNewCorrespondingScore(nullptr);
        m_Instruments.SetOtherMidi(nullptr);
    }
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
    CScore* GetScore() override { return &m_Score; }
    CMidi* GetMidi() override { return &m_Midi; }
    void SetModifiedState(bool modified) override { CDocument::SetModifiedState(modified); }

    CInstrumentList m_Instruments{this};
    CScore m_Score;
    CMidi m_Midi;
};

// Converted with two voices, 60 held five beats under 64 struck on beat 2 and held four: in the second bar both
// go on in one voice, so one of them is tied from another voice into it, whose instrument plays on a channel of
// its own. Every note is ended on the channel that struck it, in the file written from the score and as the
// player sends it.
TEST_F(MidiPlaybackTest, ANoteTiedIntoAnotherVoiceOfTheScoreEndsOnTheChannelThatStruckIt) {
    struct Case {
        const char* name;
        int voiceLimit;
        std::vector<std::tuple<long, long, int>> notes; // start, length, pitch at 120 ticks a quarter
    } cases[] = {
        {"a held note under a later one, two voices", 1, {{0, 600, 60}, {120, 480, 64}}},
        {"three held notes over two barlines, four voices",
         3,
         {{0, 1080, 60}, {120, 960, 64}, {240, 840, 67}, {600, 120, 72}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeModel(3);
        for (const auto& [start, length, pitch] : c.notes) {
            auto* note = new CMidiNote(m_Model->m_Midi.GenID(), pitch, 100, start, length);
            note->SetInstrument(m_pPiano);
            m_Model->Measure(1, 0)->InsertEvent(note);
            m_Model->Track(1)->SetNoteLength(note, length);
        }
        CPlayedScoreDocument score;
        {
            const bool sync = CProgressInterface::sWorkSyncAndDontShowProgress;
            CProgressInterface::sWorkSyncAndDontShowProgress = true;
            CMidi2Score converter;
            converter.m_pMidi = &m_Model->m_Midi;
            CMidi2Score::m_nVoiceLimit = c.voiceLimit;
            const int converted = converter.Convert(&m_Model->m_Midi, &score.m_Score);
            CMidi2Score::m_nVoiceLimit = 0;
            CProgressInterface::sWorkSyncAndDontShowProgress = sync;
            ASSERT_EQ(converted, 1);
        }
        score.m_Score.SetupTimePositions();
        score.m_Midi.SetNewCorrespondingScore(&score.m_Score);

        CMidiFileWriter writer(&score.m_Midi);
        ASSERT_TRUE(writer.WriteToBuffer(MidiTimeReal, false));
        const nvtest::CHeardNotes written = nvtest::HearSmfNotes(
            std::vector<unsigned char>(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength()));
        EXPECT_EQ(written.faults, std::vector<std::string>{}) << "in the file";
        EXPECT_EQ(written.notes.size(), c.notes.size()) << "in the file";

        m_State = std::make_unique<CMidiState>(&score.m_Midi);
        m_State->CreatePlayState();
        CMidiPlayback::m_pInstance->SetState(m_State.get());
        // The score's model goes before the score does.
        struct CRelease {
            std::unique_ptr<CMidiState>& state;
            ~CRelease() {
                CMidiPlayback::m_pInstance->SetState(nullptr);
                state.reset();
            }
        } release{m_State};
        // Channel and key of each message, paired: a note-off ends the open note of its channel and key.
        std::map<std::pair<unsigned, unsigned>, std::vector<long long>> open;
        std::vector<std::string> faults;
        size_t ended = 0;
        for (const std::string& queued : Fill(256)) {
            const size_t colon = queued.find(':');
            const long long time = std::stoll(queued.substr(0, colon));
            const unsigned message = static_cast<unsigned>(std::stoul(queued.substr(colon + 1), nullptr, 16));
            const unsigned kind = message & 0xF0;
            const std::pair<unsigned, unsigned> key{message & 0x0F, (message >> 8) & 0x7F};
            if (kind == 0x90 && (message >> 16) != 0) {
                open[key].push_back(time);
            } else if (kind == 0x80 || kind == 0x90) {
                if (open[key].empty()) {
                    faults.push_back("key " + std::to_string(key.second) + " ended on channel " +
                                     std::to_string(key.first) + " at " + std::to_string(time) + " without a strike");
                } else {
                    open[key].erase(open[key].begin());
                    ++ended;
                }
            }
        }
        for (const auto& [key, starts] : open)
            for (long long start : starts)
                faults.push_back("key " + std::to_string(key.second) + " struck on channel " +
                                 std::to_string(key.first) + " at " + std::to_string(start) + " never ends");
        EXPECT_EQ(faults, std::vector<std::string>{}) << "in playback";
        EXPECT_EQ(ended, c.notes.size()) << "in playback";
    }
}

TEST_F(MidiPlaybackTest, APlayRangeWithLoopQueuesTheJumpBackAtItsEndAndTheStartFollows) {
    MakeModel(3);
    Note(0, 0, 120, 50);
    Note(1, 0, 120, 60);
    Note(1, 240, 240, 62); // ends on the range end: its note-off is sent
    Note(2, 0, 120, 70);   // at the range end: never sounds
    m_Model->m_Midi.SetPlayAll(false);
    m_Model->m_Midi.SetPlayRange(1, 1);
    m_Model->m_Midi.SetLoop(true);
    State().Reset();
    EXPECT_EQ(State().GetPlayStartTime(), 480);
    EXPECT_EQ(State().GetCurrentPlayTime(), 480);
    EXPECT_EQ(Fill(), (Expect{"480:0", "480:643C90", "600:643C80", "720:643E90", "960:643E80", "960:960001E0"}));
    // The next fill goes on from the loop start, behind the jump back.
    EXPECT_TRUE(State().GetPlayState()->FillBuffer());
    EXPECT_EQ(Queued(3), (Expect{"480:643C90", "600:643C80", "720:643E90"}));
}

TEST_F(MidiPlaybackTest, APlayRangeWithoutLoopEndsAtItsEndAndGoesBackToItsStart) {
    MakeModel(3);
    Note(1, 0, 120, 60);
    Note(2, 0, 120, 70);
    m_Model->m_Midi.SetPlayAll(false);
    m_Model->m_Midi.SetPlayRange(1, 1);
    State().Reset();
    EXPECT_EQ(Fill(), (Expect{"480:0", "480:643C90", "600:643C80"}));
    EXPECT_FALSE(State().GetPlayState()->FillBuffer()) << "nothing follows the range end";

    State().Reset();
    CMidiPlayback::m_pInstance->Start();
    ASSERT_TRUE(CMidiPlayback::m_pInstance->IsPlaying());
    CMidiPlayback::m_pInstance->OnPeriod(0, 700);
    EXPECT_TRUE(CMidiPlayback::m_pInstance->IsPlaying());
    EXPECT_EQ(State().GetCurrentPlayTime(), 700);
    CMidiPlayback::m_pInstance->OnPeriod(0, 961);
    EXPECT_FALSE(CMidiPlayback::m_pInstance->IsPlaying());
    EXPECT_TRUE(State().IsStopped());
    EXPECT_EQ(State().GetCurrentPlayTime(), 480);
}

TEST_F(MidiPlaybackTest, ALoopStartBeyondTheLoopCommandsTimeBitsEndsTheRun) {
    // At division 16383 a bar lasts 65532 ticks: bar 256 starts below 2^24 ticks, bar 257 above.
    struct Case {
        int bar;
        bool loops;
    };
    for (const Case& c : {Case{256, true}, Case{257, false}}) {
        MakeModel(260);
        m_Model->m_Midi.SetDivision(CMidiState::kMaxDivision);
        m_Model->m_pPart->UpdateSystemStartTimes();
        m_Model->m_Midi.SetPlayAll(false);
        m_Model->m_Midi.SetPlayRange(c.bar, c.bar);
        m_Model->m_Midi.SetLoop(true);
        m_State.reset();
        State().Reset();
        State().OnStart();
        EXPECT_EQ(State().GetPlayState()->DoLoop(State().GetPlayEndPlayTime()), c.loops) << c.bar;
        CMidiPlayback::m_pInstance->SetState(nullptr);
    }
}

TEST_F(MidiPlaybackTest, TheEnginesMessagesReachTheirHandlersAndNoOthersAreTaken) {
    MakeModel(2);
    Note(0, 0, 120, 60);
    CMidiPlayback& playback = *CMidiPlayback::m_pInstance;
    State();
    playback.Start();
    ASSERT_TRUE(playback.IsPlaying());
    struct Case {
        unsigned message;
        bool taken;
    };
    for (const Case& c : {Case{CMidiPlayback::kMsgTakenEvent, true}, Case{CMidiPlayback::kMsgBufferEmpty, true},
                          Case{CMidiPlayback::kMsgInputEvent, true}, Case{CMidiPlayback::kMsgEventData, true},
                          Case{CMidiPlayback::kMsgEventTime, false}, Case{1285, false}, Case{1292, false}}) {
        tagMSG msg{nullptr, c.message, 0, 0, 0, {0, 0}};
        EXPECT_EQ(playback.PreTranslateMessage(&msg), c.taken) << c.message;
    }
    // A period message moves the position as the engine's posted notice does.
    tagMSG period{nullptr, CMidiPlayback::kMsgPeriod, 0, 300, 0, {0, 0}};
    EXPECT_TRUE(playback.PreTranslateMessage(&period));
    EXPECT_EQ(State().GetCurrentPlayTime(), 300);
    playback.Stop();
}

TEST_F(MidiPlaybackTest, AShuttleSweepQueuesItsWindowAndTurningRoundPlaysItBackwards) {
    MakeModel(2);
    Note(0, 0, 120, 60);
    Note(0, 120, 120, 62);
    Note(0, 240, 240, 64);
    State().SetShuttle(true);
    State().OnStart();
    CMidiPlayState& play = *State().GetPlayState();
    EXPECT_TRUE(Queued(8).empty()) << "a shuttle start queues nothing";
    // "time:forward/backward" of what the engine would take.
    const auto swept = [&] {
        Expect out;
        TIMEDEVENT event{};
        while (out.size() < 16 && GetEvent16(play.GetBuffer(), &event)) {
            char text[48];
            std::snprintf(text, sizeof text, "%lld:%X/%X", event.liTime, event.dwMsg[0], event.dwMsg[1]);
            out.push_back(text);
        }
        return out;
    };
    play.ShuttleTo(300);
    EXPECT_EQ(swept(), (Expect{"0:643C90/643C80", "120:643C80/643C90", "120:643E90/643E80", "240:643E80/643E90",
                               "240:644090/644080"}));
    EXPECT_TRUE(play.IsShuttleForward());
    // Back to 100: the window 100..300 from its top down; the note that starts at 0 lies outside it.
    play.ShuttleTo(100);
    EXPECT_FALSE(play.IsShuttleForward());
    EXPECT_EQ(swept(), (Expect{"240:644090/644080", "240:643E80/643E90", "120:643E90/643E80", "120:643C80/643C90"}));
}

// An event of two messages for engine device 1: message i is a note-on of pitch 60 + i (the ending messages are the
// negative ones).
class TwoMessageEvent : public CMidiTrackEvent {
public:
    TwoMessageEvent() : CMidiTrackEvent(1) { SetStatus(0x90); }
    int GetNumMessages() const override { return 2; }
    unsigned GetShortMessage(int i) const override { return 0x01400090u | static_cast<unsigned>(60 + i) << 8; }
    bool Write(CMidiFileHelper*, MidiTimeType) override { return true; }
};

TEST_F(MidiPlaybackTest, AMessageRangeOfAnEventSendsItsIndicesFromTheFirstByTheStep) {
    CMidiPlayback& playback = *CMidiPlayback::m_pInstance;
    playback.SetDeviceMask(0b11);
    TwoMessageEvent event;
    struct Case {
        int step, first, count;
        std::vector<unsigned> pitches;
    };
    const Case cases[] = {
        {-1, 0, 0, {59, 58}}, // the ending messages, -1 then -2
        {1, 0, 0, {61, 62}},  // the sounding ones
        {1, 2, 0, {62}},      // from the second on
        {1, 3, 2, {}},        // a first index beyond the count sends nothing
    };
    for (const Case& c : cases) {
        const auto sent = [&] {
            std::vector<unsigned> pitches;
            for (int device = 0; device < 2; ++device)
                for (unsigned message : devices.Messages(device))
                    if ((message & 0xF0) == 0x90)
                        pitches.push_back((message >> 8) & 0x7F);
            return pitches;
        };
        const size_t before = sent().size();
        playback.ShortMessage(&event, c.step, c.first, c.count);
        const std::vector<unsigned> all = sent();
        EXPECT_EQ(std::vector<unsigned>(all.begin() + static_cast<long>(before), all.end()), c.pitches)
            << c.step << " " << c.first << " " << c.count;
    }
}

TEST_F(MidiPlaybackTest, ADivisionTheEngineCannotCarryIsRefusedWithAMessage) {
    MakeModel(2);
    Note(0, 0, 120, 60);
    m_Model->m_Midi.SetDivision(16384);
    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    CMidiPlayback::m_pInstance->SetState(&State());
    const unsigned short ticksBefore = wTicksPerNote;
    CMidiPlayback::m_pInstance->Start();
    EXPECT_FALSE(CMidiPlayback::m_pInstance->IsPlaying());
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_TRUE(answerer.Seen()[0].text.contains("division"));
    EXPECT_EQ(wTicksPerNote, ticksBefore) << "no tick rate was sent for it";
}

TEST_F(MidiPlaybackTest, TakenNoticesHandleEveryOlderEntryAndIgnoreEntriesNoLongerQueued) {
    MakeModel(2);
    CMidiNote* first = Note(0, 0, 240, 60);
    CMidiNote* second = Note(0, 120, 240, 64);
    State().OnStart();
    CMidiPlayState& play = *State().GetPlayState();
    ASSERT_EQ(play.GetBufferedCount(), 4u);
    // The keys are handed out in queue order from 1: the second note-on, then the first note's note-off.
    play.OnEventPlayed(2);
    ASSERT_EQ(play.GetHighlighted().size(), 2u);
    EXPECT_EQ(play.GetHighlighted()[0].m_pEvent, first);
    EXPECT_EQ(play.GetHighlighted()[1].m_pEvent, second);
    EXPECT_EQ(play.GetBufferedCount(), 2u);
    play.OnEventPlayed(3);
    ASSERT_EQ(play.GetHighlighted().size(), 1u) << "a note-off lights off the note it ends";
    EXPECT_EQ(play.GetHighlighted()[0].m_pEvent, second);
    play.OnEventPlayed(3);  // handled already
    play.OnEventPlayed(99); // never queued
    EXPECT_EQ(play.GetBufferedCount(), 1u);
    // A stop drops the entries: a late notice for one of them reads nothing.
    play.OnStop();
    play.OnEventPlayed(4);
    EXPECT_EQ(play.GetBufferedCount(), 0u);
    EXPECT_TRUE(play.GetHighlighted().empty());
}

class RecordingListener : public CMidiPlaybackListener {
public:
    void OnMidiPlaybackStarted(bool started) override { heard.push_back(started ? "started" : "not started"); }
    void OnMidiPlaybackStopped() override { heard.push_back("stopped"); }
    std::vector<std::string> heard;
};

TEST_F(MidiPlaybackTest, ListenersHearStartAndStopOncePerRegistrationAndNotAfterLeaving) {
    MakeModel(2);
    Note(0, 0, 120, 60);
    RecordingListener twice;
    RecordingListener leaving;
    CMidiPlayback& playback = *CMidiPlayback::m_pInstance;
    playback.RegisterPlaybackListener(&twice);
    playback.RegisterPlaybackListener(&leaving);
    playback.RegisterPlaybackListener(&twice);
    State();
    playback.Start();
    playback.Stop();
    // The listener leaves before the tasks posted for it run: they find it gone.
    playback.UnregisterPlaybackListener(&leaving);
    nvtest::RunPostedTasks();
    EXPECT_EQ(twice.heard, (Expect{"started", "started", "stopped", "stopped"}));
    EXPECT_TRUE(leaving.heard.empty());
    playback.UnregisterPlaybackListener(&twice);
    playback.Start();
    playback.Stop();
    nvtest::RunPostedTasks();
    EXPECT_EQ(twice.heard.size(), 4u) << "one unregistration removes both";
}

TEST_F(MidiPlaybackTest, MeasureStepsWithoutPlaybackOrderGoByBarsAndOnPastTheLast) {
    MakeModel(3);
    struct Case {
        long from;
        int steps;
        long to;
    };
    const Case cases[] = {
        {720, -1, 0},     // from the middle of a bar: the start of the previous one
        {0, -1, 0},       // nothing before the first bar
        {0, 1, 480},      // the next bar
        {480, 3, 1920},   // the last bar, then one more measure of it
        {1920, -1, 1440}, // back by that measure
        {1440, -1, 960},  // and into the previous bar
    };
    for (const Case& c : cases) {
        State().JumpToPlayTime(c.from);
        State().JumpMeasures(c.steps);
        EXPECT_EQ(State().GetCurrentPlayTime(), c.to) << c.from << " by " << c.steps;
    }
}

TEST_F(MidiPlaybackTest, TheMeasureAndBeatOfThePositionCountOnPastTheLastBar) {
    MakeModel(3);
    struct Case {
        long position;
        int measure;
        int beat;
    };
    // Bars of 480 ticks, beats of 120; bar 2 is the last.
    for (const Case& c : {Case{0, 0, 0}, Case{250, 0, 2}, Case{600, 1, 1}, Case{1079, 2, 0}, Case{1920 + 370, 4, 3}}) {
        State().JumpToPlayTime(c.position);
        int measure = -1, beat = -1;
        State().GetCurrentMeasureBeatTime(measure, beat);
        EXPECT_EQ(measure, c.measure) << c.position;
        EXPECT_EQ(beat, c.beat) << c.position;
    }
    const CMidiTimeSignatureData signature = State().GetCurrentTimeSignature();
    EXPECT_EQ(signature.m_nNumerator, 4);
    EXPECT_EQ(signature.m_nDenominator, 4);
}

TEST_F(MidiPlaybackTest, AUserTempoStaysThroughJumpsAndStartsUntilTheConsolesReset) {
    MakeModel(3);
    Note(0, 0, 120, 60);
    const unsigned scoreTempo = m_Model->m_Midi.GetDefaultTempoEvent()->GetTempo();
    State().SetCurrentTempoBPM(200);
    const unsigned userTempo = State().GetCurrentTempo().GetTempo();
    ASSERT_NE(userTempo, scoreTempo);
    State().JumpToPlayTime(480);
    State().JumpMeasures(1);
    CMidiPlayback::m_pInstance->Start();
    CMidiPlayback::m_pInstance->Stop();
    EXPECT_TRUE(State().IsTempoSetByUser());
    EXPECT_EQ(State().GetCurrentTempo().GetTempo(), userTempo);
    State().ResetMidiState();
    EXPECT_FALSE(State().IsTempoSetByUser());
    EXPECT_EQ(State().GetCurrentTempo().GetTempo(), scoreTempo);
}

TEST_F(MidiPlaybackTest, TheModelsPlaybackCommandsReachItsPlayStateThroughTheInstalledHook) {
    CMidiPlaybackHookImpl::Install();
    MakeModel(4);
    Note(0, 0, 120, 60);
    Note(2, 0, 120, 62);
    CMidi& midi = m_Model->m_Midi;
    midi.StartPlayback();
    ASSERT_NE(midi.GetState(), nullptr);
    EXPECT_EQ(CMidiPlayback::m_pInstance->GetState(), midi.GetState());
    EXPECT_TRUE(midi.IsPlaying());
    EXPECT_FALSE(midi.IsPaused());

    midi.GetState()->JumpToPlayTime(960); // restarts the running playback there
    EXPECT_TRUE(midi.IsPlaying());
    midi.PausePlayback();
    EXPECT_FALSE(midi.IsPlaying());
    EXPECT_TRUE(midi.IsPaused());
    EXPECT_EQ(midi.GetState()->GetCurrentPlayTime(), 960) << "a pause keeps the position";

    midi.StopPlayback();
    EXPECT_FALSE(midi.IsPaused());
    EXPECT_EQ(midi.GetState()->GetCurrentPlayTime(), 0) << "a stop goes back to the start";

    // The model's end takes its state with it, also while the state is the current one.
    midi.StartPlayback();
    m_Model.reset();
    EXPECT_EQ(CMidiPlayback::m_pInstance->GetState(), nullptr);
    EXPECT_FALSE(CMidiPlayback::m_pInstance->IsPlaying());
    SetMidiPlaybackHook(nullptr);
}

TEST_F(MidiPlaybackTest, APartTimeOutsideThePartsIsUnknown) {
    MakeModel(2);
    State().UpdateTimesFromPlayTime(240, false);
    EXPECT_EQ(State().GetCurrentScoreTime(0), 240);
    EXPECT_EQ(State().GetCurrentScoreTime(1), -1);
    EXPECT_EQ(State().GetCurrentScoreTime(-1), -1);
}

// A view of the model's document that writes down the playback hints it is shown, while they exist.
class PlaybackHintView : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, long long hint, CObject* object) override {
        char text[96];
        if (auto* light = dynamic_cast<CPlayHighlight*>(object)) {
            const auto* note = dynamic_cast<const CMidiNote*>(light->m_pEvent);
            std::snprintf(text, sizeof text, "%lld %s %d", hint, light->m_bOn ? "on" : "off",
                          note ? note->GetPitch() : -1);
        } else if (auto* time = dynamic_cast<CPlayTimeHint*>(object)) {
            std::snprintf(text, sizeof text, "%lld %s at %ld part %ld", hint, time->m_bPlaying ? "playing" : "final",
                          time->m_nPlayTime, time->GetScoreTime(time->m_pMidi->GetPart(0)));
            EXPECT_EQ(time->GetScoreTime(nullptr), -1);
        } else {
            std::snprintf(text, sizeof text, "%lld", hint);
        }
        seen.push_back(text);
    }
    Expect seen;
};

TEST_F(MidiPlaybackTest, SoundingNotesLightUpInTheViewsAndGoOutWhenTheyEndOrPlaybackStops) {
    MakeModel(2);
    Note(0, 0, 240, 60);
    Note(0, 120, 240, 64);
    PlaybackHintView view;
    m_Model->m_Doc.AddView(&view);
    CMidiPlayback& playback = *CMidiPlayback::m_pInstance;
    State();
    playback.Start();
    ASSERT_TRUE(playback.IsPlaying());
    view.seen.clear();
    // Keys in queue order: note-on 60, note-on 64, note-off 60, note-off 64.
    playback.OnTakenEvent(0, 2);
    playback.OnTakenEvent(0, 3);
    EXPECT_EQ(view.seen, (Expect{"1 on 60", "1 on 64", "1 off 60"})) << "a note-off names the note it ends";
    view.seen.clear();
    playback.Stop();
    // What still sounds goes out, and the play mark gets its final position, which does not move it.
    ASSERT_GE(view.seen.size(), 2u);
    EXPECT_EQ(view.seen[0], "1 off 64");
    EXPECT_NE(std::find_if(view.seen.begin(), view.seen.end(),
                           [](const std::string& seen) { return seen.starts_with("2 final"); }),
              view.seen.end())
        << ::testing::PrintToString(view.seen);
    m_Model->m_Doc.RemoveView(&view);
}

TEST_F(MidiPlaybackTest, EachPeriodTellsTheMidiViewsThePartTimesAndAFinishedPartAnswersFinished) {
    MakeModel(2);
    Note(0, 0, 120, 60);
    PlaybackHintView view;
    m_Model->m_Doc.AddView(&view);
    CMidiPlayback& playback = *CMidiPlayback::m_pInstance;
    State();
    playback.Start();
    ASSERT_TRUE(playback.IsPlaying());
    view.seen.clear();
    m_Model->m_Doc.m_Hints.clear();
    playback.OnPeriod(0, 100);
    EXPECT_EQ(view.seen, (Expect{"2 playing at 100 part 100"}));
    ASSERT_EQ(m_Model->m_Doc.m_Hints.size(), 1u) << "sent to the MIDI views";
    EXPECT_EQ(m_Model->m_Doc.m_Hints[0].kind, CPlayTimeHint::kHint);

    std::vector<long> times{-2};
    CPlayTimeHint finished(&m_Model->m_Midi, times, 2000, true);
    EXPECT_EQ(finished.GetScoreTime(m_Model->m_pPart), -2);
    CMidiPart other(m_Model->m_Midi.GenID(), &m_Model->m_Midi);
    EXPECT_EQ(finished.GetScoreTime(&other), -1) << "a part of no model";
    playback.Stop();
    m_Model->m_Doc.RemoveView(&view);
}

// Previews sound on the first built-in device (engine device 1): what it was sent since the last look, note
// messages only, as hexadecimal words.
class NotePreviewTest : public MidiPlaybackTest {
protected:
    NotePreviewTest() {
        MakeModel(1);
        CMidiInstrumentManager::GetInstance()->SetDeviceMask(0b10);
    }
    CMidiInstrument* Instrument(int channel) {
        CMidiInstrument* instrument = m_Model->Instrument(channel);
        instrument->SetDevice(1);
        return instrument;
    }
    Expect Sent() {
        Expect out;
        for (unsigned message : devices.Messages(0)) {
            const unsigned status = message & 0xF0;
            if (status != 0x80 && status != 0x90)
                continue;
            char text[16];
            std::snprintf(text, sizeof text, "%X", message & 0xFFFFFF);
            out.push_back(text);
        }
        Expect fresh(out.begin() + static_cast<long>(std::min(m_nSeen, out.size())), out.end());
        m_nSeen = out.size();
        return fresh;
    }
    size_t m_nSeen = 0;
};

TEST_F(NotePreviewTest, AZeroLengthPreviewOnlySilencesUnlessItIsHeld) {
    CMidiPlayback& playback = *CMidiPlayback::m_pInstance;
    CMidiInstrument* piano = Instrument(0);
    for (bool hold : {false, true}) {
        CMidiNotePlayer::PlayNote(62, 0, piano, true);
        ASSERT_EQ(Sent(), (Expect{"553E90"})) << "a held preview of no length sounds";
        EXPECT_EQ(playback.GetPreviewTimerInterval(), -1) << "a held preview does not end by itself";
        // Either way the held note ends; the new one sounds only when held.
        CMidiNotePlayer::PlayNote(60, 0, piano, hold);
        const Expect expected = hold ? Expect{"553E80", "553C90"} : Expect{"553E80"};
        EXPECT_EQ(Sent(), expected) << hold;
        EXPECT_EQ(playback.GetPlayedEvent() != nullptr, hold) << hold;
        EXPECT_EQ(CMidiNotePlayer::StopNote(), hold);
        Sent();
    }
}

TEST_F(NotePreviewTest, ASecondPreviewEndsTheFirstAndReleasesItsInstrument) {
    CMidiInstrument* strings = Instrument(3);
    CMidiInstrument* flute = Instrument(4);
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    CMidiNotePlayer::PlayNote(64, ENF_DURATION_QUARTER, strings);
    EXPECT_TRUE(manager->IsInstrumentRealized(strings)) << "given a channel while it sounds";
    EXPECT_EQ(CMidiNotePlayer::GetPlayedNote()->GetDuration(), 120);
    EXPECT_EQ(Sent(), (Expect{"554090"}));

    CMidiNotePlayer::PlayNote(67, 120, flute, false);
    EXPECT_EQ(Sent(), (Expect{"554080", "554390"})) << "the first note ends before the next sounds";
    EXPECT_FALSE(manager->IsInstrumentRealized(strings));
    EXPECT_TRUE(manager->IsInstrumentRealized(flute));
    EXPECT_EQ(CMidiNotePlayer::GetPlayedNote()->GetInstrument(), flute);
}

TEST_F(NotePreviewTest, APreviewLastsItsLengthAtTheModelsTempoAndEndsByItself) {
    CMidiPlayback& playback = *CMidiPlayback::m_pInstance;
    CMidiInstrument* piano = Instrument(0);
    // No state: 120 ticks a quarter at 120 beats a minute.
    CMidiNotePlayer::PlayNote(60, 240, piano, false);
    EXPECT_EQ(playback.GetPreviewTimerInterval(), 1000);
    // The current state's model at 60 beats a minute.
    m_Model->m_Midi.GetDefaultTempoEvent()->SetBPM(60);
    State();
    CMidiNotePlayer::PlayNote(60, 120, piano, false);
    EXPECT_EQ(playback.GetPreviewTimerInterval(), 1000);
    Sent();
    playback.OnTimer(CMidiPlayback::kPreviewTimer);
    EXPECT_EQ(Sent(), (Expect{"553C80"}));
    EXPECT_EQ(playback.GetPlayedEvent(), nullptr);
    EXPECT_EQ(playback.GetPreviewTimerInterval(), -1);

    // The timer itself ends a short one.
    CMidiNotePlayer::PlayNote(62, 6, piano, false);
    Sent();
    for (int i = 0; i < 400 && playback.GetPlayedEvent(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(playback.GetPlayedEvent(), nullptr);
    EXPECT_EQ(Sent(), (Expect{"553E80"}));
}

TEST_F(NotePreviewTest, ClosingTheModelOfAHeldPreviewEndsIt) {
    CMidiPlaybackHookImpl::Install();
    m_Model->m_Doc.GetInstrumentList()->SetOtherMidi(&m_Model->m_Midi);
    CMidiNotePlayer::PlayNote(48, 0, Instrument(2), true);
    ASSERT_NE(CMidiPlayback::m_pInstance->GetPlayedEvent(), nullptr);
    EXPECT_EQ(Sent(), (Expect{"553092"}));
    m_Model.reset();
    EXPECT_EQ(CMidiPlayback::m_pInstance->GetPlayedEvent(), nullptr);
    EXPECT_EQ(Sent(), (Expect{"553082"}));
    EXPECT_EQ(CMidiNotePlayer::GetPlayedNote()->GetInstrument(), nullptr);
    SetMidiPlaybackHook(nullptr);
}

} // namespace midi_playback_test

namespace midi_playback_test {

// The held locations sort by the time their events sound, stably, a location without event last.
TEST(MidiPlayStateSortTest, SortLocOrdersLocationsByTheTimeTheySound) {
    nvtest::CMidiTestModel model(2, 2);
    model.m_Midi.SetDivision(480);
    model.m_pPart->UpdateSystemStartTimes();
    auto add = [&model](int track, int bar, long time) {
        auto* event =
            new nvtest::CTestMidiEvent(model.m_Midi.GenID(), CMidiTrackEvent::MidiControlChange, 1, 0, 0, time);
        model.Measure(track, bar)->InsertEvent(event);
        return event;
    };
    CMidiTrackEvent* early = add(1, 0, 100);
    CMidiTrackEvent* second = add(0, 1, 10);
    CMidiTrackEvent* sameTime = add(1, 1, 10);
    std::vector<CMidiLocation> locations = {
        CMidiLocation(), {nullptr, sameTime, 1}, {nullptr, early, 1}, {nullptr, second, 1}};
    CMidiPlayState::SortLoc(locations);
    EXPECT_EQ(locations[0].m_pEvent, early);
    EXPECT_EQ(locations[1].m_pEvent, sameTime);
    EXPECT_EQ(locations[2].m_pEvent, second);
    EXPECT_EQ(locations[3].m_pEvent, nullptr);
}

} // namespace midi_playback_test
