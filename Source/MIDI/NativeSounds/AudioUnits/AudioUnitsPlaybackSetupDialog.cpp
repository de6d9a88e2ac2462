/*
 * Edits the stored playback chain through a list of plug-in names and a sheet for picking a
 * component. The setting's lines go into m_plugins and from there into the list, while
 * m_pluginNames maps a shown name back to its text. Apply goes the other way, from the list to the
 * setting, and then has the device rebuild its chain from it. m_bModified and the selected row
 * decide in EnableControls which buttons work. m_nChangeIndex tells, while the sheet is open,
 * whether the pick is appended or replaces a row.
 */
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsPlaybackSetupDialog.h"

#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsDevice.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsHost.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace nv {

namespace {

// The two captions of the one editor button, which EnableControls switches.
constexpr unsigned kShowEditorString = 50043;
constexpr unsigned kHideEditorString = 50044;

// The chain's unit types, by the sheet's type table.
struct UnitType {
    std::uint32_t code;
    unsigned string;
};
// The order is relied on: entry 0 is the type offered for the first place in the chain, entries 1
// to 3 are those offered for later places. FillUnitTypeCombo and GetUnitType both count on it.
constexpr UnitType kUnitTypes[] = {
    {au::FourCC("aumu"), 50041}, {au::FourCC("aumf"), 50042}, {au::FourCC("aufc"), 50047}, {au::FourCC("aufx"), 50048}};

QString LoadText(unsigned id) {
    CString text;
    text.LoadString(id);
    return QString::fromUtf8(text.GetString());
}

// The form "CAudioUnitsPlaybackSetupDialog", built in code.
struct CAudioUnitsPlaybackSetupForm {
    // Null until setupUi has run; the widgets belong to the dialog through their Qt parents.
    QListWidget* listWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QDialogButtonBox* horizontalButtonBox = nullptr;
    QCheckBox* checkBox = nullptr;

