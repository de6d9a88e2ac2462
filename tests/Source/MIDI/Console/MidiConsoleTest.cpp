#include "Source/MIDI/Console/MidiConsole.h"

#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiInstrumentManagerHook.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiPlaybackHookImpl.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Timer/Timer16.h"
#include "Source/MIDI/Views/MidiConsoleViewProxy.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"
#include "tests/Source/MIDI/Views/MidiViewFixture.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace nv::midiconsoletest {

// A model of one part whose tempo track has no instruments and whose two tracks play one instrument each, with
// the engine, the instrument manager and the console's hidden settings.
class ConsoleTest : public nvtest::MidiEngineFixture {
protected:
    ConsoleTest() : MidiEngineFixture(2) {
        CProfileStore::GetApplicationProfile().WriteProfileString("Midi Devs", "OutDevNames", "Internal Playback\n");
        CMidiInstrumentManager::InstallForMidiModel();
        m_pManager = CMidiInstrumentManager::GetInstance();
        CMidiPlayback::GetInstance();
        CMidiPlaybackHookImpl::Install();
        m_pModel = std::make_unique<nvtest::CMidiTestModel>(2, 2);
        m_settings.Owner().CreateItem_int(CMidiConsole::kSettingLeft, false, 100);
        m_settings.Owner().CreateItem_int(CMidiConsole::kSettingTop, false, 100);
        for (int track = 1; track <= 2; ++track) {
            CMidiInstrument* instrument = m_pModel->Instrument(track + 1);
            auto* note = new CMidiNote(m_pModel->m_Midi.GenID(), 60, 90, 0, 100);
            note->SetInstrument(instrument);
            m_pModel->Measure(track, 0)->InsertEvent(note);
        }
    }
    ~ConsoleTest() override {
        if (CMidiConsole::m_pInstance)
            CMidiConsole::Close();
        QCoreApplication::processEvents();
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance) {
            playback->Stop();
            playback->SetState(nullptr);
        }
        nvtest::RunPostedTasks();
        m_pModel.reset();
        SetMidiPlaybackHook(nullptr);
        CMidiNotePlayer::Destroy();
        delete CMidiPlayback::m_pInstance;
        delete CMidiInstrumentManager::m_pInstance;
        SetMidiInstrumentManagerFactory(nullptr, nullptr);
    }

    CMidiConsole* Open() {
        auto* console = new CMidiConsole(&m_pModel->m_Midi);
        EXPECT_TRUE(console->Create(nullptr));
        console->ShowWindow(SW_SHOW);
        return console;
    }
    QString Text(CMidiConsole* console, const char* name) {
        auto* label = console->GetSafeHwnd()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }

    bool m_bApp = nvtest::EnsureApplication() != nullptr;
    nvtest::CSettingsSandbox m_sandbox;
    nvtest::HiddenSettingsScope m_settings{{}};
    CMidiInstrumentManager* m_pManager = nullptr;
    std::unique_ptr<nvtest::CMidiTestModel> m_pModel;
};

TEST_F(ConsoleTest, OpensAtTheStoredPlaceClosesAndReopensWhereItWasMoved) {
    CMidiConsole* console = Open();
    EXPECT_EQ(CMidiConsole::m_pInstance, console);
    EXPECT_EQ(console->GetSafeHwnd()->geometry().topLeft(), QPoint(100, 100));
    EXPECT_TRUE(console->GetSafeHwnd()->windowFlags() & Qt::Tool);
    console->GetSafeHwnd()->setGeometry(QRect(QPoint(140, 120), console->GetSafeHwnd()->size()));
    QCoreApplication::processEvents();
    // Closing the window (Escape closes it the same way) ends the console and keeps its place.
    console->GetSafeHwnd()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(CMidiConsole::m_pInstance, nullptr);
    EXPECT_EQ(CMidiConsole::StoredPosition(), CPoint(140, 120));
    console = Open();
    EXPECT_EQ(console->GetSafeHwnd()->geometry().topLeft(), QPoint(140, 120));

    // An edge beyond the desktop comes back at the next re-initialisation.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    console->GetSafeHwnd()->setGeometry(
        QRect(QPoint(desktop.left() - 300, desktop.top() + 50), console->GetSafeHwnd()->size()));
    console->OnUpdateData(nullptr, 6, nullptr);
    EXPECT_EQ(console->GetSafeHwnd()->geometry().left(), desktop.left());
}

