#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CArchive.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CFile.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CMirrorFile.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Document/CDocManager.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/SafeSave.h"
#include "Source/Mac/MacMFC/WinApi/FileSystem.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/UI/Strings/StringIds.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace nv {

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

// Open flags of the framework's default load: read, deny others writing.
constexpr unsigned kOpenForLoad = CFile::modeRead | CFile::shareDenyWrite;
// Read-only bit of the file attributes (also set for a file that is missing or cannot be written).
constexpr unsigned kFileAttributeReadOnly = 0x1;
// Flags the save dialog is asked with: hide the read-only check box, ask before overwriting.
constexpr unsigned kSaveDialogFlags = 0x804;

bool IsWindowVisible(CWnd* pWnd) {
    QWidget* pWidget = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    return pWidget && pWidget->isVisible();
}

CString FileTitleOf(const char* lpszPathName) {
    char szTitle[kAfxMaxPath] = {};
    AfxGetFileTitle(lpszPathName ? lpszPathName : "", szTitle, kAfxMaxPath);
    return CString(szTitle);
}

// Shows the busy cursor while it lives.
class CWaitCursorScope {
public:
    explicit CWaitCursorScope(CCmdTarget* pTarget) : m_pTarget(pTarget) { m_pTarget->BeginWaitCursor(); }
    ~CWaitCursorScope() { m_pTarget->EndWaitCursor(); }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    CCmdTarget* m_pTarget;
};

// The save dialog of the application; without an application object (tools, tests) the same dialog is asked
// of a manager that knows only this document's template.
bool PromptFileName(CString& fileName, unsigned nIDSTitle, CDocTemplate* pTemplate) {
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoPromptFileName(fileName, nIDSTitle, kSaveDialogFlags, false, pTemplate);
    CDocManager manager;
    return manager.DoPromptFileName(fileName, nIDSTitle, kSaveDialogFlags, false, pTemplate);
}

// Whether a save can put a file into the folder: it must be a folder that the user may create files in, since
// the save writes a temporary file there and renames it.
bool CanSaveInto(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(name.constData(), W_OK | X_OK) == 0;
}

// Where the save dialog starts for a document's own path: in its folder, with its name. Where that folder is gone
// or cannot be written, the dialog would start wherever the file dialog went last (it falls back to that for a
// missing folder), and its question about replacing a file there could concern another score of the same name:
// it starts in the user's documents folder instead, and the user is told which folder could not be used.
CString SaveDialogStart(const CString& path) {
    const QFileInfo info{QString(path)};
    const QString folder = info.absolutePath();
    if (CanSaveInto(folder))
        return path;
    CString text;
    const CString folderName(QDir::toNativeSeparators(folder));
    const CString fileName(info.fileName());
    const char* const args[] = {folderName.GetString(), fileName.GetString()};
    AfxFormatStrings(text, IDS_SAVE_FOLDER_UNUSABLE, args, 2);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return CString(QString(CDocManager::GetDefaultSaveFolder()) + QLatin1Char('/') + info.fileName());
}

} // namespace

// ---- Construction

CDocument::CDocument() : m_viewList(10) {}

CDocument::~CDocument() {
    DisconnectViews();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

// ---- Views

void CDocument::AddView(CView* pView) {
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    if (POSITION pos = m_viewList.Find(pView))
        m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const {
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& pos) const {
    if (!pos)
        return nullptr;
    return static_cast<CView*>(m_viewList.GetNext(pos));
}

void CDocument::OnChangedViewList() {
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, long long lHint, CObject* pHint) {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::SendInitialUpdate() {
    for (POSITION pos = GetFirstViewPosition(); pos;)
        GetNextView(pos)->OnInitialUpdate();
}

void CDocument::DisconnectViews() {
    while (!m_viewList.IsEmpty())
        static_cast<CView*>(m_viewList.RemoveHead())->m_pDocument = nullptr;
}

void CDocument::UpdateFrameCounts() {
    // Every frame showing a visible view starts uncounted.
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        if (IsWindowVisible(pView)) {
            if (CFrameWnd* pFrame = pView->GetParentFrame())
                pFrame->m_nWindow = -1;
        }
    }

    // Number the distinct frames 1, 2, ...
    int nFrames = 0;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        if (IsWindowVisible(pView)) {
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame && pFrame->m_nWindow == -1)
                pFrame->m_nWindow = ++nFrames;
        }
    }

    // A single frame carries no number; every frame gets its new title once.
    int iFrame = 1;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        if (IsWindowVisible(pView)) {
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame && pFrame->m_nWindow == iFrame) {
                if (nFrames == 1)
                    pFrame->m_nWindow = 0;
                pFrame->OnUpdateFrameTitle(true);
                ++iFrame;
            }
        }
    }
}

