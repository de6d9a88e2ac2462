/*
 * Runs a dialog that edits a start and an end value, each shown by a slider and a number field,
 * with optional check boxes and a name. Qt signals lead to handlers that read the controls into
 * the members, let KeepOrder pull the other value along, and write everything back. The sliders
 * are the source when reading; the number fields follow them through m_nStartEdit and m_nEndEdit.
 * Range, order flags, texts and the flags for hidden items must be set before OnInitDialog, which
 * applies them once.
 */
#include "Source/UI/Dialogs/DynaChunkPropDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/FormWidgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace nv {

namespace {

constexpr CFormText DynaText{"CDynaChunkPropDlg"};

// The string whose text m_strNoneText starts out with; OnInitDialog puts that member on the "none"
// check box.
constexpr unsigned kDynaNoneText = 63507;

// The form "CDynaChunkPropDlg", built in code.
struct CDynaChunkPropForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* slider1Name = nullptr;
    QSlider* slider1 = nullptr;
    NVQtSpinBox* spinBoxStart = nullptr;
    QLabel* labelStart = nullptr;
    QLabel* slider2Name = nullptr;
    QSlider* slider2 = nullptr;
    NVQtSpinBox* spinBoxEnd = nullptr;
    QLabel* labelEnd = nullptr;
    QCheckBox* none = nullptr;
    QPushButton* btnDefault = nullptr;
    QLabel* uncommonLabel = nullptr;
    QLabel* uncommonLabel2 = nullptr;
    QLineEdit* edit1 = nullptr;
    QCheckBox* check1 = nullptr;
    QCheckBox* applyToLib = nullptr;
    QPushButton* btnResetDefaults = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The object names given here are the keys of the dialog's findChild calls, which find nothing
    // and do nothing when a name differs. Change a name such as "spinBoxStart" in both places. The
    // widgets are children of the dialog, so Qt deletes them with it.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CDynaChunkPropDlg");
        gridLayout = new QGridLayout(dialog);
        // Made without a parent; addLayout below hands it to gridLayout.
        auto* values = new QGridLayout;
        slider1Name = NamedWidget(new QLabel(DynaText("Start"), dialog), "slider1Name");
        slider1 = NamedWidget(new QSlider(Qt::Horizontal, dialog), "slider1");
        slider1->setMinimumWidth(240);
        spinBoxStart = NamedWidget(new NVQtSpinBox(dialog), "spinBoxStart");
        spinBoxStart->setButtonSymbols(QAbstractSpinBox::NoButtons);
        labelStart = NamedWidget(new QLabel("%", dialog), "labelStart");
        slider2Name = NamedWidget(new QLabel(DynaText("Ending"), dialog), "slider2Name");
        slider2 = NamedWidget(new QSlider(Qt::Horizontal, dialog), "slider2");
        spinBoxEnd = NamedWidget(new NVQtSpinBox(dialog), "spinBoxEnd");
        spinBoxEnd->setButtonSymbols(QAbstractSpinBox::NoButtons);
        labelEnd = NamedWidget(new QLabel("%", dialog), "labelEnd");
        values->addWidget(slider1Name, 0, 0);
        values->addWidget(slider1, 0, 1);
        values->addWidget(spinBoxStart, 0, 2);
        values->addWidget(labelStart, 0, 3);
        values->addWidget(slider2Name, 1, 0);
        values->addWidget(slider2, 1, 1);
        values->addWidget(spinBoxEnd, 1, 2);
        values->addWidget(labelEnd, 1, 3);
        gridLayout->addLayout(values, 0, 0, 1, 2);
        none = NamedWidget(new QCheckBox(DynaText("None"), dialog), "none");
        btnDefault = NamedWidget(new QPushButton(DynaText("Back to default"), dialog), "btnDefault");
        gridLayout->addWidget(none, 1, 0);
        gridLayout->addWidget(btnDefault, 1, 1, Qt::AlignRight);
        auto* names = new QGridLayout;
        uncommonLabel = NamedWidget(new QLabel(DynaText("Uncommon name:"), dialog), "uncommonLabel");
        uncommonLabel2 = NamedWidget(new QLabel(DynaText("(leave empty for default)"), dialog), "uncommonLabel2");
        edit1 = NamedWidget(new QLineEdit(dialog), "edit1");
        names->addWidget(uncommonLabel, 0, 0);
        names->addWidget(uncommonLabel2, 1, 0);
        // Spans both rows, beside the label and the hint under it.
        names->addWidget(edit1, 0, 1, 2, 1);
        gridLayout->addLayout(names, 2, 0, 1, 2);
        // The text is provisional: OnInitDialog replaces it with m_strApplyToAllText, as it
        // replaces the window title with m_strTitle.
        check1 = NamedWidget(new QCheckBox(DynaText("Check1"), dialog), "check1");
        gridLayout->addWidget(check1, 3, 0, 1, 2);
        applyToLib =
            NamedWidget(new QCheckBox(DynaText("Apply these settings for all future files?"), dialog), "applyToLib");
        btnResetDefaults = NamedWidget(new QPushButton(DynaText("Reset Defaults"), dialog), "btnResetDefaults");
        gridLayout->addWidget(applyToLib, 4, 0);
        gridLayout->addWidget(btnResetDefaults, 4, 1, Qt::AlignRight);
        buttonBox = CenteredOkCancelButtons(dialog);
        gridLayout->addWidget(buttonBox, 5, 0, 1, 2);
        dialog->setWindowTitle(DynaText("Dialog"));
        // The percent signs start hidden; OnInitDialog shows them when m_bShowPercent is set.
        labelStart->hide();
        labelEnd->hide();
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CDynaChunkPropDlg, CDialog)

