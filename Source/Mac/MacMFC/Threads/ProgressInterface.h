// Progress reporting of long work. The work runs on a worker thread while the user-interface thread runs the
// modal progress window, which shows how far the work has come and offers a Cancel button; the work reports in
// nested sub-processes, may set a message line and polls the cancel flag.
//
// The progress window belongs to the user interface, a layer above this one, so the window is reached through
// a runner that the application installs at start-up (SetProgressWindowRunner). Everything the window shows
// and the one thing it tells (cancel) live in CProgressState, shared by the worker and the window.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Threads/MacThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nv {

class CProgressInterface;
class CMultithreadProgressInterface;

// The fields that the worker and the progress window share: the worker writes the position and the message and
// finally the done flag, the window reads them on its refresh and sets the cancel flag. Numbers and flags are
// atomic; the message is copied whole under a lock, so neither side ever sees half a text. A caller that waits for
// the work without looking at the flag now and then installs a wake, which raising the flag calls.
class CProgressState {
public:
    // The clock starts here.
    CProgressState();

    CProgressState(const CProgressState&) = delete;
    CProgressState& operator=(const CProgressState&) = delete;

    // Fraction of the work done, 0 to 1.
    double GetPos() const { return m_dPos.load(); }
    void SetPos(double pos) { m_dPos.store(pos); }

    // Set once the work has returned and its result is stored. Setting it calls the installed wake afterwards.
    bool IsDone() const { return m_bDone.load(); }
    void SetDone(bool done);

    // Installs what SetDone(true) calls once the flag is up; an empty function removes it. The call runs on the
    // thread that sets the flag and under a lock that this takes as well, so once a removal has returned no wake
    // is under way or still to come. A waiter installs its wake before it looks at the flag: then either it sees
    // the flag up or the wake reaches it, and no end of the work goes unnoticed.
    void SetWakeOnDone(std::function<void()> wake);

    // Set when the user (or the program) asked the work to stop.
    bool IsCancel() const { return m_bCancel.load(); }
    void SetCancel(bool cancel) { m_bCancel.store(cancel); }

    // A copy of the message line that owns its characters.
    CString GetMessage() const;
    void SetMessage(const CString& message);

    // Start of the elapsed-time clock, in milliseconds of GetTickCount.
    unsigned GetStartTick() const { return m_dwStartTick.load(); }
    // The clock starts again now.
    void RestartClock();

private:
    std::atomic<double> m_dPos{0.0};
    std::atomic<bool> m_bDone{false};
    std::atomic<bool> m_bCancel{false};
    std::atomic<unsigned> m_dwStartTick{0};
    mutable std::mutex m_messageLock;
    std::string m_strMessage; // guarded by m_messageLock
    std::mutex m_wakeLock;
    std::function<void()> m_wakeOnDone; // guarded by m_wakeLock
};

// Runs the modal progress window of a run on the user-interface thread. Installed by the user interface.
class IProgressWindowRunner {
public:
    virtual ~IProgressWindowRunner() = default;
    // Shows the window over progress.GetState() and returns true once the window has seen the done flag. False,
    // at once, when no window can be shown on the calling thread; the run then waits without one.
    virtual bool RunModal(CProgressInterface& progress) = 0;
    virtual bool RunModal(CMultithreadProgressInterface& progress) = 0;
};

// Installs the runner of the progress window (not owned; null removes it) and returns the previous one.
// Without a runner, Run waits for the work without showing anything, turning the event loop meanwhile when it
// is called on the application's thread.
IProgressWindowRunner* SetProgressWindowRunner(IProgressWindowRunner* runner);
IProgressWindowRunner* GetProgressWindowRunner();

// The worker thread of a CProgressInterface.
class CMacProgressThread : public CMacThread {
public:
    CMacProgressThread() = default;
    ~CMacProgressThread() override;

    void SetOwner(CProgressInterface* owner) { m_pOwner = owner; }
    CProgressInterface* GetOwner() const { return m_pOwner; }

    // Runs the body on the calling thread.
    void RunSync() { ThreadProc(); }

protected:
    // Calls the owner's work, stores its answer (1 or 0) as the result and then sets the done flag. A work that
    // is empty or throws counts as an answer of 0: the flag is set in every case, so the window always closes.
    void ThreadProc() override;

private:
    CProgressInterface* m_pOwner = nullptr; // not owned
};

// The worker thread of a CMultithreadProgressInterface.
class CMProgressThread : public CMacThread {
public:
    CMProgressThread() = default;
    ~CMProgressThread() override;

    void SetOwner(CMultithreadProgressInterface* owner) { m_pOwner = owner; }
    CMultithreadProgressInterface* GetOwner() const { return m_pOwner; }

protected:
    // Calls the owner's work function with the owner and its data, stores the result and sets the done flag; a
    // missing or throwing function counts as a result of 0.
    void ThreadProc() override;

private:
    CMultithreadProgressInterface* m_pOwner = nullptr; // not owned
};

// One long work and its progress. Made on the caller's stack, run once, destroyed (which waits for the worker).
//
// The progress arithmetic: the interface starts as one sub-process of one step covering the whole bar.
// BeginSubproces(n) divides the share of the current step into n steps; Step moves within the innermost
// sub-process; EndSubproces returns to the enclosing one where it stood when the sub-process began. These
// calls belong to the work, on the worker thread; only the position they produce is shared with the window.
class CProgressInterface {
public:
    using WorkFunction = std::function<bool(CProgressInterface*)>;

