// The document's playback commands: play-pause, stop and rewind act on the document's MIDI model, and the Space
// and "," keys reach them from anywhere in the main window.
#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMetronomeDialog.h"
#include "Source/MIDI/MidiPlayRangeDialog.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/Playback/Jukebox.h"
#include "Source/MIDI/Playback/MidiPlayState.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Playback/PlaybackStyles.h"
#include "Source/MIDI/Views/MidiConsoleViewProxy.h"
#include "Source/MIDI/Views/MidiKaraokeView.h"
#include "Source/MIDI/Views/MidiNewView.h"
#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CMDIFrameWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"
#include "Source/Operations/UndoManager.h"
#include "Source/UI/ChildFrm.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/tools/BlueTabBar.h"

#include <QCoreApplication>
#include <QKeySequence>

#include <algorithm>

namespace nv {

namespace {

// The edit-mark hint of the MIDI views.
constexpr long long kHintEditMark = 12;

// The active view of the main window's active frame; null without one.
CView* ApplicationActiveView() {
    // In MFC an MDI main window without an open child returns itself as the active frame, so the
    // result can still be null further on.
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
    return frame ? frame->GetActiveView() : nullptr;
}

// After a playback key the main window shows its playback tab.
void TriggerAndShowPlaybackTab(unsigned id) {
    // The tab is switched even when no action is registered under the id.
    if (NVQtAction* action = NVQtActionManager::Get()->GetAction(id))
        action->trigger();
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (CBlueTabBar* tabs = frame->GetBlueTabBar())
            tabs->SetCurrentTab(CNotavia4Doc::kPlaybackTab);
}

} // namespace

// Binds command ids to member functions of the class, not to one document: the handlers receive
// their target when they run. The console and MIDI view hooks are installed here as well, so this
// one call connects all three routes into the document.
void CNotavia4Doc::RegisterActions() {
    InstallConsoleHooks();
    InstallMidiViewHooks();
    NVQtActionManager* manager = NVQtActionManager::Get();
    using D = CNotavia4Doc;
    // The MIDI-view and drum-track commands need the dialogs and views of their own subsystems: until those exist
    // they keep their place in the table, greyed out and doing nothing.
    const auto waiting = [](CObject*) {};
    // Two ids lead to OnPlayOnOff, and kCmdPlayOnOff has no update handler that could grey it out.
    // The handler therefore has to check for missing MIDI itself, and OnPlay has to check the
    // jukebox.
    const struct {
        unsigned id;
        void (D::*command)();
        void (D::*update)(CCmdUI*);
    } table[] = {
        {kCmdChangeVoice, &D::OnChangeVoice, nullptr},
        {kCmdDefaultTempo, &D::OnDefaultTempo, nullptr},
        {kCmdPlayPause, &D::OnPlayOnOff, &D::OnUpdateMidiFunctions},
        {kCmdStop, &D::OnStop, &D::OnUpdateMidiFunctions},
        {kCmdRewind, &D::OnRewind, &D::OnUpdateMidiFunctions},
        {kCmdPlayRange, &D::OnPlayRange, &D::OnUpdateMidiFunctions},
        {kCmdPlayOnOff, &D::OnPlayOnOff, nullptr},
        {kCmdMidiConsole, &D::OnMidiConsole, &D::OnUpdateMidiConsole},
        {kCmdConvertMidiToEnf, &D::OnConvertMidiToEnf, &D::OnUpdateConvertMidiToEnf},
        {kCmdEnfView, &D::OnEnfView, nullptr},
        {kCmdMidiOverview, &D::OnMidiOverview, &D::OnUpdateMidiFunctions},
        {kCmdMidiKaraoke, &D::OnMidiKaraoke, &D::OnUpdateMidiKaraoke},
        {kCmdMidiPianoroll, &D::OnMidiPianoroll, &D::OnUpdateMidiFunctions},
        {kCmdMidiEventlist, &D::OnMidiEventlist, &D::OnUpdateMidiFunctions},
        // A command that does nothing is not offered.
        {kCmdNewMidiView, &D::OnNewMidiView, &D::OnUpdateNotAvailable},
        {kCmdRecord, &D::OnRecord, &D::OnUpdateRecord},
        {kCmdRecordNew, &D::OnRecordNew, &D::OnUpdateRecordNew},
        {kCmdStepTimeRecord, &D::OnStepTimeRecord, &D::OnUpdateStepTimeRecord},
        {kCmdCreateAutoDrumTrack, &D::OnCreateAutoDrumTrack, &D::OnUpdateCreateAutoDrumTrack},
        {kCmdMidiExternalTimer, &D::OnMidiExternalTimer, &D::OnUpdateMidiExternalTimer},
        {kCmdMidiSynchroStart, &D::OnMidiSynchroStart, &D::OnUpdateMidiSynchroStart},
        {kCmdMidiMetronome, &D::OnMidiMetronome, &D::OnUpdateMidiMetronome},
        {kCmdMetronomeSettings, &D::OnMetronomeSettings, nullptr},
        {kCmdRandomizer, &D::OnRandomizer, &D::OnUpdateRandomizer},
        {kCmdSwingPlayback, &D::OnOptionsSwingPlayback, &D::OnUpdateOptionsSwingPlayback},
    };
    // The member pointer is copied into the lambda because the table is a local that is gone by
    // the time a command runs. The static_cast relies on the target being a CNotavia4Doc, the
    // class the action is registered for.
    for (const auto& row : table) {
        if (!row.command) {
            manager->RegisterAction<D>(row.id, waiting, &D::OnUpdateNotAvailable);
            continue;
        }
        // Virtual handlers: a subclass's override runs.
        auto command = [member = row.command](CObject* target) { (static_cast<D*>(target)->*member)(); };
        if (row.update)
            manager->RegisterAction<D>(row.id, command, row.update);
        else
            manager->RegisterAction<D>(row.id, command, nullptr);
    }
}

// The console knows its document only as an IMidiDocument, so each hook casts it back first.
// Without captures the hooks hold no document pointer that could outlive its document.
void CNotavia4Doc::InstallConsoleHooks() {
    CMidiConsole::DocumentHooks hooks;
    hooks.command = [](IMidiDocument* pDoc, unsigned id) {
        auto* doc = dynamic_cast<CNotavia4Doc*>(pDoc);
        if (!doc)
            return;
        // The case labels are the console's own ids, which are separate constants from the
        // document's kCmd values in RegisterActions. An id without a case does nothing.
        switch (id) {
        case CMidiConsole::kCmdPlayOnOff:
            doc->OnPlayOnOff();
            break;
        case CMidiConsole::kCmdRewind:
            doc->OnRewind();
            break;
        case CMidiConsole::kCmdStop:
            doc->OnStop();
            break;
        case CMidiConsole::kCmdDefaultTempo:
            doc->OnDefaultTempo();
            break;
        default:
            break;
        }
    };
    hooks.hasScore = [](IMidiDocument* pDoc) {
        auto* doc = dynamic_cast<CNotavia4Doc*>(pDoc);
        // A document of another type, or null, counts as having a score.
        return !doc || doc->HasScore();
    };
    hooks.offerConversion = [](IMidiDocument* pDoc) {
        if (auto* doc = dynamic_cast<CNotavia4Doc*>(pDoc))
            doc->OnConvertMidiToEnfAsk();
    };
    CMidiConsole::InstallDocumentHooks(hooks);
}

// Works as a toggle for this document. A console that already shows this MIDI is closed; one that
// shows another document's MIDI is not closed but switched over to this one by ShowMidiConsole.
void CNotavia4Doc::OnMidiConsole() {
    CMidi* midi = m_pMidi.get();
    CMidiConsole* console = CMidiConsole::m_pInstance;
    if (console && midi && console->GetMidi() == midi) {
        CMidiConsole::Close();
        return;
    }
    ShowMidiConsole(true);
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (CBlueTabBar* tabs = frame->GetBlueTabBar())
            tabs->SetCurrentTab(kPlaybackTab);
}

void CNotavia4Doc::OnUpdateMidiConsole(CCmdUI* pCmdUI) {
    OnUpdateMidiFunctions(pCmdUI);
    const CMidiConsole* console = CMidiConsole::m_pInstance;
    // The m_pMidi test keeps a console without MIDI from matching a document without MIDI, where
    // null would equal null and set the check mark.
    pCmdUI->SetCheck(console && m_pMidi && console->GetMidi() == m_pMidi.get() ? 1 : 0);
}

// One console instance is shared by all documents, so showing it means one of three things:
// nothing to do, pointing the existing console at this MIDI, or creating it.
void CNotavia4Doc::ShowMidiConsole(bool show) {
    CMidiConsole* console = CMidiConsole::m_pInstance;
    CMidi* midi = m_pMidi.get();
    if (!show) {
        // Hiding is posted, so the console is not closed while the caller is still running. The
        // task gets a weak pointer and so does not keep the document alive while it waits.
        if (console)
            NVQtPostTask(GetWeakPtr(), &CNotavia4Doc::OnMidiConsole);
        return;
    }
    if (!midi || (console && console->GetMidi() == midi))
        return;
    if (console) {
        console->SetMidi(midi);
        console->ShowWindow(SW_SHOW);
        return;
    }
    console = new CMidiConsole(midi, nullptr);
    // A console that could not be created is deleted here; after a successful Create this method
    // no longer deletes it.
    if (!console->Create(nullptr)) {
        delete console;
        return;
    }
    console->ShowWindow(SW_SHOW);
}

// ---- the console among the document's views

void CNotavia4Doc::FollowWithConsole() {
    if (CMidiConsole::LeaveForActivated(GetMidi()))
        OnMidiConsole();
}

// The console has one proxy view, which may belong to another document, so its document is
// compared before it is returned.
CView* CNotavia4Doc::ConsoleViewOfThis() const {
    const CMidiConsole* console = CMidiConsole::m_pInstance;
    CView* proxy = console ? console->GetViewProxy() : nullptr;
    return proxy && proxy->GetDocument() == this ? proxy : nullptr;
}

// Runs after every change of the view list and tells a leaving view from a joining one by
// comparing the count with that of the last call. With a score and the console the count is 2;
// closing the score gives 1, which is less than 2, so the proxy is removed too. A console that
// joins an empty document moves the count from 0 to 1, and nothing is removed.
void CNotavia4Doc::OnChangedViewList() {
    int count = 0;
    for (POSITION pos = GetFirstViewPosition(); pos; GetNextView(pos))
        ++count;
    const bool viewLeft = count < m_nViewsSeen;
    // Stored before the calls below, because RemoveView leads back into this method and the nested
    // call has to compare with the new count.
    m_nViewsSeen = count;
    // In MFC the base method closes a document that has no views left, which can delete it. The
    // test that follows therefore starts with locals: with a count of 0 it fails before any member
    // is touched.
    CDocument::OnChangedViewList();
    // The last frame went: the console's view leaves too, which closes the document. (The console joining a
    // document that has no other view keeps it open.)
    if (count == 1 && viewLeft)
        if (CView* proxy = ConsoleViewOfThis())
            RemoveView(proxy);
}

// ---- end of the console block

void CNotavia4Doc::InstallPlaybackShortcuts(QWidget* mainWindow) {
    if (!mainWindow)
        return;
    // The comma goes through the translation table, so a language can put another key in its
    // place. Space is given as a fixed key.
    const auto keys = [](const char* text) {
        return QKeySequence(QCoreApplication::translate("QObject", text), QKeySequence::NativeText);
    };
    // An application shortcut fires whichever of the program's windows has the focus. The lambda
    // holds only the command id, and the action is looked up at each key press.
    InstallShortcut(
        keys(","), mainWindow, [] { TriggerAndShowPlaybackTab(kCmdRewind); }, Qt::ApplicationShortcut);
    InstallShortcut(
        QKeySequence(Qt::Key_Space), mainWindow, [] { TriggerAndShowPlaybackTab(kCmdPlayPause); },
        Qt::ApplicationShortcut);
}

void CNotavia4Doc::OnPlay() {
    // The jukebox plays its own documents; the engine reaches its ports through the platform's MIDI manager, which
    // the program's start makes.
    if (m_pMidi && !CJukebox::IsPlaying() && GetMidiDeviceManager())
        m_pMidi->StartPlayback();
}

// A recording cannot be paused, so the pause command ends it, just as OnStop does.
void CNotavia4Doc::OnPause() {
    if (IsRecording())
        OnStopRecord();
    else if (m_pMidi)
        m_pMidi->PausePlayback();
}

void CNotavia4Doc::OnStop() {
    if (IsRecording())
        OnStopRecord();
    else if (m_pMidi)
        m_pMidi->StopPlayback();
}

void CNotavia4Doc::OnRewind() {
    if (!m_pMidi || CJukebox::IsPlaying())
        return;
    // Playing or recording ends before the edit mark is cleared, so the mark is reset on a MIDI
    // that has already been told to stop.
    if (IsRecording())
        OnStopRecord();
    else
        m_pMidi->StopPlayback();
    // OnPlayOnOff jumps only to a mark above 0, so after -1 the next start does not go back to the
    // old mark. The views are told afterwards, when the new value can be read.
    m_pMidi->SetEditMarkTime(-1);
    UpdateMidiViews(nullptr, kHintEditMark, nullptr);
}

// One command with four outcomes, tested in this order: a running recording ends, running playback
// pauses, a document without a record view starts to play, and one with a record view starts to
// record.
void CNotavia4Doc::OnPlayOnOff() {
    if (!m_pMidi)
        return;
    if (IsRecording()) {
        OnStopRecord();
        return;
    }
    if (m_pMidi->IsPlaying()) {
        OnPause();
        return;
    }
    if (!m_pRecordView) {
        // From a MIDI view, playback starts at its edit mark, unless a paused playback goes on where it stopped.
        const long mark = m_pMidi->GetEditMarkTime();
        // The jump has to come before OnPlay. With a mark of 960 in a MIDI view and nothing
        // paused, the state is moved to 960 and playback starts there; a mark of 0 or -1 causes no
        // jump, and neither does an active view that is not a MIDI view.
        if (dynamic_cast<CMidiView*>(ApplicationActiveView()) && mark > 0 && !m_pMidi->IsPaused())
            if (CMidiState* state = m_pMidi->CreateState(false))
                state->JumpToScoreTime(mark);
        OnPlay();
        return;
    }
    // A shuttle sweep leaves the edit mark where it stopped, and the recording starts there.
    CMidiState* state = m_pMidi->GetState();
    // The position is read while the shuttle is still on, and only then is the shuttle switched
    // off. Without a play state the edit mark keeps its value, but the shuttle still ends.
    if (state && state->IsShuttle()) {
        if (const CMidiPlayState* play = state->GetPlayState())
            m_pMidi->SetEditMarkTime(static_cast<long>(play->GetShuttlePos()));
        state->SetShuttle(false);
        UpdateAllViews(nullptr, kHintEditMark, nullptr);
    }
    // Either record view may be null or of a type other than CMidiPerTrackView. The cast then
    // gives null, and the recording receives a null track and 0 for the voice or channel.
    auto* first = dynamic_cast<CMidiPerTrackView*>(m_pRecordView);
    auto* second = dynamic_cast<CMidiPerTrackView*>(m_pRecordView2);
    // The second view's frame is raised last and so ends up in front when both are set.
    for (CView* view : {m_pRecordView, m_pRecordView2})
        if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr)
            frame->BringWindowToTop();
    OnRecord2(first ? first->GetTrack() : nullptr, first ? first->GetSelectedVoiceOrChannel() : 0,
              second ? second->GetTrack() : nullptr, second ? second->GetSelectedVoiceOrChannel() : 0, m_nRecordSplit);
}

