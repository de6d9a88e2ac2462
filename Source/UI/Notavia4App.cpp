#include "Source/UI/Notavia4App.h"
#include "Source/UI/Clipboard.h"
#include "Source/UI/Dialogs/AboutDlg.h"
#include "Source/UI/Midi2ScoreScratch.h"

#include "Source/ImageEditor/BmpMgr.h"
#include "Source/ImageEditor/Gear.h"
#include "Source/MIDI/MidiDeviceDialog.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiPlaybackHookImpl.h"
#include "Source/MIDI/Playback/MidiState.h"

#include "Source/MIDI/DrumPatternList.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/Views/MidiControllersView.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/MIDI/Views/MidiKaraokeView.h"
#include "Source/MIDI/Views/MidiOverView.h"
// The event list.
#include "Source/MIDI/Dialogs/MidiEventDialog.h"
#include "Source/MIDI/Views/MidiEventList.h"
#include "Source/MIDI/Views/MidiParamControls.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtFileDialog.h"
#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"
#include "Source/Mac/MacMFC/Document/CDocManager.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/MacMain.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Score/HiddenSymbolsMode.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Dialogs/DialogPropertiesManager.h"
#include "Source/UI/Dialogs/GuchMainDlg.h"
#include "Source/UI/Dialogs/LanguageSettingsDlg.h"
#include "Source/UI/Dialogs/ProgressDlg.h"
#include "Source/UI/Dialogs/ScoreDialogs.h"
#include "Source/UI/Dialogs/TaskDlg.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/MenuTables.h"
#include "Source/UI/MultiExtDocTemplate.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/NotaviaMultiDocTemplate.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Themes/DarkTheme.h"
#include "Source/UI/Themes/IconStyleSheets.h"
#include "Source/UI/Themes/LightTheme.h"
#include "Source/UI/Themes/NVQtComboBoxStyle.h"
#include "Source/UI/Themes/NVQtIndicatorStyle.h"
#include "Source/UI/tools/GotoDlg.h"
#include "Source/UI/tools/MiniConsole.h"
#include "base/command_line.h"
#include "base/logging.h"

