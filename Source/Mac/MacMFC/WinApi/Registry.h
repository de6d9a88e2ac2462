// The Win32 registry functions. No registry exists on this platform: every persistent value lives in the
// settings store (CMacPreferences), so the calls keep their signatures and report failure. A key handle is a
// CMacPreferences*; the predefined roots are passed as such pointer values.
//
// Results are Win32 error codes: 0 success, 6 invalid handle, 110 open failed.
#pragma once

#include "Source/Mac/MacOthers/System/MacPreferences.h"

#include <cstdint>

namespace nv {

// The result of a registry or profile call that succeeded.
constexpr int kErrorSuccess = 0;

using HKEY = CMacPreferences*;

#define HKEY_CURRENT_USER (reinterpret_cast<::nv::HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<::nv::HKEY>(static_cast<std::uintptr_t>(0x80000002u)))

// Prints the not-implemented warning and returns 110 without touching result.
int RegOpenKeyExA(HKEY key, const char* subKey, unsigned options, unsigned access, HKEY* result);
// Return 110.
int RegCreateKeyExA(HKEY key, const char* subKey, unsigned reserved, char* keyClass, unsigned options, unsigned access,
                    void* securityAttributes, HKEY* result, unsigned* disposition);
int RegSetValueExA(HKEY key, const char* valueName, unsigned reserved, unsigned type, const unsigned char* data,
                   unsigned size);
int RegEnumKeyExA(HKEY key, unsigned index, char* name, unsigned* nameSize, unsigned* reserved, char* keyClass,
                  unsigned* classSize, void* lastWriteTime);
int RegDeleteKeyA(HKEY key, const char* subKey);
// Returns 0 and writes nothing.
int RegQueryValueExA(HKEY key, const char* valueName, unsigned* reserved, unsigned* type, unsigned char* data,
                     unsigned* size);
unsigned RegQueryValueExA_GetRegTypeForNumber();
// 6 for a null key; 0 for a predefined root (nothing to close); otherwise deletes the store object behind the
// handle and returns 0.
int RegCloseKey(HKEY key);

} // namespace nv
