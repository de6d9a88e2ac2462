// "Velocity and Duration": two percentages that the MIDI views apply to the selected notes as factors, and the
// undoable changes that apply such factors to the notes of a model, a part, a track, a measure or one note.
#pragma once

#include "Source/MIDI/Dialogs/MidiDialogField.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CMidi;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CScoreOperator;
struct CMidiVelocityDurationForm;

class CMidiVelocityDurationDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiVelocityDurationDialog)
public:
    static constexpr unsigned kTemplateId = 20613;
    static constexpr int kIdVelocityEdit = 21017;
    static constexpr int kIdVelocityBar = 21018;
    static constexpr int kIdDurationEdit = 20903;
    static constexpr int kIdDurationBar = 21020;
    static constexpr int kIdRadioLeft = 21021;
    static constexpr int kIdRadioCenter = 21024;
    static constexpr int kIdRadioRight = 21025;
    // The undo step of the views' command.
    static constexpr unsigned kUndoChange = 44200;

    explicit CMidiVelocityDurationDialog(CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnHScroll(unsigned nCode, unsigned nPos, CScrollBar* pScrollBar);
    virtual void OnSetfocusEditDuration();
    virtual void OnKillfocusEditDuration();
    virtual void OnUpdateEditDuration();
    virtual void OnSetfocusEditVelocity();
    virtual void OnKillfocusEditVelocity();
    virtual void OnUpdateEditVelocity();

    // Each answers true. A factor of 1 leaves that value alone; with both 1 nothing changes.
    static bool ChangeVD(CScoreOperator* op, CMidi* midi, double velocity, double duration);
    static bool ChangeVDPart(CScoreOperator* op, CMidiPart* part, double velocity, double duration);
    // Every measure of the track, in order.
    static bool ChangeVDTrack(CScoreOperator* op, CMidiTrack* track, double velocity, double duration);
    // The selected notes of the measure that start their tie chain.
    static bool ChangeVDMeasure(CScoreOperator* op, CMidiMeasure* measure, double velocity, double duration);
    // Velocity x factor rounded into 0-127; the tie chain's length x factor rounded, at least one tick.
    static bool ChangeVDEvent(CScoreOperator* op, CMidiNote* note, double velocity, double duration);

    unsigned m_nDuration = 100;
    unsigned m_nVelocity = 100;
    int m_nRadio = -1;

private:
    void OnUpdateEdit(CMidiDialogField& field);
    void OnKillfocusEdit(CMidiDialogField& field, CScrollBar& bar, unsigned& percent);
    void UpdateValue(CMidiDialogField& field, CScrollBar& bar, unsigned& percent);

    CScrollBar m_barVelocity;
    CScrollBar m_barDuration;
    CEdit m_editVelocity;
    CEdit m_editDuration;
    CMidiDialogField m_fieldVelocity;
    CMidiDialogField m_fieldDuration;
};

} // namespace nv
