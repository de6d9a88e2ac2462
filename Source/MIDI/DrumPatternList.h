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
    // The reverse: beat, offset and duration from a start and a length in ticks (the measure is left alone).
    void CalculateTimeData(int position, int length, int measureTicks, int beats);
};

// The style names of the patterns (24 of them); "Unknown" for any other index.
const char* GetDTStyleName(uint8_t style);

// One pattern and the measure range of one use of it. A pattern with an empty name is silent: no strokes.
class CDrumData {
public:
    // The folder a pattern file is looked up in.
    enum Source { sBuiltIn = 0, sUser = 1, sDefault = 2 };
    static constexpr uint32_t kToTheEnd = 0x7FFFFFFF;
    // Thrown by the pattern reader at the first damaged field and caught by Load, which reports the file as
    // damaged; it never leaves Load.
    struct LoadError {};

    CDrumData() = default;

    // The longest name a pattern may have: a file name, with room for the extension.
    static constexpr int kMaxNameLength = 200;

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    // The file name cut before its first ".": "Swing.nvd" names "Swing".
    void SetNameFromFile(const CString& fileName);
    // Whether a name can be a pattern file's: a plain file name of at most kMaxNameLength bytes, without folder
    // separators and not "." or "..". Names come from score files, so no other name leaves the pattern folders.
    static bool IsPlainName(const CString& name);
    uint32_t GetFirstMeasure() const { return m_nFirstMeasure; }
    uint32_t GetLastMeasure() const { return m_nLastMeasure; }
    void SetRange(uint32_t first, uint32_t last) {
        m_nFirstMeasure = first;
        m_nLastMeasure = last;
    }
    uint8_t GetStyle() const { return m_nStyle; }
    void SetStyle(uint8_t style) { m_nStyle = style; }
    uint16_t GetBeats() const { return m_nBeats; }
    uint16_t GetMeasures() const { return m_nMeasures; }
    const std::list<CDrumEvent>& GetEvents() const { return m_Events; }
    bool IsSilent() const { return m_strName.IsEmpty(); }

    // The folder of a source: ":/drum_patterns", the "Style" folder of the user's data folder, the "Style"
    // folder beside the executable; "" for any other value.
    static CString GetDir(Source source);
    // folder + "/" + name + ".nvd"; with create the folder is made first.
    CString CreateFullFileName(Source source) const;
    CString CreateFullFileName(bool create, Source source) const;
    CString CreateFullFileName(bool create, bool user) const {
        return CreateFullFileName(create, user ? sUser : sDefault);
    }

    // Reads the pattern's file from the built-in, then the user, then the default folder; with strokes set the
    // strokes too. True for a silent pattern and for one that no folder holds (it then plays as silence); false
    // for a file that is not a pattern file of version 1, that has no measures or that ends early. A name that is
    // not a plain file name plays as silence.
    bool Load(bool withStrokes);
    // Writes the pattern into the user folder; a failed write leaves no file behind.
    bool Save() const;
    // Whether the pattern's file is in the user or the default folder (the built-in one is not asked).
    bool CheckIfFileExist() const;
    // Raises the length to count measures; never lowers it.
    void SetMeasuresNumber(uint16_t count);
    // "%3i - %-3i\t%s" with the range counted from 1 and the name; "%3i - ...\t%s" for a use to the end.
    CString ToString() const;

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
    // The pattern from a file's bytes; throws LoadError where the bytes are not a pattern. The strokes read
    // before a damaged one stay.
    void ReadPattern(const unsigned char* bytes, int64_t size, bool withStrokes);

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
    // A copy has its cursor and selection set again before they are used.
    CDrumPatternList(const CDrumPatternList& other) : m_Uses(other.m_Uses) {}
    CDrumPatternList& operator=(const CDrumPatternList& other) {
        m_Uses = other.m_Uses;
        m_Cursor = m_Uses.end();
        m_nSelected = -1;
        return *this;
    }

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

    // The enumeration for the drum-track fill: from the first use, or from the use that holds a measure.
    void BeginEnumeration() { m_Cursor = m_Uses.begin(); }
    void SetEnumerationAtMeasure(uint32_t measure);
    // The use at the cursor, moving on; false and null at the end.
    bool GetNext(CDrumData*& use);
    CDrumData* GetAtMeasure(uint32_t measure);

    // The selection of the editing dialog: -1 or an index of a use.
    void SetSelected(int index);
    int GetSelected() const { return m_nSelected; }
    CDrumData* GetSelectedUse();
    void RemoveSelected();
    bool SwapSelectedWithNext();
    bool SwapSelectedWithPrev();
    bool IsSelectedFirst() const { return m_nSelected == 0; }
    bool IsSelectedLast() const { return m_nSelected < 0 || m_nSelected == static_cast<int>(m_Uses.size()) - 1; }
    // The neighbours of the selected use; null when there is none.
    CDrumData* GetNextToSelected();
    CDrumData* GetPrevToSelected();
    // Limits of the dialog's begin and end fields for the selected use.
    uint32_t GetMinBeginMeasureForSelected();
    uint32_t GetMaxEndMeasureForSelected();

    // A 16-bit count of non-silent uses, then per use its first and last measure (32 bits) and the pattern's
    // name. Files before version 296 hold one name instead.
    void Load(CENFLoader& loader);
    // Answers false when there are more non-silent uses than a 16-bit count holds (the saver is then in its
    // error state).
    bool Save(CENFSaver& saver) const;

    bool operator==(const CDrumPatternList& other) const;

private:
    void Sort();
    std::list<CDrumData>::iterator At(int index);
    bool SwapSelectedWith(int other);

    std::list<CDrumData> m_Uses;
    std::list<CDrumData>::iterator m_Cursor = m_Uses.end();
    int m_nSelected = -1;
};

} // namespace nv
