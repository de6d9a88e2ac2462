// Win32 folder search: FindFirstFile / FindNextFile / FindClose over Qt's directory listing, with the
// framework's own name patterns ("*" and "?", case-sensitive).
#pragma once

#include "Source/Mac/MacMFC/WinApi/Handles.h"

#include <QDateTime>

namespace nv {

struct WIN32_FIND_DATAA {
    unsigned dwFileAttributes; // 16 folder, else 128; + 2 hidden; + 1 not writable
    QDateTime ftCreationTime;  // status-change time, UTC
    QDateTime ftLastAccessTime;
    QDateTime ftLastWriteTime;
    long long nFileSize;
    unsigned long long dwReserved; // 0
    char cFileName[260];           // the entry's name without folder
    char cAlternateFileName[14];   // empty
};

// Starts a search for "folder/namepattern" and reports the first match into *data. The entries are listed
// as Qt lists a folder by default (files and folders, no hidden ones, by name ignoring case) and kept when
// their name matches the pattern. INVALID_HANDLE_VALUE for a null pattern, one without "/", or no match.
void* FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data);
// Reports the next match; 0 when none is left. An entry that vanished since the listing is skipped.
int FindNextFile(void* handle, WIN32_FIND_DATAA* data);
// Frees the search; 0 for a null handle.
int FindClose(void* handle);

// Case-sensitive match of a name against a pattern of literal characters, "?" (any one character) and "*"
// (any run). The names "." and ".." match nothing.
bool FindFileMatches(const char* name, const char* pattern);

} // namespace nv
