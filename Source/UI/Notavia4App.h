// The application object of Notavia Reader: the one CWinApp of the process, created by main with the command
// line. It owns what lives for the whole run and belongs to no document: the filter that runs work posted to the
// user-interface thread, the lock of the main-thread calls and the files asked for before the main window
// existed. It is also the application's settings owner.
#pragma once

#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/LanguageManager.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QToolBar;

namespace nv {

class CDocument;
class CImage;
class CMenu;
class CObject;
class CToolBarCtrl;
class CView;
class CWnd;

class CCmdUI;
class CClipboard;
class CDrumData;
class CMidiClipboard;
class CDialog;
class CMainFrame;
class CDocTemplate;
class CTheme;
class GlobalEventFilter;

class CNotavia4App : public CWinApp, public IPropertiesOwner {
public:
    // argc must outlive the object (Qt keeps a reference to it).
    CNotavia4App(int& argc, char** argv);
    ~CNotavia4App() override;

    // Settings the start-up and the main window use.
    static constexpr unsigned kSettingShowTaskWindow = 67;
    static constexpr unsigned kSettingStartCount = 146;
    static constexpr unsigned kSettingLastEnfFile = 265;
    static constexpr unsigned kSettingLastScoreFolder = 266;
    static constexpr unsigned kSettingLastMidiFolder = 267;
    static constexpr unsigned kSettingMainWindowGeometry = 8346;
    static constexpr unsigned kSettingMiniConsoleGeometry = 8361;
    static constexpr unsigned kSettingMiniConsoleFloating = 8362;

    // The one application object; null before it is made and after it is gone.
    static CNotavia4App* GetInstance();
    // The session asked the program to end (SIGTERM and the like). Once the main window is up, closing it ends
    // the program; before that, start-up stops at its next step instead of going on to open the main window.
    static void RequestQuit() { s_bQuitRequested = true; }
    static bool IsQuitRequested() { return s_bQuitRequested; }

    // Declares the visible application settings (the preferences pages) in a new manager that writes the store,
    // reading every start value from the store.
    void InitializeProperties();
    // Declares the hidden application settings the same way.
    void InitializeHiddenProperties();

    CLanguageManager& GetLanguageManager() { return m_languageManager; }
    const CLanguageManager& GetLanguageManager() const { return m_languageManager; }

    // One-shot request bits that a command sets and the code it asks for reads and clears; bits 8 and 9 carry
    // the field the Go To dialog starts on (1 part, 2 page, 3 measure), set from the status bar.
    unsigned m_nFlags = 0;
    // Set while a document is saved or opened in the background (the audio writers' temporary MIDI file).
    static constexpr unsigned kFlagBackgroundSave = 0x400;

    // A view became active (kind 1 score, 30 MIDI, 0 deactivated): the main window's tab bar follows. Both do
    // nothing without a main window.
    void ViewActivated(int kind, bool alternate);
    void MakeToolbarsLayout(int type, int force);

