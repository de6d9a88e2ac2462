#include "tests/support/DocumentFakes.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <QWidget>

namespace nvtest {

using nv::CDocument;
using nv::CFrameWnd;
using nv::CView;

IMPLEMENT_DYNCREATE(CFakeDocument, CDocument)
IMPLEMENT_DYNCREATE(CFakeView, CView)
IMPLEMENT_DYNCREATE(CFakeFrame, CFrameWnd)
IMPLEMENT_DYNCREATE(CFrameWithoutWidget, CFrameWnd)

bool CFakeDocument::s_failNewDocument = false;
bool CFakeDocument::s_failOpenDocument = false;
bool CFakeDocument::s_failSave = false;
QString CFakeDocument::s_failSavesInto;
QString CFakeDocument::s_failCause;
QByteArray CFakeDocument::s_saveContent = "new content";
std::vector<QString> CFakeDocument::s_savedPaths;
int CFakeDocument::s_live = 0;
int CFakeView::s_live = 0;
int CFakeFrame::s_live = 0;

CFakeDocument::CFakeDocument() {
    ++s_live;
}

CFakeDocument::~CFakeDocument() {
    --s_live;
}

// Leaves s_live alone: documents that still exist lower it when they are destroyed, so zeroing it
// here would take it below zero.
void CFakeDocument::Reset() {
    s_failNewDocument = false;
    s_failOpenDocument = false;
    s_failSave = false;
    s_failSavesInto.clear();
    s_failCause.clear();
    s_saveContent = "new content";
    s_savedPaths.clear();
}

bool CFakeDocument::OnNewDocument() {
    if (s_failNewDocument)
        return false;
    return CDocument::OnNewDocument();
}

bool CFakeDocument::OnOpenDocument(const char*) {
    return !s_failOpenDocument;
}

bool CFakeDocument::OnSaveDocument(const char* lpszPathName) {
    const QString path = QString::fromUtf8(lpszPathName);
    // Recorded before anything can fail, so failed attempts are in the list too.
    s_savedPaths.push_back(path);
    QFile file(path);
    // Truncating discards the old content at once, even when the save fails further down.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The folder is compared as text with the file's absolute folder, so s_failSavesInto needs an
    // absolute path without a trailing slash, and its subfolders do not match.
    if (s_failSave || (!s_failSavesInto.isEmpty() && QFileInfo(path).absolutePath() == s_failSavesInto)) {
        // With the default content, 11 / 2 = 5 bytes are written and the file holds "new c".
        file.write(s_saveContent.left(s_saveContent.size() / 2));
        if (!s_failCause.isEmpty())
            SetSaveFailureCause(nv::CString(s_failCause));
        return false;
    }
    if (file.write(s_saveContent) != s_saveContent.size())
        return false;
    file.close();
    SetPathName(lpszPathName, true);
    SetModifiedFlag(false);
    return true;
}

CFakeView::CFakeView() {
    ++s_live;
}

CFakeView::~CFakeView() {
    --s_live;
    // Deleting a null pointer does nothing, so a handle without a widget needs no check.
    delete m_hWnd.data();
}

bool CFakeView::Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const nv::RECT& rect,
                       nv::CWnd* pParentWnd, unsigned nID, nv::CCreateContext* pContext) {
    QWidget* pParentWidget = nullptr;
    if (pParentWnd && pParentWnd->GetSafeHwnd()) {
        pParentWidget = pParentWnd->GetSafeHwnd();
        // The content of a sub-window sits in its inner widget, so the view goes in there; a
        // sub-window without one becomes the parent itself.
        if (auto* pSubWindow = qobject_cast<QMdiSubWindow*>(pParentWidget); pSubWindow && pSubWindow->widget())
            pParentWidget = pSubWindow->widget();
    }
    auto* pWidget = new QWidget(pParentWidget);
    if (pParentWidget && pParentWidget->layout())
        pParentWidget->layout()->addWidget(pWidget);
    m_hWnd = pWidget;
    RememberPtrToProperty();
    return CView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

void CFakeView::OnInitialUpdate() {
    ++m_nInitialUpdates;
    CView::OnInitialUpdate();
}

void CFakeView::OnUpdate(nv::CView* pSender, long long lHint, nv::CObject* pHint) {
    // Keeps the bare pointers: they can be compared later, but the objects may be gone by then.
    m_updates.push_back({pSender, lHint, pHint});
    CView::OnUpdate(pSender, lHint, pHint);
}

CFakeFrame::CFakeFrame() {
    ++s_live;
    auto* pSubWindow = new QMdiSubWindow;
    auto* pInner = new QWidget;
    new QVBoxLayout(pInner);
    // The sub-window takes ownership of the inner widget, so deleting the sub-window also deletes
    // this widget and any view widget placed in it. CFakeView::Create finds the layout made above
    // and adds its widget there.
    pSubWindow->setWidget(pInner);
    m_hWnd = pSubWindow;
    RememberPtrToProperty();
}

CFakeFrame::~CFakeFrame() {
    --s_live;
    // A frame deleted without DestroyWindow still takes its widget along.
    delete m_hWnd.data();
}

QMdiSubWindow* CFakeFrame::SubWindow() const {
    return qobject_cast<QMdiSubWindow*>(GetSafeHwnd());
}

void ResetDocumentFakes() {
    CFakeDocument::Reset();
}

} // namespace nvtest
