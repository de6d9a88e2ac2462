// The framework's application object. One instance per process: it is at once the Qt application (and so owns
// the event loop) and the thread object of the user-interface thread. It keeps the application's names, the
// document manager with the registered document templates, the recent-file list and the access to the
// profile (the settings store), routes the application-wide commands (exit, open a recent file), and turns
// file-open requests of the platform into work posted to the event loop.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Lists.h"
#include "Source/Mac/MacMFC/Threads/WinThread.h"
#include "Source/Mac/MacMFC/WinApi/Registry.h"

#include <QApplication>
#include <QPointer>

#include <cstddef>
#include <cstdint>

class QIcon;

namespace nv {

class CCmdUI;
class CCommandLineInfo;
class CDC;
class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class LambdaEventFilter;

// First command id of the recent-file entries, and the last one.
constexpr unsigned ID_FILE_MRU_FILE1 = 0xE110;
constexpr unsigned ID_FILE_MRU_LAST = 0xE11F;
constexpr unsigned ID_FILE_NEW = 0xE100;
constexpr unsigned ID_FILE_PRINT_DIRECT = 0xE108;
constexpr unsigned ID_APP_EXIT = 0xE141;

// The thread part is the first base, so that the command target starts the object: the handlers in the message
// maps of application classes are stored as command-target member pointers, and calling them through a command
// target that sits at an offset inside the object trips the sanitizers' type checks. The thread part needs
// nothing of Qt while it is constructed, before the Qt application.
class CWinApp : public CWinThread, public QApplication {
    DECLARE_DYNAMIC(CWinApp)
public:
    // Creates the Qt application from the arguments (argc must outlive the object); records itself as the
    // current application and takes the Qt organisation name as its registry key.
    CWinApp(const char* lpszAppName, int& argc, char** argv);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // ---- Names

    // The registry key becomes a copy of the argument (the settings store's organisation) and the profile
    // name a copy of the application name.
    void SetRegistryKey(const char* lpszRegistryKey);
    // The same with the text of string nIDRegistryKey.
    void SetRegistryKey(unsigned nIDRegistryKey);

    // ---- Start and end

    virtual void InitLibId() {}
    virtual bool Register() { return true; }
    virtual bool Unregister() { return false; }
    // Hands the templates made before the application existed to its document manager; true.
    virtual bool InitApplication();
    // Installs the handlers, then asks for the idle timer (which does not exist) and answers its result.
    bool InitInstance() override;
    // The Qt event loop when a main window exists (its result); otherwise 0 at once.
    int Run() override;
    // Count 0 or below: the thread's idle refresh, then each template's OnIdle; count 1: only the thread's.
    // True exactly for a count of 0 or below. Nothing calls it: there is no idle loop.
    bool OnIdle(int lCount) override;
    // Removes the handlers and stores the standard profile settings; 0.
    int ExitInstance() override;
    LRESULT ProcessWndProcException(CException* e, const tagMSG* pMsg) override;
    virtual void* LoadAppLangResourceDLL() { return nullptr; }

    // ---- Handlers of platform requests

    // Catches the platform's file-open events on the application object and posts, for each, a task that opens
    // the file with OpenDocumentFile later from the event loop; the event is consumed. A modal window that is
    // hidden while the application is active hands the activation back to the window it was opened over (the
    // main window when it has no parent) unless another window has taken it.
    void InstallHandlers() override;
    // The application's filter stays until the application object is destroyed.
    void RemoveHandlers() override {}
    // Clears the thread part's handled flag.
    virtual void OnAppActivated();

    // ---- Documents and templates

    // Creates the document manager when there is none, then adds the template.
    void AddDocTemplate(CDocTemplate* pTemplate);
    // Null without a document manager.
    POSITION GetFirstDocTemplatePosition() const;
    // Null without a document manager.
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // The document manager's answer (null); the application class opens files itself. Null without a manager.
    virtual CDocument* OpenDocumentFile(const char* lpszFileName);
    // True without a document manager.
    virtual bool SaveAllModified();
    void CloseAllDocuments(bool bEndSession);
    // 0 without a document manager.
    int GetOpenDocumentCount();
    // The document manager's save dialog; false without a manager.
    bool DoPromptFileName(CString& fileName, unsigned nIDSTitle, unsigned lFlags, bool bOpenFileDialog,
                          CDocTemplate* pTemplate);
    virtual bool OnDDECommand(char* lpszCommand);
    void RegisterShellFileTypes(bool bCompat = false);
    void UnregisterShellFileTypes();
    void EnableShellOpen() {}

    // ---- Profile (the settings store of the registry key and the application name)

