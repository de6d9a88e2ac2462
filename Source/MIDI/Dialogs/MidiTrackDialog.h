// "Track Properties": one track's name, with buttons that append a new track to its part or open a piano roll or an
// event list on it. The dialog makes its changes itself, each as an undo step; every button but Cancel applies a
// changed name.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CMidiPart;
class CMidiTrack;
class CScoreOperator;
class IMidiDocument;
struct CMidiTrackForm;

class CMidiTrackDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiTrackDialog)
public:
    static constexpr unsigned kTemplateId = 20594;
    static constexpr int kIdNew = 20484;
    static constexpr int kIdDelete = 20485;
    static constexpr int kIdPianoRoll = 20486;
    static constexpr int kIdEventList = 20487;
    static constexpr int kIdName = 20928;
    static constexpr int kIdNameLabel = 20929;
    static constexpr int kIdTransposeLabel = 20934;
    static constexpr int kIdTranspose = 20935;
    static constexpr int kIdTransposeSpin = 20942;
    // The rename's undo step.
    static constexpr unsigned kUndoRename = 44133;
    // The kinds of view the two buttons open.
    static constexpr int kViewPianoRoll = 0;
    static constexpr int kViewEventList = 1;

    // The document opens MIDI views; the user interface installs this at start-up. Without it the view buttons
    // open nothing.
    using NewMidiViewHook = void (*)(IMidiDocument* doc, int viewType, CMidiPart* part, CMidiTrack* track);
    static NewMidiViewHook SetNewMidiViewHook(NewMidiViewHook hook);

    explicit CMidiTrackDialog(CWnd* pParent);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnButtonNew();
    virtual void OnButtonPiano();
    virtual void OnButtonEvlist();
    virtual void OnButtonDelete();
    virtual void OnSetfocusEditTrackName();
    // The transposition field stays disabled (a track's transposition is its instrument's, set in the console):
    // nothing reaches these, and they do nothing.
    virtual void OnSetfocusEditTranspose() {}
    virtual void OnUpdateEditTranspose() {}
    void OnVScroll(unsigned, unsigned, CScrollBar*) override {}

    CMidiTrack* m_pTrack = nullptr;        // not owned; the new track after "New Track"
    CScoreOperator* m_pOperator = nullptr; // the model's when none is given

private:
    void OpenView(int viewType);

    CString m_strName;
    int m_nTranspose = 0;
    CMidiTrackForm* m_pForm = nullptr; // owned by the dialog's window
};

} // namespace nv
