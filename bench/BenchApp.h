// What the benchmarks that start the application share: a private folder for the settings store and the data
// folder, made before Qt reads the environment and removed at the end, with the language chosen there so that no
// start asks for it; the application's arguments; a closer of modal windows for the About box that ends start-up;
// and the program beside the benchmarks' folder, started as a separate process, waited for and measured.
#pragma once

#include "Source/Mac/MacOthers/System/MacPreferences.h"

#include <benchmark/benchmark.h>

#include <QTimer>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace nv {
class CDocument;
class CNotavia4App;
class CNotavia4View;
} // namespace nv

namespace nvbench {

class CBenchEnvironment {
public:
    // The folder is made under /tmp with prefix as the start of its name.
    explicit CBenchEnvironment(const char* prefix);
    ~CBenchEnvironment();
    CBenchEnvironment(const CBenchEnvironment&) = delete;
    CBenchEnvironment& operator=(const CBenchEnvironment&) = delete;

    // The program's settings store in the folder.
    static nv::CMacPreferences Store();

    std::string folder; // empty when it could not be made
};

// The application's argument count and vector: the program's name alone.
int& AppArgc();
char** AppArgv();

// Closes each modal window as soon as it shows, while it lives: start-up ends with the About box, which waits for
// the user.
class CModalCloser {
public:
    CModalCloser();

private:
    QTimer m_timer;
};

// Writes the benchmark score of rows x bars to path once per process; false when it can't be written.
bool WriteBenchmarkScoreFile(const std::string& path, int rows, int bars);
// Starts app up to the end of InitInstance, closing the About box that ends start-up; false when it does not start.
bool StartApplication(nv::CNotavia4App& app);
// Opens the score file through the application's open road; its score pane, with the document in doc, or null
// (with doc null when nothing opened).
nv::CNotavia4View* OpenScorePane(nv::CNotavia4App& app, const std::string& path, nv::CDocument*& doc);

// The program beside the benchmarks' folder: <build>/notavia for <build>/bench/<benchmark>.
std::string ProgramPath();
// The peak resident size in kB (VmHWM) of a process ("self" or a process id), 0 when unknown.
long PeakMemoryKb(const std::string& pid);
// The program started with arguments after its own path; 0 when it does not start.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments);
// Waits until ready() holds, looking every 2 ms; false when the child ended first.
bool WaitForProgram(pid_t child, const std::function<bool()>& ready);
// Asks the child to end and waits for it; whether it ended with 0.
bool StopProgram(pid_t child);

// What one measured start of the program waits for and checks.
struct CProgramStart {
    std::vector<std::string> arguments; // after the program's path
    std::function<bool()> ready;        // the start is over
    const char* endedEarly;             // the error when the program ends before it is ready
    unsigned settleMicroseconds;        // waited after the start before its peak memory is read
    bool mustEndWithZero;               // an end with another status is an error
};

// One iteration's start of program: timed (manual time) from the start until start.ready(), its peak memory
// (after it settled) taken into peakKb, then the program asked to end. False, with the error set on state, when it
// does not start, ends before it is ready, or (start.mustEndWithZero) ends with another status than 0.
bool TimeProgramStart(benchmark::State& state, const std::string& program, const CProgramStart& start, long& peakKb);

} // namespace nvbench
