/*
 * Builds the Format Score dialog from Qt widgets and runs it through MFC-style data exchange. The
 * form struct creates and lays out the widgets, and the constructor gives them the numeric ids by
 * which DoDataExchange moves values between widgets and members. Once OnInitDialog has filled the
 * form, toggling a box saves the form and then enables or disables the controls that depend on it.
 * OK checks the lengths of the switched-on options before closing, while "Fit to page" ends the
 * dialog at once with its own code. Ids, object names and the lists in EnableItems have to stay in
 * step.
 */
#include "Source/UI/Dialogs/FormatScoreDlg.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/UI/Dialogs/FormWidgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace nv {

namespace {

constexpr unsigned kRealValueText = 61713; // "Please enter an real value"

constexpr CFormText FormatScoreText{"CFormatScoreDlg"};

// The form "CFormatScoreDlg", built in code: a grid of five columns.
struct CFormatScoreForm {
    // The pointers stay null until setupUi has run, so the id assignments and connections in the
    // constructor need a form that is already set up.
    QGridLayout* gridLayout = nullptr;
    QCheckBox* checkBoxScaleScore = nullptr;
    QPushButton* btnFingOptimal = nullptr;
    NVQtSpinBox* spinBoxScale = nullptr;
    QLabel* labelPercent = nullptr;
    QCheckBox* checkBoxNumOfMeasures = nullptr;
    NVQtSpinBox* spinBoxMeasures = nullptr;
    QCheckBox* checkBoxSetupIndents = nullptr;
    QLabel* labelIndent = nullptr;
    QLineEdit* lineEditIndent = nullptr;
    QLabel* labelUnitIndent = nullptr;
    QCheckBox* checkBoxSetupSpacing = nullptr;
    QLabel* labelOverStaff = nullptr;
    QLineEdit* lineEditOverStaff = nullptr;
    QLabel* labelUnitOverStaff = nullptr;
    QLabel* labelBelowStaff = nullptr;
    QLineEdit* lineEditBelowStaff = nullptr;
    QLabel* labelUnitBelowStaff = nullptr;
    QLabel* labelBetweenSystems = nullptr;
    QLineEdit* lineEditBetweenSystems = nullptr;
    QLabel* labelUnitBetweenSystems = nullptr;
    QPushButton* btnOpenPageSetup = nullptr;
    QPushButton* btnFitToPage = nullptr;
    QCheckBox* checkBoxApplyPunctuation = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // One length row: its label, edit and unit label.
    void LengthRow(QDialog* dialog, int row, QLabel*& label, const char* labelName, QLineEdit*& edit,
                   const char* editName, QLabel*& unit, const char* unitName) {
        // The widget pointers come in by reference, so the new widgets land in the struct's own
        // fields. Columns 1 to 3 are used and column 0 stays free, which sets the row in beneath
        // the check box that heads it. The texts are set later, at the end of setupUi.
        label = NewNamedWidget<QLabel>(dialog, labelName);
        edit = NewNamedWidget<QLineEdit>(dialog, editName);
        unit = NewNamedWidget<QLabel>(dialog, unitName);
        gridLayout->addWidget(label, row, 1);
        gridLayout->addWidget(edit, row, 2);
        gridLayout->addWidget(unit, row, 3);
    }