CDynaChunkPropDlg::CDynaChunkPropDlg(CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_strNoneText(CString::LoadString_(kDynaNoneText)) {
    // The form is built when this callback runs, not in the constructor, so the members can still
    // be set in between.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CDynaChunkPropForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->slider1Name, kIdStartLabel, kKindStatic);
        SetControlID(pUI->slider1, kIdStartSlider, kKindSlider);
        // The id goes to the line edit inside the spin box, so the DDX calls reach its text only.
        // DoDataExchange therefore sets the box's own value separately.
        SetControlID(pUI->spinBoxStart->GetRelatedLineEdit(), kIdStartEdit, kKindEdit);
        SetControlID(pUI->slider2Name, kIdEndLabel, kKindStatic);
        SetControlID(pUI->slider2, kIdEndSlider, kKindSlider);
        SetControlID(pUI->spinBoxEnd->GetRelatedLineEdit(), kIdEndEdit, kKindEdit);
        SetControlID(pUI->none, kIdNone, kKindCheckBox);
        SetControlID(pUI->btnDefault, kIdDefault, kKindButton);
        SetControlID(pUI->uncommonLabel, kIdUncommonLabel, kKindStatic);
        SetControlID(pUI->uncommonLabel2, kIdUncommonHint, kKindStatic);
        SetControlID(pUI->edit1, kIdUncommonName, kKindEdit);
        SetControlID(pUI->check1, kIdApplyToAll, kKindCheckBox);
        SetControlID(pUI->applyToLib, kIdApplyToLib, kKindCheckBox);
        SetControlID(pUI->btnResetDefaults, kIdResetDefaults, kKindButton);
        QObject::connect(pUI->btnDefault, &QPushButton::clicked, this, [this] { OnDefault(); });
        QObject::connect(pUI->btnResetDefaults, &QPushButton::clicked, this, [this] { OnResetDefaults(); });
        QObject::connect(pUI->none, &QCheckBox::toggled, this, [this] { OnNone(); });
        // Each slider's value once its action has moved it.
        QObject::connect(pUI->slider1, &QSlider::valueChanged, this, [this] { UpdateValues(kIdStartSlider); });
        QObject::connect(pUI->slider2, &QSlider::valueChanged, this, [this] { UpdateValues(kIdEndSlider); });
        // A typed number counts once it is complete (Return, or the focus leaving the field): taken keystroke by
        // keystroke, the first digit of 140 already pulled the start down to its least value.
        QObject::connect(pUI->spinBoxStart, &QAbstractSpinBox::editingFinished, this,
                         [this, box = pUI->spinBoxStart] { OnStartEditChanged(box->value()); });
        QObject::connect(pUI->spinBoxEnd, &QAbstractSpinBox::editingFinished, this,
                         [this, box = pUI->spinBoxEnd] { OnEndEditChanged(box->value()); });
        return pDialog;
    });
}

