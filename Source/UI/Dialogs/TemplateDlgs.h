// The two small dialogs that ask for a template's name: one picks a stored template to load, the other asks for
// the name to store one under. The subclasses fill the list with tablature tunings or percussion maps; the
// callers load or store the template themselves and ignore an empty name.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/UI/Dialogs/CustTabTemplates.h"
#include "Source/UI/Dialogs/DrumSetTemplates.h"

#include <string>
#include <vector>

namespace nv {

class CLoadTemplateDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CLoadTemplateDlg)
public:
    static constexpr unsigned kTemplateId = 368;
    static constexpr int kIdTemplate = 2177;

    explicit CLoadTemplateDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    CComboBox m_cmbTemplate;
    CString m_strTemplate;

protected:
    // Empties the list, adds the names in order and selects the first.
    void FillList(const std::vector<std::string>& names);
};

class CSaveTemplateDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CSaveTemplateDlg)
public:
    static constexpr unsigned kTemplateId = 369;
    static constexpr int kIdTemplate = 2176;

    explicit CSaveTemplateDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    // Stays open, without a message, while the name is empty once white space is trimmed.
    void OnOK() override;

    CButton m_btnOK;
    CString m_strTemplate;
    CComboBox m_cmbTemplate;

protected:
    // Empties the list and adds the names in order, selecting none so that the field starts empty.
    void FillList(const std::vector<std::string>& names);
};

class CCustTabLoadTemplateDlg : public CLoadTemplateDlg {
    Q_OBJECT
public:
    explicit CCustTabLoadTemplateDlg(CWnd* pParent = nullptr) : CLoadTemplateDlg(pParent) {}
    bool OnInitDialog() override;

    CCustTabTemplates m_Templates;
};

class CDrumSetLoadTemplateDlg : public CLoadTemplateDlg {
    Q_OBJECT
public:
    explicit CDrumSetLoadTemplateDlg(CWnd* pParent = nullptr) : CLoadTemplateDlg(pParent) {}
    bool OnInitDialog() override;

    CDrumSetTemplates m_Templates;
};

class CCustTabSaveTemplateDlg : public CSaveTemplateDlg {
    Q_OBJECT
public:
    explicit CCustTabSaveTemplateDlg(CWnd* pParent = nullptr) : CSaveTemplateDlg(pParent) {}
    bool OnInitDialog() override;
};

class CDrumSetSaveTemplateDlg : public CSaveTemplateDlg {
    Q_OBJECT
public:
    explicit CDrumSetSaveTemplateDlg(CWnd* pParent = nullptr) : CSaveTemplateDlg(pParent) {}
    bool OnInitDialog() override;
};

} // namespace nv