    // Start-up: splash screen, a pending reset to factory settings, the music font, the recent-file list, the
    // settings owner, the language (asked for on a first start) and its translation, the settings, the main
    // window with its geometry, the start counter, then the files asked for meanwhile (the command line's
    // included). True when the main window was created.
    bool InitInstance() override;
    // Removes the task filter, then the framework's shut-down (which stores the recent-file list).
    int ExitInstance() override;
    // Hooks a message pump would call (the Qt event loop runs instead, so nothing here does): the playback
    // engine's messages and timer messages never count as idle; the engine's messages go to the playback singleton
    // first, and an exception on the way is told to the user as a critical error, the message counting as taken.
    bool IsIdleMessage(tagMSG* pMsg) override;
    bool PreTranslateMessage(tagMSG* pMsg) override;
    // The engine's messages for windows of their own (the MIDI console): the playback singleton's answer; false
    // for every other message.
    static bool NVPreTranslateMessage(tagMSG* pMsg);
    static constexpr unsigned kTextCriticalError = 1176;
    void InstallHandlers() override;
    // The documents' consent to close (each modified one asks Save, Don't Save or Cancel); true without a
    // document manager.
    bool SaveAllModified() override;
    // Writes the scanned images, in order, as the pages of one Group 4 TIFF file (an existing file is deleted
    // first); each image is handed to a page-image holder and leaves the list empty. 0 without an image, else 1.
    int ScanUI_SaveTiffOnly(std::vector<CImage>& images, const char* path);
    // Scanning straight into recognition or into the image editor has no road here: 0, nothing is kept.
    int ScanUI_SaveAndRecognize(std::vector<CImage>&, int) { return 0; }
    int ScanUI_OpenInImageEditor(std::vector<CImage>&) { return 0; }
    // The direct scan tells the user that it is not implemented; the portable-device scan does nothing.
    void DirectAcquire();
    void DirectAcquirePPC() {}
    // When the store holds the reset request, forgets the language and empties the whole store, so that this
    // start runs as a first start.
    void HandleResetToFactorySettings();
    // The splash image of the edition and the selected language (no image while no language is chosen).
    QString GetSplashImageName() const;
    // The command-line pseudo-paths that start recognition and scanning. Only these exact names trigger the
    // commands: a file of the same name in a folder is an ordinary file.
    static constexpr const char* kStartRecognitionPath = ".startrecognition";
    static constexpr const char* kStartScanningPath = ".startscanning";
    static constexpr unsigned kCommandRecognition = 32863;
    static constexpr unsigned kCommandAcquire = 32867;
    static constexpr unsigned kCommandTaskWindow = 32899;
    // Registers the embedded music font with Qt's font database. A font that cannot be registered does not stop
    // the start; the answer is always true.
    bool VerifyFontVersion();

    // Queues the path while the main window does not exist yet; otherwise opens it with the template that
    // claims it. The opened document, or null.
    CDocument* OpenDocumentFile(const char* lpszFileName) override;
    // What every open does first: the start-up task window closes and the main window's open questions end.
    void OpenDocumentFileHeader();
    // True when the path was queued because the application cannot open documents yet (no template, no main
    // window or no widget for it).
    bool DeferDocumentFileOpen(const char* lpszFileName);
    // Posts one open task per queued path, in the order asked, and empties the queue.
    void ProcessDeferredDocumentFileOpens();
    // The template for a path: the first that claims the file's type, else the first of all; null when none is
    // registered.
    CDocTemplate* MatchDocTemplate(const char* lpszFileName);
    // Opens the path with the template unless one of its documents has that file already: then, when it is
    // unchanged, the user is told and its window comes forward (null); when it was changed, the user chooses
    // between reloading the file (its changes are dropped) and keeping it (null).
    CDocument* OpenDocumentFileFooter(CDocTemplate* pTemplate, const char* lpszFileName);
    // ---- File commands

    static constexpr unsigned kCmdFileNew = 57600;
    static constexpr unsigned kCmdFileOpen = 57601;
    static constexpr unsigned kCmdFileOpenEnf = 32914;
    static constexpr unsigned kCmdFileOpenImage = 63528;
    static constexpr unsigned kCmdFileOpenRecentEnf = 63529;
    static constexpr unsigned kCmdFileOpenMidiConvert = 63530;
    static constexpr unsigned kCmdAppAbout = 57664;
    // The open dialog's first filter, stored by the typed open commands: 2 the MIDI filter; 1 and 3 kinds that
    // name no filter (the dialog starts on its first one); anything else all files.
    static constexpr unsigned kSettingOpenFilterIndex = 177;
    // Flag-word bits: a typed open command asked for the dialog; the MIDI file opened is to be converted.
    static constexpr unsigned kFlagTypedOpen = 0x4;
    static constexpr unsigned kFlagConvertMidi = 0x80000;
    // The kinds the open dialog offers (all files, picture, MIDI, image, and one more that names no filter).
    static constexpr int kOpenDialogKinds = 31;
    // The open dialog's kind of score files, shown under the score template's filter.
    static constexpr int kScoreFilterKind = 0x2;

