// The application object of Notavia Reader: the one CWinApp of the process, created by main with the command
// line. It owns what lives for the whole run and belongs to no document: the filter that runs work posted to the
// user-interface thread, the lock of the main-thread calls and the files asked for before the main window
// existed. It is also the application's settings owner.
#pragma once

#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace nv {

class CDocTemplate;
class GlobalEventFilter;

class CNotavia4App : public CWinApp, public IPropertiesOwner {
public:
    // argc must outlive the object (Qt keeps a reference to it).
    CNotavia4App(int& argc, char** argv);
    ~CNotavia4App() override;

    // The one application object; null before it is made and after it is gone.
    static CNotavia4App* GetInstance();

    // Start-up: the framework's handlers, the recent-file list, the settings owner; files named on the command
    // line are handed to the same open road as the platform's file-open requests. True when a main window
    // exists.
    bool InitInstance() override;
    // Removes the task filter, then the framework's shut-down (which stores the recent-file list).
    int ExitInstance() override;
    void InstallHandlers() override;
    // Registers the embedded music font with Qt's font database. A font that cannot be registered does not stop
    // the start; the answer is always true.
    bool VerifyFontVersion();

    // Queues the path while the main window does not exist yet; otherwise opens it with the template that
    // claims it. The opened document, or null.
    CDocument* OpenDocumentFile(const char* lpszFileName) override;
    // True when the path was queued because the application cannot open documents yet (no template, no main
    // window or no widget for it).
    bool DeferDocumentFileOpen(const char* lpszFileName);
    // Posts one open task per queued path, in the order asked, and empties the queue.
    void ProcessDeferredDocumentFileOpens();
    // The template for a path: the first that claims the file's type, else the first of all; null when none is
    // registered.
    CDocTemplate* MatchDocTemplate(const char* lpszFileName);

    // ---- Main-thread calls: run work on the user-interface thread for another thread.

    // Runs fn on the user-interface thread and returns when it has run. On that thread itself fn runs at once.
    // An empty fn throws std::bad_function_call. When the task cannot run (the event loop drops it, or no
    // application object exists), the call returns without fn having run rather than waiting for ever.
    void ExecInMainThread(const std::function<void()>& fn);
    // Shows a modal message box with OK and Cancel over the active modal widget on the user-interface thread;
    // returns the Win32 code of the button pressed (0 when the box could not be shown).
    int MessageBoxInMainThread(const char* text, const char* caption);
    // The same with texts from the string table: the caption first, then the message.
    int MessageBoxInMainThread(int captionId, int textId);

    // Whether the calling thread is the user-interface thread.
    bool IsMainThread() const;

    // Whether the system appearance was dark when the application started.
    bool IsDarkAppearance() const { return m_bDarkAppearance; }

private:
    // Sends each file named on the command line through the file-open handler, as the platform would.
    void OpenCommandLineFiles();

    static CNotavia4App* s_application;

    bool m_bDarkAppearance = false;
    // Serialises the main-thread calls of several threads.
    std::recursive_mutex m_mainThreadLock;
    // Paths asked for before the main window existed, in the order asked (UTF-8).
    std::deque<std::string> m_deferredOpens;
    GlobalEventFilter* m_pGlobalEventFilter = nullptr;
};

} // namespace nv
