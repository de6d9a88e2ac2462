// The text of an expression mark, typed or picked from the glossary of musical terms in four languages, with the
// meaning of the term shown under it.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/UI/Dialogs/ExpressionList.h"

namespace nv {

class CExpressionDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 349;
    static constexpr int kIdExpression = 2036;
    // The first of the four language buttons; the group is exchanged as one index 0-3.
    static constexpr int kIdItalian = 1179;
    static constexpr int kIdGerman = 1180;
    static constexpr int kIdFrench = 1181;
    static constexpr int kIdEnglish = 1182;
    static constexpr int kIdDefinition = 2092;
    static constexpr const char* kGlossaryPath = ":/expressions.mdt";

    explicit CExpressionDlg(CWnd* pParent = nullptr);

    // Loads the glossary; a text that is a term selects the term's language, any other non-empty text Italian,
    // and an empty one keeps the language chosen last.
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The terms of the chosen language; the typed text stays.
    virtual void OnLangChange();
    // Shows the definition of the text in the edit field.
    virtual void OnExpressionChange();
    virtual void OnExpressionSelChange();

    // The language chosen last, kept for the rest of the run.
    static int m_nLanguage;

    // The text exchanged with the caller: a glossary term or free text.
    CString m_strExpression;
    CString m_strDefinition;
    CExpressionList m_List;
    CComboBox m_cbExpression;
    CStatic m_stDefinition;
};

} // namespace nv
