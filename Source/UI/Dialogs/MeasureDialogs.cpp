/*
 * Implements three small property dialogs: for a barline, for the endings of a repeat and for an
 * arpeggio. In all three a creation callback builds the form and gives its widgets control ids,
 * and DoDataExchange uses those ids to move values between widgets and member fields. The caller
 * sets the fields before the dialog runs and reads them after OK. The barline dialog also restores
 * values for lists left without a row, the endings dialog packs its check boxes into one bit mask,
 * and the arpeggio dialog converts between a slider position and a stored value.
 */
#include "Source/UI/Dialogs/MeasureDialogs.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/FormWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <bit>

namespace nv {

namespace {

// The form "CBarlinePropertiesDlg", built in code.
struct CBarlinePropertiesForm {
    // The labels that belong to a combo box are kept as fields because they get ids too and are
    // greyed together with it.
    QLabel* labelPlayback = nullptr;
    QLabel* labelPlaybackHint = nullptr;
    QComboBox* comboPlayback = nullptr;
    QComboBox* comboPageLayout = nullptr;
    QCheckBox* checkInvisible = nullptr;
    QLabel* labelRepeat = nullptr;
    QComboBox* comboRepeat = nullptr;
    QCheckBox* checkSplit = nullptr;

    void setupUi(QDialog* dialog) {
        const char* context = "CBarlinePropertiesDlg";
        dialog->setObjectName(context);
        auto* grid = new QGridLayout(dialog);
        auto* properties = NamedWidget(new QGroupBox(FormText(context, "Properties:"), dialog), "groupProperties");
        auto* inner = new QGridLayout(properties);
        labelPlayback = NamedWidget(new QLabel(FormText(context, "Playback:"), properties), "labelPlayback");
        labelPlaybackHint =
            NamedWidget(new QLabel(FormText(context, "(number of beats in measure)"), properties), "labelPlaybackHint");
        comboPlayback = NamedWidget(new QComboBox(properties), "comboPlayback");
        for (const char* row : {"Current Time Signature", "As written"})
            comboPlayback->addItem(FormText(context, row));
        inner->addWidget(labelPlayback, 0, 0);
        inner->addWidget(labelPlaybackHint, 1, 0);
        // Spans two grid rows, to stand beside both the label and the hint below it.
        inner->addWidget(comboPlayback, 0, 1, 2, 1);
        inner->addWidget(new QLabel(FormText(context, "Page layout:"), properties), 2, 0);
        comboPageLayout = NamedWidget(new QComboBox(properties), "comboPageLayout");
        for (const char* row : {"Default", "Break page at this barline", "Never break system at this barline"})
            comboPageLayout->addItem(FormText(context, row));
        inner->addWidget(comboPageLayout, 2, 1);
        checkInvisible = NamedWidget(new QCheckBox(FormText(context, "Make invisible"), properties), "checkInvisible");
        inner->addWidget(checkInvisible, 3, 0, 1, 2);
        labelRepeat = NamedWidget(new QLabel(FormText(context, "Repeat Section:"), properties), "labelRepeat");
        comboRepeat = NamedWidget(new QComboBox(properties), "comboRepeat");
        // Row r stands for r + 2 passes: row 0 is 2, row 3 is 5, row 6 is 8. OnInitDialog and OnOK
        // test the index against kRepeatRows, so a change to this list has to be matched there.
        for (const char* row : {"2 (Default)", "3", "4", "5", "6", "7", "8"})
            comboRepeat->addItem(FormText(context, row));
        inner->addWidget(labelRepeat, 4, 0);
        inner->addWidget(comboRepeat, 4, 1);
        grid->addWidget(properties, 0, 0);
        auto* actions = NamedWidget(new QGroupBox(FormText(context, "Actions:"), dialog), "groupActions");
        auto* actionLayout = new QGridLayout(actions);
        checkSplit = NamedWidget(new QCheckBox(FormText(context, "Split Systems"), actions), "checkSplit");
        actionLayout->addWidget(checkSplit, 0, 0);
        grid->addWidget(actions, 1, 0);
        grid->addWidget(CenteredOkCancelButtons(dialog), 2, 0);
        dialog->setWindowTitle(FormText(context, "Measure Properties"));
    }
};

// The form "CAltEndRepDlg", built in code.
struct CAltEndRepForm {
    QCheckBox* checks[CAltEndRepDlg::kEndings] = {};
    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CAltEndRepDlg");
        auto* grid = new QGridLayout(dialog);
        grid->addWidget(new QLabel(FormText("CAltEndRepDlg", "Select Ending Sequence."), dialog), 0, 0, 1,
                        CAltEndRepDlg::kEndings);
        // Box i carries the number i + 1 and stands for bit i of m_nEndings.
        for (int i = 0; i < CAltEndRepDlg::kEndings; ++i) {
            checks[i] = new QCheckBox(QString::number(i + 1), dialog);
            checks[i]->setObjectName(QString("check%1").arg(i + 1));
            grid->addWidget(checks[i], 1, i);
        }
        grid->addWidget(CenteredOkCancelButtons(dialog), 2, 0, 1, CAltEndRepDlg::kEndings);
        dialog->setWindowTitle(FormText("CAltEndRepDlg", "Repeats"));
    }
};

// The form "CArpeggioPropDlg", built in code.
struct CArpeggioPropForm {
    QSlider* slider = nullptr;
    QCheckBox* checkApplyAll = nullptr;
    QCheckBox* checkFutureFiles = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnResetDefaults = nullptr;
    void setupUi(QDialog* dialog) {
        const char* context = "CArpeggioPropDlg";
        dialog->setObjectName(context);
        auto* grid = new QGridLayout(dialog);
        // The range is not set here: OnInitDialog does that before the position is written.
        slider = NamedWidget(new QSlider(Qt::Horizontal, dialog), "slider");
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
        slider->setPageStep(1);
        grid->addWidget(slider, 0, 0, 1, 3);
        int column = 0;
        // The three texts mark the left end, middle and right end of the slider, that is positions
        // 0, 2 and 4, which GetValue turns into 0, 64 and 128.
        for (const char* text : {"Don't play\narpeggio", "Half duration\narpeggio", "Full duration\narpeggio"}) {
            auto* label = new QLabel(FormText(context, text), dialog);
            label->setAlignment(column == 0 ? Qt::AlignLeft : column == 1 ? Qt::AlignHCenter : Qt::AlignRight);
            grid->addWidget(label, 1, column++);
        }
        checkApplyAll = NamedWidget(new QCheckBox(FormText(context, "Apply these settings to all arpeggios"), dialog),
                                    "checkApplyAll");
        grid->addWidget(checkApplyAll, 2, 0, 1, 3);
        btnDefault = NamedWidget(new QPushButton(FormText(context, "Back to default"), dialog), "btnDefault");
        grid->addWidget(btnDefault, 3, 0);
        checkFutureFiles = NamedWidget(
            new QCheckBox(FormText(context, "Apply these settings for all future files?"), dialog), "checkFutureFiles");
        grid->addWidget(checkFutureFiles, 4, 0, 1, 2);
        btnResetDefaults =
            NamedWidget(new QPushButton(FormText(context, "Reset Defaults"), dialog), "btnResetDefaults");
        grid->addWidget(btnResetDefaults, 4, 2);
        grid->addWidget(CenteredOkCancelButtons(dialog), 5, 0, 1, 3);
        dialog->setWindowTitle(FormText(context, "Arpeggio properties"));
    }
};

// The form's own widgets are enabled directly (a wrapper of the framework would stand beside its bindings).
void EnableMeasureDialogItem(NVQtDialog* dialog, int id, bool enable) {
    // A null dialog or an id without a widget is passed over silently.
    if (QWidget* item = dialog ? ::nv::GetDlgItem(dialog, id) : nullptr)
        item->setEnabled(enable);
}

} // namespace