// The range window is modeless and shared by all documents. If it is already open, it is pointed
// at this document's MIDI and no second one is made.
void CNotavia4Doc::OnPlayRange() {
    if (!m_pMidi)
        return;
    if (CMidiPlayRangeDialog::m_pInstance) {
        CMidiPlayRangeDialog::m_pInstance->UpdateMidi(m_pMidi.get());
        return;
    }
    // The window deletes itself when it closes.
    auto* dialog = new CMidiPlayRangeDialog(m_pMidi.get(), nullptr);
    // A window that was never created cannot close and delete itself, so it is deleted here.
    if (!dialog->Create(CMidiPlayRangeDialog::kTemplateId, nullptr)) {
        delete dialog;
        return;
    }
    dialog->ShowWindow(SW_SHOW);
}

void CNotavia4Doc::OnMetronomeSettings() {
    CMidiMetronomeDialog dialog(nullptr);
    dialog.DoModal();
}

void CNotavia4Doc::OnUpdateNotAvailable(CCmdUI* pCmdUI) {
    pCmdUI->Enable(false);
}

// The common enabling rule of the MIDI commands. OnUpdateMidiConsole and OnUpdateMidiKaraoke call
// it first and then add their check mark.
void CNotavia4Doc::OnUpdateMidiFunctions(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pMidi != nullptr && !CJukebox::IsPlaying());
}

