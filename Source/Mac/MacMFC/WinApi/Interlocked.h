// Win32 interlocked counters. Reference counts of shared string buffers go through these, and strings
// cross threads (progress work, settings reads), so the read-modify-write must be a single atomic step.
#pragma once

namespace nv {

// Adds one to *value and returns the new value.
inline int _InterlockedIncrement(int volatile* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_ACQ_REL);
}

// Subtracts one from *value and returns the new value.
inline int _InterlockedDecrement(int volatile* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_ACQ_REL);
}

} // namespace nv
