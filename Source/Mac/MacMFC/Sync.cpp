#include "Source/Mac/MacMFC/Sync.h"

#include <algorithm>
#include <condition_variable>

namespace nv {

namespace {

struct SemaphoreState {
    std::mutex mutex;
    std::condition_variable freed;
    int nMaxCount;
    int nInUse;
};

SemaphoreState* State(void* hObject) {
    return static_cast<SemaphoreState*>(hObject);
}

} // namespace

// ---- CSyncObject

IMPLEMENT_DYNAMIC(CSyncObject, CObject)

CSyncObject::CSyncObject(const char*) {}

CSyncObject::~CSyncObject() = default;

int CSyncObject::Lock(unsigned) {
    return 0;
}

int CSyncObject::Unlock(int, int*) {
    return 1;
}

// ---- CCriticalSection

IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CCriticalSection::CCriticalSection() : CSyncObject(nullptr), m_pMutex(new std::recursive_mutex) {}

CCriticalSection::~CCriticalSection() {
    delete m_pMutex;
}

int CCriticalSection::Lock(unsigned) {
    m_pMutex->lock();
    return 1;
}

int CCriticalSection::Unlock() {
    m_pMutex->unlock();
    return 1;
}

// ---- CSemaphore

IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)

CSemaphore::CSemaphore(int lInitialCount, int lMaxCount, const char* pstrName, _SECURITY_ATTRIBUTES*)
    : CSyncObject(pstrName) {
    // More free slots than the maximum would let more than the maximum in: no fewer than 0 are in use.
    const long long nInUse = static_cast<long long>(lMaxCount) - lInitialCount;
    const long long nCap = std::max(lMaxCount, 0);
    m_hObject = new SemaphoreState{{}, {}, lMaxCount, static_cast<int>(std::clamp<long long>(nInUse, 0, nCap))};
}

CSemaphore::~CSemaphore() {
    delete State(m_hObject);
}

int CSemaphore::Lock(unsigned) {
    SemaphoreState* pState = State(m_hObject);
    std::unique_lock<std::mutex> lock(pState->mutex);
    pState->freed.wait(lock, [pState] { return pState->nInUse < pState->nMaxCount; });
    ++pState->nInUse;
    return 1;
}

int CSemaphore::Unlock() {
    return Unlock(1, nullptr);
}

int CSemaphore::Unlock(int lCount, int* lpPrevCount) {
    SemaphoreState* pState = State(m_hObject);
    {
        std::lock_guard<std::mutex> lock(pState->mutex);
        // Read under the lock: another thread may be taking or giving back slots at the same time.
        if (lpPrevCount)
            *lpPrevCount = pState->nInUse;
        // A negative count gives nothing back rather than taking slots.
        const long long nLeft = static_cast<long long>(pState->nInUse) - std::max(lCount, 0);
        pState->nInUse = static_cast<int>(std::max(nLeft, 0LL));
    }
    pState->freed.notify_all();
    return 1;
}

} // namespace nv
