// The jukebox in the running program: MIDI files of the play list open as documents without windows and play
// through Soundfont A one after another, a damaged one skipped; while it plays the documents' play and rewind do
// nothing. And the document's recording and option commands, the main window's echo. Each test that starts the
// program runs in a child process of its own.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/MIDI/Playback/Jukebox.h"
#include "Source/MIDI/Playback/JukeboxWindows.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiRecState.h"
#include "Source/MIDI/Timer/Timer16.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/JukeboxDocument.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StartedApp.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace jukebox_playback_test {

using namespace nv;
using Clock = std::chrono::steady_clock;

// Gives the low n bytes of value, highest byte first, which is the byte order of the numbers in a
// MIDI file. Word(96, 2) gives 00 60 and Word(6, 4) gives 00 00 00 06. Bits above the n bytes are
// dropped without notice.
QByteArray Word(unsigned value, int n) {
    QByteArray out;
    for (int i = n - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// A format-0 file of one note C at division 96: a quarter (half a second at the default tempo), or with long
// eight quarters.
QByteArray OneNoteSmf(bool longNote = false) {
    // The lengths 13 and 12 must be given because the data holds zero bytes: without them
    // QByteArray would stop at the very first byte. They have to be changed along with the bytes.
    // The time before the note ends is a variable-length number: 60 is 96 ticks, one quarter,
    // while 86 00 is 6 * 128 + 0 = 768 ticks, eight quarters or four seconds.
    const QByteArray body = longNote ? QByteArray("\x00\x90\x3C\x64\x86\x00\x80\x3C\x40\x00\xFF\x2F\x00", 13)
                                     : QByteArray("\x00\x90\x3C\x64\x60\x80\x3C\x40\x00\xFF\x2F\x00", 12);
    // The header is 6 bytes long and says format 0, one track, division 96. The track's length is
    // taken from the body, so it fits both variants.
    return QByteArray("MThd") + Word(6, 4) + Word(0, 2) + Word(1, 2) + Word(96, 2) + QByteArray("MTrk") +
           Word(static_cast<unsigned>(body.size()), 4) + body;
}

// Listens to the jukebox and to the playback engine at once. Three of the jukebox's notifications
// go into one list in the order of their arrival, and the times of two events are kept so that a
// test can measure the pause between files.
class CCodeRecorder : public CJukeboxListener, public CMidiPlaybackListener {
public:
    // Started, stopped and paused are left out of the list, so an expected sequence consists of
    // the loading and next-file codes alone.
    void OnJukeboxStarted() override {}
    void OnJukeboxStopped() override {}
    void OnJukeboxPaused() override {}
    void OnJukeboxNextFile() override { Add(kNextFile); }
    void OnJukeboxLoadingStarted() override { Add(kLoadingStarted); }
    void OnJukeboxLoadingStopped() override { Add(kLoadingStopped); }
    void OnMidiPlaybackStarted(bool) override {}
    // The time is taken inside the callback, so it does not depend on when a waiting test next
    // looks.
    void OnMidiPlaybackStopped() override { m_ends.push_back(Clock::now()); }

    void Add(unsigned code) {
        m_codes.push_back(code);
        // Only a next-file code gets a time, so m_starts has one entry for each kNextFile in
        // m_codes and the indexes of the two lists differ.
        if (code == kNextFile)
            m_starts.push_back(Clock::now());
    }
    std::vector<unsigned> m_codes;
    std::vector<Clock::time_point> m_starts;
    std::vector<Clock::time_point> m_ends;
};

// Stands in for a menu item and keeps what an update handler sets. A handler that does not call
// Enable leaves the item enabled. The check starts at -1, which is neither off (0) nor on (1), so
// a handler that sets no check can be told from one that clears it.
class CCheckRecorder : public CCmdUI {
public:
    void Enable(bool on) override { enabled = on; }
    void SetCheck(int check) override { checked = check; }
    bool enabled = true;
    int checked = -1;
};

// Waits with QTest::qWait, which keeps the event loop running, so timers and queued calls go on
// while the test waits. The condition is evaluated again after the loop, so the result is the
// state at the return, even when the time ran out. It is called many times and should change
// nothing.
template <typename F> bool WaitFor(F condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QTest::qWait(5);
    return condition();
}

// The program started with the small General MIDI SoundFont as its default and Soundfont A rendering with the
// file driver, as a sound card would play.
// A user who has dismissed the MIDI-file notice for good: MIDI files open without it.
void DismissMidiNotice() {
    // The setting belongs to the running program, so this has to be called after the program has
    // started. With no settings owner it does nothing.
    if (IPropertiesOwner* program = CGProperties::getInstance())
        program->SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, false);
}

// The constructor's body runs after all members are built, so the program is already started when
// the sound settings are changed.
struct CJukeboxApp {
    CJukeboxApp() {
        // A link is enough, since the SoundFont is only read. It goes away with the temporary
        // directory while the installed font stays.
        QFile::link("/usr/share/sounds/sf2/TimGM6mb.sf2", resources.filePath("FluidR3_GM.sf2"));
        CFluidSynthSettingsManager settings(CFluidSynthSettingsManager::kSettingsIds[0]);
        settings.Load();
        // FluidSynth's file driver writes the rendered sound to the file named by audio.file.name
        // instead of opening a sound device, so the tests need no sound card.
        settings.Set("audio.driver", "file");
        settings.Set("audio.file.name", dir.filePath("live.wav").toUtf8().constData());
        settings.Save();
        if (CMidiPlayback::m_pInstance)
            CMidiPlayback::m_pInstance->SetDeviceMask(0b10);
        CNativeSoundsPlayer::MidiOutReset(
            CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::SoundfontA));
        DismissMidiNotice();
    }
    // The order of the members matters, because they are built from top to bottom: the directory
    // must exist before the variable names it, and the variable must be set before the program
    // starts. They are destroyed in reverse, so the program ends before the variable is restored
    // and the directory removed.
    QTemporaryDir resources;
    nvtest::CScopedEnv resourceDir{"NV_RESOURCE_DIR", resources.path().toUtf8().constData()};
    nvtest::CStartedApp<> started;
    // Holds the MIDI files of a test and the rendered live.wav. Being declared last, it is the
    // first member to be destroyed.
    QTemporaryDir dir;
};

