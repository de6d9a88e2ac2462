// The jukebox over documents of short models that really play through the engine (on its placeholder device):
// the order of its notifications, the pause between files, a file that does not open, pausing, and listeners that
// leave while notifications to them are on their way.
#include "Source/MIDI/Playback/Jukebox.h"
#include "Source/MIDI/Playback/JukeboxWindows.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jukebox_test {

using namespace nv;
using Clock = std::chrono::steady_clock;

// A document of one bar with a single note a quarter long (half a second at the default tempo).
class CShortSongDocument : public IJukeboxDocument {
public:
    // The note begins at tick 0 and lasts 120 ticks, a quarter. The name is what the log entries
    // carry, such as "play one.mid".
    explicit CShortSongDocument(std::vector<std::string>* log, std::string name)
        : m_pLog(log), m_name(std::move(name)), m_model(1, 1) {
        auto* note = new CMidiNote(m_model.m_Midi.GenID(), 60, 100, 0, 120);
        note->SetInstrument(m_model.Instrument(0));
        m_model.Measure(0, 0)->InsertEvent(note);
    }
    // Covers a document destroyed without OnCloseDocument. After a close this second Release finds
    // no state and does nothing.
    ~CShortSongDocument() override { Release(); }

    void OnCloseDocument() override {
        m_pLog->push_back("close " + m_name);
        Release();
    }
    void OnPlay() override {
        m_pLog->push_back("play " + m_name);
        // The state is built at the first play and kept until Release, so playing again after a
        // pause goes on with the same object.
        if (!m_state) {
            m_state = std::make_unique<CMidiState>(&m_model.m_Midi);
            m_state->CreatePlayState();
        }
        CMidiPlayback* playback = CMidiPlayback::GetInstance();
        // Another document's state may still be set from an earlier play. When this document's own
        // state is current it is left alone, and Start follows directly.
        if (playback->GetState() != m_state.get())
            playback->SetState(m_state.get());
        playback->Start();
    }
    // Stops only a playback that runs on this document's state; in any other case it plays. A
    // pause made this way leaves no "stop" line in the log, while a resume adds another "play"
    // line through OnPlay.
    void OnPlayOnOff() override {
        CMidiPlayback* playback = CMidiPlayback::GetInstance();
        if (playback->IsPlaying() && playback->GetState() == m_state.get())
            playback->Stop();
        else
            OnPlay();
    }
    void OnStop() override {
        m_pLog->push_back("stop " + m_name);
        CMidiPlayback::GetInstance()->Stop();
    }

private:
    // The playback holds a raw pointer to the state, so it is stopped and detached before the
    // state is destroyed; the other order would leave it reading freed memory. A state belonging
    // to someone else is not touched.
    void Release() {
        // Reads the static pointer instead of calling GetInstance, so a release after the playback
        // has gone meets the null test below.
        CMidiPlayback* playback = CMidiPlayback::m_pInstance;
        if (m_state && playback && playback->GetState() == m_state.get()) {
            playback->Stop();
            playback->SetState(nullptr);
        }
        m_state.reset();
    }

    // Not owned: the log belongs to the test fixture and must outlive the document, because
    // closing writes to it.
    std::vector<std::string>* m_pLog;
    std::string m_name;
    nvtest::CMidiTestModel m_model;
    // Built from the address of the model's CMidi, so it stands after m_model: members are
    // destroyed in reverse order and the state goes first.
    std::unique_ptr<CMidiState> m_state;
};

// Hears the jukebox and the end of every playback, with the time of each.
class CJukeboxRecorder : public CJukeboxListener, public CMidiPlaybackListener {
public:
    struct Heard {
        unsigned code; // a jukebox code, or 0 for the end of a playback
        Clock::time_point at;
    };
    void OnJukeboxStarted() override { Add(kStarted); }
    void OnJukeboxStopped() override { Add(kStopped); }
    void OnJukeboxPaused() override { Add(kPaused); }
    void OnJukeboxNextFile() override { Add(kNextFile); }
    void OnJukeboxLoadingStarted() override { Add(kLoadingStarted); }
    void OnJukeboxLoadingStopped() override { Add(kLoadingStopped); }
    void OnMidiPlaybackStarted(bool) override {}
    // Ends of playback share the list with the jukebox codes, so their order and the time between
    // the two can be checked.
    void OnMidiPlaybackStopped() override { Add(0); }

