#include "Source/Mac/MacMFC/WinApi/MultimediaTimers.h"

#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <set>
#include <system_error>
#include <vector>

namespace nv {

namespace {

// The timer whose loop runs on the calling thread, if any: lets a callback recognise its own timer.
thread_local CMultimediaTimer* t_runningTimer = nullptr;

int ClampToInt(unsigned ms) {
    return ms > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

// Owns every timer handed out by timeSetEvent, so that each timer's thread is joined by someone: by the caller of
// timeKillEvent, by the next call into the timers after a timer killed itself from its callback, or at the end of
// the process, which stops and joins every timer still alive before the statics their callbacks use go away.
class CTimerRegistry {
public:
    void Add(CMultimediaTimer* timer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_live.insert(timer);
    }
    // Takes the timer out for its killer to destroy; false when it is not (or no longer) a live timer.
    bool Take(CMultimediaTimer* timer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_live.erase(timer) != 0;
    }
    // Called by a timer's own thread after its loop ended because its callback killed it: the timer waits here
    // until another thread destroys it and joins the thread. Nothing when the end of the process took it already.
    void Finished(CMultimediaTimer* timer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_live.erase(timer) != 0)
            m_finished.push_back(timer);
    }
    // Destroys the timers that ended themselves, joining their threads. Never called on a timer's own thread
    // for that timer: a finished timer's thread runs no callback any more.
    void Reap() {
        std::vector<CMultimediaTimer*> finished;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            finished.swap(m_finished);
        }
        for (CMultimediaTimer* timer : finished)
            delete timer;
    }
    // Stops and destroys every timer.
    void Shutdown() {
        std::vector<CMultimediaTimer*> all;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            all.swap(m_finished);
            all.insert(all.end(), m_live.begin(), m_live.end());
            m_live.clear();
        }
        for (CMultimediaTimer* timer : all)
            delete timer;
    }

private:
    std::mutex m_mutex;
    std::set<CMultimediaTimer*> m_live;
    std::vector<CMultimediaTimer*> m_finished;
};

void ShutdownTimers();

CTimerRegistry& Registry() {
    // Never destroyed: threads may still report to it. The end of the process stops and joins every timer
    // before it destroys any static that existed when the first timer was made, since exit handlers and static
    // destructors run in the reverse order of their registration.
    static CTimerRegistry* registry = [] {
        auto* created = new CTimerRegistry;
        std::atexit(ShutdownTimers);
        return created;
    }();
    return *registry;
}

void ShutdownTimers() {
    Registry().Shutdown();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// CMultimediaTimerThread

CMultimediaTimerThread::~CMultimediaTimerThread() {
    // ThreadProc reads m_timer: wait for it while this object is still whole.
    Dispose();
}

void CMultimediaTimerThread::ThreadProc() {
    CMultimediaTimer* timer = m_timer;
    if (!timer)
        return;
    timer->StartTimer();
    // A timer killed from its own callback cannot join its own thread: it is handed to the registry, where the
    // next call into the timers (or the end of the process) destroys it from another thread.
    if (timer->m_freeAfterLoop)
        Registry().Finished(timer); // from here on another thread may destroy this object: touch nothing
}

// ---------------------------------------------------------------------------------------------------------------
// CMultimediaTimer

CMultimediaTimer::~CMultimediaTimer() {
    Stop();
    delete m_thread;
    m_thread = nullptr;
}

bool CMultimediaTimer::SetEvent(unsigned delay, unsigned, LPTIMECALLBACK callback, unsigned long long user,
                                unsigned type) {
    if (type != TIME_PERIODIC)
        return false;
    m_thread = new CMultimediaTimerThread(this);
    m_callback = callback;
    m_user = user;
    m_period = delay;
    try {
        m_thread->Run();
    } catch (const std::system_error&) {
        delete m_thread;
        m_thread = nullptr;
        m_callback = nullptr;
        m_user = 0;
        m_period = 0;
        return false;
    }
    return true;
}

void CMultimediaTimer::StartTimer() {
    if (!m_thread)
        return;
    CMultimediaTimer* const outer = t_runningTimer;
    t_runningTimer = this;
    InstallTimer(ClampToInt(m_period), ClampToInt(m_period));
    t_runningTimer = outer;
}

bool CMultimediaTimer::InstallTimer(int delay, int period) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopped)
            return true;
        m_running = true;
    }
    if (!Wait(delay))
        return true;
    while (m_running) {
        PerformAction();
        if (!Wait(period))
            break;
    }
    return true;
}

int CMultimediaTimer::RemoveTimer() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_running = false;
    }
    m_wake.notify_all();
    return 1;
}

void CMultimediaTimer::PerformAction() {
    if (m_callback)
        m_callback(Id(), 0, static_cast<unsigned>(m_user & 0xFFFFFFFFu), 0, 0);
}

bool CMultimediaTimer::KillFromOwnThread() {
    if (t_runningTimer != this)
        return false;
    m_freeAfterLoop = true;
    Stop();
    return true;
}

bool CMultimediaTimer::Wait(int ms) {
    if (ms <= 0)
        return m_running;
    // Stopping wakes the wait at once, so killing a timer of a long period does not block for that period.
    std::unique_lock<std::mutex> lock(m_lock);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running; });
    return m_running;
}

void CMultimediaTimer::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopped = true;
        m_running = false;
    }
    m_wake.notify_all();
}

// ---------------------------------------------------------------------------------------------------------------
// Functions

unsigned timeGetTime() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

unsigned long timeSetEvent(unsigned delay, unsigned resolution, LPTIMECALLBACK callback, unsigned long long user,
                           unsigned type) {
    Registry().Reap();
    auto* timer = new CMultimediaTimer;
    // Registered before its thread starts, so that a callback killing the timer at once finds it.
    Registry().Add(timer);
    if (!timer->SetEvent(delay, resolution, callback, user, type)) {
        Registry().Take(timer);
        delete timer;
        return 0;
    }
    return timer->Id();
}

unsigned timeKillEvent(unsigned long id) {
    if (id == 0)
        return 11;
    auto* timer = reinterpret_cast<CMultimediaTimer*>(id);
    // Compared before anything is read through the id, which may name a timer that ended already.
    if (t_runningTimer == timer) {
        timer->KillFromOwnThread();
        return 0;
    }
    Registry().Reap();
    // A timer killed before (or taken by the end of the process) is not destroyed twice.
    if (!Registry().Take(timer))
        return 11;
    delete timer;
    return 0;
}

unsigned timeGetDevCaps(timecaps_tag* caps, unsigned) {
    NOT_IMPLEMENTED_WARN("Audio Time");
    if (caps) {
        caps->wPeriodMin = 10;
        caps->wPeriodMax = 0xFFFFFFFFu;
    }
    return 0;
}

unsigned timeBeginPeriod(unsigned) {
    return 0;
}

unsigned timeEndPeriod(unsigned) {
    return 0;
}

} // namespace nv
