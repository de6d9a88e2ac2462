/*
 * Builds the trill and tuplet property dialogs and moves their values in and out. Each constructor
 * stores a callback that makes the Qt form and gives its widgets numeric control ids, and
 * DoDataExchange uses those ids to copy between members and widgets. In the trill dialog the
 * slider holds the level: slider moves and typed numbers both end in UpdateValues, which reads the
 * controls, recomputes the examples and writes everything back. Those writes can signal the
 * handlers again, so each handler returns when the level is already known. The default level for
 * trills is kept in a hidden setting.
 */
#include "Source/UI/Dialogs/TrillTupletDialogs.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/FormWidgets.h"
#include "Source/UI/Strings/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace nv {

namespace {

// Twice the rounded-up half: playback alternates the two notes in pairs.
int TrillPairs(int numerator, int denominator) {
    // The integer division rounds up, so a level of at least 1 gives at least one pair: 5 over 4
    // is (5 + 3) / 4 = 2 pairs, 4 subnotes; 4 over 8 is (4 + 7) / 8 = 1 pair, 2 subnotes.
    return 2 * ((numerator + denominator - 1) / denominator);
}

// The form "CTrillPropDlg", built in code.
struct CTrillPropForm {
    // These pointers stay null until setupUi has run. They don't own the widgets, which belong to
    // their Qt parents and go with the dialog.
    QLabel* staticText = nullptr;
    NVQtSpinBox* spinBox = nullptr;
    QSlider* slider1 = nullptr;
    QLabel* examples[5] = {};
    QPushButton* btnDefault = nullptr;
    QCheckBox* check2 = nullptr;
    QCheckBox* applyToLib = nullptr;
    QPushButton* btnResetDefaults = nullptr;

    void setupUi(QDialog* dialog) {
        const char* context = "CTrillPropDlg";
        dialog->setObjectName(context);
        dialog->setMinimumWidth(555);
        auto* grid = new QGridLayout(dialog);
        staticText = NamedWidget(new QLabel(FormText(context, "Permutation Level"), dialog), "staticText");
        // The object name matters: CTrillPropDlg::DoDataExchange finds this box again by
        // "spinBox".
        spinBox = NamedWidget(new NVQtSpinBox(dialog), "spinBox");
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spinBox->setRange(CTrillPropDlg::kMinLevel, CTrillPropDlg::kMaxLevel);
        grid->addWidget(staticText, 0, 0, 1, 4);
        grid->addWidget(spinBox, 0, 5);
        slider1 = NamedWidget(new QSlider(Qt::Horizontal, dialog), "slider1");
        // The same limits as the number field, so each position of one has a counterpart in the
        // other.
        slider1->setRange(CTrillPropDlg::kMinLevel, CTrillPropDlg::kMaxLevel);
        slider1->setTickPosition(QSlider::TicksBelow);
        slider1->setTickInterval(1);
        grid->addWidget(slider1, 1, 0, 1, 6);
        const char* scale[] = {"4th", "8th", "16th", "32nd", "64th", "128th"};
        // One stretch per label. The columns are shared with the rows above and below, so changing
        // a stretch also shifts the buttons and check boxes.
        const int stretch[] = {1, 1, 4, 4, 4, 2};
        for (int i = 0; i < 6; ++i) {
            auto* label = new QLabel(FormText(context, scale[i]), dialog);
            label->setObjectName(QString("static%1").arg(8 + i));
            grid->addWidget(label, 2, i);
            grid->setColumnStretch(i, stretch[i]);
        }
        auto* group = NamedWidget(new QGroupBox(FormText(context, "Examples:"), dialog), "static0");
        auto* examplesGrid = new QGridLayout(group);
        const char* notes[] = {"Whole note", "Half note", "Quarter note", "Eighth note", "16th"};
        for (int i = 0; i < 5; ++i) {
            examplesGrid->addWidget(new QLabel(FormText(context, notes[i]), group), i, 0);
            // The text is a placeholder; the first exchange towards the controls replaces it with
            // m_anExamples.
            examples[i] = new QLabel("00", group);
            examples[i]->setObjectName(QString("example%1").arg(i + 1));
            examplesGrid->addWidget(examples[i], i, 2);
        }
        // The words stand once, on the middle of the five rows, and read as one sentence with
        // every note name and count.
        examplesGrid->addWidget(new QLabel(FormText(context, "will create"), group), 2, 1);
        examplesGrid->addWidget(new QLabel(FormText(context, "subnotes."), group), 2, 3);
        grid->addWidget(group, 3, 0, 1, 6);
        btnDefault = NamedWidget(new QPushButton(FormText(context, "Back to default"), dialog), "btnDefault");
        grid->addWidget(btnDefault, 4, 0, 1, 2);
        check2 = NamedWidget(new QCheckBox(FormText(context, "Apply this settings to all trills"), dialog), "check2");
        grid->addWidget(check2, 5, 0, 1, 6);
        applyToLib = NamedWidget(new QCheckBox(FormText(context, "Apply these settings for all future files?"), dialog),
                                 "applyToLib");
        btnResetDefaults =
            NamedWidget(new QPushButton(FormText(context, "Reset Defaults"), dialog), "btnResetDefaults");
        grid->addWidget(applyToLib, 6, 0, 1, 4);
        grid->addWidget(btnResetDefaults, 6, 4, 1, 2);
        grid->addWidget(CenteredOkCancelButtons(dialog), 7, 0, 1, 6);
        dialog->setWindowTitle(FormText(context, "Trill Properties"));
    }
};

// A count of the tuplet as the integer text of its field. An emptied field is no count either: the framework's
// exchange would read it as 0 and the tuplet would silently become 1, so it gets the same prompt as other text.
void ExchangeTupletCount(CDataExchange* pDX, int nIDC, int& value) {
    // Only reading needs the check. The text is fetched first because an integer read could not
    // tell an empty field from a typed 0.
    if (pDX->m_bSaveAndValidate) {
        CString text;
        DDX_Text(pDX, nIDC, text);
        if (text.IsEmpty()) {
            AfxMessageBox(AFX_IDP_PARSE_INT, 0, AFX_IDP_PARSE_INT);
            // As in MFC, Fail throws and ends the whole exchange, so value keeps its old content
            // and the integer read below is not reached.
            pDX->Fail();
        }
    }
    // Serves both directions: it writes the count when loading, and parses the same field a second
    // time, now as a number, when saving.
    DDX_Text(pDX, nIDC, value);
}

// The form "CTupletPropertiesDlg", built in code.
struct CTupletPropertiesForm {
    NVQtSpinBox* spin1 = nullptr;
    NVQtSpinBox* spin2 = nullptr;
    QCheckBox* check1 = nullptr;
    QComboBox* combo1 = nullptr;
    QCheckBox* check2 = nullptr;
    QComboBox* combo6 = nullptr;

