#include "base/logging.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <memory>
#include <mutex>

#include "base/base_switches.h"
#include "base/command_line.h"
#include "base/posix/safe_strerror.h"
#include "base/process/process_handle.h"
#include "base/strings/string_piece.h"
#include "base/strings/stringprintf.h"
#include "base/strings/sys_string_conversions.h"
#include "base/synchronization/lock_impl.h"
#include "base/threading/platform_thread.h"
#include "base/vlog.h"

namespace logging {

namespace {

// The identifier under which lines reach the system log. An empty identifier would mean the
// system's default (the program name).
const char kApplicationLogId[] = "notavia";

const char* const log_severity_names[] = {"INFO", "WARNING", "ERROR", "FATAL"};
static_assert(LOGGING_NUM_SEVERITIES == sizeof(log_severity_names) / sizeof(log_severity_names[0]),
              "one name per severity");

const char* log_severity_name(int severity) {
    if (severity >= 0 && severity < LOGGING_NUM_SEVERITIES) {
        return log_severity_names[severity];
    }
    return "UNKNOWN";
}

// Settings: plain globals, set on the main thread before other threads start.
int g_min_log_level = 0;
uint32_t g_logging_destination = LOG_DEFAULT;

// ERROR and above reach standard error even when the destinations say nowhere.
const int kAlwaysPrintErrorLevel = LOGGING_ERROR;

bool g_log_process_id = false;
bool g_log_thread_id = false;
bool g_log_timestamp = true;
bool g_log_tickcount = false;
const char* g_log_prefix = nullptr;

LogMessageHandlerFunction log_message_handler = nullptr;

// The current and the previous verbose control. Never freed: another thread may still be reading
// an old one.
VlogInfo* g_vlog_info = nullptr;
VlogInfo* g_vlog_info_prev = nullptr;

// Guarded by the log lock. Created on first need and never freed, so that logging keeps working
// while static objects are destroyed at exit.
std::string* g_log_file_name = nullptr;
FILE* g_log_file = nullptr;

// Serialises the log file (and only the log file).
class CLoggingLock {
public:
    CLoggingLock() { LockLogging(); }
    ~CLoggingLock() { UnlockLogging(); }

    CLoggingLock(const CLoggingLock&) = delete;
    CLoggingLock& operator=(const CLoggingLock&) = delete;

    // The first call decides which lock serialises the file.
    static void Init(LogLockingState lock_log) {
        std::call_once(s_init_once, [lock_log] {
            s_lock_log_file = lock_log;
            if (lock_log != LOCK_LOG_FILE) {
                // Lives as long as the process: threads may log during exit.
                s_log_lock = new base::internal::LockImpl();
            }
        });
    }

private:
    static void LockLogging() {
        if (s_lock_log_file == LOCK_LOG_FILE) {
            pthread_mutex_lock(&s_log_mutex);
        } else {
            s_log_lock->Lock();
        }
    }

    static void UnlockLogging() {
        if (s_lock_log_file == LOCK_LOG_FILE) {
            pthread_mutex_unlock(&s_log_mutex);
        } else {
            s_log_lock->Unlock();
        }
    }

