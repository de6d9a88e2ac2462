// The window that shows a document. A view is attached to at most one document, which sets and clears the
// view's document pointer; the document tells its views about changes through OnUpdate.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CDocument;
class CFrameWnd;
struct CCreateContext;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    // Leaves its document first.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    int IsView() const override { return 1; }

    // Becomes the child nID of pParentWnd and, when the context names a document, one of its views. The view
    // makes no widget of its own here; views that show something make theirs.
    virtual bool Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                        CWnd* pParentWnd, unsigned nID, CCreateContext* pContext);

    // The nearest frame among the parent windows; null when there is none.
    CFrameWnd* GetParentFrame() const;

    // The first update after the frame has been made: the same as a change of everything.
    virtual void OnInitialUpdate();
    // The document changed: lHint and pHint say what, as the sender and the views agree; hint 0 without an
    // object means everything. Repaints the view's widget.
    virtual void OnUpdate(CView* pSender, long long lHint, CObject* pHint);

protected:
    friend class CDocument;

    CDocument* m_pDocument = nullptr;
};

} // namespace nv
