// The playback order of a part: its bars in the sequence that playback follows once repeats, alternate endings
// and jump signs (D.C., D.S., Segno, Coda, To Coda, Fine) are unrolled, and the generator that builds it.
#pragma once

#include "Source/Score/JumpChunk.h"

#include <vector>

namespace nv {

class CBarlineChunk;
class CMidiSystem;
class CPart;
class CSystem;
class CSystemManager;

// One entry of the order.
struct PlaybackOrderData {
    int m_nSystemIndex = 0;       // the bar's position in its part, from 0
    CSystem* m_pSystem = nullptr; // not owned
    int m_nPass = 0;              // how often the bar was played before this entry
};

class CPlaybackOrder {
public:
    static constexpr int kInitialSize = 100;

    CPlaybackOrder();

    // Empties the order and makes room for n entries.
    void Reset(int n);
    void Add(const PlaybackOrderData& data);
    bool IsEmpty() const { return m_Data.empty(); }
    int GetSize() const { return static_cast<int>(m_Data.size()); }
    // The entry at index, which must be below GetSize().
    const PlaybackOrderData& GetAt(int index) const { return m_Data[static_cast<size_t>(index)]; }

    // The index of the first entry that plays the bar; -1 when none does.
    int FindSystem(const CSystem* bar) const;
    // The bar's first entry; for a bar that the order does not play, the first entry of the nearest bar that it
    // plays, looking one bar further out at each step, the following bar before the preceding one, in the
    // directions asked for. -1 when nothing is found.
    int FindNearestSystem(CSystem* bar, bool forward, bool backward) const;

    // Play time in MIDI ticks along the order: each entry lasts as long as the MIDI bar of its score bar, and an
    // entry without one counts 0. These read the MIDI model's bar lengths.
    int FindSystemForTime(long playTime) const;
    long GetTimeForSystem(int index) const;
    long GetTotalTime() const;
    CMidiSystem* GetMidiSystem(int index) const;

private:
    std::vector<PlaybackOrderData> m_Data;
};

// The play record of one bar of a repeated section.
class CMeasurePlayData {
public:
    CMeasurePlayData() = default;
    void Reset();
    // Spreads the pass mask over the pass numbers that the outer passes take when nested repeats add passes of
    // their own: passes is the section's pass count, nestedPasses has bit k set when outer pass k plays a nested
    // repeat.
    void CommitDuplicate(unsigned nestedPasses, int passes);

    unsigned m_nPassMask = ~0u; // bit p: the bar plays in pass p
    unsigned m_nNestedMask = 0; // the ending numbers of a repeat that opens together with an ending
    int m_nNestedCount = 0;     // that repeat's count
};

// Walks the bars of one part and writes the order. It lives for one Generate call.
class CPlaybackOrderGenerator {
public:
    // The most passes that one repeated section can tell apart: its pass masks are 32 bits wide.
    static constexpr int kMaxPasses = 32;
    // What RepeatPlay answers when the current run must end.
    static constexpr int kEndOfRun = 0x7FFFFFFF;

    explicit CPlaybackOrderGenerator(CPart* part);
    CPlaybackOrderGenerator(const CPlaybackOrderGenerator&) = delete;
    CPlaybackOrderGenerator& operator=(const CPlaybackOrderGenerator&) = delete;

    void Generate(CPlaybackOrder& order);

protected:
    void NormalPlay(CPlaybackOrder& order, int from, int to);
    int RepeatPlay(CPlaybackOrder& order, int first, int last);
    // Emits one bar: its entry carries how often the bar was emitted before.
    void Add(CPlaybackOrder& order, int bar);
    // With atBegin, the first bar whose begin barline carries the kind, the bar count when only the last bar's
    // end barline does, else -1. Without it, the first bar whose end barline carries the kind, else -1.
    int FindSymbol(RepeatType kind, bool atBegin) const;
    void SetupJumpsExistance();
    // A To Coda may act only once every al Coda jump of the part has been taken.
    bool CanActiveToCoda() const;
    bool IsRepeatBegin(int bar) const;
    bool IsRepeatEnd(int bar) const;
    // Some end barline before the first repeat start starts an ending or closes a repeat, so that the part
    // repeats from its first bar.
    bool StartsFromRepeat() const;
    // The highest set bit's index plus 1, or 0 (GetMaxRepeat) and -1 (GetLastPlay) without bits.
    static int GetMaxRepeat(unsigned mask);
    static int GetLastPlay(int mask);

    // The jumps. Each kind is taken at most once per generation; the two that answer a bar answer -1 when they
    // do nothing.
    int DaCapoAlCodaPlay(CPlaybackOrder& order);
    int DaSegnoAlCodaPlay(CPlaybackOrder& order);
    void DaCapoAlFinePlay(CPlaybackOrder& order);
    void DaSegnoAlFinePlay(CPlaybackOrder& order);
    void DaCapoAlSegnoPlay(CPlaybackOrder& order);
    void DalSegnoPlay(CPlaybackOrder& order);
    void ToCodaPlay(CPlaybackOrder& order);
    void DaCapoPlay(CPlaybackOrder& order, int bar);

private:
    int GetNumOfSystems() const;
    CSystem* GetSystem(int bar) const;
    // Null for a bar that does not exist or has no such barline.
    const CBarlineChunk* GetBeginBarline(int bar) const;
    const CBarlineChunk* GetEndBarline(int bar) const;
    // Sets the kind's taken flag and answers whether it was clear.
    bool Take(RepeatType kind);

    CPart* m_pPart;
    CSystemManager* m_pSystemManager = nullptr;
    std::vector<int> m_Counters; // emissions per bar
    bool m_bTaken[rtCount] = {};
    bool m_bPresent[rtCount] = {};
    bool m_bStopAtCoda = false;
    bool m_bStopAtFine = false;
    bool m_bStopAtDC = false;
    bool m_bJumpInsideRepeat = false;
};

} // namespace nv