    static std::once_flag s_init_once;
    static LogLockingState s_lock_log_file;
    static base::internal::LockImpl* s_log_lock;
    // Usable before any constructor has run.
    static pthread_mutex_t s_log_mutex;
};

std::once_flag CLoggingLock::s_init_once;
LogLockingState CLoggingLock::s_lock_log_file = LOCK_LOG_FILE;
base::internal::LockImpl* CLoggingLock::s_log_lock = nullptr;
pthread_mutex_t CLoggingLock::s_log_mutex = PTHREAD_MUTEX_INITIALIZER;

// An application started from the desktop has standard error on /dev/null; its lines then go to
// the system log. One started from a terminal writes to standard error only.
bool ShouldLogToSystemLog() {
    struct stat stderr_stat;
    if (fstat(STDERR_FILENO, &stderr_stat) == -1) {
        return true;
    }
    if (!S_ISCHR(stderr_stat.st_mode)) {
        return false;
    }
    struct stat dev_null_stat;
    if (stat("/dev/null", &dev_null_stat) == -1) {
        return true;
    }
    return !S_ISCHR(dev_null_stat.st_mode) || stderr_stat.st_rdev == dev_null_stat.st_rdev;
}

int SystemLogPriority(LogSeverity severity) {
    if (severity < 0) {
        return LOG_DEBUG;
    }
    switch (severity) {
    case LOGGING_INFO:
        return LOG_INFO;
    case LOGGING_WARNING:
        return LOG_NOTICE;
    case LOGGING_ERROR:
        return LOG_ERR;
    case LOGGING_FATAL:
        return LOG_CRIT;
    default:
        return LOG_NOTICE;
    }
}

void WriteToSystemLog(LogSeverity severity, const std::string& text) {
    static std::once_flag s_open_once;
    const std::string id = base::SysCFStringRefToUTF8(kApplicationLogId);
    if (!id.empty()) {
        // openlog keeps the pointer, so it gets the constant itself.
        std::call_once(s_open_once, [] { openlog(kApplicationLogId, LOG_PID, LOG_USER); });
    }
    syslog(SystemLogPriority(severity), "%s", text.c_str());
}

uint64_t TickCount() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void DeleteFilePath(const std::string& log_name) {
    unlink(log_name.c_str());
}

// Opens the log file if it is not open yet. Called under the log lock.
bool InitializeLogFileHandle() {
    if (g_log_file) {
        return true;
    }
    if (!g_log_file_name) {
        g_log_file_name = new std::string("debug.log");
    }
    g_log_file = fopen(g_log_file_name->c_str(), "a");
    return g_log_file != nullptr;
}

} // namespace

namespace internal {

CScopedErrnoRestore::CScopedErrnoRestore() : m_saved(errno) {}

CScopedErrnoRestore::~CScopedErrnoRestore() {
    errno = m_saved;
}

} // namespace internal

bool BaseInitLoggingImpl_built_with_NDEBUG(const LoggingSettings& settings) {
    internal::CScopedErrnoRestore errno_restore;

    base::CommandLine* command_line = base::CommandLine::ForCurrentProcess();
    if (command_line &&
        (command_line->HasSwitch(base::switches::kV) || command_line->HasSwitch(base::switches::kVModule))) {
        // Two verbose controls at most: the current one and the one it replaced.
        CHECK(!g_vlog_info_prev);
        g_vlog_info_prev = g_vlog_info;
        g_vlog_info = new VlogInfo(command_line->GetSwitchValueASCII(base::switches::kV),
                                   command_line->GetSwitchValueASCII(base::switches::kVModule), &g_min_log_level);
    }

    g_logging_destination = settings.logging_dest;

    // Without the file bit the remaining settings do not matter.
    if ((g_logging_destination & LOG_TO_FILE) == 0) {
        return true;
    }

    CLoggingLock::Init(settings.lock_log);
    CLoggingLock logging_lock;

    if (g_log_file) {
        fclose(g_log_file);
        g_log_file = nullptr;
        if (!g_log_file_name) {
            g_logging_destination &= ~static_cast<uint32_t>(LOG_TO_FILE);
        }
    }

    if (!settings.log_file) {
        // A file was asked for but not named.
        return false;
    }
    if (!g_log_file_name) {
        g_log_file_name = new std::string();
    }
    *g_log_file_name = settings.log_file;

    if (settings.delete_old == DELETE_OLD_LOG_FILE) {
        DeleteFilePath(*g_log_file_name);
    }

    if ((g_logging_destination & LOG_TO_FILE) == 0) {
        return g_log_file != nullptr;
    }
    return InitializeLogFileHandle();
}

void SetMinLogLevel(int level) {
    g_min_log_level = std::min(LOGGING_FATAL, level);
}

int GetMinLogLevel() {
    return g_min_log_level;
}

bool ShouldCreateLogMessage(int severity) {
    if (severity < g_min_log_level) {
        return false;
    }
    return g_logging_destination != LOG_NONE || log_message_handler || severity >= kAlwaysPrintErrorLevel;
}

bool ShouldLogToStderr(int severity) {
    if (g_logging_destination & LOG_TO_STDERR) {
        return true;
    }
    if (severity >= kAlwaysPrintErrorLevel) {
        return (g_logging_destination & ~static_cast<uint32_t>(LOG_TO_FILE)) == LOG_NONE;
    }
    return false;
}

namespace {

// The larger of -1 and LOGGING_INFO minus the minimum severity, which may be INT_MIN.
inline int VerbosityForMinLevel(int min_log_level) {
    if (min_log_level > LOGGING_INFO) {
        return -1;
    }
    return min_log_level == INT_MIN ? INT_MAX : LOGGING_INFO - min_log_level;
}

} // namespace

int GetVlogVerbosity() {
    return VerbosityForMinLevel(g_min_log_level);
}

int GetVlogLevelHelper(const char* file, size_t N) {
    // Every disabled VLOG pays for this call, so the usual case (no --v / --vmodule control)
    // stays a load and a comparison.
    VlogInfo* vlog_info = g_vlog_info;
    if (__builtin_expect(vlog_info == nullptr, 1)) {
        return VerbosityForMinLevel(g_min_log_level);
    }
    return vlog_info->GetVlogLevel(base::StringPiece(file, N > 0 ? N - 1 : 0));
}

void SetLogItems(bool enable_process_id, bool enable_thread_id, bool enable_timestamp, bool enable_tickcount) {
    g_log_process_id = enable_process_id;
    g_log_thread_id = enable_thread_id;
    g_log_timestamp = enable_timestamp;
    g_log_tickcount = enable_tickcount;
}

void SetLogPrefix(const char* prefix) {
    g_log_prefix = prefix;
}

void SetShowErrorDialogs(bool /*enable_dialogs*/) {}

void SetLogMessageHandler(LogMessageHandlerFunction handler) {
    log_message_handler = handler;
}

LogMessageHandlerFunction GetLogMessageHandler() {
    return log_message_handler;
}

void CloseLogFile() {
    internal::CScopedErrnoRestore errno_restore;
    // Closing does not choose the lock: until something does, the static mutex is used.
    CLoggingLock logging_lock;
    if (g_log_file) {
        fclose(g_log_file);
        g_log_file = nullptr;
    }
    if (!g_log_file_name) {
        g_logging_destination &= ~static_cast<uint32_t>(LOG_TO_FILE);
    }
}

std::string GetLogFileFullPath() {
    if (g_log_file_name) {
        return *g_log_file_name;
    }
    return std::string();
}

void RawLog(int level, const char* message) {
    if (level < g_min_log_level || !message || !*message) {
        return;
    }
    internal::CScopedErrnoRestore errno_restore;
    const size_t message_len = strlen(message);
    size_t bytes_written = 0;
    while (bytes_written < message_len) {
        ssize_t rv = write(STDERR_FILENO, message + bytes_written, message_len - bytes_written);
        if (rv < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        bytes_written += static_cast<size_t>(rv);
    }
    if (message[message_len - 1] != '\n') {
        ssize_t rv;
        do {
            rv = write(STDERR_FILENO, "\n", 1);
            if (rv < 0 && errno != EINTR) {
                break;
            }
        } while (rv != 1);
    }
}

SystemErrorCode GetLastSystemErrorCode() {
    return errno;
}

std::string SystemErrorCodeToString(SystemErrorCode error_code) {
    return base::safe_strerror(error_code) + base::StringPrintf(" (%d)", error_code);
}

void LogErrorNotReached(const char* file, int line) {
    LogMessage(file, line, LOGGING_ERROR).stream() << "NOTREACHED() hit.";
}

void MakeCheckOpValueString(std::ostream* os, std::nullptr_t /*p*/) {
    (*os) << "nullptr";
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : severity_(severity), file_(file), line_(line) {
    Init(file, line);
}

LogMessage::LogMessage(const char* file, int line, const char* condition)
    : severity_(LOGGING_FATAL), file_(file), line_(line) {
    Init(file, line);
    stream_ << "Check failed: " << (condition ? condition : "") << ". ";
}

LogMessage::LogMessage(const char* file, int line, std::string* result)
    : severity_(LOGGING_FATAL), file_(file), line_(line) {
    Init(file, line);
    std::unique_ptr<std::string> result_deleter(result);
    stream_ << "Check failed: " << (result ? *result : std::string());
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity, std::string* result)
    : severity_(severity), file_(file), line_(line) {
    Init(file, line);
    std::unique_ptr<std::string> result_deleter(result);
    stream_ << "Check failed: " << (result ? *result : std::string());
}

LogMessage::~LogMessage() {
    stream_ << '\n';
    std::string str_newline(stream_.str());

    // A handler may consume the line: then nothing is written and nothing stops.
    if (log_message_handler && log_message_handler(severity_, file_, line_, message_start_, str_newline)) {
        return;
    }

    if ((g_logging_destination & LOG_TO_SYSTEM_DEBUG_LOG) != 0 && ShouldLogToSystemLog()) {
        WriteToSystemLog(severity_, str_newline);
    }

    if (ShouldLogToStderr(severity_)) {
        fwrite(str_newline.data(), str_newline.size(), 1, stderr);
        fflush(stderr);
    }

    if ((g_logging_destination & LOG_TO_FILE) != 0) {
        // The whole file step runs under the lock, so lines of different threads never
        // interleave and the handle cannot be closed underneath a write.
        CLoggingLock::Init(LOCK_LOG_FILE);
        CLoggingLock logging_lock;
        if (InitializeLogFileHandle()) {
            fwrite(str_newline.data(), str_newline.size(), 1, g_log_file);
            fflush(g_log_file);
        }
    }

    if (severity_ == LOGGING_FATAL) {
        // Every sink has the line; stop here, running no destructors or exit handlers.
        __builtin_trap();
    }
}

void LogMessage::Init(const char* file, int line) {
    errno = 0;

    base::StringPiece filename(file);
    size_t last_slash_pos = filename.find_last_of("\\/");
    if (last_slash_pos != base::StringPiece::npos) {
        filename.remove_prefix(last_slash_pos + 1);
    }
    // Points into the caller's literal, which ends with a NUL right after the base name.
    file_basename_ = file ? filename.data() : "";

    stream_ << '[';
    if (g_log_prefix) {
        stream_ << g_log_prefix << ':';
    }
    if (g_log_process_id) {
        stream_ << base::GetUniqueIdForProcess() << ':';
    }
    if (g_log_thread_id) {
        stream_ << base::PlatformThread::CurrentId() << ':';
    }
    if (g_log_timestamp) {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        time_t t = tv.tv_sec;
        struct tm local_time;
        localtime_r(&t, &local_time);
        struct tm* tm_time = &local_time;
        stream_ << std::setfill('0') << std::setw(2) << 1 + tm_time->tm_mon << std::setw(2) << tm_time->tm_mday << '/'
                << std::setw(2) << tm_time->tm_hour << std::setw(2) << tm_time->tm_min << std::setw(2)
                << tm_time->tm_sec << '.' << std::setw(6) << tv.tv_usec << ':' << std::setfill(' ');
    }
    if (g_log_tickcount) {
        stream_ << TickCount() << ':';
    }
    if (severity_ >= 0) {
        stream_ << log_severity_name(severity_);
    } else {
        stream_ << "VERBOSE" << -static_cast<long long>(severity_);
    }
    stream_ << ':' << file_basename_ << '(' << line << ")] ";

    message_start_ = static_cast<size_t>(stream_.tellp());
}

ErrnoLogMessage::ErrnoLogMessage(const char* file, int line, LogSeverity severity, SystemErrorCode err)
    : log_message_(file, line, severity), err_(err) {}

ErrnoLogMessage::~ErrnoLogMessage() {
    stream() << ": " << SystemErrorCodeToString(err_);
}

} // namespace logging
