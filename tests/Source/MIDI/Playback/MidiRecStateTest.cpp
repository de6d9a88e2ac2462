// The recording state, attached by the test to a play state of a model without notation: messages fed through the
// engine's injected input or handed to ProcessEvent become events of the recording tracks, a real-time take is one
// undo step, and step recording moves the cursor by the step length.
#include "Source/MIDI/Playback/MidiRecState.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/MIDI/Timer/Timer16.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "Source/Operations/Operation.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace midi_rec_state_test {

using namespace nv;

// The plain operated document, counting the ends of recordings it is told of.
class CRecordingDocument : public nvtest::COperatedMidiDocument {
public:
    void OnStopRecord() override { ++m_nStops; }
    int m_nStops = 0;
};

// The defaulted comparison covers all three fields, so a whole take can be checked against a
// literal list. Times are absolute ticks from the start of the track, not from the bar.
struct RecordedNote {
    long time;
    long duration;
    int pitch;
    bool operator==(const RecordedNote&) const = default;
};

class MidiRecStateTest : public nvtest::MidiEngineFixture {
protected:
    // Declared first among the members, so the sandbox is in place before the constructor body
    // writes to the application profile, and it goes away after them.
    nvtest::CSettingsSandbox m_settings;

    MidiRecStateTest() : MidiEngineFixture(2) {
        nvtest::EnsureApplication();
        CProfileStore::GetApplicationProfile().WriteProfileString("Midi Devs", "OutDevNames", "Internal Playback\n");
        CMidiInstrumentManager::InstallForMidiModel();
        CMidiPlayback::GetInstance();
        // Two tracks of four 4/4 bars at division 120 (480 ticks a bar).
        m_pPart = m_Doc.AddPart(2, 4);
        m_State = std::make_unique<CMidiState>(&m_Doc.m_Midi);
        auto rec = std::make_unique<CMidiRecState>(m_State.get());
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The object itself stays where it is, so the pointer is good for as long as m_State keeps
        // it.
        m_pRec = rec.get();
        m_State->AttachRecState(std::move(rec));
    }
    // The order matters: the engine's input and timer stop first, since the engine may have been
    // given the recording state's own buffer. After that the state can go, and the singletons go
    // last.
    ~MidiRecStateTest() override {
        StopRecord16();
        StopTimer16();
        // Many tests return with the take still running, and a failed assertion can leave one open
        // too, so it is ended here while m_pRec still points to a live object.
        if (m_State->IsRecording())
            m_pRec->OnStop();
        m_State.reset();
        // Tasks posted during the test run after the state is gone but while the playback and
        // instrument manager instances still exist.
        nvtest::RunPostedTasks();
        CMidiNotePlayer::Destroy();
        delete CMidiPlayback::m_pInstance;
        delete CMidiInstrumentManager::m_pInstance;
        SetMidiInstrumentManagerFactory(nullptr, nullptr);
    }

    // The tests count tracks from 0 and the part is asked from 1, so Track(0) is the part's track
    // 1.
    CMidiTrack* Track(int i) const { return m_pPart->GetTrack(static_cast<unsigned>(i + 1)); }