    void setupUi(QDialog* dialog) {
        const char* context = "CTupletPropertiesDlg";
        dialog->setObjectName(context);
        auto* grid = new QGridLayout(dialog);
        grid->addWidget(NamedWidget(new QLabel(FormText(context, "Division"), dialog), "static3"), 0, 0);
        grid->addWidget(NamedWidget(new QLabel(FormText(context, "Value"), dialog), "static4"), 0, 2);
        spin1 = NamedWidget(new NVQtSpinBox(dialog), "spin1");
        spin2 = NamedWidget(new NVQtSpinBox(dialog), "spin2");
        // The form's ranges hold every count a tuplet is opened with.
        spin1->setRange(0, 100);
        spin2->setRange(0, 100);
        grid->addWidget(spin1, 1, 0);
        grid->addWidget(NamedWidget(new QLabel(":", dialog), "static0"), 1, 1);
        grid->addWidget(spin2, 1, 2);
        auto* group = NamedWidget(new QGroupBox(FormText(context, "Hide"), dialog), "static1");
        auto* hide = new QGridLayout(group);
        hide->addWidget(NamedWidget(new QLabel(FormText(context, "Apply to:"), group), "static2"), 0, 1);
        check1 = NamedWidget(new QCheckBox(FormText(context, "Value Number"), group), "check1");
        // The row order is part of the data: DDX_CBIndex exchanges the row's index, so 0 is "Only
        // this symbol" and 1 the wider choice, here and in combo6. Reordering rows would change
        // what the scope members mean.
        combo1 = NamedWidget(new QComboBox(group), "combo1");
        for (const char* row : {"Only this symbol", "All symbols"})
            combo1->addItem(FormText(context, row));
        check2 = NamedWidget(new QCheckBox(FormText(context, "Symbol"), group), "check2");
        combo6 = NamedWidget(new QComboBox(group), "combo6");
        for (const char* row : {"Only this symbol", "All subsequent symbols"})
            combo6->addItem(FormText(context, row));
        hide->addWidget(check1, 1, 0);
        hide->addWidget(combo1, 1, 1);
        hide->addWidget(check2, 2, 0);
        hide->addWidget(combo6, 2, 1);
        grid->addWidget(group, 2, 0, 1, 3);
        grid->addWidget(CenteredOkCancelButtons(dialog), 3, 0, 1, 3);
        dialog->setWindowTitle(FormText(context, "Tuplet Properties"));
    }
};

} // namespace

