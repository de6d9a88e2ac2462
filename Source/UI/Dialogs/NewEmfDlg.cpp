/*
 * Runs the dialog that collects the settings for a new document or, through DoPartModal, for a new
 * part. The form is built in code, and its widgets get control ids so that the MFC-style data
 * exchange can move values between them and m_ScoreSetup. A chosen type loads a template into
 * m_SystemSetup and from there into the fields, while the custom type takes its numbers from
 * hidden settings. The type list works with positions, which differ from catalogue indexes once
 * the list is shortened for parts, and MapScoreType translates them. OnOK leaves the results in
 * the members.
 */
#include "Source/UI/Dialogs/NewEmfDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/DialogDocumentPageSetup.h"
#include "Source/UI/Strings/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace nv {

namespace {

constexpr CFormText NewEmfText{"CNewEmfDlg"};

// The list entries in catalogue order. Each begins with its code: "+" offered for parts or "-" not, a two-digit
// count (00 removes the entry), "T" for tablature and "P" for percussion.
constexpr const char* kTypeEntries[CNewEmfDlg::kTypeCount] = {
    "+01--Solo / Part",    "+02--Piano",  "-03--Vocal, Piano",  "-03--Solo, Piano", "-01T-TAB",
    "-02T-Guitar and TAB", "-02--SA, TB", "-04--SA, TB, Piano", "-04--S, A, T, B",  "-06--S, A, T, B, Piano",
    "+02--Duet",           "+03--Organ",  "-04--Quartet",       "-05--Quintet",     "-11--Small Orchestra",
    "-16--Orchestra",      "+01-PDrum",   "-01--Custom",
};
// Length of the code in front of the shown name: "+02--Piano" splits into "+02--" and "Piano".
// OnInitDialog cuts at this fixed width, so a new entry must keep it.
constexpr int kCodeLength = 5;

// The fields' bounds, as the spin boxes and the data exchange both keep them.
constexpr int kMinStaves = 1, kMaxStaves = 32;
constexpr int kMinSystems = 1, kMaxSystems = 32;
constexpr int kMinMeasures = 1, kMaxMeasures = 16;
constexpr int kMinStaffSpacing = 72, kMaxStaffSpacing = 720;
constexpr int kMinSystemSpacing = 120, kMaxSystemSpacing = 1200;
constexpr int kMinLineSpacing = 18, kMaxLineSpacing = 180;

// The form "CNewEmfDlg", built in code.
struct CNewEmfForm {
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QCheckBox* titleCheckBox = nullptr;
    QLineEdit* titleLineEdit = nullptr;
    QCheckBox* composerCheckBox = nullptr;
    QLineEdit* composerLineEdit = nullptr;
    QLabel* label = nullptr;
    QLineEdit* partLineEdit = nullptr;
    QLabel* labelSystemType = nullptr;
    QComboBox* systemTypeComboBox = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QGridLayout* gridLayout = nullptr;
    NVQtSpinBox* stavesPerSystemSpinBox = nullptr;
    NVQtSpinBox* numOfSystemsSpinBox = nullptr;
    NVQtSpinBox* measuresInSystemSpinBox = nullptr;
    NVQtSpinBox* staffSpacingSpinBox = nullptr;
    NVQtSpinBox* systemSpacingSpinBox = nullptr;
    NVQtSpinBox* lineSpacingSpinBox = nullptr;
    QVBoxLayout* buttonColumn = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* pageSetupPushButton = nullptr;
    QPushButton* tempoPushButton = nullptr;
    QCheckBox* insertClefsCheckBox = nullptr;

