// Saving a score's playback as an audio file through the running program: the document's Standard MIDI File that
// the renderer reads, the AIFF and MP3 exports of a score (read back with sox and mpg123 when they are installed),
// and the device change that locks the model while the Audio Units device plays.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempLocation.h"
#include "tests/support/StartedApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace audio_export_test {

using namespace nv;

// The program started with a resource folder whose General MIDI SoundFont is the small one, and one score of
// rows x bars of music opened. The program's temporary folder is otherwise the one every test process of the user
// shares, where the renders of tests running beside this one come and go: the export's check that it leaves none
// behind needs a folder of its own.
struct CStartedWithScore {
    CStartedWithScore(int rows, int bars) {
        QFile::link("/usr/share/sounds/sf2/TimGM6mb.sf2", resources.filePath("FluidR3_GM.sf2"));
        nvtest::WriteAll(dir.filePath("Etude.enf"), nvtest::MusicScoreFile(rows, bars));
        doc = started.Open(dir.filePath("Etude.enf"));
    }
    nvtest::ScopedTempLocation temporary;
    QTemporaryDir resources;
    nvtest::CScopedEnv resourceDir{"NV_RESOURCE_DIR", resources.path().toUtf8().constData()};
    nvtest::CStartedApp<> started;
    QTemporaryDir dir;
    CNotavia4Doc* doc = nullptr;
};

// What a program prints for the file; empty when it is not installed or fails.
QString RunTool(const QString& program, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(program).isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The (pitch, velocity) of every note of a Standard MIDI File, track by track.
std::vector<std::pair<int, int>> NotesOf(const QString& path) {
    nvtest::CPlainMidiDocument readDoc;
    CMidi read;
    read.CreateMidi(&readDoc);
    CMidiFileReader reader{CString(path)};
    std::vector<std::pair<int, int>> notes;
    if (!reader.ReadFromDisk(&read) || read.GetNumParts() == 0)
        return notes;
    for (int t = 0; t < read.GetPart(0)->GetNumTracks(false); ++t) {
        CMidiTrack* track = read.GetPart(0)->GetTrack(static_cast<unsigned>(t));
        for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
            for (CMidiTrackEvent* e : m->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(e))
                    notes.emplace_back(note->GetPitch(), note->GetVelocity());
    }
    return notes;
}

TEST(AudioExportDeathTest, TheDocumentSavesItsMidiRenderingAsAStandardMidiFile) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(2, 4);
        ASSERT_NE(s.doc, nullptr);
        const QString path = s.dir.filePath("Etude.mid");
        EXPECT_FALSE(s.doc->SaveDocument(path.toUtf8().constData(), 0, true));
        EXPECT_FALSE(QFileInfo::exists(path));
        ASSERT_TRUE(s.doc->SaveDocument(path.toUtf8().constData(), CNotavia4Doc::kSaveAsMidi, true));
        EXPECT_EQ(s.started.app.m_nFlags & CNotavia4App::kFlagBackgroundSave, 0u);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(4), "MThd");
        // Read back, the file holds the model's tracks.
        nvtest::CPlainMidiDocument readDoc;
        CMidi read;
        read.CreateMidi(&readDoc);
        CMidiFileReader reader{CString(path)};
        EXPECT_TRUE(reader.ReadFromDisk(&read));
        EXPECT_GE(read.GetNumParts(), 1);
        // Each staff's notes stand on the channel its instrument plays on, before anything has been played: not
        // every staff on the first channel.
        std::vector<std::set<unsigned>> channels;
        for (int t = 1; read.GetNumParts() > 0 && t < read.GetPart(0)->GetNumTracks(false); ++t) {
            CMidiTrack* track = read.GetPart(0)->GetTrack(static_cast<unsigned>(t));
            std::set<unsigned> used;
            for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                for (CMidiTrackEvent* e : m->GetEvents())
                    if (e->GetEventType() == CMidiTrackEvent::MidiNote)
                        used.insert(e->GetShortMessage(1) & 0x0F);
            channels.push_back(used);
        }
        EXPECT_EQ(channels, (std::vector<std::set<unsigned>>{{0}, {1}}));
        EXPECT_FALSE(s.doc->SaveDocument(s.dir.filePath("no/such/folder.mid").toUtf8().constData(),
                                         CNotavia4Doc::kSaveAsMidi, true));

        // The file that is rendered sounds as playback does: with the console's Transpose all at 5 and its
        // Master Volume at 50 %, every note is 5 semitones higher and half as loud.
        const std::vector<std::pair<int, int>> plain = NotesOf(path);
        ASSERT_FALSE(plain.empty());
        CMidi* midi = s.doc->GetMidi();
        midi->SetTransposition(5);
        for (int slot = 0; slot < CMidi::kVolumeSlots; ++slot) {
            midi->SetLVol(50 * 65535 / 100, slot);
            midi->SetRVol(50 * 65535 / 100, slot);
        }
        const QString console = s.dir.filePath("Console.mid");
        ASSERT_TRUE(s.doc->SaveDocument(console.toUtf8().constData(), CNotavia4Doc::kSaveAsMidi, true));
        std::vector<std::pair<int, int>> expected;
        for (const auto& [pitch, velocity] : plain)
            expected.emplace_back(pitch + 5, velocity * 50 / 100);
        EXPECT_EQ(NotesOf(console), expected);
    });
}

