// The user interface's side of the dialogs the score's editing context opens: installed at start-up.
#pragma once

#include "Source/Score/Pagging/ScoreDialogs.h"

namespace nv {

class CScoreDialogs : public IScoreDialogs {
public:
    // Runs the new-score dialog in part mode and copies its records out on OK.
    bool AskNewPart(CScore* pScore, CPageInfo& page, CScoreSetup& setup, CSystemSetup& staffSetup,
                    CPageInfoManager& templates) override;
    // The key signature, time signature and tempo dialogs, filled with the values and read back from them.
    int RunKeySignatureDialog(int& keyIndex, int& dontShow) override;
    int RunTimeSignatureDialog(int& numerator, int& denominator, int& suppressCourtesy) override;
    int RunTempoDialog(ENF_DURATION& baseNote, int& baseDots, int& tempo) override;
    // The drum pattern chooser; a pattern to modify goes to the application's hand-over pattern and a new
    // document; a new pattern starts with File New.
    int RunAutomaticDrumTrackDialog(CScore* score, CDrumPatternList& list, CPart*& part, CDrumData& pattern) override;
    void EditDrumPatternInNewDocument(const CDrumData& pattern) override;
    void NewDocumentForDrumPattern() override;

    // The symbol property dialogs over the editing context's records.
    int RunNoteDialog(CNoteDialogValues& values) override;
    int RunTwoValueDialog(CTwoValueDialogValues& values) override;
    int RunMultiRestDialog(int& count) override;
    int RunExpressionDialog(CString& text) override;
    int RunBarlineDialog(CBarlineDialogValues& values) override;
    int RunAltEndingsDialog(unsigned& endings) override;
    int RunArpeggioDialog(int& value, int& applyToAll, int& futureFiles) override;
    int RunTrillDialog(int& level, int& applyToAll) override;
    int RunTupletDialog(CTupletDialogValues& values) override;

    // The staff properties dialog (no parent) filled from the values as its opener fills it, read back after.
    int RunStaffPropertiesDialog(CStaffPropDialogValues& values) override;
    bool EditMidiEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op) override;
    bool EditProgramChangeAt(CMidi* midi, CMidiTrack* track, long time) override;
    bool DeleteMidiEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op) override;
    // The bracketing dialog (no parent) over the working flags.
    int RunBracketingDialog(CBracketingInfo& info) override;

    // The guitar chord dialog (no parent, no start command) over a copy of chord.
    int RunGuitarChordDialog(CGuitarChordChunk& chord, bool fromLastChord) override;
    // The percussion map dialog over a copy of drums.
    int RunDrumSetDialog(CDrumSet& drums, int numLines) override;
    // Runs the page setup dialog, shown or (bAuto) unshown, and copies its choice out after OK and Apply.
    int AskPageSettings(bool bAuto, int scoreParts, CPageSettingsChoice& choice) override;
    // Format Score (shown, or with bAuto made unshown and fitted to the optimal scale), the score header, empty
    // pages and Zivad Erido, each filled with the values and read back from it.
    int RunFormatScoreDialog(bool bAuto, CFormatScoreValues& values) override;
    int RunScoreHeaderDialog(CScoreHeaderValues& values) override;
    int RunAddEmptyPagesDialog(int& systems, int& measures) override;
    int RunUnifyScoreDialog(int& dontLaunch, CPart::UnifyScoreOptions& options) override;
    // The application's instance.
    static CScoreDialogs& Instance();
};

} // namespace nv
