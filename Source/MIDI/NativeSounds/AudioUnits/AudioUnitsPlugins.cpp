/*
 * Turns Audio Unit instruments into list entries and back into settings text, and provides the
 * picker and the manager page that use those lists. The picker records a unit type and a row
 * number when the user accepts it. The page passes both to its library model, which looks the
 * component up again and stores its name and codes. The picker can also run as the sheet of a
 * chain dialog, and then that dialog fills the combos and is told of OK, Cancel and type changes.
 */
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsPlugins.h"

#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsHost.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsPlaybackSetupDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "base/logging.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

#include <cstdlib>
#include <vector>

namespace nv {

namespace {

// The one component type handled here: the type combo offers it and the model refuses components
// of other types.
constexpr std::uint32_t kMusicDeviceType = au::FourCC("aumu");

// Keeps empty pieces, even after a final separator, so field counts stay exact: "a||b" gives three
// pieces and "a|" gives two. Empty text gives no pieces rather than one empty piece.
std::vector<std::string> SplitAll(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return pieces;
}

// Codes are unsigned: a code whose first character is above 0x7F still reads back to its 32 bits.
std::uint32_t ReadCode(const std::string& field) {
    // Text that doesn't start with a number reads as 0, so a malformed code doesn't by itself
    // reject the entry.
    return static_cast<std::uint32_t>(std::strtoul(field.c_str(), nullptr, 10));
}

// The form "CAudioUnitSelectDialog", built in code.
struct CAudioUnitSelectForm {
    // Plain pointers without ownership: setupUi gives each widget the dialog as its parent, and Qt
    // deletes children with their parent.
    QComboBox* unitTypeComboBox = nullptr;
    QComboBox* unitNameComboBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        static constexpr const char* kContext = "CAudioUnitSelectDialog";
        const auto text = [](const char* t) { return QCoreApplication::translate(kContext, t); };
        dialog->setObjectName(kContext);
        dialog->resize(300, 141);
        dialog->setMinimumWidth(300);
        dialog->setWindowTitle(text("Select Audio Unit"));
        auto* grid = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        grid->setSpacing(15);
        auto* label = NamedFormWidget(new QLabel(text("Unit type:"), dialog), "label");
        unitTypeComboBox = NamedFormWidget(new QComboBox(dialog), "unitTypeComboBox");
        unitTypeComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(label, 1, 0);
        grid->addWidget(unitTypeComboBox, 1, 1);
        auto* label2 = NamedFormWidget(new QLabel(text("Unit name:"), dialog), "label_2");
        unitNameComboBox = NamedFormWidget(new QComboBox(dialog), "unitNameComboBox");
        unitNameComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(label2, 2, 0);
        grid->addWidget(unitNameComboBox, 2, 1);
        // The expanding spacer takes the spare height when the dialog grows, which keeps the
        // combos at the top and the buttons at the bottom.
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0, 1, 2);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setCenterButtons(true);
        grid->addWidget(buttonBox, 5, 0, 1, 2);
    }
};

using SelectUI = NVQtDialogUIImpl<CAudioUnitSelectForm>;

} // namespace

CAudioUnitsPluginsModel::CAudioUnitsPluginsModel(unsigned propertyId, QObject* parent)
    : CNativePluginsModel(propertyId, parent) {}

// Replaces the whole list instead of adding to it. From "A|1|10|20|30;B|1|10" only A is added,
// because the second entry has three fields.
void CAudioUnitsPluginsModel::ParseProperties(const std::string& text) {
    Clear();
    for (const std::string& entry : SplitAll(text, ';')) {
        const std::vector<std::string> fields = SplitAll(entry, '|');
        if (fields.size() != 5)
            continue;
        AddPlugin(std::make_unique<AUPlugin>(CString(fields[0].c_str()), std::atoi(fields[1].c_str()),
                                             ReadCode(fields[2]), ReadCode(fields[3]), ReadCode(fields[4])));
    }
}

