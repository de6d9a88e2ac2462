// Stand-ins for the application's document, frame and view classes, made by document templates through their
// run-time classes. Their behaviour is set through static members (templates create them), which Reset()
// restores; the fixture of each test calls it.
#pragma once

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QMdiSubWindow;

namespace nvtest {

// A document that writes a fixed content when saved and reads nothing when opened.
class CFakeDocument : public nv::CDocument {
    DECLARE_DYNCREATE(CFakeDocument)
public:
    CFakeDocument();
    ~CFakeDocument() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const char* lpszPathName) override;
    // Writes s_saveContent to the path; with s_failSave, or into the folder s_failSavesInto (a full disk there),
    // it writes part of it and answers false, giving s_failCause as the cause when it is set. On success it names
    // itself after the path, as the application's document does, and counts as unchanged.
    bool OnSaveDocument(const char* lpszPathName) override;
    void DeleteContents() override { ++m_nDeleteContents; }

    int m_nDeleteContents = 0;

    static bool s_failNewDocument;
    static bool s_failOpenDocument;
    static bool s_failSave;
    static QString s_failSavesInto;
    static QString s_failCause;
    static QByteArray s_saveContent;
    // Every path OnSaveDocument was given, in order.
    static std::vector<QString> s_savedPaths;
    static int s_live;

    static void Reset();
};

// What a view was told.
struct ViewUpdate {
    nv::CView* sender;
    long long hint;
    nv::CObject* object;
};

// A view with a plain widget inside its frame, so that it is visible when its frame is.
class CFakeView : public nv::CView {
    DECLARE_DYNCREATE(CFakeView)
public:
    CFakeView();
    ~CFakeView() override;

    bool Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const nv::RECT& rect,
                nv::CWnd* pParentWnd, unsigned nID, nv::CCreateContext* pContext) override;
    void OnInitialUpdate() override;
    void OnUpdate(nv::CView* pSender, long long lHint, nv::CObject* pHint) override;

    int m_nInitialUpdates = 0;
    std::vector<ViewUpdate> m_updates;

    static int s_live;
};

// A document frame in an MDI sub-window, as the application's child frames are.
class CFakeFrame : public nv::CFrameWnd {
    DECLARE_DYNCREATE(CFakeFrame)
public:
    CFakeFrame();
    ~CFakeFrame() override;

    QMdiSubWindow* SubWindow() const;

    static int s_live;
};

// A frame that has no widget: loading it fails.
class CFrameWithoutWidget : public nv::CFrameWnd {
    DECLARE_DYNCREATE(CFrameWithoutWidget)
public:
    CFrameWithoutWidget() = default;
};

void ResetDocumentFakes();

} // namespace nvtest