    // Walks the bars in order and keeps only events that are notes, so controllers in the same bar
    // drop out. The values are copied and remain valid if the track changes later.
    static std::vector<RecordedNote> Notes(CMidiTrack* track) {
        std::vector<RecordedNote> notes;
        for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
            for (CMidiTrackEvent* event : m->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event))
                    notes.push_back({note->GetAbsTime(), note->GetDuration(), note->GetPitch()});
        return notes;
    }
    // The same walk for another event type, but it returns pointers to the events in the track, so
    // use them before anything changes that track.
    template <class T> static std::vector<T*> EventsOf(CMidiTrack* track) {
        std::vector<T*> found;
        for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
            for (CMidiTrackEvent* event : m->GetEvents())
                if (auto* typed = dynamic_cast<T*>(event))
                    found.push_back(typed);
        return found;
    }

    // The track is set before the start, as the take records into it. A failed ASSERT_TRUE here
    // returns only from this helper, so the calling test still runs on.
    void StartRealTime(RecordingType type = kRecordAll) {
        m_pRec->SetRecordingTrack(Track(0));
        m_State->OnStartRec(type);
        ASSERT_TRUE(m_State->IsRecording());
    }
    void StartStep() {
        m_pRec->SetRecordingTrack(Track(0));
        m_State->OnStartRec(kRecordStep);
        ASSERT_TRUE(m_State->IsRecording());
    }

    // Declared ahead of m_State, which is built on a pointer to this document's m_Midi and
    // therefore must not outlive it.
    CRecordingDocument m_Doc;
    CMidiPart* m_pPart = nullptr;
    std::unique_ptr<CMidiState> m_State;
    // Not owned: it points into m_State and dangles once that is reset.
    CMidiRecState* m_pRec = nullptr;
};

TEST_F(MidiRecStateTest, InjectedNotesReachTheRecordingTrackInOneUndoStep) {
    // Without a lead-in the take starts at the first bar as input opens.
    nvtest::HiddenSettingsScope settings({{1441, 0}}, {{1440, false}});
    StartRealTime();
    // The engine records into the state's buffer from the moment input opens.
    ASSERT_EQ(StartRecord16(0, nullptr, 0, m_pRec->GetBuffer(), 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0), 1);
    // The message reads from its low byte up: 0x90 note on, key 0x3C (60), velocity 0x50 (80).
    MidiMessage16(FormatMidiGeneralMessage(0x9E, 0x503C90), 0);
    // Held for a tenth of a second: 24 ticks at the default 120 beats a minute.
    const long long until = EngineNow16() + 100;
    // Waits on the engine's own clock, the one the test reads for its deadline, instead of
    // sleeping.
    while (EngineNow16() < until) {
    }
    MidiMessage16(FormatMidiGeneralMessage(0x9E, 0x003C80), 0);
    nvtest::RunPostedTasks();
    // The handler is also called directly, so the check below does not depend on a posted task
    // having delivered the notification.
    m_pRec->OnInputEvent();

    const std::vector<RecordedNote> notes = Notes(Track(0));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].pitch, 60);
    // A tick lasts about 4.2 ms here, so 20 to 40 ticks accept a hold of roughly 83 to 167 ms. The
    // upper side is wider because a busy machine can only lengthen the wait.
    EXPECT_GE(notes[0].duration, 20);
    EXPECT_LE(notes[0].duration, 40);
    EXPECT_EQ(IsPending_WM_INPUTEVENT16(m_pRec->GetBuffer()), 0) << "the notification is armed again";

    m_State->OnStop();
    EXPECT_EQ(m_Doc.m_nStops, 1);
    ASSERT_EQ(m_Doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(m_Doc.m_Undo.GetLastOperation()->GetStringID(), CMidiRecState::kTextRecordMidi);
}

TEST_F(MidiRecStateTest, AVolumeAndItsLowByteAtOneTimeAreOneEvent) {
    StartRealTime();
    // Controller 7 carries the high seven bits of the volume and controller 39 (0x27) the low
    // seven. At the same time 240 they combine to 0x50 * 128 + 0x21 = 10273.
    m_pRec->ProcessEvent(240, 0x5007B0);
    m_pRec->ProcessEvent(240, 0x2127B0);
    // The same pair later, apart in time: two events.
    m_pRec->ProcessEvent(480, 0x5007B0);
    m_pRec->ProcessEvent(490, 0x2127B0);

    const std::vector<CMidiControlEvent*> controls = EventsOf<CMidiControlEvent>(Track(0));
    // Four messages give three events: the pair at 240 is merged, while the ones at 480 and 490
    // stay separate, the latter as a plain controller 39.
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0]->GetControllerNumber(), 7);
    EXPECT_EQ(controls[0]->GetValue(), 0x50 * 128 + 0x21);
    EXPECT_EQ(controls[1]->GetValue(), 0x50 * 128);
    EXPECT_EQ(controls[2]->GetControllerNumber(), 39);
}

