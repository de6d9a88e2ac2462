// A document template ties a document class, a frame class and a view class to one resource id. The string of
// that id (the document strings) names the document kind and its file type in seven fields separated by line
// feeds; see DocStringIndex.
#pragma once

#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Plex.h"

namespace nv {

class CDocument;
class CFrameWnd;
class CWnd;

// Held while a document is opened or made, or gets a window of its own. These roads may turn the event loop
// before they are done (a progress window, a question), and a close of the main window handled meanwhile would
// close every document and free the frame and the document that the road still goes on with. So the main
// window's close waits: it is asked for again once the outermost of these has ended, and finds the document
// whole.
class COpenInProgress {
public:
    COpenInProgress();
    ~COpenInProgress();
    COpenInProgress(const COpenInProgress&) = delete;
    COpenInProgress& operator=(const COpenInProgress&) = delete;

    static bool IsOpening();
    // For the main window's close: true while a document opens, the close then being remembered and posted
    // again to the main window when the open ends; false when the close may go on now.
    static bool DeferClose();
    // True while a close waits for an open to end.
    static bool IsCloseDeferred();
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle = 0,     // empty in this application
        docName = 1,         // base of the titles of new documents ("ENF")
        fileNewName = 2,     // name in the new-document list
        filterName = 3,      // file-dialog filter, "ENF Files (*.enf)"
        filterExt = 4,       // ";"-separated extensions with their dots, ".mid;.midi;.rmi"
        regFileTypeId = 5,   // registry file-type id
        regFileTypeName = 6, // registry file-type name
    };

    // Answers of MatchDocType, from least to most certain.
    enum Confidence {
        noAttempt = 0,
        maybeAttemptForeign = 1,
        maybeAttemptNative = 2,
        yesAttemptForeign = 3,
        yesAttemptNative = 4,
        yesAlreadyOpen = 5,
    };

protected:
    // While CDocManager::bStaticInit is set the template waits in the static list and belongs to its maker;
    // otherwise the document manager deletes it and its strings are loaded at once.
    CDocTemplate(unsigned nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

public:
    ~CDocTemplate() override;
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // Loads the document strings by the resource id unless they are loaded already.
    virtual void LoadTemplate();
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    // Set and clear the document's template pointer.
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    // Field index of the document strings; false and an empty text when there is no such field.
    virtual bool GetDocString(CString& rString, DocStringIndex index) const;
    // How well the template fits the path; an open document with that path is handed out in rpDocMatch.
    virtual Confidence MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch);
    // A new document of the document class, added to this template; null when there is none or it fails.
    virtual CDocument* CreateNewDocument();
    // A new frame with its view for the document; null on failure.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    // Puts the frame into the main window's MDI area, shows it with its first update and arranges the area.
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible = true);
    virtual bool SaveAllModified();
    virtual void CloseAllDocuments(bool bEndSession);
    virtual CDocument* OpenDocumentFile(const char* lpszPathName, bool bMakeVisible = true) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual void OnIdle();

    bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Stores the in-place classes and the embedding and server ids.
    void SetServerInfo(unsigned nIDOleEmbedding, unsigned nIDOleInPlaceServer, CRuntimeClass* pOleFrameClass = nullptr,
                       CRuntimeClass* pOleViewClass = nullptr);
    void SetContainerInfo(unsigned nIDOleInPlaceContainer);
    // Like CreateNewFrame with the in-place classes; nothing in the application embeds documents.
    CFrameWnd* CreateOleFrame(CWnd* pParentWnd, CDocument* pDoc, bool bCreateView);

    unsigned GetResourceID() const { return m_nIDResource; }

    int m_bAutoDelete;
    void* m_pAttachedFactory = nullptr;
    void* m_hMenuInPlace = nullptr;
    void* m_hAccelInPlace = nullptr;
    void* m_hMenuEmbedding = nullptr;
    void* m_hAccelEmbedding = nullptr;
    void* m_hMenuInPlaceServer = nullptr;
    void* m_hAccelInPlaceServer = nullptr;

protected:
    unsigned m_nIDResource;
    unsigned m_nIDServerResource = 0;
    unsigned m_nIDEmbeddingResource = 0;
    unsigned m_nIDContainerResource = 0;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CRuntimeClass* m_pOleFrameClass = nullptr;
    CRuntimeClass* m_pOleViewClass = nullptr;
    CString m_strDocStrings;

private:
    CFrameWnd* CreateFrame(CDocument* pDoc, CFrameWnd* pOther, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass,
                           unsigned nIDResource, unsigned dwStyle);
};

} // namespace nv
