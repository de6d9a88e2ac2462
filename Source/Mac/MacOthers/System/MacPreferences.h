// Access to the platform settings store of one organisation and application name.
//
// A section is a settings group and a key a key inside it. Every get, set and remove call opens the store, does
// its one operation and closes it again; a set or remove writes the file before it returns, so another store
// object, in this process or another, reads the new value at once. Integers, 64-bit integers, text and byte
// blocks keep their kinds in the store (see CSettingsFileFormat).
//
// Objects are made for one or a few calls and are not shared between threads; the store itself is shared by
// the whole process, and each call uses a settings object of its own.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace nv {

class CMacPreferences {
public:
    enum User { CurrentUser = 0, AnyUser = 1 };
    enum Host { CurrentHost = 0, AnyHost = 1 };

    // Null names give empty names. No store is opened yet.
    CMacPreferences(const char* organisation, const char* application, User user, Host host);
    ~CMacPreferences();
    CMacPreferences(const CMacPreferences&) = delete;
    CMacPreferences& operator=(const CMacPreferences&) = delete;

    // Opens a new settings object inside the section's group, replacing one left open. False when the section
    // is null or a name is empty.
    bool FindDictionary(const char* section);

    // The stored value converted, or the default when the store cannot be opened, the key is null, empty or missing,
    // or the value does not convert to the asked kind.
    int GetInt(const char* section, const char* key, int nDefault);
    long long GetInt64(const char* section, const char* key, long long nDefault);
    // Only a stored text value; the default for anything else.
    CString GetString(const char* section, const char* key, const char* pszDefault);
    // 0 when an output is null, the store cannot be opened, or the value is missing or not a byte block.
    // Otherwise sets *size and, for a non-empty value, hands out a new[] copy in *data (null for an empty
    // value), and returns 1. The caller frees the copy with delete[].
    int GetBinary(const char* section, const char* key, unsigned char** data, unsigned* size);

    // 0 when the store cannot be opened or written, the key is null or empty, the text is null or the data null or
    // empty; otherwise the value is on disk and the result is 1.
    int SetInt(const char* section, const char* key, int value);
    int SetInt64(const char* section, const char* key, long long value);
    int SetString(const char* section, const char* key, const char* value);
    int SetBinary(const char* section, const char* key, unsigned char* data, unsigned size);

    int RemoveKey(const char* section, const char* key);
    // Removes the whole section (nothing for a null one) and leaves the settings object open until the next
    // operation. False only when a name is empty.
    bool RemoveDictionary(const char* section);
    // Removes every key of every section.
    void Clear();

    // Work on the settings object left open by FindDictionary or RemoveDictionary, without opening,
    // writing or closing it.
    QVariant GetObject(const char* key);
    int SetObject(const char* key, const QVariant& value);
    // Writes the open settings object to disk; false when the section is null, a name is empty, nothing is
    // open, or the store could not be written completely (its old file then stays as it was).
    bool ApplyChanges(const char* section);

    // Closes the open settings object.
    void Release();

    // The file that holds the store of these names (for tests and diagnostics).
    QString GetStoreFileName() const;

private:
    bool HasNames() const;
    bool Open(const char* section);
    // Stores the value (removes the key for an invalid one) on disk; 0, with nothing changed, when that fails.
    int Write(const char* section, const char* key, const QVariant& value);

    QString m_organisation;
    QString m_application;
    User m_user;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace nv