// ---- Trill

IMPLEMENT_DYNAMIC(CTrillPropDlg, CDialog)

CTrillPropDlg::CTrillPropDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The callback captures this and fills in the ids that DoDataExchange relies on; a widget
    // added to the form needs its id here before it can be exchanged.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CTrillPropForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->staticText, kIdLevelLabel, kKindStatic);
        // The id goes to the line edit inside the spin box, because DDX_Text exchanges the text of
        // an edit control.
        SetControlID(pUI->spinBox->GetRelatedLineEdit(), kIdLevel, kKindEdit);
        SetControlID(pUI->slider1, kIdSlider, kKindSlider);
        SetControlID(pUI->applyToLib, kIdApplyToLib, kKindCheckBox);
        SetControlID(pUI->check2, kIdApplyToAll, kKindCheckBox);
        SetControlID(pUI->btnDefault, kIdDefault, kKindButton);
        SetControlID(pUI->btnResetDefaults, kIdResetDefaults, kKindButton);
        for (int i = 0; i < 5; ++i)
            SetControlID(pUI->examples[i], kIdFirstExample + i, kKindStatic);
        // Passing this as the context object ends the connections when the dialog object is
        // destroyed.
        QObject::connect(pUI->btnDefault, &QPushButton::clicked, this, [this] { OnDefault(); });
        QObject::connect(pUI->btnResetDefaults, &QPushButton::clicked, this, [this] { OnResetdefaults(); });
        // The level once the slider's action has moved it.
        QObject::connect(pUI->slider1, &QSlider::valueChanged, this, [this] { OnHScroll(0, 0, nullptr); });
        QObject::connect(pUI->spinBox, &QSpinBox::valueChanged, this, [this](int value) { OnLevelEdited(value); });
        return pDialog;
    });
}

// When loading, m_nLevel, m_nLevelEdit and m_anExamples must already agree, since each is written
// to its own control. When saving, the level comes from the slider alone.
void CTrillPropDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Attaches m_Slider to the widget; OnHScroll and OnLevelEdited use it and so depend on a first
    // exchange having run.
    DDX_Control(pDX, kIdSlider, m_Slider);
    DDX_Slider(pDX, kIdSlider, m_nLevel);
    // The number follows the slider and is kept by its own handler: a half-typed number is never read back.
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, kIdLevel, m_nLevelEdit);
        // DDX_Text reached only the inner line edit, so the spin box's own value is set as well.
        if (NVQtDialog* dialog = GetQtDialog())
            if (auto* spin = dialog->findChild<NVQtSpinBox*>("spinBox")) {
                // Keeps setValue from calling OnLevelEdited in the middle of the exchange.
                const QSignalBlocker blocker(spin);
                spin->setValue(m_nLevelEdit);
            }
    } else {
        m_nLevelEdit = m_nLevel;
    }
    DDX_Check(pDX, kIdApplyToLib, m_bApplyToLib);
    // OnOK acts on m_bApplyToLib only; this choice is just left in its member.
    DDX_Check(pDX, kIdApplyToAll, m_bApplyToAllTrills);
    if (!pDX->m_bSaveAndValidate)
        for (int i = 0; i < 5; ++i)
            DDX_Text(pDX, kIdFirstExample + i, m_anExamples[i]);
}

// Depends on m_nLevel alone, so it must run after a level change and before UpdateData(false).
// Level 8 gives 32, 16, 8, 4, 2; level 5 gives 20, 10, 6, 4, 2, the last three being rounded up to
// whole pairs.
void CTrillPropDlg::SetupExamples() {
    const int level = m_nLevel;
    m_anExamples[0] = 4 * level;
    m_anExamples[1] = 2 * level;
    m_anExamples[2] = TrillPairs(level, 2);
    m_anExamples[3] = TrillPairs(level, 4);
    m_anExamples[4] = TrillPairs(level, 8);
}

bool CTrillPropDlg::OnInitDialog() {
    // The level, its copy and the examples are prepared before the base call, which in MFC does
    // the first load of the controls. A level of 0 opens as 1, one of 40 as 32.
    m_nLevel = std::clamp(m_nLevel, kMinLevel, kMaxLevel);
    m_nLevelEdit = m_nLevel;
    SetupExamples();
    CDialog::OnInitDialog();
    // Has to follow the base call, whose exchange attaches m_Slider.
    m_Slider.SetRange(kMinLevel, kMaxLevel);
    return true;
}

