// The base of the application's documents: title and path, the views that show the document, the modified
// flag and the template. It runs the framework's file commands (close, save, save as) with the save prompt and
// the save dialog, reports load and save failures, and passes changes on to its views. The application's
// document does the actual reading and writing in OnOpenDocument, OnSaveDocument and OnNewDocument.
#pragma once

#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Lists.h"

#include <QByteArray>

namespace nv {

class CDocTemplate;
class CException;
class CFile;
class CFileException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    // Command ids of the file commands the document answers.
    static constexpr unsigned kIdFileClose = 0xE102;
    static constexpr unsigned kIdFileSave = 0xE103;
    static constexpr unsigned kIdFileSaveAs = 0xE104;

    CDocument();
    // Detaches the views and leaves the template.
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    bool IsModified() const { return m_bModified != 0; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified ? 1 : 0; }

    // Views, in the order they were added.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Calls OnUpdate(pSender, lHint, pHint) on every view except pSender.
    void UpdateAllViews(CView* pSender, long long lHint = 0, CObject* pHint = nullptr);
    void SendInitialUpdate();
    // Empties the view list and clears each view's document, without notifying anyone.
    void DisconnectViews();

    virtual void SetTitle(const char* lpszTitle);
    // Stores the absolute form of the path, takes the title from the file name and, with bAddToMRU, adds the
    // path to the recent-file list. The file now at the path is the one the document was read from or written
    // to: its identity is kept, so that a save can tell when another file or another program's bytes took its
    // place. A path of 260 or more characters, or one that cannot be made absolute, throws CFileException* (bad
    // path).
    virtual void SetPathName(const char* lpszPathName, bool bAddToMRU = true);
    virtual bool GetModifiedState() const { return m_bModified != 0; }
    virtual void SetModifiedState(bool bModified) { m_bModified = bModified ? 1 : 0; }
    virtual POSITION GetFirstViewPosition() const;
    // The view at pos, moving pos on; null for a null position.
    virtual CView* GetNextView(POSITION& pos) const;
    // Without views a self-deleting document closes; otherwise the frames are numbered again.
    virtual void OnChangedViewList();
    virtual void DeleteContents();
    virtual bool OnNewDocument();
    // The framework's reading of a file through Serialize; the application's document replaces it.
    virtual bool OnOpenDocument(const char* lpszPathName);
    // Writes the document to the path; false here.
    virtual bool OnSaveDocument(const char* lpszPathName);
    // Closes every frame showing the document, empties it and deletes it when it deletes itself.
    virtual void OnCloseDocument();
    // Shows the failure of a load or save in a message box (nothing for a CUserException).
    virtual void ReportSaveLoadException(const char* lpszPathName, CException* e, bool bSaving, unsigned nIDPDefault);
    // The file opened with the flags, or null (pError then says why).
    virtual CFile* GetFile(const char* lpszFileName, unsigned nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, bool bAbort);
    virtual bool CanCloseFrame(CFrameWnd* pFrame);
    // Asks whether to save a modified document: Yes saves, No goes on without saving, Cancel answers false.
    virtual bool SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Saves to the path, or to a path chosen in the save dialog when it is null or empty. The file is written
    // beside the target under a temporary name and moved over the target only when writing succeeded, so a
    // failed save leaves any old file as it was; failures are reported to the user. With bReplace the document
    // takes the new path. A save through the dialog that fails opens the dialog again, at the place that failed,
    // until a save succeeds or the user cancels.
    virtual bool DoSave(const char* lpszPathName, bool bReplace = true);
    // Saves to the document's path; a new document, or one whose file is gone or read-only, asks for a name. So
    // does one whose file changed on disk since the document read or wrote it (another file in its place, or
    // other bytes written into it), after telling the user so, and one whose save to its path failed, after the
    // failure's message: the change is never written over another program's file unasked, and never kept from
    // every other place by one that cannot be written.
    virtual bool DoFileSave();
    // Numbers the frames showing the document (1, 2, ...; 0 when there is only one) and updates their titles.
    virtual void UpdateFrameCounts();
    virtual void* GetDefaultMenu();
    virtual void* GetDefaultAccelerator();
    virtual void OnIdle();
    virtual void OnFinalRelease();
    virtual void OnFileClose();
    virtual void OnFileSave();
    virtual void OnFileSaveAs();

    bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Registers close, save and save-as for the active document with the action manager.
    static void RegisterActions();

protected:
    friend class CDocTemplate;

    // Called by OnSaveDocument before it answers false, with a sentence saying why the document could not be
    // written (what the writer refused); the failure's message shows it in place of an unknown cause.
    void SetSaveFailureCause(const CString& cause) { m_strSaveFailureCause = cause; }

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CPtrList m_viewList;

public:
    int m_bModified = 0;
    int m_bAutoDelete = 1;
    int m_bEmbedded = 0;

private:
    // The save dialog proposing name (or, when it is empty and bReplace is set, the title with the template's
    // first extension), then the save to the chosen path. A full path starts in its own folder; when that folder
    // is gone or takes no new files, the user is told so and the dialog starts in the documents folder. After a
    // failed save the dialog opens again at the chosen path; false once the user cancels.
    bool DoSaveWithPrompt(CString name, bool bReplace);
    // Writes through a temporary file beside the target and moves it into place (see CSafeSave); reports a
    // failure, after which the target keeps its old bytes.
    bool SaveThroughTemporaryFile(const CString& target);
    // Tells the user that target was not saved, naming the file and the cause (errno 0: the writer's cause, when
    // it gave one, otherwise unknown).
    void ReportSaveFailure(const CString& target, int nErrno);
    // Keeps the identity and the checksum of the file now at the document's path (none when there is no file).
    void RememberFileOnDisk();
    // True when the document's path holds other bytes than the file remembered: another size or another
    // checksum. Dates alone do not count, for a program may put an old date back on new bytes and `touch` may
    // put a new one on the same bytes. When either file could not be read for its checksum, a file other than
    // the one remembered, or the remembered one with another modification time, counts as changed. A missing
    // file counts as unchanged here: it is told apart elsewhere.
    bool HasFileChangedOnDisk() const;

    // What the file at the document's path was when the document last read or wrote it.
    struct SFileOnDisk {
        bool bKnown = false;
        unsigned long long nDevice = 0;
        unsigned long long nInode = 0;
        long long nSize = 0;
        long long nModifiedSeconds = 0;
        long long nModifiedNanoseconds = 0;
        // SHA-256 of the bytes; empty when they could not be read.
        QByteArray digest;
    };
    // The file at path; with its checksum when withDigest is set.
    static SFileOnDisk FileOnDisk(const CString& path, bool withDigest);
    SFileOnDisk m_fileOnDisk;
    CString m_strSaveFailureCause;

    // The temporary path of the save in progress: the document does not take it as its own path.
    CString m_strSavingThrough;
};

} // namespace nv
