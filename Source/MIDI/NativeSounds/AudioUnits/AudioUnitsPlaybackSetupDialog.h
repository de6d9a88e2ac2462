// A dialog that edits a whole chain of Audio Units for the Audio Units device: the instrument first, then effects,
// with buttons to add, change, reorder and remove units, load the default instrument, apply the chain to the
// running device and show each unit's editor. It keeps the chain in setting 1824 as one plug-in string per line,
// a format of its own that the Playback Setup page's list does not read (and the other way round), so the two must
// not share a settings store. No command of the program opens it.
#pragma once

#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsPlugins.h"
#include "Source/Mac/MacMFC/CDialog.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;

namespace nv {

class CAudioUnitsDevice;

class CAudioUnitsPlaybackSetupDialog : public CDialog {
public:
    static constexpr unsigned kTemplateId = 20719;

    explicit CAudioUnitsPlaybackSetupDialog(CAudioUnitsDevice* device = nullptr, CWnd* parent = nullptr);
    ~CAudioUnitsPlaybackSetupDialog() override;

    bool OnInitDialog() override;
    void OnOK() override;
    // The mod-wheel check box and its member.
    void DoDataExchange(CDataExchange* pDX) override;
    // The list keeps its own scroll range; kept for the form's callers, it does nothing.
    void SetListHScrollRange() {}

    void PrefsToPlugins();
    void PluginsToPrefs();
    void PluginsToList();
    void ListToPlugins();
    void EnableControls();
    bool IsChoosingInstrument() const;
    std::uint32_t GetUnitType(int comboIndex) const;
    static QString GetUnitTypeName(std::uint32_t type);

    // The sheet's combos, filled for the unit being added or changed.
    void FillUnitTypeCombo();
    void FillUnitNameCombo();
    void SelectDefaultUnitType();
    void SelectDefaultUnitName();
    void OpenSheet();
    void OnSheetOk();
    void OnSheetCancel();
    void OnUnitTypeChanged();
    void OnPluginWindowHidden();

    virtual void OnPluginsListSelChange();
    virtual void OnAddClicked();
    virtual void OnChangeClicked();
    virtual void OnMoveUpClicked();
    virtual void OnMoveDownClicked();
    virtual void OnRemoveClicked();
    virtual void OnApplyClicked();
    virtual void OnShowEditorClicked();
    virtual void OnDefaultPluginsClicked();
    void ExchangeListItems(int from, int to);

    const std::vector<std::string>& Plugins() const { return m_plugins; }
    bool IsModified() const { return m_bModified; }
    CAudioUnitSelectDialog& Sheet() { return m_selectDialog; }

    static CAudioUnitsPlaybackSetupDialog* sm_instance;

private:
    QListWidget* List() const;
    QPushButton* Button(const char* name) const;
    QComboBox* SheetTypeCombo() const;
    QComboBox* SheetNameCombo() const;
    int Selected() const;

    CAudioUnitsDevice* m_pDevice;
    std::vector<std::string> m_plugins;
    bool m_bModified = false;
    std::map<std::string, std::string> m_pluginNames;
    CAudioUnitSelectDialog m_selectDialog;
    int m_nChangeIndex = -1;
    bool m_bUseModWheel = false;
};

} // namespace nv
