// Process ids. A process handle is the process id itself.
#pragma once

#include <sys/types.h>

#include <iosfwd>

namespace base {

typedef pid_t ProcessId;
typedef pid_t ProcessHandle;

ProcessId GetCurrentProcId();
ProcessHandle GetCurrentProcessHandle();
ProcessId GetProcId(ProcessHandle process);

// The id of this process as a value of its own type.
class UniqueProcId {
public:
    explicit UniqueProcId(ProcessId value) : value_(value) {}
    UniqueProcId(const UniqueProcId& other) = default;
    UniqueProcId& operator=(const UniqueProcId& other) = default;

    ProcessId GetUnderlyingValue() const { return value_; }

private:
    ProcessId value_;
};

// Written as a decimal number.
std::ostream& operator<<(std::ostream& os, const UniqueProcId& value);

UniqueProcId GetUniqueIdForProcess();

} // namespace base