    void setupUi(QDialog* dialog) {
        static constexpr const char* kContext = "CAudioUnitsPlaybackSetupDialog";
        const auto text = [](const char* t) { return QCoreApplication::translate(kContext, t); };
        dialog->setObjectName(kContext);
        dialog->resize(719, 519);
        dialog->setWindowTitle(text("Audio Units Playback Setup"));
        auto* grid = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        grid->setVerticalSpacing(15);
        auto* scroll = NamedFormWidget(new QScrollArea(dialog), "scrollArea");
        scroll->setWidgetResizable(true);
        auto* contents = new QWidget;
        contents->setObjectName("scrollAreaWidgetContents");
        contents->setMinimumWidth(294);
        auto* column = NamedFormWidget(new QVBoxLayout(contents), "verticalLayout_2");
        column->setContentsMargins(0, 0, 0, 0);
        listWidget = NamedFormWidget(new QListWidget(contents), "listWidget");
        column->addWidget(listWidget);
        scroll->setWidget(contents);
        grid->addWidget(scroll, 0, 0);
        buttonBox = NamedFormWidget(new QDialogButtonBox(Qt::Vertical, dialog), "buttonBox");
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
        // The object names are the keys by which the constructor and Button() find the buttons. A
        // name changed only here would leave its button without a handler, and no error would show
        // it.
        buttonBox->addButton(text("Default Plugins"), QDialogButtonBox::ActionRole)->setObjectName("defaultButton");
        buttonBox->addButton(text("Show Editor"), QDialogButtonBox::ActionRole)->setObjectName("showEditorButton");
        grid->addWidget(buttonBox, 0, 1, 1, 2);
        checkBox = NamedFormWidget(new QCheckBox(text("Use Mod Wheel Controller for Velocity"), dialog), "checkBox");
        grid->addWidget(checkBox, 1, 0);
        horizontalButtonBox = NamedFormWidget(new QDialogButtonBox(Qt::Horizontal, dialog), "horizontalButtonBox");
        for (const auto& [name, caption] :
             {std::pair{"addButton", "Add"}, std::pair{"changeButton", "Change"}, std::pair{"moveUpButton", "Move Up"},
              std::pair{"moveDownButton", "Move Down"}, std::pair{"removeButton", "Remove"}})
            horizontalButtonBox->addButton(text(caption), QDialogButtonBox::ActionRole)->setObjectName(name);
        grid->addWidget(horizontalButtonBox, 2, 0);
    }
};

using ChainSetupUI = NVQtDialogUIImpl<CAudioUnitsPlaybackSetupForm>;

// Lines that end with a line feed; text after the last one is not a line.
std::vector<std::string> CompleteLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\nb\nc" gives "a" and "b". Two line feeds in a row give an empty line, which is kept.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

// Lets the device reach the open dialog when an editor window is hidden; null when there is none.
CAudioUnitsPlaybackSetupDialog* CAudioUnitsPlaybackSetupDialog::sm_instance = nullptr;

CAudioUnitsPlaybackSetupDialog::CAudioUnitsPlaybackSetupDialog(CAudioUnitsDevice* device, CWnd* parent)
    : CDialog(kTemplateId, parent), m_pDevice(device), m_selectDialog(this) {
    sm_instance = this;
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* ui = new ChainSetupUI;
        auto* dialog = NewQtDialogOver(ui);
        // The inner lambda copies the handler because it outlives this callback. The dialog is the
        // connection's context, so the connection ends with it, and a button that is not found is
        // passed over.
        const auto on = [&](const char* name, void (CAudioUnitsPlaybackSetupDialog::*handler)()) {
            if (auto* button = dialog->findChild<QPushButton*>(name))
                QObject::connect(button, &QPushButton::clicked, dialog, [this, handler] { (this->*handler)(); });
        };
        on("addButton", &CAudioUnitsPlaybackSetupDialog::OnAddClicked);
        on("changeButton", &CAudioUnitsPlaybackSetupDialog::OnChangeClicked);
        on("moveUpButton", &CAudioUnitsPlaybackSetupDialog::OnMoveUpClicked);
        on("moveDownButton", &CAudioUnitsPlaybackSetupDialog::OnMoveDownClicked);
        on("removeButton", &CAudioUnitsPlaybackSetupDialog::OnRemoveClicked);
        on("showEditorButton", &CAudioUnitsPlaybackSetupDialog::OnShowEditorClicked);
        on("defaultButton", &CAudioUnitsPlaybackSetupDialog::OnDefaultPluginsClicked);
        // Apply is a standard button without an object name here, so it is fetched by its role in
        // the box.
        if (QPushButton* apply = ui->buttonBox->button(QDialogButtonBox::Apply))
            QObject::connect(apply, &QPushButton::clicked, dialog, [this] { OnApplyClicked(); });
        // Qt also emits this for a current row changed by code, not only for the user's choice.
        QObject::connect(ui->listWidget, &QListWidget::currentRowChanged, dialog, [this] { OnPluginsListSelChange(); });
        return dialog;
    });
}

CAudioUnitsPlaybackSetupDialog::~CAudioUnitsPlaybackSetupDialog() {
    if (sm_instance == this)
        sm_instance = nullptr;
}

QListWidget* CAudioUnitsPlaybackSetupDialog::List() const {
    NVQtDialog* dialog = GetQtDialog();
    // The cast holds because the constructor's callback creates the dialog with a ChainSetupUI.
    // Null comes back before the dialog exists, and callers test for it.
    return dialog ? static_cast<ChainSetupUI*>(dialog->GetUI())->listWidget : nullptr;
}

QPushButton* CAudioUnitsPlaybackSetupDialog::Button(const char* name) const {
    NVQtDialog* dialog = GetQtDialog();
    if (!dialog)
        return nullptr;
    // "apply" is not an object name but this method's own word for the standard button.
    if (std::string(name) == "apply")
        return static_cast<ChainSetupUI*>(dialog->GetUI())->buttonBox->button(QDialogButtonBox::Apply);
    return dialog->findChild<QPushButton*>(name);
}