#include <QFile>
#include <QFileOpenEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QKeySequence>
#include <QPixmap>
#include <QSplashScreen>
#include <QThread>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <optional>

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
    m_pClipboard = std::make_unique<CClipboard>();
    m_pMidiClipboard = std::make_unique<CMidiClipboard>();
    m_pDrumData = std::make_unique<CDrumData>();
    // The appearance chooses the colour theme; it is asked once, before any window exists.
    // A missing image leaves the platform's default icon.
    setWindowIcon(QIcon(QStringLiteral(":/logo/NV64_Window_Logo.tif")));
    m_bDarkAppearance = IsInDarkMode();
    if (m_bDarkAppearance)
        m_pTheme = std::make_unique<CDarkTheme>();
    else
        m_pTheme = std::make_unique<CLightTheme>();
    // The style goes in before the palette: a new application style resets the palette to the platform's.
    NVQtIndicatorStyle::Install(*m_pTheme, m_bDarkAppearance);
    QPalette palette = QGuiApplication::palette();
    m_pTheme->SetColors(palette);
    QApplication::setPalette(palette);
    CScrollListBox::SetThemeColorSource(
        [](int role) { return CTheme::GetColorRef(static_cast<CTheme::PaletteRole>(role)); });
    // The rulers, tool boxes and lists that draw in system colours take them from the theme from now on.
    SetSysColorSource([](int index) -> std::optional<unsigned> {
        const CTheme* pTheme = CTheme::Get();
        return pTheme ? pTheme->GetSystemColor(index) : std::nullopt;
    });
    InstallIconStyleSheets();
    NVQtComboBoxStyle::Install();

    m_pGlobalEventFilter = new GlobalEventFilter();
    installEventFilter(m_pGlobalEventFilter);
    InstallProgressWindow();
    InstallMenuTables();
    // The commands of the application and the score windows, made when the action manager is first asked for.
    NVQtActionManager::SetRegisterActions("CNotavia4App", &CNotavia4App::RegisterActions);
    NVQtActionManager::SetRegisterActions("CMainFrame", &CMainFrame::RegisterActions);
    NVQtActionManager::SetRegisterActions("CEMFFrame", &CEMFFrame::RegisterActions);
    NVQtActionManager::SetRegisterActions("CNotavia4Doc", &CNotavia4Doc::RegisterActions);
    NVQtActionManager::SetRegisterActions("CScrollZoomView", &CScrollZoomView::RegisterActions);
    NVQtActionManager::SetRegisterActions("CNotavia4View", &CNotavia4View::RegisterActions);
    NVQtActionManager::SetRegisterActions("CMidiScrView", &CMidiScrView::RegisterActions);
    NVQtActionManager::SetRegisterActions("CMidiViewBase", &CMidiViewBase::RegisterActions);
    NVQtActionManager::SetRegisterActions("CMidiOverView", &CMidiOverView::RegisterActions);
    NVQtActionManager::SetRegisterActions("CMidiControllersView", &CMidiControllersView::RegisterActions);
    NVQtActionManager::SetRegisterActions("CMidiKaraokeView", &CMidiKaraokeView::RegisterActions);
    // The event list's commands, and the event list's way of applying edited parameters to the event dialog.
    NVQtActionManager::SetRegisterActions("CMidiFormView", &CMidiFormView::RegisterActions);
    NVQtActionManager::SetRegisterActions("CMidiEventList", &CMidiEventList::RegisterActions);
    CMidiEventDialog::SetParamsApplier(&CMidiEventListBox::HandleUserOperation);
    IMidiParamEditors::Install(&CMidiParamEditorFactory::Instance());
    NVQtActionManager::SetRegisterActions("CMidiPianoRoll", &CMidiPianoRoll::RegisterActions);
    // The MIDI views reach the clipboard, the frames' titles and the undo lists through the application.
    IMidiViewHost::Install(&CAppMidiViewHost::Instance());
    CNotavia4View::InstallAudioExportHooks();
    // The score's Go To asks through the dialog of this library.
    CScoreContext::SetGoToHandlers(&CGotoDlg::AskGoTo, &CNotavia4View::OpenGoToView);
    IScoreDialogs::Install(&CScoreDialogs::Instance());
    // Edited MIDI written back into a score keeps the old notation's settings through a copy made here.
    CMidi2ScoreScratch::Install();
    // The page layout gives hidden symbols hit rectangles while the palette's hidden-symbols mode is on.
    SetHiddenSymbolsModeQuery(
        [] { return (CEMFPalettes::GetInstance()->GetMode() & CEMFPalettes::kHiddenSymbols) != 0; });
}

