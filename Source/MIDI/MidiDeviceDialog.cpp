/*
 * Fills a list with the output devices, ticks those in the device mask, shows a settings page for
 * the highlighted row, and on Apply stores the ticked names and reopens the devices. The mask
 * travels in a circle: it is read from the stored names, becomes ticks in UpdateDeviceLists, and
 * is rebuilt from the ticks in OnApply. Row r stands for m_Devices[r + 1], because the placeholder
 * at index 0 gets no row, so list and vector must be refilled together. Ticks decide what plays;
 * the highlight only decides which settings are seen.
 */
#include "Source/MIDI/MidiDeviceDialog.h"

#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace {

constexpr const char* kDevicesSection = "Midi Devs";
constexpr const char* kDevicesKey = "OutDevNames";

constexpr CFormText DeviceText{"CMidiDeviceDialog"};

QString DeviceNameOf(const CMidiOutDev& device) {
    return QString::fromUtf8(device.m_caps.szPname);
}

// A device whose bit would wrap around the 32-bit mask onto another device is never addressed.
bool IsAddressableDevice(const CMidiOutDev& device) {
    // Id 30 takes bit 31, the highest. Id 31 would give 32 % 32 = 0, which is the placeholder's
    // bit.
    return device.GetID() < CMidiDeviceDialog::kFirstUnaddressableId;
}

// The list's display name: every SoundFont synthesiser reads "Soundfont", told apart by its letter.
QString DeviceDisplayNameOf(const CMidiOutDev& device) {
    const QString name = DeviceNameOf(device);
    return name.contains("Soundfont") ? QString("Soundfont") : name;
}

// The form "CMidiDeviceDlg", built in code.
struct CMidiDeviceForm {
    QPushButton* btnRefresh = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QWidget* widget = nullptr;
    QCheckBox* checkBox = nullptr;
    QLabel* labelPort = nullptr;
    QLabel* labelName = nullptr;
    QLabel* labelSettings = nullptr;
    QListWidget* listOutput = nullptr;
    QStackedWidget* settingsWidget = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiDeviceDlg");
        dialog->resize(651, 473);
        dialog->setMinimumWidth(352);
        dialog->setSizeGripEnabled(false);
        auto* outer = new QVBoxLayout(dialog);
        auto* top = new QHBoxLayout;
        btnRefresh = new QPushButton(DeviceText("Refresh Midi Devices"), dialog);
        btnRefresh->setObjectName("btnRefresh");
        top->addWidget(btnRefresh);
        top->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                         Qt::Horizontal, dialog);
        buttonBox->setObjectName("buttonBox");
        top->addWidget(buttonBox);
        outer->addLayout(top);

        widget = new QWidget(dialog);
        widget->setObjectName("widget");
        auto* grid = new QGridLayout(widget);
        checkBox = new QCheckBox(widget);
        checkBox->setObjectName("checkBox");
        // Hidden, but it keeps the place of the rows' check boxes above them.
        QSizePolicy keep = checkBox->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        checkBox->setSizePolicy(keep);
        checkBox->hide();
        grid->addWidget(checkBox, 0, 0);
        labelPort = new QLabel(DeviceText("MIDI Port"), widget);
        labelPort->setObjectName("labelPort");
        grid->addWidget(labelPort, 0, 1);
        grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
        labelName = new QLabel(DeviceText("Sound Source"), widget);
        labelName->setObjectName("labelName");
        grid->addWidget(labelName, 0, 3);
        labelSettings = new QLabel(DeviceText("Settings:"), widget);
        labelSettings->setObjectName("labelSettings");
        labelSettings->setStyleSheet("QLabel { background-color : rgb(0,0,168); color: rgb(255,255,255); "
                                     "padding-top: 8px; padding-bottom: 8px; padding-left: 9px;}");
        grid->addWidget(labelSettings, 0, 5);
        listOutput = new QListWidget(widget);
        listOutput->setObjectName("listOutput");
        // The list spans columns 0 to 4, starting at the same left edge as the header labels. That
        // is why the x position of labelName can serve as the list's tab stop in AdjustTabStops.
        grid->addWidget(listOutput, 1, 0, 1, 5);
        settingsWidget = new QStackedWidget(widget);
        settingsWidget->setObjectName("settingsWidget");
        grid->addWidget(settingsWidget, 1, 5);
        // Column 4 holds no header, so the spare width it takes widens the list alone; the
        // settings column gets twice as much.
        grid->setColumnStretch(4, 1);
        grid->setColumnStretch(5, 2);
        outer->addWidget(widget, 1);
        dialog->setWindowTitle(DeviceText("Playback Setup"));
    }
};

} // namespace

