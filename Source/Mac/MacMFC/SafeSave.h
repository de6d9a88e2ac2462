// Saving a file so that its path holds, at every moment and after any crash or power cut, either the old file or
// the new one, each complete.
//
// A save writes a temporary file beside the target (same folder, so the final rename stays on one file system),
// checks every write, flushes the data to the disk, gives the file the target's permissions, renames it over the
// target and flushes the folder so the new name is durable too. Any failure on the way (disk full, quota, file-size
// limit, read-only file system, an I/O error at a write, the sync or the close) removes the temporary file, leaves
// the target's bytes as they were, and is reported as failure with the errno that caused it.
//
// Temporary files are named ".<target stem>.nvsave-XXXXXX<target extension>" (the extension kept so that a writer
// choosing its format by extension sees the right one). A save holds an exclusive lock on its temporary file while
// it lives; a successful save of a target removes the unlocked temporaries of that same target that a killed
// process left behind, matched by that exact pattern and nothing else.
//
// A writer handed the path of a temporary file that a save of this process is filling (a document saving through
// its own temporary file) writes into it in place rather than starting a second save: see IsOwnTemporary.
//
// The last failure's errno is also kept per thread (GetLastError), so that a caller above a writer that answers
// only true or false can still tell the user why a save failed.
#pragma once

#include <QString>

namespace nv {

class CSafeSave {
public:
    // Creates the temporary file beside target, open for writing. Check IsOpen (GetError tells why not).
    explicit CSafeSave(const QString& target);
    // Removes the temporary file unless Commit succeeded.
    ~CSafeSave();
    CSafeSave(const CSafeSave&) = delete;
    CSafeSave& operator=(const CSafeSave&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const QString& GetTemporaryPath() const { return m_strTemporary; }
    // The target as it will be replaced: the file a link points to, made absolute.
    const QString& GetTargetPath() const { return m_strTarget; }

    // Appends size bytes; false, and nothing more is written, once any write fails.
    bool Write(const char* data, qint64 size);
    // Puts the temporary file in place of the target as described above. False, with the target unchanged and
    // the temporary file removed, when any step fails or an earlier write failed.
    bool Commit();
    // The errno of the first failure, 0 while nothing failed.
    int GetError() const { return m_nError; }

    // Writes the bytes to target as one save. 0 on success, otherwise the errno of the failure.
    static int WriteFile(const QString& target, const char* data, qint64 size);
    // Replaces the content of path, a temporary file of a save under way in this process, and flushes it to the
    // disk. 0 on success, otherwise the errno of the failure.
    static int WriteInPlace(const QString& path, const char* data, qint64 size);
    // True when path is the temporary file of a save of this process that has not ended yet.
    static bool IsOwnTemporary(const QString& path);
    // True when fileName (no folder) has the form of a temporary file of a save of targetFileName.
    static bool IsTemporaryNameOf(const QString& fileName, const QString& targetFileName);
    // Removes the temporary files of target left by saves that ended without cleaning up (a killed process).
    // Files locked by a save still running are kept. Returns how many were removed.
    static int RemoveStaleTemporaries(const QString& target);

    // Flushes the entries of the folder holding path, so that a file just renamed into it keeps its name after a
    // power cut. 0 on success (or where the file system cannot sync a folder), otherwise the errno.
    static int SyncFolderOf(const QString& path);

    // The errno of the last failed save, write or commit on this thread; cleared by ClearLastError.
    static int GetLastError();
    static void ClearLastError();

private:
    bool Fail(int nError);
    void Discard();

    QString m_strTarget;
    QString m_strTemporary;
    int m_fd = -1;
    int m_nError = 0;
    bool m_bCommitted = false;
};

} // namespace nv
