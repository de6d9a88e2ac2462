// Walks the entries of a folder that match a name pattern ("folder/*.ext"). After FindFile the first entry
// becomes current only with the first FindNextFile; the loop runs until FindNextFile answers false and handles
// the current entry in that last pass too.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/WinApi/FindFile.h"

#include <QDateTime>

#include <memory>

namespace nv {

class CFileFind : public CObject {
public:
    CFileFind() = default;
    ~CFileFind() override { Close(); }
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Starts a search ("*.*" for a null pattern); false for a pattern of 260 bytes or more and when nothing
    // matches.
    virtual bool FindFile(const char* pstrName = nullptr, unsigned dwUnused = 0);
    // Makes the next entry current; false when the current one is the last.
    virtual bool FindNextFile();
    void Close();

    virtual CString GetFileName() const;
    // The root, exactly one "/", the name.
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const { return CString(); }
    virtual CString GetFileURL() const { return CString("file://") + GetFilePath(); }
    virtual CString GetRoot() const { return m_strRoot; }
    long long GetLength() const { return 0; }
    bool IsDirectory() const;
    // A directory named "." or "..".
    virtual bool IsDots() const;
    virtual bool MatchesMask(unsigned dwMask) const;
    virtual bool GetLastWriteTime(QDateTime* pTimeStamp) const;
    virtual bool GetLastAccessTime(QDateTime* pTimeStamp) const;
    virtual bool GetCreationTime(QDateTime* pTimeStamp) const;
    virtual void CloseContext() {}

protected:
    std::unique_ptr<WIN32_FIND_DATAA> m_pFoundInfo;
    std::unique_ptr<WIN32_FIND_DATAA> m_pNextInfo;
    void* m_hContext = nullptr;
    CString m_strRoot;
    char m_chDirSeparator = '/';
};

} // namespace nv
