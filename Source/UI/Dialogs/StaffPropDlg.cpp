/*
 * Collects the changes a user wants for one staff and carries them between a plain values
 * structure and the controls of a dialog. RunStaffPropertiesDialog fills the members, runs the
 * dialog and copies the members back, while DoDataExchange moves them to and from the controls.
 * After a click, Refresh reads the controls, recomputes which of them are enabled and writes them
 * again, in that order, because the enabling step can change a member. A row number of the
 * staff-type list is also an index into StaffTypes, which turns it into line count, position,
 * hidden mask and kind.
 */
#include "Source/UI/Dialogs/StaffPropDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Score/Pagging/StaffPropDialogValues.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Dialogs/CustTabDlg.h"
#include "Source/UI/Dialogs/DrumSetDlg.h"
#include "Source/UI/Dialogs/FormWidgets.h"
#include "Source/UI/Dialogs/ScoreDialogs.h"
#include "Source/UI/Strings/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace {

// Used both as the context handed to FormText and as the object name of the dialog.
constexpr const char* kStaffPropContext = "CStaffPropDlg";
constexpr unsigned kStaffPropCaption = 0xE000;
constexpr unsigned kStaffPropHideWarning = 52037;

QString StaffPropText(const char* text) {
    return FormText(kStaffPropContext, text);
}