    // Leaves out the zeros, so a test can compare the sequence of jukebox codes without the ends
    // of playback between them.
    std::vector<unsigned> Codes() const {
        std::vector<unsigned> codes;
        for (const Heard& h : m_heard)
            if (h.code)
                codes.push_back(h.code);
        return codes;
    }
    // The time of the n-th (from 0) notification of the code.
    Clock::time_point At(unsigned code, int n) const {
        // The count goes down only on a matching code, since && skips n-- otherwise. At(kNext, 1)
        // passes the first kNext with n at 1 and returns the second with n at 0.
        for (const Heard& h : m_heard)
            if (h.code == code && n-- == 0)
                return h.at;
        // Fewer than n + 1 notifications give the clock's epoch, which makes a difference computed
        // from it meaningless. Wait for the notifications before asking for their times.
        return Clock::time_point{};
    }
    std::vector<Heard> m_heard;

private:
    void Add(unsigned code) { m_heard.push_back({code, Clock::now()}); }
};

class JukeboxTest : public nvtest::MidiEngineFixture {
protected:
    // A member, so it is in place before the constructor's body writes to the profile.
    nvtest::CSettingsSandbox m_settings;

    JukeboxTest() : MidiEngineFixture(2) {
        nvtest::EnsureApplication();
        // The output device is named before the playback is first asked for.
        CProfileStore::GetApplicationProfile().WriteProfileString("Midi Devs", "OutDevNames", "Internal Playback\n");
        CMidiInstrumentManager::InstallForMidiModel();
        CMidiPlayback::GetInstance();
        // Stands in for opening real files: a path containing "broken" fails with null, and
        // another path gives a short song named by the text after its last slash. Without a slash,
        // npos + 1 wraps to 0 and the whole path is the name. The lambda holds this fixture, so
        // the destructor has to take it out again.
        CJukebox::SetDocumentOpener([this](const std::string& path) -> std::unique_ptr<IJukeboxDocument> {
            if (path.find("broken") != std::string::npos)
                return nullptr;
            return std::make_unique<CShortSongDocument>(&m_log, path.substr(path.rfind('/') + 1));
        });
        m_pJukebox = CJukebox::GetInstance(true);
        m_pJukebox->m_files = {"/music/one.mid", "/music/broken.mid", "/music/three.enf"};
        CMidiPlayback::m_pInstance->RegisterPlaybackListener(&m_recorder);
    }
    // Takes things down from the user to the used: the jukebox goes while the playback and the log
    // its documents need still exist, the posted tasks are then run off, and the player, the
    // playback and the instrument manager follow.
    ~JukeboxTest() override {
        CMidiPlayback::m_pInstance->UnregisterPlaybackListener(&m_recorder);
        CJukebox::Destroy();
        CJukebox::SetDocumentOpener(nullptr);
        nvtest::RunPostedTasks();
        CMidiNotePlayer::Destroy();
        delete CMidiPlayback::m_pInstance;
        delete CMidiInstrumentManager::m_pInstance;
        SetMidiInstrumentManagerFactory(nullptr, nullptr);
    }

