// A score played by the running program through the built-in sound devices: Soundfont A with FluidSynth's file
// driver, which renders in real time into a file as a sound card would play, while the score view lights the notes;
// and the Audio Units device over the component doubles, recorded by its AIFF writer through the score view's
// audio export. Each test runs in a child process of its own.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsHost.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/AudioComponentDoubles.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StartedApp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace built_in_sound_playback_test {

using namespace nv;

// The lights the document's views were told of.
class CLightCounter : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, long long, CObject* object) override {
        if (auto* light = dynamic_cast<CPlayHighlight*>(object))
            ++(light->m_bOn ? on : off);
    }
    int on = 0;
    int off = 0;
};

// The program started with a resource folder holding the small General MIDI SoundFont, and one score opened.
struct CPlayingApp {
    CPlayingApp() {
        QFile::link("/usr/share/sounds/sf2/TimGM6mb.sf2", resources.filePath("FluidR3_GM.sf2"));
        nvtest::WriteAll(dir.filePath("Etude.enf"), nvtest::MusicScoreFile(1, 4));
        doc = started.Open(dir.filePath("Etude.enf"));
    }
    // Plays the whole score and waits for its end, calling during() as it plays; the seconds it took, or -1.
    double PlayToTheEnd(const std::function<void()>& during = [] {}) {
        CMidi* midi = doc->GetMidi();
        doc->AddView(&lights);
        QElapsedTimer clock;
        clock.start();
        midi->StartPlayback();
        if (!midi->IsPlaying())
            return -1;
        while (midi->IsPlaying() && clock.elapsed() < 60000) {
            during();
            QTest::qWait(20);
        }
        const double seconds = clock.elapsed() / 1000.0;
        doc->RemoveView(&lights);
        return seconds;
    }
    QTemporaryDir resources;
    nvtest::CScopedEnv resourceDir{"NV_RESOURCE_DIR", resources.path().toUtf8().constData()};
    nvtest::CStartedApp<> started;
    QTemporaryDir dir;
    CNotavia4Doc* doc = nullptr;
    CLightCounter lights;
};

// The left channel of a 16-bit stereo WAV file's data.
std::vector<double> WavLeft(const QByteArray& bytes) {
    std::vector<double> left;
    const qsizetype data = bytes.indexOf("data");
    if (data < 0)
        return left;
    for (qsizetype i = data + 8; i + 3 < bytes.size(); i += 4)
        left.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return left;
}

// The seconds between the first and the last 10 ms block of sound.
double SoundingSpan(const std::vector<double>& samples, double* silentBefore) {
    constexpr size_t kBlock = 441;
    long first = -1, last = -1;
    for (size_t block = 0; (block + 1) * kBlock <= samples.size(); ++block) {
        double sum = 0;
        for (size_t i = block * kBlock; i < (block + 1) * kBlock; ++i)
            sum += samples[i] * samples[i];
        if (std::sqrt(sum / kBlock) > 50) {
            if (first < 0)
                first = static_cast<long>(block);
            last = static_cast<long>(block);
        }
    }
    if (silentBefore)
        *silentBefore = first < 0 ? 0 : first * 0.01;
    return first < 0 ? 0 : (last - first + 1) * 0.01;
}

