// The document manager: the application's list of document templates, with the operations that act on all of
// them (save or close every document, count them) and the save-file dialog that offers their file types.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Lists.h"

namespace nv {

class CDocTemplate;
class CDocument;

class CDocManager : public CObject {
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager();
    // Deletes the templates whose auto-delete flag is set; the others belong to whoever made them.
    ~CDocManager() override;
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    // A template: loads its strings and appends it. Null: takes over every template that was constructed while
    // bStaticInit was set, then drops the static list and clears bStaticInit.
    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    virtual POSITION GetFirstDocTemplatePosition() const;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual void RegisterShellFileTypes(bool bCompat);
    void UnregisterShellFileTypes();
    // The application object opens files itself: null here.
    virtual CDocument* OpenDocumentFile(const char* lpszFileName);
    // Each template's SaveAllModified in order; false at the first refusal.
    virtual bool SaveAllModified();
    virtual void CloseAllDocuments(bool bEndSession);
    // Documents over all templates.
    virtual int GetOpenDocumentCount();
    int GetDocumentCount();
    // The save dialog, filtered by the template's file type (every template's when pTemplate is null). The
    // title id, the flags and bOpenFileDialog are not used: it is always a save dialog without caption. The
    // dialog starts in the documents folder with fileName as name (a full path names its own folder; a folder
    // that does not exist gives way to GetDefaultSaveFolder). fileName becomes the chosen path, or empty when the
    // dialog was cancelled; true exactly when a path was chosen.
    virtual bool DoPromptFileName(CString& fileName, unsigned nIDSTitle, unsigned lFlags, bool bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    virtual bool OnDDECommand(char* lpszCommand);
    virtual void OnFileNew();
    virtual void OnFileOpen();

    // The Qt filter list of the dialog: the filter names of the templates that have both a filter name and
    // filter extensions, joined by ";;".
    CString BuildFilterList(CDocTemplate* pTemplate) const;

    // The folder a save dialog starts in when it has no usable one: the user's documents folder, made when it is
    // missing, or the home folder when it cannot be made.
    static CString GetDefaultSaveFolder();

    // 1 until the application takes over the templates made so far (InitApplication).
    static int bStaticInit;
    // Templates constructed while bStaticInit was set, and the manager made with that list; created on demand.
    static CPtrList* pStaticList;
    static CDocManager* pStaticDocManager;

protected:
    CPtrList m_templateList;
};

} // namespace nv