    // Creates the widgets, then sets the tab order, then the texts. The widgets are children of
    // the dialog or of groupBox, so Qt deletes them with the dialog.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CNewEmfDlg");
        // Constructed on the dialog, this becomes its top layout, the one dialog->layout() returns
        // for the size constraint at the end.
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        verticalLayout->setSpacing(10);
        formLayout = NamedFormWidget(new QFormLayout(), "formLayout");
        formLayout->setHorizontalSpacing(15);
        formLayout->setContentsMargins(15, 15, 15, 35);
        titleCheckBox = NamedFormWidget(new QCheckBox(dialog), "titleCheckBox");
        titleLineEdit = NamedFormWidget(new QLineEdit(dialog), "titleLineEdit");
        formLayout->addRow(titleCheckBox, titleLineEdit);
        composerCheckBox = NamedFormWidget(new QCheckBox(dialog), "composerCheckBox");
        composerLineEdit = NamedFormWidget(new QLineEdit(dialog), "composerLineEdit");
        formLayout->addRow(composerCheckBox, composerLineEdit);
        label = NamedFormWidget(new QLabel(dialog), "label");
        partLineEdit = NamedFormWidget(new QLineEdit(dialog), "partLineEdit");
        formLayout->addRow(label, partLineEdit);
        labelSystemType = NamedFormWidget(new QLabel(dialog), "labelSystemType");
        systemTypeComboBox = NamedFormWidget(new QComboBox(dialog), "systemTypeComboBox");
        // The entries go in with their codes still in front; OnInitDialog reads the codes and puts
        // the plain names in their place. Items are added in catalogue order, so at this point an
        // item's position is its type index.
        for (const char* entry : kTypeEntries)
            systemTypeComboBox->addItem(NewEmfText(entry));
        formLayout->addRow(labelSystemType, systemTypeComboBox);
        verticalLayout->addLayout(formLayout);

        horizontalLayout = NamedFormWidget(new QHBoxLayout(), "horizontalLayout");
        horizontalLayout->setSpacing(20);
        horizontalLayout->setContentsMargins(15, 0, 15, 0);
        groupBox = NamedFormWidget(new QGroupBox(dialog), "groupBox");
        gridLayout = NamedFormWidget(new QGridLayout(groupBox), "gridLayout");
        gridLayout->setContentsMargins(6, 6, 6, 6);
        // Each row holds the address of a member pointer, so the loop can create a spin box and
        // store it in the form in one step. The tab order below uses these members and has to come
        // after the loop.
        const struct {
            NVQtSpinBox** spin;
            const char* name;
            const char* label;
        } spins[] = {
            {&stavesPerSystemSpinBox, "stavesPerSystemSpinBox", "Staves per System"},
            {&numOfSystemsSpinBox, "numOfSystemsSpinBox", "Number of Systems"},
            {&measuresInSystemSpinBox, "measuresInSystemSpinBox", "Measures in System"},
            {&staffSpacingSpinBox, "staffSpacingSpinBox", "Staff Spacing"},
            {&systemSpacingSpinBox, "systemSpacingSpinBox", "System Spacing"},
            {&lineSpacingSpinBox, "lineSpacingSpinBox", "Line Spacing"},
        };
        int row = 0;
        // The range of 0 to 100000 set here is provisional; OnInitDialog narrows it to the bounds
        // of the field.
        for (const auto& spin : spins) {
            auto* pLabel = new QLabel(NewEmfText(spin.label), groupBox);
            *spin.spin = new NVQtSpinBox(groupBox);
            (*spin.spin)->setObjectName(spin.name);
            (*spin.spin)->setRange(0, 100000);
            gridLayout->addWidget(pLabel, row, 0);
            gridLayout->addWidget(*spin.spin, row, 1);
            ++row;
        }
        horizontalLayout->addWidget(groupBox);
        buttonColumn = NamedFormWidget(new QVBoxLayout(), "buttonColumn");
        buttonColumn->setSpacing(5);
        buttonColumn->setContentsMargins(0, 25, 0, 15);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setOrientation(Qt::Vertical);
        buttonColumn->addWidget(buttonBox);
        // The expanding spacer takes the spare height, which keeps OK and Cancel at the top of the
        // column and the other two buttons at the bottom.
        buttonColumn->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
        pageSetupPushButton = NamedFormWidget(new QPushButton(dialog), "pageSetupPushButton");
        buttonColumn->addWidget(pageSetupPushButton);
        tempoPushButton = NamedFormWidget(new QPushButton(dialog), "tempoPushButton");
        buttonColumn->addWidget(tempoPushButton);
        horizontalLayout->addLayout(buttonColumn);
        verticalLayout->addLayout(horizontalLayout);
        insertClefsCheckBox = NamedFormWidget(new QCheckBox(dialog), "insertClefsCheckBox");
        verticalLayout->addWidget(insertClefsCheckBox);
        verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

