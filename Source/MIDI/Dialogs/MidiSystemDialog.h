// "Measure Properties": the tempo, time signature, key and mode of one bar of a MIDI model. The dialog changes
// nothing; its opener reads the choices after OK and applies them as one undo step.
#pragma once

#include "Source/MIDI/Dialogs/MidiTempoControls.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CMidiMeasure;
class CMidiSystem;
class CScoreOperator;
struct CMidiSystemForm;

class CMidiSystemDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiSystemDialog)
public:
    static constexpr unsigned kTemplateId = 313;
    static constexpr int kIdTempo = CMidiTempoControls::kIdTempo;
    static constexpr int kIdTempoBar = CMidiTempoControls::kIdTempoBar;
    static constexpr int kIdNumerator = CMidiTempoControls::kIdNumerator;
    static constexpr int kIdDenominator = CMidiTempoControls::kIdDenominator;
    static constexpr int kIdKey = CMidiTempoControls::kIdKey;
    static constexpr int kIdMajor = CMidiTempoControls::kIdMajor;
    static constexpr int kIdMinor = CMidiTempoControls::kIdMinor;
    // The opener's undo step.
    static constexpr unsigned kUndoChange = 44069;

    CMidiSystemDialog(CMidiSystem* system, CWnd* pParent);
    explicit CMidiSystemDialog(CWnd* pParent);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnSetfocusEditTempo();
    virtual void OnHScroll(unsigned nCode, unsigned nPos, CScrollBar* pScrollBar);
    virtual void OnKillfocusEditTempo();
    virtual void OnUpdateEditTempo();
    // A refused text: the field's last change is taken back, the system beeps and the whole text is selected
    // once the event in hand is done.
    void ErrorInEdit(CEdit& edit);
    // Selects the tempo field's whole text, now and again after the event in hand.
    void EditTempoSetSelection();

    // A list left without a choice gives the bar's own numerator or denominator, never a made-up signature.
    int GetTimeSignatureNum() const { return CMidiTempoControls::NumeratorOf(m_nNumerator, m_nOpenNumerator); }
    int GetTimeSignatureDen() const { return CMidiTempoControls::DenominatorOf(m_nDenominator, m_nOpenDenominator); }
    int GetKeySignature() const { return m_nKey - 7; }

    // The opener's work after OK, as one step "Change key signature": the signature, the key and mode (on the
    // measure the view shows for the bar, else on the whole bar), the tempo at the bar's start, then the
    // instruments of the bar's part corrected and its score pages laid out again.
    void ApplyTo(CScoreOperator* op, CMidiSystem* system, CMidiMeasure* measure) const;

    // Quarter notes per minute; OK lets only 1 to 60,000,000 through.
    int m_nTempo = 0;
    int m_nMode = -1;

private:
    int m_nNumerator = -1;
    int m_nDenominator = -1;
    int m_nKey = -1;
    int m_nOpenNumerator = -1;
    int m_nOpenDenominator = -1;
    CEdit m_editTempo;
    CComboBox m_comboNumerator;
    CComboBox m_comboDenominator;
    CComboBox m_comboKey;
    CScrollBar m_barTempo;
    CMidiTempoControls m_tempo;
    CMidiSystemForm* m_pForm = nullptr; // owned by the dialog's window
};

} // namespace nv
