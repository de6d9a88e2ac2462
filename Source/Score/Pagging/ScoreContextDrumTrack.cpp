// The editing context's automatic drum track (the pattern chooser and what its answers do) and the MIDI events
// of the score's MIDI symbols.
#include "Source/Score/Pagging/ScoreContext.h"

#include "Source/MIDI/DrumPatternList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Operations/ScoreAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"

namespace nv {

namespace {
constexpr unsigned kStepChangeDrumTrack = 44156; // "Change automatic drum track pattern"
// The answers of the pattern chooser that EditAutomaticDrumTrack acts on; with any other answer it
// does nothing further.
constexpr int kDrumChooserOk = 1;
constexpr int kDrumChooserModify = 2125;
constexpr int kDrumChooserNewPattern = 2126;
} // namespace

// The chooser works on a local list, part and pattern. The score receives the list and part only
// through the atom in the OK case, which is what makes the change undoable.
void CScoreContext::EditAutomaticDrumTrack() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    CScore* score = GetScore();
    if (!dialogs || !score)
        return;
    CDrumPatternList list = score->GetDrumPatternList();
    // The chooser starts on the part that already holds the drum track, or on the first part when
    // there is none.
    CPart* part = score->GetDrumTrackPart() ? score->GetDrumTrackPart() : score->GetPart(0);
    CDrumData pattern;
    switch (dialogs->RunAutomaticDrumTrackDialog(score, list, part, pattern)) {
    case kDrumChooserOk:
        // Without an operator the OK answer has no effect, since the change must be recorded as a
        // step.
        if (CScoreOperator* op = GetOperator()) {
            op->BeginOperation(kStepChangeDrumTrack);
            op->ExecuteAtom(new COpScoreDrumTrack(score, list, part));
            op->FinishOperation();
        }
        break;
    // The last two answers open documents through the dialogs and execute no atom on this score.
    // Only this one uses the pattern the chooser filled in.
    case kDrumChooserModify:
        dialogs->EditDrumPatternInNewDocument(pattern);
        break;
    case kDrumChooserNewPattern:
        dialogs->NewDocumentForDrumPattern();
        break;
    default:
        break;
    }
}

// Turns the clicked x into a MIDI track and a time, then leaves the editing to the dialog. The
// pages are laid out again only if the dialog reports a change.
void CScoreContext::ProgramChange(int x) {
    CMidi* midi = m_pScore ? m_pScore->GetCorrespondingMidi() : nullptr;
    CStaff* row = m_pCurrentStaff ? m_pCurrentStaff->GetStaff() : nullptr;
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!row || !m_pView || !midi || !dialogs || row->GetIndex() < 0)
        return;
    // The row's track: the one at the row's place among the tracks that are not tempo tracks.
    CMidiTrack* track = nullptr;
    int place = 0;
    for (CMidiTrack* t = midi->GetNextTrack(nullptr); t && !track; t = midi->GetNextTrack(t)) {
        if (t->IsTempoTrack())
            continue;
        // The count advances only on tracks that are not tempo tracks. With a tempo track followed
        // by A and B, row 0 gets A and row 1 gets B. A row beyond the last track finds none, and
        // the method returns.
        if (place++ == row->GetIndex())
            track = t;
    }
    if (!track)
        return;
    // Stays 0, the start of the piece, when no measure is found at x or the measure has no MIDI
    // counterpart.
    long time = 0;
    CMeasure* measure = nullptr;
    int local = 0;
    if (m_pCurrentStaff->FindMeasureForScreenX(x, measure, local, true) && measure) {
        // The offset is computed again for the measure that was found, replacing the one returned
        // by the search.
        m_pCurrentStaff->GetLocalPosInMeasure(measure, x, local);
        if (CMidiMeasure* midiMeasure = measure->GetCorrespondingMidiMeasure()) {
            CMidiSystem* system = midiMeasure->GetSystem();
            if (!system)
                return;
            // The time is the bar's start plus a share of its length. With a base duration of
            // 1920, a width of 400 and an offset of 100, that adds 1920 * 100 / 400 = 480. A
            // measure of no width yields the bar's start and avoids dividing by zero.
            const int width = measure->GetCurrentWidth();
            const long base = system->GetMeasureBaseDuration();
            time =
                system->GetStartTime() + (width > 0 ? static_cast<long>(static_cast<double>(base) * local / width) : 0);
        }
    }
    if (!dialogs->EditProgramChangeAt(midi, track, time))
        return;
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

// The symbol is only the way to its MIDI event: the event is handed to the dialogs for deletion
// together with the operator, and no layout is requested here.
void CScoreContext::DeleteMidiChunk(CMidiChunk* chunk) {
    CMidi* midi = m_pScore ? m_pScore->GetCorrespondingMidi() : nullptr;
    CMidiTrackEvent* event = chunk ? chunk->GetCorrespondingMidiEvent() : nullptr;
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!event || !m_pView || !midi || !dialogs)
        return;
    dialogs->DeleteMidiEvent(midi, event, m_pOperator);
}

} // namespace nv
