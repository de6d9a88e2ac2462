// "Choose track to record": the track that recording goes into, or a left-hand and a right-hand track with a split
// pitch for two-hands notation, and a button that adds a named track to the model at once (undoably). The opener
// reads the choice through the getters after OK.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CMidi;
class CMidiTrack;
class IOperationDocument;
struct CMidiNewTrackForm;

class CMidiNewTrackDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiNewTrackDialog)
public:
    static constexpr unsigned kTemplateId = 347;
    static constexpr int kIdSplitBox = 1158;
    static constexpr int kIdNewTrackName = 1185;
    static constexpr int kIdSplitPitch = 2036;
    static constexpr int kIdNewTrackLabel = 2086;
    static constexpr int kIdLeftLabel = 2087;
    static constexpr int kIdRightLabel = 2088;
    static constexpr int kIdLeftList = 2089;
    static constexpr int kIdSplitLabel = 2090;
    static constexpr int kIdRightList = 20891;
    static constexpr unsigned kTextNewTrack = 44187; // "new track"

    // The document gives the model and the operator; it may be null.
    CMidiNewTrackDialog(IOperationDocument* doc, CWnd* pParent);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void SetTracks();
    static CMidiTrack* GetFirstTrack(CMidi* midi, bool skipTempo);
    // The chosen pitch, 0 without a choice. After OK, what the dialog showed at OK.
    int GetSplitPitch() const;
    // The chosen tracks, null without a choice.
    CMidiTrack* GetLeftTrack() const;
    CMidiTrack* GetRightTrack() const;

    virtual void OnBnClickedNew();
    virtual void OnLbnSelchangeListViewTrack1();
    virtual void OnLbnSelchangeListViewTrack2();
    virtual void OnBnClickedCheckSplit();
    virtual void OnCbnSelendokComboSplit();

    unsigned char m_bTwoHands = 0;

private:
    CMidi* Midi() const;
    // Both lists list the same tracks in the same order, so that the left list's index mirrors into the right.
    void FillLists();
    void SelectTrack(CListBox& list, const CMidiTrack* track);

    IOperationDocument* m_pDocument; // not owned
    unsigned char m_bSplit = 0;
    bool m_bClosed = false; // ended with OK: the getters answer what was kept
    CMidiTrack* m_pLeftTrack = nullptr;
    CMidiTrack* m_pRightTrack = nullptr;
    int m_nSplitPitch = 60;
    CString m_strNewTrack;
    CListBox m_listLeft;
    CListBox m_listRight;
    CComboBox m_comboSplit;
    CMidiNewTrackForm* m_pForm = nullptr; // owned by the dialog's window
};

} // namespace nv