QComboBox* CAudioUnitsPlaybackSetupDialog::SheetTypeCombo() const {
    return m_selectDialog.TypeCombo();
}

QComboBox* CAudioUnitsPlaybackSetupDialog::SheetNameCombo() const {
    return m_selectDialog.NameCombo();
}

int CAudioUnitsPlaybackSetupDialog::Selected() const {
    QListWidget* list = List();
    // In Qt the current item need not be selected, so both are tested; -1 means that no row is
    // chosen.
    return list && list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
}

bool CAudioUnitsPlaybackSetupDialog::OnInitDialog() {
    PrefsToPlugins();
    CDialog::OnInitDialog();
    m_bModified = false;
    // Comes after the base call and after the setting is read, as it needs both the list widget
    // and m_plugins. EnableControls follows because it looks at the filled list.
    PluginsToList();
    EnableControls();
    return true;
}

void CAudioUnitsPlaybackSetupDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    NVQtDialog* dialog = GetQtDialog();
    QCheckBox* box = dialog ? static_cast<ChainSetupUI*>(dialog->GetUI())->checkBox : nullptr;
    if (!box)
        return;
    // Saving copies the box into the member, loading copies the member into the box.
    if (pDX->m_bSaveAndValidate) {
        m_bUseModWheel = box->isChecked();
    } else {
        // Keeps setChecked from emitting signals as if the user had clicked.
        const QSignalBlocker block(box);
        box->setChecked(m_bUseModWheel);
    }
}

void CAudioUnitsPlaybackSetupDialog::PrefsToPlugins() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    if (!owner)
        return;
    // Lines are appended to m_plugins in stored order, which is the order of the chain.
    for (const std::string& line :
         CompleteLines(owner->GetHiddenPropertyValue_string(CAudioUnitsHost::kChainSetting).GetString()))
        m_plugins.push_back(line);
}

void CAudioUnitsPlaybackSetupDialog::PluginsToPrefs() {
    std::string text;
    // The last line gets its line feed too, because CompleteLines drops text that is not ended by
    // one.
    for (const std::string& plugin : m_plugins)
        text += plugin + "\n";
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_string(CAudioUnitsHost::kChainSetting, CString(text.c_str()));
}

void CAudioUnitsPlaybackSetupDialog::PluginsToList() {
    QListWidget* list = List();
    if (!list)
        return;
    // Rows are added to those already there, so OnDefaultPluginsClicked clears the list first. The
    // first line that does not parse ends the fill.
    for (const std::string& plugin : m_plugins) {
        std::uint32_t type = 0, subType = 0, manufacturer = 0;
        if (!CAudioUnitsHost::StringToPlugin(plugin, type, subType, manufacturer))
            break;
        const std::string name = CMacAudioComponent(0, type, subType, manufacturer, 0, 0).GetName();
        list->addItem(QString::fromUtf8(name.c_str()));
        // The list holds only names, so this map is the way back to the stored text in
        // ListToPlugins and SelectDefaultUnitType.
        m_pluginNames[name] = plugin;
    }
}

void CAudioUnitsPlaybackSetupDialog::ListToPlugins() {
    m_plugins.clear();
    QListWidget* list = List();
    if (!list)
        return;
    // The order comes from the rows, which is how moved entries get into the setting. A name
    // without a known text is left out.
    for (int row = 0; row < list->count(); ++row) {
        const std::string name = list->item(row)->text().toUtf8().toStdString();
        const auto found = m_pluginNames.find(name);
        if (!name.empty() && found != m_pluginNames.end())
            m_plugins.push_back(found->second);
    }
}

