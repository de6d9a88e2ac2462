// Access to the platform settings store of one organisation and application name.
//
// A section is a settings group and a key a key inside it. Every get, set and remove call opens the store, does
// its one operation and closes it again; a set or remove writes the file before it returns, so another store
// object, in this process or another, reads the new value at once. Integers, 64-bit integers, text and byte
// blocks keep their kinds in the store (see CSettingsFileFormat).
//
// Writing the file is the whole cost of a write (every value of the store is written again and synced to the
// disk), so a caller that writes many values at once opens a CMacPreferencesBatch around them: the file is then
// written once, when the batch ends.
//
// Objects are made for one or a few calls and are not shared between threads; the store itself is shared by
// the whole process, and each call uses a settings object of its own (in a batch, the batch's).
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QSettings;

namespace nv {

class CMacPreferencesBatch;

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
    // empty; otherwise the value is on disk (in a batch: read back at once, on disk when the batch ends) and the
    // result is 1.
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
    // writing or closing it (in a batch, the batch's end writes it).
    QVariant GetObject(const char* key);
    int SetObject(const char* key, const QVariant& value);
    // Writes the open settings object to disk; false when the section is null, a name is empty, nothing is
    // open, or the store could not be written completely (its old file then stays as it was).
    bool ApplyChanges(const char* section);

    // Closes the open settings object.
    void Release();

    // The file that holds the store of these names (for tests and diagnostics).
    QString GetStoreFileName() const;

    // What SetAsideUnreadableStore found and did.
    struct SStoreFileCheck {
        enum Result {
            kUsable,     // no file yet, or one that reads as a store
            kSetAside,   // the file could not be read and was renamed to keptAs
            kNotSetAside // the file could not be read, nor renamed (moveError says why)
        };
        Result result = kUsable;
        QString file;
        QString keptAs;
        QString readError;
        QString moveError;
    };
    // A store file that is there but cannot be read as a store (damaged, cut short, empty, not readable, not a
    // plain file) reads as an empty store, and the next write would replace it: the user's settings would be lost
    // without a word. Called at start, before the store is written, this renames such a file in its folder to
    // "<file>.unreadable" (or "<file>.unreadable-2" and so on, when that name is taken), so that the program
    // starts afresh and the old file stays for the user.
    SStoreFileCheck SetAsideUnreadableStore() const;

    // Called with the store's file and the system's words for the cause whenever a write of a store does not reach
    // the disk (once per failed write, on the writing thread). Null stops the calls.
    using WriteFailureReporter = std::function<void(const QString& file, const QString& reason)>;
    static void SetWriteFailureReporter(WriteFailureReporter reporter);

private:
    friend class CMacPreferencesBatch;

    bool HasNames() const;
    bool Open(const char* section);
    // The key's full name in the open section.
    QString InSection(const char* key) const;
    // Stores the value (removes the key for an invalid one) on disk; 0, with nothing changed, when that fails.
    // In a batch the value is kept for the batch's end, and the answer is 1.
    int Write(const char* section, const char* key, const QVariant& value);
    // Writes what the open settings object holds, or leaves it to the batch; false when it could not be written.
    bool Sync();

    QString m_organisation;
    QString m_application;
    User m_user;
    // Shared with the batch when one is open on this thread, so that an object left open outlives the batch.
    std::shared_ptr<QSettings> m_settings;
    // The open section; keys are named in full rather than through the settings object's group, because in a
    // batch the settings object is shared by every store object of the thread.
    QString m_section;
};

// Defers the writes of the store objects of this thread to the batch's end. While a batch is open, every
// CMacPreferences call made on its thread works on one settings object per store, which the batch keeps open:
// a reader in this process sees each value at once, and the store's file is written once, when the batch ends,
// as every write is (a new file synced and put in place of the old). A batch opened while another is open on
// the same thread joins it; the outermost one writes. Store objects of other threads write as they always do,
// and that writes what this thread's batch holds so far as well.
class CMacPreferencesBatch {
public:
    CMacPreferencesBatch();
    // Commits when that was not done.
    ~CMacPreferencesBatch();
    CMacPreferencesBatch(const CMacPreferencesBatch&) = delete;
    CMacPreferencesBatch& operator=(const CMacPreferencesBatch&) = delete;

    // Writes every store the batch changed; later calls on this thread write at once again. False when a store
    // could not be written completely: its old file stays, and this process sees its old values again. A batch
    // that joined another writes nothing and answers true: the outer one reports.
    bool Commit();

    // The batch open on this thread, null when there is none.
    static CMacPreferencesBatch* GetActive();

private:
    friend class CMacPreferences;
    struct SStore;

    // The batch's settings object of the store of these names, opened on first use.
    std::shared_ptr<QSettings> Settings(const QString& organisation, const QString& application);
    bool Owns(const QSettings* settings) const;
    // Notes what the store of this settings object held under the full key before the batch first changed it.
    void Remember(const QSettings& settings, const QString& key);
    // Notes every key under the full group name (every key for an empty one).
    void RememberGroup(QSettings& settings, const QString& group);

    bool m_bOuter;
    bool m_bCommitted = false;
    std::vector<std::unique_ptr<SStore>> m_stores;
};

} // namespace nv
