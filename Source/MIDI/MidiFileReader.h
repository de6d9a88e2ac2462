// Reading a Standard MIDI File (formats 0, 1 and 2, optionally inside a RIFF "RMID" file) into a MIDI model. The
// events of all track chunks are read in one pass merged by time, so that bars are made in time order; note-ons
// are paired with their note-offs into notes, coarse and fine controllers at one tick merge into one 14-bit
// event, and each channel gets an instrument of its own (channel 10 a percussion one).
//
// The file's bytes are untrusted: every read is bounded by its chunk and by the file, the declared chunks must fit
// in the file before any part or track is made, the division must be a positive count of ticks per quarter, and the
// bars and the tied pieces of notes a file may make are capped, so that the model a file makes (and the score
// converted from it) stays in proportion to a piece of music whatever times it declares.
#pragma once

#include "Source/MIDI/MidiFileHelper.h"

#include <array>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace nv {

class CMidi;
class CMidiControlEvent;
class CMidiInstrument;
class CMidiMeasure;
class CMidiNote;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiFileReader : public CMidiFileHelper {
public:
    static constexpr unsigned kTextFileMissing = 24668; // "MIDI File does not exist."
    static constexpr unsigned kTextNotMidi = 24674;     // "This is not MIDI file"
    static constexpr unsigned kTextTrackHeader = 310;   // "Wrong MIDI track header"
    static constexpr unsigned kTextStatusByte = 311;    // "Wrong MIDI status byte"
    static constexpr unsigned kTextUnexpectedEnd = 312; // "Unexpected end of MIDI file"
    static constexpr unsigned kTextOpenError = 313;     // "Error while opening MIDI file"
    static constexpr unsigned kTextCaption = 314;       // "MIDI file"
    static constexpr unsigned kTextAtPosition = 315;    // " at position %X"
    static constexpr unsigned kTextDeltaTooBig = 316;   // "Event delta-time too big, track droped"
    static constexpr unsigned kTextCorrupted = 162;     // "File corrupted"
    // The most bars a file may make, counted over all parts: ten times a long piece, few enough that one event
    // placed hours late can't fill the memory with empty bars, and that the score converted from it saves.
    static constexpr int kMaxSystems = 10000;
    // The most bars of all tracks together (a bar of every track for every bar of its part): a file declaring
    // thousands of tracks can't multiply its bars by them. An orchestral piece of 40 tracks and 1,500 bars stays
    // well inside.
    static constexpr long kMaxMeasures = 200000;
    // The conversion's work on the bars of all tracks grows with the number of staves as well (each bar of the
    // score is laid out over every staff): the bars of all tracks times the file's chunks may reach this, which lets
    // 64 tracks have some 2,900 bars and 256 tracks some 180, and keeps a damaged file's conversion to seconds.
    static constexpr long long kMaxMeasureWork = 12000000;
    // The pieces the notes of a file may be cut into at barlines (a note crossing n barlines makes n): this many,
    // and one more for every eight notes the file holds. Music ties a note over a barline a few times in a hundred
    // notes; a file whose notes never end, closed at a track's end far away, would make a piece in every bar for
    // every note, and a score with tens of thousands of ties in a staff can't be saved.
    static constexpr long kMinTiedPieces = 2000;
    // The most chunks a file may hold: each becomes a track or a part, which a conversion makes a staff of. Pieces
    // have tens.
    static constexpr int kMaxChunks = 256;
    // The most notes a channel of a chunk may strike in one bar: a file whose deltas were lost puts thousands at one
    // tick, where pieces strike tens (the conversion's work on a bar grows faster than its notes).
    static constexpr int kMaxNotesInBar = 256;

    struct TrackReadState {
        CMidiTrack* m_pTrack = nullptr;
        CMidiSystem* m_pSystem = nullptr; // the bar last used, where the next search starts
        unsigned char m_nRunningStatus = 0;
        unsigned char m_nChannel = 0xFF;
        int m_nPosition = 0; // next byte of the chunk
        int m_nEnd = 0;      // one past the chunk's data, never past the file's end
        bool m_bEndOfTrack = false;
        long m_nTime = 0; // absolute tick of the next unread event
        int m_nLength = 0;
    };

    explicit CMidiFileReader(CString path);