void CAudioUnitsPlaybackSetupDialog::EnableControls() {
    QListWidget* list = List();
    if (!list)
        return;
    const int s = Selected();
    const int n = list->count();
    const auto enable = [this](const char* name, bool on) {
        if (QPushButton* button = Button(name))
            button->setEnabled(on);
    };
    enable("changeButton", s != -1);
    enable("removeButton", s >= 0);
    // Needs a device as well as a change, since applying rebuilds the device's chain.
    enable("apply", m_pDevice && m_bModified);
    // A row number is used as the position in the device's chain. The two may differ while changes
    // are not applied, so the editor has to wait for Apply.
    enable("showEditorButton", s != -1 && m_pDevice && !m_bModified);
    if (QPushButton* show = Button("showEditorButton"))
        show->setText(LoadText(m_pDevice && s != -1 && m_pDevice->IsEditorOpen(static_cast<unsigned>(s))
                                   ? kHideEditorString
                                   : kShowEditorString));
    // The instrument stays first: the first two entries never move up.
    enable("moveUpButton", s > 1);
    // With three rows, row 0 can move neither way, row 1 only down (2 < 3) and row 2 only up (2 >
    // 1).
    enable("moveDownButton", s > 0 && s + 1 < n);
    // One pixel larger and back on successive calls, so that the changed buttons are laid out again.
    static bool larger = false;
    larger = !larger;
    if (QWidget* window = GetSafeHwnd())
        window->resize(window->width() + (larger ? 1 : -1), window->height() + (larger ? 1 : -1));
}

bool CAudioUnitsPlaybackSetupDialog::IsChoosingInstrument() const {
    QListWidget* list = List();
    // True when the pick will take the first place: the list is empty, or row 0 is being changed.
    // Appending sets m_nChangeIndex to -1 and so gives false once the list has a row.
    return !list || list->count() == 0 || m_nChangeIndex == 0;
}

std::uint32_t CAudioUnitsPlaybackSetupDialog::GetUnitType(int comboIndex) const {
    int index = comboIndex;
    // -1 asks for the type chosen in the sheet; other values are direct indices into kUnitTypes.
    if (index == -1) {
        QComboBox* types = SheetTypeCombo();
        // The combo leaves out entry 0 when no instrument is chosen, so its rows are shifted by
        // one: row 0 then means entry 1 and row 2 means entry 3. For an instrument, row 0 is entry
        // 0.
        index = (types ? types->currentIndex() : 0) + (IsChoosingInstrument() ? 0 : 1);
    }
    // Type 0 is returned for an index outside the table's four entries.
    return index >= 0 && index <= 3 ? kUnitTypes[index].code : 0;
}

QString CAudioUnitsPlaybackSetupDialog::GetUnitTypeName(std::uint32_t type) {
    for (const UnitType& unitType : kUnitTypes)
        if (unitType.code == type)
            return LoadText(unitType.string);
    return QString();
}

void CAudioUnitsPlaybackSetupDialog::FillUnitTypeCombo() {
    QComboBox* types = SheetTypeCombo();
    if (!types)
        return;
    // With signals blocked the fill does not report a type change; the names are filled by a
    // separate call to FillUnitNameCombo.
    const QSignalBlocker quiet(types);
    types->clear();
    if (IsChoosingInstrument()) {
        types->addItem(LoadText(kUnitTypes[0].string));
    } else {
        // Starting at 1 matches the shift in GetUnitType; the two must change together.
        for (int i = 1; i <= 3; ++i)
            types->addItem(LoadText(kUnitTypes[i].string));
    }
    types->setCurrentIndex(0);
}

void CAudioUnitsPlaybackSetupDialog::FillUnitNameCombo() {
    QComboBox* names = SheetNameCombo();
    if (!names)
        return;
    names->clear();
    const std::uint32_t type = GetUnitType(-1);
    const std::uint32_t count = CMacAudioComponent::Count(type, 0, 0, 0, 0);
    // The combo row has to stay equal to the component index, because OnSheetOk finds the
    // component again by row. Sorting, filtering or skipping names here would make it pick another
    // plug-in.
    for (std::uint32_t i = 0; i < count; ++i)
        names->addItem(QString::fromUtf8(CMacAudioComponent(i, type, 0, 0, 0, 0).GetName().c_str()));
}