    // Runs the event loop until the condition holds or the seconds have passed; whether it held.
    static bool RunUntil(const std::function<bool()>& done, int seconds) {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the clock, so it is looked at least once and once more
        // after the last round of events. A condition that never holds turns the call into a wait
        // that keeps events running.
        while (!done()) {
            if (timer.elapsed() > seconds * 1000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    // Also true before a started list has opened its first file, so a test waiting for the end
    // needs a further sign that playing took place.
    bool Idle() const { return !m_pJukebox->HasCurrentDocument() && !CJukebox::IsPlaying(); }
    static double Seconds(Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    }

    std::vector<std::string> m_log;
    CJukeboxRecorder m_recorder;
    CJukebox* m_pJukebox = nullptr;
};

constexpr unsigned kNext = CJukeboxListener::kNextFile;
constexpr unsigned kLoading = CJukeboxListener::kLoadingStarted;
constexpr unsigned kLoaded = CJukeboxListener::kLoadingStopped;

// The broken file leaves no trace in the log, because the opener returns null before a document
// exists. The seven codes run to the end of the list, so the log must hold the closing of the last
// file too.
TEST_F(JukeboxTest, PlaysTheListSkippingTheBrokenFileWithThePauseBetween) {
    m_pJukebox->StartPlaying(&m_recorder);
    ASSERT_TRUE(RunUntil([&] { return m_recorder.Codes().size() >= 7; }, 12));
    EXPECT_EQ(m_recorder.Codes(), (std::vector<unsigned>{kLoading, kLoaded, kNext, kLoaded, kNext, kLoaded, kNext}));
    EXPECT_EQ(m_log, (std::vector<std::string>{"play one.mid", "close one.mid", "play three.enf", "close three.enf"}));
    // From the end of the first file to the start of the next: the pause.
    const double gap = Seconds(m_recorder.At(0, 0), m_recorder.At(kNext, 1));
    // The test leaves m_nPauseSeconds as it is, so this also pins the default pause at two
    // seconds.
    EXPECT_NEAR(gap, 2.0, 0.3);
    EXPECT_TRUE(Idle());
}

TEST_F(JukeboxTest, WithoutPauseTheNextFileStartsAtOnce) {
    m_pJukebox->m_nPauseSeconds = 0;
    // Twice registered, twice told; stopping removes both.
    m_pJukebox->StartPlaying(&m_recorder);
    m_pJukebox->StartPlaying(&m_recorder);
    // Each of the seven notifications arrives twice, which makes 14, and the three kNext among
    // them become six.
    ASSERT_TRUE(RunUntil([&] { return m_recorder.Codes().size() >= 14; }, 10));
    const std::vector<unsigned> codes = m_recorder.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kNext), 6);
    // With doubled delivery the kNext entries run 0 and 1 for the first file, 2 and 3 for the next
    // start. Index 2 is therefore the same moment that index 1 marks when the listener is
    // registered once.
    EXPECT_LT(Seconds(m_recorder.At(0, 0), m_recorder.At(kNext, 2)), 0.3);
    EXPECT_TRUE(Idle());

    m_pJukebox->StopPlaying(&m_recorder);
    m_recorder.m_heard.clear();
    m_pJukebox->m_files = {"/music/one.mid"};
    // Plays without adding a listener, so a registration left over from before would show up in
    // the recorder.
    m_pJukebox->StartPlaying(nullptr);
    // The first run left four log lines; "play" and "close" of this file make six. Idle alone
    // could hold at once, before the file has started.
    ASSERT_TRUE(RunUntil([&] { return Idle() && m_log.size() >= 6; }, 5));
    // Codes is asked, not m_heard: the recorder still listens to the playback itself and has heard
    // this file end as a 0.
    EXPECT_TRUE(m_recorder.Codes().empty());
}

// The wait between two files counts as a pause, so pressing pause then means resume. It ends the
// wait, and the next file is not started.
TEST_F(JukeboxTest, PausingDuringTheWaitEndsItWithoutStartingTheNext) {
    m_pJukebox->StartPlaying(&m_recorder);
    // The first file ends and the wait begins.
    ASSERT_TRUE(RunUntil([&] { return !m_recorder.m_heard.empty() && m_recorder.m_heard.back().code == 0; }, 5));
    ASSERT_TRUE(RunUntil([&] { return m_pJukebox->IsPaused(); }, 1));
    EXPECT_FALSE(m_pJukebox->PauseResume()) << "the wait is on: the pause resumes";
    // Runs events for the full three seconds, longer than the two-second wait, so a wait still
    // going would have opened the next file by then.
    RunUntil([] { return false; }, 3);
    EXPECT_FALSE(m_pJukebox->IsPaused());
    EXPECT_EQ(m_log, (std::vector<std::string>{"play one.mid", "close one.mid"}));
}

TEST_F(JukeboxTest, PausingWhileAFilePlaysPausesItAndASecondPauseResumes) {
    m_pJukebox->m_files = {"/music/one.mid"};
    m_pJukebox->StartPlaying(&m_recorder);
    ASSERT_TRUE(RunUntil([] { return CJukebox::IsPlaying(); }, 2));
    // PauseResume returns true when it has paused and false when it has resumed. The playback
    // itself follows while events run, hence the waits after both calls.
    EXPECT_TRUE(m_pJukebox->PauseResume());
    ASSERT_TRUE(RunUntil([] { return !CMidiPlayback::m_pInstance->IsPlaying(); }, 1));
    EXPECT_TRUE(m_pJukebox->IsPaused());
    // A paused file stays open, which is what lets the second call go on with it.
    EXPECT_TRUE(m_pJukebox->HasCurrentDocument());
    EXPECT_FALSE(m_pJukebox->PauseResume());
    ASSERT_TRUE(RunUntil([] { return CMidiPlayback::m_pInstance->IsPlaying(); }, 1));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 6));
}

