#include "Source/Mac/MacMFC/Threads/WaitableEvent.h"

namespace nv {

void CWaitableEvent::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return m_bNotified; });
}

void CWaitableEvent::Notify() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bNotified = true;
    }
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
