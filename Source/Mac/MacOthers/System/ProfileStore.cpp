/*
 * Turns each profile call into one operation on a CMacPreferences object that lives only for that
 * call. The profile itself holds just the two names, so nothing read is kept between calls.
 * Readers fall back to the caller's default, or false for byte blocks, and writers turn the
 * store's 0 or 1 into a bool.
 */
#include "Source/Mac/MacOthers/System/ProfileStore.h"

#include "Source/Mac/MacOthers/System/MacPreferences.h"

namespace nv {

namespace {
// The profile functions open the store for the current user on any host.
CMacPreferences OpenStore(const std::string& organisation, const std::string& application) {
    // The store class cannot be copied; returning a freshly built object constructs it directly in
    // the caller, so this must stay a single return expression.
    return CMacPreferences(organisation.c_str(), application.c_str(), CMacPreferences::CurrentUser,
                           CMacPreferences::AnyHost);
}
} // namespace

// A std::string must not be built from a null pointer, so null becomes an empty name, which
// HasNames then rejects.
CProfileStore::CProfileStore(const char* organisation, const char* application)
    : m_organisation(organisation ? organisation : ""), m_application(application ? application : "") {}

const CProfileStore& CProfileStore::GetApplicationProfile() {
    static const CProfileStore profile("Velmora", "Notavia Reader");
    return profile;
}

int CProfileStore::GetProfileInt(const char* section, const char* entry, int nDefault) const {
    if (!HasNames())
        return nDefault;
    return OpenStore(m_organisation, m_application).GetInt(section, entry, nDefault);
}

long long CProfileStore::GetProfileInt64(const char* section, const char* entry, long long nDefault) const {
    if (!HasNames())
        return nDefault;
    return OpenStore(m_organisation, m_application).GetInt64(section, entry, nDefault);
}

CString CProfileStore::GetProfileString(const char* section, const char* entry, const char* pszDefault) const {
    if (!HasNames())
        return CString(pszDefault);
    return OpenStore(m_organisation, m_application).GetString(section, entry, pszDefault);
}

bool CProfileStore::GetProfileBinary(const char* section, const char* entry, unsigned char** ppData,
                                     unsigned* pBytes) const {
    // On this early exit neither output is written, so callers must test the result before using
    // them.
    if (!HasNames())
        return false;
    return OpenStore(m_organisation, m_application).GetBinary(section, entry, ppData, pBytes) != 0;
}

bool CProfileStore::WriteProfileInt(const char* section, const char* entry, int nValue) const {
    if (!HasNames())
        return false;
    return OpenStore(m_organisation, m_application).SetInt(section, entry, nValue) != 0;
}

bool CProfileStore::WriteProfileInt64(const char* section, const char* entry, long long nValue) const {
    if (!HasNames())
        return false;
    return OpenStore(m_organisation, m_application).SetInt64(section, entry, nValue) != 0;
}

bool CProfileStore::WriteProfileString(const char* section, const char* entry, const char* pszValue) const {
    CMacPreferences store = OpenStore(m_organisation, m_application);
    // The value is tested first: a text with a null entry goes to SetString, which answers 0, and
    // does not remove the section.
    if (pszValue)
        return store.SetString(section, entry, pszValue) != 0;
    if (entry)
        return store.RemoveKey(section, entry) != 0;
    return store.RemoveDictionary(section);
}

bool CProfileStore::WriteProfileBinary(const char* section, const char* entry, unsigned char* pData,
                                       unsigned nBytes) const {
    if (!HasNames())
        return false;
    // A null or empty block is refused, so nBytes of 0 gives false and stores nothing.
    return OpenStore(m_organisation, m_application).SetBinary(section, entry, pData, nBytes) != 0;
}

} // namespace nv
