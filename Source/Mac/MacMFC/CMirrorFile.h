// The file a document is written through. Opened for creating, it writes a temporary file beside the target and
// puts it over the target only when it is closed, in one rename, so that a save that fails or is killed part-way
// leaves the previous file whole.
#pragma once

#include "Source/Mac/MacMFC/CFile.h"

#include <memory>

namespace nv {

class CSafeSave;

class CMirrorFile : public CFile {
public:
    CMirrorFile();
    // A file still open is dropped as by Abort: the target keeps its old content.
    ~CMirrorFile() override;

    // With modeCreate (and without modeNoTruncate) the writes go to a temporary file in the target's folder; the
    // file's name stays the target's. When no temporary file can be made the open fails and pError says why:
    // the target is never written in place. Any other open, and a path that is already the temporary file of a
    // save under way in this process, opens the named file itself.
    int Open(const char* lpszFileName, unsigned nOpenFlags, CFileException* pError = nullptr) override;
    // Closes the file, then puts the temporary file in place of the target. Throws CFileException* when any
    // step fails; the target is then unchanged and the temporary file removed.
    void Close() override;
    // Closes without reporting errors and removes the temporary file; the target is untouched.
    void Abort() override;

    // The temporary file being written, empty when the file is written directly.
    const CString& GetMirrorName() const { return m_strMirrorName; }

protected:
    CString m_strMirrorName;

private:
    std::unique_ptr<CSafeSave> m_pSave;
};

} // namespace nv