TEST_F(ConsoleTest, BuildsARowPerTrackAndInstrumentAndRebuildsOnStructureHints) {
    CMidiConsole* console = Open();
    CTrPlDlg& rows = console->GetTrackRows();
    ASSERT_EQ(rows.GetRowCount(), 2);
    EXPECT_EQ(rows.GetRow(0)->GetTrack(), m_pModel->Track(1));
    EXPECT_EQ(rows.GetRow(1)->GetTrack(), m_pModel->Track(2));
    // Row r takes the ids from 21200 + 16 r.
    EXPECT_EQ(GetDlgCtrlID(rows.GetRow(0)->GetWidget(kTrackLabel)), 21200);
    EXPECT_EQ(GetDlgCtrlID(rows.GetRow(1)->GetWidget(kTrackLabel)), 21216);
    EXPECT_EQ(console->GetChannelsWidget()->GetRowCount(), 2);

    for (long long hint : {5, 6, 8, 9, 19}) {
        const CTrPlayCtrls* before = rows.GetRow(0);
        // A new row object takes the old one's place (the old one is gone first, so compare the track too).
        console->OnUpdateData(nullptr, hint, nullptr);
        ASSERT_EQ(rows.GetRowCount(), 2) << hint;
        EXPECT_EQ(rows.GetRow(0)->GetTrack(), m_pModel->Track(1)) << hint;
        (void)before;
    }
    for (long long hint : {2, 3, 11, 20}) {
        const CTrPlayCtrls* before = rows.GetRow(0);
        console->OnUpdateData(nullptr, hint, nullptr);
        EXPECT_EQ(rows.GetRow(0), before) << hint;
    }
    // Without a model the table is empty.
    console->SetMidi(nullptr);
    EXPECT_EQ(rows.GetRowCount(), 0);
}

TEST_F(ConsoleTest, MasterVolumeSetsEverySelectedDevice) {
    CMidiConsole* console = Open();
    m_pManager->SetDeviceMask(0b110);
    console->ChangeGeneralVol(50);
    for (int n : {1, 2}) {
        EXPECT_EQ(m_pManager->GetDevices()[static_cast<std::size_t>(n)].m_nLeftVolume, 32767) << n;
        EXPECT_EQ(m_pManager->GetDevices()[static_cast<std::size_t>(n)].m_nRightVolume, 32767) << n;
        EXPECT_EQ(m_pModel->m_Midi.GetLVol(n), 32767u) << n;
        EXPECT_EQ(DevVol[n].nVelPercent, 50) << n;
    }
    EXPECT_EQ(Text(console, "labelVolValue"), "50%");
    // The slider's steps: a page right from 50.
    console->OnHScroll(3, 0, &console->m_sbVolume);
    EXPECT_EQ(Text(console, "labelVolValue"), "60%");
    m_pManager->SetDeviceMask(0);
    console->UpdateGeneralVol();
    EXPECT_EQ(Text(console, "labelVolValue"), "0%");
}

