// The frame window: the window that holds a document's views, keeps its title and its window number among
// the frames of its document, and knows its active view. A frame's widget is made by the derived class before
// LoadFrame (the MDI child frames make a Qt MDI sub-window).
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CDocTemplate;
class CDocument;
class CView;
class NVQtMdiArea;

// What a frame needs to make its view: the view class, the document it shows, the template, and the view
// and frame the new ones follow.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // Frame styles.
    static constexpr unsigned FWS_ADDTOTITLE = 0x8000;  // the document title is part of the frame title
    static constexpr unsigned FWS_PREFIXTITLE = 0x4000; // the document title comes first
    // Control id of a frame's first view.
    static constexpr unsigned AFX_IDW_PANE_FIRST = 0xE900;

    // Every frame joins the list of frames.
    CFrameWnd();
    ~CFrameWnd() override;

    bool IsFrameWnd() const override { return true; }

    // Takes the frame title from the first field of string nIDResource, places the widget at rectDefault and
    // makes the view the context names. False when the frame has no widget or the view cannot be made.
    virtual bool LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext);
    // The active view's document, or null.
    virtual CDocument* GetActiveDocument();
    // The frame itself; MDI frames answer their active child.
    virtual CFrameWnd* GetActiveFrame();
    // Shows the frame: -1 shows a hidden frame normally and restores a minimised one, then raises it.
    virtual void ActivateFrame(int nCmdShow = -1);
    // Makes the first view the active one when there is none; with bMakeVisible gives the views their initial
    // update and shows the frame. Then numbers the document's frames and sets the title.
    virtual void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible);
    // Builds the window title from the frame title, the active document's title and the window number (only
    // for frames with FWS_ADDTOTITLE).
    virtual void OnUpdateFrameTitle(bool bAddToTitle);
    // The main window's MDI area; frames that are no MDI frame have none.
    virtual NVQtMdiArea* GetMDIArea();
    virtual const NVQtMdiArea* GetMDIArea() const;
    // Destroys the frame's views and its widget, then the frame object itself.
    virtual bool DestroyWindow();

    CView* GetActiveView() const { return m_pViewActive; }
    // Makes pViewNew the view that receives commands first.
    void SetActiveView(CView* pViewNew, bool bNotify = true);
    // Makes the view of the context's view class as child nID; null when it cannot be made.
    CWnd* CreateView(CCreateContext* pContext, unsigned nID = AFX_IDW_PANE_FIRST);
    // With FWS_PREFIXTITLE: document title, ":n" for a window number n above 0, " - ", frame title; without
    // it: frame title, " - ", document title, ":n". Without a document only the frame title.
    void UpdateFrameTitleForDocument(const char* lpszDocName);

    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(const char* lpszTitle) { m_strTitle = lpszTitle; }
    unsigned GetFrameStyle() const { return m_dwFrameStyle; }

    // The frame's number among the frames of its document: -1 until counted, 0 when it is the only one.
    int m_nWindow = -1;
    unsigned m_nIDHelp = 0;
    // Link of the list of all frames.
    CFrameWnd* m_pNextFrameWnd = nullptr;

    // The first frame of the list of all frames, in order of construction.
    static CFrameWnd* sm_pFirstFrameWnd;
    static const CRect rectDefault;

protected:
    // Makes the view named by the context; false when that fails.
    virtual bool OnCreateClient(CCreateContext* pContext);
    // Deletes the frame object once its window is gone.
    virtual void PostNcDestroy();

    CView* m_pViewActive = nullptr;
    CString m_strTitle;
    unsigned m_dwFrameStyle = 0;

private:
    void AddFrameWnd();
    void RemoveFrameWnd();
};

} // namespace nv
