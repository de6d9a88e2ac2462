// The engine's bidirectional circular buffers. Events ahead of the read position wait to be played; events behind
// it stay (up to a limit) so that the same buffer can be played backwards.
#include "Source/MIDI/Timer/Timer16.h"

#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

#include <cstring>

namespace nv {

namespace {

// The platform has no page locking; the warnings name where it would have been asked for.
void BufferPageLockWarning(int line) {
    NotImplementedWarn("GlobalPageLock", __FILE__, line);
}

// One field of a buffer's header under the engine's lock; a null handle reads as zero and takes no write.
template <class T> T ReadHeaderField(unsigned long long buffer, T CIRCBUFHDR::*field) {
    // The lock covers both the lookup and the read. FreeCircularBuffer16 takes the same lock, so
    // the header cannot be freed between the two.
    CEngineLock lock;
    const CIRCBUFHDR* h = BufferHeader16(buffer);
    return h ? h->*field : T{};
}

// T is deduced from the field and from the value, so the value must have exactly the field's type
// or the call does not compile.
template <class T> void WriteHeaderField(unsigned long long buffer, T CIRCBUFHDR::*field, T value) {
    CEngineLock lock;
    if (CIRCBUFHDR* h = BufferHeader16(buffer))
        h->*field = value;
}

// lpLimit points one past the last slot, so reaching it wraps to lpFirst and it is never handed
// out as a slot.
TIMEDEVENT* NextSlot(const CIRCBUFHDR* h, TIMEDEVENT* slot) {
    ++slot;
    return slot == h->lpLimit ? h->lpFirst : slot;
}

TIMEDEVENT* PrevSlot(const CIRCBUFHDR* h, TIMEDEVENT* slot) {
    return slot == h->lpFirst ? h->lpLimit - 1 : slot - 1;
}

// Moves by count slots with wrap-around. Going back, size is added before step is subtracted so
// that the unsigned index cannot drop below zero: with 8 slots, 3 back from index 1 gives (1 + 8 -
// 3) % 8 = 6. The size must not be 0, which AllocCircularBuffer16 ensures by refusing it.
TIMEDEVENT* AdvanceSlots(const CIRCBUFHDR* h, TIMEDEVENT* slot, unsigned long long count, bool forward) {
    const unsigned long long size = h->dwSize;
    const unsigned long long index = static_cast<unsigned long long>(slot - h->lpFirst);
    const unsigned long long step = count % size;
    return h->lpFirst + (forward ? (index + step) % size : (index + size - step) % size);
}

// dwAfter and dwBefore are tied to positions in the ring, not to the direction. Turning the buffer
// therefore swaps which of them means "waiting" without changing either. A direction of 0 is read
// like backward.
long long AheadCount(const CIRCBUFHDR* h) {
    return h->lDir > 0 ? h->dwAfter : h->dwBefore;
}

// The slot GetEvent16 would read next, or null when nothing waits in the buffer's direction. The first event of an
// empty buffer counts in both directions, so once the read position has passed it the count claims one event more
// than the buffer holds: the slot of the next put (head forward, tail backward) holds none and is never read.
TIMEDEVENT* PeekSlot(const CIRCBUFHDR* h) {
    if (h->dwCount == 0)
        return nullptr;
    if (h->lDir > 0) {
        if (h->dwAfter == 0)
            return nullptr;
        // Until something has been read lpCurrent is null, and the search starts from the tail,
        // which lies just before the oldest event. Later it starts from the slot taken last.
        TIMEDEVENT* slot = NextSlot(h, h->lpCurrent ? h->lpCurrent : h->lpTail);
        return slot == h->lpHead ? nullptr : slot;
    }
    if (h->dwBefore == 0)
        return nullptr;
    TIMEDEVENT* slot = PrevSlot(h, h->lpCurrent ? h->lpCurrent : h->lpHead);
    return slot == h->lpTail ? nullptr : slot;
}

// Takes the next event in the buffer's direction; false when none waits.
bool TakeEvent(CIRCBUFHDR* h, TIMEDEVENT* event) {
    TIMEDEVENT* slot = PeekSlot(h);
    if (!slot)
        return false;
    h->lpCurrent = slot;
    if (event)
        *event = *slot;
    if (h->lDir > 0) {
        --h->dwAfter;
        ++h->dwBefore;
        // Events already read beyond dwBehindMax are given up by moving the tail over them. With
        // 12 slots the limit is 4. The first put already counts 1 in dwBefore, so the fourth
        // forward read raises it to 5, the tail moves on one slot and dwCount falls by 1.
        if (h->dwBefore > h->dwBehindMax) {
            const unsigned drop = h->dwBefore - h->dwBehindMax;
            h->lpTail = AdvanceSlots(h, h->lpTail, drop, true);
            h->dwCount -= drop;
            h->dwBefore = h->dwBehindMax;
        }
    } else {
        --h->dwBefore;
        ++h->dwAfter;
        // The mirror case: playing backwards, the events already read lie on the head's side, so
        // the head is pulled back.
        if (h->dwAfter > h->dwBehindMax) {
            const unsigned drop = h->dwAfter - h->dwBehindMax;
            h->lpHead = AdvanceSlots(h, h->lpHead, drop, false);
            h->dwCount -= drop;
            h->dwAfter = h->dwBehindMax;
        }
    }
    return true;
}

} // namespace

// Returns the header's address as the buffer handle, or 0 for a size of 0 or failed memory. Header
// and events are separate blocks, and each failure path releases what was obtained before it.
unsigned long long AllocCircularBuffer16(unsigned size) {
    CEngineLock lock;
    if (size == 0)
        return 0;
    void* hHdr = NV_LocalAlloc(LMEM_ZEROINIT, sizeof(CIRCBUFHDR));
    auto* h = static_cast<CIRCBUFHDR*>(NV_LocalLock(hHdr));
    if (!h) {
        NV_LocalFree(hHdr);
        return 0;
    }
    BufferPageLockWarning(2384);
    void* hEvt = NV_LocalAlloc(LMEM_ZEROINIT, static_cast<unsigned long>(size) * sizeof(TIMEDEVENT));
    if (!hEvt) {
        BufferPageLockWarning(2404);
        NV_LocalUnlock(hHdr);
        NV_LocalFree(hHdr);
        return 0;
    }
    auto* events = static_cast<TIMEDEVENT*>(NV_LocalLock(hEvt));
    if (!events) {
        NV_LocalFree(hEvt);
        BufferPageLockWarning(2424);
        NV_LocalUnlock(hHdr);
        NV_LocalFree(hHdr);
        return 0;
    }
    BufferPageLockWarning(2443);
    std::memset(h, 0, sizeof(*h));
    h->dwSize = size;
    h->lpFirst = events;
    h->lpLimit = events + size;
    h->lpHead = events;
    h->lpTail = events;
    h->lpCurrent = nullptr;
    // With 100 slots, 25 events may wait ahead and 33 stay behind. The divisions round down, so a
    // put needs a size of at least 4 to be accepted.
    h->dwAheadMax = size / 4;
    h->dwBehindMax = size / 3;
    h->lDir = 1;
    // The memory handles are kept in the header because FreeCircularBuffer16 receives nothing but
    // the header's address.
    h->hHdrMem = hHdr;
    h->hEvtMem = hEvt;
    return reinterpret_cast<unsigned long long>(h);
}

// Empties the ring by resetting positions and counts. The direction, the pending flags and
// lTakenCount keep their values.
void ClearCircularBuffer16(unsigned long long buffer) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    if (!h)
        return;
    h->wFull = 0;
    h->dwCount = 0;
    h->lpHead = h->lpFirst;
    h->lpTail = h->lpFirst;
    h->lpCurrent = nullptr;
    h->dwBefore = 0;
    h->dwAfter = 0;
}

