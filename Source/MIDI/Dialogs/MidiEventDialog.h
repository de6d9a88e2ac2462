// The dialog that edits one MIDI event: one row per parameter the event offers, each with the editing control its
// parameter object makes. The dialog knows no event kind. OK writes the parameters into the event inside the
// opener's undo step (or its own, "Change midi event"); Delete ends the dialog with the Delete button's id and
// leaves the deletion to the opener.
#pragma once

#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include <vector>

namespace nv {

class CMidiParam;
struct CMidiEventForm;

class CMidiEventDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiEventDialog)
public:
    static constexpr unsigned kTemplateId = 20600;
    static constexpr int kIdDelete = 2016;
    static constexpr unsigned kUndoChange = 44149;
    // Parameter indexes 0 to 9; index 0 (the status) is the title and has no row.
    static constexpr int kParamSlots = 10;
    static constexpr int kRows = 9;
    // Row i (1 to 9) has its label and frame at these ids.
    static constexpr int kLabelIds[kRows] = {20883, 20962, 20881, 20886, 20965, 20967, 20969, 20971, 20973};
    static constexpr int kFrameIds[kRows] = {20960, 20961, 20963, 20964, 20966, 20968, 20970, 20972, 20974};
    // The editing control of parameter i gets id i + 3.
    static constexpr int kControlIdBase = 3;

    // What writes edited parameters into their event, one entry per index, answering whether the event changed:
    // the event list's, installed where it is built. Without it OK writes nothing.
    using ParamsApplier = bool (*)(CMidiTrackEvent* event, std::vector<CMidiParam*>& params,
                                   std::vector<CWnd*>& controls);
    static ParamsApplier SetParamsApplier(ParamsApplier applier);

    CMidiEventDialog(CMidiTrackEvent* event, CWnd* parent, bool showDelete);
    ~CMidiEventDialog() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnDeleteButtonClicked();

    // How the title and the time parameters show times.
    MidiTimeType m_timeType = MidiTimeDisplay;

    // What the rows hold while the dialog is open (null where a row is hidden).
    const std::vector<CWnd*>& GetControls() const { return m_controls; }

private:
    // Destroys every control and deletes every parameter object; the lists stay at their size, emptied.
    void Release();

    CMidiTrackEvent* m_pEvent; // not owned
    std::vector<CWnd*> m_controls;
    std::vector<CMidiParam*> m_params;
    bool m_bShowDelete;
    CButton m_btnDelete;
    CStatic m_stLabel[kRows];
    CStatic m_stFrame[kRows];
    CMidiEventForm* m_pForm = nullptr; // owned by the dialog's window
};

} // namespace nv