void CAudioUnitsPlaybackSetupDialog::SelectDefaultUnitType() {
    QListWidget* list = List();
    QComboBox* types = SheetTypeCombo();
    const int s = Selected();
    if (!list || !types || s < 0)
        return;
    // Goes from the selected name to its stored text and from there to the type code.
    const auto found = m_pluginNames.find(list->item(s)->text().toUtf8().toStdString());
    std::uint32_t type = 0, subType = 0, manufacturer = 0;
    if (found == m_pluginNames.end() || !CAudioUnitsHost::StringToPlugin(found->second, type, subType, manufacturer))
        return;
    // Matched by caption and not by number, since the combo's rows differ from the table's: entry
    // 3 is at row 2. A type that is not offered leaves the choice as it is.
    const int row = types->findText(GetUnitTypeName(type));
    if (row >= 0)
        types->setCurrentIndex(row);
}

void CAudioUnitsPlaybackSetupDialog::SelectDefaultUnitName() {
    QListWidget* list = List();
    QComboBox* names = SheetNameCombo();
    const int s = Selected();
    if (!list || !names || s < 0)
        return;
    // Finds the name only if the combo already holds the plug-ins of that type, so the type has to
    // be chosen and the names filled before this.
    const int row = names->findText(list->item(s)->text());
    if (row >= 0)
        names->setCurrentIndex(row);
}

void CAudioUnitsPlaybackSetupDialog::OpenSheet() {
    // The sheet fills its combos through this dialog when it starts (FillUnitTypeCombo and the rest).
    m_selectDialog.DoModal();
}

void CAudioUnitsPlaybackSetupDialog::OnSheetOk() {
    QComboBox* names = SheetNameCombo();
    QListWidget* list = List();
    // Depends on m_nChangeIndex and the list as they were while the sheet was open, so it is read
    // before the list changes.
    const std::uint32_t type = GetUnitType(-1);
    const int index = names ? names->currentIndex() : -1;
    if (index < 0 || !list)
        return;
    // Built with the same arguments as in FillUnitNameCombo, so the same index leads to the same
    // component.
    const CMacAudioComponent component(static_cast<std::uint32_t>(index), type, 0, 0, 0, 0);
    const std::string plugin =
        CAudioUnitsHost::PluginToString(type, component.GetSubType(), component.GetManufacturer());
    const std::string name = component.GetName();
    // Without this entry ListToPlugins would not find the new row's text and would leave it out of
    // the chain.
    m_pluginNames[name] = plugin;
    const QString text = QString::fromUtf8(name.c_str());
    if (m_nChangeIndex < 0) {
        list->addItem(text);
    } else {
        // The new row goes in before the old one is taken out: with index 1 the new name lands at
        // 1 and pushes the old one to 2, where it is removed. takeItem gives up ownership, hence
        // the delete.
        list->insertItem(m_nChangeIndex, text);
        delete list->takeItem(m_nChangeIndex + 1);
        list->setCurrentRow(m_nChangeIndex);
    }
    m_bModified = true;
    EnableControls();
}

// The sheet has hidden itself; the chain stays as it was.
void CAudioUnitsPlaybackSetupDialog::OnSheetCancel() {}

void CAudioUnitsPlaybackSetupDialog::OnUnitTypeChanged() {
    // The names shown belong to one type, so another type needs a new list.
    FillUnitNameCombo();
}

void CAudioUnitsPlaybackSetupDialog::OnPluginWindowHidden() {
    // Turns the editor button's caption back to showing when an editor is closed from its own
    // window.
    EnableControls();
}

void CAudioUnitsPlaybackSetupDialog::OnPluginsListSelChange() {
    EnableControls();
}

void CAudioUnitsPlaybackSetupDialog::OnAddClicked() {
    // -1 makes OnSheetOk append. It is set before the sheet opens, because the type combo's
    // content depends on it.
    m_nChangeIndex = -1;
    OpenSheet();
}