void FreeCircularBuffer16(unsigned long long buffer) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    if (!h)
        return;
    // A freed buffer must not stay the play buffer, or later users of hPlayBuffer would reach
    // released memory.
    if (hPlayBuffer == buffer)
        hPlayBuffer = 0;
    // Both handles are copied out first, since they live in the header that is itself released
    // below.
    void* hHdr = h->hHdrMem;
    void* hEvt = h->hEvtMem;
    NotImplementedWarn(nullptr, __FILE__, 2519);
    NV_LocalUnlock(hEvt);
    NV_LocalFree(hEvt);
    NotImplementedWarn(nullptr, __FILE__, 2534);
    NV_LocalUnlock(hHdr);
    NV_LocalFree(hHdr);
}

// Stores an event at the head when playing forward or at the tail when playing backward. Nothing
// is returned: a refused event is dropped, and wFull, set afresh by each put, records it.
void PutEvent16(unsigned long long buffer, const TIMEDEVENT* event) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    if (!h || !event)
        return;
    h->wFull = 0;
    // This test has to precede the one for an empty ring, because head and tail also meet when
    // dwCount reaches dwSize.
    if (h->dwCount >= h->dwSize) {
        h->wFull = 1;
        return;
    }
    const bool wasEmpty = h->lpHead == h->lpTail;
    if (wasEmpty || h->lDir > 0) {
        if (h->dwAfter >= h->dwAheadMax) {
            h->wFull = 1;
            return;
        }
        *h->lpHead = *event;
        h->lpHead = NextSlot(h, h->lpHead);
        ++h->dwCount;
        ++h->dwAfter;
        if (!wasEmpty)
            return;
    } else if (h->lDir == 0) {
        // With a direction of 0 only an empty buffer accepts an event, through the branch above.
        return;
    }
    // A backward put; also the second count of the first event of an empty buffer, which thereby waits ahead in
    // both directions.
    if (h->dwBefore >= h->dwAheadMax) {
        h->wFull = 1;
        return;
    }
    *h->lpTail = *event;
    // In a ring of 8 the first event lands in slot 0, the head goes to 1 and the tail to 7.
    // dwCount is then 2, the distance from tail to head rather than the number of events.
    h->lpTail = PrevSlot(h, h->lpTail);
    ++h->dwCount;
    ++h->dwBefore;
}