TEST(JukeboxPlaybackDeathTest, AListPlaysThroughSoundfontASkippingTheDamagedFileWithThePauseBetween) {
    NV_EXPECT_CHILD_PASSES([] {
        CJukeboxApp app;
        ASSERT_TRUE(app.started.started);
        ASSERT_NE(CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::SoundfontA), nullptr);
        nvtest::WriteAll(app.dir.filePath("one.mid"), OneNoteSmf());
        nvtest::WriteAll(app.dir.filePath("damaged.mid"), QByteArray("ENF score, not MIDI"));
        nvtest::WriteAll(app.dir.filePath("three.mid"), OneNoteSmf());
        // The answer has to be waiting before the list starts: the damaged file brings up a
        // message box, and the test's own code does not go on while a modal box waits.
        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);

        CJukeboxDocument::Install();
        CJukebox* jukebox = CJukebox::GetInstance(true);
        jukebox->m_files = {app.dir.filePath("one.mid").toStdString(), app.dir.filePath("damaged.mid").toStdString(),
                            app.dir.filePath("three.mid").toStdString()};
        jukebox->m_nPauseSeconds = 2;
        CCodeRecorder recorder;
        // The recorder is registered in two places: here for the ends of playback, and with
        // StartPlaying for the jukebox's codes.
        CMidiPlayback::m_pInstance->RegisterPlaybackListener(&recorder);
        jukebox->StartPlaying(&recorder);
        // Two notes of half a second and pauses of two seconds fit well into the 12 seconds.
        ASSERT_TRUE(WaitFor([&] { return recorder.m_codes.size() >= 7; }, 12000));
        using L = CJukeboxListener;
        // Loading is announced as started once, then three pairs of loading stopped and next file
        // follow: 1 + 3 * 2 = 7 codes. The comparison is exact, so an eighth code arriving before
        // the wait returns would fail the test too.
        EXPECT_EQ(recorder.m_codes,
                  (std::vector<unsigned>{L::kLoadingStarted, L::kLoadingStopped, L::kNextFile, L::kLoadingStopped,
                                         L::kNextFile, L::kLoadingStopped, L::kNextFile}));
        // These stop the test if too few times were recorded, because the next lines index both
        // lists.
        ASSERT_GE(recorder.m_starts.size(), 2u);
        ASSERT_GE(recorder.m_ends.size(), 1u);
        // Runs from the end of the first playback to the second next-file code. Both times come
        // from the callbacks, so the polling in WaitFor does not add to the gap. Values from 1.7
        // to 2.3 seconds pass.
        const double gap = std::chrono::duration<double>(recorder.m_starts[1] - recorder.m_ends[0]).count();
        std::printf("pause between the files: %.3f s\n", gap);
        EXPECT_NEAR(gap, 2.0, 0.3);
        EXPECT_FALSE(CJukebox::IsPlaying());
        EXPECT_FALSE(jukebox->HasCurrentDocument());
        EXPECT_EQ(answerer.Seen().size(), 1u) << "the damaged file was told once and skipped";
        // The recorder is a local of this lambda, so it is taken out of both places before it goes
        // out of scope.
        CMidiPlayback::m_pInstance->UnregisterPlaybackListener(&recorder);
        jukebox->StopPlaying(&recorder);
        // Lets events that are still queued run before the jukebox instance is destroyed.
        QTest::qWait(20);
        CJukebox::Destroy();
    });
}

