/*
 * Answers module, string-table, shell and COM calls, mostly with a fixed zero or null. Real work
 * is left to the bounded copies of a resource string and a path, and to freeing a block.
 */
#include "Source/Mac/MacMFC/WinApi/Modules.h"

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"
#include "Source/Mac/MacMFC/WinApi/TempFiles.h"

#include <cstdlib>
#include <cstring>

namespace nv {

unsigned GetModuleFileName(void*, char* buffer, unsigned size) {
    if (buffer && size > 0)
        buffer[0] = '\0';
    NOT_IMPLEMENTED();
    return 0;
}

void* GetModuleHandleA(const char*) {
    return nullptr;
}

void* GetModuleHandleW(const wchar_t*) {
    return nullptr;
}

void* LoadLibraryA(const char*) {
    return nullptr;
}

void* LoadLibraryW(const wchar_t*) {
    return nullptr;
}

int LoadStringA(void*, unsigned id, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    CString text;
    if (!text.LoadString(id))
        return 0;
    // A 10-character text in a 5-byte buffer copies 4 and ends at index 4. Size 1 stores just the
    // zero and answers 0.
    const int n = text.GetLength() < size - 1 ? text.GetLength() : size - 1;
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

int LoadStringW(void*, unsigned, wchar_t*, int) {
    return 0;
}

int SHGetPathFromIDListA(const char* idList, char* path) {
    if (!idList || !path)
        return 0;
    const size_t length = std::strlen(idList);
    // The length excludes the terminating zero, so a length equal to the limit is already too
    // long.
    if (length >= kMaxPath)
        return 0;
    std::memcpy(path, idList, length + 1);
    return 1;
}

int SHGetSpecialFolderPathA(void*, char*, int, int) {
    return 0;
}

void* SHBrowseForFolderA(void*) {
    return nullptr;
}

int SHCreateDirectory(void*, const wchar_t*) {
    return 0;
}

int MultiByteToWideChar(unsigned, unsigned, const char*, int, wchar_t*, int) {
    return 0;
}

int CoInitialize(void*) {
    // 0 is S_OK, so callers see success.
    return 0;
}

void CoUninitialize() {}

void CoTaskMemFree(void* block) {
    // The block must come from the malloc family; null does nothing.
    std::free(block);
}

} // namespace nv
