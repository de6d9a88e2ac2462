// The performance groups that turn a written ornament into the notes that are played: a trill alternates the note
// with its upper neighbour, a mordent and a turn insert neighbour notes, a tremolo repeats a note, an alternating
// tremolo alternates two notes, a glissando fills the pitches between two notes, and an arpeggio staggers the starts
// of a chord's notes. Of the ornaments on one note only the first to claim it plays; a glissando always plays.
#pragma once

#include "Source/MIDI/MidiNoteGroup.h"

namespace nv {

class CArpeggioChunk;
class CGlissChunkData;
class CLongTremoloChunkData;
class CMidiTrack;
class CNoteChunk;
class CTrillChunkData;

class CMidiTrill : public CMidiNormalNoteAddingGroup {
public:
    explicit CMidiTrill(unsigned id) : CMidiNormalNoteAddingGroup(id, mgtTrill) {}
    CTrillChunkData* GetCorrespondingScoreTrill() const;
    void SetCorrespondingScoreTrill(CTrillChunkData* trill);
    bool RemoveNote(CMidiNote* note) override { return CMidiNoteGroup::RemoveNote(note); }
    void RecalculateGroup(CMidiMeasure* measure) override;
};

// An ornament on one stem's last note. Each recalculation of a measure holds the note's tie to what follows aside,
// has the ornament play, reuses the notes it added before in order and removes those it no longer needs; a new stem
// drops what the old one made.
class CMidiStemOrnament : public CMidiArticulationNoteAddingGroup {
public:
    using CMidiArticulationNoteAddingGroup::CMidiArticulationNoteAddingGroup;
    void SetCorrespondingScoreStem(CDurationChunk* stem) override;
    void RecalculateGroup(CMidiMeasure* measure) override;

protected:
    // What one recalculation plays on: the note (its tie taken off), its score note, its track, the tie to hand
    // back to the last note played (or to the note when nothing is played) and the added notes to reuse.
    struct Ornamented {
        CMidiTrack* track;
        CMidiNote* note;
        CNoteChunk* chunk;
        CMidiNote* remembered;
        NotePos& pos;
        NotePos end;
    };
    virtual void PlayOrnament(const Ornamented& at) = 0;
};

// Type 14 plays the upper neighbour, type 15 (inverted) the lower one, between two pieces of the note.
class CMidiMordent : public CMidiStemOrnament {
public:
    CMidiMordent(unsigned id, bool inverted)
        : CMidiStemOrnament(id, inverted ? mgtInvertedMordent : mgtMordent), m_bInverted(inverted) {}
    bool IsInverted() const { return m_bInverted; }

protected:
    void PlayOrnament(const Ornamented& at) override;

private:
    bool m_bInverted;
};

// Main, lower, main, upper, main: five equal fifths of the note.
class CMidiTurn : public CMidiStemOrnament {
public:
    explicit CMidiTurn(unsigned id) : CMidiStemOrnament(id, mgtTurn) {}

protected:
    void PlayOrnament(const Ornamented& at) override;
};

// The note repeated every division / 2^strokes ticks, each repetition sounding two thirds of its step.
class CMidiTremolo : public CMidiStemOrnament {
public:
    explicit CMidiTremolo(unsigned id) : CMidiStemOrnament(id, mgtTremolo) {}

protected:
    void PlayOrnament(const Ornamented& at) override;
};

// Two notes, the second continuing the first, played in alternation over their joint length.
class CMidiAltTremolo : public CMidiNormalNoteAddingGroup {
public:
    explicit CMidiAltTremolo(unsigned id) : CMidiNormalNoteAddingGroup(id, mgtAltTremolo) {}
    CLongTremoloChunkData* GetCorrespondingScoreTremolo() const;
    void SetCorrespondingScoreTremolo(CLongTremoloChunkData* tremolo);
    // Losing a note drops every generated note.
    bool RemoveNote(CMidiNote* note) override;
    void RecalculateGroup(CMidiMeasure* measure) override;
    // The whole group is marked, whatever measure is given.
    void MarkMeasureForRecalculation(CMidiMeasure* measure) override;
};

// One note for every semitone between the start note and the end note, filling the time between them.
class CMidiGlissando : public CMidiNormalNoteAddingGroup {
public:
    explicit CMidiGlissando(unsigned id) : CMidiNormalNoteAddingGroup(id, mgtGlissando) {}
    CGlissChunkData* GetCorrespondingScoreGliss() const;
    void SetCorrespondingScoreGliss(CGlissChunkData* gliss);
    bool RemoveNote(CMidiNote* note) override;
    void RecalculateGroup(CMidiMeasure* measure) override;
    void MarkMeasureForRecalculation(CMidiMeasure* measure) override;
    // The start note's MIDI note's time; 0 without it.
    long GetAbsStartTime() const override;
};

// Staggers the starts of the chord's notes, the arpeggios of joined staves acting as one from the topmost.
class CMidiArpeggio : public CMidiNoteGroup {
public:
    explicit CMidiArpeggio(unsigned id) : CMidiNoteGroup(id, mgtArpeggio) {}
    CArpeggioChunk* GetCorrespondingScoreArpeggio() const;
    void SetCorrespondingScoreArpeggio(CArpeggioChunk* arpeggio);
    // The MIDI arpeggios of the score arpeggios above and below, or null.
    CMidiArpeggio* GetUpArpeggio() const;
    CMidiArpeggio* GetDownArpeggio() const;
    // The notes of every arpeggio of the joined stack, from the topmost down.
    void GetAllNotes(std::list<CMidiNote*>& notes) const;
    bool HasNote(const CMidiNote* note) const;
    // start: the first note's time; end: the smallest end of the notes starting with it. True only when every
    // note starts then and start < end.
    static bool GetTimes(const std::list<CMidiNote*>& notes, long& start, long& end);
    // The pitches of the first and last note and the number of distinct runs of pitch along the list; true when
    // first and last differ.
    static bool GetMinMaxPitch(const std::list<CMidiNote*>& notes, int& first, int& last, int& count);

    void GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const override;
    bool RemoveNote(CMidiNote* note) override { return CMidiNoteGroup::RemoveNote(note); }
    void RecalculateGroup(CMidiMeasure* measure) override;
    void MarkAllForRecalculation() override;
    void MarkMeasureForRecalculation(CMidiMeasure* measure) override;

private:
    const CMidiArpeggio* GetTopArpeggio() const;
};

} // namespace nv
