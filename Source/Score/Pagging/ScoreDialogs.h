// The dialogs that the score's editing context opens belong to the user interface above this library. The user
// interface installs one object that runs them; without it the commands that need a dialog do nothing.
#pragma once

namespace nv {

class CPageInfo;
class CPageInfoManager;
class CScore;
class CScoreSetup;
class CSystemSetup;

class IScoreDialogs {
public:
    virtual ~IScoreDialogs() = default;
    // The new-score dialog in part mode over the score: false for Cancel; on OK the four records the new part is
    // built from, the score setup's type already a catalogue index.
    virtual bool AskNewPart(CScore* pScore, CPageInfo& page, CScoreSetup& setup, CSystemSetup& staffSetup,
                            CPageInfoManager& templates) = 0;

    // The installed dialogs, or null.
    static IScoreDialogs* Get();
    // Installs the dialogs (null removes them); the caller keeps them alive while installed.
    static void Install(IScoreDialogs* pDialogs);
};

} // namespace nv
