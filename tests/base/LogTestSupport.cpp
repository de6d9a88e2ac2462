/*
 * Redirects descriptor 2 into a nameless temporary file, records handler calls and puts the
 * logging settings back to a known start. The handler is a plain function without an object, so
 * its records and its answer sit in g_lines and g_consume, which every CHandlerCapture shares.
 * Keep one capture alive at a time: a new one clears the lines, and destroying one uninstalls the
 * handler. ResetLoggingSettings removes the handler and closes the file before it initialises
 * logging again.
 */
#include "LogTestSupport.h"

#include <fcntl.h>
#include <regex.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/command_line.h"

namespace nvtest {

namespace {
std::vector<CHandledLine> g_lines;
bool g_consume = false;

bool RecordingHandler(int severity, const char* file, int line, size_t message_start, const std::string& str) {
    g_lines.push_back(CHandledLine{severity, file, line, message_start, str});
    return g_consume;
}
} // namespace

CStderrCapture::CStderrCapture() {
    fflush(stderr);
    char name[] = "/tmp/nv_stderr_XXXXXX";
    m_captureFd = mkstemp(name);
    // The open descriptor keeps the file alive without a name, so nothing is left behind even when
    // a test dies.
    unlink(name);
    m_savedFd = dup(STDERR_FILENO);
    dup2(m_captureFd, STDERR_FILENO);
}

CStderrCapture::~CStderrCapture() {
    fflush(stderr);
    dup2(m_savedFd, STDERR_FILENO);
    close(m_savedFd);
    close(m_captureFd);
}

std::string CStderrCapture::Read() const {
    fflush(stderr);
    std::string text;
    char buf[4096];
    off_t offset = 0;
    ssize_t n;
    // pread leaves the file offset alone. Descriptor 2 is a duplicate sharing that offset, so a
    // seek here would move the place where the next error output lands.
    while ((n = pread(m_captureFd, buf, sizeof(buf), offset)) > 0) {
        text.append(buf, static_cast<size_t>(n));
        offset += n;
    }
    return text;
}

CHandlerCapture::CHandlerCapture(bool consume) {
    g_lines.clear();
    g_consume = consume;
    logging::SetLogMessageHandler(&RecordingHandler);
}

CHandlerCapture::~CHandlerCapture() {
    logging::SetLogMessageHandler(nullptr);
    g_lines.clear();
}

const std::vector<CHandledLine>& CHandlerCapture::Lines() const {
    return g_lines;
}

std::string CHandlerCapture::Message(size_t i) const {
    // An index past the recorded lines throws instead of reading out of bounds.
    const CHandledLine& line = g_lines.at(i);
    std::string text = line.text.substr(line.messageStart);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

void ResetLoggingSettings() {
    logging::SetLogMessageHandler(nullptr);
    logging::SetMinLogLevel(logging::LOGGING_INFO);
    logging::SetLogItems(false, false, true, false);
    logging::SetLogPrefix(nullptr);
    logging::CloseLogFile();
    base::CommandLine::Reset();
    logging::LoggingSettings settings;
    settings.logging_dest = logging::LOG_TO_STDERR;
    logging::BaseInitLoggingImpl_built_with_NDEBUG(settings);
}

CTempDir::CTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nv_base_XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp writes the chosen name over the X characters, so it needs a writable, terminated
    // buffer.
    buf.push_back('\0');
    if (mkdtemp(buf.data())) {
        m_path = buf.data();
    }
}

CTempDir::~CTempDir() {
    if (!m_path.empty()) {
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
}

bool FullMatch(const std::string& text, const std::string& pattern, std::vector<std::string>* groups) {
    regex_t re;
    if (regcomp(&re, ("^" + pattern + "$").c_str(), REG_EXTENDED) != 0) {
        ADD_FAILURE() << "bad pattern " << pattern;
        return false;
    }
    // Slot 0 is the whole match and each parenthesis adds one, so "(a)(b)" needs three.
    std::vector<regmatch_t> matches(re.re_nsub + 1);
    bool ok = regexec(&re, text.c_str(), matches.size(), matches.data(), 0) == 0;
    if (ok && groups) {
        groups->clear();
        for (const regmatch_t& m : matches) {
            // A group that took no part has offset -1; storing an empty text keeps the later
            // indexes in step.
            groups->push_back(m.rm_so < 0
                                  ? std::string()
                                  : text.substr(static_cast<size_t>(m.rm_so), static_cast<size_t>(m.rm_eo - m.rm_so)));
        }
    }
    regfree(&re);
    return ok;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void ExitWithResult(const std::function<std::string()>& body) {
    std::string failures = body();
    if (!failures.empty()) {
        fprintf(stderr, "child failures: %s\n", failures.c_str());
        fflush(stderr);
        _exit(1);
    }
    // _exit skips the exit handlers and static destructors that the child inherited from the test
    // runner.
    _exit(0);
}

} // namespace nvtest
