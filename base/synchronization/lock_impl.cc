/*
 * Forwards to one pthread mutex with default attributes, which lives as long as the object.
 */
#include "base/synchronization/lock_impl.h"

namespace base {
namespace internal {

LockImpl::LockImpl() {
    pthread_mutex_init(&native_handle_, nullptr);
}

// No thread may hold the mutex here: POSIX leaves destroying a locked one undefined.
LockImpl::~LockImpl() {
    pthread_mutex_destroy(&native_handle_);
}

bool LockImpl::Try() {
    return pthread_mutex_trylock(&native_handle_) == 0;
}

void LockImpl::Lock() {
    pthread_mutex_lock(&native_handle_);
}

void LockImpl::Unlock() {
    pthread_mutex_unlock(&native_handle_);
}

bool LockImpl::PriorityInheritanceAvailable() {
    return false;
}

} // namespace internal
} // namespace base
