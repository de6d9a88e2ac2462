// Task-thread base of the framework over an operating-system thread. A subclass gives the thread's body in
// ThreadProc; Run starts it, and the object waits for it before it goes away.
#pragma once

#include <mutex>
#include <thread>

namespace nv {

class CMacThread {
public:
    CMacThread() = default;
    // Waits for the thread when there is one. A subclass whose ThreadProc uses its own members calls Dispose in
    // its own destructor, because they are gone by the time this one runs.
    virtual ~CMacThread();

    CMacThread(const CMacThread&) = delete;
    CMacThread& operator=(const CMacThread&) = delete;

    // Starts a thread that calls ThreadProc of this object; true. Starting again while the previous thread is
    // still attached terminates the process; a failure to create the thread throws std::system_error
    // ("thread constructor failed").
    bool Run();

    // Waits for the thread when there is one. Called on the thread itself (its body ending its own object),
    // the thread is let go instead, since it cannot wait for itself.
    void Dispose();

    // The thread's entry: calls ThreadProc of the object.
    static void TaskProc(void* object);

    // Run under the framework's older name; the arguments are not used.
    bool Create(bool suspended = false, unsigned stackSize = 0);

    // The number of threads the machine runs at once (at least 1).
    static int GetNProcessors();

protected:
    virtual void ThreadProc() = 0;

private:
    std::thread m_thread;
    // Held by Run until the thread object is stored, so the body never sees a half-made m_thread.
    std::mutex m_startLock;
};

// The framework's older name of the task-thread base.
using CThread = CMacThread;

} // namespace nv