TEST_F(JukeboxTest, NotificationsToAListenerThatWentAreDropped) {
    auto listener = std::make_unique<CJukeboxRecorder>();
    // A file that does not open keeps documents and playback out of this test.
    m_pJukebox->m_files = {"/music/broken.mid"};
    m_pJukebox->StartPlaying(listener.get());
    // Runs off the start's own tasks first, so the notification posted next is still waiting when
    // the listener is destroyed.
    nvtest::RunPostedTasks();
    // The start posted its notifications; the listener goes before they run.
    m_pJukebox->NotifyJukeboxListeners(kNext, true);
    // No StopPlaying is called for the listener: its destruction alone must be enough. A
    // notification delivered after this would call into freed memory.
    listener.reset();
    nvtest::RunPostedTasks();
    EXPECT_TRUE(Idle());
}

// A name without a slash is taken whole, a trailing slash gives an empty name, and index 3, one
// past the end, gives an empty name too.
TEST_F(JukeboxTest, FileNamesAreTheTextAfterTheLastSlash) {
    m_pJukebox->m_files = {"/a/b/song.mid", "plain.mid", "/trailing/"};
    EXPECT_EQ(m_pJukebox->GetFileName(0), "song.mid");
    EXPECT_EQ(m_pJukebox->GetFileName(1), "plain.mid");
    EXPECT_EQ(m_pJukebox->GetFileName(2), "");
    EXPECT_EQ(m_pJukebox->GetFileName(3), "");
}

// ---- the windows

// The main window the floating window hangs under.
class CParentWindow : public CWnd {
public:
    // Attached in the body, when the widget member has been constructed.
    CParentWindow() { SubclassWindow(&m_widget); }
    // A floating window closed by the test deletes itself later and then tells its parent, this window: that must
    // happen while the parent still stands, not in whichever event loop runs next.
    ~CParentWindow() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QWidget m_widget;
};

// The same path stands in the list twice, which tells removal by path apart from removal by row.
TEST_F(JukeboxTest, TheDialogRemovesTheFirstEntryOfAPathAndMovesRowsWithinTheList) {
    m_pJukebox->m_files = {"/a/x.mid", "/b/y.mid", "/a/x.mid"};
    CJukeboxDialog dialog;
    ASSERT_TRUE(dialog.Create(CJukeboxDialog::kTemplateId, nullptr));
    QListWidget* list = dialog.List();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "y.mid");

    list->setCurrentRow(-1);
    dialog.OnBnClickedRemove();
    EXPECT_EQ(m_pJukebox->m_files.size(), 3u) << "nothing selected, nothing removed";
    // Moving the first row up and the last row down must both leave the list as it was.
    list->setCurrentRow(0);
    dialog.OnBnClickedMoveUp();
    list->setCurrentRow(2);
    dialog.OnBnClickedMoveDown();
    EXPECT_EQ(m_pJukebox->m_files, (std::vector<std::string>{"/a/x.mid", "/b/y.mid", "/a/x.mid"}));

    // The selected row is the second "/a/x.mid", but the first entry with that path goes, leaving
    // y, x. Removing the row itself would have left x, y.
    list->setCurrentRow(2);
    dialog.OnBnClickedRemove();
    EXPECT_EQ(m_pJukebox->m_files, (std::vector<std::string>{"/b/y.mid", "/a/x.mid"}));
    EXPECT_EQ(list->currentRow(), -1);
    list->setCurrentRow(1);
    dialog.OnBnClickedMoveUp();
    EXPECT_EQ(m_pJukebox->m_files, (std::vector<std::string>{"/a/x.mid", "/b/y.mid"}));
    // The selection moves with the entry, so the next click acts on the same one without a new
    // selection.
    EXPECT_EQ(list->currentRow(), 0);
    dialog.OnBnClickedMoveDown();
    EXPECT_EQ(m_pJukebox->m_files, (std::vector<std::string>{"/b/y.mid", "/a/x.mid"}));
    EXPECT_EQ(list->currentRow(), 1);
    dialog.OnCancel();
}

