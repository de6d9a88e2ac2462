// The jukebox in the running program, playing into a recording built-in device: a file of a note every 100 ms
// plays while the next file, the 1,000-bar x 8-row benchmark score, is opened meanwhile (the latest note-on
// against its due time, and the opening time); with no pause, the last note-off of one file to the first note-on
// of the next; and a recording fed 1,000 injected messages a second, the time of each input notice's handling.
#include <benchmark/benchmark.h>

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/Jukebox.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiRecState.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/MIDI/Timer/Timer16.h"
#include "Source/UI/JukeboxDocument.h"
#include "Source/UI/Notavia4App.h"
#include "bench/BenchApp.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/RecordingMidiDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nv;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 8;
constexpr int kBars = 1000;
// Milliseconds per tick, not a count of ticks. The lateness check multiplies it by the 10 ticks
// between two note-ons, so it has to change with the division or the tempo in PulseSmf.
constexpr int kTicks = 10; // 10 ms a tick: division 100 at one quarter a second
constexpr int kNotes = 60;

nvbench::CBenchEnvironment& Environment() {
    static nvbench::CBenchEnvironment environment("nv-jukebox-bench");
    return environment;
}

// Writes the low n bytes of value, highest byte first, as MIDI files want their numbers:
// Append(out, 100, 2) adds 00 64. Higher bytes are dropped without notice, and n may be at most 4.
void Append(std::string& out, unsigned value, int n) {
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A format-0 file at division 100 and a second a quarter: kNotes notes, one every 100 ms, each 50 ms long.
std::string PulseSmf() {
    std::string track;
    // The explicit lengths here and below are needed because the data holds zero bytes: built from
    // the bare literal, this string would be empty. The tempo is 0x0F4240 = 1,000,000 microseconds
    // a quarter.
    track += std::string("\x00\xFF\x51\x03\x0F\x42\x40", 7);
    for (int i = 0; i < kNotes; ++i) {
        // The first note starts at tick 0; each later one starts 5 ticks after the previous
        // note-off. With the 5 ticks a note sounds, that makes 10 ticks, or 100 ms, from one
        // note-on to the next.
        track += std::string(i == 0 ? "\x00" : "\x05", 1) + std::string("\x90\x3C\x64", 3);
        track += std::string("\x05\x80\x3C\x40", 4);
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string out = "MThd";
    Append(out, 6, 4);
    Append(out, 0, 2);
    Append(out, 1, 2);
    Append(out, 100, 2);
    out += "MTrk";
    // The chunk length must count the end-of-track event too, so it is taken once the track is
    // complete: 7 + 60 * 8 + 4 = 491 bytes.
    Append(out, static_cast<unsigned>(track.size()), 4);
    return out + track;
}

struct CJukeboxBenchApp {
    CJukeboxBenchApp() {
        Environment();
        pulse = Environment().folder + "/pulse.mid";
        score = Environment().folder + "/benchmark.enf";
        QFile file(QString::fromStdString(pulse));
        if (file.open(QIODevice::WriteOnly)) {
            const std::string bytes = PulseSmf();
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        file.close();
        written = nvbench::WriteBenchmarkScoreFile(score, kRows, kBars);
        started = nvbench::StartApplication(app);
        if (CMidiPlayback::m_pInstance)
            CMidiPlayback::m_pInstance->SetDeviceMask(0b10);
    }
    // Members are built in the order of declaration, so the recording devices are in place before
    // the application is made.
    nvtest::CRecordingMidiDevice devices{2};
    CNotavia4App app{nvbench::AppArgc(), nvbench::AppArgv()};
    std::string pulse;
    std::string score;
    bool written = false;
    bool started = false;
};

// Made on first use and never deleted, so no destructor runs at exit. The benchmarks share this
// one application, its devices and their log.
CJukeboxBenchApp& App() {
    static CJukeboxBenchApp* app = new CJukeboxBenchApp;
    return *app;
}

// Runs the list to its end; the note messages the device got, with their times, and the opening times.
struct CRun {
    std::vector<nvtest::MidiLogEntry> messages;
    // One entry for each call of the opener, in calling order, whether or not the file could be
    // opened.
    std::vector<double> openSeconds;
};

// Plays the files by running the event loop on this thread until the jukebox is idle. Running out
// of time is not reported here: the callers notice it by the note messages they lack.
CRun RunList(const std::vector<std::string>& files, int pause) {
    CJukeboxBenchApp& app = App();
    CRun run;
    CJukebox::SetDocumentOpener([&run](const std::string& path) {
        const auto start = Clock::now();
        std::unique_ptr<IJukeboxDocument> document = CJukeboxDocument::Open(path);
        run.openSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        return document;
    });
    CJukebox* jukebox = CJukebox::GetInstance(true);
    jukebox->m_files = files;
    jukebox->m_nPauseSeconds = pause;
    // The log outlives a run, so notes of an earlier list would otherwise be counted in this one.
    app.devices.Log().Clear();
    jukebox->StartPlaying(nullptr);
    QElapsedTimer clock;
    clock.start();
    // Started, then idle again.
    while (!jukebox->HasCurrentDocument() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Loading counts as busy too, or the loop could end between two files, when there is no
    // current document. The 120 seconds run from the start of the list, not from this loop.
    while ((jukebox->HasCurrentDocument() || jukebox->IsLoading()) && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    jukebox->StopPlaying(nullptr);
    QCoreApplication::processEvents();
    for (const nvtest::MidiLogEntry& entry : app.devices.Log().Of("msg")) {
        // Dropping the low four bits ignores the channel, so 0x93 counts as 0x90.
        const unsigned status = static_cast<unsigned>(entry.a) & 0xF0;
        if (status == 0x90 || status == 0x80)
            run.messages.push_back(entry);
    }
    return run;
}

int NotesOf(CMidiTrack* track) {
    int notes = 0;
    for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
        for (CMidiTrackEvent* event : m->GetEvents())
            notes += dynamic_cast<CMidiNote*>(event) ? 1 : 0;
    return notes;
}

// The status is in the low byte and the velocity in bits 16 to 23: 0x643C90 is a note-on, while
// 0x003C90, with velocity 0, is a note-off by MIDI convention.
bool IsNoteOn(const nvtest::MidiLogEntry& entry) {
    return (entry.a & 0xF0) == 0x90 && (entry.a & 0xFF0000) != 0;
}

void BM_NoteOnLatenessWhileTheNextFilePreloads(benchmark::State& state) {
    CJukeboxBenchApp& app = App();
    if (!app.started || !app.written) {
        state.SkipWithError("the application or the benchmark score is missing");
        return;
    }
    for (auto _ : state) {
        // The score is only preloaded: the list stops once the pulse has played (the score is the last entry, and
        // its play is cut at once).
        CRun run = RunList({app.pulse, app.score}, 5);
        // The score's notes may follow in the same log, so only the first 60 note-ons, those of
        // the pulse, are kept.
        std::vector<Clock::time_point> ons;
        for (const nvtest::MidiLogEntry& entry : run.messages)
            if (IsNoteOn(entry) && ons.size() < static_cast<size_t>(kNotes))
                ons.push_back(entry.at);
        if (ons.size() < static_cast<size_t>(kNotes)) {
            state.SkipWithError("the pulse did not play through");
            return;
        }
        double late = 0;
        for (size_t i = 0; i < ons.size(); ++i) {
            // Due times count from the first note-on heard, so a delay common to all notes does
            // not show. Note 59 is due 5,900 ms after note 0; notes that come early leave the
            // maximum at 0 or above.
            const auto due = ons[0] + std::chrono::milliseconds(static_cast<int>(i) * kTicks * 10);
            late = std::max(late, std::chrono::duration<double, std::milli>(ons[i] - due).count());
        }
        state.SetIterationTime(late / 1000.0);
        state.counters["max_late_ms"] = late;
        state.counters["interval_ms"] =
            std::chrono::duration<double, std::milli>(ons.back() - ons.front()).count() / (kNotes - 1);
        // Entry 1 is the opening of the score, the second file; -1 means it was never opened.
        state.counters["preload_ms"] = run.openSeconds.size() > 1 ? run.openSeconds[1] * 1000.0 : -1;
    }
}
// The time shown is the one given to SetIterationTime, in seconds. The count is fixed at one
// because a single round already plays for about six seconds.
BENCHMARK(BM_NoteOnLatenessWhileTheNextFilePreloads)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

void BM_GapToTheNextFileWithoutPause(benchmark::State& state) {
    CJukeboxBenchApp& app = App();
    if (!app.started || !app.written) {
        state.SkipWithError("the application or the benchmark score is missing");
        return;
    }
    for (auto _ : state) {
        CRun run = RunList({app.pulse, app.pulse}, 0);
        // The first file's last note-off is its kNotes-th; the next file's first note-on follows it.
        int offs = 0;
        Clock::time_point lastOff{};
        Clock::time_point nextOn{};
        for (const nvtest::MidiLogEntry& entry : run.messages) {
            // Note-ons are passed over until the 60th note-off is found; the first one after it
            // belongs to the second file. That file's first note is at tick 0, so the gap holds no
            // written rest.
            if (!IsNoteOn(entry) && offs < kNotes) {
                if (++offs == kNotes)
                    lastOff = entry.at;
            } else if (IsNoteOn(entry) && offs == kNotes) {
                nextOn = entry.at;
                break;
            }
        }
        // The default time point stands for "not found".
        if (nextOn == Clock::time_point{}) {
            state.SkipWithError("the second file did not start");
            return;
        }
        const double gap = std::chrono::duration<double>(nextOn - lastOff).count();
        state.SetIterationTime(gap);
        state.counters["gap_ms"] = gap * 1000.0;
    }
}
BENCHMARK(BM_GapToTheNextFileWithoutPause)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

void BM_InputNoticeAtAThousandMessagesASecond(benchmark::State& state) {
    App();
    nvtest::COperatedMidiDocument doc;
    doc.AddPart(1, 64);
    CMidiState midiState(&doc.m_Midi);
    auto attached = std::make_unique<CMidiRecState>(&midiState);
    // Ownership moves to midiState on the next line, so a plain pointer is kept for the calls
    // below.
    CMidiRecState* rec = attached.get();
    midiState.AttachRecState(std::move(attached));
    rec->SetRecordingTrack(doc.m_Midi.GetPart(0)->GetTrack(1));
    // Without a lead-in every message counts from the first.
    const int leadIn = CMidiRecState::GetLeadInMeasures(kRecordAll);
    CMidiRecState::SetLeadInMeasures(0);
    midiState.OnStartRec(kRecordAll);
    CMidiRecState::SetLeadInMeasures(leadIn);
    CMidiTimerDll::StartRecord(0, nullptr, 0, rec->GetBuffer(), 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0);
    for (auto _ : state) {
        std::atomic<bool> done{false};
        // A keyboard played fast: a note-on or note-off every millisecond.
        std::thread player([&done] {
            for (int i = 0; i < 2000; ++i) {
                // Two messages in a row share a key, and the keys run from 40 to 79 and start
                // again: i = 2 gives 0x502990, key 41 down, and i = 3 gives 0x2980, the same key
                // up.
                const unsigned key = 40 + static_cast<unsigned>(i / 2 % 40);
                const unsigned message = (i % 2 == 0 ? 0x500090u : 0x80u) | (key << 8);
                CMidiTimerDll::MidiMessage(FormatMidiGeneralMessage(0x9E, message), 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            done = true;
        });
        double worst = 0;
        double total = 0;
        int notices = 0;
        // The flag is read before the pending check: once it is true no message can follow, so
        // "nothing pending" is final. In the other order, a last message could slip in between the
        // two tests.
        while (!done || CMidiTimerDll::IsPending_WM_INPUTEVENT(rec->GetBuffer())) {
            if (CMidiTimerDll::IsPending_WM_INPUTEVENT(rec->GetBuffer())) {
                const auto start = Clock::now();
                rec->OnInputEvent();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                worst = std::max(worst, ms);
                total += ms;
                ++notices;
            }
            // Other events of the program are handled here, outside the measured time.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        // The thread must be joined before its object goes out of scope, or the program would be
        // terminated.
        player.join();
        // The worst notice is the result, since a mean would hide a single long stall.
        state.SetIterationTime(worst / 1000.0);
        state.counters["worst_ms"] = worst;
        state.counters["mean_ms"] = notices ? total / notices : 0;
        state.counters["notices"] = notices;
        // The player sends 1,000 pairs of note-on and note-off, the figure to compare this count
        // with. It covers the whole track, so a second iteration would add to the first.
        state.counters["notes"] = static_cast<double>(NotesOf(doc.m_Midi.GetPart(0)->GetTrack(1)));
    }
    CMidiTimerDll::StopRecord();
    rec->OnStop();
}
BENCHMARK(BM_InputNoticeAtAThousandMessagesASecond)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
