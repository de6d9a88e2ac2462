// The importer of old (first-generation, version below 512) score files. Such a file is a page-oriented dump of
// a recognised score: text styles, a stave-size table, voices and drum patterns, then per part its staves and its
// pages, per page its lines of music, and per staff of a line a flat list of symbol records with a text block.
// The importer turns it into the objects of the current model the way the record factory does for a current
// file: every object gets a fresh id from the document's generator, names the objects it belongs to or holds by
// id only, and is appended to the object list; the score load then resolves the ids and finishes the score.
//
// The file is untrusted. Counts and indexes are checked against the data and the tables they index: a staff
// entry whose staff or stave size does not exist, or whose lines are no distance apart, is skipped with its
// symbols; a line that yields no bar is skipped whole; a symbol whose container was not made is dropped. A
// stream that runs out, or one that would make an unbounded number of measures, fails the import.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/StaveSizes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class CArpeggioChunk;
class CBarlineChunk;
class CBeamChunkData;
class CENF1xChunk;
class CENF1xTextBlockMgr;
class CENFLoader;
class CLongChunkData;
class CLongChunkEnd;
class CLongPedalChunkData;
class CMeasure;
class CMeasureChunk;
class CMeasureSimplePosChunk;
class CNoteChunk;
class CPart;
class CScore;
class CScoreIdGenerator;
class CScoreObject;
class CScoreObjectList;
class CStaff;
class CStemChunk;
class CSystem;
class CTieChunkData;
class CVerticalEventChunk;

class CENF1xImporter {
public:
    // Import stops with a failure once this many measures would exist: a damaged count of staves or bars must
    // not make the program allocate without bound. Real scores stay far below it.
    static constexpr long kMaxMeasures = 200000;

    // Objects go into list; the id of every imported part is appended to partIDs in file order.
    CENF1xImporter(CENFLoader* loader, CScore* score, CScoreObjectList* list, std::vector<unsigned>* partIDs);
    ~CENF1xImporter();
    CENF1xImporter(const CENF1xImporter&) = delete;
    CENF1xImporter& operator=(const CENF1xImporter&) = delete;

    // Reads the whole body after the header. False when the stream ran out, a value made the rest unreadable,
    // or no part with a staff and a bar came out of it.
    bool Import();
    // Once the objects are connected: every measure puts its symbols in the order of their positions, and every
    // stem works out again what depends on its notes.
    static void PostImportRecalculations(const std::vector<CScoreObject*>& list);

    // Header steps, in file order.
    void ImportTextStyles();
    void ImportStaffSizes();
    void ImportVoices();
    void ImportAutomaticDrumTrack();
    void SkipPageFormat();
    void SkipEMFSystem();
    void ImportTempo();
    void ImportTempoBuffer();
    void ImportMidiPortChannels();
    void ImportMidiGeneralSettings();

    // Structure: one part, one line of music (the flag has no effect), the bars and measures of a line from its
    // first staff list, and one staff list's symbols.
    void ImportPart();
    void ImportSystem(bool unused, int resolution);
    void ImportStaffStructure(int resolution);
    void ImportStaff(int staffIndex, int lineSpacing, int resolution);
    // Reads one staff list: rectangle, count limit, records up to "send" (and the extra ones the limit covers)
    // and the text block.
    void LoadStaffData(int resolution);

    void ImportClef(int staffIndex, CENF1xChunk* record);
    void ImportKeySignature(int staffIndex, CENF1xChunk* record);
    void ImportTimeSignature(int staffIndex, CENF1xChunk* record);

    // The bar index of the line for a position (layout units from the line's start) and the position's offset
    // from that bar's start; -1 when the line has no bars.
    int GetSystemForPos(int x, int* offset) const;
    // The measure of the staff for a position and the logical position in it. False (nothing set) when the line
    // has no such measure.
    bool CalculateMeasureLogicalPos(int staffIndex, int x, CMeasure*& measure, int& logicalPos) const;

    // The first object of the list with the id; null when none.
    CScoreObject* FindObjectByID(unsigned id) const;
    // Frees the records of the current staff list.
    void RemoveChunks();
    // Numbers the bars of the current records (each record's measureIndex) and answers the number of bars.
    int SetupMeasuresInChunkList();

    // Vertical conversions of a record's y (layout units down from the top staff line) with the line spacing s:
    // staff position, pitch-ex, and a height as pitch-ex. A spacing of 0 or less counts as 1.
    static int YtoPitch(int y, int s);
    static int YtoPitchEx(int y, int s);
    static int HeightToPitchEx(int h, int s);

