// Drum patterns and the score's list of pattern uses for its automatic drum track. A pattern is a short
// percussion figure of one or more measures; the list names, for every score measure, the pattern that plays
// there, kept sorted, without gaps and merged.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <cstdint>
#include <list>

namespace nv {

class CENFLoader;
class CENFSaver;

// One stroke of a pattern.
struct CDrumEvent {
    uint16_t measure = 0;  // measure of the pattern, from 0
    uint8_t beat = 0;      // beat within that measure, from 0
    uint16_t offset = 0;   // thousandths of a beat after the beat
    uint8_t key = 0;       // MIDI key of the percussion sound
    uint16_t duration = 0; // thousandths of a beat
    uint8_t velocity = 0;

    // With t = measure ticks / beat count (one time-signature beat of the measure it plays in): the start in
    // ticks from the measure's start, and the length in ticks (at least 1). A beat count below 1 counts as 1.
    int GetTimeFromMeasureBegin(int measureTicks, int beats) const;
    int CalculateDuration(int measureTicks, int beats) const;
};

// One pattern and the measure range of one use of it. A pattern with an empty name is silent: no strokes.
class CDrumData {
public:
    // The folder a pattern file is looked up in.
    enum Source { sBuiltIn = 0, sUser = 1, sDefault = 2 };
    static constexpr uint32_t kToTheEnd = 0x7FFFFFFF;

    CDrumData() = default;

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    uint32_t GetFirstMeasure() const { return m_nFirstMeasure; }
    uint32_t GetLastMeasure() const { return m_nLastMeasure; }
    void SetRange(uint32_t first, uint32_t last) {
        m_nFirstMeasure = first;
        m_nLastMeasure = last;
    }
    uint8_t GetStyle() const { return m_nStyle; }
    uint16_t GetBeats() const { return m_nBeats; }
    uint16_t GetMeasures() const { return m_nMeasures; }
    const std::list<CDrumEvent>& GetEvents() const { return m_Events; }
    bool IsSilent() const { return m_strName.IsEmpty(); }

    // The folder of a source: ":/drum_patterns", the "Style" folder of the user's data folder, the "Style"
    // folder beside the executable; "" for any other value.
    static CString GetDir(Source source);
    // folder + "/" + name + ".nvd".
    CString CreateFullFileName(Source source) const;

    // Reads the pattern's file from the built-in, then the user, then the default folder; with strokes set the
    // strokes too. True for a silent pattern and for one that no folder holds (it then plays as silence); false
    // for a file that is not a pattern file of version 1 or that ends early.
    bool Load(bool withStrokes);

    // Appends a stroke, raising measures and beats to hold it.
    void AddEvent(const CDrumEvent& event);
    // True when the pattern holds at least one stroke.
    bool IsUsefull() const { return !m_Events.empty(); }
    // Silent: no name, no strokes; style, beats, measures and range stay.
    void Remove();

    // The scan of one pattern measure: InitScan picks the pattern measure that plays in measure m of the piece
    // (counted from the use's first measure, wrapping around the pattern), GetNext gives its strokes in order and
    // null at the end. A pattern of no measures scans as one of one measure.
    void InitScan(int m);
    const CDrumEvent* GetNext();

private:
    std::list<CDrumEvent> m_Events;
    CString m_strName;
    uint8_t m_nStyle = 0;
    uint16_t m_nMeasures = 1;
    uint16_t m_nBeats = 1;
    uint32_t m_nFirstMeasure = 0;
    uint32_t m_nLastMeasure = kToTheEnd;
    // The scan position as a count of strokes, so that a copied pattern never points into another one's list.
    size_t m_nScanCursor = 0;
    uint32_t m_nScanMeasure = 0;
};

class CDrumPatternList {
public:
    CDrumPatternList() = default;

    // A use of the pattern from the measure after the last use's first measure (0 for an empty list) to the end.
    void Add(const CString& name);
    // A use from first to the end.
    void Add(const CString& name, uint32_t first);
    // A use from first to last; the last use so far ends before first. The list must hold a use.
    void Add(const CString& name, uint32_t first, uint32_t last);

    // Restores sorting, gap-free cover and merging (optionally dropping the silent uses first).
    void CorrectEnds(bool removeSilents);
    // Fills every gap with a silent use.
    void AddSilents();
    // Only the silent use 0 to the end remains.
    void RemoveAll();

    // True when some use holds strokes.
    bool IsUsefull();
    int GetNumOfNonSilentTracks() const;
    const std::list<CDrumData>& GetUses() const { return m_Uses; }

    // A 16-bit count of non-silent uses, then per use its first and last measure (32 bits) and the pattern's
    // name. Files before version 296 hold one name instead.
    void Load(CENFLoader& loader);
    // Answers false when there are more non-silent uses than a 16-bit count holds (the saver is then in its
    // error state).
    bool Save(CENFSaver& saver) const;

    bool operator==(const CDrumPatternList& other) const;

private:
    void Sort();

    std::list<CDrumData> m_Uses;
};

} // namespace nv