    // The application's commands, registered with the command registry when it is first used.
    static void RegisterActions();
    // A new score document from the score template; the document takes its road from the flag word.
    void OnFileNew() override;
    // Asks for one or more files, starting in the last score folder on the filter of setting 177, and opens each
    // in the order chosen; one that fails does not stop the rest, and cancelling opens nothing.
    void OnFileOpen() override;
    // The typed opens: each remembers its filter in setting 177, then runs the open dialog.
    void OnFileOpenEnf();
    void OnFileOpenImage();
    void OnFileOpenMidiConvert();
    // Opens the score file opened last (setting 265); the command is enabled only while that setting names one.
    void OnFileOpenRecentEnf();
    // The About box, modal, until the user closes it.
    void OnAppAbout();
    // The About box over parent.
    void AppAbout(CWnd* parent);
    void OnUpdateFileOpenRecentEnf(CCmdUI* pCmdUI);
    // The dialog filter kind that a stored filter index preselects (1 all files when the index names none).
    static int OpenFilterKindOf(int filterIndex);

    // ---- Application commands other than the file commands (Notavia4AppCommands.cpp)

    // Hidden settings: the MIDI views' time format (0 measure:beat:tick, 1 ticks), their velocity format
    // (1 a number 0..127, 0 a percentage), and the scan flags (bit 8: the scanner's own interface).
    static constexpr unsigned kSettingTimeFormat = 1282;
    static constexpr unsigned kSettingVelocityFormat = 1283;
    static constexpr unsigned kSettingScanFlags = 208;
    static constexpr unsigned kScanOwnInterface = 8;
    // The registered commands of the display formats, the manuals and web pages, the language, the reset and the
    // stubs, in registration order after the file commands.
    static void RegisterApplicationCommands();
    // Commands whose subsystem is not in this build yet (the preferences window) stay greyed out.
    void OnUpdateNotAvailable(CCmdUI* pCmdUI);
    void OnRecognition() {}
    void OnUpdateRecognition(CCmdUI* pCmdUI);
    void OnAcquire() {}
    void OnUpdateAcquire(CCmdUI* pCmdUI);
    void OnSelectScanner() {}
    void OnUpdateSelectScanner(CCmdUI* pCmdUI);
    void OnScanSI();
    void OnUpdateScanSI(CCmdUI* pCmdUI);
    void OnScanUI();
    void OnUpdateScanUI(CCmdUI* pCmdUI);
    // Each format command changes its setting and redraws every document's views; choosing the format in use
    // changes nothing.
    void OnOptionsTimeFormatSBT();
    void OnUpdateOptionsTimeFormatSBT(CCmdUI* pCmdUI);
    void OnOptionsTimeFormatTick();
    void OnUpdateOptionsTimeFormatTick(CCmdUI* pCmdUI);
    void OnOptionsVelocityFormatNumeric();
    void OnUpdateOptionsVelocityFormatNumeric(CCmdUI* pCmdUI);
    void OnOptionsVelocityFormatPercentage();
    void OnUpdateOptionsVelocityFormatPercentage(CCmdUI* pCmdUI);
    // The maker's web pages, in the web browser.
    void OnDiscoverNotavia();
    void OnHelpQuickReferenceGuideOnline();
    void OnHelpOnline();
    void OnHelpUpdates();
    // The manuals in the manuals folder, with the platform's viewer; a missing one is reported by the folder.
    void OnQuickKeysMap();
    void OnHelpUsingNotaviaOnline();
    void OnHelpUsingNotaviaOffline();
    void OnHelpQuickReferenceGuideOffline();
    // Asks; on OK marks the settings for reset at the next start, and nothing else.
    void OnResetToFactorySettings();
    void OnChangeLanguage();
    // The platform's audio and MIDI set-up application cannot be run from here: the notice says so, once.
    void OnOpenAudioMidiSetup();
    void OnDevelopmentBuild();
    // The kind of the active view, masked: the mask's bit 1 for a score view, its bits 0x1E for a MIDI view, 0
    // for any other view and without an active view.
    unsigned IsActive(unsigned mask) const;
    // True when the manuals folder holds the file and it was handed to the platform to open.
    bool TryToOpenManual(const CString& name);
    // Opens one of the maker's pages, chosen by the string id that names it (63027 and 64216 the home page, 1178
    // the online user guide, 63042 the updates page, 1188 the user guide's PDF); an id that names none opens
    // nothing. The addresses are built in, never taken from a translated text.
    static void ShowWWWAddress(unsigned id);
    // Opens an https address of the maker's site; any other address, or text that is not a strict URL, opens
    // nothing.
    static void ShowWWWAddress(const char* address);
    // The user guide's file name for the selected language.
    CString GetUserGuideFileName() const;
    CString GetQuickKeysMapFileName() const;
    void RetrieveAutoSaved() {}
    // The main window's tool bar of the id; null without a main window.
    QToolBar* GetToolBar(unsigned id) const;
    // Menus are kept up to date by their actions, and there is no disc writer: neither has work to do.
    void OnInitMenuPopup(CMenu*, unsigned, int) {}
    void OnCDWriter() {}
    // The menu, or its sub-menu, that holds the item of the command id; null when none does (and for null).
    static CMenu* FindSubMenu(CMenu* menu, int id);
    // Removes the leading and trailing separators of the bar and each separator that directly precedes
    // another; hidden buttons are passed over.
    static void RemoveSepFromTB(CToolBarCtrl& bar);
    // Win32 stand-in for the string loader of the message boxes: there is no module handle here.
    static void* GetInstanceHandle() { return nullptr; }

