// One row of the console's channel table: the controls of one track and one instrument it uses. Every change of a
// control goes to the MIDI model or the instrument manager, and to the other rows whose instruments sound as one
// with it (same device and channel).
#pragma once

#include "Source/MIDI/Console/MCControls.h"
#include "Source/MIDI/Console/MCScrollBar.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nv {

class CMidi;
class CMidiInstrument;
class CMidiInstrumentManager;
class CMidiTrack;
class CScore;
class CScoreOperator;
class CStaff;
class NVQtMidiConsoleChannelsWidget;
class NVQtScrollBar;
class NVQtStyledComboBox;

enum TrPlayCtrlKind : int {
    kTrackLabel = 0,
    kVoiceBox = 1,
    kPartNameLabel = 2,
    kPartNameEdit = 3,
    kPartNameCombo = 4,
    kChannelCombo = 5,
    kPortCombo = 6,
    kLockCheck = 7,
    kInstrumentCombo = 8,
    kMuteCheck = 9,
    kSoloCheck = 10,
    kVolumeSlider = 11,
    kVolumeLabel = 12,
    kPanSlider = 13,
    kPanLabel = 14,
    kTranspositionCombo = 15,
};

struct TrCtrlDef {
    TrPlayCtrlKind nKind;
    int nIdOffset;
};

// Fills a device list: "All devices" (when asked and the mask holds two or more), then each device by its internal
// number, letter or name, enabled when it is in the mask. Devices whose internal number does not fit the 32-bit
// mask are not listed, and letters stop at "Z".
void FillDeviceCombo(CMidiInstrumentManager* pManager, unsigned mask, CComboBox* pCombo, int labelStyle,
                     bool bAllDevices, bool bListAll);

class CTrPlayCtrls {
public:
    static constexpr int kControls = 16;
    static constexpr int kFirstControlId = 21200;

    CTrPlayCtrls(int row, NVQtMidiConsoleChannelsWidget* pTable);
    virtual ~CTrPlayCtrls();
    CTrPlayCtrls(const CTrPlayCtrls&) = delete;
    CTrPlayCtrls& operator=(const CTrPlayCtrls&) = delete;

    int Create(CRect& rect, int idBase, CWnd* pParent, CMidiTrack* pTrack, CMidiInstrument* pInstrument,
               TrCtrlDef* pDefs, int nDefs, int unused);
    void MakeQtConnections();
    void Destroy() {}

    void UpdateControls(int first, int last);
    // The same refresh on every row whose instrument shares the instrument's device and channel; on every row
    // for a null instrument.
    static void UpdateAllInstances(const CMidiInstrument* pInstrument, int first, int last);
    // The same, on the rows of the track only.
    static void UpdateTrackInstances(const CMidiTrack* pTrack, const CMidiInstrument* pInstrument, int first, int last);

    void OnCtrlMessage(int kind, int code, int pos, int apply);
    void OnInstrumentComboMessage();
    // The part-name combo's notifications: 4 or 9 rename the part after the combo's text, 5 selects the entry
    // matching it.
    void OnTrackNameComboMessage(int code);
    // Renames the track's staff in one undo step; a name of the voice table (in any letter case) takes the table's
    // spelling, template and programs, the name of another staff that staff's programs.
    void RenamePart(CString& name);
    // The first staff with an own name whose display name equals the name ignoring case; null for none.
    CStaff* FindStaffForName(const CString& name) const;
    // The staff names of the score (each once), then the voice table's names.
    void FillTrackNameCombo();
    void CreateTrackNameCombo(int, const CRect&);
    void SetTrackNameComboSelection();
    void ChangeInstrument(int program, CScoreOperator* pOperator);
    void FillMidiInstCtrl();

    void Move(int dy, int idShift);
    void Recording(int recording);
    void SetBackBrush(CBrush* pBrush);
    int GetComboItemHeight() const { return m_rect.Height() * 4 / 5; }
    int GetComboEditHeight() const { return m_rect.Height() * 4 / 5; }

    CMidi* GetMidi() const;
    CScore* GetScore() const;
    CScoreOperator* GetScoreOperator() const;
    void UpdateAllDocumentViews() const;

    CMidiTrack* GetTrack() const { return m_pTrack; }
    CMidiInstrument* GetInstrument() const { return m_pInstrument; }
    int GetRow() const { return m_nRow; }
    CWnd* GetControl(int kind) const;
    QWidget* GetWidget(int kind) const;

    static CTrPlayCtrls* m_pListOfInstaces;
    CTrPlayCtrls* GetNextInstance() const { return m_pNext; }

private:
    void BuildForm(NVQtMidiConsoleChannelsWidget* pTable);
    void OnLevelMessage(int kind, int code, int pos, int apply);
    void OnMuteMessage();
    void OnSoloMessage();
    void OnDevChanChanged(bool wasPercussion);
    void OnColorMessage();
    void OnPartNameEditMessage(int code);

    CTrPlayCtrls* m_pNext = nullptr;
    CTrPlayCtrls* m_pPrev = nullptr;
    CMidiTrack* m_pTrack = nullptr;
    CMidiInstrument* m_pInstrument = nullptr;
    CRect m_rect{0, 0, 0, 0};
    CWnd* m_pParent = nullptr;
    std::array<CWnd*, kControls> m_controls{};
    std::array<TrCtrlDef, kControls> m_defs{};
    int m_nIdBase = kFirstControlId;
    CBrush* m_pBackBrush = nullptr;

    CStatic m_labelTrack;
    CChanBox m_btnVoice;
    CStatic m_labelPartName;
    CEdit m_editPartName;
    CComboBox m_cbPartName;
    CMCCheckBox m_checkMute;
    CMCCheckBox m_checkSolo;
    CMCCheckBox m_checkLock;
    CScrollBar m_barVolume;
    CMCScrollBar m_scrollVolume;
    CScrollBar m_barPan;
    CMCScrollBar m_scrollPan;
    CStatic m_labelVolume;
    CStatic m_labelPan;
    CComboBox m_cbPort;
    CComboBox m_cbChan;
    CComboBox m_cbInstrument;
    CComboBox m_cbTransp;

    struct Form;
    std::unique_ptr<Form> m_pForm;
    NVQtMidiConsoleChannelsWidget* m_pTable = nullptr;
    int m_nRow = 0;
};

} // namespace nv
