/*
 * Supports benchmarks that run the application inside this process and benchmarks that time it as
 * a separate program. For the first, CBenchEnvironment points settings and data at a temporary
 * folder, and the later helpers write a score, start the application and open a pane on it. For
 * the second, TimeProgramStart launches a child, polls until it is ready, reads its peak memory
 * and stops it. The environment must exist before the Qt application object, which reads the
 * platform variable when it is constructed.
 */
#include "bench/BenchApp.h"

#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Score/Score.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nvbench {

CBenchEnvironment::CBenchEnvironment(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp replaces the six X characters in pattern's own buffer; on failure folder stays
    // empty, which the destructor tests.
    if (const char* made = ::mkdtemp(pattern.data()))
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

CBenchEnvironment::~CBenchEnvironment() {
    if (folder.empty())
        return;
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

nv::CMacPreferences CBenchEnvironment::Store() {
    return nv::CMacPreferences("Velmora", "Notavia Reader", nv::CMacPreferences::CurrentUser,
                               nv::CMacPreferences::AnyHost);
}

namespace {
// Qt keeps referring to argc and argv for the application object's whole life, so they have static
// storage.
int g_argc = 1;
char g_arg0[] = "notavia";
char* g_argv[] = {g_arg0, nullptr};
} // namespace

int& AppArgc() {
    return g_argc;
}

char** AppArgv() {
    return g_argv;
}

// The timer also fires inside a modal box's own event loop, which is how a box that blocks its
// caller gets closed. Each tick closes at most one box, and ticks stop when this object is
// destroyed.
CModalCloser::CModalCloser() {
    QObject::connect(&m_timer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    m_timer.start(1);
}

std::string ProgramPath() {
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return std::string();
    std::string path(self, static_cast<std::size_t>(length));
    // Drops the file name: /build/bench/runner gives /build/bench/../notavia.
    path.erase(path.rfind('/'));
    return path + "/../notavia";
}

long PeakMemoryKb(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // VmHWM is the peak resident size in kB; strtol skips the blanks after the label and stops
        // at the unit, so "VmHWM:  5120 kB" gives 5120.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    // The pointers borrow the text of program and arguments, which outlive the spawn call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // 0 can stand for failure because no child has that process id.
    return ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? child : 0;
}

// Polls about every 2 ms. On false the child has already been reaped, so its id must not be passed
// to StopProgram.
bool WaitForProgram(pid_t child, const std::function<bool()>& ready) {
    while (!ready()) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return false;
        ::usleep(2000);
    }
    return true;
}

bool StopProgram(pid_t child) {
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a normal exit with 0 counts; a child killed by the signal itself gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool TimeProgramStart(benchmark::State& state, const std::string& program, const CProgramStart& start, long& peakKb) {
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = StartProgram(program, start.arguments);
    if (child == 0) {
        state.SkipWithError("the program does not start");
        return false;
    }
    if (!WaitForProgram(child, start.ready)) {
        state.SkipWithError(start.endedEarly);
        return false;
    }
    const auto ready = std::chrono::steady_clock::now();
    // The time ends at readiness, so settling, the memory reading and shutdown are not counted.
    // The benchmark must be registered with UseManualTime for this value to be used.
    state.SetIterationTime(std::chrono::duration<double>(ready - begin).count());
    ::usleep(start.settleMicroseconds);
    // Read before stopping, since the figure goes away with the process; the maximum is kept
    // across iterations.
    peakKb = std::max(peakKb, PeakMemoryKb(std::to_string(child)));
    // StopProgram stands first so that the child is stopped even when its exit status does not
    // matter.
    if (!StopProgram(child) && start.mustEndWithZero) {
        state.SkipWithError("the program did not end with 0");
        return false;
    }
    return true;
}

bool WriteBenchmarkScoreFile(const std::string& path, int rows, int bars) {
    // Repetitions call a benchmark again; the file they time stays the one written first.
    static std::set<std::string> written;
    if (written.count(path))
        return true;
    nvtest::CTestScoreDocument doc;
    nv::CScore score;
    score.CreateScoreEmpty(&doc);
    nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(rows, bars));
    nv::CENFSaver saver{nv::CString(path.c_str())};
    if (!score.Save(saver, false) || !saver.SaveToDisk())
        return false;
    // Recorded only after a successful save, so a failed write is tried again. The path alone is
    // the key: other rows or bars under the same path keep the first file.
    written.insert(path);
    return true;
}

bool StartApplication(nv::CNotavia4App& app) {
    // Start-up ends with the About box; nothing after it may be closed unanswered.
    CModalCloser closer;
    // The qualified name calls the CWinApp version directly, bypassing any override.
    if (!app.nv::CWinApp::InitApplication() || !app.InitInstance())
        return false;
    QCoreApplication::processEvents();
    return true;
}

// Goes from the document's first view to its frame and takes the frame's active view, since the
// first view need not be the score pane. doc is set before the later checks, so it can be non-null
// when the result is null.
nv::CNotavia4View* OpenScorePane(nv::CNotavia4App& app, const std::string& path, nv::CDocument*& doc) {
    doc = app.OpenDocumentFile(path.c_str());
    if (!doc)
        return nullptr;
    nv::POSITION pos = doc->GetFirstViewPosition();
    nv::CView* view = doc->GetNextView(pos);
    auto* frame = view ? dynamic_cast<nv::CEMFFrame*>(view->GetParentFrame()) : nullptr;
    auto* pane = frame ? dynamic_cast<nv::CNotavia4View*>(frame->GetActiveView()) : nullptr;
    return pane && pane->GetScore() ? pane : nullptr;
}

} // namespace nvbench