CNotavia4App::~CNotavia4App() {
    // The main window closed itself and waits for deletion, or is still open when the event loop never ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (CMainFrame* pMainFrame = m_pMainFrame.data()) {
        if (m_pMainWnd == pMainFrame)
            m_pMainWnd = nullptr;
        delete pMainFrame;
        // What the window left to delete later (its event filters) goes now, while the event system exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (m_pGlobalEventFilter) {
        removeEventFilter(m_pGlobalEventFilter);
        delete m_pGlobalEventFilter;
        m_pGlobalEventFilter = nullptr;
    }
    // Failed settings writes of later starts (tests make several applications) are theirs to report.
    CMacPreferences::SetWriteFailureReporter(nullptr);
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
    CheckSettingsStore();
    std::unique_ptr<QSplashScreen> splash = std::make_unique<QSplashScreen>(QPixmap(GetSplashImageName()));
    splash->show();
    QCoreApplication::processEvents();

    HandleResetToFactorySettings();
    VerifyFontVersion();
    LoadStdProfileSettings(4);
    CGProperties::getInstance() = this;

    if (m_languageManager.GetSelectedLanguage() == QLocale::AnyLanguage) {
        splash->hide();
        CLanguageSettingsDlg dialog(m_languageManager, nullptr);
        VLOG(1) << "Asking for the language";
        dialog.DoModal();
        // The session ended the program while the dialog was up: no main window is made.
        if (IsQuitRequested())
            return false;
        splash->setPixmap(QPixmap(GetSplashImageName()));
        splash->show();
    }
    if (m_languageManager.GetSelectedLanguage() != QLocale::English)
        m_languageManager.InstallTranslator(this);

    InitializeProperties();
    InitializeHiddenProperties();
    // No guitar chord dialog has closed yet: the first one starts from the library.
    CGuchMainDlg::MarkLastChordUndefined();
    // The settings framework opens the preferences window through this hook.
    CDialogPropertiesManager::Install();
    // The editing context's notice on piano dynamics: an information box whose check box silences it.
    CScoreContext::SetPianoNoticeBox([](const char* caption, const char* text, const char* check) {
        CCheckedMessageBox box(nullptr);
        box.DoMessageBox(caption, text, check, 64, 0);
        return box.m_nCheck != 0;
    });
    // The offer of automatic tuplets: a yes-or-no question whose check box stops the offers for the document.
    CScoreContext::SetAutoTupletsBox([](const char* caption, const char* text, const char* check, bool& ticked) {
        CCheckedMessageBox box(nullptr);
        const int result = box.DoMessageBox(caption, text, check, 36, 0);
        ticked = box.m_nCheck != 0;
        return result == 6;
    });
    RegisterDocumentTemplates();

    auto* pMainFrame = new CMainFrame;
    QCoreApplication::processEvents();
    if (!pMainFrame->LoadFrame(CMainFrame::kIdleMenuBar, 0xCF8000, nullptr, nullptr)) {
        delete pMainFrame;
        return false;
    }
    m_pMainWnd = pMainFrame;
    m_pMainFrame = pMainFrame;
    // The MIDI model reaches the instrument manager, made on its first use, and the manager the documents.
    CMidiInstrumentManager::InstallForMidiModel();
    CMidiInstrumentManager::SetTimePositionsSetup([] {
        if (CNotavia4App* app = CNotavia4App::GetInstance())
            app->SetupTimePositionsInAllDocs();
    });
    CMidiDeviceDialog::SetDevSetChangedHandler([] {
        if (CNotavia4App* app = CNotavia4App::GetInstance())
            app->OnDevSetChanged();
    });
    // Playback: the model's playback commands reach the playback singleton, which loads the engine and the
    // sound devices; the document's playback keys work anywhere in the main window.
    CMidiPlaybackHookImpl::Install();
    // The mini console follows every model's play position and play state.
    CNVMiniConsole::InstallPlaybackListeners();
    // A sound device that cannot play says so where the user looks, not only in the log.
    CNativeSoundsPlayer::SetFailureReporter([](const CString& text) {
        if (auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            pMain->ShowSoundDeviceFailure(text);
    });
    if (!CMidiPlayback::m_pInstance)
        new CMidiPlayback; // lives until ExitInstance, reached through m_pInstance
    CMidiPlayback::m_pInstance->LoadDLL();
    CNotavia4Doc::InstallPlaybackShortcuts(pMainFrame);
    // The custom instrument and drum names: the user's names file of the last session, else the defaults.
    CMidiInstruments::InitializeCustomInstrNames();
    // Taken and ignored everywhere in the application.
    InstallShortcut(
        QKeySequence(QObject::tr("Ctrl+Shift+D"), QKeySequence::NativeText), pMainFrame, [] {},
        Qt::ApplicationShortcut);
    // The window is shown first: the splash waits until the window it hands over to is on the screen, and a
    // window that is not shown yet would keep it waiting for its whole timeout.
    pMainFrame->RestoreGeometry();
    splash->finish(pMainFrame);
    QCoreApplication::processEvents();

    CountStart();
    // The About box greets every start and stays until the user closes it; what the start still has to do (the
    // task window, the files asked for) follows it.
    {
        CAboutDlg about(0, nullptr);
        about.DoModal();
    }
    // Closed windows are deleted from the event loop, which has not run yet. The box goes now: left until then, it
    // would still be the active window, and the next message box or dialog would take it as its parent and go
    // with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The session ended the program while the box was up: the main window has closed.
    if (!m_pMainWnd)
        return true;
    if (GetPropertyValue_bool(kSettingShowTaskWindow))
        pMainFrame->PostMessageA(WM_COMMAND, kCommandTaskWindow, 0);
    NVQtActionManager::Get()->UpdateCommandUI();

    OpenCommandLineFiles();
    ProcessDeferredDocumentFileOpens();
    return true;
}

