// The Metronome Settings dialog edits the recording metronome: on or off, the primary and secondary beat (on,
// pitch, volume), the output port and channel of the clicks, the lead-in measures and synchro start. OK writes the
// eleven settings at once; Cancel writes nothing.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

namespace nv {

class CMidiMetronomeDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiMetronomeDialog)
public:
    static constexpr unsigned kTemplateId = 20618;
    static constexpr int kIdMetronome = 21032;
    static constexpr int kIdStep = 21033;
    static constexpr int kIdPort = 21034;
    static constexpr int kIdSynchro = 21035;
    static constexpr int kIdLeadInEdit = 21036;
    static constexpr int kIdLeadInSpin = 21037;
    static constexpr int kIdPrimary = 21038;
    static constexpr int kIdPrimaryPitch = 21039;
    static constexpr int kIdPrimaryVolumeEdit = 21040;
    static constexpr int kIdPrimaryVolumeSpin = 21041;
    static constexpr int kIdSecondary = 21042;
    static constexpr int kIdSecondaryPitch = 21043;
    static constexpr int kIdSecondaryVolumeEdit = 21044;
    static constexpr int kIdSecondaryVolumeSpin = 21045;
    static constexpr int kIdChannel = 20905;
    static constexpr int kChannels = 16;

    explicit CMidiMetronomeDialog(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    // Stores the eleven settings and closes; without a port there is nothing to store.
    void OnOK() override;

    virtual void OnSelchangeComboChannel();
    virtual void OnSelchangeComboPort();
    virtual void OnSelchangeComboPrimaryPitch();
    virtual void OnSelchangeComboSecondPitch();
    virtual void OnCheckSynchroOn();
    virtual void OnCheckStepOn();
    virtual void OnCheckMetronomeOn();
    // The spin boxes' value changes.
    void OnChangeLeadIn(int value);
    void OnChangePrimaryVolume(int value) { m_nPrimaryVolume = value; }
    void OnChangeSecondaryVolume(int value) { m_nSecondaryVolume = value; }

    // The working values.
    int m_bMetronome = 1;
    int m_bPrimary = 1;
    int m_bSecondary = 1;
    int m_bSynchro = 0;
    // Belongs to the dialog alone: unchecked at every opening, never stored.
    int m_bStep = 0;
    int m_nLeadIn = 2;
    int m_nPrimaryVolume = 120;
    int m_nSecondaryVolume = 90;
    int m_nPrimaryPitch = 42;
    int m_nSecondaryPitch = 42;
    int m_nChannel = 9;
    int m_nDevice = 0;

private:
    // A button over one of the form's check boxes.
    class CCheckControl : public CButton {
    public:
        CCheckControl() { m_nControlKind = kKindCheckBox; }
    };

    // Whether the working channel plays percussion on the working device.
    bool IsPercussion() const;
    // Both pitch lists filled for the working device and channel, at the working pitches.
    void FillPitchLists();

    CCheckControl m_chkMetronome;
    CCheckControl m_chkSynchro;
    CCheckControl m_chkStep;
    CComboBox m_cbPort;
    CComboBox m_cbChannel;
    CEdit m_edLeadIn;
    CSpinButtonCtrl m_spinLeadIn;
    CCheckControl m_chkPrimary;
    CComboBox m_cbPrimaryPitch;
    CEdit m_edPrimaryVolume;
    CSpinButtonCtrl m_spinPrimaryVolume;
    CCheckControl m_chkSecondary;
    CComboBox m_cbSecondaryPitch;
    CEdit m_edSecondaryVolume;
    CSpinButtonCtrl m_spinSecondaryVolume;
};

} // namespace nv
