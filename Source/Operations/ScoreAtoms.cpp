/*
 * Applies undoable changes to settings of the whole score: default tempo, parameters, voices, drum
 * track, title and composer. The atoms share a base that holds the score, given at construction or
 * later through SetDocument. Execute returns false without a score and otherwise writes the new
 * values. CreateInverted returns a new atom that writes the recorded old values; all but the title
 * and composer atom read the score's present values as the old side of that inverse.
 */
#include "Source/Operations/ScoreAtoms.h"

#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Part.h"

namespace nv {

// --- CScoreWideAtom ---

CScoreWideAtom::CScoreWideAtom(CScore* score) {
    SetScore(score);
    SetDepth(0);
}

// Fills in a missing score only: one given at construction is not replaced, and a null document
// changes nothing.
void CScoreWideAtom::SetDocument(IOperationDocument* document) {
    if (!GetScore() && document)
        SetScore(document->GetScore());
}

// --- COpScoreDefaultTempo ---

COpScoreDefaultTempo::COpScoreDefaultTempo(CScore* score, ENF_DURATION duration, int dots, int bpm)
    : CScoreWideAtom(score), m_eNewDuration(duration), m_nNewDots(dots), m_nNewBPM(bpm) {
    // GetDefaultTempo writes its results into its three arguments, so the old tempo is recorded as
    // a whole.
    if (score)
        score->GetDefaultTempo(m_eOldDuration, m_nOldDots, m_nOldBPM);
}

COpScoreDefaultTempo::COpScoreDefaultTempo(CScore* score, ENF_DURATION newDuration, int newDots, int newBPM,
                                           ENF_DURATION oldDuration, int oldDots, int oldBPM)
    : CScoreWideAtom(score), m_eNewDuration(newDuration), m_nNewDots(newDots), m_nNewBPM(newBPM),
      m_eOldDuration(oldDuration), m_nOldDots(oldDots), m_nOldBPM(oldBPM) {}

bool COpScoreDefaultTempo::Execute() {
    if (!GetScore())
        return false;
    GetScore()->SetDefaultTempoDirect(m_eNewDuration, m_nNewDots, m_nNewBPM);
    return true;
}

COperation* COpScoreDefaultTempo::CreateInverted() {
    // Without a score the inverse leads from this atom's new tempo, which is where the score would be.
    ENF_DURATION duration = m_eNewDuration;
    int dots = m_nNewDots;
    int bpm = m_nNewBPM;
    // Replaces the three locals with the score's tempo. After a change from 120 to 90 bpm this
    // reads 90, so the inverse sets 120 and its own inverse leads back to 90.
    if (GetScore())
        GetScore()->GetDefaultTempo(duration, dots, bpm);
    // The score may still be null here; SetDocument can supply it to the inverse later.
    return new COpScoreDefaultTempo(GetScore(), m_eOldDuration, m_nOldDots, m_nOldBPM, duration, dots, bpm);
}

// --- COpScoreParam ---

COpScoreParam::COpScoreParam(CScore* score, CScore::ScoreParamType param, int value)
    : CScoreWideAtom(score), m_eParam(param), m_nNew(value), m_nOld(score ? score->GetScoreParam(param) : 0) {}

COpScoreParam::COpScoreParam(CScore* score, CScore::ScoreParamType param, int newValue, int oldValue)
    : CScoreWideAtom(score), m_eParam(param), m_nNew(newValue), m_nOld(oldValue) {}

bool COpScoreParam::Execute() {
    if (!GetScore())
        return false;
    GetScore()->SetScoreParamDirect(m_eParam, m_nNew);
    return true;
}

COperation* COpScoreParam::CreateInverted() {
    // Read from the score when there is one, so that the inverse records what the score holds and
    // not just what this atom meant to write.
    const int now = GetScore() ? GetScore()->GetScoreParam(m_eParam) : m_nNew;
    return new COpScoreParam(GetScore(), m_eParam, m_nOld, now);
}

// --- COpScoreVoicesChange ---

COpScoreVoicesChange::COpScoreVoicesChange(CScore* score, const CVoices& voices)
    : CScoreWideAtom(score), m_New(voices), m_Old(score ? score->GetVoices() : voices) {}

COpScoreVoicesChange::COpScoreVoicesChange(CScore* score, const CVoices& newVoices, const CVoices& oldVoices)
    : CScoreWideAtom(score), m_New(newVoices), m_Old(oldVoices) {}

bool COpScoreVoicesChange::Execute() {
    if (!GetScore())
        return false;
    GetScore()->SetVoices(&m_New);
    return true;
}

// If the atom was built from voices alone with a null score, old and new are the same, and the
// inverse writes those voices again.
COperation* COpScoreVoicesChange::CreateInverted() {
    return new COpScoreVoicesChange(GetScore(), m_Old, GetScore() ? GetScore()->GetVoices() : m_New);
}

// --- COpScoreDrumTrack ---

COpScoreDrumTrack::COpScoreDrumTrack(CScore* score, const CDrumPatternList& patterns, CPart* part)
    : CScoreWideAtom(score), m_New(patterns), m_nNewPartID(PartIDOf(part)) {
    // List and part are recorded together because Execute replaces both in one call.
    if (score) {
        m_Old = score->GetDrumPatternList();
        m_nOldPartID = PartIDOf(score->GetDrumTrackPart());
    }
}

COpScoreDrumTrack::COpScoreDrumTrack(CScore* score, const CDrumPatternList& newPatterns, unsigned newPartID,
                                     const CDrumPatternList& oldPatterns, unsigned oldPartID)
    : CScoreWideAtom(score), m_New(newPatterns), m_nNewPartID(newPartID), m_Old(oldPatterns), m_nOldPartID(oldPartID) {}

// Maps a null part to kNoPart, so that having no drum-track part can be recorded and restored like
// a part id.
unsigned COpScoreDrumTrack::PartIDOf(const CPart* part) {
    return part ? part->GetID() : kNoPart;
}

bool COpScoreDrumTrack::Execute() {
    CScore* score = GetScore();
    if (!score)
        return false;
    // The part is looked up on each run because its object may have been deleted and re-created
    // under the same id since the atom was built. kNoPart reaches the score as a null part.
    CPart* part = m_nNewPartID == kNoPart ? nullptr : score->FindPartByID(m_nNewPartID);
    score->SetDrumPatternList(&m_New, part);
    return true;
}

COperation* COpScoreDrumTrack::CreateInverted() {
    CScore* score = GetScore();
    if (!score)
        return new COpScoreDrumTrack(score, m_Old, m_nOldPartID, m_New, m_nNewPartID);
    return new COpScoreDrumTrack(score, m_Old, m_nOldPartID, score->GetDrumPatternList(),
                                 PartIDOf(score->GetDrumTrackPart()));
}

// --- COpScoreTitleComposer ---

COpScoreTitleComposer::COpScoreTitleComposer(CScore* score, const CString& title, const CString& composer)
    : CScoreWideAtom(score), m_strNewTitle(title), m_strNewComposer(composer) {
    if (score) {
        m_strOldTitle = score->GetTitle();
        m_strOldComposer = score->GetComposer();
    }
}

COpScoreTitleComposer::COpScoreTitleComposer(CScore* score, const CString& newTitle, const CString& newComposer,
                                             const CString& oldTitle, const CString& oldComposer)
    : CScoreWideAtom(score), m_strNewTitle(newTitle), m_strNewComposer(newComposer), m_strOldTitle(oldTitle),
      m_strOldComposer(oldComposer) {}

bool COpScoreTitleComposer::Execute() {
    if (!GetScore())
        return false;
    GetScore()->SetTitle(m_strNewTitle);
    GetScore()->SetComposer(m_strNewComposer);
    return true;
}

COperation* COpScoreTitleComposer::CreateInverted() {
    // Swaps the recorded strings without asking the score, so the result is the same before and
    // after Execute. Both strings always travel together: undoing a change of title alone also
    // writes the composer recorded at construction.
    return new COpScoreTitleComposer(GetScore(), m_strOldTitle, m_strOldComposer, m_strNewTitle, m_strNewComposer);
}

} // namespace nv
