// What a click of the insert tool does in hidden-symbols mode (the symbol under the pointer is hidden or shown
// again), and the end of the inline editing of a tablature note's fret.
#include "Source/Mac/MacMFC/ScrView.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/TimeSignatureChunk.h"

#include <algorithm>
#include <array>

namespace nv {

namespace {

// The measure symbols whose own hidden flag the toggle inverts.
constexpr std::array<unsigned, 12> kHideableMeasureSymbols = {
    MakeTag("acc~"), MakeTag("al8~"), MakeTag("clef"), MakeTag("cre~"), MakeTag("dyns"), MakeTag("dyn~"),
    MakeTag("guch"), MakeTag("pedl"), MakeTag("slu~"), MakeTag("temp"), MakeTag("tri~"), MakeTag("tup~"),
};

} // namespace

bool CScoreContext::IsHideableTag(unsigned tag) {
    return std::find(kHideableMeasureSymbols.begin(), kHideableMeasureSymbols.end(), tag) !=
               kHideableMeasureSymbols.end() ||
           tag == MakeTag("stem") || tag == MakeTag("rest") || tag == MakeTag("note") || tag == MakeTag("tmsg") ||
           tag == MakeTag("kysg");
}

void CScoreContext::HideSelectedSymbol(CPointEx&) {
    CheckLayout();
    if (IsInPrintPreview() || !m_pHilighted || !m_pOperator)
        return;
    CChunk* chunk = m_pHilighted->GetChunk();
    if (!chunk || !m_pHilighted->IsOperationRealizable(static_cast<unsigned>(Mode() & CEMFPalettes::kHitMask),
                                                       static_cast<int>(ActiveCommand()), 0))
        return;
    // Each setter is an undo step "Change chunk visibility" of its own.
    const unsigned tag = chunk->GetTag();
    if (std::find(kHideableMeasureSymbols.begin(), kHideableMeasureSymbols.end(), tag) !=
        kHideableMeasureSymbols.end()) {
        if (auto* symbol = dynamic_cast<CMeasureChunk*>(chunk))
            symbol->SetHidden(m_pOperator, !symbol->IsHidden());
    } else if (tag == MakeTag("stem") || tag == MakeTag("rest")) {
        if (auto* duration = dynamic_cast<CDurationChunk*>(chunk))
            duration->SetHidden(m_pOperator, !duration->IsHidden());
    } else if (tag == MakeTag("note")) {
        // A notehead is hidden with its chord.
        auto* note = dynamic_cast<CNoteChunk*>(chunk);
        if (CStemChunk* stem = note ? note->GetStem() : nullptr)
            stem->SetHidden(m_pOperator, !stem->IsHidden());
    } else if (tag == MakeTag("tmsg")) {
        if (auto* time = dynamic_cast<CTimeSignatureChunk*>(chunk))
            time->SetHidden(m_pOperator, !time->IsHidden());
    } else if (tag == MakeTag("kysg")) {
        if (auto* key = dynamic_cast<CKeySignatureChunk*>(chunk))
            key->SetHidden(m_pOperator, !key->IsHidden());
    }
}

void CScoreContext::StopEditingTabulatureNote() {
    if (CTabulatureNoteChunk* note = GetEditedTabulatureNote())
        note->SetEditState(CTabulatureNoteChunk::esNone);
    m_nEditedTabNoteId = 0;
    m_pEditedTabNotePart = nullptr;
    if (CScrView* wnd = m_pView ? m_pView->GetScrollWnd() : nullptr)
        wnd->KillTimer(kTabEditTimer);
    InvalidateView();
}

} // namespace nv
