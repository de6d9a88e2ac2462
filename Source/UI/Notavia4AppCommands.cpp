// The application's commands that are not file commands: the MIDI views' display formats, the scan and
// recognition stubs, the manuals and the maker's web pages, the language, the reset to factory settings, the audio
// set-up notice; the kind of the active view for the status panes; and the lookups of other notation programs.
#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/CFile.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/ControlBars.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "Source/Score/Score.h"
#include "Source/Score/Voices.h"
#include "Source/UI/Dialogs/AboutDlg.h"
#include "Source/UI/Dialogs/AppleScript.h"
#include "Source/UI/Dialogs/DownloadManualDlg.h"
#include "Source/UI/Dialogs/LanguageSettingsDlg.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/Strings/StringTable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QUrl>

#include <cstring>

namespace nv {

namespace {

// The same number as kCommandRecognition in the class, just as kCmdAcquire below equals
// kCommandAcquire. A change to one of a pair must be made to the other, or the menu command and
// the code that uses the class constant part ways.
constexpr unsigned kCmdRecognition = 32863;
constexpr unsigned kCmdPrintSetup = 57606;
constexpr unsigned kCmdAcquire = 32867;
constexpr unsigned kCmdSelectScanner = 32868;
constexpr unsigned kCmdScanSI = 32949;
constexpr unsigned kCmdScanUI = 32950;
constexpr unsigned kCmdTimeFormatSBT = 22417;
constexpr unsigned kCmdTimeFormatTick = 22416;
constexpr unsigned kCmdVelocityNumeric = 22414;
constexpr unsigned kCmdVelocityPercentage = 22415;
constexpr unsigned kCmdDiscover = 356;
constexpr unsigned kCmdQuickKeysMap = 64773;
constexpr unsigned kCmdHelpOnline = 334;
constexpr unsigned kCmdHelpOffline = 335;
constexpr unsigned kCmdQuickRefOnline = 397;
constexpr unsigned kCmdQuickRefOffline = 396;
constexpr unsigned kCmdHelpPage = 331;
constexpr unsigned kCmdUpdates = 336;
constexpr unsigned kCmdFactoryReset = 64526;
constexpr unsigned kCmdChangeLanguage = 64779;
constexpr unsigned kCmdAudioMidiSetup = 32769;
constexpr unsigned kCmdDevelopmentBuild = 32884;
constexpr unsigned kCmdSettings = 35023;

// The id of a string, not of a command: the string table supplies the quick reference's file name,
// so this name follows the table and not the German or English choice made for the other two
// manuals.
constexpr unsigned kTextQuickReferenceFile = 64215;
// Used by OnResetToFactorySettings both as the section and as the entry name of the reset request.
// The start-up code that looks for the request has to use the same pair.
constexpr const char* kResetSection = "ResetToFactoryDefault";

// The maker's pages, by the string id that names each. They are built in: a translation cannot send the browser
// elsewhere.
struct MakerPage {
    unsigned id;
    // Must be a full https address: ShowWWWAddress drops anything else without a message, so a
    // mistyped entry shows up only as a menu command that does nothing.
    const char* address;
};
// The lookup takes the first row whose id matches, so ids must be unique. Addresses may repeat:
// 63027 and 64216 both lead to the home page.
constexpr MakerPage kMakerPages[] = {
    {63027, "https://www.velmora.example/"},
    {64216, "https://www.velmora.example/"},
    {1178, "https://www.velmora.example/notavia/user-guide.html"},
    {63042, "https://www.velmora.example/notavia/updates.html"},
    {1188, "https://www.velmora.example/notavia/Notavia_64_Reader_User_Guide.pdf"},
};

// The edition word of the application name ("Notavia Reader": "Reader").
CString EditionWord() {
    // The split gives "Notavia" and "Reader", and the second word is taken. A name of one word
    // would give an empty edition, leaving doubled separators in the manuals' file names.
    const QStringList words = QStringLiteral("Notavia Reader").split(' ');
    return CString(words.size() > 1 ? words[1] : QString());
}

QString AppTr(const char* text) {
    // Looks the text up in the translation context "QObject" and gives back the English text when
    // no translation is found. Translations of these messages must be filed under that context to
    // take effect.
    return QCoreApplication::translate("QObject", text);
}

// Redraws every view of every open document.
void UpdateEveryDocument(const CWinApp& app) {
    // GetNextDocTemplate moves pos on before the template is tested, so the continue below goes to
    // the next template and cannot repeat the same one. The document walk inside relies on the
    // same rule, as do the other walks over documents in this class.
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = app.GetNextDocTemplate(pos);
        if (!pTemplate)
            continue;
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;) {
            if (CDocument* pDocument = pTemplate->GetNextDoc(docPos))
                pDocument->UpdateAllViews(nullptr, 0, nullptr);
        }
    }
}

} // namespace