    // The grid has to be made first, because LengthRow and the addWidget calls use it. Qt's
    // default tab order follows the order in which widgets are created, so moving a creation step
    // also changes how the Tab key walks the form.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CFormatScoreDlg");
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        checkBoxScaleScore = NewNamedWidget<QCheckBox>(dialog, "checkBoxScaleScore");
        gridLayout->addWidget(checkBoxScaleScore, 2, 0, 1, 5);
        btnFingOptimal = NewNamedWidget<QPushButton>(dialog, "btnFingOptimal");
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press this one instead of OK.
        btnFingOptimal->setAutoDefault(false);
        gridLayout->addWidget(btnFingOptimal, 3, 1);
        spinBoxScale = NewNamedWidget<NVQtSpinBox>(dialog, "spinBoxScale");
        // OnInitDialog sets the same limits, 10 to 300, through the spin control wrapper. Change
        // both places together, and likewise the 1 to 10 of the measures box.
        spinBoxScale->setRange(10, 300);
        gridLayout->addWidget(spinBoxScale, 3, 2);
        labelPercent = NewNamedWidget<QLabel>(dialog, "labelPercent");
        gridLayout->addWidget(labelPercent, 3, 3);
        checkBoxNumOfMeasures = NewNamedWidget<QCheckBox>(dialog, "checkBoxNumOfMeasures");
        gridLayout->addWidget(checkBoxNumOfMeasures, 4, 0, 1, 2);
        spinBoxMeasures = NewNamedWidget<NVQtSpinBox>(dialog, "spinBoxMeasures");
        spinBoxMeasures->setRange(1, 10);
        gridLayout->addWidget(spinBoxMeasures, 4, 2);
        checkBoxSetupIndents = NewNamedWidget<QCheckBox>(dialog, "checkBoxSetupIndents");
        gridLayout->addWidget(checkBoxSetupIndents, 5, 0, 1, 5);
        LengthRow(dialog, 6, labelIndent, "labelIndent", lineEditIndent, "lineEditIndent", labelUnitIndent,
                  "labelUnitIndent");
        checkBoxSetupSpacing = NewNamedWidget<QCheckBox>(dialog, "checkBoxSetupSpacing");
        gridLayout->addWidget(checkBoxSetupSpacing, 7, 0, 1, 5);
        LengthRow(dialog, 8, labelOverStaff, "labelOverStaff", lineEditOverStaff, "lineEditOverStaff",
                  labelUnitOverStaff, "labelUnitOverStaff");
        LengthRow(dialog, 9, labelBelowStaff, "labelBelowStaff", lineEditBelowStaff, "lineEditBelowStaff",
                  labelUnitBelowStaff, "labelUnitBelowStaff");
        LengthRow(dialog, 10, labelBetweenSystems, "labelBetweenSystems", lineEditBetweenSystems,
                  "lineEditBetweenSystems", labelUnitBetweenSystems, "labelUnitBetweenSystems");
        auto* pageRow = new QHBoxLayout();
        btnOpenPageSetup = NewNamedWidget<QPushButton>(dialog, "btnOpenPageSetup");
        btnOpenPageSetup->setAutoDefault(false);
        // The button is created and gets its id like the others, but stays hidden, so "Fit to
        // page" is the one that shows at the left of this row.
        btnOpenPageSetup->setVisible(false);
        pageRow->addWidget(btnOpenPageSetup);
        btnFitToPage = NewNamedWidget<QPushButton>(dialog, "btnFitToPage");
        btnFitToPage->setAutoDefault(false);
        pageRow->addWidget(btnFitToPage);
        // The stretch takes up the spare width, which keeps the buttons at their natural size on
        // the left.
        pageRow->addStretch();
        gridLayout->addLayout(pageRow, 12, 0, 1, 5);
        checkBoxApplyPunctuation = NewNamedWidget<QCheckBox>(dialog, "checkBoxApplyPunctuation");
        gridLayout->addWidget(checkBoxApplyPunctuation, 14, 0, 1, 5);
        buttonBox = CenteredOkCancelButtons(dialog);
        gridLayout->addWidget(buttonBox, 15, 0, 1, 5);