// ---- Measure properties

IMPLEMENT_DYNAMIC(CBarlinePropertiesDlg, CDialog)

CBarlinePropertiesDlg::CBarlinePropertiesDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CBarlinePropertiesForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // The ids have to be in place before the first exchange, because DoDataExchange and the
        // enabling in OnInitDialog find the widgets by them.
        SetControlID(pUI->comboPlayback, kIdPlayback, kKindComboBox);
        SetControlID(pUI->comboPageLayout, kIdPageLayout, kKindComboBox);
        SetControlID(pUI->checkInvisible, kIdInvisible, kKindCheckBox);
        SetControlID(pUI->checkSplit, kIdSplit, kKindCheckBox);
        SetControlID(pUI->comboRepeat, kIdRepeat, kKindComboBox);
        SetControlID(pUI->labelPlayback, kIdPlaybackLabel, kKindStatic);
        SetControlID(pUI->labelPlaybackHint, kIdPlaybackHint, kKindStatic);
        SetControlID(pUI->labelRepeat, kIdRepeatLabel, kKindStatic);
        return pDialog;
    });
}

void CBarlinePropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kIdPlayback, m_nPlayback);
    DDX_CBIndex(pDX, kIdPageLayout, m_nPageLayout);
    DDX_Check(pDX, kIdInvisible, m_bInvisible);
    DDX_Check(pDX, kIdSplit, m_bSplitSystems);
    DDX_CBIndex(pDX, kIdRepeat, m_nRepeatIndex);
}

