// The editing context's automatic drum track: the pattern chooser and what its answers do.
#include "Source/Score/Pagging/ScoreContext.h"

#include "Source/MIDI/DrumPatternList.h"
#include "Source/Operations/ScoreAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Score.h"

namespace nv {

namespace {
constexpr unsigned kStepChangeDrumTrack = 44156; // "Change automatic drum track pattern"
constexpr int kDrumChooserOk = 1;
constexpr int kDrumChooserModify = 2125;
constexpr int kDrumChooserNewPattern = 2126;
} // namespace

void CScoreContext::EditAutomaticDrumTrack() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    CScore* score = GetScore();
    if (!dialogs || !score)
        return;
    CDrumPatternList list = score->GetDrumPatternList();
    CPart* part = score->GetDrumTrackPart() ? score->GetDrumTrackPart() : score->GetPart(0);
    CDrumData pattern;
    switch (dialogs->RunAutomaticDrumTrackDialog(score, list, part, pattern)) {
    case kDrumChooserOk:
        if (CScoreOperator* op = GetOperator()) {
            op->BeginOperation(kStepChangeDrumTrack);
            op->ExecuteAtom(new COpScoreDrumTrack(score, list, part));
            op->FinishOperation();
        }
        break;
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

} // namespace nv
