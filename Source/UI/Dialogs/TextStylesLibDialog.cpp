/*
 * Shows the user's style library for choosing and removing styles, and asks for the name of a new
 * style in a second small dialog. The library dialog works directly on the caller's library:
 * removals take effect at once, are remembered in m_RemovedStyles and are given back by OnCancel.
 * List row i must stand for library style i, so the list is rebuilt after each removal. OnOK
 * copies the selected styles to m_ChosenStyles, where the caller reads them after DoModal.
 */
#include "Source/UI/Dialogs/TextStylesLibDialog.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Score/ETextStyleLib.h"
#include "Source/UI/Dialogs/FormWidgets.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <string>

namespace nv {

namespace {

// Each context serves both as the form's object name and as the context its texts are looked up
// with.
constexpr const char* kLibContext = "CTextStylesLibDialog";
constexpr const char* kNewContext = "CTextStylesNewDlg";

// The name field of a style, bounded by its 64 bytes even without a terminator.
std::string StyleName(const tagETextStyle& style) {
    return std::string(style.name, strnlen(style.name, sizeof style.name));
}

// The form "CTextStylesLibDialog": the hint, the list with Remove beside it, OK and Cancel below Remove.
struct CTextStylesLibForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QListWidget* listWidget = nullptr;
    QPushButton* btnRemove = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName(kLibContext);
        dialog->resize(380, 300);
        gridLayout = NamedWidget(new QGridLayout(dialog), "gridLayout");
        label = NamedLabel(dialog, "label",
                           FormText(kLibContext, "Select text styles, that you want to add to active ENF document and "
                                                 "click 'OK'."));
        label->setWordWrap(true);
        listWidget = NewNamedWidget<QListWidget>(dialog, "listWidget");
        btnRemove = NamedWidget(new QPushButton(FormText(kLibContext, "Remove"), dialog), "btnRemove");
        // Keeps Enter from triggering Remove, since push buttons in a QDialog are auto-default by
        // default.
        btnRemove->setAutoDefault(false);
        buttonBox =
            NamedWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setOrientation(Qt::Vertical);
        auto* side = new QVBoxLayout;
        side->addWidget(btnRemove);
        side->addStretch();
        side->addWidget(buttonBox);
        gridLayout->addWidget(label, 0, 0, 1, 2);
        gridLayout->addWidget(listWidget, 1, 0);
        gridLayout->addLayout(side, 1, 1);
        dialog->setWindowTitle(FormText(kLibContext, "Text Style Library"));
    }
};

// The form "CTextStylesNewDlg": the question over the name, OK and Cancel.
struct CTextStylesNewForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName(kNewContext);
        verticalLayout = NamedWidget(new QVBoxLayout(dialog), "verticalLayout");
        label = NamedLabel(dialog, "label", FormText(kNewContext, "Please enter the name of the new style:"));
        lineEdit = NewNamedWidget<QLineEdit>(dialog, "lineEdit");
        buttonBox =
            NamedWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        verticalLayout->addWidget(label);
        verticalLayout->addWidget(lineEdit);
        verticalLayout->addWidget(buttonBox);
        dialog->setWindowTitle(FormText(kNewContext, "Dialog"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CTextStylesLibDialog, CDialog)

CTextStylesLibDialog::CTextStylesLibDialog(CETextStyleLib* library, CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_pLibrary(library) {
    // The form is built when the stored callback runs, not in the constructor. The ids set in it
    // are the ones DoDataExchange binds by.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CTextStylesLibForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->listWidget, kIdList, kKindListBox);
        SetControlID(pUI->btnRemove, kIdRemove, kKindButton);
        QObject::connect(pUI->btnRemove, &QPushButton::clicked, pDialog, [this] { OnBnClickedRemoveButton(); });
        return pDialog;
    });
}

void CTextStylesLibDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdList, m_list);
}

bool CTextStylesLibDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Both lists start empty each time the dialog opens, so a second run neither returns old
    // choices nor gives back old removals.
    m_ChosenStyles.clear();
    m_RemovedStyles.clear();
    UpdateTextStylesList();
    return true;
}

// Fills the list in library order, which sets up the match of row and position that removing and
// choosing depend on. A null library gives an empty list.
void CTextStylesLibDialog::UpdateTextStylesList() {
    m_list.ResetContent();
    for (int i = 0; m_pLibrary && i < m_pLibrary->GetSize(); ++i)
        m_list.AddString(StyleName(m_pLibrary->GetAt(i)).c_str());
}

// Row i of the list is style i of the library: two styles of one name are still two rows, and selecting the
// second takes the second.
void CTextStylesLibDialog::OnBnClickedRemoveButton() {
    if (!m_pLibrary)
        return;
    // Going from the last row up, each RemoveAt moves only styles whose rows have already been
    // handled. The list itself stays unchanged during the loop, so the selection can still be read
    // by row.
    for (int row = m_list.GetCount() - 1; row >= 0; --row) {
        if (row < m_pLibrary->GetSize() && m_list.GetSel(row) > 0) {
            // The style is copied before it leaves the library. Inserting at the front undoes the
            // reversed walk: removing rows 1 and 3 takes 3 first, then puts 1 before it.
            m_RemovedStyles.insert(m_RemovedStyles.begin(), m_pLibrary->GetAt(row));
            m_pLibrary->RemoveAt(row);
        }
    }
    // Rows and library positions match again only after this rebuild.
    UpdateTextStylesList();
}

void CTextStylesLibDialog::OnOK() {
    // Collects copies in list order, so they do not depend on the library later. With nothing
    // selected the dialog still ends with OK and m_ChosenStyles is empty. Styles removed before OK
    // stay removed.
    for (int row = 0; m_pLibrary && row < m_list.GetCount() && row < m_pLibrary->GetSize(); ++row)
        if (m_list.GetSel(row) > 0)
            m_ChosenStyles.push_back(m_pLibrary->GetAt(row));
    CDialog::OnOK();
}

// Gives every style removed in this run back to the library before the dialog closes, so Cancel
// also takes back the removals.
void CTextStylesLibDialog::OnCancel() {
    for (const tagETextStyle& style : m_RemovedStyles)
        if (m_pLibrary)
            m_pLibrary->Add(style);
    CDialog::OnCancel();
}

IMPLEMENT_DYNAMIC(CTextStylesNewDlg, CDialog)

CTextStylesNewDlg::CTextStylesNewDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The line edit needs its id here, because DDX_Text finds it by kIdName.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CTextStylesNewForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->lineEdit, kIdName, kKindEdit);
        return pDialog;
    });
}

void CTextStylesNewDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Works in both directions, as pDX demands: m_strName fills the edit or takes its text. The
    // name is passed on as typed; cutting it and refusing empty or taken names is left to
    // CTextStylesDlg::OnAddStyle.
    DDX_Text(pDX, kIdName, m_strName);
}

} // namespace nv
