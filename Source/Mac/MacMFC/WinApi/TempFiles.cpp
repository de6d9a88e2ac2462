#include "Source/Mac/MacMFC/WinApi/TempFiles.h"

#include "Source/Mac/MacOthers/System/AppPaths.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace nv {

namespace {

std::atomic<int> g_countA{0};
std::atomic<int> g_countExt{0};

// The names' random numbers come from a generator of our own, so that the runtime library's rand() state of
// other code is neither disturbed nor able to predict them.
std::mutex g_randomLock;

int RandomFor(unsigned unique) {
    std::lock_guard<std::mutex> guard(g_randomLock);
    static std::mt19937 freeRunning{std::random_device{}()};
    if (unique != 0) {
        std::mt19937 seeded(unique);
        return static_cast<int>(seeded() >> 1);
    }
    return static_cast<int>(freeRunning() >> 1);
}

std::string Compose(const char* folder, const char* prefix, int count, int random, const char* extension) {
    std::string name = folder;
    name += '/';
    name += prefix ? prefix : "";
    name += std::to_string(count);
    name += '_';
    name += std::to_string(random);
    if (extension) {
        name += '.';
        name += extension;
    }
    return name;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

enum class ECreate { Created, Taken, Failed };

ECreate CreateExclusive(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return ECreate::Created;
    }
    return errno == EEXIST ? ECreate::Taken : ECreate::Failed;
}

// Enough attempts to step over any number of leftovers that a real folder holds, and a bound for a folder
// that answers "taken" to everything.
constexpr int kMaxAttempts = 100000;

// The shared search of both name functions. maxLength bounds the path (without its zero); 0 for none.
std::string MakeName(const char* folder, const char* prefix, unsigned unique, const char* extension,
                     std::atomic<int>& count, size_t maxLength) {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const int random = RandomFor(unique);
        const std::string name = Compose(folder, prefix, ++count, random, extension);
        if (maxLength && name.size() > maxLength)
            return std::string();
        if (unique != 0) {
            if (!Exists(name))
                return name;
            continue;
        }
        switch (CreateExclusive(name)) {
        case ECreate::Created:
            return name;
        case ECreate::Taken:
            continue;
        case ECreate::Failed:
            return std::string();
        }
    }
    return std::string();
}

int WriteName(const std::string& name, char* buffer) {
    if (name.empty())
        return 0;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 1;
}

} // namespace

unsigned GetTempPath(unsigned size, char* buffer) {
    if (!buffer)
        return 0;
    const std::string path = AppPaths::TempDir().toStdString();
    if (path.empty() || path.size() >= size) {
        // A cut path would name another folder; answer failure rather than a part of it.
        if (size > 0)
            buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<unsigned>(path.size());
}

int GetTempFileNameA(const char* folder, const char* prefix, unsigned unique, char* buffer) {
    if (!folder || !buffer)
        return 0;
    return WriteName(MakeName(folder, prefix, unique, nullptr, g_countA, kMaxPath - 1), buffer);
}

int GetTempFileNameExt(const char* folder, const char* prefix, unsigned unique, const char* extension, char* buffer) {
    if (!folder || !buffer || !extension)
        return 0;
    return WriteName(MakeName(folder, prefix, unique, extension, g_countExt, kMaxPath - 1), buffer);
}

std::string CreateTempFileWithExtension(const std::string& folder, const char* prefix, const char* extension) {
    return MakeName(folder.c_str(), prefix, 0, extension, g_countA, 0);
}

} // namespace nv
