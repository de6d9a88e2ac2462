// Win32 temporary folder and temporary file names.
//
// Names are "<folder>/<prefix><n>_<r>" (and ".<extension>" for GetTempFileNameExt), n a process-wide count of
// the names each function has made (the first is 1) and r a pseudo-random number. A name asked for with the
// unique number 0 is created at once, empty, with exclusive creation (mode 0600), trying further numbers while
// a name is taken; so two callers, or another user, can never be handed the same file.
#pragma once

#include <string>

namespace nv {

// Longest path, with its terminating zero, that the Win32 name functions write into a caller's buffer.
constexpr unsigned kMaxPath = 260;

// Copies the application's private temporary folder (AppPaths::TempDir, no trailing "/") into the buffer of
// size bytes: the path and a terminating zero. Answers the number of characters copied; 0 when there is no
// such folder or the path and its zero do not fit (the buffer then holds an empty string when it has room).
unsigned GetTempPath(unsigned size, char* buffer);

// Writes a temporary file name in folder into buffer, which must hold kMaxPath bytes. With unique non-zero the
// random number is seeded with it before each attempt and the first name that does not exist is taken (the
// file is not created). With 0 the file is created exclusively. 1 on success; 0 when an argument is null, the
// name does not fit kMaxPath, or the file cannot be created (the buffer is then untouched).
int GetTempFileNameA(const char* folder, const char* prefix, unsigned unique, char* buffer);
// The same with ".<extension>" after the name and a count of its own.
int GetTempFileNameExt(const char* folder, const char* prefix, unsigned unique, const char* extension, char* buffer);

// Creates "<folder>/<prefix><n>_<r>.<extension>" exclusively, with the count of GetTempFileNameA, and answers
// its path (no length limit); empty when it cannot be created.
std::string CreateTempFileWithExtension(const std::string& folder, const char* prefix, const char* extension);

} // namespace nv
