/*
 * Implements the commands that MIDI views built on a form share. Playback details and synchronize
 * are toggles, each with an update handler that shows its state as a check mark, while Select
 * opens a modal dialog on the view's model. The time type is kept per view, and changing it makes
 * the view rebuild itself.
 */
#include "Source/MIDI/Views/MidiFormView.h"

#include "Source/MIDI/Dialogs/MidiSelectionDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Operations/OperationDocument.h"

namespace nv {

IMPLEMENT_DYNAMIC(CMidiFormView, CFormView)

CMidiFormView::CMidiFormView(const char* lpszTemplateName) : CFormView(lpszTemplateName) {
    // Assigned in the body because an inherited member can't stand in this constructor's
    // initializer list.
    m_timeType = MidiTimeDisplay;
}

CMidiFormView::CMidiFormView(unsigned nIDTemplate) : CFormView(nIDTemplate) {
    m_timeType = MidiTimeDisplay;
}

CMidi* CMidiFormView::GetMidi() const {
    // The cast gives null both for no document and for one without the operation interface, so
    // callers must expect a null model.
    auto* document = dynamic_cast<IOperationDocument*>(GetDocument());
    return document ? document->GetMidi() : nullptr;
}

void CMidiFormView::OnViewPlaybackDetails() {
    SetTimeType(m_timeType != MidiTimeReal ? MidiTimeReal : MidiTimeDisplay);
    // Called on this view directly rather than through the document, since the time type is this
    // view's own.
    OnUpdate(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiFormView::OnUpdateViewPlaybackDetails(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_timeType == MidiTimeReal);
}

void CMidiFormView::OnNoteSnap(unsigned id) {
    SetNoteSnap(id);
}

void CMidiFormView::OnUpdateNoteSnap(CCmdUI* pCmdUI) {
    UpdateNoteSnapCommand(GetMidi(), pCmdUI);
}

void CMidiFormView::OnViewSynchronize() {
    ToggleSynchronize();
}

void CMidiFormView::OnUpdateViewSynchronize(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(IsSynchronizeOn());
}

void CMidiFormView::OnEditSelect() {
    CMidiSelectionDialog dialog(GetMidi(), this);
    dialog.DoModal();
}

void CMidiFormView::RegisterActions() {
    RegisterMidiViewActions<CMidiFormView>();
    NVQtActionManager::Get()->RegisterAction<CMidiFormView>(
        kCmdSelect, NVQtActionManager::CreateCallback(0, &CMidiFormView::OnEditSelect), nullptr);
}

} // namespace nv
