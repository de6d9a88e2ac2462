#include "Source/Mac/MacMFC/WinApi/MultimediaTimers.h"

#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

#include <chrono>
#include <climits>
#include <system_error>

namespace nv {

namespace {

// The timer whose loop runs on the calling thread, if any: lets a callback recognise its own timer.
thread_local CMultimediaTimer* t_runningTimer = nullptr;

int ClampToInt(unsigned ms) {
    return ms > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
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
    if (timer->m_freeAfterLoop)
        delete timer; // deletes this thread object too: nothing of it may be touched afterwards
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
    auto* timer = new CMultimediaTimer;
    if (!timer->SetEvent(delay, resolution, callback, user, type)) {
        delete timer;
        return 0;
    }
    return timer->Id();
}

unsigned timeKillEvent(unsigned long id) {
    if (id == 0)
        return 11;
    auto* timer = reinterpret_cast<CMultimediaTimer*>(id);
    if (!timer->KillFromOwnThread())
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
