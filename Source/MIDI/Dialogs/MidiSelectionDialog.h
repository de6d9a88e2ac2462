// "Select": selects the events of chosen tracks of a MIDI model, in chosen voices (or channels) and a time range,
// or everything. OK applies the selection itself and tells the document's views; selecting is not undoable.
#pragma once

#include "Source/MIDI/Dialogs/ColorListBox.h"
#include "Source/MIDI/Dialogs/MidiDialogField.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

class QCheckBox;

namespace nv {

class CMidi;
class IMidiSnapSource;
struct CMidiSelectionForm;

class CMidiSelectionDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiSelectionDialog)
public:
    static constexpr unsigned kTemplateId = 20611;
    static constexpr int kIdSelectAll = 20483;
    static constexpr int kIdTimeFrom = 21006;
    static constexpr int kIdTimeTo = 21007;
    static constexpr int kIdTimeFromBar = 21008;
    static constexpr int kIdTimeToBar = 21009;
    static constexpr int kIdTracks = 21010;
    static constexpr int kIdTimeFull = 21011;
    static constexpr int kIdTracksAll = 21012;
    static constexpr int kIdVoicesAll = 21013;
    static constexpr int kIdVoices = 21014;
    // The hint the document's views get after OK.
    static constexpr long long kHintSelection = 10;
    // The colours of voices 1 to 4.
    static constexpr unsigned kSettingVoiceColors = 1554;

    CMidiSelectionDialog(CMidi* midi, CWnd* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnVScroll(unsigned nCode, unsigned nPos, CScrollBar* pScrollBar);
    virtual void OnButtonSelectAll();
    virtual void OnSetfocusEditTimeFrom();
    virtual void OnUpdateEditTimeFrom();
    virtual void OnKillfocusEditTimeFrom();
    virtual void OnSetfocusEditTimeTo();
    virtual void OnUpdateEditTimeTo();
    virtual void OnKillfocusEditTimeTo();
    virtual void OnCheckTimeFull();
    virtual void OnCheckTracksAll();
    virtual void OnSelchangeListTracks();
    virtual void OnSelchangeListVoices();
    virtual void OnCheckVoicesAll();

    void UpdateTimeFrom();
    void UpdateTimeTo();
    void UpdateTimes();

    long GetTimeFrom() const { return m_nFrom; }
    long GetTimeTo() const { return m_nTo; }

private:
    // The three boxes of the form; null once the form is gone.
    QCheckBox* TracksAllBox() const;
    QCheckBox* FullBox() const;
    QCheckBox* VoicesAllBox() const;
    IMidiSnapSource* SnapSource() const;
    // Snapped to the view's grid (towards preferred) and held to the range.
    long Bound(long t, long preferred) const;
    void OnUpdateEditTime(CMidiDialogField& field, long& time);
    bool AnyTrackSelected() const;
    bool AllTracksSelected() const;
    void SelectAllTracks(bool select);

    CMidi* m_pMidi; // not owned
    long m_nFrom = -1;
    long m_nTo = -1;
    long m_nRangeMin = -1;
    long m_nRangeMax = -1;
    unsigned m_nVoiceMask = 0xFFFFFFFFu;
    int m_bTracksAll = 0;
    int m_bTimeFull = 0;
    int m_bVoicesAll = 0;
    CString m_strFrom;
    CString m_strTo;
    CColorListBox m_listVoices;
    CScrollBar m_barFrom;
    CScrollBar m_barTo;
    CEdit m_editFrom;
    CEdit m_editTo;
    CListBox m_listTracks;
    CMidiDialogField m_fieldFrom;
    CMidiDialogField m_fieldTo;
    CMidiSelectionForm* m_pForm = nullptr; // owned by the dialog's window
};

} // namespace nv