// Moves values between controls and members in the direction given by pDX. When writing, the
// number fields take m_nStartEdit and m_nEndEdit, not m_nStart and m_nEnd, so a caller that
// changes a value must copy it into the edit member before UpdateData(false), or slider and field
// show different numbers.
void CDynaChunkPropDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Binds the slider and edit members to their controls; UpdateValues and the edit handlers use
    // the sliders through these members.
    DDX_Control(pDX, kIdEndEdit, m_editEnd);
    DDX_Control(pDX, kIdStartEdit, m_editStart);
    DDX_Control(pDX, kIdEndSlider, m_sliderEnd);
    DDX_Control(pDX, kIdStartSlider, m_sliderStart);
    DDX_Check(pDX, kIdApplyToAll, m_bApplyToAll);
    DDX_Text(pDX, kIdStartLabel, m_strStartLabel);
    DDX_Text(pDX, kIdEndLabel, m_strEndLabel);
    DDX_Check(pDX, kIdApplyToLib, m_bApplyToLib);
    DDX_Slider(pDX, kIdStartSlider, m_nStart);
    DDX_Slider(pDX, kIdEndSlider, m_nEnd);
    // The number fields always end equal to the sliders, so only the sliders are read back: a half-typed
    // number is never taken.
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, kIdStartEdit, m_nStartEdit);
        DDX_Text(pDX, kIdEndEdit, m_nEndEdit);
        if (NVQtDialog* dialog = GetQtDialog())
            for (auto [name, value] : {std::pair{"spinBoxStart", m_nStartEdit}, std::pair{"spinBoxEnd", m_nEndEdit}})
                if (auto* spin = dialog->findChild<NVQtSpinBox*>(name)) {
                    const QSignalBlocker blocker(spin);
                    // The edit handlers are given box->value(), so the box has to hold the number
                    // that its text shows.
                    spin->setValue(value);
                }
    } else {
        m_nStartEdit = m_nStart;
        m_nEndEdit = m_nEnd;
    }
    DDX_Check(pDX, kIdNone, m_bNone);
    DDX_Control(pDX, kIdUncommonName, m_editUncommonName);
    DDX_Text(pDX, kIdUncommonName, m_strUncommonName);
    DDX_Control(pDX, kIdUncommonLabel, m_stUncommonLabel);
    DDX_Control(pDX, kIdUncommonHint, m_stUncommonHint);
}

// Does nothing when the Qt dialog or the named widget does not exist.
void CDynaChunkPropDlg::ShowItem(const char* name, bool show) {
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* widget = dialog->findChild<QWidget*>(name))
            widget->setVisible(show);
}

// Serves check boxes as well as push buttons, since both are QAbstractButton. The text is taken as
// UTF-8.
void CDynaChunkPropDlg::SetButtonText(const char* name, const CString& text) {
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* button = dialog->findChild<QAbstractButton*>(name))
            button->setText(QString::fromUtf8(text.GetString()));
}