// The form "CStaffPropDlg": the staff's name, then its visibility, kind, line spacing, measures per line and the
// range they go to, OK and Cancel centred below.
struct CStaffPropForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* partName = nullptr;
    QGroupBox* groupVisibility = nullptr;
    QCheckBox* visibility = nullptr;
    QRadioButton* showStaff = nullptr;
    QRadioButton* hideStaff = nullptr;
    QGroupBox* groupType = nullptr;
    QCheckBox* applyType = nullptr;
    QComboBox* staffType = nullptr;
    QPushButton* drumSet = nullptr;
    QPushButton* customTab = nullptr;
    QCheckBox* convertFingerings = nullptr;
    QGroupBox* groupSpacing = nullptr;
    QCheckBox* lineSpacing = nullptr;
    QPushButton* openSpacing = nullptr;
    QGroupBox* groupMeasures = nullptr;
    QCheckBox* setNumMeasures = nullptr;
    NVQtSpinBox* numMeasures = nullptr;
    QLabel* labelApplyTo = nullptr;
    QComboBox* applyTo = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName(kStaffPropContext);
        verticalLayout = NamedWidget(new QVBoxLayout(dialog), "verticalLayout");
        // The text is only a placeholder: DoDataExchange puts m_strPartName in its place when the
        // controls are written.
        partName = NamedLabel(dialog, "partName", StaffPropText("Static"));
        verticalLayout->addWidget(partName);

        groupVisibility = NewNamedWidget<QGroupBox>(dialog, "groupVisibility");
        auto* visibilityLayout = new QGridLayout(groupVisibility);
        visibility = NewNamedWidget<QCheckBox>(groupVisibility, "visibility");
        showStaff = NewNamedWidget<QRadioButton>(groupVisibility, "showStaff");
        hideStaff = NewNamedWidget<QRadioButton>(groupVisibility, "hideStaff");
        // The dialog keeps the two buttons opposite itself; Qt's grouping would fight its own checks.
        showStaff->setAutoExclusive(false);
        hideStaff->setAutoExclusive(false);
        visibilityLayout->addWidget(visibility, 0, 0, 1, 2);
        visibilityLayout->addWidget(showStaff, 1, 0);
        visibilityLayout->addWidget(hideStaff, 1, 1);
        verticalLayout->addWidget(groupVisibility);

        groupType = NewNamedWidget<QGroupBox>(dialog, "groupType");
        auto* typeLayout = new QGridLayout(groupType);
        applyType = NewNamedWidget<QCheckBox>(groupType, "applyType");
        staffType = NewNamedWidget<QComboBox>(groupType, "staffType");
        drumSet = NewNamedWidget<QPushButton>(groupType, "drumSet");
        customTab = NewNamedWidget<QPushButton>(groupType, "customTab");
        convertFingerings = NewNamedWidget<QCheckBox>(groupType, "convertFingerings");
        typeLayout->addWidget(applyType, 0, 0, 1, 2);
        typeLayout->addWidget(staffType, 1, 0, 1, 2);
        typeLayout->addWidget(drumSet, 2, 0);
        typeLayout->addWidget(customTab, 2, 1);
        typeLayout->addWidget(convertFingerings, 3, 0, 1, 2);
        verticalLayout->addWidget(groupType);

        groupSpacing = NewNamedWidget<QGroupBox>(dialog, "groupSpacing");
        auto* spacingLayout = new QGridLayout(groupSpacing);
        lineSpacing = NewNamedWidget<QCheckBox>(groupSpacing, "lineSpacing");
        openSpacing = NewNamedWidget<QPushButton>(groupSpacing, "openSpacing");
        spacingLayout->addWidget(lineSpacing, 0, 0);
        spacingLayout->addWidget(openSpacing, 0, 1);
        verticalLayout->addWidget(groupSpacing);

        groupMeasures = NewNamedWidget<QGroupBox>(dialog, "groupMeasures");
        auto* measuresLayout = new QGridLayout(groupMeasures);
        setNumMeasures = NewNamedWidget<QCheckBox>(groupMeasures, "setNumMeasures");
        numMeasures = NewNamedWidget<NVQtSpinBox>(groupMeasures, "numMeasures");
        // The same two limits are used by the range check in DoDataExchange and by the spin
        // control in OnInitDialog, so all three change together through the constants.
        numMeasures->setRange(CStaffPropDlg::kMinMeasures, CStaffPropDlg::kMaxMeasures);
        measuresLayout->addWidget(setNumMeasures, 0, 0);
        measuresLayout->addWidget(numMeasures, 0, 1);
        verticalLayout->addWidget(groupMeasures);

        auto* applyLayout = new QGridLayout;
        labelApplyTo = NamedLabel(dialog, "labelApplyTo", StaffPropText("Apply to:"));
        applyTo = NewNamedWidget<QComboBox>(dialog, "applyTo");
        applyLayout->addWidget(labelApplyTo, 0, 0);
        applyLayout->addWidget(applyTo, 0, 1);
        verticalLayout->addLayout(applyLayout);

        buttonBox = CenteredOkCancelButtons(dialog);
        verticalLayout->addWidget(buttonBox);

        dialog->setWindowTitle(StaffPropText("Staff properties"));
        groupVisibility->setTitle(StaffPropText("Visibility"));
        visibility->setText(StaffPropText("Visibility"));
        showStaff->setText(StaffPropText("Show Staff"));
        hideStaff->setText(StaffPropText("Hide Staff"));
        groupType->setTitle(StaffPropText("Staff type"));
        applyType->setText(StaffPropText("Apply staff type"));
        // The order of these rows must match StaffTypes, since the row number is used directly as
        // the index there. Row 4, "Custom TAB", must also stay equal to kCustomTabRow.
        for (const char* text : {"5-line melody (default)", "6-string Guitar TAB", "5-string Guitar TAB",
                                 "4-string Guitar TAB", "Custom TAB", "1-line percussion", "2-line percussion",
                                 "3-line percussion", "4-line percussion", "5-line percussion"})
            staffType->addItem(StaffPropText(text));
        drumSet->setText(StaffPropText("Percussion Map..."));
        customTab->setText(StaffPropText("Custom TAB Setup..."));
        convertFingerings->setText(StaffPropText("Convert fingerings"));
        groupSpacing->setTitle(StaffPropText("Line spacing"));
        lineSpacing->setText(StaffPropText("Apply current line spacing"));
        openSpacing->setText(StaffPropText("Open Line/Staff Spacing"));
        groupMeasures->setTitle(StaffPropText("Measures per system"));
        setNumMeasures->setText(StaffPropText("Set number of measures"));
        // The row number is stored as m_nApplyTo, so the order must match the ApplyTo enum: row 0
        // is kAllParts and row 3 is kCurrentSystem.
        for (const char* text : {"All parts in all systems", "Entire part", "System+", "Current staffline or system"})
            applyTo->addItem(StaffPropText(text));
    }
};

} // namespace