void CNotavia4App::RegisterDocumentTemplates() {
    AddDocTemplate(new CNotaviaMultiDocTemplate(kScoreTemplateId, RUNTIME_CLASS(CNotavia4Doc), RUNTIME_CLASS(CEMFFrame),
                                                RUNTIME_CLASS(CNotavia4View)));
    // The overview comes second: a MIDI file opens with the first MIDI template that matches it.
    m_pMidiTemplates[MidiOverviewView] = new CNotaviaMultiDocTemplate(
        kMidiTemplateId, RUNTIME_CLASS(CNotavia4Doc), RUNTIME_CLASS(CMidiBaseFrame), RUNTIME_CLASS(CMidiOverView));
    AddDocTemplate(m_pMidiTemplates[MidiOverviewView]);
    // The piano roll comes third, in a frame whose lower pane holds the controllers lanes.
    m_pMidiTemplates[MidiPianoRollView] = new CNotaviaMultiDocTemplate(
        kMidiTemplateId, RUNTIME_CLASS(CNotavia4Doc), RUNTIME_CLASS(CMidiFrame), RUNTIME_CLASS(CMidiPianoRoll));
    AddDocTemplate(m_pMidiTemplates[MidiPianoRollView]);
    // The event list, opened for a track from the MIDI views commands.
    m_pMidiTemplates[MidiEventListView] = new CNotaviaMultiDocTemplate(
        kMidiTemplateId, RUNTIME_CLASS(CNotavia4Doc), RUNTIME_CLASS(CMidiBaseFrame), RUNTIME_CLASS(CMidiEventList));
    AddDocTemplate(m_pMidiTemplates[MidiEventListView]);
    // The karaoke template: its frame opens across the top third of the main window.
    m_pMidiTemplates[MidiKaraokeView] =
        new CMultiExtDocTemplate(kKaraokeTemplateId, RUNTIME_CLASS(CNotavia4Doc), RUNTIME_CLASS(CMidiKaraokeFrame),
                                 RUNTIME_CLASS(CMidiKaraokeView));
    AddDocTemplate(m_pMidiTemplates[MidiKaraokeView]);
}

CDocTemplate* CNotavia4App::GetMidiTemplate(int type) const {
    return type >= 0 && type < static_cast<int>(std::size(m_pMidiTemplates)) ? m_pMidiTemplates[type] : nullptr;
}

void CNotavia4App::OnFileNewMidi() {
    m_nFlags |= kFlagNewMidi;
    if (CDocTemplate* pTemplate = GetMidiTemplate(MidiOverviewView))
        pTemplate->OpenDocumentFile(nullptr, true);
    m_nFlags &= ~kFlagNewMidi;
}

void CNotavia4App::CountStart() {
    const int count = GetHiddenPropertyValue_int(kSettingStartCount) + 1;
    SetHiddenPropertyValue_int(kSettingStartCount, count);
    if (count <= 0 || count % 1000 != 0)
        return;
    CString number;
    number.Format("%d", count);
    CString text;
    AfxFormatString1(text, 57349, number.GetString());
    AfxMessageBox(text.GetString(), MB_ICONINFORMATION);
}

QString CNotavia4App::GetSplashImageName() const {
    // The edition is the application name's second word.
    const QStringList words = QString::fromUtf8(m_pszAppName ? m_pszAppName : "").split(' ');
    const QString edition = words.size() > 1 ? words[1] : QString();
    const CString language = CLanguageManager::GetLanguageShortname(m_languageManager.GetSelectedLanguage());
    return QStringLiteral(":/splash/%1Splash_%2.png").arg(edition, QString::fromUtf8(language.GetString()));
}

