// The chord organiser: arranges the chunks of one vertical event side by side so that note heads, stem lines,
// flags and rests of different voices do not collide, and puts every accidental in a column left of the chord
// where it clears the other accidentals and the heads.
//
// It is a short-lived object: built on the event, run once (Organize) and thrown away. It writes the horizontal
// shift of every chunk of the event and the accidental column of every note that shows an accidental. All
// horizontal values are in quarters of a note-head width (a head is 4, a stem line 1, a flag 6 from the line);
// vertical values are staff pitches with their relation bits.
#pragma once

#include <span>
#include <vector>

namespace nv {

class CDurationChunk;
class CNoteChunk;
class CRestChunk;
class CStemChunk;
class CVerticalEventChunk;

class CVerticalEventOrganizer {
public:
    // One distinct staff pitch that shows an accidental.
    struct VEOAccidentalData {
        int pitch = 0;
        // Set once the entry has an order, and again once it has a position.
        bool placed = false;
        // The x at which the accidental's column ends (its right edge).
        int position = 0;
        int order = 0;
        // The smallest left drawing offset of the heads of this pitch.
        int left = 0;
        // The sign's reach above and below its pitch (staff steps) and its width; the largest of the pitch.
        int above = 0;
        int below = 0;
        int width = 0;
        // The head of the first note of this pitch lies right of its stem line.
        bool headOnRight = false;
        // The sign and the stem of the first note: two heads of one stem on one place (F and F sharp struck
        // together) with other signs take a column each; heads of one place in two voices share theirs.
        unsigned char accidental = 0;
        const CStemChunk* stem = nullptr;
    };

    // Left-most first; on equal left, heads right of their stem first; then higher pitches first.
    struct AccidentalSorter {
        bool operator()(const VEOAccidentalData& a, const VEOAccidentalData& b) const;
    };
    // By placement order.
    struct AccidentalPrioritySorter {
        bool operator()(const VEOAccidentalData& a, const VEOAccidentalData& b) const { return a.order < b.order; }
    };

    explicit CVerticalEventOrganizer(CVerticalEventChunk* event) : m_pEvent(event) {}
    CVerticalEventOrganizer(const CVerticalEventOrganizer&) = delete;
    CVerticalEventOrganizer& operator=(const CVerticalEventOrganizer&) = delete;

    // The whole run: the chunks in draw-priority order are placed one after the other, then the accidentals.
    void Organize();

    // The event's chunks in slot order, shifts zeroed, sorted by draw priority (stable); an up stem then yields
    // its place to the first later down stem it can share heads with.
    void PrepareChunkList();
    // The rows from the chunks' lowest to highest reach with five rows of margin, kept within 256 steps of the
    // own staff's bottom line. False (nothing to arrange) for a stem without notes or an empty range.
    bool CalculateMinMaxPitch();
    void ManageStem(CStemChunk* stem);
    // Rests (and any other chunk without heads) take the first x right of everything in their rows.
    void ManageRest(CDurationChunk* chunk);
    void ManageAccidentals();

    void CreateAccidentalsList();
    // Merges into the entry of the same pitch (smaller left, larger sizes) or appends.
    void AddAccidental(const VEOAccidentalData& data);
    void ClearAccidentalSet();
    // Orders the entries in passes: each pass stacks from the top down what fits under the previous entry.
    void SetupAccidentalsPriority();
    void SetupAccidentalsPositions();
    // The smallest FindPositionForPitch over the rows the sign covers; INT_MAX when it covers none.
    int FindPositionForAccidental(const VEOAccidentalData& data) const;
    // The right-most x at which a sign covering pitch may end.
    int FindPositionForPitch(int pitch) const;
    void ApplyAccidentalsData();

    std::vector<CDurationChunk*> GetChunks() const {
        return std::vector<CDurationChunk*>(m_Chunks, m_Chunks + m_nChunks);
    }
    const std::vector<VEOAccidentalData>& GetAccidentals() const { return m_Accidentals; }
    int GetLowerBound() const { return m_nLower; }
    int GetUpperBound() const { return m_nUpper; }

private:
    // Without member initialisers, so that an organiser (one for every change of a chord) does not clear its
    // inline rows on construction: PrepareRows clears the rows it uses (Cell() is zero) before any is read.
    struct Cell {
        CNoteChunk* note;
        int rightEdge;
    };

    std::span<CDurationChunk* const> Chunks() const { return {m_Chunks, static_cast<size_t>(m_nChunks)}; }
    // The cell of a staff pitch; null outside the rows. Inline: every head and stem end of an event asks for it.
    Cell* Row(int pitch) { return pitch < m_nLower || pitch >= m_nUpper ? nullptr : &m_pRows[pitch - m_nLower]; }
    // CalculateMinMaxPitch in its two steps: the bounds and whether there is anything to arrange, then the rows
    // between the bounds, empty.
    bool CalculateBounds();
    void PrepareRows();
    // Rows from..to (inclusive, those that exist) take the right edge and lose their note.
    void Fill(int from, int to, int rightEdge);

    // The organiser runs for every event of a score when its measures recalculate: the chunks (at most four) and
    // the rows of a usual chord live inside the object, and only a chord reaching far takes rows from the heap.
    static constexpr int kInlineRows = 64;
    CDurationChunk* m_Chunks[4] = {};
    // Per listed chunk: the chunk as a stem (null for a rest), and its lowest and highest row.
    CStemChunk* m_Stems[4] = {};
    int m_Down[4] = {};
    int m_Up[4] = {};
    int m_nChunks = 0;
    Cell m_InlineRows[kInlineRows];
    std::vector<Cell> m_HeapRows;
    Cell* m_pRows = m_InlineRows;
    std::vector<VEOAccidentalData> m_Accidentals;
    CVerticalEventChunk* m_pEvent; // not owned
    int m_nLower = 0;
    int m_nUpper = 0;
};

} // namespace nv
