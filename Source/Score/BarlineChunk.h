// The barline between two adjacent bars of a part. One object serves both bars: it is the end barline of the
// bar before it and the begin barline of the bar after it, and it lives as long as one of them refers to it.
#pragma once

#include "Source/Score/Chunk.h"

#include <list>

namespace nv {

class CJumpChunk;
enum RepeatType : unsigned;
class CPart;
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

    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    BarlineType GetType() const { return m_eType; }
    unsigned GetAltRepeatMask() const { return m_nAltRepeatMask; }
    bool IsAltRepeatEnd() const { return m_bAltRepeatEnd; }
    int GetRepeatCount() const { return m_nRepeatCount; }
    unsigned GetBreak() const { return m_nBreak; }

    // Parameters 0 to 3; any other reads 0 and writes nothing.
    int GetProperty(BarlineParamType param) const;
    void SetPropertyDirect(BarlineParamType param, int value);
    // The bare changes of the alternate-ending marks.
    void SetAltRepeatNumDirect(unsigned mask) { m_nAltRepeatMask = mask; }
    void SetAltRepeatEndDirect(bool end) { m_bAltRepeatEnd = end; }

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
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The jump signs' records.
    void SaveSubChunks(CENFSaver& saver, bool selectedOnly) override;

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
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

} // namespace nv
