// Reading a Standard MIDI File (formats 0, 1 and 2, optionally inside a RIFF "RMID" file) into a MIDI model. The
// events of all track chunks are read in one pass merged by time, so that bars are made in time order; note-ons
// are paired with their note-offs into notes, coarse and fine controllers at one tick merge into one 14-bit
// event, and each channel gets an instrument of its own (channel 10 a percussion one).
//
// The file's bytes are untrusted: every read is bounded by its chunk and by the file, the division must be a
// positive count of ticks per quarter, and the bars a file may make are capped.
#pragma once

#include "Source/MIDI/MidiFileHelper.h"

#include <array>
#include <map>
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
    // The most bars a file may make: far beyond any piece, small enough that one event placed hours late can't
    // fill the memory with empty bars.
    static constexpr int kMaxSystems = 20000;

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

    // Places an event at absolute time t in the track's bar that holds it, bars made as needed up to the cap, without
    // the rule that moves a late time signature; false, the event not placed, beyond the cap.
    bool AddEvent(long t, CMidiTrack* track, CMidiTrackEvent* event);
    // Makes the bars up to the note's end exist and gives it the length; false, the length left alone, beyond the
    // cap.
    bool SetDuration(CMidiNote* note, long length, CMidiTrack* track);

private:
    // A note waiting for its end, with the chunk that started it: an end only closes a note of its own chunk
    // (each track of a file is its own stream, and several may play one channel and key at once).
    struct OpenNote {
        CMidiNote* m_pNote = nullptr;
        const TrackReadState* m_pState = nullptr;
    };
    struct ChannelState {
        CMidiInstrument* m_pInstrument = nullptr;
        std::array<std::vector<OpenNote>, 128> m_OpenNotes;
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
    // The track's measure that holds the time, making bars as needed; null (with the cap's failure) when the
    // time lies beyond the bars a file may make.
    CMidiMeasure* GetMeasureForTime(long time, TrackReadState& state);
    bool AddEventLogic(long time, TrackReadState& state, CMidiTrackEvent* event);
    void EndNote(CMidiNote* note, long time, int offVelocity, TrackReadState& state);
    // Ends the latest note of the chunk open on that channel and key; an end with nothing open is dropped.
    void EndOpenNote(unsigned char channel, int pitch, long time, int offVelocity, TrackReadState& state);

    CMidi* m_pMidi = nullptr;
    std::array<ChannelState, 16> m_Channels;
    std::vector<CMidiTrack*> m_Tracks;
    std::vector<TrackReadState> m_States;
    bool m_bTooManyBars = false;
};

} // namespace nv
