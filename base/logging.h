// The process-wide diagnostic log.
//
// Call sites use the macros at the end of this file:
//   LOG(INFO) << "opened " << path;        // also WARNING, ERROR, FATAL
//   LOG_IF(WARNING, count > 10) << ...;
//   VLOG(1) << "detail";                   // written when --v / --vmodule ask for level 1 here
//   PLOG(ERROR) << "open failed";          // appends ": <error text> (<errno>)"
//   CHECK(ptr) << "why";  CHECK_EQ(a, b);  // FATAL "Check failed: ..." when false
//   DCHECK(...), DCHECK_EQ(...)            // the same, compiled out (not evaluated) with NDEBUG
//   NOTREACHED();
// A message that would go nowhere costs one call and a comparison: its operands are never
// evaluated and nothing is formatted. A FATAL line stops the process after it has been written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace logging {

typedef int LogSeverity;

// Severities. Negative values are verbose levels (-n for VLOG(n)). The names avoid the
// LOG_INFO / LOG_WARNING macros of <syslog.h>, so both headers can meet in one file.
constexpr LogSeverity LOGGING_VERBOSE = -1;
constexpr LogSeverity LOGGING_INFO = 0;
constexpr LogSeverity LOGGING_WARNING = 1;
constexpr LogSeverity LOGGING_ERROR = 2;
constexpr LogSeverity LOGGING_FATAL = 3;
constexpr LogSeverity LOGGING_NUM_SEVERITIES = 4;

// Where lines go: a bit set.
enum LoggingDestination : uint32_t {
    LOG_NONE = 0,
    LOG_TO_FILE = 1 << 0,
    LOG_TO_SYSTEM_DEBUG_LOG = 1 << 1,
    LOG_TO_STDERR = 1 << 2,
    LOG_TO_ALL = LOG_TO_FILE | LOG_TO_SYSTEM_DEBUG_LOG | LOG_TO_STDERR,
    LOG_DEFAULT = LOG_TO_SYSTEM_DEBUG_LOG | LOG_TO_STDERR,
};

// Which lock serialises writes to the log file.
enum LogLockingState : int32_t {
    LOCK_LOG_FILE = 0,      // the statically initialised process-wide mutex
    DONT_LOCK_LOG_FILE = 1, // a lock object created by the first initialisation
};

// What initialisation does with an existing log file.
enum OldFileDeletionState : int32_t {
    DELETE_OLD_LOG_FILE = 0,
    APPEND_TO_OLD_LOG_FILE = 1,
};

struct LoggingSettings {
    uint32_t logging_dest = LOG_DEFAULT;
    // Read only when logging_dest has LOG_TO_FILE, and then required. Not copied beyond
    // initialisation.
    const char* log_file = nullptr;
    LogLockingState lock_log = LOCK_LOG_FILE;
    OldFileDeletionState delete_old = APPEND_TO_OLD_LOG_FILE;
};

// Sets the destinations and opens the log file. Also creates the verbose control from the
// process command line's "v" and "vmodule" switches when either is present. Returns false only
// when the log file cannot be opened.
bool BaseInitLoggingImpl_built_with_NDEBUG(const LoggingSettings& settings);

// Stores the smaller of level and FATAL.
void SetMinLogLevel(int level);
int GetMinLogLevel();

// The cheap test in front of every ordinary message.
bool ShouldCreateLogMessage(int severity);
bool ShouldLogToStderr(int severity);

// The larger of -1 and minus the minimum severity.
int GetVlogVerbosity();

// The verbose level for a source file literal (size includes the terminating NUL).
int GetVlogLevelHelper(const char* file_start, size_t N);

void SetLogItems(bool enable_process_id, bool enable_thread_id, bool enable_timestamp, bool enable_tickcount);
// The text is not copied: it must live as long as it is set. Null removes the prefix.
void SetLogPrefix(const char* prefix);
// Kept for callers that set it; there are no error dialogs.
void SetShowErrorDialogs(bool enable_dialogs);

// A handler sees every line before the sinks; returning true consumes the line (nothing is
// written, and a FATAL message does not stop the process).
typedef bool (*LogMessageHandlerFunction)(int severity, const char* file, int line, size_t message_start,
                                          const std::string& str);
void SetLogMessageHandler(LogMessageHandlerFunction handler);
LogMessageHandlerFunction GetLogMessageHandler();

void CloseLogFile();
std::string GetLogFileFullPath();

// Unformatted write of message (plus a newline when it lacks one) to file descriptor 2, for
// places where building a message is not possible. Never stops the process.
void RawLog(int level, const char* message);