// ---- Title and path

void CDocument::SetTitle(const char* lpszTitle) {
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(const char* lpszPathName, bool bAddToMRU) {
    // The writer of a save in progress may name the document after the file it writes, which is only the
    // temporary one; the save names the document itself once the file is in place.
    if (!m_strSavingThrough.IsEmpty() && lpszPathName && m_strSavingThrough == lpszPathName)
        return;

    char szFullPath[kAfxMaxPath];
    if (!lpszPathName || std::strlen(lpszPathName) >= kAfxMaxPath || !AfxFullPath(szFullPath, lpszPathName))
        throw new CFileException(CFileException::badPath, -1, nullptr);

    m_strPathName = szFullPath;
    m_bEmbedded = 0;
    RememberFileOnDisk();

    char szTitle[kAfxMaxPath];
    if (AfxGetFileTitle(m_strPathName, szTitle, kAfxMaxPath) == 0)
        SetTitle(szTitle);

    if (bAddToMRU) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
    }
}

// ---- Life cycle

void CDocument::DeleteContents() {}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument() {
    // Destroying the frames removes their views; the document must not delete itself meanwhile.
    const int bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = 0;
    while (!m_viewList.IsEmpty()) {
        auto* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        // A view outside any frame, or one its frame did not take down, is let go here so the loop ends.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;

    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::OnFinalRelease() {
    OnCloseDocument();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

void CDocument::OnIdle() {}

void* CDocument::GetDefaultMenu() {
    return nullptr;
}

void* CDocument::GetDefaultAccelerator() {
    return nullptr;
}

bool CDocument::CanCloseFrame(CFrameWnd*) {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        // Another frame still shows the document.
        if (pFrame && pFrame->m_nWindow > 0)
            return true;
    }
    return SaveModified();
}

bool CDocument::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- Files

CFile* CDocument::GetFile(const char* lpszFileName, unsigned nOpenFlags, CFileException* pError) {
    // A file opened for writing replaces the old one only once it is closed complete.
    auto* pFile = new CMirrorFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, bool bAbort) {
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

bool CDocument::OnOpenDocument(const char* lpszPathName) {
    CFileException fe(CFileException::none, -1, nullptr);
    CFile* pFile = GetFile(lpszPathName, kOpenForLoad, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, false, AFX_IDP_FAILED_TO_OPEN_DOC);
        return false;
    }

    DeleteContents();
    // The document counts as changed while it loads: a failure leaves it so.
    SetModifiedFlag(true);

    try {
        CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        loadArchive.m_pDocument = this;
        loadArchive.m_bForceFlat = 0;
        CWaitCursorScope waitCursor(this);
        if (pFile->GetLength() != 0)
            Serialize(loadArchive);
        loadArchive.Close();
    } catch (CException* e) {
        ReleaseFile(pFile, true);
        DeleteContents();
        try {
            ReportSaveLoadException(lpszPathName, e, false, AFX_IDP_FAILED_TO_OPEN_DOC);
        } catch (CException* eReport) {
            eReport->Delete();
        }
        e->Delete();
        return false;
    }
    ReleaseFile(pFile, false);

    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const char*) {
    return false;
}

void CDocument::ReportSaveLoadException(const char* lpszPathName, CException* e, bool bSaving, unsigned nIDPDefault) {
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return; // the user knows already

    CString prompt;
    unsigned nIDP = nIDPDefault;
    if (e && e->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
        switch (static_cast<CArchiveException*>(e)->m_cause) {
        case CArchiveException::endOfFile:
        case CArchiveException::badIndex:
        case CArchiveException::badClass:
        case CArchiveException::badSchema:
            nIDP = AFX_IDP_FAILED_INVALID_FORMAT;
            break;
        default:
            break;
        }
    } else if (e && e->IsKindOf(RUNTIME_CLASS(CFileException))) {
        auto* pFileException = static_cast<CFileException*>(e);
        if (pFileException->m_strFileName.IsEmpty())
            pFileException->m_strFileName = lpszPathName;

        char szMessage[512] = {};
        if (pFileException->GetErrorMessage(szMessage, sizeof(szMessage)) && szMessage[0]) {
            prompt = szMessage;
        } else {
            switch (pFileException->m_cause) {
            case CFileException::fileNotFound:
            case CFileException::badPath:
                nIDP = AFX_IDP_FAILED_INVALID_PATH;
                break;
            case CFileException::accessDenied:
                nIDP = bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
                break;
            case CFileException::diskFull:
                nIDP = AFX_IDP_FAILED_DISK_FULL;
                break;
            default:
                break;
            }
        }
    }

    if (prompt.IsEmpty())
        AfxFormatString1(prompt, nIDP, FileTitleOf(lpszPathName));
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDP);
}

// ---- Save prompt and saving

bool CDocument::SaveModified() {
    if (!IsModified())
        return true;

    CString name;
    if (!m_strPathName.IsEmpty())
        name = FileTitleOf(m_strPathName);
    else if (!m_strTitle.IsEmpty())
        name = m_strTitle;
    else
        name.LoadString(AFX_IDS_UNTITLED);

    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return DoFileSave();
    default:
        return true;
    }
}