// ---- readiness and view helpers

bool CNotavia4Doc::CanPlay() const {
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    return playback && playback->IsDLLLoaded() && playback->GetDeviceMask() != 0 && !playback->IsPlaying();
}

// Weaker than CanPlay: the engine's library has to be loaded, but neither a device nor an idle
// engine is required.
bool CNotavia4Doc::CanRecordVDK() const {
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    return playback && playback->IsDLLLoaded();
}

// Takes the first CNotavia4View in list order, whether or not it is a score pane; LayoutView below
// is stricter.
CNotavia4View* CNotavia4Doc::GetNotavia4View() {
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* view = dynamic_cast<CNotavia4View*>(GetNextView(pos)))
            return view;
    return nullptr;
}

const CNotavia4View* CNotavia4Doc::GetNotavia4View() const {
    return const_cast<CNotavia4Doc*>(this)->GetNotavia4View();
}

// The text "Solo" becomes the suffix " : Solo". An empty text gives an empty suffix, which removes
// an earlier one without leaving a bare colon. Views whose frame is no CChildFrame are left alone.
void CNotavia4Doc::SetViewTitle(CView* view, const CString& text) {
    auto* frame = view ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
    if (!frame)
        return;
    CString suffix;
    if (!text.IsEmpty()) {
        suffix = " : ";
        suffix += text;
    }
    frame->SetTitleSuffix(suffix);
}