// One handler is shared by all instances of the dialog. It is a plain function pointer, so it can
// carry no state of its own.
void (*CMidiDeviceDialog::s_pDevSetChanged)() = nullptr;

IMPLEMENT_DYNAMIC(CMidiDeviceDialog, CDialog)

CMidiDeviceDialog::CMidiDeviceDialog(CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_Devices(CMidiOutDev::EnumerateDevices()),
      m_nMask(GetInternalOutputDeviceMaskFromSettings()) {
    // The widgets are made inside this stored callback, not by the constructor itself. Until it
    // has run, the member pointers to labels and pages are null, and they become null again once
    // Qt deletes the widgets; hence the tests before they are used.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiDeviceForm>;
        NVQtDialog* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->listOutput, kIdList, kKindListBox);
        m_pContainer = pUI->widget;
        m_pLabelName = pUI->labelName;
        m_pLabelSettings = pUI->labelSettings;
        m_pPages = pUI->settingsWidget;
        m_pSoundfontPage = new CFluidSynthPlaybackSetupWidget(pUI->settingsWidget);
        m_pAudioUnitsPage = new CAudioUnitsPluginsManagerWidget(pUI->settingsWidget);
        // The order of these three calls fixes the page indices: they must match kPageSoundfont
        // (0), kPageAudioUnits (1) and kPageEmpty (2), which SetCurrentSettingsWidget passes to
        // setCurrentIndex.
        pUI->settingsWidget->addWidget(m_pSoundfontPage);
        pUI->settingsWidget->addWidget(m_pAudioUnitsPage);
        pUI->settingsWidget->addWidget(new QWidget(pUI->settingsWidget));
        QObject::connect(pUI->btnRefresh, &QPushButton::clicked, this, [this] { OnRefreshMidiDevices(); });
        QObject::connect(pUI->listOutput, &QListWidget::itemSelectionChanged, this,
                         [this] { OnSelchangeListOutput(); });
        if (QPushButton* apply = pUI->buttonBox->button(QDialogButtonBox::Apply))
            QObject::connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
        auto* filter = new LambdaEventFilter(pUI->widget);
        // A resize can move labelName, so the tab stop taken from its position is set again each
        // time.
        filter->RegisterLambdaFilter(QEvent::Resize, [this] { AdjustTabStops(); });
        pUI->widget->installEventFilter(filter);
        return pDialog;
    });
}

CMidiDeviceDialog::~CMidiDeviceDialog() = default;

void CMidiDeviceDialog::SetDevSetChangedHandler(void (*handler)()) {
    s_pDevSetChanged = handler;
}

unsigned CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings() {
    std::vector<CMidiOutDev> devices = CMidiOutDev::EnumerateDevices();
    // Done before any lookup, so that neither a stored name nor the last-device fallback below can
    // yield a bit that belongs to another device.
    std::erase_if(devices, [](const CMidiOutDev& device) { return !IsAddressableDevice(device); });
    QString text = QString::fromUtf8(
        CProfileStore::GetApplicationProfile().GetProfileString(kDevicesSection, kDevicesKey, "").GetString());
    // The defaults are written as the same newline-separated text that OnApply stores, so one loop
    // handles both cases. Ids 0 and 1, for example, give bits 1 and 2, and the mask is 2 | 4 = 6.
    if (text.isEmpty()) {
        const QStringList defaults = CNativeSoundsPlayer::GetInstance().GetDefaultDevicesNames();
        for (const CMidiOutDev& device : devices)
            if (defaults.contains(DeviceNameOf(device)))
                text += DeviceNameOf(device) + "\n";
    }
    unsigned mask = 0;
    // Names are stored instead of ids because a port's id is just its place in the current
    // enumeration. A name with no device at present adds no bit.
    for (const QString& name : text.split('\n', Qt::SkipEmptyParts)) {
        const auto found =
            std::find_if(devices.begin(), devices.end(), [&](const CMidiOutDev& d) { return DeviceNameOf(d) == name; });
        if (found != devices.end())
            mask |= found->GetInternalDeviceMask();
    }
    // The enumeration holds at least the placeholder, so the result is never 0. With no other
    // device, back() is the placeholder and the mask is 1.
    if (mask == 0 && !devices.empty())
        mask = devices.back().GetInternalDeviceMask();
    return mask;
}

void CMidiDeviceDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdList, m_listOutput);
}

bool CMidiDeviceDialog::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    // The pages are loaded before the list is filled, because UpdateDeviceLists ends by choosing a
    // settings page, and that step may save the SoundFont page.
    if (m_pSoundfontPage)
        m_pSoundfontPage->Load();
    if (m_pAudioUnitsPage)
        m_pAudioUnitsPage->Load();
    m_listOutput.SetupCustomDrawing();
    UpdateDeviceLists();
    return result;
}

// Appends rows without clearing, so a caller that refills the list must empty it first, as
// OnRefreshMidiDevices does.
void CMidiDeviceDialog::UpdateDeviceLists() {
    const int n = std::min(static_cast<int>(m_Devices.size()), kMaxEntries);
    for (int i = 1; i < n; ++i) {
        const CMidiOutDev& device = m_Devices[static_cast<size_t>(i)];
        // Index 1 gives 65, 'A', and index 26 gives 'Z'; the rows after that all show 'Z'. The
        // letter is only for display, as the row is identified by its item data.
        const char letter = static_cast<char>(std::min(64 + i, static_cast<int>('Z')));
        const QString row = QString("%1\t%2").arg(QChar(letter), DeviceDisplayNameOf(device));
        const int added = m_listOutput.AddString(row.toUtf8().constData());
        // The device id travels with the row, so ticks, mask bits and page choice are worked out
        // from it and not from the shown text, which can be the same for several rows.
        m_listOutput.SetItemData(added, static_cast<DWORD_PTR>(static_cast<unsigned>(device.GetID())));
    }
    for (int row = 0; row < m_listOutput.GetCount(); ++row) {
        const int id = static_cast<int>(m_listOutput.GetItemData(row));
        m_listOutput.SetChecked(row, CMidiDev::IsInInternalDeviceMask(id, m_nMask));
    }
    m_listOutput.SetCurSel(0);
    // Called directly, so page and title are right whether or not SetCurSel reports a selection
    // change.
    SetCurrentSettingsWidget();
}

// Looks at the highlight and ignores the tick. The enum value is compared with the device id
// stored as item data.
bool CMidiDeviceDialog::IsDeviceSelected(const CNativeSoundsDevice::Device& device) const {
    for (int row = 0; row < m_listOutput.GetCount(); ++row)
        if (m_listOutput.GetSel(row) > 0 && m_listOutput.GetItemData(row) == static_cast<DWORD_PTR>(device))
            return true;
    return false;
}

int CMidiDeviceDialog::GetCurrentPage() const {
    return m_pPages ? m_pPages->currentIndex() : -1;
}

void CMidiDeviceDialog::SetCurrentSettingsWidget() {
    using D = CNativeSoundsDevice;
    bool soundfont = false;
    // The first highlighted synthesiser wins and ends the loop, since the single SoundFont page
    // can be bound to one device at a time. The enum value also serves as the index into the two
    // id tables.
    for (const D::Device device : {D::SoundfontA, D::SoundfontB, D::SoundfontC, D::SoundfontD}) {
        if (!IsDeviceSelected(device))
            continue;
        soundfont = true;
        if (m_pPages)
            m_pPages->setCurrentIndex(kPageSoundfont);
        if (m_pSoundfontPage) {
            // What the page shows belongs to the device it was bound to until now.
            m_pSoundfontPage->Save();
            m_pSoundfontPage->SetPropertyIds(CFluidSynthSettingsManager::kSettingsIds[device],
                                             CFluidSynthSoundfontsManager::kSoundfontIds[device]);
        }
        break;
    }
    // Devices without settings of their own, such as the MIDI ports, get the empty page, as does a
    // list with no highlight.
    if (!soundfont && m_pPages)
        m_pPages->setCurrentIndex(IsDeviceSelected(D::AudioUnits) ? kPageAudioUnits : kPageEmpty);

    if (!m_pLabelSettings)
        return;
    int first = -1;
    for (int row = 0; row < m_listOutput.GetCount() && first < 0; ++row)
        if (m_listOutput.GetSel(row) > 0)
            first = row;
    if (first < 0) {
        m_pLabelSettings->hide();
        return;
    }
    CString text;
    m_listOutput.GetText(first, text);
    const QStringList pieces = QString::fromUtf8(text.GetString()).split('\t');
    // The row text is split again at its tab: "C\tSoundfont" becomes "Soundfont (Port C)". The
    // letter matters here, because the synthesisers share one display name.
    m_pLabelSettings->setText(pieces.size() < 2 ? QString() : pieces[1] + " (Port " + pieces[0] + ")");
    m_pLabelSettings->show();
}

