/*
 * Keeps the ordered list of document templates and runs saving, closing and counting across it.
 * Templates built early wait in pStaticList, where the CDocTemplate constructor puts them;
 * AddDocTemplate(nullptr) moves them into m_templateList and ends that phase. The save dialog
 * draws on the same list for its file types, through BuildFilterList, and on GetDefaultSaveFolder
 * when the proposed folder is missing.
 */
#include "Source/Mac/MacMFC/Document/CDocManager.h"

#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/PathUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>

namespace nv {

IMPLEMENT_DYNAMIC(CDocManager, CObject)

int CDocManager::bStaticInit = 1;
// Constant initialisation sets these statics before any constructor of a global object runs, so a
// template defined as a global sees valid values whatever the order of construction.
CPtrList* CDocManager::pStaticList = nullptr;
CDocManager* CDocManager::pStaticDocManager = nullptr;

CDocManager::CDocManager() : m_templateList(10) {}

// The flag of each listed template is read here, so a template owned elsewhere must outlive the
// manager.
CDocManager::~CDocManager() {
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos) {
        // GetNext moves pos on to the following node, so the current position is kept for
        // RemoveAt.
        POSITION posTemplate = pos;
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        if (pTemplate->m_bAutoDelete) {
            m_templateList.RemoveAt(posTemplate);
            delete pTemplate;
        }
    }
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate) {
        // Templates built while bStaticInit was set have not loaded their strings in the
        // constructor; this does it. For one that already has them, the call changes nothing.
        pTemplate->LoadTemplate();
        m_templateList.AddTail(pTemplate);
        return;
    }
    if (pStaticList) {
        // Adding may construct nothing new, but take the list out first so the loop works on a fixed list.
        CPtrList* pList = pStaticList;
        // Each recursive call below passes a template and so takes the branch above, which appends
        // at the tail; the templates keep the order in which they were constructed.
        pStaticList = nullptr;
        while (!pList->IsEmpty())
            AddDocTemplate(static_cast<CDocTemplate*>(pList->RemoveHead()));
        delete pList;
    }
    // From now on a new template loads its strings at once, is marked for auto-delete and no
    // longer enters the static list, so it has to be added explicitly.
    bStaticInit = 0;
}

POSITION CDocManager::GetFirstDocTemplatePosition() const {
    return m_templateList.GetHeadPosition();
}

// pos must not be null on entry; it becomes null once the last template has been returned, which
// ends the caller's loop.
CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

void CDocManager::RegisterShellFileTypes(bool) {}

void CDocManager::UnregisterShellFileTypes() {}

CDocument* CDocManager::OpenDocumentFile(const char*) {
    return nullptr;
}

// Templates after the refusing one are not asked, and what earlier ones have saved stays saved.
bool CDocManager::SaveAllModified() {
    for (POSITION pos = m_templateList.GetHeadPosition(); pos;) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        if (!pTemplate->SaveAllModified())
            return false;
    }
    return true;
}

void CDocManager::CloseAllDocuments(bool bEndSession) {
    for (POSITION pos = m_templateList.GetHeadPosition(); pos;) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        pTemplate->CloseAllDocuments(bEndSession);
    }
}

// Counts only the documents a template actually returns, whereas GetDocumentCount counts every
// position. A template yielding two documents and one null adds 2 here and 3 there.
int CDocManager::GetOpenDocumentCount() {
    int nCount = 0;
    for (POSITION pos = m_templateList.GetHeadPosition(); pos;) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        for (POSITION pos2 = pTemplate->GetFirstDocPosition(); pos2;) {
            if (pTemplate->GetNextDoc(pos2))
                ++nCount;
        }
    }
    return nCount;
}

int CDocManager::GetDocumentCount() {
    int nCount = 0;
    for (POSITION pos = m_templateList.GetHeadPosition(); pos;) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        for (POSITION pos2 = pTemplate->GetFirstDocPosition(); pos2;) {
            pTemplate->GetNextDoc(pos2);
            ++nCount;
        }
    }
    return nCount;
}

// The extension string is only checked for presence and never added to the result. Names "A (*.a)"
// and "B (*.b)" give "A (*.a);;B (*.b)"; if no template qualifies, the result is empty.
CString CDocManager::BuildFilterList(CDocTemplate* pTemplate) const {
    CString filters;
    auto append = [&filters](CDocTemplate* pTmpl) {
        CString filterName;
        CString filterExt;
        if (!pTmpl->GetDocString(filterName, CDocTemplate::filterName) || filterName.IsEmpty())
            return;
        if (!pTmpl->GetDocString(filterExt, CDocTemplate::filterExt) || filterExt.IsEmpty())
            return;
        // The name carries its patterns in parentheses, which is all a Qt filter needs.
        if (!filters.IsEmpty())
            filters += ";;";
        filters += filterName;
    };
    if (pTemplate) {
        append(pTemplate);
    } else {
        for (POSITION pos = m_templateList.GetHeadPosition(); pos;)
            append(static_cast<CDocTemplate*>(m_templateList.GetNext(pos)));
    }
    return filters;
}

bool CDocManager::DoPromptFileName(CString& fileName, unsigned, unsigned, bool, CDocTemplate* pTemplate) {
    const QString filters = BuildFilterList(pTemplate);
    // A bare name is proposed in the documents folder; a full path (saving a document that has a file)
    // starts in that file's own folder.
    QString startPath = QString(fileName);
    if (!startPath.startsWith(QLatin1Char('/')))
        startPath = QString(GetDocumentsDir(kDocumentsDir)) + QLatin1Char('/') + startPath;
    // Given a folder that does not exist, the dialog shows the folder it showed last, where the proposed name may
    // be another file's; a new account has no documents folder yet.
    const QFileInfo start(startPath);
    // absolutePath() is the folder holding the proposed file, not the file itself. Only that
    // folder is replaced: "/gone/notes" becomes "notes" in the default save folder.
    if (!QFileInfo(start.absolutePath()).isDir())
        startPath = QString(GetDefaultSaveFolder()) + QLatin1Char('/') + start.fileName();

    const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), startPath, filters);
    // Overwritten even on cancel, so a caller that still needs the proposed name must keep its own
    // copy.
    fileName = CString(chosen);
    return !chosen.isEmpty();
}

CString CDocManager::GetDefaultSaveFolder() {
    const QString documents = QString(GetDocumentsDir(kDocumentsDir));
    // mkpath creates missing parent folders too and also succeeds when the folder already exists,
    // so the home folder is used only when there is no documents path or it cannot be created.
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return CString(documents);
    return CString(QDir::homePath());
}

bool CDocManager::OnDDECommand(char*) {
    return false;
}

void CDocManager::OnFileNew() {}

void CDocManager::OnFileOpen() {}

} // namespace nv