        dialog->setWindowTitle(FormatScoreText("Format Score"));
        checkBoxScaleScore->setText(FormatScoreText("Scale entire score"));
        btnFingOptimal->setText(FormatScoreText("Find Optimal"));
        labelPercent->setText("%");
        checkBoxNumOfMeasures->setText(FormatScoreText("Set num of measures per system to"));
        checkBoxSetupIndents->setText(FormatScoreText("Setup indents"));
        labelIndent->setText(FormatScoreText("Indent of first system:"));
        checkBoxSetupSpacing->setText(FormatScoreText("Setup spacing"));
        labelOverStaff->setText(FormatScoreText("Over staff:"));
        labelBelowStaff->setText(FormatScoreText("Below staff:"));
        labelBetweenSystems->setText(FormatScoreText("Between systems:"));
        for (QLabel* unit : {labelUnitIndent, labelUnitOverStaff, labelUnitBelowStaff, labelUnitBetweenSystems})
            unit->setText(FormatScoreText("inches"));
        btnOpenPageSetup->setText(FormatScoreText("Open Page Setup"));
        btnFitToPage->setText(FormatScoreText("Fit to page"));
        checkBoxApplyPunctuation->setText(FormatScoreText("Apply punctuation"));
    }
};

// A length shows three decimals, which is how precisely the caller hands it in.
void ExchangeLength(CDataExchange* pDX, CDialog& dialog, int id, double& value) {
    // DDX_Text works in both directions. When the form is being filled, its text is then replaced
    // by one with three decimals: 0.5 shows as "0.500" and 1.23456 as "1.235". Saving reads the
    // shown text, so an untouched 1.23456 comes back as 1.235.
    DDX_Text(pDX, id, value);
    if (!pDX->m_bSaveAndValidate) {
        char text[64];
        std::snprintf(text, sizeof(text), "%.3f", value);
        dialog.SetDlgItemText(id, text);
    }
}

// An id with no control behind it is passed over, so the id lists in EnableItems can be walked
// without a test for each entry.
void EnableDlgItem(CDialog& dialog, int id, bool enable) {
    if (CWnd* item = dialog.GetDlgItem(id))
        item->EnableWindow(enable);
}

} // namespace

IMPLEMENT_DYNAMIC(CFormatScoreDlg, CDialog)

CFormatScoreDlg::CFormatScoreDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CFormatScoreForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->checkBoxScaleScore, kIdScaleCheck, kKindCheckBox);
        SetControlID(pUI->btnFingOptimal, kIdFindOptimal, kKindButton);
        SetControlID(pUI->spinBoxScale, kIdScaleSpin, kKindSpin);
        // A spin box carries two ids, one for the box and one for its inner line edit.
        // DoDataExchange binds the spin control through the first and reads or writes the number
        // through the second.
        SetControlID(pUI->spinBoxScale->GetRelatedLineEdit(), kIdScaleEdit, kKindEdit);
        SetControlID(pUI->labelPercent, kIdPercent, kKindStatic);
        SetControlID(pUI->checkBoxNumOfMeasures, kIdMeasuresCheck, kKindCheckBox);
        SetControlID(pUI->spinBoxMeasures, kIdMeasuresSpin, kKindSpin);
        SetControlID(pUI->spinBoxMeasures->GetRelatedLineEdit(), kIdMeasuresEdit, kKindEdit);
        SetControlID(pUI->checkBoxSetupIndents, kIdIndentsCheck, kKindCheckBox);
        // The plain numbers 2078 to 2085 belong to the captions and unit labels of the length
        // rows: 2078 and 2079 for the indent, 2083 and 2080 over the staff, 2084 and 2081 below
        // it, 2085 and 2082 between systems. DoDataExchange and EnableItems repeat these numbers,
        // so a change here must be made there too.
        SetControlID(pUI->labelIndent, 2078, kKindStatic);
        SetControlID(pUI->lineEditIndent, kIdIndent, kKindEdit);
        SetControlID(pUI->labelUnitIndent, 2079, kKindStatic);
        SetControlID(pUI->checkBoxSetupSpacing, kIdSpacingCheck, kKindCheckBox);
        SetControlID(pUI->labelOverStaff, 2083, kKindStatic);
        SetControlID(pUI->lineEditOverStaff, kIdOverStaff, kKindEdit);
        SetControlID(pUI->labelUnitOverStaff, 2080, kKindStatic);
        SetControlID(pUI->labelBelowStaff, 2084, kKindStatic);
        SetControlID(pUI->lineEditBelowStaff, kIdBelowStaff, kKindEdit);
        SetControlID(pUI->labelUnitBelowStaff, 2081, kKindStatic);
        SetControlID(pUI->labelBetweenSystems, 2085, kKindStatic);
        SetControlID(pUI->lineEditBetweenSystems, kIdBetweenSystems, kKindEdit);
        SetControlID(pUI->labelUnitBetweenSystems, 2082, kKindStatic);
        SetControlID(pUI->btnOpenPageSetup, kIdOpenPageSetup, kKindButton);
        SetControlID(pUI->checkBoxApplyPunctuation, kIdPunctuationCheck, kKindCheckBox);
        // The toggled signal also fires when code changes a box, not just on a click.
        // AutoOptimalScale relies on that, and it is also why OnChecksChanged needs its
        // m_bInitialised test.
        for (QCheckBox* box : {pUI->checkBoxScaleScore, pUI->checkBoxNumOfMeasures, pUI->checkBoxSetupIndents,
                               pUI->checkBoxSetupSpacing, pUI->checkBoxApplyPunctuation})
            QObject::connect(box, &QCheckBox::toggled, this, [this] { OnChecksChanged(); });
        QObject::connect(pUI->btnFingOptimal, &QPushButton::clicked, this, [this] { OnScaleOptimal(); });
        QObject::connect(pUI->btnFitToPage, &QPushButton::clicked, this, [this] { OnFitToPage(); });
        return pDialog;
    });
}

