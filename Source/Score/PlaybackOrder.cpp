/*
 * Unrolls a part's repeats, endings and jump signs into a flat list of bars, and answers time and
 * bar lookups on that list. Generate clears the state and scans for jump signs, then NormalPlay
 * walks the bars, handing repeated sections to RepeatPlay; both call NormalPlay again for the
 * stretch that a jump replays. The nested walks share the taken flags, the emission counters and
 * the stop flags. A taken flag keeps a sign from acting twice, and a stop flag tells a nested
 * RepeatPlay to leave its section early.
 */
#include "Source/Score/PlaybackOrder.h"

#include "Source/MIDI/MidiSystem.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>
#include <bit>

namespace nv {

namespace {

// Barline properties as the order reads them; a missing barline is a plain single line.
bool ClosesRepeat(const CBarlineChunk* barline) {
    return barline && (barline->GetType() == btRepeatEnd || barline->GetType() == btRepeatEndStart);
}

unsigned EndingNumbers(const CBarlineChunk* barline) {
    return barline ? barline->GetAltRepeatMask() : 0;
}

bool EndsEnding(const CBarlineChunk* barline) {
    return barline && barline->IsAltRepeatEnd();
}

bool Carries(const CBarlineChunk* barline, RepeatType kind) {
    return barline && barline->HasJumpSymbol(kind);
}

// Repeat counts come from files: a count outside 1..32 would either never end or shift a pass mask past its
// width, so it is held to the range that the masks can tell apart.
int UsableRepeatCount(const CBarlineChunk* barline) {
    const int count = barline ? barline->GetRepeatCount() : CBarlineChunk::kDefaultRepeatCount;
    // The lower bound makes a count of 0 or less play the section once.
    return std::clamp(count, 1, CPlaybackOrderGenerator::kMaxPasses);
}

// Shifts that reach the mask's width empty it instead of being undefined.
unsigned ShiftLeft(unsigned mask, int bits) {
    return bits >= 32 ? 0u : mask << bits;
}

bool HasBit(unsigned mask, int bit) {
    return bit >= 0 && bit < 32 && ((mask >> bit) & 1u) != 0;
}

} // namespace

// CPlaybackOrder

CPlaybackOrder::CPlaybackOrder() {
    m_Data.reserve(kInitialSize);
}

void CPlaybackOrder::Reset(int n) {
    m_Data.clear();
    if (n > 0)
        m_Data.reserve(static_cast<size_t>(n));
}

void CPlaybackOrder::Add(const PlaybackOrderData& data) {
    m_Data.push_back(data);
}

int CPlaybackOrder::FindSystem(const CSystem* bar) const {
    if (!bar)
        return -1;
    for (size_t i = 0; i < m_Data.size(); ++i)
        if (m_Data[i].m_pSystem == bar)
            return static_cast<int>(i);
    return -1;
}

int CPlaybackOrder::FindNearestSystem(CSystem* bar, bool forward, bool backward) const {
    if (!bar)
        return -1;
    int index = FindSystem(bar);
    // With both directions off, only an exact match counts.
    if (index >= 0 || (!forward && !backward))
        return index;
    // The bars are linked through their barlines; a part's bar count bounds the walk even if a damaged part
    // links them in a circle.
    const CSystemManager* manager = bar->GetSystemManager();
    const int limit = manager ? manager->GetNumOfSystems() : 0;
    CSystem* after = forward ? bar : nullptr;
    CSystem* before = backward ? bar : nullptr;
    // If the order plays bars 0, 1 and 5 and bar 3 is asked for in both directions, the first step
    // tries 4 and 2, the second finds 5 and returns its entry before bar 1 is tried. A direction
    // that runs off the part becomes null and drops out. Without a manager the limit is 0 and
    // nothing is searched.
    for (int step = 0; step < limit && (after || before); ++step) {
        if (after) {
            after = after->GetNextSystem();
            if ((index = FindSystem(after)) >= 0)
                return index;
        }
        if (before) {
            before = before->GetPrevSystem();
            if ((index = FindSystem(before)) >= 0)
                return index;
        }
    }
    return -1;
}

CMidiSystem* CPlaybackOrder::GetMidiSystem(int index) const {
    if (index < 0 || index >= GetSize())
        return nullptr;
    const CSystem* bar = m_Data[static_cast<size_t>(index)].m_pSystem;
    return bar ? bar->GetCorrespondingMidiSystem() : nullptr;
}

namespace {
// How long an entry plays: its MIDI bar's length, 0 for a bar without one.
long EntryTicks(const CPlaybackOrder& order, int index) {
    const CMidiSystem* system = order.GetMidiSystem(index);
    return system ? system->GetMeasureDuration() : 0;
}
} // namespace

long CPlaybackOrder::GetTimeForSystem(int index) const {
    long total = 0;
    // Sums the entries before index, which gives the entry's start time. With three entries of
    // 1920 ticks, index 2 gives 3840 and any index of 3 or more gives the total, 5760; a negative
    // index gives 0.
    const int end = std::min(index, GetSize());
    for (int i = 0; i < end; ++i)
        total += EntryTicks(*this, i);
    return total;
}

long CPlaybackOrder::GetTotalTime() const {
    return GetTimeForSystem(GetSize());
}

int CPlaybackOrder::FindSystemForTime(long playTime) const {
    long start = 0;
    for (int i = 0; i < GetSize(); ++i) {
        // The first entry that starts after playTime ends the search, so the one before it is
        // sounding. A time exactly on a boundary belongs to the later entry, and entries of length
        // 0 are passed over. Negative times give entry 0.
        if (playTime < start)
            return i == 0 ? 0 : i - 1;
        start += EntryTicks(*this, i);
    }
    // Times in or past the last entry give the last entry; an empty order gives -1.
    return GetSize() - 1;
}

// CMeasurePlayData

void CMeasurePlayData::Reset() {
    // All bits set means that the bar plays in every pass, the state of a bar outside any ending.
    m_nPassMask = ~0u;
    m_nNestedMask = 0;
    m_nNestedCount = 0;
}

void CMeasurePlayData::CommitDuplicate(unsigned nestedPasses, int passes) {
    if (passes <= 0) {
        m_nPassMask = 0;
        return;
    }
    passes = std::min(passes, CPlaybackOrderGenerator::kMaxPasses);
    unsigned mask = 0;
    // Runs from the highest outer pass down, shifting earlier results up, so that outer pass 0
    // ends in the lowest bits. Take passes 2 and nestedPasses 0b01: a bar with all bits set
    // becomes 0b101 and plays in passes 0 and 2, while an ending with mask 0b10 becomes 0b100 and
    // plays in pass 2 only.
    for (int k = passes - 1; k >= 0; --k) {
        const unsigned bit = HasBit(m_nPassMask, k) ? 1u : 0u;
        if (!HasBit(nestedPasses, k)) {
            mask = ShiftLeft(mask, 1) | bit;
            continue;
        }
        // An outer pass that plays a nested repeat takes one pass number per pass of that repeat.
        const int width = m_nNestedCount < 3 ? 2 : std::min(m_nNestedCount, CPlaybackOrderGenerator::kMaxPasses);
        // Only the lowest bit of the slot is set at first, so a bar outside the nested repeat
        // plays once there. A nested bar also gets the upper bits below: with pass mask and nested
        // mask 0b01 and a count of 2 it becomes 0b11. A width of 32 needs its own case because
        // shifting by the full width is undefined.
        mask = ShiftLeft(mask, width) | bit;
        if (HasBit(m_nNestedMask, k))
            mask |= (width >= 32 ? ~0u : (1u << width) - 1u) & ~1u;
    }
    m_nPassMask = mask;
}

// CPlaybackOrderGenerator

CPlaybackOrderGenerator::CPlaybackOrderGenerator(CPart* part) : m_pPart(part) {}

int CPlaybackOrderGenerator::GetNumOfSystems() const {
    return m_pSystemManager ? m_pSystemManager->GetNumOfSystems() : 0;
}

CSystem* CPlaybackOrderGenerator::GetSystem(int bar) const {
    return m_pSystemManager && bar >= 0 ? m_pSystemManager->GetSystemRef(static_cast<size_t>(bar)) : nullptr;
}

const CBarlineChunk* CPlaybackOrderGenerator::GetBeginBarline(int bar) const {
    const CSystem* system = GetSystem(bar);
    return system ? system->GetBeginBarline() : nullptr;
}

const CBarlineChunk* CPlaybackOrderGenerator::GetEndBarline(int bar) const {
    const CSystem* system = GetSystem(bar);
    return system ? system->GetEndBarline() : nullptr;
}

bool CPlaybackOrderGenerator::Take(RepeatType kind) {
    // The flag is set before the caller replays anything. The replay may reach the same barline
    // again, and without the flag the recursion would not end.
    if (m_bTaken[kind])
        return false;
    m_bTaken[kind] = true;
    return true;
}

void CPlaybackOrderGenerator::Generate(CPlaybackOrder& order) {
    order.Reset(CPlaybackOrder::kInitialSize);
    // All flags go back to their start values, so an earlier generation can't suppress a jump in
    // this one.
    std::fill(std::begin(m_bTaken), std::end(m_bTaken), false);
    std::fill(std::begin(m_bPresent), std::end(m_bPresent), false);
    m_bStopAtCoda = m_bStopAtFine = m_bStopAtDC = false;
    m_bJumpInsideRepeat = false;
    // Has to be set before the scan and the bar count, which both read it. Without a part the
    // count is 0 and NormalPlay returns at once, leaving an empty order.
    m_pSystemManager = m_pPart ? m_pPart->GetSystemManager() : nullptr;

    SetupJumpsExistance();
    const int n = GetNumOfSystems();
    m_Counters.assign(static_cast<size_t>(n), 0);
    NormalPlay(order, 0, n - 1);
}

void CPlaybackOrderGenerator::SetupJumpsExistance() {
    const int n = GetNumOfSystems();
    bool inside = false;
    // Goes backward, so a closing barline enters a section and an opening one leaves it. Opening
    // is tested first: a barline that does both closes the section on its left, which is the one
    // the walk enters next.
    for (int i = n - 1; i >= 0; --i) {
        const CBarlineChunk* barline = GetBeginBarline(i);
        if (OpensRepeat(barline))
            inside = false;
        if (ClosesRepeat(barline))
            inside = true;
        if (inside && (Carries(barline, rtDaCapoAlCoda) || Carries(barline, rtDalSegnoAlCoda) ||
                       Carries(barline, rtDaCapoAlFine) || Carries(barline, rtDaCapoAlSegno) ||
                       Carries(barline, rtDalSegnoAlFine))) {
            m_bJumpInsideRepeat = true;
            break;
        }
    }
    for (int i = 0; i < n; ++i)
        if (const CBarlineChunk* barline = GetBeginBarline(i))
            barline->AddJumpSymbolTypes(m_bPresent);
    // The loop reads begin barlines only, so the barline after the last bar is added here. For an
    // empty part the index is -1 and GetEndBarline answers null.
    if (const CBarlineChunk* last = GetEndBarline(n - 1))
        last->AddJumpSymbolTypes(m_bPresent);
}

void CPlaybackOrderGenerator::Add(CPlaybackOrder& order, int bar) {
    CSystem* system = GetSystem(bar);
    if (!system || static_cast<size_t>(bar) >= m_Counters.size())
        return;
    PlaybackOrderData data;
    data.m_nSystemIndex = bar;
    data.m_pSystem = system;
    // Stores the count from before the increment, so a bar's first entry has pass 0.
    data.m_nPass = m_Counters[static_cast<size_t>(bar)]++;
    order.Add(data);
}

int CPlaybackOrderGenerator::FindSymbol(RepeatType kind, bool atBegin) const {
    const int n = GetNumOfSystems();
    for (int i = 0; i < n; ++i)
        if (Carries(atBegin ? GetBeginBarline(i) : GetEndBarline(i), kind))
            return i;
    // The answer n lies one past the last bar. A NormalPlay from there to n - 1 returns at once,
    // so a jump to a sign on the final barline plays nothing.
    if (atBegin && n > 0 && Carries(GetEndBarline(n - 1), kind))
        return n;
    return -1;
}

bool CPlaybackOrderGenerator::CanActiveToCoda() const {
    // A kind that the part doesn't contain never blocks. This keeps a To Coda inactive the first
    // time through, until the al Coda jump has been taken.
    if (m_bPresent[rtDaCapoAlCoda] && !m_bTaken[rtDaCapoAlCoda])
        return false;
    return !(m_bPresent[rtDalSegnoAlCoda] && !m_bTaken[rtDalSegnoAlCoda]);
}

bool CPlaybackOrderGenerator::IsRepeatBegin(int bar) const {
    return GetSystem(bar) && OpensRepeat(GetBeginBarline(bar));
}

bool CPlaybackOrderGenerator::IsRepeatEnd(int bar) const {
    if (!GetSystem(bar))
        return true;
    const CBarlineChunk* barline = GetEndBarline(bar);
    if (EndingNumbers(barline) != 0)
        return false;
    return EndsEnding(barline) || ClosesRepeat(barline);
}

bool CPlaybackOrderGenerator::StartsFromRepeat() const {
    const int n = GetNumOfSystems();
    for (int i = 0; i < n; ++i) {
        // The first barline that decides ends the scan. One that closes and opens a repeat counts
        // as closing, since it is tested as such first.
        const CBarlineChunk* barline = GetEndBarline(i);
        if (EndingNumbers(barline) != 0 || ClosesRepeat(barline))
            return true;
        if (barline && (barline->GetType() == btRepeatStart || barline->GetType() == btDoubleThenRepeatStart ||
                        barline->GetType() == btFinalThenRepeatStart))
            return false;
    }
    return false;
}

int CPlaybackOrderGenerator::GetMaxRepeat(unsigned mask) {
    // For 0b101 this is 3, so a bar with that mask needs three passes; 0 gives 0.
    return static_cast<int>(std::bit_width(mask));
}

int CPlaybackOrderGenerator::GetLastPlay(int mask) {
    const int highest = GetMaxRepeat(static_cast<unsigned>(mask));
    return highest == 0 ? -1 : highest;
}

void CPlaybackOrderGenerator::NormalPlay(CPlaybackOrder& order, int from, int to) {
    if (from > to)
        return;
    for (int a = from;; ++a) {
        if (a == 0 && StartsFromRepeat()) {
            // The answer is the section's last bar, and the loop goes on with the one after it.
            // kEndOfRun is above any bar index, so the test at the loop's end returns before a
            // could be incremented past the integer range.
            a = RepeatPlay(order, 0, to);
        } else if (IsRepeatBegin(a)) {
            a = RepeatPlay(order, a, to);
        } else {
            Add(order, a);
            const CBarlineChunk* end = GetEndBarline(a);
            // The run ends here even when no Fine is found. The flag is needed when Fine lies in a
            // repeated section: RepeatPlay then stops the first time it emits that bar instead of
            // playing all passes.
            if (Carries(end, rtDaCapoAlFine) && Take(rtDaCapoAlFine)) {
                const int fine = FindSymbol(rtFine, false);
                if (fine >= 0) {
                    m_bStopAtFine = true;
                    NormalPlay(order, 0, fine);
                }
                return;
            }
            if (Carries(end, rtDalSegnoAlFine) && !m_bTaken[rtDalSegnoAlFine]) {
                DaSegnoAlFinePlay(order);
                return;
            }
            // When an al jump sits in a repeated section, the jumps of a bar outside sections wait for the
            // bar's second emission.
            const bool counted = static_cast<size_t>(a) < m_Counters.size() && m_Counters[static_cast<size_t>(a)] > 1;
            if (counted || !m_bJumpInsideRepeat) {
                // The al Segno and al Coda jumps don't end the run: they replay a stretch and the
                // walk goes on behind this bar. With six bars, To Coda at the end of bar 1, and
                // D.C. al Coda and Coda on the barline between bars 3 and 4, the order is 0 1 2 3
                // 0 1 4 5.
                if (Carries(end, rtDaCapoAlSegno) && !m_bTaken[rtDaCapoAlSegno])
                    DaCapoAlSegnoPlay(order);
                if (Carries(end, rtDaCapoAlCoda))
                    DaCapoAlCodaPlay(order);
                if (Carries(end, rtDalSegnoAlCoda))
                    DaSegnoAlCodaPlay(order);
                if (Carries(end, rtDalSegno) && !m_bTaken[rtDalSegno]) {
                    DalSegnoPlay(order);
                    return;
                }
                // Tested after the al Coda jumps, because they may have set the flags that
                // CanActiveToCoda reads.
                if (Carries(end, rtToCoda) && !m_bTaken[rtToCoda] && CanActiveToCoda()) {
                    ToCodaPlay(order);
                    return;
                }
                // A plain D.C. replays up to and including this bar and then ends the run: a D.C.
                // after bar 3 gives 0 1 2 3 0 1 2 3.
                if (Carries(end, rtDaCapo) && !m_bTaken[rtDaCapo]) {
                    DaCapoPlay(order, a);
                    return;
                }
            }
        }
        if (a >= to)
            return;
    }
}

int CPlaybackOrderGenerator::RepeatPlay(CPlaybackOrder& order, int first, int last) {
    const int n = GetNumOfSystems();
    // The section ends at the first bar whose end barline closes it without starting an ending.
    int e = last;
    for (int i = first; i <= last; ++i) {
        const CBarlineChunk* barline = GetEndBarline(i);
        // A barline that closes one ending and starts the next doesn't end the section, so all
        // endings stay in one section. If no bar qualifies, the section reaches to last.
        if (EndingNumbers(barline) == 0 && (EndsEnding(barline) || ClosesRepeat(barline))) {
            e = i;
            break;
        }
    }
    if (e < first)
        return last;

    std::vector<CMeasurePlayData> records(static_cast<size_t>(e - first + 1));
    int passes = UsableRepeatCount(GetBeginBarline(first));
    CMeasurePlayData running;
    unsigned nested = 0;
    for (int i = first; i <= e; ++i) {
        const CBarlineChunk* barline = GetBeginBarline(i);
        // The reset comes before the numbers are read, so a barline that ends one ending and
        // starts another leaves the new numbers in force. With four bars, ending 1 on bar 2 and
        // ending 2 on bar 3, the masks are all bits, all bits, 0b01 and 0b10; two passes then play
        // 0 1 2 0 1 3.
        if (EndsEnding(barline))
            running.Reset();
        if (const unsigned numbers = EndingNumbers(barline)) {
            running.m_nPassMask = numbers;
            if (OpensRepeat(barline) && i != first) {
                running.m_nNestedMask = numbers;
                running.m_nNestedCount = UsableRepeatCount(barline);
            }
            // An ending number above the repeat count raises the pass count, or that ending would
            // never be reached.
            passes = std::max(passes, GetMaxRepeat(numbers));
        }
        // The running record is copied for each bar, so an ending's mask holds for all its bars
        // until a barline changes it.
        records[static_cast<size_t>(i - first)] = running;
        nested |= running.m_nNestedMask;
    }
    // Runs only after every bar was read, because each mask has to be spread by the nested passes
    // of the whole section.
    for (CMeasurePlayData& record : records)
        record.CommitDuplicate(nested, passes);
    // Spreading can move bits up: two outer passes of which one holds a nested repeat may need
    // three passes.
    for (const CMeasurePlayData& record : records)
        passes = std::max(passes, GetMaxRepeat(record.m_nPassMask));
    passes = std::min(passes, kMaxPasses);

    // Bars outside the section (where a jump inside it may lead the walk) have no record and are passed over.
    auto recordOf = [&](int bar) -> unsigned {
        return bar >= first && bar <= e ? records[static_cast<size_t>(bar - first)].m_nPassMask : 0u;
    };

    // Each pass walks the whole section and emits only the bars whose mask has its bit. Jumps
    // inside the section set c to one below their target, since the loop increments it.
    for (int p = 0; p < passes; ++p) {
        for (int c = first;; ++c) {
            const unsigned mask = recordOf(c);
            if (HasBit(mask, p)) {
                Add(order, c);
                const CBarlineChunk* end = GetEndBarline(c);
                // A stop sign ends the nested run: last is the end of the caller's range, so the
                // calling NormalPlay returns as well.
                if (m_bStopAtFine && Carries(end, rtFine))
                    return last;
                if (m_bStopAtDC && Carries(end, rtDaCapo))
                    return last;
                if (m_bStopAtCoda && Carries(end, rtCoda))
                    return last;

                unsigned inUse = mask;
                if (Carries(end, rtToCoda) && !m_bTaken[rtToCoda] && CanActiveToCoda()) {
                    const int coda = FindSymbol(rtCoda, true);
                    m_bTaken[rtToCoda] = true;
                    if (coda >= first && coda < e) {
                        // The pass goes on at the Coda; the last-pass test below reads the record of the bar
                        // before it, or this bar's own when the Coda opens the section.
                        if (coda > first)
                            inUse = recordOf(coda - 1);
                        c = coda - 1;
                    } else {
                        // While an al Coda replay is running, the Coda isn't played from here.
                        // Ending this run returns to the walk that started the jump, which goes on
                        // from there.
                        if (!m_bStopAtCoda && coda != -1)
                            NormalPlay(order, coda, n - 1);
                        return kEndOfRun;
                    }
                }

                // The signs below act only in the bar's final pass. A bar with mask 0b11 gives 2 -
                // 1, so they wait for pass 1, while a first ending with mask 0b01 acts in pass 0.
                // An empty mask gives -2 and never matches.
                if (GetLastPlay(static_cast<int>(inUse)) - 1 == p) {
                    if (Carries(end, rtDaCapoAlSegno) && !m_bTaken[rtDaCapoAlSegno])
                        DaCapoAlSegnoPlay(order);
                    if (Carries(end, rtDaCapoAlCoda)) {
                        const int g = DaCapoAlCodaPlay(order);
                        // Goes on behind the Coda bar; -1 means that nothing was replayed, and the
                        // pass continues where it was.
                        if (g >= 0)
                            c = g;
                    }
                    if (Carries(end, rtDalSegnoAlCoda)) {
                        const int g = DaSegnoAlCodaPlay(order);
                        if (g >= 0)
                            c = g;
                    }
                    if (Carries(end, rtDaCapoAlFine) && Take(rtDaCapoAlFine)) {
                        const int fine = FindSymbol(rtFine, false);
                        if (fine >= 0) {
                            m_bStopAtFine = true;
                            NormalPlay(order, 0, fine);
                        }
                        return kEndOfRun;
                    }
                    if (Carries(end, rtDalSegnoAlFine) && !m_bTaken[rtDalSegnoAlFine]) {
                        DaSegnoAlFinePlay(order);
                        return kEndOfRun;
                    }
                    if (Carries(end, rtDalSegno) && Take(rtDalSegno)) {
                        const int segno = FindSymbol(rtSegno, true);
                        // A Segno inside the section continues the current pass from there. One
                        // outside it starts a new run to the part's end, and this run is over.
                        if (segno >= first && segno < e) {
                            c = segno - 1;
                        } else {
                            if (segno != -1)
                                NormalPlay(order, segno, n - 1);
                            return kEndOfRun;
                        }
                    }
                    if (Carries(end, rtDaCapo) && Take(rtDaCapo)) {
                        // The replay covers the bars from the start up to c and must stop at the
                        // first emission of the D.C. bar, even inside a repeat. The flag is
                        // cleared afterwards because the section goes on behind c.
                        m_bStopAtDC = true;
                        NormalPlay(order, 0, c);
                        m_bStopAtDC = false;
                    }
                }
            }
            if (c == last || c >= e)
                break;
        }
    }
    return e;
}

int CPlaybackOrderGenerator::DaCapoAlCodaPlay(CPlaybackOrder& order) {
    // The jump counts as taken even if no Coda turns up, which also lifts its block on To Coda.
    if (!Take(rtDaCapoAlCoda))
        return -1;
    const int coda = FindSymbol(rtCoda, false);
    if (coda < 0)
        return -1;
    // Set only around the replay: To Coda and the Coda bar then end nested runs, while the walk
    // that called this continues normally.
    m_bStopAtCoda = true;
    NormalPlay(order, 0, coda);
    m_bStopAtCoda = false;
    return coda;
}

int CPlaybackOrderGenerator::DaSegnoAlCodaPlay(CPlaybackOrder& order) {
    if (!Take(rtDalSegnoAlCoda))
        return -1;
    const int coda = FindSymbol(rtCoda, false);
    if (coda < 0)
        return -1;
    // Segno is looked up on begin barlines because play starts with that bar, Coda on end barlines
    // because the replay includes the bar before the sign.
    const int segno = FindSymbol(rtSegno, true);
    if (segno < 0)
        return -1;
    m_bStopAtCoda = true;
    NormalPlay(order, segno, coda);
    m_bStopAtCoda = false;
    return coda;
}

void CPlaybackOrderGenerator::DaCapoAlFinePlay(CPlaybackOrder& order) {
    if (!Take(rtDaCapoAlFine))
        return;
    const int fine = FindSymbol(rtFine, false);
    if (fine < 0)
        return;
    m_bStopAtFine = true;
    NormalPlay(order, 0, fine);
}

void CPlaybackOrderGenerator::DaSegnoAlFinePlay(CPlaybackOrder& order) {
    if (!Take(rtDalSegnoAlFine))
        return;
    const int segno = FindSymbol(rtSegno, true);
    if (segno < 0)
        return;
    const int fine = FindSymbol(rtFine, false);
    if (fine < 0)
        return;
    // Stays set after the replay; both callers end their run when this returns.
    m_bStopAtFine = true;
    NormalPlay(order, segno, fine);
}

void CPlaybackOrderGenerator::DaCapoAlSegnoPlay(CPlaybackOrder& order) {
    if (!Take(rtDaCapoAlSegno))
        return;
    // Here Segno is the end of the replay, so the bar whose end barline carries it is the last one
    // played.
    const int segno = FindSymbol(rtSegno, false);
    if (segno >= 0)
        NormalPlay(order, 0, segno);
}

void CPlaybackOrderGenerator::DalSegnoPlay(CPlaybackOrder& order) {
    if (!Take(rtDalSegno))
        return;
    const int segno = FindSymbol(rtSegno, true);
    if (segno >= 0)
        NormalPlay(order, segno, GetNumOfSystems() - 1);
}

void CPlaybackOrderGenerator::ToCodaPlay(CPlaybackOrder& order) {
    if (m_bTaken[rtToCoda] || !CanActiveToCoda())
        return;
    m_bTaken[rtToCoda] = true;
    const int coda = FindSymbol(rtCoda, true);
    // During an al Coda replay the jump only marks itself taken. The caller ends its run, and the
    // walk that made the al Coda jump continues.
    if (m_bStopAtCoda || coda == -1)
        return;
    NormalPlay(order, coda, GetNumOfSystems() - 1);
}

void CPlaybackOrderGenerator::DaCapoPlay(CPlaybackOrder& order, int bar) {
    if (!Take(rtDaCapo))
        return;
    NormalPlay(order, 0, bar);
}

} // namespace nv
