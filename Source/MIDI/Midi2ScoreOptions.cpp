#include "Source/MIDI/Midi2ScoreOptions.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"

#include <algorithm>

namespace nv {

CMidi2ScoreOptions CMidi2ScoreOptions::FromDialog(const CMidi2ScoreDialog& dialog) {
    CMidi2ScoreOptions options;
    options.m_nNoteOnRes = dialog.m_nNoteOnRes;
    options.m_nNoteOffRes = dialog.m_nNoteOffRes;
    options.m_nNoteOffMode = dialog.m_nNoteOffMode;
    options.m_nRounding = dialog.m_nRounding;
    options.m_bInterpretTuplets = dialog.m_bInterpretTuplets != 0;
    options.m_nVoiceLimit = dialog.m_nVoiceLimit;
    options.m_bByChannel = dialog.m_bByChannel != 0;
    options.m_nDensity = dialog.m_nDensity;
    return options;
}

void CMidi2ScoreOptions::Prepare(CMidi* midi) const {
    if (!midi)
        return;
    // The tracks are split first: the snapping cuts overlapping notes and makes a chord's notes end together
    // within a track, which must not cut a channel's notes where another channel's (a drum's) start.
    CMidi2Score::PrepareMidi(midi, m_bByChannel, nullptr);
    const long startGrid = CMidi2ScoreDialog::GetResolutionGrid(midi, m_nNoteOnRes);
    const long endGrid = CMidi2ScoreDialog::GetResolutionGrid(midi, m_nNoteOffRes);
    CNoteSnapping snapper;
    snapper.m_nRoundMode = m_nRounding;
    snapper.m_bDetectArythmic = m_bInterpretTuplets;
    // A remainder of up to a third of the finer grid counts as on it.
    const long finer = std::min(startGrid, endGrid);
    snapper.m_nTolerance = finer < 3 ? 1 : finer / 3;
    // The grids themselves are exact: whole ticks lose a part of a tick at divisions that a sixteenth does not
    // divide (89 ticks a quarter), and the loss adds up beat after beat.
    const long long exactStart = CMidi2ScoreDialog::GetExactResolutionGrid(midi, m_nNoteOnRes);
    const long long exactEnd = CMidi2ScoreDialog::GetExactResolutionGrid(midi, m_nNoteOffRes);
    if (exactStart > 0 && exactEnd > 0)
        snapper.m_nGridScale = CMidi2ScoreDialog::kGridScale;
    const long snapStart = exactStart > 0 && exactEnd > 0 ? static_cast<long>(exactStart) : startGrid;
    const long snapEnd = exactStart > 0 && exactEnd > 0 ? static_cast<long>(exactEnd) : endGrid;
    CNoteSnapping cutter = snapper;
    cutter.m_nEqualiseGrid = snapEnd;
    cutter.m_bEqualiseEnds = m_nNoteOffMode != 1;
    // Track by track, each snapped and then cut while its events are still at hand: of a file of many tracks,
    // one walk of the whole file after the other found none of them in the cache. Both work within a track.
    for (int p = 0; p < midi->GetNumParts(); ++p) {
        CMidiPart* part = midi->GetPart(p);
        for (int t = 0; part && t < part->GetNumTracks(false); ++t) {
            CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
            if (!track)
                continue;
            if (m_nNoteOffMode == 1)
                snapper.SnapBeginDuration(track, snapStart, snapEnd);
            else
                snapper.SnapBeginEnd(track, snapStart, snapEnd);
            if (m_nVoiceLimit == 0)
                cutter.CutOverlappingNotes(track, true);
        }
    }
}

int CMidi2ScoreOptions::Convert(CMidi* midi, CScore* score, CString* why, CString* notice) const {
    if (!midi || !score)
        return 0;
    Prepare(midi);
    CMidi2Score converter;
    converter.m_pMidi = midi;
    CMidi2Score::m_nVoiceLimit = std::clamp(m_nVoiceLimit, 0, 3);
    CMidi2Score::m_nDensity = std::max(m_nDensity, 0);
    const int result = converter.Convert(midi, score);
    if (why)
        *why = converter.GetFailureText();
    if (notice)
        *notice = converter.GetNoticeText();
    return result;
}

} // namespace nv