void CTrillPropDlg::UpdateValues() {
    // Reads the check boxes along with the slider; otherwise the write below would put back their
    // old state.
    UpdateData(true);
    m_nLevelEdit = m_nLevel;
    SetupExamples();
    UpdateData(false);
}

// The arguments are ignored, and the constructor's connection passes zeros; the position is read
// from m_Slider. The comparison also stops the signal raised when DDX_Slider moves the slider to
// m_nLevel.
void CTrillPropDlg::OnHScroll(unsigned, unsigned, CScrollBar*) {
    // Only a move to another level is the user's.
    if (m_Slider.GetPos() == m_nLevel)
        return;
    UpdateValues();
}

void CTrillPropDlg::OnLevelEdited(int value) {
    if (value == m_nLevelEdit)
        return;
    // The typed level travels through the slider, because UpdateValues reads it from there. Typing
    // 12 at level 8 moves the slider to 12, and the read makes m_nLevel 12. Should the move itself
    // trigger OnHScroll, the second UpdateValues merely repeats the result.
    m_Slider.SetPos(std::clamp(value, kMinLevel, kMaxLevel));
    UpdateValues();
}

void CTrillPropDlg::OnDefault() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int stored = owner ? owner->GetHiddenPropertyValue_int(kDefaultSetting) : -1;
    // Saves the check boxes' state before the level is replaced; the level read here is
    // overwritten at once.
    UpdateData(true);
    // A negative setting, or no owner, means the factory level 8. Otherwise the low six bits are
    // taken and then clamped: 40 becomes 32, while 0 and 64 both become 1.
    m_nLevel = std::clamp((stored < 0 ? kFactoryDefault : stored) & 63, kMinLevel, kMaxLevel);
    m_nLevelEdit = m_nLevel;
    SetupExamples();
    UpdateData(false);
}

// Writes the setting at the click, without waiting for OK, and leaves the level on show alone. A
// later OnDefault then brings back 8, but OK with m_bApplyToLib checked stores the shown level
// over it.
void CTrillPropDlg::OnResetdefaults() {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(kDefaultSetting, kFactoryDefault);
}

void CTrillPropDlg::OnOK() {
    // m_bApplyToLib and m_nLevel are used before the base class closes the dialog, so they are
    // read here first. Levels 1 to 32 pass the mask unchanged.
    UpdateData(true);
    if (m_bApplyToLib)
        if (IPropertiesOwner* owner = CGProperties::getInstance())
            owner->SetHiddenPropertyValue_int(kDefaultSetting, m_nLevel & 63);
    CDialog::OnOK();
}

// ---- Tuplet

IMPLEMENT_DYNAMIC(CTupletPropertiesDlg, CDialog)

CTupletPropertiesDlg::CTupletPropertiesDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CTupletPropertiesForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // Spin box and inner line edit get separate ids: the first for the attached spin control,
        // the second for the count's text.
        SetControlID(pUI->spin1, kIdDivisionSpin, kKindSpin);
        SetControlID(pUI->spin1->GetRelatedLineEdit(), kIdDivision, kKindEdit);
        SetControlID(pUI->spin2, kIdValueSpin, kKindSpin);
        SetControlID(pUI->spin2->GetRelatedLineEdit(), kIdValue, kKindEdit);
        SetControlID(pUI->check1, kIdHideValue, kKindCheckBox);
        SetControlID(pUI->combo1, kIdValueScope, kKindComboBox);
        SetControlID(pUI->check2, kIdHideSymbol, kKindCheckBox);
        SetControlID(pUI->combo6, kIdSymbolScope, kKindComboBox);
        return pDialog;
    });
}

// The order decides what a failed save leaves behind: if the division is empty, the value, check
// boxes and scopes are not read and keep their earlier contents.
void CTupletPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdDivisionSpin, m_DivisionSpin);
    DDX_Control(pDX, kIdValueSpin, m_ValueSpin);
    // The counts are read from the fields' text, as the user left it.
    ExchangeTupletCount(pDX, kIdDivision, m_nDivision);
    ExchangeTupletCount(pDX, kIdValue, m_nValue);
    DDX_Check(pDX, kIdHideValue, m_bHideValue);
    DDX_CBIndex(pDX, kIdValueScope, m_nValueScope);
    DDX_Check(pDX, kIdHideSymbol, m_bHideSymbol);
    DDX_CBIndex(pDX, kIdSymbolScope, m_nSymbolScope);
}

bool CTupletPropertiesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The narrower range, from 1, is set only after the base call has attached the spin controls
    // and loaded the counts, whose members start at 0.
    m_DivisionSpin.SetRange32(1, 100);
    m_ValueSpin.SetRange32(1, 100);
    return true;
}

} // namespace nv
