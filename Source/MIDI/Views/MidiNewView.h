// "MIDI Views": which MIDI editor view to open and on what. A view type (piano roll, event list, overview,
// karaoke view) and a track, or for the overview a part. The document's MIDI view commands preset the type, run
// the dialog and on OK open a frame of that type, pointing its view at the choice with SetupView.
#pragma once

#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CMidi;
class CMidiPart;
class CMidiTrack;
class IOperationDocument;
struct CMidiNewViewForm;

class CMidiNewView : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidiNewView)
public:
    static constexpr unsigned kTemplateId = 20777;
    static constexpr int kIdViewType = 20889;
    static constexpr int kIdTracks = 20890;

    // The document gives the model whose tracks are listed; it may be null.
    CMidiNewView(IOperationDocument* document, CWnd* pParent);
    ~CMidiNewView() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnSelchangeComboViewType();

    // Fills the list for the type on show: tracks, or for the overview parts.
    int SetTracks();
    int SetParts();
    void UpdateSelected();
    static CMidiTrack* GetFirstTrack(CMidi* midi, bool skipTempo);
    static bool isPerPartView(int type) { return type == MidiOverviewView; }
    static bool isPerTrackView(int type) { return type != MidiOverviewView && type != MidiKaraokeView; }
    static bool canSelectTrack0(int type) { return type >= MidiEventListView && type <= MidiKaraokeView; }
    void SetupView(CMidiView* view) const;
    // A part view shows part, else the track's part, else the model's first part; a track view shows the track
    // when one is given; then the view is rebuilt.
    static void SetupView(CMidiView* view, CMidiPart* part, CMidiTrack* track);

    CListBox m_lstTracks;
    CComboBox m_cmbViewType;
    int m_nViewType = MidiPianoRollView;
    CMidiTrack* m_pTrack = nullptr;
    IOperationDocument* m_pDoc; // not owned
    int m_nTrackIndex = -1;
    CMidiNewViewForm* m_pUi = nullptr; // owned by the dialog's window

private:
    CMidi* Midi() const;
    int SelectedType() const;
    // Filling the list: emptied, an entry a track (the first one of m_pTrack is remembered), then the remembered
    // entry or the first selected with the type, and m_pTrack that entry's track.
    void ClearList();
    void AddEntry(const CString& text, CMidiTrack* track);
    void SelectEntry();
};

} // namespace nv
