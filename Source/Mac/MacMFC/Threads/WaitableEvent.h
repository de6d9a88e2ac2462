// A manual-reset event: a flag under a mutex, with a condition variable on which threads wait until the flag is
// set. Once notified, every Wait returns at once until Reset. Any thread may call any member.
#pragma once

#include <condition_variable>
#include <mutex>

namespace nv {

class CWaitableEvent {
public:
    CWaitableEvent() = default;
    CWaitableEvent(const CWaitableEvent&) = delete;
    CWaitableEvent& operator=(const CWaitableEvent&) = delete;

    // Blocks until the flag is set; there is no time-out. The flag stays set.
    void Wait();
    // Blocks until the flag is set or the time is up; whether the flag is set.
    bool WaitFor(int milliseconds);
    // Sets the flag and wakes every waiter.
    void Notify();
    // Sets the flag to the value and wakes nobody: a waiter sees it only when something else wakes it.
    void SetNotified(bool bNotified);
    // Clears the flag.
    void Reset();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_bNotified = false;
};

} // namespace nv
