#include "Source/Mac/MacMFC/Document/CMultiDocTemplate.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(unsigned nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_docList(10) {}

CMultiDocTemplate::~CMultiDocTemplate() {
    // The documents outlive the template; they must not call back into it when they go.
    while (!m_docList.IsEmpty())
        CDocTemplate::RemoveDocument(static_cast<CDocument*>(m_docList.RemoveHead()));
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const {
    return m_docList.GetHeadPosition();
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::DiscardNewFrame(CFrameWnd* pFrame, CDocument* pDocument) {
    // A self-deleting document with views in the frame goes with the last of them; any other would be left
    // behind.
    const bool bGoesWithFrame = pDocument->m_bAutoDelete && pDocument->GetFirstViewPosition() != nullptr;
    pFrame->DestroyWindow();
    if (!bGoesWithFrame)
        delete pDocument;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* lpszPathName, bool bMakeVisible) {
    // From the new document to its shown frame, nothing of it may be closed under this road.
    COpenInProgress opening;
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }

    // The document must survive its frame's construction even when a view comes and goes meanwhile.
    const int bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = 0;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete pDocument;
        return nullptr;
    }

    if (lpszPathName) {
        pDocument->BeginWaitCursor();
        const bool bOpened = pDocument->OnOpenDocument(lpszPathName);
        pDocument->EndWaitCursor();
        if (!bOpened) {
            // The document has reported its own error.
            DiscardNewFrame(pFrame, pDocument);
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName, true);
    } else {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = 1;
        if (!pDocument->OnNewDocument()) {
            DiscardNewFrame(pFrame, pDocument);
            return nullptr;
        }
        ++m_nUntitledCount;
    }

    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString strDocName;
    if (GetDocString(strDocName, docName) && !strDocName.IsEmpty()) {
        CString strNumber;
        strNumber.Format("%d", static_cast<int>(m_nUntitledCount + 1));
        strDocName += strNumber;
    } else {
        strDocName.LoadString(AFX_IDS_UNTITLED);
    }
    pDocument->SetTitle(strDocName);
}

} // namespace nv
