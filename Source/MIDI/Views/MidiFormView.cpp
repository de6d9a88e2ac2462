#include "Source/MIDI/Views/MidiFormView.h"

#include "Source/MIDI/Dialogs/MidiSelectionDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Operations/OperationDocument.h"

namespace nv {

IMPLEMENT_DYNAMIC(CMidiFormView, CFormView)

CMidiFormView::CMidiFormView(const char* lpszTemplateName) : CFormView(lpszTemplateName) {
    m_timeType = MidiTimeDisplay;
}

CMidiFormView::CMidiFormView(unsigned nIDTemplate) : CFormView(nIDTemplate) {
    m_timeType = MidiTimeDisplay;
}

CMidi* CMidiFormView::GetMidi() const {
    auto* document = dynamic_cast<IOperationDocument*>(GetDocument());
    return document ? document->GetMidi() : nullptr;
}

void CMidiFormView::OnViewPlaybackDetails() {
    SetTimeType(m_timeType != MidiTimeReal ? MidiTimeReal : MidiTimeDisplay);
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
    NVQtActionManager* manager = NVQtActionManager::Get();
    using V = CMidiFormView;
    manager->RegisterAction<V>(CMidiView::kCmdShowActualPlayback,
                               NVQtActionManager::CreateCallback(0, &V::OnViewPlaybackDetails),
                               &V::OnUpdateViewPlaybackDetails);
    for (unsigned id = CMidiView::kCmdSnapFirst; id <= CMidiView::kCmdSnapLast; ++id)
        manager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnNoteSnap), &V::OnUpdateNoteSnap);
    manager->RegisterAction<V>(CMidiView::kCmdSynchronize, NVQtActionManager::CreateCallback(0, &V::OnViewSynchronize),
                               &V::OnUpdateViewSynchronize);
    manager->RegisterAction<V>(kCmdSelect, NVQtActionManager::CreateCallback(0, &V::OnEditSelect), nullptr);
}

} // namespace nv
