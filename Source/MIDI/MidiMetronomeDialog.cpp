/*
 * Builds the metronome settings form in Qt code and runs it through MFC-style control IDs, data
 * exchange and handlers. The constructor copies the current recording state into working members
 * and stores a callback that creates the widgets and gives them their IDs. The data exchange binds
 * the control members by those IDs, after which OnInitDialog fills the port and pitch lists.
 * Handlers then change only the working members, and OnOK hands them back to CMidiRecState in one
 * run of setter calls. Port and channel together decide what the pitch lists show, so a change to
 * either refills both.
 */
#include "Source/MIDI/MidiMetronomeDialog.h"

#include "Source/MIDI/Dialogs/MidiDialogField.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/Playback/MidiRecState.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace {

// Visible captions are passed through this object, while object names are handed over as plain
// strings.
constexpr CFormText MetronomeText{"CMidiMetronomeDialog"};

// The form "CMidiMetronomeDialog", built in code.
struct CMidiMetronomeForm {
    // These pointers stay null until setupUi runs. The widgets belong to their Qt parents, so the
    // form never deletes them.
    QCheckBox* checkBoxMetronome = nullptr;
    QCheckBox* checkBoxSynchro = nullptr;
    QCheckBox* checkBoxStep = nullptr;
    QComboBox* comboBoxMIDIPort = nullptr;
    QComboBox* comboBoxMIDIChannel = nullptr;
    NVQtSpinBox* spinBoxLeadInMeas = nullptr;
    QCheckBox* checkBoxPrimaryBeat = nullptr;
    QComboBox* comboBoxPrimaryPitch = nullptr;
    NVQtSpinBox* spinBoxPrimaryVolume = nullptr;
    QCheckBox* checkBoxSecondaryBeat = nullptr;
    QComboBox* comboBoxSecondaryPitch = nullptr;
    NVQtSpinBox* spinBoxSecondaryVolume = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The 0 to 127 range covers both volumes and also the lead-in spin box, which is built with
    // the same helper.
    static NVQtSpinBox* Spin(QWidget* parent, const char* name) {
        auto* spin = NamedDialogWidget(new NVQtSpinBox(parent), name);
        spin->setRange(0, 127);
        return spin;
    }
    // One beat group: its "On" box, pitch list and volume spin.
    static QGroupBox* Beat(QWidget* parent, const char* name, const char* title, QCheckBox*& on, QComboBox*& pitch,
                           NVQtSpinBox*& volume, const char* onName, const char* pitchName, const char* volumeName) {
        // The three widget pointers come in by reference, so one builder can fill either the
        // primary or the secondary fields of the form.
        auto* group = NamedDialogWidget(new QGroupBox(MetronomeText(title), parent), name);
        auto* grid = new QGridLayout(group);
        on = NamedDialogWidget(new QCheckBox(MetronomeText("On"), group), onName);
        // The box spans both columns of row 0; the rows below use column 0 for the label and
        // column 1 for the control.
        grid->addWidget(on, 0, 0, 1, 2);
        grid->addWidget(new QLabel(MetronomeText("Pitch:"), group), 1, 0);
        pitch = NamedDialogWidget(new QComboBox(group), pitchName);
        grid->addWidget(pitch, 1, 1);
        grid->addWidget(new QLabel(MetronomeText("Volume:"), group), 2, 0);
        volume = Spin(group, volumeName);
        grid->addWidget(volume, 2, 1);
        return group;
    }