namespace {

// The view of the layout steps: the given one, else the document's first view in a score pane.
CNotavia4View* LayoutView(CNotavia4Doc& doc, CNotavia4View* view) {
    // A view passed by the caller is used as it is, without the score pane test that the search
    // applies.
    if (view)
        return view;
    POSITION pos = doc.GetFirstViewPosition();
    while (pos)
        if (auto* score = dynamic_cast<CNotavia4View*>(doc.GetNextView(pos)); score && score->IsScorePane())
            return score;
    return nullptr;
}

} // namespace

// Returns the operation that was last before the page setup, as a marker for
// RestorePreviousLayout. It has to be fetched before DoPageSetup, which may record an operation of
// its own.
COperation* CNotavia4Doc::AutoCenterOnPage(CNotavia4View* view) {
    view = LayoutView(*this, view);
    if (!view)
        return nullptr;
    COperation* before = m_UndoManager.GetLastOperation();
    view->DoPageSetup(true);
    return before;
}

// The counterpart of AutoCenterOnPage: it takes the marker returned there and needs the undo
// history to hold nothing newer than the page setup, because it takes back a single undo step.
void CNotavia4Doc::RestorePreviousLayout(COperation* operation, CNotavia4View* view) {
    view = LayoutView(*this, view);
    // If the marker is still the last operation, the page setup recorded nothing, and an undo
    // would take back the user's own previous edit.
    if (!view || m_UndoManager.GetLastOperation() == operation)
        return;
    view->OnEditUndo();
    // The undone layout would otherwise remain as a redo step that the user could bring back.
    m_UndoManager.RemoveRedoOperations();
}