        // Each call puts its second widget right after its first, so the pairs have to form one
        // chain in this order. The Tab key goes through the text fields, the type list and the
        // spin boxes, then the two buttons, and reaches the check boxes last, although the title
        // and composer boxes were created before their fields.
        QWidget::setTabOrder(titleLineEdit, composerLineEdit);
        QWidget::setTabOrder(composerLineEdit, partLineEdit);
        QWidget::setTabOrder(partLineEdit, systemTypeComboBox);
        QWidget::setTabOrder(systemTypeComboBox, stavesPerSystemSpinBox);
        QWidget::setTabOrder(stavesPerSystemSpinBox, numOfSystemsSpinBox);
        QWidget::setTabOrder(numOfSystemsSpinBox, measuresInSystemSpinBox);
        QWidget::setTabOrder(measuresInSystemSpinBox, staffSpacingSpinBox);
        QWidget::setTabOrder(staffSpacingSpinBox, systemSpacingSpinBox);
        QWidget::setTabOrder(systemSpacingSpinBox, lineSpacingSpinBox);
        QWidget::setTabOrder(lineSpacingSpinBox, pageSetupPushButton);
        QWidget::setTabOrder(pageSetupPushButton, tempoPushButton);
        QWidget::setTabOrder(tempoPushButton, titleCheckBox);
        QWidget::setTabOrder(titleCheckBox, composerCheckBox);
        QWidget::setTabOrder(composerCheckBox, insertClefsCheckBox);

        dialog->setWindowTitle(NewEmfText("New Notavia Document"));
        titleCheckBox->setText(NewEmfText("Title"));
        composerCheckBox->setText(NewEmfText("Composer"));
        label->setText(NewEmfText("Part name"));
        labelSystemType->setText(NewEmfText("System Type in Score"));
        groupBox->setTitle(NewEmfText("Settings"));
        pageSetupPushButton->setText(NewEmfText("Page Setup..."));
        tempoPushButton->setText(NewEmfText("Tempo..."));
        insertClefsCheckBox->setText(NewEmfText("Insert Clef Signs Automatically"));
        // The dialog is held at the size its layout asks for, so the user cannot resize it.
        dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
};

IPropertiesOwner* Settings() {
    return CGProperties::getInstance();
}

// A setting reads as 0 when there is no properties owner. As a type index that is the first
// catalogue entry.
int HiddenInt(unsigned id) {
    IPropertiesOwner* owner = Settings();
    return owner ? owner->GetHiddenPropertyValue_int(id) : 0;
}

// Without a properties owner the value is dropped and the caller is not told.
void SetHiddenInt(unsigned id, int value) {
    if (IPropertiesOwner* owner = Settings())
        owner->SetHiddenPropertyValue_int(id, value);
}

} // namespace

