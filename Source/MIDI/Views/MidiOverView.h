// The tracks overview: the displayed part as a grid of one line per track and one column per measure. Each cell
// holds the track's notes of that measure as small bars in a pitch band fitted to the track's own range, so that
// the shape of every track shows at a glance; the header column names the tracks. Whole-track work: select a
// track by clicking its name, delete the one selected track, the per-part clipboard commands, note snapping of
// the selection and paging from part to part.
#pragma once

#include "Source/MIDI/Views/MidiViewBase.h"

#include <QFont>
#include <QString>

#include <vector>

namespace nv {

class CMidiOverView : public CMidiViewBase {
    DECLARE_DYNCREATE(CMidiOverView)
public:
    static constexpr unsigned kCmdViewTrack0 = 32940;
    static constexpr unsigned kCmdPasteSpecial = 22457;
    static constexpr unsigned kCmdCopy = 57634;
    static constexpr unsigned kCmdPaste = 57637;
    static constexpr unsigned kCmdCut = 57635;
    static constexpr unsigned kCmdErase = 57632;
    static constexpr unsigned kCmdSelectAll = 57642;
    static constexpr unsigned kCmdDeleteTrack = 22460;
    static constexpr unsigned kCmdNextPage = 32808;
    static constexpr unsigned kCmdPrevPage = 32807;
    static constexpr unsigned kCmdVelocityDuration = 22465;
    static constexpr unsigned kStepSnapNotes = 44198;
    static constexpr int kLineHeight = 256;

    struct PitchBand {
        double scale = 256.0 / 12;
        int lowPitch = 0;
        int highPitch = 12;
    };

    CMidiOverView();
    ~CMidiOverView() override = default;

    static void RegisterActions();
    // The command that converts the model to notation, posted by a new overview of a file opened for conversion.
    static constexpr unsigned kCmdConvertMidiToEnf = 32890;
    // The pixel height of the font a track's name is drawn in: the row's font (fontPixels) when the name fits the
    // header cell's width in it, else the largest smaller size in which it fits, measured with the font's metrics,
    // but never below minPixels (where a name that still does not fit is cut with an ellipsis).
    static int GetTrackNameFontPixels(const QFont& font, int fontPixels, const QString& name, int cellWidth,
                                      int minPixels);
    // The band of a track whose notes lie from minPitch to maxPitch (-1 for none).
    static PitchBand MakePitchBand(int minPitch, int maxPitch);

    int GetFirstLine() override { return m_bDisplay0Track ? 0 : 1; }
    int GetLineCount() override;
    int GetNominalLineHeight() override { return 128; }
    int GetLineHeight(int) override { return kLineHeight; }
    CMidiMeasure* GetMeasureForLine(CMidiSystem* system, int line) override;
    CString GetToolTipForRect(CMidiRect* rect) override;
    void GenerateMeasureRect(CMidiMeasureRect& cell, CMidiMeasure* measure, int line) override;
    void GenerateRects() override;
    void DrawTrackHeader(CDC* dc, int top, int bottom, int line) override;
    void SetDisplayedPart(CMidiPart* part) override;
    void SelectRect(const CRect& band) override;
    void OnUpdate(CView* sender, long long hint, CObject* hintObject) override;
    void OnNoteSnap(unsigned id) override;
    // A new overview closes the start-up task window; on a file opened for conversion it posts the conversion.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    // On a track's name, that track's properties.
    void OnRButtonUp(unsigned nFlags, CPoint point) override;
    // Without a bar under the mouse the tool tip goes.
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    // Over a note bar the base's frame cursor, a top or bottom edge giving the move cursor: the bars are too
    // low for a vertical resize to mean anything here. While a boundary is dragged the cursor stays.
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;
    // A horizontal wheel scrolls twenty line steps at a time.
    bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) override;

    virtual void OnViewTrack0();
    virtual void OnUpdateViewTrack0(CCmdUI* pCmdUI);
    virtual void OnNextPage();
    virtual void OnPrevPage();
    virtual void OnUpdateNextPage(CCmdUI* pCmdUI);
    virtual void OnUpdatePrevPage(CCmdUI* pCmdUI);
    virtual void OnDeleteTrack();
    virtual void OnUpdateDeleteTrack(CCmdUI* pCmdUI);
    virtual void OnEditPastespecial();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditCut();
    virtual void OnEditDelete();
    virtual void OnEditSelectAll();
    virtual void OnEditVelocityDuration();
    virtual void OnUpdateHasSel(CCmdUI* pCmdUI);
    virtual void OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI);
    virtual void OnUpdateHasClipboard(CCmdUI* pCmdUI);
    virtual void OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI);

    // The paste an accepted "Paste Special" dialog asks for, in display time only.
    bool OnEditPastespecialAccepted(const CMidiPasteSpecialValues& values);
    // What the dialog starts from: the edit mark (0 when negative) and the clipboard's source track, or the
    // first shown line when that is negative.
    long PasteTime() const;
    int PasteSpecialTrack() const;
    void SetDisplay0Track(bool on);
    bool GetDisplay0Track() const { return m_bDisplay0Track; }
    // The one selected track among the shown lines; null for none or several.
    CMidiTrack* GetOneSelectedTrack();
    int GetPitchFromYPos(int y, int line);
    int GetYPosFromPitch(int pitch, int line);
    const std::vector<PitchBand>& GetPitchBands() const { return m_pitchBands; }
    // The line of the track whose name is at a client point, -1 elsewhere (and with the zoom tool).
    int TrackHeaderAt(CPoint point);
    // A model read from a format-0 file and not split: its one track is track 0.
    static bool IsFormat0(const CMidi* midi);

protected:
    void PrepareLine(int line) override;

    std::vector<PitchBand> m_pitchBands;
    int m_nMinNoteHalfHeight = 3;
    // The line whose track name the tool tip shows, -1 while the pointer is off the header column.
    int m_nNameTipLine = -1;
    bool m_bDisplay0Track = false;
};

} // namespace nv
