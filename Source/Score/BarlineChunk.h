// The barline between two adjacent bars of a part. One object serves both bars: it is the end barline of the
// bar before it and the begin barline of the bar after it, and it lives as long as one of them refers to it.
#pragma once

#include "Source/Score/Chunk.h"

#include <list>

namespace nv {

class ClipboardData;
class CPasteAssociationsMap;
class CENFSystem;

class CJumpChunk;
enum RepeatType : unsigned;
class CPart;
class CScoreOperator;
class CStaffRect;
class CSystem;

enum BarlineType : unsigned {
    btSingle = 1,
    btDouble = 2,
    btFinal = 3,
    btRepeatStart = 4,
    btRepeatEnd = 5,
    btRepeatEndStart = 6,
    btDoubleThenRepeatStart = 7, // the repeat start shows at the next line's beginning
    btFinalThenRepeatStart = 8,
};

enum BarlineParamType { bpType = 0, bpHidden = 1, bpBreak = 2, bpRepeatCount = 3 };

class CBarlineChunk : public CChunk {
public:
    static constexpr unsigned kTag = MakeTag("brln");
    static constexpr unsigned short kRepeatCountVersion = 518;
    static constexpr int kDefaultRepeatCount = 2;
    // The kinds of its drag handle: the barline ends its line (its line's widths change), only the bar after it
    // widens, or it stands inside the line (the two bars change).
    static constexpr int kHandleLineEnd = 2;
    static constexpr int kHandleWidenAfter = 3;
    static constexpr int kHandleInside = 4;

    // Break requests of the page layout.
    enum BreakKind { bkNone = 0, bkPageAfter = 1, bkKeepInLine = 2 };

    // The load-time id lists of a barline.
    enum LoadList { llSystems = 0, llPart = 1, llJumps = 2, llCount = 3 };

    CBarlineChunk(unsigned id, CPart* part, BarlineType type);
    // For loading: a single line without a part.
    explicit CBarlineChunk(unsigned id);
    // Deletes its jump signs.
    ~CBarlineChunk() override;

    // Makes it the bar's begin (or end) barline and records the bar on the matching side.
    void InsertSelfToSystem(CSystem* bar, bool begin);
    // Lets go of one bar; when neither bar refers to it any more it goes (into removed first, when given).
    void RemoveSelfFromSystem(CSystem* bar, CScoreObjectList* removed);

    CSystem* GetSystemBefore() const { return m_pSystemBefore; }
    CSystem* GetSystemAfter() const { return m_pSystemAfter; }
    CPart* GetPart() const { return m_pPart; }
    void SetPart(CPart* part) { m_pPart = part; }

    // The number of the bar this barline begins. After bars came or went the part numbers its bars again on the
    // first read, so that a run of insertions pays for the numbering once.
    int GetNumber() const;
    void SetNumber(int number) { m_nNumber = number; }
    BarlineType GetType() const { return m_eType; }
    unsigned GetAltRepeatMask() const { return m_nAltRepeatMask; }
    bool IsAltRepeatEnd() const { return m_bAltRepeatEnd; }
    int GetRepeatCount() const { return m_nRepeatCount; }
    unsigned GetBreak() const { return m_nBreak; }

    // Parameters 0 to 3; any other reads 0 and writes nothing.
    int GetProperty(BarlineParamType param) const;
    void SetPropertyDirect(BarlineParamType param, int value);
    // Through the parameter atom (recorded when the operator records).
    void SetProperty(CScoreOperator* op, BarlineParamType param, int value);
    // The bare changes of the alternate-ending marks.
    void SetAltRepeatNumDirect(unsigned mask) { m_nAltRepeatMask = mask; }
    void SetAltRepeatEndDirect(bool end) { m_bAltRepeatEnd = end; }
    // Through their atoms, each followed by SetupAltBarlineType.
    void SetAltRepeatNum(CScoreOperator* op, unsigned mask);
    void SetAltRepeatEnd(CScoreOperator* op, bool end);
    // Derives the type from the ending marks: a closing ending with a mask makes a repeat end (5); a closing
    // ending alone turns a single or double line into a final one (3); a mask alone makes a single line.
    void SetupAltBarlineType(CScoreOperator* op);
    // The number mask of the ending that closes here, found from the barline where it starts (through start,
    // when given); 0 when no ending closes here or its start is not found.
    unsigned GetAltRepeatEndNum(CBarlineChunk** start = nullptr) const;
    // The barline where the ending that starts here closes; null when none starts here or none is found before
    // another ending starts.
    CBarlineChunk* FindAltRepeatEnd() const;
    // Merges another barline into this one (bar ranges merged): masks ORed, the larger repeat count, either
    // closing flag; the other's jump signs move here in order.
    void AddDataFromBarline(CBarlineChunk* other);