void CNotavia4Doc::OnMidiDevicesChanged() {
    m_Instruments.ForceUpdateInstrumentAssignment();
    if (m_pMidi) {
        // The lock is set anew from the present devices on each call: without a hook, or with a
        // hook that has no audio unit device, it is released.
        IMidiPlaybackHook* hook = GetMidiPlaybackHook();
        m_pMidi->SetGlobalLock(hook && hook->HasAudioUnitDevice());
    }
}

// ---- playback styles

void CNotavia4Doc::UpdateMidiStyles() {
    if (!m_pMidi)
        return;
    const CMidiStylesGroup& styles = m_pMidi->GetStylesGroup();
    const bool swing = GetPropertyValue_bool(kSettingSwingPlayback);
    // Acts only where setting and style disagree: switched on without the style adds it, switched
    // off with the style removes it.
    if (swing && !styles.GetStyle(mgtSwing))
        m_pMidi->AddStyle(new CStyleSwing);
    else if (!swing && styles.GetStyle(mgtSwing))
        m_pMidi->RemoveStyle(mgtSwing);

    const bool random = GetPropertyValue_bool(kSettingRandomizer);
    // Negative settings become 0 before the cast. Without the limit, -5 would turn into 4294967291
    // as a 32-bit unsigned amount.
    const auto timeAmount = static_cast<unsigned>(std::max(0, GetPropertyValue_int(kSettingRandomTimeAmount)));
    const auto velocityAmount = static_cast<unsigned>(std::max(0, GetPropertyValue_int(kSettingRandomVelocityAmount)));
    CMidiStyle* existing = styles.GetStyle(mgtRandomStyle);
    // The randomizer has amounts as well as an on and off state, so an existing style cannot
    // simply be left as it is: it takes over the current amounts.
    if (random && !existing) {
        m_pMidi->AddStyle(new CMidiRandomStyle(timeAmount, velocityAmount));
    } else if (random) {
        if (auto* style = dynamic_cast<CMidiRandomStyle*>(existing)) {
            style->SetTimeAmount(timeAmount);
            style->SetVelocityAmount(velocityAmount);
            // The amounts were changed directly on the style object, so the MIDI has to be told of
            // the change separately.
            m_pMidi->OnStyleChanged();
        }
    } else if (existing) {
        m_pMidi->RemoveStyle(mgtRandomStyle);
    }
}