TEST(BuiltInSoundPlaybackDeathTest, AScorePlaysThroughSoundfontAIntoAFileWhileItsNotesLight) {
    NV_EXPECT_CHILD_PASSES([] {
        CPlayingApp app;
        ASSERT_NE(app.doc, nullptr);
        CNotavia4App* program = CNotavia4App::GetInstance();
        ASSERT_NE(program, nullptr);
        const QString live = app.dir.filePath("live.wav");
        CFluidSynthSettingsManager settings(CFluidSynthSettingsManager::kSettingsIds[0]);
        settings.Load();
        settings.Set("audio.driver", "file");
        settings.Set("audio.file.name", live.toUtf8().constData());
        settings.Save();
        // Playback goes to Soundfont A alone (engine device 1), which opens with the stored driver.
        ASSERT_NE(CMidiPlayback::m_pInstance, nullptr);
        CMidiPlayback::m_pInstance->SetDeviceMask(0b10);
        app.doc->GetInstrumentList()->ForceUpdateInstrumentAssignment();
        ASSERT_NE(CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::SoundfontA), nullptr);
        // The synthesiser renders with the stored driver from its next reset on; the stop resets it again,
        // which starts the file afresh, so the file is read as it is written.
        CNativeSoundsPlayer::MidiOutReset(
            CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::SoundfontA));
        QTest::qWait(300); // a moment of silence before the music
        QByteArray wav;
        const double played = app.PlayToTheEnd([&] {
            QFile written(live);
            if (written.open(QIODevice::ReadOnly))
                wav = written.readAll();
        });
        ASSERT_GT(played, 1.0);
        EXPECT_GT(app.lights.on, 0) << "the score view was told to light the sounding notes";
        EXPECT_GE(app.lights.off, app.lights.on) << "every light is put out";
        double before = 0;
        const double span = SoundingSpan(WavLeft(wav), &before);
        std::printf("played %.2f s; sound for %.2f s after %.2f s of silence\n", played, span, before);
        EXPECT_GT(before, 0.2) << "silent until the music starts";
        EXPECT_NEAR(span, played, 1.0) << "the sound lasts as the music, with the last note's release";
    });
}

TEST(BuiltInSoundPlaybackDeathTest, AScoreExportsThroughTheAudioUnitsChainToAnAiffFromItsFirstSound) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CAudioComponentDoubles doubles;
        CPlayingApp app;
        ASSERT_NE(app.doc, nullptr);
        CNotavia4App* program = CNotavia4App::GetInstance();
        program->SetHiddenPropertyValue_string(CAudioUnitsHost::kChainSetting,
                                               CString("Apple: DLSMusicDevice|3|1635085685|1684828960|1634758764"));
        // The Audio Units device is engine device 5.
        CMidiPlayback::m_pInstance->SetDeviceMask(1u << 5);
        app.doc->GetInstrumentList()->ForceUpdateInstrumentAssignment();
        ASSERT_NE(CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::AudioUnits), nullptr);
        CNotavia4View* view = nvtest::ScorePaneOf(app.doc);
        ASSERT_NE(view, nullptr);
        const QString aiff = app.dir.filePath("Etude.aiff");
        // The export plays the score and follows it to its end on a worker, under the progress window, while the
        // playback runs on this thread.
        CProgressInterface::sWorkSyncAndDontShowProgress = false;
        ASSERT_TRUE(view->SaveNativeSoundsAsAudioFile(CString(aiff)));
        EXPECT_FALSE(app.doc->GetMidi()->IsPlaying());
        EXPECT_FALSE(doubles.Instrument().Events().empty());
        QFile file(aiff);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_GT(bytes.size(), 54 + 4 * 512);
        EXPECT_EQ(bytes.left(4), "FORM");
        EXPECT_TRUE(bytes[54] != 0 || bytes[55] != 0 || bytes[58] != 0 || bytes[59] != 0) << "from the first sound";
        if (!QStandardPaths::findExecutable("soxi").isEmpty()) {
            QProcess soxi;
            soxi.start("soxi", {aiff});
            ASSERT_TRUE(soxi.waitForFinished(30000));
            const QString info = QString::fromUtf8(soxi.readAllStandardOutput());
            EXPECT_TRUE(info.contains("Sample Rate    : 44100")) << info.toStdString();
            EXPECT_TRUE(info.contains("Channels       : 2")) << info.toStdString();
            EXPECT_TRUE(info.contains("16-bit")) << info.toStdString();
        }
    });
}

} // namespace built_in_sound_playback_test