std::string CAudioUnitsPluginsModel::ComposeProperties() const {
    std::string text;
    for (int row = 0; row < Count(); ++row) {
        // The cast relies on each row holding an AUPlugin. ParseProperties and AddMacPlugin create
        // that type, and any new way of adding rows must do the same.
        const auto* plugin = static_cast<const AUPlugin*>(GetPlugin(row));
        if (row)
            text += ";";
        text += std::string(plugin->m_name.GetString()) + "|" + std::to_string(plugin->m_flags) + "|" +
                std::to_string(plugin->m_nType) + "|" + std::to_string(plugin->m_nSubType) + "|" +
                std::to_string(plugin->m_nManufacturer);
    }
    return text;
}

QString CAudioUnitsPluginsModel::GetToolTip(int) const {
    return QString();
}

// The index counts components found by type alone, with the other codes left at 0.
// FillUnitNameCombo lists them with the same arguments, so a row picked there names the same
// component here. An index of -1, which the picker reports when no name is selected, adds nothing.
bool CAudioUnitsPluginsModel::AddMacPlugin(int index, std::uint32_t type) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= CMacAudioComponent::Count(type, 0, 0, 0, 0))
        return false;
    return AddMacPlugin(CMacAudioComponent(static_cast<std::uint32_t>(index), type, 0, 0, 0, 0));
}

bool CAudioUnitsPluginsModel::AddMacPlugin(std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer) {
    if (CMacAudioComponent::Count(type, subType, manufacturer, 0, 0) == 0)
        return false;
    return AddMacPlugin(CMacAudioComponent(0, type, subType, manufacturer, 0, 0));
}

bool CAudioUnitsPluginsModel::AddMacPlugin(const CMacAudioComponent& component) {
    // The check uses the type the component itself reports, not the one the caller asked for, so
    // it covers both lookups above.
    const au::AudioComponentDescription description = component.GetDescription();
    if (description.componentType != kMusicDeviceType) {
        LOG(WARNING) << "Only adding plugin of type Music Device is allowed";
        return false;
    }
    return AddPlugin(std::make_unique<AUPlugin>(CString(component.GetName().c_str()), Plugin::kInstrument,
                                                description.componentType, description.componentSubType,
                                                description.componentManufacturer));
}

CAudioUnitSelectDialog::CAudioUnitSelectDialog(CAudioUnitsPlaybackSetupDialog* setupDialog)
    : CDialog(kTemplateId, nullptr), m_pSetupDialog(setupDialog) {
    // The callback builds the Qt dialog when the window is created, so the combos don't exist yet
    // when this constructor returns.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* ui = new SelectUI;
        auto* dialog = NewQtDialogOver(ui);
        // Qt reports index -1 when a combo loses its selection, and that is ignored. Passing the
        // dialog as context ends the connection when the dialog is destroyed.
        QObject::connect(ui->unitTypeComboBox, &QComboBox::currentIndexChanged, dialog, [this](int index) {
            if (index >= 0)
                OnUnitTypeComboSelEndOk();
        });
        return dialog;
    });
}

// Null while there is no window, so callers must check. The cast matches the SelectUI made in the
// creation callback.
QComboBox* CAudioUnitSelectDialog::TypeCombo() const {
    NVQtDialog* dialog = GetQtDialog();
    return dialog ? static_cast<SelectUI*>(dialog->GetUI())->unitTypeComboBox : nullptr;
}

QComboBox* CAudioUnitSelectDialog::NameCombo() const {
    NVQtDialog* dialog = GetQtDialog();
    return dialog ? static_cast<SelectUI*>(dialog->GetUI())->unitNameComboBox : nullptr;
}

bool CAudioUnitSelectDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // As the chain dialog's sheet, that dialog fills the combos for the unit it adds or changes.
    if (m_pSetupDialog) {
        // Types are filled and selected before names, because the names on offer depend on the
        // selected type.
        m_pSetupDialog->FillUnitTypeCombo();
        m_pSetupDialog->SelectDefaultUnitType();
        m_pSetupDialog->FillUnitNameCombo();
        m_pSetupDialog->SelectDefaultUnitName();
        return true;
    }
    // The same order applies when the dialog runs alone. The names need their own call because
    // filling the types sends no change signal.
    FillUnitTypeCombo();
    FillUnitNameCombo();
    return true;
}

