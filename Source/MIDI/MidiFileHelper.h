// The byte buffer through which a Standard MIDI File is read and written: one position serves reading and
// writing, the buffer grows as it is written, and the number encodings of the format (variable-length quantities,
// big-endian words, little-endian words for the RIFF wrapper, chunk headers) are read and written here. The file's
// bytes are untrusted: no read goes past the valid bytes.
//
// Beside it, the less-than predicates that fix the order of events, measures and instruments wherever the model
// sorts or merges them. Each is a strict weak ordering, so that the sorts that use them are well defined.
#pragma once

#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/CString.h"

#include <compare>
#include <memory>
#include <utility>
#include <vector>

namespace nv {

class CMidiInstrument;
class CMidiMeasure;
class CMidiNote;
class CMidiTrackEvent;
class CMidiTrackIterator;
struct CMidiLocation;

class CMidiFileHelper {
public:
    // A variable-length quantity never takes more than four bytes (28 bits).
    static constexpr int kMaxVariableLengthBytes = 4;

    CMidiFileHelper(int size, const unsigned char* data);
    explicit CMidiFileHelper(CString path);
    ~CMidiFileHelper();
    CMidiFileHelper(const CMidiFileHelper&) = delete;
    CMidiFileHelper& operator=(const CMidiFileHelper&) = delete;

    void SetError(CString text) { m_strError = text; }
    void SetError(unsigned id);
    const CString& GetError() const { return m_strError; }
    const CString& GetPath() const { return m_strPath; }
    void SetPath(CString path) { m_strPath = path; }

    // Sets the length to n: below 1 the buffer goes; within the capacity and not below half of it only the length
    // changes; otherwise a new buffer of n bytes (shrinking) or of max(2 x capacity, n) bytes (growing) keeps the
    // first bytes and the position's offset (the position moves to the new end when it lay beyond it).
    bool Realloc(int n);
    // Reads the whole file at the path; false when it can't be opened or read.
    bool ReadFile();
    // Writes the valid bytes to the path: as a new file that takes the old one's place only once it is complete,
    // or appended to it; false when it can't be written.
    bool SaveFile(bool overwrite);

    // Grows the buffer when fewer than n bytes follow the position.
    bool SpaceAfterPointer(int n);
    bool ReadBytes(int n, unsigned char* dst);
    // The next n bytes as an event body, into bytes; false, bytes kept and the position not moved, when n is
    // negative or fewer remain. n comes from the file: it is held against the buffer before anything is allocated.
    bool ReadBody(int n, std::vector<unsigned char>& bytes);
    bool WriteBytes(int n, const unsigned char* src);
    // The next n raw bytes; empty and not moved for n < 1 or when fewer remain.
    CString ReadString(int n);
    bool WriteString(CString text);
    // A little-endian 32-bit number; 0 and not moved when fewer than 4 bytes remain.
    unsigned ReadIntelDWORD();
    bool WriteDWORDAsIntel(unsigned value);
    bool WriteWORDAsIntel(unsigned short value);
    bool WriteDWORDAsMotorola(unsigned value);
    bool WriteWORDAsMotorola(unsigned short value);
    // A chunk header with the id (four characters packed big-endian) and its big-endian length. False, the
    // position unchanged, when fewer than 8 bytes remain or the id differs.
    bool ReadChunkHeader(unsigned id, int& length);
    // A variable-length quantity of at most four bytes. -1, the position unchanged, when the buffer ends before
    // the quantity does or its fourth byte still has bit 7 set.
    long ReadVariableLength();
    bool WriteVariableLength(long value);

    // Bytes after the position: negative when the position was moved past the valid bytes.
    int Remaining() const { return m_nLength - m_nPosition; }
    int GetPosition() const { return m_nPosition; }
    // Moves the position (clamped to 0 .. length).
    void SetPosition(int offset);
    int GetLength() const { return m_nLength; }
    int GetCapacity() const { return m_nCapacity; }
    const unsigned char* GetBuffer() const { return m_pBuffer.get(); }

    // What playback adds to the model's notes, for a file that is rendered to sound as playback does: semitones
    // added to every note, and per device the percentage that its notes' velocities are scaled to (100 for a
    // device not listed). A file saved for the user keeps the model's own notes.
    void SetPlaybackAdjustment(int transposition, std::vector<int> velocityPercents) {
        m_nPlayTransposition = transposition;
        m_anVelocityPercents = std::move(velocityPercents);
    }
    int GetPlayTransposition() const { return m_nPlayTransposition; }
    int GetVelocityPercent(int device) const {
        return device >= 0 && device < static_cast<int>(m_anVelocityPercents.size())
                   ? m_anVelocityPercents[static_cast<size_t>(device)]
                   : 100;
    }

private:
    std::unique_ptr<unsigned char[]> m_pBuffer;
    int m_nPlayTransposition = 0;
    std::vector<int> m_anVelocityPercents;
    int m_nPosition = 0; // offset of the next byte to read or write
    int m_nLength = 0;
    int m_nCapacity = 0;
    CString m_strPath;
    CString m_strError;
};

// ---- ordering predicates: true when the first argument sorts before the second.
//
// At equal times events are ordered by rank: a program change first, then note ends, then every other event, and
// an end of track last. Where the pedal step applies, the sustain pedal's releases come first in the middle rank
// and its presses last, so two pedals go by value, lower first. Other events of one rank are equivalent, and the
// sorts that use these predicates are stable.
bool MidiTrackEventComparerSameSystem(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// What MidiTrackEventComparerSameSystem compares, as one value (CMidiEventOrderKey, beside the event class).
CMidiEventOrderKey MidiTrackEventOrderKey(const CMidiTrackEvent* e);
bool MidiTrackEventComparerSameSystemByDisplayTime(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// Nulls sort last in these two.
bool MidiTrackEventComparerSamePart(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
bool MidiTrackEventComparerSameMidi(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// Locations of a walk by the time their event sounds in its part; a location without an event sorts last. The
// writer's variant puts events of one time in the order of their tracks.
bool MidiTrackPlayLocationComparer(const CMidiLocation& a, const CMidiLocation& b);
bool MidiTrackPlayLocationComparerForWriting(const CMidiLocation& a, const CMidiLocation& b);
// Track iterators by their current real time alone.
bool MidiIteratorComparerOnlyTime(const CMidiTrackIterator* a, const CMidiTrackIterator* b);
// By the position of the measure's system, then the measure of the higher absolute track number first.
bool MidiMeasureComparer(const CMidiMeasure* a, const CMidiMeasure* b);
// Lowest pitch first; at one pitch by the position of the system, then by the time in it.
bool MidiNoteByPitchSorter(const CMidiNote* a, const CMidiNote* b);
// Instruments of a staff first (by part, staff, voice), then the others by device and channel.
bool MidiInstrumentComparer(const CMidiInstrument* a, const CMidiInstrument* b);

} // namespace nv
