#include "Source/UI/NotaviaMultiDocTemplate.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

IMPLEMENT_DYNAMIC(CNotaviaMultiDocTemplate, CMultiExtDocTemplate)

CNotaviaMultiDocTemplate::CNotaviaMultiDocTemplate(unsigned nIDResource, CRuntimeClass* pDocClass,
                                                   CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CMultiExtDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CNotaviaMultiDocTemplate::~CNotaviaMultiDocTemplate() = default;

CDocument* CNotaviaMultiDocTemplate::Clone(CDocument* source, CPart* part) {
    // As on the open road: neither the copy nor its frame may be closed under this road.
    COpenInProgress opening;
    auto* pSource = dynamic_cast<CNotavia4Doc*>(source);
    CDocument* pCreated = CreateNewDocument();
    auto* pDocument = dynamic_cast<CNotavia4Doc*>(pCreated);
    if (!pDocument) {
        delete pCreated;
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // The document must outlive a view that comes and goes while its frame is made.
    const int bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = 0;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    if (!pFrame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete pDocument;
        return nullptr;
    }
    SetDefaultTitle(pDocument);
    if (!pDocument->Clone(pSource, part)) {
        // A frame without a score to show goes, and the document with it.
        pFrame->DestroyWindow();
        delete pDocument;
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    pDocument->m_bAutoDelete = bAutoDelete;
    ++m_nUntitledCount;
    InitialUpdateFrame(pFrame, pDocument, true);
    return pDocument;
}

} // namespace nv