void CNotavia4App::CheckSettingsStore() {
    // Writes happen on any thread and inside any operation: the report waits for the event loop.
    CMacPreferences::SetWriteFailureReporter([this](const QString& file, const QString& reason) {
        if (m_bSettingsWriteFailureReported.exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [file, reason] {
                const CString fileName(file);
                const CString cause(reason);
                const char* const args[] = {fileName.GetString(), cause.GetString()};
                CString text;
                AfxFormatStrings(text, IDS_SETTINGS_NOT_WRITTEN, args, 2);
                LOG(WARNING) << "Settings not written to " << file.toStdString() << ": " << reason.toStdString();
                AfxMessageBox(text, MB_ICONEXCLAMATION);
            },
            Qt::QueuedConnection);
    });

    const CMacPreferences store(m_pszRegistryKey, m_pszAppName, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    const CMacPreferences::SStoreFileCheck check = store.SetAsideUnreadableStore();
    if (check.result == CMacPreferences::SStoreFileCheck::kUsable)
        return;
    LOG(WARNING) << "Settings file " << check.file.toStdString() << " unreadable: " << check.readError.toStdString();
    CString text;
    if (check.result == CMacPreferences::SStoreFileCheck::kSetAside) {
        AfxFormatString1(text, IDS_SETTINGS_SET_ASIDE, CString(check.keptAs));
    } else {
        const CString fileName(check.file);
        const CString readError(check.readError);
        const CString moveError(check.moveError);
        const char* const args[] = {fileName.GetString(), readError.GetString(), moveError.GetString()};
        AfxFormatStrings(text, IDS_SETTINGS_UNREADABLE, args, 3);
    }
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

void CNotavia4App::HandleResetToFactorySettings() {
    if (GetProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 0) == 0)
        return;
    m_languageManager.SetSelectedLanguage(QLocale::AnyLanguage);
    CMacPreferences store(m_pszRegistryKey, m_pszAppName, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    store.Clear();
}

int CNotavia4App::ExitInstance() {
    if (m_pGlobalEventFilter)
        removeEventFilter(m_pGlobalEventFilter);
    // The preview note goes while the singleton can still end it; then playback, and nothing reaches it after.
    CMidiNotePlayer::Destroy();
    delete CMidiPlayback::m_pInstance;
    SetMidiPlaybackHook(nullptr);
    CMidiState::SetListeners({});
    CNativeSoundsPlayer::SetFailureReporter(nullptr);
    delete CMidiInstrumentManager::m_pInstance;
    // The built-in sound devices last: nothing plays through them any more.
    CNativeSoundsPlayer::GetInstance().DeleteDevices();
    // What closes after this finds no manager and makes none.
    SetMidiInstrumentManagerFactory(nullptr, nullptr);
    CMidiInstrumentManager::SetTimePositionsSetup(nullptr);
    CMidiDeviceDialog::SetDevSetChangedHandler(nullptr);
    return CWinApp::ExitInstance();
}

bool CNotavia4App::IsIdleMessage(tagMSG* pMsg) {
    constexpr unsigned kTimerMessage = 275;
    if (pMsg && (CMidiPlayback::IsEngineMessage(pMsg->message) || pMsg->message == kTimerMessage))
        return false;
    return CWinApp::IsIdleMessage(pMsg);
}

bool CNotavia4App::PreTranslateMessage(tagMSG* pMsg) {
    try {
        if (NVPreTranslateMessage(pMsg))
            return true;
        return CWinApp::PreTranslateMessage(pMsg);
    } catch (...) {
        AfxMessageBox(kTextCriticalError, 0x10);
        return true;
    }
}

bool CNotavia4App::NVPreTranslateMessage(tagMSG* pMsg) {
    if (!pMsg || !CMidiPlayback::IsEngineMessage(pMsg->message))
        return false;
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    return playback && playback->PreTranslateMessage(pMsg);
}

bool CNotavia4App::SaveAllModified() {
    if (!m_pDocManager)
        return true;
    const bool saved = CWinApp::SaveAllModified();
    if (!saved)
        return false;
    // The clipboard's copy lives in a document of its own, which no window closes.
    if (m_pClipboard)
        m_pClipboard->Kill();
    return saved;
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
    // Neither the new document nor one already open that this road shows or reloads may be closed under it.
    COpenInProgress opening;
    // The task window and a question still asking whether to open the user guide are closed for the user: a score
    // is coming.
    OpenDocumentFileHeader();
    // The two pseudo-paths start a command; they carry no folder, so a user's file of that name (which always
    // has one) is opened like any other file.
    if (std::strcmp(lpszFileName, kStartRecognitionPath) == 0) {
        m_pMainWnd->PostMessageA(WM_COMMAND, kCommandRecognition, 0);
        return nullptr;
    }
    if (std::strcmp(lpszFileName, kStartScanningPath) == 0) {
        m_pMainWnd->PostMessageA(WM_COMMAND, kCommandAcquire, 0);
        return nullptr;
    }
    return OpenDocumentFileFooter(MatchDocTemplate(lpszFileName), lpszFileName);
}

void CNotavia4App::OpenDocumentFileHeader() {
    CTaskDlg::CloseTaskDlg();
    if (auto* pMain = dynamic_cast<CMainFrame*>(m_pMainWnd))
        pMain->ForceCloseShownQuickRefGuideInquiry();
}

CDocument* CNotavia4App::OpenDocumentFileFooter(CDocTemplate* pTemplate, const char* lpszFileName) {
    if (!pTemplate || !lpszFileName)
        return nullptr;
    CDocument* pOpen = nullptr;
    if (pTemplate->MatchDocType(lpszFileName, pOpen) != CDocTemplate::yesAlreadyOpen || !pOpen)
        return pTemplate->OpenDocumentFile(lpszFileName, true);

    const QString path = QString::fromUtf8(pOpen->GetPathName().GetString());
    if (!pOpen->IsModified()) {
        AfxMessageBox(CString(QObject::tr("Document {document} is already open.").replace("{document}", path)), MB_OK);
    } else {
        CString question;
        AfxFormatString1(question, kTextReloadModified, pOpen->GetPathName());
        if (AfxMessageBox(question, MB_YESNO) == IDYES) {
            // The changes are dropped: the file is read again into a new document.
            pOpen->OnCloseDocument();
            return pTemplate->OpenDocumentFile(lpszFileName, true);
        }
    }
    POSITION pos = pOpen->GetFirstViewPosition();
    if (CView* pView = pOpen->GetNextView(pos)) {
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->ActivateFrame(-1);
    }
    return nullptr;
}

// ---- File commands

void CNotavia4App::RegisterActions() {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    pManager->RegisterAction<CNotavia4App>(
        kCmdFileNew, NVQtActionManager::CreateCallback(kCmdFileNew, &CNotavia4App::OnFileNew), nullptr);
    pManager->RegisterAction<CNotavia4App>(
        kCmdFileNewMidi, [](CObject* pObject) { static_cast<CNotavia4App*>(pObject)->OnFileNewMidi(); }, nullptr);
    pManager->RegisterAction<CNotavia4App>(
        kCmdFileOpen, NVQtActionManager::CreateCallback(kCmdFileOpen, &CNotavia4App::OnFileOpen), nullptr);
    pManager->RegisterAction<CNotavia4App>(
        kCmdFileOpenEnf, NVQtActionManager::CreateCallback(kCmdFileOpenEnf, &CNotavia4App::OnFileOpenEnf), nullptr);
    pManager->RegisterAction<CNotavia4App>(
        kCmdFileOpenImage, NVQtActionManager::CreateCallback(kCmdFileOpenImage, &CNotavia4App::OnFileOpenImage),
        nullptr);
    pManager->RegisterAction<CNotavia4App>(
        kCmdFileOpenRecentEnf,
        NVQtActionManager::CreateCallback(kCmdFileOpenRecentEnf, &CNotavia4App::OnFileOpenRecentEnf),
        &CNotavia4App::OnUpdateFileOpenRecentEnf);
    pManager->RegisterAction<CNotavia4App>(
        kCmdFileOpenMidiConvert,
        NVQtActionManager::CreateCallback(kCmdFileOpenMidiConvert, &CNotavia4App::OnFileOpenMidiConvert), nullptr);
    pManager->RegisterAction<CNotavia4App>(
        kCmdAppAbout, NVQtActionManager::CreateCallback(kCmdAppAbout, &CNotavia4App::OnAppAbout), nullptr);
    RegisterApplicationCommands();
}

void CNotavia4App::OnAppAbout() {
    AppAbout(nullptr);
}

int CNotavia4App::OpenFilterKindOf(int filterIndex) {
    switch (filterIndex) {
    case 1:
        return kScoreFilterKind;
    case 2:
        return NVQtFileDialog::kMidi;
    case 3:
        return 0x8;
    default:
        return NVQtFileDialog::kAllFiles;
    }
}

void CNotavia4App::OnFileNew() {
    if (CDocTemplate* pTemplate = GetTemplate(1))
        pTemplate->OpenDocumentFile(nullptr, true);
}

void CNotavia4App::OnFileOpen() {
    // No MIDI view exists in this application, so the dialog always starts in the last score folder.
    const QString folder = QString::fromUtf8(GetHiddenPropertyValue_string(kSettingLastScoreFolder).GetString());
    // The typed commands' request ends here: it must never reach a document.
    m_nFlags &= ~kFlagTypedOpen;
    const int kind = OpenFilterKindOf(GetHiddenPropertyValue_int(kSettingOpenFilterIndex));
    // Score files come first, under the score template's own filter; the table has no entry for them.
    QStringList leading;
    CString scoreFilter;
    if (CDocTemplate* pTemplate = GetTemplate(1);
        pTemplate && pTemplate->GetDocString(scoreFilter, CDocTemplate::filterName) && !scoreFilter.IsEmpty())
        leading.append(QString::fromUtf8(scoreFilter.GetString()));
    const QString selected =
        kind == kScoreFilterKind && !leading.isEmpty() ? leading.first() : NVQtFileDialog::FilterList(kind);
    const QStringList paths = NVQtFileDialog::OpenMany(leading, kOpenDialogKinds, selected, folder);
    for (const QString& path : paths)
        OpenDocumentFile(path.toUtf8().constData());
}

void CNotavia4App::OnFileOpenEnf() {
    m_nFlags |= kFlagTypedOpen;
    SetHiddenPropertyValue_int(kSettingOpenFilterIndex, 6);
    OnFileOpen();
}

void CNotavia4App::OnFileOpenImage() {
    m_nFlags |= kFlagTypedOpen;
    SetHiddenPropertyValue_int(kSettingOpenFilterIndex, 3);
    OnFileOpen();
}

void CNotavia4App::OnFileOpenMidiConvert() {
    m_nFlags |= kFlagTypedOpen | kFlagConvertMidi;
    SetHiddenPropertyValue_int(kSettingOpenFilterIndex, 2);
    OnFileOpen();
}

void CNotavia4App::OnFileOpenRecentEnf() {
    const CString path = GetHiddenPropertyValue_string(kSettingLastEnfFile);
    if (!path.IsEmpty())
        OpenDocumentFile(path.GetString());
}

void CNotavia4App::OnUpdateFileOpenRecentEnf(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!GetHiddenPropertyValue_string(kSettingLastEnfFile).IsEmpty());
}

CDocTemplate* CNotavia4App::GetTemplate(unsigned mask) const {
    unsigned bit = 1;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos; bit <<= 1) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        if (pTemplate && (mask & bit))
            return pTemplate;
    }
    return nullptr;
}

