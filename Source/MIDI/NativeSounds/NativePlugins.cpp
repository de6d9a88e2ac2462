/*
 * Keeps a plug-in list as a Qt list model over one hidden string setting, and runs a setup page
 * that picks a device's main plug-in from a library. The page works on two models: the library,
 * shown in its view, and the device's chain. Loading fills both and makes the chain's main plug-in
 * the current library row; saving copies the current row into the chain as main, then stores both.
 * Derived classes supply the models and the text format. AddPlugin keeps the main entry at row 0,
 * where HasMain looks for it.
 */
#include "Source/MIDI/NativeSounds/NativePlugins.h"

#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "base/logging.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <cstring>

namespace nv {

namespace {

// Compares bytes, so upper case sorts before lower case: "Zebra" comes before "alpha".
bool NameLess(const CString& a, const CString& b) {
    return std::strcmp(a.GetString(), b.GetString()) < 0;
}

bool SameName(const CString& a, const CString& b) {
    return std::strcmp(a.GetString(), b.GetString()) == 0;
}

// The form "CNativePluginsManagerWidget", built in code.
struct CNativePluginsManagerForm {
    QListView* listViewLibrary = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnReset = nullptr;

    void setupUi(QWidget* widget) {
        static constexpr const char* kContext = "CNativePluginsManagerWidget";
        const auto text = [](const char* t) { return QCoreApplication::translate(kContext, t); };
        widget->setObjectName(kContext);
        widget->resize(346, 306);
        widget->setWindowTitle(text("Native Plugins Manager"));
        auto* grid = NamedFormWidget(new QGridLayout(widget), "gridLayout");
        auto* inner = new QGridLayout;
        inner->setObjectName("gridLayout_2");
        auto* label = NamedFormWidget(new QLabel(text("Plug-in Library"), widget), "label");
        inner->addWidget(label, 0, 0);
        listViewLibrary = NamedFormWidget(new QListView(widget), "listViewLibrary");
        inner->addWidget(listViewLibrary, 1, 0);
        grid->addLayout(inner, 0, 0);
        auto* row = new QHBoxLayout;
        row->setObjectName("horizontalLayout");
        const auto button = [&](const char* name, const char* caption) {
            auto* b = NamedFormWidget(new QPushButton(text(caption), widget), name);
            return b;
        };
        btnAdd = button("btnAdd", "Add");
        btnRemove = button("btnRemove", "Remove");
        btnReset = button("btnReset", "Reset");
        row->addWidget(btnAdd);
        row->addWidget(btnRemove);
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row->addWidget(btnReset);
        grid->addLayout(row, 1, 0);
    }
};

using ManagerUI = NVQtUIImpl<CNativePluginsManagerForm>;

} // namespace

CNativePluginsModel::CNativePluginsModel(unsigned propertyId, QObject* parent)
    : QAbstractListModel(parent), m_propertyId(propertyId) {}

// The text format belongs to the derived class, whose parser gets an empty text when there is no
// properties owner.
void CNativePluginsModel::LoadFromProperties() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    ParseProperties(owner ? std::string(owner->GetHiddenPropertyValue_string(m_propertyId).GetString()) : "");
}

void CNativePluginsModel::SaveToProperties() const {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_string(m_propertyId, CString(ComposeProperties().c_str()));
}

// Empties the stored text only; the entries in memory stay.
void CNativePluginsModel::ClearProperties() const {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_string(m_propertyId, CString(""));
}

bool CNativePluginsModel::AddPlugin(std::unique_ptr<Plugin> plugin) {
    // The name is tested before anything changes, so a refused main entry leaves the old one in
    // place.
    if (!plugin || Find(plugin->m_name) >= 0)
        return false;
    if (plugin->m_flags & Plugin::kMain) {
        // RemovePlugin gets a copy of the name, because a reference into the front entry would
        // dangle once the erase destroys that entry.
        if (HasMain())
            RemovePlugin(CString(m_plugins.front()->m_name));
        return InsertPlugin(std::move(plugin), 0);
    }
    // Starts behind the main entry and stops at the first greater name. With a main entry, "Delay"
    // and "Reverb", a new "Flanger" starts at row 1, passes "Delay" and is inserted at row 2.
    int row = HasMain() ? 1 : 0;
    while (row < Count() && !NameLess(plugin->m_name, m_plugins[row]->m_name))
        ++row;
    return InsertPlugin(std::move(plugin), row);
}

// Checks neither name nor order; those are the caller's part. The row is clamped: with three
// entries, -1 becomes 0 and 7 becomes 3, which appends.
bool CNativePluginsModel::InsertPlugin(std::unique_ptr<Plugin> plugin, int row) {
    row = std::clamp(row, 0, Count());
    // Qt needs the change to happen between the begin and end calls, so that attached views keep
    // their rows in step.
    beginInsertRows(QModelIndex(), row, row);
    m_plugins.insert(m_plugins.begin() + row, std::move(plugin));
    endInsertRows();
    return true;
}

void CNativePluginsModel::RemovePlugin(const CString& name) {
    const int first = Find(name);
    if (first < 0)
        return;
    // One row is announced while the erase takes out every entry of that name. The two agree as
    // long as each name occurs once, which AddPlugin sees to.
    beginRemoveRows(QModelIndex(), first, first);
    std::erase_if(m_plugins, [&](const std::unique_ptr<Plugin>& p) { return SameName(p->m_name, name); });
    endRemoveRows();
}

