// The list inside the event list view: one owner-drawn row per event of a track that passes the view's kind
// filter, in measure order. A row is a strip of up to ten cells, one per parameter of its event, lined up under
// the view's column headings; the rows store no text, each is drawn from its event when it shows. The list's
// selection and the MIDI model's follow each other: a selection made here becomes the model's (a note with its
// whole tie chain), and the model's is copied back whenever it changes elsewhere.
//
// The box also keeps an in-line edit state (one parameter object and one editor per column) and applies edited
// parameters to an event as one user action (HandleUserOperation, which the event dialog uses as well). Starting
// an in-line edit opens nothing, so the edit state stays empty and ending or moving an edit returns at once.
#pragma once

#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/WeakPtr.h"

#include <vector>

class QListWidget;

namespace nv {

class CMidi;
class CMidiEventList;
class CMidiParam;
class CMidiTrack;

class CMidiEventListBox : public CListBox {
    DECLARE_DYNCREATE(CMidiEventListBox)
public:
    // The kind bits of the filter.
    static constexpr unsigned kKindNoteOn = 0x001;
    static constexpr unsigned kKindNoteOff = 0x002;
    static constexpr unsigned kKindControl = 0x004;
    static constexpr unsigned kKindMeta = 0x008;
    static constexpr unsigned kKindSysEx = 0x010;
    static constexpr unsigned kKindProgram = 0x020;
    static constexpr unsigned kKindKeyPressure = 0x040;
    static constexpr unsigned kKindChannelPressure = 0x080;
    static constexpr unsigned kKindPitchBend = 0x100;
    static constexpr unsigned kKindOther = 0x200;
    // What the "Control" check box stands for: control and program changes, key and channel pressure, pitch bend.
    static constexpr unsigned kKindsControl = 0x1E4;
    // Every kind but note-offs.
    static constexpr unsigned kDefaultFilter = 0x7FFD;
    static constexpr int kColumns = 10;
    // Posted by the drop-down editors to their owner with the parameter that took a new value.
    static constexpr unsigned kMsgParamUpdate = 1124;
    static constexpr unsigned kStepMoveNote = 44154;
    static constexpr COLORREF kColorNormal = 0x00FFFFDC;   // RGB(220, 255, 255)
    static constexpr COLORREF kColorSelected = 0x009B9B78; // RGB(120, 155, 155)
    static constexpr COLORREF kColorColumnLine = 0x00102010;
    static constexpr COLORREF kColorRowLine = 0x00201010;

    CMidiEventListBox();
    ~CMidiEventListBox() override;

    // The kind bit of an event ANDed with kinds; 0 for no event.
    static unsigned IsEventOfKind(const CMidiTrackEvent* event, unsigned kinds);
    // Applies edited parameter objects (one per column, null where none) to their event as one user action: a
    // note that belongs to the score goes back to notation as one undo step "Move note pitch/time". Controls,
    // where given, hand their values to their parameters first. Answers whether the event changed.
    static bool HandleUserOperation(CMidiTrackEvent* event, std::vector<CMidiParam*>& params,
                                    std::vector<CWnd*>& controls);

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor) override;
    bool OnEraseBkgnd(CDC* pDC) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override;
    bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) override;
    void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
    void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) override;

    virtual void OnNew() {}
    virtual void BeforeClipboardOperation() {}
    virtual void OnSelectAll();
    virtual void OnApply();
    virtual void OnCancel();
    virtual void OnDblclk() {}
    virtual LRESULT OnParamUpdate(WPARAM wParam, LPARAM lParam);
    virtual void OnSelChange();
    virtual HBRUSH CtlColor(CDC* pDC, unsigned nCtlColor);

    // Once, after the view bound the box to its list: font, metrics, pens and brushes, the Qt events the box
    // answers and its vertical scroll bar.
    void Init();
    void ResetList();
    // The model's selection into the list.
    void InitSel();
    // The list's selection into the model; nothing while no row is selected.
    void ListToDocSel();
    // Puts the first row at or after time (in ticks from the part's start) at the top; a time below -1 (playback
    // finished) and a time after every row put the last row there.
    void ScrollToTime(long time);
    void OnPlaybackHighlight(CMidiTrackEvent* event);
    // The row of event, searched outward from start; -1 when it has none.
    int FindEventIndex(const CMidiTrackEvent* event, int start) const;
    // The edited event, else the caret row's, else null.
    CMidiTrackEvent* GetCurEvent() const;
    CMidiTrackEvent* GetRowEvent(int row) const;
    CMidi* GetMidi() const;
    // Puts a row at the top of the list, as far as the list scrolls, without signals.
    int SetTopIndex(int nIndex);

    int StartEditInLine(int row);
    void EndEditInLine(int unused = 0);
    void ApplyCancel(int unused = 0);
    bool MacMoveEditInlineControls();

    void SetTrack(CMidiTrack* track) { m_pTrack = track; }
    CMidiTrack* GetTrack() const { return m_pTrack; }
    void SetTimeType(MidiTimeType type) { m_timeType = type; }
    MidiTimeType GetTimeType() const { return m_timeType; }
    void SetFilter(unsigned filter) { m_nFilter = filter; }
    unsigned GetFilter() const { return m_nFilter; }
    // The view whose heading controls give the columns; without one the row is split into ten equal cells.
    void SetView(CMidiEventList* view) { m_pView = view; }
    int GetItemHeightPixels() const { return m_nItemHeight; }
    const std::vector<CRect>& GetColumnRects() const { return m_aColumnRects; }
    bool IsInitialized() const { return m_bInitialized != 0; }

    // Whether the box redraws; the view clears it around its own batch operations.
    int m_bRedraw = 1;

protected:
    QListWidget* List() const;
    // The cell rectangle of column i of a row, in the list's viewport coordinates.
    CRect ColumnRect(int column, const CRect& row) const;
    // Selects the listed partner of each selected note and note-off (the far end of its tie chain).
    void SelectTiePartners();
    // Deletes every column's parameter object and editor.
    void ReleaseEditors();
    // The list's drawing off or back on, as m_bRedraw says.
    void SwitchRedraw(bool on);

    CMidiTrack* m_pTrack = nullptr; // not owned
    CFont m_font;
    CPen m_penColumn;
    CPen m_penRow;
    CBrush m_brushNormal;
    CBrush m_brushSelected;
    MidiTimeType m_timeType = MidiTimeDisplay;
    int m_nItemHeight = 16;
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;
    int m_bInitialized = 0;
    std::vector<CRect> m_aColumnRects;
    std::vector<CWnd*> m_aEditControls;
    std::vector<CMidiParam*> m_aEditParams;
    int m_nEditRow = -1;
    CMidiTrackEvent* m_pEditEvent = nullptr; // not owned
    int m_bEndingEdit = 0;
    unsigned m_nFilter = kDefaultFilter;
    CScrollBar m_wndVScroll;
    bool m_bScrolling = false;
    CMidiEventList* m_pView = nullptr; // not owned
    // The event of each row beside the list's item data: searching the rows reads no Qt item.
    std::vector<CMidiTrackEvent*> m_aRowEvents;
    // The rows' absolute times as the last rebuild read them, by time type (real, display).
    std::vector<long> m_aRowTimes[2];
    WeakPtrFactory<CMidiEventListBox> m_weakFactory{this};

    DECLARE_MESSAGE_MAP()
};

} // namespace nv