int CNotavia4App::EnumerateDocuments(unsigned mask) const {
    int count = 0;
    unsigned bit = 1;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos; bit <<= 1) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        if (!pTemplate || !(mask & bit))
            continue;
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos; pTemplate->GetNextDoc(docPos))
            ++count;
    }
    return count;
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

int CNotavia4App::DoModalInMainThread(CDialog* dialog) {
    int result = 0;
    ExecInMainThread([&] { result = dialog ? dialog->DoModal() : 0; });
    return result;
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

void CNotavia4App::ViewActivated(int kind, bool alternate) {
    if (CMainFrame* pMainFrame = m_pMainFrame.data())
        pMainFrame->ViewActivated(kind, alternate);
}

void CNotavia4App::MakeToolbarsLayout(int type, int force) {
    if (CMainFrame* pMainFrame = m_pMainFrame.data())
        pMainFrame->MakeToolbarsLayout(type, force);
}

int CNotavia4App::ScanUI_SaveTiffOnly(std::vector<CImage>& images, const char* path) {
    if (images.empty() || !path)
        return 0;
    QFile::remove(QString::fromUtf8(path));
    for (size_t i = 0; i < images.size(); ++i) {
        CGear gear;
        gear.m_pImage = images[i].Release();
        gear.CorrectSizes();
        gear.SaveImage(path, 0x40028, static_cast<int>(i));
        gear.DeleteImage();
    }
    return 1;
}

} // namespace nv