bool CBarlinePropertiesDlg::OnInitDialog() {
    // The three indices are saved before the base call, since OnOK needs them as the caller gave
    // them.
    m_nOpenedRepeatIndex = m_nRepeatIndex;
    m_nOpenedPlayback = m_nPlayback;
    m_nOpenedPageLayout = m_nPageLayout;
    CDialog::OnInitDialog();
    NVQtDialog* dialog = GetQtDialog();
    // A repeat count the list has no row for shows no row, rather than the first one.
    if (m_nRepeatIndex < 0 || m_nRepeatIndex >= kRepeatRows)
        if (auto* combo = dialog ? qobject_cast<QComboBox*>(::nv::GetDlgItem(dialog, kIdRepeat)) : nullptr)
            combo->setCurrentIndex(-1);
    // The caller's three flags decide what can be changed. Greying a widget does not take it out
    // of DoDataExchange, so its field is still read on OK and normally returns with the value it
    // was opened with.
    EnableMeasureDialogItem(dialog, kIdSplit, m_bCanSplit != 0);
    for (int id : {kIdRepeat, kIdRepeatLabel})
        EnableMeasureDialogItem(dialog, id, m_bCanRepeat != 0);
    for (int id : {kIdPlayback, kIdPlaybackLabel, kIdPlaybackHint})
        EnableMeasureDialogItem(dialog, id, m_bCanPlayback != 0);
    return true;
}

void CBarlinePropertiesDlg::OnOK() {
    // The exchange happens in the base call, so the tests have to follow it. Opened with a repeat
    // index of 12, the list shows no row and yields -1, and 12 is put back.
    CDialog::OnOK();
    // A list left without a row says nothing: it keeps what the barline had.
    if (m_nRepeatIndex < 0 || m_nRepeatIndex >= kRepeatRows)
        m_nRepeatIndex = m_nOpenedRepeatIndex;
    if (m_nPlayback < 0)
        m_nPlayback = m_nOpenedPlayback;
    if (m_nPageLayout < 0)
        m_nPageLayout = m_nOpenedPageLayout;
}

// ---- Repeat endings

IMPLEMENT_DYNAMIC(CAltEndRepDlg, CDialog)

CAltEndRepDlg::CAltEndRepDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CAltEndRepForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // The ids run on from kIdFirstEnding without a gap, and DoDataExchange counts through them
        // in the same way.
        for (int i = 0; i < kEndings; ++i)
            SetControlID(pUI->checks[i], kIdFirstEnding + i, kKindCheckBox);
        return pDialog;
    });
}

