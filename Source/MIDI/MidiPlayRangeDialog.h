// The Set Playback Range window chooses the measures playback covers, from a first to a last measure, and whether
// playback loops. It is a modeless tool window that exists at most once and edits the play range of one MIDI model
// at a time: whoever changes the active document or the measures of a score binds it anew.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CMidi;

class CMidiPlayRangeDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiPlayRangeDialog)
public:
    static constexpr unsigned kTemplateId = 168;
    static constexpr int kIdFromBeginning = 1024;
    static constexpr int kIdToEnd = 1025;
    static constexpr int kIdClose = 1026;
    static constexpr int kIdCancel = 1027;
    static constexpr int kIdLoop = 1040;
    static constexpr int kIdFirstEdit = 1152;
    static constexpr int kIdLastEdit = 1153;
    static constexpr int kIdFirstSpin = 1168;
    static constexpr int kIdLastSpin = 1169;

    // The one window, or null.
    static CMidiPlayRangeDialog* m_pInstance;

    CMidiPlayRangeDialog(CMidi* midi, CWnd* pParent = nullptr);
    ~CMidiPlayRangeDialog() override;

    // Binds the window to the model and shows its range; null closes the window.
    void UpdateMidi(CMidi* midi);
    CMidi* GetMidi() const { return m_pMidi; }

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    // Hides the window; it is deleted once the event loop is back, and is no longer the instance from now on.
    void OnClose() override;
    void OnCancel() override { OnClose(); }
    void OnOK() override { OnPlay(); }

    // Applies and starts playback unless it was playing.
    virtual void OnPlay();
    // Applies and closes.
    virtual void OnCloseButton();
    // Closes, the model's range and loop as they were.
    virtual void OnCancelButton();
    virtual void OnFromBegining();
    virtual void OnToEnd();
    // Writes the fields into the model's play range; false (and nothing written) when they fail the range checks.
    bool UpdateFields();
    void InstallEditHandlers() {}

    // Counted from 1, as shown.
    int m_nFirst = 0;
    int m_nLast = 0;
    int m_bLoop = 0;
    int m_nLowest = 0;
    int m_nHighest = 0;

private:
    // The model's document rewinds, so that the next start begins at the range.
    void Rewind() const;

    CMidi* m_pMidi; // not owned
    CSpinButtonCtrl m_spinFirst;
    CSpinButtonCtrl m_spinLast;
    bool m_bClosing = false;
};

} // namespace nv
