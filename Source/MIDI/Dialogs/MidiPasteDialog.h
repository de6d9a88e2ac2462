// "Paste Special": how the MIDI clipboard goes into a part - the mode, the target track and how the clipboard's
// tracks spread from it, how many times, and from when. The dialog changes nothing; the opening view pastes after
// OK as one undo step.
#pragma once

#include "Source/MIDI/Dialogs/MidiDialogField.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CMidiPart;
class CMidiTrack;
class IMidiSnapSource;
struct CMidiPasteForm;

class CMidiPasteDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiPasteDialog)
public:
    static constexpr unsigned kTemplateId = 20610;
    static constexpr int kIdStartTime = 20993;
    static constexpr int kIdStartFrom = 20994;
    static constexpr int kIdAllToTrack = 20995;
    static constexpr int kIdTrack = 20996;
    static constexpr int kIdAdd = 20997;
    static constexpr int kIdReplace = 20998;
    static constexpr int kIdMove = 20999;
    static constexpr int kIdStartTimeBar = 21000;
    static constexpr int kIdRepetitions = 21001;
    static constexpr int kIdRepetitionsBar = 21002;
    static constexpr int kIdNew = 21007;
    // The arrows stop at this count; a typed count may go up to the largest.
    static constexpr unsigned kArrowMaximum = 100;
    static constexpr unsigned kRepetitionsMaximum = 9999;
    // The paste modes of the list.
    static constexpr int kModeNewTracks = 0;

    CMidiPasteDialog(CMidiPart* part, CWnd* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnVScroll(unsigned nCode, unsigned nPos, CScrollBar* pScrollBar);
    virtual void OnSetfocusEditRepet();
    virtual void OnSetfocusEditStarttime();
    virtual void OnUpdateEditRepet();
    virtual void OnUpdateEditStarttime();
    virtual void OnKillfocusEditStarttime();
    virtual void MacRadio(unsigned id);

    // The opener's paste after OK, as one step "Paste": the clipboard's content into the part with the choices
    // made (a per-track opener gives its own track and "All to track:"). False when the clipboard pasted nothing.
    bool PasteInto(CMidiClipboard& clipboard) const;
    // What the opener passes to the clipboard for a mode of the list.
    static MidiPasteMode PasteModeOf(int modeIndex);
    static bool NewTracksOf(int modeIndex) { return modeIndex == kModeNewTracks; }

    // Set by the opener before DoModal.
    long m_nInitialTime = 0;
    unsigned m_nTarget = 0; // 0 "Start from track:", 1 "All to track:"
    bool m_bTrackChoice = true;
    // In: the track to preselect; out: the chosen track, never null after OK unless the mode makes new tracks.
    CMidiTrack* m_pTargetTrack = nullptr;
    // Read by the opener after OK.
    long m_nStartTime = 0;
    unsigned m_nRepetitions = 1;
    int m_nPasteMode = 1;

private:
    IMidiSnapSource* SnapSource() const;
    // The step of the start-time arrows: the view's grid, else a quarter note of the model (at least a tick).
    long StartTimeStep() const;
    void ShowStartTime();

    CMidiPart* m_pPart; // not owned
    CString m_strStartTime;
    CScrollBar m_barRepetitions;
    CScrollBar m_barStartTime;
    CEdit m_editRepetitions;
    CEdit m_editStartTime;
    CComboBox m_comboTrack;
    CMidiDialogField m_fieldRepetitions;
    CMidiDialogField m_fieldStartTime;
    CMidiPasteForm* m_pForm = nullptr; // owned by the dialog's window
};

} // namespace nv