TEST_F(MidiRecStateTest, KeysUpToTheSplitGoToTheFirstTrack) {
    // The bound is inclusive: 59 still goes to the first track and 60 to the second. The last
    // track's 0 does not limit it, as 60 and 90 are both recorded there.
    m_pRec->SetRecordingTracks({Track(0), Track(1)}, {59, 0});
    m_State->OnStartRec(kRecordAll);
    ASSERT_TRUE(m_State->IsRecording());
    for (int key : {40, 59, 60, 90}) {
        // The key goes into the second byte: 40 (0x28) gives 0x502890 to press and 0x2880 to
        // release. Each key starts again at time 0, so the times handed in step back between keys.
        m_pRec->ProcessEvent(0, 0x500090u | (static_cast<unsigned>(key) << 8));
        m_pRec->ProcessEvent(120, 0x80u | (static_cast<unsigned>(key) << 8));
    }
    EXPECT_EQ(Notes(Track(0)), (std::vector<RecordedNote>{{0, 120, 40}, {0, 120, 59}}));
    EXPECT_EQ(Notes(Track(1)), (std::vector<RecordedNote>{{0, 120, 60}, {0, 120, 90}}));
}

TEST_F(MidiRecStateTest, ATakeWithoutNotesStillEndsItsStepAndTellsTheDocument) {
    StartRealTime();
    CScoreOperator* op = m_Doc.GetScoreOperator();
    // The undo step is opened by the start itself, before any message has arrived, so stopping has
    // to close it even when nothing was recorded.
    ASSERT_EQ(op->GetDepth(), 1);
    EXPECT_EQ(op->GetOpenStep()->GetStringID(), CMidiRecState::kTextRecordMidi);
    // A release without its key and a message from before the start leave nothing.
    m_pRec->ProcessEvent(10, 0x3C80);
    m_State->OnStop();
    EXPECT_EQ(op->GetDepth(), 0);
    EXPECT_EQ(m_Doc.m_nStops, 1);
    EXPECT_TRUE(Notes(Track(0)).empty());
}

// The instrument cache takes every device number an input message can carry.
TEST_F(MidiRecStateTest, MessagesOfAnyDeviceNumberAreRecorded) {
    StartRealTime();
    // The top byte is the device number, here 255, the largest it can hold. The low byte 0x95 is a
    // note on in another channel, and its release 0x85 must match it.
    m_pRec->ProcessEvent(0, 0xFF503C95u);
    m_pRec->ProcessEvent(60, 0xFF003C85u);
    EXPECT_EQ(Notes(Track(0)), (std::vector<RecordedNote>{{0, 60, 60}}));
}

TEST_F(MidiRecStateTest, SettingsAnswerTheirDefaults) {
    // Without the application's settings and with them declared as the application declares them.
    for (int pass = 0; pass < 2; ++pass) {
        // Held by pointer so that the first pass has no scope at all, and the second pass's scope
        // ends with its iteration.
        std::unique_ptr<nvtest::HiddenSettingsScope> scope;
        if (pass == 1)
            scope = std::make_unique<nvtest::HiddenSettingsScope>(
                std::initializer_list<std::pair<unsigned, int>>{
                    {1434, 42}, {1435, 42}, {1436, 120}, {1437, 90}, {1438, 0}, {1439, 9}, {1441, 2}},
                std::initializer_list<std::pair<unsigned, bool>>{
                    {1429, true}, {1430, false}, {1431, true}, {1432, true}, {1433, true}, {1440, false}});
        EXPECT_EQ(CMidiRecState::GetMetronomePrimaryPitch(), 42);
        EXPECT_EQ(CMidiRecState::GetMetronomePrimaryVolume(), 120);
        EXPECT_EQ(CMidiRecState::GetMetronomeSecondaryVolume(), 90);
        EXPECT_EQ(CMidiRecState::GetMetronomeChannel(), 9);
        EXPECT_EQ(CMidiRecState::GetLeadInMeasures(kRecordAll), 2);
        EXPECT_EQ(CMidiRecState::GetLeadInMeasures(kRecordStep), 0);
        EXPECT_TRUE(CMidiRecState::IsEcho());
        EXPECT_TRUE(CMidiRecState::IsMetronome());
        EXPECT_FALSE(CMidiRecState::IsExternalTimer());
        if (pass == 1) {
            // The setting of two bars is still in force, yet the answer drops from 2 to 0.
            CMidiRecState::SetSynchroStart(true);
            EXPECT_EQ(CMidiRecState::GetLeadInMeasures(kRecordAll), 0) << "synchro start has no lead-in";
        }
    }
}