// Play is lit while the model plays and not while it is paused, as the mini console's Play is; Stop stays ready.
TEST_F(ConsoleTest, PlayIsLitOnlyWhilePlayingAndNotWhilePaused) {
    CMidiConsole* console = Open();
    CMidi& midi = m_pModel->m_Midi;
    midi.StartPlayback();
    ASSERT_TRUE(midi.IsPlaying());
    console->UpdatePlayRecState();
    EXPECT_EQ(console->m_btnPlay.GetCurrentBitmap(), 2);
    EXPECT_EQ(console->m_btnStop.GetCurrentBitmap(), 1);
    midi.PausePlayback();
    ASSERT_TRUE(midi.IsPaused());
    console->UpdatePlayRecState();
    EXPECT_EQ(console->m_btnPlay.GetCurrentBitmap(), 0);
    EXPECT_EQ(console->m_btnStop.GetCurrentBitmap(), 1);
    midi.StopPlayback();
    console->UpdatePlayRecState();
    EXPECT_EQ(console->m_btnPlay.GetCurrentBitmap(), 0);
}

TEST_F(ConsoleTest, TranspositionListRunsFromTwentyFourDownAndReachesTheEngine) {
    m_pModel->m_Midi.SetTransposition(30);
    CMidiConsole* console = Open();
    auto* combo = console->GetSafeHwnd()->findChild<QComboBox*>(QStringLiteral("comboBoxTransposition"));
    ASSERT_EQ(combo->count(), CMidiConsole::kTranspositions);
    EXPECT_EQ(combo->itemText(0), "24");
    EXPECT_EQ(combo->itemText(48), "-24");
    // The model keeps 24 at most, which the list shows.
    EXPECT_EQ(combo->currentIndex(), 0);
    m_pModel->m_Midi.SetTransposition(0);
    console->ReInit();
    EXPECT_EQ(combo->currentIndex(), 24);

    combo->setCurrentIndex(19);
    // The change runs as a posted task.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pModel->m_Midi.GetTransposition(), 5);
    EXPECT_EQ(GlobTrans, 5);
    // A change posted just before the console closes does nothing.
    combo->setCurrentIndex(20);
    CMidiConsole::Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pModel->m_Midi.GetTransposition(), 5);
}

TEST_F(ConsoleTest, ThumbDragShowsWholeQuartersAndOnlyTheReleaseMovesPlayback) {
    CMidiConsole* console = Open();
    // Ticks 130 round down to the quarter at 120 (measure 1, beat 2).
    console->OnHScroll(5, 130, &console->m_sbPosition);
    EXPECT_EQ(Text(console, "labelMeasureBeatValue"), "1:2");
    EXPECT_EQ(console->m_bPositionDragging, 1);
    CMidiState* state = m_pModel->m_Midi.CreateState(false);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetCurrentScoreTime(), 0);
    console->OnHScroll(4, 500, &console->m_sbPosition);
    EXPECT_EQ(console->m_bPositionDragging, 0);
    EXPECT_EQ(Text(console, "labelMeasureBeatValue"), "2:1");
    EXPECT_EQ(console->m_sbPosition.GetScrollPos(), 480);
    // The next two ticks after the drag are skipped, the third shows the state's time. The jump's own position
    // notice is a tick too: the first.
    console->OnHScroll(5, 700, &console->m_sbPosition);
    console->OnTimerPeriod();
    console->OnHScroll(4, 700, &console->m_sbPosition);
    state->JumpToScoreTime(240);
    console->OnTimerPeriod();
    EXPECT_EQ(console->m_sbPosition.GetScrollPos(), 600);
    console->OnTimerPeriod();
    EXPECT_EQ(console->m_sbPosition.GetScrollPos(), 240);
    EXPECT_EQ(Text(console, "labelMeasureBeatValue"), "1:3");
}

TEST_F(ConsoleTest, TempoShowsThreeDigitsAndZeroOutsideTheRange) {
    CMidiConsole* console = Open();
    ASSERT_TRUE(console->ChangeTempo(90.4));
    EXPECT_EQ(Text(console, "labelTempoValue"), " 90");
    console->m_dTempoBPM = 0;
    console->UpdateTempo();
    EXPECT_EQ(Text(console, "labelTempoValue"), "  0");
    console->SetMidi(nullptr);
    EXPECT_FALSE(console->ChangeTempo(100));
    EXPECT_FALSE(console->OnTempoChange());
}