TEST(JukeboxPlaybackDeathTest, WhileTheJukeboxPlaysADocumentsPlayAndRewindDoNothing) {
    NV_EXPECT_CHILD_PASSES([] {
        CJukeboxApp app;
        // The list gets the four-second note so that it is still playing while the checks below
        // run. The half-second one could end in between.
        nvtest::WriteAll(app.dir.filePath("long.mid"), OneNoteSmf(true));
        nvtest::WriteAll(app.dir.filePath("Song.mid"), OneNoteSmf());
        CNotavia4Doc* doc = app.started.Open(app.dir.filePath("Song.mid"));
        ASSERT_NE(doc, nullptr);
        CJukeboxDocument::Install();
        CJukebox* jukebox = CJukebox::GetInstance(true);
        jukebox->m_files = {app.dir.filePath("long.mid").toStdString()};
        // No listener is needed here, since the test asks IsPlaying instead of waiting for codes.
        jukebox->StartPlaying(nullptr);
        ASSERT_TRUE(WaitFor([] { return CJukebox::IsPlaying(); }, 2000));

        CCheckRecorder functions;
        doc->OnUpdateMidiFunctions(&functions);
        EXPECT_FALSE(functions.enabled);
        // The mark is put one quarter into the piece, away from the start. At 0 a rewind that did
        // work would leave the same value and go unnoticed.
        doc->GetMidi()->SetEditMarkTime(96);
        doc->OnPlay();
        doc->OnRewind();
        EXPECT_FALSE(doc->GetMidi()->IsPlaying());
        EXPECT_EQ(doc->GetMidi()->GetEditMarkTime(), 96) << "rewind did nothing";
        EXPECT_TRUE(CJukebox::IsPlaying());
        jukebox->StopPlaying(nullptr);
        // The end of the list is waited for with the event loop running, so the test does not rely
        // on the document being released by the time StopPlaying returns.
        ASSERT_TRUE(WaitFor([&] { return !jukebox->HasCurrentDocument(); }, 2000));
        // The same recorder is used again on purpose: it was left disabled above, so only a call
        // of Enable(true) can make the next check pass.
        doc->OnUpdateMidiFunctions(&functions);
        EXPECT_TRUE(functions.enabled);
        CJukebox::Destroy();
    });
}