    // ---- Lookups of other notation programs (always empty here: they read Windows registry keys and paths)
    CString LocalizeSibelius() const;
    CString LocalizeDorico() const;
    CString LocalizeFinale() const;
    CString LocalizeNotavia() const;
    CString LocalizeGarritanSounds() const;
    // The first candidate that names an existing file; empty when none does. No file is touched.
    static CString FindFirstExistingPath(const std::list<CString>& candidates);
    // Every view of every open document hears of the hint.
    void UpdateAllDocs(long long hint, CObject* object);
    // The active view of the main window's active frame, and its document; null without one.
    CView* GetActiveView() const;
    CDocument* GetCurrentDocument() const;
    // A first start leaves nothing to do beyond what start-up does anyway.
    void FirstRunActions(CString&) {}
    // Copies the sample page images of the resource folder into the user's documents folder ("Notavia Sample
    // Files"), leaving those already there alone; false when a sample could not be read (the rest are not
    // copied).
    bool CopySampleTiffFiles();
    // Lays out the score of every open score document anew.
    void SetupTimePositionsInAllDocs();
    // After the output devices changed: every open document re-assigns its instruments to them.
    void OnDevSetChanged();
    // Appends the name of every instrument template, in their order.
    void PreparePartTemplateList(std::list<CString>& names);
    // Program Preferences, at the first page or at the page of that title string id.
    void OnOptionsSettings();
    void OnOptionsSettingsPage(int page);