typedef int SystemErrorCode;
SystemErrorCode GetLastSystemErrorCode();
std::string SystemErrorCodeToString(SystemErrorCode error_code);

// Writes one ERROR line "NOTREACHED() hit.".
void LogErrorNotReached(const char* file, int line);

// Failed-check texts: "<names> (<v1> vs. <v2>)", newly allocated, owned by the receiving
// LogMessage.
template <typename T> inline void MakeCheckOpValueString(std::ostream* os, const T& v) {
    (*os) << v;
}
void MakeCheckOpValueString(std::ostream* os, std::nullptr_t p);

template <class t1, class t2> std::string* MakeCheckOpString(const t1& v1, const t2& v2, const char* names) {
    std::ostringstream ss;
    ss << names << " (";
    MakeCheckOpValueString(&ss, v1);
    ss << " vs. ";
    MakeCheckOpValueString(&ss, v2);
    ss << ")";
    return new std::string(ss.str());
}

namespace internal {
// Integers of any signedness compare by value (so -1 never equals a large unsigned number);
// everything else compares with its own operators.
template <typename T>
inline constexpr bool kIsCheckInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;
} // namespace internal

#define NV_DEFINE_CHECK_OP_IMPL(name, op, cmp)                                                                         \
    template <class t1, class t2>                                                                                      \
    inline std::string* Check##name##Impl(const t1& v1, const t2& v2, const char* names) {                             \
        bool holds;                                                                                                    \
        if constexpr (internal::kIsCheckInteger<t1> && internal::kIsCheckInteger<t2>) {                                \
            holds = std::cmp(v1, v2);                                                                                  \
        } else {                                                                                                       \
            holds = static_cast<bool>(v1 op v2);                                                                       \
        }                                                                                                              \
        if (holds) {                                                                                                   \
            return nullptr;                                                                                            \
        }                                                                                                              \
        return MakeCheckOpString(v1, v2, names);                                                                       \
    }
NV_DEFINE_CHECK_OP_IMPL(EQ, ==, cmp_equal)
NV_DEFINE_CHECK_OP_IMPL(NE, !=, cmp_not_equal)
NV_DEFINE_CHECK_OP_IMPL(LE, <=, cmp_less_equal)
NV_DEFINE_CHECK_OP_IMPL(LT, <, cmp_less)
NV_DEFINE_CHECK_OP_IMPL(GE, >=, cmp_greater_equal)
NV_DEFINE_CHECK_OP_IMPL(GT, >, cmp_greater)
#undef NV_DEFINE_CHECK_OP_IMPL

namespace internal {
// Puts the caller's errno back when it ends: logging never changes errno.
class CScopedErrnoRestore {
public:
    CScopedErrnoRestore();
    ~CScopedErrnoRestore();
    CScopedErrnoRestore(const CScopedErrnoRestore&) = delete;
    CScopedErrnoRestore& operator=(const CScopedErrnoRestore&) = delete;

private:
    int m_saved;
};
} // namespace internal

// One line: built in the stream while the object lives, written when it ends.
class LogMessage {
public:
    LogMessage(const char* file, int line, LogSeverity severity);
    // A FATAL "Check failed: <condition>. " line.
    LogMessage(const char* file, int line, const char* condition);
    // A FATAL "Check failed: <*result>" line; the string is released.
    LogMessage(const char* file, int line, std::string* result);
    LogMessage(const char* file, int line, LogSeverity severity, std::string* result);
    ~LogMessage();

    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;

    std::ostream& stream() { return stream_; }
    LogSeverity severity() const { return severity_; }
    std::string str() const { return stream_.str(); }

private:
    void Init(const char* file, int line);

    LogSeverity severity_;
    // Declared ahead of the stream so that errno comes back after every other member is gone.
    internal::CScopedErrnoRestore errno_restore_;
    std::ostringstream stream_;
    size_t message_start_;
    const char* file_;
    int line_;
    const char* file_basename_;
};

// A message that ends with ": " and the text of a system error code.
class ErrnoLogMessage {
public:
    ErrnoLogMessage(const char* file, int line, LogSeverity severity, SystemErrorCode err);
    ~ErrnoLogMessage();

    ErrnoLogMessage(const ErrnoLogMessage&) = delete;
    ErrnoLogMessage& operator=(const ErrnoLogMessage&) = delete;

    std::ostream& stream() { return log_message_.stream(); }

private:
    LogMessage log_message_;
    SystemErrorCode err_;
};