// One entry for each row of the staff-type list, in the same order. Outside the custom row the
// position is 32768 plus five minus the line count, which keeps a smaller staff centred: four
// lines give 32769, one line gives 32772 and six strings give 32767. The two-line staff is stored
// as three lines with mask 2, so bit 1 hides the middle one. A line count of -1 marks the custom
// row, whose number of strings comes from m_CustTab.
const CStaffPropDlg::StaffTypeData CStaffPropDlg::StaffTypes[kStaffTypes] = {
    {5, 32768, 0, StaffTypeData::normal},     {6, 32767, 0, StaffTypeData::tablature},
    {5, 32768, 0, StaffTypeData::tablature},  {4, 32769, 0, StaffTypeData::tablature},
    {-1, 32769, 0, StaffTypeData::tablature}, {1, 32772, 0, StaffTypeData::percussion},
    {3, 32770, 2, StaffTypeData::percussion}, {3, 32770, 0, StaffTypeData::percussion},
    {4, 32769, 0, StaffTypeData::percussion}, {5, 32768, 0, StaffTypeData::percussion},
};

IMPLEMENT_DYNAMIC(CStaffPropDlg, CDialog)

CStaffPropDlg::CStaffPropDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The ids given here are what DoDataExchange, GetDlgItem and CheckDlgButton use to find the
    // widgets, so a control without its id would drop out of the exchange. The dialog is made
    // first because the form's pointers are null until setupUi has run.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CStaffPropForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->partName, kIdPartName, kKindStatic);
        SetControlID(pUI->visibility, kIdVisibility, kKindCheckBox);
        SetControlID(pUI->showStaff, kIdShowStaff, kKindRadioButton);
        SetControlID(pUI->hideStaff, kIdHideStaff, kKindRadioButton);
        SetControlID(pUI->applyType, kIdApplyType, kKindCheckBox);
        SetControlID(pUI->staffType, kIdStaffType, kKindComboBox);
        SetControlID(pUI->drumSet, kIdDrumSet, kKindButton);
        SetControlID(pUI->customTab, kIdCustomTab, kKindButton);
        SetControlID(pUI->convertFingerings, kIdConvertFingerings, kKindCheckBox);
        SetControlID(pUI->lineSpacing, kIdLineSpacing, kKindCheckBox);
        SetControlID(pUI->openSpacing, kIdOpenSpacing, kKindButton);
        SetControlID(pUI->setNumMeasures, kIdSetNumMeasures, kKindCheckBox);
        SetControlID(pUI->numMeasures, kIdNumMeasuresSpin, kKindSpin);
        // The spin box gets two ids: one for itself as the spin control and one for its inner line
        // edit, which the text exchange and m_editNumMeasures use.
        SetControlID(pUI->numMeasures->GetRelatedLineEdit(), kIdNumMeasures, kKindEdit);
        SetControlID(pUI->applyTo, kIdApplyTo, kKindComboBox);
        // The clicked signal comes from the user and not from setChecked, so writing the check
        // boxes in UpdateData does not start these handlers again.
        QObject::connect(pUI->visibility, &QCheckBox::clicked, pDialog, [this] { OnVisibility(); });
        QObject::connect(pUI->lineSpacing, &QCheckBox::clicked, pDialog, [this] { OnSpacing(); });
        QObject::connect(pUI->setNumMeasures, &QCheckBox::clicked, pDialog, [this] { OnNumMeasures(); });
        QObject::connect(pUI->applyType, &QCheckBox::clicked, pDialog, [this] { OnStaffType(); });
        // Unlike clicked, currentIndexChanged is also emitted when code selects another row, so
        // these two handlers may be entered while controls are being written.
        QObject::connect(pUI->applyTo, &QComboBox::currentIndexChanged, pDialog, [this] { OnSelchangeApplyto(); });
        QObject::connect(pUI->staffType, &QComboBox::currentIndexChanged, pDialog, [this] { OnSelChangeStaffType(); });
        // The handlers are named after the button they clear, not the one clicked: a click on
        // "Hide Staff" runs OnShowStaff, and a click on "Show Staff" runs OnHideStaff. Connecting
        // them by name would reverse the choice.
        QObject::connect(pUI->hideStaff, &QRadioButton::clicked, pDialog, [this] { OnShowStaff(); });
        QObject::connect(pUI->showStaff, &QRadioButton::clicked, pDialog, [this] { OnHideStaff(); });
        QObject::connect(pUI->drumSet, &QPushButton::clicked, pDialog, [this] { OnDrumSet(); });
        QObject::connect(pUI->customTab, &QPushButton::clicked, pDialog, [this] { OnCustomTab(); });
        QObject::connect(pUI->openSpacing, &QPushButton::clicked, pDialog, [this] { OnOpenSpacing(); });
        return pDialog;
    });
}