    // The first template, in registration order, whose bit (1 for the first, doubling) is in mask; null for none.
    CDocTemplate* GetTemplate(unsigned mask) const;
    // The number of open documents of the templates whose bits are in mask.
    int EnumerateDocuments(unsigned mask) const;
    // Registers the document templates, the score template (id 129) first; start-up calls it before the main
    // window is made.
    virtual void RegisterDocumentTemplates();
    // Resource id of the score template.
    static constexpr unsigned kScoreTemplateId = 129;
    // Resource id of the MIDI templates but the karaoke view's.
    static constexpr unsigned kMidiTemplateId = 20753;
    static constexpr unsigned kKaraokeTemplateId = 271;
    // The MIDI template of a view kind (MIDI_VIEW_TYPE), null when that kind has none yet.
    CDocTemplate* GetMidiTemplate(int type) const;
    // "New MIDI": an empty MIDI document shown in the overview.
    static constexpr unsigned kCmdFileNewMidi = 32923;
    static constexpr unsigned kFlagNewMidi = 0x20000;
    // The next new document is the drum-pattern editing document.
    static constexpr unsigned kFlagNewDrumPattern = 0x200000;
    virtual void OnFileNewMidi();
    static constexpr unsigned kTextReloadModified = 26;

    // ---- Main-thread calls: run work on the user-interface thread for another thread.

    // Runs fn on the user-interface thread and returns when it has run. On that thread itself fn runs at once.
    // An empty fn throws std::bad_function_call. When the task cannot run (the event loop drops it, or no
    // application object exists), the call returns without fn having run rather than waiting for ever.
    void ExecInMainThread(const std::function<void()>& fn);
    // Runs the dialog modally on the user-interface thread and returns its result.
    int DoModalInMainThread(CDialog* dialog);
    // Shows a modal message box with OK and Cancel over the active modal widget on the user-interface thread;
    // returns the Win32 code of the button pressed (0 when the box could not be shown).
    int MessageBoxInMainThread(const char* text, const char* caption);
    // The same with texts from the string table: the caption first, then the message.
    int MessageBoxInMainThread(int captionId, int textId);

    // Whether the calling thread is the user-interface thread.
    bool IsMainThread() const;

    // Whether the system appearance was dark when the application started.
    bool IsDarkAppearance() const { return m_bDarkAppearance; }
    // The colour theme chosen at construction (dark or light by the appearance); owned here.
    CTheme* GetTheme() { return m_pTheme.get(); }
    const CTheme* GetTheme() const { return m_pTheme.get(); }
    // The score clipboard, made by the constructor; owned here.
    CClipboard* GetClipboard() const { return m_pClipboard.get(); }
    // The MIDI clipboard, made by the constructor and deleted with the application; the MIDI views copy, cut and
    // paste through it. And the pattern the drum-track chooser hands to a new document to edit.
    CMidiClipboard* GetMidiClipboard() const { return m_pMidiClipboard.get(); }
    CDrumData& GetDrumData() { return *m_pDrumData; }

private:
    // Before anything reads or writes the settings: a store file that cannot be read is set aside and the user is
    // told where it is; from now on the first write of this start that does not reach the disk is reported.
    void CheckSettingsStore();
    // Adds one to the start counter; every thousandth start is congratulated.
    void CountStart();
    // Sends each file named on the command line through the file-open handler, as the platform would.
    void OpenCommandLineFiles();

    static CNotavia4App* s_application;
    static inline bool s_bQuitRequested = false;

    bool m_bDarkAppearance = false;
    // A settings write of this start failed and the user was told (writes may fail on any thread).
    std::atomic<bool> m_bSettingsWriteFailureReported{false};
    std::unique_ptr<CTheme> m_pTheme;
    // The main window start-up made, while it exists.
    QPointer<CMainFrame> m_pMainFrame;
    CLanguageManager m_languageManager;
    // Serialises the main-thread calls of several threads.
    std::recursive_mutex m_mainThreadLock;
    // Paths asked for before the main window existed, in the order asked (UTF-8).
    std::deque<std::string> m_deferredOpens;
    GlobalEventFilter* m_pGlobalEventFilter = nullptr;
    std::unique_ptr<CClipboard> m_pClipboard;
    std::unique_ptr<CMidiClipboard> m_pMidiClipboard;
    std::unique_ptr<CDrumData> m_pDrumData;
    // The MIDI templates by view kind, owned by the template list.
    CDocTemplate* m_pMidiTemplates[4] = {};
};

} // namespace nv
