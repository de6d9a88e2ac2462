// The template of documents that each get their own frame and view inside the main window's MDI area.
#pragma once

#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Lists.h"

namespace nv {

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(unsigned nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    // The documents are not deleted; they only forget the template.
    ~CMultiDocTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    // A new document (path null) or the file at the path, in a new frame; null when anything fails.
    CDocument* OpenDocumentFile(const char* lpszPathName, bool bMakeVisible = true) override;
    // The document name followed by the number of the next untitled document ("ENF1"), or "untitled".
    void SetDefaultTitle(CDocument* pDocument) override;

    void* m_hMenuShared = nullptr;
    void* m_hAccelTable = nullptr;

protected:
    CPtrList m_docList;
    unsigned m_nUntitledCount = 0;

private:
    // Closes the frame made for a document that could not be opened; the document goes with it.
    void DiscardNewFrame(CFrameWnd* pFrame, CDocument* pDocument);
};

} // namespace nv