    int GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault);
    bool WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue);
    long long GetProfileInt64(const char* lpszSection, const char* lpszEntry, long long nDefault);
    bool WriteProfileInt64(const char* lpszSection, const char* lpszEntry, long long nValue);
    CString GetProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszDefault = nullptr);
    // A value is stored; a null value removes the entry; a null entry and value remove the whole section.
    bool WriteProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszValue);
    // Hands out a new[] copy of the stored bytes (the caller frees it with delete[]; null for an empty value)
    // and their count. False when nothing is stored.
    bool GetProfileBinary(const char* lpszSection, const char* lpszEntry, unsigned char** ppData, unsigned* pBytes);
    bool WriteProfileBinary(const char* lpszSection, const char* lpszEntry, unsigned char* pData, unsigned nBytes);
    // There is no registry to open: null (after the not-implemented warning of the registry emulation).
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(const char* lpszSection);
    long DelRegTree(HKEY, const CString&) { return 0; }

    // ---- Standard profile settings and the recent-file list

    // With nMaxMRU above 0 creates the recent-file list of that many slots and reads it; then reads the number
    // of preview pages.
    void LoadStdProfileSettings(unsigned nMaxMRU = 4);
    // Writes the recent-file list, then the number of preview pages when it is not 0.
    void SaveStdProfileSettings();
    // Adds the path to the recent-file list when there is one; CFileException* for a path that cannot be taken.
    virtual void AddToRecentFileList(const char* lpszPathName);
    // Opens the file of the slot nID names; a file that does not open leaves the list. Always true.
    virtual bool OnOpenRecentFile(unsigned nID);
    virtual void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    // ---- Commands

    // Posts the closing of the main window's widget; returns at once.
    virtual void OnAppExit();
    // Registers the application's commands (exit and the recent files) with the action manager.
    static void RegisterActions();
    virtual void OnFileNew() {}
    virtual void OnFileOpen() {}
    virtual void OnFilePrintSetup() {}
    virtual void OnContextHelp() {}
    virtual void OnHelp() {}
    virtual void OnHelpIndex() {}
    virtual void OnHelpFinder() {}
    virtual void OnHelpUsing() {}
    virtual void WinHelp(std::uintptr_t, unsigned = 1) {}
    virtual void HtmlHelp(std::uintptr_t, unsigned = 0) {}
    virtual void WinHelpInternal(std::uintptr_t, unsigned = 1) {}

    // Never called by the framework. See the implementation for each shell command.
    bool ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    void ParseCommandLine(CCommandLineInfo&) {}

    // ---- Message boxes, cursors, icons

    // The framework's message box with the application name as caption (see _AfxDoMessageBox); the help id is
    // not used. Returns the Win32 code of the button pressed.
    virtual int DoMessageBox(const char* lpszPrompt, unsigned nType, unsigned nIDPrompt);
    virtual void DoWaitCursor(int) {}
    // A new icon (the caller owns it) for a message-box icon code in the low 16 bits of the pointer value:
    // 0x10 critical, 0x20 question, 0x40 information, anything else warning.
    QIcon* LoadStandardIcon(const char* lpszIconName) const;

    // ---- Other operations

    // Hides the main window.
    void HideApplication();
    // Delivers nothing.
    LRESULT SendMessage(unsigned, WPARAM = 0, LPARAM = 0) { return 0; }
    // False for a null out-pointer; otherwise whether the policy shares a bit with the application's policies.
    bool GetSysPolicyValue(unsigned dwPolicyID, int* pbValue) const;
    virtual bool LoadSysPolicies() { return true; }
    bool GetPrinterDeviceDefaults(void*) { return false; }
    int DoPrintDialog(void*) { return 0; }
    // There is no printer device context: false.
    bool CreatePrinterDC(CDC& dc);
    void DevModeChange(char*) {}
    void EnableModeless(bool) {}
    void UpdatePrinterSelection(bool) {}
    void SelectPrinter(void*, void*, bool = true) {}

    // ---- State (names are owned copies; the executable name and help path are never set)

    int m_nCmdShow = 0;
    const char* m_pszAppName = nullptr;
    const char* m_pszRegistryKey = nullptr;
    CDocManager* m_pDocManager = nullptr;
    const char* m_pszExeName = nullptr;
    const char* m_pszHelpFilePath = nullptr;
    const char* m_pszProfileName = nullptr;
    CRecentFileList* m_pRecentFileList = nullptr;
    CCommandLineInfo* m_pCmdInfo = nullptr;
    unsigned m_nNumPreviewPages = 0;
    std::size_t m_nSafetyPoolSize = 512;
    unsigned m_dwPolicies = 0;

private:
    // The show-window value kept aside while a DDE command runs.
    int m_nCmdShowBeforeDDE = 0;
    QPointer<LambdaEventFilter> m_pAppFilter;
};

// Nothing to delete: 0.
long AfxDelRegTreeHelper(HKEY hParentKey, const CString& strKeyName);
// There is no message queue to post to: does nothing.
void AfxPostQuitMessage(int nExitCode);

} // namespace nv
