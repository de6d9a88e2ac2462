// The settings pages of the built-in sound devices in the Playback Setup dialog, and the dialogs they open: the
// SoundFont synthesisers' page (volume, bank-select mode, chorus, the device's SoundFont from the library), the
// SoundFont library dialog, and the developer dialog that chooses the synthesiser library's audio driver.
// Everything here is kept in the hidden string settings of the synthesiser settings and soundfont lists.
#pragma once

#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtFormWidget.h"

#include <memory>

class QListWidget;

namespace nv {

// A device page of the Playback Setup dialog: filled from the stored settings, and written back on apply.
class IPlaybackSetupWidget {
public:
    virtual ~IPlaybackSetupWidget() = default;
    virtual void Save() = 0;
    virtual void Load() = 0;
};

// Fills the list with one item per entry of the manager (loaded first): the file name shown, the resolved path as
// user data and, except for the default SoundFont, as tool tip.
void FillSoundFontList(CFluidSynthSoundfontsManager& manager, QListWidget* list);

class CFluidSynthPlaybackSetupWidget : public NVQtFormWidget, public IPlaybackSetupWidget {
    Q_OBJECT
public:
    explicit CFluidSynthPlaybackSetupWidget(QWidget* parent = nullptr);

    // Binds the page to another device's settings and soundfont list, and loads them.
    void SetPropertyIds(unsigned settingsId, unsigned soundfontsId);

    void Save() override;
    void Load() override;

    // Ranges and choices from the synthesiser library, values from the stored settings.
    void InitializeSettings();
    // Selects the library item that is the device's SoundFont, else the first one.
    void SelectSoundfont();
    // Runs the library dialog; after OK the list is filled again.
    void OnBtnSoundfontsLibrary();

private:
    CFluidSynthSoundfontsManager m_library{CFluidSynthSoundfontsManager::kLibraryId};
    CFluidSynthSettingsManager m_settings{CFluidSynthSettingsManager::kSettingsIds[0]};
    CFluidSynthSoundfontsManager m_soundfonts{CFluidSynthSoundfontsManager::kSoundfontIds[0]};
};

class CFluidSynthSoundfontsLibraryDlg : public CDialog {
public:
    explicit CFluidSynthSoundfontsLibraryDlg(CWnd* parent = nullptr);
    ~CFluidSynthSoundfontsLibraryDlg() override;

    bool OnInitDialog() override;
    // Stores the list as the library.
    void OnOK() override;

    // Appends a SoundFont file chosen in an open dialog; nothing is stored yet.
    void OnAdd();
    // Takes the current item out of the list; nothing is stored yet.
    void OnRemove();
    // Stores the default library at once, even if the dialog is then cancelled, and shows it.
    void OnReset();

private:
    QListWidget* List() const;

    CFluidSynthSoundfontsManager m_library{CFluidSynthSoundfontsManager::kLibraryId};
};

class CDeveloperAdditionalSettingsDlg : public CDialog {
public:
    explicit CDeveloperAdditionalSettingsDlg(CWnd* parent = nullptr);

    // The library's audio drivers, with Soundfont A's stored one current.
    bool OnInitDialog() override;
    // Stores the chosen driver in Soundfont A's settings, keeping the rest.
    void OnOK() override;
};

} // namespace nv