    void setupUi(QDialog* dialog) {
        // A name already given to the dialog is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiMetronomeDialog");
        dialog->resize(434, 395);
        auto* outer = new QHBoxLayout(dialog);
        // Created without a parent: addLayout further down hands it to the outer layout, which
        // then owns it. The grid is passed to this column in the same way.
        auto* column = new QVBoxLayout;
        checkBoxMetronome =
            NamedDialogWidget(new QCheckBox(MetronomeText("Metronome On"), dialog), "checkBoxMetronome");
        checkBoxSynchro = NamedDialogWidget(new QCheckBox(MetronomeText("Synchro On"), dialog), "checkBoxSynchro");
        checkBoxStep = NamedDialogWidget(new QCheckBox(MetronomeText("Step On"), dialog), "checkBoxStep");
        column->addWidget(checkBoxMetronome);
        column->addWidget(checkBoxSynchro);
        column->addWidget(checkBoxStep);
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(MetronomeText("MIDI Port:"), dialog), 0, 0);
        comboBoxMIDIPort = NamedDialogWidget(new QComboBox(dialog), "comboBoxMIDIPort");
        grid->addWidget(comboBoxMIDIPort, 0, 1);
        grid->addWidget(new QLabel(MetronomeText("MIDI Channel:"), dialog), 1, 0);
        comboBoxMIDIChannel = NamedDialogWidget(new QComboBox(dialog), "comboBoxMIDIChannel");
        // Entries read 1 to 16 while the working channel is the row number, 0 to 15. Row 9, for
        // example, is shown as "10".
        for (int channel = 1; channel <= CMidiMetronomeDialog::kChannels; ++channel)
            comboBoxMIDIChannel->addItem(QString::number(channel));
        grid->addWidget(comboBoxMIDIChannel, 1, 1);
        grid->addWidget(new QLabel(MetronomeText("Lead-in meas:"), dialog), 2, 0);
        spinBoxLeadInMeas = Spin(dialog, "spinBoxLeadInMeas");
        grid->addWidget(spinBoxLeadInMeas, 2, 1);
        column->addLayout(grid);
        column->addWidget(Beat(dialog, "groupBoxPrimary", "Primary beat", checkBoxPrimaryBeat, comboBoxPrimaryPitch,
                               spinBoxPrimaryVolume, "checkBoxPrimaryBeat", "comboBoxPrimaryPitch",
                               "spinBoxPrimaryVolume"));
        column->addWidget(Beat(dialog, "groupBoxSecondary", "Secondary beat", checkBoxSecondaryBeat,
                               comboBoxSecondaryPitch, spinBoxSecondaryVolume, "checkBoxSecondaryBeat",
                               "comboBoxSecondaryPitch", "spinBoxSecondaryVolume"));
        outer->addLayout(column, 1);
        buttonBox = DialogOkCancel(dialog, Qt::Vertical);
        outer->addWidget(buttonBox, 0, Qt::AlignTop);
        dialog->setWindowTitle(MetronomeText("Metronome Settings"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CMidiMetronomeDialog, CDialog)

CMidiMetronomeDialog::CMidiMetronomeDialog(CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_bMetronome(CMidiRecState::IsMetronome()),
      m_bPrimary(CMidiRecState::IsMetronomePrimary()), m_bSecondary(CMidiRecState::IsMetronomeSecondary()),
      m_bSynchro(CMidiRecState::IsSynchroStart()), m_nLeadIn(CMidiRecState::GetLeadInMeasures(kRecordAll)),
      m_nPrimaryVolume(CMidiRecState::GetMetronomePrimaryVolume()),
      m_nSecondaryVolume(CMidiRecState::GetMetronomeSecondaryVolume()),
      m_nPrimaryPitch(CMidiRecState::GetMetronomePrimaryPitch()),
      m_nSecondaryPitch(CMidiRecState::GetMetronomeSecondaryPitch()),
      // A stored channel outside the sixteen would select no entry, and the exchange would then store -1.
      m_nChannel(std::clamp(CMidiRecState::GetMetronomeChannel(), 0, kChannels - 1)),
      m_nDevice(CMidiRecState::GetMetronomeDevice()) {
    // The callback captures this, so it may run only while the dialog object lives.
    // NewQtDialogOver must come before the ID assignments, because they dereference form pointers
    // that are null until setupUi has run. The IDs in turn must be in place before the data
    // exchange looks controls up by them.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiMetronomeForm>;
        NVQtDialog* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->checkBoxMetronome, kIdMetronome, kKindCheckBox);
        SetControlID(pUI->checkBoxSynchro, kIdSynchro, kKindCheckBox);
        SetControlID(pUI->checkBoxStep, kIdStep, kKindCheckBox);
        SetControlID(pUI->comboBoxMIDIPort, kIdPort, kKindComboBox);
        SetControlID(pUI->comboBoxMIDIChannel, kIdChannel, kKindComboBox);
        SetControlID(pUI->spinBoxLeadInMeas, kIdLeadInSpin, kKindSpin);
        // The edit field inside a spin box gets an ID of its own: the exchange moves the number
        // through the edit ID, while the spin ID binds the spin control.
        SetControlID(pUI->spinBoxLeadInMeas->GetRelatedLineEdit(), kIdLeadInEdit, kKindEdit);
        SetControlID(pUI->checkBoxPrimaryBeat, kIdPrimary, kKindCheckBox);
        SetControlID(pUI->comboBoxPrimaryPitch, kIdPrimaryPitch, kKindComboBox);
        SetControlID(pUI->spinBoxPrimaryVolume, kIdPrimaryVolumeSpin, kKindSpin);
        SetControlID(pUI->spinBoxPrimaryVolume->GetRelatedLineEdit(), kIdPrimaryVolumeEdit, kKindEdit);
        SetControlID(pUI->checkBoxSecondaryBeat, kIdSecondary, kKindCheckBox);
        SetControlID(pUI->comboBoxSecondaryPitch, kIdSecondaryPitch, kKindComboBox);
        SetControlID(pUI->spinBoxSecondaryVolume, kIdSecondaryVolumeSpin, kKindSpin);
        SetControlID(pUI->spinBoxSecondaryVolume->GetRelatedLineEdit(), kIdSecondaryVolumeEdit, kKindEdit);
        // Qt emits clicked for user clicks but not for setChecked, whereas valueChanged and
        // currentIndexChanged also fire on changes made by code. The list and spin handlers must
        // therefore cope with calls outside user input. The two beat check boxes have no handler;
        // their state reaches the members through the exchange in OnOK.
        QObject::connect(pUI->checkBoxMetronome, &QCheckBox::clicked, this, [this] { OnCheckMetronomeOn(); });
        QObject::connect(pUI->checkBoxStep, &QCheckBox::clicked, this, [this] { OnCheckStepOn(); });
        QObject::connect(pUI->checkBoxSynchro, &QCheckBox::clicked, this, [this] { OnCheckSynchroOn(); });
        QObject::connect(pUI->spinBoxLeadInMeas, &QSpinBox::valueChanged, this,
                         [this](int value) { OnChangeLeadIn(value); });
        QObject::connect(pUI->spinBoxPrimaryVolume, &QSpinBox::valueChanged, this,
                         [this](int value) { OnChangePrimaryVolume(value); });
        QObject::connect(pUI->spinBoxSecondaryVolume, &QSpinBox::valueChanged, this,
                         [this](int value) { OnChangeSecondaryVolume(value); });
        QObject::connect(pUI->comboBoxMIDIPort, &QComboBox::currentIndexChanged, this,
                         [this] { OnSelchangeComboPort(); });
        QObject::connect(pUI->comboBoxMIDIChannel, &QComboBox::currentIndexChanged, this,
                         [this] { OnSelchangeComboChannel(); });
        QObject::connect(pUI->comboBoxPrimaryPitch, &QComboBox::currentIndexChanged, this,
                         [this] { OnSelchangeComboPrimaryPitch(); });
        QObject::connect(pUI->comboBoxSecondaryPitch, &QComboBox::currentIndexChanged, this,
                         [this] { OnSelchangeComboSecondPitch(); });
        return pDialog;
    });
}