// ---- Registration (the file commands come first, registered by RegisterActions)

void CNotavia4App::RegisterApplicationCommands() {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    using A = CNotavia4App;
    // One row per command, in registration order. Each row gives its id twice, once for the
    // registry and once inside the callback, and the two must agree. OnFilePrintSetup is not
    // declared by this class; it is inherited.
    const struct {
        unsigned id;
        NVQtAction::Command command;
        // Null for a command that has no handler to set its enabled or checked state.
        void (A::*update)(CCmdUI*);
    } commands[] = {
        {kCmdRecognition, NVQtActionManager::CreateCallback(kCmdRecognition, &A::OnRecognition),
         &A::OnUpdateRecognition},
        {kCmdPrintSetup, NVQtActionManager::CreateCallback(kCmdPrintSetup, &A::OnFilePrintSetup), nullptr},
        {kCmdAcquire, NVQtActionManager::CreateCallback(kCmdAcquire, &A::OnAcquire), &A::OnUpdateAcquire},
        {kCmdSelectScanner, NVQtActionManager::CreateCallback(kCmdSelectScanner, &A::OnSelectScanner),
         &A::OnUpdateSelectScanner},
        {kCmdScanSI, NVQtActionManager::CreateCallback(kCmdScanSI, &A::OnScanSI), &A::OnUpdateScanSI},
        {kCmdScanUI, NVQtActionManager::CreateCallback(kCmdScanUI, &A::OnScanUI), &A::OnUpdateScanUI},
        {kCmdTimeFormatSBT, NVQtActionManager::CreateCallback(kCmdTimeFormatSBT, &A::OnOptionsTimeFormatSBT),
         &A::OnUpdateOptionsTimeFormatSBT},
        {kCmdTimeFormatTick, NVQtActionManager::CreateCallback(kCmdTimeFormatTick, &A::OnOptionsTimeFormatTick),
         &A::OnUpdateOptionsTimeFormatTick},
        {kCmdVelocityNumeric,
         NVQtActionManager::CreateCallback(kCmdVelocityNumeric, &A::OnOptionsVelocityFormatNumeric),
         &A::OnUpdateOptionsVelocityFormatNumeric},
        {kCmdVelocityPercentage,
         NVQtActionManager::CreateCallback(kCmdVelocityPercentage, &A::OnOptionsVelocityFormatPercentage),
         &A::OnUpdateOptionsVelocityFormatPercentage},
        {kCmdSettings, NVQtActionManager::CreateCallback(kCmdSettings, &A::OnOptionsSettings), nullptr},
        {kCmdDiscover, NVQtActionManager::CreateCallback(kCmdDiscover, &A::OnDiscoverNotavia), nullptr},
        {kCmdQuickKeysMap, NVQtActionManager::CreateCallback(kCmdQuickKeysMap, &A::OnQuickKeysMap), nullptr},
        {kCmdHelpOnline, NVQtActionManager::CreateCallback(kCmdHelpOnline, &A::OnHelpUsingNotaviaOnline), nullptr},
        {kCmdHelpOffline, NVQtActionManager::CreateCallback(kCmdHelpOffline, &A::OnHelpUsingNotaviaOffline), nullptr},
        {kCmdQuickRefOnline, NVQtActionManager::CreateCallback(kCmdQuickRefOnline, &A::OnHelpQuickReferenceGuideOnline),
         nullptr},
        {kCmdQuickRefOffline,
         NVQtActionManager::CreateCallback(kCmdQuickRefOffline, &A::OnHelpQuickReferenceGuideOffline), nullptr},
        {kCmdHelpPage, NVQtActionManager::CreateCallback(kCmdHelpPage, &A::OnHelpOnline), nullptr},
        {kCmdUpdates, NVQtActionManager::CreateCallback(kCmdUpdates, &A::OnHelpUpdates), nullptr},
        {kCmdFactoryReset, NVQtActionManager::CreateCallback(kCmdFactoryReset, &A::OnResetToFactorySettings), nullptr},
        {kCmdChangeLanguage, NVQtActionManager::CreateCallback(kCmdChangeLanguage, &A::OnChangeLanguage), nullptr},
        {kCmdAudioMidiSetup, NVQtActionManager::CreateCallback(kCmdAudioMidiSetup, &A::OnOpenAudioMidiSetup), nullptr},
        {kCmdDevelopmentBuild, NVQtActionManager::CreateCallback(kCmdDevelopmentBuild, &A::OnDevelopmentBuild),
         nullptr},
    };
    for (const auto& command : commands) {
        if (command.update)
            pManager->RegisterAction<A>(command.id, command.command, command.update);
        else
            pManager->RegisterAction<A>(command.id, command.command, nullptr);
    }
}