CNewEmfDlg::CNewEmfDlg(CWnd* pParent) : CDialog(kIDD, pParent) {
    // The fields start at their lower bounds; the catalogue's values come with the first type chosen.
    m_ScoreSetup.m_nStaffCount = kMinStaves;
    m_ScoreSetup.m_nLinesPerPage = kMinSystems;
    m_ScoreSetup.m_nBarsPerLine = kMinMeasures;
    m_ScoreSetup.m_nFirstDistance = kMinStaffSpacing;
    m_ScoreSetup.m_nLastDistance = kMinSystemSpacing;
    m_ScoreSetup.m_nLineDistance = kMinLineSpacing;
    // The lambda builds the Qt form and assigns the control ids by which GetDlgItem and the DDX
    // calls find the widgets, so ids and kinds here have to agree with DoDataExchange. It captures
    // this and must not run after the object is gone.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CNewEmfForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->titleCheckBox, kIdTitleFlag, kKindCheckBox);
        SetControlID(pUI->titleLineEdit, kIdTitle, kKindEdit);
        SetControlID(pUI->composerCheckBox, kIdComposerFlag, kKindCheckBox);
        SetControlID(pUI->composerLineEdit, kIdComposer, kKindEdit);
        SetControlID(pUI->partLineEdit, kIdPartName, kKindEdit);
        SetControlID(pUI->labelSystemType, kIdTypeLabel, kKindStatic);
        SetControlID(pUI->systemTypeComboBox, kIdType, kKindComboBox);
        const struct {
            NVQtSpinBox* spin;
            int spinId;
            int editId;
        } spins[] = {
            {pUI->stavesPerSystemSpinBox, kIdStavesSpin, kIdStaves},
            {pUI->numOfSystemsSpinBox, kIdSystemsSpin, kIdSystems},
            {pUI->measuresInSystemSpinBox, kIdMeasuresSpin, kIdMeasures},
            {pUI->staffSpacingSpinBox, kIdStaffSpacingSpin, kIdStaffSpacing},
            {pUI->systemSpacingSpinBox, kIdSystemSpacingSpin, kIdSystemSpacing},
            {pUI->lineSpacingSpinBox, kIdLineSpacingSpin, kIdLineSpacing},
        };
        // One Qt spin box stands for two controls, the spin and its edit field. DoDataExchange
        // binds a member to the spin id and exchanges the number through the edit id, so both are
        // needed.
        for (const auto& spin : spins) {
            SetControlID(spin.spin, spin.spinId, kKindSpin);
            SetControlID(spin.spin->GetRelatedLineEdit(), spin.editId, kKindEdit);
        }
        SetControlID(pUI->pageSetupPushButton, kIdPageSetup, kKindButton);
        SetControlID(pUI->tempoPushButton, kIdTempo, kKindButton);
        SetControlID(pUI->insertClefsCheckBox, kIdInsertClefs, kKindCheckBox);
        // With this as the context object, Qt drops the connections when the object is destroyed,
        // and the lambdas are not called on a dead dialog.
        QObject::connect(pUI->systemTypeComboBox, &QComboBox::currentIndexChanged, this,
                         [this](int) { OnSelChangeScoreType(); });
        QObject::connect(pUI->pageSetupPushButton, &QPushButton::clicked, this, [this] { OnPageSetup(); });
        QObject::connect(pUI->tempoPushButton, &QPushButton::clicked, this, [this] { OnTempo(); });
        return pDialog;
    });
}

// The mode flag has to be set before the base call, because OnInitDialog, MapScoreType and OnOK
// branch on it.
int CNewEmfDlg::DoModal() {
    m_bNewDocument = 1;
    return CDialog::DoModal();
}

// Runs the same dialog for a part. The score's title and composer are copied in for the two fields
// that SetPartControls locks; with a null score they keep what the setup already holds.
int CNewEmfDlg::DoPartModal(CScore* pScore) {
    m_bNewDocument = 0;
    if (pScore) {
        m_ScoreSetup.m_strTitle = pScore->GetTitle();
        m_ScoreSetup.m_strComposer = pScore->GetComposer();
    }
    return CDialog::DoModal();
}

// Gives null when the control is missing or is not a combo box; the callers test for that.
CComboBox* CNewEmfDlg::TypeCombo() {
    return dynamic_cast<CComboBox*>(GetDlgItem(kIdType));
}

// Reads back the six numbers that the custom branch of OnOK stores. The two lists must stay in
// step, or a field would not return with the next custom score.
void CNewEmfDlg::ReadCustomSettings() {
    m_ScoreSetup.m_nStaffCount = HiddenInt(kSettingStaves);
    m_ScoreSetup.m_nLinesPerPage = HiddenInt(kSettingSystems);
    m_ScoreSetup.m_nBarsPerLine = HiddenInt(kSettingMeasures);
    m_ScoreSetup.m_nFirstDistance = HiddenInt(kSettingStaffSpacing);
    m_ScoreSetup.m_nLastDistance = HiddenInt(kSettingSystemSpacing);
    m_ScoreSetup.m_nLineDistance = HiddenInt(kSettingLineSpacing);
}