    CProgressInterface(WorkFunction work, bool flag);
    // The work calls the plain function with this interface and the data; a non-zero answer counts as true.
    CProgressInterface(int (*work)(CProgressInterface*, void*), void* data, bool flag);
    // Waits for the worker before anything it uses goes away.
    ~CProgressInterface();

    CProgressInterface(const CProgressInterface&) = delete;
    CProgressInterface& operator=(const CProgressInterface&) = delete;

    // Empties the message; position 0 (also the window's), one step of the whole range, no open sub-process.
    void Reset();

    // Runs the work and returns its answer, 1 or 0. Normally the work runs on the worker thread while the
    // calling (user-interface) thread shows the modal progress window until the work has ended; while
    // sWorkSyncAndDontShowProgress is set, the work runs on the calling thread and nothing is shown. Whether
    // the user cancelled is the separate WasCancel.
    int Run();

    // Opens a sub-process of the given number of steps within the current step; fewer than one step counts as
    // one. The position stays where it is (the start of the sub-process).
    void BeginSubproces(int steps);
    // Closes the innermost sub-process: position, range and step return to what they were when it began. The
    // window's position is left until the next Step, SetPos or SetMessage. Without an open sub-process it does
    // nothing.
    void EndSubproces();
    // Advances the current sub-process by n steps.
    void Step(int n);
    // Moves the current sub-process to the given step.
    void SetSubprogressPos(int step);
    // Recomputes the position and hands it to the window.
    void SetPos();

    // The window's message line becomes the text (or the text of string id); then as SetPos.
    void SetMessage(const CString& message);
    void SetMessage(unsigned id);

    // Whether the run was asked to stop (the window's Cancel button or Cancel). The work polls it.
    bool WasCancel() const { return m_state.IsCancel(); }
    void Cancel() { m_state.SetCancel(true); }

    // The current absolute position, 0 to 1.
    double GetPos() const { return m_dPos; }

    // What the progress window shows.
    CProgressState& GetState() { return m_state; }
    const CProgressState& GetState() const { return m_state; }

    // While true, Run executes the work on the calling thread and shows no window. Set and restored on the
    // user-interface thread around work that must not show a window.
    static bool sWorkSyncAndDontShowProgress;

    // A slot the caller may fill before Run and the work read, or the work fill and the caller read after Run.
    void* m_pUserData = nullptr;

private:
    friend class CMacProgressThread;

    struct Level {
        double pos;
        double range;
        double base;
        int stepCount;
        int step;
    };

    void UpdatePos();

    CProgressState m_state;
    CMacProgressThread m_thread;
    double m_dPos = 0.0;
    double m_dRange = 1.0;
    double m_dBase = 0.0;
    int m_nStepCount = 1;
    int m_nStep = 0;
    std::vector<Level> m_levels;
    std::atomic<int> m_nResult{0};
    WorkFunction m_work;
    bool m_bFlag;
};

// Several workers summed into one bar. Its work function receives the interface and starts the workers itself;
// each worker reports on its own progress holder (GetWorkerProgress), and finished tasks are counted with
// AddTasksDone. Nothing in the program makes one today.
class CMultithreadProgressInterface {
public:
    using WorkFunction = int (*)(CMultithreadProgressInterface*, void*);

    CMultithreadProgressInterface(int workers, int tasks, WorkFunction work, void* data);
    // Waits for the thread before anything it uses goes away.
    ~CMultithreadProgressInterface();

    CMultithreadProgressInterface(const CMultithreadProgressInterface&) = delete;
    CMultithreadProgressInterface& operator=(const CMultithreadProgressInterface&) = delete;

    // Starts the thread that calls the work function, shows the modal progress window until it has ended, and
    // returns the function's result.
    int Run();

    // (Tasks done + the sum of the workers' positions) / number of tasks.
    double GetPos() const;

    // Worker i starts a new task: its progress holder is reset.
    void BeginTask(int worker);
    // Counts finished tasks.
    void AddTasksDone(int n = 1) { m_nTasksDone += n; }

    // The progress holder of worker i (a CProgressInterface without work), or null outside 0 .. workers - 1.
    CProgressInterface* GetWorkerProgress(int worker);
    int GetWorkerCount() const { return static_cast<int>(m_workers.size()); }

    // The window's message line.
    void SetMainMessage(const CString& message) { m_state.SetMessage(message); }
    void SetMainMessage(unsigned id);

    bool WasCancel() const { return m_state.IsCancel(); }
    // Cancels every worker, then the whole run.
    void Cancel();

    CProgressState& GetState() { return m_state; }
    const CProgressState& GetState() const { return m_state; }

private:
    friend class CMProgressThread;

    CProgressState m_state;
    std::vector<std::unique_ptr<CProgressInterface>> m_workers;
    CMProgressThread m_thread;
    int m_nTasks;
    std::atomic<int> m_nTasksDone{0};
    std::atomic<int> m_nResult{0};
    WorkFunction m_work;
    void* m_pData;
};

} // namespace nv
