// The metronome tempo: a beat (eighth, quarter, dotted quarter or half) and how many of them per minute, with a
// preview of the mark. The dialog only edits the three values its caller fills in and reads back.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/DurationChunk.h"

namespace nv {

// The preview of a metronome mark in the dialog's paint frame.
class CTempoCtrl : public CStatic {
public:
    CTempoCtrl() = default;
    // Stores the mark and repaints when the window exists.
    void SetChunk(ENF_DURATION baseNote, int dots, int tempo);
    void OnDraw(CDC* pDC) override;
    bool OnEraseBkgnd(CDC* pDC) override;

    ENF_DURATION m_nBaseNote = ENF_DURATION_QUARTER;
    int m_nDots = 0;
    int m_nTempo = 120;
};

class CTempoDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 171;
    static constexpr int kIdPreview = 1088;
    static constexpr int kIdSpin = 1168;
    static constexpr int kIdTempo = 1152;
    static constexpr int kIdBase = 1136;
    static constexpr int kIdSlider = 1169;
    static constexpr int kIdVisibility = 1040;
    static constexpr int kMinTempo = 30;
    static constexpr int kMaxTempo = 200;

    explicit CTempoDlg(CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    virtual void InstallHandlers() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The typed tempo, held to 30..200, moves the slider to its nearest ten and the preview.
    virtual void OnChangeEdit();
    virtual void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    // A new beat keeps the speed: the tempo is converted by the lengths of the two beats.
    virtual void OnSelChangeBase();
    virtual void OnChangeVisibility() {}

    // Each reads the controls into the values (non-zero) or writes the values into the controls (0).
    void UpdateAll(int save);
    void UpdateBase(int save);
    void UpdateTempo(int save);
    void UpdatePreview();
    int UpdateVisibility(int) { return 0; }

    // The slider was moved to pos: the tempo becomes ten times it.
    void OnSliderMoved(int pos);

    ENF_DURATION m_nBaseNoteValue = ENF_DURATION_QUARTER;
    int m_nBaseDots = 0;
    int m_nTempo = 120;

    CTempoCtrl m_wndPreview;
    CSliderCtrl m_Slider;
    CSpinButtonCtrl m_Spin;

private:
    // The tempo typed in the edit, held to 30..200 (30 for a text that is no number).
    int ReadTempo();
    bool m_bReady = false;
};

} // namespace nv