// The order matters: the codes are decoded before the list is shortened for parts, the page is set
// before a template is loaded for its paper kind, and the members are filled before the final
// UpdateData(false) shows them.
bool CNewEmfDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The setting holds a catalogue index in both modes. If the custom numbers are read here but
    // another type ends up selected, SetDefaults replaces them once that type's template loads.
    m_ScoreSetup.m_nTemplateIndex = HiddenInt(kSettingLastType);
    if (m_ScoreSetup.m_nTemplateIndex == kCustomType)
        ReadCustomSettings();

    // Decode the entries from the last to the first, so that removing one leaves the positions still to visit.
    if (CComboBox* pCombo = TypeCombo()) {
        for (int i = pCombo->GetCount() - 1; i >= 0; --i) {
            CString text;
            pCombo->GetLBText(i, text);
            const std::string entry(text.GetString());
            if (i < kTypeCount)
                m_bOffered[static_cast<size_t>(i)] = !entry.empty() && entry[0] == '+';
            // For "+02--Piano" characters 1 and 2 give the count 2 and the name starts at
            // character 5. A text of fewer than three characters counts as 0 and is left out of
            // the list.
            const int count = entry.size() >= 3 ? std::atoi(entry.substr(1, 2).c_str()) : 0;
            const std::string shown = entry.size() > size_t(kCodeLength) ? entry.substr(kCodeLength) : std::string();
            // Deleting and inserting at the same index replaces the text in place; an entry with
            // count 0 is deleted and not put back.
            pCombo->DeleteString(static_cast<unsigned>(i));
            if (count != 0)
                pCombo->InsertString(i, shown.c_str());
        }
    }

    // The template loads below are given this page's paper kind, so the page is settled first.
    // Orientation and size follow SetDefault so that they have the last word.
    m_PageInfo.SetDefault();
    m_PageInfo.m_nOrientation = CPageInfo::orPortrait;
    m_PageInfo.m_nWidth = 77724;
    m_PageInfo.m_nHeight = 100584;

    // The spin members are attached to their controls by DDX_Control in DoDataExchange, which, as
    // in MFC, first runs from the base OnInitDialog. These calls therefore cannot move above it.
    m_SpinStaves.SetBuddy(GetDlgItem(kIdStaves));
    m_SpinSystems.SetBuddy(GetDlgItem(kIdSystems));
    m_SpinMeasures.SetBuddy(GetDlgItem(kIdMeasures));
    m_SpinStaffSpacing.SetBuddy(GetDlgItem(kIdStaffSpacing));
    m_SpinSystemSpacing.SetBuddy(GetDlgItem(kIdSystemSpacing));
    m_SpinLineSpacing.SetBuddy(GetDlgItem(kIdLineSpacing));

    // An index beyond the catalogue falls back to 1, Piano, so a stored 40 becomes 1. For a new
    // document, a negative index or one beyond the list then becomes 0.
    if (m_ScoreSetup.m_nTemplateIndex >= kTypeCount)
        m_ScoreSetup.m_nTemplateIndex = 1;
    CComboBox* pCombo = TypeCombo();
    if (m_bNewDocument) {
        const int count = pCombo ? pCombo->GetCount() : 0;
        if (m_ScoreSetup.m_nTemplateIndex >= count || m_ScoreSetup.m_nTemplateIndex < 0)
            m_ScoreSetup.m_nTemplateIndex = 0;
        if (pCombo)
            pCombo->SetCurSel(m_ScoreSetup.m_nTemplateIndex);
    } else {
        // A part starts on the first offered type, whatever type was used last.
        m_ScoreSetup.m_nTemplateIndex = 0;
        SetScoreCombo();
        if (pCombo)
            pCombo->SetCurSel(0);
    }

    const int type = MapScoreType(m_ScoreSetup.m_nTemplateIndex);
    if (type == kCustomType) {
        // Only m_SystemSetup takes the template here. TakeStaffSetup is not called, so the numbers
        // read from the settings above stay in the fields.
        m_SystemSetup.LoadTemplate(m_Templates, kCustomType, m_PageInfo.m_nPaperKind);
        EnableCustomFields(true);
    } else {
        SetDefaults(type, 1);
    }

    // The final bounds are in place before UpdateData(false) writes the values into the fields.
    m_SpinStaves.SetRange32(kMinStaves, kMaxStaves);
    m_SpinSystems.SetRange32(kMinSystems, kMaxSystems);
    m_SpinMeasures.SetRange32(kMinMeasures, kMaxMeasures);
    m_SpinStaffSpacing.SetRange32(kMinStaffSpacing, kMaxStaffSpacing);
    m_SpinSystemSpacing.SetRange32(kMinSystemSpacing, kMaxSystemSpacing);
    m_SpinLineSpacing.SetRange32(kMinLineSpacing, kMaxLineSpacing);

    if (!m_bNewDocument)
        SetPartControls();
    UpdateData(false);
    return true;
}