    // Fills the model; false with the error text set (or empty, for the caller's general message). On failure
    // the model is left empty.
    bool ReadFromDisk(CMidi* midi);
    // The same from bytes in memory (the buffer this reader was made with).
    bool ReadFromBuffer(CMidi* midi);
    // The text the document shows for a failed read: the error, or the general one, and the position.
    CString GetFailureText() const;

    static bool TRSComparer(const TrackReadState* a, const TrackReadState* b) { return a->m_nTime < b->m_nTime; }

    CMidiFileReader(int size, const unsigned char* data);

    // Places an event at absolute time t in the track's bar that holds it, bars made as needed up to the caps,
    // without the rule that moves a late time signature; false, the event not placed, beyond the caps.
    bool AddEvent(long t, CMidiTrack* track, CMidiTrackEvent* event);
    // Makes the bars up to the note's end exist and gives it the length; false, the length left alone, beyond the
    // caps.
    bool SetDuration(CMidiNote* note, long length, CMidiTrack* track);

private:
    // The notes waiting for their end, by chunk, channel and key, newest last: an end only closes a note of its
    // own chunk (each track of a file is its own stream, and several may play one channel and key at once). Keyed
    // so, an end finds its note at once and a chunk's end of track walks only its own notes.
    using OpenKey = std::tuple<const TrackReadState*, unsigned char, int>;
    struct ChannelState {
        CMidiInstrument* m_pInstrument = nullptr;
        std::array<CMidiControlEvent*, 32> m_Coarse{};
    };

    bool ReadContainer(CMidi* midi);
    bool ReadMidiData(CMidi* midi);
    bool MakeTracks(int format, int count);
    bool ReadTrackHeaders(int count);
    bool ReadTracks(int count);
    bool ReadTrackEvent(TrackReadState& state);
    bool ReadVoiceEvent(long time, unsigned char status, TrackReadState& state);
    bool ReadMetaEvent(long time, unsigned char type, TrackReadState& state);
    bool ReadSysExEvent(long time, unsigned char status, TrackReadState& state);
    // A variable-length quantity inside the chunk; false (with 312) when it runs past the chunk.
    bool ReadChunkNumber(const TrackReadState& state, long& value);
    // A meta or system-exclusive body's length, which must leave the body inside the chunk; false (with 312)
    // otherwise. The body starts where the reader stands afterwards.
    bool ReadBodyLength(const TrackReadState& state, long& length);
    CMidiInstrument* GetInstrument(unsigned char channel);
    // The track's measure that holds the time, making bars as needed; null (with "File corrupted") when the
    // time lies beyond the bars a file may make.
    CMidiMeasure* GetMeasureForTime(long time, TrackReadState& state);
    // Whether a note at its measure may take the length within the pieces a file may make: the barlines it would
    // cross are counted against what is left, and false (with "File corrupted") once that runs out.
    bool TakeTiedPieces(const CMidiNote* note, long length);
    // Sets the error of a file that would make more than the caps allow; the read then fails.
    void ReportTooBig();
    bool AddEventLogic(long time, TrackReadState& state, CMidiTrackEvent* event);
    void EndNote(CMidiNote* note, long time, int offVelocity, TrackReadState& state);
    // Ends the latest note of the chunk open on that channel and key; an end with nothing open is dropped.
    void EndOpenNote(unsigned char channel, int pitch, long time, int offVelocity, TrackReadState& state);

    CMidi* m_pMidi = nullptr;
    std::array<ChannelState, 16> m_Channels;
    std::map<OpenKey, std::vector<CMidiNote*>> m_OpenNotes;
    std::vector<CMidiTrack*> m_Tracks;
    std::vector<TrackReadState> m_States;
    bool m_bTooManyBars = false;
    long m_nSystemsMade = 0;  // bars of all parts made by this read
    long m_nMeasuresMade = 0; // bars of all tracks made by this read
    long m_nChunks = 0;       // chunks the file declares
    long m_nPiecesMade = 0;   // tied pieces the notes of this read were cut into
    long m_nNotesRead = 0;    // notes placed by this read
    // The bar of each chunk and channel that its last note went into, and how many notes went there.
    struct BarCount {
        const CMidiSystem* m_pSystem = nullptr;
        int m_nNotes = 0;
    };
    std::map<std::pair<const TrackReadState*, unsigned char>, BarCount> m_BarCounts;
};

} // namespace nv
