// Puts the tablature notes of one vertical event on strings: each note on its own line, higher notes never on
// lower strings, the placement with the lowest cost winning. Cost grows with frets far from the hand's place
// (the base fret), high frets on low strings, wide stretches and pitches below a string's open pitch.
//
// Made on the stack for one run; the event runs it after every pitch change of its tablature notes.
#pragma once

#include <list>
#include <vector>

namespace nv {

class CMeasure;
class CScoreOperator;
class CTabulatureNoteChunk;
class CVerticalEventChunk;

class CTabulatureVEOrganizer {
public:
    // The line counts a tablature staff may have: the search runs over every way to choose lines.
    static constexpr int kMinLines = 1;
    static constexpr int kMaxLines = 10;
    // The last fret counted as playable, and the base fret beyond which a previous chord gives no hint.
    static constexpr int kLastFret = 24;

    // One way to place the notes: per line the note on it (or none) and its fret (-1 without a note; a fret
    // below 0 or past the neck is scored, not refused).
    struct Possibility {
        std::vector<CTabulatureNoteChunk*> notes;
        std::vector<int> frets;
        int value = 0;
    };

    // The whole run for the event. A base fret below 0 takes the previous event's smallest non-zero fret (0
    // without one, or when it is past kLastFret). Nothing happens outside a measure or on a measure whose line
    // count is outside kMinLines..kMaxLines. Notes beyond the line count go first (unplayable ones, else the
    // highest), undoably.
    void Organize(CScoreOperator* op, CVerticalEventChunk* event, int baseFret);
    void CleanUp();
    // Every assignment of the sorted notes to strictly rising lines, in lexicographic order of the lines.
    void GeneratePossibilities();
    void SubGeneratePossibilities(std::list<CTabulatureNoteChunk*>::iterator note, int line, int notesLeft,
                                  Possibility& record);
    void CalculatePossibilitiesValues(int baseFret);
    // Applies the cheapest possibility (the first generated among equals); false when there is none.
    bool ApplyBest(CScoreOperator* op);

    const std::list<CTabulatureNoteChunk*>& GetNotes() const { return m_Notes; }
    const std::list<Possibility>& GetPossibilities() const { return m_Possibilities; }

    // The cost of one placement for the base fret.
    static int ValueOf(const Possibility& possibility, int baseFret);

private:
    int OpenPitch(int line) const;

    std::list<CTabulatureNoteChunk*> m_Notes; // not owned
    CMeasure* m_pMeasure = nullptr;           // not owned
    int m_nLines = 0;
    std::list<Possibility> m_Possibilities;
};

} // namespace nv
