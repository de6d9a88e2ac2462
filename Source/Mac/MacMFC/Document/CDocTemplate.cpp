#include "Source/Mac/MacMFC/Document/CDocTemplate.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/Document/CDocManager.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"

#include <QIcon>
#include <QMdiSubWindow>
#include <QWidget>

namespace nv {

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

namespace {

// Style of a document frame: overlapped window with caption, system menu, frame, both boxes, and the document
// title in the frame title.
constexpr unsigned kDocFrameStyle = 0x00CF8000u;
constexpr unsigned kOleFrameStyle = 0x44000000u;

constexpr const char* kSubWindowIcon = ":/icons/sub_window/NV64_logo.tif";

// Opens in progress on the user-interface thread, and whether the main window's close waits for them.
int g_nOpenDepth = 0;
bool g_bCloseDeferred = false;

} // namespace

COpenInProgress::COpenInProgress() {
    ++g_nOpenDepth;
}

COpenInProgress::~COpenInProgress() {
    if (--g_nOpenDepth > 0 || !g_bCloseDeferred)
        return;
    g_bCloseDeferred = false;
    // Posted, not done here: the caller of the open still holds the document it is handed.
    NVQtPostTask([] {
        if (CWnd* pMain = AfxGetMainWnd()) {
            if (QWidget* pWidget = pMain->GetSafeHwnd())
                pWidget->close();
        }
    });
}

bool COpenInProgress::IsOpening() {
    return g_nOpenDepth > 0;
}

bool COpenInProgress::DeferClose() {
    if (g_nOpenDepth == 0)
        return false;
    g_bCloseDeferred = true;
    return true;
}

bool COpenInProgress::IsCloseDeferred() {
    return g_bCloseDeferred;
}

CDocTemplate::CDocTemplate(unsigned nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {
    if (CDocManager::bStaticInit) {
        m_bAutoDelete = 0;
        if (!CDocManager::pStaticList)
            CDocManager::pStaticList = new CPtrList(10);
        if (!CDocManager::pStaticDocManager)
            CDocManager::pStaticDocManager = new CDocManager;
        CDocManager::pStaticList->AddTail(this);
    } else {
        m_bAutoDelete = 1;
        LoadTemplate();
    }
}

CDocTemplate::~CDocTemplate() {
    // A template that its maker destroys before the application took it over must not stay in the static
    // list, or the hand-over would reach a destroyed object.
    if (CDocManager::pStaticList) {
        if (POSITION pos = CDocManager::pStaticList->Find(this))
            CDocManager::pStaticList->RemoveAt(pos);
    }
}

void CDocTemplate::LoadTemplate() {
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

void CDocTemplate::SetServerInfo(unsigned nIDOleEmbedding, unsigned nIDOleInPlaceServer, CRuntimeClass* pOleFrameClass,
                                 CRuntimeClass* pOleViewClass) {
    m_nIDEmbeddingResource = nIDOleEmbedding;
    m_nIDServerResource = nIDOleInPlaceServer;
    m_pOleFrameClass = pOleFrameClass;
    m_pOleViewClass = pOleViewClass;
    if (!CDocManager::bStaticInit)
        LoadTemplate();
}

void CDocTemplate::SetContainerInfo(unsigned nIDOleInPlaceContainer) {
    m_nIDContainerResource = nIDOleInPlaceContainer;
    if (!CDocManager::bStaticInit)
        LoadTemplate();
}

bool CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    if (!AfxExtractSubString(rString, m_strDocStrings, static_cast<int>(index), '\n')) {
        rString.Empty();
        return false;
    }
    return true;
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc && AfxComparePath(pDoc->GetPathName(), lpszPathName)) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }

    // The whole extension field is compared with the path's extension, so a template listing several
    // extensions is never the native type here.
    CString strFilterExt;
    if (GetDocString(strFilterExt, filterExt) && !strFilterExt.IsEmpty() && lpszPathName &&
        strFilterExt.CompareNoCase(PathFindExtension(lpszPathName)) == 0)
        return yesAttemptNative;

    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass)
        return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    if (!pObject)
        return nullptr;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete pObject;
        return nullptr;
    }
    auto* pDocument = static_cast<CDocument*>(pObject);
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateFrame(CDocument* pDoc, CFrameWnd* pOther, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass, unsigned nIDResource, unsigned dwStyle) {
    CCreateContext context;
    context.m_pNewViewClass = pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pLastView = nullptr;
    context.m_pCurrentFrame = pOther;

    if (!pFrameClass)
        return nullptr;
    CObject* pObject = pFrameClass->CreateObject();
    if (!pObject)
        return nullptr;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete pObject;
        return nullptr;
    }
    auto* pFrame = static_cast<CFrameWnd*>(pObject);
    if (!pFrame->LoadFrame(nIDResource, dwStyle, nullptr, &context)) {
        // Whatever the frame made so far goes with it, the frame object included.
        pFrame->DestroyWindow();
        return nullptr;
    }
    return pFrame;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    return CreateFrame(pDoc, pOther, m_pFrameClass, m_pViewClass, m_nIDResource, kDocFrameStyle);
}

CFrameWnd* CDocTemplate::CreateOleFrame(CWnd*, CDocument* pDoc, bool) {
    return CreateFrame(pDoc, nullptr, m_pOleFrameClass, m_pOleViewClass, m_nIDServerResource, kOleFrameStyle);
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible) {
    // The frame's first update may ask a question; the frame must still be there afterwards.
    COpenInProgress opening;
    CWnd* pMainWnd = AfxGetMainWnd();
    NVQtMdiArea* pArea = nullptr;
    if (pMainWnd && pMainWnd->IsFrameWnd())
        pArea = static_cast<CFrameWnd*>(pMainWnd)->GetMDIArea();

    // A document frame's widget is an MDI sub-window.
    auto* pSubWindow = qobject_cast<QMdiSubWindow*>(pFrame->GetSafeHwnd());
    if (pArea && pSubWindow) {
        pArea->addSubWindow(pSubWindow);
        if (!pArea->IsTabbedView()) {
            pSubWindow->adjustSize();
        } else if (QWidget* pInner = pSubWindow->widget()) {
            // A tab shows its document window filled, never see-through.
            pInner->setAttribute(Qt::WA_TranslucentBackground, false);
            pInner->setAutoFillBackground(true);
        }
    }

    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);

    if (QWidget* pFrameWidget = pFrame->GetSafeHwnd())
        pFrameWidget->setWindowIcon(QIcon(QString::fromLatin1(kSubWindowIcon)));
    if (pArea)
        pArea->ArrangeSubWindows();
}

bool CDocTemplate::SaveAllModified() {
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->SaveModified())
            return false;
    }
    return true;
}

void CDocTemplate::CloseAllDocuments(bool) {
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

void CDocTemplate::OnIdle() {
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnIdle();
    }
}

bool CDocTemplate::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

} // namespace nv
