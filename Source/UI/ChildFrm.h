// The application's MDI child frame: the frame of every document window. It adds a title suffix to the
// framework's child frame, so that a view can say in its frame's title what it shows (" : Piano").
//
// Title: the document's title (the frame's own without an active document), at most kMaxTitle characters, then
// ":n" for the frame's window number n above 0 while that still fits kMaxTitle, then the suffix.
#pragma once

#include "Source/Mac/MacMFC/CMDIFrameWnd.h"
#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    static constexpr int kMaxTitle = 515;

    CChildFrame();
    ~CChildFrame() override;

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    // 0, or -1 when the framework's child frame could not be made.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The MDI main frame updates its own title first; with bAddToTitle the frame's title is built as above.
    void OnUpdateFrameTitle(bool bAddToTitle) override;

    const CString& GetTitleSuffix() const { return m_strTitleSuffix; }
    // Sets the suffix and rebuilds the title.
    void SetTitleSuffix(const char* lpszSuffix);

    // The title the rule above makes from a base title, a window number and a suffix.
    static CString ComposeTitle(const CString& base, int nWindow, const CString& suffix);
    // The document of a frame's active view; null for a window that is no frame or has no active view.
    static CDocument* ActiveViewDocumentOf(CWnd* pWnd);

protected:
    CString m_strTitleSuffix;
};

} // namespace nv
