/*
 * Guards the flag with the mutex and makes waits test the flag, so a spurious wake-up does not end
 * a wait and an earlier Notify is not missed.
 */
#include "Source/Mac/MacMFC/Threads/WaitableEvent.h"

#include <chrono>

namespace nv {

void CWaitableEvent::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return m_bNotified; });
}

bool CWaitableEvent::WaitFor(int milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_condition.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_bNotified; });
}

void CWaitableEvent::Notify() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bNotified = true;
    }
    // The mutex is already released, so a woken thread does not immediately block on it.
    m_condition.notify_all();
}

void CWaitableEvent::SetNotified(bool bNotified) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bNotified = bNotified;
}

void CWaitableEvent::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bNotified = false;
}

} // namespace nv
