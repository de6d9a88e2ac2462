// Start-up time: the application object made and started up to the end of InitInstance in this process, and
// the whole program started headless as a separate process until it ends (it returns at once when no main
// window comes up). The settings store and the data folder are pointed at a temporary folder first.
#include <benchmark/benchmark.h>

#include "Source/UI/Notavia4App.h"

#include <QCoreApplication>

#include <chrono>
#include <climits>
#include <cstdlib>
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

void BM_StartupProcess(benchmark::State& state) {
    Environment();
    const std::string program = ProgramPath();
    if (::access(program.c_str(), X_OK) != 0) {
        state.SkipWithError("the program is not built");
        return;
    }
    for (auto _ : state) {
        char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t child = 0;
        if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
            state.SkipWithError("the program does not start");
            return;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end with 0");
            return;
        }
    }
}
BENCHMARK(BM_StartupProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