bool CDocument::DoFileSave() {
    if (HasFileChangedOnDisk()) {
        // Another program, or another window of this one, saved or replaced the file: writing over it would lose
        // that work without a word. The user is told, and chooses in the dialog whether to replace that file.
        CString text;
        const CString fileName(QDir::toNativeSeparators(QString(m_strPathName)));
        const char* const args[] = {fileName.GetString()};
        AfxFormatStrings(text, IDS_FILE_CHANGED_ON_DISK, args, 1);
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return DoSaveWithPrompt(m_strPathName, true);
    }
    const unsigned dwAttrib = GetFileAttributesA(m_strPathName);
    // A save writes beside the file and renames, so a file in a folder that takes no new files cannot be saved
    // over either, however writable the file itself is.
    if ((dwAttrib & kFileAttributeReadOnly) || !CanSaveInto(QFileInfo(QString(m_strPathName)).absolutePath())) {
        // The file is gone or may not be written: the dialog proposes its name in its own folder, so that a file
        // it offers to replace is one the user sees there. The document keeps its path until a save succeeds.
        return DoSaveWithPrompt(m_strPathName, true);
    }
    if (DoSave(m_strPathName, true))
        return true;
    // The failure was told; a full disk or a lost folder must not leave the change with nowhere to go.
    return DoSaveWithPrompt(m_strPathName, true);
}

bool CDocument::DoSave(const char* lpszPathName, bool bReplace) {
    if (!lpszPathName || !*lpszPathName)
        return DoSaveWithPrompt(m_strPathName, bReplace);

    const CString newName = lpszPathName;
    CWaitCursorScope waitCursor(this);
    if (!SaveThroughTemporaryFile(newName))
        return false;
    if (bReplace)
        SetPathName(newName, true);
    return true;
}

bool CDocument::DoSaveWithPrompt(CString name, bool bReplace) {
    if (bReplace && name.IsEmpty()) {
        // An untitled document proposes its title, cut before anything that would make it a path, with the
        // first extension of its type.
        name = m_strTitle;
        const int iBad = name.FindOneOf(":/\\");
        if (iBad != -1)
            name = name.Left(iBad);
        CString strExt;
        if (m_pDocTemplate && m_pDocTemplate->GetDocString(strExt, CDocTemplate::filterExt) && !strExt.IsEmpty()) {
            const int iSemi = strExt.Find(';');
            if (iSemi != -1)
                strExt = strExt.Left(iSemi);
            name += strExt;
        }
    }
    for (;;) {
        if (name.GetLength() > 0 && name[0] == '/')
            name = SaveDialogStart(name);
        if (!PromptFileName(name, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY, m_pDocTemplate) || name.IsEmpty())
            return false;
        if (DoSave(name, bReplace))
            return true;
        // The failure was told: the dialog comes back where it failed, so that another place can be chosen.
    }
}