void CNativePluginsModel::RemovePlugin(const QModelIndex& index) {
    if (index.isValid())
        RemovePlugin(CString(data(index, Qt::DisplayRole).toString()));
}

void CNativePluginsModel::Clear() {
    // A reset makes attached views drop their current row and selection.
    beginResetModel();
    m_plugins.clear();
    endResetModel();
}

int CNativePluginsModel::Find(const CString& name) const {
    for (int row = 0; row < Count(); ++row)
        if (SameName(m_plugins[row]->m_name, name))
            return row;
    return -1;
}

bool CNativePluginsModel::HasMain() const {
    return !m_plugins.empty() && (m_plugins.front()->m_flags & Plugin::kMain);
}

QModelIndex CNativePluginsModel::GetPluginIdx(const CString& name) const {
    const int row = Find(name);
    return row < 0 ? QModelIndex() : index(row);
}

// The model keeps ownership, so the pointer is good only until the entry is removed.
const CNativePluginsModel::Plugin* CNativePluginsModel::GetPlugin(int row) const {
    return row >= 0 && row < Count() ? m_plugins[row].get() : nullptr;
}

int CNativePluginsModel::rowCount(const QModelIndex&) const {
    return Count();
}

QVariant CNativePluginsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count())
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(m_plugins[index.row()]->m_name.GetString());
    if (role == Qt::ToolTipRole)
        return GetToolTip(index.row());
    return QVariant();
}

CNativePluginsManagerWidget::CNativePluginsManagerWidget(QWidget* parent) : NVQtFormWidget(new ManagerUI, parent) {
    auto* ui = static_cast<ManagerUI*>(GetUI());
    connect(ui->btnAdd, &QPushButton::clicked, this, [this] { OnAddPlugin(); });
    connect(ui->btnRemove, &QPushButton::clicked, this, [this, ui] {
        // Tested at the click, since the models are set after construction, in Load.
        if (m_libraryModel)
            m_libraryModel->RemovePlugin(ui->listViewLibrary->currentIndex());
    });
    connect(ui->btnReset, &QPushButton::clicked, this, [this] {
        // Selecting afterwards makes the library's current row match the chain's main plug-in
        // again, whatever the derived reset changed.
        OnReset();
        SelectMainPlugin();
    });
}

// Neither the view nor the page takes ownership, so the model has to be kept alive elsewhere while
// the page uses it.
void CNativePluginsManagerWidget::SetLibraryModel(CNativePluginsModel* model) {
    m_libraryModel = model;
    static_cast<ManagerUI*>(GetUI())->listViewLibrary->setModel(model);
}

void CNativePluginsManagerWidget::SetPluginsModel(CNativePluginsModel* model) {
    m_pluginsModel = model;
}

// The models must be set before they can load, and both must be loaded before the chain's main
// plug-in can be looked up in the library.
void CNativePluginsManagerWidget::Load() {
    OnSetModels();
    if (m_libraryModel)
        m_libraryModel->LoadFromProperties();
    if (m_pluginsModel)
        m_pluginsModel->LoadFromProperties();
    SelectMainPlugin();
}

void CNativePluginsManagerWidget::Save() {
    // Comes first, so that the chain is stored with the plug-in now chosen in the view.
    SetMainPlugin();
    if (m_pluginsModel)
        m_pluginsModel->SaveToProperties();
    if (m_libraryModel)
        m_libraryModel->SaveToProperties();
}

void CNativePluginsManagerWidget::SelectMainPlugin() {
    if (!m_pluginsModel || !m_libraryModel)
        return;
    for (int row = 0; row < m_pluginsModel->Count(); ++row) {
        const CNativePluginsModel::Plugin* plugin = m_pluginsModel->GetPlugin(row);
        if (plugin->m_flags & CNativePluginsModel::Plugin::kMain) {
            // A main plug-in missing from the library gives an invalid index and so no current
            // row; SetMainPlugin then changes nothing and the chain keeps its main plug-in.
            static_cast<ManagerUI*>(GetUI())->listViewLibrary->setCurrentIndex(
                m_libraryModel->GetPluginIdx(plugin->m_name));
            return;
        }
    }
}

void CNativePluginsManagerWidget::SetMainPlugin() {
    if (!m_libraryModel || !m_pluginsModel)
        return;
    const QModelIndex current = static_cast<ManagerUI*>(GetUI())->listViewLibrary->currentIndex();
    const CNativePluginsModel::Plugin* chosen = current.isValid() ? m_libraryModel->GetPlugin(current.row()) : nullptr;
    if (!chosen)
        return;
    // The chain gets a copy of its own, so the main flag set below doesn't reach the library's
    // entry.
    std::unique_ptr<CNativePluginsModel::Plugin> copy = chosen->Clone();
    // An instrument has flag 2 and becomes 2 | 1 = 3 below; an entry with flags 0 is logged and
    // left out.
    if (!(copy->m_flags & CNativePluginsModel::Plugin::kInstrument)) {
        logging::LogMessage("Source/MIDI/NativeSounds/NativePluginsManagerWidget", 0, logging::LOGGING_WARNING).stream()
            << "Adding plugin of type effect is not allowed";
        return;
    }
    copy->m_flags |= CNativePluginsModel::Plugin::kMain;
    // Replaces the main entry at the head. If the chain already has an entry of that name,
    // AddPlugin refuses the copy, so choosing the present main plug-in again keeps the chain's own
    // entry.
    m_pluginsModel->AddPlugin(std::move(copy));
}

} // namespace nv
