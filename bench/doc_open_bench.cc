// Opening a long score to its first painted page: the 1,000-bar x 8-row benchmark score opened through the
// application's open road (reading, building the score, its frame and both panes, the layout) until the visible page
// of the score pane has been painted, in this process; and the whole program started with the file on its command
// line until it has opened it (it then remembers the file in its settings store), with the program's peak memory
// while the score is open. The settings store and data folder are in a temporary folder,
// the language chosen there, so that no start asks for it.
#include <benchmark/benchmark.h>

#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Score/Score.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QScrollArea>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kRows = 8;
constexpr int kBars = 1000;
// Hidden setting 265, the last opened score file, as the store keys it.
constexpr const char* kLastFileKey = "109";

nv::CMacPreferences Store() {
    return nv::CMacPreferences("Velmora", "Notavia Reader", nv::CMacPreferences::CurrentUser,
                               nv::CMacPreferences::AnyHost);
}

// A private folder for the store, the data folder and the score file, made before Qt reads the environment.
struct CBenchEnvironment {
    CBenchEnvironment() {
        char pattern[] = "/tmp/nv-doc-open-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern))
            folder = made;
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("NV_NOT_IMPLEMENTED", "ignore", 1);
        QCoreApplication::setOrganizationName("Velmora");
        QCoreApplication::setOrganizationDomain("velmora.example");
        QCoreApplication::setApplicationName("Notavia Reader");
        Store().SetString("Language", "Language", "English");
        score = folder + "/benchmark.enf";
    }
    ~CBenchEnvironment() {
        if (!folder.empty()) {
            const std::string command = "rm -rf '" + folder + "'";
            (void)std::system(command.c_str());
        }
    }
    std::string folder;
    std::string score;
};

CBenchEnvironment& Environment() {
    static CBenchEnvironment environment;
    return environment;
}

// Writes the benchmark score once; false when it can't be written.
bool WriteBenchmarkScore() {
    static const bool written = [] {
        nvtest::CTestScoreDocument doc;
        nv::CScore score;
        score.CreateScoreEmpty(&doc);
        nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, kBars));
        nv::CENFSaver saver{nv::CString(Environment().score.c_str())};
        return score.Save(saver, false) && saver.SaveToDisk();
    }();
    return written;
}

int g_argc = 1;
char g_arg0[] = "notavia";
char* g_argv[] = {g_arg0, nullptr};

// The peak resident size of a process in kB (VmHWM), 0 when unknown.
long PeakMemoryKb(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

void BM_OpenToFirstPaintInProcess(benchmark::State& state) {
    Environment();
    if (!WriteBenchmarkScore()) {
        state.SkipWithError("the benchmark score can't be written");
        return;
    }
    nv::CNotavia4App app(g_argc, g_argv);
    if (!app.nv::CWinApp::InitApplication() || !app.InitInstance()) {
        state.SkipWithError("the application does not start");
        return;
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        nv::CDocument* doc = app.OpenDocumentFile(Environment().score.c_str());
        if (!doc) {
            state.SkipWithError("the score does not open");
            return;
        }
        nv::POSITION pos = doc->GetFirstViewPosition();
        auto* frame = dynamic_cast<nv::CEMFFrame*>(doc->GetNextView(pos)->GetParentFrame());
        auto* pane = frame ? dynamic_cast<nv::CNotavia4View*>(frame->GetActiveView()) : nullptr;
        if (!pane) {
            state.SkipWithError("the score has no score pane");
            return;
        }
        // The visible page painted as the window would paint it.
        benchmark::DoNotOptimize(pane->GetScrollArea()->viewport()->grab());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["peak_kB"] = static_cast<double>(PeakMemoryKb("self"));
        doc->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenToFirstPaintInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The program beside the benchmarks' folder: <build>/notavia for <build>/bench/doc_open_bench.
std::string ProgramPath() {
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return std::string();
    std::string path(self, static_cast<std::size_t>(length));
    path.erase(path.rfind('/'));
    return path + "/../notavia";
}

// The program remembers the file once the score is read and laid out, before its frame is shown: the frame and its
// first paint follow in the same turn of the event loop and are not in this figure.
void BM_OpenToFirstPaintProcess(benchmark::State& state) {
    Environment();
    const std::string program = ProgramPath();
    if (::access(program.c_str(), X_OK) != 0 || !WriteBenchmarkScore()) {
        state.SkipWithError("the program is not built or the score can't be written");
        return;
    }
    long peakKb = 0;
    for (auto _ : state) {
        Store().SetString("Settings", kLastFileKey, "");
        const auto start = std::chrono::steady_clock::now();
        char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(Environment().score.c_str()),
                             nullptr};
        pid_t child = 0;
        if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
            state.SkipWithError("the program does not start");
            return;
        }
        while (std::string(Store().GetString("Settings", kLastFileKey, "")) != Environment().score) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                state.SkipWithError("the program ended before it opened the score");
                return;
            }
            ::usleep(2000);
        }
        const auto opened = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(opened - start).count());
        ::usleep(500000);
        peakKb = std::max(peakKb, PeakMemoryKb(std::to_string(child)));
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    state.counters["peak_kB"] = static_cast<double>(peakKb);
}
BENCHMARK(BM_OpenToFirstPaintProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
