// Reading a Standard MIDI File (formats 0, 1 and 2, optionally inside a RIFF "RMID" file) into a MIDI model. The
// events of all track chunks are read in one pass merged by time, so that bars are made in time order; note-ons
// are paired with their note-offs into notes, coarse and fine controllers at one tick merge into one 14-bit
// event, and each channel gets an instrument of its own (channel 10 a percussion one).
//
// The file's bytes are untrusted: every read is bounded by its chunk and by the file, the declared chunks must fit
// in the file before any part or track is made, and the division must be a positive count of ticks per quarter or
// of frames and their ticks (read as quarters under one tempo that gives each tick its time).
// What a file makes is bounded by what one score can hold and what its conversion costs: the bars, the tracks, the
// notes struck in a bar and the tied pieces that held notes are cut into. A file beyond a bound is refused with
// the bound it passes (it may be music, only more than a score holds), not as damaged.
#pragma once

#include "Source/MIDI/MidiFileHelper.h"
#include "Source/UI/Strings/StringIds.h"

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
    // "The piece has more than 10,000 bars, more than one score can hold"
    static constexpr unsigned kTextTooManyBars = IDS_MIDI_MORE_BARS;
    // "The piece has too many bars and tracks for one score"
    static constexpr unsigned kTextBarsAndTracks = IDS_MIDI_BARS_AND_TRACKS;
    // "The piece holds notes over too many bars for one score"
    static constexpr unsigned kTextHeldNotes = IDS_MIDI_HELD_NOTES;
    // "The piece has more than 256 tracks, more than one score can hold"
    static constexpr unsigned kTextTooManyChunks = IDS_MIDI_MORE_TRACKS;
    // "A track of the piece strikes more than 1,024 notes in one bar"
    static constexpr unsigned kTextNotesInBar = IDS_MIDI_NOTES_IN_BAR;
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
    // A note held over barlines is cut into a piece in every bar it reaches, each a note of the score tied on from
    // the one before. What the pieces cost is bounded three ways:
    // - each piece is a note more in the model and the score (memory, and the conversion's work on a note): the
    //   pieces of all notes together may reach this, as many as the struck notes of a long orchestral file;
    static constexpr long kMaxTiedPieces = 100000;
    // - a staff's record names each of its bars and spanning symbols (every tie among them) in 4 bytes, 64 KB in
    //   all: the bars of a track's part and the pieces of its notes may take this many, leaving the rest of the
    //   record to the staff's own fields and the ties and beams the conversion adds;
    static constexpr long kMaxStaffEntries = 15000;
    // - the conversion finds the score note of each piece among the notes of its chord by their pitch, which a tied
    //   note takes from the first of its chain: a note of n pieces costs n (n + 1) / 2 steps over the pieces before,
    //   times the notes that sound with it. The steps of all held notes together may reach this, some seconds of
    //   work, which a chord held over a thousand bars stays well inside (and the most notes a file may hold at once,
    //   all held to a track's end far away, does not).
    static constexpr long long kMaxTieSteps = 8000000;
    // The most chunks a file may hold: each becomes a track or a part, which a conversion makes a staff of. Pieces
    // have tens.
    static constexpr int kMaxChunks = 256;
    // The most notes a channel of a chunk may strike in one bar. A bar's notes cost the conversion little while they
    // lie apart (a solo of five-note chords in sixty-fourths strikes 320, and 200 bars of 256 convert in under two
    // seconds), but the notes snapped to one place become one chord, whose accidentals and note heads are placed at
    // a cost that grows faster than the square of its notes: 512 at one tick take under a second, 1,024 some three
    // and 2,048 sixteen. A file whose deltas were lost puts thousands at one tick.
    static constexpr int kMaxNotesInBar = 1024;

    struct TrackReadState {
        CMidiTrack* m_pTrack = nullptr;
        CMidiSystem* m_pSystem = nullptr; // the bar last used, where the next search starts
        unsigned char m_nRunningStatus = 0;
        unsigned char m_nChannel = 0xFF;
        // The MIDI port of the chunk's events from the tick of its port event on (0 before one, as for a chunk
        // without one): each port has sixteen channels of its own.
        unsigned char m_nPort = 0;
        long m_nPortTick = -1; // the tick whose events were last looked through for a port event
        int m_nPosition = 0;   // next byte of the chunk
        int m_nEnd = 0;        // one past the chunk's data, never past the file's end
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
    struct OpenNotes {
        std::vector<CMidiNote*> m_Notes;
        long m_nRestruck = -1; // the tick at which a strike of the key last ended the notes before it
    };
    struct ChannelState {
        CMidiInstrument* m_pInstrument = nullptr;
        std::array<CMidiControlEvent*, 32> m_Coarse{};
    };

    bool ReadContainer(CMidi* midi);
    bool ReadMidiData(CMidi* midi);
    // A division of frames (top bit set) as ticks per quarter and a tempo under which a tick lasts what the file's
    // tick lasts; false for one of no frames or no ticks.
    static bool FrameTiming(unsigned division, long& ticksPerQuarter, long& microsecondsPerQuarter);
    // The tempo of a file timed in frames at the start of its tempo track.
    bool PlaceFrameTempo();
    bool MakeTracks(int format, int count);
    bool ReadTrackHeaders(int count);
    bool ReadTracks(int count);
    bool ReadTrackEvent(TrackReadState& state);
    // The port that the chunk's events at the tick it has reached play on: a port event there counts for every
    // event of that tick, also those written before it (notation programs write a track's program change ahead of
    // its port event). Looks ahead without reading; what does not parse is left to the read itself.
    void TakePortOfTick(TrackReadState& state);
    // The chunks that follow the header, counted up to the first that is not a track chunk.
    int CountTrackChunks() const;
    bool ReadVoiceEvent(long time, unsigned char status, TrackReadState& state);
    bool ReadMetaEvent(long time, unsigned char type, TrackReadState& state);
    bool ReadSysExEvent(long time, unsigned char status, TrackReadState& state);
    // A variable-length quantity inside the chunk; false (with 312) when it runs past the chunk.
    bool ReadChunkNumber(const TrackReadState& state, long& value);
    // A meta or system-exclusive body's length, which must leave the body inside the chunk; false (with 312)
    // otherwise. The body starts where the reader stands afterwards.
    bool ReadBodyLength(const TrackReadState& state, long& length);
    // The instrument that plays on the channel of the chunk's port now.
    CMidiInstrument* GetInstrument(const TrackReadState& state, unsigned char channel);
    // The track's measure that holds the time, making bars as needed; null (with the bound's message) when the
    // time lies beyond the bars a file may make.
    CMidiMeasure* GetMeasureForTime(long time, TrackReadState& state);
    // Whether a note at its measure may take the length within the pieces a file may make, with so many notes of
    // its chunk and channel sounding along with it: the barlines it would cross are counted against what is left,
    // and false (with the bound's message) once that runs out.
    bool TakeTiedPieces(const CMidiNote* note, long length, int sounding);
    // Sets the message of the bound that a file passes; the read then fails.
    void ReportBound(unsigned text);
    // Whether every track's pieces fit its staff beside the bars its part ended with; false with the message.
    bool CheckStaffEntries();
    bool AddEventLogic(long time, TrackReadState& state, CMidiTrackEvent* event);
    void EndNote(CMidiNote* note, unsigned char channel, long time, int offVelocity, TrackReadState& state);
    // Ends the latest note of the chunk open on that channel and key; an end with nothing open is dropped.
    void EndOpenNote(unsigned char channel, int pitch, long time, int offVelocity, TrackReadState& state);
    // A key struck again while it sounds ends the notes of the chunk sounding on that channel and key there, as a
    // player's key or a sequencer does: a drum track of note-ons alone then holds each hit up to the next of its
    // key, not to the track's end. Notes struck at this very tick stay (two voices in unison on one channel), each
    // for a note-off of its own.
    void EndSoundingNotes(unsigned char channel, int pitch, long time, TrackReadState& state);

    CMidi* m_pMidi = nullptr;
    std::map<std::pair<unsigned char, unsigned char>, ChannelState> m_Channels; // by port and channel
    std::map<OpenKey, OpenNotes> m_OpenNotes;
    std::vector<CMidiTrack*> m_Tracks;
    std::vector<TrackReadState> m_States;
    bool m_bBeyondBound = false; // the read stopped at a bound, not at damage
    long m_nFrameTempo = 0;      // microseconds a quarter of a file timed in frames; 0 for one timed in quarters
    long m_nSystemsMade = 0;     // bars of all parts made by this read
    long m_nMeasuresMade = 0;    // bars of all tracks made by this read
    long m_nChunks = 0;          // chunks the file declares
    long m_nPiecesMade = 0;      // tied pieces the notes of this read were cut into
    long long m_nTieSteps = 0;   // what finding those pieces again costs the conversion
    // The tied pieces of each track's notes.
    std::map<const CMidiTrack*, long> m_TrackPieces;
    // Of each chunk and channel: the bar its last note went into and how many notes went there, and how many of its
    // notes sound.
    struct ChannelCount {
        const CMidiSystem* m_pSystem = nullptr;
        int m_nNotes = 0;
        int m_nSounding = 0;
    };
    std::map<std::pair<const TrackReadState*, unsigned char>, ChannelCount> m_ChannelCounts;
};

} // namespace nv
