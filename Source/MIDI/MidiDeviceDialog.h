// The Playback Setup dialog chooses the sound sources playback goes to: the four SoundFont synthesisers, the Audio
// Units chain and the MIDI output ports. Checked rows play; the highlighted row shows its settings page beside the
// list. The choice is stored as device names in the settings store (section "Midi Devs", key "OutDevNames") and
// becomes the internal output device mask that the instrument manager opens.
#pragma once

#include "Source/MIDI/MidiDev.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsPlugins.h"
#include "Source/MIDI/NativeSounds/FluidSynthSetup.h"
#include "Source/MIDI/NativeSounds/NativeSoundsDevice.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

#include <vector>

namespace nv {

class CMidiDeviceDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiDeviceDialog)
public:
    static constexpr unsigned kTemplateId = 20603;
    static constexpr int kIdList = 20978;
    // A mask has 32 bits, one per internal device number: the list stops at the placeholder and 31 devices, and
    // no device id from 31 on is ever stored or enabled.
    static constexpr int kMaxEntries = 32;
    static constexpr int kFirstUnaddressableId = kMaxEntries - 1;
    // Pages of the settings area.
    static constexpr int kPageSoundfont = 0;
    static constexpr int kPageAudioUnits = 1;
    static constexpr int kPageEmpty = 2;

    explicit CMidiDeviceDialog(CWnd* pParent = nullptr);
    ~CMidiDeviceDialog() override;

    // The internal output device mask of the devices named in the stored choice. With nothing stored,
    // "Soundfont A" and "Soundfont B" (mask 6); when no stored name matches a device, the last device of the list.
    static unsigned GetInternalOutputDeviceMaskFromSettings();
    // What runs after an applied change has reopened the devices (the application re-assigns every document's
    // instruments); null runs nothing.
    static void SetDevSetChangedHandler(void (*handler)());

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    // Applies and closes; the dialog stays open when the devices could not be opened.
    void OnOK() override;

    // One row per device id 0 to 30: "letter\tname", checked when in the mask; row 0 highlighted.
    void UpdateDeviceLists();
    // The page and title of the highlighted row.
    void SetCurrentSettingsWidget();
    // Saves the pages, stores the checked devices and reopens them; false when reopening failed (reported).
    bool OnApply();
    virtual void OnSelchangeListOutput();
    virtual void OnRefreshMidiDevices();
    // Whether a highlighted row carries the built-in device.
    bool IsDeviceSelected(const CNativeSoundsDevice::Device& device) const;
    void AdjustTabStops();

    CCheckScrollListBox& GetList() { return m_listOutput; }
    const std::vector<CMidiOutDev>& GetDevices() const { return m_Devices; }
    unsigned GetMask() const { return m_nMask; }
    int GetCurrentPage() const;
    CFluidSynthPlaybackSetupWidget* GetSoundfontPage() const { return m_pSoundfontPage; }

protected:
    // Hands the devices and mask to the instrument manager (made when there is none); true when they opened.
    virtual bool ReopenDevices(unsigned mask);

private:
    std::vector<CMidiOutDev> m_Devices;
    unsigned m_nMask = 0;
    CCheckScrollListBox m_listOutput;
    // Widgets of the form, owned by the Qt dialog.
    QPointer<QWidget> m_pContainer;
    QPointer<QLabel> m_pLabelName;
    QPointer<QLabel> m_pLabelSettings;
    QPointer<QStackedWidget> m_pPages;
    QPointer<CFluidSynthPlaybackSetupWidget> m_pSoundfontPage;
    QPointer<CAudioUnitsPluginsManagerWidget> m_pAudioUnitsPage;
    static void (*s_pDevSetChanged)();
};

} // namespace nv