// The document side the console's buttons and its closing reach, recording what is asked of it.
struct RecordingDocument {
    static inline std::vector<unsigned> commands;
    static inline int offers = 0;
    static inline bool hasScore = false;
    static CMidiConsole::DocumentHooks Hooks() {
        CMidiConsole::DocumentHooks hooks;
        hooks.command = [](IMidiDocument*, unsigned id) { commands.push_back(id); };
        hooks.hasScore = [](IMidiDocument*) { return hasScore; };
        hooks.offerConversion = [](IMidiDocument*) { ++offers; };
        return hooks;
    }
};

TEST_F(ConsoleTest, ButtonsRunTheDocumentsCommandsAndClosingOffersConversionOfAMidiOnlyDocument) {
    RecordingDocument::commands.clear();
    RecordingDocument::offers = 0;
    CMidiConsole::InstallDocumentHooks(RecordingDocument::Hooks());
    CMidiConsole* console = Open();
    console->OnPlay();
    console->OnRewind();
    console->OnStop();
    console->OnTempoButtonClicked();
    // Escape asks the document for its console command, which closes the console.
    tagMSG escape{nullptr, 0x100, 0x1B, 0, 0, {0, 0}};
    EXPECT_TRUE(console->PreTranslateMessage(&escape));
    EXPECT_EQ(RecordingDocument::commands,
              (std::vector<unsigned>{CMidiConsole::kCmdPlayOnOff, CMidiConsole::kCmdRewind, CMidiConsole::kCmdStop,
                                     CMidiConsole::kCmdDefaultTempo, CMidiConsole::kCmdMidiConsole}));
    // A MIDI-only document has no lock column.
    EXPECT_TRUE(console->GetChannelsWidget()->GetLockBtn()->isHidden());
    CMidiConsole::Close();
    EXPECT_EQ(RecordingDocument::offers, 1);
    // Moved to another document's frame: closed without the offer.
    console = Open();
    console->m_bOfferConversion = false;
    CMidiConsole::Close();
    EXPECT_EQ(RecordingDocument::offers, 1);
    CMidiConsole::InstallDocumentHooks({});
}

// The views of a framework document, the console's hidden one among them.
std::vector<CView*> ViewsOf(CDocument& doc) {
    std::vector<CView*> views;
    for (POSITION pos = doc.GetFirstViewPosition(); pos;)
        views.push_back(doc.GetNextView(pos));
    return views;
}

TEST_F(ConsoleTest, ItsHiddenViewHearsItsDocumentAndMovesWithIt) {
    nvtest::CMidiViewDocument doc(2, 2);
    doc.Note(1, 0, 0, 120, 60);
    nvtest::CMidiViewDocument other(1, 1);
    auto* console = new CMidiConsole(&doc.m_Midi);
    ASSERT_TRUE(console->Create(nullptr));
    CMidiConsoleViewProxy* proxy = console->GetViewProxy();
    ASSERT_TRUE(proxy);
    EXPECT_EQ(ViewsOf(doc), std::vector<CView*>{proxy});
    EXPECT_EQ(proxy->GetMidi(), &doc.m_Midi);
    EXPECT_EQ(proxy->GetSafeHwnd(), static_cast<QWidget*>(proxy)) << "the view stands for its own widget";
    EXPECT_FALSE(proxy->isVisible());
    ASSERT_EQ(console->GetTrackRows().GetRowCount(), 1);

    // The document's update of a new track reaches the console's rows.
    doc.Note(2, 1, 0, 120, 64);
    doc.UpdateAllViews(nullptr, 6, nullptr);
    EXPECT_EQ(console->GetTrackRows().GetRowCount(), 2);

    console->SetMidi(&other.m_Midi);
    EXPECT_TRUE(ViewsOf(doc).empty());
    EXPECT_EQ(ViewsOf(other), std::vector<CView*>{proxy});
    CMidiConsole::Close();
    EXPECT_TRUE(ViewsOf(other).empty()) << "closing takes the hidden view out";
}