// All four values take part because rows differ in as little as one of them. For example, 3, 32770
// and percussion select row 6 with mask 2 but row 7 with mask 0, and five lines at 32768 occur
// once for each kind.
bool CStaffPropDlg::SetType(int lines, int firstLinePos, unsigned int hiddenMask, StaffTypeData::type kind) {
    for (int row = 0; row < kStaffTypes; ++row) {
        const StaffTypeData& data = StaffTypes[row];
        if (data.m_nLines == lines && data.m_nFirstLinePos == firstLinePos && data.m_nHiddenMask == hiddenMask &&
            data.m_nType == kind) {
            m_nStaffType = row;
            return true;
        }
    }
    return false;
}

// Translates the chosen row back into its four values. A row outside the table, such as -1 for an
// empty selection, counts as row 0, the five-line staff. For the custom row the line count comes
// out as -1, and the caller has to take the number of strings from m_CustTab.
void CStaffPropDlg::GetType(int& lines, int& firstLinePos, unsigned int& hiddenMask, StaffTypeData::type& kind) const {
    const StaffTypeData& data = StaffTypes[m_nStaffType >= 0 && m_nStaffType < kStaffTypes ? m_nStaffType : 0];
    lines = data.m_nLines;
    firstLinePos = data.m_nFirstLinePos;
    hiddenMask = data.m_nHiddenMask;
    kind = data.m_nType;
}

void CStaffPropDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The wrappers are attached to their controls before the values are exchanged; EnableItems and
    // SelectedType work through these members.
    DDX_Control(pDX, kIdNumMeasures, m_editNumMeasures);
    DDX_Control(pDX, kIdNumMeasuresSpin, m_spinNumMeasures);
    DDX_Control(pDX, kIdDrumSet, m_btnDrumSet);
    DDX_Control(pDX, kIdCustomTab, m_btnCustomTab);
    DDX_Control(pDX, kIdStaffType, m_cmbStaffType);
    DDX_Text(pDX, kIdNumMeasures, m_nNumMeasures);
    // The range check stands directly after the exchange of the same control, as MFC expects, so
    // that a failure points at the right field. On a value outside 1 to 20 the reading fails and
    // the handlers stop early.
    DDV_MinMaxInt(pDX, m_nNumMeasures, kMinMeasures, kMaxMeasures);
    DDX_CBIndex(pDX, kIdApplyTo, m_nApplyTo);
    DDX_Check(pDX, kIdVisibility, m_bVisibility);
    DDX_Check(pDX, kIdLineSpacing, m_bLineSpacing);
    DDX_Check(pDX, kIdSetNumMeasures, m_bNumMeasures);
    DDX_Radio(pDX, kIdShowStaff, m_bShowStaff);
    DDX_Text(pDX, kIdPartName, m_strPartName);
    // These two calls run on reading as well as on writing. They leave exactly one of the buttons
    // checked, following m_bShowStaff, which is needed because Qt's own exclusive grouping is
    // switched off for them.
    CheckDlgButton(kIdShowStaff, m_bShowStaff ? 1 : 0);
    CheckDlgButton(kIdHideStaff, m_bShowStaff ? 0 : 1);
    DDX_Check(pDX, kIdApplyType, m_bApplyType);
    DDX_CBIndex(pDX, kIdStaffType, m_nStaffType);
    DDX_Check(pDX, kIdConvertFingerings, m_bConvertFingerings);
}

