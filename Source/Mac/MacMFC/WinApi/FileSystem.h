// Win32 file and folder functions over POSIX and Qt's file information. Paths are UTF-8; file times are
// QDateTime values in UTC.
#pragma once

#include "Source/Mac/MacMFC/CTime.h" // _SYSTEMTIME

#include <QDateTime>

namespace nv {

// Creates one folder with permissions 0777 (before the process mask). 1 on success, 0 for null or failure.
int CreateDirectoryA(const char* path, void* security);
int CreateDirectoryW(const wchar_t* path, void* security);

// Removes the file, or else an empty folder of that name. 1 when either succeeds.
int DeleteFileA(const char* path);
int DeleteFileW(const wchar_t* path);

// 0xFFFFFFFF when the path does not exist or its owner may not read it; 1 (read-only) when it is not
// writable; 0 otherwise.
unsigned GetFileAttributesA(const char* path);

// Size of an open stdio stream: the low 32 bits, the high 32 bits in *high. The stream position is kept.
// 0xFFFFFFFF for a null stream or when a step fails.
unsigned GetFileSize(void* stream, unsigned* high);

// Fills each time asked for: creation from the status-change time, last access and last write, in UTC.
// Answers 1 also for a missing file, whose times are then invalid.
int GetFileTime(const char* path, QDateTime* creation, QDateTime* lastAccess, QDateTime* lastWrite);
// Not available here: change nothing and answer 0.
int SetFileTime(const char* path, const QDateTime* creation, const QDateTime* lastAccess, const QDateTime* lastWrite);
int ReplaceFileA(const char* replaced, const char* replacement, const char* backup, unsigned flags, void* exclude,
                 void* reserved);
unsigned GetFullPathNameA(const char* name, unsigned size, char* buffer, char** filePart);

// Conversion to local time or to UTC; 0 when either argument is null.
int FileTimeToLocalFileTime(const QDateTime* fileTime, QDateTime* localTime);
int LocalFileTimeToFileTime(const QDateTime* localTime, QDateTime* fileTime);
// Splits the date and time as they are held, without zone conversion; 0 when either argument is null
// or the time is invalid.
int FileTimeToSystemTime(const QDateTime* fileTime, _SYSTEMTIME* systemTime);

} // namespace nv
