// The commands the main window answers whether or not a document window is open: the tabbed document area, the
// mini console, the tool search, the questions that offer the user guide and the quick-keys map, the status panes'
// command states, and the commands of subsystems this build does not have yet, which stay greyed out.
#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/MidiDeviceDialog.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Dialogs/TaskDlg.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "Source/UI/tools/MiniConsole.h"

#include <QCoreApplication>

#include <algorithm>

namespace nv {

namespace {

// These command ids are used only in this file; RegisterActions pairs each of them with its
// handler.
constexpr unsigned kCmdMidiEcho = 22452;
constexpr unsigned kCmdMidiDevices = 22433;
constexpr unsigned kCmdTaskWindow = 32899;
constexpr unsigned kCmdScoreStructure = 32820;
constexpr unsigned kCmdConsoleRewind = 1171;
constexpr unsigned kCmdConsoleStop = 1172;
constexpr unsigned kCmdConsolePlay = 1173;
constexpr unsigned kCmdAudioUnitEditor = 32810;
constexpr unsigned kCmdMidiPanic = 22444;
constexpr unsigned kCmdJukebox = 22445;
// The console's update after the device set-up.
constexpr long long kConsoleDevicesHint = 18;

constexpr unsigned kTextUserGuideCaption = 64217;
constexpr unsigned kTextUserGuideQuestion = 64218;
// Yes and No, question icon.
constexpr unsigned kQuestionStyle = 36;
// The standard Windows dialog results IDYES and IDCANCEL.
constexpr int kAnswerYes = 6;
constexpr int kAnswerCancel = 2;

// Kinds of the active view the status panes' commands serve: 1 a score view, 0x1E a MIDI view.
constexpr unsigned kMaskPart = 31;
// 63 is 1 + 0x1E + 32, so these commands also serve views of kind 32, which kMaskPart (31) leaves
// out.
constexpr unsigned kMaskPage = 63;
constexpr unsigned kMaskNormalPoint = 63;
// 33 is 32 + 1: score views and kind 32, without the MIDI bits 0x1E.
constexpr unsigned kMaskSize = 33;
constexpr unsigned kMaskZoom = 63;

IPropertiesOwner* MainFrameSettings() {
    return CGProperties::getInstance();
}

// Answers false as well when there is no application object, so the panes' commands are then
// greyed out.
bool IsActiveKind(unsigned mask) {
    CNotavia4App* pApp = CNotavia4App::GetInstance();
    return pApp && pApp->IsActive(mask) != 0;
}

} // namespace

// One table row makes a command known: its id, its handler wrapped as a callback, and the method
// that sets its state. The id stands twice in each row, once for the callback and once for the
// registration, so both must be changed together. A null update means that no state handler is
// registered for the command.
void CMainFrame::RegisterActions() {
    NVQtActionManager* manager = NVQtActionManager::Get();
    using F = CMainFrame;
    const struct {
        unsigned id;
        NVQtAction::Command command;
        void (F::*update)(CCmdUI*);
    } commands[] = {
        {kCmdTabbedView, NVQtActionManager::CreateCallback(kCmdTabbedView, &F::OnTabbedView), &F::OnUpdateTabbedView},
        {kCmdMiniConsole, NVQtActionManager::CreateCallback(kCmdMiniConsole, &F::OnViewMiniConsole),
         &F::OnUpdateViewMiniConsole},
        {kCmdMidiEcho, NVQtActionManager::CreateCallback(kCmdMidiEcho, &F::OnMidiEcho), &F::OnUpdateMidiEcho},
        {kCmdMidiDevices, NVQtActionManager::CreateCallback(kCmdMidiDevices, &F::OnMidiDevices), nullptr},
        {kCmdMainToolbar, NVQtActionManager::CreateCallback(kCmdMainToolbar, &F::OnViewMainToolbar),
         &F::OnUpdateViewMainToolbar},
        {kCmdTaskWindow, NVQtActionManager::CreateCallback(kCmdTaskWindow, &F::OnShowTaskWindow), nullptr},
        {kCmdAskQuickRefGuide,
         NVQtActionManager::CreateCallback(kCmdAskQuickRefGuide, &F::OnAskForShowingQuickRefGuide), nullptr},
        {kCmdMidiToolbar, NVQtActionManager::CreateCallback(kCmdMidiToolbar, &F::OnViewMidiToolbar),
         &F::OnUpdateViewMidiToolbar},
        {kCmdScoreStructure, NVQtActionManager::CreateCallback(kCmdScoreStructure, &F::OnScoreStruc), nullptr},
        {kCmdConsolePlay, NVQtActionManager::CreateCallback(kCmdConsolePlay, &F::OnMiniConsolePlay),
         &F::OnUpdateMiniConsoleCmd},
        {kCmdConsoleStop, NVQtActionManager::CreateCallback(kCmdConsoleStop, &F::OnMiniConsoleStop),
         &F::OnUpdateMiniConsoleCmd},
        {kCmdConsoleRewind, NVQtActionManager::CreateCallback(kCmdConsoleRewind, &F::OnMiniConsoleRewind),
         &F::OnUpdateMiniConsoleCmd},
        {kCmdAudioUnitEditor, NVQtActionManager::CreateCallback(kCmdAudioUnitEditor, &F::OnNativePluginEditor),
         &F::OnUpdateNativePluginEditor},
        {kCmdMidiPanic, NVQtActionManager::CreateCallback(kCmdMidiPanic, &F::OnMidiPanic), nullptr},
        {kCmdJukebox, NVQtActionManager::CreateCallback(kCmdJukebox, &F::OnJukebox), nullptr},
        {kCmdToolSearch, NVQtActionManager::CreateCallback(kCmdToolSearch, &F::OnToolSearch), nullptr},
    };
    for (const auto& command : commands) {
        // The two calls differ in the type of the last argument: a member pointer of this class,
        // or a plain nullptr when the row has no state handler.
        if (command.update)
            manager->RegisterAction<F>(command.id, command.command, command.update);
        else
            manager->RegisterAction<F>(command.id, command.command, nullptr);
    }
}

void CMainFrame::OnUpdateNotAvailable(CCmdUI* pCmdUI) {
    pCmdUI->Enable(false);
}

// The mini console must exist before a transport command or its state update arrives; this handler
// and the three that follow use m_pMiniConsole directly.
void CMainFrame::OnMiniConsolePlay() {
    m_pMiniConsole->OnBtnPlay();
}

void CMainFrame::OnMiniConsoleStop() {
    m_pMiniConsole->OnBtnStop();
}

void CMainFrame::OnMiniConsoleRewind() {
    m_pMiniConsole->OnBtnPrev();
}

void CMainFrame::OnUpdateMiniConsoleCmd(CCmdUI* pCmdUI) {
    m_pMiniConsole->OnUpdateCmd(pCmdUI);
}

// Playback stops before the notes are ended, since playback still running could start new notes
// after AllNotesOff. The notes are ended even when there is no playback object.
void CMainFrame::OnMidiPanic() {
    if (CMidiPlayback* playback = CMidiPlayback::GetInstance())
        playback->Stop();
    CMidiTimerDll::AllNotesOff();
}

// The result of the dialog is not looked at: the tab, the console and the editor are brought up to
// date after Cancel just as after OK.
void CMainFrame::OnMidiDevices() {
    if (CMidiPlayback* playback = CMidiPlayback::GetInstance())
        playback->Stop();
    {
        // The inner block destroys the dialog before the tab bar, the console and the device's
        // editor are touched.
        CMidiDeviceDialog dialog(nullptr);
        dialog.DoModal();
    }
    if (CBlueTabBar* tabs = GetBlueTabBar())
        tabs->SetCurrentTab(CNotavia4Doc::kPlaybackTab);
    // The console shows the devices as they are now.
    CMidiConsole::UpdateData(nullptr, kConsoleDevicesHint, nullptr);
    // The device is asked for only now, after the dialog, because the set-up may have opened or
    // closed it.
    if (CNativeSoundsDevice* device = CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::AudioUnits))
        device->OpenEditor(0, nullptr);
}