TEST_F(JukeboxTest, AddAsksForSeveralFilesAndAppendsTheChosenOne) {
    m_pJukebox->m_files = {"/a/x.mid"};
    CJukeboxDialog dialog;
    ASSERT_TRUE(dialog.Create(CJukeboxDialog::kTemplateId, nullptr));
    QTemporaryDir folder;
    const QString song = folder.filePath("Song.mid");
    // The temporary QFile creates an empty file and closes it at the end of the statement, so the
    // dialog is given a path that exists.
    QFile(song).open(QIODevice::WriteOnly);
    nvtest::ModalAnswerer answerer;
    nvtest::FileDialogSeen seen;
    // The answer is set up before the click, because the file dialog is modal and OnBnClickedAdd
    // does not return until it is answered.
    answerer.Handle(nvtest::AcceptFileDialog(song, &seen));
    dialog.OnBnClickedAdd();
    EXPECT_TRUE(seen.wasFileDialog);
    EXPECT_EQ(seen.caption, "Select one or more files to open");
    EXPECT_TRUE(seen.nameFilters.contains("MIDI Files (*.rmi *.mid)"));
    EXPECT_EQ(m_pJukebox->m_files, (std::vector<std::string>{"/a/x.mid", song.toStdString()}));
    answerer.Handle(nvtest::RejectFileDialog());
    dialog.OnBnClickedAdd();
    EXPECT_EQ(m_pJukebox->m_files.size(), 2u) << "cancelled, nothing added";
    dialog.OnCancel();
}

TEST_F(JukeboxTest, ThePlayButtonIsDisabledWhileAnythingPlays) {
    CJukeboxDialog dialog;
    ASSERT_TRUE(dialog.Create(CJukeboxDialog::kTemplateId, nullptr));
    EXPECT_TRUE(dialog.PlayButton()->isEnabled());
    // Played directly and not through the jukebox: the button must follow any playback. Its state
    // changes while events run, so both changes are waited for.
    CShortSongDocument song(&m_log, "song");
    song.OnPlay();
    ASSERT_TRUE(RunUntil([&] { return !dialog.PlayButton()->isEnabled(); }, 2));
    ASSERT_TRUE(RunUntil([&] { return dialog.PlayButton()->isEnabled(); }, 3));
    dialog.OnCancel();
}

