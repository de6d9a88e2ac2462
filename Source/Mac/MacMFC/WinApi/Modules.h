// Win32 module, resource-string, shell and COM functions. There are no loadable modules, shell item lists or
// COM apartments here: most of these answer their failure or neutral value.
#pragma once

namespace nv {

// Writes an empty string (when the buffer has room), prints the not-implemented warning and answers 0.
unsigned GetModuleFileName(void* module, char* buffer, unsigned size);
void* GetModuleHandleA(const char* name);
void* GetModuleHandleW(const wchar_t* name);
void* LoadLibraryA(const char* name);
void* LoadLibraryW(const wchar_t* name);

// The text of string id from the string table: at most size - 1 characters and a terminating zero; answers
// the number copied. 0 with the buffer untouched when the id has no text (or there is no room at all).
int LoadStringA(void* instance, unsigned id, char* buffer, int size);
int LoadStringW(void* instance, unsigned id, wchar_t* buffer, int size);

// The item list is a path here: copies it into path, which holds 260 bytes. 0 when either is null or the path
// does not fit with its terminating zero.
int SHGetPathFromIDListA(const char* idList, char* path);
int SHGetSpecialFolderPathA(void* owner, char* path, int folder, int create);
void* SHBrowseForFolderA(void* browseInfo);
int SHCreateDirectory(void* owner, const wchar_t* path);
int MultiByteToWideChar(unsigned codePage, unsigned flags, const char* text, int length, wchar_t* wide, int wideLength);

int CoInitialize(void* reserved);
void CoUninitialize();
void CoTaskMemFree(void* block);

} // namespace nv