void CMainFrame::OnNativePluginEditor() {
    CNativeSoundsDevice* device = CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::AudioUnits);
    if (!device)
        return;
    // The device itself is asked whether its editor shows, so no flag is kept here that could fall
    // out of step when the editor is closed some other way.
    if (device->IsEditorOpen(0))
        device->CloseEditor(0);
    else
        device->OpenEditor(0, nullptr);
}

void CMainFrame::OnUpdateNativePluginEditor(CCmdUI* pCmdUI) {
    if (!pCmdUI)
        return;
    CNativeSoundsDevice* device = CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::AudioUnits);
    pCmdUI->Enable(device != nullptr);
    // The && is evaluated before the ?:, so a missing device gives 0 and IsEditorOpen is not
    // called on null.
    pCmdUI->SetCheck(device && device->IsEditorOpen(0) ? 1 : 0);
}

void CMainFrame::OnToolSearch() {
    if (CStatusBarMac* pBar = GetShownStatusBar())
        pBar->SetToolSearchFocus();
}

// Writes the inverted setting and nothing else; OnUpdateTabbedView reads it and switches the area.
// Without a settings object the command does nothing.
void CMainFrame::OnTabbedView() {
    if (IPropertiesOwner* pSettings = MainFrameSettings())
        pSettings->SetHiddenPropertyValue_bool(kSettingTabbedView,
                                               !pSettings->GetHiddenPropertyValue_bool(kSettingTabbedView));
}