bool CDocument::SaveThroughTemporaryFile(const CString& target) {
    CSafeSave save{QString(target)};
    if (!save.IsOpen()) {
        ReportSaveFailure(target, save.GetError());
        return false;
    }

    m_strSavingThrough = CString(save.GetTemporaryPath());
    m_strSaveFailureCause.Empty();
    CSafeSave::ClearLastError();
    bool bWritten = false;
    try {
        bWritten = OnSaveDocument(m_strSavingThrough);
    } catch (CException* e) {
        m_strSavingThrough.Empty();
        ReportSaveLoadException(target, e, true, AFX_IDP_FAILED_ACCESS_WRITE);
        e->Delete();
        return false;
    } catch (...) {
        m_strSavingThrough.Empty();
        throw;
    }
    m_strSavingThrough.Empty();
    if (!bWritten) {
        // A writer that answers only false leaves the cause, when it knows one, with the safe-save layer.
        ReportSaveFailure(target, CSafeSave::GetLastError());
        return false;
    }
    if (!save.Commit()) {
        ReportSaveFailure(target, save.GetError());
        return false;
    }
    return true;
}

void CDocument::ReportSaveFailure(const CString& target, int nErrno) {
    // The file's name and both the framework's cause and the system's own words for it ("No space left on
    // device", "Read-only file system"), which tell apart the cases the causes lump together.
    int nCause = nErrno != 0 ? CFileException::ErrnoToException(nErrno) : CFileException::genericException;
    if (nErrno == EROFS)
        nCause = CFileException::accessDenied;
    else if (nErrno == EDQUOT || nErrno == EFBIG)
        nCause = CFileException::diskFull;
    CFileException fe(nCause, -1, target);
    char szCause[512] = {};
    fe.GetErrorMessage(szCause, sizeof(szCause));
    CString prompt = target;
    prompt += "\n";
    // A writer that refused the document said why; that says more than a cause unknown.
    prompt += nErrno == 0 && !m_strSaveFailureCause.IsEmpty() ? m_strSaveFailureCause : CString(szCause);
    m_strSaveFailureCause.Empty();
    if (nErrno != 0) {
        prompt += " (";
        prompt += std::strerror(nErrno);
        prompt += ")";
    }
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_FAILED_ACCESS_WRITE);
}

// ---- The file on disk

CDocument::SFileOnDisk CDocument::FileOnDisk(const CString& path, bool withDigest) {
    SFileOnDisk file;
    struct stat st;
    const QByteArray name = QFile::encodeName(QString(path));
    if (path.IsEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return file;
    file.bKnown = true;
    file.nDevice = static_cast<unsigned long long>(st.st_dev);
    file.nInode = static_cast<unsigned long long>(st.st_ino);
    file.nSize = static_cast<long long>(st.st_size);
    file.nModifiedSeconds = static_cast<long long>(st.st_mtim.tv_sec);
    file.nModifiedNanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
    if (withDigest) {
        // Read in pieces by the hash itself, so a large score costs no memory of its size.
        QFile bytes{QString(path)};
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (bytes.open(QIODevice::ReadOnly) && hash.addData(&bytes))
            file.digest = hash.result();
    }
    return file;
}

void CDocument::RememberFileOnDisk() {
    m_fileOnDisk = FileOnDisk(m_strPathName, true);
}

bool CDocument::HasFileChangedOnDisk() const {
    if (!m_fileOnDisk.bKnown)
        return false;
    // The size tells most changes without reading a byte.
    SFileOnDisk now = FileOnDisk(m_strPathName, false);
    if (!now.bKnown)
        return false;
    if (now.nSize != m_fileOnDisk.nSize)
        return true;
    if (!m_fileOnDisk.digest.isEmpty()) {
        now = FileOnDisk(m_strPathName, true);
        if (!now.digest.isEmpty())
            return now.digest != m_fileOnDisk.digest;
    }
    return now.nDevice != m_fileOnDisk.nDevice || now.nInode != m_fileOnDisk.nInode ||
           now.nModifiedSeconds != m_fileOnDisk.nModifiedSeconds ||
           now.nModifiedNanoseconds != m_fileOnDisk.nModifiedNanoseconds;
}

// ---- Commands

void CDocument::OnFileClose() {
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(nullptr, true);
}

} // namespace nv