// Leaves the read position alone, so repeated calls see the same event. The event pointer may be
// null when only the answer matters.
bool PeekNextEvent16(unsigned long long buffer, TIMEDEVENT* event) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    const TIMEDEVENT* slot = h ? PeekSlot(h) : nullptr;
    if (slot && event)
        *event = *slot;
    return slot != nullptr;
}

int GetEvent16(unsigned long long buffer, TIMEDEVENT* event) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    if (!h)
        return 0;
    return TakeEvent(h, event) ? 1 : 0;
}

// The returned time is in milliseconds, while the copied event keeps its time in ticks. 0xFFFFFFFF
// means that nothing waits or that there is no buffer.
unsigned GetNextTime16(unsigned long long buffer, TIMEDEVENT* event) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    if (!h)
        return 0xFFFFFFFFu;
    const TIMEDEVENT* slot = PeekSlot(h);
    if (!slot)
        return 0xFFFFFFFFu;
    if (event)
        *event = *slot;
    return static_cast<unsigned>(TicksToMs16(slot->liTime));
}

// Gives ticks, unlike GetNextTime16. With nothing waiting the answer is the low end of the range,
// 0, for forward and the high end, 0x7FFFFFFF, for backward.
unsigned GetLastPutTime16(unsigned long long buffer) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    if (!h)
        return 0;
    if (h->lDir > 0)
        return h->dwAfter == 0 ? 0 : static_cast<unsigned>(PrevSlot(h, h->lpHead)->liTime);
    return h->dwBefore == 0 ? 0x7FFFFFFFu : static_cast<unsigned>(NextSlot(h, h->lpTail)->liTime);
}

// Head and tail name the slots of the next put, so the latest event is one step inside them. The
// result is the caller's own pointer, not a slot that a later put could overwrite.
TIMEDEVENT* GetLastPutEvent16(unsigned long long buffer, TIMEDEVENT* event) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    if (!h || !event || AheadCount(h) == 0)
        return nullptr;
    *event = h->lDir > 0 ? *PrevSlot(h, h->lpHead) : *NextSlot(h, h->lpTail);
    return event;
}

// Full means the limit of waiting events is reached, not that the ring has no free slot: 100 slots
// count as full at 25 waiting.
int IsBufFull16(unsigned long long buffer) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    return h && AheadCount(h) >= h->dwAheadMax ? 1 : 0;
}

int IsBufEmpty16(unsigned long long buffer) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    return !h || AheadCount(h) == 0 ? 1 : 0;
}

// One event is taken in the old direction before turning, so that the last one played comes first
// on the way back. If event 5 was read last, this takes 6, and the next backward read finds 5
// again. With nothing waiting only the sign changes.
void ChangeDir16(unsigned long long buffer) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    if (!h)
        return;
    TakeEvent(h, nullptr);
    h->lDir = -h->lDir;
}

long long CBufGetDir16(unsigned long long buffer) {
    return ReadHeaderField(buffer, &CIRCBUFHDR::lDir);
}

// Sets the direction without moving the read position, which ChangeDir16 does.
void CBufSetDir16(unsigned long long buffer, long long direction) {
    WriteHeaderField(buffer, &CIRCBUFHDR::lDir, direction);
}

int IsPending_WM_BUFFEREMPTY16(unsigned long long buffer) {
    return ReadHeaderField(buffer, &CIRCBUFHDR::bPendBufferEmpty);
}

int IsPending_WM_PERIOD16(unsigned long long buffer) {
    return ReadHeaderField(buffer, &CIRCBUFHDR::bPendPeriod);
}

int IsPending_WM_TAKENEVENT16(unsigned long long buffer) {
    return ReadHeaderField(buffer, &CIRCBUFHDR::bPendTakenEvent);
}

int IsPending_WM_INPUTEVENT16(unsigned long long buffer) {
    return ReadHeaderField(buffer, &CIRCBUFHDR::bPendInputEvent);
}

void SetPending_WM_BUFFEREMPTY16(unsigned long long buffer, int value) {
    WriteHeaderField(buffer, &CIRCBUFHDR::bPendBufferEmpty, value);
}

void SetPending_WM_PERIOD16(unsigned long long buffer, int value) {
    WriteHeaderField(buffer, &CIRCBUFHDR::bPendPeriod, value);
}

void SetPending_WM_INPUTEVENT16(unsigned long long buffer, int value) {
    WriteHeaderField(buffer, &CIRCBUFHDR::bPendInputEvent, value);
}

// Counts notices up and down, testing the count as it was before the change. Going from 29 to 30
// sets the flag and going from 21 to 20 clears it; in between the flag keeps its state.
void SetPending_WM_TAKENEVENT16(unsigned long long buffer, int on) {
    CEngineLock lock;
    CIRCBUFHDR* h = BufferHeader16(buffer);
    if (!h)
        return;
    // Hysteresis: the flag goes on above 29 outstanding notices and off again at 21 or fewer.
    const long long before = h->lTakenCount;
    if (on) {
        ++h->lTakenCount;
        if (before >= 29)
            h->bPendTakenEvent = 1;
    } else {
        --h->lTakenCount;
        if (before <= 21)
            h->bPendTakenEvent = 0;
    }
}

} // namespace nv
