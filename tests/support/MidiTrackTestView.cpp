/*
 * Choosing a part and choosing a track both end in SetDisplayedTrack, which stores the track in
 * m_pTrack and then has the frame bring its other views into step. The measure lookup and the
 * snapping read m_pTrack and do nothing of their own while it is null.
 */
#include "tests/support/MidiTrackTestView.h"

#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/NoteSnapping.h"
#include "Source/MIDI/Views/MidiSplitter.h"

namespace nv {

IMPLEMENT_DYNCREATE(CMidiTrackTestView, CMidiViewBase)

CMidiTrackTestView::CMidiTrackTestView() {
    SetMargins(100, 20);
}

CMidiMeasure* CMidiTrackTestView::GetMeasureForLine(CMidiSystem* system, int) {
    return m_pTrack && system ? system->GetMeasureByTrack(m_pTrack) : nullptr;
}

void CMidiTrackTestView::SetDisplayedPart(CMidiPart* part) {
    // Cleared first so that SetDisplayedTrack does not take the same track, chosen again, for no
    // change.
    m_pTrack = nullptr;
    CMidiViewBase::SetDisplayedPart(part);
    SetDisplayedTrack(part && part->GetNumTracks(false) > 1 ? part->GetTrack(1) : nullptr);
}

void CMidiTrackTestView::SetDisplayedTrack(CMidiTrack* track) {
    if (track == m_pTrack)
        return;
    m_pTrack = nullptr;
    // The base method is named outright, because the override here would choose track 1 again.
    if (track)
        CMidiViewBase::SetDisplayedPart(track->GetPart());
    m_pTrack = track;
    if (CMidiFrameSync* frame = GetMidiFrame())
        frame->SyncMidiViewsOnPartTrackChange(this);
}

void CMidiTrackTestView::OnNoteSnap(unsigned id) {
    CMidiViewBase::OnNoteSnap(id);
    if (!m_pTrack)
        return;
    CNoteSnapping snapper;
    snapper.m_bSelectedOnly = true;
    snapper.SnapBeginEnd(m_pTrack, GetSnapGrid(), GetSnapGrid());
}

void CMidiTrackTestView::OnInitialUpdate() {
    CMidiViewBase::OnInitialUpdate();
    CMidiFrameSync* frame = GetMidiFrame();
    if (!frame || !frame->m_wndSplitter.GetSafeHwnd())
        return;
    CRect client;
    frame->m_wndSplitter.GetClientRect(&client);
    m_nSplitHeight = client.Height();
    // A height of 505 gives 303, rounded down.
    frame->m_wndSplitter.SplitRow(client.Height() * 6 / 10);
}

} // namespace nv
