#include "Source/MIDI/Views/MidiView.h"

#include "Source/MIDI/Dialogs/MidiEventDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"

namespace nv {

IMPLEMENT_DYNCREATE(CMidiScrView, CScrView)

// ---- CMidiView

long CMidiView::GetSnapGrid() const {
    const CMidi* midi = GetMidi();
    return midi ? std::max(1L, midi->GetNoteSnap()) : 1;
}

void CMidiView::SetNoteSnap(unsigned id) {
    if (CMidi* midi = GetMidi())
        midi->SetNoteSnap(id);
}

long CMidiView::SnapNote(long time, long alternative) const {
    if (!GetMidi())
        return time;
    return SnapToGrid(time, alternative, GetSnapGrid());
}

long CMidiView::SnapToGrid(long time, long alternative, long grid) {
    if (grid < 1)
        grid = 1;
    long r = time % grid;
    // A negative time keeps its remainder on the grid's side, so that it snaps like a positive one.
    if (r < 0)
        r += grid;
    long snapped = time - r;
    if (r > grid / 2)
        snapped += grid;
    const long toAlternative = alternative > time ? alternative - time : time - alternative;
    const long toSnapped = snapped > time ? snapped - time : time - snapped;
    return toAlternative < toSnapped ? alternative : snapped;
}

void CMidiView::DeleteEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op) {
    if (midi) {
        if (op)
            op->CancelOperation();
        else
            op = midi->GetOperator();
        if (!op)
            return;
    } else {
        if (!op)
            return;
        op->CancelOperation();
    }
    op->BeginOperation(kStepDeleteEvent);
    if (event)
        event->OpRemove(op);
    op->FinishOperation();
    if (midi && midi->GetDocument())
        midi->GetDocument()->UpdateMidiViews(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiView::EditEvent(CMidi* midi, CMidiTrackEvent* event, CView* parent, CScoreOperator* op, bool allowDelete) {
    if (!event)
        return;
    auto* change = dynamic_cast<CMidiProgramChange*>(event);
    const bool showDelete = allowDelete && change && !change->IsDefault();
    CMidiEventDialog dialog(event, parent, showDelete);
    const int result = static_cast<int>(dialog.DoModal());
    if (result == CMidiEventDialog::kIdDelete) {
        DeleteEvent(midi, event, op);
        return;
    }
    if (result != 1) {
        if (op)
            op->CancelOperation();
        return;
    }
    if (op)
        op->FinishOperation();
    if (midi && midi->GetDocument())
        midi->GetDocument()->UpdateMidiViews(nullptr, kMidiHintRebuild, nullptr);
}

// ---- CMidiScrView

CMidi* CMidiScrView::GetMidi() const {
    auto* document = dynamic_cast<IOperationDocument*>(GetDocument());
    return document ? document->GetMidi() : nullptr;
}

bool CMidiScrView::DocumentHasScore() const {
    auto* document = dynamic_cast<IOperationDocument*>(GetDocument());
    return document && document->GetScore();
}

void CMidiScrView::UpdateMidiViews(CView* sender, long long hint, CObject* hintObject) const {
    CMidi* midi = GetMidi();
    if (midi && midi->GetDocument())
        midi->GetDocument()->UpdateMidiViews(sender, hint, hintObject);
}

void CMidiScrView::OnViewPlaybackDetails() {
    SetTimeType(m_timeType != MidiTimeReal ? MidiTimeReal : MidiTimeDisplay);
    OnUpdate(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiScrView::OnUpdateViewPlaybackDetails(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetMidi() && DocumentHasScore());
    pCmdUI->SetCheck(m_timeType == MidiTimeReal);
}

void CMidiScrView::OnNoteSnap(unsigned id) {
    SetNoteSnap(id);
}

void CMidiScrView::OnUpdateNoteSnap(CCmdUI* pCmdUI) {
    UpdateNoteSnapCommand(GetMidi(), pCmdUI);
}

void CMidiScrView::OnViewSynchronize() {
    ToggleSynchronize();
}

void CMidiScrView::OnUpdateViewSynchronize(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(IsSynchronizeOn());
}

void CMidiScrView::RegisterActions() {
    NVQtActionManager* manager = NVQtActionManager::Get();
    using V = CMidiScrView;
    manager->RegisterAction<V>(CMidiView::kCmdShowActualPlayback,
                               NVQtActionManager::CreateCallback(0, &V::OnViewPlaybackDetails),
                               &V::OnUpdateViewPlaybackDetails);
    for (unsigned id = CMidiView::kCmdSnapFirst; id <= CMidiView::kCmdSnapLast; ++id)
        manager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnNoteSnap), &V::OnUpdateNoteSnap);
    manager->RegisterAction<V>(CMidiView::kCmdSynchronize, NVQtActionManager::CreateCallback(0, &V::OnViewSynchronize),
                               &V::OnUpdateViewSynchronize);
}

// ---- Shared command states

void UpdateNoteSnapCommand(CMidi* midi, CCmdUI* pCmdUI) {
    const unsigned current = midi ? midi->GetNoteSnapCommand() : CMidiView::kCmdSnapEighth;
    pCmdUI->SetRadio(pCmdUI->m_nID == current);
}

bool IsSynchronizeOn() {
    IPropertiesOwner* settings = CGProperties::getInstance();
    return settings && settings->GetHiddenPropertyValue_bool(CMidiView::kSettingSynchronize);
}

void ToggleSynchronize() {
    if (IPropertiesOwner* settings = CGProperties::getInstance())
        settings->SetHiddenPropertyValue_bool(CMidiView::kSettingSynchronize, !IsSynchronizeOn());
}

} // namespace nv
