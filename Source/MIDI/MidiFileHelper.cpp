/*
 * Holds a file's bytes in one growable buffer with a single position for reading and writing, and
 * supplies the comparisons that sort MIDI events, notes, measures and instruments. ReadFile fills
 * the buffer and rewinds; the read and write methods work at the position and move it on, and a
 * failed read leaves it where it was. Writes make room first through SpaceAfterPointer and
 * Realloc, and SaveFile stores the buffer up to its length, wherever the position stands. Several
 * event comparisons share one ranking of events at the same time.
 */
#include "Source/MIDI/MidiFileHelper.h"

#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiIterator.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/SafeSave.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace nv {

// Without data the buffer has the given size and is filled with zeros. With data, at least size
// bytes must be readable there; a size below 1 copies nothing.
CMidiFileHelper::CMidiFileHelper(int size, const unsigned char* data) {
    Realloc(size);
    if (data && m_nLength > 0)
        std::memcpy(m_pBuffer.get(), data, static_cast<size_t>(m_nLength));
}

// Stores the path and touches no file; that waits for ReadFile or SaveFile.
CMidiFileHelper::CMidiFileHelper(CString path) : m_strPath(path) {}

CMidiFileHelper::~CMidiFileHelper() = default;

// ReadFile and SaveFile report failure by their return value alone, so a message exists once a
// caller sets one here.
void CMidiFileHelper::SetError(unsigned id) {
    m_strError = CString::LoadString_(id);
}

// Sets the length to n and reallocates when n leaves the range from half the capacity to the full
// capacity. With a capacity of 100, 50 to 100 changes the length alone, 101 allocates 200, 500
// allocates 500, and 40 shrinks to exactly 40. Doubling keeps a long run of small writes from
// copying the buffer each time.
bool CMidiFileHelper::Realloc(int n) {
    if (n < 1) {
        m_pBuffer.reset();
        m_nPosition = m_nLength = m_nCapacity = 0;
        return true;
    }
    if (n <= m_nCapacity && n >= m_nCapacity / 2) {
        m_nLength = n;
        return true;
    }
    const int size = n < m_nCapacity / 2 ? n : std::max(2 * m_nCapacity, n);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[static_cast<size_t>(size)]());
    // Bytes beyond the old length hold nothing of value, so the smaller of the two lengths is
    // copied. When it is zero there may be no old buffer, hence the test.
    const int keep = std::min(n, m_nLength);
    if (keep > 0)
        std::memcpy(buffer.get(), m_pBuffer.get(), static_cast<size_t>(keep));
    m_pBuffer = std::move(buffer);
    m_nPosition = std::min(m_nPosition, n);
    m_nLength = n;
    m_nCapacity = size;
    return true;
}

