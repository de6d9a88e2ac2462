// What playback shows in the score view: a sounding note lights with its whole tie chain, the view first scrolling
// to it, and the left and right arrows jump a measure while the score plays.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Score.h"
#include "Source/UI/Notavia4View.h"

namespace nv {

namespace {

// A tie chain longer than any real one is a damaged one: the walk stops there rather than running in a circle.
constexpr int kLongestTieChain = 100000;

} // namespace

void CNotavia4View::ShowPlayHighlight(CObject* hint) {
    auto* light = dynamic_cast<CPlayHighlight*>(hint);
    CScore* score = GetScore();
    if (!light || !light->m_pScoreNote || !m_pContext || !score)
        return;
    CNoteBaseChunk* note = light->m_pScoreNote;
    CStaffRect* rect = note->GetSingleStaffRect();
    if (!rect) {
        score->CreateAllChunkRectangles();
        rect = note->GetSingleStaffRect();
    }
    if (light->m_bOn && rect) {
        CRect visible;
        GetClientRect(&visible);
        const CPoint scroll = GetScrollPosition();
        visible.OffsetRect(scroll.x, scroll.y);
        m_pContext->ShowStaffRect(rect, true, &visible, true);
    }
    CNoteBaseChunk* first = note;
    for (int i = 0; i < kLongestTieChain && first->GetPrevTiedNote(); ++i)
        first = first->GetPrevTiedNote();
    // Only the state changes here: drawing outside a paint reaches no screen, and the repaint that follows the
    // hint draws the chain lit or put out.
    int steps = 0;
    for (CNoteBaseChunk* tied = first; tied && steps < kLongestTieChain; tied = tied->GetNextTiedNote(), ++steps)
        if (CStaffRect* tiedRect = tied->GetSingleStaffRect())
            m_pContext->Hilight(tiedRect, light->m_bOn, false);
}

bool CNotavia4View::JumpWhilePlaying(int measures) {
    CScore* score = GetScore();
    CMidi* midi = score ? score->GetCorrespondingMidi() : nullptr;
    if (!midi || !midi->IsPlaying() || midi->IsRecording() || !midi->GetState())
        return false;
    midi->GetState()->JumpMeasures(measures);
    return true;
}

} // namespace nv