// Controls are bound first, then values are moved. The port and the two pitch lists are bound but
// have no value exchange here, because their values sit in the item data of entries that
// OnInitDialog adds later; OnOK reads them itself.
void CMidiMetronomeDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdMetronome, m_chkMetronome);
    DDX_Control(pDX, kIdSynchro, m_chkSynchro);
    DDX_Control(pDX, kIdStep, m_chkStep);
    DDX_Control(pDX, kIdPort, m_cbPort);
    DDX_Control(pDX, kIdChannel, m_cbChannel);
    DDX_Control(pDX, kIdLeadInEdit, m_edLeadIn);
    DDX_Control(pDX, kIdLeadInSpin, m_spinLeadIn);
    DDX_Control(pDX, kIdPrimary, m_chkPrimary);
    DDX_Control(pDX, kIdPrimaryPitch, m_cbPrimaryPitch);
    DDX_Control(pDX, kIdPrimaryVolumeEdit, m_edPrimaryVolume);
    DDX_Control(pDX, kIdPrimaryVolumeSpin, m_spinPrimaryVolume);
    DDX_Control(pDX, kIdSecondary, m_chkSecondary);
    DDX_Control(pDX, kIdSecondaryPitch, m_cbSecondaryPitch);
    DDX_Control(pDX, kIdSecondaryVolumeEdit, m_edSecondaryVolume);
    DDX_Control(pDX, kIdSecondaryVolumeSpin, m_spinSecondaryVolume);
    DDX_Check(pDX, kIdMetronome, m_bMetronome);
    DDX_Check(pDX, kIdPrimary, m_bPrimary);
    DDX_Check(pDX, kIdSecondary, m_bSecondary);
    DDX_Check(pDX, kIdSynchro, m_bSynchro);
    DDX_Text(pDX, kIdLeadInEdit, m_nLeadIn);
    DDX_Text(pDX, kIdPrimaryVolumeEdit, m_nPrimaryVolume);
    DDX_Text(pDX, kIdSecondaryVolumeEdit, m_nSecondaryVolume);
    // Exchanges the row number, which equals the zero-based channel. With no row selected the
    // member would receive -1, which is why OnOK clamps it before storing.
    DDX_CBIndex(pDX, kIdChannel, m_nChannel);
    DDX_Check(pDX, kIdStep, m_bStep);
}

