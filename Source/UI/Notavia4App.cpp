#include "Source/UI/Notavia4App.h"

#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Document/CDocManager.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/MacMain.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/UI/Dialogs/ProgressDlg.h"
#include "base/command_line.h"

#include <QFileOpenEvent>
#include <QFontDatabase>
#include <QThread>

#include <condition_variable>
#include <memory>

namespace nv {

CNotavia4App* CNotavia4App::s_application = nullptr;

namespace {

// How a main-thread call learns that its task is over. The task's callable holds the only reference to a
// CTaskRelease; whether the task runs or the event loop drops the event unrun, the callable is destroyed with
// the event and the release wakes the caller. Waiting for a flag under the mutex (set before or after the wait
// began) means no wake-up can be lost.
struct CTaskCompletion {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;

    void Finish() {
        {
            std::lock_guard<std::mutex> guard(lock);
            finished = true;
        }
        done.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> guard(lock);
        done.wait(guard, [this] { return finished; });
    }
};

struct CTaskRelease {
    explicit CTaskRelease(std::shared_ptr<CTaskCompletion> completion) : m_completion(std::move(completion)) {}
    ~CTaskRelease() { m_completion->Finish(); }
    CTaskRelease(const CTaskRelease&) = delete;
    CTaskRelease& operator=(const CTaskRelease&) = delete;

    std::shared_ptr<CTaskCompletion> m_completion;
};

} // namespace

CNotavia4App::CNotavia4App(int& argc, char** argv) : CWinApp("Notavia Reader", argc, argv), IPropertiesOwner() {
    s_application = this;
    AfxGetModuleState()->m_pCurrentWinApp = this;
    DisableAutomaticWindowTabbing();
    // The appearance chooses the colour theme; it is asked once, before any window exists.
    m_bDarkAppearance = IsInDarkMode();

    m_pGlobalEventFilter = new GlobalEventFilter();
    installEventFilter(m_pGlobalEventFilter);
    InstallProgressWindow();
}

CNotavia4App::~CNotavia4App() {
    if (m_pGlobalEventFilter) {
        removeEventFilter(m_pGlobalEventFilter);
        delete m_pGlobalEventFilter;
        m_pGlobalEventFilter = nullptr;
    }
    // Work on other threads reads the settings owner through the global holder: it must not outlive us.
    CGProperties& holder = CGProperties::getInstance();
    if (static_cast<IPropertiesOwner*>(holder) == this)
        holder = nullptr;
    if (s_application == this)
        s_application = nullptr;
}

CNotavia4App* CNotavia4App::GetInstance() {
    return s_application;
}

bool CNotavia4App::InitInstance() {
    CWinApp::InitInstance();
    VerifyFontVersion();
    LoadStdProfileSettings(4);
    CGProperties::getInstance() = this;
    InitializeProperties(true);
    InitializeHiddenProperties(true);

    OpenCommandLineFiles();
    if (m_pMainWnd)
        ProcessDeferredDocumentFileOpens();
    return m_pMainWnd != nullptr;
}

int CNotavia4App::ExitInstance() {
    if (m_pGlobalEventFilter)
        removeEventFilter(m_pGlobalEventFilter);
    return CWinApp::ExitInstance();
}

void CNotavia4App::InstallHandlers() {
    CWinApp::InstallHandlers();
}

bool CNotavia4App::VerifyFontVersion() {
    QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
    return true;
}

void CNotavia4App::OpenCommandLineFiles() {
    // The platform's file-open event never comes here: files are named on the command line instead. They take
    // the same road, so they are opened from the event loop once the main window is up.
    if (!base::CommandLine::InitializedForCurrentProcess())
        return;
    for (const std::string& argument : base::CommandLine::ForCurrentProcess()->GetArgs()) {
        if (argument.empty())
            continue;
        QFileOpenEvent event(QString::fromStdString(argument));
        QCoreApplication::sendEvent(this, &event);
    }
}

// ---- Opening files

CDocument* CNotavia4App::OpenDocumentFile(const char* lpszFileName) {
    if (!lpszFileName)
        return nullptr;
    if (DeferDocumentFileOpen(lpszFileName))
        return nullptr;
    CDocTemplate* pTemplate = MatchDocTemplate(lpszFileName);
    if (!pTemplate)
        return nullptr;
    return pTemplate->OpenDocumentFile(lpszFileName, true);
}

bool CNotavia4App::DeferDocumentFileOpen(const char* lpszFileName) {
    if (m_pDocManager && m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        return false;
    m_deferredOpens.emplace_back(lpszFileName ? lpszFileName : "");
    return true;
}

void CNotavia4App::ProcessDeferredDocumentFileOpens() {
    std::deque<std::string> paths;
    paths.swap(m_deferredOpens);
    for (const std::string& path : paths)
        NVQtPostTask([this, path] { OpenDocumentFile(path.c_str()); });
}

CDocTemplate* CNotavia4App::MatchDocTemplate(const char* lpszFileName) {
    CDocTemplate* first = nullptr;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        if (!pTemplate)
            continue;
        if (!first)
            first = pTemplate;
        CDocument* pMatch = nullptr;
        if (pTemplate->MatchDocType(lpszFileName, pMatch) > CDocTemplate::yesAttemptForeign)
            return pTemplate;
    }
    return first;
}

// ---- Main-thread calls

bool CNotavia4App::IsMainThread() const {
    if (IsThreadingInitalized() && pthread_equal(GetThisThreadId(), GetMainThreadId()))
        return true;
    // Without a recorded main thread the event loop's own thread still is one: waiting there for a task that
    // only this thread could run would never end.
    return QThread::currentThread() == thread();
}

void CNotavia4App::ExecInMainThread(const std::function<void()>& fn) {
    if (!fn)
        throw std::bad_function_call();
    if (IsMainThread()) {
        fn();
        return;
    }
    std::lock_guard<std::recursive_mutex> serial(m_mainThreadLock);
    auto completion = std::make_shared<CTaskCompletion>();
    auto release = std::make_shared<CTaskRelease>(completion);
    NVQtPostTask([&fn, release] { fn(); });
    // The task now holds the release alone (or it is already gone when nothing could be posted).
    release.reset();
    completion->Wait();
}

int CNotavia4App::MessageBoxInMainThread(const char* text, const char* caption) {
    int result = 0;
    ExecInMainThread([&] { result = MessageBoxA(QApplication::activeModalWidget(), text, caption, MB_OKCANCEL); });
    return result;
}

int CNotavia4App::MessageBoxInMainThread(int captionId, int textId) {
    CString caption;
    CString text;
    caption.LoadString(static_cast<unsigned>(captionId));
    text.LoadString(static_cast<unsigned>(textId));
    return MessageBoxInMainThread(text.GetString(), caption.GetString());
}

} // namespace nv