// ---- Scanning and recognition: not in this program

void CNotavia4App::OnUpdateNotAvailable(CCmdUI* pCmdUI) {
    pCmdUI->Enable(false);
}

void CNotavia4App::OnUpdateRecognition(CCmdUI* pCmdUI) {
    // Greyed out unconditionally, which fits the empty OnRecognition: there is nothing for the
    // command to run.
    pCmdUI->Enable(false);
}

void CNotavia4App::OnUpdateAcquire(CCmdUI* pCmdUI) {
    pCmdUI->Enable(false);
}

void CNotavia4App::OnUpdateSelectScanner(CCmdUI* pCmdUI) {
    // Goes through the acquire handler, so choosing a scanner becomes available exactly when
    // acquiring does.
    OnUpdateAcquire(pCmdUI);
}

void CNotavia4App::OnScanSI() {
    // Reads the whole flag word, clears bit 8 and writes the word back, so the other scan flags
    // survive: 0x0C becomes 0x04. OnScanUI sets the same bit, turning 0x04 into 0x0C.
    SetHiddenPropertyValue_dword(kSettingScanFlags,
                                 GetHiddenPropertyValue_dword(kSettingScanFlags) & ~kScanOwnInterface);
}

void CNotavia4App::OnUpdateScanSI(CCmdUI* pCmdUI) {
    // The exact opposite of the test in OnUpdateScanUI. Both read the one bit, so one of the two
    // commands is marked and the other is not, whatever the remaining flags hold.
    pCmdUI->SetRadio((GetHiddenPropertyValue_dword(kSettingScanFlags) & kScanOwnInterface) == 0);
}

void CNotavia4App::OnScanUI() {
    SetHiddenPropertyValue_dword(kSettingScanFlags,
                                 GetHiddenPropertyValue_dword(kSettingScanFlags) | kScanOwnInterface);
}

void CNotavia4App::OnUpdateScanUI(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio((GetHiddenPropertyValue_dword(kSettingScanFlags) & kScanOwnInterface) != 0);
}

// ---- Display formats of the MIDI views

namespace {

// Sets the hidden integer setting; when it changed, every document's views redraw.
void ChangeDisplayFormat(CNotavia4App& app, unsigned id, int value) {
    // Choosing the format already in use ends here, which spares a write of the setting and a
    // redraw of all open documents.
    if (app.GetHiddenPropertyValue_int(id) == value)
        return;
    // The new value is stored before the redraw, so that a view reading the setting while it
    // repaints finds the new format. In the other order it could paint the old one and stay that
    // way until its next update.
    app.SetHiddenPropertyValue_int(id, value);
    UpdateEveryDocument(app);
}

} // namespace

void CNotavia4App::OnOptionsTimeFormatSBT() {
    ChangeDisplayFormat(*this, kSettingTimeFormat, 0);
}

void CNotavia4App::OnUpdateOptionsTimeFormatSBT(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    // Tests for exactly 0, while the tick command tests for exactly 1. A stored value such as 2
    // therefore checks neither entry, and choosing either one brings the setting back into range.
    pCmdUI->SetCheck(GetHiddenPropertyValue_int(kSettingTimeFormat) == 0 ? 1 : 0);
}