// Maps bit i of m_nEndings to box i + 1. A mask of 5 (binary 101) ticks boxes 1 and 3; if the user
// clears 3 and ticks 2, the mask becomes 3 (binary 011).
void CAltEndRepDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kEndings; ++i) {
        const unsigned bit = 1u << i;
        // A local stands in for the bit in both directions: it supplies the state when the form is
        // filled and receives it when the form is read, after which it has to be written back into
        // the mask.
        int checked = (m_nEndings & bit) ? 1 : 0;
        DDX_Check(pDX, kIdFirstEnding + i, checked);
        // A partly checked box counts as checked; the bits above the eight boxes stay.
        if (pDX->m_bSaveAndValidate)
            m_nEndings = checked ? (m_nEndings | bit) : (m_nEndings & ~bit);
    }
}

// ---- Arpeggio

IMPLEMENT_DYNAMIC(CArpeggioPropDlg, CDialog)

CArpeggioPropDlg::CArpeggioPropDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CArpeggioPropForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->slider, kIdSlider, kKindSlider);
        SetControlID(pUI->checkApplyAll, kIdApplyAll, kKindCheckBox);
        SetControlID(pUI->checkFutureFiles, kIdFutureFiles, kKindCheckBox);
        SetControlID(pUI->btnDefault, kIdDefault, kKindButton);
        SetControlID(pUI->btnResetDefaults, kIdResetDefaults, kKindButton);
        // Both buttons act at once and leave the dialog open. Passing this as the context object
        // ends the connections when the dialog object is destroyed.
        QObject::connect(pUI->btnDefault, &QPushButton::clicked, this, [this] { OnDefault(); });
        QObject::connect(pUI->btnResetDefaults, &QPushButton::clicked, this, [this] { OnResetDefaults(); });
        return pDialog;
    });
}

void CArpeggioPropDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Slider(pDX, kIdSlider, m_nPosition);
    DDX_Check(pDX, kIdApplyAll, m_bApplyAll);
    DDX_Check(pDX, kIdFutureFiles, m_bFutureFiles);
}

bool CArpeggioPropDlg::OnInitDialog() {
    // The range first, so that the position is not clipped to the form's.
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* slider = qobject_cast<QSlider*>(::nv::GetDlgItem(dialog, kIdSlider)))
            slider->setRange(0, 4);
    // The base call fills the widgets from the fields. The slider now has five stops, 0 to 4,
    // which match the results of PositionOf.
    CDialog::OnInitDialog();
    return true;
}

// Turns a stored value into a slider position, with 2, the middle, for whatever does not fit.
// Rotating right by 5 divides a multiple of 32 by 32, while leftover low bits move to the top and
// make the number huge. So 96 gives 3 and 128 gives 4, but 100 (96 + 4) fails the test and gives
// 2, as do 160, which gives 5, and negative values.
int CArpeggioPropDlg::PositionOf(int value) {
    const unsigned position = std::rotr(static_cast<unsigned>(value), 5);
    return position >= 5 ? 2 : static_cast<int>(position);
}

void CArpeggioPropDlg::SetValue(int value) {
    m_nPosition = PositionOf(value);
}

// The reverse of PositionOf for 0, 32, 64, 96 and 128: position 3 gives 96. Other values do not
// survive the round trip: 100 is shown at position 2 and comes back as 64. Positions above 4 are
// held at 128.
int CArpeggioPropDlg::GetValue() const {
    return m_nPosition >= 4 ? 128 : m_nPosition * 32;
}

void CArpeggioPropDlg::OnDefault() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    // Without a properties owner the value is -1, which is treated below like a negative setting:
    // the factory default applies. A stored 0 is a real setting and moves the slider to position
    // 0.
    const int stored = owner ? owner->GetHiddenPropertyValue_int(kDefaultSetting) : -1;
    // The checks keep what the user set on them.
    UpdateData(true);
    // This has to follow the read above, which also fetches the slider's position and would
    // overwrite the new one. The write back then refreshes the whole form, checks included.
    m_nPosition = PositionOf(stored < 0 ? kFactoryDefault : stored);
    UpdateData(false);
}

// Writes the factory default into the stored setting at the click, without waiting for OK. The
// slider stays where it is; a later OnDefault picks up the new setting. Without a properties owner
// nothing happens.
void CArpeggioPropDlg::OnResetDefaults() {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(kDefaultSetting, kFactoryDefault);
}

} // namespace nv