bool CMidiFileHelper::ReadFile() {
    std::FILE* file = std::fopen(m_strPath.GetString(), "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // The length is kept as an int, so a larger file is refused before memory is taken. The seek
    // back is needed because the size was measured at the end of the file.
    ok = ok && size >= 0 && size <= 0x7FFFFFFF && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        Realloc(static_cast<int>(size));
        // An empty file succeeds without a read, since Realloc(0) has released the buffer. A short
        // read counts as failure.
        ok = size == 0 || std::fread(m_pBuffer.get(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
        // Realloc keeps an earlier position, so it is reset for reading from the start.
        m_nPosition = 0;
    }
    std::fclose(file);
    return ok;
}

bool CMidiFileHelper::SaveFile(bool overwrite) {
    // A file written anew replaces the old one only once it is whole: a failed write leaves the old file. Handed
    // the temporary file of a save under way (a document saving itself), the bytes go into that file.
    if (overwrite) {
        const QString path = QString::fromUtf8(m_strPath.GetString());
        const char* data = reinterpret_cast<const char*>(m_pBuffer.get());
        const qint64 size = std::max(m_nLength, 0);
        // Both CSafeSave calls answer 0 for success, which becomes true here.
        return (CSafeSave::IsOwnTemporary(path) ? CSafeSave::WriteInPlace(path, data, size)
                                                : CSafeSave::WriteFile(path, data, size)) == 0;
    }
    // Without overwrite the bytes are added after whatever the file holds, and a missing file is
    // created.
    std::FILE* file = std::fopen(m_strPath.GetString(), "ab");
    if (!file)
        return false;
    bool ok = m_nLength <= 0 ||
              std::fwrite(m_pBuffer.get(), 1, static_cast<size_t>(m_nLength), file) == static_cast<size_t>(m_nLength);
    // The close stands first in the expression so that it happens even after a failed write. Its
    // result counts because buffered bytes may reach the disk, or fail to, only then.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// The length itself is a valid position: the end, where a write appends.
void CMidiFileHelper::SetPosition(int offset) {
    m_nPosition = std::clamp(offset, 0, std::max(m_nLength, 0));
}

// Grows the length just far enough for n bytes from the position. At position 10 of 12 bytes,
// asking for 4 makes the length 14; asking for 2 changes nothing, so overwriting in the middle
// does not cut off what follows.
bool CMidiFileHelper::SpaceAfterPointer(int n) {
    if (Remaining() < n)
        Realloc(m_nPosition + n);
    return true;
}

// All or nothing: a read past the end copies no bytes. Zero bytes succeed without touching dst.
bool CMidiFileHelper::ReadBytes(int n, unsigned char* dst) {
    if (n < 0 || Remaining() < n)
        return false;
    if (n > 0)
        std::memcpy(dst, m_pBuffer.get() + m_nPosition, static_cast<size_t>(n));
    m_nPosition += n;
    return true;
}

bool CMidiFileHelper::ReadBody(int n, std::vector<unsigned char>& bytes) {
    // The length is checked before the vector is allocated, so a count larger than the remaining
    // data does not claim memory. The bytes are then read aside and swapped in, which leaves the
    // caller's vector unchanged on failure.
    if (n < 0 || Remaining() < n)
        return false;
    std::vector<unsigned char> body(static_cast<size_t>(n));
    if (!ReadBytes(n, body.data()))
        return false;
    bytes.swap(body);
    return true;
}

bool CMidiFileHelper::WriteBytes(int n, const unsigned char* src) {
    if (n <= 0)
        return true;
    // Must come before the destination address is formed, because growing may replace the buffer.
    SpaceAfterPointer(n);
    std::memcpy(m_pBuffer.get() + m_nPosition, src, static_cast<size_t>(n));
    m_nPosition += n;
    return true;
}

// An empty string stands both for a count of zero or less and for too few bytes left; the position
// does not move in either case.
CString CMidiFileHelper::ReadString(int n) {
    if (n <= 0 || Remaining() < n)
        return CString();
    CString text(reinterpret_cast<const char*>(m_pBuffer.get() + m_nPosition), n);
    m_nPosition += n;
    return text;
}

// Writes neither a length nor a terminator, so ReadString needs the length from elsewhere.
bool CMidiFileHelper::WriteString(CString text) {
    return WriteBytes(text.GetLength(), reinterpret_cast<const unsigned char*>(text.GetString()));
}

// The lowest byte comes first: 01 02 00 00 reads as 1 + 2 * 256 = 513. Zero is also the answer
// when fewer than four bytes remain.
unsigned CMidiFileHelper::ReadIntelDWORD() {
    unsigned char b[4];
    if (!ReadBytes(4, b))
        return 0;
    return static_cast<unsigned>(b[0]) | static_cast<unsigned>(b[1]) << 8 | static_cast<unsigned>(b[2]) << 16 |
           static_cast<unsigned>(b[3]) << 24;
}

// Lowest byte first, so 0x12345678 is written as 78 56 34 12, the order ReadIntelDWORD expects.
bool CMidiFileHelper::WriteDWORDAsIntel(unsigned value) {
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return WriteBytes(4, b);
}

bool CMidiFileHelper::WriteWORDAsIntel(unsigned short value) {
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    return WriteBytes(2, b);
}

// Highest byte first, the order Standard MIDI Files use: 0x12345678 is written as 12 34 56 78.
bool CMidiFileHelper::WriteDWORDAsMotorola(unsigned value) {
    const unsigned char b[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return WriteBytes(4, b);
}

// Highest byte first as well: 480, which is 0x01E0, becomes 01 E0.
bool CMidiFileHelper::WriteWORDAsMotorola(unsigned short value) {
    const unsigned char b[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return WriteBytes(2, b);
}

bool CMidiFileHelper::ReadChunkHeader(unsigned id, int& length) {
    if (Remaining() < 8)
        return false;
    // The id is looked at without moving the position, so after a mismatch the caller can try
    // another id at the same place. On failure length keeps its old value.
    const unsigned char* p = m_pBuffer.get() + m_nPosition;
    const unsigned read = static_cast<unsigned>(p[0]) << 24 | static_cast<unsigned>(p[1]) << 16 |
                          static_cast<unsigned>(p[2]) << 8 | static_cast<unsigned>(p[3]);
    if (read != id)
        return false;
    // The length is not compared with the bytes that remain. One of 0x80000000 or more turns
    // negative as an int, which ReadBytes and ReadBody refuse.
    length = static_cast<int>(static_cast<unsigned>(p[4]) << 24 | static_cast<unsigned>(p[5]) << 16 |
                              static_cast<unsigned>(p[6]) << 8 | static_cast<unsigned>(p[7]));
    m_nPosition += 8;
    return true;
}

// Each byte adds seven bits below those already read, and a clear bit 7 ends the number: 81 48
// gives 1 * 128 + 72 = 200. If the data or the permitted number of bytes runs out first, the
// answer is -1 and the position stays, since 0 is a valid value.
long CMidiFileHelper::ReadVariableLength() {
    long value = 0;
    for (int i = 0; i < kMaxVariableLengthBytes && i < Remaining(); ++i) {
        const unsigned char byte = m_pBuffer[static_cast<size_t>(m_nPosition + i)];
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) {
            m_nPosition += i + 1;
            return value;
        }
    }
    return -1;
}

bool CMidiFileHelper::WriteVariableLength(long value) {
    // Seven bits a byte, the most significant group first, bit 7 on every byte but the last.
    unsigned char bytes[10];
    // The groups are collected from the lowest up and reversed at the end. For 200 the first is
    // 0x48, then 1 with bit 7 set is 0x81, and 81 48 is written. Ten bytes are enough, as the 63
    // value bits of a 64-bit long fill nine groups.
    int n = 0;
    unsigned long rest = static_cast<unsigned long>(value);
    bytes[n++] = static_cast<unsigned char>(rest & 0x7F);
    if (value >= 0) {
        for (rest >>= 7; rest; rest >>= 7)
            bytes[n++] = static_cast<unsigned char>((rest & 0x7F) | 0x80);
    }
    std::reverse(bytes, bytes + n);
    return WriteBytes(n, bytes);
}

// ---- ordering

namespace {

// The rank of an event among events at the same time: lower ranks come first.
enum : int { kRankProgram = 0, kRankNoteEnd = 1, kRankOther = 2, kRankEndOfTrack = 3 };
constexpr int kSustainPedal = 64;

// Program changes come first so that notes starting at that moment already use the new instrument.
// Note ends precede note starts, so a repeated pitch is released before it sounds again. Meta type
// 0x2F, the end of track, must follow everything else.
int SameTimeRank(const CMidiTrackEvent* e) {
    switch (e->GetEventType()) {
    case CMidiTrackEvent::MidiProgramChange:
        return kRankProgram;
    case CMidiTrackEvent::MidiNoteOff:
        return kRankNoteEnd;
    case CMidiTrackEvent::MidiMeta:
        return e->GetEventSubType() == 0x2F ? kRankEndOfTrack : kRankOther;
    default:
        return kRankOther;
    }
}

bool IsSustainPedal(const CMidiTrackEvent* e) {
    return e->GetEventType() == CMidiTrackEvent::MidiControlChange && e->GetEventSubType() == kSustainPedal;
}

// A controller's value is the second data byte of its message.
int ControllerValue(const CMidiTrackEvent* e) {
    // The message has its status in the low byte and the second data byte from bit 16: 0x7F40B0
    // gives 127.
    return static_cast<int>(e->GetShortMessage(1) >> 16 & 0x7F);
}

// Where a sustain pedal stands among the other events of its rank: a release (below 64) before them, lower values
// first, a press (64 and above) after them. So two pedals go by value, and every pair of events is ordered the
// same way whichever third event is compared, as sorting needs.
int PedalKey(const CMidiTrackEvent* e) {
    if (!IsSustainPedal(e))
        return 0;
    // Zero is left free for the events that are not pedals: 0 gives -64 and 63 gives -1, while 64
    // gives 1 and 127 gives 64.
    const int value = ControllerValue(e);
    return value < 64 ? value - 64 : value - 63;
}

// With pedalStep false, two events of equal rank compare as equal, pedals included.
bool SameTimeBefore(const CMidiTrackEvent* a, const CMidiTrackEvent* b, bool pedalStep) {
    const int ra = SameTimeRank(a);
    const int rb = SameTimeRank(b);
    if (ra != rb)
        return ra < rb;
    return pedalStep && PedalKey(a) < PedalKey(b);
}

// An event without a system gets -1 and so sorts before those in the first system.
int SystemPosition(const CMidiTrackEvent* e) {
    const CMidiMeasure* measure = e->GetMeasure();
    const CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    return system ? system->GetPosition() : -1;
}

// Null sorts last: a null first argument is never before anything, anything is before a null second argument.
template <typename T> bool NullLast(const T* a, const T* b, bool& answer) {
    // Returns true when a null has settled the comparison in answer. Testing a first makes two
    // nulls equal, as a sort's comparison requires.
    if (!a) {
        answer = false;
        return true;
    }
    if (!b) {
        answer = true;
        return true;
    }
    return false;
}

} // namespace

// The fields stand in order of weight: time, then rank, then pedal. The time is the one within the
// system, so keys are comparable just between events of the same system.
CMidiEventOrderKey MidiTrackEventOrderKey(const CMidiTrackEvent* e) {
    return {e->GetTime(), SameTimeRank(e), PedalKey(e)};
}

bool MidiTrackEventComparerSameSystem(const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
    return MidiTrackEventOrderKey(a) < MidiTrackEventOrderKey(b);
}

bool MidiTrackEventComparerSameSystemByDisplayTime(const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
    // Goes by display time and leaves the pedal order out. Both events must be non-null here,
    // unlike in the two comparisons that call NullLast on events.
    if (a->GetDisplayTime() != b->GetDisplayTime())
        return a->GetDisplayTime() < b->GetDisplayTime();
    return SameTimeBefore(a, b, false);
}

bool MidiTrackEventComparerSamePart(const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
    bool answer = false;
    if (NullLast(a, b, answer))
        return answer;
    // The system position must be compared first, because the times used after it start again in
    // each system.
    const int pa = SystemPosition(a);
    const int pb = SystemPosition(b);
    if (pa != pb)
        return pa < pb;
    return MidiTrackEventComparerSameSystem(a, b);
}

bool MidiTrackEventComparerSameMidi(const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
    bool answer = false;
    if (NullLast(a, b, answer))
        return answer;
    // Absolute time runs across systems, so no system position is needed.
    const long ta = a->GetAbsTime();
    const long tb = b->GetAbsTime();
    if (ta != tb)
        return ta < tb;
    return SameTimeBefore(a, b, false);
}

bool MidiTrackPlayLocationComparer(const CMidiLocation& a, const CMidiLocation& b) {
    bool answer = false;
    if (NullLast(a.m_pEvent, b.m_pEvent, answer))
        return answer;
    // Locations at the same time compare as equal, so their order survives just in a stable sort.
    return a.GetEventTime() < b.GetEventTime();
}

bool MidiTrackPlayLocationComparerForWriting(const CMidiLocation& a, const CMidiLocation& b) {
    bool answer = false;
    if (NullLast(a.m_pEvent, b.m_pEvent, answer))
        return answer;
    const long ta = a.GetEventTime();
    const long tb = b.GetEventTime();
    if (ta != tb)
        return ta < tb;
    // Ties in time go to the lower track number, with 0 for an event that has no track. The rank
    // of the events plays no part.
    const CMidiTrack* trackA = a.m_pEvent->GetTrack();
    const CMidiTrack* trackB = b.m_pEvent->GetTrack();
    return (trackA ? trackA->GetAbsTrackNo() : 0) < (trackB ? trackB->GetAbsTrackNo() : 0);
}

bool MidiIteratorComparerOnlyTime(const CMidiTrackIterator* a, const CMidiTrackIterator* b) {
    return a->GetCurrentAbsRealTime() < b->GetCurrentAbsRealTime();
}

bool MidiNoteByPitchSorter(const CMidiNote* a, const CMidiNote* b) {
    if (a->GetPitch() != b->GetPitch())
        return a->GetPitch() < b->GetPitch();
    // Equal pitches follow each other in playing order: by system, then by time within it.
    const CMidiSystem* sa = a->GetMeasure() ? a->GetMeasure()->GetSystem() : nullptr;
    const CMidiSystem* sb = b->GetMeasure() ? b->GetMeasure()->GetSystem() : nullptr;
    const int pa = sa ? sa->GetPosition() : -1;
    const int pb = sb ? sb->GetPosition() : -1;
    if (pa != pb)
        return pa < pb;
    return a->GetTime() < b->GetTime();
}

bool MidiMeasureComparer(const CMidiMeasure* a, const CMidiMeasure* b) {
    const CMidiSystem* sa = a->GetSystem();
    const CMidiSystem* sb = b->GetSystem();
    const int pa = sa ? sa->GetPosition() : -1;
    const int pb = sb ? sb->GetPosition() : -1;
    if (pa != pb)
        return pa < pb;
    const int ta = a->GetTrack() ? a->GetTrack()->GetAbsTrackNo() : -1;
    const int tb = b->GetTrack() ? b->GetTrack()->GetAbsTrackNo() : -1;
    // Within a system the order is reversed: the higher track number comes first, and a measure
    // without a track, at -1, comes last.
    return ta > tb;
}

// Instruments with a score staff come first, by part, then staff, then voice on the same staff.
// Those without one follow, by device and then channel.
bool MidiInstrumentComparer(const CMidiInstrument* a, const CMidiInstrument* b) {
    int va = -1;
    int vb = -1;
    const CStaff* staffA = a->GetCorrespondingScoreStaff(&va);
    const CStaff* staffB = b->GetCorrespondingScoreStaff(&vb);
    if (staffA && staffB) {
        if (staffA == staffB)
            return va < vb;
        const CPart* partA = staffA->GetPart();
        const CPart* partB = staffB->GetPart();
        // Staff positions are compared within one part; across parts the part index decides, and a
        // staff without a part sorts first.
        if (partA == partB)
            return staffA->GetPosition() < staffB->GetPosition();
        return (partA ? partA->GetIndex() : -1) < (partB ? partB->GetIndex() : -1);
    }
    // Reached when at least one staff is missing. If exactly one instrument has a staff, that one
    // goes first.
    if (staffA || staffB)
        return staffA != nullptr;
    if (a->GetDevice() != b->GetDevice())
        return a->GetDevice() < b->GetDevice();
    return a->GetChannel() < b->GetChannel();
}

} // namespace nv
