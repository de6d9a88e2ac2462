/*
 * Runs copy, paste, cut, delete and velocity/duration scaling on a whole part or on one track, for
 * the views that show them. A command first asks the view for its part or track, and for clipboard
 * work the installed host for the clipboard, and returns false when one of these is absent.
 * Changes then go through RunStep or ChangeVDStep, which open a step on the model's operator, call
 * the change as a lambda and finish or cancel the step. The plain copies and the two
 * PasteClipboardTo methods bypass these helpers, so they open no step and refresh no view.
 */
#include "Source/MIDI/Views/MidiPerPartView.h"

#include "Source/MIDI/Dialogs/MidiPasteDialog.h"
#include "Source/MIDI/Dialogs/MidiVelocityDurationDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/ScoreOperator.h"

namespace nv {

namespace {

// Install only stores this pointer and nothing here deletes it, so the host must outlive its use
// or be replaced by null. While it is null there is no clipboard, and the clipboard commands below
// return false.
IMidiViewHost* g_pHost = nullptr;

// The common tail of a clipboard change: the changed measures back to notation when the part (or track) belongs
// to the score, else the instruments corrected; the step finished; the views told.
void Reconcile(CMidiPart* part, CMidiTrack* track, CScoreOperator* op, CMidiClipboard* clipboard) {
    // A given track decides alone, even if its part has a counterpart in the score; the part is
    // asked only when the command worked on the whole part and passed a null track.
    const bool inScore = track ? track->GetCorrespondingStaff() != nullptr : part->GetCorrespondingPart() != nullptr;
    if (inScore) {
        // The clipboard's list of touched measures drives the conversion, so a change that touched
        // none leaves the notation and the page layout alone.
        if (!clipboard->GetTouchedMeasures().empty()) {
            CMidi2Score::ReconvertMeasures(clipboard->GetTouchedMeasures(), op);
            part->RearrangeScorePages();
            part->RearrangeScorePages();
        }
    } else if (track) {
        track->CorrectInstruments(op);
    } else {
        part->CorrectInstruments(op);
    }
    // The conversion and the instrument correction above use the same operator before the step
    // closes, so one undo takes them back together with the clipboard change. The views are told
    // last, when the model is complete.
    op->FinishOperation();
    UpdateAllViewsOf(part->GetMidi());
}

// Runs one clipboard change in its own undo step; a failed change leaves nothing in the model or the list.
template <class F>
bool RunStep(CMidiPart* part, CMidiTrack* track, unsigned step, CMidiClipboard* clipboard, F change) {
    CScoreOperator* op = part->GetMidi()->GetOperator();
    // Without an operator the change is refused before it runs, because nothing could take it
    // back.
    if (!op)
        return false;
    op->BeginOperation(step);
    // The lambda runs synchronously inside the open step, which is why the callers may capture
    // their locals by reference.
    if (!change()) {
        op->CancelOperation();
        return false;
    }
    Reconcile(part, track, op, clipboard);
    return true;
}

// The common work of both variants: the scaling in one step, then the part back to notation when it belongs to
// the score (else its instruments corrected); a failed scaling leaves no step. Every view is told either way.
template <class F> void ChangeVDStep(CMidiPart* part, F scale) {
    CMidi* midi = part->GetMidi();
    CScoreOperator* op = midi->GetOperator();
    if (!op)
        return;
    op->BeginOperation(CMidiPerPartView::kStepChangeVD);
    // The scaling receives the operator so that its edits are recorded in the step just opened;
    // its result alone decides between finishing and cancelling.
    if (scale(op)) {
        if (part->GetCorrespondingPart()) {
            CMidi2Score::ReconvertPart(part, op);
            part->RearrangeScorePages();
            part->RearrangeScorePages();
        } else {
            part->CorrectInstruments(op);
        }
        op->FinishOperation();
    } else {
        op->CancelOperation();
    }
    UpdateAllViewsOf(midi);
}

// The dialog's percentages as factors for change; accepted at 100 % and 100 %, or cancelled, it changes nothing.
template <class F> bool RunVelocityDurationDialog(CWnd* parent, F change) {
    CMidiVelocityDurationDialog dialog(parent);
    // Cancelling counts as handled, hence true; false is left for a change that could not be
    // carried out. The percentages become factors below, so 150 gives 1.5 and 50 gives 0.5.
    if (dialog.DoModal() != IDOK || (dialog.m_nVelocity == 100 && dialog.m_nDuration == 100))
        return true;
    return change(dialog.m_nVelocity / 100.0, dialog.m_nDuration / 100.0);
}

// What an accepted "Paste Special" dialog asks for.
CMidiPasteSpecialValues PasteValuesOf(const CMidiPasteDialog& dialog, CMidiPart* part) {
    CMidiPasteSpecialValues values;
    values.choice = dialog.m_nPasteMode;
    values.repetitions = static_cast<int>(dialog.m_nRepetitions);
    values.startTime = dialog.m_nStartTime;
    // Without a target track the index is -1, which the part's PasteSpecial refuses. The track's
    // PasteSpecial ignores the index and looks up its own track.
    values.trackIndex = dialog.m_pTargetTrack ? part->FindTrack(dialog.m_pTargetTrack) : -1;
    values.allToOneTrack = dialog.m_nTarget == 1;
    return values;
}

} // namespace

IMidiViewHost* IMidiViewHost::Get() {
    return g_pHost;
}

void IMidiViewHost::Install(IMidiViewHost* host) {
    g_pHost = host;
}

CMidiClipboard* GetMidiViewsClipboard() {
    return g_pHost ? g_pHost->GetMidiClipboard() : nullptr;
}

void UpdateHasClipboard(CCmdUI* pCmdUI, bool timeTypeAllows) {
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    // The null test comes before IsEmpty, so the command is simply disabled as long as no host is
    // installed.
    pCmdUI->Enable(timeTypeAllows && clipboard && !clipboard->IsEmpty());
}

// ---- CMidiPerPartView

MidiPasteMode CMidiPerPartView::PasteModeForChoice(int choice) {
    return MidiPasteModeOfEntry(choice);
}

bool CMidiPerPartView::CopyPartToClipboard() {
    CMidiPart* part = GetPart();
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (!part || !part->GetMidi() || !clipboard)
        return false;
    // Each copy, cut and delete in these two classes makes this call on its part or track before
    // it hands it to the clipboard; keep that order.
    part->SelectedToCopyAll(true);
    return clipboard->CopyPart(part);
}

bool CMidiPerPartView::PasteClipboardToPart(long time, int repetitions, int firstTrack, MidiPasteMode mode,
                                            bool allToOneTrack, bool newTracks) {
    CMidiPart* part = GetPart();
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (!part || !part->GetMidi() || !clipboard)
        return false;
    // A bare paste: it opens no step, converts nothing back to notation and tells no view. A
    // caller that wants these has to provide them, as OnPaste does through RunStep.
    return clipboard->Paste(part, repetitions, time, firstTrack, mode, allToOneTrack, newTracks);
}

bool CMidiPerPartView::OnPaste(long time) {
    CMidiPart* part = GetPart();
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (!part || !part->GetMidi() || !clipboard)
        return false;
    return RunStep(part, nullptr, kStepPaste, clipboard, [&] {
        return clipboard->Paste(part, 1, time, clipboard->GetSourceTrackIndex(), MidiPasteAdd, false, false);
    });
}

int CMidiPerPartView::ProposedPasteTrack(const CMidiPart* part, int track) {
    const int count = part ? part->GetNumTracks(false) : 0;
    if (count == 0)
        return -1;
    // A negative index is treated like one past the end. With 3 tracks, 1 stays 1, while 5 and -1
    // both give 2.
    return track >= count || track < 0 ? count - 1 : track;
}

bool CMidiPerPartView::PasteSpecial(const CMidiPasteSpecialValues& values) {
    CMidiPart* part = GetPart();
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (!part || !part->GetMidi() || !clipboard)
        return false;
    // The index is checked against the part as it is now, before a step is opened, so a missing or
    // outdated target makes no undo entry.
    if (values.trackIndex < 0 || values.trackIndex >= part->GetNumTracks(false))
        return false;
    return RunStep(part, nullptr, kStepPaste, clipboard, [&] {
        // Choice 0 differs from the others by the last argument, which asks for new tracks; the
        // mode comes from PasteModeForChoice for every choice.
        return clipboard->Paste(part, values.repetitions, values.startTime, values.trackIndex,
                                PasteModeForChoice(values.choice), values.allToOneTrack, values.choice == 0);
    });
}

bool CMidiPerPartView::OnPasteSpecial(long time, int track, CWnd* parent) {
    CMidiPart* part = GetPart();
    if (!part || !part->GetMidi() || !GetMidiViewsClipboard())
        return false;
    CMidiPasteDialog dialog(part, parent);
    dialog.m_nInitialTime = time;
    dialog.m_nTarget = 0;
    const int proposed = ProposedPasteTrack(part, track);
    // A part without tracks gives -1, and the dialog then starts with no target instead of an
    // invalid index.
    dialog.m_pTargetTrack = proposed >= 0 ? part->GetTrack(static_cast<unsigned>(proposed)) : nullptr;
    if (dialog.DoModal() != IDOK)
        return true;
    return PasteSpecial(PasteValuesOf(dialog, part));
}

bool CMidiPerPartView::CutOrDelete(bool cut) {
    CMidiPart* part = GetPart();
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (!part || !part->GetMidi() || !clipboard)
        return false;
    return RunStep(part, nullptr, kStepCut, clipboard, [&] {
        // The marking happens inside the step and before the clipboard call, for cutting and
        // deleting alike.
        part->SelectedToCopyAll(true);
        return cut ? clipboard->CutPart(part) : clipboard->DeleteFromPart(part);
    });
}

bool CMidiPerPartView::OnCut() {
    return CutOrDelete(true);
}

bool CMidiPerPartView::OnDelete() {
    return CutOrDelete(false);
}

bool CMidiPerPartView::ChangeVD(double velocityFactor, double durationFactor) {
    CMidiPart* part = GetPart();
    if (!part || !part->GetMidi())
        return false;
    ChangeVDStep(part, [&](CScoreOperator* op) {
        return CMidiVelocityDurationDialog::ChangeVDPart(op, part, velocityFactor, durationFactor);
    });
    // True means that there was a part to work on. A scaling that failed was cancelled inside
    // ChangeVDStep and is not reported here.
    return true;
}

bool CMidiPerPartView::OnVelocityDuration(CWnd* parent) {
    if (!GetPart())
        return false;
    return RunVelocityDurationDialog(parent,
                                     [this](double velocity, double duration) { return ChangeVD(velocity, duration); });
}

// ---- CMidiPerTrackView

bool CMidiPerTrackView::CopyTrackToClipboard() {
    CMidiTrack* track = GetTrack();
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (!track || !track->GetPart() || !track->GetPart()->GetMidi() || !clipboard)
        return false;
    track->SelectedToCopyAll(true);
    return clipboard->CopyTrack(track);
}

bool CMidiPerTrackView::PasteClipboardToTrack(long time, int repetitions, MidiPasteMode mode, bool newTracks) {
    CMidiTrack* track = GetTrack();
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (!track || !track->GetPart() || !track->GetPart()->GetMidi() || !clipboard)
        return false;
    CMidiPart* part = track->GetPart();
    // The track is passed as its current index in the part, and the fixed true sends all the
    // clipboard's tracks to it.
    return clipboard->Paste(part, repetitions, time, part->FindTrack(track), mode, true, newTracks);
}

bool CMidiPerTrackView::OnPaste(long time) {
    CMidiTrack* track = GetTrack();
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (!track || !track->GetPart() || !track->GetPart()->GetMidi() || !clipboard)
        return false;
    CMidiPart* part = track->GetPart();
    return RunStep(part, track, CMidiPerPartView::kStepPaste, clipboard,
                   [&] { return clipboard->Paste(part, 1, time, part->FindTrack(track), MidiPasteAdd, true, false); });
}

bool CMidiPerTrackView::PasteSpecial(const CMidiPasteSpecialValues& values) {
    CMidiTrack* track = GetTrack();
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (!track || !track->GetPart() || !track->GetPart()->GetMidi() || !clipboard)
        return false;
    CMidiPart* part = track->GetPart();
    return RunStep(part, track, CMidiPerPartView::kStepPaste, clipboard, [&] {
        // The target index and the one-track flag in values are not read: the view's own track is
        // looked up again and everything goes to it.
        return clipboard->Paste(part, values.repetitions, values.startTime, part->FindTrack(track),
                                CMidiPerPartView::PasteModeForChoice(values.choice), true, values.choice == 0);
    });
}

bool CMidiPerTrackView::OnPasteSpecial(long time, CWnd* parent) {
    CMidiTrack* track = GetTrack();
    // The part is reached through the track, so one test of part covers both a missing track and a
    // track outside any part.
    CMidiPart* part = track ? track->GetPart() : nullptr;
    if (!part || !part->GetMidi() || !GetMidiViewsClipboard())
        return false;
    CMidiPasteDialog dialog(part, parent);
    dialog.m_nInitialTime = time;
    dialog.m_nTarget = 1;
    dialog.m_bTrackChoice = false;
    dialog.m_pTargetTrack = track;
    if (dialog.DoModal() != IDOK)
        return true;
    // The paste goes to the view's track as it is now, whatever the dialog shows.
    return PasteSpecial(PasteValuesOf(dialog, part));
}

bool CMidiPerTrackView::CutOrDelete(bool cut) {
    CMidiTrack* track = GetTrack();
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (!track || !track->GetPart() || !track->GetPart()->GetMidi() || !clipboard)
        return false;
    // Passing the track as well as its part makes Reconcile decide by the track's staff, and
    // correct the instruments of this track only when it has none.
    return RunStep(track->GetPart(), track, CMidiPerPartView::kStepCut, clipboard, [&] {
        track->SelectedToCopyAll(true);
        return cut ? clipboard->CutTrack(track) : clipboard->DeleteFromTrack(track);
    });
}

bool CMidiPerTrackView::ChangeVD(double velocityFactor, double durationFactor) {
    CMidiTrack* track = GetTrack();
    if (!track || !track->GetPart() || !track->GetPart()->GetMidi())
        return false;
    // The scaling is limited to the track, but ChangeVDStep converts the whole part afterwards if
    // the part belongs to the score.
    ChangeVDStep(track->GetPart(), [&](CScoreOperator* op) {
        return CMidiVelocityDurationDialog::ChangeVDTrack(op, track, velocityFactor, durationFactor);
    });
    return true;
}

bool CMidiPerTrackView::OnVelocityDuration(CWnd* parent) {
    if (!GetTrack())
        return false;
    return RunVelocityDurationDialog(parent,
                                     [this](double velocity, double duration) { return ChangeVD(velocity, duration); });
}

bool CMidiPerTrackView::OnCut() {
    return CutOrDelete(true);
}

bool CMidiPerTrackView::OnDelete() {
    return CutOrDelete(false);
}

} // namespace nv
