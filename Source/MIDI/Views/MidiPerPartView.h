// The clipboard and velocity/duration commands a MIDI view offers on what it shows: a whole part
// (CMidiPerPartView) or one track (CMidiPerTrackView). Each change is one undo step of the model's operator; the
// changed measures go back to notation when the part or track belongs to the score (otherwise the instruments are
// corrected), and every view of the document is updated.
#pragma once

#include "Source/MIDI/MidiClipboard.h"

namespace nv {

class CCmdUI;
class CWnd;

class CMidi;
class CMidiPart;
class CMidiTrack;
class CScoreOperator;

// What an accepted "Paste Special" dialog hands back. Choice 0 pastes into new tracks (mode add), 1 adds, 2
// replaces, 3 moves the existing events to make room.
struct CMidiPasteSpecialValues {
    int choice = 1;
    int repetitions = 1;
    long startTime = 0;
    // The target track's index in the part, -1 none.
    int trackIndex = -1;
    bool allToOneTrack = false;
};

class CMidiPerPartView {
public:
    static constexpr unsigned kStepPaste = 44093;
    static constexpr unsigned kStepCut = 44183;

    CMidiPerPartView() = default;
    virtual ~CMidiPerPartView() = default;
    CMidiPerPartView(const CMidiPerPartView&) = delete;
    CMidiPerPartView& operator=(const CMidiPerPartView&) = delete;

    virtual CMidiPart* GetPart() = 0;
    virtual void SetDisplayedPart(CMidiPart* part) = 0;

    bool CopyPartToClipboard();
    bool PasteClipboardToPart(long time, int repetitions, int firstTrack, MidiPasteMode mode, bool allToOneTrack,
                              bool newTracks);
    // One paste at time, from the clipboard's first source track on, adding to what is there.
    bool OnPaste(long time);
    // The track the dialog proposes for a track index: that track, the last one past the end, -1 without tracks.
    static int ProposedPasteTrack(const CMidiPart* part, int track);
    // The paste an accepted "Paste Special" dialog asks for; false without a target track.
    bool PasteSpecial(const CMidiPasteSpecialValues& values);
    // The "Paste Special" dialog over parent, starting at time with the part's track of that index proposed
    // ("Start from track:"), then the paste it asks for. Cancelled, nothing changes and the answer is true.
    bool OnPasteSpecial(long time, int track, CWnd* parent);
    bool OnCut();
    bool OnDelete();
    // The selected notes of the part scaled, as one undo step "Change velocities/durations"; what an accepted
    // "Velocity and Duration" dialog asks for (its percentages over 100). False without a part.
    static constexpr unsigned kStepChangeVD = 44200;
    bool ChangeVD(double velocityFactor, double durationFactor);
    // The "Velocity and Duration" dialog over parent, then ChangeVD with its percentages; at 100 % and 100 %
    // nothing changes and no step is made. False without a part.
    bool OnVelocityDuration(CWnd* parent);

    // The mode and new-tracks flag of a dialog choice.
    static MidiPasteMode PasteModeForChoice(int choice);

protected:
    bool CutOrDelete(bool cut);
};

class CMidiPerTrackView {
public:
    CMidiPerTrackView() = default;
    virtual ~CMidiPerTrackView() = default;
    CMidiPerTrackView(const CMidiPerTrackView&) = delete;
    CMidiPerTrackView& operator=(const CMidiPerTrackView&) = delete;

    virtual CMidiTrack* GetTrack() = 0;
    virtual void SetDisplayedTrack(CMidiTrack* track) = 0;
    virtual bool CopyTrackToClipboard();
    virtual int GetSelectedVoiceOrChannel() { return 0; }

    bool PasteClipboardToTrack(long time, int repetitions, MidiPasteMode mode, bool newTracks);
    // Every clipboard track into this one.
    bool OnPaste(long time);
    bool PasteSpecial(const CMidiPasteSpecialValues& values);
    // The same dialog for this track: "All to track:" with the track fixed.
    bool OnPasteSpecial(long time, CWnd* parent);
    bool OnCut();
    bool OnDelete();
    // The selected notes of the track scaled, as one undo step; false without a track.
    bool ChangeVD(double velocityFactor, double durationFactor);
    // As for the part, on the track.
    bool OnVelocityDuration(CWnd* parent);

protected:
    bool CutOrDelete(bool cut);
};

// The application's MIDI clipboard, through the views' host; null without one.
CMidiClipboard* GetMidiViewsClipboard();
// The paste commands' state: enabled while that clipboard holds something and the view's time base allows it.
void UpdateHasClipboard(CCmdUI* pCmdUI, bool timeTypeAllows);

} // namespace nv
