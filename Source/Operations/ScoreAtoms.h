// Atoms on the score's own settings: the default tempo, a score parameter, the voice table, the automatic drum
// track and the header texts.
//
// These atoms name no path: they hold the score itself, which lives as long as the document whose undo list
// keeps them. The whole-table atoms copy their tables by value. Most of them build their inverse from the score's
// state at the moment the inverse is made, so an inverse always leads from where the score is then back to the
// recorded value.
#pragma once

#include "Source/MIDI/DrumPatternList.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Voices.h"

namespace nv {

// The base of the atoms that hold their score: a document handed over later only fills in a missing score.
class CScoreWideAtom : public CScoreAtomOperation {
public:
    explicit CScoreWideAtom(CScore* score);

    void SetDocument(IOperationDocument* document) override;
};

class COpScoreDefaultTempo : public CScoreWideAtom {
public:
    // The old tempo is read from the score.
    COpScoreDefaultTempo(CScore* score, ENF_DURATION duration, int dots, int bpm);
    COpScoreDefaultTempo(CScore* score, ENF_DURATION newDuration, int newDots, int newBPM, ENF_DURATION oldDuration,
                         int oldDots, int oldBPM);

    // False without a score.
    bool Execute() override;
    // Back to this atom's old tempo, from the score's tempo now.
    COperation* CreateInverted() override;

private:
    ENF_DURATION m_eNewDuration;
    int m_nNewDots;
    int m_nNewBPM;
    ENF_DURATION m_eOldDuration = ENF_DURATION_QUARTER;
    int m_nOldDots = 0;
    int m_nOldBPM = 0;
};

class COpScoreParam : public CScoreWideAtom {
public:
    COpScoreParam(CScore* score, CScore::ScoreParamType param, int value);
    COpScoreParam(CScore* score, CScore::ScoreParamType param, int newValue, int oldValue);

    bool Execute() override;
    // Same parameter, back to this atom's old value from the score's value now.
    COperation* CreateInverted() override;

private:
    CScore::ScoreParamType m_eParam;
    int m_nNew;
    int m_nOld = 0;
};

class COpScoreVoicesChange : public CScoreWideAtom {
public:
    COpScoreVoicesChange(CScore* score, const CVoices& voices);
    COpScoreVoicesChange(CScore* score, const CVoices& newVoices, const CVoices& oldVoices);

    bool Execute() override;
    // Back to this atom's old table from the score's table now.
    COperation* CreateInverted() override;

private:
    CVoices m_New;
    CVoices m_Old;
};

// The patterns of the automatic drum track and the part that plays it.
class COpScoreDrumTrack : public CScoreWideAtom {
public:
    // The drum-part id that names no part.
    static constexpr unsigned kNoPart = 0xFFFFFFFF;

    // part may be null: no part plays the track afterwards.
    COpScoreDrumTrack(CScore* score, const CDrumPatternList& patterns, CPart* part);
    COpScoreDrumTrack(CScore* score, const CDrumPatternList& newPatterns, unsigned newPartID,
                      const CDrumPatternList& oldPatterns, unsigned oldPartID);

    // The part is found by its id; an id that names no part leaves the track without one.
    bool Execute() override;
    // Back to this atom's old list and part from the score's now.
    COperation* CreateInverted() override;

private:
    static unsigned PartIDOf(const CPart* part);

    CDrumPatternList m_New;
    unsigned m_nNewPartID;
    CDrumPatternList m_Old;
    unsigned m_nOldPartID = kNoPart;
};

class COpScoreTitleComposer : public CScoreWideAtom {
public:
    // The old texts are read from the score.
    COpScoreTitleComposer(CScore* score, const CString& title, const CString& composer);
    COpScoreTitleComposer(CScore* score, const CString& newTitle, const CString& newComposer, const CString& oldTitle,
                          const CString& oldComposer);

    bool Execute() override;
    // Both pairs exchanged.
    COperation* CreateInverted() override;

private:
    CString m_strNewTitle;
    CString m_strNewComposer;
    CString m_strOldTitle;
    CString m_strOldComposer;
};

} // namespace nv