// Opens the fields for the custom type and locks them for the others, whose numbers come from the
// template. The loops step through ids, so a control whose id lies between two ends is switched
// along with them, and an id without a control is passed over.
void CNewEmfDlg::EnableCustomFields(bool enable) {
    for (int id = kIdStaves; id <= kIdMeasures; ++id)
        if (CWnd* pWnd = GetDlgItem(id))
            pWnd->EnableWindow(enable);
    for (int id = kIdStavesSpin; id <= kIdMeasuresSpin; ++id)
        if (CWnd* pWnd = GetDlgItem(id))
            pWnd->EnableWindow(enable);
    if (CWnd* pWnd = GetDlgItem(kIdInsertClefs))
        pWnd->EnableWindow(enable);
}

// Loads the type's template and copies its staff numbers into m_ScoreSetup; the caller shows them
// with UpdateData(false). With force 0 the custom type skips the load, and its numbers come from
// ReadCustomSettings. If the load fails, the former numbers stay, but the fields are still locked
// or opened.
void CNewEmfDlg::SetDefaults(int type, int force) {
    if (type != kCustomType || force) {
        if (m_SystemSetup.LoadTemplate(m_Templates, type, m_PageInfo.m_nPaperKind))
            m_ScoreSetup.TakeStaffSetup(m_SystemSetup);
    }
    EnableCustomFields(type == kCustomType);
}

// Shortens the list to the types offered for parts. It uses list positions as catalogue indexes,
// so m_bOffered must be filled and the list still at full length when it is called.
void CNewEmfDlg::SetScoreCombo() {
    CComboBox* pCombo = TypeCombo();
    if (!pCombo)
        return;
    for (int i = kTypeCount - 1; i >= 0; --i)
        if (!m_bOffered[static_cast<size_t>(i)] && i < pCombo->GetCount())
            pCombo->DeleteString(static_cast<unsigned>(i));
    int position = 0;
    const int type = m_ScoreSetup.m_nTemplateIndex;
    // A type's new position is the number of offered types before it. Duet, index 10, has Solo /
    // Part and Piano before it and so stands at position 2. A type that is not offered selects
    // position 0.
    if (type > 0 && type < kTypeCount && m_bOffered[static_cast<size_t>(type)])
        position = static_cast<int>(std::count(m_bOffered.begin(), m_bOffered.begin() + type, 1));
    pCombo->SetCurSel(position);
}

// Turns a list position into a catalogue index, the reverse of the count in SetScoreCombo. For a
// new document the two are taken as equal. For a part, position 3 passes over the offered indexes
// 0, 1 and 10 and gives 11, Organ. A position past the last offered type comes back unchanged, or
// as 0 when no type is offered.
int CNewEmfDlg::MapScoreType(int position) const {
    if (m_bNewDocument)
        return position;
    int offered = 0;
    for (int i = 0; i < kTypeCount; ++i) {
        if (!m_bOffered[static_cast<size_t>(i)])
            continue;
        if (offered == position)
            return i;
        ++offered;
    }
    return offered == 0 ? 0 : position;
}