bool CDynaChunkPropDlg::OnInitDialog() {
    // The ranges must stand before any value is transferred: a new QSlider runs from 0 to 99 and
    // would cut a start of 140 to 99.
    if (NVQtDialog* dialog = GetQtDialog()) {
        for (const char* name : {"slider1", "slider2"})
            if (auto* slider = dialog->findChild<QSlider*>(name)) {
                // A new range can move the slider, for example from 0 to a minimum of 1. The
                // signal would then start UpdateValues, which reads the controls back over the
                // members before these have been shown.
                const QSignalBlocker blocker(slider);
                slider->setRange(m_nMin, m_nMax);
            }
        for (const char* name : {"spinBoxStart", "spinBoxEnd"})
            if (auto* spin = dialog->findChild<NVQtSpinBox*>(name)) {
                const QSignalBlocker blocker(spin);
                spin->setRange(m_nMin, m_nMax);
            }
    }
    CDialog::OnInitDialog();
    // Comes before the blocks for m_bHideStart and m_bHideEnd, which hide the percent sign again
    // together with its slider and field.
    ShowItem("labelStart", m_bShowPercent);
    ShowItem("labelEnd", m_bShowPercent);
    SetWindowText(m_strTitle.GetString());
    SetButtonText("check1", m_strApplyToAllText);
    // Has to precede the UpdateData(false) below, which fills the number fields from these two
    // members.
    m_nStartEdit = m_nStart;
    m_nEndEdit = m_nEnd;
    if (m_bHideNone)
        ShowItem("none", false);
    else
        SetButtonText("none", m_strNoneText);
    if (m_bHideStart)
        for (const char* name : {"slider1", "spinBoxStart", "labelStart"})
            ShowItem(name, false);
    if (m_bHideEnd)
        for (const char* name : {"slider2", "spinBoxEnd", "labelEnd"})
            ShowItem(name, false);
    if (!m_bShowUncommonName)
        for (const char* name : {"edit1", "uncommonLabel", "uncommonLabel2"})
            ShowItem(name, false);
    if (!m_bShowApplyToAll)
        ShowItem("check1", false);
    if (!m_bShowApplyToLib)
        ShowItem("applyToLib", false);
    if (!m_bShowResetDefaults)
        ShowItem("btnResetDefaults", false);
    UpdateData(false);
    if (!m_bHideNone)
        OnNone();
    return true;
}

// Restores the order by moving the value the user did not touch. With m_bRising and 40 to 80, a
// start dragged to 90 takes the end to 90, while an end dragged to 30 takes the start to 30.
// m_bFalling mirrors this for an end above the start. Equal values satisfy both, and with neither
// flag the values are independent.
void CDynaChunkPropDlg::KeepOrder(bool endMoved) {
    if (m_bRising && m_nStart > m_nEnd) {
        if (endMoved)
            m_nStart = m_nEnd;
        else
            m_nEnd = m_nStart;
    }
    if (m_bFalling && m_nEnd > m_nStart) {
        if (endMoved)
            m_nStart = m_nEnd;
        else
            m_nEnd = m_nStart;
    }
}

// Takes over a slider's new position; id says which slider moved and so which value wins in
// KeepOrder. Any id other than kIdEndSlider counts as the start.
void CDynaChunkPropDlg::UpdateValues(unsigned id) {
    auto& slider = id == static_cast<unsigned>(kIdEndSlider) ? m_sliderEnd : m_sliderStart;
    // Stops the recursion: UpdateData(false) below may move the other slider, whose signal comes
    // back here, but by then the member already equals the position.
    if (slider.GetPos() == (id == static_cast<unsigned>(kIdEndSlider) ? m_nEnd : m_nStart))
        return;
    // Reads all controls, not just the slider, so that the write-back below does not undo a check
    // or a name the user has entered.
    UpdateData(true);
    KeepOrder(id == static_cast<unsigned>(kIdEndSlider));
    m_nStartEdit = m_nStart;
    m_nEndEdit = m_nEnd;
    UpdateData(false);
}