void CAudioUnitsPlaybackSetupDialog::OnChangeClicked() {
    // The row that OnSheetOk will replace; 0 also limits the sheet to instruments.
    m_nChangeIndex = Selected();
    OpenSheet();
}

void CAudioUnitsPlaybackSetupDialog::ExchangeListItems(int from, int to) {
    QListWidget* list = List();
    if (!list || from < 0 || from >= list->count() || to < 0 || to >= list->count())
        return;
    // Moves one row and does not swap two. The row is taken out before the insertion, so the
    // target counts in the shortened list: in A B C, moving 0 to 2 gives B C A.
    list->insertItem(to, list->takeItem(from));
}

void CAudioUnitsPlaybackSetupDialog::OnMoveUpClicked() {
    QListWidget* list = List();
    const int s = Selected();
    if (!list || s < 1)
        return;
    // The neighbour above is moved below, and the selected item itself is not taken out of the
    // list. With C selected in A B C, B is taken from 1 and put in at 2, giving A C B with C at
    // row 1.
    list->insertItem(s, list->takeItem(s - 1));
    list->setCurrentRow(s - 1);
}

void CAudioUnitsPlaybackSetupDialog::OnMoveDownClicked() {
    QListWidget* list = List();
    const int s = Selected();
    if (!list || s < 0 || s + 1 >= list->count())
        return;
    // The mirror of moving up: with B selected in A B C, C is taken from 2 and put in at 1, giving
    // A C B with B at row 2.
    list->insertItem(s, list->takeItem(s + 1));
    list->setCurrentRow(s + 1);
}

void CAudioUnitsPlaybackSetupDialog::OnRemoveClicked() {
    QListWidget* list = List();
    const int s = Selected();
    // takeItem only detaches the item, which the caller then has to delete.
    if (list && s >= 0)
        delete list->takeItem(s);
    m_bModified = true;
    EnableControls();
}

void CAudioUnitsPlaybackSetupDialog::OnApplyClicked() {
    ListToPlugins();
    // The setting must be written before the device is initialised again, because the host reads
    // its chain from there.
    PluginsToPrefs();
    if (m_pDevice) {
        // Also closes open editors, whose units are destroyed here. Without a device the chain is
        // only stored.
        m_pDevice->Finalize();
        m_pDevice->Initialize();
    }
    // Cleared before EnableControls, so that Apply is switched off and the editor button becomes
    // usable again.
    m_bModified = false;
    EnableControls();
}

void CAudioUnitsPlaybackSetupDialog::OnShowEditorClicked() {
    const int s = Selected();
    if (m_pDevice && s >= 0) {
        const auto index = static_cast<unsigned>(s);
        // The row serves as the chain position. One button both opens and closes, depending on the
        // editor's present state.
        if (m_pDevice->IsEditorOpen(index))
            m_pDevice->CloseEditor(index);
        else
            m_pDevice->OpenEditor(index, nullptr);
    }
    // Updates the caption after the editor has been opened or closed.
    EnableControls();
}

void CAudioUnitsPlaybackSetupDialog::OnDefaultPluginsClicked() {
    m_plugins.clear();
    const std::vector<std::string> defaults = CAudioUnitsHost::GetDefaultPlugins();
    if (!defaults.empty()) {
        // Only the first installed default is taken, so the chain gets at most one plug-in; with
        // none installed it becomes empty.
        std::string text = defaults.front();
        // CompleteLines would drop a line without its line feed, and the texts from PluginToString
        // have none.
        if (text.empty() || text.back() != '\n')
            text += "\n";
        m_plugins = CompleteLines(text);
    }
    if (QListWidget* list = List())
        list->clear();
    PluginsToList();
    // Nothing is stored yet: the defaults reach the setting and the device through Apply or OK.
    m_bModified = true;
    EnableControls();
}

void CAudioUnitsPlaybackSetupDialog::OnOK() {
    // An unmodified chain is not applied, so OK then leaves the running chain and its editors
    // alone.
    if (m_bModified)
        OnApplyClicked();
    CDialog::OnOK();
}

} // namespace nv
