// The built-in sound on a 3-minute song of 8 parts with the full General MIDI SoundFont: offline rendering into raw
// and AIFF files (how many times faster than the music), MP3 encoding of the raw file, and opening Soundfont A and
// B together (the time, and the process's peak memory after it).
#include <benchmark/benchmark.h>

#include "Source/MIDI/AudioFileWriter.h"
#include "Source/MIDI/MP3Encoder.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsDevice.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "tests/support/AudioComponentDoubles.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace nv;

constexpr double kSongSeconds = 180;
// A score of 1,000 bars of four beats.
constexpr int k1000BarBeats = 4000;
constexpr const char* kSoundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

using Bytes = std::vector<unsigned char>;

void Vlq(Bytes& out, unsigned value) {
    unsigned char stack[5];
    int n = 0;
    do {
        stack[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n--)
        out.push_back(stack[n] | (n ? 0x80 : 0));
}

void Big(Bytes& out, unsigned value, int n) {
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Eight parts on their own channels and programs, each playing a note on every beat at 120 beats a minute
// (division 480), the parts a third apart: 3 minutes, or as many beats as asked.
Bytes SongFile(int beats = static_cast<int>(kSongSeconds * 2)) {
    const unsigned char programs[8] = {0, 40, 41, 42, 73, 71, 56, 32};
    Bytes file = {'M', 'T', 'h', 'd'};
    Big(file, 6, 4);
    Big(file, 1, 2);
    Big(file, 8, 2);
    Big(file, 480, 2);
    for (int part = 0; part < 8; ++part) {
        Bytes track = {0x00, static_cast<unsigned char>(0xC0 | part), programs[part]};
        for (int beat = 0; beat < beats; ++beat) {
            const auto key = static_cast<unsigned char>(48 + part * 4 + beat % 7);
            // Each note is held for 440 ticks of its beat's 480.
            Vlq(track, beat == 0 ? 0 : 40);
            track.insert(track.end(), {static_cast<unsigned char>(0x90 | part), key, 80});
            Vlq(track, 440);
            track.insert(track.end(), {static_cast<unsigned char>(0x80 | part), key, 0});
        }
        Vlq(track, 40);
        track.insert(track.end(), {0xFF, 0x2F, 0x00});
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        Big(file, static_cast<unsigned>(track.size()), 4);
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

// The application's settings with the synthesisers' hidden settings, the full SoundFont in a resource folder, and
// the song's file.
struct Fixture {
    Fixture() {
        setenv("NV_RESOURCE_DIR", resources.path().toUtf8().constData(), 1);
        QFile::link(kSoundfont, resources.filePath("FluidR3_GM.sf2"));
        CGProperties::getInstance() = &owner;
        owner.InitializeHiddenProperties(false);
        for (unsigned id : CFluidSynthSettingsManager::kSettingsIds)
            CFluidSynthSettingsManager::InitializeHiddenProperties(&owner, id);
        CFluidSynthSoundfontsManager::InitializeHiddenProperties(&owner);
        QFile song(work.filePath("song.mid"));
        const Bytes bytes = SongFile();
        song.open(QIODevice::WriteOnly);
        song.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        QFile longSong(work.filePath("1000-bars.mid"));
        const Bytes longBytes = SongFile(k1000BarBeats);
        longSong.open(QIODevice::WriteOnly);
        longSong.write(reinterpret_cast<const char*>(longBytes.data()), static_cast<qint64>(longBytes.size()));
    }
    QTemporaryDir resources;
    QTemporaryDir work;
    IPropertiesOwner owner;
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void Render(benchmark::State& state, const char* name) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        CFluidSynthFileWriter writer(8364, 8363, CString(f.work.filePath(name)));
        writer.SetMidFilePath(CString(f.work.filePath("song.mid")));
        writer.ThreadProc(nullptr);
    }
    state.counters["times_real_time"] =
        benchmark::Counter(kSongSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = static_cast<double>(QFile(f.work.filePath(name)).size());
}

void BM_RenderRaw(benchmark::State& state) {
    Render(state, "song.raw");
}
BENCHMARK(BM_RenderRaw)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_RenderAiff(benchmark::State& state) {
    Render(state, "song.aiff");
}
BENCHMARK(BM_RenderAiff)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The export of a score of 1,000 bars (33 minutes of music) into an AIFF file.
void BM_RenderAiffOf1000Bars(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        CFluidSynthFileWriter writer(8364, 8363, CString(f.work.filePath("1000-bars.aiff")));
        writer.SetMidFilePath(CString(f.work.filePath("1000-bars.mid")));
        writer.ThreadProc(nullptr);
    }
    state.counters["times_real_time"] =
        benchmark::Counter(k1000BarBeats / 2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = static_cast<double>(QFile(f.work.filePath("1000-bars.aiff")).size());
}
BENCHMARK(BM_RenderAiffOf1000Bars)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EncodeMp3(benchmark::State& state) {
    Fixture& f = TheFixture();
    const QString raw = f.work.filePath("for-mp3.raw");
    {
        CFluidSynthFileWriter writer(8364, 8363, CString(raw));
        writer.SetMidFilePath(CString(f.work.filePath("song.mid")));
        writer.ThreadProc(nullptr);
    }
    for (auto _ : state) {
        MP3Encoder encoder(MP3HostOrder);
        encoder.SetParameters(MP3Encoder::ParametersFromSettings(1, 0, 1));
        if (!encoder.Encode(nullptr, CString(raw), CString(f.work.filePath("song.mp3")), 0))
            state.SkipWithError("the encoder failed");
    }
    state.counters["times_real_time"] =
        benchmark::Counter(kSongSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeMp3)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_OpenSoundfontsAAndB(benchmark::State& state) {
    Fixture& f = TheFixture();
    // No sound card is needed: the file driver plays into a file of the work folder.
    for (unsigned id : {8364u, 8380u}) {
        CFluidSynthSettingsManager settings(id);
        settings.Load();
        settings.Set("audio.driver", "file");
        settings.Set("audio.file.name", f.work.filePath(QString("live%1.wav").arg(id)).toUtf8().constData());
        settings.Save();
    }
    for (auto _ : state) {
        CNativeSoundsDevice* a = nullptr;
        CNativeSoundsDevice* b = nullptr;
        if (CNativeSoundsPlayer::MidiOutOpen(&a, 0, 0, 0, 0) != 0 || CNativeSoundsPlayer::MidiOutOpen(&b, 1, 0, 0, 0))
            state.SkipWithError("a device did not open");
        state.PauseTiming();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        CNativeSoundsPlayer::MidiOutClose(a);
        CNativeSoundsPlayer::MidiOutClose(b);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSoundfontsAAndB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The Audio Units device over the test doubles: the instrument, and the default output rendering in real time.
struct AudioUnitsFixture {
    AudioUnitsFixture() {
        TheFixture();
        IPropertiesOwner* owner = CGProperties::getInstance();
        static const bool declared = [owner] {
            for (unsigned id : {CAudioUnitsHost::kLibrarySetting, CAudioUnitsHost::kChainSetting})
                owner->CreateItem_string(id, false, CString(""), false);
            return true;
        }();
        (void)declared;
        owner->SetHiddenPropertyValue_string(CAudioUnitsHost::kChainSetting,
                                             CString("Apple: DLSMusicDevice|3|1635085685|1684828960|1634758764"));
    }
    nvtest::CAudioComponentDoubles doubles;
};

void BM_OpenAudioUnitsDevice(benchmark::State& state) {
    AudioUnitsFixture f;
    for (auto _ : state) {
        CAudioUnitsDevice device;
        if (!device.Initialize())
            state.SkipWithError("the device did not open");
        state.PauseTiming();
        device.Finalize();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAudioUnitsDevice)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The render notification's work for one 512-frame float stereo buffer, the writer's file open.
void BM_AiffRenderNotification(benchmark::State& state) {
    Fixture& f = TheFixture();
    CAiffFileWriter writer(CString(f.work.filePath("notify.aiff")));
    std::vector<float> samples(1024, 0.25f);
    au::AudioBufferList list;
    list.mNumberBuffers = 1;
    list.mBuffers[0].mNumberChannels = 2;
    list.mBuffers[0].mDataByteSize = 4096;
    list.mBuffers[0].mData = samples.data();
    au::AudioTimeStamp stamp;
    std::uint64_t buffers = 0;
    for (auto _ : state) {
        au::AudioUnitRenderActionFlags flags = au::kAudioUnitRenderAction_PostRender;
        CAiffFileWriter::AURenderProc(&writer, &flags, &stamp, 0, 512, &list);
        // Real time gives the disk 11.6 ms a buffer; keep the queue from filling faster than that.
        if (++buffers % 512 == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            state.ResumeTiming();
        }
    }
    state.counters["dropped"] = static_cast<double>(writer.DroppedBuffers());
}
BENCHMARK(BM_AiffRenderNotification)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// A minute recorded from the chain in real time: buffers dropped and the writer's largest lag behind the render.
void BM_AiffCaptureOfAMinute(benchmark::State& state) {
    AudioUnitsFixture f;
    for (auto _ : state) {
        CAudioUnitsDevice device;
        if (!device.Initialize()) {
            state.SkipWithError("the device did not open");
            break;
        }
        device.CreatePlaybackWriter(CString(TheFixture().work.filePath("minute.aiff")));
        auto* writer = static_cast<CAiffFileWriter*>(device.GetPlaybackWriter());
        device.OnMidiMessage(0x00643C90);
        std::uint64_t lag = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            lag = std::max<std::uint64_t>(lag, writer->QueuedFrames());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        state.counters["dropped_buffers"] = static_cast<double>(writer->DroppedBuffers());
        state.counters["max_lag_ms"] = static_cast<double>(lag) * 1000.0 / 44100.0;
        state.counters["buffers"] = static_cast<double>(f.doubles.RenderedBuffers());
        device.DeletePlaybackWriter();
        device.Finalize();
    }
}
BENCHMARK(BM_AiffCaptureOfAMinute)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