// Gives the streaming expression of a disabled message the type void, so it fits in "?:".
class LogMessageVoidify {
public:
    LogMessageVoidify() = default;
    void operator&(std::ostream&) {}
};

} // namespace logging

#if defined(NDEBUG)
#define DCHECK_IS_ON() 0
#else
#define DCHECK_IS_ON() 1
#endif

// Nothing right of ":" is evaluated when the condition is false.
#define LAZY_STREAM(stream, condition) !(condition) ? (void)0 : ::logging::LogMessageVoidify() & (stream)

#define LOG_IS_ON(severity) (::logging::ShouldCreateLogMessage(::logging::LOGGING_##severity))
#define VLOG_IS_ON(verbose_level) ((verbose_level) <= ::logging::GetVlogLevelHelper(__FILE__, sizeof(__FILE__)))

#define LOG_STREAM(severity) ::logging::LogMessage(__FILE__, __LINE__, ::logging::LOGGING_##severity).stream()

#define LOG(severity) LAZY_STREAM(LOG_STREAM(severity), LOG_IS_ON(severity))
#define LOG_IF(severity, condition) LAZY_STREAM(LOG_STREAM(severity), LOG_IS_ON(severity) && (condition))

#define VLOG(verbose_level)                                                                                            \
    LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__, -(verbose_level)).stream(), VLOG_IS_ON(verbose_level))

#define PLOG(severity)                                                                                                 \
    LAZY_STREAM(::logging::ErrnoLogMessage(__FILE__, __LINE__, ::logging::LOGGING_##severity,                          \
                                           ::logging::GetLastSystemErrorCode())                                        \
                    .stream(),                                                                                         \
                LOG_IS_ON(severity))

#define CHECK(condition) LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__, #condition).stream(), !(condition))

// The comparison runs once; only a failure allocates the message text. The if/else shape keeps
// an "else" of the caller bound to the caller's own "if".
#define CHECK_OP(name, op, val1, val2)                                                                                 \
    if (std::string* nv_check_result = ::logging::Check##name##Impl((val1), (val2), #val1 " " #op " " #val2);          \
        !nv_check_result) {                                                                                            \
    } else                                                                                                             \
        ::logging::LogMessage(__FILE__, __LINE__, nv_check_result).stream()

#define CHECK_EQ(val1, val2) CHECK_OP(EQ, ==, val1, val2)
#define CHECK_NE(val1, val2) CHECK_OP(NE, !=, val1, val2)
#define CHECK_LE(val1, val2) CHECK_OP(LE, <=, val1, val2)
#define CHECK_LT(val1, val2) CHECK_OP(LT, <, val1, val2)
#define CHECK_GE(val1, val2) CHECK_OP(GE, >=, val1, val2)
#define CHECK_GT(val1, val2) CHECK_OP(GT, >, val1, val2)

#if DCHECK_IS_ON()

#define DCHECK(condition) CHECK(condition)
#define DCHECK_OP(name, op, val1, val2) CHECK_OP(name, op, val1, val2)

#else

// Compiled (so the operands stay checked and "used") but never evaluated.
#define DCHECK(condition)                                                                                              \
    LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__, #condition).stream(), false && !(condition))
#define DCHECK_OP(name, op, val1, val2)                                                                                \
    LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__, ::logging::LOGGING_FATAL).stream(),                          \
                (static_cast<void>(sizeof(val1)), static_cast<void>(sizeof(val2)), false))
#endif

// A path that should never run is reported, in every build, but does not stop the program: a damaged
// file or an unexpected state must not take the user's unsaved work with it.
#define NOTREACHED()                                                                                                   \
    true ? ::logging::LogErrorNotReached(__FILE__, __LINE__)                                                           \
         : ::logging::LogMessageVoidify() &                                                                            \
               ::logging::LogMessage(__FILE__, __LINE__, ::logging::LOGGING_ERROR).stream()

#define DCHECK_EQ(val1, val2) DCHECK_OP(EQ, ==, val1, val2)
#define DCHECK_NE(val1, val2) DCHECK_OP(NE, !=, val1, val2)
#define DCHECK_LE(val1, val2) DCHECK_OP(LE, <=, val1, val2)
#define DCHECK_LT(val1, val2) DCHECK_OP(LT, <, val1, val2)
#define DCHECK_GE(val1, val2) DCHECK_OP(GE, >=, val1, val2)
#define DCHECK_GT(val1, val2) DCHECK_OP(GT, >, val1, val2)