    // Jump signs, in the order they were attached; the barline owns them.
    void AddJumpSymbol(CJumpChunk* jump);
    // Removes every occurrence.
    void RemoveJumpSymbol(CJumpChunk* jump);
    CJumpChunk* GetJumpById(unsigned id) const;
    // Null past the end.
    CJumpChunk* GetJumpSymbol(int index) const;
    // The first sign of that kind, or null.
    CJumpChunk* GetJumpSymbol(RepeatType kind) const;
    bool HasJumpSymbol(RepeatType kind) const;
    // Sets flags[kind] for every attached sign; flags holds an entry for every kind 0 to 12, and signs of a kind
    // outside 1 to 12 (from a damaged file) set nothing.
    void AddJumpSymbolTypes(bool* flags) const;
    const std::list<CJumpChunk*>& GetJumpSymbols() const { return m_lstJumps; }
    // Each sign removes itself through its own undoable removal (over a copy of the list).
    void RemoveJumpSymbols(CScoreOperator* op);
    // The user's removal of a barline between two bars, inside the caller's step: its jump signs and ending marks
    // go, the repeat count goes back to 2, the bar after is joined into the bar before (flag is handed to the
    // join), which takes both widths, and the bar after is removed. False (nothing done) at a part's ends.
    bool Remove(CScoreOperator* op, bool flag, CStaffRect* rect);
    using CChunk::Remove;
    // The barline's highlight and its signs'.
    void UnhighlightAll();
    // Every jump sign's hit rectangle, for the barline at x (CJumpChunk::CalculateRectangles).
    void CalculateJumpsRectangles(CRectManager<CStaffRect>* pool, int x, std::list<int>& indexes, int lineDistance,
                                  bool opensLine, bool endsLine);

    // Importer of old files: the bars on both sides (0: none) and the part.
    void SetConnectionData(unsigned partId, unsigned barBeforeId, unsigned barAfterId);
    void AddJumpSymbolId(unsigned id);
    // The bar ids the record names: the bar before (true) or after (false); 0 for none.
    unsigned GetSystemID_Load(bool before) const;

    void Load(CENFLoader& loader) override;
    void PrepareLoadData() override;
    void ConnectSelfTo(CScoreObject* object) override;
    // The jump signs, then the barline.
    void AddToList(CScoreObjectList& list) override;
    // More jump signs than the count field can say put the saver in its error state.
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The jump signs' records.
    void SaveSubChunks(CENFSaver& saver, bool selectedOnly) override;

    // One handle for dragging the barline, except on a line's opening barline and on the repeat-start copy.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // Dragging the handle moves the barline: kind 2 changes the widths of the whole line, kind 4 trades width
    // between the bars on its sides, kind 3 widens the bar after it.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    // Whether a hit rectangle of the barline opens a line of music; that line through line.
    bool IsFirstInENFSystem(CENFSystem** line) const;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    // Target takes this barline's type and alternate-ending marks (its type derived again after each) and a copy
    // of each jump sign; the repeat count, the break request and the hidden flag stay target's own.
    virtual void PasteCopyOfSelfToBarlineChunk(CBarlineChunk* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                               ClipboardData* data);
    // The palette command of the barline's type.
    int GetMainCommand(CStaffRect* rect) override;

private:
    CSystem* m_pSystemBefore = nullptr; // the bar whose end barline this is
    CSystem* m_pSystemAfter = nullptr;  // the bar whose begin barline this is
    CPart* m_pPart;
    int m_nNumber = 0; // not saved: the manager numbers the bars
    BarlineType m_eType;
    unsigned m_nAltRepeatMask = 0; // bit n-1: alternate ending n starts here
    int m_nRepeatCount = kDefaultRepeatCount;
    bool m_bAltRepeatEnd = false;
    unsigned m_nBreak = bkNone;
    std::list<CJumpChunk*> m_lstJumps; // owned
};

// Barline kinds that open a repeat: at the start of a line their repeat sign stands after the time signature.
inline bool OpensRepeat(BarlineType type) {
    return type == btRepeatStart || type == btRepeatEndStart || type == btDoubleThenRepeatStart ||
           type == btFinalThenRepeatStart;
}

// A missing barline is a plain single line.
inline bool OpensRepeat(const CBarlineChunk* barline) {
    return barline && OpensRepeat(barline->GetType());
}

} // namespace nv
