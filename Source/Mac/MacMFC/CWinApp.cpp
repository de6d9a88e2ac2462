#include "Source/Mac/MacMFC/CWinApp.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CCommandLineInfo.h"
#include "Source/Mac/MacMFC/CFontDialog.h"
#include "Source/Mac/MacMFC/CRecentFileList.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Document/CDocManager.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/UI/Strings/StringIds.h"

#include <QApplication>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nv {

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// An owned copy of a text (null stays null), released with FreeText.
const char* CopyText(const char* text) {
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

void FreeText(const char*& text) {
    delete[] text;
    text = nullptr;
}

} // namespace

CWinApp::CWinApp(const char* lpszAppName, int& argc, char** argv) : CWinThread(), QApplication(argc, argv) {
    // Qt has just set every locale category from the environment; numbers must be written and read the same
    // way under every user locale (settings, logs, formatted text).
    std::setlocale(LC_NUMERIC, "C");

    m_pszAppName = CopyText(lpszAppName);
    AfxGetModuleState()->m_pCurrentWinApp = this;
    SetRegistryKey(QCoreApplication::organizationName().toUtf8().constData());
}

CWinApp::~CWinApp() {
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (CDocManager::pStaticList) {
        delete CDocManager::pStaticList;
        CDocManager::pStaticList = nullptr;
    }
    if (CDocManager::pStaticDocManager) {
        delete CDocManager::pStaticDocManager;
        CDocManager::pStaticDocManager = nullptr;
    }
    delete m_pCmdInfo;
    m_pCmdInfo = nullptr;

    AFX_MODULE_STATE* state = AfxGetModuleState();
    if (state->m_pCurrentWinApp == this)
        state->m_pCurrentWinApp = nullptr;

    FreeText(m_pszAppName);
    FreeText(m_pszRegistryKey);
    std::free(const_cast<char*>(m_pszExeName));
    m_pszExeName = nullptr;
    std::free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = nullptr;
    FreeText(m_pszProfileName);
}

void CWinApp::SetRegistryKey(const char* lpszRegistryKey) {
    const char* key = CopyText(lpszRegistryKey);
    FreeText(m_pszRegistryKey);
    m_pszRegistryKey = key;
    const char* profile = CopyText(m_pszAppName);
    FreeText(m_pszProfileName);
    m_pszProfileName = profile;
}

void CWinApp::SetRegistryKey(unsigned nIDRegistryKey) {
    CString key;
    key.LoadStringA(nIDRegistryKey);
    // Registry keys were limited to 255 characters.
    SetRegistryKey(key.Left(255).GetString());
}

// ---- Start and end

bool CWinApp::InitApplication() {
    if (CDocManager::pStaticDocManager) {
        if (!m_pDocManager)
            m_pDocManager = CDocManager::pStaticDocManager;
        else
            delete CDocManager::pStaticDocManager; // holds no template: they wait in the static list
        CDocManager::pStaticDocManager = nullptr;
    }
    if (m_pDocManager)
        m_pDocManager->AddDocTemplate(nullptr);
    else
        CDocManager::bStaticInit = 0;
    LoadSysPolicies();
    return true;
}

bool CWinApp::InitInstance() {
    InstallHandlers();
    return InstallIdleTimer();
}

int CWinApp::Run() {
    if (!m_pMainWnd)
        return 0;
    return CWinThread::Run();
}

bool CWinApp::OnIdle(int lCount) {
    if (lCount <= 0) {
        CWinThread::OnIdle(lCount);
        if (m_pDocManager) {
            POSITION pos = m_pDocManager->GetFirstDocTemplatePosition();
            while (pos) {
                if (CDocTemplate* pTemplate = m_pDocManager->GetNextDocTemplate(pos))
                    pTemplate->OnIdle();
            }
        }
    } else if (lCount == 1) {
        CWinThread::OnIdle(lCount);
    }
    return lCount <= 0;
}