// The setting is written first, because UpdateMidiStyles reads it back from the properties; the
// views follow once the styles agree with it. Without MIDI the setting is not flipped at all.
void CNotavia4Doc::ToggleStyleSetting(unsigned id) {
    if (!m_pMidi)
        return;
    SetPropertyValue_bool(id, !GetPropertyValue_bool(id));
    UpdateMidiStyles();
    UpdateAllViews(nullptr, 0, nullptr);
}

// Enabling needs both a score and MIDI, while the check mark needs only MIDI and the setting. A
// document with MIDI but no score can therefore show the command greyed out and checked.
void CNotavia4Doc::UpdateStyleCommand(CCmdUI* pCmdUI, unsigned id) {
    pCmdUI->Enable(HasScore() && HasMidi());
    pCmdUI->SetCheck(HasMidi() && GetPropertyValue_bool(id) ? 1 : 0);
}

void CNotavia4Doc::OnRandomizer() {
    ToggleStyleSetting(kSettingRandomizer);
}

void CNotavia4Doc::OnUpdateRandomizer(CCmdUI* pCmdUI) {
    UpdateStyleCommand(pCmdUI, kSettingRandomizer);
}

void CNotavia4Doc::OnOptionsSwingPlayback() {
    ToggleStyleSetting(kSettingSwingPlayback);
}

void CNotavia4Doc::OnUpdateOptionsSwingPlayback(CCmdUI* pCmdUI) {
    UpdateStyleCommand(pCmdUI, kSettingSwingPlayback);
}

void CNotavia4Doc::OnMidiOverview() {
    CMidi* midi = GetMidi();
    if (!midi || midi->GetNumParts() < 1)
        return;
    // With several parts the dialog asks which to show. With exactly one there is nothing to
    // choose, so the view opens directly on part 0 without a track.
    if (midi->GetNumParts() > 1) {
        OpenMidiViewFromDialog(MidiOverviewView);
        return;
    }
    CNotavia4App* app = CNotavia4App::GetInstance();
    CDocTemplate* pTemplate = app ? app->GetMidiTemplate(MidiOverviewView) : nullptr;
    CFrameWnd* frame = pTemplate ? pTemplate->CreateNewFrame(this, nullptr) : nullptr;
    if (!frame)
        return;
    pTemplate->InitialUpdateFrame(frame, this, true);
    if (auto* view = dynamic_cast<CMidiView*>(frame->GetActiveView()))
        CMidiNewView::SetupView(view, midi->GetPart(0), nullptr);
}