TEST(AudioExportDeathTest, AScoreExportsAsAiffAndMp3FasterThanItPlays) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(2, 8);
        ASSERT_NE(s.doc, nullptr);
        CNotavia4View* view = nvtest::ScorePaneOf(s.doc);
        ASSERT_NE(view, nullptr);
        CProgressInterface::sWorkSyncAndDontShowProgress = true;

        const QString aiff = s.dir.filePath("Etude.aiff");
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(view->SavePlaybackAsAudio(aiff));
        const double aiffSeconds = clock.elapsed() / 1000.0;
        QFile file(aiff);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(12);
        EXPECT_EQ(head.left(4), "FORM");
        EXPECT_EQ(head.mid(8, 4), "AIFF");
        const double music = (file.size() - 54) / (44100.0 * 4);
        EXPECT_GT(music, 1.0);
        EXPECT_LT(aiffSeconds, music) << "the export is faster than the music";
        std::printf("AIFF: %.2f s of sound in %.2f s\n", music, aiffSeconds);
        const QString info = RunTool("soxi", {aiff});
        if (!info.isEmpty()) {
            EXPECT_TRUE(info.contains("Sample Rate    : 44100")) << info.toStdString();
            EXPECT_TRUE(info.contains("Channels       : 2")) << info.toStdString();
            EXPECT_TRUE(info.contains("16-bit")) << info.toStdString();
        }

        const QString mp3 = s.dir.filePath("Etude.mp3");
        clock.restart();
        ASSERT_TRUE(view->SavePlaybackAsAudio(mp3));
        const double mp3Seconds = clock.elapsed() / 1000.0;
        EXPECT_LT(mp3Seconds, music);
        std::printf("MP3: %.2f s of sound in %.2f s\n", music, mp3Seconds);
        EXPECT_GT(QFileInfo(mp3).size(), 1000);
        const QString decoded = s.dir.filePath("decoded.wav");
        RunTool("mpg123", {"-q", "-w", decoded, mp3});
        if (QFileInfo::exists(decoded)) {
            const QString seconds = RunTool("soxi", {"-D", decoded});
            std::printf("MP3 decoded: %s s\n", seconds.toUtf8().constData());
            if (!seconds.isEmpty()) {
                EXPECT_NEAR(seconds.toDouble(), music, 0.05 + 1152.0 * 2 / 44100) << seconds.toStdString();
            }
            // With the settings' defaults: the score's 44.1 kHz, at 192 kbit/s (the stream is of constant rate).
            const QString rate = RunTool("soxi", {"-r", decoded});
            if (!rate.isEmpty()) {
                EXPECT_EQ(rate, "44100");
            }
            EXPECT_NEAR(QFileInfo(mp3).size() * 8 / music / 1000, 192, 12);
        }

        // Ctrl+Shift+E offers the score's name, and a name typed without extension is saved as the kind chosen.
        nvtest::ModalAnswerer answerer;
        nvtest::FileDialogSeen seen;
        answerer.Handle(nvtest::AcceptFileDialog(s.dir.filePath("Typed"), &seen));
        view->OnSavePlaybackAsAudio();
        EXPECT_EQ(seen.proposedName, "Etude.aiff");
        EXPECT_EQ(seen.selectedNameFilter, "Audio Interchange File Format (*.aiff)");
        QFile typed(s.dir.filePath("Typed.aiff"));
        ASSERT_TRUE(typed.open(QIODevice::ReadOnly));
        EXPECT_EQ(typed.read(12).mid(8, 4), "AIFF");
        EXPECT_FALSE(QFileInfo::exists(s.dir.filePath("Typed")));

        // No temporary file is left behind in the program's private folder.
        EXPECT_TRUE(QDir(AppPaths::TempDir()).entryList({"mid*", "render*"}, QDir::Files).isEmpty());
        EXPECT_FALSE(view->SavePlaybackAsAudio(s.dir.filePath("missing-folder/Etude.aiff")));
    });
}

