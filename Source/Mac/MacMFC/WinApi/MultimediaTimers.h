// Win32 multimedia timer functions: a millisecond clock and periodic callbacks on a thread of their own.
//
// timeSetEvent starts a CMultimediaTimer whose thread waits one period, calls the callback, waits one period
// again, and so on; the wait is measured after each call. timeKillEvent stops the timer and waits for its
// thread. The callback runs on the timer's thread, never on the user-interface thread, and does its own
// locking. A callback may kill its own timer: the loop then ends after that callback, and the next call into the
// timers (or the end of the process) destroys the timer and joins its thread. The end of the process stops and
// joins every timer still running.
#pragma once

#include "Source/Mac/MacMFC/Threads/MacThread.h"
#include "Source/Mac/MacMFC/WinApi/MacTimer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace nv {

// The client's procedure: (timer id, message, user value, two reserved values).
typedef void (*LPTIMECALLBACK)(unsigned long id, unsigned message, unsigned user, unsigned reserved1,
                               unsigned reserved2);

// Event type served by timeSetEvent: periodic.
constexpr unsigned TIME_PERIODIC = 1;

struct timecaps_tag {
    unsigned wPeriodMin;
    unsigned wPeriodMax;
};

class CMultimediaTimer;

class CMultimediaTimerThread : public CMacThread {
public:
    explicit CMultimediaTimerThread(CMultimediaTimer* timer) : m_timer(timer) {}
    ~CMultimediaTimerThread() override;

protected:
    // Runs the timer's loop; frees the timer afterwards when its callback asked for that.
    void ThreadProc() override;

private:
    CMultimediaTimer* m_timer; // not owned
};

class CMultimediaTimer : public CMacTimer {
public:
    CMultimediaTimer() = default;
    // Stops the loop and waits for the thread, so it returns after the wait and callback in progress end.
    ~CMultimediaTimer() override;

    CMultimediaTimer(const CMultimediaTimer&) = delete;
    CMultimediaTimer& operator=(const CMultimediaTimer&) = delete;

    // Starts a periodic timer (type TIME_PERIODIC only) with the delay as its period; the resolution is ignored.
    // False for another type or when the thread cannot start.
    bool SetEvent(unsigned delay, unsigned resolution, LPTIMECALLBACK callback, unsigned long long user, unsigned type);
    // On the timer's thread: runs the loop with the period as delay and period; nothing without a thread.
    void StartTimer();

    bool InstallTimer(int delay, int period) override;
    int RemoveTimer() override;
    void PerformAction() override;

    // The id handed to clients: the timer's address.
    unsigned long Id() const { return reinterpret_cast<unsigned long>(this); }

    // Ends the timer from its own callback: the loop stops after this call and the thread frees the timer.
    // Answers false, doing nothing, when not called on this timer's thread.
    bool KillFromOwnThread();

private:
    friend class CMultimediaTimerThread;

    // Waits ms milliseconds or until the timer is stopped; false when stopped.
    bool Wait(int ms);
    void Stop();

    CMultimediaTimerThread* m_thread = nullptr; // owned
    LPTIMECALLBACK m_callback = nullptr;
    unsigned long long m_user = 0;
    unsigned m_period = 0;
    std::atomic<bool> m_running{false};

    // Set for good by the destructor and by a kill from the callback, so that a loop not yet begun never starts.
    bool m_stopped = false;
    bool m_freeAfterLoop = false; // written and read on the timer's thread only
    std::mutex m_lock;
    std::condition_variable m_wake;
};

// Milliseconds of the monotonic clock since its own epoch, truncated to 32 bits.
unsigned timeGetTime();
// Creates a timer and starts it; its id, or 0 when it cannot be started (the timer is then destroyed).
unsigned long timeSetEvent(unsigned delay, unsigned resolution, LPTIMECALLBACK callback, unsigned long long user,
                           unsigned type);
// 11 for id 0; otherwise stops and destroys the timer and answers 0. From the timer's own callback the timer
// ends after that callback returns.
unsigned timeKillEvent(unsigned long id);
// Prints the not-implemented warning, reports the periods 10 and 0xFFFFFFFF and answers 0.
unsigned timeGetDevCaps(timecaps_tag* caps, unsigned size);
unsigned timeBeginPeriod(unsigned period);
unsigned timeEndPeriod(unsigned period);

} // namespace nv