// Besides setting the check mark, this state handler carries out the switch that OnTabbedView
// asked for. Without settings the view counts as not tabbed.
void CMainFrame::OnUpdateTabbedView(CCmdUI* pCmdUI) {
    IPropertiesOwner* pSettings = MainFrameSettings();
    const bool tabbed = pSettings && pSettings->GetHiddenPropertyValue_bool(kSettingTabbedView);
    pCmdUI->SetCheck(tabbed ? 1 : 0);
    // The comparison keeps repeated refreshes from switching again. When the setting goes from
    // false to true, the next refresh finds false != true and calls SetTabbedView(true); the one
    // after that finds both equal and leaves the area alone.
    if (m_pMdiArea && m_pMdiArea->IsTabbedView() != tabbed)
        m_pMdiArea->SetTabbedView(tabbed);
}

void CMainFrame::OnAskForShowingQuickRefGuide() {
    IPropertiesOwner* pSettings = MainFrameSettings();
    // The setting doubles as the memory of the check box: once it is false, the question is not
    // asked again.
    if (!pSettings || !pSettings->GetHiddenPropertyValue_bool(kSettingOfferUserGuide))
        return;
    CCheckedMessageBox box(this);
    // The list holds a plain pointer to a box on the stack. It is entered before the modal call,
    // so that ForceCloseShownQuickRefGuideInquiry can reach the box while it shows, and must be
    // taken out before this method returns.
    m_inquiries.push_back(&box);
    const int answer =
        box.DoMessageBox(kTextUserGuideCaption, kTextUserGuideQuestion, IDS_DONT_SHOW_AGAIN, kQuestionStyle, 0);
    std::erase(m_inquiries, &box);
    // The check box counts whatever the answer was: ticked and then answered with No, or ended as
    // cancelled, it still turns the question off.
    if (box.m_nCheck != 0)
        pSettings->SetHiddenPropertyValue_bool(kSettingOfferUserGuide, false);
    if (answer == kAnswerYes) {
        if (CNotavia4App* pApp = CNotavia4App::GetInstance())
            pApp->OnHelpUsingNotaviaOffline();
    }
}

// Runs the same course as the user guide's question, with its own setting. The texts come from
// Qt's translator under the context "QObject" instead of from string ids, and are looked up at
// each call.
void CMainFrame::OnAskForShowingQuickKeysMap() {
    IPropertiesOwner* pSettings = MainFrameSettings();
    if (!pSettings || !pSettings->GetHiddenPropertyValue_bool(kSettingOfferQuickKeys))
        return;
    const CString caption(QCoreApplication::translate("QObject", "Notavia 64 Quick-keys Map"));
    const CString text(QCoreApplication::translate(
        "QObject", "Do you want to open keyboard shortcuts for Notavia 64 (Quick-keys Map)?"));
    const CString check(QCoreApplication::translate("QObject", "Don't show this window again"));
    CCheckedMessageBox box(this);
    // Entered in the same list as the user guide's question, so opening a document ends this one
    // too.
    m_inquiries.push_back(&box);
    const int answer = box.DoMessageBox(caption.GetString(), text.GetString(), check.GetString(), kQuestionStyle, 0);
    std::erase(m_inquiries, &box);
    if (box.m_nCheck != 0)
        pSettings->SetHiddenPropertyValue_bool(kSettingOfferQuickKeys, false);
    if (answer == kAnswerYes) {
        if (CNotavia4App* pApp = CNotavia4App::GetInstance())
            pApp->OnQuickKeysMap();
    }
}

void CMainFrame::OnShowTaskWindow() {
    CTaskDlg dialog(nullptr);
    dialog.DoModal();
}

// Each question ended here returns Cancel to its caller, so neither the guide nor the map opens.
// The callers, not this method, take their boxes off m_inquiries.
void CMainFrame::ForceCloseShownQuickRefGuideInquiry() {
    // A copy: ending a question lets its caller take it off the list.
    const std::vector<CDialog*> shown = m_inquiries;
    for (CDialog* pBox : shown)
        pBox->EndDialog(kAnswerCancel);
}

void CMainFrame::OnRetrieveAutoSaved() {
    if (CNotavia4App* pApp = CNotavia4App::GetInstance())
        pApp->RetrieveAutoSaved();
}

void CMainFrame::OnUpdatePart(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsActiveKind(kMaskPart));
}

void CMainFrame::OnUpdatePage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsActiveKind(kMaskPage));
}

void CMainFrame::OnUpdateNormalPoint(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsActiveKind(kMaskNormalPoint));
}

// With a MIDI view active this command is greyed out, while the part, page, normal point and zoom
// commands stay enabled.
void CMainFrame::OnUpdateSize(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsActiveKind(kMaskSize));
}

void CMainFrame::OnUpdateZoom(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsActiveKind(kMaskZoom));
}

} // namespace nv
