// Writing a MIDI model as a Standard MIDI File, or as the same file inside a RIFF "RMID" wrapper. The model is
// written as it sounds: each track is walked in its part's playback order (repeats and jumps unrolled), a note
// tied across bars is one note, each instrument's events stand on the channel it plays on, and the division is the
// model's. A model that was read as format 0 and not split by channel is written as one track (format 0); any other
// as format 1.
#pragma once

#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiTrackEvent.h"

#include <vector>

namespace nv {

class CMidi;
struct CMidiLocation;
class CMidiNote;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CPlaybackOrder;

class CMidiFileWriter : public CMidiFileHelper {
public:
    struct TrackRecord {
        int m_nChunkOffset = 0; // where the chunk's "MTrk" starts
        long m_nLastTime = 0;   // absolute tick of the last event written to the chunk
        int m_nLength = 0;      // bytes of the chunk's data
        bool m_bEndWritten = false;
    };

    explicit CMidiFileWriter(CMidi* midi);

    bool WriteToMIDIFile(MidiTimeType type, CString path);
    bool WriteToRMIFile(MidiTimeType type, CString path);
    // The same into the buffer only (what the two above save).
    bool WriteToBuffer(MidiTimeType type, bool rmi);

    bool WriteMidi();
    bool WriteMidiHeader();
    bool WriteRMIHeader();
    bool WriteMidi0();
    bool WriteAllTracks();
    bool WriteTrackHeaders();
    bool WriteTrack(int index, CMidiTrack* track);
    bool WriteTrackEvent(int index, CMidiTrackEvent* event, long time);

private:
    // What the walk does with one position; false when a write failed.
    // The notes that sound, each by the first note of its chain, in the order they began: a few at a time, so a
    // list that keeps its room (a node per note would cost an allocation per note).
    using Ties = std::vector<CMidiNote*>;
    bool WritePosition(int index, const CMidiLocation& location, long time, CMidiSystem* playedBefore, Ties& ties,
                       bool keepEndOfTrack);
    bool EndOpenTies(int index, Ties& ties, long time);
    // Where the played sequence of the part ends: its playback order's length, else its bars'.
    static long SequenceEnd(CMidiPart* part, const CPlaybackOrder* order);
    // Ends the chunk's open ties at the end of the sequence, then writes its end of track.
    bool FinishTrack(int index, Ties& ties, long end);
    // Closes a chunk with an end-of-track event when the model held none for it.
    bool CloseTrack(int index);
    void BeginRecord(int index);

    CMidi* m_pMidi;
    MidiTimeType m_nTimeType = MidiTimeReal;
    int m_nHeaderOffset = 0;
    int m_nTotal = 0;
    std::vector<TrackRecord> m_Records;
    CMidiTrackEvent* m_pKeptEnd = nullptr; // the last end-of-track event the walk passed
    long m_nKeptEndTime = 0;
};

} // namespace nv
