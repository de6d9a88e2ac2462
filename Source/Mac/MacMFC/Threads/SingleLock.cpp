/*
 * Keeps one flag for whether the object is held, and lets it decide whether an unlock reaches the
 * object at all.
 */
#include "Source/Mac/MacMFC/Threads/SingleLock.h"

namespace nv {

CSingleLock::CSingleLock(CSyncObject* pObject, bool bInitialLock)
    : m_pObject(pObject), m_hObject(pObject ? pObject->m_hObject : nullptr) {
    if (bInitialLock)
        Lock(kSyncInfinite);
}

CSingleLock::~CSingleLock() {
    Unlock();
}

bool CSingleLock::Lock(unsigned dwTimeout) {
    // A null object gives false, so a set flag implies an object and both Unlock forms dereference
    // m_pObject without a test.
    m_bAcquired = m_pObject && m_pObject->Lock(dwTimeout) != 0;
    return m_bAcquired;
}

bool CSingleLock::Unlock() {
    if (!m_bAcquired)
        return true;
    const bool bUnlocked = m_pObject->Unlock() != 0;
    m_bAcquired = !bUnlocked;
    return bUnlocked;
}

bool CSingleLock::Unlock(int lCount, int* lpPrevCount) {
    if (!m_bAcquired)
        return true;
    const bool bUnlocked = m_pObject->Unlock(lCount, lpPrevCount) != 0;
    m_bAcquired = !bUnlocked;
    return bUnlocked;
}

} // namespace nv
