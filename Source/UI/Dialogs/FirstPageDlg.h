// The header that the first page of a part shows: the score's title and composer, the part's name, whether the
// part shows title and composer, and the fonts and colours of title and composer. The dialog only holds values;
// the caller fills it from the score and applies the result.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"
#include "Source/Score/Pagging/ScoreDialogs.h"

#include <cstdint>

namespace nv {

class CFirstPageDlg : public CDialog, public CScoreHeaderValues {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 170;
    static constexpr int kIdTitleCheck = 1040;
    static constexpr int kIdComposerCheck = 1041;
    static constexpr int kIdPartNameCheck = 1042;
    static constexpr int kIdTitle = 1152;
    static constexpr int kIdComposer = 1153;
    static constexpr int kIdPartName = 1154;
    // An edit's check box has the edit's id less this.
    static constexpr int kEditToCheck = 112;
    // Screen fonts, effects, TrueType only.
    static constexpr unsigned kFontFlags = 0x40101;

    explicit CFirstPageDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    // The first character typed into an empty field checks the field's box; nothing unchecks it.
    virtual void OnRangeChangeText(int nID);
    virtual void OnComposerFontButton();
    virtual void OnTitleFontButton();
    virtual void OnComposerFontColorButton();
    virtual void OnTitleFontColorButton();

    // The values it shows and hands back are those of CScoreHeaderValues, which it is.

private:
    void ChooseFont(LOGFONTA& font, std::uint32_t& colour);
    void ChooseColour(std::uint32_t& colour);
};

} // namespace nv