TEST_F(JukeboxTest, TheFloatingWindowShowsTheNamesPausesWithSpaceAndReopensTheListWhenClosed) {
    m_pJukebox->m_files = {"/music/one.mid", "/music/three.enf"};
    CParentWindow parent;
    // The main window's "Jukebox..." command, as it stands when the main window has registered it.
    NVQtAction* jukeboxCommand = NVQtActionManager::Get()->GetOrCreateAction(CJukeboxFloating::kCmdJukebox);
    // A disabled QAction does not emit triggered, and the count below would stay at 0.
    jukeboxCommand->setEnabled(true);
    int reopened = 0;
    QObject::connect(jukeboxCommand, &QAction::triggered, [&reopened] { ++reopened; });
    CJukeboxFloating* window = CJukeboxFloating::GetInstance(true, &parent);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CJukeboxFloating::GetInstance(true, &parent), window) << "one window";
    auto* current = window->GetSafeHwnd()->findChild<QLineEdit*>("current");
    auto* next = window->GetSafeHwnd()->findChild<QLineEdit*>("next");
    auto* pause = window->GetSafeHwnd()->findChild<QPushButton*>("pause");
    ASSERT_TRUE(current && next && pause);
    EXPECT_EQ(current->text(), "----");
    // Showing the window starts the list; the test makes no StartPlaying call of its own.
    window->ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([] { return CJukebox::IsPlaying(); }, 2));
    ASSERT_TRUE(RunUntil([&] { return current->text() == "one.mid"; }, 2));
    EXPECT_EQ(next->text(), "three.enf");

    // Space on the focused button pauses, as the pause button does.
    pause->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    // sendEvent delivers the key before it returns, so the caption can be checked at once, while
    // the playback needs events to run before it stops.
    QCoreApplication::sendEvent(pause, &press);
    EXPECT_EQ(pause->text(), "Resume");
    ASSERT_TRUE(RunUntil([] { return !CMidiPlayback::m_pInstance->IsPlaying(); }, 1));
    window->OnPause();
    EXPECT_EQ(pause->text(), "Pause");
    // The limit has to cover the rest of the first note and the pause between the files.
    ASSERT_TRUE(RunUntil([&] { return current->text() == "three.enf"; }, 6));
    EXPECT_EQ(next->text(), "----");
    ASSERT_TRUE(RunUntil([&] { return current->text() == "----"; }, 4)) << "the list has ended";
    EXPECT_EQ(next->text(), "----");
    EXPECT_TRUE(Idle());

    window->OnCancel();
    // Asked with false, GetInstance creates nothing, so null shows that the closed window is no
    // longer the instance.
    EXPECT_EQ(CJukeboxFloating::GetInstance(false, nullptr), nullptr);
    ASSERT_TRUE(RunUntil([&] { return reopened > 0; }, 1));
    EXPECT_EQ(reopened, 1);
}

// Under a display (xcb, Xvfb): the play-list dialog, then the floating window while the first file plays and after
// the list has ended.
TEST_F(JukeboxTest, ScreenshotsOfTheWindows) {
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    // A widget has no window handle until its native window exists, and a grab is wanted once the
    // window is really on screen, so both are waited for.
    const auto exposed = [](QWidget* widget) {
        return RunUntil([widget] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, 5);
    };
    // The broken file in the middle is never shown: the window goes from the first name to the
    // third.
    m_pJukebox->m_files = {"/music/Morning Song.mid", "/music/broken.mid", "/music/Evening Etude.enf"};
    {
        CJukeboxDialog dialog;
        ASSERT_TRUE(dialog.Create(CJukeboxDialog::kTemplateId, nullptr));
        dialog.ShowWindow(SW_SHOW);
        ASSERT_TRUE(exposed(dialog.GetSafeHwnd()));
        dialog.List()->setCurrentRow(0);
        // Lets the dialog take in the new selection before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.GetSafeHwnd()->grab().save(nvtest::ScreenshotPath("jukebox_dialog")));
        dialog.OnCancel();
    }
    CParentWindow parent;
    CJukeboxFloating* window = CJukeboxFloating::GetInstance(true, &parent);
    ASSERT_NE(window, nullptr);
    window->ShowWindow(SW_SHOW);
    QWidget* widget = window->GetSafeHwnd();
    ASSERT_TRUE(exposed(widget));
    auto* current = widget->findChild<QLineEdit*>("current");
    ASSERT_TRUE(RunUntil([&] { return current->text() == "Morning Song.mid"; }, 3));
    std::printf("floating window %d x %d\n", widget->width(), widget->height());
    EXPECT_TRUE(widget->grab().save(nvtest::ScreenshotPath("jukebox_floating_playing")));
    ASSERT_TRUE(RunUntil([&] { return current->text() == "Evening Etude.enf"; }, 6));
    EXPECT_TRUE(widget->grab().save(nvtest::ScreenshotPath("jukebox_floating_last")));
    ASSERT_TRUE(RunUntil([&] { return current->text() == "----"; }, 6));
    EXPECT_TRUE(widget->grab().save(nvtest::ScreenshotPath("jukebox_floating_end")));
    window->OnCancel();
    QCoreApplication::processEvents();
}

} // namespace jukebox_test
