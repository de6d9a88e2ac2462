// A lock held on one synchronisation object for the life of a scope. It adds no locking of its own: one object
// belongs to one thread at a time.
#pragma once

#include "Source/Mac/MacMFC/Sync.h"

namespace nv {

class CSingleLock {
public:
    // With bInitialLock the object is locked at once, waiting as long as it takes.
    explicit CSingleLock(CSyncObject* pObject, bool bInitialLock = false);
    // Releases a lock still held.
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // Locks the object; answers whether it was acquired.
    bool Lock(unsigned dwTimeout = kSyncInfinite);
    // Answers true at once when nothing is held; otherwise unlocks and answers whether that succeeded.
    bool Unlock();
    // The same with the object's counted unlock.
    bool Unlock(int lCount, int* lpPrevCount = nullptr);
    bool IsLocked() const { return m_bAcquired; }

protected:
    CSyncObject* m_pObject;
    void* m_hObject;
    bool m_bAcquired = false;
};

} // namespace nv
