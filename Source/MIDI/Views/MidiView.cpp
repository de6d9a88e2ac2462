#include "Source/MIDI/Views/MidiView.h"

#include "Source/MIDI/Dialogs/MidiEventDialog.h"
#include "Source/MIDI/Dialogs/MidiFileDialog.h"
#include "Source/MIDI/Dialogs/MidiSelectionDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Score.h"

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

namespace {

// The event of that id in its track's measure at the time; null when it is gone.
CMidiTrackEvent* FindEventAgain(CMidiTrack* track, unsigned id, long time) {
    CMidiMeasure* measure = track ? track->GetMeasureForTime(time, false) : nullptr;
    return measure ? measure->GetEventByID(id) : nullptr;
}

} // namespace

void CMidiView::DeleteEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op) {
    // Cancelling the caller's open operation undoes what it held, and may take the event with it (a program change
    // made for the dialog): the event is looked up again by its id afterwards, and only a live one is removed.
    // With no step open nothing is undone and the event stands as it is (the events the score makes all carry
    // id 0, so a look-up could find another one).
    CMidiTrack* track = event ? event->GetTrack() : nullptr;
    const unsigned id = event ? event->GetID() : 0;
    const long time = event ? event->GetAbsTime() : 0;
    const bool cancel = op != nullptr && op->GetDepth() > 0;
    if (midi && !op)
        op = midi->GetOperator();
    if (!op)
        return;
    if (cancel) {
        op->CancelOperation();
        if (event)
            event = FindEventAgain(track, id, time);
    }
    op->BeginOperation(kStepDeleteEvent);
    if (event)
        event->OpRemove(op);
    op->FinishOperation();
    if (midi && midi->GetDocument())
        midi->GetDocument()->UpdateMidiViews(nullptr, kMidiHintRebuild, nullptr);
}

bool CMidiView::OffersDelete(CMidiTrackEvent* event, bool allowDelete) {
    // A program change made from the score belongs to the score: deleting it here would not last.
    const auto* change = dynamic_cast<CMidiProgramChange*>(event);
    return allowDelete && change && !change->IsDefault();
}

int CMidiView::EditEvent(CMidiTrackEvent* event, CView* parent, CScoreOperator* op, bool allowDelete) {
    return EditEvent(GetMidi(), event, parent, op, allowDelete);
}

int CMidiView::EditEvent(CMidi* midi, CMidiTrackEvent* event, CView* parent, CScoreOperator* op, bool allowDelete) {
    if (!event)
        return kEventCancel;
    CMidiEventDialog dialog(event, parent, OffersDelete(event, allowDelete));
    const int result = static_cast<int>(dialog.DoModal());
    if (result == kEventOk) {
        if (op)
            op->FinishOperation();
        if (midi)
            UpdateAllViewsOf(midi);
    } else if (result == kEventCancel) {
        if (op)
            op->CancelOperation();
    } else if (result == kEventDelete) {
        DeleteEvent(midi, event, op);
    }
    return result;
}

void CMidiView::FileSettings(CMidiPart* part, CMidiTrack* track) {
    CMidi* midi = GetMidi();
    if (!part || !midi)
        return;
    CMidiFileDialog dialog(part, nullptr);
    // OK with every entry as shown is no edit: the file keeps its events, and nothing asks to save it.
    if (dialog.DoModal() != kEventOk || !dialog.IsChanged())
        return;
    CScoreOperator* op = midi->GetOperator();
    if (op) {
        op->BeginOperation(CMidiFileDialog::kUndoChange);
        if (CMidiSystem* first = part->GetFirstSystem()) {
            if (dialog.IsTimeSignatureChanged()) {
                CMidiTimeSignatureData signature = first->GetSignature();
                signature.m_nNumerator = dialog.GetTimeSignatureNum();
                signature.m_nDenominator = dialog.GetTimeSignatureDen();
                first->OpChangeTimeSignature(op, signature);
            }
            // A key list left without a choice keeps the bar's key.
            if (dialog.IsKeySignatureChanged()) {
                CMidiMeasure* measure = track ? first->GetMeasureByTrack(track) : nullptr;
                if (measure)
                    measure->OpChangeKeySignature(op, dialog.GetKeySignature(), dialog.m_nTonality);
                else
                    first->OpChangeKeySignature(op, dialog.GetKeySignature(), dialog.m_nTonality);
            }
            // The tempo shown, to the nearest beat, stays the file's own when it is left as it was.
            if (dialog.IsTempoChanged())
                first->OpChangeTempoOnMeasureStart(op, CMidiTempo::BPMToMidiTempo(dialog.m_nTempo));
        }
        if (dialog.IsDivisionChanged())
            midi->OpChangeDivision(op, dialog.GetDivision());
        part->CorrectInstruments(op);
        op->FinishOperation();
    }
    part->RearrangeScorePages();
    if (dialog.IsInstrumentSetChanged())
        if (CScore* score = midi->GetCorrespondingScore())
            score->GetVoices().SetInstrumentSet(dialog.m_nInstrumentSet);
    UpdateAllViewsOf(midi);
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

void CMidiScrView::OnEditSelect() {
    CMidiSelectionDialog dialog(GetMidi(), this);
    dialog.DoModal();
}

void CMidiScrView::RegisterActions() {
    RegisterMidiViewActions<CMidiScrView>();
    NVQtActionManager::Get()->RegisterAction<CMidiScrView>(
        CMidiView::kCmdSelect, NVQtActionManager::CreateCallback(0, &CMidiScrView::OnEditSelect), nullptr);
}

void UpdateAllViewsOf(CMidi* midi) {
    if (!midi)
        return;
    if (auto* document = dynamic_cast<CDocument*>(midi->GetDocument()))
        document->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
    else if (midi->GetDocument())
        midi->GetDocument()->UpdateMidiViews(nullptr, kMidiHintRebuild, nullptr);
}

// ---- Shared command states

CMidiTrack* NeighbourTrackOf(CMidi* midi, CMidiTrack* track, bool next) {
    if (!midi || !track)
        return nullptr;
    return next ? midi->GetNextTrack(track) : midi->GetPrevTrack(track);
}

void UpdateNoteSnapCommand(CMidi* midi, CCmdUI* pCmdUI) {
    const unsigned current = midi ? midi->GetNoteSnapCommand() : CMidiView::kCmdSnapEighth;
    pCmdUI->SetRadio(pCmdUI->m_nID == current);
}

CUndoManager* MidiUndoListOf(CDocument* document) {
    IMidiViewHost* host = IMidiViewHost::Get();
    return host && document ? host->GetUndoManager(document) : nullptr;
}

void StepMidiUndoList(CDocument* document, bool redo) {
    CUndoManager* undo = MidiUndoListOf(document);
    if (!undo || !(redo ? undo->Redo() : undo->Undo()))
        return;
    auto* scoreDocument = dynamic_cast<IOperationDocument*>(document);
    if (scoreDocument && scoreDocument->GetScore())
        scoreDocument->GetScore()->RearrangePages(nullptr);
    document->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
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
