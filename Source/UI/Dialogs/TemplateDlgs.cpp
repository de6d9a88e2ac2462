/*
 * Two base dialogs, one for loading and one for saving, each build a small form and bind its combo
 * box to m_cmbTemplate and m_strTemplate through data exchange. Four subclasses differ in where
 * the names come from: after the base OnInitDialog they load a template collection, turn its keys
 * into a list with NamesOf and pass that to FillList. The chosen or typed name ends up in
 * m_strTemplate for the caller to read.
 */
#include "Source/UI/Dialogs/TemplateDlgs.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace nv {

namespace {

// The form "CLoadTemplateDlg": the list of names above OK and Cancel.
struct CLoadTemplateForm {
    QGridLayout* gridLayout = nullptr;
    QComboBox* templateCombo = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The combo box is not editable, so the user can pick a listed name but cannot type one.
    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CLoadTemplateDlg");
        dialog->resize(308, 74);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        templateCombo = NamedFormWidget(new QComboBox(dialog), "templateCombo");
        templateCombo->setEditable(false);
        gridLayout->addWidget(templateCombo, 0, 0);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        gridLayout->addWidget(buttonBox, 1, 0);
        dialog->setWindowTitle(QCoreApplication::translate("CLoadTemplateDlg", "Select template to load"));
    }
};

// The form "CSaveTemplateDlg": the name field with its list, the warning, OK and Cancel.
struct CSaveTemplateForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* static0 = nullptr;
    QComboBox* newTemplateName = nullptr;
    QLabel* static1 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CSaveTemplateDlg");
        dialog->resize(411, 132);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        static0 = NamedFormWidget(new QLabel(dialog), "static0");
        gridLayout->addWidget(static0, 0, 0);
        newTemplateName = NamedFormWidget(new QComboBox(dialog), "newTemplateName");
        // The field accepts a new name as well as a listed one. NoInsert keeps Enter from adding
        // the typed text to the list, which should hold stored names alone.
        newTemplateName->setEditable(true);
        newTemplateName->setInsertPolicy(QComboBox::NoInsert);
        newTemplateName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        gridLayout->addWidget(newTemplateName, 0, 1);
        static1 = NamedFormWidget(new QLabel(dialog), "static1");
        static1->setWordWrap(true);
        // The warning spans both columns, as does the button box under it.
        gridLayout->addWidget(static1, 1, 0, 1, 2);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setCenterButtons(false);
        gridLayout->addWidget(buttonBox, 2, 0, 1, 2);
        dialog->setWindowTitle(QCoreApplication::translate("CSaveTemplateDlg", "Save as template"));
        static0->setText(QCoreApplication::translate("CSaveTemplateDlg", "New template name:"));
        static1->setText(QCoreApplication::translate(
            "CSaveTemplateDlg", "NOTE: Saving a template will overwrite any existing template with the same name."));
    }
};

// Copies the keys in the map's own iteration order, which is therefore the order shown in the
// list. It works for both template collections because it needs just size() and entries with a
// first member.
template <class Map> std::vector<std::string> NamesOf(const Map& map) {
    std::vector<std::string> names;
    names.reserve(map.size());
    for (const auto& entry : map)
        names.push_back(entry.first);
    return names;
}

} // namespace

IMPLEMENT_DYNAMIC(CLoadTemplateDlg, CDialog)
IMPLEMENT_DYNAMIC(CSaveTemplateDlg, CDialog)

CLoadTemplateDlg::CLoadTemplateDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The callback builds the form and gives the combo box its control id. DoDataExchange finds
    // the control by that id, so the two must agree.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CLoadTemplateForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->templateCombo, kIdTemplate, kKindComboBox);
        return pDialog;
    });
}

void CLoadTemplateDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Attaches m_cmbTemplate to the control; FillList works through this member, so it needs the
    // first exchange to have run.
    DDX_Control(pDX, kIdTemplate, m_cmbTemplate);
    DDX_CBString(pDX, kIdTemplate, m_strTemplate);
}

// An empty list of names leaves the combo box empty and without a selection, so index 0 is
// selected only when it exists.
void CLoadTemplateDlg::FillList(const std::vector<std::string>& names) {
    m_cmbTemplate.ResetContent();
    for (const std::string& name : names)
        m_cmbTemplate.AddString(name.c_str());
    if (!names.empty())
        m_cmbTemplate.SetCurSel(0);
}

CSaveTemplateDlg::CSaveTemplateDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CSaveTemplateForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->newTemplateName, kIdTemplate, kKindComboBox);
        return pDialog;
    });
}

// Unlike the load dialog, this one also attaches the OK button, as m_btnOK.
void CSaveTemplateDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, kIdTemplate, m_cmbTemplate);
    DDX_CBString(pDX, kIdTemplate, m_strTemplate);
}

// Reads the field, trims it and refuses an empty result by returning before the base class can
// close the dialog. For example, "  Drop D " is stored as "Drop D", while three spaces leave the
// dialog open.
void CSaveTemplateDlg::OnOK() {
    UpdateData(true);
    m_strTemplate.TrimRight();
    m_strTemplate.TrimLeft();
    if (m_strTemplate.IsEmpty())
        return;
    // The field shows the trimmed name, so that the final exchange hands back the name as it is stored.
    UpdateData(false);
    CDialog::OnOK();
}

void CSaveTemplateDlg::FillList(const std::vector<std::string>& names) {
    m_cmbTemplate.ResetContent();
    for (const std::string& name : names)
        m_cmbTemplate.AddString(name.c_str());
    // Index -1 clears the selection, so an existing name is not offered as the default and
    // overwritten by a quick OK.
    m_cmbTemplate.SetCurSel(-1);
}

// The base call comes first because it runs the exchange that attaches the combo box. m_Templates
// is a public member, so the loaded collection is still there for the caller when the dialog has
// ended.
bool CCustTabLoadTemplateDlg::OnInitDialog() {
    CLoadTemplateDlg::OnInitDialog();
    m_Templates.Load();
    FillList(NamesOf(m_Templates.GetMap()));
    return true;
}

// Same order as the tablature version, with percussion maps as the source.
bool CDrumSetLoadTemplateDlg::OnInitDialog() {
    CLoadTemplateDlg::OnInitDialog();
    m_Templates.Load();
    FillList(NamesOf(m_Templates.GetMap()));
    return true;
}

// The collection is local here: the save dialog needs its names for the list and nothing more
// afterwards.
bool CCustTabSaveTemplateDlg::OnInitDialog() {
    CSaveTemplateDlg::OnInitDialog();
    CCustTabTemplates templates;
    templates.Load();
    FillList(NamesOf(templates.GetMap()));
    return true;
}

// Lists the stored percussion maps, so that the user can choose one to overwrite or type a new
// name.
bool CDrumSetSaveTemplateDlg::OnInitDialog() {
    CSaveTemplateDlg::OnInitDialog();
    CDrumSetTemplates templates;
    templates.Load();
    FillList(NamesOf(templates.GetMap()));
    return true;
}

} // namespace nv