    // The symbol importers, one per record kind.
    void ImportVert(int row, CENF1xChunk* record);
    void ImportStem(int row, CENF1xChunk* record, int lineSpacing);
    void ImportNote(int row, CENF1xChunk* record);
    void ImportBeamSymbol(int row, CENF1xChunk* record, int lineSpacing);
    void ImportBeamRef(int row, CENF1xChunk* record, int lineSpacing);
    void ImportTieBegin(int row, CENF1xChunk* record);
    void ImportTieEnd(int row, CENF1xChunk* record);
    void ImportTuplet(int row, CENF1xChunk* record, int lineSpacing);
    void ImportTupletRef(int row, CENF1xChunk* record);
    void ImportText(int row, CENF1xChunk* record, int lineSpacing);
    void ImportDyns(int row, CENF1xChunk* record, int lineSpacing);
    void ImportTempoSymbol(int row, CENF1xChunk* record, int lineSpacing);
    void ImportBrth(int row, CENF1xChunk* record, int lineSpacing);
    void ImportRehearsal(int row, CENF1xChunk* record, int lineSpacing);
    void ImportPedalSymbol(int row, CENF1xChunk* record, int lineSpacing);
    void ImportGuitar(int row, CENF1xChunk* record, int lineSpacing);
    void ImportTempoMark(int row, CENF1xChunk* record, int lineSpacing);
    void ImportJumpSymbol(int row, CENF1xChunk* record);
    // Two ends of the data's kind (startTag, endTag), each placed in the measure of its own position.
    void CreateLongChunkEnds(int row, CLongChunkData* data, int xStart, int xEnd, unsigned startTag, unsigned endTag);
    void ImportHarpin(int row, CENF1xChunk* record, int lineSpacing);
    void ImportCrescendo(int row, CENF1xChunk* record, int lineSpacing);
    void ImportAll8(int row, CENF1xChunk* record, int lineSpacing);
    void ImportAccel(int row, CENF1xChunk* record, int lineSpacing);
    void ImportRitt(int row, CENF1xChunk* record, int lineSpacing);
    void ImportTrill(int row, CENF1xChunk* record, int lineSpacing);
    void ImportSlur(int row, CENF1xChunk* record, int lineSpacing);
    void ImportLongPedal(int row, CENF1xChunk* record, int lineSpacing);
    void ImportLongPedalStep(int row, CENF1xChunk* record);
    void ImportArpeggio(int row, CENF1xChunk* record, int lineSpacing);

private:
    unsigned short Version() const;
    unsigned NewID();
    // Appends a freshly made object to the list.
    void Append(CScoreObject* object);
    void Skip(int bytes);
    // The measure of the grid; null outside it.
    CMeasure* GridMeasure(int row, int bar) const;
    int BarStart(int bar) const;
    // The measure's begin zone (the room clef, key and time signature take at its start).
    static int BeginZone(const CMeasure* measure);
    static void RaiseBeginZone(CMeasure* measure, int width);
    // Puts a measure chunk at x of the row: parent, the measure's list and the logical position. False when the
    // line has no measure there.
    bool PlaceChunk(int row, CMeasureChunk* chunk, int x);
    // Hidden when bit 1 of the record's flags is set.
    static void HideIfFlagged(CScoreObject* object, const CENF1xChunk* record);
    // Makes the line's bars and barlines from the numbered records; false when there are none.
    bool CreateLineBars(int bars);
    void CreateLineMeasures();
    // The records of the current staff list, dispatched by tag.
    void ImportRecord(int row, CENF1xChunk* record, int lineSpacing);
    void ImportSymbolRecord(int row, CENF1xChunk* record, int lineSpacing);
    // Places a measure symbol at x with its pitch-ex from y and takes it into the list; deletes it and answers
    // false when the line has no measure there.
    bool PlaceSimpleSymbol(int row, CMeasureSimplePosChunk* chunk, const CENF1xChunk* record, int x, int y,
                           int lineSpacing);
    void ClearCurrentSymbols();
    // A step of the pedal at x, when the line has a measure there.
    void AddPedalStep(int row, CLongPedalChunkData* pedal, int x);
    // A spanning symbol of the row from xStart to the record's right edge, its height from y: the staff lists it,
    // it takes the record's voice when asked, and gets its two ends (a y of INT_MIN leaves the height as the
    // symbol has it). Deleted when the line has no measure at
    // its start.
    void ImportSpanning(int row, CLongChunkData* data, const CENF1xChunk* record, int lineSpacing, int y,
                        bool withVoice, int xStart);

    CENFLoader* m_pLoader;
    CScore* m_pScore;
    CScoreObjectList* m_pList;
    std::vector<unsigned>* m_pPartIDs;
    CScoreIdGenerator* m_pIdGenerator;
    std::unique_ptr<CENF1xTextBlockMgr> m_pTextBlock;
    std::vector<std::unique_ptr<CENF1xChunk>> m_Chunks;
    CRect m_StaffRect;
    int m_nBarlinePos = 0;
    CStaveSizes m_StaveSizes;
    CPart* m_pPart = nullptr;
    CBarlineChunk* m_pBarline = nullptr;
    CVerticalEventChunk* m_pVerticalEvent = nullptr;
    CStemChunk* m_pStem = nullptr;
    CNoteChunk* m_pNote = nullptr;
    // Where the current vertical event stands: its measure and its bar.
    CMeasure* m_pEventMeasure = nullptr;
    CSystem* m_pEventBar = nullptr;
    std::vector<CStaff*> m_Staves;
    std::vector<CSystem*> m_Systems;
    // The barlines of the current line by boundary: k opens bar k and closes bar k - 1.
    std::vector<CBarlineChunk*> m_LineBarlines;
    // The bars made so far for the current part.
    size_t m_nBarsInPart = 0;
    std::map<int, CBeamChunkData*> m_Beams;
    std::map<int, CTieChunkData*> m_Ties;
    // The closing end of each tuplet and the measure that lists it.
    std::map<int, std::pair<CLongChunkEnd*, CMeasure*>> m_TupletEnds;
    std::map<int, CArpeggioChunk*> m_Arpeggios;
    struct PedalEntry {
        CLongPedalChunkData* pedal = nullptr;
        int stepLimit = 0;
        int startX = 0;
    };
    std::map<int, PedalEntry> m_Pedals;
    std::vector<std::vector<CMeasure*>> m_Grid;
    int m_nParts = 0;
    long m_nMeasures = 0;
    // The stem record the current stem came from is kept here while the next records of the list refer to it.
    std::unique_ptr<CENF1xChunk> m_pKeptStemRecord;
    bool m_bFailed = false;
};

} // namespace nv