void CDynaChunkPropDlg::OnHScroll(unsigned, unsigned, CScrollBar* pScrollBar) {
    // The two control types are compared as plain addresses. A null pointer or any other control
    // is treated as the start slider. If the valueChanged signal has already handled the move,
    // UpdateValues finds nothing new.
    const bool end = pScrollBar && static_cast<void*>(pScrollBar) == static_cast<void*>(&m_sliderEnd);
    UpdateValues(end ? kIdEndSlider : kIdStartSlider);
}

// A number the dialog itself just wrote (its edit follows the slider) is no change of the user's.
void CDynaChunkPropDlg::OnStartEditChanged(int value) {
    // editingFinished also comes when the focus leaves a field in which nothing was typed; the
    // comparison ends that case too.
    if (value == m_nStartEdit)
        return;
    // The typed number goes through the slider because UpdateData(true) reads the sliders and not
    // the fields; without this step the old value would come back. std::clamp requires that m_nMin
    // is not above m_nMax.
    m_sliderStart.SetPos(std::clamp(value, m_nMin, m_nMax));
    UpdateData(true);
    // Typing the start moves the end to it when the order requires.
    KeepOrder(false);
    m_nStartEdit = m_nStart;
    m_nEndEdit = m_nEnd;
    UpdateData(false);
}

void CDynaChunkPropDlg::OnEndEditChanged(int value) {
    if (value == m_nEndEdit)
        return;
    m_sliderEnd.SetPos(std::clamp(value, m_nMin, m_nMax));
    UpdateData(true);
    // Here the end wins: with m_bRising and 60 to 100, typing 50 as the end brings the start down
    // to 50.
    KeepOrder(true);
    m_nStartEdit = m_nStart;
    m_nEndEdit = m_nEnd;
    UpdateData(false);
}

// Disables the end slider while the "none" box is checked. If the box cannot be found, the slider
// is enabled.
void CDynaChunkPropDlg::OnNone() {
    NVQtDialog* dialog = GetQtDialog();
    auto* none = dialog ? dialog->findChild<QCheckBox*>("none") : nullptr;
    if (auto* slider = dialog ? dialog->findChild<QSlider*>("slider2") : nullptr)
        slider->setEnabled(!(none && none->isChecked()));
}

void CDynaChunkPropDlg::OnDefault() {
    // The checks keep what the user set on them.
    UpdateData(true);
    // The defaults are taken as they are, without KeepOrder, so whoever sets them must keep them
    // within the range and in the required order.
    m_nStart = m_nStartEdit = m_nDefaultStart;
    m_nEnd = m_nEndEdit = m_nDefaultEnd;
    // With the box hidden the user could not see the change, so m_bNone keeps its value.
    if (!m_bHideNone)
        m_bNone = m_bDefaultNone ? 1 : 0;
    UpdateData(false);
    if (!m_bHideNone)
        OnNone();
}

// Replaces only the stored defaults with the factory values; sliders and fields keep showing the
// current numbers until OnDefault is called. With a current start of 70, a default of 60 and a
// factory value of 50, the slider stays at 70 and "Back to default" then gives 50.
// m_bDefaultsReset records that this happened, and nothing here clears it.
void CDynaChunkPropDlg::OnResetDefaults() {
    m_bDefaultsReset = true;
    m_nDefaultStart = m_nFactoryStart;
    m_nDefaultEnd = m_nFactoryEnd;
    if (!m_bHideNone)
        m_bDefaultNone = m_bFactoryNone;
}

void CDynaChunkPropDlg::OnOK() {
    UpdateData(true);
    // A name made of blanks only becomes empty, which the hint beside the field describes as the
    // default.
    m_strUncommonName.TrimLeft();
    m_strUncommonName.TrimRight();
    // Puts the trimmed name back into its field, because CDialog::OnOK in MFC reads the controls
    // once more and would otherwise bring the untrimmed text back into the member.
    UpdateData(false);
    CDialog::OnOK();
}

} // namespace nv
