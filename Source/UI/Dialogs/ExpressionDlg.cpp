/*
 * Builds the expression dialog's form and keeps its text, language and definition in step. The
 * constructor hands over a callback that makes the widgets, gives them control ids and connects
 * their signals to the handlers. The handlers read the controls with UpdateData(true), ask m_List,
 * and write the result back. Opening the dialog loads the glossary, settles the language, fills
 * the combo box and then shows the definition, in that order. The chosen language lives in a
 * static member, so it outlasts the dialog object.
 */
#include "Source/UI/Dialogs/ExpressionDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/FormWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText ExpressionDlgText{"CExpressionDlg"};

// The form "CExpressionDlg", built in code.
struct CExpressionForm {
    QGridLayout* gridLayout = nullptr;
    QComboBox* combo1 = nullptr;
    QButtonGroup* languages = nullptr;
    NVQtRadioButtonG* radio1 = nullptr;
    QRadioButton* radio2 = nullptr;
    QRadioButton* radio3 = nullptr;
    QRadioButton* radio4 = nullptr;
    QGroupBox* static0 = nullptr;
    QVBoxLayout* definitionLayout = nullptr;
    QLabel* definition = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CExpressionDlg");
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        combo1 = NamedFormWidget(new QComboBox(dialog), "combo1");
        combo1->setEditable(true);
        // By default Qt adds the text of an editable combo box to its list when Enter is pressed;
        // NoInsert keeps free text out of the glossary terms.
        combo1->setInsertPolicy(QComboBox::NoInsert);
        combo1->setMinimumWidth(260);
        gridLayout->addWidget(combo1, 0, 0, 1, 4);
        languages = NamedFormWidget(new QButtonGroup(dialog), "languages");
        radio1 = NamedFormWidget(new NVQtRadioButtonG(dialog), "radio1");
        radio2 = NamedFormWidget(new QRadioButton(dialog), "radio2");
        radio3 = NamedFormWidget(new QRadioButton(dialog), "radio3");
        radio4 = NamedFormWidget(new QRadioButton(dialog), "radio4");
        int column = 0;
        // The order here must follow CExpressionList::Language, as the group is exchanged as an
        // index: radio3 is the third button, index 2, kFrench. The cast gives the braced list one
        // element type, without which the loop would not compile.
        for (QRadioButton* button : {static_cast<QRadioButton*>(radio1), radio2, radio3, radio4}) {
            languages->addButton(button);
            gridLayout->addWidget(button, 1, column++);
        }
        radio1->setChecked(true);
        static0 = NamedFormWidget(new QGroupBox(dialog), "static0");
        definitionLayout = new QVBoxLayout(static0);
        definition = NamedFormWidget(new QLabel(static0), "definition");
        definition->setWordWrap(true);
        definitionLayout->addWidget(definition);
        gridLayout->addWidget(static0, 2, 0, 1, 4);
        buttonBox = CenteredOkCancelButtons(dialog);
        gridLayout->addWidget(buttonBox, 3, 0, 1, 4);
        dialog->setWindowTitle(ExpressionDlgText("Expression"));
        radio1->setText(ExpressionDlgText("Italian"));
        radio2->setText(ExpressionDlgText("German"));
        radio3->setText(ExpressionDlgText("French"));
        radio4->setText(ExpressionDlgText("English"));
        static0->setTitle(ExpressionDlgText("Definition"));
        // Only a filler: OnInitDialog ends with OnExpressionChange, which replaces it.
        definition->setText(ExpressionDlgText("Static"));
    }
};

} // namespace

int CExpressionDlg::m_nLanguage = CExpressionList::kItalian;

CExpressionDlg::CExpressionDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CExpressionForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->combo1, kIdExpression, kKindComboBox);
        // When its edit field loses the focus, an editable combo box takes the list entry that matches the text
        // with its completer's sensitivity to case: a term typed in other capitals ("Dolce") came back spelt as
        // the glossary has it whenever the dialog had the focus. The caller gets the text as typed.
        if (QCompleter* pCompleter = pUI->combo1->completer())
            pCompleter->setCaseSensitivity(Qt::CaseSensitive);
        // The first button stands for the whole group, so the language is exchanged as the group's index.
        SetControlID(pUI->radio1, kIdItalian, kKindGroupRadioButton);
        SetControlID(pUI->radio2, kIdGerman, kKindRadioButton);
        SetControlID(pUI->radio3, kIdFrench, kKindRadioButton);
        SetControlID(pUI->radio4, kIdEnglish, kKindRadioButton);
        SetControlID(pUI->definition, kIdDefinition, kKindStatic);
        // Qt sends clicked for a user's click but not when code sets a button checked, so writing
        // the language into the group does not come back here as a change of language.
        for (QAbstractButton* button : pUI->languages->buttons())
            QObject::connect(button, &QAbstractButton::clicked, this, [this] { OnLangChange(); });
        QObject::connect(pUI->combo1, &QComboBox::editTextChanged, this, [this] { OnExpressionChange(); });
        QObject::connect(pUI->combo1, &QComboBox::currentIndexChanged, this, [this] { OnExpressionSelChange(); });
        return pDialog;
    });
}

// Runs both ways: into the controls with UpdateData(false), into the members with
// UpdateData(true). As the handlers read the controls at each change, m_strExpression and
// m_nLanguage already hold the user's input before OK is pressed, and keep it after Cancel.
void CExpressionDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdExpression, m_cbExpression);
    DDX_CBString(pDX, kIdExpression, m_strExpression);
    DDX_Radio(pDX, kIdItalian, m_nLanguage);
    DDX_Text(pDX, kIdDefinition, m_strDefinition);
    DDX_Control(pDX, kIdDefinition, m_stDefinition);
}

bool CExpressionDlg::OnInitDialog() {
    // In MFC the base call runs the first data exchange, which attaches m_cbExpression to its
    // control; filling the list below relies on that.
    CDialog::OnInitDialog();
    m_List.Load(kGlossaryPath);
    if (!m_strExpression.IsEmpty())
        m_nLanguage = m_List.FindLanguage(m_strExpression);
    // The list is filled before the exchange because filling empties the combo box;
    // UpdateData(false) then puts in the caller's text and checks the language button.
    m_List.FillForLanguage(m_cbExpression, m_nLanguage);
    UpdateData(false);
    OnExpressionChange();
    return true;
}

void CExpressionDlg::OnLangChange() {
    // Text and language are read first, since the refill clears the combo box, and written back
    // once the new terms are in.
    UpdateData(true);
    m_List.FillForLanguage(m_cbExpression, m_nLanguage);
    UpdateData(false);
}

void CExpressionDlg::OnExpressionChange() {
    UpdateData(true);
    // The search covers all four languages, not just the chosen one, so a German term typed while
    // Italian is selected still shows its meaning.
    m_strDefinition = m_List.FindDescription(m_strExpression);
    // Sets just the definition. A full UpdateData(false) would also rewrite the field in which the
    // user is typing.
    m_stDefinition.SetWindowText(m_strDefinition);
}

void CExpressionDlg::OnExpressionSelChange() {
    OnExpressionChange();
}

} // namespace nv