// Shows the modal dialog first and opens a frame only after OK. Null stands for a cancelled
// dialog, a missing template or frame, or an active view that is no CMidiView.
CView* CNotavia4Doc::OpenMidiViewFromDialog(int viewType) {
    CMidiNewView dialog(this, AfxGetMainWnd());
    dialog.m_nViewType = viewType;
    if (dialog.DoModal() != IDOK)
        return nullptr;
    // The type is read back from the dialog rather than from the parameter, so a type changed
    // there decides which template is used.
    CNotavia4App* app = CNotavia4App::GetInstance();
    CDocTemplate* pTemplate = app ? app->GetMidiTemplate(dialog.m_nViewType) : nullptr;
    CFrameWnd* frame = pTemplate ? pTemplate->CreateNewFrame(this, nullptr) : nullptr;
    if (!frame)
        return nullptr;
    pTemplate->InitialUpdateFrame(frame, this, true);
    CView* view = frame->GetActiveView();
    auto* midiView = dynamic_cast<CMidiView*>(view);
    if (!midiView)
        return nullptr;
    // The dialog object is still alive after DoModal and sets up the view from its own state, so
    // it must not go out of scope earlier.
    dialog.SetupView(midiView);
    return view;
}

void CNotavia4Doc::OnMidiPianoroll() {
    OpenMidiViewFromDialog(MidiPianoRollView);
}

void CNotavia4Doc::OnMidiEventlist() {
    OpenMidiViewFromDialog(MidiEventListView);
}

// ---- Karaoke view

CMidiKaraokeView* CNotavia4Doc::GetKaraokeView() {
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<CMidiKaraokeView*>(GetNextView(pos)))
            return view;
    return nullptr;
}

// Works as a toggle: an open karaoke view is closed, otherwise a new one is created and laid out
// above the score.
void CNotavia4Doc::OnMidiKaraoke() {
    CNotavia4App* app = CNotavia4App::GetInstance();
    auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
    // The score makes room: it takes the lower two thirds, under the karaoke frame.
    CMDIChildWnd* score = main ? main->MDIGetActive() : nullptr;
    // An active window that shows something other than a score is not moved.
    if (score && !dynamic_cast<CNotavia4View*>(score->GetActiveView()))
        score = nullptr;
    // Tabs fill the area each: there is nothing to place.
    const bool tabbed = main && main->GetMDIArea() && main->GetMDIArea()->IsTabbedView();
    // Kept as a lambda because the placing happens twice: once up front, and again after the new
    // frame has rearranged the windows.
    const auto placeScore = [main, score, tabbed] {
        if (!score || tabbed)
            return;
        // In an area 900 high that starts at 0, the score goes to 300 with a height of 600, and
        // the karaoke frame gets the 300 above it. The divisions are whole-number ones, so other
        // heights can leave a pixel unused.
        const CRect area = main->GetMaximizeRect();
        // A maximized child is restored first, so that the position set next applies to a normal
        // window.
        if (score->IsZoomed())
            main->MDIRestore(score);
        score->MoveWindow(area.left, area.top + area.Height() / 3, area.Width(), 2 * area.Height() / 3, true);
    };
    placeScore();
    if (CMidiKaraokeView* view = GetKaraokeView()) {
        if (CFrameWnd* frame = view->GetParentFrame()) {
            // Has to run before DestroyWindow, while the frame still exists for the document to
            // look at.
            PreCloseFrame(frame);
            frame->DestroyWindow();
        }
        return;
    }
    CDocTemplate* pTemplate = app ? app->GetMidiTemplate(MidiKaraokeView) : nullptr;
    CFrameWnd* frame = pTemplate ? pTemplate->CreateNewFrame(this, nullptr) : nullptr;
    if (!frame)
        return;
    pTemplate->InitialUpdateFrame(frame, this, true);
    // Showing a new frame arranges every window of the main window as the user chose (side by side by default);
    // the karaoke layout the user asked for is put back over it: lyrics across the top third, the score below.
    if (main && !tabbed) {
        const CRect area = main->GetMaximizeRect();
        frame->MoveWindow(area.left, area.top, area.Width(), area.Height() / 3, true);
    }
    placeScore();
}

void CNotavia4Doc::OnUpdateMidiKaraoke(CCmdUI* pCmdUI) {
    OnUpdateMidiFunctions(pCmdUI);
    // The mark follows the document's view list, so it also disappears when the karaoke window is
    // closed by other means than this command.
    pCmdUI->SetCheck(GetKaraokeView() != nullptr);
}

} // namespace nv