TEST_F(MidiRecStateTest, TheLeadInStartsBeforeTheFirstBar) {
    m_pRec->SetRecordingTrack(Track(0));
    // Two lead-in bars of 480 ticks put the start at -960. Step recording has no lead-in and
    // starts at 0.
    EXPECT_EQ(m_pRec->GetRecordStartTime(kRecordAll), -960);
    EXPECT_EQ(m_pRec->GetRecordStartTime(kRecordStep), 0);
    m_State->OnStartRec(kRecordAll);
    EXPECT_EQ(m_State->GetPlayTimeOffset(), -960);
}

// ---- step recording

TEST_F(MidiRecStateTest, StepCommandsSetTheStepLengthUnreduced) {
    StartStep();
    struct Case {
        unsigned command;
        int numerator;
        int denominator;
    };
    // Lengths are fractions of a quarter: 4/1 is 480 ticks and 2/3 is 80. Both parts are compared,
    // so 2/6 reduced to 1/3 would fail although it is equally long.
    for (const Case& c : {Case{310, 2, 3}, Case{311, 2, 6}, Case{312, 2, 12}, Case{313, 3, 1}, Case{316, 4, 1},
                          Case{318, 1, 1}, Case{322, 1, 16}}) {
        m_pRec->OnStepRecordingCmd(c.command);
        EXPECT_EQ(m_pRec->GetStepNumerator(), c.numerator) << c.command;
        EXPECT_EQ(m_pRec->GetStepDenominator(), c.denominator) << c.command;
    }
    // A triplet quarter at division 120: a note of 80 ticks, and the cursor moves on by it.
    m_pRec->OnStepRecordingCmd(310);
    // Both messages carry time 0, so the note's 80 ticks come from the step length and not from
    // the time between press and release.
    m_pRec->ProcessEvent(0, 0x503C90);
    m_pRec->ProcessEvent(0, 0x3C80);
    EXPECT_EQ(Notes(Track(0)), (std::vector<RecordedNote>{{0, 80, 60}}));
    EXPECT_EQ(m_State->GetCurrentScoreTime(), 80);
}

TEST_F(MidiRecStateTest, AChordMovesTheCursorOnceAndStepBackUndoesItsLastNote) {
    StartStep();
    for (unsigned key : {60u, 64u, 67u})
        m_pRec->ProcessEvent(0, 0x500090u | (key << 8));
    m_pRec->ProcessEvent(0, 0x3C80);
    m_pRec->ProcessEvent(0, 0x4080);
    EXPECT_EQ(m_State->GetCurrentScoreTime(), 0) << "keys are still held";
    m_pRec->ProcessEvent(0, 0x4380);
    EXPECT_EQ(m_State->GetCurrentScoreTime(), 120);
    EXPECT_EQ(Notes(Track(0)).size(), 3u);
    // Steps are counted by note, not by chord, which is why three keys make three and one step
    // back leaves two.
    EXPECT_EQ(m_pRec->GetFinishedSteps(), 3);

    // Takes away only the last note, key 67, and puts the cursor back at the chord's start,
    // although 60 and 64 remain there.
    m_pRec->OnStepRecordingCmd(323);
    EXPECT_EQ(m_State->GetCurrentScoreTime(), 0);
    EXPECT_EQ(Notes(Track(0)), (std::vector<RecordedNote>{{0, 120, 60}, {0, 120, 64}}));
    EXPECT_EQ(m_pRec->GetFinishedSteps(), 2);
}