bool CMidiMetronomeDialog::OnInitDialog() {
    // As in MFC, the base call runs the first exchange, which binds the control members. The calls
    // on them below depend on that.
    const bool result = CDialog::OnInitDialog();
    m_spinLeadIn.SetBuddy(&m_edLeadIn);
    m_spinPrimaryVolume.SetBuddy(&m_edPrimaryVolume);
    m_spinSecondaryVolume.SetBuddy(&m_edSecondaryVolume);
    m_cbSecondaryPitch.ResetContent();
    m_cbPrimaryPitch.ResetContent();
    m_cbPort.ResetContent();

    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    for (const CMidiOutDev& device : manager->GetDevices()) {
        // Lists only devices with an ID from 0 to 30 that the manager's device mask includes.
        if (device.GetID() < 0 || device.GetID() >= 31 || !device.IsInInternalDeviceMask(manager->GetDeviceMask()))
            continue;
        const int number = device.GetInternalDeviceNumber();
        // Device number 1 becomes 'A' and 26 becomes 'Z'; higher numbers also show 'Z'. The letter
        // is therefore not unique, and the number kept as item data is what identifies the port.
        const char letter[2] = {static_cast<char>(std::min(64 + number, static_cast<int>('Z'))), 0};
        const int entry = m_cbPort.AddString(letter);
        m_cbPort.SetItemData(entry, static_cast<DWORD_PTR>(number));
    }
    // The first port is the fallback, kept when no entry carries the stored device number.
    m_cbPort.SetCurSel(0);
    for (int entry = 0; entry < m_cbPort.GetCount(); ++entry) {
        if (static_cast<int>(m_cbPort.GetItemData(entry)) == m_nDevice) {
            m_cbPort.SetCurSel(entry);
            break;
        }
    }
    // Takes the device number back from the selected entry, so that after a fallback the working
    // device matches what the list shows. With an empty list the stored number is left alone.
    const int port = m_cbPort.GetCurSel();
    if (port >= 0)
        m_nDevice = static_cast<int>(m_cbPort.GetItemData(port));
    // Clicks need a port to go to: without one there is nothing to choose or store.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(port >= 0);
    // Comes after the port choice because the percussion test uses the working device.
    FillPitchLists();
    return result;
}

// Without a manager, or with a device number outside the device list, the answer is false and the
// pitch lists are filled as for a melodic channel.
bool CMidiMetronomeDialog::IsPercussion() const {
    CMidiInstrumentManager* manager = CMidiInstrumentManager::m_pInstance;
    if (!manager || m_nDevice < 0 || m_nDevice >= static_cast<int>(manager->GetDevices().size()))
        return false;
    return manager->GetDevices()[static_cast<size_t>(m_nDevice)].IsPercussionChannel(m_nChannel);
}

void CMidiMetronomeDialog::FillPitchLists() {
    const bool percussion = IsPercussion();
    // The pairs copy both pitches before either list is emptied, so a selection handler that runs
    // during the refill cannot change which pitch gets selected afterwards.
    for (auto [list, pitch] :
         {std::pair{&m_cbPrimaryPitch, m_nPrimaryPitch}, {&m_cbSecondaryPitch, m_nSecondaryPitch}}) {
        list->ResetContent();
        CMidiInstruments::CreatePitchCombo(list, percussion, DRUM_GENERAL_MIDI);
        // Rows run downward from pitch 127 at row 0, so pitch 42 is row 127 - 42 = 85 and needs a
        // list of at least 86 entries. If the list is too short, no selection is made here.
        if (pitch >= 0 && 127 - pitch < list->GetCount())
            list->SetCurSel(127 - pitch);
    }
}

// Flips the member and then sets the box from it, so the member decides. Metronome and step
// exclude each other: turning one on clears the other, but turning one off leaves the other as it
// is, so both may be off.
void CMidiMetronomeDialog::OnCheckMetronomeOn() {
    m_bMetronome = !m_bMetronome;
    m_chkMetronome.SetCheck(m_bMetronome);
    if (m_bMetronome) {
        m_bStep = 0;
        m_chkStep.SetCheck(0);
    }
}