// Gives the form its part wording and locks title, composer and tempo; the part name stays open
// for typing. The two texts come from the same members that the following UpdateData(false)
// writes.
void CNewEmfDlg::SetPartControls() {
    for (int id : {kIdTitle, kIdComposer, kIdTempo})
        if (CWnd* pWnd = GetDlgItem(id))
            pWnd->EnableWindow(false);
    SetWindowText(CString::LoadString_(IDS_NEW_PART_SETTINGS));
    if (CWnd* pLabel = GetDlgItem(kIdTypeLabel))
        pLabel->SetWindowText(CString::LoadString_(IDS_SYSTEM_TYPE_IN_PART));
    if (CWnd* pTitle = GetDlgItem(kIdTitle))
        pTitle->SetWindowText(m_ScoreSetup.m_strTitle);
    if (CWnd* pComposer = GetDlgItem(kIdComposer))
        pComposer->SetWindowText(m_ScoreSetup.m_strComposer);
}

// Serves both directions: UpdateData(true) reads the controls into m_ScoreSetup and
// UpdateData(false) writes them back. The type exchanged here is the list position, which for a
// part still has to go through MapScoreType.
void CNewEmfDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdLineSpacingSpin, m_SpinLineSpacing);
    DDX_Control(pDX, kIdStavesSpin, m_SpinStaves);
    DDX_Control(pDX, kIdSystemsSpin, m_SpinSystems);
    DDX_Control(pDX, kIdMeasuresSpin, m_SpinMeasures);
    DDX_Control(pDX, kIdStaffSpacingSpin, m_SpinStaffSpacing);
    DDX_Control(pDX, kIdSystemSpacingSpin, m_SpinSystemSpacing);
    DDX_Check(pDX, kIdTitleFlag, m_ScoreSetup.m_nTitleFlag);
    DDX_Text(pDX, kIdTitle, m_ScoreSetup.m_strTitle);
    DDX_Check(pDX, kIdComposerFlag, m_ScoreSetup.m_nComposerFlag);
    DDX_Text(pDX, kIdComposer, m_ScoreSetup.m_strComposer);
    DDX_Text(pDX, kIdPartName, m_ScoreSetup.m_strPartName);
    DDX_CBIndex(pDX, kIdType, m_ScoreSetup.m_nTemplateIndex);
    // Each bounds check directly follows the exchange of its own field, because MFC reports a
    // failure at the field exchanged last. A failure while reading makes UpdateData(true) return
    // false, with the earlier fields already stored.
    DDX_Text(pDX, kIdStaves, m_ScoreSetup.m_nStaffCount);
    DDV_MinMaxInt(pDX, m_ScoreSetup.m_nStaffCount, kMinStaves, kMaxStaves);
    DDX_Text(pDX, kIdSystems, m_ScoreSetup.m_nLinesPerPage);
    DDV_MinMaxInt(pDX, m_ScoreSetup.m_nLinesPerPage, kMinSystems, kMaxSystems);
    DDX_Text(pDX, kIdMeasures, m_ScoreSetup.m_nBarsPerLine);
    DDV_MinMaxInt(pDX, m_ScoreSetup.m_nBarsPerLine, kMinMeasures, kMaxMeasures);
    DDX_Text(pDX, kIdStaffSpacing, m_ScoreSetup.m_nFirstDistance);
    DDV_MinMaxInt(pDX, m_ScoreSetup.m_nFirstDistance, kMinStaffSpacing, kMaxStaffSpacing);
    DDX_Text(pDX, kIdSystemSpacing, m_ScoreSetup.m_nLastDistance);
    DDV_MinMaxInt(pDX, m_ScoreSetup.m_nLastDistance, kMinSystemSpacing, kMaxSystemSpacing);
    DDX_Text(pDX, kIdLineSpacing, m_ScoreSetup.m_nLineDistance);
    DDV_MinMaxInt(pDX, m_ScoreSetup.m_nLineDistance, kMinLineSpacing, kMaxLineSpacing);
    DDX_Check(pDX, kIdInsertClefs, m_ScoreSetup.m_nClefsAndKeys);
}