void CNotavia4App::OnOptionsTimeFormatTick() {
    ChangeDisplayFormat(*this, kSettingTimeFormat, 1);
}

void CNotavia4App::OnUpdateOptionsTimeFormatTick(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(GetHiddenPropertyValue_int(kSettingTimeFormat) == 1 ? 1 : 0);
}

void CNotavia4App::OnOptionsVelocityFormatNumeric() {
    // The number format is 1 and the percentage is 0, so the first of this pair carries the higher
    // value, unlike the time formats, where the first one is 0. The update handlers below must use
    // the same values.
    ChangeDisplayFormat(*this, kSettingVelocityFormat, 1);
}

void CNotavia4App::OnUpdateOptionsVelocityFormatNumeric(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(GetHiddenPropertyValue_int(kSettingVelocityFormat) == 1 ? 1 : 0);
}

void CNotavia4App::OnOptionsVelocityFormatPercentage() {
    ChangeDisplayFormat(*this, kSettingVelocityFormat, 0);
}

void CNotavia4App::OnUpdateOptionsVelocityFormatPercentage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(GetHiddenPropertyValue_int(kSettingVelocityFormat) == 0 ? 1 : 0);
}

// ---- Web pages

void CNotavia4App::ShowWWWAddress(const char* address) {
    if (!address || !*address)
        return;
    const QUrl url(QString::fromUtf8(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return;
    QDesktopServices::openUrl(url);
}

void CNotavia4App::ShowWWWAddress(unsigned id) {
    for (const MakerPage& page : kMakerPages) {
        if (page.id == id) {
            // The address is a const char*, so this picks the overload above, with its checks, and
            // is not a recursive call. Built-in pages thus pass the same tests as an address
            // handed in directly.
            ShowWWWAddress(page.address);
            return;
        }
    }
}

void CNotavia4App::OnDiscoverNotavia() {
    ShowWWWAddress(63027u);
}

void CNotavia4App::OnHelpQuickReferenceGuideOnline() {
    ShowWWWAddress(64216u);
}

void CNotavia4App::OnHelpOnline() {
    ShowWWWAddress(1178u);
}

void CNotavia4App::OnHelpUpdates() {
    ShowWWWAddress(63042u);
}

// ---- Manuals

bool CNotavia4App::TryToOpenManual(const CString& name) {
    // An empty name, as a missing entry of the string table could give, is refused before the
    // join; otherwise the path would name the manuals folder itself.
    if (name.IsEmpty())
        return false;
    const CString path(AppPaths::Join(AppPaths::ManualsDir(), QString(name.GetString())));
    CFileStatus status;
    // The file is looked for first because the callers turn false into their "not found" notice.
    // Without this test a missing manual would be handed to the platform and the notice would not
    // appear.
    if (!CFile::GetStatus(path, status))
        return false;
    // Qt keeps override cursors on a stack, so each one set needs its own restore. A return added
    // between these two calls would leave the wait cursor showing over the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Mac_OpenFile(path);
    QApplication::restoreOverrideCursor();
    // Means that the file was there and was handed over; whether a viewer really opened it is not
    // checked.
    return true;
}

namespace {

bool IsGermanSelected(const CNotavia4App& app) {
    // Compares the language alone, without a country. Every other language gets the English file
    // names, so a manual in a further language needs a new case in both name functions below.
    return app.GetLanguageManager().GetSelectedLanguage() == QLocale::German;
}

// The text with every "#" replaced by the manuals folder; shown as a notice.
void ReportMissingManual(const char* text) {
    // The text is translated first and the folder put in afterwards, so the folder is not part of
    // the text looked up. A translation must keep the "#" where the folder should stand, or the
    // user is not told where to look.
    QString message = AppTr(text);
    message.replace('#', AppPaths::ManualsDir());
    AfxMessageBox(CString(message), MB_ICONINFORMATION);
}

} // namespace

CString CNotavia4App::GetUserGuideFileName() const {
    CString name(IsGermanSelected(*this) ? "Notavia-64-{edition}-Benutzerhandbuch.pdf"
                                         : "Notavia_64_{edition}_User_Guide.pdf");
    // With the edition "Reader" the names become "Notavia-64-Reader-Benutzerhandbuch.pdf" in
    // German and "Notavia_64_Reader_User_Guide.pdf" otherwise. The files in the manuals folder
    // must be called exactly that.
    name.Replace("{edition}", EditionWord().GetString());
    return name;
}

CString CNotavia4App::GetQuickKeysMapFileName() const {
    CString name(IsGermanSelected(*this) ? "Tastaturbefehle-Notavia-64-{edition}.pdf"
                                         : "Notavia_64_Quick_Keys_Map.pdf");
    // Only the German name has the placeholder; the English one passes through unchanged, so its
    // file is the same for every edition.
    name.Replace("{edition}", EditionWord().GetString());
    return name;
}

void CNotavia4App::OnHelpUsingNotaviaOffline() {
    if (!TryToOpenManual(GetUserGuideFileName()))
        ReportMissingManual("Manual not found in # directory");
}

void CNotavia4App::OnQuickKeysMap() {
    if (!TryToOpenManual(GetQuickKeysMapFileName()))
        ReportMissingManual("Quick-keys Map PDF not found in # directory");
}

void CNotavia4App::OnHelpQuickReferenceGuideOffline() {
    if (!TryToOpenManual(CString::LoadString_(kTextQuickReferenceFile)))
        AfxMessageBox(CString(AppTr("Quick Reference Manual not found")), MB_ICONINFORMATION);
}

void CNotavia4App::OnHelpUsingNotaviaOnline() {
    // Despite the name, no browser page is opened here: the command goes to the download dialog,
    // which runs modally.
    CDownloadManualDlg dialog(nullptr);
    dialog.DoModal();
}

// ---- Language, reset, set-up

void CNotavia4App::OnChangeLanguage() {
    CLanguageSettingsDlg dialog(m_languageManager, nullptr);
    // The notice follows only a confirmed choice; leaving the dialog any other way ends the
    // command silently.
    if (dialog.DoModal() == IDOK)
        AfxMessageBox(CString(AppTr("The language change will take effect after restart.")), MB_OK);
}

void CNotavia4App::OnResetToFactorySettings() {
    CWnd* pMainWnd = AfxGetMainWnd();
    QWidget* pMain = pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
    const CString caption(AppTr("Reset to Factory Settings"));
    const CString question(
        AppTr("This will reset all your preferences to default settings.\n\nAre you sure you want to proceed?"));
    if (MessageBoxA(pMain, question, caption, MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
        return;
    // Only the request is stored here. The settings in use stay as they are for the rest of this
    // run, and HandleResetToFactorySettings does the emptying at the next start, which is why the
    // user is asked to restart.
    WriteProfileInt(kResetSection, kResetSection, 1);
    MessageBoxA(pMain, CString(AppTr("You must restart the application for the changes to take effect.")), caption,
                MB_ICONINFORMATION);
}

void CNotavia4App::OnOpenAudioMidiSetup() {
    CAppleScript script;
    script.DoScript("run application \"Audio MIDI Setup\"\r tell application \"Audio MIDI Setup\" to activate");
}

void CNotavia4App::OnDevelopmentBuild() {
    CWnd* pMainWnd = AfxGetMainWnd();
    MessageBoxA(pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr,
                "This build is ONLY for development purposes. PLEASE DO NOT MAKE IT PUBLIC AVAILABLE!",
                "Development Build", MB_ICONWARNING);
}

// ---- The active view, the main window's bars

unsigned CNotavia4App::IsActive(unsigned mask) const {
    // The cast gives null both for a missing main window and for one of another class, so the
    // chain below needs just one test per step. GetActiveView follows the same steps.
    auto* pMain = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    CFrameWnd* pFrame = pMain ? pMain->GetActiveFrame() : nullptr;
    CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    if (!pView)
        return 0;
    if (dynamic_cast<CNotavia4View*>(pView))
        return mask & 1u;
    // The caller's mask says which kinds it cares about. With 0x1F a score view gives 1 and a MIDI
    // view 0x1E; with 1 a MIDI view gives 0, the same answer as having no view at all.
    if (dynamic_cast<CMidiView*>(pView))
        return mask & 0x1Eu;
    return 0;
}

QToolBar* CNotavia4App::GetToolBar(unsigned id) const {
    auto* pMain = dynamic_cast<CMainFrame*>(m_pMainWnd);
    return pMain ? pMain->GetToolBar(id) : nullptr;
}

// ---- Lookups and document-wide operations

// The other notation programs and the sound library are found through Windows registry keys and install paths:
// neither exists on this platform, so every lookup is empty and no file is touched.
CString CNotavia4App::LocalizeSibelius() const {
    return CString();
}

CString CNotavia4App::LocalizeDorico() const {
    return CString();
}

CString CNotavia4App::LocalizeFinale() const {
    return CString();
}

CString CNotavia4App::LocalizeNotavia() const {
    return CString();
}

CString CNotavia4App::LocalizeGarritanSounds() const {
    return CString();
}

CString CNotavia4App::FindFirstExistingPath(const std::list<CString>& candidates) {
    // Order matters, as the first match wins. A folder of the right name does not count, since
    // isFile is true for files and for links to files only.
    for (const CString& path : candidates)
        if (!path.IsEmpty() && QFileInfo(QString(path)).isFile())
            return path;
    return CString();
}

void CNotavia4App::UpdateAllDocs(long long hint, CObject* object) {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        if (!pTemplate)
            continue;
        // The null first argument names no sending view, so no view is left out of the update.
        // Hint and object are passed on as they came, and their meaning is a matter between the
        // caller and the views.
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;)
            if (CDocument* pDocument = pTemplate->GetNextDoc(docPos))
                pDocument->UpdateAllViews(nullptr, hint, object);
    }
}

CView* CNotavia4App::GetActiveView() const {
    auto* pMain = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    CFrameWnd* pFrame = pMain ? pMain->GetActiveFrame() : nullptr;
    return pFrame ? pFrame->GetActiveView() : nullptr;
}

CDocument* CNotavia4App::GetCurrentDocument() const {
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

void CNotavia4App::AppAbout(CWnd* parent) {
    CAboutDlg dialog(0, parent);
    dialog.DoModal();
}

void CNotavia4App::DirectAcquire() {
    QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Not implemented yet. "), QMessageBox::Ok);
    box.exec();
}

CMenu* CNotavia4App::FindSubMenu(CMenu* menu, int id) {
    // A null menu counts as having no items. That also covers the recursion, where GetSubMenu may
    // hand back null, so the caller of each level need not test.
    const int count = menu ? menu->GetMenuItemCount() : 0;
    for (int i = 0; i < count; ++i) {
        // Follows the Win32 convention: 0 is a separator and -1 an item that opens a sub-menu.
        // Searching for id 0 therefore finds nothing.
        const int itemId = menu->GetMenuItemID(i);
        if (itemId == 0)
            continue;
        // Sub-menus are searched in depth at the place where they stand, so when an id occurs
        // twice, the one met first from the top is taken. The result is the innermost menu holding
        // the item, not the menu the search began with.
        if (itemId == -1) {
            if (CMenu* found = FindSubMenu(menu->GetSubMenu(i), id))
                return found;
        } else if (itemId == id) {
            return menu;
        }
    }
    return nullptr;
}

namespace {

// The button record of the tool-bar messages.
struct CToolBarButton {
    int iBitmap = 0;
    int idCommand = 0;
    unsigned char fsState = 0;
    unsigned char fsStyle = 0;
    unsigned char bReserved[6] = {};
    std::uintptr_t dwData = 0;
    std::intptr_t iString = 0;
};

// The Win32 tool-bar message numbers: WM_USER, 0x400, plus 22, 23 and 24.
constexpr unsigned kTbDeleteButton = 0x416;
constexpr unsigned kTbGetButton = 0x417;
constexpr unsigned kTbButtonCount = 0x418;
constexpr unsigned char kTbStateHidden = 8;

} // namespace

void CNotavia4App::RemoveSepFromTB(CToolBarCtrl& bar) {
    const int count = static_cast<int>(bar.SendMessage(kTbButtonCount));
    // From the last button: a separator goes when nothing but separators (or nothing) follows it up to the
    // next button with a command, and the first one is judged as though a separator stood before it.
    bool drop = true;
    // Runs backwards because a deletion shifts only the buttons after it, so the lower indexes
    // still to be visited stay valid. For A, separator, separator, B, separator: the last goes, B
    // clears drop, the separator before B stays and sets drop again, the one before that goes, and
    // A, separator, B remain.
    for (int i = count - 1; i >= 0; --i) {
        CToolBarButton button;
        // A button that cannot be read ends the pass; deletions already made stand and the buttons
        // before it are left as they are.
        if (!bar.SendMessage(kTbGetButton, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button)))
            break;
        // A hidden button leaves drop untouched, so two separators with only hidden buttons
        // between them are treated as neighbours and one of them goes.
        if (button.fsState & kTbStateHidden)
            continue;
        // A command id of 0 is what marks a separator here. A visible button with any other id
        // makes the separator before it worth keeping.
        if (button.idCommand != 0) {
            drop = false;
            continue;
        }
        if (drop || i == 0)
            bar.SendMessage(kTbDeleteButton, static_cast<WPARAM>(i));
        drop = true;
    }
}

bool CNotavia4App::CopySampleTiffFiles() {
    const QString target = QString(GetDocumentsDir(CString::LoadString_(63539), kDocumentsDir));
    const QString source = AppPaths::Join(AppPaths::ResourceDir(), QStringLiteral("Samples"));
    // The folder is made first because QSaveFile does not create missing folders. mkpath also
    // succeeds when the folder already exists, so a second run passes this point.
    if (target.isEmpty() || !QDir().mkpath(target))
        return false;
    for (const char* name : {"Chorale.tif", "Fandango.tif", "Gluck.tif", "Guitar.tif", "Songbook.tif"}) {
        const QString to = target + '/' + QLatin1String(name);
        // Tested before the source is opened, so a copy the user has changed is kept, and a sample
        // missing from the resources does no harm once its copy exists.
        if (QFileInfo::exists(to))
            continue;
        QFile from(source + '/' + QLatin1String(name));
        // An empty sample counts as unreadable. Returning here keeps the copies already made: a
        // failure at the third name leaves the first two in place, and a later run skips those and
        // tries again from the third.
        if (!from.open(QIODevice::ReadOnly) || from.size() <= 0)
            return false;
        const QByteArray bytes = from.readAll();
        // Catches a read that broke off early, which readAll reports only by returning fewer
        // bytes.
        if (bytes.size() != from.size())
            return false;
        // A sample that can't be written is skipped; the next may still go.
        QSaveFile out(to);
        // QSaveFile writes to a temporary file and puts it under the final name only on commit. A
        // short write is not committed and leaves no partial file behind, which the exists test
        // above would otherwise take for a finished copy in later runs.
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
            out.commit();
    }
    return true;
}

void CNotavia4App::SetupTimePositionsInAllDocs() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        if (!pTemplate)
            continue;
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;) {
            // The cast yields null for a null document and for one of another class, so only score
            // documents go on. HasScore is asked before GetScore is used, as a score document may
            // be without one.
            auto* pDocument = dynamic_cast<CNotavia4Doc*>(pTemplate->GetNextDoc(docPos));
            if (pDocument && pDocument->HasScore())
                pDocument->GetScore()->SetupTimePositions();
        }
    }
}

void CNotavia4App::OnDevSetChanged() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        if (!pTemplate)
            continue;
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;)
            if (auto* pDocument = dynamic_cast<CNotavia4Doc*>(pTemplate->GetNextDoc(docPos)))
                pDocument->OnMidiDevicesChanged();
    }
    // Runs once, after the documents have changed their assignments, and also when no document is
    // open.
    CMidiConsole::UpdateData(nullptr, 0, nullptr);
}

void CNotavia4App::OnOptionsSettings() {
    // Passes -1 where a page's title id would go, which opens the dialog at its first page;
    // OnOptionsSettingsPage differs only in passing a real id.
    UserPropertiesDialog(nullptr, false, -1);
}

void CNotavia4App::OnOptionsSettingsPage(int page) {
    UserPropertiesDialog(nullptr, false, page);
}

void CNotavia4App::PreparePartTemplateList(std::list<CString>& names) {
    // The templates are loaded into a local list that is gone when the method returns, so each
    // name is put into a CString of its own. The caller's list is not cleared first: names already
    // in it stay in front of the new ones.
    CVoices templates;
    templates.LoadTemplate();
    for (int i = 0; i < templates.GetCount(); ++i)
        names.push_back(CString(templates.GetVoice(i).name));
}

} // namespace nv
