#include "Source/Mac/MacMFC/WinApi/Registry.h"

#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

namespace nv {

namespace {
constexpr int kErrorInvalidHandle = 6;
constexpr int kErrorOpenFailed = 110;

// HKEY_CLASSES_ROOT to HKEY_CURRENT_CONFIG: handle values, not objects.
bool IsPredefinedKey(HKEY key) {
    const auto value = reinterpret_cast<std::uintptr_t>(key);
    return value >= 0x80000000u && value <= 0x80000006u;
}
} // namespace

int RegOpenKeyExA(HKEY, const char*, unsigned, unsigned, HKEY*) {
    NOT_IMPLEMENTED_WARN("TODO: implement");
    return kErrorOpenFailed;
}

int RegCreateKeyExA(HKEY, const char*, unsigned, char*, unsigned, unsigned, void*, HKEY*, unsigned*) {
    return kErrorOpenFailed;
}

int RegSetValueExA(HKEY, const char*, unsigned, unsigned, const unsigned char*, unsigned) {
    return kErrorOpenFailed;
}

int RegEnumKeyExA(HKEY, unsigned, char*, unsigned*, unsigned*, char*, unsigned*, void*) {
    return kErrorOpenFailed;
}

int RegDeleteKeyA(HKEY, const char*) {
    return kErrorOpenFailed;
}

int RegQueryValueExA(HKEY, const char*, unsigned*, unsigned*, unsigned char*, unsigned*) {
    return kErrorSuccess;
}

unsigned RegQueryValueExA_GetRegTypeForNumber() {
    return 0;
}

int RegCloseKey(HKEY key) {
    if (!key)
        return kErrorInvalidHandle;
    // Closing a root is allowed and closes nothing; there is no object behind its handle to delete.
    if (IsPredefinedKey(key))
        return kErrorSuccess;
    delete key;
    return kErrorSuccess;
}

} // namespace nv