// Mirror of OnCheckMetronomeOn. With the metronome on, a click here gives step 1 and metronome 0,
// and OK then stores the metronome as off.
void CMidiMetronomeDialog::OnCheckStepOn() {
    m_bStep = !m_bStep;
    m_chkStep.SetCheck(m_bStep);
    if (m_bStep) {
        m_bMetronome = 0;
        m_chkMetronome.SetCheck(0);
    }
}

void CMidiMetronomeDialog::OnCheckSynchroOn() {
    m_bSynchro = !m_bSynchro;
    m_chkSynchro.SetCheck(m_bSynchro);
}

// A lead-in of one or more measures switches synchro start off. Going back to 0 does not switch it
// on again.
void CMidiMetronomeDialog::OnChangeLeadIn(int value) {
    m_nLeadIn = value;
    if (value != 0) {
        m_bSynchro = 0;
        m_chkSynchro.SetCheck(0);
    }
}

// The new device may treat the working channel differently, so both pitch lists are rebuilt. An
// index below 0 means nothing is selected, as when the list is being emptied, and keeps the
// previous device.
void CMidiMetronomeDialog::OnSelchangeComboPort() {
    const int port = m_cbPort.GetCurSel();
    if (port < 0)
        return;
    m_nDevice = static_cast<int>(m_cbPort.GetItemData(port));
    FillPitchLists();
}

// The row is the zero-based channel. Moving on or off a percussion channel changes the pitch
// entries, hence the refill, which looks for the working pitches again.
void CMidiMetronomeDialog::OnSelchangeComboChannel() {
    const int channel = m_cbChannel.GetCurSel();
    if (channel < 0)
        return;
    m_nChannel = channel;
    FillPitchLists();
}

// The item data of an entry is its pitch number. With no selection the working pitch survives, so
// a refill has something to select.
void CMidiMetronomeDialog::OnSelchangeComboPrimaryPitch() {
    const int entry = m_cbPrimaryPitch.GetCurSel();
    if (entry >= 0)
        m_nPrimaryPitch = static_cast<int>(m_cbPrimaryPitch.GetItemData(entry));
}

void CMidiMetronomeDialog::OnSelchangeComboSecondPitch() {
    const int entry = m_cbSecondaryPitch.GetCurSel();
    if (entry >= 0)
        m_nSecondaryPitch = static_cast<int>(m_cbSecondaryPitch.GetItemData(entry));
}

void CMidiMetronomeDialog::OnOK() {
    // Both checks come before the first setter, so a missing port or a failed exchange leaves the
    // dialog open and the recording state untouched.
    const int port = m_cbPort.GetCurSel();
    if (port < 0 || !UpdateData(true))
        return;
    m_nDevice = static_cast<int>(m_cbPort.GetItemData(port));
    // Without a selected entry, the pitch loaded at opening or chosen last is stored.
    if (const int entry = m_cbPrimaryPitch.GetCurSel(); entry >= 0)
        m_nPrimaryPitch = static_cast<int>(m_cbPrimaryPitch.GetItemData(entry));
    if (const int entry = m_cbSecondaryPitch.GetCurSel(); entry >= 0)
        m_nSecondaryPitch = static_cast<int>(m_cbSecondaryPitch.GetItemData(entry));
    CMidiRecState::SetMetronome(m_bMetronome != 0);
    CMidiRecState::SetMetronomePrimary(m_bPrimary != 0);
    CMidiRecState::SetMetronomeSecondary(m_bSecondary != 0);
    CMidiRecState::SetSynchroStart(m_bSynchro != 0);
    CMidiRecState::SetLeadInMeasures(m_nLeadIn);
    CMidiRecState::SetMetronomePrimaryVolume(m_nPrimaryVolume);
    CMidiRecState::SetMetronomeSecondaryVolume(m_nSecondaryVolume);
    CMidiRecState::SetMetronomePrimaryPitch(m_nPrimaryPitch);
    CMidiRecState::SetMetronomeSecondaryPitch(m_nSecondaryPitch);
    CMidiRecState::SetMetronomeChannel(std::clamp(m_nChannel, 0, kChannels - 1));
    CMidiRecState::SetMetronomeDevice(m_nDevice);
    // Closing comes last, once the setters have run; the step flag is not among the values handed
    // over.
    CDialog::OnOK();
}

} // namespace nv
