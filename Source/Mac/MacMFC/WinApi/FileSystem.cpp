/*
 * Carries out Win32 file calls with POSIX calls on UTF-8 paths and with Qt's file information and
 * date types. The wide-character variants only convert their path and call the narrow ones, so a
 * change to the narrow function covers both. Nothing is remembered between calls.
 */
#include "Source/Mac/MacMFC/WinApi/FileSystem.h"

#include "Source/Mac/MacMFC/Encoding.h"

#include <QFileInfo>

#include <cstdio>
#include <cwchar>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace nv {

namespace {

std::string WidePath(const wchar_t* path) {
    return WideToUtf8(std::wstring(path));
}

} // namespace

int CreateDirectoryA(const char* path, void*) {
    if (!path)
        return 0;
    return ::mkdir(path, 0777) == 0 ? 1 : 0;
}

int CreateDirectoryW(const wchar_t* path, void* security) {
    if (!path)
        return 0;
    return CreateDirectoryA(WidePath(path).c_str(), security);
}

int DeleteFileA(const char* path) {
    if (!path)
        return 0;
    // unlink refuses a folder for an ordinary user, so a folder falls through to rmdir, which
    // succeeds only when it is empty. Callers can therefore lose an empty folder as well as a
    // file.
    if (::unlink(path) == 0)
        return 1;
    return ::rmdir(path) == 0 ? 1 : 0;
}

int DeleteFileW(const wchar_t* path) {
    if (!path)
        return 0;
    return DeleteFileA(WidePath(path).c_str());
}

unsigned GetFileAttributesA(const char* path) {
    struct stat st;
    // The read test looks at the owner's permission bit, whoever is running the process, while the
    // write test below asks about this process.
    if (!path || ::stat(path, &st) != 0 || !(st.st_mode & S_IRUSR))
        return 0xFFFFFFFFu;
    return ::access(path, W_OK) == 0 ? 0u : 1u;
}

unsigned GetFileSize(void* stream, unsigned* high) {
    if (!stream)
        return 0xFFFFFFFFu;
    // Cleared before the first step that can fail, so a failed call leaves 0 here.
    if (high)
        *high = 0;
    FILE* file = static_cast<FILE*>(stream);
    const off_t saved = ::ftello(file);
    if (saved < 0 || ::fseeko(file, 0, SEEK_END) != 0)
        return 0xFFFFFFFFu;
    const off_t size = ::ftello(file);
    // The position is restored before size is checked, so a failed ftello does not leave the
    // stream at its end.
    if (::fseeko(file, saved, SEEK_SET) != 0 || size < 0)
        return 0xFFFFFFFFu;
    const unsigned long long bytes = static_cast<unsigned long long>(size);
    // A stream of 5368709120 bytes (5 GiB) gives 1 here and 1073741824 as the return value.
    if (high)
        *high = static_cast<unsigned>(bytes >> 32);
    return static_cast<unsigned>(bytes & 0xFFFFFFFFu);
}

int GetFileTime(const char* path, QDateTime* creation, QDateTime* lastAccess, QDateTime* lastWrite) {
    // A null path becomes an empty file information object; its times are invalid, and
    // FileTimeToSystemTime refuses them.
    const QFileInfo info(path ? FromUtf8(path) : QString());
    if (creation)
        *creation = info.metadataChangeTime().toUTC();
    if (lastAccess)
        *lastAccess = info.lastRead().toUTC();
    if (lastWrite)
        *lastWrite = info.lastModified().toUTC();
    return 1;
}

int SetFileTime(const char*, const QDateTime*, const QDateTime*, const QDateTime*) {
    return 0;
}

int ReplaceFileA(const char*, const char*, const char*, unsigned, void*, void*) {
    return 0;
}

unsigned GetFullPathNameA(const char*, unsigned, char*, char**) {
    return 0;
}

int FileTimeToLocalFileTime(const QDateTime* fileTime, QDateTime* localTime) {
    if (!fileTime || !localTime)
        return 0;
    *localTime = fileTime->toLocalTime();
    return 1;
}

int LocalFileTimeToFileTime(const QDateTime* localTime, QDateTime* fileTime) {
    if (!localTime || !fileTime)
        return 0;
    *fileTime = localTime->toUTC();
    return 1;
}

int FileTimeToSystemTime(const QDateTime* fileTime, _SYSTEMTIME* systemTime) {
    // An invalid time (a missing file's) has no fields to split.
    if (!fileTime || !systemTime || !fileTime->isValid())
        return 0;
    // The fields come out in whatever zone the value holds; for local fields, pass it through
    // FileTimeToLocalFileTime first.
    const QDate date = fileTime->date();
    const QTime time = fileTime->time();
    systemTime->wYear = static_cast<unsigned short>(date.year());
    systemTime->wMonth = static_cast<unsigned short>(date.month());
    systemTime->wDayOfWeek = static_cast<unsigned short>(date.dayOfWeek() % 7); // Qt counts Monday 1 .. Sunday 7
    systemTime->wDay = static_cast<unsigned short>(date.day());
    systemTime->wHour = static_cast<unsigned short>(time.hour());
    systemTime->wMinute = static_cast<unsigned short>(time.minute());
    systemTime->wSecond = static_cast<unsigned short>(time.second());
    systemTime->wMilliseconds = static_cast<unsigned short>(time.msec());
    return 1;
}

} // namespace nv
