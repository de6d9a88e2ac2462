// The window that shows a document. A view is attached to at most one document, which sets and clears the
// view's document pointer; the document tells its views about changes through OnUpdate. A view routes the
// commands it does not handle to its document, and owns the printing entry points: a view that prints sets its
// page range in OnPreparePrinting and draws each page in OnPrint.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CDocument;
class CFrameWnd;
class CPreviewView;
class CPrintInfo;
class CSplitterWnd;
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
    // makes no widget of its own here; views that show something make theirs (in OnCreate).
    bool Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                CWnd* pParentWnd, unsigned nID, CCreateContext* pContext) override;
    // Window class "AfxFrameOrView70s" when none is given; a border becomes the client edge.
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    // Joins the document the creation context names.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // Stops being the frame's active view.
    void OnDestroy() override;
    // A view that draws nothing of its own leaves the paint to its widget: the event is marked as not handled.
    void OnDraw(CDC* pDC) override;

    // The nearest frame among the parent windows; null when there is none.
    CFrameWnd* GetParentFrame() const;
    // The splitter the window sits in directly; null otherwise, and (without bAnyState) when an ancestor is
    // minimised.
    static CSplitterWnd* GetParentSplitter(const CWnd* pWnd, bool bAnyState);
    // In a splitter pane the splitter's shared bar (none exist); elsewhere the parent frame's scroll bar.
    CScrollBar* GetScrollBarCtrl(int nBar) const override;

    // The view's own maps first, then its document's, with this view as the routing view.
    bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Unless it declines activation, the view becomes its frame's active view.
    int OnMouseActivate(CWnd* pDesktopWnd, unsigned nHitTest, unsigned message) override;
    void OnPaint() override;

    // The first update after the frame has been made: the same as a change of everything.
    virtual void OnInitialUpdate();
    // The document changed: lHint and pHint say what, as the sender and the views agree; hint 0 without an
    // object means everything. Repaints the view's widget.
    virtual void OnUpdate(CView* pSender, long long lHint, CObject* pHint);
    // Activation takes the keyboard focus and refreshes the command states.
    virtual void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(unsigned, CFrameWnd*) {}
    virtual bool IsSelected(const CObject*) const { return false; }
    virtual bool OnScroll(unsigned, unsigned, bool = true) { return false; }
    virtual bool OnScrollBy(CSize, bool = true) { return false; }
    // With print information: printing goes on while the page range is bounded or this is page 1.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual bool OnSplitCmd(unsigned) { return false; }
    virtual void OnUpdateSplitCmd(CCmdUI*) {}
    virtual bool OnNextPaneCmd(unsigned) { return false; }
    virtual void OnUpdateNextPaneMenu(CCmdUI*) {}

    // ---- Printing (the loop itself is OnFilePrint)

    virtual void Mac_SetupPrintPage(CPrintInfo*) {}
    virtual bool Mac_IsPrintToPDF() { return false; }
    // The PDF file a print-to-PDF view writes; an empty path cancels the printing.
    virtual CString Mac_CreatePrintToPDFFilePath() { return CString(); }
    virtual bool OnPreparePrinting(CPrintInfo*) { return true; }
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
    virtual void OnEndPrintPreview(CDC*, CPrintInfo*, POINT, CPreviewView*) {}
    // The dialog (or the PDF path of a print-to-PDF view): true when printing may start.
    bool DoPreparePrinting(CPrintInfo* pInfo);
    // Prints the pages of the job's range, each drawn by OnPrint.
    virtual void OnFilePrint();
    // Print preview does not run: an empty message box.
    virtual void OnFilePrintPreview();
    bool DoPrintPreview(unsigned, CView*, CRuntimeClass*, void*) { return false; }

protected:
    friend class CDocument;

    CDocument* m_pDocument = nullptr;
};

} // namespace nv
