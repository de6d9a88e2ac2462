/*
 * Finds a string and a fret for the tablature notes of one event by trying each way to lay them on
 * rising lines. Organize collects the notes, sorts them by pitch and removes the surplus. Then
 * GeneratePossibilities, CalculatePossibilitiesValues and ApplyBest run in that order over the
 * shared m_Notes and m_Possibilities. The sort has to come first: the search gives the next note
 * in the list a higher line, so list order becomes string order.
 */
#include "Source/Score/TabulatureVEOrganizer.h"

#include "Source/Score/Measure.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <climits>
#include <cstdlib>

namespace nv {

int CTabulatureVEOrganizer::OpenPitch(int line) const {
    return m_pMeasure ? m_pMeasure->GetMidiPitchForTabulature(line, 0) : 0;
}

void CTabulatureVEOrganizer::CleanUp() {
    m_Notes.clear();
    m_Possibilities.clear();
}

void CTabulatureVEOrganizer::Organize(CScoreOperator* op, CVerticalEventChunk* event, int baseFret) {
    // Leftover possibilities would point at the notes of an earlier run and compete with the new
    // ones.
    CleanUp();
    m_pMeasure = event ? event->GetParentMeasure() : nullptr;
    if (!m_pMeasure)
        return;
    // The count comes from the measure's record: none leaves no string, and a large one would make the
    // search over every choice of lines endless.
    m_nLines = m_pMeasure->GetFavouriteMeasureParam(CMeasure::mpLineCount);
    if (m_nLines < kMinLines || m_nLines > kMaxLines)
        return;
    if (baseFret < 0) {
        baseFret = 0;
        if (const CVerticalEventChunk* prev = event->GetPrevVE(false, false)) {
            const int b = prev->Tabulature_GetBaseFret();
            baseFret = b <= kLastFret ? b : 0;
        }
    }
    event->Tabulature_GetAllNotes(m_Notes);

    const int low = OpenPitch(0);
    const int high = m_pMeasure->GetMidiPitchForTabulature(m_nLines - 1, kLastFret);
    // Both ends count as playable. A pitch outside them gets INT_MAX, so it sorts to the back,
    // where the loop below removes notes first.
    auto key = [low, high](const CTabulatureNoteChunk* note) {
        const int pitch = note->GetMidiPitch(false);
        return pitch >= low && pitch <= high ? pitch : INT_MAX;
    };
    // Unplayable notes last; the higher voice first among equal pitches.
    m_Notes.sort([&key](const CTabulatureNoteChunk* a, const CTabulatureNoteChunk* b) {
        const int ka = key(a);
        const int kb = key(b);
        return ka != kb ? ka < kb : a->GetVoice() > b->GetVoice();
    });
    while (static_cast<int>(m_Notes.size()) > m_nLines) {
        CTabulatureNoteChunk* last = m_Notes.back();
        // The pointer leaves the list before the note is removed, so m_Notes keeps no removed
        // note.
        m_Notes.pop_back();
        last->Remove(op, nullptr);
    }

    GeneratePossibilities();
    CalculatePossibilitiesValues(baseFret);
    ApplyBest(op);
}

void CTabulatureVEOrganizer::GeneratePossibilities() {
    const int n = static_cast<int>(m_Notes.size());
    if (n == 0 || n > m_nLines)
        return;
    Possibility record;
    record.notes.assign(static_cast<size_t>(m_nLines), nullptr);
    record.frets.assign(static_cast<size_t>(m_nLines), -1);
    // i is the line of the lowest note, and n - 1 lines must stay free above it. With 6 lines and
    // 3 notes it runs from 0 to 3, and the whole search yields 20 placements.
    for (int i = 0; i <= m_nLines - n; ++i) {
        SubGeneratePossibilities(m_Notes.begin(), i, n, record);
        record.notes[static_cast<size_t>(i)] = nullptr;
        record.frets[static_cast<size_t>(i)] = -1;
    }
}

void CTabulatureVEOrganizer::SubGeneratePossibilities(std::list<CTabulatureNoteChunk*>::iterator note, int line,
                                                      int notesLeft, Possibility& record) {
    const auto at = static_cast<size_t>(line);
    record.notes[at] = *note;
    // A pitch of 45 gives fret 5 on a string open at 40, and -5 on one open at 50.
    record.frets[at] = (*note)->GetMidiPitch(false) - OpenPitch(line);
    if (notesLeft == 1) {
        for (size_t above = at + 1; above < record.notes.size(); ++above) {
            record.notes[above] = nullptr;
            record.frets[above] = -1;
        }
        m_Possibilities.push_back(record);
        return;
    }
    // The next note may take any line that leaves one line for each note after it, the top line included.
    const auto next = std::next(note);
    for (int m = line + 1; m <= m_nLines - notesLeft + 1; ++m) {
        SubGeneratePossibilities(next, m, notesLeft - 1, record);
        record.notes[static_cast<size_t>(m)] = nullptr;
        record.frets[static_cast<size_t>(m)] = -1;
    }
}

// For base fret 2 and frets 3, 2 and 0 the notes cost 1 + 3, 0 + 2 and 2 + 0. The lowest fretted
// position adds 2, so the total is 10.
int CTabulatureVEOrganizer::ValueOf(const Possibility& possibility, int baseFret) {
    long long value = 0;
    int low = INT_MAX;
    int high = 0;
    bool any = false;
    for (size_t line = 0; line < possibility.notes.size(); ++line) {
        if (!possibility.notes[line])
            continue;
        const int f = possibility.frets[line];
        if (f < 0)
            value += 10000;
        const bool highOnLowString = (line <= 1 && f >= 13) || (line == 2 && f >= 15) || (line >= 3 && f >= 25);
        if (highOnLowString)
            value += 1000;
        value += std::llabs(static_cast<long long>(f) - baseFret) + f;
        // Open strings need no finger, so they don't count in the stretch. Frets 1 and 5 span 4
        // and add 400; frets 1 and 4 add nothing.
        if (f != 0) {
            low = std::min(low, f);
            high = std::max(high, f);
            any = true;
        }
    }
    if (any) {
        value += low;
        if (low < high && high - low >= 4)
            value += 100LL * (high - low);
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void CTabulatureVEOrganizer::CalculatePossibilitiesValues(int baseFret) {
    for (Possibility& possibility : m_Possibilities)
        possibility.value = ValueOf(possibility, baseFret);
}

bool CTabulatureVEOrganizer::ApplyBest(CScoreOperator* op) {
    const Possibility* best = nullptr;
    for (const Possibility& possibility : m_Possibilities)
        if (!best || possibility.value < best->value)
            best = &possibility;
    if (!best)
        return false;
    for (size_t line = 0; line < best->notes.size(); ++line) {
        CTabulatureNoteChunk* note = best->notes[line];
        if (!note)
            continue;
        note->SetParam(op, CTabulatureNoteChunk::kParamFret, best->frets[line]);
        note->SetParam(op, CTabulatureNoteChunk::kParamLine, static_cast<int>(line));
    }
    return true;
}

} // namespace nv