void CMidiDeviceDialog::AdjustTabStops() {
    if (!m_pLabelName)
        return;
    const int stop = m_pLabelName->x();
    m_listOutput.SetTabStops(1, &stop);
}

void CMidiDeviceDialog::OnSelchangeListOutput() {
    SetCurrentSettingsWidget();
}

// The mask is read again from the stored names, so ticks that were not applied are dropped. The
// rows are cleared before m_Devices is replaced, as each row refers to a position in that vector.
void CMidiDeviceDialog::OnRefreshMidiDevices() {
    m_listOutput.ResetContent();
    m_Devices = CMidiOutDev::EnumerateDevices();
    m_nMask = GetInternalOutputDeviceMaskFromSettings();
    UpdateDeviceLists();
}

// OnApply must have written the names before calling this: the branch without a manager passes on
// neither the devices nor the mask, and reports success without a result to test.
bool CMidiDeviceDialog::ReopenDevices(unsigned mask) {
    if (!CMidiInstrumentManager::m_pInstance) {
        // A new manager reads the choice just stored and enables sound on it.
        CMidiInstrumentManager::GetInstance();
        return true;
    }
    return CMidiInstrumentManager::m_pInstance->OpenDevices(m_Devices, mask);
}

bool CMidiDeviceDialog::OnApply() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_pSoundfontPage)
        m_pSoundfontPage->Save();
    if (m_pAudioUnitsPage)
        m_pAudioUnitsPage->Save();
    // At least one device must play, so with no tick the first row is ticked, visibly to the user.
    // Only an empty list leaves the mask at 0 and the text empty.
    if (m_listOutput.GetCheckedCount() == 0 && m_listOutput.GetCount() > 0)
        m_listOutput.SetChecked(0, true);
    unsigned mask = 0;
    QString text;
    for (int row = 0; row < m_listOutput.GetCount(); ++row) {
        if (!m_listOutput.GetChecked(row))
            continue;
        // Mask and names are gathered side by side. With rows 0 and 2 ticked, carrying ids 0 and
        // 2, the mask is 2 | 8 = 10 and the names come from m_Devices[1] and m_Devices[3]. The
        // full device name is stored, not the shortened display name, since the lookup compares
        // full names.
        mask |= CMidiDev::GetInternalDeviceMask(static_cast<int>(m_listOutput.GetItemData(row)));
        if (static_cast<size_t>(row) + 1 < m_Devices.size())
            text += DeviceNameOf(m_Devices[static_cast<size_t>(row) + 1]) + "\n";
    }
    CProfileStore::GetApplicationProfile().WriteProfileString(kDevicesSection, kDevicesKey, text.toUtf8().constData());
    m_nMask = mask;
    const bool opened = ReopenDevices(mask);
    // Restored before the handler or the message box runs, so the wait cursor does not stay up
    // while the user has to answer.
    QGuiApplication::restoreOverrideCursor();
    if (opened) {
        if (s_pDevSetChanged)
            s_pDevSetChanged();
        return true;
    }
    // A failure is always told: the choice is stored, but playback would go nowhere without a word.
    const QString message = IsDeviceSelected(CNativeSoundsDevice::AudioUnits)
                                ? DeviceText("The plug-in you selected didn’t work for some reason. Pleased try "
                                             "another plug-in. There are lots of them out there.")
                                : DeviceText("The sound sources you selected could not be opened.");
    MessageBoxA(message.toUtf8().constData(), nullptr, MB_OK);
    return false;
}

void CMidiDeviceDialog::OnOK() {
    if (OnApply())
        CDialog::OnOK();
}

} // namespace nv
