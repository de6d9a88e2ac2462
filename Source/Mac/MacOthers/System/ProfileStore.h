// The store side of the framework's profile functions: values addressed by section and entry name, for one
// organisation and application name. Each call opens the settings store, does one operation and closes it, so
// a write is on disk when the call returns.
//
// The application's profile (organisation "Velmora", application "Notavia Reader") is the one that the typed
// settings, the string-keyed profile entries and the application object's profile functions all use.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <string>

namespace nv {

class CProfileStore {
public:
    CProfileStore(const char* organisation, const char* application);

    static const CProfileStore& GetApplicationProfile();

    // Readers answer their default when a name is missing or nothing usable is stored.
    int GetProfileInt(const char* section, const char* entry, int nDefault) const;
    long long GetProfileInt64(const char* section, const char* entry, long long nDefault) const;
    CString GetProfileString(const char* section, const char* entry, const char* pszDefault = nullptr) const;
    // Hands out a new[] copy of the stored bytes and their count (null and 0 for an empty value); false when
    // nothing is stored.
    bool GetProfileBinary(const char* section, const char* entry, unsigned char** ppData, unsigned* pBytes) const;

    bool WriteProfileInt(const char* section, const char* entry, int nValue) const;
    bool WriteProfileInt64(const char* section, const char* entry, long long nValue) const;
    // A value stores it; no value removes the entry; neither entry nor value removes the whole section.
    bool WriteProfileString(const char* section, const char* entry, const char* pszValue) const;
    bool WriteProfileBinary(const char* section, const char* entry, unsigned char* pData, unsigned nBytes) const;

private:
    bool HasNames() const { return !m_organisation.empty() && !m_application.empty(); }

    std::string m_organisation;
    std::string m_application;
};

} // namespace nv
