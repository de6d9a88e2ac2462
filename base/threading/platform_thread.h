// The few thread primitives the logging facility needs.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace base {

// The kernel's id of a thread (what tools such as top and gdb show).
typedef uint32_t PlatformThreadId;

// Identifies a thread for equality tests only.
class PlatformThreadRef {
public:
    PlatformThreadRef() : id_(0) {}
    explicit PlatformThreadRef(pthread_t id) : id_(id) {}

    bool operator==(PlatformThreadRef other) const { return pthread_equal(id_, other.id_) != 0; }
    bool operator!=(PlatformThreadRef other) const { return !(*this == other); }

private:
    pthread_t id_;
};

// The POSIX handle of a thread.
class PlatformThreadHandle {
public:
    typedef pthread_t Handle;

    PlatformThreadHandle() : handle_(0) {}
    explicit PlatformThreadHandle(Handle handle) : handle_(handle) {}

    Handle platform_handle() const { return handle_; }

private:
    Handle handle_;
};

class PlatformThread {
public:
    PlatformThread() = delete;

    static PlatformThreadId CurrentId();
    static PlatformThreadRef CurrentRef();
    static PlatformThreadHandle CurrentHandle();
    static void YieldCurrentThread();
    // Detaches the thread; a failure is a FATAL failed check.
    static void Detach(PlatformThreadHandle thread_handle);
};

} // namespace base
