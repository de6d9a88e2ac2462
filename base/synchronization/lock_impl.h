// A plain (not recursive, no error checking) mutex, used by the logging facility.
#pragma once

#include <pthread.h>

namespace base {
namespace internal {

class LockImpl {
public:
    typedef pthread_mutex_t NativeHandle;

    LockImpl();
    ~LockImpl();

    LockImpl(const LockImpl&) = delete;
    LockImpl& operator=(const LockImpl&) = delete;

    // True when the mutex was free and is now held.
    bool Try();
    // Blocks until the mutex is held.
    void Lock();
    void Unlock();

    static bool PriorityInheritanceAvailable();

private:
    NativeHandle native_handle_;
};

} // namespace internal
} // namespace base