bool CStaffPropDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_spinNumMeasures.SetRange32(kMinMeasures, kMaxMeasures);
    m_spinNumMeasures.SetBuddy(&m_editNumMeasures);
    // Taken once, before the user can pick another row, so that EnableItems can later tell a
    // change between two tablatures from a change into tablature.
    m_bWasTablature =
        m_nStaffType >= 0 && m_nStaffType < kStaffTypes && StaffTypes[m_nStaffType].m_nType == StaffTypeData::tablature;
    EnableItems();
    return true;
}

// Asking the list rather than m_nStaffType gives the new row even in a handler that has not yet
// read the controls. With no row selected the result is row 0. The reference points into the
// static table and stays valid.
const CStaffPropDlg::StaffTypeData& CStaffPropDlg::SelectedType() const {
    int row = m_cmbStaffType.GetSafeHwnd() ? m_cmbStaffType.GetCurSel() : m_nStaffType;
    if (row < 0 || row >= kStaffTypes)
        row = 0;
    return StaffTypes[row];
}

void CStaffPropDlg::EnableControl(int id, bool enable) {
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable);
}

// Works from the members, so the controls have to be read first; only the staff type comes
// straight from its list. It may also change m_bShowStaff, which reaches the buttons only when the
// caller writes the controls afterwards.
void CStaffPropDlg::EnableItems() {
    const StaffTypeData& selected = SelectedType();
    EnableControl(kIdLineSpacing, m_bHasLineStaff);
    // Hiding is offered only for a range smaller than all parts, while showing needs nothing but
    // the visibility box.
    EnableControl(kIdHideStaff, m_bVisibility && m_nApplyTo != kAllParts);
    EnableControl(kIdShowStaff, m_bVisibility);
    m_editNumMeasures.EnableWindow(m_bNumMeasures);
    m_cmbStaffType.EnableWindow(m_bApplyType);
    // Fingerings can be converted only from one tablature to another, so both the type found at
    // opening and the selected one must be tablature.
    EnableControl(kIdConvertFingerings,
                  m_bApplyType && m_bWasTablature && selected.m_nType == StaffTypeData::tablature);
    // The percussion map can be opened for a percussion row even when the type is not being
    // applied; the custom tablature setup needs both its row and the "Apply staff type" box.
    m_btnDrumSet.EnableWindow(selected.m_nType == StaffTypeData::percussion);
    m_btnCustomTab.EnableWindow(selected.m_nLines == -1 && m_bApplyType);
    m_spinNumMeasures.EnableWindow(m_bNumMeasures);
    // A staff cannot be hidden in every part of every line.
    if (m_nApplyTo == kAllParts && m_bVisibility)
        m_bShowStaff = 1;
}

bool CStaffPropDlg::Refresh() {
    if (!UpdateData(true))
        return false;
    EnableItems();
    UpdateData(false);
    return true;
}

void CStaffPropDlg::OnVisibility() {
    Refresh();
}

void CStaffPropDlg::OnSpacing() {
    Refresh();
}

void CStaffPropDlg::OnNumMeasures() {
    Refresh();
}

