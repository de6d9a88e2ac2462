// The editing context's guitar chord commands: a chord symbol changed or inserted through the guitar chord dialog
// that the user interface installs (IScoreDialogs); without it nothing happens.
#include "Source/Score/Pagging/ScoreContext.h"

#include "Source/Operations/GuitarChordAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

// A null chunk falls back to the highlighted one, and if that is not a guitar chord either,
// nothing happens. The hidden flag is applied to the chord along with the dialog's result, so
// accepting the dialog can also change its visibility.
void CScoreContext::ChangeGuitarChord(CGuitarChordChunk* chunk, int, bool hidden, bool editExisting) {
    if (!chunk && m_pHilighted)
        chunk = dynamic_cast<CGuitarChordChunk*>(m_pHilighted->GetChunk());
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!chunk || !dialogs || !m_pOperator)
        return;
    // A working copy: the dialog never touches the score's symbol, and the copy takes no layout records.
    CGuitarChordChunk working;
    working = *chunk;
    // An edited chord keeps the document properties it already has; otherwise the working copy
    // takes the score's, or null when there is no score.
    working.SetPropertiesOwner(editExisting ? chunk->GetDocProperties()
                                            : (m_pScore ? m_pScore->GetDocProperties() : nullptr));
    // Any result but 1 returns before BeginOperation, so a dismissed dialog leaves the chord as it
    // was and opens no operation.
    if (dialogs->RunGuitarChordDialog(working, !editExisting) != 1)
        return;
    m_pOperator->BeginOperation(IDS_INSERT_GUITAR_CHORD);
    chunk->SetHidden(m_pOperator, hidden);
    RecordOrApply<COpGuitarChordChunkChange>(m_pOperator, chunk, working.GetData(), working.GetDisplayMode());
    m_pOperator->FinishOperation();
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

// The current hidden symbols mode decides the flag: a visible chord accepted here while that mode
// is on becomes hidden, and a hidden one accepted while it is off becomes visible.
void CScoreContext::GuitarChordProperties() {
    auto* chord = m_pHilighted ? dynamic_cast<CGuitarChordChunk*>(m_pHilighted->GetChunk()) : nullptr;
    if (chord)
        ChangeGuitarChord(chord, 0, IsInHiddenSymbolsMode(), true);
}

// The dialog runs first, and x is resolved to a measure and position only once it returns 1.
void CScoreContext::InsertGuitarChord(int x, int, bool hidden) {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !m_pOperator)
        return;
    CGuitarChordChunk working;
    working.SetPropertiesOwner(m_pScore ? m_pScore->GetDocProperties() : nullptr);
    if (dialogs->RunGuitarChordDialog(working, true) != 1)
        return;
    m_pOperator->BeginOperation(IDS_INSERT_GUITAR_CHORD);
    CMeasure* measure = nullptr;
    int pos = 0;
    if (FindMeasureAndPos(x, true, measure, pos)) {
        measure->Show(m_pOperator, true);
        // The id is taken before the insertion because it is the only handle for finding the new
        // chunk in the measure afterwards.
        const unsigned id = m_pOperator->GetNewID();
        RecordOrApply<COpGuitarChordChunkIns>(m_pOperator, measure, id, pos);
        // The insertion carries only an id and a position, so the dialog's data and display mode
        // follow as a second change within the same operation.
        if (auto* chord = dynamic_cast<CGuitarChordChunk*>(measure->FindChunkByID(id))) {
            chord->SetHidden(m_pOperator, hidden);
            RecordOrApply<COpGuitarChordChunkChange>(m_pOperator, chord, working.GetData(), working.GetDisplayMode());
        }
    }
    m_pOperator->FinishOperation();
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

} // namespace nv
