// Base of the framework's timers: the multimedia timer that runs a callback on a thread of its own, and the
// window timers.
#pragma once

namespace nv {

class CMacTimer {
public:
    virtual ~CMacTimer() = default;
    // Runs the timer: waits delay milliseconds, then calls PerformAction every period milliseconds.
    virtual bool InstallTimer(int delay, int period) = 0;
    virtual int RemoveTimer() = 0;
    virtual void PerformAction() = 0;
};

} // namespace nv
