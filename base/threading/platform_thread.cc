/*
 * Forwards thread identity, yielding and detaching to the kernel and pthreads.
 */
#include "base/threading/platform_thread.h"

#include <sched.h>
#include <unistd.h>

#include "base/logging.h"

namespace base {

PlatformThreadId PlatformThread::CurrentId() {
    return static_cast<PlatformThreadId>(gettid());
}

PlatformThreadRef PlatformThread::CurrentRef() {
    return PlatformThreadRef(pthread_self());
}

PlatformThreadHandle PlatformThread::CurrentHandle() {
    return PlatformThreadHandle(pthread_self());
}

void PlatformThread::YieldCurrentThread() {
    sched_yield();
}

// The thread must be joinable and not yet detached; afterwards it cannot be joined, and its
// resources are released when it ends.
void PlatformThread::Detach(PlatformThreadHandle thread_handle) {
    CHECK_EQ(0, pthread_detach(thread_handle.platform_handle()));
}

} // namespace base