int CWinApp::ExitInstance() {
    RemoveHandlers();
    SaveStdProfileSettings();
    return 0;
}

LRESULT CWinApp::ProcessWndProcException(CException*, const tagMSG*) {
    return 0;
}

// ---- Handlers of platform requests

void CWinApp::InstallHandlers() {
    CCmdTarget::InstallHandlers();
    // One filter for the life of the application, however often start-up asks.
    if (m_pAppFilter)
        return;
    auto* filter = new LambdaEventFilter(this);
    filter->RegisterLambdaFilterImpl(QEvent::Hide, [](QObject* object, QEvent*) {
        // Only while the application has the activation: a dialog closed while the user works in another
        // program takes nothing from it. (Which of the application's windows is active is told late, after the
        // window has gone: it is not asked here.)
        auto* window = qobject_cast<QWidget*>(object);
        if (!window || !window->isWindow() || !window->isModal() ||
            QGuiApplication::applicationState() != Qt::ApplicationActive)
            return false;
        QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        if (!owner)
            if (CWnd* pMainWnd = AfxGetMainWnd())
                owner = pMainWnd->GetSafeHwnd();
        if (!owner || owner == window)
            return false;
        // Without a window manager (a bare X server, the offscreen platform) nothing else gives the activation
        // back, and the keys typed next, shortcuts included, would reach no window until the user clicked one.
        // Looked at once the modal run has let the owner go, and done only when no shown window has it and no
        // other modal window has come meanwhile (the activation is that one's).
        QTimer::singleShot(0, owner, [owner = QPointer<QWidget>(owner)] {
            const QWidget* active = QApplication::activeWindow();
            const QWidget* modal = QApplication::activeModalWidget();
            if (owner && owner->isVisible() && (!active || !active->isVisible()) && (!modal || modal == owner))
                owner->activateWindow();
        });
        return false;
    });
    filter->RegisterLambdaFilterImpl(QEvent::FileOpen, [this](QObject*, QEvent* event) {
        auto* fileOpen = static_cast<QFileOpenEvent*>(event);
        const std::string path = fileOpen->file().toUtf8().toStdString();
        // Opening shows windows and may ask questions: never inside the platform's callback.
        NVQtPostTask([this, path] { OpenDocumentFile(path.c_str()); });
        fileOpen->accept();
        return true;
    });
    installEventFilter(filter);
    m_pAppFilter = filter;
}

void CWinApp::OnAppActivated() {
    SetHandlerResult(false);
    // A font dialog left open while the application was in the background is closed (as cancelled).
    CFontDialog::ReEnterModalLoop();
}

