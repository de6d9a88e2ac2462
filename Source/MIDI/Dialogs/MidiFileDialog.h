// "File Settings": what a Standard MIDI File of one part carries at its start - the tempo, the time base, the
// first bar's time and key signature - and the score's instrument identification system. The dialog changes
// nothing; its opener reads the values after OK and applies them.
#pragma once

#include "Source/MIDI/Dialogs/MidiTempoControls.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CMidiPart;
struct CMidiFileForm;

class CMidiFileDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiFileDialog)
public:
    static constexpr unsigned kTemplateId = 20595;
    static constexpr int kIdTempo = CMidiTempoControls::kIdTempo;
    static constexpr int kIdTempoBar = CMidiTempoControls::kIdTempoBar;
    static constexpr int kIdTimeBase = 20948;
    static constexpr int kIdNumerator = CMidiTempoControls::kIdNumerator;
    static constexpr int kIdDenominator = CMidiTempoControls::kIdDenominator;
    static constexpr int kIdKey = CMidiTempoControls::kIdKey;
    static constexpr int kIdMajor = CMidiTempoControls::kIdMajor;
    static constexpr int kIdMinor = CMidiTempoControls::kIdMinor;
    static constexpr int kIdInstrumentSet = 20981;
    // The opener's undo step.
    static constexpr unsigned kUndoChange = 44201;
    // The ticks per quarter note a file can carry.
    static constexpr long kDivisionMinimum = 1;
    static constexpr long kDivisionMaximum = 32767;

    CMidiFileDialog(CMidiPart* pPart, CWnd* pParent);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnSetfocusEditTempo();
    virtual void OnHScroll(unsigned nCode, unsigned nPos, CScrollBar* pScrollBar);
    virtual void OnKillfocusEditTempo();
    virtual void OnUpdateEditTempo();
    void UpdateTempo();

    // -7 to 7 after OK; -8 for a part without a first bar.
    int GetKeySignature() const { return m_nKey - 7; }
    // A list left without a choice gives the first bar's own value (-1 without a first bar).
    int GetTimeSignatureNum() const { return CMidiTempoControls::NumeratorOf(m_nNumerator, m_nOpenNumerator); }
    int GetTimeSignatureDen() const { return CMidiTempoControls::DenominatorOf(m_nDenominator, m_nOpenDenominator); }
    // The leading number of the time-base text (blanks and a sign before it allowed), 0 without one.
    int GetDivision() const;
    // Whether the tempo after OK is another than the one shown at first.
    bool IsTempoChanged() const { return m_nTempo != m_nOpenTempo; }
    // The same for each other entry: OK with an entry left as shown must leave the file's own events alone.
    bool IsTimeSignatureChanged() const;
    bool IsKeySignatureChanged() const;
    bool IsDivisionChanged() const { return GetDivision() != m_nOpenDivision; }
    bool IsInstrumentSetChanged() const { return m_nInstrumentSet != m_nOpenInstrumentSet; }
    bool IsChanged() const;

    int m_nTonality = -1;
    long m_nTempo = 0;
    int m_nInstrumentSet = 0;

private:
    int m_nKey = -1;
    CString m_strDivision;
    int m_nNumerator = -1;
    int m_nDenominator = -1;
    int m_nOpenNumerator = -1;
    int m_nOpenDenominator = -1;
    long m_nOpenTempo = 0;
    int m_nOpenKey = -1;
    int m_nOpenTonality = -1;
    int m_nOpenDivision = 0;
    int m_nOpenInstrumentSet = 0;
    CEdit m_editTempo;
    CComboBox m_comboNumerator;
    CComboBox m_comboDenominator;
    CComboBox m_comboTimeBase;
    CComboBox m_comboKey;
    CScrollBar m_barTempo;
    CMidiTempoControls m_tempo;
    CMidiFileForm* m_pForm = nullptr; // owned by the dialog's window
};

} // namespace nv