// After the usual refresh this goes on as if the row had changed, so ticking the box also sets the
// range to the entire part, unless the user has already chosen a range.
void CStaffPropDlg::OnStaffType() {
    Refresh();
    OnSelChangeStaffType();
}

// Marks the range as chosen. The flag is never cleared here, so later changes of the staff type
// leave the range alone.
void CStaffPropDlg::OnSelchangeApplyto() {
    m_bApplyToTouched = true;
    if (!UpdateData(true))
        return;
    // The hide button is about to be disabled for this range, so a hidden choice made earlier is
    // turned back to shown before the controls are written.
    if (m_nApplyTo == kAllParts)
        m_bShowStaff = 1;
    UpdateData(false);
    EnableItems();
    UpdateData(false);
}

// A new staff type normally goes to the entire part, so the range is reset to that. Once the range
// has been marked as chosen, only the enabled states are updated.
void CStaffPropDlg::OnSelChangeStaffType() {
    if (m_bApplyToTouched) {
        // The enabled setup buttons still follow the row.
        EnableItems();
        return;
    }
    if (!UpdateData(true))
        return;
    m_nApplyTo = kEntirePart;
    UpdateData(false);
    EnableItems();
    UpdateData(false);
}

// Answers a click on "Hide Staff": it clears the other button and checks this one. Both are set
// explicitly because Qt does not keep them exclusive.
void CStaffPropDlg::OnShowStaff() {
    CheckDlgButton(kIdShowStaff, 0);
    CheckDlgButton(kIdHideStaff, 1);
}

// Answers a click on "Show Staff" in the same way, with the two buttons swapped.
void CStaffPropDlg::OnHideStaff() {
    CheckDlgButton(kIdHideStaff, 0);
    CheckDlgButton(kIdShowStaff, 1);
}

// Edits a copy of the percussion map. Only OK brings the copy back and sets m_bDrumSetChanged;
// after Cancel both members are as before.
void CStaffPropDlg::OnDrumSet() {
    const StaffTypeData& selected = SelectedType();
    if (selected.m_nType != StaffTypeData::percussion)
        return;
    CDrumSetDlg dialog(nullptr);
    dialog.m_DrumSet = m_DrumSet;
    // A two-line staff is kept as three lines with the middle one hidden.
    dialog.m_nNumLines = selected.m_nLines - (selected.m_nHiddenMask != 0 ? 1 : 0);
    if (dialog.DoModal() == IDOK) {
        m_DrumSet = dialog.m_DrumSet;
        m_bDrumSetChanged = 1;
    }
}

// The tuning is edited in a copy as well, and is taken over only after OK.
void CStaffPropDlg::OnCustomTab() {
    if (SelectedType().m_nType != StaffTypeData::tablature)
        return;
    CCustTabDlg dialog(nullptr);
    dialog.m_Data = m_CustTab;
    if (dialog.DoModal() == IDOK)
        m_CustTab = dialog.m_Data;
}

void CStaffPropDlg::OnOpenSpacing() {
    // Closes without reading the controls, so the members hold what the last exchange left in
    // them. The opener recognises this case by the result value.
    EndDialog(kResultOpenSpacing);
}

void CStaffPropDlg::OnOK() {
    // When a value is rejected, such as 25 measures, the dialog stays open and nothing further
    // happens.
    if (!UpdateData(true))
        return;
    IPropertiesOwner* settings = CGProperties::getInstance();
    // The question is asked only when the staff is really being hidden and the setting still
    // allows it. Without a settings object the dialog closes with no question.
    if (m_bVisibility && !m_bShowStaff && settings && settings->GetPropertyValue_bool(kSettingHideWarning)) {
        int silenced = 0;
        const int answer = ChxMessageBox(kStaffPropCaption, kStaffPropHideWarning, IDS_DONT_DISPLAY_INFORMATION,
                                         MB_YESNO | MB_ICONINFORMATION, &silenced, nullptr);
        // Stored before the answer is looked at, so ticking the box silences the question for
        // later even when the user answers No.
        if (silenced)
            settings->SetPropertyValue_bool(kSettingHideWarning, false);
        // No returns to the open dialog, where the choice can still be changed.
        if (answer == IDNO)
            return;
    }
    CDialog::OnOK();
}