TEST_F(MidiRecStateTest, AKeyHeldAcrossTwoBeatsGivesANoteTwoBeatsLong) {
    StartStep();
    m_pRec->ProcessEvent(0, 0x503C90);
    // Each command moves the cursor one beat while the key is down, from 0 to 120 to 240. The
    // release then takes the length from the cursor's way, not from the step length of 120, and
    // adds no further move.
    m_pRec->OnStepRecordingCmd(325);
    m_pRec->OnStepRecordingCmd(325);
    EXPECT_EQ(m_State->GetCurrentScoreTime(), 240);
    m_pRec->ProcessEvent(0, 0x3C80);
    EXPECT_EQ(Notes(Track(0)), (std::vector<RecordedNote>{{0, 240, 60}}));
    EXPECT_EQ(m_State->GetCurrentScoreTime(), 240) << "the cursor is where the key was released";
}

TEST_F(MidiRecStateTest, BeatAndMeasureStepsWalkTheBars) {
    StartStep();
    struct Case {
        long from;
        unsigned command;
        long to;
    };
    // Four bars of 480 ticks, beats of 120; past the last bar the steps go on in bars of its length.
    for (const Case& c : {Case{0, 324, 0}, Case{0, 325, 120}, Case{360, 325, 480}, Case{480, 324, 360},
                          Case{600, 326, 0}, Case{600, 327, 960}, Case{1800, 325, 1920}, Case{1440, 327, 1920},
                          Case{1000, 327, 1440}, Case{130, 324, 0}}) {
        // Every case sets its own starting point, so no result depends on the case before it.
        m_State->JumpToScoreTime(c.from);
        ASSERT_EQ(m_State->GetCurrentScoreTime(), c.from);
        m_pRec->OnStepRecordingCmd(c.command);
        EXPECT_EQ(m_State->GetCurrentScoreTime(), c.to) << c.from << " " << c.command;
    }
}

// The window's maker of the user interface, standing in: it hands out a token and counts.
class CWindowMaker : public IStepRecWindowFactory {
public:
    CStepRecWnd* CreateStepRecWnd() override {
        ++made;
        // The address serves only as an identity to compare on destruction. There is no window
        // behind it, so nothing may read through the pointer.
        return reinterpret_cast<CStepRecWnd*>(&token);
    }
    void DestroyStepRecWnd(CStepRecWnd* window) override {
        EXPECT_EQ(window, reinterpret_cast<CStepRecWnd*>(&token));
        ++destroyed;
    }
    int token = 0;
    int made = 0;
    int destroyed = 0;
};

TEST_F(MidiRecStateTest, StepRecordingShowsItsWindowForTheRunAndClosesItsLastStep) {
    CWindowMaker maker;
    // The factory is static and the window is made when the run starts, so it must be set before
    // StartStep.
    CMidiRecState::SetStepRecWindowFactory(&maker);
    StartStep();
    EXPECT_EQ(maker.made, 1);
    EXPECT_NE(m_pRec->GetStepRecWnd(), nullptr);
    // A key still down when the run stops leaves no note; an open step is finished.
    m_pRec->ProcessEvent(0, 0x503C90);
    m_State->OnStop();
    EXPECT_EQ(maker.destroyed, 1);
    EXPECT_EQ(m_pRec->GetStepRecWnd(), nullptr);
    EXPECT_TRUE(Notes(Track(0)).empty());
    EXPECT_EQ(m_Doc.GetScoreOperator()->GetDepth(), 0);
    EXPECT_EQ(m_Doc.m_nStops, 1);
    // The maker is a local object, so the static pointer to it has to be cleared before the test
    // returns, or later tests would reach a dead factory.
    CMidiRecState::SetStepRecWindowFactory(nullptr);
}

} // namespace midi_rec_state_test
