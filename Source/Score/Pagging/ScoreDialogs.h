// The dialogs that the score's editing context opens belong to the user interface above this library. The user
// interface installs one object that runs them; without it the commands that need a dialog do nothing.
#pragma once

#include "Source/Score/Pagging/PageInfo.h"

namespace nv {

enum ENF_DURATION : int;
class CScore;
class CScoreSetup;
class CSystemSetup;

// What the page setup dialog hands back: the edited templates and whether every part takes them.
struct CPageSettingsChoice {
    CPageInfoManager templates;
    bool allParts = false;
};

class IScoreDialogs {
public:
    virtual ~IScoreDialogs() = default;
    // The new-score dialog in part mode over the score: false for Cancel; on OK the four records the new part is
    // built from, the score setup's type already a catalogue index.
    virtual bool AskNewPart(CScore* pScore, CPageInfo& page, CScoreSetup& setup, CSystemSetup& staffSetup,
                            CPageInfoManager& templates) = 0;
    // The page setup dialog over choice.templates for a score of scoreParts parts. Answers its end code: 1 OK,
    // 2 Cancel, 20900 Apply, 10 Fit to Page; after OK and Apply the choice holds the dialog's templates and
    // whether all parts take them. With bAuto nothing is shown: templates of recognised pages laid out from
    // recognition are centred on their paper (1); any others answer 2 at once.
    virtual int AskPageSettings(bool bAuto, int scoreParts, CPageSettingsChoice& choice) = 0;

    // ---- Key, time signature and tempo dialogs: each answers the dialog's result (1 OK, 2 Cancel) and leaves
    // the values as the dialog ends with them.
    // The key as the index of the key list (0 seven flats, 7 none, 14 seven sharps) and the "Don't show" check.
    virtual int RunKeySignatureDialog(int& keyIndex, int& dontShow) = 0;
    // Numerator and denominator (0 for the common and cut time symbols) and the suppress-courtesy check.
    virtual int RunTimeSignatureDialog(int& numerator, int& denominator, int& suppressCourtesy) = 0;
    // The beat's note value with its dots, and the beats per minute.
    virtual int RunTempoDialog(ENF_DURATION& baseNote, int& baseDots, int& tempo) = 0;

    // The installed dialogs, or null.
    static IScoreDialogs* Get();
    // Installs the dialogs (null removes them); the caller keeps them alive while installed.
    static void Install(IScoreDialogs* pDialogs);
};

} // namespace nv