// The fields are read first so that a typed title or part name survives the UpdateData(false) at
// the end. If a number is out of bounds, the method stops there, and neither the setting nor the
// template follows the new selection.
void CNewEmfDlg::OnSelChangeScoreType() {
    if (!UpdateData(true))
        return;
    CComboBox* pCombo = TypeCombo();
    const int position = pCombo ? pCombo->GetCurSel() : 0;
    m_ScoreSetup.m_nTemplateIndex = position;
    // The setting is read back as a catalogue index, also by the next new document after a part was inserted.
    const int type = MapScoreType(position);
    // Stored at once, so the choice is remembered even if the dialog is then cancelled. For a
    // part, position 2 is stored as 10.
    SetHiddenInt(kSettingLastType, type);
    // For the custom type this only opens the fields, and the stored numbers are read next. For
    // another type the template's numbers replace what the fields held.
    SetDefaults(type, 0);
    if (type == kCustomType)
        ReadCustomSettings();
    UpdateData(false);
}

// The page setup dialog is handed the current page data, and its own member is taken back only
// when it closes with IDOK.
void CNewEmfDlg::OnPageSetup() {
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_PageInfoManager = m_PageInfoManager;
    dialog.m_nScoreParts = 1;
    if (dialog.DoModal() == IDOK)
        m_PageInfoManager = dialog.m_PageInfoManager;
}

void CNewEmfDlg::OnTempo() {
    // Every new score starts at the setup's tempo, a quarter at 120.
}

// When a field fails its check, the dialog stays open and no setting is written.
void CNewEmfDlg::OnOK() {
    if (!UpdateData(true))
        return;
    CScoreSetup& setup = m_ScoreSetup;
    // System spacing is kept at least as large as staff spacing: 300 for staves and 200 for
    // systems become 300 and 300. A raised value stays within its bounds, since staff spacing ends
    // at 720 and system spacing at 1200.
    if (setup.m_nLastDistance < setup.m_nFirstDistance)
        setup.m_nLastDistance = setup.m_nFirstDistance;
    if (MapScoreType(setup.m_nTemplateIndex) == kCustomType) {
        // The clamp guarantees at least one staff, so staves - 1 is never a negative row index
        // below.
        const int staves = std::clamp(setup.m_nStaffCount, kMinStaves, kMaxStaves);
        m_SystemSetup.m_nStaffCount = static_cast<std::uint16_t>(staves);
        m_SystemSetup.m_nLinesPerPage = static_cast<std::uint16_t>(setup.m_nLinesPerPage);
        // With 3 staves, rows 0 and 1 take the staff spacing, row 2 takes the system spacing, and
        // the voice indexes run 0, 1, 2.
        for (int i = 0; i < staves - 1; ++i)
            m_SystemSetup.m_Rows[static_cast<size_t>(i)].distance = static_cast<std::uint16_t>(setup.m_nFirstDistance);
        m_SystemSetup.m_Rows[static_cast<size_t>(staves - 1)].distance =
            static_cast<std::uint16_t>(setup.m_nLastDistance);
        for (int i = 0; i < staves; ++i)
            m_SystemSetup.m_Rows[static_cast<size_t>(i)].voiceIndex = static_cast<std::uint8_t>(i);
        // Kept for the next custom score; the system spacing stored is the one already raised
        // above.
        SetHiddenInt(kSettingStaves, setup.m_nStaffCount);
        SetHiddenInt(kSettingSystems, setup.m_nLinesPerPage);
        SetHiddenInt(kSettingMeasures, setup.m_nBarsPerLine);
        SetHiddenInt(kSettingStaffSpacing, setup.m_nFirstDistance);
        SetHiddenInt(kSettingSystemSpacing, setup.m_nLastDistance);
        SetHiddenInt(kSettingLineSpacing, setup.m_nLineDistance);
    }
    // After this the setup holds a catalogue index in both modes. It follows the custom test,
    // which still needs the list position.
    if (!m_bNewDocument)
        setup.m_nTemplateIndex = MapScoreType(setup.m_nTemplateIndex);
    // The dialog is ended directly because the base OnOK, as in MFC, would run UpdateData(true)
    // again and put the list position back over the mapped index.
    EndDialog(IDOK);
}

} // namespace nv
