// A plug-in list kept in one hidden string setting (the user's plug-in library, or a device's chain), as a list
// model, and the generic setup page over a library and a chain from which a device's plug-in page derives. The
// chain's head is its main plug-in, the instrument; the other entries follow in name order, each name once.
#pragma once

#include "Source/MIDI/NativeSounds/FluidSynthSetup.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/NVQtFormWidget.h"

#include <QAbstractListModel>

#include <memory>
#include <string>
#include <vector>

namespace nv {

class CNativePluginsModel : public QAbstractListModel {
    Q_OBJECT
public:
    class Plugin {
    public:
        static constexpr int kMain = 1;
        static constexpr int kInstrument = 2;

        Plugin(const CString& name, int flags) : m_name(name), m_flags(flags) {}
        virtual ~Plugin() = default;
        virtual std::unique_ptr<Plugin> Clone() const { return std::make_unique<Plugin>(*this); }

        CString m_name;
        int m_flags;
    };

    CNativePluginsModel(unsigned propertyId, QObject* parent = nullptr);

    virtual void ParseProperties(const std::string& text) = 0;
    virtual std::string ComposeProperties() const = 0;
    virtual QString GetToolTip(int row) const = 0;

    void LoadFromProperties();
    void SaveToProperties() const;
    void ClearProperties() const;

    // Refused (false, the entry dropped) when an entry of that name exists. A main entry replaces the main one at
    // the head; any other goes to its place in name order behind it.
    bool AddPlugin(std::unique_ptr<Plugin> plugin);
    bool InsertPlugin(std::unique_ptr<Plugin> plugin, int row);
    void RemovePlugin(const CString& name);
    void RemovePlugin(const QModelIndex& index);
    void Clear();
    int Find(const CString& name) const;
    bool HasMain() const;
    QModelIndex GetPluginIdx(const CString& name) const;
    const Plugin* GetPlugin(int row) const;
    int Count() const { return static_cast<int>(m_plugins.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    unsigned m_propertyId;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

class CNativePluginsManagerWidget : public NVQtFormWidget, public IPlaybackSetupWidget {
    Q_OBJECT
public:
    explicit CNativePluginsManagerWidget(QWidget* parent = nullptr);

    void Save() override;
    void Load() override;
    // Hands the derived page's two models to SetLibraryModel and SetPluginsModel.
    virtual void OnSetModels() = 0;
    virtual void OnAddPlugin() = 0;
    virtual void OnReset() = 0;

    void SetLibraryModel(CNativePluginsModel* model);
    void SetPluginsModel(CNativePluginsModel* model);
    // The library's entry of the chain's main plug-in becomes the current one.
    void SelectMainPlugin();
    // The current library entry, an instrument, becomes the chain's main plug-in; an effect is refused.
    void SetMainPlugin();

protected:
    CNativePluginsModel* m_libraryModel = nullptr;
    CNativePluginsModel* m_pluginsModel = nullptr;
};

} // namespace nv