TEST(JukeboxPlaybackDeathTest, RecordCommandsAreDisabledAndTheOptionsSwitchTheirSettings) {
    NV_EXPECT_CHILD_PASSES([] {
        CJukeboxApp app;
        nvtest::CStartedApp<>& s = app.started;
        QTemporaryDir& dir = app.dir;
        nvtest::WriteAll(dir.filePath("Song.mid"), OneNoteSmf());
        nvtest::WriteAll(dir.filePath("Score.enf"), nvtest::MusicScoreFile(1, 2));
        CNotavia4Doc* midiDoc = s.Open(dir.filePath("Song.mid"));
        CNotavia4Doc* scoreDoc = s.Open(dir.filePath("Score.enf"));
        ASSERT_TRUE(midiDoc && scoreDoc);
        IPropertiesOwner* settings = CGProperties::getInstance();
        ASSERT_NE(settings, nullptr);

        for (void (CNotavia4Doc::*update)(CCmdUI*) :
             {&CNotavia4Doc::OnUpdateRecord, &CNotavia4Doc::OnUpdateRecordNew, &CNotavia4Doc::OnUpdateStepTimeRecord}) {
            // A fresh recorder for each command, so a disabled state left by one cannot pass for
            // the next.
            CCheckRecorder ui;
            (midiDoc->*update)(&ui);
            EXPECT_FALSE(ui.enabled);
        }
        EXPECT_FALSE(midiDoc->CanRecord());

        struct Option {
            void (CNotavia4Doc::*command)();
            void (CNotavia4Doc::*update)(CCmdUI*);
            unsigned setting;
        };
        for (const Option& option :
             {Option{&CNotavia4Doc::OnMidiExternalTimer, &CNotavia4Doc::OnUpdateMidiExternalTimer, 1430},
              Option{&CNotavia4Doc::OnMidiSynchroStart, &CNotavia4Doc::OnUpdateMidiSynchroStart, 1440},
              Option{&CNotavia4Doc::OnMidiMetronome, &CNotavia4Doc::OnUpdateMidiMetronome, 1431}}) {
            SCOPED_TRACE(option.setting);
            // The test starts from whatever value is stored instead of assuming a default. With
            // false before, the command must store true and the update must set the check to 1;
            // with true before, false and 0.
            const bool before = settings->GetHiddenPropertyValue_bool(option.setting);
            (midiDoc->*option.command)();
            EXPECT_EQ(settings->GetHiddenPropertyValue_bool(option.setting), !before);
            CCheckRecorder ui;
            (midiDoc->*option.update)(&ui);
            EXPECT_TRUE(ui.enabled);
            EXPECT_EQ(ui.checked, before ? 0 : 1);
        }

        // The MIDI echo of the main window: setting 1429 and the engine's echo follow each other.
        CMainFrame* main = s.Main();
        ASSERT_NE(main, nullptr);
        // With the echo off at first, the first command must store true, make echoOutputDevices
        // nonzero and set the check to 1. The second command brings the echo back to where it was,
        // which shows that it switches both ways.
        const bool echo = CMidiRecState::IsEcho();
        main->OnMidiEcho();
        EXPECT_EQ(settings->GetHiddenPropertyValue_bool(1429), !echo);
        EXPECT_EQ(echoOutputDevices != 0, !echo);
        CCheckRecorder echoUi;
        main->OnUpdateMidiEcho(&echoUi);
        EXPECT_EQ(echoUi.checked, echo ? 0 : 1);
        main->OnMidiEcho();
        EXPECT_EQ(echoOutputDevices != 0, echo);

        // MIDI to notation is offered for a MIDI document, not for the rendering of a score.
        CCheckRecorder convertMidi, convertScore;
        midiDoc->OnUpdateConvertMidiToEnf(&convertMidi);
        scoreDoc->OnUpdateConvertMidiToEnf(&convertScore);
        EXPECT_TRUE(convertMidi.enabled);
        EXPECT_FALSE(convertScore.enabled);
    });
}

