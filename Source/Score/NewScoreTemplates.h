// The catalogue of new-score templates and the two setup records that the new-score dialog fills from it.
//
// The catalogue is a text list of whitespace-separated tokens (":/SysTempl.dat" in the resources): the number of
// entries, then per entry its identifier, its template file under ":/templates/" ("custom" for the entry without
// a file), the lines per page for other paper and for A4, the staff-row count, the bars per line, a tablature
// token ("T") and a percussion token ("P"), then one row of eight tokens per staff row: staff size for other
// paper and A4 (tenths of a point), voice-table index, distance for other paper and A4, bracketing flags (0xHHHH),
// clef and key signature. A list that is short or malformed leaves what fails to read at its initial value.
//
// CSystemSetup is the staff setup of one new part; CScoreSetup holds the score-wide choices. Score creation
// (CScore::CreateScoreFromTemplate, CPart::CreatePartFromTemplate) builds a score from them.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <array>
#include <cstdint>
#include <string>

namespace nv {

class CNewScoreTemplates {
public:
    static constexpr int kMaxTemplates = 20;
    static constexpr int kMaxRows = 32;
    // The entry that has no template file: the score is built from the setups alone.
    static constexpr int kCustomIndex = 17;
    // The paper type whose values are the B columns of the list.
    static constexpr int kPaperA4 = 1;

    struct Row {
        int sizeA = 0;
        int sizeB = 0;
        int voiceIndex = 0;
        int distanceA = 0;
        int distanceB = 0;
        unsigned bracketing = 0;
        int clef = 0;
        int key = 0;
    };
    struct Entry {
        std::string id;
        std::string fileName;
        int linesA = 0;
        int linesB = 0;
        int staffCount = 0;
        int barsPerLine = 0;
        bool tablature = false;
        bool percussion = false;
        std::array<Row, kMaxRows> rows{};
    };

    // Empty, then the list of the resources.
    CNewScoreTemplates();
    // Empty; nothing is read.
    struct EmptyTag {};
    explicit CNewScoreTemplates(EmptyTag) {}

    // Replaces the entries by the list at path (a resource path or a file); a file that can't be opened leaves
    // no entries. Returns whether the file was opened.
    bool Load(const char* path);
    // The same from the list's text.
    void LoadFromText(const std::string& text);

    // Characters 3 to 6 of a six-character token "0xHHHH" as hexadecimal digits (a character that is no digit
    // counts 0); any other length gives 0.
    static unsigned Hex(const std::string& token);
    // The index of the first entry with the identifier, or -1.
    int FindTemplateById(const std::string& id) const;

    int GetCount() const { return m_nCount; }
    // Null outside 0 .. count - 1.
    const Entry* GetEntry(int index) const;

private:
    std::array<Entry, kMaxTemplates> m_Entries{};
    int m_nCount = 0;
};

class CSystemSetup {
public:
    static constexpr int kMaxRows = 100;

    struct Row {
        std::uint8_t size = 100;
        std::uint8_t voiceIndex = 0;
        std::uint16_t distance = 200;
        std::uint16_t bracketing = 0;
        std::int32_t clef = 1;
        std::int32_t key = 0;
    };

    // One staff row, three bars per line.
    CSystemSetup() = default;

    // Copies the entry for the paper type (kPaperA4 takes the B values, every other type the A values); rows past
    // the entry's count get the defaults. False for an index outside the catalogue.
    bool LoadTemplate(const CNewScoreTemplates& templates, int index, int paperType);

    std::uint16_t m_nLinesPerPage = 0;
    std::uint16_t m_nStaffCount = 1;
    std::uint16_t m_nBarsPerLine = 3;
    std::array<Row, kMaxRows> m_Rows{};
};

class CScoreSetup {
public:
    static constexpr int kMaxRows = 64;
    // The longest default title the string table may give (it is read into a 16-byte buffer).
    static constexpr int kMaxDefaultTitle = 15;

    // Title "Untitled", template 0, clefs and key signatures on, both header flags on, a quarter at 120.
    CScoreSetup();

    // Treble clef and no key signature on every row.
    void ZeroClefsAndSignatures();
    // Fills the staff values from a loaded staff setup: line distance and the two distances from the first and
    // last rows, the counts, and each row's clef and key signature (rows past kMaxRows are not kept).
    void TakeStaffSetup(const CSystemSetup& setup);

    CString m_strTitle;
    CString m_strComposer;
    int m_nTemplateIndex = 0;
    int m_nClefsAndKeys = 1;
    int m_nLineDistance = 0; // tenths of a point
    CString m_strPartName;
    int m_nTitleFlag = 1;
    int m_nComposerFlag = 1;
    int m_nStaffCount = 0;
    int m_nLinesPerPage = 0;
    int m_nBarsPerLine = 0;
    int m_nFirstDistance = 0; // points
    int m_nLastDistance = 0;
    int m_nTempoDuration = 4; // ENF_DURATION: a quarter
    int m_nTempoDots = 0;
    int m_nTempoBPM = 120;
    std::array<int, kMaxRows> m_Clefs{};
    std::array<int, kMaxRows> m_Keys{};
};

} // namespace nv