// A SoundFont that does not load would give a file of silence: the export is refused with the device's reason,
// in the message the user sees, and writes nothing.
TEST(AudioExportDeathTest, AnExportWithoutASoundfontIsRefusedAndSaysWhy) {
    NV_EXPECT_CHILD_PASSES([] {
        QTemporaryDir resources;
        QTemporaryDir system;
        nvtest::CScopedEnv resourceDir("NV_RESOURCE_DIR", resources.path().toUtf8().constData());
        nvtest::CScopedEnv dataDirs("XDG_DATA_DIRS", system.path().toUtf8().constData());
        // What an unreadable file gives the synthesiser: no SoundFont.
        nvtest::WriteAll(resources.filePath("FluidR3_GM.sf2"), QByteArray("not a SoundFont"));
        nvtest::ScopedTempLocation temporary;
        nvtest::CStartedApp<> started;
        QTemporaryDir dir;
        nvtest::WriteAll(dir.filePath("Etude.enf"), nvtest::MusicScoreFile(1, 4));
        CNotavia4Doc* doc = started.Open(dir.filePath("Etude.enf"));
        ASSERT_NE(doc, nullptr);
        CNotavia4View* view = nvtest::ScorePaneOf(doc);
        ASSERT_NE(view, nullptr);
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        // The devices that did not open say so in the main window, not only in the log: at the latest when the
        // score is played, which opens them.
        ASSERT_NE(started.Main(), nullptr);
        const auto told = [&] { return started.Main()->statusBar()->findChild<QLabel*>("soundDeviceFailure"); };
        if (!told()) {
            doc->GetMidi()->StartPlayback();
            for (int i = 0; i < 200 && !told(); ++i)
                QTest::qWait(10);
            doc->OnStop();
        }
        ASSERT_NE(told(), nullptr);
        const QString shown = told()->text();
        EXPECT_TRUE(shown.startsWith("FluidSynth Device")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("initialization failed: no SoundFont could be loaded from")) << shown.toStdString();

        const QString aiff = dir.filePath("Etude.aiff");
        EXPECT_FALSE(view->SavePlaybackAsAudio(aiff));
        EXPECT_FALSE(QFileInfo::exists(aiff)) << "no file of silence";
        const std::string why = view->GetAudioExportFailure().GetString();
        EXPECT_EQ(why.rfind("FluidSynth Device initialization failed: ", 0), 0u) << why;
        EXPECT_NE(why.find(resources.filePath("FluidR3_GM.sf2").toStdString()), std::string::npos) << why;
        EXPECT_FALSE(view->SavePlaybackAsAudio(dir.filePath("Etude.mp3")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Etude.mp3")));

        // Ctrl+Shift+E tells the user in its message.
        nvtest::ModalAnswerer answerer;
        answerer.Handle(nvtest::AcceptFileDialog(aiff, nullptr));
        answerer.Answer(QMessageBox::Ok);
        view->OnSavePlaybackAsAudio();
        ASSERT_EQ(answerer.Seen().size(), 2u);
        const QString text = answerer.Seen()[1].text;
        EXPECT_TRUE(text.contains("could not be saved as Etude.aiff")) << text.toStdString();
        EXPECT_TRUE(text.contains("FluidSynth Device initialization failed")) << text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(aiff));
        EXPECT_TRUE(QDir(AppPaths::TempDir()).entryList({"mid*", "render*"}, QDir::Files).isEmpty());
    });
}

TEST(AudioExportDeathTest, ADeviceChangeLocksTheModelOnlyWhileTheAudioUnitsDevicePlays) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(1, 2);
        ASSERT_NE(s.doc, nullptr);
        s.doc->GetMidi()->SetGlobalLock(true);
        s.doc->OnMidiDevicesChanged();
        EXPECT_FALSE(s.doc->GetMidi()->GetGlobalLock());
    });
}

} // namespace audio_export_test