// One list serves both directions, and pDX decides whether members go to the controls or come back
// from them. A control needs its id from the constructor before it can take part.
void CFormatScoreDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdMeasuresSpin, m_MeasuresSpin);
    DDX_Control(pDX, kIdScaleSpin, m_ScaleSpin);
    DDX_Check(pDX, kIdMeasuresCheck, m_bMeasures);
    DDX_Check(pDX, kIdPunctuationCheck, m_bPunctuation);
    DDX_Check(pDX, kIdIndentsCheck, m_bIndents);
    DDX_Check(pDX, kIdSpacingCheck, m_bSpacing);
    DDX_Check(pDX, kIdScaleCheck, m_bScale);
    DDX_Text(pDX, kIdMeasuresEdit, m_nMeasures);
    DDX_Text(pDX, kIdScaleEdit, m_nScale);
    ExchangeLength(pDX, *this, kIdBetweenSystems, m_dBetweenSystems);
    ExchangeLength(pDX, *this, kIdBelowStaff, m_dBelowStaff);
    ExchangeLength(pDX, *this, kIdOverStaff, m_dOverStaff);
    ExchangeLength(pDX, *this, kIdIndent, m_dIndent);
    // Filling puts the same unit text in all four labels. Saving reads them back one after another
    // into the same member, which leaves the text unchanged as long as the labels agree.
    for (int unit : {2079, 2080, 2081, 2082})
        DDX_Text(pDX, unit, m_strUnit);
}

bool CFormatScoreDlg::OnInitDialog() {
    // The base call comes first because it runs the first data exchange, which binds
    // m_MeasuresSpin and m_ScaleSpin. The range and buddy calls below need them bound.
    CDialog::OnInitDialog();
    m_MeasuresSpin.SetRange32(1, 10);
    m_ScaleSpin.SetRange32(10, 300);
    // Toggles that came while the form was being filled were ignored, so the flag is set only now
    // and EnableItems is called once by hand to bring the controls into line with the loaded
    // values.
    m_bInitialised = true;
    EnableItems();
    m_MeasuresSpin.SetBuddy(GetDlgItem(kIdMeasuresEdit));
    m_ScaleSpin.SetBuddy(GetDlgItem(kIdScaleEdit));
    return true;
}