TEST_F(ConsoleTest, AnActivatedFrameOfAnotherDocumentClosesAFollowingConsoleWithoutTheOffer) {
    RecordingDocument::offers = 0;
    CMidiConsole::InstallDocumentHooks(RecordingDocument::Hooks());
    nvtest::CMidiTestModel other(1, 1);
    EXPECT_FALSE(CMidiConsole::LeaveForActivated(&other.m_Midi)) << "no console";
    const struct {
        bool follow, shown, sameModel, leaves;
    } cases[] = {
        {true, true, true, false}, {true, true, false, true}, {true, false, true, true}, {false, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.follow) + std::to_string(c.shown) + std::to_string(c.sameModel));
        CMidiConsole* console = Open();
        console->m_bFollowActiveDocument = c.follow;
        if (!c.shown)
            console->ShowWindow(SW_HIDE);
        EXPECT_EQ(CMidiConsole::LeaveForActivated(c.sameModel ? &m_pModel->m_Midi : &other.m_Midi), c.leaves);
        EXPECT_EQ(CMidiConsole::m_pInstance == nullptr, c.leaves);
        if (CMidiConsole::m_pInstance)
            CMidiConsole::Close();
    }
    EXPECT_EQ(RecordingDocument::offers, 2) << "only the closes at the end of each case offered";
    CMidiConsole::InstallDocumentHooks({});
}

TEST_F(ConsoleTest, RowsComeAndGoOneAtATimeInTheOrderOfTheTrackNames) {
    m_pModel->Track(1)->SetName("Bass");
    m_pModel->Track(2)->SetName("Drums");
    CMidiConsole* console = Open();
    CTrPlDlg& rows = console->GetTrackRows();
    ASSERT_EQ(rows.GetRowCount(), 2);
    const auto track = [this](const char* name) {
        auto* added = new CMidiTrack(m_pModel->m_Midi.GenID(), m_pModel->m_pPart, false);
        m_pModel->m_pPart->AppendTrack(added);
        added->SetName(name);
        return added;
    };
    const auto names = [&rows] {
        std::vector<std::string> listed;
        for (int i = 0; i < rows.GetRowCount(); ++i)
            listed.push_back(rows.GetRow(i)->GetTrack()->GetName().GetString());
        return listed;
    };
    // Display names lead with the track's number: "3" goes in before "4", which came first.
    CMidiInstrument* piano = m_pModel->Instrument(5);
    CMidiTrack* alto = track("Alto");
    CMidiTrack* zither = track("Zither");
    EXPECT_TRUE(console->InsertTrackChannel(zither, piano));
    EXPECT_TRUE(console->InsertTrackChannel(alto, piano));
    EXPECT_EQ(names(), (std::vector<std::string>{"Bass", "Drums", "Alto", "Zither"}));
    EXPECT_FALSE(console->InsertTrackChannel(m_pModel->Track(2), piano)) << "listed after a smaller name";
    EXPECT_EQ(rows.GetRowCount(), 4);
    // Every row stands where its place says, with the ids of that place.
    for (int r = 0; r < rows.GetRowCount(); ++r)
        EXPECT_EQ(GetDlgCtrlID(rows.GetRow(r)->GetWidget(kTrackLabel)), 21200 + 16 * r) << r;

    EXPECT_TRUE(console->DeleteTrackChannel(m_pModel->Track(1), nullptr));
    EXPECT_FALSE(console->DeleteTrackChannel(m_pModel->Track(1), nullptr));
    EXPECT_FALSE(console->DeleteTrack(zither, m_pModel->Instrument(9))) << "another device and channel";
    EXPECT_TRUE(console->DeleteTrack(zither, piano));
    EXPECT_TRUE(console->DeleteTrack(alto, nullptr));
    EXPECT_FALSE(console->DeleteTrack(alto, nullptr));
    EXPECT_EQ(names(), std::vector<std::string>{"Drums"});
}