void CAudioUnitSelectDialog::FillUnitTypeCombo() {
    QComboBox* types = TypeCombo();
    if (!types)
        return;
    // Adding the first item to an empty combo selects it and would signal a type change, filling
    // the names too early.
    const QSignalBlocker quiet(types);
    types->clear();
    types->addItem(GetUnitTypeName(kMusicDeviceType));
    types->setCurrentIndex(0);
}

void CAudioUnitSelectDialog::FillUnitNameCombo() {
    QComboBox* types = TypeCombo();
    QComboBox* names = NameCombo();
    if (!types || !names)
        return;
    names->clear();
    const std::uint32_t type = GetUnitType(types->currentIndex());
    const std::uint32_t count = CMacAudioComponent::Count(type, 0, 0, 0, 0);
    // Row i must stay component i, since the row number is later used as the component index.
    // Sorting or filtering this list would make OnOK record the wrong component.
    for (std::uint32_t i = 0; i < count; ++i)
        names->addItem(QString::fromUtf8(CMacAudioComponent(i, type, 0, 0, 0, 0).GetName().c_str()));
}

void CAudioUnitSelectDialog::OnUnitTypeComboSelEndOk() {
    // Without a chain dialog the names are refilled here; otherwise that dialog reacts to the new
    // type.
    if (!m_pSetupDialog) {
        FillUnitNameCombo();
        return;
    }
    m_pSetupDialog->OnUnitTypeChanged();
    if (QComboBox* names = NameCombo())
        names->update();
}

void CAudioUnitSelectDialog::OnOK() {
    QComboBox* types = TypeCombo();
    QComboBox* names = NameCombo();
    // The choice is stored first, so that OnSheetOk can already read it and the getters still work
    // once the window and its combos are gone.
    m_nSelectedUnitType = GetUnitType(types ? types->currentIndex() : -1);
    m_nSelectedUnitIdx = names ? names->currentIndex() : -1;
    if (m_pSetupDialog)
        m_pSetupDialog->OnSheetOk();
    CDialog::OnOK();
}

// Leaves the stored type and index from an earlier OK untouched, so callers must check the result
// of DoModal before reading them.
void CAudioUnitSelectDialog::OnCancel() {
    if (m_pSetupDialog)
        m_pSetupDialog->OnSheetCancel();
    CDialog::OnCancel();
}

// Row 0 is the single entry FillUnitTypeCombo adds. Any other index, including -1 for no
// selection, gives 0.
std::uint32_t CAudioUnitSelectDialog::GetUnitType(int comboIndex) {
    return comboIndex == 0 ? kMusicDeviceType : 0;
}

QString CAudioUnitSelectDialog::GetUnitTypeName(std::uint32_t type) {
    if (type != kMusicDeviceType)
        return QString();
    CString text;
    text.LoadString(kMusicDeviceString);
    return QString::fromUtf8(text.GetString());
}

CAudioUnitsPluginsManagerWidget::CAudioUnitsPluginsManagerWidget(QWidget* parent)
    : CNativePluginsManagerWidget(parent) {}

void CAudioUnitsPluginsManagerWidget::OnSetModels() {
    SetLibraryModel(&m_libraryModelAU);
    SetPluginsModel(&m_pluginsModelAU);
}

void CAudioUnitsPluginsManagerWidget::OnAddPlugin() {
    // Stopping on anything but OK keeps a cancelled picker from adding the previous choice again.
    if (m_selectDialog.DoModal() != IDOK)
        return;
    m_libraryModelAU.AddMacPlugin(m_selectDialog.GetSelectedUnitIdx(), m_selectDialog.GetSelectedUnitType());
}

void CAudioUnitsPluginsManagerWidget::OnReset() {
    // The pair holds the library text first and the chain text second. Parsing clears each model,
    // so the defaults replace the user's entries.
    const auto [library, chain] = CAudioUnitsHost::DefaultPluginsProperties();
    m_libraryModelAU.ParseProperties(library);
    m_pluginsModelAU.ParseProperties(chain);
}

} // namespace nv