// Goes by the members, not by the boxes on screen, so after a change by the user UpdateData(true)
// has to run first, as it does in OnChecksChanged.
void CFormatScoreDlg::EnableItems() {
    EnableDlgItem(*this, kIdMeasuresEdit, m_bMeasures != 0);
    EnableDlgItem(*this, kIdMeasuresSpin, m_bMeasures != 0);
    for (int id : {kIdOverStaff, kIdBelowStaff, kIdBetweenSystems, 2083, 2084, 2085, 2080, 2081, 2082})
        EnableDlgItem(*this, id, m_bSpacing != 0);
    for (int id : {kIdIndent, 2078, 2079})
        EnableDlgItem(*this, id, m_bIndents != 0);
    for (int id : {kIdScaleEdit, kIdPercent, kIdScaleSpin})
        EnableDlgItem(*this, id, m_bScale != 0);
    // "Find Optimal" needs two things: the scale option switched on, and an optimal scale supplied
    // by the caller.
    EnableDlgItem(*this, kIdFindOptimal, m_bScale != 0 && m_bHasOptimalScale);
}

void CFormatScoreDlg::OnChecksChanged() {
    // The boxes toggle while the form is being filled too; the enabling follows once it is.
    if (!m_bInitialised)
        return;
    UpdateData(true);
    EnableItems();
}

void CFormatScoreDlg::OnScaleOptimal() {
    // Saving first keeps what the user has typed. UpdateData(false) rewrites the whole form from
    // the members, so with 4 typed for the measures and 2 still in m_nMeasures, the box would
    // otherwise jump back to 2.
    UpdateData(true);
    m_nScale = m_nOptimalScale;
    UpdateData(false);
}

void CFormatScoreDlg::OnFitToPage() {
    // Ends the dialog without UpdateData, so the members keep the values of the last exchange and
    // edits made since then are not picked up. The caller recognises this way out by the code 10.
    EndDialog(kEndFitToPage);
}

void CFormatScoreDlg::AutoOptimalScale() {
    // The widgets are looked up by the object names given in setupUi, so renaming one there makes
    // this method return without doing anything.
    NVQtDialog* dialog = GetQtDialog();
    auto* box = dialog ? dialog->findChild<QCheckBox*>("checkBoxScaleScore") : nullptr;
    auto* button = dialog ? dialog->findChild<QPushButton*>("btnFingOptimal") : nullptr;
    if (!box || !button)
        return;
    // If this changes the box on an initialised dialog, the toggled signal runs OnChecksChanged,
    // which may enable the button. The test of isEnabled therefore has to come after it.
    box->setChecked(true);
    // Unshown, and also when there is no optimal scale to find, the click's work is done directly.
    if (button->isEnabled() && button->isVisible())
        button->click();
    else
        OnScaleOptimal();
}

void CFormatScoreDlg::OnOK() {
    // A failed exchange leaves the dialog open, and the lengths are not looked at.
    if (!UpdateData(true))
        return;
    const int factor = CScoreContext::FormatScoreUnitFactor();
    int units = 0;
    // An option that is switched off counts as valid whatever its field holds: with m_bIndents at
    // 0 the indent is not converted at all. The converted units are not used here; just the
    // success of the conversion matters. After one refusal the && skips the remaining lengths.
    bool valid = !m_bIndents || CScoreContext::FormatScoreLength(m_dIndent, factor, units);
    if (m_bSpacing)
        for (double length : {m_dBetweenSystems, m_dOverStaff, m_dBelowStaff})
            valid = valid && CScoreContext::FormatScoreLength(length, factor, units);
    // Returning before CDialog::OnOK keeps the dialog open for a correction. The members already
    // hold the refused values, since UpdateData has run.
    if (!valid) {
        AfxMessageBox(kRealValueText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDialog::OnOK();
}

} // namespace nv
