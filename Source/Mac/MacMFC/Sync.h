// Lock classes with the Win32-style interface (Lock with a time-out, Unlock) over standard threading
// primitives. Time-outs are accepted and ignored: Lock waits as long as it takes. Both locks are safe to use
// from any thread.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"

#include <mutex>

namespace nv {

struct _SECURITY_ATTRIBUTES;

// Time-out value meaning "wait as long as it takes".
constexpr unsigned kSyncInfinite = 0xFFFFFFFFu;

class CSyncObject : public CObject {
    DECLARE_DYNAMIC(CSyncObject)
public:
    // The name is ignored.
    explicit CSyncObject(const char* pstrName);
    ~CSyncObject() override;
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    // Returns 0 here.
    virtual int Lock(unsigned dwTimeout = kSyncInfinite);
    virtual int Unlock() = 0;
    // Returns 1 and does nothing here.
    virtual int Unlock(int lCount, int* lpPrevCount = nullptr);

    void* m_hObject = nullptr;
};

// A recursive mutex: the thread holding it may lock it again and must unlock as often.
class CCriticalSection : public CSyncObject {
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection();
    ~CCriticalSection() override;

    // Waits for the mutex, whatever the time-out; returns 1.
    int Lock(unsigned dwTimeout = kSyncInfinite) override;
    // Returns 1.
    int Unlock() override;
    using CSyncObject::Unlock;

    std::recursive_mutex* m_pMutex;
};

// Counting semaphore of a fixed number of slots.
class CSemaphore : public CSyncObject {
    DECLARE_DYNAMIC(CSemaphore)
public:
    // lInitialCount slots are free at the start, out of lMaxCount; name and security attributes are ignored.
    explicit CSemaphore(int lInitialCount = 1, int lMaxCount = 1, const char* pstrName = nullptr,
                        _SECURITY_ATTRIBUTES* lpsaAttributes = nullptr);
    ~CSemaphore() override;

    // Takes a slot, waiting until one is free, whatever the time-out; returns 1.
    int Lock(unsigned dwTimeout = kSyncInfinite) override;
    // Unlock(1, nullptr).
    int Unlock() override;
    // Gives back lCount slots (no fewer than 0 stay in use) and wakes every waiter; the slots in use before
    // go to *lpPrevCount when it is given. Returns 1.
    int Unlock(int lCount, int* lpPrevCount = nullptr) override;
};

} // namespace nv