// A file whose voices each set up every channel of the piece, as sequenced fugues do: each track carries program
// changes for the other voices' channels, on which it plays no note, and a volume before its own program change,
// which the reader gives the channel's first instrument (program 0). A track is listed once for each instrument it
// plays notes with, with that instrument's program; instruments it only sets up are not rows of it.
TEST_F(ConsoleTest, ATrackHasARowForEachInstrumentItPlaysNotesWith) {
    using Bytes = std::vector<unsigned char>;
    const auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // A delta of up to two bytes, as this file needs.
    const auto delta = [](unsigned ticks) {
        return ticks < 0x80
                   ? Bytes{static_cast<unsigned char>(ticks)}
                   : Bytes{static_cast<unsigned char>(0x80 | (ticks >> 7)), static_cast<unsigned char>(ticks & 0x7F)};
    };
    const auto byte = [](int value) { return static_cast<unsigned char>(value); };
    const auto name = [&](const std::string& text) {
        return cat({{0, 0xFF, 0x03, byte(static_cast<int>(text.size()))}, Bytes(text.begin(), text.end())});
    };
    const auto program = [&](int channel, int number) { return Bytes{0, byte(0xC0 | channel), byte(number)}; };
    const auto volume = [&](int channel) { return Bytes{0, byte(0xB0 | channel), 7, 100}; };
    // Four quarter notes on the channel, the first after the delta.
    const auto notes = [&](int channel, int key, unsigned wait) {
        Bytes out;
        for (int i = 0; i < 4; ++i)
            out = cat({out,
                       delta(i == 0 ? wait : 0),
                       {byte(0x90 | channel), byte(key + i), 90},
                       delta(96),
                       {byte(0x80 | channel), byte(key + i), 64}});
        return out;
    };
    const Bytes end{0, 0xFF, 0x2F, 0x00};
    const auto track = [&](const Bytes& body) {
        const auto size = static_cast<unsigned>(body.size());
        return cat({{'M', 'T', 'r', 'k', byte(size >> 24), byte(size >> 16), byte(size >> 8), byte(size)}, body});
    };
    const Bytes tempo = cat({{0, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, end});
    const Bytes soprano =
        cat({name("Soprano"), program(1, 6), program(2, 6), volume(0), program(0, 6), notes(0, 72, 0), end});
    const Bytes alto =
        cat({name("Alto"), program(0, 6), program(2, 6), volume(1), program(1, 6), notes(1, 64, 384), end});
    // The continuo plays on two channels, the second with another program.
    const Bytes continuo = cat({name("Continuo"), program(0, 6), program(1, 6), volume(2), program(2, 6),
                                program(3, 32), notes(2, 48, 768), notes(3, 36, 0), end});
    const Bytes file = cat({{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4, 0, 96},
                            track(tempo),
                            track(soprano),
                            track(alto),
                            track(continuo)});
    CMidiFileReader reader(static_cast<int>(file.size()), file.data());
    ASSERT_TRUE(reader.ReadFromBuffer(&m_pModel->m_Midi));

    CMidiConsole* console = Open();
    CTrPlDlg& rows = console->GetTrackRows();
    std::vector<std::string> listed;
    for (int r = 0; r < rows.GetRowCount(); ++r) {
        const CTrPlayCtrls* row = rows.GetRow(r);
        listed.push_back(std::string(row->GetTrack()->GetName().GetString()) + " channel " +
                         std::to_string(row->GetInstrument()->GetChannel() + 1) + " program " +
                         std::to_string(row->GetInstrument()->GetBasicInstrument()));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Soprano channel 1 program 6", "Alto channel 2 program 6",
                                                "Continuo channel 3 program 6", "Continuo channel 4 program 32"}));
    EXPECT_EQ(console->GetChannelsWidget()->GetRowCount(), 4);
}

} // namespace nv::midiconsoletest
