// The event list: every event of one MIDI track as a row of parameter texts, under fixed column headings. Check
// boxes choose which kinds are listed, "<" and ">" go from track to track, and the clipboard, erase,
// velocity/duration, note-snap, delete-track and undo commands work on what is selected. The list's selection is
// the MIDI model's, so every MIDI view of the document shows the same selection; with the synchronise setting on
// the list scrolls with the other views of its part, and with "Scroll when playing" it follows the playback.
#pragma once

#include "Source/MIDI/Views/MidiEventListBox.h"
#include "Source/MIDI/Views/MidiFormView.h"
#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/WeakPtr.h"

#include <vector>

class QWidget;

namespace nv {

struct CMidiEventListForm;

class CMidiEventList : public CMidiFormView, public CMidiPerTrackView {
    DECLARE_DYNCREATE(CMidiEventList)
public:
    static constexpr unsigned kTemplateId = 20779;
    static constexpr int kIdList = 20891;
    static constexpr int kIdNew = 20901;
    static constexpr int kIdDelete = 20905;
    static constexpr int kIdApply = 20900;
    static constexpr int kIdCancel = 20904;
    static constexpr int kIdScroll = 1109;
    static constexpr int kIdNotesOn = 20920;
    static constexpr int kIdNotesOff = 20921;
    static constexpr int kIdControl = 20922;
    static constexpr int kIdMeta = 20923;
    static constexpr int kIdSysEx = 20924;
    static constexpr int kHeadingIds[CMidiEventListBox::kColumns] = {20907, 20908, 20909, 20910, 20911,
                                                                     20912, 20927, 20929, 20931, 20933};
    static constexpr unsigned kCmdCopy = 57634;
    static constexpr unsigned kCmdPaste = 57637;
    static constexpr unsigned kCmdPasteSpecial = 22457;
    static constexpr unsigned kCmdCut = 57635;
    static constexpr unsigned kCmdErase = 57632;
    static constexpr unsigned kCmdVelocityDuration = 22465;
    static constexpr unsigned kCmdSelectAll = 57642;
    static constexpr unsigned kCmdDeleteTrack = 22460;
    static constexpr unsigned kCmdFileSettings = 22418;
    static constexpr unsigned kCmdPrevPage = 32807;
    static constexpr unsigned kCmdNextPage = 32808;
    static constexpr unsigned kCmdUndo = 57643;
    static constexpr unsigned kCmdUndoList = 34110;
    static constexpr unsigned kCmdRedo = 57644;
    static constexpr unsigned kCmdRedoList = 34111;
    static constexpr unsigned kStepSnapNotes = 44198;
    static constexpr COLORREF kColorBack = 0x00F5EBFF; // RGB(255, 235, 245)

    CMidiEventList();
    ~CMidiEventList() override;

    static void RegisterActions();

    bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor) override;
    bool OnEraseBkgnd(CDC* pDC) override;
    void OnSize(unsigned, int, int) override {}
    // A click on the form around the list clears the model's whole selection.
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    void OnNoteSnap(unsigned id) override;

    virtual CMidiTrack* GetDisplayedTrack() { return m_pTrack; }
    void SetDisplayedTrack(CMidiTrack* track) override;
    // The selection to the MIDI clipboard, then its rows as text to the system clipboard; false when the MIDI
    // copy fails or no row is selected.
    bool CopyTrackToClipboard() override;
    CMidiTrack* GetTrack() override { return GetDisplayedTrack(); }

    // The hidden buttons: nothing.
    virtual void OnNew() {}
    virtual void OnDelete() {}
    virtual void OnApply() {}
    virtual void OnCancel();
    virtual void OnNoteson();
    virtual void OnNotesoff();
    virtual void OnControl();
    virtual void OnMeta();
    virtual void OnSysex();
    virtual void OnScroll();
    virtual void OnSelChange();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditCut();
    virtual void OnEditDelete();
    virtual void OnEditSelectAll();
    virtual void OnDeleteTrack();
    virtual void OnUpdateDeleteTrack(CCmdUI* pCmdUI);
    virtual void OnEditPastespecial();
    virtual void OnUpdateHasSel(CCmdUI* pCmdUI);
    virtual void OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI);
    virtual void OnUpdateHasClipboard(CCmdUI* pCmdUI);
    virtual void OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI);
    virtual void OnEditVelocityDuration();
    virtual void OnViewNextpage();
    virtual void OnUpdateViewNextpage(CCmdUI* pCmdUI);
    virtual void OnViewPrevpage();
    virtual void OnUpdateViewPrevpage(CCmdUI* pCmdUI);
    // The file settings of the shown track's part, the track given; nothing without a track.
    virtual void OnFileSettings();
    virtual void OnEditUndo();
    // Nothing here: only the graphic views open the undo drop-down.
    virtual void OnEditUndoNarrow() {}
    virtual void OnUpdateEditUndo(CCmdUI* pCmdUI);
    virtual void OnEditRedo();
    virtual void OnEditRedoNarrow();
    virtual void OnUpdateEditRedo(CCmdUI* pCmdUI);

    // The event editor for one event, without an operator of the caller's: its OK is the editor's own step. Nothing
    // calls it yet: a double click on a row edits nothing.
    void OnEventDoubleClicked(CMidiTrackEvent* event);

    // The frame's title shows the displayed track's name.
    void UpdateTitle();
    // The list scrolled to time: with the synchronise setting on, the other views of the part follow.
    void OnScrollSynchronize(long time);
    void AdjustSizes() {}

    // The heading control of a column; its window gives the column's place in the rows.
    CWnd* GetHeading(int column) const;
    CMidiEventListBox& GetList() { return m_wndList; }
    // The form's widgets (null before the initial update).
    QWidget* GetForm() const;
    bool IsScrollWhenPlaying() const { return m_bScrollWhenPlaying; }

    // The system clipboard's text of the selected rows: the headings, then each row's ten parameter texts in
    // display time, tab-separated, each line ended by a carriage return. Empty without a selected row.
    CString SelectionText();

protected:
    // Cut, erase, paste and velocity/duration run with the list's drawing off.
    template <class Operation> void WithListBatch(Operation&& operation);
    // The check boxes from the list's filter.
    void ShowFilter();
    void SetFilterBits(unsigned bits, bool on);
    // The next or previous track with wrapping; null without a track or model.
    CMidiTrack* NeighbourTrack(bool next) const;
    long PasteTime() const;
    void DestroyFrame();

    std::vector<CWnd*> m_apHeadings;
    CMidiEventListBox m_wndList;
    CButton m_btnNew;
    CButton m_btnDelete;
    CButton m_btnApply;
    CButton m_btnCancel;
    CButton m_chkNotesOn;
    CButton m_chkNotesOff;
    CButton m_chkControl;
    CButton m_chkMeta;
    CButton m_chkSysEx;
    CButton m_chkScroll;
    CBrush m_brushBack;
    int m_bInitialized = 0;
    bool m_bScrollWhenPlaying = false;
    CMidiTrack* m_pTrack = nullptr; // not owned
    CMidiEventListForm* m_pUi = nullptr;
    WeakPtrFactory<CMidiEventList> m_weakFactory{this};
};

} // namespace nv