TEST(JukeboxPlaybackDeathTest, MidiToNotationOpensANewScoreDocumentFromTheMidiDocument) {
    NV_EXPECT_CHILD_PASSES([] {
        // Nothing is played here, so the plain started program is enough and the sound setup of
        // CJukeboxApp is left out.
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        DismissMidiNotice();
        QTemporaryDir dir;
        nvtest::WriteAll(dir.filePath("Song.mid"), OneNoteSmf(true));
        CNotavia4Doc* midiDoc = s.Open(dir.filePath("Song.mid"));
        ASSERT_NE(midiDoc, nullptr);
        ASSERT_FALSE(midiDoc->HasScore());
        // Documents are counted relative to this number, so the MIDI document and whatever else is
        // open do not matter.
        const int before = s.app.GetOpenDocumentCount();
        nvtest::ModalAnswerer answerer;
        // The conversion dialog, taken as it opens.
        answerer.Handle([](QWidget* shown) {
            // The OK button is preferred, as a user would press it. A dialog without one is
            // accepted directly. The return keeps a dialog that was closed by its button from
            // being accepted a second time.
            if (auto* box = shown->findChild<QDialogButtonBox*>())
                if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) {
                    ok->click();
                    return;
                }
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->accept();
        });
        midiDoc->OnConvertMidiToEnf();
        EXPECT_EQ(s.app.GetOpenDocumentCount(), before + 1) << "a new score document";
        EXPECT_EQ(answerer.UnexpectedCount(), 0);

        // The converted score is nowhere on disk yet: it counts as changed, so closing it or quitting asks to
        // save it, under the MIDI file's name.
        CNotavia4Doc* converted = nullptr;
        // GetNextDoc moves pos on and the loop ends when it becomes null. The MIDI document is
        // passed over, and the last other match is kept.
        if (CDocTemplate* scores = s.app.GetTemplate(1))
            for (POSITION pos = scores->GetFirstDocPosition(); pos;)
                if (auto* doc = dynamic_cast<CNotavia4Doc*>(scores->GetNextDoc(pos)); doc && doc != midiDoc)
                    converted = doc;
        ASSERT_NE(converted, nullptr);
        ASSERT_TRUE(converted->HasScore());
        EXPECT_TRUE(converted->IsModified());
        // The title is the MIDI file's name without its extension, while the path stays empty
        // because no file belongs to the score yet.
        EXPECT_EQ(std::string(converted->GetTitle().GetString()), "Song");
        EXPECT_TRUE(converted->GetPathName().IsEmpty());
        // The conversion dialog is already in the answerer's list, so the save question is
        // recognised by one more entry.
        const size_t seen = answerer.Seen().size();
        // With No the document is not saved and SaveModified still returns true, which lets the
        // closing go on.
        answerer.Answer(QMessageBox::No);
        EXPECT_TRUE(converted->SaveModified());
        ASSERT_EQ(answerer.Seen().size(), seen + 1) << "closing asks to save the converted score";
        EXPECT_TRUE(answerer.Seen().back().isMessageBox);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

TEST(JukeboxPlaybackDeathTest, TheJukeboxCommandPlaysTheListInTheFloatingWindowAndClosingItReopensTheList) {
    NV_EXPECT_CHILD_PASSES([] {
        CJukeboxApp app;
        CMainFrame* main = app.started.Main();
        ASSERT_NE(main, nullptr);
        nvtest::WriteAll(app.dir.filePath("one.mid"), OneNoteSmf(true));
        CJukebox::GetInstance(true)->m_files = {app.dir.filePath("one.mid").toStdString()};
        // Makes a handler that presses the given button of the play list. The button is captured
        // by value because the handler runs long after this call has returned.
        const auto press = [](QDialogButtonBox::StandardButton which) {
            return [which](QWidget* shown) {
                auto* box = shown->findChild<QDialogButtonBox*>("buttonBox");
                ASSERT_NE(box, nullptr);
                box->button(which)->click();
            };
        };
        nvtest::ModalAnswerer answerer;
        answerer.Handle(press(QDialogButtonBox::Ok));
        main->OnJukebox();
        // Called with false, this only looks up the window: it gives null when there is none, as
        // the check after closing shows.
        CJukeboxFloating* floating = CJukeboxFloating::GetInstance(false, nullptr);
        ASSERT_NE(floating, nullptr) << "Play this list shows the floating window";
        ASSERT_TRUE(WaitFor([] { return CJukebox::IsPlaying(); }, 2000)) << "which starts the list";
        // No handler is waiting for this second command. If it opened the play list again, the
        // number of dialogs seen would grow to two.
        main->OnJukebox();
        EXPECT_EQ(answerer.Seen().size(), 1u) << "with the window there the command only brings it forward";
        EXPECT_EQ(CJukeboxFloating::GetInstance(false, nullptr), floating);

        // Closing stops the list and opens the play list again, which is closed in its turn.
        answerer.Handle(press(QDialogButtonBox::Cancel));
        floating->OnCancel();
        // The play list may open only from the event loop, so the test waits until its handler has
        // run before it checks the end state.
        ASSERT_TRUE(WaitFor([&] { return answerer.AllAnswered(); }, 2000));
        EXPECT_EQ(CJukeboxFloating::GetInstance(false, nullptr), nullptr);
        EXPECT_FALSE(CJukebox::IsPlaying());
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        CJukebox::Destroy();
    });
}

TEST(JukeboxPlaybackTest, AStoppedRecordingSnapsWithAThirdOfTheGridAndGoesOverEachTrackOnce) {
    // The tolerance is the grid divided by three in whole numbers, but at least 1: 120 gives 40,
    // while 2 and 0 would both give 0 and are raised to 1.
    struct Case {
        long grid;
        long tolerance;
    };
    // 240 is the finer of a conversion's resolutions 480 and 240.
    for (const Case& c : {Case{120, 40}, Case{2, 1}, Case{240, 80}, Case{3, 1}, Case{0, 1}})
        EXPECT_EQ(CNotavia4Doc::RecordSnapTolerance(c.grid), c.tolerance) << c.grid;

    // Made-up addresses with no track behind them, so RecordedTracks may compare and copy them but
    // not look inside. Only neighbouring repeats are merged: a, a, b, a becomes a, b, a, and the
    // later a stays.
    CMidiTrack* a = reinterpret_cast<CMidiTrack*>(std::uintptr_t{0x10});
    CMidiTrack* b = reinterpret_cast<CMidiTrack*>(std::uintptr_t{0x20});
    EXPECT_EQ(CNotavia4Doc::RecordedTracks({a, a, b, a}, false), (std::vector<CMidiTrack*>{a, b, a}));
}

} // namespace jukebox_playback_test
