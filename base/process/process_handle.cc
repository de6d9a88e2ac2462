/*
 * Reads the id of the calling process with getpid on each request, caching nothing here, so a
 * forked child reports its own id.
 */
#include "base/process/process_handle.h"

#include <unistd.h>

#include <ostream>

namespace base {

ProcessId GetCurrentProcId() {
    return getpid();
}

ProcessHandle GetCurrentProcessHandle() {
    return GetCurrentProcId();
}

ProcessId GetProcId(ProcessHandle process) {
    return process;
}

std::ostream& operator<<(std::ostream& os, const UniqueProcId& value) {
    os << value.GetUnderlyingValue();
    return os;
}

UniqueProcId GetUniqueIdForProcess() {
    return UniqueProcId(GetCurrentProcId());
}

} // namespace base
