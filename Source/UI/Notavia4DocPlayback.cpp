// The document's playback commands: play-pause, stop and rewind act on the document's MIDI model, and the Space
// and "," keys reach them from anywhere in the main window.
#include "Source/MIDI/Midi.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/tools/BlueTabBar.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace nv {

namespace {

// The edit-mark hint of the MIDI views.
constexpr long long kHintEditMark = 12;

// After a playback key the main window shows its playback tab.
void TriggerAndShowPlaybackTab(unsigned id) {
    if (NVQtAction* action = NVQtActionManager::Get()->GetAction(id))
        action->trigger();
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (CBlueTabBar* tabs = frame->GetBlueTabBar())
            tabs->SetCurrentTab(CNotavia4Doc::kPlaybackTab);
}

} // namespace

void CNotavia4Doc::RegisterActions() {
    NVQtActionManager* manager = NVQtActionManager::Get();
    using D = CNotavia4Doc;
    const struct {
        unsigned id;
        void (D::*command)();
        void (D::*update)(CCmdUI*);
    } table[] = {
        {kCmdPlayPause, &D::OnPlayOnOff, &D::OnUpdateMidiFunctions},
        {kCmdStop, &D::OnStop, &D::OnUpdateMidiFunctions},
        {kCmdRewind, &D::OnRewind, &D::OnUpdateMidiFunctions},
        {kCmdPlayOnOff, &D::OnPlayOnOff, nullptr},
    };
    for (const auto& row : table) {
        // Virtual handlers: a subclass's override runs.
        auto command = [member = row.command](CObject* target) { (static_cast<D*>(target)->*member)(); };
        if (row.update)
            manager->RegisterAction<D>(row.id, command, row.update);
        else
            manager->RegisterAction<D>(row.id, command, nullptr);
    }
}

void CNotavia4Doc::InstallPlaybackShortcuts(QWidget* mainWindow) {
    if (!mainWindow)
        return;
    const auto keys = [](const char* text) {
        return QKeySequence(QCoreApplication::translate("QObject", text), QKeySequence::NativeText);
    };
    InstallShortcut(
        keys(","), mainWindow, [] { TriggerAndShowPlaybackTab(kCmdRewind); }, Qt::ApplicationShortcut);
    InstallShortcut(
        QKeySequence(Qt::Key_Space), mainWindow, [] { TriggerAndShowPlaybackTab(kCmdPlayPause); },
        Qt::ApplicationShortcut);
}

void CNotavia4Doc::OnPlay() {
    // The engine reaches its ports through the platform's MIDI manager, which the program's start makes.
    if (m_pMidi && GetMidiDeviceManager())
        m_pMidi->StartPlayback();
}

void CNotavia4Doc::OnPause() {
    if (m_pMidi)
        m_pMidi->PausePlayback();
}

void CNotavia4Doc::OnStop() {
    if (m_pMidi)
        m_pMidi->StopPlayback();
}

void CNotavia4Doc::OnRewind() {
    if (!m_pMidi)
        return;
    m_pMidi->StopPlayback();
    m_pMidi->SetEditMarkTime(-1);
    UpdateMidiViews(nullptr, kHintEditMark, nullptr);
}

void CNotavia4Doc::OnPlayOnOff() {
    if (!m_pMidi)
        return;
    if (m_pMidi->IsPlaying()) {
        OnPause();
        return;
    }
    OnPlay();
}

void CNotavia4Doc::OnUpdateMidiFunctions(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pMidi != nullptr);
}

} // namespace nv
