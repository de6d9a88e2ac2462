// The score's text styles on a working copy: add styles, change a style's font, colour and frame, delete styles,
// save a style to the user's library and load styles from it, with a preview of a sample text. The driver runs the
// dialog for a score and makes its result one undo step.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/ETextStyleMgr.h"

#include <vector>

namespace nv {

class CScore;
class CScoreOperator;

// The sample text drawn in one style of a table.
class CTextCtrl : public CStatic {
public:
    void OnDraw(CDC* pDC) override;

    int m_nStyle = 0;
    CETextStyleMgr* m_pStyles = nullptr;
    CString m_strText;
};

class CTextStylesDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CTextStylesDlg)
public:
    static constexpr unsigned kTemplateId = 208;
    static constexpr int kIdList = 1120;
    static constexpr int kIdAddStyle = 1024;
    static constexpr int kIdModifyStyle = 1025;
    static constexpr int kIdDeleteStyle = 1026;
    static constexpr int kIdSelectColor = 1027;
    static constexpr int kIdSaveStyle = 2012;
    static constexpr int kIdLoadStyles = 2016;
    static constexpr int kIdPreview = 1076;
    static constexpr unsigned kStandardStyleNotDeleted = 34000;
    static constexpr unsigned kTextsTakeDefault = 34001;
    static constexpr unsigned kStyleExistsCaption = 63061;
    static constexpr unsigned kStyleExists = 63062;
    static constexpr unsigned kStyleSaved = 63063;
    // A style name holds at most this many bytes before its terminator.
    static constexpr int kMaxNameBytes = 63;

    CTextStylesDlg(CETextStyleMgr* styles, CString sample, CWnd* pParent);

    // The name cut to kMaxNameBytes bytes without splitting a UTF-8 character.
    static CString CutStyleName(const CString& name);

    void InstallHandlers() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    virtual void OnSelChange();
    virtual void OnAddStyle();
    virtual void OnModifyStyle();
    virtual void OnModifyStyleSelectColor();
    virtual void OnModifyStyleAttributes();
    virtual void OnDeleteStyle();
    virtual void OnBnClickedToLibraryButton();
    virtual void OnBnClickedFromLibraryButton();
    void ChangeDialogFont();

    // The position in the caller's table that the working position will have after OK: existing styles keep
    // theirs, added ones follow the caller's styles in the order they were added.
    int CallerPosition(int working) const;

    CETextStyleMgr* m_pCallerStyles;
    CETextStyleMgr m_Working;
    std::vector<int> m_anPositionMap;
    std::vector<int> m_anDeleted;
    int m_nStyleCount = 0;
    int m_nLastExisting = -1;
    int m_nCurrentStyle = 0;
    bool m_bLocked = false;
    CString m_strSample;
    CListBox m_list;
    CTextCtrl m_preview;
    CButton m_btnSave;

private:
    struct CForm;
    tagETextStyle& Current();
    void EnableByStyle();
    void RepaintPreview();
    int m_nCallerSize = 0;
    CForm* m_pForm = nullptr;
};

class CTextStyleDlgInterface {
public:
    CTextStyleDlgInterface(CScore* score, CScoreOperator* op) : m_pScore(score), m_pOperator(op) {}
    // Runs the dialog on a copy of the score's styles; after OK one step "Change text styles". Answers the
    // dialog's current style (working position) after OK, -1 after Cancel.
    int ProcessTextStyleDlg(int firstStyle, bool locked);

private:
    CScore* m_pScore;
    CScoreOperator* m_pOperator;
};

} // namespace nv
