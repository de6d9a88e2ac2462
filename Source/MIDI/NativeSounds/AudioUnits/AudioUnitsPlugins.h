// The Audio Unit instruments the user chooses from (setting 8374) and the one that plays (setting 1824), as plug-in
// list models; the Audio Units page of the Playback Setup dialog over them; and the dialog in which the user picks
// an installed instrument by type and name.
//
// List text: one entry per plug-in joined with ";", each the name, the flags (signed decimal) and the type,
// subtype and manufacturer codes (unsigned decimal) joined with "|".
#pragma once

#include "Source/MIDI/NativeSounds/NativePlugins.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacOthers/System/MacAudioComponent.h"

#include <cstdint>
#include <memory>
#include <string>

class QComboBox;

namespace nv {

class CAudioUnitsPlaybackSetupDialog;

class CAudioUnitsPluginsModel : public CNativePluginsModel {
    Q_OBJECT
public:
    class AUPlugin : public Plugin {
    public:
        AUPlugin(const CString& name, int flags, std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer)
            : Plugin(name, flags), m_nType(type), m_nSubType(subType), m_nManufacturer(manufacturer) {}
        std::unique_ptr<Plugin> Clone() const override { return std::make_unique<AUPlugin>(*this); }

        std::uint32_t m_nType;
        std::uint32_t m_nSubType;
        std::uint32_t m_nManufacturer;
    };

    static constexpr unsigned kLibrarySetting = 8374;
    static constexpr unsigned kChainSetting = 1824;

    CAudioUnitsPluginsModel(unsigned propertyId, QObject* parent = nullptr);

    // Entries with five fields; others are skipped, and a second entry of a name is dropped.
    void ParseProperties(const std::string& text) override;
    std::string ComposeProperties() const override;
    QString GetToolTip(int row) const override;

    // The index-th installed component of the type; false past the last.
    bool AddMacPlugin(int index, std::uint32_t type);
    // The first installed component of exactly those codes.
    bool AddMacPlugin(std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer);
    // Only instruments (music devices) are taken, as instruments.
    bool AddMacPlugin(const CMacAudioComponent& component);
};

class CAudioUnitSelectDialog : public CDialog {
public:
    static constexpr unsigned kTemplateId = 20720;
    static constexpr unsigned kMusicDeviceString = 50041;

    explicit CAudioUnitSelectDialog(CAudioUnitsPlaybackSetupDialog* setupDialog = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    virtual void OnUnitTypeComboSelEndOk();

    void FillUnitTypeCombo();
    void FillUnitNameCombo();
    std::uint32_t GetSelectedUnitType() const { return m_nSelectedUnitType; }
    int GetSelectedUnitIdx() const { return m_nSelectedUnitIdx; }
    static std::uint32_t GetUnitType(int comboIndex);
    static QString GetUnitTypeName(std::uint32_t type);
    // The two combos while the dialog's window exists.
    QComboBox* TypeCombo() const;
    QComboBox* NameCombo() const;

private:
    CAudioUnitsPlaybackSetupDialog* m_pSetupDialog;
    std::uint32_t m_nSelectedUnitType = 0;
    int m_nSelectedUnitIdx = -1;
};

class CAudioUnitsPluginsManagerWidget : public CNativePluginsManagerWidget {
    Q_OBJECT
public:
    explicit CAudioUnitsPluginsManagerWidget(QWidget* parent = nullptr);

    void OnSetModels() override;
    // Adds the instrument the select dialog chose to the library.
    void OnAddPlugin() override;
    // The default library and chain, unsaved.
    void OnReset() override;

    CAudioUnitsPluginsModel& Library() { return m_libraryModelAU; }
    CAudioUnitsPluginsModel& Chain() { return m_pluginsModelAU; }

private:
    CAudioUnitsPluginsModel m_libraryModelAU{CAudioUnitsPluginsModel::kLibrarySetting};
    CAudioUnitsPluginsModel m_pluginsModelAU{CAudioUnitsPluginsModel::kChainSetting};
    CAudioUnitSelectDialog m_selectDialog;
};

} // namespace nv