// Loads the values, runs the dialog and writes the members back whatever the result is, so the
// caller must check the returned value before applying them. The visibility, line spacing,
// measures and drum set flags are not loaded: they start at 0, so a set flag means it was ticked
// or changed in this run.
int CScoreDialogs::RunStaffPropertiesDialog(CStaffPropDialogValues& values) {
    using Kind = CStaffPropDlg::StaffTypeData::type;
    CStaffPropDlg dialog(nullptr);
    dialog.m_bHasLineStaff = values.m_bHasLineStaff;
    dialog.m_bShowStaff = values.m_bShowStaff;
    dialog.m_nNumMeasures = values.m_nNumMeasures;
    dialog.m_strPartName = values.m_strPartName;
    dialog.m_DrumSet = values.m_DrumSet;
    if (values.m_nKind == CStaffPropDialogValues::kPercussion) {
        // If no row matches, SetType leaves the row at its initial 0, and the dialog opens on the
        // five-line staff.
        dialog.SetType(values.m_nLines, values.m_nFirstLinePos, values.m_nHiddenMask, Kind::percussion);
    } else if (values.m_nKind == CStaffPropDialogValues::kTablature) {
        if (values.m_bCustomTab)
            dialog.m_nStaffType = CStaffPropDlg::kCustomTabRow;
        else
            dialog.SetType(values.m_nLines, values.m_nFirstLinePos, values.m_nHiddenMask, Kind::tablature);
        // The string count is kept from 1 to kMaxStrings, but the pitches are copied in full, so
        // both arrays must hold kMaxStrings entries.
        dialog.m_CustTab.m_nNumStrings = std::clamp(values.m_nTabStrings, 1, CCustTabDlgData::kMaxStrings);
        std::copy_n(values.m_anTabPitch, CCustTabDlgData::kMaxStrings, dialog.m_CustTab.m_anPitch);
    } else {
        dialog.m_nStaffType = 0;
    }
    // Comes after the branches above so that it overrides the row found there: the dialog opens
    // with the type box ticked and the six-string tablature selected, while a tuning already
    // loaded is kept.
    if (values.m_bTablatureCommand) {
        dialog.m_bApplyType = 1;
        dialog.m_nStaffType = 1;
    }
    const int result = dialog.DoModal();
    values.m_nApplyTo = dialog.m_nApplyTo;
    values.m_bVisibility = dialog.m_bVisibility;
    values.m_bLineSpacing = dialog.m_bLineSpacing;
    values.m_bNumMeasures = dialog.m_bNumMeasures;
    values.m_nNumMeasures = dialog.m_nNumMeasures;
    values.m_bShowStaff = dialog.m_bShowStaff;
    values.m_bDrumSetChanged = dialog.m_bDrumSetChanged;
    values.m_DrumSet = dialog.m_DrumSet;
    values.m_bApplyType = dialog.m_bApplyType;
    values.m_bConvertFingerings = dialog.m_bConvertFingerings;
    Kind kind = Kind::normal;
    dialog.GetType(values.m_nLines, values.m_nFirstLinePos, values.m_nHiddenMask, kind);
    // The cast is right only while both enums give the kinds the same numbers: 0 normal, 1
    // percussion, 2 tablature.
    values.m_nKind = static_cast<CStaffPropDialogValues::Kind>(kind);
    // After GetType a line count of -1 can only come from the custom row. The real number of
    // strings then stands in m_nTabStrings.
    values.m_bCustomTab = values.m_nLines == -1;
    values.m_nTabStrings = dialog.m_CustTab.m_nNumStrings;
    std::copy_n(dialog.m_CustTab.m_anPitch, CCustTabDlgData::kMaxStrings, values.m_anTabPitch);
    return result;
}

} // namespace nv
