// A graphic MIDI view of one track's notes in one line, for the tests of the views that share a frame with it (the
// controllers lane below it): it shows a part's first track beside the tempo track, follows and leads the frame's
// part and track, snaps its selected notes when a grid is chosen, and once shown opens its row of the frame's
// splitter to six tenths of the height, as the piano roll does.
#pragma once

#include "Source/MIDI/Views/MidiViewBase.h"

namespace nv {

class CMidiTrackTestView : public CMidiViewBase, public CMidiPerTrackView {
    DECLARE_DYNCREATE(CMidiTrackTestView)
public:
    // The keyboard's width, which the pane below takes on.
    CMidiTrackTestView();

    int GetLineCount() override { return m_pTrack ? 1 : 0; }
    int GetLineHeight(int) override { return 256; }
    CMidiMeasure* GetMeasureForLine(CMidiSystem* system, int line) override;
    void SetDisplayedPart(CMidiPart* part) override;
    CMidiTrack* GetTrack() override { return m_pTrack; }
    void SetDisplayedTrack(CMidiTrack* track) override;
    void OnNoteSnap(unsigned id) override;
    void OnInitialUpdate() override;

    CMidiTrack* m_pTrack = nullptr;
    // The splitter's height when the view first showed; -1 before, or outside a splitter.
    int m_nSplitHeight = -1;
};

} // namespace nv
