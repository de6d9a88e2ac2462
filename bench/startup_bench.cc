// Start-up time: the application object made and started up to the end of InitInstance (main window shown) in
// this process, and the whole program started as a separate process until its main window is up, which it
// shows by counting the start in its settings store; the program is then asked to quit. The peak memory of the
// program at idle is reported as a counter. The settings store and the data folder are pointed at a temporary
// folder first, and the language is chosen there so that no start asks for it.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/UI/Notavia4App.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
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

// A private folder for the store and the data folder, made before Qt reads the environment.
struct CBenchEnvironment {
    CBenchEnvironment() {
        char pattern[] = "/tmp/nv-startup-bench-XXXXXX";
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
    }
    static nv::CMacPreferences Store() {
        return nv::CMacPreferences("Velmora", "Notavia Reader", nv::CMacPreferences::CurrentUser,
                                   nv::CMacPreferences::AnyHost);
    }
    ~CBenchEnvironment() {
        if (!folder.empty()) {
            const std::string command = "rm -rf '" + folder + "'";
            (void)std::system(command.c_str());
        }
    }
    std::string folder;
};

CBenchEnvironment& Environment() {
    static CBenchEnvironment environment;
    return environment;
}

int g_argc = 1;
char g_arg0[] = "notavia";
char* g_argv[] = {g_arg0, nullptr};

void BM_StartupInProcess(benchmark::State& state) {
    Environment();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            nv::CNotavia4App app(g_argc, g_argv);
            // Start-up ends with the About box, which waits for the user: it is closed as soon as it shows.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (QWidget* box = QApplication::activeModalWidget())
                    box->close();
            });
            closer.start(1);
            if (app.nv::CWinApp::InitApplication())
                app.InitInstance();
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
    }
}
BENCHMARK(BM_StartupInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The program beside the benchmarks' folder: <build>/notavia for <build>/bench/startup_bench.
std::string ProgramPath() {
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return std::string();
    std::string path(self, static_cast<std::size_t>(length));
    path.erase(path.rfind('/'));
    return path + "/../notavia";
}

// The peak resident size of a process in kB (VmHWM), 0 when unknown.
long PeakMemoryKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

void BM_StartupProcess(benchmark::State& state) {
    Environment();
    const std::string program = ProgramPath();
    if (::access(program.c_str(), X_OK) != 0) {
        state.SkipWithError("the program is not built");
        return;
    }
    long peakKb = 0;
    for (auto _ : state) {
        const int before = CBenchEnvironment::Store().GetInt("Settings", "92", 0);
        const auto start = std::chrono::steady_clock::now();
        char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t child = 0;
        if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
            state.SkipWithError("the program does not start");
            return;
        }
        // The start is counted right after the main window has been shown.
        while (CBenchEnvironment::Store().GetInt("Settings", "92", 0) == before) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                state.SkipWithError("the program ended before its main window showed");
                return;
            }
            ::usleep(2000);
        }
        const auto shown = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        // Idle: the start is over; let it settle, then read its peak.
        ::usleep(200000);
        peakKb = std::max(peakKb, PeakMemoryKb(child));
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end with 0");
            return;
        }
    }
    state.counters["peak_kB"] = static_cast<double>(peakKb);
}
BENCHMARK(BM_StartupProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