// ---- Documents and templates

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!m_pDocManager)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName) {
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

bool CWinApp::SaveAllModified() {
    return m_pDocManager ? m_pDocManager->SaveAllModified() : true;
}

void CWinApp::CloseAllDocuments(bool bEndSession) {
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() {
    return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0;
}

bool CWinApp::DoPromptFileName(CString& fileName, unsigned nIDSTitle, unsigned lFlags, bool bOpenFileDialog,
                               CDocTemplate* pTemplate) {
    return m_pDocManager && m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

bool CWinApp::OnDDECommand(char* lpszCommand) {
    return m_pDocManager && m_pDocManager->OnDDECommand(lpszCommand);
}

void CWinApp::RegisterShellFileTypes(bool bCompat) {
    if (m_pDocManager)
        m_pDocManager->RegisterShellFileTypes(bCompat);
}

void CWinApp::UnregisterShellFileTypes() {
    if (m_pDocManager)
        m_pDocManager->UnregisterShellFileTypes();
}

// ---- Profile

// Each call opens the store, does one thing and closes it again, so every write is on disk when it returns.
int CWinApp::GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault) {
    if (!m_pszRegistryKey || !m_pszAppName)
        return nDefault;
    CMacPreferences store(m_pszRegistryKey, m_pszAppName, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    return store.GetInt(lpszSection, lpszEntry, nDefault);
}

bool CWinApp::WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue) {
    if (!m_pszRegistryKey || !m_pszAppName)
        return false;
    CMacPreferences store(m_pszRegistryKey, m_pszAppName, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    return store.SetInt(lpszSection, lpszEntry, nValue) != 0;
}

long long CWinApp::GetProfileInt64(const char* lpszSection, const char* lpszEntry, long long nDefault) {
    if (!m_pszRegistryKey || !m_pszAppName)
        return nDefault;
    CMacPreferences store(m_pszRegistryKey, m_pszAppName, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    return store.GetInt64(lpszSection, lpszEntry, nDefault);
}

bool CWinApp::WriteProfileInt64(const char* lpszSection, const char* lpszEntry, long long nValue) {
    if (!m_pszRegistryKey || !m_pszAppName)
        return false;
    CMacPreferences store(m_pszRegistryKey, m_pszAppName, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    return store.SetInt64(lpszSection, lpszEntry, nValue) != 0;
}

CString CWinApp::GetProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszDefault) {
    if (!m_pszRegistryKey || !m_pszAppName)
        return CString(lpszDefault);
    CMacPreferences store(m_pszRegistryKey, m_pszAppName, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    return store.GetString(lpszSection, lpszEntry, lpszDefault);
}

bool CWinApp::WriteProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszValue) {
    CMacPreferences store(m_pszRegistryKey, m_pszAppName, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    if (lpszValue)
        return store.SetString(lpszSection, lpszEntry, lpszValue) != 0;
    if (lpszEntry)
        return store.RemoveKey(lpszSection, lpszEntry) != 0;
    return store.RemoveDictionary(lpszSection);
}

bool CWinApp::GetProfileBinary(const char* lpszSection, const char* lpszEntry, unsigned char** ppData,
                               unsigned* pBytes) {
    if (!m_pszRegistryKey || !m_pszAppName)
        return false;
    CMacPreferences store(m_pszRegistryKey, m_pszAppName, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    return store.GetBinary(lpszSection, lpszEntry, ppData, pBytes) != 0;
}

bool CWinApp::WriteProfileBinary(const char* lpszSection, const char* lpszEntry, unsigned char* pData,
                                 unsigned nBytes) {
    if (!m_pszRegistryKey || !m_pszAppName)
        return false;
    CMacPreferences store(m_pszRegistryKey, m_pszAppName, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    return store.SetBinary(lpszSection, lpszEntry, pData, nBytes) != 0;
}

HKEY CWinApp::GetAppRegistryKey() {
    HKEY hSoftKey = nullptr;
    HKEY hCompanyKey = nullptr;
    HKEY hAppKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, 0, &hSoftKey) == 0) {
        if (RegOpenKeyExA(hSoftKey, m_pszRegistryKey, 0, 0, &hCompanyKey) == 0) {
            RegOpenKeyExA(hCompanyKey, m_pszProfileName, 0, 0, &hAppKey);
            RegCloseKey(hCompanyKey);
        }
        RegCloseKey(hSoftKey);
    }
    return hAppKey;
}

HKEY CWinApp::GetSectionKey(const char* lpszSection) {
    HKEY hAppKey = GetAppRegistryKey();
    if (!hAppKey)
        return nullptr;
    HKEY hSectionKey = nullptr;
    RegOpenKeyExA(hAppKey, lpszSection, 0, 0, &hSectionKey);
    RegCloseKey(hAppKey);
    return hSectionKey;
}

// ---- Standard profile settings and the recent-file list

void CWinApp::LoadStdProfileSettings(unsigned nMaxMRU) {
    if (nMaxMRU != 0) {
        delete m_pRecentFileList;
        m_pRecentFileList =
            new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", static_cast<int>(nMaxMRU), 30);
        m_pRecentFileList->ReadList();
    }
    const int pages = GetProfileInt("Settings", "PreviewPages", 0);
    m_nNumPreviewPages = pages > 0 ? static_cast<unsigned>(pages) : 0;
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0)
        WriteProfileInt("Settings", "PreviewPages", static_cast<int>(m_nNumPreviewPages));
}

void CWinApp::AddToRecentFileList(const char* lpszPathName) {
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

bool CWinApp::OnOpenRecentFile(unsigned nID) {
    if (!m_pRecentFileList || nID < ID_FILE_MRU_FILE1)
        return true;
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (index >= m_pRecentFileList->GetSize())
        return true;
    // A copy: opening may change the list (a successful open moves the path to the front).
    const CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty())
        return true;
    if (!OpenDocumentFile(path)) {
        // The slot may have moved while the open ran; remove the path itself.
        for (int i = 0; i < m_pRecentFileList->GetSize(); ++i) {
            if ((*m_pRecentFileList)[i] == path) {
                m_pRecentFileList->Remove(i);
                break;
            }
        }
    }
    return true;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (!pCmdUI)
        return;
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(false);
}

// ---- Commands

void CWinApp::OnAppExit() {
    // Closing starts the main frame's closing sequence, which may ask questions and destroy windows: let the
    // command that asked for it finish first.
    NVQtPostTask([this] {
        if (m_pMainWnd) {
            if (QWidget* widget = m_pMainWnd->GetSafeHwnd())
                widget->close();
        }
    });
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;

    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;

    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        m_nCmdShow = 0;
        if (OpenDocumentFile(rCmdInfo.m_strFileName)) {
            // The record is the caller's: lend it for the print command only.
            CCommandLineInfo* previous = m_pCmdInfo;
            m_pCmdInfo = &rCmdInfo;
            if (m_pMainWnd)
                m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
            m_pCmdInfo = previous;
        }
        return false;

    case CCommandLineInfo::FileDDE:
        // The show-window value waits aside until the DDE conversation ends; the command-line record stays a
        // record.
        m_nCmdShowBeforeDDE = m_nCmdShow;
        m_nCmdShow = 0;
        return true;

    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        if (rCmdInfo.m_nShellCommand == CCommandLineInfo::AppRegister) {
            Register();
        } else {
            const bool unregistered = Unregister();
            if (!rCmdInfo.m_bRunEmbedded)
                AfxMessageBox(unregistered ? AFX_IDP_UNREG_DONE : AFX_IDP_UNREG_FAILURE);
        }
        if (!m_pCmdInfo) {
            m_pCmdInfo = new CCommandLineInfo;
            m_pCmdInfo->m_nShellCommand = CCommandLineInfo::AppUnregister;
        }
        return false;

    default:
        return true;
    }
}

// ---- Message boxes, icons

int CWinApp::DoMessageBox(const char* lpszPrompt, unsigned nType, unsigned) {
    return _AfxDoMessageBox(m_pszAppName, lpszPrompt, nType);
}

QIcon* CWinApp::LoadStandardIcon(const char* lpszIconName) const {
    const unsigned code = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(lpszIconName) & 0xFFFFu);
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxWarning;
    switch (code) {
    case 0x10:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case 0x20:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case 0x40:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    default:
        break;
    }
    return new QIcon(QApplication::style()->standardIcon(pixmap));
}

// ---- Other operations

void CWinApp::HideApplication() {
    if (!m_pMainWnd)
        return;
    if (QWidget* widget = m_pMainWnd->GetSafeHwnd())
        widget->hide();
}

bool CWinApp::GetSysPolicyValue(unsigned dwPolicyID, int* pbValue) const {
    if (!pbValue)
        return false;
    *pbValue = (dwPolicyID & m_dwPolicies) != 0 ? 1 : 0;
    return true;
}

bool CWinApp::CreatePrinterDC(CDC&) {
    return AfxCreateDC(nullptr, nullptr) != nullptr;
}

long AfxDelRegTreeHelper(HKEY, const CString&) {
    return 0;
}

void AfxPostQuitMessage(int) {}

} // namespace nv
